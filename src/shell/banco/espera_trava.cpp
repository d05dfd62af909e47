#include "shell/banco/espera_trava.h"

#include <QRegularExpression>

#include <ibase.h>

#include <array>
#include <atomic>
#include <cstdarg>
#include <vector>

// Qt's Firebird driver starts every transaction, its blocks and the one of each statement, with
// no parameters of its own, which the server takes for "wait for a held row as long as it is
// held". The driver takes the client library's isc_start_transaction from the program when the
// program has one (the build exports this one), so every transaction it starts gets the same
// isolation and the same waiting, with an end to the wait. A caller that gives its own
// parameters keeps them.
namespace {

// One database's part of a transaction as isc_start_multiple takes it (a TEB).
struct TParteTransacao {
    isc_db_handle *banco;
    int tamanho;
    const char *parametros;
};

std::atomic<int> g_esperaTeste{0};
thread_local int t_semEspera = 0;

int esperaSegundos() {
    const int teste = g_esperaTeste.load(std::memory_order_relaxed);
    return teste > 0 ? teste : kEsperaTravaSegundos;
}

// Firebird's default (snapshot, read-write, waiting) with the wait's length, in seconds, as the
// server reads a number: its byte count, then its bytes lowest first; under TSemEsperaTrava, the
// same without waiting.
struct TParametrosEspera {
    std::array<char, 10> bytes{};
    int tamanho = 10;
    TParametrosEspera() {
        if (t_semEspera > 0) {
            bytes = {isc_tpb_version3, isc_tpb_write, isc_tpb_concurrency, isc_tpb_nowait};
            tamanho = 4;
            return;
        }
        const auto s = static_cast<quint32>(esperaSegundos());
        bytes = {isc_tpb_version3, isc_tpb_write, isc_tpb_concurrency, isc_tpb_wait, isc_tpb_lock_timeout, 4,
                 static_cast<char>(s & 0xff), static_cast<char>((s >> 8) & 0xff), static_cast<char>((s >> 16) & 0xff),
                 static_cast<char>((s >> 24) & 0xff)};
    }
};

std::function<bool(qint64)> &encerrarDono() {
    static std::function<bool(qint64)> f;
    return f;
}

} // namespace

extern "C" ISC_STATUS ISC_EXPORT_VARARG isc_start_transaction(ISC_STATUS *status, isc_tr_handle *transacao, short quantos, ...) {
    std::vector<TParteTransacao> partes(static_cast<size_t>(quantos > 0 ? quantos : 0));
    const TParametrosEspera espera;
    va_list args;
    va_start(args, quantos);
    for (TParteTransacao &p : partes) {
        p.banco = va_arg(args, isc_db_handle *);
        p.tamanho = va_arg(args, int);
        p.parametros = va_arg(args, const char *);
        if (p.tamanho == 0 || !p.parametros) {
            p.tamanho = espera.tamanho;
            p.parametros = espera.bytes.data();
        }
    }
    va_end(args);
    return isc_start_multiple(status, transacao, quantos, partes.data());
}

TSemEsperaTrava::TSemEsperaTrava() { ++t_semEspera; }
TSemEsperaTrava::~TSemEsperaTrava() { --t_semEspera; }

void Definir_Espera_Trava_Teste(int segundos) { g_esperaTeste.store(segundos, std::memory_order_relaxed); }

void Ao_Esgotar_Espera_Trava(std::function<bool(qint64)> encerrar) { encerrarDono() = std::move(encerrar); }

namespace {

const QString &mensagemEsgotada() {
    static const QString m =
        QStringLiteral("Os dados estão sendo gravados em outra estação. Nada foi gravado; tente novamente.");
    return m;
}

} // namespace

bool Espera_Esgotada(const ErroBanco &erro) { return erro.conflito() && erro.mensagem() == mensagemEsgotada(); }

ErroBanco Classificar_Espera(const ErroBanco &erro, qint64 esperouMs) {
    if (!erro.conflito() || erro.conexaoPerdida() || Espera_Esgotada(erro)) return erro;
    const bool esgotada = erro.textoServidor().contains(QLatin1String("lock time-out"), Qt::CaseInsensitive) ||
                          esperouMs >= static_cast<qint64>(esperaSegundos() - 1) * 1000 - 100;
    return esgotada ? ErroBanco(mensagemEsgotada(), erro.textoServidor(), false, true) : erro;
}

bool Encerrar_Dono_Da_Trava(const ErroBanco &erro) {
    if (!Espera_Esgotada(erro) || !encerrarDono()) return false;
    // The server names the transaction that holds the row: "concurrent transaction number is N".
    static const QRegularExpression numero(QStringLiteral("concurrent transaction number is (\\d+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = numero.match(erro.textoServidor());
    if (!m.hasMatch()) return false;
    try {
        return encerrarDono()(m.captured(1).toLongLong());
    } catch (const ErroBanco &) {
        // The look at the holder failed (the server is gone too): the wait's own error stands.
        return false;
    }
}
