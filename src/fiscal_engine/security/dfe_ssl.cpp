/*
 * Runs certificate loading, XML signing and HTTPS sends through one facade and three replaceable
 * back ends, whose base classes mostly refuse the work. The certificate comes from one of four
 * sources and is loaded on first need; its data record also answers the company and validity
 * questions. A send runs either on the caller's thread or on one of its own with a deadline, and
 * both ways take the facade's lock, so one exchange runs at a time. Signing is split: the helpers
 * here build and tidy the signature text, while the back end computes the values.
 */
#include "fiscal_engine/security/dfe_ssl.h"

#include "fiscal_engine/security/assinatura_xmlsec.h"
#include "fiscal_engine/security/certificado_pkcs12.h"
#include "fiscal_engine/security/http_curl.h"
#include "fiscal_model/assinatura.h"
#include "fiscal_model/fiscal_utils.h"

#include <QFileInfo>
#include <QTime>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

// Changes ASCII letters only, so the bytes of accented UTF-8 characters stay intact and positions
// found in the result also hold in the original.
std::string Minusculas(std::string s) {
    for (char &c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The text from p (0-based) up to but excluding the first of the ends found at or after p.
size_t PrimeiroDe(const std::string &s, size_t p, std::initializer_list<const char *> fins) {
    // The ends are tried in list order, not by distance: an earlier entry wins even when a later
    // one stands nearer to p. Without any of them the answer is the length of the text, so callers
    // can cut up to it without a test.
    for (const char *f : fins) {
        const size_t e = s.find(f, p);
        if (e != std::string::npos) return e;
    }
    return s.size();
}

// XORs the text with the key, repeated as often as needed; running it again with the same key
// gives the text back. With key byte '1' (0x31), 'a' (0x61) becomes 0x50, and 0x50 becomes 'a'
// again.
std::string Embaralhar(const std::string &texto, const std::string &chave) {
    if (chave.empty()) return texto;
    std::string r = texto;
    for (size_t i = 0; i < r.size(); ++i) {
        const char k = chave[i % chave.size()];
        // A character equal to its key byte would turn into a zero byte, so it is left as it is;
        // the second pass meets the same equality and leaves it too. This way back holds for text
        // that has no zero bytes itself.
        if (r[i] != k) r[i] = static_cast<char>(r[i] ^ k);
    }
    return r;
}

// The function-local static is built at the first call, so a screen can register from its own
// static initialiser without depending on the order in which source files are initialised.
TSeletorCertificado &seletor() {
    static TSeletorCertificado s;
    return s;
}

} // namespace

void Registrar_Seletor_Certificado(TSeletorCertificado s) { seletor() = std::move(s); }
const TSeletorCertificado &Seletor_Certificado() { return seletor(); }

// ---------------------------------------------------------------- TDadosCertificado

void TDadosCertificado::SetSubjectName(const std::string &valor) {
    // An unchanged subject keeps the name and CNPJ already derived from it. That is why Clear()
    // has to empty subject_ together with them: otherwise setting the same subject again would
    // leave both blank.
    if (valor == subject_) return;
    subject_ = valor;
    razao_.clear();
    CNPJ.clear();
    const size_t p = valor.find("CN=");
    if (p == std::string::npos) return;
    const size_t dois = valor.find(':', p);
    // The name ends at the colon that separates it from the number, or at the next comma when
    // there is no colon. "CN=ACME LTDA:11222333000181, OU=X" gives "ACME LTDA" and the number
    // 11222333000181.
    const size_t fim = dois != std::string::npos ? dois : PrimeiroDe(valor, p, {","});
    razao_ = valor.substr(p + 3, fim - (p + 3));
    if (dois == std::string::npos) return;
    // Fourteen characters hold a whole CNPJ. A CPF has 11 digits, so the cut may also take in what
    // follows it, and SomenteNumeros drops the commas, blanks and letters. CNPJ stays empty when
    // the number fails its check.
    const std::string digitos = SomenteNumeros(valor.substr(dois + 1, 14));
    if (CNPJouCPFValido(digitos)) CNPJ = digitos;
}

void TDadosCertificado::SetIssuerName(const std::string &valor) {
    if (valor == issuer_) return;
    issuer_ = valor;
    certificadora_.clear();
    const size_t p = valor.find("CN=");
    if (p == std::string::npos) return;
    // "RFB" is asked for before the comma so that the authority's name ends ahead of that suffix:
    // "CN=AC TESTE RFB v5, O=X" gives "AC TESTE", with the blank before RFB trimmed. An issuer
    // without RFB is cut at the comma.
    const size_t fim = PrimeiroDe(valor, p, {"RFB", ","});
    certificadora_ = Aparar(valor.substr(p + 3, fim - (p + 3)));
}

void TDadosCertificado::Clear() {
    NumeroSerie.clear();
    subject_.clear();
    razao_.clear();
    CNPJ.clear();
    issuer_.clear();
    certificadora_.clear();
    DERBase64.clear();
    ThumbPrint.clear();
    DataVenc = QDateTime();
    DataInicioValidade = QDateTime();
    Tipo = TSSLTipoCertificado::tpcDesconhecido;
}

// ---------------------------------------------------------------- TDFeSSLCryptClass

void TDFeSSLCryptClass::Recusar(const std::string &texto) const { throw EZARuDFeException(texto + NomeClasse()); }

// Reads the whole file in binary mode and hands the bytes to the virtual loader, so a back end
// that can open PFX bytes gets file support with no code of its own. The configured source remains
// the file, since DadosPFX is not touched. Any failure to open it is reported as not found.
void TDFeSSLCryptClass::CarregarPFXDeArquivo(const std::string &arquivo) {
    FILE *f = std::fopen(arquivo.c_str(), "rb");
    if (!f) throw EZARuDFeException("Arquivo: " + arquivo + " não encontrado");
    std::string dados;
    char buf[8192];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) dados.append(buf, n);
    std::fclose(f);
    CarregarCertificadoDeDadosPFX(dados);
}

