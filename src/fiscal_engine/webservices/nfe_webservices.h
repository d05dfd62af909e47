/*
 * Declares one class per SEFAZ call, each a set of overrides on a shared base: where to send,
 * which operation to name, what to put in the message and how to read the answer. Inputs are set
 * on the object before the call, and the answer stays in its public fields afterwards, where
 * callers read cStat, the reason and the protocol. The calls for sending, fetching by receipt and
 * querying a key also hold a reference to the engine's note list, so an answer can be matched to
 * the notes it concerns. TWebServicesNFe keeps the call objects by value, so they share the
 * engine's lifetime and settings, and a result lasts only until the same object is cleared or used
 * again.
 */
#pragma once
// The NF-e and NFC-e calls to SEFAZ (layout 4.00): service status, authorisation of a batch
// (synchronous or by receipt), result by receipt with its polling, protocol query of a key,
// voiding of a range of numbers and the event batch; and the container that owns one of each and
// the manager sends through.

#include "fiscal_engine/webservices/dfe_webservice.h"
#include "fiscal_model/evento_nfe.h"
#include "fiscal_model/proc_nfe.h"
#include "fiscal_model/retornos_nfe.h"

#include <cstdint>
#include <memory>
#include <string>

// Common ground of the NF-e calls: the lookup of the service address, the fallback service names
// and the placing of a protocol into a note live here, so a derived call adds only its own message
// and its own reading of the answer.
class TNFeWebService : public TDFeWebService {
public:
    explicit TNFeWebService(TZARuNFe &owner);
    TStatusZARuNFe Status = TStatusZARuNFe::stIdle;
    // The default fits only the status call; an object of another call keeps this value until its
    // own code sets a different one.
    TLayOut Layout = TLayOut::LayNfeStatusServico;
    void Clear() override;
    std::string NomeClasse() const override { return "TNFeWebService"; }

protected:
    void PrepararServico() override;
    void DefinirURL() override;
    void EncerrarServico() override;
    std::string GerarVersaoDadosSoap() override;
    // Reads the services table for a model prefix, state and environment; URL, VersaoServico,
    // Servico and SoapAction start empty and get what the table gives.
    void LerServico(TdfeModeloDF modelo, const std::string &uf, TdfeTipoAmbiente ambiente, double versao);
    // Servico and SoapAction from the service's name and operation, when the table gave none.
    void DefinirServicoPadrao(const std::string &nome, const std::string &operacao);
    // Places a protocol into a note (digest check, procNFe, nfeProc, file); the rest of the note
    // data only for a processed status.
    void ColocarProtocolo(NotaFiscal &nota, const TProcNFe &prot, const std::string &xmlProt, bool somenteProcessado);
    void SalvarNota(NotaFiscal &nota);

    // Both references are bound in the constructor and cannot be rebound, so the engine must
    // outlive the call object, and call objects cannot be assigned to one another.
    TZARuNFe &FPOwnerNFe;
    TConfiguracoesNFe &FPConfiguracoesNFe;

private:
    // Private even to the derived calls: an override of PrepararServico or EncerrarServico that
    // needs the base's handling of these two has to call the base version.
    TSSLType FOldSSLType = TSSLType::LT_TLSv1_2;
    std::string FOldHeaderElement;
};

class TNFeStatusServico : public TNFeWebService {
public:
    using TNFeWebService::TNFeWebService;
    std::string versao;
    // Starts as the test environment, so an object that has had no answer yet does not read as
    // production.
    TdfeTipoAmbiente tpAmb = TdfeTipoAmbiente::taHomologacao;
    std::string verAplic;
    int cStat = 0;
    std::string xMotivo;
    // The state's IBGE number, not its two letters: 43 stands for Rio Grande do Sul.
    int cUF = 0;
    TDataHora dhRecbto;
    int TMed = 0;
    TDataHora dhRetorno;
    std::string xObs;

    void Clear() override;
    std::string NomeClasse() const override { return "TNFeStatusServico"; }

protected:
    // DefinirServicoPadrao only fills what is still empty, and LerServico empties Servico and
    // SoapAction when it starts. The table must therefore be read first; read afterwards, it would
    // wipe these names. The same order holds for the other calls below.
    void DefinirServicoEAction() override { DefinirServicoPadrao("NFeStatusServico4", "nfeStatusServicoNF"); }
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    std::string TextoLogRetorno() override;
    std::string TextoErro(const std::exception &) override;
};

// The host of the Rio Grande do Sul virtual authority, whose status answers may run an hour ahead.
inline constexpr const char *kHostSVRS = "svrs.rs.gov.br";

