// The items of the NF-e writer: the product group and its specific groups, the GTIN check, the
// homologation description, the tax frame and the occurrence limits.

#include "fiscal_model/gtin.h"
#include "nfe_documento_teste.h"

#include <gtest/gtest.h>

#include <string>

using namespace nfe_teste;
using dfeNFeW::TNFeW;

namespace {

class ItensW : public FusoFixo {};

const std::string kMax = "Número de ocorrências maior que o máximo permitido - Máximo ";

TEST(GTIN, CheckDigitLengthAndCharacters) {
    for (const char *valido : {"96385074", "036000291452", "7891000315507", "17891000315504", "00012345678905"})
        EXPECT_EQ(ValidarGTIN(valido), "") << valido;
    EXPECT_EQ(ValidarGTIN("7891000315508"), "GTIN com dígito verificador inválido");
    EXPECT_EQ(ValidarGTIN("17891000315505"), "GTIN com dígito verificador inválido");
    EXPECT_EQ(ValidarGTIN("789100031550"), "GTIN com dígito verificador inválido");
    EXPECT_EQ(ValidarGTIN("78910003155"), "GTIN com tamanho inválido");
    EXPECT_EQ(ValidarGTIN(""), "GTIN com tamanho inválido");
    EXPECT_EQ(ValidarGTIN("7891000 15507"), "GTIN com caracteres inválidos");
    EXPECT_EQ(ValidarGTIN("SEM GTIN"), "GTIN com caracteres inválidos");
}

TEST_F(ItensW, WholeProductGroupInLayoutOrder) {
    TNFe nfe;
    PreencherMinimo(nfe, 4, 55, TdfeCRT::crtRegimeNormal);
    TDetCollectionItem &det = nfe.Det.GetItem(0);
    TProd &p = det.Prod;
    p.cProd = "7891000315507";
    p.cEAN = "7891000315507";
    p.cBarra = "ABC123";
    p.xProd = "QUEIJO MUSSARELA & CIA";
    p.NCM = "04061010";
    p.NVE.New().NVE = "AA0001";
    p.CEST = "17.024.00";
    p.indEscala = TdfeIndEscala::ieRelevante;
    p.CNPJFab = "11222333000181";
    p.cBenef = "SP800001";
    p.EXTIPI = "01";
    p.CFOP = "5.405";
    p.uCom = "KG";
    p.qCom = Reais("2.5");
    p.vUnCom = 39.9;
    p.vProd = Reais("99.75");
    p.cEANTrib = "17891000315504";
    p.uTrib = "CX";
    p.qTrib = Reais("1");
    p.vUnTrib = 99.75;
    p.vFrete = Reais("5");
    p.vDesc = Reais("0.75");
    p.vOutro = Reais("1");
    p.IndTot = TdfeIndicadorTotal::itSomaTotalNFe;
    p.xPed = "PED-77";
    p.nItemPed = "12-a";
    TRastroCollectionItem &r = p.rastro.New();
    r.nLote = "L2024-06";
    r.qLote = Reais("10");
    r.dFab = TDataHora::Data(2024, 6, 1);
    r.dVal = TDataHora::Data(2024, 7, 1);
    det.Imposto.vTotTrib = Reais("12.34");
    det.infAdProd = "Manter refrigerado";
    nfe.Total.ICMSTot.vProd = Reais("99.75");
    nfe.Total.ICMSTot.vFrete = Reais("5");
    nfe.Total.ICMSTot.vDesc = Reais("0.75");
    nfe.Total.ICMSTot.vOutro = Reais("1");
    nfe.Total.ICMSTot.vNF = Reais("105");
    nfe.pag.GetItem(0).vPag = Reais("105");

    const Escrita e = Escrever(nfe);
    EXPECT_TRUE(e.ok) << e.Alertas();
    EXPECT_EQ(Fragmento(e.xml, "det"),
              "<det nItem=\"1\"><prod><cProd>7891000315507</cProd><cEAN>7891000315507</cEAN><cBarra>ABC123</cBarra>"
              "<xProd>QUEIJO MUSSARELA &amp; CIA</xProd><NCM>04061010</NCM><NVE>AA0001</NVE><CEST>1702400</CEST>"
              "<indEscala>S</indEscala><CNPJFab>11222333000181</CNPJFab><cBenef>SP800001</cBenef><EXTIPI>01</EXTIPI>"
              "<CFOP>5405</CFOP><uCom>KG</uCom><qCom>2.5000</qCom><vUnCom>39.9000000000</vUnCom><vProd>99.75</vProd>"
              "<cEANTrib>17891000315504</cEANTrib><uTrib>CX</uTrib><qTrib>1.0000</qTrib>"
              "<vUnTrib>99.7500000000</vUnTrib><vFrete>5.00</vFrete><vDesc>0.75</vDesc><vOutro>1.00</vOutro>"
              "<indTot>1</indTot><xPed>PED-77</xPed><nItemPed>12</nItemPed><rastro><nLote>L2024-06</nLote>"
              "<qLote>10.000</qLote><dFab>2024-06-01</dFab><dVal>2024-07-01</dVal></rastro></prod>"
              "<imposto><vTotTrib>12.34</vTotTrib><ICMS><ICMS40><orig>0</orig><CST>41</CST></ICMS40></ICMS>"
              "<PIS><PISAliq><CST>01</CST><vBC>0.00</vBC><pPIS>0.0000</pPIS><vPIS>0.00</vPIS></PISAliq></PIS>"
              "<COFINS><COFINSAliq><CST>01</CST><vBC>0.00</vBC><pCOFINS>0.0000</pCOFINS><vCOFINS>0.00</vCOFINS>"
              "</COFINSAliq></COFINS></imposto>"
              "<infAdProd>Manter refrigerado</infAdProd></det>");
}

TEST_F(ItensW, BlankGtinBecomesSemGtinFromLayout400) {
    for (double versao : {3.1, 4.0}) {
        TNFe nfe;
        PreencherMinimo(nfe, versao);
        nfe.Det.GetItem(0).Prod.cEAN = "   ";
        nfe.Det.GetItem(0).Prod.cEANTrib = "";
        const Escrita e = Escrever(nfe);
        EXPECT_TRUE(e.ok) << e.Alertas();
        const std::string prod = Fragmento(e.xml, "prod");
        if (versao >= 4) {
            EXPECT_NE(prod.find("<cEAN>SEM GTIN</cEAN>"), std::string::npos);
            EXPECT_NE(prod.find("<cEANTrib>SEM GTIN</cEANTrib>"), std::string::npos);
            // The document keeps the words for what comes after the writing (DANFE, reader).
            EXPECT_EQ(nfe.Det.GetItem(0).Prod.cEAN, "SEM GTIN");
            EXPECT_EQ(nfe.Det.GetItem(0).Prod.cEANTrib, "SEM GTIN");
        } else {
            EXPECT_NE(prod.find("<cEAN/>"), std::string::npos) << prod;
            EXPECT_NE(prod.find("<cEANTrib/>"), std::string::npos) << prod;
            EXPECT_EQ(nfe.Det.GetItem(0).Prod.cEANTrib, "");
        }
    }
}

TEST_F(ItensW, ProductRulesAndTheirAlerts) {
    struct {
        const char *nome;
        void (*preparar)(TProd &);
        std::vector<std::string> alertas;
        std::vector<std::string> presentes;
        std::vector<std::string> ausentes;
    } casos[] = {
        {"NCM de oito dígitos", [](TProd &p) { p.NCM = "21069090"; }, {}, {"<NCM>21069090</NCM>"}, {}},
        {"NCM de dois dígitos", [](TProd &p) { p.NCM = "00"; }, {}, {"<NCM>00</NCM>"}, {}},
        {"NCM de quatro dígitos", [](TProd &p) { p.NCM = "2106"; },
         {"TAG:<det nItem=\"1\"><prod> ID:I05/NCM(Código NCM) - Conteúdo inválido."}, {"<NCM>2106</NCM>"}, {}},
        {"GTIN com dígito errado", [](TProd &p) { p.cEAN = "7891000315508"; p.cEANTrib = "7891000315508"; },
         {"TAG:<det nItem=\"1\"><prod> ID:I03/cEAN(Código de Barra do Item) - GTIN com dígito verificador inválido.",
          "TAG:<det nItem=\"1\"><prod> ID:I12/cEANTrib(Código de Barra do Item Tributação) - GTIN com dígito "
          "verificador inválido."},
         {"<cEAN>7891000315508</cEAN>", "<cEANTrib>7891000315508</cEANTrib>"}, {}},
        {"CEST só de pontuação", [](TProd &p) { p.CEST = ".-."; p.CNPJFab = "11222333000181"; p.cBenef = "SP800001"; },
         {}, {"<NCM>21069090</NCM><cBenef>SP800001</cBenef><CFOP>"}, {"<CEST>", "<indEscala>", "<CNPJFab>"}},
        {"CEST sem escala", [](TProd &p) { p.CEST = "0300700"; },
         {}, {"<NCM>21069090</NCM><CEST>0300700</CEST><CFOP>"}, {"<indEscala>"}},
        {"dois medicamentos", [](TProd &p) {
             for (int i = 0; i < 2; ++i) {
                 TmedCollectionItem &m = p.med.New();
                 m.cProdANVISA = "1234567890123";
                 m.vPMC = Reais("10");
             }
         },
         {"TAG:<det nItem=\"1\"><prod> ID:K01/med(Numero do item) - " + kMax + "1."},
         {"<med><cProdANVISA>1234567890123</cProdANVISA><vPMC>10.00</vPMC></med><med>"}, {}},
        {"ANVISA de seis caracteres", [](TProd &p) {
             TmedCollectionItem &m = p.med.New();
             m.cProdANVISA = "123456";
             m.vPMC = Reais("10");
         },
         {"TAG:<det nItem=\"1\"><prod><med> ID:K01a/cProdANVISA(Código de Produto da ANVISA) - Valor inválido.."},
         {"<cProdANVISA>123456</cProdANVISA>"}, {}},
        {"NVE fora do formato", [](TProd &p) { p.NVE.New().NVE = "A12345"; },
         {"TAG:<det nItem=\"1\"><prod> ID:I05a/NVE(Nomenclatura de Valor Aduaneiro e Estatística) - Conteúdo inválido."},
         {"<NVE>A12345</NVE>"}, {}},
        {"nove NVE", [](TProd &p) { for (int i = 0; i < 9; ++i) p.NVE.New().NVE = "AA0001"; },
         {"TAG:<det nItem=\"1\"><prod> ID:I05a/NVE(Numero do item) - " + kMax + "8."}, {}, {}},
        {"501 lotes", [](TProd &p) {
             for (int i = 0; i < 501; ++i) {
                 TRastroCollectionItem &r = p.rastro.New();
                 r.nLote = "L1";
                 r.qLote = Reais("1");
                 r.dFab = TDataHora::Data(2024, 1, 1);
                 r.dVal = TDataHora::Data(2025, 1, 1);
             }
         },
         {"TAG:<det nItem=\"1\"><prod> ID:I80/rastro(Numero do item) - " + kMax + "500."}, {}, {}},
        {"RECOPI inválido", [](TProd &p) { p.nRECOPI = "12345678901234567890"; },
         {"TAG:<det nItem=\"1\"><prod> ID:L109/nRECOPI(Número do RECOPI) - Conteúdo inválido."},
         {"<nRECOPI>12345678901234567890</nRECOPI>"}, {}},
    };
    for (const auto &c : casos) {
        TNFe nfe;
        PreencherMinimo(nfe);
        c.preparar(nfe.Det.GetItem(0).Prod);
        Escrita e;
        EXPECT_NO_THROW(e = Escrever(nfe)) << c.nome;
        EXPECT_EQ(e.alertas, c.alertas) << c.nome;
        EXPECT_EQ(e.ok, c.alertas.empty()) << c.nome;
        for (const auto &s : c.presentes) EXPECT_NE(e.xml.find(s), std::string::npos) << c.nome << ": " << s;
        for (const auto &s : c.ausentes) EXPECT_EQ(e.xml.find(s), std::string::npos) << c.nome << ": " << s;
        EXPECT_EQ(e.xml.substr(e.xml.size() - 6), "</NFe>") << c.nome;
    }
}

TEST_F(ItensW, CestBeforeLayout400KeepsOnlyItsDigits) {
    TNFe nfe;
    PreencherMinimo(nfe, 3.1);
    nfe.Det.GetItem(0).Prod.CEST = "03.007.00";
    nfe.Det.GetItem(0).Prod.cBenef = "SP800001";
    const Escrita e = Escrever(nfe);
    EXPECT_TRUE(e.ok) << e.Alertas();
    EXPECT_NE(e.xml.find("<NCM>21069090</NCM><CEST>0300700</CEST><CFOP>"), std::string::npos);
    EXPECT_EQ(e.xml.find("<cBenef>"), std::string::npos);
}

TEST_F(ItensW, HomologationDescriptionOnlyOnTheFirstItemOfAnNfce) {
    for (int modelo : {65, 55}) {
        TNFe nfe;
        PreencherMinimo(nfe, 4, modelo);
        nfe.Ide.tpAmb = TdfeTipoAmbiente::taHomologacao;
        NovoItem(nfe, "000011", "REFRIGERANTE LATA", "1", "6", "6.00").Imposto.ICMS.CSOSN = TdfeCSOSNIcms::csosn500;
        nfe.Total.ICMSTot.vProd = Reais("16");
        nfe.Total.ICMSTot.vNF = Reais("16");
        nfe.pag.GetItem(0).vPag = Reais("16");
        const Escrita e = Escrever(nfe);
        EXPECT_TRUE(e.ok) << e.Alertas();
        const bool nfce = modelo == 65;
        EXPECT_EQ(e.xml.find("<xProd>NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xProd>")
                      != std::string::npos,
                  nfce);
        EXPECT_EQ(e.xml.find("<xProd>ESFIHA DE CARNE</xProd>") != std::string::npos, !nfce);
        EXPECT_NE(e.xml.find("<xProd>REFRIGERANTE LATA</xProd>"), std::string::npos);
        // The document itself keeps the product's own description.
        EXPECT_EQ(nfe.Det.GetItem(0).Prod.xProd, "ESFIHA DE CARNE");
    }
}

TEST_F(ItensW, FuelWithBothFormsOfTheGasShares) {
    TNFe nfe;
    PreencherMinimo(nfe, 4, 55, TdfeCRT::crtRegimeNormal);
    TProd &p = nfe.Det.GetItem(0).Prod;
    p.NCM = "27111910";
    p.CFOP = "5656";
    p.comb.cProdANP = 210203001;
    p.comb.descANP = "GLP";
    p.comb.pGLP = Reais("100");
    p.comb.pGNn = Reais("0.5");
    p.comb.vPart = Reais("95.5");
    p.comb.CODIF = "123";
    p.comb.qTemp = Reais("13");
    p.comb.UFcons = "SP";
    p.comb.CIDE.qBCProd = Reais("13");
    p.comb.CIDE.vAliqProd = Reais("0.1");
    p.comb.CIDE.vCIDE = Reais("1.3");
    p.comb.encerrante.nBico = 2;
    p.comb.encerrante.nTanque = 1;
    p.comb.encerrante.vEncIni = Reais("1000");
    p.comb.encerrante.vEncFin = Reais("1013");
    p.comb.pBio = Reais("12");
    TorigCombCollectionItem &o = p.comb.origComb.New();
    o.indImport = TindImport::iiNacional;
    o.cUFOrig = 35;
    o.pOrig = Reais("100");
    Escrita e = Escrever(nfe);
    EXPECT_TRUE(e.ok) << e.Alertas();
    EXPECT_EQ(Fragmento(e.xml, "comb"),
              "<comb><cProdANP>210203001</cProdANP><descANP>GLP</descANP><pGLP>100.00</pGLP><pGNn>0.5000</pGNn>"
              "<pGNi>0.0000</pGNi><vPart>95.50</vPart><CODIF>123</CODIF><qTemp>13.0000</qTemp><UFCons>SP</UFCons>"
              "<CIDE><qBCProd>13.0000</qBCProd><vAliqProd>0.1000</vAliqProd><vCIDE>1.30</vCIDE></CIDE>"
              "<encerrante><nBico>2</nBico><nTanque>1</nTanque><vEncIni>1000.000</vEncIni><vEncFin>1013.000</vEncFin>"
              "</encerrante><pBio>12.0000</pBio><origComb><indImport>0</indImport><cUFOrig>35</cUFOrig>"
              "<pOrig>100.0000</pOrig></origComb></comb>");

    // 99.5 is a share below the whole: the required four-decimal form.
    p.comb.pGLP = Reais("99.5");
    e = Escrever(nfe);
    EXPECT_TRUE(e.ok) << e.Alertas();
    EXPECT_NE(e.xml.find("<descANP>GLP</descANP><pGLP>99.5000</pGLP>"), std::string::npos);

    // Another fuel carries no gas shares; an unknown consumer state is alerted.
    p.comb.cProdANP = 320102001;
    p.comb.UFcons = "XX";
    e = Escrever(nfe);
    EXPECT_EQ(e.alertas, std::vector<std::string>{"TAG:<det nItem=\"1\"><prod><comb> ID:L120/UFcons(Sigla da UF de "
                                                  "consumo) - Conteúdo inválido."});
    EXPECT_NE(e.xml.find("<descANP>GLP</descANP><CODIF>"), std::string::npos);
    EXPECT_EQ(e.xml.find("<pGLP>"), std::string::npos);

    // Layout 3.10: the gas mix of that layout and no description.
    TNFe antiga;
    PreencherMinimo(antiga, 3.1, 55, TdfeCRT::crtRegimeNormal);
    antiga.Det.GetItem(0).Prod.comb.cProdANP = 210203001;
    antiga.Det.GetItem(0).Prod.comb.pMixGN = Reais("1.5");
    antiga.Det.GetItem(0).Prod.comb.UFcons = "SP";
    e = Escrever(antiga);
    EXPECT_TRUE(e.ok) << e.Alertas();
    EXPECT_EQ(Fragmento(e.xml, "comb"),
              "<comb><cProdANP>210203001</cProdANP><pMixGN>1.5000</pMixGN><UFCons>SP</UFCons></comb>");
}

TEST_F(ItensW, ImportExportWeaponAndVehicleGroups) {
    TNFe nfe;
    PreencherMinimo(nfe, 4, 55, TdfeCRT::crtRegimeNormal);
    TProd &p = nfe.Det.GetItem(0).Prod;
    TDICollectionItem &di = p.DI.New();
    di.nDi = "2412345678";
    di.dDi = TDataHora::Data(2024, 5, 2);
    di.xLocDesemb = "PORTO DE SANTOS";
    di.UFDesemb = "SP";
    di.dDesemb = TDataHora::Data(2024, 5, 3);
    di.tpViaTransp = TdfeTipoViaTransp::tvMaritima;
    di.tpIntermedio = TdfeTipoIntermedio::tiContaPropria;
    di.cExportador = "EXP-01";
    TAdiCollectionItem &adi = di.adi.New();
    adi.nAdicao = 1;
    adi.nSeqAdi = 1;
    adi.cFabricante = "FAB-IT";
    const std::string base = "3524061122233300018155001000000001100000001";
    int dv = 0;
    ASSERT_TRUE(DigitoChaveAcesso(dv, base));
    const std::string chave = base + std::to_string(dv);
    const std::string chaveErrada = base + std::to_string((dv + 1) % 10);
    TdetExportCollectionItem &ex = p.detExport.New();
    ex.nRE = "000000000000";
    ex.chNFe = chave;
    ex.qExport = Reais("1");
    TarmaCollectionItem &a = p.arma.New();
    a.tpArma = TdfeTipoArma::taUsoPermitido;
    a.nSerie = "SER123";
    a.nCano = "CANO9";
    a.descr = "ESPINGARDA DE PRESSAO";
    Escrita e = Escrever(nfe);
    ASSERT_TRUE(ValidarChaveAcesso(ex.chNFe));
    EXPECT_TRUE(e.ok) << e.Alertas();
    EXPECT_EQ(Fragmento(e.xml, "DI"),
              "<DI><nDI>2412345678</nDI><dDI>2024-05-02</dDI><xLocDesemb>PORTO DE SANTOS</xLocDesemb>"
              "<UFDesemb>SP</UFDesemb><dDesemb>2024-05-03</dDesemb><tpViaTransp>1</tpViaTransp><vAFRMM>0.00</vAFRMM>"
              "<tpIntermedio>1</tpIntermedio><cExportador>EXP-01</cExportador><adi><nAdicao>1</nAdicao>"
              "<nSeqAdic>1</nSeqAdic><cFabricante>FAB-IT</cFabricante></adi></DI>");
    EXPECT_EQ(Fragmento(e.xml, "detExport"),
              "<detExport><exportInd><nRE>000000000000</nRE><chNFe>" + chave
                  + "</chNFe><qExport>1.0000</qExport></exportInd></detExport>");
    EXPECT_EQ(Fragmento(e.xml, "arma"),
              "<arma><tpArma>0</tpArma><nSerie>SER123</nSerie><nCano>CANO9</nCano><descr>ESPINGARDA DE PRESSAO</descr>"
              "</arma>");

    // A state of clearance that is neither a state nor abroad, and a broken key.
    di.UFDesemb = "ZZ";
    ex.chNFe = chaveErrada;
    e = Escrever(nfe);
    EXPECT_TRUE(e.TemAlerta("TAG:<det nItem=\"1\"><prod><DI> ID:I22/UFDesemb(Sigla da UF onde ocorreu o Desembaraço "
                            "Aduaneiro) - Conteúdo inválido."))
        << e.Alertas();
    EXPECT_TRUE(e.TemAlerta("TAG:<det nItem=\"1\"><prod><detExport><exportInd> ID:I54/chNFe(Chave de acesso das NF-e "
                            "referenciadas) - Conteúdo inválido."))
        << e.Alertas();
    EXPECT_EQ(e.alertas.size(), 2u) << e.Alertas();

    // A new vehicle replaces the weapon.
    p.arma.Clear();
    di.UFDesemb = "RJ";
    ex.chNFe = chave;
    TveicProd &v = p.veicProd;
    v.tpOP = TdfeTipoOperacao::toVendaConcessionaria;
    v.chassi = "9BWZZZ377VT004251";
    v.cCor = "01";
    v.xCor = "BRANCO";
    v.pot = "80";
    v.Cilin = "1000";
    v.pesoL = "900";
    v.pesoB = "1000";
    v.nSerie = "123456789";
    v.tpComb = "16";
    v.nMotor = "MOTOR12345";
    v.CMT = "1.2000";
    v.dist = "2500";
    v.anoMod = 2024;
    v.anoFab = 2024;
    v.tpPint = "S";
    v.tpVeic = 6;
    v.espVeic = 1;
    v.VIN = "N";
    v.condVeic = TdfeCondicaoVeiculo::cvAcabado;
    v.cMod = "123456";
    v.cCorDENATRAN = "16";
    v.lota = 5;
    v.tpRest = 0;
    e = Escrever(nfe);
    EXPECT_TRUE(e.ok) << e.Alertas();
    EXPECT_EQ(Fragmento(e.xml, "veicProd"),
              "<veicProd><tpOp>1</tpOp><chassi>9BWZZZ377VT004251</chassi><cCor>01</cCor><xCor>BRANCO</xCor>"
              "<pot>80</pot><cilin>1000</cilin><pesoL>900</pesoL><pesoB>1000</pesoB><nSerie>123456789</nSerie>"
              "<tpComb>16</tpComb><nMotor>MOTOR12345</nMotor><CMT>1.2000</CMT><dist>2500</dist><anoMod>2024</anoMod>"
              "<anoFab>2024</anoFab><tpPint>S</tpPint><tpVeic>6</tpVeic><espVeic>1</espVeic><VIN>N</VIN>"
              "<condVeic>1</condVeic><cMod>123456</cMod><cCorDENATRAN>16</cCorDENATRAN><lota>5</lota>"
              "<tpRest>0</tpRest></veicProd>");
}

TEST_F(ItensW, ServiceItemsCarryNoIcms) {
    // In 3.10 a service list item alone makes the item a service; in 2.00 the ISSQN situation does.
    for (double versao : {2.0, 3.0, 3.1}) {
        TNFe nfe;
        PreencherMinimo(nfe, versao, 55, TdfeCRT::crtRegimeNormal);
        TImposto &imp = nfe.Det.GetItem(0).Imposto;
        if (versao > 3) imp.ISSQN.cListServ = "17.01";
        else imp.ISSQN.cSitTrib = TdfeISSQNcSitTrib::ISSQNcSitTribNORMAL;
        imp.vTotTrib = Reais("1");
        const Escrita e = Escrever(nfe);
        // An NF-e item always carries PIS and COFINS; the service item has no ICMS and no II.
        const std::string imposto = Fragmento(e.xml, "imposto");
        EXPECT_EQ(Fragmento(imposto, "ICMS"), "") << versao;
        EXPECT_EQ(Fragmento(imposto, "II"), "") << versao;
        EXPECT_EQ(imposto.rfind("<imposto><vTotTrib>1.00</vTotTrib>", 0), 0u) << versao;
    }
    // In 3.00 a service list item alone leaves the item under ICMS.
    TNFe nfe;
    PreencherMinimo(nfe, 3.0, 55, TdfeCRT::crtRegimeNormal);
    nfe.Det.GetItem(0).Imposto.ISSQN.cListServ = "17.01";
    EXPECT_NE(Escrever(nfe).xml.find("<imposto><ICMS><ICMS40>"), std::string::npos);
}

TEST_F(ItensW, ItemCountLimitOf990) {
    for (int itens : {990, 991}) {
        TNFe nfe;
        PreencherMinimo(nfe);
        for (int i = 1; i < itens; ++i)
            NovoItem(nfe, "000010", "ESFIHA DE CARNE", "1", "0.01", "0.01").Imposto.ICMS.CSOSN =
                TdfeCSOSNIcms::csosn102;
        nfe.Total.ICMSTot.vProd = Reais("10") + Reais("0.01") * (itens - 1);
        nfe.Total.ICMSTot.vNF = nfe.Total.ICMSTot.vProd;
        nfe.pag.GetItem(0).vPag = nfe.Total.ICMSTot.vProd;
        Escrita e;
        EXPECT_NO_THROW(e = Escrever(nfe));
        EXPECT_EQ(Ocorrencias(e.xml, "<det nItem="), static_cast<std::size_t>(itens));
        EXPECT_NE(e.xml.find("<det nItem=\"" + std::to_string(itens) + "\">"), std::string::npos);
        EXPECT_EQ(e.xml.substr(e.xml.size() - 6), "</NFe>");
        if (itens == 990) {
            EXPECT_TRUE(e.ok) << e.Alertas();
        } else {
            EXPECT_FALSE(e.ok);
            EXPECT_EQ(e.alertas, std::vector<std::string>{"TAG: ID:H02/nItem(Numero do item) - " + kMax + "990."});
            // The schema accepts no more than 990 either.
            EXPECT_NE(ErrosXsd(e.xml, "nfe_v4.00.xsd"), "");
        }
    }
}

} // namespace

namespace {

TEST_F(ItensW, WritingTheSameDocumentAgainGivesTheSameText) {
    TNFe nfe;
    PreencherMinimo(nfe);
    nfe.procNFe.nProt = "135240000012345";
    nfe.procNFe.chNFe = "35240611222333000181650010000045211246813570";
    nfe.procNFe.cStat = 100;
    TNFeW w(nfe);
    ASSERT_TRUE(w.GerarXml());
    const std::string primeiro = w.Gerador.ArquivoFormatoXML;
    const std::string caminho = w.Gerador.TagNivel();
    const std::string caminhoAssinatura = nfe.signature.Gerador.TagNivel();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(w.GerarXml());
        TNFeW outro(nfe);
        ASSERT_TRUE(outro.GerarXml());
        EXPECT_EQ(outro.Gerador.ArquivoFormatoXML, primeiro);
    }
    // Nothing of an earlier document stays in the writers' group paths.
    EXPECT_EQ(w.Gerador.ArquivoFormatoXML, primeiro);
    EXPECT_EQ(w.Gerador.TagNivel(), caminho);
    EXPECT_EQ(nfe.signature.Gerador.TagNivel(), caminhoAssinatura);
}

} // namespace
