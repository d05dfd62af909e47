#pragma once
// The cash opening screen: operator, password, the server's date and time, the register number,
// the opening amount and an observation. "Confirmar" opens a shift (and the business day when
// none is open) and closes with OK; anything else closes without writing.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class Tform_abertura_caixa : public QDialog {
    Q_OBJECT
public:
    explicit Tform_abertura_caixa(QWidget *parent = nullptr);

    QLabel *lb_titulo;
    QLineEdit *edit_operador;
    QLineEdit *edit_senha;
    QLineEdit *edit_data_hora;
    QLineEdit *edit_caixa;
    QLineEdit *edit_valor;
    QPlainTextEdit *memo_obs;
    QPushButton *bt_confirmar;
    QPushButton *bt_voltar;

    void confirmar();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *alvo, QEvent *evento) override;

private:
    void preencher();
};

// The main window's status label (when the main window is up) shows Texto_Status.
void Mostrar_Status_Principal();
