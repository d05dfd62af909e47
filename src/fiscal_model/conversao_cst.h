#pragma once
// Item-level tax codes of the NF-e, NFC-e and SAT CF-e: ICMS situation (CST and CSOSN), origin of
// the goods, ICMS base modes and relief reason, IPI, PIS and COFINS situations, substitution
// totals and the ISSQN codes, with the pieces of the ICMS group names the writer builds.
// Same rules as conversao_pcn.h.

#include "fiscal_model/conversao_pcn.h"

// The four "part" and "rep" members write the plain CST of their group ("10", "90", "41", "60")
// and read only from their own texts ("10part", "90part", "41rep", "60rep"); cstICMSOutraUF
// writes "90" and reads "91".
enum class TdfeCSTIcms : std::uint8_t {
    cst00, cst10, cst20, cst30, cst40, cst41, cst45, cst50, cst51, cst60, cst70, cst80, cst81,
    cst90, cstPart10, cstPart90, cstRep41, cstVazio, cstICMSOutraUF, cstICMSSN, cstRep60, cst02,
    cst15, cst53, cst61
};

enum class TdfeCSOSNIcms : std::uint8_t {
    csosnVazio, csosn101, csosn102, csosn103, csosn201, csosn202, csosn203, csosn300, csosn400,
    csosn500, csosn900
};

enum class TdfeOrigemMercadoria : std::uint8_t {
    oeNacional, oeEstrangeiraImportacaoDireta, oeEstrangeiraAdquiridaBrasil,
    oeNacionalConteudoImportacaoSuperior40, oeNacionalProcessosBasicos,
    oeNacionalConteudoImportacaoInferiorIgual40, oeEstrangeiraImportacaoDiretaSemSimilar,
    oeEstrangeiraAdquiridaBrasilSemSimilar, oeNacionalConteudoImportacaoSuperior70,
    oeReservadoParaUsoFuturo, oeVazio
};

enum class TdfeDeterminacaoBaseIcms : std::uint8_t {
    dbiMargemValorAgregado, dbiPauta, dbiPrecoTabelado, dbiValorOperacao, dbiNenhum
};

// dbisNaoInformado (255) is the field that is not given: the empty code.
enum class TdfeDeterminacaoBaseIcmsST : std::uint8_t {
    dbisPrecoTabelado, dbisListaNegativa, dbisListaPositiva, dbisListaNeutra,
    dbisMargemValorAgregado, dbisPauta, dbisValordaOperacao,
    dbisNaoInformado = 255
};

// mdiNaoInformado (255) is the field that is not given: the empty code.
enum class TdfeMotivoDesoneracaoICMS : std::uint8_t {
    mdiTaxi, mdiDeficienteFisico, mdiProdutorAgropecuario, mdiFrotistaLocadora,
    mdiDiplomaticoConsular, mdiAmazoniaLivreComercio, mdiSuframa, mdiVendaOrgaosPublicos,
    mdiOutros, mdiDeficienteCondutor, mdiDeficienteNaoCondutor, mdiOrgaoFomento,
    mdiOlimpiadaRio2016, mdiSolicitadoFisco,
    mdiNaoInformado = 255
};

enum class TdfeCstIpi : std::uint8_t {
    ipi00, ipi49, ipi50, ipi99, ipi01, ipi02, ipi03, ipi04, ipi05, ipi51, ipi52, ipi53, ipi54, ipi55
};

enum class TdfeCstPis : std::uint8_t {
    pis01, pis02, pis03, pis04, pis05, pis06, pis07, pis08, pis09,
    pis49, pis50, pis51, pis52, pis53, pis54, pis55, pis56,
    pis60, pis61, pis62, pis63, pis64, pis65, pis66, pis67,
    pis70, pis71, pis72, pis73, pis74, pis75, pis98, pis99
};

enum class TdfeCstCofins : std::uint8_t {
    cof01, cof02, cof03, cof04, cof05, cof06, cof07, cof08, cof09,
    cof49, cof50, cof51, cof52, cof53, cof54, cof55, cof56,
    cof60, cof61, cof62, cof63, cof64, cof65, cof66, cof67,
    cof70, cof71, cof72, cof73, cof74, cof75, cof98, cof99
};

