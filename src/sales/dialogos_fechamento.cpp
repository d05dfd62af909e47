/*
 * Holds the one set of dialog hooks, created on first call and shared by reference.
 */
#include "sales/dialogos_fechamento.h"

TDialogosFechamento &Dialogos_Fechamento() {
    static TDialogosFechamento d;
    return d;
}
