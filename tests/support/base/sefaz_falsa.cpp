#include "support/base/sefaz_falsa.h"

#include "support/base/caminhos.h"
#include "support/base/validacao_xsd.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

struct InfoServico {
    const char *chave;     // services table key
    const char *nome;      // path and WSDL name
    const char *pedido;    // request schema
    const char *resposta;  // answer schema
};

const InfoServico &info(SefazFalsa::Servico s) {
    static const InfoServico t[] = {
        {"NfeStatusServico_4.00", "NFeStatusServico4", "nfe-4.00/consStatServ_v4.00.xsd",
         "nfe-4.00/retConsStatServ_v4.00.xsd"},
        {"NfeAutorizacao_4.00", "NFeAutorizacao4", "nfe-4.00/enviNFe_v4.00.xsd", "nfe-4.00/retEnviNFe_v4.00.xsd"},
        {"NfeRetAutorizacao_4.00", "NFeRetAutorizacao4", "nfe-4.00/consReciNFe_v4.00.xsd",
         "nfe-4.00/retConsReciNFe_v4.00.xsd"},
        {"NfeConsultaProtocolo_4.00", "NFeConsultaProtocolo4", "nfe-4.00/consSitNFe_v4.00.xsd",
         "nfe-4.00/retConsSitNFe_v4.00.xsd"},
        {"NfeInutilizacao_4.00", "NFeInutilizacao4", "nfe-4.00/inutNFe_v4.00.xsd", "nfe-4.00/retInutNFe_v4.00.xsd"},
        {"RecepcaoEvento_4.00", "NFeRecepcaoEvento4", "events/envEvento_v1.00.xsd", "events/retEnvEvento_v1.00.xsd"},
    };
    return t[static_cast<int>(s)];
}

const SefazFalsa::Servico kTodos[] = {SefazFalsa::Servico::Status,       SefazFalsa::Servico::Autorizacao,
                                      SefazFalsa::Servico::RetAutorizacao, SefazFalsa::Servico::Consulta,
                                      SefazFalsa::Servico::Inutilizacao,   SefazFalsa::Servico::Evento};

std::string semDeclaracao(std::string t) {
    if (t.rfind("<?xml", 0) == 0) t = t.substr(t.find("?>") + 2);
    while (!t.empty() && (t.front() == '\n' || t.front() == '\r' || t.front() == ' ')) t.erase(0, 1);
    return t;
}

std::string entre(const std::string &t, const std::string &a, const std::string &b) {
    const size_t i = t.find(a);
    if (i == std::string::npos) return {};
    const size_t j = t.find(b, i + a.size());
    return j == std::string::npos ? std::string() : t.substr(i + a.size(), j - i - a.size());
}

// The request message inside the SOAP body's nfeDadosMsg.
std::string mensagemDoEnvelope(const std::string &corpo) {
    const size_t i = corpo.find("<nfeDadosMsg");
    if (i == std::string::npos) return {};
    const size_t gt = corpo.find('>', i);
    const size_t f = corpo.rfind("</nfeDadosMsg>");
    if (gt == std::string::npos || f == std::string::npos) return {};
    return corpo.substr(gt + 1, f - gt - 1);
}

// The national inutNFe schema takes a CNPJ only; a voiding by a CPF issuer is checked by its
// structure instead.
bool inutilizacaoPorCPF(const std::string &m) {
    return m.find("<inutNFe") != std::string::npos && m.find("<CPF>") != std::string::npos;
}

}  // namespace

SefazFalsa::SefazFalsa(const std::string &caminhoExtra) : caminhoExtra_(caminhoExtra) {}

SefazFalsa::~SefazFalsa() { ConferirPedidos(); }

QString SefazFalsa::caminho(Servico s) const {
    return QString::fromStdString("/" + (caminhoExtra_.empty() ? std::string() : caminhoExtra_ + "/") + "ws/" +
                                  info(s).nome + ".asmx");
}

