#pragma once
// The reader's tests: the complete sample note (nfe_amostra.h), the writer's text of a document,
// the reading of a text, and the round trip that every document written by the writer's tests goes
// through: the text read into a fresh document and written again with the same options must be
// the same text.

#include "fiscal_model/nfe_r.h"
#include "fiscal_model/nfe_w.h"
#include "nfe_amostra.h"
#include "nfe_teste_comum.h"

#include <functional>
#include <string>

namespace nfe_r_teste {

using nfe_amostra::C;
using nfe_amostra::PreencherCompleto;
using nfe_amostra::Protocolar;
using nfe_teste_comum::Assinar;
using nfe_teste_comum::FusoFixo;

// The writer's text of the document; alerts are the writer's business, not the reader's.
inline std::string Escrever(dfeNFe::TNFe &nfe, bool identado = false) {
    dfeNFeW::TNFeW w(nfe);
    w.Gerador.Opcoes.IdentarXML = identado;
    w.GerarXml();
    return w.Gerador.ArquivoFormatoXML;
}

inline std::string AlertasDoEscritor(dfeNFe::TNFe &nfe) {
    dfeNFeW::TNFeW w(nfe);
    w.GerarXml();
    std::string s;
    for (const auto &a : w.Gerador.ListaDeAlertas) s += a + "\n";
    return s;
}

// Reads the text (already Unicode) into the document.
inline void Ler(dfeNFe::TNFe &nfe, const std::string &xml) {
    dfeNFeR::TNFeR r(nfe);
    r.Leitor.SetArquivo(xml);
    r.LerXml();
}

// Empty when the text written again is the same; else both texts around the first difference.
// Documents whose text cannot carry all of the model are left out:
// - a cstRep60 item before layout 4.00 is written as ICMS60, which reads back as CST 60;
// - a service item whose ISSQN group is not written (nothing in it to write) reads back as an
//   ICMS item.
inline std::string DiferencaIdaVolta(const dfeNFe::TNFe &original, const std::string &xml,
                                     const std::function<void(dfeNFeW::TNFeW &)> &ajustar = {}) {
    for (int i = 0; i < original.Det.Count(); ++i) {
        const dfeNFe::TImposto &imp = original.Det.GetItem(i).Imposto;
        if (imp.ICMS.CST == TdfeCSTIcms::cstRep60 && original.infNFe.Versao() < 4) return {};
        const bool servico = imp.ISSQN.cSitTrib != TdfeISSQNcSitTrib::ISSQNcSitTribVazio || !imp.ISSQN.cListServ.empty();
        if (servico && xml.find("<ISSQN>") == std::string::npos) return {};
    }
    dfeNFe::TNFe lida;
    dfeNFeR::TNFeR r(lida);
    r.Leitor.SetArquivo(xml);
    r.LerXml();
    dfeNFeW::TNFeW w(lida);
    if (ajustar) ajustar(w);
    w.GerarXml();
    const std::string &relido = w.Gerador.ArquivoFormatoXML;
    if (relido == xml) return {};
    std::size_t d = 0;
    while (d < relido.size() && d < xml.size() && relido[d] == xml[d]) ++d;
    const std::size_t de = d > 150 ? d - 150 : 0;
    return "lido e escrito de novo difere na posição " + std::to_string(d) + "\nescrito: " + xml.substr(de, 300)
           + "\nrelido:  " + relido.substr(de, 300);
}

} // namespace nfe_r_teste
