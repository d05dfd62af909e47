/*
 * Resets the CF-e model at two depths and converts it to XML and back. FXMLOriginal keeps the
 * bytes last generated or parsed, and AsXMLString returns them while there are any. A change to
 * the model therefore shows in the saved text only after GerarXML runs again or a reset empties
 * that copy.
 */
#include "sat/cfe/cfe.h"

#include "fiscal_model/cp1252.h"
#include "sat/cfe/cfe_r.h"
#include "sat/cfe/cfe_texto.h"
#include "sat/cfe/cfe_w.h"

namespace dfeCFe {

void Tide::Clear() {
    cUF = modelo = nserieSAT = numeroCaixa = 0;
    tpAmb = TdfeTipoAmbiente::taHomologacao;
    CNPJ.clear();
    signAC.clear();
    ClearSessao();
}

void Tide::ClearSessao() {
    cNF = nCFe = cDV = 0;
    SetDataHora(TDataHora());
    assinaturaQRCODE.clear();
}

bool TEntrega::Vazia() const {
    return xLgr.empty() && nro.empty() && xCpl.empty() && xBairro.empty() && xMun.empty() && UF.empty();
}

void TProd::Clear() { *this = TProd(); }

void TDetCollectionItem::Clear() {
    nItem = 0;
    infAdProd.clear();
    Prod.Clear();
    Imposto.Clear();
}

TCFe::TCFe() { Clear(); }

void TCFe::Clear() {
    infCFe.Clear();
    ide.Clear();
    Emit.Clear();
    ClearSessao();
}

void TCFe::ClearSessao() {
    FXMLOriginal.clear();
    NomeArquivo.clear();
    ide.ClearSessao();
    Dest.Clear();
    Entrega.Clear();
    Total.Clear();
    InfAdic.Clear();
    Det.Clear();
    Pagto.Clear();
    obsFisco.Clear();
    signature.Clear();
}

std::string TCFe::GerarXML(bool ApenasTagsAplicacao) {
    TCFeW w(*this);
    w.Gerador.Opcoes.RetirarAcentos = RetirarAcentos;
    w.Gerador.Opcoes.RetirarEspacos = RetirarEspacos;
    w.Gerador.Opcoes.IdentarXML = IdentarXML;
    w.Gerador.Opcoes.TamanhoIdentacao = TamanhoIdentacao;
    w.Opcoes.AjustarTagNro = AjustarTagNro;
    w.GerarXml(ApenasTagsAplicacao);
    // The device takes the sale data in the code page: what it cannot hold becomes "?".
    FXMLOriginal = Utf8ParaCp1252(w.Gerador.ArquivoFormatoXML);
    // Only the first 50 bytes are searched for the declaration.
    if (!DeclaraUtf8(Cp1252ParaUtf8(std::string_view(FXMLOriginal).substr(0, 50))))
        FXMLOriginal = std::string(kDeclaracaoUtf8) + Cp1252ParaUtf8(FXMLOriginal);
    return FXMLOriginal;
}

std::string TCFe::AsXMLString() { return FXMLOriginal.empty() ? GerarXML(false) : FXMLOriginal; }

void TCFe::SetAsXMLString(const std::string &bytes) {
    std::string texto;
    // Bytes that declare UTF-8 but are not valid UTF-8 are read as code page 1252, as are those
    // without the declaration.
    if (DeclaraUtf8(Cp1252ParaUtf8(std::string_view(bytes).substr(0, 50))))
        texto = SemDeclaracao(Utf8Valido(bytes) ? bytes : Cp1252ParaUtf8(bytes));
    else
        texto = Cp1252ParaUtf8(bytes);
    TCFeR r(*this);
    r.Leitor.SetArquivo(std::move(texto));
    r.LerXml();
    // Set last, so a reader that raises leaves the previous text here.
    FXMLOriginal = bytes;
}

bool TCFe::LoadFromFile(const std::string &AFileName) {
    SetAsXMLString(LerArquivoComoAnsi(AFileName));
    NomeArquivo = AFileName;
    return true;
}

bool TCFe::SaveToFile(const std::string &AFileName) {
    const std::string bytes = AsXMLString();
    // An empty name writes no file, yet the XML is still produced and NomeArquivo becomes empty.
    if (!AFileName.empty()) GravarBytes(AFileName, bytes);
    NomeArquivo = AFileName;
    return true;
}

} // namespace dfeCFe
