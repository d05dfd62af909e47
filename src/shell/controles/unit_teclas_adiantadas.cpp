#include "shell/controles/unit_teclas_adiantadas.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

bool eTecla(const QEvent *e) { return e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease; }

// A key handed to a hidden window: to the window itself (as the window system addressed it) or
// to a widget of it (a key sent straight to a widget).
bool paraJanelaOculta(QObject *alvo) {
    if (auto *janela = qobject_cast<QWindow *>(alvo)) return !janela->isVisible();
    if (auto *w = qobject_cast<QWidget *>(alvo)) return !w->window()->isVisible();
    return false;
}

bool paraJanela(QObject *alvo, const QWidget *janela) {
    if (auto *w = qobject_cast<QWidget *>(alvo)) return w->window() == janela;
    if (auto *j = qobject_cast<QWindow *>(alvo)) return janela->windowHandle() == j;
    return false;
}

// The kept keys on their way to the box's window. They are typed again once that window has the
// keyboard back (the window system gives it back a moment after the closing's window is gone):
// a box that gets the focus only then would miss the focus changes the keys make (the pad
// number box resolves its number when an Enter leaves it). Until they are typed, the keys that
// come after them, to a hidden window or to that window, wait behind them, so the order stays.
class TEntregaTeclas : public QObject {
public:
    TEntregaTeclas(QWidget *janela, QWidget *caixa, std::vector<std::unique_ptr<QKeyEvent>> teclas)
        : QObject(janela), janela_(janela), caixa_(caixa), teclas_(std::move(teclas)) {
        QCoreApplication::instance()->installEventFilter(this);
        if (janela->isActiveWindow()) agendar();
    }
    // Still taking keys to hand on: another may join them.
    bool Aberta() const { return !entregando_; }
    void Juntar(const QKeyEvent &k) { teclas_.emplace_back(static_cast<QKeyEvent *>(k.clone())); }

    ~TEntregaTeclas() override {
        if (QCoreApplication *app = QCoreApplication::instance()) app->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *alvo, QEvent *e) override {
        if (e->type() == QEvent::WindowActivate && alvo == janela_) {
            agendar();
            return false;
        }
        if (!eTecla(e) || entregando_ || !janela_) return false;
        if (!paraJanelaOculta(alvo) && !paraJanela(alvo, janela_)) return false;
        if (e->type() == QEvent::KeyPress) teclas_.emplace_back(static_cast<QKeyEvent *>(e->clone()));
        return true;
    }

private:
    void agendar() {
        if (agendada_) return;
        agendada_ = true;
        // After the activation has given the window's focused widget its focus, and after what
        // that focus change queued in turn (a box entered selects its text on the next turn, so
        // that the first key replaces it): two turns of the event loop.
        QTimer::singleShot(0, this, [this] { QTimer::singleShot(0, this, [this] { entregar(); }); });
    }

    void entregar() {
        agendada_ = false;
        // A window the screen opened meanwhile (a print preview) has the keyboard: the keys wait
        // until the box's window has it again.
        if (!janela_ || !janela_->isActiveWindow()) return;
        entregando_ = true;
        QCoreApplication::instance()->removeEventFilter(this);
        for (const std::unique_ptr<QKeyEvent> &k : teclas_) {
            if (!janela_ || !janela_->isVisible()) break;
            const QPointer<QWidget> alvo = janela_->focusWidget() ? janela_->focusWidget() : caixa_.data();
            if (!alvo) break;
            QKeyEvent pressiona(QEvent::KeyPress, k->key(), k->modifiers(), k->text(), k->isAutoRepeat(), static_cast<ushort>(k->count()));
            QCoreApplication::sendEvent(alvo, &pressiona);
            if (!alvo) continue;
            QKeyEvent solta(QEvent::KeyRelease, k->key(), k->modifiers(), k->text(), k->isAutoRepeat(), static_cast<ushort>(k->count()));
            QCoreApplication::sendEvent(alvo, &solta);
        }
        teclas_.clear();
        deleteLater();
    }

    QPointer<QWidget> janela_;
    QPointer<QWidget> caixa_;
    std::vector<std::unique_ptr<QKeyEvent>> teclas_;
    bool agendada_ = false;
    bool entregando_ = false;
};

} // namespace

TTeclasAdiantadas::TTeclasAdiantadas(QWidget *frente) : frente_(frente ? frente->window() : nullptr) {
    if (QCoreApplication *app = QCoreApplication::instance()) app->installEventFilter(this);
}

TTeclasAdiantadas::~TTeclasAdiantadas() {
    if (QCoreApplication *app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool TTeclasAdiantadas::eventFilter(QObject *alvo, QEvent *evento) {
    if (!ativo_ || !eTecla(evento)) return false;
    if (!paraJanelaOculta(alvo) && !(frente_ && paraJanela(alvo, frente_))) return false;
    // The press carries the key; its release is typed again with it.
    if (evento->type() == QEvent::KeyPress) teclas_.emplace_back(static_cast<QKeyEvent *>(evento->clone()));
    return true;
}

void TTeclasAdiantadas::Entregar(QWidget *caixa) {
    if (!ativo_) return;
    ativo_ = false;
    if (QCoreApplication *app = QCoreApplication::instance()) app->removeEventFilter(this);
    std::vector<std::unique_ptr<QKeyEvent>> teclas = std::move(teclas_);
    teclas_.clear();
    if (!caixa || teclas.empty()) return;
    new TEntregaTeclas(caixa->window(), caixa, std::move(teclas));
}

void Entregar_Tecla_Depois(QWidget *janela, const QKeyEvent &tecla) {
    if (!janela) return;
    janela = janela->window();
    // The class has no meta-object of its own: findChildren would take any child for it.
    for (QObject *filho : janela->children()) {
        auto *e = dynamic_cast<TEntregaTeclas *>(filho);
        if (!e || !e->Aberta()) continue;
        e->Juntar(tecla);
        return;
    }
    std::vector<std::unique_ptr<QKeyEvent>> teclas;
    teclas.emplace_back(static_cast<QKeyEvent *>(tecla.clone()));
    new TEntregaTeclas(janela, janela->focusWidget(), std::move(teclas));
}
