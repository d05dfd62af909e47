#pragma once
// The two read-only timeline windows: Tform_status_pedido (the order of the action menu) and
// Tform_pedidos_cliente (one customer's past orders with their items and, for the selected one,
// the same timeline). Both show the company logo, when one can be read, and trade name above
// the timeline under "DETALHES DO PEDIDO".

#include "order_board/historico_pedidos.h"

#include <QDialog>
#include <QLabel>

#include <array>
#include <functional>
#include <vector>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

// The timeline block: four rows of text, time and ball, the highest filled one green.
class TPainelLinhaTempo : public QWidget {
    Q_OBJECT
public:
    explicit TPainelLinhaTempo(QWidget *pai);
    QLabel *img_logo = nullptr;
    QPlainTextEdit *lb_fantasia = nullptr;
    std::array<QLabel *, 4> lb_status{};
    std::array<QLabel *, 4> lb_statushora{};
    std::array<QLabel *, 4> img_bola{};
    void Mostrar(const TLinhaTempo &l);
    // Whether row i's ball is green.
    bool Verde(int i) const;
    void Empresa(const TBlocoEmpresa &b);
};

class Tform_status_pedido : public QDialog {
    Q_OBJECT
public:
    explicit Tform_status_pedido(QWidget *pai = nullptr);
    TPainelLinhaTempo *painel = nullptr;

protected:
    void keyPressEvent(QKeyEvent *e) override;
};

class Tform_pedidos_cliente : public QDialog {
    Q_OBJECT
public:
    explicit Tform_pedidos_cliente(QWidget *pai = nullptr);
    QString Hint;

    QLineEdit *ed_cliente = nullptr;
    QPushButton *bt_cliente = nullptr;
    QListWidget *ListBox1 = nullptr;
    QTableWidget *DBGrid_Pedidos = nullptr;
    QTableWidget *DBGrid1 = nullptr;
    QPushButton *bt_imprimir = nullptr;
    QPushButton *bt_voltar = nullptr;
    TPainelLinhaTempo *painel = nullptr;

    // The name search through the on-screen keyboard (a test may answer in its place).
    std::function<QString()> Pedir_Texto;
    void bt_clienteClick();
    // Picks a name of the list: its orders, newest day first, the first one selected.
    void Escolher_Cliente(const QString &nome);
    const std::vector<TPedidoHistorico> &Pedidos() const { return pedidos_; }

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void pedidoAtual(int linha);
    std::vector<TPedidoHistorico> pedidos_;
};

// The history over `pai` with the customer name of the delivery screen's box (its prompt text or
// an empty box: no name, an empty window). The overlay is hidden again whatever happens.
int Abrir_Pedidos_Cliente(QWidget *pai, const QString &cliente);
// The timeline of the action menu's order over `pai`.
int Abrir_Status_Pedido(QWidget *pai);
