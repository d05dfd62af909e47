// Reading CF-e texts: the complete CF-e the device returns (hand-written in the layout, signature
// included), sale data merged into a model, the reader's limits and failures, and the way back.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "cfe_apoio.h"
#include "fiscal_model/data_hora.h"
#include "fiscal_model/dfe_exception.h"
#include "sat/cfe/cfe.h"
#include "support/base/caminhos.h"

namespace {

using namespace sat_teste;
using dfeCFe::TCFe;

// The Id of cfe_completo_008.xml without its "CFe" prefix. Being a plain pointer, it has to be
// wrapped in std::string before it is joined with a literal.
const char *const kChave = "35240361099008000141599000026310001234567893";

std::string Fixture(const char *nome) {
    return (Pasta_Fonte() + QStringLiteral("/tests/sat/fixtures/") + QString::fromUtf8(nome)).toStdString();
}

// Opened without text translation, so that comparisons see the real line ends. EXPECT is used
// because a fatal assertion cannot stand in a function that returns a value; if the file does not
// open, the test goes on with an empty text.
std::string Bytes(const std::string &caminho) {
    QFile f(QString::fromStdString(caminho));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll().toStdString();
}

TEST(CFeLeitura, CompleteCFeFromFile) {
    TCFe cfe;
    PrepararVenda(cfe);
    ItemSimples(cfe, 9, "X", "RESTO DE OUTRA VENDA", "1", 1);  // a complete CF-e starts from a cleared model
    const std::string arquivo = Fixture("cfe_completo_008.xml");
    ASSERT_TRUE(cfe.LoadFromFile(arquivo));

    EXPECT_EQ(cfe.NomeArquivo, arquivo);
    std::string bytes = Bytes(arquivo);
    // The CR goes in front of the final byte, the LF. This relies on the fixture ending in a bare
    // LF; saving it with another ending breaks the comparison.
    bytes.insert(bytes.size() - 1, "\r");  // the last line ends in CR LF
    EXPECT_EQ(cfe.XMLOriginal(), bytes);

    EXPECT_EQ(cfe.infCFe.ID, kChave);
    EXPECT_EQ(cfe.infCFe.versao, M("0.08"));
    // The layout of the sale data is kept apart from that of the document: 0.07 here against 0.08
    // above.
    EXPECT_EQ(cfe.infCFe.versaoDadosEnt, M("0.07"));
    EXPECT_EQ(cfe.infCFe.versaoSB, 10000);

    // Several of these numbers can be checked against the end of the key: 59, 900002631, 000123,
    // 456789 and 3 are modelo, nserieSAT, nCFe, cNF and cDV. The numeric fields drop the leading
    // zeros.
    const auto &ide = cfe.ide;
    EXPECT_EQ(ide.cUF, 35);
    EXPECT_EQ(ide.cNF, 456789);
    EXPECT_EQ(ide.modelo, 59);
    EXPECT_EQ(ide.nserieSAT, 900002631);
    EXPECT_EQ(ide.nCFe, 123);
    EXPECT_EQ(ide.dEmi(), TDataHora::Data(2024, 3, 5));
    EXPECT_EQ(ide.DataHora().Valor, TDataHora::DataHora(2024, 3, 5, 14, 30, 15).Valor);
    EXPECT_EQ(ide.cDV, 3);
    EXPECT_EQ(ide.tpAmb, TdfeTipoAmbiente::taProducao);
    EXPECT_EQ(ide.assinaturaQRCODE, "Q1JD");
    EXPECT_EQ(ide.numeroCaixa, 1);

    EXPECT_EQ(cfe.Emit.xNome, "PIZZARIA BELLA & CIA LTDA");
    // The postal code is a number, so the leading zero of 03101000 is not kept, whereas nro is
    // text.
    EXPECT_EQ(cfe.Emit.EnderEmit.CEP, 3101000);
    EXPECT_EQ(cfe.Emit.EnderEmit.nro, "120");
    // PrepararVenda had set Simples Nacional, so this value must come from the file.
    EXPECT_EQ(cfe.Emit.cRegTrib, TdfeRegTrib::RTRegimeNormal);
    EXPECT_EQ(cfe.Emit.indRatISSQN, TdfeindRatISSQN::irNao);
    EXPECT_EQ(cfe.Dest.CNPJCPF, "12345678909");

    // The counts are asserted before GetItem is used, so a failed reading ends the test instead of
    // reaching for an item that is not there.
    ASSERT_EQ(cfe.Det.Count(), 2);
    const auto &pizza = cfe.Det.GetItem(0);
    EXPECT_EQ(pizza.nItem, 1);
    EXPECT_EQ(pizza.infAdProd, "SEM CEBOLA");
    EXPECT_EQ(pizza.Prod.CEST, "1709600");  // layout 0.08
    // The unit price is a double, unlike the Currency amounts around it, which are compared
    // exactly.
    EXPECT_DOUBLE_EQ(pizza.Prod.vUnCom, 49.9);
    EXPECT_EQ(pizza.Prod.vRatDesc, M("0.5"));
    ASSERT_EQ(pizza.Prod.obsFiscoDet.Count(), 1);
    EXPECT_EQ(pizza.Prod.obsFiscoDet.GetItem(0).xCampoDet, "Cod.Produto ANP");
    EXPECT_EQ(pizza.Prod.obsFiscoDet.GetItem(0).xTextoDet, "210203001");
    EXPECT_EQ(pizza.Imposto.ICMS.vICMS, M("8.8"));
    EXPECT_EQ(pizza.Imposto.PIS.pPIS, M("0.0165"));
    EXPECT_EQ(pizza.Imposto.COFINS.vCOFINS, M("3.68"));
    const auto &diesel = cfe.Det.GetItem(1);
    EXPECT_TRUE(diesel.Prod.EhCombustivel);
    EXPECT_DOUBLE_EQ(diesel.Prod.vUnCom, 5.999);
    EXPECT_EQ(diesel.Imposto.ICMS.CST, TdfeCSTIcms::cst60);
    EXPECT_EQ(diesel.Imposto.PIS.CST, TdfeCstPis::pis99);
    EXPECT_EQ(diesel.Imposto.PIS.qBCProd, M("2.5"));
    EXPECT_EQ(diesel.Imposto.PISST.pPis, M("0.01"));
    EXPECT_EQ(diesel.Imposto.COFINS.CST, TdfeCstCofins::cof04);

    // The two items add up to this total: 49.90 for the pizza and 15.00 for the diesel.
    EXPECT_EQ(cfe.Total.ICMSTot.vProd, M("64.9"));
    EXPECT_EQ(cfe.Total.ICMSTot.vPISST, M("0.01"));
    EXPECT_EQ(cfe.Total.vCFe, M("63.4"));
    EXPECT_EQ(cfe.Total.DescAcrEntr.vDescSubtot, M("0.5"));
    ASSERT_EQ(cfe.Pagto.Count(), 2);
    EXPECT_EQ(cfe.Pagto.GetItem(1).cMP, TdfeCodigoMP::mpPagamentoInstantaneo);
    EXPECT_EQ(cfe.Pagto.GetItem(1).cAdmC, 999);
    EXPECT_EQ(cfe.Pagto.vTroco, M("6.6"));
    EXPECT_EQ(cfe.InfAdic.infCpl, "PEDIDO 77 - ENTREGA");
    // Layout 0.08: every note goes to the root list, the one inside infAdic included.
    EXPECT_EQ(cfe.InfAdic.obsFisco.Count(), 0);
    ASSERT_EQ(cfe.obsFisco.Count(), 2);
    EXPECT_EQ(cfe.obsFisco.GetItem(0).xCampo, "xCampo1");
    EXPECT_EQ(cfe.obsFisco.GetItem(1).xTexto, "Tributos 5,25");

    // The URI keeps the "#CFe" in front of the key, whereas infCFe.ID lost its prefix.
    EXPECT_EQ(cfe.signature.URI, std::string("#CFe") + kChave);
    EXPECT_EQ(cfe.signature.DigestValue, "pJ9vK3uX2mPo0aL7sQ1w8eR5tY6uI4oP3aS2dF1gH0k=");
    EXPECT_EQ(cfe.signature.SignatureValue, "Tm9UYVJlYWxTaWduYXR1cmVWYWx1ZUZvclRlc3Rz");
    EXPECT_EQ(cfe.signature.X509Certificate, "TUlJRmFrZUNlcnRpZmljYXRl");
}

TEST(CFeLeitura, CompleteCFeWrittenBackAndReadAgain) {
    TCFe cfe;
    cfe.LoadFromFile(Fixture("cfe_completo_008.xml"));
    const std::string xml = cfe.GerarXML(false);
    // rfind limited to position 0 checks the beginning of the text. versaoSB was read as 10000 and
    // is padded back to six digits, and the Id goes out as the bare key.
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFe><infCFe versao=\"0.08\" versaoDadosEnt=\"0.07\" "
                        "versaoSB=\"010000\" Id=\"" + std::string(kChave) + "\"><ide><cUF>35</cUF>", 0), 0u);
    EXPECT_NE(xml.find("<Reference URI=\"" + std::string(kChave) + "\">"), std::string::npos);
    EXPECT_NE(xml.find("<dEmi>20240305</dEmi><hEmi>143015</hEmi><cDV>3</cDV><tpAmb>1</tpAmb>"), std::string::npos);
    // The model holds a plain ampersand; it is escaped again at writing.
    EXPECT_NE(xml.find("<xNome>PIZZARIA BELLA &amp; CIA LTDA</xNome>"), std::string::npos);
    EXPECT_NE(xml.find("<ICMS00><Orig>0</Orig><CST>00</CST><pICMS>18.00</pICMS><vICMS>8.80</vICMS></ICMS00>"),
              std::string::npos);
    // The unit price keeps its three decimals while the item's total is written with two.
    EXPECT_NE(xml.find("<vUnCom>5.999</vUnCom><vProd>15.00</vProd><indRegra>T</indRegra>"), std::string::npos);
    EXPECT_NE(xml.find("<vCFe>63.40</vCFe>"), std::string::npos);
    EXPECT_NE(xml.find("<vTroco>6.60</vTroco></pgto>"), std::string::npos);
    // The two closing tags take 12 + 6 = 18 characters, so nothing, not even a line break, may
    // follow them.
    EXPECT_EQ(xml.substr(xml.size() - 18), "</Signature></CFe>");

    TCFe volta;
    volta.SetAsXMLString(xml);
    EXPECT_EQ(volta.infCFe.ID, kChave);
    // The first reading gave "#CFe" plus the key; after writing, only the key is left.
    EXPECT_EQ(volta.signature.URI, kChave);
    EXPECT_EQ(volta.ide.DataHora().Valor, cfe.ide.DataHora().Valor);
    ASSERT_EQ(volta.Det.Count(), 2);
    EXPECT_EQ(volta.Det.GetItem(1).Imposto.PIS.vAliqProd, M("0.1"));
    EXPECT_EQ(volta.Total.vCFe, cfe.Total.vCFe);
}

