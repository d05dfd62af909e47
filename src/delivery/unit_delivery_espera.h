#pragma once
// Orders on hold, the three dialogs: the choice between holding the delivery screen's order and
// taking one up (Tform_delivery_espera), the customer of the order put on hold
// (Tform_procurar_cliente_espera) and the list of held orders (Tform_recuperar_pedido).

#include "delivery/espera.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class Tform_delivery;

class Tform_delivery_espera : public QDialog {
    Q_OBJECT
public:
    Tform_delivery_espera(Tform_delivery *entrega, QWidget *pai = nullptr);
    QRadioButton *op_gravar = nullptr;     // "Gravar Pedido"
    QRadioButton *op_recuperar = nullptr;  // "Recuperar Pedido"
    QPushButton *bt_confirmar = nullptr;   // "Confirmar"
    void bt_confirmarClick();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    Tform_delivery *entrega_;
};

class Tform_procurar_cliente_espera : public QDialog {
    Q_OBJECT
public:
    explicit Tform_procurar_cliente_espera(QWidget *pai = nullptr);
    QLineEdit *edit_nome = nullptr;  // "Nome Cliente:"
    QLineEdit *edit_telefone = nullptr;
    QLineEdit *edit_endereco = nullptr;
    QLineEdit *edit_numero = nullptr;
    QComboBox *edit_bairro = nullptr;
    QLineEdit *edit_cidade = nullptr;
    QLineEdit *edit_complemento = nullptr;
    QLineEdit *edit_referencia = nullptr;
    QLineEdit *edit_recebedor = nullptr;  // "Recebedor:"
    QLineEdit *edit_bloco = nullptr;
    QComboBox *combo_taxa = nullptr;
    QPushButton *bt_procurar = nullptr;   // "Procurar cliente"
    QPushButton *bt_confirmar = nullptr;  // "Confirmar (F9)"

    // Fills the fields from the customer whose code is `codigo` (letter case ignored).
    void Carregar_Cliente(const QString &codigo);
    // True when the dialog closed with its answer.
    bool Confirmar();
    const TClienteEspera &Resposta() const { return resposta_; }

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void procurar();
    void carregarBairros();
    TClienteEspera resposta_;
    qint64 cdCliente_ = 0;
};

class Tform_recuperar_pedido : public QDialog {
    Q_OBJECT
public:
    Tform_recuperar_pedido(Tform_delivery *entrega, QWidget *pai = nullptr);
    QTableWidget *grade_pedidos = nullptr;  // "Sequencia", "Nome", "Telefone", "Total R$"
    QTableWidget *grade_itens = nullptr;
    QLineEdit *edit_nome = nullptr;
    QLineEdit *edit_numero = nullptr;
    QLineEdit *edit_data1 = nullptr;  // "dd/mm/aaaa"
    QLineEdit *edit_data2 = nullptr;

    void Listar(const TFiltroEspera &filtro);
    // Enter in the number field and in the second date.
    void Filtrar_Numero();
    void Filtrar_Datas();
    // Takes up the held order of the list's row; false when there is none.
    bool Recuperar(int linha);

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *alvo, QEvent *e) override;

private:
    void mostrarItens();
    Tform_delivery *entrega_;
    std::vector<TEsperaLinha> linhas_;
};
