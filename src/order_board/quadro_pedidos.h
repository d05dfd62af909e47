#pragma once
// The order board's data: the twelve tabs with their queries, captions, colours and grid
// columns; the texts computed per row when a tab is read (totals, items ready, elapsed time,
// address, courier with change, type and schedule, status with table) and the row colours of the
// app inbox; the grid models the board's screen shows; the current-order context the board fills
// for the action menu and the status steps; the menu labels per grid and per status.
//
// Everything here is plain code over the databases: the screen (unit_pedidos) only draws it.

#include "shell/banco/dm2.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// Page indexes of the board (the side panels and the start page use them).
enum TAbaPedidos : int {
    Aba_Producao = 0,
    Aba_Atraso = 1,
    Aba_Prontos = 2,
    Aba_Aguardando_Saida = 3,
    Aba_Saiu = 4,
    Aba_Entregues = 5,
    Aba_Cancelados = 6,
    Aba_Ifood = 7,
    Aba_App = 8,
    Aba_Retirada = 9,
    Aba_Todos = 10,
    Aba_Agendados = 11,
};
inline constexpr int kNumAbasPedidos = 12;

// One grid column: title, field (the calculated ones begin with "auto"), width, alignment and
// font of the drawn text.
struct TColunaQuadro {
    QString titulo;
    QString campo;
    int largura = 0;
    Qt::Alignment alinhamento = Qt::AlignLeft;
    int pixels = 19;  // font height: 19 plain, 21 the number columns, 13 the totals
    bool negrito = false;
    QColor cor;       // invalid: the grid's text colour
};

struct TAbaQuadro {
    QString legenda;         // tab caption
    QString grade;           // grid name
    QString cabecalho;       // header caption when the tab is chosen
    QColor cor_cabecalho;    // header bar and side panels
    bool varias_linhas = false;  // multiple selection
    bool nuvem = false;      // read from the cloud database
    bool esconde_ifood = false;  // the iFood bulk buttons are hidden on this tab
    QString chave;           // field that identifies a row across reloads
    std::vector<TColunaQuadro> colunas;
};
const TAbaQuadro &Aba_Quadro(int aba);

// The tab's query text as the board runs it. The late tab's condition takes :agora (the current
// moment), so that an order due just after midnight is late from then on.
QString Sql_Aba_Quadro(int aba);

// The current row's fields, by name, as the computations read them.
using TCampoLinha = std::function<TCampo(const QString &campo)>;

// Money as "##,##0.00".
QString Formatar_Valor(const Currency &c);
// A calculated column's text for one row of a tab ("autoTotais", "autoItens_Prontos",
// "autoTempo", "autoEndereco", "autoEntregador", "autoDemais"); empty for a column the tab does
// not compute. `agora` is the moment the tab is read.
QString Texto_Calculado(int aba, const QString &coluna, const TCampoLinha &campo, const QDateTime &agora);

// "Rua <rua> <numero>, <bairro> - <cidade>-<estado>" of a delivery order: the street's type is
// not written a second time when the street as stored begins with one ("Rua Augusta", "Av.
// Paulista"), and the separators of an empty part are left out.
QString Endereco_Pedido(const QString &rua, const QString &numero, const QString &bairro, const QString &cidade,
                        const QString &estado);
// The address of an app inbox row: "<rua>, <numero>, <bairro> - <complemento> <referência>
// <cidade>", the separators of empty parts left out; "Retirar na loja" for a pick-up order
// ("RETIRAR") that came without street, number and district.
QString Endereco_Pedido_App_Texto(const QString &rua, const QString &numero, const QString &bairro, const QString &complemento,
                                  const QString &referencia, const QString &cidade, const QString &tipo);
// Time since the order was taken (DATA at HORA), "hh:mm:ss"; hours go past 24 for an order of an
// earlier day, and an order stamped in the future shows "00:00:00".
QString Texto_Tempo_Decorrido(const QDate &data, const QTime &hora, const QDateTime &agora);
// Row colour of the app inbox: green for PIX, red without delivery fee, lime for the customer's
// first order (whatever the others say); invalid: the grid's own colour.
QColor Cor_Linha_App(const TCampoLinha &campo);

