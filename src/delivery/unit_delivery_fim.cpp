/*
 * Takes payment for a delivery order: the total comes in, tenders are entered by key, bill or
 * tile, and the answer is written once they cover it. The payment state lives in pag_; handlers
 * change it and then call atualizar, which copies it to the widgets and to the shared Fechamento()
 * record. When a tender completes the total, Lancar_Pagto swaps the keypad panel p_panel1 for the
 * confirmation panel p_panel2, and the keyboard code reads the phase from whether p_panel1 is
 * hidden. Hint must hold the total before the dialog is shown, because showEvent opens the payment
 * from it. Concluir accepts and stores the answer, while bt_voltarClick undoes the notes and
 * rejects.
 */
#include "delivery/unit_delivery_fim.h"

#include "sales/unit_pix_fechamento.h"

#include "delivery/entrega.h"
#include "delivery/pagamento_entrega.h"
#include "people_purchases/procurar_clientes.h"
#include "delivery/unit_delivery.h"
#include "people_purchases/unit_procurar_clientes.h"
#include "delivery/unit_selecionar_cliente.h"
#include "sales/dialogos_fechamento.h"
#include "sales/fechamento_venda.h"
#include "sales/unit_desconto.h"
#include "sales/unit_dialogos_salao.h"
#include "sales/unit_rotulo_valor.h"
#include "sales/unit_selecionar_cartao.h"
#include "sales/unit_selecionar_cliente_funcionario.h"
#include "printing/conta_mesa.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/pix.h"
#include "shell/comum/servicos_sistema.h"
#include "shell/comum/unit_dialogos.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/controles/unit_sombra.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Used as the Hint of the customer search and as the last argument of the Nota_Pendente dialog, so
// both get the same text.
const QString kNotaPendenteDelivery = QStringLiteral("NOTA_PENDENTE_DELIVERY");

// The keys take no focus, so after a click the keyboard still reaches the dialog's keyPressEvent
// instead of pressing the last button with Space. Auto-default is off so that Enter stays with
// keyPressEvent too.
QPushButton *tecla(const QString &texto, QWidget *pai, int altura = 48) {
    auto *b = new QPushButton(texto, pai);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    b->setMinimumHeight(altura);
    return b;
}

} // namespace

