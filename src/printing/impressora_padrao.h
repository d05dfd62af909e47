#pragma once
// The system's default printer, as CUPS names it, for the prints that go there when the
// workstation names no printer of its own.

#include <QString>

// The default printer's name, or "Nenhuma impressora Padrão foi detectada" when there is none.
QString Impressora_Padrao();
