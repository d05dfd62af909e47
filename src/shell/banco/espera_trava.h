#pragma once
// Waits for another workstation's lock. Every transaction the program starts on the local
// database waits at most kEsperaTravaSegundos for a row another transaction holds; it then fails
// with an ErroBanco that is a conflict (conflito()) of its own kind, Espera_Esgotada, and nothing
// of it is written. A save of a live workstation holds its rows for a fraction of a second; one of
// a workstation whose network went silent before its commit holds them for as long as the server
// keeps its connection, and the operator must not sit before a frozen screen meanwhile.

#include "shell/banco/erro_banco.h"

#include <QtGlobal>

#include <functional>

inline constexpr int kEsperaTravaSegundos = 5;

// While one lives, the transactions this thread starts do not wait at all for a held row: a
// conflict fails at once. For work that may as well be left to a later run (the folding of the
// running sums) and must not keep the operator waiting behind another workstation's.
class TSemEsperaTrava {
public:
    TSemEsperaTrava();
    ~TSemEsperaTrava();
    TSemEsperaTrava(const TSemEsperaTrava &) = delete;
    TSemEsperaTrava &operator=(const TSemEsperaTrava &) = delete;
};

// Tests only: another wait for the transactions started from now on; 0 brings the constant back.
void Definir_Espera_Trava_Teste(int segundos);

// The row stayed held by another transaction for the whole bounded wait, which is spent already:
// running the work again at once would only wait as long again.
bool Espera_Esgotada(const ErroBanco &erro);

// Firebird 3 reports a wait that ran out in the words of an update conflict ("deadlock - update
// conflicts with concurrent update"), as it does the conflict met when the holder commits within
// the wait, which is worth running again at once. What tells them apart is how long the statement
// waited: the whole wait (the server counts it in whole seconds, so at least one second less).
// `erro` as it is, or, for a conflict met after `esperouMs` that long, the error of a wait that
// ran out (the same server text, the operator's message of Espera_Esgotada).
ErroBanco Classificar_Espera(const ErroBanco &erro, qint64 esperouMs);

// What ends a transaction that holds a row past the wait (the number the server named in the
// error): true when it ended the holder, so that the work may run again. Set by the subsystem that
// knows which workstations stopped answering; without it nothing is ended.
void Ao_Esgotar_Espera_Trava(std::function<bool(qint64 transacao)> encerrar);
// After an ErroBanco whose wait ran out: hands the holding transaction to that function. False
// when the error is no such wait, names no transaction, or the holder was left as it is.
bool Encerrar_Dono_Da_Trava(const ErroBanco &erro);