Tform_delivery_fim::Tform_delivery_fim(QWidget *pai) : QDialog(pai) {
    setObjectName(QStringLiteral("form_delivery_fim"));
    setWindowTitle(QStringLiteral("Pagamento do pedido"));
    resize(1000, 680);
    Centrar_Janela(*this);
    auto *v = new QVBoxLayout(this);

    lb_valor_Total = new QLabel(this);
    // A label takes no focus by default. This one must, because showEvent parks the focus here and
    // the keys it ignores travel up to the dialog.
    lb_valor_Total->setFocusPolicy(Qt::StrongFocus);
    p_falta = new QLabel(this);
    QFont grande = lb_valor_Total->font();
    grande.setPointSize(grande.pointSize() + 8);
    for (QLabel *l : {lb_valor_Total, p_falta}) {
        l->setFont(grande);
        v->addWidget(l);
    }
    p_falta->setStyleSheet(QStringLiteral("color: #b00000"));

    auto *corpo = new QHBoxLayout;
    auto *entrada = new QVBoxLayout;
    p_display = new QLabel(this);
    p_display->setFont(grande);
    p_display->setMinimumHeight(50);
    p_display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    p_display->setStyleSheet(QStringLiteral("background: white; border: 1px solid gray"));
    Edit1 = new QLineEdit(this);
    // Hidden: atualizar copies the current entry into it, while the operator sees p_display.
    Edit1->hide();
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setFocusPolicy(Qt::NoFocus);
    entrada->addWidget(p_display);
    entrada->addWidget(Memo1);
    corpo->addLayout(entrada, 1);

    // The keypad: digits and comma, "+", the bills, then the tender tiles.
    p_panel1 = new QWidget(this);
    auto *g = new QGridLayout(p_panel1);
    const QString digitos = QStringLiteral("789456123");
    for (int i = 0; i < digitos.size(); ++i) {
        QPushButton *b = tecla(digitos.mid(i, 1), p_panel1);
        // Three digits to a row: index 4, the digit 5, lands in row 1, column 1.
        g->addWidget(b, i / 3, i % 3);
        // The digit is captured by value, since digitos is gone by the time the key is clicked.
        connect(b, &QPushButton::clicked, this, [this, d = digitos.mid(i, 1)] { Digito(d); });
    }
    int coluna = 0;
    for (const QString &d : {QStringLiteral("0"), QStringLiteral(",")}) {
        QPushButton *b = tecla(d, p_panel1);
        g->addWidget(b, 3, coluna++);
        connect(b, &QPushButton::clicked, this, [this, d] { Digito(d); });
    }
    bt_mais = tecla(QStringLiteral("+"), p_panel1);
    g->addWidget(bt_mais, 3, 2);
    int n = 0;
    for (const char *c : {"1,00", "2,00", "5,00", "10,00", "20,00", "50,00", "100,00", "200,00"}) {
        const QString valor = QString::fromLatin1(c);
        QPushButton *b = tecla(QStringLiteral("R$ ") + valor, p_panel1, 40);
        // Bills fill rows 4 and 5, four to a row: 50,00 has n = 5 and goes to row 5, column 1.
        g->addWidget(b, 4 + n / 4, n % 4);
        ++n;
        connect(b, &QPushButton::clicked, this, [this, valor] { Cedula(valor); });
    }
    // The table holds the addresses of the member pointers, so the loop below both creates the
    // buttons and stores them in the members.
    const std::pair<QPushButton **, const char *> tiles[] = {
        {&bt_OK, "F1 - Confirmar\nDINHEIRO"}, {&bt_credito, "F2\nCARTÃO"},      {&bt_aplicativos, "F3\nAPLICATIVOS"},
        {&bt_pix, "F4\nPIX"},                 {&bt_ticket, "F5 - TICKET"},      {&bt_nota_pendente, "F6 - NOTA PENDENTE"},
        {&bt_cortesia, "F7 - CORTESIA"},      {&bt_limpar, "Limpar (Del)"},     {&bt_voltar, "Voltar (Esc)"}};
    n = 0;
    for (const auto &[b, t] : tiles) {
        *b = tecla(QString::fromUtf8(t), p_panel1);
        // Tiles start at column 4, clear of the digits and the four columns of bills. With n = 4,
        // the ticket tile goes to row 1, column 5.
        g->addWidget(*b, n / 3, 4 + n % 3);
        ++n;
    }
    corpo->addWidget(p_panel1, 2);
    v->addLayout(corpo, 1);

    p_desconto = new QWidget(this);
    auto *hd = new QHBoxLayout(p_desconto);
    bt_desconto = tecla(QStringLiteral("DESCONTO"), p_desconto);
    bt_acrescimo = tecla(QStringLiteral("ACRÉSCIMO"), p_desconto);
    bt_cliente = tecla(QStringLiteral("CLIENTE"), p_desconto);
    for (QPushButton *b : {bt_desconto, bt_acrescimo, bt_cliente}) hd->addWidget(b);
    v->addWidget(p_desconto);

    p_panel2 = new QWidget(this);
    auto *h2 = new QHBoxLayout(p_panel2);
    lb_troco = new TRotuloValor(p_panel2);
    lb_troco->setFont(grande);
    h2->addWidget(lb_troco);
    h2->addWidget(new QLabel(QStringLiteral("ENTER para concluir"), p_panel2));
    // The filter is set on the panel and on the change label, so a click on either one can
    // conclude the payment.
    p_panel2->installEventFilter(this);
    lb_troco->installEventFilter(this);
    v->addWidget(p_panel2);

    // This table copies the pointers, so it has to come after the buttons have been created.
    const std::pair<QPushButton *, void (Tform_delivery_fim::*)()> acoes[] = {
        {bt_OK, &Tform_delivery_fim::bt_OKClick},
        {bt_credito, &Tform_delivery_fim::bt_creditoClick},
        {bt_aplicativos, &Tform_delivery_fim::bt_aplicativosClick},
        {bt_pix, &Tform_delivery_fim::bt_pixClick},
        {bt_ticket, &Tform_delivery_fim::bt_ticketClick},
        {bt_nota_pendente, &Tform_delivery_fim::bt_nota_pendenteClick},
        {bt_cortesia, &Tform_delivery_fim::bt_cortesiaClick},
        {bt_desconto, &Tform_delivery_fim::bt_descontoClick},
        {bt_acrescimo, &Tform_delivery_fim::bt_acrescimoClick},
        {bt_cliente, &Tform_delivery_fim::bt_clienteClick},
        {bt_mais, &Tform_delivery_fim::bt_maisClick},
        {bt_limpar, &Tform_delivery_fim::bt_limparClick},
        {bt_voltar, &Tform_delivery_fim::bt_voltarClick}};
    for (const auto &[b, acao] : acoes) connect(b, &QPushButton::clicked, this, acao);
}

