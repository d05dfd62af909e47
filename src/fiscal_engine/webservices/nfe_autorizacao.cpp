/*
 * Implements three NF-e calls on top of the shared run of steps: service status, sending a batch
 * of notes, and fetching a batch's result by receipt. The common base resolves the address from
 * model, state, environment and version, and merges a protocol into its note. Clear runs at the
 * start of each call and sets the layout, status and file names that the later steps read. A
 * synchronous batch may get its protocol at once; otherwise the answer carries a receipt, and the
 * receipt query polls until processing ends. Both routes finish in ColocarProtocolo, which updates
 * the note, rebuilds its XML and saves it.
 */
#include "fiscal_engine/webservices/nfe_webservices.h"

#include "fiscal_model/requisicoes_nfe.h"

#include <QFile>
#include <QThread>

#include <cmath>

namespace {

// Whatever is not production is written as 2.
std::string ambienteCodigo(TdfeTipoAmbiente a) { return a == TdfeTipoAmbiente::taProducao ? "1" : "2"; }

std::string iguaisMinusculas(std::string t) {
    for (char &c : t)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return t;
}

// Every occurrence of a name, whatever its case, replaced.
void esperar(unsigned ms) {
    // Blocks the calling thread for ms milliseconds; zero returns at once.
    if (ms > 0) QThread::msleep(ms);
}

}  // namespace

// ---------------------------------------------------------------- common NF-e steps

TNFeWebService::TNFeWebService(TZARuNFe &owner)
    : TDFeWebService(owner), FPOwnerNFe(owner), FPConfiguracoesNFe(owner.Configuracoes) {}

// Status is reset to idle here, so a derived Clear must call this one first and set its own status
// afterwards.
void TNFeWebService::Clear() {
    TDFeWebService::Clear();
    Status = TStatusZARuNFe::stIdle;
    FPOwnerNFe.SSL().UseCertificateHTTP = true;
}

// The base step runs first because it calls Clear, where the service sets the Status published at
// the end. The SSL type and header name are saved only after the base checks have passed, for
// EncerrarServico to restore. In version 4.00 the header name is emptied, which makes
// MontarEnvelopeSoap leave out the Header block.
void TNFeWebService::PrepararServico() {
    TDFeWebService::PrepararServico();
    FOldSSLType = FPOwnerNFe.SSL().SSLType;
    FOldHeaderElement = HeaderElement;
    if (FPConfiguracoesNFe.Geral.VersaoDF == TdfeVersaoDF::ve400) HeaderElement.clear();
    FPOwnerNFe.SetStatus(Status);
}

// Restoring HeaderElement lets the same object make another call, perhaps in an earlier version
// that needs the header.
void TNFeWebService::EncerrarServico() {
    FPOwnerNFe.SSL().SSLType = FOldSSLType;
    HeaderElement = FOldHeaderElement;
    FPOwnerNFe.SetStatus(TStatusZARuNFe::stIdle);
}

// Layout must be set before this call, as it selects the service to look up. Under SVC-AN or
// SVC-RS contingency the issuer's state is replaced by the contingency name, so the address comes
// from that entry. The outputs are emptied first, so nothing from an earlier call is left when the
// lookup fills nothing.
void TNFeWebService::LerServico(TdfeModeloDF modelo, const std::string &ufSigla, TdfeTipoAmbiente ambiente,
                                double versao) {
    VersaoServico.clear();
    URL.clear();
    Servico.clear();
    SoapAction.clear();
    std::string uf = ufSigla;
    if (FPConfiguracoesNFe.Geral.FormaEmissao == TdfeTipoEmissao::teSVCAN) uf = "SVC-AN";
    else if (FPConfiguracoesNFe.Geral.FormaEmissao == TdfeTipoEmissao::teSVCRS) uf = "SVC-RS";
    FPOwnerNFe.TZARuDFe::LerServicoDeParams(ModeloDFToPrefixo(modelo), uf, ambiente, LayOutToServico(Layout), versao,
                                            URL, Servico, SoapAction);
    VersaoServico = VersaoComPonto(versao);
}

