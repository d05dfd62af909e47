/*
 * Runs one SOAP call from start to finish: Executar prepares the address, builds the message and
 * envelope, transmits, reads the answer and cleans up, with virtual steps that services replace.
 * The steps talk through member strings: DadosMsg goes into EnvelopeSoap, the raw answer lands in
 * RetornoWS and its useful part in RetWS. Steps without a usable default raise an error naming the
 * class. Errors pass through LevantarErro, which tells the facade first and then throws in any
 * case. The free functions at the top find elements by name in the answer text and format dates
 * for logs and file names.
 */
#include "fiscal_engine/webservices/dfe_webservice.h"

#include "fiscal_model/gerador.h"

#include <QDateTime>

#include <cstdio>

namespace {

// Changes ASCII letters only and keeps the byte length, so a position found in the lowered copy is
// valid in the original text, UTF-8 included.
std::string minusculas(std::string t) {
    for (char &c : t)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return t;
}

// Start of the element's content (past its start tag, any namespace prefix) or npos.
size_t inicioConteudo(const std::string &texto, const std::string &textoMin, const std::string &nome, size_t &fimTag) {
    const std::string alvo = minusculas(nome);
    size_t p = 0;
    // Looks for the bare name and then checks what surrounds it. In "<ns:item>" with the name
    // item, p stands on the i, ini walks back to the n, and the character before p is the colon of
    // the prefix.
    while ((p = textoMin.find(alvo, p)) != std::string::npos) {
        const size_t depois = p + alvo.size();
        // The name must be a whole tag name: after "<" or "prefix:" and followed by ">", "/" or a blank.
        size_t ini = p;
        while (ini > 0 && textoMin[ini - 1] != '<' && textoMin[ini - 1] != '/' && textoMin[ini - 1] != ' ' &&
               textoMin[ini - 1] != '>')
            --ini;
        // A close tag fails here, since the walk back stops at its "/" and not at "<"; so does a
        // longer name that merely ends in the wanted one, as in "<myitem>".
        const bool abre = ini > 0 && textoMin[ini - 1] == '<' && (ini == p || textoMin[p - 1] == ':');
        const char seg = depois < textoMin.size() ? textoMin[depois] : '\0';
        if (abre && (seg == '>' || seg == ' ' || seg == '\t' || seg == '\r' || seg == '\n')) {
            // Attributes may follow the name, so the content starts after the next ">", not right
            // after the name.
            const size_t gt = texto.find('>', depois);
            if (gt == std::string::npos) return std::string::npos;
            fimTag = gt + 1;
            return ini - 1;
        }
        p = depois;
    }
    return std::string::npos;
}

}  // namespace

TDataHora AgoraDataHora() {
    const QDateTime a = QDateTime::currentDateTime();
    const QDate d = a.date();
    const QTime t = a.time();
    return TDataHora::DataHora(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec());
}

// With vazioSeZero false, a zero date-time is still decoded and printed, so the field is not left
// blank.
std::string FormatarDataHoraLog(TDataHora d, bool vazioSeZero) {
    if (vazioSeZero && d.Vazia()) return {};
    int a, m, di, h, mi, s;
    d.Decodificar(a, m, di, h, mi, s);
    char b[32];
    std::snprintf(b, sizeof b, "%02d/%02d/%04d %02d:%02d:%02d", di, m, a, h, mi, s);
    return b;
}

std::string CarimboArquivo() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")).toStdString();
}

TDFeWebService::TDFeWebService(TZARuDFe &owner) : FPDFeOwner(owner), FPConfiguracoes(owner.ConfiguracoesDFe()) {
    SoapEnvelopeAtributtes = "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                             "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                             "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"";
}

void TDFeWebService::Clear() {
    DadosMsg.clear();
    RetornoWS.clear();
    RetWS.clear();
    Msg.clear();
}

// The facade's log handler sees the text first; the message is displayed only if the handler did
// not take it and both exibir and Visualizar allow it. Empty texts are dropped, so services with
// no TextoLogRetorno log nothing there.
void TDFeWebService::RegistrarLog(const std::string &msg, bool exibir) {
    if (msg.empty()) return;
    bool tratado = false;
    FPDFeOwner.FazerLog(msg, tratado);
    if (!tratado && exibir && FPConfiguracoes.WebServices.Visualizar) FPDFeOwner.ExibirMensagem(msg);
}

