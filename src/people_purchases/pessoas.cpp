/*
 * Reads, saves and deletes customers, employees, suppliers and operation natures, and builds the
 * SQL of their searches and the city look-ups. A read turns a code into its six-digit form,
 * fetches one row and copies it into a plain record. A save runs inside Executar_Unidade: it takes
 * a key from the generator when the record has none, hands over the columns one by one through
 * gravar, and ends with a Gravar_Registro call that names the key column. The program-wide
 * Replicar_Nuvem flag has to be set before that last call. The record receives its new key only
 * after the unit succeeds.
 */
#include "people_purchases/pessoas.h"

#include "shell/banco/chave_primaria.h"
#include "people_purchases/consultas.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "shell/registro/gravar_registro.h"

#include <QUrl>
#include <stdexcept>
#include <QUrlQuery>

namespace {

// Trimming lets the comparisons made on the result ("0", "1", "ENTRADA") hold even when the column
// comes padded with blanks.
QString campo(const TConsulta &q, const char *nome) { return q.FieldByName(QLatin1String(nome)).AsString().trimmed(); }

// max + 1 of a text code column (the codes are six-digit texts, so their order is the numbers').
// The first code has the six digits of every later one and of the code the save stores.
QString proximoCodigoTexto(const QString &sql) {
    // With a highest code of "000041" the answer is "000042"; an empty maximum, as in a table with
    // no rows, gives "000001".
    auto q = consultaAberta(sql);
    const QString maximo = q->IsEmpty() ? QString() : q->Fields(0).AsString().trimmed();
    return Codigo_Seis(QString::number(maximo.isEmpty() ? 1 : maximo.toLongLong() + 1));
}

// Read again at each save instead of being kept, so a row carries the company that is current at
// that moment.
int empresa() { return Variaveis().principal.Cd_Empresa; }

// The final false marks one more column of a row still being put together; the row is finished by
// the later Gravar_Registro call that passes the key column and true. Calls for two tables are
// therefore kept in sequence, one row completed before the next begins.
void gravar(const QString &tabela, const QString &coluna, const TValorSql &valor) { Gravar_Registro(tabela, coluna, valor, false); }

} // namespace

// The state is built on the first call and lives until the program ends. Callers get a reference,
// so what one screen changes the others see.
TEstadoPessoas &Pessoas() {
    static TEstadoPessoas e;
    return e;
}

// Assigns a fresh value into the same object, so references obtained earlier from Pessoas() stay
// valid and see the cleared state.
void Reiniciar_Pessoas() { Pessoas() = TEstadoPessoas{}; }

// Gives a typed code its stored form: " 42 " becomes "000042", while "1234567" keeps its seven
// digits. A text that is not a whole number, or is negative, comes back only trimmed. An empty
// text stays empty, which the Ler_ functions rely on to answer "none" without a query.
QString Codigo_Seis(const QString &codigo) {
    const QString t = codigo.trimmed();
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (!ok || t.isEmpty() || n < 0) return t;
    return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
}

// The state is compared as given apart from the trim, so letter case matters here, unlike in
// Cidade_Existe. No order is requested: the cities come as the database returns them.
QStringList Cidades_UF(const QString &uf) {
    auto q = consultaAberta(QStringLiteral("select cidade from cidades where uf_desc = ?"), {uf.trimmed()});
    QStringList r;
    for (; !q->Eof(); q->Next()) r << q->Fields(0).AsString().trimmed();
    return r;
}

// One row is enough to prove that the state has cities, hence "first 1" instead of reading the
// whole list.
bool UF_Existe(const QString &uf) {
    return !consultaAberta(QStringLiteral("select first 1 cidade from cidades where uf_desc = ?"), {uf.trimmed()})->IsEmpty();
}

// Compares the city in upper case, then in lower case, then exactly as typed, and stops at the
// first match. Qt and the database may fold accented letters differently, so a name missed by one
// comparison can still be found by another. The state is compared in upper case in all three.
bool Cidade_Existe(const QString &cidade, const QString &uf) {
    const QString u = uf.trimmed().toUpper();
    const QString c = cidade.trimmed();
    const std::pair<QString, QString> tentativas[] = {{QStringLiteral("upper(cidade)"), c.toUpper()},
                                                      {QStringLiteral("lower(cidade)"), c.toLower()},
                                                      {QStringLiteral("cidade"), c}};
    for (const auto &[coluna, valor] : tentativas) {
        // Only the fixed column expressions of the list above are placed in the SQL text; the
        // typed city and state travel as parameters.
        auto q = consultaAberta(QStringLiteral("select first 1 cidade from cidades where %1 = ? and upper(uf_desc) = ?").arg(coluna), {valor, u});
        if (!q->IsEmpty()) return true;
    }
    return false;
}

