/*
 * Brings products, customers, suppliers and receivables from another program's data into the local
 * database. Migrar_MySQL reads a MySQL server and a customer workbook; Migrar_Firebird reads a
 * Firebird file. Both ask before each data set, read the source through Fonte, and then in one
 * Executar_Unidade replace the local rows, so a failed step keeps the old data and finished steps
 * stay. Contadores carries the product key, the rejected rows and the highest code. The result is
 * the number of rejected products, or -1 when a source could not be read.
 */
#include "settings/migracao.h"

#include "settings/leitor_xlsx.h"
#include "shell/banco/chave_primaria.h"
#include "settings/banco_conectado.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "shell/registro/gravar_registro.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QUuid>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

const QString kTitulo = QStringLiteral("ATENÇÃO");


// Drops everything but digits and keeps their order: "12345-678" gives "12345678", a text without
// digits gives an empty one.
QString digitos(const QString &t) {
    QString r;
    for (QChar c : t)
        if (c.isDigit()) r += c;
    return r;
}

// Six is the least width, not a limit: 42 gives "000042", while 1234567 keeps its seven digits.
QString seisDigitos(qint64 n) { return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')); }

// The default answer is No, so a hasty Enter does not start a step that deletes local rows.
bool perguntar(const QString &texto) { return dialogos().pergunta(BotaoPadrao::Nao, texto, kTitulo); }

// One source connection, removed when done.
class Fonte {
public:
    // Qt keeps connections in a registry shared by the program, and adding one under a used name
    // replaces the older one; hence a fresh name for each object. The dialect is kept as a pointer
    // and must outlive the object.
    Fonte(const QString &driver, const TDialetoSql &dialeto)
        : nome_(QStringLiteral("migracao_%1").arg(QUuid::createUuid().toString(QUuid::Id128))), dialeto_(&dialeto) {
        db_ = QSqlDatabase::addDatabase(driver, nome_);
    }
    ~Fonte() {
        // The order matters: Qt wants no handle left on a connection when it is removed. The
        // shared connection goes first, then db_ is replaced by an empty handle. Queries from
        // consulta also hold conexao_, so they have to be destroyed before the Fonte; both
        // migrations declare them after it.
        conexao_.reset();
        db_ = QSqlDatabase();
        // With false, Qt hands back the connection without opening it again just to be closed.
        QSqlDatabase::database(nome_, false).close();
        QSqlDatabase::removeDatabase(nome_);
    }
    QSqlDatabase &db() { return db_; }
    bool abrir() {
        if (db_.open()) {
            // Made only after a successful open. Because consulta depends on it, abrir must have
            // returned true before any query is asked for.
            conexao_ = std::make_shared<TConexaoDireta>(db_, *dialeto_);
            return true;
        }
        dialogos().aviso(QStringLiteral("Não foi possível abrir a base de origem: %1").arg(db_.lastError().text()), kTitulo);
        return false;
    }
    // The query comes back already open and belongs to the caller. The values of parametros fill
    // the question marks in order.
    std::unique_ptr<TConsulta> consulta(const QString &sql, const QVariantList &parametros = {}) {
        auto q = std::make_unique<TConsulta>(conexao_);
        q->SetSQL(sql);
        for (const QVariant &v : parametros) q->AddParam(v);
        q->Open();
        return q;
    }

private:
    QString nome_;
    const TDialetoSql *dialeto_;
    QSqlDatabase db_;
    std::shared_ptr<TConexaoDireta> conexao_;
};

// Table and column names are this file's constants; every value is bound.
void inserir(const QString &tabela, const std::vector<TParSql> &pares) {
    QStringList campos, marcas;
    // Columns and markers grow together, and the values are bound below from the same vector, so
    // the three stay in step by position.
    for (const TParSql &p : pares) {
        campos << p.campo;
        marcas << QStringLiteral("?");
    }
    auto q = banco().Nova_Consulta();
    q->SetSQL(QStringLiteral("insert into %1 (%2) values (%3)").arg(tabela, campos.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))));
    for (const TParSql &p : pares) q->AddParam(p.valor.Parametro());
    // A failure goes up as an exception: produto counts it and carries on, while for the other
    // tables it ends the step.
    q->ExecSQL();
}

void executar(const QString &sql, const QVariantList &parametros = {}) {
    auto q = banco().Nova_Consulta();
    q->SetSQL(sql);
    for (const QVariant &v : parametros) q->AddParam(v);
    q->ExecSQL();
}

QString valorLocal(const QString &sql) {
    auto q = banco().Nova_Consulta();
    q->SetSQL(sql);
    q->Open();
    // No row gives empty text, so callers need no test of their own.
    return q->Eof() ? QString() : q->Fields(0).AsString().trimmed();
}

// Stores a missing text as null instead of as an empty string.
TValorSql textoOuNulo(const QString &t) { return t.isEmpty() ? TValorSql() : TValorSql(t); }

// A null price or quantity in the source becomes zero, so the local product does not get a null
// amount.
Currency moeda(const TCampo &c) { return c.IsNull() ? Currency() : c.AsCurrency(); }

