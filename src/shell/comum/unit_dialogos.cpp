#include "shell/comum/unit_dialogos.h"

#include "shell/comum/funcoes.h"
#include "shell/controles/unit_teclas_adiantadas.h"

#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QChildEvent>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShowEvent>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <vector>

namespace {
const QString kTitulo = QStringLiteral("ATENÇÃO");

// One filter of kind `Filtro` for every window of the program, made the first time only.
template <class Filtro> Filtro *instalarUmaVez() {
    static Filtro *instalada = nullptr;
    if (instalada || !qApp) return nullptr;
    instalada = new Filtro(qApp);
    qApp->installEventFilter(instalada);
    return instalada;
}

// Room the window manager takes from a title bar besides the caption: its close, maximise and
// minimise buttons, the icon and the margins.
constexpr int kMolduraTitulo = 140;

// The window the operator is looking at: the active one, else the screen shown modally (with no
// window manager nothing gets activated), else the largest window on screen.
QWidget *janelaDeReferencia(const QWidget *caixa) {
    const auto serve = [caixa](QWidget *w) { return w && w != caixa && w->isVisible() && !w->isMinimized(); };
    if (QWidget *w = QApplication::activeWindow(); serve(w)) return w;
    if (QWidget *w = QApplication::activeModalWidget(); serve(w)) return w;
    QWidget *maior = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!serve(w) || w->windowOpacity() < 1.0 || w->testAttribute(Qt::WA_TranslucentBackground)) continue;
        if (!maior || w->width() * w->height() > maior->width() * maior->height()) maior = w;
    }
    return maior;
}

// The caption as the window system shows it: on X11 Qt adds the application's name after the
// title ("ATENÇÃO — VelkaroFood"), which the title bar must hold as well.
QString tituloMostrado(const QString &titulo) {
    const QString aplicacao = QGuiApplication::applicationDisplayName();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || aplicacao.isEmpty() || titulo.contains(aplicacao)) return titulo;
    return titulo + QStringLiteral(" \u2014 ") + aplicacao;
}

// What a title bar needs for this caption in this window's font, the window manager's buttons
// and margins included.
int larguraDoTitulo(const QWidget &janela, const QString &titulo) {
    QFont fonte = janela.font();
    fonte.setBold(true);
    fonte.setPointSizeF(fonte.pointSizeF() * 1.2);
    return QFontMetrics(fonte).horizontalAdvance(tituloMostrado(titulo)) + kMolduraTitulo;
}

// The window manager's frame around a window; none while it is not known yet. Until the window
// is reparented into its frame the window system reports the frame's extra size all on the right
// and the bottom (the title bar's height below the window), and a move by those margins sends the
// window up the screen.
//
// On a busy machine the frame may be read while the window manager has placed it but not yet
// sized it (a frame of a pixel), and that reading stays: its left and top margins are the real
// ones, and the frame's other sides are as thick as its left one.
QMargins margensDaMoldura(const QWidget &janela) {
    const QMargins m = janela.windowHandle() ? janela.windowHandle()->frameMargins() : QMargins();
    if ((m.right() < 0 || m.bottom() < 0) && m.left() >= 0 && m.top() >= m.left()) return {m.left(), m.top(), m.left(), m.left()};
    return m.top() >= m.bottom() && m.left() == m.right() ? m : QMargins();
}

// A window with its frame, from the frame the window system tells now. QWidget::frameGeometry()
// keeps the frame read at the window's last move or resize: one read then, while the window
// manager had placed the frame but not yet sized it, stays a frame of a pixel at the window's
// corner, and a dialog centred over it went to the screen's top left corner.
QRect comMoldura(const QWidget &janela) { return janela.geometry().marginsAdded(margensDaMoldura(janela)); }

QRect areaDaTela(const QWidget &janela) {
    const QScreen *tela = janela.screen() ? janela.screen() : QGuiApplication::primaryScreen();
    return tela ? tela->availableGeometry() : QRect(0, 0, 1366, 768);
}

