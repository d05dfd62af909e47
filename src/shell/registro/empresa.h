#pragma once
// The company record DADOS_EMPRESA turned into the program-wide company variables.

#include "shell/banco/movimento.h"
#include "shell/comum/variaveis_globais.h"

#include <QStringList>

// The variables of the record; `avisos` gets what the operator must be told (an IBGE city code
// that is not a number; an empty one is a record not filled yet). `var_emitir_NFCe` is true; the SAT replaces the NFC-e for a company in
// "SP" whose option text lacks "NFCE;".
TVarEmpresa Montar_Variaveis_Empresa(const TDadosEmpresa &d, QStringList *avisos = nullptr);

// The address line: street, number, " - complement" when there is one, ", city - state".
QString Linha_Endereco(const TDadosEmpresa &d);
