// The sale data the point of sale sends to the SAT device, byte for byte: declaration and CFe on
// the first line, three blanks per level, CR LF after every line, the last one included.

#include <gtest/gtest.h>

#include "cfe_apoio.h"
#include "sat/cfe/cfe.h"

namespace {

using namespace sat_teste;
using dfeCFe::TCFe;

// The fixed parts of every sale of the fixture issuer around the parts a case changes.
struct Partes {
    // The default issuer has no IM and therefore no cRegTribISSQN either. A case that sets IM has
    // to replace this whole part.
    std::string emit = Linhas({"      <emit>", "         <CNPJ>61099008000141</CNPJ>", "         <IE>111111111111</IE>",
                               "         <indRatISSQN>S</indRatISSQN>", "      </emit>"});
    // The dest element is written even when the sale names no consumer, so its default is an empty
    // pair and not an empty string.
    std::string dest = Linhas({"      <dest>", "      </dest>"});
    // An empty string stands for an element that is absent from the document. The parts below are
    // optional in that sense, or are filled by each case.
    std::string entrega;
    std::string itens;
    std::string total;
    std::string pgto;
    std::string infAdic;
};

// Joins the parts in the order the writer emits them. The declaration stands outside Linhas
// because no line break may separate it from the CFe element, while Linhas ends each of its lines
// with CR LF. The version 0.07 is fixed here, so a case that changes versaoDadosEnt can't compare
// against this text.
std::string Documento(const Partes &p) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           + Linhas({"<CFe>", "   <infCFe versaoDadosEnt=\"0.07\">", "      <ide>",
                     "         <CNPJ>11111111111111</CNPJ>",
                     "         <signAC>SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT</signAC>",
                     "         <numeroCaixa>001</numeroCaixa>", "      </ide>"})
           + p.emit + p.dest + p.entrega + p.itens + p.total + p.pgto + p.infAdic
           + Linhas({"   </infCFe>", "</CFe>"});
}

// The tax block expected from an item whose ICMS, PIS and COFINS the test leaves as ItemSimples
// set them. It holds no amounts, so the same text serves items of different price and quantity.
const std::string kImpostosSN = Linhas({
    "         <imposto>", "            <ICMS>", "               <ICMSSN102>", "                  <Orig>0</Orig>",
    "                  <CSOSN>102</CSOSN>", "               </ICMSSN102>", "            </ICMS>", "            <PIS>",
    "               <PISSN>", "                  <CST>49</CST>", "               </PISSN>", "            </PIS>",
    "            <COFINS>", "               <COFINSSN>", "                  <CST>49</CST>", "               </COFINSSN>",
    "            </COFINS>", "         </imposto>"});

// Quantity and price arrive already formatted, for example "1.0000" and "18.50", so the expected
// text states the decimals itself and doesn't repeat the writer's rounding. The c_str() pointers
// refer to temporaries that live until the end of the full expression; storing them in variables
// before the call to Linhas would leave them dangling.
std::string ItemSN(int n, const char *cProd, const char *xProd, const char *qCom, const char *vUnCom) {
    return Linhas({("      <det nItem=\"" + std::to_string(n) + "\">").c_str(), "         <prod>",
                   ("            <cProd>" + std::string(cProd) + "</cProd>").c_str(),
                   ("            <xProd>" + std::string(xProd) + "</xProd>").c_str(), "            <NCM>21069090</NCM>",
                   "            <CFOP>5102</CFOP>", "            <uCom>UN</uCom>",
                   ("            <qCom>" + std::string(qCom) + "</qCom>").c_str(),
                   ("            <vUnCom>" + std::string(vUnCom) + "</vUnCom>").c_str(),
                   "            <indRegra>A</indRegra>", "         </prod>"})
           + kImpostosSN + Linhas({"      </det>"});
}

// Covers a total without a subtotal discount or surcharge. With one, a DescAcrEntr group comes
// before vCFeLei12741 and the case writes the block itself.
std::string Total(const char *lei) {
    return Linhas({"      <total>", ("         <vCFeLei12741>" + std::string(lei) + "</vCFeLei12741>").c_str(),
                   "      </total>"});
}

// cMP is the two-digit code as it stands in the XML, "01" for mpDinheiro and "04" for
// mpCartaodeDebito. The block fits a single payment that has neither cAdmC nor cAut.
std::string UmPagamento(const char *cMP, const char *vMP) {
    return Linhas({"      <pgto>", "         <MP>", ("            <cMP>" + std::string(cMP) + "</cMP>").c_str(),
                   ("            <vMP>" + std::string(vMP) + "</vMP>").c_str(), "         </MP>", "      </pgto>"});
}

