#pragma once
// The document-level groups that follow the items of an NF-e or NFC-e: totals, transport, billing,
// payment, additional information, export, purchase and sugar cane.

#include "base/currency.h"
#include "fiscal_model/nfe_colecao.h"
#include "fiscal_model/nfe_tipos.h"

#include <string>

namespace dfeNFe {

// The model does not add up the items: whoever fills the document stores the totals.
class TICMSTot {
public:
    void Assign(const TICMSTot &origem) { *this = origem; }

    Currency vBC;
    Currency vICMS;
    Currency vICMSDeson;
    Currency vFCPUFDest;
    Currency vICMSUFDest;
    Currency vICMSUFRemet;
    Currency vFCP;
    Currency vBCST;
    Currency vST;
    Currency vFCPST;
    Currency vFCPSTRet;
    Currency vProd;
    Currency vFrete;
    Currency vSeg;
    Currency vDesc;
    Currency vII;
    Currency vIPI;
    Currency vIPIDevol;
    Currency vPIS;
    Currency vCOFINS;
    Currency vOutro;
    Currency vNF;
    Currency vTotTrib;
    Currency vICMSMono;
    Currency vICMSMonoReten;
    Currency vICMSMonoRet;
    Currency qBCMono;
    Currency qBCMonoReten;
    Currency qBCMonoRet;
};

class TISSQNtot {
public:
    void Assign(const TISSQNtot &origem) { *this = origem; }

    Currency vServ;
    Currency vBC;
    Currency vISS;
    Currency vPIS;
    Currency vCOFINS;
    TDataHora dCompet;
    Currency vDeducao;
    Currency vOutro;
    Currency vDescIncond;
    Currency vDescCond;
    Currency vISSRet;
    TdfeRegTribISSQN cRegTrib = TdfeRegTribISSQN::RTISSMicroempresaMunicipal;
};

class TretTrib {
public:
    void Assign(const TretTrib &origem) { *this = origem; }

    Currency vRetPIS;
    Currency vRetCOFINS;
    Currency vRetCSLL;
    Currency vBCIRRF;
    Currency vIRRF;
    Currency vBCRetPrev;
    Currency vRetPrev;
};

class TTotal {
public:
    void Assign(const TTotal &origem) { *this = origem; }

    TICMSTot ICMSTot;
    TISSQNtot ISSQNtot;
    TretTrib retTrib;
};

// Carrier.
class TTransporta {
public:
    void Assign(const TTransporta &origem) { *this = origem; }

    std::string CNPJCPF;
    std::string xNome;
    std::string IE;
    std::string xEnder;
    std::string xMun;
    std::string UF;
};

// ICMS retained on transport.
class TretTransp {
public:
    void Assign(const TretTransp &origem) { *this = origem; }

    Currency vServ;
    Currency vBCRet;
    Currency pICMSRet;
    Currency vICMSRet;
    std::string CFOP;
    int cMunFG = 0;
};

class TveicTransp {
public:
    void Assign(const TveicTransp &origem) { *this = origem; }

    std::string placa;
    std::string UF;
    std::string RNTC;
};

// Trailer: the same fields as the vehicle.
class TreboqueCollectionItem {
public:
    void Assign(const TreboqueCollectionItem &origem) { *this = origem; }

    std::string placa;
    std::string UF;
    std::string RNTC;
};
using TreboqueCollection = TColecaoNFe<TreboqueCollectionItem>;

// Seal of a volume.
class TLacresCollectionItem {
public:
    void Assign(const TLacresCollectionItem &origem) { *this = origem; }

    std::string nLacre;
};
using TLacresCollection = TColecaoNFe<TLacresCollectionItem>;

class TVolCollectionItem {
public:
    void Assign(const TVolCollectionItem &origem) { *this = origem; }

    int qVol = 0;
    std::string esp;
    std::string marca;
    std::string nVol;
    Currency pesoL;
    Currency pesoB;
    TLacresCollection Lacres;
};
using TVolCollection = TColecaoNFe<TVolCollectionItem>;

class TTransp {
public:
    void Assign(const TTransp &origem) { *this = origem; }

    TdfeModalidadeFrete modFrete = TdfeModalidadeFrete::mfContaEmitente;
    TTransporta Transporta;
    TretTransp retTransp;
    TveicTransp veicTransp;
    TVolCollection Vol;
    TreboqueCollection Reboque;
    std::string vagao;
    std::string balsa;
};

// Invoice.
class TFat {
public:
    void Assign(const TFat &origem) { *this = origem; }

