/*
 * Runs the order board: a dialog with one table per order list, header counters, and the actions
 * that move orders from one step to the next. montarAba stores each grid and its model in grades
 * and modelos under the tab's number, and the other methods reach a list by that number. showEvent
 * fills the lists and starts three timers; ticks, clicks and keys reload them through
 * Atualizar_Aba, while Atualizar_Quadro reloads the whole board after an action. DS_Pedidos points
 * at the order being handled, which the opened menu reads, so it must not outlive the rows it
 * points into. Holding Ctrl sets Pausa_Atualizacao, which makes Timer1 and Timer2 skip their
 * reloads. Closing passes through done(), which hands a possible order to edit back to
 * Abrir_Quadro_Pedidos.
 */
#include "order_board/unit_pedidos.h"

#include "delivery/unit_delivery.h"
#include "online_orders/api/estado_pedidos_online.h"
#include "online_orders/api/ifood_cliente.h"
#include "order_board/quadro_pedidos.h"
#include "order_board/status_pedido.h"
#include "order_board/timers_quadro.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/canais_dialogos.h"
#include "shell/operadores/unit_senha.h"
#include "order_board/unit_selecionar_entregador.h"
#include "printing/conta_mesa.h"
#include "printing/recibo_pedido.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/controles/unit_sombra.h"
#include "shell/principal/navegacao.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/principal/registro_telas.h"
#include "shell/comum/unit_dialogos.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QFontMetrics>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Set by the constructor and cleared by done(), so Form_Pedidos() already gives null once the
// board has closed, even though the object still exists until Abrir_Quadro_Pedidos leaves its
// inner block.
QPointer<Tform_pedidos> formAtual;

// Both the default and the minimum row height, in pixels. A row may grow past it when its text
// wraps over more lines, but does not shrink below it.
constexpr int kAlturaLinha = 65;
constexpr int kAlturaTitulo = 30;
const QString kAtencao = QStringLiteral("ATENÇÃO");
const QString kDica = QStringLiteral("Procurar pedido (CTRL + F)");

// Every cell drawn as word-wrapped text in the column's alignment over the row's brush; line
// breaks inside the text start new lines.
class TDesenhoCelula : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Paints the cell without the base delegate. The background is picked by rank: the selection
    // colour wins over the model's BackgroundRole, which wins over the palette's base. The text
    // colour follows the same idea, so a selected row ignores the model's ForegroundRole.
    void paint(QPainter *p, const QStyleOptionViewItem &opcao, const QModelIndex &i) const override {
        const bool selecionada = opcao.state & QStyle::State_Selected;
        QColor fundo = opcao.palette.color(QPalette::Base);
        if (const QVariant cor = i.data(Qt::BackgroundRole); cor.isValid()) fundo = cor.value<QColor>();
        if (selecionada) fundo = opcao.palette.color(QPalette::Highlight);
        // A coloured row keeps the text of a column of the same colour readable.
        const auto legivel = [&](QColor tinta) { return tinta == fundo ? (fundo.lightness() > 160 ? QColor(Qt::black) : QColor(Qt::white)) : tinta; };
        p->save();
        p->fillRect(opcao.rect, fundo);
        QColor tinta = opcao.palette.color(selecionada ? QPalette::HighlightedText : QPalette::Text);
        if (const QVariant cor = i.data(Qt::ForegroundRole); cor.isValid() && !selecionada) tinta = cor.value<QColor>();
        // Only text of exactly the background's colour is replaced. Pure red on pure red has a
        // lightness near 127, which is not above 160, so the text turns white; on a pale
        // background of lightness 200 it would turn black.
        p->setPen(legivel(tinta));
        if (const QVariant f = i.data(Qt::FontRole); f.isValid()) p->setFont(f.value<QFont>());
        QString texto = i.data(Qt::DisplayRole).toString();
        // The pair is replaced before the lone carriage return. The other way round, a CR LF would
        // become two line feeds and draw an empty line between the two parts.
        texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        const auto al = Qt::Alignment(i.data(Qt::TextAlignmentRole).toInt());
        // Only the horizontal part of the model's alignment is kept; text starts at the top so
        // that a tall row reads from its first line. The 3 and 2 pixel margins are the ones
        // sizeHint adds up, so both places must change together.
        p->drawText(opcao.rect.adjusted(3, 2, -3, -2), static_cast<int>((al & Qt::AlignHorizontal_Mask) | Qt::AlignTop) | Qt::TextWordWrap,
                    texto);
        p->restore();
    }
    // As tall as the painted text at the column's width, so that a row sized to its contents
    // shows every line.
    QSize sizeHint(const QStyleOptionViewItem &opcao, const QModelIndex &i) const override {
        // Must choose the same font as paint(). Measuring with another one would give a row height
        // that cuts off lines or leaves a gap.
        QFont fonte = opcao.font;
        if (const QVariant f = i.data(Qt::FontRole); f.isValid()) fonte = f.value<QFont>();
        QString texto = i.data(Qt::DisplayRole).toString();
        texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        while (texto.endsWith(QLatin1Char('\n'))) texto.chop(1);  // a closing line break paints nothing
        // The 6 is paint()'s left and right margin of 3 each: a column of 200 pixels wraps its
        // text at 194. The floor of 10 keeps the wrapping width positive for a very narrow column.
        const int largura = std::max(10, opcao.rect.width() - 6);
        // The height of 100000 is just room to wrap into; the returned rectangle has the height
        // the text really takes at this width.
        const QRect r = QFontMetrics(fonte).boundingRect(QRect(0, 0, largura, 100000), Qt::AlignTop | Qt::TextWordWrap, texto);
        // The 4 is paint()'s top and bottom margin of 2 each. Three lines measuring 66 pixels
        // together ask for a row of 70.
        return {opcao.rect.width(), r.height() + 4};
    }
};

// While an action runs its button is off and the courier-app timer waits; both come back
// however the action ends.
class TGuardaAcao {
public:
    // Either argument may be null: an action with two buttons passes no button, and one that
    // leaves the refresh running passes no timer. The guard must live in a block that ends where
    // the button and timer should come back.
    TGuardaAcao(QWidget *botao, QTimer *timer) : botao_(botao), timer_(timer) {
        if (botao_) botao_->setEnabled(false);
        if (timer_) timer_->stop();
    }
    ~TGuardaAcao() {
        if (botao_) botao_->setEnabled(true);
        // start() counts a whole interval again, so with Timer1 the next tick comes ten seconds
        // after the action ends.
        if (timer_) timer_->start();
    }

private:
    // Weak pointers, because an action may open dialogs and the widget or timer could be destroyed
    // before the guard ends; the destructor then skips it.
    QPointer<QWidget> botao_;
    QPointer<QTimer> timer_;
};

// Turns a legend with double-asterisk marks into rich text. The legend is escaped first, since
// escaping afterwards would turn the inserted tags into visible text. The marks are then taken
// from left to right, opening and closing bold in turn: in "**INICIAR ENTREGA** para pedido(s)"
// the first starts bold and the second ends it. Each pass removes one mark, so the loop ends.
QString legendaRica(const QString &legenda) {
    QString r = legenda.toHtmlEscaped();
    bool aberto = false;
    while (r.contains(QStringLiteral("**"))) {
        r.replace(r.indexOf(QStringLiteral("**")), 2, aberto ? QStringLiteral("</b>") : QStringLiteral("<b>"));
        aberto = !aberto;
    }
    return r;
}

