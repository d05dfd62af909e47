#include "fiscal_model/requisicoes_nfe.h"

#include <ctime>

#include "fiscal_model/cp1252.h"
#include "fiscal_model/fiscal_utils.h"
#include "fiscal_model/proc_nfe.h"

namespace {

using T = TdfeTipoCampo;

constexpr const char *kInvalido = "Conteúdo inválido";
constexpr const char *kDescUF = "Código do UF (Unidade da Federação)";

std::string Atributo(const std::string &nome, const std::string &valor) {
    return " " + nome + "=\"" + EscaparXML(valor) + "\"";
}

// A stored text may come as UTF-8 or as single-byte Windows-1252; the readers work on UTF-8.
std::string TextoUtf8(const std::string &texto) { return Utf8Valido(texto) ? texto : Cp1252ParaUtf8(texto); }

std::string QuebrasComoPontoEVirgula(std::string texto) {
    texto = SubstituirTodos(std::move(texto), "\r\n", ";");
    texto = SubstituirTodos(std::move(texto), "\r", ";");
    return SubstituirTodos(std::move(texto), "\n", ";");
}

} // namespace

std::string AtributoNameSpaceNFe() { return std::string("xmlns=\"") + kNamespaceNFe + "\""; }

// ---- service status -------------------------------------------------------------------------

TConsStatServ::TConsStatServ(std::string AVersao, std::string ANameSpace, std::string AtagGrupoMsg, bool AGerarcUF)
    : FVersao(std::move(AVersao)), FNameSpace(std::move(ANameSpace)), FtagGrupoMsg(std::move(AtagGrupoMsg)),
      FGerarcUF(AGerarcUF) {}

bool TConsStatServ::GerarXML() {
    TGerador &g = Gerador;
    // The writer lives as long as the engine: an earlier message's alerts must not fail this one.
    g.ListaDeAlertas.clear();
    g.wGrupo("consStatServ" + FtagGrupoMsg + " " + FNameSpace + Atributo("versao", FVersao), "FP01");
    g.wCampo(T::tcStr, "FP03", "tpAmb", 1, 1, 1, TipoAmbienteToStr(tpAmb), "Identificação do Ambiente");
    if (FGerarcUF) g.wCampo(T::tcInt, "FP04", "cUF", 2, 2, 1, cUF, kDescUF);
    g.wCampo(T::tcStr, "FP05", "xServ", 6, 6, 1, "STATUS", "Descrição do serviço");
    g.wGrupo("/consStatServ" + FtagGrupoMsg);
    return g.ListaDeAlertas.empty();
}

