/*
 * Runs the purchase invoice screen: header boxes, an item grid edited through a row of boxes,
 * totals and command buttons. The invoice key, supplier key, instalments, observation and row
 * under edit live in the shared Nota_Compra() state, not in the form, so bt_novoClick resets both
 * together before another invoice is loaded. An item goes from the editor boxes through
 * Adicionar_Item into the grid and then into the totals; a save checks the boxes, asks for the
 * payment and hands Nota_Na_Tela() to Gravar_Nota_Compra. One event filter turns Enter and focus
 * changes into lookups, formatting and moves between fields.
 */
#include "people_purchases/unit_nota_fiscal_compra.h"
#include "shell/controles/unit_botao_comando.h"

#include "catalogue/busca_produtos.h"
#include "people_purchases/unit_cad_fornecedor.h"
#include "shell/controles/unit_filtro_teclas.h"
#include "people_purchases/unit_pagamento_nf_compra.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/controles/unit_sombra.h"
#include "shell/controles/unit_valor_invalido.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/principal/registro_telas.h"
#include "shell/controles/unit_selecao_caixas.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

// Both hooks are static, shared by all instances, and empty until the registration sets them; the
// buttons test them before calling and otherwise show "Em desenvolvimento".
std::function<void(Tform_nota_fiscal_compra &)> Tform_nota_fiscal_compra::Importar_Xml;
std::function<void(Tform_nota_fiscal_compra &)> Tform_nota_fiscal_compra::Imprimir_Nota;

