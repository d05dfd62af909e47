#include "shell/banco/dm2.h"

#include "shell/banco/conexao_encerrada.h"
#include "shell/banco/espera_trava.h"
#include "shell/banco/aviso_criacao_banco.h"
#include "shell/banco/comandos_preparados.h"

#include "shell/banco/chave_primaria.h"
#include "shell/banco/dialeto_sql.h"
#include "shell/banco/esquema_base.h"
#include "shell/banco/leitura.h"

#include <QAtomicInteger>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <csignal>
#include <optional>
#include <unordered_map>
#include <pthread.h>

TDM2 *DM2 = nullptr;

namespace {
QAtomicInteger<int> g_conexoes{0};

QString novoNomeQt(const QString &prefixo) { return prefixo + QString::number(g_conexoes.fetchAndAddRelaxed(1)); }

// The statements kept for the open block of one shared transaction (in practice the run's data
// container): which transaction, on which connection, and the statements by their text.
struct TPreparados {
    const TTransacaoLocal *transacao = nullptr;
    QString conexao;
    std::unordered_map<QString, std::unique_ptr<QSqlQuery>> porTexto;
    void limpar() {
        porTexto.clear();
        transacao = nullptr;
        conexao.clear();
    }
};
// Per thread: a thread with a data container of its own keeps its own.
thread_local TPreparados g_preparados;

void esquecerDe(const TTransacaoLocal *t) {
    if (g_preparados.transacao == t) g_preparados.limpar();
}

// The columns of a statement's result: their names and which are fixed-length texts.
struct TColunas {
    QStringList nomes;
    std::vector<bool> fixos;
};

// Qt's Firebird driver, each time a result's columns are asked for, reads the precision of every
// scaled numeric column (each money column) from the system tables with a statement of its own:
// opening a product, with its dozen money columns, ran a dozen more statements. The columns a
// statement's text gives do not change while the schema stays as it is, so they are kept per
// database and text: checked against the first row read (another count is asked of the driver
// again), and forgotten when a statement that may change the schema runs or a connection opens.
// Per thread, as the connections are.
thread_local std::unordered_map<QString, TColunas> g_colunas;
// A program's statements are a few hundred texts; a run that makes texts without end starts over.
constexpr std::size_t kMaximoColunasGuardadas = 4000;

QString chaveColunas(const QSqlDatabase &db, const QString &sql) {
    return db.connectionName() + QChar(0x1f) + db.databaseName() + QChar(0x1f) + sql;
}

TColunas colunasDoDriver(const QSqlQuery &q, const TDialetoSql &dialeto) {
    TColunas c;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i) {
        c.nomes << r.fieldName(i).toUpper();
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        c.fixos.push_back(dialeto.Texto_Fixo(r.field(i).typeID()));
        QT_WARNING_POP
    }
    return c;
}

// The result's columns: kept ones (`guardadas` true) or the driver's, kept from now on.
TColunas colunasDe(const QSqlQuery &q, QSqlDatabase &db, const QString &sql, const TDialetoSql &dialeto, bool &guardadas) {
    guardadas = false;
    if (db.driverName() != QLatin1String("QIBASE")) return colunasDoDriver(q, dialeto);
    const QString chave = chaveColunas(db, sql);
    if (auto it = g_colunas.find(chave); it != g_colunas.end()) {
        guardadas = true;
        return it->second;
    }
    TColunas c = colunasDoDriver(q, dialeto);
    if (g_colunas.size() >= kMaximoColunasGuardadas) g_colunas.clear();
    g_colunas.emplace(chave, c);
    return c;
}

// Whether the row the query stands on has exactly `n` columns. A column past the last reads as no
// value at all; a null column still carries its type.
bool temColunas(const QSqlQuery &q, int n) {
    if (q.value(n).isValid()) return false;
    return n == 0 || q.value(n - 1).isValid();
}

// Columns read again from the driver after the kept ones did not match the row.
TColunas colunasRelidas(const QSqlQuery &q, QSqlDatabase &db, const QString &sql, const TDialetoSql &dialeto) {
    TColunas c = colunasDoDriver(q, dialeto);
    if (db.driverName() == QLatin1String("QIBASE")) g_colunas[chaveColunas(db, sql)] = c;
    return c;
}

