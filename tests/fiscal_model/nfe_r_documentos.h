#pragma once
// Documents for the reader's round trips: a note of a pizzeria with every group the writer knows
// filled, in any layout and model, and the writer's text of it.

#include "fiscal_model/fiscal_utils.h"
#include "fiscal_model/nfe_r.h"
#include "fiscal_model/nfe_w.h"
#include "nfe_teste_comum.h"

#include <gtest/gtest.h>

#include <string>

namespace nfe_r_teste {

using namespace dfeNFe;
using nfe_teste_comum::Assinar;
using nfe_teste_comum::FusoFixo;

// An amount written the Brazilian way ("1,65").
inline Currency C(const char *texto) { return *Currency::parse(texto); }

inline void PreencherCabecalho(TNFe &nfe, double versao, int modelo) {
    nfe.infNFe.SetVersao(versao);
    TIde &ide = nfe.Ide;
    ide.cUF = 35;
    ide.cNF = 12345678;
    ide.natOp = "VENDA DE MERCADORIA & SERVIÇO";
    ide.indPag = TdfeIndicadorPagamento::ipPrazo;
    ide.modelo = modelo;
    ide.serie = 1;
    ide.nNF = 4321;
    ide.dEmi = TDataHora::DataHora(2024, 3, 15, 12, 30, 0);
    if (modelo == 55) {
        ide.dSaiEnt = TDataHora::DataHora(2024, 3, 15, 13, 0, 0);
        ide.hSaiEnt = TDataHora::Hora(13, 0, 0);
    }
    ide.tpNF = TdfeTipoNFe::tnSaida;
    ide.idDest = TdfeDestinoOperacao::doInterna;
    ide.cMunFG = 3550308;
    ide.tpImp = modelo == 55 ? TdfeTipoImpressao::tiRetrato : TdfeTipoImpressao::tiNFCe;
    ide.tpEmis = TdfeTipoEmissao::teNormal;
    ide.tpAmb = TdfeTipoAmbiente::taProducao;
    ide.finNFe = TdfeFinalidadeNFe::fnNormal;
    ide.indFinal = TdfeConsumidorFinal::cfConsumidorFinal;
    ide.indPres = TdfePresencaComprador::pcPresencial;
    ide.indIntermed = TindIntermed::iiOperacaoSemIntermediador;
    ide.verProc = "VelkaroFood 1.0";
    auto &r1 = ide.NFref.Add();
    r1.refNFe = "35240311222333000181550010000001231123456788";
    auto &r2 = ide.NFref.Add();
    r2.RefNF.cUF = 35;
    r2.RefNF.AAMM = "2402";
    r2.RefNF.CNPJ = "11222333000181";
    r2.RefNF.modelo = 1;
    r2.RefNF.serie = 1;
    r2.RefNF.nNF = 55;
    auto &r3 = ide.NFref.Add();
    r3.RefNFP.cUF = 31;
    r3.RefNFP.AAMM = "2312";
    r3.RefNFP.CNPJCPF = "12345678909";
    r3.RefNFP.IE = "ISENTO";
    r3.RefNFP.modelo = "04";
    r3.RefNFP.nNF = 9;

    nfe.Emit.CNPJCPF = "11222333000181";
    nfe.Emit.xNome = "PIZZARIA AÇAÍ & CIA LTDA";
    nfe.Emit.xFant = "VELKARO";
    nfe.Emit.EnderEmit.xLgr = "RUA DAS PIZZAS";
    nfe.Emit.EnderEmit.nro = "100";
    nfe.Emit.EnderEmit.xCpl = "LOJA 2";
    nfe.Emit.EnderEmit.xBairro = "CENTRO";
    nfe.Emit.EnderEmit.cMun = 3550308;
    nfe.Emit.EnderEmit.xMun = "SAO PAULO";
    nfe.Emit.EnderEmit.UF = "SP";
    nfe.Emit.EnderEmit.CEP = 1001000;
    nfe.Emit.EnderEmit.fone = "1133334444";
    nfe.Emit.IE = "111111111111";
    nfe.Emit.CRT = TdfeCRT::crtRegimeNormal;

    nfe.Dest.CNPJCPF = "12345678909";
    nfe.Dest.xNome = "JOSÉ D'ÁVILA <CLIENTE>";
    if (modelo == 55) {
        nfe.Dest.EnderDest.xLgr = "RUA AUGUSTA";
        nfe.Dest.EnderDest.nro = "10";
        nfe.Dest.EnderDest.xBairro = "CONSOLACAO";
        nfe.Dest.EnderDest.cMun = 3550308;
        nfe.Dest.EnderDest.xMun = "SAO PAULO";
        nfe.Dest.EnderDest.UF = "SP";
        nfe.Dest.EnderDest.CEP = 1305000;
        nfe.Dest.EnderDest.fone = "11988887777";
    }
    nfe.Dest.indIEDest = TdfeindIEDest::inNaoContribuinte;
    nfe.Dest.Email = "jose@exemplo.com";

    nfe.Entrega.CNPJCPF = "12345678909";
    nfe.Entrega.xNome = "JOSE DA SILVA";
    nfe.Entrega.xLgr = "AV PAULISTA";
    nfe.Entrega.nro = "1000";
    nfe.Entrega.xBairro = "BELA VISTA";
    nfe.Entrega.cMun = 3550308;
    nfe.Entrega.xMun = "SAO PAULO";
    nfe.Entrega.UF = "SP";
    nfe.Entrega.CEP = 1310100;
    nfe.Entrega.cPais = 1058;
    nfe.Entrega.xPais = "BRASIL";
    nfe.Retirada.CNPJCPF = "11222333000181";
    nfe.Retirada.xLgr = "RUA DO DEPOSITO";
    nfe.Retirada.nro = "5";
    nfe.Retirada.xBairro = "BRAS";
    nfe.Retirada.cMun = 3550308;
    nfe.Retirada.xMun = "SAO PAULO";
    nfe.Retirada.UF = "SP";

    nfe.autXML.Add().CNPJCPF = "11222333000181";
    nfe.autXML.Add().CNPJCPF = "12345678909";
}

// Two items (ICMS charged with PIS and COFINS; simplified regime), the totals, transport,
// billing and payment, and the closing groups.
inline void PreencherCorpo(TNFe &nfe) {
    const bool modelo55 = nfe.Ide.modelo == 55;
    auto &d1 = nfe.Det.Add();
    d1.Prod.nItem = 1;
    d1.Prod.cProd = "000001";
    d1.Prod.cEAN = "SEM GTIN";
    d1.Prod.xProd = "PIZZA CALABRESA GRANDE";
    d1.Prod.NCM = "21069090";
    d1.Prod.CEST = "1700100";
    d1.Prod.CFOP = "5102";
    d1.Prod.uCom = "UN";
    d1.Prod.qCom = C("2");
    d1.Prod.vUnCom = 45.5;
    d1.Prod.vProd = C("91,00");
    d1.Prod.cEANTrib = "SEM GTIN";
    d1.Prod.uTrib = "UN";
    d1.Prod.qTrib = C("2");
    d1.Prod.vUnTrib = 45.5;
    d1.Prod.vDesc = C("1,00");
    d1.Prod.IndTot = TdfeIndicadorTotal::itSomaTotalNFe;
    d1.Imposto.vTotTrib = C("12,34");
    d1.Imposto.ICMS.orig = TdfeOrigemMercadoria::oeNacional;
    d1.Imposto.ICMS.CST = TdfeCSTIcms::cst00;
    d1.Imposto.ICMS.modBC = TdfeDeterminacaoBaseIcms::dbiValorOperacao;
    d1.Imposto.ICMS.vBC = C("90,00");
    d1.Imposto.ICMS.pICMS = C("18");
    d1.Imposto.ICMS.vICMS = C("16,20");
    d1.Imposto.PIS.CST = TdfeCstPis::pis01;
    d1.Imposto.PIS.vBC = C("90,00");
    d1.Imposto.PIS.pPIS = C("1,65");
    d1.Imposto.PIS.vPIS = C("1,49");
    d1.Imposto.COFINS.CST = TdfeCstCofins::cof01;
    d1.Imposto.COFINS.vBC = C("90,00");
    d1.Imposto.COFINS.pCOFINS = C("7,6");
    d1.Imposto.COFINS.vCOFINS = C("6,84");
    d1.infAdProd = "SEM CEBOLA & COM BORDA";

    auto &d2 = nfe.Det.Add();
    d2.Prod.nItem = 2;
    d2.Prod.cProd = "000002";
    d2.Prod.cEAN = "SEM GTIN";
    d2.Prod.xProd = "REFRIGERANTE 2L";
    d2.Prod.NCM = "22021000";
    d2.Prod.CFOP = "5405";
    d2.Prod.uCom = "UN";
    d2.Prod.qCom = C("1");
    d2.Prod.vUnCom = 12;
    d2.Prod.vProd = C("12,00");
    d2.Prod.cEANTrib = "SEM GTIN";
    d2.Prod.uTrib = "UN";
    d2.Prod.qTrib = C("1");
    d2.Prod.vUnTrib = 12;
    d2.Prod.IndTot = TdfeIndicadorTotal::itSomaTotalNFe;
    d2.Imposto.ICMS.orig = TdfeOrigemMercadoria::oeNacional;
    d2.Imposto.ICMS.CST = TdfeCSTIcms::cst60;
    d2.Imposto.ICMS.vBCSTRet = C("10,00");
    d2.Imposto.ICMS.pST = C("18");
    d2.Imposto.ICMS.vICMSSubstituto = C("1,00");
    d2.Imposto.ICMS.vICMSSTRet = C("0,80");
    d2.Imposto.PIS.CST = TdfeCstPis::pis04;
    d2.Imposto.COFINS.CST = TdfeCstCofins::cof04;

    TICMSTot &t = nfe.Total.ICMSTot;
    t.vBC = C("90,00");
    t.vICMS = C("16,20");
    t.vProd = C("103,00");
    t.vDesc = C("1,00");
    t.vPIS = C("1,49");
    t.vCOFINS = C("6,84");
    t.vNF = C("102,00");
    t.vTotTrib = C("12,34");

    nfe.Transp.modFrete = modelo55 ? TdfeModalidadeFrete::mfContaEmitente : TdfeModalidadeFrete::mfSemFrete;
    if (modelo55) {
        nfe.Transp.Transporta.CNPJCPF = "11222333000181";
        nfe.Transp.Transporta.xNome = "ENTREGAS RAPIDAS";
        nfe.Transp.Transporta.IE = "111111111111";
        nfe.Transp.Transporta.xEnder = "RUA DO MOTOBOY 1";
        nfe.Transp.Transporta.xMun = "SAO PAULO";
        nfe.Transp.Transporta.UF = "SP";
        nfe.Transp.veicTransp.placa = "ABC1D23";
        nfe.Transp.veicTransp.UF = "SP";
        auto &v = nfe.Transp.Vol.Add();
        v.qVol = 2;
        v.esp = "CAIXA";
        v.pesoL = C("1,250");
        v.pesoB = C("1,500");
        v.Lacres.Add().nLacre = "L-001";
        v.Lacres.Add().nLacre = "L-002";

        nfe.Cobr.Fat.nFat = "4321";
        nfe.Cobr.Fat.vOrig = C("102,00");
        nfe.Cobr.Fat.vLiq = C("102,00");
        auto &dup = nfe.Cobr.Dup.Add();
        dup.nDup = "001";
        dup.dVenc = TDataHora::Data(2024, 4, 15);
        dup.vDup = C("102,00");
    }

    auto &p1 = nfe.pag.Add();
    p1.indPag = TdfeIndicadorPagamento::ipVista;
    p1.tPag = TdfeFormaPagamento::fpCartaoCredito;
    p1.vPag = C("60,00");
    p1.tpIntegra = TtpIntegra::tiPagNaoIntegrado;
    p1.CNPJ = "11222333000181";
    p1.tBand = TdfeBandeiraCartao::bcVisa;
    p1.cAut = "AUT123";
    auto &p2 = nfe.pag.Add();
    p2.tPag = TdfeFormaPagamento::fpDinheiro;
    p2.vPag = C("50,00");
    nfe.pag.vTroco = C("8,00");

    nfe.InfAdic.infCpl = "Obrigado pela preferência; volte sempre";
    nfe.InfAdic.infAdFisco = "DOCUMENTO EMITIDO POR ME OU EPP";
    nfe.infRespTec.CNPJ = "11222333000181";
    nfe.infRespTec.xContato = "SUPORTE VELKARO";
    nfe.infRespTec.email = "suporte@velkaro.com.br";
    nfe.infRespTec.fone = "1140028922";
}

inline void Protocolar(TNFe &nfe) {
    TProcNFe &p = nfe.procNFe;
    p.tpAmb = TdfeTipoAmbiente::taProducao;
    p.verAplic = "SP_NFE & <V4>";
    p.chNFe = "35240311222333000181550010000043211123456787";
    p.dhRecbto = TDataHora::DataHora(2024, 3, 15, 12, 31, 5);
    p.nProt = "135240000123456";
    p.digVal = "aWv6LeEM4X6u4+qBI2OYZ8grigw=";
    p.cStat = 100;
    p.xMotivo = "Autorizado o uso da NF-e";
}

inline void PreencherCompleto(TNFe &nfe, double versao, int modelo) {
    PreencherCabecalho(nfe, versao, modelo);
    PreencherCorpo(nfe);
    Assinar(nfe);
    if (modelo == 65) {
        nfe.infNFeSupl.qrCode = "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p="
                                "35240311222333000181650010000043211123456787|2|1|1|"
                                + std::string(40, 'A');
        nfe.infNFeSupl.urlChave = "https://www.nfce.fazenda.sp.gov.br/consulta";
    }
}

// The writer's text of the document; alerts are the writer's business, not the reader's.
inline std::string Escrever(TNFe &nfe, bool identado = false) {
    dfeNFeW::TNFeW w(nfe);
    w.Gerador.Opcoes.IdentarXML = identado;
    w.GerarXml();
    return w.Gerador.ArquivoFormatoXML;
}

inline std::string AlertasDoEscritor(TNFe &nfe) {
    dfeNFeW::TNFeW w(nfe);
    w.GerarXml();
    std::string s;
    for (const auto &a : w.Gerador.ListaDeAlertas) s += a + "\n";
    return s;
}

// Reads the text (already Unicode) into the document.
inline void Ler(TNFe &nfe, const std::string &xml) {
    dfeNFeR::TNFeR r(nfe);
    r.Leitor.SetArquivo(xml);
    r.LerXml();
}

} // namespace nfe_r_teste
