// The products-sold reports read running sums of the archived sold items: for every period (whole
// months with days at either end, a month alone, one day, a year, a start after the end) and
// operator they must give what grouping the items themselves gives, through direct inserts, the
// day close's archive, changes, deletes and an undone transaction; two workstations archiving and
// cancelling items of one product and day at once must not wait for each other; a workstation
// killed in the middle of its archive leaves items and sums as they were; and the schema upgrade
// makes the sums of an older database once. The archives of one month fold their sets of sums into
// one, without waiting for a workstation that folds them at that moment and without losing a set
// committed while they fold.

#include "cash_finance/relatorios/apoio_relatorios.h"

#include <QElapsedTimer>
#include <QThread>

#include "printing/consulta_relatorio.h"
#include "shell/banco/espera_trava.h"
#include "shell/banco/esquema_upgrade.h"
#include "shell/banco/resumo_dobra.h"
#include "shell/banco/resumo_vendidos.h"
#include "shell/principal/encerramento.h"
#include "shell/registro/gravar_registro.h"
#include "support/plano_firebird.h"
#include "support/firebird_servidor.h"
#include "support/segunda_estacao.h"

namespace {

QString texto(const QVariant &v) {
    if (v.isNull()) return QStringLiteral("-");
    const QString t = v.toString().trimmed();
    const std::optional<Currency> c = Currency::parseSql(t.toStdString());
    return c ? c->formatQ(4) : t;
}

// The rows as the reports list them: code, name, stock, sales, quantity, cost.
QStringList pelosResumos(const TPeriodoRelatorio &p, const QString &operador) {
    ConsultaRelatorio q;
    Abrir_Produtos_Vendidos(q, p, operador);
    QStringList linhas;
    for (int i = 0; i < q.RecordCount(); ++i) {
        QStringList l;
        for (const char *c : {"CODIGO", "NOME", "EST_ATUAL", "TOT_VENDA", "TOT_QUANT", "TOT_CUSTO"})
            l << texto(q.valor(i, QString::fromLatin1(c)));
        linhas << l.join(QLatin1Char('|'));
    }
    return linhas;
}

// The same grouped from the items themselves, as the reports did before the sums.
QStringList pelosItens(const TPeriodoRelatorio &p, const QString &operador) {
    const QString cols = QStringLiteral("codigo, nome, est_atual, total, quantidade, custo_total, operador, data");
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select codigo, nome, min(est_atual), sum(total), sum(quantidade), sum(custo_total) from "
                             "(select %1 from produtos_vendidos union all select %1 from produtos_vendidos_mov) t "
                             "where data between :ini and :fim%2 group by codigo, nome")
                  .arg(cols, operador.isEmpty() ? QString() : QStringLiteral(" and upper(operador) = :op")));
    q->ParamByName(QStringLiteral("ini"), p.inicio);
    q->ParamByName(QStringLiteral("fim"), p.fim);
    if (!operador.isEmpty()) q->ParamByName(QStringLiteral("op"), operador);
    q->Open();
    QStringList linhas;
    for (; !q->Eof(); q->Next()) {
        QStringList l;
        for (int i = 0; i < 6; ++i) l << (q->Fields(i).IsNull() ? QStringLiteral("-") : texto(q->Fields(i).AsString()));
        linhas << l.join(QLatin1Char('|'));
    }
    return linhas;
}

// Every period and operator of the checks.
void conferir(const char *quando) {
    const QDate periodos[][2] = {
        {QDate(2026, 1, 15), QDate(2026, 4, 10)},  // days, two whole months, days
        {QDate(2026, 2, 1), QDate(2026, 2, 28)},   // one month alone
        {QDate(2026, 1, 31), QDate(2026, 3, 1)},   // a day, a month, a day
        {QDate(2026, 3, 5), QDate(2026, 3, 5)},    // one day
        {QDate(2025, 3, 5), QDate(2026, 3, 5)},    // a year up to the open day
        {QDate(2026, 4, 10), QDate(2026, 1, 1)},   // start after the end
    };
    for (const auto &d : periodos)
        for (const QString &op : {QString(), QStringLiteral("MARIA"), QStringLiteral("JOAO")}) {
            const TPeriodoRelatorio p = Periodo_De(d[0], d[1]);
            const QStringList esperado = pelosItens(p, op);
            EXPECT_EQ(pelosResumos(p, op), esperado) << quando << " " << p.texto_inicio.toStdString() << " a "
                                                     << p.texto_fim.toStdString() << " " << op.toStdString();
        }
}

