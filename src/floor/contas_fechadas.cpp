/*
 * Lists closed tables and order-pad sales, and writes what can still happen to them: a table
 * opened again, a pad sale undone, a coupon or its cancellation recorded. The listings only read
 * and turn each row into display text. Reopening and undoing follow one pattern: read the row
 * again inside a unit of work, stop with nothing written if another workstation was faster, then
 * change the status, delete the payment and sales rows and put the stock back. Variables outside
 * the unit carry its answer to the caller. A unit that fails ends in an ErroEmissaoFiscal.
 */
#include "floor/contas_fechadas.h"

#include "fiscal_issuing/documento_emitido.h"
#include "fiscal_issuing/emissao_fiscal.h"
#include "sales/mapa_mesas.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/funcoes.h"
#include "shell/registro/estoque.h"
#include "shell/registro/gravar_registro.h"

namespace {

// The cover charge and the pizzas hold no stock reservation at their launch.
const QString kCodigoCouvert = QStringLiteral("999991");
// Compared with the item's code in upper case, so "pizza" and "Pizza" match too; the cover charge
// code is all digits and is compared as it stands.
const QString kCodigoPizza = QStringLiteral("PIZZA");

// A null amount becomes empty text, so a list can tell a total that was not written from a total
// of zero.
QString valor(const TCampo &c) { return c.IsNull() ? QString() : c.AsCurrency().formatQ(2); }

// The replication switch is shared state that other deletes set to 0, so it is set right before
// each delete instead of once per loop.
void excluirEspelhado(const char *tabela, const QString &coluna, qint64 chave) {
    Modo_Nuvem().Replicar_Nuvem = 1;
    Excluir_Registro(QLatin1String(tabela), coluna, TValorSql::Inteiro(chave));
}

} // namespace

std::vector<TMesaFechada> Listar_Mesas_Fechadas() {
    std::vector<TMesaFechada> r;
    auto q = Abrir_Consulta(QStringLiteral("select * from mesas where status = 'FECHADO' order by data desc, HORA_FECHAMENTO desc"));
    for (; !q->Eof(); q->Next()) {
        TMesaFechada m;
        m.cd_pedido = q->FieldByName(QStringLiteral("cd_pedido")).AsLargeInt();
        m.mesa = q->FieldByName(QStringLiteral("mesa")).AsString().trimmed();
        // Read before the document number, because Numero_Documento_Linha takes the contingency
        // mark as well as the stored number and XML.
        m.contingencia = q->FieldByName(QStringLiteral("nfce_contingencia")).AsString().trimmed() == QLatin1String("1");
        m.nfce = Numero_Documento_Linha(q->FieldByName(QStringLiteral("nfce")).AsString(),
                                        q->FieldByName(QStringLiteral("xml")).AsBytes(), m.contingencia);
        m.fechamento = q->FieldByName(QStringLiteral("HORA_FECHAMENTO")).AsTime();
        m.subtotal = valor(q->FieldByName(QStringLiteral("SUBTOTAL")));
        m.total = valor(q->FieldByName(QStringLiteral("TOTAL")));
        m.operador = q->FieldByName(QStringLiteral("OPERADOR")).AsString().trimmed();
        r.push_back(m);
    }
    return r;
}

