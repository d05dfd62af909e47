#pragma once
// Short names and small tests shared by the parts of the NF-e writer.

#include "base/currency.h"
#include "fiscal_model/fiscal_utils.h"
#include "fiscal_model/gerador.h"

#include <string>

namespace dfeNFeW::campos {

constexpr auto tcStr = TdfeTipoCampo::tcStr;
constexpr auto tcEsp = TdfeTipoCampo::tcEsp;
constexpr auto tcInt = TdfeTipoCampo::tcInt;
constexpr auto tcDat = TdfeTipoCampo::tcDat;
constexpr auto tcHor = TdfeTipoCampo::tcHor;
constexpr auto tcDe2 = TdfeTipoCampo::tcDe2;
constexpr auto tcDe3 = TdfeTipoCampo::tcDe3;
constexpr auto tcDe4 = TdfeTipoCampo::tcDe4;
constexpr auto tcDe10 = TdfeTipoCampo::tcDe10;

// Texts of the alerts that several groups give.
inline constexpr const char *kConteudoInvalido = "Conteúdo inválido";
inline constexpr const char *kMaximo = "Número de ocorrências maior que o máximo permitido - Máximo ";

inline bool EmBranco(const std::string &s) { return Aparar(s).empty(); }
inline bool Positivo(Currency v) { return v > Currency(); }

} // namespace dfeNFeW::campos
