#include "fiscal_model/variante.h"

// GCC 12 reports a false overflow for short zero-filled strings built here (GCC bug 105329).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

std::string TextoDouble(double v) {
    if (std::isnan(v) || std::isinf(v)) return "0";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, res.ptr);
    // Exponent forms are written out so that the text stays a plain decimal.
    if (s.find('e') != std::string::npos) {
        std::snprintf(buf, sizeof buf, "%.15f", v);
        s = buf;
        if (s.find('.') != std::string::npos) {
            while (!s.empty() && s.back() == '0') s.pop_back();
            if (!s.empty() && s.back() == '.') s.pop_back();
        }
    }
    return s;
}

// Strict decimal text: optional blanks, sign, digits, at most one "." or ",", digits.
bool DecimalDoTexto(std::string_view t, bool &neg, std::string &inteiro, std::string &fracao) {
    size_t i = 0, f = t.size();
    while (i < f && static_cast<unsigned char>(t[i]) <= ' ') ++i;
    while (f > i && static_cast<unsigned char>(t[f - 1]) <= ' ') --f;
    t = t.substr(i, f - i);
    if (t.empty()) return false;
    neg = false;
    size_t p = 0;
    if (t[0] == '-' || t[0] == '+') {
        neg = t[0] == '-';
        p = 1;
    }
    inteiro.clear();
    fracao.clear();
    bool sep = false, algum = false;
    for (; p < t.size(); ++p) {
        const char c = t[p];
        if (c >= '0' && c <= '9') {
            (sep ? fracao : inteiro).push_back(c);
            algum = true;
        } else if ((c == '.' || c == ',') && !sep) {
            sep = true;
        } else {
            return false;
        }
    }
    return algum;
}

void DecimalDoDouble(double v, bool &neg, std::string &inteiro, std::string &fracao) {
    neg = std::signbit(v) && v != 0;
    if (std::isnan(v) || std::isinf(v)) v = 0;
    // Fifteen significant digits, as the value was typed, not its binary expansion.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));
    std::string mant;
    const char *p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') mant.push_back(*p);
    int exp = *p == 'e' ? std::atoi(p + 1) : 0;
    if (exp < -400) exp = -400;
    if (exp > 400) exp = 400;
    // mant holds d.dddd; the point sits after exp + 1 digits.
    const int pontos = exp + 1;
    if (pontos <= 0) {
        inteiro = "0";
        fracao.assign(mant);
        fracao.insert(0, static_cast<size_t>(-pontos) & 0x3FF, '0');
    } else if (static_cast<size_t>(pontos) >= mant.size()) {
        inteiro = mant;
        inteiro.append(static_cast<size_t>(pontos) - mant.size(), '0');
        fracao.clear();
    } else {
        inteiro = mant.substr(0, static_cast<size_t>(pontos));
        fracao = mant.substr(static_cast<size_t>(pontos));
    }
}

} // namespace

std::string TVariante::ComoTexto() const {
    struct V {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(const std::string &s) const { return s; }
        std::string operator()(std::int32_t v) const { return std::to_string(v); }
        std::string operator()(std::int64_t v) const { return std::to_string(v); }
        std::string operator()(double v) const { return TextoDouble(v); }
        std::string operator()(Currency v) const {
            std::string s = v.toPlain(4);
            while (s.back() == '0') s.pop_back();
            if (s.back() == '.') s.pop_back();
            return s;
        }
        std::string operator()(TDataHora v) const {
            int a, m, d, h, n, s;
            v.Decodificar(a, m, d, h, n, s);
            char buf[40];
            std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", a, m, d, h, n, s);
            return buf;
        }
        std::string operator()(bool v) const { return v ? "True" : "False"; }
    };
    return std::visit(V{}, d_);
}

std::int64_t TVariante::ComoInt64() const {
    if (auto p = std::get_if<std::int32_t>(&d_)) return *p;
    if (auto p = std::get_if<std::int64_t>(&d_)) return *p;
    if (auto p = std::get_if<bool>(&d_)) return *p ? 1 : 0;
    const std::string t = ComoTexto();
    std::int64_t v = 0;
    const char *ini = t.data();
    if (!t.empty() && t[0] == '+') ++ini;
    auto res = std::from_chars(ini, t.data() + t.size(), v);
    if (res.ec != std::errc() || res.ptr != t.data() + t.size()) return 0;
    return v;
}

double TVariante::ComoDouble() const {
    if (auto p = std::get_if<double>(&d_)) return *p;
    if (auto p = std::get_if<TDataHora>(&d_)) return p->Valor;
    if (auto p = std::get_if<Currency>(&d_)) return p->toDouble();
    bool neg;
    std::string i, f;
    if (!ComoDecimal(neg, i, f)) return 0;
    std::string t;
    if (neg) t.push_back('-');
    t += i.empty() ? std::string("0") : i;
    t.push_back('.');
    t += f.empty() ? std::string("0") : f;
    return std::strtod(t.c_str(), nullptr);
}

Currency TVariante::ComoCurrency() const {
    if (auto p = std::get_if<Currency>(&d_)) return *p;
    bool neg;
    std::string i, f;
    if (!ComoDecimal(neg, i, f)) return Currency();
    const std::string t = FormatarDecimalFixo(neg, i, f, 4, '.');
    return Currency::parseSql(t).value_or(Currency());
}

bool TVariante::ComoBool() const {
    if (auto p = std::get_if<bool>(&d_)) return *p;
    if (auto p = std::get_if<std::string>(&d_)) {
        std::string s = *p;
        for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s == "true" || s == "1";
    }
    return ComoInt64() != 0;
}

