#pragma once
// Kitchen tickets per preparation sector ("comanda interna"): the routing of a sector to its
// printer setting, the sector-ticket routines of every order source (delivery and iFood orders,
// tables, electronic order pads, order pads, counter sales) at 40 and 32 columns, and the print
// runs of the calling screens, which print every sector in a fixed order and move the table
// items through their print states.
//
// What the screens once left in shared variables around a run (the double-sector printer, the
// print-state filter, the pad number, the electronic order-pad queue) is handed to each call as
// one struct: a run that fails half-way leaves nothing behind for the next print.
//
// Keys, sector names and the workstation's address reach SQL only as bound parameters; the
// electronic order-pad item list is a list of integers.
//
// A sector whose printer is "Nenhuma", or that has no items, prints nothing and says nothing.
// A printer that fails does not stop the other sectors: the run goes on, the operator is told
// which sectors did not print, and on tables those sectors' items stay unprinted so that the
// next batch prints them.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

class Relatorio;

// ---- Routing

// The group sectors in the order the print runs print them.
inline const QStringList kSetoresSimples = {QStringLiteral("Bebidas"), QStringLiteral("Chapa"),
                                            QStringLiteral("Churrasco"), QStringLiteral("Cozinha"),
                                            QStringLiteral("Lanche")};
inline const QStringList kSetoresGrupo = kSetoresSimples + QStringList{QStringLiteral("Dupla1"), QStringLiteral("Dupla2")};

// How a routine picks the printer of the double sectors "Dupla1"/"Dupla2" and of "Pizza":
//  A (delivery): the first printer must be set; Porta_Dupla 2 then goes to the second printer
//    (which must be set too), anything else to the first;
//  B (tables, electronic order pads, counter sales): Porta_Dupla 2 the second printer, anything
//    else the first; "Pizza" the pizza printer;
//  C (order pads, combo and pizza tickets): always the first printer; "Pizza" the pizza printer.
enum class RegraRota { A, B, C };

// The printer name (trimmed) a sector's ticket goes to, or "Nenhuma" when it gets none. A name
// outside the routing table gets none.
QString Impressora_Setor(const QString &Destino, RegraRota regra, int Porta_Dupla);

// ---- Values of a print run

// The item filter of a batch: this workstation's new and last printed rows (impressao 0 or 1),
// and for combo components of order pads and counter sales also their module.
struct FiltroImpressao {
    bool ativo = false;
    QString ip;
    QString tipo;  // combo rows only: "COMANDA" or "PDV"; empty for table rows

    static FiltroImpressao Nenhum() { return {}; }
    static FiltroImpressao Lote(const QString &ip, const QString &tipo = {}) { return {true, ip.trimmed(), tipo}; }
};

struct VariaveisTicket {
    // 1 or 2: first or second printer of a double sector.
    int Porta_Dupla = 0;
    FiltroImpressao Filtro_Impressao;
    // "da MESA" or "do CARTÃO": titles use it from the third character on ("MESA", "CARTÃO").
    QString Rotulo_Mesa = QStringLiteral("da MESA");
    // The pad number served on the order-pad screen.
    QString Numero_Comanda_Atual;
    // The table order and the queued item keys of one sector of an electronic order pad.
    qint64 Ecomanda_Pedido = 0;
    std::vector<qint64> Ecomanda_Itens;
    // This workstation's address (the print runs build their filter with it).
    QString IP_Estacao;
    // The moment printed on tickets that show "now"; invalid means the current time.
    QDateTime agora;
    // The delivery screen's product-description switch (32-column delivery ticket).
    bool descricaoProdutosTela = false;

    QDateTime Agora() const { return agora.isValid() ? agora : QDateTime::currentDateTime(); }
};

// The table word of the titles: "MESA" or "CARTÃO".
QString Palavra_Mesa(const QString &Rotulo_Mesa);

// ---- Where a ticket goes

struct TicketEnviado {
    QString setor;       // the Destino of the routine
    QString impressora;  // the printer it went to
    int colunas = 40;    // layout width
};

// Sends a filled ticket. The default service follows DESTINO_IMPRESSAO_40COL ("IMP" prints,
// "TELA" previews, "IMP+TELA" both) and tells the operator when the printer is unknown or refuses
// the job. False means the ticket did not reach its printer.
class SaidaTickets {
public:
    virtual ~SaidaTickets() = default;
    virtual bool enviar(const Relatorio &ticket, const TicketEnviado &dados) = 0;
};
SaidaTickets &saidaTickets();
// Installs a service (not owned); nullptr goes back to the default (tests, benchmarks).
void definirSaidaTickets(SaidaTickets *servico);

