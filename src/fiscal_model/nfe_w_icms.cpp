// The ICMS element of an item: the inner group chosen by the situation code (CST) or, for an
// issuer under the Simples Nacional, by its CSOSN, with the blocks each group carries in each
// layout. Single-phase fuel groups win over the issuer's regime.

#include "fiscal_model/nfe_w.h"

#include "fiscal_model/conversao_nfe.h"
#include "fiscal_model/nfe_w_campos.h"

using namespace dfeNFe;

namespace dfeNFeW {

using namespace campos;

namespace {

// How an amount of the dictionary is written: a percentage follows the layout (four decimals
// from 3.10, two before); the others have a fixed type and length.
enum class Forma { Pct, De2, De4_15, De4_5, De2_5 };

struct Campo {
    const char *tag;
    Currency TICMS::*membro;
    Forma forma;
    const char *descricao;
};

constexpr Campo kpRedBC{"pRedBC", &TICMS::pRedBC, Forma::Pct, "Percentual da Redução de BC"};
constexpr Campo kvBC{"vBC", &TICMS::vBC, Forma::De2, "Valor da BC do ICMS"};
constexpr Campo kpICMS{"pICMS", &TICMS::pICMS, Forma::Pct, "Alíquota do imposto"};
constexpr Campo kvICMSOp{"vICMSOp", &TICMS::vICMSOp, Forma::De2, "Valor do ICMS"};
constexpr Campo kpDif{"pDif", &TICMS::pDif, Forma::Pct, "Percentual do diferimento"};
constexpr Campo kvICMSDif{"vICMSDif", &TICMS::vICMSDif, Forma::De2, "Valor do ICMS"};
constexpr Campo kvICMS{"vICMS", &TICMS::vICMS, Forma::De2, "Valor do ICMS"};
constexpr Campo kvBCFCP{"vBCFCP", &TICMS::vBCFCP, Forma::De2, "Valor da Base de Cálculo do FCP"};
constexpr Campo kpFCP{"pFCP", &TICMS::pFCP, Forma::Pct,
                      "Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"};
constexpr Campo kvFCP{"vFCP", &TICMS::vFCP, Forma::De2,
                      "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"};
constexpr Campo kpFCPDif{"pFCPDif", &TICMS::pFCPDif, Forma::Pct,
                         "Percentual do diferimento do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"};
constexpr Campo kvFCPDif{"vFCPDif", &TICMS::vFCPDif, Forma::De2,
                         "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP) diferido"};
constexpr Campo kvFCPEfet{"vFCPEfet", &TICMS::vFCPEfet, Forma::De2,
                          "Valor efetivo do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"};
constexpr Campo kpMVAST{"pMVAST", &TICMS::pMVAST, Forma::Pct, "Percentual da margem de valor Adicionado do ICMS ST"};
constexpr Campo kpRedBCST{"pRedBCST", &TICMS::pRedBCST, Forma::Pct, "Percentual da Redução de BC do ICMS ST"};
constexpr Campo kvBCST{"vBCST", &TICMS::vBCST, Forma::De2, "Valor da BC do ICMS ST"};
constexpr Campo kpICMSST{"pICMSST", &TICMS::pICMSST, Forma::Pct, "Alíquota do imposto do ICMS ST"};
constexpr Campo kvICMSST{"vICMSST", &TICMS::vICMSST, Forma::De2, "Valor do ICMS Substituição Tributaria"};
constexpr Campo kvBCFCPST{"vBCFCPST", &TICMS::vBCFCPST, Forma::De2,
                          "Valor da Base de Cálculo do FCP por Substituição Tributária"};
constexpr Campo kpFCPST{"pFCPST", &TICMS::pFCPST, Forma::Pct, "Percentual do FCP retido por Substituição Tributária"};
constexpr Campo kvFCPST{"vFCPST", &TICMS::vFCPST, Forma::De2, "Valor do FCP retido por Substituição Tributária"};
constexpr Campo kpBCOp{"pBCOp", &TICMS::pBCOp, Forma::Pct, "Percentual da BC operação própria"};
constexpr Campo kvICMSDeson{"vICMSDeson", &TICMS::vICMSDeson, Forma::De2, "Valor do ICMS Desoneração"};
constexpr Campo kvICMSSTDeson{"vICMSSTDeson", &TICMS::vICMSSTDeson, Forma::De2, "Valor do ICMS- ST desonerado"};
constexpr Campo kvBCSTRet{"vBCSTRet", &TICMS::vBCSTRet, Forma::De2, "Valor da BC do ICMS ST Retido"};
constexpr Campo kpST{"pST", &TICMS::pST, Forma::Pct, "Alíquota suportada pelo Consumidor Final"};
constexpr Campo kvICMSSubstituto{"vICMSSubstituto", &TICMS::vICMSSubstituto, Forma::De2, "Valor do ICMS Substituto"};
constexpr Campo kvICMSSTRet{"vICMSSTRet", &TICMS::vICMSSTRet, Forma::De2,
                            "Valor do ICMS Substituição Tributaria Retido"};
constexpr Campo kvBCFCPSTRet{"vBCFCPSTRet", &TICMS::vBCFCPSTRet, Forma::De2,
                             "Valor da Base de Cálculo do FCP por Substituição Tributária"};
constexpr Campo kpFCPSTRet{"pFCPSTRet", &TICMS::pFCPSTRet, Forma::Pct,
                           "Percentual do FCP retido anteriormente por Substituição Tributária"};
constexpr Campo kvFCPSTRet{"vFCPSTRet", &TICMS::vFCPSTRet, Forma::De2,
                           "Valor do FCP retido por Substituição Tributária"};
constexpr Campo kvBCSTDest{"vBCSTDest", &TICMS::vBCSTDest, Forma::De2, "BC do ICMS ST da UF de destino"};
constexpr Campo kvICMSSTDest{"vICMSSTDest", &TICMS::vICMSSTDest, Forma::De2,
                             "Valor do ICMS Substituição Tributaria da UF de Destino"};
constexpr Campo kpRedBCEfet{"pRedBCEfet", &TICMS::pRedBCEfet, Forma::Pct,
                            "Percentual de redução da base de cálculo efetiva"};
constexpr Campo kvBCEfet{"vBCEfet", &TICMS::vBCEfet, Forma::De2, "Valor da base de cálculo efetiva"};
constexpr Campo kpICMSEfet{"pICMSEfet", &TICMS::pICMSEfet, Forma::Pct, "Alíquota do ICMS efetiva"};
constexpr Campo kvICMSEfet{"vICMSEfet", &TICMS::vICMSEfet, Forma::De2, "Valor do ICMS efetivo"};
constexpr Campo kpCredSN{"pCredSN", &TICMS::pCredSN, Forma::Pct,
                         "Alíquota aplicável de cálculo do crédito (Simples Nacional)."};
constexpr Campo kvCredICMSSN{"vCredICMSSN", &TICMS::vCredICMSSN, Forma::De2,
                             "Valor crédito do ICMS que pode ser aproveitado nos termos do art. 23 da LC 123 "
                             "(Simples Nacional)"};
constexpr Campo kqBCMono{"qBCMono", &TICMS::qBCMono, Forma::De4_15, "Quantidade tributada"};
constexpr Campo kadRemICMS{"adRemICMS", &TICMS::adRemICMS, Forma::De4_5, "Alíquota ad rem do imposto"};
constexpr Campo kvICMSMono{"vICMSMono", &TICMS::vICMSMono, Forma::De2, "Valor do ICMS próprio"};
constexpr Campo kqBCMonoReten{"qBCMonoReten", &TICMS::qBCMonoReten, Forma::De4_15,
                              "Quantidade tributada sujeita a retenção"};
constexpr Campo kadRemICMSReten{"adRemICMSReten", &TICMS::adRemICMSReten, Forma::De4_5,
                                "Alíquota ad rem do imposto com retenção "};
constexpr Campo kvICMSMonoReten{"vICMSMonoReten", &TICMS::vICMSMonoReten, Forma::De2, "Valor do ICMS com retenção"};
constexpr Campo kpRedAdRem{"pRedAdRem", &TICMS::pRedAdRem, Forma::De2_5,
                           "Percentual de redução do valor da alíquota adrem do ICMS"};
constexpr Campo kvICMSMonoOp{"vICMSMonoOp", &TICMS::vICMSMonoOp, Forma::De2, "Valor do ICMS da operação"};
constexpr Campo kvICMSMonoDif{"vICMSMonoDif", &TICMS::vICMSMonoDif, Forma::De2, "Valor do ICMS diferido"};
constexpr Campo kqBCMonoRet{"qBCMonoRet", &TICMS::qBCMonoRet, Forma::De4_15,
                            "Quantidade tributada retida anteriormente"};
constexpr Campo kadRemICMSRet{"adRemICMSRet", &TICMS::adRemICMSRet, Forma::De4_5,
                              "Alíquota ad rem do imposto retido anteriormente"};
constexpr Campo kvICMSMonoRet{"vICMSMonoRet", &TICMS::vICMSMonoRet, Forma::De2, "Valor do ICMS retido anteriormente"};

const char *const kDescOrig = "Origem da mercadoria";
const char *const kDescCST = "Código da situação tributária ";
const char *const kDescCSOSN = "Código de Situação da Operação – Simples Nacional";
const char *const kDescModBC = "Modalidade de determinação da BC do ICMS";
const char *const kDescModBCST = "Modalidade de determinação da BC do ICMS ST";
const char *const kDescUFST = "UF para qual é devido o ICMS ST";
const char *const kDescMotDes = "Motivo da desoneração do ICMS";
const char *const kDescMotDesST = "Motivo da desoneração do ICMS- ST";

// Writes the fields of one item's ICMS; holds nothing beyond the call.
class EscritorICMS {
public:
    EscritorICMS(TNFeW &w, const TICMS &icms)
        : g_(w.Gerador), w_(w), i_(icms), versao_(w.NFe.infNFe.Versao()), tcDe4_(w.FUsar_tcDe4) {}

