// The card's key is a legacy RSA key driven by the module's own method: its marking needs the
// RSA interface that OpenSSL 3 keeps for such keys.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "fiscal_engine/security/token_pkcs11.h"

#include "fiscal_model/dfe_exception.h"

#include <libp11.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <map>
#include <mutex>

namespace {

// PKCS#11 answers the token gives to a PIN (the standard's values).
constexpr unsigned long kCKR_OK = 0x00;
constexpr unsigned long kCKR_DEVICE_REMOVED = 0x32;
constexpr unsigned long kCKR_PIN_INCORRECT = 0xA0;
constexpr unsigned long kCKR_PIN_LOCKED = 0xA4;
constexpr unsigned long kCKR_TOKEN_NOT_PRESENT = 0xE0;
constexpr unsigned long kCKR_USER_NOT_LOGGED_IN = 0x101;
constexpr unsigned long kCKR_USER_ALREADY_LOGGED_IN = 0x100;
constexpr unsigned long kCKR_GENERAL_ERROR = 0x05;

struct Modulo {
    PKCS11_CTX *ctx = nullptr;
    PKCS11_SLOT *slots = nullptr;
    unsigned int n = 0;
    bool enumerado = false;
    int emUso = 0;
};

std::map<void *, int> &UsosPorSlot() {
    static auto *m = new std::map<void *, int>;
    return *m;
}

// Contexts are kept until the process ends: keys handed to OpenSSL point into them.
std::mutex &Trava() {
    static std::mutex m;
    return m;
}

std::map<std::string, Modulo> &Modulos() {
    static auto *m = new std::map<std::string, Modulo>;
    return *m;
}

// The code libp11 left for the last failed call; the module's own code when it came from the token.
unsigned long UltimoCodigo() {
    unsigned long e = 0, ultimo = 0;
    while ((e = ERR_get_error()) != 0) ultimo = e;
    if (ultimo == 0) return kCKR_GENERAL_ERROR;
    const unsigned long razao = ERR_GET_REASON(ultimo);
    return razao == 0 ? kCKR_GENERAL_ERROR : razao;
}

Modulo *Abrir(const std::string &caminho, bool padrao) {
    auto &mods = Modulos();
    auto it = mods.find(caminho);
    if (it != mods.end()) return &it->second;
    Modulo m;
    m.ctx = PKCS11_CTX_new();
    if (!m.ctx || PKCS11_CTX_load(m.ctx, caminho.c_str()) != 0) {
        if (m.ctx) PKCS11_CTX_free(m.ctx);
        ERR_clear_error();
        if (padrao) return nullptr;
        throw EZARuDFeException("Não foi possível carregar o módulo PKCS#11 do certificado: " + caminho);
    }
    return &mods.emplace(caminho, m).first->second;
}

std::string Hex8(unsigned long codigo) {
    char b[16];
    std::snprintf(b, sizeof b, "%08lX", codigo & 0xFFFFFFFFUL);
    return b;
}

} // namespace

std::string ModuloPKCS11Padrao() { return "p11-kit-proxy.so"; }

std::vector<TCertificadoToken> CertificadosDosTokens(const std::string &modulo) {
    const bool padrao = modulo.empty();
    const std::string caminho = padrao ? ModuloPKCS11Padrao() : modulo;
    std::lock_guard<std::mutex> lk(Trava());
    Modulo *m = Abrir(caminho, padrao);
    std::vector<TCertificadoToken> r;
    if (!m) return r;
    // Slots are looked at again on every search (a card may have been put in or pulled out), but
    // only while no certificate of the module is loaded: a new listing frees the old handles.
    if (!m->enumerado || m->emUso == 0) {
        if (m->enumerado) PKCS11_release_all_slots(m->ctx, m->slots, m->n);
        m->slots = nullptr;
        m->n = 0;
        m->enumerado = PKCS11_enumerate_slots(m->ctx, &m->slots, &m->n) == 0;
        if (!m->enumerado) {
            m->slots = nullptr;
            m->n = 0;
            ERR_clear_error();
            return r;
        }
    }
    for (unsigned int i = 0; i < m->n; ++i) {
        PKCS11_SLOT *s = &m->slots[i];
        // A token never initialised has nothing to offer and some modules hang when asked; one
        // that asks no PIN (p11-kit's trust store) holds no company key.
        if (!s->token || !s->token->initialized || !s->token->loginRequired) continue;
        PKCS11_CERT *certs = nullptr;
        unsigned int nc = 0;
        if (PKCS11_enumerate_certs(s->token, &certs, &nc) != 0) {
            ERR_clear_error();
            continue;
        }
        for (unsigned int k = 0; k < nc; ++k) {
            // An authority's certificate on the card is not the company's.
            if (!certs[k].x509 || X509_check_ca(certs[k].x509) != 0) continue;
            TCertificadoToken c;
            c.Token = s->token->label ? s->token->label : "";
            c.Rotulo = certs[k].label ? certs[k].label : "";
            c.Cert = certs[k].x509;
            c.Modulo = caminho;
            c.Slot = s;
            c.Objeto = &certs[k];
            r.push_back(std::move(c));
        }
    }
    return r;
}

