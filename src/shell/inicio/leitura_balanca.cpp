/*
 * Asks a configured scale for one weight and turns its answer into kilograms. The read opens a
 * network socket or a serial port from the same Porta text, sends one request byte and gathers
 * bytes until a whole frame has arrived or the time runs out. The frame is then judged apart from
 * the port, so interpretation depends on nothing but the model and the bytes. A valid weight is
 * passed on through Registrar_Peso_Balanca; a failure at an earlier step returns false before that
 * call.
 */
#include "shell/inicio/configuracao_fiscal.h"

#include "shell/comum/catalogo_ini.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/variaveis_globais.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <QTcpSocket>

#include <algorithm>
#include <memory>

namespace {

constexpr char kEnq = 0x05;
constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;

// A name absent from the list gives -1, which the `modelo > 0` test in Modelo_Balanca_Suportado
// keeps from ever matching.
int posicaoModelo(const char *nome) { return static_cast<int>(Modelos_Balanca().indexOf(QLatin1String(nome))); }

QSerialPort::Parity paridade(int p) {
    switch (p) {
    case 1: return QSerialPort::OddParity;
    case 2: return QSerialPort::EvenParity;
    case 3: return QSerialPort::MarkParity;
    case 4: return QSerialPort::SpaceParity;
    default: return QSerialPort::NoParity;
    }
}

QSerialPort::StopBits paradas(int s) {
    switch (s) {
    case 1: return QSerialPort::OneAndHalfStop;
    case 2: return QSerialPort::TwoStop;
    default: return QSerialPort::OneStop;
    }
}

QSerialPort::FlowControl fluxo(int h) {
    // DTR/DSR has no flow control of its own in the serial library: the line goes without one.
    switch (h) {
    case 1: return QSerialPort::SoftwareControl;
    case 2: return QSerialPort::HardwareControl;
    default: return QSerialPort::NoFlowControl;
    }
}

// "COM1".."COM9" stand for the first serial ports of this machine; any other text is a path.
QString dispositivoSerial(const QString &porta) {
    const QString p = porta.trimmed();
    if (p.size() > 3 && p.startsWith(QLatin1String("COM"), Qt::CaseInsensitive)) {
        bool ok = false;
        const int n = p.mid(3).toInt(&ok);
        // COM numbers start at 1 and device numbers at 0: "COM3" becomes /dev/ttyS2. "COM0" or
        // "COMx" falls through and is used as a path.
        if (ok && n >= 1) return QStringLiteral("/dev/ttyS%1").arg(n - 1);
    }
    return p;
}

std::unique_ptr<QIODevice> abrirPorta(const TZARuBAL &b, int tempoMs) {
    const QString porta = b.Device.Porta.trimmed();
    if (porta.startsWith(QLatin1String("TCP:"), Qt::CaseInsensitive)) {
        const QString resto = porta.mid(4);
        // The last colon separates the port, so a host that itself contains colons stays whole.
        // "TCP:balanca:4001" leaves "balanca:4001", split at 7; no colon, or nothing before it, is
        // refused.
        const int dois = static_cast<int>(resto.lastIndexOf(QLatin1Char(':')));
        if (dois <= 0) return nullptr;
        bool ok = false;
        const int numero = resto.mid(dois + 1).toInt(&ok);
        if (!ok || numero <= 0 || numero > 65535) return nullptr;
        auto s = std::make_unique<QTcpSocket>();
        s->connectToHost(resto.left(dois), static_cast<quint16>(numero));
        if (!s->waitForConnected(tempoMs)) return nullptr;
        return s;
    }
    auto s = std::make_unique<QSerialPort>();
    s->setPortName(dispositivoSerial(porta));
    if (!s->open(QIODevice::ReadWrite)) return nullptr;
    s->setBaudRate(b.Device.Baud);
    s->setDataBits(static_cast<QSerialPort::DataBits>(std::clamp(b.Device.Data, 5, 8)));
    s->setParity(paridade(b.Device.Parity));
    s->setStopBits(paradas(b.Device.Stop));
    s->setFlowControl(fluxo(b.Device.HandShake));
    // Discards bytes already waiting in the port, so an older frame is not taken as the answer to
    // this request.
    s->clear();
    return s;
}

} // namespace

bool Modelo_Balanca_Suportado(int modelo) {
    return modelo > 0 && (modelo == posicaoModelo("balFilizola") || modelo == posicaoModelo("balToledo") ||
                          modelo == posicaoModelo("balGenerica"));
}

// Takes the first STX and the first ETX after it, ignoring noise before them. Digits "01250" give
// 1250 / 1000.0 = 1.25 kg; blanks around the digits are tolerated, but an empty field, more than
// six digits or any sign or letter gives nothing.
std::optional<double> Interpretar_Peso_Balanca(int modelo, const QByteArray &resposta) {
    if (!Modelo_Balanca_Suportado(modelo)) return std::nullopt;
    const qsizetype ini = resposta.indexOf(kStx);
    if (ini < 0) return std::nullopt;
    const qsizetype fim = resposta.indexOf(kEtx, ini + 1);
    if (fim < 0) return std::nullopt;
    const QByteArray digitos = resposta.mid(ini + 1, fim - ini - 1).trimmed();
    if (digitos.isEmpty() || digitos.size() > 6) return std::nullopt;
    for (const char c : digitos)
        if (c < '0' || c > '9') return std::nullopt;
    return digitos.toLongLong() / 1000.0;
}

bool Ler_Peso_Balanca(const TZARuBAL &balanca, int tempoMs) {
    if (!Modelo_Balanca_Suportado(balanca.Modelo)) return false;
    QElapsedTimer relogio;
    // The clock starts before the port opens, so a slow connection uses up part of the time left
    // for the answer.
    relogio.start();
    std::unique_ptr<QIODevice> porta = abrirPorta(balanca, tempoMs);
    if (!porta) return false;
    porta->write(QByteArray(1, kEnq));
    QByteArray resposta;
    std::optional<double> peso;
    while (!peso) {
        const int resta = tempoMs - static_cast<int>(relogio.elapsed());
        if (resta <= 0) break;
        // Gives the pending request a chance to leave without blocking, since no event loop is
        // relied on here.
        porta->waitForBytesWritten(0);
        if (!porta->bytesAvailable() && !porta->waitForReadyRead(resta)) continue;
        // An answer may arrive in pieces, so bytes accumulate until STX and a later ETX are both
        // present.
        resposta += porta->readAll();
        const qsizetype inicio = resposta.indexOf(kStx);
        if (inicio < 0 || resposta.indexOf(kEtx, inicio + 1) < 0) continue;  // the frame is not complete yet
        // A whole frame of letters (unstable, negative, overload) ends the wait without a weight.
        peso = Interpretar_Peso_Balanca(balanca.Modelo, resposta);
        if (!peso) break;
    }
    porta->close();
    if (!peso) return false;
    Registrar_Peso_Balanca(*peso);
    return true;
}

bool Ler_Peso_Balanca_Configurada(int tempoMs) {
    TZARuBAL b;
    if (!Configurar_Balanca(Ini_Configuracoes(), b)) return false;
    return Ler_Peso_Balanca(b, tempoMs);
}

bool Balanca_Configurada() {
    TZARuBAL b;
    return Configurar_Balanca(Ini_Configuracoes(), b);
}
