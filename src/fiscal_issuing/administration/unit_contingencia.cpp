/*
 * Counts the contingency notes, stores the reason text and starts the batch send. The first show
 * loads the saved reason and the count; if the shared Enviar_Contingencia_Agora flag is 1, it also
 * queues a send that ends by closing the dialog through Timer1. A send prepares the fiscal
 * engines, probes SEFAZ, and only then runs the batch, which reports progress through a callback
 * and finishes with a recount. Contar decides whether sending is possible, so it runs after each
 * step here that may change the number of waiting notes.
 */
#include "fiscal_issuing/administration/unit_contingencia.h"

#include "fiscal_issuing/administration/contingencia.h"
#include "fiscal_issuing/utilitarios_fiscais.h"
#include "shell/banco/erro_banco.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/principal/navegacao.h"
#include "shell/principal/registro_telas.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kAtencao = QStringLiteral("ATENÇÃO");
// Stored in place of a reason that is empty or only blanks when the operator saves.
const QString kMotivoPadrao = QStringLiteral("Falta de comunicação com internet");
}  // namespace

Tform_contingencia::Tform_contingencia(QWidget *parent) : QDialog(parent, Qt::Tool) {
    setWindowTitle(QStringLiteral("Contingência NFC-e"));
    setModal(true);
    setMinimumSize(520, 360);
    auto *l = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(QStringLiteral("Total de notas em contingência: "), this);
    auto *lg = new QVBoxLayout(GroupBox1);
    Label1 = new QLabel(QStringLiteral("0"), GroupBox1);
    Label1->setAlignment(Qt::AlignCenter);
    QFont f = Label1->font();
    f.setPointSize(36);
    f.setBold(true);
    Label1->setFont(f);
    lg->addWidget(Label1);
    l->addWidget(GroupBox1);
    auto *grupo = new QGroupBox(QStringLiteral("Contingência:"), this);
    auto *lm = new QHBoxLayout(grupo);
    lm->addWidget(new QLabel(QStringLiteral("Motivo:"), grupo));
    edit_motivo = new QLineEdit(grupo);
    lm->addWidget(edit_motivo, 1);
    l->addWidget(grupo);
    auto *linha1 = new QHBoxLayout;
    auto *linha2 = new QHBoxLayout;
    bt_gravar = new QPushButton(QStringLiteral("Gravar (F3)"), this);
    bt_fechar = new QPushButton(QStringLiteral("Fechar (ESC)"), this);
    bt_enviar = new QPushButton(QStringLiteral("Enviar"), this);
    bt_reprocessar = new QPushButton(QStringLiteral("Reprocessar / Cancelar"), this);
    for (QPushButton *b : {bt_gravar, bt_fechar, bt_enviar, bt_reprocessar}) {
        b->setMinimumHeight(44);
        // Qt makes a dialog's push buttons auto-default, so Enter typed in the reason field would
        // press one of them. Turning this off leaves Enter without a side effect.
        b->setAutoDefault(false);
    }
    linha1->addWidget(bt_gravar);
    linha1->addWidget(bt_fechar);
    linha2->addWidget(bt_enviar);
    linha2->addWidget(bt_reprocessar);
    l->addLayout(linha1);
    l->addLayout(linha2);
    // Both start disabled: Contar opens the send once there is something to send, and a send
    // attempt opens the reprocess button whatever its outcome.
    bt_enviar->setEnabled(false);
    bt_reprocessar->setEnabled(false);
    Timer1 = new QTimer(this);
    Timer1->setInterval(150);
    Timer1->setSingleShot(true);
    // Started only by the automatic send, so a dialog opened by hand stays until the operator
    // closes it.
    connect(Timer1, &QTimer::timeout, this, [this] { done(QDialog::Accepted); });
    connect(bt_gravar, &QPushButton::clicked, this, &Tform_contingencia::bt_gravarClick);
    connect(bt_fechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(bt_enviar, &QPushButton::clicked, this, &Tform_contingencia::bt_enviarClick);
    connect(bt_reprocessar, &QPushButton::clicked, this, &Tform_contingencia::bt_reprocessarClick);
}

// A negative count is shown as 0 and blocks the send just as zero does: -1 gives "0" with the
// button disabled, 3 gives "3" with it enabled.
void Tform_contingencia::Contar() {
    const int n = Contar_Notas_Contingencia();
    Label1->setText(QString::number(std::max(n, 0)));
    bt_enviar->setEnabled(n > 0);
    bt_enviar->setText(QStringLiteral("Enviar"));
}

void Tform_contingencia::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // Qt delivers a show event each time the dialog is shown again; without this guard a reason
    // being typed would be overwritten and the automatic send could start twice.
    if (mostrado_) return;
    mostrado_ = true;
    if (QScreen *tela = screen()) move(tela->geometry().center() - rect().center());
    Contingencia_nao_enviada();
    edit_motivo->setText(Ler_Ini_Ou(Ini_Configuracoes(), kIni_CONTINGENCIA_MOTIVO, QString()));
    Contar();
    if (Navegacao_Vars().Enviar_Contingencia_Agora == 1) {
        // Sent after the dialog is on screen, so the operator sees the count move.
        QTimer::singleShot(0, this, [this] {
            bt_enviarClick();
            // Cleared once the attempt has returned, sent or not, so the next opening does not
            // send by itself. The closing timer starts after that, and its 150 ms do not run while
            // the send's messages wait for an answer.
            Navegacao_Vars().Enviar_Contingencia_Agora = 0;
            Timer1->start();
        });
    }
}

