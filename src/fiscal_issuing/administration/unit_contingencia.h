#pragma once
// "Contingência NFC-e": the count of the NFC-e issued offline and still waiting, the reason the
// next offline notes carry, the batch that sends them ("Enviar"), the warning about notes left
// waiting by an earlier business day and the list for re-issuing or discarding them
// ("Reprocessar / Cancelar"). Opened with Navegacao_Vars().Enviar_Contingencia_Agora set, it
// sends at once and closes itself, clearing the flag.

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class Tform_contingencia : public QDialog {
    Q_OBJECT
public:
    explicit Tform_contingencia(QWidget *parent = nullptr);

    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label1 = nullptr;  // the count
    QLineEdit *edit_motivo = nullptr;
    QPushButton *bt_gravar = nullptr;
    QPushButton *bt_fechar = nullptr;
    QPushButton *bt_enviar = nullptr;
    QPushButton *bt_reprocessar = nullptr;
    QTimer *Timer1 = nullptr;

    void Contar();
    void bt_gravarClick();
    void bt_enviarClick();
    void bt_reprocessarClick();
    void Enviar_em_Lote();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    bool mostrado_ = false;
};
