/*
 * Keeps the floor's shared values in one instance, built on first use.
 */
#include "floor/salao.h"

TVarSalao &Salao() {
    static TVarSalao v;
    return v;
}

void Reiniciar_Variaveis_Salao() { Salao() = TVarSalao{}; }