namespace {
// The columns the search shows and answers with: narrow rows keep a keystroke's sort small.
QString selecaoPesquisa(const QString &tabela) {
    // The comparison is exact, so the table name must be given in lower case. Any other name
    // throws, and since the four Sql_Pesquisa functions all start here, a new searchable table has
    // to be added in this function first.
    if (tabela == QLatin1String("funcionarios")) return QStringLiteral("select codigo, nome, cpf, reduzido from funcionarios");
    if (tabela == QLatin1String("fornecedor")) return QStringLiteral("select codigo, nome, cnpj from fornecedor");
    throw std::invalid_argument("tabela de pesquisa desconhecida");
}
} // namespace

// There is nothing to bind, so the parameter list is empty; the other three searches carry exactly
// one value for their single "?".
TSqlBusca Sql_Pesquisa_Todos(const QString &tabela) { return {selecaoPesquisa(tabela) + QStringLiteral(" order by nome asc"), {}}; }

// Names beginning with the text: STARTING WITH takes the typed text as it is ("_" and "%" are
// letters to the operator); filter and order both walk the index on the upper-cased name, so a
// keystroke reads only the rows the grid shows (letter case does not change the order).
TSqlBusca Sql_Pesquisa_Prefixo(const QString &tabela, const QString &texto) {
    return {selecaoPesquisa(tabela) + QStringLiteral(" where upper(nome) starting with ? order by upper(nome)"), {texto.toUpper()}};
}

// The typed code goes through Codigo_Seis, so "42" finds the row stored as "000042". At most the
// exact code matches, never a part of it.
TSqlBusca Sql_Pesquisa_Codigo(const QString &tabela, const QString &codigo) {
    return {selecaoPesquisa(tabela) + QStringLiteral(" where codigo = ?"), {Codigo_Seis(codigo)}};
}

// The text may sit anywhere in the name, so an index on the beginning of the name does not help as
// it does for the prefix search. The rows come in no stated order.
TSqlBusca Sql_Pesquisa_Contem(const QString &tabela, const QString &texto) {
    return {selecaoPesquisa(tabela) + QStringLiteral(" where upper(nome) containing ?"), {texto.toUpper()}};
}

// ---- Customers

QString TEnderecoCliente::autoEndereco() const {
    // Builds three parts separated by a bare carriage return, for example "Rua A 10, Centro -
    // Santos-SP", then "Apto 3 Perto da praia", then "Recebedor: Portaria". Empty fields leave
    // their separators in the first part, and the third part keeps its label even without a
    // recipient.
    return (endereco + QLatin1Char(' ') + numero + QStringLiteral(", ") + bairro + QStringLiteral(" - ") + cidade +
            QLatin1Char('-') + uf)
               .trimmed() +
           QLatin1Char('\r') + (complemento + QLatin1Char(' ') + ponto_referencia).trimmed() + QLatin1Char('\r') +
           QStringLiteral("Recebedor: ") + recebedor;
}

QString Proximo_Codigo_Cliente() {
    // Counts from the numeric key, not from the code column: a highest cd_cliente of 41 proposes
    // "000042". max() returns one row even for an empty table, so the NULL test is what catches
    // the first customer. This is only a proposed code; the key itself is drawn when the customer
    // is saved.
    auto q = consultaAberta(QStringLiteral("select max(cd_cliente) from CLIENTES"));
    if (q->IsEmpty() || q->Fields(0).IsNull()) return QStringLiteral("000001");
    return QStringLiteral("%1").arg(q->Fields(0).AsLargeInt() + 1, 6, 10, QLatin1Char('0'));
}

