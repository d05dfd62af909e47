#pragma once
// A program folder of the test's own: a temporary folder with its settings files, set as the
// program folder for the test and removed afterwards.

#include "shell/comum/ini_file.h"

#include <QTemporaryDir>
#include <memory>

class PastaTeste {
public:
    PastaTeste();
    ~PastaTeste();

    QString caminho() const { return dir_.path(); }
    QString arquivo(const QString &relativo) const;
    // ini_configuracoes.ini, section velkarofood.
    TIniFile &ini() { return *ini_; }
    void definir(const QString &chave, const QString &valor);
    // endereco.ini, the cloud server's address.
    TIniFile &endereco() { return *endereco_; }

private:
    QTemporaryDir dir_;
    std::unique_ptr<TIniFile> ini_;
    std::unique_ptr<TIniFile> endereco_;
    QString anterior_;
};
