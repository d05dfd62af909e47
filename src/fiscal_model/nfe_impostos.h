#pragma once
// The tax group (imposto) of one item of an NF-e or NFC-e. One object holds every tax group of the
// layout at once; the codes stored in it decide which of them the writer emits.

#include "base/currency.h"
#include "fiscal_model/nfe_tipos.h"

#include <string>

namespace dfeNFe {

// ICMS00 ... ICMSSN900: every field of every ICMS form.
class TICMS {
public:
    void Assign(const TICMS &origem) { *this = origem; }

    TdfeOrigemMercadoria orig = TdfeOrigemMercadoria::oeNacional;
    TdfeCSTIcms CST = TdfeCSTIcms::cst00;
    TdfeCSOSNIcms CSOSN = TdfeCSOSNIcms::csosnVazio;
    TdfeDeterminacaoBaseIcms modBC = TdfeDeterminacaoBaseIcms::dbiMargemValorAgregado;
    // Normal ICMS.
    Currency pRedBC;
    Currency vBC;
    Currency pICMS;
    Currency vICMS;
    // Tax substitution.
    TdfeDeterminacaoBaseIcmsST modBCST = TdfeDeterminacaoBaseIcmsST::dbisPrecoTabelado;
    Currency pMVAST;
    Currency pRedBCST;
    Currency vBCST;
    Currency pICMSST;
    Currency vICMSST;
    std::string UFST;
    Currency pBCOp;
    Currency vBCSTRet;
    Currency vICMSSTRet;
    // Relief and simplified regime.
    TdfeMotivoDesoneracaoICMS motDesICMS = TdfeMotivoDesoneracaoICMS::mdiTaxi;
    Currency pCredSN;
    Currency vCredICMSSN;
    Currency vBCSTDest;
    Currency vICMSSTDest;
    Currency vICMSDeson;
    Currency vICMSOp;
    Currency pDif;
    Currency vICMSDif;
    // Poverty fund (FCP).
    Currency vBCFCP;
    Currency pFCP;
    Currency vFCP;
    Currency vBCFCPST;
    Currency pFCPST;
    Currency vFCPST;
    Currency vBCFCPSTRet;
    Currency pFCPSTRet;
    Currency vFCPSTRet;
    // Effective and substitute values.
    Currency pST;
    Currency pRedBCEfet;
    Currency vBCEfet;
    Currency pICMSEfet;
    Currency vICMSEfet;
    Currency vICMSSubstituto;
    Currency vICMSSTDeson;
    TdfeMotivoDesoneracaoICMS motDesICMSST = TdfeMotivoDesoneracaoICMS::mdiTaxi;
    Currency pFCPDif;
    Currency vFCPDif;
    Currency vFCPEfet;
    // Single-phase fuel ICMS.
    Currency adRemICMS;
    Currency vICMSMono;
    Currency qBCMono;
    Currency adRemICMSReten;
    Currency vICMSMonoReten;
    Currency qBCMonoReten;
    Currency pRedAdRem;
    TmotRedAdRem motRedAdRem = TmotRedAdRem::motTranspColetivo;
    Currency vICMSMonoOp;
    Currency vICMSMonoDif;
    Currency adRemICMSRet;
    Currency vICMSMonoRet;
    Currency qBCMonoRet;
};

class TIPI {
public:
    void Assign(const TIPI &origem) { *this = origem; }

    std::string clEnq;
    std::string CNPJProd;
    std::string cSelo;
    int qSelo = 0;
    std::string cEnq;
    TdfeCstIpi CST = TdfeCstIpi::ipi00;
    Currency vBC;
    Currency qUnid;
    Currency vUnid;
    Currency pIPI;
    Currency vIPI;
};

// Import tax.
class TII {
public:
    void Assign(const TII &origem) { *this = origem; }

    Currency vBc;
    Currency vDespAdu;
    Currency vII;
    Currency vIOF;
};

class TPIS {
public:
    void Assign(const TPIS &origem) { *this = origem; }

    TdfeCstPis CST = TdfeCstPis::pis01;
    Currency vBC;
    Currency pPIS;
    Currency vPIS;
    Currency qBCProd;
    Currency vAliqProd;
};

class TPISST {
public:
    void Assign(const TPISST &origem) { *this = origem; }

    Currency vBc;
    Currency pPis;
    Currency qBCProd;
    Currency vAliqProd;
    Currency vPIS;
    TIndSomaPISST indSomaPISST = TIndSomaPISST::ispNenhum;
};

class TCOFINS {
public:
    void Assign(const TCOFINS &origem) { *this = origem; }

    TdfeCstCofins CST = TdfeCstCofins::cof01;
    Currency vBC;
    Currency pCOFINS;
    Currency vCOFINS;
    Currency vBCProd;
    Currency vAliqProd;
    Currency qBCProd;
};

class TCOFINSST {
public:
    void Assign(const TCOFINSST &origem) { *this = origem; }

    Currency vBC;
    Currency pCOFINS;
    Currency qBCProd;
    Currency vAliqProd;
    Currency vCOFINS;
    TIndSomaCOFINSST indSomaCOFINSST = TIndSomaCOFINSST::iscNenhum;
};

// Service tax. An item whose cSitTrib is given (or, from layout 3.10, whose cListServ is not
// empty) is a service item and carries ISSQN instead of ICMS.
class TISSQN {
public:
    void Assign(const TISSQN &origem) { *this = origem; }

    Currency vBC;
    Currency vAliq;
    Currency vISSQN;
    int cMunFG = 0;
    std::string cListServ;
    TdfeISSQNcSitTrib cSitTrib = TdfeISSQNcSitTrib::ISSQNcSitTribVazio;
    Currency vDeducao;
    Currency vOutro;
    Currency vDescIncond;
    Currency vDescCond;
    TdfeindISSRet indISSRet = TdfeindISSRet::iirSim;
    Currency vISSRet;
    TdfeindISS indISS = TdfeindISS::iiExigivel;
    std::string cServico;
    int cMun = 0;
    int cPais = 0;
    std::string nProcesso;
    TdfeindIncentivo indIncentivo = TdfeindIncentivo::iiSim;
};

// Interstate sale to a final consumer.
class TICMSUFDest {
public:
    void Assign(const TICMSUFDest &origem) { *this = origem; }

    Currency vBCUFDest;
    Currency vBCFCPUFDest;
    Currency pFCPUFDest;
    Currency pICMSUFDest;
    Currency pICMSInter;
    Currency pICMSInterPart;
    Currency vFCPUFDest;
    Currency vICMSUFDest;
    Currency vICMSUFRemet;
};

class TImposto {
public:
    void Assign(const TImposto &origem) { *this = origem; }

    Currency vTotTrib;
    TICMS ICMS;
    TIPI IPI;
    TII II;
    TPIS PIS;
    TPISST PISST;
    TCOFINS COFINS;
    TCOFINSST COFINSST;
    TISSQN ISSQN;
    TICMSUFDest ICMSUFDest;
};

} // namespace dfeNFe
