/*
 * Answers dialogs without an operator: notices and questions go into one list instead of a window,
 * and questions take their answers from a queue filled beforehand. For tests of the real message
 * box, EnterNaPergunta installs the screen service through definirDialogos() and registers a
 * window handler, which notes the box's text and focus, presses a key or button and closes what
 * stays open. Its destructor puts dialogosTeste() back as the service.
 */
#include "support/dialogos_teste.h"

#include "shell/comum/unit_dialogos.h"

#include <QAbstractButton>
#include <QTest>
#include <gtest/gtest.h>

void DialogosTeste::aviso(const QString &texto, const QString &titulo) {
    mensagens_.push_back({Mensagem::Aviso, texto, titulo});
    if (aoMostrar) aoMostrar(texto);
}
void DialogosTeste::informacao(const QString &texto, const QString &titulo) {
    mensagens_.push_back({Mensagem::Informacao, texto, titulo});
    if (aoMostrar) aoMostrar(texto);
}

// Answers leave the queue in the order responder() put them in. The question is recorded before
// the queue is looked at, so textos() holds it even when no answer was ready.
bool DialogosTeste::pergunta(BotaoPadrao padrao, const QString &texto, const QString &titulo) {
    mensagens_.push_back({Mensagem::Pergunta, texto, titulo, padrao});
    if (respostas_.empty()) {
        ADD_FAILURE() << "pergunta sem resposta preparada: " << texto.toStdString();
        return false;
    }
    const bool r = respostas_.front();
    respostas_.pop_front();
    return r;
}

void DialogosTeste::encerrarTeste() {
    // With two answers queued and one question asked, one is left and the test fails. The recorded
    // messages stay; limpar() drops them.
    if (!respostas_.empty())
        ADD_FAILURE() << respostas_.size() << " resposta(s) preparada(s) com responder() e nunca pedida(s) por uma pergunta";
    respostas_.clear();
    aoMostrar = nullptr;
}

QStringList DialogosTeste::textos() const {
    QStringList l;
    for (const auto &m : mensagens_) l << m.texto;
    return l;
}

bool DialogosTeste::disse(const QString &trecho) const {
    for (const auto &m : mensagens_)
        if (m.texto.contains(trecho)) return true;
    return false;
}

QString DialogosTeste::tituloDe(const QString &trecho) const {
    for (const auto &m : mensagens_)
        if (m.texto.contains(trecho)) return m.titulo;
    return {};
}

std::optional<BotaoPadrao> DialogosTeste::padraoDe(const QString &trecho) const {
    // The type is checked because a notice carries a padrao too, the default Nao, and would pass
    // for a question.
    for (const auto &m : mensagens_)
        if (m.tipo == Mensagem::Pergunta && m.texto.contains(trecho)) return m.padrao;
    return std::nullopt;
}

DialogosTeste &dialogosTeste() {
    static DialogosTeste d;
    return d;
}

EnterNaPergunta::EnterNaPergunta(Qt::Key tecla) : real_(std::make_unique<TDialogosTela>()) {
    esperar([tecla](QMessageBox &m) { QTest::keyClick(m.focusWidget() ? m.focusWidget() : &m, tecla); });
}

EnterNaPergunta::EnterNaPergunta(QMessageBox::StandardButton clicar) : real_(std::make_unique<TDialogosTela>()) {
    esperar([clicar](QMessageBox &m) {
        // A box without that button gets no click: botao_ ends as NoButton and the handler rejects
        // the box.
        if (QAbstractButton *b = m.button(clicar)) QTest::mouseClick(b, Qt::LeftButton);
    });
}

void EnterNaPergunta::esperar(std::function<void(QMessageBox &)> responder) {
    definirDialogos(real_.get());
    tratador_ = Registrar_Tratador_Janela(
        QStringLiteral("EnterNaPergunta"),
        []() -> QWidget * {
            // Only a question: a notice shown on the way is not the box this waits for.
            auto *m = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            return m && m->isVisible() && m->icon() == QMessageBox::Question ? m : nullptr;
        },
        [this, responder](QWidget *w) {
            auto &m = *static_cast<QMessageBox *>(w);
            feita_ = true;
            // Text and focus are read before responder(m), whose key or click can close the box.
            texto_ = m.text();
            auto *focado = qobject_cast<QAbstractButton *>(m.focusWidget());
            foco_ = focado ? m.standardButton(focado) : QMessageBox::NoButton;
            responder(m);
            botao_ = m.clickedButton() ? m.standardButton(m.clickedButton()) : QMessageBox::NoButton;
            if (m.isVisible()) m.reject();
        },
        UsoTratador::Opcional);
}

EnterNaPergunta::~EnterNaPergunta() {
    // The handler's callback holds `this`, so it is cancelled before the object goes.
    tratador_.cancelar();
    definirDialogos(&dialogosTeste());
}