// A child widget normally lets its parent's background show through, so setting the palette colour
// is not enough: autoFillBackground makes the widget paint it. The text colour is set to white
// along with it.
void corDeFundo(QWidget *w, const QColor &cor) {
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, cor);
    p.setColor(QPalette::WindowText, Qt::white);
    w->setPalette(p);
}

} // namespace

// ------------------------------------------------------------------ button panels

namespace {
constexpr int kAlturaPainelTopo = 44;   // the header's counter panels
constexpr int kMargemCabecalho = 4;
} // namespace

// The raw legend also becomes the object name, marks included, so a button that must be found by
// another name has to set it afterwards, as img_fechar and Panel29 do.
TPainelBotao::TPainelBotao(const QString &legenda, QWidget *pai) : QLabel(pai), legenda_(legenda) {
    setObjectName(legenda);
    setText(legendaRica(legenda));
    setTextFormat(Qt::RichText);
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setMinimumHeight(44);
    setCursor(Qt::PointingHandCursor);
    setFrameStyle(QFrame::Panel | QFrame::Plain);
    // With no line width the panel frame is invisible; enterEvent gives it 2 pixels while the
    // mouse is over the button and leaveEvent takes them back.
    setLineWidth(0);
    setStyleSheet(QStringLiteral("background:#e6e6e6; font-size:14px; padding:4px;"));
}

// The enabled test covers a call from code as well as a mouse click, so a button switched off by
// TGuardaAcao cannot start its action a second time.
void TPainelBotao::Clicar() {
    if (isEnabled()) Q_EMIT clicado();
}

// The click counts on release, and only inside the button. Qt keeps sending the mouse to the
// widget where it was pressed, so dragging off before letting go cancels the click.
void TPainelBotao::mouseReleaseEvent(QMouseEvent *e) {
    QLabel::mouseReleaseEvent(e);
    if (rect().contains(e->position().toPoint())) Clicar();
}

// bt_cancelar_todosMouseEnter / Leave, shared by every button panel.
void TPainelBotao::enterEvent(QEnterEvent *e) {
    QLabel::enterEvent(e);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
}

void TPainelBotao::leaveEvent(QEvent *e) {
    QLabel::leaveEvent(e);
    setFrameStyle(QFrame::Panel | QFrame::Plain);
    setLineWidth(0);
}

// ------------------------------------------------------------------ the board

Tform_pedidos *Form_Pedidos() { return formAtual.data(); }

// Runs the board modally and returns its dialog result. modo travels in Hint, which showEvent
// reads as the start page and empties; when the board closes, the same field may carry an order
// number back through Pedido_Reabrir.
int Abrir_Quadro_Pedidos(QWidget *pai, const QString &modo) {
    Navegacao_Vars().Pedido_Reabrir.clear();
    int r = QDialog::Rejected;
    {
        // The inner block destroys the board, with its timers and grids, before the delivery
        // screen opens below.
        Tform_pedidos f(pai);
        f.Hint = modo;
        r = f.exec();
    }
    // "Alterar pedido" closed the board with the order to change: the delivery screen opens on it
    // (its opening loads Pedido_Reabrir), whichever menu or notice opened the board.
    if (E_Numero(Navegacao_Vars().Pedido_Reabrir.trimmed())) Registro_Telas().Abrir(QStringLiteral("Tform_delivery"), pai);
    return r;
}

