/*
 * Builds a dialog that loads, edits, saves and deletes one product at a time, with its fiscal data
 * and up to five combo lines. Leaving the code box, a barcode match and an answer from the product
 * search all lead to edit_codigoExit, which fills the window from the stored product;
 * bt_gravarClick goes the other way, checking the boxes before it gathers them into a TProduto.
 * Cd_Produto_Atual is 0 while the product is new, and that decides which category defaults apply
 * and whether a save asks first. While bt_novoClick or edit_codigoExit fills the boxes, iniciado_
 * is false so that list changes made by code do not count as choices. Both finish by marking the
 * content, which reject later relies on before closing.
 */
#include "catalogue/unit_produtos_store.h"

#include "catalogue/cadastro.h"
#include "catalogue/campos_produto.h"
#include "catalogue/grupos.h"
#include "catalogue/imagens_produto.h"
#include "catalogue/produtos_store.h"
#include "shell/banco/dm2.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/unit_limpar_campos.h"
#include "shell/controles/unit_valor_invalido.h"
#include "shell/operadores/usuarios.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/principal/registro_telas.h"
#include "shell/controles/unit_selecao_caixas.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace {

// What a combo line takes from the product it names; venda is the price at the moment of the
// query, not the one saved with the combo.
struct TProdutoCombo {
    QString codigo;
    QString nome;
    Currency venda;
};

// Compares in upper case on both sides, so " ab12 " finds a product stored as "AB12". The code
// goes in as a query parameter, and the answer is empty when no row matches.
std::optional<TProdutoCombo> produtoCombo(const QString &codigo) {
    auto q = Abrir_Consulta(QStringLiteral("select codigo, nome, venda from produtos where upper(codigo) = ?"), {codigo.trimmed().toUpper()});
    if (q->IsEmpty()) return std::nullopt;
    return TProdutoCombo{q->Fields(0).AsString().trimmed(), q->Fields(1).AsString().trimmed(), q->Fields(2).AsCurrency()};
}

} // namespace