    void Escrever();

private:
    // One amount of the dictionary; a field that deviates in one group passes its own form.
    void C(const char *id, const Campo &c, int occ, const char *descricao = nullptr) { C(id, c, occ, c.forma, descricao); }
    void C(const char *id, const Campo &c, int occ, Forma forma, const char *descricao = nullptr) {
        const Currency v = i_.*(c.membro);
        const char *desc = descricao ? descricao : c.descricao;
        switch (forma) {
        case Forma::Pct:
            g_.wCampo(tcDe4_ ? tcDe4 : tcDe2, id, c.tag, 1, tcDe4_ ? 7 : 5, occ, v, desc);
            break;
        case Forma::De2: g_.wCampo(tcDe2, id, c.tag, 1, 15, occ, v, desc); break;
        case Forma::De4_15: g_.wCampo(tcDe4, id, c.tag, 1, 15, occ, v, desc); break;
        case Forma::De4_5: g_.wCampo(tcDe4, id, c.tag, 1, 5, occ, v, desc); break;
        case Forma::De2_5: g_.wCampo(tcDe2, id, c.tag, 1, 5, occ, v, desc); break;
        }
    }
    bool Algum(std::initializer_list<const Campo *> campos) const {
        for (const Campo *c : campos)
            if (Positivo(i_.*(c->membro))) return true;
        return false;
    }

