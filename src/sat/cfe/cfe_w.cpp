/*
 * Writes a CF-e from the TCFe model as XML text, one group at a time, into a shared Gerador that
 * also collects the alerts. GerarXml stores the mode, clears the document and runs the group
 * methods in document order; each method reads its part of CFe and opens and closes its own tags,
 * except infCFe, which GerarInfCFe opens and GerarXml closes. The mode flag ApenasTagsAplicacao
 * leaves out what the device fills in, and versaoDadosEnt decides which layout-dependent fields
 * appear. PIS and COFINS share helpers driven by label tables, as do their ST forms.
 */
#include "sat/cfe/cfe_w.h"

#include "fiscal_model/fiscal_utils.h"
#include "sat/cfe/cfe_texto.h"

namespace dfeCFe {

namespace {

constexpr auto tcStr = TdfeTipoCampo::tcStr;
constexpr auto tcEsp = TdfeTipoCampo::tcEsp;
constexpr auto tcInt = TdfeTipoCampo::tcInt;
constexpr auto tcDe2 = TdfeTipoCampo::tcDe2;
constexpr auto tcDe3 = TdfeTipoCampo::tcDe3;
constexpr auto tcDe4 = TdfeTipoCampo::tcDe4;
constexpr auto tcDatCFe = TdfeTipoCampo::tcDatCFe;
constexpr auto tcHorCFe = TdfeTipoCampo::tcHorCFe;

// Values for the occurrence argument of wCampo, which follows the minimum and maximum sizes: OBR
// marks a required field, OPC an optional one.
constexpr int OBR = 1;
constexpr int OPC = 0;

// Strictly above zero, so a negative amount counts as not informed, just like zero, wherever a
// group or a branch depends on this test.
bool Positivo(Currency v) { return v > Currency(); }

// Turns a CST text into a number so that ranges can be compared: "01" gives 1 and "49" gives 49.
// An empty text or one with a non-digit gives -1, which matches no branch in GerarContribuicao.
int CodigoNumerico(const std::string &codigo) {
    int v = 0;
    for (char c : codigo) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return codigo.empty() ? -1 : v;
}

// The element names and layout IDs of PIS and COFINS, which follow one rule.
struct RotulosContribuicao {
    // The two tables below are filled by position, so a member added or moved here must be added
    // or moved in kPIS and kCOFINS too. Swapping two neighbours still compiles, because nearly all
    // are plain strings.
    const char *grupo, *idGrupo;
    const char *idAliq, *idQtde, *idNT, *idSN, *idOutr;
    const char *idCST, *idBC, *tagAliquota, *idAliquota, *tagValor, *idValor, *idQBC, *idAliqProd;
    // Minimum sizes where the two taxes differ: minQBCQtde applies to qBCProd in the Qtde group
    // only, minValorAliq to the tax value in the Aliq group only. The other groups use fixed
    // minimums that are the same for both.
    int minQBCQtde, minValorAliq;
    const char *alertaPares;
};

constexpr RotulosContribuicao kPIS{
    "PIS", "Q01", "Q02", "Q03", "Q04", "Q05", "Q06", "Q07", "Q08", "pPIS", "Q09", "vPIS", "Q10", "Q11", "Q12", 1, 1,
    "As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>"};
constexpr RotulosContribuicao kCOFINS{
    "COFINS", "S01", "S02", "S03", "S04", "S05", "S06", "S07", "S08", "pCOFINS", "S09", "vCOFINS", "S10", "S11",
    "S12", 5, 3,
    "As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>"};

// The amounts of one tax, detached from TPIS and TCOFINS so that one function serves both.
// GerarImposto fills it by position: CST, base, rate, tax value, then the quantity pair. Five
// members in a row are Currency, so a wrong order there would not be caught by the compiler.
struct ValoresContribuicao {
    std::string cst;
    Currency vBC, aliquota, valor, qBCProd, vAliqProd;
};

// Writes the PIS or COFINS group, with the CST choosing the one subgroup inside it. The subgroup
// name is the tax name plus a suffix, so CST 01 under kPIS gives PISAliq and under kCOFINS
// COFINSAliq. A CST that no branch takes, such as 10 or an unreadable one (-1), leaves the outer
// group without a subgroup, and no alert is raised here.
void GerarContribuicao(TGerador &g, bool completo, const RotulosContribuicao &r, const ValoresContribuicao &v) {
    const int cst = CodigoNumerico(v.cst);
    g.wGrupo(r.grupo, r.idGrupo);
    // These local functions hold the fields that several subgroups share, and the order in which a
    // branch calls them is the order of the elements: CST first, then the base or quantity pair,
    // then the tax value.
    auto campoCST = [&] { g.wCampo(tcStr, r.idCST, "CST", 2, 2, OBR, v.cst, "Código de Situação Tributária"); };
    auto base = [&] {
        g.wCampo(tcDe2, r.idBC, "vBC", 3, 15, OBR, v.vBC, "Valor da Base de Cálculo");
        g.wCampo(tcDe4, r.idAliquota, r.tagAliquota, 5, 5, OBR, v.aliquota, "Alíquota em percentual");
    };
    auto quantidade = [&](int minQBC) {
        g.wCampo(tcDe4, r.idQBC, "qBCProd", minQBC, 16, OBR, v.qBCProd, "Quantidade Vendida");
        g.wCampo(tcDe4, r.idAliqProd, "vAliqProd", 5, 15, OBR, v.vAliqProd, "Alíquota em reais");
    };
    // The tax value is a result of the calculation, so the sale data leave it out while the base
    // and the rate are still sent.
    auto valor = [&](int minimo) {
        if (completo) g.wCampo(tcDe2, r.idValor, r.tagValor, minimo, 15, OBR, v.valor, "Valor do tributo");
    };
    const std::string sufixo = r.grupo;
    if (cst == 1 || cst == 2 || cst == 5) {
        g.wGrupo(sufixo + "Aliq", r.idAliq);
        campoCST();
        base();
        valor(r.minValorAliq);
        g.wGrupo("/" + sufixo + "Aliq");
    } else if (cst == 3) {
        g.wGrupo(sufixo + "Qtde", r.idQtde);
        campoCST();
        quantidade(r.minQBCQtde);
        valor(3);
        g.wGrupo("/" + sufixo + "Qtde");
    } else if (cst >= 4 && cst <= 9) {
        g.wGrupo(sufixo + "NT", r.idNT);
        campoCST();
        g.wGrupo("/" + sufixo + "NT");
    } else if (cst == 49) {
        g.wGrupo(sufixo + "SN", r.idSN);
        campoCST();
        g.wGrupo("/" + sufixo + "SN");
    } else if (cst >= 50 && cst <= 99) {
        g.wGrupo(sufixo + "Outr", r.idOutr);
        campoCST();
        // For these CSTs the amounts decide between the two ways of calculating, and the quantity
        // pair wins. With qBCProd 10, vAliqProd 0.50 and vBC 100.00, an alert is recorded and only
        // the quantity pair is written; with both quantity fields at zero, vBC and the rate are
        // written, even if they are zero as well.
        const bool porQuantidade = Positivo(v.qBCProd + v.vAliqProd);
        if (porQuantidade && Positivo(v.vBC + v.aliquota)) g.wAlerta(r.idOutr, sufixo + "Outr", "", r.alertaPares);
        if (porQuantidade) quantidade(5);
        else base();
        valor(3);
        g.wGrupo("/" + sufixo + "Outr");
    }
    g.wGrupo(std::string("/") + r.grupo);
}

// The element names and layout IDs of PIS-ST and COFINS-ST.
struct RotulosSubstituicao {
    // Filled by position, like the labels above. minQuantidade is the minimum size of both qBCProd
    // and vAliqProd, and ocorrValor tells whether the tax value is required: it is for PISST and
    // is not for COFINSST.
    const char *grupo, *idGrupo, *idBC, *tagAliquota, *idAliquota, *idQBC, *idAliqProd, *tagValor, *idValor;
    int minQuantidade, minValor, ocorrValor;
};

constexpr RotulosSubstituicao kPISST{"PISST", "R01", "R02", "pPIS", "R03", "R04", "R05", "vPIS", "R06", 5, 3, OBR};
constexpr RotulosSubstituicao kCOFINSST{"COFINSST", "T01", "T02", "pCOFINS", "T03", "T04", "T05", "vCOFINS", "T06",
                                        4, 1, OPC};

// Writes the PISST or COFINSST group, or nothing at all when none of the five amounts is positive.
// There is no CST here, so the amounts alone choose the form: any positive sum of qBCProd and
// vAliqProd selects the quantity pair, and vBC and the rate are then left out without an alert. In
// the sale data a group that is present only because of its tax value still appears, but without
// that value.
void GerarSubstituicao(TGerador &g, bool completo, const RotulosSubstituicao &r, Currency vBC, Currency aliquota,
                       Currency qBCProd, Currency vAliqProd, Currency valor) {
    if (!(Positivo(vBC) || Positivo(aliquota) || Positivo(qBCProd) || Positivo(vAliqProd) || Positivo(valor))) return;
    g.wGrupo(r.grupo, r.idGrupo);
    if (!Positivo(qBCProd + vAliqProd)) {
        g.wCampo(tcDe2, r.idBC, "vBC", 3, 15, OPC, vBC, "Valor da Base de Cálculo");
        g.wCampo(tcDe4, r.idAliquota, r.tagAliquota, 5, 5, OPC, aliquota, "Alíquota em percentual");
    } else {
        g.wCampo(tcDe4, r.idQBC, "qBCProd", r.minQuantidade, 16, OPC, qBCProd, "Quantidade Vendida");
        g.wCampo(tcDe4, r.idAliqProd, "vAliqProd", r.minQuantidade, 15, OPC, vAliqProd, "Alíquota em reais");
    }
    if (completo) g.wCampo(tcDe2, r.idValor, r.tagValor, r.minValor, 15, r.ocorrValor, valor, "Valor do tributo");
    g.wGrupo(std::string("/") + r.grupo);
}

} // namespace

// Only a reference to the model is kept, so the TCFe must outlive the writer, and changes made to
// it between two calls of GerarXml show up in the next document.
TCFeW::TCFeW(TCFe &cfe) : CFe(cfe) {
    Gerador.FIgnorarTagNivel = "|?xml version|CFe xmlns|infCFe versao|obsCont|obsFisco|";
}

// The argument is in hundredths of the version number: 8 stands for 0.08. LayoutDesde(8) therefore
// holds for 0.08 and 0.09 and fails for 0.07, where LayoutAte(7) holds. Both bounds are inclusive.
bool TCFeW::LayoutAte(int centesimos) const { return CFe.infCFe.versaoDadosEnt <= Currency::fromCents(centesimos); }
bool TCFeW::LayoutDesde(int centesimos) const { return CFe.infCFe.versaoDadosEnt >= Currency::fromCents(centesimos); }

// The mode is stored first because the group methods read it from the member instead of receiving
// it. The calls follow the order of the elements in the document, so reordering them changes the
// XML. The signature comes after infCFe is closed, which makes it a sibling of infCFe inside CFe.
bool TCFeW::GerarXml(bool apenasTagsAplicacao) {
    ApenasTagsAplicacao = apenasTagsAplicacao;
    Gerador.LimparDocumento();
    Gerador.wGrupo("CFe", "A01");
    GerarInfCFe();
    GerarIde();
    GerarEmit();
    GerarDest();
    GerarEntrega();
    GerarDet();
    GerarTotal();
    GerarPagto();
    GerarInfAdic();
    // From layout 0.08 on, the fiscal notes stand directly under infCFe and come from
    // CFe.obsFisco. Up to 0.07 GerarInfAdic writes them from a different collection,
    // InfAdic.obsFisco, so notes placed in the collection of the other layout do not reach the
    // XML.
    if (!ApenasTagsAplicacao && LayoutDesde(8)) EscreverObsFisco(Gerador, CFe.obsFisco, "ZA01", "ZA02", "ZA03");
    Gerador.wGrupo("/infCFe");
    EscreverAssinatura(Gerador, CFe.signature, Opcoes.GerarTagAssinatura, CFe.infCFe.ID);
    Gerador.wGrupo("/CFe");
    return Gerador.ListaDeAlertas.empty();
}

// Builds the start tag as one string, attributes included, and leaves the element open for the
// groups that follow. Sale data carry versaoDadosEnt alone, since the other versions and the Id
// belong to the finished document. The Id is free text here and is escaped by hand because it goes
// straight into the tag.
void TCFeW::GerarInfCFe() {
    const TInfCFe &inf = CFe.infCFe;
    std::string tag = "infCFe";
    if (!ApenasTagsAplicacao) {
        tag += " versao=\"" + inf.versao.toPlain(2) + "\"";
        tag += " versaoDadosEnt=\"" + inf.versaoDadosEnt.toPlain(2) + "\"";
        tag += " versaoSB=\"" + IntToStrComZeros(inf.versaoSB, 6) + "\"";
        tag += " Id=\"" + EscaparXML(inf.ID) + "\"";
    } else {
        tag += " versaoDadosEnt=\"" + inf.versaoDadosEnt.toPlain(2) + "\"";
    }
    Gerador.wGrupo(tag, "A01");
}

// Three fields are written in both modes: the CNPJ, signAC and the cash register number. The rest,
// including the document number, date, time and check digit, appears only in the complete CF-e,
// and the steps are interleaved so that each field keeps its place in the layout.
void TCFeW::GerarIde() {
    const Tide &ide = CFe.ide;
    const bool completo = !ApenasTagsAplicacao;
    Gerador.wGrupo("ide", "B01");
    if (completo) {
        Gerador.wCampo(tcInt, "B02", "cUF", 2, 2, OPC, ide.cUF, "Código da UF do emitente do Documento Fiscal");
        if (!CodigoUFValido(ide.cUF)) Gerador.wAlerta("B02", "cUF", "Código da UF", "Conteúdo inválido");
        Gerador.wCampo(tcInt, "B03", "cNF", 6, 6, OPC, ide.cNF, "Código numérico que compõe a Chave de Acesso");
        Gerador.wCampo(tcInt, "B04", "mod", 2, 2, OPC, ide.modelo, "Modelo do Documento Fiscal");
        Gerador.wCampo(tcInt, "B05", "nserieSAT", 9, 9, OPC, ide.nserieSAT, "Número de série do equipamento SAT");
        Gerador.wCampo(tcInt, "B06", "nCFe", 6, 6, OPC, ide.nCFe, "Número do Cupom Fiscal Eletrônico");
        Gerador.wCampo(tcDatCFe, "B07", "dEmi", 8, 8, OPC, ide.dEmi(), "Data de emissão");
        Gerador.wCampo(tcHorCFe, "B08", "hEmi", 6, 6, OPC, ide.hEmi(), "Hora de emissão");
        Gerador.wCampo(tcInt, "B09", "cDV", 1, 1, OPC, ide.cDV, "Dígito verificador da Chave de Acesso");
        Gerador.wCampo(tcStr, "B10", "tpAmb", 1, 1, OPC, TipoAmbienteToStr(ide.tpAmb), "Tipo de ambiente");
    }
    Gerador.wCampoCNPJCPF("B11", "B11", ide.CNPJ, true, true);
    Gerador.wCampo(tcStr, "B12", "signAC", 1, 344, OBR, ide.signAC, "Assinatura do Aplicativo Comercial");
    if (completo)
        Gerador.wCampo(tcStr, "B13", "assinaturaQRCODE", 344, 344, OPC, ide.assinaturaQRCODE,
                       "Assinatura digital para uso em QRCode");
    Gerador.wCampo(tcInt, "B14", "numeroCaixa", 3, 3, OBR, ide.numeroCaixa, "Número do caixa");
    Gerador.wGrupo("/ide");
}

void TCFeW::GerarEmit() {
    const TEmit &emit = CFe.Emit;
    const bool completo = !ApenasTagsAplicacao;
    Gerador.wGrupo("emit", "C01");
    Gerador.wCampoCNPJCPF("C02", "C02a", emit.CNPJ, true, true);
    if (completo) {
        Gerador.wCampo(tcStr, "C03", "xNome", 1, 60, OPC, emit.xNome, "Razão Social ou Nome do emitente");
        Gerador.wCampo(tcStr, "C04", "xFant", 1, 60, OPC, emit.xFant, "Nome fantasia");
        const TenderEmit &end = emit.EnderEmit;
        Gerador.wGrupo("enderEmit", "C05");
        Gerador.wCampo(tcStr, "C06", "xLgr", 2, 60, OPC, end.xLgr, "Logradouro");
        Gerador.wCampo(tcStr, "C07", "nro", 1, 60, OPC, AjustarNumeroTresDigitos(Opcoes.AjustarTagNro, end.nro),
                       "Número");
        Gerador.wCampo(tcStr, "C08", "xCpl", 1, 60, OPC, end.xCpl, "Complemento");
        Gerador.wCampo(tcStr, "C09", "xBairro", 2, 60, OPC, end.xBairro, "Bairro");
        Gerador.wCampo(tcStr, "C10", "xMun", 2, 60, OPC, end.xMun, "Nome do município");
        Gerador.wCampo(tcInt, "C11", "CEP", 8, 8, OPC, end.CEP, "Código do CEP");
        Gerador.wGrupo("/enderEmit");
    }
    EscreverIE(Gerador, emit.IE);
    // A blank IM suppresses two fields, not one: cRegTribISSQN below is also written only when
    // there is an IM, whatever regime the model holds.
    const bool temIM = !Aparar(emit.IM).empty();
    if (temIM) Gerador.wCampo(tcStr, "C13", "IM", 1, 15, OBR, emit.IM, "Inscrição Municipal");
    if (completo)
        Gerador.wCampo(tcInt, "C14", "cRegTrib", 1, 1, OBR, RegTribToStr(emit.cRegTrib), "Código de Regime Tributário");
    if (temIM && emit.cRegTribISSQN != TdfeRegTribISSQN::RTISSNenhum)
        Gerador.wCampo(tcInt, "C15", "cRegTribISSQN", 1, 1, OBR, RegTribISSQNToStr(emit.cRegTribISSQN),
                       "Regime Especial de Tributação do ISSQN");
    Gerador.wCampo(tcStr, "C16", "indRatISSQN", 1, 1, OBR, IndRatISSQNToStr(emit.indRatISSQN),
                   "Indicador de rateio do Desconto sobre subtotal entre itens sujeitos à tributação pelo ISSQN");
    Gerador.wGrupo("/emit");
}

// The dest group is written even when the customer is not identified, in contrast to entrega,
// which disappears when it is empty.
void TCFeW::GerarDest() {
    Gerador.wGrupo("dest", "E01");
    Gerador.wCampoCNPJCPF("E02", "E03", CFe.Dest.CNPJCPF, false, true);
    Gerador.wCampo(tcStr, "E04", "xNome", 1, 60, OPC, CFe.Dest.xNome, "Razão Social ou Nome do destinatário");
    Gerador.wGrupo("/dest");
}

void TCFeW::GerarEntrega() {
    const TEntrega &e = CFe.Entrega;
    if (e.Vazia()) return;
    Gerador.wGrupo("entrega", "G01");
    Gerador.wCampo(tcStr, "G02", "xLgr", 2, 60, OBR, e.xLgr, "Logradouro");
    Gerador.wCampo(tcStr, "G03", "nro", 1, 60, OBR, AjustarNumeroTresDigitos(Opcoes.AjustarTagNro, e.nro), "Número");
    Gerador.wCampo(tcStr, "G04", "xCpl", 1, 60, OPC, e.xCpl, "Complemento");
    Gerador.wCampo(tcStr, "G05", "xBairro", 1, 60, OBR, e.xBairro, "Bairro");
    Gerador.wCampo(tcStr, "G06", "xMun", 2, 60, OBR, e.xMun, "Nome do município");
    Gerador.wCampo(tcStr, "G07", "UF", 2, 2, OBR, e.UF, "Sigla da UF");
    if (!SiglaUFValida(e.UF)) Gerador.wAlerta("G07", "UF", "Sigla da UF", "Conteúdo inválido");
    Gerador.wGrupo("/entrega");
}

// Items beyond 500 are still written; the limit only adds one alert before the loop. The nItem
// attribute is the number stored in the item, not its position in the loop, so the caller must
// number the items. The item is taken as non-const because GerarProd changes it.
void TCFeW::GerarDet() {
    if (CFe.Det.Count() > 500)
        Gerador.wAlerta("H01", "det", "Grupo do detalhamento de Produtos e Serviços",
                        "Número de ocorrências maior que o máximo permitido - Máximo 500");
    for (int i = 0; i < CFe.Det.Count(); ++i) {
        TDetCollectionItem &item = CFe.Det.GetItem(i);
        Gerador.wGrupo("det nItem=\"" + std::to_string(item.nItem) + "\"", "H01");
        GerarProd(item);
        GerarImposto(item);
        Gerador.wCampo(tcStr, "V01", "infAdProd", 1, 500, OPC, item.infAdProd, "Informações adicionais do produto");
        Gerador.wGrupo("/det");
    }
}

void TCFeW::GerarProd(TDetCollectionItem &item) {
    TProd &p = item.Prod;
    const bool completo = !ApenasTagsAplicacao;
    // The rule must be set before I11 writes it, and it replaces whatever the caller had stored.
    // Fuel gets truncation and a unit price with three decimals at I09; other products get
    // rounding and two.
    p.indRegra = p.EhCombustivel ? TdfeindRegra::irTruncamento : TdfeindRegra::irArredondamento;
    Gerador.wGrupo("prod", "I01");
    Gerador.wCampo(tcStr, "I02", "cProd", 1, 60, OBR, p.cProd, "Código do produto ou serviço");
    Gerador.wCampo(tcStr, "I03", "cEAN", 8, 14, OPC, p.cEAN, "GTIN (Global Trade Item Number) do produto");
    Gerador.wCampo(tcStr, "I04", "xProd", 1, 120, OBR, p.xProd, "Descrição do produto ou serviço");
    Gerador.wCampo(tcStr, "I05", "NCM", 2, 8, OPC, p.NCM, "Código NCM");
    if (LayoutDesde(8)) Gerador.wCampo(tcStr, "I05w", "CEST", 7, 7, OPC, p.CEST, "Código CEST");
    // Only the digits are written, so a CFOP stored as "5.102" goes out as "5102" and fits the
    // size of four.
    Gerador.wCampo(tcEsp, "I06", "CFOP", 4, 4, OBR, SomenteNumeros(p.CFOP), "CFOP");
    Gerador.wCampo(tcStr, "I07", "uCom", 1, 6, OBR, p.uCom, "Unidade comercial");
    Gerador.wCampo(tcDe4, "I08", "qCom", 5, 15, OBR, p.qCom, "Quantidade Comercial");
    Gerador.wCampo(p.EhCombustivel ? tcDe3 : tcDe2, "I09", "vUnCom", 3, 15, OBR, p.vUnCom,
                   "Valor unitário de comercialização");
    if (completo) Gerador.wCampo(tcDe2, "I10", "vProd", 3, 15, OBR, p.vProd, "Valor bruto dos produtos");
    Gerador.wCampo(tcStr, "I11", "indRegra", 1, 1, OBR, IndRegraToStr(p.indRegra), "Indicador da regra de cálculo");
    Gerador.wCampo(tcDe2, "I12", "vDesc", 3, 15, OPC, p.vDesc, "Valor do desconto");
    Gerador.wCampo(tcDe2, "I13", "vOutro", 3, 15, OPC, p.vOutro, "Outras despesas acessórias");
    if (completo) {
        Gerador.wCampo(tcDe2, "I14", "vItem", 3, 15, OBR, p.vItem, "Valor líquido do Item");
        Gerador.wCampo(tcDe2, "I15", "vRatDesc", 3, 15, OPC, p.vRatDesc, "Rateio do desconto sobre subtotal");
        Gerador.wCampo(tcDe2, "I16", "vRatAcr", 3, 15, OPC, p.vRatAcr, "Rateio do acréscimo sobre subtotal");
    }
    for (int i = 0; i < p.obsFiscoDet.Count(); ++i) {
        const TobsFiscoDetCollectionItem &o = p.obsFiscoDet.GetItem(i);
        // The field name is placed in an attribute, so it is escaped here; an unescaped quote or
        // ampersand would break the tag.
        Gerador.wGrupo("obsFiscoDet xCampoDet=\"" + EscaparXML(o.xCampoDet) + "\"", "I18");
        Gerador.wCampo(tcStr, "I19", "xTextoDet", 1, 60, OBR, o.xTextoDet, "Conteúdo do campo");
        Gerador.wGrupo("/obsFiscoDet");
    }
    Gerador.wGrupo("/prod");
}

void TCFeW::GerarImposto(const TDetCollectionItem &item) {
    const TImposto &imp = item.Imposto;
    const bool completo = !ApenasTagsAplicacao;
    Gerador.wGrupo("imposto", "M01");
    Gerador.wCampo(tcDe2, "M02", "vItem12741", 3, 15, OPC, imp.vItem12741, "Valor aproximado dos tributos do Produto");
    // An item is taxed either as a service or as goods, and cNatOp above zero is what marks it as
    // a service. GerarISSQN may still write nothing when its amounts are all zero, and ICMS is not
    // used as a fallback then.
    if (imp.ISSQN.cNatOp > 0) GerarISSQN(imp.ISSQN);
    else GerarICMS(imp.ICMS);
    GerarContribuicao(Gerador, completo, kPIS,
                      {CSTPisToStr(imp.PIS.CST), imp.PIS.vBC, imp.PIS.pPIS, imp.PIS.vPIS, imp.PIS.qBCProd,
                       imp.PIS.vAliqProd});
    GerarPISST(imp.PISST);
    GerarContribuicao(Gerador, completo, kCOFINS,
                      {CSTCofinsToStr(imp.COFINS.CST), imp.COFINS.vBC, imp.COFINS.pCOFINS, imp.COFINS.vCOFINS,
                       imp.COFINS.qBCProd, imp.COFINS.vAliqProd});
    GerarCOFINSST(imp.COFINSST);
    Gerador.wGrupo("/imposto");
}

// The issuer's tax regime, not the item, decides whether CST or CSOSN is read; the other one is
// ignored even if filled. Several codes share a subgroup: CST 00, 20 and 90 all go to ICMS00,
// while 40, 41, 50 and 60 go to ICMS40, which has no rate. A code outside the lists leaves sub
// empty, and the ICMS group is then written with nothing inside.
void TCFeW::GerarICMS(const TICMS &icms) {
    const bool completo = !ApenasTagsAplicacao;
    std::string sub;
    bool comAliquota = false;
    if (CFe.Emit.cRegTrib == TdfeRegTrib::RTRegimeNormal) {
        switch (icms.CST) {
        case TdfeCSTIcms::cst00:
        case TdfeCSTIcms::cst20:
        case TdfeCSTIcms::cst90: sub = "ICMS00"; comAliquota = true; break;
        case TdfeCSTIcms::cst40:
        case TdfeCSTIcms::cst41:
        case TdfeCSTIcms::cst50:
        case TdfeCSTIcms::cst60: sub = "ICMS40"; break;
        default: break;
        }
    } else {
        switch (icms.CSOSN) {
        case TdfeCSOSNIcms::csosn102:
        case TdfeCSOSNIcms::csosn300:
        case TdfeCSOSNIcms::csosn400:
        case TdfeCSOSNIcms::csosn500: sub = "ICMSSN102"; break;
        case TdfeCSOSNIcms::csosn900: sub = "ICMSSN900"; comAliquota = true; break;
        default: break;
        }
    }
    Gerador.wGrupo("ICMS", "N01");
    if (!sub.empty()) {
        Gerador.wGrupo(sub);
        Gerador.wCampo(tcStr, "N06", "Orig", 1, 1, OBR, OrigemMercadoriaToStr(icms.orig), "Origem da mercadoria");
        if (CFe.Emit.cRegTrib == TdfeRegTrib::RTRegimeNormal)
            Gerador.wCampo(tcStr, "N07", "CST", 2, 2, OBR, CSTIcmsToStr(icms.CST), "Tributação do ICMS");
        else
            Gerador.wCampo(tcStr, "N10", "CSOSN", 3, 3, OBR, CSOSNIcmsToStr(icms.CSOSN),
                           "Código de Situação da Operação - Simples Nacional");
        if (comAliquota) {
            Gerador.wCampo(tcDe2, "N08", "pICMS", 3, 5, OBR, icms.pICMS, "Alíquota efetiva do imposto");
            if (completo) Gerador.wCampo(tcDe2, "N09", "vICMS", 3, 15, OBR, icms.vICMS, "Valor do ICMS");
        }
        Gerador.wGrupo("/" + sub);
    }
    Gerador.wGrupo("/ICMS");
}

void TCFeW::GerarPISST(const TPISST &p) {
    GerarSubstituicao(Gerador, !ApenasTagsAplicacao, kPISST, p.vBc, p.pPis, p.qBCProd, p.vAliqProd, p.vPIS);
}

void TCFeW::GerarCOFINSST(const TCOFINSST &c) {
    GerarSubstituicao(Gerador, !ApenasTagsAplicacao, kCOFINSST, c.vBC, c.pCOFINS, c.qBCProd, c.vAliqProd, c.vCOFINS);
}

void TCFeW::GerarISSQN(const TISSQN &s) {
    // One positive amount among the four is enough to write the whole group, and the required
    // fields then appear even at zero. The test is the same in both modes, although vBC and vISSQN
    // themselves are written only in the complete CF-e.
    if (!(Positivo(s.vDeducISSQN) || Positivo(s.vBC) || Positivo(s.vAliq) || Positivo(s.vISSQN))) return;
    const bool completo = !ApenasTagsAplicacao;
    Gerador.wGrupo("ISSQN", "U01");
    Gerador.wCampo(tcDe2, "U02", "vDeducISSQN", 3, 15, OBR, s.vDeducISSQN, "Valor dedução para redução da base");
    if (completo) Gerador.wCampo(tcDe2, "U03", "vBC", 3, 15, OBR, s.vBC, "Valor da base de cálculo do ISSQN");
    Gerador.wCampo(tcDe2, "U04", "vAliq", 5, 5, OBR, s.vAliq, "Alíquota do ISSQN");
    if (completo) Gerador.wCampo(tcDe2, "U05", "vISSQN", 3, 15, OBR, s.vISSQN, "Valor do ISSQN");
    Gerador.wCampo(tcInt, "U06", "cMunFG", 7, 7, OPC, s.cMunFG, "Município de ocorrência do fato gerador");
    if (!CodigoMunicipioValido(s.cMunFG))
        Gerador.wAlerta("U06", "cMunFG", "Município de ocorrência do fato gerador", "Conteúdo inválido");
    Gerador.wCampo(tcStr, "U07", "cListServ", 5, 5, OPC, s.cListServ, "Item da lista de serviços");
    Gerador.wCampo(tcStr, "U08", "cServTribMun", 20, 20, OPC, s.cServTribMun, "Código do serviço tributável no município");
    Gerador.wCampo(tcInt, "U09", "cNatOp", 2, 2, OBR, s.cNatOp, "Natureza da operação de ISSQN");
    Gerador.wCampo(tcStr, "U10", "indIncFisc", 1, 1, OBR, IndIncentivoToStr(s.indIncFisc), "Indicador de incentivo fiscal");
    Gerador.wGrupo("/ISSQN");
}

// The totals are copied from the model, not added up from the items. Sale data keep only the
// discount or surcharge on the subtotal and vCFeLei12741. In the complete CF-e the ICMSTot and
// ISSQNtot groups vanish when none of their amounts is positive, but vCFe is always passed to the
// generator.
void TCFeW::GerarTotal() {
    const TTotal &t = CFe.Total;
    const bool completo = !ApenasTagsAplicacao;
    Gerador.wGrupo("total", "W01");
    if (completo) {
        const TICMSTot &i = t.ICMSTot;
        if (Positivo(i.vICMS) || Positivo(i.vProd) || Positivo(i.vDesc) || Positivo(i.vPIS) || Positivo(i.vCOFINS)
            || Positivo(i.vPISST) || Positivo(i.vCOFINSST) || Positivo(i.vOutro)) {
            Gerador.wGrupo("ICMSTot", "W02");
            Gerador.wCampo(tcDe2, "W03", "vICMS", 3, 15, OBR, i.vICMS, "Valor Total do ICMS");
            Gerador.wCampo(tcDe2, "W04", "vProd", 3, 15, OBR, i.vProd, "Valor Total dos produtos e serviços");
            Gerador.wCampo(tcDe2, "W05", "vDesc", 3, 15, OBR, i.vDesc, "Valor Total do Desconto");
            Gerador.wCampo(tcDe2, "W06", "vPIS", 3, 15, OBR, i.vPIS, "Valor Total do PIS");
            Gerador.wCampo(tcDe2, "W07", "vCOFINS", 3, 15, OBR, i.vCOFINS, "Valor Total do COFINS");
            Gerador.wCampo(tcDe2, "W08", "vPISST", 3, 15, OBR, i.vPISST, "Valor Total do PIS ST");
            Gerador.wCampo(tcDe2, "W09", "vCOFINSST", 3, 15, OBR, i.vCOFINSST, "Valor Total do COFINS ST");
            Gerador.wCampo(tcDe2, "W10", "vOutro", 3, 15, OBR, i.vOutro, "Outras despesas acessórias");
            Gerador.wGrupo("/ICMSTot");
        }
        Gerador.wCampo(tcDe2, "W11", "vCFe", 3, 15, OBR, t.vCFe, "Valor Total do CF-e");
        const TISSQNtot &s = t.ISSQNtot;
        if (Positivo(s.vBC) || Positivo(s.vISS) || Positivo(s.vPIS) || Positivo(s.vCOFINS) || Positivo(s.vPISST)
            || Positivo(s.vCOFINSST)) {
            Gerador.wGrupo("ISSQNtot", "W12");
            Gerador.wCampo(tcDe2, "W13", "vBC", 3, 15, OBR, s.vBC, "Base de Cálculo do ISSQN");
            Gerador.wCampo(tcDe2, "W14", "vISS", 3, 15, OBR, s.vISS, "Valor Total do ISSQN");
            Gerador.wCampo(tcDe2, "W15", "vPIS", 3, 15, OBR, s.vPIS, "Valor total do PIS sobre serviços");
            Gerador.wCampo(tcDe2, "W16", "vCOFINS", 3, 15, OBR, s.vCOFINS, "Valor total da COFINS sobre serviços");
            Gerador.wCampo(tcDe2, "W17", "vPISST", 3, 15, OBR, s.vPISST, "Valor total do PIS ST sobre serviços");
            Gerador.wCampo(tcDe2, "W18", "vCOFINSST", 3, 15, OBR, s.vCOFINSST, "Valor total da COFINS ST sobre serviços");
            Gerador.wGrupo("/ISSQNtot");
        }
    }
    const TDescAcrEntr &d = t.DescAcrEntr;
    if (Positivo(d.vDescSubtot) || Positivo(d.vAcresSubtot)) {
        Gerador.wGrupo("DescAcrEntr", "W19");
        Gerador.wCampo(tcDe2, "W20", "vDescSubtot", 3, 15, OPC, d.vDescSubtot, "Valor de Desconto sobre Subtotal");
        Gerador.wCampo(tcDe2, "W21", "vAcresSubtot", 3, 15, OPC, d.vAcresSubtot, "Valor de Acréscimo sobre Subtotal");
        Gerador.wGrupo("/DescAcrEntr");
    }
    Gerador.wCampo(tcDe2, "W22", "vCFeLei12741", 3, 15, OBR, t.vCFeLei12741, "Valor aproximado dos tributos do CF-e");
    Gerador.wGrupo("/total");
}

// More than ten payments raise one alert, and all of them are written. The authorization number
// enters only from layout 0.09, and the change is left to the complete CF-e.
void TCFeW::GerarPagto() {
    const TMPCollection &pagto = CFe.Pagto;
    Gerador.wGrupo("pgto", "WA01");
    if (pagto.Count() > 10)
        Gerador.wAlerta("WA02", "MP", "Grupo de informações sobre Pagamento",
                        "Número de ocorrências maior que o máximo permitido - Máximo 10");
    for (int i = 0; i < pagto.Count(); ++i) {
        const TMPCollectionItem &mp = pagto.GetItem(i);
        Gerador.wGrupo("MP", "WA02");
        Gerador.wCampo(tcStr, "WA03", "cMP", 2, 2, OPC, CodigoMPToStr(mp.cMP), "Código do Meio de Pagamento");
        Gerador.wCampo(tcDe2, "WA04", "vMP", 3, 15, OBR, mp.vMP, "Valor do Meio de Pagamento");
        Gerador.wCampo(tcInt, "WA05", "cAdmC", 3, 3, OPC, mp.cAdmC, "Credenciadora de cartão de débito ou crédito");
        if (LayoutDesde(9)) Gerador.wCampo(tcStr, "WA07", "cAut", 1, 20, OPC, mp.cAut, "Número da autorização");
        Gerador.wGrupo("/MP");
    }
    if (!ApenasTagsAplicacao) Gerador.wCampo(tcDe2, "WA06", "vTroco", 3, 15, OBR, pagto.vTroco, "Valor do troco");
    Gerador.wGrupo("/pgto");
}

void TCFeW::GerarInfAdic() {
    const TInfAdic &inf = CFe.InfAdic;
    // Blank text counts as no text, but notes alone are enough to open the group, even in the sale
    // data, where they are not written.
    if (Aparar(inf.infCpl).empty() && inf.obsFisco.Count() == 0) return;
    Gerador.wGrupo("infAdic", "Z01");
    // A complementary text is free text: its runs of blanks are the operator's.
    const bool espacos = Gerador.Opcoes.RetirarEspacos;
    Gerador.Opcoes.RetirarEspacos = false;
    Gerador.wCampo(tcStr, "Z02", "infCpl", 1, 5000, OPC, inf.infCpl, "Informações complementares de interesse do Contribuinte");
    // The saved value is put back, not simply true, because the generator is shared with the
    // groups written later and the caller may have switched the option off.
    Gerador.Opcoes.RetirarEspacos = espacos;
    if (LayoutAte(7) && !ApenasTagsAplicacao) EscreverObsFisco(Gerador, inf.obsFisco, "Z03", "Z04", "Z05");
    Gerador.wGrupo("/infAdic");
}

} // namespace dfeCFe
