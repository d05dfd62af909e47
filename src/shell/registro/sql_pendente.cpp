#include "shell/registro/sql_pendente.h"

#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/esquema_base.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/pasta_programa.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <optional>
#include <vector>

namespace {

TPoolConsultas &pool() {
    if (!Pool_Consultas()) Criar_Queries();
    return *Pool_Consultas();
}

void salvarDiagnostico(const QString &sql) {
    QFile f(Caminho_Programa(QStringLiteral("SQL_PENDENTE.txt")));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(sql.trimmed().toUtf8() + '\n');
}

QString texto(const TCampo &c) {
    const QVariant v = c.Value();
    if (v.isNull()) return {};
    return (v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString()).trimmed();
}

QVariant textoOuNulo(const QString &s) { return s.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s); }

struct TLinhaPendente {
    qint64 id = 0;
    QString sql, antes, depois, marca;
};

// The cloud's table of the marks it has run: made when missing, once a run (again after a
// statement on it failed). A cloud where it cannot be made still gets its statements, without
// the guard against a second run.
// The sending thread and the user-interface thread both send (each on connections of its own).
enum class TMarcas { Desconhecido, Disponivel, Indisponivel };
std::atomic<TMarcas> g_marcas{TMarcas::Desconhecido};
constexpr int kDiasMarcas = 30;

bool marcasDisponiveis(TConexaoDireta &nuvem) {
    if (g_marcas == TMarcas::Desconhecido) {
        try {
            auto q = std::make_unique<TConsulta>(nuvem);
            q->SetSQL(QStringLiteral("CREATE TABLE IF NOT EXISTS sql_pendente_aplicado (MARCA varchar(36) NOT NULL, "
                                     "DATA datetime DEFAULT NULL, PRIMARY KEY (MARCA))") +
                      Dialeto_MySQL().Opcoes_Tabela());
            q->ExecSQL();
            g_marcas = TMarcas::Disponivel;
        } catch (const ErroBanco &e) {
            if (e.conexaoPerdida()) throw;
            g_marcas = TMarcas::Indisponivel;
        }
    }
    return g_marcas == TMarcas::Disponivel;
}

// Marks older than a month belong to rows long gone from every outbox: dropped now and then.
void podarMarcas(TConexaoDireta &nuvem) {
    static std::atomic<qint64> ultima{0};
    const qint64 agora = QDateTime::currentMSecsSinceEpoch();
    qint64 antes = ultima.load();
    if (antes != 0 && agora - antes < 3600 * 1000) return;
    if (!ultima.compare_exchange_strong(antes, agora)) return;
    try {
        auto q = std::make_unique<TConsulta>(nuvem);
        q->SetSQL(QStringLiteral("delete from sql_pendente_aplicado where DATA < date_sub(now(), interval %1 day)").arg(kDiasMarcas));
        q->ExecSQL();
    } catch (const ErroBanco &) {
    }
}

std::vector<TLinhaPendente> lerFila(TConexaoDireta &lateral, qint64 ateId) {
    TConsulta ler(lateral);
    // The bound as a 64-bit value: as the integer the column is, the largest would not fit.
    ler.SetSQL(QStringLiteral("select ID, SQL, SQL_ANTES, SQL_DEPOIS, MARCA from SQL_PENDENTE where ID <= cast(? as bigint) "
                              "order by ID"));
    ler.AddParam(ateId);
    ler.Open();
    std::vector<TLinhaPendente> linhas;
    for (ler.First(); !ler.Eof(); ler.Next()) {
        TLinhaPendente l;
        l.id = ler.Fields(0).AsLargeInt();
        l.sql = texto(ler.Fields(1));
        l.antes = texto(ler.Fields(2));
        l.depois = texto(ler.Fields(3));
        l.marca = texto(ler.Fields(4));
        linhas.push_back(std::move(l));
    }
    return linhas;
}

} // namespace

