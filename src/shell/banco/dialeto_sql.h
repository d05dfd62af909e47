#pragma once
// What differs between the two databases the program speaks to: the local Firebird database and
// the cloud copy on MySQL/MariaDB. Every text that belongs to one dialect (quoting of values,
// date literals, table options, insert-if-absent, row locks) and the reading of its errors lives
// in its object here, so that callers write a statement once and never test which database they
// are on.

#include "shell/banco/erro_banco.h"
#include "shell/banco/sql_texto.h"

#include <QString>
#include <QStringList>

class QSqlError;

class TDialetoSql {
public:
    virtual ~TDialetoSql() = default;
    virtual QString Nome() const = 0;
    // A value as a literal of this dialect (the quoting routine of sql_texto.h).
    virtual QString Valor(const TValorSql &valor) const = 0;
    QString Data(const QDate &data) const { return Valor(TValorSql::Data(data)); }
    // A value as the right side of a comparison that picks rows ("where codigo = <this>"): a text
    // compares as the local database compares it, case and accents included, trailing blanks
    // aside, whatever the column's collation (MySQL's usual ones ignore case and accents, so the
    // cloud copy would pick more rows than the local database). Other values as Valor.
    virtual QString Valor_Comparado(const TValorSql &valor) const { return Valor(valor); }
    // What follows the column list of a CREATE TABLE.
    virtual QString Opcoes_Tabela() const = 0;
    // An insert that adds nothing when a row meets `condicao` (a where clause without "where").
    virtual QString Insert_Se_Ausente(const QString &tabela, const QStringList &colunas, const QStringList &valores,
                                      const QString &condicao) const = 0;
    // The select, made to lock the rows it reads until the transaction ends.
    virtual QString Bloquear_Linhas(const QString &select) const = 0;
    // A driver error as the one error class of the program's databases, with the lost connection
    // and the conflict with another workstation told apart.
    virtual ErroBanco Erro(const QString &acao, const QSqlError &erro) const = 0;
    // Whether the driver's column type is a fixed-width text whose blank padding is no part of
    // the value.
    virtual bool Texto_Fixo(int tipoDriver) const = 0;
};

const TDialetoSql &Dialeto_Firebird();
const TDialetoSql &Dialeto_MySQL();

// Classifies a Firebird driver text (kept for callers that only have the text).
ErroBanco Erro_Banco_De(const QString &acao, const QString &textoDriver);
