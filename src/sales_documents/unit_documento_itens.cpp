/*
 * Drives an item-document dialog from header to footer: text typed in the row editor's boxes is
 * checked, written to the grid, and read back from the grid cells for the totals. A derived screen
 * must call concluir once its own controls exist, since that connects the editor, the Enter order
 * and the event filter. The first show then starts a new document through bt_novoClick. Keys and
 * focus changes enter by eventFilter, which calls the box handlers, while Lancar_GRID is where a
 * typed line and a manual item meet. Linha_Edicao, shared by mfgDblClick and Lancar_GRID, decides
 * whether a line replaces a row or takes a free one.
 */
#include "sales_documents/unit_documento_itens.h"

#include "catalogue/busca_produtos.h"
#include "people_purchases/procurar_clientes.h"
#include "shell/controles/unit_filtro_teclas.h"
#include "people_purchases/unit_procurar_clientes.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/controles/unit_botao_comando.h"
#include "shell/controles/unit_selecionar_preco.h"
#include "shell/controles/unit_sombra.h"
#include "shell/controles/unit_valor_invalido.h"
#include "shell/operadores/usuarios.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/principal/registro_telas.h"
#include "shell/controles/unit_selecao_caixas.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// These positions must agree with the cell order that Linhas reads and carregarDocumento writes,
// and with the order of the row editor's boxes in concluir.
constexpr int kColunaCodigo = 0, kColunaDescricao = 1, kColunaInfAdicional = 2;

bool enter(const QKeyEvent *k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

// A maximum of 0 leaves the length limit as Qt sets it; the object name is what style sheets and
// findChild can address.
QLineEdit *caixa(const QString &nome, QWidget *pai, int maximo = 0) {
    auto *e = new QLineEdit(pai);
    e->setObjectName(nome);
    if (maximo > 0) e->setMaxLength(maximo);
    return e;
}

} // namespace

int TTelaDocumentoItens::sobreSombra3(QDialog &dialogo) { return Exibir_Sobre_Sombra(dialogo, 3); }

// The result is kept while the shadow is hidden again, and a null shadow simply means the screen
// opens without one.
int TTelaDocumentoItens::abrirSobreSombra3(const QString &tela, QWidget *pai) {
    Tform_sombra *s = Sombra(3);
    if (s) s->show();
    const int r = Registro_Telas().Abrir(tela, pai);
    if (s) s->hide();
    return r;
}