void TNFeWebService::DefinirURL() {
    LerServico(FPConfiguracoesNFe.Geral.ModeloDF(), FPConfiguracoesNFe.WebServices.UF(),
               FPConfiguracoesNFe.WebServices.Ambiente, VersaoDFToDbl(FPConfiguracoesNFe.Geral.VersaoDF));
}

void TNFeWebService::DefinirServicoPadrao(const std::string &nome, const std::string &operacao) {
    // A table entry may name the service alone (its WSDL name) rather than its namespace.
    if (!Servico.empty() && Servico.find("://") == std::string::npos) Servico = PrefixoServico() + Servico;
    // A value from the table wins and nome is only the fallback. With neither value in the table,
    // the service becomes the prefix plus nome, and the action becomes that service followed by
    // "/" and operacao.
    if (Servico.empty()) Servico = PrefixoServico() + nome;
    if (SoapAction.empty()) SoapAction = Servico + "/" + operacao;
}

// The version normally comes from LerServico; the lookup by Layout is the fallback for an empty
// one, and it is kept in VersaoServico for later use.
std::string TNFeWebService::GerarVersaoDadosSoap() {
    if (VersaoServico.empty()) VersaoServico = FPOwnerNFe.LerVersaoDeParams(Layout);
    return "<versaoDados>" + VersaoServico + "</versaoDados>";
}

void TNFeWebService::ColocarProtocolo(NotaFiscal &nota, const TProcNFe &prot, const std::string &xmlProt,
                                       bool somenteProcessado) {
    // Checked before the note is touched: a protocol with another digest belongs to different
    // content, so the note must stay as it was. An empty digest in the protocol skips the check.
    if (FPConfiguracoesNFe.Geral.ValidarDigest && !prot.digVal.empty() &&
        prot.digVal != nota.NFe.signature.DigestValue)
        throw EZARuNFeException("DigestValue do documento " + nota.NumID() + " não confere.");
    const bool processado = TZARuNFe::CstatProcessado(prot.cStat);
    // With somenteProcessado false, a refused note still receives its code and reason, but the
    // return further down keeps its XML unchanged and unsaved.
    if (somenteProcessado && !processado) return;
    TProcNFe &p = nota.NFe.procNFe;
    p.tpAmb = prot.tpAmb;
    p.verAplic = prot.verAplic;
    p.chNFe = prot.chNFe;
    p.dhRecbto = prot.dhRecbto;
    p.nProt = prot.nProt;
    p.digVal = prot.digVal;
    p.cStat = prot.cStat;
    p.xMotivo = prot.xMotivo;
    p.cMsg = prot.cMsg;
    p.xMsg = prot.xMsg;
    if (!processado) return;

    TProcNFe proc;
    AplicarOpcoesGerador(proc.Gerador.Opcoes);
    std::string assinado = nota.XMLAssinado();
    // The signed note is about to be placed inside another XML document, where a declaration in
    // the middle would be invalid.
    if (assinado.rfind("<?xml", 0) == 0) assinado = assinado.substr(assinado.find("?>") + 2);
    proc.XML_NFe = assinado;
    proc.XML_prot = xmlProt;
    proc.Versao = VersaoServico;
    proc.GerarXML();
    // From here the note's original XML is the joined document of note and protocol, and this is
    // what SalvarNota writes.
    nota.SetXMLOriginal(proc.Gerador.ArquivoFormatoXML);
    SalvarNota(nota);
}

// A note whose NomeArq exists on disk is updated in that same file. GravarXML then runs as well if
// that path differs from the calculated one, so such a note ends up in both places. With
// SalvarApenasNFeProcessadas, unprocessed notes are not written.
void TNFeWebService::SalvarNota(NotaFiscal &nota) {
    const TArquivosConfNFe &a = FPConfiguracoesNFe.Arquivos;
    if (!a.Salvar || (a.SalvarApenasNFeProcessadas && !nota.Processada())) return;
    const bool carregada = !nota.NomeArq.empty() && QFile::exists(QString::fromStdString(nota.NomeArq));
    if (carregada) FPOwnerNFe.Gravar(nota.NomeArq, nota.XMLOriginal(), {}, true);
    if (!carregada || nota.NomeArq != nota.CalcularNomeArquivoCompleto()) nota.GravarXML();
}