// Answers "none" for an empty code as well as for an unknown one, so a caller cannot tell the two
// apart from the result.
std::optional<TCliente> Ler_Cliente(const QString &codigo) {
    const QString cod = Codigo_Seis(codigo);
    if (cod.isEmpty()) return std::nullopt;
    auto q = consultaAberta(QStringLiteral("select * from clientes where upper(codigo) = ?"), {cod.toUpper()});
    if (q->IsEmpty()) return std::nullopt;
    TCliente c;
    c.cd_cliente = q->FieldByName(QStringLiteral("CD_CLIENTE")).AsLargeInt();
    c.codigo = campo(*q, "CODIGO");
    c.nome = campo(*q, "NOME");
    c.fantasia = campo(*q, "FANTASIA");
    c.classe = campo(*q, "CLASSE");
    c.cpf = campo(*q, "CPF");
    c.rg = campo(*q, "RG");
    c.cnpj = campo(*q, "CNPJ");
    c.ie = campo(*q, "IE");
    c.cep = campo(*q, "CEP");
    c.endereco = campo(*q, "ENDERECO");
    c.numero = campo(*q, "NUMERO");
    c.bairro = campo(*q, "BAIRRO");
    c.complemento = campo(*q, "COMPLEMENTO");
    c.ponto_referencia = campo(*q, "PONTO_REFERENCIA");
    c.cidade = campo(*q, "CIDADE");
    c.uf = campo(*q, "UF");
    c.recebedor = campo(*q, "RECEBEDOR");
    c.celular = campo(*q, "CELULAR");
    c.telefone = campo(*q, "TELEFONE");
    c.email = campo(*q, "EMAIL");
    c.tx_entrega_codigo = campo(*q, "TX_ENTREGA_CODIGO");
    c.operador = campo(*q, "OPERADOR");
    c.obs = campo(*q, "OBS");
    c.senha = campo(*q, "SENHA");
    c.limite = q->FieldByName(QStringLiteral("LIMITE")).AsCurrency();
    c.credito_icms = q->FieldByName(QStringLiteral("CREDITO_ICMS")).AsCurrency();
    const QDate d = q->FieldByName(QStringLiteral("DATA")).AsDate();
    // A missing date becomes an empty text. Gravar_Cliente cannot parse that text and stores the
    // current date, so loading and saving such a customer fills the date in.
    c.data = d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    // Only a stored "0" makes the customer inactive; a blank status counts as active.
    c.ativo = campo(*q, "STATUS") != QLatin1String("0");
    return c;
}

// Ordering by cd_desc keeps the list stable between reads. Excluir_Endereco_Cliente also calls
// this inside its unit, to see what is left after its delete.
std::vector<TEnderecoCliente> Enderecos_Cadastro_Cliente(qint64 cd_cliente) {
    auto q = consultaAberta(QStringLiteral("select * from CLIENTES_ENDERECOS where cd_cliente = ? order by cd_desc"), {cd_cliente});
    std::vector<TEnderecoCliente> r;
    for (; !q->Eof(); q->Next()) {
        TEnderecoCliente e;
        e.cd_desc = q->FieldByName(QStringLiteral("CD_DESC")).AsLargeInt();
        e.principal = q->FieldByName(QStringLiteral("PRINCIPAL")).AsInteger() == 1;
        e.endereco = campo(*q, "ENDERECO");
        e.numero = campo(*q, "NUMERO");
        e.bairro = campo(*q, "BAIRRO");
        e.cidade = campo(*q, "CIDADE");
        e.uf = campo(*q, "UF");
        e.complemento = campo(*q, "COMPLEMENTO");
        e.ponto_referencia = campo(*q, "PONTO_REFERENCIA");
        e.recebedor = campo(*q, "RECEBEDOR");
        e.telefone = campo(*q, "TELEFONE");
        r.push_back(e);
    }
    return r;
}

namespace {
// The code comes first in the text because Gravar_Cliente keeps only the first two characters of
// what the record holds for the delivery class.
QString textoClasse(const TConsulta &q) {
    return campo(q, "CODIGO") + QStringLiteral(" - ") + campo(q, "DESCRICAO") + QStringLiteral(" - R$ ") +
           q.FieldByName(QStringLiteral("VALOR")).AsCurrency().formatQ(2);
}
} // namespace

QStringList Classes_Taxa_Entrega() {
    auto q = consultaAberta(QStringLiteral("select * from TAXA_ENTREGA"));
    QStringList r;
    for (; !q->Eof(); q->Next()) r << textoClasse(*q);
    return r;
}

// An unknown code still yields a line in the shape of textoClasse, with code and description empty
// and a value of zero, so the caller always has a text to show.
QString Texto_Classe_Taxa(const QString &codigo) {
    auto q = consultaAberta(QStringLiteral("select * from TAXA_ENTREGA where codigo = ?"), {codigo.trimmed()});
    if (q->IsEmpty()) return QStringLiteral(" -  - R$ 0,00");
    return textoClasse(*q);
}

