#pragma once
// Field reads shared by the parts of the NF-e reader: each reads one element of the field
// reader's current group and gives it in the model's own type.

#include "base/currency.h"
#include "fiscal_model/data_hora.h"
#include "fiscal_model/leitor.h"
#include "fiscal_model/tipo_campo.h"

#include <string>
#include <string_view>

namespace dfeNFeR::campos {

using namespace dfeTipoCampo;

inline std::string Str(TLeitor &l, std::string_view tag) { return l.rCampo(tcStr, tag).ComoTexto(); }
inline std::string Esp(TLeitor &l, std::string_view tag) { return l.rCampo(tcEsp, tag).ComoTexto(); }
inline int Int(TLeitor &l, std::string_view tag) { return l.rCampo(tcInt, tag).ComoInteiro(); }
// The integer of the element as text: the form in which the conversions of numeric codes take it.
inline std::string IntTexto(TLeitor &l, std::string_view tag) { return l.rCampo(tcInt, tag).ComoTexto(); }
// Decimal fields come from the field reader as doubles; they are kept to the money type's four
// decimals.
inline Currency Cur(TLeitor &l, TdfeTipoCampo tipo, std::string_view tag) {
    return Currency::fromDouble(l.rCampo(tipo, tag).ComoDouble());
}
inline double Dbl(TLeitor &l, TdfeTipoCampo tipo, std::string_view tag) { return l.rCampo(tipo, tag).ComoDouble(); }
inline TDataHora Data(TLeitor &l, TdfeTipoCampo tipo, std::string_view tag) {
    return l.rCampo(tipo, tag).ComoDataHora();
}

// A code through its conversion; a code outside the table is stored as the conversion gives it.
template <class F>
auto Conv(F conversao, const std::string &codigo) {
    bool ok = false;
    return conversao(ok, codigo);
}

// Walks a repeated group: occurrences 1, 2, 3 ... at one level until none is left, calling
// ler for each while it is the current group.
template <class F>
void Repetido(TLeitor &l, int nivel, std::string_view tag, F ler) {
    for (int i = 1;; ++i) {
        if (l.rExtrai(nivel, tag, {}, i).empty()) break;
        ler();
    }
}

} // namespace dfeNFeR::campos
