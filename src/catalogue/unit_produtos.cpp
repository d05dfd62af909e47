/*
 * Builds the product registration window and carries a product between its boxes, the stored
 * record and back. A product comes in when a code or barcode is left or a search window answers;
 * the boxes then hold the working copy, while the recipe and extras live in two lists that the
 * grids mirror. Saving checks and normalises the boxes, gathers them into one record and returns
 * the window to a blank product; a refused step leaves it as it is. Cd_Produto_Atual at 0 marks a
 * new product, and Codigo_Anterior with Estoque_Anterior keep the loaded values for saving.
 * iniciado_ silences the category reaction while code fills the boxes, and digitacao_ is marked
 * after each fill so that it compares later typing against that state.
 */
#include "catalogue/unit_produtos.h"
#include "shell/comum/catalogo_ini.h"

#include "catalogue/cadastro.h"
#include "catalogue/campos_produto.h"
#include "catalogue/complementos.h"
#include "catalogue/grupos.h"
#include "catalogue/imagens_produto.h"
#include "catalogue/produtos.h"
#include "catalogue/unit_procurar_opcionais.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/unit_limpar_campos.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/controles/unit_valor_invalido.h"
#include "shell/operadores/usuarios.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/principal/registro_telas.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTableWidget>

namespace {
// The window most recently built, or null. The constructor sets it and the destructor clears it,
// so the pointer does not outlive the window it names.
Tform_produtos *g_aberto = nullptr;

// Money goes into the boxes with two decimals, so a price of 5 is shown as 5,00.
QString textoValor(Currency v) { return v.formatQ(2); }
} // namespace

// Null while no product window exists, so a caller has to test the result before using it.
Tform_produtos *Tform_produtos::Aberto() { return g_aberto; }

