#pragma once
// The login's logic, apart from its screen: the password check with its three tries, the
// permission-driven entries of the main window, the close step (business-day state and status
// line, the earlier-day closing prompt, the cloud ping) and the news notice.

#include <QDate>
#include <QString>

#include <optional>

class TArmazemMovimento;

// The password check of one login screen (one series of tries).
class TVerificacaoLogin {
public:
    enum class Resultado { Aceito, Recusado, Encerrar };
    static constexpr int kMaximoTentativas = 3;

    // Aceito: the operator variables are set. Recusado: "Senha inválida." was shown.
    // Encerrar: the third refusal; the program must end.
    Resultado Verificar(const QString &senha);
    int var_tentativas = 0;
};

// First-operator registration of a new installation: only while USUARIOS is empty. The operator
// gets every permission code. Returns the message to show when refused (empty on success).
QString Cadastrar_Primeiro_Operador(const QString &nome, const QString &senha, const QString &confirmacao);

// Entries of the main window governed by the logged operator's permissions.
struct TEntradasPermissao {
    bool produtos = false;         // "2."
    bool configuracoes = false;    // "97."
    bool movimento_caixa = false;  // "94."
};
TEntradasPermissao Entradas_Por_Permissao();

// What the close step decided.
struct TFechamentoLogin {
    bool movimento_aberto = false;
    QString texto_status;      // Texto_Status
    QString lb_software;       // Texto_Status + "  - IP: " + address
    bool encerrar_dia_anterior = false;  // open day of an earlier date: offer its closing
    QString lb_encerramento;   // "Encerramento do caixa de <weekday>"
    QString lb_data_nova;      // "(<today> - <weekday>)"
};

// Reads the business day from the store, sets Movimento_Aberto / Data_Movimento / Texto_Status
// and builds the status line. `ip` is this computer's address.
TFechamentoLogin Etapa_Fechamento_Login(TArmazemMovimento &armazem, const QDate &hoje, const QString &ip);

// Writes the cloud server's time into app_parametros.ping when the cloud is connected; does
// nothing otherwise.
void Ping_Nuvem_Login();

// The news page to open after the login, or nothing: when INI NOVIDADES is "0" and the latest
// published build of the edition is newer than the one the operator dismissed.
std::optional<QString> Pagina_Novidades();
