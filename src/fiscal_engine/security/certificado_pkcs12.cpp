/*
 * Finds and loads the company's certificate, from PFX files in a folder or from a card or token,
 * and extracts its identifying data. A search by serial number tries the folder first and then the
 * tokens; reading the data afterwards also presents the PIN and fetches the private key when a
 * token is in use. A loaded certificate sits either in pfx_ or in the token fields, with doToken_
 * telling which. The serials of cards already opened with a PIN are shared by the whole process,
 * so unloading closes a card only when no other load still uses it.
 */
#include "fiscal_engine/security/certificado_pkcs12.h"

#include "fiscal_model/fiscal_utils.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <mutex>

namespace {

// Certificates of the authorities are often still packed with the old ciphers (RC2, 3DES) that
// OpenSSL keeps in its legacy provider.
void CarregarProvedores() {
    // Loading any provider explicitly turns off OpenSSL's automatic loading of the default one, so
    // both are loaded here. The queue is cleared so that a missing legacy provider does not show
    // up as the error of a later call.
    static std::once_flag uma;
    std::call_once(uma, [] {
        OSSL_PROVIDER_load(nullptr, "legacy");
        OSSL_PROVIDER_load(nullptr, "default");
        ERR_clear_error();
    });
}

// Two uppercase digits per byte, high half first: the byte 0x3A gives "3A".
std::string Hex(const unsigned char *p, size_t n) {
    static const char *d = "0123456789ABCDEF";
    std::string r;
    for (size_t i = 0; i < n; ++i) {
        r += d[p[i] >> 4];
        r += d[p[i] & 15];
    }
    return r;
}

// Writes the name in reverse order with short field names, separated by a comma and a space, in
// UTF-8. The text is copied before BIO_free because the memory belongs to the BIO, and it is cut
// at 1023 bytes.
std::string Nome(X509_NAME *n) {
    BIO *b = BIO_new(BIO_s_mem());
    X509_NAME_print_ex(b, n, 0, (XN_FLAG_SEP_CPLUS_SPC | XN_FLAG_DN_REV | XN_FLAG_FN_SN | ASN1_STRFLGS_UTF8_CONVERT));
    char *p = nullptr;
    const long len = BIO_get_mem_data(b, &p);
    std::string r(p, static_cast<size_t>(len));
    BIO_free(b);
    if (r.size() > 1023) r.resize(1023);
    return r;
}

// Certificate times are in UTC. The struct counts years from 1900 and months from 0, so tm_year
// 125 and tm_mon 0 mean January 2025. A time that cannot be read gives a null date.
QDateTime DataLocal(const ASN1_TIME *t) {
    struct tm tm {};
    if (!ASN1_TIME_to_tm(t, &tm)) return {};
    const QDateTime utc(QDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday), QTime(tm.tm_hour, tm.tm_min, tm.tm_sec),
                        Qt::UTC);
    return utc.toLocalTime();
}

// The value may come in several string types, all read through the same ASN1_STRING accessors. Any
// other type gives an empty text, which the caller treats as not found.
std::string TextoDoNomeAlternativo(const ASN1_TYPE *v) {
    if (!v) return {};
    switch (v->type) {
    case V_ASN1_OCTET_STRING:
    case V_ASN1_PRINTABLESTRING:
    case V_ASN1_UTF8STRING:
    case V_ASN1_IA5STRING:
    case V_ASN1_VISIBLESTRING:
    case V_ASN1_T61STRING: {
        const ASN1_STRING *s = v->value.asn1_string;
        return std::string(reinterpret_cast<const char *>(ASN1_STRING_get0_data(s)),
                           static_cast<size_t>(ASN1_STRING_length(s)));
    }
    default:
        return {};
    }
}