// ---------------------------------------------------------------- service status

void TNFeStatusServico::Clear() {
    // Must come first, because it sets Status to idle and the next line replaces that.
    TNFeWebService::Clear();
    Status = TStatusZARuNFe::stNFeStatusServico;
    Layout = TLayOut::LayNfeStatusServico;
    ArqEnv = "ped-sta";
    ArqResp = "sta";
    versao.clear();
    verAplic.clear();
    xMotivo.clear();
    xObs.clear();
    cStat = 0;
    TMed = 0;
    dhRecbto = dhRetorno = TDataHora();
    tpAmb = FPConfiguracoesNFe.WebServices.Ambiente;
    cUF = FPConfiguracoesNFe.WebServices.UFCodigo();
}

// The message is generated from the configured environment and state, not from tpAmb and cUF,
// which the previous answer may have changed until Clear resets them.
void TNFeStatusServico::DefinirDadosMsg() {
    TConsStatServ c(VersaoServico, AtributoNameSpaceNFe(), "", true);
    AplicarOpcoesGerador(c.Gerador.Opcoes);
    c.tpAmb = FPConfiguracoesNFe.WebServices.Ambiente;
    c.cUF = FPConfiguracoesNFe.WebServices.UFCodigo();
    c.GerarXML();
    DadosMsg = c.Gerador.ArquivoFormatoXML;
}

bool TNFeStatusServico::TratarResposta() {
    // The names cover the result elements of different service versions; the first one found is
    // used.
    LerRespostaDe({"nfeStatusServicoNF2Result", "NfeStatusServicoNFResult", "nfeResultMsg"});
    TRetConsStatServ r;
    r.Leitor.SetArquivo(RetWS);
    r.LerXml();
    versao = r.versao;
    tpAmb = r.tpAmb;
    verAplic = r.verAplic;
    cStat = r.cStat;
    xMotivo = r.xMotivo;
    cUF = r.cUF;
    TMed = r.tMed;
    dhRetorno = r.dhRetorno;
    xObs = r.xObs;
    dhRecbto = r.dhRecbto;
    // SVRS answers an hour ahead outside summer time; more than 50 minutes away is that hour.
    const TDataHora agora = AgoraDataHora();
    // Date-times count in days, so 50.0 / 1440.0 is 50 minutes. An answer of 15:00 when the local
    // clock says 14:00 is off by 1/24 of a day, about 0.042 against a limit of 0.035, and is
    // brought back to 14:00. Only dhRecbto is corrected; dhRetorno stays as received.
    if (iguaisMinusculas(URL).find(kHostSVRS) != std::string::npos &&
        std::fabs(r.dhRecbto.Valor - agora.Valor) > 50.0 / 1440.0 &&
        !EmHorarioDeVerao(CodigoParaUF(cUF), r.dhRecbto))
        dhRecbto = r.dhRecbto - 1.0 / 24.0;
    Msg = xMotivo + "\r\n" + xObs;
    // Turns the average time from seconds into the milliseconds that TNFeRetRecepcao::Executar
    // waits before its first query: a TMed of 2 gives 2000.
    if (FPConfiguracoesNFe.WebServices.AjustaAguardaConsultaRet)
        FPConfiguracoesNFe.WebServices.AguardarConsultaRet = static_cast<unsigned>(TMed) * 1000;
    // Any other code is a valid answer that yields false, not an exception.
    return cStat == 107;
}

std::string TNFeStatusServico::TextoLogRetorno() {
    return "Versão Layout: " + versao + " \r\nAmbiente: " + ambienteCodigo(tpAmb) + "\r\nVersão Aplicativo: " +
           verAplic + " \r\nStatus Código: " + std::to_string(cStat) + "\r\nStatus Descrição: " + xMotivo +
           "\r\nUF: " + CodigoParaUF(cUF) + "\r\nRecebimento: " + FormatarDataHoraLog(dhRecbto) +
           "\r\nTempo Médio: " + std::to_string(TMed) + "\r\nRetorno: " + FormatarDataHoraLog(dhRetorno) +
           "\r\nObservação: " + xObs + "\r\n";
}

