#pragma once
// The processed NF-e: the signed NFe element followed by its authorization protocol, wrapped in
// nfeProc, the form in which an authorized document is stored, printed and sent.

#include <string>

#include "fiscal_model/conversao_pcn.h"
#include "fiscal_model/data_hora.h"
#include "fiscal_model/gerador.h"

inline constexpr const char *kNamespaceNFe = "http://www.portalfiscal.inf.br/nfe";

class TProcNFe {
public:
    TGerador Gerador;
    std::string PathNFe;
    std::string PathRetConsReciNFe;
    std::string PathRetConsSitNFe;
    TdfeTipoAmbiente tpAmb = TdfeTipoAmbiente::taProducao;
    std::string verAplic;
    std::string chNFe;
    TDataHora dhRecbto;
    std::string nProt;
    std::string digVal;
    int cStat = 0;
    std::string xMotivo;
    std::string Versao;
    int cMsg = 0;
    std::string xMsg;
    std::string XML_NFe;
    std::string XML_prot;

    // Copies every property but the writer.
    void Assign(const TProcNFe &origem);
    // Builds nfeProc into Gerador.ArquivoFormatoXML. With both texts empty, they are first
    // filled from the files (or from the properties); with only one of them given, nothing is
    // written, an alert names the missing one and the result is false.
    bool GerarXML();

private:
    std::string ProtocoloDasPropriedades();
};
