// The waiter commission reports read running sums of the archived table items: for every period
// (whole months with days at either end, a month alone, one day, a year, a start after the end)
// and waiter they must give what grouping the items themselves gives, through direct inserts,
// the day close's archive, a date closed and opened again, changes, deletes and an undone
// transaction; two workstations archiving and cancelling items of one waiter, product and day at
// once must not wait for each other; a workstation killed in the middle of its archive leaves
// items and sums as they were; and the schema upgrade makes the sums of an older database once.

#include "cash_finance/relatorios/apoio_relatorios.h"

#include "printing/consulta_relatorio.h"
#include "shell/banco/esquema_upgrade.h"
#include "shell/banco/resumo_garcons.h"
#include "shell/registro/gravar_registro.h"
#include "support/firebird_servidor.h"
#include "support/segunda_estacao.h"

#include <algorithm>

namespace {

QString texto(const QVariant &v) {
    if (v.isNull()) return QStringLiteral("-");
    const QString t = v.toString().trimmed();
    const std::optional<Currency> c = Currency::parseSql(t.toStdString());
    return c ? c->formatQ(4) : t;
}

QStringList linhas(ConsultaRelatorio &q, std::initializer_list<const char *> colunas) {
    QStringList l;
    for (int i = 0; i < q.RecordCount(); ++i) {
        QStringList c;
        for (const char *coluna : colunas) c << texto(q.valor(i, QString::fromLatin1(coluna)));
        l << c.join(QLatin1Char('|'));
    }
    std::sort(l.begin(), l.end());
    return l;
}

QStringList linhas(TConsulta &q, int colunas) {
    QStringList l;
    for (; !q.Eof(); q.Next()) {
        QStringList c;
        for (int i = 0; i < colunas; ++i) c << (q.Fields(i).IsNull() ? QStringLiteral("-") : texto(q.Fields(i).AsString()));
        l << c.join(QLatin1Char('|'));
    }
    std::sort(l.begin(), l.end());
    return l;
}

// The rows as the reports list them.
QStringList garconsPelosResumos(const TPeriodoRelatorio &p) {
    ConsultaRelatorio q;
    Abrir_Comissao_Garcom(q, p);
    return linhas(q, {"GARCOM", "TOTAL"});
}
QStringList detalhePelosResumos(const TPeriodoRelatorio &p, const QString &garcom) {
    ConsultaRelatorio q;
    Abrir_Comissao_Garcom_Detalhado(q, p, garcom);
    return linhas(q, {"NOME", "CODIGO", "QTD", "TOTAL"});
}

// The same grouped from the items themselves, as the reports did before the sums.
QStringList garconsPelosItens(const TPeriodoRelatorio &p) {
    QStringList pares;
    for (const char *mesas : {"mesas", "mesas_mov"})
        for (const char *itens : {"mesas_descricao", "mesas_descricao_mov"})
            pares << QStringLiteral("select d.garcom, d.total from %1 m join %2 d on (m.cd_pedido = d.cd_pedido) "
                                    "where m.data between :ini and :fim")
                         .arg(QLatin1String(mesas), QLatin1String(itens));
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select garcom, sum(total) from (%1) group by garcom").arg(pares.join(QStringLiteral(" union all "))));
    q->ParamByName(QStringLiteral("ini"), p.inicio);
    q->ParamByName(QStringLiteral("fim"), p.fim);
    q->Open();
    return linhas(*q, 2);
}
QStringList detalhePelosItens(const TPeriodoRelatorio &p, const QString &garcom) {
    const QString cols = QStringLiteral("garcom, nome, codigo, qtd, total, data_movimento");
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select nome, codigo, sum(qtd), sum(total) from (select %1 from mesas_descricao union all "
                             "select %1 from mesas_descricao_mov) t where trim(garcom) = :g and data_movimento between :ini and :fim "
                             "group by nome, codigo")
                  .arg(cols));
    q->ParamByName(QStringLiteral("g"), garcom);
    q->ParamByName(QStringLiteral("ini"), p.inicio);
    q->ParamByName(QStringLiteral("fim"), p.fim);
    q->Open();
    return linhas(*q, 4);
}

