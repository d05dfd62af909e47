/*
 * Takes the payments that close a table. Preparar puts the amounts into the labels' hints, and
 * showEvent loads pag_ from them, so it has to run before the dialog is shown. Keys and buttons
 * then change pag_, and atualizar copies its state to the screen and to the shared Fechamento()
 * and Salao() values that the caller reads. The tender that covers the total makes Lancar_Pagto
 * write the closing through Disparar_impressao and swap the keypad for the change panel, where
 * Enter or a click accepts. Voltar removes what pending-note tenders left and rejects.
 */
#include "floor/unit_mesas_fim.h"

#include "sales/unit_pix_fechamento.h"

#include "people_purchases/procurar_clientes.h"
#include "people_purchases/unit_procurar_clientes.h"
#include "sales/dialogos_fechamento.h"
#include "floor/fechamento_mesa.h"
#include "sales/salao.h"
#include "sales/unit_desconto.h"
#include "sales/unit_dialogos_salao.h"
#include "sales/unit_selecionar_cartao.h"
#include "sales/unit_selecionar_cliente_funcionario.h"
#include "printing/conta_mesa.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/pix.h"
#include "shell/comum/servicos_sistema.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/controles/unit_sombra.h"
#include "shell/registro/gravar_registro.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One tag for the two choosers and the receivable dialog of a pending note, so that all of them
// are told the same origin.
const QString kNotaPendenteMesa = QStringLiteral("NOTA_PENDENTE_MESA");

// A tile without focus leaves it on the totals area, so after a click the next key still reaches
// the form's keyPressEvent. With auto-default off, Enter cannot press a tile by itself.
QPushButton *botao(const QString &texto, QWidget *pai) {
    auto *b = new QPushButton(texto, pai);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    b->setMinimumHeight(48);
    return b;
}

} // namespace

