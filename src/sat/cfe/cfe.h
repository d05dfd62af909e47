#pragma once
// The CF-e of the SAT device: one object serves the sale data the point of sale fills in before
// the sale goes to the device, and then the complete, signed CF-e the device returns. Groups are
// created with their owner and never replaced, so references into the tree stay valid for the
// life of the TCFe. Texts are UTF-8; the XML itself is a byte string.

#include <string>

#include "base/currency.h"
#include "fiscal_model/assinatura.h"
#include "fiscal_model/conversao_cst.h"
#include "fiscal_model/conversao_pcn.h"
#include "fiscal_model/conversao_sat.h"
#include "fiscal_model/data_hora.h"
#include "fiscal_model/nfe_colecao.h"

namespace dfeCFe {

template <class TItem>
using TZARuObjectList = dfeNFe::TColecaoNFe<TItem>;

// One emission date-time seen as two properties: the date part and the time part, each written
// without touching the other.
class TDataHoraDividida {
public:
    TDataHora dEmi() const { return FDataHora.SoData(); }
    TDataHora hEmi() const { return TDataHora(FDataHora.Valor - FDataHora.SoData().Valor); }
    void SetdEmi(TDataHora data) { FDataHora = TDataHora(data.SoData().Valor + hEmi().Valor); }
    void SethEmi(TDataHora hora) { FDataHora = TDataHora(FDataHora.SoData().Valor + (hora.Valor - hora.SoData().Valor)); }
    TDataHora DataHora() const { return FDataHora; }
    void SetDataHora(TDataHora dh) { FDataHora = dh; }

private:
    TDataHora FDataHora;
};

class TInfCFe {
public:
    Currency versao;
    Currency versaoDadosEnt;
    int versaoSB = 0;
    std::string ID;
    void Clear() { *this = TInfCFe(); }
};

class Tide : public TDataHoraDividida {
public:
    int cUF = 0;
    int cNF = 0;
    int modelo = 0;
    int nserieSAT = 0;
    int nCFe = 0;
    int cDV = 0;
    TdfeTipoAmbiente tpAmb = TdfeTipoAmbiente::taHomologacao;
    std::string CNPJ;
    std::string signAC;
    std::string assinaturaQRCODE;
    int numeroCaixa = 0;

