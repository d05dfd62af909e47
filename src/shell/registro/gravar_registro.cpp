#include "shell/registro/gravar_registro.h"
#include "shell/registro/gravar_nuvem_direto.h"
#include "shell/registro/envio_nuvem.h"

#include "shell/banco/chave_primaria.h"
#include "shell/comum/dialogos.h"
#include "shell/banco/dm2.h"
#include "shell/banco/espera_trava.h"
#include "shell/comum/pasta_programa.h"
#include "shell/registro/sql_pendente.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <QSqlError>
#include <QSqlQuery>

#include <exception>
#include <memory>
#include <optional>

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
// A value that picks rows of the cloud copy: a text compares as the local database compares it,
// so that the cloud never touches a row that differs from the local one only in case or accents.
QString sqlNuvemComparado(const TValorSql &valor) { return Dialeto_MySQL().Valor_Comparado(valor); }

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
        .arg(campo, tabela.toLower(), chaveSql(campo, valor, sqlNuvemComparado), condicoesSql(condicoes, sqlNuvemComparado));
}

QString Sql_Nuvem_Update(const QString &tabela, const std::vector<TParSql> &pares, const QString &campo,
                         const TValorSql &valor, const std::vector<TParSql> &condicoes) {
    QStringList lista;
    for (const TParSql &p : pares) lista << p.campo + QLatin1Char('=') + sqlNuvem(p.valor);
    return QStringLiteral("update %1 set %2 where %3%4")
        .arg(tabela.toLower(), lista.join(QLatin1Char(',')), chaveSql(campo, valor, sqlNuvemComparado),
             condicoesSql(condicoes, sqlNuvemComparado));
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
                                             chaveSql(campo, valor, sqlNuvemComparado) + condicoesSql(condicoes, sqlNuvemComparado));
}

QString Sql_Nuvem_Delete(const QString &tabela, const QString &campo, const TValorSql &valor,
                         const std::vector<TParSql> &condicoes) {
    return QStringLiteral("delete from %1 where %2%3")
        .arg(tabela.toLower(), chaveSql(campo, valor, sqlNuvemComparado), condicoesSql(condicoes, sqlNuvemComparado));
}

// ---------------------------------------------------------------- writers

