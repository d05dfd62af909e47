#pragma once
// The NF-e and NFC-e engine: the notes, the event and voiding requests, the SEFAZ call container
// and the attached print component, with the NF-e rules the rest of the engine asks for (status
// classes, authorisation layout, schema files, contingency sections, NFC-e QR code and
// consultation address, contingency key of the A4 DANFE).

#include "fiscal_engine/config/zaru_dfe.h"
#include "fiscal_engine/nfe/notas_fiscais.h"
#include "fiscal_model/conversao_nfe.h"
#include "fiscal_model/evento_nfe.h"
#include "fiscal_model/requisicoes_nfe.h"

#include "base/currency.h"

#include <cstdint>
#include <memory>
#include <string>


// A print component of the notes (NFC-e receipt, A4 DANFE). It is bound to one engine at a time.
class TZARuDFeDANFeReport {
public:
    virtual ~TZARuDFeDANFeReport();
    virtual TdfeTipoImpressao TipoDANFE() const = 0;
    // nota null: every note of the engine's collection.
    virtual void ImprimirDANFE(NotaFiscal *nota) = 0;
    virtual void ImprimirDANFEPDF(NotaFiscal *nota) = 0;
    // The events of the engine's EventoNFe.
    virtual void ImprimirEVENTO() = 0;
    // The PDF written into `stream` (its bytes replace what it held) instead of a file; the
    // voiding prints. A component that has no such print raises "<name> não implementado em: "
    // and its class name.
    virtual void ImprimirDANFEPDF(std::string &stream, NotaFiscal *nota);
    virtual void ImprimirDANFEResumidoPDF(std::string &stream, NotaFiscal *nota);
    virtual void ImprimirEVENTOPDF(std::string &stream, NotaFiscal *nota);
    virtual void ImprimirINUTILIZACAO(NotaFiscal *nota);
    virtual void ImprimirINUTILIZACAOPDF(NotaFiscal *nota);
    virtual void ImprimirINUTILIZACAOPDF(std::string &stream, NotaFiscal *nota);
    virtual std::string NomeClasse() const { return "TZARuDFeDANFeReport"; }
    // The last PDF written.
    virtual std::string ArquivoPDF() const = 0;
    TZARuNFe *ZARuNFe() const { return motor_; }

private:
    friend class TZARuNFe;
    TZARuNFe *motor_ = nullptr;
};

// The SEFAZ calls the engine makes: authorisation of a batch, protocol query and event batch.
// Each failure of the transport or of the authority's answer raises its own message.
class TWebServices {
public:
    virtual ~TWebServices() = default;
    // Clears the authorisation and result services before a new batch.
    virtual void LimparEnvio() = 0;
    virtual bool Envia(const std::string &lote, bool sincrono, bool zipado) = 0;
    // Runs the protocol query of a key; its protocol number is then in ProtocoloConsulta().
    virtual bool ConsultarChave(const std::string &chave, bool extrairEventos) = 0;
    virtual std::string ProtocoloConsulta() const = 0;
    // Sends the engine's EventoNFe as one batch.
    virtual bool EnviarLoteEvento(std::int64_t idLote) = 0;
    virtual std::string MsgEvento() const = 0;
};

class TWebServicesNFe;

// A correction letter kept apart from the engine's event batch, so that preparing one never
// disturbs an event the program is building.
class TCartaCorrecao {
public:
    TEventoNFe CCe;
};

class TZARuNFe : public TZARuDFe {
public:
    TZARuNFe();
    ~TZARuNFe() override;

    TConfiguracoesNFe &Configuracoes;
    TNotasFiscais NotasFiscais{*this};
    TEventoNFe EventoNFe;
    TinutNFe InutNFe;
    TCartaCorrecao CartaCorrecao;

    // The SEFAZ call container; raises when none was given.
    TWebServices &WebServices();
    void SetWebServices(std::unique_ptr<TWebServices> ws) { webServices_ = std::move(ws); }
    // The SEFAZ calls themselves (status, authorisation, query, voiding, events); raises when
    // another container was given.
    TWebServicesNFe &WebServicesNFe();

    TStatusZARuNFe Status() const { return status_; }
    void SetStatus(TStatusZARuNFe valor);

    TZARuDFeDANFeReport *DANFE() const { return danfe_; }
    // Binds the component to this engine and releases it from the engine it was bound to.
    void SetDANFE(TZARuDFeDANFeReport *danfe);

    // Signs and validates every note, then sends them as one batch; with imprimir, prints the
    // confirmed ones. At most 50 notes.
    bool Enviar(const std::string &lote, bool imprimir = true, bool sincrono = false, bool zipado = false);
    // The same, with the model and print component the caller works with set first, so that a
    // batch never runs with what another screen left.
    bool Enviar(const std::string &lote, TdfeModeloDF modelo, TZARuDFeDANFeReport *danfe, bool imprimir,
                bool sincrono, bool zipado = false);
    bool Consultar(const std::string &chave = {}, bool extrairEventos = false);
    bool EnviarEvento(std::int64_t idLote);
    void ImprimirEvento();
    // Sends the letters of CartaCorrecao as one event batch through the events service; the
    // answers land in CartaCorrecao.CCe, and the engine's own EventoNFe is as it was before.
    bool EnviarCartaCorrecao(std::int64_t idLote);

    void EnviarEmail(const std::string &para, const std::string &assunto, const std::vector<std::string> &mensagem,
                     const std::vector<std::string> &cc = {}, const std::vector<std::string> &anexos = {},
                     const std::string *stream = nullptr, const std::string &nomeStream = {},
                     const std::vector<std::string> &replyTo = {}, const std::vector<std::string> &cco = {}) override;

    static bool EhAutorizacao(TdfeVersaoDF versao, TdfeModeloDF modelo, int ufCodigo);
    static bool CstatConfirmada(int cstat);
    static bool CstatProcessado(int cstat);
    static bool CstatCancelada(int cstat);

    void LerServicoDeParams(TLayOut layout, double &versao, std::string &url, std::string &servicoWSDL,
                            std::string &soapAction);
    std::string LerVersaoDeParams(TLayOut layout);
    using TZARuDFe::LerServicoDeParams;
    using TZARuDFe::LerVersaoDeParams;

    std::string SchemaDoServico(const std::string &servico) const override;
    std::string GerarNomeArqSchema(TLayOut layout, double versao);
    std::string GerarNomeArqSchemaEvento(TSchemaNFe schemaEvento, double versao);

    static TdfeVersaoQrCode AjustarVersaoQRCode(TdfeVersaoQrCode versaoQRCode, TdfeVersaoDF versaoXML);
    std::string GetURLQRCode(int cUF, TdfeTipoAmbiente ambiente, const std::string &chaveNFe,
                             const std::string &destinatario, TDataHora dataHoraEmissao, Currency valorTotalNF,
                             Currency valorTotalICMS, const std::string &digestValue, double versao);
    std::string GetURLConsultaNFCe(int cUF, TdfeTipoAmbiente ambiente, double versao);
    static std::string GerarChaveContingencia(const dfeNFe::TNFe &nfe);

    std::string GetNomeModeloDFe() const override;
    std::string GetNameSpaceURI() const override { return kNamespaceNFe; }

private:
    std::unique_ptr<TWebServices> webServices_;
    TStatusZARuNFe status_ = TStatusZARuNFe::stIdle;
    TZARuDFeDANFeReport *danfe_ = nullptr;
};
