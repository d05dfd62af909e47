// The scale's weight read against a pseudo-terminal pair standing in for a serial scale (and a
// TCP peer for the network form): a weight, an unstable answer, a scale that never answers, no
// scale configured.

#include "shell/comum/variaveis_globais.h"
#include "shell/inicio/configuracao_fiscal.h"
#include "support/pasta_teste.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace {

// The device's end of the pair: answers each ENQ with `resposta` (nothing when empty).
class BalancaPty {
public:
    // When the pair cannot be opened the port name stays empty and no thread starts, which a test
    // can detect through porta().
    explicit BalancaPty(QByteArray resposta) : resposta_(std::move(resposta)) {
        mestre_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (mestre_ < 0 || grantpt(mestre_) != 0 || unlockpt(mestre_) != 0) return;
        escravo_ = QString::fromLatin1(ptsname(mestre_));
        thread_ = std::thread([this] { laco(); });
    }
    // The thread is stopped and joined before the descriptor is closed, because laco() uses it
    // until its last round.
    ~BalancaPty() {
        parar_ = true;
        if (thread_.joinable()) thread_.join();
        if (mestre_ >= 0) ::close(mestre_);
    }
    QString porta() const { return escravo_; }
    int pedidos() const { return pedidos_.load(); }

private:
    void laco() {
        while (!parar_) {
            pollfd p{mestre_, POLLIN, 0};
            // The 20 ms limit lets the loop look at parar_ regularly, so the destructor does not
            // wait for a byte that may never come.
            if (::poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN)) continue;
            char c = 0;
            if (::read(mestre_, &c, 1) != 1) continue;
            if (c != 0x05) continue;
            // Requests are counted even when there is no reply to send, so a test can tell a
            // silent scale from one that was never asked.
            ++pedidos_;
            if (!resposta_.isEmpty()) [[maybe_unused]] auto n = ::write(mestre_, resposta_.constData(), resposta_.size());
        }
    }
    QByteArray resposta_;
    int mestre_ = -1;
    QString escravo_;
    // Both are atomic because the test's thread and the reply thread use them at the same time.
    std::atomic<bool> parar_{false};
    std::atomic<int> pedidos_{0};
    std::thread thread_;
};

TZARuBAL toledo(const QString &porta) {
    TZARuBAL b;
    // The model is looked up by name, so the tests do not depend on its position in the list.
    b.Modelo = static_cast<int>(Modelos_Balanca().indexOf(QStringLiteral("balToledo")));
    b.Device.Porta = porta;
    b.Device.Baud = 9600;
    return b;
}

// A frame is the byte 0x02, the digits and the byte 0x03. The digits count thousandths: "02500" is
// read as 2,500.
QByteArray quadro(const char *digitos) { return QByteArray("\x02") + digitos + QByteArray("\x03"); }

class LeituraBalanca : public ::testing::Test {
protected:
    PastaTeste pasta;
    // The device variables are global, so each test starts from fresh ones.
    void SetUp() override { Variaveis().dispositivos = TVarDispositivos{}; }
};

} // namespace

TEST_F(LeituraBalanca, PesoPelaPortaSerial) {
    BalancaPty pty(quadro("02500"));
    ASSERT_FALSE(pty.porta().isEmpty());
    Variaveis().dispositivos.Mostrar_Peso = false;
    EXPECT_TRUE(Ler_Peso_Balanca(toledo(pty.porta())));
    EXPECT_EQ(Variaveis().dispositivos.Peso_Balanca, QStringLiteral("2,500"));
    // One reading sends one request; a second would mean the first reply was not accepted.
    EXPECT_EQ(pty.pedidos(), 1);
}