    std::string nFat;
    Currency vOrig;
    Currency vDesc;
    Currency vLiq;
};

// Instalment.
class TDupCollectionItem {
public:
    void Assign(const TDupCollectionItem &origem) { *this = origem; }

    std::string nDup;
    TDataHora dVenc;
    Currency vDup;
};
using TDupCollection = TColecaoNFe<TDupCollectionItem>;

class TCobr {
public:
    void Assign(const TCobr &origem) { *this = origem; }

    TFat Fat;
    TDupCollection Dup;
};

// One detPag. A caller that sets only tPag and vPag gets a payment without indicator and without
// card brand: both start at their "not given" values.
class TpagCollectionItem {
public:
    void Assign(const TpagCollectionItem &origem) { *this = origem; }

    TdfeIndicadorPagamento indPag = TdfeIndicadorPagamento::ipNenhum;
    TdfeFormaPagamento tPag = TdfeFormaPagamento::fpDinheiro;
    std::string xPag;
    Currency vPag;
    TtpIntegra tpIntegra = TtpIntegra::tiNaoInformado;
    std::string CNPJ;
    TdfeBandeiraCartao tBand = TdfeBandeiraCartao::bcNaoInformado;
    std::string cAut;
};

// The pag group: the detPag list and the change given.
class TpagCollection : public TColecaoNFe<TpagCollectionItem> {
public:
    void Assign(const TpagCollection &origem) {
        if (this == &origem) return;
        vTroco = origem.vTroco;
        TColecaoNFe<TpagCollectionItem>::Assign(origem);
    }

    Currency vTroco;
};

class TobsContCollectionItem {
public:
    void Assign(const TobsContCollectionItem &origem) { *this = origem; }

    std::string xCampo;
    std::string xTexto;
};
using TobsContCollection = TColecaoNFe<TobsContCollectionItem>;

class TobsFiscoCollectionItem {
public:
    void Assign(const TobsFiscoCollectionItem &origem) { *this = origem; }

    std::string xCampo;
    std::string xTexto;
};
using TobsFiscoCollection = TColecaoNFe<TobsFiscoCollectionItem>;

// Referenced process.
class TprocRefCollectionItem {
public:
    void Assign(const TprocRefCollectionItem &origem) { *this = origem; }

    std::string nProc;
    TdfeIndicadorProcesso indProc = TdfeIndicadorProcesso::ipSEFAZ;
    TtpAto tpAto = TtpAto::taNenhum;
};
using TprocRefCollection = TColecaoNFe<TprocRefCollectionItem>;

class TInfAdic {
public:
    void Assign(const TInfAdic &origem) { *this = origem; }

    std::string infAdFisco;
    std::string infCpl;
    TobsContCollection obsCont;
    TobsFiscoCollection obsFisco;
    TprocRefCollection procRef;
};

class TExporta {
public:
    void Assign(const TExporta &origem) { *this = origem; }

    std::string UFembarq;
    std::string xLocEmbarq;
    std::string UFSaidaPais;
    std::string xLocExporta;
    std::string xLocDespacho;
};

class TCompra {
public:
    void Assign(const TCompra &origem) { *this = origem; }

    std::string xNEmp;
    std::string xPed;
    std::string xCont;
};

class TForDiaCollectionItem {
public:
    void Assign(const TForDiaCollectionItem &origem) { *this = origem; }

    int dia = 0;
    Currency qtde;
};
using TForDiaCollection = TColecaoNFe<TForDiaCollectionItem>;

class TDeducCollectionItem {
public:
    void Assign(const TDeducCollectionItem &origem) { *this = origem; }

    std::string xDed;
    Currency vDed;
};
using TDeducCollection = TColecaoNFe<TDeducCollectionItem>;

// Sugar cane.
class TCana {
public:
    void Assign(const TCana &origem) { *this = origem; }

    std::string safra;
    std::string ref;
    TForDiaCollection fordia;
    double qTotMes = 0;
    double qTotAnt = 0;
    double qTotGer = 0;
    TDeducCollection deduc;
    Currency vFor;
    Currency vTotDed;
    Currency vLiqFor;
};

} // namespace dfeNFe
