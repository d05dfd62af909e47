#pragma once
// The warning screen: no internet (p_msg1) or the app server unreachable (p_msg2). The opener
// makes one panel visible. "Não exibir esta mensagem" silences the warnings for the run and
// leaves a LOG row.

#include <QDialog>

class QCheckBox;
class QPushButton;
class QWidget;

class Tform_tela_AVISO : public QDialog {
    Q_OBJECT
public:
    explicit Tform_tela_AVISO(QWidget *parent = nullptr);

    QWidget *p_msg1 = nullptr;
    QWidget *p_msg2 = nullptr;
    QPushButton *bt_ok = nullptr;
    QCheckBox *chk_nao_exibir = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void done(int r) override;

private:
    bool fechado_ = false;
};

// The LOG row of "Não exibir esta mensagem" (local database only).
void Gravar_Log_Nao_Exibir(const QString &operador);
