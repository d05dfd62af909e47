#pragma once
// Where a shop finds its edition: a new program folder runs the restaurants' edition, and the
// first-start screens say where the shops' edition is chosen (the settings screen's "Software:",
// INI SOFTWARE).

#include <QString>

inline const QString kTextoEscolhaEdicao =
    QStringLiteral("Edição: o programa começa como VelkaroFood (restaurantes). Uma loja que usa o VelkaroSTORE escolhe a "
                   "edição depois do login, em Configurações, aba \"Banco de dados e Outros\", \"Software:\".");
