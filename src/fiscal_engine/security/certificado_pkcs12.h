#pragma once
// The certificate back end: the company's certificate store is a folder of .pfx/.p12 files (A1)
// opened with the configured password, and the smart cards and tokens (A3) reached through
// PKCS#11, whose key never leaves the token and is unlocked with the same password as PIN. One
// file or a block of PFX bytes can be loaded directly. An A1 key stays in memory only.

#include "fiscal_engine/security/dfe_ssl.h"
#include "fiscal_engine/security/token_pkcs11.h"

// What a PKCS#12 file holds: the key, the certificate and the authorities' chain.
struct TConteudoPFX {
    EVP_PKEY *chave = nullptr;
    X509 *cert = nullptr;
    STACK_OF(X509) *cadeia = nullptr;
    void liberar();
};

class TDFeCryptPKCS12 : public TDFeSSLCryptClass {
public:
    explicit TDFeCryptPKCS12(TDFeSSL &ssl) : TDFeSSLCryptClass(ssl) {}
    ~TDFeCryptPKCS12() override;

    std::string NomeClasse() const override { return "TDFeCryptPKCS12"; }
    EVP_PKEY *ChavePrivada() const override { return doToken_ ? chaveToken_ : pfx_.chave; }
    X509 *Certificado() const override { return doToken_ ? certToken_ : pfx_.cert; }
    std::vector<X509 *> Cadeia() const override;

    void CarregarCertificadoDeDadosPFX(const std::string &dados) override;
    void CarregarCertificadoDeNumeroSerie(const std::string &numeroSerie) override;
    void LerDadosDoCertificado() override;
    void DescarregarCertificado() override;
    std::string SelecionarCertificado() override;
    // The folder's certificates that open with the password, in file-name order, then the
    // certificates of the tokens present.
    std::vector<TItemCertificado> LerCertificadosStore() override;

private:
    void carregarDoToken(const TCertificadoToken &c);

    TConteudoPFX pfx_;
    bool doToken_ = false;
    TCertificadoToken token_;
    X509 *certToken_ = nullptr;
    EVP_PKEY *chaveToken_ = nullptr;
};

// The data record of a certificate, as the back end fills it.
void PreencherDadosCertificado(TDadosCertificado &dados, X509 *cert);
// The serial number as the store shows it: upper-case hexadecimal, most significant byte first.
std::string NumeroSerieCertificado(X509 *cert);
