#pragma once
// The key generator: the stored procedure `CH_PRIMARIA` of the local database and the procedure
// objects that call it. Input `CAMPO` names a counter (a column of `parametros`, in any letter
// case: `CD_DESC`, `CD_PEDIDO`, `NUMERO_ENTREGA`, `CD_ENTREGA`, `CODIGO_PRODUTO`, `CD_PRODUTO`,
// `cd_pedido_interno`, ...); the one output is the counter's previous value plus one.
//
// Every integer column of `parametros` is a counter, kept by a Firebird sequence of its own (the
// table CH_PRIMARIA_CONTADORES names it, with the offset that turns the sequence's value into the
// counter's). A draw is a GEN_ID: it takes no lock and is undone by nothing, so no two draws on
// any workstations get the same key, no save ever waits for another workstation's transaction
// to draw one, and a save that is rolled back leaves its keys unused for good. The counters row of
// `parametros` is not written by a draw: its column holds the value last written there.
//
// Setting a counter (the day close starting the delivery numbers again from the pending ones):
// writing a new value into the counter's column of `parametros` sets it, in that transaction, so
// that the next key is that value plus one; Definir_Contador sets it whatever the column held.
// Valor_Contador reads the counter's current value (the last key handed out).
//
// The callers' sequence stays as it was: set CAMPO, ExecProc, commit-retaining on the shared
// transaction (nothing left to do there), read Params(0) as an integer or as trimmed text.
//
// A routine that writes many rows at once reserves their keys with Reservar_Chaves: one draw hands
// over a run of consecutive keys that no other workstation gets any of.

#include "shell/banco/dm2.h"

class TProcChave {
public:
    TProcChave(TBancoLocal &banco, TTransacaoLocal &transacao) : banco_(banco), transacao_(transacao) {}

    static QString StoredProcName() { return QStringLiteral("CH_PRIMARIA"); }

    // Only "CAMPO" is an input.
    void ParamByName(const QString &nome, const QVariant &valor);
    void Prepare() {}
    // Draws the next key; throws ErroBanco (unknown counter, no settings row, lost connection).
    void ExecProc();
    // Params(0) is the output parameter after ExecProc (the input CAMPO follows it).
    TCampo Params(int indice) const;

    // Advances the counter CAMPO by `quantidade` (at least 1) at once and returns the first key of
    // the run; the counter ends at its last one. Throws ErroBanco like ExecProc.
    qint64 Reservar(int quantidade);

private:
    TBancoLocal &banco_;
    TTransacaoLocal &transacao_;
    QString campo_;
    QVariant saida_;
};

// Set CAMPO, execute and read the key: the whole calling sequence in one call.
qint64 Gerar_Chave(TProcChave &proc, const QString &campo);
// The same on the data container's `IBStoredProc1`.
qint64 Gerar_Chave(const QString &campo);
// `quantidade` consecutive keys of the counter in one draw; returns the first of them.
qint64 Reservar_Chaves(TProcChave &proc, const QString &campo, int quantidade);
qint64 Reservar_Chaves(const QString &campo, int quantidade);

// The counter's current value: the last key handed out, or the value it was set to.
qint64 Valor_Contador(const QString &campo);
// Sets the counter so that its next key is `valor` + 1, in the shared transaction (inside an
// open block or unit it lands, or not, with it). Throws ErroBanco for an unknown counter.
void Definir_Contador(const QString &campo, qint64 valor);

// Takes, inside the open block (a unit of work), the lock of one thing that saves must do one at a
// time across workstations (`nome` a kind of the program's own, `valor` which one: "MESA", "12").
// It is held until the block ends. Another workstation's block that takes the same lock waits for
// this one to end and then fails with an update conflict (ErroBanco::conflito()), so that its
// unit runs again and sees what this one committed. Draws of keys never need it.
void Travar_Chave(const QString &nome, const QString &valor);

// The pool of shared work queries, created once by Criar_Queries and kept for the whole run. The
// members reserved by the shared routines are separate objects from the general ones.
struct TPoolConsultas {
    explicit TPoolConsultas(TDM2 &dm);

    // Reserved members.
    TConsulta Qy_Registro_Contar;       // record writer: existence count
    TConsulta Qy_Registro_Gravar;       // record writer and delete writer: the statements
    TConsulta Qy_SQL_Pendente_Id;       // outbox writer: the statement id
    TConsulta Qy_Estoque;               // stock routines: the product's stock
    TConsulta Qy_Estoque_Combo;         // stock routines: combo components
    TConsulta Qy_Monitor;               // production-monitor routine
    TConsulta Qy_Item;                  // item description: the item row
    TConsulta Qy_Item_Opcoes;           // item description: options and extras
    TConsulta Qy_SQL_Pendente_Ler;      // outbox replay: reading the queued statements
    TConsulta Qy_SQL_Pendente_Apagar;   // outbox replay: deleting the sent ones
    // General members that screens borrow.
    TConsulta Qy_Grupos_Touch;          // category pages of the touch ordering screen
    std::vector<std::unique_ptr<TConsulta>> Qy_Geral;

    // Key generators of the screens (most screens; the tables, order-pad, counter-sale closing
    // and electronic order-pad screens).
    TProcChave SP_Chave_Primaria;
    TProcChave SP_Chave_Primaria2;

    // Total number of work queries of the pool.
    static constexpr int kTotalConsultas = 59;
};

// Creates the pool on `DM2` (once; later calls keep the existing one). Opens nothing.
void Criar_Queries();
// The pool; null before Criar_Queries.
TPoolConsultas *Pool_Consultas();
// Frees the pool (end of run, tests).
void Liberar_Queries();

// Reopens the touch ordering screens' category list (the pool's Qy_Grupos_Touch, "select * from
// grupos order by pag,grupo") at its first page: the start-up and every category save call it.
// Nothing happens before the pool exists.
void Reabrir_Grupos_Touch();
