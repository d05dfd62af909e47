#pragma once
// The delivery order screen: the customer and the delivery address with the district's fee, the
// items with their options, the order note and the totals. One screen at a time, reached by the
// other delivery dialogs through Form_Delivery() while it is open.

#include "base/currency.h"
#include "catalogue/unit_procurar_produtos.h"
#include "delivery/itens_entrega.h"
#include "sales/pizza.h"
#include "sales/produto_touch.h"
#include "shell/comum/unit_dialogos.h"

#include <QDialog>
#include <QLabel>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTimer;

// A total panel: its amount as "##,##0.00" text in Hint, shown as "R$ " + Hint + " ".
class TPainelValor : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    QString Hint;
    void Definir(Currency valor);
};

class Tform_delivery : public QDialog, public TDestinoBuscaProduto, public TDestinoPizza, public TDestinoUmProduto {
    Q_OBJECT
public:
    explicit Tform_delivery(QWidget *pai = nullptr);
    ~Tform_delivery() override;

    // Header band.
    QLabel *lb_pedido = nullptr;
    QLabel *lb_data = nullptr;
    QLabel *lb_status = nullptr;
    QLabel *Image8 = nullptr;
    // Customer band.
    QLineEdit *edit_cliente = nullptr;
    QPushButton *bt_busca_nome = nullptr;      // "Buscar por NOME - F3"
    QPushButton *bt_busca_telefone = nullptr;  // "Buscar por TELEFONE - F4"
    QLineEdit *edit_celular = nullptr;
    QLineEdit *edit_telefone = nullptr;
    QPushButton *bt_alterar_endereco = nullptr;  // "Alterar Endereço (F1)"
    QPushButton *bt_pedidos_cliente = nullptr;   // "Pedidos"
    // Address band.
    QPlainTextEdit *memo_endereco = nullptr;
    QPushButton *bt_novo_endereco = nullptr;
    QPushButton *bt_maps = nullptr;
    // Action panels.
    QPushButton *bt_categoria = nullptr;  // "Buscar por categoria "
    QPushButton *bt_produto = nullptr;    // "Buscar por produto (F6)"
    QPushButton *bt_pizza = nullptr;      // "Adicionar PIZZA (F7)"
    // Entry row and items.
    QLineEdit *edit_codigo = nullptr;
    QLineEdit *edit_descricao = nullptr;
    QLineEdit *edit_observacao = nullptr;
    QLineEdit *edit_quantidade = nullptr;
    QLineEdit *edit_unitario = nullptr;
    QLineEdit *edit_total = nullptr;
    QTableWidget *StringGrid1 = nullptr;
    // Note and totals.
    QPlainTextEdit *memo_obs_pedido = nullptr;
    TPainelValor *lb_sub = nullptr;
    TPainelValor *lb_taxa = nullptr;
    TPainelValor *lb_total = nullptr;
    QCheckBox *op_tx_entrega = nullptr;
    // Button bar.
    QPushButton *bt_novo = nullptr;       // "Novo Pedido (F5)"
    QPushButton *bt_pedidos = nullptr;    // "Pedidos (F8)"
    QPushButton *bt_espera = nullptr;     // "Pedido em Espera (Ctrl + E)"
    QPushButton *bt_cadastrar = nullptr;  // "Cadastrar Cliente (Ctrl + B)"
    QPushButton *bt_finalizar = nullptr;  // "Finalizar / Pagamento (F9)"
    QPushButton *bt_imprimir = nullptr;   // "Imprimir (F10)"
    QPushButton *bt_fechar = nullptr;     // "Fechar"
    QTimer *timer_data_hora = nullptr;

    QString var_cd_entrega_temp;
    // The item list and the rows behind the grid.
    TItensEntrega Itens;

    // How the complements of a product are chosen (the picker over the third overlay); replaced
    // by the benchmarks, which cannot click.
    std::function<void(const QString &codigo)> Escolher_Opcionais;

    static inline const QString kPlaceholderCliente = QStringLiteral("Digite o código ou nome do cliente aqui");
    static inline const QString kObsPedido = QStringLiteral("Observação do pedido:");

