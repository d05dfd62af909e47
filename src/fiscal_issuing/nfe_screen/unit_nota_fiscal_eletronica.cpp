/*
 * Builds and drives the screen on which an NF-e is typed, loaded from a stored note, a quotation
 * or an order, and then printed or exported. Item lines are typed in a row of boxes over the grid;
 * Lancar_GRID checks the line and writes it to the cells, which Itens reads back for the totals.
 * What has no box, such as weights, transport data, instalments and the key of the current note,
 * lives in the shared state given by Nota_Eletronica(). bt_novoClick resets screen, state and
 * fiscal engine, and the loaders append to the grid, so it has to run before them. Saving,
 * cancelling and correction letters go through hooks set from outside. Keys and focus changes pass
 * through eventFilter, which decides what Enter does in a box and when a value is recalculated.
 */
#include "fiscal_issuing/nfe_screen/unit_nota_fiscal_eletronica.h"
#include "shell/controles/unit_botao_comando.h"

#include "catalogue/busca_produtos.h"
#include "fiscal_engine/nfe/notas_fiscais.h"
#include "fiscal_engine/nfe/zaru_nfe.h"
#include "fiscal_issuing/nfe_screen/email_nfe.h"
#include "fiscal_issuing/nfe_screen/nota_eletronica.h"
#include "fiscal_issuing/nfe_screen/unit_nota_fiscal_venda_pagamento.h"
#include "shell/controles/unit_filtro_teclas.h"
#include "people_purchases/unit_cad_cliente.h"
#include "people_purchases/unit_procurar_clientes.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/mensagem_erro.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/controles/unit_selecionar_preco.h"
#include "shell/controles/unit_sombra.h"
#include "shell/controles/item_manual.h"
#include "shell/controles/unit_valor_invalido.h"
#include "shell/inicio/configuracao_fiscal.h"
#include "shell/operadores/usuarios.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/principal/registro_telas.h"
#include "shell/comum/unit_dialogos.h"
#include "shell/controles/unit_selecao_caixas.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// These hooks are shared by all instances of the screen and start empty. The button handlers test
// them before calling, so an uninstalled command shows a notice instead of throwing
// std::bad_function_call.
std::function<void(Tform_nota_fiscal_eletronica &)> Tform_nota_fiscal_eletronica::Gravar_Nota;
std::function<void(Tform_nota_fiscal_eletronica &)> Tform_nota_fiscal_eletronica::Cancelar_Nota;
std::function<void(Tform_nota_fiscal_eletronica &)> Tform_nota_fiscal_eletronica::Carta_Correcao;

