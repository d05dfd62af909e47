// The item taxes besides ICMS: IPI, II, PIS and COFINS with their substitution groups, ISSQN of a
// service item, the interstate sharing of ICMS, the tax of returned goods and the item
// observations. Each writer decides by itself whether its group is written; broken rules become
// alerts and the text is written in full.

#include "fiscal_model/nfe_w.h"

#include "fiscal_model/conversao_cst.h"
#include "fiscal_model/fiscal_utils.h"
#include "fiscal_model/nfe_w_campos.h"

#include <charconv>

using namespace dfeNFe;

namespace dfeNFeW {

using namespace campos;

namespace {

const char *const kDescCST = "Código da situação tributária ";
const char *const kDescVBC = "Valor da BC do ICMS";
const char *const kDescQBCProd = "BC da CIDE";
const char *const kDescVAliqProd = "Valor da alíquota (em reais)";
const char *const kDescVPIS = "Valor do PIS";
const char *const kDescVCOFINS = "Valor do COFINS";
const char *const kDescPPIS = "Alíquota do PIS (em percentual)";
const char *const kDescPCOFINS = "Alíquota da COFINS (em percentual)";
const char *const kDescXCampo = "Identificação do Campo";

// A percentage: four decimals from layout 3.10, two before.
void Percentual(TGerador &g, bool tcDe4_, const char *id, const char *tag, Currency v, const char *desc) {
    g.wCampo(tcDe4_ ? tcDe4 : tcDe2, id, tag, 1, tcDe4_ ? 7 : 5, 1, v, desc);
}

} // namespace

void AbrirObservacao(TGerador &g, const char *grupo, const char *idGrupo, const char *idXCampo,
                     const std::string &xCampo) {
    g.wGrupo(std::string(grupo) + " xCampo=\"" + EscaparXML(xCampo) + "\"", idGrupo);
    // The name is written as stored; its limit counts the trimmed text.
    const std::string aparado = Aparar(xCampo);
    if (Caracteres(aparado) > 20)
        g.wAlerta(idXCampo, "xCampo", kDescXCampo, "Tamanho maior que o máximo permitido");
    else if (aparado.empty())
        g.wAlerta(idXCampo, "xCampo", kDescXCampo, "Nenhum valor informado");
}

int NumeroItemListaServico(const std::string &cListServ, bool aPartirDe310) {
    std::string digitos = cListServ;
    if (aPartirDe310) digitos = cListServ.substr(0, 2) + (cListServ.size() > 3 ? cListServ.substr(3, 2) : "");
    int n = 0;
    const char *fim = digitos.data() + digitos.size();
    const auto r = std::from_chars(digitos.data(), fim, n);
    if (r.ec != std::errc() || r.ptr != fim) return 0;
    return n;
}

// ---- IPI and II ----------------------------------------------------------------------------------

void TNFeW::GerarGrupoIPI(int Index) {
    if (NFe.Ide.modelo != 55) return;
    TIPI &ipi = NFe.Det.GetItem(Index).Imposto.IPI;
    // Members after ipi99 are the non-taxed codes.
    const bool naoTributado = static_cast<int>(ipi.CST) > static_cast<int>(TdfeCstIpi::ipi99);
    if (naoTributado && !Opcoes.GerarTagIPIparaNaoTributado()) return;
    if (ipi.cEnq.empty() && ipi.CST == TdfeCstIpi::ipi00 && ipi.vBC == Currency() && ipi.qUnid == Currency() && ipi.vUnid == Currency() && ipi.pIPI == Currency() && ipi.vIPI == Currency())
        return;

    Gerador.wGrupo("IPI", "O01");
    if (Versao() < 4)
        Gerador.wCampo(tcStr, "O02", "clEnq", 1, 5, 0, ipi.clEnq,
                       "Classe de enquadramento do IPI para Cigarros e Bebidas");
    Gerador.wCampo(tcStr, "O03", "CNPJProd", 14, 14, 0, ipi.CNPJProd,
                   "CNPJ do produtor da mercadoria, quando diferente do emitente");
    Gerador.wCampo(tcStr, "O04", "cSelo", 1, 60, 0, ipi.cSelo, "Código do selo");
    Gerador.wCampo(tcInt, "O05", "qSelo", 1, 12, 0, ipi.qSelo, "Quantidade de selo de controle");
    if (ipi.cEnq.empty()) ipi.cEnq = "999";
    Gerador.wCampo(tcStr, "O06", "cEnq", 3, 3, 1, ipi.cEnq, "Código de Enquadramento Legal do IPI");

    if (naoTributado) {
        Gerador.wGrupo("IPINT", "O08");
        Gerador.wCampo(tcStr, "O09", "CST", 2, 2, 1, CSTIpiToStr(ipi.CST), kDescCST);
        Gerador.wGrupo("/IPINT");
    } else {
        const bool porAliquota = Positivo(ipi.pIPI + ipi.vBC);
        const bool porUnidade = Positivo(ipi.vUnid + ipi.qUnid);
        if (porAliquota && porUnidade)
            Gerador.wAlerta("O07", "IPITrib", "IPI Tributável",
                            "As TAG <vBC> e <pIPI> não podem ser informadas em conjunto com as TAG <qUnid> e <vUnid>");
        Gerador.wGrupo("IPITrib", "O07");
        Gerador.wCampo(tcStr, "O09", "CST", 2, 2, 1, CSTIpiToStr(ipi.CST), kDescCST);
        const char *descVIPI = "Valor do Imposto sobre Produtos Industrializados";
        if (!porUnidade) {
            Gerador.wCampo(tcDe2, "O10", "vBC", 1, 15, 1, ipi.vBC, kDescVBC);
            Percentual(Gerador, FUsar_tcDe4, "O13", "pIPI", ipi.pIPI, "Alíquota do IPI");
        } else {
            Gerador.wCampo(tcDe4, "O11", "qUnid", 1, 16, 1, ipi.qUnid,
                           "Quantidade total na unidade padrão para tributação (somente para os produtos tributados "
                           "por unidade)");
            Gerador.wCampo(tcDe4, "O12", "vUnid", 1, 15, 1, ipi.vUnid, "Valor por Unidade Tributável");
        }
        Gerador.wCampo(tcDe2, "O14", "vIPI", 1, 15, 1, ipi.vIPI, descVIPI);
        Gerador.wGrupo("/IPITrib");
    }
    Gerador.wGrupo("/IPI");
}

void TNFeW::GerarGrupoII(int Index) {
    const TDetCollectionItem &det = NFe.Det.GetItem(Index);
    const TII &ii = det.Imposto.II;
    // An import (CFOP beginning with 3) always declares the group, even with zero values.
    const bool importacao = !det.Prod.CFOP.empty() && det.Prod.CFOP[0] == '3';
    if (!Positivo(ii.vBc) && !Positivo(ii.vDespAdu) && !Positivo(ii.vII) && !Positivo(ii.vIOF) && !importacao) return;
    Gerador.wGrupo("II", "P01");
    Gerador.wCampo(tcDe2, "P02", "vBC", 1, 15, 1, ii.vBc, kDescVBC);
    Gerador.wCampo(tcDe2, "P03", "vDespAdu", 1, 15, 1, ii.vDespAdu, "Valor das despesas aduaneiras");
    Gerador.wCampo(tcDe2, "P04", "vII", 1, 15, 1, ii.vII, "Valor do Imposto de Importação");
    Gerador.wCampo(tcDe2, "P04", "vIOF", 1, 15, 1, ii.vIOF, "Valor do Imposto sobre operações Financeiras");
    Gerador.wGrupo("/II");
}

// ---- PIS and COFINS --------------------------------------------------------------------------------

namespace {

// The two contributions share their shape; only names, ids and codes differ.
struct Contribuicao {
    const char *grupo;       // PIS / COFINS
    const char *idGrupo;     // Q01 / S01
    const char *idAliq, *idQtde, *idNT, *idOutr;
    const char *idCST, *idVBC, *idP, *idQBC, *idVAliq, *idV;
    const char *tagP, *tagV;
    const char *descP, *descV;
    const char *descOutr;
    const char *alertaOutr;
};

const Contribuicao kPIS{"PIS",  "Q01", "Q02", "Q03", "Q04", "Q05", "Q06", "Q07", "Q08", "Q10", "Q11", "Q09",
                        "pPIS", "vPIS", kDescPPIS, kDescVPIS, "Grupo PIS outras operações",
                        "As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>"};
const Contribuicao kCOFINS{"COFINS", "S01", "S02", "S03", "S04", "S05", "S06", "S07", "S08", "S09", "S10", "S11",
                           "pCOFINS", "vCOFINS", kDescPCOFINS, kDescVCOFINS, "Grupo COFINS outras operações",
                           "As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG <qBCProd> e "
                           "<vAliqProd>"};

struct ValoresContribuicao {
    int posicaoCST; // position of the code in its enumeration (PIS and COFINS line up)
    std::string CST;
    Currency vBC, p, v, qBCProd, vAliqProd;
};

void EscreverContribuicao(TGerador &g, bool tcDe4_, int modelo, const Contribuicao &c, const ValoresContribuicao &x) {
    // Positions in the enumeration (the same for both): 0-1 rate, 2 quantity, 3-8 non-taxed,
    // 9 on (49 to 99) other operations.
    const int pos = x.posicaoCST;
    const bool semValores = x.vBC == Currency() && x.p == Currency() && x.v == Currency() && x.qBCProd == Currency()
                            && x.vAliqProd == Currency();
    constexpr int kPosicao49 = static_cast<int>(TdfeCstPis::pis49);
    constexpr int kPosicao99 = static_cast<int>(TdfeCstPis::pis99);
    static_assert(kPosicao49 == static_cast<int>(TdfeCstCofins::cof49)
                  && kPosicao99 == static_cast<int>(TdfeCstCofins::cof99));
    const bool cstSemValores = (pos >= 3 && pos < kPosicao49) || pos == kPosicao49 || pos == kPosicao99;
    // An NFC-e leaves out a contribution that has nothing to say.
    if (modelo != 55 && semValores && !cstSemValores) return;

    auto rate = [&]() {
        g.wCampo(tcStr, c.idCST, "CST", 2, 2, 1, x.CST, kDescCST);
        g.wCampo(tcDe2, c.idVBC, "vBC", 1, 15, 1, x.vBC, kDescVBC);
        Percentual(g, tcDe4_, c.idP, c.tagP, x.p, c.descP);
        g.wCampo(tcDe2, c.idV, c.tagV, 1, 15, 1, x.v, c.descV);
    };
    auto qtde = [&]() {
        g.wCampo(tcStr, c.idCST, "CST", 2, 2, 1, x.CST, kDescCST);
        g.wCampo(tcDe4, c.idQBC, "qBCProd", 1, 16, 1, x.qBCProd, kDescQBCProd);
        g.wCampo(tcDe4, c.idVAliq, "vAliqProd", 1, 15, 1, x.vAliqProd, kDescVAliqProd);
        g.wCampo(tcDe2, c.idV, c.tagV, 1, 15, 1, x.v, c.descV);
    };

    const std::string grupo = c.grupo;
    g.wGrupo(grupo, c.idGrupo);
    std::string inner;
    if (pos <= 1) {
        inner = grupo + "Aliq";
        g.wGrupo(inner, c.idAliq);
        rate();
    } else if (pos == 2) {
        inner = grupo + "Qtde";
        g.wGrupo(inner, c.idQtde);
        qtde();
    } else if (pos < kPosicao49) {
        inner = grupo + "NT";
        g.wGrupo(inner, c.idNT);
        g.wCampo(tcStr, c.idCST, "CST", 2, 2, 1, x.CST, kDescCST);
    } else {
        inner = grupo + "Outr";
        g.wGrupo(inner, c.idOutr);
        const bool porAliquota = Positivo(x.p + x.vBC);
        const bool porQuantidade = Positivo(x.vAliqProd + x.qBCProd);
        if (porAliquota && porQuantidade) g.wAlerta(c.idOutr, inner, c.descOutr, c.alertaOutr);
        if (!porQuantidade) rate();
        else qtde();
    }
    g.wGrupo("/" + inner);
    g.wGrupo("/" + grupo);
}

// The substitution groups: a rate form, a quantity form, or both (each in a group of its own).
struct Substituicao {
    const char *grupo;   // PISST / COFINSST
    const char *id;      // R01 / T01
    const char *idVBC, *idP, *idQBC, *idVAliq, *idV, *idInd;
    const char *tagP, *tagV, *tagInd;
    const char *descP, *descV, *descInd;
    const char *descAlerta;
    const char *alerta;
};

const Substituicao kPISST{"PISST", "R01", "R02", "R03", "R04", "R05", "R06", "R07", "pPIS", "vPIS", "indSomaPISST",
                          kDescPPIS, kDescVPIS, "Indica se o valor do PIS ST compõe o valor total da NF-e",
                          "Grupo de PIS Substituição Tributária",
                          "As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e "
                          "<vAliqProd>"};
const Substituicao kCOFINSST{"COFINSST", "T01", "T02", "T03", "T04", "T05", "T06", "T07", "pCOFINS", "vCOFINS",
                             "indSomaCOFINSST", kDescPCOFINS, kDescVCOFINS,
                             "Indica se o valor da COFINS ST compõe o valor total da NF-e",
                             "Grupo de COFINS Substituição Tributária",
                             "As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG <qBCProd> e "
                             "<vAliqProd>"};

void EscreverSubstituicao(TGerador &g, bool tcDe4_, bool layout4, const Substituicao &s, Currency vBC, Currency p,
                          Currency qBCProd, Currency vAliqProd, Currency v, const std::string &indSoma) {
    if (!Positivo(vBC) && !Positivo(p) && !Positivo(qBCProd) && !Positivo(vAliqProd) && !Positivo(v)) return;
    const bool porAliquota = Positivo(p + vBC);
    const bool porQuantidade = Positivo(vAliqProd + qBCProd);
    if (porAliquota && porQuantidade) g.wAlerta(s.id, s.grupo, s.descAlerta, s.alerta);
    auto indicador = [&] {
        if (layout4 && !indSoma.empty()) g.wCampo(tcStr, s.idInd, s.tagInd, 1, 1, 1, indSoma, s.descInd);
    };
    if (porAliquota) {
        g.wGrupo(s.grupo, s.id);
        g.wCampo(tcDe2, s.idVBC, "vBC", 1, 15, 1, vBC, kDescVBC);
        Percentual(g, tcDe4_, s.idP, s.tagP, p, s.descP);
        g.wCampo(tcDe2, s.idV, s.tagV, 1, 15, 1, v, s.descV);
        indicador();
        g.wGrupo(std::string("/") + s.grupo);
    }
    if (porQuantidade) {
        g.wGrupo(s.grupo, s.id);
        g.wCampo(tcDe4, s.idQBC, "qBCProd", 1, 16, 1, qBCProd, kDescQBCProd);
        g.wCampo(tcDe4, s.idVAliq, "vAliqProd", 1, 15, 1, vAliqProd, kDescVAliqProd);
        g.wCampo(tcDe2, s.idV, s.tagV, 1, 15, 1, v, s.descV);
        indicador();
        g.wGrupo(std::string("/") + s.grupo);
    }
}

} // namespace

void TNFeW::GerarGrupoPIS(int Index) {
    const TPIS &pis = NFe.Det.GetItem(Index).Imposto.PIS;
    EscreverContribuicao(Gerador, FUsar_tcDe4, NFe.Ide.modelo, kPIS,
                         {static_cast<int>(pis.CST), CSTPisToStr(pis.CST), pis.vBC, pis.pPIS, pis.vPIS, pis.qBCProd,
                          pis.vAliqProd});
}

void TNFeW::GerarGrupoPISST(int Index) {
    const TPISST &st = NFe.Det.GetItem(Index).Imposto.PISST;
    const std::string ind = st.indSomaPISST == TIndSomaPISST::ispNenhum ? "" : IndSomaPISSTToStr(st.indSomaPISST);
    EscreverSubstituicao(Gerador, FUsar_tcDe4, Versao() >= 4, kPISST, st.vBc, st.pPis, st.qBCProd, st.vAliqProd,
                         st.vPIS, ind);
}

void TNFeW::GerarGrupoCOFINS(int Index) {
    const TCOFINS &cof = NFe.Det.GetItem(Index).Imposto.COFINS;
    EscreverContribuicao(Gerador, FUsar_tcDe4, NFe.Ide.modelo, kCOFINS,
                         {static_cast<int>(cof.CST), CSTCofinsToStr(cof.CST), cof.vBC, cof.pCOFINS, cof.vCOFINS,
                          cof.qBCProd, cof.vAliqProd});
}

void TNFeW::GerarGrupoCOFINSST(int Index) {
    const TCOFINSST &st = NFe.Det.GetItem(Index).Imposto.COFINSST;
    const std::string ind =
        st.indSomaCOFINSST == TIndSomaCOFINSST::iscNenhum ? "" : IndSomaCOFINSSTToStr(st.indSomaCOFINSST);
    EscreverSubstituicao(Gerador, FUsar_tcDe4, Versao() >= 4, kCOFINSST, st.vBC, st.pCOFINS, st.qBCProd,
                         st.vAliqProd, st.vCOFINS, ind);
}

// ---- ISSQN -----------------------------------------------------------------------------------------

void TNFeW::GerarGrupoISSQN(int Index) {
    const TISSQN &iss = NFe.Det.GetItem(Index).Imposto.ISSQN;
    if (!Positivo(iss.vBC) && !Positivo(iss.vAliq) && !Positivo(iss.vISSQN) && iss.cMunFG <= 0
        && iss.cListServ.empty())
        return;
    const bool desde310 = Versao() >= 3.1;
    Gerador.wGrupo("ISSQN", "U01");
    Gerador.wCampo(tcDe2, "U02", "vBC", 1, 15, 1, iss.vBC, "Valor da Base de Cálculo do ISSQN");
    Percentual(Gerador, FUsar_tcDe4, "U03", "vAliq", iss.vAliq, "Alíquota");
    Gerador.wCampo(tcDe2, "U04", "vISSQN", 1, 15, 1, iss.vISSQN, "Valor do Imposto sobre Serviço de Qualquer Natureza");
    const char *descMun = "Código do Município FG";
    Gerador.wCampo(tcInt, "U05", "cMunFG", 7, 7, 1, iss.cMunFG, descMun);
    if (!CodigoMunicipioValido(iss.cMunFG)) Gerador.wAlerta("U05", "cMunFG", descMun, kConteudoInvalido);
    const char *descLista = "Lista Prestação de Serviços";
    Gerador.wCampo(tcStr, "U06", "cListServ", desde310 ? 5 : 3, desde310 ? 5 : 4, 1, iss.cListServ, descLista);
    if (Opcoes.ValidarListaServicos() && !iss.cListServ.empty()
        && !ItemListaServicoValido(NumeroItemListaServico(iss.cListServ, desde310)))
        Gerador.wAlerta("U06", "cListServ", descLista, kConteudoInvalido);
    if (Versao() >= 2 && Versao() < 3)
        Gerador.wCampo(tcStr, "U07", "cSitTrib", 1, 1, 1, ISSQNcSitTribToStr(iss.cSitTrib),
                       "Código de Tributação do ISSQN");
    if (desde310) {
        Gerador.wCampo(tcDe2, "U07", "vDeducao", 1, 15, 0, iss.vDeducao, "Valor da Dedução");
        Gerador.wCampo(tcDe2, "U08", "vOutro", 1, 15, 0, iss.vOutro, "Valor Outras Deduções");
        Gerador.wCampo(tcDe2, "U09", "vDescIncond", 1, 15, 0, iss.vDescIncond, "Valor Desconto Incondicionado");
        Gerador.wCampo(tcDe2, "U10", "vDescCond", 1, 15, 0, iss.vDescCond, "Valor Desconto Condicionado");
        Gerador.wCampo(tcDe2, "U12", "vISSRet", 1, 15, 0, iss.vISSRet, "Valor Retenção ISS");
        Gerador.wCampo(tcStr, "U13", "indISS", 1, 1, 1, IndISSToStr(iss.indISS), "Indicador da Exigibilidade do ISS");
        Gerador.wCampo(tcStr, "U14", "cServico", 1, 20, 0, iss.cServico, "Código do Serviço");
        Gerador.wCampo(tcInt, "U15", "cMun", 1, 7, 0, iss.cMun, "Código do Município");
        Gerador.wCampo(tcInt, "U16", "cPais", 1, 4, 0, iss.cPais, "Código do País");
        Gerador.wCampo(tcStr, "U17", "nProcesso", 1, 30, 0, iss.nProcesso, "Número do Processo");
        Gerador.wCampo(tcStr, "U18", "indIncentivo", 1, 1, 1, IndIncentivoToStr(iss.indIncentivo),
                       "Indicador de Incentivo Fiscal");
    }
    Gerador.wGrupo("/ISSQN");
}

// ---- interstate sharing, returned goods, item observations ----------------------------------------

void TNFeW::GerarGrupoICMSUFDest(int Index) {
    const TICMSUFDest &u = NFe.Det.GetItem(Index).Imposto.ICMSUFDest;
    Gerador.wGrupo("ICMSUFDest", "NA01");
    Gerador.wCampo(tcDe2, "NA03", "vBCUFDest", 1, 15, 1, u.vBCUFDest, "Valor da BC do ICMS na UF do destinatário");
    if (Versao() >= 4)
        Gerador.wCampo(tcDe2, "NA04", "vBCFCPUFDest", 1, 15, 1, u.vBCFCPUFDest,
                       "Valor da BC do ICMS na UF do destinatário");
    Percentual(Gerador, FUsar_tcDe4, "NA05", "pFCPUFDest", u.pFCPUFDest,
               "Alíquota do ICMS realtivo ao Fundo de Combate à Pobreza");
    Percentual(Gerador, FUsar_tcDe4, "NA07", "pICMSUFDest", u.pICMSUFDest, "Alíquota interna da UF do destinatário");
    Gerador.wCampo(tcDe2, "NA09", "pICMSInter", 1, 5, 1, u.pICMSInter, "Alíquota interestadual das UF envolvidas");
    Percentual(Gerador, FUsar_tcDe4, "NA11", "pICMSInterPart", u.pICMSInterPart,
               "Percentual provisório de partilha entre os Estados");
    Gerador.wCampo(tcDe2, "NA13", "vFCPUFDest", 1, 15, 1, u.vFCPUFDest,
                   "Valor do ICMS realtivo ao Fundo de Combate à Pobreza");
    Gerador.wCampo(tcDe2, "NA15", "vICMSUFDest", 1, 15, 1, u.vICMSUFDest,
                   "Valor do ICMS de partilha para a UF do destinatário");
    Gerador.wCampo(tcDe2, "NA17", "vICMSUFRemet", 1, 15, 1, u.vICMSUFRemet,
                   "Valor do ICMS de partilha para a UF do remetente");
    Gerador.wGrupo("/ICMSUFDest");
}

void TNFeW::GerarGrupoImpostoDevol(int Index) {
    const TDetCollectionItem &det = NFe.Det.GetItem(Index);
    Gerador.wGrupo("impostoDevol", "U50");
    Gerador.wCampo(tcDe2, "U51", "pDevol", 1, 5, 1, det.pDevol, "Percentual da Mercadoria Devolvida");
    Gerador.wGrupo("IPI", "U60");
    Gerador.wCampo(tcDe2, "U61", "vIPIDevol", 1, 15, 1, det.vIPIDevol, "Valor do IPI Devolvido");
    Gerador.wGrupo("/IPI");
    Gerador.wGrupo("/impostoDevol");
}

void TNFeW::GerarGrupoObsItem(int Index) {
    const TDetCollectionItem &det = NFe.Det.GetItem(Index);
    if (det.obsCont.xTexto.empty() && det.obsFisco.xTexto.empty()) return;
    Gerador.wGrupo("obsItem", "VA01");
    if (!det.obsCont.xTexto.empty()) {
        AbrirObservacao(Gerador, "obsCont", "VA02", "VA03", det.obsCont.xCampo);
        Gerador.wCampo(tcStr, "VA04", "xTexto", 1, 60, 1, det.obsCont.xTexto, "Conteúdo do Campo");
        Gerador.wGrupo("/obsCont");
    }
    if (!det.obsFisco.xTexto.empty()) {
        AbrirObservacao(Gerador, "obsFisco", "VA05", "VA06", det.obsFisco.xCampo);
        Gerador.wCampo(tcStr, "VA07", "xTexto", 1, 60, 1, det.obsFisco.xTexto, "Conteúdo do Campo");
        Gerador.wGrupo("/obsFisco");
    }
    Gerador.wGrupo("/obsItem");
}

} // namespace dfeNFeW
