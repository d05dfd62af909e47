#pragma once
// Errors of the program's databases (the local one and the cloud copy), thrown by the data
// container and every query. The message is in Portuguese for the operator and carries the
// server's own text, which the application-wide exception policy searches ("UNABLE TO COMPLETE
// NETWORK REQUEST TO HOST").

#include <QString>

#include <stdexcept>

class ErroBanco : public std::runtime_error {
public:
    ErroBanco(const QString &mensagem, const QString &textoServidor, bool conexaoPerdida, bool conflito = false)
        : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem), textoServidor_(textoServidor),
          conexaoPerdida_(conexaoPerdida), conflito_(conflito) {}

    // What the operator reads: a Portuguese sentence followed by the server's text.
    const QString &mensagem() const { return mensagem_; }
    // The database server's or client library's own text.
    const QString &textoServidor() const { return textoServidor_; }
    // The connection to the database is gone (server stopped, network down, file lost).
    bool conexaoPerdida() const { return conexaoPerdida_; }
    // Another workstation changed or locked the same row at the same time.
    bool conflito() const { return conflito_; }

private:
    QString mensagem_;
    QString textoServidor_;
    bool conexaoPerdida_;
    bool conflito_;
};

// A write of the record writer that cannot go on (a name that is not an identifier, a full record
// buffer). The buffer has been emptied.
class ErroGravacao : public std::runtime_error {
public:
    explicit ErroGravacao(const QString &mensagem) : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
    const QString &mensagem() const { return mensagem_; }

private:
    QString mensagem_;
};
