// The cancellation CF-e: the cancellation data by the sale's layout, the complete document read
// and written back with its own date apart from the sale's, and the bytes it is kept in.

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "cfe_apoio.h"
#include "fiscal_model/cp1252.h"
#include "sat/cfe/cfe.h"
#include "sat/cfe/cfe_canc.h"
#include "support/base/caminhos.h"

namespace {

using namespace sat_teste;
using dfeCFeCanc::TCFeCanc;

// The key of the sale in cfe_completo_008.xml, without the "CFe" prefix, as infCFe.ID holds it.
// The first test compares text built from this constant with what the loaded sale gives, so the
// fixture and the constant must change together.
const std::string kChave = "35240361099008000141599000026310001234567893";
const std::string kSignAC = "SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT";

// What the SAT manager copies from the sale into the cancellation before its data is generated.
void PreencherDaVenda(TCFeCanc &canc, const dfeCFe::TCFe &venda) {
    // Clearing comes first because it would wipe whatever had been copied before it.
    canc.Clear();
    // The sale holds its layout as a Currency and the cancellation as a double, hence the
    // conversion here and the EXPECT_DOUBLE_EQ checks below.
    canc.infCFe.versao = venda.infCFe.versao.toDouble();
    // ID is the bare key, while chCanc carries the prefix in the model itself, so it is added
    // here.
    canc.infCFe.chCanc = "CFe" + venda.infCFe.ID;
    canc.infCFe.SetDataHora(venda.ide.DataHora());
    canc.ide.CNPJ = venda.ide.CNPJ;
    canc.ide.signAC = venda.ide.signAC;
    canc.ide.numeroCaixa = venda.ide.numeroCaixa;
    canc.Dest.CNPJCPF = venda.Dest.CNPJCPF;
}

// One sale is loaded and only its layout changes between the cases, so a difference in the result
// can come from the layout alone. At 0.06 the consumer's CPF is written; at 0.07 and 0.08 the dest
// group stays but is empty.
TEST(CFeCanc, CancellationDataOfASaleWithConsumerDocumentByLayout) {
    dfeCFe::TCFe venda;
    venda.LoadFromFile((Pasta_Fonte() + QStringLiteral("/tests/sat/fixtures/cfe_completo_008.xml")).toStdString());
    ASSERT_EQ(venda.Dest.CNPJCPF, "12345678909");

    struct Caso { const char *versao; std::string dest; };
    const Caso casos[] = {
        {"0.06", "<dest><CPF>12345678909</CPF></dest>"},
        {"0.07", "<dest></dest>"},
        {"0.08", "<dest></dest>"},
    };
    for (const Caso &c : casos) {
        venda.infCFe.versao = M(c.versao);
        TCFeCanc canc;
        PreencherDaVenda(canc, venda);
        // The sale-data form shows no versao, Id or date, even though PreencherDaVenda set the
        // layout and the date. Till 1 is padded to 001.
        EXPECT_EQ(canc.GerarXML(true),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFeCanc><infCFe chCanc=\"CFe" + kChave + "\"><ide>"
                  "<CNPJ>11111111111111</CNPJ><signAC>" + kSignAC + "</signAC><numeroCaixa>001</numeroCaixa></ide>"
                  "<emit></emit>" + c.dest + "<total></total></infCFe></CFeCanc>")
            << c.versao;
    }

    // A consumer with a CNPJ at the old layout; notes make an empty infAdic in the data.
    venda.infCFe.versao = M("0.06");
    TCFeCanc canc;
    // The copy must follow the return to 0.06, since the loop left the sale at 0.08, where dest
    // would come out empty. It must precede the next line, because it would overwrite the CNPJ
    // with the sale's CPF.
    PreencherDaVenda(canc, venda);
    canc.Dest.CNPJCPF = "61.099.008/0001-41";
    canc.InfAdic.obsFisco.New() = {"motivo", "desistencia"};
    const std::string xml = canc.GerarXML(true);
    // The punctuation is dropped, and 14 digits select the CNPJ tag where 11 selected CPF.
    EXPECT_NE(xml.find("<dest><CNPJ>61099008000141</CNPJ></dest><total></total><infAdic></infAdic></infCFe>"),
              std::string::npos);
}

// dEmi and hEmi stand at two levels: directly under infCFe the cancellation's own moment, 6 March
// 09:15:00, and inside ide the sale's, 5 March 14:30:15. Both date and time differ, so a reader
// that mixes up the levels is caught.
const std::string kCancelamento =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFeCanc><infCFe versao=\"0.08\"  Id=\"CFe35240361099008000141599000026310001240000011\"  "
    "chCanc=\"CFe" + kChave + "\"><dEmi>20240306</dEmi><hEmi>091500</hEmi><ide><cUF>35</cUF><cNF>654321</cNF><mod>59</mod>"
    "<nserieSAT>900002631</nserieSAT><nCFe>000124</nCFe><dEmi>20240305</dEmi><hEmi>143015</hEmi><cDV>1</cDV>"
    "<CNPJ>11111111111111</CNPJ><signAC>" + kSignAC + "</signAC><assinaturaQRCODE>QR==</assinaturaQRCODE>"
    "<numeroCaixa>001</numeroCaixa></ide><emit><CNPJ>61099008000141</CNPJ><xNome>PIZZARIA BELLA</xNome><enderEmit>"
    "<xLgr>RUA DAS OLIVEIRAS</xLgr><nro>120</nro><xBairro>MOOCA</xBairro><xMun>SAO PAULO</xMun><CEP>03101000</CEP>"
    "</enderEmit><IE>111111111111</IE></emit><dest><CPF>12345678909</CPF></dest><total><vCFe>63.40</vCFe></total>"
    "<infAdic><obsFisco xCampo=\"xCampo1\"><xTexto>Cancelado</xTexto></obsFisco></infAdic></infCFe>"
    "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo><Reference URI=\"#CFe35240361099008000141599000026310001240000011\">"
    "<DigestValue>ZGlnZXN0</DigestValue></Reference></SignedInfo><SignatureValue>c2lnbmF0dXJl</SignatureValue>"
    "<KeyInfo><X509Data><X509Certificate>Y2VydA==</X509Certificate></X509Data></KeyInfo></Signature></CFeCanc>";

TEST(CFeCanc, CompleteCancellationKeepsItsOwnDateApartFromTheSale) {
    TCFeCanc canc;
    canc.SetAsXMLString(kCancelamento);
    EXPECT_EQ(canc.XMLOriginal(), kCancelamento);
    // Reading strips the "CFe" of the Id attribute but leaves it on chCanc.
    EXPECT_EQ(canc.infCFe.ID, "35240361099008000141599000026310001240000011");
    EXPECT_EQ(canc.infCFe.chCanc, "CFe" + kChave);
    EXPECT_DOUBLE_EQ(canc.infCFe.versao, 0.08);
    EXPECT_EQ(canc.infCFe.DataHora().Valor, TDataHora::DataHora(2024, 3, 6, 9, 15, 0).Valor);
    EXPECT_EQ(canc.ide.DataHora().Valor, TDataHora::DataHora(2024, 3, 5, 14, 30, 15).Valor);
    EXPECT_EQ(canc.ide.nCFe, 124);
    EXPECT_EQ(canc.Emit.EnderEmit.CEP, 3101000);
    EXPECT_EQ(canc.Dest.CNPJCPF, "12345678909");
    EXPECT_EQ(canc.Total.vCFe, M("63.4"));
    ASSERT_EQ(canc.InfAdic.obsFisco.Count(), 1);
    EXPECT_EQ(canc.signature.X509Certificate, "Y2VydA==");

    const std::string xml = canc.GerarXML(false);
    // rfind with position 0 can match only at the start, so a result of 0 means that the text
    // begins with this string.
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFeCanc><infCFe versao=\"0.08\"  "
                        "Id=\"35240361099008000141599000026310001240000011\"  chCanc=\"CFe" + kChave + "\">"
                        "<dEmi>20240306</dEmi><hEmi>091500</hEmi><ide><cUF>35</cUF><cNF>654321</cNF><mod>59</mod>"
                        "<nserieSAT>900002631</nserieSAT><nCFe>000124</nCFe><dEmi>20240305</dEmi><hEmi>143015</hEmi>", 0),
              0u);
    EXPECT_NE(xml.find("<dest><CPF>12345678909</CPF></dest><total><vCFe>63.40</vCFe></total><infAdic>"
                       "<obsFisco xCampo=\"xCampo1\"><xTexto>Cancelado</xTexto></obsFisco></infAdic></infCFe>"
                       "<Signature"),
              std::string::npos);
    EXPECT_NE(xml.find("<Reference URI=\"35240361099008000141599000026310001240000011\">"), std::string::npos);

    // Reading the written text again shows that neither date took the other's place on the way
    // out.
    TCFeCanc volta;
    volta.SetAsXMLString(xml);
    EXPECT_EQ(volta.infCFe.DataHora().Valor, canc.infCFe.DataHora().Valor);
    EXPECT_EQ(volta.ide.DataHora().Valor, canc.ide.DataHora().Valor);
    EXPECT_EQ(volta.Emit.xNome, "PIZZARIA BELLA");

    // A reading always starts from a cleared model.
    volta.SetAsXMLString("<CFeCanc><infCFe chCanc=\"CFe1\"><ide></ide></infCFe></CFeCanc>");
    // The short text has no emit, versao or Signature, so each of these checks would find
    // leftovers of the previous reading if the model were not cleared.
    EXPECT_EQ(volta.Emit.xNome, "");
    EXPECT_DOUBLE_EQ(volta.infCFe.versao, 0);
    EXPECT_TRUE(volta.signature.DigestValue.empty());
}

