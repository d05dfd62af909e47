#include "fiscal_model/conversao_nfe.h"

#include "fiscal_model/conversao_tabela.h"

#include <charconv>

using dfe_tabela::Escrever;
using dfe_tabela::Ler;
using dfe_tabela::Par;
using dfe_tabela::ParTexto;

namespace {

using FN = TdfeFinalidadeNFe;
constexpr Par<FN> kFinalidadeNFe[] = {
    {"1", FN::fnNormal}, {"2", FN::fnComplementar}, {"3", FN::fnAjuste}, {"4", FN::fnDevolucao},
};

using QR = TdfeVersaoQrCode;
constexpr Par<QR> kVersaoQrCode[] = {{"0", QR::veqr000}, {"1", QR::veqr100}, {"2", QR::veqr200}};

using MO = TdfeModeloDF;
constexpr Par<MO> kModeloDF[] = {{"55", MO::moNFe}, {"65", MO::moNFCe}};

using VE = TdfeVersaoDF;
constexpr Par<VE> kVersaoDF[] = {
    {"2.00", VE::ve200}, {"3.00", VE::ve300}, {"3.10", VE::ve310}, {"4.00", VE::ve400},
};

using TO = TdfeTipoOperacao;
constexpr ParTexto<TO> kTipoOperacao[] = {
    {"1", TO::toVendaConcessionaria, "1-VENDA CONCESSIONÁRIA"},
    {"2", TO::toFaturamentoDireto, "2-FAT. DIRETO CONS. FINAL"},
    {"3", TO::toVendaDireta, "3-VENDA DIRETA"},
    {"0", TO::toOutros, "0-OUTROS"},
};

using CV = TdfeCondicaoVeiculo;
constexpr ParTexto<CV> kCondicaoVeiculo[] = {
    {"1", CV::cvAcabado, "1-ACABADO"},
    {"2", CV::cvInacabado, "2-INACABADO"},
    {"3", CV::cvSemiAcabado, "3-SEMI-ACABADO"},
};

using TAR = TdfeTipoArma;
constexpr ParTexto<TAR> kTipoArma[] = {
    {"0", TAR::taUsoPermitido, "0-USO PERMITIDO"},
    {"1", TAR::taUsoRestrito, "1-USO RESTRITO"},
};

using IES = TdfeIndEscala;
constexpr Par<IES> kIndEscala[] = {{"S", IES::ieRelevante}, {"N", IES::ieNaoRelevante}, {"", IES::ieNenhum}};

using MF = TdfeModalidadeFrete;
constexpr Par<MF> kModalidadeFrete[] = {
    {"0", MF::mfContaEmitente},   {"1", MF::mfContaDestinatario},   {"2", MF::mfContaTerceiros},
    {"3", MF::mfProprioRemetente}, {"4", MF::mfProprioDestinatario}, {"9", MF::mfSemFrete},
};

using AU = TAutorizacao;
constexpr Par<AU> kAutorizacao[] = {{"0", AU::taNaoPermite}, {"1", AU::taPermite}};

using II = TindIntermed;
constexpr Par<II> kIndIntermed[] = {
    {"", II::iiSemOperacao}, {"0", II::iiOperacaoSemIntermediador}, {"1", II::iiOperacaoComIntermediador},
};

using AT = TtpAto;
constexpr Par<AT> kTpAto[] = {
    {"", AT::taNenhum}, {"08", AT::taTermoAcordo}, {"10", AT::taRegimeEspecial},
    {"12", AT::taAutorizacaoEspecifica},
};

using IM = TindImport;
constexpr Par<IM> kIndImport[] = {{"0", IM::iiNacional}, {"1", IM::iiImportado}};

using MR = TmotRedAdRem;
constexpr Par<MR> kMotRedAdRem[] = {{"1", MR::motTranspColetivo}, {"9", MR::motOutros}};

// The events this program reads back; a code shared with another document's event reads as the
// NF-e's.
using EV = TdfeTpEvento;
constexpr Par<EV> kLeituraTpEvento[] = {
    {"-99999", EV::teNaoMapeado},
    {"110110", EV::teCCe},
    {"110111", EV::teCancelamento},
    {"110112", EV::teCancSubst},
    {"110140", EV::teEPECNFe},
    {"111500", EV::tePedProrrog1},
    {"111501", EV::tePedProrrog2},
    {"111502", EV::teCanPedProrrog1},
    {"111503", EV::teCanPedProrrog2},
    {"210200", EV::teManifDestConfirmacao},
    {"210210", EV::teManifDestCiencia},
    {"210220", EV::teManifDestDesconhecimento},
    {"210240", EV::teManifDestOperNaoRealizada},
    {"610600", EV::teRegistroCTe},
    {"610614", EV::teMDFeAutorizadoComCTe},
    {"790700", EV::teAverbacaoExportacao},
    {"990900", EV::teVistoriaSuframa},
    {"990910", EV::teConfInternalizacao},
    {"110180", EV::teComprEntrega},
    {"610554", EV::teRegPasAutMDFeComCte},
    {"610510", EV::teRegPasNfeProMDFe},
    {"610615", EV::teCancelamentoMDFeAutComCTe},
    {"610610", EV::teMDFeAutorizado},
    {"110130", EV::teComprEntregaNFe},
    {"110131", EV::teCancComprEntregaNFe},
    {"110150", EV::teAtorInteressadoNFe},
    {"610130", EV::teComprEntregaCTe},
    {"610131", EV::teCancComprEntregaCTe},
    {"610601", EV::teCTeCancelado},
};

using LO = TLayOut;
using SC = TSchemaNFe;

struct Servico {
    std::string_view codigo;  // the web-service name
    LO valor;
    SC schema;
};

constexpr Servico kServicos[] = {
    {"NfeRecepcao", LO::LayNfeRecepcao, SC::schNfe},
    {"NfeRetRecepcao", LO::LayNfeRetRecepcao, SC::schconsReciNFe},
    {"NfeCancelamento", LO::LayNfeCancelamento, SC::schcancNFe},
    {"NfeInutilizacao", LO::LayNfeInutilizacao, SC::schInutNFe},
    {"NfeConsultaProtocolo", LO::LayNfeConsulta, SC::schconsSitNFe},
    {"NfeStatusServico", LO::LayNfeStatusServico, SC::schconsStatServ},
    {"NfeConsultaCadastro", LO::LayNfeCadastro, SC::schconsCad},
    {"RecepcaoEvento", LO::LayNFeCCe, SC::schenvEvento},
    {"RecepcaoEvento", LO::LayNFeEvento, SC::schenvEvento},
    {"RecepcaoEvento", LO::LayNFeEventoAN, SC::schenvEvento},
    {"NfeConsultaDest", LO::LayNFeConsNFeDest, SC::schconsNFeDest},
    {"NfeDownloadNF", LO::LayNFeDownloadNFe, SC::schdownloadNFe},
    {"NfeAutorizacao", LO::LayNfeAutorizacao, SC::schNfe},
    {"NfeRetAutorizacao", LO::LayNfeRetAutorizacao, SC::schretEnviNFe},
    {"AdministrarCSCNFCe", LO::LayAdministrarCSCNFCe, SC::schadmCscNFCe},
    {"NFeDistribuicaoDFe", LO::LayDistDFeInt, SC::schdistDFeInt},
    {"EventoEPEC", LO::LayNFCeEPEC, SC::scheventoEPEC},
};

// Member names of TSchemaNFe in ordinal order; the schema file stems are these less "sch".
constexpr std::string_view kNomesSchema[] = {
    "schErro", "schNfe", "schcancNFe", "schInutNFe", "schEnvCCe", "schEnvEventoCancNFe",
    "schEnvConfRecebto", "schEnvEPEC", "schconsReciNFe", "schconsSitNFe", "schconsStatServ",
    "schconsCad", "schenvEvento", "schconsNFeDest", "schdownloadNFe", "schretEnviNFe",
    "schadmCscNFCe", "schdistDFeInt", "scheventoEPEC", "schCancSubst", "schPedProrrog1",
    "schPedProrrog2", "schCanPedProrrog1", "schCanPedProrrog2", "schManifDestConfirmacao",
    "schManifDestCiencia", "schManifDestDesconhecimento", "schManifDestOperNaoRealizada",
    "schCompEntrega", "schCancCompEntrega", "schAtorInteressadoNFe",
};
static_assert(std::size(kNomesSchema) == static_cast<std::size_t>(SC::schAtorInteressadoNFe) + 1);

constexpr Par<SC> kSchemasEvento[] = {
    {"e110110", SC::schEnvCCe},
    {"e110111", SC::schcancNFe},
    {"e110112", SC::schCancSubst},
    {"e110140", SC::schEnvEPEC},
    {"e111500", SC::schPedProrrog1},
    {"e111501", SC::schPedProrrog2},
    {"e111502", SC::schCanPedProrrog1},
    {"e111503", SC::schCanPedProrrog2},
    {"e210200", SC::schManifDestConfirmacao},
    {"e210210", SC::schManifDestCiencia},
    {"e210220", SC::schManifDestDesconhecimento},
    {"e210240", SC::schManifDestOperNaoRealizada},
    {"e110130", SC::schCompEntrega},
    {"e110131", SC::schCancCompEntrega},
    {"e110150", SC::schAtorInteressadoNFe},
};

// DANFE lists indexed by their number; index 0 of a list that starts at 1 is unused.
struct TextoNumerado {
    int numero;
    std::string_view texto;
};

constexpr TextoNumerado kRestricoes[] = {
    {0, "0-NÃO HÁ"},
    {1, "1-ALIENAÇÃO FIDUCIÁRIA"},
    {2, "2-RESERVA DE DOMICÍLIO"},
    {3, "3-RESERVA DE DOMÍNIO"},
    {4, "4-PENHOR DE VEÍCULOS"},
    {9, "9-OUTRAS"},
};

constexpr TextoNumerado kCores[] = {
    {1, "01-AMARELO"}, {2, "02-AZUL"},     {3, "03-BEGE"},    {4, "04-BRANCA"},
    {5, "05-CINZA"},   {6, "06-DOURADA"},  {7, "07-GRENÁ"},   {8, "08-LARANJA"},
    {9, "09-MARROM"},  {10, "10-PRATA"},   {11, "11-PRETA"},  {12, "12-ROSA"},
    {13, "13-ROXA"},   {14, "14-VERDE"},   {15, "15-VERMELHA"}, {16, "16-FANTASIA"},
};

constexpr TextoNumerado kEspecies[] = {
    {1, "01-PASSAGEIRO"}, {2, "02-CARGA"},   {3, "03-MISTO"},  {4, "04-CORRIDA"},
    {5, "05-TRAÇÃO"},     {6, "06-ESPECIAL"}, {7, "07-COLEÇÃO"},
};

constexpr TextoNumerado kTiposVeiculo[] = {
    {1, "01-BICICLETA"},         {2, "02-CICLOMOTOR"},        {3, "03-MOTONETA"},
    {4, "04-MOTOCICLETA"},       {5, "05-TRICICLO"},          {6, "06-AUTOMÓVEL"},
    {7, "07-MICROONIBUS"},       {8, "08-ONIBUS"},            {9, "09-BONDE"},
    {10, "10-REBOQUE"},          {11, "11-SEMI-REBOQUE"},     {12, "12-CHARRETE"},
    {13, "13-CAMIONETA"},        {14, "14-CAMINHÃO"},         {15, "15-CARROÇA"},
    {16, "16-CARRO DE MÃO"},     {17, "17-CAMINHÃO TRATOR"},  {18, "18-TRATOR DE RODAS"},
    {19, "19-TRATOR DE ESTEIRAS"}, {20, "20-TRATOR MISTO"},   {21, "21-QUADRICICLO"},
    {22, "22-CHASSI/PLATAFORMA"}, {23, "23-CAMINHONETE"},     {24, "24-SIDE-CAR"},
    {25, "25-UTILITÁRIO"},       {26, "26-MOTOR-CASA"},
};

constexpr TextoNumerado kCombustiveis[] = {
    {1, "01-ÁLCOOL"},             {2, "02-GASOLINA"},            {3, "03-DIESEL"},
    {4, "04-GASOGÊNIO"},          {5, "05-GÁS METANO"},          {6, "06-ELETRICO/F INTERNA"},
    {7, "07-ELETRICO/F EXTERNA"}, {8, "08-GASOLINA/GNC"},        {9, "09-ÁLCOOL/GNC"},
    {10, "10-DIESEL / GNC"},      {11, "11-VIDE CAMPO OBSERVAÇÃO"}, {12, "12-ÁLCOOL/GNV"},
    {13, "13-GASOLINA/GNV"},      {14, "14-DIESEL/GNV"},         {15, "15-GÁS NATURAL VEICULAR"},
    {16, "16-ÁLCOOL/GASOLINA"},   {17, "17-GASOLINA/ÁLCOOL/GNV"}, {18, "18-GASOLINA/ELÉTRICO"},
};

template <std::size_t N>
const std::string_view *Procurar(int numero, const TextoNumerado (&lista)[N]) {
    for (const TextoNumerado &t : lista)
        if (t.numero == numero) return &t.texto;
    return nullptr;
}

// A whole number written as digits with an optional sign; 0 for anything else (blanks, letters,
// a number too large), as the DANFE lists read their coded texts.
int InteiroOuZero(std::string_view s) {
    int valor = 0;
    const char *inicio = s.data();
    const char *fim = s.data() + s.size();
    if (inicio != fim && *inicio == '+') ++inicio;
    auto [p, erro] = std::from_chars(inicio, fim, valor);
    if (erro != std::errc() || p != fim || inicio == fim) return 0;
    return valor;
}

} // namespace

