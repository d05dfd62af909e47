/*
 * Asks the tax authority for the situation of one NF-e or NFC-e key and brings the answer back
 * into the loaded note. The key must be set first, because it decides the state and model used for
 * the address and then goes into the request. The answer fills the service's fields, where a
 * cancellation takes precedence over the authorisation protocol. An accepted answer updates the
 * note with the same key, or just stores the events when no note is loaded; a rejected one leaves
 * the notes as they were.
 */
#include "fiscal_engine/webservices/nfe_webservices.h"

#include "fiscal_model/requisicoes_nfe.h"

#include <QDateTime>

namespace {

// Lowers A to Z alone, so the bytes of accented UTF-8 letters pass unchanged.
std::string minusculas(std::string t) {
    for (char &c : t)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return t;
}

// The content of the first element of that name (between its start and end tags).
std::string conteudoDe(const std::string &texto, const std::string &nome) {
    // The start tag is searched without its '>' so that one carrying attributes is found too.
    size_t p = texto.find("<" + nome);
    if (p == std::string::npos) return {};
    const size_t gt = texto.find('>', p);
    // When gt is npos this search also gives npos, so the single test below covers both failures
    // before any arithmetic on the positions.
    const size_t f = texto.find("</" + nome + ">", gt);
    if (gt == std::string::npos || f == std::string::npos) return {};
    return texto.substr(gt + 1, f - gt - 1);
}

}  // namespace

TNFeConsulta::TNFeConsulta(TZARuNFe &owner, TNotasFiscais &notas) : TNFeWebService(owner), notas_(notas) {
    // Both objects must exist before the first Clear, since the answer handling and the log text
    // dereference them without a null test.
    protNFe = std::make_unique<TProcNFe>();
    retCancNFe = std::make_unique<TRetCancNFe>();
}

// Stores the key as digits only. Validation comes before the assignment, so an invalid value
// throws and the previous key stays in place.
void TNFeConsulta::SetNFeChave(const std::string &valor) {
    if (valor == chave_) return;
    const std::string digitos = SomenteNumeros(valor);
    if (!ValidarChaveAcesso(digitos)) throw EZARuNFeException("Chave \"" + valor + "\" inválida.");
    chave_ = digitos;
}

// Resets the results of the last query. The key and ExtrairEventos are left alone, so what the
// caller set beforehand survives.
void TNFeConsulta::Clear() {
    TNFeWebService::Clear();
    Status = TStatusZARuNFe::stNFeConsulta;
    Layout = TLayOut::LayNfeConsulta;
    ArqEnv = "ped-sit";
    ArqResp = "sit";
    verAplic.clear();
    XMotivo.clear();
    Protocolo.clear();
    versao.clear();
    RetNFeDFe.clear();
    cStat = 0;
    DhRecbto = TDataHora();
    TpAmb = FPConfiguracoesNFe.WebServices.Ambiente;
    cUF = FPConfiguracoesNFe.WebServices.UFCodigo();
    protNFe = std::make_unique<TProcNFe>();
    retCancNFe = std::make_unique<TRetCancNFe>();
    procEventoNFe.Clear();
}

void TNFeConsulta::DefinirURL() {
    // Characters 20 and 21 of an access key hold the model, after the state (2), year and month
    // (4) and CNPJ (14): 2 + 4 + 14 = 20. With any other value there, or a shorter key, the
    // configured model stands.
    const std::string m = chave_.size() >= 22 ? chave_.substr(20, 2) : std::string();
    TdfeModeloDF modelo = FPConfiguracoesNFe.Geral.ModeloDF();
    if (m == "55") modelo = TdfeModeloDF::moNFe;
    else if (m == "65") modelo = TdfeModeloDF::moNFCe;
    const std::string uf = chave_.substr(0, std::min<size_t>(2, chave_.size()));
    // The first two digits are the state code: a key starting with 35 gives cUF 35, São Paulo. An
    // empty key gives 0.
    cUF = ApenasDigitos(uf) && !uf.empty() ? std::atoi(uf.c_str()) : 0;
    // The first loaded note decides the environment, ahead of the configuration. DefinirDadosMsg
    // sends this same TpAmb, so it has to run after this method to ask in the environment the
    // address was chosen for.
    TpAmb = notas_.Count() > 0 ? notas_.Items(0).NFe.Ide.tpAmb : FPConfiguracoesNFe.WebServices.Ambiente;
    // Always the authority of the state in the key.
    LerServico(modelo, CodigoParaUF(cUF), TpAmb, VersaoDFToDbl(FPConfiguracoesNFe.Geral.VersaoDF));
}

