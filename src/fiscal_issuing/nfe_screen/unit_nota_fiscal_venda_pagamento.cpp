/*
 * Runs the payment and transport dialog of the NF-e, working on the note state that
 * Nota_Eletronica() shares with other code. The first showing copies that state into the boxes and
 * the instalment grid, and Definir_Total gives the amount the instalments must add up to. Each
 * line is typed in boxes laid over the grid and launched by Gravar_Linha, which then opens the
 * next line, empties an excessive one, or finishes once the sum equals the total. Finishing stores
 * the instalments in the note, while the transport data and the complementary text are stored by
 * done(), whichever way the dialog closes. Keys pass through eventFilter, which moves Enter from
 * field to field.
 */
#include "fiscal_issuing/nfe_screen/unit_nota_fiscal_venda_pagamento.h"
#include "shell/controles/unit_botao_comando.h"

#include "fiscal_issuing/nfe_screen/nota_eletronica.h"
#include "fiscal_issuing/nfe_screen/transportadoras.h"
#include "fiscal_issuing/nfe_screen/unit_cad_transportadora.h"
#include "shell/controles/unit_filtro_teclas.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/unit_dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/controles/unit_sombra.h"
#include "shell/controles/unit_valor_invalido.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/controles/unit_selecao_caixas.h"

#include <QComboBox>
#include <QDate>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

constexpr int kLinhasParcelas = 13;
// Index of "Forma de Pagto" in colunas(); the two must move together.
constexpr int kColunaForma = 2;
// The texts are compared and stored as they stand: mask_emissaoEnter looks for "DINHEIRO"
// literally, so rewording it here alone would stop cash lines from falling due today.
const QStringList kFormas = {QStringLiteral("DINHEIRO"), QStringLiteral("CARTÃO"), QStringLiteral("TRANSFERÊNCIA"),
                             QStringLiteral("BOLETO BANCÁRIO")};

bool enter(const QKeyEvent *k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }
// Text that is no amount counts as zero here, so a caller that must tell a typing error from a
// real zero checks E_Numero first, as Gravar_Linha does.
Currency moeda(const QString &t) { return Texto_Para_Moeda(t.trimmed()).value_or(Currency()); }
// Today plus `dias`, in the same day/month/year layout as the mask of mask_emissao: on 10/03/2025,
// hoje(30) gives "09/04/2025".
QString hoje(int dias = 0) { return QDate::currentDate().addDays(dias).toString(QStringLiteral("dd/MM/yyyy")); }

QLineEdit *caixa(const QString &nome, QWidget *pai) {
    auto *e = new QLineEdit(pai);
    e->setObjectName(nome);
    return e;
}

// The order of the first four columns is fixed by the rest of the code: cells 0 to 3 are read and
// written by number as term, amount, form and due date, and Definir_Editor receives its boxes in
// the same order.
std::vector<TColunaGrade> colunas() {
    const Qt::Alignment centro = Qt::AlignCenter;
    std::vector<TColunaGrade> c = {{QStringLiteral("Prazo"), 1090, centro},
                                   {QStringLiteral("Valor R$"), 1300},
                                   {QStringLiteral("Forma de Pagto"), 2300, centro},
                                   {QStringLiteral("Vencimento"), 1300, centro}};
    // The cells past the due date are cleared with the line and hold nothing the operator
    // reads: out of sight, not as untitled green columns beside the instalments.
    for (int i = 4; i < 20; ++i) c.push_back({QString(), 0});
    return c;
}

} // namespace

