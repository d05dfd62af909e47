#pragma once
// The order action menu (Tform_menu_pedidos): the board's current order with its header,
// address, items and running times, and the actions on it: its next status step, its courier,
// cancelling it, the receipt and kitchen tickets again, its fiscal coupon, editing it, the route
// map and its status timeline. The board fills Contexto_Pedido() and its shared data source
// before it opens the menu; the labels it leaves empty are actions not offered.

#include "order_board/despacho.h"

#include <QDialog>
#include <QLabel>

#include <functional>

class QPlainTextEdit;
class QTableWidget;
class QTimer;
class TPainelBotao;

class Tform_menu_pedidos : public QDialog {
    Q_OBJECT
public:
    explicit Tform_menu_pedidos(QWidget *pai = nullptr);
    ~Tform_menu_pedidos() override;

    // "ENTREGUE": the order's times no longer run.
    QString Hint;
    QString Feito_Por_Atual;

    QLabel *lb_software = nullptr;
    QLabel *lb_data = nullptr;
    QLabel *lb_cliente = nullptr;
    QLabel *lb_feito_por = nullptr;
    QLabel *lb_tipo_entrega = nullptr;
    QLabel *lb_forma_pagto = nullptr;
    QLabel *lb_cupom_desconto = nullptr;
    QLabel *lb_entregador = nullptr;
    QPlainTextEdit *memo_endereco = nullptr;
    QPlainTextEdit *Memo1 = nullptr;  // running times
    QTableWidget *DBGrid1 = nullptr;
    QTimer *Timer1 = nullptr;

    TPainelBotao *lb_status = nullptr;
    TPainelBotao *lb_selecionar_entregador = nullptr;
    TPainelBotao *lb_cancelar = nullptr;
    TPainelBotao *Label4 = nullptr;  // "Imprimir pedido"
    TPainelBotao *Label3 = nullptr;  // "Imprimir comandas interna"
    TPainelBotao *bt_imprimir_cupom = nullptr;
    TPainelBotao *lb_alterar_pedido = nullptr;
    TPainelBotao *Label1 = nullptr;  // "Google maps"
    TPainelBotao *Label5 = nullptr;  // "Status pedido"

    // The links as the board set them (empty: not offered).
    QString Texto(const TPainelBotao *link) const;

    void Timer1Timer();
    void lb_statusClick();
    void lb_selecionar_entregadorClick();
    void lb_cancelarClick();
    void Label4Click();
    void Label3Click();
    void bt_imprimir_cupomClick();
    void lb_alterar_pedidoClick();
    void Label1Click();
    void Label5Click();

    // What the menu asks the operator (a test may answer): a permission code, the courier
    // picker, the iFood cancellation reason.
    std::function<bool(const QString &codigo)> Autorizar;
    std::function<bool(TItemEntregador *escolhido)> Escolher_Entregador;
    std::function<QString()> Escolher_Motivo_Ifood;

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void done(int r) override;

private:
    void montar();
    void carregar();
    qint64 cdEntrega() const;
    void fecharSeOferecido();
    bool aberto_ = false;
};

// The route from the store to the order, as a map directions link (accents removed, each part
// percent-encoded).
QString Link_Mapa_Menu(const QString &endereco_loja, const QString &endereco_pedido);

// The menu while one is open, else null.
Tform_menu_pedidos *Form_Menu_Pedidos();