// Data statements and procedure calls: they read or change rows, not the schema (the kept columns
// still hold after them), and a save runs them again for each of its rows (worth keeping prepared).
bool comandoDeDados(const QString &sql) {
    static const QRegularExpression dados(
        QStringLiteral("^\\s*(SELECT|INSERT|UPDATE|DELETE|MERGE|WITH|EXECUTE\\s+PROCEDURE)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return dados.match(sql).hasMatch();
}

// A result's columns put in place: names, fixed-length flags and the index by name.
void usarColunas(TColunas c, QStringList &nomes, std::vector<bool> &fixos, QHash<QString, int> &indice) {
    nomes = std::move(c.nomes);
    fixos = std::move(c.fixos);
    indice.clear();
    for (int i = 0; i < nomes.size(); ++i) indice.insert(nomes.at(i), i);
}

} // namespace

void Esquecer_Colunas_Consultas() { g_colunas.clear(); }

// ---------------------------------------------------------------- TBancoLocal

TBancoLocal::TBancoLocal() : nomeQt_(novoNomeQt(QStringLiteral("banco_local_"))) {
    Preparar_Ambiente_Firebird();
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nomeQt_);
}

TBancoLocal::~TBancoLocal() {
    Close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(nomeQt_);
}

void TBancoLocal::SetDatabaseName(const QString &nome) { nome_ = nome; }

void TBancoLocal::SetEndereco(const EnderecoBanco &endereco) { nome_ = endereco.nomeConexao(); }

void TBancoLocal::SetLogin(const QString &usuario, const QString &senha) {
    usuario_ = usuario;
    senha_ = senha;
}

void TBancoLocal::Open() {
    if (!db_.isValid())
        throw ErroBanco(QStringLiteral("O driver do Firebird (QIBASE) do Qt não está instalado."), {}, false);
    Close();
    db_.setDatabaseName(nome_);
    db_.setUserName(usuario_);
    db_.setPassword(senha_);
    db_.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    Preparar_Chamada_Firebird();
    Esquecer_Colunas_Consultas();
    if (!db_.open()) throw Erro_Banco_De(QStringLiteral("abrir %1").arg(nome_), db_.lastError().text());
    if (!aoAbrir_) return;
    try {
        aoAbrir_(db_);
    } catch (...) {
        Close();
        aberturaInterrompida_ = true;
        throw;
    }
}

void TBancoLocal::Close() {
    aberturaInterrompida_ = false;
    // Statements prepared on the connection go before it does.
    if (!g_preparados.conexao.isEmpty() && g_preparados.conexao == nomeQt_) Descartar_Comandos_Preparados();
    if (!nomeLateral_.isEmpty()) {
        Preparar_Chamada_Firebird();
        lateral_.close();
        lateral_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(nomeLateral_);
        nomeLateral_.clear();
    }
    Preparar_Chamada_Firebird();
    db_.close();
}

QSqlDatabase &TBancoLocal::conexaoLateral() {
    if (nomeLateral_.isEmpty()) {
        if (!db_.isOpen())
            throw ErroBanco(QStringLiteral("O banco de dados não está conectado."), QStringLiteral("not connected"), true);
        const QString nome = novoNomeQt(QStringLiteral("banco_lateral_"));
        lateral_ = Nova_Conexao(nome);
        nomeLateral_ = nome;
    }
    return lateral_;
}

bool TBancoLocal::Connected() const { return db_.isOpen(); }

QSqlDatabase TBancoLocal::Nova_Conexao(const QString &nome) const {
    QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nome);
    c.setDatabaseName(nome_);
    c.setUserName(usuario_);
    c.setPassword(senha_);
    c.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    Preparar_Chamada_Firebird();
    Esquecer_Colunas_Consultas();
    if (!c.open()) {
        const QString texto = c.lastError().text();
        c = QSqlDatabase();
        QSqlDatabase::removeDatabase(nome);
        throw Erro_Banco_De(QStringLiteral("abrir %1").arg(nome_), texto);
    }
    return c;
}

// ---------------------------------------------------------------- TTransacaoLocal

