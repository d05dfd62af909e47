#pragma once
// One call to a SEFAZ web service: a fixed run of steps (address, message, SOAP 1.2 envelope,
// request files, certificate check, transmission through the facade, answer reading, answer
// files) that each service fills in. A failed step reaches the caller as the engine's error; a
// false result is an answer the authority gave.

#include "fiscal_engine/nfe/zaru_nfe.h"

#include <exception>
#include <string>

class TGeradorOpcoes;

class TDFeWebService {
public:
    explicit TDFeWebService(TZARuDFe &owner);
    virtual ~TDFeWebService() = default;
    TDFeWebService(const TDFeWebService &) = delete;
    TDFeWebService &operator=(const TDFeWebService &) = delete;

    std::string SoapVersion = "soap12";
    std::string SoapEnvelopeAtributtes;
    std::string HeaderElement = "nfeCabecMsg";
    std::string BodyElement = "nfeDadosMsg";
    std::string CabMsg;
    std::string DadosMsg;
    std::string EnvelopeSoap;
    std::string RetornoWS;
    std::string RetWS;
    std::string Msg;
    std::string URL;
    std::string VersaoServico;
    std::string ArqEnv, ArqResp;
    std::string Servico;
    std::string SoapAction;
    std::string MimeType;
    std::string AuthorizationHeader;
    bool ValidateReturnCode = true;

    virtual bool Executar();
    virtual void Clear();
    virtual std::string NomeClasse() const { return "TDFeWebService"; }

protected:
    virtual void RegistrarLog(const std::string &msg, bool exibir);
    [[noreturn]] void LevantarErro(const std::string &msg, const std::exception *e = nullptr);
    virtual void PrepararServico();
    virtual void DefinirServicoEAction();
    virtual void DefinirURL();
    virtual void DefinirDadosMsg();
    virtual void MontarEnvelopeSoap();
    virtual void GravarArquivosEnvio();
    virtual void TransmitirEnvelope();
    virtual bool TratarResposta();
    virtual void GravarArquivosResposta();
    virtual void EncerrarServico() {}
    // RetWS := the content of the first of the elements found in RetornoWS; raises when none.
    void LerRespostaDe(std::initializer_list<const char *> elementos);
    void ConferirResposta();
    virtual std::string PrefixoServico() const;
    // DadosMsg := the facade's signature of the text; msgErro heads the error of a failure.
    void AssinarDadosMsg(const std::string &conteudoXML, const std::string &docElement, const std::string &infElement,
                         const std::string &msgErro);
    virtual std::string TextoLogRetorno() { return {}; }
    virtual std::string TextoErro(const std::exception &) { return {}; }
    virtual std::string MontarCabecalhoSoap() { return MontarUFSoap() + GerarVersaoDadosSoap(); }
    virtual std::string GerarVersaoDadosSoap();
    virtual std::string MontarUFSoap();
    virtual std::string PrefixoArquivo();
    void AplicarOpcoesGerador(TGeradorOpcoes &opcoes);

    TZARuDFe &FPDFeOwner;
    TConfiguracoes &FPConfiguracoes;
};

// The local clock as the engine's date-time.
TDataHora AgoraDataHora();
// "DD/MM/YYYY hh:nn:ss"; empty for a zero date-time when vazioSeZero.
std::string FormatarDataHoraLog(TDataHora d, bool vazioSeZero = true);
// "yyyymmddhhnnss" of the local clock.
std::string CarimboArquivo();