void TDFeWebService::LevantarErro(const std::string &msg, const std::exception *e) {
    FPDFeOwner.GerarException(msg, e);
    // A log handler took the error: the call still must not go on.
    throw EZARuDFeException(msg);
}

// PrepararServico stands outside the try: if it fails, EncerrarServico does not run, so an
// override should change outside state only as its last steps. After it, EncerrarServico runs on
// success and on failure alike. The boolean is TratarResposta's verdict on the answer; technical
// failures leave as exceptions.
bool TDFeWebService::Executar() {
    RegistrarLog("Inicio " + NomeClasse(), false);
    PrepararServico();
    bool resultado = false;
    try {
        DefinirDadosMsg();
        MontarEnvelopeSoap();
        GravarArquivosEnvio();
        try {
            TransmitirEnvelope();
            bool respostaLida = false;
            try {
                resultado = TratarResposta();
                respostaLida = true;
            } catch (...) {
                // The log and the answer files are written even when reading fails, so the raw
                // answer that caused the error is kept. The success path does the same outside
                // this try, so a failure while saving there does not save twice.
                RegistrarLog(TextoLogRetorno(), true);
                GravarArquivosResposta();
                throw;
            }
            if (respostaLida) {
                RegistrarLog(TextoLogRetorno(), true);
                GravarArquivosResposta();
            }
        } catch (const std::exception &e) {
            resultado = false;
            // Covers transmission as well as answer reading. TextoErro supplies the service's own
            // message, while the original exception goes along for its detail.
            LevantarErro(TextoErro(e), &e);
        }
    } catch (...) {
        EncerrarServico();
        throw;
    }
    EncerrarServico();
    return resultado;
}

// Clear comes first because overrides set there what DefinirURL reads, such as the layout.
// DefinirURL may already fill Servico and SoapAction; DefinirServicoEAction then completes them,
// and the checks follow. A SoapAction of "*" passes the check as defined but is sent empty.
void TDFeWebService::PrepararServico() {
    Clear();
    DefinirURL();
    if (URL.empty()) LevantarErro("URL não definida para: " + NomeClasse());
    DefinirServicoEAction();
    if (Servico.empty()) LevantarErro("Servico não definido para: " + NomeClasse());
    if (SoapAction.empty()) LevantarErro("SoapAction não definido para: " + NomeClasse());
    if (SoapAction == "*") SoapAction.clear();
}

void TDFeWebService::DefinirServicoEAction() {
    Servico.clear();
    SoapAction.clear();
    LevantarErro("DefinirServicoEAction não implementado para: " + NomeClasse());
}

void TDFeWebService::DefinirURL() { LevantarErro("DefinirURL não implementado para: " + NomeClasse()); }

void TDFeWebService::DefinirDadosMsg() {
    DadosMsg.clear();
    LevantarErro("DefinirDadosMsg não implementado para: " + NomeClasse());
}

// No return statement is needed, as LevantarErro is declared noreturn.
bool TDFeWebService::TratarResposta() { LevantarErro("TratarResposta não implementado para: " + NomeClasse()); }

std::string TDFeWebService::GerarVersaoDadosSoap() {
    LevantarErro("GerarVersaoDadosSoap não implementado para: " + NomeClasse());
}

std::string TDFeWebService::MontarUFSoap() {
    return "<cUF>" + std::to_string(FPConfiguracoes.WebServices.UFCodigo()) + "</cUF>";
}

std::string TDFeWebService::PrefixoArquivo() { return CarimboArquivo(); }

std::string TDFeWebService::PrefixoServico() const { return FPDFeOwner.GetNameSpaceURI() + "/wsdl/"; }