class TNFeRecepcao : public TNFeWebService {
public:
    TNFeRecepcao(TZARuNFe &owner, TNotasFiscais &notas);
    // Returned by value, so the text a caller holds does not change with a later SetLote.
    const std::string Lote() const;
    void SetLote(const std::string &valor) { lote_ = valor; }
    bool Sincrono = false;
    bool Zipado = false;

    std::string Recibo() const;
    std::string versao;
    TdfeTipoAmbiente TpAmb = TdfeTipoAmbiente::taHomologacao;
    std::string verAplic;
    // Status of the batch, not of a note: 103 (received) and 104 (processed) say nothing about
    // whether the note inside was authorised, which is told by the note's own protocol.
    int cStat = 0;
    int cUF = 0;
    std::string xMotivo;
    TDataHora dhRecbto;
    int TMed = 0;
    std::string Protocolo;
    // ret_ is created with the object, so this can be read before the first send; the reference
    // must not be kept across a step that replaces ret_.
    const TretEnvNFe &Retorno() const { return *ret_; }

    void Clear() override;
    std::string NomeClasse() const override { return "TNFeRecepcao"; }

protected:
    void PrepararServico() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override { DefinirServicoPadrao("NFeAutorizacao4", "nfeAutorizacaoLote"); }
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    std::string TextoLogRetorno() override;
    std::string PrefixoArquivo() override;

private:
    TNotasFiscais &notas_;
    std::string lote_, recibo_;
    std::unique_ptr<TretEnvNFe> ret_ = std::make_unique<TretEnvNFe>();
    TdfeVersaoDF versaoDF_ = TdfeVersaoDF::ve400;
};

// Second half of a send by receipt: it needs the receipt number given by the first call, and its
// protocols are matched to the same note list. It is the one call here that overrides Executar
// itself, because the result may have to be asked for more than once.
class TNFeRetRecepcao : public TNFeWebService {
public:
    TNFeRetRecepcao(TZARuNFe &owner, TNotasFiscais &notas);
    std::string Recibo() const;
    void SetRecibo(const std::string &valor) { recibo_ = valor; }
    std::string Protocolo, ChaveNFe;
    std::string versao;
    TdfeTipoAmbiente TpAmb = TdfeTipoAmbiente::taHomologacao;
    std::string verAplic;
    // 104 means the batch was processed, and the verdict on each note is then in its protocol. 0
    // means no answer was read.
    int cStat = 0;
    int cUF = 0;
    std::string xMotivo;
    // A message SEFAZ may address to the issuer, apart from cStat and xMotivo, so a value here
    // does not by itself mean a refusal.
    int cMsg = 0;
    std::string xMsg;
    const TRetConsReciDFe &NFeRetorno() const { return *retorno_; }

    bool Executar() override;
    void Clear() override;
    std::string NomeClasse() const override { return "TNFeRetRecepcao"; }

protected:
    void PrepararServico() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override { DefinirServicoPadrao("NFeRetAutorizacao4", "nfeRetAutorizacaoLote"); }
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    void EncerrarServico() override;
    std::string TextoLogRetorno() override;
    std::string PrefixoArquivo() override { return Recibo(); }

private:
    bool TratarProtocolos();
    TNotasFiscais &notas_;
    std::string recibo_;
    std::unique_ptr<TRetConsReciDFe> retorno_ = std::make_unique<TRetConsReciDFe>("NFe");
    TdfeVersaoDF versaoDF_ = TdfeVersaoDF::ve400;
};

class TNFeConsulta : public TNFeWebService {
public:
    TNFeConsulta(TZARuNFe &owner, TNotasFiscais &notas);
    const std::string &NFeChave() const { return chave_; }
    void SetNFeChave(const std::string &valor);
    bool ExtrairEventos = false;

    std::string versao;
    TdfeTipoAmbiente TpAmb = TdfeTipoAmbiente::taHomologacao;
    std::string verAplic;
    int cStat = 0;
    std::string XMotivo;
    int cUF = 0;
    std::string Protocolo;
    TDataHora DhRecbto;
    std::string RetNFeDFe;
    // These two pointers start null, unlike the answer objects of the sending calls, so test them
    // before use: a key may have no protocol or no cancellation.
    std::unique_ptr<TProcNFe> protNFe;
    std::unique_ptr<TRetCancNFe> retCancNFe;
    TRetEventoNFeCollection procEventoNFe;

