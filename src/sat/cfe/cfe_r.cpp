/*
 * Fills a sale model from XML, one group after another, through a reader that remembers the group
 * last extracted. LerInfCFe has to run before the item, payment and note readers, because the
 * version it stores decides which fields they take and where the notes are looked for. Items are
 * cut out of the raw text by LerItens, and LerItem parses each with a reader of its own. Items,
 * payments and notes are appended, so parsing sale data twice into the same model doubles them.
 */
#include "sat/cfe/cfe_r.h"

#include "fiscal_model/fiscal_utils.h"
#include "fiscal_model/nfe_r.h"
#include "sat/cfe/cfe_texto.h"

namespace dfeCFe {

namespace {

constexpr auto tcStr = TdfeTipoCampo::tcStr;
constexpr auto tcInt = TdfeTipoCampo::tcInt;

std::string Texto(TLeitor &l, std::string_view tag) { return l.rCampo(tcStr, tag).ComoTexto(); }
int Inteiro(TLeitor &l, std::string_view tag) { return l.rCampo(tcInt, tag).ComoInteiro(); }
// Decimals are kept with four places; an unreadable text reads as 0.
Currency Moeda(TLeitor &l, std::string_view tag) {
    return Currency::fromDouble(l.rCampo(TdfeTipoCampo::tcDe4, tag).ComoDouble());
}
TDataHora Data(TLeitor &l, std::string_view tag) { return l.rCampo(TdfeTipoCampo::tcDatCFe, tag).ComoDataHora(); }
TDataHora Hora(TLeitor &l, std::string_view tag) { return l.rCampo(TdfeTipoCampo::tcHorCFe, tag).ComoDataHora(); }

// Passes the tag's text to one of the StrTo converters and drops its ok flag: an unknown code
// raises nothing here and yields whatever the converter returns for it.
template <typename E>
E Codigo(TLeitor &l, std::string_view tag, E (*conversao)(bool &, std::string_view)) {
    bool ok = false;
    return conversao(ok, Texto(l, tag));
}

} // namespace

TCFeR::TCFeR(TCFe &cfe) : CFe(cfe) {}

// The argument is in hundredths, so 8 means version 0.08. When the text brings no readable versao,
// the comparison uses the value already in the model.
bool TCFeR::VersaoDesde(int centesimos) const { return CFe.infCFe.versao >= Currency::fromCents(centesimos); }
bool TCFeR::VersaoAte(int centesimos) const { return CFe.infCFe.versao <= Currency::fromCents(centesimos); }

bool TCFeR::LerXml() {
    const std::string &doc = Leitor.Arquivo();
    // The quote style is detected once, on the versao attribute, and LerItens then relies on it to
    // find the item numbers.
    FAspas = doc.find("versao='") != std::string::npos ? '\'' : '"';
    // The serial number tag marks a complete document. Clearing has to come before the first group
    // is read, or it would wipe what was just filled; without the tag the text is merged into the
    // existing model.
    if (doc.find("<nserieSAT>") != std::string::npos) CFe.Clear();
    LerInfCFe();
    LerIde();
    LerEmit();
    LerDestEntrega();
    LerItens();
    LerTotal();
    LerPagto();
    LerObservacoes();
    LerAssinatura(doc, CFe.signature);
    return true;
}

void TCFeR::LerInfCFe() {
    TInfCFe &inf = CFe.infCFe;
    Leitor.rExtrai(1, "infCFe");
    inf.ID = ChaveSemPrefixo(Leitor.rAtributo("Id=", "infCFe").ComoTexto());
    // LerDecimal leaves its target untouched on failure, so the earlier version stays in force.
    LerDecimal(Leitor.rAtributo("versao=", "infCFe").ComoTexto(), inf.versao);
    LerDecimal(Leitor.rAtributo("versaoDadosEnt=", "infCFe").ComoTexto(), inf.versaoDadosEnt);
    const std::string sb = Leitor.rAtributo("versaoSB=", "infCFe").ComoTexto();
    // The length limit keeps std::stoi in range: nine digits give at most 999999999, which fits a
    // 32-bit int.
    if (!sb.empty() && ApenasDigitos(sb) && sb.size() < 10) inf.versaoSB = std::stoi(sb);
}

// Without an ide group nothing changes. With one, the fields are overwritten even where their tag
// is missing; modelo is the exception and keeps its value.
void TCFeR::LerIde() {
    if (Leitor.rExtrai(1, "ide").empty()) return;
    Tide &ide = CFe.ide;
    ide.cUF = Inteiro(Leitor, "cUF");
    ide.cNF = Inteiro(Leitor, "cNF");
    if (!Texto(Leitor, "mod").empty()) ide.modelo = Inteiro(Leitor, "mod");
    ide.nserieSAT = Inteiro(Leitor, "nserieSAT");
    ide.nCFe = Inteiro(Leitor, "nCFe");
    ide.SetdEmi(Data(Leitor, "dEmi"));
    ide.SethEmi(Hora(Leitor, "hEmi"));
    ide.cDV = Inteiro(Leitor, "cDV");
    ide.tpAmb = Codigo(Leitor, "tpAmb", StrToTipoAmbiente);
    ide.CNPJ = Texto(Leitor, "CNPJ");
    ide.signAC = Texto(Leitor, "signAC");
    ide.assinaturaQRCODE = Texto(Leitor, "assinaturaQRCODE");
    ide.numeroCaixa = Inteiro(Leitor, "numeroCaixa");
}

void TCFeR::LerEmit() {
    if (Leitor.rExtrai(1, "emit").empty()) return;
    TEmit &emit = CFe.Emit;
    // Sale data carries only part of the issuer: what it leaves blank stays as configured.
    auto substituir = [](std::string &campo, std::string valor) {
        // Trimming serves the blank test only; the value is stored as read.
        if (!Aparar(valor).empty()) campo = std::move(valor);
    };
    substituir(emit.CNPJ, Leitor.rCampoCNPJCPF());
    substituir(emit.xNome, Texto(Leitor, "xNome"));
    substituir(emit.xFant, Texto(Leitor, "xFant"));
    substituir(emit.IE, Texto(Leitor, "IE"));
    substituir(emit.IM, Texto(Leitor, "IM"));
    // The emptiness test comes first because Codigo would convert a blank text too and so
    // overwrite the configured code. The two codes below follow the same rule.
    if (!Texto(Leitor, "cRegTrib").empty()) emit.cRegTrib = Codigo(Leitor, "cRegTrib", StrToRegTrib);
    if (!Texto(Leitor, "cRegTribISSQN").empty())
        emit.cRegTribISSQN = Codigo(Leitor, "cRegTribISSQN", StrToRegTribISSQN);
    if (!Texto(Leitor, "indRatISSQN").empty()) emit.indRatISSQN = Codigo(Leitor, "indRatISSQN", StrToIndRatISSQN);
    if (Leitor.rExtrai(2, "enderEmit").empty()) return;
    // Stays at the end because the reader is now narrowed to enderEmit. If that group exists, the
    // address fields are all assigned, blank or not; if it is missing, the configured address
    // remains.
    LerEnderEmit(Leitor, emit.EnderEmit);
}

void TCFeR::LerDestEntrega() {
    if (!Leitor.rExtrai(1, "dest").empty()) {
        CFe.Dest.CNPJCPF = Leitor.rCampoCNPJCPF();
        CFe.Dest.xNome = Texto(Leitor, "xNome");
    }
    if (!Leitor.rExtrai(1, "entrega").empty()) {
        TEntrega &e = CFe.Entrega;
        e.xLgr = Texto(Leitor, "xLgr");
        e.nro = Texto(Leitor, "nro");
        e.xCpl = Texto(Leitor, "xCpl");
        e.xBairro = Texto(Leitor, "xBairro");
        e.xMun = Texto(Leitor, "xMun");
        e.UF = Texto(Leitor, "UF");
    }
}

// Looks only between the first item and the total group, and reads no items when either is missing
// or total comes first. The views point into Leitor's own text, so that text must not be replaced
// during the loop; LerItem respects this by using a separate reader.
void TCFeR::LerItens() {
    constexpr std::string_view kInicio = "<det nItem=";
    constexpr std::string_view kFim = "</det>";
    const std::string &doc = Leitor.Arquivo();
    const size_t ini = doc.find(kInicio);
    const size_t total = doc.find("<total");
    if (ini == std::string::npos || total == std::string::npos || total < ini) return;
    std::string_view resto(doc.data() + ini, total - ini);
    for (size_t p = resto.find(kInicio); p != std::string_view::npos; p = resto.find(kInicio)) {
        resto.remove_prefix(p);
        const size_t f = resto.find(kFim);
        // An item without its closing tag takes all that is left before total, and the loop ends
        // after it.
        const std::string_view item = f == std::string_view::npos ? resto : resto.substr(0, f + kFim.size());
        // Takes the number between the quotes. For <det nItem="12"> the prefix has 11 characters,
        // so a is 11 and b is 14, and the two characters from position 12 give 12. Without an
        // opening quote the number is empty.
        const size_t a = item.find(FAspas, kInicio.size());
        const size_t b = a == std::string_view::npos ? a : item.find(FAspas, a + 1);
        const std::string_view numero =
            a == std::string_view::npos ? item.substr(kInicio.size(), 0)
                                        : item.substr(a + 1, (b == std::string_view::npos ? item.size() : b) - a - 1);
        LerItem(item, dfeNFeR::StrToIntLeitura(numero));
        if (f == std::string_view::npos) break;
        resto.remove_prefix(f + kFim.size());
    }
}

void TCFeR::LerItem(std::string_view texto, int nItem) {
    TLeitor l;
    l.SetArquivo(std::string(texto));
    // Makes the whole item the current group, so that infAdProd, which is not part of prod, can be
    // read before the first rExtrai narrows the search.
    l.SetGrupo(l.Arquivo());
    TDetCollectionItem &item = CFe.Det.New();
    item.nItem = nItem;
    item.infAdProd = Texto(l, "infAdProd");

    if (!l.rExtrai(1, "prod").empty()) {
        TProd &p = item.Prod;
        p.cProd = Texto(l, "cProd");
        p.cEAN = Texto(l, "cEAN");
        p.xProd = Texto(l, "xProd");
        p.NCM = Texto(l, "NCM");
        if (VersaoDesde(8)) p.CEST = Texto(l, "CEST");
        p.CFOP = Texto(l, "CFOP");
        p.uCom = Texto(l, "uCom");
        p.qCom = Moeda(l, "qCom");
        // Read with ten places and kept as a double, since Moeda would cut the unit price to four.
        p.vUnCom = l.rCampo(TdfeTipoCampo::tcDe10, "vUnCom").ComoDouble();
        p.vProd = Moeda(l, "vProd");
        p.indRegra = Codigo(l, "indRegra", StrToIndRegra);
        p.vDesc = Moeda(l, "vDesc");
        p.vOutro = Moeda(l, "vOutro");
        p.vItem = Moeda(l, "vItem");
        p.vRatDesc = Moeda(l, "vRatDesc");
        p.vRatAcr = Moeda(l, "vRatAcr");
        // Derived from the rounding rule just read, not from a tag of its own.
        p.EhCombustivel = p.indRegra == TdfeindRegra::irTruncamento;
        for (int i = 1; !l.rExtrai(2, "obsFiscoDet", "", i).empty(); ++i) {
            TobsFiscoDetCollectionItem &o = p.obsFiscoDet.New();
            o.xCampoDet = l.rAtributo("xCampoDet=").ComoTexto();
            o.xTextoDet = Texto(l, "xTextoDet");
        }
    }

    if (l.rExtrai(1, "imposto").empty()) return;
    TImposto &imp = item.Imposto;
    // Read while imposto is still the current group. The level 2 extractions below each pick one
    // tax inside it, which keeps apart the CST and vBC tags that several taxes share.
    imp.vItem12741 = Moeda(l, "vItem12741");
    if (!l.rExtrai(2, "ICMS").empty()) {
        imp.ICMS.orig = Codigo(l, "Orig", StrToOrigemMercadoria);
        imp.ICMS.CST = Codigo(l, "CST", StrToCSTIcms);
        imp.ICMS.CSOSN = Codigo(l, "CSOSN", StrToCSOSNIcms);
        imp.ICMS.pICMS = Moeda(l, "pICMS");
        imp.ICMS.vICMS = Moeda(l, "vICMS");
    }
    if (!l.rExtrai(2, "PIS").empty()) {
        // The tax may be given as a percentage (vBC, pPIS) or per quantity (qBCProd, vAliqProd).
        // Both pairs are read without deciding which applies; COFINS works the same way.
        imp.PIS.CST = Codigo(l, "CST", StrToCSTPis);
        imp.PIS.vBC = Moeda(l, "vBC");
        imp.PIS.pPIS = Moeda(l, "pPIS");
        imp.PIS.vPIS = Moeda(l, "vPIS");
        imp.PIS.qBCProd = Moeda(l, "qBCProd");
        imp.PIS.vAliqProd = Moeda(l, "vAliqProd");
    }
    if (!l.rExtrai(2, "PISST").empty()) {
        imp.PISST.vBc = Moeda(l, "vBC");
        imp.PISST.pPis = Moeda(l, "pPIS");
        imp.PISST.qBCProd = Moeda(l, "qBCProd");
        imp.PISST.vAliqProd = Moeda(l, "vAliqProd");
        imp.PISST.vPIS = Moeda(l, "vPIS");
    }
    if (!l.rExtrai(2, "COFINS").empty()) {
        imp.COFINS.CST = Codigo(l, "CST", StrToCSTCofins);
        imp.COFINS.vBC = Moeda(l, "vBC");
        imp.COFINS.pCOFINS = Moeda(l, "pCOFINS");
        imp.COFINS.qBCProd = Moeda(l, "qBCProd");
        imp.COFINS.vAliqProd = Moeda(l, "vAliqProd");
        imp.COFINS.vCOFINS = Moeda(l, "vCOFINS");
    }
    if (!l.rExtrai(2, "COFINSST").empty()) {
        imp.COFINSST.vBC = Moeda(l, "vBC");
        imp.COFINSST.pCOFINS = Moeda(l, "pCOFINS");
        imp.COFINSST.qBCProd = Moeda(l, "qBCProd");
        imp.COFINSST.vAliqProd = Moeda(l, "vAliqProd");
        imp.COFINSST.vCOFINS = Moeda(l, "vCOFINS");
    }
    if (!l.rExtrai(2, "ISSQN").empty()) {
        TISSQN &s = imp.ISSQN;
        s.vDeducISSQN = Moeda(l, "vDeducISSQN");
        s.vBC = Moeda(l, "vBC");
        s.vAliq = Moeda(l, "vAliq");
        s.vISSQN = Moeda(l, "vISSQN");
        s.cMunFG = Inteiro(l, "cMunFG");
        s.cListServ = Texto(l, "cListServ");
        s.cServTribMun = Texto(l, "cServTribMun");
        s.cNatOp = Inteiro(l, "cNatOp");
        s.indIncFisc = Codigo(l, "indIncFisc", StrToIndIncentivo);
    }
}

void TCFeR::LerTotal() {
    if (Leitor.rExtrai(1, "total").empty()) return;
    TTotal &t = CFe.Total;
    // The two direct fields come before the subgroups, which narrow the search. ICMSTot and
    // ISSQNtot repeat names such as vPIS, so each must be extracted before its fields are read.
    t.vCFe = Moeda(Leitor, "vCFe");
    t.vCFeLei12741 = Moeda(Leitor, "vCFeLei12741");
    if (!Leitor.rExtrai(2, "ICMSTot").empty()) {
        TICMSTot &i = t.ICMSTot;
        i.vICMS = Moeda(Leitor, "vICMS");
        i.vProd = Moeda(Leitor, "vProd");
        i.vDesc = Moeda(Leitor, "vDesc");
        i.vPIS = Moeda(Leitor, "vPIS");
        i.vCOFINS = Moeda(Leitor, "vCOFINS");
        i.vPISST = Moeda(Leitor, "vPISST");
        i.vCOFINSST = Moeda(Leitor, "vCOFINSST");
        i.vOutro = Moeda(Leitor, "vOutro");
    }
    if (!Leitor.rExtrai(2, "ISSQNtot").empty()) {
        TISSQNtot &s = t.ISSQNtot;
        s.vBC = Moeda(Leitor, "vBC");
        s.vISS = Moeda(Leitor, "vISS");
        s.vPIS = Moeda(Leitor, "vPIS");
        s.vCOFINS = Moeda(Leitor, "vCOFINS");
        s.vPISST = Moeda(Leitor, "vPISST");
        s.vCOFINSST = Moeda(Leitor, "vCOFINSST");
    }
    if (!Leitor.rExtrai(2, "DescAcrEntr").empty()) {
        t.DescAcrEntr.vDescSubtot = Moeda(Leitor, "vDescSubtot");
        t.DescAcrEntr.vAcresSubtot = Moeda(Leitor, "vAcresSubtot");
    }
}

void TCFeR::LerPagto() {
    if (Leitor.rExtrai(1, "pgto").empty()) return;
    // Has to precede the loop, which moves the reader into the MP groups.
    CFe.Pagto.vTroco = Moeda(Leitor, "vTroco");
    for (int i = 1; !Leitor.rExtrai(2, "MP", "", i).empty(); ++i) {
        TMPCollectionItem &mp = CFe.Pagto.New();
        mp.cMP = Codigo(Leitor, "cMP", StrToCodigoMP);
        mp.vMP = Moeda(Leitor, "vMP");
        mp.cAdmC = Inteiro(Leitor, "cAdmC");
        if (VersaoDesde(9)) mp.cAut = Texto(Leitor, "cAut");
    }
}

void TCFeR::LerObservacoes() {
    // Appends the note to destino and also returns a copy, which lets the caller store the same
    // note in a second collection.
    auto nota = [this](TobsFiscoCollection &destino) {
        TobsFiscoCollectionItem &o = destino.New();
        o.xCampo = Leitor.rAtributo("xCampo=").ComoTexto();
        o.xTexto = Texto(Leitor, "xTexto");
        return o;
    };
    if (!Leitor.rExtrai(1, "infAdic").empty()) {
        CFe.InfAdic.infCpl = Texto(Leitor, "infCpl");
        // Up to 0.07 the notes sit inside infAdic and go into both InfAdic.obsFisco and
        // CFe.obsFisco, so users of either list find them.
        if (VersaoAte(7))
            for (int i = 1; !Leitor.rExtrai(2, "obsFisco", "", i).empty(); ++i)
                CFe.obsFisco.New() = nota(CFe.InfAdic.obsFisco);
    }
    // From 0.08 on the notes are looked for at level 1, outside infAdic, and fill CFe.obsFisco
    // only.
    if (VersaoDesde(8))
        for (int i = 1; !Leitor.rExtrai(1, "obsFisco", "", i).empty(); ++i) nota(CFe.obsFisco);
}

} // namespace dfeCFe
