#pragma once

#include "shell/banco/dm2.h"

#include <stdexcept>

// The configuration tools run from the settings screens, which open before a database may be
// connected: each operation asks for it here so the missing connection becomes one clear error.
inline TDM2 &banco() {
    if (!DM2) throw std::runtime_error("Banco de dados não conectado.");
    return *DM2;
}
