#pragma once
// The product caption that opens the main window's status line, and the status line itself.
// The start-up and the cash opening both recompute them, so they share these routines.

#include <QDateTime>
#include <QString>

struct TNomeSoftware {
    QString nome;          // "VelkaroFood", "VelkaroSTORE" or the reseller's caption
    bool revenda = false;  // a reseller's caption is in force
};

// INI SOFTWARE (default "FOOD"): "FOOD" or "VELKAROFOOD" gives "VelkaroFood", anything else
// "VelkaroSTORE"; when the marker files rev.dll and nm_default.dll both stand in the program
// folder, the first non-blank line of nm_default.dll (a plain text file) replaces it, and it is a
// reseller's caption when it is neither of the two.
TNomeSoftware Nome_Software_Configurado();

// The status line: the caption, the build, and the business date or "MOVIMENTO FECHADO".
QString Texto_Status_Principal(const QString &nomeSoftware, const QString &versao, bool movimentoAberto,
                               const QDateTime &dataMovimento);