// Number and name come from the caller; the remaining columns get the same fixed values for every
// group, whichever source it comes from.
void grupoFixo(int codigo, const QString &nome) {
    inserir(QStringLiteral("grupos"), {{QStringLiteral("CD_GRUPO"), codigo},
                                       {QStringLiteral("GRUPO"), nome},
                                       {QStringLiteral("DESTINO_IMPRESSAO"), QStringLiteral("Nenhuma")},
                                       {QStringLiteral("CD_EMPRESA"), 1},
                                       {QStringLiteral("PAG"), 0},
                                       {QStringLiteral("PREPARO"), 0},
                                       {QStringLiteral("CATEGORIA_PIZZA"), 0},
                                       {QStringLiteral("DISPONIVEL"), 1},
                                       {QStringLiteral("PAUSAR_VENDA"), 0},
                                       {QStringLiteral("WHATS"), 0}});
}

// The product counters of one run.
struct Contadores {
    // Rows inserted so far; the next cd_produto is this plus one.
    int produtos = 0;
    // Rows whose insert failed; shown at the end and returned by the run.
    int erros = 0;
    // The highest numeric code met in the source, starting from 0.
    qint64 maximo = 0;
    // The code meant for parametros.CODIGO_PRODUTO. It starts as the highest local code and is
    // replaced by codes from the source.
    QString candidato;
    void seguirCodigo(const QString &codigo) {
        // The local code does not count towards maximo, so the first source number above 0
        // replaces it even when smaller, which fits because the local products are deleted. With a
        // local "000900" and source codes 120, 45 and 300, candidato becomes "120", stays, and
        // ends as "300". The local code remains only when the source has no number above 0.
        if (!E_Numero(codigo)) return;
        const qint64 n = codigo.toLongLong();
        if (n > maximo) {
            maximo = n;
            candidato = codigo;
        }
    }
};

// Looked up by position with the number in the source's ST column: 0 gives "000", 4 gives "040"
// and 22, the last, gives "900". A new entry in the middle would shift all those after it. A
// position outside the list gives empty text, which is stored as null.
const QStringList kSituacoes = {QStringLiteral("000"), QStringLiteral("010"), QStringLiteral("020"), QStringLiteral("030"),
                                QStringLiteral("040"), QStringLiteral("041"), QStringLiteral("050"), QStringLiteral("051"),
                                QStringLiteral("060"), QStringLiteral("070"), QStringLiteral("080"), QStringLiteral("081"),
                                QStringLiteral("090"), QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103"),
                                QStringLiteral("201"), QStringLiteral("202"), QStringLiteral("203"), QStringLiteral("300"),
                                QStringLiteral("400"), QStringLiteral("500"), QStringLiteral("900")};

// A product row whose insert fails is counted and the others go on: Firebird undoes only the
// failing statement, the step's block stays usable.
void produto(Contadores &c, std::vector<TParSql> pares) {
    try {
        // The key uses the count of successful rows, so a rejected row leaves no gap: after ten
        // good rows a failing one tries 11, and the next one gets 11 again. The vector is a copy,
        // so the caller's pairs stay as they were.
        pares.insert(pares.begin(), {QStringLiteral("cd_produto"), c.produtos + 1});
        inserir(QStringLiteral("produtos"), pares);
        ++c.produtos;
    } catch (const std::exception &) {
        ++c.erros;
    }
}

// Called inside the product unit, so the counter changes only together with the products. Leading
// zeros fall away in the conversion: "000120" is stored as 120.
void gravarCandidato(const Contadores &c) {
    // The candidate comes from a code column: a non-number is not written into the counter.
    if (E_Numero(c.candidato)) executar(QStringLiteral("update parametros set CODIGO_PRODUTO=?"), {c.candidato.toLongLong()});
}