// The cause is ignored in this text; Executar passes the exception itself along separately.
std::string TNFeStatusServico::TextoErro(const std::exception &) {
    return "WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.";
}

// ---------------------------------------------------------------- authorisation of a batch

TNFeRecepcao::TNFeRecepcao(TZARuNFe &owner, TNotasFiscais &notas) : TNFeWebService(owner), notas_(notas) {}

const std::string TNFeRecepcao::Lote() const { return Aparar(lote_); }
std::string TNFeRecepcao::Recibo() const { return Aparar(recibo_); }

void TNFeRecepcao::Clear() {
    // The batch number and Sincrono are not reset below: Clear runs inside PrepararServico, and
    // DefinirDadosMsg still needs both afterwards.
    TNFeWebService::Clear();
    Status = TStatusZARuNFe::stNFeRecepcao;
    Layout = TLayOut::LayNfeRecepcao;
    ArqEnv = "env-lot";
    ArqResp = "rec";
    recibo_.clear();
    versao.clear();
    verAplic.clear();
    xMotivo.clear();
    Protocolo.clear();
    cStat = cUF = TMed = 0;
    dhRecbto = TDataHora();
    TpAmb = FPConfiguracoesNFe.WebServices.Ambiente;
    cUF = FPConfiguracoesNFe.WebServices.UFCodigo();
    // A fresh object is needed even before an answer exists, because TextoLogRetorno reads ret_
    // also when TratarResposta fails before parsing.
    ret_ = std::make_unique<TretEnvNFe>();
}

// The batch limits are checked before anything is cleared or looked up: one note for NFC-e, which
// is also forced to be synchronous, and 50 for NF-e. The model comes from the settings here, while
// DefinirURL takes it from the first note.
void TNFeRecepcao::PrepararServico() {
    const int n = notas_.Count();
    if (FPConfiguracoesNFe.Geral.ModeloDF() == TdfeModeloDF::moNFCe) {
        Sincrono = true;
        if (n > 1)
            LevantarErro("ERRO: Conjunto de NFC-e transmitidas (máximo de 1 NFC-e) excedido. Quantidade atual: " +
                         std::to_string(n));
    } else if (n > 50) {
        LevantarErro("ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: " +
                     std::to_string(n));
    }
    bool ok = false;
    // Must be set before the base step, which calls DefinirURL, and that picks the layout and
    // address from this version.
    versaoDF_ = n > 0 ? DblToVersaoDF(ok, notas_.Items(0).NFe.infNFe.Versao()) : FPConfiguracoesNFe.Geral.VersaoDF;
    TNFeWebService::PrepararServico();
}

// The first note decides model, state and environment of a batch; without notes, the settings.
static void definirURLDoLote(TNotasFiscais &notas, TConfiguracoesNFe &c, TdfeModeloDF &modelo, int &cUF) {
    if (notas.Count() > 0) {
        const dfeNFe::TNFe &nfe = notas.Items(0).NFe;
        modelo = nfe.Ide.modelo == 65 ? TdfeModeloDF::moNFCe : TdfeModeloDF::moNFe;
        cUF = nfe.Ide.cUF;
        // Refuses the batch before sending if the first note was generated for another environment
        // than the configured one; the other notes are not compared here.
        if (nfe.Ide.tpAmb != c.WebServices.Ambiente)
            throw EZARuNFeException("Ambiente do XML (tpAmb) é diferente do configurado no Componente "
                                    "(Configuracoes.WebServices.Ambiente)");
    } else {
        modelo = c.Geral.ModeloDF();
        cUF = c.WebServices.UFCodigo();
    }
}