// Creates the widgets first, then connects them, and fills them last through bt_novoClick. That
// order matters: the first fill touches boxes on every page, and iniciado_ stays false until it is
// over.
Tform_produtos_store::Tform_produtos_store(QWidget *pai) : TFormCadastro(pai) {
    setObjectName(QStringLiteral("form_produtos_store"));
    setWindowTitle(QStringLiteral("Cadastro de Produtos"));
    setFixedSize(702, 512);
    setStyleSheet(QStringLiteral("QDialog{background:white;border:1px solid #777;}"
                                 "QLabel,QCheckBox,QRadioButton{font:9pt 'Liberation Sans';color:#222;}"
                                 "QLineEdit,QComboBox{font:10pt 'Liberation Sans';border:1px solid #aaa;padding:1px;}"
                                 "QLineEdit[readOnly=\"true\"]{background:#eee;}"
                                 "QPushButton{font:bold 9pt 'Liberation Sans';}"
                                 "QTabBar::tab{background:#444;color:white;padding:5px 14px;font:bold 9pt 'Liberation Sans';}"
                                 "QTabBar::tab:selected{color:yellow;}"));
    auto *titulo = new QLabel(QStringLiteral("Cadastro de Produtos"), this);
    titulo->setGeometry(0, 0, 702, 32);
    titulo->setIndent(12);
    titulo->setStyleSheet(QStringLiteral("background:#1f4e79;color:white;font:bold 13pt 'Liberation Sans';"));
    lb_ultima = new QLabel(this);
    lb_ultima->setObjectName(QStringLiteral("lb_ultima"));
    lb_ultima->setGeometry(300, 6, 392, 20);
    lb_ultima->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lb_ultima->setStyleSheet(QStringLiteral("background:transparent;color:white;font:8pt 'Liberation Sans';"));

    // The buttons share one row at y 458 and the same height; callers give only the caption, the
    // left edge and, where it differs from 108, the width.
    auto botao = [this](const QString &t, int x, int w = 108) {
        auto *b = new QPushButton(t, this);
        b->setGeometry(x, 458, w, 44);
        return b;
    };
    bt_novo = botao(QStringLiteral("Novo (F2)"), 8);
    bt_gravar = botao(QStringLiteral("Gravar (F3)"), 120);
    bt_procurar = botao(QStringLiteral("Procurar (F4)"), 232);
    bt_excluir = botao(QStringLiteral("Excluir (F5)"), 344);
    bt_fechar = botao(QStringLiteral("Fechar"), 456, 100);
    Button1 = botao(QStringLiteral("Exportar Balança"), 560, 134);
    // Must come after the four buttons exist, since the base form receives their pointers here.
    Definir_Botoes(bt_novo, bt_gravar, bt_procurar, bt_excluir);
    connect(bt_novo, &QPushButton::clicked, this, [this] { Proteger([this] { bt_novoClick(); }); });
    connect(bt_gravar, &QPushButton::clicked, this, [this] { Proteger([this] { bt_gravarClick(); }); });
    connect(bt_procurar, &QPushButton::clicked, this, [this] { Proteger([this] { bt_procurarClick(); }); });
    connect(bt_excluir, &QPushButton::clicked, this, [this] { Proteger([this] { bt_excluirClick(); }); });
    // QDialog::reject is virtual, so this connection reaches the reject of this class and its
    // question about unsaved typing.
    connect(bt_fechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button1, &QPushButton::clicked, this, [this] { Proteger([this] { Button1Click(); }); });

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(8, 38, 686, 412);
    auto *principal = new QWidget;
    auto *fiscal = new QWidget;
    auto *combo = new QWidget;
    PageControl1->addTab(principal, QStringLiteral("Principal"));
    PageControl1->addTab(fiscal, QStringLiteral("NF-e / NFC-e"));
    PageControl1->addTab(combo, QStringLiteral("Combo"));

    auto rotulo = [](QWidget *p, const QString &t, int x, int y, int w) {
        auto *l = new QLabel(t, p);
        l->setGeometry(x, y, w, 18);
        return l;
    };
    // Puts the caption at y and the box 18 pixels below it. The caption is at least 110 wide even
    // over a narrower box: "CST:" over an 80 pixel box still gets 110, so neighbouring captions
    // can overlap the gap between boxes but not lose text to the box width.
    auto campo = [&](QWidget *p, const QString &t, int x, int y, int w, const QString &nome) {
        rotulo(p, t, x, y, std::max(w, 110));
        auto *e = new QLineEdit(p);
        e->setObjectName(nome);
        e->setGeometry(x, y + 18, w, 26);
        return e;
    };
    // Same layout as campo, for a list. The object name arrives as a plain Latin-1 literal here,
    // not as a QString.
    auto lista = [&](QWidget *p, const QString &t, int x, int y, int w, const char *nome) {
        rotulo(p, t, x, y, std::max(w, 110));
        auto *c = new QComboBox(p);
        c->setObjectName(QLatin1String(nome));
        c->setGeometry(x, y + 18, w, 26);
        Lista_Fixa(c);
        return c;
    };

    // ---- "Principal"
    QWidget *P = principal;
    edit_codigo = campo(P, QStringLiteral("Código1:"), 10, 8, 110, QStringLiteral("edit_codigo"));
    edit_codigo_barras = campo(P, QStringLiteral("Código2 / EAN:"), 130, 8, 170, QStringLiteral("edit_codigo_barras"));
    edit_nome = campo(P, QStringLiteral("Nome do produto / serviço:"), 310, 8, 360, QStringLiteral("edit_nome"));
    edit_descricao = campo(P, QStringLiteral("Descrição "), 10, 58, 660, QStringLiteral("edit_descricao"));
    combo_grupo = lista(P, QStringLiteral("Categoria:"), 10, 108, 250, "combo_grupo");
    combo_tipo = lista(P, QStringLiteral("Tipo:"), 270, 108, 140, "combo_tipo");
    rotulo(P, QStringLiteral("Unidade de Medida:"), 420, 108, 200);
    // The group makes the three units exclude one another; its parent is the window, which also
    // frees it.
    auto *unidades = new QButtonGroup(this);
    op_unidade_UN = new QRadioButton(QStringLiteral("UN"), P);
    op_unidade_UN->setObjectName(QStringLiteral("op_unidade_UN"));
    op_unidade_UN->setGeometry(420, 128, 48, 22);
    op_unidade_KG = new QRadioButton(QStringLiteral("KG"), P);
    op_unidade_KG->setObjectName(QStringLiteral("op_unidade_KG"));
    op_unidade_KG->setGeometry(470, 128, 48, 22);
    op_unidade_OUTRA = new QRadioButton(QStringLiteral("Outra"), P);
    op_unidade_OUTRA->setObjectName(QStringLiteral("op_unidade_OUTRA"));
    op_unidade_OUTRA->setGeometry(520, 128, 60, 22);
    for (auto *r : {op_unidade_UN, op_unidade_KG, op_unidade_OUTRA}) unidades->addButton(r);
    op_unidade_UN->setChecked(true);
    rotulo(P, QStringLiteral("Unidade:"), 584, 108, 80);
    edit_unidade = new QLineEdit(P);
    edit_unidade->setObjectName(QStringLiteral("edit_unidade"));
    edit_unidade->setGeometry(584, 126, 86, 26);
    edit_custo = campo(P, QStringLiteral("Custo R$:"), 10, 158, 110, QStringLiteral("edit_custo"));
    edit_lucro = campo(P, QStringLiteral("Lucro %:"), 130, 158, 90, QStringLiteral("edit_lucro"));
    edit_venda = campo(P, QStringLiteral("Preço1 R$"), 230, 158, 110, QStringLiteral("edit_venda"));
    edit_preco2 = campo(P, QStringLiteral("Preço2 R$"), 350, 158, 110, QStringLiteral("edit_preco2"));
    edit_estoque_atual = campo(P, QStringLiteral("Est. Atual:"), 10, 208, 110, QStringLiteral("edit_estoque_atual"));
    edit_estoque_minimo = campo(P, QStringLiteral("Est. Mínimo:"), 130, 208, 110, QStringLiteral("edit_estoque_minimo"));
    edit_estoque_maximo = campo(P, QStringLiteral("Est. Máximo:"), 250, 208, 110, QStringLiteral("edit_estoque_maximo"));
    combo_pesavel = lista(P, QStringLiteral("Pesável?"), 370, 208, 80, "combo_pesavel");
    // The order is relied on elsewhere: loading selects index 1 for a product sold by weight, and
    // saving reads index 1 as "Sim".
    combo_pesavel->addItems({QStringLiteral("Não"), QStringLiteral("Sim")});
    edit_dias_validade_pesavel =
        campo(P, QStringLiteral("Dias validade pesável:"), 460, 208, 150, QStringLiteral("edit_dias_validade_pesavel"));

    // The values the window carries without offering them.
    painel_oculto = new QWidget(P);
    painel_oculto->setObjectName(QStringLiteral("painel_oculto"));
    // Hiding the panel hides all its children, yet they stay live widgets: loading writes to them
    // and saving reads them back, so a product edited here keeps its promotion, validity and
    // similar values.
    painel_oculto->hide();
    combo_promocao = new QComboBox(painel_oculto);
    Lista_Fixa(combo_promocao);
    mask_validade = new QLineEdit(painel_oculto);
    mask_validade->setObjectName(QStringLiteral("mask_validade"));
    edit_preco_promocao = new QLineEdit(painel_oculto);
    edit_preco_promocao->setObjectName(QStringLiteral("edit_preco_promocao"));
    check_disponivel_app = new QCheckBox(QStringLiteral("Disponível App"), painel_oculto);
    check_isento_taxa = new QCheckBox(QStringLiteral("Isento de Taxa de Serviço"), painel_oculto);
    check_exportar_comanda = new QCheckBox(QStringLiteral("Comanda Eletrônica"), painel_oculto);
    check_preparo = new QCheckBox(QStringLiteral("Preparo"), painel_oculto);
    auto *pausar = new QButtonGroup(this);
    op_pausar_venda_sim = new QRadioButton(QStringLiteral("Sim"), painel_oculto);
    op_pausar_venda_nao = new QRadioButton(QStringLiteral("Não"), painel_oculto);
    pausar->addButton(op_pausar_venda_sim);
    pausar->addButton(op_pausar_venda_nao);
    Image2 = new QLabel(painel_oculto);
    Image2->setObjectName(QStringLiteral("Image2"));

    // ---- "NF-e / NFC-e"
    QWidget *F = fiscal;
    edit_CST = campo(F, QStringLiteral("CST:"), 10, 10, 80, QStringLiteral("edit_CST"));
    edit_CFOP = campo(F, QStringLiteral("CFOP:"), 100, 10, 80, QStringLiteral("edit_CFOP"));
    edit_CEST = campo(F, QStringLiteral("CEST:"), 190, 10, 120, QStringLiteral("edit_CEST"));
    edit_aliquota = campo(F, QStringLiteral("Alíquota ICMS:"), 320, 10, 110, QStringLiteral("edit_aliquota"));
    edit_ncm = campo(F, QStringLiteral("NCM:"), 440, 10, 130, QStringLiteral("edit_ncm"));
    edit_codigo_fornecedores = campo(F, QStringLiteral("Código fornecedores: Ex. AT005FC;000F2;1234567;"), 10, 62, 560,
                                     QStringLiteral("edit_codigo_fornecedores"));
    edit_icms_desonerado = campo(F, QStringLiteral("ICMS Desonerado %:"), 10, 114, 130, QStringLiteral("edit_icms_desonerado"));
    edit_mva = campo(F, QStringLiteral("MVA %:"), 150, 114, 110, QStringLiteral("edit_mva"));
    rotulo(F, QStringLiteral("margem valor agregado"), 150, 160, 200);
    edit_peso = campo(F, QStringLiteral("Peso:"), 270, 114, 110, QStringLiteral("edit_peso"));

    // ---- "Combo"
    for (int n = 0; n < 5; ++n) {
        // Lines stand 54 pixels apart, at y 8, 62, 116, 170 and 224. The last box ends at 224 + 18
        // + 26 = 268, above the total label at 286.
        const int y = 8 + n * 54;
        // Captions and object names count from 1 while the arrays count from 0, so
        // edit_codigo_combo[0] is named "edit_codigo1" and does not clash with "edit_codigo" on
        // the first page.
        const QString i = QString::number(n + 1);
        edit_codigo_combo[n] = campo(combo, QStringLiteral("Código") + i + QLatin1Char(':'), 10, y, 110, QStringLiteral("edit_codigo") + i);
        edit_produto[n] = campo(combo, QStringLiteral("Produto") + i + QLatin1Char(':'), 130, y, 320, QStringLiteral("edit_produto") + i);
        edit_quant[n] = campo(combo, QStringLiteral("Quant.") + i, 460, y, 80, QStringLiteral("edit_quant") + i);
        edit_valor[n] = campo(combo, QStringLiteral("Total.") + i + QStringLiteral(" R$ "), 550, y, 110, QStringLiteral("edit_valor") + i);
        // The line total is the result of quantity times unit price, so it cannot be typed;
        // changing the quantity or the code recalculates it.
        edit_valor[n]->setReadOnly(true);
        Ao_Sair(edit_codigo_combo[n], [this, n] { Proteger([this, n] { edit_codigo_comboExit(n); }); });
        // Leaving the quantity runs the same step as leaving the code, because the line total
        // depends on both.
        Campo_Numerico(edit_quant[n], [this, n] { Proteger([this, n] { edit_codigo_comboExit(n); }); });
        Campo_Numerico(edit_valor[n]);
        // The filter gives these boxes their select-on-entry and the Enter key in the product
        // name; see eventFilter.
        for (QLineEdit *e : {edit_codigo_combo[n], edit_produto[n], edit_quant[n], edit_valor[n]}) e->installEventFilter(this);
    }
    lb_valor_total = new QLabel(QStringLiteral("Valor Total R$ 0,00"), combo);
    lb_valor_total->setObjectName(QStringLiteral("lb_valor_total"));
    lb_valor_total->setGeometry(430, 286, 240, 24);
    lb_valor_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lb_valor_total->setStyleSheet(QStringLiteral("font:bold 11pt 'Liberation Sans';"));

    // Money and quantity boxes and what leaving them does.
    for (QLineEdit *e : {edit_custo, edit_venda, edit_preco2, edit_preco_promocao})
        Campo_Numerico(e, [this, e] { Proteger([this, e] { edit_custoExit(e); }); });
    Campo_Numerico(edit_lucro, [this] { Proteger([this] { edit_lucroExit(); }); });
    for (QLineEdit *e : {edit_estoque_atual, edit_estoque_minimo, edit_estoque_maximo, edit_aliquota, edit_ncm, edit_icms_desonerado,
                         edit_mva, edit_peso})
        Campo_Numerico(e);
    Ao_Sair(edit_codigo, [this] { Proteger([this] { edit_codigoExit(); }); });
    Ao_Sair(edit_codigo_barras, [this] { Proteger([this] { edit_codigo_barrasExit(); }); });
    // The signal also fires when code clears, fills or selects the list, so iniciado_ must be true
    // before the category's defaults are applied. Without that test, loading a product would
    // replace its own values with those of the category.
    connect(combo_grupo, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) {
        if (iniciado_) Proteger([this] { combo_grupoChange(); });
    });
    connect(combo_pesavel, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) {
        if (iniciado_) Proteger([this] { combo_grupoChange(); });
    });
    // tabBarClicked gives -1 for a click beside the tabs, which must not be cast to a page. It
    // comes from clicks alone, so a page change made by code does not pass through here.
    connect(PageControl1->tabBar(), &QTabBar::tabBarClicked, this, [this](int i) {
        if (i >= 0) Mostrar_Pagina(static_cast<Pagina>(i));
    });

    // Leaving an empty price box writes "0,00" and leaving the proposed code writes it with six
    // digits: neither is the operator's typing. The NCM is a code, not an amount.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        if (e->property("velkaro_valor").toBool() && e != edit_ncm) digitacao_.Comparar_Como_Valor(e);
    // Lets the code box be compared in its six-digit form, the same form edit_codigoExit writes
    // into it.
    digitacao_.Normalizar(edit_codigo, Codigo_Seis_Digitos);

    // Both permissions are read once, when the window is built, and must be known before
    // bt_novoClick, which disables the buttons according to them.
    podeGravar_ = Usuario_Tem_Permissao(QStringLiteral("2.1."));
    podeExcluir_ = Usuario_Tem_Permissao(QStringLiteral("2.2."));
    Proteger([this] { bt_novoClick(); });
    // From here on, choices in the lists count as the operator's. bt_novoClick has put back the
    // false it found, so the flag has to be raised explicitly.
    iniciado_ = true;
}

