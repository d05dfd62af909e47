/*
 * Holds the process's single TVariaveis, built on first use, and opens each settings file when
 * first asked for.
 */
#include "shell/comum/variaveis_globais.h"

#include "shell/comum/pasta_programa.h"

namespace {
TVariaveis &instancia() {
    static TVariaveis v;
    return v;
}
} // namespace

TVariaveis &Variaveis() { return instancia(); }

void Reiniciar_Variaveis() { instancia() = TVariaveis{}; }

TIniFile &Ini_Configuracoes() {
    auto &ini = instancia().inicio.Ini_Configuracoes;
    // A changed path replaces the object, so a reference kept from an earlier call no longer
    // points to a live file.
    if (!ini || ini->FileName() != Arquivo_Ini_Configuracoes()) ini = std::make_unique<TIniFile>(Arquivo_Ini_Configuracoes());
    return *ini;
}

TIniFile &Ini_Endereco() {
    auto &ini = instancia().inicio.Ini_Endereco;
    if (!ini || ini->FileName() != Arquivo_Ini_Endereco()) ini = std::make_unique<TIniFile>(Arquivo_Ini_Endereco());
    return *ini;
}