// Builds the widgets and an empty grid only; the note is not read until showEvent, so it may still
// change between construction and the first showing.
Tform_nota_fiscal_venda_pagamento::Tform_nota_fiscal_venda_pagamento(QWidget *pai) : QDialog(pai) {
    setObjectName(QStringLiteral("form_nota_fiscal_venda_pagamento"));
    setWindowTitle(QStringLiteral("Forma de pagamento / Transporte"));
    resize(900, 640);
    // Every showing centred over the NF-e, framed by the window manager or not: it opened in two
    // different places.
    Centrar_Janela(*this);
    auto *v = new QVBoxLayout(this);
    lb_total = new QLabel(QStringLiteral("TOTAL R$ 0,00"), this);
    lb_total->setObjectName(QStringLiteral("lb_total"));
    lb_total->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold; color: rgb(192, 57, 43);"));
    v->addWidget(lb_total);

    // The automatic split is not offered: its group stays greyed out.
    gb_parcelas = new QGroupBox(QStringLiteral("Parcelas: "), this);
    auto *gp = new QHBoxLayout(gb_parcelas);
    for (const char *r : {"Entrada R$:", "Quant. Parcelas:", "Intervalo dias:", "Vencimento 1ª:"}) {
        gp->addWidget(new QLabel(QString::fromUtf8(r), gb_parcelas));
        gp->addWidget(new QLineEdit(gb_parcelas));
    }
    gp->addWidget(new QPushButton(QStringLiteral("Gerar parcelas"), gb_parcelas));
    auto *lanc = new QHBoxLayout;
    lanc->addWidget(new QLabel(QStringLiteral("Forma de lançamento do pagamento:"), this));
    combo_lancamento = new QComboBox(this);
    combo_lancamento->setObjectName(QStringLiteral("combo_lancamento"));
    combo_lancamento->addItem(QStringLiteral("MANUAL"));
    lanc->addWidget(combo_lancamento, 1);
    v->addLayout(lanc);
    v->addWidget(gb_parcelas);

    MFG_FPagto = new TGradeItens(this);
    MFG_FPagto->setObjectName(QStringLiteral("MFG_FPagto"));
    v->addWidget(MFG_FPagto, 1);
    Edit_Prazo = caixa(QStringLiteral("Edit_Prazo"), this);
    Filtrar_Teclas(Edit_Prazo, RegraTeclas::Digitos);
    Edit_Valor = caixa(QStringLiteral("Edit_Valor"), this);
    Filtrar_Teclas(Edit_Valor);
    combo_pagamento = new QComboBox(this);
    combo_pagamento->setObjectName(QStringLiteral("combo_pagamento"));
    combo_pagamento->setEditable(false);
    mask_emissao = caixa(QStringLiteral("mask_emissao"), this);
    // With this mask an empty box reads "//" and not an empty string, so a missing date is caught
    // by Data_Valida rather than by isEmpty().
    mask_emissao->setInputMask(QStringLiteral("99/99/9999;_"));
    // One box per column, from column 0 on.
    MFG_FPagto->Definir_Editor({Edit_Prazo, Edit_Valor, combo_pagamento, mask_emissao});
    MFG_FPagto->aoCrescer = [this](int) { MFG_FPagto->Definir_Largura_Twips(kColunaForma, 2950); };
    // Negative rows must be stopped here, because MFG_FPagtoDblClick takes a negative current row
    // as row 0 and would open the first line.
    connect(MFG_FPagto, &TGradeItens::linhaDuploClique, this, [this](int linha) {
        if (linha >= 0) Proteger([&] { MFG_FPagtoDblClick(); });
    });

    // Transport.
    auto *tr = new QGridLayout;
    combo_transportador = new QComboBox(this);
    combo_transportador->setObjectName(QStringLiteral("combo_transportador"));
    // Editable so that a carrier outside the list can be typed, and so that setCurrentText can
    // show a stored name that is no longer registered; a fixed list would ignore such a name.
    combo_transportador->setEditable(true);
    combo_transportador->setMinimumWidth(220);
    combo_frete = new QComboBox(this);
    combo_frete->setObjectName(QStringLiteral("combo_frete"));
    // The note stores the index of the entry, not its text, so reordering these entries would
    // change the meaning of notes already filled.
    combo_frete->addItems({QStringLiteral("0 - Remetente"), QStringLiteral("1 - Destinatário"), QStringLiteral("2 - Sem Frete")});
    edit_quant = caixa(QStringLiteral("edit_quant"), this);
    edit_especie = caixa(QStringLiteral("edit_especie"), this);
    edit_marca = caixa(QStringLiteral("edit_marca"), this);
    edit_peso_bruto = caixa(QStringLiteral("edit_peso_bruto"), this);
    edit_peso_liquido = caixa(QStringLiteral("edit_peso_liquido"), this);
    Filtrar_Teclas(edit_quant, RegraTeclas::Digitos);
    Filtrar_Teclas(edit_peso_bruto);
    Filtrar_Teclas(edit_peso_liquido);
    const std::vector<std::pair<QString, QWidget *>> campos = {
        {QStringLiteral(" Transportadora:"), combo_transportador}, {QStringLiteral("Frete por conta:"), combo_frete},
        {QStringLiteral("Volume:"), edit_quant},                   {QStringLiteral("Espécie:"), edit_especie},
        {QStringLiteral("Marca:"), edit_marca},                    {QStringLiteral("Peso bruto:"), edit_peso_bruto},
        {QStringLiteral("Peso líquido:"), edit_peso_liquido}};
    for (size_t i = 0; i < campos.size(); ++i) {
        tr->addWidget(new QLabel(campos[i].first, this), 0, static_cast<int>(i));
        tr->addWidget(campos[i].second, 1, static_cast<int>(i));
    }
    tr->setColumnStretch(0, 3);
    v->addLayout(tr);
    v->addWidget(new QLabel(QStringLiteral(" Informação complementar:"), this));
    memo_inf_complementar = new QPlainTextEdit(this);
    memo_inf_complementar->setObjectName(QStringLiteral("memo_inf_complementar"));
    memo_inf_complementar->setMaximumHeight(90);
    v->addWidget(memo_inf_complementar);

    auto *h = new QHBoxLayout;
    const auto botao = [this, h](const QString &nome, const QString &texto, void (Tform_nota_fiscal_venda_pagamento::*acao)()) {
        return Botao_Comando(this, h, nome, texto, 38, EstiloBotaoComando::Padrao, [this, acao] { (this->*acao)(); });
    };
    bt_cadastrar_Transportadora = botao(QStringLiteral("bt_cadastrar_Transportadora"), QStringLiteral("Cadastrar Transportadora"),
                                        &Tform_nota_fiscal_venda_pagamento::bt_cadastrar_TransportadoraClick);
    Panel3 = botao(QStringLiteral("Panel3"), QStringLiteral("Novo"), &Tform_nota_fiscal_venda_pagamento::Panel3Click);
    Panel2 = botao(QStringLiteral("Panel2"), QStringLiteral("Finalizar (F3)"), &Tform_nota_fiscal_venda_pagamento::Panel2Click);
    v->addLayout(h);

    // The path Enter follows through proximoCampo, and also the set of fields whose keys and focus
    // changes reach eventFilter: a field left out gets neither. Enter leaves this path at
    // combo_frete and combo_lancamento, which open an instalment line, and at mask_emissao, which
    // launches it.
    ordem_ = {combo_transportador, combo_frete, edit_quant, edit_especie, edit_marca, edit_peso_bruto, edit_peso_liquido,
              combo_lancamento,    Edit_Prazo,  Edit_Valor, combo_pagamento, mask_emissao};
    for (QWidget *w : ordem_) w->installEventFilter(this);
    MFG_FPagto->installEventFilter(this);
    Config_Grid_FPagto();
}

