#include "support/servidor_tcp_teste.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

int escutar(int *porta) {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return -1;
    int um = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(s, 16) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &n) != 0) {
        ::close(s);
        return -1;
    }
    *porta = ntohs(a.sin_port);
    return s;
}

} // namespace

ServidorTcpTeste::ServidorTcpTeste(Modo modo) : modo_(modo) {
    socket_ = escutar(&porta_);
    if (socket_ >= 0) thread_ = std::thread([this] { laco(); });
}

ServidorTcpTeste::~ServidorTcpTeste() {
    parar_ = true;
    if (thread_.joinable()) thread_.join();
    if (socket_ >= 0) ::close(socket_);
}

int ServidorTcpTeste::portaFechada() {
    int porta = 0;
    const int s = escutar(&porta);
    if (s >= 0) ::close(s);
    return porta;
}

void ServidorTcpTeste::laco() {
    std::vector<int> abertas;  // the silent peer keeps its connections open until the end
    while (!parar_) {
        pollfd p{socket_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const int c = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) continue;
        ++atendidos_;
        if (modo_ == Mudo) {
            abertas.push_back(c);
            continue;
        }
        std::string pedido;
        char buf[4096];
        while (pedido.find("\r\n\r\n") == std::string::npos) {
            pollfd q{c, POLLIN, 0};
            if (::poll(&q, 1, 2000) <= 0) break;
            const ssize_t n = ::read(c, buf, sizeof buf);
            if (n <= 0) break;
            pedido.append(buf, size_t(n));
        }
        static const char resposta[] = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        (void)!::write(c, resposta, sizeof resposta - 1);
        ::close(c);
    }
    for (int c : abertas) ::close(c);
}

ReleTcpTeste::ReleTcpTeste(int portaDestino) : destino_(portaDestino) {
    socket_ = escutar(&porta_);
    if (socket_ >= 0) thread_ = std::thread([this] { laco(); });
}

ReleTcpTeste::~ReleTcpTeste() {
    parar_ = true;
    if (thread_.joinable()) thread_.join();
    if (socket_ >= 0) ::close(socket_);
}

void ReleTcpTeste::reiniciar() {
    const int pedido = ++reinicios_;
    while (reiniciosFeitos_.load() < pedido && thread_.joinable()) ::usleep(1000);
}

void ReleTcpTeste::laco() {
    std::vector<std::pair<int, int>> pares;  // client side, server side
    const auto fechar = [](std::pair<int, int> &p) {
        ::close(p.first);
        ::close(p.second);
        p = {-1, -1};
    };
    while (!parar_) {
        if (const int pedidos = reinicios_.load(); pedidos != reiniciosFeitos_.load()) {
            // Closed with no lingering: each side reads a reset, as after a network that blinked.
            const linger reset{1, 0};
            for (auto &p : pares) {
                ::setsockopt(p.first, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
                ::setsockopt(p.second, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
                fechar(p);
            }
            pares.clear();
            reiniciosFeitos_ = pedidos;
        }
        if (congelado_) {
            ::usleep(10000);
            continue;
        }
        std::vector<pollfd> fds{{socket_, POLLIN, 0}};
        for (const auto &[a, b] : pares) {
            fds.push_back({a, POLLIN, 0});
            fds.push_back({b, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
        // A pair taken in this turn was not polled: it is read from the next turn on.
        const size_t sondados = pares.size();
        if (fds[0].revents & POLLIN) {
            const int c = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
            const int s = c < 0 ? -1 : ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(static_cast<uint16_t>(destino_));
            if (s >= 0 && ::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0) {
                pares.emplace_back(c, s);
            } else {
                if (c >= 0) ::close(c);
                if (s >= 0) ::close(s);
            }
        }
        // Frozen meanwhile: what was read is still forwarded, nothing more is read.
        for (size_t i = 0; i < sondados && !congelado_; ++i) {
            for (int lado = 0; lado < 2 && pares[i].first >= 0; ++lado) {
                if (!(fds[1 + 2 * i + lado].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                const int de = lado == 0 ? pares[i].first : pares[i].second;
                const int para = lado == 0 ? pares[i].second : pares[i].first;
                char buf[65536];
                // Never a read that waits: the destructor joins this thread.
                const ssize_t n = ::recv(de, buf, sizeof buf, MSG_DONTWAIT);
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
                bool ok = n > 0;
                for (ssize_t feito = 0; ok && feito < n;) {
                    const ssize_t w = ::write(para, buf + feito, size_t(n - feito));
                    ok = w > 0;
                    feito += w;
                }
                if (!ok) fechar(pares[i]);
            }
        }
        std::erase_if(pares, [](const auto &p) { return p.first < 0; });
    }
    for (auto &p : pares) fechar(p);
}