// Writes the customer row and its principal address row in one unit, so both are kept or neither
// is. The caller's record and the shared current name change only after the unit has succeeded.
bool Gravar_Cliente(TCliente &c, const QDate &dataServidor) {
    qint64 chave = c.cd_cliente;
    // Cuts a list text such as "01 - Centro" down to its code "01"; a bare "01" passes unchanged.
    const QString classeTaxa = c.tx_entrega_codigo.left(2);
    const bool ok = Executar_Unidade([&] {
        // Starting again from the record's own key means that a second run of this body would not
        // carry over a key drawn by the first.
        chave = c.cd_cliente;
        // A key of the generator: two workstations saving new customers never share one.
        if (chave == 0) chave = Gerar_Chave(QStringLiteral("CD_CLIENTE"));
        const QString t = QStringLiteral("CLIENTES");
        gravar(t, QStringLiteral("codigo"), c.codigo);
        gravar(t, QStringLiteral("nome"), c.nome);
        gravar(t, QStringLiteral("fantasia"), c.fantasia);
        gravar(t, QStringLiteral("classe"), c.classe);
        gravar(t, QStringLiteral("cpf"), c.cpf);
        gravar(t, QStringLiteral("rg"), c.rg);
        gravar(t, QStringLiteral("cnpj"), c.cnpj);
        gravar(t, QStringLiteral("ie"), c.ie);
        gravar(t, QStringLiteral("cep"), c.cep);
        gravar(t, QStringLiteral("endereco"), c.endereco);
        gravar(t, QStringLiteral("numero"), c.numero);
        gravar(t, QStringLiteral("bairro"), c.bairro);
        gravar(t, QStringLiteral("celular"), c.celular);
        gravar(t, QStringLiteral("uf"), c.uf);
        gravar(t, QStringLiteral("cidade"), c.cidade);
        gravar(t, QStringLiteral("complemento"), c.complemento);
        gravar(t, QStringLiteral("ponto_referencia"), c.ponto_referencia);
        gravar(t, QStringLiteral("email"), c.email);
        gravar(t, QStringLiteral("telefone"), c.telefone);
        gravar(t, QStringLiteral("limite"), c.limite);
        gravar(t, QStringLiteral("tx_entrega_codigo"), classeTaxa);
        gravar(t, QStringLiteral("credito_icms"), c.credito_icms);
        const QDate data = QDate::fromString(c.data, QStringLiteral("dd/MM/yyyy"));
        // A blank or malformed date falls back to the workstation's current date. The address row
        // below prefers the server date handed in by the caller.
        gravar(t, QStringLiteral("data"), data.isValid() ? TValorSql(data) : TValorSql(QDate::currentDate()));
        gravar(t, QStringLiteral("operador"), c.operador);
        gravar(t, QStringLiteral("OBS"), c.obs);
        gravar(t, QStringLiteral("senha"), c.senha);
        gravar(t, QStringLiteral("status"), c.ativo ? 1 : 0);
        gravar(t, QStringLiteral("CD_EMPRESA"), empresa());
        Modo_Nuvem().Replicar_Nuvem = 1;
        // Leaves the body before any address row is touched, and the false result makes the whole
        // save fail.
        if (!Gravar_Registro(t, QStringLiteral("cd_cliente"), TValorSql::Inteiro(chave), true)) return false;

        // Changes no row when the customer has no principal address yet; in that case the new
        // address row takes the class from the columns handed over below.
        executarSql(QStringLiteral("update clientes_enderecos set tx_entrega_codigo = ? where cd_cliente = ? and principal = 1"),
                 {classeTaxa, chave});
        const QString e = QStringLiteral("CLIENTES_ENDERECOS");
        gravar(e, QStringLiteral("endereco"), c.endereco);
        gravar(e, QStringLiteral("numero"), c.numero);
        gravar(e, QStringLiteral("bairro"), c.bairro);
        gravar(e, QStringLiteral("recebedor"), c.recebedor);
        gravar(e, QStringLiteral("uf"), c.uf);
        gravar(e, QStringLiteral("cidade"), c.cidade);
        gravar(e, QStringLiteral("ponto_referencia"), c.ponto_referencia);
        gravar(e, QStringLiteral("tx_entrega_codigo"), classeTaxa);
        gravar(e, QStringLiteral("data"), dataServidor.isValid() ? dataServidor : QDate::currentDate());
        gravar(e, QStringLiteral("operador"), Operador().Usuario_Nome);
        gravar(e, QStringLiteral("CD_EMPRESA"), empresa());
        gravar(e, QStringLiteral("principal"), 1);
        // Decides between updating and inserting. The address columns handed over so far serve
        // both paths; only the key and the extra condition differ.
        auto n = consultaAberta(QStringLiteral("select count(*) from clientes_enderecos where principal = 1 and cd_cliente = ?"), {chave});
        if (n->Fields(0).AsInteger() > 0) {
            // Narrows the write to the principal address. The key used on this path is cd_cliente,
            // which the customer's other addresses share, so without this condition they would be
            // overwritten too. It has to come before the Gravar_Registro call it applies to.
            Complemento_Where(QStringLiteral("principal"), 1);
            Modo_Nuvem().Replicar_Nuvem = 0;
            return Gravar_Registro(e, QStringLiteral("cd_cliente"), TValorSql::Inteiro(chave), true);
        }
        // On an insert the row's own key is cd_desc, so cd_cliente becomes an ordinary column here
        // and ties the address to its customer.
        gravar(e, QStringLiteral("cd_cliente"), TValorSql::Inteiro(chave));
        const qint64 desc = Gerar_Chave(QStringLiteral("CD_DESC"));
        Modo_Nuvem().Replicar_Nuvem = 0;
        return Gravar_Registro(e, QStringLiteral("cd_desc"), TValorSql::Inteiro(desc), true);
    });
    if (!ok) return false;
    // Assigned only now, so after a failed save a new customer still has key 0 and the next
    // attempt is again treated as new.
    c.cd_cliente = chave;
    Pessoas().Nome_Cliente_Atual = c.nome;
    return true;
}

