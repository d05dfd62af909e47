#include "support/base/tipos_xsd.h"

#include "support/base/validacao_xsd.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlregexp.h>

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>

namespace {

constexpr const char *kNsXsd = "http://www.w3.org/2001/XMLSchema";

std::string Texto(const xmlChar *s) { return s ? reinterpret_cast<const char *>(s) : std::string(); }

std::string Atributo(xmlNodePtr n, const char *nome) {
    xmlChar *v = xmlGetProp(n, reinterpret_cast<const xmlChar *>(nome));
    std::string r = Texto(v);
    xmlFree(v);
    return r;
}

bool EhXsd(xmlNodePtr n, const char *nome) {
    return n && n->type == XML_ELEMENT_NODE && n->ns && Texto(n->ns->href) == kNsXsd &&
           Texto(n->name) == nome;
}

xmlNodePtr Filho(xmlNodePtr n, const char *nome) {
    for (xmlNodePtr c = n ? n->children : nullptr; c; c = c->next)
        if (EhXsd(c, nome)) return c;
    return nullptr;
}

// The schema file and every file it includes, parsed once per process and kept.
struct Conjunto {
    std::vector<xmlDocPtr> docs;
    std::map<std::string, xmlNodePtr> tiposSimples;  // global simple types by name
    std::string erro;
};

void Carregar(Conjunto &c, const std::filesystem::path &arquivo, std::map<std::string, bool> &vistos) {
    const std::string chave = std::filesystem::weakly_canonical(arquivo).string();
    if (vistos[chave]) return;
    vistos[chave] = true;
    xmlDocPtr doc = xmlReadFile(chave.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR);
    if (!doc) {
        c.erro += "não foi possível ler " + chave + "\n";
        return;
    }
    c.docs.push_back(doc);
    for (xmlNodePtr n = xmlDocGetRootElement(doc)->children; n; n = n->next) {
        if (EhXsd(n, "include")) Carregar(c, arquivo.parent_path() / Atributo(n, "schemaLocation"), vistos);
        if (EhXsd(n, "simpleType")) c.tiposSimples[Atributo(n, "name")] = n;
    }
}

const Conjunto &Abrir(const std::string &relativo) {
    static std::map<std::string, std::unique_ptr<Conjunto>> cache;
    auto &c = cache[relativo];
    if (!c) {
        c = std::make_unique<Conjunto>();
        std::map<std::string, bool> vistos;
        Carregar(*c, std::filesystem::path(Pasta_Schemas().toStdString()) / relativo, vistos);
    }
    return *c;
}

// A type reference "prefix:Name": whether it is a built-in XML Schema type, and the local name.
bool Embutido(xmlNodePtr contexto, const std::string &ref, std::string &local) {
    const auto dois = ref.find(':');
    local = dois == std::string::npos ? ref : ref.substr(dois + 1);
    const std::string prefixo = dois == std::string::npos ? std::string() : ref.substr(0, dois);
    xmlNsPtr ns = xmlSearchNs(contexto->doc, contexto,
                              prefixo.empty() ? nullptr : reinterpret_cast<const xmlChar *>(prefixo.c_str()));
    return ns && Texto(ns->href) == kNsXsd;
}

void ResolverTipoSimples(const Conjunto &c, xmlNodePtr simpleType, const std::string &nome, TipoXsd &t,
                         int profundidade);

void ResolverReferencia(const Conjunto &c, xmlNodePtr contexto, const std::string &ref, TipoXsd &t,
                        int profundidade) {
    std::string local;
    if (Embutido(contexto, ref, local)) return;
    auto it = c.tiposSimples.find(local);
    if (it == c.tiposSimples.end()) {
        t.erro = "tipo " + ref + " não é um tipo simples dos schemas";
        return;
    }
    ResolverTipoSimples(c, it->second, local, t, profundidade + 1);
}

void ResolverTipoSimples(const Conjunto &c, xmlNodePtr simpleType, const std::string &nome, TipoXsd &t,
                         int profundidade) {
    if (profundidade > 20) {
        t.erro = "derivação circular em " + nome;
        return;
    }
    xmlNodePtr r = Filho(simpleType, "restriction");
    if (!r) {
        t.erro = "tipo " + (nome.empty() ? std::string("anônimo") : nome) + " não é uma restrição (união ou lista)";
        return;
    }
    PassoXsd p;
    p.tipo = nome;
    for (xmlNodePtr f = r->children; f; f = f->next) {
        if (f->type != XML_ELEMENT_NODE) continue;
        const std::string v = Atributo(f, "value");
        if (EhXsd(f, "enumeration")) p.enumeracoes.push_back(v);
        else if (EhXsd(f, "pattern")) p.padroes.push_back(v);
        else if (EhXsd(f, "length")) p.length = std::stoi(v);
        else if (EhXsd(f, "minLength")) p.minLength = std::stoi(v);
        else if (EhXsd(f, "maxLength")) p.maxLength = std::stoi(v);
    }
    t.passos.push_back(std::move(p));
    const std::string base = Atributo(r, "base");
    if (!base.empty()) ResolverReferencia(c, r, base, t, profundidade);
    else if (xmlNodePtr interno = Filho(r, "simpleType")) ResolverTipoSimples(c, interno, "", t, profundidade + 1);
}

TipoXsd Resolver(const Conjunto &c, xmlNodePtr declaracao) {
    TipoXsd t;
    t.local = Texto(declaracao->doc->URL) + ":" + std::to_string(xmlGetLineNo(declaracao));
    const std::string tipo = Atributo(declaracao, "type");
    if (!tipo.empty()) ResolverReferencia(c, declaracao, tipo, t, 0);
    else if (xmlNodePtr st = Filho(declaracao, "simpleType")) ResolverTipoSimples(c, st, "", t, 0);
    else if (Filho(declaracao, "complexType")) t.erro = "elemento de tipo complexo";
    return t;
}

std::vector<std::string> Partes(const std::string &caminho) {
    std::vector<std::string> r;
    std::stringstream ss(caminho);
    for (std::string p; std::getline(ss, p, '/');)
        if (!p.empty()) r.push_back(p);
    return r;
}

bool TerminaCom(const std::vector<std::string> &pilha, const std::vector<std::string> &caminho) {
    if (caminho.empty() || caminho.size() > pilha.size()) return false;
    return std::equal(caminho.rbegin(), caminho.rend(), pilha.rbegin());
}

void Percorrer(const Conjunto &c, xmlNodePtr n, std::vector<std::string> &pilha,
               const std::vector<std::string> &caminho, std::vector<TipoXsd> &achados) {
    for (xmlNodePtr f = n->children; f; f = f->next) {
        if (f->type != XML_ELEMENT_NODE) continue;
        std::string nome;
        if (EhXsd(f, "element") || EhXsd(f, "complexType")) nome = Atributo(f, "name");
        else if (EhXsd(f, "attribute") && !Atributo(f, "name").empty()) nome = "@" + Atributo(f, "name");
        if (!nome.empty()) pilha.push_back(nome);
        if (!nome.empty() && !EhXsd(f, "complexType") && TerminaCom(pilha, caminho)) achados.push_back(Resolver(c, f));
        Percorrer(c, f, pilha, caminho, achados);
        if (!nome.empty()) pilha.pop_back();
    }
}

std::size_t Caracteres(const std::string &s) {
    std::size_t n = 0;
    for (unsigned char ch : s)
        if ((ch & 0xC0) != 0x80) ++n;
    return n;
}

bool CasaPadrao(const std::string &padrao, const std::string &valor) {
    xmlRegexpPtr re = xmlRegexpCompile(reinterpret_cast<const xmlChar *>(padrao.c_str()));
    if (!re) return false;
    const int r = xmlRegexpExec(re, reinterpret_cast<const xmlChar *>(valor.c_str()));
    xmlRegFreeRegexp(re);
    return r == 1;
}

} // namespace

