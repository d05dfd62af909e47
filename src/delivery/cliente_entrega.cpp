/*
 * Searches customers page by page, builds the street and fee lists, runs counting tests on
 * customers and addresses, and writes new customers and extra addresses. Reads go through a query
 * opened per call, and the grid keeps its own position between pages. Writes build a row column by
 * column with Gravar_Registro: the helpers add their columns with a last argument of false, and
 * the key column comes last with true, whose result is the one checked. Both writes run inside
 * Executar_Unidade and end in gravarEnderecoCliente, which closes the address row, so every other
 * address column must be given before it.
 */
#include "delivery/cliente_entrega.h"

#include "delivery/entrega.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "shell/registro/gravar_registro.h"

namespace {

// Falls back to the workstation's date when Data_Servidor holds no valid one, so a row's date
// column is always filled.
QDate dataServidor() {
    const QDate d = Modo_Nuvem().Data_Servidor.date();
    return d.isValid() ? d : QDate::currentDate();
}

// Gives 0 for an empty text or one that is not wholly a number: " 15 " gives 15, "15a" gives 0.
qint64 numero(const QString &texto) {
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

// Meant for count(*) statements, which return one row even when nothing matches; the values bind
// to the question marks in list order.
int contar(const QString &sql, const QVariantList &parametros) {
    auto q = Abrir_Consulta(sql, parametros);
    return q->Fields(0).AsInteger();
}

} // namespace

// The first page is read here, so mais_ must start true or Ler_Mais would return at once. The text
// is put in upper case because the columns it is checked against are.
TGradeClientesEntrega::TGradeClientesEntrega(int tipo, const QString &texto, const QString &semTexto)
    : tipo_(tipo), texto_(texto.toUpper()), semTexto_(semTexto), mais_(true) {
    Ler_Mais();
}

TGradeClientesEntrega TGradeClientesEntrega::Por_Nome(const QString &texto) { return {1, texto, QString()}; }

TGradeClientesEntrega TGradeClientesEntrega::Por_Telefone(const QString &texto) {
    TGradeClientesEntrega r(3, texto, QStringLiteral("where n.telefone is not null and n.telefone <> ''"));
    // The choice between phones and mobiles is made once, on the first page. Replacing the whole
    // object also replaces its tipo_ and lidas_, so later pages go on through the mobiles from the
    // right row.
    if (r.linhas_.empty() && !texto.isEmpty()) r = TGradeClientesEntrega(4, texto, QString());
    return r;
}

// Each call runs a new statement that skips the rows already consumed and appends to linhas_. A
// default-built grid has mais_ false and so never queries.
bool TGradeClientesEntrega::Ler_Mais() {
    if (!mais_) return false;
    // The copy's columns hold at most 250 characters: a longer text is in nobody's.
    if (texto_.size() > 250) {
        mais_ = false;
        return false;
    }
    // Asks for one row more than a page, just to learn whether another page exists: first 101 skip
    // 0, then first 101 skip 100. The extra row is not consumed and comes back as the first of the
    // next page.
    const QString colunas = QStringLiteral("select first %1 skip %2 n.codigo, n.nome, n.celular, n.telefone, c.endereco from ")
                                .arg(kPagina + 1)
                                .arg(lidas_);
    auto q = DM2->Nova_Consulta();
    if (texto_.isEmpty()) {
        q->SetSQL(colunas + QStringLiteral("clientes_nomes n join clientes c on c.cd_cliente = n.cd_cliente %1 "
                                           "plan join (n order idx_clientes_nomes_nome, c index (idx_clientes_cd_cliente)) "
                                           "order by n.nome, n.cd_cliente")
                                .arg(semTexto_));
    } else {
        // The rows of text positions starting with the text's first ten characters, in their
        // index's order; a longer text is then checked whole. POSITION and STARTING WITH take
        // the text as plain characters: no wildcard in it counts.
        static const char *const maiusc[] = {"", "n.nome_maiusc", "", "upper(n.telefone)", "upper(n.celular)"};
        // The plan keeps the walk in the index's order: sorting every match first is what a
        // common text must never cost.
        q->SetSQL(colunas + QStringLiteral("clientes_nomes_sufixos s join clientes_nomes n on n.id = s.id join clientes c on "
                                           "c.cd_cliente = n.cd_cliente where s.tipo = %1 and s.sufixo starting with :p and "
                                           "position(:t in %2) > 0 plan join (s order idx_clientes_nomes_sufixo, n index "
                                           "(idx_clientes_nomes_id), c index (idx_clientes_cd_cliente)) order by s.tipo, s.sufixo")
                                .arg(tipo_)
                                .arg(QLatin1String(maiusc[tipo_])));
        // For "RESTAURANTE" the index is entered with "RESTAURANT", ten characters, and the
        // condition on :t then checks all eleven.
        q->ParamByName(QStringLiteral("p"), texto_.left(10));
        q->ParamByName(QStringLiteral("t"), texto_);
    }
    q->Open();
    int n = 0;
    // The increment also runs after a continue, so n counts repeated rows too. It has to, because
    // lidas_ is a position in the statement's rows and not in linhas_.
    for (; !q->Eof() && n < kPagina; q->Next(), ++n) {
        TLinhaGradeEntrega l{q->Fields(0).AsString().trimmed(), q->Fields(1).AsString().trimmed(), q->Fields(2).AsString().trimmed(),
                             q->Fields(3).AsString().trimmed(), q->Fields(4).AsString().trimmed()};
        // A name holding the text at two positions is listed once.
        if (!l.codigo.isEmpty() && vistos_.contains(l.codigo)) continue;
        // Must come before the move below, which empties l. Rows without a code are never taken as
        // repeats, so each of them is listed.
        vistos_.insert(l.codigo, true);
        linhas_.push_back(std::move(l));
    }
    lidas_ += n;
    mais_ = q->RecordCount() > kPagina;
    // True means rows were consumed, not that lines were added: a page made only of repeats
    // returns true and leaves linhas_ as it was.
    return n > 0;
}

QStringList Ruas_Clientes() {
    auto q = Abrir_Consulta(QStringLiteral("select distinct endereco from clientes"));
    QStringList r;
    for (; !q->Eof(); q->Next()) {
        // The database's distinct still tells "Rua A" from "RUA A", so the streets are compared
        // again after trimming and upper-casing.
        const QString t = q->Fields(0).AsString().trimmed().toUpper();
        if (!t.isEmpty() && !r.contains(t)) r << t;
    }
    return r;
}

namespace {
// Reads the fields by position, so a statement used with it must select codigo, descricao and
// valor in that order.
QString linhaTaxa(const TConsulta &q) {
    return QStringLiteral("%1 - %2 - R$ %3")
        .arg(q.Fields(0).AsString().trimmed(), q.Fields(1).AsString().trimmed(), Texto_Valor_Entrega(q.Fields(2).AsCurrency()));
}
} // namespace

QStringList Linhas_Taxa_Entrega() {
    auto q = Abrir_Consulta(QStringLiteral("select codigo, descricao, valor from TAXA_ENTREGA order by codigo"));
    QStringList r;
    for (; !q->Eof(); q->Next()) r << linhaTaxa(*q);
    return r;
}

std::optional<QString> Linha_Taxa_Entrega(const QString &codigo) {
    auto q = Abrir_Consulta(QStringLiteral("select codigo, descricao, valor from TAXA_ENTREGA where codigo = ?"), {codigo.trimmed()});
    if (q->IsEmpty()) return std::nullopt;
    return linhaTaxa(*q);
}

// The customer register draws from the same counter: a greatest-plus-one here would hand two
// workstations, or this dialog and the register, one key, and the second write would overwrite
// the first customer.
qint64 Proxima_Chave_Cliente() { return Gerar_Chave(QStringLiteral("CD_CLIENTE")); }

// Six is a minimum width: 42 gives "000042", while 1234567 keeps its seven digits.
QString Codigo_Cliente(qint64 chave) { return QStringLiteral("%1").arg(chave, 6, 10, QLatin1Char('0')); }

namespace {

// The columns every address row of the dialogs takes, in the order they are written.
void colunasEndereco(const QString &tabela, const QString &endereco, const QString &numero, const QString &bairro,
                     const QString &recebedor) {
    Gravar_Registro(tabela, QStringLiteral("endereco"), endereco, false);
    Gravar_Registro(tabela, QStringLiteral("numero"), numero, false);
    Gravar_Registro(tabela, QStringLiteral("bairro"), bairro, false);
    Gravar_Registro(tabela, QStringLiteral("recebedor"), recebedor, false);
}

// Adds to the row being built for the table, so it must run before that row's closing key call.
void colunasRegistro(const QString &tabela) {
    Gravar_Registro(tabela, QStringLiteral("data"), dataServidor(), false);
    Gravar_Registro(tabela, QStringLiteral("operador"), Operador().Usuario_Nome, false);
    Gravar_Registro(tabela, QStringLiteral("CD_EMPRESA"), Variaveis().principal.Cd_Empresa, false);
}

// Closes the address row its caller has begun, with a key from the CD_DESC counter. Replicar_Nuvem
// is set to 0 just before the closing call because Registrar_Cliente_Entrega sets it to 1 for the
// customer row.
bool gravarEnderecoCliente(qint64 cdCliente, bool principal) {
    const qint64 chave = Gerar_Chave(QStringLiteral("CD_DESC"));
    Gravar_Registro(QStringLiteral("CLIENTES_ENDERECOS"), QStringLiteral("principal"), principal ? 1 : 0, false);
    Gravar_Registro(QStringLiteral("CLIENTES_ENDERECOS"), QStringLiteral("cd_cliente"), TValorSql::Inteiro(cdCliente), false);
    Modo_Nuvem().Replicar_Nuvem = 0;
    return Gravar_Registro(QStringLiteral("CLIENTES_ENDERECOS"), QStringLiteral("cd_desc"), TValorSql::Inteiro(chave), true);
}

} // namespace

bool Registrar_Cliente_Entrega(const TNovoClienteEntrega &c) {
    const QString uf = Variaveis().empresa.var_empresa_UF;
    return Executar_Unidade([&] {
        const QString t = QStringLiteral("CLIENTES");
        Gravar_Registro(t, QStringLiteral("codigo"), Codigo_Cliente(c.cd_cliente), false);
        Gravar_Registro(t, QStringLiteral("nome"), c.nome, false);
        Gravar_Registro(t, QStringLiteral("classe"), QStringLiteral("Física"), false);
        Gravar_Registro(t, QStringLiteral("cep"), QStringLiteral("00000-000"), false);
        Gravar_Registro(t, QStringLiteral("endereco"), c.endereco, false);
        Gravar_Registro(t, QStringLiteral("numero"), c.numero, false);
        Gravar_Registro(t, QStringLiteral("bairro"), c.bairro, false);
        Gravar_Registro(t, QStringLiteral("uf"), uf, false);
        Gravar_Registro(t, QStringLiteral("cidade"), c.cidade, false);
        Gravar_Registro(t, QStringLiteral("ponto_referencia"), c.ponto_referencia, false);
        Gravar_Registro(t, QStringLiteral("complemento"), c.complemento, false);
        Gravar_Registro(t, QStringLiteral("telefone"), c.telefone, false);
        Gravar_Registro(t, QStringLiteral("limite"), Currency(), false);
        Gravar_Registro(t, QStringLiteral("tx_entrega_codigo"), c.tx_entrega_codigo, false);
        Gravar_Registro(t, QStringLiteral("credito_icms"), Currency(), false);
        colunasRegistro(t);
        Gravar_Registro(t, QStringLiteral("status"), 1, false);
        Gravar_Registro(t, QStringLiteral("recebedor"), c.recebedor, false);
        Modo_Nuvem().Replicar_Nuvem = 1;
        // Leaving here means no address row is begun for a customer that was not written.
        if (!Gravar_Registro(t, QStringLiteral("cd_cliente"), TValorSql::Inteiro(c.cd_cliente), true)) return false;

        const QString e = QStringLiteral("CLIENTES_ENDERECOS");
        // This row is given no telefone, unlike the one in Gravar_Endereco_Extra; the second test
        // of Cliente_Identificado is the one that counts addresses without a phone.
        colunasEndereco(e, c.endereco, c.numero, c.bairro, c.recebedor);
        Gravar_Registro(e, QStringLiteral("uf"), uf, false);
        Gravar_Registro(e, QStringLiteral("cidade"), c.cidade, false);
        Gravar_Registro(e, QStringLiteral("ponto_referencia"), c.ponto_referencia, false);
        Gravar_Registro(e, QStringLiteral("complemento"), c.complemento, false);
        Gravar_Registro(e, QStringLiteral("tx_entrega_codigo"), c.tx_entrega_codigo, false);
        colunasRegistro(e);
        return gravarEnderecoCliente(c.cd_cliente, true);
    });
}

// Takes everything from the shared Entrega() block, which must hold a known customer and the
// address before the call; after Limpar_Bloco_Cliente the customer key is 0.
bool Gravar_Endereco_Extra() {
    const TVarEntrega &en = Entrega();
    const qint64 cliente = numero(en.Cd_Cliente_Entrega);
    return Executar_Unidade([&] {
        const QString e = QStringLiteral("CLIENTES_ENDERECOS");
        colunasEndereco(e, en.Entrega_Endereco, en.Entrega_Numero, en.Entrega_Bairro, en.Entrega_Recebedor);
        Gravar_Registro(e, QStringLiteral("telefone"), en.Entrega_Telefone, false);
        Gravar_Registro(e, QStringLiteral("uf"), Variaveis().empresa.var_empresa_UF, false);
        Gravar_Registro(e, QStringLiteral("cidade"), en.Entrega_Cidade, false);
        Gravar_Registro(e, QStringLiteral("ponto_referencia"), en.Entrega_Referencia, false);
        Gravar_Registro(e, QStringLiteral("tx_entrega_codigo"), en.Entrega_Taxa_Codigo, false);
        colunasRegistro(e);
        return gravarEnderecoCliente(cliente, false);
    });
}

bool Cliente_Identificado(qint64 cdCliente, const QString &nome, const QString &telefone, const QString &endereco,
                          const QString &numero, const QString &bairro) {
    // The phone is compared as written apart from letter case, so the same digits with other
    // punctuation do not match.
    if (contar(QStringLiteral("select count(*) from CLIENTES_ENDERECOS where cd_cliente = ? and upper(telefone) = ?"),
               {cdCliente, telefone.toUpper()}) > 0)
        return true;
    // An exact comparison, letter case included, with the name Limpar_Bloco_Cliente also sets. For
    // it the phone test alone decides.
    if (nome == kAoConsumidor) return false;
    // Null, empty and blank phones all count as no phone.
    if (contar(QStringLiteral("select count(*) from CLIENTES_ENDERECOS where cd_cliente = ? and coalesce(trim(telefone), '') = ''"),
               {cdCliente}) > 0)
        return true;
    // Does not use cdCliente: a customer under another key with the same four values also counts.
    // A null column matches nothing, not even an empty text.
    return contar(QStringLiteral("select count(*) from clientes where upper(nome) = ? and upper(endereco) = ? and upper(numero) = ? "
                                 "and upper(bairro) = ?"),
                  {nome.toUpper(), endereco.toUpper(), numero.toUpper(), bairro.toUpper()}) > 0;
}

// The values follow the question marks, number before street, and not the order of the method's
// parameters.
int Contar_Enderecos_Iguais(qint64 cdCliente, const QString &endereco, const QString &numero) {
    return contar(QStringLiteral("select count(*) from CLIENTES_ENDERECOS where cd_cliente = ? and upper(numero) = ? and "
                                 "upper(endereco) = ?"),
                  {cdCliente, numero.toUpper(), endereco.toUpper()});
}
