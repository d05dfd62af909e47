// The document-level groups after the items: total (ICMSTot, ISSQNtot, retTrib), transp, cobr,
// pag and infIntermed. The totals are written as the document holds them; nothing is added up.

#include "fiscal_model/nfe_w.h"

#include "fiscal_model/conversao_nfe.h"
#include "fiscal_model/conversao_pagamento.h"
#include "fiscal_model/conversao_sat.h"
#include "fiscal_model/fiscal_utils.h"
#include "fiscal_model/nfe_w_campos.h"

using namespace dfeNFe;

namespace dfeNFeW {

using namespace campos;

// ---- total -------------------------------------------------------------------------------------

void TNFeW::GerarGrupoTotal() {
    Gerador.wGrupo("total", "W01");
    GerarGrupoICMSTot();
    GerarGrupoISSQNtot();
    GerarGrupoRetTrib();
    Gerador.wGrupo("/total");
}

void TNFeW::GerarGrupoICMSTot() {
    const TICMSTot &t = NFe.Total.ICMSTot;
    const bool v310 = Versao() >= 3.1;
    const bool v400 = Versao() >= 4;
    auto c = [this](const char *id, const char *tag, int occ, Currency v, const char *desc) {
        Gerador.wCampo(tcDe2, id, tag, 1, 15, occ, v, desc);
    };
    Gerador.wGrupo("ICMSTot", "W02");
    c("W03", "vBC", 1, t.vBC, "Valor da BC do ICMS");
    c("W04", "vICMS", 1, t.vICMS, "Valor do ICMS");
    if (v310) {
        c("W04a", "vICMSDeson", 1, t.vICMSDeson, "Valor do ICMS Desoneração");
        c("W04c", "vFCPUFDest", 0, t.vFCPUFDest, "Valor do ICMS");
        c("W04e", "vICMSUFDest", 0, t.vICMSUFDest, "Valor do ICMS");
        c("W04g", "vICMSUFRemet", 0, t.vICMSUFRemet, "Valor do ICMS");
    }
    if (v400) c("W04h", "vFCP", 1, t.vFCP, "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
    c("W05", "vBCST", 1, t.vBCST, "Valor da BC do ICMS ST");
    c("W06", "vST", 1, t.vST, "Valor TOTAL Icms substituição Tributária");
    if (v400) {
        c("W06a", "vFCPST", 1, t.vFCPST, "Valor do FCP retido por Substituição Tributária");
        c("W06b", "vFCPSTRet", 1, t.vFCPSTRet, "Valor do FCP retido por Substituição Tributária");
        c("W06b1", "qBCMono", 0, t.qBCMono, "Quantidade tributada");
        c("W06c", "vICMSMono", 0, t.vICMSMono, "Valor do ICMS próprio");
        c("W06c1", "qBCMonoReten", 0, t.qBCMonoReten, "Quantidade tributada sujeita a retenção");
        c("W06d", "vICMSMonoReten", 0, t.vICMSMonoReten, "Valor do ICMS com retenção");
        c("W06d1", "qBCMonoRet", 0, t.qBCMonoRet, "Quantidade tributada retida anteriormente");
        c("W06e", "vICMSMonoRet", 0, t.vICMSMonoRet, "Valor do ICMS retido anteriormente");
    }
    c("W07", "vProd", 1, t.vProd, "Valor Total Bruto dos Produtos ou Serviços");
    c("W08", "vFrete", 1, t.vFrete, "Valor Total do Frete");
    c("W09", "vSeg", 1, t.vSeg, "Valor Total do Seguro");
    c("W10", "vDesc", 1, t.vDesc, "Valor do desconto");
    c("W11", "vII", 1, t.vII, "Valor do Imposto de Importação");
    c("W12", "vIPI", 1, t.vIPI, "Valor do Imposto sobre Produtos Industrializados");
    if (v400) c("W12a", "vIPIDevol", 1, t.vIPIDevol, "Valor do IPI Devolvido");
    c("W13", "vPIS", 1, t.vPIS, "Valor do PIS");
    c("W14", "vCOFINS", 1, t.vCOFINS, "Valor do COFINS");
    c("W15", "vOutro", 1, t.vOutro, "Outras Despesas Acessórias");
    c("W16", "vNF", 1, t.vNF, "Valor Total do DF-e");
    c("W16a", "vTotTrib", 0, t.vTotTrib, "Valor Aproximado Total de Tributos");
    Gerador.wGrupo("/ICMSTot");
}

void TNFeW::GerarGrupoISSQNtot() {
    const TISSQNtot &t = NFe.Total.ISSQNtot;
    if (!Positivo(t.vServ) && !Positivo(t.vBC) && !Positivo(t.vISS) && !Positivo(t.vPIS) && !Positivo(t.vCOFINS))
        return;
    auto c = [this](const char *id, const char *tag, Currency v, const char *desc) {
        Gerador.wCampo(tcDe2, id, tag, 1, 15, 0, v, desc);
    };
    Gerador.wGrupo("ISSQNtot", "W17");
    c("W18", "vServ", t.vServ,
      "Valor total dos Serviços sob não incidência ou não Tributados pelo ICMS  / Valor do Serviço");
    c("W19", "vBC", t.vBC, "Valor da BC do ICMS");
    c("W20", "vISS", t.vISS, "Valor do Imposto sobre Serviço");
    c("W21", "vPIS", t.vPIS, "Valor do PIS");
    c("W22", "vCOFINS", t.vCOFINS, "Valor do COFINS");
    if (Versao() >= 3.1) {
        Gerador.wCampo(tcDat, "W22a", "dCompet", 10, 10, 1, t.dCompet, "Data da Prestação do Serviço");
        c("W22b", "vDeducao", t.vDeducao, "Valor da Dedução");
        c("W22c", "vOutro", t.vOutro, "Valor Outras Deduções");
        c("W22d", "vDescIncond", t.vDescIncond, "Valor Desconto Incondicionado");
        c("W22e", "vDescCond", t.vDescCond, "Valor Desconto Condicionado");
        c("W22f", "vISSRet", t.vISSRet, "Valor Retenção ISS");
        if (t.cRegTrib != TdfeRegTribISSQN::RTISSNenhum)
            Gerador.wCampo(tcStr, "W22g", "cRegTrib", 1, 1, 0, RegTribISSQNToStr(t.cRegTrib),
                           "Código do Regime Especial de Tributação");
    }
    Gerador.wGrupo("/ISSQNtot");
}

void TNFeW::GerarGrupoRetTrib() {
    const TretTrib &r = NFe.Total.retTrib;
    if (!Positivo(r.vRetPIS) && !Positivo(r.vRetCOFINS) && !Positivo(r.vRetCSLL) && !Positivo(r.vBCIRRF)
        && !Positivo(r.vIRRF) && !Positivo(r.vBCRetPrev) && !Positivo(r.vRetPrev))
        return;
    auto c = [this](const char *id, const char *tag, Currency v, const char *desc) {
        Gerador.wCampo(tcDe2, id, tag, 1, 15, 0, v, desc);
    };
    Gerador.wGrupo("retTrib", "W23");
    c("W24", "vRetPIS", r.vRetPIS, "Valor Retido do PIS");
    c("W25", "vRetCOFINS", r.vRetCOFINS, "Valor Retido do COFINS");
    c("W26", "vRetCSLL", r.vRetCSLL, "Valor Retido da CONTRIBUIÇÃO SOCIAL SOBRE O LUCRO LÍQUIDO");
    c("W27", "vBCIRRF", r.vBCIRRF, "Base de Cálculo do IRRF");
    c("W28", "vIRRF", r.vIRRF, "Valor do Imposto de Renda Retido na Fonte");
    c("W29", "vBCRetPrev", r.vBCRetPrev, "Base de Cálculo da Retenção da Previdência Social");
    c("W30", "vRetPrev", r.vRetPrev, "Valor da Retenção da Previdência Social");
    Gerador.wGrupo("/retTrib");
}

// ---- transp ------------------------------------------------------------------------------------

void TNFeW::GerarGrupoTransp() {
    const TTransp &t = NFe.Transp;
    Gerador.wGrupo("transp", "X01");
    Gerador.wCampo(tcStr, "X02", "modFrete", 1, 1, 1, ModalidadeFreteToStr(t.modFrete), "Modalidade do Frete");
    GerarGrupoTransporta();
    GerarGrupoRetTransp();
    GerarGrupoVeicTransp();
    GerarGrupoReboque();
    Gerador.wCampo(tcStr, "X25a", "vagao", 1, 20, 0, t.vagao, "Identificação do vagão");
    Gerador.wCampo(tcStr, "X25b", "balsa", 1, 20, 0, t.balsa, "Identificação da balsa");
    GerarGrupoVol();
    Gerador.wGrupo("/transp");
}

void TNFeW::GerarGrupoTransporta() {
    const TTransporta &t = NFe.Transp.Transporta;
    if (EmBranco(t.CNPJCPF) && EmBranco(t.xNome) && EmBranco(t.IE) && EmBranco(t.xEnder) && EmBranco(t.xMun)
        && EmBranco(t.UF))
        return;
    Gerador.wGrupo("transporta", "X03");
    if (!EmBranco(t.CNPJCPF)) Gerador.wCampoCNPJCPF("X04", "X05", t.CNPJCPF);
    Gerador.wCampo(tcStr, "X06", "xNome", 1, 60, 0, t.xNome, "Razão Social ou Nome");
    const char *descIE = "Inscrição Estadual";
    if (Aparar(t.IE) == "ISENTO") {
        Gerador.wCampo(tcStr, "X07", "IE", 2, 14, 0, t.IE, descIE);
    } else {
        Gerador.wCampo(tcStr, "X07", "IE", 2, 14, 0, SomenteNumeros(t.IE), descIE);
        if (Opcoes.ValidarInscricoes() && !t.IE.empty() && !InscricaoEstadualValida(t.IE, t.UF))
            AlertaConteudoInvalido("X07", "IE", descIE);
    }
    Gerador.wCampo(tcStr, "X08", "xEnder", 1, 60, 0, t.xEnder, "Endereço Completo");
    Gerador.wCampo(tcStr, "X09", "xMun", 1, 60, 0, t.xMun, "Nome do Município");
    if (!EmBranco(t.UF)) {
        Gerador.wCampo(tcStr, "X10", "UF", 1, 2, 0, t.UF, "Sigla da UF");
        if (!SiglaUFValida(t.UF)) AlertaConteudoInvalido("X10", "UF", "Sigla da UF");
    }
    Gerador.wGrupo("/transporta");
}

void TNFeW::GerarGrupoRetTransp() {
    const TretTransp &r = NFe.Transp.retTransp;
    if (!Positivo(r.vServ) && !Positivo(r.vBCRet) && !Positivo(r.pICMSRet) && !Positivo(r.vICMSRet)
        && EmBranco(r.CFOP) && r.cMunFG <= 0)
        return;
    Gerador.wGrupo("retTransp", "X11");
    Gerador.wCampo(tcDe2, "X12", "vServ", 1, 15, 1, r.vServ,
                   "Valor total dos Serviços sob não incidência ou não Tributados pelo ICMS  / Valor do Serviço");
    Gerador.wCampo(tcDe2, "X13", "vBCRet", 1, 15, 1, r.vBCRet, "BC da Retenção do ICMS");
    Gerador.wCampo(tcDe2, "X14", "pICMSRet", 1, 5, 1, r.pICMSRet, "Alíquota da Retenção");
    Gerador.wCampo(tcDe2, "X15", "vICMSRet", 1, 15, 1, r.vICMSRet, "Valor do ICMS Retido");
    Gerador.wCampo(tcEsp, "X16", "CFOP", 4, 4, 1, SomenteNumeros(r.CFOP), "CFOP");
    Gerador.wCampo(tcStr, "X17", "cMunFG", 7, 7, 1, std::to_string(r.cMunFG), "Código do Município FG");
    if (!CodigoMunicipioValido(r.cMunFG)) AlertaConteudoInvalido("X17", "cMunFG", "Código do Município FG");
    Gerador.wGrupo("/retTransp");
}

namespace {

// The vehicle and each trailer carry the same fields under their own ids.
template <class TVeiculo>
void GerarVeiculo(TGerador &g, const TVeiculo &v, const char *grupo, const char *idGrupo, const char *idPlaca,
                  const char *idUF, const char *idRNTC) {
    g.wGrupo(grupo, idGrupo);
    g.wCampo(tcStr, idPlaca, "placa", 6, 7, 1, v.placa, "Placa do Veículo");
    g.wCampo(tcStr, idUF, "UF", 2, 2, 0, v.UF, "Sigla da UF");
    if (!v.UF.empty() && !SiglaUFValida(v.UF)) g.wAlerta(idUF, "UF", "Sigla da UF", "Conteúdo inválido");
    g.wCampo(tcStr, idRNTC, "RNTC", 1, 20, 0, v.RNTC, "Registro Nacional de Transportador de Carga (ANTT)");
    g.wGrupo(std::string("/") + grupo);
}

} // namespace

void TNFeW::GerarGrupoVeicTransp() {
    const TveicTransp &v = NFe.Transp.veicTransp;
    if (EmBranco(v.placa) && EmBranco(v.UF) && EmBranco(v.RNTC)) return;
    GerarVeiculo(Gerador, v, "veicTransp", "X18", "X19", "X20", "X21");
}

void TNFeW::GerarGrupoReboque() {
    const TreboqueCollection &r = NFe.Transp.Reboque;
    if (r.Count() > 5) Gerador.wAlerta("X22", "reboque", "Reboque", std::string(kMaximo) + "5");
    for (int i = 0; i < r.Count(); ++i) GerarVeiculo(Gerador, r.GetItem(i), "reboque", "X22", "X23", "X24", "X25");
}

void TNFeW::GerarGrupoVol() {
    const TVolCollection &vols = NFe.Transp.Vol;
    for (int i = 0; i < vols.Count(); ++i) {
        const TVolCollectionItem &v = vols.GetItem(i);
        Gerador.wGrupo("vol", "X26");
        Gerador.wCampo(tcInt, "X27", "qVol", 1, 15, 1, v.qVol, "Quantidade de volumes transportados");
        Gerador.wCampo(tcStr, "X28", "esp", 1, 60, 0, v.esp, "Espécie dos volumes transportados");
        Gerador.wCampo(tcStr, "X29", "marca", 1, 60, 0, v.marca, "Marca dos volumes transportados");
        Gerador.wCampo(tcStr, "X30", "nVol", 1, 60, 0, v.nVol, "Numeração dos volumes transportados");
        Gerador.wCampo(tcDe3, "X31", "pesoL", 1, 15, 0, v.pesoL, "Peso Líquido (em kg)");
        Gerador.wCampo(tcDe3, "X32", "pesoB", 1, 15, 0, v.pesoB, "Peso Bruto (em kg)");
        GerarGrupoLacres(v);
        Gerador.wGrupo("/vol");
    }
}

void TNFeW::GerarGrupoLacres(const TVolCollectionItem &vol) {
    for (int i = 0; i < vol.Lacres.Count(); ++i) {
        Gerador.wGrupo("lacres", "X33");
        Gerador.wCampo(tcStr, "X34", "nLacre", 1, 60, 1, vol.Lacres.GetItem(i).nLacre, "Número dos Lacres");
        Gerador.wGrupo("/lacres");
    }
}

// ---- cobr --------------------------------------------------------------------------------------

void TNFeW::GerarGrupoCobr() {
    const TCobr &c = NFe.Cobr;
    if (EmBranco(c.Fat.nFat) && !Positivo(c.Fat.vOrig) && !Positivo(c.Fat.vDesc) && !Positivo(c.Fat.vLiq)
        && c.Dup.Count() == 0)
        return;
    Gerador.wGrupo("cobr", "Y01");
    GerarGrupoFat();
    GerarGrupoDup();
    Gerador.wGrupo("/cobr");
}

void TNFeW::GerarGrupoFat() {
    const TFat &f = NFe.Cobr.Fat;
    if (EmBranco(f.nFat) && !Positivo(f.vOrig) && !Positivo(f.vDesc) && !Positivo(f.vLiq)) return;
    const int occ = Opcoes.CamposFatObrigatorios && Versao() >= 4 ? 1 : 0;
    Gerador.wGrupo("fat", "Y02");
    Gerador.wCampo(tcStr, "Y03", "nFat", 1, 60, occ, f.nFat, "Número da fatura");
    Gerador.wCampo(tcDe2, "Y04", "vOrig", 1, 15, occ, f.vOrig, "Valor Original da Fatura");
    Gerador.wCampo(tcDe2, "Y05", "vDesc", 1, 15, occ, f.vDesc, "Valor do desconto");
    Gerador.wCampo(tcDe2, "Y06", "vLiq", 1, 15, occ, f.vLiq, "Valor Líquido da Fatura");
    Gerador.wGrupo("/fat");
}

void TNFeW::GerarGrupoDup() {
    const TDupCollection &dups = NFe.Cobr.Dup;
    const int occ = Versao() >= 4 ? 1 : 0;
    for (int i = 0; i < dups.Count(); ++i) {
        const TDupCollectionItem &d = dups.GetItem(i);
        Gerador.wGrupo("dup", "Y07");
        Gerador.wCampo(tcStr, "Y08", "nDup", 1, 60, occ, d.nDup, "Número da duplicata");
        Gerador.wCampo(tcDat, "Y09", "dVenc", 10, 10, occ, d.dVenc, "Data de vencimento");
        Gerador.wCampo(tcDe2, "Y10", "vDup", 1, 15, 1, d.vDup, "Valor da duplicata");
        Gerador.wGrupo("/dup");
    }
    if (dups.Count() > 120) Gerador.wAlerta("Y07", "dup", "Numero do item", std::string(kMaximo) + "120");
}

// ---- pag ---------------------------------------------------------------------------------------

void TNFeW::GerarGrupoPag() {
    const TpagCollection &pag = NFe.pag;
    const bool v400 = Versao() >= 4;
    if (v400) Gerador.wGrupo("pag", "YA01");
    for (int i = 0; i < pag.Count(); ++i) {
        const TpagCollectionItem &p = pag.GetItem(i);
        if (v400) {
            Gerador.wGrupo("detPag", "YA01a");
            Gerador.wCampo(tcStr, "YA01b", "indPag", 1, 1, 0, IndicadorPagamentoToStr(p.indPag),
                           "Indicador da forma de pagamento");
        } else {
            // Before 4.00 every payment is a pag group of its own.
            Gerador.wGrupo("pag", "YA01");
        }
        Gerador.wCampo(tcStr, "YA02", "tPag", 2, 2, 1, FormaPagamentoToStr(p.tPag), "Forma de Pagamento");
        Gerador.wCampo(tcStr, "YA02a", "xPag", 2, 60, 0, p.xPag, "Descrição da forma de Pagamento");
        Gerador.wCampo(tcDe2, "YA03", "vPag", 1, 15, 1, p.vPag, "Valor do Pagamento");
        if (p.tpIntegra != TtpIntegra::tiNaoInformado) {
            Gerador.wGrupo("card", "YA04");
            Gerador.wCampo(tcStr, "YA04a", "tpIntegra", 1, 1, 1, TpIntegraToStr(p.tpIntegra),
                           "Tipo de Integração para pagamento");
            Gerador.wCampo(tcStr, "YA05", "CNPJ", 14, 14, 0, p.CNPJ, "CNPJ(MF)");
            Gerador.wCampo(tcStr, "YA06", "tBand", 2, 2, 0, BandeiraCartaoToStr(p.tBand),
                           "Bandeira da Operadora de Cartão");
            Gerador.wCampo(tcStr, "YA07", "cAut", 1, 20, 0, p.cAut, "Número da Autorização");
            Gerador.wGrupo("/card");
        }
        Gerador.wGrupo(v400 ? "/detPag" : "/pag");
    }
    if (v400) {
        Gerador.wCampo(tcDe2, "YA09", "vTroco", 1, 15, 0, pag.vTroco, "Valor do troco");
        Gerador.wGrupo("/pag");
    }
    if (pag.Count() > 100) Gerador.wAlerta("YA01", "pag", "", std::string(kMaximo) + "100");
}

// ---- infIntermed -------------------------------------------------------------------------------

void TNFeW::GerarGrupoInfIntermed() {
    const TinfIntermed &i = NFe.infIntermed;
    if ((Aparar(i.CNPJ) + Aparar(i.idCadIntTran)).empty()) return;
    Gerador.wGrupo("infIntermed", "YB01");
    Gerador.wCampo(tcStr, "YB02", "CNPJ", 14, 14, 1, i.CNPJ, "CNPJ do Intermediador da Transação");
    Gerador.wCampo(tcStr, "YB03", "idCadIntTran", 2, 60, 1, i.idCadIntTran,
                   "Nome do usuário ou identificação do perfil do vendedor no site do intermediador");
    Gerador.wGrupo("/infIntermed");
}

} // namespace dfeNFeW
