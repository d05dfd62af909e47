#pragma once
// The settings of a fiscal-document engine, grouped as the engine's screens and the start-up set
// them: general behaviour, web services, certificate, folders and the technical responsible.
// Certificate and transport values go to the engine's facade the moment they are set; the folder
// getters build (and create) the folders the engine saves its files into.

#include "fiscal_engine/security/dfe_ssl.h"
#include "fiscal_model/conversao_eventos.h"
#include "fiscal_model/conversao_nfe.h"
#include "fiscal_model/conversao_pcn.h"
#include "fiscal_model/data_hora.h"
#include "fiscal_model/fiscal_utils.h"

#include <string>
#include <vector>

class TZARuDFe;
class TConfiguracoes;

enum class TSSLLib : std::uint8_t { libNone, libOpenSSL, libCapicom, libCapicomDelphiSoap, libWinCrypt, libCustom };
enum class TTagOrdenacaoPath : std::uint8_t { opNenhum, opCNPJ, opModelo, opData, opLiteral, opIE };

inline constexpr const char *kFormatoAlertaPadrao = "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.";

// What each group needs of its container: the engine (when there is one) and its facade.
class TParteConf {
public:
    explicit TParteConf(TConfiguracoes &dono) : dono_(dono) {}
    TParteConf(const TParteConf &) = delete;
    TParteConf &operator=(const TParteConf &) = delete;

protected:
    TZARuDFe *Motor() const;
    // The engine's facade; null when the container has no engine.
    TDFeSSL *SSL() const;
    TConfiguracoes &dono_;
};

class TGeralConf : public TParteConf {
public:
    using TParteConf::TParteConf;
    virtual ~TGeralConf() = default;

    TSSLLib SSLLib() const { return sslLib_; }
    void SetSSLLib(TSSLLib valor);
    TSSLCryptLib SSLCryptLib() const { return cryptLib_; }
    void SetSSLCryptLib(TSSLCryptLib valor);
    TSSLHttpLib SSLHttpLib() const { return httpLib_; }
    void SetSSLHttpLib(TSSLHttpLib valor);
    TSSLXmlSignLib SSLXmlSignLib() const { return xmlSignLib_; }
    void SetSSLXmlSignLib(TSSLXmlSignLib valor);

    TdfeTipoEmissao FormaEmissao = TdfeTipoEmissao::teNormal;
    int FormaEmissaoCodigo() const;
    bool Salvar = true;
    bool ExibirErroSchema = true;
    // The stored format when it names at least one placeholder; the default otherwise.
    std::string FormatoAlerta() const;
    void SetFormatoAlerta(const std::string &valor) { formatoAlerta_ = valor; }
    bool RetirarAcentos = true;
    bool RetirarEspacos = true;
    bool IdentarXML = false;
    bool ValidarDigest = true;

private:
    void recalcularSSLLib();

    TSSLLib sslLib_ = TSSLLib::libNone;
    TSSLCryptLib cryptLib_ = TSSLCryptLib::cryNone;
    TSSLHttpLib httpLib_ = TSSLHttpLib::httpNone;
    TSSLXmlSignLib xmlSignLib_ = TSSLXmlSignLib::xsNone;
    bool ajustandoLib_ = false;
    std::string formatoAlerta_ = kFormatoAlertaPadrao;
};

class TGeralConfNFe : public TGeralConf {
public:
    using TGeralConf::TGeralConf;

    TdfeModeloDF ModeloDF() const { return modelo_; }
    void SetModeloDF(TdfeModeloDF valor);
    int ModeloDFCodigo() const { return modeloCodigo_; }
    TdfeVersaoDF VersaoDF = TdfeVersaoDF::ve400;
    bool AtualizarXMLCancelado = false;
    // Always six digits: a number written with leading zeros, a longer one cut to its first six.
    const std::string &IdCSC() const { return idCSC_; }
    void SetIdCSC(const std::string &valor);
    // The NFC-e security token shared with the tax authority.
    const std::string &CSC() const { return csc_; }
    void SetCSC(const std::string &valor);
    TdfeVersaoQrCode VersaoQRCode = TdfeVersaoQrCode::veqr200;
    bool CamposFatObrigatorios = true;
    TForcarGeracaoTag ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtNunca;
    TForcarGeracaoTag ForcarGerarTagRejeicao906 = TForcarGeracaoTag::fgtNunca;

private:
    TdfeModeloDF modelo_ = TdfeModeloDF::moNFe;
    int modeloCodigo_ = 55;
    std::string idCSC_, csc_;
};

