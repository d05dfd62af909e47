#pragma once
// The launch of one product on a table of the map: the refusals, the table that opens at its
// first item (cover charge and customer name), the item with its stock reservation, extras,
// combo components and production-monitor entry. All rows of one launch land together or not at
// all; the kitchen tickets are printed by the caller after the commit.

#include "base/currency.h"
#include "sales/salao.h"
#include "shell/registro/gravar_registro.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

struct TLancamentoMesa {
    QString mesa;        // the number box as typed
    QString codigo;      // the code box
    QString quantidade;  // the quantity box
    QString unitario;    // the unit price box ("##,##0.00")
    bool unitarioHabilitado = false;  // the operator may type the price (HABILITAR_UNITARIO_MESAS)
    QString obs;
    QString garcom;      // the waiter box (short name, code or password by GARCOM_MESA)
    std::vector<TOpcionalEscolhido> opcionais;
    // For a product with optional complements, once the table is known to take the launch: the
    // picker's choice, which replaces `opcionais`.
    std::function<std::vector<TOpcionalEscolhido>(const QString &codigo)> escolherOpcionais;
    // Asked only when the table opens: the number of covers for the day's cover value, and the
    // customer's name (SOLICITAR_CLIENTE_MESA "1").
    std::function<int(Currency valor)> perguntarCouvert;
    std::function<QString()> perguntarCliente;
    std::function<QString()> perguntarComanda;  // SOLICITAR_N_COMANDA_EM_MESAS "1"
};

struct TResultadoLancamento {
    bool lancado = false;
    QString mensagem;      // a refusal's text (caption "ATENÇÃO")
    bool aviso = false;    // the refusal takes the warning icon
    QString foco;          // the box to focus after a refusal: "mesa", "codigo", "garcom", "qtd", "unitario"
    QString garcom;        // the waiter's short name as found
    QString quantidade;    // the quantity launched
    QString mesa;          // the table "000"
    QString nomeProduto;
    qint64 cd_pedido = 0;
    qint64 cd_desc = 0;
    bool mesaAberta = false;  // the table opened with this launch
    // Refused because the table takes no launch now (in its bill check, being closed elsewhere,
    // its save lost): the screen drops the typed item, so that it does not go onto the next table.
    bool descartarItem = false;
    bool semPreco = false;    // refused for a unit price not above 0
};

// Runs the launch. Typed texts reach the database only as bound values.
TResultadoLancamento Lancar_Item_Mesa(const TLancamentoMesa &l);

// The open order of table `mesa` (1..270), opening it when it is free: the new `mesas` row gets
// `nomeCliente`. Runs inside the caller's unit.
struct TAberturaMesa {
    qint64 cd_pedido = 0;
    bool aberta = false;  // opened now
    QString status;       // the existing order's status
};
TAberturaMesa Abrir_Pedido_Mesa(int mesa, const QString &nomeCliente);

// The product of the code box: a number becomes six digits ("12" -> "000012"); then the code,
// the name and the bar code are tried in turn, each taken only when exactly one product has it.
struct TProdutoMesa {
    QString codigo;
    QString nome;
    Currency venda;
    Currency preco2;
    // Two prices to choose from: preco2 above 0 and other than venda.
    bool doisPrecos() const { return preco2 > Currency{} && preco2 != venda; }
};
std::optional<TProdutoMesa> Procurar_Produto_Mesa(const QString &texto);

// The cover charge typed as COUVERT on an open table: the day's cover value (by the clock's
// date, no time window) times the number of covers asked replaces the table's cover item.
enum class TCouvertManual { Lancado, Recusado, Produto };  // Produto: look the text up as a product
struct TResultadoCouvert {
    TCouvertManual resultado = TCouvertManual::Recusado;
    QString mensagem;
};
TResultadoCouvert Lancar_Couvert_Manual(const QString &mesa, const QString &garcom, const std::function<int(Currency)> &perguntarQtd);

// With automatic kitchen printing on (IMP_AUTOMATICAMENTE_CI "1") every launched item goes to the
// kitchen right after its launch. An item that did not (its workstation died between the launch's
// commit and its print run, or the run itself failed) is printed by this: this workstation's
// items of the day's tables still new (print state 0) or left being printed (3), table by table, each table's earlier
// batch made older first so that only the pending items print. The cover-charge item never goes
// to the kitchen and does not count. Failures are not told: the items stay new for the next run.
// At start-up (`naPartida`), items of an order already closed or of another business day than
// this workstation's are not printed: those never sent are held back (they stay on the order and
// its bill), those a cut-off run had claimed count as printed. The batch job prints them all.
// Run at start-up and by the floor's batch job. Returns the number of tables printed.
int Imprimir_Pendentes_Cozinha(bool naPartida = false);

// One row through the record writer, local only, key last (a failed insert fails the open unit).
void Gravar_Linha_Salao(const QString &tabela, const std::vector<TParSql> &pares, const QString &chave, qint64 valor);
