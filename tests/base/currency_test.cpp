#include "base/currency.h"

#include <gtest/gtest.h>

namespace {

struct ParseCase {
    const char *text;
    char sep;
    bool ok;
    std::int64_t raw;
};

TEST(Currency, ParseStrictLikeTheCurrencyConversion) {
    const ParseCase cases[] = {
        {"12,50", ',', true, 125000},
        {"  -0,5 ", ',', true, -5000},
        {"+3", ',', true, 30000},
        {"1234,56789", ',', true, 12345679},  // fifth decimal rounds half away from zero
        {"-1234,56785", ',', true, -12345679},
        {",5", ',', true, 5000},
        {"5,", ',', true, 50000},
        {"1.234,56", ',', false, 0},  // thousands separators are not part of a number
        {"12.50", ',', false, 0},
        {"12.50", '.', true, 125000},
        {"", ',', false, 0},
        {"   ", ',', false, 0},
        {"abc", ',', false, 0},
        {"1,2,3", ',', false, 0},
        {"-", ',', false, 0},
        {",", ',', false, 0},
        {"R$ 1,00", ',', false, 0},
        {"99999999999999999999", ',', false, 0},  // does not fit
        {"922337203685477,5807", ',', true, 9223372036854775807LL},
    };
    for (const auto &c : cases) {
        auto v = Currency::parse(std::string_view(c.text), c.sep);
        EXPECT_EQ(v.has_value(), c.ok) << c.text;
        if (v && c.ok) { EXPECT_EQ(v->raw(), c.raw) << c.text; }
    }
}

TEST(Currency, ParseBrazilianAmountsAsTypedOrShown) {
    const std::pair<const char *, std::optional<std::int64_t>> cases[] = {
        {"R$ 1.234,56", 12345600},
        {"1.234.567,89", 12345678900},
        {"1234,5", 12345000},
        {"-R$ 12,00", -120000},
        {"R$ -12,00", -120000},
        {"0,01", 100},
        {"1.23,00", std::nullopt},  // broken thousands group
        {"1..234", std::nullopt},
        {".234", std::nullopt},
        {"12,3a", std::nullopt},
        {"R$", std::nullopt},
    };
    for (const auto &[text, raw] : cases) {
        auto v = Currency::parseBrazilian(text);
        ASSERT_EQ(v.has_value(), raw.has_value()) << text;
        if (raw) { EXPECT_EQ(v->raw(), *raw) << text; }
    }
}

TEST(Currency, FormatsBrazilianMasks) {
    const struct {
        std::int64_t raw;
        std::string two, reais, weight, sql, plain;
    } cases[] = {
        {0, "0,00", "R$ 0,00", "0,000", "0.0000", "0.00"},
        {125000, "12,50", "R$ 12,50", "12,500", "12.5000", "12.50"},
        {12345678900, "1.234.567,89", "R$ 1.234.567,89", "1.234.567,890", "1234567.8900", "1234567.89"},
        {-5000, "-0,50", "R$ -0,50", "-0,500", "-0.5000", "-0.50"},
        {50, "0,01", "R$ 0,01", "0,005", "0.0050", "0.01"},    // half away from zero
        {-50, "-0,01", "R$ -0,01", "-0,005", "-0.0050", "-0.01"},
        {49, "0,00", "R$ 0,00", "0,005", "0.0049", "0.00"},
        {9999950, "1.000,00", "R$ 1.000,00", "999,995", "999.9950", "1000.00"},
    };
    for (const auto &c : cases) {
        const Currency v = Currency::fromRaw(c.raw);
        EXPECT_EQ(v.format(), c.two) << c.raw;
        EXPECT_EQ(v.formatReais(), c.reais) << c.raw;
        EXPECT_EQ(v.formatWeight(), c.weight) << c.raw;
        EXPECT_EQ(v.toSql(), c.sql) << c.raw;
        EXPECT_EQ(v.toPlain(), c.plain) << c.raw;
    }
    EXPECT_EQ(Currency::fromRaw(INT64_MIN + 1).toSql(), "-922337203685477.5807");
}

TEST(Currency, ArithmeticRoundsToFourDecimals) {
    const Currency price = *Currency::parse("3,99");
    const Currency weight = *Currency::parse("0,333");
    EXPECT_EQ((price * weight).toSql(), "1.3287");  // 1.32867 -> 1.3287
    EXPECT_EQ((Currency::fromUnits(10) / Currency::fromUnits(3)).toSql(), "3.3333");
    EXPECT_EQ((Currency::fromUnits(-2) / Currency::fromUnits(3)).toSql(), "-0.6667");
    EXPECT_EQ((Currency::fromUnits(1) / Currency()).toSql(), "0.0000");
    EXPECT_EQ(Currency::fromCents(1250).rounded(1).toSql(), "12.5000");
    EXPECT_EQ(Currency::fromRaw(125500).rounded(1).toSql(), "12.6000");
    EXPECT_EQ(Currency::fromDouble(0.1 + 0.2).toSql(), "0.3000");
    EXPECT_LT(Currency::fromCents(-1), Currency());
}

TEST(Currency, SqlTextRoundTrips) {
    for (std::int64_t raw : {0LL, 1LL, -1LL, 123456789LL, -987654321012LL}) {
        const Currency v = Currency::fromRaw(raw);
        EXPECT_EQ(Currency::parseSql(v.toSql())->raw(), raw);
        EXPECT_EQ(Currency::parseBrazilian(v.format(4))->raw(), raw);
    }
}

} // namespace