// The page value is used directly as the tab index, so the enum must keep the order of the addTab
// calls in the constructor. Focus goes to the first box of the page shown.
void Tform_produtos_store::Mostrar_Pagina(Pagina p) {
    PageControl1->setCurrentIndex(p);
    switch (p) {
    case Principal: edit_codigo->setFocus(); break;
    case Fiscal: edit_CST->setFocus(); break;
    case Combo: edit_codigo_combo[0]->setFocus(); break;
    }
}

// When the operator keeps the typed content, returning without calling the base leaves the window
// open with nothing changed.
void Tform_produtos_store::reject() {
    if (!digitacao_.Pode_Descartar()) return;
    TFormCadastro::reject();
}

// Looks for the combo line that owns the object; events of other watched objects go straight to
// the base form.
bool Tform_produtos_store::eventFilter(QObject *o, QEvent *e) {
    for (int n = 0; n < 5; ++n) {
        const bool linha = o == edit_codigo_combo[n] || o == edit_produto[n] || o == edit_quant[n] || o == edit_valor[n];
        if (!linha) continue;
        // The cast holds because o has just been matched against one of this line's four QLineEdit
        // pointers.
        auto *caixa = static_cast<QLineEdit *>(o);
        // Entering a box of a combo line selects its text (after the click that placed the caret).
        if (e->type() == QEvent::FocusIn && !Caixa_Devolvida(caixa)) QTimer::singleShot(0, caixa, [caixa] { caixa->selectAll(); });
        if (e->type() == QEvent::KeyPress && o == edit_produto[n]) {
            const int tecla = static_cast<QKeyEvent *>(e)->key();
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
                Proteger([this, n] { Enter_Produto_Combo(n); });
                // The key stops here. A QLineEdit lets Enter travel on to its dialog, where it
                // could press a default button while the product search is being opened.
                return true;
            }
        }
        // A box belongs to one line only, so there is no point in trying the others.
        break;
    }
    return TFormCadastro::eventFilter(o, e);
}