// The format is moved into formato_ first, so the body must read formato_ and not the emptied
// parameter. Nothing here may rely on a derived screen's overrides, because virtual calls do not
// reach them during base construction; that work waits for concluir and showEvent.
TTelaDocumentoItens::TTelaDocumentoItens(QWidget *pai, TFormato formato) : QDialog(pai), formato_(std::move(formato)) {
    setObjectName(formato_.objeto);
    setWindowTitle(formato_.titulo);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The selector uses the object name set above, so the background applies to the dialog itself
    // and is not inherited by its boxes and labels.
    setStyleSheet(QStringLiteral("#%1 { background: rgb(236, 240, 241); }").arg(formato_.objeto));
    layout_ = new QVBoxLayout(this);
    auto *titulo = new QLabel(formato_.titulo, this);
    titulo->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold; color: rgb(52, 73, 94);"));
    layout_->addWidget(titulo);

    // Header.
    auto *cab = new QGridLayout;
    edit_cliente = caixa(QStringLiteral("edit_cliente"), this);
    edit_cnpj = caixa(QStringLiteral("edit_cnpj"), this);
    edit_uf = caixa(QStringLiteral("edit_uf"), this);
    combo_vendedor = new QComboBox(this);
    combo_vendedor->setObjectName(QStringLiteral("combo_vendedor"));
    edit_emissao = caixa(QStringLiteral("edit_emissao"), this);
    edit_numero_dav = caixa(QStringLiteral("edit_numero_dav"), this);
    // These boxes are filled by the program. Click focus takes them out of the Tab chain but still
    // lets the operator click in and copy the text.
    for (QLineEdit *e : {edit_cnpj, edit_uf, edit_emissao, edit_numero_dav}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::ClickFocus);
    }
    const std::pair<QString, QWidget *> cabecalho[] = {{QStringLiteral("Cliente"), edit_cliente},   {QStringLiteral("CNPJ / CPF"), edit_cnpj},
                                                       {QStringLiteral("UF"), edit_uf},             {QStringLiteral("Vendedor"), combo_vendedor},
                                                       {QStringLiteral("Emissão"), edit_emissao},   {QStringLiteral("Número"), edit_numero_dav}};
    for (int i = 0; i < 6; ++i) {
        cab->addWidget(new QLabel(cabecalho[i].first, this), 0, i);
        cab->addWidget(cabecalho[i].second, 1, i);
    }
    cab->setColumnStretch(0, 5);
    cab->setColumnStretch(1, 2);
    cab->setColumnStretch(3, 2);
    layout_->addLayout(cab);

    // Items.
    mfg = new TGradeItens(this);
    // Every title whole and the row within the window ("Opera…" and "Sa…" were cut at its right).
    mfg->Ajustar_Aos_Titulos(kColunaDescricao, kColunaCodigo);
    mfg->setObjectName(QStringLiteral("mfg"));
    layout_->addWidget(mfg, 1);
    Edit_Codigo = caixa(QStringLiteral("Edit_Codigo"), this);
    Edit_Descricao = caixa(QStringLiteral("Edit_Descricao"), this);
    edit_inf_adicional = caixa(QStringLiteral("edit_inf_adicional"), this);
    Edit_Qtd = caixa(QStringLiteral("Edit_Qtd"), this, 15);
    edit_unidade = caixa(QStringLiteral("edit_unidade"), this);
    edit_unitario = caixa(QStringLiteral("edit_unitario"), this);
    edit_desconto = caixa(QStringLiteral("edit_desconto"), this, 15);
    edit_total = caixa(QStringLiteral("edit_total"), this);
    for (QLineEdit *e : {edit_unidade, edit_total}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::ClickFocus);
    }
    // The totals come from the grid's cells, so a removed row has to be followed by a new
    // calculation.
    mfg->aoExcluir = [this](int) {
        Calcular_Total_Produto();
        mfg->setCurrentCell(mfg->currentRow(), 0);
        mfg->setFocus();
    };
    // Past the first screenful of rows the additional information's column widens a little.
    mfg->aoCrescer = [this](int) { mfg->Definir_Largura_Twips(kColunaInfAdicional, formato_.twipsInfAdicionalCrescida); };
    connect(mfg, &TGradeItens::linhaClicada, this, [this](int) { Invisiveis(); });
    // A negative row means the double click hit no line and is ignored.
    connect(mfg, &TGradeItens::linhaDuploClique, this, [this](int linha) {
        if (linha >= 0) Proteger([this] { mfgDblClick(); });
    });

    // Footer boxes and labels; each screen lays them out with its own.
    edit_obs = caixa(QStringLiteral("edit_obs"), this);
    edit_desconto_porcento = caixa(QStringLiteral("edit_desconto_porcento"), this);
    edit_desconto_especie = caixa(QStringLiteral("edit_desconto_especie"), this);
    edit_acrescimo_especie = caixa(QStringLiteral("edit_acrescimo_especie"), this);
    lb_tot_produtos = rotuloTotal(QStringLiteral("lb_tot_produtos"));
    lb_tot_servico = rotuloTotal(QStringLiteral("lb_tot_servico"));
    lb_sub_total = rotuloTotal(QStringLiteral("lb_sub_total"));
    lb_total = rotuloTotal(QStringLiteral("lb_total"));
    lb_lucro_porcento = rotuloTotal(QStringLiteral("lb_lucro_porcento"));
    lb_lucro_especie = rotuloTotal(QStringLiteral("lb_lucro_especie"));
    lb_total->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold; color: rgb(192, 57, 43);"));
    lb_total->setMinimumWidth(160);

    for (QLineEdit *e : {Edit_Qtd, edit_unitario, edit_desconto, edit_desconto_porcento, edit_desconto_especie, edit_acrescimo_especie})
        Filtrar_Teclas(e);
    // The signal also fires when code changes the quantity, so the line total follows both typing
    // and setText. The unit price has no such connection: whoever changes it must call
    // Edit_QtdChange.
    connect(Edit_Qtd, &QLineEdit::textChanged, this, [this] { Edit_QtdChange(); });
}

TRotuloValor *TTelaDocumentoItens::rotuloTotal(const QString &nome) {
    auto *r = new TRotuloValor(QStringLiteral("0,00"), this);
    r->setObjectName(nome);
    r->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    r->setStyleSheet(QStringLiteral("font-size: 12pt; font-weight: bold; color: rgb(52, 73, 94);"));
    // Room for six-figure amounts: the footer's boxes give way, never the totals.
    r->setMinimumWidth(125);
    return r;
}

QPushButton *TTelaDocumentoItens::botao(QBoxLayout *linha, const QString &nome, const QString &texto, std::function<void()> acao) {
    return Botao_Comando(this, linha, nome, texto, 40, EstiloBotaoComando::Escuro, std::move(acao));
}