// The refusal carries NomeClasse() of the actual object, so a derived back end that leaves this
// method alone is named in the message.
void TDFeSSLCryptClass::CarregarPFXDeURL(const std::string &) { Recusar("\"CarregarPFXDeURL\" não suportado em: "); }

void TDFeSSLCryptClass::CarregarCertificadoDeDadosPFX(const std::string &) {
    Recusar("\"CarregarCertificadoDeDadosPFX\" não implementado em: ");
}

void TDFeSSLCryptClass::CarregarCertificadoDeNumeroSerie(const std::string &) {
    Recusar("\"CarregarCertificadoDeNumeroSerie\" não suportado em: ");
}

// Resets the data and the flag together, because CarregarSeNecessario looks at the flag and
// GarantirDados at the serial number: both must see that nothing is loaded. An override that frees
// keys has to keep that pairing.
void TDFeSSLCryptClass::DescarregarCertificado() {
    dados_.Clear();
    lido_ = false;
}

// Needs no return value because Recusar is declared [[noreturn]] and leaves by exception.
std::string TDFeSSLCryptClass::SelecionarCertificado() { Recusar("\"SelecionarCertificado\" não suportado em: "); }

std::vector<TItemCertificado> TDFeSSLCryptClass::LerCertificadosStore() {
    Recusar("\"LerCertificadosStore\" não suportado em: ");
}

// Loads from the configured source in a fixed order of preference: URL, bytes, file, serial
// number. The facade's setters keep at most one of them filled, so the order seldom decides. The
// old certificate is dropped first, so a failed load does not leave the previous company's
// certificate in use.
void TDFeSSLCryptClass::CarregarCertificado() {
    DescarregarCertificado();
    Clear();
    if (!ssl_.URLPFX().empty()) CarregarPFXDeURL(ssl_.URLPFX());
    else if (!ssl_.DadosPFX().empty()) CarregarCertificadoDeDadosPFX(ssl_.DadosPFX());
    else if (!ssl_.ArquivoPFX().empty()) CarregarPFXDeArquivo(ssl_.ArquivoPFX());
    else if (!ssl_.NumeroSerie().empty()) CarregarCertificadoDeNumeroSerie(ssl_.NumeroSerie());
    else throw EZARuDFeException("DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !");
    // A certificate whose data can't be read is unloaded before the error goes on, so key and data
    // record are never left half set. The flag is raised only after both steps have succeeded.
    try {
        LerDadosDoCertificado();
    } catch (...) {
        DescarregarCertificado();
        throw;
    }
    lido_ = true;
}

void TDFeSSLCryptClass::CarregarSeNecessario() {
    if (!lido_) CarregarCertificado();
}

// Goes by the serial number and not by lido_, since its callers want the data record and not the
// key. The load may read a file or reach a token, and its exceptions pass to whoever asked for the
// data.
void TDFeSSLCryptClass::GarantirDados() {
    if (dados_.NumeroSerie.empty()) CarregarCertificado();
}

// ---------------------------------------------------------------- TDFeSSLHttpClass

std::unique_ptr<TDFeSSLHttpClass> TDFeSSLHttpClass::NovoDaMesmaClasse() const {
    return std::make_unique<TDFeSSLHttpClass>(ssl_);
}

