// Conversions get texts from outside (XML of suppliers, SEFAZ answers, the SAT device) and values
// from casts: whatever they get, they answer and never throw.

#include "fiscal_model/conversao_cst.h"
#include "fiscal_model/conversao_eventos.h"
#include "fiscal_model/conversao_nfe.h"
#include "fiscal_model/conversao_pagamento.h"
#include "fiscal_model/conversao_pcn.h"
#include "fiscal_model/conversao_sat.h"

#include "conversao_casos.h"

#include <climits>
#include <functional>

namespace {

std::vector<std::string> TextosEstranhos() {
    std::string acentos;
    for (int i = 0; i < 100; ++i) acentos += "ção";
    return {
        " ",
        "   ",
        std::string(300, '9'),
        std::string(300, 'x'),
        acentos,
        "\xff\xfe\x80",              // not UTF-8
        "\xc3",                      // cut in the middle of a character
        std::string("1\0", 2),       // a code followed by a NUL is not the code
        std::string("\0", 1),
        "０１",                       // full-width digits
        "\t\r\n",
        "<tpAmb>1</tpAmb>",
        "'; DROP TABLE x; --",
    };
}

// Every code-to-member conversion, seen as: text -> (ordinal, ok).
struct Leitor {
    const char *nome;
    std::function<std::pair<int, bool>(std::string_view)> ler;
    int semCodigo;  // the ordinal an unknown text reads as
};

template <typename E>
Leitor L(const char *nome, E (*f)(bool &, std::string_view), E semCodigo) {
    return {nome, [f](std::string_view s) { bool ok = true; E e = f(ok, s); return std::make_pair(Ordinal(e), ok); },
            Ordinal(semCodigo)};
}

std::vector<Leitor> Leitores() {
    return {
        L("TipoAmbiente", StrToTipoAmbiente, TdfeTipoAmbiente::taProducao),
        L("TipoEmissao", StrToTipoEmissao, TdfeTipoEmissao::teNormal),
        L("TipoImpressao", StrToTipoImpressao, TdfeTipoImpressao::tiSemGeracao),
        L("ProcessoEmissao", StrToProcessoEmissao, TdfeProcessoEmissao::peAplicativoContribuinte),
        L("IndicadorPagamento", StrToIndicadorPagamento, TdfeIndicadorPagamento::ipVista),
        L("TipoNFe", StrToTipoNFe, TdfeTipoNFe::tnEntrada),
        L("DestinoOperacao", StrToDestinoOperacao, TdfeDestinoOperacao::doInterna),
        L("ConsumidorFinal", StrToConsumidorFinal, TdfeConsumidorFinal::cfNao),
        L("PresencaComprador", StrToPresencaComprador, TdfePresencaComprador::pcNao),
        L("CRT", StrToCRT, TdfeCRT::crtRegimeNormal),
        L("IndIEDest", StrToIndIEDest, TdfeindIEDest::inContribuinte),
        L("ECFModRef", StrToECFModRef, TdfeECFModRef::ECFModRefVazio),
        L("IndicadorTotal", StrToIndicadorTotal, TdfeIndicadorTotal::itNaoSomaTotalNFe),
        L("TipoViaTransp", StrToTipoViaTransp, TdfeTipoViaTransp::tvMaritima),
        L("TipoIntermedio", StrToTipoIntermedio, TdfeTipoIntermedio::tiContaPropria),
        L("IndicadorProcesso", StrToIndicadorProcesso, TdfeIndicadorProcesso::ipSEFAZ),
        L("FinalidadeNFe", StrToFinalidadeNFe, TdfeFinalidadeNFe::fnNormal),
        L("ModeloDF", StrToModeloDF, TdfeModeloDF::moNFe),
        L("TipoOperacao", StrToTipoOperacao, TdfeTipoOperacao::toVendaConcessionaria),
        L("CondicaoVeiculo", StrToCondicaoVeiculo, TdfeCondicaoVeiculo::cvAcabado),
        L("TipoArma", StrToTipoArma, TdfeTipoArma::taUsoPermitido),
        L("IndEscala", StrToIndEscala, TdfeIndEscala::ieRelevante),
        L("ModalidadeFrete", StrToModalidadeFrete, TdfeModalidadeFrete::mfContaEmitente),
        L("Autorizacao", StrToAutorizacao, TAutorizacao::taNaoPermite),
        L("IndIntermed", StrToIndIntermed, TindIntermed::iiSemOperacao),
        L("TpAto", StrToTpAto, TtpAto::taNenhum),
        L("IndImport", StrToIndImport, TindImport::iiNacional),
        L("MotRedAdRem", StrToMotRedAdRem, TmotRedAdRem::motTranspColetivo),
        L("TpEvento", StrToTpEvento, TdfeTpEvento::teNaoMapeado),
        L("ServicoToLayOut", ServicoToLayOut, TLayOut::LayNfeRecepcao),
        L("CSTIcms", StrToCSTIcms, TdfeCSTIcms::cstVazio),
        L("CSOSNIcms", StrToCSOSNIcms, TdfeCSOSNIcms::csosnVazio),
        L("OrigemMercadoria", StrToOrigemMercadoria, TdfeOrigemMercadoria::oeNacional),
        L("DeterminacaoBaseIcms", StrToDeterminacaoBaseIcms, TdfeDeterminacaoBaseIcms::dbiMargemValorAgregado),
        L("DeterminacaoBaseIcmsST", StrToDeterminacaoBaseIcmsST, TdfeDeterminacaoBaseIcmsST::dbisPrecoTabelado),
        L("MotivoDesoneracaoICMS", StrToMotivoDesoneracaoICMS, TdfeMotivoDesoneracaoICMS::mdiTaxi),
        L("CSTIpi", StrToCSTIpi, TdfeCstIpi::ipi00),
        L("CSTPis", StrToCSTPis, TdfeCstPis::pis01),
        L("CSTCofins", StrToCSTCofins, TdfeCstCofins::cof01),
        L("IndSomaPISST", StrToIndSomaPISST, TIndSomaPISST::ispNenhum),
        L("IndSomaCOFINSST", StrToIndSomaCOFINSST, TIndSomaCOFINSST::iscNenhum),
        L("ISSQNcSitTrib", StrToISSQNcSitTrib, TdfeISSQNcSitTrib::ISSQNcSitTribVazio),
        L("IndISS", StrToIndISS, TdfeindISS::iiExigivel),
        L("IndIncentivo", StrToIndIncentivo, TdfeindIncentivo::iiSim),
        L("FormaPagamento", StrToFormaPagamento, TdfeFormaPagamento::fpDinheiro),
        L("BandeiraCartao", StrToBandeiraCartao, TdfeBandeiraCartao::bcVisa),
        L("TpIntegra", StrToTpIntegra, TtpIntegra::tiNaoInformado),
        L("TipoAutor", StrToTipoAutor, TdfeTipoAutor::taEmpresaEmitente),
        L("RegTrib", StrToRegTrib, TdfeRegTrib::RTRegimeNormal),
        L("RegTribISSQN", StrToRegTribISSQN, TdfeRegTribISSQN::RTISSNenhum),
        L("IndRatISSQN", StrToIndRatISSQN, TdfeindRatISSQN::irSim),
        L("IndRegra", StrToIndRegra, TdfeindRegra::irArredondamento),
        L("CodigoMP", StrToCodigoMP, TdfeCodigoMP::mpDinheiro),
    };
}

TEST(ConversaoRobustez, TextosEstranhosNaoCasamNemLancam) {
    const auto textos = TextosEstranhos();
    for (const Leitor &l : Leitores()) {
        for (const std::string &t : textos) {
            std::pair<int, bool> r;
            ASSERT_NO_THROW(r = l.ler(t)) << l.nome;
            EXPECT_EQ(r.first, l.semCodigo) << l.nome << " [" << t << "]";
            EXPECT_FALSE(r.second) << l.nome << " [" << t << "]";
        }
        ASSERT_NO_THROW(l.ler("")) << l.nome;
    }
    bool ok = true;
    for (const std::string &t : textos) {
        EXPECT_EQ(SiglaUFToCodigoUF(t), -1);
        EXPECT_EQ(StrToValorEnumerado(ok, t, {"1", "SN", "ção"}, {4, 5, 6}), 4);
        EXPECT_FALSE(ok);
    }
}

TEST(ConversaoRobustez, TextosDoDanfeComEntradaQualquer) {
    for (const std::string &t : TextosEstranhos()) {
        EXPECT_EQ(VeiculoCorDENATRANToDescricao(t), t + "NÃO DEFINIDA");
        EXPECT_EQ(VeiculoCombustivelToDescricao(t), t + "NÃO DEFINIDO");
        EXPECT_EQ(VeiculoVINToDescricao(t), "NÃO DEFINIDA");
    }
    // A number too large for an integer is no number.
    EXPECT_EQ(VeiculoCorDENATRANToDescricao("99999999999999999999"), "99999999999999999999NÃO DEFINIDA");
    for (int n : {INT_MIN, INT_MAX, -1}) {
        EXPECT_EQ(VeiculoRestricaoToDescricao(n), std::to_string(n) + "NÃO DEFINIDO");
        EXPECT_EQ(VeiculoEspecieToDescricao(n), std::to_string(n) + "NÃO DEFINIDA");
        EXPECT_EQ(VeiculoTipoToDescricao(n), std::to_string(n) + "NÃO DEFINIDO");
    }
}

// Model fields may hold any byte: every member-to-code function answers for all of them.
TEST(ConversaoRobustez, QualquerByteTemRespostaDosConversoresDeMembro) {
    for (int i = 0; i < 256; ++i) {
        const auto b = static_cast<std::uint8_t>(i);
        EXPECT_NO_THROW({
            (void)TipoAmbienteToStr(static_cast<TdfeTipoAmbiente>(b));
            (void)CRTToStr(static_cast<TdfeCRT>(b));
            (void)IndicadorProcessoToDescricao(static_cast<TdfeIndicadorProcesso>(b));
            (void)TpEventoToStr(static_cast<TdfeTpEvento>(b));
            (void)TpEventoToNome(static_cast<TdfeTpEvento>(b));
            (void)LayOutToServico(static_cast<TLayOut>(b));
            (void)LayOutToSchema(static_cast<TLayOut>(b));
            (void)SchemaNFeToStr(static_cast<TSchemaNFe>(b));
            (void)SchemaEventoToStr(static_cast<TSchemaNFe>(b));
            (void)ModalidadeFreteToDescricao(static_cast<TdfeModalidadeFrete>(b), static_cast<TdfeVersaoDF>(b));
            (void)VeiculoCondicaoToDescricao(static_cast<TdfeCondicaoVeiculo>(b));
            (void)CSTIcmsToStr(static_cast<TdfeCSTIcms>(b));
            (void)CSTIcmsToIdGrupo(static_cast<TdfeCSTIcms>(b));
            (void)CSOSNIcmsToGrupo(static_cast<TdfeCSOSNIcms>(b));
            (void)CSTPisToStr(static_cast<TdfeCstPis>(b));
            (void)FormaPagamentoToDescricao(static_cast<TdfeFormaPagamento>(b));
            (void)BandeiraCartaoToDescricao(static_cast<TdfeBandeiraCartao>(b));
            (void)CodigoMPToDescricao(static_cast<TdfeCodigoMP>(b));
            (void)VersaoDFToDbl(static_cast<TdfeVersaoDF>(b));
        });
    }
    EXPECT_EQ(TpEventoToStr(static_cast<TdfeTpEvento>(200)), "");
    EXPECT_EQ(SchemaNFeToStr(static_cast<TSchemaNFe>(255)), "");
    EXPECT_EQ(ModalidadeFreteToDescricao(static_cast<TdfeModalidadeFrete>(7), TdfeVersaoDF::ve400), "");
}

} // namespace
