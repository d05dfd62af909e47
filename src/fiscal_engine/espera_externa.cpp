/*
 * Runs a slow outside call through a replaceable runner kept under a mutex, or directly when none
 * is set, beside an independent atomic waiting flag.
 */
#include "fiscal_engine/espera_externa.h"

#include <atomic>
#include <mutex>

namespace {

std::mutex &trava() {
    static std::mutex m;
    return m;
}

TExecutorEspera &executor() {
    static TExecutorEspera e;
    return e;
}

std::atomic<bool> &emCurso() {
    static std::atomic<bool> e{false};
    return e;
}

} // namespace

bool Espera_Externa_Em_Curso() { return emCurso(); }

void Marcar_Espera_Externa(bool e) { emCurso() = e; }

void Definir_Executor_Espera(TExecutorEspera e) {
    std::lock_guard<std::mutex> g(trava());
    executor() = std::move(e);
}

void Aguardar_Externo(const std::string &aviso, const std::function<void()> &chamada) {
    TExecutorEspera e;
    {
        // Copies the runner and releases the lock before the call, so a long wait does not block
        // installing another.
        std::lock_guard<std::mutex> g(trava());
        e = executor();
    }
    if (e) e(aviso, chamada);
    else chamada();
}
