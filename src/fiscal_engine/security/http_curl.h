#pragma once
// The HTTP back end over libcurl: one exchange per call, the company's certificate presented
// from memory as TLS client certificate, the server's certificate and name checked against the
// system's authorities and the configured CA file, failures reported with the transport's codes
// and Portuguese texts.

#include "fiscal_engine/security/dfe_ssl.h"

class TDFeHttpCurl : public TDFeSSLHttpClass {
public:
    explicit TDFeHttpCurl(TDFeSSL &ssl);
    ~TDFeHttpCurl() override;

    std::string NomeClasse() const override { return "TDFeHttpCurl"; }
    std::unique_ptr<TDFeSSLHttpClass> NovoDaMesmaClasse() const override;
    std::string LastErrorDesc() const override;
    void Execute() override;
    void Abortar() override { abortar_ = true; }
    void FixarAjustes() override;

    // Redirections followed in the last exchange.
    int Redirecoes() const { return redirecoes_; }

    struct Ajustes {
        std::string proxyHost, proxyPort, proxyUser, proxyPass;
        std::string arquivoCA;
        TSSLType sslType = TSSLType::LT_all;
        int32_t timeOut = 10000;
        EVP_PKEY *chave = nullptr;
        X509 *cert = nullptr;
        std::vector<X509 *> cadeia;
    };

private:
    void capturar(Ajustes &a) const;
    void liberar(Ajustes &a) const;

    Ajustes fixos_;
    bool temFixos_ = false;
    std::atomic<bool> abortar_{false};
    std::string detalhe_;
    int redirecoes_ = 0;
};

// The transport's error text for a code: "Erro: <code> - <text>", empty for 0.
std::string TextoErroTransporte(int codigo, const std::string &detalhe = {});