void mostrarProgresso(const TMigracaoTela &tela, const QString &texto) {
    if (tela.progresso) tela.progresso(texto);
    // Lets the window repaint during a long loop. User input is held back, because a click handled
    // here could start other work on the same connection in the middle of the unit.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The customers of the MySQL source's workbook, from row 6 to the first row without a code.
void clientesPlanilha(const TPlanilhaLida &p) {
    // Both deletes belong to the unit opened by the caller, so a bad code further down brings the
    // old customers back.
    executar(QStringLiteral("delete from clientes_enderecos"));
    executar(QStringLiteral("delete from clientes"));
    // The size of linhas is also the number of the last sheet row, since row n sits at index n -
    // 1: with 8 entries the loop reads rows 6, 7 and 8. A longer sheet is read up to row 12000.
    const int ultima = std::min<int>(12000, static_cast<int>(p.linhas.size()));
    for (int l = 6; l <= ultima; ++l) {
        // Rows and columns count from 1, as in the sheet. A cell beyond the end of a short row
        // reads as empty, so no width test is needed.
        auto cel = [&](int col) { return Celula_Planilha(p, l, col).trimmed(); };
        const QString codigo = cel(2);
        if (codigo.isEmpty()) break;
        bool ok = false;
        const qint64 cd = codigo.toLongLong(&ok);
        // Thrown instead of skipped, so that the unit fails as a whole and the message names the
        // row. Only whole numbers pass: "12a" and "12.0" both stop the import.
        if (!ok)
            throw std::runtime_error(QStringLiteral("Planilha de clientes, linha %1: código \"%2\" não é um número.")
                                         .arg(l)
                                         .arg(codigo)
                                         .toStdString());
        const QString documento = digitos(cel(17));
        // A CNPJ has 14 digits and a CPF 11. Anything shorter than 14, an empty cell included,
        // counts as a person.
        const bool juridica = documento.size() >= 14;
        QString telefone = cel(12);
        // Column 29 takes precedence over column 12 when it is filled.
        if (!cel(29).isEmpty()) telefone = cel(29);
        // The document goes into the CNPJ or the CPF column according to juridica, and the other
        // one is left out of the insert. FANTASIA repeats the name from column 3 when column 6 is
        // empty.
        std::vector<TParSql> pares = {{QStringLiteral("CD_CLIENTE"), cd},
                                      {QStringLiteral("CODIGO"), seisDigitos(cd)},
                                      {QStringLiteral("NOME"), cel(3)},
                                      {QStringLiteral("FANTASIA"), cel(6).isEmpty() ? cel(3) : cel(6)},
                                      {QStringLiteral("ENDERECO"), cel(7)},
                                      {QStringLiteral("BAIRRO"), cel(8)},
                                      {QStringLiteral("CIDADE"), cel(9)},
                                      {QStringLiteral("UF"), cel(10)},
                                      {QStringLiteral("CEP"), cel(11)},
                                      {QStringLiteral("TELEFONE"), telefone},
                                      {QStringLiteral("CELULAR"), cel(14)},
                                      {QStringLiteral("IE"), cel(16)},
                                      {QStringLiteral("CLASSE"), juridica ? QStringLiteral("Jurídica") : QStringLiteral("Física")},
                                      {juridica ? QStringLiteral("CNPJ") : QStringLiteral("CPF"),
                                       juridica ? Formatar_CNPJ_Migracao(documento) : Formatar_CPF_Migracao(documento)},
                                      {QStringLiteral("EMAIL"), cel(18)},
                                      {QStringLiteral("OBS"), cel(24)}};
        // A date cell is a serial day number in the file, or a written date.
        const QString dataTexto = cel(31);
        QDate data;
        bool numero = false;
        const double serial = dataTexto.toDouble(&numero);
        // Counting from 30 December 1899 matches Excel's serials from March 1900 on, because Excel
        // counts a 29 February 1900 that did not exist. 45292 gives 1 January 2024; a fraction is
        // the time of day and is cut off.
        if (numero && serial > 0) data = QDate(1899, 12, 30).addDays(static_cast<qint64>(serial));
        else data = QDate::fromString(dataTexto, QStringLiteral("dd/MM/yyyy"));
        // When neither form gives a date, the column is left out and the customer is still
        // imported.
        if (data.isValid()) pares.push_back({QStringLiteral("DATA"), data});
        inserir(QStringLiteral("clientes"), pares);
    }
}

} // namespace

QString Formatar_CNPJ_Migracao(const QString &texto) {
    // The parts are cut by position: "12345678000100" gives "12.345.678/0001-00". The length is
    // not tested here; the callers in this code pass at least 14 digits, and digits after the
    // fourteenth are dropped.
    const QString d = digitos(texto);
    return d.mid(0, 2) + QLatin1Char('.') + d.mid(2, 3) + QLatin1Char('.') + d.mid(5, 3) + QLatin1Char('/') + d.mid(8, 4) +
           QLatin1Char('-') + d.mid(12, 2);
}

// Sets only the dash before the last two digits, without dots: "12345678901" gives "123456789-01".
QString Formatar_CPF_Migracao(const QString &texto) {
    const QString d = digitos(texto);
    return d.mid(0, 9) + QLatin1Char('-') + d.mid(9, 2);
}

