// Which tax subgroups an item gets, by the issuer's regime and the item's codes, in sale data
// and in the complete CF-e.

#include <gtest/gtest.h>

#include "cfe_apoio.h"
#include "sat/cfe/cfe.h"

namespace {

using namespace sat_teste;
using dfeCFe::TCFe;

// Returns the first stretch from ini to the end of fim, both included. When ini is missing, a is
// npos and the second search fails too, so a missing group shows up in a failed comparison as
// "(ausente)" instead of making substr throw.
std::string Entre(const std::string &xml, const std::string &ini, const std::string &fim) {
    const size_t a = xml.find(ini);
    const size_t b = xml.find(fim, a);
    return a == std::string::npos || b == std::string::npos ? "(ausente)" : xml.substr(a, b + fim.size() - a);
}

// A one-item sale whose taxes a test sets through imp before generating the text. imp points into
// the item list of this object's own cfe, so a copied Cenario would still change the item of the
// one it was copied from.
struct Cenario {
    TCFe cfe;
    dfeCFe::TImposto *imp;
    Cenario(TdfeRegTrib regime) {
        PrepararVenda(cfe);
        // PrepararVenda turns indentation on, so this must follow it; the expected texts are
        // written without line breaks. The regime is replaced after it for the same reason.
        cfe.IdentarXML = false;
        cfe.Emit.cRegTrib = regime;
        imp = &ItemSimples(cfe, 1, "1", "ITEM", "1", 10).Imposto;
    }
    // GerarXML takes true for sale data, hence the negation of completo.
    std::string Icms(bool completo = false) { return Entre(cfe.GerarXML(!completo), "<ICMS>", "</ICMS>"); }
};

// The normal regime chooses the group by CST and Simples Nacional by CSOSN, and the code of the
// other regime must not be used as a fallback.
TEST(CFeImpostos, IcmsSubgroupByRegimeAndCode) {
    struct Caso { TdfeRegTrib regime; TdfeCSTIcms cst; TdfeCSOSNIcms csosn; const char *venda; };
    using R = TdfeRegTrib;
    using C = TdfeCSTIcms;
    using S = TdfeCSOSNIcms;
    // The row with cst10 also holds csosn102, which would give ICMSSN102 under Simples Nacional,
    // and still yields an empty group. In the same way, the Simples Nacional rows all hold cst00,
    // and none of them yields ICMS00. A code without a group leaves the ICMS tags in place with
    // nothing inside.
    const Caso casos[] = {
        {R::RTRegimeNormal, C::cst00, S::csosnVazio, "<ICMS><ICMS00><Orig>0</Orig><CST>00</CST><pICMS>7.00</pICMS></ICMS00></ICMS>"},
        {R::RTRegimeNormal, C::cst20, S::csosnVazio, "<ICMS><ICMS00><Orig>0</Orig><CST>20</CST><pICMS>7.00</pICMS></ICMS00></ICMS>"},
        {R::RTRegimeNormal, C::cst90, S::csosnVazio, "<ICMS><ICMS00><Orig>0</Orig><CST>90</CST><pICMS>7.00</pICMS></ICMS00></ICMS>"},
        {R::RTRegimeNormal, C::cst40, S::csosnVazio, "<ICMS><ICMS40><Orig>0</Orig><CST>40</CST></ICMS40></ICMS>"},
        {R::RTRegimeNormal, C::cst41, S::csosnVazio, "<ICMS><ICMS40><Orig>0</Orig><CST>41</CST></ICMS40></ICMS>"},
        {R::RTRegimeNormal, C::cst50, S::csosnVazio, "<ICMS><ICMS40><Orig>0</Orig><CST>50</CST></ICMS40></ICMS>"},
        {R::RTRegimeNormal, C::cst60, S::csosnVazio, "<ICMS><ICMS40><Orig>0</Orig><CST>60</CST></ICMS40></ICMS>"},
        {R::RTRegimeNormal, C::cst10, S::csosn102, "<ICMS></ICMS>"},
        {R::RTSimplesNacional, C::cst00, S::csosn102, "<ICMS><ICMSSN102><Orig>0</Orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>"},
        {R::RTSimplesNacional, C::cst00, S::csosn300, "<ICMS><ICMSSN102><Orig>0</Orig><CSOSN>300</CSOSN></ICMSSN102></ICMS>"},
        {R::RTSimplesNacional, C::cst00, S::csosn400, "<ICMS><ICMSSN102><Orig>0</Orig><CSOSN>400</CSOSN></ICMSSN102></ICMS>"},
        {R::RTSimplesNacional, C::cst00, S::csosn500, "<ICMS><ICMSSN102><Orig>0</Orig><CSOSN>500</CSOSN></ICMSSN102></ICMS>"},
        {R::RTSimplesNacional, C::cst00, S::csosn900, "<ICMS><ICMSSN900><Orig>0</Orig><CSOSN>900</CSOSN><pICMS>7.00</pICMS></ICMSSN900></ICMS>"},
        {R::RTSimplesNacional, C::cst00, S::csosn101, "<ICMS></ICMS>"},
        {R::RTSimplesNacional, C::cst00, S::csosnVazio, "<ICMS></ICMS>"},
    };
    for (const Caso &c : casos) {
        Cenario s(c.regime);
        s.imp->ICMS.CST = c.cst;
        s.imp->ICMS.CSOSN = c.csosn;
        // Rate and value are set for every row, even where the group has no place for them, so
        // that the chosen group alone decides what is written.
        s.imp->ICMS.pICMS = M("7");
        s.imp->ICMS.vICMS = M("0.7");
        EXPECT_EQ(s.Icms(), c.venda) << CSTIcmsToStr(c.cst) << "/" << CSOSNIcmsToStr(c.csosn);
        std::string completo = c.venda;
        const size_t p = completo.find("</pICMS>");
        // The complete form differs only by vICMS after the rate. "</pICMS>" is 8 characters long,
        // so p + 8 is the position just behind it. Groups without a rate are expected to be the
        // same in both forms.
        if (p != std::string::npos) completo.insert(p + 8, "<vICMS>0.70</vICMS>");
        EXPECT_EQ(s.Icms(true), completo);
    }
}

// PIS is checked in sale data and COFINS in the complete form, where the tax value is written as
// well. Several rows pair different codes for the two taxes, which covers more codes in fewer
// rows.
TEST(CFeImpostos, PisAndCofinsSubgroupByCode) {
    struct Caso { TdfeCstPis pis; TdfeCstCofins cofins; const char *pisVenda; const char *cofinsCompleto; };
    // In the rows with code 03 the quantity and its rate were never set, yet they are written as
    // 0.0000. vCOFINS is 0.17 there too, so the value comes from the model and is not worked out
    // from the base.
    const Caso casos[] = {
        {TdfeCstPis::pis01, TdfeCstCofins::cof01, "<PIS><PISAliq><CST>01</CST><vBC>10.00</vBC><pPIS>0.0165</pPIS></PISAliq></PIS>",
         "<COFINS><COFINSAliq><CST>01</CST><vBC>10.00</vBC><pCOFINS>0.0165</pCOFINS><vCOFINS>0.17</vCOFINS></COFINSAliq></COFINS>"},
        {TdfeCstPis::pis05, TdfeCstCofins::cof02, "<PIS><PISAliq><CST>05</CST><vBC>10.00</vBC><pPIS>0.0165</pPIS></PISAliq></PIS>",
         "<COFINS><COFINSAliq><CST>02</CST><vBC>10.00</vBC><pCOFINS>0.0165</pCOFINS><vCOFINS>0.17</vCOFINS></COFINSAliq></COFINS>"},
        {TdfeCstPis::pis03, TdfeCstCofins::cof03, "<PIS><PISQtde><CST>03</CST><qBCProd>0.0000</qBCProd><vAliqProd>0.0000</vAliqProd></PISQtde></PIS>",
         "<COFINS><COFINSQtde><CST>03</CST><qBCProd>0.0000</qBCProd><vAliqProd>0.0000</vAliqProd><vCOFINS>0.17</vCOFINS></COFINSQtde></COFINS>"},
        {TdfeCstPis::pis04, TdfeCstCofins::cof06, "<PIS><PISNT><CST>04</CST></PISNT></PIS>", "<COFINS><COFINSNT><CST>06</CST></COFINSNT></COFINS>"},
        {TdfeCstPis::pis09, TdfeCstCofins::cof08, "<PIS><PISNT><CST>09</CST></PISNT></PIS>", "<COFINS><COFINSNT><CST>08</CST></COFINSNT></COFINS>"},
        {TdfeCstPis::pis49, TdfeCstCofins::cof49, "<PIS><PISSN><CST>49</CST></PISSN></PIS>", "<COFINS><COFINSSN><CST>49</CST></COFINSSN></COFINS>"},
        {TdfeCstPis::pis99, TdfeCstCofins::cof50, "<PIS><PISOutr><CST>99</CST><vBC>10.00</vBC><pPIS>0.0165</pPIS></PISOutr></PIS>",
         "<COFINS><COFINSOutr><CST>50</CST><vBC>10.00</vBC><pCOFINS>0.0165</pCOFINS><vCOFINS>0.17</vCOFINS></COFINSOutr></COFINS>"},
    };
    for (const Caso &c : casos) {
        Cenario s(TdfeRegTrib::RTSimplesNacional);
        // The values are positional: base 10, rate 0.0165, value 0.17, then two zeros. Most
        // members share the Currency type, so a change in their order would still compile and
        // shift the amounts.
        s.imp->PIS = {c.pis, M("10"), M("0.0165"), M("0.17"), Currency(), Currency()};
        s.imp->COFINS.CST = c.cofins;
        s.imp->COFINS.vBC = M("10");
        s.imp->COFINS.pCOFINS = M("0.0165");
        s.imp->COFINS.vCOFINS = M("0.17");
        EXPECT_EQ(Entre(s.cfe.GerarXML(true), "<PIS>", "</PIS>"), c.pisVenda) << CSTPisToStr(c.pis);
        EXPECT_EQ(Entre(s.cfe.GerarXML(false), "<COFINS>", "</COFINS>"), c.cofinsCompleto) << CSTCofinsToStr(c.cofins);
    }
}

// For code 99 the pair that is filled decides the form: with only quantity and unit rate set,
// qBCProd and vAliqProd replace the vBC and pPIS seen in the table above. The two substitution
// groups follow the same rule, one by quantity and one by percentage.
TEST(CFeImpostos, OtherPisWithQuantityBaseAndSubstitution) {
    Cenario s(TdfeRegTrib::RTSimplesNacional);
    s.imp->PIS.CST = TdfeCstPis::pis99;
    s.imp->PIS.qBCProd = M("3");
    s.imp->PIS.vAliqProd = M("0.25");
    s.imp->PIS.vPIS = M("0.75");
    s.imp->PISST.qBCProd = M("3");
    s.imp->PISST.vAliqProd = M("0.1");
    s.imp->COFINSST.vBC = M("10");
    s.imp->COFINSST.pCOFINS = M("0.03");
    const std::string venda = s.cfe.GerarXML(true);
    // One cut across all four groups also fixes their order. COFINS is still the 49 given by
    // ItemSimples.
    EXPECT_EQ(Entre(venda, "<PIS>", "</COFINSST>"),
              "<PIS><PISOutr><CST>99</CST><qBCProd>3.0000</qBCProd><vAliqProd>0.2500</vAliqProd></PISOutr></PIS>"
              "<PISST><qBCProd>3.0000</qBCProd><vAliqProd>0.1000</vAliqProd></PISST>"
              "<COFINS><COFINSSN><CST>49</CST></COFINSSN></COFINS>"
              "<COFINSST><vBC>10.00</vBC><pCOFINS>0.0300</pCOFINS></COFINSST>");
    EXPECT_NE(s.cfe.GerarXML(false).find("<vAliqProd>0.2500</vAliqProd><vPIS>0.75</vPIS></PISOutr>"), std::string::npos);
    // vPIS of the substitution group was left unset and is written as 0.00, not as the 0.30 that 3
    // x 0.1 would give.
    EXPECT_NE(s.cfe.GerarXML(false).find("<vAliqProd>0.1000</vAliqProd><vPIS>0.00</vPIS></PISST>"), std::string::npos);
}

TEST(CFeImpostos, IssqnItemWithoutValuesHasNeitherGroup) {
    Cenario s(TdfeRegTrib::RTSimplesNacional);
    // This one field is enough to take the item out of ICMS, although ItemSimples gave it CSOSN
    // 102. No ISSQN amount is set, so that group is left out as well and imposto starts directly
    // with PIS.
    s.imp->ISSQN.cNatOp = 1;
    const std::string xml = s.cfe.GerarXML(true);
    EXPECT_EQ(xml.find("<ICMS>"), std::string::npos);
    EXPECT_EQ(xml.find("<ISSQN>"), std::string::npos);
    EXPECT_NE(xml.find("<imposto><PIS>"), std::string::npos);
}

} // namespace