std::string FinalidadeNFeToStr(TdfeFinalidadeNFe t) { return Escrever(t, kFinalidadeNFe); }
TdfeFinalidadeNFe StrToFinalidadeNFe(bool &ok, std::string_view s) { return Ler(ok, s, kFinalidadeNFe); }

std::string VersaoQrCodeToStr(TdfeVersaoQrCode t) { return Escrever(t, kVersaoQrCode); }

std::string ModeloDFToStr(TdfeModeloDF t) { return Escrever(t, kModeloDF); }
TdfeModeloDF StrToModeloDF(bool &ok, std::string_view s) { return Ler(ok, s, kModeloDF); }

std::string VersaoDFToStr(TdfeVersaoDF t) { return Escrever(t, kVersaoDF); }

std::string TipoOperacaoToStr(TdfeTipoOperacao t) { return Escrever(t, kTipoOperacao); }
TdfeTipoOperacao StrToTipoOperacao(bool &ok, std::string_view s) { return Ler(ok, s, kTipoOperacao); }

std::string CondicaoVeiculoToStr(TdfeCondicaoVeiculo t) { return Escrever(t, kCondicaoVeiculo); }
TdfeCondicaoVeiculo StrToCondicaoVeiculo(bool &ok, std::string_view s) { return Ler(ok, s, kCondicaoVeiculo); }

