// Generic code lookups, state codes and the identification and party codes of the fiscal
// documents.

#include "fiscal_model/conversao_pcn.h"

#include "conversao_casos.h"

#include <array>

namespace {

// ---- Generic lookups ----------------------------------------------------------------------

TEST(ValorEnumerado, FirstPairIsTheDefaultAndOkTellsWhetherACodeMatched) {
    bool ok = true;
    EXPECT_EQ(StrToValorEnumerado(ok, "B", {"A", "B", "C"}, {7, 8, 9}), 8);
    EXPECT_TRUE(ok);
    ok = true;
    EXPECT_EQ(StrToValorEnumerado(ok, "D", {"A", "B", "C"}, {7, 8, 9}), 7);
    EXPECT_FALSE(ok);
    ok = true;
    EXPECT_EQ(StrToValorEnumerado(ok, "", {"A", "B"}, {7, 8}), 7);
    EXPECT_FALSE(ok);
    // The empty text matches only an empty code.
    EXPECT_EQ(StrToValorEnumerado(ok, "", {"A", ""}, {7, 8}), 8);
    EXPECT_TRUE(ok);
}

TEST(ValorEnumerado, LastMatchWinsInBothDirections) {
    bool ok = false;
    EXPECT_EQ(StrToValorEnumerado(ok, "X", {"X", "Y", "X"}, {1, 2, 3}), 3);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ValorEnumeradoToStr(5, {"a", "b", "c"}, {5, 6, 5}), "c");
    EXPECT_EQ(ValorEnumeradoToStr(6, {"a", "b", "c"}, {5, 6, 5}), "b");
    EXPECT_EQ(ValorEnumeradoToStr(4, {"a", "b", "c"}, {5, 6, 5}), "");
}

TEST(ValorEnumerado, IgnoresLetterCaseButNeverTrims) {
    bool ok = false;
    EXPECT_EQ(StrToValorEnumerado(ok, "sn", {"00", "SN"}, {0, 1}), 1);
    EXPECT_TRUE(ok);
    EXPECT_EQ(StrToValorEnumerado(ok, "wIfI", {"ETHE", "WIFI"}, {0, 1}), 1);
    EXPECT_TRUE(ok);
    for (const char *texto : {" SN", "SN ", "S N", "SN\n", "\tSN"}) {
        ok = true;
        EXPECT_EQ(StrToValorEnumerado(ok, texto, {"00", "SN"}, {0, 1}), 0) << texto;
        EXPECT_FALSE(ok) << texto;
    }
}

TEST(ValorEnumerado, IgnoresLetterCaseOfAccentedLetters) {
    bool ok = false;
    EXPECT_EQ(StrToValorEnumerado(ok, "bloqueio autônomo", {"DESBLOQUEADO", "BLOQUEIO AUTÔNOMO"}, {0, 1}), 1);
    EXPECT_TRUE(ok);
    EXPECT_EQ(StrToValorEnumerado(ok, "BLOQUEIO AUTONOMO", {"DESBLOQUEADO", "BLOQUEIO AUTÔNOMO"}, {0, 1}), 0);
    EXPECT_FALSE(ok);
    // Letters outside ASCII that Unicode folds onto ASCII letters are not the ASCII codes.
    EXPECT_EQ(StrToValorEnumerado(ok, "\u017Fn", {"00", "SN"}, {0, 1}), 0);  // long s
    EXPECT_FALSE(ok);
    EXPECT_EQ(StrToValorEnumerado(ok, "\u212A", {"X", "k"}, {0, 1}), 0);     // Kelvin sign
    EXPECT_FALSE(ok);
}

TEST(ValorEnumerado, ListsOfTheCallersOwn) {
    // The SAT module passes lists of its own, which may live in arrays.
    const std::array<std::string_view, 3> codigos{"DHCP", "ESTATICO", "DHCP"};
    const std::array<int, 3> valores{0, 1, 2};
    bool ok = false;
    EXPECT_EQ(StrToValorEnumerado(ok, "dhcp", codigos, valores), 2);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ValorEnumeradoToStr(1, codigos, valores), "ESTATICO");
}

TEST(ValorEnumerado, UnevenOrEmptyListsNeverFail) {
    bool ok = true;
    EXPECT_EQ(StrToValorEnumerado(ok, "A", {}, {}), -1);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ValorEnumeradoToStr(0, {}, {}), "");
    // A code without a value (or a value without a code) takes no part.
    EXPECT_EQ(StrToValorEnumerado(ok, "C", {"A", "B", "C"}, {1, 2}), 1);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ValorEnumeradoToStr(3, {"A"}, {1, 3}), "");
    // A caller's pair holding -1 still reports its match.
    EXPECT_EQ(StrToValorEnumerado(ok, "B", {"A", "B"}, {0, -1}), -1);
    EXPECT_TRUE(ok);
}