// The window a dialog belongs over: its parent's, while that one is on screen and not smaller
// than the dialog (a screen opened from a small menu belongs over the main window, as the menu).
const QWidget *janelaDeBaixo(const QWidget &janela) {
    const QWidget *pai = janela.parentWidget() ? janela.parentWidget()->window() : nullptr;
    if (pai && pai != &janela && pai->isVisible() && !pai->isMinimized() && pai->width() >= janela.width() &&
        pai->height() >= janela.height())
        return pai;
    QWidget *maior = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w == &janela || !w->isVisible() || w->isMinimized() || w->windowOpacity() < 1.0 || w->testAttribute(Qt::WA_TranslucentBackground))
            continue;
        if (!maior || w->width() * w->height() > maior->width() * maior->height()) maior = w;
    }
    return maior ? maior : janelaDeReferencia(&janela);
}

void centrar(QWidget &janela) {
    const QRect area = areaDaTela(janela);
    const QWidget *sob = janelaDeBaixo(janela);
    const QRect sobre = sob ? comMoldura(*sob) : area;
    // The frame (title bar) is centred with the window once the window manager has drawn it. Its
    // margins, not frameGeometry(): that one holds the former size for a moment after a resize.
    const QMargins m = margensDaMoldura(janela);
    const QSize moldura(janela.width() + m.left() + m.right(), janela.height() + m.top() + m.bottom());
    QPoint canto = sobre.center() - QPoint(moldura.width() / 2, moldura.height() / 2);
    canto.setX(std::clamp(canto.x(), area.left(), std::max(area.left(), area.right() - moldura.width())));
    canto.setY(std::clamp(canto.y(), area.top(), std::max(area.top(), area.bottom() - moldura.height())));
    // move() places the frame's corner of a framed window.
    if (canto != janela.pos()) janela.move(canto);
}

