#pragma once
// The items (det) of an NF-e or NFC-e: the product group with its specific groups for imports,
// exports, traceability, vehicles, medicines, weapons and fuels, and the item's tax group.

#include "base/currency.h"
#include "fiscal_model/nfe_colecao.h"
#include "fiscal_model/nfe_impostos.h"
#include "fiscal_model/nfe_tipos.h"

#include <string>

namespace dfeNFe {

class TobsItem {
public:
    void Assign(const TobsItem &origem) { *this = origem; }

    std::string xCampo;
    std::string xTexto;
};

class TNVECollectionItem {
public:
    void Assign(const TNVECollectionItem &origem) { *this = origem; }

    std::string NVE;
};
using TNVECollection = TColecaoNFe<TNVECollectionItem>;

class TAdiCollectionItem {
public:
    void Assign(const TAdiCollectionItem &origem) { *this = origem; }

    int nAdicao = 0;
    int nSeqAdi = 0;
    std::string cFabricante;
    Currency vDescDI;
    std::string nDraw;
};
using TAdiCollection = TColecaoNFe<TAdiCollectionItem>;

// Import declaration.
class TDICollectionItem {
public:
    void Assign(const TDICollectionItem &origem) { *this = origem; }

    std::string nDi;
    TDataHora dDi;
    std::string xLocDesemb;
    std::string UFDesemb;
    TDataHora dDesemb;
    TdfeTipoViaTransp tpViaTransp = TdfeTipoViaTransp::tvMaritima;
    Currency vAFRMM;
    TdfeTipoIntermedio tpIntermedio = TdfeTipoIntermedio::tiContaPropria;
    std::string CNPJ;
    std::string UFTerceiro;
    std::string cExportador;
    TAdiCollection adi;
};
using TDICollection = TColecaoNFe<TDICollectionItem>;

class TdetExportCollectionItem {
public:
    void Assign(const TdetExportCollectionItem &origem) { *this = origem; }

    std::string nDraw;
    std::string nRE;
    std::string chNFe;
    Currency qExport;
};
using TdetExportCollection = TColecaoNFe<TdetExportCollectionItem>;

// Traceability batch.
class TRastroCollectionItem {
public:
    void Assign(const TRastroCollectionItem &origem) { *this = origem; }

    std::string nLote;
    Currency qLote;
    TDataHora dFab;
    TDataHora dVal;
    std::string cAgreg;
};
using TRastroCollection = TColecaoNFe<TRastroCollectionItem>;

// New vehicle; written only when chassi is not blank.
class TveicProd {
public:
    void Assign(const TveicProd &origem) { *this = origem; }

    // The fuel-type text printed for the vehicle: tpComb read as a number ("01 - ALCOOL" ...),
    // or tpComb itself when it is no known fuel.
    std::string CombDescricao() const;

    TdfeTipoOperacao tpOP = TdfeTipoOperacao{};
    std::string chassi;
    std::string cCor;
    std::string xCor;
    std::string pot;
    std::string Cilin;
    std::string pesoL;
    std::string pesoB;
    std::string nSerie;
    std::string tpComb;
    std::string nMotor;
    std::string CMT;
    std::string dist;
    int anoMod = 0;
    int anoFab = 0;
    std::string tpPint;
    int tpVeic = 0;
    int espVeic = 0;
    std::string VIN;
    TdfeCondicaoVeiculo condVeic = TdfeCondicaoVeiculo{};
    std::string cMod;
    std::string cCorDENATRAN;
    int lota = 0;
    int tpRest = 0;
};

class TmedCollectionItem {
public:
    void Assign(const TmedCollectionItem &origem) { *this = origem; }

    std::string cProdANVISA;
    std::string xMotivoIsencao;
    std::string nLote;
    Currency qLote;
    TDataHora dFab;
    TDataHora dVal;
    Currency vPMC;
};
using TmedCollection = TColecaoNFe<TmedCollectionItem>;

class TarmaCollectionItem {
public:
    void Assign(const TarmaCollectionItem &origem) { *this = origem; }

