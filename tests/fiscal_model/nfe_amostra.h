#pragma once
// The sample notes of the NF-e tests and benchmarks, built one way: identification, issuer,
// recipient, places, items, totals and payments. What differs between the samples (the store,
// the numbers, the dates, the customer) is a named set of values below, so a test that checks a
// written text checks the values of the sample it built. No test framework here: the benchmarks
// build the same notes.

#include "fiscal_model/fiscal_utils.h"
#include "fiscal_model/nfe_classes.h"

#include <QByteArray>

#include <string>

namespace nfe_amostra {

using namespace dfeNFe;

// An amount written with a decimal point ("10.50").
inline Currency Reais(const char *texto) { return *Currency::parse(texto, '.'); }
// An amount written the Brazilian way ("1,65").
inline Currency C(const char *texto) { return *Currency::parse(texto); }

// ---- identification

struct Identificacao {
    int cNF;
    const char *natOp;
    TdfeIndicadorPagamento indPag;
    int nNF;
    TDataHora dEmi;
    TDataHora dSaiEnt;  // an NF-e's leaving; an NFC-e has none
    TDataHora hSaiEnt;  // the leaving hour of the old layouts; none when zero
};

// A restaurant's sale to the consumer, the evening of 14 June 2024.
inline Identificacao VendaRestaurante() {
    const TDataHora noite = TDataHora::DataHora(2024, 6, 14, 20, 15, 0);
    return {24681357, "VENDA AO CONSUMIDOR", TdfeIndicadorPagamento::ipVista, 4521, noite, noite, {}};
}

// A pizzeria's sale, leaving as it is issued at lunch on 15 March 2024.
inline Identificacao VendaPizzaria() {
    const TDataHora almoco = TDataHora::DataHora(2024, 3, 15, 12, 30, 0);
    return {12345678, "VENDA", TdfeIndicadorPagamento::ipVista, 123, almoco, almoco, TDataHora::Hora(12, 30, 0)};
}

// A pizzeria's sale on credit with text to escape, leaving half an hour after it is issued.
inline Identificacao VendaPizzariaPrazo() {
    return {12345678, "VENDA DE MERCADORIA & SERVIÇO", TdfeIndicadorPagamento::ipPrazo, 4321,
            TDataHora::DataHora(2024, 3, 15, 12, 30, 0), TDataHora::DataHora(2024, 3, 15, 13, 0, 0),
            TDataHora::Hora(13, 0, 0)};
}

// A sale inside São Paulo to a final consumer in person, as the program issues them.
inline void PreencherIdentificacao(TNFe &nfe, double versao, int modelo, const Identificacao &v) {
    nfe.infNFe.SetVersao(versao);
    TIde &ide = nfe.Ide;
    ide.cUF = 35;
    ide.cNF = v.cNF;
    ide.natOp = v.natOp;
    ide.indPag = v.indPag;
    ide.modelo = modelo;
    ide.serie = 1;
    ide.nNF = v.nNF;
    ide.dEmi = v.dEmi;
    if (modelo == 55) {
        ide.dSaiEnt = v.dSaiEnt;
        if (v.hSaiEnt.Valor != 0) ide.hSaiEnt = v.hSaiEnt;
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
}

// ---- issuer

struct Emitente {
    const char *CNPJCPF;
    const char *xNome;
    const char *xFant;
    const char *xLgr;
    const char *nro;
    const char *xCpl;
    const char *xBairro;
    int CEP;
    const char *fone;
    const char *IE;
};

inline Emitente Cantina() {
    return {"11.222.333/0001-81", "CANTINA VELKARO LTDA", "CANTINA VELKARO", "RUA DOS ITALIANOS", "250", "",
            "BELA VISTA", 1323000, "(11) 3222-1100", "111.111.111.111"};
}

inline Emitente PizzariaVelkaro() {
    return {"11.222.333/0001-81", "PIZZARIA VELKARO LTDA", "VELKARO", "RUA DAS PIZZAS", "100", "",
            "CENTRO", 1001000, "(11) 3333-4444", "111.111.111.111"};
}

// Names with accents and an ampersand, numbers without marks.
inline Emitente PizzariaAcai() {
    return {"11222333000181", "PIZZARIA AÇAÍ & CIA LTDA", "VELKARO", "RUA DAS PIZZAS", "100", "LOJA 2",
            "CENTRO", 1001000, "1133334444", "111111111111"};
}

// A store in São Paulo.
inline void PreencherEmitente(TNFe &nfe, const Emitente &v, TdfeCRT crt) {
    TEmit &e = nfe.Emit;
    e.CNPJCPF = v.CNPJCPF;
    e.xNome = v.xNome;
    e.xFant = v.xFant;
    e.EnderEmit.xLgr = v.xLgr;
    e.EnderEmit.nro = v.nro;
    e.EnderEmit.xCpl = v.xCpl;
    e.EnderEmit.xBairro = v.xBairro;
    e.EnderEmit.cMun = 3550308;
    e.EnderEmit.xMun = "SAO PAULO";
    e.EnderEmit.UF = "SP";
    e.EnderEmit.CEP = v.CEP;
    e.EnderEmit.fone = v.fone;
    e.IE = v.IE;
    e.CRT = crt;
}

// ---- recipient and places

struct Destinatario {
    const char *CNPJCPF;
    const char *xNome;
    const char *fone;   // of the address
    const char *Email;
};

inline Destinatario Jose() { return {"123.456.789-09", "JOSE DA SILVA", "", ""}; }
inline Destinatario JoseComEmail() { return {"123.456.789-09", "JOSE DA SILVA", "", "jose@exemplo.com"}; }
// A name with accents, an apostrophe and markup characters, numbers without marks.
inline Destinatario JoseDAvila() { return {"12345678909", "JOSÉ D'ÁVILA <CLIENTE>", "11988887777", "jose@exemplo.com"}; }
inline Destinatario Mercado() { return {"33444555000172", "MERCADO DO BAIRRO LTDA", "", ""}; }

// A consumer who pays no ICMS; the address is written for an NF-e only.
inline void PreencherDestinatario(TNFe &nfe, const Destinatario &v) {
    TDest &d = nfe.Dest;
    d.CNPJCPF = v.CNPJCPF;
    d.xNome = v.xNome;
    if (nfe.Ide.modelo == 55) {
        d.EnderDest.xLgr = "RUA AUGUSTA";
        d.EnderDest.nro = "10";
        d.EnderDest.xBairro = "CONSOLACAO";
        d.EnderDest.cMun = 3550308;
        d.EnderDest.xMun = "SAO PAULO";
        d.EnderDest.UF = "SP";
        d.EnderDest.CEP = 1305000;
        d.EnderDest.fone = v.fone;
    }
    d.indIEDest = TdfeindIEDest::inNaoContribuinte;
    d.Email = v.Email;
}

// Picked up at the store's depot and delivered on Avenida Paulista to the recipient; the issuer
// and the recipient may download the XML. `contatoNaEntrega`: the delivery also carries a flat,
// phone, mail and state registration.
inline void PreencherLocais(TNFe &nfe, bool contatoNaEntrega) {
    nfe.Retirada.CNPJCPF = "11222333000181";
    nfe.Retirada.xLgr = "RUA DO DEPOSITO";
    nfe.Retirada.nro = "5";
    nfe.Retirada.xBairro = "BRAS";
    nfe.Retirada.cMun = 3550308;
    nfe.Retirada.xMun = "SAO PAULO";
    nfe.Retirada.UF = "SP";

    TEntrega &e = nfe.Entrega;
    e.CNPJCPF = nfe.Dest.CNPJCPF;
    e.xNome = "JOSE DA SILVA";
    e.xLgr = "AV PAULISTA";
    e.nro = "1000";
    e.xBairro = "BELA VISTA";
    e.cMun = 3550308;
    e.xMun = "SAO PAULO";
    e.UF = "SP";
    e.CEP = 1310100;
    e.cPais = 1058;
    e.xPais = "BRASIL";
    if (contatoNaEntrega) {
        e.xCpl = "AP 12";
        e.fone = "(11) 99999-8888";
        e.Email = "jose@exemplo.com";
        e.IE = "ISENTO";
    }

    nfe.autXML.Add().CNPJCPF = nfe.Emit.CNPJCPF;
    nfe.autXML.Add().CNPJCPF = "12345678909";
}

// ---- items, totals, payments

// An item sold by the unit with its quantity, unit price and total; taxes are the caller's.
inline TDetCollectionItem &NovoItem(TNFe &nfe, const std::string &cProd, const std::string &xProd, Currency qtd,
                                    double unitario, Currency total, const char *ncm = "21069090",
                                    const char *cfop = "5.102") {
    TDetCollectionItem &det = nfe.Det.New();
    det.Prod.nItem = nfe.Det.Count();
    det.Prod.cProd = cProd;
    det.Prod.xProd = xProd;
    det.Prod.NCM = ncm;
    det.Prod.CFOP = cfop;
    det.Prod.uCom = "UN";
    det.Prod.qCom = qtd;
    det.Prod.vUnCom = unitario;
    det.Prod.vProd = total;
    det.Prod.uTrib = "UN";
    det.Prod.qTrib = qtd;
    det.Prod.vUnTrib = unitario;
    return det;
}

// The same with the amounts written with a decimal point.
inline TDetCollectionItem &NovoItem(TNFe &nfe, const char *cProd, const char *xProd, const char *qtd,
                                    const char *unitario, const char *total, const char *ncm = "21069090",
                                    const char *cfop = "5.102") {
    return NovoItem(nfe, cProd, xProd, Reais(qtd), std::stod(unitario), Reais(total), ncm, cfop);
}

// The ICMS totals as the items add up: goods, discounts, bases and taxes; the note's value is the
// goods less the discounts.
inline void Totalizar(TNFe &nfe) {
    TICMSTot &t = nfe.Total.ICMSTot;
    t = TICMSTot();
    for (int i = 0; i < nfe.Det.Count(); ++i) {
        const TDetCollectionItem &d = nfe.Det.GetItem(i);
        t.vProd += d.Prod.vProd;
        t.vDesc += d.Prod.vDesc;
        t.vBC += d.Imposto.ICMS.vBC;
        t.vICMS += d.Imposto.ICMS.vICMS;
        t.vPIS += d.Imposto.PIS.vPIS;
        t.vCOFINS += d.Imposto.COFINS.vCOFINS;
        t.vTotTrib += d.Imposto.vTotTrib;
    }
    t.vNF = t.vProd - t.vDesc;
}

inline TpagCollectionItem &NovoPagamento(TNFe &nfe, TdfeFormaPagamento forma, Currency valor) {
    TpagCollectionItem &p = nfe.pag.New();
    p.tPag = forma;
    p.vPag = valor;
    return p;
}

// Well-formed Base64 values in every signature field.
inline void Assinar(TNFe &nfe) {
    nfe.signature.DigestValue = "aWv6LeEM4X6u4+qBI2OYZ8grigw=";
    nfe.signature.SignatureValue = QByteArray(256, '\x5a').toBase64().toStdString();
    nfe.signature.X509Certificate = QByteArray(700, '\x30').toBase64().toStdString();
}

// ---- the notes

// Identification and issuer of the restaurant's sale; an NFC-e has no recipient.
inline void PreencherCabecalho(TNFe &nfe, double versao, int modelo, TdfeCRT crt) {
    PreencherIdentificacao(nfe, versao, modelo, VendaRestaurante());
    PreencherEmitente(nfe, Cantina(), crt);
    Assinar(nfe);
}

// The restaurant's note with one item of 10.00 under CSOSN 102, its totals, no freight and one
// cash payment: the least a whole layout-4.00 document needs, for tests that look at one group.
inline void PreencherMinimo(TNFe &nfe, double versao = 4, int modelo = 65, TdfeCRT crt = TdfeCRT::crtSimplesNacional) {
    PreencherCabecalho(nfe, versao, modelo, crt);
    if (modelo == 55) PreencherDestinatario(nfe, Jose());
    TDetCollectionItem &det = NovoItem(nfe, "000010", "ESFIHA DE CARNE", "2", "5", "10.00");
    det.Imposto.ICMS.CST = crt == TdfeCRT::crtSimplesNacional ? TdfeCSTIcms::cst00 : TdfeCSTIcms::cst41;
    det.Imposto.ICMS.CSOSN = TdfeCSOSNIcms::csosn102;
    Totalizar(nfe);
    nfe.Transp.modFrete = TdfeModalidadeFrete::mfSemFrete;
    NovoPagamento(nfe, TdfeFormaPagamento::fpDinheiro, Reais("10.00"));
}

// The pizzeria's note with every party group filled and one pizza paid in cash, so that every
// layout-4.00 document is whole. Not signed.
inline void PreencherPizzaria(TNFe &nfe, double versao, int modelo) {
    PreencherIdentificacao(nfe, versao, modelo, VendaPizzaria());
    PreencherEmitente(nfe, PizzariaVelkaro(), TdfeCRT::crtSimplesNacional);
    PreencherDestinatario(nfe, JoseComEmail());
    PreencherLocais(nfe, true);
    TDetCollectionItem &det =
        NovoItem(nfe, "000001", "PIZZA CALABRESA", Currency::fromUnits(1), 50, Currency::fromUnits(50), "21069090", "5102");
    det.Imposto.ICMS.CSOSN = TdfeCSOSNIcms::csosn102;
    Totalizar(nfe);
    nfe.Transp.modFrete = TdfeModalidadeFrete::mfSemFrete;
    NovoPagamento(nfe, TdfeFormaPagamento::fpDinheiro, Currency::fromUnits(50));
}

// The complete note's items, totals, transport, billing, payments and closing groups.
inline void PreencherCorpo(TNFe &nfe) {
    const bool modelo55 = nfe.Ide.modelo == 55;
    auto &d1 = NovoItem(nfe, "000001", "PIZZA CALABRESA GRANDE", C("2"), 45.5, C("91,00"), "21069090", "5102");
    d1.Prod.cEAN = "SEM GTIN";
    d1.Prod.CEST = "1700100";
    d1.Prod.cEANTrib = "SEM GTIN";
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

    auto &d2 = NovoItem(nfe, "000002", "REFRIGERANTE 2L", C("1"), 12, C("12,00"), "22021000", "5405");
    d2.Prod.cEAN = "SEM GTIN";
    d2.Prod.cEANTrib = "SEM GTIN";
    d2.Prod.IndTot = TdfeIndicadorTotal::itSomaTotalNFe;
    d2.Imposto.ICMS.orig = TdfeOrigemMercadoria::oeNacional;
    d2.Imposto.ICMS.CST = TdfeCSTIcms::cst60;
    d2.Imposto.ICMS.vBCSTRet = C("10,00");
    d2.Imposto.ICMS.pST = C("18");
    d2.Imposto.ICMS.vICMSSubstituto = C("1,00");
    d2.Imposto.ICMS.vICMSSTRet = C("0,80");
    d2.Imposto.PIS.CST = TdfeCstPis::pis04;
    d2.Imposto.COFINS.CST = TdfeCstCofins::cof04;

    Totalizar(nfe);  // 103,00 of goods less 1,00 of discount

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

    auto &p1 = NovoPagamento(nfe, TdfeFormaPagamento::fpCartaoCredito, C("60,00"));
    p1.indPag = TdfeIndicadorPagamento::ipVista;
    p1.tpIntegra = TtpIntegra::tiPagNaoIntegrado;
    p1.CNPJ = "11222333000181";
    p1.tBand = TdfeBandeiraCartao::bcVisa;
    p1.cAut = "AUT123";
    NovoPagamento(nfe, TdfeFormaPagamento::fpDinheiro, C("50,00"));
    nfe.pag.vTroco = C("8,00");

    nfe.InfAdic.infCpl = "Obrigado pela preferência; volte sempre";
    nfe.InfAdic.infAdFisco = "DOCUMENTO EMITIDO POR ME OU EPP";
    nfe.infRespTec.CNPJ = "11222333000181";
    nfe.infRespTec.xContato = "SUPORTE VELKARO";
    nfe.infRespTec.email = "suporte@velkaro.com.br";
    nfe.infRespTec.fone = "1140028922";
}

// The pizzeria's note on credit with every group the writer knows filled, in any layout and
// model: references, parties, two items (ICMS charged with PIS and COFINS; tax substitution),
// transport, billing, card and cash with change, and the closing groups. Signed.
inline void PreencherCompleto(TNFe &nfe, double versao, int modelo) {
    PreencherIdentificacao(nfe, versao, modelo, VendaPizzariaPrazo());
    auto &r1 = nfe.Ide.NFref.Add();
    r1.refNFe = "35240311222333000181550010000001231123456788";
    auto &r2 = nfe.Ide.NFref.Add();
    r2.RefNF.cUF = 35;
    r2.RefNF.AAMM = "2402";
    r2.RefNF.CNPJ = "11222333000181";
    r2.RefNF.modelo = 1;
    r2.RefNF.serie = 1;
    r2.RefNF.nNF = 55;
    auto &r3 = nfe.Ide.NFref.Add();
    r3.RefNFP.cUF = 31;
    r3.RefNFP.AAMM = "2312";
    r3.RefNFP.CNPJCPF = "12345678909";
    r3.RefNFP.IE = "ISENTO";
    r3.RefNFP.modelo = "04";
    r3.RefNFP.nNF = 9;
    PreencherEmitente(nfe, PizzariaAcai(), TdfeCRT::crtRegimeNormal);
    PreencherDestinatario(nfe, JoseDAvila());
    PreencherLocais(nfe, false);
    PreencherCorpo(nfe);
    Assinar(nfe);
    if (modelo == 65) {
        nfe.infNFeSupl.qrCode = "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p="
                                "35240311222333000181650010000043211123456787|2|1|1|"
                                + std::string(40, 'A');
        nfe.infNFeSupl.urlChave = "https://www.nfce.fazenda.sp.gov.br/consulta";
    }
}

// The authorizer's answer to the complete note.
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

} // namespace nfe_amostra
