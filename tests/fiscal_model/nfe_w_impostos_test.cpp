// The item taxes besides ICMS: IPI by model, code and form; II by CFOP; PIS and COFINS with their
// inner group by code, the NFC-e skip rule and the mixed-form alerts; the substitution groups;
// ISSQN by layout; the interstate sharing; returned goods; item observations.

#include "nfe_documento_teste.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nfe_teste;
using dfeNFeW::TNFeW;

namespace {

class ImpostosW : public FusoFixo {};

struct Caso {
    const char *nome;
    double versao;
    int modelo;
    void (*preparar)(TDetCollectionItem &);
    const char *grupo;        // the element compared
    std::string esperado;     // empty: the element is absent
    std::vector<std::string> alertas;
    // Written straight by the writer, without the schema check and the round trip of every
    // document: for a text the schema or the layout cannot carry back.
    bool direto = false;
};

const std::string kMistoPIS =
    "As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>.";
const std::string kMistoCOFINS =
    "As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>.";

void Verificar(const Caso &c) {
    TNFe nfe;
    PreencherMinimo(nfe, c.versao, c.modelo, TdfeCRT::crtRegimeNormal);
    c.preparar(nfe.Det.GetItem(0));
    const Escrita e = c.direto ? EscreverDireto(nfe) : Escrever(nfe);
    EXPECT_EQ(SemNivel(e.alertas), c.alertas) << c.nome;
    EXPECT_EQ(Fragmento(Fragmento(e.xml, "det"), c.grupo), c.esperado) << c.nome;
}

const Caso kIPI[] = {
    {"NFC-e nunca tem IPI", 4, 65,
     [](TDetCollectionItem &d) { d.Imposto.IPI.CST = TdfeCstIpi::ipi50; d.Imposto.IPI.vBC = Reais("10");
                                 d.Imposto.IPI.pIPI = Reais("10"); d.Imposto.IPI.vIPI = Reais("1"); },
     "IPI", "", {}},
    {"CST 53 não tributado com enquadramento 999", 4, 55,
     [](TDetCollectionItem &d) { d.Imposto.IPI.CST = TdfeCstIpi::ipi53; },
     "IPI", "<IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI>", {}},
    {"CST 00 sem enquadramento nem valores", 4, 55, [](TDetCollectionItem &) {}, "IPI", "", {}},
    {"CST 00 com enquadramento e valores zero", 4, 55,
     [](TDetCollectionItem &d) { d.Imposto.IPI.cEnq = "301"; },
     "IPI", "<IPI><cEnq>301</cEnq><IPITrib><CST>00</CST><vBC>0.00</vBC><pIPI>0.0000</pIPI><vIPI>0.00</vIPI>"
            "</IPITrib></IPI>", {}},
    {"CST 50 por alíquota com selo e produtor", 4, 55,
     [](TDetCollectionItem &d) {
         TIPI &i = d.Imposto.IPI;
         i.CST = TdfeCstIpi::ipi50; i.clEnq = "ABC"; i.CNPJProd = "11222333000181"; i.cSelo = "SELO-1";
         i.qSelo = 12; i.cEnq = "999"; i.vBC = Reais("100"); i.pIPI = Reais("7.5"); i.vIPI = Reais("7.5");
     },
     "IPI", "<IPI><CNPJProd>11222333000181</CNPJProd><cSelo>SELO-1</cSelo><qSelo>12</qSelo><cEnq>999</cEnq>"
            "<IPITrib><CST>50</CST><vBC>100.00</vBC><pIPI>7.5000</pIPI><vIPI>7.50</vIPI></IPITrib></IPI>", {}},
    {"classe de enquadramento antes de 4.00, duas casas em 3.00", 3, 55,
     [](TDetCollectionItem &d) {
         TIPI &i = d.Imposto.IPI;
         i.CST = TdfeCstIpi::ipi99; i.clEnq = "ABC"; i.vBC = Reais("100"); i.pIPI = Reais("5"); i.vIPI = Reais("5");
     },
     "IPI", "<IPI><clEnq>ABC</clEnq><cEnq>999</cEnq><IPITrib><CST>99</CST><vBC>100.00</vBC><pIPI>5.00</pIPI>"
            "<vIPI>5.00</vIPI></IPITrib></IPI>", {}},
    {"CST 50 por unidade", 4, 55,
     [](TDetCollectionItem &d) {
         TIPI &i = d.Imposto.IPI;
         i.CST = TdfeCstIpi::ipi50; i.qUnid = Reais("12"); i.vUnid = Reais("0.5"); i.vIPI = Reais("6");
     },
     "IPI", "<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><qUnid>12.0000</qUnid><vUnid>0.5000</vUnid>"
            "<vIPI>6.00</vIPI></IPITrib></IPI>", {}},
    {"alíquota e unidade juntas: alerta e forma por unidade", 4, 55,
     [](TDetCollectionItem &d) {
         TIPI &i = d.Imposto.IPI;
         i.CST = TdfeCstIpi::ipi49; i.vBC = Reais("100"); i.pIPI = Reais("5"); i.qUnid = Reais("2");
         i.vUnid = Reais("1"); i.vIPI = Reais("2");
     },
     "IPI", "<IPI><cEnq>999</cEnq><IPITrib><CST>49</CST><qUnid>2.0000</qUnid><vUnid>1.0000</vUnid>"
            "<vIPI>2.00</vIPI></IPITrib></IPI>",
     {"ID:O07/IPITrib(IPI Tributável) - As TAG <vBC> e <pIPI> não podem ser informadas em conjunto com as TAG "
      "<qUnid> e <vUnid>."}},
};

TEST_F(ImpostosW, IpiByModelCodeAndForm) {
    for (const Caso &c : kIPI) Verificar(c);
}

TEST_F(ImpostosW, IpiWriterStoresTheDefaultFramingCode) {
    TNFe nfe;
    PreencherMinimo(nfe, 4, 55, TdfeCRT::crtRegimeNormal);
    nfe.Det.GetItem(0).Imposto.IPI.CST = TdfeCstIpi::ipi53;
    Escrever(nfe);
    EXPECT_EQ(nfe.Det.GetItem(0).Imposto.IPI.cEnq, "999");
    // An NFC-e leaves the model alone.
    TNFe nfce;
    PreencherMinimo(nfce, 4, 65, TdfeCRT::crtRegimeNormal);
    nfce.Det.GetItem(0).Imposto.IPI.CST = TdfeCstIpi::ipi53;
    Escrever(nfce);
    EXPECT_EQ(nfce.Det.GetItem(0).Imposto.IPI.cEnq, "");
}

const Caso kII[] = {
    {"importação com valores zero", 4, 55, [](TDetCollectionItem &d) { d.Prod.CFOP = "3102"; },
     "II", "<II><vBC>0.00</vBC><vDespAdu>0.00</vDespAdu><vII>0.00</vII><vIOF>0.00</vIOF></II>", {}},
    {"venda interna com valores zero", 4, 55, [](TDetCollectionItem &d) { d.Prod.CFOP = "5102"; }, "II", "", {}},
    {"venda interna com IOF", 4, 55, [](TDetCollectionItem &d) { d.Imposto.II.vIOF = Reais("0.38"); },
     "II", "<II><vBC>0.00</vBC><vDespAdu>0.00</vDespAdu><vII>0.00</vII><vIOF>0.38</vIOF></II>", {}},
    {"importação com todos os valores", 4, 55,
     [](TDetCollectionItem &d) {
         d.Prod.CFOP = "3.102";
         d.Imposto.II.vBc = Reais("1000"); d.Imposto.II.vDespAdu = Reais("50");
         d.Imposto.II.vII = Reais("140"); d.Imposto.II.vIOF = Reais("3.8");
     },
     "II", "<II><vBC>1000.00</vBC><vDespAdu>50.00</vDespAdu><vII>140.00</vII><vIOF>3.80</vIOF></II>", {}},
};

TEST_F(ImpostosW, ImportTaxByCfopOrValues) {
    for (const Caso &c : kII) Verificar(c);
}

const Caso kPIS[] = {
    {"NFC-e CST 01 sem valores", 4, 65, [](TDetCollectionItem &) {}, "PIS", "", {}},
    {"NFC-e CST 07", 4, 65, [](TDetCollectionItem &d) { d.Imposto.PIS.CST = TdfeCstPis::pis07; },
     "PIS", "<PIS><PISNT><CST>07</CST></PISNT></PIS>", {}},
    {"NFC-e CST 49 sem valores", 4, 65, [](TDetCollectionItem &d) { d.Imposto.PIS.CST = TdfeCstPis::pis49; },
     "PIS", "<PIS><PISOutr><CST>49</CST><vBC>0.00</vBC><pPIS>0.0000</pPIS><vPIS>0.00</vPIS></PISOutr></PIS>", {}},
    {"NFC-e CST 50 sem valores", 4, 65, [](TDetCollectionItem &d) { d.Imposto.PIS.CST = TdfeCstPis::pis50; },
     "PIS", "", {}},
    {"NF-e CST 01 sem valores", 4, 55, [](TDetCollectionItem &) {},
     "PIS", "<PIS><PISAliq><CST>01</CST><vBC>0.00</vBC><pPIS>0.0000</pPIS><vPIS>0.00</vPIS></PISAliq></PIS>", {}},
    {"CST 02 em 3.00 com duas casas", 3, 65,
     [](TDetCollectionItem &d) { TPIS &p = d.Imposto.PIS; p.CST = TdfeCstPis::pis02; p.vBC = Reais("10");
                                 p.pPIS = Reais("1.65"); p.vPIS = Reais("0.17"); },
     "PIS", "<PIS><PISAliq><CST>02</CST><vBC>10.00</vBC><pPIS>1.65</pPIS><vPIS>0.17</vPIS></PISAliq></PIS>", {}},
    {"CST 03 por quantidade", 4, 55,
     [](TDetCollectionItem &d) { TPIS &p = d.Imposto.PIS; p.CST = TdfeCstPis::pis03; p.qBCProd = Reais("2");
                                 p.vAliqProd = Reais("0.1234"); p.vPIS = Reais("0.25"); },
     "PIS", "<PIS><PISQtde><CST>03</CST><qBCProd>2.0000</qBCProd><vAliqProd>0.1234</vAliqProd><vPIS>0.25</vPIS>"
            "</PISQtde></PIS>", {}},
    {"outras operações por quantidade", 4, 55,
     [](TDetCollectionItem &d) { TPIS &p = d.Imposto.PIS; p.CST = TdfeCstPis::pis98; p.qBCProd = Reais("2");
                                 p.vAliqProd = Reais("0.5"); p.vPIS = Reais("1"); },
     "PIS", "<PIS><PISOutr><CST>98</CST><qBCProd>2.0000</qBCProd><vAliqProd>0.5000</vAliqProd><vPIS>1.00</vPIS>"
            "</PISOutr></PIS>", {}},
    // With both forms filled the quantity form wins, as in IPI.
    {"outras operações com as duas formas: alerta e quantidade", 4, 55,
     [](TDetCollectionItem &d) { TPIS &p = d.Imposto.PIS; p.CST = TdfeCstPis::pis99; p.vBC = Reais("10");
                                 p.pPIS = Reais("1.65"); p.qBCProd = Reais("2"); p.vPIS = Reais("0.17"); },
     "PIS", "<PIS><PISOutr><CST>99</CST><qBCProd>2.0000</qBCProd><vAliqProd>0.0000</vAliqProd><vPIS>0.17</vPIS>"
            "</PISOutr></PIS>",
     {"ID:Q05/PISOutr(Grupo PIS outras operações) - " + kMistoPIS}},
};

const Caso kCOFINS[] = {
    {"NFC-e CST 01 sem valores", 4, 65, [](TDetCollectionItem &) {}, "COFINS", "", {}},
    {"NFC-e CST 06", 4, 65, [](TDetCollectionItem &d) { d.Imposto.COFINS.CST = TdfeCstCofins::cof06; },
     "COFINS", "<COFINS><COFINSNT><CST>06</CST></COFINSNT></COFINS>", {}},
    {"NFC-e CST 99 sem valores", 4, 65, [](TDetCollectionItem &d) { d.Imposto.COFINS.CST = TdfeCstCofins::cof99; },
     "COFINS", "<COFINS><COFINSOutr><CST>99</CST><vBC>0.00</vBC><pCOFINS>0.0000</pCOFINS><vCOFINS>0.00</vCOFINS>"
               "</COFINSOutr></COFINS>", {}},
    {"NF-e CST 01 com valores", 4, 55,
     [](TDetCollectionItem &d) { TCOFINS &c = d.Imposto.COFINS; c.vBC = Reais("10"); c.pCOFINS = Reais("7.6");
                                 c.vCOFINS = Reais("0.76"); },
     "COFINS", "<COFINS><COFINSAliq><CST>01</CST><vBC>10.00</vBC><pCOFINS>7.6000</pCOFINS><vCOFINS>0.76</vCOFINS>"
               "</COFINSAliq></COFINS>", {}},
    {"CST 03 por quantidade", 4, 65,
     [](TDetCollectionItem &d) { TCOFINS &c = d.Imposto.COFINS; c.CST = TdfeCstCofins::cof03; c.qBCProd = Reais("3");
                                 c.vAliqProd = Reais("0.2"); c.vCOFINS = Reais("0.6"); },
     "COFINS", "<COFINS><COFINSQtde><CST>03</CST><qBCProd>3.0000</qBCProd><vAliqProd>0.2000</vAliqProd>"
               "<vCOFINS>0.60</vCOFINS></COFINSQtde></COFINS>", {}},
    {"outras operações com as duas formas", 4, 55,
     [](TDetCollectionItem &d) { TCOFINS &c = d.Imposto.COFINS; c.CST = TdfeCstCofins::cof49;
                                 c.pCOFINS = Reais("7.6"); c.vAliqProd = Reais("0.2"); },
     "COFINS", "<COFINS><COFINSOutr><CST>49</CST><qBCProd>0.0000</qBCProd><vAliqProd>0.2000</vAliqProd>"
               "<vCOFINS>0.00</vCOFINS></COFINSOutr></COFINS>",
     {"ID:S05/COFINSOutr(Grupo COFINS outras operações) - " + kMistoCOFINS}},
};

TEST_F(ImpostosW, PisAndCofinsInnerGroupsAndSkipRules) {
    for (const Caso &c : kPIS) Verificar(c);
    for (const Caso &c : kCOFINS) Verificar(c);
}

const Caso kST[] = {
    {"PIS-ST só com valor: nada", 4, 55, [](TDetCollectionItem &d) { d.Imposto.PISST.vPIS = Reais("1"); },
     "PISST", "", {}},
    {"PIS-ST por alíquota, compõe o total", 4, 55,
     [](TDetCollectionItem &d) { TPISST &s = d.Imposto.PISST; s.vBc = Reais("10"); s.pPis = Reais("1.65");
                                 s.vPIS = Reais("0.17"); s.indSomaPISST = TIndSomaPISST::ispPISSTCompoe; },
     "PISST", "<PISST><vBC>10.00</vBC><pPIS>1.6500</pPIS><vPIS>0.17</vPIS><indSomaPISST>1</indSomaPISST></PISST>",
     {}},
    {"PIS-ST sem indicador", 4, 55,
     [](TDetCollectionItem &d) { TPISST &s = d.Imposto.PISST; s.qBCProd = Reais("2"); s.vAliqProd = Reais("0.1");
                                 s.vPIS = Reais("0.2"); },
     "PISST", "<PISST><qBCProd>2.0000</qBCProd><vAliqProd>0.1000</vAliqProd><vPIS>0.20</vPIS></PISST>", {}},
    {"PIS-ST em 3.10 nunca tem indicador", 3.1, 55,
     [](TDetCollectionItem &d) { TPISST &s = d.Imposto.PISST; s.vBc = Reais("10"); s.pPis = Reais("1");
                                 s.vPIS = Reais("0.1"); s.indSomaPISST = TIndSomaPISST::ispPISSTNaoCompoe; },
     "PISST", "<PISST><vBC>10.00</vBC><pPIS>1.0000</pPIS><vPIS>0.10</vPIS></PISST>", {}},
    {"COFINS-ST por quantidade, não compõe o total", 4, 55,
     [](TDetCollectionItem &d) { TCOFINSST &s = d.Imposto.COFINSST; s.qBCProd = Reais("5");
                                 s.vAliqProd = Reais("0.3"); s.vCOFINS = Reais("1.5");
                                 s.indSomaCOFINSST = TIndSomaCOFINSST::iscCOFINSSTNaoCompoe; },
     "COFINSST", "<COFINSST><qBCProd>5.0000</qBCProd><vAliqProd>0.3000</vAliqProd><vCOFINS>1.50</vCOFINS>"
                 "<indSomaCOFINSST>0</indSomaCOFINSST></COFINSST>", {}},
    {"COFINS-ST em 3.10 nunca tem indicador", 3.1, 55,
     [](TDetCollectionItem &d) { TCOFINSST &s = d.Imposto.COFINSST; s.vBC = Reais("10"); s.pCOFINS = Reais("3");
                                 s.vCOFINS = Reais("0.3"); s.indSomaCOFINSST = TIndSomaCOFINSST::iscCOFINSSTCompoe; },
     "COFINSST", "<COFINSST><vBC>10.00</vBC><pCOFINS>3.0000</pCOFINS><vCOFINS>0.30</vCOFINS></COFINSST>", {}},
};

TEST_F(ImpostosW, SubstitutionGroupsByForm) {
    for (const Caso &c : kST) Verificar(c);
}

TEST_F(ImpostosW, SubstitutionWithBothFormsGivesAnAlertAndTwoGroups) {
    TNFe nfe;
    PreencherMinimo(nfe, 4, 55, TdfeCRT::crtRegimeNormal);
    TImposto &imp = nfe.Det.GetItem(0).Imposto;
    imp.PISST.vBc = Reais("10");
    imp.PISST.pPis = Reais("1");
    imp.PISST.qBCProd = Reais("2");
    imp.PISST.vAliqProd = Reais("0.5");
    imp.PISST.vPIS = Reais("1");
    imp.COFINSST.vBC = Reais("10");
    imp.COFINSST.qBCProd = Reais("2");
    imp.COFINSST.vCOFINS = Reais("2");
    const Escrita e = Escrever(nfe);
    EXPECT_EQ(SemNivel(e.alertas),
              (std::vector<std::string>{"ID:R01/PISST(Grupo de PIS Substituição Tributária) - " + kMistoPIS,
                                        "ID:T01/COFINSST(Grupo de COFINS Substituição Tributária) - " + kMistoCOFINS}));
    const std::string imposto = Fragmento(e.xml, "imposto");
    EXPECT_NE(imposto.find("</PIS><PISST><vBC>10.00</vBC><pPIS>1.0000</pPIS><vPIS>1.00</vPIS></PISST>"
                           "<PISST><qBCProd>2.0000</qBCProd><vAliqProd>0.5000</vAliqProd><vPIS>1.00</vPIS></PISST>"
                           "<COFINS>"),
              std::string::npos)
        << imposto;
    EXPECT_NE(imposto.find("</COFINS><COFINSST><vBC>10.00</vBC><pCOFINS>0.0000</pCOFINS><vCOFINS>2.00</vCOFINS>"
                           "</COFINSST><COFINSST><qBCProd>2.0000</qBCProd><vAliqProd>0.0000</vAliqProd>"
                           "<vCOFINS>2.00</vCOFINS></COFINSST></imposto>"),
              std::string::npos)
        << imposto;
}

void Servico(TDetCollectionItem &d) {
    TISSQN &s = d.Imposto.ISSQN;
    s.vBC = Reais("150");
    s.vAliq = Reais("5");
    s.vISSQN = Reais("7.5");
    s.cMunFG = 3550308;
    s.cListServ = "14.01";
}

const Caso kISSQN[] = {
    {"4.00 com os campos opcionais", 4, 55,
     [](TDetCollectionItem &d) {
         Servico(d);
         TISSQN &s = d.Imposto.ISSQN;
         s.vDeducao = Reais("10"); s.vOutro = Reais("1"); s.vDescIncond = Reais("2"); s.vDescCond = Reais("3");
         s.vISSRet = Reais("4"); s.indISS = TdfeindISS::iiExportacao; s.cServico = "1401-A"; s.cMun = 3550308;
         s.cPais = 1058; s.nProcesso = "PROC-9"; s.indIncentivo = TdfeindIncentivo::iiNao;
     },
     "ISSQN", "<ISSQN><vBC>150.00</vBC><vAliq>5.0000</vAliq><vISSQN>7.50</vISSQN><cMunFG>3550308</cMunFG>"
              "<cListServ>14.01</cListServ><vDeducao>10.00</vDeducao><vOutro>1.00</vOutro>"
              "<vDescIncond>2.00</vDescIncond><vDescCond>3.00</vDescCond><vISSRet>4.00</vISSRet><indISS>4</indISS>"
              "<cServico>1401-A</cServico><cMun>3550308</cMun><cPais>1058</cPais><nProcesso>PROC-9</nProcesso>"
              "<indIncentivo>2</indIncentivo></ISSQN>", {}},
    {"4.00 mínimo", 4, 55, Servico,
     "ISSQN", "<ISSQN><vBC>150.00</vBC><vAliq>5.0000</vAliq><vISSQN>7.50</vISSQN><cMunFG>3550308</cMunFG>"
              "<cListServ>14.01</cListServ><indISS>1</indISS><indIncentivo>1</indIncentivo></ISSQN>", {}},
    {"2.00 com a situação tributária e duas casas", 2, 55,
     [](TDetCollectionItem &d) { Servico(d); d.Imposto.ISSQN.cListServ = "1401";
                                 d.Imposto.ISSQN.cSitTrib = TdfeISSQNcSitTrib::ISSQNcSitTribRETIDA; },
     "ISSQN", "<ISSQN><vBC>150.00</vBC><vAliq>5.00</vAliq><vISSQN>7.50</vISSQN><cMunFG>3550308</cMunFG>"
              "<cListServ>1401</cListServ><cSitTrib>R</cSitTrib></ISSQN>", {}},
    // Layout 3.00 carries no mark of a service item: read back, the item would be an ICMS one.
    {"3.00 sem situação nem campos de 3.10", 3, 55,
     [](TDetCollectionItem &d) { Servico(d); d.Imposto.ISSQN.cListServ = "1401";
                                 d.Imposto.ISSQN.cSitTrib = TdfeISSQNcSitTrib::ISSQNcSitTribNORMAL; },
     "ISSQN", "<ISSQN><vBC>150.00</vBC><vAliq>5.00</vAliq><vISSQN>7.50</vISSQN><cMunFG>3550308</cMunFG>"
              "<cListServ>1401</cListServ></ISSQN>", {}, true},
    {"município inválido", 4, 55, [](TDetCollectionItem &d) { Servico(d); d.Imposto.ISSQN.cMunFG = 3550309; },
     "ISSQN", "<ISSQN><vBC>150.00</vBC><vAliq>5.0000</vAliq><vISSQN>7.50</vISSQN><cMunFG>3550309</cMunFG>"
              "<cListServ>14.01</cListServ><indISS>1</indISS><indIncentivo>1</indIncentivo></ISSQN>",
     {"ID:U05/cMunFG(Código do Município FG) - Conteúdo inválido."}},
};

TEST_F(ImpostosW, ServiceTaxByLayout) {
    for (const Caso &c : kISSQN) Verificar(c);
}

TEST_F(ImpostosW, ServiceItemTakesNoIcmsAndKeepsIpiFrom300) {
    TNFe nfe;
    PreencherMinimo(nfe, 4, 55, TdfeCRT::crtRegimeNormal);
    TDetCollectionItem &d = nfe.Det.GetItem(0);
    Servico(d);
    d.Imposto.IPI.CST = TdfeCstIpi::ipi53;
    d.Prod.CFOP = "3102";
    const std::string imposto = Fragmento(Escrever(nfe).xml, "imposto");
    EXPECT_EQ(imposto.find("<ICMS>"), std::string::npos);
    EXPECT_EQ(imposto.find("<II>"), std::string::npos);
    EXPECT_NE(imposto.find("</IPI><ISSQN>"), std::string::npos) << imposto;
}

TEST(ItemListaServico, NumberTestedAgainstTheMunicipalTable) {
    struct {
        const char *codigo;
        bool desde310;
        int numero;
    } casos[] = {
        {"14.01", true, 1401}, {"01.01", true, 101}, {"1401", false, 1401}, {"101", false, 101},
        {"1A.01", true, 0},    {"", true, 0},        {"14.0", true, 140},   {"ab", false, 0},
    };
    for (const auto &c : casos) EXPECT_EQ(dfeNFeW::NumeroItemListaServico(c.codigo, c.desde310), c.numero) << c.codigo;
    EXPECT_TRUE(ItemListaServicoValido(dfeNFeW::NumeroItemListaServico("14.01", true)));
}

void Partilha(TDetCollectionItem &d) {
    TICMSUFDest &u = d.Imposto.ICMSUFDest;
    u.vBCUFDest = Reais("100");
    u.vBCFCPUFDest = Reais("100");
    u.pFCPUFDest = Reais("2");
    u.pICMSUFDest = Reais("18");
    u.pICMSInter = Reais("12");
    u.pICMSInterPart = Reais("100");
    u.vFCPUFDest = Reais("2");
    u.vICMSUFDest = Reais("6");
    u.vICMSUFRemet = Reais("0");
}

const Caso kUFDest[] = {
    {"4.00", 4, 55, Partilha, "ICMSUFDest",
     "<ICMSUFDest><vBCUFDest>100.00</vBCUFDest><vBCFCPUFDest>100.00</vBCFCPUFDest><pFCPUFDest>2.0000</pFCPUFDest>"
     "<pICMSUFDest>18.0000</pICMSUFDest><pICMSInter>12.00</pICMSInter><pICMSInterPart>100.0000</pICMSInterPart>"
     "<vFCPUFDest>2.00</vFCPUFDest><vICMSUFDest>6.00</vICMSUFDest><vICMSUFRemet>0.00</vICMSUFRemet></ICMSUFDest>",
     {}},
    {"3.10 sem a base do FCP", 3.1, 55, Partilha, "ICMSUFDest",
     "<ICMSUFDest><vBCUFDest>100.00</vBCUFDest><pFCPUFDest>2.0000</pFCPUFDest><pICMSUFDest>18.0000</pICMSUFDest>"
     "<pICMSInter>12.00</pICMSInter><pICMSInterPart>100.0000</pICMSInterPart><vFCPUFDest>2.00</vFCPUFDest>"
     "<vICMSUFDest>6.00</vICMSUFDest><vICMSUFRemet>0.00</vICMSUFRemet></ICMSUFDest>",
     {}},
    {"sem percentual de partilha", 4, 55,
     [](TDetCollectionItem &d) { Partilha(d); d.Imposto.ICMSUFDest.pICMSInterPart = Currency(); },
     "ICMSUFDest", "", {}},
};

TEST_F(ImpostosW, InterstateSharing) {
    for (const Caso &c : kUFDest) Verificar(c);
}

TEST_F(ImpostosW, ReturnedGoodsAfterTheTaxes) {
    TNFe nfe;
    PreencherMinimo(nfe, 4, 55, TdfeCRT::crtRegimeNormal);
    TDetCollectionItem &d = nfe.Det.GetItem(0);
    d.pDevol = Reais("50");
    d.vIPIDevol = Reais("1.25");
    d.infAdProd = "Devolucao parcial";
    const Escrita e = Escrever(nfe);
    EXPECT_TRUE(e.ok) << e.Alertas();
    EXPECT_NE(e.xml.find("</imposto><impostoDevol><pDevol>50.00</pDevol><IPI><vIPIDevol>1.25</vIPIDevol></IPI>"
                         "</impostoDevol><infAdProd>"),
              std::string::npos);
    // Without a returned share there is no group, whatever the returned IPI.
    d.pDevol = Currency();
    EXPECT_EQ(Escrever(nfe).xml.find("<impostoDevol>"), std::string::npos);
}

const Caso kObsItem[] = {
    {"só do fisco", 4, 55,
     [](TDetCollectionItem &d) { d.obsFisco.xCampo = "LEI"; d.obsFisco.xTexto = "Art. 1"; d.obsCont.xCampo = "X"; },
     "obsItem", "<obsItem><obsFisco xCampo=\"LEI\"><xTexto>Art. 1</xTexto></obsFisco></obsItem>", {}},
    // The schema refuses the blank that the layout keeps; the writer writes what it was given.
    {"as duas, nome com espaço final guardado", 4, 55,
     [](TDetCollectionItem &d) { d.obsCont.xCampo = "LOTE "; d.obsCont.xTexto = "L-77";
                                 d.obsFisco.xCampo = "ORIGEM"; d.obsFisco.xTexto = "Importado"; },
     "obsItem", "<obsItem><obsCont xCampo=\"LOTE \"><xTexto>L-77</xTexto></obsCont><obsFisco xCampo=\"ORIGEM\">"
                "<xTexto>Importado</xTexto></obsFisco></obsItem>", {}, true},
    {"sem textos", 4, 55, [](TDetCollectionItem &d) { d.obsCont.xCampo = "LOTE"; }, "obsItem", "", {}},
    {"nome longo e nome vazio", 4, 55,
     [](TDetCollectionItem &d) { d.obsCont.xCampo = "ABCDEFGHIJKLMNOPQRSTU"; d.obsCont.xTexto = "A";
                                 d.obsFisco.xCampo = "   "; d.obsFisco.xTexto = "B"; },
     "obsItem", "<obsItem><obsCont xCampo=\"ABCDEFGHIJKLMNOPQRSTU\"><xTexto>A</xTexto></obsCont>"
                "<obsFisco xCampo=\"   \"><xTexto>B</xTexto></obsFisco></obsItem>",
     {"ID:VA03/xCampo(Identificação do Campo) - Tamanho maior que o máximo permitido.",
      "ID:VA06/xCampo(Identificação do Campo) - Nenhum valor informado."}},
    {"vinte caracteres acentuados cabem", 4, 55,
     [](TDetCollectionItem &d) { d.obsCont.xCampo = "ÇÃOÇÃOÇÃOÇÃOÇÃOÇÃOÇÃ"; d.obsCont.xTexto = "A"; },
     "obsItem", "<obsItem><obsCont xCampo=\"ÇÃOÇÃOÇÃOÇÃOÇÃOÇÃOÇÃ\"><xTexto>A</xTexto></obsCont></obsItem>", {}},
    {"nome com caracteres de marcação", 4, 55,
     [](TDetCollectionItem &d) { d.obsCont.xCampo = "A&B \"C\""; d.obsCont.xTexto = "A"; },
     "obsItem", "<obsItem><obsCont xCampo=\"A&amp;B &quot;C&quot;\"><xTexto>A</xTexto></obsCont></obsItem>", {}},
};

TEST_F(ImpostosW, ItemObservations) {
    for (const Caso &c : kObsItem) Verificar(c);
}

TEST_F(ImpostosW, ObservationsCloseTheItem) {
    TNFe nfe;
    PreencherMinimo(nfe, 4, 65);
    TDetCollectionItem &d = nfe.Det.GetItem(0);
    d.infAdProd = "Sem cebola";
    d.obsCont.xCampo = "MESA";
    d.obsCont.xTexto = "12";
    const Escrita e = Escrever(nfe);
    EXPECT_TRUE(e.ok) << e.Alertas();
    EXPECT_NE(e.xml.find("<infAdProd>Sem cebola</infAdProd><obsItem><obsCont xCampo=\"MESA\"><xTexto>12</xTexto>"
                         "</obsCont></obsItem></det>"),
              std::string::npos);
}

} // namespace