const QDate kPeriodos[][2] = {
    {QDate(2026, 1, 15), QDate(2026, 4, 10)},  // days, two whole months, days
    {QDate(2026, 2, 1), QDate(2026, 2, 28)},   // one month alone
    {QDate(2026, 1, 31), QDate(2026, 3, 1)},   // a day, a month, a day
    {kAberto, kAberto},                        // the open day
    {kOntem, kOntem},                          // one closed day
    {QDate(2026, 1, 13), QDate(2026, 1, 13)},  // the day of a table cancelled below
    {QDate(2025, 3, 5), kAberto},              // a year up to the open day
    {QDate(2026, 4, 10), QDate(2026, 1, 1)},   // start after the end
};

void conferir(const char *quando) {
    for (const auto &d : kPeriodos) {
        const TPeriodoRelatorio p = Periodo_De(d[0], d[1]);
        const std::string nome = std::string(quando) + " " + p.texto_inicio.toStdString() + " a " + p.texto_fim.toStdString();
        EXPECT_EQ(garconsPelosResumos(p), garconsPelosItens(p)) << nome;
        for (const QString &g : {QStringLiteral("ANA"), QStringLiteral("BETO")})
            EXPECT_EQ(detalhePelosResumos(p, g), detalhePelosItens(p, g)) << nome << " " << g.toStdString();
    }
}

void executar(const QString &sql) { Executar_Comando(sql); }

QString sqlData(const QDate &dia) { return QStringLiteral("'") + dia.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("'"); }

// A table of `dia` (its header in `mesas`) with its items (in `itens`).
void mesa(const QString &mesas, int pedido, const QDate &dia) {
    executar(QStringLiteral("insert into %1 (cd_pedido, status, data, data_movimento) values (%2, 'FECHADO', %3, %3)")
          .arg(mesas).arg(pedido).arg(sqlData(dia)));
}
void item(const QString &itens, int pedido, const char *garcom, const char *codigo, const char *nome, const char *qtd, const char *total,
          const QDate &dia) {
    executar(QStringLiteral("insert into %1 (cd_pedido, garcom, codigo, nome, qtd, total, data_movimento) values (%2, %3, '%4', '%5', %6, %7, %8)")
          .arg(itens)
          .arg(pedido)
          .arg(garcom ? QStringLiteral("'%1'").arg(QLatin1String(garcom)) : QStringLiteral("null"))
          .arg(QLatin1String(codigo), QLatin1String(nome), QLatin1String(qtd), QLatin1String(total), sqlData(dia)));
}

// Tables over four months: two waiters (one written with a leading blank on some items), a product
// under two codes, empty quantities and totals, an item of a table whose business date runs past
// midnight, a table whose header stands in both header tables, an item without a table.
void semearMeses(const QString &itens = QStringLiteral("mesas_descricao_mov")) {
    int pedido = 5000;
    for (int i = 0; i < 110; i += 3) {
        const QDate dia = QDate(2026, 1, 10).addDays(i);
        mesa(QStringLiteral("mesas_mov"), ++pedido, dia);
        item(itens, pedido, i % 2 ? "ANA" : " ANA", "60", "ESFIHA", "2", "9", dia);
        item(itens, pedido, "BETO", "61", "ESFIHA", "1", i % 4 ? "4.5" : "null", dia);
        if (i % 9 == 0) item(itens, pedido, "ANA", "62", "KIBE", "null", "null", dia.addDays(1));
    }
    mesa(QStringLiteral("mesas"), pedido, QDate(2026, 3, 1));
    item(itens, 999999, "ANA", "60", "ESFIHA", "1", "100", QDate(2026, 2, 10));
    item(itens, pedido, nullptr, "63", "PASTEL", "1", "8", QDate(2026, 2, 10));
}

