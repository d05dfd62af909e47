#pragma once
// The batched production monitor (INI monitor_modelo_halmor "1"): a table launch only notes its
// item in temp_monitor_producao; every thirtieth tick of the map's 1.7 s timer after this
// workstation's last launch, the notes of this workstation are gathered by table order and
// product group into one monitor card each, whose full text lists the grouped items (equal
// product, name and note summed into one line).

#include <QString>

inline constexpr int kTicksMonitor = 30;

// One tick of the map's timer: counts, and on the thirtieth runs the job (the count starts
// again), then prints this workstation's table items that never went to the kitchen
// (Imprimir_Pendentes_Cozinha). Database errors reach the caller.
void Contar_Tick_Monitor(const QString &garcom);

// The job. Each group is one unit: its notes are marked, its card written and its text set
// together, or the group stays pending for the next run. `garcom` is the map's waiter box
// ("Garçom: " + it on the card). Returns the number of groups consolidated; the first database
// error or failed write ends the run (groups done before it stay done).
int Processar_Monitor_Producao(const QString &garcom);
