#pragma once
// The delivery order entry's program-wide state and the lookups behind its screen: the customer
// and address block that the screen and its dialogs fill and the save writes, the accumulated
// options of the order, the customer and address lookups, the map link, and the order board's
// panels that the screen's timer writes while the board is open over it (the district fees are
// the district register's, people_purchases/bairros.h). Every text the operator types reaches a
// statement as a bound parameter.

#include "base/currency.h"
#include "sales/salao.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// One tender of the delivery payment screen, as the save reads it.
struct TPagtoEntrega {
    QString fpagto;      // payment method; "DINHEIRO" is cash
    QString bandeira;
    Currency valor;      // what it settles of the order
    Currency recebido;   // what was handed over
};

// What the order board shows of the online orders while it is open over the delivery screen.
enum class TPainelQuadro { App, Ifood };

// The order board implements this while it exists; the delivery screen's timer writes its panels.
class TQuadroPedidos {
public:
    virtual ~TQuadroPedidos() = default;
    virtual void Definir_Painel(TPainelQuadro painel, const QString &legenda, bool visivel) = 0;
    virtual bool Painel_Visivel(TPainelQuadro painel) const = 0;
};

struct TVarEntrega {
    // The delivery customer block: "0" is the consumer, no registered customer.
    QString Cd_Cliente_Entrega = QStringLiteral("0");
    QString Entrega_Cliente_Nome;
    QString Entrega_Endereco, Entrega_Numero, Entrega_Bairro, Entrega_Cidade, Entrega_Referencia;
    QString Entrega_Complemento, Entrega_Recebedor, Entrega_Telefone;
    QString Entrega_Torre, Entrega_Apartamento, Entrega_Bloco;
    QString Entrega_Taxa_Codigo = QStringLiteral("-1");
    QString Entrega_Destino_Mapa;

    // The order on the delivery screen.
    QString Cd_Entrega_Atual = QStringLiteral("0");
    // The stored version of a loaded order (Versao_Pedido_Entrega): its re-save is refused once
    // another workstation changed it. Empty for a new order.
    QString Versao_Pedido_Carregado;
    // Who made the loaded order (PEDIDOS.FEITO_POR): an order made in the app keeps the app's
    // customer and status at its re-save, so the save asks neither. Empty for a new order.
    QString Feito_Por_Carregado;
    QString Numero_Entrega_Atual;
    QDateTime Data_Pedido;
    QString Modalidade_Pagamento;
    // The delivery payment screen's answer for the save: its tenders, its base total (before
    // discount and surcharge), the amount due after them and the sum tendered.
    std::vector<TPagtoEntrega> Pagamentos_Entrega;
    Currency Base_Pagamento_Entrega;
    Currency Valor_Total_Pagar_Entrega;
    Currency Valor_Total_Pago_Entrega;
    QString Troco_Para_Importacao = QStringLiteral("0");  // change-for text of an imported online order
    int Pagina_Inicial_Pedidos = 0;
    // Current customer key of the customer register; the delivery lookup sets it.
    qint64 Cd_Cliente_Cadastro = 0;

    std::vector<TAdicionalAcumulado> Client_Adicionais_Acumulado;
    std::vector<TPizzaAcumulada> Client_Pizza_Acumulado;

    // The order board while it exists (it sets and clears this itself).
    TQuadroPedidos *Quadro_Pedidos = nullptr;
};
TVarEntrega &Entrega();
void Reiniciar_Entrega();
// Empties the customer block (consumer, no address, no fee category).
void Limpar_Bloco_Cliente();

// A delivery address: a customer's own (from `clientes`) or one of `CLIENTES_ENDERECOS`.
struct TEnderecoEntrega {
    qint64 cd_desc = 0;  // 0 for the customer's own row
    QString endereco, numero, bairro, cidade, uf, complemento, ponto_referencia, recebedor, telefone,
        tx_entrega_codigo;
    int principal = 0;
};

struct TClienteEntrega {
    qint64 cd_cliente = 0;
    QString codigo, nome, celular, telefone, obs;
    TEnderecoEntrega endereco;
};

// The customer whose code, else whose whole name, equals the text (letter case ignored).
std::optional<TClienteEntrega> Buscar_Cliente_Entrega(const QString &texto);
// The first customer (by key) whose phone contains the text literally ("%" and "_" are plain),
// else the first whose mobile does.
std::optional<TClienteEntrega> Cliente_Por_Telefone(const QString &texto);
int Contar_Enderecos(qint64 cdCliente);
std::vector<TEnderecoEntrega> Enderecos_Cliente(qint64 cdCliente);
std::optional<TEnderecoEntrega> Endereco_Por_Chave(qint64 cdDesc);

// Puts an address into the delivery block: its parts, no tower, flat or block, and its map
// destination.
void Preencher_Endereco_Entrega(const TEnderecoEntrega &e);

// The three memo lines of a looked-up address, and its map destination.
QStringList Linhas_Memo_Endereco(const TEnderecoEntrega &e);
QString Destino_Mapa(const QString &endereco, const QString &numero, const QString &bairro, const QString &cidade,
                     const QString &uf);
// The directions link of the map window; each value is percent-encoded, so no character of an
// address can add or change a parameter of the link.
QString Link_Mapa(const QString &origem, const QString &destino);

// "##,##0.00" and the "R$ <amount> " caption of the amount panels.
QString Texto_Valor_Entrega(Currency valor);
QString Legenda_Valor(const QString &hint);
// An amount text of a panel's Hint or an entry ("1.234,50"); no value when it is not a number.
std::optional<Currency> Valor_Entrega(const QString &texto);

// Second line of an item's grid text: "Obs: " + the observation when it is not blank, then
// " | <quant> - <description>" for each option.
struct TOpcaoTexto {
    QString quant;
    QString descricao;
};
QString Texto_Item_Entrega(const QString &nome, const QString &observacao, const std::vector<TOpcaoTexto> &opcoes);

// The timer's counts: app orders waiting in the cloud (no value when the cloud is down or the
// workstation is local only; a missing table or a failed read counts as none), and open iFood
// orders in the local database.
std::optional<int> Contar_Pedidos_App();
int Contar_Pedidos_Ifood();
