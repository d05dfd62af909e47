#pragma once
// What the operator reads when a server refuses or does not answer (the cloud database, the FTP
// server, the database engine and its tools): first a Portuguese sentence that says what happened
// and the way on, then the server's own words, which the support needs, on a line of their own.

#include <QString>

// `portugues` followed, when the server said something it does not already hold, by a blank line
// and `rotulo` ("Resposta do servidor" unless the peer has a better name) with the server's words
// on one line.
QString Mensagem_Servidor(const QString &portugues, const QString &palavrasServidor,
                          const QString &rotulo = QStringLiteral("Resposta do servidor"));