void TDFeSSLHttpClass::Clear() {
    DataReq.clear();
    DataResp.clear();
    HeaderReq.clear();
    HeaderResp.clear();
    HTTPResultCode = 0;
    InternalErrorCode = 0;
    URL.clear();
    Method.clear();
    SoapAction.clear();
    MimeType.clear();
}

// Resets the answer alone. The request fields must survive, because Enviar and HTTPMethod fill
// them before Execute comes here; Clear() is the one that empties both sides.
void TDFeSSLHttpClass::PrepararConexao() {
    DataResp.clear();
    HTTPResultCode = 0;
    InternalErrorCode = 0;
}

void TDFeSSLHttpClass::HTTPMethod(const std::string &metodo, const std::string &url) {
    Method = metodo;
    URL = url;
    Execute();
}

// Fills the request fields, runs the exchange through the virtual Execute and returns the body.
// Calls on one object must not overlap, as request and answer live in its public fields; the
// facade's lock or a back end of the thread's own sees to that.
std::string TDFeSSLHttpClass::Enviar(const std::string &conteudoXML, const std::string &url,
                                     const std::string &soapAction, const std::string &mimeType,
                                     const std::string &authorization, bool validarRetorno) {
    DataReq = conteudoXML;
    // Empty content means a plain GET; any other content is posted.
    const std::string metodo = conteudoXML.empty() ? "GET" : "POST";
    HeaderReq.clear();
    if (!authorization.empty()) HeaderReq.push_back("Authorization: " + authorization);
    SoapAction = soapAction;
    MimeType = mimeType;
    try {
        HTTPMethod(metodo, url);
        // Without validarRetorno any status passes, and the caller has to look at HTTPResultCode
        // itself.
        if (validarRetorno && HTTPResultCode != 200 && HTTPResultCode != 201 && HTTPResultCode != 202)
            throw EZARuDFeException("HTTP " + std::to_string(HTTPResultCode));
    } catch (const std::exception &) {
        char cab[64];
        // The longest text fits: 14 + 11 + 2 characters for the first line and 11 + 11 + 2 for the
        // second make 51, and the closing zero 52 of the 64 bytes.
        std::snprintf(cab, sizeof cab, "Erro Interno: %d\r\nErro HTTP: %d\r\n", InternalErrorCode, HTTPResultCode);
        // Failures of the exchange and refused statuses end in one message with both codes, the
        // URL, the back end's description and the body, since a server often explains a refusal in
        // the body.
        throw EZARuDFeException(cab + ("URL: " + url) + "\r\n" + LastErrorDesc() + "\r\n" + DataResp);
    }
    return DataResp;
}

// ---------------------------------------------------------------- TDFeSSLXmlSignClass

std::string TDFeSSLXmlSignClass::Assinar(const std::string &, const std::string &, const std::string &,
                                         const std::string &, const std::string &, const std::string &,
                                         const std::string &) {
    throw EZARuDFeException(NomeClasse() + ".Assinar, não implementado");
}

bool TDFeSSLXmlSignClass::Validar(const std::string &, const std::string &, std::string &) {
    throw EZARuDFeException("\"Validar\" não suportado em: " + NomeClasse());
}

bool TDFeSSLXmlSignClass::VerificarAssinatura(const std::string &, std::string &, const std::string &,
                                              const std::string &, const std::string &, const std::string &,
                                              const std::string &) {
    throw EZARuDFeException("\"ValidarAssinatura\" não suportado em: " + NomeClasse());
}

// Fills in the defaults for finding the signature. The ds declaration must come first in the list,
// since only its start is compared: "xmlns:n=..." becomes the ds declaration, a blank and
// "xmlns:n=...", while a list that already starts with ds stays unchanged.
void TDFeSSLXmlSignClass::AjustarSeletores(std::string &signatureNode, std::string &selectionNamespaces) {
    const std::string ds = std::string("xmlns:ds=\"") + kNamespaceXMLDSig + "\"";
    if (signatureNode.empty()) signatureNode = ".//ds:Signature";
    if (selectionNamespaces.empty()) selectionNamespaces = ds;
    else if (selectionNamespaces.compare(0, ds.size(), ds) != 0) selectionNamespaces = ds + " " + selectionNamespaces;
}

// The usual declaration with version and encoding takes 38 characters, so it fits in the part
// examined. Letter case is ignored, and "utf-8" counts only at or after the word "encoding".
bool TDFeSSLXmlSignClass::DeclaraUtf8(const std::string &texto) {
    const std::string ini = Minusculas(texto.substr(0, 50));
    const size_t e = ini.find("encoding");
    return e != std::string::npos && ini.find("utf-8", e) != std::string::npos;
}