// The open delivery screen comes first, read from the Hint of its total label; text that gives no
// value counts as zero. Without that screen the total comes from the Entrega() record.
Currency Tform_delivery_fim::Total_Pedido() {
    if (const Tform_delivery *d = Form_Delivery()) return Valor_Entrega(d->lb_total->Hint).value_or(Currency());
    return Entrega().Valor_Total_Pagar_Entrega;
}

// Stores the total as text in Hint for showEvent and resets the paid amount. It leaves pag_ alone,
// so a dialog already on screen also needs abrirTotal, as in bt_clienteClick.
void Tform_delivery_fim::Preparar(Currency total) {
    Hint = Texto_Valor(total);
    Fechamento().Valor_Total_Pagar = total;
    Fechamento().Valor_Total_Pago = Currency();
    lb_valor_Total->setText(QStringLiteral("VALOR TOTAL R$ ") + Texto_Valor(total));
    lb_troco->Hint = QStringLiteral("0");
}

void Tform_delivery_fim::abrirTotal(Currency total) {
    pag_.Abrir(total, total, Currency(), Currency(), false);
    atualizar();
}

void Tform_delivery_fim::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    QFont f = lb_valor_Total->font();
    // Grey: a fiscal document will be issued for the order.
    const bool fiscal = Fechamento().Emitir_Documento_Fiscal == 1;
    f.setBold(!fiscal);
    f.setUnderline(!fiscal);
    lb_valor_Total->setFont(f);
    lb_valor_Total->setStyleSheet(fiscal ? QStringLiteral("color: gray") : QString());
    p_panel1->show();
    p_panel2->hide();
    // An empty or unreadable Hint opens the payment with a total of zero.
    abrirTotal(Valor_Texto(Hint).value_or(Currency()));
    lb_valor_Total->setFocus();
}

// Copies one way, from pag_ outwards, so it has to run after each change to pag_. Hint follows
// Base(), while the shared record gets Total_Pagar(); ajuste later passes that Hint on as the
// amount to adjust.
void Tform_delivery_fim::atualizar() {
    Hint = Texto_Valor(pag_.Base());
    Fechamento().Valor_Total_Pagar = pag_.Total_Pagar();
    Fechamento().Valor_Total_Pago = pag_.Total_Pago();
    Edit1->setText(pag_.Entrada());
    p_display->setText(pag_.Visor());
    lb_valor_Total->setText(pag_.Texto_Total());
    const QString memo = pag_.Memo().join(QLatin1Char('\n'));
    // Setting the text again would reset the cursor and scroll position, so it is done only when
    // the lines differ.
    if (Memo1->toPlainText() != memo) Memo1->setPlainText(memo);
    // Discount, surcharge and CLIENTE come before the first tender.
    const bool livre = pag_.Desconto_Permitido();
    for (QPushButton *b : {bt_desconto, bt_acrescimo, bt_cliente}) b->setEnabled(livre);
    p_desconto->setVisible(livre && !pag_.Completo());
    // The missing amount stays blank until the memo has a line, since before that it would just
    // repeat the total.
    p_falta->setText(pag_.Memo().isEmpty() ? QString() : pag_.Texto_Faltam());
}

