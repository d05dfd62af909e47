// The groups after the items: totals per layout, transport with carrier, retention, vehicle,
// trailers and volumes, billing with invoice and instalments, payment and the intermediary.

#include "nfe_documento_teste.h"

#include <gtest/gtest.h>

#include <string>

using namespace nfe_teste;
using dfeNFeW::TNFeW;

namespace {

class TotaisW : public FusoFixo {};

const std::string kMax = "Número de ocorrências maior que o máximo permitido - Máximo ";

TEST_F(TotaisW, IcmsTotalsByLayout) {
    struct {
        double versao;
        bool monofasico;
        std::string esperado;
    } casos[] = {
        {4, false,
         "<total><ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP>"
         "<vBCST>0.00</vBCST><vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet><vProd>10.00</vProd>"
         "<vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI>"
         "<vIPIDevol>0.00</vIPIDevol><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS><vOutro>0.00</vOutro><vNF>10.00</vNF>"
         "</ICMSTot></total>"},
        {4, true,
         "<total><ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson><vFCPUFDest>1.00</vFCPUFDest>"
         "<vFCP>0.00</vFCP><vBCST>0.00</vBCST><vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet>"
         "<qBCMono>100.50</qBCMono><vICMSMono>120.00</vICMSMono><qBCMonoRet>3.00</qBCMonoRet>"
         "<vICMSMonoRet>3.60</vICMSMonoRet><vProd>10.00</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg>"
         "<vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI><vIPIDevol>0.00</vIPIDevol><vPIS>0.00</vPIS>"
         "<vCOFINS>0.00</vCOFINS><vOutro>0.00</vOutro><vNF>10.00</vNF><vTotTrib>2.10</vTotTrib></ICMSTot></total>"},
        {3.1, true,
         "<total><ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson><vFCPUFDest>1.00</vFCPUFDest>"
         "<vBCST>0.00</vBCST><vST>0.00</vST><vProd>10.00</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg>"
         "<vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS>"
         "<vOutro>0.00</vOutro><vNF>10.00</vNF><vTotTrib>2.10</vTotTrib></ICMSTot></total>"},
        {3, true,
         "<total><ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vBCST>0.00</vBCST><vST>0.00</vST><vProd>10.00</vProd>"
         "<vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI>"
         "<vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS><vOutro>0.00</vOutro><vNF>10.00</vNF><vTotTrib>2.10</vTotTrib>"
         "</ICMSTot></total>"},
    };
    for (const auto &c : casos) {
        TNFe nfe;
        PreencherMinimo(nfe, c.versao);
        if (c.monofasico) {
            TICMSTot &t = nfe.Total.ICMSTot;
            t.vFCPUFDest = Reais("1");
            t.qBCMono = Reais("100.5");
            t.vICMSMono = Reais("120");
            t.qBCMonoRet = Reais("3");
            t.vICMSMonoRet = Reais("3.6");
            t.vTotTrib = Reais("2.1");
        }
        const Escrita e = Escrever(nfe);
        EXPECT_TRUE(e.ok) << e.Alertas();
        EXPECT_EQ(Fragmento(e.xml, "total"), c.esperado) << c.versao;
    }
}

TEST_F(TotaisW, ServiceTotalsAndRetentions) {
    for (double versao : {3.0, 3.1, 4.0}) {
        TNFe nfe;
        PreencherMinimo(nfe, versao, 55, TdfeCRT::crtRegimeNormal);
        TISSQNtot &iss = nfe.Total.ISSQNtot;
        iss.vServ = Reais("200");
        iss.vBC = Reais("200");
        iss.vISS = Reais("10");
        iss.dCompet = TDataHora::Data(2024, 6, 14);
        iss.vISSRet = Reais("2");
        iss.cRegTrib = TdfeRegTribISSQN::RTISSNenhum;
        nfe.Total.retTrib.vRetPIS = Reais("1.30");
        const Escrita e = Escrever(nfe);
        EXPECT_TRUE(e.ok) << e.Alertas();
        std::string esperado = "<ISSQNtot><vServ>200.00</vServ><vBC>200.00</vBC><vISS>10.00</vISS>";
        if (versao >= 3.1) esperado += "<dCompet>2024-06-14</dCompet><vISSRet>2.00</vISSRet>";
        esperado += "</ISSQNtot><retTrib><vRetPIS>1.30</vRetPIS></retTrib></total>";
        const std::string total = Fragmento(e.xml, "total");
        EXPECT_NE(total.find("</ICMSTot>" + esperado), std::string::npos) << versao << "\n" << total;

        // A regime code is written when there is one.
        iss.cRegTrib = TdfeRegTribISSQN::RTISSMEEPP;
        const Escrita r = Escrever(nfe);
        EXPECT_EQ(r.xml.find("<cRegTrib>") != std::string::npos, versao >= 3.1) << versao;
    }
    // A service total without its competence date.
    TNFe nfe;
    PreencherMinimo(nfe, 4, 55);
    nfe.Total.ISSQNtot.vServ = Reais("200");
    const Escrita e = Escrever(nfe);
    EXPECT_EQ(e.alertas,
              std::vector<std::string>{"TAG:<total><ISSQNtot> ID:W22a/dCompet(Data da Prestação do Serviço) - Nenhum "
                                       "valor informado."});
}

TEST_F(TotaisW, TransportGroups) {
    struct {
        const char *nome;
        void (*preparar)(TTransp &);
        std::string esperado;
        std::vector<std::string> alertas;
    } casos[] = {
        {"sem frete", [](TTransp &) {}, "<transp><modFrete>9</modFrete></transp>", {}},
        {"transportadora isenta com CNPJ", [](TTransp &t) {
             t.modFrete = TdfeModalidadeFrete::mfContaEmitente;
             t.Transporta.CNPJCPF = "11.222.333/0001-81";
             t.Transporta.xNome = "TRANSPORTES RAPIDOS LTDA";
             t.Transporta.IE = " ISENTO ";
             t.Transporta.xEnder = "AV DO ESTADO 100";
             t.Transporta.xMun = "SAO PAULO";
             t.Transporta.UF = "SP";
         },
         "<transp><modFrete>0</modFrete><transporta><CNPJ>11222333000181</CNPJ><xNome>TRANSPORTES RAPIDOS LTDA"
         "</xNome><IE>ISENTO</IE><xEnder>AV DO ESTADO 100</xEnder><xMun>SAO PAULO</xMun><UF>SP</UF></transporta>"
         "</transp>",
         {}},
        {"transportador pessoa física com IE pontuada", [](TTransp &t) {
             t.modFrete = TdfeModalidadeFrete::mfContaDestinatario;
             t.Transporta.CNPJCPF = "123.456.789-09";
             t.Transporta.xNome = "JOAO FRETEIRO";
             t.Transporta.IE = "110.042.490.114";
         },
         "<transp><modFrete>1</modFrete><transporta><CPF>12345678909</CPF><xNome>JOAO FRETEIRO</xNome>"
         "<IE>110042490114</IE></transporta></transp>",
         {}},
        {"UF da transportadora inválida", [](TTransp &t) { t.Transporta.xNome = "FRETES"; t.Transporta.UF = "XX"; },
         "<transp><modFrete>9</modFrete><transporta><xNome>FRETES</xNome><UF>XX</UF></transporta></transp>",
         {"TAG:<transp><transporta> ID:X10/UF(Sigla da UF) - Conteúdo inválido."}},
        {"retenção, veículo, volumes e lacres", [](TTransp &t) {
             t.modFrete = TdfeModalidadeFrete::mfContaTerceiros;
             t.retTransp.vServ = Reais("50");
             t.retTransp.vBCRet = Reais("50");
             t.retTransp.pICMSRet = Reais("12");
             t.retTransp.vICMSRet = Reais("6");
             t.retTransp.CFOP = "5.352";
             t.retTransp.cMunFG = 3550308;
             t.veicTransp.placa = "ABC1D23";
             t.veicTransp.UF = "SP";
             t.veicTransp.RNTC = "12345678";
             TreboqueCollectionItem &r = t.Reboque.New();
             r.placa = "XYZ9876";
             r.UF = "PR";
             TVolCollectionItem &v = t.Vol.New();
             v.qVol = 3;
             v.esp = "CAIXA";
             v.marca = "VELKARO";
             v.nVol = "1-3";
             v.pesoL = Reais("30.5");
             v.pesoB = Reais("32");
             v.Lacres.New().nLacre = "L001";
             v.Lacres.New().nLacre = "L002";
             t.Vol.New().qVol = 1;
         },
         "<transp><modFrete>2</modFrete><retTransp><vServ>50.00</vServ><vBCRet>50.00</vBCRet>"
         "<pICMSRet>12.00</pICMSRet><vICMSRet>6.00</vICMSRet><CFOP>5352</CFOP><cMunFG>3550308</cMunFG></retTransp>"
         "<veicTransp><placa>ABC1D23</placa><UF>SP</UF><RNTC>12345678</RNTC></veicTransp>"
         "<reboque><placa>XYZ9876</placa><UF>PR</UF></reboque>"
         "<vol><qVol>3</qVol><esp>CAIXA</esp><marca>VELKARO</marca><nVol>1-3</nVol><pesoL>30.500</pesoL>"
         "<pesoB>32.000</pesoB><lacres><nLacre>L001</nLacre></lacres><lacres><nLacre>L002</nLacre></lacres></vol>"
         "<vol><qVol>1</qVol></vol></transp>",
         {}},
        {"município da retenção inválido", [](TTransp &t) { t.retTransp.cMunFG = 3550309; },
         "<transp><modFrete>9</modFrete><retTransp><vServ>0.00</vServ><vBCRet>0.00</vBCRet><pICMSRet>0.00</pICMSRet>"
         "<vICMSRet>0.00</vICMSRet><CFOP/><cMunFG>3550309</cMunFG></retTransp></transp>",
         {"TAG:<transp><retTransp> ID:X16/CFOP(CFOP) - Nenhum valor informado.",
          "TAG:<transp><retTransp> ID:X17/cMunFG(Código do Município FG) - Conteúdo inválido."}},
        {"vagão", [](TTransp &t) { t.vagao = "VG-77"; }, "<transp><modFrete>9</modFrete><vagao>VG-77</vagao></transp>", {}},
        {"seis reboques", [](TTransp &t) {
             for (int i = 0; i < 6; ++i) {
                 TreboqueCollectionItem &r = t.Reboque.New();
                 r.placa = "REB000" + std::to_string(i);
                 r.UF = "sp";
             }
         },
         "",
         {"TAG:<transp> ID:X22/reboque(Reboque) - " + kMax + "5.",
          "TAG:<transp><reboque> ID:X24/UF(Sigla da UF) - Conteúdo inválido.",
          "TAG:<transp><reboque> ID:X24/UF(Sigla da UF) - Conteúdo inválido.",
          "TAG:<transp><reboque> ID:X24/UF(Sigla da UF) - Conteúdo inválido.",
          "TAG:<transp><reboque> ID:X24/UF(Sigla da UF) - Conteúdo inválido.",
          "TAG:<transp><reboque> ID:X24/UF(Sigla da UF) - Conteúdo inválido.",
          "TAG:<transp><reboque> ID:X24/UF(Sigla da UF) - Conteúdo inválido."}},
    };
    for (const auto &c : casos) {
        TNFe nfe;
        PreencherMinimo(nfe, 4, 55, TdfeCRT::crtRegimeNormal);
        c.preparar(nfe.Transp);
        Escrita e;
        EXPECT_NO_THROW(e = Escrever(nfe)) << c.nome;
        EXPECT_EQ(e.alertas, c.alertas) << c.nome;
        if (!c.esperado.empty()) {
            EXPECT_EQ(Fragmento(e.xml, "transp"), c.esperado) << c.nome;
        }
        EXPECT_EQ(e.xml.substr(e.xml.size() - 6), "</NFe>") << c.nome;
    }
    // The six trailers are all written, in order.
    TNFe nfe;
    PreencherMinimo(nfe, 4, 55);
    for (int i = 0; i < 6; ++i) nfe.Transp.Reboque.New().placa = "REB000" + std::to_string(i);
    const Escrita e = Escrever(nfe);
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(Ocorrencias(e.xml, "<reboque>"), 6u);
    EXPECT_NE(e.xml.find("<reboque><placa>REB0005</placa></reboque></transp>"), std::string::npos);
}

TEST_F(TotaisW, BillingInvoiceAndInstalments) {
    auto dup = [](TNFe &n, const char *numero, int dia, const char *valor) {
        TDupCollectionItem &d = n.Cobr.Dup.New();
        d.nDup = numero;
        d.dVenc = TDataHora::Data(2024, 7, dia);
        d.vDup = Reais(valor);
    };
    {
        // Nothing to bill: no cobr.
        TNFe nfe;
        PreencherMinimo(nfe, 4, 55);
        const Escrita e = Escrever(nfe);
        EXPECT_EQ(e.xml.find("<cobr>"), std::string::npos);
    }
    {
        // Instalments only.
        TNFe nfe;
        PreencherMinimo(nfe, 4, 55);
        dup(nfe, "001", 14, "5");
        dup(nfe, "002", 28, "5");
        const Escrita e = Escrever(nfe);
        EXPECT_TRUE(e.ok) << e.Alertas();
        EXPECT_EQ(Fragmento(e.xml, "cobr"),
                  "<cobr><dup><nDup>001</nDup><dVenc>2024-07-14</dVenc><vDup>5.00</vDup></dup><dup><nDup>002</nDup>"
                  "<dVenc>2024-07-28</dVenc><vDup>5.00</vDup></dup></cobr>");
    }
    {
        // An invoice without discount: the required fields carry zero.
        TNFe nfe;
        PreencherMinimo(nfe, 4, 55);
        nfe.Cobr.Fat.nFat = "FAT-1";
        nfe.Cobr.Fat.vOrig = Reais("10");
        nfe.Cobr.Fat.vLiq = Reais("10");
        Escrita e = Escrever(nfe);
        EXPECT_TRUE(e.ok) << e.Alertas();
        EXPECT_EQ(Fragmento(e.xml, "cobr"),
                  "<cobr><fat><nFat>FAT-1</nFat><vOrig>10.00</vOrig><vDesc>0.00</vDesc><vLiq>10.00</vLiq></fat></cobr>");
        e = Escrever(nfe, [](TNFeW &w) { w.Opcoes.CamposFatObrigatorios = false; });
        EXPECT_EQ(Fragmento(e.xml, "cobr"),
                  "<cobr><fat><nFat>FAT-1</nFat><vOrig>10.00</vOrig><vLiq>10.00</vLiq></fat></cobr>");
    }
    {
        // Before 4.00 the instalment's number and date are optional, and the invoice's fields too.
        TNFe nfe;
        PreencherMinimo(nfe, 3.1, 55);
        nfe.Cobr.Fat.vLiq = Reais("10");
        nfe.Cobr.Dup.New().vDup = Reais("10");
        const Escrita e = Escrever(nfe);
        EXPECT_TRUE(e.ok) << e.Alertas();
        EXPECT_EQ(Fragmento(e.xml, "cobr"), "<cobr><fat><vLiq>10.00</vLiq></fat><dup><vDup>10.00</vDup></dup></cobr>");
    }
    {
        // 121 instalments: all of them and one alert.
        TNFe nfe;
        PreencherMinimo(nfe, 4, 55);
        for (int i = 1; i <= 121; ++i) dup(nfe, "001", 1 + i % 28, "0.10");
        Escrita e;
        EXPECT_NO_THROW(e = Escrever(nfe));
        EXPECT_FALSE(e.ok);
        EXPECT_EQ(Ocorrencias(e.xml, "<dup>"), 121u);
        EXPECT_EQ(e.alertas, std::vector<std::string>{"TAG:<cobr> ID:Y07/dup(Numero do item) - " + kMax + "120."});
        EXPECT_EQ(e.xml.substr(e.xml.size() - 6), "</NFe>");
    }
}

TEST_F(TotaisW, PaymentGroups) {
    {
        // Cash of 50.00 with 10.00 of change.
        TNFe nfe;
        PreencherMinimo(nfe);
        nfe.pag.GetItem(0).vPag = Reais("50");
        nfe.pag.vTroco = Reais("10");
        const Escrita e = Escrever(nfe);
        EXPECT_TRUE(e.ok) << e.Alertas();
        EXPECT_EQ(Fragmento(e.xml, "pag"), "<pag><detPag><tPag>01</tPag><vPag>50.00</vPag></detPag><vTroco>10.00</vTroco></pag>");
    }
    {
        // Cash in advance and a card with its brand and authorisation.
        TNFe nfe;
        PreencherMinimo(nfe);
        nfe.pag.GetItem(0).indPag = TdfeIndicadorPagamento::ipVista;
        nfe.pag.GetItem(0).vPag = Reais("4");
        TpagCollectionItem &c = nfe.pag.New();
        c.tPag = TdfeFormaPagamento::fpCartaoCredito;
        c.vPag = Reais("6");
        c.tpIntegra = TtpIntegra::tiPagNaoIntegrado;
        c.CNPJ = "01425787000104";
        c.tBand = TdfeBandeiraCartao::bcVisa;
        c.cAut = "A1B2C3";
        const Escrita e = Escrever(nfe);
        EXPECT_TRUE(e.ok) << e.Alertas();
        EXPECT_EQ(Fragmento(e.xml, "pag"),
                  "<pag><detPag><indPag>0</indPag><tPag>01</tPag><vPag>4.00</vPag></detPag><detPag><tPag>03</tPag>"
                  "<vPag>6.00</vPag><card><tpIntegra>2</tpIntegra><CNPJ>01425787000104</CNPJ><tBand>01</tBand>"
                  "<cAut>A1B2C3</cAut></card></detPag></pag>");
    }
    {
        // Layout 3.10: an NFC-e has sibling pag groups, an NF-e none.
        for (int modelo : {65, 55}) {
            TNFe nfe;
            PreencherMinimo(nfe, 3.1, modelo);
            nfe.pag.GetItem(0).vPag = Reais("4");
            TpagCollectionItem &c = nfe.pag.New();
            c.tPag = TdfeFormaPagamento::fpCartaoDebito;
            c.vPag = Reais("6");
            nfe.pag.vTroco = Reais("1");
            const Escrita e = Escrever(nfe);
            EXPECT_TRUE(e.ok) << e.Alertas();
            const std::string esperado = modelo == 65 ? "</transp><pag><tPag>01</tPag><vPag>4.00</vPag></pag><pag><tPag>04</tPag>"
                                                        "<vPag>6.00</vPag></pag></infNFe>"
                                                      : "</transp></infNFe>";
            EXPECT_NE(e.xml.find(esperado), std::string::npos) << modelo;
            EXPECT_EQ(e.xml.find("<detPag>"), std::string::npos);
            EXPECT_EQ(e.xml.find("<vTroco>"), std::string::npos);
        }
    }
    {
        // A means of payment outside its table, and more than 100 payments.
        TNFe nfe;
        PreencherMinimo(nfe);
        nfe.pag.GetItem(0).tPag = static_cast<TdfeFormaPagamento>(200);
        for (int i = 0; i < 100; ++i) nfe.pag.New().vPag = Reais("0.10");
        Escrita e;
        EXPECT_NO_THROW(e = Escrever(nfe));
        EXPECT_FALSE(e.ok);
        EXPECT_EQ(e.alertas, (std::vector<std::string>{
                                 "TAG:<pag><detPag> ID:YA02/tPag(Forma de Pagamento) - Nenhum valor informado.",
                                 "TAG: ID:YA01/pag() - " + kMax + "100."}));
        EXPECT_EQ(Ocorrencias(e.xml, "<detPag>"), 101u);
        EXPECT_NE(e.xml.find("<detPag><tPag/><vPag>10.00</vPag></detPag>"), std::string::npos);
    }
}

TEST_F(TotaisW, IntermediaryOnlyWhenGiven) {
    TNFe nfe;
    PreencherMinimo(nfe);
    nfe.Ide.indIntermed = TindIntermed::iiOperacaoComIntermediador;
    nfe.infIntermed.CNPJ = "  ";
    nfe.infIntermed.idCadIntTran = " ";
    Escrita e = Escrever(nfe);
    EXPECT_EQ(e.xml.find("<infIntermed>"), std::string::npos);
    nfe.infIntermed.CNPJ = "14380200000121";
    nfe.infIntermed.idCadIntTran = "CANTINA-VELKARO";
    e = Escrever(nfe);
    EXPECT_TRUE(e.ok) << e.Alertas();
    EXPECT_NE(e.xml.find("</pag><infIntermed><CNPJ>14380200000121</CNPJ><idCadIntTran>CANTINA-VELKARO</idCadIntTran>"
                         "</infIntermed></infNFe>"),
              std::string::npos);
    // Layout 3.10 has no intermediary.
    TNFe antiga;
    PreencherMinimo(antiga, 3.1);
    antiga.infIntermed.CNPJ = "14380200000121";
    EXPECT_EQ(Escrever(antiga).xml.find("<infIntermed>"), std::string::npos);
}

} // namespace
