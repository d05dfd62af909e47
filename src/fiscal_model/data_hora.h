#pragma once
// Date-times of the fiscal model: a day number counted from 30 December 1899 with the time of
// day as the fraction, 0 meaning "not set". The value carries no time zone; the offset of the
// issuing state is added only when a date-time is written.

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

// Raised by the date routines for impossible dates and times and for texts that are not one.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TDataHora {
    double Valor = 0;

    constexpr TDataHora() = default;
    explicit constexpr TDataHora(double dias) : Valor(dias) {}

    constexpr bool Vazia() const { return Valor == 0; }

    static bool DataExiste(int ano, int mes, int dia) {
        if (ano < 1 || ano > 9999 || mes < 1 || mes > 12 || dia < 1) return false;
        return dia <= DiasNoMes(ano, mes);
    }
    static bool HoraExiste(int hora, int minuto, int segundo, int ms = 0) {
        return hora >= 0 && hora < 24 && minuto >= 0 && minuto < 60 && segundo >= 0 && segundo < 60
               && ms >= 0 && ms < 1000;
    }
    static int DiasNoMes(int ano, int mes) {
        static const int dias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        if (mes == 2 && AnoBissexto(ano)) return 29;
        return dias[mes - 1];
    }
    static bool AnoBissexto(int ano) { return (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0; }

    // Day number of a calendar date; an impossible date raises EConvertError.
    static TDataHora Data(int ano, int mes, int dia) {
        if (!DataExiste(ano, mes, dia))
            throw EConvertError("Data inválida: " + std::to_string(dia) + "/" + std::to_string(mes) + "/"
                                + std::to_string(ano));
        return TDataHora(static_cast<double>(DiasDesde1970(ano, mes, dia) + 25569));
    }
    static TDataHora Hora(int hora, int minuto, int segundo, int ms = 0) {
        if (!HoraExiste(hora, minuto, segundo, ms))
            throw EConvertError("Hora inválida: " + std::to_string(hora) + ":" + std::to_string(minuto) + ":"
                                + std::to_string(segundo));
        return TDataHora((hora * 3600000.0 + minuto * 60000.0 + segundo * 1000.0 + ms) / 86400000.0);
    }
    static TDataHora DataHora(int ano, int mes, int dia, int hora, int minuto, int segundo, int ms = 0) {
        const TDataHora d = Data(ano, mes, dia);
        const TDataHora h = Hora(hora, minuto, segundo, ms);
        // Before the base day the fraction still counts forward within the day.
        return TDataHora(d.Valor >= 0 ? d.Valor + h.Valor : d.Valor - h.Valor);
    }

    // Whole day part (the date at midnight).
    TDataHora SoData() const { return TDataHora(std::trunc(Valor)); }

    void DecodificarData(int &ano, int &mes, int &dia) const {
        CivilDe(static_cast<std::int64_t>(std::trunc(Valor)) - 25569, ano, mes, dia);
    }
    void DecodificarHora(int &hora, int &minuto, int &segundo, int &ms) const {
        double frac = std::fabs(Valor - std::trunc(Valor));
        std::int64_t total = std::llround(frac * 86400000.0);
        if (total >= 86400000) total = 86399999;
        hora = static_cast<int>(total / 3600000);
        minuto = static_cast<int>(total / 60000 % 60);
        segundo = static_cast<int>(total / 1000 % 60);
        ms = static_cast<int>(total % 1000);
    }
    void Decodificar(int &ano, int &mes, int &dia, int &hora, int &minuto, int &segundo) const {
        int ms;
        DecodificarData(ano, mes, dia);
        DecodificarHora(hora, minuto, segundo, ms);
    }
    // 1 = Sunday ... 7 = Saturday.
    int DiaDaSemana() const {
        std::int64_t d = static_cast<std::int64_t>(std::trunc(Valor));
        // 30 Dec 1899 was a Saturday.
        return static_cast<int>(((d % 7) + 7 + 6) % 7) + 1;
    }

    TDataHora operator+(double dias) const { return TDataHora(Valor + dias); }
    TDataHora operator-(double dias) const { return TDataHora(Valor - dias); }
    bool operator==(const TDataHora &o) const { return Valor == o.Valor; }
    bool operator<(const TDataHora &o) const { return Valor < o.Valor; }
    bool operator<=(const TDataHora &o) const { return Valor <= o.Valor; }
    bool operator>(const TDataHora &o) const { return Valor > o.Valor; }
    bool operator>=(const TDataHora &o) const { return Valor >= o.Valor; }

private:
    static std::int64_t DiasDesde1970(int y, int m, int d) {
        y -= m <= 2;
        const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
        const unsigned yoe = static_cast<unsigned>(y - era * 400);
        const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
    }
    static void CivilDe(std::int64_t z, int &ano, int &mes, int &dia) {
        z += 719468;
        const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
        const unsigned doe = static_cast<unsigned>(z - era * 146097);
        const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
        const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
        const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
        const unsigned mp = (5 * doy + 2) / 153;
        dia = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
        mes = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
        ano = static_cast<int>(y + (mes <= 2));
    }
};
