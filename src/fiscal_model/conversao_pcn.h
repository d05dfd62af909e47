#pragma once
// Coded fields of the fiscal documents: the enumerations of the document's identification,
// parties and item-level non-tax codes, the generic code lookups every conversion is built on,
// and the two state-code lookups.
//
// Every conversion is a free function that keeps no state and never throws:
//  - <Type>ToStr(member) gives the code written in the XML; a member without a code gives "";
//  - StrTo<Type>(ok, text) gives the member read from the XML; ok tells whether a code matched,
//    and when none did the result is the member of the table's first pair (not always the
//    enumeration's first member);
//  - <Type>ToDescricao(member) gives the printed text, "" when there is none.
// Codes compare without regard to letter case and without trimming.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

// ---- Enumerations with a code -------------------------------------------------------------

enum class TdfeTipoAmbiente : std::uint8_t { taProducao, taHomologacao };

enum class TdfeTipoEmissao : std::uint8_t {
    teNormal, teContingencia, teSCAN, teDPEC, teFSDA, teSVCAN, teSVCRS, teSVCSP, teOffLine
};

enum class TdfeTipoImpressao : std::uint8_t {
    tiSemGeracao, tiRetrato, tiPaisagem, tiSimplificado, tiNFCe, tiMsgEletronica
};

enum class TdfeProcessoEmissao : std::uint8_t {
    peAplicativoContribuinte, peAvulsaFisco, peAvulsaContribuinte, peContribuinteAplicativoFisco
};

enum class TdfeIndicadorPagamento : std::uint8_t { ipVista, ipPrazo, ipOutras, ipNenhum };

enum class TdfeTipoNFe : std::uint8_t { tnEntrada, tnSaida };

enum class TdfeDestinoOperacao : std::uint8_t { doInterna, doInterestadual, doExterior };

enum class TdfeConsumidorFinal : std::uint8_t { cfNao, cfConsumidorFinal };

enum class TdfePresencaComprador : std::uint8_t {
    pcNao, pcPresencial, pcInternet, pcTeleatendimento, pcEntregaDomicilio,
    pcPresencialForaEstabelecimento, pcOutros
};

enum class TdfeCRT : std::uint8_t { crtSimplesNacional, crtSimplesExcessoReceita, crtRegimeNormal };

enum class TdfeindIEDest : std::uint8_t { inContribuinte, inIsento, inNaoContribuinte };

enum class TdfeECFModRef : std::uint8_t { ECFModRefVazio, ECFModRef2B, ECFModRef2C, ECFModRef2D };

enum class TdfeIndicadorTotal : std::uint8_t { itSomaTotalNFe, itNaoSomaTotalNFe };

enum class TdfeTipoViaTransp : std::uint8_t {
    tvMaritima, tvFluvial, tvLacustre, tvAerea, tvPostal, tvFerroviaria, tvRodoviaria, tvConduto,
    tvMeiosProprios, tvEntradaSaidaFicta, tvCourier, tvEmMaos, tvPorReboque
};

enum class TdfeTipoIntermedio : std::uint8_t { tiContaPropria, tiContaOrdem, tiEncomenda };

enum class TdfeIndicadorProcesso : std::uint8_t {
    ipSEFAZ, ipJusticaFederal, ipJusticaEstadual, ipSecexRFB, ipOutros
};

// ---- Enumerations that never travel as codes ----------------------------------------------
// Shared by the field writer and reader, the writers' options, the model and the print layouts.

enum class TdfeTipoCampo : std::uint8_t {
    tcStr, tcInt, tcDat, tcDatHor, tcEsp, tcDe2, tcDe3, tcDe4, tcDe5, tcDe6, tcDe7, tcDe8, tcDe10,
    tcHor, tcDatCFe, tcHorCFe, tcDatVcto, tcDatHorCFe, tcBoolStr, tcStrOrig, tcNumStr, tcInt64,
    tcDe1, tcDatBol
};
enum class TdfeFormatoGravacao : std::uint8_t { fgXML, fgTXT };
enum class TdfeTagAssinatura : std::uint8_t {
    taSempre, taNunca, taSomenteSeAssinada, taSomenteParaNaoAssinada
};
enum class TForcarGeracaoTag : std::uint8_t {
    fgtNunca, fgtSomenteProducao, fgtSomenteHomologacao, fgtSempre
};
enum class TdfeindISSRet : std::uint8_t { iirSim, iirNao };
enum class TdfeImprimeDescAcrescItem : std::uint8_t { idaiSempre, idaiNunca, idaiComValor };
enum class TImprimirUnidQtdeValor : std::uint8_t {
    iuComercial, iuTributavel, iuComercialETributavel
};
enum class TPosRecibo : std::uint8_t { prCabecalho, prRodape, prEsquerda };
enum class TPosReciboLayout : std::uint8_t { prlPadrao, prlBarra };
enum class TdfePercentualTributos : std::uint8_t { ptValorProdutos, ptValorNF, ptPersonalizado };
enum class TDetFormato : std::uint8_t { tdetInteger, tdetMascara };