namespace {

constexpr int kLinhasGrade = 26;  // item rows before the grid grows
// These positions must follow the order of Colunas_Grade and of the editor boxes in the
// constructor; moving a column means changing all three.
constexpr int kColunaCodigo = 0, kColunaDescricao = 1, kColunaFornecedor = 3, kColunaQtd = 4;

// An amount box's text as "##,##0.00"; an empty one is 0,00, and a mistyped one is left as typed for
// the item's Enter or the save to refuse, never rewritten to 0,00.
QString moedaTexto(const QString &t) {
    // For example "12,5" becomes "12,50", while "12x" stays "12x".
    const QString s = t.trimmed();
    if (s.isEmpty()) return QStringLiteral("0,00");
    return E_Numero(s) ? Texto_Para_Moeda(s).value_or(Currency()).formatQ(2) : s;
}

// Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter.
bool enter(const QKeyEvent *k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

// A maximo of 0 leaves Qt's own length limit in place.
QLineEdit *caixa(const QString &nome, QWidget *pai, int maximo = 0) {
    auto *e = new QLineEdit(pai);
    e->setObjectName(nome);
    if (maximo > 0) e->setMaxLength(maximo);
    return e;
}

} // namespace

// The first 14 columns pair one to one with the editor boxes and are the ones Calcular_Totais and
// Nota_Na_Tela read. Two columns of width 0 and a run of untitled ones follow them.
std::vector<TColunaGrade> Tform_nota_fiscal_compra::Colunas_Grade() {
    const Qt::Alignment d = Qt::AlignRight | Qt::AlignVCenter;
    // The code column holds a 13-digit bar code whole: the code of a product a store codes by
    // its bar code, and the supplier's code that an imported line without a product shows.
    std::vector<TColunaGrade> c = {{QStringLiteral("Código"), 1650},
                                   {QStringLiteral("Descrição"), 2600},
                                   {QStringLiteral("Inf. Adicional"), 1300},
                                   {QStringLiteral("Código do fornecedor"), 2000},
                                   {QStringLiteral("Qtd."), 800, d},
                                   {QStringLiteral("Un."), 800},
                                   {QStringLiteral("Unit. R$"), 800, d},
                                   {QStringLiteral("Desc. R$"), 800, d},
                                   {QStringLiteral("Total R$"), 800, d},
                                   {QStringLiteral("BC Icms R$"), 1000, d},
                                   {QStringLiteral("ICMS %"), 800, d},
                                   {QStringLiteral("Valor ICMS R$"), 1200, d},
                                   {QStringLiteral("CFOP"), 800},
                                   {QStringLiteral("CST"), 600},
                                   {QString(), 0},
                                   {QString(), 0}};
    // The 16 columns above plus those for i = 16 to 34 make 35 in all.
    for (int i = 16; i < 35; ++i) c.push_back({QString(), 1000});
    return c;
}

// Only builds and connects the widgets. The blank invoice, with its dates, natures and zeroed
// amounts, comes from bt_novoClick when the screen is first shown.
Tform_nota_fiscal_compra::Tform_nota_fiscal_compra(QWidget *pai) : QDialog(pai) {
    setObjectName(QStringLiteral("form_nota_fiscal_compra"));
    setWindowTitle(QStringLiteral("Nota Fiscal de Compra"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("Tform_nota_fiscal_compra { background: rgb(236, 240, 241); }"));
    auto *v = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("Nota Fiscal de Compra"), this);
    titulo->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold; color: rgb(52, 73, 94);"));
    v->addWidget(titulo);

    // Header.
    auto *cab = new QGridLayout;
    edit_fornecedor = caixa(QStringLiteral("edit_fornecedor"), this);
    edit_numero = caixa(QStringLiteral("edit_numero"), this);
    edit_serie = caixa(QStringLiteral("edit_serie"), this);
    combo_natureza = new QComboBox(this);
    combo_natureza->setObjectName(QStringLiteral("combo_natureza"));
    // The operator can only pick a nature from the list, so code that brings one from a stored or
    // imported invoice has to add it to the list before selecting it.
    combo_natureza->setEditable(false);
    cab->addWidget(new QLabel(QStringLiteral("Fornecedor"), this), 0, 0);
    cab->addWidget(new QLabel(QStringLiteral("Número"), this), 0, 1);
    cab->addWidget(new QLabel(QStringLiteral("Série"), this), 0, 2);
    cab->addWidget(new QLabel(QStringLiteral("Natureza da operação"), this), 0, 3);
    cab->addWidget(edit_fornecedor, 1, 0);
    cab->addWidget(edit_numero, 1, 1);
    cab->addWidget(edit_serie, 1, 2);
    cab->addWidget(combo_natureza, 1, 3);
    cab->setColumnStretch(0, 4);
    cab->setColumnStretch(1, 1);
    cab->setColumnStretch(2, 1);
    cab->setColumnStretch(3, 4);
    v->addLayout(cab);

    // Items.
    mfg = new TGradeItens(this);
    mfg->setObjectName(QStringLiteral("mfg"));
    mfg->Ajustar_Aos_Titulos(kColunaDescricao, kColunaCodigo);
    v->addWidget(mfg, 1);
    Edit_Codigo = caixa(QStringLiteral("Edit_Codigo"), this);
    Edit_Descricao = caixa(QStringLiteral("Edit_Descricao"), this);
    edit_inf_adicional = caixa(QStringLiteral("edit_inf_adicional"), this);
    edit_codigo_fornecedor = caixa(QStringLiteral("edit_codigo_fornecedor"), this);
    Edit_Qtd = caixa(QStringLiteral("Edit_Qtd"), this, 15);
    edit_unidade = caixa(QStringLiteral("edit_unidade"), this);
    edit_unitario = caixa(QStringLiteral("edit_unitario"), this);
    edit_desconto = caixa(QStringLiteral("edit_desconto"), this, 15);
    edit_total = caixa(QStringLiteral("edit_total"), this);
    edit_bc_icms = caixa(QStringLiteral("edit_bc_icms"), this, 15);
    edit_icms_aliquota = caixa(QStringLiteral("edit_icms_aliquota"), this);
    edit_icms_valor = caixa(QStringLiteral("edit_icms_valor"), this, 15);
    edit_cfop = caixa(QStringLiteral("edit_cfop"), this);
    edit_cst = caixa(QStringLiteral("edit_cst"), this, 15);
    // The order is that of grid columns 0 to 13, and the same list later gives the Enter order of
    // the item boxes. A box put in another place would be paired with the wrong column.
    const std::vector<QWidget *> editor = {Edit_Codigo, Edit_Descricao, edit_inf_adicional, edit_codigo_fornecedor, Edit_Qtd,
                                           edit_unidade, edit_unitario, edit_desconto, edit_total, edit_bc_icms,
                                           edit_icms_aliquota, edit_icms_valor, edit_cfop, edit_cst};
    mfg->Definir_Editor(editor);
    // Deleting a row changes the sum, so the totals are redone; the focus then goes back to the
    // first cell of the current row, ready for another Del.
    mfg->aoExcluir = [this](int) {
        Calcular_Totais();
        mfg->setCurrentCell(mfg->currentRow(), 0);
        mfg->setFocus();
    };
    // Past the first screenful of rows the supplier code's column narrows, as the layout always did.
    mfg->aoCrescer = [this](int) { mfg->Definir_Largura_Twips(kColunaFornecedor, 1740); };
    // The argument only filters out clicks outside the rows; mfgDblClick takes the row from the
    // grid's current cell.
    connect(mfg, &TGradeItens::linhaDuploClique, this, [this](int linha) {
        if (linha >= 0) mfgDblClick();
    });

    // Totals.
    auto *tot = new QGridLayout;
    mask_emissao = caixa(QStringLiteral("mask_emissao"), this);
    mask_entrada = caixa(QStringLiteral("mask_entrada"), this);
    // With this mask an untouched box does not read as empty: its text is "//", the separators
    // without the blanks. Tests for a missing date must therefore go through Data_Valida, not
    // isEmpty.
    for (QLineEdit *m : {mask_emissao, mask_entrada}) m->setInputMask(QStringLiteral("99/99/9999;_"));
    edit_frete = caixa(QStringLiteral("edit_frete"), this);
    edit_seguro = caixa(QStringLiteral("edit_seguro"), this);
    edit_desconto_total = caixa(QStringLiteral("edit_desconto_total"), this);
    edit_outras_despesas = caixa(QStringLiteral("edit_outras_despesas"), this);
    edit_bc_icms_total = caixa(QStringLiteral("edit_bc_icms_total"), this);
    edit_valor_icms_total = caixa(QStringLiteral("edit_valor_icms_total"), this);
    edit_bc_icms_sub_total = caixa(QStringLiteral("edit_bc_icms_sub_total"), this);
    edit_icms_sub_valor = caixa(QStringLiteral("edit_icms_sub_valor"), this);
    edit_total_produtos = caixa(QStringLiteral("edit_total_produtos"), this);
    edit_total_nota = caixa(QStringLiteral("edit_total_nota"), this);
    const std::vector<std::pair<QString, QLineEdit *>> campos = {
        {QStringLiteral("Data emissão:"), mask_emissao},
        {QStringLiteral("Data entrada:"), mask_entrada},
        {QStringLiteral("Valor Frete R$:"), edit_frete},
        {QStringLiteral("Seguro R$"), edit_seguro},
        {QStringLiteral("Desconto R$"), edit_desconto_total},
        {QStringLiteral("Outras Despesas R$"), edit_outras_despesas},
        {QStringLiteral("Base Cálc. ICMS R$"), edit_bc_icms_total},
        {QStringLiteral("Valor ICMS R$"), edit_valor_icms_total},
        {QStringLiteral("Base Cálc. ICMS Sub. R$"), edit_bc_icms_sub_total},
        {QStringLiteral("Valor ICMS Sub. R$"), edit_icms_sub_valor},
        {QStringLiteral("Total Produtos R$"), edit_total_produtos},
        {QStringLiteral("Total Nota R$"), edit_total_nota}};
    // Six fields to a band, each label one grid row above its box. Field 7, "Valor ICMS R$", gets
    // column 7 % 6 = 1 and row 7 / 6 * 2 = 2, so its box is in row 3. The first two fields are the
    // dates and keep the left alignment.
    for (size_t i = 0; i < campos.size(); ++i) {
        const int coluna = static_cast<int>(i % 6), linha = static_cast<int>(i / 6) * 2;
        tot->addWidget(new QLabel(campos[i].first, this), linha, coluna);
        tot->addWidget(campos[i].second, linha + 1, coluna);
        if (i >= 2) campos[i].second->setAlignment(Qt::AlignRight);
    }
    v->addLayout(tot);
    lb_importado = new QLabel(this);
    lb_importado->setObjectName(QStringLiteral("lb_importado"));
    lb_importado->setStyleSheet(QStringLiteral("color: rgb(192, 57, 43); font-weight: bold; font-size: 12pt;"));
    v->addWidget(lb_importado);

    // Buttons.
    auto *h = new QHBoxLayout;
    // The action is an auto parameter because the members passed belong to two classes, this one
    // and QDialog.
    const auto botao = [this, h](const QString &nome, const QString &texto, auto acao) {
        return Botao_Comando(this, h, nome, texto, 40, EstiloBotaoComando::Escuro, [this, acao] { (this->*acao)(); });
    };
    bt_novo = botao(QStringLiteral("bt_novo"), QStringLiteral("Novo (F2)"), &Tform_nota_fiscal_compra::bt_novoClick);
    bt_gravar = botao(QStringLiteral("bt_gravar"), QStringLiteral("Gravar (F3)"), &Tform_nota_fiscal_compra::bt_gravarClick);
    bt_excluir = botao(QStringLiteral("bt_excluir"), QStringLiteral("Excluir nota (F5)"), &Tform_nota_fiscal_compra::bt_excluirClick);
    bt_abrir = botao(QStringLiteral("bt_abrir"), QStringLiteral("Abrir (F4)"), &Tform_nota_fiscal_compra::bt_abrirClick);
    bt_importar = botao(QStringLiteral("bt_importar"), QStringLiteral("Importar XML"), &Tform_nota_fiscal_compra::bt_importarClick);
    p_estoque = botao(QStringLiteral("p_estoque"), QStringLiteral("Liberar estoque"), &Tform_nota_fiscal_compra::p_estoqueClick);
    bt_imprimir = botao(QStringLiteral("bt_imprimir"), QStringLiteral("Imprimir (F6)"), &Tform_nota_fiscal_compra::bt_imprimirClick);
    bt_forma_pagamento =
        botao(QStringLiteral("bt_forma_pagamento"), QStringLiteral("F. pagamento (F7)"), &Tform_nota_fiscal_compra::bt_forma_pagamentoClick);
    // A pointer to a virtual member still calls the override, so this button reaches the reject()
    // below and its check for unsaved typing.
    bt_fechar = botao(QStringLiteral("bt_fechar"), QStringLiteral("Fechar (ESC)"), &QDialog::reject);
    v->addLayout(h);

    // Money boxes: digits and "," only; left: "##,##0.00" (the quantity keeps its typed form).
    for (QLineEdit *e : {edit_unitario, edit_desconto, edit_total, edit_bc_icms, edit_icms_aliquota, edit_icms_valor, Edit_Qtd, edit_frete,
                         edit_seguro, edit_desconto_total, edit_outras_despesas, edit_bc_icms_total, edit_valor_icms_total,
                         edit_bc_icms_sub_total, edit_icms_sub_valor, edit_total_produtos})
        Filtrar_Teclas(e);
    // textChanged also fires when code sets the text, so the line total follows a quantity filled
    // in by code as well as a typed one. A total typed by hand is replaced at the next change of
    // quantity.
    connect(Edit_Qtd, &QLineEdit::textChanged, this, [this] { Edit_QtdChange(); });
    // An empty amount box and one the line's arithmetic wrote "0,00" into hold the same.
    for (QLineEdit *e : {edit_unitario, edit_desconto, edit_total, edit_bc_icms, edit_icms_aliquota, edit_icms_valor, Edit_Qtd, edit_frete,
                         edit_seguro, edit_desconto_total, edit_outras_despesas, edit_bc_icms_total, edit_valor_icms_total,
                         edit_bc_icms_sub_total, edit_icms_sub_valor, edit_total_produtos, edit_total_nota})
        digitacao_.Comparar_Como_Valor(e);

    // This list is the path of the Enter key through the screen: header, item boxes, then dates
    // and totals. Its widgets also get the event filter, so a box left out of it would have
    // neither Enter handling nor formatting on exit.
    ordemCampos_ = {edit_fornecedor, edit_numero, edit_serie, combo_natureza};
    for (QWidget *w : editor) ordemCampos_.push_back(w);
    for (QLineEdit *e : {mask_emissao, mask_entrada, edit_frete, edit_seguro, edit_desconto_total, edit_outras_despesas, edit_bc_icms_total,
                         edit_valor_icms_total, edit_bc_icms_sub_total, edit_icms_sub_valor, edit_total_produtos, edit_total_nota})
        ordemCampos_.push_back(e);
    for (QWidget *w : ordemCampos_) w->installEventFilter(this);
    // The grid is filtered too, for the function keys, but stays out of the Enter order because it
    // handles Enter itself.
    mfg->installEventFilter(this);
    Montar_Grade();
}

void Tform_nota_fiscal_compra::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // A dialog can be shown again after being hidden; without this flag each showing would resize
    // it and wipe the invoice being typed.
    if (mostrada_) return;
    mostrada_ = true;
    QWidget *principal = parentWidget() ? parentWidget()->window() : nullptr;
    // Over a main window wider than 1024 the dialog takes 1024 x 768, centred. For a window of
    // 1920 x 1080 at the origin the centres are (959, 539) and (511, 383), so it moves to (448,
    // 156). Otherwise it fills the screen's available area.
    if (principal && principal->width() > 1024) {
        resize(1024, 768);
        move(principal->geometry().center() - rect().center());
    } else if (QScreen *s = screen()) {
        setGeometry(s->availableGeometry());
    }
    // An invoice loaded before the first showing would be wiped here, so loading has to come after
    // it.
    bt_novoClick();
}

