#include "shell/banco/chave_primaria.h"

#include "shell/banco/comandos_preparados.h"
#include "shell/banco/esquema_base.h"
#include "shell/banco/sql_texto.h"
#include "shell/comum/variaveis_globais.h"

#include <QHash>
#include <QSqlQuery>

#include <functional>

void TProcChave::ParamByName(const QString &nome, const QVariant &valor) {
    if (nome.trimmed().compare(QLatin1String("CAMPO"), Qt::CaseInsensitive) != 0)
        throw ErroBanco(QStringLiteral("CH_PRIMARIA não tem o parâmetro %1.").arg(nome), {}, false);
    campo_ = valor.toString().trimmed();
}

namespace {

ErroBanco semContador() { return ErroBanco(QStringLiteral("Informe o contador (CAMPO) para gerar a chave."), {}, false); }

bool contadorDesconhecido(const ErroBanco &e) {
    return e.textoServidor().contains(QLatin1String("E_CH_PRIMARIA_CONTADOR"), Qt::CaseInsensitive) ||
           e.textoServidor().contains(QLatin1String("Contador desconhecido"), Qt::CaseInsensitive);
}

// An integer column of parametros without its counter (added after the schema's last step) is
// given one now, going on from the column's value, on the container's second connection with each
// statement committed on its own. False when the name is no such column.
bool criarContador(TBancoLocal &banco, const QString &campo) {
    QSqlDatabase &db = banco.conexaoLateral();
    {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("select 1 from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                                 "where rf.rdb$relation_name = 'PARAMETROS' and trim(rf.rdb$field_name) = ? "
                                 "and f.rdb$field_type in (7, 8, 16) and coalesce(f.rdb$field_scale, 0) = 0"));
        q.addBindValue(campo.trimmed().toUpper());
        if (!q.exec() || !q.next()) return false;
    }
    TExecutorEsquema x;
    x.executar = [&db](const QString &sql) { return QSqlQuery(db).exec(sql); };
    x.listar = [&db](const QString &sql) {
        QStringList l;
        QSqlQuery q(db);
        if (q.exec(sql))
            while (q.next()) l << q.value(0).toString().trimmed();
        return l;
    };
    // Another workstation may be making the same counter: what it made is used as well. The
    // trigger that follows a written column may be refused while the table is in use; the counter
    // itself is there.
    Preparar_Contadores(x, false);
    return true;
}

// Runs a step of the key generator on the shared transaction; for a counter that has still to be
// made, makes it and runs the step again on the second connection, where it is seen at once.
QVariant naChave(TBancoLocal &banco, TTransacaoLocal &transacao, const QString &campo,
                 const std::function<QVariant(TConsulta &)> &passo) {
    try {
        TConsulta q(banco, transacao);
        return passo(q);
    } catch (const ErroBanco &e) {
        if (!contadorDesconhecido(e) || !criarContador(banco, campo)) throw;
    }
    TConexaoDireta lateral(banco.conexaoLateral(), Dialeto_Firebird());
    TConsulta q(lateral);
    return passo(q);
}

// Each counter's sequence, by database and counter: a counter keeps the sequence it was made
// with. Per thread, as the connections are.
thread_local QHash<QString, QString> g_sequencias;

