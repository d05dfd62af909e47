#include "shell/banco/movimento.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {
TArmazemMovimento *g_armazem = nullptr;

void executar(QSqlDatabase &db, const QString &sql, const QVariantList &valores = {}) {
    QSqlQuery q(db);
    if (!q.prepare(sql)) throw Erro_Banco_De(sql, q.lastError().text());
    for (const QVariant &v : valores) q.addBindValue(v);
    if (!q.exec()) throw Erro_Banco_De(sql, q.lastError().text());
}

bool existeTabela(QSqlDatabase &db, const QString &tabela) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = ?"));
    q.addBindValue(tabela);
    if (!q.exec() || !q.next()) throw Erro_Banco_De(QStringLiteral("ler tabelas"), q.lastError().text());
    return q.value(0).toInt() > 0;
}

int contar(QSqlDatabase &db, const QString &tabela) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select count(*) from ") + tabela) || !q.next())
        throw Erro_Banco_De(QStringLiteral("ler ") + tabela, q.lastError().text());
    return q.value(0).toInt();
}

QString texto(const QSqlQuery &q, const char *campo) { return q.value(QString::fromLatin1(campo)).toString().trimmed(); }
} // namespace

TArmazemMovimento *Armazem_Movimento() { return g_armazem; }
void Definir_Armazem_Movimento(TArmazemMovimento *armazem) { g_armazem = armazem; }

TArmazemMovimento::TArmazemMovimento() = default;
TArmazemMovimento::~TArmazemMovimento() {
    if (g_armazem == this) g_armazem = nullptr;
}

void TArmazemMovimento::Abrir(const EnderecoBanco &endereco, const QString &usuario, const QString &senha) {
    banco_.Close();
    banco_.SetEndereco(endereco);
    banco_.SetLogin(usuario, senha);
    banco_.Open();
    criarRegistros();
}

void TArmazemMovimento::Fechar() { banco_.Close(); }
bool TArmazemMovimento::Aberto() const { return banco_.Connected(); }

void TArmazemMovimento::criarRegistros() {
    QSqlDatabase &db = banco_.conexao();
    if (!existeTabela(db, QStringLiteral("ESTADO_MOVIMENTO")))
        executar(db, QStringLiteral("create table ESTADO_MOVIMENTO (MOVIMENTO_ABERTO integer, DATA_MOVIMENTO timestamp, "
                                    "ULTIMO_MOVIMENTO date, ENCERRAMENTO integer)"));
    if (!existeTabela(db, QStringLiteral("DADOS_EMPRESA")))
        executar(db, QStringLiteral("create table DADOS_EMPRESA (CNPJ varchar(20), RAZAO varchar(250), FANTASIA varchar(250), "
                                    "IE varchar(30), LOGRADOURO varchar(250), NUMERO varchar(30), COMPLEMENTO varchar(250), "
                                    "BAIRRO varchar(250), CIDADE varchar(250), UF varchar(2), CEP varchar(10), "
                                    "CODIGO_CIDADE varchar(10), TELEFONE varchar(30), INF_ADICIONAIS varchar(1000))"));
    if (!existeTabela(db, QStringLiteral("ESTACAO_REDE")))
        executar(db, QStringLiteral("create table ESTACAO_REDE (PAPEL integer, CAMINHO_SERVIDOR varchar(1000))"));
    if (contar(db, QStringLiteral("ESTADO_MOVIMENTO")) == 0)
        executar(db, QStringLiteral("insert into ESTADO_MOVIMENTO (MOVIMENTO_ABERTO, ENCERRAMENTO) values (0, 0)"));
    if (contar(db, QStringLiteral("DADOS_EMPRESA")) == 0) executar(db, QStringLiteral("insert into DADOS_EMPRESA (CNPJ) values ('')"));
}

TEstadoMovimento TArmazemMovimento::Ler_Estado() {
    QSqlQuery q(banco_.conexao());
    if (!q.exec(QStringLiteral("select first 1 MOVIMENTO_ABERTO, DATA_MOVIMENTO, ULTIMO_MOVIMENTO, ENCERRAMENTO from ESTADO_MOVIMENTO")))
        throw Erro_Banco_De(QStringLiteral("ler ESTADO_MOVIMENTO"), q.lastError().text());
    TEstadoMovimento e;
    if (q.next()) {
        e.movimento_aberto = q.value(0).toInt();
        e.data_movimento = q.value(1).toDateTime();
        e.ultimo_movimento = q.value(2).toDate();
        e.encerramento = q.value(3).toInt();
    }
    return e;
}

void TArmazemMovimento::Gravar_Estado(const TEstadoMovimento &e) {
    const QVariant data = e.data_movimento.isValid() ? QVariant(e.data_movimento) : QVariant(QMetaType(QMetaType::QDateTime));
    const QVariant ultimo = e.ultimo_movimento.isValid() ? QVariant(e.ultimo_movimento) : QVariant(QMetaType(QMetaType::QDate));
    executar(banco_.conexao(),
             QStringLiteral("update ESTADO_MOVIMENTO set MOVIMENTO_ABERTO = ?, DATA_MOVIMENTO = ?, ULTIMO_MOVIMENTO = ?, ENCERRAMENTO = ?"),
             {e.movimento_aberto, data, ultimo, e.encerramento});
}

TDadosEmpresa TArmazemMovimento::Ler_Empresa() {
    QSqlQuery q(banco_.conexao());
    if (!q.exec(QStringLiteral("select first 1 * from DADOS_EMPRESA")))
        throw Erro_Banco_De(QStringLiteral("ler DADOS_EMPRESA"), q.lastError().text());
    TDadosEmpresa d;
    if (q.next()) {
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
    executar(banco_.conexao(),
             QStringLiteral("update DADOS_EMPRESA set CNPJ = ?, RAZAO = ?, FANTASIA = ?, IE = ?, LOGRADOURO = ?, NUMERO = ?, "
                            "COMPLEMENTO = ?, BAIRRO = ?, CIDADE = ?, UF = ?, CEP = ?, CODIGO_CIDADE = ?, TELEFONE = ?, "
                            "INF_ADICIONAIS = ?"),
             {d.cnpj, d.razao, d.fantasia, d.ie, d.logradouro, d.numero, d.complemento, d.bairro, d.cidade, d.uf, d.cep,
              d.codigo_cidade, d.telefone, d.inf_adicionais});
}

bool TArmazemMovimento::E_Servidor() {
    QSqlQuery q(banco_.conexao());
    if (!q.exec(QStringLiteral("select first 1 PAPEL from ESTACAO_REDE")))
        throw Erro_Banco_De(QStringLiteral("ler ESTACAO_REDE"), q.lastError().text());
    return q.next() && q.value(0).toInt() == 1;
}

void TArmazemMovimento::Marcar_Papel(bool servidor, const QString &caminhoServidor) {
    QSqlDatabase &db = banco_.conexao();
    executar(db, QStringLiteral("delete from ESTACAO_REDE"));
    executar(db, QStringLiteral("insert into ESTACAO_REDE (PAPEL, CAMINHO_SERVIDOR) values (?, ?)"),
             {servidor ? 1 : 0, caminhoServidor});
}
