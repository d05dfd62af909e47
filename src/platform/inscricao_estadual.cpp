#include "platform/inscricao_estadual.h"

#include <string>

namespace {

using Digitos = std::string;

int D(const Digitos &s, size_t i) { return s[i] - '0'; }

// Sum of digits [de, de + pesos.size()) times the weights, left to right.
int Soma(const Digitos &s, size_t de, std::initializer_list<int> pesos) {
    int soma = 0;
    size_t i = de;
    for (int p : pesos) soma += D(s, i++) * p;
    return soma;
}

// Weights n+1 .. 2 over the first n digits (the usual "9 down to 2" for eight digits).
int SomaDecrescente(const Digitos &s, size_t n, int pesoInicial) {
    int soma = 0;
    for (size_t i = 0; i < n; ++i) soma += D(s, i) * (pesoInicial - static_cast<int>(i));
    return soma;
}

// Remainder below 2 gives 0, else 11 - remainder.
int Mod11Zero(int soma) {
    const int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
}

// 11 - remainder, 10 and 11 give 0.
int Mod11Dez(int soma) {
    const int d = 11 - soma % 11;
    return d >= 10 ? 0 : d;
}

bool Prefixo(const Digitos &s, std::string_view p) { return s.compare(0, p.size(), p) == 0; }

bool AC(const Digitos &s) {
    if (s.size() != 13 || !Prefixo(s, "01")) return false;
    const int d1 = Mod11Zero(Soma(s, 0, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    const int d2 = Mod11Zero(Soma(s, 0, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    return d1 == D(s, 11) && d2 == D(s, 12);
}

bool AL(const Digitos &s) {
    if (s.size() != 9 || !Prefixo(s, "24")) return false;
    const char tipo = s[2];
    if (tipo != '0' && tipo != '3' && tipo != '5' && tipo != '7' && tipo != '8') return false;
    int d = (SomaDecrescente(s, 8, 9) * 10) % 11;
    if (d == 10) d = 0;
    return d == D(s, 8);
}

bool AP(const Digitos &s) {
    if (s.size() != 9 || !Prefixo(s, "03")) return false;
    const long numero = std::stol(s.substr(0, 8));
    int p = 0, dd = 0;
    if (numero >= 3000001 && numero <= 3017000) { p = 5; dd = 0; }
    else if (numero >= 3017001 && numero <= 3019022) { p = 9; dd = 1; }
    int d = 11 - (p + SomaDecrescente(s, 8, 9)) % 11;
    if (d == 10) d = 0;
    else if (d == 11) d = dd;
    return d == D(s, 8);
}

bool AM(const Digitos &s) {
    if (s.size() != 9) return false;
    const int soma = SomaDecrescente(s, 8, 9);
    const int d = soma < 11 ? 11 - soma : Mod11Zero(soma);
    return d == D(s, 8);
}

// Bahia: eight digits (six + two) or nine (seven + two); the second check digit is computed
// first, modulo 10 or 11 by the first (eight) or second (nine) digit.
bool BA(const Digitos &s) {
    if (s.size() != 8 && s.size() != 9) return false;
    const size_t n = s.size() - 2;
    const char chave = s.size() == 8 ? s[0] : s[1];
    const int modulo = (chave == '6' || chave == '7' || chave == '9') ? 11 : 10;
    auto digito = [&](int soma) {
        const int r = soma % modulo;
        if (modulo == 10) return r == 0 ? 0 : 10 - r;
        return r < 2 ? 0 : 11 - r;
    };
    const int d2 = digito(SomaDecrescente(s, n, static_cast<int>(n) + 1));
    Digitos comD2 = s.substr(0, n) + static_cast<char>('0' + d2);
    const int d1 = digito(SomaDecrescente(comD2, n + 1, static_cast<int>(n) + 2));
    return d1 == D(s, n) && d2 == D(s, n + 1);
}

bool Mod11Nove(const Digitos &s) { return s.size() == 9 && Mod11Dez(SomaDecrescente(s, 8, 9)) == D(s, 8); }
bool Mod11NoveZero(const Digitos &s) { return s.size() == 9 && Mod11Zero(SomaDecrescente(s, 8, 9)) == D(s, 8); }

bool DF(const Digitos &s) {
    if (s.size() != 13 || !(Prefixo(s, "07") || Prefixo(s, "08"))) return false;
    const int d1 = Mod11Zero(Soma(s, 0, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    const int d2 = Mod11Zero(Soma(s, 0, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    return d1 == D(s, 11) && d2 == D(s, 12);
}

bool GO(const Digitos &s) {
    if (s.size() != 9) return false;
    const int prefixo = std::stoi(s.substr(0, 2));
    if (!(prefixo == 10 || prefixo == 11 || (prefixo >= 20 && prefixo <= 29))) return false;
    return Mod11NoveZero(s);
}

bool MA(const Digitos &s) { return Prefixo(s, "12") && Mod11NoveZero(s); }

bool MT(Digitos s) {
    if (s.size() > 11) return false;
    s = std::string(11 - s.size(), '0') + s;
    return Mod11Zero(Soma(s, 0, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == D(s, 10);
}

bool MS(const Digitos &s) { return (Prefixo(s, "28") || Prefixo(s, "50")) && Mod11NoveZero(s); }

bool MG(const Digitos &s) {
    if (s.size() != 13) return false;
    const Digitos trabalho = s.substr(0, 3) + "0" + s.substr(3, 8);
    int soma = 0;
    for (size_t i = 0; i < 12; ++i) {
        const int p = D(trabalho, i) * (i % 2 == 0 ? 1 : 2);
        soma += p / 10 + p % 10;
    }
    const int d1 = (10 - soma % 10) % 10;
    if (d1 != D(s, 11)) return false;
    const int d2 = Mod11Zero(Soma(s, 0, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    return d2 == D(s, 12);
}

bool PA(const Digitos &s) { return Prefixo(s, "15") && Mod11NoveZero(s); }

bool PR(const Digitos &s) {
    if (s.size() != 10) return false;
    const int d1 = Mod11Zero(Soma(s, 0, {3, 2, 7, 6, 5, 4, 3, 2}));
    const int d2 = Mod11Zero(Soma(s, 0, {4, 3, 2, 7, 6, 5, 4, 3, 2}));
    return d1 == D(s, 8) && d2 == D(s, 9);
}

// Pernambuco: the nine-digit eFisco number, or the fourteen-digit number of the old register.
bool PE(const Digitos &s) {
    if (s.size() == 9) {
        const int d1 = Mod11Zero(SomaDecrescente(s, 7, 8));
        const int d2 = Mod11Zero(SomaDecrescente(s, 8, 9));
        return d1 == D(s, 7) && d2 == D(s, 8);
    }
    if (s.size() == 14) {
        int d = 11 - Soma(s, 0, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2}) % 11;
        if (d > 9) d -= 10;
        return d == D(s, 13);
    }
    return false;
}

bool RJ(const Digitos &s) { return s.size() == 8 && Mod11Zero(Soma(s, 0, {2, 7, 6, 5, 4, 3, 2})) == D(s, 7); }

bool RN(const Digitos &s) {
    if ((s.size() != 9 && s.size() != 10) || !Prefixo(s, "20")) return false;
    const size_t n = s.size() - 1;
    int d = (SomaDecrescente(s, n, static_cast<int>(n) + 1) * 10) % 11;
    if (d == 10) d = 0;
    return d == D(s, n);
}

bool RS(const Digitos &s) { return s.size() == 10 && Mod11Dez(Soma(s, 0, {2, 9, 8, 7, 6, 5, 4, 3, 2})) == D(s, 9); }

// Rondônia: fourteen digits since August 2000; the nine-digit form (municipality + five digits)
// still appears on old documents.
bool RO(const Digitos &s) {
    int soma = 0;
    size_t dv = 0;
    if (s.size() == 14) {
        soma = Soma(s, 0, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
        dv = 13;
    } else if (s.size() == 9) {
        soma = Soma(s, 3, {6, 5, 4, 3, 2});
        dv = 8;
    } else {
        return false;
    }
    int d = 11 - soma % 11;
    if (d >= 10) d -= 10;
    return d == D(s, dv);
}

bool RR(const Digitos &s) {
    if (s.size() != 9 || !Prefixo(s, "24")) return false;
    return Soma(s, 0, {1, 2, 3, 4, 5, 6, 7, 8}) % 9 == D(s, 8);
}

bool SC(const Digitos &s) { return Mod11NoveZero(s); }

bool SP(const Digitos &s, bool produtor) {
    auto digito = [](int soma) { return (soma % 11) % 10; };
    if (produtor) {
        // P + eight digits + check digit + three digits.
        if (s.size() != 12) return false;
        return digito(Soma(s, 0, {1, 3, 4, 5, 6, 7, 8, 10})) == D(s, 8);
    }
    if (s.size() != 12) return false;
    return digito(Soma(s, 0, {1, 3, 4, 5, 6, 7, 8, 10})) == D(s, 8)
           && digito(Soma(s, 0, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2})) == D(s, 11);
}

bool SE(const Digitos &s) { return Mod11Nove(s); }

// Tocantins: nine digits now; the eleven-digit form carries a two-digit kind (01, 02, 03, 99)
// in positions 3-4 that stays out of the check.
bool TO(const Digitos &s) {
    if (s.size() == 9) return Mod11NoveZero(s);
    if (s.size() == 11) {
        const std::string tipo = s.substr(2, 2);
        if (tipo != "01" && tipo != "02" && tipo != "03" && tipo != "99") return false;
        return Mod11NoveZero(s.substr(0, 2) + s.substr(4));
    }
    return false;
}

bool Isento(std::string_view t) {
    size_t i = 0, f = t.size();
    while (i < f && t[i] == ' ') ++i;
    while (f > i && t[f - 1] == ' ') --f;
    std::string u(t.substr(i, f - i));
    for (char &c : u)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return u == "ISENTO";
}

} // namespace

int ConsisteInscricaoEstadual(std::string_view inscricao, std::string_view uf) {
    if (Isento(inscricao)) {
        static constexpr std::string_view kUFs[] = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO",
                                                    "MA", "MT", "MS", "MG", "PA", "PB", "PR", "PE", "PI",
                                                    "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};
        for (std::string_view u : kUFs)
            if (u == uf) return 0;
        return 1;
    }
    Digitos s;
    bool produtorSP = false;
    bool primeiro = true;
    for (char c : inscricao) {
        if (c >= '0' && c <= '9') s.push_back(c);
        else if (primeiro && (c == 'P' || c == 'p') && uf == "SP") produtorSP = true;
        else if (c != '.' && c != '-' && c != '/' && c != ' ') return 1;
        if (c != ' ') primeiro = false;
    }
    if (s.empty()) return 1;
    bool ok = false;
    if (uf == "AC") ok = AC(s);
    else if (uf == "AL") ok = AL(s);
    else if (uf == "AP") ok = AP(s);
    else if (uf == "AM") ok = AM(s);
    else if (uf == "BA") ok = BA(s);
    else if (uf == "CE") ok = Mod11Nove(s);
    else if (uf == "DF") ok = DF(s);
    else if (uf == "ES") ok = Mod11NoveZero(s);
    else if (uf == "GO") ok = GO(s);
    else if (uf == "MA") ok = MA(s);
    else if (uf == "MT") ok = MT(s);
    else if (uf == "MS") ok = MS(s);
    else if (uf == "MG") ok = MG(s);
    else if (uf == "PA") ok = PA(s);
    else if (uf == "PB") ok = Mod11Nove(s);
    else if (uf == "PR") ok = PR(s);
    else if (uf == "PE") ok = PE(s);
    else if (uf == "PI") ok = Mod11Nove(s);
    else if (uf == "RJ") ok = RJ(s);
    else if (uf == "RN") ok = RN(s);
    else if (uf == "RS") ok = RS(s);
    else if (uf == "RO") ok = RO(s);
    else if (uf == "RR") ok = RR(s);
    else if (uf == "SC") ok = SC(s);
    else if (uf == "SP") ok = SP(s, produtorSP);
    else if (uf == "SE") ok = SE(s);
    else if (uf == "TO") ok = TO(s);
    return ok ? 0 : 1;
}
