#pragma once
// The single-product dialog (`Tform_1produto`): one product shown large (name, description,
// price, picture), a quantity and an observation, added to the order being entered by the screen
// that opened it (TDestinoUmProduto, the delivery order screen). "1PROD" (the delivery screen's
// F6) asks after each product whether to add another; "memo_obs.SetFocus" (a product button of
// the touch browser) starts in the observation and closes after the one product.

#include "catalogue/unit_procurar_produtos.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TDestinoUmProduto;

class Tform_1produto : public QDialog, public TDestinoBuscaProduto {
    Q_OBJECT
public:
    explicit Tform_1produto(QWidget *pai = nullptr, TDestinoUmProduto *destino = nullptr);

    QString Hint;
    QLineEdit *edit_codigo, *edit_quantidade;
    QPlainTextEdit *memo_nome, *memo_descricao, *memo_obs;
    QLabel *Image1, *lb_preco;
    QToolButton *UpDown1_Mais, *UpDown1_Menos;
    QPushButton *bt_cliente, *SpeedButton1, *SpeedButton2, *bt_novo, *Panel3;

    // Loads the product whose code is in edit_codigo into the display.
    void Chamar_Produto();
    // "Confirmar (F9)": the product goes to the order.
    void bt_novoClick();
    void Quantidade_Mais();
    void Quantidade_Menos();
    void bt_clienteClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    // Whether a picture is shown.
    bool Tem_Imagem() const;

    QString Modo_Busca_Produto() const override { return kModoBuscar1; }
    void Responder_Busca_Produto(const QString &modo, const TProdutoEscolhido &produto) override;

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void limparProduto();
    TDestinoUmProduto *destino_;
    bool mostrada_ = false;
};
