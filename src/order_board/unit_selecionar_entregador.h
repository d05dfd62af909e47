#pragma once
// The courier picker: the couriers of the register by short name, the first one selected.
// "Confirmar" (or Enter on the list) keeps the choice in the board's values and closes with
// Accepted; "Voltar" or Esc closes without a choice. An empty list confirms nothing.

#include "order_board/despacho.h"

#include <QDialog>

#include <vector>

class QListWidget;
class QPushButton;

// "Nenhum entregador cadastrado." and where couriers are registered: what every courier choice
// says when the register holds none.
QString Mensagem_Sem_Entregador();

class Tform_selecionar_entregador : public QDialog {
    Q_OBJECT
public:
    explicit Tform_selecionar_entregador(QWidget *pai = nullptr);

    QListWidget *ListBox1 = nullptr;
    QPushButton *bt_confirmar = nullptr;
    QPushButton *bt_voltar = nullptr;

    // The courier chosen (valid after Accepted).
    TItemEntregador Escolhido() const { return escolhido_; }

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void confirmar();
    std::vector<TItemEntregador> itens_;
    TItemEntregador escolhido_;
};
