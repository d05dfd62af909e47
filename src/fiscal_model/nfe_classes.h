#pragma once
// The in-memory NF-e (model 55) or NFC-e (model 65): a tree of plain data classes rooted in TNFe,
// one class per group of the layout, with the XML tags as member names. The issuing code fills it,
// the writer turns it into XML, the reader fills it back from a file.
//
// Every group is created by its owner and lives as long as it; callers only fill values and add
// list items. Copies (Assign) are deep: a copy never shares a group or a list item with its source.

#include "base/currency.h"
#include "fiscal_model/assinatura.h"
#include "fiscal_model/nfe_colecao.h"
#include "fiscal_model/nfe_impostos.h"
#include "fiscal_model/nfe_itens.h"
#include "fiscal_model/nfe_tipos.h"
#include "fiscal_model/nfe_totais.h"
#include "fiscal_model/proc_nfe.h"

#include <string>

namespace dfeNFe {

// The Id and the layout version of infNFe.
class TInfNFe {
public:
    void Assign(const TInfNFe &origem) {
        ID = origem.ID;
        SetVersao(origem.Versao());
    }

    // "NFe" followed by the 44-digit access key; set by the writer or the reader.
    std::string ID;

    // Layout version (2, 3, 3.1 or 4). An unset version (0 or less) reads as 2.
    double Versao() const { return versao_ > 0 ? versao_ : 2.0; }
    void SetVersao(double valor) { versao_ = valor; }
    // The version attribute: versao="4.00"; versao="2.00" while the version is unset.
    std::string VersaoStr() const;

private:
    double versao_ = 0;
};

// Supplementary NFC-e data, filled by the fiscal engine before writing.
class TinfNFeSupl {
public:
    void Assign(const TinfNFeSupl &origem) { *this = origem; }

    std::string qrCode;
    std::string urlChave;
};

// Referenced model 1/1A paper note.
class TRefNF {
public:
    void Assign(const TRefNF &origem) { *this = origem; }

    int cUF = 0;
    std::string AAMM;
    std::string CNPJ;
    int modelo = 0;
    int serie = 0;
    int nNF = 0;
};

// Referenced rural producer note.
class TRefNFP {
public:
    void Assign(const TRefNFP &origem) { *this = origem; }

    int cUF = 0;
    std::string AAMM;
    std::string CNPJCPF;
    std::string IE;
    std::string modelo;
    int serie = 0;
    int nNF = 0;
};

// Referenced fiscal-printer coupon.
class TRefECF {
public:
    void Assign(const TRefECF &origem) { *this = origem; }

    TdfeECFModRef modelo = TdfeECFModRef::ECFModRefVazio;
    std::string nECF;
    std::string nCOO;
};

class TNFrefCollectionItem {
public:
    void Assign(const TNFrefCollectionItem &origem) { *this = origem; }

    std::string refNFe;
    std::string refNFeSig;
    std::string refCTe;
    TRefNF RefNF;
    TRefNFP RefNFP;
    TRefECF RefECF;
};
using TNFrefCollection = TColecaoNFe<TNFrefCollectionItem>;

// Identification (ide).
class TIde {
public:
    void Assign(const TIde &origem) { *this = origem; }

    int cUF = 0;
    // Overwritten by the writer with the code inside the key it builds.
    int cNF = 0;
    std::string natOp;
    // Used before layout 4.00.
    TdfeIndicadorPagamento indPag = TdfeIndicadorPagamento::ipVista;
    int modelo = 0;
    int serie = 0;
    int nNF = 0;
    TDataHora dEmi;
    TDataHora dSaiEnt;
    TDataHora hSaiEnt;
    TdfeTipoNFe tpNF = TdfeTipoNFe::tnEntrada;
    TdfeDestinoOperacao idDest = TdfeDestinoOperacao::doInterna;
    int cMunFG = 0;
    TNFrefCollection NFref;
    TdfeTipoImpressao tpImp = TdfeTipoImpressao::tiSemGeracao;
    TdfeTipoEmissao tpEmis = TdfeTipoEmissao::teNormal;
    // Check digit of the access key; set by the writer.
    int cDV = 0;
    TdfeTipoAmbiente tpAmb = TdfeTipoAmbiente::taProducao;
    TdfeFinalidadeNFe finNFe = TdfeFinalidadeNFe::fnNormal;
    TdfeConsumidorFinal indFinal = TdfeConsumidorFinal::cfNao;
    TdfePresencaComprador indPres = TdfePresencaComprador::pcNao;
    TindIntermed indIntermed = TindIntermed::iiSemOperacao;
    TdfeProcessoEmissao procEmi = TdfeProcessoEmissao::peAplicativoContribuinte;
    std::string verProc;
    TDataHora dhCont;
    std::string xJust;
};

// enderEmit; the document root starts it in Brazil.
class TenderEmit {
public:
    void Assign(const TenderEmit &origem) { *this = origem; }

