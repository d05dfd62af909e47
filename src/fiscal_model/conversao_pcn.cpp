#include "fiscal_model/conversao_pcn.h"

#include "fiscal_model/conversao_tabela.h"

#include <algorithm>

#include <QString>

namespace dfe_tabela {

namespace {

bool SoAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char Minuscula(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

bool CodigosIguais(std::string_view texto, std::string_view codigo) {
    const bool textoAscii = SoAscii(texto);
    const bool codigoAscii = SoAscii(codigo);
    // The codes of the fiscal layouts are ASCII: a text with other characters is none of them,
    // even where Unicode folding would map a letter onto ASCII (the long s, the Kelvin sign).
    if (textoAscii != codigoAscii) return false;
    if (textoAscii) {
        if (texto.size() != codigo.size()) return false;
        for (std::size_t i = 0; i < texto.size(); ++i)
            if (Minuscula(texto[i]) != Minuscula(codigo[i])) return false;
        return true;
    }
    // Codes outside ASCII (words of a caller's own list): fold the case of every character. A
    // byte sequence that is not UTF-8 becomes replacement characters, which match nothing.
    const QString a = QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size()));
    const QString b = QString::fromUtf8(codigo.data(), static_cast<qsizetype>(codigo.size()));
    if (a.contains(QChar::ReplacementCharacter) || b.contains(QChar::ReplacementCharacter)) return false;
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace dfe_tabela

using dfe_tabela::Par;
using dfe_tabela::ParTexto;

// ---- Generic lookups ----------------------------------------------------------------------

int StrToValorEnumerado(bool &ok, std::string_view texto, std::span<const std::string_view> codigos,
                        std::span<const int> valores) {
    const std::size_t n = std::min(codigos.size(), valores.size());
    // A match is remembered apart from the value, so that a caller's pair holding -1 still
    // reports its match.
    bool achou = false;
    int resultado = -1;
    for (std::size_t i = 0; i < n; ++i) {
        if (dfe_tabela::CodigosIguais(texto, codigos[i])) {
            resultado = valores[i];
            achou = true;
        }
    }
    ok = achou;
    if (!achou && n > 0) resultado = valores[0];
    return resultado;
}

int StrToValorEnumerado(bool &ok, std::string_view texto,
                        std::initializer_list<std::string_view> codigos,
                        std::initializer_list<int> valores) {
    return StrToValorEnumerado(ok, texto, std::span<const std::string_view>(codigos.begin(), codigos.size()),
                               std::span<const int>(valores.begin(), valores.size()));
}

std::string ValorEnumeradoToStr(int valor, std::span<const std::string_view> codigos,
                                std::span<const int> valores) {
    const std::size_t n = std::min(codigos.size(), valores.size());
    std::string_view resultado;
    for (std::size_t i = 0; i < n; ++i)
        if (valores[i] == valor) resultado = codigos[i];
    return std::string(resultado);
}

std::string ValorEnumeradoToStr(int valor, std::initializer_list<std::string_view> codigos,
                                std::initializer_list<int> valores) {
    return ValorEnumeradoToStr(valor, std::span<const std::string_view>(codigos.begin(), codigos.size()),
                               std::span<const int>(valores.begin(), valores.size()));
}

// ---- States -------------------------------------------------------------------------------

namespace {

struct UF {
    std::string_view sigla;
    int codigo;
};

// The 26 states and the Federal District with their IBGE codes.
constexpr UF kUFs[] = {
    {"AC", 12}, {"AL", 27}, {"AP", 16}, {"AM", 13}, {"BA", 29}, {"CE", 23}, {"DF", 53},
    {"ES", 32}, {"GO", 52}, {"MA", 21}, {"MT", 51}, {"MS", 50}, {"MG", 31}, {"PA", 15},
    {"PB", 25}, {"PR", 41}, {"PE", 26}, {"PI", 22}, {"RJ", 33}, {"RN", 24}, {"RS", 43},
    {"RO", 11}, {"RR", 14}, {"SC", 42}, {"SP", 35}, {"SE", 28}, {"TO", 17},
};

} // namespace

int SiglaUFToCodigoUF(std::string_view sigla) {
    for (const UF &u : kUFs)
        if (u.sigla == sigla) return u.codigo;
    return -1;
}

std::string CodigoUFToSiglaUF(int codigo) {
    for (const UF &u : kUFs)
        if (u.codigo == codigo) return std::string(u.sigla);
    return {};
}

// ---- Tables -------------------------------------------------------------------------------

namespace {

using A = TdfeTipoAmbiente;
constexpr Par<A> kTipoAmbiente[] = {{"1", A::taProducao}, {"2", A::taHomologacao}};

using TE = TdfeTipoEmissao;
constexpr Par<TE> kTipoEmissao[] = {
    {"1", TE::teNormal}, {"2", TE::teContingencia}, {"3", TE::teSCAN}, {"4", TE::teDPEC},
    {"5", TE::teFSDA},   {"6", TE::teSVCAN},        {"7", TE::teSVCRS}, {"8", TE::teSVCSP},
    {"9", TE::teOffLine},
};

using TI = TdfeTipoImpressao;
constexpr Par<TI> kTipoImpressao[] = {
    {"0", TI::tiSemGeracao},   {"1", TI::tiRetrato}, {"2", TI::tiPaisagem},
    {"3", TI::tiSimplificado}, {"4", TI::tiNFCe},    {"5", TI::tiMsgEletronica},
};

using PE = TdfeProcessoEmissao;
constexpr Par<PE> kProcessoEmissao[] = {
    {"0", PE::peAplicativoContribuinte}, {"1", PE::peAvulsaFisco},
    {"2", PE::peAvulsaContribuinte},     {"3", PE::peContribuinteAplicativoFisco},
};

using IP = TdfeIndicadorPagamento;
constexpr Par<IP> kIndicadorPagamento[] = {
    {"0", IP::ipVista}, {"1", IP::ipPrazo}, {"2", IP::ipOutras}, {"", IP::ipNenhum},
};

using TN = TdfeTipoNFe;
constexpr Par<TN> kTipoNFe[] = {{"0", TN::tnEntrada}, {"1", TN::tnSaida}};

using DO = TdfeDestinoOperacao;
constexpr Par<DO> kDestinoOperacao[] = {
    {"1", DO::doInterna}, {"2", DO::doInterestadual}, {"3", DO::doExterior},
};

using CF = TdfeConsumidorFinal;
constexpr Par<CF> kConsumidorFinal[] = {{"0", CF::cfNao}, {"1", CF::cfConsumidorFinal}};

using PC = TdfePresencaComprador;
constexpr Par<PC> kPresencaComprador[] = {
    {"0", PC::pcNao},          {"1", PC::pcPresencial},       {"2", PC::pcInternet},
    {"3", PC::pcTeleatendimento}, {"4", PC::pcEntregaDomicilio},
    {"5", PC::pcPresencialForaEstabelecimento}, {"9", PC::pcOutros},
};

using CR = TdfeCRT;
// The empty text reads as the normal regime; the last pair makes it write "3".
constexpr Par<CR> kCRT[] = {
    {"", CR::crtRegimeNormal},
    {"1", CR::crtSimplesNacional},
    {"2", CR::crtSimplesExcessoReceita},
    {"3", CR::crtRegimeNormal},
};

using IE = TdfeindIEDest;
constexpr Par<IE> kIndIEDest[] = {
    {"1", IE::inContribuinte}, {"2", IE::inIsento}, {"9", IE::inNaoContribuinte},
};

using EC = TdfeECFModRef;
constexpr Par<EC> kECFModRef[] = {
    {"", EC::ECFModRefVazio}, {"2B", EC::ECFModRef2B}, {"2C", EC::ECFModRef2C}, {"2D", EC::ECFModRef2D},
};

using IT = TdfeIndicadorTotal;
constexpr Par<IT> kIndicadorTotal[] = {{"0", IT::itNaoSomaTotalNFe}, {"1", IT::itSomaTotalNFe}};

using TV = TdfeTipoViaTransp;
constexpr Par<TV> kTipoViaTransp[] = {
    {"1", TV::tvMaritima},       {"2", TV::tvFluvial},     {"3", TV::tvLacustre},
    {"4", TV::tvAerea},          {"5", TV::tvPostal},      {"6", TV::tvFerroviaria},
    {"7", TV::tvRodoviaria},     {"8", TV::tvConduto},     {"9", TV::tvMeiosProprios},
    {"10", TV::tvEntradaSaidaFicta}, {"11", TV::tvCourier}, {"12", TV::tvEmMaos},
    {"13", TV::tvPorReboque},
};

using TM = TdfeTipoIntermedio;
constexpr Par<TM> kTipoIntermedio[] = {
    {"1", TM::tiContaPropria}, {"2", TM::tiContaOrdem}, {"3", TM::tiEncomenda},
};

using PR = TdfeIndicadorProcesso;
constexpr ParTexto<PR> kIndicadorProcesso[] = {
    {"0", PR::ipSEFAZ, "SEFAZ"},
    {"1", PR::ipJusticaFederal, "JUSTIÇA FEDERAL"},
    {"2", PR::ipJusticaEstadual, "JUSTIÇA ESTADUAL"},
    {"3", PR::ipSecexRFB, "SECEX / RFB"},
    {"9", PR::ipOutros, "OUTROS"},
};

} // namespace

using dfe_tabela::Descrever;
using dfe_tabela::Escrever;
using dfe_tabela::Ler;

std::string TipoAmbienteToStr(TdfeTipoAmbiente t) { return Escrever(t, kTipoAmbiente); }
TdfeTipoAmbiente StrToTipoAmbiente(bool &ok, std::string_view s) { return Ler(ok, s, kTipoAmbiente); }

std::string TipoEmissaoToStr(TdfeTipoEmissao t) { return Escrever(t, kTipoEmissao); }
TdfeTipoEmissao StrToTipoEmissao(bool &ok, std::string_view s) { return Ler(ok, s, kTipoEmissao); }

std::string TipoImpressaoToStr(TdfeTipoImpressao t) { return Escrever(t, kTipoImpressao); }
TdfeTipoImpressao StrToTipoImpressao(bool &ok, std::string_view s) { return Ler(ok, s, kTipoImpressao); }

std::string ProcessoEmissaoToStr(TdfeProcessoEmissao t) { return Escrever(t, kProcessoEmissao); }
TdfeProcessoEmissao StrToProcessoEmissao(bool &ok, std::string_view s) { return Ler(ok, s, kProcessoEmissao); }

std::string IndicadorPagamentoToStr(TdfeIndicadorPagamento t) { return Escrever(t, kIndicadorPagamento); }
TdfeIndicadorPagamento StrToIndicadorPagamento(bool &ok, std::string_view s) {
    return Ler(ok, s, kIndicadorPagamento);
}

std::string TipoNFeToStr(TdfeTipoNFe t) { return Escrever(t, kTipoNFe); }
TdfeTipoNFe StrToTipoNFe(bool &ok, std::string_view s) { return Ler(ok, s, kTipoNFe); }

std::string DestinoOperacaoToStr(TdfeDestinoOperacao t) { return Escrever(t, kDestinoOperacao); }
TdfeDestinoOperacao StrToDestinoOperacao(bool &ok, std::string_view s) { return Ler(ok, s, kDestinoOperacao); }

std::string ConsumidorFinalToStr(TdfeConsumidorFinal t) { return Escrever(t, kConsumidorFinal); }
TdfeConsumidorFinal StrToConsumidorFinal(bool &ok, std::string_view s) { return Ler(ok, s, kConsumidorFinal); }

std::string PresencaCompradorToStr(TdfePresencaComprador t) { return Escrever(t, kPresencaComprador); }
TdfePresencaComprador StrToPresencaComprador(bool &ok, std::string_view s) {
    return Ler(ok, s, kPresencaComprador);
}

std::string CRTToStr(TdfeCRT t) { return Escrever(t, kCRT); }
TdfeCRT StrToCRT(bool &ok, std::string_view s) { return Ler(ok, s, kCRT); }

std::string IndIEDestToStr(TdfeindIEDest t) { return Escrever(t, kIndIEDest); }
TdfeindIEDest StrToIndIEDest(bool &ok, std::string_view s) { return Ler(ok, s, kIndIEDest); }

std::string ECFModRefToStr(TdfeECFModRef t) { return Escrever(t, kECFModRef); }
TdfeECFModRef StrToECFModRef(bool &ok, std::string_view s) { return Ler(ok, s, kECFModRef); }

std::string IndicadorTotalToStr(TdfeIndicadorTotal t) { return Escrever(t, kIndicadorTotal); }
TdfeIndicadorTotal StrToIndicadorTotal(bool &ok, std::string_view s) { return Ler(ok, s, kIndicadorTotal); }

std::string TipoViaTranspToStr(TdfeTipoViaTransp t) { return Escrever(t, kTipoViaTransp); }
TdfeTipoViaTransp StrToTipoViaTransp(bool &ok, std::string_view s) { return Ler(ok, s, kTipoViaTransp); }

std::string TipoIntermedioToStr(TdfeTipoIntermedio t) { return Escrever(t, kTipoIntermedio); }
TdfeTipoIntermedio StrToTipoIntermedio(bool &ok, std::string_view s) { return Ler(ok, s, kTipoIntermedio); }

std::string IndicadorProcessoToStr(TdfeIndicadorProcesso t) { return Escrever(t, kIndicadorProcesso); }
TdfeIndicadorProcesso StrToIndicadorProcesso(bool &ok, std::string_view s) {
    return Ler(ok, s, kIndicadorProcesso);
}
std::string IndicadorProcessoToDescricao(TdfeIndicadorProcesso t) { return Descrever(t, kIndicadorProcesso); }
