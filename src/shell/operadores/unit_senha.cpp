#include "shell/operadores/unit_senha.h"

#include "shell/comum/canais_dialogos.h"
#include "shell/comum/dialogos.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/controles/unit_sombra.h"
#include "shell/operadores/usuarios.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QThread>

Tform_senha::Tform_senha(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("form_senha"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(367, 201);
    setStyleSheet(QStringLiteral("Tform_senha { background: white; }"));
    auto *cabecalho = new QLabel(QStringLiteral("Informe a senha"), this);
    cabecalho->setGeometry(0, 0, 367, 41);
    cabecalho->setAlignment(Qt::AlignCenter);
    cabecalho->setStyleSheet(QStringLiteral("background: #0b2a5b; color: white; font: bold 14pt 'Liberation Sans';"));
    img_cadeado = new QLabel(QStringLiteral("🔒"), this);
    img_cadeado->setObjectName(QStringLiteral("img_cadeado"));
    img_cadeado->setGeometry(24, 70, 80, 80);
    img_cadeado->setAlignment(Qt::AlignCenter);
    img_cadeado->setStyleSheet(QStringLiteral("font: 40pt;"));
    edit_senha = new QLineEdit(this);
    edit_senha->setObjectName(QStringLiteral("edit_senha"));
    edit_senha->setEchoMode(QLineEdit::Password);
    edit_senha->setGeometry(120, 90, 220, 40);
    edit_senha->setStyleSheet(QStringLiteral("font: 16pt 'Liberation Sans';"));
    connect(edit_senha, &QLineEdit::returnPressed, this, [this] { Proteger([this] { confirmar(); }); });
}

void Tform_senha::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

void Tform_senha::confirmar() {
    const QString typed = edit_senha->text();
    if (Hint() == QLatin1String("NADA")) {
        Canais().Texto_Aux = typed;
        reject();
        return;
    }
    if (Autorizar(Hint(), typed) != ResultadoAutorizacao::Autorizado) {
        dialogos().informacao(QStringLiteral("Senha inválida"));
        reject();
        return;
    }
    cadeado_aberto = true;
    img_cadeado->setText(QStringLiteral("🔓"));
    repaint();
    QCoreApplication::processEvents();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < espera_ms) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        QThread::msleep(10);
    }
    accept();
}

bool Pedir_Autorizacao(const QString &codigo, int sombra, int opacidade, QWidget *pai) {
    Tform_sombra *s = sombra > 0 ? Sombra(sombra) : nullptr;
    if (s) {
        s->show();
        s->definirOpacidade(opacidade);
    }
    Tform_senha senha(pai);
    senha.SetHint(codigo);
    const bool autorizado = senha.exec() == QDialog::Accepted;
    if (s) s->hide();
    return autorizado;
}
