#pragma once
// A SEFAZ of one state for the NF-e and NFC-e web services, played by the fake HTTPS server on
// 127.0.0.1 (client certificate demanded). It gives the services-table lines that point the
// state's homologation services at it, answers each service from a script (every scripted answer
// is checked against its answer schema) and checks every request it received against its request
// schema, failing the test on the first that does not validate.

#include "support/base/servidor_https_teste.h"

#include <string>
#include <vector>

class SefazFalsa {
public:
    enum class Servico { Status, Autorizacao, RetAutorizacao, Consulta, Inutilizacao, Evento };

    // caminhoExtra goes in front of every service path (e.g. a host name the engine keys on).
    explicit SefazFalsa(const std::string &caminhoExtra = {});
    // Checks the requests (ConferirPedidos).
    ~SefazFalsa();

    ServidorHttpsTeste servidor;

    // The built-in table with the sections of the state (both models, homologation) replaced by
    // this server's addresses.
    std::vector<std::string> Tabela(const std::vector<std::string> &embutida, const std::string &uf) const;

    // The answer message (retConsStatServ, retEnviNFe...) wrapped as the service's SOAP answer.
    void Responder(Servico s, const std::string &mensagem);
    void ResponderSequencia(Servico s, const std::vector<std::string> &mensagens);
    void Derrubar(Servico s);

    // The request messages (content of nfeDadosMsg) the service received, in order.
    std::vector<std::string> Mensagens(Servico s) const;
    std::vector<ServidorHttpsTeste::Pedido> Pedidos(Servico s) const;
    int Total() const { return static_cast<int>(servidor.pedidos().size()); }
    void ConferirPedidos();

    static std::string EnvelopeResposta(Servico s, const std::string &mensagem);
    // An answer fixture of the fiscal model's tests, without its declaration.
    static std::string Fixture(const std::string &nome);

private:
    QString caminho(Servico s) const;
    std::string caminhoExtra_;
    size_t conferidos_ = 0;
};