// Brings Qt's idea of where a frameless window stands back to where it stands. Qt reads the
// window's place from the window system when told the window moved, and a window moved before it
// first showed (the centring does it then) is told once, and that answer may be read
// while the window manager is still putting the window in its (invisible) frame, the frame's
// passing corner is read, and nothing tells Qt again, as the window stands where it was asked to.
// Qt's widgets keep the place asked for; QWindow, which places what opens off the window by it (a
// list's drop-down), kept the corner read, and every list of the register opened shifted up and
// left by the register's own place. Asking for the place again sets QWindow's idea right away.
// Only for a window without a frame: its corner is the window's own, whatever the window manager
// has read of its frame so far.
void acertarPosicaoNoSistema(QWidget &janela) {
    QWindow *nativa = janela.windowHandle();
    if (!nativa || !nativa->handle() || !janela.isVisible() || !(janela.windowFlags() & Qt::FramelessWindowHint) ||
        (janela.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QPoint pedida = janela.geometry().topLeft();
    if (nativa->position() != pedida) nativa->setPosition(pedida);
}

// Keeps a window centred: at each showing and each change of size, and once more when the window
// manager's frame is known (its margins then move the window's reported place). No event of the
// window itself says when that is (on a busy machine the last one may come before it), so the
// window is looked at for a moment after each showing until it stands still in its frame; a
// frameless one all that moment, for Qt's idea of its place.
class TCentralizador final : public QObject {
public:
    explicit TCentralizador(QWidget *janela) : QObject(janela), janela_(janela) {
        conferencia_.setInterval(40);
        QObject::connect(&conferencia_, &QTimer::timeout, this, [this] { conferir(); });
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *e) override {
        if (objeto != janela_ || !janela_->isWindow()) return false;
        switch (e->type()) {
        case QEvent::Show:
            mostrada_ = true;
            centrar(*janela_);
            acompanhar();
            break;
        // A window that changes size once shown (a row it hides, a layout that settles late)
        // would keep the corner it had and leave the centre.
        case QEvent::Resize:
            if (mostrada_ && janela_->isVisible()) {
                centrar(*janela_);
                acompanhar();
            }
            break;
        case QEvent::Hide:
            mostrada_ = false;
            conferencia_.stop();
            break;
        default: break;
        }
        return false;
    }

private:
    static constexpr int kConferencias = 75;  // three seconds
    QWidget *janela_;
    QTimer conferencia_;
    bool mostrada_ = false;
    int conferencias_ = 0, paradas_ = 0;

    void acompanhar() {
        conferencias_ = 0;
        paradas_ = 0;
        conferencia_.start();
    }
    void conferir() {
        if (!mostrada_ || !janela_->isVisible() || ++conferencias_ > kConferencias) {
            conferencia_.stop();
            return;
        }
        acertarPosicaoNoSistema(*janela_);
        if (margensDaMoldura(*janela_).isNull()) return;
        const QPoint antes = janela_->pos();
        centrar(*janela_);
        if (janela_->pos() != antes) paradas_ = 0;
        else if (++paradas_ >= 3) conferencia_.stop();
    }
};

// A message box that fits its caption as well as its text, and opens centred over the window the
// operator is on rather than wherever the window system puts a window without a parent.
class TCaixaMensagem final : public QMessageBox {
public:
    TCaixaMensagem(Icon icone, const QString &titulo, const QString &texto, StandardButtons botoes, QWidget *pai)
        : QMessageBox(icone, titulo, texto, botoes, pai) {
        Centrar_Janela(*this);
    }

protected:
    void showEvent(QShowEvent *e) override {
        QMessageBox::showEvent(e);  // sizes the box to its text
        dimensionada_ = true;
        ajustar();
    }
    bool event(QEvent *e) override {
        const bool r = QMessageBox::event(e);
        switch (e->type()) {
        // QMessageBox sizes itself to its text again on every layout request, which can come
        // after it showed (a style sheet polished late on a busy machine): the caption's width is
        // put back. A request before the box sized itself is left alone: its size then is still
        // the bare window's, and fixing it would squash the box to a title bar.
        case QEvent::LayoutRequest:
            if (dimensionada_ && isVisible()) ajustar();
            break;
        case QEvent::Hide: dimensionada_ = false; break;
        default: break;
        }
        return r;
    }

private:
    bool dimensionada_ = false;

    void ajustar() {
        const QRect area = areaDaTela(*this);
        const int titulo = larguraDoTitulo(*this, windowTitle());
        // Never below what the text and the buttons need, whatever size the box holds now.
        const QSize minimo = layout() ? layout()->totalMinimumSize() : minimumSizeHint();
        const int largura = std::min(std::max({width(), titulo, minimo.width()}), area.width() - 20);
        const int altura = layout() && layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(largura) : minimo.height();
        if (largura != width() || height() < altura) setFixedSize(largura, std::max(altura, height()));
        centrar(*this);
    }
};

// The box sits over whatever screen is active; its own plain style keeps the text readable
// whatever colours that screen's style sheet gives its labels, and its text and buttons in the
// program's own font: a screen's sheet (the pizza registers' bold buttons) would otherwise reach
// them and squeeze "Sim" and "Não" into buttons sized for another font.
int mostrar(QMessageBox::Icon icone, const QString &titulo, const QString &texto, QMessageBox::StandardButtons botoes,
            QMessageBox::StandardButton padrao) {
    TCaixaMensagem caixa(icone, titulo.isEmpty() ? kTitulo : titulo, texto, botoes, janelaDeReferencia(nullptr));
    caixa.setDefaultButton(padrao);
    const QFont programa = QApplication::font();
    const QString fonte = QStringLiteral("font-family: \"%1\"; font-size: %2pt; font-weight: normal; font-style: normal;")
                              .arg(programa.family())
                              .arg(programa.pointSizeF());
    caixa.setStyleSheet(QStringLiteral("QMessageBox { background: #f0f0f0; border: none; }"
                                       "QLabel { color: black; background: transparent; border: none; ") +
                        fonte + QStringLiteral(" }QPushButton { ") + fonte + QStringLiteral(" min-width: 72px; }"));
    return caixa.exec();
}
} // namespace

void TDialogosTela::aviso(const QString &texto, const QString &titulo) {
    mostrar(QMessageBox::Warning, titulo, texto, QMessageBox::Ok, QMessageBox::Ok);
}

void TDialogosTela::informacao(const QString &texto, const QString &titulo) {
    mostrar(QMessageBox::Information, titulo, texto, QMessageBox::Ok, QMessageBox::Ok);
}

bool TDialogosTela::pergunta(BotaoPadrao padrao, const QString &texto, const QString &titulo) {
    return mostrar(QMessageBox::Question, titulo, texto, QMessageBox::Yes | QMessageBox::No,
                   padrao == BotaoPadrao::Sim ? QMessageBox::Yes : QMessageBox::No) == QMessageBox::Yes;
}

QString Perguntar_Texto(QWidget *pai, const QString &titulo, const QString &rotulo, const QString &padrao, bool *ok) {
    QInputDialog caixa(pai);
    caixa.setInputMode(QInputDialog::TextInput);
    caixa.setWindowTitle(titulo);
    caixa.setLabelText(rotulo);
    caixa.setTextValue(padrao);
    Caber_Titulo(caixa);
    const bool confirmado = caixa.exec() == QDialog::Accepted;
    if (ok) *ok = confirmado;
    return confirmado ? caixa.textValue() : QString();
}

void Centrar_Janela(QWidget &janela) {
    // The keeper has no meta-object of its own, so findChild would take any child for it.
    const QObjectList &filhos = janela.children();
    if (std::none_of(filhos.begin(), filhos.end(), [](QObject *o) { return dynamic_cast<TCentralizador *>(o); }))
        janela.installEventFilter(new TCentralizador(&janela));
    if (janela.isVisible()) centrar(janela);
}

namespace {
class TCentragemDialogos final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *objeto, QEvent *e) override {
        // The show event comes before the window is mapped; a keeper installed now gets this very
        // event after the application's filters, and follows the window from its first showing.
        if (e->type() != QEvent::Show || !objeto->isWidgetType()) return false;
        auto *dialogo = qobject_cast<QDialog *>(objeto);
        if (!dialogo || !dialogo->isWindow() || dialogo->testAttribute(Qt::WA_Moved) ||
            (dialogo->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            return false;
        Centrar_Janela(*dialogo);
        return false;
    }
};
} // namespace

void Instalar_Centragem_Dialogos() { instalarUmaVez<TCentragemDialogos>(); }

namespace {
// A key without Alt (nor Ctrl or Meta) that is some button's letter: QMessageBox would click that
// button. The key goes nowhere else either: the box holds no box to type into.
bool letraDeBotaoSemAlt(const QMessageBox &caixa, const QKeyEvent &tecla) {
    if (tecla.modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) return false;
    const int k = tecla.key() & ~int(Qt::KeyboardModifierMask);
    if (!k) return false;
    const QList<QAbstractButton *> botoes = caixa.buttons();
    return std::any_of(botoes.begin(), botoes.end(), [k](const QAbstractButton *b) {
        const QKeySequence atalho = b->shortcut();
        return !atalho.isEmpty() && atalho[0].key() == k;
    });
}

class TRespostasDeProposito final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *objeto, QEvent *e) override {
        if (e->type() != QEvent::KeyPress || !objeto->isWidgetType()) return false;
        auto *caixa = qobject_cast<QMessageBox *>(static_cast<QWidget *>(objeto)->window());
        return caixa && letraDeBotaoSemAlt(*caixa, *static_cast<QKeyEvent *>(e));
    }
};
} // namespace