// The order matters here: widgets first, then the handlers, then the permissions, and last the
// reset to a blank product, which touches nearly all of them. iniciado_ becomes true only after
// that reset.
Tform_produtos::Tform_produtos(QWidget *pai) : TFormCadastro(pai) {
    setObjectName(QStringLiteral("form_produtos"));
    setFixedSize(900, 640);
    setStyleSheet(QStringLiteral("QDialog{background:white;border:1px solid #777;}"
                                 "QLabel,QCheckBox,QRadioButton{font:10pt 'Liberation Sans';color:#222;}"
                                 "QLineEdit,QComboBox{font:11pt 'Liberation Sans';border:1px solid #aaa;padding:1px;}"
                                 // A list that drops below its box, never one laid over it that a
                                 // long category list pushes out of the window.
                                 "QComboBox{combobox-popup:0;}"
                                 "QPushButton{font:bold 10pt 'Liberation Sans';}"
                                 "QTabBar::tab{background:#444;color:black;padding:6px 14px;font:bold 10pt 'Liberation Sans';}"
                                 "QTabBar::tab:selected{color:yellow;}"
                                 "QTabBar::tab:disabled{color:#888;}"));
    auto *titulo = new QLabel(QStringLiteral("Cadastro de Produtos"), this);
    titulo->setGeometry(0, 0, 900, 40);
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setStyleSheet(QStringLiteral("background:#7b1f1f;color:white;font:bold 14pt 'Liberation Sans';"));
    lb_alteracao = new QLabel(this);
    lb_alteracao->setGeometry(450, 42, 440, 20);
    lb_alteracao->setAlignment(Qt::AlignRight);

    // The bottom buttons share one row and one size; just the caption and the left edge differ.
    auto botao = [this](const QString &t, int x) {
        auto *b = new QPushButton(t, this);
        b->setGeometry(x, 586, 136, 44);
        return b;
    };
    bt_novo = botao(QStringLiteral("Novo (F2)"), 10);
    bt_gravar = botao(QStringLiteral("Gravar (F3)"), 156);
    bt_procurar = botao(QStringLiteral("Procurar (F4)"), 302);
    bt_excluir = botao(QStringLiteral("Excluir (F5)"), 448);
    bt_exportar_balanca = botao(QStringLiteral("Exportar Balança"), 594);
    bt_fechar = botao(QStringLiteral("Fechar"), 754);
    Definir_Botoes(bt_novo, bt_gravar, bt_procurar, bt_excluir);
    connect(bt_novo, &QPushButton::clicked, this, [this] { Proteger([this] { bt_novoClick(); }); });
    connect(bt_gravar, &QPushButton::clicked, this, [this] { Proteger([this] { bt_gravarClick(); }); });
    connect(bt_procurar, &QPushButton::clicked, this, [this] { Proteger([this] { bt_procurarClick(); }); });
    connect(bt_excluir, &QPushButton::clicked, this, [this] { Proteger([this] { bt_excluirClick(); }); });
    connect(bt_fechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(bt_exportar_balanca, &QPushButton::clicked, this, [this] { Proteger([this] { Abrir_Exportar_Balanca(this); }); });

    abas = new QTabWidget(this);
    abas->setGeometry(10, 64, 880, 514);
    auto *principal = new QWidget;
    auto *fiscal = new QWidget;
    auto *ficha = new QWidget;
    auto *opcionais = new QWidget;
    auto *combo = new QWidget;
    abas->addTab(principal, QStringLiteral("Principal"));
    abas->addTab(fiscal, QStringLiteral("NFC-e / NF-e"));
    abas->addTab(ficha, QStringLiteral("Ficha Técnica"));
    abas->addTab(opcionais, QStringLiteral("Opcionais"));
    abas->addTab(combo, QStringLiteral("Combo"));
    // Qt reports -1 for a click on the bar beside the tabs, hence the test. The index is cast
    // straight to Aba, so the tabs above must be added in the order of that enum's values. Going
    // through Mostrar_Aba also places the focus.
    connect(abas->tabBar(), &QTabBar::tabBarClicked, this, [this](int i) {
        if (i >= 0) Mostrar_Aba(static_cast<Aba>(i));
    });

    auto rotulo = [](QWidget *p, const QString &t, int x, int y, int w = 160) {
        auto *l = new QLabel(t, p);
        l->setGeometry(x, y, w, 20);
        return l;
    };
    // A labelled box is 48 pixels high: 20 for the caption and 28 for the box under it. The
    // caption gets at least 120 pixels even over a narrow box, so an 80 pixel box such as CST has
    // a 120 pixel label, and neighbours have to leave room for that.
    auto campo = [&](QWidget *p, const QString &t, int x, int y, int w, const char *nome) {
        rotulo(p, t, x, y, std::max(w, 120));
        auto *e = new QLineEdit(p);
        e->setObjectName(QLatin1String(nome));
        e->setGeometry(x, y + 20, w, 28);
        return e;
    };
    // Same geometry as the text boxes, so lists and boxes can stand in one row. At most twelve
    // entries show at a time and the rest scroll.
    auto lista = [&](QWidget *p, const QString &t, int x, int y, int w, const char *nome) {
        rotulo(p, t, x, y, std::max(w, 120));
        auto *c = new QComboBox(p);
        c->setObjectName(QLatin1String(nome));
        c->setGeometry(x, y + 20, w, 28);
        c->setMaxVisibleItems(12);
        Lista_Fixa(c);
        return c;
    };

    // ---- "Principal"
    QWidget *P = principal;
    edit_codigo = campo(P, QStringLiteral("Código1:"), 10, 8, 130, "edit_codigo");
    edit_codigo2 = campo(P, QStringLiteral("Código2 / EAN:"), 150, 8, 180, "edit_codigo2");
    edit_nome = campo(P, QStringLiteral("Nome do produto:"), 340, 8, 320, "edit_nome");
    edit_descricao = campo(P, QStringLiteral("Descrição / acompanhamentos:"), 10, 60, 650, "edit_descricao");
    combo_grupo = lista(P, QStringLiteral("Categoria:"), 10, 112, 210, "combo_grupo");
    combo_tipo = lista(P, QStringLiteral("Tipo:"), 230, 112, 150, "combo_tipo");
    // The unit choices take the room their captions need and end before the picture frame
    // (x 670), the free unit box included.
    rotulo(P, QStringLiteral("Unidade:"), 390, 112);
    // Radio buttons with the same parent exclude each other by default. The explicit group keeps
    // the unit choice apart from the pause choice on the same page; without the two groups,
    // picking a unit would clear the pause answer.
    auto *unidades = new QButtonGroup(this);
    op_un = new QRadioButton(QStringLiteral("UN"), P);
    op_kg = new QRadioButton(QStringLiteral("KG"), P);
    op_outra = new QRadioButton(QStringLiteral("Outra ->"), P);
    int xUnidade = 390;
    for (auto *r : {op_un, op_kg, op_outra}) {
        unidades->addButton(r);
        // Each choice takes its caption's width plus 4, but not less than 50. If all three came
        // out at 50, they would start at 390, 442 and 494, and xUnidade would end at 546.
        const int largura = std::max(50, r->sizeHint().width() + 4);
        r->setGeometry(xUnidade, 134, largura, 24);
        xUnidade += largura + 2;
    }
    op_un->setChecked(true);
    edit_unidade = new QLineEdit(P);
    edit_unidade->setObjectName(QStringLiteral("edit_unidade"));
    // The free unit box takes what is left up to x 662, held between 40 and 60 pixels. Starting at
    // 546 it gets 60, as 116 are free; starting at 610 it gets 52.
    edit_unidade->setGeometry(xUnidade, 132, std::max(40, std::min(60, 662 - xUnidade)), 28);
    edit_custo = campo(P, QStringLiteral("Custo R$:"), 10, 164, 110, "edit_custo");
    edit_lucro = campo(P, QStringLiteral("Lucro %:"), 130, 164, 90, "edit_lucro");
    edit_venda = campo(P, QStringLiteral("Preço1 R$"), 230, 164, 110, "edit_venda");
    edit_preco2 = campo(P, QStringLiteral("Preço2 R$"), 350, 164, 110, "edit_preco2");
    edit_preco_app = campo(P, QStringLiteral("Preço App R$"), 470, 164, 110, "edit_preco_app");
    edit_estoque = campo(P, QStringLiteral("Est. Atual:"), 10, 216, 100, "edit_estoque");
    edit_estoque_minimo = campo(P, QStringLiteral("Est. Mínimo:"), 120, 216, 100, "edit_estoque_minimo");
    edit_estoque_maximo = campo(P, QStringLiteral("Est. Máximo:"), 230, 216, 100, "edit_estoque_maximo");
    combo_pesavel = lista(P, QStringLiteral("Pesável?"), 340, 216, 80, "combo_pesavel");
    // The order is relied on elsewhere: loading selects index 1 for a weighable product, and
    // saving reads index 1 back as true.
    combo_pesavel->addItems({QStringLiteral("Não"), QStringLiteral("Sim")});
    edit_validade2 = campo(P, QStringLiteral("Dias validade pesável:"), 430, 216, 150, "edit_validade2");
    rotulo(P, QStringLiteral("Pausar venda?"), 10, 270, 100);
    auto *pausar = new QButtonGroup(this);
    op_pausar_sim = new QRadioButton(QStringLiteral("Sim"), P);
    op_pausar_sim->setGeometry(110, 268, 55, 24);
    op_pausar_nao = new QRadioButton(QStringLiteral("Não"), P);
    op_pausar_nao->setGeometry(165, 268, 55, 24);
    pausar->addButton(op_pausar_sim);
    pausar->addButton(op_pausar_nao);
    check_isento_taxa = new QCheckBox(QStringLiteral("Isento de Taxa de Serviço"), P);
    check_isento_taxa->setGeometry(10, 298, 220, 24);
    check_comanda = new QCheckBox(QStringLiteral("Comanda Eletrônica"), P);
    check_comanda->setGeometry(240, 298, 170, 24);
    check_disponivel = new QCheckBox(QStringLiteral("Disponível App"), P);
    check_disponivel->setGeometry(10, 326, 150, 24);
    check_preparo = new QCheckBox(QStringLiteral("Preparo"), P);
    check_preparo->setGeometry(240, 326, 120, 24);
    Image1 = new QLabel(P);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(670, 8, 196, 196);
    Image1->setFrameShape(QFrame::Box);
    // The label stretches the picture to its own 196 x 196 frame, so the pixmap can be set at full
    // size and imagem_ is not reduced for display.
    Image1->setScaledContents(true);
    bt_selecionar = new QPushButton(QStringLiteral("Selecionar"), P);
    bt_selecionar->setGeometry(670, 210, 96, 30);
    bt_limpar = new QPushButton(QStringLiteral("Limpar"), P);
    bt_limpar->setGeometry(770, 210, 96, 30);
    lb_msg_imagem = new QLabel(QStringLiteral("Redimensionando imagem. Aguarde . . ."), P);
    lb_msg_imagem->setGeometry(600, 246, 270, 20);
    lb_msg_imagem->hide();
    connect(bt_selecionar, &QPushButton::clicked, this, [this] {
        const QString a = QFileDialog::getOpenFileName(this, QStringLiteral("Selecione a imagem"), QString(),
                                                       QStringLiteral("Imagens (*.png *.bmp *.jpg *.jpeg);;Todos (*)"));
        // A cancelled file dialog returns an empty name, and the present picture then stays.
        if (!a.isEmpty()) Proteger([&] { Selecionar_Imagem(a); });
    });
    connect(bt_limpar, &QPushButton::clicked, this, [this] { bt_limparClick(); });
    painel_sugerir = new QWidget(P);
    painel_sugerir->setGeometry(10, 360, 650, 70);
    rotulo(painel_sugerir, QStringLiteral("App Delivery  - Na compra deste item sugerir também:"), 0, 0, 450);
    bt_sugerir = new QPushButton(QStringLiteral("Clique aqui"), painel_sugerir);
    bt_sugerir->setGeometry(0, 24, 400, 36);
    connect(bt_sugerir, &QPushButton::clicked, this, [this] { Proteger([this] { bt_sugerirClick(); }); });
    // Carried by the window without being shown.
    auto *oculto = new QWidget(P);
    // These boxes take part in loading and saving like the visible ones. They bring the promotion,
    // its price and dates, and the last sale from the loaded record into the saved one; dropping
    // them would make a plain save blank those values.
    oculto->hide();
    combo_promocao = new QComboBox(oculto);
    Lista_Fixa(combo_promocao);
    edit_validade = new QLineEdit(oculto);
    edit_preco_promocao = new QLineEdit(oculto);
    edit_ultima_venda = new QLineEdit(oculto);

    // ---- "NFC-e / NF-e"
    QWidget *F = fiscal;
    edit_cst = campo(F, QStringLiteral("CST:"), 10, 10, 80, "edit_cst");
    edit_cfop = campo(F, QStringLiteral("CFOP:"), 100, 10, 80, "edit_cfop");
    edit_cest = campo(F, QStringLiteral("CEST:"), 190, 10, 120, "edit_cest");
    edit_aliq_icms = campo(F, QStringLiteral("Alíquota ICMS:"), 320, 10, 110, "edit_aliq_icms");
    edit_ncm = campo(F, QStringLiteral("NCM:"), 440, 10, 130, "edit_ncm");
    edit_codigo_fornecedores = campo(F, QStringLiteral("Código fornecedores: Ex. AT005FC;000F2;1234567;"), 10, 66, 560,
                                     "edit_codigo_fornecedores");
    rotulo(F, QStringLiteral("Código fornecedores: Ex. AT005FC;000F2;1234567;"), 10, 66, 560);
    edit_icms_desonerado = campo(F, QStringLiteral("ICMS Desonerado %:"), 10, 122, 130, "edit_icms_desonerado");
    edit_mva = campo(F, QStringLiteral("MVA %:"), 150, 122, 110, "edit_mva");
    rotulo(F, QStringLiteral("margem valor agregado"), 150, 172, 200);
    edit_peso = campo(F, QStringLiteral("Peso:"), 270, 122, 110, "edit_peso");

    auto grade = [](QWidget *p, const QStringList &titulos, int y, const char *nome) {
        auto *g = new QTableWidget(0, static_cast<int>(titulos.size()), p);
        g->setObjectName(QLatin1String(nome));
        g->setHorizontalHeaderLabels(titulos);
        // The grid reaches down to y 440 whatever its top is: with y at 66 it is 374 high. The
        // recipe total, placed at 452, depends on that.
        g->setGeometry(10, y, 850, 380 - y + 60);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->verticalHeader()->hide();
        g->horizontalHeader()->setStretchLastSection(true);
        return g;
    };
    // ---- "Ficha Técnica"
    edit_FT_codigo = campo(ficha, QStringLiteral("Código"), 10, 10, 130, "edit_FT_codigo");
    edit_FT_descricao = campo(ficha, QStringLiteral("Descrição"), 150, 10, 400, "edit_FT_descricao");
    edit_FT_quant = campo(ficha, QStringLiteral("Quant."), 560, 10, 110, "edit_FT_quant");
    edit_FT_total = campo(ficha, QStringLiteral("Total R$"), 680, 10, 120, "edit_FT_total");
    // Until the line is added this box holds the cost of one unit of the raw material, filled in
    // by the code lookup. Enter_FT_Quant multiplies it by the quantity, so it is closed to typing.
    edit_FT_total->setReadOnly(true);
    grid_FT = grade(ficha, {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Quant."), QStringLiteral("Total R$")},
                    66, "grid_FT");
    grid_FT->setColumnWidth(1, 420);
    lb_FT_total = new QLabel(ficha);
    lb_FT_total->setGeometry(560, 452, 300, 24);
    Ao_Sair(edit_FT_codigo, [this] { Proteger([this] { edit_FT_codigoExit(); }); });
    // Leaving the quantity repeats the code lookup, which puts 1 in place of a quantity that is
    // not a value and refreshes the unit cost.
    Campo_Numerico(edit_FT_quant, [this] { Proteger([this] { edit_FT_codigoExit(); }); });
    // ---- "Opcionais"
    edit_opcional_codigo = campo(opcionais, QStringLiteral("Código:"), 10, 10, 130, "edit_opcional_codigo");
    edit_opcional_descricao = campo(opcionais, QStringLiteral("Complemento:"), 150, 10, 500, "edit_opcional_descricao");
    grid_opcionais = grade(opcionais, {QStringLiteral("Código"), QStringLiteral("Complemento")}, 66, "grid_opcionais");
    grid_opcionais->setColumnWidth(0, 160);
    Ao_Sair(edit_opcional_codigo, [this] { Proteger([this] { edit_opcional_codigoExit(); }); });

    // ---- "Combo"
    for (int n = 0; n < 5; ++n) {
        const int y = 10 + n * 56;
        const QString i = QString::number(n + 1);
        // The five lines share their object names, so code tells them apart by array index, and
        // the handlers below capture n for that reason. The captions count from 1 while the arrays
        // count from 0.
        edit_combo_codigo[n] = campo(combo, QStringLiteral("Código") + i + QLatin1Char(':'), 10, y, 110, "edit_combo_codigo");
        edit_combo_descricao[n] = campo(combo, QStringLiteral("Produto") + i + QLatin1Char(':'), 130, y, 380, "edit_combo_descricao");
        edit_combo_quant[n] = campo(combo, QStringLiteral("Quant."), 520, y, 90, "edit_combo_quant");
        edit_combo_unitario[n] = campo(combo, QStringLiteral("Unitário R$ "), 620, y, 110, "edit_combo_unitario");
        Ao_Sair(edit_combo_codigo[n], [this, n] { Proteger([this, n] { Sair_Codigo_Combo(n); }); });
        Campo_Numerico(edit_combo_quant[n], [this] { Calcular_Combo(); });
        Campo_Numerico(edit_combo_unitario[n], [this] { Calcular_Combo(); });
    }
    lb_combo_total = new QLabel(combo);
    lb_combo_total->setGeometry(520, 300, 300, 24);

    // Money and quantity boxes and what leaving them does.
    Campo_Valor(edit_custo, {}, [this] { Sair_Preco(edit_custo); });
    Campo_Valor(edit_preco2, {}, [this] { Sair_Preco(edit_preco2); });
    Campo_Valor(edit_preco_app, {}, [this] { Sair_Preco(edit_preco_app); });
    Campo_Valor(edit_preco_promocao, {}, [this] { Sair_Preco(edit_preco_promocao); });
    // The sale price has a handler of its own because leaving it may also fill the app price.
    Campo_Valor(edit_venda, {}, [this] { edit_vendaExit(); });
    Campo_Numerico(edit_lucro, [this] { edit_lucroExit(); });
    for (QLineEdit *e : {edit_estoque, edit_estoque_minimo, edit_estoque_maximo, edit_aliq_icms, edit_icms_desonerado, edit_mva,
                         edit_peso, edit_ncm})
        Campo_Numerico(e);
    Ao_Sair(edit_codigo, [this] { Proteger([this] { edit_codigoExit(); }); });
    Ao_Sair(edit_codigo2, [this] { Proteger([this] { edit_codigo2Exit(); }); });
    // The guard keeps a load or a reset, which both change this list, from pulling in the
    // category's defaults over the values being written.
    connect(combo_grupo, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) {
        if (iniciado_) Proteger([this] { Mudar_Categoria(); });
    });
    connect(combo_pesavel, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) {
        if (iniciado_) Proteger([this] { Mudar_Categoria(); });
    });
    // No iniciado_ guard here: the tabs must follow the type also when a load or a reset changes
    // it.
    connect(combo_tipo, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) { Aplicar_Tipo(); });
    // Enter in the unit box continues the entry on the tax tab, where Mostrar_Aba puts the cursor
    // in CST.
    connect(edit_unidade, &QLineEdit::returnPressed, this, [this] { Mostrar_Aba(Fiscal); });

    // Enter and Delete in these widgets are handled by eventFilter before the widget itself sees
    // the key.
    for (QWidget *w : std::initializer_list<QWidget *>{edit_FT_descricao, edit_FT_quant, edit_opcional_descricao, grid_FT, grid_opcionais})
        w->installEventFilter(this);
    for (QLineEdit *e : edit_combo_descricao) e->installEventFilter(this);

    // Leaving an empty price box writes "0,00" and leaving the proposed code writes it with six
    // digits: neither is the operator's typing.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        if (e->property("velkaro_valor").toBool() && e != edit_ncm) digitacao_.Comparar_Como_Valor(e);
    digitacao_.Normalizar(edit_codigo, Codigo_Seis_Digitos);

    // Read once for the life of the window, and before the first reset, which uses both flags to
    // disable the buttons.
    podeGravar_ = Usuario_Tem_Permissao(QStringLiteral("2.1."));
    podeExcluir_ = Usuario_Tem_Permissao(QStringLiteral("2.2."));
    g_aberto = this;
    Proteger([this] { bt_novoClick(); });
    // From here on a category change made by the operator brings in that category's defaults.
    iniciado_ = true;
}

