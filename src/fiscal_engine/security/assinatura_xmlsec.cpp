/*
 * Signs XML documents, checks signatures on them and validates them against an XSD schema. Signing
 * strips line breaks, inserts a signature skeleton where needed, parses the text, lets xmlsec
 * compute the values in the tree and then copies those values back into the text. Checking parses
 * the text as received, takes the key from the certificate inside the signature and recomputes.
 * Both paths share the node selection and the Id registration. Process-wide state is the one-time
 * library setup and the cache of parsed schemas; the last xmlsec error is kept per thread.
 */
#include "fiscal_engine/security/assinatura_xmlsec.h"

#include "fiscal_model/cp1252.h"

#include <QByteArray>

#include <libxml/parser.h>
#include <libxml/xmlsave.h>
#include <libxml/xmlschemas.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <xmlsec/base64.h>
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/openssl/evp.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

#include <openssl/evp.h>

#include <map>
#include <memory>
#include <mutex>
#include <regex>

namespace {

// Text of the latest xmlsec error on this thread. It must be emptied before a call whose failure
// will quote it, as VerificarAssinatura does.
thread_local std::string ultimoErroXmlSec;

// xmlsec hands over plain C strings that may be null, so each is tested before it is joined:
// function "f" with message "m" gives "f: m". A later error replaces an earlier one.
void GuardarErroXmlSec(const char *, int, const char *func, const char *, const char *, int, const char *msg) {
    ultimoErroXmlSec = std::string(func ? func : "") + (msg ? std::string(": ") + msg : std::string());
}

// The setup runs once per process and its outcome stays in `ok`, so after a failed setup each
// later call raises again without a retry. Concurrent first callers wait inside call_once until it
// has finished.
void IniciarXmlSec() {
    static std::once_flag uma;
    static bool ok = false;
    std::call_once(uma, [] {
        xmlInitParser();
        // The && chain keeps the order xmlsec needs: its core first, then the OpenSSL library,
        // then the xmlsec OpenSSL back end. A failure stops the steps after it.
        ok = xmlSecInit() >= 0 && xmlSecCheckVersion() == 1 && xmlSecOpenSSLAppInit(nullptr) >= 0 &&
             xmlSecOpenSSLInit() >= 0;
        // Base64 values in one run: nothing to clean inside the signed part afterwards.
        xmlSecBase64SetDefaultLineSize(0);
        xmlSecErrorsSetCallback(GuardarErroXmlSec);
    });
    if (!ok) throw EZARuDFeException("Erro ao inicializar a biblioteca de assinatura XML");
}

// Parse errors of the calling thread go to a list instead of the terminal.
struct ErrosLibXml {
    // These are shallow copies whose text pointers still belong to libxml2. Read the numbers
    // (code, line, column) from them later, and take the text from `mensagens`.
    std::vector<xmlError> erros;
    std::vector<std::string> mensagens;
    static void coletar(void *ctx, xmlErrorPtr e) {
        auto *self = static_cast<ErrosLibXml *>(ctx);
        self->erros.push_back(*e);
        std::string m = e->message ? e->message : "";
        while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
        self->mensagens.push_back(m);
    }
    // The handler receives `this`, so the object must stay in place while it is installed. The
    // destructor resets the handler to none and does not restore a previous one, so two of these
    // objects must not overlap on one thread.
    ErrosLibXml() { xmlSetStructuredErrorFunc(this, coletar); }
    ~ErrosLibXml() { xmlSetStructuredErrorFunc(nullptr, nullptr); }
};

// Owns the parsed tree. Nodes found by Selecionar point into it and die with it.
struct Doc {
    xmlDocPtr p = nullptr;
    ~Doc() {
        if (p) xmlFreeDoc(p);
    }
};

// The document's bytes are UTF-8 whatever its declaration says.
xmlDocPtr Ler(const std::string &xml) {
    // Bytes that are not valid UTF-8 are taken as CP1252 and converted, because the parser is told
    // UTF-8 below and would reject them.
    const std::string texto = Utf8Valido(xml) ? xml : Cp1252ParaUtf8(xml);
    // The caller owns the result, which is null when the text is not well formed. NONET keeps the
    // parser from fetching anything over the network.
    return xmlReadMemory(texto.data(), static_cast<int>(texto.size()), "documento.xml", "UTF-8", XML_PARSE_NONET);
}

// The first node the XPath selects from the root, with the prefixes the declarations name.
xmlNodePtr Selecionar(xmlDocPtr doc, xmlNodePtr de, const std::string &xpath, const std::string &declaracoes) {
    xmlXPathContextPtr ctx = xmlXPathNewContext(doc);
    if (!ctx) return nullptr;
    // Picks prefix and address out of the declarations: xmlns:ds="urn:x" registers ds for urn:x. A
    // default xmlns="..." has no prefix and is not matched, so an XPath has to use prefixed names.
    static const std::regex decl(R"(xmlns:([A-Za-z_][\w.-]*)\s*=\s*["']([^"']*)["'])");
    for (std::sregex_iterator it(declaracoes.begin(), declaracoes.end(), decl), fim; it != fim; ++it)
        xmlXPathRegisterNs(ctx, BAD_CAST (*it)[1].str().c_str(), BAD_CAST (*it)[2].str().c_str());
    // Makes `de` the context node, so a relative path such as .//ds:Signature searches beneath it.
    ctx->node = de;
    xmlXPathObjectPtr r = xmlXPathEvalExpression(BAD_CAST xpath.c_str(), ctx);
    xmlNodePtr no = nullptr;
    // The node belongs to the document, not to the XPath result, so it stays valid after the
    // result is freed below.
    if (r && r->nodesetval && r->nodesetval->nodeNr > 0) no = r->nodesetval->nodeTab[0];
    if (r) xmlXPathFreeObject(r);
    xmlXPathFreeContext(ctx);
    return no;
}

