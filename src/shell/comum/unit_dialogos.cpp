#include "shell/comum/unit_dialogos.h"

#include <QApplication>
#include <QMessageBox>

namespace {
const QString kTitulo = QStringLiteral("ATENÇÃO");

// The box sits over whatever screen is active; its own plain style keeps the text readable
// whatever colours that screen's style sheet gives its labels.
int mostrar(QMessageBox::Icon icone, const QString &titulo, const QString &texto, QMessageBox::StandardButtons botoes,
            QMessageBox::StandardButton padrao) {
    QMessageBox caixa(icone, titulo.isEmpty() ? kTitulo : titulo, texto, botoes, QApplication::activeWindow());
    caixa.setDefaultButton(padrao);
    caixa.setStyleSheet(QStringLiteral("QMessageBox { background: #f0f0f0; }"
                                       "QLabel { color: black; background: transparent; border: none; }"));
    return caixa.exec();
}
} // namespace

void TDialogosTela::aviso(const QString &texto, const QString &titulo) {
    mostrar(QMessageBox::Warning, titulo, texto, QMessageBox::Ok, QMessageBox::Ok);
}

void TDialogosTela::informacao(const QString &texto, const QString &titulo) {
    mostrar(QMessageBox::Information, titulo, texto, QMessageBox::Ok, QMessageBox::Ok);
}

bool TDialogosTela::pergunta(const QString &texto, const QString &titulo) {
    return mostrar(QMessageBox::Question, titulo, texto, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}
