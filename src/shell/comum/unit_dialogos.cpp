#include "shell/comum/unit_dialogos.h"

#include <QApplication>
#include <QMessageBox>

namespace {
const QString kTitulo = QStringLiteral("ATENÇÃO");

// The box sits over whatever screen is active; its own plain style keeps the text readable
// whatever colours that screen's style sheet gives its labels.
int mostrar(QMessageBox::Icon icone, const QString &texto, QMessageBox::StandardButtons botoes,
            QMessageBox::StandardButton padrao) {
    QMessageBox caixa(icone, kTitulo, texto, botoes, QApplication::activeWindow());
    caixa.setDefaultButton(padrao);
    caixa.setStyleSheet(QStringLiteral("QMessageBox { background: #f0f0f0; }"
                                       "QLabel { color: black; background: transparent; border: none; }"));
    return caixa.exec();
}
} // namespace

void TDialogosTela::aviso(const QString &texto) {
    mostrar(QMessageBox::Warning, texto, QMessageBox::Ok, QMessageBox::Ok);
}

void TDialogosTela::informacao(const QString &texto) {
    mostrar(QMessageBox::Information, texto, QMessageBox::Ok, QMessageBox::Ok);
}

bool TDialogosTela::pergunta(const QString &texto) {
    return mostrar(QMessageBox::Question, texto, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}