namespace {

bool Servidor_Aceita_Conexao(const TBancoLocal &banco) {
    const QString nome = novoNomeQt(QStringLiteral("banco_prova_"));
    bool aceita = true;
    try {
        QSqlDatabase prova = banco.Nova_Conexao(nome);
        Preparar_Chamada_Firebird();
        prova.close();
    } catch (const ErroBanco &) {
        aceita = false;
    }
    QSqlDatabase::removeDatabase(nome);
    return aceita;
}

} // namespace

void TTransacaoLocal::iniciar() {
    // A block begins with nothing kept: what is kept under this address belongs to another
    // block (or to a shared transaction gone with its data container).
    esquecerDe(this);
    if (!banco_.Connected()) {
        if (!banco_.Abertura_Interrompida())
            throw ErroBanco(QStringLiteral("O banco de dados não está conectado."), QStringLiteral("not connected"), true);
        banco_.Open();
    }
    if (banco_.conexao().transaction()) return;
    const ErroBanco erro = Erro_Banco_De(QStringLiteral("iniciar transação"), banco_.conexao().lastError().text());
    if (!Conexao_Encerrada_No_Servidor(erro)) throw erro;
    // The server ended this connection (another workstation ends one whose lease ran out while
    // it held rows): the next unit opens a new one with the same login, nothing of the last unit
    // having been written. A server that went away whole ends its connections the same way: the
    // connection then stays as it is, so that this statement and every one after it reports the
    // lost server rather than a database closed on purpose.
    if (!Servidor_Aceita_Conexao(banco_)) throw erro;
    banco_.Open();
    if (!banco_.conexao().transaction())
        throw Erro_Banco_De(QStringLiteral("iniciar transação"), banco_.conexao().lastError().text());
}

namespace {

// A block's statements are few (a save's tables); a long block of many kinds of statement
// prepares the rest at each run rather than holding them all.
constexpr std::size_t kMaximoPreparados = 64;

// The kept statement for `sql` on `conexao`'s open block, prepared now when it is new; null when
// none is kept for it (no block open on a shared transaction, or not a statement worth keeping).
QSqlQuery *comandoPreparado(TConexaoSql *conexao, const QString &sql) {
    auto *t = dynamic_cast<TTransacaoLocal *>(conexao);
    if (!t || !t->InTransaction()) return nullptr;
    if (g_preparados.transacao != t) {
        g_preparados.limpar();
        g_preparados.transacao = t;
        g_preparados.conexao = t->conexao().connectionName();
    }
    if (auto it = g_preparados.porTexto.find(sql); it != g_preparados.porTexto.end()) return it->second.get();
    if (g_preparados.porTexto.size() >= kMaximoPreparados || !comandoDeDados(sql)) return nullptr;
    auto q = std::make_unique<QSqlQuery>(t->conexao());
    // Not forward-only: in that mode Qt's driver hands the output row of EXECUTE PROCEDURE and of
    // RETURNING over and over without end.
    q->setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q->prepare(sql)) throw t->dialeto().Erro(QStringLiteral("preparar comando"), q->lastError());
    return g_preparados.porTexto.emplace(sql, std::move(q)).first->second.get();
}

} // namespace

void Descartar_Comandos_Preparados() { g_preparados.limpar(); }

int Comandos_Preparados() { return static_cast<int>(g_preparados.porTexto.size()); }

void TTransacaoLocal::confirmar() {
    esquecerDe(this);
    if (!banco_.conexao().commit()) {
        const QString texto = banco_.conexao().lastError().text();
        desfazer();
        throw Erro_Banco_De(QStringLiteral("gravar transação"), texto);
    }
}

void TTransacaoLocal::desfazer() noexcept {
    esquecerDe(this);
    aposCommit_.clear();
    banco_.conexao().rollback();
}

void TTransacaoLocal::Apos_Commit(std::function<void()> trabalho) {
    if (emBloco_) aposCommit_.push_back(std::move(trabalho));
    else trabalho();
}

void TTransacaoLocal::executarAposCommit() {
    // Taken out first: the work may write, and open and commit blocks of its own.
    std::vector<std::function<void()>> lista = std::move(aposCommit_);
    aposCommit_.clear();
    for (const auto &trabalho : lista) trabalho();
}