void TNFeConsulta::DefinirDadosMsg() {
    TConsSitNFe c;
    AplicarOpcoesGerador(c.Gerador.Opcoes);
    c.tpAmb = TpAmb;
    c.chNFe = chave_;
    c.Versao = VersaoServico;
    c.GerarXML();
    DadosMsg = c.Gerador.ArquivoFormatoXML;
}

bool TNFeConsulta::TratarResposta() {
    LerRespostaDe({"NfeConsultaNF2Result", "NfeConsultaNFResult", "nfeResultMsg"});
    TRetConsSitNFe r;
    r.Leitor.SetArquivo(RetWS);
    r.LerXml();
    versao = r.versao;
    TpAmb = r.tpAmb;
    verAplic = r.verAplic;
    cStat = r.cStat;
    XMotivo = Msg = r.xMotivo;
    cUF = r.cUF;

    // The protocol, date and message are settled in order of precedence: retCancNFe first, then
    // cancellation events, which overwrite it, and the authorisation protocol only if neither was
    // found. With several cancellation events the last one read wins.
    bool cancelada = false;
    if (r.retCancNFe.cStat > 0) {
        *retCancNFe = r.retCancNFe;
        cancelada = true;
        Protocolo = r.retCancNFe.nProt;
        DhRecbto = r.retCancNFe.dhRecbto;
        Msg = r.xMotivo;
    }
    protNFe->Assign(r.protNFe);
    // The stored events are replaced only when the answer brings some.
    if (r.procEventoNFe.Count() > 0) {
        procEventoNFe.Clear();
        for (int i = 0; i < r.procEventoNFe.Count(); ++i) {
            TRetEventoNFe &ev = procEventoNFe.New().RetEventoNFe;
            ev.Assign(r.procEventoNFe.GetItem(i).RetEventoNFe);
            for (int k = 0; k < ev.retEvento.Count(); ++k) {
                const TRetInfEvento &ri = ev.retEvento.GetItem(k).RetInfEvento;
                if (ri.tpEvento == TdfeTpEvento::teCancelamento || ri.tpEvento == TdfeTpEvento::teCancSubst) {
                    cancelada = true;
                    Protocolo = ri.nProt;
                    DhRecbto = ri.dhRegEvento;
                    Msg = ri.xMotivo;
                }
            }
        }
    }
    if (!cancelada && !protNFe->nProt.empty()) {
        Protocolo = protNFe->nProt;
        DhRecbto = protNFe->dhRecbto;
        Msg = protNFe->xMotivo;
    }
    // A refused query returns here with the fields already filled, so the status and message can
    // still be reported, but no note or file is touched.
    const bool ok = TZARuNFe::CstatProcessado(cStat) || TZARuNFe::CstatCancelada(cStat);
    if (!ok) return false;

    // The events are cut as raw text, from the first procEventoNFe to the end of retConsSitNFe, or
    // to the end of the answer if that tag is missing. Keeping the received text avoids generating
    // the signed events again.
    const size_t ini = RetWS.find("<procEventoNFe");
    const size_t fim = RetWS.find("</retConsSitNFe");
    const std::string eventos = ini == std::string::npos ? std::string()
                                                         : RetWS.substr(ini, (fim == std::string::npos ? RetWS.size() : fim) - ini);
    // With notes loaded, only the first one whose number matches the key is updated, and without a
    // match nothing is saved. Storing the events alone is reserved for an empty list.
    if (notas_.Count() > 0) {
        for (int i = 0; i < notas_.Count(); ++i)
            if (notas_.Items(i).NumID() == chave_) {
                AtualizarNota(notas_.Items(i), r, eventos);
                break;
            }
    } else if (ExtrairEventos && FPConfiguracoesNFe.Arquivos.Salvar && !eventos.empty()) {
        SalvarEventos(eventos, r.versao);
    }
    return true;
}

