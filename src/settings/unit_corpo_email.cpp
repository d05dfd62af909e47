/*
 * Lets the operator edit the e-mail body kept in the database, in a frameless dialog of fixed
 * size. The constructor fills the memo through Carregar_Corpo_Email, and the text goes back
 * through Gravar_Corpo_Email only when "Gravar" is clicked. Both use the TDM2 reference taken at
 * construction, which must outlive the dialog. Closing by "Fechar" or Escape ends in reject() and
 * writes nothing.
 */
#include "settings/unit_corpo_email.h"

#include "settings/dialogos_configuracao.h"
#include "settings/linhas_configuracao.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/principal/politica_excecoes.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

Tform_corpo_email::Tform_corpo_email(TDM2 &dm, QWidget *parent) : QDialog(parent), dm_(dm) {
    setObjectName(QStringLiteral("form_corpo_email"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(640, 460);
    setStyleSheet(QStringLiteral("QDialog{background:white;border:1px solid #888;}"
                                 "QPlainTextEdit{font:11pt 'Liberation Mono';color:#111;border:1px solid #aaa;}"
                                 "QPushButton{font:bold 11pt 'Liberation Sans';}"));
    auto *titulo = new QLabel(QStringLiteral("Corpo do email (NF-e)"), this);
    titulo->setGeometry(0, 0, 640, 44);
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setStyleSheet(QStringLiteral("background:#7b1f1f;color:white;font:bold 15pt 'Liberation Sans';"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(16, 56, 608, 320);
    // Without wrapping, a line on screen is a line of the stored text, so a long HTML line is not
    // mistaken for several.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    bt_gravar = new QPushButton(QStringLiteral("Gravar"), this);
    bt_gravar->setObjectName(QStringLiteral("bt_gravar"));
    bt_gravar->setGeometry(130, 392, 180, 48);
    Panel6 = new QPushButton(QStringLiteral("Fechar"), this);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    Panel6->setGeometry(330, 392, 180, 48);
    for (QPushButton *b : {bt_gravar, Panel6}) {
        b->setAutoDefault(false);
        // The buttons never take the focus, so the cursor stays in the memo after a click.
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(bt_gravar, &QPushButton::clicked, this, [this] { Proteger([this] { bt_gravarClick(); }); });
    connect(Panel6, &QPushButton::clicked, this, &QDialog::reject);
    Memo1->setPlainText(Carregar_Corpo_Email(dm_, Variaveis().empresa.var_empresa_fantasia.trimmed()));
}

void Tform_corpo_email::bt_gravarClick() {
    // A database error leaves the dialog open (the shared handling shows it).
    Gravar_Corpo_Email(dm_, Memo1->toPlainText());
    // Reached only when the save did not throw, so an accepted dialog means that the save call
    // returned normally.
    accept();
}

void Tform_corpo_email::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}
