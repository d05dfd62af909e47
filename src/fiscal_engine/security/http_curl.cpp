/*
 * Sends one HTTP or HTTPS request through libcurl and turns its failures into exceptions with a
 * code and a Portuguese text. Execute works on an Ajustes, either the copy fixed earlier by
 * FixarAjustes or one captured for that call, and hands it to a new curl handle. While curl runs,
 * the static callbacks load the certificate into the TLS context, gather headers and body, and
 * watch the abort flag and the clock. Afterwards Execute maps curl's result to a transport code,
 * which TextoErroTransporte puts into words. Each capturar takes references to key and
 * certificates that a liberar must give back.
 */
#include "fiscal_engine/security/http_curl.h"
#include "fiscal_engine/espera_externa.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <chrono>
#include <cstring>
#include <mutex>

namespace {

// The transport's failures keep the codes of the original program's transport, so the
// messages and the codes its callers and support staff know stay the same.
enum : int {
    // These values must match the case labels in TextoErroTransporte. 12017 has no label there, so
    // its text comes from the detail: "Erro: 12017 - Conexão foi abortada".
    kTimeOut = 12002,
    kAbortado = 12017,
    kNomeServidor = 12007,
    kConexaoFalhou = 12029,
    kConexaoEncerrada = 12030,
    kConexaoRedefinida = 12031,
    kRaizNaoConfiavel = 12045,
    kCanalSeguro = 12157,
    kCertificadoServidor = 12175,
    kChaveCliente = 12185,
};

// State that AoProgredir keeps between calls. The counters start at -1, a value no transfer
// reports, so the first call counts as movement and restarts the clock.
struct Progresso {
    std::atomic<bool> *abortar = nullptr;
    std::chrono::steady_clock::time_point ultimo;
    curl_off_t ul = -1, dl = -1;
    int32_t timeOut = 0;
    bool expirou = false;
    bool abortado = false;
};

// Curl calls this repeatedly, also while nothing arrives. A nonzero return ends the transfer with
// CURLE_ABORTED_BY_CALLBACK, whatever the reason, so the reason is left in the flags.
int AoProgredir(void *p, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
    auto *g = static_cast<Progresso *>(p);
    const auto agora = std::chrono::steady_clock::now();
    if (g->abortar && *g->abortar) {
        g->abortado = true;
        return 1;
    }
    // The limit is on silence, not on total time. With timeOut 10000, an answer that brings some
    // bytes every 9 seconds goes on, while 10 seconds without a change in either counter ends it.
    // Zero or less turns the limit off.
    if (dlnow != g->dl || ulnow != g->ul) {
        g->dl = dlnow;
        g->ul = ulnow;
        g->ultimo = agora;
    } else if (g->timeOut > 0 &&
               std::chrono::duration_cast<std::chrono::milliseconds>(agora - g->ultimo).count() >= g->timeOut) {
        g->expirou = true;
        return 1;
    }
    return 0;
}

// The body may come in several pieces, so each is appended. Returning a count other than the one
// received would make curl fail the transfer.
size_t AoReceber(char *dados, size_t tam, size_t n, void *destino) {
    static_cast<std::string *>(destino)->append(dados, tam * n);
    return tam * n;
}

size_t AoReceberCabecalho(char *dados, size_t tam, size_t n, void *destino) {
    auto *lista = static_cast<std::vector<std::string> *>(destino);
    // The data has no terminating zero, so its length must be given. The blank line that closes a
    // header block becomes empty here and is not stored.
    std::string linha(dados, tam * n);
    while (!linha.empty() && (linha.back() == '\r' || linha.back() == '\n')) linha.pop_back();
    if (linha.rfind("HTTP/", 0) == 0) lista->clear();  // a redirection's answer gives way to the next one
    if (!linha.empty()) lista->push_back(linha);
    return tam * n;
}

// Curl calls this while it prepares a TLS connection, before the handshake. An error returned here
// ends the transfer and comes back from curl_easy_perform, where Execute picks the code and text
// for it.
CURLcode AoPrepararTls(CURL *, void *sslctx, void *parm) {
    auto *a = static_cast<TDFeHttpCurl::Ajustes *>(parm);
    auto *ctx = static_cast<SSL_CTX *>(sslctx);
    if (!a->arquivoCA.empty() && SSL_CTX_load_verify_locations(ctx, a->arquivoCA.c_str(), nullptr) != 1)
        return CURLE_SSL_CACERT_BADFILE;
    // Without both certificate and key the connection goes on with no client certificate. The
    // context takes its own references, so liberar can still drop those held in the Ajustes.
    if (a->cert && a->chave) {
        if (SSL_CTX_use_certificate(ctx, a->cert) != 1 || SSL_CTX_use_PrivateKey(ctx, a->chave) != 1 ||
            SSL_CTX_check_private_key(ctx) != 1)
            return CURLE_SSL_CERTPROBLEM;
        for (X509 *c : a->cadeia) SSL_CTX_add1_chain_cert(ctx, c);
    }
    return CURLE_OK;
}

void IniciarCurl() {
    static std::once_flag uma;
    std::call_once(uma, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// True only for one or more ASCII digits: "8080" passes, while "", " 80" and "-1" do not.
bool Numero(const std::string &s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Puts "Nome: valor" in the list, in place of a line of the same name.
void Cabecalho(std::vector<std::string> &lista, const std::string &nome, const std::string &valor) {
    const std::string linha = nome + ": " + valor;
    // The name is compared without regard to case and must be followed at once by the colon, so
    // "Accept" does not match "Accept-Charset: utf-8". Only the first match is replaced.
    for (std::string &l : lista)
        if (l.size() > nome.size() && strncasecmp(l.c_str(), nome.c_str(), nome.size()) == 0 && l[nome.size()] == ':') {
            l = linha;
            return;
        }
    lista.push_back(linha);
}

} // namespace

std::string TextoErroTransporte(int codigo, const std::string &detalhe) {
    std::string t;
    switch (codigo) {
    case 12002: t = "TimeOut de Requisição"; break;
    case 12007: t = "O nome do servidor não pode ser resolvido"; break;
    case 12029: t = "Conexão com o Servidor falhou"; break;
    case 12030:
        t = "A conexão com o servidor foi redefinida ou encerrada, ou um protocolo SSL incompatível foi encontrado";
        break;
    case 12031: t = "A conexão com o servidor foi redefinida"; break;
    case 12045: t = "Certificado raiz não é confiável pelo provedor de confiança"; break;
    case 12057:
        t = "Revogação do Certificado não pode ser verificada porque o servidor de revogação está offline";
        break;
    case 12157: t = "Erro relacionado ao Canal Seguro"; break;
    case 12175:
        t = "Um ou mais erros foram encontrados no certificado Secure Sockets Layer (SSL) enviado pelo servidor";
        break;
    case 12185:
        t = "O contexto para o certificado de cliente SSL não tem uma chave privada associada a ele. O certificado "
            "de cliente pode ter sido importado para o computador sem a chave privada";
        break;
    case 12186: t = "Falha ao obter a Chave Privada do Certificado para comunicação segura"; break;
    default: t = detalhe; break;
    }
    // Code 12002 gives "Erro: 12002 - TimeOut de Requisição". Code 0 leaves the number out and
    // gives "Erro: " plus the detail, or an empty text when there is no detail.
    if (codigo != 0) t = std::to_string(codigo) + " - " + t;
    if (!t.empty()) t = "Erro: " + t;
    return t;
}

TDFeHttpCurl::TDFeHttpCurl(TDFeSSL &ssl) : TDFeSSLHttpClass(ssl) { IniciarCurl(); }

TDFeHttpCurl::~TDFeHttpCurl() {
    if (temFixos_) liberar(fixos_);
}

// The new object shares the facade but not the settings fixed in this one.
std::unique_ptr<TDFeSSLHttpClass> TDFeHttpCurl::NovoDaMesmaClasse() const { return std::make_unique<TDFeHttpCurl>(ssl_); }

std::string TDFeHttpCurl::LastErrorDesc() const { return TextoErroTransporte(InternalErrorCode, detalhe_); }

// Expects an Ajustes that holds no references, since the pointers are overwritten without being
// freed.
void TDFeHttpCurl::capturar(Ajustes &a) const {
    a.proxyHost = ssl_.ProxyHost;
    a.proxyPort = ssl_.ProxyPort;
    a.proxyUser = ssl_.ProxyUser;
    a.proxyPass = ssl_.ProxyPass;
    a.arquivoCA = ssl_.ArquivoCA;
    a.sslType = ssl_.SSLType;
    a.timeOut = ssl_.TimeOut;
    if (ssl_.UseCertificateHTTP) {
        TDFeSSLCryptClass &c = ssl_.SSLCryptClass();
        c.CarregarSeNecessario();
        // Our own references: the exchange may outlive a change of certificate on the facade.
        if ((a.chave = c.ChavePrivada())) EVP_PKEY_up_ref(a.chave);
        if ((a.cert = c.Certificado())) X509_up_ref(a.cert);
        for (X509 *x : c.Cadeia()) {
            X509_up_ref(x);
            a.cadeia.push_back(x);
        }
    }
}

// Null pointers are accepted by both free functions, and the reset to an empty Ajustes makes a
// second call harmless.
void TDFeHttpCurl::liberar(Ajustes &a) const {
    EVP_PKEY_free(a.chave);
    X509_free(a.cert);
    for (X509 *x : a.cadeia) X509_free(x);
    a = Ajustes{};
}

// From here on Execute uses this copy, and later changes on the facade have no effect until the
// next call.
void TDFeHttpCurl::FixarAjustes() {
    if (temFixos_) liberar(fixos_);
    capturar(fixos_);
    temFixos_ = true;
}

void TDFeHttpCurl::Execute() {
    PrepararConexao();
    HeaderResp.clear();
    detalhe_.clear();
    redirecoes_ = 0;
    // The code must be stored before LastErrorDesc is called, because that builds its text from it
    // and from detalhe_. A timeout while waiting thus reads "Falha ao Receber Resposta. Erro:
    // 12002 - TimeOut de Requisição".
    auto falhar = [this](int codigo, const char *passo) {
        InternalErrorCode = codigo;
        throw EZARuDFeException(std::string(passo) + LastErrorDesc());
    };
    if (abortar_.exchange(false)) {
        detalhe_ = "Conexão foi abortada";
        falhar(kAbortado, "Conexão foi abortada. ");
    }
    Ajustes proprios;
    Ajustes *a = &fixos_;
    if (!temFixos_) {
        capturar(proprios);
        a = &proprios;
    }
    // Gives back the references on every way out, including the exceptions thrown by falhar.
    // Settings held in fixos_ are left for the next exchange.
    struct Liberar {
        const TDFeHttpCurl *self;
        Ajustes *a;
        bool proprio;
        ~Liberar() {
            if (proprio) self->liberar(*a);
        }
    } liberarAjustes{this, a, !temFixos_};

    CURL *h = curl_easy_init();
    if (!h) falhar(0, "Falha abrindo Sessão HTTP. ");
    std::unique_ptr<CURL, void (*)(CURL *)> guarda(h, curl_easy_cleanup);
    char erro[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, erro);
    curl_easy_setopt(h, CURLOPT_URL, URL.c_str());
    // Keeps curl from using signals for its timeouts, which is needed in a program with several
    // threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(h, CURLOPT_USERAGENT, "ZARu/1.0");
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, AoPrepararTls);
    curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, a);
    // For curl these constants set the lowest version accepted, not the only one: LT_TLSv1_2 still
    // lets TLS 1.3 be negotiated.
    long versao = CURL_SSLVERSION_DEFAULT;
    switch (a->sslType) {
    case TSSLType::LT_TLSv1: versao = CURL_SSLVERSION_TLSv1_0; break;
    case TSSLType::LT_TLSv1_1: versao = CURL_SSLVERSION_TLSv1_1; break;
    case TSSLType::LT_TLSv1_2: versao = CURL_SSLVERSION_TLSv1_2; break;
    case TSSLType::LT_TLSv1_3: versao = CURL_SSLVERSION_TLSv1_3; break;
    default: break;
    }
    curl_easy_setopt(h, CURLOPT_SSLVERSION, versao);
    if (!a->proxyHost.empty()) {
        std::string proxy = a->proxyHost;
        // Host "proxy" with port "3128" becomes "proxy:3128". A port that is empty, not a number
        // or zero is left out, and curl then uses its own default.
        if (Numero(a->proxyPort) && std::stol(a->proxyPort) != 0) proxy += ":" + a->proxyPort;
        curl_easy_setopt(h, CURLOPT_PROXY, proxy.c_str());
        if (a->proxyUser.find_first_not_of(' ') != std::string::npos) {
            curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, a->proxyUser.c_str());
            if (a->proxyPass.find_first_not_of(' ') != std::string::npos)
                curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, a->proxyPass.c_str());
        }
    }
    // Bounds name lookup, connection and handshake.
    if (a->timeOut > 0) curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(a->timeOut));

    // The header block: whatever the caller put in the list, then the content type, the charset
    // and the SOAP action; curl adds Host (with the port when it is not the default one) and
    // the length, and is kept from adding headers of its own.
    std::vector<std::string> linhas = HeaderReq;
    const std::string charset = "utf-8";
    if (!MimeType.empty()) Cabecalho(linhas, "Content-Type", MimeType + "; charset=" + charset);
    Cabecalho(linhas, "Accept-Charset", charset);
    if (!SoapAction.empty()) Cabecalho(linhas, "SOAPAction", "\"" + SoapAction + "\"");
    // A name with nothing after the colon tells curl to leave out the header it would add itself.
    // Without "Expect:", curl could ask for a 100 Continue before sending a large body and wait
    // for it.
    linhas.push_back("Accept:");
    linhas.push_back("Expect:");
    curl_slist *lista = nullptr;
    for (const std::string &l : linhas) lista = curl_slist_append(lista, l.c_str());
    // Curl keeps only a pointer to the list, so it must live until the transfer ends.
    std::unique_ptr<curl_slist, void (*)(curl_slist *)> guardaLista(lista, curl_slist_free_all);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, lista);
    // A request without a body goes out as GET, whatever Method says.
    if (Method == "GET" || DataReq.empty()) curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    else {
        // Curl does not copy the body, so DataReq must stay unchanged during the transfer. The
        // explicit size lets it contain zero bytes.
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, DataReq.data());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(DataReq.size()));
    }
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, AoReceber);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &DataResp);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, AoReceberCabecalho);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &HeaderResp);
    Progresso prog;
    prog.abortar = &abortar_;
    prog.ultimo = std::chrono::steady_clock::now();
    prog.timeOut = a->timeOut;
    // Curl calls AoProgredir only when this is switched off; otherwise neither abort nor silence
    // would be noticed.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, AoProgredir);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &prog);

    // SEFAZ may take seconds to answer: the window says so meanwhile. The transfer touches only
    // the handle and the buffers set above.
    CURLcode rc = CURLE_OK;
    Aguardar_Externo(kAguardandoSEFAZ, [&] { rc = curl_easy_perform(h); });
    // Read even after a failure; it stays 0 if no answer came. An HTTP error such as 500 is not a
    // failure for curl, so Execute returns normally and the caller must look at HTTPResultCode.
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    HTTPResultCode = static_cast<int>(status);
    long redir = 0;
    curl_easy_getinfo(h, CURLINFO_REDIRECT_COUNT, &redir);
    redirecoes_ = static_cast<int>(redir);
    if (rc == CURLE_OK) return;

    detalhe_ = erro[0] ? erro : curl_easy_strerror(rc);
    // Above zero once a connection was made. The handshake time is 0 for plain HTTP or an
    // unfinished handshake, so the TCP connection time is tried next.
    double conectado = 0;
    curl_easy_getinfo(h, CURLINFO_APPCONNECT_TIME, &conectado);
    if (conectado <= 0) curl_easy_getinfo(h, CURLINFO_CONNECT_TIME, &conectado);
    // A user's abort and a silent server give the same curl result; only the flag tells them
    // apart. Without it, the switch below reports a timeout.
    if (rc == CURLE_ABORTED_BY_CALLBACK && prog.abortado) {
        detalhe_ = "Conexão foi abortada";
        falhar(kAbortado, "Conexão foi abortada. ");
    }
    // Results with no case below keep curl's own number and text: too many redirections gives
    // "Erro: 47 - " and curl's message.
    int codigo = static_cast<int>(rc);
    const char *passo = "Falha Enviando a Requisição. ";
    switch (rc) {
    case CURLE_ABORTED_BY_CALLBACK:
    case CURLE_OPERATION_TIMEDOUT:
        codigo = kTimeOut;
        passo = conectado > 0 ? "Falha ao Receber Resposta. " : "Falha abrindo Conexão HTTP. ";
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        codigo = kNomeServidor;
        passo = "Falha abrindo Conexão HTTP. ";
        break;
    case CURLE_COULDNT_CONNECT:
        codigo = kConexaoFalhou;
        passo = "Falha abrindo Conexão HTTP. ";
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
        // Curl says which check failed only in its text: the authority, or the name and dates.
        codigo = (std::strstr(erro, "issuer") || std::strstr(erro, "self-signed") || std::strstr(erro, "self signed") ||
                  std::strstr(erro, "unable to get"))
                     ? kRaizNaoConfiavel
                     : kCertificadoServidor;
        break;
    case CURLE_SSL_CERTPROBLEM:
        codigo = kChaveCliente;
        passo = "Falha ajustando certificado na Conexão. ";
        break;
    // Code 0 keeps the number out of the message, leaving only curl's text.
    case CURLE_SSL_CACERT_BADFILE:
        codigo = 0;
        passo = "Falha ajustando SSL. ";
        break;
    case CURLE_SSL_CONNECT_ERROR: codigo = kCanalSeguro; break;
    case CURLE_SEND_ERROR: codigo = kConexaoEncerrada; break;
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        codigo = kConexaoRedefinida;
        passo = "Falha ao Receber Resposta. ";
        break;
    default: break;
    }
    falhar(codigo, passo);
}