// True only for an accepted dialog; a cancelled one gives false and the tender handlers stop
// there.
bool Tform_delivery_fim::exibirModal(QDialog &d) { return Exibir_Sobre_Sombra(d, 3) == QDialog::Accepted; }

void Tform_delivery_fim::Digito(const QString &caractere) {
    pag_.Digitar(caractere);
    atualizar();
}

void Tform_delivery_fim::Cedula(const QString &valor) {
    pag_.Cedula(valor);
    atualizar();
}

// True means the entry was refused and the caller must stop. Handlers call it before
// Preparar_Valor, so a refused entry does not become a tender.
bool Tform_delivery_fim::entradaRecusada() {
    if (!Recusar_Entrada_Pagamento(pag_, p_display)) return false;
    atualizar();
    return true;
}

void Tform_delivery_fim::bt_maisClick() {
    if (entradaRecusada()) return;
    pag_.Mais();
    atualizar();
}

void Tform_delivery_fim::bt_limparClick() {
    // These tiles are switched off by their own handlers and come back here. The cash key is not
    // listed because tender restores it itself.
    for (QPushButton *b : {bt_credito, bt_aplicativos, bt_pix}) b->setEnabled(true);
    pag_.Limpar();
    atualizar();
}

// Expects Preparar_Valor to have been called on pag_ first, as each caller does. While the total
// is not covered the keypad stays up for the next tender.
void Tform_delivery_fim::Lancar_Pagto(const QString &fpagto, const QString &bandeira) {
    const bool completo = pag_.Registrar(fpagto, bandeira);
    atualizar();
    if (!completo) return;
    // Covered: only the confirmation remains; nothing is written here.
    p_panel1->hide();
    p_desconto->hide();
    lb_troco->setText(pag_.Texto_Troco());
    lb_troco->Hint = Texto_Valor(pag_.Troco());
    p_panel2->show();
    // Has to follow atualizar, which has just written the missing amount again.
    p_falta->clear();
}

void Tform_delivery_fim::tender(const QString &fpagto, QPushButton *tile) {
    // The balance is tested first, so with nothing left to pay the entry is not even checked.
    if (pag_.Faltam() <= Currency() || entradaRecusada()) return;
    tile->setEnabled(false);
    pag_.Preparar_Valor();
    Lancar_Pagto(fpagto);
    // The cash key is back at once; the other tiles wait for Limpar.
    if (tile == bt_OK) bt_OK->setEnabled(true);
}

void Tform_delivery_fim::bt_OKClick() { tender(QStringLiteral("DINHEIRO"), bt_OK); }

void Tform_delivery_fim::bt_aplicativosClick() { tender(QStringLiteral("APLICATIVOS"), bt_aplicativos); }

void Tform_delivery_fim::bt_creditoClick() {
    if (entradaRecusada()) return;
    if (pag_.Faltam() <= Currency()) return;
    bt_credito->setEnabled(false);
    Tform_selecionar_cartao c(this);
    if (!exibirModal(c)) return;
    pag_.Preparar_Valor();
    // Taken and cleared at once, so the value does not carry over to a later card payment.
    const QString bandeira = Fechamento().Bandeira_Cartao;
    Fechamento().Bandeira_Cartao.clear();
    Lancar_Pagto(QStringLiteral("CARTÃO"), bandeira);
}

