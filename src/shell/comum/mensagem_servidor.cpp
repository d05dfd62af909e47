/*
 * Joins a Portuguese sentence and a server's reply, leaving the sentence alone when the reply adds
 * nothing.
 */
#include "shell/comum/mensagem_servidor.h"

QString Mensagem_Servidor(const QString &portugues, const QString &palavrasServidor, const QString &rotulo) {
    const QString servidor = palavrasServidor.simplified();
    if (servidor.isEmpty() || portugues.contains(servidor)) return portugues;
    return portugues + QStringLiteral("\n\n") + rotulo + QStringLiteral(": ") + servidor;
}