// Without a DTD an attribute called Id is ordinary text to libxml2. Registering it as an ID is
// what lets a reference such as "#abc" find its element, so this must run before signing or
// verifying.
void RegistrarIds(xmlDocPtr doc, const std::string &idAttr) {
    const std::string nome = idAttr.empty() ? "Id" : idAttr;
    const xmlChar *ids[] = {BAD_CAST nome.c_str(), nullptr};
    xmlSecAddIDs(doc, xmlDocGetRootElement(doc), ids);
}

// Returns the node's text with all blanks and line breaks removed, which turns wrapped base64 into
// one run. A node without content gives an empty string.
std::string Conteudo(xmlNodePtr no) {
    xmlChar *c = xmlNodeGetContent(no);
    std::string r = c ? reinterpret_cast<const char *>(c) : "";
    xmlFree(c);
    std::string limpo;
    for (char ch : r)
        if (ch != ' ' && ch != '\r' && ch != '\n' && ch != '\t') limpo += ch;
    return limpo;
}

// Puts value between the last open and close tags of the text; false when they are not there.
bool Preencher(std::string &xml, const std::string &tag, const std::string &valor) {
    // The search runs from the end, so an equal tag earlier in the document is left alone. The
    // open tag must appear exactly as <tag>: one with a prefix, an attribute or the self-closed
    // form is not found.
    const size_t a = xml.rfind("<" + tag + ">");
    if (a == std::string::npos) return false;
    // The 2 counts the angle brackets: for DigestValue, 11 letters, an open tag at 100 puts the
    // content at 113.
    const size_t de = a + tag.size() + 2;
    const size_t b = xml.find("</" + tag + ">", de);
    if (b == std::string::npos) return false;
    xml.replace(de, b - de, valor);
    return true;
}

// The closing call flushes the pending output, so the buffer may be read only after xmlSaveClose.
std::string Serializar(xmlDocPtr doc) {
    xmlBufferPtr buf = xmlBufferCreate();
    xmlSaveCtxtPtr s = xmlSaveToBuffer(buf, "UTF-8", XML_SAVE_NO_DECL);
    xmlSaveDoc(s, doc);
    xmlSaveClose(s);
    std::string r(reinterpret_cast<const char *>(xmlBufferContent(buf)), static_cast<size_t>(xmlBufferLength(buf)));
    xmlBufferFree(buf);
    return r;
}

