#include "shell/registro/gravar_registro.h"

#include "shell/banco/chave_primaria.h"
#include "shell/comum/dialogos.h"
#include "shell/banco/dm2.h"
#include "shell/comum/pasta_programa.h"
#include "shell/registro/sql_pendente.h"

#include <QFile>
#include <QSqlError>

namespace {

TModoNuvem &g_modo = Modo_Nuvem();
TGravar_Registro g_registro;

TPoolConsultas &pool() {
    if (!Pool_Consultas()) Criar_Queries();
    return *Pool_Consultas();
}

void exigirIdentificador(const QString &nome) {
    if (!Identificador_Sql_Valido(nome)) {
        g_registro.Limpar();
        throw ErroGravacao(QStringLiteral("Nome de tabela ou campo inválido na gravação: \"%1\".").arg(nome.left(80)));
    }
}

void guardarPar(const QString &tabela, const QString &campo, const TValorSql &valor) {
    exigirIdentificador(tabela);
    exigirIdentificador(campo);
    if (static_cast<int>(g_registro.pares.size()) >= TGravar_Registro::kMaximoCampos) {
        g_registro.Limpar();
        throw ErroGravacao(QStringLiteral("O registro da tabela %1 passou de %2 campos; nada foi gravado.")
                               .arg(tabela.toLower())
                               .arg(TGravar_Registro::kMaximoCampos));
    }
    g_registro.pares.push_back({campo, valor});
}

// " and c = v" for each condition, in the dialect given by `escrever`; "is null" for a null.
template <class F> QString condicoesSql(const std::vector<TParSql> &condicoes, F escrever) {
    QString s;
    for (const TParSql &c : condicoes) {
        s += QStringLiteral(" and ") + c.campo;
        s += c.valor.nulo() ? QStringLiteral(" is null") : QStringLiteral("=") + escrever(c.valor);
    }
    return s;
}

template <class F> QString chaveSql(const QString &campo, const TValorSql &valor, F escrever) {
    return campo + (valor.nulo() ? QStringLiteral(" is null") : QStringLiteral("=") + escrever(valor));
}

// ---- local statements: parameters bound, text only from identifiers

struct ComandoLocal {
    QString sql;
    QVariantList parametros;
};

ComandoLocal whereLocal(const QString &campo, const TValorSql &valor, const std::vector<TParSql> &condicoes) {
    ComandoLocal c;
    c.sql = QStringLiteral(" where ") + campo;
    if (valor.nulo()) {
        c.sql += QStringLiteral(" is null");
    } else {
        c.sql += QStringLiteral(" = ?");
        c.parametros << valor.Parametro();
    }
    for (const TParSql &p : condicoes) {
        c.sql += QStringLiteral(" and ") + p.campo;
        if (p.valor.nulo()) {
            c.sql += QStringLiteral(" is null");
        } else {
            c.sql += QStringLiteral(" = ?");
            c.parametros << p.valor.Parametro();
        }
    }
    return c;
}

void executarLocal(TConsulta &q, const ComandoLocal &c, bool abrir) {
    q.Close();
    q.ClearParams();
    q.SetSQL(c.sql);
    for (const QVariant &v : c.parametros) q.AddParam(v);
    if (abrir)
        q.Open();
    else
        q.ExecSQL();
}

// The local statement as text, for the operator's report of a failure.
QString textoLocalInsert(const QString &tabela, const std::vector<TParSql> &pares) {
    QStringList campos, valores;
    for (const TParSql &p : pares) {
        campos << p.campo;
        valores << Sql_Firebird(p.valor);
    }
    return QStringLiteral("insert into %1 (%2) values (%3)").arg(tabela, campos.join(QLatin1Char(',')), valores.join(QLatin1Char(',')));
}

// ---- cloud

// Values of the cloud statements, in the cloud's dialect.
QString sqlNuvem(const TValorSql &valor) { return Dialeto_MySQL().Valor(valor); }

// Runs a cloud statement (a select into `resultado`); false, with the cloud's own text in `erro`,
// when it failed.
bool executarNuvem(const QString &sql, QString *erro = nullptr, TConsulta *resultado = nullptr) {
    try {
        if (resultado) {
            resultado->SetSQL(sql);
            resultado->Open();
        } else {
            auto q = Nova_Consulta_Nuvem();
            q->SetSQL(sql);
            q->ExecSQL();
        }
        return true;
    } catch (const ErroBanco &e) {
        if (erro) *erro = e.textoServidor();
        return false;
    }
}

void salvarMysqlTxt(const QString &erro, const QString &sql) {
    QFile f(Caminho_Programa(QStringLiteral("mysql.txt")));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write((erro + QLatin1Char('\n') + sql.trimmed()).toUtf8() + '\n');
}

} // namespace

