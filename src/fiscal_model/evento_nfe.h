#pragma once
// Events of an authorized NF-e or NFC-e (correction letter, cancellation and the other events of
// the national event table): the event model, the writer of the envEvento batch, the file names of
// event requests, and the reader of event answers (retEnvEvento, retEvento) and of stored events
// (evento, procEventoNFe).

#include <cstdint>
#include <stdexcept>
#include <string>

#include "base/currency.h"
#include "fiscal_model/assinatura.h"
#include "fiscal_model/conversao_eventos.h"
#include "fiscal_model/conversao_nfe.h"
#include "fiscal_model/conversao_pcn.h"
#include "fiscal_model/data_hora.h"
#include "fiscal_model/gerador.h"
#include "fiscal_model/leitor.h"
#include "fiscal_model/nfe_colecao.h"

// Raised by the event batch for what it cannot do (a file name for an event type it does not name).
class EventoException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The conditions of use that every correction letter must carry, word for word as the tax
// authority's schema fixes them.
extern const char *const kCondUsoCCe;
// The declaration an interested-party event carries when it lets the carrier authorize others.
extern const char *const kCondUsoAtorInteressado;

// One item of a term-extension request.
class TitemPedidoCollectionItem {
public:
    void Assign(const TitemPedidoCollectionItem &origem) { *this = origem; }
    int numItem = 0;
    Currency qtdeItem;
};
using TitemPedidoCollection = dfeNFe::TColecaoNFe<TitemPedidoCollectionItem>;

// One party allowed to download the NF-e (interested-party event).
class TautXMLCollectionItem {
public:
    void Assign(const TautXMLCollectionItem &origem) { *this = origem; }
    std::string CNPJCPF;
};
using TautXMLCollection = dfeNFe::TColecaoNFe<TautXMLCollectionItem>;

// Recipient of an EPEC event.
class TDestinatario {
public:
    void Assign(const TDestinatario &origem) { *this = origem; }
    std::string UF;
    std::string CNPJCPF;
    std::string idEstrangeiro;
    std::string IE;
};

// The type-specific part of an event (detEvento).
class TDetEvento {
public:
    TDetEvento();
    void Assign(const TDetEvento &origem) { *this = origem; }

    std::string versao;
    std::string descEvento;
    std::string xCorrecao;
    // Conditions of use; an empty text stands for the standard correction-letter text.
    const std::string &xCondUso() const { return FxCondUso; }
    void SetxCondUso(const std::string &valor);
    std::string nProt;
    std::string xJust;
    int cOrgaoAutor = 0;
    TdfeTipoAutor tpAutor = TdfeTipoAutor::taEmpresaEmitente;
    std::string verAplic;
    TDataHora dhEmi;
    TdfeTipoNFe tpNF = TdfeTipoNFe::tnEntrada;
    std::string IE;
    TDestinatario dest;
    Currency vNF;
    Currency vICMS;
    Currency vST;
    TitemPedidoCollection itemPedido;
    std::string idPedidoCancelado;
    // Key of the substituting NF-e (cancellation by substitution).
    std::string chNFeRef;
    TDataHora dhEntrega;
    std::string nDoc;
    std::string xNome;
    double latGPS = 0;
    double longGPS = 0;
    std::string hashComprovante;
    TDataHora dhHashComprovante;
    std::string nProtEvento;
    TautXMLCollection autXML;
    TAutorizacao tpAutorizacao = TAutorizacao::taNaoPermite;

private:
    std::string FxCondUso;
};

// The common part of an event (infEvento).
class TInfEvento {
public:
    void Assign(const TInfEvento &origem) { *this = origem; }

    // "ID" + type code + key + sequence; filled by the batch writer.
    std::string id;
    TdfeTipoAmbiente tpAmb = TdfeTipoAmbiente::taProducao;
    // The author's CNPJ or CPF; empty means the issuer taken from the key.
    std::string CNPJ;
    // The receiving body; while unset (0) it is the state of the key.
    int cOrgao() const;
    void SetcOrgao(int valor) { FcOrgao = valor; }
    std::string chNFe;
    TDataHora dhEvento;
    TdfeTpEvento tpEvento = TdfeTpEvento::teNaoMapeado;
    int nSeqEvento = 0;
    std::string versaoEvento;
    TDetEvento detEvento;