TEST_F(LeituraBalanca, SemRespostaNoPrazoNadaMuda) {
    BalancaPty pty({});
    Variaveis().dispositivos.Peso_Balanca = QStringLiteral("0");
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(Ler_Peso_Balanca(toledo(pty.porta())));
    // The lower limit shows that the call really waited for its default time, about two seconds;
    // the upper one that it then gave up.
    EXPECT_GE(t.elapsed(), 1900);
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_EQ(Variaveis().dispositivos.Peso_Balanca, QStringLiteral("0"));
    // An unstable weight is no weight either.
    BalancaPty instavel(quadro("IIIII"));
    // The scale answers with a complete frame, but letters stand where the digits belong, so no
    // weight may be taken from it.
    EXPECT_FALSE(Ler_Peso_Balanca(toledo(instavel.porta()), 500));
    EXPECT_EQ(Variaveis().dispositivos.Peso_Balanca, QStringLiteral("0"));
}

TEST_F(LeituraBalanca, SemBalancaConfiguradaOuModeloNaoFalado) {
    Variaveis().dispositivos.Peso_Balanca = QStringLiteral("0");
    EXPECT_FALSE(Balanca_Configurada());
    EXPECT_FALSE(Ler_Peso_Balanca_Configurada());
    BalancaPty pty(quadro("01000"));
    TZARuBAL b = toledo(pty.porta());
    b.Modelo = 0;  // balNenhum
    EXPECT_FALSE(Ler_Peso_Balanca(b, 300));
    b.Modelo = static_cast<int>(Modelos_Balanca().indexOf(QStringLiteral("balUrano")));
    EXPECT_FALSE(Ler_Peso_Balanca(b, 300));
    // This scale would have answered, so a count of zero proves that an unsupported model is
    // turned away before anything is sent.
    EXPECT_EQ(pty.pedidos(), 0);
    EXPECT_EQ(Variaveis().dispositivos.Peso_Balanca, QStringLiteral("0"));

    // Configured in the settings file: read through them.
    pasta.definir(QStringLiteral("BALANCA"), QString::number(Modelos_Balanca().indexOf(QStringLiteral("balFilizola"))));
    // The same pseudo-terminal serves again; this time the model, port and speed come from the
    // settings file.
    pasta.definir(QStringLiteral("PORTA_BALANCA"), pty.porta());
    pasta.definir(QStringLiteral("rgBaudRate"), QStringLiteral("6"));
    pasta.definir(QStringLiteral("rgDataBits"), QStringLiteral("3"));
    EXPECT_TRUE(Balanca_Configurada());
    Variaveis().dispositivos.Mostrar_Peso = false;
    EXPECT_TRUE(Ler_Peso_Balanca_Configurada());
    EXPECT_EQ(Variaveis().dispositivos.Peso_Balanca, QStringLiteral("1,000"));
}

TEST_F(LeituraBalanca, PesoPelaRede) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // The port is left at zero, so the system picks a free one; getsockname() then puts it in `a`
    // for the address used below.
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(s, 1), 0);
    socklen_t n = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &n);
    // The peer needs its own thread because Ler_Peso_Balanca() blocks until the reply arrives.
    // Listening has already begun, so the connection cannot come too early.
    std::thread peer([s] {
        const int c = ::accept(s, nullptr, nullptr);
        char enq = 0;
        if (c >= 0 && ::read(c, &enq, 1) == 1 && enq == 0x05) {
            const QByteArray r = quadro("00750");
            [[maybe_unused]] auto w = ::write(c, r.constData(), r.size());
        }
        ::usleep(100000);
        if (c >= 0) ::close(c);
    });
    const bool lido = Ler_Peso_Balanca(toledo(QStringLiteral("TCP:127.0.0.1:%1").arg(ntohs(a.sin_port))));
    // Joined before the checks, so the thread has finished with the listening socket when it is
    // closed.
    peer.join();
    ::close(s);
    EXPECT_TRUE(lido);
    EXPECT_EQ(Variaveis().dispositivos.Peso_Balanca, QStringLiteral("0,750"));
    // Bytes before the start mark are skipped: "lixo" is ignored and 12345 gives 12.345.
    EXPECT_EQ(Interpretar_Peso_Balanca(toledo({}).Modelo, QByteArray("lixo") + quadro("12345")), 12.345);
    // A frame with no digits gives no value, which is different from a weight of zero.
    EXPECT_FALSE(Interpretar_Peso_Balanca(toledo({}).Modelo, quadro("")));
}
