/*
 * Maps database rows of customers, products, orders and quotes to plain structs, and does the line
 * and total arithmetic for the order. Amounts in grid lines travel as text with a decimal comma:
 * the readers format them, Valor_Pedido parses them back and Calcular_Total_Produto sums the
 * parsed values. The row mappers in the unnamed namespace are shared, so a saved order and a saved
 * quote pass through the same code and differ just in the operation, the returns and the payments.
 * The program-wide values sit in one object reached through Documentos(), and the receivable
 * deletions run inside Executar_Unidade.
 */
#include "sales_documents/pedido_venda.h"

#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/controles/item_manual.h"
#include "shell/registro/gravar_registro.h"

#include <cmath>

namespace {

// The one instance behind Documentos(). It is handed out by reference, so what one screen writes
// the others read, and Reiniciar_Documentos assigns over it in place, which keeps references
// already taken valid.
TVarDocumentos g_documentos;

// Copies the current row, so the caller must have checked that there is one. The column behind
// documento depends on classe: exactly "Física" takes cpf, any other value, blank included, takes
// cnpj.
TClientePedido cliente(const TConsulta &q) {
    TClientePedido c;
    c.cd_cliente = q.FieldByName(QStringLiteral("cd_cliente")).AsLargeInt();
    c.codigo = q.FieldByName(QStringLiteral("codigo")).AsString().trimmed();
    c.nome = q.FieldByName(QStringLiteral("nome")).AsString().trimmed();
    const bool fisica = q.FieldByName(QStringLiteral("classe")).AsString().trimmed() == QStringLiteral("Física");
    c.documento = q.FieldByName(fisica ? QStringLiteral("cpf") : QStringLiteral("cnpj")).AsString().trimmed();
    c.uf = q.FieldByName(QStringLiteral("uf")).AsString().trimmed();
    return c;
}

// Maps the first row and ignores further ones, so customers that share a name are not told apart
// here.
std::optional<TClientePedido> primeiroCliente(const QString &sql, const QVariantList &valores) {
    auto q = Abrir_Consulta(sql, valores);
    if (q->IsEmpty()) return std::nullopt;
    return cliente(*q);
}

// Reads exactly the columns that kColunasProduto selects; a field added here has to be added to
// that list too.
TProdutoPedido produto(const TConsulta &q) {
    TProdutoPedido p;
    p.codigo = q.FieldByName(QStringLiteral("codigo")).AsString().trimmed();
    p.nome = q.FieldByName(QStringLiteral("nome")).AsString().trimmed();
    p.unidade = q.FieldByName(QStringLiteral("unidade")).AsString().trimmed();
    p.tipo = q.FieldByName(QStringLiteral("tipo")).AsString().trimmed();
    p.venda = q.FieldByName(QStringLiteral("venda")).AsCurrency();
    p.preco2 = q.FieldByName(QStringLiteral("preco2")).AsCurrency();
    p.custo = q.FieldByName(QStringLiteral("custo")).AsCurrency();
    return p;
}

// Ends in a space because the callers append their "where" directly to it.
const QString kColunasProduto = QStringLiteral("select codigo, nome, unidade, tipo, venda, preco2, custo from produtos ");

// The customer key typed as a number: only a whole number is a key.
std::optional<qint64> inteiro(const QString &texto) {
    if (!E_Numero(texto)) return std::nullopt;
    const auto v = Texto_Para_Moeda(texto);
    // A remainder in the scaled value means decimals were typed: "12,5" leaves one and gives no
    // key, while "12" gives 12.
    if (!v || v->raw() % Currency::Scale != 0) return std::nullopt;
    return v->raw() / Currency::Scale;
}

// Turns a stored line into the texts the grid cells hold. With comOperacao false the operation
// column is not read at all, and a blank operation becomes "Saída", so such lines count as sales
// in Calcular_Total_Produto.
TLinhaPedido linhaSalva(const TConsulta &q, bool comOperacao) {
    TLinhaPedido l;
    const auto texto = [&q](const char *c) { return q.FieldByName(QLatin1String(c)).AsString().trimmed(); };
    const auto moeda = [&q](const char *c) { return q.FieldByName(QLatin1String(c)).AsCurrency(); };
    l.codigo = texto("codigo");
    l.descricao = texto("descricao");
    l.inf_adicional = texto("inf_adicional");
    // The quantity takes the shortest form while the money columns keep two decimals: 2.5 becomes
    // "2,5" here but "2,50" as a unit price.
    l.quantidade = Texto_Curto(moeda("quant"));
    l.unidade = texto("unidade");
    l.unitario = moeda("unitario").formatQ(2);
    l.desconto = moeda("desconto").formatQ(2);
    l.total = moeda("total").formatQ(2);
    const QString op = comOperacao ? texto("operacao") : QString();
    l.operacao = op.isEmpty() ? kOperacaoSaida : op;
    l.custo = moeda("custo").formatQ(2);
    l.tipo = texto("tipo");
    return l;
}

// Fills the header fields that orders and quotes have in common. Both readers call it, so a column
// read here must exist in pedido_venda and in orcamento; devolucao is read by Ler_Pedido_Venda
// itself for that reason.
void cabecalho(const TConsulta &q, TPedidoSalvo &p) {
    const auto moeda = [&q](const char *c) { return q.FieldByName(QLatin1String(c)).AsCurrency(); };
    p.cliente = q.FieldByName(QStringLiteral("cliente")).AsString().trimmed();
    p.vendedor = q.FieldByName(QStringLiteral("vendedor")).AsString().trimmed();
    p.observacao = q.FieldByName(QStringLiteral("observacao")).AsString().trimmed();
    p.data = q.FieldByName(QStringLiteral("data")).AsDate();
    p.desconto_porcento = moeda("desconto_porcento");
    p.desconto_especie = moeda("desconto_especie");
    p.acrescimo = moeda("acrescimo");
    p.total_produtos = moeda("total_produtos");
    p.total_servicos = moeda("total_servicos");
    p.sub_total = moeda("sub_total");
    p.total = moeda("total");
    p.lucro_porcento = moeda("lucro_porcento");
    p.lucro_especie = moeda("lucro_especie");
}

} // namespace

