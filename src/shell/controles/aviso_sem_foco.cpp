#include "shell/controles/aviso_sem_foco.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QWindow>

namespace {

// Gives the keyboard back to the window in use whenever the notice is activated.
class TDevolverTeclado final : public QObject {
public:
    TDevolverTeclado(QDialog *aviso, QWidget *emUso) : QObject(aviso), emUso_(emUso) {}

protected:
    bool eventFilter(QObject *alvo, QEvent *evento) override {
        if (evento->type() == QEvent::WindowActivate && emUso_ && emUso_->isVisible()) {
            QWidget *janela = emUso_->window();
            if (janela->windowHandle()) janela->windowHandle()->requestActivate();
            janela->activateWindow();
        }
        return QObject::eventFilter(alvo, evento);
    }

private:
    QPointer<QWidget> emUso_;
};

}  // namespace

bool Exibir_Sem_Tomar_Teclado(QDialog *aviso) {
    QWidget *emUso = QApplication::activeModalWidget();
    if (!emUso) emUso = QApplication::activeWindow();
    if (!emUso || emUso == aviso || emUso->inherits("Tform_principal")) return false;
    emUso = emUso->window();
    aviso->setAttribute(Qt::WA_DeleteOnClose);
    aviso->setAttribute(Qt::WA_ShowWithoutActivating);
    aviso->setWindowModality(Qt::NonModal);
    aviso->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    aviso->setWindowFlag(Qt::WindowStaysOnTopHint);
    aviso->setFocusPolicy(Qt::NoFocus);
    for (QWidget *w : aviso->findChildren<QWidget *>()) w->setFocusPolicy(Qt::NoFocus);
    aviso->installEventFilter(new TDevolverTeclado(aviso, emUso));
    // A modal window in use blocks the mouse on every window that is not its own: the notice is
    // made one of its transients, so that "OK" can be clicked, without becoming its child (the
    // window in use may close first, and the notice stays until it is answered).
    aviso->winId();
    if (aviso->windowHandle() && emUso->windowHandle()) aviso->windowHandle()->setTransientParent(emUso->windowHandle());
    // accept(), reject() and Esc end in done(), which hides the dialog: it is closed then.
    QObject::connect(aviso, &QDialog::finished, aviso, [aviso] { aviso->deleteLater(); });
    aviso->show();
    return true;
}