// A one-item cash sale of the Simples Nacional issuer.
void VendaSimples(TCFe &cfe) {
    // PrepararVenda comes first because it supplies the issuer, the software house data and the
    // layout version that Documento expects. The payment of 20 exceeds the 18.50 of the item; the
    // change is not part of the sale data.
    PrepararVenda(cfe);
    ItemSimples(cfe, 1, "1001", "X-SALADA ESPECIAL", "1", 18.5);
    cfe.Total.vCFeLei12741 = M("2.35");
    Pagamento(cfe, TdfeCodigoMP::mpDinheiro, "20");
}

// The expected counterpart of VendaSimples. The two must be changed together: 18.5 there is
// "18.50" here, quantity "1" is "1.0000", and 2.35 and 20 are written with two decimals. Cases
// that vary one aspect copy these parts and replace just that one.
Partes PartesSimples() {
    Partes p;
    p.itens = ItemSN(1, "1001", "X-SALADA ESPECIAL", "1.0000", "18.50");
    p.total = Total("2.35");
    p.pgto = UmPagamento("01", "20.00");
    return p;
}

TEST(CFeVenda, CashSaleOfSimplesNacionalIssuer) {
    TCFe cfe;
    VendaSimples(cfe);
    const std::string xml = cfe.GerarXML(true);
    EXPECT_EQ(xml, Documento(PartesSimples()));
    // What was generated is what the device gets: the sale data, not a complete CF-e.
    EXPECT_EQ(cfe.XMLOriginal(), xml);
    EXPECT_EQ(cfe.AsXMLString(), xml);
}

// With RTRegimeNormal the ICMS group follows CST and not CSOSN, so cst00 gives ICMS00. The amounts
// agree with each other: 2 x 5.00 less 0.50 is the base of 9.50, 18 percent of it is 1.71, and the
// PIS and COFINS amounts round to 0.16 and 0.72.
TEST(CFeVenda, NormalRegimeItemWithRatedPisAndCofins) {
    TCFe cfe;
    PrepararVenda(cfe);
    cfe.Emit.cRegTrib = TdfeRegTrib::RTRegimeNormal;
    auto &item = ItemSimples(cfe, 1, "77", "REFRIGERANTE LATA", "2", 5);
    item.Prod.cEAN = "7894900011517";
    item.Prod.vDesc = M("0.50");
    item.Imposto.vItem12741 = M("1.2");
    item.Imposto.ICMS.CST = TdfeCSTIcms::cst00;
    item.Imposto.ICMS.pICMS = M("18");
    item.Imposto.ICMS.vICMS = M("1.71");  // computed by the device: not in the sale data
    item.Imposto.PIS.CST = TdfeCstPis::pis01;
    item.Imposto.PIS.vBC = M("9.5");
    // The PIS and COFINS rates are fractions written with four decimals, 0.0165 and 0.0760,
    // whereas pICMS is a percentage with two, 18.00. The amounts vPIS and vCOFINS are set as well
    // but, like vICMS, do not appear in the expected text.
    item.Imposto.PIS.pPIS = M("0.0165");
    item.Imposto.PIS.vPIS = M("0.16");
    item.Imposto.COFINS.CST = TdfeCstCofins::cof01;
    item.Imposto.COFINS.vBC = M("9.5");
    item.Imposto.COFINS.pCOFINS = M("0.076");
    item.Imposto.COFINS.vCOFINS = M("0.72");
    cfe.Total.vCFeLei12741 = M("1.2");
    Pagamento(cfe, TdfeCodigoMP::mpCartaodeDebito, "9.5");

    Partes p;
    // Field order is part of the check: cEAN goes between cProd and xProd, vDesc after indRegra,
    // and vItem12741 opens the imposto block ahead of ICMS.
    p.itens = Linhas({"      <det nItem=\"1\">", "         <prod>", "            <cProd>77</cProd>",
                      "            <cEAN>7894900011517</cEAN>", "            <xProd>REFRIGERANTE LATA</xProd>",
                      "            <NCM>21069090</NCM>", "            <CFOP>5102</CFOP>", "            <uCom>UN</uCom>",
                      "            <qCom>2.0000</qCom>", "            <vUnCom>5.00</vUnCom>",
                      "            <indRegra>A</indRegra>", "            <vDesc>0.50</vDesc>", "         </prod>",
                      "         <imposto>", "            <vItem12741>1.20</vItem12741>", "            <ICMS>",
                      "               <ICMS00>", "                  <Orig>0</Orig>", "                  <CST>00</CST>",
                      "                  <pICMS>18.00</pICMS>", "               </ICMS00>", "            </ICMS>",
                      "            <PIS>", "               <PISAliq>", "                  <CST>01</CST>",
                      "                  <vBC>9.50</vBC>", "                  <pPIS>0.0165</pPIS>", "               </PISAliq>",
                      "            </PIS>", "            <COFINS>", "               <COFINSAliq>",
                      "                  <CST>01</CST>", "                  <vBC>9.50</vBC>",
                      "                  <pCOFINS>0.0760</pCOFINS>", "               </COFINSAliq>", "            </COFINS>",
                      "         </imposto>", "      </det>"});
    p.total = Total("1.20");
    p.pgto = UmPagamento("04", "9.50");
    EXPECT_EQ(cfe.GerarXML(true), Documento(p));
}

