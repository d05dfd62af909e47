#include "support/dialogos_teste.h"

#include <gtest/gtest.h>

void DialogosTeste::aviso(const QString &texto, const QString &titulo) { mensagens_.push_back({Mensagem::Aviso, texto, titulo}); }
void DialogosTeste::informacao(const QString &texto, const QString &titulo) {
    mensagens_.push_back({Mensagem::Informacao, texto, titulo});
}

bool DialogosTeste::pergunta(const QString &texto, const QString &titulo) {
    mensagens_.push_back({Mensagem::Pergunta, texto, titulo});
    if (respostas_.empty()) {
        ADD_FAILURE() << "pergunta sem resposta preparada: " << texto.toStdString();
        return false;
    }
    const bool r = respostas_.front();
    respostas_.pop_front();
    return r;
}

void DialogosTeste::encerrarTeste() {
    if (!respostas_.empty())
        ADD_FAILURE() << respostas_.size() << " resposta(s) preparada(s) com responder() e nunca pedida(s) por uma pergunta";
    respostas_.clear();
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

DialogosTeste &dialogosTeste() {
    static DialogosTeste d;
    return d;
}