// Empties the bytes, the flag and the preview together. With semImagem_ true, combo_grupoChange
// may put the category's picture in and the save sends no picture.
void Tform_produtos_store::semImagem() {
    imagem_.clear();
    semImagem_ = true;
    Image2->clear();
}

// Keeps the bytes exactly as received, since they are what the save writes; decoding serves the
// preview alone. Bytes that do not decode are still kept, with an empty preview.
void Tform_produtos_store::definirImagem(const QByteArray &bytes) {
    imagem_ = bytes;
    semImagem_ = false;
    if (auto img = Decodificar_Imagem(bytes)) Image2->setPixmap(QPixmap::fromImage(*img));
    else Image2->clear();
}

// Returns the window to a new product with a proposed code. It runs on opening, on "Novo", and
// after each successful save or deletion, so every trace of the previous product has to be reset
// here, including the values that no box shows, such as unitario_ and the codes.
void Tform_produtos_store::bt_novoClick() {
    // The earlier value is restored at the end instead of a plain true, so the call from the
    // constructor leaves the flag false.
    const bool iniciado = iniciado_;
    iniciado_ = false;
    // Only ever disables: without the permission the button goes off at each new product, and
    // nothing here turns one on.
    if (!podeGravar_) bt_gravar->setEnabled(false);
    if (!podeExcluir_) bt_excluir->setEnabled(false);
    combo_pesavel->setCurrentIndex(0);
    PageControl1->setCurrentIndex(Principal);
    semImagem();
    op_pausar_venda_nao->setChecked(true);
    check_disponivel_app->setChecked(true);
    check_preparo->setChecked(true);
    Ficha.clear();
    lb_valor_total->setText(QStringLiteral("Valor Total R$ 0,00"));
    // The unit prices are not shown in any box, so clearing the boxes alone would leave the old
    // ones behind.
    for (Currency &u : unitario_) u = Currency();
    mask_validade->clear();
    Cd_Produto_Atual = 0;
    Codigo_Atual.clear();
    Codigo_Anterior.clear();
    Estoque_Anterior = QStringLiteral("0");
    // Read before the boxes and the list are cleared, so the category can be chosen again below
    // and a run of products in one category needs no reselecting.
    const QString categoria = combo_grupo->currentText();
    Limpar_Campos(this);
    edit_codigo->setText(Proposta_Codigo_Store());
    combo_tipo->clear();
    combo_tipo->addItems({QStringLiteral("Produto"), QStringLiteral("Serviço"), QStringLiteral("Combo")});
    combo_tipo->setCurrentIndex(0);
    combo_promocao->clear();
    combo_promocao->addItems({QStringLiteral("Não"), QStringLiteral("Sim")});
    combo_promocao->setCurrentIndex(0);
    combo_pesavel->setCurrentIndex(0);
    lb_ultima->clear();
    check_isento_taxa->setChecked(false);
    check_exportar_comanda->setChecked(true);
    edit_codigo->setFocus();
    edit_codigo->selectAll();
    // The list is read again each time, so categories created meanwhile appear and one added only
    // for a loaded product disappears.
    combo_grupo->clear();
    combo_grupo->addItems(Nomes_Categorias(true));
    const int i = categoria.trimmed().isEmpty() ? -1 : combo_grupo->findText(categoria);
    // Goes back to the previous category when it is still listed, otherwise to the first one, and
    // to no selection when the list is empty.
    combo_grupo->setCurrentIndex(i >= 0 ? i : (combo_grupo->count() > 0 ? 0 : -1));
    // Called directly because the list's own signal is ignored while iniciado_ is false.
    // Cd_Produto_Atual is already 0 and the picture already empty, so the category's CST, CFOP and
    // picture can all enter the new product.
    combo_grupoChange();
    iniciado_ = iniciado;
    // Comes last, so the proposed code and the category's defaults are not taken for typing when
    // the window is closed.
    digitacao_.Marcar();
}

