/*
 * Handles money taken before a table closes: partial payments kept in PAGTO_PARCIAL, and order
 * pads paid on their own. A screen first checks the amount and the table, then records the payment
 * under the order key the check returned. For pads, unpaid items are summed per pad, pads of one
 * table are gathered in a list, and paying that list marks the items and records the tenders
 * through the same function as an ordinary partial payment.
 */
#include "floor/pagamento_parcial.h"

#include "shell/banco/movimento.h"

#include "floor/encerramento_mesa.h"
#include "sales/lancamento_mesa.h"
#include "sales/mapa_mesas.h"
#include "sales/salao.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/comum/funcoes.h"
#include "shell/operadores/usuarios.h"
#include "shell/registro/gravar_registro.h"

namespace {

// The statement must take the order key as its single parameter and give the amount in its first
// column.
Currency soma(const QString &sql, qint64 cd_pedido) {
    auto q = Abrir_Consulta(sql, {cd_pedido});
    return q->Eof() ? Currency{} : q->Fields(0).AsCurrency();
}

// The text ends in "and ", so each user must add a condition before kGrupoComandas. Only unpaid
// items are summed, and the grouping by order means a pad number used on two orders gives two
// rows, each with its own total.
const QString kSelecaoComandas = QStringLiteral(
    "select mesas.cd_pedido, sum(mesas_descricao.total) as tot, mesas.mesa, mesas_descricao.numero_comanda "
    "from mesas_descricao inner join mesas on (mesas_descricao.cd_pedido = mesas.cd_pedido) "
    "where mesas_descricao.PAGO = 0 and ");
const QString kGrupoComandas = QStringLiteral(" group by mesas.cd_pedido, mesas.mesa, mesas_descricao.numero_comanda");

// Fields are read by position in the order of kSelecaoComandas, which differs from the member
// order of TComandaMesa. Table 7 becomes "007", the form Incluir_Comanda compares and
// Pagar_Comandas stores.
std::vector<TComandaMesa> lerComandas(TConsulta &q) {
    std::vector<TComandaMesa> r;
    for (; !q.Eof(); q.Next())
        r.push_back({QStringLiteral("%1").arg(q.Fields(2).AsInteger(), 3, 10, QLatin1Char('0')), q.Fields(1).AsCurrency(),
                     q.Fields(3).AsString().trimmed(), q.Fields(0).AsLargeInt()});
    return r;
}

} // namespace

std::vector<TPagamentoParcial> Pagamentos_Parciais_Mesa(const QString &mesa) {
    std::vector<TPagamentoParcial> r;
    auto q = Abrir_Consulta(QStringLiteral("select cd_desc, hora, forma_pagamento, bandeira, valor from PAGTO_PARCIAL where mesa = ? "
                                           "order by cd_desc"),
                            {mesa.trimmed()});
    for (; !q->Eof(); q->Next())
        r.push_back({q->Fields(0).AsLargeInt(), q->Fields(1).AsTime(), q->Fields(2).AsString().trimmed(), q->Fields(3).AsString().trimmed(),
                     q->Fields(4).AsCurrency()});
    return r;
}

Currency Total_Itens_Pedido(qint64 cd_pedido) {
    return soma(QStringLiteral("select sum(total) from mesas_descricao where cd_pedido = ?"), cd_pedido);
}

Currency Total_Conta_Pedido(qint64 cd_pedido) {
    const TContaMesa c = Ler_Conta_Mesa(cd_pedido);
    return c.subtotal + c.taxa;
}

Currency Total_Parciais_Pedido(qint64 cd_pedido) {
    return soma(QStringLiteral("select sum(valor) from PAGTO_PARCIAL where cd_pedido = ?"), cd_pedido);
}

// The amount is tested before the table, so a bad amount costs no query and sends the focus back
// to its box. Text that is not a number counts as zero, and zero or less is refused. When the
// table is the problem, focoValor stays false and only the message is set.
TChecagemParcial Checar_Pagamento_Parcial(const QString &mesa, const QString &valor) {
    TChecagemParcial c;
    c.valor = E_Numero(valor.trimmed()) ? Texto_Para_Moeda(Tirar_Pontos_Valor(valor.trimmed())).value_or(Currency{}) : Currency{};
    if (c.valor <= Currency{}) {
        c.mensagem = QStringLiteral("Informe o valor do pagamento parcial");
        c.focoValor = true;
        return c;
    }
    c.mesa = Normalizar_Numero_Mesa(mesa.trimmed());
    c.cd_pedido = Pedido_Aberto_Mesa(c.mesa);
    if (c.cd_pedido == 0) c.mensagem = QStringLiteral("Mesa: ") + c.mesa + QStringLiteral(" fechada.");
    return c;
}