// ---- States -------------------------------------------------------------------------------

TEST(EstadosCodigo, EveryStateBothWays) {
    const std::vector<std::pair<std::string, int>> ufs = {
        {"AC", 12}, {"AL", 27}, {"AP", 16}, {"AM", 13}, {"BA", 29}, {"CE", 23}, {"DF", 53},
        {"ES", 32}, {"GO", 52}, {"MA", 21}, {"MT", 51}, {"MS", 50}, {"MG", 31}, {"PA", 15},
        {"PB", 25}, {"PR", 41}, {"PE", 26}, {"PI", 22}, {"RJ", 33}, {"RN", 24}, {"RS", 43},
        {"RO", 11}, {"RR", 14}, {"SC", 42}, {"SP", 35}, {"SE", 28}, {"TO", 17},
    };
    for (const auto &[sigla, codigo] : ufs) {
        EXPECT_EQ(SiglaUFToCodigoUF(sigla), codigo) << sigla;
        EXPECT_EQ(CodigoUFToSiglaUF(codigo), sigla) << codigo;
    }
}

TEST(EstadosCodigo, AbbreviationsCompareExactly) {
    for (const char *s : {"sp", "Sp", " SP", "SP ", "EX", "", "XX", "SPX"}) EXPECT_EQ(SiglaUFToCodigoUF(s), -1) << s;
    for (int c : {0, 99, -1, 10, 54, 100000}) EXPECT_EQ(CodigoUFToSiglaUF(c), "") << c;
}

// ---- Identification and parties -----------------------------------------------------------

TEST(ConversaoIdentificacao, Ambiente) {
    using E = TdfeTipoAmbiente;
    ConfereCampo<E>("tpAmb", TipoAmbienteToStr, StrToTipoAmbiente,
                    {{E::taProducao, "1"}, {E::taHomologacao, "2"}}, E::taProducao);
    for (const char *s : {"3", "", "01"}) {
        bool ok = true;
        EXPECT_EQ(StrToTipoAmbiente(ok, s), E::taProducao) << s;
        EXPECT_FALSE(ok) << s;
    }
}

TEST(ConversaoIdentificacao, EmissaoImpressaoProcesso) {
    using TE = TdfeTipoEmissao;
    ConfereCampo<TE>("tpEmis", TipoEmissaoToStr, StrToTipoEmissao,
                     {{TE::teNormal, "1"}, {TE::teContingencia, "2"}, {TE::teSCAN, "3"}, {TE::teDPEC, "4"},
                      {TE::teFSDA, "5"}, {TE::teSVCAN, "6"}, {TE::teSVCRS, "7"}, {TE::teSVCSP, "8"},
                      {TE::teOffLine, "9"}},
                     TE::teNormal, "0");
    using TI = TdfeTipoImpressao;
    ConfereCampo<TI>("tpImp", TipoImpressaoToStr, StrToTipoImpressao,
                     {{TI::tiSemGeracao, "0"}, {TI::tiRetrato, "1"}, {TI::tiPaisagem, "2"},
                      {TI::tiSimplificado, "3"}, {TI::tiNFCe, "4"}, {TI::tiMsgEletronica, "5"}},
                     TI::tiSemGeracao, "6");
    using PE = TdfeProcessoEmissao;
    ConfereCampo<PE>("procEmi", ProcessoEmissaoToStr, StrToProcessoEmissao,
                     {{PE::peAplicativoContribuinte, "0"}, {PE::peAvulsaFisco, "1"},
                      {PE::peAvulsaContribuinte, "2"}, {PE::peContribuinteAplicativoFisco, "3"}},
                     PE::peAplicativoContribuinte, "4");
}

TEST(ConversaoIdentificacao, IndicadorPagamentoVazioEhNenhum) {
    using E = TdfeIndicadorPagamento;
    ConfereCampo<E>("indPag", IndicadorPagamentoToStr, StrToIndicadorPagamento,
                    {{E::ipVista, "0"}, {E::ipPrazo, "1"}, {E::ipOutras, "2"}, {E::ipNenhum, ""}}, E::ipVista, "3");
    bool ok = false;
    EXPECT_EQ(StrToIndicadorPagamento(ok, ""), E::ipNenhum);
    EXPECT_TRUE(ok);
    EXPECT_EQ(IndicadorPagamentoToStr(E::ipNenhum), "");
}

