#include "support/base/servidor_python.h"
#include "support/base/prazo_teste.h"

int Iniciar_Servidor_Python(QProcess &processo, const QString &python, const QStringList &args,
                            const QString &semPorta, QString &erro) {
    processo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    processo.start(python, args);
    if (!processo.waitForStarted(10000)) {
        erro = processo.errorString();
        return 0;
    }
    QByteArray linha;
    while (!linha.contains('\n') && processo.waitForReadyRead(kPrazoTeste)) linha += processo.readAllStandardOutput();
    const int porta = linha.startsWith("PORTA ") ? linha.mid(6).trimmed().toInt() : 0;
    if (porta <= 0) {
        erro = semPorta + QString::fromUtf8(linha);
        return 0;
    }
    return porta;
}

void Encerrar_Servidor_Python(QProcess &processo) {
    if (processo.state() == QProcess::NotRunning) return;
    processo.terminate();
    if (!processo.waitForFinished(5000)) {
        processo.kill();
        processo.waitForFinished(5000);
    }
}