namespace {

void enfileirar(const QString &tabela, const QString &campo, const TValorSql &valor, const std::vector<TParSql> &pares,
                const std::vector<TParSql> &condicoes, const QString &operacao) {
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

// The cloud copy of one written record: an update when the cloud has the key, an insert
// otherwise; what the cloud cannot take goes to the outbox.
void espelharNuvem(const QString &t, const QString &campo, const TValorSql &valor, const std::vector<TParSql> &pares,
                   const std::vector<TParSql> &condicoes, QString operacao) {
    bool enviado = false;
    if (Nuvem_Conectada()) {
        auto contagem = Nova_Consulta_Nuvem();
        if (executarNuvem(Sql_Nuvem_Contar(t, campo, valor, condicoes), nullptr, contagem.get()) && !contagem->IsEmpty()) {
            const bool existe = contagem->Fields(0).AsLargeInt() != 0;
            const QString sql = existe ? Sql_Nuvem_Update(t, pares, campo, valor, condicoes) : Sql_Nuvem_Insert(t, pares);
            enviado = executarNuvem(sql);
            // What failed in the cloud is queued as the cloud saw it.
            if (!enviado) operacao = existe ? QStringLiteral("UPDATE") : QStringLiteral("INSERT");
        } else {
            operacao.clear();
        }
    } else {
        g_modo.Conectado_Nuvem = false;
    }
    if (!enviado) enfileirar(t, campo, valor, pares, condicoes, operacao);
}

// ---- the outbox inside the save's transaction

// The sending of what the open block queued, due once it is committed: one per block, for every
// row up to the last one the block queued (rows queued before them, by any workstation, go
// first). Gone with the block when it is rolled back.
std::weak_ptr<qint64> g_envio;

void agendarEnvio(qint64 id) {
    if (std::shared_ptr<qint64> ate = g_envio.lock()) {
        *ate = std::max(*ate, id);
        return;
    }
    auto ate = std::make_shared<qint64>(id);
    g_envio = ate;
    // Sent by the sending thread: the save is in, and the cloud may take its time or never
    // answer; what it does not take stays in the outbox for its job.
    DM2->IBTransaction1.Apos_Commit([ate] { Enviar_Fila_Nuvem(*ate); });
}

// A cloud statement of a local write: into the outbox in the block that holds the write (the
// unit's, or a block opened by hand), sent after its commit; outside a block, queued and sent at
// once.
void enfileirarDoBloco(const QString &sql, const QString &antes = {}, const QString &depois = {}) {
    const qint64 id = Enfileirar_SQL_Pendente(sql, antes, depois);
    if (DM2->IBTransaction1.InTransaction()) agendarEnvio(id);
    else Enviar_Fila_Nuvem(id);
}

// A null text is bound as NULL on the local database (Qt's drivers take a null string for
// NULL) while the cloud's text literal would be '': the copy takes what the store holds.
TValorSql valorComoNaLoja(const TValorSql &v) {
    return v.tipo() == TipoValorSql::Texto && v.texto().isNull() ? TValorSql::Nulo() : v;
}
std::vector<TParSql> paresComoNaLoja(const std::vector<TParSql> &pares) {
    std::vector<TParSql> r = pares;
    for (TParSql &p : r) p.valor = valorComoNaLoja(p.valor);
    return r;
}

// A record as the cloud must have it: its update, then its insert when the cloud has no row with
// the key, in one cloud transaction; the row's own statement is the one the local write made.
void enfileirarRegistro(const QString &t, const QString &campo, const TValorSql &valor, const std::vector<TParSql> &paresLocais,
                        const std::vector<TParSql> &condicoes, bool inseriu) {
    const std::vector<TParSql> pares = paresComoNaLoja(paresLocais);
    const QString update = Sql_Nuvem_Update(t, pares, campo, valor, condicoes);
    const QString insert = Sql_Nuvem_Insert_Se_Ausente(t, pares, campo, valor, condicoes);
    if (inseriu) enfileirarDoBloco(insert, update);
    else enfileirarDoBloco(update, {}, insert);
}

bool localDisponivel() { return DM2 && DM2->banco.Connected(); }

// ---- the unit of work

struct TEstadoUnidade {
    int profundidade = 0;
    bool falhou = false;
};
TEstadoUnidade g_unidade;


// Column names of a local table declared as integers (smallint, integer, bigint without scale),
// read once per table from the system tables.
const QSet<QString> &colunasInteiras(const QString &tabela) {
    static QHash<QString, QSet<QString>> cache;
    const QString chave = tabela.toUpper();
    auto it = cache.find(chave);
    if (it != cache.end()) return *it;
    QSet<QString> inteiras;
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select trim(rf.rdb$field_name) from rdb$relation_fields rf join rdb$fields f on "
                             "f.rdb$field_name = rf.rdb$field_source where rf.rdb$relation_name = ? and "
                             "f.rdb$field_type in (7, 8, 16) and coalesce(f.rdb$field_scale, 0) = 0"));
    q->AddParam(chave);
    q->Open();
    for (q->First(); !q->Eof(); q->Next()) inteiras.insert(q->Fields(0).AsString().trimmed().toUpper());
    return *cache.insert(chave, inteiras);
}

