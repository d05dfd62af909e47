// The period reports' indexes on a store made by the schema version before them: its first start
// adds every one (on the table and column it names), keeps every row of the tables it indexes,
// and a second start changes nothing.
#include "shell/banco/dm2.h"
#include "shell/banco/esquema_upgrade.h"
#include "support/banco_teste.h"

#include <gtest/gtest.h>

#include <map>

namespace {

TContextoUpgrade contexto() {
    TContextoUpgrade c;
    c.Nome_Computador = QStringLiteral("CAIXA-01");
    c.IP_Estacao = QStringLiteral("192.168.0.10");
    return c;
}

// "TABLE(COLUMN, COLUMN)" of an index, as the catalogue holds it; empty when there is no such index.
QString definicao(BancoTeste &b, const char *indice) {
    auto q = b.dm().Nova_Consulta();
    q->SetSQL(QStringLiteral("select trim(i.rdb$relation_name), trim(s.rdb$field_name) from rdb$indices i join rdb$index_segments s "
                             "on s.rdb$index_name = i.rdb$index_name where i.rdb$index_name = ? order by s.rdb$field_position"));
    q->AddParam(QLatin1String(indice));
    q->Open();
    if (q->Eof()) return {};
    const QString tabela = q->Fields(0).AsString();
    QStringList colunas;
    for (; !q->Eof(); q->Next()) colunas << q->Fields(1).AsString();
    return tabela + QLatin1Char('(') + colunas.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Every row of a table, each as its values' text, in a stable order.
QStringList linhas(TDM2 &dm, const QString &tabela) {
    auto q = dm.Nova_Consulta();
    q->SetSQL(QStringLiteral("select * from %1").arg(tabela));
    q->Open();
    QStringList l;
    for (; !q->Eof(); q->Next()) {
        QStringList valores;
        for (int i = 0; i < q->FieldCount(); ++i) valores << (q->Fields(i).IsNull() ? QStringLiteral("<null>") : q->Fields(i).AsString());
        l << valores.join(QLatin1Char('|'));
    }
    l.sort();
    return l;
}

} // namespace

TEST(IndicesPeriodos, LojaDaVersaoAnteriorGanhaOsIndicesNoPrimeiroInicioComOsDadosInteiros) {
    BancoTeste b;
    ASSERT_TRUE(Criar_Campos_Novos(contexto()).falhas.isEmpty());
    // The store as version 39 left it: without the indexes, with sales of closed days in the
    // history tables and of the open day in the live ones, some of one date in both.
    for (const Indice_Caminho &i : Indices_Periodos())
        if (!definicao(b, i.nome).isEmpty()) b.executar(QStringLiteral("DROP INDEX %1").arg(QLatin1String(i.nome)));
    b.executar(QStringLiteral("delete from VERSAO_ESQUEMA"));
    b.executar(QStringLiteral("insert into VERSAO_ESQUEMA (VERSAO) values (39)"));
    for (int k = 1; k <= 40; ++k) {
        const QString data = QStringLiteral("'2026-03-%1'").arg(k % 5 + 1, 2, 10, QLatin1Char('0'));
        const QString t = k % 4 == 0 ? QString() : QStringLiteral("_mov");
        b.executar(QStringLiteral("insert into mesas%1 (cd_pedido, data, data_movimento, subtotal, total) values (%2, %3, %3, %2, %2)")
                       .arg(t).arg(k).arg(data));
        b.executar(QStringLiteral("insert into mesas_descricao%1 (cd_desc, cd_pedido, garcom, codigo, nome, qtd, total, data_movimento) "
                                  "values (%2, %2, 'ANA', '10', 'SUCO', 1, %2, %3)")
                       .arg(t).arg(k).arg(data));
        b.executar(QStringLiteral("insert into pedidos%1 (cd_entrega, numero_entrega, data, status, subtotal, tx_entrega) "
                                  "values (%2, %2, %3, '6 - PEDIDO ENTREGUE', %2, 5)")
                       .arg(t).arg(k).arg(data));
        b.executar(QStringLiteral("insert into pdv%1 (cd_pedido, data, cancelado, total, sub_total) values (%2, %3, 0, %2, %2)")
                       .arg(t).arg(k).arg(data));
        b.executar(QStringLiteral("insert into pdv_recebimento%1 (cd_pedido, fpagto, valor) values (%2, 'PIX', %2)").arg(t).arg(k));
        b.executar(QStringLiteral("insert into produtos_vendidos%1 (codigo, nome, quantidade, total, data, data_movimento) "
                                  "values ('10', 'SUCO', 1, %2, %3, %3)")
                       .arg(t).arg(k).arg(data));
        b.executar(QStringLiteral("insert into contas_receber (cd_creceber, pago, cliente, data_vencimento, recebido_data, valor_titulo) "
                                  "values (%1, %2, 'CLIENTE', %3, %3, %1)")
                       .arg(k).arg(k % 2).arg(data));
    }
    QStringList tabelas;
    for (const Indice_Caminho &i : Indices_Periodos()) tabelas << QString::fromLatin1(i.tabela);
    tabelas.removeDuplicates();
    std::map<QString, QStringList> antes;
    for (const QString &t : tabelas) antes[t] = linhas(b.dm(), t);
    EXPECT_EQ(antes[QStringLiteral("MESAS_MOV")].size(), 30);
    EXPECT_EQ(antes[QStringLiteral("PEDIDOS")].size(), 10);

    const TResultadoUpgrade r = Criar_Campos_Novos(contexto());
    EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.versaoAnterior, 39);
    EXPECT_EQ(r.versao, kVersaoEsquemaAtual);
    for (const Indice_Caminho &i : Indices_Periodos())
        EXPECT_EQ(definicao(b, i.nome), QStringLiteral("%1(%2)").arg(QLatin1String(i.tabela), QLatin1String(i.colunas))) << i.nome;
    // The indexes the reports' plans need are among them: every history twin by its date, the
    // history items by their order.
    for (const char *n : {"IDX_MESAS_MOV_DATA", "IDX_PEDIDOS_MOV_DATA", "IDX_PDV_MOV_DATA", "IDX_PRODUTOS_VEND_MOV_DATA",
                          "IDX_COMANDA_MOV_DATA", "IDX_MESAS_DATA", "IDX_PEDIDOS_DATA", "IDX_MESAS_DESC_MOV_PEDIDO"})
        EXPECT_FALSE(definicao(b, n).isEmpty()) << n;
    for (const QString &t : tabelas) EXPECT_EQ(linhas(b.dm(), t), antes[t]) << t.toStdString();