void Tform_contingencia::bt_gravarClick() {
    if (edit_motivo->text().trimmed().isEmpty()) edit_motivo->setText(kMotivoPadrao);
    // A failed write is reported but does not keep the dialog open; it is accepted either way.
    if (!Gravar_Ini(Ini_Configuracoes(), kIni_CONTINGENCIA_MOTIVO, edit_motivo->text()))
        dialogos().aviso(QStringLiteral("Não foi possível gravar o motivo da contingência nas configurações."), kAtencao);
    accept();
}

void Tform_contingencia::bt_enviarClick() {
    // The authoriser, environment and certificate as they stand now, before the status probe.
    const QString falta = Preparar_Motores_Fiscais();
    if (!falta.isEmpty()) {
        dialogos().aviso(QStringLiteral("As NFC-e em contingência não foram enviadas: ") + falta, kAtencao);
        bt_reprocessar->setEnabled(true);
        return;
    }
    bool emOperacao = false;
    try {
        // An exception from the probe counts as SEFAZ being out of reach, so the operator gets the
        // same message as for a plain negative answer.
        emOperacao = Sefaz_Em_Operacao();
    } catch (const std::exception &) {
        emOperacao = false;
    }
    if (emOperacao) {
        // Blocked while the batch runs; the Contar at the end of Enviar_em_Lote enables it again
        // if notes are still waiting.
        bt_enviar->setEnabled(false);
        Enviar_em_Lote();
    } else {
        dialogos().informacao(QStringLiteral("Falta de comunicação com a sefaz"), kAtencao);
    }
    bt_reprocessar->setEnabled(true);
}

void Tform_contingencia::Enviar_em_Lote() {
    // Asked once before the batch, and the answer holds for all its notes. No is the default
    // button.
    const bool imprimir = dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Deseja imprimir?"), kAtencao);
    try {
        Enviar_Contingencia(imprimir, [this](int n) {
            setWindowTitle(QStringLiteral("Total de notas processadas: %1").arg(n));
            // Paints at once, because the batch keeps this thread busy and a normal update would
            // wait for the event loop.
            repaint();
        });
    } catch (const ErroLoteContingencia &e) {
        dialogos().aviso(e.mensagem, kAtencao);
    } catch (const ErroBanco &e) {
        dialogos().aviso(e.mensagem(), kAtencao);
    }
    // Runs after a caught failure too, since part of the batch may already have gone out.
    Contar();
    dialogos().informacao(QStringLiteral("Operação concluída."));
}

void Tform_contingencia::bt_reprocessarClick() {
    Registro_Telas().Abrir(QStringLiteral("Tform_contingencia_relacao"), this);
    Contar();
}

void Tform_contingencia::keyPressEvent(QKeyEvent *e) {
    // F3 is handled here; the other keys go to QDialog, whose own handling of ESC rejects the
    // dialog.
    if (e->key() == Qt::Key_F3) {
        bt_gravarClick();
        return;
    }
    QDialog::keyPressEvent(e);
}