TEST(ConversaoIdentificacao, OperacaoDestinoConsumidorPresenca) {
    using TN = TdfeTipoNFe;
    ConfereCampo<TN>("tpNF", TipoNFeToStr, StrToTipoNFe, {{TN::tnEntrada, "0"}, {TN::tnSaida, "1"}}, TN::tnEntrada);
    using DO = TdfeDestinoOperacao;
    ConfereCampo<DO>("idDest", DestinoOperacaoToStr, StrToDestinoOperacao,
                     {{DO::doInterna, "1"}, {DO::doInterestadual, "2"}, {DO::doExterior, "3"}}, DO::doInterna, "0");
    using CF = TdfeConsumidorFinal;
    ConfereCampo<CF>("indFinal", ConsumidorFinalToStr, StrToConsumidorFinal,
                     {{CF::cfNao, "0"}, {CF::cfConsumidorFinal, "1"}}, CF::cfNao);
    using PC = TdfePresencaComprador;
    ConfereCampo<PC>("indPres", PresencaCompradorToStr, StrToPresencaComprador,
                     {{PC::pcNao, "0"}, {PC::pcPresencial, "1"}, {PC::pcInternet, "2"},
                      {PC::pcTeleatendimento, "3"}, {PC::pcEntregaDomicilio, "4"},
                      {PC::pcPresencialForaEstabelecimento, "5"}, {PC::pcOutros, "9"}},
                     PC::pcNao, "6");
}

TEST(ConversaoIdentificacao, CRTNormalEscreve3ELeVazio) {
    using E = TdfeCRT;
    EXPECT_EQ(Ordinal(E::crtSimplesNacional), 0);
    EXPECT_EQ(Ordinal(E::crtSimplesExcessoReceita), 1);
    EXPECT_EQ(Ordinal(E::crtRegimeNormal), 2);
    EXPECT_EQ(CRTToStr(E::crtSimplesNacional), "1");
    EXPECT_EQ(CRTToStr(E::crtSimplesExcessoReceita), "2");
    EXPECT_EQ(CRTToStr(E::crtRegimeNormal), "3");
    const struct { const char *texto; E membro; bool ok; } leituras[] = {
        {"", E::crtRegimeNormal, true},           {"1", E::crtSimplesNacional, true},
        {"2", E::crtSimplesExcessoReceita, true}, {"3", E::crtRegimeNormal, true},
        {"4", E::crtRegimeNormal, false},         {" 1", E::crtRegimeNormal, false},
    };
    for (const auto &l : leituras) {
        bool ok = !l.ok;
        EXPECT_EQ(StrToCRT(ok, l.texto), l.membro) << l.texto;
        EXPECT_EQ(ok, l.ok) << l.texto;
    }
}

TEST(ConversaoIdentificacao, IndIEDestEModeloECF) {
    using IE = TdfeindIEDest;
    ConfereCampo<IE>("indIEDest", IndIEDestToStr, StrToIndIEDest,
                     {{IE::inContribuinte, "1"}, {IE::inIsento, "2"}, {IE::inNaoContribuinte, "9"}},
                     IE::inContribuinte, "3");
    using EC = TdfeECFModRef;
    ConfereCampo<EC>("refECF/mod", ECFModRefToStr, StrToECFModRef,
                     {{EC::ECFModRefVazio, ""}, {EC::ECFModRef2B, "2B"}, {EC::ECFModRef2C, "2C"},
                      {EC::ECFModRef2D, "2D"}},
                     EC::ECFModRefVazio, "2E");
    bool ok = false;
    EXPECT_EQ(StrToECFModRef(ok, "2c"), EC::ECFModRef2C);
    EXPECT_TRUE(ok);
}

TEST(ConversaoIdentificacao, IndicadorTotalSemCodigoNaoEhOPrimeiroMembro) {
    using E = TdfeIndicadorTotal;
    EXPECT_EQ(Ordinal(E::itSomaTotalNFe), 0);
    EXPECT_EQ(Ordinal(E::itNaoSomaTotalNFe), 1);
    EXPECT_EQ(IndicadorTotalToStr(E::itSomaTotalNFe), "1");
    EXPECT_EQ(IndicadorTotalToStr(E::itNaoSomaTotalNFe), "0");
    bool ok = false;
    EXPECT_EQ(StrToIndicadorTotal(ok, "1"), E::itSomaTotalNFe);
    EXPECT_TRUE(ok);
    EXPECT_EQ(StrToIndicadorTotal(ok, "0"), E::itNaoSomaTotalNFe);
    EXPECT_TRUE(ok);
    for (const char *s : {"2", "", "01"}) {
        ok = true;
        EXPECT_EQ(StrToIndicadorTotal(ok, s), E::itNaoSomaTotalNFe) << s;
        EXPECT_FALSE(ok) << s;
    }
}

