/*
 * Builds the prompt that offers to end a movement whose date differs from the computer's, and
 * carries out the answer. Both captions are read from Servicos_Dia() while the constructor runs,
 * so they have to be filled in before the dialog is created. Confirming goes back through the same
 * shared structure: confirmar() clears a flag in Variaveis() and then calls the entry kept in
 * Servicos_Dia(). Cancelling only rejects and touches neither.
 */
#include "cash_finance/unit_encerramento_caixa.h"

#include "shell/comum/variaveis_globais.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/principal/registro_telas.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

namespace {

// A margin of 20 pixels on each side of the 500 pixel window leaves the fixed width of 460. The
// label belongs to pai, so a caller that needs no later access may drop the pointer.
QLabel *texto(QWidget *pai, const QString &t, int y, int h, const QString &estilo) {
    auto *l = new QLabel(t, pai);
    l->setGeometry(20, y, 460, h);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    l->setStyleSheet(estilo);
    return l;
}

} // namespace

Tform_encerramento_caixa::Tform_encerramento_caixa(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("form_encerramento_caixa"));
    setWindowTitle(QStringLiteral("Encerramento do caixa"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(500, 330);
    setStyleSheet(QStringLiteral("Tform_encerramento_caixa { background: white; border: 1px solid #0b2a5b; }"));
    auto *topo = new QLabel(QStringLiteral("Encerramento do caixa"), this);
    topo->setGeometry(0, 0, 500, 40);
    topo->setAlignment(Qt::AlignCenter);
    topo->setStyleSheet(QStringLiteral("background: #0b2a5b; color: white; font: bold 13pt 'Liberation Sans';"));
    texto(this, QStringLiteral("Encerramento do caixa"), 50, 26, QStringLiteral("font: bold 12pt 'Liberation Sans';"));
    const TServicosDia &s = Servicos_Dia();
    lb_encerramento = texto(this, s.lb_encerramento, 80, 30,
                            QStringLiteral("background: #f0c040; font: bold 13pt 'Liberation Sans';"));
    lb_encerramento->setObjectName(QStringLiteral("lb_encerramento"));
    texto(this, QStringLiteral("Data do movimento está diferente da data atual do computador"), 120, 40,
          QStringLiteral("font: 11pt 'Liberation Sans'; color: #a00000;"));
    texto(this, QStringLiteral("Deseja encerrar o movimento anterior e abrir um novo movimento com data de hoje "), 165, 44,
          QStringLiteral("font: 11pt 'Liberation Sans';"));
    lb_data_nova = texto(this, s.lb_data_nova, 210, 26, QStringLiteral("font: bold 12pt 'Liberation Sans';"));
    lb_data_nova->setObjectName(QStringLiteral("lb_data_nova"));
    bt_confirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    bt_confirmar->setGeometry(90, 260, 150, 44);
    bt_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    bt_cancelar->setGeometry(260, 260, 150, 44);
    // Neither button may become the dialog's default, or Enter would press it without the operator
    // having chosen.
    for (QPushButton *b : {bt_confirmar, bt_cancelar}) b->setAutoDefault(false);
    connect(bt_confirmar, &QPushButton::clicked, this, [this] { confirmar(); });
    connect(bt_cancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void Tform_encerramento_caixa::confirmar() {
    // Cleared before the call below, because the entry has to find the flag already at 0 when it
    // runs.
    Variaveis().principal.Confirmar_Encerramento = 0;
    // Whatever the entry decides (refusals, permission), the prompt has done its part.
    Proteger([] {
        // An entry that was not set is skipped, and the prompt still closes as accepted.
        if (Servicos_Dia().Encerrar_Movimento_Principal) Servicos_Dia().Encerrar_Movimento_Principal();
    });
    accept();
}

void Tform_encerramento_caixa::keyPressEvent(QKeyEvent *e) {
    // F4 stops here, with or without a modifier such as Alt, and is not passed on to QDialog.
    if (e->key() == Qt::Key_F4) return;
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}