// Returning true ends the key's journey: neither the widget nor the dialog sees it. Keys that
// match no case go on to the base class, so its own handling keeps working.
bool Tform_produtos::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(e)->key();
        const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
        // Delete acts on the grid's current row, and the key is consumed even when no row is
        // current.
        if (tecla == Qt::Key_Delete && (o == grid_FT || o == grid_opcionais)) {
            Excluir_Linha(static_cast<QTableWidget *>(o));
            return true;
        }
        if (enter) {
            std::function<void()> acao;
            if (o == edit_FT_descricao) acao = [this] { Enter_FT_Descricao(); };
            else if (o == edit_FT_quant) acao = [this] { Enter_FT_Quant(); };
            else if (o == edit_opcional_descricao) acao = [this] { Enter_Opcional_Descricao(); };
            // The loop stops as soon as an action is set, so the combo boxes are compared only
            // when the key came from none of the three boxes above.
            for (int n = 0; n < 5 && !acao; ++n)
                if (o == edit_combo_descricao[n]) acao = [this, n] { Enter_Nome_Combo(n); };
            if (acao) {
                // The key counts as handled whatever the action finds, so an Enter that matched no
                // product does not also reach the dialog.
                Proteger(acao);
                return true;
            }
        }
    }
    return TFormCadastro::eventFilter(o, e);
}

