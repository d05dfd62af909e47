// Whole NF-e documents that carry every item tax and every closing group: an NF-e with IPI, II,
// PIS and COFINS in each form with substitution, interstate sharing, returned tax and item
// observations, plus infAdic, exporta, compra, cana and infRespTec; and an NF-e of services under
// ISSQN. Each is written without alerts, checked against both schema packages and wrapped in
// nfeProc.

#include "nfe_documento_teste.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nfe_teste;
using dfeNFeW::TNFeW;

namespace {

class DocumentosRicosW : public FusoFixo {};

const std::string kCSRT = "G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO";

void Ajustar(TNFeW &w) {
    w.IdCSRT = 1;
    w.CSRT = kCSRT;
}

// A sale to a consumer in another state with imported, taxed and returned goods.
void PreencherNFeRica(TNFe &nfe) {
    PreencherCabecalho(nfe, 4, 55, TdfeCRT::crtRegimeNormal);
    nfe.Ide.natOp = "VENDA DE MERCADORIA";
    nfe.Ide.idDest = TdfeDestinoOperacao::doInterestadual;
    nfe.Ide.indPres = TdfePresencaComprador::pcInternet;
    nfe.Ide.indIntermed = TindIntermed::iiOperacaoSemIntermediador;
    TDest &d = nfe.Dest;
    d.CNPJCPF = "123.456.789-09";
    d.xNome = "MARIA DE SOUZA";
    d.EnderDest.xLgr = "RUA DAS LARANJEIRAS";
    d.EnderDest.nro = "45";
    d.EnderDest.xBairro = "LARANJEIRAS";
    d.EnderDest.cMun = 3304557;
    d.EnderDest.xMun = "RIO DE JANEIRO";
    d.EnderDest.UF = "RJ";
    d.EnderDest.CEP = 22240003;
    d.EnderDest.cPais = 1058;
    d.EnderDest.xPais = "BRASIL";
    d.indIEDest = TdfeindIEDest::inNaoContribuinte;

    auto icms00 = [](TDetCollectionItem &det, const char *base, const char *valor) {
        TICMS &i = det.Imposto.ICMS;
        i.CST = TdfeCSTIcms::cst00;
        i.modBC = TdfeDeterminacaoBaseIcms::dbiValorOperacao;
        i.vBC = Reais(base);
        i.pICMS = Reais("12");
        i.vICMS = Reais(valor);
    };

    // 1. An imported forno: DI, IPI by rate, II, PIS and COFINS by rate, both substitutions by rate.
    TDetCollectionItem &forno = NovoItem(nfe, "FORNO-01", "FORNO A LENHA IMPORTADO", "1", "5000", "5000.00", "84178090",
                                         "3102");
    TDICollectionItem &di = forno.Prod.DI.New();
    di.nDi = "2412345678";
    di.dDi = TDataHora::Data(2024, 5, 20);
    di.xLocDesemb = "PORTO DE SANTOS";
    di.UFDesemb = "SP";
    di.dDesemb = TDataHora::Data(2024, 5, 22);
    di.tpViaTransp = TdfeTipoViaTransp::tvMaritima;
    di.vAFRMM = Reais("125");
    di.tpIntermedio = TdfeTipoIntermedio::tiContaPropria;
    di.cExportador = "IT-FORNI-001";
    TAdiCollectionItem &adi = di.adi.New();
    adi.nAdicao = 1;
    adi.nSeqAdi = 1;
    adi.cFabricante = "FORNI NAPOLI SRL";
    icms00(forno, "5000", "600");
    TImposto &f = forno.Imposto;
    f.IPI.CST = TdfeCstIpi::ipi50;
    f.IPI.cEnq = "999";
    f.IPI.vBC = Reais("5000");
    f.IPI.pIPI = Reais("5");
    f.IPI.vIPI = Reais("250");
    f.II.vBc = Reais("4500");
    f.II.vDespAdu = Reais("120");
    f.II.vII = Reais("630");
    f.II.vIOF = Reais("17.10");
    f.PIS.CST = TdfeCstPis::pis01;
    f.PIS.vBC = Reais("5000");
    f.PIS.pPIS = Reais("1.65");
    f.PIS.vPIS = Reais("82.50");
    f.PISST.vBc = Reais("1000");
    f.PISST.pPis = Reais("0.65");
    f.PISST.vPIS = Reais("6.50");
    f.PISST.indSomaPISST = TIndSomaPISST::ispPISSTCompoe;
    f.COFINS.CST = TdfeCstCofins::cof02;
    f.COFINS.vBC = Reais("5000");
    f.COFINS.pCOFINS = Reais("7.6");
    f.COFINS.vCOFINS = Reais("380");
    f.COFINSST.vBC = Reais("1000");
    f.COFINSST.pCOFINS = Reais("3");
    f.COFINSST.vCOFINS = Reais("30");
    f.COFINSST.indSomaCOFINSST = TIndSomaCOFINSST::iscCOFINSSTNaoCompoe;

    // 2. Beverages taxed by unit: IPI, PIS and COFINS by quantity, both substitutions by
    //    quantity, interstate sharing and item observations.
    TDetCollectionItem &vinho = NovoItem(nfe, "VINHO-06", "VINHO TINTO 750ML", "12", "60", "720.00", "22042100", "6108");
    vinho.Prod.uCom = "GFA";
    vinho.Prod.uTrib = "GFA";
    icms00(vinho, "720", "86.40");
    TImposto &v = vinho.Imposto;
    v.IPI.CST = TdfeCstIpi::ipi50;
    v.IPI.cEnq = "999";
    v.IPI.CNPJProd = "11444777000161";
    v.IPI.qUnid = Reais("12");
    v.IPI.vUnid = Reais("0.8");
    v.IPI.vIPI = Reais("9.60");
    v.PIS.CST = TdfeCstPis::pis03;
    v.PIS.qBCProd = Reais("9");
    v.PIS.vAliqProd = Reais("0.1544");
    v.PIS.vPIS = Reais("1.39");
    v.PISST.qBCProd = Reais("9");
    v.PISST.vAliqProd = Reais("0.05");
    v.PISST.vPIS = Reais("0.45");
    v.COFINS.CST = TdfeCstCofins::cof03;
    v.COFINS.qBCProd = Reais("9");
    v.COFINS.vAliqProd = Reais("0.7112");
    v.COFINS.vCOFINS = Reais("6.40");
    v.COFINSST.qBCProd = Reais("9");
    v.COFINSST.vAliqProd = Reais("0.2");
    v.COFINSST.vCOFINS = Reais("1.80");
    v.COFINSST.indSomaCOFINSST = TIndSomaCOFINSST::iscCOFINSSTCompoe;
    TICMSUFDest &u = v.ICMSUFDest;
    u.vBCUFDest = Reais("720");
    u.vBCFCPUFDest = Reais("720");
    u.pFCPUFDest = Reais("2");
    u.pICMSUFDest = Reais("20");
    u.pICMSInter = Reais("12");
    u.pICMSInterPart = Reais("100");
    u.vFCPUFDest = Reais("14.40");
    u.vICMSUFDest = Reais("57.60");
    vinho.infAdProd = "Safra 2020";
    vinho.obsCont.xCampo = "SAFRA";
    vinho.obsCont.xTexto = "2020";
    vinho.obsFisco.xCampo = "SELO";
    vinho.obsFisco.xTexto = "SELO FISCAL 001234";

    // 3. A returned pan set: IPI not taxed, PIS and COFINS under "other" by rate, returned IPI.
    TDetCollectionItem &panela = NovoItem(nfe, "PAN-03", "JOGO DE PANELAS", "1", "300", "300.00", "73239300", "6202");
    icms00(panela, "300", "36");
    TImposto &p = panela.Imposto;
    p.IPI.CST = TdfeCstIpi::ipi53;
    p.PIS.CST = TdfeCstPis::pis99;
    p.PIS.vBC = Reais("300");
    p.PIS.pPIS = Reais("0.65");
    p.PIS.vPIS = Reais("1.95");
    p.COFINS.CST = TdfeCstCofins::cof49;
    p.COFINS.vBC = Reais("300");
    p.COFINS.pCOFINS = Reais("3");
    p.COFINS.vCOFINS = Reais("9");
    panela.pDevol = Reais("100");
    panela.vIPIDevol = Reais("15");

    // 4. Packaging: IPI taxed but zero, non-taxed PIS and COFINS, "other" by quantity.
    TDetCollectionItem &caixa = NovoItem(nfe, "CX-04", "CAIXA DE PIZZA", "100", "1.5", "150.00", "48191000", "6102");
    icms00(caixa, "150", "18");
    caixa.Imposto.IPI.CST = TdfeCstIpi::ipi99;
    caixa.Imposto.IPI.cEnq = "301";
    caixa.Imposto.PIS.CST = TdfeCstPis::pis06;
    caixa.Imposto.COFINS.CST = TdfeCstCofins::cof98;
    caixa.Imposto.COFINS.qBCProd = Reais("100");
    caixa.Imposto.COFINS.vAliqProd = Reais("0.01");
    caixa.Imposto.COFINS.vCOFINS = Reais("1");

    TICMSTot &t = nfe.Total.ICMSTot;
    t.vBC = Reais("6170");
    t.vICMS = Reais("740.40");
    t.vFCPUFDest = Reais("14.40");
    t.vICMSUFDest = Reais("57.60");
    t.vProd = Reais("6170");
    t.vII = Reais("630");
    t.vIPI = Reais("259.60");
    t.vIPIDevol = Reais("15");
    t.vPIS = Reais("85.84");
    t.vCOFINS = Reais("396.40");
    t.vNF = Reais("6444.60");
    nfe.Transp.modFrete = TdfeModalidadeFrete::mfContaDestinatario;
    TpagCollectionItem &pg = nfe.pag.New();
    pg.tPag = TdfeFormaPagamento::fpBoletoBancario;
    pg.vPag = Reais("6444.60");

    TInfAdic &ad = nfe.InfAdic;
    ad.infAdFisco = "DIFAL recolhido conforme EC 87/2015";
    ad.infCpl = "Entrega agendada; tratar com Maria";
    TobsContCollectionItem &oc = ad.obsCont.New();
    oc.xCampo = "PEDIDO";
    oc.xTexto = "WEB-2024-0042";
    TobsFiscoCollectionItem &of = ad.obsFisco.New();
    of.xCampo = "REGIME";
    of.xTexto = "ST conforme convenio";
    TprocRefCollectionItem &pr = ad.procRef.New();
    pr.nProc = "TA-2024-77";
    pr.indProc = TdfeIndicadorProcesso::ipSEFAZ;
    pr.tpAto = TtpAto::taTermoAcordo;
    TprocRefCollectionItem &pj = ad.procRef.New();
    pj.nProc = "5001234-10.2024.4.03.6100";
    pj.indProc = TdfeIndicadorProcesso::ipJusticaFederal;

    nfe.exporta.UFSaidaPais = "SP";
    nfe.exporta.xLocExporta = "PORTO DE SANTOS";
    nfe.exporta.xLocDespacho = "TERMINAL 3";
    nfe.compra.xNEmp = "2024NE000123";
    nfe.compra.xPed = "WEB-2024-0042";
    nfe.compra.xCont = "CT-45/2024";
    TCana &c = nfe.cana;
    c.safra = "2024/2025";
    c.ref = "06/2024";
    for (int dia = 1; dia <= 3; ++dia) {
        TForDiaCollectionItem &fd = c.fordia.New();
        fd.dia = dia;
        fd.qtde = Reais("12500.75");
    }
    c.qTotMes = 37502.25;
    c.qTotAnt = 100000;
    c.qTotGer = 137502.25;
    TDeducCollectionItem &dd = c.deduc.New();
    dd.xDed = "FUNRURAL";
    dd.vDed = Reais("45.90");
    c.vFor = Reais("3500");
    c.vTotDed = Reais("45.90");
    c.vLiqFor = Reais("3454.10");
    nfe.infRespTec.CNPJ = "11.222.333/0001-81";
    nfe.infRespTec.xContato = "Suporte Velkaro";
    nfe.infRespTec.email = "suporte@velkaro.com.br";
    nfe.infRespTec.fone = "1132221100";
}

// Installation and maintenance of the kitchen's equipment, under the municipal service tax.
void PreencherNFeServicos(TNFe &nfe) {
    PreencherCabecalho(nfe, 4, 55, TdfeCRT::crtRegimeNormal);
    nfe.Ide.natOp = "PRESTACAO DE SERVICOS";
    nfe.Ide.indFinal = TdfeConsumidorFinal::cfNao;
    TDest &d = nfe.Dest;
    d.CNPJCPF = "11.444.777/0001-61";
    d.xNome = "MERCADO BOA COMPRA LTDA";
    d.EnderDest.xLgr = "AV SAPOPEMBA";
    d.EnderDest.nro = "3000";
    d.EnderDest.xBairro = "SAPOPEMBA";
    d.EnderDest.cMun = 3550308;
    d.EnderDest.xMun = "SAO PAULO";
    d.EnderDest.UF = "SP";
    d.EnderDest.CEP = 3210000;
    d.indIEDest = TdfeindIEDest::inNaoContribuinte;
    nfe.Emit.IM = "12345678";
    nfe.Emit.CNAE = "3314710";

    struct Servico {
        const char *cProd, *xProd, *valor, *cListServ, *iss;
    } servicos[] = {
        {"SRV-01", "MANUTENCAO DE FORNO INDUSTRIAL", "800.00", "14.01", "40.00"},
        {"SRV-02", "INSTALACAO DE COIFA", "400.00", "07.02", "20.00"},
    };
    for (const Servico &s : servicos) {
        TDetCollectionItem &det = NovoItem(nfe, s.cProd, s.xProd, "1", s.valor, s.valor, "00", "5933");
        TISSQN &iss = det.Imposto.ISSQN;
        iss.vBC = Reais(s.valor);
        iss.vAliq = Reais("5");
        iss.vISSQN = Reais(s.iss);
        iss.cMunFG = 3550308;
        iss.cListServ = s.cListServ;
        iss.indISS = TdfeindISS::iiExigivel;
        iss.cServico = "07498";
        iss.cMun = 3550308;
        iss.cPais = 1058;
        iss.indIncentivo = TdfeindIncentivo::iiNao;
        TPIS &pis = det.Imposto.PIS;
        pis.vBC = Reais(s.valor);
        pis.pPIS = Reais("0.65");
        TCOFINS &cof = det.Imposto.COFINS;
        cof.vBC = Reais(s.valor);
        cof.pCOFINS = Reais("3");
    }
    nfe.Det.GetItem(0).Imposto.PIS.vPIS = Reais("5.20");
    nfe.Det.GetItem(0).Imposto.COFINS.vCOFINS = Reais("24.00");
    nfe.Det.GetItem(1).Imposto.PIS.vPIS = Reais("2.60");
    nfe.Det.GetItem(1).Imposto.COFINS.vCOFINS = Reais("12.00");
    nfe.Det.GetItem(1).Imposto.ISSQN.vISSRet = Reais("20");
    nfe.Det.GetItem(1).Imposto.ISSQN.indISS = TdfeindISS::iiExigSuspProcessoAdm;
    nfe.Det.GetItem(1).Imposto.ISSQN.nProcesso = "ADM-2024-15";

    TICMSTot &t = nfe.Total.ICMSTot;
    t.vNF = Reais("1200");
    TISSQNtot &it = nfe.Total.ISSQNtot;
    it.vServ = Reais("1200");
    it.vBC = Reais("1200");
    it.vISS = Reais("60");
    it.vPIS = Reais("7.80");
    it.vCOFINS = Reais("36");
    it.dCompet = TDataHora::Data(2024, 6, 14);
    it.vISSRet = Reais("20");
    it.cRegTrib = TdfeRegTribISSQN::RTISSNenhum;
    nfe.Transp.modFrete = TdfeModalidadeFrete::mfSemFrete;
    TpagCollectionItem &pg = nfe.pag.New();
    pg.tPag = TdfeFormaPagamento::fpDepositoBancario;
    pg.vPag = Reais("1200");
    nfe.InfAdic.infCpl = "Servico prestado no estabelecimento do tomador";
    nfe.infRespTec.CNPJ = "11222333000181";
    nfe.infRespTec.xContato = "Suporte Velkaro";
    nfe.infRespTec.email = "suporte@velkaro.com.br";
    nfe.infRespTec.fone = "1132221100";
}

// The document authorised: the writer's own nfeProc, and the wrapper of a stored document.
void ValidarProcessada(TNFe &nfe, const Escrita &e, const std::string &caso) {
    ASSERT_NO_FATAL_FAILURE(ValidarProcessada(e, caso));

    nfe.procNFe.tpAmb = TdfeTipoAmbiente::taProducao;
    nfe.procNFe.verAplic = "SP_NFE_PL009_V4";
    nfe.procNFe.chNFe = e.chave;
    nfe.procNFe.dhRecbto = TDataHora::DataHora(2024, 6, 14, 20, 16, 2);
    nfe.procNFe.nProt = "135240000054321";
    nfe.procNFe.digVal = "AbCdEfGhIjKlMnOpQrStUvWxYz0=";
    nfe.procNFe.cStat = 100;
    nfe.procNFe.xMotivo = "Autorizado o uso da NF-e";
    const Escrita p = Escrever(nfe, Ajustar);  // checks procNFe_v4.00.xsd itself
    ASSERT_TRUE(p.ok) << caso << "\n" << p.Alertas();
    EXPECT_EQ(p.xml.rfind("<nfeProc versao=\"4.00\"", 0), 0u) << caso;
}

TEST_F(DocumentosRicosW, NfeWithEveryTaxFormAndEveryClosingGroup) {
    TNFe nfe;
    PreencherNFeRica(nfe);
    const Escrita e = Escrever(nfe, Ajustar);
    ASSERT_TRUE(e.ok) << e.Alertas();
    EXPECT_EQ(ErrosXsd(e.xml, "nfe_v4.00.xsd"), "");

    // Every group is there, in the layout's order inside each item.
    const std::vector<std::string> ordem = {
        "<det nItem=\"1\">", "<DI>", "</ICMS><IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>5000.00</vBC>",
        "</IPI><II><vBC>4500.00</vBC><vDespAdu>120.00</vDespAdu><vII>630.00</vII><vIOF>17.10</vIOF></II>",
        "<PIS><PISAliq><CST>01</CST>", "<PISST><vBC>1000.00</vBC><pPIS>0.6500</pPIS><vPIS>6.50</vPIS>"
        "<indSomaPISST>1</indSomaPISST></PISST>",
        "<COFINS><COFINSAliq><CST>02</CST>", "<COFINSST><vBC>1000.00</vBC><pCOFINS>3.0000</pCOFINS>"
        "<vCOFINS>30.00</vCOFINS><indSomaCOFINSST>0</indSomaCOFINSST></COFINSST></imposto>",
        "<det nItem=\"2\">", "<IPI><CNPJProd>11444777000161</CNPJProd><cEnq>999</cEnq><IPITrib><CST>50</CST>"
        "<qUnid>12.0000</qUnid><vUnid>0.8000</vUnid><vIPI>9.60</vIPI></IPITrib></IPI>",
        "<PISQtde><CST>03</CST>", "<PISST><qBCProd>9.0000</qBCProd>", "<COFINSQtde><CST>03</CST>",
        "<COFINSST><qBCProd>9.0000</qBCProd>", "<indSomaCOFINSST>1</indSomaCOFINSST></COFINSST><ICMSUFDest>",
        "</ICMSUFDest></imposto><infAdProd>Safra 2020</infAdProd><obsItem><obsCont xCampo=\"SAFRA\">",
        "<obsFisco xCampo=\"SELO\"><xTexto>SELO FISCAL 001234</xTexto></obsFisco></obsItem></det>",
        "<det nItem=\"3\">", "<IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI>",
        "<PISOutr><CST>99</CST><vBC>300.00</vBC>", "<COFINSOutr><CST>49</CST><vBC>300.00</vBC>",
        "</imposto><impostoDevol><pDevol>100.00</pDevol><IPI><vIPIDevol>15.00</vIPIDevol></IPI></impostoDevol></det>",
        "<det nItem=\"4\">", "<IPI><cEnq>301</cEnq><IPITrib><CST>99</CST><vBC>0.00</vBC>",
        "<PISNT><CST>06</CST></PISNT>", "<COFINSOutr><CST>98</CST><qBCProd>100.0000</qBCProd>",
        "</det><total>", "</pag><infAdic><infAdFisco>", "<obsCont xCampo=\"PEDIDO\">", "<obsFisco xCampo=\"REGIME\">",
        "<procRef><nProc>TA-2024-77</nProc><indProc>0</indProc><tpAto>08</tpAto></procRef>",
        "<procRef><nProc>5001234-10.2024.4.03.6100</nProc><indProc>1</indProc></procRef></infAdic>",
        "<exporta><UFSaidaPais>SP</UFSaidaPais>", "</exporta><compra><xNEmp>2024NE000123</xNEmp>",
        "</compra><cana><safra>2024/2025</safra>", "<deduc><xDed>FUNRURAL</xDed>",
        "</cana><infRespTec><CNPJ>11222333000181</CNPJ>", "<idCSRT>01</idCSRT><hashCSRT>",
        "</hashCSRT></infRespTec></infNFe><Signature",
    };
    std::size_t pos = 0;
    for (const auto &marca : ordem) {
        const auto p = e.xml.find(marca, pos);
        ASSERT_NE(p, std::string::npos) << marca << "\n" << e.xml.substr(pos, 400);
        pos = p;
    }
    EXPECT_NE(e.xml.find("<hashCSRT>" + CalcularHashCSRT(kCSRT, e.chave) + "</hashCSRT>"), std::string::npos);
    ValidarProcessada(nfe, e, "NF-e rica");
}

TEST_F(DocumentosRicosW, ServicesNfeUnderIssqn) {
    TNFe nfe;
    PreencherNFeServicos(nfe);
    const Escrita e = Escrever(nfe, Ajustar);
    ASSERT_TRUE(e.ok) << e.Alertas();
    EXPECT_EQ(ErrosXsd(e.xml, "nfe_v4.00.xsd"), "");
    EXPECT_EQ(Ocorrencias(e.xml, "<ICMS>"), 0u);
    EXPECT_EQ(Ocorrencias(e.xml, "<ISSQN>"), 2u);
    EXPECT_NE(e.xml.find("<imposto><ISSQN><vBC>800.00</vBC><vAliq>5.0000</vAliq><vISSQN>40.00</vISSQN>"
                         "<cMunFG>3550308</cMunFG><cListServ>14.01</cListServ><indISS>1</indISS>"
                         "<cServico>07498</cServico><cMun>3550308</cMun><cPais>1058</cPais>"
                         "<indIncentivo>2</indIncentivo></ISSQN><PIS><PISAliq><CST>01</CST><vBC>800.00</vBC>"
                         "<pPIS>0.6500</pPIS><vPIS>5.20</vPIS></PISAliq></PIS>"),
              std::string::npos);
    EXPECT_NE(e.xml.find("<cListServ>07.02</cListServ><vISSRet>20.00</vISSRet><indISS>7</indISS>"),
              std::string::npos);
    EXPECT_NE(e.xml.find("</ICMSTot><ISSQNtot><vServ>1200.00</vServ>"), std::string::npos);
    ValidarProcessada(nfe, e, "NF-e de serviços");
}

} // namespace
