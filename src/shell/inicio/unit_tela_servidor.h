#pragma once
// The network set-up screen: this computer is the database server, or a station of another one.

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QRadioButton;
class QPushButton;
class TArmazemMovimento;

class Tform_tela_servidor : public QDialog {
    Q_OBJECT
public:
    explicit Tform_tela_servidor(TArmazemMovimento &armazem, QWidget *pai = nullptr);
    ~Tform_tela_servidor() override;

    QRadioButton *op_servidor;
    QRadioButton *op_estacao;
    QPushButton *bt_confirmar;
    QPushButton *bt_cancelar;
    QLineEdit *edt_usuario_banco;
    QLineEdit *edt_senha_banco;
    QLabel *lb_edicao;  // where a shop chooses its edition

    // Asks the server's address (an input box by default; tests answer it).
    std::function<QString()> PerguntarIp;

    void bt_confirmarClick();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    TArmazemMovimento &armazem_;
};