TEST(ConversaoIdentificacao, ImportacaoEProcessoReferenciado) {
    using TV = TdfeTipoViaTransp;
    ConfereCampo<TV>("tpViaTransp", TipoViaTranspToStr, StrToTipoViaTransp,
                     {{TV::tvMaritima, "1"}, {TV::tvFluvial, "2"}, {TV::tvLacustre, "3"}, {TV::tvAerea, "4"},
                      {TV::tvPostal, "5"}, {TV::tvFerroviaria, "6"}, {TV::tvRodoviaria, "7"},
                      {TV::tvConduto, "8"}, {TV::tvMeiosProprios, "9"}, {TV::tvEntradaSaidaFicta, "10"},
                      {TV::tvCourier, "11"}, {TV::tvEmMaos, "12"}, {TV::tvPorReboque, "13"}},
                     TV::tvMaritima, "14");
    using TM = TdfeTipoIntermedio;
    ConfereCampo<TM>("tpIntermedio", TipoIntermedioToStr, StrToTipoIntermedio,
                     {{TM::tiContaPropria, "1"}, {TM::tiContaOrdem, "2"}, {TM::tiEncomenda, "3"}},
                     TM::tiContaPropria, "4");
    using PR = TdfeIndicadorProcesso;
    ConfereCampo<PR>("indProc", IndicadorProcessoToStr, StrToIndicadorProcesso,
                     {{PR::ipSEFAZ, "0"}, {PR::ipJusticaFederal, "1"}, {PR::ipJusticaEstadual, "2"},
                      {PR::ipSecexRFB, "3"}, {PR::ipOutros, "9"}},
                     PR::ipSEFAZ, "4");
    EXPECT_EQ(IndicadorProcessoToDescricao(PR::ipSEFAZ), "SEFAZ");
    EXPECT_EQ(IndicadorProcessoToDescricao(PR::ipJusticaFederal), "JUSTIÇA FEDERAL");
    EXPECT_EQ(IndicadorProcessoToDescricao(PR::ipJusticaEstadual), "JUSTIÇA ESTADUAL");
    EXPECT_EQ(IndicadorProcessoToDescricao(PR::ipSecexRFB), "SECEX / RFB");
    EXPECT_EQ(IndicadorProcessoToDescricao(PR::ipOutros), "OUTROS");
}

TEST(ConversaoIdentificacao, ValoresForaDoTipoNaoTemCodigo) {
    EXPECT_EQ(TipoAmbienteToStr(static_cast<TdfeTipoAmbiente>(2)), "");
    EXPECT_EQ(TipoEmissaoToStr(static_cast<TdfeTipoEmissao>(200)), "");
    EXPECT_EQ(IndicadorProcessoToDescricao(static_cast<TdfeIndicadorProcesso>(5)), "");
}

TEST(EnumeracoesSemCodigo, MembrosNaOrdemDoModelo) {
    EXPECT_EQ(Ordinal(TdfeTipoCampo::tcStr), 0);
    EXPECT_EQ(Ordinal(TdfeTipoCampo::tcDe10), 12);
    EXPECT_EQ(Ordinal(TdfeTipoCampo::tcBoolStr), 18);
    EXPECT_EQ(Ordinal(TdfeTipoCampo::tcDatBol), 23);
    EXPECT_EQ(Ordinal(TdfeFormatoGravacao::fgTXT), 1);
    EXPECT_EQ(Ordinal(TdfeTagAssinatura::taSomenteParaNaoAssinada), 3);
    EXPECT_EQ(Ordinal(TForcarGeracaoTag::fgtSempre), 3);
    EXPECT_EQ(Ordinal(TdfeindISSRet::iirNao), 1);
    EXPECT_EQ(Ordinal(TdfeImprimeDescAcrescItem::idaiComValor), 2);
    EXPECT_EQ(Ordinal(TImprimirUnidQtdeValor::iuComercialETributavel), 2);
    EXPECT_EQ(Ordinal(TPosRecibo::prEsquerda), 2);
    EXPECT_EQ(Ordinal(TPosReciboLayout::prlBarra), 1);
    EXPECT_EQ(Ordinal(TdfePercentualTributos::ptPersonalizado), 2);
    EXPECT_EQ(Ordinal(TDetFormato::tdetMascara), 1);
    static_assert(sizeof(TdfeTipoCampo) == 1 && sizeof(TdfeTipoAmbiente) == 1 && sizeof(TdfeCRT) == 1);
}

} // namespace