void Instalar_Respostas_De_Proposito() { instalarUmaVez<TRespostasDeProposito>(); }

namespace {
// `janela` would take keys once `saindo` is gone: every other modal window on screen is `janela`
// itself or one it was opened over.
bool livreDepoisDe(const QWidget &janela, const QWidget &saindo) {
    const auto acima = [&janela](const QWidget *modal) {
        for (const QWidget *w = &janela; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
            if (w == modal) return true;
        return false;
    };
    const QWidgetList janelas = QApplication::topLevelWidgets();
    return std::all_of(janelas.begin(), janelas.end(), [&](const QWidget *m) {
        return m == &saindo || !m->isVisible() || !m->isModal() || acima(m);
    });
}

// The window system addresses each key to the window that has the keyboard as the key reaches
// it; the program reads it a moment later. A key addressed to a closing screen the program has
// since closed and destroyed (the screens are short-lived objects of the window that opened them)
// would find no window and be dropped without a trace: it goes to the window the keyboard was
// handed to, where it would have gone had it come a moment later, in its place among the others.
class TPassagemDoTeclado final : public QObject, public QAbstractNativeEventFilter {
public:
    using QObject::QObject;

    bool nativeEventFilter(const QByteArray &tipo, void *mensagem, qintptr *) override {
        if (tipo != "xcb_generic_event_t" || passagens_.empty()) return false;
        auto *evento = static_cast<xcb_generic_event_t *>(mensagem);
        const uint8_t t = evento->response_type & 0x7f;
        if (t != XCB_KEY_PRESS && t != XCB_KEY_RELEASE) return false;
        auto *tecla = reinterpret_cast<xcb_key_press_event_t *>(evento);
        for (auto p = passagens_.rbegin(); p != passagens_.rend(); ++p) {
            if (p->de != tecla->event) continue;
            if (existe(tecla->event)) return false;
            QWidget *sob = p->para;
            if (sob && sob->isVisible() && sob->windowHandle() && sob->windowHandle()->handle())
                tecla->event = static_cast<xcb_window_t>(sob->winId());
            return false;
        }
        return false;
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *e) override {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) return teclaParaFechada(objeto, *static_cast<QKeyEvent *>(e));
        // Qt takes the activation from a window it hides just before it unmaps it, and marks it
        // no longer mapped before that: the moment to move the keyboard on, while the window
        // system still gives it to this window.
        if (e->type() != QEvent::WindowDeactivate || !objeto->isWidgetType()) return false;
        auto *saindo = static_cast<QWidget *>(objeto);
        if (!saindo->isWindow() || !saindo->isModal() || saindo->testAttribute(Qt::WA_Mapped) || !saindo->windowHandle()) return false;
        QWidget *sob = saindo->parentWidget() ? saindo->parentWidget()->window() : nullptr;
        if (!sob || !sob->isVisible() || sob->isMinimized() || !sob->windowHandle() || !livreDepoisDe(*sob, *saindo)) return false;
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11 || !x11->connection()) return false;
        xcb_set_input_focus(x11->connection(), XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(sob->winId()), XCB_CURRENT_TIME);
        xcb_flush(x11->connection());
        // Only the last few closings can still have keys on their way.
        if (passagens_.size() >= 8) passagens_.erase(passagens_.begin());
        passagens_.push_back({static_cast<xcb_window_t>(saindo->winId()), sob, saindo});
        return false;
    }

private:
    // Keys the program reads together with the one that closed a modal window (an Enter and the
    // digits typed on at once) still reach the closed window: they go to the window under it,
    // once it has the keyboard. A closing screen's front keeps such keys itself
    // (TTeclasAdiantadas) before they get here.
    // So do keys that reach the window under it before Qt has made that window active again (on a
    // busy machine the window manager's passing of the keyboard can reach the program late):
    // typed into an inactive window, an Enter that moves the focus on moves it without the boxes
    // knowing, and a pad number went unread.
    bool teclaParaFechada(QObject *objeto, const QKeyEvent &tecla) {
        if (!objeto->isWidgetType() || passagens_.empty()) return false;
        QWidget *janela = static_cast<QWidget *>(objeto)->window();
        const bool fechada = !janela->isVisible();
        if (!fechada && janela->isActiveWindow()) return false;
        for (auto p = passagens_.rbegin(); p != passagens_.rend(); ++p) {
            if (fechada ? p->saindo != janela : p->para != janela) continue;
            if (!p->para || !p->para->isVisible()) return false;
            if (tecla.type() == QEvent::KeyPress) Entregar_Tecla_Depois(p->para, tecla);
            return true;
        }
        return false;
    }

