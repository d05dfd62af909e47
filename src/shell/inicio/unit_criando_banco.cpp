#include "shell/inicio/unit_criando_banco.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

Tform_criando_banco::Tform_criando_banco(QWidget *pai) : QWidget(pai, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("form_criando_banco"));
    setFixedSize(380, 110);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("Tform_criando_banco{background:white;border:2px solid #7b1f1f;}"
                                 "QLabel{color:#222;font:bold 13pt 'Liberation Sans';}"));
    lb_mensagem = new QLabel(QStringLiteral("Criando banco de dados…"), this);
    lb_mensagem->setGeometry(0, 0, 380, 110);
    lb_mensagem->setAlignment(Qt::AlignCenter);
}

void Tform_criando_banco::Mostrar() {
    if (const QScreen *tela = QGuiApplication::primaryScreen()) {
        const QRect r = tela->availableGeometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
    show();
    raise();
    // Two passes: the show, then the paint it queued.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}