// Qt's Firebird driver would store 0 for a text or an amount bound to an integer column, without a
// word. A whole amount is the whole number; a text or an amount with cents is refused.
void exigirTiposInteiros(const QString &tabela, std::vector<TParSql> &pares, std::vector<TParSql> &condicoes) {
    const QSet<QString> &inteiras = colunasInteiras(tabela);
    if (inteiras.isEmpty()) return;
    auto verificar = [&](TParSql &p) {
        const TipoValorSql tipo = p.valor.tipo();
        if ((tipo != TipoValorSql::Texto && tipo != TipoValorSql::Moeda) || !inteiras.contains(p.campo.toUpper())) return;
        if (tipo == TipoValorSql::Moeda) {
            const std::int64_t bruto = p.valor.moeda().raw();
            if (bruto % Currency::Scale == 0) {
                p.valor = TValorSql::Inteiro(bruto / Currency::Scale);
                return;
            }
            throw ErroGravacao(QStringLiteral("O campo %1 da tabela %2 é numérico inteiro e recebeu o valor %3; nada foi gravado.")
                                   .arg(p.campo.toLower(), tabela.toLower(), QString::number(p.valor.moeda().toDouble(), 'f', 4)));
        }
        throw ErroGravacao(QStringLiteral("O campo %1 da tabela %2 é numérico inteiro e recebeu o texto \"%3\"; nada foi gravado.")
                               .arg(p.campo.toLower(), tabela.toLower(), p.valor.texto().left(40)));
    };
    for (TParSql &p : pares) verificar(p);
    for (TParSql &p : condicoes) verificar(p);
}

} // namespace

bool TUnidadeTrabalho::Ativa() { return g_unidade.profundidade > 0; }

void TUnidadeTrabalho::Falhar() {
    if (Ativa()) g_unidade.falhou = true;
}

TUnidadeTrabalho::TUnidadeTrabalho() : externa_(!Ativa()) {
    if (externa_) {
        if (!DM2) throw ErroBanco(QStringLiteral("O banco de dados não está conectado."), QStringLiteral("not connected"), true);
        g_unidade = TEstadoUnidade{};
        // A block someone opened by hand is joined: its rows land with its own commit.
        if (!DM2->IBTransaction1.InTransaction()) DM2->IBTransaction1.StartTransaction();
        DM2->IBTransaction1.Definir_Unidade(true);
    }
    ++g_unidade.profundidade;
}

TUnidadeTrabalho::~TUnidadeTrabalho() {
    if (encerrada_) return;
    if (!externa_) {
        // An inner unit left without confirming (an error, a refused write) fails the whole.
        --g_unidade.profundidade;
        g_unidade.falhou = true;
        return;
    }
    desfazer();
}

void TUnidadeTrabalho::desfazer() noexcept {
    encerrada_ = true;
    g_unidade = TEstadoUnidade{};
    g_registro.Limpar();
    if (DM2) {
        DM2->IBTransaction1.Definir_Unidade(false);
        try {
            DM2->IBTransaction1.Rollback();
        } catch (...) {
        }
    }
}

bool TUnidadeTrabalho::Confirmar() {
    if (encerrada_) return false;
    if (!externa_) {
        encerrada_ = true;
        --g_unidade.profundidade;
        return !g_unidade.falhou;
    }
    if (g_unidade.falhou) {
        desfazer();
        return false;
    }
    DM2->IBTransaction1.Definir_Unidade(false);
    encerrada_ = true;
    g_unidade = TEstadoUnidade{};
    // The commit runs, once the local rows are in, what waits for it: the outbox's rows are sent,
    // then the other cloud steps, in the order they were written.
    try {
        DM2->IBTransaction1.Commit();
    } catch (...) {
        g_registro.Limpar();
        DM2->IBTransaction1.Rollback();
        throw;
    }
    return true;
}

namespace {
// The group's transaction undone, unless a unit holds it.
void desfazerGrupo() {
    if (DM2 && DM2->IBTransaction1.InTransaction() && !TUnidadeTrabalho::Ativa()) DM2->IBTransaction1.Rollback();
}
} // namespace

TLeituraAgrupada::TLeituraAgrupada() : excecoes_(std::uncaught_exceptions()) {
    if (!DM2 || !DM2->banco.Connected() || DM2->IBTransaction1.InTransaction()) return;
    DM2->IBTransaction1.StartTransaction();
    propria_ = true;
}

void TLeituraAgrupada::Encerrar() {
    if (!propria_) return;
    propria_ = false;
    // A unit run inside the group has ended its transaction already, or holds it still.
    if (!DM2 || !DM2->IBTransaction1.InTransaction() || TUnidadeTrabalho::Ativa()) return;
    DM2->IBTransaction1.Commit();
}