TVarDocumentos &Documentos() { return g_documentos; }
void Reiniciar_Documentos() { g_documentos = TVarDocumentos{}; }

// Works on the cell texts, taking each line's total as it stands instead of multiplying again.
// Example: a "Saída" line of 200,00 costing 60, an "Entrada" line of 50,00 costing 20, 10%
// discount, 5,00 fixed discount, no surcharge. The net is 150, the percentage discount 15, the
// total 150 - (15 + 5) = 130, the cost 80, the profit 50 and the margin 50 / 80 x 100 = 62,50.
TTotaisPedido Calcular_Total_Produto(const std::vector<TLinhaPedido> &linhas, Currency desconto_porcento,
                                     Currency desconto_especie, Currency acrescimo) {
    TTotaisPedido t;
    for (const TLinhaPedido &l : linhas) {
        if (l.descricao.trimmed().isEmpty()) continue;
        t.custo += Valor_Pedido(l.quantidade) * Valor_Pedido(l.custo);
        const QString op = l.operacao.trimmed();
        if (op == kOperacaoSaida) t.vendas += Valor_Pedido(l.total);
        else if (op == kOperacaoEntrada) t.devolucao += Valor_Pedido(l.total);
    }
    const Currency liquido = t.vendas - t.devolucao;
    // The percentage applies to the net before the fixed discount and the surcharge, so neither of
    // them changes it.
    t.desconto_percentual = liquido / 100 * desconto_porcento;
    t.total = liquido - (t.desconto_percentual + desconto_especie) + acrescimo;
    t.lucro = t.total - t.custo;
    // The cost test avoids a division by zero. The total test keeps the margin at 0 for a zero
    // total, which would otherwise come out as -100 whenever there is a cost.
    if (!t.total.isZero() && !t.custo.isZero()) {
        // Read back from its two-decimal text, as the margin is shown.
        t.margem = Texto_Para_Moeda((t.lucro / t.custo * 100).formatQ(2)).value_or(Currency());
    }
    return t;
}

// Starts from four decimals and strips what is not needed: 1234.5 goes from "1.234,5000" to
// "1234,5000" and then to "1234,5".
QString Texto_Curto(Currency valor) {
    QString s = valor.formatQ(4).remove(QLatin1Char('.'));
    // Zeros are cut only when there is a comma; without this test a plain "40" would shrink to
    // "4". For "40,0000" the loop stops at the comma, which then goes as well.
    if (s.contains(QLatin1Char(','))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char(','))) s.chop(1);
    }
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

// A text that passes E_Numero but cannot be converted also ends as "0,00", through the zero
// default.
QString Texto_Moeda(const QString &texto) {
    const QString t = texto.trimmed();
    if (!E_Numero(t)) return QStringLiteral("0,00");
    return Texto_Para_Moeda(t).value_or(Currency()).formatQ(2);
}

