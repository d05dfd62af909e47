#include "shell/registro/sql_pendente.h"

#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/esquema_base.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/pasta_programa.h"

#include <QFile>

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
    auto nuvem = Nova_Consulta_Nuvem();
    TTransacaoLocal &transacao = DM2->IBTransaction1;

    TConsulta &ler = pool().Qy_SQL_Pendente_Ler;
    ler.Close();
    ler.ClearParams();
    ler.SetSQL(QStringLiteral("select ID, SQL from SQL_PENDENTE order by ID"));
    ler.Open();
    TConsulta &apagar = pool().Qy_SQL_Pendente_Apagar;
    const auto apagarLinha = [&apagar](qint64 id) {
        apagar.Close();
        apagar.ClearParams();
        apagar.SetSQL(QStringLiteral("delete from SQL_PENDENTE where ID = ?"));
        apagar.AddParam(id);
        apagar.ExecSQL();
    };
    for (ler.First(); !ler.Eof(); ler.Next()) {
        const qint64 id = ler.FieldByName(QStringLiteral("ID")).AsLargeInt();
        const QVariant bruto = ler.FieldByName(QStringLiteral("SQL")).Value();
        const QString sql = (bruto.typeId() == QMetaType::QByteArray ? QString::fromUtf8(bruto.toByteArray())
                                                                     : bruto.toString())
                                .trimmed();
        // Every workstation with a cloud connection replays the same outbox. The row is taken
        // (deleted in an open block) before its statement runs, so a row that another
        // workstation has taken or already sent is left to it and runs only once; the delete
        // is undone when the statement fails.
        const bool bloco = !transacao.InTransaction();
        if (bloco) {
            transacao.StartTransaction();
            try {
                apagarLinha(id);
            } catch (const ErroBanco &e) {
                transacao.Rollback();
                if (e.conexaoPerdida()) throw;
                continue;  // taken by another workstation at this moment
            }
            if (apagar.RowsAffected() == 0) {
                transacao.Rollback();
                continue;
            }
        }
        try {
            nuvem->SetSQL(sql);
            nuvem->ExecSQL();
        } catch (const ErroBanco &e) {
            if (bloco) transacao.Rollback();
            ++r.falhas;
            r.ultimoErro = e.textoServidor();
            salvarDiagnostico(sql);
            continue;
        }
        if (bloco) {
            transacao.Commit();
        } else {
            apagarLinha(id);
            transacao.CommitRetaining();
        }
        ++r.executados;
    }
    ler.Close();
    return r;
}