namespace {

// Points to the screen constructed last and is null when that one is gone. The screen isn't owned
// through this pointer, so a caller of Instancia must test it for null.
Tform_nota_fiscal_eletronica *g_instancia = nullptr;

constexpr int kLinhasItens = 22;
// These positions have to match the order of the list in Colunas_Grade. Moving a column there
// without changing them would apply the widths to the wrong column.
constexpr int kColunaCodigo = 0, kColunaDescricao = 1, kColunaInfAdicional = 2;

// Qt reports the main Enter key and the keypad one as different codes, so both are tested wherever
// Enter moves through the screen.
bool enter(const QKeyEvent *k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

// The parent owns the box and deletes it. A maximo of 0 keeps Qt's own length limit, so a limit
// applies to a box only when it is passed, as the quantity and discount boxes do with 15.
QLineEdit *caixa(const QString &nome, QWidget *pai, int maximo = 0) {
    auto *e = new QLineEdit(pai);
    e->setObjectName(nome);
    if (maximo > 0) e->setMaxLength(maximo);
    return e;
}

QComboBox *combo(const QString &nome, QWidget *pai) {
    auto *c = new QComboBox(pai);
    c->setObjectName(nome);
    c->setEditable(false);
    return c;
}

// Text that can't be read as an amount falls back to a default Currency and so counts as zero in a
// sum. Where a mistyped amount must be refused rather than counted as nothing, the check has to
// come before this call.
Currency moeda(const QString &t) { return Texto_Para_Moeda(t.trimmed()).value_or(Currency()); }

// An amount box left: rewritten "##,##0.00", "0,00" when empty; a mistyped amount stays as typed for
// the line's launch or the save to refuse by name.
void saidaValor(QLineEdit *e) {
    const QString t = e->text().trimmed();
    if (t.isEmpty() || E_Numero(t)) e->setText(Moeda_Nfe(e->text()));
}

// Returns null when the fiscal engines aren't available. bt_novoClick then skips the engine setup,
// while carregarXml throws, and that is why the print and export handlers can use motor() without
// a test of their own after it succeeds.
TZARuNFe *motor() {
    const TMotoresFiscais *m = Motores_Fiscais();
    return m ? m->ZARuNFe1 : nullptr;
}
TZARuNFeDANFeRL *danfe() {
    const TMotoresFiscais *m = Motores_Fiscais();
    return m ? m->ZARuNFeDANFERave1 : nullptr;
}

} // namespace

// The order here is shared with the editor boxes given to Definir_Editor and with the column
// constants, so the three have to change together. Thirteen columns have titles; the list is then
// filled with untitled, zero-width ones until it has kColunasNfe entries, which gives the weight
// and purchase order cells a place in the row.
std::vector<TColunaGrade> Tform_nota_fiscal_eletronica::Colunas_Grade() {
    const Qt::Alignment d = Qt::AlignRight | Qt::AlignVCenter;
    std::vector<TColunaGrade> c = {{QStringLiteral("Código"), 1400},    {QStringLiteral("Descrição"), 3430},
                                   {QStringLiteral("Inf. Adicional"), 2000}, {QStringLiteral("Qtd."), 800, d},
                                   {QStringLiteral("Un."), 500},        {QStringLiteral("Unit. R$"), 1000, d},
                                   {QStringLiteral("Desc. R$"), 800, d}, {QStringLiteral("Total R$"), 1000, d},
                                   {QStringLiteral("BC. Icms R$"), 1140, d}, {QStringLiteral("ICMS %"), 800, d},
                                   {QStringLiteral("ICMS R$"), 800, d},  {QStringLiteral("CFOP"), 800},
                                   {QStringLiteral("CST"), 800}};
    // The cells past the CST carry data of the row (weight, purchase order) that nobody types.
    while (static_cast<int>(c.size()) < kColunasNfe) c.push_back({QString(), 0});
    return c;
}

// The hint is a dynamic property of the box, separate from its text, and reads as an empty string
// if it was never set. The totals keep a copy of their value in it, and the payment command takes
// the note's total from there.
QString Tform_nota_fiscal_eletronica::Hint(const QLineEdit *caixa) { return caixa->property("Hint").toString(); }
void Tform_nota_fiscal_eletronica::Definir_Hint(QLineEdit *caixa, const QString &valor) { caixa->setProperty("Hint", valor); }

Tform_nota_fiscal_eletronica *Tform_nota_fiscal_eletronica::Instancia() { return g_instancia; }

// The order of construction matters in a few places: the nature box is wired to its model before
// any entry is added, the grid exists before its editor boxes are handed to it, and the event
// filters go on once the boxes they watch exist. The boxes get their note values later, in
// bt_novoClick.
Tform_nota_fiscal_eletronica::Tform_nota_fiscal_eletronica(QWidget *pai) : QDialog(pai) {
    g_instancia = this;
    setObjectName(QStringLiteral("form_nota_fiscal_eletronica"));
    setWindowTitle(QStringLiteral("Nota Fiscal Eletrônica"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(1024, 768);
    setStyleSheet(QStringLiteral("Tform_nota_fiscal_eletronica { background: rgb(236, 240, 241); }"));
    auto *v = new QVBoxLayout(this);
    lb_titulo = new QLabel(QStringLiteral("Nota Fiscal Eletrônica"), this);
    lb_titulo->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold; color: rgb(52, 73, 94);"));
    v->addWidget(lb_titulo);

    // Header.
    auto *cab = new QGridLayout;
    edit_cliente = caixa(QStringLiteral("edit_cliente"), this);
    edit_cnpj = caixa(QStringLiteral("edit_cnpj"), this);
    edit_uf = caixa(QStringLiteral("edit_uf"), this);
    combo_vendedor = combo(QStringLiteral("combo_vendedor"), this);
    edit_emissao = caixa(QStringLiteral("edit_emissao"), this);
    edit_numero_dav = caixa(QStringLiteral("edit_numero_dav"), this);
    combo_natureza = combo(QStringLiteral("combo_natureza"), this);
    edit_chave = caixa(QStringLiteral("edit_chave"), this);
    combo_finalidade = combo(QStringLiteral("combo_finalidade"), this);
    edit_status = caixa(QStringLiteral("edit_status"), this);
    // The program fills these boxes from the customer or the stored note. Without focus they are
    // also skipped by Tab and by the mouse, so the operator goes from one box to type in to the
    // next.
    for (QLineEdit *e : {edit_cnpj, edit_uf, edit_emissao, edit_numero_dav, edit_chave, edit_status}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    // Each entry holds the label, the widget, the label's row, the column and the number of
    // columns spanned. The box goes one row below its label, so the rows used here are 0, 2 and 4:
    // the nature label sits in row 2 and its box in row 3, both over columns 2 and 3.
    const std::vector<std::tuple<QString, QWidget *, int, int, int>> cabecalho = {
        {QStringLiteral("Cliente:"), edit_cliente, 0, 0, 3},
        {QStringLiteral("CPF / CNPJ:"), edit_cnpj, 0, 3, 1},
        {QStringLiteral("UF:"), edit_uf, 0, 4, 1},
        {QStringLiteral("Vendedor:"), combo_vendedor, 0, 5, 1},
        {QStringLiteral("Emissão:"), edit_emissao, 2, 0, 1},
        {QStringLiteral("Nº NF-e:"), edit_numero_dav, 2, 1, 1},
        {QStringLiteral("Natureza da operação:"), combo_natureza, 2, 2, 2},
        {QStringLiteral("Finalidade:"), combo_finalidade, 2, 4, 1},
        {QStringLiteral("Status:"), edit_status, 2, 5, 1},
        {QStringLiteral("Chave:"), edit_chave, 4, 0, 6}};
    for (const auto &[rotulo, w, l, c, largura] : cabecalho) {
        cab->addWidget(new QLabel(rotulo, this), l, c, 1, largura);
        cab->addWidget(w, l + 1, c, 1, largura);
    }
    // The columns share the header's width: without it the third one, which no box holds alone,
    // shrank to nothing and the nature box, which spans it, kept a single column's width
    // ("5102 - VENDA DE MERCADC").
    for (int c = 0; c < 6; ++c) cab->setColumnStretch(c, 1);
    // The nature box is as wide as its longest entry (CFOP and description) needs, up to half the
    // screen's own width, and its open list shows every entry whole.
    combo_natureza->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The screen is fixed at 1024 wide, so the cap is 512. If the longest entry needs 600, the
    // closed box gets a minimum of 512 and the open list one of 600.
    const auto larguraNatureza = [this] {
        const int precisa = combo_natureza->sizeHint().width();
        combo_natureza->setMinimumWidth(std::min(precisa, width() / 2));
        combo_natureza->view()->setMinimumWidth(precisa);
    };
    // The entries are replaced on every new note and can grow when a stored note has a nature
    // missing from the list. Listening to the model recalculates the width in all those cases,
    // with no call needed where the list is filled.
    for (const auto sinal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(combo_natureza->model(), sinal, this, larguraNatureza);
    connect(combo_natureza->model(), &QAbstractItemModel::modelReset, this, larguraNatureza);
    v->addLayout(cab);

    // Items.
    mfg = new TGradeItens(this);
    mfg->setObjectName(QStringLiteral("mfg"));
    mfg->Ajustar_Aos_Titulos(kColunaDescricao, kColunaCodigo);
    v->addWidget(mfg, 1);
    Edit_Codigo = caixa(QStringLiteral("Edit_Codigo"), this);
    Edit_Descricao = caixa(QStringLiteral("Edit_Descricao"), this);
    edit_inf_adicional = caixa(QStringLiteral("edit_inf_adicional"), this);
    Edit_Qtd = caixa(QStringLiteral("Edit_Qtd"), this, 15);
    edit_unidade = caixa(QStringLiteral("edit_unidade"), this);
    edit_unitario = caixa(QStringLiteral("edit_unitario"), this);
    edit_desconto = caixa(QStringLiteral("edit_desconto"), this, 15);
    edit_total = caixa(QStringLiteral("edit_total"), this);
    edit_base_calc_icms = caixa(QStringLiteral("edit_base_calc_icms"), this);
    edit_aliquota_icms = caixa(QStringLiteral("edit_aliquota_icms"), this);
    edit_valor_icms = caixa(QStringLiteral("edit_valor_icms"), this);
    edit_cfop = caixa(QStringLiteral("edit_cfop"), this);
    edit_cst = caixa(QStringLiteral("edit_cst"), this);
    // The unit comes with the product and the total from the line's arithmetic, so neither is
    // typed and Enter skips both.
    for (QLineEdit *e : {edit_unidade, edit_total}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    // One box for each titled column, in the same order as Colunas_Grade. A box out of place would
    // show and store its value under another column's title.
    mfg->Definir_Editor({Edit_Codigo, Edit_Descricao, edit_inf_adicional, Edit_Qtd, edit_unidade, edit_unitario, edit_desconto, edit_total,
                         edit_base_calc_icms, edit_aliquota_icms, edit_valor_icms, edit_cfop, edit_cst});
    // The totals are summed from the grid's cells, so they have to be worked out again once a row
    // leaves it. The selection then goes back to the same position, which lets the operator go on
    // from there.
    mfg->aoExcluir = [this](int linha) {
        Calcular_Total_Produto();
        mfg->setCurrentCell(linha, 0);
        mfg->setFocus();
    };
    mfg->aoCrescer = [this](int) { mfg->Definir_Largura_Twips(kColunaInfAdicional, 4040); };
    // The row number serves only to ignore a double click outside the rows. mfgDblClick works on
    // the grid's current row.
    connect(mfg, &TGradeItens::linhaDuploClique, this, [this](int linha) {
        if (linha >= 0) Proteger([&] { mfgDblClick(); });
    });

    // Totals.
    auto *tot = new QGridLayout;
    edit_seguro = caixa(QStringLiteral("edit_seguro"), this);
    edit_frete = caixa(QStringLiteral("edit_frete"), this);
    edit_bc_icms_total = caixa(QStringLiteral("edit_bc_icms_total"), this);
    edit_valor_icms_total = caixa(QStringLiteral("edit_valor_icms_total"), this);
    edit_outras_despesas = caixa(QStringLiteral("edit_outras_despesas"), this);
    edit_bc_icms_sub_total = caixa(QStringLiteral("edit_bc_icms_sub_total"), this);
    edit_icms_sub_valor = caixa(QStringLiteral("edit_icms_sub_valor"), this);
    edit_total_produtos = caixa(QStringLiteral("edit_total_produtos"), this);
    edit_total_nota = caixa(QStringLiteral("edit_total_nota"), this);
    edit_total_desconto = caixa(QStringLiteral("edit_total_desconto"), this);
    // Read-only, yet it keeps its focus, unlike the other two totals. It is the last stop of the
    // Enter order: arriving there recalculates the totals, and Enter on it saves the note. Taking
    // its focus away would break both.
    edit_total_produtos->setReadOnly(true);
    for (QLineEdit *e : {edit_total_nota, edit_total_desconto}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    const std::vector<std::pair<QString, QLineEdit *>> totais = {
        {QStringLiteral("Seguro R$"), edit_seguro},
        {QStringLiteral("Valor Frete R$"), edit_frete},
        {QStringLiteral("Base Cálc. ICMS R$"), edit_bc_icms_total},
        {QStringLiteral("Valor ICMS R$"), edit_valor_icms_total},
        {QStringLiteral("Outras Despesas R$"), edit_outras_despesas},
        {QStringLiteral("Base Cálc. ICMS Sub. R$"), edit_bc_icms_sub_total},
        {QStringLiteral("Valor ICMS Sub. R$"), edit_icms_sub_valor},
        {QStringLiteral("Total Produtos R$"), edit_total_produtos},
        {QStringLiteral("TOTAL DESCONTO R$"), edit_total_desconto},
        {QStringLiteral("TOTAL NOTA R$"), edit_total_nota}};
    // Five amounts to a line, with the label over its box. Entry 7, Total Produtos, falls in
    // column 2 with its label in row 2 and its box in row 3.
    for (size_t i = 0; i < totais.size(); ++i) {
        const int coluna = static_cast<int>(i % 5), linha = static_cast<int>(i / 5) * 2;
        tot->addWidget(new QLabel(totais[i].first, this), linha, coluna);
        tot->addWidget(totais[i].second, linha + 1, coluna);
        totais[i].second->setAlignment(Qt::AlignRight);
        totais[i].second->setText(QStringLiteral("0,00"));
    }
    edit_total_nota->setStyleSheet(QStringLiteral("font-weight: bold; color: rgb(192, 57, 43);"));
    v->addLayout(tot);

    // Command panels, two rows.
    auto *linha1 = new QHBoxLayout, *linha2 = new QHBoxLayout;
    const auto botao = [this](QHBoxLayout *h, const QString &nome, const QString &texto, void (Tform_nota_fiscal_eletronica::*acao)()) {
        return Botao_Comando(this, h, nome, texto, 38, EstiloBotaoComando::Escuro, [this, acao] { (this->*acao)(); });
    };
    using T = Tform_nota_fiscal_eletronica;
    bt_novo = botao(linha1, QStringLiteral("bt_novo"), QStringLiteral("Novo (F2)"), &T::bt_novoClick);
    bt_gravar = botao(linha1, QStringLiteral("bt_gravar"), QStringLiteral("Gravar (F3)"), &T::bt_gravarClick);
    bt_abrir = botao(linha1, QStringLiteral("bt_abrir"), QStringLiteral("Abrir (F4)"), &T::bt_abrirClick);
    bt_excluir = botao(linha1, QStringLiteral("bt_excluir"), QStringLiteral("Cancelar (F5)"), &T::bt_excluirClick);
    bt_imprimir = botao(linha1, QStringLiteral("bt_imprimir"), QStringLiteral("Imprimir (F6)"), &T::bt_imprimirClick);
    Panel17 = botao(linha1, QStringLiteral("Panel17"), QStringLiteral("Abrir Orçamento (F7)"), &T::Panel17Click);
    bt_forma_pagamento = botao(linha1, QStringLiteral("bt_forma_pagamento"), QStringLiteral("Forma de Pagto (F8)"), &T::bt_forma_pagamentoClick);
    bt_carta_correcao = botao(linha2, QStringLiteral("bt_carta_correcao"), QStringLiteral("Carta correção"), &T::bt_carta_correcaoClick);
    Panel22 = botao(linha2, QStringLiteral("Panel22"), QStringLiteral("Exportar XML / PDF"), &T::Panel22Click);
    Panel24 = botao(linha2, QStringLiteral("Panel24"), QStringLiteral("Abrir Pedido"), &T::Panel24Click);
    Panel11 = botao(linha2, QStringLiteral("Panel11"), QStringLiteral("Cadastro de Clientes"), &T::Panel11Click);
    bt_cad_produto = botao(linha2, QStringLiteral("bt_cad_produto"), QStringLiteral("Cadastro de Produtos"), &T::bt_cad_produtoClick);
    bt_cad_natureza = botao(linha2, QStringLiteral("bt_cad_natureza"), QStringLiteral("Natureza da Operação"), &T::bt_cad_naturezaClick);
    bt_fechar = new QPushButton(QStringLiteral("Fechar (ESC)"), this);
    bt_fechar->setObjectName(QStringLiteral("bt_fechar"));
    // A dialog can make an auto-default button answer Enter, which here is used to move between
    // boxes. Without focus, the button also doesn't take the cursor away from the box being typed
    // in when it is clicked.
    bt_fechar->setAutoDefault(false);
    bt_fechar->setFocusPolicy(Qt::NoFocus);
    bt_fechar->setMinimumHeight(38);
    bt_fechar->setStyleSheet(bt_novo->styleSheet());
    connect(bt_fechar, &QPushButton::clicked, this, &QDialog::reject);
    linha2->addWidget(bt_fechar);
    v->addLayout(linha1);
    v->addLayout(linha2);

    // The position in this list, not the number in the text, is what carregar_nota matches with
    // the stored value: 0 is "1 - Normal" and 1 is "2 - Devolução". New entries have to go at the
    // end, or notes already saved would show another purpose.
    combo_finalidade->addItems({QStringLiteral("1 - Normal"), QStringLiteral("2 - Devolução")});
    for (QLineEdit *e : {Edit_Qtd, edit_unitario, edit_desconto, edit_base_calc_icms, edit_aliquota_icms, edit_valor_icms, edit_seguro,
                         edit_frete, edit_bc_icms_total, edit_valor_icms_total, edit_outras_despesas, edit_bc_icms_sub_total,
                         edit_icms_sub_valor, edit_total_produtos})
        Filtrar_Teclas(e);
    // textChanged also fires when the program writes the box, so filling the quantity or discount
    // from code recalculates the line too. Code that must not set off that calculation blocks the
    // box's signals first. The unit price isn't connected and is handled when its box is left.
    connect(Edit_Qtd, &QLineEdit::textChanged, this, [this] { Calcular_Linha(); });
    connect(edit_desconto, &QLineEdit::textChanged, this, [this] { Calcular_Linha(); });

    // This is the path Enter follows, and also the list of widgets that get the event filter. An
    // input box left out of it would lose both its place in the order and its handling on entry
    // and exit.
    ordemCampos_ = {edit_cliente, combo_vendedor, combo_natureza, combo_finalidade, Edit_Codigo, Edit_Descricao, edit_inf_adicional,
                    Edit_Qtd, edit_unitario, edit_desconto, edit_base_calc_icms, edit_aliquota_icms, edit_valor_icms, edit_cfop, edit_cst,
                    edit_seguro, edit_frete, edit_bc_icms_total, edit_valor_icms_total, edit_outras_despesas, edit_bc_icms_sub_total,
                    edit_icms_sub_valor, edit_total_produtos};
    for (QWidget *w : ordemCampos_) w->installEventFilter(this);
    // The grid isn't a step of the Enter order, but it needs the filter so that the function keys
    // and Esc still reach the screen while the grid has the focus.
    mfg->installEventFilter(this);
    // An empty amount box and one the line's arithmetic wrote "0,00" into hold the same.
    for (QLineEdit *e : {Edit_Qtd, edit_unitario, edit_desconto, edit_total, edit_base_calc_icms, edit_aliquota_icms, edit_valor_icms,
                         edit_seguro, edit_frete, edit_bc_icms_total, edit_valor_icms_total, edit_outras_despesas, edit_bc_icms_sub_total,
                         edit_icms_sub_valor, edit_total_produtos, edit_total_nota, edit_total_desconto})
        digitacao_.Comparar_Como_Valor(e);

    // Cancelling gives nullopt and confirming an empty box gives an empty string, so callers can
    // tell the two apart. It is a replaceable function and may be empty, which is why it is tested
    // before use.
    Pedir_Texto = [this](const QString &titulo, const QString &pergunta, const QString &padrao) -> std::optional<QString> {
        bool ok = false;
        const QString r = Perguntar_Texto(this, titulo, pergunta, padrao, &ok);
        if (!ok) return std::nullopt;
        return r;
    };
    // Returns an empty string when the operator cancels, and the export takes that as giving up,
    // without a message.
    Escolher_Pasta = [this] {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Selecione a pasta"), QString(), QFileDialog::ShowDirsOnly);
    };
    Config_Grid();
}

Tform_nota_fiscal_eletronica::~Tform_nota_fiscal_eletronica() {
    // If a second screen was created after this one, the pointer already belongs to it. Clearing
    // it without the test would hide a screen that is still open.
    if (g_instancia == this) g_instancia = nullptr;
}

void Tform_nota_fiscal_eletronica::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // Only the first showing starts a new note; hiding and showing the screen again keeps what is
    // on it. For the same reason a note loaded before the first showing would be wiped, so loaders
    // have to run after it.
    if (mostrada_) return;
    mostrada_ = true;
    bt_novoClick();
    // This has to follow bt_novoClick, which fills the salesperson list. A name that isn't in the
    // list leaves the box as it was.
    if (!Operador().Usuario_Vendedor.trimmed().isEmpty()) {
        const int i = combo_vendedor->findText(Operador().Usuario_Vendedor.trimmed());
        if (i >= 0) combo_vendedor->setCurrentIndex(i);
    }
    QWidget *principal = parentWidget() ? parentWidget()->window() : nullptr;
    // Centres the screen over a main window wider than itself. With a 1920 x 1080 window at the
    // origin the centres are (959, 539) and (511, 383), so the screen moves to (448, 156).
    if (principal && principal->width() > 1024) move(principal->geometry().center() - rect().center());
    // A new note with the operator's salesperson: nothing typed yet.
    digitacao_.Marcar();
}

void Tform_nota_fiscal_eletronica::reject() {
    // The close button, Esc and the window's own close request all end up here, so one test
    // protects typed data in the three cases. Returning without calling the base class keeps the
    // dialog open.
    if (!digitacao_.Pode_Descartar()) return;
    QDialog::reject();
}

// ---------------------------------------------------------------- grid

void Tform_nota_fiscal_eletronica::Config_Grid() {
    // Rebuilds the grid for a new note and leaves it with no current cell. The row is then -1,
    // which Visiveis and mfgDblClick both turn into row 0 before opening the editor.
    mfg->Montar(Colunas_Grade(), kLinhasItens, 1, 0);
    mfg->setCurrentCell(-1, -1);
}

int Tform_nota_fiscal_eletronica::PROCURAR_LINHA() { return mfg->Proxima_Linha(); }

void Tform_nota_fiscal_eletronica::Invisiveis() { mfg->Fechar_Editor(); }

void Tform_nota_fiscal_eletronica::Visiveis() { mfg->Abrir_Editor(std::max(mfg->currentRow(), 0)); }

void Tform_nota_fiscal_eletronica::mfgDblClick() {
    int linha = mfg->currentRow();
    if (linha < 0) linha = 0;
    // Holds the row being edited counted from 1, with 0 meaning a new line. A double click on the
    // third row, index 2, stores 3 if that row has a code, and the launch writes back to index 2;
    // on a blank row it stores 0 and the launch takes the next free row.
    Linha_Editada = mfg->Celula(linha, 0).trimmed().isEmpty() ? 0 : linha + 1;
    // The weight written back with the row is the row's own until its code is looked up again.
    Nota_Eletronica().Peso_Item = mfg->Celula(linha, kColunaPesoNfe);
    mfg->setCurrentCell(linha, 0);
    mfg->Abrir_Editor(linha);
    Edit_Codigo->setFocus();
    Edit_Codigo->selectAll();
}

void Tform_nota_fiscal_eletronica::escreverLinha(int linha, const QStringList &celulas) {
    // Stops at the shorter of the two lengths. A list with fewer cells than the grid leaves the
    // remaining cells of that row as they are, and extra cells are ignored.
    for (int c = 0; c < celulas.size() && c < kColunasNfe; ++c) mfg->Definir_Celula(linha, c, celulas[c]);
}

// Returns the rows as text, blank ones included, and with the untitled cells as well as the titled
// ones. Whoever uses the list has to deal with the blank rows.
std::vector<QStringList> Tform_nota_fiscal_eletronica::Itens() const {
    std::vector<QStringList> r;
    for (int l = 0; l < mfg->rowCount(); ++l) {
        QStringList c;
        for (int i = 0; i < kColunasNfe; ++i) c << mfg->Celula(l, i);
        r.push_back(c);
    }
    return r;
}

void Tform_nota_fiscal_eletronica::Lancar_GRID() {
    // Returns nothing, so a check can show its message, put the cursor in the box at fault and
    // leave the launch in a single return. Linha_Editada is still untouched at that point, so the
    // corrected line goes to the same row.
    const auto falha = [](const QString &texto, QLineEdit *foco) {
        dialogos().informacao(texto, QStringLiteral("ATENÇÃO"));
        foco->setFocus();
    };
    if (Edit_Descricao->text().trimmed().isEmpty()) return falha(QStringLiteral("Informe a descrição do item."), Edit_Descricao);
    // Mistyped amounts are refused before any arithmetic, because moeda would turn them into zero
    // and the line would go into the grid with a wrong total.
    if (Recusar_Valor_Invalido({{Edit_Qtd, QStringLiteral("Qtd.")},
                                {edit_unitario, QStringLiteral("Unit. R$")},
                                {edit_desconto, QStringLiteral("Desc. R$")},
                                {edit_base_calc_icms, QStringLiteral("BC. Icms R$")},
                                {edit_aliquota_icms, QStringLiteral("ICMS %")},
                                {edit_valor_icms, QStringLiteral("ICMS R$")}}))
        return;
    if (Recusar_Quantidade_Invalida({{Edit_Qtd, QStringLiteral("Qtd.")}})) return;
    const std::pair<QLineEdit *, const char *> padroes[] = {{Edit_Qtd, "0"},           {edit_unitario, "0,00"},      {edit_desconto, "0"},
                                                            {edit_total, "0,00"},      {edit_base_calc_icms, "0,00"}, {edit_aliquota_icms, "0"},
                                                            {edit_valor_icms, "0,00"}};
    // Only empty boxes get a default, since anything unreadable was refused above. A quantity or
    // unit price that ends up as zero is refused further down, so those two defaults never reach
    // the grid.
    for (const auto &[c, p] : padroes)
        if (c->text().trimmed().isEmpty()) c->setText(QLatin1String(p));
    const Currency qtd = moeda(Edit_Qtd->text()), unitario = moeda(edit_unitario->text());
    // The total is worked out again here, whatever the box shows: 3 units at 10,00 with a discount
    // of 5,00 give 25,00. A base of zero then takes the same 25,00, while a base the operator
    // typed is kept.
    edit_total->setText(Moeda_Nfe(qtd * unitario - moeda(edit_desconto->text())));
    if (moeda(edit_base_calc_icms->text()).isZero()) edit_base_calc_icms->setText(edit_total->text());
    if (qtd.isZero()) return falha(QStringLiteral("Informe a quantidade."), Edit_Qtd);
    if (unitario.isZero()) return falha(QStringLiteral("Informe o valor unitário."), edit_unitario);
    if (edit_cfop->text().trimmed().isEmpty()) return falha(QStringLiteral("Informe o CFOP do produto."), edit_cfop);
    if (edit_cst->text().trimmed().isEmpty()) return falha(QStringLiteral("Informe o CST do produto."), edit_cst);
    if (!E_Numero(edit_cst->text().trimmed())) edit_cst->setText(QStringLiteral("000"));
    // Brings the CST to three digits with zeros on the left: "60" becomes "060" and "102" stays as
    // it is. A value that isn't a number was replaced by "000" on the line before.
    edit_cst->setText(QStringLiteral("%1").arg(std::llround(moeda(edit_cst->text()).toDouble()), 3, 10, QLatin1Char('0')));
    // A line with the code MANUAL, in upper or lower case, isn't looked up and keeps the
    // description typed. For any other code the registered name replaces the description, so a
    // line can't pair a product's code with another text.
    if (Edit_Codigo->text().trimmed().toUpper() != QStringLiteral("MANUAL")) {
        const auto nome = Nome_Produto_Nfe(Edit_Codigo->text().trimmed());
        if (!nome) return falha(QStringLiteral("Item não cadastrado."), Edit_Codigo);
        Edit_Descricao->setText(*nome);
    }
    const int linha = Linha_Editada >= 1 ? Linha_Editada - 1 : PROCURAR_LINHA();
    // Cleared as soon as the destination is known, so that the next line launched goes to a free
    // row instead of over this one.
    Linha_Editada = 0;
    mfg->Gravar_Editor(linha);
    // This is a reference to the shared state, not a copy. The weight has no box of its own, so it
    // waits there from the product lookup, or from the row opened for editing, until it is written
    // to the row's cell.
    QString &peso = Nota_Eletronica().Peso_Item;
    if (!E_Numero(peso.trimmed())) peso = QStringLiteral("0");
    mfg->Definir_Celula(linha, kColunaPesoNfe, peso);
    QString pedido, itemPedido;
    // The two questions are asked for each line, and only when the setting is on. Cancelling
    // either one gives an empty text and doesn't stop the launch.
    if (Ler_Ini(Ini_Configuracoes(), kIni_NUMERO_ITEM_NFE).trimmed() == QStringLiteral("1") && Pedir_Texto) {
        pedido = Pedir_Texto(QStringLiteral("ATENCAO"), QStringLiteral("Informe o numero do pedido de compra:"), QString()).value_or(QString());
        itemPedido =
            Pedir_Texto(QStringLiteral("ATENCAO"), QStringLiteral("Informe o numero do item do pedido de compra:"), QString()).value_or(QString());
    }
    mfg->Definir_Celula(linha, kColunaPedidoCompraNfe, pedido);
    mfg->Definir_Celula(linha, kColunaItemPedidoCompraNfe, itemPedido);
    Calcular_Total_Produto();
    // Opens the editor again on the next free row, so several items can be typed one after another
    // without leaving the keyboard.
    mfg->setCurrentCell(PROCURAR_LINHA(), 0);
    mfgDblClick();
}

// ---------------------------------------------------------------- item entry

void Tform_nota_fiscal_eletronica::Edit_CodigoExit() {
    QString codigo = Edit_Codigo->text().trimmed();
    if (!codigo.isEmpty() && codigo == SomenteNumeros(codigo)) {
        // Padded to six digits, never cut: a bar code keeps all of its digits.
        codigo = codigo.rightJustified(6, QLatin1Char('0'));
        Edit_Codigo->setText(codigo);
    }
    if (codigo.isEmpty()) return;
    // An unknown code leaves the other boxes untouched and gives no message at this point. The
    // refusal comes from Lancar_GRID, so the operator can leave the box to search by description.
    const auto p = Produto_Nfe(codigo);
    if (!p) return;
    Edit_Codigo->setText(p->codigo);
    Edit_Descricao->setText(p->nome);
    edit_unidade->setText(p->unidade);
    // The operator is asked only when there is a positive second price different from the sale
    // price. d.Hint carries the answer and starts with the sale price, so a dialog that leaves it
    // alone yields that price.
    if (p->preco2 > Currency() && p->preco2 != p->venda) {
        Tform_selecionar_preco d(this);
        d.bt_preco1->setText(QStringLiteral("R$ ") + Moeda_Nfe(p->venda));
        d.bt_preco1->Hint = Moeda_Nfe(p->venda);
        d.bt_preco2->setText(QStringLiteral("R$ ") + Moeda_Nfe(p->preco2));
        d.bt_preco2->Hint = Moeda_Nfe(p->preco2);
        d.Hint = Moeda_Nfe(p->venda);
        Exibir_Sobre_Sombra(d, 3);
        edit_unitario->setText(d.Hint);
        // The code can also be handled while the row editor is closed, and a hidden box can't take
        // the focus.
        if (Edit_Qtd->isVisible()) Edit_Qtd->setFocus();
    } else {
        edit_unitario->setText(Moeda_Nfe(p->venda));
    }
    edit_cst->setText(p->cst);
    edit_cfop->setText(p->cfop);
    Nota_Eletronica().Peso_Item = p->peso;
}

void Tform_nota_fiscal_eletronica::Edit_DescricaoEnter() {
    const QString nome = Edit_Descricao->text();
    // When exactly one product matches the text, it is taken as if its code had been typed. None
    // or several open the search screen with the text already in it, and the choice comes back
    // through Responder_Busca_Produto.
    const QStringList codigos = Codigos_Produto_Nfe_Por_Nome(nome.trimmed());
    if (codigos.size() == 1) {
        Edit_Codigo->setText(codigos.first());
        Edit_CodigoExit();
        proximoCampo(Edit_Descricao);
        return;
    }
    Busca_Produto().Preparar(nome);
    Registro_Telas().Abrir(QStringLiteral("Tform_procurar_produtos"), this);
}

void Tform_nota_fiscal_eletronica::Responder_Busca_Produto(const QString &, const TProdutoEscolhido &produto) {
    Edit_Codigo->setText(produto.codigo);
    // The chosen product goes through the same lookup as a typed code, so price, unit, CST, CFOP
    // and weight are filled by one path and the two ways of entry can't drift apart.
    Edit_CodigoExit();
    if (edit_inf_adicional->isVisible()) edit_inf_adicional->setFocus();
}

void Tform_nota_fiscal_eletronica::Calcular_Linha() {
    const QString q = Edit_Qtd->text().trimmed(), u = edit_unitario->text().trimmed();
    // Quantities for which no total can be given leave both boxes empty instead of showing a
    // figure.
    if (Quantidade_Sem_Total(q)) {
        edit_total->clear();
        edit_base_calc_icms->clear();
        return;
    }
    QString total = E_Numero(q) && E_Numero(u) ? Moeda_Nfe(moeda(q) * moeda(u)) : QStringLiteral("0,00");
    if (edit_desconto->text().trimmed().isEmpty()) {
        // Writing the discount would fire textChanged and call this method again in the middle of
        // its own calculation, so the signal is held for this one write.
        const QSignalBlocker b(edit_desconto);
        edit_desconto->setText(QStringLiteral("0,00"));
    }
    // With 2 units at 10,00 and a discount of 1,50, the total is 18,50 and the ICMS base takes the
    // same value. The base follows each change of quantity or discount, so one that differs from
    // the total has to be typed after those two.
    edit_total->setText(Moeda_Nfe(moeda(total) - moeda(edit_desconto->text())));
    edit_base_calc_icms->setText(edit_total->text());
}

void Tform_nota_fiscal_eletronica::edit_unitarioExit() {
    saidaValor(edit_unitario);
    if (Edit_Qtd->text().trimmed().isEmpty()) {
        // The default quantity is written with the signal held, because the total and the base are
        // set just below and Calcular_Linha needn't run for this write.
        const QSignalBlocker b(Edit_Qtd);
        Edit_Qtd->setText(QStringLiteral("0"));
    }
    const QString q = Edit_Qtd->text().trimmed(), u = edit_unitario->text().trimmed();
    if (Quantidade_Sem_Total(q)) edit_total->clear();
    else edit_total->setText(E_Numero(q) && E_Numero(u) ? Moeda_Nfe(moeda(q) * moeda(u)) : QStringLiteral("0,00"));
    edit_base_calc_icms->setText(edit_total->text());
}

void Tform_nota_fiscal_eletronica::edit_valor_icmsEnter() {
    const QString b = edit_base_calc_icms->text().trimmed(), a = edit_aliquota_icms->text().trimmed();
    // A base of 200,00 at 18 gives 36,00. The value is worked out each time the box receives the
    // focus and replaces what was there; if the base or the rate isn't a number, the box keeps its
    // content.
    if (E_Numero(b) && E_Numero(a)) edit_valor_icms->setText(Moeda_Nfe(moeda(b) * moeda(a) / static_cast<std::int64_t>(100)));
    edit_valor_icms->selectAll();
}

void Tform_nota_fiscal_eletronica::edit_cfopEnter() {
    // Only an empty box takes the CFOP of the chosen nature. One brought by the product, or typed
    // before, is kept.
    if (edit_cfop->text().isEmpty()) edit_cfop->setText(Cfop_Da_Natureza(combo_natureza->currentText()));
    edit_cfop->selectAll();
}

void Tform_nota_fiscal_eletronica::edit_clienteEnter() {
    const QString texto = edit_cliente->text().trimmed();
    std::optional<TClienteNfe> c;
    // A number is looked up as the customer's code and anything else as the name. A number that
    // doesn't fit a whole 64-bit value leaves the result empty and so ends in the search dialog,
    // like a customer not found.
    if (E_Numero(texto)) {
        bool ok = false;
        const qint64 cd = texto.toLongLong(&ok);
        if (ok) c = Cliente_Nfe_Por_Codigo(cd);
    } else {
        c = Cliente_Nfe_Por_Nome(texto);
    }
    if (!c) {
        Tform_procurar_clientes f(this);
        f.Hint = QStringLiteral("NFE");
        f.Edit1->setText(edit_cliente->text());
        if (f.exec() == QDialog::Accepted && f.Escolhido()) {
            // The search gives the register's own code, which is looked up by a different function
            // from the key used above and by Panel11Click. The two shouldn't be swapped.
            if (const auto escolhido = Cliente_Nfe_Por_Codigo_Cadastro(f.Escolhido()->codigo)) {
                edit_cliente->setText(escolhido->nome);
                edit_cnpj->setText(escolhido->documento);
                edit_uf->setText(escolhido->uf);
            }
        }
        // After the search the cursor stays on the customer, chosen or not. A second Enter then
        // finds the name just filled in and moves on to the salesperson.
        edit_cliente->setFocus();
        edit_cliente->selectAll();
        return;
    }
    edit_cliente->setText(c->nome);
    edit_cnpj->setText(c->documento);
    edit_uf->setText(c->uf);
    combo_vendedor->setFocus();
}

void Tform_nota_fiscal_eletronica::edit_clienteExit() {
    const auto c = Cliente_Nfe_Por_Nome(edit_cliente->text().trimmed());
    // Leaving the box with an unknown name isn't an error here: the document and state stay as
    // they were and no message appears. The loaders also use this method to fill both boxes from a
    // name.
    if (!c) return;
    edit_cnpj->setText(c->documento);
    edit_uf->setText(c->uf);
}

// ---------------------------------------------------------------- totals and loaders

void Tform_nota_fiscal_eletronica::Calcular_Total_Produto() {
    // The sums come from the grid and not from the row editor, so a line being typed counts only
    // after it is launched. The three results are written to the text and to the hint of their
    // boxes, which keeps the two copies equal.
    const TTotaisNfe t = Somar_Itens_Nfe(Itens());
    edit_total_produtos->setText(Moeda_Nfe(t.produtos));
    Definir_Hint(edit_total_produtos, edit_total_produtos->text());
    // Only an empty box means 0,00: a mistyped one stays for the save to refuse.
    for (QLineEdit *e : {edit_bc_icms_total, edit_valor_icms_total, edit_bc_icms_sub_total, edit_icms_sub_valor, edit_frete,
                         edit_seguro, edit_outras_despesas})
        if (e->text().trimmed().isEmpty()) e->setText(QStringLiteral("0,00"));
    if (!E_Numero(edit_total_produtos->text().trimmed())) edit_total_produtos->setText(QStringLiteral("0,00"));
    // Products of 100,00, ICMS Sub. of 5,00, freight of 10,00, no insurance, other expenses of
    // 2,00 and discounts of 7,00 give 110,00. The note's own ICMS value isn't added to the total.
    const Currency total = moeda(edit_total_produtos->text()) + moeda(edit_icms_sub_valor->text()) + moeda(edit_frete->text()) +
                           moeda(edit_seguro->text()) + moeda(edit_outras_despesas->text()) - t.descontos;
    edit_total_nota->setText(Moeda_Nfe(total));
    Definir_Hint(edit_total_nota, edit_total_nota->text());
    edit_total_desconto->setText(Moeda_Nfe(t.descontos));
    Definir_Hint(edit_total_desconto, edit_total_desconto->text());
}

void Tform_nota_fiscal_eletronica::carregar_nota(qint64 cd_nota) {
    // The note is read before anything on the screen changes, so a missing one leaves the screen
    // as it was. The items go to the next free rows of the grid, which therefore has to be empty
    // when this is called, or rows of two notes would mix.
    const auto n = Ler_Nfe(cd_nota);
    if (!n) {
        dialogos().aviso(QStringLiteral("A nota fiscal não está mais gravada."));
        return;
    }
    TEstadoNfe &e = Nota_Eletronica();
    e.Cd_Nota_Atual = cd_nota;
    edit_cliente->setText(n->cliente);
    combo_vendedor->setCurrentText(n->vendedor);
    // The list can't be typed in, so setting the text does nothing for a name that isn't there. A
    // salesperson no longer listed is added, and the note shows who sold it instead of whoever was
    // selected.
    if (combo_vendedor->currentText() != n->vendedor && !n->vendedor.isEmpty()) {
        combo_vendedor->addItem(n->vendedor);
        combo_vendedor->setCurrentIndex(combo_vendedor->count() - 1);
    }
    edit_emissao->setText(n->data.toString(QStringLiteral("dd/MM/yyyy")));
    e.Data_Venda = n->data;
    edit_numero_dav->setText(n->numero);
    int natureza = combo_natureza->findText(n->natureza_operacao);
    // The stored nature is kept in the same way: added when the list lacks it, then selected. If
    // the note has none, the current choice stays.
    if (natureza < 0 && !n->natureza_operacao.isEmpty()) {
        combo_natureza->addItem(n->natureza_operacao);
        natureza = combo_natureza->count() - 1;
    }
    if (natureza >= 0) combo_natureza->setCurrentIndex(natureza);
    // A stored purpose outside the list leaves the box blank instead of selecting an entry the
    // note doesn't have.
    combo_finalidade->setCurrentIndex(n->finalidade >= 0 && n->finalidade < combo_finalidade->count() ? n->finalidade : -1);
    edit_status->setText(n->status);
    edit_chave->setText(n->chave);
    e.NFe_Volumes = n->volume;
    e.NFe_Especie = n->especie;
    e.NFe_Marca = n->marca;
    e.NFe_Peso_Bruto = n->peso_bruto;
    e.NFe_Peso_Liquido = n->peso_liquido;
    e.NFe_Frete_Por_Conta = n->frete_por_conta;
    e.NFe_Inf_Complementar = n->inf_complementar;
    e.NFe_Transportadora = n->transportadora;
    const std::pair<QLineEdit *, Currency> valores[] = {{edit_seguro, n->seguro},           {edit_frete, n->frete},
                                                        {edit_bc_icms_total, n->icms_bc},     {edit_valor_icms_total, n->icms_valor},
                                                        {edit_outras_despesas, n->outras},    {edit_bc_icms_sub_total, n->icms_bc_sub},
                                                        {edit_icms_sub_valor, n->icms_sub},   {edit_total_produtos, n->total_produtos},
                                                        {edit_total_nota, n->total},          {edit_total_desconto, n->desconto}};
    // The totals shown are those stored with the note; loading doesn't sum the items again. They
    // change once something calls Calcular_Total_Produto, such as launching a line or opening the
    // payment.
    for (const auto &[c, v] : valores) c->setText(Moeda_Nfe(v));
    for (QLineEdit *c : {edit_total_produtos, edit_total_nota, edit_total_desconto}) Definir_Hint(c, c->text());
    for (const QStringList &item : n->itens) escreverLinha(PROCURAR_LINHA(), item);
    e.ClientDataSet1 = n->parcelas;
    // The note's own customer, by its key: the build reads that record's address, so its state
    // must be the one on screen, even after the customer's name changed in the register.
    if (const auto c = n->cd_cliente > 0 ? Cliente_Nfe_Por_Codigo(n->cd_cliente) : std::nullopt) {
        edit_cnpj->setText(c->documento);
        edit_uf->setText(c->uf);
    } else {
        edit_clienteExit();
    }
    // The saved note as it is stored: only a change of it is typing.
    digitacao_.Marcar();
}

void Tform_nota_fiscal_eletronica::novaNotaDeDocumento(bool orcamento, qint64 numero, bool comecarNova) {
    // The order of steps is: ask about earlier notes, empty the screen if comecarNova says so,
    // read the document, then fill. With comecarNova false the caller must have emptied the screen
    // already, because the rows are appended.
    const TOrigemNfe origem = orcamento ? TOrigemNfe::Orcamento : TOrigemNfe::Pedido;
    // One sale, one NF-e: a second note of the same sale is the operator's choice, asked first.
    const std::vector<TNotaDoDocumento> notas = Notas_Do_Documento_Nfe(origem, numero);
    if (!notas.empty() &&
        !dialogos().pergunta(BotaoPadrao::Nao, Pergunta_Documento_Com_Nfe(origem, numero, notas), QStringLiteral("ATENÇÃO")))
        return;
    // Emptied after the question: "Não" leaves the screen as it stood.
    if (comecarNova) bt_novoClick();
    // The CFOP of the selected nature and the configured CST are passed along for the items. The
    // nature list has to be filled by then, which is another reason for bt_novoClick to come
    // first.
    const auto d = Ler_Documento_Nfe(origem, numero,
                                     Cfop_Da_Natureza(combo_natureza->currentText()),
                                     Ler_Ini(Ini_Configuracoes(), kIni_CST_NFe, TLeitorIni::ItemNFe).trimmed());
    if (!d) {
        dialogos().aviso(orcamento ? QStringLiteral("Orçamento não encontrado.") : QStringLiteral("Pedido não encontrado."));
        return;
    }
    TEstadoNfe &e = Nota_Eletronica();
    e.Cd_Nota_Atual = 0;
    // The keys of the notes the operator was shown and accepted are recorded only now, since
    // bt_novoClick empties this list. With no earlier note it stays empty.
    e.Notas_Do_Documento_Aceitas.clear();
    for (const TNotaDoDocumento &n : notas) e.Notas_Do_Documento_Aceitas.push_back(n.cd_nota);
    if (orcamento) e.Cd_Orcamento_Nota = numero;
    else {
        // bt_novoClick resets this flag but not the order number, so Cd_Pedido_Nota has to be read
        // together with the flag; alone it may still be that of an earlier note.
        e.Nota_De_Pedido = true;
        e.Cd_Pedido_Nota = numero;
    }
    edit_cliente->setText(d->cliente);
    combo_vendedor->setCurrentText(d->vendedor);
    if (combo_vendedor->currentText() != d->vendedor && !d->vendedor.isEmpty()) {
        combo_vendedor->addItem(d->vendedor);
        combo_vendedor->setCurrentIndex(combo_vendedor->count() - 1);
    }
    edit_emissao->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    for (const QStringList &item : d->itens) escreverLinha(PROCURAR_LINHA(), item);
    if (!d->pesoUltimo.isEmpty()) e.Peso_Item = d->pesoUltimo;
    // The document's surcharge is charged to the customer too: it goes out as other expenses.
    edit_outras_despesas->setText(Moeda_Nfe(d->acrescimo));
    // Runs after the rows and the surcharge are in place, because it sums the first and adds the
    // second to the note's total. The screen isn't marked as unchanged afterwards, unlike in
    // carregar_nota: this note doesn't exist in storage yet.
    Calcular_Total_Produto();
    edit_clienteExit();
    if (d->devolucoesOmitidas > 0)
        dialogos().informacao(Mensagem_Devolucoes_Omitidas_Nfe(d->devolucoesOmitidas), QStringLiteral("ATENÇÃO"));
}

// The two carregar functions fill a screen that was already emptied. The two Nova_Nota ones empty
// it themselves, after the question about earlier notes has been accepted.
void Tform_nota_fiscal_eletronica::carregar_nota_orcamento(qint64 cd_orcamento) { novaNotaDeDocumento(true, cd_orcamento, false); }
void Tform_nota_fiscal_eletronica::carregar_nota_pedido(qint64 cd_pedido) { novaNotaDeDocumento(false, cd_pedido, false); }
void Tform_nota_fiscal_eletronica::Nova_Nota_Do_Orcamento(qint64 cd_orcamento) { novaNotaDeDocumento(true, cd_orcamento, true); }
void Tform_nota_fiscal_eletronica::Nova_Nota_Do_Pedido(qint64 cd_pedido) { novaNotaDeDocumento(false, cd_pedido, true); }

// ---------------------------------------------------------------- commands

void Tform_nota_fiscal_eletronica::bt_novoClick() {
    TEstadoNfe &e = Nota_Eletronica();
    // The margins are read again on each new note, so a change in the settings applies without
    // reopening the screen. Cancelada has to be turned off because printing a cancelled note
    // leaves it on in this shared component.
    if (TZARuNFeDANFeRL *d = danfe()) {
        d->MargemDireita = moeda(Ler_Ini(Ini_Configuracoes(), kIni_NFE_IMPRESSAO_Direita)).toDouble();
        d->MargemEsquerda = moeda(Ler_Ini(Ini_Configuracoes(), kIni_NFE_IMPRESSAO_Esquerda)).toDouble();
        d->Cancelada = false;
    }
    e.Nota_De_Pedido = false;
    e.Cd_Orcamento_Nota = 0;
    e.Notas_Do_Documento_Aceitas.clear();
    // The NFC-e issue of a closing changes the engine's model and print component: this screen
    // names its own each time it starts a note.
    if (TZARuNFe *m = motor()) {
        if (TZARuNFeDANFeRL *d = danfe()) m->SetDANFE(d);
        m->Configuracoes.Geral.ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtSempre;
        m->Configuracoes.WebServices.Visualizar = false;
        m->Configuracoes.Geral.SetModeloDF(TdfeModeloDF::moNFe);
        m->Configuracoes.Geral.VersaoDF = TdfeVersaoDF::ve400;
    }
    e.NFe_Volumes = e.NFe_Peso_Bruto = e.NFe_Peso_Liquido = QStringLiteral("0");
    e.NFe_Peso_Proposto.clear();
    e.NFe_Especie.clear();
    e.NFe_Marca.clear();
    e.NFe_Inf_Complementar.clear();
    e.NFe_Transportadora.clear();
    e.NFe_Frete_Por_Conta = 0;
    // The salesperson is read before the lists are cleared and selected again by name once they
    // are refilled, so one operator can write several notes in a row. If the name is gone from the
    // list, the box stays blank.
    const QString vendedor = combo_vendedor->currentText().trimmed();
    // Clears every text box under the screen, including the row editor's. Clearing the quantity or
    // discount fires Calcular_Linha, which may write to other boxes, so the totals get their
    // "0,00" only later.
    for (QLineEdit *c : findChildren<QLineEdit *>()) c->clear();
    for (QComboBox *c : {combo_vendedor, combo_natureza}) c->clear();
    combo_finalidade->setCurrentIndex(-1);
    e.ClientDataSet1.clear();
    e.Cd_Nota_Atual = 0;
    combo_natureza->addItems(Naturezas_Saida_Nfe());
    if (combo_natureza->count() > 0) combo_natureza->setCurrentIndex(0);
    combo_vendedor->addItems(Vendedores_Nfe());
    const int i = combo_vendedor->findText(vendedor);
    combo_vendedor->setCurrentIndex(i);
    // The editor lies over the grid's rows, so it is closed before the grid is rebuilt underneath
    // it.
    Invisiveis();
    Config_Grid();
    Linha_Editada = 0;
    edit_emissao->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    edit_cliente->setFocus();
    for (QLineEdit *c : {edit_seguro, edit_frete, edit_bc_icms_total, edit_valor_icms_total, edit_outras_despesas, edit_bc_icms_sub_total,
                         edit_icms_sub_valor, edit_total_produtos, edit_total_nota, edit_total_desconto})
        c->setText(QStringLiteral("0,00"));
    // The hints aren't text, so clearing the boxes doesn't reach them. Left alone, they would keep
    // the total of the previous note for the payment to read.
    for (QLineEdit *c : {edit_total_produtos, edit_total_nota, edit_total_desconto}) Definir_Hint(c, QStringLiteral("0,00"));
    edit_numero_dav->clear();
    edit_unitario->setEnabled(Ler_Ini(Ini_Configuracoes(), kIni_HABILITAR_CAMPO_UNITARIO_NFE).trimmed() == QStringLiteral("1"));
    // Comes last, so that the values just written count as the starting point and an untouched new
    // note can be closed without a question.
    digitacao_.Marcar();
}

void Tform_nota_fiscal_eletronica::bt_gravarClick() {
    // The row editor is closed before the save hook runs, whether the save comes from the button,
    // F3, Enter on the last total or the payment command.
    Invisiveis();
    if (Gravar_Nota) Gravar_Nota(*this);
    else dialogos().informacao(QStringLiteral("Em desenvolvimento"));
}

void Tform_nota_fiscal_eletronica::bt_excluirClick() {
    if (Cancelar_Nota) Cancelar_Nota(*this);
    else dialogos().informacao(QStringLiteral("Em desenvolvimento"));
}

void Tform_nota_fiscal_eletronica::bt_carta_correcaoClick() {
    if (Carta_Correcao) Carta_Correcao(*this);
    else dialogos().informacao(QStringLiteral("Em desenvolvimento"));
}

void Tform_nota_fiscal_eletronica::bt_abrirClick() { Registro_Telas().Abrir(QStringLiteral("Tform_abrir_nota_eletronica"), this); }
void Tform_nota_fiscal_eletronica::Panel17Click() { Registro_Telas().Abrir(QStringLiteral("Tform_abrir_orcamento"), this); }
void Tform_nota_fiscal_eletronica::Panel24Click() { Registro_Telas().Abrir(QStringLiteral("Tform_abrir_pedido"), this); }

void Tform_nota_fiscal_eletronica::Panel11Click() {
    // The customer is identified before the register opens, because the name on screen may stop
    // matching once it is edited there. Afterwards the record is read again by its key, which
    // doesn't depend on the name.
    const std::optional<TClienteNfe> c = Cliente_Da_Nota_Nfe(edit_cliente->text(), Nota_Eletronica().Cd_Nota_Atual);
    Tform_sombra *s = Sombra(3);
    // There may be no shadow to show, so the pointer is tested both times. The inner block
    // destroys the register dialog before the shadow behind it is hidden.
    if (s) s->show();
    {
        Tform_cad_cliente f(this);
        if (c) f.Abrir_Com_Cliente(c->codigo);
        f.exec();
    }
    if (s) s->hide();
    // What was put right there (its name, document or state) is what the note shows and saves.
    if (const auto atual = c ? Cliente_Nfe_Por_Codigo(c->cd_cliente) : std::nullopt) {
        edit_cliente->setText(atual->nome);
        edit_cnpj->setText(atual->documento);
        edit_uf->setText(atual->uf);
    }
}

void Tform_nota_fiscal_eletronica::bt_cad_produtoClick() {
    Tform_sombra *s = Sombra(3);
    if (s) s->show();
    Registro_Telas().Abrir(Variaveis().principal.Edicao_Software == QStringLiteral("VELKAROSTORE") ? QStringLiteral("Tform_produtos_store")
                                                                                               : QStringLiteral("Tform_produtos"),
                           this);
    if (s) s->hide();
}

void Tform_nota_fiscal_eletronica::bt_cad_naturezaClick() {
    Tform_sombra *s = Sombra(3);
    if (s) s->show();
    Registro_Telas().Abrir(QStringLiteral("Tform_cad_natureza_operacao"), this);
    if (s) s->hide();
    // A nature just registered is offered at once, the one chosen staying chosen.
    const QString atual = combo_natureza->currentText();
    combo_natureza->clear();
    combo_natureza->addItems(Naturezas_Saida_Nfe());
    // The position of the nature may have shifted with the new entry, so it is found again by its
    // text. If it is no longer there the first one is chosen, or none when the list is empty.
    const int i = combo_natureza->findText(atual);
    combo_natureza->setCurrentIndex(i >= 0 ? i : (combo_natureza->count() > 0 ? 0 : -1));
}

bool Tform_nota_fiscal_eletronica::Totais_Recusados() {
    // Returns true when an amount was refused. It covers the totals the operator can type and has
    // to come before Calcular_Total_Produto, which would count a mistyped amount as zero.
    return Recusar_Valor_Invalido({{edit_seguro, QStringLiteral("Seguro R$")},
                                   {edit_frete, QStringLiteral("Valor Frete R$")},
                                   {edit_bc_icms_total, QStringLiteral("Base Cálc. ICMS R$")},
                                   {edit_valor_icms_total, QStringLiteral("Valor ICMS R$")},
                                   {edit_outras_despesas, QStringLiteral("Outras Despesas R$")},
                                   {edit_bc_icms_sub_total, QStringLiteral("Base Cálc. ICMS Sub. R$")},
                                   {edit_icms_sub_valor, QStringLiteral("Valor ICMS Sub. R$")}}) != nullptr;
}

void Tform_nota_fiscal_eletronica::bt_forma_pagamentoClick() {
    if (Totais_Recusados()) return;
    TEstadoNfe &e = Nota_Eletronica();
    // The payment needs a stored note, so one not saved yet is saved first. If the key is still 0
    // afterwards, the save didn't happen and the payment doesn't open.
    if (e.Cd_Nota_Atual == 0) bt_gravarClick();
    if (e.Cd_Nota_Atual == 0) return;
    Calcular_Total_Produto();
    for (QLineEdit *c : {edit_total_nota, edit_total_produtos}) {
        if (!E_Numero(Hint(c).trimmed())) Definir_Hint(c, QStringLiteral("0,00"));
        if (!E_Numero(c->text().trimmed())) c->setText(QStringLiteral("0,00"));
    }
    Tform_nota_fiscal_venda_pagamento d(this);
    // The total comes from the hint that Calcular_Total_Produto has just written, replaced by
    // "0,00" above if it wasn't a number.
    const QString total = Moeda_Nfe(Hint(edit_total_nota));
    d.Definir_Total(total);
    Exibir_Sobre_Sombra(d, 3);
}

bool Tform_nota_fiscal_eletronica::carregarXml(QByteArray *xml, bool *cancelada, const QString &acao) {
    // Puts the stored XML of the current note into the engine, so that the caller finds it as
    // Items(0). The two outputs are written only on success. acao is a verb placed inside the
    // messages, such as "imprimir" or "exportar".
    const auto n = Ler_Nfe(Nota_Eletronica().Cd_Nota_Atual);
    if (!n) {
        dialogos().aviso(QStringLiteral("A nota fiscal não está mais gravada."));
        return false;
    }
    // Only a note SEFAZ answered has its XML stored; one never sent has no file to give.
    if (n->xml.trimmed().isEmpty()) {
        dialogos().aviso(QStringLiteral("Esta NF-e ainda não foi enviada à SEFAZ: não há XML nem DANFE para %1.\n\n"
                                        "Envie a nota com \"Gravar (F3)\" e tente de novo.")
                             .arg(acao),
                         QStringLiteral("ATENÇÃO"));
        return false;
    }
    TZARuNFe *m = motor();
    if (!m) throw EZARuNFeException("Componente ZARuNFe não atribuído");
    // The engine is given a file path, so the stored bytes go through a temporary file in the
    // program's folder. Any older copy is removed first, and a short write throws instead of
    // leaving a truncated XML to be loaded.
    const QString temp = Caminho_Programa(QStringLiteral("temp.xml"));
    QFile::remove(temp);
    QFile f(temp);
    if (!f.open(QIODevice::WriteOnly) || f.write(n->xml) != n->xml.size()) throw EZARuNFeException("Arquivo não pôde ser gravado: " + temp.toStdString());
    // Closing flushes what QFile still holds in its buffer. Loading before that could read an
    // incomplete file.
    f.close();
    // Emptied first so that the only note in the engine is this one; otherwise Items(0) could be a
    // note left from an earlier command.
    m->NotasFiscais.Clear();
    m->NotasFiscais.LoadFromFile(temp.toStdString());
    if (m->NotasFiscais.Count() == 0) {
        dialogos().aviso(QStringLiteral("O XML gravado desta NF-e não pôde ser lido: não há o que %1.").arg(acao), QStringLiteral("ATENÇÃO"));
        return false;
    }
    *xml = n->xml;
    *cancelada = n->cancelado;
    return true;
}

void Tform_nota_fiscal_eletronica::bt_imprimirClick() {
    const QString status = edit_status->text().trimmed();
    // Nothing is printed, and no message appears, when there is no stored note or its status is
    // blank or still "Aguardando".
    if (Nota_Eletronica().Cd_Nota_Atual == 0 || status.isEmpty() || status == QStringLiteral("Aguardando")) return;
    QByteArray xml;
    bool cancelada = false;
    if (!carregarXml(&xml, &cancelada, QStringLiteral("imprimir"))) return;
    TZARuNFeDANFeRL *d = danfe();
    if (!d) throw EZARuNFeException("Componente DANFE não associado.");
    // The component is shared and keeps its last value, so this is set before each print: without
    // it a valid note could be printed as cancelled, or the reverse.
    d->Cancelada = cancelada;
    motor()->NotasFiscais.Items(0).Imprimir();
    // Uses the note carregarXml left in the engine, so it has to come before anything else
    // replaces that list.
    Enviar_NFe_Email();
}

void Tform_nota_fiscal_eletronica::Panel22Click() {
    if (Nota_Eletronica().Cd_Nota_Atual == 0) return;
    QByteArray xml;
    bool cancelada = false;
    if (!carregarXml(&xml, &cancelada, QStringLiteral("exportar"))) return;
    const QString pasta = Escolher_Pasta ? Escolher_Pasta() : QString();
    if (pasta.isEmpty()) return;  // the operator gave up choosing
    // A path made only of spaces, or a folder that no longer exists, is refused with a message
    // before anything is written.
    if (pasta.trimmed().isEmpty() || !QDir(pasta).exists()) {
        dialogos().aviso(QStringLiteral("Caminho inválido."), QStringLiteral("ATENÇÃO"));
        return;
    }
    TZARuNFeDANFeRL *d = danfe();
    if (!d) throw EZARuNFeException("Componente DANFE não associado.");
    d->PathPDF = pasta;
    // The number is padded to ten digits, so note 1234 is saved as NFe_0000001234.xml and files
    // sort by number. A number that can't be read becomes ten zeros.
    const QString numero = QStringLiteral("%1").arg(edit_numero_dav->text().trimmed().toLongLong(), 10, 10, QLatin1Char('0'));
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("NFe_") + numero + QStringLiteral(".xml"));
    QFile f(arquivo);
    // The size is compared as well, because a full disk can accept the file and still store only
    // part of it.
    if (!f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size()) {
        dialogos().aviso(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo + QStringLiteral("."));
        return;
    }
    f.close();
    d->Cancelada = cancelada;
    try {
        motor()->NotasFiscais.Items(0).ImprimirPDF();
    } catch (const std::exception &e) {
        // Half an export is none: the XML goes with the PDF that could not be written.
        QFile::remove(arquivo);
        dialogos().aviso(Mensagem_Do_Erro(e, QStringLiteral("exportar o PDF da NF-e")), QStringLiteral("ATENÇÃO"));
        return;
    }
    dialogos().informacao(QStringLiteral("Arquivo salvo em ") + QDir::toNativeSeparators(arquivo), QStringLiteral("ATENÇÃO"));
}

void Tform_nota_fiscal_eletronica::Enviar_NFe_Email() {
    // Works on the first note in the engine and does nothing if none is loaded. The leading ::
    // below calls the free function of the same name; without it the compiler would pick this
    // method and reject the arguments. A cancelled question passes nullopt on.
    TZARuNFe *m = motor();
    if (!m || m->NotasFiscais.Count() == 0) return;
    ::Enviar_NFe_Email(m->NotasFiscais.Items(0), edit_cnpj->text().trimmed(), edit_numero_dav->text().trimmed(),
                       [this](const QString &padrao) -> std::optional<QString> {
                           if (!Pedir_Texto) return std::nullopt;
                           return Pedir_Texto(QStringLiteral("ATENÇÃO"), QStringLiteral("Informe o email do cliente: "), padrao);
                       });
}

// ---------------------------------------------------------------- keys

void Tform_nota_fiscal_eletronica::proximoCampo(QWidget *de) { Proximo_Campo(ordemCampos_, de); }

void Tform_nota_fiscal_eletronica::keyPressEvent(QKeyEvent *k) {
    // The function keys press the real buttons, so a disabled button also disables its key and
    // both ways run the same handler.
    const auto aperta = [](QPushButton *b) {
        if (b->isEnabled()) b->click();
    };
    switch (k->key()) {
    case Qt::Key_F2: aperta(bt_novo); return;
    case Qt::Key_F3: aperta(bt_gravar); return;
    case Qt::Key_F4: aperta(bt_abrir); return;
    case Qt::Key_F5: aperta(bt_excluir); return;
    case Qt::Key_F6: aperta(bt_imprimir); return;
    case Qt::Key_F7: aperta(Panel17); return;
    case Qt::Key_F8: aperta(bt_forma_pagamento); return;
    case Qt::Key_Escape:
        // Edit_Codigo being visible stands for an open row editor. The first Esc then closes only
        // the editor, and the next one asks to leave the screen.
        if (Edit_Codigo->isVisible()) Invisiveis();
        else reject();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (k->modifiers() & Qt::ControlModifier) {
            // Ctrl+Enter ends the items and goes to the totals. The focus moves before the editor
            // is hidden, because hiding a box that has the focus makes Qt pass it to another
            // widget.
            edit_seguro->setFocus();
            Invisiveis();
        }
        // A plain Enter stops here instead of going to QDialog, which could press a default
        // button.
        return;
    default: QDialog::keyPressEvent(k);
    }
}

bool Tform_nota_fiscal_eletronica::eventFilter(QObject *objeto, QEvent *evento) {
    auto *w = qobject_cast<QWidget *>(objeto);
    if (evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        const int tecla = k->key();
        // The screen sees its function keys, Esc and Ctrl+Enter before its controls.
        if ((tecla >= Qt::Key_F2 && tecla <= Qt::Key_F8) || tecla == Qt::Key_Escape || (enter(k) && (k->modifiers() & Qt::ControlModifier))) {
            keyPressEvent(k);
            return true;
        }
        if (objeto == combo_vendedor && !enter(k)) {
            // The salesperson is chosen with the arrows or the mouse, never typed.
            const bool passa = tecla == Qt::Key_Up || tecla == Qt::Key_Down || tecla == Qt::Key_Tab || tecla == Qt::Key_Backtab;
            return !passa;
        }
        // Enter on the grid is left for the grid itself. From here on, only Enter pressed in one
        // of the boxes remains.
        if (!enter(k) || objeto == mfg) return QDialog::eventFilter(objeto, evento);
        Proteger([&] {
            if (objeto == combo_natureza || objeto == combo_finalidade) {
                // Enter on the nature or the purpose goes straight to the items and opens the
                // editor on the next free row.
                mfg->setCurrentCell(PROCURAR_LINHA(), 0);
                mfgDblClick();
            } else if (objeto == edit_cliente) {
                edit_clienteEnter();
            } else if (objeto == Edit_Descricao) {
                // Without text there is nothing to search for, so Enter just moves on; with text
                // it starts the product lookup.
                if (Edit_Descricao->text().trimmed().isEmpty()) proximoCampo(w);
                else Edit_DescricaoEnter();
            } else if (objeto == edit_cst) {
                // The CST is the last box of the row, so Enter there launches the line. On a
                // refusal, the launch itself puts the cursor where the correction is needed.
                Lancar_GRID();
            } else if (objeto == edit_total_produtos) {
                bt_gravarClick();
            } else {
                proximoCampo(w);
            }
        });
        // The key counts as handled, so neither the box nor the dialog acts on the same Enter
        // again.
        return true;
    }
    if (Saida_Pelo_Operador(*evento)) {
        // These steps complete or reformat a box as it is left. The event isn't consumed: it goes
        // on to the base class below, so the box still handles its own loss of focus.
        Proteger([&] {
            if (objeto == edit_cliente) edit_clienteExit();
            else if (objeto == Edit_Codigo) Edit_CodigoExit();
            else if (objeto == Edit_Qtd) Calcular_Linha();
            else if (objeto == edit_unitario) edit_unitarioExit();
            else if (objeto == edit_aliquota_icms) {
                if (edit_aliquota_icms->text().trimmed().isEmpty()) edit_aliquota_icms->setText(QStringLiteral("0"));
            } else if (objeto == edit_base_calc_icms || objeto == edit_valor_icms || objeto == edit_seguro || objeto == edit_frete ||
                       objeto == edit_bc_icms_total || objeto == edit_valor_icms_total || objeto == edit_outras_despesas ||
                       objeto == edit_bc_icms_sub_total || objeto == edit_icms_sub_valor) {
                saidaValor(static_cast<QLineEdit *>(objeto));
            }
        });
    } else if (evento->type() == QEvent::FocusIn) {
        // Values that depend on boxes filled earlier are worked out on arrival: the ICMS value
        // from base and rate, the CFOP from the nature, and the totals from items and expenses.
        // That is how freight or insurance typed just before enters the note's total.
        Proteger([&] {
            if (objeto == edit_unitario) {
                if (!Caixa_Devolvida(edit_unitario)) edit_unitario->selectAll();
            }
            else if (objeto == edit_valor_icms) edit_valor_icmsEnter();
            else if (objeto == edit_cfop) edit_cfopEnter();
            else if (objeto == edit_total_produtos) Calcular_Total_Produto();
        });
    }
    return QDialog::eventFilter(objeto, evento);
}