void Tform_delivery_fim::bt_pixClick() {
    if (entradaRecusada()) return;
    if (pag_.Faltam() <= Currency()) return;
    bt_pix->setEnabled(false);
    // The amount is fixed before the confirmation because the Pix dialog needs it; the card
    // handler can wait until its dialog is accepted. If Pix is not confirmed, bt_limparClick
    // clears the entry and enables the tile again.
    const Currency valor = pag_.Preparar_Valor();
    const Tform_delivery *d = Form_Delivery();
    if (!Confirmar_Pix_Fechamento(this, 3, Id_Pix_Entrega(d ? d->lb_pedido->text() : QString()), valor)) {
        bt_limparClick();
        return;
    }
    Lancar_Pagto(QStringLiteral("PIX"));
}

// Unlike the card and Pix handlers, this one leaves its tile enabled, so a second ticket can
// follow without Limpar.
void Tform_delivery_fim::bt_ticketClick() {
    if (entradaRecusada()) return;
    if (pag_.Faltam() <= Currency()) return;
    pag_.Preparar_Valor();
    Lancar_Pagto(QStringLiteral("TICKET"));
}

void Tform_delivery_fim::bt_cortesiaClick() {
    if (entradaRecusada()) return;
    if (pag_.Faltam() <= Currency()) return;
    pag_.Preparar_Valor();
    Lancar_Pagto(QStringLiteral("CORTESIA"));
}