// ---- Generic lookups ----------------------------------------------------------------------
// One table given as two lists of equal length: codes[i] pairs with valores[i] (extra entries of
// the longer list are ignored).

// The value of the last pair whose code equals the text (letter case ignored, no trimming);
// when none does, ok is false and the value of the first pair (-1 for empty lists).
int StrToValorEnumerado(bool &ok, std::string_view texto, std::span<const std::string_view> codigos,
                        std::span<const int> valores);
int StrToValorEnumerado(bool &ok, std::string_view texto,
                        std::initializer_list<std::string_view> codigos,
                        std::initializer_list<int> valores);

// The code of the last pair that carries the value; "" when none does.
std::string ValorEnumeradoToStr(int valor, std::span<const std::string_view> codigos,
                                std::span<const int> valores);
std::string ValorEnumeradoToStr(int valor, std::initializer_list<std::string_view> codigos,
                                std::initializer_list<int> valores);

// ---- States -------------------------------------------------------------------------------

// The IBGE code of the state abbreviation, compared exactly ("sp" is not found); -1 when unknown
// (foreign operations, "EX", have no code).
int SiglaUFToCodigoUF(std::string_view sigla);
// The abbreviation of an IBGE state code; "" when unknown.
std::string CodigoUFToSiglaUF(int codigo);

// ---- Conversions --------------------------------------------------------------------------

std::string TipoAmbienteToStr(TdfeTipoAmbiente t);
TdfeTipoAmbiente StrToTipoAmbiente(bool &ok, std::string_view s);

std::string TipoEmissaoToStr(TdfeTipoEmissao t);
TdfeTipoEmissao StrToTipoEmissao(bool &ok, std::string_view s);

std::string TipoImpressaoToStr(TdfeTipoImpressao t);
TdfeTipoImpressao StrToTipoImpressao(bool &ok, std::string_view s);

std::string ProcessoEmissaoToStr(TdfeProcessoEmissao t);
TdfeProcessoEmissao StrToProcessoEmissao(bool &ok, std::string_view s);

// ipNenhum is the empty code: the element is left out.
std::string IndicadorPagamentoToStr(TdfeIndicadorPagamento t);
TdfeIndicadorPagamento StrToIndicadorPagamento(bool &ok, std::string_view s);

std::string TipoNFeToStr(TdfeTipoNFe t);
TdfeTipoNFe StrToTipoNFe(bool &ok, std::string_view s);

std::string DestinoOperacaoToStr(TdfeDestinoOperacao t);
TdfeDestinoOperacao StrToDestinoOperacao(bool &ok, std::string_view s);

std::string ConsumidorFinalToStr(TdfeConsumidorFinal t);
TdfeConsumidorFinal StrToConsumidorFinal(bool &ok, std::string_view s);

std::string PresencaCompradorToStr(TdfePresencaComprador t);
TdfePresencaComprador StrToPresencaComprador(bool &ok, std::string_view s);

// The empty text reads as crtRegimeNormal, which writes "3".
std::string CRTToStr(TdfeCRT t);
TdfeCRT StrToCRT(bool &ok, std::string_view s);

std::string IndIEDestToStr(TdfeindIEDest t);
TdfeindIEDest StrToIndIEDest(bool &ok, std::string_view s);

std::string ECFModRefToStr(TdfeECFModRef t);
TdfeECFModRef StrToECFModRef(bool &ok, std::string_view s);

// An unknown code reads as itNaoSomaTotalNFe, not as the first member.
std::string IndicadorTotalToStr(TdfeIndicadorTotal t);
TdfeIndicadorTotal StrToIndicadorTotal(bool &ok, std::string_view s);

std::string TipoViaTranspToStr(TdfeTipoViaTransp t);
TdfeTipoViaTransp StrToTipoViaTransp(bool &ok, std::string_view s);

std::string TipoIntermedioToStr(TdfeTipoIntermedio t);
TdfeTipoIntermedio StrToTipoIntermedio(bool &ok, std::string_view s);

std::string IndicadorProcessoToStr(TdfeIndicadorProcesso t);
TdfeIndicadorProcesso StrToIndicadorProcesso(bool &ok, std::string_view s);
std::string IndicadorProcessoToDescricao(TdfeIndicadorProcesso t);