class ResumoGarcons : public RelatoriosTeste {
protected:
    void SetUp() override {
        RelatoriosTeste::SetUp();
        semearMeses();
    }
};

// The day close's archive of the table items, as it runs inside its unit.
void arquivar() {
    for (const QString &sql : Comandos_Arquivar_Itens_Mesa()) executar(sql);
    executar(QStringLiteral("delete from mesas_descricao"));
}

} // namespace

TEST_F(ResumoGarcons, IguaisAoAgrupamentoDosItensEmCadaMudanca) {
    conferir("itens gravados");

    // The open day's tables (and a table of an earlier date opened again) are archived with their
    // sums; the archive's own header copy leaves the open day's tables in both header tables.
    mesa(QStringLiteral("mesas"), 7001, kAberto);
    item(QStringLiteral("mesas_descricao"), 7001, "ANA", "60", "ESFIHA", "3", "13.5", kAberto);
    item(QStringLiteral("mesas_descricao"), 7001, "BETO", "64", "SUCO", "1", "6", kAberto);
    item(QStringLiteral("mesas_descricao"), 5003, "ANA", "60", "ESFIHA", "1", "4.5", QDate(2026, 1, 16));
    conferir("dia aberto");
    ASSERT_TRUE(Executar_Unidade([] {
        executar(QStringLiteral("insert into mesas_mov select * from mesas where cd_pedido = 7001"));
        arquivar();
        return true;
    }));
    EXPECT_EQ(Abrir_Consulta(QStringLiteral("select count(*) from mesas_descricao"))->Fields(0).AsInteger(), 0);
    conferir("depois do arquivamento do dia");

    // A cancelled closed table takes its items out; every item of a waiter on a table goes.
    executar(QStringLiteral("delete from mesas_descricao_mov where cd_pedido = 5002"));
    executar(QStringLiteral("delete from mesas_descricao_mov where garcom = 'BETO' and cd_pedido = 5004"));
    executar(QStringLiteral("delete from mesas_descricao_mov where codigo = '62' and data_movimento > '2026-03-01'"));
    conferir("depois das exclusões");

    // Changes of an item's values, business date (to another month), table, waiter and name.
    executar(QStringLiteral("update mesas_descricao_mov set total = 99, qtd = null where cd_pedido = 5005 and codigo = '60'"));
    executar(QStringLiteral("update mesas_descricao_mov set data_movimento = '2026-04-02' where cd_pedido = 5006"));
    executar(QStringLiteral("update mesas_descricao_mov set cd_pedido = 5010 where cd_pedido = 5007 and codigo = '61'"));
    executar(QStringLiteral("update mesas_descricao_mov set garcom = 'BETO' where cd_pedido = 5008 and codigo = '60'"));
    executar(QStringLiteral("update mesas_descricao_mov set nome = 'ESFIHA DE CARNE' where cd_pedido = 5009"));
    executar(QStringLiteral("update mesas_descricao_mov set data_movimento = null where cd_pedido = 5011"));
    executar(QStringLiteral("update mesas_mov set data = '2026-02-02' where cd_pedido = 5012"));
    conferir("depois das alterações");

    // An undone transaction leaves no sum behind.
    DM2->IBTransaction1.StartTransaction();
    item(QStringLiteral("mesas_descricao_mov"), 5013, "ANA", "65", "TORTA", "1", "50", QDate(2026, 2, 10));
    executar(QStringLiteral("delete from mesas_descricao_mov where garcom = 'BETO'"));
    DM2->IBTransaction1.Rollback();
    conferir("depois de uma transação desfeita");

    // The maintenance tool's emptying of the history leaves no sums.
    ASSERT_TRUE(Executar_Unidade([] {
        for (const QString &sql : Comandos_Zerar_Resumo_Garcons()) executar(sql);
        executar(QStringLiteral("delete from mesas_descricao_mov"));
        return true;
    }));
    EXPECT_EQ(Abrir_Consulta(QStringLiteral("select (select count(*) from GARCONS_PEDIDOS) + (select count(*) from GARCONS_RESUMO) "
                                            "from rdb$database"))
                  ->Fields(0)
                  .AsInteger(),
              0);
    conferir("histórico esvaziado");
}