// The total is kept as text and parsed at each comparison, so it must be set before instalments
// are typed and in a form Texto_Para_Moeda can read.
void Tform_nota_fiscal_venda_pagamento::Definir_Total(const QString &total) {
    totalHint_ = total;
    lb_total->setText(QStringLiteral("TOTAL R$ ") + total);
}

// Sets the grid up afresh for a new set of lines and leaves no cell current; MFG_FPagtoDblClick
// then falls back to row 0.
void Tform_nota_fiscal_venda_pagamento::Config_Grid_FPagto() {
    MFG_FPagto->Montar(colunas(), kLinhasParcelas, 0, 0);
    MFG_FPagto->setCurrentCell(-1, -1);
}

int Tform_nota_fiscal_venda_pagamento::PROCURAR_LINHA_FPAGTO() { return MFG_FPagto->Proxima_Linha(); }

// Adds up the amount column over all rows, skipping blank ones. It reads the grid and not the
// boxes, so an amount still being typed is not counted until Gravar_Linha has written it.
Currency Tform_nota_fiscal_venda_pagamento::Valor_Processado_Orcamento() const {
    Currency soma;
    for (int l = 0; l < MFG_FPagto->rowCount(); ++l) {
        const QString v = MFG_FPagto->Celula(l, 1).trimmed();
        if (!v.isEmpty()) soma += moeda(v);
    }
    return soma;
}

