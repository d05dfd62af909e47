/*
 * Builds the same small summary in two ways, from items a screen has already loaded and from one
 * aggregate query, for tables and for pads. The two results are compared field by field, so both
 * ways must count, sum and fall back to zero alike; otherwise an unchanged order would look
 * changed.
 */
#include "floor/releitura.h"

#include "shell/banco/dm2.h"

#include <algorithm>

TResumoMesa Resumo_Mesa(const TTotaisMesa &t) {
    TResumoMesa r;
    r.cd_pedido = t.cd_pedido;
    r.itens = static_cast<int>(t.itens.size());
    // Starts from zero, so an order without items gives 0, the same as the coalesce in
    // Ler_Resumo_Mesa.
    for (const TItemGradeMesa &i : t.itens) r.ultimoItem = std::max(r.ultimoItem, i.cd_desc);
    r.sub = t.sub;
    r.taxa = t.taxa;
    return r;
}

TResumoMesa Ler_Resumo_Mesa(const QString &mesa) {
    TResumoMesa r;
    bool ok = false;
    const qint64 n = mesa.trimmed().toLongLong(&ok);
    if (!ok) return r;
    // The left join keeps an open order that has no items yet: it still returns its key, with a
    // count of 0 because count skips the null cd_desc, and zero amounts. An inner join would make
    // it look closed.
    auto q = Abrir_Consulta(QStringLiteral("select m.cd_pedido, count(d.cd_desc), coalesce(max(d.cd_desc), 0), "
                                           "coalesce(sum(d.total), 0), coalesce(sum(d.tx_servico), 0) from mesas m "
                                           "left join mesas_descricao d on d.cd_pedido = m.cd_pedido "
                                           "where m.status in ('ABERTO','CONTA') and m.mesa = ? group by m.cd_pedido"),
                            {n});
    if (q->Eof()) return r;
    r.cd_pedido = q->Fields(0).AsLargeInt();
    r.itens = q->Fields(1).AsInteger();
    r.ultimoItem = q->Fields(2).AsLargeInt();
    r.sub = q->Fields(3).AsCurrency();
    r.taxa = q->Fields(4).AsCurrency();
    return r;
}

TResumoComanda Resumo_Comanda(qint64 cd_pedido, const std::vector<TItemVenda> &itens) {
    TResumoComanda r;
    r.cd_pedido = cd_pedido;
    // Key 0 means no open pad; the items are ignored so that the result equals the blank one
    // Ler_Resumo_Comanda gives.
    if (cd_pedido == 0) return r;
    r.itens = static_cast<int>(itens.size());
    for (const TItemVenda &i : itens) {
        r.ultimoItem = std::max(r.ultimoItem, i.cd_desc);
        r.total += i.total;
    }
    return r;
}

TResumoComanda Ler_Resumo_Comanda(const QString &numero) {
    TResumoComanda r;
    auto q = Abrir_Consulta(QStringLiteral("select c.cd_pedido, count(d.cd_desc), coalesce(max(d.cd_desc), 0), "
                                           "coalesce(sum(d.total), 0) from comanda c "
                                           "left join comanda_descricao d on d.cd_pedido = c.cd_pedido "
                                           "where c.aberto = 1 and c.numero = ? group by c.cd_pedido"),
                            {numero});
    if (q->Eof()) return r;
    // Kept apart from r, which must stay blank as the answer for a second row. Grouping by
    // cd_pedido gives one row per open pad, so a second row means a second pad.
    TResumoComanda primeira;
    primeira.cd_pedido = q->Fields(0).AsLargeInt();
    primeira.itens = q->Fields(1).AsInteger();
    primeira.ultimoItem = q->Fields(2).AsLargeInt();
    primeira.total = q->Fields(3).AsCurrency();
    // Two open pads under one number resolve to none, as Comanda_Aberta does.
    q->Next();
    return q->Eof() ? primeira : r;
}

QString Mensagem_Comanda_Fechada_Outra_Estacao(const QString &numero, bool outraAberta) {
    return QStringLiteral("A comanda ") + numero + QStringLiteral(" foi fechada em outra estação.\n") +
           (outraAberta ? QStringLiteral("Outra comanda já está aberta com este número.")
                        : QStringLiteral("O próximo item abrirá uma nova comanda com este número."));
}
