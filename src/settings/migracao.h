#pragma once
// Takes over the registers of a store that used another restaurant system: from its MySQL
// database with the customers of the workbook it exports, or from its Firebird database file.
// Each step empties the local tables it fills and asks first; a step runs as one unit, so a
// failing row leaves that step's tables as they were. Only the local database is written: the
// cloud copy follows with the catalogue uploads. The sources are named in the settings
// (MIGRACAO_*); the access code is asked for by the screen before these run.

#include <QString>

#include <functional>

// What the screen lends a run.
struct TMigracaoTela {
    // Shows the progress text (the run repaints between rows).
    std::function<void(const QString &)> progresso;
    // Asks the range of customer codes of the Firebird source ("Informe o cd_cliente final",
    // then "... inicial"); false when cancelled.
    std::function<bool(QString &inicial, QString &final_)> faixaClientes;
};

// The MySQL source with the customer workbook. Returns the product error count (-1 when a
// source could not be read; the operator has been told).
int Migrar_MySQL(const TMigracaoTela &tela);
// The Firebird source file `arquivo` (empty: the file named in the settings). Same return.
int Migrar_Firebird(const QString &arquivo, const TMigracaoTela &tela);

// A formatted CNPJ / CPF from the digits of `texto`.
QString Formatar_CNPJ_Migracao(const QString &texto);
QString Formatar_CPF_Migracao(const QString &texto);
