#pragma once
// A call to a fiscal device or service (the SAT's library, SEFAZ's web services) can take seconds.
// The program with windows installs a runner that keeps the window drawn and tells the operator
// while such a call lasts; without one (the fiscal library on its own, a worker thread) the call
// simply runs where it is.
//
// The call given to the runner must touch nothing but what it was handed: it may run on a thread
// of its own while the user-interface thread waits for it.

#include <functional>
#include <string>

// What a runner does with a call: runs it, tells `aviso` (the operator's text, "Aguardando o
// SAT…") while it lasts, and returns once it has ended, rethrowing what it threw.
using TExecutorEspera = std::function<void(const std::string &aviso, const std::function<void()> &chamada)>;

// Installs the runner (an empty one goes back to running the calls in place).
void Definir_Executor_Espera(TExecutorEspera executor);

// Runs `chamada` through the runner installed, or in place.
void Aguardar_Externo(const std::string &aviso, const std::function<void()> &chamada);

// Whether the user-interface thread is waiting for such a call with its event loop turning (the
// runner marks it): the main window's periodic jobs stand down meanwhile.
bool Espera_Externa_Em_Curso();
void Marcar_Espera_Externa(bool emCurso);

// The operator's texts of the waits.
inline constexpr const char *kAguardandoSAT = "Aguardando o SAT…";
inline constexpr const char *kAguardandoSEFAZ = "Aguardando a SEFAZ…";