void TNFeRecepcao::DefinirURL() {
    TdfeModeloDF modelo;
    definirURLDoLote(notas_, FPConfiguracoesNFe, modelo, cUF);
    TpAmb = FPConfiguracoesNFe.WebServices.Ambiente;
    // Chooses between the authorisation service and the older reception service by version, model
    // and state. It replaces the layout set in Clear and has to precede LerServico, which reads
    // it.
    Layout = TZARuNFe::EhAutorizacao(versaoDF_, modelo, cUF) ? TLayOut::LayNfeAutorizacao : TLayOut::LayNfeRecepcao;
    LerServico(modelo, CodigoParaUF(cUF), TpAmb, VersaoDFToDbl(versaoDF_));
}

void TNFeRecepcao::DefinirDadosMsg() {
    const std::string sinc = Sincrono ? "<indSinc>1</indSinc>" : "<indSinc>0</indSinc>";
    std::string notas;
    for (int i = 0; i < notas_.Count(); ++i) {
        const std::string &x = notas_.Items(i).XMLAssinado();
        // Cuts out just the NFe element, leaving behind a declaration or an outer wrapper such as
        // nfeProc. The inside is copied byte for byte, since changing it would break the
        // signature. A text without both tags adds nothing to the batch.
        const size_t ini = x.find("<NFe");
        const size_t fim = ini == std::string::npos ? ini : x.find("</NFe>", ini);
        if (fim == std::string::npos) continue;
        notas += "<NFe" + x.substr(ini + 4, fim - ini - 4) + "</NFe>";
    }
    DadosMsg = "<enviNFe xmlns=\"" + std::string(kNamespaceNFe) + "\" versao=\"" + VersaoServico + "\"><idLote>" +
               Lote() + "</idLote>" + sinc + notas + "</enviNFe>";
    // The limit is in bytes, 500 times 1024, and covers the whole message with its wrapper. The
    // size in the error is rounded down: 520000 bytes reads as 507 Kbytes.
    if (DadosMsg.size() > 512000)
        LevantarErro("Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: " +
                     std::to_string(DadosMsg.size() / 1024) + " Kbytes");
    // PrefixoArquivo looks at the receipt, so it has to be empty when the request files are named
    // in the next steps.
    recibo_.clear();
}

bool TNFeRecepcao::TratarResposta() {
    LerRespostaDe({"nfeAutorizacaoLoteResult", "nfeAutorizacaoResult", "nfeAutorizacaoLoteZipResult", "nfeResultMsg",
                   "nfeResultMsgZip", "nfeRecepcaoLote2Result"});
    // Filled in place rather than copied, because TextoLogRetorno reads the receipt and protocol
    // from ret_ after this method ends.
    TretEnvNFe &r = *ret_;
    r.Leitor.SetArquivo(RetWS);
    r.LerXml();
    versao = r.versao;
    TpAmb = r.tpAmb;
    verAplic = r.verAplic;
    cUF = r.cUF;
    dhRecbto = r.infRec.dhRecbto;
    TMed = r.infRec.tMed;
    recibo_ = r.infRec.nRec;
    if (!Sincrono) {
        cStat = r.cStat;
        xMotivo = Msg = r.xMotivo;
        // For an asynchronous batch, true means only that it was received under a receipt; the
        // result of each note comes from TNFeRetRecepcao.
        return cStat == 103;
    }
    // A synchronous batch answered 103 with a receipt is fetched by that receipt (Envia polls).
    if (r.cStat == 103 && !Recibo().empty()) {
        cStat = r.cStat;
        xMotivo = Msg = r.xMotivo;
        return true;
    }
    // The protocol's own code and reason take precedence over the batch's. A batch code of 104
    // with a protocol code of 100 leaves cStat at 100; without a protocol code it stays at 104.
    cStat = r.protNFe.cStat > 0 ? r.protNFe.cStat : r.cStat;
    xMotivo = Msg = !r.protNFe.xMotivo.empty() ? r.protNFe.xMotivo : r.xMotivo;
    if (!r.protNFe.dhRecbto.Vazia()) dhRecbto = r.protNFe.dhRecbto;
    // Both levels must agree: the batch was processed, and its protocol has a code that counts as
    // processed. A refused note therefore answers false and its protocol is not placed into the
    // note.
    const bool ok = r.cStat == 104 && TZARuNFe::CstatProcessado(r.protNFe.cStat);
    if (ok) {
        Protocolo = r.protNFe.nProt;
        // The key is reduced to digits so that it can be compared with NumID.
        const std::string chave = SomenteNumeros(r.protNFe.chNFe);
        for (int i = 0; i < notas_.Count(); ++i)
            if (notas_.Items(i).NumID() == chave) {
                TProcNFe prot;
                prot.Assign(r.protNFe);
                // Environment and application version are taken from the batch answer, replacing
                // whatever the protocol brought. A digest mismatch in ColocarProtocolo leaves this
                // method as an exception, so the call then fails although the authority processed
                // the note.
                prot.tpAmb = r.tpAmb;
                prot.verAplic = r.verAplic;
                ColocarProtocolo(notas_.Items(i), prot, r.XMLprotNFe, false);
                break;
            }
    }
    return ok;
}

