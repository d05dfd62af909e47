#pragma once
// The cancellation CF-e: the cancellation data sent to the device with the key of the sale to
// cancel, and the signed cancellation document the device returns. A smaller tree than the
// CF-e's, with two date-times: the cancelled sale's in infCFe, the cancellation's own in ide.

#include <string>

#include "base/currency.h"
#include "fiscal_model/assinatura.h"
#include "fiscal_model/gerador.h"
#include "fiscal_model/leitor.h"
#include "sat/cfe/cfe.h"
#include "sat/cfe/cfe_w.h"

namespace dfeCFeCanc {

using dfeCFe::TDataHoraDividida;
using TobsFiscoCollection = dfeCFe::TobsFiscoCollection;
using TobsFiscoCollectionItem = dfeCFe::TobsFiscoCollectionItem;

class TInfCFe : public TDataHoraDividida {
public:
    double versao = 0;
    // Stored without the "CFe" prefix once read.
    std::string ID;
    // Key of the CF-e being cancelled, as the layout writes it (prefix included).
    std::string chCanc;
};

class Tide : public TDataHoraDividida {
public:
    int cUF = 0, cNF = 0, modelo = 0, nserieSAT = 0, nCFe = 0, cDV = 0;
    std::string CNPJ, signAC, assinaturaQRCODE;
    int numeroCaixa = 0;
    void Clear() { *this = Tide(); }
    void ClearSessao();
};

using TenderEmit = dfeCFe::TenderEmit;

class TEmit {
public:
    std::string CNPJ, xNome, xFant;
    TenderEmit EnderEmit;
    std::string IE, IM;
    void Clear() { *this = TEmit(); }
};

class TDest {
public:
    std::string CNPJCPF;
};

class TTotal {
public:
    Currency vCFe;
};

class TInfAdic {
public:
    TobsFiscoCollection obsFisco;
};

class TCFeCanc {
public:
    TCFeCanc();
    TCFeCanc(const TCFeCanc &) = delete;
    TCFeCanc &operator=(const TCFeCanc &) = delete;

    bool IdentarXML = false;
    TInfCFe infCFe;
    Tide ide;
    TEmit Emit;
    TDest Dest;
    std::string NomeArquivo;
    bool RetirarAcentos = true;
    bool RetirarEspacos = true;
    int TamanhoIdentacao = 3;
    TTotal Total;
    TInfAdic InfAdic;
    TSignature signature;

    const std::string &XMLOriginal() const { return FXMLOriginal; }

    void Clear();
    void ClearSessao();

    // The cancellation data (ApenasTagsAplicacao) or the complete document, as UTF-8 bytes that
    // begin with the UTF-8 declaration; kept in XMLOriginal.
    std::string GerarXML(bool ApenasTagsAplicacao = false);
    std::string AsXMLString();
    void SetAsXMLString(const std::string &bytes);
    bool LoadFromFile(const std::string &AFileName);
    bool SaveToFile(const std::string &AFileName);

private:
    std::string FXMLOriginal;
};

class TCFeCancW {
public:
    explicit TCFeCancW(TCFeCanc &canc);
    TCFeCancW(const TCFeCancW &) = delete;
    TCFeCancW &operator=(const TCFeCancW &) = delete;
    // True when no alert was recorded.
    bool GerarXml(bool ApenasTagsAplicacao);

    bool ApenasTagsAplicacao = false;
    TGerador Gerador;
    TCFeCanc &CFeCanc;
    dfeCFe::TCFeWOpcoes Opcoes;
};

class TCFeCancR {
public:
    explicit TCFeCancR(TCFeCanc &canc);
    TCFeCancR(const TCFeCancR &) = delete;
    TCFeCancR &operator=(const TCFeCancR &) = delete;
    // Always starts from a cleared model. An impossible date or time raises EConvertError.
    bool LerXml();

    TLeitor Leitor;
    TCFeCanc &CFeCanc;
};

} // namespace dfeCFeCanc
