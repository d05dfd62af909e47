#pragma once
// The cloud backup and restore screen of the system menu. The network role (Papel_Rede, "0" a
// station) and the company's CNPJ are the run's, taken when the screen is created; both operations run only on the database
// server computer and only after an administrator's authorisation (permission "99.").

#include "shell/backup/backup_nuvem.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class TDM2;

class Tform_backup_restore : public QDialog {
    Q_OBJECT
public:
    // `dm`: the data container whose database is backed up (the run's DM2 when null).
    explicit Tform_backup_restore(QWidget *parent = nullptr, TDM2 *dm = nullptr);

    QString Papel_Rede;
    QString var_empresa_CNPJ;

    QLabel *lb_encerramento = nullptr;
    QPushButton *bt_backup = nullptr;
    QPushButton *bt_restaurar = nullptr;
    QPushButton *bt_fechar = nullptr;

    // The permission prompt: true when an operator holding the code authorised the action. Set
    // by the operators subsystem; while none is set, backup and restore are refused.
    static std::function<bool(const QString &codigo)> Pedir_Permissao;
    // Shows the download link so that the operator can copy it; an input box unless replaced.
    std::function<void(const QString &link)> Mostrar_Link;
    // Asks the program to end after a restore (the application's quit unless replaced).
    std::function<void()> Encerrar_Programa;

    void Fazer_Backup();
    void Iniciar_Restauracao();

protected:
    void keyPressEvent(QKeyEvent *evento) override;

private:
    bool autorizado();
    // The access check, then one cloud operation with the buttons off (they stay off: each
    // caller turns them back on when its messages allow). Nothing when it did not run.
    std::optional<ResultadoBackup> executar(ResultadoBackup (TBackupNuvem::*operacao)());
    void habilitar(bool sim);
    void progresso(qint64 bytes);
    void redesenharJanelas();
    TDM2 *dm_;
};
