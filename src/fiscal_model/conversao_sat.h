#pragma once
// Coded fields that the SAT CF-e has and the NF-e lacks: the issuer's tax regime, the ISSQN
// special regime (also cRegTrib of the NF-e's ISSQN totals), the ISSQN discount apportionment,
// the item rounding rule and the SAT means of payment with the names the SAT receipt prints.
// Same rules as conversao_pcn.h.

#include "fiscal_model/conversao_pcn.h"

enum class TdfeRegTrib : std::uint8_t { RTSimplesNacional, RTRegimeNormal };

enum class TdfeRegTribISSQN : std::uint8_t {
    RTISSMicroempresaMunicipal, RTISSEstimativa, RTISSSociedadeProfissionais, RTISSCooperativa,
    RTISSMEI, RTISSMEEPP, RTISSNenhum
};

enum class TdfeindRatISSQN : std::uint8_t { irSim, irNao };

enum class TdfeindRegra : std::uint8_t { irArredondamento, irTruncamento };

enum class TdfeCodigoMP : std::uint8_t {
    mpDinheiro, mpCheque, mpCartaodeCredito, mpCartaodeDebito, mpCreditoLoja, mpValeAlimentacao,
    mpValeRefeicao, mpValePresente, mpValeCombustivel, mpBoletoBancario, mpDepositoBancario,
    mpPagamentoInstantaneo, mpTransfBancario, mpProgramaFidelidade, mpSemPagamento, mpOutros
};

// "0" and "3" both read as the normal regime, which writes "3"; anything unknown reads as the
// normal regime with ok false.
std::string RegTribToStr(TdfeRegTrib t);
TdfeRegTrib StrToRegTrib(bool &ok, std::string_view s);

// "0" is RTISSNenhum, the last member; anything unknown reads as it with ok false.
std::string RegTribISSQNToStr(TdfeRegTribISSQN t);
TdfeRegTribISSQN StrToRegTribISSQN(bool &ok, std::string_view s);

std::string IndRatISSQNToStr(TdfeindRatISSQN t);
TdfeindRatISSQN StrToIndRatISSQN(bool &ok, std::string_view s);

std::string IndRegraToStr(TdfeindRegra t);
TdfeindRegra StrToIndRegra(bool &ok, std::string_view s);

// The SAT names differ on purpose from the NF-e's (conversao_pagamento.h) in "Depósito
// Bancário", "Pagamento Instantâneo", "Programa de Fidelidade" and "Outros".
std::string CodigoMPToStr(TdfeCodigoMP t);
TdfeCodigoMP StrToCodigoMP(bool &ok, std::string_view s);
std::string CodigoMPToDescricao(TdfeCodigoMP t);