void x(const QString &sql) { Executar_Comando(sql); }

// An archived item of `dia`.
void vendido(const QString &tabela, const QString &codigo, const QString &nome, const char *qtd, const char *total, const char *custo,
             const char *est, const char *operador, const QDate &dia) {
    x(QStringLiteral("insert into %1 (codigo, nome, quantidade, total, custo_total, est_atual, operador, data, data_movimento) "
                     "values ('%2', '%3', %4, %5, %6, %7, '%8', '%9', '%9')")
          .arg(tabela, codigo, nome, QLatin1String(qtd), QLatin1String(total), QLatin1String(custo), QLatin1String(est),
               QLatin1String(operador), dia.toString(QStringLiteral("yyyy-MM-dd"))));
}

// Items over four months: the same product on many days at two stock values, two operators in
// both cases, a name under two codes, empty values.
void semearMeses(const QString &tabela = QStringLiteral("produtos_vendidos_mov")) {
    for (int i = 0; i < 110; i += 3) {
        const QDate dia = QDate(2026, 1, 10).addDays(i);
        vendido(tabela, QStringLiteral("60"), QStringLiteral("ESFIHA"), "2", "9", "3.3333", i < 50 ? "30" : "12", i % 2 ? "MARIA" : "Joao", dia);
        vendido(tabela, QStringLiteral("61"), QStringLiteral("ESFIHA"), "1", "4.5", "null", "null", "maria", dia);
        if (i % 9 == 0) vendido(tabela, QStringLiteral("62"), QStringLiteral("KIBE"), "0.5", "null", "1", "7", "JOAO", dia);
    }
}

class ResumoVendidos : public RelatoriosTeste {
protected:
    void SetUp() override {
        RelatoriosTeste::SetUp();
        semearMeses();
    }
};

// The sums of a day and of its month in one condition: a fold of both in one statement, as a
// workstation's fold of the day's groups does them one after the other.
QString diaEMes(const QDate &dia) {
    QStringList grupos;
    for (const QString &onde : Ondes_Grupos_Resumos({dia})) grupos << QStringLiteral("(%1)").arg(onde);
    return grupos.join(QStringLiteral(" OR "));
}

} // namespace

TEST_F(ResumoVendidos, IguaisAoAgrupamentoDosItensEmCadaMudanca) {
    conferir("itens gravados");

    // The day close archives the open day's items (and a late one of February) with their sums.
    vendido(QStringLiteral("produtos_vendidos"), QStringLiteral("60"), QStringLiteral("ESFIHA"), "3", "13.5", "5", "30", "MARIA", kAberto);
    vendido(QStringLiteral("produtos_vendidos"), QStringLiteral("63"), QStringLiteral("PASTEL"), "1", "8", "2", "40", "Joao",
            QDate(2026, 2, 27));
    Mover_Dados_Para_TabMov();
    EXPECT_EQ(Abrir_Consulta(QStringLiteral("select count(*) from produtos_vendidos"))->Fields(0).AsInteger(), 0);
    conferir("depois do arquivamento do dia");

    // A cancelled closed order takes its items out; every item of one stock value of a product
    // goes, and the product's smallest stock of the period is the other one.
    x(QStringLiteral("delete from produtos_vendidos_mov where codigo = '60' and data = '2026-03-02'"));
    x(QStringLiteral("delete from produtos_vendidos_mov where codigo = '62' and data > '2026-03-01'"));
    x(QStringLiteral("delete from produtos_vendidos_mov where codigo = '60' and est_atual = 12 and data < '2026-03-20'"));
    conferir("depois das exclusões");

    // Changes of an item's values, day (to another month), name and operator.
    x(QStringLiteral("update produtos_vendidos_mov set total = 99, custo_total = null where codigo = '61' and data = '2026-01-13'"));
    x(QStringLiteral("update produtos_vendidos_mov set data = '2026-04-02' where codigo = '61' and data = '2026-01-16'"));
    x(QStringLiteral("update produtos_vendidos_mov set nome = 'ESFIHA DE CARNE' where codigo = '60' and data = '2026-02-09'"));
    x(QStringLiteral("update produtos_vendidos_mov set operador = 'MARIA' where operador = 'maria' and data = '2026-02-06'"));
    x(QStringLiteral("update produtos_vendidos_mov set data = null where codigo = '62' and data = '2026-01-10'"));
    conferir("depois das alterações");

    // An undone transaction leaves no sum behind.
    DM2->IBTransaction1.StartTransaction();
    x(QStringLiteral("insert into produtos_vendidos_mov (codigo, nome, quantidade, total, data) values ('64', 'TORTA', 1, 50, '2026-02-10')"));
    x(QStringLiteral("delete from produtos_vendidos_mov where codigo = '61'"));
    DM2->IBTransaction1.Rollback();
    conferir("depois de uma transação desfeita");
}

