#pragma once
// The parts of bringing the cloud back to a restored store that belong to the subsystems built on
// the shell (the app orders, whose tables the apps share and the comparison of the mirror tables
// leaves alone). A step runs after the mirror tables, on the same snapshot of the store (the data
// container's queries read it) and the same cloud connection, and returns the lines the operator
// reads with the counts (none when it found nothing to do). It throws ErroBanco to stop the work:
// the restore's marker stays and the next cloud connection runs every step again, so a step must
// find nothing to do on a second run. One step per name; registering a name again replaces it.

#include <QString>
#include <QStringList>

#include <functional>

class TConexaoDireta;

using TPassoNuvemRestaurada = std::function<QStringList(TConexaoDireta &nuvem)>;
void Registrar_Passo_Nuvem_Restaurada(const QString &nome, TPassoNuvemRestaurada passo);
