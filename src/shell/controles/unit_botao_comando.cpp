/*
 * Builds command buttons that never take the keyboard focus, moves the focus along a caller-given
 * list of fields, and turns typed text into capitals. The parts share no state; each works on the
 * widgets it is handed, and the signal connections end with the screen or the box they serve.
 */
#include "shell/controles/unit_botao_comando.h"

#include "shell/controles/unit_filtro_teclas.h"
#include "shell/principal/politica_excecoes.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

QPushButton *Botao_Comando(QWidget *tela, QBoxLayout *linha, const QString &nome, const QString &texto, int altura,
                           EstiloBotaoComando estilo, std::function<void()> acao) {
    auto *b = new QPushButton(texto, tela);
    b->setObjectName(nome);
    // Inside a dialog an auto-default button would be clicked by Enter, which these screens use to
    // move between fields.
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumHeight(altura);
    if (estilo == EstiloBotaoComando::Escuro)
        b->setStyleSheet(QStringLiteral("QPushButton { background: rgb(52, 73, 94); color: white; border: 1px solid rgb(52, 73, 94); }"
                                        "QPushButton:hover { border: 2px inset rgb(30, 40, 50); }"
                                        "QPushButton:disabled { color: silver; }"));
    QObject::connect(b, &QPushButton::clicked, tela, [acao = std::move(acao)] { Proteger(acao); });
    if (linha) linha->addWidget(b);
    return b;
}

void Proximo_Campo(const std::vector<QWidget *> &ordem, QWidget *de) {
    auto it = std::find(ordem.begin(), ordem.end(), de);
    if (it == ordem.end()) return;
    const auto entrar = [](QWidget *w) {
        w->setFocus();
        if (auto *l = qobject_cast<QLineEdit *>(w)) l->selectAll();
    };
    // With the order A, B (read-only), C, leaving A skips B and enters C; if C is read-only too,
    // the loop finds nothing and the code below decides about C.
    for (auto proximo = std::next(it); proximo != ordem.end(); ++proximo)
        if (Aceita_Digitacao(*proximo)) return entrar(*proximo);
    // The order's last field is its last stop even when it only shows a value (a total whose
    // Enter saves the screen); a read-only box before it is only passed over.
    QWidget *ultimo = ordem.back();
    if (ultimo != de && ultimo->isVisible() && ultimo->isEnabled() && (ultimo->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
        entrar(ultimo);
}

void Digitar_Maiusculas(QLineEdit *e) {
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
        const QString m = t.toUpper();
        if (m == t) return;
        const int pos = e->cursorPosition();
        // setText does not emit textEdited, so this handler is not entered again, but it moves the
        // cursor to the end, hence the saved position.
        e->setText(m);
        e->setCursorPosition(pos);
    });
}
