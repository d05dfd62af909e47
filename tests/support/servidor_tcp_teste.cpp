#include "support/servidor_tcp_teste.h"

#include <arpa/inet.h>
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
