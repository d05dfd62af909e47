#pragma once
// Writers of the requests the engine sends to the SEFAZ services besides documents and events:
// service status (consStatServ), protocol query of a key (consSitNFe), voiding of a range of
// numbers (inutNFe) and receipt query (consReciNFe), with the names under which the engine stores
// them. Each writer appends its message to its Gerador and is true when no alert was recorded by
// that call; the message is written in full either way.

#include <string>

#include "fiscal_model/assinatura.h"
#include "fiscal_model/conversao_pcn.h"
#include "fiscal_model/gerador.h"
#include "fiscal_model/leitor.h"
#include "fiscal_model/retornos_nfe.h"

// The namespace attribute of the NF-e messages, as the request constructors take it.
std::string AtributoNameSpaceNFe();

class TConsStatServ {
public:
    // ANameSpace is the whole attribute text (xmlns="..."); AtagGrupoMsg the root tag's suffix
    // (empty for the NF-e); AGerarcUF writes cUF (true for the NF-e).
    TConsStatServ(std::string AVersao, std::string ANameSpace, std::string AtagGrupoMsg, bool AGerarcUF);

    TGerador Gerador;
    TdfeTipoAmbiente tpAmb = TdfeTipoAmbiente::taProducao;
    int cUF = 0;

    bool GerarXML();
    // "<YYYYMMDDHHNNSS>-ped-sta.xml" for the current local time.
    std::string ObterNomeArquivo() const;

private:
    std::string FVersao;
    std::string FNameSpace;
    std::string FtagGrupoMsg;
    bool FGerarcUF;
};

class TConsSitNFe {
public:
    TGerador Gerador;
    TdfeTipoAmbiente tpAmb = TdfeTipoAmbiente::taProducao;
    std::string chNFe;
    std::string Versao;

    bool GerarXML();
    // The key's digits + "-ped-sit.xml".
    std::string ObterNomeArquivo() const;
};

class TinutNFe {
public:
    TGerador Gerador;
    TLeitor Leitor;
    TdfeTipoAmbiente tpAmb = TdfeTipoAmbiente::taProducao;
    int cUF = 0;
    // A four-digit year is brought to two digits by GerarXML.
    int ano = 0;
    std::string CNPJ;
    int modelo = 0;
    int serie = 0;
    int nNFIni = 0;
    int nNFFin = 0;
    std::string xJust;
    // Built by GerarXML, or read back.
    std::string ID;
    std::string Versao;
    TRetInutNFe RetInutNFe;
    TSignature signature;
    // The text read back.
    std::string XML;

    bool GerarXML();
    // The Id's digits + "-ped-inu.xml".
    std::string ObterNomeArquivo() const;
    // Loads a stored voiding (an unreadable file raises EZARuDFeException) and reads it.
    bool LerXML(const std::string &CaminhoArquivo);
    // Reads a stored voiding request, or request and answer pair; true when an answer part (or,
    // failing that, the request's own group) was read. Never raises.
    bool LerXMLFromString(const std::string &AXML);
};

class TConsReciDFe {
public:
    // AtagGrupoMsg is "NFe" for the NF-e (root consReciNFe).
    TConsReciDFe(std::string AVersao, std::string ANameSpace, std::string AtagGrupoMsg);

    TGerador Gerador;
    TdfeTipoAmbiente tpAmb = TdfeTipoAmbiente::taProducao;
    std::string nRec;

    bool GerarXML();
    // The receipt's digits + "-ped-rec.xml".
    std::string ObterNomeArquivo() const;

private:
    std::string FVersao;
    std::string FNameSpace;
    std::string FtagGrupoMsg;
};
