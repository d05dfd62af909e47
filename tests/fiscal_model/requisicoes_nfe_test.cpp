// Requests to the SEFAZ services (status, protocol query, receipt query, number voiding) checked
// against the official schemas of both layout 4.00 packages, with their ids, alerts and file names,
// and the voiding read back from a stored request and answer pair.

#include "fiscal_model/cp1252.h"
#include "fiscal_model/requisicoes_nfe.h"

#include "support/base/validacao_xsd.h"

#include "mensagens_teste.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <regex>

namespace {

using mensagens_teste::Alertas;
using mensagens_teste::Entre;
using mensagens_teste::Fixture;
using mensagens_teste::TemAlerta;

const std::string kChave = "35240111222333000181550010000000101123456787";
const std::string kCNPJ = "11.222.333/0001-81";
const std::string kDigest = "AAECAwQFBgcICQoLDA0ODxAREhM=";

void ValidoNosDoisPacotes(const std::string &xml, const std::string &schema) {
    for (const auto &pacote : Pacotes_NFe400()) {
        const auto r = Validar_Xsd(xml, pacote + "/" + schema);
        EXPECT_TRUE(r.valido) << pacote << "/" << schema << "\n" << r.texto() << "\n" << xml;
    }
}

TEST(RequisicaoStatus, WritesTheStatusRequestAndNamesItByTheClock) {
    TConsStatServ c("4.00", AtributoNameSpaceNFe(), "", true);
    c.tpAmb = TdfeTipoAmbiente::taHomologacao;
    c.cUF = 35;
    ASSERT_TRUE(c.GerarXML()) << Alertas(c.Gerador);
    EXPECT_EQ(c.Gerador.ArquivoFormatoXML,
              "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
              "<cUF>35</cUF><xServ>STATUS</xServ></consStatServ>");
    ValidoNosDoisPacotes(c.Gerador.ArquivoFormatoXML, "consStatServ_v4.00.xsd");
    EXPECT_TRUE(std::regex_match(c.ObterNomeArquivo(), std::regex("20[0-9]{12}-ped-sta\\.xml")))
        << c.ObterNomeArquivo();

    TConsStatServ semUF("4.00", AtributoNameSpaceNFe(), "", false);
    ASSERT_TRUE(semUF.GerarXML());
    EXPECT_EQ(semUF.Gerador.ArquivoFormatoXML.find("<cUF>"), std::string::npos);
    EXPECT_NE(semUF.Gerador.ArquivoFormatoXML.find("<tpAmb>1</tpAmb><xServ>STATUS</xServ>"), std::string::npos);
}

TEST(RequisicaoStatus, AnInvalidStateDoesNotFailTheNextRequest) {
    TConsStatServ c("4.00", AtributoNameSpaceNFe(), "", true);
    c.cUF = 350;
    EXPECT_FALSE(c.GerarXML());
    EXPECT_TRUE(TemAlerta(c.Gerador, "Tamanho maior que o máximo permitido")) << Alertas(c.Gerador);
    c.cUF = 35;
    c.Gerador.ArquivoFormatoXML.clear();
    EXPECT_TRUE(c.GerarXML()) << Alertas(c.Gerador);
    ValidoNosDoisPacotes(c.Gerador.ArquivoFormatoXML, "consStatServ_v4.00.xsd");
}

TEST(RequisicaoSituacao, WritesTheProtocolQueryOfAKey) {
    TConsSitNFe c;
    c.tpAmb = TdfeTipoAmbiente::taHomologacao;
    c.chNFe = kChave;
    c.Versao = "4.00";
    ASSERT_TRUE(c.GerarXML()) << Alertas(c.Gerador);
    EXPECT_EQ(Entre(c.Gerador.ArquivoFormatoXML, "xServ"), "CONSULTAR");
    EXPECT_EQ(Entre(c.Gerador.ArquivoFormatoXML, "chNFe"), kChave);
    ValidoNosDoisPacotes(c.Gerador.ArquivoFormatoXML, "consSitNFe_v4.00.xsd");
    EXPECT_EQ(c.ObterNomeArquivo(), kChave + "-ped-sit.xml");
}

TEST(RequisicaoSituacao, KeyWithALetterIsWrittenWithAnAlertAndTheNextValidOnePasses) {
    TConsSitNFe c;
    c.Versao = "4.00";
    c.chNFe = "3524011122233300018155001000000010112345678X";
    EXPECT_FALSE(c.GerarXML());
    EXPECT_TRUE(TemAlerta(c.Gerador, "ID:EP05/chNFe(Chave da NFe) - Conteúdo inválido")) << Alertas(c.Gerador);
    EXPECT_EQ(Entre(c.Gerador.ArquivoFormatoXML, "chNFe"), c.chNFe);

    c.Gerador.ArquivoFormatoXML.clear();
    c.chNFe = kChave;
    EXPECT_TRUE(c.GerarXML()) << Alertas(c.Gerador);
}

TEST(RequisicaoRecibo, WritesTheReceiptQuery) {
    TConsReciDFe c("4.00", AtributoNameSpaceNFe(), "NFe");
    c.tpAmb = TdfeTipoAmbiente::taHomologacao;
    c.nRec = "351000012345678";
    ASSERT_TRUE(c.GerarXML()) << Alertas(c.Gerador);
    EXPECT_EQ(c.Gerador.ArquivoFormatoXML,
              "<consReciNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
              "<nRec>351000012345678</nRec></consReciNFe>");
    ValidoNosDoisPacotes(c.Gerador.ArquivoFormatoXML, "consReciNFe_v4.00.xsd");
    EXPECT_EQ(c.ObterNomeArquivo(), "351000012345678-ped-rec.xml");

    c.nRec = "35100001234";
    c.Gerador.ArquivoFormatoXML.clear();
    EXPECT_FALSE(c.GerarXML());
    EXPECT_TRUE(TemAlerta(c.Gerador, "Tamanho menor que o mínimo permitido")) << Alertas(c.Gerador);
}

class Inutilizacao : public ::testing::Test {
protected:
    void SetUp() override {
        inut.tpAmb = TdfeTipoAmbiente::taHomologacao;
        inut.Versao = "4.00";
        inut.cUF = 35;
        inut.ano = 2024;
        inut.CNPJ = kCNPJ;
        inut.modelo = 55;
        inut.serie = 1;
        inut.nNFIni = 10;
        inut.nNFFin = 12;
        inut.xJust = "Numeracao pulada por falha de energia no caixa";
    }
    void Assinar() {
        inut.signature.URI = "#" + inut.ID;
        inut.signature.DigestValue = kDigest;
        inut.signature.SignatureValue = QByteArray(128, '\x33').toBase64().toStdString();
        inut.signature.X509Certificate = QByteArray("certificado").toBase64().toStdString();
    }
    std::string Gerar(bool &ok) {
        inut.Gerador.ArquivoFormatoXML.clear();
        ok = inut.GerarXML();
        return inut.Gerador.ArquivoFormatoXML;
    }
    TinutNFe inut;
};

TEST_F(Inutilizacao, IdAndTheYearRule) {
    bool ok = false;
    Gerar(ok);
    EXPECT_TRUE(ok) << Alertas(inut.Gerador);
    EXPECT_EQ(inut.ID, "ID" "35" "24" "11222333000181" "55" "001" "000000010" "000000012");
    EXPECT_EQ(inut.ID.size(), 43u);
    EXPECT_EQ(inut.ano, 24);
    EXPECT_EQ(inut.ObterNomeArquivo(), "35" "24" "11222333000181" "55" "001" "000000010" "000000012" "-ped-inu.xml");

    // A second writing keeps the two-digit year and the same Id.
    const std::string id = inut.ID;
    Assinar();
    const std::string xml = Gerar(ok);
    EXPECT_TRUE(ok) << Alertas(inut.Gerador);
    EXPECT_EQ(inut.ano, 24);
    EXPECT_EQ(inut.ID, id);
    EXPECT_EQ(Entre(xml, "ano"), "24");
    ValidoNosDoisPacotes(xml, "inutNFe_v4.00.xsd");
}

TEST_F(Inutilizacao, CPFIssuerOfMatoGrosso) {
    inut.cUF = 51;
    inut.CNPJ = "111.444.777-35";
    bool ok = false;
    const std::string xml = Gerar(ok);
    EXPECT_TRUE(ok) << Alertas(inut.Gerador);
    EXPECT_EQ(inut.ID, "ID" "51" "24" "00011144477735" "55" "001" "000000010" "000000012");
    EXPECT_EQ(Entre(xml, "CPF"), "11144477735");
    EXPECT_EQ(xml.find("<CNPJ>"), std::string::npos);

    // The same issuer elsewhere must give a CNPJ.
    inut.cUF = 35;
    inut.ano = 2024;
    Gerar(ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(TemAlerta(inut.Gerador, "ID:DP09/CNPJ(CNPJ(MF))")) << Alertas(inut.Gerador);
}

TEST_F(Inutilizacao, AlertsOfTheVoidingRules) {
    struct Caso {
        const char *nome;
        void (*estragar)(TinutNFe &);
        const char *alerta;
    };
    const Caso casos[] = {
        {"faixa invertida", [](TinutNFe &i) { i.nNFIni = 30; i.nNFFin = 20; },
         "ID:DP13/nNFFin(Numero final) - O numero final não pode ser menor que o inicial"},
        {"id curto", [](TinutNFe &i) { i.CNPJ = "1122233300018"; }, "ID:DP04/ID() - ID de inutilização inválido"},
        {"justificativa curta", [](TinutNFe &i) { i.xJust = "Falha geral"; },
         "ID:CP14/xJust(Justificativa) - Tamanho menor que o mínimo permitido"},
        {"estado inexistente", [](TinutNFe &i) { i.cUF = 99; },
         "ID:DP07/cUF(Código do UF (Unidade da Federação)) - Conteúdo inválido"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        SetUp();
        caso.estragar(inut);
        bool ok = true;
        const std::string xml = Gerar(ok);
        EXPECT_FALSE(ok);
        EXPECT_TRUE(TemAlerta(inut.Gerador, caso.alerta)) << Alertas(inut.Gerador);
        EXPECT_NE(xml.find("</inutNFe>"), std::string::npos);
    }

    // The writer lives on: a valid voiding after the failed ones is valid.
    SetUp();
    bool ok = false;
    Gerar(ok);
    EXPECT_TRUE(ok) << Alertas(inut.Gerador);
}

TEST_F(Inutilizacao, JustificationIsFilteredOnce) {
    inut.xJust = "Salto de numeração\r\npor queda de energia & troca\nde equipamento";
    bool ok = false;
    const std::string xml = Gerar(ok);
    EXPECT_TRUE(ok) << Alertas(inut.Gerador);
    EXPECT_EQ(Entre(xml, "xJust"), "Salto de numeracao;por queda de energia &amp; troca;de equipamento");
}

TEST_F(Inutilizacao, WrittenRequestReadsBack) {
    bool ok = false;
    Gerar(ok);
    Assinar();
    const std::string xml = Gerar(ok);
    ASSERT_TRUE(ok);

    TinutNFe lido;
    // A bare request has no answer part: its own group stands for it.
    EXPECT_TRUE(lido.LerXMLFromString(xml));
    EXPECT_EQ(lido.ID, inut.ID);
    EXPECT_EQ(lido.Versao, "4.00");
    EXPECT_EQ(lido.tpAmb, TdfeTipoAmbiente::taHomologacao);
    EXPECT_EQ(lido.cUF, 35);
    EXPECT_EQ(lido.ano, 24);
    EXPECT_EQ(lido.CNPJ, "11222333000181");
    EXPECT_EQ(lido.modelo, 55);
    EXPECT_EQ(lido.serie, 1);
    EXPECT_EQ(lido.nNFIni, 10);
    EXPECT_EQ(lido.nNFFin, 12);
    EXPECT_EQ(lido.xJust, inut.xJust);
    EXPECT_EQ(lido.signature.URI, "#" + inut.ID);
    EXPECT_EQ(lido.signature.DigestValue, kDigest);
    EXPECT_EQ(lido.XML, xml);
}

TEST_F(Inutilizacao, StoredRequestAndAnswerPair) {
    const std::string xml = Fixture("procInutNFe.xml");
    for (const auto &pacote : Pacotes_NFe400()) {
        const auto r = Validar_Xsd(xml, pacote + "/procInutNFe_v4.00.xsd");
        ASSERT_TRUE(r.valido) << r.texto();
    }
    TinutNFe lido;
    ASSERT_TRUE(lido.LerXMLFromString(xml));
    EXPECT_EQ(lido.ID, "ID35241122233300018155001000000020000000025");
    EXPECT_EQ(lido.xJust, "Falha no sistema pulou a numeracao das notas");
    EXPECT_EQ(lido.signature.URI, "#ID35241122233300018155001000000020000000025");
    const TRetInutNFe &ret = lido.RetInutNFe;
    EXPECT_EQ(ret.Id, "ID35241122233300018155001000000020000000025");
    EXPECT_EQ(ret.xJust, "Falha no sistema pulou a numeracao das notas");
    EXPECT_EQ(ret.cStat, 102);
    EXPECT_EQ(ret.nProt, "135240000000999");
    EXPECT_EQ(ret.verAplic, "SP_NFE_PL009_V4");
    EXPECT_EQ(ret.dhRecbto, TDataHora::DataHora(2024, 2, 1, 16, 45, 12));
    EXPECT_EQ(ret.nNFIni, 20);
    EXPECT_EQ(ret.nNFFin, 25);
}

TEST_F(Inutilizacao, StoredTextInWindows1252IsRead) {
    inut.xJust = "Salto de numeração por falha no caixa";
    inut.Gerador.Opcoes.RetirarAcentos = false;
    bool ok = false;
    const std::string xml = Gerar(ok);
    ASSERT_TRUE(ok) << Alertas(inut.Gerador);
    TinutNFe lido;
    EXPECT_TRUE(lido.LerXMLFromString(Utf8ParaCp1252(xml)));
    EXPECT_EQ(lido.xJust, "Salto de numeração por falha no caixa");
}

TEST_F(Inutilizacao, BadStoredTextGivesFalseWithoutRaising) {
    for (const std::string &texto : {std::string("nao e XML"), std::string(), Fixture("procInutNFe.xml").substr(0, 200)}) {
        TinutNFe lido;
        bool ok = true;
        EXPECT_NO_THROW(ok = lido.LerXMLFromString(texto));
        EXPECT_FALSE(ok) << texto;
    }
}

} // namespace
