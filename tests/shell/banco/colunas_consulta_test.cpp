// The columns of a query's result on Firebird: read from the driver once per statement text, not at
// every run (the driver asks the system tables for each money column's precision), and still right
// after the schema changes, through this program's queries or from another connection.

#include "shell/banco/dm2.h"
#include "support/banco_teste.h"

#include <gtest/gtest.h>

namespace {

// Rows of RDB$RELATION_FIELDS this connection has read so far, by the engine's own count.
qint64 leiturasColunasDoSistema(TDM2 &dm) {
    auto q = dm.Nova_Consulta();
    q->SetSQL(QStringLiteral("select coalesce(sum(r.mon$record_idx_reads + r.mon$record_seq_reads), 0) from mon$table_stats t "
                             "join mon$record_stats r on r.mon$stat_id = t.mon$record_stat_id "
                             "join mon$attachments a on a.mon$stat_id = t.mon$stat_id "
                             "where a.mon$attachment_id = current_connection and t.mon$table_name = 'RDB$RELATION_FIELDS'"));
    q->Open();
    return q->Fields(0).AsLargeInt();
}

struct Lido {
    QStringList nomes;
    std::vector<QStringList> linhas;
};

Lido ler(TDM2 &dm, const QString &sql) {
    auto q = dm.Nova_Consulta();
    q->SetSQL(sql);
    q->Open();
    Lido l;
    for (int i = 0; i < q->FieldCount(); ++i) l.nomes << q->Fields(i).FieldName();
    for (q->First(); !q->Eof(); q->Next()) {
        QStringList linha;
        for (int i = 0; i < q->FieldCount(); ++i) linha << (q->Fields(i).IsNull() ? QStringLiteral("<nulo>") : q->Fields(i).AsString());
        l.linhas.push_back(linha);
    }
    return l;
}

TEST(ColunasConsulta, MoedasNaoRelemOSistemaACadaLeitura) {
    BancoTeste banco;
    banco.executar(QStringLiteral("create table T_COLUNAS (CODIGO integer, V1 MOEDA, V2 MOEDA, V3 numeric(15,4), NOME varchar(20))"));
    banco.executar(QStringLiteral("insert into T_COLUNAS values (1, 2.50, 3.75, 1.25, 'um')"));
    const QString sql = QStringLiteral("select * from T_COLUNAS where CODIGO = 1");
    const Lido primeiro = ler(banco.dm(), sql);
    const qint64 antes = leiturasColunasDoSistema(banco.dm());
    for (int i = 0; i < 5; ++i) {
        const Lido l = ler(banco.dm(), sql);
        EXPECT_EQ(l.nomes, primeiro.nomes);
        EXPECT_EQ(l.linhas, primeiro.linhas);
    }
    EXPECT_EQ(leiturasColunasDoSistema(banco.dm()), antes);
    EXPECT_EQ(primeiro.nomes, (QStringList{"CODIGO", "V1", "V2", "V3", "NOME"}));
    ASSERT_EQ(primeiro.linhas.size(), 1u);
    EXPECT_EQ(primeiro.linhas[0], (QStringList{"1", "2.5", "3.75", "1.25", "um"}));
}

TEST(ColunasConsulta, MudancasDoEsquemaAparecemNaLeitura) {
    BancoTeste banco;
    TDM2 &dm = banco.dm();
    banco.executar(QStringLiteral("create table T_COLUNAS (CODIGO integer, V1 MOEDA, NOME varchar(20))"));
    banco.executar(QStringLiteral("insert into T_COLUNAS values (1, 2.50, null)"));
    const QString todas = QStringLiteral("select * from T_COLUNAS");
    const QString nenhuma = QStringLiteral("select * from T_COLUNAS where CODIGO = 99");
    // A null in the last column is a column like any other.
    EXPECT_EQ(ler(dm, todas).linhas, (std::vector<QStringList>{{"1", "2.5", "<nulo>"}}));
    EXPECT_EQ(ler(dm, nenhuma).nomes, (QStringList{"CODIGO", "V1", "NOME"}));

    // Through this program's queries: the next read sees it, with rows or without.
    banco.executar(QStringLiteral("alter table T_COLUNAS add V2 MOEDA"));
    banco.executar(QStringLiteral("update T_COLUNAS set V2 = 7.25"));
    EXPECT_EQ(ler(dm, todas).nomes, (QStringList{"CODIGO", "V1", "NOME", "V2"}));
    EXPECT_EQ(ler(dm, todas).linhas, (std::vector<QStringList>{{"1", "2.5", "<nulo>", "7.25"}}));
    EXPECT_EQ(ler(dm, nenhuma).nomes, (QStringList{"CODIGO", "V1", "NOME", "V2"}));

    // From another workstation: a read with rows sees the columns as they now are.
    banco.executarPorOutraConexao(QStringLiteral("alter table T_COLUNAS add V3 MOEDA"));
    banco.executarPorOutraConexao(QStringLiteral("update T_COLUNAS set V3 = 1.5"));
    EXPECT_EQ(ler(dm, todas).nomes, (QStringList{"CODIGO", "V1", "NOME", "V2", "V3"}));
    EXPECT_EQ(ler(dm, todas).linhas, (std::vector<QStringList>{{"1", "2.5", "<nulo>", "7.25", "1.5"}}));
    banco.executarPorOutraConexao(QStringLiteral("alter table T_COLUNAS drop V1"));
    EXPECT_EQ(ler(dm, todas).nomes, (QStringList{"CODIGO", "NOME", "V2", "V3"}));
    EXPECT_EQ(ler(dm, todas).linhas, (std::vector<QStringList>{{"1", "<nulo>", "7.25", "1.5"}}));

    // The read in parts checks its first row the same way.
    banco.executarPorOutraConexao(QStringLiteral("alter table T_COLUNAS add V4 MOEDA"));
    banco.executarPorOutraConexao(QStringLiteral("update T_COLUNAS set V4 = 9"));
    auto q = dm.Nova_Consulta();
    q->SetSQL(todas);
    q->Abrir_Em_Partes(10);
    ASSERT_EQ(q->FieldCount(), 5);
    EXPECT_EQ(q->Fields(4).FieldName(), QStringLiteral("V4"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("V4")).AsCurrency(), Currency::fromCents(900));
    EXPECT_EQ(q->FieldByName(QStringLiteral("V3")).AsCurrency(), Currency::fromCents(150));
}

} // namespace
