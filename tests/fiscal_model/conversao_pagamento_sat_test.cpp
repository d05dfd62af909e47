// Payment codes of the NF-e (means, card brands, integration) and the SAT CF-e codes, with the
// printed names of both side by side where they differ.

#include "fiscal_model/conversao_pagamento.h"
#include "fiscal_model/conversao_sat.h"

#include "conversao_casos.h"

namespace {

using FP = TdfeFormaPagamento;
using MP = TdfeCodigoMP;

struct LinhaPagamento {
    FP membro;
    const char *codigo;
    const char *nome;
};
const LinhaPagamento kFormas[] = {
    {FP::fpDinheiro, "01", "Dinheiro"},
    {FP::fpCheque, "02", "Cheque"},
    {FP::fpCartaoCredito, "03", "Cartão de Crédito"},
    {FP::fpCartaoDebito, "04", "Cartão de Débito"},
    {FP::fpCreditoLoja, "05", "Crédito Loja"},
    {FP::fpValeAlimentacao, "10", "Vale Alimentação"},
    {FP::fpValeRefeicao, "11", "Vale Refeição"},
    {FP::fpValePresente, "12", "Vale Presente"},
    {FP::fpValeCombustivel, "13", "Vale Combustível"},
    {FP::fpDuplicataMercantil, "14", "Duplicata Mercantil"},
    {FP::fpBoletoBancario, "15", "Boleto Bancário"},
    {FP::fpDepositoBancario, "16", "Deposito Bancário"},
    {FP::fpPagamentoInstantaneo, "17", "Pagamento Instantâneo (PIX)"},
    {FP::fpTransfBancario, "18", "Transferência Bancária"},
    {FP::fpProgramaFidelidade, "19", "Programa Fidelidade"},
    {FP::fpSemPagamento, "90", "Sem Pagamento"},
    {FP::fpRegimeEspecial, "98", "Regime Especial NFF"},
    {FP::fpOutro, "99", "Outro"},
};

TEST(ConversaoPagamento, FormasDePagamentoComNomes) {
    std::vector<CasoCodigo<FP>> casos;
    for (const auto &l : kFormas) {
        casos.push_back({l.membro, l.codigo});
        EXPECT_EQ(FormaPagamentoToDescricao(l.membro), l.nome) << l.codigo;
    }
    ConfereCampo<FP>("tPag", FormaPagamentoToStr, StrToFormaPagamento, casos, FP::fpDinheiro, "06");
    EXPECT_EQ(FormaPagamentoToDescricao(static_cast<FP>(18)), "");
}

TEST(ConversaoPagamento, BandeirasComNomesE255) {
    using B = TdfeBandeiraCartao;
    const struct { B membro; const char *codigo; const char *nome; } bandeiras[] = {
        {B::bcVisa, "01", "Visa"}, {B::bcMasterCard, "02", "MasterCard"},
        {B::bcAmericanExpress, "03", "AmericanExpress"}, {B::bcSorocred, "04", "Sorocred"},
        {B::bcDinersClub, "05", "Diners Club"}, {B::bcElo, "06", "Elo"}, {B::bcHipercard, "07", "Hipercard"},
        {B::bcAura, "08", "Aura"}, {B::bcCabal, "09", "Cabal"}, {B::bcAlelo, "10", "Alelo"},
        {B::bcBanesCard, "11", "BanesCard"}, {B::bcCalCard, "12", "CalCard"}, {B::bcCredz, "13", "Credz"},
        {B::bcDiscover, "14", "Discover"}, {B::bcGoodCard, "15", "GoodCard"}, {B::bcGreenCard, "16", "GreenCard"},
        {B::bcHiper, "17", "Hiper"}, {B::bcJcB, "18", "JcB"}, {B::bcMais, "19", "Mais"},
        {B::bcMaxVan, "20", "MaxVan"}, {B::bcPolicard, "21", "Policard"}, {B::bcRedeCompras, "22", "RedeCompras"},
        {B::bcSodexo, "23", "Sodexo"}, {B::bcValeCard, "24", "ValeCard"}, {B::bcVerocheque, "25", "Verocheque"},
        {B::bcVR, "26", "VR"}, {B::bcTicket, "27", "Ticket"}, {B::bcOutros, "99", "Outros"},
        {B::bcNaoInformado, "", ""},
    };
    std::vector<CasoCodigo<B>> casos;
    for (const auto &b : bandeiras) {
        casos.push_back({b.membro, b.codigo});
        EXPECT_EQ(BandeiraCartaoToDescricao(b.membro), b.nome) << b.codigo;
    }
    ConfereCampo<B>("tBand", BandeiraCartaoToStr, StrToBandeiraCartao, casos, B::bcVisa, "28");
    EXPECT_EQ(Ordinal(B::bcOutros), 27);
    EXPECT_EQ(Ordinal(B::bcNaoInformado), 255);
    EXPECT_EQ(BandeiraCartaoToStr(static_cast<B>(255)), "");
    EXPECT_EQ(BandeiraCartaoToDescricao(static_cast<B>(255)), "");
    bool ok = false;
    EXPECT_EQ(Ordinal(StrToBandeiraCartao(ok, "")), 255);
    EXPECT_TRUE(ok);
}

TEST(ConversaoPagamento, TipoDeIntegracao) {
    using T = TtpIntegra;
    ConfereCampo<T>("tpIntegra", TpIntegraToStr, StrToTpIntegra,
                    {{T::tiNaoInformado, ""}, {T::tiPagIntegrado, "1"}, {T::tiPagNaoIntegrado, "2"}},
                    T::tiNaoInformado, "3");
}

TEST(ConversaoSAT, RegimesEIndicadores) {
    using R = TdfeRegTrib;
    EXPECT_EQ(Ordinal(R::RTSimplesNacional), 0);
    EXPECT_EQ(RegTribToStr(R::RTSimplesNacional), "1");
    EXPECT_EQ(RegTribToStr(R::RTRegimeNormal), "3");
    const struct { const char *texto; R membro; bool ok; } leituras[] = {
        {"0", R::RTRegimeNormal, true}, {"1", R::RTSimplesNacional, true}, {"3", R::RTRegimeNormal, true},
        {"2", R::RTRegimeNormal, false}, {"", R::RTRegimeNormal, false},
    };
    for (const auto &l : leituras) {
        bool ok = !l.ok;
        EXPECT_EQ(StrToRegTrib(ok, l.texto), l.membro) << l.texto;
        EXPECT_EQ(ok, l.ok) << l.texto;
    }

    using I = TdfeRegTribISSQN;
    ConfereCampo<I>("cRegTribISSQN", RegTribISSQNToStr, StrToRegTribISSQN,
                    {{I::RTISSMicroempresaMunicipal, "1"}, {I::RTISSEstimativa, "2"},
                     {I::RTISSSociedadeProfissionais, "3"}, {I::RTISSCooperativa, "4"}, {I::RTISSMEI, "5"},
                     {I::RTISSMEEPP, "6"}, {I::RTISSNenhum, "0"}},
                    I::RTISSNenhum, "7");

    using RA = TdfeindRatISSQN;
    ConfereCampo<RA>("indRatISSQN", IndRatISSQNToStr, StrToIndRatISSQN, {{RA::irSim, "S"}, {RA::irNao, "N"}},
                     RA::irSim, "X");
    using RG = TdfeindRegra;
    ConfereCampo<RG>("indRegra", IndRegraToStr, StrToIndRegra,
                     {{RG::irArredondamento, "A"}, {RG::irTruncamento, "T"}}, RG::irArredondamento, "X");
    bool ok = false;
    EXPECT_EQ(StrToIndRegra(ok, "t"), RG::irTruncamento);
    EXPECT_TRUE(ok);
}

TEST(ConversaoSAT, MeiosDePagamentoComNomesDoCupom) {
    const struct { MP membro; const char *codigo; const char *nome; } meios[] = {
        {MP::mpDinheiro, "01", "Dinheiro"},
        {MP::mpCheque, "02", "Cheque"},
        {MP::mpCartaodeCredito, "03", "Cartão de Crédito"},
        {MP::mpCartaodeDebito, "04", "Cartão de Débito"},
        {MP::mpCreditoLoja, "05", "Crédito Loja"},
        {MP::mpValeAlimentacao, "10", "Vale Alimentação"},
        {MP::mpValeRefeicao, "11", "Vale Refeição"},
        {MP::mpValePresente, "12", "Vale Presente"},
        {MP::mpValeCombustivel, "13", "Vale Combustível"},
        {MP::mpBoletoBancario, "15", "Boleto Bancário"},
        {MP::mpDepositoBancario, "16", "Depósito Bancário"},
        {MP::mpPagamentoInstantaneo, "17", "Pagamento Instantâneo"},
        {MP::mpTransfBancario, "18", "Transferência Bancária"},
        {MP::mpProgramaFidelidade, "19", "Programa de Fidelidade"},
        {MP::mpSemPagamento, "90", "Sem Pagamento"},
        {MP::mpOutros, "99", "Outros"},
    };
    std::vector<CasoCodigo<MP>> casos;
    for (const auto &m : meios) {
        casos.push_back({m.membro, m.codigo});
        EXPECT_EQ(CodigoMPToDescricao(m.membro), m.nome) << m.codigo;
    }
    ConfereCampo<MP>("cMP", CodigoMPToStr, StrToCodigoMP, casos, MP::mpDinheiro, "14");
    EXPECT_EQ(CodigoMPToDescricao(static_cast<MP>(16)), "");
}

// The receipts of the two documents print different names for the same code on purpose.
TEST(ConversaoSAT, NomesDoCupomSATDiferemDosDaNFe) {
    const struct { FP nfe; MP sat; const char *nomeNFe; const char *nomeSAT; } lado[] = {
        {FP::fpDepositoBancario, MP::mpDepositoBancario, "Deposito Bancário", "Depósito Bancário"},
        {FP::fpPagamentoInstantaneo, MP::mpPagamentoInstantaneo, "Pagamento Instantâneo (PIX)",
         "Pagamento Instantâneo"},
        {FP::fpProgramaFidelidade, MP::mpProgramaFidelidade, "Programa Fidelidade", "Programa de Fidelidade"},
        {FP::fpOutro, MP::mpOutros, "Outro", "Outros"},
    };
    for (const auto &l : lado) {
        EXPECT_EQ(FormaPagamentoToStr(l.nfe), CodigoMPToStr(l.sat));
        EXPECT_EQ(FormaPagamentoToDescricao(l.nfe), l.nomeNFe);
        EXPECT_EQ(CodigoMPToDescricao(l.sat), l.nomeSAT);
    }
    // The other codes they share print alike.
    const std::pair<FP, MP> iguais[] = {
        {FP::fpDinheiro, MP::mpDinheiro}, {FP::fpCartaoCredito, MP::mpCartaodeCredito},
        {FP::fpValeRefeicao, MP::mpValeRefeicao}, {FP::fpBoletoBancario, MP::mpBoletoBancario},
        {FP::fpTransfBancario, MP::mpTransfBancario}, {FP::fpSemPagamento, MP::mpSemPagamento},
    };
    for (const auto &[f, m] : iguais) {
        EXPECT_EQ(FormaPagamentoToStr(f), CodigoMPToStr(m));
        EXPECT_EQ(FormaPagamentoToDescricao(f), CodigoMPToDescricao(m));
    }
}

} // namespace
