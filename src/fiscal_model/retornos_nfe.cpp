#include "fiscal_model/retornos_nfe.h"

#include "fiscal_model/retorno_campos.h"

namespace {

using retorno_campos::Ambiente;
using retorno_campos::DataHora;
using retorno_campos::Inteiro;
using retorno_campos::Texto;

std::string Versao(TLeitor &l) { return l.rAtributo("versao").ComoTexto(); }

bool CancelamentoHomologado(int cStat) { return cStat == 101 || cStat == 151 || cStat == 155; }

bool TemProtocolo(int cStat) {
    switch (cStat) {
    case 100: case 101: case 104: case 110: case 150: case 151: case 155: case 301: case 302: case 303:
        return true;
    default:
        return false;
    }
}

// The infProt of the protNFe group just cut at level 2.
void LerProtNFe(TLeitor &l, TProcNFe &p) {
    p.Versao = Versao(l);
    l.rExtrai(3, "infProt");
    p.tpAmb = Ambiente(l);
    p.verAplic = Texto(l, "verAplic");
    p.chNFe = Texto(l, "chNFe");
    p.dhRecbto = DataHora(l, "dhRecbto");
    p.nProt = Texto(l, "nProt");
    p.digVal = Texto(l, "digVal");
    p.cStat = Inteiro(l, "cStat");
    p.xMotivo = Texto(l, "xMotivo");
    p.cMsg = Inteiro(l, "cMsg");
    p.xMsg = Texto(l, "xMsg");
}

} // namespace

bool TRetConsStatServ::LerXml() {
    try {
        TLeitor &l = Leitor;
        l.SetGrupo(l.Arquivo());
        if (l.rExtrai(1, "retConsStatServ" + FtagGrupoMsg).empty()) return false;
        versao = Versao(l);
        tpAmb = Ambiente(l);
        verAplic = Texto(l, "verAplic");
        cStat = Inteiro(l, "cStat");
        xMotivo = Texto(l, "xMotivo");
        cUF = Inteiro(l, "cUF");
        dhRecbto = DataHora(l, "dhRecbto");
        tMed = Inteiro(l, "tMed");
        dhRetorno = DataHora(l, "dhRetorno");
        xObs = Texto(l, "xObs");
        return true;
    } catch (...) {
        return false;
    }
}

bool TretEnvNFe::LerXml() {
    try {
        TLeitor &l = Leitor;
        if (l.rExtrai(1, "retEnviNFe").empty()) return false;
        versao = Versao(l);
        tpAmb = Ambiente(l);
        verAplic = Texto(l, "verAplic");
        cStat = Inteiro(l, "cStat");
        xMotivo = Texto(l, "xMotivo");
        cUF = Inteiro(l, "cUF");
        infRec.nRec = Texto(l, "nRec");
        infRec.dhRecbto = DataHora(l, "dhRecbto");
        infRec.tMed = Inteiro(l, "tMed");
        XMLprotNFe = l.rExtrai(2, "protNFe");
        if (!XMLprotNFe.empty()) LerProtNFe(l, protNFe);
        return true;
    } catch (...) {
        return false;
    }
}

