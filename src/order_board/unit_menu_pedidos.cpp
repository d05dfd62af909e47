/*
 * Shows one order of the board with its items and times, and offers the actions that its state
 * allows. The order comes through the shared Contexto_Pedido, which must be filled before the
 * dialog is shown: the first show copies its captions onto the buttons and reads the rest from the
 * database. The captions are also the commands, since the click handlers compare them to decide
 * which step to run. Steps run inside Proteger, whose result decides whether the menu closes. The
 * dialog result tells the opener how it ended: accepted after an action went through, rejected
 * when it was left without one.
 */
#include "order_board/unit_menu_pedidos.h"

#include "delivery/unit_delivery.h"
#include "fiscal_issuing/emissao_fiscal.h"
#include "online_orders/api/estado_pedidos_online.h"
#include "online_orders/api/ifood_cliente.h"
#include "order_board/cancelamento_pedido.h"
#include "order_board/menu_pedidos.h"
#include "order_board/quadro_pedidos.h"
#include "order_board/status_pedido.h"
#include "order_board/unit_pedidos.h"
#include "order_board/unit_selecionar_entregador.h"
#include "order_board/nuvem_quadro.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/canais_dialogos.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/unit_maps.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/unit_senha.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/principal/registro_telas.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Becomes null by itself when the dialog is destroyed, so Form_Menu_Pedidos never returns a
// dangling pointer. A menu built while another exists takes its place here.
QPointer<Tform_menu_pedidos> g_menu;

// These texts are compared with the captions taken from the context's labels. Changing one here
// without changing the place that fills those labels stops its step from being recognised.
const QString kPedidoPronto = QStringLiteral("Pedido pronto");
const QString kSelecionarEntregador = QStringLiteral("Selecionar entregador");
const QString kIniciarEntrega = QStringLiteral("Iniciar entrega");
const QString kPedidoEntregue = QStringLiteral("Pedido entregue");

QLabel *rotulo(QWidget *pai, int pixels, bool negrito = false) {
    auto *l = new QLabel(pai);
    QFont f = l->font();
    f.setPixelSize(pixels);
    f.setBold(negrito);
    l->setFont(f);
    l->setWordWrap(true);
    return l;
}

} // namespace

Tform_menu_pedidos *Form_Menu_Pedidos() { return g_menu.data(); }

// Builds a Google Maps directions link from the store to the order. Each address is stripped of
// accents and prepared on its own before joining, so the link's own separators stay untouched.
QString Link_Mapa_Menu(const QString &endereco_loja, const QString &endereco_pedido) {
    return QStringLiteral("https://www.google.com/maps/dir/?api=1&origin=") + Parte_Link_Mapa(Tirar_Acentos(endereco_loja)) +
           QStringLiteral("&destination=") + Parte_Link_Mapa(Tirar_Acentos(endereco_pedido));
}

// The dialogs that the actions depend on are held as replaceable functions, set here to the real
// screens. A caller can put others in their place before showing the menu, and the click handlers
// will use those.
Tform_menu_pedidos::Tform_menu_pedidos(QWidget *pai) : QDialog(pai) {
    setObjectName(QStringLiteral("form_menu_pedidos"));
    setWindowTitle(QStringLiteral("Pedido"));
    g_menu = this;
    Autorizar = [this](const QString &codigo) { return Pedir_Autorizacao(codigo, 1, 255, this); };
    Escolher_Entregador = [this](TItemEntregador *e) {
        Tform_selecionar_entregador f(this);
        if (f.exec() != QDialog::Accepted) return false;
        *e = f.Escolhido();
        return true;
    };
    // The intake's reason picker, opened by name: it leaves its choice in Codigo_Cancelamento_Ifood.
    Escolher_Motivo_Ifood = [this] {
        Registro_Telas().Abrir(QStringLiteral("Tform_cancelamento_ifood"), this);
        return Pedidos_Online_Vars().Codigo_Cancelamento_Ifood;
    };
    montar();
}

// Clears only the order type; the other context values outlive the dialog.
Tform_menu_pedidos::~Tform_menu_pedidos() { Contexto_Pedido().Tipo_Pedido_Atual.clear(); }