TLeituraAgrupada::~TLeituraAgrupada() {
    if (!propria_) return;
    if (std::uncaught_exceptions() > excecoes_) {
        propria_ = false;
        desfazerGrupo();
        return;
    }
    try {
        Encerrar();
    } catch (...) {
        desfazerGrupo();
    }
}

void Apos_Confirmar(std::function<void()> envio) {
    if (DM2 && DM2->IBTransaction1.InTransaction()) DM2->IBTransaction1.Apos_Commit(std::move(envio));
    else envio();
}

bool Executar_Unidade(const std::function<bool()> &trabalho) {
    if (TUnidadeTrabalho::Ativa()) {
        TUnidadeTrabalho u;
        if (!trabalho()) return false;
        return u.Confirmar();
    }
    QElapsedTimer relogio;
    relogio.start();
    for (int tentativa = 1;; ++tentativa) {
        try {
            TUnidadeTrabalho u;
            if (!trabalho()) return false;
            return u.Confirmar();
        } catch (const ErroBanco &e) {
            // Another workstation changed a row this unit changes: all of it undone, run again,
            // for as long as another workstation's saves may keep the row busy.
            if (!e.conflito() || relogio.elapsed() > kEsperaUnidadeMs) throw;
            // The row stayed held for the whole bounded wait: the unit runs again only when the
            // holder was a workstation that stopped answering and has been ended (its rows go
            // with it); a live one's save is still going, and the operator is told to try again.
            if (Espera_Esgotada(e) && !Encerrar_Dono_Da_Trava(e)) throw;
        }
        QThread::msleep(static_cast<unsigned long>(QRandomGenerator::global()->bounded(20, 60 + 30 * std::min(tentativa, 10))));
    }
}

void Gravar_SQL_Pendente(const QString &tabela, const QString &campo, const TValorSql &valor, const QString &operacao) {
    const std::vector<TParSql> pares = g_registro.pares;
    const std::vector<TParSql> condicoes = g_registro.condicoes;
    g_registro.Limpar();
    enfileirar(tabela, campo, valor, pares, condicoes, operacao);
}

