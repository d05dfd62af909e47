#pragma once
// The program folder: where the original kept everything "beside the executable" (settings
// files, the database, fiscal folders, diagnostic files). Chosen once at start-up: `--pasta DIR`
// on the command line, else the VELKARO_HOME environment variable, else the executable's folder.

#include <QString>
#include <QStringList>

// Picks the folder from the command-line arguments and the environment; does not create it.
QString Resolver_Pasta_Programa(const QStringList &argumentos);
// Sets the folder in force (tests point it at their temporary folder).
void Definir_Pasta_Programa(const QString &pasta);
// The folder in force, without a trailing separator.
QString Pasta_Programa();
// A path under the program folder; a relative name with "\" separators is accepted as the
// original wrote them ("Backup\\banco.fdb").
QString Caminho_Programa(const QString &relativo);

// The two settings files and their one section.
inline const QString kSecaoIni = QStringLiteral("velkarofood");
QString Arquivo_Ini_Configuracoes();
QString Arquivo_Ini_Endereco();
