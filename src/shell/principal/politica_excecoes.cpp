/*
 * Turns an escaped error into a message and, where a connection is involved, into a change of
 * connection state. Proteger catches what its work throws and calls Tratar_Atual, which rethrows
 * it to recover its type. The exception overload of Tratar settles lost database connections
 * itself and hands other errors on as text to the other overload, which looks for known phrases.
 * Both respect perdido_, which servidorPerdido sets and Reiniciar clears.
 */
#include "shell/principal/politica_excecoes.h"

#include "shell/comum/dialogos.h"
#include "shell/comum/mensagem_erro.h"
#include "shell/banco/conexao_encerrada.h"
#include "shell/banco/erro_banco.h"
#include "shell/registro/gravar_registro.h"
#include "shell/comum/variaveis_globais.h"

namespace {

template <class F> void seguro(const F &f) noexcept {
    try {
        if (f) f();
    } catch (...) {
        // An action of the policy must not raise inside the policy.
    }
}

// `padrao` answers both for an action nobody supplied and for one that throws. With false, a
// failing internet test counts as no internet and a failing reconnection as a lost server.
template <class F> bool seguroBool(const F &f, bool padrao) noexcept {
    try {
        return f ? f() : padrao;
    } catch (...) {
        return padrao;
    }
}

}  // namespace

void TPoliticaExcecoes::mostrar(const QString &texto) noexcept {
    try {
        if (acoes_.Mostrar)
            acoes_.Mostrar(texto);
        else
            dialogos().aviso(texto, Titulo_Aplicacao());
    } catch (...) {
    }
}

void TPoliticaExcecoes::semInternet() noexcept {
    seguro(acoes_.Mostrar_Sem_Internet);
    Modo_Nuvem().Conectado_Nuvem = false;
    seguro(acoes_.Fechar_Nuvem);
    mostrar(kMsgSemInternet);
}

void TPoliticaExcecoes::servidorPerdido() noexcept {
    // Set before any action runs: an error that reaches Tratar while the databases close or the
    // message is up then returns at once instead of starting this sequence again.
    perdido_ = true;
    seguro(acoes_.Parar_Timers);
    Modo_Nuvem().Conectado_Nuvem = false;
    seguro(acoes_.Fechar_Nuvem);
    seguro(acoes_.Fechar_Banco_Local);
    mostrar(kMsgServidorLocalPerdido);
    Variaveis().principal.Programa_Ativo = 0;
    seguro(acoes_.Encerrar_Aplicacao);
}

void TPoliticaExcecoes::Tratar(const QString &m) noexcept {
    // Once the local server is lost the program is ending: later errors show nothing and touch
    // nothing.
    if (perdido_) return;
    try {
        if (m.contains(QStringLiteral("Cannot connect to server")) || m.contains(QStringLiteral("rede inacessível"))) {
            if (seguroBool(acoes_.Tem_Internet, false)) {
                Modo_Nuvem().Conectado_Nuvem = true;
                if (!seguroBool(acoes_.Nuvem_Conectada, false)) seguro(acoes_.Conectar_Nuvem);
            } else {
                semInternet();
            }
        }
        // Not an alternative to the block above: a text matched there still comes through here
        // and, if no later check returns, is also shown as it is.
        if (m.toUpper().contains(QStringLiteral("UNABLE TO COMPLETE NETWORK REQUEST TO HOST"))) {
            servidorPerdido();
            return;
        }
        // With internet present this error shows nothing: the flag goes back on and the return
        // skips the message box.
        if (m.contains(QStringLiteral("Lost connection to MySQL server during query"))) {
            if (seguroBool(acoes_.Tem_Internet, false))
                Modo_Nuvem().Conectado_Nuvem = true;
            else
                semInternet();
            return;
        }
        mostrar(m);
    } catch (...) {
    }
}

void TPoliticaExcecoes::Tratar(const std::exception &erro) noexcept {
    try {
        if (const auto *b = dynamic_cast<const ErroBanco *>(&erro)) {
            // An error carrying the host phrase in either text skips this block. It goes on as
            // text, where the phrase leads to servidorPerdido with no attempt to reconnect.
            if (b->conexaoPerdida() && !b->mensagem().toUpper().contains(QStringLiteral("UNABLE TO COMPLETE NETWORK REQUEST TO HOST")) &&
                !b->textoServidor().toUpper().contains(QStringLiteral("UNABLE TO COMPLETE NETWORK REQUEST TO HOST"))) {
                // The embedded database reports a lost file or connection in other words.
                if (perdido_) return;
                // Only this connection was ended by the server, which takes a new one: what
                // the operator did was not written, and the program carries on.
                if (Conexao_Encerrada_No_Servidor(*b) && seguroBool(acoes_.Reconectar_Banco_Local, false)) {
                    Registrar_Erro_Banco(*b);
                    mostrar(Mensagem_Conexao_Reaberta());
                    return;
                }
                servidorPerdido();
                return;
            }
            // The server's text is added only when it says something new: "A" with "B" becomes two
            // lines, "A: B" with "B" stays as it is. The phrase checks then search both parts.
            Tratar(b->mensagem() + (b->textoServidor().isEmpty() || b->mensagem().contains(b->textoServidor())
                                        ? QString()
                                        : QStringLiteral("\n") + b->textoServidor()));
            return;
        }
        if (const auto *g = dynamic_cast<const ErroGravacao *>(&erro)) {
            Tratar(g->mensagem());
            return;
        }
        Tratar(Mensagem_Do_Erro(erro, QStringLiteral("concluir a operação")));
    } catch (...) {
    }
}

void TPoliticaExcecoes::Tratar_Atual() noexcept {
    try {
        // Rethrows the exception being handled, so a handler must be active: with none, a bare
        // throw ends the program through std::terminate.
        throw;
    } catch (const std::exception &e) {
        Tratar(e);
    } catch (...) {
        Tratar(Mensagem_Do_Erro(QStringLiteral("concluir a operação")));
    }
}

TPoliticaExcecoes &Politica_Excecoes() {
    static TPoliticaExcecoes politica;
    return politica;
}

bool Proteger(const std::function<void()> &trabalho) noexcept {
    try {
        // An empty `trabalho` throws std::bad_function_call here, which goes to the policy like
        // any other error and gives false.
        trabalho();
        return true;
    } catch (...) {
        Politica_Excecoes().Tratar_Atual();
        return false;
    }
}
