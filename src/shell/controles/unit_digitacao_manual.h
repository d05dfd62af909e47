#pragma once
// Manual item entry of the quote and sales-order grids: description, quantity and unit price,
// handed to the target screen's item fields, whose own routine adds the row. Hint "PEDIDO" sends
// the item to the sales-order screen, anything else to the quote screen.

#include "shell/controles/item_manual.h"

#include <QDialog>

class QLineEdit;

// What an ordering screen offers the dialog: it fills its item fields (Edit_Codigo,
// Edit_Descricao, Edit_Qtd, edit_unitario, edit_desconto, edit_total) and runs its Lancar_GRID.
class TDestinoItemManual {
public:
    virtual ~TDestinoItemManual() = default;
    virtual void Receber_Item_Manual(const ItemManual &item) = 0;
};

class Tform_digitacao_manual : public QDialog {
    Q_OBJECT
public:
    explicit Tform_digitacao_manual(QWidget *parent = nullptr);

    QString Hint;
    // The sales-order screen (Hint "PEDIDO") and the quote screen; not owned.
    TDestinoItemManual *Destino_Pedido = nullptr;
    TDestinoItemManual *Destino_Orcamento = nullptr;

    QLineEdit *Edit_Descricao = nullptr;
    QLineEdit *Edit_Qtd = nullptr;
    QLineEdit *edit_unitario = nullptr;

protected:
    bool eventFilter(QObject *alvo, QEvent *evento) override;

private:
    void confirmar();
};
