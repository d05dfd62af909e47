/*
 * Shows the dialog that starts a cloud backup or a restore and reports the outcome. Both buttons
 * go through executar, which asks for authorisation, finds the database, disables the buttons and
 * runs the chosen TBackupNuvem operation on this thread, with progress shown in the title label.
 * executar leaves the buttons disabled when an operation has run, so each caller enables them
 * again. A successful restore ends the program through Encerrar_Programa.
 */
#include "shell/backup/unit_backup_restore.h"

#include "shell/comum/dialogos.h"
#include "shell/banco/dm2.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/comum/unit_dialogos.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {
const QString kTitulo = QStringLiteral("Backup / Restore (nuvem)");
}

// Shared by all instances and unset until other code assigns it. While it is empty, autorizado
// refuses both operations.
std::function<bool(const QString &)> Tform_backup_restore::Pedir_Permissao;

Tform_backup_restore::Tform_backup_restore(QWidget *parent, TDM2 *dm) : QDialog(parent, Qt::FramelessWindowHint), dm_(dm) {
    // Both values are taken when the dialog is built, so later changes to the globals do not reach
    // an open one.
    Papel_Rede = Variaveis().principal.Papel_Rede;
    var_empresa_CNPJ = Variaveis().empresa.var_empresa_CNPJ;
    setFixedSize(553, 462);
    // Opened from the narrow system menu: it belongs over the main window, as the menu does, and
    // not wherever Qt puts a dialog relative to a parent smaller than itself.
    Centrar_Janela(*this);
    setStyleSheet(QStringLiteral("Tform_backup_restore { background: white; }"));
    lb_encerramento = new QLabel(kTitulo, this);
    lb_encerramento->setGeometry(0, 0, 553, 60);
    lb_encerramento->setAlignment(Qt::AlignCenter);
    lb_encerramento->setStyleSheet(QStringLiteral("background: #1b1b1b; color: white; font: bold 18px 'Liberation Sans';"));
    bt_backup = new QPushButton(QStringLiteral("Fazer backup"), this);
    bt_backup->setGeometry(60, 110, 433, 70);
    bt_restaurar = new QPushButton(QStringLiteral("Iniciar restauração"), this);
    bt_restaurar->setGeometry(60, 200, 433, 70);
    bt_fechar = new QPushButton(QStringLiteral("Fechar"), this);
    bt_fechar->setGeometry(60, 360, 433, 60);
    for (QPushButton *b : {bt_backup, bt_restaurar, bt_fechar}) {
        // Buttons in a QDialog are auto-default, and a focused one would take Enter as a click.
        // Switched off, the key reaches keyPressEvent, which swallows it.
        b->setAutoDefault(false);
        b->setStyleSheet(QStringLiteral("font: bold 18px 'Liberation Sans';"));
    }
    connect(bt_backup, &QPushButton::clicked, this, &Tform_backup_restore::Fazer_Backup);
    connect(bt_restaurar, &QPushButton::clicked, this, &Tform_backup_restore::Iniciar_Restauracao);
    connect(bt_fechar, &QPushButton::clicked, this, &QDialog::reject);
    // This and Encerrar_Programa are replaceable functions, tested for being set before they are
    // called.
    Mostrar_Link = [this](const QString &link) {
        Perguntar_Texto(this, QStringLiteral("ATENÇÃO"), QStringLiteral("Link para download."), link, nullptr);
    };
    // The restore is done and its files wait for the next start: the program ends here, as
    // "Encerrar (9)" does once answered, without asking again whether to end.
    Encerrar_Programa = [] {
        Variaveis().principal.Programa_Ativo = 0;
        QCoreApplication::exit(0);
    };
}

// Accepting without calling the base class also disables Esc, which would otherwise close a
// QDialog, even in the middle of a transfer.
void Tform_backup_restore::keyPressEvent(QKeyEvent *evento) { evento->accept(); }  // keys do nothing

bool Tform_backup_restore::autorizado() {
    if (Papel_Rede == QLatin1String("0")) {
        dialogos().informacao(QStringLiteral("Operação só pode ser executada pelo servidor."));
        return false;
    }
    if (!Pedir_Permissao) {
        dialogos().aviso(QStringLiteral("Não foi possível pedir a autorização do administrador."));
        return false;
    }
    return Pedir_Permissao(QStringLiteral("99."));
}

// Includes the close button, so the dialog cannot be dismissed with it while an operation runs.
void Tform_backup_restore::habilitar(bool sim) {
    for (QPushButton *b : {bt_backup, bt_restaurar, bt_fechar}) b->setEnabled(sim);
}

void Tform_backup_restore::redesenharJanelas() {
    // User input is left out, so a click made meanwhile is not handled in the middle of the
    // redraw. It stays queued for later.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible()) w->repaint();
    repaint();
}

void Tform_backup_restore::progresso(qint64 bytes) {
    lb_encerramento->setText(QStringLiteral("Progresso: ") + QString::number(bytes));
    // repaint draws at once; update would wait for the event loop, which the transfer is holding.
    lb_encerramento->repaint();
}

// Returns nullopt when nothing ran, with the buttons untouched; otherwise the operation's own
// result, good or bad. operacao is a pointer to the TBackupNuvem method to run, which lets both
// buttons share these steps.
std::optional<ResultadoBackup> Tform_backup_restore::executar(ResultadoBackup (TBackupNuvem::*operacao)()) {
    if (!autorizado()) return std::nullopt;
    // The database passed to the constructor wins; the global DM2 is the fallback.
    TDM2 *dm = dm_ ? dm_ : DM2;
    if (!dm) {
        dialogos().aviso(QStringLiteral("O banco de dados não está conectado."));
        return std::nullopt;
    }
    habilitar(false);
    // The transfer holds the message loop: what the permission prompt and its overlay covered is
    // drawn again now, or their frame stays on screen beside the progress line until the end.
    redesenharJanelas();
    TBackupNuvem backup(dm->banco, var_empresa_CNPJ);
    backup.definirProgresso([this](qint64 n) { progresso(n); });
    const ResultadoBackup r = (backup.*operacao)();
    lb_encerramento->setText(kTitulo);
    return r;
}

void Tform_backup_restore::Fazer_Backup() {
    const std::optional<ResultadoBackup> feito = executar(&TBackupNuvem::Fazer_Backup);
    if (!feito) return;
    const ResultadoBackup &r = *feito;
    if (r.ok) {
        dialogos().informacao(r.mensagem);
        if (!r.link.isEmpty() && Mostrar_Link) Mostrar_Link(r.link);
    } else {
        dialogos().aviso(r.mensagem);
    }
    habilitar(true);
}

void Tform_backup_restore::Iniciar_Restauracao() {
    const std::optional<ResultadoBackup> feito = executar(&TBackupNuvem::Iniciar_Restauracao);
    if (!feito) return;
    const ResultadoBackup &r = *feito;
    // Enabled before the messages, so every later return leaves the dialog usable.
    habilitar(true);
    if (!r.ok) {
        // A backup that does not exist is told as information; other failures are shown as
        // warnings.
        if (r.arquivoInexistente) dialogos().informacao(r.mensagem);
        else dialogos().aviso(r.mensagem);
        return;
    }
    dialogos().informacao(r.mensagem);
    if (Encerrar_Programa) Encerrar_Programa();
}