// Completes the set-up the constructor could not do, and must run once before the dialog is shown.
// The eight common boxes stand in the order of grid columns 0 to 7, with the screen's extra boxes
// following them.
void TTelaDocumentoItens::concluir(const std::vector<QWidget *> &extrasEditor, std::vector<QWidget *> ordemCampos,
                                   std::vector<QComboBox *> soSetas, QWidget *aposCtrlEnter) {
    std::vector<QWidget *> editor{Edit_Codigo, Edit_Descricao, edit_inf_adicional, Edit_Qtd, edit_unidade, edit_unitario, edit_desconto,
                                  edit_total};
    editor.insert(editor.end(), extrasEditor.begin(), extrasEditor.end());
    mfg->Definir_Editor(editor);
    ordemCampos_ = std::move(ordemCampos);
    soSetas_ = std::move(soSetas);
    aposCtrlEnter_ = aposCtrlEnter;
    // The filter goes on the widgets of the Enter order. A box left out of ordemCampos gets no
    // Enter, function-key or focus-out handling from eventFilter unless the screen installs the
    // filter itself.
    for (QWidget *w : ordemCampos_) w->installEventFilter(this);
    // Tab follows the row editor's boxes, skipping the read-only ones.
    QWidget *antes = nullptr;
    // The Tab chain is built in pairs, so the two skipped boxes leave no gap: quantity is followed
    // directly by unit price, and discount by the first extra box.
    for (QWidget *w : editor) {
        if (w == edit_unidade || w == edit_total) continue;
        if (antes) setTabOrder(antes, w);
        antes = w;
    }
    Config_Grid();
    Invisiveis();
}

// Qt sends a show event again when a hidden or minimised dialog comes back. Without the mostrada_
// guard that would call bt_novoClick a second time and clear what had been typed.
void TTelaDocumentoItens::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    if (mostrada_) return;
    mostrada_ = true;
    QWidget *principal = parentWidget() ? parentWidget()->window() : nullptr;
    // Over a main window wider than 1024 the dialog is 1024 x 768 and centred on it; otherwise it
    // fills the screen's available area. For a main window of 1366 x 768 at 0,0 the centres are
    // 682,383 and 511,383, which puts the dialog at 171,0.
    if (principal && principal->width() > 1024) {
        resize(1024, 768);
        move(principal->geometry().center() - rect().center());
    } else if (QScreen *s = screen()) {
        setGeometry(s->availableGeometry());
    }
    // The derived screen is fully built by now, so its bt_novoClick can be called. The operator's
    // salesperson is chosen afterwards because the reset rebuilds the list, and a blank one leaves
    // the choice as the reset made it.
    Proteger([this] {
        bt_novoClick();
        const QString vendedor = Operador().Usuario_Vendedor.trimmed();
        if (!vendedor.isEmpty()) escolherVendedor(vendedor);
    });
    // The screen opens new, with the operator's salesperson chosen: nothing typed yet.
    marcarSemPendencia();
}

// QDialog's close event also goes through reject, so closing the window by other means asks the
// same question, and a refusal keeps it open.
void TTelaDocumentoItens::reject() {
    if (!digitacao_.Pode_Descartar()) return;
    QDialog::reject();
}

// A name missing from the list is added at its end, so a saved document can show a salesperson who
// is no longer offered. An empty name is not added and, with no blank entry in the list, gives
// index -1, no choice.
void TTelaDocumentoItens::escolherVendedor(const QString &vendedor) {
    int i = combo_vendedor->findText(vendedor);
    if (i < 0 && !vendedor.isEmpty()) {
        combo_vendedor->addItem(vendedor);
        i = combo_vendedor->count() - 1;
    }
    combo_vendedor->setCurrentIndex(i);
}

void TTelaDocumentoItens::Reler_Vendedores() {
    // Both the emptiness and the current choice are read before clear() wipes them. With no
    // earlier choice, a list that was empty and now has three names selects index 0, while one
    // that already had names stays at -1.
    const bool vazia = combo_vendedor->count() == 0;
    const QString escolhido = combo_vendedor->currentText().trimmed();
    combo_vendedor->clear();
    combo_vendedor->addItems(Vendedores_Pedido());
    if (!escolhido.isEmpty()) escolherVendedor(escolhido);
    else combo_vendedor->setCurrentIndex(vazia && combo_vendedor->count() > 0 ? 0 : -1);
}

void TTelaDocumentoItens::Config_Grid() { mfg->Montar(formato_.colunas, formato_.linhas, kColunaDescricao, kColunaCodigo); }

int TTelaDocumentoItens::PROCURAR_LINHA() { return mfg->Proxima_Linha(); }

void TTelaDocumentoItens::Invisiveis() { mfg->Fechar_Editor(); }

// Text and Hint receive the same amount, so code reading either one finds the same value. Places
// that set only the text leave the old Hint in force.
void TTelaDocumentoItens::mostrarTotal(TRotuloValor *r, Currency v) {
    r->setText(v.formatQ(2));
    r->Hint = v.formatQ(2);
}

