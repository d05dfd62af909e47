#include "fiscal_model/leitor.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "fiscal_model/cp1252.h"
#include "fiscal_model/dfe_exception.h"
#include "fiscal_model/fiscal_utils.h"

namespace {

constexpr int kNiveis = 11;

// 1-based position of sub in s, 0 when absent. memmem: tags start with "<", the most frequent
// character of a document, which makes a first-character scan slow.
size_t Pos(std::string_view sub, std::string_view s) {
    if (sub.empty() || sub.size() > s.size()) return 0;
    const void *p = ::memmem(s.data(), s.size(), sub.data(), sub.size());
    return p ? static_cast<size_t>(static_cast<const char *>(p) - s.data()) + 1 : 0;
}

bool Numero(std::string_view s, int &v) {
    if (s.empty()) return false;
    int r = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        r = r * 10 + (c - '0');
    }
    v = r;
    return true;
}

int Parte(std::string_view s, size_t de, size_t n, std::string_view original) {
    int v;
    if (!Numero(Copia(s, de, n), v)) throw EConvertError("'" + std::string(original) + "' não é uma data válida");
    return v;
}

int Segundo(std::string_view s, size_t de) {
    int v;
    return Numero(Copia(s, de, 2), v) ? v : 0;
}

std::string Utf16ParaUtf8(std::string_view b, bool bigEndian) {
    std::string out;
    out.reserve(b.size());
    auto unidade = [&](size_t i) -> char32_t {
        const unsigned char a = static_cast<unsigned char>(b[i]), c = static_cast<unsigned char>(b[i + 1]);
        return bigEndian ? (a << 8 | c) : (c << 8 | a);
    };
    for (size_t i = 0; i + 1 < b.size(); i += 2) {
        char32_t u = unidade(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < b.size()) {
            const char32_t baixo = unidade(i + 2);
            if (baixo >= 0xDC00 && baixo <= 0xDFFF) {
                u = 0x10000 + ((u - 0xD800) << 10) + (baixo - 0xDC00);
                i += 2;
            } else {
                u = 0xFFFD;
            }
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            u = 0xFFFD;
        }
        AcrescentarUtf8(out, u);
    }
    return out;
}

} // namespace

TLeitor::TLeitor() : FNivel(kNiveis), FVersao(kNiveis, 1), FRetomada(kNiveis) {}

void TLeitor::SetGrupo(std::string texto) {
    FGrupo = std::move(texto);
    FMaiusculoValido = false;
}

const std::string &TLeitor::GrupoMaiusculo() {
    if (!FMaiusculoValido) {
        FGrupoMaiusculo = MaiusculasAscii(FGrupo);
        FMaiusculoValido = true;
    }
    return FGrupoMaiusculo;
}

bool TLeitor::CarregarArquivo(const std::string &CaminhoArquivo) {
    std::ifstream f(CaminhoArquivo, std::ios::binary);
    if (!f) throw EZARuDFeException("Arquivo não encontrado: " + CaminhoArquivo);
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (f.bad()) throw EZARuDFeException("Erro ao ler o arquivo: " + CaminhoArquivo);
    std::string texto;
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) texto = bytes.substr(3);
    else if (bytes.size() >= 2 && bytes.compare(0, 2, "\xFF\xFE") == 0) texto = Utf16ParaUtf8(std::string_view(bytes).substr(2), false);
    else if (bytes.size() >= 2 && bytes.compare(0, 2, "\xFE\xFF") == 0) texto = Utf16ParaUtf8(std::string_view(bytes).substr(2), true);
    else if (Utf8Valido(bytes)) texto = std::move(bytes);
    else texto = Cp1252ParaUtf8(bytes);

    SetArquivo(LinhasComCRLF(texto));
    return true;
}

bool TLeitor::CarregarArquivo(std::istream &Stream) {
    std::ostringstream ss;
    ss << Stream.rdbuf();
    SetArquivo(ss.str());
    return true;
}

