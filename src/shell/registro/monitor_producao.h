#pragma once
// The production monitor's rows (table `monitor_producao`, read by the production monitor server
// and shown per sector), the full text of an order item, and the item counts of a delivery order.

#include <QString>

#include <vector>

// One item for the production monitor. Named fields so that no caller can swap two texts.
struct TItemMonitor {
    QString cd_desc;      // the item row's key (or a new key for a consolidated row), bare integer
    QString codigo;       // product code, or "PIZZA"
    QString nome;         // item text
    QString descricao;    // further description, often empty
    QString complemento;  // the item's note
    QString quantidade;   // Brazilian amount text
    QString garcom;       // e.g. "Garçom: " + name
    QString modulo;       // "MESA", "COMANDA", "PDV", "DELIVERY"
    QString numero;       // table, order-pad or order number as the caller shows it
    QString descricao_completa; // a consolidated card's whole text; written with the row when not empty
    bool chave_nova = false;    // cd_desc was just drawn for this row: inserted without looking for a row to rewrite
};

// Writes (or rewrites, for the same cd_desc) the item's row with the preparation destination of
// its product group, "PIZZA" for pizza codes; writes nothing for a product without destination
// or with "NENHUMA". Each call draws a new sequence number that no other workstation gets. The
// row is not mirrored to the cloud (except on a cloud-only workstation). Throws ErroBanco, and
// std::runtime_error (before anything is written) for a cd_desc or quantity that is not a number.
void Lancar_Monitor_Producao(const TItemMonitor &item);
// The same for the rows of one run (a consolidation), in order: each code's destination is looked
// up once, and the sequence numbers of the rows written are reserved in one block. Every item is
// checked before anything is written.
void Lancar_Monitor_Producao(const std::vector<TItemMonitor> &itens);

// The destination Lancar_Monitor_Producao would give the code (upper case; empty for none), and
// the code it would write ("PIZZA" for a pizza code without group destination).
struct TDestinoMonitor {
    QString destino;
    QString codigo;
};
TDestinoMonitor Destino_Monitor(const QString &codigo);

// Name, "Obs: " note, options and extras of an order item, for "DELIVERY", "MESA", "COMANDA",
// "PDV" and "IFOOD". An unknown module word or a missing item gives an empty text.
QString Descricao_Item_Completa(const QString &cd_desc, const QString &modulo);

// Sum of the item quantities of a local delivery order (by ORDERID), and of those whose product
// needs preparation, as decimal text with a comma ("0" for none).
QString Qtd_Itens_Pedido(const QString &orderid);
QString Qtd_Itens_Preparo(const QString &orderid);
