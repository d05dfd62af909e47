#pragma once
// The NF-e/NFC-e XML writer: computes the access key, writes every group of the document in the
// layout's order through the field writer (which checks each value and collects alerts instead of
// stopping), appends the signature and, for an authorized document, the protocol in nfeProc.
// Layout 4.00 is the one in use; 2.00, 3.00 and 3.10 are written by the document's version.

#include "fiscal_model/conversao_cst.h"
#include "fiscal_model/conversao_pcn.h"
#include "fiscal_model/gerador.h"
#include "fiscal_model/nfe_classes.h"

#include <string>

namespace dfeNFeW {

// Options of the NF-e writer (the field writer has its own options class of the same name).
class TGeradorOpcoes {
public:
    bool GerarTagIPIparaNaoTributado() const { return true; }
    bool GerarTXTSimultaneamente = false;
    // Look municipality names and codes of the addresses up in the municipality table file.
    bool NormatizarMunicipios = false;
    TdfeTagAssinatura GerarTagAssinatura = TdfeTagAssinatura::taSomenteSeAssinada;
    // Folder of the municipality table file.
    std::string PathArquivoMunicipios;
    // The writer checks no state registration against its state, and no service list.
    bool ValidarInscricoes() const { return false; }
    bool ValidarListaServicos() const { return false; }
    bool CamposFatObrigatorios = true;
    TForcarGeracaoTag ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtNunca;
    TForcarGeracaoTag ForcarGerarTagRejeicao906 = TForcarGeracaoTag::fgtNunca;
};

// Opens an observation group (obsCont, obsFisco) with its field name as attribute, and records
// the alert of a name that is empty or longer than 20 characters once trimmed. The name is kept
// as stored, blanks included; only the characters that would break the XML are escaped.
void AbrirObservacao(TGerador &g, const char *grupo, const char *idGrupo, const char *idXCampo,
                     const std::string &xCampo);

// The number of a service-list item as the municipal table knows it: before layout 3.10 the code
// itself, from 3.10 its digits without the dot ("14.01" gives 1401); 0 for a text that is not one.
int NumeroItemListaServico(const std::string &cListServ, bool aPartirDe310);

class TNFeW {
public:
    // The writer is bound to one document for its whole life and never owns it.
    explicit TNFeW(dfeNFe::TNFe &nfe);
    TNFeW(const TNFeW &) = delete;
    TNFeW &operator=(const TNFeW &) = delete;

    // Writes the document into Gerador.ArquivoFormatoXML; true when no alert was recorded (the
    // alerts are in Gerador.ListaDeAlertas). Sets the document's infNFe.ID, Ide.cDV, Ide.cNF and
    // signature.URI, and before layout 3.10 Dest.indIEDest. Every call starts afresh.
    bool GerarXml();
    // The 44 digits of the key followed by "-nfe.xml".
    std::string ObterNomeArquivo() const;

    TGerador Gerador;
    dfeNFe::TNFe &NFe;
    TGeradorOpcoes Opcoes;
    // Set by GerarXml: layout 3.10 or later (four-decimal percentages).
    bool FUsar_tcDe4 = false;
    // Set by GerarXml: the version as written in the version attribute ("4.00").
    std::string FVersao;
    // Set by GerarXml: the access key.
    std::string FChaveNFe;
    // The technical responsible's code and its identifier, given by the caller.
    int IdCSRT = 0;
    std::string CSRT;

    // Writes the ICMS element of the item at that zero-based position of NFe.Det.
    void GerarGrupoICMS(int Index);
    // The suffix of the ICMS group element of a situation code ("00", "40", "Part", "ST"; empty
    // for a code without a group of its own).
    std::string SufixoGrupoICMS(TdfeCSTIcms CST) const;
    // Whether the fields that rejections 938 and 906 ask for are written even when zero, by the
    // options and the document's environment (906 only for a final consumer).
    bool ForcarTagRejeicao938() const;
    bool ForcarTagRejeicao906() const;

