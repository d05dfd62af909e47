#pragma once
// The base schema of a new local database: the domains, the base tables of the sales, cash and
// register records with their history twins, the tables the schema upgrade would create (already
// at their final columns), the settings row of `parametros`, the key generator `CH_PRIMARIA` and
// the outbox generator. The schema upgrade runs over it at every start as over any database.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <vector>

struct TabelaBase {
    const char *nome;
    const char *gemea;    // history twin with the same columns in the same order, or nullptr
    const char *colunas;  // "NAME TYPE, NAME TYPE, ..." in creation order
};

// The columns that hold what an operator types in a memo (notes, the e-mail body): text blobs,
// locally and in the cloud copy, so that no length a memo accepts is refused by the database.
// A live table's history twin has the same column.
struct Texto_Livre {
    const char *tabela;
    const char *coluna;
};
const std::vector<Texto_Livre> &Colunas_Texto_Livre();

// An index the main road's look-ups need on a table that grows, made by the local upgrade and,
// where the cloud copy has the table and its columns, by the cloud upgrade.
struct Indice_Caminho {
    const char *nome;
    const char *tabela;
    const char *colunas;  // "A, B"
    // Descending: Firebird reads a maximum from the top of a descending index only.
    bool descendente = false;
};
const std::vector<Indice_Caminho> &Indices_Caminho_Principal();

// Every table of a new database, in creation order.
const std::vector<TabelaBase> &Tabelas_Base();

// The statements that build the schema on an empty database, in stages committed one after the
// other, and all of them in order.
std::vector<QStringList> Etapas_Esquema_Base();
QStringList Comandos_Esquema_Base();

// Runs them on an open connection, stage by stage (data definition must be committed before it
// is used), then fills `cidades`; throws ErroBanco at the first failure.
void Criar_Esquema_Base(QSqlDatabase &db);

// Brazil's municipalities with their IBGE codes and states, carried inside the program (the list's
// source and date are in the README), for `cidades`: the address screens list a state's cities
// there, the customer register checks state and city against it and the NF-e takes the city's
// code from it, and no screen writes it. Each row's values in the order of kInserirCidade.
const std::vector<QVariantList> &Municipios_Brasil();
inline const QString kInserirCidade = QStringLiteral("insert into cidades (CIDADE, CODIGO, uf_desc) values (?, ?, ?)");

// The generator of `SQL_PENDENTE.ID`: unique across workstations, drawn with NEXT VALUE FOR.
inline const QString kGeradorSqlPendente = QStringLiteral("GEN_SQL_PENDENTE_ID");

// Runs the statements of the steps that a new database and the schema upgrade share: `executar`
// runs one statement on its own (false when it failed), `listar` reads a select's first column.
struct TExecutorEsquema {
    std::function<bool(const QString &)> executar;
    std::function<QStringList(const QString &)> listar;
};

// The key generator over sequences: its exceptions, the table CH_PRIMARIA_CONTADORES, a counter
// for every integer column of parametros that has none (its sequence, going on from the column's
// value), the procedures CH_PRIMARIA_BLOCO, CH_PRIMARIA, CH_PRIMARIA_ATUAL and CH_PRIMARIA_DEFINIR
// (with `procedimentos`) and the trigger that sets a counter when its column of parametros gets a
// new value. A step that adds an integer column to parametros runs it again (the key generator
// also does, the first time it is asked for such a column). False at the first failing statement.
bool Preparar_Contadores(const TExecutorEsquema &executor, bool procedimentos);
// The outbox's sequence (past the ids already queued), the trigger that gives a new row its id and
// its mark, and a mark for the rows queued before there was one.
bool Preparar_Outbox(const TExecutorEsquema &executor);

// A counter's sequence; the trigger of the counters given.
QString Sequencia_Contador(const QString &coluna);
QString Gatilho_Contadores(const QStringList &contadores);