void Tform_nota_fiscal_venda_pagamento::Invisiveis_pagto() { MFG_FPagto->Fechar_Editor(); }

void Tform_nota_fiscal_venda_pagamento::Desativar_PagtoAutomarico() { gb_parcelas->setEnabled(false); }

// Clearing an editable combo also empties its text, so the carrier is set again from the note
// after the refill. What is typed in the box reaches the note only in done(), so the name shown
// here is the one last stored there.
void Tform_nota_fiscal_venda_pagamento::Carregar_Transportadoras() {
    combo_transportador->clear();
    combo_transportador->addItem(QStringLiteral("O MESMO"));
    combo_transportador->addItems(Nomes_Transportadoras());
    combo_transportador->setCurrentText(Nota_Eletronica().NFe_Transportadora);
}

void Tform_nota_fiscal_venda_pagamento::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // Qt sends a show event each time the window reappears; without this guard a later one would
    // rebuild the grid and lose the lines typed so far.
    if (mostrada_) return;
    mostrada_ = true;
    const TEstadoNfe &n = Nota_Eletronica();
    Carregar_Transportadoras();
    edit_quant->setText(n.NFe_Volumes);
    edit_especie->setText(n.NFe_Especie);
    edit_marca->setText(n.NFe_Marca);
    edit_peso_bruto->setText(n.NFe_Peso_Bruto);
    edit_peso_liquido->setText(n.NFe_Peso_Liquido);
    // An index outside the three entries leaves the box blank instead of choosing a freight payer:
    // 0 to 2 are selected as stored, while 5 becomes -1.
    combo_frete->setCurrentIndex(n.NFe_Frete_Por_Conta >= 0 && n.NFe_Frete_Por_Conta < combo_frete->count() ? n.NFe_Frete_Por_Conta : -1);
    Linha_Editada = 0;
    Desativar_PagtoAutomarico();
    // The grid has to be set up before the stored instalments are placed, since
    // PROCURAR_LINHA_FPAGTO looks for their rows in it.
    Config_Grid_FPagto();
    memo_inf_complementar->setPlainText(!n.NFe_Inf_Complementar.isEmpty() ? n.NFe_Inf_Complementar : Inf_Complementar_Padrao_Nfe());
    for (const TParcelaNfe &p : n.ClientDataSet1) {
        // Asked again for each instalment, because filling a line changes which one comes next.
        const int l = PROCURAR_LINHA_FPAGTO();
        MFG_FPagto->Definir_Celula(l, 0, p.prazo.trimmed());
        MFG_FPagto->Definir_Celula(l, 1, p.valor.formatQ(2));
        MFG_FPagto->Definir_Celula(l, 2, p.f_pagto.trimmed());
        // An instalment stored with a null date gives an empty text here and so shows a blank due
        // date.
        MFG_FPagto->Definir_Celula(l, 3, p.vencimento.toString(QStringLiteral("dd/MM/yyyy")));
    }
    combo_transportador->setFocus();
}

