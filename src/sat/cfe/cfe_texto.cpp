/*
 * Helpers shared by the readers and writers of the sale and cancellation documents: recognising
 * and converting text encodings, reading and writing whole files, parsing keys and decimals, and
 * handling the XML groups both documents have in common. The group writers append to the caller's
 * generator. LerEnderEmit depends on the group its caller selected, while LerAssinatura searches
 * the full text with its own reader.
 */
#include "sat/cfe/cfe_texto.h"

#include <QString>

#include <fstream>
#include <iterator>

#include "fiscal_model/cp1252.h"
#include "fiscal_model/dfe_exception.h"
#include "fiscal_model/fiscal_utils.h"
#include "fiscal_model/leitor.h"
#include "fiscal_model/nfe_w.h"

namespace dfeCFe {

// Fifty bytes are enough for the usual declaration, <?xml version="1.0" encoding="UTF-8"?>, which
// has 38. The comparison ignores case, and UTF-8 counts only after the word encoding.
bool DeclaraUtf8(std::string_view texto) {
    const std::string inicio = MaiusculasAscii(texto.substr(0, 50));
    const size_t p = inicio.find("ENCODING");
    return p != std::string::npos && inicio.find("UTF-8", p) != std::string::npos;
}

// Removes the first <?...?> block; a text without one, or with one left unclosed, comes back
// unchanged.
std::string SemDeclaracao(std::string texto) {
    const size_t ini = texto.find("<?");
    if (ini == std::string::npos) return texto;
    const size_t fim = texto.find("?>", ini);
    if (fim == std::string::npos) return texto;
    texto.erase(ini, fim + 2 - ini);
    return texto;
}

namespace {

// Joins bytes in pairs, dropping an odd last byte. In little endian, 41 00 becomes 0x0041, the
// letter A.
std::string Utf16ParaAnsi(std::string_view b, bool bigEndian) {
    std::u16string u;
    u.reserve(b.size() / 2);
    for (size_t i = 0; i + 1 < b.size(); i += 2) {
        const auto a = static_cast<unsigned char>(b[i]), c = static_cast<unsigned char>(b[i + 1]);
        u.push_back(static_cast<char16_t>(bigEndian ? (a << 8 | c) : (c << 8 | a)));
    }
    return Utf8ParaCp1252(QString::fromUtf16(u.data(), static_cast<qsizetype>(u.size())).toStdString());
}

} // namespace

// The byte order mark chooses the conversion. Without one the bytes are not re-encoded, so UTF-8
// stays UTF-8 despite the name, and callers must still test the encoding as SetAsXMLString does.
// Line ends become CRLF in each case.
std::string LerArquivoComoAnsi(const std::string &caminho) {
    std::ifstream f(caminho, std::ios::binary);
    if (!f) throw EZARuDFeException("Arquivo não encontrado: " + caminho);
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (f.bad()) throw EZARuDFeException("Erro ao ler o arquivo: " + caminho);
    std::string texto;
    const std::string_view v(bytes);
    if (v.substr(0, 3) == "\xEF\xBB\xBF") texto = Utf8ParaCp1252(v.substr(3));
    else if (v.substr(0, 2) == "\xFF\xFE") texto = Utf16ParaAnsi(v.substr(2), false);
    else if (v.substr(0, 2) == "\xFE\xFF") texto = Utf16ParaAnsi(v.substr(2), true);
    else texto = std::move(bytes);

    return LinhasComCRLF(texto);
}

void GravarBytes(const std::string &caminho, std::string_view bytes) {
    std::ofstream f(caminho, std::ios::binary | std::ios::trunc);
    if (!f) throw EZARuDFeException("Não foi possível criar o arquivo " + caminho);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Buffered data may fail only when it reaches the disk, so the flush is what reveals a failed
    // write.
    if (!f.flush()) throw EZARuDFeException("Não foi possível gravar o arquivo " + caminho);
}

// Removes CFE wherever it occurs, in any case: CFe3512 becomes 3512.
std::string ChaveSemPrefixo(std::string_view id) { return SubstituirTodos(MaiusculasAscii(id), "CFE", ""); }

// Accepts a comma or a point, so 0,08 reads as 0.08. On failure valor is left as it was, which
// lets callers keep a default.
bool LerDecimal(std::string_view texto, Currency &valor) {
    std::string t = Aparar(texto);
    for (char &c : t)
        if (c == ',') c = '.';
    const auto v = Currency::parseSql(t);
    if (!v) return false;
    valor = *v;
    return true;
}

void EscreverIE(TGerador &g, std::string_view IE) {
    // The blanks only make the length check count twelve places; the written value is trimmed.
    std::string ie = SomenteNumeros(IE);
    // For example, 123.456.789 leaves nine digits and gains three blanks.
    if (ie.size() < 12) ie.append(12 - ie.size(), ' ');
    g.wCampo(TdfeTipoCampo::tcStrOrig, "C12", "IE", 2, 14, 1, ie, "Inscrição Estadual");
}

void LerEnderEmit(TLeitor &l, TenderEmit &end) {
    end.xLgr = l.rCampo(TdfeTipoCampo::tcStr, "xLgr").ComoTexto();
    end.nro = l.rCampo(TdfeTipoCampo::tcStr, "nro").ComoTexto();
    end.xCpl = l.rCampo(TdfeTipoCampo::tcStr, "xCpl").ComoTexto();
    end.xBairro = l.rCampo(TdfeTipoCampo::tcStr, "xBairro").ComoTexto();
    end.xMun = l.rCampo(TdfeTipoCampo::tcStr, "xMun").ComoTexto();
    end.CEP = l.rCampo(TdfeTipoCampo::tcInt, "CEP").ComoInteiro();
}

// A partly filled signature counts as neither signed nor unsigned, so only taSempre writes it.
void EscreverAssinatura(TGerador &g, TSignature &sig, TdfeTagAssinatura regra, std::string_view chave) {
    const bool todos = !sig.DigestValue.empty() && !sig.SignatureValue.empty() && !sig.X509Certificate.empty();
    const bool nenhum = sig.DigestValue.empty() && sig.SignatureValue.empty() && sig.X509Certificate.empty();
    bool gerar = false;
    switch (regra) {
    case TdfeTagAssinatura::taNunca: gerar = false; break;
    case TdfeTagAssinatura::taSempre: gerar = true; break;
    case TdfeTagAssinatura::taSomenteSeAssinada: gerar = todos; break;
    case TdfeTagAssinatura::taSomenteParaNaoAssinada: gerar = nenhum; break;
    }
    if (!gerar) return;
    sig.URI = SomenteNumeros(chave);
    // The signature is built by its own generator, so the indentation settings are copied to match
    // the surrounding document.
    sig.Gerador.Opcoes.IdentarXML = g.Opcoes.IdentarXML;
    sig.Gerador.Opcoes.TamanhoIdentacao = g.Opcoes.TamanhoIdentacao;
    sig.GerarXML();
    g.wTexto(sig.Gerador.ArquivoFormatoXML);
}

void LerAssinatura(std::string_view texto, TSignature &sig) {
    TLeitor l;
    l.SetGrupo(std::string(texto));
    sig.URI = l.rAtributo("URI=", "Reference").ComoTexto();
    sig.DigestValue = l.rCampo(TdfeTipoCampo::tcStr, "DigestValue").ComoTexto();
    sig.SignatureValue = l.rCampo(TdfeTipoCampo::tcStr, "SignatureValue").ComoTexto();
    sig.X509Certificate = l.rCampo(TdfeTipoCampo::tcStr, "X509Certificate").ComoTexto();
}

void EscreverObsFisco(TGerador &g, const TobsFiscoCollection &notas, const char *idGrupo, const char *idXCampo,
                      const char *idXTexto) {
    // Going over ten only records an alert; the loop still writes all the notes.
    if (notas.Count() > 10)
        g.wAlerta(idGrupo, "obsFisco", "Grupo do campo de uso livre do Fisco",
                  "Número de ocorrências maior que o máximo permitido - Máximo 10");
    for (int i = 0; i < notas.Count(); ++i) {
        const TobsFiscoCollectionItem &n = notas.GetItem(i);
        dfeNFeW::AbrirObservacao(g, "obsFisco", idGrupo, idXCampo, Aparar(n.xCampo));
        g.wCampo(TdfeTipoCampo::tcStr, idXTexto, "xTexto", 1, 60, 1, n.xTexto, "Conteúdo do campo");
        g.wGrupo("/obsFisco");
    }
}

} // namespace dfeCFe