std::string TConsStatServ::ObterNomeArquivo() const {
    const std::time_t agora = std::time(nullptr);
    std::tm local{};
    localtime_r(&agora, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d%H%M%S", &local);
    return std::string(buf) + "-ped-sta.xml";
}

// ---- protocol query -------------------------------------------------------------------------

bool TConsSitNFe::GerarXML() {
    TGerador &g = Gerador;
    g.ListaDeAlertas.clear();
    g.wGrupo("consSitNFe " + AtributoNameSpaceNFe() + Atributo("versao", Versao), "EP01");
    g.wCampo(T::tcStr, "EP03", "tpAmb", 1, 1, 1, TipoAmbienteToStr(tpAmb), "Identificação do Ambiente");
    g.wCampo(T::tcStr, "EP04", "xServ", 9, 9, 1, "CONSULTAR", "Serviço Solicitado");
    g.wCampo(T::tcEsp, "EP05", "chNFe", 44, 44, 1, chNFe, "Chave da NFe");
    g.wGrupo("/consSitNFe");
    return g.ListaDeAlertas.empty();
}

std::string TConsSitNFe::ObterNomeArquivo() const { return SomenteNumeros(chNFe) + "-ped-sit.xml"; }

// ---- receipt query --------------------------------------------------------------------------

TConsReciDFe::TConsReciDFe(std::string AVersao, std::string ANameSpace, std::string AtagGrupoMsg)
    : FVersao(std::move(AVersao)), FNameSpace(std::move(ANameSpace)), FtagGrupoMsg(std::move(AtagGrupoMsg)) {}

bool TConsReciDFe::GerarXML() {
    TGerador &g = Gerador;
    g.ListaDeAlertas.clear();
    g.wGrupo("consReci" + FtagGrupoMsg + " " + FNameSpace + Atributo("versao", FVersao), "BP01");
    g.wCampo(T::tcStr, "BP03", "tpAmb", 1, 1, 1, TipoAmbienteToStr(tpAmb), "Identificação do Ambiente");
    g.wCampo(T::tcEsp, "BP04", "nRec", 15, 15, 1, nRec, "Numero do recibo");
    g.wGrupo("/consReci" + FtagGrupoMsg);
    return g.ListaDeAlertas.empty();
}

std::string TConsReciDFe::ObterNomeArquivo() const { return SomenteNumeros(nRec) + "-ped-rec.xml"; }

// ---- number voiding -------------------------------------------------------------------------

bool TinutNFe::GerarXML() {
    TGerador &g = Gerador;
    g.ListaDeAlertas.clear();

    std::string documento = SomenteNumeros(CNPJ);
    if (cUF == 51 && documento.size() == 11) documento = "000" + documento;

    ID = "ID" + IntToStrComZeros(cUF, 2) + IntToStrComZeros(ano, 4).substr(2, 2) + documento
         + IntToStrComZeros(modelo, 2) + IntToStrComZeros(serie, 3) + IntToStrComZeros(nNFIni, 9)
         + IntToStrComZeros(nNFFin, 9);

    g.wGrupo("inutNFe " + AtributoNameSpaceNFe() + Atributo("versao", Versao), "DP01");
    g.wGrupo("infInut Id=\"" + EscaparXML(ID) + "\"", "DP03");
    if (ID.size() < 43) g.wAlerta("DP04", "ID", "", "ID de inutilização inválido");

    g.wCampo(T::tcStr, "DP05", "tpAmb", 1, 1, 1, TipoAmbienteToStr(tpAmb), "Identificação do Ambiente");
    g.wCampo(T::tcStr, "DP06", "xServ", 10, 10, 1, "INUTILIZAR", "Serviço Solicitado");
    g.wCampo(T::tcInt, "DP07", "cUF", 2, 2, 1, cUF, kDescUF);
    if (!CodigoUFValido(cUF)) g.wAlerta("DP07", "cUF", kDescUF, kInvalido);

    if (ano > 2000) ano -= 2000;
    g.wCampo(T::tcInt, "DP08", "ano", 2, 2, 1, ano, "Ano");

    if (cUF == 51) {
        g.wCampoCNPJCPF("DP09", "DP09", CNPJ, true, true);
    } else {
        const std::string cnpj = SomenteNumeros(CNPJ);
        g.wCampo(T::tcStr, "DP09", "CNPJ", 14, 14, 1, cnpj, "CNPJ(MF)");
        if (!CNPJValido(cnpj)) g.wAlerta("DP09", "CNPJ", "CNPJ(MF)", kInvalido);
    }

    g.wCampo(T::tcInt, "DP10", "mod", 2, 2, 1, modelo, "Modelo");
    g.wCampo(T::tcInt, "DP11", "serie", 1, 3, 1, serie, "Série do Documento Fiscal");
    g.wCampo(T::tcInt, "DP12", "nNFIni", 1, 9, 1, nNFIni, "Numero inicial");
    g.wCampo(T::tcInt, "DP13", "nNFFin", 1, 9, 1, nNFFin, "Numero final");
    if (nNFFin < nNFIni) g.wAlerta("DP13", "nNFFin", "Numero final", "O numero final não pode ser menor que o inicial");

    // Line breaks become ";"; the field's own filter then removes accents, escapes and collapses
    // blanks once (filtering twice would escape an "&" twice).
    g.wCampo(T::tcStr, "CP14", "xJust", 15, 255, 1, QuebrasComoPontoEVirgula(xJust), "Justificativa");

    g.wGrupo("/infInut");
    if (!signature.URI.empty()) {
        signature.Gerador.Opcoes.IdentarXML = g.Opcoes.IdentarXML;
        signature.GerarXML();
        g.wTexto(signature.Gerador.ArquivoFormatoXML);
    }
    g.wGrupo("/inutNFe");
    return g.ListaDeAlertas.empty();
}

std::string TinutNFe::ObterNomeArquivo() const { return SomenteNumeros(ID) + "-ped-inu.xml"; }

bool TinutNFe::LerXML(const std::string &CaminhoArquivo) {
    TLeitor arquivo;
    arquivo.CarregarArquivo(CaminhoArquivo);
    return LerXMLFromString(arquivo.Arquivo());
}

bool TinutNFe::LerXMLFromString(const std::string &AXML) {
    const std::string texto = TextoUtf8(AXML);
    try {
        TLeitor &l = Leitor;
        l.SetArquivo(texto);
        // The version is an attribute of inutNFe itself, outside infInut.
        if (!l.rExtrai(1, "inutNFe").empty()) Versao = l.rAtributo("versao").ComoTexto();
        if (!l.rExtrai(1, "infInut").empty()) {
            XML = AXML;
            ID = l.rAtributo("Id=").ComoTexto();
            bool ok = false;
            tpAmb = StrToTipoAmbiente(ok, l.rCampo(T::tcStr, "tpAmb").ComoTexto());
            cUF = l.rCampo(T::tcInt, "cUF").ComoInteiro();
            ano = l.rCampo(T::tcInt, "ano").ComoInteiro();
            CNPJ = cUF == 51 ? l.rCampoCNPJCPF() : l.rCampo(T::tcStr, "CNPJ").ComoTexto();
            modelo = l.rCampo(T::tcInt, "mod").ComoInteiro();
            serie = l.rCampo(T::tcInt, "serie").ComoInteiro();
            nNFIni = l.rCampo(T::tcInt, "nNFIni").ComoInteiro();
            nNFFin = l.rCampo(T::tcInt, "nNFFin").ComoInteiro();
            xJust = l.rCampo(T::tcStr, "xJust").ComoTexto();
        }
        if (!l.rExtrai(1, "Signature").empty()) {
            signature.URI = l.rAtributo("Reference URI=").ComoTexto();
            signature.DigestValue = l.rCampo(T::tcStr, "DigestValue").ComoTexto();
            signature.SignatureValue = l.rCampo(T::tcStr, "SignatureValue").ComoTexto();
            signature.X509Certificate = l.rCampo(T::tcStr, "X509Certificate").ComoTexto();
        }
    } catch (...) {
        // What the request part gave is kept; the answer part decides the result.
    }

    TRetInutNFe ret;
    ret.Leitor.SetArquivo(texto);
    const bool ok = ret.LerXml();
    if (ID.empty()) {
        ID = ret.Id;
        tpAmb = ret.tpAmb;
    }
    RetInutNFe.Assign(ret);
    return ok;
}
