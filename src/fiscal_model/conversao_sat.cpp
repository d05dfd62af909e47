#include "fiscal_model/conversao_sat.h"

#include "fiscal_model/conversao_tabela.h"

using dfe_tabela::Descrever;
using dfe_tabela::Escrever;
using dfe_tabela::Ler;
using dfe_tabela::Par;
using dfe_tabela::ParTexto;

namespace {

using RT = TdfeRegTrib;
constexpr Par<RT> kRegTrib[] = {
    {"0", RT::RTRegimeNormal}, {"1", RT::RTSimplesNacional}, {"3", RT::RTRegimeNormal},
};

using RI = TdfeRegTribISSQN;
constexpr Par<RI> kRegTribISSQN[] = {
    {"0", RI::RTISSNenhum},
    {"1", RI::RTISSMicroempresaMunicipal},
    {"2", RI::RTISSEstimativa},
    {"3", RI::RTISSSociedadeProfissionais},
    {"4", RI::RTISSCooperativa},
    {"5", RI::RTISSMEI},
    {"6", RI::RTISSMEEPP},
};

using IR = TdfeindRatISSQN;
constexpr Par<IR> kIndRatISSQN[] = {{"S", IR::irSim}, {"N", IR::irNao}};

using RG = TdfeindRegra;
constexpr Par<RG> kIndRegra[] = {{"A", RG::irArredondamento}, {"T", RG::irTruncamento}};

using MP = TdfeCodigoMP;
constexpr ParTexto<MP> kCodigoMP[] = {
    {"01", MP::mpDinheiro, "Dinheiro"},
    {"02", MP::mpCheque, "Cheque"},
    {"03", MP::mpCartaodeCredito, "Cartão de Crédito"},
    {"04", MP::mpCartaodeDebito, "Cartão de Débito"},
    {"05", MP::mpCreditoLoja, "Crédito Loja"},
    {"10", MP::mpValeAlimentacao, "Vale Alimentação"},
    {"11", MP::mpValeRefeicao, "Vale Refeição"},
    {"12", MP::mpValePresente, "Vale Presente"},
    {"13", MP::mpValeCombustivel, "Vale Combustível"},
    {"15", MP::mpBoletoBancario, "Boleto Bancário"},
    {"16", MP::mpDepositoBancario, "Depósito Bancário"},
    {"17", MP::mpPagamentoInstantaneo, "Pagamento Instantâneo"},
    {"18", MP::mpTransfBancario, "Transferência Bancária"},
    {"19", MP::mpProgramaFidelidade, "Programa de Fidelidade"},
    {"90", MP::mpSemPagamento, "Sem Pagamento"},
    {"99", MP::mpOutros, "Outros"},
};

} // namespace

std::string RegTribToStr(TdfeRegTrib t) { return Escrever(t, kRegTrib); }
TdfeRegTrib StrToRegTrib(bool &ok, std::string_view s) { return Ler(ok, s, kRegTrib); }

std::string RegTribISSQNToStr(TdfeRegTribISSQN t) { return Escrever(t, kRegTribISSQN); }
TdfeRegTribISSQN StrToRegTribISSQN(bool &ok, std::string_view s) { return Ler(ok, s, kRegTribISSQN); }

std::string IndRatISSQNToStr(TdfeindRatISSQN t) { return Escrever(t, kIndRatISSQN); }
TdfeindRatISSQN StrToIndRatISSQN(bool &ok, std::string_view s) { return Ler(ok, s, kIndRatISSQN); }

std::string IndRegraToStr(TdfeindRegra t) { return Escrever(t, kIndRegra); }
TdfeindRegra StrToIndRegra(bool &ok, std::string_view s) { return Ler(ok, s, kIndRegra); }

std::string CodigoMPToStr(TdfeCodigoMP t) { return Escrever(t, kCodigoMP); }
TdfeCodigoMP StrToCodigoMP(bool &ok, std::string_view s) { return Ler(ok, s, kCodigoMP); }
std::string CodigoMPToDescricao(TdfeCodigoMP t) { return Descrever(t, kCodigoMP); }