Tform_mesas_fim::Tform_mesas_fim(QWidget *pai) : QDialog(pai) {
    setWindowTitle(QStringLiteral("Fechamento"));
    resize(1000, 700);
    auto *v = new QVBoxLayout(this);

    // Plain widget that holds the keyboard focus: it does not handle keys, so Qt passes them up to
    // the dialog. The object name is how showEvent finds it again.
    auto *totais = new QWidget(this);
    totais->setObjectName(QStringLiteral("p_totais"));
    totais->setFocusPolicy(Qt::StrongFocus);
    auto *vt = new QVBoxLayout(totais);
    lb_sub = new TRotuloValor(totais);
    lb_taxa = new TRotuloValor(totais);
    lb_couvert = new TRotuloValor(totais);
    lb_pagto_parcial = new TRotuloValor(totais);
    lb_pagto_parcial->hide();
    lb_valor_Total = new QLabel(totais);
    p_falta = new QLabel(totais);
    for (QLabel *l : {static_cast<QLabel *>(lb_sub), static_cast<QLabel *>(lb_taxa), static_cast<QLabel *>(lb_couvert),
                      static_cast<QLabel *>(lb_pagto_parcial), lb_valor_Total, p_falta})
        vt->addWidget(l);
    QFont grande = lb_valor_Total->font();
    grande.setPointSize(grande.pointSize() + 8);
    lb_valor_Total->setFont(grande);
    p_falta->setFont(grande);
    p_falta->setStyleSheet(QStringLiteral("color: #b00000"));
    v->addWidget(totais);

    auto *meio = new QHBoxLayout;
    auto *esquerda = new QVBoxLayout;
    p_display = new QLabel(this);
    p_display->setFont(grande);
    p_display->setMinimumHeight(50);
    p_display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    p_display->setStyleSheet(QStringLiteral("background: white; border: 1px solid gray"));
    esquerda->addWidget(p_display);
    // Hidden mirror of the entry kept in pag_; typing goes through keyPressEvent and Digito, not
    // through this box.
    Edit1 = new QLineEdit(this);
    Edit1->hide();
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setFocusPolicy(Qt::NoFocus);
    esquerda->addWidget(Memo1);
    meio->addLayout(esquerda, 1);

    p_panel1 = new QWidget(this);
    auto *g = new QGridLayout(p_panel1);
    const QStringList digitos = {QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("4"),
                                 QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("1"), QStringLiteral("2"),
                                 QStringLiteral("3"), QStringLiteral("0"), QStringLiteral(",")};
    // Three per row: "0" has index 9 and lands at row 3, column 0, and "," at row 3, column 1,
    // which leaves column 2 for the plus tile.
    for (int i = 0; i < digitos.size(); ++i) {
        QPushButton *b = botao(digitos[i], p_panel1);
        g->addWidget(b, i / 3, i % 3);
        connect(b, &QPushButton::clicked, this, [this, d = digitos[i]] { Digito(d); });
    }
    bt_mais = botao(QStringLiteral("+"), p_panel1);
    g->addWidget(bt_mais, 3, 2);
    const QStringList cedulas = {QStringLiteral("1,00"),  QStringLiteral("2,00"),  QStringLiteral("5,00"),
                                 QStringLiteral("10,00"), QStringLiteral("20,00"), QStringLiteral("50,00"),
                                 QStringLiteral("100,00"), QStringLiteral("200,00")};
    // Four per row from row 4 on, so "200,00" (index 7) is at row 5, column 3. The caption carries
    // "R$ ", but the click passes the bare amount to Cedula.
    for (int i = 0; i < cedulas.size(); ++i) {
        QPushButton *b = botao(QStringLiteral("R$ ") + cedulas[i], p_panel1);
        g->addWidget(b, 4 + i / 4, i % 4);
        connect(b, &QPushButton::clicked, this, [this, c = cedulas[i]] { Cedula(c); });
    }
    bt_OK = botao(QStringLiteral("F1 - Confirmar\nDINHEIRO"), p_panel1);
    bt_credito = botao(QStringLiteral("F2\nCARTÃO"), p_panel1);
    bt_debito = botao(QStringLiteral("F3\nAPLICATIVOS"), p_panel1);
    bt_pix = botao(QStringLiteral("F4\nPIX"), p_panel1);
    bt_ticket = botao(QStringLiteral("F5 - TICKET"), p_panel1);
    bt_nota_pendente = botao(QStringLiteral("F6 - NOTA PENDENTE"), p_panel1);
    bt_cortesia = botao(QStringLiteral("F7 - CORTESIA"), p_panel1);
    bt_limpar = botao(QStringLiteral("Limpar (Del)"), p_panel1);
    bt_voltar = botao(QStringLiteral("Voltar (Esc)"), p_panel1);
    const std::vector<QPushButton *> tiles = {bt_OK,       bt_credito,       bt_debito,   bt_pix,    bt_ticket,
                                              bt_nota_pendente, bt_cortesia, bt_limpar, bt_voltar};
    // Columns 4 to 6 of rows 0 to 2, to the right of both the digits and the note tiles. A tenth
    // tile would start row 3.
    for (size_t i = 0; i < tiles.size(); ++i) g->addWidget(tiles[i], i / 3, 4 + i % 3);
    meio->addWidget(p_panel1, 2);
    v->addLayout(meio, 1);

    p_desconto = new QWidget(this);
    auto *hd = new QHBoxLayout(p_desconto);
    bt_desconto = botao(QStringLiteral("DESCONTO"), p_desconto);
    bt_acrescimo = botao(QStringLiteral("ACRÉSCIMO"), p_desconto);
    bt_cliente = botao(QStringLiteral("FATURAR"), p_desconto);
    bt_cliente->setEnabled(false);
    for (QPushButton *b : {bt_desconto, bt_acrescimo, bt_cliente}) hd->addWidget(b);
    v->addWidget(p_desconto);

    p_panel2 = new QWidget(this);
    auto *h2 = new QHBoxLayout(p_panel2);
    lb_troco = new TRotuloValor(p_panel2);
    lb_troco->setFont(grande);
    h2->addWidget(lb_troco);
    h2->addWidget(new QLabel(QStringLiteral("ENTER para concluir"), p_panel2));
    // Neither a panel nor a label has a clicked signal, so eventFilter watches their mouse
    // releases. The label is watched too because a click on the change text lands on it first.
    p_panel2->installEventFilter(this);
    lb_troco->installEventFilter(this);
    v->addWidget(p_panel2);

    connect(bt_OK, &QPushButton::clicked, this, &Tform_mesas_fim::bt_OKClick);
    connect(bt_credito, &QPushButton::clicked, this, &Tform_mesas_fim::bt_creditoClick);
    connect(bt_debito, &QPushButton::clicked, this, &Tform_mesas_fim::bt_debitoClick);
    connect(bt_pix, &QPushButton::clicked, this, &Tform_mesas_fim::bt_pixClick);
    connect(bt_ticket, &QPushButton::clicked, this, &Tform_mesas_fim::bt_ticketClick);
    connect(bt_nota_pendente, &QPushButton::clicked, this, &Tform_mesas_fim::bt_nota_pendenteClick);
    connect(bt_cortesia, &QPushButton::clicked, this, &Tform_mesas_fim::bt_cortesiaClick);
    connect(bt_desconto, &QPushButton::clicked, this, &Tform_mesas_fim::bt_descontoClick);
    connect(bt_acrescimo, &QPushButton::clicked, this, &Tform_mesas_fim::bt_acrescimoClick);
    connect(bt_mais, &QPushButton::clicked, this, &Tform_mesas_fim::bt_maisClick);
    connect(bt_limpar, &QPushButton::clicked, this, &Tform_mesas_fim::bt_limparClick);
    connect(bt_voltar, &QPushButton::clicked, this, &Tform_mesas_fim::bt_voltarClick);
}