int Migrar_MySQL(const TMigracaoTela &tela) {
    const TIniFile &ini = Ini_Configuracoes();
    Fonte fonte(QStringLiteral("QMYSQL"), Dialeto_MySQL());
    fonte.db().setHostName(Ler_Ini(ini, kIni_MIGRACAO_MYSQL_HOST));
    // A port of 0 or less leaves the MySQL driver on its default port.
    if (const int porta = Ler_Ini_Inteiro(ini, kIni_MIGRACAO_MYSQL_PORTA); porta > 0) fonte.db().setPort(porta);
    fonte.db().setDatabaseName(Ler_Ini(ini, kIni_MIGRACAO_MYSQL_BANCO));
    fonte.db().setUserName(Ler_Ini(ini, kIni_MIGRACAO_MYSQL_USUARIO));
    fonte.db().setPassword(Ler_Ini(ini, kIni_MIGRACAO_MYSQL_SENHA));
    // Limits the wait for a server that does not answer to ten seconds, since the screen is
    // blocked while connecting.
    fonte.db().setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10"));
    bool aberta = false;
    // Opens the server at the first step that needs it and remembers the success, so later steps
    // reuse the connection. A run that takes only the customers, which come from the workbook,
    // needs no server.
    auto abrir = [&] { return aberta || (aberta = fonte.abrir()); };

    if (perguntar(QStringLiteral("Deseja migrar CLIENTES?"))) {
        const TPlanilhaLida p = Ler_Planilha_Xlsx(Ler_Ini(ini, kIni_MIGRACAO_PLANILHA_CLIENTES));
        // The workbook is read in full before the unit begins, so an unreadable one ends the run
        // with the local customers untouched.
        if (!p.erro.isEmpty()) {
            dialogos().aviso(QStringLiteral("Não foi possível ler a planilha de clientes: %1").arg(p.erro), kTitulo);
            return -1;
        }
        Executar_Unidade([&] {
            clientesPlanilha(p);
            return true;
        });
    }

    Contadores c;
    if (perguntar(QStringLiteral("Deseja migrar PRODUTOS?"))) {
        if (!abrir()) return -1;
        // Opened before the unit, so an error in the source query appears before any local row is
        // deleted.
        auto fonteProdutos = fonte.consulta(QStringLiteral("select * from produtos"));
        Executar_Unidade([&] {
            // The object lives outside the lambda because its error count is returned; starting
            // afresh here ties the counts to this pass over the products.
            c = Contadores();
            executar(QStringLiteral("delete from grupos"));
            // The only group after this import. Each product below repeats its name in GRUPO, so
            // the two texts must agree.
            grupoFixo(1, QStringLiteral("DIVERSOS"));
            // Has to be read before the products are deleted; afterwards there would be no maximum
            // left.
            c.candidato = valorLocal(QStringLiteral("select max(codigo) as tot from produtos"));
            executar(QStringLiteral("delete from produtos"));
            for (fonteProdutos->First(); !fonteProdutos->Eof(); fonteProdutos->Next()) {
                const TConsulta &q = *fonteProdutos;
                mostrarProgresso(tela, QString::number(c.produtos));
                const QString descricao = q.FieldByName(QStringLiteral("DESCRICAO")).AsString().trimmed();
                // A product without a description is passed over and not counted as an error.
                if (descricao.isEmpty()) continue;
                const QString interno = q.FieldByName(QStringLiteral("CODIGO_INTERNO")).AsString().trimmed();
                const bool numero = E_Numero(interno);
                c.seguirCodigo(interno);
                // A numeric code is padded, so "57" becomes "000057"; a code with letters is kept
                // as it is. The code was already given to seguirCodigo, so it counts for the
                // highest code even if this insert fails.
                produto(c, {{QStringLiteral("CODIGO"), numero ? seisDigitos(interno.toLongLong()) : interno},
                            {QStringLiteral("CODIGO_BARRA"), q.FieldByName(QStringLiteral("CODIGO_BARRAS")).AsString().trimmed()},
                            {QStringLiteral("NOME"), descricao},
                            {QStringLiteral("UNIDADE"), QStringLiteral("UN")},
                            {QStringLiteral("OP_UNIDADE"), QStringLiteral("UN")},
                            {QStringLiteral("EXPORTAR_COMANDA"), 1},
                            {QStringLiteral("DISPONIVEL"), 1},
                            {QStringLiteral("CUSTO"), moeda(q.FieldByName(QStringLiteral("CUSTO_UNIT")))},
                            {QStringLiteral("LUCRO"), Currency()},
                            {QStringLiteral("VENDA"), moeda(q.FieldByName(QStringLiteral("VALOR_VENDA")))},
                            {QStringLiteral("ESTOQUE"), moeda(q.FieldByName(QStringLiteral("POSICAO_ESTOQ_ITEM")))},
                            {QStringLiteral("ESTOQUE_MINIMO"), moeda(q.FieldByName(QStringLiteral("QTD_MIN")))},
                            {QStringLiteral("ESTOQUE_MAXIMO"), moeda(q.FieldByName(QStringLiteral("QTD_MAX")))},
                            {QStringLiteral("GRUPO"), QStringLiteral("DIVERSOS")},
                            {QStringLiteral("COBRAR_TAXA_SERVICO"), 1},
                            {QStringLiteral("TIPO"), QStringLiteral("Produto")},
                            {QStringLiteral("cst"), q.FieldByName(QStringLiteral("CODIGOCST")).AsString().trimmed()},
                            {QStringLiteral("cfop"), q.FieldByName(QStringLiteral("CFOP")).AsString().trimmed()},
                            {QStringLiteral("ncm"), q.FieldByName(QStringLiteral("CODNCM")).AsString().trimmed()}});
            }
            gravarCandidato(c);
            return true;
        });
    }

    if (perguntar(QStringLiteral("Deseja migrar FORNECEDOR?"))) {
        // Ends only what is left of the run; customers and products brought in by the steps before
        // stay.
        if (!abrir()) return -1;
        auto q = fonte.consulta(QStringLiteral("select * from tab_fornecedor"));
        Executar_Unidade([&] {
            executar(QStringLiteral("delete from fornecedor"));
            int n = 0;
            for (q->First(); !q->Eof(); q->Next()) {
                // Suppliers are numbered anew from 1, and the same number, padded to six digits,
                // is their code.
                ++n;
                const QString nome = q->FieldByName(QStringLiteral("NOME")).AsString().trimmed();
                // Reduced to digits to measure it: with fewer than 14 the column is stored as
                // null, not as a partial number.
                const QString cnpj = digitos(q->FieldByName(QStringLiteral("CNPJ")).AsString());
                inserir(QStringLiteral("fornecedor"),
                        {{QStringLiteral("CD_FORNECEDOR"), n},
                         {QStringLiteral("CODIGO"), seisDigitos(n)},
                         {QStringLiteral("NOME"), nome},
                         {QStringLiteral("FANTASIA"), nome},
                         {QStringLiteral("UF"), q->FieldByName(QStringLiteral("UF")).AsString().trimmed()},
                         {QStringLiteral("CNPJ"), cnpj.size() >= 14 ? TValorSql(Formatar_CNPJ_Migracao(cnpj)) : TValorSql()},
                         {QStringLiteral("IE"), q->FieldByName(QStringLiteral("IE")).AsString().trimmed()}});
            }
            return true;
        });
    }
    // The number counts rejected products only. A customer or supplier that cannot be written ends
    // the run with an exception before this message.
    dialogos().informacao(QStringLiteral("Finalizou com sucesso. %1").arg(c.erros), kTitulo);
    return c.erros;
}