    // A window of the program still has this id.
    static bool existe(xcb_window_t id) {
        const QWindowList janelas = QGuiApplication::allWindows();
        return std::any_of(janelas.begin(), janelas.end(), [id](QWindow *j) { return j->handle() && j->winId() == id; });
    }

    struct Passagem {
        xcb_window_t de;
        QPointer<QWidget> para;
        QPointer<QWidget> saindo;
    };
    std::vector<Passagem> passagens_;
};
} // namespace

void Instalar_Passagem_Do_Teclado() {
    if (TPassagemDoTeclado *instalada = instalarUmaVez<TPassagemDoTeclado>()) qApp->installNativeEventFilter(instalada);
}

void Caber_Titulo(QWidget &janela) {
    const int largura = std::min(larguraDoTitulo(janela, janela.windowTitle()), areaDaTela(janela).width() - 20);
    // An input box's layout sets the box's size from its contents, whatever minimum the box has,
    // so the width goes to its field.
    if (auto *caixa = qobject_cast<QInputDialog *>(&janela)) {
        if (QLayout *l = caixa->layout()) l->activate();
        // A text box shows a list when it was given items, else a line.
        QWidget *campo = nullptr;
        if (caixa->inputMode() == QInputDialog::TextInput)
            campo = caixa->comboBoxItems().isEmpty()
                        ? static_cast<QWidget *>(caixa->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly))
                        : caixa->findChild<QComboBox *>(QString(), Qt::FindDirectChildrenOnly);
        if (campo) {
            const QMargins m = caixa->layout() ? caixa->layout()->contentsMargins() : QMargins(12, 12, 12, 12);
            campo->setMinimumWidth(largura - m.left() - m.right());
            return;
        }
    }
    janela.setMinimumWidth(std::max(janela.minimumWidth(), largura));
}