// The order matters: the salesperson is remembered before the list is cleared, and the zeros, date
// and number are written after the sweep that empties the boxes.
void TTelaDocumentoItens::limparTela(qint64 numeroMostrado) {
    lb_lucro_porcento->setText(QStringLiteral("0%"));
    lb_lucro_porcento->Hint = QStringLiteral("0,00");
    lb_lucro_especie->setText(QStringLiteral("R$ 0,00"));
    lb_lucro_especie->Hint = QStringLiteral("0,00");
    // Drops a row left under edit, so that the next launched line goes to a free row of the new
    // document instead of replacing a row.
    Linha_Edicao = -1;
    const QString vendedor = combo_vendedor->currentText();
    // The search is recursive and takes in the line edits a derived screen added, so a value that
    // must survive "Novo" has to be set again after this call.
    for (QLineEdit *c : findChildren<QLineEdit *>()) c->clear();
    combo_vendedor->clear();
    combo_vendedor->addItems(Vendedores_Pedido());
    // A salesperson no longer in the list gives -1 here, an empty choice; unlike escolherVendedor,
    // the reset does not add the name back.
    combo_vendedor->setCurrentIndex(combo_vendedor->findText(vendedor));
    for (TRotuloValor *r : {lb_sub_total, lb_tot_produtos, lb_total, lb_tot_servico}) mostrarTotal(r, Currency());
    for (QLineEdit *c : {edit_desconto_porcento, edit_desconto_especie, edit_acrescimo_especie}) c->setText(QStringLiteral("0,00"));
    Invisiveis();
    Config_Grid();
    edit_emissao->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    // The number is padded to at least six digits: 123 shows as 000123, and 1234567 is shown
    // whole.
    edit_numero_dav->setText(QStringLiteral("%1").arg(numeroMostrado, 6, 10, QLatin1Char('0')));
    // With the print mark set, the focus is left where it is. The mark serves for one reset and is
    // cleared right after it.
    if (!Imprimir_Apos_Gravar) edit_cliente->setFocus();
    Imprimir_Apos_Gravar = false;
    // The price box opens to typing when the setting reads exactly "1"; a blank or different value
    // keeps it disabled. The pointer is dereferenced, so each screen's format must supply
    // iniUnitario in place of its null default.
    edit_unitario->setEnabled(Ler_Ini(Ini_Configuracoes(), *formato_.iniUnitario).trimmed() == QLatin1String("1"));
}

void TTelaDocumentoItens::aplicarCliente(const TClientePedido &c) {
    edit_cliente->setText(c.nome);
    edit_cnpj->setText(c.documento);
    edit_uf->setText(c.uf);
}

// A customer found directly from the text fills the header and moves on to the salesperson.
// Otherwise the search dialog opens with the typed text, and the focus comes back to this box with
// its content selected.
void TTelaDocumentoItens::edit_clienteEnter() {
    if (const auto c = Cliente_Pedido(edit_cliente->text())) {
        aplicarCliente(*c);
        combo_vendedor->setFocus();
        if (combo_vendedor->currentText().trimmed().isEmpty() && combo_vendedor->count() > 0) combo_vendedor->setCurrentIndex(0);
        return;
    }
    Tform_procurar_clientes busca(this);
    busca.Hint = formato_.hintClientes;
    busca.Edit1->setText(edit_cliente->text().trimmed());
    if (busca.exec() == QDialog::Accepted && busca.Escolhido()) {
        // The search result is read again by code to obtain the document and state as well; if
        // that finds nothing, the chosen name alone is used.
        if (const auto c = Cliente_Pedido_Por_Codigo(busca.Escolhido()->codigo)) aplicarCliente(*c);
        else edit_cliente->setText(busca.Escolhido()->nome);
    }
    edit_cliente->setFocus();
    edit_cliente->selectAll();
}

// Fills the document and state from the name without changing the name itself. carregarDocumento
// relies on it too, after setting the customer.
void TTelaDocumentoItens::edit_clienteExit() {
    if (const auto c = Cliente_Pedido_Por_Nome(edit_cliente->text())) {
        edit_cnpj->setText(c->documento);
        edit_uf->setText(c->uf);
    }
}

// Opens the row editor on the current row, or on row 0 when there is none. Lancar_GRID also calls
// it to start the next line.
void TTelaDocumentoItens::mfgDblClick() {
    int linha = mfg->currentRow();
    if (linha < 0) linha = 0;
    mfg->setCurrentCell(linha, 0);
    // A row without a code counts as new. With lines in rows 0 to 2, opening blank row 7 leaves -1
    // here, and the launched line lands in row 3, the first free one, so no gap appears.
    Linha_Edicao = mfg->Celula(linha, kColunaCodigo).trimmed().isEmpty() ? -1 : linha;
    mfg->Abrir_Editor(linha);
    aoAbrirEditor(linha);
    // Events already queued run before the focus is set, not after it. Handlers can therefore run
    // in the middle of this method, so the row state is settled beforehand.
    QApplication::processEvents();
    Edit_Codigo->setFocus();
    Edit_Codigo->selectAll();
}