// A step of `quantidade` keys of the counter: its last key. The sequence's name is read once from
// the counters' table and then written into a statement of its own, which a save's block keeps
// prepared: the procedure would build and prepare that same statement again at every key (its
// EXECUTE STATEMENT), the largest cost of a save's many keys. The offset is read in the caller's
// transaction, as the procedure reads it. Whatever is not plainly there (an unknown counter, no
// settings row) goes to the procedure, which answers with its own exception.
QVariant sortear(TConsulta &q, const QString &banco, const QString &campo, int quantidade) {
    const QString nome = campo.trimmed().toUpper();
    const QString chave = banco + QChar(0x1f) + nome;
    QString sequencia = g_sequencias.value(chave);
    // A counter is a column's name: anything else is the procedure's to refuse.
    const bool nomeDeColuna = Identificador_Sql_Valido(nome) && nome.size() <= 31;
    if (sequencia.isEmpty() && nomeDeColuna) {
        q.SetSQL(QStringLiteral("select trim(SEQUENCIA) from CH_PRIMARIA_CONTADORES where CAMPO = ?"));
        q.AddParam(nome);
        q.Open();
        const QString lida = q.Eof() ? QString() : q.Fields(0).AsString().trimmed().toUpper();
        if (Identificador_Sql_Valido(lida)) g_sequencias.insert(chave, sequencia = lida);
    }
    if (!sequencia.isEmpty()) {
        q.SetSQL(QStringLiteral("select gen_id(%1, %2) + c.DESLOCAMENTO from CH_PRIMARIA_CONTADORES c where c.CAMPO = ? "
                                "and exists (select 1 from PARAMETROS)")
                     .arg(sequencia)
                     .arg(quantidade));
        q.AddParam(nome);
        q.Open();
        if (!q.Eof() && !q.Fields(0).IsNull()) return q.Fields(0).Value();
    }
    q.SetSQL(QStringLiteral("EXECUTE PROCEDURE CH_PRIMARIA_BLOCO(?, ?)"));
    q.AddParam(campo);
    q.AddParam(quantidade);
    q.ExecSQL();
    if (q.Eof() || q.Fields(0).IsNull()) throw Erro_Banco_De(QStringLiteral("gerar chave %1").arg(campo), QString());
    return q.Fields(0).Value();
}

} // namespace

// The draw runs on the shared transaction as it stands (inside the caller's block, or on its
// own): a sequence's step is never undone and locks nothing, so neither place can make it wait.
void TProcChave::ExecProc() {
    saida_ = QVariant();
    if (campo_.isEmpty()) throw semContador();
    saida_ = naChave(banco_, transacao_, campo_, [this](TConsulta &q) { return sortear(q, banco_.DatabaseName(), campo_, 1); });
}

qint64 TProcChave::Reservar(int quantidade) {
    if (campo_.isEmpty()) throw semContador();
    if (quantidade < 1) throw ErroBanco(QStringLiteral("Quantidade de chaves inválida: %1.").arg(quantidade), {}, false);
    const QVariant ultima =
        naChave(banco_, transacao_, campo_, [&](TConsulta &q) { return sortear(q, banco_.DatabaseName(), campo_, quantidade); });
    return TCampo(QStringLiteral("CHAVE"), ultima).AsLargeInt() - quantidade + 1;
}

TCampo TProcChave::Params(int indice) const {
    if (indice == 0) return TCampo(QStringLiteral("CHAVE"), saida_);
    if (indice == 1) return TCampo(QStringLiteral("CAMPO"), campo_);
    throw ErroBanco(QStringLiteral("CH_PRIMARIA não tem o parâmetro %1.").arg(indice), {}, false);
}

qint64 Gerar_Chave(TProcChave &proc, const QString &campo) {
    proc.ParamByName(QStringLiteral("CAMPO"), campo);
    proc.ExecProc();
    return proc.Params(0).AsLargeInt();
}

namespace {
TProcChave &procDoContainer() {
    if (!DM2) throw ErroBanco(QStringLiteral("O banco de dados não está conectado."), {}, true);
    return DM2->IBStoredProc1;
}
} // namespace

qint64 Gerar_Chave(const QString &campo) { return Gerar_Chave(procDoContainer(), campo); }

qint64 Reservar_Chaves(TProcChave &proc, const QString &campo, int quantidade) {
    proc.ParamByName(QStringLiteral("CAMPO"), campo);
    return proc.Reservar(quantidade);
}

qint64 Reservar_Chaves(const QString &campo, int quantidade) { return Reservar_Chaves(procDoContainer(), campo, quantidade); }

qint64 Valor_Contador(const QString &campo) {
    if (!DM2) throw ErroBanco(QStringLiteral("O banco de dados não está conectado."), {}, true);
    if (campo.trimmed().isEmpty()) throw semContador();
    const QVariant v = naChave(DM2->banco, DM2->IBTransaction1, campo, [&](TConsulta &q) {
        q.SetSQL(QStringLiteral("select VALOR from CH_PRIMARIA_ATUAL(?)"));
        q.AddParam(campo.trimmed());
        q.Open();
        if (q.Eof() || q.Fields(0).IsNull()) throw Erro_Banco_De(QStringLiteral("ler contador %1").arg(campo), QString());
        return q.Fields(0).Value();
    });
    return TCampo(QStringLiteral("VALOR"), v).AsLargeInt();
}