std::string TipoArmaToStr(TdfeTipoArma t) { return Escrever(t, kTipoArma); }
TdfeTipoArma StrToTipoArma(bool &ok, std::string_view s) { return Ler(ok, s, kTipoArma); }

std::string IndEscalaToStr(TdfeIndEscala t) { return Escrever(t, kIndEscala); }
TdfeIndEscala StrToIndEscala(bool &ok, std::string_view s) { return Ler(ok, s, kIndEscala); }

std::string ModalidadeFreteToStr(TdfeModalidadeFrete t) { return Escrever(t, kModalidadeFrete); }
TdfeModalidadeFrete StrToModalidadeFrete(bool &ok, std::string_view s) { return Ler(ok, s, kModalidadeFrete); }

std::string AutorizacaoToStr(TAutorizacao t) { return Escrever(t, kAutorizacao); }
TAutorizacao StrToAutorizacao(bool &ok, std::string_view s) { return Ler(ok, s, kAutorizacao); }

std::string IndIntermedToStr(TindIntermed t) { return Escrever(t, kIndIntermed); }
TindIntermed StrToIndIntermed(bool &ok, std::string_view s) { return Ler(ok, s, kIndIntermed); }

std::string TpAtoToStr(TtpAto t) { return Escrever(t, kTpAto); }
TtpAto StrToTpAto(bool &ok, std::string_view s) { return Ler(ok, s, kTpAto); }

