#pragma once
// Tform_comanda_restaurante: the order-pad point of sale. The cashier types a pad number, then
// products; each item is written the moment it is launched (the pad opens at its first item),
// with its extras, stock reservation, production-monitor row and kitchen tickets, so any
// workstation can go on with the pad. The open pads show as icons, refreshed every 10 s. F9 hands
// the pad to its closing screen; after OK the stock goes out and the pad's monitor and
// reservation rows go.

#include "floor/releitura.h"
#include "floor/unit_venda_comanda.h"

class Tform_comanda_restaurante : public TFormVendaComanda {
    Q_OBJECT
public:
    explicit Tform_comanda_restaurante(QWidget *pai = nullptr);

    void Limpar_Form() override;
    void Carregar_Comanda_Abertas();
    void edit_comandaExit();
    void Carregar_Pedido();
    void Registrar_item() override;
    void Fechar_Pedido() override;
    void bt_imprimirClick();
    // F2.
    void Nova_Comanda();
    // F1.
    void Excluir_Item();
    // The icon clicked in the open-pad list.
    void Selecionar_Comanda(const QString &legenda);

    // Current item number: the last item loaded or written.
    int Item_Atual = 0;

protected:
    bool Tecla_Propria(QKeyEvent *e) override;
    void FormShow() override;
    void Ao_Sair() override;
    bool eventFilter(QObject *o, QEvent *e) override;
    // Back in front: the pad on screen is read again (one query) and drawn again when another
    // workstation changed or closed it meanwhile.
    void changeEvent(QEvent *e) override;

private:
    // The pad's number rewritten "000" and its open pad looked up (no redraw).
    void resolver();
    void reformatarQuantidade();
    void relerComandaExibida();
    // The pad the screen shows is no longer the number's open pad: drawn again, and the operator
    // told. False when it still is.
    bool avisarSeFechada();

    // What Carregar_Pedido drew: the pad number ("000") and the pad's figures.
    QString numeroExibido_;
    TResumoComanda exibida_;
};
