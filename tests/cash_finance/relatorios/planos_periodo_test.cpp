// The period reports read a period through indexes: for the open business day and for closed
// days, none of their statements reads a sale table or its history twin (or the other growing
// tables they read by date) from end to end, so a year of history costs a day's report nothing
// and a month only its own rows. The engine's own plan of every statement each report sent.

#include "cash_finance/relatorios/apoio_relatorios.h"

#include "cash_finance/lancamentos_funcionarios.h"
#include "cash_finance/resumo_movimento.h"
#include "fiscal_issuing/exportacao_xml.h"
#include "shell/banco/esquema_upgrade.h"
#include "support/plano_firebird.h"

#include <QSet>

namespace {

class PlanosPeriodo : public RelatoriosTeste {
protected:
    // The statements `gerar` sent, each with the tables its plan reads without an index that the
    // reports must read by date or key.
    std::map<QString, QStringList> lidasInteiras(const std::function<void()> &gerar) {
        QSet<QString> comandos;
        Observar_Comandos_Locais([&](const QString &sql) { comandos.insert(sql); });
        gerar();
        Observar_Comandos_Locais({});
        lidos = comandos.size();
        QSet<QString> crescem;
        for (const Indice_Caminho &i : Indices_Periodos()) crescem.insert(QString::fromLatin1(i.tabela));
        std::map<QString, QStringList> r;
        for (const QString &sql : comandos) {
            const TPlanoFirebird p = Plano_Firebird(DM2->banco.conexao(), sql);
            QStringList inteiras;
            for (const QString &t : p.tabelasSemIndice)
                if (crescem.contains(t)) inteiras << t;
            if (!inteiras.isEmpty()) r[sql.simplified() + QStringLiteral("\n    ") + p.plano] = inteiras;
        }
        return r;
    }
    qsizetype lidos = 0;
};

} // namespace

TEST_F(PlanosPeriodo, CadaRelatorioDoPeriodoLeSoPorIndice) {
    const struct {
        const char *nome;
        std::function<bool(const TPeriodoRelatorio &)> gerar;
        QString parametro;
    } relatorios[] = {
        {"comissao de garcons", Relatorio_Comissao_Garcom, {}},
        {"comissao do garcom", Relatorio_Comissao_Garcom_Detalhado, QStringLiteral("ANA")},
        {"comissao de entregadores", Relatorio_Comissao_Entregador, {}},
        {"comissao de vendedores", Relatorio_Comissao_Vendedores, {}},
        {"pedidos delivery", Relatorio_Pedidos_Delivery, {}},
        {"pedidos cancelados", Relatorio_Pedidos_Cancelados, {}},
        {"entregas do entregador", Relatorio_Entregas_Entregador, QStringLiteral("ZECA")},
        {"produtos vendidos", Relatorio_Produtos_Vendidos, {}},
        {"produtos vendidos 40", Produtos_Vendidos_40, {}},
        {"produtos cancelados", Produtos_Cancelados_Mesa_40, {}},
        {"pizzas por tamanho", Relatorio_Pizzas_Vendidas_Tamanho, {}},
        {"vendas pdv", Relatorio_Pedidos_Vendas_PDV, {}},
        {"vendas pdv canceladas", Relatorio_Pedidos_Vendas_PDV_Cancelados, {}},
        {"vendas pedido", Relatorio_Pedidos_Vendas, {}},
        {"orcamentos", Relatorio_Orcamentos, {}},
        {"contas a receber", Relatorio_Contas_Receber, QStringLiteral("TODOS")},
        {"contas a pagar", Relatorio_Contas_Pagar, {}},
        {"contas pagas", Relatorio_Contas_Pagas, {}},
        {"contas recebidas", Relatorio_Contas_Recebidas, {}},
        {"nf-e emitidas", Relatorio_NFe_Emitidas, {}},
        {"nfc-e emitidas", Relatorio_NFCe_Emitidas, {}},
    };
    // The open day, closed days, and a period over both.
    const std::pair<QDate, QDate> periodos[] = {{kAberto, kAberto}, {kAnteontem, kOntem}, {kAnteontem, kAberto}};
    for (const auto &r : relatorios)
        for (const auto &[ini, fim] : periodos) {
            const auto inteiras = lidasInteiras([&] { EXPECT_TRUE(r.gerar(Periodo_De(ini, fim, r.parametro))) << r.nome; });
            EXPECT_GT(lidos, 1) << r.nome;
            for (const auto &[sql, tabelas] : inteiras)
                ADD_FAILURE() << r.nome << " " << ini.toString(Qt::ISODate).toStdString() << ".." << fim.toString(Qt::ISODate).toStdString()
                              << ": " << tabelas.join(QStringLiteral(", ")).toStdString() << " lidas inteiras em\n"
                              << sql.toStdString();
        }

    // The movement summary of the cash menu (every operator) and an employee's ledger.
    for (const auto &[ini, fim] : periodos) {
        const auto inteiras = lidasInteiras([&] {
            TFiltroMovimento f;
            f.inicial = ini;
            f.final = fim;
            f.operador = kTodosOperadores;
            Dados_Relatorio_Movimento(f);
            Lancamentos_Funcionario(QStringLiteral("ANA"), ini, fim);
            Saldo_Funcionario(QStringLiteral("ANA"), ini, fim);
        });
        for (const auto &[sql, tabelas] : inteiras)
            ADD_FAILURE() << "resumo do movimento e extrato: " << tabelas.join(QStringLiteral(", ")).toStdString() << " lidas inteiras em\n"
                          << sql.toStdString();
    }

    // The month's XML export for the accountant.
    const auto inteiras = lidasInteiras([&] {
        TPedidoExportacaoXML p;
        p.mes = kAberto.month();
        p.ano = kAberto.year();
        Exportar_XML_Mes(p);
    });
    EXPECT_GT(lidos, 4);
    for (const auto &[sql, tabelas] : inteiras)
        ADD_FAILURE() << "XML do mês: " << tabelas.join(QStringLiteral(", ")).toStdString() << " lidas inteiras em\n" << sql.toStdString();
}

