#pragma once
// Helpers of the tests of the messages exchanged with SEFAZ (requests, answers, events): the
// stored sample messages, the text of an element, and the field writer's alerts.

#include "fiscal_model/gerador.h"

#include "support/base/caminhos.h"

#include <QFile>

#include <gtest/gtest.h>

#include <string>

namespace mensagens_teste {

// A sample message of tests/fiscal_model/fixtures; a missing one fails the test.
inline std::string Fixture(const std::string &nome) {
    QFile f(Pasta_Fonte() + "/tests/fiscal_model/fixtures/" + QString::fromStdString(nome));
    if (!f.open(QIODevice::ReadOnly)) ADD_FAILURE() << "fixture ausente: " << nome;
    return f.readAll().toStdString();
}

// What the first <tag> holds, up to its closing.
inline std::string Entre(const std::string &texto, const std::string &tag) {
    const std::string ini = "<" + tag + ">", fim = "</" + tag + ">";
    const size_t a = texto.find(ini);
    if (a == std::string::npos) return {};
    return texto.substr(a + ini.size(), texto.find(fim, a) - a - ini.size());
}

inline bool TemAlerta(const TGerador &g, const std::string &trecho) {
    for (const auto &a : g.ListaDeAlertas)
        if (a.find(trecho) != std::string::npos) return true;
    return false;
}

inline std::string Alertas(const TGerador &g) {
    std::string t;
    for (const auto &a : g.ListaDeAlertas) t += a + "\n";
    return t;
}

} // namespace mensagens_teste