const TDialetoSql &TTransacaoLocal::dialeto() const { return Dialeto_Firebird(); }

// ---------------------------------------------------------------- TConexaoDireta

QSqlDatabase &TConexaoDireta::conexao() {
    if (!nome_.isEmpty() && !emBloco_) db_ = QSqlDatabase::contains(nome_) ? QSqlDatabase::database(nome_, false) : QSqlDatabase();
    return db_;
}

void TConexaoDireta::soltar() {
    if (!nome_.isEmpty() && !emBloco_) db_ = QSqlDatabase();
}

void TConexaoDireta::Executar_Comando(const std::function<void()> &trabalho) {
    try {
        trabalho();
    } catch (...) {
        soltar();
        throw;
    }
    soltar();
}

void TConexaoDireta::Iniciar() {
    if (emBloco_) throw ErroBanco(QStringLiteral("A transação já está aberta."), {}, false);
    conexao();
    if (!db_.isOpen())
        throw ErroBanco(QStringLiteral("O banco de dados não está conectado."), QStringLiteral("not connected"), true);
    if (!db_.transaction()) throw dialeto_->Erro(QStringLiteral("iniciar transação"), db_.lastError());
    emBloco_ = true;
}

void TConexaoDireta::Confirmar() {
    if (!emBloco_) return;
    emBloco_ = false;
    if (!db_.commit()) {
        const QSqlError erro = db_.lastError();
        db_.rollback();
        soltar();
        throw dialeto_->Erro(QStringLiteral("gravar transação"), erro);
    }
    soltar();
}

void TConexaoDireta::Desfazer() noexcept {
    if (!emBloco_) return;
    emBloco_ = false;
    db_.rollback();
    soltar();
}

void TTransacaoLocal::StartTransaction() {
    if (emBloco_) throw ErroBanco(QStringLiteral("A transação já está aberta."), {}, false);
    iniciar();
    emBloco_ = true;
}

void TTransacaoLocal::Commit() {
    if (!emBloco_ || unidade_) return;
    emBloco_ = false;
    confirmar();
    executarAposCommit();
}

void TTransacaoLocal::CommitRetaining() {
    if (!emBloco_ || unidade_) return;
    emBloco_ = false;
    confirmar();
    // The committed block's own follow-up runs between the two blocks, not inside the next one.
    try {
        executarAposCommit();
    } catch (...) {
        iniciar();
        emBloco_ = true;
        throw;
    }
    iniciar();
    emBloco_ = true;
}

void TTransacaoLocal::Rollback() {
    if (!emBloco_) return;
    emBloco_ = false;
    desfazer();
}

// ---------------------------------------------------------------- TCampo

QString TCampo::AsString() const {
    if (valor_.typeId() == QMetaType::QDate) return valor_.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (valor_.typeId() == QMetaType::QTime) return valor_.toTime().toString(QStringLiteral("hh:mm:ss"));
    if (valor_.typeId() == QMetaType::QDateTime) return valor_.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    if (valor_.isNull()) return {};
    return textoFixo_ ? Ler_Texto(valor_) : valor_.toString();
}
int TCampo::AsInteger() const { return static_cast<int>(Ler_Inteiro(valor_)); }
qint64 TCampo::AsLargeInt() const { return Ler_Inteiro(valor_); }
Currency TCampo::AsCurrency() const { return Ler_Moeda(valor_); }
QDate TCampo::AsDate() const { return Ler_Data(valor_); }
QTime TCampo::AsTime() const { return Ler_Hora(valor_); }
QDateTime TCampo::AsDateTime() const { return Ler_Data_Hora(valor_); }
QByteArray TCampo::AsBytes() const { return valor_.isNull() ? QByteArray() : valor_.toByteArray(); }

// ---------------------------------------------------------------- TConsulta