void Excluir_Cliente(qint64 cd_cliente) {
    // Key 0 belongs to a record that was never saved, so there is nothing to delete.
    if (cd_cliente == 0) return;
    Executar_Unidade([&] {
        Modo_Nuvem().Replicar_Nuvem = 1;
        Excluir_Registro(QStringLiteral("CLIENTES"), QStringLiteral("cd_cliente"), TValorSql::Inteiro(cd_cliente));
        // The flag is turned off between the two deletes, matching Gravar_Cliente: 1 for the
        // customer row, 0 for its addresses. Swapping the deletes without moving these lines would
        // exchange the two settings.
        Modo_Nuvem().Replicar_Nuvem = 0;
        Excluir_Registro(QStringLiteral("CLIENTES_ENDERECOS"), QStringLiteral("cd_cliente"), TValorSql::Inteiro(cd_cliente));
        return true;
    });
}

// Deletes one address and, when exactly one is left, makes it the principal one and copies it into
// the customer row. That address is returned so the caller can show it. With three addresses,
// deleting one leaves two and the answer is "none"; with two, the survivor is promoted and
// returned. Deleting the last one also answers "none".
std::optional<TEnderecoCliente> Excluir_Endereco_Cliente(qint64 cd_cliente, qint64 cd_desc) {
    std::optional<TEnderecoCliente> unico;
    Executar_Unidade([&] {
        // Cleared at the start so that a repeated run of the body cannot keep the address found by
        // an earlier one.
        unico.reset();
        executarSql(QStringLiteral("delete from CLIENTES_ENDERECOS where cd_desc = ?"), {cd_desc});
        // Read after the delete and within the same unit, so the removed address is no longer in
        // the list.
        const auto resto = Enderecos_Cadastro_Cliente(cd_cliente);
        if (resto.size() != 1) return true;
        const TEnderecoCliente &a = resto.front();
        executarSql(QStringLiteral("update clientes set endereco = ?, numero = ?, bairro = ?, cidade = ?, ponto_referencia = ?, "
                                "COMPLEMENTO = ? where cd_cliente = ?"),
                 {a.endereco, a.numero, a.bairro, a.cidade, a.ponto_referencia, a.complemento, cd_cliente});
        // Filtering by customer alone is enough, because at this point the customer has a single
        // address row.
        executarSql(QStringLiteral("update CLIENTES_ENDERECOS set principal = 1 where cd_cliente = ?"), {cd_cliente});
        unico = a;
        // The copy was read before the update above and may still carry the old flag, so it is set
        // by hand to agree with the stored row.
        unico->principal = true;
        return true;
    });
    return unico;
}

// Joins only the filled parts of the address: "Rua A", "10B", "Centro", "Santos" and "SP" give
// "Rua A,10,Centro,Santos-SP". The house number is reduced to its digits, so "S/N" is left out
// altogether.
QString Link_Rota(const QString &origem, const TCliente &c) {
    QString destino;
    if (!c.endereco.trimmed().isEmpty()) destino += c.endereco.trimmed() + QLatin1Char(',');
    if (!SomenteNumeros(c.numero).isEmpty()) destino += SomenteNumeros(c.numero) + QLatin1Char(',');
    if (!c.bairro.trimmed().isEmpty()) destino += c.bairro.trimmed() + QLatin1Char(',');
    if (!c.cidade.trimmed().isEmpty()) destino += c.cidade.trimmed();
    if (!c.uf.trimmed().isEmpty()) destino += QLatin1Char('-') + c.uf.trimmed();
    destino = Tirar_Acentos(destino);
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("api"), QStringLiteral("1"));
    q.addQueryItem(QStringLiteral("origin"), origem);
    q.addQueryItem(QStringLiteral("destination"), destino);
    q.addQueryItem(QStringLiteral("output"), QStringLiteral("embed"));
    QUrl u(QStringLiteral("https://www.google.com/maps/dir/"));
    u.setQuery(q);
    // Full encoding turns the spaces of the address into %20, so the result can be handed on as a
    // plain text link.
    return u.toString(QUrl::FullyEncoded);
}

