// The groups after the items: totals, transport, billing, payment, intermediary, additional
// information, export, purchase, sugar cane, technical responsible, the signature, the NFC-e
// supplement and the authorization protocol.

#include "fiscal_model/conversao_nfe.h"
#include "fiscal_model/conversao_pagamento.h"
#include "fiscal_model/fiscal_utils.h"
#include "fiscal_model/nfe_r.h"
#include "fiscal_model/nfe_r_campos.h"

using namespace dfeNFe;
using namespace dfeNFeR::campos;

namespace dfeNFeR {

void TNFeR::LerTotal() {
    TLeitor &l = Leitor;
    if (l.rExtrai(1, "total").empty()) return;
    if (!l.rExtrai(2, "ICMSTot").empty()) {
        TICMSTot &t = NFe.Total.ICMSTot;
        t.vBC = Cur(l, tcDe2, "vBC");
        t.vICMS = Cur(l, tcDe2, "vICMS");
        t.vICMSDeson = Cur(l, tcDe2, "vICMSDeson");
        t.vFCPUFDest = Cur(l, tcDe2, "vFCPUFDest");
        t.vICMSUFDest = Cur(l, tcDe2, "vICMSUFDest");
        t.vICMSUFRemet = Cur(l, tcDe2, "vICMSUFRemet");
        t.vFCP = Cur(l, tcDe2, "vFCP");
        t.vBCST = Cur(l, tcDe2, "vBCST");
        t.vST = Cur(l, tcDe2, "vST");
        t.vFCPST = Cur(l, tcDe2, "vFCPST");
        t.vFCPSTRet = Cur(l, tcDe2, "vFCPSTRet");
        t.qBCMono = Cur(l, tcDe2, "qBCMono");
        t.vICMSMono = Cur(l, tcDe2, "vICMSMono");
        t.qBCMonoReten = Cur(l, tcDe2, "qBCMonoReten");
        t.vICMSMonoReten = Cur(l, tcDe2, "vICMSMonoReten");
        t.qBCMonoRet = Cur(l, tcDe2, "qBCMonoRet");
        t.vICMSMonoRet = Cur(l, tcDe2, "vICMSMonoRet");
        t.vProd = Cur(l, tcDe2, "vProd");
        t.vFrete = Cur(l, tcDe2, "vFrete");
        t.vSeg = Cur(l, tcDe2, "vSeg");
        t.vDesc = Cur(l, tcDe2, "vDesc");
        t.vII = Cur(l, tcDe2, "vII");
        t.vIPI = Cur(l, tcDe2, "vIPI");
        t.vIPIDevol = Cur(l, tcDe2, "vIPIDevol");
        t.vPIS = Cur(l, tcDe2, "vPIS");
        t.vCOFINS = Cur(l, tcDe2, "vCOFINS");
        t.vOutro = Cur(l, tcDe2, "vOutro");
        t.vNF = Cur(l, tcDe2, "vNF");
        t.vTotTrib = Cur(l, tcDe2, "vTotTrib");
    }
    if (!l.rExtrai(2, "ISSQNtot").empty()) {
        TISSQNtot &t = NFe.Total.ISSQNtot;
        t.vServ = Cur(l, tcDe2, "vServ");
        t.vBC = Cur(l, tcDe2, "vBC");
        t.vISS = Cur(l, tcDe2, "vISS");
        t.vPIS = Cur(l, tcDe2, "vPIS");
        t.vCOFINS = Cur(l, tcDe2, "vCOFINS");
        if (NFe.infNFe.Versao() >= 3) {
            t.dCompet = Data(l, tcDat, "dCompet");
            t.vDeducao = Cur(l, tcDe2, "vDeducao");
            t.vOutro = Cur(l, tcDe2, "vOutro");
            t.vDescIncond = Cur(l, tcDe2, "vDescIncond");
            t.vDescCond = Cur(l, tcDe2, "vDescCond");
            t.vISSRet = Cur(l, tcDe2, "vISSRet");
            t.cRegTrib = Conv(StrToRegTribISSQN, Str(l, "cRegTrib"));
        }
    }
    if (!l.rExtrai(2, "retTrib").empty()) {
        TretTrib &t = NFe.Total.retTrib;
        t.vRetPIS = Cur(l, tcDe2, "vRetPIS");
        t.vRetCOFINS = Cur(l, tcDe2, "vRetCOFINS");
        t.vRetCSLL = Cur(l, tcDe2, "vRetCSLL");
        t.vBCIRRF = Cur(l, tcDe2, "vBCIRRF");
        t.vIRRF = Cur(l, tcDe2, "vIRRF");
        t.vBCRetPrev = Cur(l, tcDe2, "vBCRetPrev");
        t.vRetPrev = Cur(l, tcDe2, "vRetPrev");
    }
}

void TNFeR::LerTransp() {
    TLeitor &l = Leitor;
    if (l.rExtrai(1, "transp").empty()) return;
    TTransp &tr = NFe.Transp;
    tr.modFrete = Conv(StrToModalidadeFrete, Str(l, "modFrete"));
    tr.vagao = Str(l, "vagao");
    tr.balsa = Str(l, "balsa");
    if (!l.rExtrai(2, "transporta").empty()) {
        tr.Transporta.CNPJCPF = l.rCampoCNPJCPF();
        tr.Transporta.xNome = Str(l, "xNome");
        tr.Transporta.IE = Str(l, "IE");
        tr.Transporta.xEnder = Str(l, "xEnder");
        tr.Transporta.xMun = Str(l, "xMun");
        tr.Transporta.UF = Str(l, "UF");
    }
    if (!l.rExtrai(2, "retTransp").empty()) {
        tr.retTransp.vServ = Cur(l, tcDe2, "vServ");
        tr.retTransp.vBCRet = Cur(l, tcDe2, "vBCRet");
        tr.retTransp.pICMSRet = Cur(l, tcDe2, "pICMSRet");
        tr.retTransp.vICMSRet = Cur(l, tcDe2, "vICMSRet");
        tr.retTransp.CFOP = Esp(l, "CFOP");
        tr.retTransp.cMunFG = StrToIntLeitura(Str(l, "cMunFG"));
    }
    if (!l.rExtrai(2, "veicTransp").empty()) {
        tr.veicTransp.placa = Str(l, "placa");
        tr.veicTransp.UF = Str(l, "UF");
        tr.veicTransp.RNTC = Str(l, "RNTC");
    }
    tr.Reboque.Clear();
    Repetido(l, 2, "reboque", [&] {
        TreboqueCollectionItem &r = tr.Reboque.New();
        r.placa = Str(l, "placa");
        r.UF = Str(l, "UF");
        r.RNTC = Str(l, "RNTC");
    });
    tr.Vol.Clear();
    Repetido(l, 2, "vol", [&] {
        TVolCollectionItem &v = tr.Vol.New();
        v.qVol = Int(l, "qVol");
        v.esp = Str(l, "esp");
        v.marca = Str(l, "marca");
        v.nVol = Str(l, "nVol");
        v.pesoL = Cur(l, tcDe3, "pesoL");
        v.pesoB = Cur(l, tcDe3, "pesoB");
        v.Lacres.Clear();
        Repetido(l, 3, "lacres", [&] { v.Lacres.New().nLacre = Str(l, "nLacre"); });
    });
}

void TNFeR::LerCobr() {
    TLeitor &l = Leitor;
    if (l.rExtrai(1, "cobr").empty()) return;
    if (!l.rExtrai(1, "fat").empty()) {
        TFat &fat = NFe.Cobr.Fat;
        fat.nFat = Str(l, "nFat");
        fat.vOrig = Cur(l, tcDe2, "vOrig");
        fat.vDesc = Cur(l, tcDe2, "vDesc");
        fat.vLiq = Cur(l, tcDe2, "vLiq");
    }
    NFe.Cobr.Dup.Clear();
    Repetido(l, 1, "dup", [&] {
        TDupCollectionItem &d = NFe.Cobr.Dup.New();
        d.nDup = Str(l, "nDup");
        d.dVenc = Data(l, tcDat, "dVenc");
        d.vDup = Cur(l, tcDe2, "vDup");
    });
}

void TNFeR::LerPag() {
    TLeitor &l = Leitor;
    const double versao = NFe.infNFe.Versao();
    if (versao < 3) return;
    TpagCollection &pag = NFe.pag;
    pag.Clear();
    auto lerOcorrencia = [&] {
        TpagCollectionItem &p = pag.New();
        p.indPag = Conv(StrToIndicadorPagamento, Str(l, "indPag"));
        p.tPag = Conv(StrToFormaPagamento, Str(l, "tPag"));
        p.xPag = Str(l, "xPag");
        p.vPag = Cur(l, tcDe2, "vPag");
        if (!l.rExtrai(2, "card").empty()) {
            p.tpIntegra = Conv(StrToTpIntegra, Str(l, "tpIntegra"));
            p.CNPJ = Str(l, "CNPJ");
            p.tBand = Conv(StrToBandeiraCartao, Str(l, "tBand"));
            p.cAut = Str(l, "cAut");
        }
    };
    if (versao < 4) {
        Repetido(l, 1, "pag", lerOcorrencia);
        return;
    }
    if (!l.rExtrai(1, "pag").empty()) pag.vTroco = Cur(l, tcDe2, "vTroco");
    Repetido(l, 1, "detPag", lerOcorrencia);
}

void TNFeR::LerInfIntermed() {
    TLeitor &l = Leitor;
    if (l.rExtrai(1, "infIntermed").empty()) return;
    NFe.infIntermed.CNPJ = Str(l, "CNPJ");
    NFe.infIntermed.idCadIntTran = Str(l, "idCadIntTran");
}

void TNFeR::LerInfAdic() {
    TLeitor &l = Leitor;
    if (l.rExtrai(1, "infAdic").empty()) return;
    TInfAdic &ad = NFe.InfAdic;
    ad.infAdFisco = Str(l, "infAdFisco");
    ad.infCpl = Str(l, "infCpl");
    ad.obsCont.Clear();
    Repetido(l, 2, "obsCont", [&] {
        TobsContCollectionItem &o = ad.obsCont.New();
        o.xCampo = l.rAtributo("xCampo").ComoTexto();
        o.xTexto = Str(l, "xTexto");
    });
    ad.obsFisco.Clear();
    Repetido(l, 2, "obsFisco", [&] {
        TobsFiscoCollectionItem &o = ad.obsFisco.New();
        o.xCampo = l.rAtributo("xCampo").ComoTexto();
        o.xTexto = Str(l, "xTexto");
    });
    ad.procRef.Clear();
    Repetido(l, 2, "procRef", [&] {
        TprocRefCollectionItem &p = ad.procRef.New();
        p.nProc = Str(l, "nProc");
        p.indProc = Conv(StrToIndicadorProcesso, Str(l, "indProc"));
        p.tpAto = Conv(StrToTpAto, Str(l, "tpAto"));
    });
}

void TNFeR::LerExporta() {
    TLeitor &l = Leitor;
    if (l.rExtrai(1, "exporta").empty()) return;
    TExporta &ex = NFe.exporta;
    ex.UFembarq = Str(l, "UFEmbarq");
    ex.xLocEmbarq = Str(l, "xLocEmbarq");
    ex.UFSaidaPais = Str(l, "UFSaidaPais");
    ex.xLocExporta = Str(l, "xLocExporta");
    ex.xLocDespacho = Str(l, "xLocDespacho");
}

void TNFeR::LerCompra() {
    TLeitor &l = Leitor;
    if (l.rExtrai(1, "compra").empty()) return;
    NFe.compra.xNEmp = Str(l, "xNEmp");
    NFe.compra.xPed = Str(l, "xPed");
    NFe.compra.xCont = Str(l, "xCont");
}

void TNFeR::LerCana() {
    TLeitor &l = Leitor;
    if (l.rExtrai(1, "cana").empty()) return;
    TCana &cana = NFe.cana;
    cana.safra = Str(l, "safra");
    cana.ref = Str(l, "ref");
    cana.qTotMes = Dbl(l, tcDe10, "qTotMes");
    cana.qTotAnt = Dbl(l, tcDe10, "qTotAnt");
    cana.qTotGer = Dbl(l, tcDe10, "qTotGer");
    cana.vFor = Cur(l, tcDe2, "vFor");
    cana.vTotDed = Cur(l, tcDe2, "vTotDed");
    cana.vLiqFor = Cur(l, tcDe2, "vLiqFor");
    cana.fordia.Clear();
    Repetido(l, 2, "forDia", [&] {
        TForDiaCollectionItem &f = cana.fordia.New();
        f.dia = StrToIntLeitura(l.rAtributo("dia").ComoTexto());
        f.qtde = Cur(l, tcDe10, "qtde");
    });
    cana.deduc.Clear();
    Repetido(l, 2, "deduc", [&] {
        TDeducCollectionItem &d = cana.deduc.New();
        d.xDed = Str(l, "xDed");
        d.vDed = Cur(l, tcDe2, "vDed");
    });
}

void TNFeR::LerInfRespTec() {
    TLeitor &l = Leitor;
    if (l.rExtrai(1, "infRespTec").empty()) return;
    TinfRespTec &rt = NFe.infRespTec;
    rt.CNPJ = Str(l, "CNPJ");
    rt.xContato = Str(l, "xContato");
    rt.email = Str(l, "email");
    rt.fone = Str(l, "fone");
    rt.idCSRT = Int(l, "idCSRT");
    rt.hashCSRT = Str(l, "hashCSRT");
}

void TNFeR::LerAssinatura() {
    TLeitor &l = Leitor;
    // From the whole document: the note's own signature comes before any later one.
    l.SetGrupo(l.Arquivo());
    TSignature &s = NFe.signature;
    s.URI = l.rAtributo("Reference URI=").ComoTexto();
    s.DigestValue = Str(l, "DigestValue");
    s.SignatureValue = Str(l, "SignatureValue");
    s.X509Certificate = Str(l, "X509Certificate");
}

void TNFeR::LerInfNFeSupl() {
    TLeitor &l = Leitor;
    if (l.rExtrai(1, "infNFeSupl").empty()) return;
    std::string qr = Str(l, "qrCode");
    // The field read drops one CDATA wrapper; a second one left in the text goes here.
    const size_t ini = qr.find("<![CDATA[");
    if (ini != std::string::npos) qr.erase(ini, 9);
    const size_t fim = qr.find("]]>");
    if (fim != std::string::npos) qr.erase(fim, 3);
    NFe.infNFeSupl.qrCode = qr;
    NFe.infNFeSupl.urlChave = Str(l, "urlChave");
}

void TNFeR::LerProtNFe() {
    TLeitor &l = Leitor;
    if (l.rExtrai(1, "protNFe").empty()) return;
    TProcNFe &p = NFe.procNFe;
    p.tpAmb = Conv(StrToTipoAmbiente, Str(l, "tpAmb"));
    p.verAplic = Str(l, "verAplic");
    p.chNFe = Str(l, "chNFe");
    p.dhRecbto = Data(l, tcDatHor, "dhRecbto");
    p.nProt = Str(l, "nProt");
    p.digVal = Str(l, "digVal");
    p.cStat = Int(l, "cStat");
    p.xMotivo = Str(l, "xMotivo");
    p.cMsg = Int(l, "cMsg");
    p.xMsg = Str(l, "xMsg");
}

} // namespace dfeNFeR