    // The descEvento text of the type; empty for a type without one.
    std::string DescEvento() const;
    // The six-digit code of the type.
    std::string TipoEvento() const;
    // The title printed on the event report.
    static std::string DescricaoTipoEvento(TdfeTpEvento TipoEvento);

private:
    int FcOrgao = 0;
};

class TRetchNFePendCollectionItem {
public:
    void Assign(const TRetchNFePendCollectionItem &origem) { *this = origem; }
    std::string ChavePend;
};
using TRetchNFePendCollection = dfeNFe::TColecaoNFe<TRetchNFePendCollectionItem>;

// The authority's result for one event.
class TRetInfEvento {
public:
    void Assign(const TRetInfEvento &origem) { *this = origem; }

    std::string Id;
    std::string NomeArquivo;
    TdfeTipoAmbiente tpAmb = TdfeTipoAmbiente::taProducao;
    std::string verAplic;
    int cOrgao = 0;
    int cStat = 0;
    std::string xMotivo;
    std::string chNFe;
    TdfeTpEvento tpEvento = TdfeTpEvento::teNaoMapeado;
    std::string xEvento;
    int nSeqEvento = 0;
    std::string CNPJDest;
    std::string emailDest;
    int cOrgaoAutor = 0;
    TDataHora dhRegEvento;
    std::string nProt;
    TRetchNFePendCollection chNFePend;
    // The result's infEvento element, preceded by an XML declaration.
    std::string XML;
};

// One event of the batch with its signature and, once answered, its result.
class TInfEventoCollectionItem {
public:
    void Assign(const TInfEventoCollectionItem &origem);

    TInfEvento InfEvento;
    TSignature signature;
    TRetInfEvento RetInfEvento;
    // The event's text when it was loaded from a file.
    std::string XML;
};
using TInfEventoCollection = dfeNFe::TColecaoNFe<TInfEventoCollectionItem>;

class TRetInfEventoCollectionItem {
public:
    void Assign(const TRetInfEventoCollectionItem &origem) { RetInfEvento.Assign(origem.RetInfEvento); }
    TRetInfEvento RetInfEvento;
};
using TRetInfEventoCollection = dfeNFe::TColecaoNFe<TRetInfEventoCollectionItem>;

// Reader of an event answer (retEnvEvento or retEvento) or of a stored event (evento, or
// procEventoNFe holding the event and its result). The caller puts the text into Leitor.
class TRetEventoNFe {
public:
    void Assign(const TRetEventoNFe &origem) { *this = origem; }

    std::int64_t idLote = 0;
    std::string versao;
    TdfeTipoAmbiente tpAmb = TdfeTipoAmbiente::taProducao;
    std::string verAplic;
    TLeitor Leitor;
    int cStat = 0;
    int cOrgao = 0;
    std::string xMotivo;
    TRetInfEventoCollection retEvento;
    TInfEvento InfEvento;
    TSignature signature;
    std::string XML;

    // True when an event or an answer group was read. Never raises: a fault gives false with
    // what was read before it.
    bool LerXml();
};

// The batch of events sent in one envEvento message.
class TEventoNFe {
public:
    TGerador Gerador;
    std::int64_t idLote = 0;
    TInfEventoCollection Evento;
    // Layout version of the events, written in every versao attribute and in verEvento.
    std::string Versao;

    // Appends the envEvento message of the whole batch to Gerador.ArquivoFormatoXML (the caller
    // empties the text) and fills each event's id. True when no alert was recorded by this call.
    bool GerarXML();
    // The name of the file that keeps the batch's request; EventoException for a type without one.
    std::string ObterNomeArquivo(TdfeTpEvento tpEvento) const;
    // Loads a stored event file (an unreadable file raises EZARuDFeException) and reads it.
    bool LerXML(const std::string &CaminhoArquivo);
    // Reads a stored event into a new item at the end of Evento (added whatever the result);
    // true when the text held an event or its result.
    bool LerXMLFromString(const std::string &AXML);
};

// The text of an element as the fiscal files keep it: with an XML declaration in front.
std::string ComDeclaracaoXML(const std::string &texto);