namespace {

// Runs one statement's work on the connection. Outside a block the statement was a transaction of
// its own and nothing of it remains after a failure: when another workstation was changing the
// same rows, it runs again, for up to ten seconds.
void executarRepetindo(TConexaoSql &conexao, const std::function<void()> &trabalho) {
    QElapsedTimer relogio;
    relogio.start();
    for (int tentativa = 0;; ++tentativa) {
        QElapsedTimer esta;
        esta.start();
        try {
            conexao.Executar_Comando(trabalho);
            return;
        } catch (const ErroBanco &bruto) {
            const ErroBanco e = Classificar_Espera(bruto, esta.elapsed());
            if (!e.conflito() || !conexao.Pode_Repetir() || relogio.elapsed() > 10000) throw e;
            // A wait that ran out runs again only once its holder was ended: waiting again for a
            // live one would only double the operator's wait.
            if (Espera_Esgotada(e) && !Encerrar_Dono_Da_Trava(e)) throw e;
        }
        QThread::usleep(QRandomGenerator::global()->bounded(200u + 100u * static_cast<unsigned>(std::min(tentativa, 20))));
    }
}

ErroBanco semConexao() {
    return ErroBanco(QStringLiteral("O banco de dados não está conectado."), QStringLiteral("not connected"), true);
}

} // namespace

void TConsulta::Close() {
    cursor_.reset();
    conferirColunas_ = false;
    ativo_ = false;
    linhas_.clear();
    nomes_.clear();
    fixos_.clear();
    indice_.clear();
    atual_ = 0;
}

void TConsulta::SetSQL(const QString &sql) {
    Close();
    sql_ = sql;
    ClearParams();
}

void TConsulta::ParamByName(const QString &nome, const QVariant &valor) {
    const QString chave = nome.startsWith(QLatin1Char(':')) ? nome : QLatin1Char(':') + nome;
    for (auto &p : nomeados_)
        if (p.first.compare(chave, Qt::CaseInsensitive) == 0) {
            p.second = valor;
            return;
        }
    nomeados_.emplace_back(chave, valor);
}

void TConsulta::AddParam(const QVariant &valor) { posicionais_.append(valor); }

void TConsulta::ClearParams() {
    nomeados_.clear();
    posicionais_.clear();
}

bool TConsulta::MoveBy(int registro) {
    if (registro < 1 || registro > RecordCount()) return false;
    atual_ = registro - 1;
    return true;
}

bool TConsulta::FieldExists(const QString &nome) const { return indice_.contains(nome.toUpper()); }

TCampo TConsulta::FieldByName(const QString &nome) const {
    const auto it = indice_.constFind(nome.trimmed().toUpper());
    if (it == indice_.constEnd())
        throw ErroBanco(QStringLiteral("Campo '%1' não encontrado.").arg(nome), {}, false);
    return Fields(it.value());
}

TCampo TConsulta::Fields(int i) const {
    if (i < 0 || i >= nomes_.size()) throw ErroBanco(QStringLiteral("Campo %1 não existe na consulta.").arg(i), {}, false);
    if (!ativo_ || Eof()) return TCampo(nomes_.at(i), QVariant(), fixos_[static_cast<size_t>(i)]);
    return TCampo(nomes_.at(i), linhas_[static_cast<size_t>(atual_)].at(i), fixos_[static_cast<size_t>(i)]);
}

void TConsulta::Open() { executar(true); }
void TConsulta::ExecSQL() { executar(false); }