// 10.5 x 5.899 is 61.9395, which rounds to 61.94 and truncates to 61.93, so the rule sent in
// indRegra matters for fuel. The unit price keeps its third decimal, 5.899, where other items show
// two.
TEST(CFeVenda, FuelItemIsTruncatedWithThreeDecimals) {
    TCFe cfe;
    PrepararVenda(cfe);
    auto &item = ItemSimples(cfe, 1, "GAS", "GASOLINA COMUM", "10.5", 5.899);
    item.Prod.EhCombustivel = true;
    item.Prod.indRegra = TdfeindRegra::irArredondamento;  // the writer decides by EhCombustivel
    item.Prod.uCom = "L";
    cfe.Total.vCFeLei12741 = M("20");
    Pagamento(cfe, TdfeCodigoMP::mpDinheiro, "61.94");

    Partes p;
    std::string item1 = ItemSN(1, "GAS", "GASOLINA COMUM", "10.5000", "5.899");
    // The lengths 8 and 11 are those of the searched texts, tag included. They must change with
    // the search text, or the replacement would cut into the value or the closing tag.
    item1.replace(item1.find("<uCom>UN"), 8, "<uCom>L");
    item1.replace(item1.find("<indRegra>A"), 11, "<indRegra>T");
    p.itens = item1;
    p.total = Total("20.00");
    p.pgto = UmPagamento("01", "61.94");
    EXPECT_EQ(cfe.GerarXML(true), Documento(p));
    // Generating the XML also writes to the model: the rounding rule set above has been
    // overwritten with truncation. The item variable is a reference into cfe.Det, so it sees the
    // change.
    EXPECT_EQ(item.Prod.indRegra, TdfeindRegra::irTruncamento);
}

