/*
 * Maps the texts DHCP, PPPoE and IPFIX to TTipoLan values through one table that StrToTipoLan
 * searches.
 */
#include "sat/cfe/rede.h"

#include "fiscal_model/conversao_tabela.h"

namespace {

constexpr dfe_tabela::Par<TTipoLan> kTiposLan[] = {
    {"DHCP", TTipoLan::lanDHCP}, {"PPPoE", TTipoLan::lanPPPoE}, {"IPFIX", TTipoLan::lanIPFIX}};

} // namespace

TTipoLan StrToTipoLan(bool &ok, std::string_view s) { return dfe_tabela::Ler(ok, s, kTiposLan); }
