#pragma once
// The cash movement summary: what was received by payment method over a range of business dates,
// for one operator or all, optionally only the fiscal or only the non-fiscal receipts; and the
// 40-column movement report with the card brands, the totals by module and by operator, the
// withdrawals and expenses and the drawer balance.

#include "base/currency.h"

#include <QDate>
#include <QString>
#include <QStringList>

class Relatorio;

inline const QString kTodosOperadores = QStringLiteral("TODOS OPERADORES");

// The fiscal filter of one run (Ctrl: non-fiscal, Alt: fiscal).
enum class TFiltroFiscal { Nenhum, NaoFiscal, Fiscal };

struct TFiltroMovimento {
    QDate inicial, final;
    QString operador;  // empty or kTodosOperadores: every operator
    TFiltroFiscal fiscal = TFiltroFiscal::Nenhum;
};

// The ten method totals of the screen, by the receipts' reader rule.
struct TTotaisMovimento {
    Currency dinheiro, aplicativos, cartao, pix, transferencia, boleto, pendente, ifood_cartao, cortesia, ticket;
    Currency total() const {
        return dinheiro + aplicativos + cartao + pix + transferencia + boleto + pendente + ifood_cartao + cortesia + ticket;
    }
};
TTotaisMovimento Totais_Movimento(const TFiltroMovimento &filtro);

// The operator list of the screen: every operator's trimmed name after "TODOS OPERADORES" for
// whom may see them all, else only the logged operator.
QStringList Lista_Operadores(bool todos);

// What the report prints besides the method totals.
struct TLinhaValor {
    QString texto;
    Currency valor;
};
struct TRelatorioMovimento {
    TTotaisMovimento totais;
    std::vector<TLinhaValor> bandeiras;  // card brands of the store's own card receipts
    QStringList despesas;                // withdrawals and expenses, three lines each
    Currency delivery, mesas, pdv, comanda, pedidos;
    std::vector<TLinhaValor> operadores;
    Currency fundo, suprimento, total_despesas, sangria;
    Currency saldo() const { return fundo + suprimento + totais.total() - (total_despesas + sangria); }
};
// Receipts carry the fiscal filter; fund, supply, withdrawals, expenses and openings only the
// operator and the period.
TRelatorioMovimento Dados_Relatorio_Movimento(const TFiltroMovimento &filtro);

// Fills RLReport1 of the 40-column form. `periodo` is the period line as the screen shows it.
void Preencher_Relatorio_Movimento(Relatorio &relatorio, const TRelatorioMovimento &dados, const QString &operador,
                                   const QString &periodo);