// ---- Employees

QString Proximo_Codigo_Funcionario() { return proximoCodigoTexto(QStringLiteral("select max(codigo) from funcionarios")); }

std::optional<TFuncionario> Ler_Funcionario(const QString &codigo) {
    const QString cod = Codigo_Seis(codigo);
    if (cod.isEmpty()) return std::nullopt;
    auto q = consultaAberta(QStringLiteral("select * from funcionarios where upper(codigo) = ?"), {cod.toUpper()});
    if (q->IsEmpty()) return std::nullopt;
    TFuncionario f;
    f.cd_funcionario = q->FieldByName(QStringLiteral("CD_FUNCIONARIO")).AsLargeInt();
    f.codigo = campo(*q, "CODIGO");
    f.nome = campo(*q, "NOME");
    f.reduzido = campo(*q, "REDUZIDO");
    f.cpf = campo(*q, "CPF");
    f.rg = campo(*q, "RG");
    f.cep = campo(*q, "CEP");
    f.endereco = campo(*q, "ENDERECO");
    f.numero = campo(*q, "NUMERO");
    f.bairro = campo(*q, "BAIRRO");
    f.uf = campo(*q, "UF");
    f.cidade = campo(*q, "CIDADE");
    f.complemento = campo(*q, "COMPLEMENTO");
    f.email = campo(*q, "EMAIL");
    f.telefone = campo(*q, "TELEFONE");
    f.senha = campo(*q, "SENHA");
    f.obs = campo(*q, "OBS");
    const TCampo com = q->FieldByName(QStringLiteral("COMISSAO"));
    // A NULL commission stays blank instead of showing as zero. Points are removed so the text
    // carries no thousands separators. Gravar_Funcionario stores zero for a text that cannot be
    // converted, so a blank commission is zero after the next save.
    f.comissao = com.IsNull() ? QString() : Ponto_Para_Virgula(com.AsCurrency().formatQ(2).remove(QLatin1Char('.')));
    f.funcao = campo(*q, "FUNCAO");
    // These three permissions need a stored "1"; a blank means not allowed, the opposite default
    // to the customer's status.
    f.excluir_ecomanda = campo(*q, "EXCLUIR_ECOMANDA") == QLatin1String("1");
    f.fechar_conta_ecomanda = campo(*q, "FECHAR_CONTA_ECOMANDA") == QLatin1String("1");
    f.cad_produtos = campo(*q, "CAD_PRODUTOS") == QLatin1String("1");
    return f;
}

// Stores the digits as nine, a hyphen and two: "123.456.789-01" becomes "123456789-01". Ten digits
// such as "1234567890" gain a leading zero and give "012345678-90"; with more than eleven, the
// last eleven are kept. A text without digits gives an empty result, not a row of zeros.
QString Cpf_Funcionario(const QString &cpf) {
    QString d = SomenteNumeros(cpf);
    if (d.isEmpty()) return {};
    d = d.right(11).rightJustified(11, QLatin1Char('0'));
    return d.left(9) + QLatin1Char('-') + d.mid(9);
}

// Supplies only the question. Gravar_Funcionario accepts a blank CPF without asking, so the caller
// has to put this to the operator before saving.
QString Pergunta_Entregador_Sem_Cpf() {
    return QStringLiteral("Entregador sem CPF: o CPF é o código do entregador no aplicativo dos entregadores, e sem ele os pedidos "
                          "que ele levar não aparecem lá.\n\nDeseja gravar o entregador sem o CPF?");
}

