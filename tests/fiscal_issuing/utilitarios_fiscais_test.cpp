/*
 * Covers three fiscal helpers: the choice of tax situation from a product code, the approximate
 * tax of a sale item, and the XML preview. The first is mostly checked through tables of code and
 * expected value. The others work on a BancoTeste, which must exist before rows, settings or files
 * are used.
 */
#include "fiscal_issuing/utilitarios_fiscais.h"

#include "shell/comum/catalogo_ini.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/variaveis_globais.h"
#include "support/banco_teste.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

struct CasoCsosn {
    const char *codigo;
    TdfeCSOSNIcms esperado;
};

TEST(SituacaoTributaria, SimplesNacionalDaOCsosnDoValorDoCodigo) {
    // The code is compared by numeric value, so "0102" equals 102. Numbers outside the list, such
    // as 200 or 999, as well as letters and empty text, give csosnVazio.
    const CasoCsosn casos[] = {
        {"102", TdfeCSOSNIcms::csosn102}, {"0102", TdfeCSOSNIcms::csosn102}, {"101", TdfeCSOSNIcms::csosn101},
        {"103", TdfeCSOSNIcms::csosn103}, {"201", TdfeCSOSNIcms::csosn201}, {"202", TdfeCSOSNIcms::csosn202},
        {"203", TdfeCSOSNIcms::csosn203}, {"300", TdfeCSOSNIcms::csosn300}, {"400", TdfeCSOSNIcms::csosn400},
        {"500", TdfeCSOSNIcms::csosn500}, {"900", TdfeCSOSNIcms::csosn900}, {"200", TdfeCSOSNIcms::csosnVazio},
        {"0", TdfeCSOSNIcms::csosnVazio}, {"999", TdfeCSOSNIcms::csosnVazio}, {"abc", TdfeCSOSNIcms::csosnVazio},
        {"", TdfeCSOSNIcms::csosnVazio},
    };
    for (const auto &c : casos) {
        const TSituacaoTributaria s = SituacaoTributaria(QString::fromUtf8(c.codigo), true);
        EXPECT_TRUE(s.simplesNacional);
        EXPECT_EQ(s.CSOSN, c.esperado) << c.codigo;
    }
}

struct CasoCst {
    const char *codigo;
    TdfeCSTIcms esperado;
};

TEST(SituacaoTributaria, RegimeNormalLeOCstDosCaracteresDoisETres) {
    // The first character is skipped: "141" gives 41, and "60" leaves just "0", hence cst00.
    // Unknown or non-numeric remainders ("099", "abc", "0,5") also fall back to cst00. A single
    // character is the exception: "2" gives cst02.
    const CasoCst casos[] = {
        {"000", TdfeCSTIcms::cst00}, {"060", TdfeCSTIcms::cst60}, {"002", TdfeCSTIcms::cst02},
        {"015", TdfeCSTIcms::cst15}, {"00", TdfeCSTIcms::cst00},  {"60", TdfeCSTIcms::cst00},
        {"abc", TdfeCSTIcms::cst00}, {"010", TdfeCSTIcms::cst10}, {"141", TdfeCSTIcms::cst41},
        {"253", TdfeCSTIcms::cst53}, {"061", TdfeCSTIcms::cst61}, {"090", TdfeCSTIcms::cst90},
        {"099", TdfeCSTIcms::cst00}, {"2", TdfeCSTIcms::cst02},   {"0,5", TdfeCSTIcms::cst00},
    };
    for (const auto &c : casos) EXPECT_EQ(SituacaoTributaria(QString::fromUtf8(c.codigo), false).CST, c.esperado) << c.codigo;
}