namespace {


// Runs `sql` with `parametros` once; the first output column of its row (RETURNING), or an
// invalid value when it has none. Inside a unit the statement is prepared once per text (a
// table and its column list) and kept for the unit's block by the shared transaction, which
// lets it go when the block ends: Qt's driver binds a prepared statement to the transaction it
// was prepared in, so one kept past its block would fail, or write outside the unit.
QVariant executarUmaIda(const QString &sql, const QVariantList &parametros) {
    TConsulta &q = pool().Qy_Registro_Gravar;
    executarLocal(q, {sql, parametros}, false);
    const QVariant v = q.FieldCount() > 0 && !q.IsEmpty() ? q.Fields(0).Value() : QVariant();
    q.Close();
    return v;
}

// The record in one statement: Firebird updates the row that has the key (and the conditions)
// or inserts it, and says which by the key's old value (null for a row it inserted). Taken when
// every column it matches on is written with the value it is matched by: the key among the
// pairs, each condition among the pairs with its value, none of them null (a null key matches
// no row in the two-statement form). Otherwise, or when the engine refuses (more than one row
// with the key, a value the column does not take), nothing: the two-statement form does it,
// with its own account of any failure.
std::optional<bool> gravarUmaIda(const QString &t, const QString &campo, const TValorSql &valor, const std::vector<TParSql> &pares,
                                 const std::vector<TParSql> &condicoes) {
    if (valor.nulo()) return std::nullopt;
    QStringList campos, marcas, casamento;
    QVariantList parametros;
    QSet<QString> vistos;
    for (const TParSql &par : pares) {
        const QString nome = par.campo.toUpper();
        if (vistos.contains(nome)) return std::nullopt;
        vistos.insert(nome);
        campos << par.campo;
        marcas << QStringLiteral("?");
        parametros << par.valor.Parametro();
    }
    const auto escritoComo = [&pares](const QString &coluna, const TValorSql &v) {
        for (const TParSql &par : pares)
            if (par.campo.compare(coluna, Qt::CaseInsensitive) == 0) return !v.nulo() && par.valor.Parametro() == v.Parametro();
        return false;
    };
    if (!escritoComo(campo, valor)) return std::nullopt;
    casamento << campo;
    for (const TParSql &c : condicoes) {
        if (!escritoComo(c.campo, c.valor)) return std::nullopt;
        if (!casamento.contains(c.campo, Qt::CaseInsensitive)) casamento << c.campo;
    }
    const QString sql = QStringLiteral("update or insert into %1 (%2) values (%3) matching (%4) returning old.%5")
                            .arg(t, campos.join(QLatin1Char(',')), marcas.join(QLatin1Char(',')), casamento.join(QLatin1Char(',')), campo);
    try {
        return executarUmaIda(sql, parametros).isNull();
    } catch (const ErroBanco &e) {
        if (e.conexaoPerdida() || e.conflito()) throw;
        return std::nullopt;
    }
}

// One record's local write: in one statement where it can (gravarUmaIda), else the count, then
// the update or the insert; and, when it is mirrored, its cloud statements into the outbox
// beside it. False when the insert failed (the operator has been told).
bool gravarLocal(const QString &t, const QString &campo, const TValorSql &valor, const std::vector<TParSql> &pares,
                 const std::vector<TParSql> &condicoes, bool espelhar) {
    std::optional<bool> inseriu = gravarUmaIda(t, campo, valor, pares, condicoes);
    if (!inseriu) {
        TPoolConsultas &p = pool();
        const ComandoLocal onde = whereLocal(campo, valor, condicoes);
        ComandoLocal contar{QStringLiteral("select count(%1) as tot from %2").arg(campo, t) + onde.sql, onde.parametros};
        executarLocal(p.Qy_Registro_Contar, contar, true);
        const qint64 tot = p.Qy_Registro_Contar.FieldByName(QStringLiteral("tot")).AsLargeInt();
        p.Qy_Registro_Contar.Close();
        inseriu = tot == 0;
        if (tot != 0) {
            ComandoLocal upd;
            QStringList lista;
            for (const TParSql &par : pares) {
                lista << par.campo + QStringLiteral(" = ?");
                upd.parametros << par.valor.Parametro();
            }
            upd.sql = QStringLiteral("update %1 set %2").arg(t, lista.join(QLatin1Char(','))) + onde.sql;
            upd.parametros += onde.parametros;
            executarLocal(p.Qy_Registro_Gravar, upd, false);
        } else {
            ComandoLocal ins;
            QStringList campos, marcas;
            for (const TParSql &par : pares) {
                campos << par.campo;
                marcas << QStringLiteral("?");
                ins.parametros << par.valor.Parametro();
            }
            ins.sql = QStringLiteral("insert into %1 (%2) values (%3)").arg(t, campos.join(QLatin1Char(',')), marcas.join(QLatin1Char(',')));
            try {
                executarLocal(p.Qy_Registro_Gravar, ins, false);
            } catch (const ErroBanco &e) {
                // The record is not in the local database: it must not reach the cloud alone.
                if (e.conexaoPerdida() || e.conflito()) throw;
                TUnidadeTrabalho::Falhar();
                dialogos().aviso(e.mensagem());
                dialogos().aviso(textoLocalInsert(t, pares));
                return false;
            }
        }
    }
    if (espelhar) {
        enfileirarRegistro(t, campo, valor, pares, condicoes, *inseriu);
        if (!Nuvem_Conectada()) g_modo.Conectado_Nuvem = false;
    }
    DM2->IBTransaction1.CommitRetaining();
    return true;
}

// Runs a mirrored local write so that its rows and its outbox rows land together: in the open
// block, or in a unit of its own.
bool emUmBloco(const std::function<bool()> &gravacao) {
    if (!DM2) throw ErroBanco(QStringLiteral("O banco de dados não está conectado."), QStringLiteral("not connected"), true);
    if (DM2->IBTransaction1.InTransaction()) return gravacao();
    return Executar_Unidade(gravacao);
}

} // namespace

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

        std::vector<TParSql> pares = std::move(g_registro.pares);
        std::vector<TParSql> condicoes = std::move(g_registro.condicoes);
        g_registro.Limpar();
        const bool espelhar = g_modo.Nivel_Replicacao >= 2 && g_modo.Replicar_Nuvem == 1;
        g_modo.Replicar_Nuvem = 0;
        bool gravado = true;
        if (g_modo.Nivel_Estacao <= 2) {
            exigirTiposInteiros(t, pares, condicoes);
            const auto gravacao = [&] { return gravarLocal(t, campo, valor, pares, condicoes, espelhar); };
            gravado = espelhar ? emUmBloco(gravacao) : gravacao();
        } else if (espelhar) {
            // A cloud-only workstation writes no local row: the cloud is the record.
            Apos_Confirmar([t, campo, valor, pares, condicoes] { espelharNuvem(t, campo, valor, pares, condicoes, QString()); });
        }
        if (DM2) DM2->IBTransaction1.CommitRetaining();
        return gravado;
    } catch (...) {
        g_registro.Limpar();
        g_modo.Replicar_Nuvem = 0;
        TUnidadeTrabalho::Falhar();
        throw;
    }
}

