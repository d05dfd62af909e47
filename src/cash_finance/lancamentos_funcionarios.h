#pragma once
// The employee account (LANC_FUNCIONARIOS): debits charged by the sales screens or entered by
// hand, and credits, per employee short name (funcionarios.reduzido, compared exactly). Entries
// are read by a period of their own dates.

#include "base/currency.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

inline const QString kDebito = QStringLiteral("Débito");
inline const QString kCredito = QStringLiteral("Crédito");

struct TLancamentoFuncionario {
    qint64 cd_desc = 0;
    QDate data;
    QString historico;
    QString tipo;
    Currency valor;
    QString modulo;     // sale area of an entry charged by a sales screen
    qint64 pedido = 0;  // its sale's key
};

// The employees' short names, trimmed, in order.
QStringList Funcionarios_Lancamentos();
std::vector<TLancamentoFuncionario> Lancamentos_Funcionario(const QString &funcionario, const QDate &inicio, const QDate &fim);
// Credits minus debits of the period (negative when the employee owes).
Currency Saldo_Funcionario(const QString &funcionario, const QDate &inicio, const QDate &fim);
// A hand entry of the logged operator on the business date; its key comes from the counter
// CD_DESC. Returns the key (0 when the database refused the insert; the operator has been told).
qint64 Lancar_Funcionario(const QString &funcionario, const QDate &data, const QString &historico, const QString &tipo,
                          Currency valor);
void Excluir_Lancamento_Funcionario(qint64 cd_desc);