TEST(SituacaoTributaria, ORegimeVemDaConfiguracaoDaEstacao) {
    BancoTeste banco;
    // Without the second argument the regime comes from the station's settings, which are read at
    // call time: the same "102" changes regime once SIM is written.
    EXPECT_FALSE(SituacaoTributaria(QStringLiteral("102")).simplesNacional);
    Gravar_Ini(Ini_Configuracoes(), kIni_SIMPLES_NACIONAL, QStringLiteral("SIM"));
    const TSituacaoTributaria s = SituacaoTributaria(QStringLiteral("102"));
    EXPECT_TRUE(s.simplesNacional);
    EXPECT_EQ(s.CSOSN, TdfeCSOSNIcms::csosn102);
}

// GoogleTest builds a new fixture for each test, so the rows inserted through these helpers belong
// to that test's own banco.
class ImpostoAproximado : public ::testing::Test {
protected:
    BancoTeste banco;
    // The total goes into the SQL unquoted, so it must be written with a decimal point, as in
    // "10.00".
    void item(int cdDesc, const char *codigo, const char *total) {
        banco.executar(QStringLiteral("insert into pdv_descricao (cd_desc, codigo, total, cd_pedido) values (%1, '%2', %3, 1)")
                           .arg(cdDesc).arg(QLatin1String(codigo), QLatin1String(total)));
    }
    void produto(const char *codigo, const char *ncm) {
        banco.executar(QStringLiteral("insert into produtos (codigo, descricao, ncm) values ('%1', 'P', '%2')")
                           .arg(QLatin1String(codigo), QLatin1String(ncm)));
    }
};

TEST_F(ImpostoAproximado, TaxaDoNcmPadraoOuZero) {
    // The table holds the NCM padded with zeros to 15 digits, while the product has the plain 8,
    // and the two must still match. The NACIONAL rate applies: 10.00 x 13.45% = 1.345; IMPORTADO
    // would give 2.
    banco.executar(QStringLiteral("insert into IMPOSTO (NCM, TABELA, NACIONAL, IMPORTADO) values ('000000021069090', 0, 13.45, 20)"));
    produto("10", "21069090");
    produto("11", "");
    produto("12", "ABCD1234");
    produto("13", "22030000");
    item(1, "10", "10.00");
    item(2, "11", "10.00");
    item(3, "12", "10.00");
    item(4, "13", "10.00");
    item(5, "99", "10.00");  // product missing
    EXPECT_EQ(ValorImpostoAproximado(1), Currency::parse("1,345").value());
    // An empty, non-numeric or unlisted NCM, or a missing product, falls back to the default rate:
    // 2.5 on 10.00 is 25%.
    EXPECT_EQ(ValorImpostoAproximado(2), Currency::parse("2,5").value());
    EXPECT_EQ(ValorImpostoAproximado(3), Currency::parse("2,5").value());
    EXPECT_EQ(ValorImpostoAproximado(4), Currency::parse("2,5").value());
    EXPECT_EQ(ValorImpostoAproximado(5), Currency::parse("2,5").value());
    // With no such item there is no total to tax, so the result is zero and the default rate plays
    // no part.
    EXPECT_EQ(ValorImpostoAproximado(77), Currency{});
    // The default is taken from the global settings on each call: 10% of 10.00 is 1.
    Variaveis().principal.Aliquota_Imposto_Padrao = 10;
    EXPECT_EQ(ValorImpostoAproximado(2), Currency::fromUnits(1));
}

TEST(VisualizacaoXml, GravaTempXmlEIndenta) {
    BancoTeste banco;
    const QString xml = QStringLiteral("<a><b>1</b><c/></a>");
    const QString visto = Preparar_Visualizacao_XML(xml);
    // Only the returned text is indented, by four spaces a level; temp.xml must keep the XML
    // exactly as received.
    EXPECT_TRUE(visto.contains(QStringLiteral("\n    <b>1</b>"))) << visto.toStdString();
    QFile f(Caminho_Programa(QStringLiteral("temp.xml")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), xml);
    // XML that is not well formed cannot be indented and comes back unchanged.
    EXPECT_EQ(Preparar_Visualizacao_XML(QStringLiteral("<a><b></a>")), QStringLiteral("<a><b></a>"));
}

} // namespace
