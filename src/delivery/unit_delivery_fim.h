#pragma once
// The delivery payment screen: the table closing's twin on the shared tender engine (keypad, bill
// buttons, "+" sums, the payment words, card, Pix and pending-note flows, discount and surcharge),
// without service charge, cover or partial payments, and with CLIENTE, which changes the order's
// customer before the first tender. It writes nothing but what a pending-note tender writes
// under the run's placeholder order number: the tenders and amounts are handed to the save in
// the delivery block (Gravar_Resposta_Pagamento) when the operator confirms a covered order.
// Accepted then; Voltar and Esc reject and remove the placeholder's pending-note rows.

#include "sales/pagamento.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TRotuloValor;

class Tform_delivery_fim : public QDialog {
    Q_OBJECT
public:
    explicit Tform_delivery_fim(QWidget *pai = nullptr);

    // What the caller sets before showing it: the order total as base and amount due.
    void Preparar(Currency total);
    // The total the screen opens with, and re-reads after CLIENTE: the delivery screen's order
    // total while that screen is open, else what Preparar_Pagamento_Entrega left.
    static Currency Total_Pedido();

    QString Hint;  // the order total, base of discount and surcharge ("##,##0.00")
    QLabel *lb_valor_Total = nullptr;
    QLabel *p_display = nullptr;
    QLabel *p_falta = nullptr;
    TRotuloValor *lb_troco = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QWidget *p_panel1 = nullptr;
    QWidget *p_desconto = nullptr;
    QWidget *p_panel2 = nullptr;
    QPushButton *bt_OK = nullptr;
    QPushButton *bt_credito = nullptr;
    QPushButton *bt_aplicativos = nullptr;
    QPushButton *bt_pix = nullptr;
    QPushButton *bt_ticket = nullptr;
    QPushButton *bt_nota_pendente = nullptr;
    QPushButton *bt_cortesia = nullptr;
    QPushButton *bt_desconto = nullptr;
    QPushButton *bt_acrescimo = nullptr;
    QPushButton *bt_cliente = nullptr;  // "CLIENTE"
    QPushButton *bt_mais = nullptr;
    QPushButton *bt_limpar = nullptr;
    QPushButton *bt_voltar = nullptr;

    const TPagamento &Pagamento() const { return pag_; }

    void bt_OKClick();
    void bt_creditoClick();
    void bt_aplicativosClick();
    void bt_pixClick();
    void bt_ticketClick();
    void bt_cortesiaClick();
    void bt_nota_pendenteClick();
    void bt_descontoClick();
    void bt_acrescimoClick();
    void bt_clienteClick();
    void bt_maisClick();
    void bt_limparClick();
    void bt_voltarClick();
    void Cedula(const QString &valor);
    void Digito(const QString &caractere);
    // The change panel or label, or Enter once the order is covered.
    void Concluir();
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *alvo, QEvent *e) override;

private:
    void Lancar_Pagto(const QString &fpagto, const QString &bandeira = {});
    void tender(const QString &fpagto, QPushButton *tile);
    void ajuste(bool desconto);
    void abrirTotal(Currency total);
    void atualizar();
    bool exibirModal(QDialog &d);
    // A keypad entry that is no number, refused by name and dropped; true when refused.
    bool entradaRecusada();

    TPagamento pag_;
};
