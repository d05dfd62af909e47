#pragma once
// Payment group of the NF-e and NFC-e: means of payment (tPag) and card brand (tBand) with the
// names the DANFE and the NFC-e receipt print, and the card integration type (tpIntegra).
// Same rules as conversao_pcn.h. The SAT CF-e has its own means of payment (conversao_sat.h).

#include "fiscal_model/conversao_pcn.h"

enum class TdfeFormaPagamento : std::uint8_t {
    fpDinheiro, fpCheque, fpCartaoCredito, fpCartaoDebito, fpCreditoLoja, fpValeAlimentacao,
    fpValeRefeicao, fpValePresente, fpValeCombustivel, fpDuplicataMercantil, fpBoletoBancario,
    fpDepositoBancario, fpPagamentoInstantaneo, fpTransfBancario, fpProgramaFidelidade,
    fpSemPagamento, fpRegimeEspecial, fpOutro
};

// bcNaoInformado (255) is a card without a brand: the empty code and no printed name.
enum class TdfeBandeiraCartao : std::uint8_t {
    bcVisa, bcMasterCard, bcAmericanExpress, bcSorocred, bcDinersClub, bcElo, bcHipercard, bcAura,
    bcCabal, bcAlelo, bcBanesCard, bcCalCard, bcCredz, bcDiscover, bcGoodCard, bcGreenCard,
    bcHiper, bcJcB, bcMais, bcMaxVan, bcPolicard, bcRedeCompras, bcSodexo, bcValeCard,
    bcVerocheque, bcVR, bcTicket, bcOutros,
    bcNaoInformado = 255
};

enum class TtpIntegra : std::uint8_t { tiNaoInformado, tiPagIntegrado, tiPagNaoIntegrado };

std::string FormaPagamentoToStr(TdfeFormaPagamento t);
TdfeFormaPagamento StrToFormaPagamento(bool &ok, std::string_view s);
std::string FormaPagamentoToDescricao(TdfeFormaPagamento t);

std::string BandeiraCartaoToStr(TdfeBandeiraCartao t);
TdfeBandeiraCartao StrToBandeiraCartao(bool &ok, std::string_view s);
std::string BandeiraCartaoToDescricao(TdfeBandeiraCartao t);

std::string TpIntegraToStr(TtpIntegra t);
TtpIntegra StrToTpIntegra(bool &ok, std::string_view s);