TDataHora TVariante::ComoDataHora() const {
    if (auto p = std::get_if<TDataHora>(&d_)) return *p;
    if (auto p = std::get_if<double>(&d_)) return TDataHora(*p);
    if (auto p = std::get_if<std::int32_t>(&d_)) return TDataHora(*p);
    if (auto p = std::get_if<std::int64_t>(&d_)) return TDataHora(static_cast<double>(*p));
    if (Nulo()) return TDataHora();
    std::string t = ComoTexto();
    size_t i = 0, f = t.size();
    while (i < f && t[i] == ' ') ++i;
    while (f > i && t[f - 1] == ' ') --f;
    t = t.substr(i, f - i);
    if (t.empty()) return TDataHora();
    auto num = [&](size_t de, size_t n) {
        if (de + n > t.size()) throw EConvertError("'" + t + "' não é uma data válida");
        int v = 0;
        for (size_t k = de; k < de + n; ++k) {
            if (t[k] < '0' || t[k] > '9') throw EConvertError("'" + t + "' não é uma data válida");
            v = v * 10 + (t[k] - '0');
        }
        return v;
    };
    int a, m, d;
    size_t resto;
    if (t.size() >= 10 && t[4] == '-' && t[7] == '-') {
        a = num(0, 4); m = num(5, 2); d = num(8, 2);
        resto = 10;
    } else if (t.size() >= 10 && t[2] == '/' && t[5] == '/') {
        d = num(0, 2); m = num(3, 2); a = num(6, 4);
        resto = 10;
    } else {
        throw EConvertError("'" + t + "' não é uma data válida");
    }
    if (t.size() == resto) return TDataHora::Data(a, m, d);
    if ((t[resto] != 'T' && t[resto] != ' ') || t.size() < resto + 6 || t[resto + 3] != ':')
        throw EConvertError("'" + t + "' não é uma data válida");
    const int h = num(resto + 1, 2), n = num(resto + 4, 2);
    int s = 0;
    if (t.size() >= resto + 9 && t[resto + 6] == ':') s = num(resto + 7, 2);
    return TDataHora::DataHora(a, m, d, h, n, s);
}

bool TVariante::ComoDecimal(bool &negativo, std::string &inteiro, std::string &fracao) const {
    negativo = false;
    inteiro.clear();
    fracao.clear();
    if (auto p = std::get_if<Currency>(&d_)) {
        std::int64_t raw = p->raw();
        negativo = raw < 0;
        const std::uint64_t mag = negativo ? static_cast<std::uint64_t>(-(raw + 1)) + 1 : static_cast<std::uint64_t>(raw);
        inteiro = std::to_string(mag / 10000);
        std::string f = std::to_string(mag % 10000);
        fracao.assign(4 - f.size(), '0');
        fracao += f;
        return true;
    }
    if (auto p = std::get_if<std::int32_t>(&d_)) {
        negativo = *p < 0;
        inteiro = std::to_string(*p < 0 ? -static_cast<std::int64_t>(*p) : *p);
        return true;
    }
    if (auto p = std::get_if<std::int64_t>(&d_)) {
        negativo = *p < 0;
        const std::uint64_t mag = negativo ? static_cast<std::uint64_t>(-(*p + 1)) + 1 : static_cast<std::uint64_t>(*p);
        inteiro = std::to_string(mag);
        return true;
    }
    if (auto p = std::get_if<double>(&d_)) {
        DecimalDoDouble(*p, negativo, inteiro, fracao);
        return true;
    }
    if (auto p = std::get_if<TDataHora>(&d_)) {
        DecimalDoDouble(p->Valor, negativo, inteiro, fracao);
        return true;
    }
    if (auto p = std::get_if<bool>(&d_)) {
        inteiro = *p ? "1" : "0";
        return true;
    }
    if (auto p = std::get_if<std::string>(&d_)) return DecimalDoTexto(*p, negativo, inteiro, fracao);
    return false;
}

std::string FormatarDecimalFixo(bool negativo, const std::string &inteiroIn, const std::string &fracaoIn, int casas,
                                char separador) {
    std::string inteiro = inteiroIn.empty() ? std::string("0") : inteiroIn;
    std::string fracao = fracaoIn;
    const size_t n = static_cast<size_t>(casas < 0 ? 0 : casas);
    bool sobe = false;
    if (fracao.size() > n) {
        sobe = fracao[n] >= '5';
        fracao.resize(n);
    } else {
        fracao.append(n - fracao.size(), '0');
    }
    if (sobe) {
        std::string tudo = inteiro + fracao;
        size_t k = tudo.size();
        bool vai = true;
        while (vai && k > 0) {
            --k;
            if (tudo[k] == '9') tudo[k] = '0';
            else { ++tudo[k]; vai = false; }
        }
        if (vai) tudo.insert(tudo.begin(), '1');
        inteiro = tudo.substr(0, tudo.size() - n);
        fracao = tudo.substr(tudo.size() - n);
    }
    // Leading zeros of the integer part go, except the last one.
    size_t z = 0;
    while (z + 1 < inteiro.size() && inteiro[z] == '0') ++z;
    inteiro.erase(0, z);
    bool zero = inteiro == "0";
    for (char c : fracao)
        if (c != '0') zero = false;
    std::string r;
    if (negativo && !zero) r.push_back('-');
    r += inteiro;
    if (n > 0) {
        r.push_back(separador);
        r += fracao;
    }
    return r;
}