TEST_F(ResumoGarcons, UpgradeFazAsSomasDeUmBancoAnteriorUmaVezSo) {
    const auto anterior = [this] {
        // A database of the layout before the sums: no trigger, no tables, an earlier version.
        db.executar(QStringLiteral("drop trigger GARCONS_RESUMO_AIUD"));
        for (const char *t : {"GARCONS_PEDIDOS", "GARCONS_RESUMO", "GARCONS_CHAVES"})
            db.executar(QStringLiteral("drop table %1").arg(QLatin1String(t)));
        db.executar(QStringLiteral("delete from VERSAO_ESQUEMA"));
        db.executar(QStringLiteral("insert into VERSAO_ESQUEMA (VERSAO) values (42)"));
    };
    anterior();
    item(QStringLiteral("mesas_descricao_mov"), 5001, "ANA", "65", "SUCO", "1", "6", QDate(2026, 1, 10));
    const TResultadoUpgrade r = Criar_Campos_Novos({QStringLiteral("CAIXA-01"), {}, {}});
    EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join('\n').toStdString();
    EXPECT_EQ(r.versao, kVersaoEsquemaAtual);
    conferir("depois do upgrade");

    // A step that did not go through is taken up again whole: the sums are made again, not added to.
    db.executar(QStringLiteral("insert into GARCONS_PEDIDOS (CD_PEDIDO, GARCOM, LINHAS, N_TOTAL, TOTAL, TRANSACAO) "
                               "values (5001, 'ANA', 5, 5, 500, 1)"));
    db.executar(QStringLiteral("insert into GARCONS_RESUMO (NIVEL, DATA, CHAVE, LINHAS, N_QTD, N_TOTAL, QTD, TOTAL, TRANSACAO) "
                               "select 'M', '2026-02-01', min(chave), 5, 5, 5, 5, 500, 1 from GARCONS_CHAVES"));
    db.executar(QStringLiteral("delete from VERSAO_ESQUEMA"));
    db.executar(QStringLiteral("insert into VERSAO_ESQUEMA (VERSAO) values (42)"));
    EXPECT_TRUE(Criar_Campos_Novos({QStringLiteral("CAIXA-01"), {}, {}}).falhas.isEmpty());
    conferir("upgrade repetido");

    // The trigger is in place: an item archived afterwards counts.
    item(QStringLiteral("mesas_descricao_mov"), 5001, "BETO", "65", "SUCO", "2", "12", QDate(2026, 1, 10));
    conferir("depois de um item novo");
}

// ---- two workstations on one server