TGravar_Registro &Registro_Gravar() { return g_registro; }


void Complemento_Where(const QString &campo, const TValorSql &valor) {
    exigirIdentificador(campo);
    g_registro.condicoes.push_back({campo, valor});
}

// ---------------------------------------------------------------- cloud statements

QString Sql_Nuvem_Contar(const QString &tabela, const QString &campo, const TValorSql &valor,
                         const std::vector<TParSql> &condicoes) {
    return QStringLiteral("select count(%1) as tot from %2 where %3%4")
        .arg(campo, tabela.toLower(), chaveSql(campo, valor, sqlNuvem), condicoesSql(condicoes, sqlNuvem));
}

QString Sql_Nuvem_Update(const QString &tabela, const std::vector<TParSql> &pares, const QString &campo,
                         const TValorSql &valor, const std::vector<TParSql> &condicoes) {
    QStringList lista;
    for (const TParSql &p : pares) lista << p.campo + QLatin1Char('=') + sqlNuvem(p.valor);
    return QStringLiteral("update %1 set %2 where %3%4")
        .arg(tabela.toLower(), lista.join(QLatin1Char(',')), chaveSql(campo, valor, sqlNuvem),
             condicoesSql(condicoes, sqlNuvem));
}

QString Sql_Nuvem_Insert(const QString &tabela, const std::vector<TParSql> &pares) {
    QStringList campos, valores;
    for (const TParSql &p : pares) {
        campos << p.campo;
        valores << sqlNuvem(p.valor);
    }
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(tabela.toLower(), campos.join(QLatin1Char(',')), valores.join(QLatin1Char(',')));
}

QString Sql_Nuvem_Insert_Se_Ausente(const QString &tabela, const std::vector<TParSql> &pares, const QString &campo,
                                    const TValorSql &valor, const std::vector<TParSql> &condicoes) {
    QStringList campos, valores;
    for (const TParSql &p : pares) {
        campos << p.campo;
        valores << sqlNuvem(p.valor);
    }
    return Dialeto_MySQL().Insert_Se_Ausente(tabela.toLower(), campos, valores,
                                             chaveSql(campo, valor, sqlNuvem) + condicoesSql(condicoes, sqlNuvem));
}

QString Sql_Nuvem_Delete(const QString &tabela, const QString &campo, const TValorSql &valor,
                         const std::vector<TParSql> &condicoes) {
    return QStringLiteral("delete from %1 where %2%3")
        .arg(tabela.toLower(), chaveSql(campo, valor, sqlNuvem), condicoesSql(condicoes, sqlNuvem));
}

// ---------------------------------------------------------------- writers

void Gravar_SQL_Pendente(const QString &tabela, const QString &campo, const TValorSql &valor, const QString &operacao) {
    const std::vector<TParSql> pares = g_registro.pares;
    const std::vector<TParSql> condicoes = g_registro.condicoes;
    g_registro.Limpar();
    const QString op = operacao.trimmed().toUpper();
    if (op == QLatin1String("INSERT")) {
        Enfileirar_SQL_Pendente(Sql_Nuvem_Insert(tabela, pares));
    } else if (op == QLatin1String("UPDATE")) {
        Enfileirar_SQL_Pendente(Sql_Nuvem_Update(tabela, pares, campo, valor, condicoes));
    } else {
        Enfileirar_SQL_Pendente(Sql_Nuvem_Update(tabela, pares, campo, valor, condicoes));
        Enfileirar_SQL_Pendente(Sql_Nuvem_Insert_Se_Ausente(tabela, pares, campo, valor, condicoes));
    }
}

