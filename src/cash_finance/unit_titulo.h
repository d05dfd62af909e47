#pragma once
// The screen of one receivable or payable title (the two twins Tform_contas_receber and
// Tform_contas_pagar): New, Save, Consult, Delete and Settle on F2 to F6, the party lookup on
// Enter in the name, and on receivables the reprint of the sale that wrote the title.
//
// The request in Hint: "CONTAS_RECEBIDAS" / "CONTAS_PAGAS" shows the title that the caller
// loaded with procurar_titulo; anything else shows a new title.

#include "cash_finance/titulos.h"
#include "people_purchases/unit_base_pessoas.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TTelaTitulo : public QDialog {
    Q_OBJECT
public:
    TTelaTitulo(TTipoTitulo tipo, QWidget *parent);
    TTipoTitulo Tipo() const { return tipo_; }

    QString Hint;

    QLabel *lb_titulo;
    QLabel *lb_parte;  // "Cliente:" / "Fornecedor:"
    QLineEdit *edit_numero;
    QLineEdit *edit_cliente;
    QLineEdit *edit_codigo;
    QComboBox *Combo_Tipo_Doc;
    QLineEdit *Mask_Emissao;
    QLineEdit *Mask_Vencimento;
    QLineEdit *edit_valor;
    QPlainTextEdit *Memo1;
    QGroupBox *grupo_pagamento;
    QLineEdit *Mask_Data_Pagto;
    QComboBox *edit_forma_pagto;
    QLineEdit *edit_valor_pago;
    QLabel *lb_total;
    QLabel *lb_baixado;
    QPushButton *bt_consumo;  // receivables only
    QPushButton *bt_novo;
    QPushButton *bt_gravar;
    QPushButton *bt_consultar;
    QPushButton *bt_excluir;
    QPushButton *bt_baixar;
    QPushButton *bt_fechar;

    // The loaded title (0: a new one) and, on receivables, its sale.
    qint64 Chave_Carregada = 0;
    int Pago_Carregado = 0;
    QString Modulo_Carregado;
    qint64 Pedido_Carregado = 0;

    void bt_NovoClick();
    // Runs New, then loads the title of that key when it exists.
    void procurar_titulo(const QString &chave);
    void Gravar();
    void Baixar();
    void Excluir();
    void Consultar();
    // Enter in the name: a name not in the register opens the party search.
    void Procurar_Parte();
    void Consumo();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *alvo, QEvent *evento) override;
    // The open-title list of this twin.
    virtual void abrirLista() = 0;
    // The party search of this twin, for the typed name.
    virtual void procurarNoCadastro() = 0;

private:
    bool tecla(QObject *alvo, QKeyEvent *k);
    bool invalido(QWidget *campo, const QString &mensagem);
    TTipoTitulo tipo_;
};

class Tform_contas_receber : public TTelaTitulo {
    Q_OBJECT
public:
    explicit Tform_contas_receber(QWidget *parent = nullptr);
    ~Tform_contas_receber() override;
    // The open screen, which the lists and the customer search reach; null when none is open.
    static Tform_contas_receber *Atual();

protected:
    void abrirLista() override;
    void procurarNoCadastro() override;
};

class Tform_contas_pagar : public TTelaTitulo, public TDestinoPesquisa {
    Q_OBJECT
public:
    explicit Tform_contas_pagar(QWidget *parent = nullptr);
    ~Tform_contas_pagar() override;
    // The open screen, which the lists and the supplier search reach (the search reads the typed
    // name from edit_cliente and writes the pick into edit_codigo and edit_cliente).
    static Tform_contas_pagar *Atual();

    QString Modo_Pesquisa(const QString &tela) const override;
    void Responder_Pesquisa(const QString &tela, const QString &modo, const QString &codigo, const QString &nome) override;

protected:
    void abrirLista() override;
    void procurarNoCadastro() override;
};