// Opens the boxes over the current row, either to change a line or to enter a new one. Callers
// that want a new line therefore move the current cell to PROCURAR_LINHA_FPAGTO() first.
void Tform_nota_fiscal_venda_pagamento::MFG_FPagtoDblClick() {
    int linha = MFG_FPagto->currentRow();
    if (linha < 0) linha = 0;
    // The term cell tells a used row from a free one, and Gravar_Linha always writes "N dias"
    // there. Row 2 holding "30 dias" gives Linha_Editada 3; an empty row gives 0, meaning a new
    // line.
    Linha_Editada = MFG_FPagto->Celula(linha, 0).isEmpty() ? 0 : linha + 1;
    forma_recusada_ = false;
    MFG_FPagto->setCurrentCell(linha, 0);
    MFG_FPagto->Abrir_Editor(linha);
    if (Linha_Editada == 0) {
        Edit_Prazo->clear();
        // A new line is offered what is still to be paid: with a total of 500,00 and lines adding
        // up to 200,00 the box starts at 300,00.
        Edit_Valor->setText((moeda(totalHint_) - Valor_Processado_Orcamento()).formatQ(2));
    } else {
        QString prazo = MFG_FPagto->Celula(linha, 0);
        // The box takes digits only, so the suffix added by Gravar_Linha is taken off: "30 dias"
        // is edited as "30".
        Edit_Prazo->setText(prazo.remove(QStringLiteral(" dias")).trimmed());
    }
    // The box holds just this line's own form, or nothing, until it gains the focus and
    // combo_pagamentoEnter brings in the full list. Without the clear, a new line would start with
    // the form of the line opened before it.
    combo_pagamento->clear();
    const QString forma = MFG_FPagto->Celula(linha, 2);
    if (!forma.isEmpty()) {
        combo_pagamento->addItem(forma);
        combo_pagamento->setCurrentIndex(0);
    }
    mask_emissao->setText(MFG_FPagto->Celula(linha, 3));
    Edit_Prazo->setFocus();
}

// Derives the due date from the term, a blank term counting as 0 days and so due today. It runs
// each time the operator leaves the box, so going back through the term replaces a due date typed
// by hand.
void Tform_nota_fiscal_venda_pagamento::Edit_PrazoExit() {
    if (Edit_Prazo->text().trimmed().isEmpty()) Edit_Prazo->setText(QStringLiteral("0"));
    mask_emissao->setText(hoje(Edit_Prazo->text().trimmed().toInt()));
}

void Tform_nota_fiscal_venda_pagamento::Edit_ValorExit() {
    // A mistyped amount stays as typed for the line's launch to refuse by name.
    const QString t = Edit_Valor->text().trimmed();
    if (t.isEmpty()) Edit_Valor->setText(QStringLiteral("0,00"));
    else if (E_Numero(t)) Edit_Valor->setText(moeda(t).formatQ(2));
}

// Refills the list while keeping the choice already made. A form that is not among kFormas, as a
// stored note may hold, is added at the end and selected, so that passing through the box does not
// change it; the match is exact, including case. With no choice made, a new line starts at
// "DINHEIRO".
void Tform_nota_fiscal_venda_pagamento::combo_pagamentoEnter() {
    const QString antes = combo_pagamento->currentText().trimmed();
    combo_pagamento->clear();
    combo_pagamento->addItems(kFormas);
    const int i = antes.isEmpty() ? -1 : combo_pagamento->findText(antes);
    if (i >= 0) combo_pagamento->setCurrentIndex(i);
    else if (!antes.isEmpty()) {
        combo_pagamento->addItem(antes);
        combo_pagamento->setCurrentIndex(combo_pagamento->count() - 1);
    } else {
        // After a blank box was refused it stays blank until the operator picks: a form put
        // there for them was saved unseen and counted as cash.
        combo_pagamento->setCurrentIndex(forma_recusada_ ? -1 : 0);
    }
}

// Cash falls due today whatever date the term gave, so the date is replaced on entering the box.
// The operator can still type over it, and the selection makes the first key replace the whole
// text.
void Tform_nota_fiscal_venda_pagamento::mask_emissaoEnter() {
    if (combo_pagamento->currentText() == QStringLiteral("DINHEIRO")) mask_emissao->setText(hoje());
    mask_emissao->selectAll();
}

