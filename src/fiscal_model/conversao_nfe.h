#pragma once
// Coded fields particular to the NF-e/NFC-e of layout 4.00: purpose, model, version, vehicle,
// weapon, freight and import codes; the engine's service layouts with their web-service names and
// schemas; the event-code reader; and the texts the DANFE prints for vehicles, weapons and
// freight. Same rules as conversao_pcn.h.

#include "fiscal_model/conversao_eventos.h"
#include "fiscal_model/conversao_pcn.h"

enum class TdfeFinalidadeNFe : std::uint8_t { fnNormal, fnComplementar, fnAjuste, fnDevolucao };

enum class TLayOut : std::uint8_t {
    LayNfeRecepcao, LayNfeRetRecepcao, LayNfeCancelamento, LayNfeInutilizacao, LayNfeConsulta,
    LayNfeStatusServico, LayNfeCadastro, LayNFeCCe, LayNFeEvento, LayNFeEventoAN,
    LayNFeConsNFeDest, LayNFeDownloadNFe, LayNfeAutorizacao, LayNfeRetAutorizacao,
    LayAdministrarCSCNFCe, LayDistDFeInt, LayNFCeEPEC
};

enum class TSchemaNFe : std::uint8_t {
    schErro, schNfe, schcancNFe, schInutNFe, schEnvCCe, schEnvEventoCancNFe, schEnvConfRecebto,
    schEnvEPEC, schconsReciNFe, schconsSitNFe, schconsStatServ, schconsCad, schenvEvento,
    schconsNFeDest, schdownloadNFe, schretEnviNFe, schadmCscNFCe, schdistDFeInt, scheventoEPEC,
    schCancSubst, schPedProrrog1, schPedProrrog2, schCanPedProrrog1, schCanPedProrrog2,
    schManifDestConfirmacao, schManifDestCiencia, schManifDestDesconhecimento,
    schManifDestOperNaoRealizada, schCompEntrega, schCancCompEntrega, schAtorInteressadoNFe
};

// What the engine is doing; never written as a code.
enum class TStatusZARuNFe : std::uint8_t {
    stIdle, stNFeStatusServico, stNFeRecepcao, stNFeRetRecepcao, stNFeConsulta, stNFeCancelamento,
    stNFeInutilizacao, stNFeRecibo, stNFeCadastro, stNFeEmail, stNFeCCe, stNFeEvento,
    stConsNFeDest, stDownloadNFe, stAdmCSCNFCe, stDistDFeInt, stEnvioWebService
};

enum class TdfeModeloDF : std::uint8_t { moNFe, moNFCe };
enum class TdfeVersaoDF : std::uint8_t { ve200, ve300, ve310, ve400 };
enum class TdfeVersaoQrCode : std::uint8_t { veqr000, veqr100, veqr200 };
enum class TdfeTipoOperacao : std::uint8_t {
    toVendaConcessionaria, toFaturamentoDireto, toVendaDireta, toOutros
};
enum class TdfeCondicaoVeiculo : std::uint8_t { cvAcabado, cvInacabado, cvSemiAcabado };
enum class TdfeTipoArma : std::uint8_t { taUsoPermitido, taUsoRestrito };
enum class TdfeIndEscala : std::uint8_t { ieRelevante, ieNaoRelevante, ieNenhum };
enum class TdfeModalidadeFrete : std::uint8_t {
    mfContaEmitente, mfContaDestinatario, mfContaTerceiros, mfProprioRemetente,
    mfProprioDestinatario, mfSemFrete
};
// A DANFE print option; never written as a code.
enum class TdfeInformacoesDePagamento : std::uint8_t { eipNunca, eipAdicionais, eipQuadro };
enum class TAutorizacao : std::uint8_t { taNaoPermite, taPermite };
enum class TindIntermed : std::uint8_t {
    iiSemOperacao, iiOperacaoSemIntermediador, iiOperacaoComIntermediador
};
enum class TtpAto : std::uint8_t { taNenhum, taTermoAcordo, taRegimeEspecial, taAutorizacaoEspecifica };
enum class TindImport : std::uint8_t { iiNacional, iiImportado };
enum class TmotRedAdRem : std::uint8_t { motTranspColetivo, motOutros };

// ---- Code conversions ---------------------------------------------------------------------

std::string FinalidadeNFeToStr(TdfeFinalidadeNFe t);
TdfeFinalidadeNFe StrToFinalidadeNFe(bool &ok, std::string_view s);