void Estilo_Legivel(QWidget &janela) {
    janela.setStyleSheet(QStringLiteral("QDialog { background: #f0f0f0; }"
                                        "QLabel { color: black; background: transparent; border: none; }"));
}

// Sees the controls a window gains as they are made (also inside pages made on their own and
// put in later) and takes each one's content when it first shows, before the operator can type.
class TDigitacaoPendente::TVigia final : public QObject {
public:
    explicit TVigia(TDigitacaoPendente &dono) : dono_(dono) {}

protected:
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::ChildAdded) {
            // The child may still be under construction: only its QObject side is used here.
            QObject *filho = static_cast<QChildEvent *>(e)->child();
            if (filho->isWidgetType()) dono_.vigiar(filho);
        } else if (e->type() == QEvent::Show && o->isWidgetType()) {
            dono_.conhecer(static_cast<QWidget *>(o));
        }
        return false;
    }

private:
    TDigitacaoPendente &dono_;
};

TDigitacaoPendente::TDigitacaoPendente(QWidget &janela) : janela_(janela), vigia_(std::make_unique<TVigia>(*this)) {
    vigiar(&janela_);
}

TDigitacaoPendente::~TDigitacaoPendente() = default;

void TDigitacaoPendente::vigiar(QObject *o) {
    o->installEventFilter(vigia_.get());
    for (QWidget *w : o->findChildren<QWidget *>()) w->installEventFilter(vigia_.get());
}

