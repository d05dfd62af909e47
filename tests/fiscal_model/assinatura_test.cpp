// The Signature element and the processed NF-e, checked against the official schemas (libxml2)
// and against a real signature made here by the xmlsec1 command with a throw-away key.

#include "fiscal_model/assinatura.h"
#include "fiscal_model/proc_nfe.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "fiscal_model/fiscal_utils.h"
#include "fiscal_model/leitor.h"
#include "support/base/validacao_xsd.h"

#include "xmlsec_teste.h"

namespace {

using namespace xmlsec_teste;

const std::string kNamespaceId = "--id-attr:Id";
const std::string kNoInfNFe = "http://www.portalfiscal.inf.br/nfe:infNFe";

std::string ChaveFixture() {
    const std::string corpo = "35" "2405" "11222333000181" "65" "001" "000000123" "1" "12345670";
    int dv = 0;
    DigitoChaveAcesso(dv, corpo);
    return corpo + std::to_string(dv);
}

// A valid NFC-e of layout 4.00 up to (not including) its Signature element and </NFe>.
std::string NFCeSemAssinatura() {
    const std::string chave = ChaveFixture();
    return "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe" + chave + "\">"
           "<ide><cUF>35</cUF><cNF>12345670</cNF><natOp>VENDA AO CONSUMIDOR</natOp><mod>65</mod><serie>1</serie>"
           "<nNF>123</nNF><dhEmi>2024-05-10T14:30:05-03:00</dhEmi><tpNF>1</tpNF><idDest>1</idDest>"
           "<cMunFG>3550308</cMunFG><tpImp>4</tpImp><tpEmis>1</tpEmis><cDV>" + chave.substr(43) + "</cDV>"
           "<tpAmb>2</tpAmb><finNFe>1</finNFe><indFinal>1</indFinal><indPres>1</indPres><procEmi>0</procEmi>"
           "<verProc>VelkaroFood 1.0</verProc></ide>"
           "<emit><CNPJ>11222333000181</CNPJ><xNome>PIZZARIA TESTE LTDA</xNome><enderEmit><xLgr>RUA DAS FLORES</xLgr>"
           "<nro>10</nro><xBairro>CENTRO</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF>"
           "<CEP>01001000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais></enderEmit><IE>110042490114</IE>"
           "<CRT>1</CRT></emit>"
           "<det nItem=\"1\"><prod><cProd>000001</cProd><cEAN>SEM GTIN</cEAN><xProd>PIZZA DE MUSSARELA</xProd>"
           "<NCM>19059090</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>1.0000</qCom><vUnCom>45.0000000000</vUnCom>"
           "<vProd>45.00</vProd><cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib><qTrib>1.0000</qTrib>"
           "<vUnTrib>45.0000000000</vUnTrib><indTot>1</indTot></prod><imposto><ICMS><ICMSSN102><orig>0</orig>"
           "<CSOSN>102</CSOSN></ICMSSN102></ICMS><PIS><PISOutr><CST>99</CST><vBC>0.00</vBC><pPIS>0.0000</pPIS>"
           "<vPIS>0.00</vPIS></PISOutr></PIS><COFINS><COFINSOutr><CST>99</CST><vBC>0.00</vBC>"
           "<pCOFINS>0.0000</pCOFINS><vCOFINS>0.00</vCOFINS></COFINSOutr></COFINS></imposto></det>"
           "<total><ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP>"
           "<vBCST>0.00</vBCST><vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet><vProd>45.00</vProd>"
           "<vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI>"
           "<vIPIDevol>0.00</vIPIDevol><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS><vOutro>0.00</vOutro>"
           "<vNF>45.00</vNF></ICMSTot></total><transp><modFrete>9</modFrete></transp>"
           "<pag><detPag><tPag>01</tPag><vPag>50.00</vPag></detPag><vTroco>5.00</vTroco></pag>"
           "<infAdic><infCpl>Obrigado pela preferencia</infCpl></infAdic></infNFe>"
           "<infNFeSupl><qrCode>https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=" + chave +
           "|2|2|1|0123456789abcdef0123456789abcdef01234567</qrCode>"
           "<urlChave>https://www.homologacao.nfce.fazenda.sp.gov.br/consulta</urlChave></infNFeSupl>";
}

std::string Protocolo(const std::string &chave) {
    return "<protNFe versao=\"4.00\"><infProt Id=\"ID135240000012345\"><tpAmb>2</tpAmb>"
           "<verAplic>SP_NFCE_PL_009_V400</verAplic><chNFe>" + chave + "</chNFe>"
           "<dhRecbto>2024-05-10T14:30:07-03:00</dhRecbto><nProt>135240000012345</nProt>"
           "<digVal>AbCdEfGhIjKlMnOpQrStUvWxYz0=</digVal><cStat>100</cStat>"
           "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>";
}

std::string SemBrancos(const std::string &s) {
    std::string r;
    for (char c : s)
        if (c != '\n' && c != '\r' && c != ' ' && c != '\t') r.push_back(c);
    return r;
}

class AssinaturaReal : public ComCertificado<> {
protected:
    void SetUp() override {
        ComCertificado::SetUp();
        chave_ = ChaveFixture();
    }
    // Signs the fixture with xmlsec1, the template being TSignature's own element with empty
    // values, and returns the four values that xmlsec1 computed, as the engine would hand them.
    TSignature AssinarComXmlsec() {
        TSignature modelo;
        modelo.URI = "#NFe" + chave_;
        EXPECT_TRUE(modelo.GerarXML());
        Gravar("modelo.xml", NFCeSemAssinatura() + modelo.Gerador.ArquivoFormatoXML + "</NFe>");
        const Saida s = Executar("xmlsec1", {"--sign", "--privkey-pem", Caminho("key.pem") + "," + Caminho("cert.pem"),
                                             QString::fromStdString(kNamespaceId), QString::fromStdString(kNoInfNFe),
                                             "--output", Caminho("assinado.xml"), Caminho("modelo.xml")});
        EXPECT_EQ(s.codigo, 0) << s.texto;
        TLeitor l;
        l.CarregarArquivo(Caminho("assinado.xml").toStdString());
        l.rExtrai(1, "Signature");
        TSignature assinatura;
        assinatura.URI = l.rAtributo("URI").ComoTexto();
        assinatura.DigestValue = SemBrancos(l.rCampo(TdfeTipoCampo::tcStr, "DigestValue").ComoTexto());
        assinatura.SignatureValue = SemBrancos(l.rCampo(TdfeTipoCampo::tcStr, "SignatureValue").ComoTexto());
        assinatura.X509Certificate = SemBrancos(l.rCampo(TdfeTipoCampo::tcStr, "X509Certificate").ComoTexto());
        return assinatura;
    }

