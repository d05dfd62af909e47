#pragma once
// Qt's own texts (the Yes/No of every question, Cancel, the file dialogs) in Portuguese, from
// the translations of the system's Qt (Debian's qt6-translations-l10n); the file dialogs' sizes
// and dates written as in Brazil whatever language the computer is set to.

#include <QString>

class QTranslator;

// Installs Qt's Brazilian Portuguese translation into the application, and the file dialogs'
// Brazilian sizes and dates; they live until the program ends. False when the system has no
// translation (the texts then stay in English).
bool Carregar_Traducoes_Qt();
// Removes what Carregar_Traducoes_Qt installed.
void Remover_Traducoes_Qt();
