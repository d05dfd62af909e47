#pragma once
// A CF-e prepared as the SAT manager leaves it before a sale (issuer and device data of the
// configuration) and the small builders of the sale data tests.

#include <string>

#include "sat/cfe/cfe.h"

namespace sat_teste {

// Lines joined with CR LF, each line ended by one: the indented text of the writer.
inline std::string Linhas(std::initializer_list<const char *> linhas) {
    std::string r;
    for (const char *l : linhas) {
        r += l;
        r += "\r\n";
    }
    return r;
}

inline Currency M(const char *texto) { return *Currency::parseSql(texto); }

// Clear, then the configuration's values: a Simples Nacional issuer at layout 0.07, till 1.
inline void PrepararVenda(dfeCFe::TCFe &cfe) {
    cfe.Clear();
    cfe.ide.CNPJ = "11111111111111";
    cfe.ide.signAC = "SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT";
    cfe.ide.numeroCaixa = 1;
    cfe.ide.tpAmb = TdfeTipoAmbiente::taProducao;
    cfe.ide.modelo = 59;
    cfe.Emit.CNPJ = "61099008000141";
    cfe.Emit.IE = "111.111.111.111";
    cfe.Emit.cRegTrib = TdfeRegTrib::RTSimplesNacional;
    cfe.Emit.cRegTribISSQN = TdfeRegTribISSQN::RTISSNenhum;
    cfe.Emit.indRatISSQN = TdfeindRatISSQN::irSim;
    cfe.infCFe.versaoDadosEnt = Currency::fromCents(7);
    cfe.IdentarXML = true;
    cfe.TamanhoIdentacao = 3;
}

// One item of a snack bar: a Simples Nacional goods item with PIS and COFINS 49.
inline dfeCFe::TDetCollectionItem &ItemSimples(dfeCFe::TCFe &cfe, int nItem, const char *cProd, const char *xProd,
                                               const char *qCom, double vUnCom) {
    dfeCFe::TDetCollectionItem &item = cfe.Det.New();
    item.nItem = nItem;
    item.Prod.cProd = cProd;
    item.Prod.xProd = xProd;
    item.Prod.NCM = "21069090";
    item.Prod.CFOP = "5102";
    item.Prod.uCom = "UN";
    item.Prod.qCom = M(qCom);
    item.Prod.vUnCom = vUnCom;
    item.Imposto.ICMS.orig = TdfeOrigemMercadoria::oeNacional;
    item.Imposto.ICMS.CSOSN = TdfeCSOSNIcms::csosn102;
    item.Imposto.PIS.CST = TdfeCstPis::pis49;
    item.Imposto.COFINS.CST = TdfeCstCofins::cof49;
    return item;
}

inline void Pagamento(dfeCFe::TCFe &cfe, TdfeCodigoMP meio, const char *valor) {
    dfeCFe::TMPCollectionItem &mp = cfe.Pagto.New();
    mp.cMP = meio;
    mp.vMP = M(valor);
}

} // namespace sat_teste