void TConsulta::executar(bool selecao) {
    Close();
    if (sql_.trimmed().isEmpty()) throw ErroBanco(QStringLiteral("A consulta não tem comando SQL."), {}, false);
    std::vector<QVariantList> linhas;
    TColunas lidas;
    int afetadas = 0;
    conexao_->Registrar_Comando(sql_);
    const TDialetoSql &dialeto = conexao_->dialeto();
    auto rodar = [&] {
        linhas.clear();
        lidas = {};
        afetadas = 0;
        if (!conexao_->conexao().isOpen())
            throw ErroBanco(QStringLiteral("O banco de dados não está conectado."), QStringLiteral("not connected"), true);
        const bool comValores = !nomeados_.empty() || !posicionais_.isEmpty();
        // A statement the connection keeps prepared (a save's rows of one table, a generator's
        // step per stock move), else one of this run's own. A text without values is kept only
        // when preparing cannot take anything in it for a parameter (no ":" at all).
        QSqlQuery *mantida =
            (comValores || !sql_.contains(QLatin1Char(':'))) ? comandoPreparado(conexao_, sql_) : nullptr;
        std::optional<QSqlQuery> propria;
        if (!mantida) {
            propria.emplace(conexao_->conexao());
            // Not forward-only: in that mode Qt's driver hands the output row of EXECUTE
            // PROCEDURE and of RETURNING over and over without end.
            propria->setNumericalPrecisionPolicy(QSql::HighPrecision);
        }
        QSqlQuery &q = mantida ? *mantida : *propria;
        // A kept statement that failed is prepared afresh at its next run.
        const auto falhar = [&](const QString &contexto) {
            const QSqlError erro = q.lastError();
            if (mantida) g_preparados.porTexto.erase(sql_);
            throw dialeto.Erro(contexto, erro);
        };
        if (mantida && !comValores) {
            if (!q.exec()) falhar(QStringLiteral("executar comando"));
        } else if (!comValores) {
            // Nothing to bind: the text goes as it is, in one exchange with the server, and no
            // ":name" inside it (a procedure's variables) is taken for a parameter.
            if (!q.exec(sql_)) throw dialeto.Erro(QStringLiteral("executar comando"), q.lastError());
        } else {
            if (!mantida && !q.prepare(sql_)) throw dialeto.Erro(QStringLiteral("preparar comando"), q.lastError());
            for (const auto &p : nomeados_) q.bindValue(p.first, p.second);
            for (const QVariant &v : posicionais_) q.addBindValue(v);
            if (!q.exec()) falhar(QStringLiteral("executar comando"));
        }
        // Rows of a select, and the output row of EXECUTE PROCEDURE or of a RETURNING clause.
        // Qt's Firebird driver takes every EXECUTE statement for a select, also one without output
        // (an EXECUTE BLOCK without RETURNS, a procedure without output): its row cursor then
        // never moves on, and reading such a "row" would go on for ever. It has nothing to read.
        if (q.isSelect()) {
            bool conferir = false;
            TColunas colunas = colunasDe(q, conexao_->conexao(), sql_, dialeto, conferir);
            if (!colunas.nomes.isEmpty()) {
                while (q.next()) {
                    if (conferir) {
                        conferir = false;
                        if (!temColunas(q, static_cast<int>(colunas.nomes.size())))
                            colunas = colunasRelidas(q, conexao_->conexao(), sql_, dialeto);
                    }
                    const int n = static_cast<int>(colunas.nomes.size());
                    QVariantList linha;
                    linha.reserve(n);
                    for (int i = 0; i < n; ++i) linha.append(q.value(i));
                    linhas.push_back(std::move(linha));
                }
                if (q.lastError().isValid()) falhar(QStringLiteral("ler registros"));
                lidas = std::move(colunas);
            }
        }
        // Only data changes have a count; asking for one after DDL makes the driver complain.
        static const QRegularExpression alteracao(QStringLiteral("^\\s*(INSERT|UPDATE|DELETE|MERGE)\\b"),
                                                  QRegularExpression::CaseInsensitiveOption);
        if (alteracao.match(sql_).hasMatch()) afetadas = q.numRowsAffected();
        q.finish();
        if (!comandoDeDados(sql_)) Esquecer_Colunas_Consultas();
    };
    executarRepetindo(*conexao_, rodar);
    usarColunas(std::move(lidas), nomes_, fixos_, indice_);
    linhas_ = std::move(linhas);
    afetadas_ = afetadas;
    atual_ = 0;
    ativo_ = selecao || !nomes_.isEmpty();
}

void TConsulta::Abrir_Em_Partes(int primeiras, QSql::NumericalPrecisionPolicy precisao) {
    Close();
    if (sql_.trimmed().isEmpty()) throw ErroBanco(QStringLiteral("A consulta não tem comando SQL."), {}, false);
    conexao_->Registrar_Comando(sql_);
    const TDialetoSql &dialeto = conexao_->dialeto();
    if (!conexao_->conexao().isOpen()) throw semConexao();
    auto q = std::make_shared<QSqlQuery>(conexao_->conexao());
    q->setForwardOnly(true);
    q->setNumericalPrecisionPolicy(precisao);
    if (!q->prepare(sql_)) throw dialeto.Erro(QStringLiteral("preparar comando"), q->lastError());
    for (const auto &p : nomeados_) q->bindValue(p.first, p.second);
    for (const QVariant &v : posicionais_) q->addBindValue(v);
    if (!q->exec()) throw dialeto.Erro(QStringLiteral("executar comando"), q->lastError());
    usarColunas(colunasDe(*q, conexao_->conexao(), sql_, dialeto, conferirColunas_), nomes_, fixos_, indice_);
    cursor_ = std::move(q);
    ativo_ = true;
    Ler_Mais(primeiras);
}

