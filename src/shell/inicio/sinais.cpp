/*
 * Turns SIGTERM and SIGINT into a call of the constructor's callback from the Qt event loop. The
 * handler writes one byte to one end of a process-wide socket pair, and a notifier on the other
 * end reads it and makes the call. The constructor creates the pair, so an object must exist
 * before Instalar can succeed.
 */
#include "shell/inicio/sinais.h"

#include <QSocketNotifier>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_par[2] = {-1, -1};
std::atomic<bool> g_recebido{false};

// Only async-signal-safe work here: note it and wake the loop.
void aoSinal(int) {
    g_recebido = true;
    const char c = 1;
    // This end is non-blocking: with a full buffer the byte is dropped instead of stalling the
    // handler, and the bytes already waiting still wake the loop.
    if (g_par[0] >= 0) [[maybe_unused]] const auto n = ::write(g_par[0], &c, 1);
}
}  // namespace

TSinaisEncerramento::TSinaisEncerramento(std::function<void()> aoEncerrar, QObject *pai)
    : QObject(pai), aoEncerrar_(std::move(aoEncerrar)) {
    if (g_par[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_par) != 0) g_par[0] = g_par[1] = -1;
    if (g_par[1] < 0) return;
    ::fcntl(g_par[0], F_SETFL, ::fcntl(g_par[0], F_GETFL) | O_NONBLOCK);
    aviso_ = new QSocketNotifier(g_par[1], QSocketNotifier::Read, this);
    connect(aviso_, &QSocketNotifier::activated, this, [this] {
        char lixo[16];
        // Unread bytes would fire the notifier again. Up to 16 are taken at once, so three quick
        // signals can end in one call.
        [[maybe_unused]] const auto n = ::read(g_par[1], lixo, sizeof lixo);
        if (aoEncerrar_) aoEncerrar_();
    });
}

// The notifier goes with this object, so the default action returns; otherwise a signal would only
// write a byte that nobody reads.
TSinaisEncerramento::~TSinaisEncerramento() {
    struct sigaction padrao {};
    padrao.sa_handler = SIG_DFL;
    sigemptyset(&padrao.sa_mask);
    ::sigaction(SIGTERM, &padrao, nullptr);
    ::sigaction(SIGINT, &padrao, nullptr);
}

bool TSinaisEncerramento::Instalar() {
    if (g_par[0] < 0) return false;
    struct sigaction a {};
    a.sa_handler = aoSinal;
    sigemptyset(&a.sa_mask);
    a.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &a, nullptr) == 0 && ::sigaction(SIGINT, &a, nullptr) == 0;
}

bool TSinaisEncerramento::Recebido() { return g_recebido; }