// A text test, not a parse: it ignores case and looks for the start of a tag without a prefix.
bool TDFeSSLXmlSignClass::XmlTemAssinatura(const std::string &texto) {
    return Minusculas(texto).find("<signature") != std::string::npos;
}

// Finds the identifier that the signature will refer to, by text search and without parsing. From
// "<infNFe Id="NFe1">" it takes NFe1.
std::string TDFeSSLXmlSignClass::ExtrairURI(const std::string &documento, const std::string &elemento,
                                            const std::string &atributo) {
    const std::string attr = atributo.empty() ? "Id" : atributo;
    size_t ini = 0;
    if (!elemento.empty()) {
        ini = documento.find("<" + elemento);
        // An element that isn't found does not stop the search; it then covers the whole document.
        if (ini == std::string::npos) ini = 0;
    }
    const size_t b = documento.find(attr + "=", ini);
    // No attribute is a valid case: the empty answer becomes URI="" in the template, which in XML
    // signatures means the whole document. An attribute without its quotes is an error instead.
    if (b == std::string::npos) return {};
    const size_t c = documento.find('"', b + attr.size());
    if (c == std::string::npos) throw EZARuDFeException("Não encontrei inicio do URI: aspas inicial");
    const size_t d = documento.find('"', c + 1);
    if (d == std::string::npos) throw EZARuDFeException("Não encontrei inicio do URI: aspas final");
    return documento.substr(c + 1, d - c - 1);
}

// Builds the signature skeleton with empty DigestValue and SignatureValue for the signing back end
// to fill. idSignature is pasted straight after the namespace's closing quote, so it must bring
// its own leading blank and be a complete attribute, such as a blank followed by Id="S1".
std::string TDFeSSLXmlSignClass::MontarTemplateAssinatura(const std::string &uri, bool comX509Data,
                                                          const std::string &idSignature) const {
    // SHA-1 serves every SSLDgst value except the SHA-256 and SHA-512 handled below. Signature
    // method and digest have to change together.
    std::string metodo = kAlgoritmoRSASHA1, digest = kAlgoritmoSHA1;
    if (ssl_.SSLDgst == TSSLDgst::dgstSHA256) {
        metodo = "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256";
        digest = "http://www.w3.org/2001/04/xmlenc#sha256";
    } else if (ssl_.SSLDgst == TSSLDgst::dgstSHA512) {
        metodo = "http://www.w3.org/2001/04/xmldsig-more#rsa-sha512";
        digest = "http://www.w3.org/2001/04/xmlenc#sha512";
    }
    std::string t = std::string("<Signature xmlns=\"") + kNamespaceXMLDSig + "\"" + idSignature + ">";
    t += "<SignedInfo>";
    t += std::string("<CanonicalizationMethod Algorithm=\"") + kAlgoritmoC14N + "\" />";
    t += "<SignatureMethod Algorithm=\"" + metodo + "\" />";
    t += "<Reference URI=\"" + (uri.empty() ? std::string() : "#" + uri) + "\">";
    t += std::string("<Transforms><Transform Algorithm=\"") + kAlgoritmoEnveloped + "\" /><Transform Algorithm=\"" +
         kAlgoritmoC14N + "\" /></Transforms>";
    t += "<DigestMethod Algorithm=\"" + digest + "\" /><DigestValue></DigestValue></Reference></SignedInfo>";
    t += "<SignatureValue></SignatureValue>";
    t += "<KeyInfo>";
    if (comX509Data) t += "<X509Data><X509Certificate></X509Certificate></X509Data>";
    t += "</KeyInfo></Signature>";
    return t;
}

// Places the skeleton as the last child of docElement. For "<NFe><infNFe
// Id="NFe1"></infNFe></NFe>" and docElement NFe, the reference is "#NFe1" and the signature goes
// between "</infNFe>" and "</NFe>".
std::string TDFeSSLXmlSignClass::InserirAssinatura(const std::string &documento, bool comX509Data,
                                                   const std::string &docElement, const std::string &idSignature,
                                                   const std::string &idAttr) const {
    const std::string uri = ExtrairURI(documento, docElement, idAttr);
    const std::string fecha = "</" + docElement + ">";
    // Searching from the end picks the outermost closing tag when an element of the same name is
    // nested inside.
    const size_t p = documento.rfind(fecha);
    if (p == std::string::npos) throw EZARuDFeException("Não encontrei final do elemento: " + fecha);
    return documento.substr(0, p) + MontarTemplateAssinatura(uri, comX509Data, idSignature) + documento.substr(p);
}