bool Gravar_Registro(const QString &tabela, const QString &campo, const TValorSql &valor, bool executar) {
    try {
        guardarPar(tabela, campo, valor);
        const QString t = tabela.toLower();
        if (g_modo.Nivel_Estacao == 3) g_modo.Replicar_Nuvem = 1;
        if (!executar) {
            // Conditions belong to the execute call that follows them.
            g_registro.condicoes.clear();
            if (DM2) DM2->IBTransaction1.CommitRetaining();
            return true;
        }

        QString operacao;
        if (g_modo.Nivel_Estacao <= 2) {
            TPoolConsultas &p = pool();
            const ComandoLocal onde = whereLocal(campo, valor, g_registro.condicoes);
            ComandoLocal contar{QStringLiteral("select count(%1) as tot from %2").arg(campo, t) + onde.sql, onde.parametros};
            executarLocal(p.Qy_Registro_Contar, contar, true);
            const qint64 tot = p.Qy_Registro_Contar.FieldByName(QStringLiteral("tot")).AsLargeInt();
            p.Qy_Registro_Contar.Close();
            if (tot != 0) {
                operacao = QStringLiteral("UPDATE");
                ComandoLocal upd;
                QStringList lista;
                for (const TParSql &par : g_registro.pares) {
                    lista << par.campo + QStringLiteral(" = ?");
                    upd.parametros << par.valor.Parametro();
                }
                upd.sql = QStringLiteral("update %1 set %2").arg(t, lista.join(QLatin1Char(','))) + onde.sql;
                upd.parametros += onde.parametros;
                executarLocal(p.Qy_Registro_Gravar, upd, false);
                DM2->IBTransaction1.CommitRetaining();
            } else {
                operacao = QStringLiteral("INSERT");
                ComandoLocal ins;
                QStringList campos, marcas;
                for (const TParSql &par : g_registro.pares) {
                    campos << par.campo;
                    marcas << QStringLiteral("?");
                    ins.parametros << par.valor.Parametro();
                }
                ins.sql = QStringLiteral("insert into %1 (%2) values (%3)")
                              .arg(t, campos.join(QLatin1Char(',')), marcas.join(QLatin1Char(',')));
                try {
                    executarLocal(p.Qy_Registro_Gravar, ins, false);
                    DM2->IBTransaction1.CommitRetaining();
                } catch (const ErroBanco &e) {
                    // The record is not in the local database: it must not reach the cloud alone.
                    const QString texto = textoLocalInsert(t, g_registro.pares);
                    g_registro.Limpar();
                    if (e.conexaoPerdida()) throw;
                    dialogos().aviso(e.mensagem());
                    dialogos().aviso(texto);
                    return false;
                }
            }
        }

        if (g_modo.Nivel_Replicacao >= 2 && g_modo.Replicar_Nuvem == 1) {
            bool enviado = false;
            if (Nuvem_Conectada()) {
                auto contagem = Nova_Consulta_Nuvem();
                if (executarNuvem(Sql_Nuvem_Contar(t, campo, valor, g_registro.condicoes), nullptr, contagem.get()) &&
                    !contagem->IsEmpty()) {
                    const bool existe = contagem->Fields(0).AsLargeInt() != 0;
                    const QString sql = existe ? Sql_Nuvem_Update(t, g_registro.pares, campo, valor, g_registro.condicoes)
                                               : Sql_Nuvem_Insert(t, g_registro.pares);
                    enviado = executarNuvem(sql);
                    // What failed in the cloud is queued as the cloud saw it.
                    if (!enviado) operacao = existe ? QStringLiteral("UPDATE") : QStringLiteral("INSERT");
                } else {
                    operacao.clear();
                }
            } else {
                g_modo.Conectado_Nuvem = false;
            }
            if (!enviado) Gravar_SQL_Pendente(t, campo, valor, operacao);
        }
        g_registro.Limpar();
        if (DM2) DM2->IBTransaction1.CommitRetaining();
        return true;
    } catch (...) {
        g_registro.Limpar();
        throw;
    }
}

