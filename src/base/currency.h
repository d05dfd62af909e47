#pragma once
// Fixed-point money: a 64-bit integer in ten-thousandths, as the database's NUMERIC(18,4).
// Every amount of the program travels in this type; a double never carries money.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class QString;

class Currency {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(std::int64_t raw) { Currency c; c.raw_ = raw; return c; }
    static constexpr Currency fromUnits(std::int64_t units) { return fromRaw(units * Scale); }
    // Cents, as integer values of the smallest printed unit (1250 -> 12,50).
    static constexpr Currency fromCents(std::int64_t cents) { return fromRaw(cents * 100); }

    constexpr std::int64_t raw() const { return raw_; }
    constexpr bool isZero() const { return raw_ == 0; }
    constexpr bool isNegative() const { return raw_ < 0; }

    // Strict conversion of a decimal text, as the currency conversion of the program's format
    // settings: surrounding blanks, an optional sign, digits, at most one decimal separator.
    // No thousands separators and no currency sign. More than four decimals round half away
    // from zero. Anything else (empty, letters, overflow) gives no value.
    static std::optional<Currency> parse(std::string_view text, char decimalSeparator = ',');
    static std::optional<Currency> parse(const QString &text, char decimalSeparator = ',');
    static std::optional<Currency> parse(const char *text, char decimalSeparator = ',') {
        return parse(std::string_view(text), decimalSeparator);
    }
    // Decimal text of SQL and of the fiscal XML ("1234.5", "-0.25").
    static std::optional<Currency> parseSql(std::string_view text) { return parse(text, '.'); }
    // An amount as typed or shown: an optional "R$" prefix, "." thousands groups, "," decimals
    // ("R$ 1.234,56", "1234,5", "-12"). Thousands groups must be well formed.
    static std::optional<Currency> parseBrazilian(std::string_view text);

    // "##,##0.00" with the given number of decimals: "1.234,56", "-0,50". Rounds half away
    // from zero.
    std::string format(int decimals = 2) const;
    // "R$ " + format(2).
    std::string formatReais() const;
    // Weights and quantities, "##,##0.000".
    std::string formatWeight() const { return format(3); }
    // Decimal text for SQL: point separator, no grouping, four decimals ("1234.5600").
    std::string toSql() const;
    // Point separator and the given decimals, no grouping ("12.50"): amounts of XML and Pix.
    std::string toPlain(int decimals = 2) const;

    QString formatQ(int decimals = 2) const;
    QString formatReaisQ() const;
    QString toSqlQ() const;

    // Only for display-side computations that are not money (percent bars and the like).
    double toDouble() const { return static_cast<double>(raw_) / Scale; }
    // Rounds a double to four decimals; for values that come from outside as floating point.
    static Currency fromDouble(double value);

    // The value rounded to the given number of decimals (0..4), half away from zero.
    Currency rounded(int decimals) const;

    constexpr Currency operator-() const { return fromRaw(-raw_); }
    constexpr Currency operator+(Currency o) const { return fromRaw(raw_ + o.raw_); }
    constexpr Currency operator-(Currency o) const { return fromRaw(raw_ - o.raw_); }
    Currency &operator+=(Currency o) { raw_ += o.raw_; return *this; }
    Currency &operator-=(Currency o) { raw_ -= o.raw_; return *this; }
    constexpr Currency operator*(std::int64_t n) const { return fromRaw(raw_ * n); }
    // Product of two amounts (price times quantity), rounded to four decimals half away from zero.
    Currency operator*(Currency o) const;
    // Quotient rounded to four decimals half away from zero; division by zero gives zero.
    Currency operator/(Currency o) const;
    Currency operator/(std::int64_t n) const;

    constexpr auto operator<=>(const Currency &) const = default;

private:
    std::int64_t raw_ = 0;
};