// Tidies the signed text: drops a declaration that isn't UTF-8, leaves one certificate in the
// signature and joins its Base64 lines. These edits stay outside SignedInfo, which the signature
// value covers, so they must not be widened to it.
std::string TDFeSSLXmlSignClass::AjustarAssinatura(const std::string &documento, const std::string &derBase64) {
    std::string xml = documento;
    // A declaration of another encoding would lie about the UTF-8 bytes that follow.
    const size_t d0 = xml.find("<?");
    if (d0 != std::string::npos) {
        const size_t d1 = xml.find("?>", d0);
        if (d1 != std::string::npos && !DeclaraUtf8(xml.substr(d0, d1 + 2 - d0))) xml.erase(d0, d1 + 2 - d0);
    }
    const size_t a = xml.find("<SignatureValue>");
    // Text without a signature value goes back with only its declaration treated.
    if (a == std::string::npos) return xml;
    if (!derBase64.empty()) {
        const size_t x0 = xml.find("<X509Data>", a);
        const size_t x1 = xml.rfind("</X509Data>");
        if (x0 != std::string::npos && x1 != std::string::npos && x1 > x0) {
            // Skips the 10 characters of "<X509Data>", so the tags stay and everything between
            // them, including any chain certificates, gives way to the one given. The 9 used
            // further down is the length of "<KeyInfo>" in the same way.
            const size_t de = x0 + 10;
            xml.replace(de, x1 - de, "<X509Certificate>" + derBase64 + "</X509Certificate>");
        } else {
            const size_t k0 = xml.find("<KeyInfo>", a);
            const size_t k1 = xml.rfind("</KeyInfo>");
            if (k0 != std::string::npos && k1 != std::string::npos && k1 > k0) {
                const size_t de = k0 + 9;
                xml.replace(de, k1 - de,
                            "<X509Data><X509Certificate>" + derBase64 + "</X509Certificate></X509Data>");
            }
        }
    } else {
        // With no certificate given, only the last one in the text is kept: of three in a row, the
        // text from the start of the first to the start of the third is erased.
        const size_t c0 = xml.find("<X509Certificate>", a);
        const size_t c1 = xml.rfind("<X509Certificate>");
        if (c0 != std::string::npos && c1 > c0) xml.erase(c0, c1 - c0);
    }
    // Only the Base64 runs lose their line breaks and blanks: the signed part stays as it was
    // signed, so a text that held a line break still verifies.
    const size_t s0 = xml.rfind("<SignatureValue>");
    const size_t s1 = xml.find("</KeyInfo>", s0);
    if (s1 != std::string::npos) {
        std::string meio = xml.substr(s0, s1 - s0);
        // Base64 means the same without white space, so "AB\r\nCD" becomes "ABCD" and the value
        // still decodes to the same bytes.
        meio.erase(std::remove_if(meio.begin(), meio.end(),
                                  [](char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; }),
                   meio.end());
        xml.replace(s0, s1 - s0, meio);
    }
    return xml;
}

// ---------------------------------------------------------------- TDFeSendThread

TDFeSendThread::TDFeSendThread(TDFeSSL *ssl, const TDFeSSLHttpClass &modelo, const std::string &conteudoXML,
                               const std::string &url, const std::string &soapAction, const std::string &mimeType) {
    if (!ssl || conteudoXML.empty() || url.empty()) throw EZARuDFeException("TDFeSendThread, parâmetros inválidos");
    // Shares ownership of the lock, so the mutex lives as long as any thread that may still hold
    // it.
    secao_ = ssl->SecaoEnvio();
    http_ = modelo.NovoDaMesmaClasse();
    // Has to run before the thread starts: it takes settings and certificate while the caller
    // isn't changing them.
    http_->FixarAjustes();
    xml_ = conteudoXML;
    url_ = url;
    soapAction_ = soapAction;
    mimeType_ = mimeType;
    // Started last, because Execute uses the fields set above as soon as it runs.
    thread_ = std::thread([this] { Execute(); });
}

// Joins, so destroying a send that wasn't aborted may wait for its whole exchange.
TDFeSendThread::~TDFeSendThread() {
    httpDone_ = true;
    if (thread_.joinable()) thread_.join();
}

void TDFeSendThread::Execute() {
    httpDone_ = false;
    try {
        // Held through the whole exchange, so other sends of the facade wait here. The second
        // mutex guards only the texts and is taken briefly, which lets the caller poll Done() and
        // read them meanwhile.
        std::lock_guard<std::mutex> trava(*secao_);
        std::string r = http_->Enviar(xml_, url_, soapAction_, mimeType_, {}, true);
        std::lock_guard<std::mutex> t(textos_);
        response_ = std::move(r);
    } catch (const std::exception &e) {
        // An exception leaving a thread's function would end the process, so the error is kept as
        // text for the caller to raise on its own thread.
        std::lock_guard<std::mutex> t(textos_);
        exceptMessage_ = e.what();
    }
    httpDone_ = true;
    // Set after the texts are stored, so whoever sees it finds them complete. It also marks the
    // end of an exchange that gave an empty answer, which the texts alone could not show.
    terminado_ = true;
}

