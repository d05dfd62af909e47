// The field writer: text of each field type, alerts in the exact template, decimals, indentation,
// empty forms, the CNPJ/CPF helpers and the item path.

#include "fiscal_model/gerador.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "fiscal_model/dfe_exception.h"

namespace {

using T = TdfeTipoCampo;

std::string Campo(T tipo, int min, int max, int ocorr, const TVariante &valor, TGerador *g = nullptr) {
    TGerador local;
    TGerador &ger = g ? *g : local;
    ger.ArquivoFormatoXML.clear();
    ger.wCampo(tipo, "X01", "tag", min, max, ocorr, valor, "Descricao");
    return ger.ArquivoFormatoXML;
}

TEST(Gerador, TextOfEachFieldType) {
    struct Caso { T tipo; int min, max, ocorr; TVariante valor; const char *xml; };
    const TDataHora dh = TDataHora::DataHora(2024, 1, 5, 8, 3, 9);
    const Caso casos[] = {
        {T::tcStr, 0, 60, 0, "  texto  ", "<tag>texto</tag>"},
        {T::tcStr, 0, 60, 0, "   ", ""},
        {T::tcStr, 0, 60, 1, "", "<tag/>"},
        {T::tcStrOrig, 0, 60, 0, " a ", "<tag>a</tag>"},  // kept whole; the filter trims the content
        {T::tcEsp, 0, 14, 0, " 123 ", "<tag>123</tag>"},
        {T::tcNumStr, 3, 3, 1, "7", "<tag>007</tag>"},
        {T::tcInt, 3, 5, 1, 7, "<tag>007</tag>"},
        {T::tcInt, 1, 5, 1, "12.5", "<tag>0</tag>"},
        {T::tcInt, 1, 5, 0, "abc", ""},
        {T::tcInt, 1, 5, 0, 0, ""},
        {T::tcInt, 1, 5, 1, 0, "<tag>0</tag>"},
        {T::tcInt, 1, 15, 1, "9999999999", "<tag>0</tag>"},  // beyond 32 bits
        {T::tcInt64, 1, 15, 1, "9999999999", "<tag>9999999999</tag>"},
        {T::tcDat, 10, 10, 1, dh, "<tag>2024-01-05</tag>"},
        {T::tcDat, 10, 10, 0, TDataHora(), ""},
        {T::tcDatCFe, 8, 8, 1, dh, "<tag>20240105</tag>"},
        {T::tcDatVcto, 10, 10, 1, dh, "<tag>05/01/2024</tag>"},
        {T::tcDatHor, 19, 19, 1, dh, "<tag>2024-01-05T08:03:09</tag>"},
        {T::tcDatHorCFe, 14, 14, 1, dh, "<tag>20240105080309</tag>"},
        {T::tcHor, 8, 8, 1, dh, "<tag>08:03:09</tag>"},
        {T::tcHorCFe, 6, 6, 1, dh, "<tag>080309</tag>"},
        {T::tcHor, 8, 8, 0, TDataHora::Data(2024, 1, 5), ""},
        {T::tcBoolStr, 4, 5, 1, true, "<tag>true</tag>"},
        {T::tcBoolStr, 4, 5, 0, false, "<tag>false</tag>"},
        {T::tcDe2, 1, 15, 0, 0, ""},
        {T::tcDe2, 1, 15, 1, 0, "<tag>0.00</tag>"},
        {T::tcDe2, 1, 15, 1, 1234.5, "<tag>1234.50</tag>"},
        {T::tcDe2, 1, 15, 1, Currency::fromRaw(12345), "<tag>1.23</tag>"},     // 1.2345 rounds half up
        {T::tcDe2, 1, 15, 1, Currency::fromRaw(-12345), "<tag>-1.23</tag>"},
        {T::tcDe2, 1, 15, 1, 1.005, "<tag>1.01</tag>"},                           // as typed, not binary
        {T::tcDe1, 1, 15, 1, 2.25, "<tag>2.3</tag>"},
        {T::tcDe3, 1, 15, 1, Currency::fromRaw(15), "<tag>0.002</tag>"},
        {T::tcDe4, 1, 15, 1, "12,5", "<tag>12.5000</tag>"},
        {T::tcDe6, 1, 15, 1, Currency::fromRaw(10001), "<tag>1.000100</tag>"},
        {T::tcDe8, 1, 15, 1, 0.1, "<tag>0.10000000</tag>"},
        {T::tcDe10, 1, 15, 1, 1, "<tag>1.0000000000</tag>"},
        {T::tcDe2, 1, 15, 1, "abc", "<tag>0.00</tag>"},
        {T::tcDe2, 6, 15, 1, 5, "<tag>0005.00</tag>"},  // min counts the point too
    };
    for (const auto &c : casos)
        EXPECT_EQ(Campo(c.tipo, c.min, c.max, c.ocorr, c.valor), c.xml)
            << static_cast<int>(c.tipo) << " " << c.valor.ComoTexto();
}

TEST(Gerador, NegativeOccurrenceWritesAndRecordsNothing) {
    TGerador g;
    g.wCampo(T::tcStr, "X01", "tag", 1, 10, -1, "", "Descricao");
    g.wCampo(T::tcStr, "X01", "tag", 1, 2, -1, "muito longo", "Descricao");
    EXPECT_EQ(g.ArquivoFormatoXML, "");
    EXPECT_TRUE(g.ListaDeAlertas.empty());
}

TEST(Gerador, AlertsInTheExactTemplate) {
    TGerador g;
    g.wGrupo("NFe", "A01");
    g.wGrupo("ide", "B01");
    g.wCampo(T::tcStr, "B08", "natOp", 1, 60, 1, "", "Descrição da natureza");
    ASSERT_EQ(g.ListaDeAlertas.size(), 1u);
    EXPECT_EQ(g.ListaDeAlertas[0], "TAG:<NFe><ide> ID:B08/natOp(Descrição da natureza) - Nenhum valor informado.");

    const std::string longo(70, 'x');
    g.wCampo(T::tcStr, "B09", "xTexto", 1, 60, 1, longo, " Texto ");
    ASSERT_EQ(g.ListaDeAlertas.size(), 2u);
    EXPECT_EQ(g.ListaDeAlertas[1],
              "TAG:<NFe><ide> ID:B09/xTexto(Texto) - Tamanho maior que o máximo permitido [" + longo + "].");
    // The text is written whole.
    EXPECT_NE(g.ArquivoFormatoXML.find("<xTexto>" + longo + "</xTexto>"), std::string::npos);

    g.wCampo(T::tcStr, "B10", "cod", 3, 10, 1, "ab", "Código");
    EXPECT_EQ(g.ListaDeAlertas.back(), "TAG:<NFe><ide> ID:B10/cod(Código) - Tamanho menor que o mínimo permitido [ab].");

    // A decimal of 16 characters (max 15 plus the point) passes; one more does not. The value
    // in brackets is the one passed, not the formatted text.
    g.ListaDeAlertas.clear();
    g.wCampo(T::tcDe2, "W07", "vProd", 1, 15, 1, Currency::parseSql("1234567890123.45").value(), "Valor");
    EXPECT_TRUE(g.ListaDeAlertas.empty());
    g.wCampo(T::tcDe2, "W07", "vProd", 1, 15, 1, "12345678901234.5", "Valor");
    ASSERT_EQ(g.ListaDeAlertas.size(), 1u);
    EXPECT_EQ(g.ListaDeAlertas[0],
              "TAG:<NFe><ide> ID:W07/vProd(Valor) - Tamanho maior que o máximo permitido [12345678901234.5].");

    // tcEsp refuses non-digits.
    g.ListaDeAlertas.clear();
    g.wCampo(T::tcEsp, "C02", "CNPJ", 0, 14, 1, "12a", "CNPJ");
    ASSERT_EQ(g.ListaDeAlertas.size(), 1u);
    EXPECT_EQ(g.ListaDeAlertas[0], "TAG:<NFe><ide> ID:C02/CNPJ(CNPJ) - Conteúdo inválido [12a].");

    // Length counts characters, not bytes.
    g.ListaDeAlertas.clear();
    g.wCampo(T::tcStr, "B11", "x", 1, 4, 1, "Ação", "x", false);
    EXPECT_TRUE(g.ListaDeAlertas.empty());

    // Own template; wAlerta ignores a blank message.
    g.Opcoes.FormatoAlerta = "%ID%|%TAG%|%DESCRICAO%|%MSG%|%TAGNIVEL%";
    g.wAlerta("Z1", "t", "  d  ", "m");
    EXPECT_EQ(g.ListaDeAlertas.back(), "Z1|t|d|m|<NFe><ide>");
    const size_t antes = g.ListaDeAlertas.size();
    g.wAlerta("Z1", "t", "d", "   ");
    EXPECT_EQ(g.ListaDeAlertas.size(), antes);
}

TEST(Gerador, SuppressedDecimalsAndSeparator) {
    TGerador g;
    g.Opcoes.SuprimirDecimais = true;
    EXPECT_EQ(Campo(T::tcDe2, 1, 15, 1, 10, &g), "<tag>10</tag>");
    EXPECT_EQ(Campo(T::tcDe2, 1, 15, 1, 10.5, &g), "<tag>10.50</tag>");
    EXPECT_EQ(Campo(T::tcDe4, 1, 15, 1, Currency::fromUnits(-3), &g), "<tag>-3</tag>");
    TGerador v;
    v.Opcoes.DecimalChar = ',';
    EXPECT_EQ(Campo(T::tcDe2, 1, 15, 1, 1234.5, &v), "<tag>1234,50</tag>");
}

TEST(Gerador, FilterAttributesAndEmptyForms) {
    TGerador g;
    g.wCampo(T::tcStr, "I04", "xProd", 1, 120, 1, "Pão  & Café\r\nquente", "Produto");
    EXPECT_EQ(g.ArquivoFormatoXML, "<xProd>Pao &amp; Cafequente</xProd>");
    g.ArquivoFormatoXML.clear();
    g.Opcoes.QuebraLinha = ";";
    g.Opcoes.RetirarAcentos = false;
    g.wCampo(T::tcStr, "I04", "xProd", 1, 120, 1, "Pão\nCafé", "Produto");
    EXPECT_EQ(g.ArquivoFormatoXML, "<xProd>Pão;Café</xProd>");
    g.ArquivoFormatoXML.clear();
    g.wCampo(T::tcStr, "I04", "xProd", 1, 120, 1, "a&b", "Produto", false);
    EXPECT_EQ(g.ArquivoFormatoXML, "<xProd>a&b</xProd>");
    g.ArquivoFormatoXML.clear();
    g.wCampo(T::tcStr, "Z", "obs", 0, 60, 1, "valor", "", true, " xCampo=\"a\" ");
    EXPECT_EQ(g.ArquivoFormatoXML, "<obs xCampo=\"a\">valor</obs>");
    g.ArquivoFormatoXML.clear();
    g.wCampo(T::tcStr, "Z", "obs", 0, 60, 1, "", "", true, "xCampo=\"a\"");
    EXPECT_EQ(g.ArquivoFormatoXML, "<obs xCampo=\"a\"/>");
    g.ArquivoFormatoXML.clear();
    g.Opcoes.TagVaziaNoFormatoResumido = false;
    g.wCampo(T::tcStr, "Z", "obs", 0, 60, 1, "", "", true, "xCampo=\"a\"");
    EXPECT_EQ(g.ArquivoFormatoXML, "<obs xCampo=\"a\"></obs>");
    // Validation only: alerts, no text.
    TGerador v;
    v.Opcoes.SomenteValidar = true;
    v.wCampo(T::tcStr, "Z", "obs", 1, 60, 1, "", "");
    EXPECT_EQ(v.ArquivoFormatoXML, "");
    EXPECT_EQ(v.ListaDeAlertas.size(), 1u);
    // Prefix before every tag.
    TGerador p;
    p.Prefixo = "ns:";
    p.wGrupo("a");
    p.wCampo(T::tcStr, "Z", "b", 0, 60, 0, "x", "");
    p.wGrupo("/a");
    EXPECT_EQ(p.ArquivoFormatoXML, "<ns:a><ns:b>x</ns:b></ns:a>");
}

TEST(Gerador, Indentation) {
    TGerador g;
    g.Opcoes.IdentarXML = true;
    g.wGrupo("NFe", "A01");
    g.wGrupo("infNFe", "A02");
    g.wCampo(T::tcStr, "B02", "cUF", 2, 2, 1, "35", "UF");
    g.wCampo(T::tcStr, "B03", "vazio", 0, 2, 1, "", "");
    g.wGrupo("CanonicalizationMethod Algorithm=\"x\"/", "XS03");
    g.wCampo(T::tcStr, "B04", "depois", 0, 9, 1, "y", "");
    g.wGrupo("/infNFe");
    g.wGrupo("/NFe");
    EXPECT_EQ(g.ArquivoFormatoXML,
              "<NFe>\r\n"
              "   <infNFe>\r\n"
              "      <cUF>35</cUF>\r\n"
              "      <vazio/>\r\n"
              "      <CanonicalizationMethod Algorithm=\"x\"/>\r\n"
              "         <depois>y</depois>\r\n"
              "      </infNFe>\r\n"
              "   </NFe>\r\n");
    EXPECT_EQ(g.Opcoes.NivelIdentacao(), 1);

    // A tag of the ignore-indentation list steps back one more level.
    TGerador s;
    s.Opcoes.IdentarXML = true;
    s.Opcoes.TamanhoIdentacao = 2;
    s.FIgnorarTagIdentacao = "|SignatureMethod|";
    s.wGrupo("a");
    s.wGrupo("SignatureMethod Algorithm=\"x\"/");
    s.wGrupo("/a");
    EXPECT_EQ(s.ArquivoFormatoXML, "<a>\r\n<SignatureMethod Algorithm=\"x\"/>\r\n</a>\r\n");
}

TEST(Gerador, LevelPathAndItemCut) {
    TGerador g;
    g.FIgnorarTagNivel = "|?xml version|NFe xmlns|infNFe versao|";
    g.wGrupo("?xml version=\"1.0\"?", "", false);
    g.wGrupo("NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"", "A01");
    g.wGrupo("infNFe versao=\"4.00\" Id=\"NFe1\"", "A02");
    EXPECT_EQ(g.TagNivel(), "");
    g.wGrupo("det nItem=\"1\"", "H01");
    g.wGrupo("prod", "I01");
    EXPECT_EQ(g.TagNivel(), "<det nItem=\"1\"><prod>");
    EXPECT_EQ(g.IDNivel, "I01");
    g.wGrupo("/prod");
    EXPECT_EQ(g.TagNivel(), "<det nItem=\"1\">");
    g.wGrupo("imposto", "M01");
    g.wGrupo("ICMS", "N01");
    g.wGrupo("/det");
    EXPECT_EQ(g.TagNivel(), "");
    g.wGrupo("total", "w01");
    EXPECT_EQ(g.IDNivel, "W01");
    g.wGrupo("/total");
    EXPECT_EQ(g.TagNivel(), "");
}

TEST(Gerador, CnpjCpfHelpers) {
    struct Caso {
        const char *valor;
        bool obrigatorio, zeros;
        const char *xml;
        std::vector<std::string> alertas;
    };
    const Caso casos[] = {
        {"529.982.247-25", true, true, "<CPF>52998224725</CPF>", {}},
        {"52998224726", true, true, "<CPF>52998224726</CPF>", {"TAG: ID:E03/CPF(CPF) - Conteúdo inválido."}},
        {"1234", true, true, "<CPF>00000001234</CPF>", {"TAG: ID:E03/CPF(CPF) - Conteúdo inválido."}},
        {"1234", true, false, "<CPF>1234</CPF>",
         {"TAG: ID:E03/CPF(CPF) - Conteúdo inválido.", "TAG: ID:E02-E03/CNPJ-CPF(CNPJ/CPF) - Conteúdo inválido."}},
        {"11.222.333/0001-81", true, true, "<CNPJ>11222333000181</CNPJ>", {}},
        {"1122233300018", true, true, "<CNPJ>01122233300018</CNPJ>", {"TAG: ID:E02/CNPJ(CNPJ) - Conteúdo inválido."}},
        {"112223330001", true, false, "<CNPJ>112223330001</CNPJ>",
         {"TAG: ID:E02/CNPJ(CNPJ) - Conteúdo inválido.", "TAG: ID:E02-E03/CNPJ-CPF(CNPJ/CPF) - Conteúdo inválido."}},
        {"112223330001819", true, true, "<CNPJ>11222333000181</CNPJ>", {}},
        {"", true, true, "<CNPJ>00000000000000</CNPJ>", {}},
        {"", true, false, "<CNPJ/>", {}},
        {"", false, true, "", {}},
    };
    for (const auto &c : casos) {
        TGerador g;
        g.wCampoCNPJCPF("E02", "E03", c.valor, c.obrigatorio, c.zeros);
        EXPECT_EQ(g.ArquivoFormatoXML, c.xml) << c.valor;
        EXPECT_EQ(g.ListaDeAlertas, c.alertas) << c.valor;
    }
}

TEST(Gerador, PartyCnpjAndCpfByCountry) {
    TGerador g;
    g.wCampoCNPJ("C02", "11.222.333/0001-81", 1058, true);
    EXPECT_EQ(g.ArquivoFormatoXML, "<CNPJ>11222333000181</CNPJ>");
    EXPECT_TRUE(g.ListaDeAlertas.empty());
    g.ArquivoFormatoXML.clear();
    g.wCampoCNPJ("C02", "123", 1600, true);
    EXPECT_EQ(g.ArquivoFormatoXML, "<CNPJ/>");
    EXPECT_TRUE(g.ListaDeAlertas.empty());
    g.ArquivoFormatoXML.clear();
    g.wCampoCNPJ("C02", "11222333000182", 1058, true);
    EXPECT_EQ(g.ArquivoFormatoXML, "<CNPJ>11222333000182</CNPJ>");
    ASSERT_EQ(g.ListaDeAlertas.size(), 1u);
    EXPECT_EQ(g.ListaDeAlertas[0], "TAG: ID:C02/CNPJ(CNPJ(MF)) - Conteúdo inválido.");
    g.ListaDeAlertas.clear();
    g.ArquivoFormatoXML.clear();
    g.wCampoCPF("E03", "529.982.247-25", 1058, true);
    EXPECT_EQ(g.ArquivoFormatoXML, "<CPF>52998224725</CPF>");
    EXPECT_TRUE(g.ListaDeAlertas.empty());
    g.wCampoCPF("E03", "5299822472", 1058, true);
    ASSERT_EQ(g.ListaDeAlertas.size(), 2u);
    EXPECT_EQ(g.ListaDeAlertas[0], "TAG: ID:E03/CPF(CPF) - Tamanho menor que o mínimo permitido [5299822472].");
    EXPECT_EQ(g.ListaDeAlertas[1], "TAG: ID:E03/CPF(CPF) - Conteúdo inválido.");
}

TEST(Gerador, TextDocumentStartAndSave) {
    TGerador g;
    g.wTexto("<a/>");
    g.wAlerta("X", "t", "d", "m");
    g.gtCampo("t", "c");
    g.gtAjustarRegistros("X");
    EXPECT_TRUE(g.ArquivoFormatoTXT.empty());
    QTemporaryDir dir;
    const std::string caminho = QDir(dir.path()).filePath("saida.xml").toStdString();
    EXPECT_TRUE(g.SalvarArquivo(caminho));
    QFile f(QString::fromStdString(caminho));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().toStdString(), "<a/>\r\n");
    EXPECT_THROW(g.SalvarArquivo(QDir(dir.path()).filePath("nao/existe.xml").toStdString()), EZARuDFeException);

    g.LimparDocumento();
    EXPECT_TRUE(g.ArquivoFormatoXML.empty());
    EXPECT_TRUE(g.ListaDeAlertas.empty());
}

TEST(Gerador, ImpossibleDateValuesRaise) {
    TGerador g;
    EXPECT_THROW(g.wCampo(T::tcDat, "B09", "dEmi", 10, 10, 1, "2024-13-01", ""), EConvertError);
    EXPECT_THROW(g.wCampo(T::tcDatHor, "B09", "dhEmi", 19, 19, 1, "ontem", ""), EConvertError);
    g.wCampo(T::tcDat, "B09", "dEmi", 10, 10, 1, "05/01/2024", "");
    EXPECT_EQ(g.ArquivoFormatoXML, "<dEmi>2024-01-05</dEmi>");
}

} // namespace