TEST_F(ResumoVendidos, UpgradeFazAsSomasDeUmBancoAnteriorUmaVezSo) {
    const auto anterior = [this] {
        // A database of the layout before the sums: no trigger, no tables, an earlier version.
        db.executar(QStringLiteral("drop trigger PRODUTOS_VENDIDOS_RESUMO_AIUD"));
        db.executar(QStringLiteral("drop table PRODUTOS_VENDIDOS_RESUMO"));
        db.executar(QStringLiteral("drop table PRODUTOS_VENDIDOS_CHAVES"));
        db.executar(QStringLiteral("delete from VERSAO_ESQUEMA"));
        db.executar(QStringLiteral("insert into VERSAO_ESQUEMA (VERSAO) values (41)"));
    };
    anterior();
    vendido(QStringLiteral("produtos_vendidos_mov"), QStringLiteral("65"), QStringLiteral("SUCO"), "1", "6", "2", "3", "MARIA", kOntem);
    const TResultadoUpgrade r = Criar_Campos_Novos({QStringLiteral("CAIXA-01"), {}, {}});
    EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join('\n').toStdString();
    EXPECT_EQ(r.versao, kVersaoEsquemaAtual);
    conferir("depois do upgrade");

    // A step that did not go through is taken up again whole: the sums are made again, not added to.
    db.executar(QStringLiteral("insert into PRODUTOS_VENDIDOS_RESUMO (NIVEL, DATA, CHAVE, EST_ATUAL, LINHAS, N_QUANTIDADE, N_TOTAL, "
                               "N_CUSTO, QUANTIDADE, TOTAL, CUSTO_TOTAL, TRANSACAO) select 'D', '2026-02-10', min(chave), 1, 5, 5, 5, "
                               "5, 5, 500, 5, 1 from PRODUTOS_VENDIDOS_CHAVES"));
    db.executar(QStringLiteral("delete from VERSAO_ESQUEMA"));
    db.executar(QStringLiteral("insert into VERSAO_ESQUEMA (VERSAO) values (41)"));
    EXPECT_TRUE(Criar_Campos_Novos({QStringLiteral("CAIXA-01"), {}, {}}).falhas.isEmpty());
    conferir("upgrade repetido");

    // The trigger is in place: an item archived afterwards counts.
    vendido(QStringLiteral("produtos_vendidos_mov"), QStringLiteral("65"), QStringLiteral("SUCO"), "2", "12", "4", "1", "JOAO", kOntem);
    conferir("depois de um item novo");
}

namespace {

// How many transactions' sets the rows of one level and date hold.
int conjuntos(const char *nivel, const QDate &data) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select count(distinct transacao) from PRODUTOS_VENDIDOS_RESUMO where nivel = :n and data = :d"));
    q->ParamByName(QStringLiteral("n"), QString::fromLatin1(nivel));
    q->ParamByName(QStringLiteral("d"), data);
    q->Open();
    return q->Fields(0).AsInteger();
}

} // namespace