std::string TLeitor::rExtrai(int nivel, std::string_view TagInicio, std::string_view TagFim, int item) {
    // Level 0 is the document itself; it is read in place rather than copied at every call.
    const std::string tagIni = Aparar(TagInicio);
    std::string tagFim = Aparar(TagFim);
    if (tagFim.empty()) tagFim = tagIni;
    SetGrupo({});
    if (nivel < 1 || nivel >= kNiveis) return {};
    const std::string_view pai = nivel == 1 ? std::string_view(FArquivo) : std::string_view(FNivel[static_cast<size_t>(nivel - 1)]);
    const std::string fimFecha = "</" + tagFim + ">";
    const std::string fimPrefixo = "</" + tagFim + ":";
    const size_t lenFim = tagFim.size();

    // Skips item - 1 end tags; each skip drops the text through the end tag found (or, when none
    // is left, the tag's length plus two characters).
    Retomada &r = FRetomada[static_cast<size_t>(nivel)];
    const unsigned long long versaoPai = FVersao[static_cast<size_t>(nivel - 1)];
    int k = 1;
    size_t deslocamento = 0;
    if (item >= 1 && r.versaoPai == versaoPai && r.tagFim == tagFim && r.item >= 1 && r.item <= item) {
        k = r.item;
        deslocamento = r.deslocamento;
    }
    std::string_view t = pai.substr(std::min(deslocamento, pai.size()));
    for (; k < item; ++k) {
        const size_t p = Pos(fimFecha, t);
        const size_t de = p + lenFim + 3;
        t = de - 1 <= t.size() ? t.substr(de - 1) : std::string_view();
    }
    if (item >= 1) {
        r.tagFim = tagFim;
        r.item = item;
        r.deslocamento = pai.size() - t.size();
        r.versaoPai = versaoPai;
    }
    auto posFim = [&](std::string_view s) {
        size_t p = Pos(fimFecha, s);
        if (p == 0) p = Pos(fimPrefixo, s);
        return p;
    };
    const size_t p = posFim(t);
    t = t.substr(0, std::min(t.size(), p + lenFim + 3));

    size_t s = Pos("<" + tagIni + ">", t);
    if (s == 0) s = Pos("<" + tagIni + " ", t);
    if (s == 0) s = Pos("<" + tagIni + ":", t);
    if (s == 0) return {};
    t = t.substr(s - 1);
    const size_t e = posFim(t);
    std::string resultado = ApararDireita(t.substr(0, std::min(t.size(), e + lenFim + 2)));
    FNivel[static_cast<size_t>(nivel)] = resultado;
    ++FVersao[static_cast<size_t>(nivel)];
    SetGrupo(resultado);
    return resultado;
}

std::string TLeitor::LerConteudo(std::string_view tag, std::string_view tagParada) {
    const std::string n = MaiusculasAscii(Aparar(tag));
    const std::string &g = GrupoMaiusculo();
    const std::string abre = "<" + n + ">";
    const std::string fecha = "</" + n + ">";
    const size_t i = Pos(abre, g);
    size_t f;
    const std::string parada = Aparar(tagParada);
    if (!parada.empty()) {
        std::string marca("<");
        marca += MaiusculasAscii(parada);
        marca.push_back('>');
        f = Pos(marca, g);
        if (f == 0) f = i;
    } else {
        f = Pos(fecha, g);
    }
    if (f < i) return {};
    size_t inicio;
    if (i > 0) {
        inicio = i + n.size() + 2;
    } else {
        const size_t ultimo = PosLast(">", std::string_view(FGrupo).substr(0, f));
        inicio = ultimo == 0 ? 1 : ultimo + 1;
    }
    const size_t fim = parada.empty() ? f : Pos(fecha, g);
    if (fim == 0 || fim < inicio) return {};
    return Aparar(std::string_view(FGrupo).substr(inicio - 1, fim - inicio));
}