class TWebServicesConf : public TParteConf {
public:
    using TParteConf::TParteConf;

    bool Visualizar = false;
    const std::string &UF() const { return uf_; }
    // Only one of the 27 state abbreviations, in upper case, is taken; anything else is ignored.
    void SetUF(const std::string &valor);
    int UFCodigo() const { return ufCodigo_; }
    TdfeTipoAmbiente Ambiente = TdfeTipoAmbiente::taHomologacao;
    int AmbienteCodigo() const { return Ambiente == TdfeTipoAmbiente::taProducao ? 1 : 2; }

    const std::string &ProxyHost() const { return proxyHost_; }
    void SetProxyHost(const std::string &valor);
    const std::string &ProxyPort() const { return proxyPort_; }
    void SetProxyPort(const std::string &valor);
    const std::string &ProxyUser() const { return proxyUser_; }
    void SetProxyUser(const std::string &valor);
    const std::string &ProxyPass() const { return proxyPass_; }
    void SetProxyPass(const std::string &valor);

    unsigned AguardarConsultaRet = 0;
    int Tentativas() const { return tentativas_; }
    void SetTentativas(int valor) { tentativas_ = valor <= 0 ? 5 : valor; }
    unsigned IntervaloTentativas() const { return intervalo_; }
    void SetIntervaloTentativas(unsigned valor) { intervalo_ = valor < 1000 ? 1000 : valor; }
    bool AjustaAguardaConsultaRet = false;
    bool Salvar = false;
    // The text of the services table, one line an entry; loaded on the first lookup when empty.
    std::vector<std::string> Params;
    int TimeOut() const { return timeOut_; }
    void SetTimeOut(int valor);
    bool TimeOutPorThread() const { return porThread_; }
    void SetTimeOutPorThread(bool valor);
    std::string QuebradeLinha = "|";
    TTimeZoneConf TimeZoneConf;
    TSSLType SSLType() const { return sslType_; }
    void SetSSLType(TSSLType valor);
    std::string ResourceName = "ZARuServicos";

    // Fills Params from the services file named by the folder settings, or from the built-in
    // table of ResourceName when there is no such file.
    void LerParams();

private:
    std::string uf_ = "SP";
    int ufCodigo_ = 35;
    std::string proxyHost_, proxyPort_, proxyUser_, proxyPass_;
    int tentativas_ = 5;
    unsigned intervalo_ = 1000;
    int timeOut_ = 5000;
    bool porThread_ = false;
    TSSLType sslType_ = TSSLType::LT_TLSv1_2;
};

class TCertificadosConf : public TParteConf {
public:
    using TParteConf::TParteConf;

    const std::string &URLPFX() const { return urlPFX_; }
    void SetURLPFX(const std::string &valor);
    const std::string &ArquivoPFX() const { return arquivoPFX_; }
    void SetArquivoPFX(const std::string &valor);
    const std::string &DadosPFX() const { return dadosPFX_; }
    void SetDadosPFX(const std::string &valor);
    const std::string &NumeroSerie() const { return numeroSerie_; }
    // Blanks taken out and upper-cased, as the store lists serial numbers.
    void SetNumeroSerie(const std::string &valor);
    // The clear password; it is held scrambled.
    std::string Senha() const;
    void SetSenha(const std::string &valor);
    bool VerificarValidade = true;
    // The store of the company's certificates (a folder of PKCS#12 files) and the authorities
    // trusted for the web services besides the system's.
    const std::string &PastaCertificados() const { return pasta_; }
    void SetPastaCertificados(const std::string &valor);
    const std::string &ArquivoCA() const { return arquivoCA_; }
    void SetArquivoCA(const std::string &valor);

    // The scrambling key of the password, for the tests of its renewal.
    const std::string &ChaveSenha() const { return chaveSenha_; }

private:
    std::string urlPFX_, arquivoPFX_, dadosPFX_, numeroSerie_, pasta_, arquivoCA_;
    std::string senha_, chaveSenha_;
};

// Exclusive-or scramble of a text with a key, symmetric; a character equal to its key
// character stays as it is.
std::string EmbaralharSenha(const std::string &texto, const std::string &chave);

struct TDownloadConf {
    std::string PathDownload;
    bool SepararPorNome = false;
};

class TArquivosConf : public TParteConf {
public:
    using TParteConf::TParteConf;
    virtual ~TArquivosConf() = default;

    // The program folder's "Docs" and "Schemas" when empty; always ending in a separator.
    std::string PathSalvar();
    void SetPathSalvar(const std::string &valor) { pathSalvar_ = valor; }
    std::string PathSchemas();
    void SetPathSchemas(const std::string &valor) { pathSchemas_ = valor; }
    // The services file beside the program when empty.
    std::string IniServicos();
    void SetIniServicos(const std::string &valor) { iniServicos_ = valor; }

