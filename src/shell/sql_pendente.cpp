#include "shell/sql_pendente.h"

#include "shell/chave_primaria.h"
#include "shell/dm2.h"
#include "shell/esquema_base.h"
#include "shell/gravar_registro.h"
#include "shell/pasta_programa.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace {

TPoolConsultas &pool() {
    if (!Pool_Consultas()) Criar_Queries();
    return *Pool_Consultas();
}

void salvarDiagnostico(const QString &sql) {
    QFile f(Caminho_Programa(QStringLiteral("SQL_PENDENTE.txt")));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(sql.trimmed().toUtf8() + '\n');
}

} // namespace

qint64 Enfileirar_SQL_Pendente(const QString &sql) {
    TConsulta &q = pool().Qy_SQL_Pendente_Id;
    q.Close();
    q.ClearParams();
    // The generator's draw is outside any transaction: no other workstation can get the same id.
    q.SetSQL(QStringLiteral("select next value for %1 from rdb$database").arg(kGeradorSqlPendente));
    q.Open();
    const qint64 id = q.Fields(0).AsLargeInt();
    q.Close();
    q.SetSQL(QStringLiteral("insert into SQL_PENDENTE (ID, SQL) values (?, ?)"));
    q.AddParam(id);
    q.AddParam(sql);
    q.ExecSQL();
    q.Close();
    q.ClearParams();
    DM2->IBTransaction1.CommitRetaining();
    return id;
}

TResultadoReplay Replicar_SQL_Pendente() {
    TResultadoReplay r;
    if (!Nuvem_Conectada()) return r;
    r.conectado = true;
    QSqlDatabase nuvem = Conexao_Nuvem();

    TConsulta &ler = pool().Qy_SQL_Pendente_Ler;
    ler.Close();
    ler.ClearParams();
    ler.SetSQL(QStringLiteral("select ID, SQL from SQL_PENDENTE order by ID"));
    ler.Open();
    TConsulta &apagar = pool().Qy_SQL_Pendente_Apagar;
    for (ler.First(); !ler.Eof(); ler.Next()) {
        const qint64 id = ler.FieldByName(QStringLiteral("ID")).AsLargeInt();
        const QVariant bruto = ler.FieldByName(QStringLiteral("SQL")).Value();
        const QString sql = (bruto.typeId() == QMetaType::QByteArray ? QString::fromUtf8(bruto.toByteArray())
                                                                     : bruto.toString())
                                .trimmed();
        QSqlQuery q(nuvem);
        if (!q.exec(sql)) {
            ++r.falhas;
            r.ultimoErro = q.lastError().text();
            salvarDiagnostico(sql);
            continue;
        }
        apagar.Close();
        apagar.ClearParams();
        apagar.SetSQL(QStringLiteral("delete from SQL_PENDENTE where ID = ?"));
        apagar.AddParam(id);
        apagar.ExecSQL();
        DM2->IBTransaction1.CommitRetaining();
        ++r.executados;
    }
    ler.Close();
    return r;
}