// A refusal is not a failure: the unit returns true with nothing written and the caller gets
// EmUso. Only a unit that could not be written throws.
TReabertura Reabrir_Mesa_Fechada(qint64 cd_pedido) {
    TReabertura resultado = TReabertura::Reaberta;
    const bool ok = Executar_Unidade([&] {
        // Set again inside the unit, so the answer belongs to this run of the body even if the
        // body were run more than once.
        resultado = TReabertura::Reaberta;
        auto pedido = Abrir_Consulta(QStringLiteral("select mesa, status from mesas where cd_pedido = ?"), {cd_pedido});
        if (pedido->IsEmpty() || pedido->Fields(1).AsString().trimmed() != QLatin1String("FECHADO")) {
            resultado = TReabertura::EmUso;
            return true;
        }
        const QString mesa = pedido->Fields(0).AsString().trimmed();
        // The order being reopened is still FECHADO here, so it does not count itself. Whatever is
        // found is another order using the same table number, and reopening would leave two open
        // orders on one table. The number is compared as an integer: a stored "012" is looked up
        // as 12.
        auto emUso = Abrir_Consulta(QStringLiteral("select count(*) from mesas where status in ('ABERTO','CONTA') and mesa = ?"),
                                    {mesa.toLongLong()});
        if (emUso->Fields(0).AsInteger() > 0) {
            resultado = TReabertura::EmUso;
            return true;
        }
        // Claim the order first: a second workstation reopening it at the same time conflicts here.
        Executar_Comando(QStringLiteral("update mesas set status = 'ABERTO' where cd_pedido = ? and status = 'FECHADO'"), {cd_pedido});

        auto itens = Abrir_Consulta(QStringLiteral("select codigo, qtd, cd_desc from mesas_descricao where cd_pedido = ? order by cd_desc"),
                                    {cd_pedido});
        struct Item {
            QString codigo;
            Currency qtd;
            qint64 cd_desc;
        };
        // The rows are copied to memory first because two loops need them, one for the stock and
        // one for the reservations.
        std::vector<Item> lista;
        for (; !itens->Eof(); itens->Next())
            lista.push_back({itens->Fields(0).AsString().trimmed(), itens->Fields(1).AsCurrency(), itens->Fields(2).AsLargeInt()});
        // Every row goes back to stock, cover charge and pizza included, because
        // Gravar_Pedido_Fechado takes stock out for every row. Skipping a code here as the
        // reservation loop does would leave the two out of balance.
        for (const Item &i : lista) Estoque_Entrada(i.codigo, i.qtd);

        Executar_Comando(QStringLiteral("delete from mesas_recebimento where cd_pedido = ?"), {cd_pedido});
        for (const char *t : {"contas_receber", "RECEBIMENTO", "RECEBIMENTO_MOV", "produtos_vendidos", "produtos_vendidos_mov"})
            excluirEspelhado(t, QStringLiteral("cd_pedido"), cd_pedido);

        // The closing released the reservations and marked every item paid: the open table holds
        // its stock again and its pads show as open.
        Executar_Comando(QStringLiteral("delete from mesa_descricao_temp where cd_pedido = ?"), {cd_pedido});
        // An order with the rows 999991, PIZZA and 10 gets three stock entries above but a single
        // reservation row here, the one for code 10. Each reservation keeps the cd_desc of its
        // item, which ties the two rows together.
        for (const Item &i : lista) {
            if (i.codigo == kCodigoCouvert || i.codigo.toUpper() == kCodigoPizza) continue;
            Executar_Comando(QStringLiteral("insert into mesa_descricao_temp (codigo, quantidade, mesa, cd_pedido, cd_desc) "
                                            "values (?, ?, ?, ?, ?)"),
                             {i.codigo, TValorSql(i.qtd).Parametro(), Numero_Mesa_000(mesa), cd_pedido, i.cd_desc});
        }
        // Reverses the pago = 1 that the closing sets on all items of the order.
        Executar_Comando(QStringLiteral("update mesas_descricao set pago = 0 where cd_pedido = ?"), {cd_pedido});
        return true;
    });
    if (!ok) throw ErroEmissaoFiscal(QStringLiteral("A reabertura da mesa não foi gravada."));
    return resultado;
}

// With a sub-total of 100, a service charge of 10 and payments of 105 the result is 5, a discount;
// with payments of 115 it is -5, a surcharge. An order that does not exist gives zero, while an
// order without payment rows gives the full 110.
Currency Desconto_Cupom_Mesa(qint64 cd_pedido) {
    auto m = Abrir_Consulta(QStringLiteral("select SUBTOTAL, TAXA from mesas where cd_pedido = ?"), {cd_pedido});
    if (m->IsEmpty()) return {};
    // A sum over no rows still returns one row, holding null. The null test is therefore what
    // covers a table without payments, not the IsEmpty test.
    const auto moeda = [](const TCampo &c) { return c.IsNull() ? Currency{} : c.AsCurrency(); };
    const Currency sub = moeda(m->Fields(0));
    const Currency taxa = moeda(m->Fields(1));
    auto p = Abrir_Consulta(QStringLiteral("select sum(VALOR) from mesas_recebimento where cd_pedido = ?"), {cd_pedido});
    const Currency pago = p->IsEmpty() ? Currency{} : moeda(p->Fields(0));
    return sub + taxa - pago;
}

void Marcar_Cupom_Mesa(qint64 cd_pedido) {
    Executar_Comando(QStringLiteral("update recebimento set cf = 1 where cd_pedido = ?"), {cd_pedido});
}

// To be called once the cancellation has been accepted: the error text says so, and tells the
// operator that only the record in the table's row is missing.
void Gravar_Cancelamento_Mesa(qint64 cd_pedido, const QByteArray &xmlCancelamento) {
    const bool ok = Executar_Unidade([&] {
        Executar_Comando(QStringLiteral("update mesas set XML_CANCELAMENTO = ?, NFCE_CANCELADO = 1 where cd_pedido = ?"),
                         {xmlCancelamento, cd_pedido});
        return true;
    });
    if (!ok) throw ErroEmissaoFiscal(QStringLiteral("O cancelamento da nota foi aceito, mas não pôde ser gravado na mesa."));
}