// Checks the boxes, writes them to the grid and decides what comes next from the new sum. Every
// refusal returns before Linha_Editada is touched, so after a correction the same line is written,
// not a second one.
void Tform_nota_fiscal_venda_pagamento::Gravar_Linha() {
    // Checked first, since no later step looks at the date again and Panel2Click would store an
    // unreadable one as a null date.
    if (!Data_Valida(mask_emissao->text())) {
        dialogos().informacao(QStringLiteral("Data de vencimento inválida."), QStringLiteral("ATENÇÃO"));
        mask_emissao->setFocus();
        return;
    }
    if (Recusar_Valor_Invalido({{Edit_Prazo, QStringLiteral("Prazo")}, {Edit_Valor, QStringLiteral("Valor R$")}})) return;
    if (Edit_Prazo->text().trimmed().isEmpty()) Edit_Prazo->setText(QStringLiteral("0"));
    // A line of no amount pays nothing: kept, it stood in the grid and in the note as 0,00.
    if (!E_Numero(Edit_Valor->text().trimmed()) || !(moeda(Edit_Valor->text()) > Currency())) {
        dialogos().informacao(QStringLiteral("Informe o valor da parcela."), QStringLiteral("ATENÇÃO"));
        Edit_Valor->setFocus();
        Edit_Valor->selectAll();
        return;
    }
    if (combo_pagamento->currentText().trimmed().isEmpty()) {
        // Set before the focus moves: entering the box runs combo_pagamentoEnter, which reads this
        // flag to decide between a blank box and "DINHEIRO".
        forma_recusada_ = true;
        dialogos().informacao(QStringLiteral("Selecione a forma de pagamento."), QStringLiteral("ATENÇÃO"));
        combo_pagamento->setFocus();
        return;
    }
    // Linha_Editada is one more than the row, so 3 writes back to row 2, and 0 takes the next line
    // of the grid.
    const int linha = Linha_Editada >= 1 ? Linha_Editada - 1 : PROCURAR_LINHA_FPAGTO();
    Linha_Editada = 0;
    // Going through a number drops leading zeros, so "030" is stored as "30 dias".
    MFG_FPagto->Definir_Celula(linha, 0, QString::number(Edit_Prazo->text().trimmed().toLongLong()) + QStringLiteral(" dias"));
    MFG_FPagto->Definir_Celula(linha, 1, Edit_Valor->text());
    MFG_FPagto->Definir_Celula(linha, 2, combo_pagamento->currentText());
    MFG_FPagto->Definir_Celula(linha, 3, mask_emissao->text());
    // Taken after the line is in the grid, so it already includes it. With a total of 500,00 and
    // 200,00 launched before, a line of 400,00 makes 600,00 and is emptied, one of 100,00 makes
    // 300,00 and opens another line, and one of 300,00 finishes the dialog.
    const Currency soma = Valor_Processado_Orcamento(), total = moeda(totalHint_);
    if (soma > total) {
        dialogos().informacao(QStringLiteral("Valor total informado maior que total do pedido."), QStringLiteral("ATENÇÃO"));
        // The line is emptied, new or edited alike, while the boxes keep what was typed.
        // Linha_Editada is already 0, so the next launch looks for a line as a new one does.
        for (int c = 0; c <= 5; ++c) MFG_FPagto->Definir_Celula(linha, c, QString());
        Edit_Valor->setFocus();
        Edit_Valor->selectAll();
    } else if (soma < total) {
        // The current cell must move first, because MFG_FPagtoDblClick opens whichever row is
        // current.
        MFG_FPagto->setCurrentCell(PROCURAR_LINHA_FPAGTO(), 0);
        MFG_FPagtoDblClick();
    } else {
        // The sum matches the total, so the dialog finishes by itself, without waiting for F3.
        Invisiveis_pagto();
        Panel2Click();
    }
}

// Finishes only when the instalments equal the total exactly; otherwise it returns without a
// message and the dialog stays open. A total of zero passes with an empty grid and stores no
// instalments.
void Tform_nota_fiscal_venda_pagamento::Panel2Click() {
    if (Valor_Processado_Orcamento() != moeda(totalHint_)) return;
    std::vector<TParcelaNfe> parcelas;
    for (int l = 0; l < MFG_FPagto->rowCount(); ++l) {
        if (MFG_FPagto->Celula(l, 1).trimmed().isEmpty()) continue;
        // The term keeps its " dias" suffix in the note, which is the form showEvent puts back in
        // the grid. A date that cannot be read is stored as a null QDate.
        parcelas.push_back({MFG_FPagto->Celula(l, 0).trimmed(), moeda(MFG_FPagto->Celula(l, 1)), MFG_FPagto->Celula(l, 2).trimmed(),
                            Texto_Para_Data(MFG_FPagto->Celula(l, 3).trimmed()).value_or(QDate())});
    }
    // Replaces the whole list, so instalments removed from the grid also leave the note.
    Nota_Eletronica().ClientDataSet1 = parcelas;
    // accept() goes through done(), which can still refuse a volume or weight and keep the dialog
    // open; the instalments are already in the note by then.
    accept();
}