TVariante TLeitor::rCampo(TdfeTipoCampo Tipo, std::string_view TAG, std::string_view TAGparada) {
    const std::string c = LerConteudo(TAG, TAGparada);
    switch (Tipo) {
    case TdfeTipoCampo::tcStr: return TVariante(DecodificarTextoXML(c));
    case TdfeTipoCampo::tcEsp: return TVariante(c);
    case TdfeTipoCampo::tcInt:
    case TdfeTipoCampo::tcInt64: {
        const std::string d = SomenteNumeros(c);
        long long v = 0;
        bool ok = !d.empty() && d.size() <= 19;
        if (ok) {
            try {
                v = std::stoll(d);
            } catch (...) {
                ok = false;
            }
        }
        if (Tipo == TdfeTipoCampo::tcInt) {
            if (!ok || v > INT32_MAX) v = 0;
            return TVariante(static_cast<int>(v));
        }
        return TVariante(static_cast<long long>(ok ? v : 0));
    }
    case TdfeTipoCampo::tcDat:
        if (c.empty()) return TVariante(TDataHora());
        return TVariante(TDataHora::Data(Parte(c, 1, 4, c), Parte(c, 6, 2, c), Parte(c, 9, 2, c)));
    case TdfeTipoCampo::tcDatCFe:
        if (c.empty()) return TVariante(TDataHora());
        return TVariante(TDataHora::Data(Parte(c, 1, 4, c), Parte(c, 5, 2, c), Parte(c, 7, 2, c)));
    case TdfeTipoCampo::tcDatVcto:
        if (c.empty()) return TVariante(TDataHora());
        return TVariante(TDataHora::Data(Parte(c, 7, 4, c), Parte(c, 4, 2, c), Parte(c, 1, 2, c)));
    case TdfeTipoCampo::tcHor:
        if (c.empty()) return TVariante(TDataHora());
        return TVariante(TDataHora::Hora(Parte(c, 1, 2, c), Parte(c, 4, 2, c), Parte(c, 7, 2, c)));
    case TdfeTipoCampo::tcHorCFe:
        if (c.empty()) return TVariante(TDataHora());
        return TVariante(TDataHora::Hora(Parte(c, 1, 2, c), Parte(c, 3, 2, c), Parte(c, 5, 2, c)));
    case TdfeTipoCampo::tcDatHorCFe:
        if (c.empty()) return TVariante(TDataHora());
        return TVariante(TDataHora::DataHora(Parte(c, 1, 4, c), Parte(c, 5, 2, c), Parte(c, 7, 2, c),
                                             Parte(c, 9, 2, c), Parte(c, 11, 2, c), Parte(c, 13, 2, c)));
    case TdfeTipoCampo::tcDatHor: {
        if (c.empty()) return TVariante(TDataHora());
        if (c.find('/') == std::string::npos)
            return TVariante(TDataHora::DataHora(Parte(c, 1, 4, c), Parte(c, 6, 2, c), Parte(c, 9, 2, c),
                                                 Parte(c, 12, 2, c), Parte(c, 15, 2, c), Segundo(c, 18)));
        if (c.size() >= 11 && (c[10] == 'T' || c[10] == ' '))
            return TVariante(TDataHora::DataHora(Parte(c, 7, 4, c), Parte(c, 4, 2, c), Parte(c, 1, 2, c),
                                                 Parte(c, 12, 2, c), Parte(c, 15, 2, c), Segundo(c, 18)));
        return TVariante(TDataHora::DataHora(Parte(c, 7, 4, c), Parte(c, 4, 2, c), Parte(c, 1, 2, c),
                                             Parte(c, 11, 2, c), Parte(c, 14, 2, c), Segundo(c, 17)));
    }
    case TdfeTipoCampo::tcDe2:
    case TdfeTipoCampo::tcDe3:
    case TdfeTipoCampo::tcDe4:
    case TdfeTipoCampo::tcDe5:
    case TdfeTipoCampo::tcDe6:
    case TdfeTipoCampo::tcDe7:
    case TdfeTipoCampo::tcDe8:
    case TdfeTipoCampo::tcDe10: {
        if (c.empty()) return TVariante(0.0);
        if (FloatIsIntString) {
            int d = 2;
            switch (Tipo) {
            case TdfeTipoCampo::tcDe3: d = 3; break;
            case TdfeTipoCampo::tcDe4: d = 4; break;
            case TdfeTipoCampo::tcDe5: d = 5; break;
            case TdfeTipoCampo::tcDe6: d = 6; break;
            case TdfeTipoCampo::tcDe7: d = 7; break;
            case TdfeTipoCampo::tcDe8: d = 8; break;
            case TdfeTipoCampo::tcDe10: d = 10; break;
            default: break;
            }
            std::string t = Aparar(c);
            if (!ApenasDigitos(t)) return TVariante(0.0);
            if (t.size() < static_cast<size_t>(d)) t = std::string(static_cast<size_t>(d) - t.size(), '0') + t;
            t.insert(t.size() - static_cast<size_t>(d), ".");
            return TVariante(TVariante(t).ComoDouble());
        }
        std::string t = Aparar(c);
        size_t seps = 0;
        for (char &ch : t)
            if (ch == '.' || ch == ',') {
                ch = '.';
                ++seps;
            }
        while (seps > 1) {
            t.erase(t.find('.'), 1);
            --seps;
        }
        // Sign, digits and one point only: what from_chars would also take (inf, nan, exponents)
        // is not a number here.
        size_t k = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
        bool digito = false;
        for (size_t j = k; j < t.size(); ++j) {
            if (t[j] >= '0' && t[j] <= '9') digito = true;
            else if (t[j] != '.') return TVariante(0.0);
        }
        if (!digito) return TVariante(0.0);
        double v = 0;
        const char *ini = t.data() + (t[0] == '+' ? 1 : 0);
        const auto res = std::from_chars(ini, t.data() + t.size(), v);
        if (res.ec != std::errc()) return TVariante(0.0);
        return TVariante(v);
    }
    default:
        throw EZARuDFeException("Tag <" + MaiusculasAscii(Aparar(TAG)) + "> com conteúdo inválido. " + c);
    }
}