std::string IndImportToStr(TindImport t) { return Escrever(t, kIndImport); }
TindImport StrToIndImport(bool &ok, std::string_view s) { return Ler(ok, s, kIndImport); }

std::string MotRedAdRemToStr(TmotRedAdRem t) { return Escrever(t, kMotRedAdRem); }
TmotRedAdRem StrToMotRedAdRem(bool &ok, std::string_view s) { return Ler(ok, s, kMotRedAdRem); }

TdfeTpEvento StrToTpEvento(bool &ok, std::string_view s) { return Ler(ok, s, kLeituraTpEvento); }

std::string LayOutToServico(TLayOut layout) { return Escrever(layout, kServicos); }

TLayOut ServicoToLayOut(bool &ok, std::string_view servico) { return Ler(ok, servico, kServicos); }

TSchemaNFe LayOutToSchema(TLayOut layout) {
    TSchemaNFe schema = SC::schErro;
    for (const Servico &s : kServicos)
        if (s.valor == layout) schema = s.schema;
    return schema;
}

std::string SchemaNFeToStr(TSchemaNFe schema) {
    const auto i = static_cast<std::size_t>(schema);
    if (i >= std::size(kNomesSchema)) return {};
    return std::string(kNomesSchema[i].substr(3));
}

std::string SchemaEventoToStr(TSchemaNFe schema) { return Escrever(schema, kSchemasEvento); }

