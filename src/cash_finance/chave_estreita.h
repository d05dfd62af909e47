#pragma once
// Grouping a period's wide text columns (fixed 250-letter texts) on narrow copies of them. The
// engine sorts a grouping's rows whole: at the columns' full width a year's sort wrote gigabytes
// of sort files. A narrow copy made inside a union is all the union's rows carry.

#include <QString>

#include <functional>

// A text column of a grouping query: when `estreita`, a narrow copy of it, `bytes` long, in the
// character set that compares them as bytes ("none", inside) or that reads them back as text
// ("utf8", outside); else the column itself.
QString Chave_De_Grupo(bool estreita, const char *coluna, int bytes, const char *conjunto);

// Opens a grouping query on narrow keys; when a value is longer than its key the engine refuses
// the cast, and the same query opens at full width. `abrir` sets the statement and its
// parameters and opens it.
void Abrir_Estreito_Ou_Inteiro(const std::function<void(bool estreita)> &abrir);

// The same over narrower and narrower keys: `abrir(nivel)` for nivel 0, 1, ... `estreitos` - 1
// opens on the keys of that width (narrowest first), `abrir(estreitos)` at full width; each is
// tried when the one before was refused.
void Abrir_Em_Larguras(int estreitos, const std::function<void(int nivel)> &abrir);
