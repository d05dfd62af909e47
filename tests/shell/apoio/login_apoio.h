#pragma once
// For tests that start the main window: answers the login of the post-start gate as soon as it
// opens (registering the first operator on a new database), as an operator would.

#include "shell/operadores/unit_login.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

inline void Responder_Login_Quando_Abrir(const QString &nome = QStringLiteral("Operador"),
                                         const QString &senha = QStringLiteral("1234")) {
    auto *t = new QTimer;
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, t, [t, nome, senha] {
        Tform_login *f = Tform_login::Aberto();
        if (!f || !f->isVisible()) return;
        t->stop();
        t->deleteLater();
        if (f->Primeiro_Acesso()) {
            f->edit_nome->setText(nome);
            f->edit_senha_nova->setText(senha);
            f->edit_conferencia->setText(senha);
            f->bt_cadastrar->click();
        }
        f->Edit1->setText(senha);
        f->bt_ok->click();
    });
    t->start();
}