void Excluir_Registro(const QString &tabela, const QString &campo, const TValorSql &valor) {
    try {
        exigirIdentificador(tabela);
        exigirIdentificador(campo);
        if (g_modo.Nivel_Estacao == 3) g_modo.Replicar_Nuvem = 1;
        const std::vector<TParSql> condicoes = std::move(g_registro.condicoes);
        g_registro.condicoes.clear();
        const bool espelhar = g_modo.Nivel_Replicacao >= 2 && g_modo.Replicar_Nuvem == 1;
        g_modo.Replicar_Nuvem = 0;
        const QString nuvem = espelhar ? Sql_Nuvem_Delete(tabela, campo, valor, condicoes) : QString();
        if (g_modo.Nivel_Estacao <= 2) {
            const auto apagar = [&] {
                DM2->IBTransaction1.CommitRetaining();
                const ComandoLocal onde = whereLocal(campo, valor, condicoes);
                executarLocal(pool().Qy_Registro_Gravar, {QStringLiteral("delete from ") + tabela + onde.sql, onde.parametros}, false);
                if (espelhar) enfileirarDoBloco(nuvem);
                DM2->IBTransaction1.CommitRetaining();
                return true;
            };
            if (espelhar) emUmBloco(apagar);
            else apagar();
        } else if (espelhar) {
            Apos_Confirmar([nuvem] {
                if (!Nuvem_Conectada() || !executarNuvem(nuvem)) Enfileirar_SQL_Pendente(nuvem);
            });
        }
        if (DM2) DM2->IBTransaction1.CommitRetaining();
    } catch (...) {
        g_registro.condicoes.clear();
        g_modo.Replicar_Nuvem = 0;
        TUnidadeTrabalho::Falhar();
        throw;
    }
}

int Alterar_Registros(const QString &sql, const std::vector<TValorSql> &valores) {
    try {
        static const QRegularExpression permitido(QStringLiteral("^\\s*(update|delete)\\s"), QRegularExpression::CaseInsensitiveOption);
        if (!permitido.match(sql).hasMatch())
            throw ErroGravacao(QStringLiteral("Só uma alteração (update) ou exclusão (delete) passa por aqui; nada foi gravado."));
        if (g_modo.Nivel_Estacao == 3) g_modo.Replicar_Nuvem = 1;
        const bool espelhar = g_modo.Nivel_Replicacao >= 2 && g_modo.Replicar_Nuvem == 1;
        g_modo.Replicar_Nuvem = 0;
        // Checked before anything runs: the marks and the values agree.
        std::vector<TValorSql> valoresNuvem;
        for (const TValorSql &v : valores) valoresNuvem.push_back(valorComoNaLoja(v));
        const QString nuvem = Comando_Nuvem(sql, valoresNuvem);
        int linhas = 0;
        if (g_modo.Nivel_Estacao <= 2) {
            const auto alterar = [&] {
                auto q = DM2->Nova_Consulta();
                q->SetSQL(sql);
                for (const TValorSql &v : valores) q->AddParam(v.Parametro());
                q->ExecSQL();
                linhas = q->RowsAffected();
                if (espelhar) enfileirarDoBloco(nuvem);
                return true;
            };
            if (espelhar) emUmBloco(alterar);
            else alterar();
        } else if (espelhar) {
            Apos_Confirmar([nuvem] {
                if (!Nuvem_Conectada() || !executarNuvem(nuvem)) Enfileirar_SQL_Pendente(nuvem);
            });
        }
        if (DM2) DM2->IBTransaction1.CommitRetaining();
        return linhas;
    } catch (...) {
        g_modo.Replicar_Nuvem = 0;
        TUnidadeTrabalho::Falhar();
        throw;
    }
}