std::string TNFeRecepcao::TextoLogRetorno() {
    const TretEnvNFe &r = *ret_;
    // The synchronous text reports the protocol's code, reason and key; the asynchronous one
    // reports the batch's, with the receipt and average time.
    if (Sincrono)
        return "Versão Layout: " + versao + " \r\nAmbiente: " + ambienteCodigo(TpAmb) + " \r\nVersão Aplicativo: " +
               verAplic + " \r\nStatus Código: " + std::to_string(r.protNFe.cStat) + " \r\nStatus Descrição: " +
               r.protNFe.xMotivo + " \r\nUF: " + CodigoParaUF(cUF) + " \r\ndhRecbto: " +
               FormatarDataHoraLog(dhRecbto, false) + " \r\nchNFe: " + r.protNFe.chNFe + " \r\n";
    return "Versão Layout: " + versao + " \r\nAmbiente: " + ambienteCodigo(TpAmb) + " \r\nVersão Aplicativo: " +
           verAplic + " \r\nStatus Código: " + std::to_string(cStat) + " \r\nStatus Descrição: " + xMotivo +
           " \r\nUF: " + CodigoParaUF(cUF) + " \r\nRecibo: " + r.infRec.nRec + " \r\nRecebimento: " +
           FormatarDataHoraLog(r.infRec.dhRecbto) + " \r\nTempo Médio: " + std::to_string(r.infRec.tMed) + " \r\n";
}

// Also chooses the answer file's name in a synchronous call, so GravarArquivosResposta must call
// it before reading ArqResp. With batch 7 the request is 7-env-lot.xml; the answer is
// 7-pro-lot.xml, or 55-pro-rec.xml if receipt 55 came back.
std::string TNFeRecepcao::PrefixoArquivo() {
    if (!Sincrono) return Lote();
    // The request goes out before any receipt exists, so it carries the batch number.
    if (!Recibo().empty()) {
        ArqResp = "pro-rec";
        return Recibo();
    }
    ArqResp = "pro-lot";
    return Lote();
}

// ---------------------------------------------------------------- result by receipt

TNFeRetRecepcao::TNFeRetRecepcao(TZARuNFe &owner, TNotasFiscais &notas) : TNFeWebService(owner), notas_(notas) {}

std::string TNFeRetRecepcao::Recibo() const { return Aparar(recibo_); }

void TNFeRetRecepcao::Clear() {
    // The receipt is kept, since each poll clears the object again and still has to ask for the
    // same one.
    TNFeWebService::Clear();
    Status = TStatusZARuNFe::stNFeRetRecepcao;
    Layout = TLayOut::LayNfeRetRecepcao;
    ArqEnv = "ped-rec";
    ArqResp = "pro-rec";
    verAplic.clear();
    xMotivo.clear();
    versao.clear();
    xMsg.clear();
    cStat = cMsg = 0;
    TpAmb = FPConfiguracoesNFe.WebServices.Ambiente;
    cUF = FPConfiguracoesNFe.WebServices.UFCodigo();
    // What the previous answer placed into the notes goes with it.
    for (int k = 0; k < retorno_->ProtDFe.Count(); ++k) {
        const std::string chave = SomenteNumeros(retorno_->ProtDFe.GetItem(k).chDFe);
        for (int i = 0; i < notas_.Count(); ++i) {
            if (notas_.Items(i).NumID() != chave) continue;
            TProcNFe &p = notas_.Items(i).NFe.procNFe;
            p.verAplic.clear();
            p.chNFe.clear();
            p.dhRecbto = TDataHora();
            p.nProt.clear();
            p.digVal.clear();
            p.xMotivo.clear();
            p.xMsg.clear();
            p.cStat = p.cMsg = 0;
        }
    }
    retorno_ = std::make_unique<TRetConsReciDFe>("NFe");
}

