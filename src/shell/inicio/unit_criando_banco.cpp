#include "shell/inicio/unit_criando_banco.h"

#include "shell/banco/aviso_criacao_banco.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QWindow>

#include <memory>

// A dialog-type window: the window system keeps only those (and tools) over the window they
// belong to.
Tform_criando_banco::Tform_criando_banco(QWidget *pai) : QWidget(pai, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("form_criando_banco"));
    setFixedSize(380, 110);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("Tform_criando_banco{background:white;border:2px solid #7b1f1f;}"
                                 "QLabel{color:#222;font:bold 13pt 'Liberation Sans';}"));
    lb_mensagem = new QLabel(QStringLiteral("Criando banco de dados…"), this);
    lb_mensagem->setGeometry(0, 10, 380, 60);
    lb_mensagem->setAlignment(Qt::AlignCenter);
    lb_mensagem->setWordWrap(true);
    // Moves while the work goes on, so the operator sees the program is alive.
    barra = new QProgressBar(this);
    barra->setGeometry(40, 72, 300, 16);
    barra->setRange(0, 0);
    barra->setTextVisible(false);
    qApp->installEventFilter(this);
}

bool Tform_criando_banco::eventFilter(QObject *o, QEvent *e) {
    if (e->type() != QEvent::Show && e->type() != QEvent::Hide) return false;
    auto *d = qobject_cast<QDialog *>(o);
    if (!d || !d->isWindow()) return false;
    if (e->type() == QEvent::Show) {
        dialogos_.insert(d);
        if (ativo_) hide();
    } else if (dialogos_.remove(d) && dialogos_.isEmpty() && ativo_) {
        show();
        raise();
    }
    return false;
}

void Tform_criando_banco::Mostrar() {
    if (const QScreen *tela = QGuiApplication::primaryScreen()) {
        const QRect r = tela->availableGeometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
    ativo_ = true;
    // A dialog that was up before the work began (the network set-up) stays under the notice.
    dialogos_.clear();
    sobreAJanelaPrincipal();
    show();
    raise();
    // Two passes: the show, then the paint it queued.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    ultimaPintura_ = QDateTime::currentMSecsSinceEpoch();
}

void Tform_criando_banco::sobreAJanelaPrincipal() {
    // Over the main window once it is up (an upgrade runs while it is shown, full screen): the
    // window manager keeps a full-screen window that has the focus above every other window but
    // its own transients, whatever their "stay on top".
    QWidget *principal = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && w->inherits("Tform_principal")) principal = w;
    winId();
    QWindow *janela = windowHandle();
    QWindow *dono = principal ? principal->windowHandle() : nullptr;
    if (!janela || janela->transientParent() == dono) return;
    janela->setTransientParent(dono);
    // The window manager reads whose transient a window is when it is mapped.
    if (isVisible()) {
        hide();
        show();
        raise();
    }
}

void Tform_criando_banco::Dizer(const QString &texto) {
    lb_mensagem->setText(texto);
    if (!ativo_) return;
    if (!dialogos_.isEmpty()) return;
    sobreAJanelaPrincipal();
    if (!isVisible()) return;
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    ultimaPintura_ = QDateTime::currentMSecsSinceEpoch();
}

void Tform_criando_banco::Pintar() {
    const qint64 agora = QDateTime::currentMSecsSinceEpoch();
    if (agora - ultimaPintura_ < 40) return;
    ultimaPintura_ = agora;
    // Clicks and keys wait: the screens behind must not act in the middle of the work.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

namespace {
std::unique_ptr<Tform_criando_banco> g_aviso;
} // namespace

void Instalar_Aviso_Criando_Banco() {
    Aviso_Criacao_Banco().Mostrar = [](bool ativo) {
        if (!ativo) {
            g_aviso.reset();
            return;
        }
        if (!g_aviso) g_aviso = std::make_unique<Tform_criando_banco>();
        g_aviso->Mostrar();
    };
    Aviso_Criacao_Banco().Progresso = [] {
        if (g_aviso) g_aviso->Pintar();
    };
    Aviso_Criacao_Banco().Texto = [](const QString &texto) {
        if (!g_aviso) g_aviso = std::make_unique<Tform_criando_banco>();
        g_aviso->Dizer(texto);
    };
}

void Remover_Aviso_Criando_Banco() {
    Aviso_Criacao_Banco() = {};
    g_aviso.reset();
}
