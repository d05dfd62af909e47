// Tax situation codes: ICMS CST and CSOSN with their group pieces, origin, base modes, relief
// reasons, IPI, PIS, COFINS and ISSQN codes.

#include "fiscal_model/conversao_cst.h"

#include "conversao_casos.h"

namespace {

using C = TdfeCSTIcms;

// Ordinal order of the members, with what each writes, what reads it and its group id.
struct LinhaCST {
    C membro;
    const char *escreve;
    const char *le;
    const char *idGrupo;
};
const LinhaCST kCST[] = {
    {C::cst00, "00", "00", "02"},         {C::cst10, "10", "10", "03"},
    {C::cst20, "20", "20", "04"},         {C::cst30, "30", "30", "05"},
    {C::cst40, "40", "40", "06"},         {C::cst41, "41", "41", "06"},
    {C::cst45, "45", "45", ""},           {C::cst50, "50", "50", "06"},
    {C::cst51, "51", "51", "07"},         {C::cst60, "60", "60", "08"},
    {C::cst70, "70", "70", "09"},         {C::cst80, "80", "80", "10"},
    {C::cst81, "81", "81", "11"},         {C::cst90, "90", "90", "12"},
    {C::cstPart10, "10", "10part", "10a"}, {C::cstPart90, "90", "90part", "10a"},
    {C::cstRep41, "41", "41rep", "10b"},  {C::cstVazio, "", "", ""},
    {C::cstICMSOutraUF, "90", "91", ""},  {C::cstICMSSN, "SN", "SN", ""},
    {C::cstRep60, "60", "60rep", "10b"},  {C::cst02, "02", "02", "13"},
    {C::cst15, "15", "15", "14"},         {C::cst53, "53", "53", "15"},
    {C::cst61, "61", "61", "16"},
};

TEST(ConversaoCST, IcmsEscritaLeituraEGrupo) {
    ASSERT_EQ(std::size(kCST), 25u);
    int ordinal = 0;
    for (const auto &l : kCST) {
        SCOPED_TRACE(l.le);
        EXPECT_EQ(Ordinal(l.membro), ordinal++);
        EXPECT_EQ(CSTIcmsToStr(l.membro), l.escreve);
        EXPECT_EQ(CSTIcmsToIdGrupo(l.membro), l.idGrupo);
        for (const std::string &texto : {std::string(l.le), Maiusculas(l.le), Minusculas(l.le)}) {
            bool ok = false;
            EXPECT_EQ(StrToCSTIcms(ok, texto), l.membro) << texto;
            EXPECT_TRUE(ok);
        }
    }
    EXPECT_EQ(Ordinal(C::cstVazio), 17);
}

TEST(ConversaoCST, IcmsCodigosCompartilhadosLeemOGrupoComum) {
    bool ok = false;
    EXPECT_EQ(StrToCSTIcms(ok, "90"), C::cst90);
    EXPECT_EQ(StrToCSTIcms(ok, "10"), C::cst10);
    EXPECT_EQ(StrToCSTIcms(ok, "41"), C::cst41);
    EXPECT_EQ(StrToCSTIcms(ok, "60"), C::cst60);
    EXPECT_EQ(StrToCSTIcms(ok, "10PART"), C::cstPart10);
    EXPECT_TRUE(ok);
    EXPECT_EQ(StrToCSTIcms(ok, "sn"), C::cstICMSSN);
    EXPECT_TRUE(ok);
    for (const char *s : {"99", "9", "10 part", " 00", "00 ", "part10", "rep41"}) {
        ok = true;
        EXPECT_EQ(StrToCSTIcms(ok, s), C::cstVazio) << s;
        EXPECT_FALSE(ok) << s;
    }
    EXPECT_EQ(CSTIcmsToStr(static_cast<C>(25)), "");
}

TEST(ConversaoCST, Csosn) {
    using S = TdfeCSOSNIcms;
    ConfereCampo<S>("CSOSN", CSOSNIcmsToStr, StrToCSOSNIcms,
                    {{S::csosnVazio, ""}, {S::csosn101, "101"}, {S::csosn102, "102"}, {S::csosn103, "103"},
                     {S::csosn201, "201"}, {S::csosn202, "202"}, {S::csosn203, "203"}, {S::csosn300, "300"},
                     {S::csosn400, "400"}, {S::csosn500, "500"}, {S::csosn900, "900"}},
                    S::csosnVazio, "102A");
    const struct { S membro; const char *grupo; const char *id; } grupos[] = {
        {S::csosnVazio, "", ""},       {S::csosn101, "101", "10c"}, {S::csosn102, "102", "10d"},
        {S::csosn103, "102", "10d"},   {S::csosn201, "201", "10e"}, {S::csosn202, "202", "10f"},
        {S::csosn203, "202", "10f"},   {S::csosn300, "102", "10d"}, {S::csosn400, "102", "10d"},
        {S::csosn500, "500", "10g"},   {S::csosn900, "900", "10h"},
    };
    for (const auto &g : grupos) {
        EXPECT_EQ(CSOSNIcmsToGrupo(g.membro), g.grupo) << Ordinal(g.membro);
        EXPECT_EQ(CSOSNIcmsToIdGrupo(g.membro), g.id) << Ordinal(g.membro);
    }
}

TEST(ConversaoCST, OrigemEModalidadesDeBase) {
    using O = TdfeOrigemMercadoria;
    ConfereCampo<O>("orig", OrigemMercadoriaToStr, StrToOrigemMercadoria,
                    {{O::oeNacional, "0"}, {O::oeEstrangeiraImportacaoDireta, "1"},
                     {O::oeEstrangeiraAdquiridaBrasil, "2"}, {O::oeNacionalConteudoImportacaoSuperior40, "3"},
                     {O::oeNacionalProcessosBasicos, "4"}, {O::oeNacionalConteudoImportacaoInferiorIgual40, "5"},
                     {O::oeEstrangeiraImportacaoDiretaSemSimilar, "6"},
                     {O::oeEstrangeiraAdquiridaBrasilSemSimilar, "7"},
                     {O::oeNacionalConteudoImportacaoSuperior70, "8"}, {O::oeReservadoParaUsoFuturo, "9"},
                     {O::oeVazio, ""}},
                    O::oeNacional, "10");
    using DB = TdfeDeterminacaoBaseIcms;
    ConfereCampo<DB>("modBC", DeterminacaoBaseIcmsToStr, StrToDeterminacaoBaseIcms,
                     {{DB::dbiMargemValorAgregado, "0"}, {DB::dbiPauta, "1"}, {DB::dbiPrecoTabelado, "2"},
                      {DB::dbiValorOperacao, "3"}, {DB::dbiNenhum, ""}},
                     DB::dbiMargemValorAgregado, "4");
    using DS = TdfeDeterminacaoBaseIcmsST;
    ConfereCampo<DS>("modBCST", DeterminacaoBaseIcmsSTToStr, StrToDeterminacaoBaseIcmsST,
                     {{DS::dbisPrecoTabelado, "0"}, {DS::dbisListaNegativa, "1"}, {DS::dbisListaPositiva, "2"},
                      {DS::dbisListaNeutra, "3"}, {DS::dbisMargemValorAgregado, "4"}, {DS::dbisPauta, "5"},
                      {DS::dbisValordaOperacao, "6"}, {DS::dbisNaoInformado, ""}},
                     DS::dbisPrecoTabelado, "7");
    EXPECT_EQ(Ordinal(DS::dbisNaoInformado), 255);
    EXPECT_EQ(DeterminacaoBaseIcmsSTToStr(static_cast<DS>(255)), "");
    bool ok = false;
    EXPECT_EQ(Ordinal(StrToDeterminacaoBaseIcmsST(ok, "")), 255);
    EXPECT_TRUE(ok);
}

TEST(ConversaoCST, MotivoDeDesoneracaoCom255) {
    using M = TdfeMotivoDesoneracaoICMS;
    ConfereCampo<M>("motDesICMS", MotivoDesoneracaoICMSToStr, StrToMotivoDesoneracaoICMS,
                    {{M::mdiTaxi, "1"}, {M::mdiDeficienteFisico, "2"}, {M::mdiProdutorAgropecuario, "3"},
                     {M::mdiFrotistaLocadora, "4"}, {M::mdiDiplomaticoConsular, "5"},
                     {M::mdiAmazoniaLivreComercio, "6"}, {M::mdiSuframa, "7"}, {M::mdiVendaOrgaosPublicos, "8"},
                     {M::mdiOutros, "9"}, {M::mdiDeficienteCondutor, "10"}, {M::mdiDeficienteNaoCondutor, "11"},
                     {M::mdiOrgaoFomento, "12"}, {M::mdiOlimpiadaRio2016, "16"}, {M::mdiSolicitadoFisco, "90"},
                     {M::mdiNaoInformado, ""}},
                    M::mdiTaxi, "13");
    EXPECT_EQ(MotivoDesoneracaoICMSToStr(static_cast<M>(255)), "");
    bool ok = false;
    EXPECT_EQ(Ordinal(StrToMotivoDesoneracaoICMS(ok, "")), 255);
    EXPECT_TRUE(ok);
}

TEST(ConversaoCST, IpiPisCofins) {
    using I = TdfeCstIpi;
    ConfereCampo<I>("IPI CST", CSTIpiToStr, StrToCSTIpi,
                    {{I::ipi00, "00"}, {I::ipi49, "49"}, {I::ipi50, "50"}, {I::ipi99, "99"}, {I::ipi01, "01"},
                     {I::ipi02, "02"}, {I::ipi03, "03"}, {I::ipi04, "04"}, {I::ipi05, "05"}, {I::ipi51, "51"},
                     {I::ipi52, "52"}, {I::ipi53, "53"}, {I::ipi54, "54"}, {I::ipi55, "55"}},
                    I::ipi00, "06");
    EXPECT_EQ(CSTIpiToStr(static_cast<I>(3)), "99");

    using P = TdfeCstPis;
    ConfereCampo<P>("PIS CST", CSTPisToStr, StrToCSTPis,
                    {{P::pis01, "01"}, {P::pis02, "02"}, {P::pis03, "03"}, {P::pis04, "04"}, {P::pis05, "05"},
                     {P::pis06, "06"}, {P::pis07, "07"}, {P::pis08, "08"}, {P::pis09, "09"}, {P::pis49, "49"},
                     {P::pis50, "50"}, {P::pis51, "51"}, {P::pis52, "52"}, {P::pis53, "53"}, {P::pis54, "54"},
                     {P::pis55, "55"}, {P::pis56, "56"}, {P::pis60, "60"}, {P::pis61, "61"}, {P::pis62, "62"},
                     {P::pis63, "63"}, {P::pis64, "64"}, {P::pis65, "65"}, {P::pis66, "66"}, {P::pis67, "67"},
                     {P::pis70, "70"}, {P::pis71, "71"}, {P::pis72, "72"}, {P::pis73, "73"}, {P::pis74, "74"},
                     {P::pis75, "75"}, {P::pis98, "98"}, {P::pis99, "99"}},
                    P::pis01, "10");

    using F = TdfeCstCofins;
    ConfereCampo<F>("COFINS CST", CSTCofinsToStr, StrToCSTCofins,
                    {{F::cof01, "01"}, {F::cof02, "02"}, {F::cof03, "03"}, {F::cof04, "04"}, {F::cof05, "05"},
                     {F::cof06, "06"}, {F::cof07, "07"}, {F::cof08, "08"}, {F::cof09, "09"}, {F::cof49, "49"},
                     {F::cof50, "50"}, {F::cof51, "51"}, {F::cof52, "52"}, {F::cof53, "53"}, {F::cof54, "54"},
                     {F::cof55, "55"}, {F::cof56, "56"}, {F::cof60, "60"}, {F::cof61, "61"}, {F::cof62, "62"},
                     {F::cof63, "63"}, {F::cof64, "64"}, {F::cof65, "65"}, {F::cof66, "66"}, {F::cof67, "67"},
                     {F::cof70, "70"}, {F::cof71, "71"}, {F::cof72, "72"}, {F::cof73, "73"}, {F::cof74, "74"},
                     {F::cof75, "75"}, {F::cof98, "98"}, {F::cof99, "99"}},
                    F::cof01, "1");
    EXPECT_EQ(CSTPisToStr(static_cast<P>(33)), "");

    using SP = TIndSomaPISST;
    ConfereCampo<SP>("indSomaPISST", IndSomaPISSTToStr, StrToIndSomaPISST,
                     {{SP::ispNenhum, ""}, {SP::ispPISSTNaoCompoe, "0"}, {SP::ispPISSTCompoe, "1"}},
                     SP::ispNenhum, "2");
    using SC = TIndSomaCOFINSST;
    ConfereCampo<SC>("indSomaCOFINSST", IndSomaCOFINSSTToStr, StrToIndSomaCOFINSST,
                     {{SC::iscNenhum, ""}, {SC::iscCOFINSSTNaoCompoe, "0"}, {SC::iscCOFINSSTCompoe, "1"}},
                     SC::iscNenhum, "2");
}

TEST(ConversaoCST, Issqn) {
    using T = TdfeISSQNcSitTrib;
    ConfereCampo<T>("cSitTrib", ISSQNcSitTribToStr, StrToISSQNcSitTrib,
                    {{T::ISSQNcSitTribVazio, ""}, {T::ISSQNcSitTribNORMAL, "N"}, {T::ISSQNcSitTribRETIDA, "R"},
                     {T::ISSQNcSitTribSUBSTITUTA, "S"}, {T::ISSQNcSitTribISENTA, "I"}},
                    T::ISSQNcSitTribVazio, "X");
    using I = TdfeindISS;
    ConfereCampo<I>("indISS", IndISSToStr, StrToIndISS,
                    {{I::iiExigivel, "1"}, {I::iiNaoIncidencia, "2"}, {I::iiIsencao, "3"}, {I::iiExportacao, "4"},
                     {I::iiImunidade, "5"}, {I::iiExigSuspDecisaoJudicial, "6"}, {I::iiExigSuspProcessoAdm, "7"}},
                    I::iiExigivel, "8");
    using N = TdfeindIncentivo;
    ConfereCampo<N>("indIncentivo", IndIncentivoToStr, StrToIndIncentivo, {{N::iiSim, "1"}, {N::iiNao, "2"}},
                    N::iiSim, "0");
}

} // namespace