Currency Valor_Pedido(const QString &texto) {
    // Every thousands point goes: an order's total of a million or more reads back as itself.
    return Texto_Para_Moeda(texto.trimmed()).value_or(Currency());
}

QString Total_Linha_Pedido(const QString &quantidade, const QString &unitario) {
    // Has to come before the number test: these quantities leave the total cell empty instead of
    // "0,00" or a product. Otherwise "2,5" times "10,00" gives "25,00".
    if (Quantidade_Sem_Total(quantidade)) return {};
    if (!E_Numero(quantidade.trimmed()) || !E_Numero(unitario.trimmed())) return QStringLiteral("0,00");
    return (Valor_Pedido(quantidade) * Valor_Pedido(unitario)).formatQ(2);
}

// Decimals are rounded to the nearest whole number, halves away from zero, so "15,6" becomes
// "000016". Six is a minimum width: "1234567" keeps its seven digits.
QString Codigo_Pedido_Seis(const QString &texto) {
    const QString t = texto.trimmed();
    if (!E_Numero(t)) return t;
    const double v = Texto_Para_Moeda(t).value_or(Currency()).toDouble();
    return QStringLiteral("%1").arg(static_cast<qint64>(std::llround(v)), 6, 10, QLatin1Char('0'));
}

std::optional<TClientePedido> Cliente_Pedido(const QString &texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // A text that reads as a number is looked up by key alone. "12,5" finds nothing and is not
    // tried as a name.
    if (E_Numero(t)) {
        const auto chave = inteiro(t);
        if (!chave) return std::nullopt;
        return primeiroCliente(QStringLiteral("select * from clientes where cd_cliente = ?"), {*chave});
    }
    return Cliente_Pedido_Por_Nome(t);
}

// Compares the whole name, not a part of it. Both sides are upper-cased by the database, and the
// cast gives the bound value a text type inside upper().
std::optional<TClientePedido> Cliente_Pedido_Por_Nome(const QString &nome) {
    const QString t = nome.trimmed();
    if (t.isEmpty()) return std::nullopt;
    return primeiroCliente(QStringLiteral("select * from clientes where upper(nome) = upper(cast(? as varchar(250)))"), {t});
}

// Unlike the name, the code is compared without upper-casing.
std::optional<TClientePedido> Cliente_Pedido_Por_Codigo(const QString &codigo) {
    const QString t = codigo.trimmed();
    if (t.isEmpty()) return std::nullopt;
    return primeiroCliente(QStringLiteral("select * from clientes where codigo = ?"), {t});
}

// The list follows the employees' keys, not the alphabet. It carries short names only;
// Vendedor_Por_Reduzido turns a picked one back into a key.
QStringList Vendedores_Pedido() {
    QStringList l;
    auto q = Abrir_Consulta(QStringLiteral("select reduzido from funcionarios where funcao = 'VENDEDOR' order by cd_funcionario"));
    for (q->First(); !q->Eof(); q->Next()) l << q->Fields(0).AsString().trimmed();
    return l;
}

std::optional<TProdutoPedido> Produto_Pedido_Codigo(const QString &codigo) {
    const QString t = codigo.trimmed();
    if (t.isEmpty()) return std::nullopt;
    auto q = Abrir_Consulta(kColunasProduto + QStringLiteral("where upper(codigo) = upper(cast(? as varchar(250)))"), {t});
    if (q->IsEmpty()) return std::nullopt;
    return produto(*q);
}

// The code wins: a text that is one product's code and another's bar code returns the first
// product. The blank test stops an empty text before the bar code query, where it could match
// products stored with an empty bar code.
std::optional<TProdutoPedido> Produto_Pedido(const QString &codigo) {
    if (auto p = Produto_Pedido_Codigo(codigo)) return p;
    const QString t = codigo.trimmed();
    if (t.isEmpty()) return std::nullopt;
    auto q = Abrir_Consulta(kColunasProduto + QStringLiteral("where upper(codigo_barra) = upper(cast(? as varchar(250)))"), {t});
    if (q->IsEmpty()) return std::nullopt;
    return produto(*q);
}

// Returns each match, so the caller can tell no product, one product and several with the same
// name apart. The name is used as given, without trimming.
QStringList Produtos_Pedido_Com_Nome(const QString &nome) {
    QStringList l;
    auto q = Abrir_Consulta(QStringLiteral("select codigo from produtos where upper(nome) = upper(cast(? as varchar(250)))"), {nome});
    for (q->First(); !q->Eof(); q->Next()) l << q->Fields(0).AsString().trimmed();
    return l;
}

