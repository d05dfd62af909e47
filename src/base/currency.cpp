#include "base/currency.h"

#include <QString>

#include <cmath>
#include <limits>

namespace {

constexpr std::int64_t kPow10[] = {1, 10, 100, 1000, 10000};

// Divides rounding half away from zero.
std::int64_t divRound(__int128 num, __int128 den) {
    if (den < 0) { num = -num; den = -den; }
    __int128 q = num / den;
    __int128 r = num % den;
    if (r < 0) r = -r;
    if (2 * r >= den) q += (num < 0 ? -1 : 1);
    return static_cast<std::int64_t>(q);
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Writes the digits of an unsigned value with optional "." thousands grouping.
void appendGrouped(std::string &out, std::uint64_t v, bool group) {
    char buf[32];
    int n = 0;
    int digits = 0;
    do {
        if (group && digits > 0 && digits % 3 == 0) buf[n++] = '.';
        buf[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
        ++digits;
    } while (v != 0);
    while (n > 0) out.push_back(buf[--n]);
}

std::string formatWith(std::int64_t raw, int decimals, char sep, bool group) {
    if (decimals < 0) decimals = 0;
    if (decimals > 4) decimals = 4;
    const std::int64_t unit = kPow10[4 - decimals];
    const std::int64_t scaled = divRound(raw, unit);  // value in units of 10^-decimals
    std::string out;
    out.reserve(24);
    std::uint64_t mag = scaled < 0 ? static_cast<std::uint64_t>(-(scaled + 1)) + 1 : static_cast<std::uint64_t>(scaled);
    if (scaled < 0) out.push_back('-');
    const std::uint64_t div = static_cast<std::uint64_t>(kPow10[decimals]);
    appendGrouped(out, mag / div, group);
    if (decimals > 0) {
        out.push_back(sep);
        std::uint64_t frac = mag % div;
        char buf[4];
        for (int i = decimals - 1; i >= 0; --i) { buf[i] = static_cast<char>('0' + frac % 10); frac /= 10; }
        out.append(buf, static_cast<size_t>(decimals));
    }
    return out;
}

} // namespace

std::optional<Currency> Currency::parse(std::string_view t, char sep) {
    size_t b = 0, e = t.size();
    while (b < e && isBlank(t[b])) ++b;
    while (e > b && isBlank(t[e - 1])) --e;
    if (b == e) return std::nullopt;
    bool neg = false;
    if (t[b] == '-' || t[b] == '+') { neg = t[b] == '-'; ++b; }
    __int128 intPart = 0;
    __int128 frac = 0;       // first five decimals, the fifth only for rounding
    int fracDigits = 0;
    bool anyDigit = false, seenSep = false;
    for (size_t i = b; i < e; ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9') {
            anyDigit = true;
            if (!seenSep) {
                intPart = intPart * 10 + (c - '0');
                if (intPart > std::numeric_limits<std::int64_t>::max() / Scale) return std::nullopt;
            } else if (fracDigits < 5) {
                frac = frac * 10 + (c - '0');
                ++fracDigits;
            }
        } else if (c == sep && !seenSep) {
            seenSep = true;
        } else {
            return std::nullopt;
        }
    }
    if (!anyDigit) return std::nullopt;
    while (fracDigits < 5) { frac *= 10; ++fracDigits; }
    std::int64_t fracRaw = static_cast<std::int64_t>(frac / 10);
    const int fifth = static_cast<int>(frac % 10);
    if (fifth >= 5) ++fracRaw;  // half away from zero on the magnitude
    const __int128 raw = intPart * Scale + fracRaw;
    if (raw > std::numeric_limits<std::int64_t>::max()) return std::nullopt;
    return fromRaw(static_cast<std::int64_t>(neg ? -raw : raw));
}

std::optional<Currency> Currency::parse(const QString &text, char sep) {
    const QByteArray utf8 = text.toUtf8();
    return parse(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), sep);
}

std::optional<Currency> Currency::parseBrazilian(std::string_view t) {
    size_t b = 0, e = t.size();
    while (b < e && isBlank(t[b])) ++b;
    while (e > b && isBlank(t[e - 1])) --e;
    std::string_view s = t.substr(b, e - b);
    bool neg = false;
    if (!s.empty() && s.front() == '-') { neg = true; s.remove_prefix(1); }
    if (s.size() >= 2 && s[0] == 'R' && s[1] == '$') {
        s.remove_prefix(2);
        while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    }
    if (!neg && !s.empty() && s.front() == '-') { neg = true; s.remove_prefix(1); }
    // Integer part: plain digits, or groups of three after the first group.
    const size_t comma = s.find(',');
    const std::string_view whole = s.substr(0, comma);
    std::string plain;
    plain.reserve(s.size());
    if (whole.find('.') != std::string_view::npos) {
        size_t pos = 0;
        bool first = true;
        while (pos <= whole.size()) {
            size_t dot = whole.find('.', pos);
            std::string_view group = whole.substr(pos, dot == std::string_view::npos ? std::string_view::npos : dot - pos);
            if (group.empty() || group.size() > 3 || (!first && group.size() != 3)) return std::nullopt;
            plain.append(group);
            first = false;
            if (dot == std::string_view::npos) break;
            pos = dot + 1;
        }
    } else {
        plain.append(whole);
    }
    if (comma != std::string_view::npos) {
        plain.push_back(',');
        plain.append(s.substr(comma + 1));
    }
    if (plain.empty() || plain.front() == '+' || plain.front() == '-') return std::nullopt;
    auto v = parse(plain, ',');
    if (v && neg) return -*v;
    return v;
}

std::string Currency::format(int decimals) const { return formatWith(raw_, decimals, ',', true); }
std::string Currency::formatReais() const { return "R$ " + format(2); }
std::string Currency::toSql() const { return formatWith(raw_, 4, '.', false); }
std::string Currency::toPlain(int decimals) const { return formatWith(raw_, decimals, '.', false); }

QString Currency::formatQ(int decimals) const { return QString::fromLatin1(format(decimals)); }
QString Currency::formatReaisQ() const { return QString::fromLatin1(formatReais()); }
QString Currency::toSqlQ() const { return QString::fromLatin1(toSql()); }

Currency Currency::fromDouble(double value) {
    return fromRaw(static_cast<std::int64_t>(std::llround(value * Scale)));
}

Currency Currency::rounded(int decimals) const {
    if (decimals >= 4) return *this;
    if (decimals < 0) decimals = 0;
    const std::int64_t unit = kPow10[4 - decimals];
    return fromRaw(divRound(raw_, unit) * unit);
}

Currency Currency::operator*(Currency o) const {
    return fromRaw(divRound(static_cast<__int128>(raw_) * o.raw_, Scale));
}

Currency Currency::operator/(Currency o) const {
    if (o.raw_ == 0) return Currency();
    return fromRaw(divRound(static_cast<__int128>(raw_) * Scale, o.raw_));
}

Currency Currency::operator/(std::int64_t n) const {
    if (n == 0) return Currency();
    return fromRaw(divRound(raw_, n));
}
