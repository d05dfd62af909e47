#pragma once
// Tiny TCP peers on 127.0.0.1 for the tests of clients with time-outs: one that answers every
// HTTP request with "200 OK", one that takes connections and never says a word, and a port
// nobody listens on. They run on a thread of their own, so a client blocking the test's thread
// still gets its answer.

#include <atomic>
#include <thread>

class ServidorTcpTeste {
public:
    enum Modo { Http200, Mudo };

    explicit ServidorTcpTeste(Modo modo);
    ~ServidorTcpTeste();
    ServidorTcpTeste(const ServidorTcpTeste &) = delete;
    ServidorTcpTeste &operator=(const ServidorTcpTeste &) = delete;

    int porta() const { return porta_; }
    int atendidos() const { return atendidos_.load(); }

    // A 127.0.0.1 port with nothing listening on it (connections are refused).
    static int portaFechada();

private:
    void laco();

    Modo modo_;
    int socket_ = -1;
    int porta_ = 0;
    std::atomic<bool> parar_{false};
    std::atomic<int> atendidos_{0};
    std::thread thread_;
};
