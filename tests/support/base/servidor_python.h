#pragma once
// The test servers written in Python (FTP, SMTP, HTTPS) start the same way: the script is run with its
// arguments, binds a free 127.0.0.1 port and prints "PORTA <n>" on its first line; it lives as
// long as the object that started it.

#include <QProcess>
#include <QString>
#include <QStringList>

// Starts `python` with `args` and waits for the port line. Returns the port, or 0 with `erro`
// set: the process error when it did not start, otherwise `semPorta` followed by what it printed.
int Iniciar_Servidor_Python(QProcess &processo, const QString &python, const QStringList &args,
                            const QString &semPorta, QString &erro);

// Asks the server to end, and kills it when it does not within a few seconds.
void Encerrar_Servidor_Python(QProcess &processo);