void TDigitacaoPendente::Normalizar(QLineEdit *campo, std::function<QString(const QString &)> forma) {
    formas_[campo] = {campo, std::move(forma)};
}

void TDigitacaoPendente::Comparar_Como_Valor(QLineEdit *campo) {
    Normalizar(campo, [](const QString &texto) {
        const QString t = texto.trimmed();
        if (t.isEmpty()) return QStringLiteral("0");
        if (!E_Numero(t)) return texto;
        const auto v = Texto_Para_Moeda(t);
        return v ? QString::number(v->raw()) : texto;
    });
}

std::optional<QString> TDigitacaoPendente::conteudo(QWidget *w) const {
    // Dialogs of its own and a list's drop-down are windows of their own.
    if (w->window() != &janela_) return std::nullopt;
    for (const QWidget *p = w; p && p != &janela_; p = p->parentWidget())
        for (const QPointer<QWidget> &i : ignorados_)
            if (i == p) return std::nullopt;
    if (!somente_.isEmpty()) {
        bool dentro = false;
        for (const QWidget *p = w; p && p != &janela_ && !dentro; p = p->parentWidget())
            for (const QPointer<QWidget> &s : somente_) dentro = dentro || s == p;
        if (!dentro) return std::nullopt;
    }
    if (auto *c = qobject_cast<QComboBox *>(w)) return c->currentText();
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        if (qobject_cast<QComboBox *>(e->parentWidget())) return std::nullopt;
        const auto f = formas_.constFind(w);
        return f != formas_.cend() && f->campo == w ? f->forma(e->text()) : e->text();
    }
    if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        if (!b->isCheckable()) return std::nullopt;
        return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    }
    if (auto *t = qobject_cast<QTextEdit *>(w)) return t->toPlainText();
    if (auto *p = qobject_cast<QPlainTextEdit *>(w)) return p->toPlainText();
    if (auto *n = qobject_cast<QAbstractSpinBox *>(w)) return n->text();
    if (auto *v = qobject_cast<QAbstractItemView *>(w); v && v->model() && !qobject_cast<QComboBox *>(v->parentWidget())) {
        const QAbstractItemModel &m = *v->model();
        QStringList linhas;
        for (int i = 0; i < m.rowCount(); ++i) {
            QStringList celulas;
            for (int j = 0; j < m.columnCount(); ++j) celulas << m.index(i, j).data().toString();
            linhas << celulas.join(QChar(0x1f));
        }
        return linhas.join(QChar(0x1e));
    }
    return std::nullopt;
}

void TDigitacaoPendente::conhecer(QWidget *w) const {
    if (const auto it = marca_.constFind(w); it != marca_.cend() && it->campo == w) return;
    if (auto c = conteudo(w)) marca_[w] = {w, std::move(*c)};
}

void TDigitacaoPendente::Marcar() {
    marca_.clear();
    vigiar(&janela_);
    for (QWidget *w : janela_.findChildren<QWidget *>())
        if (auto c = conteudo(w)) marca_[w] = {w, std::move(*c)};
}

bool TDigitacaoPendente::Pendente() const {
    if (alemDosCampos_ && alemDosCampos_()) return true;
    for (QWidget *w : janela_.findChildren<QWidget *>()) {
        const auto c = conteudo(w);
        if (!c) continue;
        const auto it = marca_.constFind(w);
        // Not seen before (made while hidden and never shown): the operator cannot have typed in it.
        if (it == marca_.cend() || it->campo != w) marca_[w] = {w, *c};
        else if (it->valor != *c) return true;
    }
    return false;
}

bool TDigitacaoPendente::Pode_Descartar() const {
    return !Pendente() || dialogos().pergunta(BotaoPadrao::Nao, kMsgSairSemGravar, kTitulo);
}
