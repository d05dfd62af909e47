/*
 * Holds the one CanaisDialogos object, built at the first call.
 */
#include "shell/comum/canais_dialogos.h"

CanaisDialogos &Canais() {
    static CanaisDialogos canais;
    return canais;
}