TEST_F(ResumoVendidos, ArquivamentosDeUmMesDobramSuasSomasNumConjuntoSo) {
    const TDobraACadaArquivo dobra;
    // Three archives in March (the menu of reports archives the sold items each time it opens),
    // one of them a day archived before, and one of February among them.
    const QDate marco(2026, 3, 1);
    const std::pair<QDate, const char *> arquivos[] = {
        {QDate(2026, 3, 2), "10"}, {QDate(2026, 3, 3), "11"}, {QDate(2026, 3, 3), "12"}, {QDate(2026, 2, 20), "13"}};
    const int fevereiro = conjuntos("M", QDate(2026, 2, 1));
    for (const auto &[dia, total] : arquivos) {
        vendido(QStringLiteral("produtos_vendidos"), QStringLiteral("60"), QStringLiteral("ESFIHA"), "1", total, "1", "30", "MARIA", dia);
        vendido(QStringLiteral("produtos_vendidos"), QStringLiteral("66"), QStringLiteral("BAURU"), "2", total, "null", "5", "Joao", dia);
        Mover_Dados_Para_TabMov();
        EXPECT_EQ(conjuntos("M", QDate(dia.year(), dia.month(), 1)), 1) << dia.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(conjuntos("D", dia), 1) << dia.toString(Qt::ISODate).toStdString();
    }
    EXPECT_EQ(conjuntos("M", marco), 1);
    // February had the seeded rows' set and the archive's: folded too.
    EXPECT_GE(fevereiro, 1);
    EXPECT_EQ(conjuntos("M", QDate(2026, 2, 1)), 1);
    conferir("depois de arquivamentos dobrados");

    // A fold is repeatable and a fold of a month with one set changes nothing.
    EXPECT_TRUE(Dobrar_Resumos({QDate(2026, 3, 3), QDate(2026, 1, 10)}));
    conferir("dobrado outra vez");
}

// A store folds a month once its archives have left more than a few sets in it: the close does
// not rewrite the month's rows every day, and the sums read the same all along.
TEST_F(ResumoVendidos, MesGuardaAlgunsConjuntosEDobraQuandoPassaDeles) {
    const int limite = Conjuntos_Sem_Dobrar();
    ASSERT_GT(limite, 1);
    const QDate setembro(2026, 9, 1);
    ASSERT_EQ(conjuntos("M", setembro), 0);
    for (int n = 1; n <= 2 * limite + 1; ++n) {
        SCOPED_TRACE(n);
        const QDate dia = setembro.addDays(n);
        vendido(QStringLiteral("produtos_vendidos"), QStringLiteral("60"), QStringLiteral("ESFIHA"), "1", "10", "1", "30", "MARIA", dia);
        Mover_Dados_Para_TabMov();
        // n sets up to the limit, folded into one at the next archive, and so on.
        EXPECT_EQ(conjuntos("M", setembro), (n - 1) % limite + 1);
        EXPECT_EQ(conjuntos("D", dia), 1);
        conferir("setembro");
    }
}

// A close past midnight archives items of two dates. Each day and month of sums is checked and
// folded on its own range of the index: asked for them all at once, the engine walked the whole
// index of a year's sums in order (3 s on the bench's year store).
TEST_F(ResumoVendidos, DobraDeDuasDatasLeCadaDiaEMesPeloSeuTrechoDoIndice) {
    const TDobraACadaArquivo dobra;
    const QDate dia(2026, 10, 9), seguinte(2026, 10, 10), outubro(2026, 10, 1);
    QStringList comandos;
    for (int vez = 0; vez < 2; ++vez) {
        for (const QDate &d : {dia, seguinte})
            vendido(QStringLiteral("produtos_vendidos"), QStringLiteral("60"), QStringLiteral("ESFIHA"), "1", "10", "1", "30", "MARIA", d);
        // The second archive gives each group a second set, which it folds.
        if (vez == 1) Observar_Comandos_Locais([&comandos](const QString &sql) { comandos << sql; });
        Mover_Dados_Para_TabMov();
        Observar_Comandos_Locais({});
    }
    for (const auto &[nivel, data] : {std::pair{"D", dia}, std::pair{"D", seguinte}, std::pair{"M", outubro}})
        EXPECT_EQ(conjuntos(nivel, data), 1) << nivel << " " << data.toString(Qt::ISODate).toStdString();
    conferir("outubro dobrado");
    int dasSomas = 0;
    for (const QString &sql : comandos) {
        // The archive's own block sums the live day's items, read whole.
        if (sql.trimmed().startsWith(QStringLiteral("EXECUTE BLOCK"), Qt::CaseInsensitive) || !sql.contains(QStringLiteral("_RESUMO")) ||
            !sql.contains(QStringLiteral("NIVEL = ")))
            continue;
        ++dasSomas;
        const TPlanoFirebird p = Plano_Firebird(DM2->banco.conexao(), sql);
        EXPECT_FALSE(p.detalhado.contains(QStringLiteral("Full Scan"))) << sql.toStdString() << "\n" << p.detalhado.toStdString();
    }
    // Each group's check, and the fold's insert and delete of each group.
    EXPECT_GE(dasSomas, 3 * 3);
}