    std::string xLgr;
    std::string nro;
    std::string xCpl;
    std::string xBairro;
    int cMun = 0;
    std::string xMun;
    // State abbreviation, "EX" abroad.
    std::string UF;
    int CEP = 0;
    // BACEN country code; 1058 is Brazil.
    int cPais = 0;
    std::string xPais;
    std::string fone;
};

// enderDest: the same fields as enderEmit.
class TenderDest {
public:
    void Assign(const TenderDest &origem) { *this = origem; }

    std::string xLgr;
    std::string nro;
    std::string xCpl;
    std::string xBairro;
    int cMun = 0;
    std::string xMun;
    std::string UF;
    int CEP = 0;
    int cPais = 0;
    std::string xPais;
    std::string fone;
};

// Emitter (emit).
class TEmit {
public:
    void Assign(const TEmit &origem) { *this = origem; }

    std::string CNPJCPF;
    std::string xNome;
    std::string xFant;
    TenderEmit EnderEmit;
    // A registration number or the word "ISENTO".
    std::string IE;
    std::string IEST;
    std::string IM;
    std::string CNAE;
    TdfeCRT CRT = TdfeCRT::crtRegimeNormal;
};

// A note issued by the tax office; written only when CNPJ is not blank.
class TAvulsa {
public:
    void Assign(const TAvulsa &origem) { *this = origem; }

    std::string CNPJ;
    std::string xOrgao;
    std::string matr;
    std::string xAgente;
    std::string fone;
    std::string UF;
    std::string nDAR;
    TDataHora dEmi;
    Currency vDAR;
    std::string repEmi;
    TDataHora dPag;
};

// Recipient (dest).
class TDest {
public:
    void Assign(const TDest &origem) { *this = origem; }

    std::string CNPJCPF;
    // Identification of a foreign recipient.
    std::string idEstrangeiro;
    std::string xNome;
    TenderDest EnderDest;
    TdfeindIEDest indIEDest = TdfeindIEDest::inContribuinte;
    std::string IE;
    // SUFRAMA registration.
    std::string ISUF;
    std::string IM;
    std::string Email;
};

// Pickup place; written only when xLgr is not blank.
class TRetirada {
public:
    void Assign(const TRetirada &origem) { *this = origem; }

    std::string CNPJCPF;
    std::string xNome;
    std::string xLgr;
    std::string nro;
    std::string xCpl;
    std::string xBairro;
    int cMun = 0;
    std::string xMun;
    std::string UF;
    int CEP = 0;
    int cPais = 0;
    std::string xPais;
    std::string fone;
    std::string Email;
    std::string IE;
};

// Delivery place: the same fields as the pickup place.
class TEntrega {
public:
    void Assign(const TEntrega &origem) { *this = origem; }

    std::string CNPJCPF;
    std::string xNome;
    std::string xLgr;
    std::string nro;
    std::string xCpl;
    std::string xBairro;
    int cMun = 0;
    std::string xMun;
    std::string UF;
    int CEP = 0;
    int cPais = 0;
    std::string xPais;
    std::string fone;
    std::string Email;
    std::string IE;
};

// A person authorised to obtain the XML.
class TautXMLCollectionItem {
public:
    void Assign(const TautXMLCollectionItem &origem) { *this = origem; }

    std::string CNPJCPF;
};
using TautXMLCollection = TColecaoNFe<TautXMLCollectionItem>;

// Intermediary of the transaction.
class TinfIntermed {
public:
    void Assign(const TinfIntermed &origem) { *this = origem; }

    std::string CNPJ;
    // The seller's identification at the intermediary.
    std::string idCadIntTran;
};

// Technical responsible.
class TinfRespTec {
public:
    void Assign(const TinfRespTec &origem) { *this = origem; }

    std::string CNPJ;
    std::string xContato;
    std::string email;
    std::string fone;
    int idCSRT = 0;
    std::string hashCSRT;
};

// The document root. It owns its whole tree; one TNFe belongs to one document, so it is copied
// only on purpose, with Assign.
class TNFe {
public:
    TNFe();
    TNFe(const TNFe &) = delete;
    TNFe &operator=(const TNFe &) = delete;
    ~TNFe();

    // Makes this document a copy of another, group by group. An unset source version arrives
    // here as 2.
    void Assign(const TNFe &origem);

    // Fills this document from an XML text in Windows-1252 through the NF-e reader; the
    // reader's errors (missing Id or versao, impossible dates) reach the caller.
    void SetXMLString(const std::string &AValue);

    TInfNFe infNFe;
    TIde Ide;
    TEmit Emit;
    TAvulsa Avulsa;
    TDest Dest;
    TRetirada Retirada;
    TEntrega Entrega;
    TautXMLCollection autXML;
    TDetCollection Det;
    TTotal Total;
    TTransp Transp;
    TCobr Cobr;
    TpagCollection pag;
    TinfIntermed infIntermed;
    TInfAdic InfAdic;
    TExporta exporta;
    TCompra compra;
    TCana cana;
    TinfNFeSupl infNFeSupl;
    TSignature signature;
    TProcNFe procNFe;
    TinfRespTec infRespTec;
};

} // namespace dfeNFe
