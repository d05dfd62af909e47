/*
 * Keeps the state of the business day, the company's data and the workstation's network role in a
 * small database of its own, and refuses writes once the day is closed. Abrir connects and creates
 * whatever tables and starting rows are missing; the read and write methods rely on that and need
 * the connection open. Those methods go through a direct connection, one committed statement at a
 * time. Exigir_Movimento_Aberto instead reads the state through DM2 and reports a closed day by
 * throwing ErroMovimentoFechado.
 */
#include "shell/banco/movimento.h"

#include "shell/comum/variaveis_globais.h"

namespace {
// Not owned: whoever registers the store keeps it alive, and its destructor clears this pointer.
TArmazemMovimento *g_armazem = nullptr;

// The store's own connection, used directly: each statement commits on its own.
TConexaoDireta direta(TBancoLocal &banco) { return TConexaoDireta(banco.conexao(), Dialeto_Firebird()); }

// Values are bound by position, so their order must match the question marks in the SQL.
void executar(TConexaoSql &c, const QString &sql, const QVariantList &valores = {}) {
    TConsulta q(c);
    q.SetSQL(sql);
    for (const QVariant &v : valores) q.AddParam(v);
    q.ExecSQL();
}

// The first row of a select (an empty query when there is none).
TConsulta ler(TConexaoSql &c, const QString &sql, const QVariantList &valores = {}) {
    TConsulta q(c);
    q.SetSQL(sql);
    for (const QVariant &v : valores) q.AddParam(v);
    q.Open();
    return q;
}

// Firebird stores unquoted names in upper case and this comparison is exact, so the table name
// must be passed in upper case.
bool existeTabela(TConexaoSql &c, const QString &tabela) {
    return ler(c, QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = ?"), {tabela})
               .Fields(0)
               .AsInteger() > 0;
}

// A table name cannot be a bound parameter, so it is joined into the SQL; pass only fixed names,
// never user input.
int contar(TConexaoSql &c, const QString &tabela) {
    return ler(c, QStringLiteral("select count(*) from ") + tabela).Fields(0).AsInteger();
}

QString texto(const TConsulta &q, const char *campo) { return q.FieldByName(QString::fromLatin1(campo)).AsString().trimmed(); }
} // namespace

TArmazemMovimento *Armazem_Movimento() { return g_armazem; }
void Definir_Armazem_Movimento(TArmazemMovimento *armazem) { g_armazem = armazem; }

TArmazemMovimento::TArmazemMovimento() = default;
TArmazemMovimento::~TArmazemMovimento() {
    // Another store may have been registered since; only this one's own registration is withdrawn.
    if (g_armazem == this) g_armazem = nullptr;
}

// The old connection is closed before the address and login change, so the store can be pointed at
// another database by calling this again. The tables come last because creating them needs the
// open connection.
void TArmazemMovimento::Abrir(const EnderecoBanco &endereco, const QString &usuario, const QString &senha) {
    banco_.Close();
    banco_.SetEndereco(endereco);
    banco_.SetLogin(usuario, senha);
    banco_.Open();
    criarRegistros();
}

void TArmazemMovimento::Fechar() { banco_.Close(); }
bool TArmazemMovimento::Aberto() const { return banco_.Connected(); }

// Can run at every opening: it adds only what is missing. Each create commits on its own, which
// Firebird needs before the counts and inserts below can use the new table.
void TArmazemMovimento::criarRegistros() {
    TConexaoDireta conexao = direta(banco_);
    TConexaoSql &db = conexao;
    if (!existeTabela(db, QStringLiteral("ESTADO_MOVIMENTO")))
        executar(db, QStringLiteral("create table ESTADO_MOVIMENTO (MOVIMENTO_ABERTO integer, DATA_MOVIMENTO timestamp, "
                                    "ULTIMO_MOVIMENTO date, ENCERRAMENTO integer)"));
    if (!existeTabela(db, QStringLiteral("DADOS_EMPRESA")))
        executar(db, QStringLiteral("create table DADOS_EMPRESA (CNPJ varchar(20), RAZAO varchar(250), FANTASIA varchar(250), "
                                    "IE varchar(30), LOGRADOURO varchar(250), NUMERO varchar(30), COMPLEMENTO varchar(250), "
                                    "BAIRRO varchar(250), CIDADE varchar(250), UF varchar(2), CEP varchar(10), "
                                    "CODIGO_CIDADE varchar(10), TELEFONE varchar(30), INF_ADICIONAIS varchar(1000))"));
    // This table gets no starting row; E_Servidor takes an empty table to mean that the
    // workstation is not the server.
    if (!existeTabela(db, QStringLiteral("ESTACAO_REDE")))
        executar(db, QStringLiteral("create table ESTACAO_REDE (PAPEL integer, CAMINHO_SERVIDOR varchar(1000))"));
    // The Gravar methods only update, without a where clause, so ESTADO_MOVIMENTO and
    // DADOS_EMPRESA must each hold exactly one row. With none, a save would change nothing and
    // raise no error.
    if (contar(db, QStringLiteral("ESTADO_MOVIMENTO")) == 0)
        executar(db, QStringLiteral("insert into ESTADO_MOVIMENTO (MOVIMENTO_ABERTO, ENCERRAMENTO) values (0, 0)"));
    if (contar(db, QStringLiteral("DADOS_EMPRESA")) == 0) executar(db, QStringLiteral("insert into DADOS_EMPRESA (CNPJ) values ('')"));
}

// Null columns come back as 0 or as invalid dates, so the starting row reads as a closed day
// without dates. With no row at all, the defaults of TEstadoMovimento are returned.
TEstadoMovimento TArmazemMovimento::Ler_Estado() {
    TConexaoDireta c = direta(banco_);
    const TConsulta q =
        ler(c, QStringLiteral("select first 1 MOVIMENTO_ABERTO, DATA_MOVIMENTO, ULTIMO_MOVIMENTO, ENCERRAMENTO from ESTADO_MOVIMENTO"));
    TEstadoMovimento e;
    if (!q.IsEmpty()) {
        e.movimento_aberto = q.Fields(0).Value().toInt();
        e.data_movimento = q.Fields(1).Value().toDateTime();
        e.ultimo_movimento = q.Fields(2).Value().toDate();
        e.encerramento = q.Fields(3).Value().toInt();
    }
    return e;
}

void TArmazemMovimento::Gravar_Estado(const TEstadoMovimento &e) {
    // An invalid date is stored as a null that still carries its column type, and Ler_Estado turns
    // it back into an invalid date.
    const QVariant data = e.data_movimento.isValid() ? QVariant(e.data_movimento) : QVariant(QMetaType(QMetaType::QDateTime));
    const QVariant ultimo = e.ultimo_movimento.isValid() ? QVariant(e.ultimo_movimento) : QVariant(QMetaType(QMetaType::QDate));
    TConexaoDireta c = direta(banco_);
    executar(c, QStringLiteral("update ESTADO_MOVIMENTO set MOVIMENTO_ABERTO = ?, DATA_MOVIMENTO = ?, ULTIMO_MOVIMENTO = ?, ENCERRAMENTO = ?"),
             {e.movimento_aberto, data, ultimo, e.encerramento});
}

TDadosEmpresa TArmazemMovimento::Ler_Empresa() {
    TConexaoDireta c = direta(banco_);
    // The fields are fetched by name below, so the order of the columns in the table does not
    // matter.
    const TConsulta q = ler(c, QStringLiteral("select first 1 * from DADOS_EMPRESA"));
    TDadosEmpresa d;
    if (!q.IsEmpty()) {
        d.cnpj = texto(q, "CNPJ");
        d.razao = texto(q, "RAZAO");
        d.fantasia = texto(q, "FANTASIA");
        d.ie = texto(q, "IE");
        d.logradouro = texto(q, "LOGRADOURO");
        d.numero = texto(q, "NUMERO");
        d.complemento = texto(q, "COMPLEMENTO");
        d.bairro = texto(q, "BAIRRO");
        d.cidade = texto(q, "CIDADE");
        d.uf = texto(q, "UF");
        d.cep = texto(q, "CEP");
        d.codigo_cidade = texto(q, "CODIGO_CIDADE");
        d.telefone = texto(q, "TELEFONE");
        d.inf_adicionais = texto(q, "INF_ADICIONAIS");
    }
    return d;
}

void TArmazemMovimento::Gravar_Empresa(const TDadosEmpresa &d) {
    TConexaoDireta c = direta(banco_);
    // Fourteen columns and fourteen values in the same order; a new field has to be added at the
    // same place in both lists, and also in criarRegistros and Ler_Empresa.
    executar(c, QStringLiteral("update DADOS_EMPRESA set CNPJ = ?, RAZAO = ?, FANTASIA = ?, IE = ?, LOGRADOURO = ?, NUMERO = ?, "
                            "COMPLEMENTO = ?, BAIRRO = ?, CIDADE = ?, UF = ?, CEP = ?, CODIGO_CIDADE = ?, TELEFONE = ?, "
                            "INF_ADICIONAIS = ?"),
             {d.cnpj, d.razao, d.fantasia, d.ie, d.logradouro, d.numero, d.complemento, d.bairro, d.cidade, d.uf, d.cep,
              d.codigo_cidade, d.telefone, d.inf_adicionais});
}

bool TArmazemMovimento::E_Servidor() {
    TConexaoDireta c = direta(banco_);
    const TConsulta q = ler(c, QStringLiteral("select first 1 PAPEL from ESTACAO_REDE"));
    return !q.IsEmpty() && q.Fields(0).AsInteger() == 1;
}

void TArmazemMovimento::Marcar_Papel(bool servidor, const QString &caminhoServidor) {
    TConexaoDireta db = direta(banco_);
    // Deleting before inserting leaves a single row whether or not a role was marked before, so
    // E_Servidor's "first 1" cannot pick up an old one.
    executar(db, QStringLiteral("delete from ESTACAO_REDE"));
    executar(db, QStringLiteral("insert into ESTACAO_REDE (PAPEL, CAMINHO_SERVIDOR) values (?, ?)"),
             {servidor ? 1 : 0, caminhoServidor});
}

// The day goes into the message for the user and is also kept in dia_. Deriving from ErroGravacao
// lets handlers of failed writes catch this error too.
ErroMovimentoFechado::ErroMovimentoFechado(const QDate &dia) : ErroGravacao(Mensagem_Movimento_Fechado(dia)), dia_(dia) {}

QString Mensagem_Movimento_Fechado(const QDate &dia) {
    const QString data = dia.isValid() ? dia.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("--/--/----");
    return QStringLiteral("MOVIMENTO FECHADO\n\nO movimento de %1 já foi encerrado: nada foi gravado e nenhum documento "
                          "fiscal foi emitido.\n\nFaça a abertura do caixa do próximo dia para continuar os lançamentos.")
        .arg(data);
}

// Call this before writing anything that belongs to the day: it returns normally when the write
// may go on and throws otherwise.
void Exigir_Movimento_Aberto() {
    TArmazemMovimento *armazem = Armazem_Movimento();
    // With no store registered or open, or without DM2, there is no state to check and the caller
    // goes on.
    if (!armazem || !armazem->Aberto() || !DM2) return;
    // The query comes from DM2 because a row lock lasts only as long as its transaction; on the
    // store's direct connection it would end with the select.
    std::unique_ptr<TConsulta> q = DM2->Nova_Consulta();
    q->SetSQL(Dialeto_Firebird().Bloquear_Linhas(QStringLiteral("select MOVIMENTO_ABERTO, DATA_MOVIMENTO from ESTADO_MOVIMENTO")));
    q->Open();
    // Only the value 1 counts as open; 0, null or a missing row all lead to the error.
    if (!q->IsEmpty() && q->Fields(0).Value().toInt() == 1) return;
    // The day the row names is the one that was closed (it keeps its date after the close); a
    // row never opened names none, and the workstation's own day stands for it.
    QDate dia = q->IsEmpty() ? QDate() : q->Fields(1).Value().toDateTime().date();
    if (!dia.isValid()) dia = Variaveis().movimento.Data_Movimento.date();
    throw ErroMovimentoFechado(dia);
}
