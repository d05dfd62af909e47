/*
 * Repeating timers that run on a QTimer or on the manual clock held in g_relogio, chosen whenever
 * a timer is armed. A timer enrols with the clock in its constructor, so the clock has to exist
 * before the timers it drives.
 */
#include "floor/temporizador.h"

#include <algorithm>

namespace {
TRelogioManual *g_relogio = nullptr;
}

TTemporizador::TTemporizador(int intervaloMs, bool ativo, QObject *pai) : QObject(pai), intervalo_(intervaloMs), ativo_(ativo) {
    connect(&timer_, &QTimer::timeout, this, &TTemporizador::disparar);
    if (g_relogio) g_relogio->inscrever(this);
    armar();
}

TTemporizador::~TTemporizador() {
    if (g_relogio) g_relogio->retirar(this);
}

void TTemporizador::SetInterval(int ms) {
    intervalo_ = ms;
    armar();
}

void TTemporizador::SetEnabled(bool ativo) {
    if (ativo == ativo_) return;
    ativo_ = ativo;
    armar();
}

void TTemporizador::armar() {
    timer_.stop();
    if (!ativo_) return;
    if (g_relogio) {
        proximo_ = g_relogio->agora() + intervalo_;
        return;
    }
    timer_.start(intervalo_);
}

void TTemporizador::disparar() {
    if (!ativo_) return;
    // Counts from the due time, so a 100 ms timer ticks at 100, 200, 300. Done before OnTimer, so
    // that a SetInterval inside the handler has the last word.
    if (g_relogio) proximo_ += intervalo_;
    if (OnTimer) OnTimer();
}

TRelogioManual::TRelogioManual() { g_relogio = this; }
TRelogioManual::~TRelogioManual() {
    if (g_relogio == this) g_relogio = nullptr;
}

TRelogioManual *TRelogioManual::Atual() { return g_relogio; }

void TRelogioManual::inscrever(TTemporizador *t) { timers_.push_back(t); }
void TRelogioManual::retirar(TTemporizador *t) { timers_.erase(std::remove(timers_.begin(), timers_.end(), t), timers_.end()); }

void TRelogioManual::Avancar(qint64 ms) {
    const qint64 fim = agora_ + ms;
    // The earliest due timer is searched again after each tick, because a handler may stop or
    // re-arm timers.
    for (;;) {
        TTemporizador *proximo = nullptr;
        for (TTemporizador *t : timers_)
            if (t->Enabled() && t->proximo() <= fim && (!proximo || t->proximo() < proximo->proximo())) proximo = t;
        if (!proximo) break;
        agora_ = std::max(agora_, proximo->proximo());
        proximo->disparar();
    }
    agora_ = fim;
}