    void Clear();
    void ClearSessao();
};

class TenderEmit {
public:
    std::string xLgr, nro, xCpl, xBairro, xMun;
    int CEP = 0;
    void Clear() { *this = TenderEmit(); }
};

class TEmit {
public:
    std::string CNPJ, xNome, xFant;
    TenderEmit EnderEmit;
    std::string IE, IM;
    TdfeRegTrib cRegTrib = TdfeRegTrib::RTSimplesNacional;
    TdfeRegTribISSQN cRegTribISSQN = TdfeRegTribISSQN::RTISSNenhum;
    TdfeindRatISSQN indRatISSQN = TdfeindRatISSQN::irSim;
    void Clear() { *this = TEmit(); }
};

class TDest {
public:
    std::string CNPJCPF, xNome;
    void Clear() { *this = TDest(); }
};

class TEntrega {
public:
    std::string xLgr, nro, xCpl, xBairro, xMun, UF;
    void Clear() { *this = TEntrega(); }
    bool Vazia() const;
};

class TobsFiscoDetCollectionItem {
public:
    std::string xCampoDet, xTextoDet;
    void Assign(const TobsFiscoDetCollectionItem &o) { *this = o; }
};
using TobsFiscoDetCollection = TZARuObjectList<TobsFiscoDetCollectionItem>;

class TProd {
public:
    std::string cProd, cEAN;
    bool EhCombustivel = false;
    std::string xProd, NCM, CEST, CFOP, uCom;
    Currency qCom;
    double vUnCom = 0;
    Currency vProd;
    TdfeindRegra indRegra = TdfeindRegra::irArredondamento;
    Currency vDesc, vOutro, vItem, vRatDesc, vRatAcr;
    TobsFiscoDetCollection obsFiscoDet;
    void Clear();
};

class TICMS {
public:
    TdfeOrigemMercadoria orig = TdfeOrigemMercadoria::oeNacional;
    TdfeCSTIcms CST = TdfeCSTIcms::cst00;
    TdfeCSOSNIcms CSOSN = TdfeCSOSNIcms::csosnVazio;
    Currency pICMS, vICMS;
    void Clear() { *this = TICMS(); }
};

class TPIS {
public:
    TdfeCstPis CST = TdfeCstPis::pis01;
    Currency vBC, pPIS, vPIS, qBCProd, vAliqProd;
    void Clear() { *this = TPIS(); }
};

class TPISST {
public:
    Currency vBc, pPis, qBCProd, vAliqProd, vPIS;
    void Clear() { *this = TPISST(); }
};

class TCOFINS {
public:
    TdfeCstCofins CST = TdfeCstCofins::cof01;
    Currency vBC, pCOFINS, vCOFINS, vAliqProd, qBCProd;
    void Clear() { *this = TCOFINS(); }
};

class TCOFINSST {
public:
    Currency vBC, pCOFINS, qBCProd, vAliqProd, vCOFINS;
    void Clear() { *this = TCOFINSST(); }
};

class TISSQN {
public:
    Currency vDeducISSQN, vBC, vAliq, vISSQN;
    int cMunFG = 0;
    std::string cListServ, cServTribMun;
    // Above 0 makes the item an ISSQN item.
    int cNatOp = 0;
    TdfeindIncentivo indIncFisc = TdfeindIncentivo::iiNao;
    void Clear() { *this = TISSQN(); }
};

class TImposto {
public:
    Currency vItem12741;
    TICMS ICMS;
    TPIS PIS;
    TPISST PISST;
    TCOFINS COFINS;
    TCOFINSST COFINSST;
    TISSQN ISSQN;
    void Clear() { *this = TImposto(); }
};

class TDetCollectionItem {
public:
    // Written as the caller set it; nothing renumbers the items.
    int nItem = 0;
    TProd Prod;
    TImposto Imposto;
    std::string infAdProd;
    void Clear();
};
using TDetCollection = TZARuObjectList<TDetCollectionItem>;

class TICMSTot {
public:
    Currency vICMS, vProd, vDesc, vPIS, vCOFINS, vPISST, vCOFINSST, vOutro;
};

class TISSQNtot {
public:
    Currency vBC, vISS, vPIS, vCOFINS, vPISST, vCOFINSST;
};

class TDescAcrEntr {
public:
    Currency vDescSubtot, vAcresSubtot;
};

class TTotal {
public:
    TICMSTot ICMSTot;
    Currency vCFe;
    TISSQNtot ISSQNtot;
    TDescAcrEntr DescAcrEntr;
    Currency vCFeLei12741;
    void Clear() { *this = TTotal(); }
};

class TMPCollectionItem {
public:
    TdfeCodigoMP cMP = TdfeCodigoMP::mpDinheiro;
    Currency vMP;
    int cAdmC = 0;
    std::string cAut;
    void Assign(const TMPCollectionItem &o) { *this = o; }
};

class TMPCollection : public TZARuObjectList<TMPCollectionItem> {
public:
    Currency vTroco;
    void Clear() {
        TZARuObjectList<TMPCollectionItem>::Clear();
        vTroco = Currency();
    }
};

class TobsFiscoCollectionItem {
public:
    std::string xCampo, xTexto;
    void Assign(const TobsFiscoCollectionItem &o) { *this = o; }
};
using TobsFiscoCollection = TZARuObjectList<TobsFiscoCollectionItem>;

class TInfAdic {
public:
    std::string infCpl;
    // Notes inside infAdic: layout 0.07 and earlier.
    TobsFiscoCollection obsFisco;
    void Clear() {
        infCpl.clear();
        obsFisco.Clear();
    }
};

class TCFe {
public:
    TCFe();
    TCFe(const TCFe &) = delete;
    TCFe &operator=(const TCFe &) = delete;

    bool IdentarXML = false;
    TInfCFe infCFe;
    Tide ide;
    TEmit Emit;
    TDest Dest;
    TEntrega Entrega;
    TDetCollection Det;
    std::string NomeArquivo;
    bool RetirarAcentos = true;
    bool RetirarEspacos = true;
    int TamanhoIdentacao = 3;
    TTotal Total;
    TMPCollection Pagto;
    TInfAdic InfAdic;
    // Notes at root level: layout 0.08 and later.
    TobsFiscoCollection obsFisco;
    TSignature signature;
    bool AjustarTagNro = true;

    const std::string &XMLOriginal() const { return FXMLOriginal; }

    // Everything, the data that stays from sale to sale included.
    void Clear();
    // The per-sale reset: keeps the versions, the issuer and the device's identification.
    void ClearSessao();

    // Sale data (ApenasTagsAplicacao) or the complete CF-e, as UTF-8 bytes with the XML
    // declaration; kept in XMLOriginal. Validation alerts never stop it.
    std::string GerarXML(bool ApenasTagsAplicacao = false);
    // The text last generated or parsed; a complete CF-e generated afresh when there is none.
    std::string AsXMLString();
    // Parses the bytes into the model and keeps them unchanged in XMLOriginal.
    void SetAsXMLString(const std::string &bytes);

    // Conversion failures of the reader and file errors raise; the model keeps what was read.
    bool LoadFromFile(const std::string &AFileName);
    bool SaveToFile(const std::string &AFileName);

private:
    std::string FXMLOriginal;
};

} // namespace dfeCFe