TEnvioNuvem Gravar_Registro_Nuvem(const QString &tabela, const QString &campo, const TValorSql &valor, bool executar) {
    guardarPar(tabela, campo, valor);
    if (!executar) return TEnvioNuvem::Guardado;
    const QString t = tabela.toLower();
    const std::vector<TParSql> pares = g_registro.pares;
    const std::vector<TParSql> semCondicoes;
    // This writer takes no key conditions; any left pending must not reach the next write.
    g_registro.Limpar();
    const int estacao = g_modo.Nivel_Estacao;
    const int replicacao = g_modo.Nivel_Replicacao;
    auto enviar = [t, campo, valor, pares, semCondicoes, estacao, replicacao] {
        if (Nuvem_Conectada() && estacao >= 2) {
            auto sonda = Nova_Consulta_Nuvem();
            QString erro;
            const QString probe =
                QStringLiteral("select %1 from %2 where %3 limit 1").arg(campo, t, chaveSql(campo, valor, sqlNuvemComparado));
            if (executarNuvem(probe, &erro, sonda.get())) {
                const bool existe = !sonda->IsEmpty();
                const QString sql = existe ? Sql_Nuvem_Update(t, pares, campo, valor, semCondicoes) : Sql_Nuvem_Insert(t, pares);
                if (executarNuvem(sql, &erro)) return TEnvioNuvem::Enviado;
                salvarMysqlTxt(erro, sql);
                Enfileirar_SQL_Pendente(sql);
                return TEnvioNuvem::Enfileirado;
            }
        }
        // Not sent: kept for the replay when the store has a cloud, as an update and an insert
        // that runs only when the update found no row.
        if (replicacao >= 2) {
            Enfileirar_SQL_Pendente(Sql_Nuvem_Update(t, pares, campo, valor, semCondicoes));
            Enfileirar_SQL_Pendente(Sql_Nuvem_Insert_Se_Ausente(t, pares, campo, valor, semCondicoes));
            return TEnvioNuvem::Enfileirado;
        }
        return TEnvioNuvem::Recusado;
    };
    if (TUnidadeTrabalho::Ativa()) {
        // Part of a save that writes the local database: into the outbox with its rows, sent after
        // its commit. Otherwise sent (or queued) after the commit.
        if (replicacao >= 2 && estacao <= 2 && localDisponivel())
            enfileirarDoBloco(Sql_Nuvem_Insert_Se_Ausente(t, pares, campo, valor, semCondicoes),
                              Sql_Nuvem_Update(t, pares, campo, valor, semCondicoes));
        else
            Apos_Confirmar([enviar] { enviar(); });
        return TEnvioNuvem::Adiado;
    }
    return enviar();
}