std::string TLeitor::rCampoCNPJCPF(std::string_view TAGparada) {
    std::string r = rCampo(TdfeTipoCampo::tcStr, "CNPJ", TAGparada).ComoTexto();
    if (Aparar(r).empty()) r = rCampo(TdfeTipoCampo::tcStr, "CPF", TAGparada).ComoTexto();
    return r;
}

namespace {

size_t PosAtributo(std::string_view nome, std::string_view texto, size_t de) {
    if (!nome.empty() && nome.back() == '=') return PosAPartirDe(nome, texto, de);
    size_t p = PosAPartirDe(std::string(nome) + "=", texto, de);
    if (p == 0) p = PosAPartirDe(std::string(nome) + " ", texto, de);
    return p;
}

} // namespace

TVariante TLeitor::rAtributo(std::string_view Atributo, std::string_view Tag) {
    const std::string atributo = Aparar(Atributo);
    const std::string tag = Aparar(Tag);
    if (atributo.empty()) return TVariante(std::string());
    const size_t t = tag.empty() ? 0 : Pos(tag, FGrupo);
    size_t a = PosAtributo(atributo, FGrupo, 1);
    if (t > 0 && a < t) a = PosAtributo(atributo, FGrupo, t);
    if (a == 0) return TVariante(std::string());
    std::string r = Aparar(std::string_view(FGrupo).substr(std::min(FGrupo.size(), a - 1 + atributo.size())));
    const size_t dupla = r.find('"');
    const size_t simples = r.find('\'');
    char aspa;
    if (simples != std::string::npos && (dupla == std::string::npos || simples < dupla)) aspa = '\'';
    else if (dupla != std::string::npos) aspa = '"';
    else return TVariante(std::string());
    r = Aparar(std::string_view(r).substr(r.find(aspa) + 1));
    const size_t fim = r.find(aspa);
    const std::string valor = r.substr(0, fim);
    if (valor.empty()) return TVariante(std::string());
    return TVariante(DecodificarTextoXML(valor));
}

size_t TLeitor::PosLast(std::string_view SubStr, std::string_view S) {
    size_t ultimo = 0;
    size_t p = PosAPartirDe(SubStr, S, 1);
    while (p > 0) {
        ultimo = p;
        p = PosAPartirDe(SubStr, S, p + 1);
    }
    return ultimo;
}

void TLeitor::GroupStore() { FGroup.push_back(FGrupo); }

void TLeitor::GroupRestore(bool ARemoveLast) {
    if (FGroup.empty()) {
        SetGrupo(FArquivo);
        return;
    }
    SetGrupo(FGroup.back());
    if (ARemoveLast) FGroup.pop_back();
}
