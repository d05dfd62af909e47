#include "shell/controles/unit_espera_externa.h"

#include "fiscal_engine/espera_externa.h"
#include "shell/controles/janela_aviso.h"

#include <QApplication>
#include <QEventLoop>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <exception>
#include <memory>
#include <vector>

namespace {

struct Estado {
    int atrasoMs = 1000;
    std::function<void(const QString &)> observador;
};

Estado &estado() {
    static Estado e;
    return e;
}

// Keys that reach a widget during the wait (the window system's own wait in its queue; these are
// the ones sent to a widget directly) are kept for after it; clicks of that kind are dropped, as
// the window system's wait for the end.
class TGuardaEntrada final : public QObject {
public:
    TGuardaEntrada() { QCoreApplication::instance()->installEventFilter(this); }
    ~TGuardaEntrada() override { QCoreApplication::instance()->removeEventFilter(this); }

    // Hands the kept keys back to the event queue, for the widgets they were meant for (the one
    // holding the focus when that one is gone).
    void Devolver() {
        QCoreApplication::instance()->removeEventFilter(this);
        for (Tecla &t : teclas_) {
            QObject *alvo = t.alvo ? static_cast<QObject *>(t.alvo.data()) : QApplication::focusWidget();
            if (!alvo) continue;
            QCoreApplication::postEvent(alvo, t.evento.release());
        }
        teclas_.clear();
    }

protected:
    bool eventFilter(QObject *alvo, QEvent *e) override {
        if (!alvo->isWidgetType()) return false;
        switch (e->type()) {
        case QEvent::ShortcutOverride:
            // Taken as a key the widget wants, so that no shortcut fires now; the key itself
            // comes next and is kept.
            e->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            teclas_.push_back({QPointer<QWidget>(static_cast<QWidget *>(alvo)),
                               std::unique_ptr<QEvent>(static_cast<QKeyEvent *>(e)->clone())});
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        default:
            return false;
        }
    }

private:
    struct Tecla {
        QPointer<QWidget> alvo;
        std::unique_ptr<QEvent> evento;
    };
    std::vector<Tecla> teclas_;
};

// The notice, above every window (the screens' shades included), with the busy cursor.
class TAvisoEspera {
public:
    explicit TAvisoEspera(const QString &texto) {
        if (estado().observador) estado().observador(texto);
        janela_ = Mostrar_Janela_Aviso(texto, QStringLiteral("aviso_espera"));
        janela_->raise();
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~TAvisoEspera() {
        if (janela_) janela_->close();
        QGuiApplication::restoreOverrideCursor();
    }
    TAvisoEspera(const TAvisoEspera &) = delete;
    TAvisoEspera &operator=(const TAvisoEspera &) = delete;

private:
    QPointer<QFrame> janela_;
};

void executar(const std::string &aviso, const std::function<void()> &chamada) {
    QCoreApplication *app = QCoreApplication::instance();
    // Off the user-interface thread, without windows, or inside another wait: in place.
    if (!qobject_cast<QApplication *>(app) || QThread::currentThread() != app->thread() || Espera_Externa_Em_Curso()) {
        chamada();
        return;
    }
    Estado &e = estado();
    Marcar_Espera_Externa(true);
    struct Fim {
        ~Fim() { Marcar_Espera_Externa(false); }
    } fim;

    std::exception_ptr erro;
    QEventLoop laco;
    std::unique_ptr<QThread> trabalho(QThread::create([&] {
        try {
            chamada();
        } catch (...) {
            erro = std::current_exception();
        }
    }));
    QObject::connect(trabalho.get(), &QThread::finished, &laco, &QEventLoop::quit, Qt::QueuedConnection);
    TGuardaEntrada guarda;
    std::unique_ptr<TAvisoEspera> notice;
    QTimer atraso;
    atraso.setSingleShot(true);
    const QString texto = QString::fromStdString(aviso);
    QObject::connect(&atraso, &QTimer::timeout, &laco, [&] { notice = std::make_unique<TAvisoEspera>(texto); });
    atraso.start(e.atrasoMs);
    trabalho->start();
    // The window system's input waits in its queue until the answer; drawing goes on.
    laco.exec(QEventLoop::ExcludeUserInputEvents);
    trabalho->wait();
    atraso.stop();
    notice.reset();
    guarda.Devolver();
    if (erro) std::rethrow_exception(erro);
}

} // namespace

void Instalar_Aviso_Espera() { Definir_Executor_Espera(&executar); }

void Definir_Atraso_Aviso_Espera(int ms) { estado().atrasoMs = ms; }

void Observar_Aviso_Espera(std::function<void(const QString &)> observador) { estado().observador = std::move(observador); }