bool TConsulta::Ler_Mais(int n) {
    bool leu = false;
    for (int i = 0; i < n && cursor_; ++i) {
        if (!cursor_->next()) {
            const QSqlError erro = cursor_->lastError();
            // The statement's transaction ends with it.
            cursor_->finish();
            cursor_.reset();
            if (erro.isValid()) throw conexao_->dialeto().Erro(QStringLiteral("ler registros"), erro);
            break;
        }
        if (conferirColunas_) {
            conferirColunas_ = false;
            if (!temColunas(*cursor_, static_cast<int>(nomes_.size())))
                usarColunas(colunasRelidas(*cursor_, conexao_->conexao(), sql_, conexao_->dialeto()), nomes_, fixos_, indice_);
        }
        QVariantList linha;
        linha.reserve(nomes_.size());
        for (int c = 0; c < nomes_.size(); ++c) linha.append(cursor_->value(c));
        linhas_.push_back(std::move(linha));
        leu = true;
    }
    return leu;
}

void TConsulta::Executar_Lote(const std::vector<QVariantList> &linhas) {
    Close();
    if (sql_.trimmed().isEmpty()) throw ErroBanco(QStringLiteral("A consulta não tem comando SQL."), {}, false);
    afetadas_ = 0;
    if (linhas.empty()) return;
    conexao_->Registrar_Comando(sql_);
    const TDialetoSql &dialeto = conexao_->dialeto();
    executarRepetindo(*conexao_, [&] {
        if (!conexao_->conexao().isOpen()) throw semConexao();
        // Inside a block the statement is the one kept for its text: a save calls the batch once
        // per item.
        QSqlQuery *mantida = comandoPreparado(conexao_, sql_);
        std::optional<QSqlQuery> propria;
        if (!mantida) {
            propria.emplace(conexao_->conexao());
            if (!propria->prepare(sql_)) throw dialeto.Erro(QStringLiteral("preparar comando"), propria->lastError());
        }
        QSqlQuery &q = mantida ? *mantida : *propria;
        for (const QVariantList &valores : linhas) {
            for (int i = 0; i < valores.size(); ++i) q.bindValue(i, valores.at(i));
            if (!q.exec()) {
                const QSqlError erro = q.lastError();
                if (mantida) g_preparados.porTexto.erase(sql_);
                throw dialeto.Erro(QStringLiteral("executar comando"), erro);
            }
        }
        q.finish();
    });
}

namespace {
std::function<void(const QString &)> &observadorComandos() {
    static std::function<void(const QString &)> f;
    return f;
}
}  // namespace

void Observar_Comandos_Locais(std::function<void(const QString &)> observador) { observadorComandos() = std::move(observador); }

void TTransacaoLocal::Registrar_Comando(const QString &sql) {
    if (const auto &f = observadorComandos()) f(sql);
}

// ---------------------------------------------------------------- TDM2

TDM2::TDM2()
    : IBTransaction1(banco), proc_(std::make_unique<TProcChave>(banco, IBTransaction1)), IBStoredProc1(*proc_),
      tb_Parametros(banco, IBTransaction1) {
    tb_Parametros.SetSQL(QStringLiteral("select * from parametros"));
}

TDM2::~TDM2() {
    if (DM2 == this) DM2 = nullptr;
}

namespace {
std::function<void()> &aoConectar() {
    static std::function<void()> f;
    return f;
}

// The database engine puts its own SIGTERM/SIGINT handlers in place on its first use, and they
// shut it down under the program, whose last writes then fail. While it connects those signals
// wait; the program's own handlers go back before they are let through.
class SinaisRetidos {
public:
    SinaisRetidos() {
        sigset_t s;
        sigemptyset(&s);
        sigaddset(&s, SIGTERM);
        sigaddset(&s, SIGINT);
        pthread_sigmask(SIG_BLOCK, &s, &antes_);
    }
    ~SinaisRetidos() {
        if (const auto &f = aoConectar()) f();
        pthread_sigmask(SIG_SETMASK, &antes_, nullptr);
    }
    SinaisRetidos(const SinaisRetidos &) = delete;
    SinaisRetidos &operator=(const SinaisRetidos &) = delete;

private:
    sigset_t antes_;
};
}  // namespace