void Tform_nota_fiscal_compra::Montar_Grade() {
    // bt_novoClick relies on this call to drop the previous invoice's rows; it has no other step
    // for them.
    mfg->Montar(Colunas_Grade(), kLinhasGrade, kColunaDescricao, kColunaCodigo);
}

int Tform_nota_fiscal_compra::Proxima_Linha() { return mfg->Proxima_Linha(); }

// The caption is more than a label: p_estoqueClick reads it to decide between releasing and
// reversing. It must change only together with the invoice's stock state, and its wording must
// match the text compared there.
void Tform_nota_fiscal_compra::botaoEstoque(bool liberada) {
    p_estoque->setText(liberada ? QStringLiteral("Estornar estoque") : QStringLiteral("Liberar estoque"));
    p_estoque->setEnabled(true);
    lb_importado->setText(liberada ? QStringLiteral("Estoque liberado") : QString());
    lb_importado->setVisible(liberada);
}

// Brings the form and the shared state back to a new, unsaved invoice. carregar_nota and
// Preencher_Nota count on it having run, as they add rows and leave untouched what they do not
// set.
void Tform_nota_fiscal_compra::bt_novoClick() {
    TEstadoNotaCompra &e = Nota_Compra();
    e.Pagamento_Informado = false;
    lb_importado->clear();
    lb_importado->hide();
    p_estoque->setText(QStringLiteral("Liberar estoque"));
    // An unsaved invoice has no stored items to move; carregar_nota enables the button again
    // through botaoEstoque.
    p_estoque->setEnabled(false);
    Montar_Grade();
    // This reaches every line edit under the form, the item editor's boxes and the dates included,
    // so the zeros of the amount boxes have to be written after it.
    for (QLineEdit *c : findChildren<QLineEdit *>()) c->clear();
    for (QLineEdit *c : {edit_frete, edit_seguro, edit_desconto_total, edit_outras_despesas, edit_bc_icms_total, edit_valor_icms_total,
                         edit_bc_icms_sub_total, edit_icms_sub_valor, edit_total_produtos, edit_total_nota})
        c->setText(QStringLiteral("0,00"));
    e.Obs_Nota_Compra.clear();
    e.ClientDataSet_nf_compra.clear();
    // Key 0 means a new invoice: the save then asks for no confirmation of changes, the duplicate
    // warning is active, and deletion and stock movement do nothing.
    e.Cd_Nota_Compra = 0;
    e.Cd_Fornecedor_Compra = 0;
    // Without this, the next item added would overwrite the row that was being edited in the
    // previous invoice.
    e.Linha_Edicao = -1;
    mfg->Fechar_Editor();
    // The list is rebuilt, not just reselected, to drop any nature that a loaded or imported
    // invoice added to it.
    combo_natureza->clear();
    combo_natureza->addItems(Naturezas_Entrada());
    if (combo_natureza->count() > 0) combo_natureza->setCurrentIndex(0);
    edit_fornecedor->setFocus();
    // A new note (at the opening, after a save or a deletion): nothing typed yet.
    digitacao_.Marcar();
}

