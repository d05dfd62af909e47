#pragma once
// A fresh local database for each test: the first use in a test process builds a template
// database (file plus base schema) in a temporary folder; every BancoTeste copies it into the
// test's program folder as banco.fdb and opens it embedded through a data container of its own,
// which becomes `DM2` for the test.

#include "shell/banco/dm2.h"
#include "support/pasta_teste.h"

#include <memory>

class BancoTeste {
public:
    BancoTeste();
    ~BancoTeste();

    PastaTeste &pasta() { return pasta_; }
    const PastaTeste &pasta() const { return pasta_; }
    TDM2 &dm() { return *dm_; }
    QString caminho() const;

    // Runs one statement on the test's database (fails the test on error).
    void executar(const QString &sql);
    // First column of the first row of a select, as text without padding.
    QString valor(const QString &sql);
    // Runs one statement, committed, on a connection of its own: another workstation's work
    // (fails the test on error).
    void executarPorOutraConexao(const QString &sql);

    // The template file (built on first call).
    static QString modelo();

private:
    PastaTeste pasta_;
    std::unique_ptr<TDM2> dm_;
    TDM2 *anterior_ = nullptr;
};
