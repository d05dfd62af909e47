#pragma once
// A store for the order-pad and counter-sale tests: categories with kitchen sectors, products with
// six-digit codes (one with a bar code, one with two prices, one combo, one without category),
// this workstation's address and operator.

#include "sales/apoio_salao.h"
#include "floor/venda_comanda.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"

#include <QDateTime>

inline const QString kEstacaoA = QStringLiteral("192.168.0.21");
inline const QString kEstacaoB = QStringLiteral("192.168.0.22");
// The address and computer name the order-pad and counter rows carry.
inline const QString kNomeEstacaoA = QStringLiteral("192.168.0.21caixa1");

inline void Preencher_Loja(BancoTeste &b) {
    const char *grupos[][2] = {{"LANCHES", "Lanche"}, {"BEBIDAS", "Bebidas"}, {"PIZZAS", "Nenhuma"}};
    int n = 1;
    for (const auto &g : grupos)
        b.executar(QStringLiteral("insert into grupos (cd_grupo, grupo, destino_impressao) values (%1, '%2', '%3')")
                       .arg(n++)
                       .arg(QString::fromUtf8(g[0]), QString::fromUtf8(g[1])));
    // codigo, nome, grupo, venda, preco2, estoque, codigo_barra, tipo
    const char *produtos[][8] = {
        {"000010", "X-BURGER", "LANCHES", "12.5", "0", "50", "", "Normal"},
        {"000011", "X-SALADA", "LANCHES", "14", "14", "50", "", "Normal"},
        {"000020", "SUCO DE LARANJA", "BEBIDAS", "6", "0", "50", "7891000100103", "Normal"},
        {"000021", "REFRIGERANTE", "BEBIDAS", "5", "7", "50", "", "Normal"},
        {"000030", "COMBO CASAL", "LANCHES", "40", "0", "50", "", "Combo"},
        {"000123", "QUEIJO MINAS KG", "", "24.68", "0", "50", "", "Normal"},
        {"250000", "PAO DE QUEIJO", "LANCHES", "3", "0", "50", "", "Normal"},
        {"000040", "PASTEL AVULSO", "", "7", "0", "50", "", "Normal"},
    };
    n = 1;
    for (const auto &p : produtos)
        b.executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, descricao, grupo, venda, preco2, estoque, "
                                  "codigo_barra, tipo) values (%1, '%2', '%3', '%3', %4, %5, %6, %7, '%8', '%9')")
                       .arg(n++)
                       .arg(QString::fromUtf8(p[0]), QString::fromUtf8(p[1]),
                            *p[2] ? QStringLiteral("'%1'").arg(QString::fromUtf8(p[2])) : QStringLiteral("null"),
                            QString::fromUtf8(p[3]), QString::fromUtf8(p[4]), QString::fromUtf8(p[5]), QString::fromUtf8(p[6]),
                            QString::fromUtf8(p[7])));
    b.executar(QStringLiteral("update produtos set combo_codigo1 = '000010', combo_quant1 = 2, combo_codigo2 = '000020', "
                              "combo_quant2 = 1 where codigo = '000030'"));
    Variaveis().principal.IP_Estacao = kEstacaoA;
    Variaveis().principal.IP_Nome_Estacao = kNomeEstacaoA;
    Variaveis().movimento.Data_Movimento = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
    Variaveis().movimento.Cd_Caixa_Atual = QStringLiteral("7");
    Operador().Usuario_Nome = QStringLiteral("CAIXA ");
}