// DadosMsg is inserted as it stands, so it must be an XML fragment with no declaration of its own.
// An empty HeaderElement leaves out the whole Header block. Servico is the namespace of both the
// header and body elements, so it must be settled before this step.
void TDFeWebService::MontarEnvelopeSoap() {
    const std::string &s = SoapVersion;
    std::string e = "<" + s + ":Envelope " + SoapEnvelopeAtributtes + ">";
    if (!HeaderElement.empty())
        e += "<" + s + ":Header><" + HeaderElement + " xmlns=\"" + Servico + "\">" + MontarCabecalhoSoap() + "</" +
             HeaderElement + "></" + s + ":Header>";
    e += "<" + s + ":Body><" + BodyElement + " xmlns=\"" + Servico + "\">" + DadosMsg + "</" + BodyElement + "></" + s +
         ":Body></" + s + ":Envelope>";
    EnvelopeSoap = std::move(e);
}

// Every text of the engine is UTF-8 already (signed or not), so every file is written as such.
void TDFeWebService::GravarArquivosEnvio() {
    // An empty ArqEnv turns off both request files. Otherwise the message and the full envelope
    // are saved under separate settings, for example 10-ped-sta.xml and 10-ped-sta-soap.xml for
    // the prefix 10.
    if (ArqEnv.empty()) return;
    const std::string p = PrefixoArquivo();
    if (FPConfiguracoes.GeralConf().Salvar) FPDFeOwner.Gravar(p + "-" + ArqEnv + ".xml", DadosMsg, {}, true);
    if (FPConfiguracoes.WebServices.Salvar) FPDFeOwner.Gravar(p + "-" + ArqEnv + "-soap.xml", EnvelopeSoap, {}, true);
}

void TDFeWebService::GravarArquivosResposta() {
    if (ArqResp.empty()) return;
    // The prefix must be taken before ArqResp is used below, since an override of PrefixoArquivo
    // may change ArqResp.
    const std::string p = PrefixoArquivo();
    if (FPConfiguracoes.GeralConf().Salvar) FPDFeOwner.Gravar(p + "-" + ArqResp + ".xml", RetWS, {}, true);
    if (FPConfiguracoes.WebServices.Salvar) FPDFeOwner.Gravar(p + "-" + ArqResp + "-soap.xml", RetornoWS, {}, true);
}

void TDFeWebService::TransmitirEnvelope() {
    RetWS.clear();
    RetornoWS.clear();
    const TCertificadosConf &cert = FPConfiguracoes.Certificados;
    // The expiry is checked only when a certificate is configured and the setting asks for it. It
    // happens before the loop, so an expired certificate is not offered to OnTransmitError.
    if ((!cert.NumeroSerie().empty() || !cert.DadosPFX().empty() || !cert.ArquivoPFX().empty()) &&
        cert.VerificarValidade) {
        const QDateTime venc = FPDFeOwner.SSL().CertDataVenc();
        if (QDateTime::currentDateTime() > venc)
            throw EZARuDFeException("Data de Validade do Certificado já expirou: " +
                                    venc.toString(QStringLiteral("dd/MM/yyyy")).toStdString());
    }
    const std::string mime = minusculas(MimeType);
    // The UTF-8 declaration is put in front only for XML content that does not declare it yet and
    // holds no signature; an empty MimeType counts as XML.
    if ((mime.empty() || mime.find("xml") != std::string::npos) && !EnvelopeSoap.empty() &&
        minusculas(EnvelopeSoap).find("<signature") == std::string::npos && !DeclaraUTF8(EnvelopeSoap))
        EnvelopeSoap = std::string(kDeclaracaoUTF8) + EnvelopeSoap;
    // There is no limit on attempts here: the loop repeats for as long as OnTransmitError asks for
    // a retry, so the handler has to stop asking.
    for (;;) {
        RetWS.clear();
        RetornoWS.clear();
        int http = 0;
        int interno = 0;
        try {
            // When set, OnTransmit replaces the built-in transmission entirely. It reports failure
            // through a nonzero internal code, which is turned into an exception so that both
            // routes share the handling below.
            if (FPDFeOwner.OnTransmit) {
                std::string resposta;
                FPDFeOwner.OnTransmit(EnvelopeSoap, URL, SoapAction, MimeType, resposta, http, interno);
                RetornoWS = std::move(resposta);
                if (interno != 0) throw EZARuDFeException("Erro ao Transmitir");
            } else {
                TDFeSSL &ssl = FPDFeOwner.SSL();
                try {
                    RetornoWS = ssl.Enviar(EnvelopeSoap, URL, SoapAction, MimeType, AuthorizationHeader, ValidateReturnCode);
                } catch (...) {
                    // Copies the codes while they describe this failure, because the outer catch
                    // passes them to OnTransmitError.
                    http = ssl.HTTPResultCode();
                    interno = ssl.InternalErrorCode();
                    throw;
                }
            }
            return;
        } catch (const std::exception &) {
            // Without an error handler (this program sets none) the first failure ends the call.
            if (!FPDFeOwner.OnTransmitError) throw;
            bool retentar = false;
            bool tratado = false;
            // A retry request wins over tratado. An error marked as handled without a retry
            // returns normally with empty answers, which LerRespostaDe would then refuse through
            // ConferirResposta.
            FPDFeOwner.OnTransmitError(http, interno, URL, EnvelopeSoap, SoapAction, retentar, tratado);
            if (retentar) continue;
            if (!tratado) throw;
            RetWS.clear();
            RetornoWS.clear();
            return;
        }
    }
}