// Esc, the close button and QDialog's own window closing all come through here, so unsaved typing
// is checked in one place.
void Tform_nota_fiscal_compra::reject() {
    if (!digitacao_.Pode_Descartar()) return;
    QDialog::reject();
}

// Opens the editor on the current row, or on row 0 when there is none. Besides the double click,
// it serves Enter in the nature, the step after an item is added and the save of an invoice
// without items.
void Tform_nota_fiscal_compra::mfgDblClick() {
    int linha = mfg->currentRow();
    if (linha < 0) linha = 0;
    // A row with a code is edited in place: with row 3 filled, Linha_Edicao becomes 3 and
    // Adicionar_Item writes back to it. An empty row gives -1, and the item then goes to the next
    // free row, whichever empty row was opened.
    Nota_Compra().Linha_Edicao = mfg->Celula(linha, kColunaCodigo).isEmpty() ? -1 : linha;
    mfg->Abrir_Editor(linha);
    Edit_Codigo->setFocus();
    Edit_Codigo->selectAll();
}

// Turns the typed code into a product and fills the item boxes from it. Code that sets Edit_Codigo
// itself calls this directly, because setText causes no focus-out event.
void Tform_nota_fiscal_compra::Edit_CodigoExit() {
    QString codigo = Edit_Codigo->text().trimmed();
    if (E_Numero(codigo)) {
        const double valor = Texto_Para_Moeda(codigo).value_or(Currency()).toDouble();
        // Six digits are a minimum width: "42" becomes "000042", while a 13-digit bar code keeps
        // all its digits.
        codigo = QStringLiteral("%1").arg(static_cast<qint64>(std::llround(valor)), 6, 10, QLatin1Char('0'));
        Edit_Codigo->setText(codigo);
    }
    if (codigo.isEmpty()) return;
    auto p = Produto_Compra_Por_Codigo(codigo);
    // The store's own code is tried first, then the supplier's. When only the second matches, the
    // typed code is kept in the supplier's box and the code box receives the store's. An unknown
    // code leaves the other boxes as they are; Adicionar_Item refuses it later.
    if (!p) {
        p = Produto_Compra_Por_Codigo_Fornecedor(codigo);
        if (!p) return;
        edit_codigo_fornecedor->setText(codigo);
    }
    Edit_Codigo->setText(p->codigo);
    Edit_Descricao->setText(p->nome);
    edit_unidade->setText(p->unidade);
    edit_unitario->setText(p->custo.formatQ(2));
    // The new unit cost does not fire the quantity's signal, so the line total has to be asked for
    // here.
    Edit_QtdChange();
}

// A name that matches exactly one product fills the item at once. With none or several, the search
// screen opens with the name already in it, and its choice comes back through
// Responder_Busca_Produto.
void Tform_nota_fiscal_compra::Edit_DescricaoEnter() {
    const QString nome = Edit_Descricao->text();
    if (nome.trimmed().isEmpty()) return;
    const QStringList codigos = Produtos_Compra_Com_Nome(nome);
    if (codigos.size() == 1) {
        Edit_Codigo->setText(codigos.first());
        Edit_CodigoExit();
        proximoCampo(Edit_Descricao);
        return;
    }
    Busca_Produto().Preparar(nome);
    Registro_Telas().Abrir(QStringLiteral("Tform_procurar_produtos"), this);
}

// Only the code of the chosen product is used; the rest is read again by Edit_CodigoExit, so a
// searched product and a typed one fill the boxes in the same way.
void Tform_nota_fiscal_compra::Responder_Busca_Produto(const QString &, const TProdutoEscolhido &produto) {
    Edit_Codigo->setText(produto.codigo);
    Edit_CodigoExit();
    // On a hidden box Qt would hold the focus request until the box is next shown, so it is made
    // only while the box is visible.
    if (edit_inf_adicional->isVisible()) edit_inf_adicional->setFocus();
}

void Tform_nota_fiscal_compra::Edit_QtdChange() {
    // Only quantity and unit price enter the line total; the line's discount box is not passed.
    edit_total->setText(Total_Linha_Compra(Edit_Qtd->text().trimmed(), edit_unitario->text().trimmed()));
}

void Tform_nota_fiscal_compra::edit_cfopEnter() {
    // The code is taken from the start of the nature: one beginning "1.102 - " is cut to "1.102 -"
    // and gives "1102". The cut at 7 characters keeps out digits from later in the description,
    // and a CFOP already filled in is kept.
    if (edit_cfop->text().isEmpty()) edit_cfop->setText(SomenteNumeros(combo_natureza->currentText().left(7)));
    edit_cfop->selectAll();
}

