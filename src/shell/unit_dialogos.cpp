#include "shell/unit_dialogos.h"

#include <QApplication>
#include <QMessageBox>

namespace {
const QString kTitulo = QStringLiteral("ATENÇÃO");
}

void TDialogosTela::aviso(const QString &texto) {
    QMessageBox::warning(QApplication::activeWindow(), kTitulo, texto);
}

void TDialogosTela::informacao(const QString &texto) {
    QMessageBox::information(QApplication::activeWindow(), kTitulo, texto);
}

bool TDialogosTela::pergunta(const QString &texto) {
    return QMessageBox::question(QApplication::activeWindow(), kTitulo, texto,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}
