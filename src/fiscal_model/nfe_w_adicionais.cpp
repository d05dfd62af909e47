// The last groups of the document: additional information with its observations and process
// references, export, purchase, sugar cane with daily supply and deductions, and the technical
// responsible with the hash of its security code. Count limits only give alerts: every item the
// caller added is written.

#include "fiscal_model/nfe_w.h"

#include "fiscal_model/conversao_nfe.h"
#include "fiscal_model/conversao_pcn.h"
#include "fiscal_model/dfe_util.h"
#include "fiscal_model/fiscal_utils.h"
#include "fiscal_model/nfe_w_campos.h"

using namespace dfeNFe;

namespace dfeNFeW {

using namespace campos;

namespace {

template <class TItem>
void EscreverObservacao(TGerador &g, const char *grupo, const char *idGrupo, const char *idXCampo,
                        const char *idXTexto, const TItem &obs) {
    AbrirObservacao(g, grupo, idGrupo, idXCampo, obs.xCampo);
    g.wCampo(tcStr, idXTexto, "xTexto", 1, 60, 1, obs.xTexto, "Conteúdo do Campo");
    g.wGrupo(std::string("/") + grupo);
}

} // namespace

// ---- infAdic -------------------------------------------------------------------------------------

void TNFeW::GerarGrupoInfAdic() {
    const TInfAdic &ad = NFe.InfAdic;
    if (EmBranco(ad.infAdFisco) && EmBranco(ad.infCpl) && ad.obsCont.Count() == 0 && ad.obsFisco.Count() == 0
        && ad.procRef.Count() == 0)
        return;
    Gerador.wGrupo("infAdic", "Z01");
    Gerador.wCampo(tcStr, "Z02", "infAdFisco", 1, 2000, 0, ad.infAdFisco, "Informações adicionais de interesse do Fisco");
    Gerador.wCampo(tcStr, "Z03", "infCpl", 1, 5000, 0, ad.infCpl,
                   "Informações complementares de interesse do contribuinte");
    GerarGrupoObsCont();
    GerarGrupoObsFisco();
    GerarGrupoProcRef();
    Gerador.wGrupo("/infAdic");
}

void TNFeW::GerarGrupoObsCont() {
    const TobsContCollection &lista = NFe.InfAdic.obsCont;
    if (lista.Count() > 10)
        Gerador.wAlerta("Z04", "obsCont", "Observações de interesse do contribuite", std::string(kMaximo) + "10");
    for (int i = 0; i < lista.Count(); ++i) EscreverObservacao(Gerador, "obsCont", "Z04", "Z05", "Z06", lista.GetItem(i));
}

void TNFeW::GerarGrupoObsFisco() {
    const TobsFiscoCollection &lista = NFe.InfAdic.obsFisco;
    if (lista.Count() > 10)
        Gerador.wAlerta("Z07", "obsFisco", "Observações de interesse do fisco", std::string(kMaximo) + "10");
    for (int i = 0; i < lista.Count(); ++i)
        EscreverObservacao(Gerador, "obsFisco", "Z07", "Z08", "Z09", lista.GetItem(i));
}

void TNFeW::GerarGrupoProcRef() {
    const TprocRefCollection &lista = NFe.InfAdic.procRef;
    for (int i = 0; i < lista.Count(); ++i) {
        const TprocRefCollectionItem &p = lista.GetItem(i);
        Gerador.wGrupo("procRef", "Z10");
        Gerador.wCampo(tcStr, "Z11", "nProc", 1, 60, 1, p.nProc, "Identificador do processo ou ato concessório");
        Gerador.wCampo(tcStr, "Z12", "indProc", 1, 1, 1, IndicadorProcessoToStr(p.indProc),
                       "Indicador da origem do processo");
        if (p.indProc == TdfeIndicadorProcesso::ipSEFAZ)
            Gerador.wCampo(tcStr, "Z13", "tpAto", 2, 2, 0, TpAtoToStr(p.tpAto), "Tipo do Ato Concessório");
        Gerador.wGrupo("/procRef");
    }
    if (lista.Count() > 100) Gerador.wAlerta("Z10", "procRef", "", std::string(kMaximo) + "100");
}

// ---- exporta, compra -----------------------------------------------------------------------------

void TNFeW::GerarGrupoExporta() {
    const TExporta &ex = NFe.exporta;
    const char *descUF = "Sigla da UF onde ocorrerá o embarque dos produtos";
    const char *descLocal = "Local onde ocorrerá o embarque dos produtos";
    if (Versao() >= 3.1) {
        if ((Aparar(ex.UFSaidaPais) + Aparar(ex.xLocExporta)).empty()) return;
        Gerador.wGrupo("exporta", "ZA01");
        Gerador.wCampo(tcStr, "ZA02", "UFSaidaPais", 2, 2, 1, ex.UFSaidaPais, descUF);
        if (!SiglaUFValida(ex.UFSaidaPais)) AlertaConteudoInvalido("ZA02", "UFSaidaPais", descUF);
        Gerador.wCampo(tcStr, "ZA03", "xLocExporta", 1, 60, 1, ex.xLocExporta, descLocal);
        Gerador.wCampo(tcStr, "ZA04", "xLocDespacho", 1, 60, 0, ex.xLocDespacho, "Local de Despacho");
    } else {
        if ((Aparar(ex.UFembarq) + Aparar(ex.xLocEmbarq)).empty()) return;
        Gerador.wGrupo("exporta", "ZA01");
        Gerador.wCampo(tcStr, "ZA02", "UFEmbarq", 2, 2, 1, ex.UFembarq, descUF);
        if (!SiglaUFValida(ex.UFembarq)) AlertaConteudoInvalido("ZA02", "UFEmbarq", descUF);
        Gerador.wCampo(tcStr, "ZA03", "xLocEmbarq", 1, 60, 1, ex.xLocEmbarq, descLocal);
    }
    Gerador.wGrupo("/exporta");
}

void TNFeW::GerarGrupoCompra() {
    const TCompra &c = NFe.compra;
    if ((Aparar(c.xNEmp) + Aparar(c.xPed) + Aparar(c.xCont)).empty()) return;
    Gerador.wGrupo("compra", "ZB01");
    Gerador.wCampo(tcStr, "ZB02", "xNEmp", 1, 22, 0, c.xNEmp, "Nota de Empenho");
    Gerador.wCampo(tcStr, "ZB03", "xPed", 1, 60, 0, c.xPed, "Pedido");
    Gerador.wCampo(tcStr, "ZB04", "xCont", 1, 60, 0, c.xCont, "Contrato");
    Gerador.wGrupo("/compra");
}

// ---- cana ----------------------------------------------------------------------------------------

void TNFeW::GerarGrupoCana() {
    const TCana &c = NFe.cana;
    if (EmBranco(c.safra) && EmBranco(c.ref) && c.fordia.Count() == 0 && c.deduc.Count() == 0) return;
    Gerador.wGrupo("cana", "ZC01");
    Gerador.wCampo(tcStr, "ZC02", "safra", 4, 9, 0, c.safra, "Identificação da safra");
    Gerador.wCampo(tcStr, "ZC03", "ref", 4, 9, 0, c.ref, "Mês e ano de referência");
    GerarGrupoForDia();
    Gerador.wCampo(tcDe10, "ZC07", "qTotMes", 1, 21, 1, c.qTotMes, "Quantidade Total do Mês");
    Gerador.wCampo(tcDe10, "ZC08", "qTotAnt", 1, 21, 1, c.qTotAnt, "Quantidade Total Anterior");
    Gerador.wCampo(tcDe10, "ZC09", "qTotGer", 1, 21, 1, c.qTotGer, "Quantidade Total Geral");
    GerarGrupoDeduc();
    Gerador.wCampo(tcDe2, "ZC13", "vFor", 1, 15, 1, c.vFor, "Valor dos Fornecimentos");
    Gerador.wCampo(tcDe2, "ZC14", "vTotDed", 1, 15, 1, c.vTotDed, "Valor Total da Dedução");
    Gerador.wCampo(tcDe2, "ZC15", "vLiqFor", 1, 15, 1, c.vLiqFor, "Valor Líquido dos Fornecimentos");
    Gerador.wGrupo("/cana");
}

void TNFeW::GerarGrupoForDia() {
    const TForDiaCollection &lista = NFe.cana.fordia;
    if (lista.Count() > 31)
        Gerador.wAlerta("ZC04", "forDia", "Grupo de Fornecimento diário de cana", std::string(kMaximo) + "31");
    for (int i = 0; i < lista.Count(); ++i) {
        const TForDiaCollectionItem &f = lista.GetItem(i);
        Gerador.wGrupo("forDia dia=\"" + std::to_string(f.dia) + "\"", "ZC04");
        Gerador.wCampo(tcDe10, "ZC06", "qtde", 11, 21, 1, f.qtde, "Quantidade");
        Gerador.wGrupo("/forDia");
    }
}

void TNFeW::GerarGrupoDeduc() {
    const TDeducCollection &lista = NFe.cana.deduc;
    if (lista.Count() > 10)
        Gerador.wAlerta("ZC10", "deduc", "Grupo de Deduções – Taxas e Contribuições", std::string(kMaximo) + "10");
    for (int i = 0; i < lista.Count(); ++i) {
        const TDeducCollectionItem &d = lista.GetItem(i);
        Gerador.wGrupo("deduc", "ZC10");
        Gerador.wCampo(tcStr, "ZC11", "xDed", 1, 60, 1, d.xDed, "Descrição da Dedução");
        Gerador.wCampo(tcDe2, "ZC12", "vDed", 1, 15, 1, d.vDed, "Valor da Dedução");
        Gerador.wGrupo("/deduc");
    }
}

// ---- infRespTec ----------------------------------------------------------------------------------

void TNFeW::GerarGrupoInfRespTec() {
    const TinfRespTec &rt = NFe.infRespTec;
    if (rt.CNPJ.empty()) return;
    Gerador.wGrupo("infRespTec", "#081");
    Gerador.wCampoCNPJ("#82", rt.CNPJ, 1058, true);
    Gerador.wCampo(tcStr, "#083", "xContato", 2, 60, 1, rt.xContato, "Nome do Contato");
    Gerador.wCampo(tcStr, "#084", "email", 6, 60, 1, rt.email, "Endereço de Email");
    Gerador.wCampo(tcStr, "#085", "fone", 7, 12, 1, rt.fone, "Telefone");
    // The code itself never goes into the document: only its identifier and the hash of it
    // with this document's key.
    if (IdCSRT != 0 && !CSRT.empty()) {
        Gerador.wCampo(tcInt, "#086", "idCSRT", 2, 2, 1, IdCSRT,
                       "Identificador CSRT - Código de Segurança do Responsável Técnico");
        Gerador.wCampo(tcStr, "#087", "hashCSRT", 28, 28, 1, CalcularHashCSRT(CSRT, FChaveNFe),
                       "Hash do CSRT - Código de Segurança do Responsável Técnico");
    }
    Gerador.wGrupo("/infRespTec");
}

} // namespace dfeNFeW
