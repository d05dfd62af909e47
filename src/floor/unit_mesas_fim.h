#pragma once
// The table closing and payment screen. The caller prepares it (Preparar, or the hints one by
// one) and runs exec(): Accepted once the operator confirmed a completed closing, with the
// payment and receipt rows written and the fiscal document issued when asked for; the caller
// then reads lb_sub.Hint, Salao().Valor_Taxa_Servico, Fechamento().Valor_Total_Pagar and
// lb_troco.Hint. Any other result leaves nothing of the closing for the table key.

#include "floor/encerramento_mesa.h"
#include "sales/pagamento.h"
#include "sales/unit_rotulo_valor.h"

#include <QDialog>
#include <QLabel>

#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

class Tform_mesas_fim : public QDialog {
    Q_OBJECT
public:
    explicit Tform_mesas_fim(QWidget *pai = nullptr);

    // What the tables map prepares before showing the screen: the table's sub-total (cover item
    // included), service charge, cover charge and partial payments, the fiscal flag and the key.
    void Preparar(qint64 cd_pedido, Currency subtotal, Currency taxa, Currency couvert, Currency parciais,
                  int emitirDocumento);

    QString Hint;  // the base total ("##,##0.00")
    // The bill the amounts come from (Preparar_Fechamento_Mesa): the payments are refused once the
    // table's items no longer give it.
    TContaMesa Conta;
    TRotuloValor *lb_sub = nullptr;
    TRotuloValor *lb_taxa = nullptr;
    TRotuloValor *lb_couvert = nullptr;
    TRotuloValor *lb_pagto_parcial = nullptr;
    TRotuloValor *lb_troco = nullptr;
    QLabel *lb_valor_Total = nullptr;
    QLabel *p_display = nullptr;
    QLabel *p_falta = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QWidget *p_panel1 = nullptr;
    QWidget *p_desconto = nullptr;
    QWidget *p_panel2 = nullptr;
    QPushButton *bt_OK = nullptr;
    QPushButton *bt_credito = nullptr;
    QPushButton *bt_debito = nullptr;
    QPushButton *bt_pix = nullptr;
    QPushButton *bt_ticket = nullptr;
    QPushButton *bt_nota_pendente = nullptr;
    QPushButton *bt_cortesia = nullptr;
    QPushButton *bt_desconto = nullptr;
    QPushButton *bt_acrescimo = nullptr;
    QPushButton *bt_cliente = nullptr;  // "FATURAR": never enabled
    QPushButton *bt_mais = nullptr;
    QPushButton *bt_limpar = nullptr;
    QPushButton *bt_voltar = nullptr;

    const TPagamento &Pagamento() const { return pag_; }
    // The employee entries the pending-note tenders of this closing wrote (LANC_FUNCIONARIOS keys).
    const std::vector<qint64> &Lancamentos_Funcionario() const { return lancamentos_; }
    // Esc and the window's close act as Voltar while tenders are being taken.
    void reject() override;

    // The operations behind the keys and buttons.
    void bt_OKClick();
    void bt_creditoClick();
    void bt_debitoClick();
    void bt_pixClick();
    void bt_ticketClick();
    void bt_cortesiaClick();
    void bt_nota_pendenteClick();
    void bt_descontoClick();
    void bt_acrescimoClick();
    void bt_maisClick();
    void bt_limparClick();
    void bt_voltarClick();
    void Cedula(const QString &valor);
    void Digito(const QString &caractere);
    void Alternar_Taxa();
    void Alternar_Couvert();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *alvo, QEvent *e) override;

private:
    // Records one tender of the prepared amount; true when it completed the closing.
    bool Lancar_Pagto(const QString &fpagto, const QString &bandeira = {});
    bool tender(const QString &fpagto, QPushButton *tile);
    void Disparar_impressao();
    void ajuste(bool desconto);
    void atualizar();
    bool exibirModal(QDialog &d);
    // A keypad entry that is no number, refused by name and dropped; true when refused.
    bool entradaRecusada();

    TPagamento pag_;
    qint64 cd_pedido_ = 0;
    bool ocupado_ = false;
    std::vector<qint64> lancamentos_;
};