// The ICP-Brasil entries of the alternative names: the company's CNPJ, or else the CPF within
// the data of the person responsible.
std::string DocumentoDoCertificado(X509 *cert) {
    GENERAL_NAMES *nomes = static_cast<GENERAL_NAMES *>(X509_get_ext_d2i(cert, NID_subject_alt_name, nullptr, nullptr));
    if (!nomes) return {};
    // Returns the trimmed text of the first entry with this identifier that is not empty. Entries
    // that are not otherName are skipped before their otherName fields are touched.
    auto procurar = [&](const char *oid) -> std::string {
        ASN1_OBJECT *alvo = OBJ_txt2obj(oid, 1);
        std::string r;
        for (int i = 0; i < sk_GENERAL_NAME_num(nomes) && r.empty(); ++i) {
            const GENERAL_NAME *g = sk_GENERAL_NAME_value(nomes, i);
            if (g->type != GEN_OTHERNAME || OBJ_cmp(g->d.otherName->type_id, alvo) != 0) continue;
            r = Aparar(TextoDoNomeAlternativo(g->d.otherName->value));
        }
        ASN1_OBJECT_free(alvo);
        return r;
    };
    std::string r = procurar("2.16.76.1.3.3");
    if (!r.empty()) r = r.substr(0, 14);
    else {
        const std::string pf = procurar("2.16.76.1.3.1");
        // The field opens with an eight-digit birth date followed by the CPF:
        // "0102198011122233344" gives "11122233344". The size test keeps substr from raising on a
        // shorter text.
        if (pf.size() > 8) r = pf.substr(8, 11);
    }
    GENERAL_NAMES_free(nomes);
    return r;
}


// Opens PFX bytes with the password; false with a Portuguese reason when it cannot.
bool AbrirPfx(const std::string &dados, const std::string &senha, TConteudoPFX &pfx, std::string &motivo) {
    // On success the caller owns the contents of `pfx` and must release them or hand them over. On
    // failure nothing is left in it to release.
    CarregarProvedores();
    const unsigned char *p = reinterpret_cast<const unsigned char *>(dados.data());
    PKCS12 *p12 = d2i_PKCS12(nullptr, &p, static_cast<long>(dados.size()));
    if (!p12) {
        ERR_clear_error();
        motivo = "Arquivo PFX inválido";
        return false;
    }
    bool ok = false;
    // The MAC is checked first so that a wrong password gets its own message, apart from a file
    // that opens but cannot be used.
    if (!PKCS12_verify_mac(p12, senha.c_str(), static_cast<int>(senha.size()))) motivo = "Senha do certificado incorreta";
    else if (!PKCS12_parse(p12, senha.c_str(), &pfx.chave, &pfx.cert, &pfx.cadeia) || !pfx.cert || !pfx.chave) {
        // The parse can succeed with the certificate or the key absent, so whatever it did fill in
        // is released here.
        pfx.liberar();
        motivo = "Não foi possível ler o certificado e a chave privada do arquivo PFX";
    } else ok = true;
    PKCS12_free(p12);
    ERR_clear_error();
    return ok;
}

QStringList ArquivosDaPasta(const std::string &pasta, bool &aberta) {
    QDir d(QString::fromStdString(pasta));
    // An empty path would make QDir mean the current directory, so it counts as not opened.
    // `aberta` lets callers tell a missing folder from one without certificates.
    aberta = !pasta.empty() && d.exists();
    if (!aberta) return {};
    return d.entryList({QStringLiteral("*.pfx"), QStringLiteral("*.p12"), QStringLiteral("*.PFX"), QStringLiteral("*.P12")},
                       QDir::Files | QDir::Readable, QDir::Name);
}

// A file that cannot be read gives empty bytes, which AbrirPfx then rejects as an invalid PFX.
std::string LerArquivo(const QString &caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

} // namespace

// Uses the number's bytes without the padding zero of its DER encoding, so a serial whose first
// bit is set starts directly with that byte.
std::string NumeroSerieCertificado(X509 *cert) {
    const ASN1_INTEGER *s = X509_get0_serialNumber(cert);
    return Hex(ASN1_STRING_get0_data(s), static_cast<size_t>(ASN1_STRING_length(s)));
}

