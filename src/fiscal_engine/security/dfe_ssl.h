#pragma once
// The one door of the fiscal engine to the company's certificate, XML signing, schema validation
// and HTTPS: a facade over three back ends (certificate, HTTP, XML signature) chosen by setting.
// The base of each family refuses its operations, so an engine that was not configured says what
// is missing instead of doing something half-way.

#include "fiscal_model/dfe_exception.h"

#include <QDateTime>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <openssl/types.h>

enum class TSSLCryptLib { cryNone, cryOpenSSL, cryCapicom, cryWinCrypt };
enum class TSSLHttpLib { httpNone, httpWinINet, httpWinHttp, httpOpenSSL, httpIndy };
enum class TSSLXmlSignLib { xsNone, xsXmlSec, xsMsXml, xsMsXmlCapicom, xsLibXml2 };
enum class TSSLTipoCertificado { tpcDesconhecido, tpcA1, tpcA3 };
enum class TSSLDgst { dgstMD2, dgstMD4, dgstMD5, dgstRMD160, dgstSHA, dgstSHA1, dgstSHA256, dgstSHA512 };
enum class TSSLStoreLocation { slMemory, slLocalMachine, slCurrentUser, slActiveDirectory, slSmartCard };
enum class TSSLType { LT_all, LT_SSLv2, LT_SSLv3, LT_TLSv1, LT_TLSv1_1, LT_TLSv1_2, LT_TLSv1_3, LT_SSHv2 };

class TDFeSSL;

// The data of one certificate. The subject gives the company name and its CNPJ (or CPF); the
// issuer gives the certifying authority.
class TDadosCertificado {
public:
    std::string NumeroSerie;
    std::string ThumbPrint;
    QDateTime DataVenc;
    QDateTime DataInicioValidade;
    TSSLTipoCertificado Tipo = TSSLTipoCertificado::tpcDesconhecido;
    std::string DERBase64;
    std::string CNPJ;

    const std::string &SubjectName() const { return subject_; }
    void SetSubjectName(const std::string &valor);
    const std::string &RazaoSocial() const { return razao_; }
    const std::string &IssuerName() const { return issuer_; }
    void SetIssuerName(const std::string &valor);
    const std::string &Certificadora() const { return certificadora_; }
    void Clear();

private:
    std::string subject_, razao_, issuer_, certificadora_;
};

// A certificate of the store as the selection lists it.
struct TItemCertificado {
    std::string Arquivo;
    TDadosCertificado Dados;
};

// ---- certificate back ends

class TDFeSSLCryptClass {
public:
    explicit TDFeSSLCryptClass(TDFeSSL &ssl) : ssl_(ssl) {}
    virtual ~TDFeSSLCryptClass() = default;
    TDFeSSLCryptClass(const TDFeSSLCryptClass &) = delete;
    TDFeSSLCryptClass &operator=(const TDFeSSLCryptClass &) = delete;

    virtual std::string NomeClasse() const { return "TDFeSSLCryptClass"; }

    // What the signer and the transport need of a loaded certificate; null when none.
    virtual EVP_PKEY *ChavePrivada() const { return nullptr; }
    virtual X509 *Certificado() const { return nullptr; }
    virtual std::vector<X509 *> Cadeia() const { return {}; }

    virtual void CarregarPFXDeArquivo(const std::string &arquivo);
    virtual void CarregarPFXDeURL(const std::string &url);
    virtual void CarregarCertificadoDeDadosPFX(const std::string &dados);
    virtual void CarregarCertificadoDeNumeroSerie(const std::string &numeroSerie);
    virtual void LerDadosDoCertificado() {}
    virtual void DescarregarCertificado();
    virtual std::string SelecionarCertificado();
    virtual std::vector<TItemCertificado> LerCertificadosStore();

    void Clear() { dados_.Clear(); }
    void CarregarCertificado();
    void CarregarSeNecessario();
    void GarantirDados();

    bool CertificadoLido() const { return lido_; }
    const TDadosCertificado &DadosCertificado() const { return dados_; }

protected:
    [[noreturn]] void Recusar(const std::string &texto) const;

    TDFeSSL &ssl_;
    TDadosCertificado dados_;
    bool lido_ = false;
};

// ---- HTTP back ends

class TDFeSSLHttpClass {
public:
    explicit TDFeSSLHttpClass(TDFeSSL &ssl) : ssl_(ssl) {}
    virtual ~TDFeSSLHttpClass() = default;
    TDFeSSLHttpClass(const TDFeSSLHttpClass &) = delete;
    TDFeSSLHttpClass &operator=(const TDFeSSLHttpClass &) = delete;

    virtual std::string NomeClasse() const { return "TDFeSSLHttpClass"; }
    // A fresh back end of the same class for the same facade (the send thread's own).
    virtual std::unique_ptr<TDFeSSLHttpClass> NovoDaMesmaClasse() const;

