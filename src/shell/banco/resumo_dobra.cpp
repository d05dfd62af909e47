/*
 * Finds which days and months of the two tables of sums hold too many sets and folds those in one
 * transaction. Dates become SQL conditions, each condition is counted on each table, and only the
 * groups over the limit add their statements. The counting comes first, so a call with nothing to
 * fold returns without starting the transaction.
 */
#include "shell/banco/resumo_dobra.h"

#include "shell/banco/dm2.h"
#include "shell/banco/espera_trava.h"
#include "shell/banco/resumo_garcons.h"
#include "shell/banco/resumo_vendidos.h"

#include <algorithm>
#include <set>
#include <utility>

namespace {

// Whether the group of sums `onde` picks holds more sets than a fold waits for.
bool conjuntosDemais(const QString &tabela, const QString &onde) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(Sql_Conjuntos_Grupo(tabela, onde));
    q->Open();
    // A limit of 0 or less is read as 1, since a single set has nothing to be folded with.
    return !q->Eof() && q->Fields(0).AsInteger() > std::max(1, Conjuntos_Sem_Dobrar());
}

} // namespace

int &Conjuntos_Sem_Dobrar() {
    static int conjuntos = 4;
    return conjuntos;
}

QStringList Ondes_Grupos_Resumos(const std::vector<QDate> &dias) {
    // The set drops repeats: 30 and 31 March give three groups, two days and one month.
    std::set<std::pair<char, QDate>> grupos;
    for (const QDate &dia : dias) {
        if (!dia.isValid()) continue;
        grupos.insert({'D', dia});
        grupos.insert({'M', QDate(dia.year(), dia.month(), 1)});
    }
    QStringList r;
    for (const auto &[nivel, data] : grupos)
        r << QStringLiteral("NIVEL = '%1' AND DATA = '%2'").arg(QLatin1Char(nivel)).arg(data.toString(Qt::ISODate));
    return r;
}

QString Sql_Conjuntos_Grupo(const QString &tabela, const QString &onde) {
    return QStringLiteral("select count(distinct transacao) from %1 where %2").arg(tabela, onde);
}

QStringList Comandos_Dobrar_Resumos(const QString &onde) {
    return Comandos_Dobrar_Vendidos(onde) + Comandos_Dobrar_Garcons(onde);
}

bool Dobrar_Resumos(const std::vector<QDate> &dias) {
    // The commit below would also end a block already open on this shared transaction.
    if (!DM2 || dias.empty() || DM2->IBTransaction1.InTransaction()) return false;
    const QStringList grupos = Ondes_Grupos_Resumos(dias);
    if (grupos.isEmpty()) return false;
    QStringList comandos;
    for (const QString &onde : grupos) {
        if (conjuntosDemais(QStringLiteral("PRODUTOS_VENDIDOS_RESUMO"), onde)) comandos << Comandos_Dobrar_Vendidos(onde);
        if (conjuntosDemais(QStringLiteral("GARCONS_RESUMO"), onde)) comandos << Comandos_Dobrar_Garcons(onde);
    }
    if (comandos.isEmpty()) return true;
    const TSemEsperaTrava semEspera;
    DM2->IBTransaction1.StartTransaction();
    try {
        for (const QString &sql : comandos) {
            auto q = DM2->Nova_Consulta();
            q->SetSQL(sql);
            q->ExecSQL();
        }
        DM2->IBTransaction1.Commit();
        return true;
    } catch (const ErroBanco &e) {
        DM2->IBTransaction1.Rollback();
        // Another workstation's fold holds these rows: its fold serves for both.
        if (e.conflito() && !e.conexaoPerdida()) return false;
        // Other errors, a lost connection included, reach the caller after the rollback.
        throw;
    }
}
