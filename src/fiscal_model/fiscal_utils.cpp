#include "fiscal_model/fiscal_utils.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <cstdio>
#include <ctime>
#include <memory>

#include <QString>

#include "fiscal_model/cp1252.h"
#include "fiscal_model/dfe_exception.h"
#include "platform/inscricao_estadual.h"

namespace {

struct UF {
    const char *sigla;
    int codigo;
};
// In the order of the lookup tables.
constexpr UF kUFs[] = {{"AC", 12}, {"AL", 27}, {"AP", 16}, {"AM", 13}, {"BA", 29}, {"CE", 23}, {"DF", 53},
                       {"ES", 32}, {"GO", 52}, {"MA", 21}, {"MT", 51}, {"MS", 50}, {"MG", 31}, {"PA", 15},
                       {"PB", 25}, {"PR", 41}, {"PE", 26}, {"PI", 22}, {"RJ", 33}, {"RN", 24}, {"RS", 43},
                       {"RO", 11}, {"RR", 14}, {"SC", 42}, {"SP", 35}, {"SE", 28}, {"TO", 17}};

constexpr int kPaises[] = {
    132,  175,  230,  310,  370,  400,  418,  434,  477,  531,  590,  639,  647,  655,  698,  699,  728,  736,
    779,  809,  817,  833,  850,  876,  884,  906,  930,  973,  981,  990,  1015, 1058, 1082, 1112, 1155, 1198,
    1279, 1376, 1414, 1457, 1490, 1504, 1508, 1511, 1538, 1546, 1589, 1600, 1619, 1635, 1651, 1694, 1732, 1775,
    1830, 1872, 1902, 1937, 1953, 1961, 1988, 1996, 2003, 2291, 2321, 2356, 2399, 2402, 2437, 2445, 2453, 2461,
    2470, 2496, 2518, 2534, 2550, 2593, 2674, 2712, 2755, 2810, 2852, 2895, 2917, 2933, 2976, 3018, 3050, 3093,
    3131, 3174, 3255, 3298, 3310, 3344, 3379, 3417, 3450, 3514, 3557, 3573, 3595, 3611, 3654, 3697, 3727, 3751,
    3794, 3832, 3867, 3913, 3964, 3999, 4030, 4111, 4200, 4235, 4260, 4278, 4316, 4340, 4383, 4405, 4421, 4456,
    4472, 4499, 4502, 4525, 4553, 4588, 4618, 4642, 4677, 4723, 4740, 4766, 4774, 4855, 4880, 4885, 4901, 4936,
    4944, 4952, 4979, 4985, 4995, 5010, 5053, 5070, 5088, 5118, 5177, 5215, 5258, 5282, 5312, 5355, 5380, 5428,
    5452, 5487, 5517, 5568, 5665, 5738, 5754, 5762, 5780, 5800, 5860, 5894, 5932, 5991, 6033, 6076, 6114, 6238,
    6254, 6289, 6408, 6475, 6602, 6653, 6700, 6750, 6769, 6777, 6781, 6858, 6874, 6904, 6912, 6955, 6971, 6980,
    6998, 7005, 7056, 7102, 7153, 7200, 7285, 7315, 7358, 7370, 7412, 7447, 7480, 7501, 7544, 7560, 7595, 7600,
    7641, 7676, 7706, 7722, 7765, 7803, 7820, 7838, 7889, 7919, 7951, 8001, 8052, 8109, 8150, 8206, 8230, 8249,
    8273, 8281, 8311, 8338, 8451, 8478, 8486, 8508, 8583, 8630, 8664, 8702, 8737, 8885, 8907, 8958, 9903, 9946,
    9950, 9970};

struct Faixa {
    int de, ate;
};
constexpr Faixa kItensServico[] = {
    {101, 108},   {201, 201},   {302, 305},   {401, 423},   {501, 509},   {601, 605},   {701, 713},
    {716, 722},   {801, 802},   {901, 903},   {1001, 1010}, {1101, 1104}, {1201, 1217}, {1302, 1305},
    {1401, 1413}, {1501, 1518}, {1601, 1601}, {1701, 1706}, {1708, 1724}, {1801, 1801}, {1901, 1901},
    {2001, 2003}, {2101, 2101}, {2201, 2201}, {2301, 2301}, {2401, 2401}, {2501, 2504}, {2601, 2601},
    {2701, 2701}, {2801, 2801}, {2901, 2901}, {3001, 3001}, {3101, 3101}, {3201, 3201}, {3301, 3301},
    {3401, 3401}, {3501, 3501}, {3601, 3601}, {3701, 3701}, {3801, 3801}, {3901, 3901}, {4001, 4001}};

constexpr const char *kMunicipiosExcecao = "|2201919|2202251|2201988|2611533|3117836|3152131|4305871|5203939|5203962|";

constexpr int kProibidos7[] = {0,       1111111, 2222222, 3333333, 4444444, 5555555, 6666666,
                               7777777, 8888888, 9999999, 1234567, 2345678, 3456789, 4567890,
                               5678901, 6789012, 7890123, 8901234, 9012345, 123456};
constexpr int kProibidos8[] = {0,        11111111, 22222222, 33333333, 44444444, 55555555, 66666666,
                               77777777, 88888888, 99999999, 12345678, 23456789, 34567890, 45678901,
                               56789012, 67890123, 78901234, 89012345, 90123456, 1234567};

inline bool Branco(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Integer of a text of digits only; no value when empty, not digits or too long.
bool LerInteiro(std::string_view s, long long &out) {
    if (s.empty() || s.size() > 18) return false;
    long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

int NumeroOuZero(std::string_view s) {
    long long v;
    return LerInteiro(s, v) ? static_cast<int>(v) : 0;
}

bool DocumentoComPontuacao(std::string_view texto) {
    for (char c : texto)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '/' || c == ' ')) return false;
    return true;
}

// Accent-free letter of a code-page byte, or 0 when the byte is not an accented letter.
char BaseDaLetra(unsigned char b) {
    static const char *const kMaiusc = "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTs"; // 0xC0..0xDF
    static const char *const kMinusc = "aaaaaaaceeeeiiiidnooooo/ouuuuyty"; // 0xE0..0xFF
    switch (b) {
    case 0x8A: return 'S';
    case 0x8E: return 'Z';
    case 0x9A: return 's';
    case 0x9E: return 'z';
    case 0x9F: return 'Y';
    case 0xAA: return 'a';
    case 0xBA: return 'o';
    default: break;
    }
    if (b >= 0xC0 && b <= 0xDF) {
        if (b == 0xC6 || b == 0xD7 || b == 0xDE || b == 0xDF || b == 0xD0) return 0;
        return kMaiusc[b - 0xC0];
    }
    if (b >= 0xE0) {
        if (b == 0xE6 || b == 0xF7 || b == 0xFE || b == 0xF0) return 0;
        return kMinusc[b - 0xE0];
    }
    return 0;
}

std::string NormalizarNFC(std::string_view texto) {
    for (unsigned char c : texto)
        if (c >= 0x80) {
            const QByteArray b = QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size()))
                                     .normalized(QString::NormalizationForm_C)
                                     .toUtf8();
            return std::string(b.constData(), static_cast<size_t>(b.size()));
        }
    return std::string(texto);
}

} // namespace

