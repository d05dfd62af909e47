// Whole documents of the NF-e writer: NFC-e of a restaurant under each regime and an NF-e with
// carrier and instalments, written without alerts, checked against the official schemas and wrapped
// in nfeProc; a document per ICMS group and per transport, billing and payment form; bad input.

#include "nfe_documento_teste.h"

#include <gtest/gtest.h>

#include <string>

using namespace nfe_teste;
using dfeNFeW::TNFeW;

namespace {

class DocumentosW : public FusoFixo {};

// The QR code of the current form points at the document's own key, which the writer computes.
void PreencherQrCode(TNFe &nfe) {
    TNFeW w(nfe);
    w.GerarXml();
    nfe.infNFeSupl.qrCode = "https://www.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/ConsultaQRCode.aspx?p="
                            + w.FChaveNFe + "|2|1|1|0123456789ABCDEF0123456789ABCDEF01234567";
    nfe.infNFeSupl.urlChave = "https://www.nfce.fazenda.sp.gov.br/NFCeConsulta";
}

// A table's bill: pizza, soft drink, beer and dessert, paid in cash and by card with change.
void PreencherNFCeRestaurante(TNFe &nfe, TdfeCRT crt) {
    PreencherCabecalho(nfe, 4, 65, crt);
    const bool simples = crt == TdfeCRT::crtSimplesNacional;

    TDetCollectionItem &pizza = NovoItem(nfe, "000101", "PIZZA GRANDE CALABRESA", "1", "62.9", "62.90", "19059090");
    TDetCollectionItem &refri = NovoItem(nfe, "000201", "REFRIGERANTE 2L", "1", "14", "14.00", "22021000", "5405");
    refri.Prod.cEAN = "7894900011517";
    refri.Prod.cEANTrib = "7894900011517";
    refri.Prod.CEST = "03.007.00";
    TDetCollectionItem &cerveja = NovoItem(nfe, "000202", "CERVEJA LONG NECK", "4", "9.5", "38.00", "22030000", "5405");
    cerveja.Prod.CEST = "0302100";
    cerveja.Prod.indEscala = TdfeIndEscala::ieRelevante;
    TDetCollectionItem &doce = NovoItem(nfe, "000301", "PETIT GATEAU", "1", "19.9", "19.90", "19059090");
    doce.Prod.vDesc = Reais("2.90");
    doce.infAdProd = "Cortesia parcial da casa";

    TICMSTot &t = nfe.Total.ICMSTot;
    if (simples) {
        pizza.Imposto.ICMS.CSOSN = TdfeCSOSNIcms::csosn102;
        refri.Imposto.ICMS.CSOSN = TdfeCSOSNIcms::csosn500;
        cerveja.Imposto.ICMS.CSOSN = TdfeCSOSNIcms::csosn500;
        doce.Imposto.ICMS.CSOSN = TdfeCSOSNIcms::csosn102;
    } else {
        TICMS &p = pizza.Imposto.ICMS;
        p.CST = TdfeCSTIcms::cst20;
        p.modBC = TdfeDeterminacaoBaseIcms::dbiValorOperacao;
        p.pRedBC = Reais("82.2222");
        p.vBC = Reais("11.18");
        p.pICMS = Reais("18");
        p.vICMS = Reais("2.01");
        TICMS &r = refri.Imposto.ICMS;
        r.CST = TdfeCSTIcms::cst60;
        r.vBCSTRet = Reais("11.20");
        r.pST = Reais("18");
        r.vICMSSubstituto = Reais("1.20");
        r.vICMSSTRet = Reais("0.82");
        cerveja.Imposto.ICMS.CST = TdfeCSTIcms::cst60;
        TICMS &d = doce.Imposto.ICMS;
        d.CST = TdfeCSTIcms::cst00;
        d.modBC = TdfeDeterminacaoBaseIcms::dbiValorOperacao;
        d.vBC = Reais("17.00");
        d.pICMS = Reais("18");
        d.vICMS = Reais("3.06");
        t.vBC = Reais("28.18");
        t.vICMS = Reais("5.07");
    }
    for (TDetCollectionItem *det : {&pizza, &refri, &cerveja, &doce}) det->Imposto.vTotTrib = Reais("3.50");
    t.vProd = Reais("134.80");
    t.vDesc = Reais("2.90");
    t.vNF = Reais("131.90");
    t.vTotTrib = Reais("14.00");
    nfe.Transp.modFrete = TdfeModalidadeFrete::mfSemFrete;

    TpagCollectionItem &dinheiro = nfe.pag.New();
    dinheiro.tPag = TdfeFormaPagamento::fpDinheiro;
    dinheiro.vPag = Reais("110.00");
    TpagCollectionItem &cartao = nfe.pag.New();
    cartao.indPag = TdfeIndicadorPagamento::ipVista;
    cartao.tPag = TdfeFormaPagamento::fpCartaoCredito;
    cartao.vPag = Reais("31.90");
    cartao.tpIntegra = TtpIntegra::tiPagNaoIntegrado;
    cartao.tBand = TdfeBandeiraCartao::bcMasterCard;
    cartao.cAut = "004512";
    nfe.pag.vTroco = Reais("10.00");
    PreencherQrCode(nfe);
}

// A wholesale sale of frozen pizzas to a company, delivered by a carrier and paid in instalments.
void PreencherNFeAtacado(TNFe &nfe) {
    PreencherCabecalho(nfe, 4, 55, TdfeCRT::crtRegimeNormal);
    nfe.Ide.natOp = "VENDA DE PRODUCAO DO ESTABELECIMENTO";
    nfe.Ide.indFinal = TdfeConsumidorFinal::cfNao;
    nfe.Ide.indPres = TdfePresencaComprador::pcTeleatendimento;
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
    d.EnderDest.cPais = 1058;
    d.EnderDest.xPais = "BRASIL";
    d.indIEDest = TdfeindIEDest::inContribuinte;
    d.IE = "110.042.490.114";
    d.Email = "compras@boacompra.com.br";

    for (int i = 0; i < 2; ++i) {
        TDetCollectionItem &det = NovoItem(nfe, i == 0 ? "PZ-CONG-01" : "PZ-CONG-02",
                                           i == 0 ? "PIZZA CONGELADA MUSSARELA" : "PIZZA CONGELADA PORTUGUESA", "50",
                                           "18", "900.00", "19059090", "5101");
        det.Prod.uCom = "CX";
        det.Prod.uTrib = "CX";
        det.Prod.vFrete = Reais("40");
        det.Prod.xPed = "OC-2024-118";
        det.Prod.nItemPed = std::to_string(i + 1);
        TICMS &icms = det.Imposto.ICMS;
        icms.CST = TdfeCSTIcms::cst00;
        icms.modBC = TdfeDeterminacaoBaseIcms::dbiValorOperacao;
        icms.vBC = Reais("940");
        icms.pICMS = Reais("18");
        icms.vICMS = Reais("169.20");
    }
    TICMSTot &t = nfe.Total.ICMSTot;
    t.vBC = Reais("1880");
    t.vICMS = Reais("338.40");
    t.vProd = Reais("1800");
    t.vFrete = Reais("80");
    t.vNF = Reais("1880");

    TTransp &tr = nfe.Transp;
    tr.modFrete = TdfeModalidadeFrete::mfContaEmitente;
    tr.Transporta.CNPJCPF = "11.222.333/0001-81";
    tr.Transporta.xNome = "TRANSPORTES GELADOS LTDA";
    tr.Transporta.IE = "110.042.490.114";
    tr.Transporta.xEnder = "RUA DO FRIO 10";
    tr.Transporta.xMun = "GUARULHOS";
    tr.Transporta.UF = "SP";
    tr.veicTransp.placa = "FRZ1A23";
    tr.veicTransp.UF = "SP";
    for (int i = 0; i < 2; ++i) {
        TVolCollectionItem &v = tr.Vol.New();
        v.qVol = 50;
        v.esp = "CAIXA";
        v.marca = "VELKARO";
        v.nVol = i == 0 ? "1-50" : "51-100";
        v.pesoL = Reais("250");
        v.pesoB = Reais("275.5");
        v.Lacres.New().nLacre = "LAC-" + std::to_string(i);
    }

    nfe.Cobr.Fat.nFat = "4521";
    nfe.Cobr.Fat.vOrig = Reais("1880");
    nfe.Cobr.Fat.vLiq = Reais("1880");
    for (int i = 0; i < 3; ++i) {
        TDupCollectionItem &dup = nfe.Cobr.Dup.New();
        dup.nDup = "00" + std::to_string(i + 1);
        dup.dVenc = TDataHora::Data(2024, 7 + i, 14);
        dup.vDup = i == 2 ? Reais("626.68") : Reais("626.66");
    }
    TpagCollectionItem &p = nfe.pag.New();
    p.indPag = TdfeIndicadorPagamento::ipPrazo;
    p.tPag = TdfeFormaPagamento::fpBoletoBancario;
    p.vPag = Reais("1880");
}

TEST_F(DocumentosW, RestaurantNfceUnderEachRegime) {
    for (TdfeCRT crt : {TdfeCRT::crtSimplesNacional, TdfeCRT::crtRegimeNormal}) {
        const std::string caso = crt == TdfeCRT::crtSimplesNacional ? "Simples Nacional" : "regime normal";
        TNFe nfe;
        PreencherNFCeRestaurante(nfe, crt);
        const Escrita e = Escrever(nfe);
        ASSERT_TRUE(e.ok) << caso << "\n" << e.Alertas();
        EXPECT_EQ(ErrosXsd(e.xml, "nfe_v4.00.xsd"), "") << caso;
        EXPECT_EQ(e.xml.find("<dest>"), std::string::npos) << caso;
        EXPECT_EQ(Ocorrencias(e.xml, "<det nItem="), 4u);
        const std::string icms = crt == TdfeCRT::crtSimplesNacional ? "<ICMSSN102>" : "<ICMS20>";
        EXPECT_NE(Fragmento(e.xml, "det").find(icms), std::string::npos) << caso;
        EXPECT_NE(e.xml.find("<cEAN>7894900011517</cEAN>"), std::string::npos);
        EXPECT_NE(e.xml.find("<NCM>22030000</NCM><CEST>0302100</CEST><indEscala>S</indEscala><CFOP>5405</CFOP>"),
                  std::string::npos);
        EXPECT_NE(e.xml.find("<vTroco>10.00</vTroco></pag></infNFe><infNFeSupl><qrCode>"), std::string::npos);
        EXPECT_NE(e.xml.find(e.chave + "|2|1|1|"), std::string::npos);
        ValidarProcessada(e, caso);
    }
}

TEST_F(DocumentosW, WholesaleNfeWithCarrierVolumesAndInstalments) {
    TNFe nfe;
    PreencherNFeAtacado(nfe);
    const Escrita e = Escrever(nfe);
    ASSERT_TRUE(e.ok) << e.Alertas();
    EXPECT_EQ(ErrosXsd(e.xml, "nfe_v4.00.xsd"), "");
    // The groups after the items, in the layout's order.
    const std::vector<std::string> ordem = {"</det><total>", "</total><transp><modFrete>0</modFrete><transporta>",
                                            "<veicTransp>", "<vol>", "</transp><cobr><fat>", "<dup>",
                                            "</cobr><pag><detPag><indPag>1</indPag><tPag>15</tPag>",
                                            "</pag></infNFe><Signature"};
    std::size_t pos = 0;
    for (const auto &marca : ordem) {
        const auto p = e.xml.find(marca, pos);
        ASSERT_NE(p, std::string::npos) << marca;
        pos = p;
    }
    EXPECT_EQ(Ocorrencias(e.xml, "<lacres>"), 2u);
    EXPECT_EQ(Ocorrencias(e.xml, "<dup>"), 3u);
    ValidarProcessada(e, "NF-e");
}

TEST_F(DocumentosW, OneWholeDocumentPerIcmsGroup) {
    using CST = TdfeCSTIcms;
    using SN = TdfeCSOSNIcms;
    struct {
        const char *grupo;
        TdfeCRT crt;
        void (*preparar)(TICMS &);
    } casos[] = {
        {"ICMS00", TdfeCRT::crtRegimeNormal, [](TICMS &i) { i.CST = CST::cst00; i.vBC = Reais("10"); i.pICMS = Reais("18"); i.vICMS = Reais("1.80"); }},
        {"ICMS10", TdfeCRT::crtRegimeNormal, [](TICMS &i) { i.CST = CST::cst10; i.vBCST = Reais("14"); i.pICMSST = Reais("18"); i.vICMSST = Reais("0.72"); }},
        {"ICMS20", TdfeCRT::crtRegimeNormal, [](TICMS &i) { i.CST = CST::cst20; i.pRedBC = Reais("50"); }},
        {"ICMS30", TdfeCRT::crtRegimeNormal, [](TICMS &i) { i.CST = CST::cst30; i.vBCST = Reais("14"); }},
        {"ICMS40", TdfeCRT::crtRegimeNormal, [](TICMS &i) { i.CST = CST::cst41; }},
        {"ICMS51", TdfeCRT::crtRegimeNormal, [](TICMS &i) { i.CST = CST::cst51; i.pDif = Reais("100"); }},
        {"ICMS60", TdfeCRT::crtRegimeNormal, [](TICMS &i) { i.CST = CST::cst60; i.vBCSTRet = Reais("10"); i.pST = Reais("18"); i.vICMSSTRet = Reais("1.80"); }},
        {"ICMS70", TdfeCRT::crtRegimeNormal, [](TICMS &i) { i.CST = CST::cst70; i.pRedBC = Reais("10"); i.vBCST = Reais("14"); }},
        {"ICMS90", TdfeCRT::crtRegimeNormal, [](TICMS &i) { i.CST = CST::cst90; i.vBC = Reais("10"); i.pICMS = Reais("18"); i.vICMS = Reais("1.80"); }},
        {"ICMSPart", TdfeCRT::crtRegimeNormal, [](TICMS &i) { i.CST = CST::cstPart90; i.vBC = Reais("10"); i.vBCST = Reais("10"); i.pBCOp = Reais("100"); i.UFST = "RJ"; }},
        {"ICMSST", TdfeCRT::crtRegimeNormal, [](TICMS &i) { i.CST = CST::cstRep41; i.vBCSTRet = Reais("10"); }},
        {"ICMS02", TdfeCRT::crtRegimeNormal, [](TICMS &i) { i.CST = CST::cst02; i.adRemICMS = Reais("1.2"); i.vICMSMono = Reais("12"); }},
        {"ICMS15", TdfeCRT::crtRegimeNormal, [](TICMS &i) { i.CST = CST::cst15; i.adRemICMS = Reais("1.2"); i.vICMSMono = Reais("12"); i.adRemICMSReten = Reais("1"); i.vICMSMonoReten = Reais("10"); }},
        {"ICMS53", TdfeCRT::crtRegimeNormal, [](TICMS &i) { i.CST = CST::cst53; i.vICMSMonoOp = Reais("12"); }},
        {"ICMS61", TdfeCRT::crtSimplesNacional, [](TICMS &i) { i.CST = CST::cst61; i.adRemICMSRet = Reais("1.2"); i.vICMSMonoRet = Reais("12"); }},
        {"ICMSSN101", TdfeCRT::crtSimplesNacional, [](TICMS &i) { i.CSOSN = SN::csosn101; i.pCredSN = Reais("1.5"); i.vCredICMSSN = Reais("0.15"); }},
        {"ICMSSN102", TdfeCRT::crtSimplesNacional, [](TICMS &i) { i.CSOSN = SN::csosn400; }},
        {"ICMSSN201", TdfeCRT::crtSimplesNacional, [](TICMS &i) { i.CSOSN = SN::csosn201; i.vBCST = Reais("14"); i.pCredSN = Reais("1.5"); }},
        {"ICMSSN202", TdfeCRT::crtSimplesNacional, [](TICMS &i) { i.CSOSN = SN::csosn203; i.vBCST = Reais("14"); }},
        {"ICMSSN500", TdfeCRT::crtSimplesNacional, [](TICMS &i) { i.CSOSN = SN::csosn500; i.vBCSTRet = Reais("10"); i.pST = Reais("18"); i.vICMSSTRet = Reais("1.80"); }},
        {"ICMSSN900", TdfeCRT::crtSimplesNacional, [](TICMS &i) { i.CSOSN = SN::csosn900; i.vBC = Reais("10"); i.vBCST = Reais("14"); i.pCredSN = Reais("1.5"); }},
    };
    for (const auto &c : casos) {
        TNFe nfe;
        PreencherMinimo(nfe, 4, 55, c.crt);
        TICMS &icms = nfe.Det.GetItem(0).Imposto.ICMS;
        icms = TICMS();
        c.preparar(icms);
        const Escrita e = Escrever(nfe);
        ASSERT_TRUE(e.ok) << c.grupo << "\n" << e.Alertas();
        EXPECT_NE(e.xml.find("<ICMS><" + std::string(c.grupo) + ">"), std::string::npos) << c.grupo;
        ValidarProcessada(e, c.grupo);
    }
}

TEST_F(DocumentosW, OneWholeDocumentPerTransportBillingAndPaymentForm) {
    struct Variante {
        std::string nome;
        std::function<void(TNFe &)> preparar;
    };
    std::vector<Variante> variantes;
    for (auto mf : {TdfeModalidadeFrete::mfContaEmitente, TdfeModalidadeFrete::mfContaDestinatario,
                    TdfeModalidadeFrete::mfContaTerceiros, TdfeModalidadeFrete::mfProprioRemetente,
                    TdfeModalidadeFrete::mfProprioDestinatario, TdfeModalidadeFrete::mfSemFrete}) {
        variantes.push_back({"frete " + ModalidadeFreteToStr(mf), [mf](TNFe &n) {
                                 n.Transp.modFrete = mf;
                                 if (mf == TdfeModalidadeFrete::mfSemFrete) return;
                                 n.Transp.Transporta.CNPJCPF = "12345678909";
                                 n.Transp.Transporta.xNome = "CARLOS ENTREGAS";
                                 n.Transp.veicTransp.placa = "MOT0A11";
                                 n.Transp.Reboque.New().placa = "REB1B22";
                                 n.Transp.Vol.New().qVol = 1;
                             }});
    }
    variantes.push_back({"transporte em vagão", [](TNFe &n) {
                             n.Transp.modFrete = TdfeModalidadeFrete::mfContaEmitente;
                             n.Transp.vagao = "VG-1";
                         }});
    variantes.push_back({"retenção do ICMS do transporte", [](TNFe &n) {
                             n.Transp.modFrete = TdfeModalidadeFrete::mfContaDestinatario;
                             n.Transp.retTransp.vServ = Reais("20");
                             n.Transp.retTransp.vBCRet = Reais("20");
                             n.Transp.retTransp.pICMSRet = Reais("12");
                             n.Transp.retTransp.vICMSRet = Reais("2.40");
                             n.Transp.retTransp.CFOP = "5352";
                             n.Transp.retTransp.cMunFG = 3550308;
                         }});
    variantes.push_back({"só fatura", [](TNFe &n) {
                             n.Cobr.Fat.nFat = "1";
                             n.Cobr.Fat.vOrig = Reais("10");
                             n.Cobr.Fat.vLiq = Reais("10");
                         }});
    variantes.push_back({"só duplicatas", [](TNFe &n) {
                             TDupCollectionItem &d = n.Cobr.Dup.New();
                             d.nDup = "001";
                             d.dVenc = TDataHora::Data(2024, 7, 14);
                             d.vDup = Reais("10");
                         }});
    variantes.push_back({"fatura e duplicatas", [](TNFe &n) {
                             n.Cobr.Fat.nFat = "1";
                             n.Cobr.Fat.vOrig = Reais("11");
                             n.Cobr.Fat.vDesc = Reais("1");
                             n.Cobr.Fat.vLiq = Reais("10");
                             for (int i = 1; i <= 2; ++i) {
                                 TDupCollectionItem &d = n.Cobr.Dup.New();
                                 d.nDup = "00" + std::to_string(i);
                                 d.dVenc = TDataHora::Data(2024, 7, 14 * i);
                                 d.vDup = Reais("5");
                             }
                         }});
    for (int f = 0; f <= static_cast<int>(TdfeFormaPagamento::fpOutro); ++f) {
        const auto forma = static_cast<TdfeFormaPagamento>(f);
        variantes.push_back({"pagamento " + FormaPagamentoToStr(forma), [forma](TNFe &n) {
                                 TpagCollectionItem &p = n.pag.GetItem(0);
                                 p.tPag = forma;
                                 if (forma == TdfeFormaPagamento::fpOutro) p.xPag = "VALE DA CASA";
                                 if (forma == TdfeFormaPagamento::fpCartaoCredito || forma == TdfeFormaPagamento::fpCartaoDebito) {
                                     p.tpIntegra = TtpIntegra::tiPagIntegrado;
                                     p.CNPJ = "01425787000104";
                                     p.tBand = TdfeBandeiraCartao::bcElo;
                                     p.cAut = "987654";
                                 }
                             }});
    }
    variantes.push_back({"pagamento a prazo com troco", [](TNFe &n) {
                             n.pag.GetItem(0).indPag = TdfeIndicadorPagamento::ipPrazo;
                             n.pag.GetItem(0).vPag = Reais("20");
                             n.pag.vTroco = Reais("10");
                         }});
    variantes.push_back({"intermediador", [](TNFe &n) {
                             n.Ide.indIntermed = TindIntermed::iiOperacaoComIntermediador;
                             n.infIntermed.CNPJ = "14380200000121";
                             n.infIntermed.idCadIntTran = "LOJA-123";
                         }});
    for (const auto &v : variantes) {
        for (int modelo : {55, 65}) {
            TNFe nfe;
            PreencherMinimo(nfe, 4, modelo);
            v.preparar(nfe);
            const Escrita e = Escrever(nfe);
            ASSERT_TRUE(e.ok) << v.nome << " " << modelo << "\n" << e.Alertas();
            ValidarProcessada(e, v.nome);
        }
    }
}

TEST_F(DocumentosW, BadInputGivesAlertsAndStillTheWholeDocument) {
    struct {
        const char *nome;
        void (*estragar)(TNFe &);
        std::string alerta;
    } casos[] = {
        {"991 itens", [](TNFe &n) {
             while (n.Det.Count() < 991) NovoItem(n, "1", "ITEM", "1", "1", "1.00").Imposto.ICMS.CST = TdfeCSTIcms::cst00;
         },
         "TAG: ID:H02/nItem(Numero do item) - Número de ocorrências maior que o máximo permitido - Máximo 990."},
        {"seis reboques", [](TNFe &n) { for (int i = 0; i < 6; ++i) n.Transp.Reboque.New().placa = "ABC1234"; },
         "TAG:<transp> ID:X22/reboque(Reboque) - Número de ocorrências maior que o máximo permitido - Máximo 5."},
        {"121 duplicatas", [](TNFe &n) {
             for (int i = 0; i < 121; ++i) {
                 TDupCollectionItem &d = n.Cobr.Dup.New();
                 d.nDup = "001";
                 d.dVenc = TDataHora::Data(2024, 7, 14);
                 d.vDup = Reais("1");
             }
         },
         "TAG:<cobr> ID:Y07/dup(Numero do item) - Número de ocorrências maior que o máximo permitido - Máximo 120."},
        {"GTIN com dígito errado", [](TNFe &n) { n.Det.GetItem(0).Prod.cEAN = "7894900011518"; },
         "TAG:<det nItem=\"1\"><prod> ID:I03/cEAN(Código de Barra do Item) - GTIN com dígito verificador inválido."},
        {"NCM de quatro dígitos", [](TNFe &n) { n.Det.GetItem(0).Prod.NCM = "1905"; },
         "TAG:<det nItem=\"1\"><prod> ID:I05/NCM(Código NCM) - Conteúdo inválido."},
        {"modalidade do frete fora da tabela", [](TNFe &n) { n.Transp.modFrete = static_cast<TdfeModalidadeFrete>(42); },
         "TAG:<transp> ID:X02/modFrete(Modalidade do Frete) - Nenhum valor informado."},
        {"situação tributária fora da tabela", [](TNFe &n) { n.Det.GetItem(0).Imposto.ICMS.CST = static_cast<TdfeCSTIcms>(250); },
         "TAG:<det nItem=\"1\"><imposto><ICMS><ICMS> ID:N12/CST(Código da situação tributária) - Nenhum valor informado."},
    };
    for (const auto &c : casos) {
        TNFe nfe;
        PreencherNFeAtacado(nfe);
        c.estragar(nfe);
        Escrita e;
        EXPECT_NO_THROW(e = Escrever(nfe)) << c.nome;
        EXPECT_FALSE(e.ok) << c.nome;
        EXPECT_TRUE(e.TemAlerta(c.alerta)) << c.nome << "\n" << e.Alertas();
        EXPECT_TRUE(BemFormado(e.xml)) << c.nome;
        EXPECT_NE(e.xml.find("</pag></infNFe><Signature"), std::string::npos) << c.nome;
        EXPECT_EQ(e.xml.substr(e.xml.size() - 6), "</NFe>") << c.nome;
    }
}

TEST_F(DocumentosW, AlertedDocumentIsNeverValidEvenWhenTheSchemaAcceptsIt) {
    // A wrong GTIN check digit and a municipality that does not exist fit the schema's patterns.
    for (auto estragar : {+[](TNFe &n) { n.Det.GetItem(0).Prod.cEANTrib = "7894900011518"; },
                          +[](TNFe &n) { n.Transp.retTransp.CFOP = "5352"; n.Transp.retTransp.cMunFG = 3550309; }}) {
        TNFe nfe;
        PreencherNFeAtacado(nfe);
        estragar(nfe);
        const Escrita e = Escrever(nfe);
        EXPECT_FALSE(e.ok);
        EXPECT_EQ(e.alertas.size(), 1u) << e.Alertas();
        EXPECT_EQ(ErrosXsd(e.xml, "nfe_v4.00.xsd"), "");
    }
}

} // namespace
