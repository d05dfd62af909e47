#pragma once
// Qt's own texts (the Yes/No of every question, Cancel, the file dialogs) in Portuguese, from
// the translations of the system's Qt (Debian's qt6-translations-l10n).

#include <QString>

class QTranslator;

// Installs Qt's Brazilian Portuguese translation into the application; the translator lives
// until the program ends. False when the system has none (the texts then stay in English).
bool Carregar_Traducoes_Qt();
// Removes what Carregar_Traducoes_Qt installed.
void Remover_Traducoes_Qt();
