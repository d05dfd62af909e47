#include "fiscal_model/conversao_pagamento.h"

#include "fiscal_model/conversao_tabela.h"

using dfe_tabela::Descrever;
using dfe_tabela::Escrever;
using dfe_tabela::Ler;
using dfe_tabela::ParTexto;

namespace {

// The printed names are kept as the receipts have always shown them ("Deposito" without its
// accent, "Outro" in the singular).
using FP = TdfeFormaPagamento;
constexpr ParTexto<FP> kFormaPagamento[] = {
    {"01", FP::fpDinheiro, "Dinheiro"},
    {"02", FP::fpCheque, "Cheque"},
    {"03", FP::fpCartaoCredito, "Cartão de Crédito"},
    {"04", FP::fpCartaoDebito, "Cartão de Débito"},
    {"05", FP::fpCreditoLoja, "Crédito Loja"},
    {"10", FP::fpValeAlimentacao, "Vale Alimentação"},
    {"11", FP::fpValeRefeicao, "Vale Refeição"},
    {"12", FP::fpValePresente, "Vale Presente"},
    {"13", FP::fpValeCombustivel, "Vale Combustível"},
    {"14", FP::fpDuplicataMercantil, "Duplicata Mercantil"},
    {"15", FP::fpBoletoBancario, "Boleto Bancário"},
    {"16", FP::fpDepositoBancario, "Deposito Bancário"},
    {"17", FP::fpPagamentoInstantaneo, "Pagamento Instantâneo (PIX)"},
    {"18", FP::fpTransfBancario, "Transferência Bancária"},
    {"19", FP::fpProgramaFidelidade, "Programa Fidelidade"},
    {"90", FP::fpSemPagamento, "Sem Pagamento"},
    {"98", FP::fpRegimeEspecial, "Regime Especial NFF"},
    {"99", FP::fpOutro, "Outro"},
};

using BC = TdfeBandeiraCartao;
constexpr ParTexto<BC> kBandeiraCartao[] = {
    {"01", BC::bcVisa, "Visa"},
    {"02", BC::bcMasterCard, "MasterCard"},
    {"03", BC::bcAmericanExpress, "AmericanExpress"},
    {"04", BC::bcSorocred, "Sorocred"},
    {"05", BC::bcDinersClub, "Diners Club"},
    {"06", BC::bcElo, "Elo"},
    {"07", BC::bcHipercard, "Hipercard"},
    {"08", BC::bcAura, "Aura"},
    {"09", BC::bcCabal, "Cabal"},
    {"10", BC::bcAlelo, "Alelo"},
    {"11", BC::bcBanesCard, "BanesCard"},
    {"12", BC::bcCalCard, "CalCard"},
    {"13", BC::bcCredz, "Credz"},
    {"14", BC::bcDiscover, "Discover"},
    {"15", BC::bcGoodCard, "GoodCard"},
    {"16", BC::bcGreenCard, "GreenCard"},
    {"17", BC::bcHiper, "Hiper"},
    {"18", BC::bcJcB, "JcB"},
    {"19", BC::bcMais, "Mais"},
    {"20", BC::bcMaxVan, "MaxVan"},
    {"21", BC::bcPolicard, "Policard"},
    {"22", BC::bcRedeCompras, "RedeCompras"},
    {"23", BC::bcSodexo, "Sodexo"},
    {"24", BC::bcValeCard, "ValeCard"},
    {"25", BC::bcVerocheque, "Verocheque"},
    {"26", BC::bcVR, "VR"},
    {"27", BC::bcTicket, "Ticket"},
    {"99", BC::bcOutros, "Outros"},
    {"", BC::bcNaoInformado, ""},
};

using TIN = TtpIntegra;
constexpr dfe_tabela::Par<TIN> kTpIntegra[] = {
    {"", TIN::tiNaoInformado}, {"1", TIN::tiPagIntegrado}, {"2", TIN::tiPagNaoIntegrado},
};

} // namespace

std::string FormaPagamentoToStr(TdfeFormaPagamento t) { return Escrever(t, kFormaPagamento); }
TdfeFormaPagamento StrToFormaPagamento(bool &ok, std::string_view s) { return Ler(ok, s, kFormaPagamento); }
std::string FormaPagamentoToDescricao(TdfeFormaPagamento t) { return Descrever(t, kFormaPagamento); }

std::string BandeiraCartaoToStr(TdfeBandeiraCartao t) { return Escrever(t, kBandeiraCartao); }
TdfeBandeiraCartao StrToBandeiraCartao(bool &ok, std::string_view s) { return Ler(ok, s, kBandeiraCartao); }
std::string BandeiraCartaoToDescricao(TdfeBandeiraCartao t) { return Descrever(t, kBandeiraCartao); }

std::string TpIntegraToStr(TtpIntegra t) { return Escrever(t, kTpIntegra); }
TtpIntegra StrToTpIntegra(bool &ok, std::string_view s) { return Ler(ok, s, kTpIntegra); }
