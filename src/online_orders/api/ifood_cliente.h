#pragma once
// The iFood merchant API client: every request the program sends to iFood, with the method, path,
// headers and body iFood expects, over libcurl with TLS 1.2 or later and the server verified (the
// system's authorities and INI ARQUIVO_CA_HTTPS), a 10-second read time-out and cookies kept
// between requests. The base address is INI IFOOD_URL_BASE.
//
// Failures are told apart by the HTTP status and the transport's code, never by message text.
// Tokens and the client secret never reach a message, a log or a diagnostic file: the answers
// kept for display and written to the diagnostic files have their tokens masked.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <stdexcept>

enum class TFalhaIfood {
    Nao_Autorizado,     // HTTP 401
    Recusado,           // another HTTP status of 400 or more
    Seguranca,          // TLS: the handshake failed or the server could not be verified
    Tempo_Esgotado,     // no answer within the time-out
    Conexao,            // the server could not be reached or dropped the connection
    Resposta_Invalida,  // an answer the caller could not read
};

class ErroIfood : public std::runtime_error {
public:
    ErroIfood(TFalhaIfood tipo, const QString &mensagem, long status_http = 0, int codigo_curl = 0);
    TFalhaIfood tipo() const { return tipo_; }
    long statusHttp() const { return status_; }
    int codigoCurl() const { return curl_; }
    QString mensagem() const { return QString::fromUtf8(what()); }

private:
    TFalhaIfood tipo_;
    long status_;
    int curl_;
};

// One request as it goes out: the header lines in order and the body bytes.
struct TRequisicaoIfood {
    QByteArray metodo;  // "GET" or "POST"
    QString caminho;    // below the base address, percent-encoded where it carries an order id
    QList<QPair<QByteArray, QByteArray>> cabecalhos;
    QByteArray corpo;
};

// The requests (built from the run's token, the settings and the arguments).
namespace Requisicao_Ifood {
TRequisicaoIfood Token();  // by INI IFOOD_TIPO: "C" client credentials, otherwise refresh token
TRequisicaoIfood Detalhes_Loja(const QString &merchant);
TRequisicaoIfood Status_Loja(const QString &merchant);
TRequisicaoIfood Polling(const QString &merchant);
TRequisicaoIfood Reconhecimento(const QStringList &ids_eventos);
TRequisicaoIfood Pedido(const QString &order_id);
TRequisicaoIfood Confirmar(const QString &order_id);
TRequisicaoIfood Pronto_Para_Retirar(const QString &order_id);
TRequisicaoIfood Despachar(const QString &order_id);
TRequisicaoIfood Solicitar_Cancelamento(const QString &order_id, const QString &codigo);
} // namespace Requisicao_Ifood

class TClienteIfood {
public:
    TClienteIfood();
    ~TClienteIfood();
    TClienteIfood(const TClienteIfood &) = delete;
    TClienteIfood &operator=(const TClienteIfood &) = delete;

    // Sends the request and returns the answer's body; throws ErroIfood. A POST stores the
    // answer in Resposta_Ifood and, in square brackets with any token masked, in
    // Ultima_Resposta_Ifood.
    QByteArray Enviar(const TRequisicaoIfood &r);

    // Seconds without a byte from the server before a request is given up.
    int tempo_leitura = 10;

private:
    void *curl_ = nullptr;
};

// Writes a diagnostic file of the last iFood answers into the program folder (errors ignored).
void Gravar_Diagnostico_Ifood(const QString &arquivo, const QString &texto);

// The program's one client (requests run one at a time on the user-interface thread).
TClienteIfood &Cliente_Ifood();

// The order actions of the order board and the review screens: each sends its request with the
// run's token and keeps the answer; failures go to the caller as ErroIfood.
void Ifood_Pronto_Para_Retirar(const QString &order_id);
void Ifood_Despachar(const QString &order_id);
void Ifood_Confirmar(const QString &order_id);
void Ifood_Solicitar_Cancelamento(const QString &order_id, const QString &codigo);

// Whether the iFood work may run: credentials present and no refused renewal in this run.
bool Ifood_Ativo();
// The label text of the main window, and the start-up's check: without credentials iFood is off
// for the run and the label says so.
void Iniciar_Estado_Ifood();
inline const QString kTextoIfoodSemCredenciais = QStringLiteral("ifood desligado: sem credenciais");

// Token renewal after a 401 on the polling: posts the token request of INI IFOOD_TIPO. Renewed:
// the new tokens are in use and in the settings file. Refused (401): iFood off for the run, the
// label and one message say so. Failed otherwise: nothing changes.
enum class TRenovacaoIfood { Renovado, Recusado, Falhou };
TRenovacaoIfood Renovar_Token_Ifood();

// The event polling with its failure rules: the answer's body; a 401 renews the token and gives
// an empty answer for this turn; a TLS failure goes to the caller; any other failure gives an
// empty answer.
QByteArray Consultar_Eventos_Ifood();

// The merchant's details and status (skipped with an empty INI merchant_ID): the answers are kept
// in their diagnostic files, Estado_Loja_Ifood and the label follow the status; a failure of the
// status gives "FECHADA".
void Atualizar_Loja_Ifood();
