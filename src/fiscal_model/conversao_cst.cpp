#include "fiscal_model/conversao_cst.h"

#include "fiscal_model/conversao_tabela.h"

using dfe_tabela::Escrever;
using dfe_tabela::Ler;
using dfe_tabela::Par;

namespace {

using C = TdfeCSTIcms;

// Writing and reading differ for the members that share a CST with another group; both tables
// start with cstVazio so that anything unknown reads as "no CST".
constexpr Par<C> kCSTIcmsEscrita[] = {
    {"", C::cstVazio},       {"00", C::cst00},  {"10", C::cst10},  {"20", C::cst20},
    {"30", C::cst30},        {"40", C::cst40},  {"41", C::cst41},  {"45", C::cst45},
    {"50", C::cst50},        {"51", C::cst51},  {"60", C::cst60},  {"70", C::cst70},
    {"80", C::cst80},        {"81", C::cst81},  {"90", C::cst90},  {"90", C::cstICMSOutraUF},
    {"SN", C::cstICMSSN},    {"10", C::cstPart10}, {"90", C::cstPart90}, {"41", C::cstRep41},
    {"60", C::cstRep60},     {"02", C::cst02},  {"15", C::cst15},  {"53", C::cst53},
    {"61", C::cst61},
};

constexpr Par<C> kCSTIcmsLeitura[] = {
    {"", C::cstVazio},       {"00", C::cst00},  {"10", C::cst10},  {"20", C::cst20},
    {"30", C::cst30},        {"40", C::cst40},  {"41", C::cst41},  {"45", C::cst45},
    {"50", C::cst50},        {"51", C::cst51},  {"60", C::cst60},  {"70", C::cst70},
    {"80", C::cst80},        {"81", C::cst81},  {"90", C::cst90},  {"91", C::cstICMSOutraUF},
    {"SN", C::cstICMSSN},    {"10part", C::cstPart10}, {"90part", C::cstPart90},
    {"41rep", C::cstRep41},  {"60rep", C::cstRep60},   {"02", C::cst02},  {"15", C::cst15},
    {"53", C::cst53},        {"61", C::cst61},
};

constexpr Par<C> kCSTIcmsIdGrupo[] = {
    {"02", C::cst00},  {"03", C::cst10},  {"04", C::cst20},  {"05", C::cst30},
    {"06", C::cst40},  {"06", C::cst41},  {"06", C::cst50},  {"07", C::cst51},
    {"08", C::cst60},  {"09", C::cst70},  {"10", C::cst80},  {"11", C::cst81},
    {"12", C::cst90},  {"10a", C::cstPart10}, {"10a", C::cstPart90}, {"10b", C::cstRep41},
    {"10b", C::cstRep60}, {"13", C::cst02}, {"14", C::cst15}, {"15", C::cst53},
    {"16", C::cst61},
};

using SN = TdfeCSOSNIcms;
constexpr Par<SN> kCSOSN[] = {
    {"", SN::csosnVazio},     {"101", SN::csosn101}, {"102", SN::csosn102}, {"103", SN::csosn103},
    {"201", SN::csosn201},    {"202", SN::csosn202}, {"203", SN::csosn203}, {"300", SN::csosn300},
    {"400", SN::csosn400},    {"500", SN::csosn500}, {"900", SN::csosn900},
};

// Element suffix and id suffix of the group each CSOSN is written in.
struct GrupoCSOSN {
    SN valor;
    std::string_view grupo;
    std::string_view id;
};
constexpr GrupoCSOSN kGruposCSOSN[] = {
    {SN::csosn101, "101", "10c"}, {SN::csosn102, "102", "10d"}, {SN::csosn103, "102", "10d"},
    {SN::csosn300, "102", "10d"}, {SN::csosn400, "102", "10d"}, {SN::csosn201, "201", "10e"},
    {SN::csosn202, "202", "10f"}, {SN::csosn203, "202", "10f"}, {SN::csosn500, "500", "10g"},
    {SN::csosn900, "900", "10h"},
};

using O = TdfeOrigemMercadoria;
constexpr Par<O> kOrigem[] = {
    {"0", O::oeNacional},
    {"1", O::oeEstrangeiraImportacaoDireta},
    {"2", O::oeEstrangeiraAdquiridaBrasil},
    {"3", O::oeNacionalConteudoImportacaoSuperior40},
    {"4", O::oeNacionalProcessosBasicos},
    {"5", O::oeNacionalConteudoImportacaoInferiorIgual40},
    {"6", O::oeEstrangeiraImportacaoDiretaSemSimilar},
    {"7", O::oeEstrangeiraAdquiridaBrasilSemSimilar},
    {"8", O::oeNacionalConteudoImportacaoSuperior70},
    {"9", O::oeReservadoParaUsoFuturo},
    {"", O::oeVazio},
};

using DB = TdfeDeterminacaoBaseIcms;
constexpr Par<DB> kModBC[] = {
    {"0", DB::dbiMargemValorAgregado}, {"1", DB::dbiPauta}, {"2", DB::dbiPrecoTabelado},
    {"3", DB::dbiValorOperacao},       {"", DB::dbiNenhum},
};

using DS = TdfeDeterminacaoBaseIcmsST;
constexpr Par<DS> kModBCST[] = {
    {"0", DS::dbisPrecoTabelado}, {"1", DS::dbisListaNegativa},       {"2", DS::dbisListaPositiva},
    {"3", DS::dbisListaNeutra},   {"4", DS::dbisMargemValorAgregado}, {"5", DS::dbisPauta},
    {"6", DS::dbisValordaOperacao}, {"", DS::dbisNaoInformado},
};

using MD = TdfeMotivoDesoneracaoICMS;
constexpr Par<MD> kMotDes[] = {
    {"1", MD::mdiTaxi},
    {"2", MD::mdiDeficienteFisico},
    {"3", MD::mdiProdutorAgropecuario},
    {"4", MD::mdiFrotistaLocadora},
    {"5", MD::mdiDiplomaticoConsular},
    {"6", MD::mdiAmazoniaLivreComercio},
    {"7", MD::mdiSuframa},
    {"8", MD::mdiVendaOrgaosPublicos},
    {"9", MD::mdiOutros},
    {"10", MD::mdiDeficienteCondutor},
    {"11", MD::mdiDeficienteNaoCondutor},
    {"12", MD::mdiOrgaoFomento},
    {"16", MD::mdiOlimpiadaRio2016},
    {"90", MD::mdiSolicitadoFisco},
    {"", MD::mdiNaoInformado},
};

using IPI = TdfeCstIpi;
constexpr Par<IPI> kCSTIpi[] = {
    {"00", IPI::ipi00}, {"49", IPI::ipi49}, {"50", IPI::ipi50}, {"99", IPI::ipi99},
    {"01", IPI::ipi01}, {"02", IPI::ipi02}, {"03", IPI::ipi03}, {"04", IPI::ipi04},
    {"05", IPI::ipi05}, {"51", IPI::ipi51}, {"52", IPI::ipi52}, {"53", IPI::ipi53},
    {"54", IPI::ipi54}, {"55", IPI::ipi55},
};

// PIS and COFINS share the situation table of the federal contributions.
constexpr std::string_view kCodigosPisCofins[] = {
    "01", "02", "03", "04", "05", "06", "07", "08", "09",
    "49", "50", "51", "52", "53", "54", "55", "56",
    "60", "61", "62", "63", "64", "65", "66", "67",
    "70", "71", "72", "73", "74", "75", "98", "99",
};
static_assert(std::size(kCodigosPisCofins) == static_cast<std::size_t>(TdfeCstPis::pis99) + 1);
static_assert(std::size(kCodigosPisCofins) == static_cast<std::size_t>(TdfeCstCofins::cof99) + 1);

template <typename E>
struct TabelaPisCofins {
    Par<E> pares[std::size(kCodigosPisCofins)];
};

template <typename E>
constexpr TabelaPisCofins<E> MontarPisCofins() {
    TabelaPisCofins<E> t{};
    for (std::size_t i = 0; i < std::size(kCodigosPisCofins); ++i)
        t.pares[i] = {kCodigosPisCofins[i], static_cast<E>(i)};
    return t;
}
constexpr auto kCSTPis = MontarPisCofins<TdfeCstPis>();
constexpr auto kCSTCofins = MontarPisCofins<TdfeCstCofins>();

using SP = TIndSomaPISST;
constexpr Par<SP> kIndSomaPISST[] = {
    {"", SP::ispNenhum}, {"0", SP::ispPISSTNaoCompoe}, {"1", SP::ispPISSTCompoe},
};

using SCO = TIndSomaCOFINSST;
constexpr Par<SCO> kIndSomaCOFINSST[] = {
    {"", SCO::iscNenhum}, {"0", SCO::iscCOFINSSTNaoCompoe}, {"1", SCO::iscCOFINSSTCompoe},
};

using ST = TdfeISSQNcSitTrib;
constexpr Par<ST> kISSQNcSitTrib[] = {
    {"", ST::ISSQNcSitTribVazio},      {"N", ST::ISSQNcSitTribNORMAL}, {"R", ST::ISSQNcSitTribRETIDA},
    {"S", ST::ISSQNcSitTribSUBSTITUTA}, {"I", ST::ISSQNcSitTribISENTA},
};

using IS = TdfeindISS;
constexpr Par<IS> kIndISS[] = {
    {"1", IS::iiExigivel},  {"2", IS::iiNaoIncidencia},          {"3", IS::iiIsencao},
    {"4", IS::iiExportacao}, {"5", IS::iiImunidade},             {"6", IS::iiExigSuspDecisaoJudicial},
    {"7", IS::iiExigSuspProcessoAdm},
};

using IN = TdfeindIncentivo;
constexpr Par<IN> kIndIncentivo[] = {{"1", IN::iiSim}, {"2", IN::iiNao}};

} // namespace