// Parsed schemas by file path. Entries are not released or reread, so a pointer handed out stays
// usable and a schema file changed on disk is picked up only by a new process.
struct SchemaCache {
    std::mutex trava;
    std::map<std::string, xmlSchemaPtr> schemas;
};

SchemaCache &cache() {
    static SchemaCache c;
    return c;
}

// The lock is held during the parse too, so two threads asking for the same file parse it once. A
// failed load raises and is not stored, which lets a later call try again.
xmlSchemaPtr Schema(const std::string &arquivo) {
    SchemaCache &c = cache();
    std::lock_guard<std::mutex> t(c.trava);
    auto it = c.schemas.find(arquivo);
    if (it != c.schemas.end()) return it->second;
    ErrosLibXml erros;
    xmlSchemaParserCtxtPtr pctx = xmlSchemaNewParserCtxt(arquivo.c_str());
    xmlSchemaSetParserStructuredErrors(pctx, ErrosLibXml::coletar, &erros);
    xmlSchemaPtr s = xmlSchemaParse(pctx);
    xmlSchemaFreeParserCtxt(pctx);
    if (!s) {
        std::string msg = "Não foi possível carregar o schema " + arquivo;
        if (!erros.mensagens.empty()) msg += ": " + erros.mensagens.front();
        throw EZARuDFeException(msg);
    }
    c.schemas[arquivo] = s;
    return s;
}

} // namespace

TDFeSSLXmlSignXmlSec::TDFeSSLXmlSignXmlSec(TDFeSSL &ssl) : TDFeSSLXmlSignClass(ssl) {}