bool Gravar_Funcionario(TFuncionario &f) {
    qint64 chave = f.cd_funcionario;
    const bool ok = Executar_Unidade([&] {
        chave = f.cd_funcionario;
        if (chave == 0) chave = Gerar_Chave(QStringLiteral("CD_FUNCIONARIO"));
        const QString t = QStringLiteral("FUNCIONARIOS");
        gravar(t, QStringLiteral("codigo"), f.codigo);
        gravar(t, QStringLiteral("nome"), f.nome);
        gravar(t, QStringLiteral("comissao"), Texto_Para_Moeda(f.comissao).value_or(Currency()));
        gravar(t, QStringLiteral("reduzido"), f.reduzido);
        // The CPF is put into its stored form only on the way to the database; the record keeps
        // the text as typed until it is read again.
        gravar(t, QStringLiteral("cpf"), Cpf_Funcionario(f.cpf));
        gravar(t, QStringLiteral("rg"), f.rg);
        gravar(t, QStringLiteral("cep"), f.cep);
        gravar(t, QStringLiteral("endereco"), f.endereco);
        gravar(t, QStringLiteral("numero"), f.numero);
        gravar(t, QStringLiteral("bairro"), f.bairro);
        gravar(t, QStringLiteral("uf"), f.uf);
        gravar(t, QStringLiteral("cidade"), f.cidade);
        gravar(t, QStringLiteral("complemento"), f.complemento);
        gravar(t, QStringLiteral("email"), f.email);
        gravar(t, QStringLiteral("telefone"), f.telefone);
        gravar(t, QStringLiteral("senha"), f.senha);
        gravar(t, QStringLiteral("OBS"), f.obs);
        gravar(t, QStringLiteral("CD_EMPRESA"), empresa());
        gravar(t, QStringLiteral("excluir_ecomanda"), f.excluir_ecomanda ? 1 : 0);
        gravar(t, QStringLiteral("fechar_conta_ecomanda"), f.fechar_conta_ecomanda ? 1 : 0);
        gravar(t, QStringLiteral("cad_produtos"), f.cad_produtos ? 1 : 0);
        gravar(t, QStringLiteral("funcao"), f.funcao);
        Modo_Nuvem().Replicar_Nuvem = 1;
        return Gravar_Registro(t, QStringLiteral("cd_funcionario"), TValorSql::Inteiro(chave), true);
    });
    // On failure the record keeps its old key, so a new employee remains new for the next attempt.
    if (ok) f.cd_funcionario = chave;
    return ok;
}

void Excluir_Funcionario(qint64 cd_funcionario) {
    if (cd_funcionario == 0) return;
    Executar_Unidade([&] {
        Modo_Nuvem().Replicar_Nuvem = 1;
        Excluir_Registro(QStringLiteral("FUNCIONARIOS"), QStringLiteral("cd_funcionario"), TValorSql::Inteiro(cd_funcionario));
        return true;
    });
}

// An empty function gives just the menu path; otherwise the function to choose there is added in
// quotes.
QString Onde_Cadastrar_Funcionario(const QString &funcao) {
    QString t = QStringLiteral("\"Cadastros (1)\" → \"Funcionários\"");
    if (!funcao.isEmpty()) t += QStringLiteral(", com a função \"") + funcao + QLatin1Char('"');
    return t;
}

// The ending depends on how the calling screen finds its sellers: true when it looks them up again
// on saving, so saving once more is enough; false when its list is filled on opening, so the
// screen must be reopened.
QString Mensagem_Vendedor_Nao_Cadastrado(bool releAoGravar) {
    const QString onde = QStringLiteral("Vendedor não cadastrado.\n\nOs vendedores são cadastrados em ") +
                         Onde_Cadastrar_Funcionario(QStringLiteral("Vendedor"));
    return onde + (releAoGravar ? QStringLiteral("; um vendedor cadastrado depois que esta tela abriu é encontrado ao gravar de novo.")
                                : QStringLiteral(", e aparecem em \"Vendedor\" desta tela quando ela é aberta de novo."));
}

// ---- Suppliers

QString Proximo_Codigo_Fornecedor() { return proximoCodigoTexto(QStringLiteral("select max(codigo) from fornecedor")); }

// Follows the same steps as the other readers: "42" looks for "000042", and both an empty and an
// unknown code answer "none".
std::optional<TFornecedor> Ler_Fornecedor(const QString &codigo) {
    const QString cod = Codigo_Seis(codigo);
    if (cod.isEmpty()) return std::nullopt;
    auto q = consultaAberta(QStringLiteral("select * from fornecedor where upper(codigo) = ?"), {cod.toUpper()});
    if (q->IsEmpty()) return std::nullopt;
    TFornecedor f;
    f.cd_fornecedor = q->FieldByName(QStringLiteral("CD_FORNECEDOR")).AsLargeInt();
    f.codigo = campo(*q, "CODIGO");
    f.nome = campo(*q, "NOME");
    f.fantasia = campo(*q, "FANTASIA");
    f.cnpj = campo(*q, "CNPJ");
    f.ie = campo(*q, "IE");
    f.cep = campo(*q, "CEP");
    f.endereco = campo(*q, "ENDERECO");
    f.numero = campo(*q, "NUMERO");
    f.bairro = campo(*q, "BAIRRO");
    f.uf = campo(*q, "UF");
    f.cidade = campo(*q, "CIDADE");
    f.complemento = campo(*q, "COMPLEMENTO");
    f.email = campo(*q, "EMAIL");
    f.telefone = campo(*q, "TELEFONE");
    f.obs = campo(*q, "OBS");
    return f;
}