// Stores the amounts as text in the hints, where showEvent reads them back. The cover charge is
// not added to the total, as the sub-total already holds it. With a sub-total of 100,00, a service
// charge of 10,00 and partial payments of 30,00, the total is 80,00 and lb_sub's hint is 70,00.
void Tform_mesas_fim::Preparar(qint64 cd_pedido, Currency subtotal, Currency taxa, Currency couvert, Currency parciais,
                               int emitirDocumento) {
    Salao().Cd_Pedido_Mesa = cd_pedido;
    Fechamento().Emitir_Documento_Fiscal = emitirDocumento;
    // Back to zero and hidden first, so that a table without partial payments does not keep those
    // of an earlier call.
    lb_pagto_parcial->Hint = QStringLiteral("0");
    lb_pagto_parcial->hide();
    if (parciais > Currency()) {
        lb_pagto_parcial->Hint = Texto_Valor(parciais);
        lb_pagto_parcial->setText(QStringLiteral("Pagamento Parcial -R$ ") + Texto_Valor(parciais));
        lb_pagto_parcial->show();
    }
    const Currency total = subtotal + taxa - parciais;
    Hint = Texto_Valor(total);
    Fechamento().Valor_Total_Pagar = total;
    Fechamento().Valor_Total_Pago = Currency();
    lb_sub->setText(QStringLiteral("SubTotal R$ ") + Texto_Valor(subtotal));
    // The text shows the full sub-total while the hint is net of the partial payments. The hint is
    // what pag_ opens with and what ajuste passes on as the base of a discount or surcharge.
    lb_sub->Hint = Texto_Valor(subtotal - parciais);
    Salao().Valor_Taxa_Servico = taxa;
    lb_taxa->Hint = Texto_Valor(taxa);
    lb_taxa->setText(QStringLiteral("Taxa Serviço R$ ") + Texto_Valor(taxa) + QStringLiteral(" (Retirar taxa F9)"));
    lb_valor_Total->setText(QStringLiteral("VALOR TOTAL R$ ") + Texto_Valor(total));
    lb_troco->Hint = QStringLiteral("0");
    lb_couvert->Hint = Texto_Valor(couvert);
    lb_couvert->setText(QStringLiteral("Couvert R$ ") + Texto_Valor(couvert) + QStringLiteral(" (Retirar F10)"));
    // The label's visibility is also a flag: showEvent passes it to pag_.Abrir, and
    // Alternar_Couvert does nothing while the label is hidden.
    lb_couvert->setVisible(couvert > Currency());
}