std::vector<std::string> SefazFalsa::Tabela(const std::vector<std::string> &embutida, const std::string &uf) const {
    const std::string alvo1 = "[NFe_" + uf + "_H]", alvo2 = "[NFCe_" + uf + "_H]";
    auto maiusculas = [](std::string t) {
        for (char &c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return t;
    };
    // In the state's sections the service addresses (and a redirect) give way to this server's;
    // the other keys (QR-code and consultation addresses) stay.
    std::vector<std::string> r;
    bool naSecao = false;
    for (const std::string &linha : embutida) {
        if (!linha.empty() && linha.front() == '[') {
            naSecao = linha == alvo1 || linha == alvo2;
            r.push_back(linha);
            if (naSecao)
                for (Servico s : kTodos)
                    r.push_back(std::string(info(s).chave) + "=" + servidor.url(caminho(s)).toStdString());
            continue;
        }
        if (naSecao) {
            const std::string chave = maiusculas(linha.substr(0, linha.find('=')));
            bool servico = chave == "USAR";
            for (Servico s : kTodos) servico = servico || chave == maiusculas(info(s).chave);
            if (servico) continue;
        }
        r.push_back(linha);
    }
    return r;
}

std::string SefazFalsa::EnvelopeResposta(Servico s, const std::string &mensagem) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><soap:Body><nfeResultMsg "
           "xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/" +
           std::string(info(s).nome) + "\">" + semDeclaracao(mensagem) + "</nfeResultMsg></soap:Body></soap:Envelope>";
}

void SefazFalsa::Responder(Servico s, const std::string &mensagem) { ResponderSequencia(s, {mensagem}); }

void SefazFalsa::ResponderSequencia(Servico s, const std::vector<std::string> &mensagens) {
    std::vector<ServidorHttpsTeste::Resposta> rs;
    for (const std::string &m : mensagens) {
        const ResultadoXsd v = Validar_Xsd(semDeclaracao(m), info(s).resposta);
        EXPECT_TRUE(v.valido) << "resposta roteirizada fora do schema " << info(s).resposta << ":\n" << v.texto() << "\n" << m;
        ServidorHttpsTeste::Resposta r;
        const std::string env = EnvelopeResposta(s, m);
        r.corpo = QByteArray(env.data(), static_cast<qsizetype>(env.size()));
        rs.push_back(r);
    }
    servidor.responderSequencia(caminho(s), rs);
}

void SefazFalsa::Derrubar(Servico s) {
    ServidorHttpsTeste::Resposta r;
    r.derrubar = true;
    servidor.responder(caminho(s), r);
}

std::vector<ServidorHttpsTeste::Pedido> SefazFalsa::Pedidos(Servico s) const {
    std::vector<ServidorHttpsTeste::Pedido> r;
    for (auto &p : servidor.pedidos())
        if (p.caminho == caminho(s)) r.push_back(p);
    return r;
}

std::vector<std::string> SefazFalsa::Mensagens(Servico s) const {
    std::vector<std::string> r;
    for (auto &p : Pedidos(s)) r.push_back(mensagemDoEnvelope(std::string(p.corpo.constData(), p.corpo.size())));
    return r;
}

void SefazFalsa::ConferirPedidos() {
    const auto todos = servidor.pedidos();
    for (; conferidos_ < todos.size(); ++conferidos_) {
        const auto &p = todos[conferidos_];
        const std::string corpo(p.corpo.constData(), static_cast<size_t>(p.corpo.size()));
        const Servico *achado = nullptr;
        for (const Servico &s : kTodos)
            if (p.caminho == caminho(s)) achado = &s;
        if (!achado) {
            ADD_FAILURE() << "pedido a um caminho desconhecido: " << p.caminho.toStdString();
            continue;
        }
        const std::string m = mensagemDoEnvelope(corpo);
        if (*achado == Servico::Inutilizacao && inutilizacaoPorCPF(m)) {
            EXPECT_FALSE(entre(m, "<CPF>", "</CPF>").empty());
            EXPECT_NE(m.find("<Signature"), std::string::npos);
            EXPECT_NE(m.find("<xJust>"), std::string::npos);
            continue;
        }
        std::string schema = info(*achado).pedido;
        if (*achado == Servico::Evento) {
            const std::string tipo = entre(m, "<tpEvento>", "</tpEvento>");
            if (tipo == "110111") schema = "events/envEventoCancNFe_v1.00.xsd";
            else if (tipo == "110110") schema = "events/envCCe_v1.00.xsd";
        }
        const ResultadoXsd v = Validar_Xsd(m, schema);
        EXPECT_TRUE(v.valido) << "pedido fora do schema " << schema << ":\n" << v.texto() << "\n" << m;
    }
}

std::string SefazFalsa::Fixture(const std::string &nome) {
    QFile f(Pasta_Fonte() + QStringLiteral("/tests/fiscal_model/fixtures/") + QString::fromStdString(nome));
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "fixture ausente: " << nome;
        return {};
    }
    const QByteArray b = f.readAll();
    return semDeclaracao(std::string(b.constData(), static_cast<size_t>(b.size())));
}