bool Gravar_Fornecedor(TFornecedor &f) {
    qint64 chave = f.cd_fornecedor;
    const bool ok = Executar_Unidade([&] {
        chave = f.cd_fornecedor;
        if (chave == 0) chave = Gerar_Chave(QStringLiteral("CD_FORNECEDOR"));
        const QString t = QStringLiteral("FORNECEDOR");
        gravar(t, QStringLiteral("codigo"), f.codigo);
        gravar(t, QStringLiteral("nome"), f.nome);
        gravar(t, QStringLiteral("fantasia"), f.fantasia);
        gravar(t, QStringLiteral("cnpj"), f.cnpj);
        gravar(t, QStringLiteral("ie"), f.ie);
        gravar(t, QStringLiteral("cep"), f.cep);
        gravar(t, QStringLiteral("endereco"), f.endereco);
        gravar(t, QStringLiteral("numero"), f.numero);
        gravar(t, QStringLiteral("bairro"), f.bairro);
        gravar(t, QStringLiteral("uf"), f.uf);
        gravar(t, QStringLiteral("cidade"), f.cidade);
        gravar(t, QStringLiteral("complemento"), f.complemento);
        gravar(t, QStringLiteral("email"), f.email);
        gravar(t, QStringLiteral("telefone"), f.telefone);
        gravar(t, QStringLiteral("OBS"), f.obs);
        gravar(t, QStringLiteral("CD_EMPRESA"), empresa());
        // Set explicitly because the flag is shared and may still hold the 1 left by an earlier
        // employee save.
        Modo_Nuvem().Replicar_Nuvem = 0;
        return Gravar_Registro(t, QStringLiteral("cd_fornecedor"), TValorSql::Inteiro(chave), true);
    });
    if (ok) f.cd_fornecedor = chave;
    return ok;
}

void Excluir_Fornecedor(qint64 cd_fornecedor) {
    if (cd_fornecedor == 0) return;
    // A single statement needs no unit around it. It runs directly instead of through
    // Excluir_Registro, so Replicar_Nuvem is not set here.
    executarSql(QStringLiteral("delete from fornecedor where cd_fornecedor = ?"), {cd_fornecedor});
}

// ---- Operation natures

QStringList Descricoes_Naturezas() {
    auto q = consultaAberta(QStringLiteral("select descricao from natureza_operacao"));
    QStringList r;
    for (; !q->Eof(); q->Next()) r << q->Fields(0).AsString().trimmed();
    return r;
}

// Looks up by description, ignoring letter case; if several natures share one, the first row
// returned is used.
std::optional<TNatureza> Ler_Natureza(const QString &descricao) {
    if (descricao.isEmpty()) return std::nullopt;
    auto q = consultaAberta(QStringLiteral("select * from natureza_operacao where upper(descricao) = ?"), {descricao.toUpper()});
    if (q->IsEmpty()) return std::nullopt;
    TNatureza n;
    n.codigo = q->FieldByName(QStringLiteral("CODIGO")).AsLargeInt();
    n.descricao = campo(*q, "DESCRICAO");
    n.cfop = campo(*q, "CFOP");
    // Everything other than "ENTRADA", a blank included, is read as "SAIDA", so the record always
    // holds one of these two texts.
    n.tipo = campo(*q, "TIPO") == QLatin1String("ENTRADA") ? QStringLiteral("ENTRADA") : QStringLiteral("SAIDA");
    return n;
}

bool Gravar_Natureza(TNatureza &n) {
    qint64 chave = n.codigo;
    const bool ok = Executar_Unidade([&] {
        chave = n.codigo;
        // Here codigo is the row's generated key, not a typed six-digit text as for customers,
        // employees and suppliers, so 0 marks a nature not yet saved.
        if (chave == 0) chave = Gerar_Chave(QStringLiteral("CD_NATUREZA"));
        const QString t = QStringLiteral("NATUREZA_OPERACAO");
        gravar(t, QStringLiteral("descricao"), n.descricao);
        gravar(t, QStringLiteral("cfop"), n.cfop);
        gravar(t, QStringLiteral("tipo"), n.tipo);
        gravar(t, QStringLiteral("CD_EMPRESA"), empresa());
        Modo_Nuvem().Replicar_Nuvem = 0;
        return Gravar_Registro(t, QStringLiteral("codigo"), TValorSql::Inteiro(chave), true);
    });
    if (ok) n.codigo = chave;
    return ok;
}

void Excluir_Natureza(qint64 codigo) {
    // A nature that was never saved has key 0, and no statement is sent for it.
    if (codigo == 0) return;
    executarSql(QStringLiteral("delete from natureza_operacao where codigo = ?"), {codigo});
}