// Brings one note in line with the answer. The status is always written; protocol data, XML and
// files change only when atualizar ends up true.
void TNFeConsulta::AtualizarNota(NotaFiscal &nota, TRetConsSitNFe &r, const std::string &eventos) {
    const bool emCancelada = TZARuNFe::CstatCancelada(r.cStat);
    const bool atualizarCancelado = FPConfiguracoesNFe.Geral.AtualizarXMLCancelado;
    bool atualizar = !r.XMLprotNFe.empty();
    // A cancelled note is normally left alone unless AtualizarXMLCancelado is on. The next test
    // turns the update back on when the protocol inside the answer has itself a processed status,
    // and the note then receives that authorisation protocol, not the cancellation.
    if (emCancelada && !atualizarCancelado) atualizar = false;
    if (!atualizar && TZARuNFe::CstatProcessado(r.protNFe.cStat)) atualizar = true;

    // Runs before the note is changed, so a mismatch throws with its data intact. A digest missing
    // on either side skips the comparison.
    if (FPConfiguracoesNFe.Geral.ValidarDigest && !r.protNFe.digVal.empty() &&
        !nota.NFe.signature.DigestValue.empty() &&
        minusculas(r.protNFe.digVal) != minusculas(nota.NFe.signature.DigestValue))
        throw EZARuNFeException("DigestValue do documento " + nota.NumID() + " não confere.");

    TProcNFe &p = nota.NFe.procNFe;
    p.cStat = r.cStat;
    if (atualizar && emCancelada && atualizarCancelado) {
        p.tpAmb = r.tpAmb;
        p.verAplic = r.verAplic;
        p.chNFe = chave_;
        // The date and protocol come from the members, as already settled by TratarResposta, while
        // the digest still comes from the authorisation protocol.
        p.dhRecbto = DhRecbto;
        p.nProt = Protocolo;
        p.digVal = r.protNFe.digVal;
        p.cStat = r.cStat;
        p.xMotivo = r.xMotivo;
        p.Versao = r.protNFe.Versao;
        nota.GerarXML();
    } else if (atualizar) {
        const TProcNFe &pr = r.protNFe;
        p.tpAmb = pr.tpAmb;
        p.verAplic = pr.verAplic;
        p.chNFe = pr.chNFe;
        p.dhRecbto = pr.dhRecbto;
        p.nProt = pr.nProt;
        p.digVal = pr.digVal;
        p.cStat = pr.cStat;
        p.xMotivo = pr.xMotivo;
        p.Versao = pr.Versao;
        p.cMsg = pr.cMsg;
        p.xMsg = pr.xMsg;
        TProcNFe proc;
        AplicarOpcoesGerador(proc.Gerador.Opcoes);
        std::string original = nota.XMLOriginal();
        if (original.rfind("<?xml", 0) == 0) original = original.substr(original.find("?>") + 2);
        // A stored nfeProc gives its note again; the protocol is the answer's.
        if (original.find("<nfeProc") != std::string::npos) {
            // The search is case-sensitive, so "<NFe" does not stop at "<nfeProc". The 6 added to
            // b is the length of "</NFe>", which keeps the end tag. Without this cut, the new
            // nfeProc would hold another one.
            const size_t a = original.find("<NFe");
            const size_t b = original.find("</NFe>");
            if (a != std::string::npos && b != std::string::npos) original = original.substr(a, b + 6 - a);
        }
        proc.XML_NFe = original;
        proc.XML_prot = SubstituirTodos(r.XMLprotNFe, "'", "\"");
        proc.Versao = pr.Versao.empty() ? VersaoServico : pr.Versao;
        proc.GerarXML();
        nota.SetXMLOriginal(proc.Gerador.ArquivoFormatoXML);
    }

    // Must follow SetXMLOriginal, because the content of nfeProc is read from the note's current
    // XML. If that XML has no nfeProc, procNFe comes out empty.
    RetNFeDFe.clear();
    if (!eventos.empty())
        RetNFeDFe = std::string(kDeclaracaoUTF8) + "<NFeDFe><procNFe versao=\"" + r.versao + "\">" +
                    conteudoDe(nota.XMLOriginal(), "nfeProc") + "</procNFe><procEventoNFe versao=\"" + r.versao +
                    "\">" + eventos + "</procEventoNFe></NFeDFe>";

    if (atualizar && FPConfiguracoesNFe.Arquivos.Salvar) {
        TArquivosConfNFe &a = FPConfiguracoesNFe.Arquivos;
        std::string pasta = a.GetPathNFe(a.EmissaoPathNFe ? nota.NFe.Ide.dEmi : TDataHora(), nota.NFe.Emit.CNPJCPF,
                                         nota.NFe.Emit.IE, nota.NFe.Ide.modelo);
        if (!pasta.empty() && pasta.back() != '/') pasta += '/';
        if (!RetNFeDFe.empty()) FPOwnerNFe.Gravar(pasta + chave_ + "-NFeDFe.xml", RetNFeDFe, {}, true);
        SalvarNota(nota);
        if (ExtrairEventos && !eventos.empty()) SalvarEventos(eventos, r.versao);
    }
}

