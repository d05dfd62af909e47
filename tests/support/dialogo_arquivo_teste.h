#pragma once
// Choosing a file in the program's own file dialog (not the native one) as the operator does
// without its listing: the file's full name typed into "Nome do arquivo" and the accept button
// pressed. The dialog's folder model fills in the background and its selectFile() leaves the
// name box alone while that box has the focus, so a test that picks through them races the
// dialog; the typed name is checked by the dialog against the disk alone.

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

// True when the dialog took the file and closed.
inline bool Escolher_Arquivo_No_Dialogo(QFileDialog &d, const QString &arquivo) {
    auto *nome = d.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    auto *botoes = d.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    if (!nome || !botoes) return false;
    QPushButton *aceitar =
        botoes->button(d.acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save : QDialogButtonBox::Open);
    if (!aceitar) return false;
    nome->setText(QFileInfo(arquivo).absoluteFilePath());
    if (!aceitar->isEnabled()) return false;
    aceitar->click();
    return !d.isVisible();
}
