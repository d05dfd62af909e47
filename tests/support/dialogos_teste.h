#pragma once
// A dialogs service a test can read and answer: every message is recorded, questions take the
// answers queued with responder() (no queued answer fails the test and answers no).

#include "shell/comum/dialogos.h"

#include <QStringList>
#include <deque>

class DialogosTeste final : public Dialogos {
public:
    struct Mensagem {
        enum Tipo { Aviso, Informacao, Pergunta } tipo;
        QString texto;
        QString titulo;  // empty: the default caption
    };

    void aviso(const QString &texto, const QString &titulo = {}) override;
    void informacao(const QString &texto, const QString &titulo = {}) override;
    bool pergunta(const QString &texto, const QString &titulo = {}) override;

    void responder(bool resposta) { respostas_.push_back(resposta); }
    const std::vector<Mensagem> &mensagens() const { return mensagens_; }
    QStringList textos() const;
    bool disse(const QString &trecho) const;  // some message contains the text
    QString tituloDe(const QString &trecho) const;  // caption of the first message containing the text
    void limpar() { mensagens_.clear(); respostas_.clear(); }
    // At a test's end: the answers queued and never asked for fail the test, and are dropped.
    void encerrarTeste();

private:
    std::vector<Mensagem> mensagens_;
    std::deque<bool> respostas_;
};

// The service installed for the whole test run by the test main.
DialogosTeste &dialogosTeste();
