// Title and bulk-payment keys: two workstations saving new titles at the same moment on one
// Firebird server never share a key, and a database whose titles were keyed the old way (the
// largest key plus one) goes on past its largest keys after the upgrade.

#include "cash_finance/apoio_financeiro.h"

#include "shell/banco/esquema_upgrade.h"
#include "support/firebird_servidor.h"
#include "support/segunda_estacao.h"

namespace {

// Titles each station saves in each table, so two stations leave 2 * 60 = 120 rows per table.
constexpr int kTitulos = 60;

// The load both stations run. The station's letter goes into the number and the party, so its rows
// can be counted afterwards. A failed ASSERT leaves only this function, and the caller goes on to
// its own checks.
void gravarTitulos(const QString &estacao) {
    for (int i = 0; i < kTitulos; ++i) {
        // Alternating the two kinds on every turn keeps both key sequences in use for the whole
        // run.
        for (TTipoTitulo tipo : {TTipoTitulo::Receber, TTipoTitulo::Pagar}) {
            TTitulo t;
            t.numero = QStringLiteral("%1-%2").arg(estacao).arg(i);
            t.parte = estacao;
            t.emissao = QDate(2026, 3, 5);
            t.vencimento = QDate(2026, 4, 5);
            t.valor = Currency::fromUnits(i + 1);
            ASSERT_TRUE(Gravar_Titulo(tipo, t));
            // Gravar_Titulo hands the new key back in the title; with every key above zero, the
            // maximum checked later also proves there are no gaps.
            ASSERT_GT(t.chave, 0);
        }
    }
}

// Initialising this constant registers the second station's work before any test runs. The name
// must match the one given to SegundaEstacao in the test below.
[[maybe_unused]] const bool kRegistrado = SegundaEstacao::Registrar("GravaTitulos", [] { gravarTitulos(QStringLiteral("B")); });

} // namespace

TEST(ChavesTitulos, DuasEstacoesGravandoJuntasNuncaRepetemAChave) {
    BancoServidorTeste banco(QStringLiteral("titulos.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    // The order matters: the other station is started and checked, released right before this
    // one's own loop so that the two overlap, and finished before the counts, which include its 60
    // rows.
    SegundaEstacao outra(QStringLiteral("GravaTitulos"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    gravarTitulos(QStringLiteral("A"));
    ASSERT_TRUE(outra.Terminar()) << outra.saida();
    auto valor = [](const QString &sql) { return Abrir_Consulta(sql)->Fields(0).AsString(); };
    // A repeated key would lower only the distinct count, a lost title both, so the two figures
    // tell the failures apart.
    for (const char *t : {"select count(*), count(distinct cd_creceber) from contas_receber", "select count(*), count(distinct cd_cpagar) from contas_pagar"}) {
        auto q = Abrir_Consulta(QString::fromLatin1(t));
        EXPECT_EQ(q->Fields(0).AsInteger(), 2 * kTitulos) << t;
        EXPECT_EQ(q->Fields(1).AsInteger(), 2 * kTitulos) << t;
    }
    // 120 distinct keys above zero with a maximum of 120 can only be 1 to 120, with none skipped.
    EXPECT_EQ(valor(QStringLiteral("select max(cd_creceber) from contas_receber")), QString::number(2 * kTitulos));
    // Shows that the other station really contributed its half; 120 rows alone would not say whose
    // they are.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from contas_receber where trim(cliente) = 'B'")), QString::number(kTitulos));
}

TEST(ChavesTitulos, BancoAntigoSegueDepoisDaMaiorChave) {
    BancoTeste b;
    // The larger key goes in first, so taking the last row inserted instead of the maximum would
    // give 7.
    b.executar(QStringLiteral("insert into contas_receber (cd_creceber, pago, cliente, valor_titulo) values (41, 0, 'ANA', 10)"));
    b.executar(QStringLiteral("insert into contas_receber (cd_creceber, pago, cliente, valor_titulo) values (7, 0, 'ANA', 5)"));
    b.executar(QStringLiteral("insert into contas_pagar (cd_cpagar, pago, fornecedor) values (12, 0, 'X')"));
    b.executar(QStringLiteral("insert into recebimento_anx (cd_recebimento_anx, valor) values (5, 1)"));
    // Leaves the receivables counter behind its table, which the upgrade has to raise to 41.
    b.executar(QStringLiteral("update parametros set cd_creceber = 0"));
    TContextoUpgrade c;
    c.Nome_Computador = QStringLiteral("caixa1");
    const TResultadoUpgrade r = Criar_Campos_Novos(c);
    ASSERT_TRUE(r.falhas.isEmpty()) << r.falhas.join('\n').toStdString();
    EXPECT_EQ(r.versao, kVersaoEsquemaAtual);
    // Each counter now equals its own table's largest key. In SQL a null operand makes the whole
    // concatenation null, so this also fails if one counter was left unset.
    EXPECT_EQ(b.valor(QStringLiteral("select cd_creceber || '|' || cd_cpagar || '|' || cd_recebimento_anx from parametros")),
              QStringLiteral("41|12|5"));

    TTitulo receber;
    receber.parte = QStringLiteral("BIA");
    receber.emissao = receber.vencimento = QDate(2026, 3, 5);
    ASSERT_TRUE(Gravar_Titulo(TTipoTitulo::Receber, receber));
    EXPECT_EQ(receber.chave, 42);
    TTitulo pagar = receber;
    // The copy carries key 42 from the title just saved; zero makes it a new one.
    pagar.chave = 0;
    ASSERT_TRUE(Gravar_Titulo(TTipoTitulo::Pagar, pagar));
    // One past 12, the largest payable key: the receivables sequence has no influence here.
    EXPECT_EQ(pagar.chave, 13);
    // Settles titles 7 and 41 together and returns the key of the new recebimento_anx row, one
    // past the seeded 5.
    EXPECT_EQ(Baixar_Anexacao({7, 41}, QStringLiteral("DINHEIRO")), 6);
    EXPECT_EQ(Baixar_Anexacao({7, 41}, QStringLiteral("DINHEIRO")), 0);  // already settled: nothing written
    // The seeded row and the one settlement; the refused repeat added none.
    EXPECT_EQ(b.valor(QStringLiteral("select count(*) from recebimento_anx")), QStringLiteral("2"));
    // The sum of the two titles: 5 + 10 = 15,00.
    EXPECT_EQ(Ler_Moeda(QVariant(b.valor(QStringLiteral("select valor from recebimento_anx where cd_recebimento_anx = 6")))).formatQ(2),
              QStringLiteral("15,00"));

    // A second start changes nothing.
    EXPECT_EQ(Criar_Campos_Novos(c).versaoAnterior, kVersaoEsquemaAtual);
    // The values are the last keys handed out, not the next ones. Running the upgrade again
    // neither moved them back nor forward, and the refused settlement used up no key, since the
    // third is still 6. rdb$database is Firebird's one-row table, so the three subqueries come
    // back as a single row.
    EXPECT_EQ(b.valor(QStringLiteral("select (select VALOR from CH_PRIMARIA_ATUAL('CD_CRECEBER')) || '|' || "
                                     "(select VALOR from CH_PRIMARIA_ATUAL('CD_CPAGAR')) || '|' || "
                                     "(select VALOR from CH_PRIMARIA_ATUAL('CD_RECEBIMENTO_ANX')) from rdb$database")),
              QStringLiteral("42|13|6"));
}