// Checks the editor boxes and writes them to the grid as one row. Each refusal returns before
// Linha_Edicao is touched, so the corrected item still goes to the row it was opened from.
void Tform_nota_fiscal_compra::Adicionar_Item() {
    if (Edit_Descricao->text().trimmed().isEmpty()) {
        dialogos().aviso(QStringLiteral("Informe a descrição do item."));
        Edit_Descricao->setFocus();
        return;
    }
    // Mistyped amounts are refused before anything is defaulted or converted; the defaults below
    // only replace empty boxes.
    if (Recusar_Valor_Invalido({{Edit_Qtd, QStringLiteral("Qtd.")},
                                {edit_unitario, QStringLiteral("Unit. R$")},
                                {edit_desconto, QStringLiteral("Desc. R$")},
                                {edit_total, QStringLiteral("Total R$")},
                                {edit_bc_icms, QStringLiteral("BC Icms R$")},
                                {edit_icms_aliquota, QStringLiteral("ICMS %")},
                                {edit_icms_valor, QStringLiteral("Valor ICMS R$")}}))
        return;
    const std::pair<QLineEdit *, const char *> padroes[] = {{Edit_Qtd, "0"},         {edit_unitario, "0,00"}, {edit_desconto, "0"},
                                                            {edit_total, "0,00"},    {edit_bc_icms, "0,00"},  {edit_icms_aliquota, "0"},
                                                            {edit_icms_valor, "0"}};
    for (const auto &[c, p] : padroes)
        if (c->text().trimmed().isEmpty()) c->setText(QLatin1String(p));
    // A CST that is not a number is stored as "000".
    if (!E_Numero(edit_cst->text().trimmed())) edit_cst->setText(QStringLiteral("000"));
    const auto qtd = Texto_Para_Moeda(Edit_Qtd->text().trimmed());
    // An empty quantity was set to "0" just above, so it is caught here together with a typed
    // zero.
    if (!qtd || qtd->isZero()) {
        dialogos().aviso(QStringLiteral("Informe a quantidade."));
        Edit_Qtd->setFocus();
        return;
    }
    // The product must exist under the store's own code at this point, even if its description was
    // typed by hand; the registered name then replaces that description.
    const auto produto = Produto_Compra_Por_Codigo(Edit_Codigo->text());
    if (!produto) {
        dialogos().aviso(QStringLiteral("Item não cadastrado."));
        Edit_Codigo->setFocus();
        return;
    }
    Edit_Descricao->setText(produto->nome);
    TEstadoNotaCompra &e = Nota_Compra();
    // The row is taken before Linha_Edicao is reset, and the reset makes the next item a new one.
    // Editing row 3 writes to row 3; a new item goes to whatever Proxima_Linha returns.
    const int linha = e.Linha_Edicao >= 0 ? e.Linha_Edicao : Proxima_Linha();
    e.Linha_Edicao = -1;
    mfg->Gravar_Editor(linha);
    Calcular_Totais();
    // Asked again after the write, since the row just filled is no longer free. The editor reopens
    // there, so items can be typed one after another without leaving the keyboard.
    const int proxima = Proxima_Linha();
    mfg->setCurrentCell(proxima, 0);
    mfgDblClick();
}

