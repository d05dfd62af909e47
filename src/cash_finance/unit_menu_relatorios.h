#pragma once
// The reports menu: the cash movement screen and the report picker. The movement entry is
// offered only to an operator holding permission "94.".

#include <QDialog>

class QLabel;

class Tform_menu_relatorios : public QDialog {
    Q_OBJECT
public:
    explicit Tform_menu_relatorios(QWidget *parent = nullptr);

    QLabel *lb_status;
    QLabel *lb_movimento_caixa, *bt_movimento_caixa;
    QLabel *lb_outros_relatorios, *bt_outros_relatorios;
    QLabel *img_fechar;

    void Atualizar();  // the status text and the permission
    void movimentoCaixa();
    void outrosRelatorios();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *alvo, QEvent *evento) override;

private:
    void entrada(QLabel *rotulo, QLabel *imagem, bool ativa);
};