namespace {

const QDate kDiaEstacoes(2026, 2, 10);
constexpr int kPedidoEstacoes = 5012;  // a table of kDiaEstacoes in the seed

void itemDoDia(const char *total) {
    item(QStringLiteral("mesas_descricao"), kPedidoEstacoes, "ANA", "60", "ESFIHA", "1", total, kDiaEstacoes);
}

// The other workstation archives its open day's ESFIHA of ANA and cancels an archived one of the
// same table, then holds its transaction open until told to commit.
[[maybe_unused]] const bool kArquivaJunto = SegundaEstacao::Registrar("GarconsArquivaOMesmoGarcomEDia", [] {
    DM2->IBTransaction1.StartTransaction();
    itemDoDia("100");
    arquivar();
    Executar_Comando(QStringLiteral("delete from mesas_descricao_mov where cd_pedido = 5012 and codigo = '60' and total = 9"));
    SegundaEstacao::Sinalizar(QStringLiteral("arquivou"));
    ASSERT_TRUE(SegundaEstacao::Aguardar(QStringLiteral("confirmar")));
    DM2->IBTransaction1.Commit();
});

// The other workstation dies in the middle of its archive: items copied and summed, not yet
// deleted from the live table, nothing committed.
[[maybe_unused]] const bool kMorreArquivando = SegundaEstacao::Registrar("GarconsMorreNoMeioDoArquivamento", [] {
    DM2->IBTransaction1.StartTransaction();
    for (const QString &sql : Comandos_Arquivar_Itens_Mesa()) Executar_Comando(sql);
    SegundaEstacao::Sinalizar(QStringLiteral("arquivando"));
    SegundaEstacao::Aguardar(QStringLiteral("nunca"));
});

void conferirDoServidor(const char *quando) {
    for (const TPeriodoRelatorio &p : {Periodo_De(QDate(2026, 1, 1), QDate(2026, 4, 30)), Periodo_De(kDiaEstacoes, kDiaEstacoes)}) {
        EXPECT_EQ(garconsPelosResumos(p), garconsPelosItens(p)) << quando;
        EXPECT_EQ(detalhePelosResumos(p, QStringLiteral("ANA")), detalhePelosItens(p, QStringLiteral("ANA"))) << quando;
    }
}

} // namespace

TEST(ResumoGarconsEstacoes, DuasEstacoesArquivandoOMesmoGarcomEDiaNaoSeEsperam) {
    BancoServidorTeste banco(QStringLiteral("resumo_garcons.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    semearMeses();
    SegundaEstacao outra(QStringLiteral("GarconsArquivaOMesmoGarcomEDia"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    ASSERT_TRUE(outra.Esperar_Sinal(QStringLiteral("arquivou"))) << outra.saida();
    // This one archives and cancels items of the same waiter, table and day while the other's
    // transaction is open: a shared row of sums would make it wait for the other and fail.
    ASSERT_TRUE(Executar_Unidade([] {
        itemDoDia("7");
        arquivar();
        Executar_Comando(QStringLiteral("delete from mesas_descricao_mov where cd_pedido = 5012 and codigo = '61'"));
        return true;
    }));
    outra.Dar_Sinal(QStringLiteral("confirmar"));
    ASSERT_TRUE(outra.Terminar()) << outra.saida();
    conferirDoServidor("duas estações");
    EXPECT_EQ(Abrir_Consulta(QStringLiteral("select count(*) from mesas_descricao_mov where cd_pedido = 5012 and codigo = '60'"))
                  ->Fields(0)
                  .AsInteger(),
              2);
}

TEST(ResumoGarconsEstacoes, EstacaoMortaNoMeioDoArquivamentoDeixaItensESomasComoEstavam) {
    BancoServidorTeste banco(QStringLiteral("resumo_garcons_morta.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    semearMeses();
    itemDoDia("100");
    const TPeriodoRelatorio p = Periodo_De(QDate(2026, 1, 1), QDate(2026, 4, 30));
    const QStringList antes = garconsPelosResumos(p);
    const QStringList antesAna = detalhePelosResumos(p, QStringLiteral("ANA"));
    SegundaEstacao outra(QStringLiteral("GarconsMorreNoMeioDoArquivamento"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    ASSERT_TRUE(outra.Esperar_Sinal(QStringLiteral("arquivando"))) << outra.saida();
    outra.Matar();
    EXPECT_EQ(Abrir_Consulta(QStringLiteral("select count(*) from mesas_descricao"))->Fields(0).AsInteger(), 1);
    EXPECT_EQ(garconsPelosResumos(p), antes);
    EXPECT_EQ(detalhePelosResumos(p, QStringLiteral("ANA")), antesAna);
    conferirDoServidor("estação morta");
    // The day is archived whole afterwards by this workstation.
    ASSERT_TRUE(Executar_Unidade([] {
        arquivar();
        return true;
    }));
    conferirDoServidor("arquivado depois");
}
