#pragma once
// Field reads shared by the readers of what SEFAZ sends back (answers, protocols, events): each
// reads one element of the field reader's current group.

#include "fiscal_model/conversao_pcn.h"
#include "fiscal_model/data_hora.h"
#include "fiscal_model/leitor.h"

#include <string>

namespace retorno_campos {

inline std::string Texto(TLeitor &l, const char *tag) { return l.rCampo(TdfeTipoCampo::tcStr, tag).ComoTexto(); }
inline int Inteiro(TLeitor &l, const char *tag) { return l.rCampo(TdfeTipoCampo::tcInt, tag).ComoInteiro(); }
inline TDataHora DataHora(TLeitor &l, const char *tag) {
    return l.rCampo(TdfeTipoCampo::tcDatHor, tag).ComoDataHora();
}

// tpAmb through its conversion; a code outside the table is kept as the conversion gives it.
inline TdfeTipoAmbiente Ambiente(TLeitor &l) {
    bool ok = false;
    return StrToTipoAmbiente(ok, Texto(l, "tpAmb"));
}

} // namespace retorno_campos
