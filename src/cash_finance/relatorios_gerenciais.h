#pragma once
// The management reports of the report picker: each generator takes the period (and the one
// parameter some of them ask for), queries the local database, fills its layout form, heads it
// with the company block and the stored logo and opens it in the preview, which returns when the
// operator closes it. Every report shows its frame (titles, period, zero totals) for a period
// without rows. Period bounds are bound as dates; outside texts (operator, waiter, courier and
// customer names) as parameters.
//
// A sale's rows live in the live tables until a move takes them to their `_mov` twins: the day
// close for the tables, pads, counter sales and delivery orders, the archive move for the sold
// items, payments and cash book. A business date closed and opened again keeps its rows in both,
// and a close that leaves a delivery pending keeps the whole day live; every move copies and
// deletes in one transaction, so a row is in exactly one of the two. Every report of a period
// therefore reads both tables of each pair, whatever the period and the open day: the period's
// condition reaches each table of the pair (the engine carries a derived table's condition into
// each part of its union), and each table is read through the index on its date, so a report of
// the open day reads the history only for a date closed and opened again, and a past period only
// its own days. A join goes between base tables, never between two unions (which the engine
// would read whole and hash).

#include "base/currency.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

struct TPeriodoRelatorio {
    QDate inicio, fim;
    QString texto_inicio, texto_fim;  // as the dialog gave them, "dd/mm/yyyy"
    QString parametro;                // the dialog's list text (operator, waiter, courier, customer)
};

// The period the dialog left in Canais() (Relatorio_Data_Inicial, _Final, Relatorio_Parametro1);
// none when a bound is not a date.
std::optional<TPeriodoRelatorio> Periodo_Dos_Parametros();
// A period of two dates (tests, tools).
TPeriodoRelatorio Periodo_De(const QDate &inicio, const QDate &fim, const QString &parametro = {});

// The FROM text of a live table and its twin: a derived table `alias` of the columns named (or
// expressions over them) from the rows of both (both tables carry them). The period's condition
// goes on the derived table.
QString Origem_Periodo(const QString &ativa, const QString &historico, const QString &colunas,
                       const QString &alias = QStringLiteral("t"));

// Set only while the picker runs a report from F9: the counter-sale reports then list only the
// sales that carry a fiscal XML.
bool &Somente_Fiscal();

// OUTROS_RELATORIOS_80MM is "1": the products-sold report goes to the 40-column layout.
bool Produtos_Vendidos_Em_40_Colunas();

// The lists of the period dialog.
QStringList Operadores_Relatorio();                       // "TODOS", then every operator's name
QStringList Funcionarios_Relatorio(const QString &funcao);  // trimmed short names, in name order

// The sellers' commission rows of a period (only sellers with sales).
struct TComissaoVendedor {
    QString vendedor;
    Currency venda, comissao;
};
std::vector<TComissaoVendedor> Comissao_Vendedores(const TPeriodoRelatorio &p);
// A percentage in its plain text: decimal comma, no trailing zeros ("10", "12,5").
QString Percentual_Simples(Currency p);

// One NFC-e of the period as RPT_NFCE holds it.
struct TLinhaNFCe {
    qint64 numero = 0;
    QDate data;
    QString cliente;
    Currency sub_total, total;
    QString status;
};
// Gathers the NFC-e of the period into RPT_NFCE and reads them back in number order, then calls
// `usar` with them, all inside one transaction that is rolled back at the end: the scratch rows
// are never committed, so two workstations running the report at once each see only their own
// (and neither waits on the other's). RPT_NFCE is left as it was.
std::vector<TLinhaNFCe> Reunir_NFCe(const TPeriodoRelatorio &p, const std::function<void()> &usar = {});

// Opens the products-sold grouping of the period (both products-sold reports): per product
// (code and name) its smallest stock and its sums of sales, quantity and cost, over the open
// day's items and the archived ones. `operador` upper-cased, or empty for every operator.
class ConsultaRelatorio;
void Abrir_Produtos_Vendidos(ConsultaRelatorio &q, const TPeriodoRelatorio &p, const QString &operador = {});
// Opens the waiters' commission grouping of the period: per waiter the total of the items of the
// tables dated in it (open day's and archived).
void Abrir_Comissao_Garcom(ConsultaRelatorio &q, const TPeriodoRelatorio &p);
// Opens one waiter's detailed grouping: per product (name and code) the quantity and total of
// the waiter's items of the business dates of the period (open day's and archived).
void Abrir_Comissao_Garcom_Detalhado(ConsultaRelatorio &q, const TPeriodoRelatorio &p, const QString &garcom);

// The generators. Each previews its report and returns false when there was nothing to show.
bool Relatorio_Produtos_Vendidos(const TPeriodoRelatorio &p);  // parametro: operator ("" = TODOS)
bool Produtos_Vendidos_40(const TPeriodoRelatorio &p);
bool Produtos_Cancelados_Mesa_40(const TPeriodoRelatorio &p);
bool Relatorio_Pizzas_Vendidas_Tamanho(const TPeriodoRelatorio &p);
bool Relatorio_Produtos();
bool Relatorio_Clientes();
bool Relatorio_Fornecedores();

bool Relatorio_Comissao_Garcom(const TPeriodoRelatorio &p);
bool Relatorio_Comissao_Garcom_Detalhado(const TPeriodoRelatorio &p);  // parametro: waiter
bool Relatorio_Comissao_Entregador(const TPeriodoRelatorio &p);
bool Relatorio_Comissao_Vendedores(const TPeriodoRelatorio &p);

bool Relatorio_Pedidos_Delivery(const TPeriodoRelatorio &p);
bool Relatorio_Pedidos_Cancelados(const TPeriodoRelatorio &p);
bool Relatorio_Entregas_Entregador(const TPeriodoRelatorio &p);  // parametro: courier ("" = all)
bool Relatorio_Pedidos_Vendas_PDV(const TPeriodoRelatorio &p);
bool Relatorio_Pedidos_Vendas_PDV_Cancelados(const TPeriodoRelatorio &p);
bool Relatorio_Pedidos_Vendas(const TPeriodoRelatorio &p);
bool Relatorio_Pedidos_Vendas_Cancelados(const TPeriodoRelatorio &p);
bool Relatorio_Orcamentos(const TPeriodoRelatorio &p);

bool Relatorio_Contas_Receber(const TPeriodoRelatorio &p);  // parametro: customer ("TODOS" = all)
bool Relatorio_Contas_Pagar(const TPeriodoRelatorio &p);
bool Relatorio_Contas_Pagas(const TPeriodoRelatorio &p);
bool Relatorio_Contas_Recebidas(const TPeriodoRelatorio &p);

bool Relatorio_NFe_Emitidas(const TPeriodoRelatorio &p);
bool Relatorio_NFCe_Emitidas(const TPeriodoRelatorio &p);