Tform_produtos::~Tform_produtos() {
    // Also reached when the window is destroyed without having been closed through done(). After a
    // normal close this is a second call for the same upload.
    envio_.Terminar();
    // A newer window may have taken the pointer by now, and its registration must survive the end
    // of this one.
    if (g_aberto == this) g_aberto = nullptr;
}

void Tform_produtos::showEvent(QShowEvent *e) {
    TFormCadastro::showEvent(e);
    // Qt can send a show event more than once for one window, for instance after it was hidden.
    // The test keeps a second upload from being started beside a running one.
    if (!envio_.Thread()) envio_.Iniciar();
}

void Tform_produtos::reject() {
    // The Fechar button arrives here. If the operator chooses to keep the typing, the window stays
    // open and the upload goes on.
    if (!digitacao_.Pode_Descartar()) return;
    TFormCadastro::reject();
}

void Tform_produtos::done(int r) {
    // Closing stops the upload: one last pass, then the thread ends on its own.
    envio_.Terminar();
    TFormCadastro::done(r);
}

// Changes the page and puts the cursor where its entry begins. The recipe page leaves the focus
// alone.
void Tform_produtos::Mostrar_Aba(Aba aba) {
    abas->setCurrentIndex(aba);
    switch (aba) {
    case Principal: edit_codigo->setFocus(); break;
    case Fiscal: edit_cst->setFocus(); break;
    case Combo: edit_combo_codigo[0]->setFocus(); break;
    case Opcionais: edit_opcional_codigo->setFocus(); break;
    case FichaTecnica: break;
    }
    Aplicar_Tipo();
}

// Compares the captions themselves, so these texts must match the ones bt_novoClick puts into the
// list. With the list empty, as in the middle of a reset, both tabs are off.
void Tform_produtos::Aplicar_Tipo() {
    abas->setTabEnabled(FichaTecnica, combo_tipo->currentText() == QStringLiteral("Produção Interna"));
    abas->setTabEnabled(Combo, combo_tipo->currentText() == QStringLiteral("Combo"));
}

// An empty box has two causes. semImagem_ says the product has no picture, which lets a category
// supply one; a null imagem_ with semImagem_ false says a stored picture could not be read, and
// then the category's is not taken.
void Tform_produtos::mostrarImagem() {
    if (semImagem_ || imagem_.isNull()) Image1->clear();
    else Image1->setPixmap(QPixmap::fromImage(imagem_));
}

void Tform_produtos::definirImagem(const QImage &img) {
    imagem_ = img;
    semImagem_ = false;
    mostrarImagem();
}

// A file that cannot be opened yields empty bytes and takes the same route through the decoder as
// a file that is no picture. On a refusal the picture already shown is kept.
bool Tform_produtos::Selecionar_Imagem(const QString &arquivo) {
    QFile f(arquivo);
    const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    auto img = Decodificar_Imagem(bytes);
    if (!img) {
        dialogos().aviso(Mensagem_Imagem_Invalida(arquivo));
        return false;
    }
    if (Forcar_Img115()) {
        lb_msg_imagem->show();
        // Normalising runs in this thread and holds up the event loop, so the message must be
        // painted at once or it would appear only after the work is over.
        repaint();
        *img = Normalizar_Imagem(*img);
        lb_msg_imagem->hide();
    }
    definirImagem(*img);
    return true;
}

// Besides emptying the box, this allows the next category change to bring in the category's
// picture.
void Tform_produtos::bt_limparClick() {
    imagem_ = QImage();
    semImagem_ = true;
    mostrarImagem();
}

// Returns the window to a blank product; the constructor, the Novo button, a save and a deletion
// all end here. The former iniciado_ is put back at the end instead of plain true, because during
// construction it has to stay false.
void Tform_produtos::bt_novoClick() {
    const bool iniciado = iniciado_;
    iniciado_ = false;
    if (!podeGravar_) bt_gravar->setEnabled(false);
    if (!podeExcluir_) bt_excluir->setEnabled(false);
    bt_sugerir->setText(QStringLiteral("Clique aqui"));
    Codigo_Sugerido.clear();
    painel_sugerir->show();
    lb_msg_imagem->hide();
    // Taken before the fields are cleared so that the next product starts in the same category,
    // which suits entering a series of them.
    const QString categoria = combo_grupo->currentText();
    Limpar_Campos(this);
    combo_pesavel->setCurrentIndex(0);
    Codigo_Atual.clear();
    Codigo_Anterior.clear();
    // A new product counts from a stock of zero; saving hands this figure over as the previous
    // stock.
    Estoque_Anterior = QStringLiteral("0");
    bt_limparClick();
    op_pausar_nao->setChecked(true);
    check_disponivel->setChecked(true);
    check_preparo->setChecked(true);
    // Clearing left the quantities blank, and this writes 0 into them as it refreshes the total.
    Calcular_Combo();
    Ficha.clear();
    Lista_Opcionais.clear();
    // The grids do not follow the lists by themselves, so emptying Ficha and Lista_Opcionais needs
    // this redraw.
    Mostrar_Listas();
    edit_validade->clear();
    // Has to come before Mudar_Categoria below, which fills CST and CFOP only while this is 0.
    Cd_Produto_Atual = 0;
    // Codigo_Atual is empty at this point, so leaving the proposed code looks it up. If no product
    // has it, the window stays as it is.
    edit_codigo->setText(Proposta_Codigo());
    combo_tipo->clear();
    // Refilling fires the list's change signal, so the recipe and combo tabs are switched off
    // again for the first entry, Produto.
    combo_tipo->addItems({QStringLiteral("Produto"), QStringLiteral("Produção Interna"), QStringLiteral("Combo")});
    combo_tipo->setCurrentIndex(0);
    combo_promocao->clear();
    combo_promocao->addItems({QStringLiteral("Não"), QStringLiteral("Sim")});
    combo_promocao->setCurrentIndex(0);
    lb_alteracao->clear();
    Mostrar_Aba(Principal);
    check_isento_taxa->setChecked(false);
    check_comanda->setChecked(true);
    op_un->setChecked(true);
    edit_codigo->setFocus();
    combo_grupo->clear();
    // Read again on each reset, so categories changed in the meantime appear. The former choice is
    // looked up by name, as its position may have moved: if it is gone the first entry is taken,
    // and an empty list gives -1.
    combo_grupo->addItems(Nomes_Categorias(true));
    const int i = combo_grupo->findText(categoria);
    combo_grupo->setCurrentIndex(i >= 0 ? i : (combo_grupo->count() > 0 ? 0 : -1));
    // Called by hand because iniciado_ is false here and the list's own signal is ignored.
    Mudar_Categoria();
    edit_validade2->setText(QStringLiteral("0"));
    iniciado_ = iniciado;
    // Must be the last step. Marked any earlier, the defaults written after it would look like the
    // operator's typing, and closing would ask about them.
    digitacao_.Marcar();
}