qint64 Enfileirar_SQL_Pendente(const QString &sql, const QString &antes, const QString &depois) {
    TConsulta &q = pool().Qy_SQL_Pendente_Id;
    q.Close();
    q.ClearParams();
    // The id is a step of the sequence: never undone, never shared, never lower than a row
    // queued before it.
    q.SetSQL(QStringLiteral("insert into SQL_PENDENTE (ID, SQL, SQL_ANTES, SQL_DEPOIS, MARCA) values (gen_id(%1, 1), ?, ?, ?, "
                            "uuid_to_char(gen_uuid())) returning ID")
                 .arg(kGeradorSqlPendente));
    q.AddParam(sql);
    q.AddParam(textoOuNulo(antes));
    q.AddParam(textoOuNulo(depois));
    q.ExecSQL();
    const qint64 id = q.Fields(0).AsLargeInt();
    q.Close();
    q.ClearParams();
    DM2->IBTransaction1.CommitRetaining();
    return id;
}

namespace {

// The row's statements, unless its mark says the cloud has run them already: the mark goes in
// with them, in the cloud transaction the caller holds open.
void executarNaNuvem(TConexaoDireta &nuvem, const TLinhaPendente &l, bool marcas, QString &emCurso) {
    if (marcas && !l.marca.isEmpty()) {
        TConsulta marca(nuvem);
        marca.SetSQL(QStringLiteral("insert ignore into sql_pendente_aplicado (MARCA, DATA) values (?, now())"));
        marca.AddParam(l.marca);
        marca.ExecSQL();
        if (marca.RowsAffected() == 0) return;
    }
    for (const QString *sql : {&l.antes, &l.sql, &l.depois}) {
        if (sql->isEmpty()) continue;
        emCurso = *sql;
        TConsulta c(nuvem);
        c.SetSQL(*sql);
        c.ExecSQL();
    }
}

enum class TTomada { Tomada, Ausente, Ocupada };

// Takes the row in the side connection's open block: Ausente when it is not there any more (sent
// meanwhile), Ocupada when another workstation held it past the wait (left to it).
TTomada tomar(TConexaoDireta &lateral, const TLinhaPendente &l) {
    TConsulta apagar(lateral);
    apagar.SetSQL(QStringLiteral("delete from SQL_PENDENTE where ID = ?"));
    apagar.AddParam(l.id);
    try {
        apagar.ExecSQL();
    } catch (const ErroBanco &e) {
        if (e.conexaoPerdida()) throw;
        return TTomada::Ocupada;
    }
    return apagar.RowsAffected() > 0 ? TTomada::Tomada : TTomada::Ausente;
}

// Rows sent together: one block of the side connection takes them, one cloud transaction runs
// them with their marks, and the block's commit removes them once the cloud has committed.
constexpr std::size_t kLinhasPorLote = 100;

// The rows in one go. False when the cloud refused any of them or went away: the cloud
// transaction and the taking are both undone, as if nothing had been tried, and the rows go one
// by one, where each one's failure keeps it alone.
bool replicarLote(TConexaoDireta &lateral, TConexaoDireta &nuvem, const TLinhaPendente *inicio, const TLinhaPendente *fim,
                  bool marcas, TResultadoReplay &r) {
    std::optional<TBlocoSql> tomada;
    std::vector<const TLinhaPendente *> tomadas;
    try {
        tomada.emplace(lateral);
        for (const TLinhaPendente *l = inicio; l != fim; ++l)
            if (tomar(lateral, *l) == TTomada::Tomada) tomadas.push_back(l);
    } catch (const ErroBanco &e) {
        if (e.conexaoPerdida()) throw;
        return false;
    }
    if (tomadas.empty()) return true;
    try {
        TBlocoSql bloco(nuvem);
        QString emCurso;
        for (const TLinhaPendente *l : tomadas) executarNaNuvem(nuvem, *l, marcas, emCurso);
        bloco.Confirmar();
    } catch (const ErroBanco &) {
        return false;
    }
    try {
        tomada->Confirmar();
    } catch (const ErroBanco &e) {
        // The cloud has run them; the rows stay, and their marks keep them from running again.
        if (e.conexaoPerdida()) throw;
        r.falhas += static_cast<int>(tomadas.size());
        r.ultimoErro = e.textoServidor();
        return true;
    }
    r.executados += static_cast<int>(tomadas.size());
    return true;
}

} // namespace