    void Orig() { g_.wCampo(tcStr, "N11", "orig", 1, 1, 1, OrigemMercadoriaToStr(i_.orig), kDescOrig); }
    void CST() { g_.wCampo(tcStr, "N12", "CST", 2, 2, 1, CSTIcmsToStr(i_.CST), kDescCST); }
    void CSOSN() { g_.wCampo(tcStr, "N12a", "CSOSN", 3, 3, 1, CSOSNIcmsToStr(i_.CSOSN), kDescCSOSN); }
    void ModBC() { g_.wCampo(tcStr, "N13", "modBC", 1, 1, 1, DeterminacaoBaseIcmsToStr(i_.modBC), kDescModBC); }

    void BlocoFCP(int occ = 1) {
        if (versao_ < 4 || !Algum({&kvBCFCP, &kpFCP, &kvFCP})) return;
        C("N17a", kvBCFCP, occ);
        C("N17b", kpFCP, occ);
        C("N17c", kvFCP, occ);
    }
    void BlocoST(bool pMVASTDuasCasas = false) {
        g_.wCampo(tcStr, "N18", "modBCST", 1, 1, 1, DeterminacaoBaseIcmsSTToStr(i_.modBCST), kDescModBCST);
        if (pMVASTDuasCasas) C("N19", kpMVAST, 0, Forma::De2_5);
        else C("N19", kpMVAST, 0);
        C("N20", kpRedBCST, 0);
        C("N21", kvBCST, 1);
        C("N22", kpICMSST, 1);
        C("N23", kvICMSST, 1);
    }
    void BlocoFCPST(int occ = 1) {
        if (versao_ < 4 || !Algum({&kvBCFCPST, &kpFCPST, &kvFCPST})) return;
        C("N23a", kvBCFCPST, occ);
        C("N23b", kpFCPST, occ);
        C("N23d", kvFCPST, occ);
    }
    void BlocoDesoneracao(double aPartirDe) {
        if (versao_ < aPartirDe || !Positivo(i_.vICMSDeson)) return;
        C("N27a", kvICMSDeson, 1);
        g_.wCampo(tcStr, "N28", "motDesICMS", 1, 2, 1, MotivoDesoneracaoICMSToStr(i_.motDesICMS), kDescMotDes);
    }
    void BlocoDesoneracaoST() {
        if (versao_ < 4 || !Positivo(i_.vICMSSTDeson)) return;
        C("N33a", kvICMSSTDeson, 1);
        g_.wCampo(tcStr, "N33b", "motDesICMSST", 1, 2, 1, MotivoDesoneracaoICMSToStr(i_.motDesICMSST), kDescMotDesST);
    }
    bool RetidoPresente() const {
        return Algum({&kvBCSTRet, &kpST, &kvICMSSubstituto, &kvICMSSTRet}) || w_.ForcarTagRejeicao938();
    }
    void BlocoRetido(const char *idPST, int occPST) {
        C("N26", kvBCSTRet, 1);
        if (versao_ >= 4) {
            C(idPST, kpST, occPST);
            C("N26b", kvICMSSubstituto, w_.ForcarTagRejeicao938() ? 1 : 0);
        }
        C("N27", kvICMSSTRet, 1);
    }
    void BlocoFCPRetido() {
        if (!Algum({&kvBCFCPSTRet, &kpFCPSTRet, &kvFCPSTRet})) return;
        C("N27a", kvBCFCPSTRet, 1);
        C("N27b", kpFCPSTRet, 1);
        C("N27d", kvFCPSTRet, 1);
    }
    void BlocoEfetivo() {
        if (!Algum({&kpRedBCEfet, &kvBCEfet, &kpICMSEfet, &kvICMSEfet}) && !w_.ForcarTagRejeicao906()) return;
        C("N34", kpRedBCEfet, 1);
        C("N35", kvBCEfet, 1);
        C("N36", kpICMSEfet, 1);
        C("N37", kvICMSEfet, 1);
    }
    void BlocoPart() {
        if (i_.UFST.empty() && i_.pBCOp == Currency()) return;
        C("N25", kpBCOp, 1);
        g_.wCampo(tcStr, "N24", "UFST", 2, 2, 1, i_.UFST, kDescUFST);
    }