// Builds the widgets empty: order data on the left, actions on the right. Texts, rows and the
// visibility of the actions come later from carregar, and the timer is created here but not
// started.
void Tform_menu_pedidos::montar() {
    resize(1100, 680);
    setStyleSheet(QStringLiteral("QDialog#form_menu_pedidos { background: white; }"));
    auto *raiz = new QHBoxLayout(this);
    auto *esquerda = new QVBoxLayout;
    auto *direita = new QVBoxLayout;
    raiz->addLayout(esquerda, 1);
    raiz->addLayout(direita, 0);

    lb_software = rotulo(this, 12);
    lb_data = rotulo(this, 22, true);
    lb_cliente = rotulo(this, 22, true);
    auto *cabecalho = new QGridLayout;
    lb_feito_por = rotulo(this, 16, true);
    lb_tipo_entrega = rotulo(this, 16, true);
    lb_forma_pagto = rotulo(this, 16);
    lb_cupom_desconto = rotulo(this, 16);
    lb_entregador = rotulo(this, 16);
    cabecalho->addWidget(lb_feito_por, 0, 0);
    cabecalho->addWidget(lb_tipo_entrega, 0, 1);
    cabecalho->addWidget(lb_forma_pagto, 1, 0);
    cabecalho->addWidget(lb_cupom_desconto, 1, 1);
    cabecalho->addWidget(lb_entregador, 2, 0);
    memo_endereco = new QPlainTextEdit(this);
    memo_endereco->setReadOnly(true);
    memo_endereco->setMaximumHeight(60);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setMaximumHeight(70);
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setPixelSize(15);
    Memo1->setFont(mono);

    DBGrid1 = new QTableWidget(0, 4, this);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Produto"), QStringLiteral("Quant."), QStringLiteral("Total R$ ")});
    DBGrid1->setColumnWidth(0, 100);
    DBGrid1->setColumnWidth(1, 490);
    DBGrid1->setColumnWidth(2, 100);
    DBGrid1->setColumnWidth(3, 100);
    DBGrid1->verticalHeader()->setDefaultSectionSize(80);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setFixedHeight(30);
    DBGrid1->setWordWrap(true);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);

    esquerda->addWidget(lb_software);
    esquerda->addWidget(lb_data);
    esquerda->addWidget(lb_cliente);
    esquerda->addLayout(cabecalho);
    esquerda->addWidget(memo_endereco);
    esquerda->addWidget(DBGrid1, 1);
    esquerda->addWidget(Memo1);

    const auto link = [&](const QString &legenda, void (Tform_menu_pedidos::*acao)()) {
        auto *b = new TPainelBotao(legenda, this);
        b->setMinimumWidth(240);
        // The member pointer is captured by value because this connection outlives montar, whose
        // locals are gone by the time of a click.
        connect(b, &TPainelBotao::clicado, this, [this, acao] { (this->*acao)(); });
        direita->addWidget(b);
        return b;
    };
    lb_status = link(QString(), &Tform_menu_pedidos::lb_statusClick);
    lb_selecionar_entregador = link(kSelecionarEntregador, &Tform_menu_pedidos::lb_selecionar_entregadorClick);
    lb_cancelar = link(QStringLiteral("Cancelar pedido"), &Tform_menu_pedidos::lb_cancelarClick);
    bt_imprimir_cupom = link(QStringLiteral("Imprimir Cupom Fiscal"), &Tform_menu_pedidos::bt_imprimir_cupomClick);
    Label4 = link(QStringLiteral("Imprimir pedido"), &Tform_menu_pedidos::Label4Click);
    Label3 = link(QStringLiteral("Imprimir comandas interna"), &Tform_menu_pedidos::Label3Click);
    lb_alterar_pedido = link(QStringLiteral("Alterar pedido"), &Tform_menu_pedidos::lb_alterar_pedidoClick);
    Label1 = link(QStringLiteral("Google maps"), &Tform_menu_pedidos::Label1Click);
    Label5 = link(QStringLiteral("Status pedido"), &Tform_menu_pedidos::Label5Click);
    direita->addStretch(1);
    auto *fechar = link(QStringLiteral("Fechar (ESC)"), nullptr);
    // The helper has already connected the click to a null member pointer, and calling through it
    // would be undefined behaviour. That connection must be removed before reject is connected.
    disconnect(fechar, nullptr, this, nullptr);
    connect(fechar, &TPainelBotao::clicado, this, &QDialog::reject);

    Timer1 = new QTimer(this);
    Timer1->setInterval(2000);
    connect(Timer1, &QTimer::timeout, this, &Tform_menu_pedidos::Timer1Timer);
}

