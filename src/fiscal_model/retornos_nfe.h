#pragma once
// Readers of the answers of the SEFAZ services: service status, batch reception, receipt query
// (one protocol per NF-e of the batch), protocol query of a key (protocol, cancellation and events)
// and number voiding. The engine puts the answer's text into Leitor and calls LerXml, which fills
// the properties and is true when the answer's root group was found. No reader raises: a fault
// while reading gives false with what was read before it.

#include <string>

#include "fiscal_model/conversao_pcn.h"
#include "fiscal_model/data_hora.h"
#include "fiscal_model/evento_nfe.h"
#include "fiscal_model/leitor.h"
#include "fiscal_model/nfe_colecao.h"
#include "fiscal_model/proc_nfe.h"

// Service status (retConsStatServ).
class TRetConsStatServ {
public:
    explicit TRetConsStatServ(std::string AtagGrupoMsg = {}) : FtagGrupoMsg(std::move(AtagGrupoMsg)) {}

    TLeitor Leitor;
    std::string versao;
    TdfeTipoAmbiente tpAmb = TdfeTipoAmbiente::taProducao;
    std::string verAplic;
    int cStat = 0;
    std::string xMotivo;
    int cUF = 0;
    TDataHora dhRecbto;
    // Mean answer time, in seconds.
    int tMed = 0;
    TDataHora dhRetorno;
    std::string xObs;

    bool LerXml();

private:
    std::string FtagGrupoMsg;
};

// The receipt of a batch.
class TInfREC {
public:
    std::string nRec;
    TDataHora dhRecbto;
    int tMed = 0;
};

// Batch reception (retEnviNFe).
class TretEnvNFe {
public:
    TLeitor Leitor;
    std::string versao;
    TdfeTipoAmbiente tpAmb = TdfeTipoAmbiente::taProducao;
    std::string verAplic;
    int cStat = 0;
    std::string xMotivo;
    int cUF = 0;
    TInfREC infRec;
    // A synchronous send's answer carries the note's protocol; its element is kept as received.
    TProcNFe protNFe;
    std::string XMLprotNFe;

    bool LerXml();
};

// One document's protocol in a receipt answer.
class TProtDFeCollectionItem {
public:
    void Assign(const TProtDFeCollectionItem &origem) { *this = origem; }

    std::string Id;
    TdfeTipoAmbiente tpAmb = TdfeTipoAmbiente::taProducao;
    std::string verAplic;
    std::string chDFe;
    TDataHora dhRecbto;
    std::string nProt;
    std::string digVal;
    int cStat = 0;
    std::string xMotivo;
    // The whole protocol element, as the answer holds it.
    std::string XMLprotDFe;
    int cMSg = 0;
    std::string xMsg;
};
using TProtDFeCollection = dfeNFe::TColecaoNFe<TProtDFeCollectionItem>;

// Receipt query (retConsReciNFe): protocols are read only from a processed batch (cStat 104).
class TRetConsReciDFe {
public:
    explicit TRetConsReciDFe(std::string AtagGrupoMsg = "NFe") : FtagGrupoMsg(std::move(AtagGrupoMsg)) {}

    TLeitor Leitor;
    std::string versao;
    TdfeTipoAmbiente tpAmb = TdfeTipoAmbiente::taProducao;
    std::string verAplic;
    std::string nRec;
    int cStat = 0;
    std::string xMotivo;
    int cUF = 0;
    int cMsg = 0;
    std::string xMsg;
    TProtDFeCollection ProtDFe;

    bool LerXML();

private:
    std::string FtagGrupoMsg;
};

// The cancellation of a key as a protocol-query answer gives it.
class TRetCancNFe {
public:
    std::string versao;
    TdfeTipoAmbiente tpAmb = TdfeTipoAmbiente::taProducao;
    std::string verAplic;
    int cStat = 0;
    std::string xMotivo;
    int cUF = 0;
    std::string chNFE;
    TDataHora dhRecbto;
    std::string nProt;
};

class TRetEventoNFeCollectionItem {
public:
    void Assign(const TRetEventoNFeCollectionItem &origem) { RetEventoNFe.Assign(origem.RetEventoNFe); }
    TRetEventoNFe RetEventoNFe;
};
using TRetEventoNFeCollection = dfeNFe::TColecaoNFe<TRetEventoNFeCollectionItem>;

// Protocol query of one key (retConsSitNFe).
class TRetConsSitNFe {
public:
    TLeitor Leitor;
    std::string versao;
    TdfeTipoAmbiente tpAmb = TdfeTipoAmbiente::taProducao;
    std::string verAplic;
    int cStat = 0;
    std::string xMotivo;
    int cUF = 0;
    TDataHora dhRecbto;
    std::string chNfe;
    TProcNFe protNFe;
    TRetCancNFe retCancNFe;
    // Each procEventoNFe of the answer, read as a stored event with its result.
    TRetEventoNFeCollection procEventoNFe;
    std::string nRec;
    // The protNFe element, as the answer holds it.
    std::string XMLprotNFe;

    bool LerXml();
};

// Number voiding (retInutNFe), also read from a stored request and answer pair.
class TRetInutNFe {
public:
    void Assign(const TRetInutNFe &origem) { *this = origem; }

    TLeitor Leitor;
    std::string versao;
    std::string Id;
    TdfeTipoAmbiente tpAmb = TdfeTipoAmbiente::taProducao;
    std::string verAplic;
    int cStat = 0;
    std::string xMotivo;
    std::string xJust;
    int cUF = 0;
    int ano = 0;
    std::string CNPJ;
    int Modelo = 0;
    int Serie = 0;
    int nNFIni = 0;
    int nNFFin = 0;
    TDataHora dhRecbto;
    std::string nProt;

    bool LerXml();
};