// Starts the instalments over: the boxes are closed before the grid under them is rebuilt, and the
// first line opens with the whole total on offer. The transport fields stay as they are, and the
// note keeps its stored instalments until Panel2Click replaces them.
void Tform_nota_fiscal_venda_pagamento::Panel3Click() {
    Invisiveis_pagto();
    Linha_Editada = 0;
    Desativar_PagtoAutomarico();
    Config_Grid_FPagto();
    MFG_FPagto->setCurrentCell(PROCURAR_LINHA_FPAGTO(), 0);
    MFG_FPagtoDblClick();
}

void Tform_nota_fiscal_venda_pagamento::bt_cadastrar_TransportadoraClick() {
    // May be null, so both uses of the shade are guarded.
    Tform_sombra *s = Sombra(4);
    if (s) {
        s->show();
        s->definirOpacidade(255);
    }
    {
        // The inner block destroys the registration form before the shade is hidden and the list
        // is read again.
        Tform_cad_transportadora f(this);
        f.exec();
    }
    if (s) s->hide();
    // Read again so that carriers registered just now can be chosen.
    Carregar_Transportadoras();
}

// QDialog sends accept(), reject() and the window's close button through here. Returning without
// calling QDialog::done keeps the dialog open, which is how a refused value holds the operator
// back. Instalments are not stored here but in Panel2Click, so closing the window keeps the
// transport data and leaves the note's instalments as they were.
void Tform_nota_fiscal_venda_pagamento::done(int r) {
    // Whatever way the dialog closes, the transport data go back to the note: a volume or weight
    // that is no number is told by name and typed again, never taken as 0.
    if (Recusar_Valor_Invalido({{edit_quant, QStringLiteral("Volume")},
                                {edit_peso_bruto, QStringLiteral("Peso bruto")},
                                {edit_peso_liquido, QStringLiteral("Peso líquido")}}))
        return;
    TEstadoNfe &n = Nota_Eletronica();
    QString texto = memo_inf_complementar->toPlainText();
    QStringList linhas;
    if (!texto.isEmpty()) {
        // A final line break would add an empty last line and with it a lone ";". Text typed as
        // "A", "B" and a line break is stored as "A;B;", on a single line, and comes out the same
        // when saved again.
        if (texto.endsWith(QLatin1Char('\n'))) texto.chop(1);
        linhas = texto.split(QLatin1Char('\n'));
    }
    QString inf;
    // Each line ends in ";" once: a note opened again shows its stored text, whose lines already
    // end so, and must be saved as it was.
    for (const QString &l : linhas) {
        // The ending is tested on the converted text, since that is what gets stored.
        const QString linha = Trocar_Caracteres_Especiais(l);
        inf += linha;
        if (!linha.trimmed().endsWith(QLatin1Char(';'))) inf += QLatin1Char(';');
    }
    n.NFe_Inf_Complementar = inf;
    // Blank volume and weights go to the note as "0". This comes after the refusal above, so only
    // boxes left empty are filled in.
    for (QLineEdit *e : {edit_quant, edit_peso_bruto, edit_peso_liquido})
        if (e->text().trimmed().isEmpty()) e->setText(QStringLiteral("0"));
    n.NFe_Transportadora = combo_transportador->currentText();
    n.NFe_Volumes = edit_quant->text();
    n.NFe_Especie = edit_especie->text();
    n.NFe_Marca = edit_marca->text();
    n.NFe_Peso_Bruto = edit_peso_bruto->text();
    n.NFe_Peso_Liquido = edit_peso_liquido->text();
    // Stays -1 when no freight payer was chosen, which showEvent shows again as a blank box.
    n.NFe_Frete_Por_Conta = combo_frete->currentIndex();
    QDialog::done(r);
}