namespace {
// A serial copied from a listing that shows the integer's encoding carries a leading zero byte
// when its first bit is set; both forms name the same certificate.
std::string SemZerosAEsquerda(const std::string &serie) {
    // Removes whole zero bytes, two digits at a time: "00A1B2" becomes "A1B2". The last pair is
    // kept, so "00" stays "00".
    size_t i = 0;
    while (i + 2 < serie.size() && serie.compare(i, 2, "00") == 0) i += 2;
    return serie.substr(i);
}
} // namespace

// Serves both files and tokens. It marks the certificate as A1, so a caller handling a token must
// set the type to A3 afterwards.
void PreencherDadosCertificado(TDadosCertificado &dados, X509 *cert) {
    dados.Clear();
    dados.Tipo = TSSLTipoCertificado::tpcA1;
    dados.NumeroSerie = NumeroSerieCertificado(cert);
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    // SHA-1 gives 20 bytes, hence a thumbprint of 40 digits.
    X509_digest(cert, EVP_sha1(), md, &n);
    dados.ThumbPrint = Hex(md, n);
    dados.SetSubjectName(Nome(X509_get_subject_name(cert)));
    // The extension is consulted only when setting the subject name has left the CNPJ empty, so
    // this test must follow that call.
    if (dados.CNPJ.empty()) dados.CNPJ = DocumentoDoCertificado(cert);
    dados.DataVenc = DataLocal(X509_get0_notAfter(cert));
    dados.DataInicioValidade = DataLocal(X509_get0_notBefore(cert));
    dados.SetIssuerName(Nome(X509_get_issuer_name(cert)));
    unsigned char *der = nullptr;
    // With a null `der` OpenSSL allocates the buffer itself, which is why it is released with
    // OPENSSL_free; freeing null after a failure does nothing.
    const int len = i2d_X509(cert, &der);
    if (len > 0) dados.DERBase64 = QByteArray(reinterpret_cast<const char *>(der), len).toBase64().toStdString();
    OPENSSL_free(der);
}

// Accepts null members and resets them, so a second call does nothing. Assigning one of these
// structures to another copies bare pointers: after a handover only the receiving side may call
// this.
void TConteudoPFX::liberar() {
    EVP_PKEY_free(chave);
    X509_free(cert);
    sk_X509_pop_free(cadeia, X509_free);
    chave = nullptr;
    cert = nullptr;
    cadeia = nullptr;
}

// Unloading can raise, and an exception leaving a destructor would end the program.
TDFeCryptPKCS12::~TDFeCryptPKCS12() {
    try {
        DescarregarCertificado();
    } catch (...) {
    }
}

// The pointers are borrowed from pfx_ and must not be freed or kept past the unloading. A
// certificate loaded from a token gives an empty list.
std::vector<X509 *> TDFeCryptPKCS12::Cadeia() const {
    std::vector<X509 *> r;
    for (int i = 0; pfx_.cadeia && i < sk_X509_num(pfx_.cadeia); ++i) r.push_back(sk_X509_value(pfx_.cadeia, i));
    return r;
}

// The file is opened into a local first, so a wrong password or a damaged file leaves the current
// pfx_ untouched.
void TDFeCryptPKCS12::CarregarCertificadoDeDadosPFX(const std::string &dados) {
    TConteudoPFX pfx;
    std::string motivo;
    if (!AbrirPfx(dados, ssl_.Senha(), pfx, motivo)) throw EZARuDFeException(motivo);
    pfx_.liberar();
    pfx_ = pfx;
}

namespace {
// A folder was set, or no card module: the folder is where the certificate was looked for, and a
// folder that does not open is the failure to report. A card module without a folder is an A3
// company's setting.
bool SoPasta(const TDFeSSL &ssl) { return !ssl.PastaCertificados.empty() || ssl.ModuloPKCS11.empty(); }
} // namespace

void TDFeCryptPKCS12::carregarDoToken(const TCertificadoToken &c) {
    pfx_.liberar();
    token_ = c;
    doToken_ = true;
    // Takes a reference of its own, released in DescarregarCertificado. The reservation below is
    // counted there too, to know whether the card is still in use.
    X509_up_ref(c.Cert);
    certToken_ = c.Cert;
    ReservarCertificadoToken(token_);
}