// One tab's rows as the grid shows them: the query's rows, the drawn text of every column and
// the row colours, all computed when the tab is read.
class TModeloPedidos : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TModeloPedidos(int aba, QObject *pai = nullptr);
    ~TModeloPedidos() override;

    int aba() const { return aba_; }
    // Reads the tab again (the cloud tab stays empty while the cloud is not available; a cloud
    // failure leaves it empty, the local database's failures reach the caller as ErroBanco).
    void Carregar(const QDateTime &agora = QDateTime::currentDateTime());

    int rowCount(const QModelIndex &pai = {}) const override;
    int columnCount(const QModelIndex &pai = {}) const override;
    QVariant data(const QModelIndex &indice, int papel) const override;
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override;

    // The key of a row (Aba_Quadro().chave), and the row of a key (-1: gone).
    QString Chave(int linha) const;
    int Linha(const QString &chave) const;
    // The tab's query positioned on the row, or null. The local order tabs read only what they
    // show: the order opened from them is read again whole (Abrir_Linha).
    const TConsulta *Em(int linha) const;
    // A field of a row; a null field for a row or a name that does not exist.
    TCampo Campo(int linha, const QString &nome) const;
    QString Texto(int linha, int coluna) const { return textos_[linha][coluna]; }

private:
    int aba_;
    std::unique_ptr<TConsulta> dados_;
    std::vector<QStringList> textos_;
    std::vector<QColor> cores_;
    std::vector<QString> chaves_;
    std::vector<QFont> fontes_;
};

// The labels the board gives the action menu: an action whose text is empty is not offered.
struct TRotulosMenu {
    QString lb_status;
    QString lb_selecionar_entregador = QStringLiteral("Selecionar entregador");
    QString lb_cancelar = QStringLiteral("Cancelar pedido");
    QString lb_alterar_pedido = QStringLiteral("Alterar pedido");
    QString lb_feito_por;
    QString lb_entregador;
    QString lb_data;
    QString Hint;
};
// The current order of the board, read by the action menu and the status steps. The board's
// shared order data source is the tab and the row (or the find query's one row).
struct TContextoPedido {
    QString Pedido_Atual;          // ORDERID (app inbox: CD_PEDIDO)
    QString Pedido_App_Atual;      // CD_PEDIDO_APP (app inbox: CD_PEDIDO)
    QString Cd_Entrega_Atual;
    QString Endereco_Pedido_Atual;  // for the route map
    QString Forma_Pagto_Atual;
    QString Cupom_Desconto_Atual;
    QString Hora_Pedido_Atual;
    QString Hora_Saida_Atual;
    QString Tipo_Pedido_Atual;
    QString Latitude_Atual, Longitude_Atual;  // cleared: the map goes by the address
    TRotulosMenu rotulos;           // the action menu's labels for this order
    int aba = -1;                   // where the row was taken (-1: the find by number)
    qint64 cd_entrega = 0;          // the local order the steps act on (0: none)
};
TContextoPedido &Contexto_Pedido();

// Percent-encodes a text for one component of a map link, so that no address can change the
// link's path or query (the route links of the action menu and of the online orders' review).
QString Parte_Link_Mapa(const QString &texto);

// What the board asks of the online-order intake, which is built over it: the intake's
// registration fills both entries; an entry nobody filled does nothing.
struct TServicosQuadro {
    // The automatic acceptance of the app orders waiting in the cloud.
    std::function<void()> Aceitar_Pedidos_App;
    // "Confirmar todos": every open iFood order confirmed and imported.
    std::function<void()> Confirmar_Pedidos_iFood;
};
TServicosQuadro &Servicos_Quadro();

// What the board opens on a double-click or Enter on a row of a tab.
enum class TAcaoLinha { Nada, Menu, Revisao_Ifood, Revisao_App };
struct TAberturaPedido {
    TAcaoLinha acao = TAcaoLinha::Nada;
    TRotulosMenu rotulos;
    bool atualizar_depois = true;  // the board is refreshed after the menu
    std::shared_ptr<TConsulta> dados;  // a local order read again whole (the shared data source)
};
// Fills Contexto_Pedido() from the row (a local order read again whole) and says what opens,
// with the menu's labels; Nada when the row has no ORDERID (an empty grid, an order gone since
// the tab was read) or, on the iFood inbox, while the iFood work is off.
TAberturaPedido Abrir_Linha(const TModeloPedidos &modelo, int linha);
// The same for the find query's row: the labels by the order's status.
TAberturaPedido Abrir_Pedido_Localizado(const TConsulta &q);

// The find by number: the order of that delivery number on the business day (a query with one
// row), or null for a text that is not a number or an order not found.
std::unique_ptr<TConsulta> Localizar_Pedido_Dia(const QString &numero);

// Program-wide values of the board.
struct TVarQuadro {
    bool Pausa_Atualizacao = false;  // Ctrl held on the board: periodic refreshes wait
    QString Entregador_Escolhido;    // the courier picker's last choice, "<code> - <name>"
    QString Codigo_Entregador, Nome_Entregador;
};
TVarQuadro &Quadro_Vars();
void Reiniciar_Quadro_Pedidos();