// Returns the signed text or raises; the unnamed infElement argument plays no part. The string
// parsed for signing is the same one the values are written into at the end, so nothing may change
// `xml` between those two steps.
std::string TDFeSSLXmlSignXmlSec::Assinar(const std::string &conteudoXML, const std::string &docElement,
                                          const std::string &, const std::string &signatureNode,
                                          const std::string &selectionNamespaces, const std::string &idSignature,
                                          const std::string &idAttr) {
    IniciarXmlSec();
    ssl_.CarregarCertificadoSeNecessario();
    EVP_PKEY *chave = ssl_.SSLCryptClass().ChavePrivada();
    std::string no = signatureNode, ns = selectionNamespaces;
    AjustarSeletores(no, ns);
    // The document leaves here without line breaks; taking them out before signing keeps the
    // signature valid over what is sent.
    std::string xml;
    // The extra 1200 bytes are spare capacity for the signature to be added, not a limit.
    xml.reserve(conteudoXML.size() + 1200);
    for (char c : conteudoXML)
        if (c != '\r' && c != '\n') xml += c;
    // An existing signature is reused only when the selector is the plain .//ds:Signature. With
    // any other selector a skeleton is inserted even if the document already carries a signature.
    if (!XmlTemAssinatura(xml) || no != ".//ds:Signature") xml = InserirAssinatura(xml, false, docElement, idSignature, idAttr);

    Doc doc;
    {
        ErrosLibXml erros;
        doc.p = Ler(xml);
    }
    if (!doc.p) throw EZARuDFeException("Não foi possível carregar XML\r\n" + xml);
    RegistrarIds(doc.p, idAttr);
    xmlNodePtr assinatura = Selecionar(doc.p, xmlDocGetRootElement(doc.p), no, ns);
    // Declared after `doc`, so it is destroyed first, while the nodes it refers to still exist.
    std::unique_ptr<xmlSecDSigCtx, void (*)(xmlSecDSigCtxPtr)> ctx(xmlSecDSigCtxCreate(nullptr), xmlSecDSigCtxDestroy);
    if (!ctx) throw EZARuDFeException("Erro ao criar Elemento para Assinatura");
    if (!assinatura) throw EZARuDFeException("Erro ao encontrar nó para Assinatura");
    if (!chave) throw EZARuDFeException("Falha ao obter a Chave Privada do Certificado para Assinatura.");
    // xmlsec adopts the key it is given and frees it later. The extra reference keeps the
    // certificate's own key alive for the next signature; if the adoption fails it is given back
    // below.
    EVP_PKEY_up_ref(chave);
    xmlSecKeyDataPtr dados = xmlSecOpenSSLEvpKeyAdopt(chave);
    if (!dados) {
        EVP_PKEY_free(chave);
        throw EZARuDFeException("Falha ao obter a Chave Privada do Certificado para Assinatura.");
    }
    xmlSecKeyPtr k = xmlSecKeyCreate();
    // The key object takes over `dados` only on success, so on failure both have to be destroyed
    // separately.
    if (!k || xmlSecKeySetValue(k, dados) < 0) {
        xmlSecKeyDataDestroy(dados);
        if (k) xmlSecKeyDestroy(k);
        throw EZARuDFeException("Falha ao obter a Chave Privada do Certificado para Assinatura.");
    }
    // From here the context owns the key and frees it with itself.
    ctx->signKey = k;
    // References may point to the whole document or to an element inside it; any other kind of URI
    // is refused.
    ctx->enabledReferenceUris = xmlSecTransformUriTypeEmpty | xmlSecTransformUriTypeSameDocument;
    if (xmlSecDSigCtxSign(ctx.get(), assinatura) < 0) throw EZARuDFeException("Assinatura Falhou.");

    xmlNodePtr digest = xmlSecFindNode(assinatura, xmlSecNodeDigestValue, xmlSecDSigNs);
    xmlNodePtr valor = xmlSecFindNode(assinatura, xmlSecNodeSignatureValue, xmlSecDSigNs);
    // The values go into the text that was signed, so the rest of it stays byte for byte.
    std::string assinado = xml;
    // If a value cannot be placed in the text, for instance because the tags carry a prefix, the
    // signed tree itself is written out instead.
    if (!digest || !valor || !Preencher(assinado, "DigestValue", Conteudo(digest)) ||
        !Preencher(assinado, "SignatureValue", Conteudo(valor)))
        assinado = Serializar(doc.p);
    return AjustarAssinatura(assinado, ssl_.SSLCryptClass().DadosCertificado().DERBase64);
}

// Returns false with the reason in msgErro for a document that cannot be read or does not match. A
// failure to set up the library or the schema of selectors is raised, not returned.
bool TDFeSSLXmlSignXmlSec::VerificarAssinatura(const std::string &conteudoXML, std::string &msgErro,
                                               const std::string &, const std::string &signatureNode,
                                               const std::string &selectionNamespaces, const std::string &,
                                               const std::string &idAttr) {
    std::string no = signatureNode, ns = selectionNamespaces;
    AjustarSeletores(no, ns);
    IniciarXmlSec();
    Doc doc;
    {
        ErrosLibXml erros;
        doc.p = Ler(conteudoXML);
    }
    if (!doc.p) {
        msgErro = "Não foi possível carregar o arquivo.";
        return false;
    }
    RegistrarIds(doc.p, idAttr);
    xmlNodePtr assinatura = Selecionar(doc.p, xmlDocGetRootElement(doc.p), no, ns);
    if (!assinatura) {
        msgErro = "Não foi possível ler o nó de Assinatura (" + no + ")";
        return false;
    }
    // The path is relative to the selected signature, so the certificate of another signature in
    // the document is not picked up. The declarations in `ns` must define the ds prefix.
    xmlNodePtr cert = Selecionar(doc.p, assinatura, ".//ds:KeyInfo/ds:X509Data/ds:X509Certificate", ns);
    if (!cert) {
        msgErro = "Erro ao ler <X509Data> da Assinatura";
        return false;
    }
    // Text that decodes to nothing yields no key and ends in the message below.
    const QByteArray der = QByteArray::fromBase64(QByteArray::fromStdString(Conteudo(cert)));
    xmlSecKeyPtr chave = der.isEmpty() ? nullptr
                                       : xmlSecOpenSSLAppKeyLoadMemory(reinterpret_cast<const xmlSecByte *>(der.constData()),
                                                                       static_cast<xmlSecSize>(der.size()),
                                                                       xmlSecKeyDataFormatCertDer, nullptr, nullptr,
                                                                       nullptr);
    if (!chave) {
        msgErro = "Erro obter a Chave Publica de <X509Certificate>";
        return false;
    }
    std::unique_ptr<xmlSecDSigCtx, void (*)(xmlSecDSigCtxPtr)> ctx(xmlSecDSigCtxCreate(nullptr), xmlSecDSigCtxDestroy);
    if (!ctx) {
        xmlSecKeyDestroy(chave);
        msgErro = "Erro ao verificar assinatura do arquivo: Erro ao criar Elemento para Assinatura";
        return false;
    }
    // Ownership passes to the context here; until this line the key had to be destroyed by hand on
    // an early return.
    ctx->signKey = chave;
    ctx->enabledReferenceUris = xmlSecTransformUriTypeEmpty | xmlSecTransformUriTypeSameDocument;
    ultimoErroXmlSec.clear();
    // A negative result means the check could not be carried out. A check that ran and found a
    // mismatch returns normally and shows in `status`, tested next.
    if (xmlSecDSigCtxVerify(ctx.get(), assinatura) < 0) {
        msgErro = "Erro ao verificar assinatura do arquivo: " + ultimoErroXmlSec;
        return false;
    }
    if (ctx->status != xmlSecDSigStatusSucceeded) {
        msgErro = "Erro ao verificar assinatura do arquivo: assinatura inválida, o documento foi alterado depois de "
                  "assinado";
        return false;
    }
    return true;
}