bool TDFeSendThread::Done() const {
    if (terminado_) return true;
    std::lock_guard<std::mutex> t(textos_);
    return !response_.empty() || !exceptMessage_.empty();
}

std::string TDFeSendThread::Response() const {
    std::lock_guard<std::mutex> t(textos_);
    return response_;
}

std::string TDFeSendThread::ExceptMessage() const {
    std::lock_guard<std::mutex> t(textos_);
    return exceptMessage_;
}

void TDFeSendThread::Abort() {
    // Also when it still waits for the lock: it then stops before going on the wire.
    httpDone_ = true;
    if (!terminado_) http_->Abortar();
}

// ---------------------------------------------------------------- TDFeSSL

TDFeSSL::TDFeSSL()
    : crypt_(std::make_unique<TDFeSSLCryptClass>(*this)), http_(std::make_unique<TDFeSSLHttpClass>(*this)),
      xmlSign_(std::make_unique<TDFeSSLXmlSignClass>(*this)) {}

// All abandoned sends are aborted before any is joined, so their waits overlap instead of adding
// up. The join comes while the back ends still exist, since the threads' own HTTP objects refer to
// this facade.
TDFeSSL::~TDFeSSL() {
    for (auto &t : abandonadas_) t->Abort();
    abandonadas_.clear();
    // A destructor must not let an exception out, or the process would end; an unload that fails
    // is ignored.
    try {
        crypt_->DescarregarCertificado();
    } catch (...) {
    }
}

// Changes the back end but keeps the source and the password, which belong to the facade, so the
// new one loads the same certificate on next need. References got from SSLCryptClass() end here.
void TDFeSSL::SetSSLCryptLib(TSSLCryptLib valor) {
    if (valor == cryptLib_) return;
    crypt_->DescarregarCertificado();
    crypt_.reset();
    cryptLib_ = valor;
    // The Windows store's place is taken by the folder of PKCS#12 files.
    if (valor == TSSLCryptLib::cryWinCrypt || valor == TSSLCryptLib::cryOpenSSL)
        crypt_ = std::make_unique<TDFeCryptPKCS12>(*this);
    else crypt_ = std::make_unique<TDFeSSLCryptClass>(*this);
}

void TDFeSSL::SetSSLHttpLib(TSSLHttpLib valor) {
    if (valor == httpLib_) return;
    // Waits for the exchange on the wire, which may be using the object about to be destroyed.
    std::lock_guard<std::mutex> trava(*secao_);
    http_.reset();
    httpLib_ = valor;
    if (valor == TSSLHttpLib::httpWinINet || valor == TSSLHttpLib::httpWinHttp || valor == TSSLHttpLib::httpOpenSSL)
        http_ = std::make_unique<TDFeHttpCurl>(*this);
    else http_ = std::make_unique<TDFeSSLHttpClass>(*this);
}

void TDFeSSL::SetSSLXmlSignLib(TSSLXmlSignLib valor) {
    if (valor == xmlSignLib_) return;
    xmlSign_.reset();
    xmlSignLib_ = valor;
    if (valor == TSSLXmlSignLib::xsMsXml || valor == TSSLXmlSignLib::xsXmlSec || valor == TSSLXmlSignLib::xsLibXml2)
        xmlSign_ = std::make_unique<TDFeSSLXmlSignXmlSec>(*this);
    else xmlSign_ = std::make_unique<TDFeSSLXmlSignClass>(*this);
}

// Removes blanks and tabs and raises letters, so "12 ab" is kept as "12AB", the upper-case form in
// which the store shows serial numbers.
void TDFeSSL::SetNumeroSerie(const std::string &valor) {
    if (valor == numeroSerie_) return;
    std::string s;
    for (char c : valor)
        if (c != ' ' && c != '\t') s += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    // Stored normalised even when only the typing differs; the certificate then loads again.
    numeroSerie_.clear();
    // The field was emptied so that trocarFonte doesn't take an equal number for no change. A
    // number made only of blanks ends as empty and leaves the other sources alone.
    trocarFonte(numeroSerie_, s);
}