    void Clear() override;
    std::string NomeClasse() const override { return "TNFeConsulta"; }

protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override { DefinirServicoPadrao("NFeConsultaProtocolo4", "nfeConsultaNF"); }
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    std::string TextoLogRetorno() override;
    std::string PrefixoArquivo() override { return chave_; }

private:
    void AtualizarNota(NotaFiscal &nota, TRetConsSitNFe &ret, const std::string &eventos);
    void SalvarEventos(const std::string &eventos, const std::string &versaoResposta);
    TNotasFiscais &notas_;
    std::string chave_;
};

class TNFeInutilizacao : public TNFeWebService {
public:
    explicit TNFeInutilizacao(TZARuNFe &owner);
    std::string CNPJ;
    // The range includes both ends: to void one number, NumeroInicial and NumeroFinal are equal,
    // and 10 to 12 voids three.
    int Modelo = 0, Serie = 0, Ano = 0, NumeroInicial = 0, NumeroFinal = 0;
    const std::string &Justificativa() const { return justificativa_; }
    void SetJustificativa(const std::string &valor);

    std::string ID, Protocolo, versao, verAplic, xMotivo, XML_ProcInutNFe, NomeArquivo;
    TdfeTipoAmbiente TpAmb = TdfeTipoAmbiente::taHomologacao;
    int cStat = 0, cUF = 0;
    TDataHora dhRecbto;

    void Clear() override;
    std::string NomeClasse() const override { return "TNFeInutilizacao"; }

protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override { DefinirServicoPadrao("NFeInutilizacao4", "nfeInutilizacaoNF"); }
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    std::string TextoLogRetorno() override;
    // Built from the digits of ID, so ID must be set before a file is named.
    std::string PrefixoArquivo() override { return SomenteNumeros(ID); }

private:
    std::string justificativa_;
};

class TNFeEnvEvento : public TNFeWebService {
public:
    TNFeEnvEvento(TZARuNFe &owner, TEventoNFe &evento);
    std::int64_t idLote = 0;
    int cStat = 0;
    std::string xMotivo;
    TdfeTipoAmbiente TpAmb = TdfeTipoAmbiente::taHomologacao;
    // Created with the object, so it can be read before the first event is sent.
    std::unique_ptr<TRetEventoNFe> EventoRetorno = std::make_unique<TRetEventoNFe>();

    void Clear() override;
    std::string NomeClasse() const override { return "TNFeEnvEvento"; }

protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override { DefinirServicoPadrao("NFeRecepcaoEvento4", "nfeRecepcaoEvento"); }
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    std::string TextoLogRetorno() override;
    // Gives "0" until idLote is set, so the batch number has to be set before files are named.
    std::string PrefixoArquivo() override { return std::to_string(idLote); }

private:
    TEventoNFe &evento_;
    std::string cnpj_, ie_;
};

// The calls of one engine, made once and reused; the engine's sends, queries and events go
// through it.
class TWebServicesNFe : public TWebServices {
public:
    explicit TWebServicesNFe(TZARuNFe &owner);

    // Declared before the calls and therefore bound before they are constructed.
    TZARuNFe &ZARuNFe;
    TNFeStatusServico StatusServico;
    // The contingency batch reads Retorno.cStat and Enviar.cStat after a send and takes 0 as no
    // answer, so a status left over from an earlier note would be told as the answer to the next.
    TNFeRecepcao Enviar;
    TNFeRetRecepcao Retorno;
    TNFeConsulta Consulta;
    TNFeInutilizacao Inutilizacao;
    TNFeEnvEvento EnvEvento;

    // Authorises the engine's notes and, for a batch sent by receipt, fetches the result.
    bool Envia(const std::string &lote, bool sincrono, bool zipado) override;
    // Turns the number into text and goes through the virtual form, so batch 1 and batch "1" take
    // the same path.
    bool Envia(std::int64_t lote, bool sincrono, bool zipado) { return Envia(std::to_string(lote), sincrono, zipado); }
    void Inutiliza(const std::string &cnpj, const std::string &justificativa, int ano, int modelo, int serie,
                   int numeroInicial, int numeroFinal);

    void LimparEnvio() override;
    bool ConsultarChave(const std::string &chave, bool extrairEventos) override;
    // Belongs to the latest query, so read it after ConsultarChave and before another key is
    // queried.
    std::string ProtocoloConsulta() const override { return Consulta.Protocolo; }
    bool EnviarLoteEvento(std::int64_t idLote) override;
    std::string MsgEvento() const override { return EnvEvento.Msg; }
};