// Sends the grid the same Del key the operator would press, so the removal and the aoExcluir
// callback follow a single path. sendEvent returns only after the key is handled, so the event can
// live on the stack.
void Tform_nota_fiscal_compra::Excluir_Item() {
    QKeyEvent k(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(mfg, &k);
}

// Recomputes the totals from the grid's rows after an item is added or deleted.
void Tform_nota_fiscal_compra::Calcular_Totais() {
    std::vector<TItemNotaCompra> itens;
    for (int r = 0; r < mfg->rowCount(); ++r) {
        QStringList c;
        for (int i = 0; i < 14; ++i) c << mfg->Celula(r, i);
        itens.push_back(TItemNotaCompra::De_Celulas(c));
    }
    const QString total = Total_Itens_Compra(itens);
    edit_total_produtos->setText(total);
    // The invoice total is set equal to the items' total: freight, insurance, discount and other
    // expenses are not part of this sum, and a total typed before an item change is replaced.
    edit_total_nota->setText(total);
}

// A registered name goes straight on to the number. Any other text opens the supplier search with
// that text, and the choice arrives in Responder_Pesquisa while exec() is still running; giving up
// leaves the typed text, which the save will check again.
void Tform_nota_fiscal_compra::edit_fornecedorEnter() {
    const QString nome = edit_fornecedor->text().trimmed();
    if (nome.isEmpty()) return;
    if (Fornecedor_Compra_Por_Nome(nome)) {
        edit_numero->setFocus();
        return;
    }
    Tform_procurar_fornecedor f(this, this);
    f.Hint = QStringLiteral("NF_COMPRA");
    f.Edit1->setText(nome);
    f.exec();
}

QString Tform_nota_fiscal_compra::Modo_Pesquisa(const QString &) const { return QStringLiteral("NF_COMPRA"); }

void Tform_nota_fiscal_compra::Responder_Pesquisa(const QString &, const QString &, const QString &, const QString &nome) {
    // Only the name is kept. The supplier's key is looked up from it at the save, so the box stays
    // the one source for who the supplier is.
    edit_fornecedor->setText(nome.trimmed());
    edit_numero->setFocus();
}

// Warns without blocking anything. A stored invoice is left out because it would be found as a
// duplicate of itself.
void Tform_nota_fiscal_compra::Aviso_Duplicada() {
    if (Nota_Compra().Cd_Nota_Compra != 0) return;
    if (edit_numero->text().trimmed().isEmpty()) return;
    if (Nota_Compra_Ja_Cadastrada(edit_fornecedor->text(), edit_numero->text())) dialogos().aviso(QStringLiteral("Nota fiscal já cadastrada."));
}

// Collects the invoice from the boxes, the grid and the shared state without changing any of them.
// Both the save and the stock check use it, so the two see the items in the same form. The
// supplier key is the one bt_gravarClick last put in the shared state.
TNotaCompra Tform_nota_fiscal_compra::Nota_Na_Tela() const {
    TNotaCompra n;
    const TEstadoNotaCompra &e = Nota_Compra();
    n.cd_nota = e.Cd_Nota_Compra;
    n.cd_fornecedor = e.Cd_Fornecedor_Compra;
    n.fornecedor = edit_fornecedor->text().trimmed();
    n.numero = edit_numero->text().trimmed();
    n.serie = edit_serie->text().trimmed();
    n.natureza = combo_natureza->currentText();
    n.observacao = e.Obs_Nota_Compra;
    n.data_emissao = mask_emissao->text();
    n.data_chegada = mask_entrada->text();
    n.frete = edit_frete->text();
    n.seguro = edit_seguro->text();
    n.desconto = edit_desconto_total->text();
    n.outras_despesas = edit_outras_despesas->text();
    n.bc_icms = edit_bc_icms_total->text();
    n.valor_icms = edit_valor_icms_total->text();
    n.bc_icms_sub = edit_bc_icms_sub_total->text();
    n.valor_icms_sub = edit_icms_sub_valor->text();
    n.total_produtos = edit_total_produtos->text();
    n.total_nota = edit_total_nota->text();
    for (int r = 0; r < mfg->rowCount(); ++r) {
        // Rows without a code are taken as blank and are not part of the invoice.
        if (mfg->Celula(r, kColunaCodigo).trimmed().isEmpty()) continue;
        QStringList c;
        for (int i = 0; i < 14; ++i) c << mfg->Celula(r, i).trimmed();
        n.itens.push_back(TItemNotaCompra::De_Celulas(c));
    }
    n.parcelas = e.ClientDataSet_nf_compra;
    return n;
}

// True only when the payment dialog is accepted; callers drop their save on any other answer.
bool Tform_nota_fiscal_compra::pedirPagamento() {
    Tform_pagamento_nf_compra d(this);
    d.Definir_Total(edit_total_nota->text());
    return Exibir_Sobre_Sombra(d, 2) == QDialog::Accepted;
}

// Checks the invoice field by field, then asks for the payment, then stores it. Each failed check
// warns, puts the focus on the field at fault and returns with the typed data intact; the screen
// is cleared only after a successful save.
void Tform_nota_fiscal_compra::bt_gravarClick() {
    TEstadoNotaCompra &e = Nota_Compra();
    mfg->Fechar_Editor();
    const auto fornecedor = Fornecedor_Compra_Por_Nome(edit_fornecedor->text());
    if (!fornecedor) {
        dialogos().aviso(QStringLiteral("Fornecedor não cadastrado."));
        edit_fornecedor->setFocus();
        edit_fornecedor->selectAll();
        return;
    }
    // Nota_Na_Tela reads the key from the shared state, so it has to be set before the invoice is
    // collected below.
    e.Cd_Fornecedor_Compra = *fornecedor;
    if (edit_numero->text().trimmed().isEmpty()) {
        dialogos().aviso(QStringLiteral("Informe o número da nota."));
        edit_numero->setFocus();
        return;
    }
    bool algum = false;
    for (int r = 0; r < mfg->rowCount() && !algum; ++r) algum = !mfg->Celula(r, kColunaDescricao).isEmpty();
    if (!algum) {
        dialogos().aviso(QStringLiteral("Adicione pelo menos um item a lista."));
        // The editor opens on the first row so that the missing item can be typed at once.
        mfg->setCurrentCell(0, 0);
        mfgDblClick();
        return;
    }
    if (combo_natureza->currentText().trimmed().isEmpty()) {
        dialogos().aviso(QStringLiteral("Informe a natureza da operação."));
        combo_natureza->setFocus();
        return;
    }
    // This also catches a date left blank, whose mask still yields the separators.
    if (!Data_Valida(mask_emissao->text())) {
        dialogos().aviso(QStringLiteral("Data de emissão inválida."));
        mask_emissao->setFocus();
        return;
    }
    if (!Data_Valida(mask_entrada->text())) {
        dialogos().aviso(QStringLiteral("Data de chegada inválida."));
        mask_entrada->setFocus();
        return;
    }
    if (Recusar_Valor_Invalido({{edit_frete, QStringLiteral("Valor Frete R$")},
                                {edit_seguro, QStringLiteral("Seguro R$")},
                                {edit_desconto_total, QStringLiteral("Desconto R$")},
                                {edit_outras_despesas, QStringLiteral("Outras Despesas R$")},
                                {edit_bc_icms_total, QStringLiteral("Base Cálc. ICMS R$")},
                                {edit_valor_icms_total, QStringLiteral("Valor ICMS R$")},
                                {edit_bc_icms_sub_total, QStringLiteral("Base Cálc. ICMS Sub. R$")},
                                {edit_icms_sub_valor, QStringLiteral("Valor ICMS Sub. R$")},
                                {edit_total_produtos, QStringLiteral("Total Produtos R$")},
                                {edit_total_nota, QStringLiteral("Total Nota R$")}}))
        return;
    // Blank amounts become "0,00" only after the mistyped ones were refused above.
    for (QLineEdit *c : {edit_frete, edit_seguro, edit_desconto_total, edit_outras_despesas, edit_bc_icms_total, edit_valor_icms_total,
                         edit_bc_icms_sub_total, edit_icms_sub_valor, edit_total_produtos, edit_total_nota})
        if (c->text().trimmed().isEmpty()) c->setText(QStringLiteral("0,00"));
    // Enter in the total box saves without leaving it, so the formatting done on exit has not
    // happened yet: a typed "150" becomes "150,00" here, before the payment dialog receives it.
    edit_total_nota->setText(moedaTexto(edit_total_nota->text()));
    // The payment is asked at each save unless bt_forma_pagamentoClick has just asked it.
    // Cancelling it abandons the save with nothing stored.
    if (!e.Pagamento_Informado && !pedirPagamento()) return;
    // A text equal to this heading holds no observation and is stored as empty.
    if (e.Obs_Nota_Compra.trimmed() == QStringLiteral("Observação da nota:")) e.Obs_Nota_Compra.clear();
    // Only an invoice that already has a key asks for confirmation; a new one is stored directly.
    if (e.Cd_Nota_Compra != 0 && !dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Deseja salvar as alterações?"))) return;
    // A result of 0 means the invoice was not stored, and the screen keeps it for another try.
    if (Gravar_Nota_Compra(Nota_Na_Tela()) == 0) return;
    bt_novoClick();
}

void Tform_nota_fiscal_compra::bt_forma_pagamentoClick() {
    TEstadoNotaCompra &e = Nota_Compra();
    // For a new invoice the save asks for the payment itself, so this button is just another way
    // to save.
    if (e.Cd_Nota_Compra == 0) {
        bt_gravarClick();
        return;
    }
    if (!pedirPagamento()) return;
    // Tells the save not to ask a second time. It is cleared again afterwards because the save may
    // stop at one of its checks, and a flag left on would let a later save skip the payment.
    e.Pagamento_Informado = true;
    bt_gravarClick();
    Nota_Compra().Pagamento_Informado = false;
}

void Tform_nota_fiscal_compra::bt_excluirClick() {
    const qint64 cd = Nota_Compra().Cd_Nota_Compra;
    if (cd == 0) return;
    // The default answer is No, so a stray Enter does not delete the invoice.
    if (!dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Confirma a exclusão?"))) return;
    // When the deletion fails the invoice stays on the screen.
    if (!Excluir_Nota_Compra(cd)) return;
    bt_novoClick();
}

// The screen passes itself as the parent because the opened list finds its target by climbing the
// parents, then clears and loads it.
void Tform_nota_fiscal_compra::bt_abrirClick() { Registro_Telas().Abrir(QStringLiteral("Tform_abrir_nota_compra"), this); }

void Tform_nota_fiscal_compra::bt_importarClick() {
    if (Importar_Xml) Importar_Xml(*this);
    else dialogos().informacao(QStringLiteral("Em desenvolvimento"));
}

void Tform_nota_fiscal_compra::bt_imprimirClick() {
    if (Imprimir_Nota) Imprimir_Nota(*this);
    else dialogos().informacao(QStringLiteral("Em desenvolvimento"));
}

// Releases or reverses the stock of a stored invoice, according to the button's caption, and then
// brings the caption into line with the result.
void Tform_nota_fiscal_compra::p_estoqueClick() {
    const qint64 cd = Nota_Compra().Cd_Nota_Compra;
    if (cd == 0) return;
    // The stock moves by the stored items: a grid changed since its save would move other
    // quantities than the invoice holds.
    if (!Itens_Iguais_Aos_Gravados(cd, Nota_Na_Tela().itens)) {
        dialogos().aviso(QStringLiteral("Os itens da nota foram alterados. Grave a nota antes de movimentar o estoque."));
        return;
    }
    // Any caption other than "Liberar estoque" means a reversal.
    const bool liberar = p_estoque->text() == QStringLiteral("Liberar estoque");
    QStringList semProduto;
    switch (Movimentar_Estoque_Nota(cd, liberar, &semProduto)) {
    case TMovimentoNota::Movido:
        botaoEstoque(liberar);
        dialogos().informacao(QStringLiteral("Operação concluída com sucesso."));
        break;
    // The invoice was already in the state asked for, so the button was out of date: it is
    // switched as after a movement, but the message says that it had been done before.
    case TMovimentoNota::JaNoEstado:
        botaoEstoque(liberar);
        dialogos().aviso(liberar ? QStringLiteral("O estoque desta nota já foi liberado.") : QStringLiteral("O estoque desta nota já foi estornado."));
        break;
    // In this case and the two below the caption stays as it was, so the same operation can be
    // tried again.
    case TMovimentoNota::Inexistente:
        dialogos().aviso(QStringLiteral("A nota fiscal não está mais gravada."));
        break;
    case TMovimentoNota::Falha:
        dialogos().aviso(QStringLiteral("Não foi possível movimentar o estoque. Nada foi alterado."));
        break;
    case TMovimentoNota::SemProduto:
        dialogos().aviso(Mensagem_Itens_Sem_Produto(semProduto));
        break;
    }
}

// Shows a stored invoice on a screen that bt_novoClick has just blanked. An invoice that no longer
// exists gives a warning and leaves the screen blank.
void Tform_nota_fiscal_compra::carregar_nota(qint64 cd_nota) {
    const auto n = Ler_Nota_Compra(cd_nota);
    if (!n) {
        dialogos().aviso(QStringLiteral("A nota fiscal não está mais gravada."));
        return;
    }
    TEstadoNotaCompra &e = Nota_Compra();
    // With the key set, the next save changes this invoice, and the duplicate warning no longer
    // applies.
    e.Cd_Nota_Compra = cd_nota;
    botaoEstoque(n->liberou_estoque);
    edit_fornecedor->setText(n->fornecedor);
    edit_numero->setText(n->numero);
    edit_serie->setText(n->serie);
    // The stored nature is added at the end and selected there without a search, so it may appear
    // twice in the list; bt_novoClick rebuilds the list for the next invoice.
    combo_natureza->addItem(n->natureza);
    combo_natureza->setCurrentIndex(combo_natureza->count() - 1);
    e.Obs_Nota_Compra = n->observacao;
    mask_emissao->setText(n->data_emissao);
    mask_entrada->setText(n->data_chegada);
    edit_frete->setText(n->frete);
    edit_seguro->setText(n->seguro);
    edit_desconto_total->setText(n->desconto);
    edit_outras_despesas->setText(n->outras_despesas);
    edit_bc_icms_total->setText(n->bc_icms);
    edit_valor_icms_total->setText(n->valor_icms);
    edit_bc_icms_sub_total->setText(n->bc_icms_sub);
    edit_icms_sub_valor->setText(n->valor_icms_sub);
    // The totals are shown as stored and Calcular_Totais is not called, so an invoice total that
    // differs from the sum of its items survives the loading.
    edit_total_produtos->setText(n->total_produtos);
    edit_total_nota->setText(n->total_nota);
    e.ClientDataSet_nf_compra = n->parcelas;
    for (const TItemNotaCompra &i : n->itens) {
        // Asked for each item, because filling a row moves the next free one.
        const int r = Proxima_Linha();
        const QStringList c = i.Celulas();
        for (int k = 0; k < c.size(); ++k) mfg->Definir_Celula(r, k, c[k]);
    }
    // The saved note as it is stored: nothing typed yet.
    digitacao_.Marcar();
}

// Fills a blank screen with an invoice not stored yet. The key stays 0, so the save creates a new
// invoice. Unlike carregar_nota it does not end with digitacao_.Marcar(), because this content
// would be lost if the screen were closed.
void Tform_nota_fiscal_compra::Preencher_Nota(const TNotaCompra &n, const QString &aviso) {
    TEstadoNotaCompra &e = Nota_Compra();
    edit_fornecedor->setText(n.fornecedor);
    edit_numero->setText(n.numero);
    edit_serie->setText(n.serie);
    if (!n.natureza.isEmpty()) {
        // A nature already in the list is selected there; an unknown one is added first, since the
        // combo accepts no free text. An empty nature leaves the default selection.
        int i = combo_natureza->findText(n.natureza);
        if (i < 0) {
            combo_natureza->addItem(n.natureza);
            i = combo_natureza->count() - 1;
        }
        combo_natureza->setCurrentIndex(i);
    }
    e.Obs_Nota_Compra = n.observacao;
    mask_emissao->setText(n.data_emissao);
    mask_entrada->setText(n.data_chegada);
    const std::pair<QLineEdit *, QString> valores[] = {
        {edit_frete, n.frete},           {edit_seguro, n.seguro},         {edit_desconto_total, n.desconto},
        {edit_outras_despesas, n.outras_despesas}, {edit_bc_icms_total, n.bc_icms}, {edit_valor_icms_total, n.valor_icms},
        {edit_bc_icms_sub_total, n.bc_icms_sub},   {edit_icms_sub_valor, n.valor_icms_sub},
        {edit_total_produtos, n.total_produtos},   {edit_total_nota, n.total_nota}};
    // The amounts take the same form that leaving the box gives them, and an empty one becomes
    // "0,00".
    for (const auto &[c, t] : valores) c->setText(moedaTexto(t));
    e.ClientDataSet_nf_compra = n.parcelas;
    for (const TItemNotaCompra &i : n.itens) {
        const int r = Proxima_Linha();
        const QStringList c = i.Celulas();
        for (int k = 0; k < c.size(); ++k) mfg->Definir_Celula(r, k, c[k]);
    }
    lb_importado->setText(aviso);
    lb_importado->setVisible(!aviso.isEmpty());
}

void Tform_nota_fiscal_compra::proximoCampo(QWidget *de) { Proximo_Campo(ordemCampos_, de); }

void Tform_nota_fiscal_compra::keyPressEvent(QKeyEvent *k) {
    const auto aperta = [](QPushButton *b) {
        if (b->isEnabled()) b->click();
    };
    switch (k->key()) {
    case Qt::Key_F2: aperta(bt_novo); return;
    case Qt::Key_F3: aperta(bt_gravar); return;
    case Qt::Key_F4: aperta(bt_abrir); return;
    case Qt::Key_F5: aperta(bt_excluir); return;
    case Qt::Key_F6: aperta(bt_imprimir); return;
    case Qt::Key_F7: aperta(bt_forma_pagamento); return;
    // Esc works in two steps: the first closes the item editor, the next leaves the screen.
    case Qt::Key_Escape:
        if (mfg->Editor_Visivel()) mfg->Fechar_Editor();
        else reject();
        return;
    // A plain Enter is swallowed here because QDialog would otherwise press its default button.
    // Ctrl+Enter ends the entry of items and jumps to the issue date.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (k->modifiers() & Qt::ControlModifier) {
            mfg->Fechar_Editor();
            mask_emissao->setFocus();
        }
        return;
    default: QDialog::keyPressEvent(k);
    }
}

// Sees the events of the fields and the grid before they do. Key presses that it handles are
// consumed; focus events are acted on and then passed along.
bool Tform_nota_fiscal_compra::eventFilter(QObject *objeto, QEvent *evento) {
    auto *w = qobject_cast<QWidget *>(objeto);
    if (evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        const int tecla = k->key();
        // The screen sees its function keys, Esc and Ctrl+Enter before its controls.
        if ((tecla >= Qt::Key_F2 && tecla <= Qt::Key_F7) || tecla == Qt::Key_Escape || (enter(k) && (k->modifiers() & Qt::ControlModifier))) {
            keyPressEvent(k);
            // Consumed, so that the control does not act on the key as well: F4, for instance,
            // would also drop down the nature's list.
            return true;
        }
        // Enter in the grid is left to the grid, and ordinary typing to the box.
        if (!enter(k) || objeto == mfg) return QDialog::eventFilter(objeto, evento);
        Proteger([&] {
            // Most boxes just pass the focus on, but a few close a stage: Enter in the nature
            // opens the item editor, in the CST it adds the item and reopens the editor on the
            // next row, and in the invoice total it saves. Ctrl+Enter is the way from the items to
            // the dates.
            if (objeto == combo_natureza) mfgDblClick();
            else if (objeto == edit_total_nota) bt_gravarClick();
            else if (objeto == edit_cst) Adicionar_Item();
            else if (objeto == Edit_Descricao) {
                // An empty description lets Enter pass without a search; Adicionar_Item refuses
                // the item later if it is still empty.
                if (Edit_Descricao->text().trimmed().isEmpty()) proximoCampo(w);
                else Edit_DescricaoEnter();
            } else if (objeto == edit_fornecedor) {
                // An empty supplier may be skipped for now; the save requires a registered one.
                if (edit_fornecedor->text().trimmed().isEmpty()) proximoCampo(w);
                else edit_fornecedorEnter();
            } else proximoCampo(w);
        });
        return true;
    }
    if (evento->type() == QEvent::FocusOut) {
        Proteger([&] {
            if (objeto == Edit_Codigo) Edit_CodigoExit();
            else if (objeto == edit_numero) {
                // The warning is a dialog and takes the focus itself, so it is limited to the
                // exits that Saida_Pelo_Operador accepts.
                if (Saida_Pelo_Operador(*evento)) Aviso_Duplicada();
            }
            else if (objeto == Edit_Qtd) Edit_QtdChange();
            else if (objeto == edit_unitario) {
                // The price is put in its final form first, so the line total is computed from the
                // text the box shows: "3,5" becomes "3,50".
                edit_unitario->setText(moedaTexto(edit_unitario->text()));
                Edit_QtdChange();
            } else if (objeto == edit_desconto || objeto == edit_total || objeto == edit_bc_icms || objeto == edit_icms_aliquota ||
                       objeto == edit_icms_valor || objeto == edit_frete || objeto == edit_seguro || objeto == edit_desconto_total ||
                       objeto == edit_outras_despesas || objeto == edit_bc_icms_total || objeto == edit_valor_icms_total ||
                       objeto == edit_bc_icms_sub_total || objeto == edit_icms_sub_valor || objeto == edit_total_produtos ||
                       objeto == edit_total_nota) {
                // Each object compared above is a QLineEdit, which makes the static cast valid; a
                // new entry in that list must be one too.
                auto *l = static_cast<QLineEdit *>(objeto);
                l->setText(moedaTexto(l->text()));
            }
        });
    } else if (evento->type() == QEvent::FocusIn) {
        // Arriving at the issue date repeats the duplicate check, which covers a supplier or
        // number changed after the number box was left.
        if (objeto == edit_cfop) edit_cfopEnter();
        else if (objeto == mask_emissao) Proteger([&] { Aviso_Duplicada(); });
    }
    // Focus events go on to the control, which needs them for its cursor and selection.
    return QDialog::eventFilter(objeto, evento);
}
