/*
 * Builds and drives the dialog that picks a paper layout, leaving the actual printing to the
 * subclass through the virtual imprimir. Each time it is shown it preselects the layout stored in
 * the settings file, and both printing and Esc write the current choice back. Printing runs in a
 * fixed order: store the choice, hide, print, accept.
 */
#include "sales_documents/unit_imp_documento.h"

#include "shell/comum/catalogo_ini.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"
#include "shell/principal/politica_excecoes.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TImpDocumento::TImpDocumento(QWidget *pai, qint64 numero, const QString &nome, const QString &titulo) : QDialog(pai), Numero(numero) {
    setObjectName(nome);
    setWindowTitle(titulo);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("QDialog { background: rgb(236, 240, 241); border: 1px solid rgb(52, 73, 94); }"));
    auto *v = new QVBoxLayout(this);
    auto *t = new QLabel(titulo, this);
    t->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold; color: rgb(52, 73, 94);"));
    v->addWidget(t);
    op_A4 = new QRadioButton(QStringLiteral("Imprimir papel A4"), this);
    op_A4->setObjectName(QStringLiteral("op_A4"));
    op_80mm = new QRadioButton(QStringLiteral("Imprimir bobina 80mm"), this);
    op_80mm->setObjectName(QStringLiteral("op_80mm"));
    v->addWidget(op_A4);
    v->addWidget(op_80mm);
    bt_imprimir = new QPushButton(QStringLiteral("Imprimir (ENTER)"), this);
    bt_imprimir->setObjectName(QStringLiteral("bt_imprimir"));
    bt_imprimir->setMinimumHeight(40);
    bt_imprimir->setStyleSheet(QStringLiteral("background: rgb(52, 73, 94); color: white; font-weight: bold;"));
    v->addWidget(bt_imprimir);
    // The slot runs inside Proteger, as does the Enter key below, so both ways of printing are
    // handled alike.
    connect(bt_imprimir, &QPushButton::clicked, this, [this] { Proteger([this] { bt_imprimirClick(); }); });
    resize(320, 170);
}

void TImpDocumento::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    TIniFile ini(Arquivo_Ini_Configuracoes());
    // Only "0" selects A4; any other value falls to the 80 mm roll.
    if (Ler_Ini(ini, kIni_orc_tipo_imp) == QLatin1String("0")) op_A4->setChecked(true);
    else op_80mm->setChecked(true);
}

void TImpDocumento::guardarEscolha() {
    TIniFile ini(Arquivo_Ini_Configuracoes());
    Gravar_Ini(ini, kIni_orc_tipo_imp, op_A4->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
}

void TImpDocumento::bt_imprimirClick() {
    guardarEscolha();
    const TLayoutDocumento layout = op_A4->isChecked() ? TLayoutDocumento::A4 : TLayoutDocumento::Bobina80mm;
    // The dialog is out of the way of the preview it may open.
    hide();
    // With number 0 nothing is printed, yet the choice has been stored and the dialog still closes
    // as accepted.
    if (Numero != 0) imprimir(layout);
    accept();
}

void TImpDocumento::keyPressEvent(QKeyEvent *e) {
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: Proteger([this] { bt_imprimirClick(); }); return;
    case Qt::Key_Escape:
        // Esc gives up the printing but not the choice, which is stored before the dialog is
        // rejected.
        guardarEscolha();
        reject();
        return;
    // With two options both arrows do the same thing: select the one that is not checked. Radio
    // buttons of one parent are exclusive, so the other clears itself.
    case Qt::Key_Up:
    case Qt::Key_Down:
        (op_A4->isChecked() ? op_80mm : op_A4)->setChecked(true);
        return;
    default: QDialog::keyPressEvent(e);
    }
}