// The ISSQN group stands where ICMS would be, and PIS and COFINS still follow it. The case also
// fixes the number formats: cNatOp 1 is "01", vAliq 5 is "005.00", and the CFOP "5.933" loses its
// point.
TEST(CFeVenda, IssqnItemTakesThePlaceOfIcms) {
    TCFe cfe;
    PrepararVenda(cfe);
    cfe.Emit.IM = "123456";
    cfe.Emit.cRegTribISSQN = TdfeRegTribISSQN::RTISSMEEPP;
    cfe.Emit.indRatISSQN = TdfeindRatISSQN::irNao;
    auto &item = ItemSimples(cfe, 1, "SRV", "TAXA DE ENTREGA", "1", 5);
    item.Prod.NCM = "99";
    item.Prod.CFOP = "5.933";
    auto &iss = item.Imposto.ISSQN;
    iss.cNatOp = 1;
    iss.vAliq = M("5");
    // This base is set to show that it is left out of the XML. By contrast vDeducISSQN, which the
    // test never sets, is written as 0.00.
    iss.vBC = M("5");  // computed by the device
    iss.cMunFG = 3550308;
    iss.cListServ = "16.02";
    iss.indIncFisc = TdfeindIncentivo::iiNao;
    cfe.Total.vCFeLei12741 = M("0.3");
    Pagamento(cfe, TdfeCodigoMP::mpDinheiro, "5");

    Partes p;
    // The issuer part is replaced because IM is filled here. That lets cRegTribISSQN through, with
    // RTISSMEEPP as 6, and irNao turns the default S of indRatISSQN into N.
    p.emit = Linhas({"      <emit>", "         <CNPJ>61099008000141</CNPJ>", "         <IE>111111111111</IE>",
                     "         <IM>123456</IM>", "         <cRegTribISSQN>6</cRegTribISSQN>",
                     "         <indRatISSQN>N</indRatISSQN>", "      </emit>"});
    p.itens = Linhas({"      <det nItem=\"1\">", "         <prod>", "            <cProd>SRV</cProd>",
                      "            <xProd>TAXA DE ENTREGA</xProd>", "            <NCM>99</NCM>",
                      "            <CFOP>5933</CFOP>", "            <uCom>UN</uCom>", "            <qCom>1.0000</qCom>",
                      "            <vUnCom>5.00</vUnCom>", "            <indRegra>A</indRegra>", "         </prod>",
                      "         <imposto>", "            <ISSQN>", "               <vDeducISSQN>0.00</vDeducISSQN>",
                      "               <vAliq>005.00</vAliq>", "               <cMunFG>3550308</cMunFG>",
                      "               <cListServ>16.02</cListServ>", "               <cNatOp>01</cNatOp>",
                      "               <indIncFisc>2</indIncFisc>", "            </ISSQN>", "            <PIS>",
                      "               <PISSN>", "                  <CST>49</CST>", "               </PISSN>",
                      "            </PIS>", "            <COFINS>", "               <COFINSSN>",
                      "                  <CST>49</CST>", "               </COFINSSN>", "            </COFINS>",
                      "         </imposto>", "      </det>"});
    p.total = Total("0.30");
    p.pgto = UmPagamento("01", "5.00");
    EXPECT_EQ(cfe.GerarXML(true), Documento(p));
}

// The document is reduced to its digits, and their count picks the element: up to 11 make a CPF,
// more make a CNPJ, padded with zeros on the left to 11 or 14. So "4567" becomes 00000004567 and
// the twelve digits become 00123456789012. A blank document gives neither element, yet the name is
// still written.
TEST(CFeVenda, ConsumerDocumentByDigitCount) {
    struct Caso {
        const char *documento;
        std::string dest;
    };
    const Caso casos[] = {
        {"123.456.789-09", Linhas({"      <dest>", "         <CPF>12345678909</CPF>", "         <xNome>JOSE DA SILVA</xNome>", "      </dest>"})},
        {"4567", Linhas({"      <dest>", "         <CPF>00000004567</CPF>", "         <xNome>JOSE DA SILVA</xNome>", "      </dest>"})},
        {"123456789012", Linhas({"      <dest>", "         <CNPJ>00123456789012</CNPJ>", "         <xNome>JOSE DA SILVA</xNome>", "      </dest>"})},
        {"1234567890123", Linhas({"      <dest>", "         <CNPJ>01234567890123</CNPJ>", "         <xNome>JOSE DA SILVA</xNome>", "      </dest>"})},
        {"61.099.008/0001-41", Linhas({"      <dest>", "         <CNPJ>61099008000141</CNPJ>", "         <xNome>JOSE DA SILVA</xNome>", "      </dest>"})},
        {"  ", Linhas({"      <dest>", "         <xNome>JOSE DA SILVA</xNome>", "      </dest>"})},
    };
    for (const Caso &c : casos) {
        // A new model for each case keeps one document from reaching the next. The document
        // streamed into the assertion tells which case failed.
        TCFe cfe;
        VendaSimples(cfe);
        cfe.Dest.CNPJCPF = c.documento;
        cfe.Dest.xNome = "JOSE  DA SILVA";  // runs of blanks collapse
        Partes p = PartesSimples();
        p.dest = c.dest;
        EXPECT_EQ(cfe.GerarXML(true), Documento(p)) << c.documento;
    }
}

// With AjustarTagNro, which is on by default, a numeric house number is padded to three digits, so
// "7" is written as 007.
TEST(CFeVenda, DeliveryAddress) {
    TCFe cfe;
    VendaSimples(cfe);
    cfe.Entrega.xLgr = "RUA DAS FLORES";
    cfe.Entrega.nro = "7";
    cfe.Entrega.xBairro = "CENTRO";
    cfe.Entrega.xMun = "SAO PAULO";
    cfe.Entrega.UF = "SP";
    Partes p = PartesSimples();
    p.entrega = Linhas({"      <entrega>", "         <xLgr>RUA DAS FLORES</xLgr>", "         <nro>007</nro>",
                        "         <xBairro>CENTRO</xBairro>", "         <xMun>SAO PAULO</xMun>", "         <UF>SP</UF>",
                        "      </entrega>"});
    EXPECT_EQ(cfe.GerarXML(true), Documento(p));

    // The same model is generated again. That it now yields a plain 7 also shows that the padding
    // was applied to the output alone and that nro in the model kept its value.
    cfe.AjustarTagNro = false;
    p.entrega.replace(p.entrega.find("<nro>007"), 8, "<nro>7");
    EXPECT_EQ(cfe.GerarXML(true), Documento(p));
}