// Unlike a complete CF-e, sale data does not clear the model. Single fields present in the text
// are set, absent ones stay, and items and payments are added behind those already there.
TEST(CFeLeitura, SaleDataIsMergedAndAppended) {
    TCFe gerado;
    PrepararVenda(gerado);
    ItemSimples(gerado, 1, "10", "PASTEL", "1", 8);
    ItemSimples(gerado, 2, "11", "CALDO DE CANA", "2", 6.5);
    // The amount matches the items: 8 + 2 x 6.50 = 21.
    Pagamento(gerado, TdfeCodigoMP::mpValeRefeicao, "21");
    gerado.Dest.CNPJCPF = "12345678909";
    const std::string dados = gerado.GerarXML(true);

    TCFe cfe;
    PrepararVenda(cfe);
    cfe.Emit.xNome = "LANCHONETE";
    // The odd item number and the small payment make the entries that were there before the
    // reading easy to tell from the new ones.
    ItemSimples(cfe, 7, "99", "JA ESTAVA", "1", 1);
    Pagamento(cfe, TdfeCodigoMP::mpDinheiro, "1");
    cfe.SetAsXMLString(dados);

    // This is the text that was read, not the merged content of the model.
    EXPECT_EQ(cfe.XMLOriginal(), dados);
    EXPECT_EQ(cfe.Emit.xNome, "LANCHONETE");  // not in the sale data: kept
    EXPECT_EQ(cfe.Dest.CNPJCPF, "12345678909");
    // One item was there and two are added. Numbers are taken as they stand in the text, giving 7,
    // 1, 2 without renumbering.
    ASSERT_EQ(cfe.Det.Count(), 3);
    EXPECT_EQ(cfe.Det.GetItem(0).nItem, 7);
    EXPECT_EQ(cfe.Det.GetItem(1).nItem, 1);
    EXPECT_EQ(cfe.Det.GetItem(1).Prod.xProd, "PASTEL");
    EXPECT_EQ(cfe.Det.GetItem(2).nItem, 2);
    EXPECT_EQ(cfe.Det.GetItem(2).Prod.qCom, M("2"));
    EXPECT_DOUBLE_EQ(cfe.Det.GetItem(2).Prod.vUnCom, 6.5);
    ASSERT_EQ(cfe.Pagto.Count(), 2);
    EXPECT_EQ(cfe.Pagto.GetItem(1).cMP, TdfeCodigoMP::mpValeRefeicao);
    EXPECT_EQ(cfe.Pagto.GetItem(1).vMP, M("21"));
}

