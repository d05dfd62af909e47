#include "printing/aviso_trabalho.h"

#include "shell/controles/janela_aviso.h"

#include <QApplication>
#include <QEvent>
#include <QElapsedTimer>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

namespace {

// A dialog opened during the work (a message, the preview) takes the notice and the busy cursor
// down: they are not left over a question the operator has to answer.
class FimNoDialogo final : public QObject {
public:
    bool eventFilter(QObject *alvo, QEvent *evento) override;
};

struct Estado {
    QPointer<QFrame> janela;
    FimNoDialogo fimNoDialogo;
    bool cursor = false;
    QElapsedTimer desdeDesenho;
    std::function<void(const QString &)> observador;
};

Estado &estado() {
    static Estado e;
    return e;
}

bool FimNoDialogo::eventFilter(QObject *alvo, QEvent *evento) {
    if (evento->type() == QEvent::Show && alvo->isWidgetType()) {
        const auto *w = static_cast<QWidget *>(alvo);
        if (w->isWindow() && w->isModal() && w != estado().janela) Encerrar_Aviso_Trabalho();
    }
    return false;
}

void desenhar() {
    // Paints and answers the window system; the operator's keys and clicks wait for the end.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    estado().desdeDesenho.start();
}

} // namespace

AvisoTrabalho::AvisoTrabalho(const QString &texto) {
    Estado &e = estado();
    if (e.observador) e.observador(texto);
    // A notice already up (the report's, while its preview saves the PDF) stays the one shown.
    if (e.janela || !qobject_cast<QApplication *>(QCoreApplication::instance())) return;
    proprio_ = true;
    QFrame *j = Mostrar_Janela_Aviso(texto, QStringLiteral("aviso_trabalho"));
    e.janela = j;
    QCoreApplication::instance()->installEventFilter(&e.fimNoDialogo);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    e.cursor = true;
    // Drawn before the work starts: the window manager maps a new window a moment later, and
    // the report's query holds the thread from its first statement.
    QElapsedTimer prazo;
    prazo.start();
    while (j->windowHandle() && !j->windowHandle()->isExposed() && prazo.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 20);
    j->repaint();
    // The windows under it (a dialog just closed leaves its place to be drawn again).
    while (prazo.elapsed() < 100) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    desenhar();
}

AvisoTrabalho::~AvisoTrabalho() {
    if (proprio_) Encerrar_Aviso_Trabalho();
}

void Progresso_Trabalho() {
    Estado &e = estado();
    if (!e.janela || (e.desdeDesenho.isValid() && e.desdeDesenho.elapsed() < 100)) return;
    desenhar();
}

void Encerrar_Aviso_Trabalho() {
    Estado &e = estado();
    if (e.janela) {
        QCoreApplication::instance()->removeEventFilter(&e.fimNoDialogo);
        e.janela->close();
    }
    e.janela = nullptr;
    if (e.cursor) QGuiApplication::restoreOverrideCursor();
    e.cursor = false;
}

void Observar_Aviso_Trabalho(std::function<void(const QString &)> observador) { estado().observador = std::move(observador); }
