#pragma once
// The cloud database at start-up: the connection's settings from endereco.ini, the one connection
// attempt of the main window's show (a failure turns the workstation to local only for the run),
// the registration of this desktop, the check that the cloud database belongs to this company,
// and the maker's update record.

#include <QString>
#include <QStringList>

#include <optional>

class TIniFile;
class TConexaoSql;
struct TVarEmpresa;

// Connection time-out of the cloud database, in seconds.
inline constexpr int kTempoLimiteNuvem = 9;

// Creates the cloud connection (closed) when missing and gives it server, port, user, password
// and database from endereco.ini (servidor_host, servidor_host_porta, servidor_usuario,
// servidor_senha, servidor_banco). Throws std::invalid_argument when the port is not a number.
void Configurar_Conexao_Nuvem(const TIniFile &endereco);

// True when endereco.ini names a cloud server.
bool Nuvem_Configurada(const TIniFile &endereco);

// The workstation's configured cloud mode (INI NIVEL_REPLICACAO; 2 when a cloud server is named,
// else 1).
int Nivel_Replicacao_Configurado(const TIniFile &ini, const TIniFile &endereco);

// Opens the cloud connection once; false (connection closed) on any failure.
bool Abrir_Nuvem(QString *erro = nullptr);

struct TResultadoConexaoNuvem {
    bool tentado = false;     // the workstation's mode and the online flag allowed an attempt
    bool conectado = false;
    QString mensagemApp;      // app_parametros.msg_usuario, trimmed
    QString erro;             // why it failed
    QString idConexao;        // the server's id of this connection
};

// The show's cloud block: when Nivel_Estacao is 2 or more and the online flag is set, one attempt
// on the configured host; read app_parametros (its user message is shown) and register this
// desktop in ids_conectados. A failed attempt sets Nivel_Estacao to 1 silently; a failure of the
// registration is shown when the connection names a database.
TResultadoConexaoNuvem Conectar_Nuvem(const TIniFile &endereco, const QString &identificadorComputador);

// The cloud ownership check, the one of the whole program (start-up, settings save, maintenance
// tools, cloud switch), on the given cloud connection: the digits of app_parametros.cnpj are
// compared with the company's CNPJ and with the issuer CNPJ of the fiscal documents. A database
// without an owner is claimed with the company's CNPJ (row 1 created first when the table has no
// row; the column added first when the database's layout lacks it). Any other failure claims
// nothing and is reported as Erro.
enum class TDonoNuvem {
    Proprio,       // the company's
    Reivindicado,  // had no owner and now is the company's
    Alheio,        // another company's
    Erro,          // could not be read
};
struct TResultadoDonoNuvem {
    TDonoNuvem dono = TDonoNuvem::Erro;
    QString erro;              // Erro: the message
    QString textoServidor;     // Erro: the server's words
    bool semBancoApp = false;  // Erro: the database or its app_parametros does not exist
};
TResultadoDonoNuvem Verificar_Dono_Nuvem(TConexaoSql &nuvem, const TVarEmpresa &empresa);

// The start-up's and the settings save's use of it: on the program's cloud connection when it is
// open and the workstation's mode is 2 (nullopt otherwise, nothing run). A foreign owner, or a
// database without the app tables, turns the workstation to local only with its message (for the
// missing tables: which ones, and how to make them); any other error is shown.
std::optional<TResultadoDonoNuvem> Reagir_Dono_Nuvem(const TVarEmpresa &empresa);

// Compares two build numbers part by part ("1.0.10.2" against "1.0.9.15"); a missing part counts
// as 0. Negative, zero or positive like strcmp. Throws std::invalid_argument for a part that is not
// a number.
int Comparar_Compilacoes(const QString &a, const QString &b);

struct TResultadoAtualizacao {
    bool configurado = false;  // an update server is named in the settings
    bool lido = false;         // its record was read
    QString erro;
};

// Reads the maker's update record (settings atualizacao_host, atualizacao_porta,
// atualizacao_usuario, atualizacao_senha, atualizacao_banco of endereco.ini; table atualizacao)
// into the start-up variables and sets Atualizacao_Pendente when the newest build is later than
// `versaoPrograma` and not the one the user declined. Nothing is downloaded or run.
TResultadoAtualizacao Verificar_Atualizacao(TIniFile &ini, const TIniFile &endereco, const QString &versaoPrograma);

// The cloud server as the operator knows it: "host:port/database" of the program's connection.
QString Nome_Servidor_Nuvem();

// A failure of the cloud database as the operator reads it (Mensagem_Servidor): what happened and
// the way on in Portuguese (the keys of endereco.ini, the tool that makes the tables), then the
// server's words. `textoServidor` is the driver's text; `servidor` ("host:port/database") names
// another server than the program's cloud connection.
QString Mensagem_Erro_Nuvem(const QString &textoServidor, const QString &servidor = {});

// The cloud's state for the main window, one line: connected (and to what), "Sem internet" (the
// site of SITE_INTERNET did not answer, so the cloud is not tried), the server not reached
// (naming it), a database without the program's tables or of another company; with the number of
// statements waiting in the outbox when there are any. Empty when this workstation has no cloud.
QString Texto_Estado_Nuvem(int pendentes);