    void GrupoCST();
    void GrupoCSOSN();
    void GrupoMonofasico();

    TGerador &g_;
    TNFeW &w_;
    const TICMS &i_;
    double versao_;
    bool tcDe4_;
};

void EscritorICMS::Escrever() {
    g_.wGrupo("ICMS", "N01");
    std::string grupo;
    const TdfeCSTIcms cst = i_.CST;
    const bool monofasico = cst == TdfeCSTIcms::cst02 || cst == TdfeCSTIcms::cst15 || cst == TdfeCSTIcms::cst53
                            || cst == TdfeCSTIcms::cst61;
    if (monofasico || w_.NFe.Emit.CRT != TdfeCRT::crtSimplesNacional) {
        grupo = "ICMS" + w_.SufixoGrupoICMS(cst);
        g_.wGrupo(grupo, std::string("N").append(CSTIcmsToIdGrupo(cst)));
        Orig();
        CST();
        if (monofasico) GrupoMonofasico();
        else GrupoCST();
    } else {
        grupo = "ICMSSN" + CSOSNIcmsToGrupo(i_.CSOSN);
        g_.wGrupo(grupo, std::string("N").append(CSOSNIcmsToIdGrupo(i_.CSOSN)));
        Orig();
        CSOSN();
        GrupoCSOSN();
    }
    g_.wGrupo("/" + grupo);
    g_.wGrupo("/ICMS");
}

void EscritorICMS::GrupoCST() {
    using C_ = TdfeCSTIcms;
    switch (i_.CST) {
    case C_::cst00:
        ModBC();
        C("N15", kvBC, 1);
        C("N16", kpICMS, 1);
        C("N17", kvICMS, 1);
        if (versao_ >= 4 && (Positivo(i_.pFCP) || Positivo(i_.vFCP))) {
            C("N17b", kpFCP, 1);
            C("N17c", kvFCP, 1);
        }
        break;
    case C_::cst10:
    case C_::cstPart10: {
        const bool part = i_.CST == C_::cstPart10;
        ModBC();
        C("N15", kvBC, 1);
        if (part) C("N14", kpRedBC, 0, Forma::De2_5);
        C("N16", kpICMS, 1);
        C("N17", kvICMS, 1);
        if (!part) BlocoFCP();
        BlocoST();
        BlocoFCPST();
        if (part) BlocoPart();
        else BlocoDesoneracaoST();
        break;
    }
    case C_::cst20:
        ModBC();
        C("N14", kpRedBC, 1);
        C("N15", kvBC, 1);
        C("N16", kpICMS, 1);
        C("N17", kvICMS, 1);
        BlocoFCP();
        BlocoDesoneracao(3.1);
        break;
    case C_::cst30:
        BlocoST();
        BlocoFCPST();
        BlocoDesoneracao(3.1);
        break;
    case C_::cst40:
    case C_::cst41:
    case C_::cst50:
        if (versao_ >= 3.1) {
            if (Positivo(i_.vICMSDeson)) {
                C("N13a", kvICMSDeson, 1);
                g_.wCampo(tcStr, "N13b", "motDesICMS", 1, 2, 1, MotivoDesoneracaoICMSToStr(i_.motDesICMS), kDescMotDes);
            }
        } else {
            C("N17", kvICMS, 0);
            if (Positivo(i_.vICMS))
                g_.wCampo(tcStr, "N28", "motDesICMS", 1, 1, 0, MotivoDesoneracaoICMSToStr(i_.motDesICMS), kDescMotDes);
        }
        break;
    case C_::cst51:
        if (i_.modBC != TdfeDeterminacaoBaseIcms::dbiNenhum) ModBC();
        C("N14", kpRedBC, 1);
        C("N15", kvBC, 1);
        C("N16", kpICMS, 1);
        C("N16a", kvICMSOp, 1);
        C("N16b", kpDif, 1);
        C("N16c", kvICMSDif, 1);
        C("N17", kvICMS, 1);
        BlocoFCP();
        if (versao_ >= 4 && Algum({&kpFCPDif, &kvFCPDif, &kvFCPEfet})) {
            C("N17d", kpFCPDif, 1);
            C("N17e", kvFCPDif, 1);
            C("N17f", kvFCPEfet, 0);
        }
        break;
    case C_::cst60:
        if (versao_ < 2) {
            C("N21", kvBCST, 1);
            C("N23", kvICMSST, 1);
            break;
        }
        if (RetidoPresente()) BlocoRetido("N26a", 1);
        if (versao_ >= 4) {
            BlocoFCPRetido();
            BlocoEfetivo();
        }
        break;
    case C_::cst70:
        ModBC();
        C("N14", kpRedBC, 1);
        C("N15", kvBC, 1);
        C("N16", kpICMS, 1);
        C("N17", kvICMS, 1);
        BlocoFCP();
        BlocoST();
        BlocoFCPST();
        BlocoDesoneracao(3.0);
        BlocoDesoneracaoST();
        break;
    case C_::cst90:
    case C_::cstPart90: {
        const bool part = i_.CST == C_::cstPart90;
        if (Positivo(i_.vBC) || Positivo(i_.vICMS)) {
            ModBC();
            C("N15", kvBC, 1);
            C("N14", kpRedBC, 0);
            C("N16", kpICMS, 1);
            C("N17", kvICMS, 1);
        }
        if (!part) BlocoFCP(0);
        if (Positivo(i_.vBCST) || Positivo(i_.vICMSST)) BlocoST(true);
        BlocoFCPST(0);
        if (!part) BlocoDesoneracao(3.1);
        if (part) BlocoPart();
        else BlocoDesoneracaoST();
        break;
    }
    case C_::cstRep41:
    case C_::cstRep60:
        C("N26", kvBCSTRet, 1, "BC do ICMS ST retido");
        if (versao_ >= 4) {
            const int occ = w_.ForcarTagRejeicao938() ? 1 : 0;
            C("N26a", kpST, occ);
            C("N26b", kvICMSSubstituto, occ);
        }
        C("N27", kvICMSSTRet, 1);
        if (Algum({&kvBCFCPSTRet, &kpFCPSTRet, &kvFCPSTRet})) {
            C("N27a", kvBCFCPSTRet, 0, "Valor da Base de Cálculo do FCP");
            C("N27b", kpFCPSTRet, 0, "Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
            C("N27c", kvFCPSTRet, 0, "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
        }
        C("N31", kvBCSTDest, 1);
        C("N32", kvICMSSTDest, 1);
        BlocoEfetivo();
        break;
    default:
        // cst80 and cst81 carry nothing more; codes without a group of their own neither.
        break;
    }
}

void EscritorICMS::GrupoMonofasico() {
    switch (i_.CST) {
    case TdfeCSTIcms::cst02:
        C("N15", kqBCMono, 0);
        C("N15", kadRemICMS, 1);
        C("N17", kvICMSMono, 1);
        break;
    case TdfeCSTIcms::cst15:
        C("N15", kqBCMono, 0);
        C("N15", kadRemICMS, 1);
        C("N17", kvICMSMono, 1);
        C("N15", kqBCMonoReten, 0);
        C("N15", kadRemICMSReten, 1);
        C("N17", kvICMSMonoReten, 1);
        if (i_.pRedAdRem != Currency()) {
            C("N17", kpRedAdRem, 1);
            g_.wCampo(tcStr, "N33b", "motRedAdRem", 1, 1, 1, MotRedAdRemToStr(i_.motRedAdRem),
                      "Motivo da redução do adrem");
        }
        break;
    case TdfeCSTIcms::cst53:
        C("N15", kqBCMono, 0);
        C("N15", kadRemICMS, 0);
        C("N17", kvICMSMonoOp, 0);
        C("N17", kpDif, 0, Forma::De4_15);
        C("N17", kvICMSMonoDif, 0);
        C("N17", kvICMSMono, 0);
        break;
    case TdfeCSTIcms::cst61:
        C("N15", kqBCMonoRet, 0);
        C("N15", kadRemICMSRet, 1);
        C("N17", kvICMSMonoRet, 1);
        break;
    default: break;
    }
}

void EscritorICMS::GrupoCSOSN() {
    using S = TdfeCSOSNIcms;
    switch (i_.CSOSN) {
    case S::csosn101:
        C("N29", kpCredSN, 1);
        C("N30", kvCredICMSSN, 1);
        break;
    case S::csosn201:
        BlocoST();
        BlocoFCPST();
        C("N29", kpCredSN, 1);
        C("N30", kvCredICMSSN, 1);
        break;
    case S::csosn202:
    case S::csosn203:
        BlocoST();
        BlocoFCPST();
        break;
    case S::csosn500:
        if (RetidoPresente()) BlocoRetido("N26.1", 1);
        if (versao_ >= 4) {
            BlocoFCPRetido();
            BlocoEfetivo();
        }
        break;
    case S::csosn900:
        if (Positivo(i_.vBC) || Positivo(i_.vICMS)) {
            ModBC();
            C("N15", kvBC, 1);
            C("N14", kpRedBC, 0);
            C("N16", kpICMS, 1);
            C("N17", kvICMS, 1);
        }
        if (Positivo(i_.vBCST) || Positivo(i_.vICMSST)) BlocoST();
        BlocoFCPST();
        if (Positivo(i_.pCredSN)) {
            C("N29", kpCredSN, 1);
            C("N30", kvCredICMSSN, 1);
        }
        break;
    default:
        // 102, 103, 300 and 400 carry nothing more.
        break;
    }
}

bool Forcar(TForcarGeracaoTag opcao, TdfeTipoAmbiente ambiente) {
    switch (opcao) {
    case TForcarGeracaoTag::fgtSempre: return true;
    case TForcarGeracaoTag::fgtSomenteProducao: return ambiente == TdfeTipoAmbiente::taProducao;
    case TForcarGeracaoTag::fgtSomenteHomologacao: return ambiente == TdfeTipoAmbiente::taHomologacao;
    default: return false;
    }
}

} // namespace

bool TNFeW::ForcarTagRejeicao938() const { return Forcar(Opcoes.ForcarGerarTagRejeicao938, NFe.Ide.tpAmb); }

bool TNFeW::ForcarTagRejeicao906() const {
    if (NFe.Ide.indFinal != TdfeConsumidorFinal::cfConsumidorFinal) return false;
    return Forcar(Opcoes.ForcarGerarTagRejeicao906, NFe.Ide.tpAmb);
}

std::string TNFeW::SufixoGrupoICMS(TdfeCSTIcms CST) const {
    switch (CST) {
    case TdfeCSTIcms::cst00: return "00";
    case TdfeCSTIcms::cst10: return "10";
    case TdfeCSTIcms::cst20: return "20";
    case TdfeCSTIcms::cst30: return "30";
    case TdfeCSTIcms::cst40:
    case TdfeCSTIcms::cst41:
    case TdfeCSTIcms::cst50: return "40";
    case TdfeCSTIcms::cst51: return "51";
    case TdfeCSTIcms::cst60: return "60";
    case TdfeCSTIcms::cst70: return "70";
    case TdfeCSTIcms::cst80: return "80";
    case TdfeCSTIcms::cst81: return "81";
    case TdfeCSTIcms::cst90: return "90";
    case TdfeCSTIcms::cstPart10:
    case TdfeCSTIcms::cstPart90: return "Part";
    case TdfeCSTIcms::cstRep41: return "ST";
    case TdfeCSTIcms::cstRep60: return Versao() >= 4 ? "ST" : "60";
    case TdfeCSTIcms::cst02: return "02";
    case TdfeCSTIcms::cst15: return "15";
    case TdfeCSTIcms::cst53: return "53";
    case TdfeCSTIcms::cst61: return "61";
    default: return {};
    }
}

void TNFeW::GerarGrupoICMS(int Index) {
    EscritorICMS(*this, NFe.Det.GetItem(Index).Imposto.ICMS).Escrever();
}

} // namespace dfeNFeW
