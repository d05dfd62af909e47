#pragma once
// The shared data container of the local database: the connection `banco`, the shared
// transaction `IBTransaction1`, the key procedure object `IBStoredProc1` and the settings row
// dataset `tb_Parametros`, plus the query objects that every screen and shared routine uses.
//
// Transactions. Firebird's commit-retaining cannot be had through Qt's driver, so the shared
// transaction works this way instead:
//  - outside a block, every statement runs in a short transaction of its own, committed before
//    Open/ExecSQL returns: a write is durable when the call returns, and what another
//    workstation committed is seen by the next statement (read-committed between statements);
//  - a query's rows are read whole when it opens, so an open dataset keeps working whatever is
//    committed afterwards;
//  - `IBTransaction1.StartTransaction()` opens a block (snapshot isolation) in which statements
//    stay undone until `Commit` (or `CommitRetaining`, which commits and opens the next block);
//    `Rollback` undoes them. A block is for work that must land whole (the day close's moves).
//  - outside a block `CommitRetaining` has nothing left to commit and returns at once, so the
//    callers' "write, then commit-retaining" sequence keeps its meaning;
//  - outside a block, a statement that meets another workstation's change of the same rows
//    (Firebird's update conflict) is run again, for up to ten seconds; inside a block the
//    conflict reaches the caller, whose block must then be rolled back or retried.
// Every failure is thrown as ErroBanco, with `conexaoPerdida()` for a lost server.
//
// All objects belong to the thread that created the data container (the user-interface thread);
// another thread opens its own connection with `banco.Nova_Conexao`.

#include "base/currency.h"
#include "shell/banco/banco_criacao.h"
#include "shell/banco/dialeto_sql.h"
#include "shell/banco/erro_banco.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QSqlQuery;
class TDM2;
class TTransacaoLocal;

// What a query runs on: a connection, its SQL dialect, and how one statement's work is wrapped.
// The local database's shared transaction is one; the cloud copy and the side connections of the
// business-day store and of the threads are others (TConexaoDireta). Every failure on any of them
// reaches the caller as ErroBanco, classified by the dialect.
class TConexaoSql {
public:
    virtual ~TConexaoSql() = default;
    virtual QSqlDatabase &conexao() = 0;
    virtual const TDialetoSql &dialeto() const = 0;
    // Runs one statement's work: inside the open block, or on its own (committed when it returns).
    virtual void Executar_Comando(const std::function<void()> &trabalho) = 0;
    // Whether a statement that met another workstation's change may simply run again: it was a
    // transaction of its own and nothing of it remains.
    virtual bool Pode_Repetir() const = 0;
    virtual void Registrar_Comando(const QString &) {}
};

// A connection used as it is: each statement commits on its own (both drivers do so outside a
// transaction), and Iniciar/Confirmar/Desfazer open and end a block; TBlocoSql is the scoped form.
class TConexaoDireta final : public TConexaoSql {
public:
    TConexaoDireta(QSqlDatabase db, const TDialetoSql &dialeto) : db_(std::move(db)), dialeto_(&dialeto) {}
    // By the Qt connection's name, looked up at each statement and let go after it (outside a
    // block), so that the connection can be closed, replaced or removed between statements.
    TConexaoDireta(const QString &nomeConexao, const TDialetoSql &dialeto) : nome_(nomeConexao), dialeto_(&dialeto) {}
    QSqlDatabase &conexao() override;
    const TDialetoSql &dialeto() const override { return *dialeto_; }
    void Executar_Comando(const std::function<void()> &trabalho) override;
    bool Pode_Repetir() const override { return !emBloco_; }
    void Iniciar();
    void Confirmar();
    void Desfazer() noexcept;
    bool Em_Bloco() const { return emBloco_; }
    const QString &Nome() const { return nome_; }

private:
    void soltar();
    QString nome_;
    QSqlDatabase db_;
    const TDialetoSql *dialeto_;
    bool emBloco_ = false;
};