// Puts the code in its normal form, then copies name, unit and price from the product. An empty or
// unknown code returns early and leaves the other boxes alone; Lancar_GRID is what refuses an
// unknown one.
void TTelaDocumentoItens::Edit_CodigoExit() {
    const QString codigo = Codigo_Pedido_Seis(Edit_Codigo->text());
    if (codigo != Edit_Codigo->text()) Edit_Codigo->setText(codigo);
    if (codigo.isEmpty()) return;
    const auto p = Produto_Pedido(codigo);
    if (!p) return;
    Edit_Codigo->setText(p->codigo);
    Edit_Descricao->setText(p->nome);
    edit_unidade->setText(p->unidade);
    // The choice is offered when the second price is above zero and differs from the first. With
    // 10,00 and 9,00 the dialog opens; with 10,00 and 0,00, or twice 10,00, the sale price goes in
    // directly.
    if (p->preco2 > Currency() && p->preco2 != p->venda) {
        Tform_selecionar_preco d(this);
        d.bt_preco1->setText(QStringLiteral("R$ ") + p->venda.formatQ(2));
        d.bt_preco1->Hint = p->venda.formatQ(2);
        d.bt_preco2->setText(QStringLiteral("R$ ") + p->preco2.formatQ(2));
        d.bt_preco2->Hint = p->preco2.formatQ(2);
        // The dialog's Hint carries the answer back. It starts as the sale price, which therefore
        // stands if the dialog closes without changing it.
        d.Hint = p->venda.formatQ(2);
        sobreSombra3(d);
        edit_unitario->setText(d.Hint);
        Edit_Qtd->setFocus();
    } else {
        edit_unitario->setText(p->venda.formatQ(2));
    }
    // Setting the price does not trigger a calculation, so the line total has to be refreshed
    // here.
    Edit_QtdChange();
}

// One single match is taken at once, through the same path as a typed code. No match or several
// open the product search, which must be prepared with the name before its screen is opened; the
// answer arrives in Responder_Busca_Produto.
void TTelaDocumentoItens::Edit_DescricaoEnter() {
    const QString nome = Edit_Descricao->text();
    const QStringList codigos = Produtos_Pedido_Com_Nome(nome);
    if (codigos.size() == 1) {
        Edit_Codigo->setText(codigos.first());
        Edit_CodigoExit();
        proximoCampo(Edit_Descricao);
        return;
    }
    Busca_Produto().Preparar(nome);
    Registro_Telas().Abrir(QStringLiteral("Tform_procurar_produtos"), this);
}

// The code alone would be enough for Edit_CodigoExit to fill the line. The focus moves on only
// while the editor is open, as a hidden box is no place for it.
void TTelaDocumentoItens::Responder_Busca_Produto(const QString &, const TProdutoEscolhido &produto) {
    Edit_Codigo->setText(produto.codigo);
    Edit_CodigoExit();
    if (edit_inf_adicional->isVisible()) edit_inf_adicional->setFocus();
}

// This total is gross: the line discount is taken off in Lancar_GRID, not while typing.
void TTelaDocumentoItens::Edit_QtdChange() { edit_total->setText(Total_Linha_Pedido(Edit_Qtd->text(), edit_unitario->text())); }

void TTelaDocumentoItens::edit_unitarioExit() {
    // A mistyped price or quantity stays as typed for the line's launch to refuse by name.
    if (E_Numero(edit_unitario->text().trimmed()) || edit_unitario->text().trimmed().isEmpty())
        edit_unitario->setText(Texto_Moeda(edit_unitario->text()));
    // A blank quantity becomes 0, which Lancar_GRID then refuses as missing. The explicit
    // recalculation below is still needed, since a quantity left unchanged sends no signal after a
    // new price.
    if (Edit_Qtd->text().trimmed().isEmpty()) Edit_Qtd->setText(QStringLiteral("0"));
    Edit_QtdChange();
}

// The item passes through the editor's boxes so that it gets the same checks as a typed line.
// Lancar_GRID works the total out again, so item.total is not what the grid finally holds.
void TTelaDocumentoItens::Receber_Item_Manual(const ItemManual &item) {
    Edit_Codigo->setText(item.codigo);
    Edit_Descricao->setText(item.descricao);
    Edit_Qtd->setText(item.quantidade);
    edit_unitario->setText(item.unitario);
    edit_desconto->setText(item.desconto);
    edit_total->setText(item.total);
    Lancar_GRID();
}