TEST(CFeLeitura, ItemBoundariesAndFailures) {
    const std::string cabeca = "<CFe><infCFe versaoDadosEnt=\"0.07\"><ide><numeroCaixa>002</numeroCaixa></ide>";
    const std::string item1 = "<det nItem=\"1\"><prod><cProd>A</cProd></prod></det>";
    const std::string item2 = "<det nItem=\"2\"><prod><cProd>B</cProd></prod></det>";
    const std::string total = "<total><vCFeLei12741>1.50</vCFeLei12741></total>";
    const std::string fim = "</infCFe></CFe>";

    TCFe cfe;
    cfe.SetAsXMLString(cabeca + item1 + total + item2 + fim);
    ASSERT_EQ(cfe.Det.Count(), 1);  // after <total nothing is an item
    EXPECT_EQ(cfe.Det.GetItem(0).Prod.cProd, "A");

    TCFe semTotal;
    semTotal.SetAsXMLString(cabeca + item1 + item2 + fim);
    // The items are searched only in front of <total, so without that tag none is found, however
    // many the text holds.
    EXPECT_EQ(semTotal.Det.Count(), 0);

    TCFe aspas;
    // Attributes in single quotes must be understood as well, both in infCFe and in det.
    aspas.SetAsXMLString("<CFe><infCFe versao='0.07'><det nItem='4'><prod><cProd>C</cProd></prod></det>" + total + fim);
    ASSERT_EQ(aspas.Det.Count(), 1);
    EXPECT_EQ(aspas.Det.GetItem(0).nItem, 4);

    // A non-numeric item number stops the read where it is.
    TCFe ruim;
    const std::string mau = "<det nItem=\"2a\"><prod><cProd>B</cProd></prod></det>";
    // The exception leaves a partly filled model: the till and item 1 are in, the bad item is not
    // added, the total is not reached and XMLOriginal stays empty. A caller that catches it must
    // not take the model for a complete document.
    EXPECT_THROW(ruim.SetAsXMLString(cabeca + item1 + mau + total + fim), EConvertError);
    EXPECT_EQ(ruim.ide.numeroCaixa, 2);
    EXPECT_EQ(ruim.Det.Count(), 1);
    EXPECT_EQ(ruim.Total.vCFeLei12741, Currency());
    EXPECT_TRUE(ruim.XMLOriginal().empty());

    TCFe data;
    // 30 February has the right number of digits but is no real date, so it is refused and not
    // moved into March.
    EXPECT_THROW(data.SetAsXMLString("<CFe><infCFe><ide><nserieSAT>1</nserieSAT><dEmi>20240230</dEmi></ide>" + fim),
                 EConvertError);
}