std::string ModeloDFToPrefixo(TdfeModeloDF modelo) { return modelo == MO::moNFCe ? "NFCe" : "NFe"; }

double VersaoQrCodeToDbl(TdfeVersaoQrCode versao) {
    switch (versao) {
    case QR::veqr100: return 1;
    case QR::veqr200: return 2;
    default: return 0;
    }
}

double VersaoDFToDbl(TdfeVersaoDF versao) {
    switch (versao) {
    case VE::ve200: return 2;
    case VE::ve300: return 3;
    case VE::ve310: return 3.1;
    case VE::ve400: return 4;
    default: return 0;
    }
}

TdfeVersaoDF DblToVersaoDF(bool &ok, double versao) {
    ok = true;
    if (versao < 3) return VE::ve200;
    if (versao < 3.1) return VE::ve300;
    if (versao < 4) return VE::ve310;
    return VE::ve400;
}

std::string VeiculoRestricaoToDescricao(int restricao) {
    if (const auto *t = Procurar(restricao, kRestricoes)) return std::string(*t);
    return std::to_string(restricao) + "NÃO DEFINIDO";
}

std::string VeiculoCorDENATRANToDescricao(std::string_view cor) {
    if (const auto *t = Procurar(InteiroOuZero(cor), kCores)) return std::string(*t);
    return std::string(cor) + "NÃO DEFINIDA";
}

std::string VeiculoCondicaoToDescricao(TdfeCondicaoVeiculo condicao) {
    return dfe_tabela::Descrever(condicao, kCondicaoVeiculo);
}

std::string VeiculoVINToDescricao(std::string_view vin) {
    if (vin == "R") return "R-REMARCADO";
    if (vin == "N") return "N-NORMAL";
    return "NÃO DEFINIDA";
}

std::string VeiculoEspecieToDescricao(int especie) {
    if (const auto *t = Procurar(especie, kEspecies)) return std::string(*t);
    return std::to_string(especie) + "NÃO DEFINIDA";
}

std::string VeiculoTipoToDescricao(int tipo) {
    if (const auto *t = Procurar(tipo, kTiposVeiculo)) return std::string(*t);
    return std::to_string(tipo) + "NÃO DEFINIDO";
}

std::string VeiculoCombustivelToDescricao(std::string_view combustivel) {
    if (const auto *t = Procurar(InteiroOuZero(combustivel), kCombustiveis)) return std::string(*t);
    return std::string(combustivel) + "NÃO DEFINIDO";
}

std::string VeiculoTipoOperacaoToDescricao(TdfeTipoOperacao tipo) {
    return dfe_tabela::Descrever(tipo, kTipoOperacao);
}

std::string ArmaTipoToDescricao(TdfeTipoArma tipo) { return dfe_tabela::Descrever(tipo, kTipoArma); }

std::string ModalidadeFreteToDescricao(TdfeModalidadeFrete modalidade, TdfeVersaoDF versao) {
    const bool antes400 = versao != VE::ve400;
    switch (modalidade) {
    case MF::mfContaEmitente: return antes400 ? "0 - EMITENTE" : "0 - REMETENTE";
    case MF::mfContaDestinatario: return antes400 ? "1 - DEST/REM" : "1 - DESTINATARIO";
    case MF::mfContaTerceiros: return "2 - TERCEIROS";
    case MF::mfProprioRemetente: return "3 - PROP/REMT";
    case MF::mfProprioDestinatario: return "4 - PROP/DEST";
    case MF::mfSemFrete: return "9 - SEM FRETE";
    }
    return {};
}
