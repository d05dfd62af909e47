#pragma once
// The periodic work of the store workstation, hung on the main window's timers: the one-second
// scheduler (minute count, cloud heartbeat, outbox replay, waiting-app-order check, internet
// check and cloud reconnection), the 5-second keep-alive ping, the end of the picture upload
// thread, and the worker that paces the new-order notifier and the iFood turn.
//
// Everything runs on the user-interface thread. The worker is a 5-second timer on that thread,
// not a thread of its own: both its jobs touch windows and the one database transaction of the
// user-interface thread, so a thread could only hand them back synchronously anyway, and a timer
// does the same without a second thread to stop. Each routine below is one tick, so the tests
// drive the clock by calling them.

#include "online_orders/api/conexao_nuvem.h"

#include <QPointer>
#include <QString>

#include <QThread>

#include <functional>

class QTimer;

// Program-wide state of the scheduler and the worker; a login does not reset it.
struct TVarAgendador {
    int Contador_Segundos = 0;
    int Minutos_Internet = 0;
    int Minutos_Reconexao = 0;
    int Minutos_Pendentes = 0;
    int Minutos_Pedidos_App = 0;
    bool Verificando_Pedidos_App = false;
    // Worker.
    int Contador_Verificar = 0;
    int Contador_Ping = 0;
    qint64 Ultimo_Pedido_App = 0;
    // The picture upload thread the settings screen started, and how to ask it to end;
    // Timer_End_Thread ends it.
    QPointer<QThread> Thread_Envio_Imagens;
    std::function<void()> Terminar_Envio_Imagens;
};
TVarAgendador &Agendador_Vars();
// Back to the values of a run that has not started, the worker stopped (tests).
void Reiniciar_Agendador();

// How many orders the new-order pop-up announces (set before it opens).
int &Pedidos_Aguardando_Popup();

// The LOG rows of the scheduler.
inline const QString kLogSemInternet = QStringLiteral("1 - computador sem internet");
inline const QString kLogSemServidorApp = QStringLiteral("1 - ausência de ping no servidor app delivery");
// Writes one LOG row (local only, like the warning screen's own row).
void Gravar_Log_Agendador(const QString &nome);

// One tick of timer_1segundo.
void Timer_1segundo_Tick();
// timer_ping: one round trip on the open cloud connection.
void Timer_Ping_Tick();
// The heartbeat: the cloud server's own time of day into app_parametros.ping. Throws ErroBanco.
void Heartbeat_Nuvem();
// Timer_End_Thread: asks the picture upload thread to end, then switches the timer off.
void Timer_End_Thread_Tick();

// One reconnection attempt with the settings of endereco.ini (5 s time-out). True when the cloud
// is connected afterwards; the worker is started when none runs.
bool Reconectar_Nuvem();

// The new-order notifier: counts the waiting app and iFood orders, points the order board's
// opening page at them, rings the bell and confirms iFood orders when configured.
void Avisar_Novos_Pedidos();

// The worker: one per program. Iniciar starts it unless one runs (true when it started now).
bool Iniciar_Worker();
bool Worker_Ativo();
// One turn of the worker, as its timer runs it: the notifier, and the iFood turn every third turn.
// An error of a job leaves a LOG row and the worker goes on.
void Turno_Worker();
// The worker's timer (null while none runs).
QTimer *Timer_Worker();

// The sound of a new order: "bell.wav" in the program's folder; missing file or device is no error.
void Tocar_Sino();