// At 0.07 a note inside infAdic is stored twice, once in each list, while at 0.08 only the root
// list receives it.
TEST(CFeLeitura, Layout007NotesInsideInfAdicGoToBothLists) {
    TCFe cfe;
    cfe.SetAsXMLString("<CFe><infCFe versao=\"0.07\"><ide><nserieSAT>1</nserieSAT></ide><infAdic><infCpl>X</infCpl>"
                       "<obsFisco xCampo=\"A\"><xTexto>1</xTexto></obsFisco><obsFisco xCampo=\"B\"><xTexto>2</xTexto>"
                       "</obsFisco></infAdic></infCFe></CFe>");
    ASSERT_EQ(cfe.InfAdic.obsFisco.Count(), 2);
    ASSERT_EQ(cfe.obsFisco.Count(), 2);
    EXPECT_EQ(cfe.InfAdic.obsFisco.GetItem(1).xCampo, "B");
    EXPECT_EQ(cfe.obsFisco.GetItem(1).xTexto, "2");

    // Written back as a complete CF-e of sale-data layout 0.07: the notes stand inside infAdic.
    cfe.infCFe.versaoDadosEnt = Currency::fromCents(7);
    const std::string xml = cfe.GerarXML(false);
    // The notes are in both lists but must be written once. Ending the expected text with both
    // closing tags shows that the root list adds nothing behind infAdic.
    EXPECT_NE(xml.find("<infAdic><infCpl>X</infCpl><obsFisco xCampo=\"A\"><xTexto>1</xTexto></obsFisco>"
                       "<obsFisco xCampo=\"B\"><xTexto>2</xTexto></obsFisco></infAdic></infCFe>"),
              std::string::npos);
}

