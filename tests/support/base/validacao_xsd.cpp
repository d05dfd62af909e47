#include "support/base/validacao_xsd.h"

#include "support/base/caminhos.h"

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <map>
#include <memory>
#include <stdexcept>

namespace {

struct SchemaCarregado {
    xmlSchemaPtr schema = nullptr;
    std::string erro;
};

void coletar(void *ctx, xmlErrorPtr e) {
    auto *erros = static_cast<std::vector<ErroXsd> *>(ctx);
    ErroXsd x;
    x.linha = e->line;
    if (e->node) {
        auto *node = static_cast<xmlNodePtr>(e->node);
        if (node->name) x.elemento = reinterpret_cast<const char *>(node->name);
        if (x.linha == 0) x.linha = static_cast<int>(xmlGetLineNo(node));
    }
    x.mensagem = e->message ? e->message : "";
    while (!x.mensagem.empty() && (x.mensagem.back() == '\n' || x.mensagem.back() == ' ')) x.mensagem.pop_back();
    erros->push_back(std::move(x));
}

const SchemaCarregado &carregar(const std::string &relativo) {
    static std::map<std::string, SchemaCarregado> cache;
    auto it = cache.find(relativo);
    if (it != cache.end()) return it->second;
    SchemaCarregado &s = cache[relativo];
    const std::string caminho = (Pasta_Schemas() + '/' + QString::fromStdString(relativo)).toStdString();
    xmlSchemaParserCtxtPtr pctx = xmlSchemaNewParserCtxt(caminho.c_str());
    std::vector<ErroXsd> erros;
    xmlSchemaSetParserStructuredErrors(pctx, coletar, &erros);
    s.schema = xmlSchemaParse(pctx);
    xmlSchemaFreeParserCtxt(pctx);
    if (!s.schema) {
        s.erro = "schema não carregado: " + caminho;
        for (const auto &e : erros) s.erro += "\n" + e.mensagem;
    }
    return s;
}

} // namespace

std::string ResultadoXsd::texto() const {
    std::string t;
    for (const auto &e : erros) {
        if (!t.empty()) t += '\n';
        t += "linha " + std::to_string(e.linha) + ", <" + e.elemento + ">: " + e.mensagem;
    }
    return t;
}

QString Pasta_Schemas() { return Pasta_Fonte() + QStringLiteral("/schemas"); }

ResultadoXsd Validar_Xsd(const std::string &xml, const std::string &schemaRelativo) {
    ResultadoXsd r;
    const SchemaCarregado &s = carregar(schemaRelativo);
    if (!s.schema) {
        r.erros.push_back({0, "", s.erro});
        return r;
    }
    std::vector<ErroXsd> erros;
    xmlParserCtxtPtr pc = xmlNewParserCtxt();
    xmlSetStructuredErrorFunc(&erros, coletar);
    xmlDocPtr doc = xmlCtxtReadMemory(pc, xml.data(), static_cast<int>(xml.size()), "documento.xml", nullptr,
                                      XML_PARSE_NONET);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    xmlFreeParserCtxt(pc);
    if (!doc) {
        if (erros.empty()) erros.push_back({0, "", "texto não é XML bem formado"});
        r.erros = std::move(erros);
        return r;
    }
    xmlSchemaValidCtxtPtr vctx = xmlSchemaNewValidCtxt(s.schema);
    xmlSchemaSetValidStructuredErrors(vctx, coletar, &erros);
    const int rc = xmlSchemaValidateDoc(vctx, doc);
    xmlSchemaFreeValidCtxt(vctx);
    xmlFreeDoc(doc);
    r.valido = rc == 0 && erros.empty();
    r.erros = std::move(erros);
    return r;
}

std::vector<std::string> Pacotes_NFe400() { return {"nfe-4.00", "nfe-4.00/PL_010_V1.30"}; }
