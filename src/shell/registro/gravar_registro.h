#pragma once
// The record writer and its cloud mirror. Whole-record inserts and updates of the program go
// through Gravar_Registro: the caller hands it one (column, value) pair per call and the key pair
// last with the execute flag; the row with that key is then updated when it exists, inserted
// otherwise, and the same record is mirrored to the cloud copy (the local table's name in lower
// case) by the workstation's cloud mode. Excluir_Registro deletes by key the same way,
// Alterar_Registros changes or deletes rows by any condition; Gravar_Registro_Nuvem writes
// records that exist only in the cloud.
//
// The cloud copy goes through the outbox SQL_PENDENTE (sql_pendente.h): a mirrored local write
// puts its cloud statement there in the same transaction as its rows (the save's unit, or a unit
// of its own), so a workstation that goes down at any moment leaves both or neither; once the
// transaction is committed the outbox is sent, oldest row first, and each row leaves it when the
// cloud has run it. What the cloud cannot take waits there for the outbox job. A record reaches
// the cloud as its update followed by its insert when the cloud has no row with the key, run in
// one cloud transaction, so the cloud ends with the record whatever it held before.
//
// Values are typed (text, integer, money, date, time, null). Local statements take them as bound
// parameters; cloud statements are MySQL text written by the quoting routine of sql_texto.h, so
// a value can never change what a statement does. The cloud statements pick their rows (key and
// extra conditions) comparing a text as the local database does, case and accents included: the
// cloud's usual collations would also take a row that differs only in case. Every date value is written 'yyyy-mm-dd' on
// the cloud, whatever its column is called. Table and column names must be the program's own
// constants; a name that is not a plain identifier is refused.
//
// Where the key alone does not identify the row, the caller adds conditions with
// Complemento_Where after the last non-execute call and before the execute call; they apply to
// the count, the update and the delete of that one call and are gone afterwards.
//
// Everything here runs on the user-interface thread; a write sequence must not be interleaved
// with another.

#include "shell/banco/erro_banco.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/banco/sql_texto.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <stdexcept>
#include <vector>

struct TParSql {
    QString campo;
    TValorSql valor;
};

// The pairs of the record being written, in call order, and the extra key conditions of the
// next call.
struct TGravar_Registro {
    static constexpr int kMaximoCampos = 201;
    std::vector<TParSql> pares;
    std::vector<TParSql> condicoes;

    void Limpar() {
        pares.clear();
        condicoes.clear();
    }
};

// The one buffer that every writer shares.
TGravar_Registro &Registro_Gravar();

// Adds "and <campo> = <valor>" (or "is null") to the key condition of the next call of
// Gravar_Registro or Excluir_Registro.
void Complemento_Where(const QString &campo, const TValorSql &valor);

// Stores one pair; with `executar` the pair is the key and the record is written. Returns false
// when the local insert failed: the operator has been told, and nothing went to the cloud.
// Errors of the local count, update or outbox reach the caller as ErroBanco; the buffer is
// emptied whatever happens.
bool Gravar_Registro(const QString &tabela, const QString &campo, const TValorSql &valor, bool executar);

// Deletes by key, locally and in the cloud (or queued), by the cloud mode.
void Excluir_Registro(const QString &tabela, const QString &campo, const TValorSql &valor);

// A change or deletion of mirrored rows by any condition (the receipts of one order, the items of
// a table marked paid): `sql` is the program's own "update ..." or "delete ..." statement, valid
// on both databases (table and column names as plain identifiers, the table written in lower
// case as the cloud copy names it), with one "?" per value (never inside a literal). It runs on the local database with
// the values bound, and, by the cloud mode and Replicar_Nuvem (set before the call, back to 0
// after it), its cloud statement, written as Comando_Nuvem writes it, goes to the outbox with it.
// Returns the local rows changed. Throws ErroGravacao for another kind of statement or when the
// values do not match the marks (nothing run), ErroBanco from the local database.
int Alterar_Registros(const QString &sql, const std::vector<TValorSql> &valores);

// What became of a cloud-only write.
enum class TEnvioNuvem {
    Guardado,     // a pair stored; the record is written at the execute call
    Enviado,      // the cloud took it
    Enfileirado,  // the cloud could not take it: queued in the outbox for the replay
    Recusado,     // no cloud configured (Nivel_Replicacao below 2): nothing sent, nothing queued
    Adiado,       // inside a unit of work: queued with its rows, sent when it commits, dropped on a rollback
};

// Same calling convention; writes only the cloud table (update when a row with the key exists,
// insert otherwise). A statement that cannot be sent, or fails, is queued when the cloud is
// configured (Nivel_Replicacao 2 or more); inside a unit of work the record goes to the outbox
// with the unit's rows. Pending key conditions are cleared, not used.
TEnvioNuvem Gravar_Registro_Nuvem(const QString &tabela, const QString &campo, const TValorSql &valor, bool executar);

// A set-based statement for the cloud copy (a cascade, a blanking, a bulk price change) that the
// record writer cannot express row by row. `sql` is the program's own MySQL text with one "?"
// per value (never inside a literal); each "?" is replaced by its value written by the MySQL
// quoting routine, and from the statement's WHERE on as a value that picks rows (a text compared
// with case and accents, as the local database compares it: Valor_Comparado of the dialect). On a workstation with a cloud (Nivel_Replicacao 2 or more) the statement goes to the outbox
// and is sent when the cloud is connected; inside a unit of work (or a block) it is queued with
// the unit's rows and sent after the commit (dropped on a rollback). Without a cloud nothing is
// sent. Returns the statement as written; throws ErroGravacao when the number of values does not
// match the marks.
QString Enviar_Comando_Nuvem(const QString &sql, const std::vector<TValorSql> &valores = {});
// The statement as Enviar_Comando_Nuvem writes it, without sending it.
QString Comando_Nuvem(const QString &sql, const std::vector<TValorSql> &valores);

