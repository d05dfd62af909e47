#pragma once
// The blind cash closing screen: operator (the shift's opener), date and time, register number,
// password, observation and the four counted amounts. "Confirmar (F3)" closes the shift and
// closes the screen with OK; "Voltar (ESC)" closes without writing.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class Tform_fechamento_caixa : public QDialog {
    Q_OBJECT
public:
    explicit Tform_fechamento_caixa(QWidget *parent = nullptr);

    QLabel *lb_titulo;
    QLabel *lb_sem_fundo;  // what the cash count is compared with
    QLineEdit *edit_operador;
    QLineEdit *edit_data_hora;
    QLineEdit *edit_caixa;
    QLineEdit *edit_senha;
    QPlainTextEdit *memo_obs;
    QLineEdit *edit_dinheiro;
    QLineEdit *edit_debito;
    QLineEdit *edit_credito;
    QLineEdit *edit_pix;
    QPushButton *bt_confirmar;
    QPushButton *bt_voltar;

    void confirmar();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *alvo, QEvent *evento) override;

private:
    void preencher();
    bool valor(QObject *alvo) const;
};

// A counted amount as the field shows it after the operator leaves it: "##,##0.00" for a number
// (thousands dots removed first), "0,00" for an empty field, else the text as typed (refused on
// "Confirmar").
QString Reformatar_Valor(const QString &texto);