// ---- small text routines ----------------------------------------------------------------------

size_t Caracteres(std::string_view texto) {
    size_t n = 0;
    for (unsigned char c : texto)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string_view Copia(std::string_view s, size_t de, size_t n) {
    if (de < 1 || de > s.size()) return {};
    return s.substr(de - 1, n);
}

std::string SomenteNumeros(std::string_view texto) {
    std::string r;
    r.reserve(texto.size());
    for (char c : texto)
        if (c >= '0' && c <= '9') r.push_back(c);
    return r;
}

std::string PreencherEsquerda(std::string_view texto, size_t largura, char ch) {
    if (texto.size() >= largura) return std::string(texto.substr(0, largura));
    std::string r(largura - texto.size(), ch);
    r.append(texto);
    return r;
}

std::string Aparar(std::string_view t) {
    size_t i = 0, f = t.size();
    while (i < f && Branco(t[i])) ++i;
    while (f > i && Branco(t[f - 1])) --f;
    return std::string(t.substr(i, f - i));
}

std::string ApararDireita(std::string_view t) {
    size_t f = t.size();
    while (f > 0 && Branco(t[f - 1])) --f;
    return std::string(t.substr(0, f));
}

std::string MaiusculasAscii(std::string_view t) {
    std::string r(t);
    for (char &c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return r;
}

std::string TextoEntre(std::string_view texto, std::string_view ini, std::string_view fim) {
    const size_t i = texto.find(ini);
    if (i == std::string_view::npos) return {};
    const size_t de = i + ini.size();
    const size_t f = texto.find(fim, de);
    if (f == std::string_view::npos) return {};
    return std::string(texto.substr(de, f - de));
}

std::string SubstituirTodos(std::string texto, std::string_view de, std::string_view para) {
    if (de.empty()) return texto;
    size_t p = texto.find(de);
    if (p == std::string::npos) return texto;
    std::string r;
    r.reserve(texto.size());
    size_t ini = 0;
    while (p != std::string::npos) {
        r.append(texto, ini, p - ini);
        r.append(para);
        ini = p + de.size();
        p = texto.find(de, ini);
    }
    r.append(texto, ini, std::string::npos);
    return r;
}

size_t PosAPartirDe(std::string_view sub, std::string_view s, size_t de) {
    if (de < 1) de = 1;
    if (sub.empty() || de - 1 + sub.size() > s.size()) return 0;
    const size_t p = s.find(sub, de - 1);
    return p == std::string_view::npos ? 0 : p + 1;
}

std::string RetirarAcentos(std::string_view texto) {
    const std::string normal = NormalizarNFC(texto);
    std::string r;
    r.reserve(normal.size());
    size_t pos = 0;
    while (pos < normal.size()) {
        const unsigned char c = static_cast<unsigned char>(normal[pos]);
        if (c < 0x80) {
            r.push_back(static_cast<char>(c));
            ++pos;
            continue;
        }
        const char32_t cp = ProximoCodePoint(normal, pos);
        const int b = CodePointParaCp1252(cp);
        const char base = b < 0 ? 0 : BaseDaLetra(static_cast<unsigned char>(b));
        if (base) r.push_back(base);
        else AcrescentarUtf8(r, cp);
    }
    return r;
}

std::string EscaparXML(std::string_view texto) {
    std::string r;
    r.reserve(texto.size() + 8);
    for (char c : texto) {
        switch (c) {
        case '&': r += "&amp;"; break;
        case '<': r += "&lt;"; break;
        case '>': r += "&gt;"; break;
        case '"': r += "&quot;"; break;
        case '\'': r += "&#39;"; break;
        default: r.push_back(c);
        }
    }
    return r;
}

namespace {

// The named entities a note's text may carry: the XML ones and the accented letters of the
// code page that some writers use.
struct EntidadeNomeada {
    std::string_view nome;
    std::string_view texto;
};
constexpr EntidadeNomeada kEntidades[] = {
    {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"},
    {"aacute", "\u00e1"}, {"Aacute", "\u00c1"}, {"acirc", "\u00e2"}, {"Acirc", "\u00c2"},
    {"atilde", "\u00e3"}, {"Atilde", "\u00c3"}, {"agrave", "\u00e0"}, {"Agrave", "\u00c0"},
    {"eacute", "\u00e9"}, {"Eacute", "\u00c9"}, {"ecirc", "\u00ea"}, {"Ecirc", "\u00ca"},
    {"iacute", "\u00ed"}, {"Iacute", "\u00cd"}, {"oacute", "\u00f3"}, {"Oacute", "\u00d3"},
    {"otilde", "\u00f5"}, {"Otilde", "\u00d5"}, {"ocirc", "\u00f4"}, {"Ocirc", "\u00d4"},
    {"uacute", "\u00fa"}, {"Uacute", "\u00da"}, {"uuml", "\u00fc"}, {"Uuml", "\u00dc"},
    {"ccedil", "\u00e7"}, {"Ccedil", "\u00c7"},
};

// The text of one reference (what follows "&" up to ";"), or nullopt when it is none.
std::optional<std::string> DecodificarReferencia(std::string_view ref) {
    if (ref.size() > 2 && ref[0] == '#' && (ref[1] == 'x' || ref[1] == 'X')) {
        // Hexadecimal references name code-page bytes, two digits each.
        // One that cannot be read leaves its digits.
        const std::string_view hex = ref.substr(2);
        if (hex.size() % 2 != 0) return std::string(hex);
        std::string bytes;
        for (size_t i = 0; i < hex.size(); i += 2) {
            unsigned v = 0;
            auto res = std::from_chars(hex.data() + i, hex.data() + i + 2, v, 16);
            if (res.ec != std::errc() || res.ptr != hex.data() + i + 2) return std::string(hex);
            bytes.push_back(static_cast<char>(v));
        }
        return Cp1252ParaUtf8(bytes);
    }
    // Of the decimal references only the apostrophe and the hyphen are in use.
    if (ref == "#39") return std::string("'");
    if (ref == "#45") return std::string("-");
    for (const EntidadeNomeada &e : kEntidades)
        if (e.nome == ref) return std::string(e.texto);
    return std::nullopt;
}

} // namespace

std::string DecodificarTextoXML(std::string_view texto) {
    std::string r(texto);
    const size_t cdata = r.find("<![CDATA[");
    if (cdata != std::string::npos) {
        r.erase(cdata, 9);
        const size_t fim = r.find("]]>");
        if (fim != std::string::npos) r.erase(fim, 3);
        return Aparar(r);
    }
    if (r.find('&') == std::string::npos) return Aparar(r);
    // One pass from left to right: what a reference turns into is never read again, so a
    // literal "&lt;" written as "&amp;lt;" comes back as "&lt;". The ";" that ends a reference
    // is the first after its "&"; it is looked for again only once the reading has passed it, so
    // the text is read once whatever it holds (a long run of "&" without ";" included).
    std::string out;
    out.reserve(r.size());
    size_t ini = 0;
    size_t pv = 0;  // the first ";" at or after the last place looked from; npos: none left
    bool procurado = false;
    for (size_t p = r.find('&'); p != std::string::npos; p = r.find('&', ini)) {
        out.append(r, ini, p - ini);
        if (!procurado || (pv != std::string::npos && pv <= p)) {
            pv = r.find(';', p + 1);
            procurado = true;
        }
        std::optional<std::string> t;
        if (pv != std::string::npos) t = DecodificarReferencia(std::string_view(r).substr(p + 1, pv - p - 1));
        if (t) {
            out += *t;
            ini = pv + 1;
        } else {
            out += '&';
            ini = p + 1;
        }
    }
    out.append(r, ini, std::string::npos);
    return Aparar(out);
}

int Modulo11(std::string_view digitos, int pesoIni, int pesoFim) {
    int soma = 0, peso = pesoIni;
    for (size_t i = digitos.size(); i-- > 0;) {
        soma += (digitos[i] - '0') * peso;
        peso = peso >= pesoFim ? pesoIni : peso + 1;
    }
    const int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
}

// ---- states -------------------------------------------------------------------------------------

std::string CodigoParaUF(int codigo) {
    if (codigo == 90 || codigo == 91) return "DF";
    for (const UF &u : kUFs)
        if (u.codigo == codigo) return u.sigla;
    return {};
}

bool CodigoUFValido(int codigo) {
    if (codigo == 90 || codigo == 91) return true;
    for (const UF &u : kUFs)
        if (u.codigo == codigo) return true;
    return false;
}

bool SiglaUFValida(std::string_view uf) {
    if (uf == "EX") return true;
    for (const UF &u : kUFs)
        if (uf == u.sigla) return true;
    return false;
}

// ---- codes and registrations ----------------------------------------------------------------------

bool CodigoMunicipioValido(int codigo) {
    if (codigo == 9999999) return true;
    const std::string s = std::to_string(codigo);
    const std::string_view excecoes(kMunicipiosExcecao);
    std::string prefixo("|");
    prefixo.append(s, 0, 6);
    if (excecoes.find(prefixo) != std::string_view::npos) {
        std::string inteiro("|");
        inteiro.append(s).push_back('|');
        return excecoes.find(inteiro) != std::string_view::npos;
    }
    if (s.size() != 7) return false;
    if (!CodigoUFValido(std::stoi(s.substr(0, 2)))) return false;
    if (s.substr(2, 4) == "0000") return false;
    static const int pesos[7] = {1, 2, 1, 2, 1, 2, 0};
    int soma = 0;
    for (int i = 0; i < 7; ++i) {
        const int p = (s[i] - '0') * pesos[i];
        soma += p / 10 + p % 10;
    }
    const int r = soma % 10;
    const int dv = r == 0 ? 0 : 10 - r;
    return dv == s[6] - '0';
}

int ValidarCodigoPais(int codigo) {
    for (int p : kPaises)
        if (p == codigo) return 1;
    std::string s = std::to_string(codigo < 0 ? -codigo : codigo);
    s = s.size() >= 4 ? s.substr(s.size() - 4) : std::string(4 - s.size(), '0') + s;
    for (int p : kPaises)
        if (p == std::stoi(s)) return 1;
    const int d1 = s[0] - '0', d2 = s[1] - '0', d3 = s[2] - '0', d4 = s[3] - '0';
    const int r = (d1 * 4 + d2 * 3 + d3 * 2) % 11;
    if (r < 2 && d4 == 0) return 0;
    if (11 - r == d4) return 0;
    return -1;
}

bool ItemListaServicoValido(int item) {
    for (const Faixa &f : kItensServico)
        if (item >= f.de && item <= f.ate) return true;
    return false;
}

bool ModeloNFReferenciadaValido(int modelo, double versao) {
    if (versao < 4) return modelo == 1;
    return modelo == 1 || modelo == 2;
}

bool AnoMesValido(std::string_view texto) {
    if (texto.size() != 4 || !ApenasDigitos(texto)) return false;
    const int mes = (texto[2] - '0') * 10 + (texto[3] - '0');
    return mes >= 1 && mes <= 12;
}

bool ApenasDigitos(std::string_view texto) {
    if (texto.empty()) return false;
    for (char c : texto)
        if (c < '0' || c > '9') return false;
    return true;
}

bool CNPJValido(std::string_view texto) {
    if (!DocumentoComPontuacao(texto)) return false;
    const std::string d = SomenteNumeros(texto);
    if (d.size() != 14) return false;
    auto digito = [&](size_t n) {
        int soma = 0, peso = 2;
        for (size_t i = n; i-- > 0;) {
            soma += (d[i] - '0') * peso;
            peso = peso == 9 ? 2 : peso + 1;
        }
        const int r = soma % 11;
        return r < 2 ? 0 : 11 - r;
    };
    return digito(12) == d[12] - '0' && digito(13) == d[13] - '0';
}

bool CPFValido(std::string_view texto) {
    if (!DocumentoComPontuacao(texto)) return false;
    const std::string d = SomenteNumeros(texto);
    if (d.size() != 11) return false;
    auto digito = [&](size_t n) {
        int soma = 0;
        for (size_t i = 0; i < n; ++i) soma += (d[i] - '0') * static_cast<int>(n + 1 - i);
        const int r = soma % 11;
        return r < 2 ? 0 : 11 - r;
    };
    return digito(9) == d[9] - '0' && digito(10) == d[10] - '0';
}

bool CNPJouCPFValido(std::string_view texto) {
    return SomenteNumeros(texto).size() > 11 ? CNPJValido(texto) : CPFValido(texto);
}

bool InscricaoEstadualValida(std::string_view ie, std::string_view uf) {
    return ConsisteInscricaoEstadual(ie, uf) == 0;
}

bool InscricaoSUFRAMAValida(std::string_view texto) {
    if (SomenteNumeros(texto).size() < 9) return false;
    static const int pesos[9] = {9, 8, 7, 6, 5, 4, 3, 2, 1};
    int soma = 0;
    for (int i = 0; i < 9; ++i) {
        const char c = texto[static_cast<size_t>(i)];
        if (c < '0' || c > '9')
            throw EConvertError("'" + std::string(1, c) + "' não é um número válido");
        soma += (c - '0') * pesos[i];
    }
    int dv = 11 - soma % 11;
    if (dv > 9) dv = 0;
    return dv == texto[8] - '0';
}

// ---- access keys -------------------------------------------------------------------------------------

bool DigitoChaveAcesso(int &digito, std::string_view texto) {
    const std::string d = SomenteNumeros(texto);
    if (d.size() != 43) return false;
    digito = Modulo11(d, 2, 9);
    return true;
}

bool ValidarChaveAcesso(std::string_view chave) {
    const std::string d = SomenteNumeros(chave);
    if (d.size() != 44) return false;
    int dv = 0;
    if (!DigitoChaveAcesso(dv, std::string_view(d).substr(0, 43)) || dv != d[43] - '0') return false;
    if (!CodigoUFValido(NumeroOuZero(std::string_view(d).substr(0, 2)))) return false;
    if (!AnoMesValido(std::string_view(d).substr(2, 4))) return false;
    const std::string doc = CNPJCPFDaChave(d);
    return doc.size() == 11 ? CPFValido(doc) : CNPJValido(doc);
}

int CodigoUFDaChave(std::string_view chave) { return NumeroOuZero(Copia(SomenteNumeros(chave), 1, 2)); }

std::string ModeloDaChave(std::string_view chave) { return std::string(Copia(chave, 21, 2)); }

int SerieDaChave(std::string_view chave) {
    const std::string d = SomenteNumeros(chave);
    if (Copia(d, 21, 2) == "59") return NumeroOuZero(Copia(d, 23, 9));
    return NumeroOuZero(Copia(d, 23, 3));
}

int TipoEmissaoDaChave(std::string_view chave) {
    const std::string d = SomenteNumeros(chave);
    if (Copia(d, 21, 2) == "59") return 0;
    return NumeroOuZero(Copia(d, 35, 1));
}

int CodigoNumericoDaChave(std::string_view chave) {
    const std::string d = SomenteNumeros(chave);
    const std::string_view modelo = Copia(d, 21, 2);
    if (modelo == "66") return NumeroOuZero(Copia(d, 37, 7));
    if (modelo == "59") return NumeroOuZero(Copia(d, 38, 6));
    return NumeroOuZero(Copia(d, 36, 8));
}

int DigitoDaChave(std::string_view chave) {
    const std::string d = SomenteNumeros(chave);
    return d.empty() ? 0 : d.back() - '0';
}

std::string CNPJCPFDaChave(std::string_view chave) {
    const std::string d = SomenteNumeros(chave);
    const int modelo = NumeroOuZero(Copia(d, 21, 2));
    const int serie = SerieDaChave(d);
    const int tipo = TipoEmissaoDaChave(d);
    const int c = NumeroOuZero(Copia(d, 30, 1));
    bool cpf = false;
    switch (modelo) {
    case 55:
    case 65:
        cpf = tipo == 3 ? c == 2 : (serie >= 910 && serie <= 969);
        break;
    case 57: cpf = tipo == 3; break;
    case 58: cpf = serie >= 920 && serie <= 969; break;
    default: break;
    }
    return std::string(cpf ? Copia(d, 10, 11) : Copia(d, 7, 14));
}

bool CodigoNumericoValido(int codigo, int numero, int digitos) {
    if (codigo == numero) return false;
    if (digitos == 7) {
        for (int p : kProibidos7)
            if (p == codigo) return false;
    } else if (digitos == 8) {
        for (int p : kProibidos8)
            if (p == codigo) return false;
    }
    return true;
}

// ---- date-times and time zones ---------------------------------------------------------------------

std::string DataHoraToISO(TDataHora dh) {
    int a, m, d, h, n, s;
    dh.Decodificar(a, m, d, h, n, s);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", a, m, d, h, n, s);
    return buf;
}

std::string DataHoraToISOComFuso(std::string_view fuso, TDataHora dh) { return DataHoraToISO(dh) + std::string(fuso); }

std::string DataHoraISOComFusoCodigoUF(int codigo, TDataHora dh) {
    return DataHoraISOComFusoSiglaUF(CodigoParaUF(codigo), dh);
}

std::string DataHoraISOComFusoSiglaUF(std::string_view uf, TDataHora dh) {
    return DataHoraToISOComFuso(FusoHorarioUF(uf, dh), dh);
}

TDataHora DataHoraDaUF(int codigo, TDataHora dh) {
    std::string fuso;
    return AjustarDataHoraUF(CodigoParaUF(codigo), fuso, dh);
}

TDataHora DataHoraDaSiglaUF(std::string_view uf, TDataHora dh) {
    std::string fuso;
    return AjustarDataHoraUF(uf, fuso, dh);
}

TDataHora AjustarDataHoraUF(std::string_view uf, std::string &fuso, TDataHora dh) {
    fuso = FusoHorarioUF(uf, dh);
    return dh;
}

std::string FusoHorarioUF(std::string_view uf, TDataHora dh) {
    const TTimeZoneConf &conf = TimeZoneConfGlobal();
    switch (conf.ModoDeteccao()) {
    case tzDFE: return FusoHorarioTabelaUF(uf, dh);
    case tzManual: return conf.TimeZoneStr();
    case tzSistema:
    default: return FusoHorarioSistema();
    }
}

std::string FusoHorarioSistema() {
    tzset();
    const std::time_t agora = std::time(nullptr);
    std::tm local{};
    localtime_r(&agora, &local);
    long bias = local.tm_gmtoff / 60;
    const char sinal = bias < 0 ? '-' : '+';
    if (bias < 0) bias = -bias;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%c%02ld:%02ld", sinal, bias / 60, bias % 60);
    return buf;
}

std::string FusoHorarioTabelaUF(std::string_view uf, TDataHora dh) {
    std::string_view u = uf;
    if (u.empty() || u == "90" || u == "91") u = "DF";
    const bool verao = EmHorarioDeVerao(u, dh);
    if (u == "AM" || u == "RR" || u == "RO") return "-04:00";
    if (u == "MT" || u == "MS") return verao ? "-03:00" : "-04:00";
    if (u == "AC") return "-05:00";
    static constexpr std::string_view kVerao[] = {"GO", "MG", "ES", "RJ", "SP", "PR", "SC", "RS", "DF"};
    for (std::string_view v : kVerao)
        if (u == v) return verao ? "-02:00" : "-03:00";
    return "-03:00";
}

bool EmHorarioDeVerao(std::string_view uf, TDataHora dh) {
    static constexpr std::string_view kEstados[] = {"MT", "MS", "GO", "MG", "ES", "RJ", "SP", "PR", "SC", "RS", "DF"};
    bool estado = false;
    for (std::string_view e : kEstados)
        if (uf == e) estado = true;
    if (!estado) return false;
    int a, m, d;
    dh.DecodificarData(a, m, d);
    const int ano = m >= 10 ? a + 1 : a;
    const TDataHora inicio = InicioHorarioDeVerao(ano - 1);
    const TDataHora fim = FimHorarioDeVerao(ano);
    const bool depoisDoInicio = inicio.Vazia() || dh >= inicio;
    const bool antesDoFim = !fim.Vazia() && dh <= fim;
    return depoisDoInicio && antesDoFim;
}

TDataHora InicioHorarioDeVerao(int ano) {
    if (ano > 2018) return TDataHora();
    if (ano == 2018) return PrimeiroDomingoDoMes(2018, 11);
    return TerceiroDomingoDoMes(ano, 10);
}

TDataHora FimHorarioDeVerao(int ano) {
    if (ano >= 2020) return TDataHora();
    const TDataHora e = TerceiroDomingoDoMes(ano, 2);
    if (e == DataCarnaval(ano) - 2) return e + 7;
    return e;
}

TDataHora PrimeiroDomingoDoMes(int ano, int mes) {
    for (int d = 1; d <= 7; ++d) {
        const TDataHora dt = TDataHora::Data(ano, mes, d);
        if (dt.DiaDaSemana() == 1) return dt;
    }
    return TDataHora();
}

TDataHora TerceiroDomingoDoMes(int ano, int mes) { return PrimeiroDomingoDoMes(ano, mes) + 14; }

TDataHora DataCarnaval(int ano) { return DataPascoa(ano) - 47; }

TDataHora DataPascoa(int ano) {
    const int a = (19 * (ano % 19) + 24) % 30;
    const int b = (2 * (ano % 4) + 4 * (ano % 7) + 6 * a + 5) % 7;
    if (a + b < 10) return TDataHora::Data(ano, 3, a + b + 22);
    return TDataHora::Data(ano, 4, a + b - 9);
}

void TTimeZoneConf::Assign(const TTimeZoneConf *source) {
    if (!source || source == this) return;
    FModoDeteccao = source->FModoDeteccao;
    FTimeZoneStr = source->FTimeZoneStr;
}

void TTimeZoneConf::SetModoDeteccao(TTimeZoneModoDeteccao valor) {
    if (valor == FModoDeteccao) return;
    FModoDeteccao = valor;
    if (FModoDeteccao != tzManual) FTimeZoneStr.clear();
    else if (FTimeZoneStr.empty()) FTimeZoneStr = FusoHorarioSistema();
}

void TTimeZoneConf::SetTimeZoneStr(const std::string &valor) {
    if (valor == FTimeZoneStr) return;
    if (FModoDeteccao != tzManual) {
        FTimeZoneStr.clear();
        return;
    }
    if (Aparar(valor).empty()) {
        FTimeZoneStr = FusoHorarioSistema();
        return;
    }
    if (valor.size() != 6) throw EZARuDFeException("Tamanho de TimeZone deve ser 6. Ex: -03:00");
    if (valor[0] != '+' && valor[0] != '-')
        throw EZARuDFeException("Primeiro caractere deve ser \"+,-\". Ex: -03:00");
    if (valor[3] != ':') throw EZARuDFeException("Quarto caractere deve ser \":\". Ex: -03:00");
    long long horas;
    if (!LerInteiro(std::string_view(valor).substr(1, 2), horas) || horas > (valor[0] == '-' ? 11 : 14))
        throw EZARuDFeException("Hora deve estar entre -11 a +14. Ex: -03:00");
    long long minutos;
    if (!LerInteiro(std::string_view(valor).substr(4, 2), minutos) || minutos > 59)
        throw EZARuDFeException("Minuto deve estar entre 0 a 59. Ex: -03:00");
    FTimeZoneStr = valor;
}

TTimeZoneConf &TimeZoneConfGlobal() {
    static TTimeZoneConf instancia;
    return instancia;
}

// ---- element text and small helpers ----------------------------------------------------------------

std::string FiltrarTextoXML(bool retirarEspacos, std::string_view texto, bool retirarAcentos,
                            std::string_view quebraLinha, bool substituirQuebraLinha) {
    std::string t;
    if (retirarAcentos) {
        const std::string semAcento = RetirarAcentos(texto);
        t.reserve(semAcento.size());
        size_t pos = 0;
        while (pos < semAcento.size()) {
            const unsigned char c = static_cast<unsigned char>(semAcento[pos]);
            if (c >= 0x80) {
                ProximoCodePoint(semAcento, pos);
                t.push_back(' ');
                continue;
            }
            ++pos;
            if ((c >= 0x20 && c < 0x7F) || c == 8 || c == 10 || c == 13) t.push_back(static_cast<char>(c));
            else t.push_back(' ');
        }
    } else {
        t = PassarPorCp1252(NormalizarNFC(texto));
    }
    t = EscaparXML(t);
    if (retirarEspacos) {
        while (t.find("  ") != std::string::npos) t = SubstituirTodos(std::move(t), "  ", " ");
    }
    if (substituirQuebraLinha && !Aparar(t).empty()) {
        t = SubstituirTodos(std::move(t), "\r\n", "\n");
        t = SubstituirTodos(std::move(t), "\r", "\n");
        if (quebraLinha != "\n") t = SubstituirTodos(std::move(t), "\n", quebraLinha);
    }
    return Aparar(t);
}

std::string AjustarNumeroTresDigitos(bool preencher, std::string_view texto) {
    std::string t = Aparar(texto);
    if (preencher && (t.size() == 1 || t.size() == 2) && ApenasDigitos(t)) return PreencherEsquerda(t, 3, '0');
    return t;
}

std::string LinhasComCRLF(std::string_view texto) {
    std::string r;
    r.reserve(texto.size() + texto.size() / 32 + 2);
    size_t i = 0;
    while (i < texto.size()) {
        const size_t p = texto.find_first_of("\r\n", i);
        if (p == std::string_view::npos) {
            r.append(texto.substr(i));
            r += "\r\n";
            break;
        }
        r.append(texto.substr(i, p - i));
        r += "\r\n";
        i = p + 1;
        if (texto[p] == '\r' && i < texto.size() && texto[i] == '\n') ++i;
    }
    return r;
}

std::string IntToStrComZeros(long long valor, int largura) {
    std::string s = std::to_string(valor);
    const size_t l = largura < 0 ? 0 : static_cast<size_t>(largura);
    if (s.size() < l) return std::string(l - s.size(), '0') + s;
    return s.substr(s.size() - l);
}

bool IniciaComItemDaLista(std::string_view texto, std::string_view lista) {
    if (lista.empty()) return false;
    size_t ini = 0;
    while (ini <= lista.size()) {
        size_t fim = lista.find('|', ini);
        if (fim == std::string_view::npos) fim = lista.size();
        const std::string_view item = lista.substr(ini, fim - ini);
        if (!item.empty() && texto.substr(0, item.size()) == item) return true;
        ini = fim + 1;
    }
    return false;
}
