#include "fiscal_model/gtin.h"

std::string ValidarGTIN(std::string_view gtin) {
    for (char c : gtin)
        if (c < '0' || c > '9') return "GTIN com caracteres inválidos";
    const size_t n = gtin.size();
    if (n != 8 && n != 12 && n != 13 && n != 14) return "GTIN com tamanho inválido";
    // Weights 3 and 1 alternate from the digit next to the check digit leftwards.
    int soma = 0;
    bool tres = true;
    for (size_t i = n - 1; i-- > 0;) {
        soma += (gtin[i] - '0') * (tres ? 3 : 1);
        tres = !tres;
    }
    const int digito = (10 - soma % 10) % 10;
    if (digito != gtin[n - 1] - '0') return "GTIN com dígito verificador inválido";
    return {};
}
