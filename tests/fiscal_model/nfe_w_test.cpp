// The NF-e writer frame: key and Id, ide, emit, avulsa, dest, retirada, entrega and autXML in each
// layout, the signature rule, nfeProc with its protocol, and the documents checked against the
// official schemas.

#include "fiscal_model/dfe_util.h"
#include "fiscal_model/fiscal_utils.h"
#include "fiscal_model/nfe_w.h"
#include "support/base/validacao_xsd.h"

#include "nfe_teste_comum.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <vector>

using namespace dfeNFe;
using dfeNFeW::TNFeW;

namespace {

// Declared by NFe and, when there is a protocol, by nfeProc as well. The frame checks paste it
// into an exact prefix, so a change of attribute order or spacing fails them.
const std::string kXmlns = "xmlns=\"http://www.portalfiscal.inf.br/nfe\"";

using nfe_teste_comum::Assinar;
using nfe_teste_comum::BemFormado;

class NFeW : public nfe_teste_comum::FusoFixo {};

using nfe_amostra::PreencherPizzaria;

// The element <tag>...</tag>, from its first opening to its last closing.
std::string Fragmento(const std::string &xml, const std::string &tag) {
    // The opening is matched with its closing bracket, so a tag that carries attributes is not
    // found. A missing opening or closing gives an empty string, which the recipient test uses as
    // its sign for "no dest group".
    const auto ini = xml.find("<" + tag + ">");
    // Searching from the end makes repeated siblings come back as one piece: for autXML the result
    // runs from the first group through the last, which is what kAutXML holds.
    const auto fim = xml.rfind("</" + tag + ">");
    if (ini == std::string::npos || fim == std::string::npos) return {};
    // The 3 counts the characters "</" and ">" around the name. For "ide" the closing tag is 3 + 3
    // = 6 characters long, so the cut ends right after it.
    return xml.substr(ini, fim + tag.size() + 3 - ini);
}

// One alert per line, used as the message of failed expectations and for substring searches where
// a test looks for a single alert among possibly several.
std::string Alertas(const TNFeW &w) {
    std::string s;
    for (const auto &a : w.Gerador.ListaDeAlertas) s += a + "\n";
    return s;
}

// A layout-4.00 document against nfe_v4.00.xsd of both packages, and against procNFe_v4.00.xsd
// when it carries a protocol.
void ValidarNoSchema(const std::string &completo, const std::string &caso) {
    // The root element decides the schema: a text with nfeProc is checked as a processed note,
    // another as a bare NFe. The caller passes layout 4.00 only, since the packages used here are
    // those of that layout.
    const bool comProtocolo = completo.find("<nfeProc") != std::string::npos;
    for (const auto &pacote : Pacotes_NFe400()) {
        const auto r = Validar_Xsd(completo, pacote + (comProtocolo ? "/procNFe_v4.00.xsd" : "/nfe_v4.00.xsd"));
        EXPECT_TRUE(r.valido) << caso << " " << pacote << "\n" << r.texto();
        if (comProtocolo) {
            // The NFe element alone, as sent for authorization.
            const auto ini = completo.find("<NFe ");
            // The 6 is the length of "</NFe>". The cut piece can be validated alone because the
            // NFe element declares its own namespace and does not depend on the one of nfeProc.
            const auto fim = completo.find("</NFe>");
            const auto so = Validar_Xsd(completo.substr(ini, fim + 6 - ini), pacote + "/nfe_v4.00.xsd");
            EXPECT_TRUE(so.valido) << caso << " " << pacote << "\n" << so.texto();
        }
    }
}

// ---- golden fragments --------------------------------------------------------------------------

struct Golden {
    // Compared with == in the golden test. That is exact here because both sides come from the
    // same literals 2.0, 3.0, 3.1 and 4.0, with no arithmetic in between.
    double versao;
    int modelo;
    const char *grupo;
    std::string esperado;
};

// Builds the expected ide for the sample note by adding the layout's fields in writing order. The
// order of the appends is part of the expectation, since the result is compared as one string.
std::string IdeEsperada(double versao, int modelo) {
    const std::string m = std::to_string(modelo);
    // The model is part of the key, so the check digit differs. With model 55 the weighted sum is
    // 476, remainder 3 by 11, digit 11 - 3 = 8. Model 65 raises one digit of weight 8 by one: 484,
    // remainder 0, digit 0. A change to the sample's number, series, date or code changes both.
    const std::string cdv = modelo == 55 ? "8" : "0";
    std::string s = "<ide><cUF>35</cUF><cNF>12345678</cNF><natOp>VENDA</natOp>";
    if (versao < 4) s += "<indPag>0</indPag>";
    s += "<mod>" + m + "</mod><serie>1</serie><nNF>123</nNF>";
    // Layout 2.00 splits date and time into separate fields without offset; from 3.00 on there is
    // a single date-time with offset. In both forms the exit moment is expected for model 55 and
    // left out for model 65.
    if (versao < 3) {
        s += "<dEmi>2024-03-15</dEmi>";
        if (modelo == 55) s += "<dSaiEnt>2024-03-15</dSaiEnt><hSaiEnt>12:30:00</hSaiEnt>";
    } else {
        s += "<dhEmi>2024-03-15T12:30:00-03:00</dhEmi>";
        if (modelo == 55) s += "<dhSaiEnt>2024-03-15T12:30:00-03:00</dhSaiEnt>";
    }
    s += "<tpNF>1</tpNF>";
    if (versao >= 3) s += "<idDest>1</idDest>";
    s += "<cMunFG>3550308</cMunFG><tpImp>" + std::string(modelo == 55 ? "1" : "4") + "</tpImp><tpEmis>1</tpEmis><cDV>"
         + cdv + "</cDV><tpAmb>1</tpAmb><finNFe>1</finNFe>";
    if (versao >= 3) s += "<indFinal>1</indFinal><indPres>1</indPres>";
    if (versao >= 4) s += "<indIntermed>0</indIntermed>";
    s += "<procEmi>0</procEmi><verProc>VelkaroFood 1.0</verProc></ide>";
    return s;
}

// Three cut-offs meet here. Layout 2.00 gives an empty IE and no indicator, 3.00 gives neither,
// and 3.10 and 4.00 give the indicator without IE. Model 65 has no address in any of them.
std::string DestEsperado(double versao, int modelo) {
    std::string s = "<dest><CPF>12345678909</CPF><xNome>JOSE DA SILVA</xNome>";
    if (modelo == 55)
        s += "<enderDest><xLgr>RUA AUGUSTA</xLgr><nro>10</nro><xBairro>CONSOLACAO</xBairro><cMun>3550308</cMun>"
             "<xMun>SAO PAULO</xMun><UF>SP</UF><CEP>01305000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais>"
             "</enderDest>";
    if (versao >= 3.1) s += "<indIEDest>9</indIEDest>";
    // Before 3.00 the registration goes even when empty.
    if (versao < 3) s += "<IE/>";
    s += "<email>jose@exemplo.com</email></dest>";
    return s;
}

// The same text is expected for the four layouts and both models, so a layout condition added to
// the issuer's group shows up as a failure here.
const std::string kEmit =
    "<emit><CNPJ>11222333000181</CNPJ><xNome>PIZZARIA VELKARO LTDA</xNome><xFant>VELKARO</xFant>"
    "<enderEmit><xLgr>RUA DAS PIZZAS</xLgr><nro>100</nro><xBairro>CENTRO</xBairro><cMun>3550308</cMun>"
    "<xMun>SAO PAULO</xMun><UF>SP</UF><CEP>01001000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais>"
    "<fone>1133334444</fone></enderEmit><IE>111111111111</IE><CRT>1</CRT></emit>";
// The short form of a place: CNPJ and the bare address, with no name, postal code, country or
// contact. kEntrega below is the full form with a CPF, so the pair covers both the optional fields
// left out and the optional fields written.
const std::string kRetirada =
    "<retirada><CNPJ>11222333000181</CNPJ><xLgr>RUA DO DEPOSITO</xLgr><nro>5</nro><xBairro>BRAS</xBairro>"
    "<cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF></retirada>";
const std::string kEntrega =
    "<entrega><CPF>12345678909</CPF><xNome>JOSE DA SILVA</xNome><xLgr>AV PAULISTA</xLgr><nro>1000</nro>"
    "<xCpl>AP 12</xCpl><xBairro>BELA VISTA</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF>"
    "<CEP>01310100</CEP><cPais>1058</cPais><xPais>BRASIL</xPais><fone>11999998888</fone>"
    "<email>jose@exemplo.com</email><IE>ISENTO</IE></entrega>";
// Two readers, one with each kind of document: 14 digits come out as CNPJ and 11 digits as CPF.
const std::string kAutXML =
    "<autXML><CNPJ>11222333000181</CNPJ></autXML><autXML><CPF>12345678909</CPF></autXML>";

// Lists the expected groups first, 4 layouts x 2 models x 6 groups = 48 entries, then writes one
// signed note per combination and compares it with the six entries that belong to it.
TEST_F(NFeW, GoldenFragmentsOfEachLayoutAndModel) {
    std::vector<Golden> casos;
    for (double versao : {2.0, 3.0, 3.1, 4.0}) {
        for (int modelo : {55, 65}) {
            casos.push_back({versao, modelo, "ide", IdeEsperada(versao, modelo)});
            casos.push_back({versao, modelo, "emit", kEmit});
            casos.push_back({versao, modelo, "dest", DestEsperado(versao, modelo)});
            casos.push_back({versao, modelo, "retirada", kRetirada});
            casos.push_back({versao, modelo, "entrega", kEntrega});
            casos.push_back({versao, modelo, "autXML", kAutXML});
        }
    }
    for (double versao : {2.0, 3.0, 3.1, 4.0}) {
        for (int modelo : {55, 65}) {
            const std::string caso = "layout " + std::to_string(versao) + " modelo " + std::to_string(modelo);
            TNFe nfe;
            PreencherPizzaria(nfe, versao, modelo);
            // The signature values are needed for the frame check below, which looks for
            // <Signature between </infNFe> and </NFe>.
            Assinar(nfe);
            TNFeW w(nfe);
            const bool ok = w.GerarXml();
            EXPECT_TRUE(ok) << caso << "\n" << Alertas(w);
            const std::string &xml = w.Gerador.ArquivoFormatoXML;
            for (const auto &c : casos)
                if (c.versao == versao && c.modelo == modelo)
                    EXPECT_EQ(Fragmento(xml, c.grupo), c.esperado) << caso << " " << c.grupo;

            // The frame around the groups, in the layout's order.
            const std::string versaoAttr = nfe.infNFe.VersaoStr();
            // rfind with position 0 can match at the start of the text only, so this is a "starts
            // with" test: nothing may stand before NFe, and Id has to follow the version
            // attribute.
            EXPECT_EQ(xml.rfind("<NFe " + kXmlns + "><infNFe " + versaoAttr + " Id=\"NFe", 0), 0u) << caso;
            const std::vector<std::string> ordem = {"<ide>", "<emit>", "<dest>", "<retirada>", "<entrega>",
                                                    "<autXML>", "</infNFe>", "<Signature", "</NFe>"};
            // Each search starts at the previous mark, so a group that exists but stands too early
            // is reported as missing. ASSERT ends the test there, as the later marks would have no
            // valid starting point.
            std::size_t pos = 0;
            for (const auto &marca : ordem) {
                const auto p = xml.find(marca, pos);
                ASSERT_NE(p, std::string::npos) << caso << " " << marca;
                pos = p;
            }
            EXPECT_TRUE(BemFormado(xml)) << caso;
            // Older layouts have no schema here. A note that already raised alerts is skipped too,
            // because the failed expectation above has told the cause and a schema error would
            // only repeat it.
            if (versao == 4.0 && ok) ValidarNoSchema(xml, caso);
        }
    }
}

// One note refers to six documents, one of each kind, to check the choice of element, the
// formatting of each field and the place of the groups within ide. Two further notes cover the
// rules of the earlier layouts.
TEST_F(NFeW, ReferencedDocumentsOfEachKind) {
    TNFe nfe;
    PreencherPizzaria(nfe, 4, 55);
    Assinar(nfe);
    auto &r1 = nfe.Ide.NFref.Add();
    // Given with dots on purpose: the writer strips the punctuation, and the expected refNFe holds
    // the 44 digits alone.
    r1.refNFe = "3524.0311.2223.3300.0181.5500.1000.0001.2311.2345.6788";
    // This reference is read again for the second note, after four more calls to Add. It relies on
    // the collection leaving existing items in place when it grows.
    auto &r2 = nfe.Ide.NFref.Add();
    r2.RefNF.cUF = 35;
    r2.RefNF.AAMM = "2402";
    r2.RefNF.CNPJ = "11222333000181";
    // Here the model is a number and is padded on output, 2 becoming "02", whereas the producer's
    // note below has it as text, already with two digits.
    r2.RefNF.modelo = 2;
    r2.RefNF.serie = 1;
    r2.RefNF.nNF = 55;
    auto &r3 = nfe.Ide.NFref.Add();
    r3.RefNFP.cUF = 31;
    r3.RefNFP.AAMM = "2312";
    // The length after stripping the punctuation picks the element: these 11 digits are written as
    // CPF.
    r3.RefNFP.CNPJCPF = "123.456.789-09";
    r3.RefNFP.IE = "ISENTO";
    r3.RefNFP.modelo = "04";
    r3.RefNFP.serie = 0;
    r3.RefNFP.nNF = 9;
    auto &r4 = nfe.Ide.NFref.Add();
    r4.refCTe = "35240311222333000181570010000000011000000010";
    auto &r5 = nfe.Ide.NFref.Add();
    r5.RefECF.modelo = TdfeECFModRef::ECFModRef2D;
    // Both numbers are filled with zeros on the left to a fixed width: "7" becomes "007" and
    // "1234" becomes "001234".
    r5.RefECF.nECF = "7";
    r5.RefECF.nCOO = "1234";
    auto &r6 = nfe.Ide.NFref.Add();
    // The same key as the first reference, except that its last digit is 0 instead of 8. If this
    // field were checked like the others there would be a second alert, and the count below would
    // fail.
    r6.refNFeSig = "35240311222333000181550010000001231123456780";

    TNFeW w(nfe);
    const bool ok = w.GerarXml();
    const std::string &xml = w.Gerador.ArquivoFormatoXML;
    const std::string esperado =
        "<NFref><refNFe>35240311222333000181550010000001231123456788</refNFe></NFref>"
        "<NFref><refNF><cUF>35</cUF><AAMM>2402</AAMM><CNPJ>11222333000181</CNPJ><mod>02</mod><serie>1</serie>"
        "<nNF>55</nNF></refNF></NFref>"
        "<NFref><refNFP><cUF>31</cUF><AAMM>2312</AAMM><CPF>12345678909</CPF><IE>ISENTO</IE><mod>04</mod>"
        "<serie>0</serie><nNF>9</nNF></refNFP></NFref>"
        "<NFref><refCTe>35240311222333000181570010000000011000000010</refCTe></NFref>"
        "<NFref><refECF><mod>2D</mod><nECF>007</nECF><nCOO>001234</nCOO></refECF></NFref>"
        "<NFref><refNFeSig>35240311222333000181550010000001231123456780</refNFeSig></NFref>";
    // Anchoring the list between verProc and the end of ide checks the order and also that nothing
    // is written between the groups or after them.
    EXPECT_NE(xml.find("<verProc>VelkaroFood 1.0</verProc>" + esperado + "</ide>"), std::string::npos) << xml;
    // The CT-e key above has a wrong check digit; the unsigned-note key is written unchecked.
    ASSERT_EQ(w.Gerador.ListaDeAlertas.size(), 1u) << Alertas(w);
    EXPECT_EQ(w.Gerador.ListaDeAlertas[0],
              "TAG:<ide><NFref> ID:B20i/refCTe(Chave de acesso do CT-e referenciado) - Conteúdo inválido.");
    // An alert makes GerarXml return false, yet the text compared above is complete: the wrong
    // CT-e key was written as given.
    EXPECT_FALSE(ok);

    // Model 2 is no referenced model before layout 4.00; there the NFref groups close ide.
    TNFe antiga;
    PreencherPizzaria(antiga, 3.1, 55);
    antiga.Ide.NFref.Add().RefNF = r2.RefNF;
    TNFeW w2(antiga);
    EXPECT_FALSE(w2.GerarXml());
    EXPECT_NE(Alertas(w2).find("ID:B18/mod(Modelo) - Modelo de documento inválido."), std::string::npos) << Alertas(w2);
    EXPECT_NE(w2.Gerador.ArquivoFormatoXML.find("</refNF></NFref></ide>"), std::string::npos);

    // Before 3.00 they follow cMunFG.
    TNFe velha;
    PreencherPizzaria(velha, 2, 55);
    velha.Ide.NFref.Add().refNFe = "35240311222333000181550010000001231123456788";
    TNFeW w3(velha);
    EXPECT_TRUE(w3.GerarXml()) << Alertas(w3);
    EXPECT_NE(w3.Gerador.ArquivoFormatoXML.find("<cMunFG>3550308</cMunFG><NFref><refNFe>"), std::string::npos);
}

// Covers both limits from each side: 999 and 1000 referenced documents, 10 and 11 authorised
// readers. The alert lists are compared whole, so an unexpected extra alert fails as well.
TEST_F(NFeW, CountAlertsOfReferencedDocumentsAndAuthorisedReaders) {
    struct {
        int nfref;
        int autxml;
        std::vector<std::string> alertas;
    } casos[] = {
        {999, 10, {}},
        {1000, 10,
         {"TAG:<ide> ID:B12a/NFref(Quantidade de Documento Fiscal) - Número de ocorrências maior que o máximo "
          "permitido - Máximo 999."}},
        {0, 11, {"TAG: ID:G50/autXML() - Número de ocorrências maior que o máximo permitido - Máximo 10."}},
    };
    for (const auto &c : casos) {
        TNFe nfe;
        PreencherPizzaria(nfe, 4, 55);
        Assinar(nfe);
        // The sample already brings two readers. Without this the case with 10 would end up with
        // 12 and raise the alert.
        nfe.autXML.Clear();
        // The same key is repeated throughout, so the first case also shows that duplicates raise
        // no alert and pass the schema.
        for (int i = 0; i < c.nfref; ++i) nfe.Ide.NFref.Add().refNFe = "35240311222333000181550010000001231123456788";
        for (int i = 0; i < c.autxml; ++i) nfe.autXML.Add().CNPJCPF = "11222333000181";
        TNFeW w(nfe);
        EXPECT_EQ(w.GerarXml(), c.alertas.empty());
        EXPECT_EQ(w.Gerador.ListaDeAlertas, c.alertas) << c.nfref << " " << c.autxml;
        const std::string &xml = w.Gerador.ArquivoFormatoXML;
        auto conta = [&xml](const std::string &marca) {
            std::size_t n = 0;
            for (auto p = xml.find(marca); p != std::string::npos; p = xml.find(marca, p + 1)) ++n;
            return static_cast<int>(n);
        };
        // Every item is written; the alert only tells.
        EXPECT_EQ(conta("<NFref>"), c.nfref);
        EXPECT_EQ(conta("<autXML>"), c.autxml);
        // Lists over their maximum are left out, as the schema would refuse them for the very
        // count that the alert reports.
        if (c.alertas.empty()) ValidarNoSchema(xml, "contagem");
    }
}

// ---- key, Id, cDV, cNF ---------------------------------------------------------------------------

TEST_F(NFeW, KeyIdCheckDigitAndCodeAgree) {
    for (int modelo : {55, 65}) {
        TNFe nfe;
        PreencherPizzaria(nfe, 4, modelo);
        Assinar(nfe);
        // Zero asks the writer to draw a code. The key is therefore not known in advance, and the
        // expectations below take it apart instead of comparing it with a literal.
        nfe.Ide.cNF = 0;
        TNFeW w(nfe);
        EXPECT_TRUE(w.GerarXml()) << Alertas(w);
        const std::string &chave = w.FChaveNFe;
        ASSERT_EQ(chave.size(), 44u);
        EXPECT_TRUE(ValidarChaveAcesso(chave)) << chave;
        EXPECT_EQ(nfe.infNFe.ID, "NFe" + chave);
        EXPECT_EQ(nfe.Ide.cDV, DigitoDaChave(chave));
        EXPECT_EQ(nfe.Ide.cNF, CodigoNumericoDaChave(chave));
        EXPECT_NE(nfe.Ide.cNF, 0);
        EXPECT_TRUE(CodigoNumericoValido(nfe.Ide.cNF, nfe.Ide.nNF, 8));
        EXPECT_EQ(ModeloDaChave(chave), std::to_string(modelo));
        EXPECT_EQ(CNPJCPFDaChave(chave), "11222333000181");
        const std::string &xml = w.Gerador.ArquivoFormatoXML;
        // The parts before the code take 2 + 4 + 14 + 2 + 3 + 9 + 1 = 35 digits (UF, year and
        // month, CNPJ, model, series, number, emission type). The 8 digits of cNF start at 35 and
        // the check digit stands at 43.
        EXPECT_NE(xml.find("<cNF>" + chave.substr(35, 8) + "</cNF>"), std::string::npos);
        EXPECT_NE(xml.find("<cDV>" + chave.substr(43, 1) + "</cDV>"), std::string::npos);
        EXPECT_NE(xml.find("Id=\"NFe" + chave + "\""), std::string::npos);
        EXPECT_NE(xml.find("<Reference URI=\"#NFe" + chave + "\">"), std::string::npos);
        EXPECT_EQ(nfe.signature.URI, "#NFe" + chave);
        EXPECT_EQ(w.ObterNomeArquivo(), chave + "-nfe.xml");
        EXPECT_EQ(w.FVersao, "4.00");
        EXPECT_TRUE(w.FUsar_tcDe4);

        // Written again, the drawn code stays: it is the document's cNF now.
        TNFeW outro(nfe);
        outro.GerarXml();
        EXPECT_EQ(outro.FChaveNFe, chave);
    }
}

TEST_F(NFeW, TaxOfficeNoteTakesTheOfficesCnpjIntoTheKey) {
    TNFe nfe;
    PreencherPizzaria(nfe, 4, 55);
    Assinar(nfe);
    // Filling the office's CNPJ is what this test turns on: it replaces the issuer's in the key,
    // while the emit group is still written ahead of avulsa.
    nfe.Avulsa.CNPJ = "46377222000129";
    nfe.Avulsa.xOrgao = "SEFAZ SP";
    nfe.Avulsa.matr = "12345";
    nfe.Avulsa.xAgente = "FISCAL";
    nfe.Avulsa.UF = "SP";
    nfe.Avulsa.dEmi = TDataHora::Data(2024, 3, 14);
    nfe.Avulsa.vDAR = Currency::fromCents(12345);
    nfe.Avulsa.repEmi = "DRT-1";
    TNFeW w(nfe);
    EXPECT_TRUE(w.GerarXml()) << Alertas(w);
    // The CNPJ follows 2 digits of UF and 4 of year and month, hence position 6 and length 14.
    EXPECT_EQ(w.FChaveNFe.substr(6, 14), "46377222000129");
    EXPECT_EQ(Fragmento(w.Gerador.ArquivoFormatoXML, "avulsa"),
              "<avulsa><CNPJ>46377222000129</CNPJ><xOrgao>SEFAZ SP</xOrgao><matr>12345</matr><xAgente>FISCAL</xAgente>"
              "<UF>SP</UF><dEmi>2024-03-14</dEmi><vDAR>123.45</vDAR><repEmi>DRT-1</repEmi></avulsa>");
    EXPECT_NE(w.Gerador.ArquivoFormatoXML.find("</emit><avulsa>"), std::string::npos);
    ValidarNoSchema(w.Gerador.ArquivoFormatoXML, "avulsa");
}

// ---- recipient rules -----------------------------------------------------------------------------

TEST_F(NFeW, RecipientGroupByModelCountryAndEnvironment) {
    // Each case changes only the recipient's document, country, state and the environment of the
    // sample note. The name and the e-mail stay filled, so the first case shows that these alone
    // do not bring out a dest group on an NFC-e.
    struct Caso {
        const char *caso;
        int modelo;
        const char *documento;
        const char *idEstrangeiro;
        // 1058 is Brazil. A foreign code without a document gives an empty idEstrangeiro, while an
        // NF-e without document inside Brazil gets a CNPJ of 14 zeros. With 0 the CNPJ is still
        // written, but the address turns into EX and 9999999 and cPais is left out.
        int cPais;
        const char *UF;
        bool homologacao;
        std::string esperado;  // empty: no dest group
    } casos[] = {
        {"NFC-e sem consumidor", 65, "", "", 1058, "", false, ""},
        {"NFC-e com estrangeiro", 65, "", "", 2496, "EX", false,
         "<dest><idEstrangeiro/><xNome>JOSE DA SILVA</xNome><indIEDest>9</indIEDest>"
         "<email>jose@exemplo.com</email></dest>"},
        {"NF-e sem documento", 55, "", "", 1058, "SP", false,
         "<dest><CNPJ>00000000000000</CNPJ><xNome>JOSE DA SILVA</xNome><enderDest><xLgr>RUA AUGUSTA</xLgr><nro>10</nro>"
         "<xBairro>CONSOLACAO</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF><CEP>01305000</CEP>"
         "<cPais>1058</cPais><xPais>BRASIL</xPais></enderDest><indIEDest>9</indIEDest>"
         "<email>jose@exemplo.com</email></dest>"},
        {"país 0", 55, "11222333000181", "", 0, "SP", false,
         "<dest><CNPJ>11222333000181</CNPJ><xNome>JOSE DA SILVA</xNome><enderDest><xLgr>RUA AUGUSTA</xLgr><nro>10</nro>"
         "<xBairro>CONSOLACAO</xBairro><cMun>9999999</cMun><xMun>EXTERIOR</xMun><UF>EX</UF><CEP>01305000</CEP>"
         "<xPais>BRASIL</xPais></enderDest><indIEDest>9</indIEDest><email>jose@exemplo.com</email></dest>"},
        {"estrangeiro", 55, "", "", 2496, "NY", false,
         "<dest><idEstrangeiro/><xNome>JOSE DA SILVA</xNome><enderDest><xLgr>RUA AUGUSTA</xLgr><nro>10</nro>"
         "<xBairro>CONSOLACAO</xBairro><cMun>9999999</cMun><xMun>EXTERIOR</xMun><UF>EX</UF><CEP>01305000</CEP>"
         "<cPais>2496</cPais><xPais>ESTADOS UNIDOS</xPais></enderDest><indIEDest>9</indIEDest>"
         "<email>jose@exemplo.com</email></dest>"},
        {"estrangeiro com passaporte", 65, "", "AB123456", 2496, "NY", true,
         "<dest><idEstrangeiro>AB123456</idEstrangeiro>"
         "<xNome>NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xNome><indIEDest>9</indIEDest>"
         "<email>jose@exemplo.com</email></dest>"},
        {"homologação", 55, "12345678909", "", 1058, "SP", true,
         "<dest><CPF>12345678909</CPF><xNome>NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xNome>"
         "<enderDest><xLgr>RUA AUGUSTA</xLgr><nro>10</nro><xBairro>CONSOLACAO</xBairro><cMun>3550308</cMun>"
         "<xMun>SAO PAULO</xMun><UF>SP</UF><CEP>01305000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais>"
         "</enderDest><indIEDest>9</indIEDest><email>jose@exemplo.com</email></dest>"},
    };
    for (const auto &c : casos) {
        TNFe nfe;
        PreencherPizzaria(nfe, 4, c.modelo);
        Assinar(nfe);
        nfe.Dest.CNPJCPF = c.documento;
        nfe.Dest.idEstrangeiro = c.idEstrangeiro;
        if (c.modelo == 55) {
            nfe.Dest.EnderDest.cPais = c.cPais;
            // The country's name matters for the NF-e only, as the NFC-e cases expect no address
            // at all.
            if (c.cPais == 2496) nfe.Dest.EnderDest.xPais = "ESTADOS UNIDOS";
        } else {
            nfe.Dest.EnderDest.cPais = c.cPais;
        }
        nfe.Dest.EnderDest.UF = c.UF;
        // In this environment the writer puts the fixed homologation text in place of the
        // recipient's name, for both models.
        if (c.homologacao) nfe.Ide.tpAmb = TdfeTipoAmbiente::taHomologacao;
        TNFeW w(nfe);
        const bool ok = w.GerarXml();
        EXPECT_EQ(Fragmento(w.Gerador.ArquivoFormatoXML, "dest"), c.esperado) << c.caso << "\n" << Alertas(w);
        if (ok) ValidarNoSchema(w.Gerador.ArquivoFormatoXML, c.caso);
    }
}

// Shows how indicator, registration, model and layout combine. With inIsento the IE is dropped,
// even as "ISENTO"; with inNaoContribuinte that text is written. Three blanks give an empty IE on
// an NF-e and none on an NFC-e.
TEST_F(NFeW, RecipientRegistrationRules) {
    struct {
        const char *caso;
        double versao;
        int modelo;
        TdfeindIEDest ind;
        const char *IE;
        const char *esperado;  // what stands between the address and the e-mail
    } casos[] = {
        {"contribuinte", 4, 55, TdfeindIEDest::inContribuinte, "110.042.490.114",
         "<indIEDest>1</indIEDest><IE>110042490114</IE>"},
        {"isento", 4, 55, TdfeindIEDest::inIsento, "ISENTO", "<indIEDest>2</indIEDest>"},
        {"IE ISENTO escrita", 4, 55, TdfeindIEDest::inNaoContribuinte, "ISENTO", "<indIEDest>9</indIEDest><IE>ISENTO</IE>"},
        {"NFC-e IE em branco", 4, 65, TdfeindIEDest::inNaoContribuinte, "   ", "<indIEDest>9</indIEDest>"},
        {"NF-e IE em branco", 4, 55, TdfeindIEDest::inNaoContribuinte, "   ", "<indIEDest>9</indIEDest><IE/>"},
        {"3.00 sem indicador", 3, 55, TdfeindIEDest::inIsento, "110.042.490.114", "<IE>110042490114</IE>"},
    };
    for (const auto &c : casos) {
        TNFe nfe;
        PreencherPizzaria(nfe, c.versao, c.modelo);
        nfe.Dest.indIEDest = c.ind;
        nfe.Dest.IE = c.IE;
        TNFeW w(nfe);
        w.GerarXml();
        const std::string dest = Fragmento(w.Gerador.ArquivoFormatoXML, "dest");
        // The NFC-e has no address, so there the name is the last element before the fields under
        // test.
        const auto ini = dest.find(c.modelo == 55 ? "</enderDest>" : "</xNome>");
        const auto fim = dest.find("<email>");
        ASSERT_NE(ini, std::string::npos) << c.caso;
        // The first '>' from ini closes the anchor tag. The piece starts one character after it
        // and ends before <email>, so its length is fim minus that position minus 1.
        const std::string meio = dest.substr(dest.find('>', ini) + 1, fim - dest.find('>', ini) - 1);
        EXPECT_EQ(meio, c.esperado) << c.caso;
        // Before 3.10 the indicator is not written and the document is set to a taxpayer.
        if (c.versao < 3.1) EXPECT_EQ(nfe.Dest.indIEDest, TdfeindIEDest::inContribuinte) << c.caso;
    }
}

TEST_F(NFeW, MunicipalitiesLookedUpWhenAsked) {
    QTemporaryDir pasta;
    {
        // The option below names the folder only, so the file must bear the name the lookup
        // expects. The enclosing block matters as well: the file is closed at its end, which puts
        // the rows on disk before the writer reads them.
        QFile f(QDir(pasta.path()).filePath("ZARuIBGE.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("3550308,SP,SAO PAULO\n3304557,RJ,RIO DE JANEIRO\n");
    }
    TNFe nfe;
    PreencherPizzaria(nfe, 4, 55);
    Assinar(nfe);
    // The two addresses test opposite directions. The issuer has a code and lacks name and state;
    // the recipient has name and state and lacks the code.
    nfe.Emit.EnderEmit.xMun = "";
    nfe.Emit.EnderEmit.UF = "";
    nfe.Dest.EnderDest.cMun = 0;
    nfe.Dest.EnderDest.xMun = "Rio de Janeiro";
    nfe.Dest.EnderDest.UF = "RJ";
    TNFeW w(nfe);
    w.Opcoes.NormatizarMunicipios = true;
    w.Opcoes.PathArquivoMunicipios = pasta.path().toStdString();
    EXPECT_TRUE(w.GerarXml()) << Alertas(w);
    const std::string &xml = w.Gerador.ArquivoFormatoXML;
    EXPECT_NE(xml.find("<cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF>"), std::string::npos);
    // The name stays as the document has it, although the file has it in capitals: the search
    // ignores case and fills just the missing code.
    EXPECT_NE(xml.find("<cMun>3304557</cMun><xMun>Rio de Janeiro</xMun><UF>RJ</UF>"), std::string::npos);

    // Without the option nothing is looked up and the gaps are alerts.
    TNFeW sem(nfe);
    EXPECT_FALSE(sem.GerarXml());
    EXPECT_NE(Alertas(sem).find("ID:E10/cMun(Código do Município) - Conteúdo inválido."), std::string::npos)
        << Alertas(sem);
}

// ---- infNFeSupl, signature, protocol ---------------------------------------------------------------

TEST_F(NFeW, SupplementaryQrCodeOnlyOlderFormInCdata) {
    TNFe nfe;
    PreencherPizzaria(nfe, 4, 65);
    Assinar(nfe);
    TNFeW w(nfe);
    // A first run just to obtain the key, which the QR code text must contain. The key is then
    // copied, since the same writer runs again below.
    w.GerarXml();
    const std::string chave = w.FChaveNFe;
    nfe.infNFeSupl.qrCode = "https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/"
                            "ConsultaQRCode.aspx?p="
                            + chave + "|2|1|1|" + std::string(40, 'A');
    nfe.infNFeSupl.urlChave = "https://www.nfce.fazenda.sp.gov.br/consulta";
    EXPECT_TRUE(w.GerarXml()) << Alertas(w);
    const std::string &xml = w.Gerador.ArquivoFormatoXML;
    EXPECT_NE(xml.find("</infNFe><infNFeSupl><qrCode>" + nfe.infNFeSupl.qrCode + "</qrCode><urlChave>"
                       + nfe.infNFeSupl.urlChave + "</urlChave></infNFeSupl><Signature"),
              std::string::npos)
        << xml;
    ValidarNoSchema(xml, "QR-Code");

    // This form separates its parameters with "&", which may not stand bare in XML text; the CDATA
    // section lets it through unchanged. The form above uses "|" and needs no such wrapping.
    nfe.infNFeSupl.qrCode = "https://www.nfce.fazenda.sp.gov.br/qrcode?chNFe=" + chave + "&nVersao=100&tpAmb=1"
                            "&dhEmi=" + std::string(50, 'a') + "&vNF=50.00&vICMS=0.00&digVal=" + std::string(56, 'b')
                            + "&cIdToken=000001&cHashQRCode=" + std::string(40, 'C');
    // With the address empty its element must vanish, which is why the expected text closes
    // infNFeSupl right after qrCode.
    nfe.infNFeSupl.urlChave.clear();
    nfe.infNFe.SetVersao(3.1);
    EXPECT_TRUE(w.GerarXml()) << Alertas(w);
    EXPECT_NE(w.Gerador.ArquivoFormatoXML.find("<qrCode><![CDATA[" + nfe.infNFeSupl.qrCode + "]]></qrCode></infNFeSupl>"),
              std::string::npos);
    EXPECT_TRUE(BemFormado(w.Gerador.ArquivoFormatoXML));
}

// Runs the four rules against notes with all, some or none of the signature values. A partly
// signed note is written by neither conditional rule: it is not complete for the one and not
// unsigned for the other.
TEST_F(NFeW, SignatureWrittenOnlyWhenItsRuleSaysSo) {
    using TA = TdfeTagAssinatura;
    struct {
        TA regra;
        int valores;  // 3: all three values, 2: two of them, 0: none
        bool escrita;
    } casos[] = {
        {TA::taNunca, 3, false},
        {TA::taSempre, 0, true},
        {TA::taSempre, 3, true},
        {TA::taSomenteSeAssinada, 3, true},
        {TA::taSomenteSeAssinada, 2, false},
        {TA::taSomenteSeAssinada, 0, false},
        {TA::taSomenteParaNaoAssinada, 0, true},
        {TA::taSomenteParaNaoAssinada, 2, false},
        {TA::taSomenteParaNaoAssinada, 3, false},
    };
    for (const auto &c : casos) {
        TNFe nfe;
        PreencherPizzaria(nfe, 4, 65);
        if (c.valores > 0) Assinar(nfe);
        // Removing one of the values that Assinar filled leaves the incomplete signature of the
        // cases marked 2.
        if (c.valores == 2) nfe.signature.SignatureValue.clear();
        TNFeW w(nfe);
        w.Opcoes.GerarTagAssinatura = c.regra;
        EXPECT_TRUE(w.GerarXml()) << Alertas(w);
        const std::string &xml = w.Gerador.ArquivoFormatoXML;
        EXPECT_EQ(xml.find("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">") != std::string::npos, c.escrita)
            << static_cast<int>(c.regra) << " " << c.valores;
        // Beyond being present, the signature has to be the last child of NFe, directly after
        // infNFe, as this note has no QR code.
        if (c.escrita) {
            EXPECT_NE(xml.find("</infNFe><Signature"), std::string::npos);
            EXPECT_NE(xml.find("</Signature></NFe>"), std::string::npos);
        }
    }
}

// The message code and its text go together: if either is filled both elements are written, so
// code 0 appears beside a text and an empty xMsg beside code 200. If neither is filled both are
// left out.
TEST_F(NFeW, ProcessedNoteCarriesTheProtocol) {
    struct {
        const char *caso;
        int cMsg;
        const char *xMsg;
        const char *xMotivo;
        std::string fimEsperado;
    } casos[] = {
        {"sem mensagem", 0, "", "Autorizado o uso da NF-e",
         "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>"},
        {"com código", 200, "", "Autorizado o uso da NF-e",
         "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo><cMsg>200</cMsg><xMsg></xMsg></infProt>"
         "</protNFe></nfeProc>"},
        {"com texto", 0, "Mensagem da SEFAZ", "Autorizado o uso da NF-e",
         "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo><cMsg>0</cMsg>"
         "<xMsg>Mensagem da SEFAZ</xMsg></infProt></protNFe></nfeProc>"},
        {"textos com & e <", 1, "Uso & abuso <teste>", "Autorizado o uso da NF-e & <ok>",
         "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e &amp; &lt;ok&gt;</xMotivo><cMsg>1</cMsg>"
         "<xMsg>Uso &amp; abuso &lt;teste&gt;</xMsg></infProt></protNFe></nfeProc>"},
    };
    for (const auto &c : casos) {
        TNFe nfe;
        PreencherPizzaria(nfe, 4, 55);
        Assinar(nfe);
        TProcNFe &p = nfe.procNFe;
        p.tpAmb = TdfeTipoAmbiente::taProducao;
        // Carries "&" and "<" in all the cases, so that the escaping of the protocol's texts is
        // checked even where the messages are plain.
        p.verAplic = "SP_NFE & <V4>";
        p.chNFe = "35240311222333000181550010000001231123456788";
        p.dhRecbto = TDataHora::DataHora(2024, 3, 15, 12, 31, 5);
        p.nProt = "135240000123456";
        p.digVal = "aWv6LeEM4X6u4+qBI2OYZ8grigw=";
        p.cStat = 100;
        p.xMotivo = c.xMotivo;
        p.cMsg = c.cMsg;
        p.xMsg = c.xMsg;
        TNFeW w(nfe);
        EXPECT_TRUE(w.GerarXml()) << c.caso << "\n" << Alertas(w);
        const std::string &xml = w.Gerador.ArquivoFormatoXML;
        EXPECT_EQ(xml.rfind("<nfeProc versao=\"4.00\" " + kXmlns + "><NFe " + kXmlns + "><infNFe ", 0), 0u) << c.caso;
        const std::string inicioProt =
            "</Signature></NFe><protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb>"
            "<verAplic>SP_NFE &amp; &lt;V4&gt;</verAplic>"
            "<chNFe>35240311222333000181550010000001231123456788</chNFe>"
            "<dhRecbto>2024-03-15T12:31:05-03:00</dhRecbto><nProt>135240000123456</nProt>"
            "<digVal>aWv6LeEM4X6u4+qBI2OYZ8grigw=</digVal>";
        EXPECT_NE(xml.find(inicioProt), std::string::npos) << c.caso << "\n" << xml;
        // Guards the subtraction below: the sizes are unsigned, and with a shorter text the start
        // would wrap to a huge position and substr would throw.
        ASSERT_GE(xml.size(), c.fimEsperado.size());
        EXPECT_EQ(xml.substr(xml.size() - c.fimEsperado.size()), c.fimEsperado) << c.caso;
        EXPECT_TRUE(BemFormado(xml)) << c.caso;
        // A message code without its text makes an empty xMsg, which the schema refuses; the
        // authorizer always sends both.
        if (c.cMsg == 0 || std::string(c.xMsg) != "") ValidarNoSchema(xml, c.caso);
    }
}

// In layout 3.00 the receipt time is written without offset, although the same layout's dhEmi has
// one. The two fields therefore cannot share a single version condition.
TEST_F(NFeW, OlderLayoutReceiptTimeHasNoOffset) {
    TNFe nfe;
    PreencherPizzaria(nfe, 3, 55);
    nfe.procNFe.nProt = "135240000123456";
    nfe.procNFe.dhRecbto = TDataHora::DataHora(2024, 3, 15, 12, 31, 5);
    nfe.procNFe.cStat = 100;
    TNFeW w(nfe);
    w.GerarXml();
    const std::string &xml = w.Gerador.ArquivoFormatoXML;
    EXPECT_EQ(xml.rfind("<nfeProc versao=\"3.00\" " + kXmlns + ">", 0), 0u);
    EXPECT_NE(xml.find("<protNFe versao=\"3.00\"><infProt>"), std::string::npos);
    EXPECT_NE(xml.find("<dhRecbto>2024-03-15T12:31:05</dhRecbto>"), std::string::npos) << xml;
}

TEST_F(NFeW, IndentedOutputStaysValid) {
    TNFe nfe;
    PreencherPizzaria(nfe, 4, 55);
    Assinar(nfe);
    nfe.procNFe.nProt = "135240000123456";
    nfe.procNFe.chNFe = "35240311222333000181550010000001231123456788";
    nfe.procNFe.dhRecbto = TDataHora::DataHora(2024, 3, 15, 12, 31, 5);
    // The protocol is filled completely here because the result goes through the schema of the
    // processed note, unlike the test above, which looks at fragments only.
    nfe.procNFe.verAplic = "SP_NFE_PL009_V4";
    nfe.procNFe.digVal = "aWv6LeEM4X6u4+qBI2OYZ8grigw=";
    nfe.procNFe.cStat = 100;
    nfe.procNFe.xMotivo = "Autorizado o uso da NF-e";
    TNFeW w(nfe);
    // Indentation adds line breaks and blanks between the elements. The checks at the end show
    // that the text stays well-formed and that both the whole and the NFe cut out of it still pass
    // the schemas.
    w.Gerador.Opcoes.IdentarXML = true;
    EXPECT_TRUE(w.GerarXml()) << Alertas(w);
    const std::string &xml = w.Gerador.ArquivoFormatoXML;
    // nfeProc, NFe and infNFe are open around ide: three levels of three blanks.
    EXPECT_NE(xml.find("\r\n         <ide>\r\n            <cUF>35</cUF>\r\n"), std::string::npos) << xml;
    // The signature's own writer starts at the margin.
    EXPECT_NE(xml.find("</infNFe>\r\n<Signature xmlns="), std::string::npos);
    EXPECT_TRUE(BemFormado(xml));
    ValidarNoSchema(xml, "identado");
}

// ---- bad input -----------------------------------------------------------------------------------

TEST_F(NFeW, BadInputGivesThePartsAlertsAndStillTheWholeDocument) {
    struct {
        const char *caso;
        // A plain function pointer is enough because the lambdas capture nothing; each receives
        // the note to spoil.
        void (*estragar)(TNFe &);
        std::string alerta;
    } casos[] = {
        {"natureza vazia", [](TNFe &n) { n.Ide.natOp = ""; },
         "TAG:<ide> ID:B04/natOp(Descrição da Natureza da Operação) - Nenhum valor informado."},
        {"UF inválida", [](TNFe &n) { n.Ide.cUF = 99; },
         "TAG:<ide> ID:B02/cUF(Código do UF (Unidade da Federação)) - Conteúdo inválido."},
        {"município inválido", [](TNFe &n) { n.Ide.cMunFG = 3550309; },
         "TAG:<ide> ID:B12/cMunFG(Código do Município FG) - Conteúdo inválido."},
        {"município do emitente", [](TNFe &n) { n.Emit.EnderEmit.cMun = 1234567; },
         "TAG:<emit><enderEmit> ID:C10/cMun(Código do Município) - Conteúdo inválido."},
        {"sigla da UF", [](TNFe &n) { n.Emit.EnderEmit.UF = "sp"; },
         "TAG:<emit><enderEmit> ID:C12/UF(Sigla da UF) - Conteúdo inválido."},
        {"CNPJ curto", [](TNFe &n) { n.Emit.CNPJCPF = "112223330001"; },
         "TAG:<emit> ID:C02/CNPJ(CNPJ) - Conteúdo inválido."},
        {"nome do emitente vazio", [](TNFe &n) { n.Emit.xNome = ""; },
         "TAG:<emit> ID:C03/xNome(Razão Social ou Nome) - Nenhum valor informado."},
        {"país do destinatário", [](TNFe &n) { n.Dest.EnderDest.cPais = 1059; },
         "TAG:<dest><enderDest> ID:E14/cPais(Código do País) - Conteúdo inválido."},
    };
    for (const auto &c : casos) {
        TNFe nfe;
        PreencherPizzaria(nfe, 4, 55);
        Assinar(nfe);
        c.estragar(nfe);
        TNFeW w(nfe);
        EXPECT_FALSE(w.GerarXml()) << c.caso;
        const auto &alertas = w.Gerador.ListaDeAlertas;
        // Looks for the exact alert among others, as one bad value may raise more than one.
        EXPECT_NE(std::find(alertas.begin(), alertas.end(), c.alerta), alertas.end()) << c.caso << "\n" << Alertas(w);
        const std::string &xml = w.Gerador.ArquivoFormatoXML;
        // The payment group closes infNFe, far behind the spoiled fields, so finding it followed
        // by the signature shows that writing did not stop at the error.
        EXPECT_NE(xml.find("</pag></infNFe><Signature"), std::string::npos) << c.caso;
        EXPECT_EQ(xml.substr(xml.size() - 6), "</NFe>") << c.caso;
        EXPECT_TRUE(BemFormado(xml)) << c.caso;

        // The next document of the same writer starts without the earlier alerts.
        TNFe limpa;
        PreencherPizzaria(limpa, 4, 55);
        Assinar(limpa);
        // The writer works on the note it was built with, so the clean data has to be copied into
        // that object. This run then returns true only if the alerts of the first one were
        // discarded.
        nfe.Assign(limpa);
        EXPECT_TRUE(w.GerarXml()) << c.caso << "\n" << Alertas(w);
    }
}

} // namespace