// The first match wins, with files in name order before tokens. This only places the certificate;
// its data, and a token's PIN and key, are handled by LerDadosDoCertificado.
void TDFeCryptPKCS12::CarregarCertificadoDeNumeroSerie(const std::string &numeroSerie) {
    bool aberta = false;
    const QStringList arquivos = ArquivosDaPasta(ssl_.PastaCertificados, aberta);
    const QDir pasta(QString::fromStdString(ssl_.PastaCertificados));
    const std::string senha = ssl_.Senha();
    int fechados = 0;
    for (const QString &a : arquivos) {
        TConteudoPFX pfx;
        std::string motivo;
        if (!AbrirPfx(LerArquivo(pasta.filePath(a)), senha, pfx, motivo)) {
            // Files that do not open are skipped, since the folder may hold certificates with
            // other passwords. The count goes into the final message as a hint that the wanted one
            // may be among them.
            ++fechados;
            continue;
        }
        if (SemZerosAEsquerda(NumeroSerieCertificado(pfx.cert)) == SemZerosAEsquerda(numeroSerie)) {
            pfx_.liberar();
            pfx_ = pfx;
            return;
        }
        pfx.liberar();
    }
    // Not among the files: the company's certificate may be an A3, on a card or token.
    for (const TCertificadoToken &c : CertificadosDosTokens(ssl_.ModuloPKCS11))
        if (SemZerosAEsquerda(NumeroSerieCertificado(c.Cert)) == SemZerosAEsquerda(numeroSerie)) {
            carregarDoToken(c);
            return;
        }
    // Reported only after the tokens were searched, so a missing folder does not hide a
    // certificate that is on a card.
    if (!aberta && SoPasta(ssl_)) throw EZARuDFeException("Erro ao abrir a pasta de certificados: " + ssl_.PastaCertificados);
    std::string msg = "Certificado Série: \"" + numeroSerie + "\", não encontrado!";
    if (fechados > 0)
        msg += " (" + std::to_string(fechados) + " arquivo(s) da pasta não abriram com a senha configurada)";
    throw EZARuDFeException(msg);
}

namespace {
// Every serial in the list ends with a comma, and the one added in front makes whole entries
// match: in "A1,B2," the serial "B2" is found but "2" is not.
bool NaLista(const std::string &lista, const std::string &serie) {
    return ("," + lista).find("," + serie + ",") != std::string::npos;
}
} // namespace

void TDFeCryptPKCS12::LerDadosDoCertificado() {
    X509 *cert = Certificado();
    if (!cert) throw EZARuDFeException("Certificado Digital não Carregado!");
    PreencherDadosCertificado(dados_, cert);
    if (doToken_) {
        dados_.Tipo = TSSLTipoCertificado::tpcA3;
        // The PIN goes to the token once per process; a second load of the same certificate finds
        // the token already open.
        const std::string senha = ssl_.Senha();
        // Without a password no PIN is presented at all, and a serial already in the list is not
        // presented again.
        if (!senha.empty() && !NaLista(CertificadosComPIN(), dados_.NumeroSerie)) {
            unsigned long codigo = 0;
            try {
                codigo = DefinirPINToken(token_, senha, false);
            } catch (const EZARuDFeException &) {
                // The same PIN would be refused again (and a card locks after a few tries).
                ssl_.SetSenha({});
                throw;
            }
            // The serial is listed only when the returned code counts as accepted; the trailing
            // comma is the form NaLista relies on.
            if (PINAceito(codigo)) CertificadosComPIN() += dados_.NumeroSerie + ",";
        }
        // A repeated read replaces the key, so the former one is released first. The new one is
        // fetched after the PIN step, with the card already open.
        EVP_PKEY_free(chaveToken_);
        chaveToken_ = ChaveDoToken(token_);
    }
    // Reached only when everything above worked; an exception from the PIN or the key leaves the
    // flag as it was.
    lido_ = true;
}