// A block on a direct connection: begun at construction, undone at the end of the scope unless
// confirmed.
class TBlocoSql {
public:
    explicit TBlocoSql(TConexaoDireta &conexao) : c_(conexao) { c_.Iniciar(); }
    ~TBlocoSql() {
        if (!confirmado_) c_.Desfazer();
    }
    TBlocoSql(const TBlocoSql &) = delete;
    TBlocoSql &operator=(const TBlocoSql &) = delete;
    void Confirmar() {
        c_.Confirmar();
        confirmado_ = true;
    }

private:
    TConexaoDireta &c_;
    bool confirmado_ = false;
};

class TBancoLocal {
public:
    TBancoLocal();
    ~TBancoLocal();
    TBancoLocal(const TBancoLocal &) = delete;
    TBancoLocal &operator=(const TBancoLocal &) = delete;

    // "path" (embedded) or "host:path" / "host/port:path" (server).
    QString DatabaseName() const { return nome_; }
    void SetDatabaseName(const QString &nome);
    void SetEndereco(const EnderecoBanco &endereco);
    void SetLogin(const QString &usuario, const QString &senha);
    // The login the connection opens with (for work that attaches beside it, as the backup).
    const QString &Usuario() const { return usuario_; }
    const QString &Senha() const { return senha_; }

    // Opens the connection (character set UTF8); throws ErroBanco.
    void Open();
    // Work run on the connection right after every opening, the first and each one made again
    // after the server ended the last: what must be in place before any transaction of the new
    // connection can hold a row (the workstation's lease). When it throws, the opening fails.
    void Ao_Abrir(std::function<void(QSqlDatabase &)> trabalho) { aoAbrir_ = std::move(trabalho); }
    // The last opening reached the server and its work after opening failed (the network went
    // again at that moment): the connection was closed, and the next transaction opens it again.
    bool Abertura_Interrompida() const { return aberturaInterrompida_; }
    void Close();
    bool Connected() const;

    // A second connection to the same database with the same login, opened, for another thread
    // or for work that must commit apart from the shared transaction. Close it with
    // QSqlDatabase::removeDatabase(nome) when done.
    QSqlDatabase Nova_Conexao(const QString &nome) const;

    QSqlDatabase &conexao() { return db_; }
    const QString &nomeConexaoQt() const { return nomeQt_; }
    // A second connection of this container, opened at first use and kept: work that must
    // commit on its own whatever block the shared transaction has open (the outbox's sending
    // takes its rows there).
    QSqlDatabase &conexaoLateral();

private:
    QString nomeQt_;
    QString nomeLateral_;
    QSqlDatabase lateral_;
    QString nome_;
    QString usuario_ = QStringLiteral("SYSDBA");
    QString senha_;
    QSqlDatabase db_;
    std::function<void(QSqlDatabase &)> aoAbrir_;
    bool aberturaInterrompida_ = false;
};

class TTransacaoLocal final : public TConexaoSql {
public:
    explicit TTransacaoLocal(TBancoLocal &banco) : banco_(banco) {}
    QSqlDatabase &conexao() override { return banco_.conexao(); }
    const TDialetoSql &dialeto() const override;
    void Executar_Comando(const std::function<void()> &trabalho) override { executar(trabalho); }
    bool Pode_Repetir() const override { return !emBloco_; }
    void Registrar_Comando(const QString &sql) override;

    // The connection is open: the shared transaction is usable.
    bool Active() const { return banco_.Connected(); }
    bool InTransaction() const { return emBloco_; }

    void StartTransaction();
    void Commit();
    void CommitRetaining();
    void Rollback();
    // While the record writer's unit of work holds the block, Commit and CommitRetaining of the
    // routines inside it do nothing: only the unit ends the block.
    void Definir_Unidade(bool ativa) { unidade_ = ativa; }
    bool Em_Unidade() const { return unidade_; }
    // Work that belongs after the open block's commit (what the cloud is sent of it): run, in
    // the order given, once the block is committed, outside any block; dropped when the block is
    // rolled back. Without an open block it runs at once.
    void Apos_Commit(std::function<void()> trabalho);