TEST_F(ResumoVendidos, UpgradeDobraAsSomasDeUmBancoQueJaAsTinha) {
    // A store of the version before the folds: its archives left a set each in their months.
    for (const char *total : {"10", "11", "12"}) {
        vendido(QStringLiteral("produtos_vendidos_mov"), QStringLiteral("60"), QStringLiteral("ESFIHA"), "1", total, "1", "30", "MARIA",
                QDate(2026, 3, 2));
    }
    ASSERT_GE(conjuntos("M", QDate(2026, 3, 1)), 3);
    db.executar(QStringLiteral("delete from VERSAO_ESQUEMA"));
    db.executar(QStringLiteral("insert into VERSAO_ESQUEMA (VERSAO) values (43)"));
    const TResultadoUpgrade r = Criar_Campos_Novos({QStringLiteral("CAIXA-01"), {}, {}});
    EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join('\n').toStdString();
    EXPECT_EQ(conjuntos("M", QDate(2026, 3, 1)), 1);
    EXPECT_EQ(conjuntos("D", QDate(2026, 3, 2)), 1);
    EXPECT_EQ(conjuntos("M", QDate(2026, 1, 1)), 1);
    conferir("depois do upgrade que dobra");
}

// ---- two workstations on one server

namespace {

const QDate kDiaEstacoes(2026, 2, 10);

void itemDoDia(const char *operador, const char *total) {
    vendido(QStringLiteral("produtos_vendidos"), QStringLiteral("60"), QStringLiteral("ESFIHA"), "1", total, "1", "30", operador,
            kDiaEstacoes);
}

// The other workstation archives its open day's ESFIHA and cancels an archived one of the same
// day, then holds its transaction open until told to commit.
[[maybe_unused]] const bool kArquivaJunto = SegundaEstacao::Registrar("ArquivaOMesmoProdutoEDia", [] {
    DM2->IBTransaction1.StartTransaction();
    itemDoDia("MARIA", "100");
    Arquivar_Produtos_Vendidos();
    Executar_Comando(QStringLiteral("delete from produtos_vendidos"));
    Executar_Comando(QStringLiteral("delete from produtos_vendidos_mov where codigo = '60' and data = '2026-02-10' and total = 9 "
                                    "and operador = 'Joao'"));
    SegundaEstacao::Sinalizar(QStringLiteral("arquivou"));
    ASSERT_TRUE(SegundaEstacao::Aguardar(QStringLiteral("confirmar")));
    DM2->IBTransaction1.Commit();
});

// The other workstation dies in the middle of its archive: items copied and summed, not yet
// deleted from the live table, nothing committed.
[[maybe_unused]] const bool kMorreArquivando = SegundaEstacao::Registrar("MorreNoMeioDoArquivamento", [] {
    DM2->IBTransaction1.StartTransaction();
    Arquivar_Produtos_Vendidos();
    SegundaEstacao::Sinalizar(QStringLiteral("arquivando"));
    SegundaEstacao::Aguardar(QStringLiteral("nunca"));
});

// The other workstation folds February's sums and holds its transaction open (its delete holds
// the rows) until told to end it: commit, or die.
[[maybe_unused]] const bool kDobraEmCurso = SegundaEstacao::Registrar("DobraFevereiroEmCurso", [] {
    const TSemEsperaTrava semEspera;
    DM2->IBTransaction1.StartTransaction();
    for (const QString &sql : Comandos_Dobrar_Vendidos(diaEMes(kDiaEstacoes))) Executar_Comando(sql);
    SegundaEstacao::Sinalizar(QStringLiteral("dobrando"));
    ASSERT_TRUE(SegundaEstacao::Aguardar(QStringLiteral("confirmar")));
    DM2->IBTransaction1.Commit();
});

// The other workstation archives an item of February and commits when told.
[[maybe_unused]] const bool kArquivaFevereiro = SegundaEstacao::Registrar("ArquivaFevereiro", [] {
    ASSERT_TRUE(SegundaEstacao::Aguardar(QStringLiteral("arquivar")));
    ASSERT_TRUE(Executar_Unidade([] {
        itemDoDia("JOAO", "55");
        Arquivar_Produtos_Vendidos();
        Executar_Comando(QStringLiteral("delete from produtos_vendidos"));
        return true;
    }));
    SegundaEstacao::Sinalizar(QStringLiteral("arquivou"));
});

// The archived items of the workstations' day that `onde` picks.
int arquivadosDoDia(const QString &onde) {
    return Abrir_Consulta(QStringLiteral("select count(*) from produtos_vendidos_mov where data = '2026-02-10' and ") + onde)
        ->Fields(0)
        .AsInteger();
}

void conferirDoServidor(const char *quando) {
    const TPeriodoRelatorio p = Periodo_De(QDate(2026, 1, 1), QDate(2026, 4, 30));
    EXPECT_EQ(pelosResumos(p, {}), pelosItens(p, {})) << quando;
    const TPeriodoRelatorio dia = Periodo_De(kDiaEstacoes, kDiaEstacoes);
    EXPECT_EQ(pelosResumos(dia, QStringLiteral("MARIA")), pelosItens(dia, QStringLiteral("MARIA"))) << quando;
}

} // namespace

