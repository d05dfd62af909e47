#pragma once
// A dialogs service a test can read and answer: every message is recorded, questions take the
// answers queued with responder() (no queued answer fails the test and answers no).

#include "shell/comum/dialogos.h"
#include "support/janelas_teste.h"

#include <QMessageBox>

#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class DialogosTeste final : public Dialogos {
public:
    struct Mensagem {
        enum Tipo { Aviso, Informacao, Pergunta } tipo;
        QString texto;
        QString titulo;  // empty: the default caption
        BotaoPadrao padrao = BotaoPadrao::Nao;  // a question's: the button its Enter would press
    };

    void aviso(const QString &texto, const QString &titulo = {}) override;
    void informacao(const QString &texto, const QString &titulo = {}) override;
    bool pergunta(BotaoPadrao padrao, const QString &texto, const QString &titulo = {}) override;

    void responder(bool resposta) { respostas_.push_back(resposta); }
    const std::vector<Mensagem> &mensagens() const { return mensagens_; }
    QStringList textos() const;
    bool disse(const QString &trecho) const;  // some message contains the text
    QString tituloDe(const QString &trecho) const;  // caption of the first message containing the text
    // The button Enter would press on the first question containing the text; none: not asked.
    std::optional<BotaoPadrao> padraoDe(const QString &trecho) const;
    void limpar() { mensagens_.clear(); respostas_.clear(); }
    // Called with each message as it is shown: what the screens behind it show at that moment.
    // Dropped at the test's end.
    std::function<void(const QString &)> aoMostrar;
    // At a test's end: the answers queued and never asked for fail the test, and are dropped.
    void encerrarTeste();

private:
    std::vector<Mensagem> mensagens_;
    std::deque<bool> respostas_;
};

// The service installed for the whole test run by the test main.
DialogosTeste &dialogosTeste();

// The program's real message box for the next question asked while it lives, answered by a key
// (Enter unless told) on the widget that holds the box's focus, as an operator answers it. The
// test service is back when it goes. A box the key left open is closed with no answer.
class EnterNaPergunta {
public:
    explicit EnterNaPergunta(Qt::Key tecla = Qt::Key_Return);
    // The box answered by a mouse click on one of its buttons instead.
    explicit EnterNaPergunta(QMessageBox::StandardButton clicar);
    ~EnterNaPergunta();
    EnterNaPergunta(const EnterNaPergunta &) = delete;
    EnterNaPergunta &operator=(const EnterNaPergunta &) = delete;

    bool feita() const { return feita_; }  // a question was shown
    QString texto() const { return texto_; }
    QMessageBox::StandardButton foco() const { return foco_; }          // the button holding the focus
    QMessageBox::StandardButton pressionado() const { return botao_; }  // the button the key pressed

private:
    void esperar(std::function<void(QMessageBox &)> responder);

    std::unique_ptr<Dialogos> real_;
    TratadorJanela tratador_;
    bool feita_ = false;
    QString texto_;
    QMessageBox::StandardButton foco_ = QMessageBox::NoButton;
    QMessageBox::StandardButton botao_ = QMessageBox::NoButton;
};