// Keeps the rule that at most one source is filled. Emptying a source is not a change of
// certificate: the others and the loaded certificate stay as they are.
void TDFeSSL::trocarFonte(std::string &fonte, const std::string &valor) {
    if (valor == fonte) return;
    if (!valor.empty()) {
        for (std::string *outra : {&numeroSerie_, &arquivoPFX_, &dadosPFX_, &urlPFX_}) outra->clear();
        if (crypt_->CertificadoLido()) crypt_->DescarregarCertificado();
    }
    fonte = valor;
}

void TDFeSSL::SetArquivoPFX(const std::string &valor) { trocarFonte(arquivoPFX_, valor); }
void TDFeSSL::SetDadosPFX(const std::string &valor) { trocarFonte(dadosPFX_, valor); }
void TDFeSSL::SetURLPFX(const std::string &valor) { trocarFonte(urlPFX_, valor); }

std::string TDFeSSL::Senha() const { return Embaralhar(senha_, chaveSenha_); }

// Makes a new key from the time of day at each change: 14:05:09.123 gives "140509123". Key and
// masked text belong together, so one must not be replaced without the other.
void TDFeSSL::SetSenha(const std::string &valor) {
    if (valor == Senha()) return;
    chaveSenha_ = QTime::currentTime().toString(QStringLiteral("hhmmsszzz")).toStdString();
    senha_ = Embaralhar(valor, chaveSenha_);
    // The loaded certificate was opened with the old password; unloading it makes the next use try
    // the new one.
    if (crypt_->CertificadoLido()) crypt_->DescarregarCertificado();
}

std::string TDFeSSL::Assinar(const std::string &conteudoXML, const std::string &docElement,
                             const std::string &infElement, const std::string &signatureNode,
                             const std::string &selectionNamespaces, const std::string &idSignature,
                             const std::string &idAttr) {
    std::string declaracao;
    // Keeps the caller's UTF-8 declaration as typed, because the back end may drop it or write its
    // own. Putting it back doesn't disturb the signature, since canonical XML leaves the
    // declaration out.
    if (TDFeSSLXmlSignClass::DeclaraUtf8(conteudoXML)) {
        const size_t d0 = conteudoXML.find("<?");
        const size_t d1 = d0 == std::string::npos ? d0 : conteudoXML.find("?>", d0);
        if (d1 != std::string::npos) declaracao = conteudoXML.substr(d0, d1 + 2 - d0);
    }
    if (AntesDeAssinar) {
        std::string copia = conteudoXML;
        AntesDeAssinar(copia, docElement, infElement, signatureNode, selectionNamespaces, idSignature);
        // A changed copy is returned at once: the back end isn't called and the declaration isn't
        // restored, so the handler has to deliver the finished text.
        if (copia != conteudoXML) return copia;
    }
    std::string r =
        xmlSign_->Assinar(conteudoXML, docElement, infElement, signatureNode, selectionNamespaces, idSignature, idAttr);
    if (!declaracao.empty()) {
        const size_t d0 = r.find("<?");
        const size_t d1 = d0 == std::string::npos ? d0 : r.find("?>", d0);
        if (d1 == std::string::npos) r = declaracao + r;
        else if (r.compare(d0, d1 + 2 - d0, declaracao) != 0) r.replace(d0, d1 + 2 - d0, declaracao);
    }
    return r;
}

bool TDFeSSL::Validar(const std::string &conteudoXML, const std::string &arqSchema, std::string &msgErro) {
    msgErro.clear();
    if (arqSchema.empty()) throw EZARuDFeException("Arquivo de Schema não especificado");
    // Tested here so that a missing schema raises its own error, apart from a document that fails
    // validation, which is answered through the result and msgErro.
    if (!QFileInfo::exists(QString::fromStdString(arqSchema)))
        throw EZARuDFeException("Arquivo \r\n" + arqSchema + "\r\nNão encontrado");
    return xmlSign_->Validar(conteudoXML, arqSchema, msgErro);
}

bool TDFeSSL::VerificarAssinatura(const std::string &conteudoXML, std::string &msgErro, const std::string &infElement,
                                  const std::string &signatureNode, const std::string &selectionNamespaces,
                                  const std::string &idSignature, const std::string &idAttr) {
    msgErro.clear();
    return xmlSign_->VerificarAssinatura(conteudoXML, msgErro, infElement, signatureNode, selectionNamespaces,
                                         idSignature, idAttr);
}

void TDFeSSL::limparAbandonadas() {
    // Erasing a finished send joins its thread, which is then short, as only ones that are done
    // are chosen.
    std::erase_if(abandonadas_, [](const std::unique_ptr<TDFeSendThread> &t) { return t->Done(); });
}

