#include "support/pasta_teste.h"

#include "shell/comum/pasta_programa.h"

#include <gtest/gtest.h>

PastaTeste::PastaTeste() : dir_(QDir::tempPath() + QStringLiteral("/velkaro-XXXXXX")) {
    EXPECT_TRUE(dir_.isValid());
    anterior_ = Pasta_Programa();
    Definir_Pasta_Programa(dir_.path());
    ini_ = std::make_unique<TIniFile>(Arquivo_Ini_Configuracoes());
    endereco_ = std::make_unique<TIniFile>(Arquivo_Ini_Endereco());
    ini_->WriteString(kSecaoIni, QStringLiteral("SOFTWARE"), QStringLiteral("VELKAROFOOD"));
    // The server role publishes its database in the alias file: never the system's in a test.
    ini_->WriteString(kSecaoIni, QStringLiteral("arquivo_alias_firebird"), dir_.path() + QStringLiteral("/databases.conf"));
}

PastaTeste::~PastaTeste() { Definir_Pasta_Programa(anterior_); }

QString PastaTeste::arquivo(const QString &relativo) const { return Caminho_Programa(relativo); }

void PastaTeste::definir(const QString &chave, const QString &valor) { ini_->WriteString(kSecaoIni, chave, valor); }
