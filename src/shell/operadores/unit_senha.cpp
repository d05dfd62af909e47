/*
 * Asks for a password in a modal prompt and reports through the dialog result whether its owner
 * holds a permission code. Pedir_Autorizacao stores the code as the form's hint and runs the
 * dialog; Enter leads to confirmar(), which passes hint and text to Autorizar. Each confirmation
 * ends the dialog, at once or after showing the open padlock, so another try needs a new opening.
 */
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
#include <QPainter>
#include <QPainterPath>
#include <QThread>

// Drawn on a 16-unit grid scaled to lado: with 64, u is 4, the shackle line is 8 pixels wide and
// opening lifts it by 12.
QPixmap Desenhar_Cadeado(bool aberto, int lado) {
    QPixmap p(lado, lado);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const qreal u = lado / 16.0;
    // The shackle: an arch over the body, lifted and swung aside when open.
    QPen arco(QColor(0x55, 0x5b, 0x66), 2 * u, Qt::SolidLine, Qt::FlatCap);
    g.setPen(arco);
    g.setBrush(Qt::NoBrush);
    const qreal subida = aberto ? 3 * u : 0;
    QPainterPath alca;
    alca.moveTo(4.5 * u, 8 * u - subida);
    alca.lineTo(4.5 * u, 5 * u - subida);
    alca.arcTo(QRectF(4.5 * u, 1 * u - subida, 7 * u, 8 * u), 180, -180);
    // Only the closed shackle has its right leg run down to the body; the open one stops where the
    // arch ends.
    if (!aberto) alca.lineTo(11.5 * u, 8 * u);
    g.drawPath(alca);
    // The body, gold, with a keyhole.
    g.setPen(QPen(QColor(0x8a, 0x6a, 0x10), 0.6 * u));
    g.setBrush(QColor(0xe8, 0xb9, 0x2e));
    g.drawRoundedRect(QRectF(2.5 * u, 7.5 * u, 11 * u, 8 * u), 1.2 * u, 1.2 * u);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(0x40, 0x30, 0x08));
    g.drawEllipse(QPointF(8 * u, 10.8 * u), 1.1 * u, 1.1 * u);
    g.drawRect(QRectF(7.5 * u, 11 * u, 1 * u, 2.6 * u));
    return p;
}

Tform_senha::Tform_senha(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("form_senha"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(367, 201);
    // Painted whole and framed: over a white screen its bare white looked like a hole through
    // which the screen's own boxes showed.
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("Tform_senha { background: white; border: 2px solid #0b2a5b; }"));
    auto *cabecalho = new QLabel(QStringLiteral("Informe a senha"), this);
    cabecalho->setGeometry(0, 0, 367, 41);
    cabecalho->setAlignment(Qt::AlignCenter);
    cabecalho->setStyleSheet(QStringLiteral("background: #0b2a5b; color: white; font: bold 14pt 'Liberation Sans';"));
    // A drawn picture: a plain machine has no emoji font to show a padlock character.
    img_cadeado = new QLabel(this);
    img_cadeado->setObjectName(QStringLiteral("img_cadeado"));
    img_cadeado->setGeometry(24, 70, 80, 80);
    img_cadeado->setAlignment(Qt::AlignCenter);
    img_cadeado->setPixmap(Desenhar_Cadeado(false, 64));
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
    // Ends with reject() although the text was delivered, so a "NADA" caller must read Texto_Aux
    // and not the dialog result.
    if (Hint() == QLatin1String("NADA")) {
        Canais().Texto_Aux = typed;
        reject();
        return;
    }
    // An unknown password and an operator without the code give the same refusal and the same
    // message.
    if (Autorizar(Hint(), typed) != ResultadoAutorizacao::Autorizado) {
        dialogos().informacao(QStringLiteral("Senha inválida"));
        reject();
        return;
    }
    cadeado_aberto = true;
    img_cadeado->setPixmap(Desenhar_Cadeado(true, 64));
    // Draws the open padlock now, before the wait below holds up the return to the event loop.
    repaint();
    QCoreApplication::processEvents();
    QElapsedTimer t;
    t.start();
    // Painting and timers go on during the wait, while keys and clicks are held back from this
    // loop. An espera_ms of 0 skips it.
    while (t.elapsed() < espera_ms) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        QThread::msleep(10);
    }
    accept();
}

bool Pedir_Autorizacao(const QString &codigo, int sombra, int opacidade, QWidget *pai) {
    // With 0 or less no overlay is used. The overlay is not owned here, so it is hidden afterwards
    // and not deleted.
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