std::vector<TVendaComandaFechada> Listar_Vendas_Comanda() {
    std::vector<TVendaComandaFechada> r;
    auto q = Abrir_Consulta(QStringLiteral("select * from comanda where cancelado = 0 order by cd_pedido desc"));
    for (; !q->Eof(); q->Next()) {
        TVendaComandaFechada v;
        v.cd_pedido = q->FieldByName(QStringLiteral("cd_pedido")).AsLargeInt();
        v.numero = q->FieldByName(QStringLiteral("numero")).AsString().trimmed();
        v.data = q->FieldByName(QStringLiteral("DATA")).AsDate();
        v.subtotal = valor(q->FieldByName(QStringLiteral("SUBTOTAL")));
        v.total = valor(q->FieldByName(QStringLiteral("TOTAL")));
        v.contingencia = q->FieldByName(QStringLiteral("nfce_contingencia")).AsString().trimmed() == QLatin1String("1");
        v.nfce = Numero_Documento_Linha(q->FieldByName(QStringLiteral("nfce")).AsString(),
                                        q->FieldByName(QStringLiteral("xml")).AsBytes(), v.contingencia);
        r.push_back(v);
    }
    return r;
}

// The steps share one unit, so the cancelled mark, the deleted receipts and the returned stock
// stand or fall together. The pad's item rows in comanda_descricao are read for the stock but not
// deleted.
void Estornar_Venda_Comanda(qint64 cd_pedido, bool fiscal, const QByteArray &xmlCancelamento) {
    bool jaCancelada = false;
    const bool ok = Executar_Unidade([&] {
        jaCancelada = false;
        auto v = Abrir_Consulta(QStringLiteral("select numero, coalesce(cancelado, 0), coalesce(aberto, 0) from comanda where cd_pedido = ?"),
                                {cd_pedido});
        // The list another workstation shows may be older than this sale's cancellation: the
        // sale is read again here, and its conditional update conflicts with a cancellation
        // running at the same time, so the undo (stock back included) happens once.
        if (!v->IsEmpty() && v->Fields(1).AsInteger() != 0) {
            // Returning true ends the unit without a write; the flag then makes the code after the
            // unit throw the message about the other station. Throwing there keeps this case apart
            // from a failed write.
            jaCancelada = true;
            return true;
        }
        const QString numero = v->IsEmpty() ? QString() : v->Fields(0).AsString().trimmed();
        // The stock leaves in the unit that closes the pad: a pad still open took none.
        const bool estoqueTirado = !v->IsEmpty() && v->Fields(2).AsInteger() == 0;
        // The fiscal form stores the cancellation XML in the same update that marks the sale
        // cancelled, so neither can be saved without the other.
        if (fiscal)
            Executar_Comando(QStringLiteral("update comanda set XML_CANCELAMENTO = ?, NFCE_CANCELADO = 1, cancelado = 1 "
                                            "where cd_pedido = ? and coalesce(cancelado, 0) = 0"),
                             {xmlCancelamento, cd_pedido});
        else
            Executar_Comando(QStringLiteral("update comanda set cancelado = 1 where cd_pedido = ? and coalesce(cancelado, 0) = 0"),
                             {cd_pedido});
        // The kitchen's rows of the pad go only with a cancellation that went through.
        if (!numero.isEmpty()) {
            // Narrows the delete that follows to the pad's own module. It has to come before
            // Excluir_Registro, since monitor_producao also holds table rows under modulo 'MESA'
            // and a number alone could match one of those.
            Complemento_Where(QStringLiteral("modulo"), TValorSql(QStringLiteral("COMANDA")));
            Modo_Nuvem().Replicar_Nuvem = 0;
            Excluir_Registro(QStringLiteral("monitor_producao"), QStringLiteral("numero"), TValorSql(numero));
        }
        // The pad sale is found by cd_pedido_comanda, not by the cd_pedido column that the table
        // reopening uses on these same tables. Swapping the columns would delete the rows of a
        // table order that happens to have the same key.
        for (const char *t : {"contas_receber", "RECEBIMENTO", "RECEBIMENTO_MOV", "produtos_vendidos", "produtos_vendidos_mov"})
            excluirEspelhado(t, QStringLiteral("cd_pedido_comanda"), cd_pedido);
        auto itens = Abrir_Consulta(QStringLiteral("select codigo, QUANTIDADE from comanda_descricao where cd_pedido = ?"), {cd_pedido});
        std::vector<std::pair<QString, Currency>> lista;
        for (; !itens->Eof(); itens->Next())
            lista.emplace_back(itens->Fields(0).AsString().trimmed(), itens->Fields(1).IsNull() ? Currency{} : itens->Fields(1).AsCurrency());
        // A closed pad (aberto 0) with 2 units of an item gets 2 back. A pad still open gets
        // nothing back, although its mark and the deletes above apply all the same.
        if (estoqueTirado)
            for (const auto &[codigo, qtd] : lista) Estoque_Entrada(codigo, qtd);
        return true;
    });
    if (ok && jaCancelada) throw ErroEmissaoFiscal(QStringLiteral("Esta venda já foi cancelada em outra estação."));
    // After a fiscal cancellation the note is already cancelled outside this database, so the
    // message must not sound as if nothing had happened.
    if (!ok)
        throw ErroEmissaoFiscal(fiscal ? QStringLiteral("A nota foi cancelada, mas o estorno da comanda não pôde ser gravado.")
                                       : QStringLiteral("O cancelamento da comanda não pôde ser gravado."));
}