qint64 Gravar_Pagamento_Parcial(qint64 cd_pedido, const QString &mesa, const QString &forma, const QString &bandeira, Currency valor) {
    qint64 chave = 0;
    // A payment taken while another workstation closes the table would be left on a closed bill.
    Executar_Unidade([&] {
        // Both checks stand inside the unit and ahead of the key and the insert, so they are made
        // as part of the same work that writes the payment.
        Exigir_Movimento_Aberto();
        Exigir_Mesa_Fora_De_Fechamento(cd_pedido);
        // The key is drawn under the name CD_DESC, which the production monitor's cards use too,
        // so the keys of this table need not be consecutive; they still serve as its listing
        // order.
        chave = Gerar_Chave(QStringLiteral("CD_DESC"));
        Gravar_Linha_Salao(QStringLiteral("PAGTO_PARCIAL"),
                           {{QStringLiteral("cd_pedido"), TValorSql::Inteiro(cd_pedido)},
                            {QStringLiteral("mesa"), TValorSql(mesa.trimmed())},
                            {QStringLiteral("hora"), TValorSql(QTime::currentTime())},
                            {QStringLiteral("operador"), TValorSql(Operador().Usuario_Nome.trimmed())},
                            {QStringLiteral("bandeira"), TValorSql(bandeira.trimmed())},
                            {QStringLiteral("forma_pagamento"), TValorSql(forma)},
                            {QStringLiteral("valor"), TValorSql(valor)}},
                           QStringLiteral("cd_desc"), chave);
        return true;
    });
    return chave;
}

void Excluir_Pagamento_Parcial(qint64 cd_desc) { Executar_Comando(QStringLiteral("delete from PAGTO_PARCIAL where cd_desc = ?"), {cd_desc}); }

std::vector<TComandaMesa> Comandas_Abertas() {
    auto q = Abrir_Consulta(kSelecaoComandas + QStringLiteral("mesas_descricao.numero_comanda <> ''") + kGrupoComandas +
                            QStringLiteral(" order by mesas_descricao.numero_comanda"));
    return lerComandas(*q);
}

std::optional<TComandaMesa> Procurar_Comanda(const QString &numero) {
    auto q = Abrir_Consulta(kSelecaoComandas + QStringLiteral("mesas_descricao.numero_comanda = ?") + kGrupoComandas, {numero.trimmed()});
    const auto r = lerComandas(*q);
    // The select keeps unpaid items only, so a pad already paid in full gives the same empty
    // answer as an unknown number.
    if (r.empty()) return std::nullopt;
    return r.front();
}

// An empty text means the pad was added or was already listed; any other text is the refusal to
// show. The first pad added fixes the table for the rest, which lets Pagar_Comandas take the table
// from the front of the list.
QString Incluir_Comanda(std::vector<TComandaMesa> &lista, const TComandaMesa &comanda) {
    for (const TComandaMesa &c : lista) {
        if (c.comanda == comanda.comanda) return {};
        if (c.mesa != comanda.mesa) return QStringLiteral("Permitido informar somente comandas da mesa: ") + c.mesa;
    }
    lista.push_back(comanda);
    return {};
}

Currency Total_Comandas(const std::vector<TComandaMesa> &lista) {
    Currency t;
    for (const TComandaMesa &c : lista) t += c.valor;
    return t;
}

TPagamentoComandas Pagar_Comandas(const std::vector<TComandaMesa> &comandas, const std::vector<TTenderComanda> &tenders, Currency devido) {
    TPagamentoComandas r;
    if (comandas.empty()) return r;
    r.mesa = comandas.front().mesa;
    r.cd_pedido = comandas.front().cd_pedido;
    Currency pago;
    for (const TTenderComanda &t : tenders) pago += t.valor;
    // Change is worked out from the whole tendered sum: 70,00 against 50,00 owed gives 20,00, and
    // an exact or smaller sum gives zero.
    r.troco = pago > devido ? pago - devido : Currency{};
    r.feito = Executar_Unidade([&] {
        Exigir_Movimento_Aberto();
        // The order key is needed beside the pad number, since the same pad may hold items on
        // another table's order that are not being paid here.
        for (const TComandaMesa &c : comandas)
            Executar_Comando(QStringLiteral("update mesas_descricao set pago = 1 where NUMERO_COMANDA = ? and cd_pedido = ?"),
                             {c.comanda, c.cd_pedido});
        // Each tender counts up to what is still owed; the last one's excess is the change.
        Currency falta = devido;
        // With 50,00 owed and tenders of 30,00 and 40,00, the first is recorded whole and leaves
        // 20,00, the second is recorded as 20,00, and a third would get zero and end the loop.
        for (const TTenderComanda &t : tenders) {
            const Currency v = t.valor < falta ? t.valor : falta;
            if (v <= Currency{}) break;
            // This call opens a unit of its own within the one already running, so
            // Executar_Unidade has to accept being nested.
            Gravar_Pagamento_Parcial(r.cd_pedido, r.mesa, t.forma, t.bandeira, v);
            falta -= v;
        }
        return true;
    });
    if (!r.feito) return r;
    // Read after the unit, so the tenders just recorded count together with earlier partial
    // payments. Items are compared without their service charge: 70,00 of items is covered by
    // 70,00 of payments.
    r.mesaQuitada = Total_Itens_Pedido(r.cd_pedido) <= Total_Parciais_Pedido(r.cd_pedido);
    return r;
}