enum class TIndSomaPISST : std::uint8_t { ispNenhum, ispPISSTNaoCompoe, ispPISSTCompoe };
enum class TIndSomaCOFINSST : std::uint8_t { iscNenhum, iscCOFINSSTNaoCompoe, iscCOFINSSTCompoe };

enum class TdfeISSQNcSitTrib : std::uint8_t {
    ISSQNcSitTribVazio, ISSQNcSitTribNORMAL, ISSQNcSitTribRETIDA, ISSQNcSitTribSUBSTITUTA,
    ISSQNcSitTribISENTA
};

enum class TdfeindISS : std::uint8_t {
    iiExigivel, iiNaoIncidencia, iiIsencao, iiExportacao, iiImunidade, iiExigSuspDecisaoJudicial,
    iiExigSuspProcessoAdm
};

enum class TdfeindIncentivo : std::uint8_t { iiSim, iiNao };

// An unknown text reads as cstVazio (ok false), and so does the empty text (ok true).
std::string CSTIcmsToStr(TdfeCSTIcms t);
TdfeCSTIcms StrToCSTIcms(bool &ok, std::string_view s);
// The suffix of the ICMS group's field id ("02" for cst00, "10a" for the "part" groups); ""
// for the members without a group of their own.
std::string CSTIcmsToIdGrupo(TdfeCSTIcms t);

std::string CSOSNIcmsToStr(TdfeCSOSNIcms t);
TdfeCSOSNIcms StrToCSOSNIcms(bool &ok, std::string_view s);
// The suffix of the "ICMSSN" group element ("102" for 102, 103, 300 and 400).
std::string CSOSNIcmsToGrupo(TdfeCSOSNIcms t);
// The suffix of that group's field id ("10c" ... "10h").
std::string CSOSNIcmsToIdGrupo(TdfeCSOSNIcms t);

std::string OrigemMercadoriaToStr(TdfeOrigemMercadoria t);
TdfeOrigemMercadoria StrToOrigemMercadoria(bool &ok, std::string_view s);

std::string DeterminacaoBaseIcmsToStr(TdfeDeterminacaoBaseIcms t);
TdfeDeterminacaoBaseIcms StrToDeterminacaoBaseIcms(bool &ok, std::string_view s);

std::string DeterminacaoBaseIcmsSTToStr(TdfeDeterminacaoBaseIcmsST t);
TdfeDeterminacaoBaseIcmsST StrToDeterminacaoBaseIcmsST(bool &ok, std::string_view s);

std::string MotivoDesoneracaoICMSToStr(TdfeMotivoDesoneracaoICMS t);
TdfeMotivoDesoneracaoICMS StrToMotivoDesoneracaoICMS(bool &ok, std::string_view s);

std::string CSTIpiToStr(TdfeCstIpi t);
TdfeCstIpi StrToCSTIpi(bool &ok, std::string_view s);

std::string CSTPisToStr(TdfeCstPis t);
TdfeCstPis StrToCSTPis(bool &ok, std::string_view s);

std::string CSTCofinsToStr(TdfeCstCofins t);
TdfeCstCofins StrToCSTCofins(bool &ok, std::string_view s);

std::string IndSomaPISSTToStr(TIndSomaPISST t);
TIndSomaPISST StrToIndSomaPISST(bool &ok, std::string_view s);

std::string IndSomaCOFINSSTToStr(TIndSomaCOFINSST t);
TIndSomaCOFINSST StrToIndSomaCOFINSST(bool &ok, std::string_view s);

std::string ISSQNcSitTribToStr(TdfeISSQNcSitTrib t);
TdfeISSQNcSitTrib StrToISSQNcSitTrib(bool &ok, std::string_view s);

std::string IndISSToStr(TdfeindISS t);
TdfeindISS StrToIndISS(bool &ok, std::string_view s);

std::string IndIncentivoToStr(TdfeindIncentivo t);
TdfeindIncentivo StrToIndIncentivo(bool &ok, std::string_view s);