void TNFeRetRecepcao::PrepararServico() {
    bool ok = false;
    // As in the batch call, the version must be known before the base step reaches DefinirURL.
    // Without notes the configured version is used.
    versaoDF_ = notas_.Count() > 0 ? DblToVersaoDF(ok, notas_.Items(0).NFe.infNFe.Versao())
                                   : FPConfiguracoesNFe.Geral.VersaoDF;
    TNFeWebService::PrepararServico();
}

void TNFeRetRecepcao::DefinirURL() {
    TdfeModeloDF modelo;
    definirURLDoLote(notas_, FPConfiguracoesNFe, modelo, cUF);
    TpAmb = FPConfiguracoesNFe.WebServices.Ambiente;
    // The query has to go to the service family that took the batch, so the same EhAutorizacao
    // test decides the layout here.
    Layout = TZARuNFe::EhAutorizacao(versaoDF_, modelo, cUF) ? TLayOut::LayNfeRetAutorizacao
                                                             : TLayOut::LayNfeRetRecepcao;
    LerServico(modelo, CodigoParaUF(cUF), TpAmb, VersaoDFToDbl(versaoDF_));
}

void TNFeRetRecepcao::DefinirDadosMsg() {
    TConsReciDFe c(VersaoServico, AtributoNameSpaceNFe(), "NFe");
    AplicarOpcoesGerador(c.Gerador.Opcoes);
    c.tpAmb = TpAmb;
    c.nRec = Recibo();
    c.GerarXML();
    DadosMsg = c.Gerador.ArquivoFormatoXML;
}

// True here means the batch is still being processed and should be asked for again, not that it
// succeeded. Protocols are left in retorno_ for TratarProtocolos, so the notes are untouched while
// polling.
bool TNFeRetRecepcao::TratarResposta() {
    LerRespostaDe({"nfeRetAutorizacaoResult", "nfeRetAutorizacaoLoteResult", "nfeResultMsg", "nfeRetRecepcao2Result"});
    retorno_ = std::make_unique<TRetConsReciDFe>("NFe");
    TRetConsReciDFe &r = *retorno_;
    r.Leitor.SetArquivo(RetWS);
    r.LerXML();
    versao = r.versao;
    TpAmb = r.tpAmb;
    verAplic = r.verAplic;
    cStat = r.cStat;
    cUF = r.cUF;
    xMotivo = Msg = r.xMotivo;
    cMsg = r.cMsg;
    xMsg = r.xMsg;
    return cStat == 105;
}

void TNFeRetRecepcao::EncerrarServico() {
    // The status stays until the polling ends.
    const TStatusZARuNFe s = FPOwnerNFe.Status();
    // The base step sets the facade to idle, which would show between two polls, so the status
    // read before it is put back.
    TNFeWebService::EncerrarServico();
    FPOwnerNFe.SetStatus(s);
}

std::string TNFeRetRecepcao::TextoLogRetorno() {
    return "Versão Layout: " + versao + " \r\nAmbiente: " + ambienteCodigo(TpAmb) + " \r\nVersão Aplicativo: " +
           verAplic + " \r\nRecibo: " + retorno_->nRec + " \r\nStatus Código: " + std::to_string(cStat) +
           " \r\nStatus Descrição: " + xMotivo + " \r\nUF: " + CodigoParaUF(cUF) + " \r\ncMsg: " +
           std::to_string(cMsg) + " \r\nxMsg: " + xMsg + " \r\n";
}