TResultadoReplay Replicar_SQL_Pendente(qint64 ateId) {
    if (!Nuvem_Conectada() || !DM2) return {};
    TConexaoDireta lateral(DM2->banco.conexaoLateral(), Dialeto_Firebird());
    return Replicar_SQL_Pendente_Em(lateral, Conexao_Direta_Nuvem(), ateId);
}

TResultadoReplay Replicar_SQL_Pendente_Em(TConexaoDireta &lateral, TConexaoDireta &nuvem, qint64 ateId) {
    TResultadoReplay r;
    r.conectado = true;
    const std::vector<TLinhaPendente> linhas = lerFila(lateral, ateId);
    if (linhas.empty()) return r;
    bool marcas = false;
    try {
        marcas = marcasDisponiveis(nuvem);
    } catch (const ErroBanco &) {
        r.nuvemPerdida = true;
        return r;  // the cloud went away: the rows wait
    }
    if (marcas && ateId == std::numeric_limits<qint64>::max()) podarMarcas(nuvem);

    // The rows of a save (and what was queued before them) in one exchange; one by one where
    // that fails.
    std::vector<const TLinhaPendente *> umaAUma;
    for (std::size_t i = 0; i < linhas.size(); i += kLinhasPorLote) {
        const std::size_t fim = std::min(linhas.size(), i + kLinhasPorLote);
        if (fim - i > 1 && replicarLote(lateral, nuvem, &linhas[i], linhas.data() + fim, marcas, r)) continue;
        for (std::size_t j = i; j < fim; ++j) umaAUma.push_back(&linhas[j]);
        // What follows the failed ones goes one by one as well, in its order behind them.
        for (std::size_t j = fim; j < linhas.size(); ++j) umaAUma.push_back(&linhas[j]);
        break;
    }

    for (const TLinhaPendente *pl : umaAUma) {
        const TLinhaPendente &l = *pl;
        // Taken first: a row that another workstation holds is waited for and then left to it.
        std::optional<TBlocoSql> tomada;
        try {
            tomada.emplace(lateral);
            if (tomar(lateral, l) != TTomada::Tomada) continue;  // sent meanwhile, or another workstation's
        } catch (const ErroBanco &e) {
            if (e.conexaoPerdida()) throw;
            continue;
        }

        // The row's statements and its mark in one cloud transaction: all of them or none.
        QString emCurso = l.sql;
        const auto executar = [&] {
            TBlocoSql bloco(nuvem);
            executarNaNuvem(nuvem, l, marcas, emCurso);
            bloco.Confirmar();
        };
        try {
            try {
                executar();
            } catch (const ErroBanco &e) {
                // The table of marks gone from the cloud (a database put back): made again, once.
                if (!marcas || e.conexaoPerdida() ||
                    !e.textoServidor().contains(QLatin1String("sql_pendente_aplicado"), Qt::CaseInsensitive))
                    throw;
                g_marcas = TMarcas::Desconhecido;
                marcas = marcasDisponiveis(nuvem);
                emCurso = l.sql;
                executar();
            }
        } catch (const ErroBanco &e) {
            ++r.falhas;
            r.ultimoErro = e.textoServidor();
            salvarDiagnostico(emCurso);
            // The row stays (its taking is undone); without the cloud the rest would fail alike.
            if (e.conexaoPerdida()) {
                r.nuvemPerdida = true;
                break;
            }
            continue;
        }

        try {
            tomada->Confirmar();
        } catch (const ErroBanco &e) {
            // The cloud has run it; the row stays, and its mark keeps it from running again.
            if (e.conexaoPerdida()) throw;
            ++r.falhas;
            r.ultimoErro = e.textoServidor();
            continue;
        }
        ++r.executados;
    }
    return r;
}

int Contar_SQL_Pendente() {
    if (!DM2 || !DM2->banco.Connected()) return -1;
    try {
        auto q = DM2->Nova_Consulta();
        q->SetSQL(QStringLiteral("select count(*) from SQL_PENDENTE"));
        q->Open();
        return q->IsEmpty() ? 0 : q->Fields(0).AsInteger();
    } catch (const ErroBanco &) {
        return -1;
    }
}