std::string CSTIcmsToStr(TdfeCSTIcms t) { return Escrever(t, kCSTIcmsEscrita); }
TdfeCSTIcms StrToCSTIcms(bool &ok, std::string_view s) { return Ler(ok, s, kCSTIcmsLeitura); }
std::string CSTIcmsToIdGrupo(TdfeCSTIcms t) { return Escrever(t, kCSTIcmsIdGrupo); }

std::string CSOSNIcmsToStr(TdfeCSOSNIcms t) { return Escrever(t, kCSOSN); }
TdfeCSOSNIcms StrToCSOSNIcms(bool &ok, std::string_view s) { return Ler(ok, s, kCSOSN); }

std::string CSOSNIcmsToGrupo(TdfeCSOSNIcms t) {
    for (const GrupoCSOSN &g : kGruposCSOSN)
        if (g.valor == t) return std::string(g.grupo);
    return {};
}

std::string CSOSNIcmsToIdGrupo(TdfeCSOSNIcms t) {
    for (const GrupoCSOSN &g : kGruposCSOSN)
        if (g.valor == t) return std::string(g.id);
    return {};
}

std::string OrigemMercadoriaToStr(TdfeOrigemMercadoria t) { return Escrever(t, kOrigem); }
TdfeOrigemMercadoria StrToOrigemMercadoria(bool &ok, std::string_view s) { return Ler(ok, s, kOrigem); }