    TdfeTipoArma tpArma = TdfeTipoArma{};
    std::string nSerie;
    std::string nCano;
    std::string descr;
};
using TarmaCollection = TColecaoNFe<TarmaCollectionItem>;

class TCIDE {
public:
    void Assign(const TCIDE &origem) { *this = origem; }

    Currency qBCProd;
    Currency vAliqProd;
    Currency vCIDE;
};

// Fuel ICMS groups of the layouts before 2.00.
class TICMSComb {
public:
    void Assign(const TICMSComb &origem) { *this = origem; }

    Currency vBCICMS;
    Currency vICMS;
    Currency vBCICMSST;
    Currency vICMSST;
};

class TICMSInter {
public:
    void Assign(const TICMSInter &origem) { *this = origem; }

    Currency vBCICMSSTDest;
    Currency vICMSSTDest;
};

class TICMSCons {
public:
    void Assign(const TICMSCons &origem) { *this = origem; }

    Currency vBCICMSSTCons;
    Currency vICMSSTCons;
    std::string UFcons;
};

// Pump meter.
class Tencerrante {
public:
    void Assign(const Tencerrante &origem) { *this = origem; }

    int nBico = 0;
    int nBomba = 0;
    int nTanque = 0;
    Currency vEncIni;
    Currency vEncFin;
};

class TorigCombCollectionItem {
public:
    void Assign(const TorigCombCollectionItem &origem) { *this = origem; }

    TindImport indImport = TindImport::iiNacional;
    int cUFOrig = 0;
    Currency pOrig;
};
using TorigCombCollection = TColecaoNFe<TorigCombCollectionItem>;

// Fuel; written only when cProdANP is above 0.
class TComb {
public:
    void Assign(const TComb &origem) { *this = origem; }

    int cProdANP = 0;
    Currency pMixGN;
    std::string descANP;
    Currency pGLP;
    Currency pGNn;
    Currency pGNi;
    Currency vPart;
    std::string CODIF;
    Currency qTemp;
    std::string UFcons;
    TCIDE CIDE;
    TICMSComb ICMS;
    TICMSInter ICMSInter;
    TICMSCons ICMSCons;
    Tencerrante encerrante;
    Currency pBio;
    TorigCombCollection origComb;
};

class TProd {
public:
    void Assign(const TProd &origem) { *this = origem; }

    std::string cProd;
    int nItem = 0;
    std::string cEAN;
    std::string cBarra;
    std::string xProd;
    std::string NCM;
    TNVECollection NVE;
    std::string EXTIPI;
    // Stored as given; the writer keeps only its digits.
    std::string CFOP;
    std::string uCom;
    Currency qCom;
    double vUnCom = 0;
    Currency vProd;
    std::string cEANTrib;
    std::string cBarraTrib;
    std::string uTrib;
    Currency qTrib;
    double vUnTrib = 0;
    Currency vFrete;
    Currency vSeg;
    Currency vDesc;
    Currency vOutro;
    TdfeIndicadorTotal IndTot = TdfeIndicadorTotal::itSomaTotalNFe;
    TDICollection DI;
    std::string xPed;
    std::string nItemPed;
    TdetExportCollection detExport;
    TRastroCollection rastro;
    TveicProd veicProd;
    TmedCollection med;
    TarmaCollection arma;
    TComb comb;
    std::string nRECOPI;
    std::string nFCI;
    std::string CEST;
    TdfeIndEscala indEscala = TdfeIndEscala::ieNenhum;
    std::string CNPJFab;
    std::string cBenef;
};

class TDetCollectionItem {
public:
    void Assign(const TDetCollectionItem &origem) { *this = origem; }

    TProd Prod;
    TImposto Imposto;
    // Percentage of the goods returned; the impostoDevol group is written when it is above 0.
    Currency pDevol;
    Currency vIPIDevol;
    std::string infAdProd;
    TobsItem obsCont;
    TobsItem obsFisco;
};
using TDetCollection = TColecaoNFe<TDetCollectionItem>;

} // namespace dfeNFe