// The refusals come before the first write to the grid. A refused line leaves Linha_Edicao as it
// was and the boxes filled, so the corrected line still goes to its intended row.
void TTelaDocumentoItens::Lancar_GRID() {
    if (Edit_Descricao->text().trimmed().isEmpty()) {
        dialogos().aviso(QStringLiteral("Informe a descrição do item."));
        Edit_Descricao->setFocus();
        return;
    }
    if (Recusar_Valor_Invalido({{Edit_Qtd, QStringLiteral("Qtd.")},
                                {edit_unitario, QStringLiteral("Unit. R$")},
                                {edit_desconto, QStringLiteral("Desc. R$")}}))
        return;
    if (Recusar_Quantidade_Invalida({{Edit_Qtd, QStringLiteral("Qtd.")}})) return;
    // Blank boxes get a number before the arithmetic. A defaulted quantity or price is then
    // refused below as zero, so in practice only the discount can stay blank. For 3 at 10,00 less
    // a discount of 2,00 the net total is 28,00.
    const std::pair<QLineEdit *, const char *> padroes[] = {
        {Edit_Qtd, "0"}, {edit_unitario, "0,00"}, {edit_desconto, "0"}, {edit_total, "0,00"}};
    for (const auto &[c, p] : padroes)
        if (c->text().trimmed().isEmpty()) c->setText(QLatin1String(p));
    // The line total is net of the line discount; it is worked out from quantity and price each
    // time, so a line launched again (a failed try, a line edited anew) loses its discount once.
    const Currency liquido = Valor_Pedido(Total_Linha_Pedido(Edit_Qtd->text(), edit_unitario->text())) - Valor_Pedido(edit_desconto->text());
    if (Valor_Pedido(Edit_Qtd->text()).isZero()) {
        dialogos().aviso(QStringLiteral("Informe a quantidade."));
        Edit_Qtd->setFocus();
        return;
    }
    if (Valor_Pedido(edit_unitario->text()).isZero()) {
        dialogos().aviso(QStringLiteral("Informe o valor unitário."));
        edit_unitario->setFocus();
        return;
    }
    QString custo = QStringLiteral("0"), tipo;
    // A manual line has no product record: it keeps the typed description, a cost of 0 and an
    // empty type. Other codes must exist in the catalogue, whose name replaces the description in
    // the box.
    if (Edit_Codigo->text() != kCodigoManual) {
        const auto p = Produto_Pedido_Codigo(Edit_Codigo->text());
        if (!p) {
            dialogos().aviso(QStringLiteral("Item não cadastrado."));
            Edit_Codigo->setFocus();
            return;
        }
        custo = Texto_Curto(p->custo);
        tipo = p->tipo;
        Edit_Descricao->setText(p->nome);
    }
    // The net total must be in its box before Gravar_Editor, which stores the boxes in the row.
    edit_total->setText(liquido.formatQ(2));
    // The target row is fixed before anything is written; afterwards the first free row would be a
    // different one.
    const int linha = Linha_Edicao >= 0 ? Linha_Edicao : PROCURAR_LINHA();
    Linha_Edicao = -1;
    mfg->Gravar_Editor(linha);
    // The screen's hook and the cost and type cells come before the totals, because
    // Calcular_Total_Produto reads these cells back through Linhas.
    aoLancarLinha(linha);
    mfg->Definir_Celula(linha, formato_.colunaCusto, custo);
    mfg->Definir_Celula(linha, formato_.colunaTipo, tipo);
    Calcular_Total_Produto();
    // The editor moves to the next free row, ready for another line; its blank code makes
    // mfgDblClick leave Linha_Edicao at -1.
    mfg->setCurrentCell(PROCURAR_LINHA(), 0);
    mfgDblClick();
}

// Columns 0 to 7 are fixed for the screens, while cost and type sit where the format places them.
// The operation comes from a virtual method, as not every screen has a column for it.
std::vector<TLinhaPedido> TTelaDocumentoItens::Linhas() const {
    std::vector<TLinhaPedido> l;
    l.reserve(mfg->rowCount());
    for (int r = 0; r < mfg->rowCount(); ++r) {
        TLinhaPedido x;
        x.codigo = mfg->Celula(r, 0);
        x.descricao = mfg->Celula(r, 1);
        x.inf_adicional = mfg->Celula(r, 2);
        x.quantidade = mfg->Celula(r, 3);
        x.unidade = mfg->Celula(r, 4);
        x.unitario = mfg->Celula(r, 5);
        x.desconto = mfg->Celula(r, 6);
        x.total = mfg->Celula(r, 7);
        x.operacao = operacaoDaLinha(r);
        x.custo = mfg->Celula(r, formato_.colunaCusto);
        x.tipo = mfg->Celula(r, formato_.colunaTipo);
        l.push_back(x);
    }
    return l;
}

