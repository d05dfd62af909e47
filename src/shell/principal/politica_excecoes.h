#pragma once
// The application-wide exception policy: every error that escapes a handler of the message loop
// ends here, in one place. Lost internet or cloud connections turn the online flag off and say
// so; a lost local database server stops the timers, closes the databases and ends the program;
// anything else is shown in a plain message box. The policy never throws.
//
// What it does to the window (labels, timers) and to the connections comes in as actions, so
// that the policy is the same for the main window and for the tests.

#include <QString>

#include <exception>
#include <functional>

struct TAcoesPolitica {
    std::function<bool()> Tem_Internet;             // the internet test
    std::function<bool()> Nuvem_Conectada;
    std::function<void()> Conectar_Nuvem;           // may throw; the policy contains it
    std::function<void()> Fechar_Nuvem;
    std::function<void()> Mostrar_Sem_Internet;     // lb_sem_internet visible
    std::function<void()> Parar_Timers;             // timer_sleep_quenzo, Timer_Imprimir_ComandaEletronica
    std::function<void()> Fechar_Banco_Local;       // every dataset and the connection
    // A new connection to the local database (true when the server took it): a connection the
    // server ended, as another workstation ends a silent one's, is no lost server.
    std::function<bool()> Reconectar_Banco_Local;
    std::function<void()> Encerrar_Aplicacao;       // ask the application to end
    std::function<void(const QString &)> Mostrar;   // plain message box; dialogos().aviso when empty
};

// The messages of the policy.
inline const QString kMsgSemInternet = QStringLiteral("Sem conexão com o SERVIDOR da internet.");
inline const QString kMsgServidorLocalPerdido =
    QStringLiteral("Perda de conexão com o SERVIDOR local.\n\nVerifique se o computador ainda encontra-se em rede.");

class TPoliticaExcecoes {
public:
    TPoliticaExcecoes() = default;
    explicit TPoliticaExcecoes(TAcoesPolitica acoes) : acoes_(std::move(acoes)) {}
    void Definir_Acoes(TAcoesPolitica acoes) { acoes_ = std::move(acoes); }

    // ApplicationEvents1Exception for an error with message M.
    void Tratar(const QString &mensagem) noexcept;
    // The same for a caught exception; a database error whose connection is gone counts as a
    // lost local server whatever its text, unless the server itself ended that connection and
    // takes a new one at once: then the error's own message is shown and the program goes on.
    void Tratar(const std::exception &erro) noexcept;
    void Tratar_Atual() noexcept;  // inside a catch (...) block

    bool Servidor_Local_Perdido() const { return perdido_; }
    void Reiniciar() { perdido_ = false; }

private:
    void semInternet() noexcept;
    void servidorPerdido() noexcept;
    void mostrar(const QString &texto) noexcept;

    TAcoesPolitica acoes_;
    bool perdido_ = false;
};

// The policy of the run.
TPoliticaExcecoes &Politica_Excecoes();

// Runs a handler's work, handing any error to the policy. True when it ran through.
bool Proteger(const std::function<void()> &trabalho) noexcept;
