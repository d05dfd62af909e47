#pragma once
// The tables a store's cloud database must hold before the program can use it, and their making
// in an empty (or incomplete) database: the app server's tables, which the ordering app, the
// couriers' app and the store share (app orders with their items, additions and payments and
// their history twins, the parameters row, the app-site customers and districts, the connected
// stations), and one mirror table per local table that the record writer copies, with the local
// table's name in lower case, its own key column `Id` and the local columns in the local order.
//
// The mirror layout is read from the open local database, so every column the local schema holds
// (its upgrades included) has its place in the cloud. The program's own bookkeeping tables (the
// outbox, the counters, the claims and locks, the identity) stay local. Making is additive: a
// table that exists keeps its rows and gets only the columns it lacks; running it twice, or from
// two stations at once, is harmless. The cloud schema upgrade runs after it as at every start.

#include <QString>
#include <QStringList>

class TConexaoSql;

// The app server's tables, in creation order.
QStringList Tabelas_App_Nuvem();

// The mirror tables the cloud needs for the local tables of the open local database (DM2), lower
// case. Throws ErroBanco when the local catalogue cannot be read.
QStringList Tabelas_Espelho_Nuvem();

struct TTabelasAusentesNuvem {
    QStringList app;      // app server's tables missing
    QStringList espelho;  // mirror tables missing
    bool vazio() const { return app.isEmpty() && espelho.isEmpty(); }
};

// What the cloud database lacks, compared without case. Throws ErroBanco.
TTabelasAusentesNuvem Tabelas_Ausentes_Nuvem(TConexaoSql &nuvem);

struct TResultadoCriacaoNuvem {
    QStringList criadas;    // tables made
    QStringList colunas;    // "table.column" added to tables that existed
    QStringList falhas;     // statements refused, with the server's words
};

// Makes what Tabelas_Ausentes_Nuvem names and completes the columns of the tables that exist,
// on `nuvem`. Never throws: a statement the server refuses goes to `falhas` and the rest goes on.
TResultadoCriacaoNuvem Criar_Tabelas_Nuvem(TConexaoSql &nuvem);

// The cloud schema upgrade of every start, run now on the program's cloud connection (after the
// tables were made); `ufEmpresa` as the start-up gives it. The statements the server refused.
QStringList Atualizar_Esquema_Nuvem(const QString &ufEmpresa);

// Where the operator makes them: the cloud tool of the settings screen.
inline const QString kCaminhoCriarTabelasNuvem =
    QStringLiteral("Sistema (7) → Configurações → aba \"Banco de dados e Outros\" → \"Criar tabelas na nuvem\"");

// The start-up's message for a cloud database that lacks tables: which ones, and how to make them.
QString Mensagem_Tabelas_Ausentes(const TTabelasAusentesNuvem &ausentes, const QString &servidor);