// The waiter commission joins each table of the period with its items whichever of the two
// tables holds each: a table moved to the history with an item still live, and the other way
// round, are counted once each, as the live and history pairs always were.
TEST_F(PlanosPeriodo, ComissaoDeGarconsComMesaEItensEmTabelasDiferentes) {
    x(QStringLiteral("insert into mesas_mov (cd_pedido, data, data_movimento, subtotal, total) values (41, %1, %1, 7, 7)").arg(d(kOntem)));
    x(QStringLiteral("insert into mesas_descricao (cd_pedido, garcom, codigo, nome, qtd, total, data_movimento) "
                     "values (41, 'BETO', '10', 'SUCO', 1, 7, %1)")
          .arg(d(kOntem)));
    x(QStringLiteral("insert into mesas (cd_pedido, data, data_movimento, subtotal, total) values (42, %1, %1, 3, 3)").arg(d(kAberto)));
    x(QStringLiteral("insert into mesas_descricao_mov (cd_pedido, garcom, codigo, nome, qtd, total, data_movimento) "
                     "values (42, 'BETO', '10', 'SUCO', 1, 3, %1)")
          .arg(d(kAberto)));
    // BETO: 80 on the open day's live table, 7 and 3 across the pairs; ANA 150 yesterday.
    ASSERT_TRUE(Relatorio_Comissao_Garcom(Periodo_De(kOntem, kAberto)));
    const QString texto = previas.ultimo();
    EXPECT_TRUE(texto.contains(QStringLiteral("90,00"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("150,00"))) << texto.toStdString();
    // The layout's 10 % of the 240.
    EXPECT_TRUE(texto.contains(QStringLiteral("Total Comissão R$ 24,00"))) << texto.toStdString();
    // The open day alone: BETO's 80 and 3.
    ASSERT_TRUE(Relatorio_Comissao_Garcom(Periodo_De(kAberto, kAberto)));
    EXPECT_TRUE(previas.ultimo().contains(QStringLiteral("83,00"))) << previas.ultimo().toStdString();
    EXPECT_FALSE(previas.ultimo().contains(QStringLiteral("ANA"))) << previas.ultimo().toStdString();
}
