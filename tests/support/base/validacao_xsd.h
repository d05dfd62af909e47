#pragma once
// Validation of fiscal XML against the official schemas kept in the repository (schemas/).
// Each schema is parsed once per process; a validation reports every error with its line and
// the element it concerns.

#include <string>
#include <vector>

#include <QString>

struct ErroXsd {
    int linha = 0;
    std::string elemento;
    std::string mensagem;
};

struct ResultadoXsd {
    bool valido = false;
    std::vector<ErroXsd> erros;
    // All errors, one per line: "linha N, <elemento>: mensagem".
    std::string texto() const;
};

// The repository's copy of the official schemas.
QString Pasta_Schemas();

// Validates the text against a schema named relative to schemas/, e.g.
// "nfe-4.00/nfe_v4.00.xsd" or "nfe-4.00/PL_010_V1.30/nfe_v4.00.xsd" or "events/envCCe_v1.00.xsd".
// A text that is not well-formed XML is invalid, with the parser's errors.
ResultadoXsd Validar_Xsd(const std::string &xml, const std::string &schemaRelativo);

// The two packages of layout 4.00 held in schemas/nfe-4.00: the base one and PL_010_V1.30.
std::vector<std::string> Pacotes_NFe400();