// Starts a fresh payment from the hints each time the form is shown, so tenders and employee keys
// of a previous run do not carry over.
void Tform_mesas_fim::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    ocupado_ = false;
    lancamentos_.clear();
    // A hint that does not read as an amount counts as zero.
    const auto valor = [](const QString &t) { return Valor_Texto(t).value_or(Currency()); };
    // isHidden reports whether this label was hidden itself, whatever the state of its parents,
    // which is the flag Preparar set.
    pag_.Abrir(valor(Hint), valor(lb_sub->Hint), valor(lb_taxa->Hint), valor(lb_couvert->Hint), !lb_couvert->isHidden());
    QFont f = lb_valor_Total->font();
    // Grey: a fiscal document will be issued.
    const bool fiscal = Fechamento().Emitir_Documento_Fiscal == 1;
    f.setBold(!fiscal);
    f.setUnderline(!fiscal);
    lb_valor_Total->setFont(f);
    lb_valor_Total->setStyleSheet(fiscal ? QStringLiteral("color: gray") : QString());
    // A completed closing leaves these two panels the other way round, and keyPressEvent and
    // reject take p_panel1's state as the sign that tenders are still open.
    p_panel1->show();
    p_panel2->hide();
    atualizar();
    if (QWidget *t = findChild<QWidget *>(QStringLiteral("p_totais"))) t->setFocus();
}

// Copies pag_ outwards and never back. It has to follow each change of pag_, since the shared
// totals and service charge are what the caller uses after exec().
void Tform_mesas_fim::atualizar() {
    Hint = Texto_Valor(pag_.Base());
    Fechamento().Valor_Total_Pagar = pag_.Total_Pagar();
    Fechamento().Valor_Total_Pago = pag_.Total_Pago();
    Salao().Valor_Taxa_Servico = pag_.Taxa_Servico();
    Edit1->setText(pag_.Entrada());
    p_display->setText(pag_.Visor());
    lb_valor_Total->setText(pag_.Texto_Total());
    lb_taxa->setText(pag_.Texto_Taxa());
    if (pag_.Couvert_Visivel()) lb_couvert->setText(pag_.Texto_Couvert());
    // Rewritten only when the lines differ, because setPlainText resets the cursor and the scroll
    // position.
    if (Memo1->toPlainText() != pag_.Memo().join(QLatin1Char('\n'))) Memo1->setPlainText(pag_.Memo().join(QLatin1Char('\n')));
    // Discount and surcharge come before the first tender.
    const bool livre = pag_.Desconto_Permitido();
    bt_desconto->setEnabled(livre);
    bt_acrescimo->setEnabled(livre);
    p_desconto->setVisible(livre && !pag_.Completo());
    // The missing amount stays blank until the memo has a line, as before that it would only
    // repeat the total.
    p_falta->setText(pag_.Memo().isEmpty() ? QString() : pag_.Texto_Faltam());
}

// Anything but acceptance counts as giving up; the callers then leave without recording a tender.
bool Tform_mesas_fim::exibirModal(QDialog &d) { return Exibir_Sobre_Sombra(d, 1) == QDialog::Accepted; }

void Tform_mesas_fim::Digito(const QString &caractere) {
    pag_.Digitar(caractere);
    atualizar();
}

void Tform_mesas_fim::Cedula(const QString &valor) {
    pag_.Cedula(valor);
    atualizar();
}

// Runs before an entry is turned into an amount, so that an unreadable one does not become a
// payment. The refresh shows the display after the entry was dropped.
bool Tform_mesas_fim::entradaRecusada() {
    if (!Recusar_Entrada_Pagamento(pag_, p_display)) return false;
    atualizar();
    return true;
}

void Tform_mesas_fim::bt_maisClick() {
    if (entradaRecusada()) return;
    pag_.Mais();
    atualizar();
}

// Besides the entry, this frees ocupado_ and the three tiles that a tender disables, so it also
// serves as the way back after a PIX that was not confirmed.
void Tform_mesas_fim::bt_limparClick() {
    ocupado_ = false;
    for (QPushButton *b : {bt_credito, bt_debito, bt_pix}) b->setEnabled(true);
    pag_.Limpar();
    atualizar();
}

// Records the amount that Preparar_Valor left in pag_, so that call has to come first. The return
// value speaks of the amounts only: when the writing fails, it is Disparar_impressao that rejects
// the dialog.
bool Tform_mesas_fim::Lancar_Pagto(const QString &fpagto, const QString &bandeira) {
    const bool completo = pag_.Registrar(fpagto, bandeira);
    for (QPushButton *b : {bt_credito, bt_debito, bt_pix}) b->setEnabled(true);
    atualizar();
    if (completo) {
        // Attached before Disparar_impressao, which takes its rows from pag_.
        pag_.Anexar_Parciais(Pagamentos_Parciais(Salao().Cd_Pedido_Mesa));
        p_panel1->hide();
        p_desconto->hide();
        lb_troco->setText(pag_.Texto_Troco());
        // The caller reads the change from this hint after the dialog closes, so it is set before
        // the writing step that can end the dialog.
        lb_troco->Hint = Texto_Valor(pag_.Troco());
        p_panel2->show();
        Disparar_impressao();
        p_falta->clear();
    }
    return completo;
}