enum class ResultadoTicket {
    Enviado,        // sent to its destination
    SemImpressora,  // the sector's printer is "Nenhuma": nothing done
    SemItens,       // the order has no items of the sector: nothing done
    Falha,          // the printer failed (the operator was told)
};

// ---- Sector-ticket routines

// Delivery or iFood order (`Tabela` "0" the local tables, anything else the iFood tables).
ResultadoTicket Impressao_Comanda_Interna(const QString &ORDERID, const QString &Tabela, const QString &Destino,
                                          const VariaveisTicket &v);
ResultadoTicket Impressao_Comanda_Interna_32(const QString &ORDERID, const QString &Tabela, const QString &Destino,
                                             const VariaveisTicket &v);
// Table order (`mesas.cd_pedido`), under the run's filter.
ResultadoTicket Impressao_Comanda_Interna_MESA(qint64 ORDERID, const QString &Destino, const VariaveisTicket &v);
ResultadoTicket Impressao_Comanda_Interna_MESA_32(qint64 ORDERID, const QString &Destino, const VariaveisTicket &v);
// Table items queued by an electronic order pad (Ecomanda_Pedido, Ecomanda_Itens); an empty list
// prints nothing.
ResultadoTicket Impressao_Comanda_Interna_MESA_ecomanda(const QString &Destino, const VariaveisTicket &v);
ResultadoTicket Impressao_Comanda_Interna_MESA_32_ecomanda(const QString &Destino, const VariaveisTicket &v);
// One order-pad item (`comanda_descricao.cd_desc`).
ResultadoTicket Impressao_Comanda_Interna_COMANDA(qint64 ORDERID, const QString &Destino, const VariaveisTicket &v);
ResultadoTicket Impressao_Comanda_Interna_COMANDA_32(qint64 ORDERID, const QString &Destino, const VariaveisTicket &v);
// Counter sale (`pdv.cd_pedido`); the 40-column routine also knows "Pizza".
ResultadoTicket Impressao_Comanda_Interna_PDV(qint64 ORDERID, const QString &Destino, const VariaveisTicket &v);
ResultadoTicket Impressao_Comanda_Interna_PDV_32(qint64 ORDERID, const QString &Destino, const VariaveisTicket &v);

// ---- Print runs of the calling screens

struct ResultadoLote {
    int enviados = 0;
    QStringList setoresComFalha;  // sectors whose ticket (or one of its printers) failed
    bool ok() const { return setoresComFalha.isEmpty(); }
};

// Launch on a table: this workstation's last printed batch of the order becomes older
// (impressao 1 -> 2, items and combo components), so the next batch prints only what follows.
void Preparar_Lancamento_Mesa(qint64 cd_pedido, const QString &IP_Estacao);

// "Imprimir ultimos" (and the automatic print after a launch): this workstation's new and last
// printed items of the table, every sector (double sectors on both printers), the pizza ticket,
// the combo tickets; then the new rows become the last printed batch (0 -> 1), except those of
// sectors whose ticket failed, which stay new. Width by IMPRESSAO_TAMANHO.
ResultadoLote Imprimir_Ultimos_Mesa(qint64 cd_pedido, const VariaveisTicket &v);

// The table print dialog: every item of the table, the double sectors once (first printer),
// then, when asked, the whole-table pizza ticket. Changes no print state.
ResultadoLote Imprimir_Comandas_Mesa(qint64 cd_pedido, const VariaveisTicket &v, bool comPizza);

// Counter sale closing: the five single sectors, "Pizza" (40 columns), the double sectors on
// both printers, then the combo tickets of the sale's module "PDV"; the printed combo rows go
// from new to old (0 -> 2), except those of failed sectors.
ResultadoLote Imprimir_Comandas_PDV(qint64 cd_pedido, const VariaveisTicket &v);

// Order pad, after an item is registered: the item's sector tickets (double sectors once), then
// the pad's new combo components (module "COMANDA"), which then go from 0 to 2 except those of
// failed sectors. `cd_desc` is the item's key, `cd_pedido` the pad's order key.
ResultadoLote Imprimir_Comandas_Comanda(qint64 cd_desc, qint64 cd_pedido, const VariaveisTicket &v);

// Delivery order: every sector (double sectors on both printers, or once each for the app-order
// confirmation, which always prints 40 columns), the pizza ticket and the combo tickets.
ResultadoLote Imprimir_Comandas_Entrega(const QString &orderid, qint64 cd_entrega, const VariaveisTicket &v,
                                        bool confirmacaoApp = false);

// Tells the operator which sectors did not print (nothing when all did). On tables the message
// says that their items go out with the next batch.
void Avisar_Falhas(const ResultadoLote &r, bool pendentesNoProximoLote);