TEST(CFeCanc, AccentedTextIsValidUtf8UnderItsDeclaration) {
    TCFeCanc canc;
    canc.RetirarAcentos = false;
    canc.infCFe.versao = 0.07;
    // The last three bytes are one UTF-8 character that code page 1252 lacks. It comes out as a
    // single question mark, while the accented letters survive.
    canc.InfAdic.obsFisco.New() = {"motivo", "Cancelamento após reclamação \xE2\x98\x95"};
    const std::string xml = canc.GerarXML(false);
    EXPECT_TRUE(Utf8Valido(xml));
    EXPECT_NE(xml.find("<xTexto>Cancelamento após reclamação ?</xTexto>"), std::string::npos);

    QTemporaryDir dir;
    const std::string caminho = dir.filePath(QStringLiteral("canc.xml")).toStdString();
    canc.SaveToFile(caminho);
    TCFeCanc lido;
    lido.LoadFromFile(caminho);
    EXPECT_EQ(lido.NomeArquivo, caminho);
    ASSERT_EQ(lido.InfAdic.obsFisco.Count(), 1);
    // The replacement happened at writing, so the original character cannot come back from the
    // file.
    EXPECT_EQ(lido.InfAdic.obsFisco.GetItem(0).xTexto, "Cancelamento após reclamação ?");

    // With the default accent removal nothing outside ASCII is left.
    TCFeCanc padrao;
    padrao.InfAdic.obsFisco.New() = {"motivo", "após"};
    EXPECT_NE(padrao.GerarXML(false).find("<xTexto>apos</xTexto>"), std::string::npos);
}

TEST(CFeCanc, DateFieldsKeepTheirTextWhateverTheirLimits) {
    TCFeCanc canc;
    canc.infCFe.SetDataHora(TDataHora::DataHora(2024, 3, 6, 9, 15, 0));
    // The writer is used directly here because the alerts are kept in its Gerador.
    dfeCFeCanc::TCFeCancW w(canc);
    w.GerarXml(false);
    EXPECT_NE(w.Gerador.ArquivoFormatoXML.find("<dEmi>20240306</dEmi><hEmi>091500</hEmi><ide>"), std::string::npos);
    bool alertaData = false;
    // Both fragments must be in the same alert; other alerts raised by this nearly empty model are
    // ignored.
    for (const std::string &a : w.Gerador.ListaDeAlertas)
        if (a.find("/dEmi(") != std::string::npos && a.find("Tamanho menor") != std::string::npos) alertaData = true;
    EXPECT_TRUE(alertaData);
}

} // namespace