void VerificarErroPIN(unsigned long codigo, bool levantarTudo) {
    switch (codigo) {
    case kCKR_OK:
    case kCKR_USER_ALREADY_LOGGED_IN:
    case kCKR_TOKEN_NOT_PRESENT:
    case kCKR_DEVICE_REMOVED:
        return;
    case kCKR_PIN_INCORRECT:
        throw EZARuDFeException("O cartão não pode ser acessado porque o PIN errado foi apresentado.");
    case kCKR_PIN_LOCKED:
        throw EZARuDFeException("O cartão não pode ser acessado porque o número máximo de tentativas de entrada de "
                                "PIN foi atingido");
    default:
        if (levantarTudo) throw EZARuDFeException("Falha ao Definir PIN do Certificado. Erro: " + Hex8(codigo));
    }
}

bool PINAceito(unsigned long codigo) { return codigo == kCKR_OK || codigo == kCKR_USER_ALREADY_LOGGED_IN; }

unsigned long DefinirPINToken(const TCertificadoToken &c, const std::string &pin, bool levantarTudo) {
    unsigned long codigo = kCKR_OK;
    {
        std::lock_guard<std::mutex> lk(Trava());
        auto *s = static_cast<PKCS11_SLOT *>(c.Slot);
        if (!s || !s->token) codigo = kCKR_TOKEN_NOT_PRESENT;
        else if (pin.empty()) {
            int dentro = 0;
            if (PKCS11_is_logged_in(s, 0, &dentro) != 0) codigo = UltimoCodigo();
            else if (!dentro) codigo = kCKR_USER_NOT_LOGGED_IN;
            else if (PKCS11_logout(s) != 0) codigo = UltimoCodigo();
            // Logged out is what was asked for.
            if (codigo == kCKR_USER_NOT_LOGGED_IN) codigo = kCKR_OK;
        } else if (PKCS11_login(s, 0, pin.c_str()) != 0) codigo = UltimoCodigo();
        ERR_clear_error();
    }
    VerificarErroPIN(codigo, levantarTudo);
    return codigo;
}

EVP_PKEY *ChaveDoToken(const TCertificadoToken &c) {
    std::lock_guard<std::mutex> lk(Trava());
    auto *cert = static_cast<PKCS11_CERT *>(c.Objeto);
    if (!cert) return nullptr;
    PKCS11_KEY *k = PKCS11_find_key(cert);
    EVP_PKEY *r = k ? PKCS11_get_private_key(k) : nullptr;
    // The card never gives out the private exponent, so the XML signer would take the key for a
    // public one and refuse to sign. A stand-in exponent says "private"; it is never used: the
    // key's operations are the module's, which sign on the card.
    if (r && EVP_PKEY_get_base_id(r) == EVP_PKEY_RSA) {
        RSA *rsa = EVP_PKEY_get1_RSA(r);
        const BIGNUM *d = nullptr;
        if (rsa) RSA_get0_key(rsa, nullptr, nullptr, &d);
        if (rsa && !d && RSA_get_method(rsa) != RSA_get_default_method()) {
            BIGNUM *marca = BN_new();
            if (marca && BN_one(marca) && RSA_set0_key(rsa, nullptr, nullptr, marca) == 1) marca = nullptr;
            BN_free(marca);
        }
        RSA_free(rsa);
    }
    ERR_clear_error();
    return r;
}

void ReservarCertificadoToken(const TCertificadoToken &c) {
    std::lock_guard<std::mutex> lk(Trava());
    auto it = Modulos().find(c.Modulo);
    if (it != Modulos().end()) ++it->second.emUso;
    ++UsosPorSlot()[c.Slot];
}

int LiberarCertificadoToken(const TCertificadoToken &c) {
    std::lock_guard<std::mutex> lk(Trava());
    auto it = Modulos().find(c.Modulo);
    if (it != Modulos().end() && it->second.emUso > 0) --it->second.emUso;
    auto s = UsosPorSlot().find(c.Slot);
    if (s == UsosPorSlot().end()) return 0;
    if (--s->second <= 0) {
        UsosPorSlot().erase(s);
        return 0;
    }
    return s->second;
}

std::vector<X509 *> CertificadosDoMesmoToken(const TCertificadoToken &c) {
    std::lock_guard<std::mutex> lk(Trava());
    std::vector<X509 *> r;
    auto *s = static_cast<PKCS11_SLOT *>(c.Slot);
    PKCS11_CERT *certs = nullptr;
    unsigned int n = 0;
    if (!s || !s->token || PKCS11_enumerate_certs(s->token, &certs, &n) != 0) {
        ERR_clear_error();
        return r;
    }
    for (unsigned int k = 0; k < n; ++k)
        if (certs[k].x509) r.push_back(certs[k].x509);
    return r;
}

std::string &CertificadosComPIN() {
    static std::string lista;
    return lista;
}
