#include "fiscal_model/conversao_eventos.h"

#include "fiscal_model/conversao_tabela.h"

namespace {

using E = TdfeTpEvento;

struct Evento {
    E valor;
    std::string_view codigo;
    std::string_view nome;
};

// One row per member, in ordinal order.
constexpr Evento kEventos[] = {
    {E::teNaoMapeado, "-99999", "NaoMapeado"},
    {E::teCCe, "110110", "CCe"},
    {E::teCancelamento, "110111", "Cancelamento"},
    {E::teManifDestConfirmacao, "210200", "ManifDestConfirmacao"},
    {E::teManifDestCiencia, "210210", "ManifDestCiencia"},
    {E::teManifDestDesconhecimento, "210220", "ManifDestDesconhecimento"},
    {E::teManifDestOperNaoRealizada, "210240", "ManifDestOperNaoRealizada"},
    {E::teEncerramento, "110112", "Encerramento"},
    {E::teEPEC, "110113", "EPEC"},
    {E::teInclusaoCondutor, "110114", "InclusaoCondutor"},
    {E::teMultiModal, "110160", "MultiModal"},
    {E::teRegistroPassagem, "310620", "RegistroPassagem"},
    {E::teRegistroPassagemBRId, "510620", "RegistroPassagemBRId"},
    {E::teEPECNFe, "110140", "EPECNFe"},
    {E::teRegistroCTe, "610600", "RegistroCTe"},
    {E::teRegistroPassagemNFeCancelado, "610501", "RegistroPassagemNFeCancelado"},
    {E::teRegistroPassagemNFeRFID, "610550", "RegistroPassagemNFeRFID"},
    {E::teCTeCancelado, "610601", "CTeCancelado"},
    {E::teMDFeCancelado, "610611", "MDFeCancelado"},
    {E::teVistoriaSuframa, "990900", "VistoriaSuframa"},
    {E::tePedProrrog1, "111500", "PedProrrog1"},
    {E::tePedProrrog2, "111501", "PedProrrog2"},
    {E::teCanPedProrrog1, "111502", "CanPedProrrog1"},
    {E::teCanPedProrrog2, "111503", "CanPedProrrog2"},
    {E::teEventoFiscoPP1, "411500", "EventoFiscoPP1"},
    {E::teEventoFiscoPP2, "411501", "EventoFiscoPP2"},
    {E::teEventoFiscoCPP1, "411502", "EventoFiscoCPP1"},
    {E::teEventoFiscoCPP2, "411503", "EventoFiscoCPP2"},
    {E::teRegistroPassagemNFe, "610500", "RegistroPassagemNFe"},
    {E::teConfInternalizacao, "990910", "ConfInternalizacao"},
    {E::teCTeAutorizado, "000000", "CTeAutorizado"},
    {E::teMDFeAutorizado, "610610", "MDFeAutorizado"},
    {E::tePrestDesacordo, "610110", "PrestDesacordo"},
    {E::teGTV, "110170", "GTV"},
    {E::teMDFeAutorizado2, "310610", "MDFeAutorizado2"},
    {E::teNaoEmbarque, "110115", "NaoEmbarque"},
    {E::teMDFeCancelado2, "310611", "MDFeCancelado2"},
    {E::teMDFeAutorizadoComCTe, "610614", "MDFeAutorizadoComCTe"},
    {E::teRegPasNfeProMDFe, "610510", "RegPasNfeProMDFe"},
    {E::teRegPasNfeProMDFeCte, "610514", "RegPasNfeProMDFeCte"},
    {E::teRegPasAutMDFeComCte, "610554", "RegPasAutMDFeComCte"},
    {E::teCancelamentoMDFeAutComCTe, "610615", "CancelamentoMDFeAutComCTe"},
    {E::teAverbacaoExportacao, "790700", "AverbacaoExportacao"},
    {E::teAutCteComplementar, "240130", "AutCteComplementar"},
    {E::teCancCteComplementar, "240131", "CancCteComplementar"},
    {E::teCTeSubstituicao, "240140", "CTeSubstituicao"},
    {E::teCTeAnulacao, "240150", "CTeAnulacao"},
    {E::teLiberacaoEPEC, "240160", "LiberacaoEPEC"},
    {E::teLiberacaoPrazoCanc, "240170", "LiberacaoPrazoCanc"},
    {E::teAutorizadoRedespacho, "440130", "AutorizadoRedespacho"},
    {E::teautorizadoRedespIntermed, "440140", "AutorizadoRedespIntermed"},
    {E::teAutorizadoSubcontratacao, "440150", "AutorizadoSubcontratacao"},
    {E::teautorizadoServMultimodal, "440160", "AutorizadoServMultimodal"},
    {E::teCancSubst, "110112", "CancelamentoPorSubstituicao"},
    {E::teAlteracaoPoltrona, "110116", "AlteracaoPoltrona"},
    {E::teComprEntrega, "110180", ""},
    {E::teCancComprEntrega, "110181", ""},
    {E::teInclusaoDFe, "110115", ""},
    {E::teAutorizadoSubstituicao, "240140", ""},
    {E::teAutorizadoAjuste, "240150", ""},
    {E::teLiberacaoPrazoCancelado, "240170", ""},
    {E::tePagamentoOperacao, "110116", ""},
    {E::teExcessoBagagem, "110117", "ExcessoBagagem"},
    {E::teEncerramentoFisco, "310112", "EncerramentoFisco"},
    {E::teComprEntregaNFe, "110130", "ComprEntregaNFe"},
    {E::teCancComprEntregaNFe, "110131", "CancComprEntregaNFe"},
    {E::teAtorInteressadoNFe, "110150", "AtorInteressadoNFe"},
    {E::teComprEntregaCTe, "610130", "ComprEntregaCTe"},
    {E::teCancComprEntregaCTe, "610131", "CancComprEntregaCTe"},
    {E::teConfirmaServMDFe, "110117", ""},
    {E::teAlteracaoPagtoServMDFe, "110118", ""},
    {E::teCancPrestDesacordo, "610111", "CancPrestDesacordo"},
    {E::teInsucessoEntregaCTe, "110190", "InsucessoEntregaCTe"},
    {E::teCancInsucessoEntregaCTe, "110191", "CancInsucessoEntregaCTe"},
};
static_assert(std::size(kEventos) == static_cast<std::size_t>(E::teCancInsucessoEntregaCTe) + 1);

using TA = TdfeTipoAutor;
constexpr dfe_tabela::Par<TA> kTipoAutor[] = {
    {"1", TA::taEmpresaEmitente}, {"2", TA::taEmpresaDestinataria}, {"3", TA::taEmpresa},
    {"5", TA::taFisco},           {"6", TA::taRFB},                 {"9", TA::taOutros},
};

} // namespace

std::string TpEventoToStr(TdfeTpEvento t) {
    const auto i = static_cast<std::size_t>(t);
    return i < std::size(kEventos) ? std::string(kEventos[i].codigo) : std::string();
}

std::string TpEventoToNome(TdfeTpEvento t) {
    std::string_view nome;
    for (const Evento &e : kEventos)
        if (e.valor == t) nome = e.nome;
    return std::string(nome);
}

std::string TipoAutorToStr(TdfeTipoAutor t) { return dfe_tabela::Escrever(t, kTipoAutor); }
TdfeTipoAutor StrToTipoAutor(bool &ok, std::string_view s) { return dfe_tabela::Ler(ok, s, kTipoAutor); }