// The figures balance: 18.50 plus 2 x 7.25 is 33.00, less the 3.00 discount is 30.00, paid with
// 10.00 in cash and 20.00 by card. The two MP groups share one pgto element and keep the order in
// which they were added.
TEST(CFeVenda, SubtotalDiscountAndTwoPayments) {
    TCFe cfe;
    PrepararVenda(cfe);
    ItemSimples(cfe, 1, "1001", "X-SALADA ESPECIAL", "1", 18.5);
    ItemSimples(cfe, 2, "2002", "SUCO DE LARANJA 500ML", "2", 7.25);
    cfe.Total.DescAcrEntr.vDescSubtot = M("3");
    cfe.Total.vCFeLei12741 = M("4.1");
    Pagamento(cfe, TdfeCodigoMP::mpDinheiro, "10");
    auto &cartao = cfe.Pagto.New();
    cartao.cMP = TdfeCodigoMP::mpCartaodeCredito;
    cartao.vMP = M("20");
    // The card administrator code is padded to three digits, 4 becoming 004. The cash payment,
    // where the field is not set, has no cAdmC element.
    cartao.cAdmC = 4;
    cartao.cAut = "A1B2";  // from layout 0.09 only
    cfe.Pagto.vTroco = M("1.5");  // computed by the device
    // The double blanks here must come out unchanged, unlike those in the consumer's name, which
    // are collapsed to one.
    cfe.InfAdic.infCpl = "MESA 4  -  GARCOM ANA";

    Partes p;
    p.itens = ItemSN(1, "1001", "X-SALADA ESPECIAL", "1.0000", "18.50")
              + ItemSN(2, "2002", "SUCO DE LARANJA 500ML", "2.0000", "7.25");
    p.total = Linhas({"      <total>", "         <DescAcrEntr>", "            <vDescSubtot>3.00</vDescSubtot>",
                      "         </DescAcrEntr>", "         <vCFeLei12741>4.10</vCFeLei12741>", "      </total>"});
    p.pgto = Linhas({"      <pgto>", "         <MP>", "            <cMP>01</cMP>", "            <vMP>10.00</vMP>",
                     "         </MP>", "         <MP>", "            <cMP>03</cMP>", "            <vMP>20.00</vMP>",
                     "            <cAdmC>004</cAdmC>", "         </MP>", "      </pgto>"});
    p.infAdic = Linhas({"      <infAdic>", "         <infCpl>MESA 4  -  GARCOM ANA</infCpl>", "      </infAdic>"});
    EXPECT_EQ(cfe.GerarXML(true), Documento(p));
}

// The expected text is derived from the indented document, so both forms are held to the same
// elements, order and values and differ in layout alone.
TEST(CFeVenda, WithoutIndentationThereIsNoLineBreak) {
    TCFe cfe;
    VendaSimples(cfe);
    cfe.IdentarXML = false;
    const std::string xml = cfe.GerarXML(true);
    EXPECT_EQ(xml.find('\n'), std::string::npos);
    std::string esperado = Documento(PartesSimples());
    std::string semQuebras;
    // Takes one line at a time, drops its leading blanks and skips the two characters of CR LF. It
    // depends on the last line ending in CR LF too: otherwise find returns npos, and f + 2 wraps
    // round to 1 instead of ending the loop. A line of blanks alone would make substr throw.
    for (size_t i = 0; i < esperado.size();) {
        const size_t f = esperado.find("\r\n", i);
        const std::string linha = esperado.substr(i, f - i);
        semQuebras += linha.substr(linha.find_first_not_of(' '));
        i = f + 2;
    }
    EXPECT_EQ(xml, semQuebras);
}

