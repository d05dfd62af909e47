// The items of the NF-e reader: each det element is isolated first and made the field reader's
// whole document, so that an item's groups are searched only inside that item.

#include "fiscal_model/conversao_cst.h"
#include "fiscal_model/conversao_nfe.h"
#include "fiscal_model/fiscal_utils.h"
#include "fiscal_model/nfe_r.h"
#include "fiscal_model/nfe_r_campos.h"

using namespace dfeNFe;
using namespace dfeNFeR::campos;

namespace dfeNFeR {

namespace {

constexpr std::string_view kInicioItem = "<det nItem=";
constexpr std::string_view kFimItem = "</det>";

// The first item of r: from its start tag through its end tag.
std::string PrimeiroItem(const std::string &r) {
    const size_t a = r.find(kInicioItem);
    if (a == std::string::npos) return {};
    // An item without its end tag is not read, nor any after it.
    const size_t f = r.find(kFimItem);
    if (f == std::string::npos || f < a) return {};
    return r.substr(a, f + kFimItem.size() - a);
}

} // namespace

void TNFeR::LerItens() {
    TLeitor &l = Leitor;
    const std::string documento = l.Arquivo();
    // Everything from the first item up to the totals, without line breaks; a document without
    // totals after its items has no items.
    std::string r;
    const size_t a = documento.find(kInicioItem);
    const size_t t = documento.find("<total");
    if (a != std::string::npos && t != std::string::npos && t > a)
        r = SubstituirTodos(documento.substr(a, t - a), "\r\n", "");
    std::string c = PrimeiroItem(r);

    NFe.Det.Clear();
    // Whatever happens in an item, the whole document is put back for the groups after it.
    struct Restaurar {
        TLeitor &l;
        const std::string &d;
        ~Restaurar() { l.SetArquivo(d); }
    } restaurar{l, documento};

    while (c.find(kInicioItem) != std::string::npos) {
        l.SetArquivo(c);
        const size_t p = c.find("nItem=") + 7;
        const size_t q = p < c.size() ? c.find(FAspas, p) : std::string::npos;
        const std::string numeroTexto = p <= c.size() ? c.substr(p, q == std::string::npos ? std::string::npos : q - p) : "";
        const int numero = StrToIntLeitura(numeroTexto);

        const std::string atual = c;
        const size_t k = r.find(atual);
        if (k != std::string::npos) r.erase(k, atual.size());
        c = PrimeiroItem(r);

        const std::string aspa(1, FAspas);
        TDetCollectionItem &item = NFe.Det.New();
        item.Prod.nItem = numero;
        // A number not written as the integer reads back (a leading zero) finds no group: the
        // item keeps its number and empty values rather than the groups of the item before it,
        // which the field reader still holds at the lower levels.
        if (!l.rExtrai(1, "det nItem=" + aspa + std::to_string(numero) + aspa, "det").empty()) LerItem(item);
    }
}

void TNFeR::LerItem(TDetCollectionItem &item) {
    TLeitor &l = Leitor;
    item.infAdProd = Str(l, "infAdProd");
    LerProd(item.Prod);
    LerImposto(item);

    if (!l.rExtrai(2, "impostoDevol").empty()) {
        item.pDevol = Cur(l, tcDe2, "pDevol");
        if (!l.rExtrai(3, "IPI").empty()) item.vIPIDevol = Cur(l, tcDe2, "vIPIDevol");
    }
    if (!l.rExtrai(2, "obsItem").empty()) {
        if (!l.rExtrai(3, "obsCont").empty()) {
            item.obsCont.xCampo = l.rAtributo("xCampo").ComoTexto();
            item.obsCont.xTexto = Str(l, "xTexto");
        }
        if (!l.rExtrai(3, "obsFisco").empty()) {
            item.obsFisco.xCampo = l.rAtributo("xCampo").ComoTexto();
            item.obsFisco.xTexto = Str(l, "xTexto");
        }
    }
}

void TNFeR::LerProd(TProd &prod) {
    TLeitor &l = Leitor;
    const double versao = NFe.infNFe.Versao();
    // The product's fields are read even without a prod group, then as empty values; its
    // sub-groups are not looked for then, as the level below would still be another item's.
    const bool temProd = !l.rExtrai(2, "prod").empty();
    prod.cProd = Str(l, "cProd");
    prod.cEAN = Str(l, "cEAN");
    prod.cBarra = Str(l, "cBarra");
    prod.xProd = Str(l, "xProd");
    prod.NCM = Str(l, "NCM");
    prod.CEST = Str(l, "CEST");
    if (versao >= 4) {
        prod.indEscala = Conv(StrToIndEscala, Str(l, "indEscala"));
        prod.CNPJFab = Str(l, "CNPJFab");
        prod.cBenef = Str(l, "cBenef");
    }
    prod.EXTIPI = Str(l, "EXTIPI");
    prod.CFOP = Esp(l, "CFOP");
    prod.uCom = Str(l, "uCom");
    prod.qCom = Cur(l, tcDe4, "qCom");
    prod.vUnCom = Dbl(l, tcDe10, "vUnCom");
    prod.vProd = Cur(l, tcDe2, "vProd");
    prod.cEANTrib = Str(l, "cEANTrib");
    prod.cBarraTrib = Str(l, "cBarraTrib");
    prod.uTrib = Str(l, "uTrib");
    prod.qTrib = Cur(l, tcDe4, "qTrib");
    prod.vUnTrib = Dbl(l, tcDe10, "vUnTrib");
    prod.vFrete = Cur(l, tcDe2, "vFrete");
    prod.vSeg = Cur(l, tcDe2, "vSeg");
    prod.vDesc = Cur(l, tcDe2, "vDesc");
    prod.vOutro = Cur(l, tcDe2, "vOutro");
    // Read as a number (1 reads as the number 1) and converted from its text ("1").
    prod.IndTot = Conv(StrToIndicadorTotal, l.rCampo(tcDe2, "indTot").ComoTexto());
    prod.xPed = Str(l, "xPed");
    prod.nItemPed = Str(l, "nItemPed");
    prod.nRECOPI = Str(l, "nRECOPI");
    prod.nFCI = Str(l, "nFCI");

    if (!temProd) return;

    prod.NVE.Clear();
    Repetido(l, 3, "NVE", [&] { prod.NVE.New().NVE = Str(l, "NVE"); });

    prod.DI.Clear();
    Repetido(l, 3, "DI", [&] {
        TDICollectionItem &di = prod.DI.New();
        di.nDi = Str(l, "nDI");
        di.dDi = Data(l, tcDat, "dDI");
        di.xLocDesemb = Str(l, "xLocDesemb");
        di.UFDesemb = Str(l, "UFDesemb");
        di.dDesemb = Data(l, tcDat, "dDesemb");
        di.tpViaTransp = Conv(StrToTipoViaTransp, IntTexto(l, "tpViaTransp"));
        di.vAFRMM = Cur(l, tcDe2, "vAFRMM");
        di.tpIntermedio = Conv(StrToTipoIntermedio, IntTexto(l, "tpIntermedio"));
        di.CNPJ = l.rCampoCNPJCPF();
        di.UFTerceiro = Str(l, "UFTerceiro");
        di.cExportador = Str(l, "cExportador");
        di.adi.Clear();
        Repetido(l, 4, "adi", [&] {
            TAdiCollectionItem &adi = di.adi.New();
            adi.nAdicao = Int(l, "nAdicao");
            adi.nSeqAdi = Int(l, "nSeqAdic");
            adi.cFabricante = Str(l, "cFabricante");
            adi.vDescDI = Cur(l, tcDe2, "vDescDI");
            adi.nDraw = Str(l, "nDraw");
        });
    });

    prod.detExport.Clear();
    Repetido(l, 3, "detExport", [&] {
        TdetExportCollectionItem &ex = prod.detExport.New();
        ex.nDraw = Str(l, "nDraw");
        // exportInd is read even when absent, then as empty values.
        l.rExtrai(4, "exportInd");
        ex.nRE = Str(l, "nRE");
        ex.chNFe = Str(l, "chNFe");
        ex.qExport = Cur(l, tcDe4, "qExport");
    });

    prod.rastro.Clear();
    Repetido(l, 3, "rastro", [&] {
        TRastroCollectionItem &ra = prod.rastro.New();
        ra.nLote = Str(l, "nLote");
        ra.qLote = Cur(l, tcDe3, "qLote");
        ra.dFab = Data(l, tcDat, "dFab");
        ra.dVal = Data(l, tcDat, "dVal");
        ra.cAgreg = Str(l, "cAgreg");
    });

    if (!l.rExtrai(3, "veicProd").empty()) {
        TveicProd &v = prod.veicProd;
        v.tpOP = Conv(StrToTipoOperacao, Str(l, "tpOp"));
        v.chassi = Str(l, "chassi");
        v.cCor = Str(l, "cCor");
        v.xCor = Str(l, "xCor");
        v.pot = Str(l, "pot");
        v.Cilin = Str(l, "cilin");
        v.pesoL = Str(l, "pesoL");
        v.pesoB = Str(l, "pesoB");
        v.nSerie = Str(l, "nSerie");
        v.tpComb = Str(l, "tpComb");
        v.nMotor = Str(l, "nMotor");
        v.CMT = Str(l, "CMT");
        v.dist = Str(l, "dist");
        v.anoMod = Int(l, "anoMod");
        v.anoFab = Int(l, "anoFab");
        v.tpPint = Str(l, "tpPint");
        v.tpVeic = Int(l, "tpVeic");
        v.espVeic = Int(l, "espVeic");
        v.VIN = Str(l, "VIN");
        v.condVeic = Conv(StrToCondicaoVeiculo, Str(l, "condVeic"));
        v.cMod = Str(l, "cMod");
        v.cCorDENATRAN = Str(l, "cCorDENATRAN");
        v.lota = Int(l, "lota");
        v.tpRest = Int(l, "tpRest");
    }

    prod.med.Clear();
    Repetido(l, 3, "med", [&] {
        TmedCollectionItem &m = prod.med.New();
        m.cProdANVISA = Str(l, "cProdANVISA");
        m.xMotivoIsencao = Str(l, "xMotivoIsencao");
        m.nLote = Str(l, "nLote");
        m.qLote = Cur(l, tcDe3, "qLote");
        m.dFab = Data(l, tcDat, "dFab");
        m.dVal = Data(l, tcDat, "dVal");
        m.vPMC = Cur(l, tcDe2, "vPMC");
    });

    prod.arma.Clear();
    Repetido(l, 3, "arma", [&] {
        TarmaCollectionItem &a = prod.arma.New();
        a.tpArma = Conv(StrToTipoArma, Str(l, "tpArma"));
        a.nSerie = Str(l, "nSerie");
        a.nCano = Str(l, "nCano");
        a.descr = Str(l, "descr");
    });

    if (!l.rExtrai(3, "comb").empty()) LerComb(prod.comb);
}

void TNFeR::LerComb(TComb &comb) {
    TLeitor &l = Leitor;
    comb.cProdANP = Int(l, "cProdANP");
    comb.pMixGN = Cur(l, tcDe4, "pMixGN");
    comb.descANP = Str(l, "descANP");
    comb.pGLP = Cur(l, tcDe4, "pGLP");
    comb.pGNn = Cur(l, tcDe4, "pGNn");
    comb.pGNi = Cur(l, tcDe4, "pGNi");
    comb.vPart = Cur(l, tcDe2, "vPart");
    comb.CODIF = Esp(l, "CODIF");
    comb.qTemp = Cur(l, tcDe4, "qTemp");
    comb.UFcons = Str(l, "UFCons");
    // Names are found regardless of case: this is the comb group's first UFCons too.
    comb.ICMSCons.UFcons = Str(l, "UFcons");
    comb.pBio = Cur(l, tcDe4, "pBio");

    comb.origComb.Clear();
    Repetido(l, 4, "origComb", [&] {
        TorigCombCollectionItem &o = comb.origComb.New();
        o.indImport = Conv(StrToIndImport, Str(l, "indImport"));
        o.cUFOrig = Int(l, "cUFOrig");
        o.pOrig = Cur(l, tcDe4, "pOrig");
    });
    if (!l.rExtrai(4, "CIDE").empty()) {
        comb.CIDE.qBCProd = Cur(l, tcDe4, "qBCProd");
        comb.CIDE.vAliqProd = Cur(l, tcDe4, "vAliqProd");
        comb.CIDE.vCIDE = Cur(l, tcDe2, "vCIDE");
    }
    if (!l.rExtrai(4, "encerrante").empty()) {
        comb.encerrante.nBico = Int(l, "nBico");
        comb.encerrante.nBomba = Int(l, "nBomba");
        comb.encerrante.nTanque = Int(l, "nTanque");
        comb.encerrante.vEncIni = Cur(l, tcDe3, "vEncIni");
        comb.encerrante.vEncFin = Cur(l, tcDe3, "vEncFin");
    }
    if (!l.rExtrai(4, "ICMSComb").empty()) {
        comb.ICMS.vBCICMS = Cur(l, tcDe2, "vBCICMS");
        comb.ICMS.vICMS = Cur(l, tcDe2, "vICMS");
        comb.ICMS.vBCICMSST = Cur(l, tcDe2, "vBCICMSST");
        comb.ICMS.vICMSST = Cur(l, tcDe2, "vICMSST");
    }
    if (!l.rExtrai(4, "ICMSInter").empty()) {
        comb.ICMSInter.vBCICMSSTDest = Cur(l, tcDe2, "vBCICMSSTDest");
        comb.ICMSInter.vICMSSTDest = Cur(l, tcDe2, "vICMSSTDest");
    }
    if (!l.rExtrai(4, "ICMSCons").empty()) {
        comb.ICMSCons.vBCICMSSTCons = Cur(l, tcDe2, "vBCICMSSTCons");
        comb.ICMSCons.vICMSSTCons = Cur(l, tcDe2, "vICMSSTCons");
        comb.ICMSCons.UFcons = Str(l, "UFCons");
    }
}

void TNFeR::LerImposto(TDetCollectionItem &item) {
    TLeitor &l = Leitor;
    TImposto &imp = item.Imposto;
    const bool temImposto = !l.rExtrai(2, "imposto").empty();
    imp.vTotTrib = Cur(l, tcDe2, "vTotTrib");
    if (!temImposto) return;

    if (!l.rExtrai(3, "ICMS").empty()) LerICMS(imp.ICMS);

    if (!l.rExtrai(3, "ICMSUFDest").empty()) {
        TICMSUFDest &u = imp.ICMSUFDest;
        u.vBCUFDest = Cur(l, tcDe2, "vBCUFDest");
        u.vBCFCPUFDest = Cur(l, tcDe2, "vBCFCPUFDest");
        u.pFCPUFDest = Cur(l, tcDe2, "pFCPUFDest");
        u.pICMSUFDest = Cur(l, tcDe2, "pICMSUFDest");
        u.pICMSInter = Cur(l, tcDe2, "pICMSInter");
        u.pICMSInterPart = Cur(l, tcDe2, "pICMSInterPart");
        u.vFCPUFDest = Cur(l, tcDe2, "vFCPUFDest");
        u.vICMSUFDest = Cur(l, tcDe2, "vICMSUFDest");
        u.vICMSUFRemet = Cur(l, tcDe2, "vICMSUFRemet");
    }

    if (!l.rExtrai(3, "IPI").empty()) {
        TIPI &ipi = imp.IPI;
        ipi.clEnq = Str(l, "clEnq");
        ipi.CNPJProd = Str(l, "CNPJProd");
        ipi.cSelo = Str(l, "cSelo");
        ipi.qSelo = Int(l, "qSelo");
        ipi.cEnq = Str(l, "cEnq");
        // Without a taxed or untaxed group the code follows the note's direction.
        if (NFe.Ide.tpNF == TdfeTipoNFe::tnEntrada) ipi.CST = TdfeCstIpi::ipi53;
        else if (NFe.Ide.tpNF == TdfeTipoNFe::tnSaida) ipi.CST = TdfeCstIpi::ipi03;
        if (!l.rExtrai(3, "IPITrib").empty()) {
            ipi.CST = Conv(StrToCSTIpi, Str(l, "CST"));
            ipi.vBC = Cur(l, tcDe2, "vBC");
            ipi.qUnid = Cur(l, tcDe4, "qUnid");
            ipi.vUnid = Cur(l, tcDe4, "vUnid");
            ipi.pIPI = Cur(l, tcDe2, "pIPI");
            ipi.vIPI = Cur(l, tcDe2, "vIPI");
        }
        if (!l.rExtrai(3, "IPINT").empty()) ipi.CST = Conv(StrToCSTIpi, Str(l, "CST"));
    }

    if (!l.rExtrai(3, "II").empty()) {
        imp.II.vBc = Cur(l, tcDe2, "vBC");
        imp.II.vDespAdu = Cur(l, tcDe2, "vDespAdu");
        imp.II.vII = Cur(l, tcDe2, "vII");
        imp.II.vIOF = Cur(l, tcDe2, "vIOF");
    }

    if (!l.rExtrai(3, "PIS").empty()) {
        imp.PIS.CST = Conv(StrToCSTPis, Str(l, "CST"));
        imp.PIS.vBC = Cur(l, tcDe2, "vBC");
        imp.PIS.pPIS = Cur(l, tcDe2, "pPIS");
        imp.PIS.vPIS = Cur(l, tcDe2, "vPIS");
        imp.PIS.qBCProd = Cur(l, tcDe4, "qBCProd");
        imp.PIS.vAliqProd = Cur(l, tcDe4, "vAliqProd");
    }
    if (!l.rExtrai(3, "PISST").empty()) {
        imp.PISST.vBc = Cur(l, tcDe2, "vBC");
        imp.PISST.pPis = Cur(l, tcDe2, "pPIS");
        imp.PISST.qBCProd = Cur(l, tcDe4, "qBCProd");
        imp.PISST.vAliqProd = Cur(l, tcDe4, "vAliqProd");
        imp.PISST.vPIS = Cur(l, tcDe2, "vPIS");
        imp.PISST.indSomaPISST = Conv(StrToIndSomaPISST, Str(l, "indSomaPISST"));
    }
    if (!l.rExtrai(3, "COFINS").empty()) {
        imp.COFINS.CST = Conv(StrToCSTCofins, Str(l, "CST"));
        imp.COFINS.vBC = Cur(l, tcDe2, "vBC");
        imp.COFINS.pCOFINS = Cur(l, tcDe2, "pCOFINS");
        imp.COFINS.qBCProd = Cur(l, tcDe4, "qBCProd");
        imp.COFINS.vAliqProd = Cur(l, tcDe4, "vAliqProd");
        imp.COFINS.vCOFINS = Cur(l, tcDe2, "vCOFINS");
    }
    if (!l.rExtrai(3, "COFINSST").empty()) {
        imp.COFINSST.vBC = Cur(l, tcDe2, "vBC");
        imp.COFINSST.pCOFINS = Cur(l, tcDe2, "pCOFINS");
        imp.COFINSST.qBCProd = Cur(l, tcDe4, "qBCProd");
        imp.COFINSST.vAliqProd = Cur(l, tcDe4, "vAliqProd");
        imp.COFINSST.vCOFINS = Cur(l, tcDe2, "vCOFINS");
        imp.COFINSST.indSomaCOFINSST = Conv(StrToIndSomaCOFINSST, Str(l, "indSomaCOFINSST"));
    }

    if (!l.rExtrai(3, "ISSQN").empty()) {
        TISSQN &iss = imp.ISSQN;
        iss.vBC = Cur(l, tcDe2, "vBC");
        iss.vAliq = Cur(l, tcDe2, "vAliq");
        iss.vISSQN = Cur(l, tcDe2, "vISSQN");
        iss.cMunFG = Int(l, "cMunFG");
        iss.cListServ = Str(l, "cListServ");
        iss.cSitTrib = Conv(StrToISSQNcSitTrib, Str(l, "cSitTrib"));
        iss.vDeducao = Cur(l, tcDe2, "vDeducao");
        iss.vOutro = Cur(l, tcDe2, "vOutro");
        iss.vDescIncond = Cur(l, tcDe2, "vDescIncond");
        iss.vDescCond = Cur(l, tcDe2, "vDescCond");
        iss.vISSRet = Cur(l, tcDe2, "vISSRet");
        iss.indISS = Conv(StrToIndISS, Str(l, "indISS"));
        iss.cServico = Str(l, "cServico");
        iss.cMun = Int(l, "cMun");
        iss.cPais = Int(l, "cPais");
        iss.nProcesso = Str(l, "nProcesso");
        iss.indIncentivo = Conv(StrToIndIncentivo, Str(l, "indIncentivo"));
    }
}

void TNFeR::LerICMS(TICMS &icms) {
    TLeitor &l = Leitor;
    // The situation group inside ICMS is not extracted: the first element of each name in the
    // ICMS group is the situation group's own.
    icms.orig = Conv(StrToOrigemMercadoria, Str(l, "orig"));
    icms.CST = Conv(StrToCSTIcms, Str(l, "CST"));
    icms.CSOSN = Conv(StrToCSOSNIcms, IntTexto(l, "CSOSN"));
    icms.modBC = Conv(StrToDeterminacaoBaseIcms, Str(l, "modBC"));
    icms.pRedBC = Cur(l, tcDe2, "pRedBC");
    icms.vBC = Cur(l, tcDe2, "vBC");
    icms.pICMS = Cur(l, tcDe2, "pICMS");
    icms.vICMSOp = Cur(l, tcDe2, "vICMSOp");
    icms.pDif = Cur(l, tcDe4, "pDif");
    icms.vICMSDif = Cur(l, tcDe2, "vICMSDif");
    icms.vICMS = Cur(l, tcDe2, "vICMS");
    icms.vBCFCP = Cur(l, tcDe2, "vBCFCP");
    icms.pFCP = Cur(l, tcDe4, "pFCP");
    icms.vFCP = Cur(l, tcDe2, "vFCP");
    icms.modBCST = Conv(StrToDeterminacaoBaseIcmsST, Str(l, "modBCST"));
    icms.pMVAST = Cur(l, tcDe2, "pMVAST");
    icms.pRedBCST = Cur(l, tcDe2, "pRedBCST");
    icms.vBCST = Cur(l, tcDe2, "vBCST");
    icms.pICMSST = Cur(l, tcDe2, "pICMSST");
    icms.vICMSST = Cur(l, tcDe2, "vICMSST");
    icms.vBCFCPST = Cur(l, tcDe2, "vBCFCPST");
    icms.pFCPST = Cur(l, tcDe4, "pFCPST");
    icms.vFCPST = Cur(l, tcDe2, "vFCPST");
    icms.UFST = Str(l, "UFST");
    icms.pBCOp = Cur(l, tcDe2, "pBCOp");
    icms.vBCSTRet = Cur(l, tcDe2, "vBCSTRet");
    icms.vICMSSTRet = Cur(l, tcDe2, "vICMSSTRet");
    icms.vICMSDeson = Cur(l, tcDe2, "vICMSDeson");
    icms.vBCFCPSTRet = Cur(l, tcDe2, "vBCFCPSTRet");
    icms.pFCPSTRet = Cur(l, tcDe4, "pFCPSTRet");
    icms.vFCPSTRet = Cur(l, tcDe2, "vFCPSTRet");
    icms.pST = Cur(l, tcDe4, "pST");
    icms.motDesICMS = Conv(StrToMotivoDesoneracaoICMS, Str(l, "motDesICMS"));
    icms.pCredSN = Cur(l, tcDe2, "pCredSN");
    icms.vCredICMSSN = Cur(l, tcDe2, "vCredICMSSN");
    icms.vBCSTDest = Cur(l, tcDe2, "vBCSTDest");
    icms.vICMSSTDest = Cur(l, tcDe2, "vICMSSTDest");
    icms.pRedBCEfet = Cur(l, tcDe4, "pRedBCEfet");
    icms.vBCEfet = Cur(l, tcDe2, "vBCEfet");
    icms.pICMSEfet = Cur(l, tcDe4, "pICMSEfet");
    icms.vICMSEfet = Cur(l, tcDe2, "vICMSEfet");
    icms.vICMSSTDeson = Cur(l, tcDe2, "vICMSSTDeson");
    icms.motDesICMSST = Conv(StrToMotivoDesoneracaoICMS, Str(l, "motDesICMSST"));
    icms.pFCPDif = Cur(l, tcDe4, "pFCPDif");
    icms.vFCPDif = Cur(l, tcDe2, "vFCPDif");
    icms.vFCPEfet = Cur(l, tcDe2, "vFCPEfet");
    icms.adRemICMS = Cur(l, tcDe4, "adRemICMS");
    icms.vICMSMono = Cur(l, tcDe2, "vICMSMono");
    icms.adRemICMSReten = Cur(l, tcDe4, "adRemICMSReten");
    icms.vICMSMonoReten = Cur(l, tcDe2, "vICMSMonoReten");
    icms.vICMSMonoDif = Cur(l, tcDe2, "vICMSMonoDif");
    icms.adRemICMSRet = Cur(l, tcDe4, "adRemICMSRet");
    icms.vICMSMonoRet = Cur(l, tcDe2, "vICMSMonoRet");
    icms.qBCMono = Cur(l, tcDe4, "qBCMono");
    icms.qBCMonoReten = Cur(l, tcDe4, "qBCMonoReten");
    icms.pRedAdRem = Cur(l, tcDe4, "pRedAdRem");
    icms.motRedAdRem = Conv(StrToMotRedAdRem, Str(l, "motRedAdRem"));
    icms.qBCMonoRet = Cur(l, tcDe4, "qBCMonoRet");
    icms.vICMSMonoOp = Cur(l, tcDe2, "vICMSMonoOp");
    icms.vICMSSubstituto = Cur(l, tcDe2, "vICMSSubstituto");

    // The same CST heads several situation groups: the group present tells them apart.
    if (!l.rExtrai(4, "ICMSPart").empty()) {
        if (icms.CST == TdfeCSTIcms::cst10) icms.CST = TdfeCSTIcms::cstPart10;
        else if (icms.CST == TdfeCSTIcms::cst90) icms.CST = TdfeCSTIcms::cstPart90;
    } else if (!l.rExtrai(4, "ICMSST").empty()) {
        if (icms.CST == TdfeCSTIcms::cst41) icms.CST = TdfeCSTIcms::cstRep41;
        else if (icms.CST == TdfeCSTIcms::cst60) icms.CST = TdfeCSTIcms::cstRep60;
    }
}

} // namespace dfeNFeR