std::string DeterminacaoBaseIcmsToStr(TdfeDeterminacaoBaseIcms t) { return Escrever(t, kModBC); }
TdfeDeterminacaoBaseIcms StrToDeterminacaoBaseIcms(bool &ok, std::string_view s) { return Ler(ok, s, kModBC); }

std::string DeterminacaoBaseIcmsSTToStr(TdfeDeterminacaoBaseIcmsST t) { return Escrever(t, kModBCST); }
TdfeDeterminacaoBaseIcmsST StrToDeterminacaoBaseIcmsST(bool &ok, std::string_view s) {
    return Ler(ok, s, kModBCST);
}

std::string MotivoDesoneracaoICMSToStr(TdfeMotivoDesoneracaoICMS t) { return Escrever(t, kMotDes); }
TdfeMotivoDesoneracaoICMS StrToMotivoDesoneracaoICMS(bool &ok, std::string_view s) {
    return Ler(ok, s, kMotDes);
}

std::string CSTIpiToStr(TdfeCstIpi t) { return Escrever(t, kCSTIpi); }
TdfeCstIpi StrToCSTIpi(bool &ok, std::string_view s) { return Ler(ok, s, kCSTIpi); }

std::string CSTPisToStr(TdfeCstPis t) { return Escrever(t, kCSTPis.pares); }
TdfeCstPis StrToCSTPis(bool &ok, std::string_view s) { return Ler(ok, s, kCSTPis.pares); }

std::string CSTCofinsToStr(TdfeCstCofins t) { return Escrever(t, kCSTCofins.pares); }
TdfeCstCofins StrToCSTCofins(bool &ok, std::string_view s) { return Ler(ok, s, kCSTCofins.pares); }

std::string IndSomaPISSTToStr(TIndSomaPISST t) { return Escrever(t, kIndSomaPISST); }
TIndSomaPISST StrToIndSomaPISST(bool &ok, std::string_view s) { return Ler(ok, s, kIndSomaPISST); }

std::string IndSomaCOFINSSTToStr(TIndSomaCOFINSST t) { return Escrever(t, kIndSomaCOFINSST); }
TIndSomaCOFINSST StrToIndSomaCOFINSST(bool &ok, std::string_view s) { return Ler(ok, s, kIndSomaCOFINSST); }

std::string ISSQNcSitTribToStr(TdfeISSQNcSitTrib t) { return Escrever(t, kISSQNcSitTrib); }
TdfeISSQNcSitTrib StrToISSQNcSitTrib(bool &ok, std::string_view s) { return Ler(ok, s, kISSQNcSitTrib); }

std::string IndISSToStr(TdfeindISS t) { return Escrever(t, kIndISS); }
TdfeindISS StrToIndISS(bool &ok, std::string_view s) { return Ler(ok, s, kIndISS); }

std::string IndIncentivoToStr(TdfeindIncentivo t) { return Escrever(t, kIndIncentivo); }
TdfeindIncentivo StrToIndIncentivo(bool &ok, std::string_view s) { return Ler(ok, s, kIndIncentivo); }