// Applies the category's defaults with different force: its picture goes only into a box without
// one, its tax codes only to a new product, and the preparation mark in each case. A name that
// finds no category changes nothing.
void Tform_produtos::Mudar_Categoria() {
    const auto c = Ler_Categoria(combo_grupo->currentText());
    if (!c) return;
    if (!c->imagem.isEmpty() && semImagem_) {
        if (auto img = Decodificar_Imagem(c->imagem)) definirImagem(*img);
    }
    // A stored product may carry tax codes that differ from its category's, so they are left
    // alone.
    if (Cd_Produto_Atual == 0) {
        edit_cst->setText(c->cst);
        edit_cfop->setText(c->cfop);
    }
    check_preparo->setChecked(c->preparo);
}

void Tform_produtos::edit_codigoExit() {
    const QString codigo = Codigo_Seis_Digitos(edit_codigo->text());
    // The code already loaded is not read again: merely passing through the box would otherwise
    // replace unsaved edits with the stored values.
    if (codigo.isEmpty() || codigo == Codigo_Atual) return;
    edit_codigo->setText(codigo);
    carregar(codigo);
}

void Tform_produtos::edit_codigo2Exit() {
    const QString barra = edit_codigo2->text().trimmed();
    // With a product loaded, this box is an ordinary field whose barcode may be changed. Only with
    // none loaded does it act as a search.
    if (barra.isEmpty() || !Codigo_Atual.isEmpty()) return;
    if (const auto codigo = Codigo_Por_Barra(barra)) {
        edit_codigo->setText(*codigo);
        // The code was written by program, so its exit handler is run by hand to load the product.
        edit_codigoExit();
    }
}

