#include "fiscal_model/nfe_r.h"

#include "fiscal_model/conversao_nfe.h"
#include "fiscal_model/dfe_exception.h"
#include "fiscal_model/fiscal_utils.h"
#include "fiscal_model/nfe_r_campos.h"

#include <charconv>
#include <limits>

using namespace dfeNFe;
using namespace dfeNFeR::campos;

namespace dfeNFeR {

namespace {

bool TemDigito(std::string_view s) {
    for (char c : s)
        if (c >= '0' && c <= '9') return true;
    return false;
}

// The version attribute read tolerantly: the last point or comma is the decimal point; an empty
// or unreadable text gives -1.
double VersaoDoTexto(std::string t) {
    t = Aparar(t);
    size_t seps = 0;
    for (char &c : t)
        if (c == '.' || c == ',') {
            c = '.';
            ++seps;
        }
    while (seps > 1) {
        t.erase(t.find('.'), 1);
        --seps;
    }
    bool digito = false;
    for (size_t i = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0; i < t.size(); ++i) {
        if (t[i] >= '0' && t[i] <= '9') digito = true;
        else if (t[i] != '.') return -1;
    }
    if (!digito) return -1;
    double v = 0;
    const char *ini = t.data() + (t[0] == '+' ? 1 : 0);
    const auto r = std::from_chars(ini, t.data() + t.size(), v);
    return r.ec == std::errc() ? v : -1;
}

} // namespace

int StrToIntLeitura(std::string_view texto) {
    const std::string t = Aparar(texto);
    long long v = 0;
    const char *ini = t.data();
    const char *fim = t.data() + t.size();
    if (ini != fim && *ini == '+') ++ini;
    const auto r = std::from_chars(ini, fim, v);
    if (t.empty() || r.ec != std::errc() || r.ptr != fim || v < std::numeric_limits<int>::min()
        || v > std::numeric_limits<int>::max())
        throw EConvertError("'" + std::string(texto) + "' não é um valor inteiro válido");
    return static_cast<int>(v);
}

TNFeR::TNFeR(TNFe &AOwner) : NFe(AOwner) {}

bool TNFeR::LerXml() {
    Leitor.SetGrupo(Leitor.Arquivo());
    FAspas = Leitor.Arquivo().find("versao=\"") != std::string::npos ? '"' : '\'';

    NFe.infNFe.ID = Leitor.rAtributo("Id=", "infNFe").ComoTexto();
    if (!TemDigito(NFe.infNFe.ID)) throw EZARuDFeException("Não encontrei o atributo: Id");
    const double versao = VersaoDoTexto(Leitor.rAtributo("versao=", "infNFe").ComoTexto());
    if (versao == -1) throw EZARuDFeException("Não encontrei o atributo: versao");
    NFe.infNFe.SetVersao(versao);

    LerIde();
    LerNFref();
    LerEmit();
    LerAvulsa();
    LerDest();
    LerRetirada();
    LerEntrega();
    LerAutXML();
    LerItens();
    LerTotal();
    LerTransp();
    LerCobr();
    LerPag();
    LerInfIntermed();
    LerInfAdic();
    LerExporta();
    LerCompra();
    LerCana();
    LerInfRespTec();
    LerAssinatura();
    LerInfNFeSupl();
    LerProtNFe();
    return true;
}

// ---- header groups -------------------------------------------------------------------------------

void TNFeR::LerIde() {
    TLeitor &l = Leitor;
    if (l.rExtrai(1, "ide").empty()) return;
    TIde &ide = NFe.Ide;
    const double versao = NFe.infNFe.Versao();
    ide.cUF = Int(l, "cUF");
    ide.cNF = Int(l, "cNF");
    // A code that the writer must keep, never replace by a drawn one.
    if (ide.cNF == 0) ide.cNF = -2;
    ide.natOp = Str(l, "natOp");
    ide.indPag = Conv(StrToIndicadorPagamento, Str(l, "indPag"));
    ide.modelo = Int(l, "mod");
    ide.serie = Int(l, "serie");
    ide.nNF = Int(l, "nNF");
    if (versao < 3) {
        ide.dEmi = Data(l, tcDat, "dEmi");
        ide.dSaiEnt = Data(l, tcDat, "dSaiEnt");
        ide.hSaiEnt = Data(l, tcHor, "hSaiEnt");
    } else {
        ide.dEmi = Data(l, tcDatHor, "dhEmi");
        ide.dSaiEnt = Data(l, tcDatHor, "dhSaiEnt");
    }
    ide.tpNF = Conv(StrToTipoNFe, Str(l, "tpNF"));
    if (versao >= 3) ide.idDest = Conv(StrToDestinoOperacao, Str(l, "idDest"));
    ide.cMunFG = Int(l, "cMunFG");
    ide.tpImp = Conv(StrToTipoImpressao, Str(l, "tpImp"));
    ide.tpEmis = Conv(StrToTipoEmissao, Str(l, "tpEmis"));
    ide.cDV = Int(l, "cDV");
    ide.tpAmb = Conv(StrToTipoAmbiente, Str(l, "tpAmb"));
    ide.finNFe = Conv(StrToFinalidadeNFe, Str(l, "finNFe"));
    if (versao >= 3) {
        ide.indFinal = Conv(StrToConsumidorFinal, Str(l, "indFinal"));
        ide.indPres = Conv(StrToPresencaComprador, Str(l, "indPres"));
    }
    if (versao >= 4) ide.indIntermed = Conv(StrToIndIntermed, Str(l, "indIntermed"));
    ide.procEmi = Conv(StrToProcessoEmissao, Str(l, "procEmi"));
    ide.verProc = Str(l, "verProc");
    ide.dhCont = Data(l, tcDatHor, "dhCont");
    ide.xJust = Str(l, "xJust");
}

void TNFeR::LerNFref() {
    TLeitor &l = Leitor;
    TNFrefCollection &lista = NFe.Ide.NFref;
    lista.Clear();
    if (l.rExtrai(1, "ide").empty()) return;
    // Inside one NFref the first element of each name wins, whichever sub-group holds it.
    Repetido(l, 2, "NFref", [&] {
        TNFrefCollectionItem &ref = lista.New();
        ref.refNFe = Esp(l, "refNFe");
        ref.refNFeSig = Esp(l, "refNFeSig");
        if (!Aparar(Esp(l, "refNF")).empty()) {
            ref.RefNF.cUF = Int(l, "cUF");
            ref.RefNF.AAMM = Esp(l, "AAMM");
            ref.RefNF.CNPJ = Esp(l, "CNPJ");
            ref.RefNF.modelo = Int(l, "mod");
            ref.RefNF.serie = Int(l, "serie");
            ref.RefNF.nNF = Int(l, "nNF");
        }
        if (!Aparar(Esp(l, "refNFP")).empty()) {
            ref.RefNFP.cUF = Int(l, "cUF");
            ref.RefNFP.AAMM = Esp(l, "AAMM");
            ref.RefNFP.CNPJCPF = l.rCampoCNPJCPF();
            ref.RefNFP.IE = Esp(l, "IE");
            ref.RefNFP.modelo = IntTexto(l, "mod");
            ref.RefNFP.serie = Int(l, "serie");
            ref.RefNFP.nNF = Int(l, "nNF");
        }
        ref.refCTe = Esp(l, "refCTe");
        ref.RefECF.modelo = Conv(StrToECFModRef, Str(l, "mod"));
        ref.RefECF.nECF = Str(l, "nECF");
        ref.RefECF.nCOO = Str(l, "nCOO");
    });
}

namespace {

// enderEmit and enderDest: a missing country is Brazil.
template <class TEndereco>
void LerEndereco(TLeitor &l, TEndereco &end) {
    end.xLgr = Str(l, "xLgr");
    end.nro = Str(l, "nro");
    end.xCpl = Str(l, "xCpl");
    end.xBairro = Str(l, "xBairro");
    end.cMun = Int(l, "cMun");
    end.xMun = Str(l, "xMun");
    end.UF = Str(l, "UF");
    end.CEP = Int(l, "CEP");
    end.cPais = Int(l, "cPais");
    if (end.cPais == 0) end.cPais = 1058;
    end.xPais = Str(l, "xPais");
    if (end.xPais.empty()) end.xPais = "BRASIL";
    end.fone = Str(l, "fone");
}

// retirada and entrega: no country defaults.
template <class TLocal>
void LerLocal(TLeitor &l, TLocal &local) {
    local.CNPJCPF = l.rCampoCNPJCPF();
    local.xNome = Str(l, "xNome");
    local.xLgr = Str(l, "xLgr");
    local.nro = Str(l, "nro");
    local.xCpl = Str(l, "xCpl");
    local.xBairro = Str(l, "xBairro");
    local.cMun = Int(l, "cMun");
    local.xMun = Str(l, "xMun");
    local.UF = Str(l, "UF");
    local.CEP = Int(l, "CEP");
    local.cPais = Int(l, "cPais");
    local.xPais = Str(l, "xPais");
    local.fone = Str(l, "fone");
    local.Email = Str(l, "email");
    local.IE = Str(l, "IE");
}

} // namespace

void TNFeR::LerEmit() {
    TLeitor &l = Leitor;
    TEmit &emit = NFe.Emit;
    if (!l.rExtrai(1, "emit").empty()) {
        emit.CNPJCPF = l.rCampoCNPJCPF();
        emit.xNome = Str(l, "xNome");
        emit.xFant = Str(l, "xFant");
        emit.IE = Str(l, "IE");
        emit.IEST = Str(l, "IEST");
        emit.IM = Str(l, "IM");
        emit.CNAE = Str(l, "CNAE");
        emit.CRT = Conv(StrToCRT, Str(l, "CRT"));
    }
    if (!l.rExtrai(1, "emit").empty() && !l.rExtrai(2, "enderEmit").empty()) LerEndereco(l, emit.EnderEmit);
}

void TNFeR::LerAvulsa() {
    TLeitor &l = Leitor;
    if (l.rExtrai(1, "avulsa").empty()) return;
    TAvulsa &av = NFe.Avulsa;
    av.CNPJ = Str(l, "CNPJ");
    av.xOrgao = Str(l, "xOrgao");
    av.matr = Str(l, "matr");
    av.xAgente = Str(l, "xAgente");
    av.fone = Str(l, "fone");
    av.UF = Str(l, "UF");
    av.nDAR = Str(l, "nDAR");
    av.dEmi = Data(l, tcDat, "dEmi");
    av.vDAR = Cur(l, tcDe2, "vDAR");
    av.repEmi = Str(l, "repEmi");
    av.dPag = Data(l, tcDat, "dPag");
}

void TNFeR::LerDest() {
    TLeitor &l = Leitor;
    TDest &dest = NFe.Dest;
    const double versao = NFe.infNFe.Versao();
    if (l.rExtrai(1, "dest").empty()) {
        // A note without a recipient is one to a consumer who is no taxpayer.
        dest.indIEDest = TdfeindIEDest::inNaoContribuinte;
        return;
    }
    dest.CNPJCPF = l.rCampoCNPJCPF();
    if (versao >= 3) dest.idEstrangeiro = Str(l, "idEstrangeiro");
    dest.xNome = Str(l, "xNome");
    if (versao >= 3) dest.indIEDest = Conv(StrToIndIEDest, Str(l, "indIEDest"));
    dest.IE = Str(l, "IE");
    dest.ISUF = Str(l, "ISUF");
    if (versao >= 3) dest.IM = Str(l, "IM");
    dest.Email = Str(l, "email");
    if (!l.rExtrai(1, "dest").empty() && !l.rExtrai(2, "enderDest").empty()) LerEndereco(l, dest.EnderDest);
}

void TNFeR::LerRetirada() {
    if (!Leitor.rExtrai(1, "retirada").empty()) LerLocal(Leitor, NFe.Retirada);
}

void TNFeR::LerEntrega() {
    if (!Leitor.rExtrai(1, "entrega").empty()) LerLocal(Leitor, NFe.Entrega);
}

void TNFeR::LerAutXML() {
    NFe.autXML.Clear();
    Repetido(Leitor, 1, "autXML", [&] { NFe.autXML.New().CNPJCPF = Leitor.rCampoCNPJCPF(); });
}

} // namespace dfeNFeR