// Prefers the caption that carregar stored as a property and falls back to the button's own text;
// a null button gives an empty text.
QString Tform_menu_pedidos::Texto(const TPainelBotao *link) const {
    return link && link->property("legenda").isValid() ? link->property("legenda").toString() : (link ? link->Legenda() : QString());
}

// The context keeps the delivery key as text. " 812 " gives 812, while an empty or non-numeric
// text gives 0.
qint64 Tform_menu_pedidos::cdEntrega() const { return Contexto_Pedido().Cd_Entrega_Atual.trimmed().toLongLong(); }

void Tform_menu_pedidos::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // Loading happens at the first show only. The flag is never reset, so a dialog shown a second
    // time would keep the old order and a stopped timer; each opening needs a new object.
    if (aberto_) return;
    aberto_ = true;
    // Centres the dialog on the parent's window: for a 1920 x 1080 window at 0,0 and the size 1100
    // x 680, the corner goes to 959 - 549 = 410 and 539 - 339 = 200.
    if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
    // Started before loading, because carregar makes a first tick that may stop the timer for a
    // delivered order; started afterwards, it would run again.
    Timer1->start();
    Proteger([this] { carregar(); });
}

// Takes the captions from the context and the order's details from its row, then writes the
// resulting payment text back to the context. If the order is not found, the customer, type and
// address stay blank and the payment text is shown as the context had it.
void Tform_menu_pedidos::carregar() {
    TContextoPedido &c = Contexto_Pedido();
    const TRotulosMenu &r = c.rotulos;
    Hint = r.Hint;
    // A blank caption hides the button, which is how the context withholds an action. The property
    // and the visible text are set together because Texto reads the property first.
    const auto definir = [this](TPainelBotao *b, const QString &legenda) {
        b->setProperty("legenda", legenda);
        b->setText(legenda);
        b->setVisible(!legenda.trimmed().isEmpty());
    };
    definir(lb_status, r.lb_status);
    definir(lb_selecionar_entregador, r.lb_selecionar_entregador);
    definir(lb_cancelar, r.lb_cancelar);
    definir(lb_alterar_pedido, r.lb_alterar_pedido);
    lb_entregador->setText(r.lb_entregador);
    lb_data->setText(r.lb_data);
    lb_software->setText(Variaveis().principal.Texto_Status);

    auto q = Abrir_Consulta_Quadro(QStringLiteral("select * from pedidos where orderid=?"), {c.Pedido_Atual});
    if (!q->IsEmpty()) {
        const auto t = [&](const char *f) { return q->FieldByName(QLatin1String(f)).AsString().trimmed(); };
        const TCampo troco = q->FieldByName(QStringLiteral("TROCO_PARA"));
        c.Forma_Pagto_Atual = Forma_Pagto_Menu(c.Forma_Pagto_Atual, t("FEITO_POR"), t("PAGTO_METODO"),
                                               troco.IsNull() ? std::nullopt : std::optional<Currency>(troco.AsCurrency()),
                                               q->FieldByName(QStringLiteral("SUBTOTAL")).AsCurrency(),
                                               q->FieldByName(QStringLiteral("TX_ENTREGA")).AsCurrency());
        lb_cliente->setText(t("CLIENTE"));
        Feito_Por_Atual = t("FEITO_POR");
        lb_feito_por->setText(Feito_Por_Atual);
        lb_tipo_entrega->setText(t("TIPO_PEDIDO"));
        memo_endereco->setPlainText(Endereco_Menu(*q));
    }
    lb_forma_pagto->setText(c.Forma_Pagto_Atual);
    lb_cupom_desconto->setText(c.Cupom_Desconto_Atual);

    // The items are found by the delivery key, while the header above was found by ORDERID, so
    // both context values must belong to the same order.
    const std::vector<TItemMenu> itens = Itens_Menu(cdEntrega());
    DBGrid1->setRowCount(static_cast<int>(itens.size()));
    for (int i = 0; i < static_cast<int>(itens.size()); ++i) {
        const TItemMenu &it = itens[static_cast<size_t>(i)];
        const QString textos[] = {it.codigo, it.descricao, it.quantidade, it.total};
        const Qt::Alignment alinhamentos[] = {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
        for (int col = 0; col < 4; ++col) {
            auto *cel = new QTableWidgetItem(textos[col]);
            cel->setTextAlignment(alinhamentos[col] | Qt::AlignVCenter);
            DBGrid1->setItem(i, col, cel);
        }
    }
    // Fills in the times at once instead of leaving the box empty for the first two seconds.
    Timer1Timer();
    // The courier link is only for deliveries; the next step takes its place when it goes.
    if (lb_tipo_entrega->text() != kTipoDelivery) lb_selecionar_entregador->hide();
}

// Recomputes the elapsed times from the context at each tick. For a delivered order it empties the
// box and stops for good, as nothing here starts the timer again.
void Tform_menu_pedidos::Timer1Timer() {
    if (Hint == QLatin1String("ENTREGUE")) {
        Timer1->stop();
        Memo1->clear();
        return;
    }
    const TContextoPedido &c = Contexto_Pedido();
    Memo1->setPlainText(Tempos_Menu(c.Hora_Pedido_Atual, c.Hora_Saida_Atual, QTime::currentTime()).join(QLatin1Char('\n')));
}

// Closes as accepted only while the status button carries a caption, so a menu that offers no next
// step stays open.
void Tform_menu_pedidos::fecharSeOferecido() {
    if (!Texto(lb_status).trimmed().isEmpty()) accept();
}

// Runs the step named by the button's caption. A cancelled courier picker or a failed step leaves
// the menu open for another try. A caption that matches none of the four runs nothing and leaves
// ok true, so the menu just closes.
void Tform_menu_pedidos::lb_statusClick() {
    const QString passo = Texto(lb_status).trimmed();
    // Read once before any dialog opens, so the step acts on the order that was clicked even if
    // the shared context changes meanwhile.
    const qint64 cd = cdEntrega();
    bool ok = true;
    if (passo == kSelecionarEntregador) {
        TItemEntregador e;
        if (!Escolher_Entregador(&e)) return;
        ok = Proteger([&] { Confirmar_Entregador(e, {cd}); });
    } else if (passo == kIniciarEntrega) {
        ok = Proteger([&] { Iniciar_Entrega_Menu(cd); });
    } else if (passo == kPedidoPronto) {
        ok = Proteger([&] { Chamar_pedido_pronto(cd); });
    } else if (passo == kPedidoEntregue) {
        ok = Proteger([&] { Chamar_pedido_entregue(cd); });
    }
    if (ok) fecharSeOferecido();
}

// Puts the chosen courier on the order through Definir_Entregador_Pedido, whereas the same caption
// on the status button goes through Confirmar_Entregador. With any other caption the click does
// nothing.
void Tform_menu_pedidos::lb_selecionar_entregadorClick() {
    if (Texto(lb_selecionar_entregador) != kSelecionarEntregador) return;
    TItemEntregador e;
    if (!Escolher_Entregador(&e)) return;
    if (Proteger([&] { Definir_Entregador_Pedido(cdEntrega(), e); })) accept();
}

void Tform_menu_pedidos::lb_cancelarClick() {
    // Disabled before the first dialog so that a second click cannot start another cancellation
    // while this one is waiting for an answer. Giving up or a failure enables it again through
    // liberar.
    lb_cancelar->setEnabled(false);
    // With another caption the button only leaves the menu, and the opener gets a rejected result.
    if (Texto(lb_cancelar) != QLatin1String("Cancelar pedido")) {
        reject();
        return;
    }
    const auto liberar = [this] { lb_cancelar->setEnabled(true); };
    if (!Autorizar(QStringLiteral("30.2."))) return liberar();
    if (!dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Tem certeza que deseja cancelar o pedido?"), QStringLiteral("ATENÇÃO"))) return liberar();
    const QString orderid = Contexto_Pedido().Pedido_Atual;
    // Both conditions are needed: an iFood order goes through the store's cancellation below while
    // the iFood work is off.
    if (Feito_Por_Atual == Origem_Pedido::IFood && Ifood_Ativo()) {
        const QString codigo = Escolher_Motivo_Ifood();
        QString recusa;
        if (!Proteger([&] { recusa = Cancelar_Pedido_Ifood(orderid, codigo); })) return liberar();
        // A refusal by iFood comes back as text, not as an exception. The order is already
        // cancelled in the store by then, so the operator is told and the menu still closes as
        // accepted.
        if (!recusa.isEmpty())
            dialogos().aviso(QStringLiteral("O iFood não aceitou o pedido de cancelamento; o pedido foi cancelado na loja.\n") + recusa);
        accept();
        return;
    }
    TFimCancelamento fim = TFimCancelamento::Cancelado;
    if (!Proteger([&] { fim = Cancelar_Pedido_Loja(orderid); })) return liberar();
    // The cancellation did not take place for lack of the cloud, so the menu closes as rejected
    // and the opener does not take it for a completed action.
    if (fim == TFimCancelamento::Sem_Nuvem) {
        dialogos().aviso(kMensagemCancelarSemNuvem);
        reject();
        return;
    }
    if (fim == TFimCancelamento::Chave_Invalida) {
        dialogos().aviso(QStringLiteral("Pedido não pode ser cancelado. DS_F1(cd_entrega)=") + Contexto_Pedido().Cd_Entrega_Atual);
        return;
    }
    accept();
}

void Tform_menu_pedidos::Label4Click() {
    Proteger([this] { Imprimir_Pedido_Menu(QString::number(cdEntrega())); });
}

void Tform_menu_pedidos::Label3Click() {
    Proteger([this] { Imprimir_Comandas_Menu(Contexto_Pedido().Pedido_Atual, cdEntrega()); });
}

// A false result means the coupon had already been issued and is only reported. Fiscal errors are
// caught inside Proteger to show their own message; other errors are left to Proteger. The menu
// stays open in each case.
void Tform_menu_pedidos::bt_imprimir_cupomClick() {
    Proteger([this] {
        try {
            if (!Emitir_Cupom_Menu(cdEntrega()))
                dialogos().informacao(QStringLiteral("Cupom fiscal já emitido."), QStringLiteral("ATENÇÃO"));
        } catch (const ErroEmissaoFiscal &e) {
            dialogos().aviso(e.mensagem());
        }
    });
}

// Hands the order over for editing and closes the menu. With the delivery screen open the order is
// loaded there directly; otherwise the board carries it back to its opener. With neither open,
// only the menu closes.
void Tform_menu_pedidos::lb_alterar_pedidoClick() {
    if (Texto(lb_alterar_pedido).trimmed().isEmpty()) return;
    if (!Autorizar(QStringLiteral("30.1."))) return;
    // Copied before anything closes, because the context is shared and the closing screens may
    // change it.
    const QString orderid = Contexto_Pedido().Pedido_Atual;
    accept();
    Tform_pedidos *quadro = Form_Pedidos();
    if (Tform_delivery *delivery = Form_Delivery()) {
        // The delivery screen is open under the board: the order goes straight onto it.
        if (quadro) quadro->close();
        // The new order is started first and the chosen one loaded into it; the other way round,
        // starting a new order would act on the one just loaded.
        delivery->bt_novoClick();
        delivery->Carregar_Pedido(orderid);
        return;
    }
    // The board closes with the order; the main window opens the delivery screen on it.
    if (quadro) quadro->Devolver_Pedido(orderid);
}

void Tform_menu_pedidos::Label1Click() {
    // The cloud connection flag serves as the sign of internet access, so without the cloud the
    // map is not opened.
    if (!Modo_Nuvem().Conectado_Nuvem) {
        dialogos().aviso(QStringLiteral("Computador sem internet"));
        return;
    }
    // The map screen gets no link as an argument; it is left in the shared channel and must be
    // there before the screen is created.
    Canais().Link_Mapa = Link_Mapa_Menu(Variaveis().empresa.var_empresa_endereco, Contexto_Pedido().Endereco_Pedido_Atual);
    Tform_maps mapa(this);
    mapa.exec();
}

void Tform_menu_pedidos::Label5Click() { Registro_Telas().Abrir(QStringLiteral("Tform_status_pedido"), this); }

void Tform_menu_pedidos::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Accepting, rejecting and closing the window all end up here, so this one stop keeps the timer
// from ticking on a hidden dialog.
void Tform_menu_pedidos::done(int r) {
    Timer1->stop();
    QDialog::done(r);
}
