#pragma once
// The NF-e writer's tests: the restaurant's sample note (nfe_amostra.h), the writing of a
// document with its alerts, and the schema check that every layout-4.00 document written without
// alerts goes through.

#include "fiscal_model/dfe_util.h"
#include "fiscal_model/fiscal_utils.h"
#include "fiscal_model/nfe_w.h"
#include "fiscal_model/proc_nfe.h"
#include "support/base/validacao_xsd.h"
#include "nfe_amostra.h"
#include "nfe_r_ida_volta.h"
#include "nfe_teste_comum.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace nfe_teste {

using namespace dfeNFe;
using nfe_teste_comum::Assinar;
using nfe_teste_comum::BemFormado;
using nfe_teste_comum::FusoFixo;

using nfe_amostra::NovoItem;
using nfe_amostra::NovoPagamento;
using nfe_amostra::PreencherCabecalho;
using nfe_amostra::PreencherMinimo;
using nfe_amostra::Reais;
using nfe_amostra::Totalizar;

// Errors of the text against a schema of both layout-4.00 packages; empty when both accept it.
inline std::string ErrosXsd(const std::string &xml, const std::string &schema) {
    std::string erros;
    for (const auto &pacote : Pacotes_NFe400()) {
        const auto r = Validar_Xsd(xml, pacote + "/" + schema);
        if (!r.valido) erros += pacote + ":\n" + r.texto() + "\n";
    }
    return erros;
}

inline std::string Fragmento(const std::string &xml, const std::string &tag);

struct Escrita {
    bool ok = false;
    std::string xml;
    std::vector<std::string> alertas;
    std::string chave;

    std::string Alertas() const {
        std::string s;
        for (const auto &a : alertas) s += a + "\n";
        return s;
    }
    bool TemAlerta(const std::string &a) const {
        for (const auto &x : alertas)
            if (x == a) return true;
        return false;
    }
};

// Written straight by the writer, without the checks of Escrever: for a text the schema or the
// layout cannot carry back.
inline Escrita EscreverDireto(TNFe &nfe, const std::function<void(dfeNFeW::TNFeW &)> &ajustar = {}) {
    dfeNFeW::TNFeW w(nfe);
    if (ajustar) ajustar(w);
    Escrita e;
    e.ok = w.GerarXml();
    e.xml = w.Gerador.ArquivoFormatoXML;
    e.alertas = w.Gerador.ListaDeAlertas;
    e.chave = w.FChaveNFe;
    return e;
}

// Writes the document; a layout-4.00 document written without alerts must pass the schemas.
inline Escrita Escrever(TNFe &nfe, const std::function<void(dfeNFeW::TNFeW &)> &ajustar = {}) {
    Escrita e = EscreverDireto(nfe, ajustar);
    EXPECT_EQ(e.ok, e.alertas.empty());
    if (e.ok && nfe.infNFe.Versao() >= 4) {
        const std::string schema = e.xml.rfind("<nfeProc", 0) == 0 ? "procNFe_v4.00.xsd" : "nfe_v4.00.xsd";
        EXPECT_EQ(ErrosXsd(e.xml, schema), "") << Fragmento(e.xml, "det");
    }
    // Read back into a fresh document and written again with the same options, the text is the same.
    if (e.ok) {
        EXPECT_EQ(nfe_r_teste::DiferencaIdaVolta(nfe, e.xml, ajustar), "");
    }
    return e;
}

// The alerts without their group path, which is the field writer's business.
inline std::vector<std::string> SemNivel(const std::vector<std::string> &alertas) {
    std::vector<std::string> r;
    for (const auto &a : alertas) {
        const auto p = a.find(" ID:");
        r.push_back(p == std::string::npos ? a : a.substr(p + 1));
    }
    return r;
}

// The first element named tag (its attributes allowed), with what it holds.
inline std::string Fragmento(const std::string &xml, const std::string &tag) {
    auto abre = [&](std::size_t de) {
        for (std::size_t p = xml.find("<" + tag, de); p != std::string::npos; p = xml.find("<" + tag, p + 1)) {
            const char c = xml[p + 1 + tag.size()];
            if (c == '>' || c == ' ' || c == '/') return p;
        }
        return std::string::npos;
    };
    const std::size_t ini = abre(0);
    if (ini == std::string::npos) return {};
    const std::string fecha = "</" + tag + ">";
    int nivel = 1;
    std::size_t pos = ini + 1;
    while (true) {
        const std::size_t a = abre(pos);
        const std::size_t f = xml.find(fecha, pos);
        if (f == std::string::npos) return {};
        if (a != std::string::npos && a < f) {
            ++nivel;
            pos = a + 1;
        } else {
            if (--nivel == 0) return xml.substr(ini, f + fecha.size() - ini);
            pos = f + 1;
        }
    }
}

inline std::size_t Ocorrencias(const std::string &xml, const std::string &texto) {
    std::size_t n = 0;
    for (std::size_t p = xml.find(texto); p != std::string::npos; p = xml.find(texto, p + 1)) ++n;
    return n;
}

// The authorizer's protocol of a key.
inline std::string Protocolo(const std::string &chave) {
    return "<protNFe versao=\"4.00\"><infProt Id=\"ID135240000012345\"><tpAmb>1</tpAmb>"
           "<verAplic>SP_NFCE_PL_009_V400</verAplic><chNFe>" + chave + "</chNFe>"
           "<dhRecbto>2024-06-14T20:15:07-03:00</dhRecbto><nProt>135240000012345</nProt>"
           "<digVal>AbCdEfGhIjKlMnOpQrStUvWxYz0=</digVal><cStat>100</cStat>"
           "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>";
}

// Wraps an authorised document in nfeProc and checks it against procNFe_v4.00.xsd.
inline void ValidarProcessada(const Escrita &e, const std::string &caso) {
    TProcNFe proc;
    proc.XML_NFe = e.xml;
    proc.XML_prot = Protocolo(e.chave);
    proc.Versao = "4.00";
    ASSERT_TRUE(proc.GerarXML()) << caso;
    EXPECT_EQ(ErrosXsd(proc.Gerador.ArquivoFormatoXML, "procNFe_v4.00.xsd"), "") << caso;
}

} // namespace nfe_teste