    // Runs one statement's work: inside the open block, or in a transaction of its own that is
    // committed before returning (rolled back when `trabalho` throws).
    template <class F> void executar(F &&trabalho);

private:
    void iniciar();
    void confirmar();
    void desfazer() noexcept;
    void executarAposCommit();

    TBancoLocal &banco_;
    bool emBloco_ = false;
    bool unidade_ = false;
    std::vector<std::function<void()>> aposCommit_;
};

// One column value of a row.
class TCampo {
public:
    TCampo() = default;
    TCampo(QString nome, QVariant valor, bool textoFixo = true)
        : nome_(std::move(nome)), valor_(std::move(valor)), textoFixo_(textoFixo) {}

    const QString &FieldName() const { return nome_; }
    const QVariant &Value() const { return valor_; }
    bool IsNull() const { return valor_.isNull(); }
    QString AsString() const;  // without the blank padding of CHAR columns; other text as stored
    int AsInteger() const;
    qint64 AsLargeInt() const;
    Currency AsCurrency() const;
    QDate AsDate() const;
    QTime AsTime() const;
    QDateTime AsDateTime() const;
    QByteArray AsBytes() const;

private:
    QString nome_;
    QVariant valor_;
    bool textoFixo_ = true;
};

// A query of one of the program's databases: close it, give it its SQL text (and parameters),
// then Open a select or ExecSQL any other statement. Parameters are written ":name" or "?" in the
// text and given with ParamByName / AddParam; outside input always goes that way.
class TConsulta {
public:
    // On the local database's shared transaction.
    TConsulta(TBancoLocal &, TTransacaoLocal &transacao) : conexao_(&transacao) {}
    // On another connection (not owned; it must outlive the query).
    explicit TConsulta(TConexaoSql &conexao) : conexao_(&conexao) {}
    // On a connection the query keeps alive.
    explicit TConsulta(std::shared_ptr<TConexaoSql> conexao) : dona_(std::move(conexao)), conexao_(dona_.get()) {}

    void Close();
    void SetSQL(const QString &sql);
    const QString &SQL() const { return sql_; }

    void ParamByName(const QString &nome, const QVariant &valor);
    void AddParam(const QVariant &valor);
    void ClearParams();

    void Open();
    void ExecSQL();

    bool Active() const { return ativo_; }
    bool Eof() const { return !ativo_ || atual_ >= static_cast<int>(linhas_.size()); }
    bool IsEmpty() const { return linhas_.empty(); }
    int RecordCount() const { return static_cast<int>(linhas_.size()); }
    int RecNo() const { return atual_ + 1; }
    void First() { atual_ = 0; }
    void Next() { if (atual_ < RecordCount()) ++atual_; }
    void Prior() { if (atual_ > 0) --atual_; }
    void Last() { atual_ = linhas_.empty() ? 0 : RecordCount() - 1; }
    // Moves to the 1-based record; false when it does not exist.
    bool MoveBy(int deslocamento);

    // A select read a part at a time, for a list that shows its first rows before the rest are
    // read: Abrir_Em_Partes runs it and reads the first `primeiras` rows, Ler_Mais reads up to n
    // more onto the end of the rows read (false when none was left). The statement stays open on
    // its connection between the calls, so the query needs a connection of its own; it ends with
    // its last row, Close or SetSQL. Numbers come with the precision asked for.
    void Abrir_Em_Partes(int primeiras, QSql::NumericalPrecisionPolicy precisao = QSql::HighPrecision);
    bool Ler_Mais(int n);
    bool Leitura_Completa() const { return !cursor_; }

    // Runs the statement once for each list of positional parameters, prepared once (the rows of
    // one insert): the whole list is one statement's work, so outside a block it lands whole or
    // not at all. RowsAffected is not counted.
    void Executar_Lote(const std::vector<QVariantList> &linhas);