// Fills the window from the stored product. The handlers stay quiet meanwhile, so the category's
// defaults do not replace stored values, and the result is marked at the end as the state to
// compare typing with.
void Tform_produtos::carregar(const QString &codigo) {
    const auto p = Ler_Produto(codigo);
    // Nothing under that code: the window keeps its content, so a new product can take it.
    if (!p) return;
    const bool iniciado = iniciado_;
    iniciado_ = false;
    Codigo_Atual = codigo;
    Cd_Produto_Atual = p->cd_produto;
    lb_alteracao->setText(p->data_ultima.isValid() ? p->alteracao : QString());
    combo_pesavel->setCurrentIndex(p->pesavel ? 1 : 0);
    edit_validade2->setText(p->validade2);
    Codigo_Sugerido = p->sugerir_codigo;
    bt_sugerir->setText(p->sugerir_descricao.isEmpty() ? QStringLiteral("Clique aqui") : p->sugerir_descricao);
    edit_codigo->setText(p->codigo);
    edit_codigo2->setText(p->codigo_barra);
    edit_nome->setText(p->nome);
    edit_descricao->setText(p->descricao);
    // A category missing from the list is added for this product. Without that nothing would be
    // selected, and the next save would write an empty category.
    if (combo_grupo->findText(p->grupo) < 0) combo_grupo->addItem(p->grupo);
    combo_grupo->setCurrentIndex(combo_grupo->findText(p->grupo));
    const int t = combo_tipo->findText(p->tipo);
    // A type that is not among the three entries leaves the selection as it was.
    if (t >= 0) combo_tipo->setCurrentIndex(t);
    edit_custo->setText(textoValor(p->custo));
    edit_lucro->setText(textoValor(p->lucro));
    edit_venda->setText(textoValor(p->venda));
    edit_preco2->setText(textoValor(p->preco2));
    edit_preco_app->setText(textoValor(p->preco_app));
    edit_icms_desonerado->setText(Texto_Armazenado(p->icms_desonerado));
    edit_mva->setText(Texto_Armazenado(p->mva));
    edit_peso->setText(Texto_Armazenado(p->peso));
    edit_estoque->setText(Texto_Armazenado(p->estoque));
    edit_estoque_minimo->setText(Texto_Armazenado(p->estoque_minimo));
    edit_estoque_maximo->setText(Texto_Armazenado(p->estoque_maximo));
    // Copied from the box and not from the record, so it is the same text that the stock box holds
    // until someone edits it.
    Estoque_Anterior = edit_estoque->text();
    combo_promocao->setCurrentIndex(p->promocao == QStringLiteral("Sim") ? 1 : 0);
    edit_validade->setText(p->validade.isValid() ? p->validade.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    edit_preco_promocao->setText(textoValor(p->preco_promocao));
    (p->pausar_venda ? op_pausar_sim : op_pausar_nao)->setChecked(true);
    // The choice and the unit text are stored separately: for OUTRA the text box below holds the
    // actual unit.
    if (p->op_unidade == QLatin1String("UN")) op_un->setChecked(true);
    else if (p->op_unidade == QLatin1String("KG")) op_kg->setChecked(true);
    else if (p->op_unidade == QLatin1String("OUTRA")) op_outra->setChecked(true);
    edit_unidade->setText(p->unidade);
    check_comanda->setChecked(p->exportar_comanda);
    // The record says whether the service charge applies and the box says the product is exempt,
    // so the value is turned round here and again when saving.
    check_isento_taxa->setChecked(!p->cobrar_taxa_servico);
    check_preparo->setChecked(p->preparo);
    check_disponivel->setChecked(p->disponivel);
    edit_ncm->setText(p->ncm);
    edit_codigo_fornecedores->setText(Exibir_Codigos_Fornecedores(p->codigo_fornecedores));
    edit_ultima_venda->setText(p->ultima_venda.isValid() ? p->ultima_venda.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    edit_cst->setText(p->cst);
    edit_cfop->setText(p->cfop);
    edit_cest->setText(p->cest);
    for (int n = 0; n < 5; ++n) {
        edit_combo_codigo[n]->setText(p->combo[n].codigo);
        edit_combo_descricao[n]->setText(p->combo[n].descricao);
        edit_combo_quant[n]->setText(Texto_Armazenado(p->combo[n].quant));
        edit_combo_unitario[n]->setText(textoValor(p->combo[n].unitario));
    }
    // The total is not stored in a box of the record, so it is worked out anew from the lines just
    // written.
    Calcular_Combo();
    Ficha = Ler_Ficha(p->cd_produto);
    Lista_Opcionais = Ler_Opcionais(p->codigo);
    Mostrar_Listas();
    Aplicar_Tipo();
    edit_aliq_icms->setText(textoValor(p->aliq_icms));
    // The picture: a stored one that no decoder reads shows an empty box.
    imagem_ = QImage();
    if (auto img = Decodificar_Imagem(p->imagem)) {
        imagem_ = *img;
        // Reduced only if the setting asks for it and the record is not already flagged as
        // reduced.
        if (Forcar_Img115() && !p->img115) imagem_ = Normalizar_Imagem(imagem_);
    }
    // Left false even when the picture could not be read, so a later category change does not put
    // its own picture over this product.
    semImagem_ = false;
    mostrarImagem();
    // The code as stored. Unlike Codigo_Atual it survives the opening of the search window and
    // edits to the code box, so saving and deleting can still name the stored product.
    Codigo_Anterior = p->codigo;
    // Shows the margin that follows from cost and price, replacing the stored one written above
    // when it can be calculated.
    Calcular_Lucro_Campos();
    iniciado_ = iniciado;
    digitacao_.Marcar();
}

void Tform_produtos::Calcular_Lucro_Campos() {
    // With no result, the margin box keeps its text.
    if (const auto l = Calcular_Lucro(Valor_Ou_Zero(edit_custo->text()), Valor_Ou_Zero(edit_venda->text())))
        edit_lucro->setText(*l);
}

// campo is the box being left. The save passes null, as there no single box is being left.
void Tform_produtos::Sair_Preco(QLineEdit *campo) { Sair_Preco_Produto({edit_custo, edit_lucro, edit_venda}, campo); }

// Fills an app price that is still zero from the sale price. With the app price at 0,00, leaving
// 12,50 makes both 12,50; an app price of 10,00 stays. Sair_Preco goes first, so whatever it makes
// of the price text is what gets copied.
void Tform_produtos::edit_vendaExit() {
    Sair_Preco(edit_venda);
    if (edit_preco_app->text().trimmed().isEmpty()) edit_preco_app->setText(QStringLiteral("0,00"));
    // The app price follows a price, never a mistyped one.
    if (Valor_Ou_Zero(edit_preco_app->text()).isZero() && Valor_Campo(edit_venda->text())) edit_preco_app->setText(edit_venda->text());
}

void Tform_produtos::edit_lucroExit() { Sair_Lucro_Produto({edit_custo, edit_lucro, edit_venda}); }

// Adds up the five lines and keeps the result as text with two decimals, the form that saving
// later compares with the sale price. A blank quantity is written out as 0; text that is not a
// value counts as zero but stays visible.
void Tform_produtos::Calcular_Combo() {
    std::array<TLinhaCombo, 5> linhas;
    for (int n = 0; n < 5; ++n) {
        if (edit_combo_quant[n]->text().trimmed().isEmpty()) edit_combo_quant[n]->setText(QStringLiteral("0"));
        linhas[n].quant = Valor_Ou_Zero(edit_combo_quant[n]->text());
        linhas[n].unitario = Valor_Ou_Zero(edit_combo_unitario[n]->text());
    }
    Total_Combo_Texto = Total_Combo(linhas).formatQ(2);
    lb_combo_total->setText(QStringLiteral("Valor Total R$ ") + Total_Combo_Texto);
}

void Tform_produtos::Sair_Codigo_Combo(int n) {
    const QString codigo = Codigo_Seis_Digitos(edit_combo_codigo[n]->text());
    // The normalised code is written back even if no product has it; name, quantity and price then
    // stay as they were.
    edit_combo_codigo[n]->setText(codigo);
    if (!codigo.isEmpty()) {
        if (const auto r = Nome_Preco_Produto(codigo)) {
            // A usable quantity is respected, and only text that is not a value becomes 1.
            if (!Valor_Campo(edit_combo_quant[n]->text())) edit_combo_quant[n]->setText(QStringLiteral("1"));
            edit_combo_descricao[n]->setText(r->first);
            // Inside a stored combo a component may have a price of its own. Passing through the
            // code box must not replace it with the component's current sale price.
            if (Cd_Produto_Atual == 0) edit_combo_unitario[n]->setText(r->second.formatQ(2));
        }
    }
    Calcular_Combo();
}

void Tform_produtos::bt_procurarClick() {
    // Without this, choosing the product already loaded would do nothing, because edit_codigoExit
    // skips a code equal to Codigo_Atual. The choice comes back through Responder_Busca_Produto.
    Codigo_Atual.clear();
    Hint_Busca = QStringLiteral("PRODUTO");
    Registro_Telas().Abrir(QStringLiteral("Tform_procurar_produtos"), this);
}

void Tform_produtos::bt_sugerirClick() {
    // The empty caption serves as a marker. Abrir returns after the search window has closed, and
    // a choice has by then written a name here; if the caption is still empty nothing was chosen,
    // and the former suggestion stays removed.
    bt_sugerir->setText(QString());
    Codigo_Sugerido.clear();
    Hint_Busca = QStringLiteral("SUGERIR");
    Registro_Telas().Abrir(QStringLiteral("Tform_procurar_produtos"), this);
    if (bt_sugerir->text().isEmpty()) bt_sugerir->setText(QStringLiteral("Clique aqui"));
}

// Runs in stages: refuse mistyped values, fill the gaps, check the codes, tidy the combo, compare
// its total, ask, then write. The boxes themselves are corrected along the way, so after a refusal
// the operator sees the adjusted values.
void Tform_produtos::bt_gravarClick() {
    // The boxes that receive the focus when a check below fails, the code and the sale price, are
    // on this page.
    Mostrar_Aba(Principal);
    // A combo line whose product is gone is cleared below, whatever its boxes hold.
    std::vector<CaixaValor> valores{{edit_custo, QStringLiteral("Custo R$")},
                                    {edit_lucro, QStringLiteral("Lucro %")},
                                    {edit_venda, QStringLiteral("Preço1 R$")},
                                    {edit_preco2, QStringLiteral("Preço2 R$")},
                                    {edit_preco_app, QStringLiteral("Preço App R$")},
                                    {edit_estoque, QStringLiteral("Est. Atual")},
                                    {edit_estoque_minimo, QStringLiteral("Est. Mínimo")},
                                    {edit_estoque_maximo, QStringLiteral("Est. Máximo")},
                                    {edit_validade2, QStringLiteral("Dias validade pesável")},
                                    {edit_aliq_icms, QStringLiteral("Alíquota ICMS")},
                                    {edit_icms_desonerado, QStringLiteral("ICMS Desonerado %")},
                                    {edit_mva, QStringLiteral("MVA %")},
                                    {edit_peso, QStringLiteral("Peso")}};
    // For other types the combo page is disabled, so the operator could not get there to correct a
    // value and is not asked to.
    if (combo_tipo->currentText() == QStringLiteral("Combo"))
        for (int n = 0; n < 5; ++n) {
            const QString i = QString::number(n + 1);
            valores.emplace_back(edit_combo_quant[n], QStringLiteral("Quant. do produto ") + i);
            valores.emplace_back(edit_combo_unitario[n], QStringLiteral("Unitário R$ do produto ") + i);
        }
    // Must precede the defaults below. They turn whatever is not a value into 0, and a mistyped
    // price would be lost without a word.
    if (Recusar_Valor_Invalido(valores)) return;
    // A combo component counts at least once, so zero, negative or missing quantities become 1.
    // Lines without a product go back to 0 further down.
    for (QLineEdit *q : edit_combo_quant)
        if (!Valor_Campo(q->text()) || Valor_Ou_Zero(q->text()) <= Currency()) q->setText(QStringLiteral("1"));
    for (QLineEdit *e : {edit_custo, edit_lucro, edit_venda, edit_preco2, edit_estoque, edit_estoque_minimo, edit_estoque_maximo,
                         edit_aliq_icms, edit_icms_desonerado, edit_mva, edit_peso, edit_preco_app, edit_validade2})
        if (!Valor_Campo(e->text())) e->setText(QStringLiteral("0"));
    // This box is not shown, so a bad value is replaced here instead of being reported to an
    // operator who could not see it.
    if (!Valor_Campo(edit_preco_promocao->text())) edit_preco_promocao->setText(QStringLiteral("0,00"));

    // Yields the code to save under, or nothing when a field was refused. The later steps use that
    // result and not the text of the code box.
    const auto conferido = Conferir_Campos_Produto({edit_codigo, edit_nome, edit_unidade, edit_ncm, op_outra->isChecked()},
                                                   [this] { edit_codigo->setFocus(); });
    if (!conferido) return;
    const QString codigo = *conferido;
    // Read after the check, which is handed this box.
    const QString ncm = edit_ncm->text();
    if (const auto recusa = Recusa_Codigos_Fiscais(edit_cst->text(), edit_cfop->text())) {
        dialogos().informacao(recusa->mensagem);
        return;
    }
    for (int n = 0; n < 5; ++n) {
        const QString c = edit_combo_codigo[n]->text().trimmed();
        // A line counts only if its code matches an existing product. An emptied line gets 0 for
        // quantity and price, so it adds nothing to the total. This is done for all types, not
        // just combos.
        if (c.isEmpty() || !Produto_Existe_Exato(c)) {
            edit_combo_codigo[n]->clear();
            edit_combo_descricao[n]->clear();
            edit_combo_quant[n]->clear();
            edit_combo_unitario[n]->clear();
        }
        if (!Valor_Campo(edit_combo_quant[n]->text())) edit_combo_quant[n]->setText(QStringLiteral("0"));
        if (!Valor_Campo(edit_combo_unitario[n]->text())) edit_combo_unitario[n]->setText(QStringLiteral("0"));
    }
    // The lines may have changed just above, and the comparison with the sale price reads
    // Total_Combo_Texto, so the total has to be renewed first.
    Calcular_Combo();
    Sair_Preco(nullptr);
    // With this setting on, the app price follows the sale price at each save, even over one typed
    // by the operator.
    if (Ler_Ini(Ini_Configuracoes(), kIni_PRECOAPP_IGUAL_VENDA).trimmed() ==
        QLatin1String("1"))
        edit_preco_app->setText(edit_venda->text());
    // A combo carries no extras.
    if (combo_tipo->currentText() == QStringLiteral("Combo")) {
        Lista_Opcionais.clear();
        Mostrar_Listas();
    }
    // The component total must equal the combo's own price. Two at 5,00 and one at 3,50 make
    // 13,50, so a sale price of 13,00 stops the save with the cursor in the price box.
    if (combo_tipo->currentText() == QStringLiteral("Combo") &&
        Valor_Ou_Zero(Total_Combo_Texto) != Valor_Ou_Zero(edit_venda->text())) {
        dialogos().informacao(QStringLiteral("Somatório do valor unitário * quantidade dos itens contido no combo difere do valor de "
                                             "venda do produto."));
        edit_venda->selectAll();
        edit_venda->setFocus();
        return;
    }
    if (!Codigo_Livre_Produto(codigo, Cd_Produto_Atual)) {
        edit_codigo->setFocus();
        return;
    }
    // Asked after the checks, so a yes leads straight to writing. A new product is saved without
    // the question.
    if (Cd_Produto_Atual != 0 && !dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Deseja salvar as alterações?"))) return;

    TProduto p;
    p.codigo = codigo;
    p.cd_produto = Cd_Produto_Atual;
    p.nome = edit_nome->text().trimmed();
    p.descricao = edit_descricao->text().trimmed();
    p.grupo = combo_grupo->currentText().trimmed();
    p.tipo = combo_tipo->currentText();
    p.codigo_barra = edit_codigo2->text().trimmed();
    p.custo = Valor_Ou_Zero(edit_custo->text());
    p.lucro = Valor_Ou_Zero(edit_lucro->text());
    p.venda = Valor_Ou_Zero(edit_venda->text());
    p.preco2 = Valor_Ou_Zero(edit_preco2->text());
    p.preco_app = Valor_Ou_Zero(edit_preco_app->text());
    p.promocao = combo_promocao->currentText();
    // Text that is not a date, an empty box included, becomes a null date, which loading shows as
    // an empty box again.
    p.validade = Texto_Para_Data(edit_validade->text()).value_or(QDate());
    p.preco_promocao = Valor_Ou_Zero(edit_preco_promocao->text());
    p.estoque = Valor_Ou_Zero(edit_estoque->text());
    p.estoque_minimo = Valor_Ou_Zero(edit_estoque_minimo->text());
    p.estoque_maximo = Valor_Ou_Zero(edit_estoque_maximo->text());
    p.ultima_venda = Texto_Para_Data(edit_ultima_venda->text()).value_or(QDate());
    p.op_unidade = op_un->isChecked() ? QStringLiteral("UN") : op_kg->isChecked() ? QStringLiteral("KG") : QStringLiteral("OUTRA");
    // For UN and KG the free text is ignored. With Outra chosen and CX typed, op_unidade is OUTRA
    // and unidade is CX.
    p.unidade = op_un->isChecked() ? QStringLiteral("UN") : op_kg->isChecked() ? QStringLiteral("KG") : edit_unidade->text().trimmed();
    p.exportar_comanda = check_comanda->isChecked();
    p.cobrar_taxa_servico = !check_isento_taxa->isChecked();
    p.preparo = check_preparo->isChecked();
    p.disponivel = check_disponivel->isChecked();
    p.pausar_venda = op_pausar_sim->isChecked();
    p.pesavel = combo_pesavel->currentIndex() == 1;
    p.validade2 = edit_validade2->text().trimmed();
    p.sugerir_codigo = Codigo_Sugerido;
    p.sugerir_descricao = bt_sugerir->text();
    p.ncm = ncm;
    p.cst = edit_cst->text().trimmed();
    p.cfop = edit_cfop->text().trimmed();
    p.cest = edit_cest->text().trimmed();
    p.aliq_icms = Valor_Ou_Zero(edit_aliq_icms->text());
    p.icms_desonerado = Valor_Ou_Zero(edit_icms_desonerado->text());
    p.mva = Valor_Ou_Zero(edit_mva->text());
    p.peso = Valor_Ou_Zero(edit_peso->text());
    p.codigo_fornecedores = edit_codigo_fornecedores->text();
    for (int n = 0; n < 5; ++n) {
        p.combo[n].codigo = edit_combo_codigo[n]->text().trimmed();
        p.combo[n].descricao = edit_combo_descricao[n]->text().trimmed();
        p.combo[n].quant = Valor_Ou_Zero(edit_combo_quant[n]->text());
        p.combo[n].unitario = Valor_Ou_Zero(edit_combo_unitario[n]->text());
    }
    p.codigo1_complemento = edit_opcional_codigo->text().trimmed();
    // The lists are saved and not the grids. A recipe line still standing in the entry boxes is
    // not part of Ficha.
    p.ficha = Ficha;
    p.opcionais = Lista_Opcionais;
    // The picture is stored cropped to 398 x 398; an empty box stores none (and uploads none).
    p.imagem = Imagem_Para_Gravar(semImagem_ ? QImage() : imagem_);
    TGravacaoProduto g;
    // The code and stock as they were loaded go along with the new ones, since either may have
    // been edited in the meantime.
    g.codigoAnterior = Codigo_Anterior;
    g.estoqueAnterior = Valor_Ou_Zero(Estoque_Anterior);
    g.img115 = Forcar_Img115();
    // A failed write keeps the window filled, so the operator can correct and try again.
    if (!Gravar_Produto(p, g)) return;
    if (p.imagem.isEmpty()) bt_limparClick();
    else if (auto img = Decodificar_Imagem(p.imagem)) definirImagem(*img);
    // The kitchen tickets are routed by the product's category, and a launch says nothing of a
    // product that goes to none: the one who saves it is told, once, where it is put right. A
    // combo's components go by their own categories.
    if (p.grupo.isEmpty() && p.tipo != QStringLiteral("Combo"))
        dialogos().informacao(QStringLiteral("Produto gravado sem categoria: ele não sai em nenhuma comanda interna (cozinha, "
                                             "bebidas ou outro setor). O setor é o \"Destino impressão comanda interna:\" da "
                                             "categoria, cadastrada em \"Cadastros (1)\" → \"Categorias\"; depois escolha-a em "
                                             "\"Categoria:\" deste produto e grave de novo."));
    bt_novoClick();
}

void Tform_produtos::bt_excluirClick() {
    // Uses the code that was loaded, not the one in the box, which may have been changed since. If
    // nothing was deleted the window keeps its content.
    if (!Excluir_Produto_Carregado(Codigo_Anterior, Cd_Produto_Atual)) return;
    bt_novoClick();
}

// Opens the search only when the typed name is not that of a product. The mode carries the line
// number from 1, which is how the answer finds its way back to the same line.
void Tform_produtos::Enter_Nome_Combo(int n) {
    if (Produto_Com_Nome(edit_combo_descricao[n]->text())) return;
    Hint_Busca = Modo_Codigo_Combo(n + 1);
    Registro_Telas().Abrir(QStringLiteral("Tform_procurar_produtos"), this);
}

// Takes the choice made in the product search and sends it on by the mode under which the search
// was opened. A mode that matches no case changes nothing.
void Tform_produtos::Responder_Busca_Produto(const QString &modo, const TProdutoEscolhido &produto) {
    if (modo == kModoSugerir) {
        Mostrar_Aba(Principal);
        // This name also tells bt_sugerirClick, still waiting for the search window to close, that
        // a choice was made.
        bt_sugerir->setText(produto.nome);
        Codigo_Sugerido = produto.codigo;
        Selecionar_Controle(edit_codigo);
    } else if (modo == kModoProduto) {
        Mostrar_Aba(Principal);
        edit_codigo->setText(produto.codigo);
        // Loads the product, since bt_procurarClick emptied Codigo_Atual before opening the
        // search.
        edit_codigoExit();
        Selecionar_Controle(edit_codigo);
    } else {
        for (int n = 0; n < 5; ++n)
            if (modo == Modo_Codigo_Combo(n + 1)) {
                edit_combo_codigo[n]->setText(produto.codigo);
                // Fills in the name and, for a new combo, the unit price, then renews the total.
                Sair_Codigo_Combo(n);
            }
    }
}

// Gives the mode for a search screen. Any screen other than the raw material one gets the extras
// mode, and Responder_Procura checks the same pairs of screen and mode.
QString Tform_produtos::Modo_Procura(const QString &tela) const {
    return tela == QStringLiteral("Tform_procurar_materia_prima") ? kModoMateriaPrima : kModoOpcionalProduto;
}

void Tform_produtos::Responder_Procura(const QString &tela, const QString &modo, const QString &codigo, const QString &) {
    if (tela == QStringLiteral("Tform_procurar_materia_prima") && modo == kModoMateriaPrima) {
        edit_FT_codigo->setText(codigo);
        edit_FT_codigoExit();
        // The line is not added yet: the operator still enters the quantity, and Enter there adds
        // it.
        Selecionar_Controle(edit_FT_quant);
    } else if (tela == QStringLiteral("Tform_procurar_opcionais") && modo == kModoOpcionalProduto) {
        edit_opcional_codigo->setText(codigo);
        edit_opcional_codigoExit();
        // The exit handler just above has filled the description, so both boxes are read only now.
        // They are left filled, and Enter_Opcional_Descricao clears them once the search window
        // returns.
        Lista_Opcionais.push_back({edit_opcional_codigo->text().trimmed(), edit_opcional_descricao->text().trimmed()});
        Mostrar_Listas();
    }
}

// Redraws both grids from the lists, so that row i shows element i; Excluir_Linha relies on this.
// A grid owns the items given to it and deletes the ones they replace.
void Tform_produtos::Mostrar_Listas() {
    grid_FT->setRowCount(static_cast<int>(Ficha.size()));
    for (int i = 0; i < grid_FT->rowCount(); ++i) {
        const TLinhaFicha &l = Ficha[static_cast<size_t>(i)];
        const QStringList t{l.codigo, l.descricao, Texto_Armazenado(l.quantidade), l.total.formatQ(2)};
        for (int c = 0; c < 4; ++c) {
            auto *item = new QTableWidgetItem(t[c]);
            // Quantity and total, columns 2 and 3, are aligned to the right as numbers.
            if (c >= 2) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid_FT->setItem(i, c, item);
        }
    }
    grid_opcionais->setRowCount(static_cast<int>(Lista_Opcionais.size()));
    for (int i = 0; i < grid_opcionais->rowCount(); ++i) {
        grid_opcionais->setItem(i, 0, new QTableWidgetItem(Lista_Opcionais[static_cast<size_t>(i)].codigo));
        grid_opcionais->setItem(i, 1, new QTableWidgetItem(Lista_Opcionais[static_cast<size_t>(i)].descricao));
    }
    Calcular_Total_FT();
}

void Tform_produtos::Excluir_Linha(QTableWidget *grid) {
    // -1 when no row is current. The range tests below then fail and nothing is removed.
    const int linha = grid->currentRow();
    if (grid == grid_FT && linha >= 0 && linha < static_cast<int>(Ficha.size())) Ficha.erase(Ficha.begin() + linha);
    else if (grid == grid_opcionais && linha >= 0 && linha < static_cast<int>(Lista_Opcionais.size()))
        Lista_Opcionais.erase(Lista_Opcionais.begin() + linha);
    else return;
    Mostrar_Listas();
    // The selection stays at the same place, or on the new last row if the last was removed:
    // deleting row 2 of rows 0 to 2 leaves two, and row 1 becomes current. Repeated Delete presses
    // thus work without selecting again.
    if (grid->rowCount() > 0) grid->setCurrentCell(std::min(linha, grid->rowCount() - 1), 0);
}

// Sums the line totals already in Ficha; the line being typed is not included.
void Tform_produtos::Calcular_Total_FT() {
    Currency total;
    for (const TLinhaFicha &l : Ficha) total += l.total;
    lb_FT_total->setText(QStringLiteral("Valor Total R$ ") + total.formatQ(2));
}

// Runs on leaving either the code or the quantity. A code that finds no raw material keeps its
// normalised text and leaves the description and cost untouched.
void Tform_produtos::edit_FT_codigoExit() {
    const QString codigo = Codigo_Seis_Digitos(edit_FT_codigo->text());
    edit_FT_codigo->setText(codigo);
    if (!codigo.isEmpty()) {
        if (const auto m = Ler_Materia_Prima(codigo)) {
            if (!Valor_Campo(edit_FT_quant->text())) edit_FT_quant->setText(QStringLiteral("1"));
            edit_FT_codigo->setText(m->codigo);
            edit_FT_descricao->setText(m->descricao);
            edit_FT_total->setText(m->custo.formatQ(2));
        }
    }
    Calcular_Total_FT();
}

void Tform_produtos::Enter_FT_Descricao() {
    // A known description needs no search. Otherwise the window opened here answers through
    // Responder_Procura.
    if (Materia_Prima_Com_Descricao(edit_FT_descricao->text())) return;
    Registro_Telas().Abrir(QStringLiteral("Tform_procurar_materia_prima"), this);
}

void Tform_produtos::Enter_FT_Quant() {
    if (!Valor_Campo(edit_FT_quant->text())) edit_FT_quant->setText(QStringLiteral("0"));
    if (!Valor_Campo(edit_FT_total->text())) edit_FT_total->setText(QStringLiteral("0"));
    const Currency quant = Valor_Ou_Zero(edit_FT_quant->text());
    // The total box holds the cost of one unit here, so 0,5 at 8,00 gives a line total of 4,00.
    const Currency total = quant * Valor_Ou_Zero(edit_FT_total->text());
    Ficha.push_back({edit_FT_codigo->text().trimmed(), edit_FT_descricao->text().trimmed(), quant, total});
    // Cleared before the focus moves: leaving the quantity box runs the code lookup again, and
    // with a code still present it would refill the boxes.
    for (QLineEdit *e : {edit_FT_codigo, edit_FT_descricao, edit_FT_quant, edit_FT_total}) e->clear();
    Mostrar_Listas();
    edit_FT_codigo->setFocus();
}

void Tform_produtos::edit_opcional_codigoExit() {
    const QString codigo = Codigo_Seis_Digitos(edit_opcional_codigo->text());
    edit_opcional_codigo->setText(codigo);
    // An emptied code leaves the description alone, so an extra can also be found by typing its
    // name.
    if (codigo.isEmpty()) return;
    if (const auto c = Ler_Complemento_Codigo(codigo)) {
        edit_opcional_codigo->setText(c->first);
        edit_opcional_descricao->setText(c->second);
    }
}

// Adds an extra by its name. A match is added here; otherwise the search window is opened, and
// Responder_Procura adds the choice before Abrir returns.
void Tform_produtos::Enter_Opcional_Descricao() {
    bool escolhido = false;
    if (const auto c = Ler_Complemento_Descricao(edit_opcional_descricao->text())) {
        // The link names the extra found, whatever the code box holds.
        edit_opcional_codigo->setText(c->codigo);
        Lista_Opcionais.push_back({c->codigo, edit_opcional_descricao->text().trimmed()});
        Mostrar_Listas();
        escolhido = true;
    } else {
        escolhido = Registro_Telas().Abrir(QStringLiteral("Tform_procurar_opcionais"), this) == QDialog::Accepted;
    }
    // Without a choice the typed text stays, so it can be corrected and tried again.
    if (!escolhido) return;
    edit_opcional_codigo->clear();
    edit_opcional_descricao->clear();
    edit_opcional_codigo->setFocus();
}
