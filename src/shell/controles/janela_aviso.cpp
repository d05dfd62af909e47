/*
 * Builds a parentless two-label window, places it and returns at once, leaving the caller to close
 * it when the wait ends.
 */
#include "shell/controles/janela_aviso.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

QFrame *Mostrar_Janela_Aviso(const QString &texto, const QString &nome) {
    auto *j = new QFrame(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint);
    j->setObjectName(nome);
    // After close() the returned pointer must not be used; merely hiding the window does not
    // delete it.
    j->setAttribute(Qt::WA_DeleteOnClose);
    j->setFrameShape(QFrame::Box);
    j->setLineWidth(2);
    auto *rotulo = new QLabel(texto, j);
    rotulo->setObjectName(QStringLiteral("lb_") + nome);
    QFont f = rotulo->font();
    f.setPointSize(12);
    f.setBold(true);
    rotulo->setFont(f);
    rotulo->setAlignment(Qt::AlignCenter);
    auto *espera = new QLabel(QStringLiteral("Aguarde..."), j);
    espera->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(j);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->addWidget(rotulo);
    layout->addWidget(espera);
    // The layout must set the size before the move, since centring subtracts half the width and
    // height.
    j->adjustSize();
    // Without a primary screen the window is still shown, just not centred.
    if (const QScreen *tela = QGuiApplication::primaryScreen()) {
        const QRect area = tela->availableGeometry();
        j->move(area.center() - QPoint(j->width() / 2, j->height() / 2));
    }
    j->show();
    return j;
}
