#pragma once
// The cloud database's schema upgrade: the app tables and the columns that the mirror and the
// ordering app need, brought up to date at every start before the local upgrade. Idempotent:
// each table and column is looked up first and only what is missing is created, so a current
// database passes through without a single failing statement. Mirror tables carry the lower-case
// names that the record writer writes. Text columns that the local side fills from its
// 250-character texts are created (or widened to) varchar(255), so that a strict-mode server
// never refuses a mirrored value for its length.

#include <QString>
#include <QStringList>

struct TResultadoUpgradeNuvem {
    bool executado = false;  // the cloud was connected and the list ran
    int comandos = 0;        // statements run
    QStringList falhas;      // statements that failed, with the server's message
};

// Runs on the cloud connection of Modo_Nuvem() when it is open and Conectado_Nuvem is set;
// `ufEmpresa` is the company's state, written to app_parametros.empresa_uf when that column is
// first added. Never throws.
TResultadoUpgradeNuvem Criar_Campos_NovosMYSQL(const QString &ufEmpresa);

// The tables the upgrade makes when missing (lower case).
QStringList Tabelas_Criadas_Upgrade_Nuvem();
