#pragma once
// The company record DADOS_EMPRESA turned into the program-wide company variables, and its
// first fill and later changes by the company data screen.

#include "shell/banco/movimento.h"
#include "shell/comum/variaveis_globais.h"

#include <QStringList>

#include <functional>

// The variables of the record; `avisos` gets what the operator must be told (an IBGE city code
// that is not a number; an empty one is a record not filled yet). `var_emitir_NFCe` is true; the SAT replaces the NFC-e for a company in
// "SP" whose option text lacks "NFCE;".
TVarEmpresa Montar_Variaveis_Empresa(const TDadosEmpresa &d, QStringList *avisos = nullptr);

// The address line: street, number, " - complement" when there is one, ", city - state".
QString Linha_Endereco(const TDadosEmpresa &d);

// The CNPJ the fiscal documents use: every "2222" of the stored CNPJ read as "0001".
QString Cnpj_Fiscal(const QString &cnpj);

// The main window's company lines ("Empresa: ... - CNPJ: ..." and "Endereço: ...").
QString Rotulo_Fantasia(const TVarEmpresa &e);
QString Rotulo_Endereco(const TVarEmpresa &e);

// What is wrong with the data before it may be stored, in Portuguese, one line per fault; empty
// when it may be stored. The CNPJ is checked in its fiscal form, the state registration against
// the state ("ISENTO" accepted), the IBGE city code by its check digit and against the state.
QStringList Validar_Dados_Empresa(const TDadosEmpresa &d);

// Validates, writes the one row of the business-day store, reloads the company variables and
// tells the listeners (the main window's labels). False, with the faults in `erros`, when
// nothing was written.
bool Salvar_Dados_Empresa(TArmazemMovimento &armazem, const TDadosEmpresa &d, QStringList *erros = nullptr);

// Called after every change of the company variables by Salvar_Dados_Empresa. Returns an id for
// removing it.
int Ao_Alterar_Empresa(std::function<void()> ouvinte);
void Remover_Ouvinte_Empresa(int id);