bool TRetConsReciDFe::LerXML() {
    try {
        TLeitor &l = Leitor;
        if (l.rExtrai(1, "retConsReci" + FtagGrupoMsg).empty()) return false;
        versao = Versao(l);
        tpAmb = Ambiente(l);
        verAplic = Texto(l, "verAplic");
        nRec = Texto(l, "nRec");
        cStat = Inteiro(l, "cStat");
        xMotivo = Texto(l, "xMotivo");
        cUF = Inteiro(l, "cUF");
        cMsg = Inteiro(l, "cMsg");
        xMsg = Texto(l, "xMsg");
        // Only a processed batch carries the protocols of its documents.
        if (cStat == 104) {
            const std::string tagProt = "prot" + FtagGrupoMsg;
            const std::string tagChave = "ch" + FtagGrupoMsg;
            for (int i = 1;; ++i) {
                const std::string prot = l.rExtrai(2, tagProt, "", i);
                if (prot.empty()) break;
                TProtDFeCollectionItem &p = ProtDFe.New();
                p.XMLprotDFe = prot;
                l.rExtrai(3, "infProt");
                p.Id = l.rAtributo("Id=").ComoTexto();
                p.tpAmb = Ambiente(l);
                p.verAplic = Texto(l, "verAplic");
                p.chDFe = Texto(l, tagChave.c_str());
                p.dhRecbto = DataHora(l, "dhRecbto");
                p.nProt = Texto(l, "nProt");
                p.digVal = Texto(l, "digVal");
                p.cStat = Inteiro(l, "cStat");
                p.xMotivo = Texto(l, "xMotivo");
                p.cMSg = Inteiro(l, "cMsg");
                p.xMsg = Texto(l, "xMsg");
            }
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool TRetConsSitNFe::LerXml() {
    try {
        TLeitor &l = Leitor;
        if (l.rExtrai(1, "retConsSitNFe").empty()) return false;
        versao = Versao(l);
        tpAmb = Ambiente(l);
        verAplic = Texto(l, "verAplic");
        nRec = Texto(l, "nRec");
        cStat = Inteiro(l, "cStat");
        xMotivo = Texto(l, "xMotivo");
        cUF = Inteiro(l, "cUF");
        dhRecbto = DataHora(l, "dhRecbto");
        chNfe = Texto(l, "chNFe");

        if (TemProtocolo(cStat)) {
            XMLprotNFe = l.rExtrai(2, "protNFe");
            LerProtNFe(l, protNFe);
        }

        retCancNFe.cStat = 0;
        if (CancelamentoHomologado(cStat) && !l.rExtrai(2, "infCanc").empty()) {
            retCancNFe.tpAmb = Ambiente(l);
            retCancNFe.verAplic = Texto(l, "verAplic");
            retCancNFe.cStat = Inteiro(l, "cStat");
            retCancNFe.xMotivo = Texto(l, "xMotivo");
            retCancNFe.cUF = Inteiro(l, "cUF");
            retCancNFe.chNFE = Texto(l, "chNFe");
            retCancNFe.dhRecbto = DataHora(l, "dhRecbto");
            retCancNFe.nProt = Texto(l, "nProt");
        }

        procEventoNFe.Clear();
        for (int i = 1;; ++i) {
            const std::string proc = l.rExtrai(2, "procEventoNFe", "", i);
            if (proc.empty()) break;
            TRetEventoNFe &ev = procEventoNFe.New().RetEventoNFe;
            ev.Leitor.SetArquivo(proc);
            ev.XML = proc;
            ev.LerXml();
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool TRetInutNFe::LerXml() {
    try {
        TLeitor &l = Leitor;
        if (!l.rExtrai(1, "inutNFe").empty()) Id = l.rAtributo("Id=").ComoTexto();

        std::string raiz = l.rExtrai(1, "retInutNFe");
        if (raiz.empty()) raiz = l.rExtrai(1, "infInut");
        if (raiz.empty()) return false;

        versao = Versao(l);
        tpAmb = Ambiente(l);
        verAplic = Texto(l, "verAplic");
        cStat = Inteiro(l, "cStat");
        xMotivo = Texto(l, "xMotivo");
        cUF = Inteiro(l, "cUF");
        ano = Inteiro(l, "ano");
        CNPJ = cUF == 51 ? l.rCampoCNPJCPF() : Texto(l, "CNPJ");
        Modelo = Inteiro(l, "mod");
        Serie = Inteiro(l, "serie");
        nNFIni = Inteiro(l, "nNFIni");
        nNFFin = Inteiro(l, "nNFFin");
        dhRecbto = DataHora(l, "dhRecbto");
        nProt = Texto(l, "nProt");

        // In a stored request and answer pair, the justification is the request's.
        l.rExtrai(1, "infInut");
        xJust = Texto(l, "xJust");
        return true;
    } catch (...) {
        return false;
    }
}
