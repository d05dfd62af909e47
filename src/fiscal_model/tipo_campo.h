#pragma once
// Short names of the field types, for the NF-e reader and writer that name one on every line.

#include "fiscal_model/conversao_pcn.h"

namespace dfeTipoCampo {

constexpr auto tcStr = TdfeTipoCampo::tcStr;
constexpr auto tcEsp = TdfeTipoCampo::tcEsp;
constexpr auto tcInt = TdfeTipoCampo::tcInt;
constexpr auto tcDat = TdfeTipoCampo::tcDat;
constexpr auto tcHor = TdfeTipoCampo::tcHor;
constexpr auto tcDatHor = TdfeTipoCampo::tcDatHor;
constexpr auto tcDe2 = TdfeTipoCampo::tcDe2;
constexpr auto tcDe3 = TdfeTipoCampo::tcDe3;
constexpr auto tcDe4 = TdfeTipoCampo::tcDe4;
constexpr auto tcDe10 = TdfeTipoCampo::tcDe10;

} // namespace dfeTipoCampo