// Creates the timers without starting them, since showEvent does that after the first load. The
// questions put to the operator are stored as function members, so a caller can replace them
// before using the board.
Tform_pedidos::Tform_pedidos(QWidget *pai) : QDialog(pai) {
    setObjectName(QStringLiteral("form_pedidos"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    resize(1024, 768);
    formAtual = this;
    Timer1 = new QTimer(this);
    Timer1->setInterval(10000);
    Timer2 = new QTimer(this);
    Timer2->setInterval(99000);
    Timer_ifood = new QTimer(this);
    Timer_ifood->setInterval(10000);
    connect(Timer1, &QTimer::timeout, this, &Tform_pedidos::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &Tform_pedidos::Timer2Timer);
    connect(Timer_ifood, &QTimer::timeout, this, &Tform_pedidos::Timer_ifoodTimer);
    Autorizar = [this](const QString &codigo) { return Pedir_Autorizacao(codigo, 1, 255, this); };
    // The intake's reason picker, opened by name: it leaves its choice in Codigo_Cancelamento_Ifood.
    Escolher_Motivo_Ifood = [this] {
        Registro_Telas().Abrir(QStringLiteral("Tform_cancelamento_ifood"), this);
        return Pedidos_Online_Vars().Codigo_Cancelamento_Ifood;
    };
    Pedir_Texto_Pausa = [this](bool *ok) {
        return Perguntar_Texto(this, kAtencao, QStringLiteral("Infome o motivo da pausa:"), kMensagemPausaPadrao, ok);
    };
    Pedir_Numero = [this](bool *ok) {
        return Perguntar_Texto(this, kAtencao, QStringLiteral("Informe o número da entrega:"), QString(), ok);
    };
    montar();
}

Tform_pedidos::~Tform_pedidos() {
    // The test keeps this destructor from clearing the pointer when another board has registered
    // itself in the meantime.
    if (formAtual == this) formAtual = nullptr;
}

void Tform_pedidos::montar() {
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    auto *barra = new QWidget(this);
    corDeFundo(barra, QColor(40, 40, 40));
    auto *hb = new QHBoxLayout(barra);
    lb_software = new QLabel(Variaveis().principal.Texto_Status, barra);
    lb_software->setStyleSheet(QStringLiteral("color:white;"));
    hb->addWidget(lb_software, 1);
    auto *fechar = new TPainelBotao(QStringLiteral("X"), barra);
    fechar->setObjectName(QStringLiteral("img_fechar"));
    fechar->setFixedSize(40, 30);
    fechar->setStyleSheet(QStringLiteral("color:white; font-weight:bold; font-size:18px;"));
    connect(fechar, &TPainelBotao::clicado, this, &QWidget::close);
    hb->addWidget(fechar);
    v->addWidget(barra);

    auto *cab = new QWidget(this);
    cab->setObjectName(QStringLiteral("p_cabecalho"));
    auto *hc = new QHBoxLayout(cab);
    Panel5 = new QLabel(QStringLiteral("Relação de Pedidos"), cab);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setStyleSheet(QStringLiteral("color:white; font-size:22px; font-weight:bold;"));
    hc->addWidget(Panel5, 1);
    lb_loja = new QLabel(QStringLiteral("Loja Fechada"), cab);
    lb_loja->setStyleSheet(QStringLiteral("color:white; font-size:14px;"));
    lb_loja->setVisible(Variaveis().principal.Edicao_Software != QLatin1String("VELKAROSTORE"));
    hc->addWidget(lb_loja);
    // The order here fixes the indexes of paineis: 0 iFood, 1 app, 2 waiting to leave, 3 ready.
    // Timer_ifoodTimer and mostrarContadoresSaida use those numbers directly, so moving an entry
    // would put counts on the wrong panel.
    const std::array<std::pair<QString, int>, 4> lados{{{QStringLiteral("Pedidos ifood (0)"), Aba_Ifood},
                                                       {QStringLiteral("Pedidos App (0)"), Aba_App},
                                                       {QStringLiteral("Aguardando saída (0)"), Aba_Aguardando_Saida},
                                                       {QStringLiteral("Pedidos prontos (0)"), Aba_Prontos}}};
    // The header keeps one height whatever its counters show: they come and go with the orders
    // waiting, and the iFood and app ones blink at every count, which moved the tab bar below
    // up and down under the operator's click.
    hc->setContentsMargins(9, kMargemCabecalho, 9, kMargemCabecalho);
    // 44 for a panel plus a margin of 4 above and below: 52 pixels, whether or not a panel is
    // showing.
    cab->setFixedHeight(kAlturaPainelTopo + 2 * kMargemCabecalho);
    for (size_t i = 0; i < lados.size(); ++i) {
        auto *p = new TPainelBotao(lados[i].first, cab);
        p->setFixedHeight(kAlturaPainelTopo);
        p->setStyleSheet(QStringLiteral("color:white; font-size:14px; padding:4px;"));
        p->hide();  // shown with their counts by the board's counters
        const int aba = lados[i].second;
        connect(p, &TPainelBotao::clicado, this, [this, aba] { PageControl1->setCurrentIndex(aba); });
        hc->addWidget(p);
        paineis[i] = p;
    }
    corDeFundo(cab, Qt::black);
    v->addWidget(cab);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setToolTip(kDica);
    PageControl1->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 4px 5px; font-size: 12px; }"));
    // Pages are added in the order of the tab constants, so a page's index is also its index in
    // grades and modelos. setCurrentIndex(aba) and currentIndex() depend on that match.
    for (int aba = 0; aba < kNumAbasPedidos; ++aba) PageControl1->addTab(montarAba(aba), Aba_Quadro(aba).legenda);
    // Connected after the pages are added, because QTabWidget makes its first page current by
    // itself. An earlier connection would run PageControl1Change while the other tabs were still
    // to be built.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    v->addWidget(PageControl1, 1);
}

// Builds one page from its definition: the grid with its model and delegate, then a row of
// controls that depends on the tab. That row is filled last but laid out above the grid. Control
// members such as sw_pausar_app belong to a single tab and are set when that tab's turn comes.
QWidget *Tform_pedidos::montarAba(int aba) {
    const TAbaQuadro &def = Aba_Quadro(aba);
    auto *pagina = new QWidget;
    auto *v = new QVBoxLayout(pagina);
    auto *g = new QTableView(pagina);
    g->setObjectName(def.grade);
    auto *m = new TModeloPedidos(aba, g);
    g->setModel(m);
    g->setItemDelegate(new TDesenhoCelula(g));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(def.varias_linhas ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setShowGrid(true);
    g->setWordWrap(true);
    g->verticalHeader()->hide();
    // Fixed stops the operator from dragging row heights; Atualizar_Aba can still size the rows in
    // code.
    g->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    g->verticalHeader()->setMinimumSectionSize(kAlturaLinha);
    g->verticalHeader()->setDefaultSectionSize(kAlturaLinha);
    g->horizontalHeader()->setFixedHeight(kAlturaTitulo);
    const int cinza = aba == Aba_Prontos ? 158 : 91;
    g->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: rgb(%1,%1,%1); color: white; font-weight: bold; font-size: 14px; }").arg(cinza));
    QFont f = g->font();
    f.setPixelSize(19);
    g->setFont(f);
    for (size_t c = 0; c < def.colunas.size(); ++c) g->setColumnWidth(static_cast<int>(c), def.colunas[c].largura);
    if (aba != Aba_Ifood && aba != Aba_App && aba != Aba_Agendados) g->setToolTip(kDica);
    // The filter lets the board see a key before the table does; otherwise the table could use
    // Enter or the arrow and letter keys for its own navigation first.
    g->installEventFilter(this);
    connect(g, &QTableView::doubleClicked, this, [this, aba] { Abrir_Pedido_Da_Grade(aba); });
    grades[static_cast<size_t>(aba)] = g;
    modelos[static_cast<size_t>(aba)] = m;

    // Makes a button that calls a member function without arguments. The click handler copies the
    // function pointer, because it runs long after this local lambda and its parameters are gone.
    const auto botao = [&](const QString &legenda, void (Tform_pedidos::*acao)()) {
        auto *b = new TPainelBotao(legenda, pagina);
        connect(b, &TPainelBotao::clicado, this, [this, acao] { (this->*acao)(); });
        return b;
    };
    auto *linha = new QHBoxLayout;
    switch (aba) {
    case Aba_Producao: {
        for (const char *t : {"Ctrl + F (Procurar pedido)", "Ctrl + P (Imprimir pedido)", "Ctrl + ENTER (próxima etapa)"})
            linha->addWidget(new QLabel(QString::fromUtf8(t), pagina));
        linha->addStretch();
        Panel29 = botao(QStringLiteral("➜"), &Tform_pedidos::Panel20Click);
        Panel29->setObjectName(QStringLiteral("Panel29"));
        Panel20 = botao(QStringLiteral("**INICIAR ENTREGA** para pedido(s) selecionado(s)"), &Tform_pedidos::Panel20Click);
        Panel22 = botao(QStringLiteral("Status **INICIAR ENTREGA** para todos pedidos"), &Tform_pedidos::Panel22Click);
        linha->addWidget(Panel29);
        linha->addWidget(Panel20);
        linha->addWidget(Panel22);
        break;
    }
    case Aba_Prontos:
        sw_atualizacao_prontos = new QCheckBox(QStringLiteral("Atualização automática"), pagina);
        sw_atualizacao_prontos->setChecked(true);
        cb_entregadores = new QComboBox(pagina);
        cb_entregadores->setObjectName(QStringLiteral("cb_entregadores"));
        cb_entregadores->setMinimumWidth(260);
        bt_confirmar_entregador = botao(QStringLiteral("Confirmar entregador"), &Tform_pedidos::bt_confirmar_entregadorClick);
        bt_atualizar_prontos = new TPainelBotao(QStringLiteral("Atualizar"), pagina);
        // The button reloads the list at once, whatever the automatic update box says; the box
        // only decides what Timer2 does.
        connect(bt_atualizar_prontos, &TPainelBotao::clicado, this, [this] { Proteger([this] { Atualizar_Aba(Aba_Prontos); }); });
        bt_selecionar_todos = new TPainelBotao(QStringLiteral("Selecionar todos pedidos (F1)"), pagina);
        connect(bt_selecionar_todos, &TPainelBotao::clicado, this, [this] { grades[Aba_Prontos]->selectAll(); });
        for (QWidget *w : std::initializer_list<QWidget *>{sw_atualizacao_prontos, cb_entregadores, bt_confirmar_entregador,
                                                           bt_atualizar_prontos, bt_selecionar_todos})
            linha->addWidget(w);
        break;
    case Aba_Aguardando_Saida:
        sw_atualizacao_aguardando = new QCheckBox(QStringLiteral("Atualização automática"), pagina);
        sw_atualizacao_aguardando->setChecked(true);
        cb_entregadores_aguardando = new QComboBox(pagina);
        cb_entregadores_aguardando->setObjectName(QStringLiteral("cb_entregadores_aguardando"));
        cb_entregadores_aguardando->setMinimumWidth(260);
        bt_iniciar_entrega = botao(QStringLiteral("Confirmar inicio das entregas"), &Tform_pedidos::bt_iniciar_entregaClick);
        bt_atualizar_aguardando = new TPainelBotao(QStringLiteral("Atualizar"), pagina);
        connect(bt_atualizar_aguardando, &TPainelBotao::clicado, this,
                [this] { Proteger([this] { Atualizar_Aba(Aba_Aguardando_Saida); }); });
        for (QWidget *w : std::initializer_list<QWidget *>{sw_atualizacao_aguardando, cb_entregadores_aguardando, bt_iniciar_entrega,
                                                           bt_atualizar_aguardando})
            linha->addWidget(w);
        break;
    case Aba_Saiu:
        Panel31 = botao(QStringLiteral("Atualizar todos pedidos para ENTREGUES"), &Tform_pedidos::Panel31Click);
        linha->addWidget(Panel31);
        MudarstatusparaAguardandosada1 = new QAction(QStringLiteral("Mudar status para (Aguardando saída)"), g);
        connect(MudarstatusparaAguardandosada1, &QAction::triggered, this, [this] { MudarstatusparaAguardandosada1Click(); });
        // With this policy Qt builds the right-click menu from the actions added to the grid, so
        // no menu code is needed. The action works on the current row, not on the whole selection.
        g->setContextMenuPolicy(Qt::ActionsContextMenu);
        g->addAction(MudarstatusparaAguardandosada1);
        break;
    case Aba_Ifood: {
        bt_confirmar_todos = new TPainelBotao(QStringLiteral("Confirmar todos pedidos"), pagina);
        bt_cancelar_todos = new TPainelBotao(QStringLiteral("Cancelar todos pedidos"), pagina);
        connect(bt_confirmar_todos, &TPainelBotao::clicado, this, &Tform_pedidos::bt_confirmar_todosClick);
        connect(bt_cancelar_todos, &TPainelBotao::clicado, this, &Tform_pedidos::bt_cancelar_todosClick);
        linha->addWidget(bt_confirmar_todos);
        linha->addWidget(bt_cancelar_todos);
        break;
    }
    case Aba_App:
        sw_pausar_app = new QCheckBox(QStringLiteral("Pausar pedidos App:"), pagina);
        sw_pausar_app->setLayoutDirection(Qt::RightToLeft);
        // clicked comes from the operator, whereas toggled would also fire on setChecked().
        // Putting the switch back in code therefore does not write another pause.
        connect(sw_pausar_app, &QCheckBox::clicked, this, &Tform_pedidos::ToggleSwitch1Click);
        lb_loja_app = new QLabel(pagina);
        lb_loja_app->setObjectName(QStringLiteral("lb_loja_app"));
        lb_loja_app->setWordWrap(true);
        lb_loja_app->setStyleSheet(QStringLiteral("background: rgb(255,240,200); padding:4px;"));
        lb_loja_app->hide();
        lb_app_fora_horario = new QLabel(QStringLiteral("App fora do horário \nde atendimento"), pagina);
        lb_app_fora_horario->setStyleSheet(QStringLiteral("color: rgb(202,0,0); font-weight: bold;"));
        lb_app_fora_horario->hide();
        linha->addWidget(sw_pausar_app);
        linha->addWidget(lb_loja_app);
        linha->addWidget(lb_app_fora_horario);
        break;
    default: break;
    }
    if (linha->count() > 0) linha->addStretch();
    v->addLayout(linha);
    v->addWidget(g, 1);
    return pagina;
}

// The start-up runs once, guarded by iniciado_, because Qt may deliver further show events for the
// same window. The lists are loaded before the timers start, and the start page is chosen last,
// when its grid already has rows.
void Tform_pedidos::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    if (iniciado_) return;
    iniciado_ = true;
    QWidget *principal = parentWidget() ? parentWidget()->window() : nullptr;
    // The board is 1024 pixels wide. Over a wider main window it is centred; over one of 1024 or
    // less it is maximized instead. Without a parent it stays where Qt puts it.
    if (principal && principal->width() > 1024) {
        const QRect r = principal->geometry();
        move(r.x() + left_centro(r.width(), width()), r.y() + top_centro(r.height(), height()));
    } else if (principal) {
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    // The start-up: start page by the opener's keyword, the courier lists, every tab.
    const QString modo = Hint.trimmed();
    // Emptied once read, because done() copies Hint into Pedido_Reabrir. A keyword such as "8"
    // left here would come back at closing as though it were an order to change.
    Hint.clear();
    int pagina = Aba_Producao;
    if (modo == QLatin1String("DELIVERY")) pagina = Navegacao_Vars().Aba_Inicial_Pedidos;
    else if (modo == QLatin1String("8")) pagina = Aba_App;
    // The remembered page comes from a shared variable, so a value outside the tabs falls back to
    // production instead of indexing past the end of grades.
    if (pagina < 0 || pagina >= kNumAbasPedidos) pagina = Aba_Producao;
    Proteger([this] {
        Carregar_Entregadores_Prontos();
        Atualizar_Quadro();
    });
    Proteger([this] { lerPausa(); });
    atualizarLoja();
    Timer1->start();
    Timer2->start();
    Timer_ifood->start();
    // With the signal blocked, PageControl1Change runs exactly once through the call below.
    // Otherwise it would run twice when the page changes, and it would not run by itself when the
    // start page is already the current one.
    const QSignalBlocker b(PageControl1);
    PageControl1->setCurrentIndex(pagina);
    PageControl1Change();
    // PageControl1Change leaves the focus alone on the iFood and app tabs, so opening straight on
    // the app list has to give it the focus here.
    if (pagina == Aba_App) grades[Aba_App]->setFocus();
    // Run by hand so that the counters appear at opening instead of ten seconds later.
    Proteger([this] { Timer_ifoodTimer(); });
}

void Tform_pedidos::atualizarLoja() {
    // Any state other than "OK", an empty one included, shows the store as closed.
    lb_loja->setText(Variaveis().ifood.Estado_Loja_Ifood == QLatin1String("OK") ? QStringLiteral("Loja Aberta") : QStringLiteral("Loja Fechada"));
}

void Tform_pedidos::lerPausa() {
    const std::optional<TPausaApp> p = Ler_Pausa_App();
    // Without an answer the switch and message stay as they were, instead of showing the app as
    // not paused.
    if (!p) return;
    const QSignalBlocker b(sw_pausar_app);
    sw_pausar_app->setChecked(p->pausado);
    lb_loja_app->setText(p->pausado ? p->mensagem : QString());
    lb_loja_app->setVisible(p->pausado);
}

// Every ten seconds, unless Ctrl is held. The ready and waiting lists are left to Timer2 and the
// iFood list to Timer_ifoodTimer; the app list is reloaded here only for a station level above 1
// with the cloud connected.
void Tform_pedidos::Timer1Timer() {
    if (Quadro_Vars().Pausa_Atualizacao) return;
    Proteger([this] { Baixar_Entregas_App(); });
    atualizarLoja();
    Proteger([this] {
        for (const int aba : {Aba_Producao, Aba_Atraso, Aba_Saiu, Aba_Entregues, Aba_Cancelados, Aba_Todos, Aba_Agendados, Aba_Retirada})
            Atualizar_Aba(aba);
        if (Modo_Nuvem().Nivel_Estacao > 1 && Nuvem_Conectada()) Atualizar_Aba(Aba_App);
    });
}

void Tform_pedidos::Timer2Timer() {
    if (Quadro_Vars().Pausa_Atualizacao) return;
    Proteger([this] {
        // Each box is read at the tick, so unticking one keeps this timer off that list while the
        // operator is working in it.
        if (sw_atualizacao_prontos->isChecked()) Atualizar_Aba(Aba_Prontos);
        if (sw_atualizacao_aguardando->isChecked()) {
            Carregar_Entregadores();
            Atualizar_Aba(Aba_Aguardando_Saida);
        }
    });
}

// Sets the two panels that do not blink. Three ready orders give "Pedidos prontos (3)"; at zero
// the panel is hidden. It is called both by the counter tick and by Atualizar_Aba, so the header
// agrees with a list just reloaded.
void Tform_pedidos::mostrarContadoresSaida(const TContadoresQuadro &c) {
    // paineis: iFood, App, waiting to leave, ready.
    const auto mostrar = [](TPainelBotao *p, const QString &legenda, qint64 n) {
        p->setText(QStringLiteral("%1 (%2)").arg(legenda).arg(n));
        p->setVisible(n > 0);
    };
    mostrar(paineis[3], QStringLiteral("Pedidos prontos"), c.prontos);
    mostrar(paineis[2], QStringLiteral("Aguardando saída"), c.aguardando);
}

void Tform_pedidos::Timer_ifoodTimer() {
    TContadoresQuadro c;
    // When counting fails the tick ends here, leaving the panels as they were instead of showing
    // zeros.
    if (!Proteger([&] { c = Contar_Pedidos_Quadro(); })) return;
    mostrarContadoresSaida(c);
    bool piscou = false;
    Tform_delivery *delivery = Form_Delivery();
    const auto piscarDelivery = [&] {
        // piscou allows one colour change per tick. With both app and iFood orders waiting, a
        // second change would put the old colour back and the button would not appear to blink.
        if (piscou || !delivery || !delivery->bt_pedidos) return;
        piscou = true;
        // The state is kept as a property on the delivery screen's button, so it carries over from
        // tick to tick: not set means blue, the next tick paints it orange, and the one after that
        // blue again.
        const bool laranja = delivery->bt_pedidos->property("piscando").toBool();
        delivery->bt_pedidos->setProperty("piscando", !laranja);
        delivery->bt_pedidos->setStyleSheet(QStringLiteral("background: %1; color: white;")
                                                .arg(laranja ? QStringLiteral("rgb(0,80,159)") : QStringLiteral("rgb(223,112,0)")));
    };
    // No app count at all is treated as no orders.
    const qint64 app = c.app.value_or(0);
    if (app > 0) {
        piscarDelivery();
        Navegacao_Vars().Aba_Inicial_Pedidos = Aba_App;
        paineis[1]->setText(QStringLiteral("Pedidos App (%1)").arg(app));
        // Flipping the visibility at each tick makes the panel blink; mostrarContadoresSaida, by
        // contrast, keeps its panels steady.
        paineis[1]->setVisible(!paineis[1]->isVisible());
        // The intake's automatic acceptance, which it hands the board at its registration.
        const TServicosQuadro &servicos = Servicos_Quadro();
        if (Ini_Igual(Ini_Configuracoes(), kIni_CONFIRMAR_PEDIDO_APP_AUTO, QStringLiteral("1")) && servicos.Aceitar_Pedidos_App)
            Proteger([&servicos] { servicos.Aceitar_Pedidos_App(); });
    } else {
        paineis[1]->hide();
    }
    if (c.ifood > 0) {
        piscarDelivery();
        // Comes after the app's assignment on purpose of order: with both kinds waiting, the iFood
        // tab is the value that stays, and showEvent opens on it for "DELIVERY".
        Navegacao_Vars().Aba_Inicial_Pedidos = Aba_Ifood;
        paineis[0]->setText(QStringLiteral("Pedidos ifood (%1)").arg(c.ifood));
        paineis[0]->setVisible(!paineis[0]->isVisible());
    } else {
        paineis[0]->hide();
    }
    // With nothing left to accept, the button returns to blue and its property to false, so the
    // next order starts again with the orange phase.
    if (app == 0 && c.ifood == 0 && delivery && delivery->bt_pedidos) {
        delivery->bt_pedidos->setProperty("piscando", false);
        delivery->bt_pedidos->setStyleSheet(QStringLiteral("background: rgb(0,80,159); color: white;"));
    }
    if (Ifood_Ativo()) Proteger([this] { Atualizar_Aba(Aba_Ifood); });
}

// Counts the open iFood orders afresh, since the header may be up to ten seconds old; with none,
// or when the count fails, nothing is asked. The whole board is reloaded even if the run stopped
// halfway, because some orders may already have changed.
void Tform_pedidos::bt_confirmar_todosClick() {
    qint64 abertos = 0;
    if (!Proteger([&] { abertos = Contar_Pedidos_Quadro().ifood; }) || abertos == 0) return;
    if (!dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Tem certeza que deseja confirmar todos os pedidos?"), kAtencao)) return;
    {
        // The button comes back however the run ends: an iFood refusal stops it at that order.
        TGuardaAcao guarda(bt_confirmar_todos, nullptr);
        if (const TServicosQuadro &servicos = Servicos_Quadro(); servicos.Confirmar_Pedidos_iFood)
            Proteger([&servicos] { servicos.Confirmar_Pedidos_iFood(); });
    }
    Proteger([this] { Atualizar_Quadro(); });
}

// The permission comes before anything else, then the count, then a question whose default is No.
// One reason is chosen for all the orders, before the first is cancelled.
void Tform_pedidos::bt_cancelar_todosClick() {
    if (!Autorizar(QStringLiteral("80.2."))) return;
    qint64 abertos = 0;
    if (!Proteger([&] { abertos = Contar_Pedidos_Quadro().ifood; }) || abertos == 0) return;
    if (!dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Tem certeza que deseja cancelar todos os pedidos? "), kAtencao)) return;
    TGuardaAcao guarda(bt_cancelar_todos, nullptr);
    const QString codigo = Escolher_Motivo_Ifood();
    Canais().Texto_Teclado.clear();
    Proteger([&] { Cancelar_Todos_Ifood(codigo); });
    Proteger([this] { Atualizar_Aba(Aba_Ifood); });
}

void Tform_pedidos::ToggleSwitch1Click() {
    // The box has already changed when clicked arrives, so this is the state the operator wants,
    // and its opposite is the state to restore.
    const bool pausar = sw_pausar_app->isChecked();
    if (!(Modo_Nuvem().Nivel_Estacao > 1 && Nuvem_Conectada())) return;
    QString texto;
    if (pausar) {
        bool ok = false;
        texto = Pedir_Texto_Pausa(&ok);
        // Cancelling the text prompt does not cancel the pause; it goes ahead with the standard
        // message.
        if (!ok) texto = kMensagemPausaPadrao;
    }
    bool gravado = false;
    // A failed call and a write answered with false are handled alike. The label below is changed
    // only after the write succeeded.
    if (!Proteger([&] { gravado = Gravar_Pausa_App(pausar, texto); }) || !gravado) {
        // The cloud kept its state: so does the switch.
        const QSignalBlocker b(sw_pausar_app);
        sw_pausar_app->setChecked(!pausar);
        return;
    }
    lb_loja_app->setText(texto);
    lb_loja_app->setVisible(pausar);
}

void Tform_pedidos::closeEvent(QCloseEvent *e) {
    Timer1->stop();
    Timer2->stop();
    Timer_ifood->stop();
    QDialog::closeEvent(e);
}

// close() and Escape end here through QDialog's reject, as does any direct end of the dialog.
// fechado_ makes the hand-over happen once and also tells the methods waiting on a menu that the
// board has closed.
void Tform_pedidos::done(int r) {
    if (!fechado_) {
        fechado_ = true;
        Timer1->stop();
        Timer2->stop();
        Timer_ifood->stop();
        // Hint is empty after an ordinary close, because showEvent cleared it, so nothing is
        // reopened. After Devolver_Pedido it holds the order to edit.
        Navegacao_Vars().Pedido_Reabrir = Hint.trimmed();
        if (formAtual == this) formAtual = nullptr;
    }
    QDialog::done(r);
}

// Hint must be set before close(), which runs done() at once. With order 1234, done() stores
// "1234" in Pedido_Reabrir and Abrir_Quadro_Pedidos then opens the delivery screen on it.
void Tform_pedidos::Devolver_Pedido(const QString &orderid) {
    Hint = orderid;
    close();
}

void Tform_pedidos::PageControl1Change() {
    const int aba = PageControl1->currentIndex();
    if (aba < 0) return;
    const TAbaQuadro &def = Aba_Quadro(aba);
    if (bt_confirmar_todos) {
        bt_confirmar_todos->setVisible(!def.esconde_ifood);
        bt_cancelar_todos->setVisible(!def.esconde_ifood);
    }
    Panel5->setText(def.cabecalho);
    // Panel5's parent is the whole header strip, so this colours the strip; the counter panels are
    // then coloured one by one.
    corDeFundo(Panel5->parentWidget(), def.cor_cabecalho);
    for (TPainelBotao *p : paineis) corDeFundo(p, def.cor_cabecalho);
    Proteger([&] {
        // These two lists are outside Timer1's round and may be long out of date, so they are
        // reloaded when their tab is opened.
        if (aba == Aba_Prontos) Atualizar_Aba(Aba_Prontos);
        if (aba == Aba_Aguardando_Saida) Atualizar_Aba(Aba_Aguardando_Saida);
    });
    // The shortcuts in teclaPressionada mostly need a grid with the focus, so changing tab moves
    // it to the new list.
    if (aba != Aba_Ifood && aba != Aba_App) grades[static_cast<size_t>(aba)]->setFocus();
}

// Reloads one tab and returns to the same order. DS_Pedidos is dropped when it points into a
// model's rows, but kept when it points at qy_localizar_ or ds_linha_, which this reload does not
// touch.
void Tform_pedidos::Atualizar_Aba(int aba) {
    QTableView *g = grades[static_cast<size_t>(aba)];
    TModeloPedidos *m = modelos[static_cast<size_t>(aba)];
    // The tab's rows are read anew: the data source no longer points into them.
    if (DS_Pedidos && DS_Pedidos != qy_localizar_.get() && DS_Pedidos != ds_linha_.get()) DS_Pedidos = nullptr;
    // The order is remembered by key, not by row, because rows shift: an order in row 4 may be in
    // row 2 after two others leave the list. The column is kept separately.
    const QString chave = m->Chave(linhaAtual(aba));
    const int coluna = std::max(0, g->currentIndex().column());
    // The waiting list and its courier box are reloaded together, so the box offers couriers that
    // match the orders shown.
    if (aba == Aba_Aguardando_Saida) Carregar_Entregadores();
    m->Carregar();
    g->verticalHeader()->setDefaultSectionSize(kAlturaLinha);
    // A row as tall as its longest cell (an address over several lines, the courier with the
    // change to take), never shorter than the board's row.
    g->resizeRowsToContents();
    g->horizontalHeader()->setFixedHeight(kAlturaTitulo);
    // A negative row means the order has left this list; then no row is made current here, and
    // linhaAtual falls back to the first one.
    const int linha = m->Linha(chave);
    if (linha >= 0) g->setCurrentIndex(m->index(linha, coluna));
    // The header's counters of these lists say what the lists now hold, not what the last tick saw.
    if (aba == Aba_Prontos || aba == Aba_Aguardando_Saida) mostrarContadoresSaida(Contar_Pedidos_Saida());
}

void Tform_pedidos::Atualizar_Quadro() {
    // A full reload also ends a pause. If a dialog took the keyboard while Ctrl was down, the
    // board misses the release, and without this the timers could stay held.
    Quadro_Vars().Pausa_Atualizacao = false;
    for (int aba = 0; aba < kNumAbasPedidos; ++aba) Atualizar_Aba(aba);
}

void Tform_pedidos::Atualizar_Quadro_Periodico() {
    // Tested here because Atualizar_Quadro clears the flag itself; calling it directly would
    // override the pause.
    if (Quadro_Vars().Pausa_Atualizacao) return;
    Proteger([this] { Atualizar_Quadro(); });
}

// The box is filled in the order of entregadores_aguardando_, so its index can be used on the
// vector, as bt_iniciar_entregaClick does. The two must be refilled together. The first courier is
// selected, or none when the list is empty.
void Tform_pedidos::Carregar_Entregadores() {
    entregadores_aguardando_ = Entregadores_Aguardando();
    cb_entregadores_aguardando->clear();
    for (const TItemEntregador &e : entregadores_aguardando_) cb_entregadores_aguardando->addItem(e.Texto());
    cb_entregadores_aguardando->setCurrentIndex(entregadores_aguardando_.empty() ? -1 : 0);
}

// The same pairing as above, here between cb_entregadores and entregadores_:
// bt_confirmar_entregadorClick uses the box's index on the vector.
void Tform_pedidos::Carregar_Entregadores_Prontos() {
    entregadores_ = Entregadores_Cadastrados();
    cb_entregadores->clear();
    for (const TItemEntregador &e : entregadores_) cb_entregadores->addItem(e.Texto());
    cb_entregadores->setCurrentIndex(entregadores_.empty() ? -1 : 0);
}

// With no current cell the first row stands in, so a key works on a list not yet clicked. The
// result is -1 only when there are no rows, and callers must allow for it.
int Tform_pedidos::linhaAtual(int aba) const {
    const QModelIndex i = grades[static_cast<size_t>(aba)]->currentIndex();
    return i.isValid() ? i.row() : (modelos[static_cast<size_t>(aba)]->rowCount() > 0 ? 0 : -1);
}

// Returns the CD_ENTREGA of the selected rows. Three selected rows give three codes; with no
// selection and a current row without a number, the result is empty.
std::vector<qint64> Tform_pedidos::pedidosSelecionados(int aba) const {
    const TModeloPedidos *m = modelos[static_cast<size_t>(aba)];
    std::vector<qint64> r;
    const QModelIndexList linhas = grades[static_cast<size_t>(aba)]->selectionModel()->selectedRows();
    for (const QModelIndex &i : linhas) r.push_back(m->Campo(i.row(), QStringLiteral("CD_ENTREGA")).AsLargeInt());
    if (!linhas.isEmpty()) return r;
    // Nothing selected: the current row, when it is a numbered order.
    const int linha = linhaAtual(aba);
    if (linha >= 0 && !m->Campo(linha, QStringLiteral("NUMERO_ENTREGA")).AsString().trimmed().isEmpty())
        r.push_back(m->Campo(linha, QStringLiteral("CD_ENTREGA")).AsLargeInt());
    return r;
}

// exibir has to block until its dialog closes, since the shadow is hidden as soon as it returns.
// Without a shadow form the dialog is simply shown alone.
int Tform_pedidos::exibirSobreSombra(const std::function<int()> &exibir) {
    Tform_sombra *s = Sombra(1);
    if (s) s->show();
    const int r = exibir();
    if (s) s->hide();
    return r;
}

void Tform_pedidos::abrirMenu(const TAberturaPedido &a) {
    const QString tela = a.acao == TAcaoLinha::Revisao_Ifood ? QStringLiteral("Tform_pedidos_confirmar")
                         : a.acao == TAcaoLinha::Revisao_App ? QStringLiteral("Tform_confirmar_pedido_APP")
                                                             : QStringLiteral("Tform_menu_pedidos");
    exibirSobreSombra([&] { return Registro_Telas().Abrir(tela, this); });
}

// Abrir_Linha decides what the row calls for, then the matching screen runs over the shadow while
// DS_Pedidos names the order. Afterwards the lists the screen may have changed are reloaded, the
// whole board only when atualizar_depois asks for it.
void Tform_pedidos::Abrir_Pedido_Da_Grade(int aba) {
    const int linha = linhaAtual(aba);
    const TAberturaPedido a = Abrir_Linha(*modelos[static_cast<size_t>(aba)], linha);
    if (a.acao == TAcaoLinha::Nada) return;
    // Held in a member so that the data outlives this call's local copy while DS_Pedidos points at
    // it. Without data of its own, the order is read from the model's row.
    ds_linha_ = a.dados;
    DS_Pedidos = ds_linha_ ? ds_linha_.get() : modelos[static_cast<size_t>(aba)]->Em(linha);
    // Tested after the menu in two steps: vivo says whether the object still exists, and only then
    // may the member fechado_ be read to see whether it has closed.
    QPointer<Tform_pedidos> vivo(this);
    abrirMenu(a);
    // The menu may have closed the board (an order handed back for editing).
    if (!vivo || fechado_) return;
    Proteger([&] {
        if (aba == Aba_Prontos) {
            Carregar_Entregadores();
            Atualizar_Aba(Aba_Prontos);
        }
        if (aba == Aba_Aguardando_Saida) Atualizar_Aba(Aba_Aguardando_Saida);
        if (a.atualizar_depois) Atualizar_Quadro();
    });
}

void Tform_pedidos::Localizar_Pedido(const QString &numero) {
    std::unique_ptr<TConsulta> q;
    if (!Proteger([&] { q = Localizar_Pedido_Dia(numero); }) || !q) return;
    // The board owns the found order's query, because DS_Pedidos points into it for as long as the
    // menu is open.
    qy_localizar_ = std::move(q);
    const TAberturaPedido a = Abrir_Pedido_Localizado(*qy_localizar_);
    if (a.acao == TAcaoLinha::Nada) return;
    DS_Pedidos = qy_localizar_.get();
    QPointer<Tform_pedidos> vivo(this);
    abrirMenu(a);
    if (!vivo || fechado_) return;
    Proteger([this] { Atualizar_Quadro(); });
}

// The result says whether there was a numbered order to print, not whether printing worked. A size
// setting of "40" uses Impressao_Pedido; any other value, an empty one included, uses
// Impressao_Pedido_32.
bool Tform_pedidos::Imprimir_Pedido_Atual(int aba) {
    const TModeloPedidos *m = modelos[static_cast<size_t>(aba)];
    const int linha = linhaAtual(aba);
    if (linha < 0 || m->Campo(linha, QStringLiteral("NUMERO_ENTREGA")).AsString().trimmed().isEmpty()) return false;
    const QString cd = m->Campo(linha, QStringLiteral("CD_ENTREGA")).AsString().trimmed();
    Proteger([&] {
        if (Ler_Ini(Ini_Configuracoes(), kIni_IMPRESSAO_TAMANHO).trimmed() == QLatin1String("40"))
            Impressao_Pedido(cd, QStringLiteral("0"), Variaveis_Conta());
        else
            Impressao_Pedido_32(cd, QStringLiteral("0"), Variaveis_Conta());
    });
    return true;
}

bool Tform_pedidos::escolherEntregador(TItemEntregador *escolhido) {
    Tform_selecionar_entregador f(this);
    // On cancel the caller's courier is left untouched, so it must look at the result before using
    // it.
    if (exibirSobreSombra([&] { return f.exec(); }) != QDialog::Accepted) return false;
    *escolhido = f.Escolhido();
    return true;
}

// ------------------------------------------------------------------ courier dispatch

void Tform_pedidos::bt_confirmar_entregadorClick() {
    {
        // The guard's block ends before the board is reloaded, and its destructor also runs on the
        // early return below, which skips the reload because nothing changed.
        TGuardaAcao guarda(bt_confirmar_entregador, Timer1);
        const int i = cb_entregadores->currentIndex();
        if (i < 0 || i >= static_cast<int>(entregadores_.size())) {
            // With none registered there is nothing to pick: say where couriers are registered.
            dialogos().aviso(entregadores_.empty() ? Mensagem_Sem_Entregador() : QStringLiteral("Selecione o entregador na lista."),
                             kAtencao);
            return;
        }
        const std::vector<qint64> pedidos = pedidosSelecionados(Aba_Prontos);
        Proteger([&] { Confirmar_Entregador(entregadores_[static_cast<size_t>(i)], pedidos); });
    }
    Proteger([this] { Atualizar_Quadro(); });
}

void Tform_pedidos::iniciarEntrega(bool todos) {
    bool ifood = false;
    {
        // No button is passed because Panel20, Panel22 and Panel29 all lead here; the questions
        // are modal, and only Timer1 has to be held.
        TGuardaAcao guarda(nullptr, Timer1);
        const QString pergunta = todos ? QStringLiteral("Atualizar status para **INICIAR ENTREGA** todos os pedidos?")
                                       : QStringLiteral("Atualizar status para **INICIAR ENTREGA** pedido(s) selecionado(s)?");
        TItemEntregador entregador;
        // The courier picker opens only after a Yes. Declining either one skips the update but
        // still reloads the board.
        if (dialogos().pergunta(BotaoPadrao::Sim, pergunta, kAtencao) && escolherEntregador(&entregador)) {
            std::vector<qint64> pedidos;
            if (todos) {
                const TModeloPedidos *m = modelos[Aba_Producao];
                // All means the rows the production model holds now, not a fresh query, so an
                // order that arrived since the last reload is left out.
                for (int l = 0; l < m->rowCount(); ++l) pedidos.push_back(m->Campo(l, QStringLiteral("CD_ENTREGA")).AsLargeInt());
            } else {
                pedidos = pedidosSelecionados(Aba_Producao);
            }
            Proteger([&] { ifood = Iniciar_Entrega_Pedidos(entregador, pedidos); });
        }
        Proteger([this] { Atualizar_Quadro(); });
    }
    // Shown once the guard has ended, so Timer1 is running again while the operator reads the
    // message.
    if (ifood)
        dialogos().informacao(QStringLiteral("Para pedidos ifood é necessário confirmação individual de cada pedido com duplo click"),
                              kAtencao);
}

void Tform_pedidos::Panel20Click() { iniciarEntrega(false); }
void Tform_pedidos::Panel22Click() { iniciarEntrega(true); }

// Starts the deliveries of the courier chosen in the box, by code; the rows selected in the grid
// play no part. Timer1 is not held here, so ctrlEnter holds it around its own call.
void Tform_pedidos::bt_iniciar_entregaClick() {
    TGuardaAcao guarda(bt_iniciar_entrega, nullptr);
    const int i = cb_entregadores_aguardando->currentIndex();
    if (i < 0 || i >= static_cast<int>(entregadores_aguardando_.size())) {
        dialogos().aviso(QStringLiteral("Nenhum entregador com pedidos aguardando saída."), kAtencao);
        return;
    }
    const QString codigo = entregadores_aguardando_[static_cast<size_t>(i)].codigo;
    Proteger([&] { Iniciar_Entregas_Entregador(codigo); });
    Proteger([this] { Atualizar_Quadro(); });
}

void Tform_pedidos::Panel31Click() {
    // Timer1 waits through the question and the update. The default answer is No because the
    // command covers every order, unlike the single-order question in ctrlEnter.
    TGuardaAcao guarda(Panel31, Timer1);
    if (dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Executar comando de **PEDIDO ENTREGUE** para todos os pedidos?"), kAtencao))
        Proteger([] { Marcar_Todos_Entregues(); });
    Proteger([this] { Atualizar_Quadro(); });
}

void Tform_pedidos::MudarstatusparaAguardandosada1Click() {
    const int linha = linhaAtual(Aba_Saiu);
    if (linha < 0) return;
    const qint64 cd = modelos[Aba_Saiu]->Campo(linha, QStringLiteral("CD_ENTREGA")).AsLargeInt();
    bool feito = false;
    const bool ok = Proteger([&] { feito = Voltar_Para_Aguardando(cd); });
    // When the order was not changed there is nothing to reload or announce.
    if (!feito) return;
    Proteger([this] { Atualizar_Quadro(); });
    if (ok) dialogos().informacao(QStringLiteral("Operação concluída."));
}

// ------------------------------------------------------------------ keys

int Tform_pedidos::abaDaGrade(QObject *o) const {
    // Finds which tab's grid an object is. A combo box, check box or null focus gives -1, which
    // teclaPressionada takes as no grid focused.
    for (int aba = 0; aba < kNumAbasPedidos; ++aba)
        if (grades[static_cast<size_t>(aba)] == o) return aba;
    return -1;
}

bool Tform_pedidos::eventFilter(QObject *o, QEvent *e) {
    // Returning true keeps a key that the board used from reaching the table as well; an unused
    // one goes on as usual.
    if (e->type() == QEvent::KeyPress && teclaPressionada(static_cast<QKeyEvent *>(e))) return true;
    // The release of any key, not just Ctrl, lets the timers reload again.
    if (e->type() == QEvent::KeyRelease) Quadro_Vars().Pausa_Atualizacao = false;
    return QDialog::eventFilter(o, e);
}

void Tform_pedidos::keyPressEvent(QKeyEvent *e) {
    if (!teclaPressionada(e)) QDialog::keyPressEvent(e);
}

void Tform_pedidos::keyReleaseEvent(QKeyEvent *e) {
    Quadro_Vars().Pausa_Atualizacao = false;
    QDialog::keyReleaseEvent(e);
}

// Moves an order on by one step, chosen by its tab: production and late go to ready, ready to a
// courier, waiting to on the road, and on the road to delivered. The caller has checked that the
// row has a number and that the tab has such a step.
void Tform_pedidos::ctrlEnter(int aba) {
    const TModeloPedidos *m = modelos[static_cast<size_t>(aba)];
    const int linha = linhaAtual(aba);
    const QString numero = m->Campo(linha, QStringLiteral("NUMERO_ENTREGA")).AsString().trimmed();
    const qint64 cd = m->Campo(linha, QStringLiteral("CD_ENTREGA")).AsLargeInt();
    switch (aba) {
    case Aba_Producao:
    case Aba_Atraso: {
        {
            // Timer1 would reload this tab while the question is open, and linha could then mean a
            // different order from the one named in it. Holding the timer keeps the row, numero
            // and cd together.
            TGuardaAcao guarda(nullptr, Timer1);
            if (dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Executar comando de **PEDIDO PRONTO** entrega nº: %1?").arg(numero), kAtencao)) {
                DS_Pedidos = m->Em(linha);
                Proteger([cd] { Chamar_pedido_pronto(cd); });
            }
        }
        Proteger([this] { Atualizar_Quadro(); });
        break;
    }
    // Not limited to the current row: the button's action takes the courier in the box and all the
    // selected orders.
    case Aba_Prontos: bt_confirmar_entregadorClick(); break;
    case Aba_Aguardando_Saida: {
        {
            TGuardaAcao guarda(nullptr, Timer1);
            if (dialogos().pergunta(BotaoPadrao::Sim,
                    QStringLiteral("Executar comando de **INICIAR ENTREGA** Entregador: %1?").arg(cb_entregadores_aguardando->currentText()),
                    kAtencao))
                bt_iniciar_entregaClick();
        }
        Proteger([this] { Atualizar_Quadro(); });
        break;
    }
    case Aba_Saiu: {
        {
            TGuardaAcao guarda(nullptr, Timer1);
            // A step of the road like the two before it, not a deletion: Enter goes on.
            if (dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Executar comando de **PEDIDO ENTREGUE** entrega nº: %1?").arg(numero), kAtencao)) {
                DS_Pedidos = m->Em(linha);
                Proteger([cd] { Chamar_pedido_entregue(cd); });
            }
            Proteger([this] { Atualizar_Quadro(); });
        }
        break;
    }
    default: break;
    }
}

// Returns true when the key was used. Escape, Ctrl and Ctrl+F work wherever the focus is on the
// board; printing, Ctrl+Enter and Enter need a grid with the focus; F1 needs only the ready tab to
// be in view.
bool Tform_pedidos::teclaPressionada(QKeyEvent *e) {
    const int k = e->key();
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    if (k == Qt::Key_Escape) {
        close();
        return true;
    }
    if (k == Qt::Key_Control) {
        // Holding Ctrl pauses the timed reloads, so rows do not move while several are being
        // picked with Ctrl and the mouse. False is returned so that the grid still receives the
        // key.
        Quadro_Vars().Pausa_Atualizacao = true;
        return false;
    }
    if (ctrl && k == Qt::Key_F) {
        bool ok = false;
        const QString numero = Pedir_Numero(&ok);
        if (ok) Localizar_Pedido(numero);
        return true;
    }
    const int aba = abaDaGrade(QApplication::focusWidget());
    // Without a focused grid the visible page counts, so F1 also works while the focus is on the
    // courier box.
    const int abaAtual = aba >= 0 ? aba : PageControl1->currentIndex();
    const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
    if (aba >= 0) {
        const TModeloPedidos *m = modelos[static_cast<size_t>(aba)];
        const bool numerado = !m->Campo(linhaAtual(aba), QStringLiteral("NUMERO_ENTREGA")).AsString().trimmed().isEmpty();
        // The comparison relies on the order of the tab constants: inserting a tab before
        // Aba_Entregues gives it Ctrl+P too.
        if (ctrl && k == Qt::Key_P && (aba <= Aba_Entregues || aba == Aba_Todos)) {
            Imprimir_Pedido_Atual(aba);
            return true;
        }
        const bool temCtrlEnter = aba == Aba_Producao || aba == Aba_Atraso || aba == Aba_Prontos || aba == Aba_Aguardando_Saida ||
                                  aba == Aba_Saiu;
        // Must come before the plain Enter test, because enter is true with or without Ctrl and
        // the order would otherwise be opened instead of moved on.
        if (ctrl && enter && numerado && temCtrlEnter) {
            ctrlEnter(aba);
            return true;
        }
        if (enter && aba != Aba_Agendados) {
            Abrir_Pedido_Da_Grade(aba);
            return true;
        }
    }
    if (k == Qt::Key_F1 && abaAtual == Aba_Prontos) {
        grades[Aba_Prontos]->selectAll();
        return true;
    }
    return false;
}