// Waits, asks once, then repeats while the answer is 105, at most Tentativas times: a setting of 5
// allows up to six requests. The interval is raised to at least 1000 ms, whatever the setting.
// Each poll is a complete base call with its own log and files. Both ways out set the facade to
// idle, since EncerrarServico here does not.
bool TNFeRetRecepcao::Executar() {
    FPOwnerNFe.SetStatus(TStatusZARuNFe::stNFeRetRecepcao);
    try {
        esperar(FPConfiguracoesNFe.WebServices.AguardarConsultaRet);
        const unsigned intervalo = std::max(FPConfiguracoesNFe.WebServices.IntervaloTentativas(), 1000u);
        int tentativas = 0;
        bool emProcessamento = TNFeWebService::Executar();
        while (emProcessamento && tentativas < FPConfiguracoesNFe.WebServices.Tentativas()) {
            ++tentativas;
            esperar(intervalo);
            emProcessamento = TNFeWebService::Executar();
        }
    } catch (...) {
        FPOwnerNFe.SetStatus(TStatusZARuNFe::stIdle);
        throw;
    }
    FPOwnerNFe.SetStatus(TStatusZARuNFe::stIdle);
    // A batch still at 105 after the last attempt answers false and its notes stay untouched. The
    // code is tested before the call because TratarProtocolos overwrites cStat.
    return cStat == 104 && TratarProtocolos();
}

// Gives each protocol to the note with the same key, then judges the batch by the notes
// themselves. True means at least one note is confirmed, not all of them, so callers must look at
// Msg or the notes for the rest.
bool TNFeRetRecepcao::TratarProtocolos() {
    const TRetConsReciDFe &r = *retorno_;
    const int n = r.ProtDFe.Count();
    if (n > 0) Msg = xMotivo = r.ProtDFe.GetItem(0).xMotivo;
    for (int k = 0; k < n; ++k) {
        const TProtDFeCollectionItem &it = r.ProtDFe.GetItem(k);
        const std::string chave = SomenteNumeros(it.chDFe);
        for (int i = 0; i < notas_.Count(); ++i) {
            if (notas_.Items(i).NumID() != chave) continue;
            TProcNFe prot;
            prot.tpAmb = it.tpAmb;
            prot.verAplic = it.verAplic;
            prot.chNFe = it.chDFe;
            prot.dhRecbto = it.dhRecbto;
            prot.nProt = it.nProt;
            prot.digVal = it.digVal;
            prot.cStat = it.cStat;
            prot.xMotivo = it.xMotivo;
            prot.cMsg = it.cMSg;
            prot.xMsg = it.xMsg;
            // With false as the last argument, refusals are recorded too, which gives the pending
            // list below its codes and reasons. A digest mismatch raises here and leaves the
            // remaining protocols unapplied.
            ColocarProtocolo(notas_.Items(i), prot, it.XMLprotDFe, false);
            break;
        }
    }
    bool algumaConfirmada = false;
    std::string pendentes;
    // Goes over all the notes, including those the answer did not mention. Note 12 with code 204
    // adds a line that starts with "12->204-" and ends with its message.
    for (int i = 0; i < notas_.Count(); ++i) {
        NotaFiscal &nota = notas_.Items(i);
        if (nota.Confirmada()) algumaConfirmada = true;
        else
            pendentes += std::to_string(nota.NFe.Ide.nNF) + "->" + std::to_string(nota.cStat()) + "-" + nota.Msg() + "\r\n";
    }
    // Replaces the first protocol's reason in Msg, even when other notes were confirmed; xMotivo
    // keeps that reason.
    if (!pendentes.empty()) Msg = "Nota(s) não confirmadas:\r\n" + pendentes;
    // From here cStat describes the first note and no longer the batch, along with its key and
    // protocol number. An answer without protocols leaves these fields as they were.
    if (n > 0) {
        ChaveNFe = r.ProtDFe.GetItem(0).chDFe;
        Protocolo = r.ProtDFe.GetItem(0).nProt;
        cStat = r.ProtDFe.GetItem(0).cStat;
    }
    return algumaConfirmada;
}