// Applies the defaults of the chosen category. A blank or unknown category changes nothing.
void Tform_produtos_store::combo_grupoChange() {
    if (combo_grupo->currentText().trimmed().isEmpty()) return;
    const auto c = Ler_Categoria(combo_grupo->currentText());
    if (!c) return;
    // The category's picture only fills a gap: it must decode, and a picture already present is
    // not replaced.
    if (!c->imagem.isEmpty() && semImagem_ && Decodificar_Imagem(c->imagem)) definirImagem(c->imagem);
    // A product already stored keeps its own CST and CFOP when its category changes; only a new
    // one takes them from the category.
    if (Cd_Produto_Atual == 0) {
        edit_CST->setText(c->cst.trimmed());
        edit_CFOP->setText(c->cfop.trimmed());
    }
    check_preparo->setChecked(c->preparo);
}

// Loads the product under the typed code. The first test stops a reload when the box is left
// unchanged, because loading again would throw away edits in the other boxes.
void Tform_produtos_store::edit_codigoExit() {
    if (edit_codigo->text().trimmed() == Codigo_Atual && !Codigo_Atual.isEmpty()) return;
    const QString codigo = Codigo_Seis_Digitos(edit_codigo->text());
    edit_codigo->setText(codigo);
    // The second comparison uses the six-digit form: with 000012 loaded, typing 12 gives 000012
    // again and nothing is reloaded.
    if (codigo.isEmpty() || codigo == Codigo_Atual) return;
    const auto p = Ler_Produto(codigo);
    // Nothing under that code: the window keeps its content, so a loaded product is renamed by a
    // save and a new one takes the code.
    if (!p) return;
    const bool iniciado = iniciado_;
    // Needed because selecting list entries below fires their signals. combo_pesavel is set after
    // check_preparo, so its signal would otherwise replace the product's own preparation mark with
    // the category's.
    iniciado_ = false;
    Codigo_Atual = codigo;
    Ficha.clear();
    // From here the window holds a stored product: the save asks for confirmation and passes this
    // number on.
    Cd_Produto_Atual = p->cd_produto;
    Ficha = Ler_Ficha(p->cd_produto);
    // The flag goes to the save as gravarFicha, so a sheet read here is handed over for writing.
    if (!Ficha.empty()) fichaAberta_ = true;
    lb_ultima->setText(p->data_ultima.isValid() ? p->alteracao : QString());
    edit_codigo->setText(p->codigo);
    edit_codigo_barras->setText(p->codigo_barra);
    edit_nome->setText(p->nome);
    edit_descricao->setText(p->descricao);
    // A category missing from the list is added so the product can show it. Otherwise findText
    // would give -1, the list would show nothing and the save would write an empty category. The
    // type below is treated the same way.
    if (combo_grupo->findText(p->grupo) < 0) combo_grupo->addItem(p->grupo);
    combo_grupo->setCurrentIndex(combo_grupo->findText(p->grupo));
    if (combo_tipo->findText(p->tipo) < 0) combo_tipo->addItem(p->tipo);
    combo_tipo->setCurrentIndex(combo_tipo->findText(p->tipo));
    edit_custo->setText(p->custo.formatQ(2));
    edit_lucro->setText(p->lucro.formatQ(2));
    edit_venda->setText(p->venda.formatQ(2));
    edit_preco2->setText(p->preco2.formatQ(2));
    edit_icms_desonerado->setText(Texto_Armazenado(p->icms_desonerado));
    edit_mva->setText(Texto_Armazenado(p->mva));
    edit_peso->setText(Texto_Armazenado(p->peso));
    edit_estoque_atual->setText(Texto_Armazenado(p->estoque));
    edit_estoque_minimo->setText(Texto_Armazenado(p->estoque_minimo));
    edit_estoque_maximo->setText(Texto_Armazenado(p->estoque_maximo));
    // Taken from the box, so the stock as loaded can be passed to the save beside the stock as
    // typed.
    Estoque_Anterior = edit_estoque_atual->text();
    combo_promocao->setCurrentIndex(p->promocao == QStringLiteral("Sim") ? 1 : 0);
    mask_validade->setText(p->validade.isValid() ? p->validade.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    edit_preco_promocao->setText(p->preco_promocao.formatQ(2));
    (p->pausar_venda ? op_pausar_venda_sim : op_pausar_venda_nao)->setChecked(true);
    if (p->op_unidade == QLatin1String("UN")) op_unidade_UN->setChecked(true);
    else if (p->op_unidade == QLatin1String("KG")) op_unidade_KG->setChecked(true);
    else if (p->op_unidade == QLatin1String("OUTRA")) op_unidade_OUTRA->setChecked(true);
    edit_unidade->setText(p->unidade);
    check_exportar_comanda->setChecked(p->exportar_comanda);
    // The stored field and the box have opposite senses: the product records that the service fee
    // is charged, the box that it is exempt.
    check_isento_taxa->setChecked(!p->cobrar_taxa_servico);
    check_preparo->setChecked(p->preparo);
    check_disponivel_app->setChecked(p->disponivel);
    combo_pesavel->setCurrentIndex(p->pesavel ? 1 : 0);
    edit_dias_validade_pesavel->setText(p->validade2);
    edit_ncm->setText(p->ncm);
    edit_codigo_fornecedores->setText(Exibir_Codigos_Fornecedores(p->codigo_fornecedores));
    edit_CST->setText(p->cst);
    edit_CFOP->setText(p->cfop);
    edit_CEST->setText(p->cest);
    for (int n = 0; n < 5; ++n) {
        const TLinhaCombo &l = p->combo[n];
        edit_codigo_combo[n]->setText(l.codigo);
        edit_produto[n]->setText(l.descricao);
        edit_quant[n]->setText(Texto_Armazenado(l.quant));
        // Stored is the unit price; the line shows quantity x price.
        unitario_[n] = l.unitario;
        // A stored quantity of 2 at 3,50 shows 7,00.
        edit_valor[n]->setText((l.quant * l.unitario).formatQ(2));
    }
    // Today's prices: a price changed since the combo was saved changes its lines.
    for (int n = 0; n < 5; ++n) edit_codigo_comboExit(n);
    // edit_codigo_comboExit returns before the total when a line has no code. For a product
    // without combo lines this call is what replaces the total left by the previous product.
    Calcular_Total_Combo();
    edit_aliquota->setText(p->aliq_icms.formatQ(2));
    imagem_.clear();
    Image2->clear();
    if (!p->imagem.isEmpty()) definirImagem(p->imagem);
    // Set to false even when the product has no picture, so changing the category of a loaded
    // product does not bring in the category's picture.
    semImagem_ = false;
    // The code as stored stays here while the box may be edited; a renaming save and a deletion
    // both use it to name the product that was loaded.
    Codigo_Anterior = p->codigo;
    iniciado_ = iniciado;
    // After the last box is written, so the loaded values become the state that later typing is
    // compared with.
    digitacao_.Marcar();
}

// A barcode already registered opens its product; an unknown one simply stays in the box for the
// product being typed. If it belongs to the product already loaded, edit_codigoExit finds the same
// code and returns at once, keeping the edits.
void Tform_produtos_store::edit_codigo_barrasExit() {
    const QString barra = edit_codigo_barras->text().trimmed();
    if (barra.isEmpty()) return;
    if (const auto codigo = Codigo_Por_Barra(barra)) {
        edit_codigo->setText(*codigo);
        edit_codigoExit();
    }
}

// Brings combo line n up to date from its product. It serves leaving the code or quantity, the
// search answer, loading and saving, so it has to give the same result when repeated. A code
// without a product leaves the name and amounts alone; the save empties such a line.
void Tform_produtos_store::edit_codigo_comboExit(int n) {
    const QString codigo = Codigo_Seis_Digitos(edit_codigo_combo[n]->text());
    edit_codigo_combo[n]->setText(codigo);
    if (codigo.isEmpty()) return;
    if (const auto c = produtoCombo(codigo)) {
        // An empty quantity is one; a mistyped one stays as typed for the save to refuse by name.
        if (edit_quant[n]->text().trimmed().isEmpty()) edit_quant[n]->setText(QStringLiteral("1"));
        // Replaces the typed code with the stored one, whose letter case may differ since the
        // query ignores case.
        edit_codigo_combo[n]->setText(c->codigo);
        edit_produto[n]->setText(c->nome);
        // The box shows the line total, so the unit price is kept apart for the save. With a
        // quantity of 3 and a price of 4,50 the box shows 13,50 and unitario_ holds 4,50.
        unitario_[n] = c->venda;
        edit_valor[n]->setText((Valor_Ou_Zero(edit_quant[n]->text()) * c->venda).formatQ(2));
    }
    Calcular_Total_Combo();
}

// Adds up the line totals as displayed, each already at two decimals, so the sum agrees with what
// the operator sees: 7,00 and 13,50 give 20,50.
void Tform_produtos_store::Calcular_Total_Combo() {
    Currency total;
    for (QLineEdit *e : edit_valor) total += Valor_Ou_Zero(e->text());
    lb_valor_total->setText(QStringLiteral("Valor Total R$ ") + total.formatQ(2));
}

// Opens the search only when the typed name belongs to no product. The hint is set before the
// window opens and carries the line number counted from 1, which Responder_Busca_Produto uses to
// find the line again.
void Tform_produtos_store::Enter_Produto_Combo(int n) {
    if (Produto_Com_Nome(edit_produto[n]->text())) return;
    Hint_Busca = Modo_Codigo_Combo(n + 1, true);
    Registro_Telas().Abrir(QStringLiteral("Tform_procurar_produtos"), this);
}

// campo is the box just left. The second price and the promotion price come here too, though they
// are not among the three related boxes; the save passes null because no box was left.
void Tform_produtos_store::edit_custoExit(QLineEdit *campo) { Sair_Preco_Produto({edit_custo, edit_lucro, edit_venda}, campo); }

void Tform_produtos_store::edit_lucroExit() { Sair_Lucro_Produto({edit_custo, edit_lucro, edit_venda}); }

void Tform_produtos_store::bt_procurarClick() {
    Hint_Busca = kModoProdutoVarejo;
    Registro_Telas().Abrir(QStringLiteral("Tform_procurar_produtos"), this);
}

// Receives the product picked in the search; modo says which request it answers. A value that
// matches neither the product search nor one of the five lines is ignored.
void Tform_produtos_store::Responder_Busca_Produto(const QString &modo, const TProdutoEscolhido &produto) {
    if (modo == kModoProdutoVarejo) {
        Mostrar_Pagina(Principal);
        edit_codigo->setText(produto.codigo);
        // Called directly because setText does not count as leaving the box, so the product would
        // not be loaded otherwise.
        edit_codigoExit();
        Selecionar_Controle(edit_codigo);
        return;
    }
    for (int n = 0; n < 5; ++n)
        if (modo == Modo_Codigo_Combo(n + 1, true)) {
            edit_codigo_combo[n]->setText(produto.codigo);
            edit_codigo_comboExit(n);
        }
}

void Tform_produtos_store::Button1Click() { Abrir_Exportar_Balanca(this); }

// Checks first, then tidies the boxes, asks, gathers and writes. Each refusal returns before
// anything is stored and leaves the window filled in for correction.
void Tform_produtos_store::bt_gravarClick() {
    // Moving the focus to the code box makes the box being typed in lose it before the values are
    // read, which matters when the save comes from a key instead of a click.
    Mostrar_Pagina(Principal);
    if (Recusar_Valor_Invalido({{edit_custo, QStringLiteral("Custo R$")},
                                {edit_lucro, QStringLiteral("Lucro %")},
                                {edit_venda, QStringLiteral("Preço1 R$")},
                                {edit_preco2, QStringLiteral("Preço2 R$")},
                                {edit_estoque_atual, QStringLiteral("Est. Atual")},
                                {edit_estoque_minimo, QStringLiteral("Est. Mínimo")},
                                {edit_estoque_maximo, QStringLiteral("Est. Máximo")},
                                {edit_dias_validade_pesavel, QStringLiteral("Dias validade pesável")},
                                {edit_aliquota, QStringLiteral("Alíquota ICMS")},
                                {edit_icms_desonerado, QStringLiteral("ICMS Desonerado %")},
                                {edit_mva, QStringLiteral("MVA %")},
                                {edit_peso, QStringLiteral("Peso")}}))
        return;
    std::vector<CaixaValor> quantidades;
    // Lines without a code are left out because they are emptied further down, so whatever stands
    // in their quantity must not block the save.
    for (int n = 0; n < 5; ++n)
        if (!edit_codigo_combo[n]->text().trimmed().isEmpty())
            quantidades.emplace_back(edit_quant[n], QStringLiteral("Quant.") + QString::number(n + 1));
    if (Recusar_Valor_Invalido(quantidades) || Recusar_Quantidade_Invalida(quantidades)) return;
    // Only an empty box means 0.
    for (QLineEdit *e : {edit_custo, edit_lucro, edit_venda, edit_preco2, edit_estoque_atual, edit_estoque_minimo, edit_estoque_maximo,
                         edit_aliquota, edit_icms_desonerado, edit_mva, edit_peso, edit_dias_validade_pesavel})
        if (e->text().trimmed().isEmpty()) e->setText(QStringLiteral("0"));
    // This box sits in the hidden panel, where the operator could not correct it, so an unreadable
    // value becomes 0,00 instead of being refused.
    if (!Valor_Campo(edit_preco_promocao->text())) edit_preco_promocao->setText(QStringLiteral("0,00"));

    const auto conferido = Conferir_Campos_Produto({edit_codigo, edit_nome, edit_unidade, edit_ncm, op_unidade_OUTRA->isChecked()},
                                                   [this] { Selecionar_Controle(edit_codigo); });
    if (!conferido) return;
    // The code returned by the check is the one saved, not the text of the box.
    const QString codigo = *conferido;
    // The product's own number goes along with the code, so that saving a loaded product under its
    // present code is told apart from taking another product's code.
    if (!Codigo_Livre_Produto(codigo, Cd_Produto_Atual)) {
        Selecionar_Controle(edit_codigo);
        return;
    }
    for (int n = 0; n < 5; ++n) {
        const QString c = edit_codigo_combo[n]->text().trimmed();
        if (!c.isEmpty() && Produto_Existe_Exato(c)) {
            // Refreshes the name and the unit price just before saving, so the combo is stored
            // with the price in force now.
            edit_codigo_comboExit(n);
        } else {
            // An empty or unknown code empties the whole line, unit price included, so no name or
            // amount is saved without its product.
            for (QLineEdit *e : {edit_codigo_combo[n], edit_produto[n], edit_quant[n], edit_valor[n]}) e->clear();
            unitario_[n] = Currency();
        }
        if (!Valor_Campo(edit_quant[n]->text())) edit_quant[n]->setText(QStringLiteral("0"));
        if (!Valor_Campo(edit_valor[n]->text())) edit_valor[n]->setText(QStringLiteral("0"));
    }
    Calcular_Total_Combo();
    edit_custoExit(nullptr);
    // Only a stored product needs the question. It comes after the boxes have been tidied, so
    // answering no writes nothing but leaves those tidied values on screen.
    if (Cd_Produto_Atual != 0 && !dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Deseja salvar as alterações?"))) return;

    TProduto p;
    p.codigo = codigo;
    p.cd_produto = Cd_Produto_Atual;
    p.codigo_barra = edit_codigo_barras->text().trimmed();
    p.nome = edit_nome->text().trimmed();
    p.codigo_fornecedores = edit_codigo_fornecedores->text();
    p.peso = Valor_Ou_Zero(edit_peso->text());
    p.mva = Valor_Ou_Zero(edit_mva->text());
    p.icms_desonerado = Valor_Ou_Zero(edit_icms_desonerado->text());
    p.pesavel = combo_pesavel->currentIndex() == 1;
    p.validade2 = edit_dias_validade_pesavel->text().trimmed();
    p.ncm = edit_ncm->text();
    p.descricao = edit_descricao->text().trimmed();
    p.grupo = combo_grupo->currentText().trimmed();
    p.tipo = combo_tipo->currentText();
    p.custo = Valor_Ou_Zero(edit_custo->text());
    p.lucro = Valor_Ou_Zero(edit_lucro->text());
    p.venda = Valor_Ou_Zero(edit_venda->text());
    p.preco2 = Valor_Ou_Zero(edit_preco2->text());
    p.pausar_venda = op_pausar_venda_sim->isChecked();
    p.estoque = Valor_Ou_Zero(edit_estoque_atual->text());
    p.estoque_minimo = Valor_Ou_Zero(edit_estoque_minimo->text());
    p.estoque_maximo = Valor_Ou_Zero(edit_estoque_maximo->text());
    p.promocao = combo_promocao->currentText();
    // An empty or unreadable date becomes a null QDate, which is also what loading shows as an
    // empty box.
    p.validade = Texto_Para_Data(mask_validade->text()).value_or(QDate());
    p.preco_promocao = Valor_Ou_Zero(edit_preco_promocao->text());
    TGravacaoProdutoStore g;
    // The expressions below fall through to "OUTRA" when no unit is marked; this flag tells the
    // save whether a unit was really chosen.
    g.unidade = op_unidade_UN->isChecked() || op_unidade_KG->isChecked() || op_unidade_OUTRA->isChecked();
    p.op_unidade = op_unidade_UN->isChecked() ? QStringLiteral("UN") : op_unidade_KG->isChecked() ? QStringLiteral("KG") : QStringLiteral("OUTRA");
    // The typed unit counts only under "Outra": with KG marked and "CX" left in the box, "KG" is
    // saved.
    p.unidade = op_unidade_UN->isChecked()   ? QStringLiteral("UN")
                : op_unidade_KG->isChecked() ? QStringLiteral("KG")
                                             : edit_unidade->text().trimmed();
    p.exportar_comanda = check_exportar_comanda->isChecked();
    p.cobrar_taxa_servico = !check_isento_taxa->isChecked();
    p.preparo = check_preparo->isChecked();
    p.disponivel = check_disponivel_app->isChecked();
    p.cst = edit_CST->text().trimmed();
    p.cfop = edit_CFOP->text().trimmed();
    p.cest = edit_CEST->text().trimmed();
    p.aliq_icms = Valor_Ou_Zero(edit_aliquota->text());
    for (int n = 0; n < 5; ++n) {
        p.combo[n].codigo = edit_codigo_combo[n]->text().trimmed();
        p.combo[n].descricao = edit_produto[n]->text().trimmed();
        p.combo[n].quant = Valor_Ou_Zero(edit_quant[n]->text());
        // Stores the unit price and not the line total. A line of 2 showing 7,00 is saved with
        // 3,50, and loading multiplies it again.
        p.combo[n].unitario = p.combo[n].codigo.isEmpty() ? Currency() : unitario_[n];
    }
    // No page of this window shows the sheet; it goes back as edit_codigoExit read it, or empty
    // for a new product.
    p.ficha = Ficha;
    // Without a picture the field keeps its empty default; otherwise the original bytes go in, not
    // the decoded preview.
    if (!semImagem_) p.imagem = imagem_;
    g.codigoAnterior = Codigo_Anterior;
    // For a new product this is the "0" set by bt_novoClick.
    g.estoqueAnterior = Valor_Ou_Zero(Estoque_Anterior);
    g.gravarFicha = fichaAberta_;
    // A failed write keeps everything on screen so the operator can try again; only success goes
    // on to clear the window.
    if (!Gravar_Produto_Store(p, g)) return;
    bt_novoClick();
}

// Works on the product as loaded, not on a code typed over it since. When the deletion does not
// happen the window keeps its content; when it does, the window must be cleared, or a later save
// would still carry the deleted product's number.
void Tform_produtos_store::bt_excluirClick() {
    if (!Excluir_Produto_Carregado(Codigo_Anterior, Cd_Produto_Atual)) return;
    bt_novoClick();
}