// Gathers the closing from pag_, the shared values and Conta, and hands it over in one call. An
// empty answer is success and leaves the change panel waiting for Enter; any text is the reason
// for a failure, shown to the operator before the dialog is rejected.
void Tform_mesas_fim::Disparar_impressao() {
    TFechamentoMesa f;
    f.cd_pedido = Salao().Cd_Pedido_Mesa;
    f.linhas = pag_.Linhas();
    f.emitir_documento = Fechamento().Emitir_Documento_Fiscal;
    f.troco = pag_.Troco();
    f.desconto = pag_.Desconto_Fiscal();
    f.taxa_servico = pag_.Taxa_Servico();
    f.lancamentos_funcionario = lancamentos_;
    f.conta = Conta;
    const QString erro = Gravar_Fechamento_Mesa(f);
    if (erro.isEmpty()) return;
    // The keys travelled in f, so the form stops tracking them here.
    lancamentos_.clear();
    dialogos().aviso(erro);
    ocupado_ = false;
    // Goes straight to QDialog::done because p_panel1 is already hidden, and this class's reject()
    // does nothing in that state.
    QDialog::done(QDialog::Rejected);
}

// Common path of cash and app payments, which need no dialog of their own before the amount is
// recorded. ocupado_ turns away a second key or click that arrives while the first is still being
// handled, for example during a warning.
bool Tform_mesas_fim::tender(const QString &fpagto, QPushButton *tile) {
    if (ocupado_ || entradaRecusada()) return false;
    ocupado_ = true;
    tile->setEnabled(false);
    pag_.Preparar_Valor();
    Lancar_Pagto(fpagto);
    ocupado_ = false;
    // Lancar_Pagto enables the F2, F3 and F4 tiles again but not the cash tile, which is therefore
    // restored here.
    if (tile == bt_OK) bt_OK->setEnabled(true);
    return true;
}

void Tform_mesas_fim::bt_OKClick() { tender(QStringLiteral("DINHEIRO"), bt_OK); }

// With nothing left to pay F3 stops before tender, so the tile is not disabled and no empty line
// is recorded.
void Tform_mesas_fim::bt_debitoClick() {
    if (pag_.Faltam() <= Currency()) return;
    tender(QStringLiteral("APLICATIVOS"), bt_debito);
}

// The card is chosen before Preparar_Valor runs, so leaving the chooser keeps the typed amount as
// it was.
void Tform_mesas_fim::bt_creditoClick() {
    if (entradaRecusada()) return;
    if (pag_.Faltam() <= Currency() || ocupado_) return;
    ocupado_ = true;
    bt_credito->setEnabled(false);
    Tform_selecionar_cartao c(this);
    if (!exibirModal(c)) {
        // No card chosen (none registered yet, or Esc): F2 stays at hand for the next try.
        bt_credito->setEnabled(true);
        ocupado_ = false;
        return;
    }
    pag_.Preparar_Valor();
    // The chooser answers through the shared field. It is copied and cleared at once, so that the
    // operator of this card cannot stick to a later tender.
    const QString bandeira = Fechamento().Bandeira_Cartao;
    Fechamento().Bandeira_Cartao.clear();
    Lancar_Pagto(QStringLiteral("CARTÃO"), bandeira);
    ocupado_ = false;
}

// Unlike the card, PIX needs the amount before its dialog opens, so Preparar_Valor comes first and
// giving up has to clear the entry again.
void Tform_mesas_fim::bt_pixClick() {
    if (entradaRecusada()) return;
    if (pag_.Faltam() <= Currency() || ocupado_) return;
    ocupado_ = true;
    bt_pix->setEnabled(false);
    const Currency valor = pag_.Preparar_Valor();
    // The reference joins the word and the order key: order 57 gives "MESA57".
    if (!Confirmar_Pix_Fechamento(this, 1, QStringLiteral("MESA") + QString::number(Salao().Cd_Pedido_Mesa), valor)) {
        // Drops the prepared amount and enables the F4 tile again.
        bt_limparClick();
        ocupado_ = false;
        return;
    }
    Lancar_Pagto(QStringLiteral("PIX"));
    ocupado_ = false;
}

