/*
 * Shows a warning with one of two message panels and keeps the shared navigation flags in step
 * with it. showEvent raises the flag of the panel left visible and done lowers it, so the rest of
 * the program can tell that the warning is on screen. OK, Escape and a window close all pass
 * through done, which is why the clean-up and the log row live there.
 */
#include "shell/principal/unit_msg_AVISO.h"

#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/registro/gravar_registro.h"
#include "shell/principal/navegacao.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/operadores/usuarios.h"

#include <QCheckBox>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTime>
#include <QVBoxLayout>

// Fields are handed over one by one under the same table name. The key goes last, in the only call
// that passes true, so new fields belong before it.
void Gravar_Log_Nao_Exibir(const QString &operador) {
    const QString t = QStringLiteral("LOG");
    // The trip through text drops the seconds: 14:37:52 becomes 14:37:00.
    Gravar_Registro(t, QStringLiteral("hora"), QTime::fromString(QTime::currentTime().toString(QStringLiteral("hh:mm")), QStringLiteral("hh:mm")), false);
    Gravar_Registro(t, QStringLiteral("data"), QDate::currentDate(), false);
    Gravar_Registro(t, QStringLiteral("nome"), QStringLiteral("3 - Marcado não exibir esta mensagem"), false);
    Gravar_Registro(t, QStringLiteral("operador"), operador, false);
    const qint64 chave = Gerar_Chave(QStringLiteral("CD_DESC"));
    // CommitRetaining commits the work done so far and keeps the transaction open.
    DM2->IBTransaction1.CommitRetaining();
    // Switched off just before the final call, which is what keeps this row in the local database.
    // It is not switched back on here.
    Modo_Nuvem().Replicar_Nuvem = 0;
    Gravar_Registro(t, QStringLiteral("cd_desc"), chave, true);
}

namespace {

// Stacks one centred label per line. Both panels get the same rectangle, so they would overlap if
// shown together.
QWidget *painel(QWidget *pai, const QStringList &linhas) {
    auto *p = new QWidget(pai);
    p->setGeometry(20, 150, 634, 220);
    auto *l = new QVBoxLayout(p);
    for (const QString &t : linhas) {
        auto *r = new QLabel(t, p);
        r->setAlignment(Qt::AlignCenter);
        r->setStyleSheet(QStringLiteral("font: bold 20pt 'Liberation Sans'; color: #b00000;"));
        l->addWidget(r);
    }
    // The explicit hide matters: showEvent and done test isHidden, which reports the panel's own
    // state and not whether the dialog is on screen.
    p->hide();
    return p;
}

}  // namespace

Tform_tela_AVISO::Tform_tela_AVISO(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("form_tela_AVISO"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(674, 495);
    setStyleSheet(QStringLiteral("Tform_tela_AVISO { background: white; }"));
    auto *figura = new QLabel(QStringLiteral("⚠"), this);
    figura->setGeometry(0, 20, 674, 120);
    figura->setAlignment(Qt::AlignCenter);
    figura->setStyleSheet(QStringLiteral("font: 72pt; color: #d08000;"));
    p_msg1 = painel(this, {QStringLiteral("Computador sem conexão com internet."),
                           QStringLiteral("Favor corrigir o problema para continuar"),
                           QStringLiteral("recebendo pedido App Delivery")});
    p_msg1->setObjectName(QStringLiteral("p_msg1"));
    p_msg2 = painel(this, {QStringLiteral("Sem comunicação com servidor App Delivery")});
    p_msg2->setObjectName(QStringLiteral("p_msg2"));
    bt_ok = new QPushButton(QStringLiteral("OK"), this);
    bt_ok->setGeometry(262, 400, 150, 60);
    connect(bt_ok, &QPushButton::clicked, this, &QDialog::accept);
    chk_nao_exibir = new QCheckBox(QStringLiteral("Não exibir esta mensagem"), this);
    chk_nao_exibir->setGeometry(8, 8, 250, 24);
}

void Tform_tela_AVISO::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    TVarNavegacao &v = Navegacao_Vars();
    if (!p_msg1->isHidden()) v.Aviso_Internet_Aberto = true;
    if (!p_msg2->isHidden()) v.Aviso_Servidor_Aberto = true;
}

void Tform_tela_AVISO::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

void Tform_tela_AVISO::done(int r) {
    // A second call to done must neither write another LOG row nor touch flags that a newer
    // warning may have raised.
    if (!fechado_) {
        fechado_ = true;
        TVarNavegacao &v = Navegacao_Vars();
        if (chk_nao_exibir->isChecked()) {
            // Set before the row is written, so the warnings stay silent even if the write fails.
            v.Aviso_Nao_Exibir = true;
            Proteger([] { Gravar_Log_Nao_Exibir(Operador().Usuario_Nome); });
        }
        if (!p_msg1->isHidden()) v.Aviso_Internet_Aberto = false;
        if (!p_msg2->isHidden()) v.Aviso_Servidor_Aberto = false;
    }
    // Called last, so the flags are already up to date when the dialog closes and exec returns.
    QDialog::done(r);
}
