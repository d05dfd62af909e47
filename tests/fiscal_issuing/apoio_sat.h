#pragma once
// What a SAT CF-e issue stands on in the tests: the main window's SAT manager bound to the device
// emulator library (its state in a folder of the test), the SAT receipt printing to the private
// CUPS PDF queue, the company, the fiscal folder tree and the consumer dialog answered as an
// operator would.

#include "apoio_emissao.h"

#include "../sat/sat_emulador_apoio.h"
#include "fiscal_issuing/emissao_sat.h"
#include "sat/device/zaru_sat.h"
#include "shell/inicio/comunicacao_sat.h"

#include <QTemporaryDir>

namespace apoio_sat {

struct AmbienteSAT {
    QTemporaryDir estado;
    TZARuSAT sat;
    TMotoresFiscais motores;
    apoio_emissao::ConsumidorTeste consumidor;
    bool pronto = false;

    // Without the printer, the receipt's printer is none (no CUPS server started).
    explicit AmbienteSAT(bool impressora = true) {
        pronto = estado.isValid() && sat_teste::Preparar_Emulador(sat, estado.path(), Pasta_Programa());
        // How the program reads the device's replies and keeps its log line, as the start sets it.
        Configurar_Comunicacao_SAT(sat);
        // The regime of the settings file, as the start-up gives the manager.
        sat.Config.emit_cRegTrib = TdfeRegTrib::RTRegimeNormal;
        motores.ZARuSAT1 = &sat;
        Definir_Motores_Fiscais(&motores);
        Registrar_Telas_Emissao_Fiscal();
        Criar_Pastas(Pastas_Fiscais());
        apoio_emissao::Empresa();
        apoio_emissao::Ini(kIni_SAT_IMPRESSORA, impressora ? CupsTeste::instancia().fila() : QStringLiteral("Nenhuma"));
    }
    ~AmbienteSAT() { Definir_Motores_Fiscais(nullptr); }

    // A line more of the emulator's settings (its serial number, a delay).
    void configurar(const QByteArray &linha) {
        QFile f(estado.path() + QStringLiteral("/emulador.cfg"));
        if (f.open(QIODevice::WriteOnly | QIODevice::Append)) f.write(linha + "\n");
    }
    // One line of the emulator's control file (a scripted fault).
    void controle(const QByteArray &linha) {
        QFile f(estado.path() + QStringLiteral("/controle.txt"));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(linha + "\n");
    }
    // Issues through the program's issuer; the operator's message on failure, else empty.
    QString emitir(qint64 pedido, const QString &troco = QStringLiteral("0,00")) {
        Variaveis().dispositivos.Log_SAT.clear();
        Emissao().Sat_Emitido = false;
        Emissor_Fiscal().Emitir_SAT(QString::number(pedido), troco);
        return Emissao().Sat_Emitido ? QString() : Variaveis().dispositivos.Log_SAT;
    }
};

// The sale data message last handed over (temp.xml of the program folder).
inline QString Mensagem() { return apoio_emissao::Arquivo(QStringLiteral("temp.xml")).remove(QLatin1Char('\r')); }

// Every occurrence of <tag>value</tag>, in order.
inline QStringList Valores(const QString &xml, const QString &tag) {
    QStringList r;
    const QString a = QLatin1Char('<') + tag + QLatin1Char('>'), b = QStringLiteral("</") + tag + QLatin1Char('>');
    for (qsizetype i = xml.indexOf(a); i >= 0; i = xml.indexOf(a, i + 1)) {
        const qsizetype fim = xml.indexOf(b, i);
        r << xml.mid(i + a.size(), fim - i - a.size());
    }
    return r;
}

}  // namespace apoio_sat