std::optional<qint64> Vendedor_Por_Reduzido(const QString &reduzido) {
    const QString t = reduzido.trimmed();
    if (t.isEmpty()) return std::nullopt;
    auto q = Abrir_Consulta(QStringLiteral("select cd_funcionario from funcionarios where upper(reduzido) = upper(cast(? as varchar(250)))"), {t});
    if (q->IsEmpty()) return std::nullopt;
    return q->Fields(0).AsLargeInt();
}

qint64 Proximo_Numero_Pedido() {
    // The order counter hands out the numbers; orders stored without it still count.
    auto q = Abrir_Consulta(QStringLiteral("select coalesce(max(cd_pedido), 0) from pedido_venda"));
    // Takes the larger of the two sources: with 120 as the highest stored order and the counter at
    // 118 the result is 121, with the counter at 125 it is 126. An empty table counts as 0 through
    // the coalesce.
    return std::max(q->Fields(0).AsLargeInt(), Valor_Contador(QStringLiteral("CD_PEDIDO_VENDA"))) + 1;
}

// Reads the header first and stops there when the order does not exist. Lines and payments follow
// in cd_desc order, which fixes their order on the screen; an order without either simply has
// empty lists.
std::optional<TPedidoSalvo> Ler_Pedido_Venda(qint64 numero) {
    auto q = Abrir_Consulta(QStringLiteral("select * from pedido_venda where cd_pedido = ?"), {numero});
    if (q->IsEmpty()) return std::nullopt;
    TPedidoSalvo p;
    p.numero = numero;
    cabecalho(*q, p);
    p.devolucao = q->FieldByName(QStringLiteral("devolucao")).AsCurrency();
    auto l = Abrir_Consulta(QStringLiteral("select * from pedido_venda_descricao where cd_pedido = ? order by cd_desc"), {numero});
    for (l->First(); !l->Eof(); l->Next()) p.linhas.push_back(linhaSalva(*l, true));
    auto r = Abrir_Consulta(QStringLiteral("select * from pedido_venda_recebimento where cd_pedido = ? order by cd_desc"), {numero});
    for (r->First(); !r->Eof(); r->Next()) {
        TPagamentoPedido g;
        g.prazo = r->FieldByName(QStringLiteral("prazo")).AsString().trimmed();
        g.f_pagto = r->FieldByName(QStringLiteral("fpagto")).AsString().trimmed();
        g.valor = r->FieldByName(QStringLiteral("valor")).AsCurrency();
        g.vencimento = r->FieldByName(QStringLiteral("vencimento")).AsDate();
        p.pagamentos.push_back(g);
    }
    return p;
}

// The numero returned is the quote's own number, not an order's. The returns keep their default
// and the payments stay empty, since quotes are not read for them.
std::optional<TPedidoSalvo> Ler_Orcamento_Pedido(qint64 numero) {
    auto q = Abrir_Consulta(QStringLiteral("select * from orcamento where cd_orcamento = ?"), {numero});
    if (q->IsEmpty()) return std::nullopt;
    TPedidoSalvo p;
    p.numero = numero;
    cabecalho(*q, p);
    auto l = Abrir_Consulta(QStringLiteral("select * from orcamento_descricao where cd_orcamento = ? order by cd_desc"), {numero});
    for (l->First(); !l->Eof(); l->Next()) p.linhas.push_back(linhaSalva(*l, false));
    return p;
}

// Deletes by order number, not by receivable key, so one call removes whatever rows carry the
// provisional number.
void Excluir_Notas_Provisorias_Pedido() {
    const qint64 provisorio = Variaveis().principal.Codigo_Provisorio;
    Executar_Unidade([&] {
        Modo_Nuvem().Replicar_Nuvem = 1;
        Excluir_Registro(QStringLiteral("CONTAS_RECEBER"), QStringLiteral("cd_pedido_venda"), TValorSql::Inteiro(provisorio));
        return true;
    });
}

void Excluir_Notas_Pendentes(const std::vector<qint64> &chaves) {
    // With no keys no unit is opened. Otherwise the keys share a single unit instead of having one
    // each.
    if (chaves.empty()) return;
    Executar_Unidade([&] {
        for (qint64 c : chaves) {
            // Set again before each deletion, so that mirroring a row does not depend on what the
            // previous call left in the flag.
            Modo_Nuvem().Replicar_Nuvem = 1;
            Excluir_Registro(QStringLiteral("CONTAS_RECEBER"), QStringLiteral("cd_creceber"), TValorSql::Inteiro(c));
        }
        return true;
    });
}
