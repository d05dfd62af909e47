#pragma once
// Tform_pdv_comanda: the counter sale. Nothing is written but this workstation's buffer (one row
// of PDV_DESCRICAO_TEMP per item, by the workstation's address), which outlives the screen and the
// program: every reset draws it again and the numbering goes on from its last item. F9 hands it
// to the counter closing screen; after OK the placeholder's pending notes are re-linked, a loaded
// quote is marked sold, the monitor rows, stock and combo rows written, the kitchen tickets
// printed and the queue number advanced.

#include "sales/pizza.h"
#include "floor/unit_venda_comanda.h"

class Tform_pdv_comanda : public TFormVendaComanda, public TDestinoPizza {
    Q_OBJECT
public:
    explicit Tform_pdv_comanda(QWidget *pai = nullptr);
    ~Tform_pdv_comanda() override;

    QPushButton *bt_orcamento = nullptr;  // the F7 panel

    void Limpar_Form() override;
    void Registrar_item() override;
    void Fechar_Pedido() override;
    // Sums the buffer into the running total; the row count goes to Qtd_Itens_Venda.
    Currency calcular_total();
    // The quote search's answer: the buffer becomes the quote's items.
    void carregar_nota_orcamento(qint64 var_nota);
    // F2 (after the question), F7.
    void Limpar_Tela();
    void Pizza_Ou_Orcamento();

    // The loaded quote's key, 0 when none.
    qint64 Cd_Orcamento = 0;

    // The pizza builder's hand-over: it writes the pizza as this buffer's next item.
    QString Modulo_Pizza() const override { return QStringLiteral("PDV"); }
    int Proximo_Item_Pizza() override;
    void Receber_Pizza(const TPizzaPronta &pizza) override;

protected:
    bool Tecla_Propria(QKeyEvent *e) override;
    void FormShow() override;
    void Ao_Sair() override;
    void Apos_Busca_Produto() override;
    QString Dica_Codigo_Barras_Na_Quantidade() const override;
};

// The counter screen open now (the quote search answers into it), or null.
Tform_pdv_comanda *Form_Pdv_Comanda();
