#pragma once
// The key generator: the stored procedure `CH_PRIMARIA` of the local database and the procedure
// objects that call it. Input `CAMPO` names a counter (a column of `parametros`, in any letter
// case: `CD_DESC`, `CD_PEDIDO`, `NUMERO_ENTREGA`, `CD_ENTREGA`, `CODIGO_PRODUTO`, `CD_PRODUTO`,
// `cd_pedido_interno`, ...); the one output is the counter's previous value plus one.
//
// Each draw runs in a short transaction of its own on the generator's connection and is
// committed before ExecProc returns, so no two draws, on any workstations, get the same key, and
// a draw never waits on the caller's open work. When two workstations hit the counter row at the
// same moment the later one gets Firebird's update conflict; the draw is then repeated. Only when
// the shared transaction has a block open that has already worked on `parametros` does the draw
// run inside that block (it could otherwise wait on this very workstation's lock); it then lands
// with the block, as the callers' write-then-commit sequence expects.
//
// The callers' sequence stays as it was: set CAMPO, ExecProc, commit-retaining on the shared
// transaction (nothing left to do there), read Params(0) as an integer or as trimmed text.
//
// A routine that writes many rows at once reserves their keys with Reservar_Chaves: one update of
// the counter row hands over a run of consecutive keys, under the same rules as a single draw (own
// short transaction, or inside the open block or unit of work), so a run of N rows takes the row's
// lock once instead of N times, and no other workstation gets any key of the run.

#include "shell/banco/dm2.h"

#include <QSet>

#include <functional>

class TProcChave {
public:
    TProcChave(TBancoLocal &banco, TTransacaoLocal &transacao) : banco_(banco), transacao_(transacao) {}

    static QString StoredProcName() { return QStringLiteral("CH_PRIMARIA"); }

    // Only "CAMPO" is an input.
    void ParamByName(const QString &nome, const QVariant &valor);
    void Prepare() {}
    // Draws the next key; throws ErroBanco (unknown counter, lost connection, a conflict that
    // outlasted every retry).
    void ExecProc();
    // Params(0) is the output parameter after ExecProc (the input CAMPO follows it).
    TCampo Params(int indice) const;

    // Advances the counter CAMPO by `quantidade` (at least 1) in one update and returns the first
    // key of the run; the counter ends at its last one. Only integer columns of `parametros` are
    // counters, as for CH_PRIMARIA; throws ErroBanco like ExecProc.
    qint64 Reservar(int quantidade);

private:
    QVariant sortear(const std::function<QVariant(TConsulta &)> &sorteio);
    void confirmarContador(TConsulta &q, const QString &nome);

    TBancoLocal &banco_;
    TTransacaoLocal &transacao_;
    QString campo_;
    QVariant saida_;
    QSet<QString> contadores_;  // names already confirmed as integer columns of parametros
};

// Set CAMPO, execute and read the key: the whole calling sequence in one call.
qint64 Gerar_Chave(TProcChave &proc, const QString &campo);
// The same on the data container's `IBStoredProc1`.
qint64 Gerar_Chave(const QString &campo);
// `quantidade` consecutive keys of the counter in one update; returns the first of them.
qint64 Reservar_Chaves(TProcChave &proc, const QString &campo, int quantidade);
qint64 Reservar_Chaves(const QString &campo, int quantidade);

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
