#pragma once
// The cash menu: open a shift, close the shift, end the business day. Each entry (a caption with
// a picture beside it) is offered from the state read at show; a silver entry does nothing.

#include <QDialog>

class QLabel;

class Tform_menu_caixa : public QDialog {
    Q_OBJECT
public:
    explicit Tform_menu_caixa(QWidget *parent = nullptr);

    QLabel *lb_status;
    QLabel *lb_abertura, *img_abertura;
    QLabel *lb_fechamento, *img_fechamento;
    QLabel *lb_encerrar, *img_encerrar;
    QLabel *img_fechar;

    void Atualizar();  // the entries from CAIXA_STATUS and movimento_aberto
    void abertura();
    void fechamento();
    void encerrar();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *alvo, QEvent *evento) override;

private:
    void entrada(QLabel *rotulo, QLabel *imagem, bool ativa);
};
