#pragma once
// Tiny TCP peers on 127.0.0.1 for the tests of clients with time-outs: one that answers every
// HTTP request with "200 OK", one that takes connections and never says a word, and a port
// nobody listens on. They run on a thread of their own, so a client blocking the test's thread
// still gets its answer. And a relay that stands between a client and a server as a network
// that can go silent.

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

// A relay on 127.0.0.1 to a server port: each connection it takes is forwarded to a connection of
// its own to the server. Frozen, it forwards nothing and closes nothing, both sides keep their
// sockets open, as a network cable pulled out would leave them; let go, it forwards again what
// was waiting.
class ReleTcpTeste {
public:
    explicit ReleTcpTeste(int portaDestino);
    ~ReleTcpTeste();
    ReleTcpTeste(const ReleTcpTeste &) = delete;
    ReleTcpTeste &operator=(const ReleTcpTeste &) = delete;

    int porta() const { return porta_; }
    void congelar() { congelado_ = true; }
    void soltar() { congelado_ = false; }
    // A blink of the network: every connection it carries is reset on both sides (the client and
    // the server each read a reset); new connections go through as before. Returns once done.
    void reiniciar();

private:
    void laco();

    int destino_;
    int socket_ = -1;
    int porta_ = 0;
    std::atomic<bool> parar_{false};
    std::atomic<bool> congelado_{false};
    std::atomic<int> reinicios_{0};       // asked for
    std::atomic<int> reiniciosFeitos_{0};  // done by the relay's thread
    std::thread thread_;
};