    void bt_novoClick();
    // "Finalizar / Pagamento (F9)": customer, payment moment and tenders, then the order is stored
    // (a loaded order replaced), the fiscal document issued, the screen reset and the prints made.
    void bt_finalizarClick();
    // Puts a saved order back on the screen for change (the caller has reset it first); an id
    // that matches no order changes nothing.
    void Carregar_Pedido(const QString &orderid);
    // "Pedido em Espera (Ctrl + E)": the choice between holding this order and taking one up.
    void Pedido_Espera();
    // Takes up a held order as a new order of the screen; false when it is not held any more.
    bool Recuperar_Espera(qint64 numero);
    // The total is zero or only the fee: nothing to store or to hold.
    bool Pedido_Vazio() const;
    void Buscar_Cliente();
    void Calcular_Total();
    Currency Calcular_SubTotal() const;
    // False when an amount box holds no number: told, and the box keeps the focus.
    bool Add_Produto();
    void op_tx_entregaClick();
    // Timer step: date, store state and, while the board is open, its online-order panels.
    void timer_data_hora_Timer();
    // The F8 button's colour as a TColor number (10440704 at rest, 28895 while blinking).
    int Cor_Pedidos() const { return corPedidos_; }

    // Entry row.
    void edit_codigoExit();
    void edit_descricaoEnter();
    void edit_quantidadeEnter();
    void edit_unitarioEnter();
    // Deletes the item on the grid row after the question.
    void Excluir_Item(int linha);

    // Customer band.
    void edit_clienteEnter();
    void Busca_Nome();
    void Procurar_Clientes(const QString &texto);
    void Busca_Telefone();
    void Buscar_Telefone_Texto(const QString &texto);
    // The quick registration of a new customer (phone search without a match, Ctrl+B); a
    // registered customer is then loaded.
    void Cadastrar_Cliente(const QString &telefone = {});
    void Alterar_Endereco();  // F1
    void Novo_Endereco();     // F2
    // The map link into Canais().Link_Mapa; false (with its message) without internet.
    bool Preparar_Mapa();
    void Abrir_Mapa();

    // The key table; true when the key was used.
    bool Tecla(int tecla, Qt::KeyboardModifiers modificadores);

    // The product search's answer.
    QString Modo_Busca_Produto() const override { return kModoDelivery; }
    void Responder_Busca_Produto(const QString &modo, const TProdutoEscolhido &produto) override;
    // The pizza builder's answer: a grid row and an item of its own.
    QString Modulo_Pizza() const override { return QStringLiteral("DELIVERY"); }
    void Receber_Pizza(const TPizzaPronta &pizza) override;
    // The single-product dialog's item: written into the item boxes, then Add_Produto.
    void Receber_Um_Produto(const TItemUmProduto &item) override;

    // Esc and "Fechar": an order typed (customer, items, note) or taken up from the hold and not
    // stored is dropped only after the question ("Não", its default, keeps it).
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *alvo, QEvent *e) override;

private:
    void montar();
    void focoInicial();
    void recalcularTotalEntrada();
    void atualizarSubTotal();
    void reconstruirEndereco();
    void abrirEndereco(const QString &hint);
    void limparEntrada();
    void resetarGrade();
    void mostrarLinha(int linha);
    // Appends an item read back (a loaded or held order) with its grid text.
    void adicionarLido(const TItemEntrega &item, const QString &texto);
    void preencherProduto(const QString &codigo, const QString &nome, const QString &descricao, Currency venda, Currency preco2);
    bool enter(QObject *alvo);
    void emDesenvolvimento();
    int abrirTela(const QString &classe, int sombra);
    void setCorPedidos(int cor);
    int corPedidos_ = 10440704;
    TDigitacaoPendente digitacao_{*this};
};

// The delivery screen while it is open (null otherwise).
Tform_delivery *Form_Delivery();
// "Entrega Nº: " and the next delivery number, at least three digits.
QString Texto_Proximo_Pedido();