bool TTelaDocumentoItens::Rodape_Recusado() {
    return Recusar_Valor_Invalido({{edit_desconto_porcento, QStringLiteral("Desconto %")},
                                   {edit_desconto_especie, QStringLiteral("Desconto R$")},
                                   {edit_acrescimo_especie, QStringLiteral("Acréscimo R$")}}) != nullptr;
}

void TTelaDocumentoItens::Calcular_Total_Produto() {
    // Only an empty box means 0,00: a mistyped one stays for the save to refuse.
    for (QLineEdit *c : {edit_desconto_porcento, edit_desconto_especie, edit_acrescimo_especie})
        if (c->text().trimmed().isEmpty()) c->setText(QStringLiteral("0,00"));
    // The leading :: reaches the free function of the same name, which this method would otherwise
    // hide. Grid lines and footer amounts go in together, so a change to either needs a new call.
    const TTotaisPedido t = ::Calcular_Total_Produto(Linhas(), Valor_Pedido(edit_desconto_porcento->text()),
                                                     Valor_Pedido(edit_desconto_especie->text()), Valor_Pedido(edit_acrescimo_especie->text()));
    mostrarTotal(lb_sub_total, t.vendas);
    mostrarTotal(lb_tot_produtos, t.vendas);
    // The service total is shown as zero here, whereas a loaded document shows its saved amount
    // until the next calculation.
    mostrarTotal(lb_tot_servico, Currency());
    mostrarTotal(lb_total, t.total);
    lb_lucro_especie->setText(QStringLiteral("R$ ") + t.lucro.formatQ(2));
    lb_lucro_especie->Hint = t.lucro.formatQ(2);
    lb_lucro_porcento->setText(Texto_Curto(t.margem) + QLatin1Char('%'));
    lb_lucro_porcento->Hint = t.margem.formatQ(2);
    // Called last, so the screen's own labels can build on the totals already shown.
    aoCalcularTotais(t);
}

// Shows the saved totals as stored instead of calculating them from the lines. The grid has to be
// empty beforehand: lines go to the first free row and would otherwise be added after those
// already there.
void TTelaDocumentoItens::carregarDocumento(const TPedidoSalvo &p) {
    edit_cliente->setText(p.cliente);
    escolherVendedor(p.vendedor);
    edit_obs->setText(p.observacao);
    edit_desconto_porcento->setText(p.desconto_porcento.formatQ(2));
    edit_desconto_especie->setText(p.desconto_especie.formatQ(2));
    edit_acrescimo_especie->setText(p.acrescimo.formatQ(2));
    lb_tot_produtos->setText(p.total_produtos.formatQ(2));
    lb_tot_servico->setText(p.total_servicos.formatQ(2));
    lb_sub_total->setText(p.sub_total.formatQ(2));
    lb_total->setText(p.total.formatQ(2));
    lb_lucro_porcento->setText(Texto_Curto(p.lucro_porcento) + QLatin1Char('%'));
    lb_lucro_especie->setText(QStringLiteral("R$ ") + p.lucro_especie.formatQ(2));
    for (const TLinhaPedido &l : p.linhas) {
        const int linha = PROCURAR_LINHA();
        const QString c[] = {l.codigo, l.descricao, l.inf_adicional, l.quantidade, l.unidade, l.unitario, l.desconto, l.total};
        // The array follows columns 0 to 7 as Linhas reads them. Writing the code cell is what
        // makes the next PROCURAR_LINHA move on to another row.
        for (int i = 0; i < 8; ++i) mfg->Definir_Celula(linha, i, c[i]);
        mfg->Definir_Celula(linha, formato_.colunaCusto, l.custo);
        mfg->Definir_Celula(linha, formato_.colunaTipo, l.tipo);
        aoPreencherLinha(linha, l);
    }
    edit_clienteExit();
}

void TTelaDocumentoItens::Panel11Click() { abrirSobreSombra3(QStringLiteral("Tform_cad_cliente"), this); }

// The dialog receives this screen as its target, and the finished item comes back through
// Receber_Item_Manual.
void TTelaDocumentoItens::Panel16Click() {
    Tform_digitacao_manual d(this);
    d.Hint = formato_.hintManual;
    d.Destino_Pedido = this;
    d.Destino_Orcamento = this;
    sobreSombra3(d);
}

void TTelaDocumentoItens::proximoCampo(QWidget *de) { Proximo_Campo(ordemCampos_, de); }

