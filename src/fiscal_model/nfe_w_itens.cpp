// The items of the note: det with its product group (prod) and the specific product groups, and
// the frame of the item's taxes, which decides which tax groups an item carries.

#include "fiscal_model/nfe_w.h"

#include "fiscal_model/conversao_nfe.h"
#include "fiscal_model/dfe_util.h"
#include "fiscal_model/fiscal_utils.h"
#include "fiscal_model/gtin.h"
#include "fiscal_model/nfe_w_campos.h"

using namespace dfeNFe;

namespace dfeNFeW {

using namespace campos;

namespace {

const char *const kSemGTIN = "SEM GTIN";
const char *const kHomologacaoItem = "NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL";
const char *const kNumeroItem = "Numero do item";

// A state abbreviation, or "EX" for abroad.
bool UFOuExterior(const std::string &uf) { return uf == "EX" || SiglaUFValida(uf); }

void AlertaMaximo(TGerador &g, const char *id, const char *tag, int maximo) {
    g.wAlerta(id, tag, kNumeroItem, kMaximo + std::to_string(maximo));
}

} // namespace

void TNFeW::GerarDet() {
    for (int i = 0; i < NFe.Det.Count(); ++i) {
        TDetCollectionItem &det = NFe.Det.GetItem(i);
        const std::string nItem = std::to_string(det.Prod.nItem);
        Gerador.wGrupo("det nItem=\"" + nItem + "\"", "H01");
        Gerador.gtCampo("nItem", nItem);
        GerarDetProd(i);
        GerarDetImposto(i);
        if (det.pDevol > Currency()) GerarGrupoImpostoDevol(i);
        Gerador.IDNivel = "H01";
        Gerador.wCampo(tcStr, "V01", "infAdProd", 1, 500, 0, det.infAdProd, "Informações adicionais do Produto");
        GerarGrupoObsItem(i);
        Gerador.wGrupo("/det");
    }
    if (NFe.Det.Count() > 990) AlertaMaximo(Gerador, "H02", "nItem", 990);
}

void TNFeW::GerarDetProd(int Index) {
    TProd &prod = NFe.Det.GetItem(Index).Prod;
    if (Versao() >= 4) {
        // The layout asks for the words "SEM GTIN" where a product has no bar code number.
        if (EmBranco(prod.cEAN)) prod.cEAN = kSemGTIN;
        if (EmBranco(prod.cEANTrib)) prod.cEANTrib = kSemGTIN;
    }
    auto alertaGTIN = [this](const char *id, const char *tag, const char *desc, const std::string &valor) {
        // The field writer trims what it writes; the check looks at the same text.
        const std::string gtin = Aparar(valor);
        if (gtin.empty() || gtin == kSemGTIN) return;
        const std::string msg = ValidarGTIN(gtin);
        if (!msg.empty()) Gerador.wAlerta(id, tag, desc, msg);
    };

    Gerador.wGrupo("prod", "I01");
    Gerador.wCampo(tcStr, "I02", "cProd", 1, 60, 1, prod.cProd, "Código do produto ou serviço");
    Gerador.wCampo(tcStr, "I03", "cEAN", 0, 14, 1, prod.cEAN, "Código de Barra do Item");
    alertaGTIN("I03", "cEAN", "Código de Barra do Item", prod.cEAN);
    Gerador.wCampo(tcStr, "I03a", "cBarra", 3, 30, 0, prod.cBarra, "Código de Barras próprio ou de terceiros");
    const bool homologacaoNFCe = prod.nItem == 1 && NFe.Ide.modelo == 65
                                 && NFe.Ide.tpAmb == TdfeTipoAmbiente::taHomologacao;
    Gerador.wCampo(tcStr, "I04", "xProd", 1, 120, 1, homologacaoNFCe ? std::string(kHomologacaoItem) : prod.xProd,
                   "Descrição do Produto ou Serviço");
    Gerador.wCampo(tcStr, "I05", "NCM", 2, 8, 1, prod.NCM, "Código NCM");
    const std::size_t digitosNCM = SomenteNumeros(prod.NCM).size();
    if (digitosNCM != 2 && digitosNCM != 8) AlertaConteudoInvalido("I05", "NCM", "Código NCM");
    GerarDetProdNVE(prod);

    const std::string cest = SomenteNumeros(prod.CEST);
    const char *descCEST = "Código Identificador da Substitução Tributária";
    if (Versao() < 4) {
        Gerador.wCampo(tcStr, "I05w", "CEST", 7, 7, 0, cest, descCEST);
    } else {
        if (!cest.empty()) {
            Gerador.wCampo(tcStr, "I05c", "CEST", 7, 7, 1, cest, descCEST);
            Gerador.wCampo(tcStr, "I05d", "indEscala", 1, 1, 0, IndEscalaToStr(prod.indEscala),
                           "Indicador de Escala de Produção");
            Gerador.wCampo(tcStr, "I05e", "CNPJFab", 14, 14, 0, prod.CNPJFab, "CNPJ do Fabricante da Mercadoria");
        }
        Gerador.wCampo(tcStr, "I05f", "cBenef", 8, 10, 0, prod.cBenef,
                       "Código de Benefício Fiscal na UF aplicado ao item");
    }
    Gerador.wCampo(tcStr, "I06", "EXTIPI", 2, 3, 0, prod.EXTIPI, "EX_TIPI");
    Gerador.wCampo(tcEsp, "I08", "CFOP", 4, 4, 1, SomenteNumeros(prod.CFOP), "CFOP");
    Gerador.wCampo(tcStr, "I09", "uCom", 1, 6, 1, prod.uCom, "Unidade Comercial");
    Gerador.wCampo(tcDe4, "I10", "qCom", 0, 15, 1, prod.qCom, "Quantidade Comercial");
    Gerador.wCampo(tcDe10, "I10a", "vUnCom", 0, 21, 1, prod.vUnCom, "Valor Unitário de Comercialização");
    Gerador.wCampo(tcDe2, "I11", "vProd", 0, 15, 1, prod.vProd, "Valor Total Bruto dos Produtos ou Serviços");
    Gerador.wCampo(tcStr, "I12", "cEANTrib", 0, 14, 1, prod.cEANTrib, "Código de Barra do Item Tributação");
    alertaGTIN("I12", "cEANTrib", "Código de Barra do Item Tributação", prod.cEANTrib);
    Gerador.wCampo(tcStr, "I12a", "cBarraTrib", 3, 30, 0, prod.cBarraTrib,
                   "Código de Barras próprio ou de terceiros (Tributação)");
    Gerador.wCampo(tcStr, "I13", "uTrib", 1, 6, 1, prod.uTrib, "Unidade Tributável");
    Gerador.wCampo(tcDe4, "I14", "qTrib", 0, 15, 1, prod.qTrib, "Quantidade Tributável");
    Gerador.wCampo(tcDe10, "I14a", "vUnTrib", 0, 21, 1, prod.vUnTrib, "Valor unitário de Tributação");
    Gerador.wCampo(tcDe2, "I15", "vFrete", 0, 15, 0, prod.vFrete, "Valor Total do Frete");
    Gerador.wCampo(tcDe2, "I16", "vSeg", 0, 15, 0, prod.vSeg, "Valor Total do Seguro");
    Gerador.wCampo(tcDe2, "I17", "vDesc", 0, 15, 0, prod.vDesc, "Valor do desconto");
    Gerador.wCampo(tcDe2, "I17a", "vOutro", 0, 15, 0, prod.vOutro, "Outras Despesas Acessórias");
    Gerador.wCampo(tcStr, "I17b", "indTot", 1, 1, 1, IndicadorTotalToStr(prod.IndTot),
                   "Indicador de soma no total da NFe");
    GerarDetProdDI(prod);
    GerarDetProdDetExport(prod);
    Gerador.wCampo(tcStr, "I30", "xPed", 1, 15, 0, prod.xPed, "Pedido");
    Gerador.wCampo(tcStr, "I31", "nItemPed", 1, 6, 0, SomenteNumeros(prod.nItemPed),
                   "Item do Pedido de Compra da DI – adição");
    Gerador.wCampo(tcStr, "I70", "nFCI", 36, 36, 0, prod.nFCI, "Número de Controle da FCI");
    if (Versao() >= 4) GerarDetProdRastro(prod);
    GerarDetProdVeicProd(prod);
    GerarDetProdMed(prod);
    GerarDetProdArma(prod);
    GerarDetProdComb(prod);
    Gerador.wCampo(tcStr, "L109", "nRECOPI", 20, 20, 0, prod.nRECOPI, "Número do RECOPI");
    if (!EmBranco(prod.nRECOPI) && !NumeroRECOPIValido(prod.nRECOPI))
        AlertaConteudoInvalido("L109", "nRECOPI", "Número do RECOPI");
    Gerador.wGrupo("/prod");
}

void TNFeW::GerarDetProdNVE(const TProd &prod) {
    const char *desc = "Nomenclatura de Valor Aduaneiro e Estatística";
    for (int i = 0; i < prod.NVE.Count(); ++i) {
        const std::string &nve = prod.NVE.GetItem(i).NVE;
        Gerador.wCampo(tcStr, "I05a", "NVE", 6, 6, 0, nve, desc);
        if (!NVEValido(nve)) AlertaConteudoInvalido("I05a", "NVE", desc);
    }
    if (prod.NVE.Count() > 8) AlertaMaximo(Gerador, "I05a", "NVE", 8);
}

void TNFeW::GerarDetProdDI(const TProd &prod) {
    for (int i = 0; i < prod.DI.Count(); ++i) {
        const TDICollectionItem &di = prod.DI.GetItem(i);
        Gerador.wGrupo("DI", "I18");
        Gerador.wCampo(tcStr, "I19", "nDI", 1, 15, 1, di.nDi, "Numero do Documento de Importação DI/DSI/DA");
        Gerador.wCampo(tcDat, "I20", "dDI", 10, 10, 1, di.dDi, "Data de registro da DI/DSI/DA");
        Gerador.wCampo(tcStr, "I21", "xLocDesemb", 1, 60, 1, di.xLocDesemb, "Local de Desembaraço");
        const char *descUF = "Sigla da UF onde ocorreu o Desembaraço Aduaneiro";
        Gerador.wCampo(tcStr, "I22", "UFDesemb", 2, 2, 1, di.UFDesemb, descUF);
        if (!UFOuExterior(di.UFDesemb)) AlertaConteudoInvalido("I22", "UFDesemb", descUF);
        Gerador.wCampo(tcDat, "I23", "dDesemb", 10, 10, 1, di.dDesemb, "Data do Desembaraço Aduaneiro");
        if (Versao() >= 3) {
            Gerador.wCampo(tcStr, "I23a", "tpViaTransp", 1, 2, 1, TipoViaTranspToStr(di.tpViaTransp),
                           "Via de Transporte Internacional");
            Gerador.wCampo(tcDe2, "I23b", "vAFRMM", 0, 15, di.tpViaTransp == TdfeTipoViaTransp::tvMaritima ? 1 : 0,
                           di.vAFRMM, "Valor da AFRMM");
            Gerador.wCampo(tcStr, "I23c", "tpIntermedio", 1, 1, 1, TipoIntermedioToStr(di.tpIntermedio),
                           "Forma de Importação");
            Gerador.wCampo(tcStr, "I23d", "CNPJ", 14, 14, 0, di.CNPJ, "CNPJ(MF)");
            Gerador.wCampo(tcStr, "I23e", "UFTerceiro", 2, 2, 0, di.UFTerceiro, "Sigla da UF");
            if (!di.UFTerceiro.empty() && !UFOuExterior(di.UFTerceiro))
                AlertaConteudoInvalido("I23e", "UFTerceiro", "Sigla da UF");
        }
        Gerador.wCampo(tcStr, "I24", "cExportador", 1, 60, 1, di.cExportador, "Código do exportador");
        for (int j = 0; j < di.adi.Count(); ++j) {
            const TAdiCollectionItem &adi = di.adi.GetItem(j);
            Gerador.wGrupo("adi", "I25");
            Gerador.wCampo(tcInt, "I26", "nAdicao", 1, 3, 0, adi.nAdicao, "Numero da Adição");
            Gerador.wCampo(tcInt, "I27", "nSeqAdic", 1, 5, 1, adi.nSeqAdi, "Numero seqüencial do item dentro da adição");
            Gerador.wCampo(tcStr, "I28", "cFabricante", 1, 60, 1, adi.cFabricante, "Fabricante");
            Gerador.wCampo(tcDe2, "I29", "vDescDI", 0, 15, 0, adi.vDescDI, "Valor do desconto do item da DI – adição");
            Gerador.wCampo(tcStr, "I29a", "nDraw", 1, 20, 0, adi.nDraw, "Número do Drawback");
            if (!EmBranco(adi.nDraw) && !NumeroDrawbackValido(adi.nDraw))
                AlertaConteudoInvalido("I29a", "nDraw", "Número do Drawback");
            Gerador.wGrupo("/adi");
        }
        if (di.adi.Count() >= 1000) AlertaMaximo(Gerador, "I25", "adi", 999);
        Gerador.wGrupo("/DI");
    }
    if (prod.DI.Count() > 100) AlertaMaximo(Gerador, "I18", "DI", 100);
}

void TNFeW::GerarDetProdDetExport(const TProd &prod) {
    for (int i = 0; i < prod.detExport.Count(); ++i) {
        const TdetExportCollectionItem &ex = prod.detExport.GetItem(i);
        Gerador.wGrupo("detExport", "I50");
        Gerador.wCampo(tcStr, "I51", "nDraw", 1, 20, 0, ex.nDraw, "Número do Drawback");
        if (!EmBranco(ex.nDraw) && !NumeroDrawbackValido(ex.nDraw))
            AlertaConteudoInvalido("I51", "nDraw", "Número do Drawback");
        if (!ex.nRE.empty() || !ex.chNFe.empty()) {
            Gerador.wGrupo("exportInd", "I52");
            const char *descRE = "Número do Registro de Exportação";
            Gerador.wCampo(tcStr, "I53", "nRE", 0, 12, 1, ex.nRE, descRE);
            if (!NumeroREValido(ex.nRE)) AlertaConteudoInvalido("I53", "nRE", descRE);
            const char *descCh = "Chave de acesso das NF-e referenciadas";
            Gerador.wCampo(tcEsp, "I54", "chNFe", 44, 44, 1, SomenteNumeros(ex.chNFe), descCh);
            if (!ValidarChaveAcesso(ex.chNFe)) AlertaConteudoInvalido("I54", "chNFe", descCh);
            Gerador.wCampo(tcDe4, "I55", "qExport", 0, 15, 1, ex.qExport, "Qtde Exportada");
            Gerador.wGrupo("/exportInd");
        }
        Gerador.wGrupo("/detExport");
    }
    if (prod.detExport.Count() > 500) AlertaMaximo(Gerador, "I50", "detExport", 500);
}

void TNFeW::GerarDetProdRastro(const TProd &prod) {
    for (int i = 0; i < prod.rastro.Count(); ++i) {
        const TRastroCollectionItem &r = prod.rastro.GetItem(i);
        Gerador.wGrupo("rastro", "I80");
        Gerador.wCampo(tcStr, "I81", "nLote", 1, 20, 1, r.nLote, "Número do Lote do medicamento");
        Gerador.wCampo(tcDe3, "I82", "qLote", 0, 11, 1, r.qLote, "Quantidade de produto no Lote do medicamento");
        Gerador.wCampo(tcDat, "I83", "dFab", 10, 10, 1, r.dFab, "Data de fabricação");
        Gerador.wCampo(tcDat, "I84", "dVal", 10, 10, 1, r.dVal, "Data de validade");
        Gerador.wCampo(tcStr, "I85", "cAgreg", 1, 20, 0, r.cAgreg, "Código de Agregação");
        Gerador.wGrupo("/rastro");
    }
    if (prod.rastro.Count() > 500) AlertaMaximo(Gerador, "I80", "rastro", 500);
}

void TNFeW::GerarDetProdVeicProd(const TProd &prod) {
    const TveicProd &v = prod.veicProd;
    if (EmBranco(v.chassi)) return;
    Gerador.wGrupo("veicProd", "J01");
    Gerador.wCampo(tcStr, "J02", "tpOp", 1, 1, 1, TipoOperacaoToStr(v.tpOP), "Tipo da operação");
    Gerador.wCampo(tcStr, "J03", "chassi", 17, 17, 1, v.chassi, "Número do chassi");
    Gerador.wCampo(tcStr, "J04", "cCor", 1, 4, 1, v.cCor, "Cor do Veículo");
    Gerador.wCampo(tcStr, "J05", "xCor", 1, 40, 1, v.xCor, "Descrição da Cor");
    Gerador.wCampo(tcStr, "J06", "pot", 1, 4, 1, v.pot, "Potência Motor");
    Gerador.wCampo(tcStr, "J07", "cilin", 1, 4, 1, v.Cilin, "Cilindradas");
    Gerador.wCampo(tcStr, "J08", "pesoL", 0, 9, 1, v.pesoL, "Peso Líquido (em kg)");
    Gerador.wCampo(tcStr, "J09", "pesoB", 0, 9, 1, v.pesoB, "Peso Bruto (em kg)");
    Gerador.wCampo(tcStr, "J10", "nSerie", 0, 9, 1, v.nSerie, "Número de série");
    Gerador.wCampo(tcStr, "J11", "tpComb", 1, 2, 1, v.tpComb, "Tipo de combustível");
    Gerador.wCampo(tcStr, "J12", "nMotor", 0, 21, 1, v.nMotor, "Número de Motor");
    Gerador.wCampo(tcStr, "J13", "CMT", 1, 9, 1, v.CMT, "Capacidade Máxima de Tração");
    Gerador.wCampo(tcStr, "J14", "dist", 0, 4, 1, v.dist, "Distância entre os eixos");
    Gerador.wCampo(tcInt, "J16", "anoMod", 0, 4, 1, v.anoMod, "Ano do Modelo de Fabricação");
    Gerador.wCampo(tcInt, "J17", "anoFab", 0, 4, 1, v.anoFab, "Ano de Fabricação");
    Gerador.wCampo(tcStr, "J18", "tpPint", 0, 1, 1, v.tpPint, "Tipo de Pintura");
    Gerador.wCampo(tcInt, "J19", "tpVeic", 0, 2, 1, v.tpVeic, "Tipo de Veículo");
    Gerador.wCampo(tcInt, "J20", "espVeic", 0, 1, 1, v.espVeic, "Espécie de veículo");
    Gerador.wCampo(tcStr, "J21", "VIN", 0, 1, 1, v.VIN, "Condição do VIN");
    Gerador.wCampo(tcStr, "J22", "condVeic", 0, 1, 1, CondicaoVeiculoToStr(v.condVeic), "Condições do Veículo");
    Gerador.wCampo(tcStr, "J23", "cMod", 0, 6, 1, v.cMod, "Modelo do Veículo");
    Gerador.wCampo(tcStr, "J24", "cCorDENATRAN", 0, 2, 1, v.cCorDENATRAN, "Código da Cor DENATRAN");
    Gerador.wCampo(tcInt, "J25", "lota", 1, 3, 1, v.lota, "Indicador de lotação");
    Gerador.wCampo(tcInt, "J26", "tpRest", 1, 1, 1, v.tpRest, "Restrição");
    Gerador.wGrupo("/veicProd");
}

void TNFeW::GerarDetProdMed(const TProd &prod) {
    for (int i = 0; i < prod.med.Count(); ++i) {
        const TmedCollectionItem &m = prod.med.GetItem(i);
        Gerador.wGrupo("med", "K01");
        if (Versao() >= 4) {
            const char *desc = "Código de Produto da ANVISA";
            Gerador.wCampo(tcStr, "K01a", "cProdANVISA", 6, 13, 1, m.cProdANVISA, desc);
            if (m.cProdANVISA.size() == 6 && m.cProdANVISA != "ISENTO")
                Gerador.wAlerta("K01a", "cProdANVISA", desc, "Valor inválido.");
            Gerador.wCampo(tcStr, "K01b", "xMotivoIsencao", 1, 255, 0, m.xMotivoIsencao, desc);
        } else {
            Gerador.wCampo(tcStr, "K02", "nLote", 1, 20, 1, m.nLote, "Número do Lote do medicamento");
            Gerador.wCampo(tcDe3, "K03", "qLote", 0, 11, 1, m.qLote, "Quantidade de produto no Lote do medicamento");
            Gerador.wCampo(tcDat, "K04", "dFab", 10, 10, 1, m.dFab, "Data de fabricação");
            Gerador.wCampo(tcDat, "K05", "dVal", 10, 10, 1, m.dVal, "Data de validade");
        }
        Gerador.wCampo(tcDe2, "K06", "vPMC", 0, 15, 1, m.vPMC, "Preço Máximo ao Consumidor");
        Gerador.wGrupo("/med");
    }
    const int limite = Versao() >= 4 ? 1 : 500;
    if (prod.med.Count() > limite) AlertaMaximo(Gerador, "K01", "med", limite);
}

void TNFeW::GerarDetProdArma(const TProd &prod) {
    for (int i = 0; i < prod.arma.Count(); ++i) {
        const TarmaCollectionItem &a = prod.arma.GetItem(i);
        Gerador.wGrupo("arma", "L01");
        Gerador.wCampo(tcStr, "L02", "tpArma", 1, 1, 1, TipoArmaToStr(a.tpArma), "Indicador do tipo de arma de fogo");
        Gerador.wCampo(tcStr, "L03", "nSerie", 1, 15, 1, a.nSerie, "Número de série");
        Gerador.wCampo(tcStr, "L04", "nCano", 1, 15, 1, a.nCano, "Numero de série do cano");
        Gerador.wCampo(tcStr, "L05", "descr", 1, 256, 1, a.descr, "Descrição completa");
        Gerador.wGrupo("/arma");
    }
    if (prod.arma.Count() > 500) AlertaMaximo(Gerador, "L01", "arma", 500);
}

void TNFeW::GerarDetProdComb(const TProd &prod) {
    const TComb &c = prod.comb;
    if (c.cProdANP <= 0) return;
    Gerador.wGrupo("comb", "L01");
    Gerador.wCampo(tcInt, "L102", "cProdANP", 9, 9, 1, c.cProdANP, "Código do produto ANP");
    if (Versao() < 4) Gerador.wCampo(tcDe4, "L102a", "pMixGN", 0, 6, 0, c.pMixGN, "Percentual de Gás Natural");
    if (Versao() >= 4) {
        Gerador.wCampo(tcStr, "LA03", "descANP", 2, 95, 1, c.descANP, "Descrição do produto conforme ANP");
        if (c.cProdANP == 210203001) {
            // A whole 100 goes in the short optional form; any other share in the required one.
            auto glp = [this](const char *id, const char *tag, Currency v, const char *desc) {
                if (v == Currency::fromUnits(100)) Gerador.wCampo(tcDe2, id, tag, 1, 7, 0, v, desc);
                else Gerador.wCampo(tcDe4, id, tag, 1, 7, 1, v, desc);
            };
            glp("LA03a", "pGLP", c.pGLP, "Percentual do GLP derivado do petróleo no produto GLP");
            glp("LA03b", "pGNn", c.pGNn, "Percentual de Gás Natural Nacional – GLGNn para o produto GLP");
            glp("LA03c", "pGNi", c.pGNi, "Percentual de Gás Natural Importado – GLGNi para o produto GLP");
            Gerador.wCampo(tcDe2, "LA03d", "vPart", 1, 15, 1, c.vPart, "Valor de partida");
        }
    }
    if (!EmBranco(c.CODIF))
        Gerador.wCampo(tcEsp, "L103", "CODIF", 0, 21, 1, c.CODIF, "Código de autorização / registro do CODIF");
    if (c.qTemp != Currency())
        Gerador.wCampo(tcDe4, "L104", "qTemp", 1, 16, 1, c.qTemp,
                       "Quantidade de combustível faturada à temperatura ambiente.");
    Gerador.wCampo(tcStr, "L120", "UFCons", 2, 2, 1, c.UFcons, "Sigla da UF de consumo");
    if (!UFOuExterior(c.UFcons)) AlertaConteudoInvalido("L120", "UFcons", "Sigla da UF de consumo");
    if (c.CIDE.qBCProd > Currency() || c.CIDE.vAliqProd > Currency() || c.CIDE.vCIDE > Currency()) {
        Gerador.wGrupo("CIDE", "L105");
        Gerador.wCampo(tcDe4, "L106", "qBCProd", 1, 16, 1, c.CIDE.qBCProd, "BC da CIDE");
        Gerador.wCampo(tcDe4, "L107", "vAliqProd", 1, 15, 1, c.CIDE.vAliqProd, "Valor da alíquota (em reais)");
        Gerador.wCampo(tcDe2, "L108", "vCIDE", 1, 15, 1, c.CIDE.vCIDE, "Valor da CIDE");
        Gerador.wGrupo("/CIDE");
    }
    if (c.encerrante.nBico > 0) {
        const Tencerrante &e = c.encerrante;
        Gerador.wGrupo("encerrante", "LA11");
        Gerador.wCampo(tcInt, "LA12", "nBico", 1, 3, 1, e.nBico, "Número de identificação do bico");
        Gerador.wCampo(tcInt, "LA13", "nBomba", 1, 3, 0, e.nBomba, "Número de identificação da bomba");
        Gerador.wCampo(tcInt, "LA14", "nTanque", 1, 3, 1, e.nTanque, "Número de identificação do tanque");
        Gerador.wCampo(tcDe3, "LA15", "vEncIni", 1, 15, 1, e.vEncIni, "Valor do Encerrante no início do abastecimento");
        Gerador.wCampo(tcDe3, "LA16", "vEncFin", 1, 15, 1, e.vEncFin, "Valor do Encerrante no final do abastecimento");
        Gerador.wGrupo("/encerrante");
    }
    Gerador.wCampo(tcDe4, "LA17", "pBio", 1, 7, 0, c.pBio, "Percentual do índice de mistura do Biodiesel");
    for (int i = 0; i < c.origComb.Count(); ++i) {
        const TorigCombCollectionItem &o = c.origComb.GetItem(i);
        Gerador.wGrupo("origComb", "LA18");
        Gerador.wCampo(tcStr, "LA19", "indImport", 1, 1, 1, IndImportToStr(o.indImport), "indicador de importação");
        Gerador.wCampo(tcInt, "LA20", "cUFOrig", 2, 2, 1, o.cUFOrig, "Código do UF (Unidade da Federação)");
        Gerador.wCampo(tcDe4, "LA21", "pOrig", 1, 7, 1, o.pOrig, "Percentual originário para a UF");
        Gerador.wGrupo("/origComb");
    }
    if (c.origComb.Count() > 30) AlertaMaximo(Gerador, "LA18", "origComb", 30);
    Gerador.wGrupo("/comb");
}

void TNFeW::GerarDetImposto(int Index) {
    const TImposto &imp = NFe.Det.GetItem(Index).Imposto;
    Gerador.wGrupo("imposto", "M01");
    Gerador.wCampo(tcDe2, "M02", "vTotTrib", 1, 15, 0, imp.vTotTrib, "Valor Aproximado Total de Tributos");
    const bool servico = imp.ISSQN.cSitTrib != TdfeISSQNcSitTrib::ISSQNcSitTribVazio
                         || (Versao() > 3 && !imp.ISSQN.cListServ.empty());
    if (servico) {
        if (Versao() >= 3) GerarGrupoIPI(Index);
        GerarGrupoISSQN(Index);
    } else {
        GerarGrupoICMS(Index);
        GerarGrupoIPI(Index);
        GerarGrupoII(Index);
    }
    GerarGrupoPIS(Index);
    GerarGrupoPISST(Index);
    GerarGrupoCOFINS(Index);
    GerarGrupoCOFINSST(Index);
    if (imp.ICMSUFDest.pICMSInterPart > Currency()) GerarGrupoICMSUFDest(Index);
    Gerador.wGrupo("/imposto");
}

} // namespace dfeNFeW