TEnvioNuvem Gravar_Registro_Nuvem_Direto(const QString &tabela, const QString &campo, const TValorSql &valor, bool executar,
                                         QString *erro) {
    guardarPar(tabela, campo, valor);
    if (!executar) return TEnvioNuvem::Guardado;
    const QString t = tabela.toLower();
    const std::vector<TParSql> pares = g_registro.pares;
    const std::vector<TParSql> semCondicoes;
    g_registro.Limpar();
    if (TUnidadeTrabalho::Ativa())
        throw ErroGravacao(QStringLiteral("O envio direto à nuvem não pode fazer parte de uma gravação local."));
    QString motivo;
    if (!Nuvem_Conectada() || g_modo.Nivel_Estacao < 2) {
        motivo = QStringLiteral("Sem conexão com o banco de dados na nuvem.");
    } else {
        auto sonda = Nova_Consulta_Nuvem();
        const QString probe =
            QStringLiteral("select %1 from %2 where %3 limit 1").arg(campo, t, chaveSql(campo, valor, sqlNuvemComparado));
        if (executarNuvem(probe, &motivo, sonda.get())) {
            const QString sql = sonda->IsEmpty() ? Sql_Nuvem_Insert(t, pares) : Sql_Nuvem_Update(t, pares, campo, valor, semCondicoes);
            if (executarNuvem(sql, &motivo)) return TEnvioNuvem::Enviado;
        }
    }
    if (erro) *erro = motivo;
    return TEnvioNuvem::Recusado;
}

QString Comando_Nuvem(const QString &sql, const std::vector<TValorSql> &valores) {
    // Values from the WHERE on pick rows; the ones before it are written.
    static const QRegularExpression where(QStringLiteral("\\bwhere\\b"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = where.match(sql);
    const qsizetype inicioWhere = m.hasMatch() ? m.capturedStart() : sql.size();
    QString texto;
    std::size_t usados = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (c != QLatin1Char('?')) {
            texto += c;
            continue;
        }
        if (usados >= valores.size()) break;
        const TValorSql &v = valores[usados++];
        texto += i > inicioWhere ? sqlNuvemComparado(v) : sqlNuvem(v);
    }
    if (usados != valores.size() || sql.count(QLatin1Char('?')) != static_cast<qsizetype>(valores.size()))
        throw ErroGravacao(QStringLiteral("O comando da nuvem tem %1 marcas e recebeu %2 valores; nada foi enviado.")
                               .arg(sql.count(QLatin1Char('?')))
                               .arg(valores.size()));
    return texto;
}

QString Enviar_Comando_Nuvem(const QString &sql, const std::vector<TValorSql> &valores) {
    const QString texto = Comando_Nuvem(sql, valores);
    if (g_modo.Nivel_Replicacao < 2) return texto;
    if (!Nuvem_Conectada()) g_modo.Conectado_Nuvem = false;
    if (g_modo.Nivel_Estacao <= 2 && localDisponivel()) {
        // Queued with the block that changed what it copies (sent after its commit), or queued and
        // sent now.
        enfileirarDoBloco(texto);
        return texto;
    }
    Apos_Confirmar([texto] {
        if (Nuvem_Conectada() && executarNuvem(texto)) return;
        if (!Nuvem_Conectada()) g_modo.Conectado_Nuvem = false;
        Enfileirar_SQL_Pendente(texto);
    });
    return texto;
}

bool Data_Hora_Servidor() {
    if (!g_modo.Conectado_Nuvem || !Nuvem_Conectada()) return false;
    // Read on the sending thread: the closings stamp their receipts with it inside their unit,
    // and a cloud gone silent must cost them a moment, not a read time-out. A cloud slower than
    // that moment gives the clock it gave last, moved on by the time gone since (the first read
    // of a run outside a save, as the start's, may wait for the thread's connection).
    static std::optional<qint64> diferencaMs;
    QDateTime d;
    const bool primeiro = !diferencaMs && !TUnidadeTrabalho::Ativa();
    if (Sondar_Nuvem(&d, primeiro ? std::max(Espera_Envio_Nuvem_Ms(), kEsperaPrimeiroRelogioMs) : Espera_Envio_Nuvem_Ms()) &&
        d.isValid()) {
        diferencaMs = QDateTime::currentDateTime().msecsTo(d);
    } else if (diferencaMs && Nuvem_Conectada()) {
        d = QDateTime::currentDateTime().addMSecs(*diferencaMs);
    } else {
        return false;
    }
    g_modo.Data_Servidor = d;
    return true;
}
