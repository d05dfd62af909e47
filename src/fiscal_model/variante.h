#pragma once
// The loosely typed value that the field writer takes and the field reader returns: empty (null),
// text, 32- or 64-bit integer, floating point, money, date-time or Boolean.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/currency.h"
#include "fiscal_model/data_hora.h"

class TVariante {
public:
    using Dados = std::variant<std::monostate, std::string, std::int32_t, std::int64_t, double, Currency, TDataHora, bool>;

    TVariante() = default;
    TVariante(const char *v) : d_(std::string(v)) {}
    TVariante(std::string v) : d_(std::move(v)) {}
    TVariante(std::string_view v) : d_(std::string(v)) {}
    TVariante(int v) : d_(static_cast<std::int32_t>(v)) {}
    TVariante(long v) : d_(static_cast<std::int64_t>(v)) {}
    TVariante(long long v) : d_(static_cast<std::int64_t>(v)) {}
    TVariante(unsigned v) : d_(static_cast<std::int64_t>(v)) {}
    TVariante(double v) : d_(v) {}
    TVariante(Currency v) : d_(v) {}
    TVariante(TDataHora v) : d_(v) {}
    TVariante(bool v) : d_(v) {}

    bool Nulo() const { return std::holds_alternative<std::monostate>(d_); }
    bool Texto() const { return std::holds_alternative<std::string>(d_); }
    const Dados &dados() const { return d_; }

    // Text of the value: integers in decimal, floating point in its shortest form with a point,
    // money without trailing zeros, date-times in ISO form, Booleans "True"/"False", null "".
    std::string ComoTexto() const;
    // Integer of the value: a text must be a whole decimal number, else 0.
    std::int64_t ComoInt64() const;
    std::int32_t ComoInteiro() const { return static_cast<std::int32_t>(ComoInt64()); }
    double ComoDouble() const;
    // Money: exact from texts (more than four decimals round), integers and money; rounded to
    // four decimals from floating point.
    Currency ComoCurrency() const;
    // Date-time: a date-time, a day number, or a text in ISO (YYYY-MM-DD[THH:NN:SS]) or Brazilian
    // (DD/MM/YYYY[ HH:NN:SS]) form; null and empty text give the zero date. Anything else raises
    // EConvertError.
    TDataHora ComoDataHora() const;
    bool ComoBool() const;

    // Decimal digits of the value as sign, integer and fraction digits; false when the value
    // cannot be read as a number.
    bool ComoDecimal(bool &negativo, std::string &inteiro, std::string &fracao) const;

    bool operator==(const TVariante &o) const { return d_ == o.d_; }

private:
    Dados d_;
};

// A decimal value written with exactly `casas` decimals (rounded half away from zero) and the
// given separator, without grouping.
std::string FormatarDecimalFixo(bool negativo, const std::string &inteiro, const std::string &fracao, int casas,
                                char separador);
