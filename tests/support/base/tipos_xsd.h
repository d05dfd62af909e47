#pragma once
// Reads, from the official schemas kept in the repository (schemas/), the simple type of an
// element or attribute: the enumerations, patterns and length limits of each restriction step,
// so that a test can ask whether a code is accepted where it travels. Patterns are matched with
// libxml2's own XML Schema regular expressions.

#include <string>
#include <vector>

// One restriction step of a simple type (the element's own type first, then its bases).
struct PassoXsd {
    std::string tipo;  // the type's name, empty for an anonymous type
    std::vector<std::string> enumeracoes;
    std::vector<std::string> padroes;
    int length = -1;
    int minLength = -1;
    int maxLength = -1;
};

struct TipoXsd {
    std::string local;  // "file:line" of the declaration
    std::vector<PassoXsd> passos;
    std::string erro;   // what the reader could not follow (complex type, union, list, unknown type)

    // True when the value satisfies every step: one of its enumerations (when it has any), one
    // of its patterns (when it has any) and its length limits (in characters).
    bool Aceita(const std::string &valor, std::string *motivo = nullptr) const;
    // The enumerations of the most derived step that has any.
    std::vector<std::string> Enumeracoes() const;
};

// Every declaration of an element (or of an attribute, written "@name") of the schema named
// relative to schemas/ and of the files it includes, whose enclosing elements and named complex
// types end with the given path: "ide/tpAmb", "ICMS40/CST", "IPITrib/CST", "infNFe/@versao".
std::vector<TipoXsd> Tipos_Xsd(const std::string &schemaRelativo, const std::string &caminho);