void TDFeCryptPKCS12::DescarregarCertificado() {
    if (doToken_) {
        // The key goes before the PIN: logging out frees the card's handles behind it.
        EVP_PKEY_free(chaveToken_);
        chaveToken_ = nullptr;
        // The serial is read now because certToken_ is released further down.
        const std::string serie = NumeroSerieCertificado(certToken_);
        // Another load of a certificate of the same card in this process still signs with the
        // open card: the PIN is cleared when the last one lets go.
        const bool outros = LiberarCertificadoToken(token_) > 0;
        std::string &lista = CertificadosComPIN();
        if (!outros && NaLista(lista, serie)) {
            const std::vector<X509 *> doCartao = CertificadosDoMesmoToken(token_);
            // A failed logout is swallowed and the list keeps its entries, but the rest of the
            // unloading still takes place.
            try {
                DefinirPINToken(token_, {}, true);
                // The card is closed for each of its certificates.
                std::vector<std::string> series{serie};
                for (X509 *x : doCartao) series.push_back(NumeroSerieCertificado(x));
                // The comma added in front shifts the text by one, so the position of ",B2," is
                // also where "B2" starts in the list itself: in "A1,B2," that is 3, and erasing 3
                // characters leaves "A1,".
                for (const std::string &s : series)
                    if (NaLista(lista, s)) lista.erase(("," + lista).find("," + s + ","), s.size() + 1);
            } catch (const EZARuDFeException &) {
            }
        }
        X509_free(certToken_);
        certToken_ = nullptr;
        token_ = TCertificadoToken{};
        doToken_ = false;
    }
    // Runs for both origins, since releasing an empty pfx_ does nothing; the base class then drops
    // its own state last.
    pfx_.liberar();
    TDFeSSLCryptClass::DescarregarCertificado();
}

// Lists what can be chosen, files first and then tokens. Files that do not open with the
// configured password are left out without a message.
std::vector<TItemCertificado> TDFeCryptPKCS12::LerCertificadosStore() {
    bool aberta = false;
    const QStringList arquivos = ArquivosDaPasta(ssl_.PastaCertificados, aberta);
    const QDir pasta(QString::fromStdString(ssl_.PastaCertificados));
    const std::string senha = ssl_.Senha();
    std::vector<TItemCertificado> r;
    for (const QString &a : arquivos) {
        TConteudoPFX pfx;
        std::string motivo;
        if (!AbrirPfx(LerArquivo(pasta.filePath(a)), senha, pfx, motivo)) continue;
        TItemCertificado item;
        item.Arquivo = a.toStdString();
        // Works on the certificate inside pfx, so the release has to wait until the data has been
        // extracted.
        PreencherDadosCertificado(item.Dados, pfx.cert);
        r.push_back(std::move(item));
        pfx.liberar();
    }
    const std::vector<TCertificadoToken> tokens = CertificadosDosTokens(ssl_.ModuloPKCS11);
    // A folder that does not open is an error only when no token offered a certificate either;
    // otherwise the tokens alone make up the list.
    if (!aberta && tokens.empty() && SoPasta(ssl_))
        throw EZARuDFeException("Erro ao abrir a pasta de certificados: " + ssl_.PastaCertificados);
    for (const TCertificadoToken &c : tokens) {
        TItemCertificado item;
        item.Arquivo = "Token " + c.Token + (c.Rotulo.empty() ? std::string() : " (" + c.Rotulo + ")");
        PreencherDadosCertificado(item.Dados, c.Cert);
        // Has to follow PreencherDadosCertificado, which marks the certificate as A1.
        item.Dados.Tipo = TSSLTipoCertificado::tpcA3;
        r.push_back(std::move(item));
    }
    return r;
}

// The current certificate is unloaded before anything else, so it is gone even if the selection is
// refused or fails. The result is whatever the registered selector returns; nothing is loaded
// here.
std::string TDFeCryptPKCS12::SelecionarCertificado() {
    DescarregarCertificado();
    const TSeletorCertificado &seletor = Seletor_Certificado();
    if (!seletor) Recusar("\"SelecionarCertificado\" não suportado em: ");
    return seletor(LerCertificadosStore());
}
