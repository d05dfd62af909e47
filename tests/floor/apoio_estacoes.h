#pragma once
// What the tests of two workstations on one Firebird server share: a workstation's identity and
// its table closing as the tables map runs it, without the screens.

#include "floor/encerramento_mesa.h"
#include "floor/fechamento_mesa.h"
#include "sales/salao.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"

// This process as the workstation at `ip`: its names, the business day of the tests, the cashier,
// no fiscal document and no waiter asked for.
inline void prepararEstacaoMesa(const QString &ip) {
    Variaveis().principal.IP_Estacao = ip;
    Variaveis().principal.IP_Nome_Estacao = ip + QStringLiteral("caixa");
    Variaveis().movimento.Data_Movimento = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
    Operador().Usuario_Nome = QStringLiteral("CAIXA");
    Salao().Rotulo_Mesa = QStringLiteral("da MESA");
    Salao().Titulo_Mesa = QStringLiteral("MESA");
    Ini_Configuracoes().WriteString(QStringLiteral("velkarofood"), QStringLiteral("HABILITAR_MODULO_NFE"), QStringLiteral("1"));
    Ini_Configuracoes().WriteString(QStringLiteral("velkarofood"), QStringLiteral("LANCAMENTO_SEM_GARCOM"), QStringLiteral("1"));
}

// The closing as the tables map runs it, without its screens: the claim, the bill, the payments
// of the whole amount in cash, the final save. Empty when the table closed; otherwise why not.
inline QString fecharMesaEmDinheiro(qint64 pedido, int mesa) {
    if (const QString recusa = Limpar_Tentativa_Fechamento(pedido); !recusa.isEmpty()) return recusa;
    const TPreparoFechamento p = Preparar_Fechamento_Mesa(pedido);
    const Currency total = p.conta.subtotal + p.conta.taxa - p.parciais;
    TFechamentoMesa f;
    f.cd_pedido = pedido;
    f.linhas = {{QStringLiteral("DINHEIRO"), total, total, QString()}};
    f.conta = p.conta;
    if (const QString erro = Gravar_Fechamento_Mesa(f); !erro.isEmpty()) return erro;
    TFechamentoPedido fp;
    fp.cd_pedido = pedido;
    fp.mesa = QStringLiteral("%1").arg(mesa, 3, 10, QLatin1Char('0'));
    fp.subtotal = p.conta.subtotal;
    fp.taxa = p.conta.taxa;
    fp.total = total;
    fp.conta = p.conta;
    return Concluir_Pedido_Fechado(fp, {});
}