void TTelaDocumentoItens::keyPressEvent(QKeyEvent *k) {
    // Buttons the screen did not create are null and are skipped, as are disabled ones. click()
    // runs the same action as the mouse.
    const auto aperta = [](QPushButton *b) {
        if (b && b->isEnabled()) b->click();
    };
    switch (k->key()) {
    case Qt::Key_F2: aperta(bt_novo); return;
    case Qt::Key_F3: aperta(bt_gravar); return;
    case Qt::Key_F4: aperta(bt_abrir); return;
    case Qt::Key_F5: aperta(bt_excluir); return;
    case Qt::Key_F6: aperta(bt_imprimir); return;
    case Qt::Key_Escape:
        // The first Esc closes an open row editor; the screen itself is asked to close only when
        // no editor is showing.
        if (mfg->Editor_Visivel()) Invisiveis();
        else reject();
        return;
    // Plain Enter stops here, because QDialog would otherwise press its default button. Ctrl+Enter
    // leaves the items and goes to the footer box named in concluir.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (k->modifiers() & Qt::ControlModifier) {
            Invisiveis();
            if (aposCtrlEnter_) aposCtrlEnter_->setFocus();
        }
        return;
    default:
        if (!teclaPropria(k->key())) QDialog::keyPressEvent(k);
    }
}

// Sees keys and focus changes before the box does. Returning true for a key keeps the box from
// receiving it.
bool TTelaDocumentoItens::eventFilter(QObject *objeto, QEvent *evento) {
    auto *w = qobject_cast<QWidget *>(objeto);
    if (evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        const int tecla = k->key();
        // These keys go straight to the dialog's handler, so F2 to F8, Esc and Ctrl+Enter work the
        // same from a filtered box; F7 and F8 end up in teclaPropria.
        if ((tecla >= Qt::Key_F2 && tecla <= Qt::Key_F8) || tecla == Qt::Key_Escape || (enter(k) && (k->modifiers() & Qt::ControlModifier))) {
            keyPressEvent(k);
            return true;
        }
        // The salesperson's list (and the screen's own) change only with Up and Down.
        const bool soSetas = std::find(soSetas_.begin(), soSetas_.end(), objeto) != soSetas_.end();
        // A combo box normally jumps to an entry when a letter is typed; swallowing other keys
        // prevents a change of choice by accident, while Tab can still leave the list.
        if (soSetas && !enter(k) && tecla != Qt::Key_Up && tecla != Qt::Key_Down && tecla != Qt::Key_Tab && tecla != Qt::Key_Backtab)
            return true;
        if (!enter(k)) return QDialog::eventFilter(objeto, evento);
        // The order of the tests matters. An accepted quantity fails its test and falls through to
        // proximoCampo, and enterProprio is asked before the surcharge box, so a screen can take
        // over that Enter.
        Proteger([&] {
            if (objeto == edit_cliente) edit_clienteEnter();
            else if (objeto == combo_vendedor) {
                mfg->setCurrentCell(PROCURAR_LINHA(), 0);
                mfgDblClick();
            } else if (objeto == Edit_Descricao) Edit_DescricaoEnter();
            // A bar code read into the quantity stays there, refused, until a quantity is typed.
            else if (objeto == Edit_Qtd && Recusar_Quantidade_Invalida({{Edit_Qtd, QStringLiteral("Qtd.")}})) return;
            else if (objeto == edit_desconto) enterNoDesconto();
            else if (enterProprio(objeto)) return;
            else if (objeto == edit_acrescimo_especie) {
                // Enter in the surcharge box finishes the document: the amount is formatted and
                // the totals renewed before the save.
                edit_acrescimo_especie->setText(Texto_Moeda(edit_acrescimo_especie->text()));
                Calcular_Total_Produto();
                bt_gravarClick();
            } else proximoCampo(w);
        });
        return true;
    }
    if (evento->type() == QEvent::FocusOut) {
        // An exit that Saida_Pelo_Operador does not accept skips the handlers below, so no lookup
        // or price dialog starts from it.
        if (!Saida_Pelo_Operador(*evento)) return QDialog::eventFilter(objeto, evento);
        Proteger([&] {
            if (objeto == Edit_Codigo) Edit_CodigoExit();
            else if (objeto == edit_cliente) edit_clienteExit();
            else if (objeto == Edit_Qtd) Edit_QtdChange();
            else if (objeto == edit_unitario) edit_unitarioExit();
            else if (objeto == edit_desconto_porcento || objeto == edit_desconto_especie || objeto == edit_acrescimo_especie) {
                auto *l = static_cast<QLineEdit *>(objeto);
                // The amount is put in money form first, and the totals are then calculated from
                // the rewritten text.
                l->setText(Texto_Moeda(l->text()));
                Calcular_Total_Produto();
            }
        });
    } else if (evento->type() == QEvent::FocusIn) {
        if (objeto == Edit_Qtd) aoEntrarNaQuantidade();
        else if (objeto == edit_unitario && !Caixa_Devolvida(edit_unitario)) edit_unitario->selectAll();
    }
    // Focus events are passed on, so the box still does its own focus handling after these steps.
    return QDialog::eventFilter(objeto, evento);
}
