#include "shell/controles/aviso_sem_foco.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

namespace {

// The window the operator works in now, other than the notice.
QWidget *janelaEmUso(const QWidget *aviso) {
    QWidget *w = QApplication::activeModalWidget();
    if (!w || w == aviso) w = QApplication::activeWindow();
    if (w == aviso) return nullptr;
    return w ? w->window() : nullptr;
}

// Gives the keyboard back to the window in use whenever the notice is activated, and keeps the
// notice over the window in use: when that one closes (the closing finished), over the one the
// operator is back in.
class TDevolverTeclado final : public QObject {
public:
    TDevolverTeclado(QDialog *aviso, QWidget *emUso) : QObject(aviso), aviso_(aviso) { seguir(emUso); }

protected:
    bool eventFilter(QObject *alvo, QEvent *evento) override {
        if (alvo == aviso_ && evento->type() == QEvent::WindowActivate && emUso_ && emUso_->isVisible()) {
            if (emUso_->windowHandle()) emUso_->windowHandle()->requestActivate();
            emUso_->activateWindow();
        }
        if (alvo == emUso_ && evento->type() == QEvent::Hide) {
            // The window it was opened over is where the operator is back; without one, the
            // window that holds the keyboard once the window system has handed it on.
            QPointer<QWidget> debaixo = emUso_->parentWidget() ? emUso_->parentWidget()->window() : nullptr;
            QTimer::singleShot(0, this, [this, debaixo] {
                if (!aviso_ || !aviso_->isVisible()) return;
                QWidget *proxima = debaixo && debaixo->isVisible() ? debaixo.data() : janelaEmUso(aviso_);
                seguir(proxima);
                // The window system reads whose transient a window is when it is mapped.
                aviso_->hide();
                aviso_->show();
                aviso_->raise();
            });
        }
        return QObject::eventFilter(alvo, evento);
    }

private:
    void seguir(QWidget *emUso) {
        if (emUso_) emUso_->removeEventFilter(this);
        emUso_ = emUso;
        if (!aviso_->windowHandle()) return;
        // A modal window in use blocks the mouse on every window that is not its own: the notice
        // is one of its transients, so that "OK" can be clicked, without becoming its child (the
        // window in use may close first, and the notice stays until it is answered).
        aviso_->windowHandle()->setTransientParent(emUso && emUso->windowHandle() ? emUso->windowHandle() : nullptr);
        if (emUso) emUso->installEventFilter(this);
    }

    QPointer<QDialog> aviso_;
    QPointer<QWidget> emUso_;
};

}  // namespace

bool Exibir_Sem_Tomar_Teclado(QDialog *aviso) {
    QWidget *emUso = janelaEmUso(aviso);
    if (!emUso || emUso->inherits("Tform_principal")) return false;
    aviso->setAttribute(Qt::WA_DeleteOnClose);
    aviso->setAttribute(Qt::WA_ShowWithoutActivating);
    aviso->setWindowModality(Qt::NonModal);
    aviso->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    aviso->setWindowFlag(Qt::WindowStaysOnTopHint);
    aviso->setFocusPolicy(Qt::NoFocus);
    for (QWidget *w : aviso->findChildren<QWidget *>()) w->setFocusPolicy(Qt::NoFocus);
    aviso->winId();
    aviso->installEventFilter(new TDevolverTeclado(aviso, emUso));
    // accept(), reject() and Esc end in done(), which hides the dialog: it is closed then.
    QObject::connect(aviso, &QDialog::finished, aviso, [aviso] { aviso->deleteLater(); });
    aviso->show();
    return true;
}