    std::string chave_;
};

TEST(Assinatura, EmptyValuesGiveEveryElement) {
    TSignature s;
    s.URI = "#NFe123";
    ASSERT_TRUE(s.GerarXML());
    EXPECT_EQ(s.Gerador.ArquivoFormatoXML,
              "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
              "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
              "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>"
              "<Reference URI=\"#NFe123\"><Transforms>"
              "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
              "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"
              "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/><DigestValue></DigestValue>"
              "</Reference></SignedInfo><SignatureValue></SignatureValue><KeyInfo><X509Data>"
              "<X509Certificate></X509Certificate></X509Data></KeyInfo></Signature>");
    EXPECT_TRUE(s.Gerador.ListaDeAlertas.empty());
}

TEST(Assinatura, LongValuesAreAcceptedAndEachDocumentStartsClean) {
    TSignature s;
    s.URI = "#NFe1";
    s.X509Certificate = std::string(1500, 'A');
    s.SignatureValue = std::string(3000, 'B');
    s.DigestValue = "abc+/=";
    s.URI = "#NFe1\"><x";
    EXPECT_TRUE(s.GerarXML());
    EXPECT_NE(s.Gerador.ArquivoFormatoXML.find("<X509Certificate>" + std::string(1500, 'A') + "</X509Certificate>"),
              std::string::npos);
    EXPECT_NE(s.Gerador.ArquivoFormatoXML.find("<DigestValue>abc+/=</DigestValue>"), std::string::npos);
    EXPECT_NE(s.Gerador.ArquivoFormatoXML.find("<Reference URI=\"#NFe1&quot;&gt;&lt;x\">"), std::string::npos);
    s.URI = "#NFe1";
    ASSERT_TRUE(s.GerarXML());
    // An alert left from other work does not fail the next document, nor does its text stay.
    s.Gerador.wAlerta("X", "t", "d", "antigo");
    const std::string primeiro = s.Gerador.ArquivoFormatoXML;
    EXPECT_TRUE(s.GerarXML());
    EXPECT_EQ(s.Gerador.ArquivoFormatoXML, primeiro);

    TSignature copia;
    copia.Assign(s);
    EXPECT_EQ(copia.X509Certificate, s.X509Certificate);
    EXPECT_EQ(copia.URI, "#NFe1");
    copia.Clear();
    EXPECT_TRUE(copia.URI.empty() && copia.DigestValue.empty() && copia.SignatureValue.empty()
                && copia.X509Certificate.empty());
}

TEST(Assinatura, IndentedFormKeepsItsLevels) {
    TSignature s;
    s.Gerador.Opcoes.IdentarXML = true;
    s.URI = "#x";
    ASSERT_TRUE(s.GerarXML());
    ASSERT_TRUE(s.GerarXML());  // twice: the level comes back to where it started
    const std::string &x = s.Gerador.ArquivoFormatoXML;
    EXPECT_EQ(x.rfind("<Signature xmlns", 0), 0u);
    EXPECT_NE(x.find("\r\n</Signature>\r\n"), std::string::npos);
    EXPECT_EQ(s.Gerador.Opcoes.NivelIdentacao(), 0);
}

TEST_F(AssinaturaReal, ElementValidatesAndVerifiesWithXmlsec) {
    TSignature assinatura = AssinarComXmlsec();
    ASSERT_FALSE(assinatura.DigestValue.empty());
    // A real certificate is longer than the old 999-character limit.
    EXPECT_GT(assinatura.X509Certificate.size(), 999u);
    EXPECT_EQ(assinatura.URI, "#NFe" + chave_);
    ASSERT_TRUE(assinatura.GerarXML());
    const std::string documento = NFCeSemAssinatura() + assinatura.Gerador.ArquivoFormatoXML + "</NFe>";

    for (const auto &pacote : Pacotes_NFe400()) {
        const auto r = Validar_Xsd(documento, pacote + "/nfe_v4.00.xsd");
        EXPECT_TRUE(r.valido) << pacote << "\n" << r.texto();
    }
    Gravar("nosso.xml", documento);
    const Saida ok = Verificar("nosso.xml");
    EXPECT_EQ(ok.codigo, 0) << ok.texto;
    EXPECT_NE(ok.texto.find("OK"), std::string::npos) << ok.texto;

    // The same element over a changed note must not verify: the check is real.
    std::string alterado = documento;
    alterado.replace(alterado.find("<vNF>45.00</vNF>"), 16, "<vNF>46.00</vNF>");
    Gravar("alterado.xml", alterado);
    EXPECT_NE(Verificar("alterado.xml").codigo, 0);
}

TEST_F(AssinaturaReal, ProcessedNoteValidatesAlsoFromAWrappedInput) {
    TSignature assinatura = AssinarComXmlsec();
    ASSERT_TRUE(assinatura.GerarXML());
    const std::string nfe = NFCeSemAssinatura() + assinatura.Gerador.ArquivoFormatoXML + "</NFe>";

    TProcNFe proc;
    proc.XML_NFe = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + nfe;
    proc.XML_prot = Protocolo(chave_);
    proc.Versao = "4.00";
    ASSERT_TRUE(proc.GerarXML());
    const std::string saida = proc.Gerador.ArquivoFormatoXML;
    EXPECT_EQ(saida, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" "
                     "xmlns=\"http://www.portalfiscal.inf.br/nfe\">" + nfe + Protocolo(chave_) + "</nfeProc>");
    for (const auto &pacote : Pacotes_NFe400()) {
        const auto r = Validar_Xsd(saida, pacote + "/procNFe_v4.00.xsd");
        EXPECT_TRUE(r.valido) << pacote << "\n" << r.texto();
    }
    Gravar("proc.xml", saida);
    EXPECT_EQ(Verificar("proc.xml").codigo, 0);

    // Input that is itself a processed note: one declaration, one nfeProc, the NFe copied as is.
    TProcNFe deNovo;
    deNovo.XML_NFe = saida;
    deNovo.XML_prot = Protocolo(chave_);
    deNovo.Versao = "4.00";
    ASSERT_TRUE(deNovo.GerarXML());
    const std::string &segunda = deNovo.Gerador.ArquivoFormatoXML;
    EXPECT_EQ(segunda, saida);
    size_t declaracoes = 0, procs = 0;
    for (size_t p = segunda.find("<?xml"); p != std::string::npos; p = segunda.find("<?xml", p + 1)) ++declaracoes;
    for (size_t p = segunda.find("<nfeProc"); p != std::string::npos; p = segunda.find("<nfeProc", p + 1)) ++procs;
    EXPECT_EQ(declaracoes, 1u);
    EXPECT_EQ(procs, 1u);
    for (const auto &pacote : Pacotes_NFe400()) EXPECT_TRUE(Validar_Xsd(segunda, pacote + "/procNFe_v4.00.xsd").valido);

    TProcNFe copia;
    copia.Assign(deNovo);
    EXPECT_EQ(copia.XML_NFe, deNovo.XML_NFe);
    EXPECT_EQ(copia.Versao, "4.00");
}

TEST(ProcNFe, MissingTextIsAFailureWithoutOutput) {
    TProcNFe proc;
    proc.XML_NFe = NFCeSemAssinatura() + "</NFe>";
    proc.Versao = "4.00";
    proc.Gerador.ArquivoFormatoXML = "anterior";
    EXPECT_FALSE(proc.GerarXML());
    EXPECT_EQ(proc.Gerador.ArquivoFormatoXML, "anterior");
    ASSERT_EQ(proc.Gerador.ListaDeAlertas.size(), 1u);
    EXPECT_EQ(proc.Gerador.ListaDeAlertas[0], "TAG: ID:XR06/PROTOCOLO(Protocolo) - Nenhum valor informado.");

    TProcNFe semNota;
    semNota.XML_prot = Protocolo(ChaveFixture());
    EXPECT_FALSE(semNota.GerarXML());
    EXPECT_TRUE(semNota.Gerador.ArquivoFormatoXML.empty());

    // Text without an NFe element.
    TProcNFe invalido;
    invalido.XML_NFe = "isto não é uma nota";
    invalido.XML_prot = Protocolo(ChaveFixture());
    EXPECT_FALSE(invalido.GerarXML());
    EXPECT_TRUE(invalido.Gerador.ArquivoFormatoXML.empty());

    // A second call with both texts succeeds: the alerts of the first are gone.
    proc.XML_prot = Protocolo(ChaveFixture());
    EXPECT_TRUE(proc.GerarXML());
}

class ProcNFeArquivos : public ::testing::Test {
protected:
    void SetUp() override {
        conf_.Assign(&TimeZoneConfGlobal());
        TimeZoneConfGlobal().SetModoDeteccao(tzDFE);
        chave_ = ChaveFixture();
        nfe_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + NFCeSemAssinatura() + "</NFe>";
        Gravar("nfe.xml", nfe_);
    }
    void TearDown() override { TimeZoneConfGlobal().Assign(&conf_); }
    std::string Caminho(const char *nome) { return QDir(dir_.path()).filePath(nome).toStdString(); }
    void Gravar(const char *nome, const std::string &texto) {
        QFile f(QString::fromStdString(Caminho(nome)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto.data(), static_cast<qint64>(texto.size()));
    }
    QTemporaryDir dir_;
    TTimeZoneConf conf_;
    std::string chave_;
    std::string nfe_;
};

TEST_F(ProcNFeArquivos, FromTheProperties) {
    TProcNFe proc;
    proc.PathNFe = Caminho("nfe.xml");
    proc.Versao = "4.00";
    proc.tpAmb = TdfeTipoAmbiente::taHomologacao;
    proc.verAplic = "SP_NFCE_PL_009_V400";
    proc.nProt = "135240000012345";
    proc.dhRecbto = TDataHora::DataHora(2024, 5, 10, 14, 30, 7);
    proc.digVal = "AbCd";
    proc.cStat = 100;
    proc.xMotivo = "Autorizado o uso da NF-e";
    ASSERT_TRUE(proc.GerarXML()) << proc.Gerador.ListaDeAlertas.size();
    EXPECT_EQ(proc.chNFe, chave_);
    EXPECT_EQ(proc.XML_prot,
              "<protNFe versao=\"4.00\"><infProt Id=\"ID135240000012345\"><tpAmb>2</tpAmb>"
              "<verAplic>SP_NFCE_PL_009_V400</verAplic><chNFe>" + chave_ + "</chNFe>"
              "<dhRecbto>2024-05-10T14:30:07-03:00</dhRecbto><nProt>135240000012345</nProt><digVal>AbCd</digVal>"
              "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo><cMsg>0</cMsg><xMsg/></infProt></protNFe>");
    EXPECT_NE(proc.Gerador.ArquivoFormatoXML.find("<nfeProc versao=\"4.00\""), std::string::npos);

    // A contingency authorizer (verAplic "SV...") and a version before 3.10.
    TProcNFe sv;
    sv.PathNFe = Caminho("nfe.xml");
    sv.Versao = "3.10";
    sv.verAplic = "SVRS201805";
    sv.nProt = "ID135";
    sv.dhRecbto = TDataHora::DataHora(2017, 12, 1, 10, 0, 0);
    sv.xMotivo = "Rejeição: <teste> & cia";
    ASSERT_TRUE(sv.GerarXML());
    EXPECT_NE(sv.XML_prot.find("<xMotivo>Rejeição: &lt;teste&gt; &amp; cia</xMotivo>"), std::string::npos);
    EXPECT_NE(sv.XML_prot.find("<infProt Id=\"ID135\">"), std::string::npos);
    EXPECT_NE(sv.XML_prot.find("<dhRecbto>2017-12-01T10:00:00-03:00</dhRecbto>"), std::string::npos);
    TProcNFe antigo;
    antigo.PathNFe = Caminho("nfe.xml");
    antigo.Versao = "2.00";
    antigo.nProt = "1";
    antigo.dhRecbto = TDataHora::DataHora(2010, 1, 1, 10, 0, 0);
    ASSERT_TRUE(antigo.GerarXML());
    EXPECT_NE(antigo.XML_prot.find("<dhRecbto>2010-01-01T10:00:00</dhRecbto>"), std::string::npos);
}

TEST_F(ProcNFeArquivos, FromAReceiptAnswer) {
    const std::string outra = "35240511222333000181650010000009991123456709";
    Gravar("recibo.xml", "<retConsReciNFe versao=\"4.00\"><protNFe versao=\"4.00\"><infProt><chNFe>" + outra +
                             "</chNFe><nProt>999</nProt></infProt></protNFe>" + Protocolo(chave_) +
                             "</retConsReciNFe>");
    TProcNFe proc;
    proc.PathNFe = Caminho("nfe.xml");
    proc.PathRetConsReciNFe = Caminho("recibo.xml");
    proc.Versao = "4.00";
    ASSERT_TRUE(proc.GerarXML());
    EXPECT_EQ(proc.nProt, "135240000012345");
    EXPECT_EQ(proc.XML_prot, Protocolo(chave_));
    EXPECT_EQ(proc.XML_NFe, nfe_ + "\r\n");
    const std::string &saida = proc.Gerador.ArquivoFormatoXML;
    EXPECT_EQ(saida.substr(saida.size() - Protocolo(chave_).size() - 10), Protocolo(chave_) + "</nfeProc>");

    TProcNFe semProtocolo;
    Gravar("recibo2.xml", "<retConsReciNFe><protNFe><infProt><chNFe>" + outra + "</chNFe><nProt>9</nProt>"
                          "</infProt></protNFe></retConsReciNFe>");
    semProtocolo.PathNFe = Caminho("nfe.xml");
    semProtocolo.PathRetConsReciNFe = Caminho("recibo2.xml");
    EXPECT_FALSE(semProtocolo.GerarXML());
    ASSERT_FALSE(semProtocolo.Gerador.ListaDeAlertas.empty());
    EXPECT_EQ(semProtocolo.Gerador.ListaDeAlertas[0],
              "TAG: ID:XR01/PROTOCOLO/NFe(Numero do protocolo) - Nenhum valor informado.");
}

TEST_F(ProcNFeArquivos, FromAProtocolQueryAnswer) {
    Gravar("sit.xml", "<retConsSitNFe versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP_NFCE</verAplic><cStat>100</cStat>"
                      "<xMotivo>Autorizado o uso da NF-e</xMotivo><cUF>35</cUF><chNFe>" + chave_ + "</chNFe>"
                      "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><dhRecbto>2024-05-10T14:30:07-03:00</dhRecbto>"
                      "<nProt>135240000012345</nProt><digVal>AbCd</digVal></infProt></protNFe></retConsSitNFe>");
    TProcNFe proc;
    proc.PathNFe = Caminho("nfe.xml");
    proc.PathRetConsSitNFe = Caminho("sit.xml");
    proc.Versao = "4.00";
    ASSERT_TRUE(proc.GerarXML());
    EXPECT_EQ(proc.XML_prot,
              "<protNFe versao=\"4.00\"><infProt Id=\"ID135240000012345\"><tpAmb>2</tpAmb><verAplic>SP_NFCE</verAplic>"
              "<chNFe>" + chave_ + "</chNFe><dhRecbto>2024-05-10T14:30:07-03:00</dhRecbto>"
              "<nProt>135240000012345</nProt><digVal>AbCd</digVal><cStat>100</cStat>"
              "<xMotivo>Autorizado o uso da NF-e</xMotivo><cMsg/><xMsg/></infProt></protNFe>");
}

TEST_F(ProcNFeArquivos, MissingFiles) {
    TProcNFe proc;
    proc.PathNFe = Caminho("nao_existe.xml");
    proc.PathRetConsSitNFe = Caminho("nao_existe_sit.xml");
    EXPECT_FALSE(proc.GerarXML());
    ASSERT_GE(proc.Gerador.ListaDeAlertas.size(), 2u);
    EXPECT_EQ(proc.Gerador.ListaDeAlertas[0], "TAG: ID:XR04/NFE(NFE) - Arquivo não encontrado.");
    EXPECT_EQ(proc.Gerador.ListaDeAlertas[1], "TAG: ID:XR06/SITUAÇÃO(SITUAÇÃO) - Arquivo não encontrado.");
    EXPECT_TRUE(proc.Gerador.ArquivoFormatoXML.empty());

    TProcNFe nada;
    EXPECT_FALSE(nada.GerarXML());
    EXPECT_NE(std::find(nada.Gerador.ListaDeAlertas.begin(), nada.Gerador.ListaDeAlertas.end(),
                        "TAG: ID:XR06/RECIBO/SITUAÇÃO(RECIBO/SITUAÇÃO) - Arquivo não encontrado."),
              nada.Gerador.ListaDeAlertas.end());
}

} // namespace