// Moves to the next field of ordem_ that can take the focus. The grid's boxes are passed over
// while they are hidden, and there is no wrap: from the last field, or from a widget outside the
// list, the focus stays where it is.
void Tform_nota_fiscal_venda_pagamento::proximoCampo(QWidget *de) {
    auto it = std::find(ordem_.begin(), ordem_.end(), de);
    if (it == ordem_.end()) return;
    for (++it; it != ordem_.end(); ++it)
        if ((*it)->isVisible() && (*it)->isEnabled()) {
            (*it)->setFocus();
            return;
        }
}

void Tform_nota_fiscal_venda_pagamento::keyPressEvent(QKeyEvent *k) {
    switch (k->key()) {
    case Qt::Key_F3:
        // Goes through the button's click, so F3 and the mouse run the same action, and a disabled
        // button blocks both.
        if (Panel2->isEnabled()) Panel2->click();
        return;
    case Qt::Key_Escape:
        // Esc never closes the page: only "Finalizar" (or the window's own close) does.
        if (MFG_FPagto->Editor_Visivel()) Invisiveis_pagto();
        return;
    case Qt::Key_Return:
    // Swallowed because QDialog would otherwise press its default button on Enter, which could
    // open the carrier registration in the middle of typing.
    case Qt::Key_Enter: return;
    default: QDialog::keyPressEvent(k);
    }
}

// Sees the keys and focus changes of the fields in ordem_ and of the grid before they do.
// Returning true eats a key; focus events are only observed and always passed on, since the
// widgets need them for their own cursor and selection.
bool Tform_nota_fiscal_venda_pagamento::eventFilter(QObject *objeto, QEvent *evento) {
    auto *w = qobject_cast<QWidget *>(objeto);
    if (evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        // Handled ahead of the field, so F3 and Esc act the same wherever the focus is and no box
        // or grid can use them for itself.
        if (k->key() == Qt::Key_F3 || k->key() == Qt::Key_Escape) {
            keyPressEvent(k);
            return true;
        }
        if (objeto == MFG_FPagto) {
            // On the grid itself Enter does what a double click does; other keys keep their usual
            // use, such as moving between cells.
            if (enter(k)) {
                Proteger([&] { MFG_FPagtoDblClick(); });
                return true;
            }
            return QDialog::eventFilter(objeto, evento);
        }
        // Only Enter, Up and Down work in this box. Other keys are eaten, letters and Tab
        // included, so a stray letter cannot jump to another payment form.
        if (objeto == combo_pagamento && !enter(k) && k->key() != Qt::Key_Up && k->key() != Qt::Key_Down) return true;
        if (!enter(k)) return QDialog::eventFilter(objeto, evento);
        Proteger([&] {
            // From either of these boxes Enter goes straight to a new instalment line, skipping
            // the volume and weight fields that follow combo_frete in ordem_.
            if (objeto == combo_frete || objeto == combo_lancamento) {
                MFG_FPagto->setCurrentCell(PROCURAR_LINHA_FPAGTO(), 0);
                MFG_FPagtoDblClick();
            } else if (objeto == mask_emissao) {
                // The due date is the last box of the line, so Enter here launches it.
                Gravar_Linha();
            } else {
                proximoCampo(w);
            }
        });
        return true;
    }
    if (evento->type() == QEvent::FocusOut) {
        // Term and amount are completed only on exits this check accepts; on others the text stays
        // as typed, and Gravar_Linha runs its own checks on it.
        if (Saida_Pelo_Operador(*evento)) {
            if (objeto == Edit_Prazo) Edit_PrazoExit();
            else if (objeto == Edit_Valor) Edit_ValorExit();
        }
    } else if (evento->type() == QEvent::FocusIn) {
        // The focus coming back from the box's own list is no entry: refilling the list there
        // dropped the entry just clicked in it and left the box blank.
        if (objeto == combo_pagamento && static_cast<QFocusEvent *>(evento)->reason() != Qt::PopupFocusReason) combo_pagamentoEnter();
        else if (objeto == mask_emissao) mask_emissaoEnter();
    }
    return QDialog::eventFilter(objeto, evento);
}