// ---- Unit of work
//
// A save of several rows (an order with its items, receipts and stock; an opening with its
// movement and shift rows) runs in one unit, so that all of it lands or none of it does:
//  - the local statements of the record writer, the stock routines, the production monitor rows,
//    the combo rows, the outbox and the print runs join the unit's block of the shared
//    transaction and commit nothing on their own (CommitRetaining does nothing inside a unit);
//  - their cloud statements go to the outbox inside the unit, committed with the local rows, and
//    are sent in order once the commit is done; a rollback drops them with the rows;
//  - a write that fails inside it (Gravar_Registro returning false, an exception) fails the
//    unit: Confirmar rolls it back and returns false;
//  - a unit opened inside another joins it; only the outermost commits.
// Executar_Unidade is the usual form: it also runs the whole unit again when another
// workstation changed a row the unit changes (Firebird's update conflict), for a while.
//
// Rules for every caller of the writer:
//  - integers are bound as integers (TValorSql::Inteiro or an int), never as text: the writer
//    refuses a text for a column the table declares as integer (Qt's driver would store 0), and
//    writes a whole amount there as its number but refuses one with cents;
//  - dates as QDate, times as QTime, money as Currency;
//  - Modo_Nuvem().Replicar_Nuvem is set before each key call; it is back to 0 after it;
//  - a save of more than one row runs in a unit (Executar_Unidade); a single row may run alone,
//    and is then durable when the call returns.
// How long a unit keeps running again after update conflicts before the error reaches the caller.
inline constexpr int kEsperaUnidadeMs = 30000;

class TUnidadeTrabalho {
public:
    TUnidadeTrabalho();
    ~TUnidadeTrabalho();  // not confirmed: rolled back (an inner unit fails the outer one)
    TUnidadeTrabalho(const TUnidadeTrabalho &) = delete;
    TUnidadeTrabalho &operator=(const TUnidadeTrabalho &) = delete;
    // Outermost: commits, then sends the held cloud statements; false (everything rolled back)
    // when a write failed inside the unit. Inner: false when the unit has already failed.
    bool Confirmar();
    static bool Ativa();
    // Fails the open unit (nothing when none is open).
    static void Falhar();

private:
    void desfazer() noexcept;
    bool externa_;
    bool encerrada_ = false;
};

// Reads that belong to one operation (a launch looking up the product, the waiter, the table and
// the closings in progress before its unit), run in one transaction instead of one each: every
// transaction costs Firebird a synchronous write at its start and another at its end. Where no
// block is open, the group opens one: its reads see the database as it was at the first of them,
// and a unit of work run inside the group takes its transaction over (and ends it). Encerrar, or
// the end of the scope, ends the group: call it before any question to the operator, so that no
// dialog waits inside a transaction. Left by an exception, the group's transaction is undone.
class TLeituraAgrupada {
public:
    TLeituraAgrupada();
    ~TLeituraAgrupada();
    TLeituraAgrupada(const TLeituraAgrupada &) = delete;
    TLeituraAgrupada &operator=(const TLeituraAgrupada &) = delete;
    void Encerrar();

private:
    bool propria_ = false;
    int excecoes_ = 0;
};

// Runs `trabalho` in a unit (joining an open one). False from `trabalho` or a failed write rolls
// the unit back and returns false; an exception rolls it back and goes on to the caller; an
// update conflict runs the whole unit again, for up to kEsperaUnidadeMs.
bool Executar_Unidade(const std::function<bool()> &trabalho);

// Runs a cloud step now, or, inside a unit (or a block opened by hand), after its local commit
// (dropped on a rollback).
void Apos_Confirmar(std::function<void()> envio);

// Builds the cloud statement of the buffered record and appends it to SQL_PENDENTE. `operacao`
// "INSERT" queues the insert, "UPDATE" the update; an empty operation (not known: a cloud-only
// workstation offline) queues the update followed by an insert that runs only when no row has
// the key, so that replaying them creates or updates the row as the cloud needs. Empties the
// buffer.
void Gravar_SQL_Pendente(const QString &tabela, const QString &campo, const TValorSql &valor, const QString &operacao);

// Reads the cloud server's clock into Modo_Nuvem().Data_Servidor (on the sending thread, so a
// silent cloud costs a moment: then the clock it gave last, moved on by the time since); false
// when offline, on any error, or when it never answered in this run (Data_Servidor unchanged).
bool Data_Hora_Servidor();

// The cloud statements of a record (MySQL text; the table in lower case, dates 'yyyy-mm-dd').
QString Sql_Nuvem_Contar(const QString &tabela, const QString &campo, const TValorSql &valor,
                         const std::vector<TParSql> &condicoes);
QString Sql_Nuvem_Update(const QString &tabela, const std::vector<TParSql> &pares, const QString &campo,
                         const TValorSql &valor, const std::vector<TParSql> &condicoes);
QString Sql_Nuvem_Insert(const QString &tabela, const std::vector<TParSql> &pares);
// Insert that adds nothing when a row with the key (and conditions) exists.
QString Sql_Nuvem_Insert_Se_Ausente(const QString &tabela, const std::vector<TParSql> &pares, const QString &campo,
                                    const TValorSql &valor, const std::vector<TParSql> &condicoes);
QString Sql_Nuvem_Delete(const QString &tabela, const QString &campo, const TValorSql &valor,
                         const std::vector<TParSql> &condicoes);