std::string TDFeSSL::Enviar(const std::string &conteudoXML, const std::string &url, const std::string &soapAction,
                            const std::string &mimeType, const std::string &authorization, bool validarRetorno) {
    // Loaded on the caller's thread before any lock or deadline, so a slow token or a wrong
    // password shows as its own error and not as a time-out.
    if (UseCertificateHTTP) CarregarCertificadoSeNecessario();
    const std::string mime = mimeType.empty() ? "application/soap+xml; charset=utf-8" : mimeType;
    limparAbandonadas();
    if (!TimeOutPorThread) {
        std::lock_guard<std::mutex> trava(*secao_);
        return http_->Enviar(conteudoXML, url, soapAction, mime, authorization, validarRetorno);
    }
    using relogio = std::chrono::steady_clock;
    // Counts whole seconds: 5000 gives 5 and 1500 gives 1. The clock starts before the thread
    // does, so time spent waiting for another send's lock counts as well. A steady clock isn't
    // moved by changes to the system time.
    const auto prazo = relogio::now() + std::chrono::seconds(TimeOut / 1000);
    auto t = std::make_unique<TDFeSendThread>(this, *http_, conteudoXML, url, soapAction, mime);
    while (!t->Done() && relogio::now() <= prazo) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Both texts are copied out before t may move to the abandoned list, after which it is null.
    const std::string resposta = t->Response();
    const std::string erro = t->ExceptMessage();
    if (!t->Done()) {
        t->Abort();
        // Parked and not destroyed, because the destructor would join and make the caller wait
        // past the deadline just given up.
        abandonadas_.push_back(std::move(t));
    }
    if (!erro.empty()) throw EZARuDFeException("Erro na thread de envio: " + erro);
    if (resposta.empty()) throw EZARuDFeException("Timeout - Não foi possível obter a resposta do servidor");
    return resposta;
}

void TDFeSSL::CarregarCertificado() { crypt_->CarregarCertificado(); }
void TDFeSSL::CarregarCertificadoSeNecessario() { crypt_->CarregarSeNecessario(); }
void TDFeSSL::DescarregarCertificado() { crypt_->DescarregarCertificado(); }

std::string TDFeSSL::SelecionarCertificado() {
    const std::string serie = crypt_->SelecionarCertificado();
    // An empty serial means the user cancelled; the source and the loaded certificate then stay as
    // they were.
    if (!serie.empty()) {
        SetNumeroSerie(serie);
        CarregarCertificado();
    }
    return serie;
}

// Compares only when both sides have 14 digits, so a document or certificate with a CPF passes
// without a check. Asking for the certificate's number may load the certificate.
void TDFeSSL::ValidarCNPJCertificado(const std::string &cnpjDocumento) {
    const std::string d = SomenteNumeros(cnpjDocumento);
    if (d.size() != 14) return;
    const std::string c = SomenteNumeros(CertCNPJ());
    if (c.size() != 14) return;
    if (!CNPJValido(d)) throw EZARuDFeException("Erro CNPJ Documento: CNPJ " + d + " inválido");
    // The first 8 digits name the company and the next 4 its branch, so a certificate of
    // 11222333000181 also serves the branch 11222333000262.
    if (d.compare(0, 8, c, 0, 8) != 0)
        throw EZARuDFeException("O CNPJ do Documento é diferente do CNPJ do Certificado Digital");
}

// Like the other Cert getters below, loads the certificate when its data is missing, so a simple
// question may open a file or token and throw. They return copies, which stay valid after an
// unload.
QDateTime TDFeSSL::CertDataVenc() {
    crypt_->GarantirDados();
    return crypt_->DadosCertificado().DataVenc;
}
std::string TDFeSSL::CertCNPJ() {
    crypt_->GarantirDados();
    return crypt_->DadosCertificado().CNPJ;
}
std::string TDFeSSL::CertRazaoSocial() {
    crypt_->GarantirDados();
    return crypt_->DadosCertificado().RazaoSocial();
}
std::string TDFeSSL::CertNumeroSerie() {
    crypt_->GarantirDados();
    return crypt_->DadosCertificado().NumeroSerie;
}
std::string TDFeSSL::CertSubjectName() {
    crypt_->GarantirDados();
    return crypt_->DadosCertificado().SubjectName();
}
std::string TDFeSSL::CertIssuerName() {
    crypt_->GarantirDados();
    return crypt_->DadosCertificado().IssuerName();
}
std::string TDFeSSL::CertCertificadora() {
    crypt_->GarantirDados();
    return crypt_->DadosCertificado().Certificadora();
}
TSSLTipoCertificado TDFeSSL::CertTipo() {
    crypt_->GarantirDados();
    return crypt_->DadosCertificado().Tipo;
}