// With accents kept, a character the code page lacks becomes a question mark, while the euro sign
// survives. The five markup characters are escaped in element text as well, the quotes included.
TEST(CFeVenda, CharactersOutsideTheCodePageAndEscapes) {
    TCFe cfe;
    VendaSimples(cfe);
    cfe.RetirarAcentos = false;
    // GetItem counts from 0, although this item has nItem 1. Each run of hex escapes is followed
    // by a blank, which ends the escape; a hex digit directly after it would be read as part of
    // it.
    cfe.Det.GetItem(0).Prod.xProd = "PÃO \xE2\x82\xAC \xE2\x98\x95 <R&D> \"A\" 'B'";  // euro is in the code page, the cup is not
    const std::string xml = cfe.GerarXML(true);
    EXPECT_NE(xml.find("<xProd>PÃO € ? &lt;R&amp;D&gt; &quot;A&quot; &#39;B&#39;</xProd>"), std::string::npos);

    // The accented letter is turned into its base letter, but the euro sign and the cup vanish.
    // The blanks that stood around them then collapse, leaving a single one before the escaped
    // bracket.
    cfe.RetirarAcentos = true;
    const std::string semAcentos = cfe.GerarXML(true);
    // The field writer's accent removal also drops the symbols that are no letters.
    EXPECT_NE(semAcentos.find("<xProd>PAO &lt;R&amp;D&gt; &quot;A&quot; &#39;B&#39;</xProd>"), std::string::npos);
}

// CEST and cAut are filled from the start and must stay out while the layout is 0.07. The device
// fields behave differently: a register number of 0 is still written as 000, and an empty signAC
// still leaves its element in place.
TEST(CFeVenda, LayoutGatedFieldsAndDeviceFields) {
    TCFe cfe;
    VendaSimples(cfe);
    auto &prod = cfe.Det.GetItem(0).Prod;
    prod.CEST = "1700100";
    cfe.Pagto.GetItem(0).cAut = "123";
    cfe.ide.numeroCaixa = 0;
    cfe.ide.signAC.clear();
    std::string xml = cfe.GerarXML(true);
    EXPECT_EQ(xml.find("<CEST>"), std::string::npos);
    EXPECT_EQ(xml.find("<cAut>"), std::string::npos);
    EXPECT_NE(xml.find("<numeroCaixa>000</numeroCaixa>"), std::string::npos);
    EXPECT_NE(xml.find("<signAC/>"), std::string::npos);

    // Nothing but the layout version changes before the second generation, so the two fields
    // appear because of it. The searches span a line break to fix the position too: CEST directly
    // before CFOP, and cAut directly after vMP, as this payment has no cAdmC.
    cfe.infCFe.versaoDadosEnt = Currency::fromCents(9);
    xml = cfe.GerarXML(true);
    EXPECT_NE(xml.find("<infCFe versaoDadosEnt=\"0.09\">"), std::string::npos);
    EXPECT_NE(xml.find("            <CEST>1700100</CEST>\r\n            <CFOP>"), std::string::npos);
    EXPECT_NE(xml.find("            <vMP>20.00</vMP>\r\n            <cAut>123</cAut>"), std::string::npos);
}

// cRegTribISSQN needs both an IM and a regime other than RTISSNenhum. The steps try the regime
// without IM, then both, where RTISSMEI gives 5, then IM without a regime, which writes IM alone.
TEST(CFeVenda, IssuerMunicipalRegistrationRules) {
    TCFe cfe;
    VendaSimples(cfe);
    cfe.Emit.cRegTribISSQN = TdfeRegTribISSQN::RTISSMEI;
    EXPECT_EQ(cfe.GerarXML(true).find("<cRegTribISSQN>"), std::string::npos);  // no IM
    cfe.Emit.IM = "99";
    EXPECT_NE(cfe.GerarXML(true).find("<IM>99</IM>\r\n         <cRegTribISSQN>5</cRegTribISSQN>"), std::string::npos);
    cfe.Emit.cRegTribISSQN = TdfeRegTribISSQN::RTISSNenhum;
    const std::string xml = cfe.GerarXML(true);
    EXPECT_NE(xml.find("<IM>99</IM>"), std::string::npos);
    EXPECT_EQ(xml.find("<cRegTribISSQN>"), std::string::npos);
    // An IE of ISENTO comes out as an element with no text. It is written as an opening and a
    // closing tag, not in the short form that an empty signAC gets.
    cfe.Emit.IE = "ISENTO";
    EXPECT_NE(cfe.GerarXML(true).find("<IE></IE>"), std::string::npos);
}

} // namespace
