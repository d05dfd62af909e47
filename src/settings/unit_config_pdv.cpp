/*
 * Small frameless dialog that edits two workstation options. The constructor builds the widgets
 * and loads the stored values into the checkboxes, which then hold the only pending state. Nothing
 * is written until the confirm button runs bt_fecharClick; cancelling just closes, dropping
 * unconfirmed changes.
 */
#include "settings/unit_config_pdv.h"

#include "settings/dialogos_configuracao.h"
#include "shell/comum/dialogos.h"
#include "shell/principal/politica_excecoes.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

Tform_config_pdv::Tform_config_pdv(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("form_config_pdv"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(520, 230);
    setStyleSheet(QStringLiteral("QDialog{background:white;border:1px solid #888;}"
                                 "QCheckBox{font:11pt 'Liberation Sans';color:#222;}"
                                 "QPushButton{font:bold 11pt 'Liberation Sans';}"));
    auto *titulo = new QLabel(QStringLiteral("Configurações"), this);
    titulo->setGeometry(0, 0, 520, 44);
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setStyleSheet(QStringLiteral("background:#7b1f1f;color:white;font:bold 15pt 'Liberation Sans';"));
    op_modo_pdv = new QCheckBox(QStringLiteral("Abrir em modo PDV automaticamente neste computador"), this);
    op_modo_pdv->setObjectName(QStringLiteral("op_modo_pdv"));
    op_modo_pdv->setGeometry(24, 64, 480, 28);
    op_solicitar_vendedor = new QCheckBox(QStringLiteral("Solicitar vendedor no fechamento F9"), this);
    op_solicitar_vendedor->setObjectName(QStringLiteral("op_solicitar_vendedor"));
    op_solicitar_vendedor->setGeometry(24, 100, 480, 28);
    bt_fechar = new QPushButton(QStringLiteral("Confirmar (F3)"), this);
    bt_fechar->setObjectName(QStringLiteral("bt_fechar"));
    bt_fechar->setGeometry(60, 160, 190, 48);
    Panel4 = new QPushButton(QStringLiteral("Cancelar (ESC)"), this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setGeometry(270, 160, 190, 48);
    // Without focus the buttons leave the keyboard to the checkboxes, so Space toggles an option
    // and cannot press a button; with autoDefault off, Enter does not pick one either.
    for (QPushButton *b : {bt_fechar, Panel4}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(bt_fechar, &QPushButton::clicked, this, [this] { Proteger([this] { bt_fecharClick(); }); });
    connect(Panel4, &QPushButton::clicked, this, &QDialog::reject);

    // Must follow the creation of both checkboxes. No slot listens to their changes, so loading
    // the values writes nothing back.
    const TConfigPdv c = Ler_Config_Pdv();
    op_modo_pdv->setChecked(c.modo_pdv);
    op_solicitar_vendedor->setChecked(c.solicitar_vendedor);
}

// Saves both options together from a fresh structure, so a new field in it must be filled here too
// or its loaded value is not carried over. The dialog does not call accept(), so a later Esc
// returns Rejected even though the settings were saved.
void Tform_config_pdv::bt_fecharClick() {
    TConfigPdv c;
    c.modo_pdv = op_modo_pdv->isChecked();
    c.solicitar_vendedor = op_solicitar_vendedor->isChecked();
    Gravar_Config_Pdv(c);
    dialogos().informacao(QStringLiteral("Operação concluída."), QStringLiteral("ATENÇÃO"));
}

void Tform_config_pdv::keyPressEvent(QKeyEvent *e) {
    // Only Esc is bound; "Confirmar (F3)" is used with the mouse.
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    // Enter is swallowed so that QDialog's own handling, which clicks a default button, never sees
    // it.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(e);
}