    // The next start finds the store current and leaves it as it is.
    const TResultadoUpgrade r2 = Criar_Campos_Novos(contexto());
    EXPECT_TRUE(r2.falhas.isEmpty());
    EXPECT_EQ(r2.versaoAnterior, kVersaoEsquemaAtual);
    for (const QString &t : tabelas) EXPECT_EQ(linhas(b.dm(), t), antes[t]) << t.toStdString();
}

TEST(IndicesPeriodos, BancoNovoJaOsTem) {
    BancoTeste b;
    ASSERT_TRUE(Criar_Campos_Novos(contexto()).falhas.isEmpty());
    for (const Indice_Caminho &i : Indices_Periodos()) EXPECT_FALSE(definicao(b, i.nome).isEmpty()) << i.nome;
}

TEST(IndicesPeriodos, LojaDaVersao40GanhaAsMesasFechadasPorPedido) {
    BancoTeste b;
    ASSERT_TRUE(Criar_Campos_Novos(contexto()).falhas.isEmpty());
    b.executar(QStringLiteral("DROP INDEX IDX_MESAS_MOV_PEDIDO"));
    b.executar(QStringLiteral("delete from VERSAO_ESQUEMA"));
    b.executar(QStringLiteral("insert into VERSAO_ESQUEMA (VERSAO) values (40)"));
    b.executar(QStringLiteral("insert into mesas_mov (cd_pedido, data, data_movimento, subtotal, total) values (7, '2026-03-02', '2026-03-02', 9, 9)"));
    const QStringList antes = linhas(b.dm(), QStringLiteral("MESAS_MOV"));
    const TResultadoUpgrade r = Criar_Campos_Novos(contexto());
    EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.versaoAnterior, 40);
    EXPECT_EQ(definicao(b, "IDX_MESAS_MOV_PEDIDO"), QStringLiteral("MESAS_MOV(CD_PEDIDO)"));
    EXPECT_EQ(linhas(b.dm(), QStringLiteral("MESAS_MOV")), antes);
}