TEST(CFeArquivo, SaveAndLoadKeepTheBytes) {
    QTemporaryDir dir;
    TCFe cfe;
    PrepararVenda(cfe);
    ItemSimples(cfe, 1, "1", "AÇAÍ 500ML", "1", 15);
    // Must be set before generating, since accents are removed while the text is written.
    cfe.RetirarAcentos = false;
    const std::string xml = cfe.GerarXML(true);
    EXPECT_NE(xml.find("AÇAÍ 500ML"), std::string::npos);  // UTF-8 under the UTF-8 declaration
    const std::string caminho = dir.filePath(QStringLiteral("venda.xml")).toStdString();
    ASSERT_TRUE(cfe.SaveToFile(caminho));
    EXPECT_EQ(cfe.NomeArquivo, caminho);
    // The comparison is made on raw bytes, so a changed line end would be noticed too.
    EXPECT_EQ(Bytes(caminho), xml);  // no mark, nothing added

    TCFe lido;
    lido.LoadFromFile(caminho);
    ASSERT_EQ(lido.Det.Count(), 1);
    EXPECT_EQ(lido.Det.GetItem(0).Prod.xProd, "AÇAÍ 500ML");

    // A file with a byte-order mark is read as the text it holds.
    QFile comMarca(dir.filePath(QStringLiteral("marca.xml")));
    ASSERT_TRUE(comMarca.open(QIODevice::WriteOnly));
    comMarca.write("\xEF\xBB\xBF");
    comMarca.write(QByteArray::fromStdString(xml));
    // Closing flushes the buffered bytes; the file has to be complete before LoadFromFile opens
    // it.
    comMarca.close();
    TCFe marca;
    marca.LoadFromFile(comMarca.fileName().toStdString());
    ASSERT_EQ(marca.Det.Count(), 1);
    EXPECT_EQ(marca.Det.GetItem(0).Prod.xProd, "AÇAÍ 500ML");

    // The missing folders are not created. Both a failed save and a failed load are reported by
    // exception and not by a false result.
    EXPECT_THROW(cfe.SaveToFile(dir.filePath(QStringLiteral("nao/existe/venda.xml")).toStdString()), EZARuDFeException);
    EXPECT_THROW(cfe.LoadFromFile(dir.filePath(QStringLiteral("sumiu.xml")).toStdString()), EZARuDFeException);

    // An empty name counts as success, clears NomeArquivo and writes nothing.
    EXPECT_TRUE(cfe.SaveToFile(""));
    EXPECT_TRUE(cfe.NomeArquivo.empty());
    // Only venda.xml and marca.xml exist, so neither the failed calls nor the empty name left a
    // file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

} // namespace