// Two paths with opposite orders. For a customer the receivable is written first and the tender
// takes its amount; for an employee the tender is registered first and the note takes the amount
// applied. Leaving any dialog early registers no tender.
void Tform_delivery_fim::bt_nota_pendenteClick() {
    if (entradaRecusada()) return;
    if (pag_.Faltam() <= Currency()) return;
    Tform_selecionar_cliente_funcionario escolha(this);
    escolha.Hint = QStringLiteral("NOTA_PENDENTE_MESA");
    if (!exibirModal(escolha)) return;
    const qint64 provisorio = Variaveis().principal.Codigo_Provisorio;
    // Any value other than FUNCIONARIO, an empty one included, takes the customer path.
    if (Fechamento().Tipo_Nota_Pendente != QLatin1String("FUNCIONARIO")) {
        Tform_procurar_clientes busca(this);
        busca.Hint = kNotaPendenteDelivery;
        if (!exibirModal(busca)) return;
        if (!Dialogos_Fechamento().Nota_Pendente) {
            dialogos().aviso(QStringLiteral("A nota pendente de clientes ainda não está disponível nesta versão."));
            return;
        }
        // Preparar_Valor works on a copy here, so cancelling the next dialog leaves the real
        // payment as it was.
        TPagamento previsto = pag_;
        const Currency recebido = previsto.Preparar_Valor();
        // The dialog writes the receivable under the placeholder (CD_ENTREGA), which the save
        // hands over to the order.
        const std::optional<Currency> escrito = Dialogos_Fechamento().Nota_Pendente(
            this, Delivery().Cliente_Nome_Selecionado, Texto_Valor(recebido), kNotaPendenteDelivery);
        if (!escrito) return;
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
    pag_.Preparar_Valor();
    Lancar_Pagto(QStringLiteral("NOTA PENDENTE"));
    // Has to come after Lancar_Pagto, because Ultimo_Aplicado refers to the tender just
    // registered.
    Lancar_Nota_Funcionario(*funcionario, pag_.Ultimo_Aplicado(), provisorio, QStringLiteral("Consumo em DELIVERY"),
                            QStringLiteral("DELIVERY"));
}

void Tform_delivery_fim::ajuste(bool desconto) {
    if (!pag_.Desconto_Permitido()) return;
    // The lambda lets Pedir_Ajuste show its dialog through exibirModal, over the same shadow as
    // the others.
    const Currency valor = Pedir_Ajuste(this, desconto, Hint, [this](QDialog &d) { return exibirModal(d); });
    if (desconto)
        pag_.Aplicar_Desconto(valor);
    else
        pag_.Aplicar_Acrescimo(valor);
    atualizar();
}

void Tform_delivery_fim::bt_descontoClick() { ajuste(true); }
void Tform_delivery_fim::bt_acrescimoClick() { ajuste(false); }

void Tform_delivery_fim::bt_clienteClick() {
    // Past this check no tender has been entered, so starting the payment again below loses none.
    if (!pag_.Desconto_Permitido()) return;
    Tform_selecionar_cliente c(this);
    exibirModal(c);
    // Whatever the dialog answered: a new district may have changed the fee and so the total.
    const Currency total = Total_Pedido();
    Preparar(total);
    abrirTotal(total);
}

void Tform_delivery_fim::bt_voltarClick() {
    Desfazer_Notas_Entrega();
    Entrega().Pagamentos_Entrega.clear();
    Fechamento().Emitir_Documento_Fiscal = 1;
    // Calls done directly: reject() is overridden to call this method, so going through it would
    // recurse without end.
    QDialog::done(QDialog::Rejected);
}

// Qt also calls this when the window is closed. Once the total is covered the keypad is hidden and
// nothing happens, so the dialog stays open for the confirmation.
void Tform_delivery_fim::reject() {
    if (!p_panel1->isHidden()) bt_voltarClick();
}

void Tform_delivery_fim::Concluir() {
    if (!pag_.Completo()) return;
    // The answer is stored before accept, so it is ready when the caller's modal call returns.
    Gravar_Resposta_Pagamento(pag_.Linhas(), pag_.Base(), pag_.Total_Pagar(), pag_.Total_Pago());
    accept();
}

bool Tform_delivery_fim::eventFilter(QObject *alvo, QEvent *e) {
    if ((alvo == p_panel2 || alvo == lb_troco) && e->type() == QEvent::MouseButtonRelease && pag_.Completo()) {
        Concluir();
        return true;
    }
    return QDialog::eventFilter(alvo, e);
}

// The base class is not called, so its own handling of Enter and Escape does not apply. Control
// combinations are settled first and end here, whether or not they match.
void Tform_delivery_fim::keyPressEvent(QKeyEvent *e) {
    const int k = e->key();
    const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
    const bool entrando = !p_panel1->isHidden();
    if (e->modifiers() & Qt::ControlModifier) {
        if (k == Qt::Key_G) Abrir_Gaveta();
        else if (enter && bt_OK->isEnabled()) bt_OKClick();
        return;
    }
    switch (k) {
    // A shortcut bypasses the button, so the enabled state is tested here; otherwise F1 to F4
    // would work on a tile that is switched off.
    case Qt::Key_F1: if (bt_OK->isEnabled()) bt_OKClick(); return;
    case Qt::Key_F2: if (bt_credito->isEnabled()) bt_creditoClick(); return;
    case Qt::Key_F3: if (bt_aplicativos->isEnabled()) bt_aplicativosClick(); return;
    case Qt::Key_F4: if (bt_pix->isEnabled()) bt_pixClick(); return;
    case Qt::Key_F5: bt_ticketClick(); return;
    case Qt::Key_F6: bt_nota_pendenteClick(); return;
    case Qt::Key_F7: bt_cortesiaClick(); return;
    case Qt::Key_Delete: bt_limparClick(); return;
    case Qt::Key_Escape: if (entrando) bt_voltarClick(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter has two meanings: cash while the keypad is up, and conclude once the confirmation
        // panel has replaced it.
        if (entrando) bt_OKClick();
        else Concluir();
        return;
    default: break;
    }
    // From here on the keys edit the entry, which makes sense only while the keypad is visible.
    if (!entrando) return;
    const QString t = e->text();
    if (k == Qt::Key_Backspace) {
        pag_.Apagar();
        atualizar();
    } else if (t == QLatin1String("+")) {
        bt_maisClick();
    } else if (t == QLatin1String(".") || t == QLatin1String(",")) {
        // Point and comma both enter a comma, so 12.5 typed on a numeric keypad arrives as 12,5.
        Digito(QStringLiteral(","));
    } else if (t.size() == 1 && t[0].isDigit()) {
        Digito(t);
    }
}