void Ao_Conectar_Banco(std::function<void()> f) { aoConectar() = std::move(f); }

bool TDM2::Conectar(const EnderecoBanco &endereco, const QString &usuario, const QString &senha, bool criarSeAusente) {
    // A block left open on the previous connection ended with it.
    IBTransaction1.Rollback();
    bool criado = false;
    if (endereco.embutido && !QFileInfo::exists(endereco.caminho)) {
        if (!criarSeAusente)
            throw ErroBanco(QStringLiteral("O arquivo do banco de dados não existe: %1").arg(endereco.caminho),
                            QStringLiteral("I/O error: file not found"), false);
        SinaisRetidos retidos;
        Criar_Banco_Completo(endereco, usuario, senha);
        criado = true;
    }
    banco.SetEndereco(endereco);
    banco.SetLogin(usuario, senha);
    SinaisRetidos retidos;
    banco.Open();
    return criado;
}

std::unique_ptr<TConsulta> TDM2::Nova_Consulta() { return std::make_unique<TConsulta>(banco, IBTransaction1); }

QString Reabrir_Apos_Conexao_Encerrada(const ErroBanco &erro, const QString &mensagem) {
    if (!DM2 || !Conexao_Encerrada_No_Servidor(erro) || !DM2->Reabrir_Conexao_Encerrada()) return {};
    Registrar_Erro_Banco(erro);
    return mensagem;
}

bool TDM2::Reabrir_Conexao_Encerrada() {
    if (IBTransaction1.InTransaction() || !Servidor_Aceita_Conexao(banco)) return false;
    try {
        SinaisRetidos retidos;
        banco.Open();
    } catch (const ErroBanco &) {
        return false;
    }
    return true;
}

namespace {
std::unique_ptr<TConsulta> preparada(const QString &sql, const QVariantList &parametros) {
    if (!DM2) throw ErroBanco(QStringLiteral("O banco de dados não está conectado."), QStringLiteral("not connected"), true);
    auto q = DM2->Nova_Consulta();
    q->SetSQL(sql);
    for (const QVariant &p : parametros) q->AddParam(p);
    return q;
}
} // namespace

std::unique_ptr<TConsulta> Abrir_Consulta(const QString &sql, const QVariantList &parametros) {
    auto q = preparada(sql, parametros);
    q->Open();
    return q;
}

void Executar_Comando(const QString &sql, const QVariantList &parametros) { preparada(sql, parametros)->ExecSQL(); }

void Criar_Banco_Completo(const EnderecoBanco &endereco, const QString &usuario, const QString &senha) {
    // Up before the file exists, so the operator sees why the program is busy.
    Iniciar_Aviso_Criacao_Banco();
    try {
        Criar_Arquivo_Banco(endereco, usuario, senha);
    } catch (...) {
        Encerrar_Aviso_Criacao_Banco();
        throw;
    }
    TBancoLocal b;
    b.SetEndereco(endereco);
    b.SetLogin(usuario, senha);
    try {
        b.Open();
        Criar_Esquema_Base(b.conexao());
        b.Close();
        // Built without forced writes for speed; from here on every commit is on the disk when
        // it returns.
        QString erro;
        if (!Definir_Gravacao_Forcada(endereco.nomeConexao(), usuario, senha, true, &erro))
            throw ErroBanco(QStringLiteral("Não foi possível ativar a gravação forçada do banco de dados.\n%1").arg(erro), erro, false);
    } catch (...) {
        b.Close();
        // A half-built file would pass for a database at the next start.
        if (endereco.embutido) QFile::remove(endereco.caminho);
        Encerrar_Aviso_Criacao_Banco();
        throw;
    }
    Marcar_Banco_Criado(endereco.nomeConexao());
}
