#pragma once
// The order-pad and counter-sale closing and payment screens: one received-amount field, the
// payment words on F1 to F7, discount (F8) and surcharge (F9) before the first tender, the
// tender arithmetic of the closing engine (TPagamento). When the tenders cover the amount due
// the sale is saved (fechamento_balcao.h) and the screen waits for Enter: Accepted. Esc before
// that removes what the pending-note tenders wrote and closes; a failed save shows its message
// and closes (Rejected).

#include "floor/fechamento_balcao.h"
#include "sales/pagamento.h"

#include <QDialog>
#include <QLineEdit>

#include <vector>

class QLabel;
class QProgressBar;
class QWidget;

// A field that carries an amount in its Hint.
class TEditValor : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
    QString Hint;
};

class TFormFechamentoBalcao : public QDialog {
    Q_OBJECT
public:
    // What the caller prepares before showing the screen: the total (edit_subtotal and its
    // Hint, Valor_Total_Venda), the salesperson, the item count and the fiscal flag.
    void Preparar(Currency total, const QString &vendedor, int itens, int emitirDocumento);

    QWidget *p_centro = nullptr;
    TEditValor *edit_subtotal = nullptr;
    QLineEdit *edit_recebido = nullptr;
    QLineEdit *edit_troco = nullptr;
    QLabel *lb_lancado = nullptr;
    QLabel *p_falta = nullptr;
    QLabel *lb_fechamento = nullptr;
    QLabel *lb_finalizar = nullptr;
    QLabel *Label4 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QProgressBar *ProgressBar2 = nullptr;

    const TPagamento &Pagamento() const { return pag_; }
    const TResultadoBalcao &Resultado() const { return resultado_; }
    bool Finalizado() const { return !lb_finalizar->isHidden(); }

    // Records one tender of the received amount under the payment word.
    void Lancar_forma_pagto(const QString &fpagto);
    void Cartao();          // F2
    void Nota_Pendente();   // F6
    void Desconto();        // F8
    void Acrescimo();       // F9
    void Voltar();          // Esc
    void reject() override;

protected:
    TFormFechamentoBalcao(QWidget *pai, const QString &titulo);
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *alvo, QEvent *e) override;

    // What differs between the order pad and the counter.
    virtual QString Id_Pix() const = 0;
    virtual QString Hint_Nota_Pendente() const = 0;   // the pending-note dialog's tag
    virtual QString Historico_Funcionario() const = 0;
    virtual QString Modulo_Funcionario() const = 0;
    virtual qint64 Pedido_Funcionario() const = 0;
    virtual TResultadoBalcao Gravar(const TFechamentoBalcao &f) = 0;
    virtual void Desfazer_Notas() = 0;

    QString vendedor_;
    std::vector<qint64> lancamentos_;

private:
    bool tecla(QKeyEvent *e);
    void ajuste(bool desconto);
    void concluir();
    void proximo();
    bool exibirModal(QDialog &d);
    // The received amount refused by name when it is no number; true when refused.
    bool recebidoRecusado();

    TPagamento pag_;
    TResultadoBalcao resultado_;
    bool ocupado_ = false;
    QString bandeira_;
};

class Tform_comanda_restaurante_fim : public TFormFechamentoBalcao {
    Q_OBJECT
public:
    explicit Tform_comanda_restaurante_fim(QWidget *pai = nullptr);
    // Cd_Comanda_Atual: the pad's order key.
    qint64 Cd_Comanda_Atual = 0;

protected:
    QString Id_Pix() const override;
    QString Hint_Nota_Pendente() const override { return QStringLiteral("NOTA_PENDENTE_COMANDA"); }
    QString Historico_Funcionario() const override { return QStringLiteral("Consumo em COMANDA"); }
    QString Modulo_Funcionario() const override { return QStringLiteral("COMANDA"); }
    qint64 Pedido_Funcionario() const override { return Cd_Comanda_Atual; }
    TResultadoBalcao Gravar(const TFechamentoBalcao &f) override;
    void Desfazer_Notas() override;
};
