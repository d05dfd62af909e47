/*
 * Checks how the next NFC-e number is worked out from the counter in parametros and the highest
 * numbers stored in the sale tables, and how a sale keeps its numeric code until it is renumbered.
 * The fixture tests set up counter and sales directly in a database of their own, ask for a number
 * and then read back the counter and the ini keys. The last part runs the same drawing loop on two
 * stations against one server database: one loop is registered for the second station, the other
 * runs in the test itself, and the stored numbers are counted once both have ended.
 */
#include "fiscal_issuing/numeracao_nfce.h"

#include "shell/banco/dm2.h"
#include "shell/banco/esquema_upgrade.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/variaveis_globais.h"
#include "support/banco_teste.h"
#include "support/firebird_servidor.h"
#include "support/pasta_teste.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include "support/segunda_estacao.h"

#include <QProcess>
#include <QThread>

namespace {

class Numeracao : public ::testing::Test {
protected:
    BancoTeste banco;
    // The sale tables' fiscal columns come with the schema upgrade, as on every installation.
    void SetUp() override { ASSERT_TRUE(Criar_Campos_Novos(TContextoUpgrade{QStringLiteral("caixa1"), {}, {}}).falhas.isEmpty()); }
    // The value goes into the statement as bare SQL text, so "null" sets a real NULL and "10" a
    // number.
    void contador(const char *valor) { banco.executar(QStringLiteral("update parametros set nfce = %1").arg(QLatin1String(valor))); }
    // The key column is a parameter because the sale tables do not share one: pedidos, for
    // instance, is keyed by cd_entrega.
    void venda(const char *tabela, const char *chave, int pedido, int nfce) {
        banco.executar(QStringLiteral("insert into %1 (%2, nfce) values (%3, %4)")
                           .arg(QLatin1String(tabela), QLatin1String(chave))
                           .arg(pedido)
                           .arg(nfce));
    }
    // The keys reach the file once the event loop turns after the draw.
    QString ini(const TChaveIni &chave) {
        QCoreApplication::processEvents();
        return Ler_Ini(Ini_Configuracoes(), chave);
    }
};

TEST_F(Numeracao, VazioEContadorNuloDaoUmEDeixamONulo) {
    contador("null");
    EXPECT_EQ(Proximo_Numero_NFCe(), 1);
    // The coalesce to -1 tells a counter that is still NULL from one that was set to 0.
    EXPECT_EQ(banco.valor(QStringLiteral("select coalesce(nfce, -1) from parametros")), QStringLiteral("-1"));
    EXPECT_EQ(ini(kIni_C), QStringLiteral("C: 1"));
    EXPECT_EQ(ini(kIni_D), QStringLiteral("D: 0"));
}

TEST_F(Numeracao, ContadorEMaioresNumerosDasVendas) {
    struct Caso {
        const char *contador;
        int maior;
        bool emDuas;
        int resultado;
        const char *depois;
        const char *e;
    };
    // A counter above the highest sale number is used as it stands: 10 against 9 gives 10.
    // Otherwise the result is the highest number plus one, and the counter is moved to it: 10
    // against 10 gives 11, 10 against 25 gives 26. The same highest number in two tables changes
    // nothing.
    const Caso casos[] = {
        {"10", 9, false, 10, "10", "E: 10"},
        {"10", 10, false, 11, "11", "E: 11"},
        {"10", 25, false, 26, "26", "E: 10"},
        {"10", 25, true, 26, "26", "E: 10"},
    };
    for (const auto &c : casos) {
        // The cases share one database, so the sales of the previous case must go first or its 25
        // would decide the next result.
        for (const char *t : {"mesas", "pedidos", "pdv", "comanda"}) banco.executar(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        contador(c.contador);
        venda("pdv", "cd_pedido", 1, c.maior);
        if (c.emDuas) venda("mesas", "cd_pedido", 2, c.maior);
        // A low number in another table must not hide the highest one, whatever order the tables
        // are read in.
        venda("comanda", "cd_pedido", 3, 1);
        EXPECT_EQ(Proximo_Numero_NFCe(), c.resultado) << c.contador << " " << c.maior;
        EXPECT_EQ(banco.valor(QStringLiteral("select nfce from parametros")), QLatin1String(c.depois));
        EXPECT_EQ(ini(kIni_E), QLatin1String(c.e));
        EXPECT_EQ(ini(kIni_F), QStringLiteral("F: %1").arg(c.maior));
    }
}

TEST_F(Numeracao, CodigoDaVendaGuardadoAteRenumerar) {
    banco.executar(QStringLiteral("insert into comanda (cd_pedido, numero_fixo_nfce, nfce_cancelado, motivo_cancelamento) values (7, '12345678', 1, 'x')"));
    const TVendaNFCe v{QStringLiteral("COMANDA"), 7};
    EXPECT_EQ(Codigo_Numerico_Venda(v, 5), 12345678);
    // The second argument differs from the call above, yet the stored code comes back: once a sale
    // has a code, it no longer depends on that argument.
    EXPECT_EQ(Codigo_Numerico_Venda(v, 6), 12345678);
    banco.executar(QStringLiteral("insert into pedidos (cd_entrega) values (8)"));
    const TVendaNFCe d{QStringLiteral("DELIVERY"), 8};
    const int novo = Codigo_Numerico_Venda(d, 5);
    EXPECT_GE(novo, 0);
    // The code has at most eight digits, so it lies between 0 and 99999999.
    EXPECT_LT(novo, 100000000);
    EXPECT_EQ(banco.valor(QStringLiteral("select numero_fixo_nfce from pedidos where cd_entrega = 8")), QString::number(novo));
    EXPECT_EQ(Codigo_Numerico_Venda(d, 9), novo);

    contador("40");
    const TRenumeracaoNFCe r = Renumerar_Venda_NFCe(v);
    EXPECT_EQ(r.numero, 40);
    EXPECT_EQ(Numeracao_NFCe().Numero_NFCe_Atual, 40);
    // The empty part between the slashes is the cleared reason. It has to be empty text and not
    // NULL, because a NULL would turn the whole joined value into NULL.
    EXPECT_EQ(banco.valor(QStringLiteral("select nfce || '/' || nfce_cancelado || '/' || trim(motivo_cancelamento) || '/' || trim(numero_fixo_nfce) from comanda")),
              QStringLiteral("40/0//%1").arg(r.codigo));
    // An unknown sale type is refused with an exception instead of falling back to one of the
    // tables.
    EXPECT_THROW(Codigo_Numerico_Venda(TVendaNFCe{QStringLiteral("BALCAO"), 1}, 1), std::invalid_argument);
}

TEST_F(Numeracao, ContadorNuloNaoRecomecaDepoisDoFechamento) {
    contador("null");
    banco.executar(QStringLiteral("insert into pdv (cd_pedido) values (1)"));
    banco.executar(QStringLiteral("insert into pdv (cd_pedido) values (2)"));
    const TVendaNFCe a{QStringLiteral("PDV"), 1}, b{QStringLiteral("PDV"), 2};
    EXPECT_EQ(Sortear_Numero_NFCe(a), 1);
    Passo_Contador_NFCe();
    EXPECT_EQ(Sortear_Numero_NFCe(b), 2);
    Passo_Contador_NFCe();
    // The day close moves the sales to the history tables: the live tables are empty.
    banco.executar(QStringLiteral("delete from pdv"));
    // With a NULL counter and empty tables the answer would be 1, as in the first test. Getting 3
    // shows that the two draws with their steps left the counter past 2.
    EXPECT_EQ(Proximo_Numero_NFCe(), 3);
}

// ---- two workstations drawing on one server

constexpr int kSorteios = 500;

// The two bases keep the sale keys apart: 100000 to 100499 here, 200000 to 200499 on the other
// station. A clash can therefore come from the note numbers alone.
void sortearERegistrar(int base) {
    for (int i = 0; i < kSorteios; ++i) {
        const qint64 pedido = base + i;
        Executar_Comando(QStringLiteral("insert into pdv (cd_pedido) values (?)"), {pedido});
        const int n = Sortear_Numero_NFCe(TVendaNFCe{QStringLiteral("PDV"), pedido});
        ASSERT_GT(n, 0);
        Passo_Contador_NFCe();
    }
}

[[maybe_unused]] const bool kRegistrado = SegundaEstacao::Registrar("SorteiaNumeros", [] { sortearERegistrar(200000); });

TEST(NumeracaoConcorrente, DuasEstacoesNuncaRepetemONumero) {
    BancoServidorTeste banco(QStringLiteral("numeracao.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    // Starting from NULL makes the stations compete for the very first number too, when there is
    // no counter value to go by.
    Executar_Comando(QStringLiteral("update parametros set nfce = null"));
    SegundaEstacao outra(QStringLiteral("SorteiaNumeros"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    sortearERegistrar(100000);
    ASSERT_TRUE(outra.Terminar()) << outra.saida();
    auto valor = [](const QString &sql) { return Abrir_Consulta(sql)->Fields(0).AsString(); };
    // Both counts must be 2 × 500 = 1000. The first shows that no sale was left without a number,
    // which the distinct count would skip, since it ignores NULL.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from pdv where nfce is not null")), QString::number(2 * kSorteios));
    EXPECT_EQ(valor(QStringLiteral("select count(distinct nfce) from pdv")), QString::number(2 * kSorteios));
}

} // namespace
