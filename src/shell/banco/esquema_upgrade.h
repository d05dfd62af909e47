#pragma once
// The local database's schema upgrade, run at every start after the cloud upgrade: it brings a
// database of any earlier layout to the current one and keeps the layout's version in the table
// VERSAO_ESQUEMA, so that a current database is only read, never altered.
//
// The steps of a version look each object up first and create or change only what is missing,
// so a step interrupted halfway (a lost connection, another workstation upgrading the same
// database) is simply taken up again at the next start; the version is written only when every
// step went through. Tables are created with their full current columns; a column added to a
// live table is added to its _MOV history twin in the same step, in the same order. The two
// steps that once dropped and re-added columns or wrote into the system tables keep the data:
// the table-item columns TX_ADICIONAL and HORA are moved to the end of MESAS_DESCRICAO and its
// twin in place, and RELACAO_NFCE.DATA_EMISSAO gets the date domain by a copy of its values.
//
// A few data fixes run at every start, as the program has always done them: the order-pad
// server's address stored as this workstation's IP becomes its computer name, a null
// parametros.cd_nota_pendente becomes 0, and a customer without a trade name gets the name.

#include "shell/banco/esquema_base.h"
#include "shell/banco/esquema_upgrade_mysql.h"

#include <QString>
#include <QStringList>

class TDM2;

inline constexpr int kVersaoEsquemaAtual = 49;

struct TContextoUpgrade {
    QString Nome_Computador;  // this computer's name; empty takes Nome_Computador()
    QString IP_Estacao;       // this workstation's IPv4 address
    QString UF_Empresa;       // the company's state, for the cloud upgrade
};

struct TResultadoUpgrade {
    TResultadoUpgradeNuvem nuvem;
    int versaoAnterior = 0;
    int versao = 0;
    QStringList falhas;           // steps that failed (retried at the next start)
    QString Ip_Servidor_Comanda;  // set when the order-pad server's address changed to this computer's name
};

// The cloud upgrade, then the local one, on DM2. Never throws for a failing step; a lost
// connection to the local database reaches the caller as ErroBanco.
TResultadoUpgrade Criar_Campos_Novos(const TContextoUpgrade &contexto);

// The every-start fix of customers without a trade name (an import or an older build saved them
// so): each gets its name. When there is any, the start-up's notice says so while it runs. A
// failure is added to `falhas` when given.
void Preencher_Fantasia_Clientes(TDM2 &dm, QStringList *falhas = nullptr);

// The tables that the upgrade creates (a database of the earliest layout has only the others).
const QStringList &Tabelas_Criadas_Pelo_Upgrade();

// The indexes the period reports read by (a live table's and its history twin's date, the
// history items' order key): version 40 adds them to a database made before.
const std::vector<Indice_Caminho> &Indices_Periodos();