int Migrar_Firebird(const QString &arquivo, const TMigracaoTela &tela) {
    const TIniFile &ini = Ini_Configuracoes();
    // The path given by the caller wins unless it is blank; otherwise the configured one is used.
    const QString caminho = (arquivo.trimmed().isEmpty() ? Ler_Ini(ini, kIni_MIGRACAO_FIREBIRD_ARQUIVO) : arquivo).trimmed();
    Fonte fonte(QStringLiteral("QIBASE"), Dialeto_Firebird());
    fonte.db().setDatabaseName(caminho);
    fonte.db().setUserName(Ler_Ini(ini, kIni_MIGRACAO_FIREBIRD_USUARIO));
    fonte.db().setPassword(Ler_Ini(ini, kIni_MIGRACAO_FIREBIRD_SENHA));
    // Sets the character set in which Firebird exchanges texts with this connection; accented
    // letters in names depend on it.
    fonte.db().setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (caminho.isEmpty()) {
        dialogos().aviso(QStringLiteral("Nenhum arquivo de origem foi informado."), kTitulo);
        return -1;
    }
    // Opened at once, unlike the MySQL source, because every step below reads from it.
    if (!fonte.abrir()) return -1;

    Contadores c;
    if (perguntar(QStringLiteral("Deseja migrar PRODUTOS?"))) {
        auto grupos = fonte.consulta(QStringLiteral("select CD_GRUPO, GRUPO from grupos"));
        auto produtos = fonte.consulta(QStringLiteral("select * from produtos"));
        const int total = produtos->RecordCount();
        // The source's products carry a group number while the local ones store the group's name;
        // this map translates between them.
        QHash<int, QString> nomeGrupo;
        for (grupos->First(); !grupos->Eof(); grupos->Next())
            nomeGrupo.insert(grupos->FieldByName(QStringLiteral("CD_GRUPO")).AsInteger(),
                             grupos->FieldByName(QStringLiteral("GRUPO")).AsString().trimmed());
        Executar_Unidade([&] {
            c = Contadores();
            executar(QStringLiteral("delete from grupos"));
            // Groups keep their source number, and those without a name are left out. The map has
            // no fixed order, which does not matter since each row brings its own key.
            for (auto it = nomeGrupo.cbegin(); it != nomeGrupo.cend(); ++it)
                if (!it.value().isEmpty()) grupoFixo(it.key(), it.value());
            c.candidato = valorLocal(QStringLiteral("select max(codigo) as tot from produtos"));
            executar(QStringLiteral("delete from produtos"));
            int lidos = 0;
            for (produtos->First(); !produtos->Eof(); produtos->Next()) {
                const TConsulta &q = *produtos;
                mostrarProgresso(tela, QStringLiteral("PRODUTOS: %1 / %2").arg(++lidos).arg(total));
                const QString descricao = q.FieldByName(QStringLiteral("DESCRICAO")).AsString().trimmed();
                const QString codigo = q.FieldByName(QStringLiteral("CODIGO")).AsString().trimmed();
                // Tested before seguirCodigo is called: otherwise 999999 would win as the highest
                // code and end up in the product counter.
                if (descricao.isEmpty() || codigo == QLatin1String("999999") || codigo == QLatin1String("999996")) continue;
                c.seguirCodigo(codigo);
                const int st = q.FieldByName(QStringLiteral("ST")).AsInteger();
                // The code is kept exactly as in the source, without padding. A product whose
                // group number is unknown or nameless gets a null GRUPO. The service charge flag
                // is turned round: "S" in NAO_COMISSIONADO gives 0, anything else 1.
                produto(c, {{QStringLiteral("CODIGO"), codigo},
                            {QStringLiteral("CODIGO_BARRA"), q.FieldByName(QStringLiteral("CODIGO2")).AsString().trimmed()},
                            {QStringLiteral("NOME"), descricao},
                            {QStringLiteral("UNIDADE"), QStringLiteral("UN")},
                            {QStringLiteral("OP_UNIDADE"), QStringLiteral("UN")},
                            {QStringLiteral("EXPORTAR_COMANDA"), 1},
                            {QStringLiteral("DISPONIVEL"), 1},
                            {QStringLiteral("CUSTO"), moeda(q.FieldByName(QStringLiteral("CUSTO")))},
                            {QStringLiteral("LUCRO"), moeda(q.FieldByName(QStringLiteral("LUCRO")))},
                            {QStringLiteral("VENDA"), moeda(q.FieldByName(QStringLiteral("VENDA")))},
                            {QStringLiteral("ESTOQUE"), moeda(q.FieldByName(QStringLiteral("QUANTIDADE")))},
                            {QStringLiteral("ESTOQUE_MINIMO"), moeda(q.FieldByName(QStringLiteral("QTD_MINIMA")))},
                            {QStringLiteral("ESTOQUE_MAXIMO"), moeda(q.FieldByName(QStringLiteral("EST_MAX")))},
                            {QStringLiteral("GRUPO"), textoOuNulo(nomeGrupo.value(q.FieldByName(QStringLiteral("CD_GRUPO")).AsInteger()))},
                            {QStringLiteral("COBRAR_TAXA_SERVICO"),
                             q.FieldByName(QStringLiteral("NAO_COMISSIONADO")).AsString().trimmed() == QLatin1String("S") ? 0 : 1},
                            {QStringLiteral("TIPO"), QStringLiteral("Produto")},
                            {QStringLiteral("cst"), textoOuNulo(kSituacoes.value(st))},
                            {QStringLiteral("cfop"), q.FieldByName(QStringLiteral("CFOP")).AsString().trimmed()},
                            {QStringLiteral("ncm"), q.FieldByName(QStringLiteral("NCM")).AsString().trimmed()}});
            }
            gravarCandidato(c);
            // Runs after the inserts because it works on the rows just written: preco_app copies
            // the venda each product received, and the other columns start at 0.
            executar(QStringLiteral("update produtos set peso=0,mva=0,icms_desonerado=0, ALIQ_ICMS=0, preco_app=venda, preco2=0,"
                                    "PRECO_PROMOCAO=0"));
            return true;
        });
    }

    if (perguntar(QStringLiteral("Deseja migrar CLIENTES?"))) {
        QString textoInicial = QStringLiteral("0"), textoFinal = QStringLiteral("10000");
        // The two texts go in as the proposed range and come back as the operator's choice.
        // Without the callback, or when it returns false, the run ends here: the products stay,
        // and suppliers and receivables are not asked about.
        if (!tela.faixaClientes || !tela.faixaClientes(textoInicial, textoFinal)) return c.erros;
        textoInicial = textoInicial.trimmed();
        textoFinal = textoFinal.trimmed();
        bool okFinal = false, okInicial = false;
        const qint64 final_ = textoFinal.toLongLong(&okFinal), inicial = textoInicial.toLongLong(&okInicial);
        if (!okFinal || !okInicial) {
            dialogos().aviso(QStringLiteral("Informe códigos de cliente numéricos."), kTitulo);
            return c.erros;
        }
        // Counts the whole source table, not the chosen range, so with a narrower range the
        // progress text ends below this total.
        const QString total = fonte.consulta(QStringLiteral("select count(*) as tot from clientes"))->Fields(0).AsString();
        // Both ends of the range are included.
        auto clientes = fonte.consulta(QStringLiteral("select * from clientes where cd_cliente between ? and ?"), {inicial, final_});
        const bool cmd = Ler_Ini(ini, kIni_CMD) == QLatin1String("1");
        const QDate hoje = QDate::currentDate();
        // The server's date when it is known, otherwise this computer's. It goes into the address
        // row; the customer row takes this computer's date.
        const QDate dataServidor = Modo_Nuvem().Data_Servidor.isValid() ? Modo_Nuvem().Data_Servidor.date() : hoje;
        Executar_Unidade([&] {
            // Only a range that starts at 0 empties the tables. A higher start adds to what is
            // there, so a large base can come in portions, such as 0 to 10000 and then 10001 to
            // 20000.
            if (inicial == 0) {
                executar(QStringLiteral("delete from clientes"));
                executar(QStringLiteral("delete from CLIENTES_ENDERECOS"));
            }
            int n = 0;
            for (clientes->First(); !clientes->Eof(); clientes->Next()) {
                const TConsulta &r = *clientes;
                auto campo = [&](const char *nome) { return r.FieldByName(QLatin1String(nome)).AsString().trimmed(); };
                mostrarProgresso(tela, QStringLiteral("CLIENTES: %1 / %2").arg(++n).arg(total));
                const int cd = r.FieldByName(QStringLiteral("CD_CLIENTE")).AsInteger();
                const QString nome = campo("NOME");
                const QString ap = campo("AP");
                QString complemento = campo("COMPLEMENTO");
                QString obs = campo("OBS");
                // With COMPLEMENTO "fundos" and AP "12", this branch stores OBS "fundos" and
                // COMPLEMENTO "AP: 12", and the source's own OBS is not carried over. The other
                // branch gives COMPLEMENTO "fundos - AP: 12" and keeps OBS; without an AP it
                // changes nothing.
                if (cmd) {
                    obs = complemento;
                    complemento = QStringLiteral("AP: ") + ap;
                } else if (!ap.isEmpty()) {
                    complemento += QStringLiteral(" - AP: ") + ap;
                }
                // Decided by the length of CGC alone: fewer than 14 digits, or none, means a
                // person, whose number is then taken from the CPF column.
                const bool fisica = digitos(campo("CGC")).size() < 14;
                // Only the digits count, so "C-42" is stored as "000042"; a code without digits
                // becomes null.
                const QString codigo = digitos(Tirar_Pontos_Valor(campo("CODIGO")));
                inserir(QStringLiteral("clientes"),
                        {{QStringLiteral("CD_CLIENTE"), cd},
                         {QStringLiteral("CODIGO"), codigo.isEmpty() ? TValorSql() : TValorSql(seisDigitos(codigo.toLongLong()))},
                         {QStringLiteral("NOME"), nome},
                         {QStringLiteral("FANTASIA"), nome},
                         {QStringLiteral("DATA"), hoje},
                         {QStringLiteral("ENDERECO"), campo("ENDERECO")},
                         {QStringLiteral("COMPLEMENTO"), complemento},
                         {QStringLiteral("CIDADE"), campo("CIDADE")},
                         {QStringLiteral("UF"), campo("UF")},
                         {QStringLiteral("CEP"), campo("CEP")},
                         {QStringLiteral("NUMERO"), campo("NUMERO")},
                         {QStringLiteral("CLASSE"), fisica ? QStringLiteral("Física") : QStringLiteral("Jurídica")},
                         {fisica ? QStringLiteral("CPF") : QStringLiteral("CNPJ"),
                          fisica ? Formatar_CPF_Migracao(campo("CPF")) : Formatar_CNPJ_Migracao(campo("CGC"))},
                         {QStringLiteral("IE"), textoOuNulo(campo("INSC_EST"))},
                         {QStringLiteral("TELEFONE"), campo("TELEFONE")},
                         {QStringLiteral("BAIRRO"), campo("BAIRRO")},
                         {QStringLiteral("CELULAR"), campo("CELULAR")},
                         {QStringLiteral("EMAIL"), campo("EMAIL")},
                         {QStringLiteral("OBS"), obs}});
                // The main address, written locally only: the cloud copy follows with the uploads.
                Gravar_Registro(QStringLiteral("CLIENTES_ENDERECOS"), QStringLiteral("endereco"), campo("ENDERECO"), false);
                Gravar_Registro(QStringLiteral("CLIENTES_ENDERECOS"), QStringLiteral("numero"), campo("NUMERO"), false);
                Gravar_Registro(QStringLiteral("CLIENTES_ENDERECOS"), QStringLiteral("bairro"), campo("BAIRRO"), false);
                Gravar_Registro(QStringLiteral("CLIENTES_ENDERECOS"), QStringLiteral("recebedor"), nome, false);
                Gravar_Registro(QStringLiteral("CLIENTES_ENDERECOS"), QStringLiteral("uf"), campo("UF"), false);
                Gravar_Registro(QStringLiteral("CLIENTES_ENDERECOS"), QStringLiteral("cidade"), campo("CIDADE"), false);
                Gravar_Registro(QStringLiteral("CLIENTES_ENDERECOS"), QStringLiteral("ponto_referencia"), campo("PONTO_REFERENCIA"),
                                false);
                Gravar_Registro(QStringLiteral("CLIENTES_ENDERECOS"), QStringLiteral("tx_entrega_codigo"), QString(), false);
                Gravar_Registro(QStringLiteral("CLIENTES_ENDERECOS"), QStringLiteral("data"), dataServidor, false);
                Gravar_Registro(QStringLiteral("CLIENTES_ENDERECOS"), QStringLiteral("operador"), Operador().Usuario_Nome, false);
                Gravar_Registro(QStringLiteral("CLIENTES_ENDERECOS"), QStringLiteral("CD_EMPRESA"), Variaveis().principal.Cd_Empresa, false);
                Gravar_Registro(QStringLiteral("CLIENTES_ENDERECOS"), QStringLiteral("principal"), 1, false);
                Gravar_Registro(QStringLiteral("CLIENTES_ENDERECOS"), QStringLiteral("cd_cliente"), cd, false);
                const qint64 chave = Gerar_Chave(QStringLiteral("CD_DESC"));
                // This mode is shared by the whole program. It is set to 0 directly before the
                // call below, so that the address is not sent to the cloud with it.
                Modo_Nuvem().Replicar_Nuvem = 0;
                // The calls above pass false, this one passes true and is the only one whose
                // result is tested, so it has to stay last. On failure the lambda returns false
                // instead of true, and the unit does not count as done.
                if (!Gravar_Registro(QStringLiteral("CLIENTES_ENDERECOS"), QStringLiteral("cd_desc"), chave, true)) return false;
            }
            return true;
        });
    }

    if (perguntar(QStringLiteral("Deseja migrar FORNECEDORES?"))) {
        auto q = fonte.consulta(QStringLiteral("select * from fornecedor"));
        Executar_Unidade([&] {
            executar(QStringLiteral("delete from fornecedor"));
            for (q->First(); !q->Eof(); q->Next()) {
                const TConsulta &r = *q;
                auto campo = [&](const char *nome) { return r.FieldByName(QLatin1String(nome)).AsString().trimmed(); };
                const QString nome = campo("NOME");
                // A supplier without a name is not imported. The others keep the source's
                // CD_FORNECEDOR as their key.
                if (nome.isEmpty()) continue;
                const QString codigo = digitos(campo("CODIGO"));
                // Unlike the MySQL import, the CNPJ is copied as written in the source. FAX,
                // CELULAR and COMERCIAL are joined in OBS, as in "| 111 | 222 | 333", and an empty
                // one keeps its bar. All three are filled in by one call, so a percent sign inside
                // a value is not taken for a marker.
                inserir(QStringLiteral("fornecedor"),
                        {{QStringLiteral("CD_FORNECEDOR"), r.FieldByName(QStringLiteral("CD_FORNECEDOR")).AsInteger()},
                         {QStringLiteral("CODIGO"), codigo.isEmpty() ? TValorSql() : TValorSql(seisDigitos(codigo.toLongLong()))},
                         {QStringLiteral("NOME"), nome},
                         {QStringLiteral("FANTASIA"), nome},
                         {QStringLiteral("CNPJ"), campo("CGC")},
                         {QStringLiteral("IE"), campo("INSC_EST")},
                         {QStringLiteral("ENDERECO"), campo("ENDERECO")},
                         {QStringLiteral("BAIRRO"), campo("BAIRRO")},
                         {QStringLiteral("UF"), campo("UF")},
                         {QStringLiteral("CIDADE"), campo("CIDADE")},
                         {QStringLiteral("EMAIL"), campo("EMAIL")},
                         {QStringLiteral("TELEFONE"), campo("TELEFONE")},
                         {QStringLiteral("OBS"), QStringLiteral("| %1 | %2 | %3").arg(campo("FAX"), campo("CELULAR"), campo("COMERCIAL"))}});
            }
            return true;
        });
    }

    if (perguntar(QStringLiteral("Deseja migrar CONTAS RECEBER?"))) {
        auto q = fonte.consulta(QStringLiteral("select * from contas_receber"));
        Executar_Unidade([&] {
            executar(QStringLiteral("delete from contas_receber"));
            for (q->First(); !q->Eof(); q->Next()) {
                const TConsulta &r = *q;
                // Returns the field itself, not its text as in the steps above, because null has
                // to be told apart from 0 or an empty date below.
                auto campo = [&](const char *nome) { return r.FieldByName(QLatin1String(nome)); };
                const QString cliente = campo("CLIENTE").AsString().trimmed();
                // A receivable without a customer name is passed over.
                if (cliente.isEmpty()) continue;
                // A missing date stays null instead of turning into some default day.
                auto data = [&](const char *nome) { return campo(nome).IsNull() ? TValorSql() : TValorSql(campo(nome).AsDate()); };
                // PAGO becomes 1 only for "S"; a null or any other letter counts as unpaid. A null
                // CD_PEDIDO is kept as null, so a title without an order does not point at order
                // 0.
                inserir(QStringLiteral("contas_receber"),
                        {{QStringLiteral("CD_CRECEBER"), campo("CD_CRECEBER").AsInteger()},
                         {QStringLiteral("CD_PEDIDO"), campo("CD_PEDIDO").IsNull() ? TValorSql() : TValorSql(campo("CD_PEDIDO").AsInteger())},
                         {QStringLiteral("PAGO"), campo("PAGO").AsString().trimmed() == QLatin1String("S") ? 1 : 0},
                         {QStringLiteral("NUMERO"), campo("NUMERO").AsString().trimmed()},
                         {QStringLiteral("CLIENTE"), cliente},
                         {QStringLiteral("COD_CLIENTE"), campo("CD_CLIENTE").AsString().trimmed()},
                         {QStringLiteral("F_PAGTO"), campo("TIPO_DOCUMENTO").AsString().trimmed()},
                         {QStringLiteral("DATA_EMISSAO"), data("EMISSAO")},
                         {QStringLiteral("DATA_VENCIMENTO"), data("VENCIMENTO")},
                         {QStringLiteral("VALOR_TITULO"), moeda(campo("VALOR"))},
                         {QStringLiteral("OBSERVACAO"), campo("ANOTACOES").AsString().trimmed()}});
            }
            return true;
        });
    }
    // Also shown when every question was answered with No; the count is then 0.
    dialogos().informacao(QStringLiteral("Finalizou com sucesso. %1").arg(c.erros), kTitulo);
    return c.erros;
}
