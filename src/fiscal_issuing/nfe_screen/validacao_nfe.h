#pragma once
// What the operator reads when the engine refuses a built NF-e before it goes to SEFAZ. The
// engine reports its generator's alerts (Portuguese, with the field's group path) and the first
// message of the schema validator (libxml2's, in English); both become Portuguese sentences that
// name the field and the part of the note it belongs to. The engine's own text stays on the note
// (NotaFiscal::ErroValidacaoCompleto) for whoever looks into the failure.

#include <QString>

#include <string>

// `erroMotor`: the engine's validation text; `xml`: the note as validated, where a field the
// validator names is looked up to tell which group (and which item) it is in.
QString Mensagem_Validacao_NFe(const std::string &erroMotor, const std::string &xml);