TEST(ResumoVendidosEstacoes, DuasEstacoesArquivandoOMesmoProdutoEDiaNaoSeEsperam) {
    BancoServidorTeste banco(QStringLiteral("resumo_vendidos.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    semearMeses();
    SegundaEstacao outra(QStringLiteral("ArquivaOMesmoProdutoEDia"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    ASSERT_TRUE(outra.Esperar_Sinal(QStringLiteral("arquivou"))) << outra.saida();
    // This one archives and cancels items of the same product, operator and day while the other's
    // transaction is open: a shared row of sums would make it wait for the other and fail.
    ASSERT_TRUE(Executar_Unidade([] {
        itemDoDia("MARIA", "7");
        Arquivar_Produtos_Vendidos();
        Executar_Comando(QStringLiteral("delete from produtos_vendidos"));
        Executar_Comando(QStringLiteral("delete from produtos_vendidos_mov where codigo = '61' and data = '2026-02-10'"));
        return true;
    }));
    outra.Dar_Sinal(QStringLiteral("confirmar"));
    ASSERT_TRUE(outra.Terminar()) << outra.saida();
    conferirDoServidor("duas estações");
    EXPECT_EQ(arquivadosDoDia(QStringLiteral("codigo = '60'")), 2);
}

TEST(ResumoVendidosEstacoes, EstacaoMortaNoMeioDoArquivamentoDeixaItensESomasComoEstavam) {
    BancoServidorTeste banco(QStringLiteral("resumo_morta.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    semearMeses();
    itemDoDia("MARIA", "100");
    const QStringList antes = pelosResumos(Periodo_De(QDate(2026, 1, 1), QDate(2026, 4, 30)), {});
    SegundaEstacao outra(QStringLiteral("MorreNoMeioDoArquivamento"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    ASSERT_TRUE(outra.Esperar_Sinal(QStringLiteral("arquivando"))) << outra.saida();
    outra.Matar();
    EXPECT_EQ(Abrir_Consulta(QStringLiteral("select count(*) from produtos_vendidos"))->Fields(0).AsInteger(), 1);
    EXPECT_EQ(pelosResumos(Periodo_De(QDate(2026, 1, 1), QDate(2026, 4, 30)), {}), antes);
    conferirDoServidor("estação morta");
    // The day is archived whole afterwards by this workstation.
    ASSERT_TRUE(Executar_Unidade([] {
        Arquivar_Produtos_Vendidos();
        Executar_Comando(QStringLiteral("delete from produtos_vendidos"));
        return true;
    }));
    conferirDoServidor("arquivado depois");
}

TEST(ResumoVendidosEstacoes, ArquivamentoNaoEsperaPelaDobraDeOutraEstacaoENadaSePerde) {
    const TDobraACadaArquivo dobra;
    BancoServidorTeste banco(QStringLiteral("resumo_dobra.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    semearMeses();
    itemDoDia("MARIA", "20");
    Mover_Dados_Para_TabMov();
    // A wait for a held row would last the whole minute.
    Definir_Espera_Trava_Teste(60);
    SegundaEstacao outra(QStringLiteral("DobraFevereiroEmCurso"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    ASSERT_TRUE(outra.Esperar_Sinal(QStringLiteral("dobrando"))) << outra.saida();
    QElapsedTimer relogio;
    relogio.start();
    itemDoDia("MARIA", "30");
    Mover_Dados_Para_TabMov();
    EXPECT_FALSE(Dobrar_Resumos({kDiaEstacoes}));
    EXPECT_LT(relogio.elapsed(), 30000);
    EXPECT_EQ(Abrir_Consulta(QStringLiteral("select count(*) from produtos_vendidos"))->Fields(0).AsInteger(), 0);
    outra.Dar_Sinal(QStringLiteral("confirmar"));
    ASSERT_TRUE(outra.Terminar()) << outra.saida();
    Definir_Espera_Trava_Teste(0);
    // The other's fold left this archive's set aside; the next fold takes it in.
    conferirDoServidor("dobra da outra estação");
    EXPECT_TRUE(Dobrar_Resumos({kDiaEstacoes}));
    EXPECT_EQ(conjuntos("M", QDate(2026, 2, 1)), 1);
    conferirDoServidor("dobrado depois");
}

TEST(ResumoVendidosEstacoes, SomasQueOutraEstacaoConfirmaDuranteADobraFicam) {
    BancoServidorTeste banco(QStringLiteral("resumo_dobra_meio.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    semearMeses();
    itemDoDia("MARIA", "20");
    Mover_Dados_Para_TabMov();
    SegundaEstacao outra(QStringLiteral("ArquivaFevereiro"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    // This fold sums what it sees, the other's archive commits, then this one deletes.
    const QStringList dobra = Comandos_Dobrar_Vendidos(diaEMes(kDiaEstacoes));
    ASSERT_EQ(dobra.size(), 2);
    {
        const TSemEsperaTrava semEspera;
        DM2->IBTransaction1.StartTransaction();
    }
    Executar_Comando(dobra.at(0));
    outra.Dar_Sinal(QStringLiteral("arquivar"));
    ASSERT_TRUE(outra.Esperar_Sinal(QStringLiteral("arquivou"))) << outra.saida();
    Executar_Comando(dobra.at(1));
    DM2->IBTransaction1.Commit();
    ASSERT_TRUE(outra.Terminar()) << outra.saida();
    conferirDoServidor("arquivo confirmado no meio da dobra");
    EXPECT_EQ(arquivadosDoDia(QStringLiteral("total = 55")), 1);
}

TEST(ResumoVendidosEstacoes, EstacaoMortaNoMeioDaDobraDeixaAsSomasComoEstavam) {
    const TDobraACadaArquivo dobra;
    BancoServidorTeste banco(QStringLiteral("resumo_dobra_morta.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    semearMeses();
    itemDoDia("MARIA", "20");
    Mover_Dados_Para_TabMov();
    itemDoDia("JOAO", "21");
    Mover_Dados_Para_TabMov();
    const QStringList antes = pelosResumos(Periodo_De(QDate(2026, 1, 1), QDate(2026, 4, 30)), {});
    SegundaEstacao outra(QStringLiteral("DobraFevereiroEmCurso"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    ASSERT_TRUE(outra.Esperar_Sinal(QStringLiteral("dobrando"))) << outra.saida();
    outra.Matar();
    EXPECT_EQ(pelosResumos(Periodo_De(QDate(2026, 1, 1), QDate(2026, 4, 30)), {}), antes);
    conferirDoServidor("estação morta na dobra");
    // Once the server has let the dead one's rows go, a fold goes through.
    bool dobrou = false;
    for (int i = 0; i < 600 && !(dobrou = Dobrar_Resumos({kDiaEstacoes})); ++i) QThread::msleep(50);
    EXPECT_TRUE(dobrou);
    conferirDoServidor("dobrado depois da morta");
}
