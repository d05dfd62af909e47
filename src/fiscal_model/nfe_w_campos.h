#pragma once
// The field types' short names, alert texts and small tests shared by the parts of the NF-e writer.

#include "base/currency.h"
#include "fiscal_model/fiscal_utils.h"
#include "fiscal_model/gerador.h"
#include "fiscal_model/tipo_campo.h"

#include <string>

namespace dfeNFeW::campos {

using namespace dfeTipoCampo;

// Texts of the alerts that several groups give.
inline constexpr const char *kConteudoInvalido = "Conteúdo inválido";
inline constexpr const char *kMaximo = "Número de ocorrências maior que o máximo permitido - Máximo ";

inline bool EmBranco(const std::string &s) { return Aparar(s).empty(); }
inline bool Positivo(Currency v) { return v > Currency(); }

} // namespace dfeNFeW::campos