    int FieldCount() const { return nomes_.size(); }
    const QStringList &FieldNames() const { return nomes_; }
    bool FieldExists(const QString &nome) const;
    // Field of the current row; throws ErroBanco for an unknown name or when there is no row.
    TCampo FieldByName(const QString &nome) const;
    TCampo Fields(int indice) const;
    // Rows changed by the last ExecSQL.
    int RowsAffected() const { return afetadas_; }

private:
    void executar(bool selecao);

    std::shared_ptr<TConexaoSql> dona_;
    TConexaoSql *conexao_;
    QString sql_;
    std::vector<std::pair<QString, QVariant>> nomeados_;
    QVariantList posicionais_;
    QStringList nomes_;
    std::vector<bool> fixos_;  // CHAR columns, whose blank padding is not part of the value
    QHash<QString, int> indice_;
    std::vector<QVariantList> linhas_;
    int atual_ = 0;
    bool ativo_ = false;
    int afetadas_ = 0;
    std::shared_ptr<QSqlQuery> cursor_;  // the statement of a read in parts, while rows are left
    bool conferirColunas_ = false;       // its columns came from those kept for its text
};

class TProcChave;

class TDM2 {
public:
    TDM2();
    ~TDM2();
    TDM2(const TDM2 &) = delete;
    TDM2 &operator=(const TDM2 &) = delete;

    TBancoLocal banco;
    TTransacaoLocal IBTransaction1;

private:
    std::unique_ptr<TProcChave> proc_;  // before the reference below, which is bound to it

public:
    TProcChave &IBStoredProc1;
    // "select * from parametros": the one settings and counters row.
    TConsulta tb_Parametros;

    // Opens the local database at the address given; throws ErroBanco when it cannot. With
    // `criarSeAusente`, an embedded database whose file does not exist is first created with the
    // base schema (a new installation); returns true when it was created. Without it a missing
    // file is an error, so that the start-up can try its other paths before making a new one.
    bool Conectar(const EnderecoBanco &endereco, const QString &usuario, const QString &senha,
                  bool criarSeAusente = false);

    // A query bound to this container's connection and shared transaction.
    std::unique_ptr<TConsulta> Nova_Consulta();

    // After the server ended this container's connection (Conexao_Encerrada_No_Servidor), with
    // no block open: opens it again when the server takes a new connection. False when it does
    // not (the server itself is gone) or a block is still open.
    bool Reabrir_Conexao_Encerrada();
};

// The data container of the run; set by the start-up, null before it.
extern TDM2 *DM2;

// A save cut off because the server ended this workstation's connection (Conexao_Encerrada_No_
// Servidor; nothing of it was written): the connection is opened again, the driver's text goes to
// the log, and `mensagem` is what the operator reads. Empty when `erro` is no such case or the
// server takes no new connection, which the program's policy for a lost server then meets.
QString Reabrir_Apos_Conexao_Encerrada(const ErroBanco &erro, const QString &mensagem);

// A select on the run's data container with its positional parameters, opened.
std::unique_ptr<TConsulta> Abrir_Consulta(const QString &sql, const QVariantList &parametros = {});
// Any other statement on the run's data container with its positional parameters.
void Executar_Comando(const QString &sql, const QVariantList &parametros = {});

// Hands every statement the shared transaction's queries run, as its text, to `observador`
// until it is cleared (an empty function): what a save or a screen really sends, so that a test
// can read the engine's plan of each.
void Observar_Comandos_Locais(std::function<void(const QString &)> observador);

// Runs after every connection the data container opens (before signals held during it are let
// through): the program puts back its own SIGTERM/SIGINT handlers, which the database engine
// replaces on its first use. An empty function clears it.
void Ao_Conectar_Banco(std::function<void()> f);

// Creates the database file (embedded or on a server) and its base schema.
void Criar_Banco_Completo(const EnderecoBanco &endereco, const QString &usuario, const QString &senha);

// ---- template body

template <class F> void TTransacaoLocal::executar(F &&trabalho) {
    if (emBloco_) {
        trabalho();
        return;
    }
    iniciar();
    try {
        trabalho();
    } catch (...) {
        desfazer();
        throw;
    }
    confirmar();
}