void Definir_Contador(const QString &campo, qint64 valor) {
    if (!DM2) throw ErroBanco(QStringLiteral("O banco de dados não está conectado."), {}, true);
    if (campo.trimmed().isEmpty()) throw semContador();
    const auto definir = [&] {
        auto q = DM2->Nova_Consulta();
        q->SetSQL(QStringLiteral("EXECUTE PROCEDURE CH_PRIMARIA_DEFINIR(?, ?)"));
        q->AddParam(campo.trimmed());
        q->AddParam(valor);
        q->ExecSQL();
    };
    try {
        definir();
        return;
    } catch (const ErroBanco &e) {
        // A counter made now is seen by the caller's transaction only when it has no block open.
        if (!contadorDesconhecido(e) || !criarContador(DM2->banco, campo)) throw;
    }
    definir();
}

void Travar_Chave(const QString &nome, const QString &valor) {
    if (!DM2) throw ErroBanco(QStringLiteral("O banco de dados não está conectado."), {}, true);
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("update or insert into TRAVAS_CHAVE (CHAVE) values (?) matching (CHAVE)"));
    q->AddParam(nome.trimmed().toUpper() + QLatin1Char(':') + valor.trimmed());
    try {
        q->ExecSQL();
    } catch (const ErroBanco &e) {
        // Two blocks taking a lock that had no row yet: the later one meets the first one's row
        // as a duplicate key, which is the same conflict.
        if (e.textoServidor().contains(QLatin1String("PRIMARY or UNIQUE KEY"), Qt::CaseInsensitive))
            throw ErroBanco(e.mensagem(), e.textoServidor(), false, true);
        throw;
    }
}

// ---------------------------------------------------------------- pool

TPoolConsultas::TPoolConsultas(TDM2 &dm)
    : Qy_Registro_Contar(dm.banco, dm.IBTransaction1), Qy_Registro_Gravar(dm.banco, dm.IBTransaction1),
      Qy_SQL_Pendente_Id(dm.banco, dm.IBTransaction1), Qy_Estoque(dm.banco, dm.IBTransaction1),
      Qy_Estoque_Combo(dm.banco, dm.IBTransaction1), Qy_Monitor(dm.banco, dm.IBTransaction1),
      Qy_Item(dm.banco, dm.IBTransaction1), Qy_Item_Opcoes(dm.banco, dm.IBTransaction1),
      Qy_SQL_Pendente_Ler(dm.banco, dm.IBTransaction1), Qy_SQL_Pendente_Apagar(dm.banco, dm.IBTransaction1),
      Qy_Grupos_Touch(dm.banco, dm.IBTransaction1), SP_Chave_Primaria(dm.banco, dm.IBTransaction1),
      SP_Chave_Primaria2(dm.banco, dm.IBTransaction1) {
    // The picture upload thread's two queries are not here: that thread opens its own connection
    // (TBancoLocal::Nova_Conexao), as a connection may only be used by the thread that opened it.
    const int reservados = 11 + 2;
    for (int i = reservados; i < kTotalConsultas; ++i)
        Qy_Geral.push_back(std::make_unique<TConsulta>(dm.banco, dm.IBTransaction1));
}

namespace {
std::unique_ptr<TPoolConsultas> g_pool;
}

void Criar_Queries() {
    if (g_pool) return;
    if (!DM2) throw ErroBanco(QStringLiteral("O contêiner de dados não foi criado."), {}, false);
    g_pool = std::make_unique<TPoolConsultas>(*DM2);
}

TPoolConsultas *Pool_Consultas() { return g_pool.get(); }

void Liberar_Queries() {
    // The statements the shared transaction keeps for its open block go with the pool's queries.
    Descartar_Comandos_Preparados();
    g_pool.reset();
}

void Reabrir_Grupos_Touch() {
    TPoolConsultas *pool = Pool_Consultas();
    if (!pool) return;
    TConsulta &g = pool->Qy_Grupos_Touch;
    g.Close();
    g.SetSQL(QStringLiteral("select * from grupos order by pag,grupo"));
    g.Open();
    TVarPrincipal &p = Variaveis().principal;
    p.Pagina_Grupo_Touch = 1;
    p.Inicio_Pagina_Grupo.assign(1, 1);
}