std::string VersaoQrCodeToStr(TdfeVersaoQrCode t);

std::string ModeloDFToStr(TdfeModeloDF t);
TdfeModeloDF StrToModeloDF(bool &ok, std::string_view s);

std::string VersaoDFToStr(TdfeVersaoDF t);

std::string TipoOperacaoToStr(TdfeTipoOperacao t);
TdfeTipoOperacao StrToTipoOperacao(bool &ok, std::string_view s);

std::string CondicaoVeiculoToStr(TdfeCondicaoVeiculo t);
TdfeCondicaoVeiculo StrToCondicaoVeiculo(bool &ok, std::string_view s);

std::string TipoArmaToStr(TdfeTipoArma t);
TdfeTipoArma StrToTipoArma(bool &ok, std::string_view s);

// ieNenhum is the empty code: the optional element is left out.
std::string IndEscalaToStr(TdfeIndEscala t);
TdfeIndEscala StrToIndEscala(bool &ok, std::string_view s);

std::string ModalidadeFreteToStr(TdfeModalidadeFrete t);
TdfeModalidadeFrete StrToModalidadeFrete(bool &ok, std::string_view s);

std::string AutorizacaoToStr(TAutorizacao t);
TAutorizacao StrToAutorizacao(bool &ok, std::string_view s);

std::string IndIntermedToStr(TindIntermed t);
TindIntermed StrToIndIntermed(bool &ok, std::string_view s);

std::string TpAtoToStr(TtpAto t);
TtpAto StrToTpAto(bool &ok, std::string_view s);

std::string IndImportToStr(TindImport t);
TindImport StrToIndImport(bool &ok, std::string_view s);

std::string MotRedAdRemToStr(TmotRedAdRem t);
TmotRedAdRem StrToMotRedAdRem(bool &ok, std::string_view s);

// Reads the events of the NF-e; a shared code reads as the NF-e's member ("110112" is
// teCancSubst). Anything else gives teNaoMapeado with ok false.
TdfeTpEvento StrToTpEvento(bool &ok, std::string_view s);

// ---- Layouts, services and schemas --------------------------------------------------------

// The web-service name under which the engine looks the endpoint up.
std::string LayOutToServico(TLayOut layout);
// "RecepcaoEvento" serves three layouts; it reads as the last, LayNFeEventoAN.
TLayOut ServicoToLayOut(bool &ok, std::string_view servico);
// schErro for a value outside the table.
TSchemaNFe LayOutToSchema(TLayOut layout);
// The member's name without "sch" ("consStatServ", "Nfe"): the stem of the schema file names.
std::string SchemaNFeToStr(TSchemaNFe schema);
// The event schema stem ("e110111"); "" for a schema that is not an event's.
std::string SchemaEventoToStr(TSchemaNFe schema);

// ---- Models and versions ------------------------------------------------------------------

// "NFCe" for moNFCe, "NFe" otherwise.
std::string ModeloDFToPrefixo(TdfeModeloDF modelo);
double VersaoQrCodeToDbl(TdfeVersaoQrCode versao);
double VersaoDFToDbl(TdfeVersaoDF versao);
// Every number gives a version (ok is always true): below 3 ve200, below 3.1 ve300, below 4
// ve310, ve400 from 4 on.
TdfeVersaoDF DblToVersaoDF(bool &ok, double versao);

// ---- DANFE texts --------------------------------------------------------------------------
// Unknown values print as the value followed by "NÃO DEFINIDO" or "NÃO DEFINIDA".

std::string VeiculoRestricaoToDescricao(int restricao);
std::string VeiculoCorDENATRANToDescricao(std::string_view cor);
std::string VeiculoCondicaoToDescricao(TdfeCondicaoVeiculo condicao);
std::string VeiculoVINToDescricao(std::string_view vin);
std::string VeiculoEspecieToDescricao(int especie);
std::string VeiculoTipoToDescricao(int tipo);
std::string VeiculoCombustivelToDescricao(std::string_view combustivel);
std::string VeiculoTipoOperacaoToDescricao(TdfeTipoOperacao tipo);
std::string ArmaTipoToDescricao(TdfeTipoArma tipo);
// The texts of modes 0 and 1 changed with layout 4.00.
std::string ModalidadeFreteToDescricao(TdfeModalidadeFrete modalidade, TdfeVersaoDF versao);
