#pragma once
// The customer-name dialogs: Tform_buscar_cliente gives an open table the name of its customer
// (F6 or Ctrl+P of the tables map), Tform_buscar_cliente_COMANDA an open order pad (Ctrl+P of the
// order-pad screen); both list the open ones by name, find them by part of the name or by number,
// and a picked row is handed to the caller's screen (its table or pad box) before the dialog
// closes.

#include "floor/nome_cliente.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TFormBuscarCliente : public QDialog {
    Q_OBJECT
public:
    QLabel *lb_titulo = nullptr;        // "Adicionar / Buscar Cliente"
    QLabel *lb_numero = nullptr;        // "Mesa:" or "Comanda:"
    QLineEdit *edit_numero_mesa = nullptr;
    QPushButton *Panel5 = nullptr;      // "Buscar" by number
    QLineEdit *edit_cliente = nullptr;
    QPushButton *Panel4 = nullptr;      // "Buscar" by name
    QTableWidget *DBGrid1 = nullptr;
    QPushButton *bt_novo = nullptr;     // "Gravar"
    QPushButton *Panel3 = nullptr;      // "Voltar"
    QString Hint;

    // What a pick does with the number ("000") before the dialog closes: the caller's screen
    // takes it. Nothing when empty.
    std::function<void(const QString &numero)> Ao_Escolher;

    void Panel5Click();
    void Panel4Click();
    void bt_novoClick();
    // Enter or a double click on the grid.
    void Escolher();

protected:
    TFormBuscarCliente(TAreaNome area, QWidget *pai);
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void mostrar(const std::vector<TLinhaNomeCliente> &linhas);
    void recusar(const QString &mensagem, QLineEdit *caixa);
    TAreaNome area_;
};

class Tform_buscar_cliente : public TFormBuscarCliente {
    Q_OBJECT
public:
    explicit Tform_buscar_cliente(QWidget *pai = nullptr);
};

class Tform_buscar_cliente_COMANDA : public TFormBuscarCliente {
    Q_OBJECT
public:
    explicit Tform_buscar_cliente_COMANDA(QWidget *pai = nullptr);
};
