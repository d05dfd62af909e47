#pragma once
// The finance menu: payables, receivables, the settled payables and receivables, the bulk
// settlement and the employee ledger. Every operator who reaches it reaches every entry.

#include <QDialog>

class QLabel;

class Tform_menu_financeiro : public QDialog {
    Q_OBJECT
public:
    explicit Tform_menu_financeiro(QWidget *parent = nullptr);

    QLabel *lb_status;
    QLabel *img_fechar;
    QLabel *lb_pagar, *img_pagar;
    QLabel *lb_receber, *img_receber;
    QLabel *lb_pagas;
    QLabel *lb_recebidas;
    QLabel *lb_baixar, *img_baixar;
    QLabel *lb_funcionarios;

    void Contas_Pagar();
    void Contas_Receber();
    void Contas_Pagas();
    void Contas_Recebidas();
    void Baixar_Titulos();
    void Lancamentos_Funcionarios();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *alvo, QEvent *evento) override;
};