// Splits the raw text into single events and writes one file for each. It stops at the first piece
// without both tags.
void TNFeConsulta::SalvarEventos(const std::string &eventos, const std::string &versaoResposta) {
    std::string resto = eventos;
    while (!resto.empty()) {
        const size_t ini = resto.find("<procEventoNFe");
        const size_t fim = resto.find("</procEventoNFe>");
        if (ini == std::string::npos || fim == std::string::npos) break;
        // 16 is the length of "</procEventoNFe>", so the piece includes its end tag and the rest
        // begins just after it.
        const std::string um = resto.substr(ini, fim + 16 - ini);
        resto = resto.substr(fim + 16);
        const size_t gt = um.find('>');
        // The event keeps its own layout version: the answer's (4.00) is not one an event file
        // may carry.
        const std::string versaoEvento = TextoEntre(um.substr(0, gt), "versao=\"", "\"");
        // The start tag is rebuilt to carry the version and the namespace, since an event cut out
        // of the answer no longer inherits a namespace declared outside it.
        const std::string proc = "<procEventoNFe versao=\"" + (versaoEvento.empty() ? versaoResposta : versaoEvento) +
                                 "\" xmlns=\"" + kNamespaceNFe + "\">" +
                                 um.substr(gt + 1, um.size() - gt - 1 - 16) + "</procEventoNFe>";
        const size_t id = proc.find("Id=");
        // Skipping 6 characters passes Id="ID and leaves 52 digits: event type (6), key (44) and
        // sequence (2), as in 110111, the key, then 01. If the text is too short for that, the
        // current time names the file.
        const std::string identificador =
            id != std::string::npos && id + 6 + 52 <= proc.size()
                ? proc.substr(id + 6, 52)
                : QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")).toStdString();
        bool ok = false;
        const TdfeTpEvento tipo = StrToTpEvento(ok, conteudoDe(proc, "tpEvento"));
        std::string pasta = FPConfiguracoesNFe.Arquivos.GetPathEvento(tipo, conteudoDe(proc, "CNPJ"));
        if (!pasta.empty() && pasta.back() != '/') pasta += '/';
        FPOwnerNFe.Gravar(pasta + identificador + "-procEventoNFe.xml", proc, {}, true);
    }
}

// The receipt date and protocol shown are the settled ones, so for a cancelled note they are those
// of the cancellation.
std::string TNFeConsulta::TextoLogRetorno() {
    return "Versão Layout: " + versao + " \r\nIdentificador: " + chave_ + " \r\nAmbiente: " +
           (TpAmb == TdfeTipoAmbiente::taProducao ? "1" : "2") + " \r\nVersão Aplicativo: " + verAplic +
           " \r\nStatus Código: " + std::to_string(cStat) + " \r\nStatus Descrição: " + XMotivo + " \r\nUF: " +
           CodigoParaUF(cUF) + " \r\nChave Acesso: " + chave_ + " \r\nRecebimento: " +
           FormatarDataHoraLog(DhRecbto, false) + " \r\nProtocolo: " + Protocolo + " \r\nDigest Value: " +
           protNFe->digVal + " \r\n";
}