    bool Salvar = true;
    bool AdicionarLiteral = false;
    bool SepararPorCNPJ = false;
    bool SepararPorIE = false;
    bool SepararPorModelo = false;
    bool SepararPorAno = false;
    bool SepararPorMes() const { return porMes_; }
    void SetSepararPorMes(bool valor);
    bool SepararPorDia() const { return porDia_; }
    void SetSepararPorDia(bool valor);
    // Filled from the flags on the first folder request when the program has not filled it.
    std::vector<TTagOrdenacaoPath> OrdenacaoPath;
    TDownloadConf DownloadDFe;

    // The folder of a file: the base (PathSalvar when empty) with the levels of OrdenacaoPath.
    // A zero date is now. The folder is created.
    std::string GetPath(const std::string &aPath, const std::string &aLiteral, const std::string &cnpj = {},
                        const std::string &ie = {}, TDataHora data = {}, const std::string &modeloDescr = {});

private:
    std::string pathSalvar_, pathSchemas_, iniServicos_;
    bool porMes_ = false, porDia_ = false;
};

class TArquivosConfNFe : public TArquivosConf {
public:
    using TArquivosConf::TArquivosConf;

    bool EmissaoPathNFe = false;
    bool SalvarEvento = false;
    bool SalvarApenasNFeProcessadas = false;
    bool NormatizarMunicipios = false;
    std::string PathNFe, PathInu, PathEvento, PathArquivoMunicipios;

    // The folders of downloaded documents: DownloadDFe.PathDownload (PathSalvar when empty), with
    // the issuer's name as a level of its own when SepararPorNome is on, then the levels of
    // OrdenacaoPath. Events go one level deeper, under the event's name.
    std::string GetPathDownload(const std::string &xNome = {}, const std::string &cnpj = {}, const std::string &ie = {},
                                TDataHora data = {});
    std::string GetPathDownloadEvento(TdfeTpEvento tipo, const std::string &xNome = {}, const std::string &cnpj = {},
                                      const std::string &ie = {}, TDataHora data = {});

    // modelo: 55, 65, or 0 for the engine's own model.
    std::string GetPathNFe(TDataHora data = {}, const std::string &cnpj = {}, const std::string &ie = {}, int modelo = 0);
    std::string GetPathInu(const std::string &cnpj = {}, const std::string &ie = {});
    std::string GetPathEvento(TdfeTpEvento tipo, const std::string &cnpj = {}, const std::string &ie = {},
                              TDataHora data = {});
};

class TRespTecConf : public TParteConf {
public:
    using TParteConf::TParteConf;
    int IdCSRT = 0;
    std::string CSRT;
};

// The container. The NF-e engine's holds the NF-e forms of the general and folder groups.
class TConfiguracoes {
public:
    explicit TConfiguracoes(TZARuDFe *motor) : motor_(motor) {}
    virtual ~TConfiguracoes() = default;
    TConfiguracoes(const TConfiguracoes &) = delete;
    TConfiguracoes &operator=(const TConfiguracoes &) = delete;

    TZARuDFe *Motor() const { return motor_; }

    // Saves every setting to an INI file and reads it back; a key missing from the file leaves
    // its setting as it is. The certificate password, the proxy password, the NFC-e token and the
    // technical-responsible token are never written: they stay in the program's own settings.
    // False when the file cannot be written.
    virtual bool GravarIni(const std::string &arquivo);
    // False when the file does not exist or cannot be read.
    virtual bool LerIni(const std::string &arquivo);

    virtual TGeralConf &GeralConf() = 0;
    virtual TArquivosConf &ArquivosConf() = 0;

    TWebServicesConf WebServices{*this};
    TCertificadosConf Certificados{*this};
    TRespTecConf RespTec{*this};

private:
    TZARuDFe *motor_;
};

class TConfiguracoesNFe : public TConfiguracoes {
public:
    explicit TConfiguracoesNFe(TZARuDFe *motor) : TConfiguracoes(motor) { WebServices.ResourceName = "ZARuNFeServicos"; }

    TGeralConf &GeralConf() override { return Geral; }
    TArquivosConf &ArquivosConf() override { return Arquivos; }
    bool GravarIni(const std::string &arquivo) override;
    bool LerIni(const std::string &arquivo) override;

    TGeralConfNFe Geral{*this};
    TArquivosConfNFe Arquivos{*this};
};