// No dialog stands between the amount and its recording, so the tile stays enabled and ocupado_ is
// not used.
void Tform_mesas_fim::bt_ticketClick() {
    if (entradaRecusada()) return;
    if (pag_.Faltam() <= Currency()) return;
    pag_.Preparar_Valor();
    Lancar_Pagto(QStringLiteral("TICKET"));
}

void Tform_mesas_fim::bt_cortesiaClick() {
    if (entradaRecusada()) return;
    if (pag_.Faltam() <= Currency()) return;
    pag_.Preparar_Valor();
    Lancar_Pagto(QStringLiteral("CORTESIA"));
}

// Two ways to owe the amount. A customer gets a receivable, written by the dialog behind
// Nota_Pendente; an employee gets an entry whose key is kept in lancamentos_. Up to the point
// where one of them exists, each early return leaves pag_ untouched, so the operator can choose
// another tender for the same entry.
void Tform_mesas_fim::bt_nota_pendenteClick() {
    if (entradaRecusada()) return;
    if (pag_.Faltam() <= Currency()) return;
    Tform_selecionar_cliente_funcionario escolha(this);
    escolha.Hint = kNotaPendenteMesa;
    if (!exibirModal(escolha)) return;
    // The amount this tender would take, without touching the entry until something is recorded.
    TPagamento previsto = pag_;
    const Currency recebido = previsto.Preparar_Valor();
    if (Fechamento().Tipo_Nota_Pendente != QLatin1String("FUNCIONARIO")) {
        Tform_procurar_clientes busca(this);
        busca.Hint = kNotaPendenteMesa;
        if (!exibirModal(busca)) return;
        if (!Dialogos_Fechamento().Nota_Pendente) {
            dialogos().aviso(QStringLiteral("A nota pendente de clientes ainda não está disponível nesta versão."));
            return;
        }
        // The operator may settle on another amount than the one proposed, so the value that comes
        // back counts; no value means the dialog was left.
        const std::optional<Currency> escrito = Dialogos_Fechamento().Nota_Pendente(
            this, Delivery().Cliente_Nome_Selecionado, Texto_Valor(recebido), kNotaPendenteMesa);
        if (!escrito) return;
        // Set only once the note exists, so that giving up in one of the dialogs does not ask for
        // a signature on the bill.
        Variaveis_Conta().Assinatura_Nota_Pendente = true;
        // The tender takes the amount of the receivable, so the two agree.
        pag_.Limpar();
        pag_.Cedula(Texto_Valor(*escrito));
        pag_.Preparar_Valor();
        Lancar_Pagto(QStringLiteral("NOTA PENDENTE"));
        return;
    }
    if (!Dialogos_Fechamento().Procurar_Funcionario) {
        dialogos().aviso(QStringLiteral("A pesquisa de funcionários ainda não está disponível nesta versão."));
        return;
    }
    const std::optional<QString> funcionario = Dialogos_Fechamento().Procurar_Funcionario(this);
    if (!funcionario) return;
    Variaveis_Conta().Assinatura_Nota_Pendente = true;
    // Written before the tender, so that a closing undone by its fiscal step takes it away too.
    lancamentos_.push_back(Lancar_Nota_Funcionario(*funcionario, previsto.Aplicado(recebido), Salao().Cd_Pedido_Mesa,
                                                   QStringLiteral("Consumo em mesa"), QStringLiteral("MESA")));
    // pag_ still holds the entry that previsto was copied with, so this arrives at the same amount
    // as recebido.
    pag_.Preparar_Valor();
    Lancar_Pagto(QStringLiteral("NOTA PENDENTE"));
}

// Shared by discount and surcharge. The check repeats what the disabled buttons show, because the
// public click methods can also be called directly.
void Tform_mesas_fim::ajuste(bool desconto) {
    if (!pag_.Desconto_Permitido()) return;
    const Currency valor = Pedir_Ajuste(this, desconto, lb_sub->Hint, [this](QDialog &d) { return exibirModal(d); });
    if (desconto)
        pag_.Aplicar_Desconto(valor);
    else
        pag_.Aplicar_Acrescimo(valor);
    atualizar();
}