    std::string DataReq, DataResp;
    std::vector<std::string> HeaderReq, HeaderResp;
    std::string URL, Method, SoapAction, MimeType;
    int HTTPResultCode = 0;
    int InternalErrorCode = 0;

    virtual std::string LastErrorDesc() const { return {}; }
    virtual void Execute() { PrepararConexao(); }
    // Called from another thread: ends the exchange that is running.
    virtual void Abortar() {}
    // Takes the facade's settings and certificate now, on the caller's thread, for an exchange
    // that will run on another one.
    virtual void FixarAjustes() {}

    void Clear();
    void HTTPMethod(const std::string &metodo, const std::string &url);
    std::string Enviar(const std::string &conteudoXML, const std::string &url, const std::string &soapAction,
                       const std::string &mimeType, const std::string &authorization, bool validarRetorno);

protected:
    virtual void PrepararConexao();
    TDFeSSL &ssl_;
};

// ---- XML signature back ends

class TDFeSSLXmlSignClass {
public:
    explicit TDFeSSLXmlSignClass(TDFeSSL &ssl) : ssl_(ssl) {}
    virtual ~TDFeSSLXmlSignClass() = default;
    TDFeSSLXmlSignClass(const TDFeSSLXmlSignClass &) = delete;
    TDFeSSLXmlSignClass &operator=(const TDFeSSLXmlSignClass &) = delete;

    virtual std::string NomeClasse() const { return "TDFeSSLXmlSignClass"; }

    virtual std::string Assinar(const std::string &conteudoXML, const std::string &docElement,
                                const std::string &infElement, const std::string &signatureNode,
                                const std::string &selectionNamespaces, const std::string &idSignature,
                                const std::string &idAttr);
    virtual bool Validar(const std::string &conteudoXML, const std::string &arqSchema, std::string &msgErro);
    virtual bool VerificarAssinatura(const std::string &conteudoXML, std::string &msgErro, const std::string &infElement,
                                     const std::string &signatureNode, const std::string &selectionNamespaces,
                                     const std::string &idSignature, const std::string &idAttr);

    std::string MontarTemplateAssinatura(const std::string &uri, bool comX509Data, const std::string &idSignature) const;
    std::string InserirAssinatura(const std::string &documento, bool comX509Data, const std::string &docElement,
                                  const std::string &idSignature, const std::string &idAttr) const;
    static std::string AjustarAssinatura(const std::string &documento, const std::string &derBase64);
    static std::string ExtrairURI(const std::string &documento, const std::string &elemento, const std::string &atributo);
    static bool XmlTemAssinatura(const std::string &texto);
    static void AjustarSeletores(std::string &signatureNode, std::string &selectionNamespaces);
    // Whether the text declares UTF-8 in its first 50 characters.
    static bool DeclaraUtf8(const std::string &texto);

protected:
    TDFeSSL &ssl_;
};

// ---- the send thread

// One send on its own thread and its own HTTP back end, so that the caller can stop waiting
// after the time-out. It holds the facade's lock while it is on the wire.
class TDFeSendThread {
public:
    TDFeSendThread(TDFeSSL *ssl, const TDFeSSLHttpClass &modelo, const std::string &conteudoXML,
                   const std::string &url, const std::string &soapAction, const std::string &mimeType);
    ~TDFeSendThread();

    bool Done() const;
    std::string Response() const;
    std::string ExceptMessage() const;
    void Abort();

private:
    void Execute();

    std::unique_ptr<TDFeSSLHttpClass> http_;
    std::shared_ptr<std::mutex> secao_;
    std::string xml_, url_, soapAction_, mimeType_;
    mutable std::mutex textos_;
    std::string response_, exceptMessage_;
    std::atomic<bool> terminado_{false};
    std::atomic<bool> httpDone_{true};
    std::thread thread_;
};

// ---- the facade

class TDFeSSL {
public:
    TDFeSSL();
    ~TDFeSSL();
    TDFeSSL(const TDFeSSL &) = delete;
    TDFeSSL &operator=(const TDFeSSL &) = delete;

    TSSLCryptLib SSLCryptLib() const { return cryptLib_; }
    void SetSSLCryptLib(TSSLCryptLib valor);
    TSSLHttpLib SSLHttpLib() const { return httpLib_; }
    void SetSSLHttpLib(TSSLHttpLib valor);
    TSSLXmlSignLib SSLXmlSignLib() const { return xmlSignLib_; }
    void SetSSLXmlSignLib(TSSLXmlSignLib valor);