// Returns false with the first problem found in msgErro, whether the text does not parse or breaks
// the schema. A schema that cannot be loaded raises instead.
bool TDFeSSLXmlSignXmlSec::Validar(const std::string &conteudoXML, const std::string &arqSchema, std::string &msgErro) {
    xmlInitParser();
    // Must come before `erros` is created: Schema uses its own error list, whose destructor would
    // otherwise remove this one's handler.
    xmlSchemaPtr schema = Schema(arqSchema);
    ErrosLibXml erros;
    xmlParserCtxtPtr pc = xmlNewParserCtxt();
    const std::string texto = Utf8Valido(conteudoXML) ? conteudoXML : Cp1252ParaUtf8(conteudoXML);
    Doc doc;
    doc.p = xmlCtxtReadMemory(pc, texto.data(), static_cast<int>(texto.size()), "documento.xml", "UTF-8", XML_PARSE_NONET);
    if (!doc.p) {
        const xmlError e = erros.erros.empty() ? pc->lastError : erros.erros.front();
        std::string motivo = erros.mensagens.empty() ? std::string(e.message ? e.message : "") : erros.mensagens.front();
        while (!motivo.empty() && (motivo.back() == '\n' || motivo.back() == ' ')) motivo.pop_back();
        msgErro = "Não foi possível carregar o arquivo.\r\nErr: " + std::to_string(e.code) +
                  ", Lin: " + std::to_string(e.line) + ", Pos: " + std::to_string(e.int2) + " - " + motivo;
        // Freed only after the message is built, because the fallback error's text belongs to this
        // context.
        xmlFreeParserCtxt(pc);
        return false;
    }
    xmlFreeParserCtxt(pc);
    xmlSchemaValidCtxtPtr vctx = xmlSchemaNewValidCtxt(schema);
    xmlSchemaSetValidStructuredErrors(vctx, ErrosLibXml::coletar, &erros);
    // Zero means valid, a positive value is a validation error code and a negative one an internal
    // failure; both of the latter are reported as invalid.
    const int rc = xmlSchemaValidateDoc(vctx, doc.p);
    xmlSchemaFreeValidCtxt(vctx);
    if (rc == 0) return true;
    msgErro = erros.mensagens.empty() ? "Documento inválido (código " + std::to_string(rc) + ")" : erros.mensagens.front();
    return false;
}