void Tform_mesas_fim::bt_descontoClick() { ajuste(true); }
void Tform_mesas_fim::bt_acrescimoClick() { ajuste(false); }

void Tform_mesas_fim::Alternar_Taxa() {
    pag_.Alternar_Taxa();
    atualizar();
}

void Tform_mesas_fim::Alternar_Couvert() {
    if (lb_couvert->isHidden()) return;
    pag_.Alternar_Couvert();
    atualizar();
}

// Gives up the closing and takes back what its pending notes wrote. Other tenders need no undoing,
// as they live only in pag_ until Disparar_impressao.
void Tform_mesas_fim::bt_voltarClick() {
    ocupado_ = false;
    // A pending-note tender of this closing may have left a receivable and an employee entry.
    const qint64 chave = Salao().Cd_Pedido_Mesa;
    Executar_Unidade([&] {
        Modo_Nuvem().Replicar_Nuvem = 0;
        // Deletes by order key, so it covers all receivables of this order, and does no harm when
        // there are none.
        Excluir_Registro(QStringLiteral("CONTAS_RECEBER"), QStringLiteral("CD_PEDIDO"), TValorSql::Inteiro(chave));
        Excluir_Lancamentos_Funcionario(lancamentos_);
        return true;
    });
    lancamentos_.clear();
    // reject() calls this method while the keypad is shown, so calling it here would recurse.
    QDialog::done(QDialog::Rejected);
}

// Once the keypad is hidden the closing has been written, so Esc and the window's close are
// ignored and the form can only be left by accepting it.
void Tform_mesas_fim::reject() {
    if (!p_panel1->isHidden()) bt_voltarClick();
}

bool Tform_mesas_fim::eventFilter(QObject *alvo, QEvent *e) {
    if ((alvo == p_panel2 || alvo == lb_troco) && e->type() == QEvent::MouseButtonRelease && pag_.Completo()) {
        accept();
        return true;
    }
    return QDialog::eventFilter(alvo, e);
}

// Handles the whole keyboard and never passes a key to QDialog, whose own Enter and Esc handling
// would close the form or press a button. While the change panel is shown, Enter is the only key
// that does something.
void Tform_mesas_fim::keyPressEvent(QKeyEvent *e) {
    const int k = e->key();
    const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
    if (p_panel1->isHidden()) {
        if (enter && pag_.Completo()) accept();
        return;
    }
    // Ctrl combinations end here, so Ctrl with a digit does not type into the entry.
    if (e->modifiers() & Qt::ControlModifier) {
        if (k == Qt::Key_G) Abrir_Gaveta();
        else if (enter && bt_OK->isEnabled()) bt_OKClick();
        return;
    }
    switch (k) {
    // Calling the method bypasses the button, so the keys of tiles that can be disabled test that
    // state themselves.
    case Qt::Key_F1: if (bt_OK->isEnabled()) bt_OKClick(); return;
    case Qt::Key_F2: if (bt_credito->isEnabled()) bt_creditoClick(); return;
    case Qt::Key_F3: if (bt_debito->isEnabled()) bt_debitoClick(); return;
    case Qt::Key_F4: if (bt_pix->isEnabled()) bt_pixClick(); return;
    case Qt::Key_F5: bt_ticketClick(); return;
    case Qt::Key_F6: bt_nota_pendenteClick(); return;
    case Qt::Key_F7: bt_cortesiaClick(); return;
    case Qt::Key_F9: Alternar_Taxa(); return;
    case Qt::Key_F10: Alternar_Couvert(); return;
    case Qt::Key_Delete: bt_limparClick(); return;
    case Qt::Key_Escape: bt_voltarClick(); return;
    case Qt::Key_Return:
    // Plain Enter is cash, like F1. A repeat is turned away by ocupado_ inside tender.
    case Qt::Key_Enter: bt_OKClick(); return;
    case Qt::Key_Backspace: pag_.Apagar(); atualizar(); return;
    default: break;
    }
    // Works on the text and not on the key code, so the number pad and the main keys act alike. A
    // point counts as a comma: 12.5 is entered as 12,5.
    const QString t = e->text();
    if (t == QLatin1String("+")) bt_maisClick();
    else if (t == QLatin1String(".") || t == QLatin1String(",")) Digito(QStringLiteral(","));
    else if (t.size() == 1 && t[0].isDigit()) Digito(t);
}