// The list is in order of preference, not of position in the answer: the first name with both an
// opening and a closing tag wins, and later ones are not tried even if its content is empty.
void TDFeWebService::LerRespostaDe(std::initializer_list<const char *> elementos) {
    RetWS.clear();
    const std::string min = minusculas(RetornoWS);
    for (const char *nome : elementos) {
        size_t fimTag = 0;
        const size_t ini = inicioConteudo(RetornoWS, min, nome, fimTag);
        if (ini == std::string::npos) continue;
        // The matching close tag, whatever its prefix.
        const std::string fecha = minusculas(nome) + ">";
        size_t f = fimTag;
        size_t fim = std::string::npos;
        while ((f = min.find(fecha, f)) != std::string::npos) {
            size_t a = f;
            while (a > 0 && min[a - 1] != '<' && min[a - 1] != '>') --a;
            // For "</ns:item>" f stands on the i and a walks back to the "/", so the "<" is at a -
            // 1 and the colon before f proves a prefix. Without a prefix, a + 1 equals f. The
            // content ends just before that "<".
            if (a > 0 && min[a - 1] == '<' && min[a] == '/' && (a + 1 == f || min[f - 1] == ':')) {
                fim = a - 1;
                break;
            }
            f += fecha.size();
        }
        if (fim == std::string::npos) continue;
        RetWS = Aparar(std::string_view(RetornoWS).substr(fimTag, fim - fimTag));
        break;
    }
    ConferirResposta();
}

// The raw answer is added to the error, so a fault sent in place of the expected element reaches
// the user.
void TDFeWebService::ConferirResposta() {
    if (!RetWS.empty()) return;
    std::string m = "Erro ao obter resposta do webservice.";
    if (!RetornoWS.empty()) m += "\r\n" + RetornoWS;
    throw EZARuDFeException(m);
}

// DadosMsg keeps its previous value when signing throws. The cause's text is joined under msgErro,
// or used alone when msgErro is empty.
void TDFeWebService::AssinarDadosMsg(const std::string &conteudoXML, const std::string &docElement,
                                     const std::string &infElement, const std::string &msgErro) {
    try {
        DadosMsg = FPDFeOwner.SSL().Assinar(conteudoXML, docElement, infElement);
    } catch (const std::exception &e) {
        LevantarErro(msgErro.empty() ? std::string(e.what()) : msgErro + "\r\n" + e.what());
    }
}

// Besides filling o, this overwrites the global time zone settings, so it must run before the XML
// is generated and affects other users of those settings.
void TDFeWebService::AplicarOpcoesGerador(TGeradorOpcoes &o) {
    TGeralConf &g = FPConfiguracoes.GeralConf();
    o.FormatoAlerta = g.FormatoAlerta();
    o.RetirarAcentos = g.RetirarAcentos;
    o.RetirarEspacos = g.RetirarEspacos;
    o.IdentarXML = g.IdentarXML;
    TimeZoneConfGlobal().Assign(&FPConfiguracoes.WebServices.TimeZoneConf);
    o.QuebraLinha = FPConfiguracoes.WebServices.QuebradeLinha;
}