void Excluir_Registro(const QString &tabela, const QString &campo, const TValorSql &valor) {
    try {
        exigirIdentificador(tabela);
        exigirIdentificador(campo);
        if (g_modo.Nivel_Estacao == 3) g_modo.Replicar_Nuvem = 1;
        if (g_modo.Nivel_Estacao <= 2) {
            DM2->IBTransaction1.CommitRetaining();
            const ComandoLocal onde = whereLocal(campo, valor, g_registro.condicoes);
            executarLocal(pool().Qy_Registro_Gravar, {QStringLiteral("delete from ") + tabela + onde.sql, onde.parametros},
                          false);
            DM2->IBTransaction1.CommitRetaining();
        }
        if (g_modo.Nivel_Replicacao >= 2 && g_modo.Replicar_Nuvem == 1) {
            const QString sql = Sql_Nuvem_Delete(tabela, campo, valor, g_registro.condicoes);
            if (!Nuvem_Conectada() || !executarNuvem(sql)) Enfileirar_SQL_Pendente(sql);
        }
        g_registro.condicoes.clear();
        if (DM2) DM2->IBTransaction1.CommitRetaining();
    } catch (...) {
        g_registro.condicoes.clear();
        throw;
    }
}

void Gravar_Registro_Nuvem(const QString &tabela, const QString &campo, const TValorSql &valor, bool executar) {
    guardarPar(tabela, campo, valor);
    if (!executar) return;
    const QString t = tabela.toLower();
    const std::vector<TParSql> pares = g_registro.pares;
    const std::vector<TParSql> semCondicoes;
    // Conditions are not part of this writer; those already set stay for the next record writer.
    g_registro.pares.clear();
    if (Nuvem_Conectada() && g_modo.Nivel_Estacao >= 2) {
        auto sonda = Nova_Consulta_Nuvem();
        QString erro;
        const QString probe = QStringLiteral("select %1 from %2 where %3 limit 1").arg(campo, t, chaveSql(campo, valor, sqlNuvem));
        if (executarNuvem(probe, &erro, sonda.get())) {
            const bool existe = !sonda->IsEmpty();
            const QString sql = existe ? Sql_Nuvem_Update(t, pares, campo, valor, semCondicoes) : Sql_Nuvem_Insert(t, pares);
            if (executarNuvem(sql, &erro)) return;
            salvarMysqlTxt(erro, sql);
            Enfileirar_SQL_Pendente(sql);
            return;
        }
    }
    // Not sent: kept for the replay when the store has a cloud, as an update and an insert that
    // runs only when the update found no row.
    if (g_modo.Nivel_Replicacao >= 2) {
        Enfileirar_SQL_Pendente(Sql_Nuvem_Update(t, pares, campo, valor, semCondicoes));
        Enfileirar_SQL_Pendente(Sql_Nuvem_Insert_Se_Ausente(t, pares, campo, valor, semCondicoes));
    }
}

bool Data_Hora_Servidor() {
    if (!g_modo.Conectado_Nuvem || !Nuvem_Conectada()) return false;
    auto q = Nova_Consulta_Nuvem();
    if (!executarNuvem(QStringLiteral("SELECT NOW() AS data"), nullptr, q.get()) || q->IsEmpty()) return false;
    const QDateTime d = q->Fields(0).Value().toDateTime();
    if (!d.isValid()) return false;
    g_modo.Data_Servidor = d;
    return true;
}
