#include "shell/banco/resumo_dobra.h"

#include "shell/banco/dm2.h"
#include "shell/banco/espera_trava.h"
#include "shell/banco/resumo_garcons.h"
#include "shell/banco/resumo_vendidos.h"

#include <algorithm>
#include <set>

namespace {

QString lista(const std::set<QDate> &datas) {
    QStringList l;
    for (const QDate &d : datas) l << QStringLiteral("'%1'").arg(d.toString(Qt::ISODate));
    return l.join(QStringLiteral(", "));
}

// Whether a day or month of the rows `onde` picks of `tabela` holds more sets than a fold waits for.
bool conjuntosDemais(const QString &tabela, const QString &onde) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select first 1 1 from %1 where %2 group by nivel, data having count(distinct transacao) > %3")
                  .arg(tabela, onde)
                  .arg(std::max(1, Conjuntos_Sem_Dobrar())));
    q->Open();
    return !q->Eof();
}

} // namespace

int &Conjuntos_Sem_Dobrar() {
    static int conjuntos = 4;
    return conjuntos;
}

QString Onde_Dobrar_Resumos(const std::vector<QDate> &dias) {
    std::set<QDate> d, m;
    for (const QDate &dia : dias) {
        if (!dia.isValid()) continue;
        d.insert(dia);
        m.insert(QDate(dia.year(), dia.month(), 1));
    }
    if (d.empty()) return QStringLiteral("1 = 1");
    return QStringLiteral("(NIVEL = 'D' AND DATA IN (%1)) OR (NIVEL = 'M' AND DATA IN (%2))").arg(lista(d), lista(m));
}

QStringList Comandos_Dobrar_Resumos(const QString &onde) {
    return Comandos_Dobrar_Vendidos(onde) + Comandos_Dobrar_Garcons(onde);
}

bool Dobrar_Resumos(const std::vector<QDate> &dias) {
    if (!DM2 || dias.empty() || DM2->IBTransaction1.InTransaction()) return false;
    const QString onde = Onde_Dobrar_Resumos(dias);
    if (onde == QLatin1String("1 = 1")) return false;
    QStringList comandos;
    if (conjuntosDemais(QStringLiteral("PRODUTOS_VENDIDOS_RESUMO"), onde)) comandos << Comandos_Dobrar_Vendidos(onde);
    if (conjuntosDemais(QStringLiteral("GARCONS_RESUMO"), onde)) comandos << Comandos_Dobrar_Garcons(onde);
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
        throw;
    }
}