bool TipoXsd::Aceita(const std::string &valor, std::string *motivo) const {
    auto recusa = [&](const std::string &m) {
        if (motivo) *motivo = m;
        return false;
    };
    if (!erro.empty()) return recusa(erro);
    for (const PassoXsd &p : passos) {
        const std::string onde = p.tipo.empty() ? "tipo anônimo" : p.tipo;
        if (!p.enumeracoes.empty() &&
            std::find(p.enumeracoes.begin(), p.enumeracoes.end(), valor) == p.enumeracoes.end())
            return recusa("fora das enumerações de " + onde);
        if (!p.padroes.empty()) {
            bool casou = false;
            for (const std::string &pad : p.padroes) casou = casou || CasaPadrao(pad, valor);
            if (!casou) return recusa("fora dos padrões de " + onde);
        }
        const auto n = static_cast<int>(Caracteres(valor));
        if ((p.length >= 0 && n != p.length) || (p.minLength >= 0 && n < p.minLength) ||
            (p.maxLength >= 0 && n > p.maxLength))
            return recusa("comprimento fora dos limites de " + onde);
    }
    return true;
}

std::vector<std::string> TipoXsd::Enumeracoes() const {
    for (const PassoXsd &p : passos)
        if (!p.enumeracoes.empty()) return p.enumeracoes;
    return {};
}

std::vector<TipoXsd> Tipos_Xsd(const std::string &schemaRelativo, const std::string &caminho) {
    const Conjunto &c = Abrir(schemaRelativo);
    std::vector<TipoXsd> achados;
    if (!c.erro.empty() || c.docs.empty()) {
        TipoXsd t;
        t.erro = c.erro.empty() ? "schema vazio" : c.erro;
        achados.push_back(t);
        return achados;
    }
    const auto partes = Partes(caminho);
    for (xmlDocPtr d : c.docs) {
        std::vector<std::string> pilha;
        Percorrer(c, xmlDocGetRootElement(d), pilha, partes, achados);
    }
    return achados;
}