    // The item taxes other than ICMS, each at the writer's current position inside imposto; a
    // writer that finds nothing to write leaves the text as it is. IPI stores "999" in an empty
    // cEnq of the model when it writes the group.
    void GerarGrupoIPI(int Index);
    void GerarGrupoII(int Index);
    void GerarGrupoPIS(int Index);
    void GerarGrupoPISST(int Index);
    void GerarGrupoCOFINS(int Index);
    void GerarGrupoCOFINSST(int Index);
    void GerarGrupoISSQN(int Index);
    void GerarGrupoICMSUFDest(int Index);
    // After imposto, for an item with returned goods; and the item observations after infAdProd.
    void GerarGrupoImpostoDevol(int Index);
    void GerarGrupoObsItem(int Index);

    // The groups after payment: additional information (with its observations and process
    // references), export, purchase, sugar cane (with daily supply and deductions) and, from
    // layout 4.00, the technical responsible with the hash of its code when one is given.
    void GerarGrupoInfAdic();
    void GerarGrupoObsCont();
    void GerarGrupoObsFisco();
    void GerarGrupoProcRef();
    void GerarGrupoExporta();
    void GerarGrupoCompra();
    void GerarGrupoCana();
    void GerarGrupoForDia();
    void GerarGrupoDeduc();
    void GerarGrupoInfRespTec();

private:
    struct EnderecoPais {
        int cMun = 0;
        std::string xMun;
        std::string UF;
    };

    double Versao() const { return NFe.infNFe.Versao(); }

    void GerarInfNFe();
    void GerarIde();
    void GerarIdeNFref();
    void GerarRefNFe(const dfeNFe::TNFrefCollectionItem &ref);
    void GerarRefNF(const dfeNFe::TRefNF &ref);
    void GerarRefNFP(const dfeNFe::TRefNFP &ref);
    void GerarRefCTe(const dfeNFe::TNFrefCollectionItem &ref);
    void GerarRefECF(const dfeNFe::TRefECF &ref);
    void GerarEmit();
    void GerarEmitEnderEmit();
    void GerarAvulsa();
    void GerarDest();
    void GerarDestEnderDest();
    void GerarRetirada();
    void GerarEntrega();
    void GerarAutXML();

    // The groups after the parties, written by the writers of items, totals, transport,
    // payment and additional information; each is called at its place in the layout's order.
    void GerarDet();
    void GerarDetProd(int Index);
    void GerarDetProdNVE(const dfeNFe::TProd &prod);
    void GerarDetProdDI(const dfeNFe::TProd &prod);
    void GerarDetProdDetExport(const dfeNFe::TProd &prod);
    void GerarDetProdRastro(const dfeNFe::TProd &prod);
    void GerarDetProdVeicProd(const dfeNFe::TProd &prod);
    void GerarDetProdMed(const dfeNFe::TProd &prod);
    void GerarDetProdArma(const dfeNFe::TProd &prod);
    void GerarDetProdComb(const dfeNFe::TProd &prod);
    void GerarDetImposto(int Index);
    void GerarGrupoTotal();
    void GerarGrupoICMSTot();
    void GerarGrupoISSQNtot();
    void GerarGrupoRetTrib();
    void GerarGrupoTransp();
    void GerarGrupoTransporta();
    void GerarGrupoRetTransp();
    void GerarGrupoVeicTransp();
    void GerarGrupoReboque();
    void GerarGrupoVol();
    void GerarGrupoLacres(const dfeNFe::TVolCollectionItem &vol);
    void GerarGrupoCobr();
    void GerarGrupoFat();
    void GerarGrupoDup();
    void GerarGrupoPag();
    void GerarGrupoInfIntermed();

    void GerarInfNFeSupl();
    void GerarAssinatura();
    void GerarProtNFe();

    // Municipality code, name and state written for an address in the given country.
    EnderecoPais AjustarEnderecoPais(int cMun, const std::string &xMun, const std::string &UF, int cPais);
    // Records "Conteúdo inválido" for a field whose check failed.
    void AlertaConteudoInvalido(const char *id, const char *tag, const char *descricao);
};

} // namespace dfeNFeW
