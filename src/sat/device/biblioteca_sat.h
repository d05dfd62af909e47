#pragma once
// Whether the SAT manager still runs the library its settings name.

class TZARuSAT;

// Initialised with another model or library than its Modelo and NomeDLL now name: the settings
// changed since it was loaded.
bool Biblioteca_SAT_Alterada(const TZARuSAT &sat);