    TSSLType SSLType = TSSLType::LT_TLSv1_2;
    TSSLDgst SSLDgst = TSSLDgst::dgstSHA1;
    TSSLStoreLocation StoreLocation = TSSLStoreLocation::slCurrentUser;
    std::string StoreName = "My";
    std::string ProxyHost, ProxyPort, ProxyUser, ProxyPass;
    int32_t TimeOut = 5000;
    bool TimeOutPorThread = false;
    std::string NameSpaceURI;
    bool UseCertificateHTTP = true;
    // Called before signing with a copy of the XML and the other arguments (but the Id
    // attribute); when it changes the text, the changed text is the signed result.
    std::function<void(std::string &, const std::string &, const std::string &, const std::string &,
                       const std::string &, const std::string &)>
        AntesDeAssinar;
    // The store of the company's certificates: a folder of PKCS#12 files (.pfx, .p12).
    std::string PastaCertificados;
    // Authorities trusted for the servers besides the system's (PEM file); empty for none.
    std::string ArquivoCA;
    // The PKCS#11 module of the company's smart card or token; empty asks p11-kit's proxy, which
    // offers every module the system has registered.
    std::string ModuloPKCS11;

    const std::string &NumeroSerie() const { return numeroSerie_; }
    void SetNumeroSerie(const std::string &valor);
    std::string Senha() const;
    void SetSenha(const std::string &valor);
    const std::string &ArquivoPFX() const { return arquivoPFX_; }
    void SetArquivoPFX(const std::string &valor);
    const std::string &DadosPFX() const { return dadosPFX_; }
    void SetDadosPFX(const std::string &valor);
    const std::string &URLPFX() const { return urlPFX_; }
    void SetURLPFX(const std::string &valor);

    std::string Assinar(const std::string &conteudoXML, const std::string &docElement, const std::string &infElement,
                        const std::string &signatureNode = {}, const std::string &selectionNamespaces = {},
                        const std::string &idSignature = {}, const std::string &idAttr = {});
    bool Validar(const std::string &conteudoXML, const std::string &arqSchema, std::string &msgErro);
    bool VerificarAssinatura(const std::string &conteudoXML, std::string &msgErro, const std::string &infElement = {},
                             const std::string &signatureNode = {}, const std::string &selectionNamespaces = {},
                             const std::string &idSignature = {}, const std::string &idAttr = {});
    std::string Enviar(const std::string &conteudoXML, const std::string &url, const std::string &soapAction,
                       const std::string &mimeType = {}, const std::string &authorization = {},
                       bool validarRetorno = true);

    void CarregarCertificado();
    void CarregarCertificadoSeNecessario();
    void DescarregarCertificado();
    std::string SelecionarCertificado();
    void ValidarCNPJCertificado(const std::string &cnpjDocumento);

    bool CertificadoLido() const { return crypt_->CertificadoLido(); }
    QDateTime CertDataVenc();
    std::string CertCNPJ();
    std::string CertRazaoSocial();
    std::string CertNumeroSerie();
    std::string CertSubjectName();
    std::string CertIssuerName();
    std::string CertCertificadora();
    TSSLTipoCertificado CertTipo();
    const TDadosCertificado &DadosCertificado() const { return crypt_->DadosCertificado(); }
    int HTTPResultCode() const { return http_->HTTPResultCode; }
    int InternalErrorCode() const { return http_->InternalErrorCode; }

    TDFeSSLCryptClass &SSLCryptClass() const { return *crypt_; }
    TDFeSSLHttpClass &SSLHttpClass() const { return *http_; }
    TDFeSSLXmlSignClass &SSLXmlSignClass() const { return *xmlSign_; }

    // The lock that lets one exchange of this facade be on the wire at a time.
    const std::shared_ptr<std::mutex> &SecaoEnvio() const { return secao_; }

private:
    void limparAbandonadas();
    // A new non-empty certificate source empties the other three and unloads the certificate.
    void trocarFonte(std::string &fonte, const std::string &valor);

    TSSLCryptLib cryptLib_ = TSSLCryptLib::cryNone;
    TSSLHttpLib httpLib_ = TSSLHttpLib::httpNone;
    TSSLXmlSignLib xmlSignLib_ = TSSLXmlSignLib::xsNone;
    std::unique_ptr<TDFeSSLCryptClass> crypt_;
    std::unique_ptr<TDFeSSLHttpClass> http_;
    std::unique_ptr<TDFeSSLXmlSignClass> xmlSign_;
    std::shared_ptr<std::mutex> secao_ = std::make_shared<std::mutex>();
    // Sends given up after their deadline; they end soon after the abort and are joined here.
    std::vector<std::unique_ptr<TDFeSendThread>> abandonadas_;

    std::string numeroSerie_, arquivoPFX_, dadosPFX_, urlPFX_;
    std::string senha_, chaveSenha_;
};

// A selection screen for the certificate store's listing; answers the chosen serial number, or
// empty when the user cancels. Screens register it; without one the selection is refused.
using TSeletorCertificado = std::function<std::string(const std::vector<TItemCertificado> &)>;
void Registrar_Seletor_Certificado(TSeletorCertificado seletor);
const TSeletorCertificado &Seletor_Certificado();
