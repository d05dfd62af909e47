/*
 * Turns database rows into what a table map and an item grid can show. One query packs the open
 * tables into a single text, and the state of a tile is then found by searching that text, without
 * going back to the database. For one table, the key of its open order is looked up first. That
 * key selects the item rows, whose amounts are summed, and then the detail rows, which are matched
 * to the items in memory by cd_desc. The product text is built last, because it needs both.
 */
#include "sales/mapa_mesas.h"

#include <map>
#include <set>

#include "sales/salao.h"
#include "shell/banco/dm2.h"
#include "shell/comum/funcoes.h"

namespace {

// These words are both written into the packed text and searched for in it, so the two sides must
// keep the same spelling. ELETRONICO is not among the statuses queried; it is put in place of
// ABERTO while the text is built.
const QString kAberto = QStringLiteral("ABERTO");
const QString kConta = QStringLiteral("CONTA");
const QString kEletronico = QStringLiteral("ELETRONICO");

// Three is a minimum width: 7 becomes "007", while a longer number is kept whole.
QString tresDigitos(qint64 n) { return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); }

// The table number of the box as an integer for the query; no value for a text that is none.
std::optional<qint64> numeroMesa(const QString &mesa) {
    bool ok = false;
    const qint64 n = mesa.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

} // namespace

QString Ler_Texto_Mesas_Abertas(TConsulta &q) {
    q.Close();
    q.ClearParams();
    q.SetSQL(QStringLiteral("select mesa,status,PED_ELETRONICO from mesas where status in ('CONTA','ABERTO')"));
    q.Open();
    QString texto = QStringLiteral("|");
    texto.reserve(12 * (q.RecordCount() + 1));
    for (q.First(); !q.Eof(); q.Next()) {
        const QString status = q.Fields(1).AsString().trimmed();
        // The electronic flag counts only while the order is ABERTO. Once the status is CONTA the
        // entry stays CONTA, so a request for the bill is not hidden.
        const bool eletronico = q.Fields(2).AsString().trimmed() == QLatin1String("1") && status == kAberto;
        texto += tresDigitos(q.Fields(0).AsLargeInt());
        texto += eletronico ? kEletronico : status;
        texto += QLatin1Char('|');
    }
    q.Close();
    return texto;
}

// The legend must carry its leading zeros, as the entries do: "007" finds "007CONTA", whereas a
// bare "7" would also match inside the entry of table 017.
TEstadoMesa Estado_Mesa(const QString &texto, const QString &legenda) {
    if (texto.contains(legenda + kConta)) return TEstadoMesa::Conta;
    if (texto.contains(legenda + kAberto)) return TEstadoMesa::Aberta;
    if (texto.contains(legenda + kEletronico)) return TEstadoMesa::Eletronica;
    return TEstadoMesa::Livre;
}

std::array<TEstadoMesa, kTotalMesas> Estados_Mesas(const QString &texto) {
    std::array<TEstadoMesa, kTotalMesas> r{};
    // Index 0 asks for "001" and index 269 for "270"; a table without an entry in the text comes
    // out as Livre.
    for (int i = 0; i < kTotalMesas; ++i) r[i] = Estado_Mesa(texto, tresDigitos(i + 1));
    return r;
}

QString Numero_Mesa_000(const QString &numero) { return Numero_Com_Digitos(numero, 3); }

QString Normalizar_Numero_Mesa(const QString &texto) {
    // The check runs on the text as typed, before the points are removed, so "abc" turns into "0"
    // and leaves as "000".
    const QString t = E_Numero(texto) ? texto : QStringLiteral("0");
    return Numero_Mesa_000(Tirar_Pontos_Valor(t));
}

qint64 Pedido_Aberto_Mesa(const QString &mesa) {
    const auto n = numeroMesa(mesa);
    // A text that is no whole number gives 0, the same answer as a table without an open order,
    // and no query is run.
    if (!n) return 0;
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select cd_pedido from mesas where status in ('ABERTO','CONTA') and mesa = ?"));
    q->AddParam(*n);
    q->Open();
    return q->Eof() ? 0 : q->Fields(0).AsLargeInt();
}

TTotaisMesa Ler_Totais_Mesa(const QString &mesa) {
    TTotaisMesa t;
    t.cd_pedido = Pedido_Aberto_Mesa(mesa);
    // Key 0 ends the work here, leaving the amounts at zero and the list empty.
    if (t.cd_pedido == 0) return t;
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select CD_DESC, CODIGO, NOME, OBS, GARCOM, HORA, QTD, UNITARIO, TX_ADICIONAL, TX_SERVICO, TOTAL "
                             "from mesas_descricao where cd_pedido = ? order by cd_desc desc"));
    q->AddParam(t.cd_pedido);
    q->Open();
    t.itens.reserve(q->RecordCount());
    for (q->First(); !q->Eof(); q->Next()) {
        TItemGradeMesa i;
        i.cd_desc = q->Fields(0).AsLargeInt();
        i.codigo = q->Fields(1).AsString().trimmed();
        const QString nome = q->Fields(2).AsString().trimmed();
        const QString obs = q->Fields(3).AsString().trimmed();
        i.autoNome = obs.isEmpty() ? nome : nome + QStringLiteral(" - Obs: ") + obs;
        const QString garcom = q->Fields(4).AsString().trimmed();
        // The time is put in front only when HORA is filled, since a null one would have no time
        // to show: "12:30:00 - ANA" against plain "ANA".
        i.autoGarcom = q->Fields(5).IsNull() ? garcom : q->Fields(5).AsTime().toString(QStringLiteral("hh:mm:ss")) + QStringLiteral(" - ") + garcom;
        i.qtd = q->Fields(6).AsCurrency();
        // A unit price of 20,00 with 3,00 of extras shows as 23,00.
        i.autoUnitario = q->Fields(7).AsCurrency() + q->Fields(8).AsCurrency();
        i.tx_servico = q->Fields(9).AsCurrency();
        i.total = q->Fields(10).AsCurrency();
        t.sub += i.total;
        t.taxa += i.tx_servico;
        if (nome.contains(QLatin1String("PIZZA"))) t.linhasAltas = true;
        t.itens.push_back(std::move(i));
    }
    // The service charge is summed apart from the item totals and added once here: items of 50,00
    // and 30,00 with charges of 5,00 and 3,00 give 80,00 + 8,00 = 88,00.
    t.total = t.sub + t.taxa;
    // The details of every item in two reads: the table's own rows, and for items without any,
    // rows kept under the same key in the delivery detail table.
    std::map<qint64, std::vector<TDetalheItem>> detalhes;
    // Both detail queries must return key, code, name, quantity and price in this order and take
    // the order key as their one parameter. Rows are grouped by item, and within an item they keep
    // the order of the query.
    const auto lerDetalhes = [&](const QString &sql) {
        auto d = DM2->Nova_Consulta();
        d->SetSQL(sql);
        d->AddParam(t.cd_pedido);
        d->Open();
        std::map<qint64, std::vector<TDetalheItem>> lidos;
        for (d->First(); !d->Eof(); d->Next())
            lidos[d->Fields(0).AsLargeInt()].push_back({d->Fields(1).AsString().trimmed(), d->Fields(2).AsString().trimmed(),
                                                        d->Fields(3).AsCurrency(), d->Fields(4).AsCurrency()});
        return lidos;
    };
    detalhes = lerDetalhes(QStringLiteral("select cd_desc, codigo, nome, quant, preco from mesas_descricao_adicion "
                                          "where cd_pedido = ? order by idx, id"));
    // The keys are noted before the second read adds its own, because afterwards the map no longer
    // tells which table a detail came from.
    std::set<qint64> daMesa;
    for (const auto &d : detalhes) daMesa.insert(d.first);
    // Fewer keys than items means that some item has no detail of its own: 3 items with 2 keys run
    // the second read, 3 with 3 skip it. Rows already found win, as try_emplace leaves an existing
    // key alone.
    if (detalhes.size() < t.itens.size()) {
        for (auto &[chave, linhas] : lerDetalhes(QStringLiteral(
                 // The table's item keys first, then their extras by key: an "in (select ...)" would be
                 // checked against every row of the delivery extras.
                 "select a.cd_desc, a.codigo, a.nome, a.quant, a.preco from pedidos_descricao_adicion a join "
                 "(select distinct cd_desc from mesas_descricao where cd_pedido = ?) m on a.cd_desc = m.cd_desc "
                 "order by a.idx, a.id")))
            detalhes.try_emplace(chave, std::move(linhas));
        // A pizza shows only the table's own flavours.
        for (const TItemGradeMesa &i : t.itens)
            if (!daMesa.count(i.cd_desc) && i.autoNome.contains(QLatin1String("PIZZA"))) detalhes.erase(i.cd_desc);
    }
    for (TItemGradeMesa &i : t.itens) {
        const auto it = detalhes.find(i.cd_desc);
        i.produto = Texto_Produto_Grade(i.autoNome, it == detalhes.end() ? std::vector<TDetalheItem>{} : it->second);
    }
    // Without a pizza, one detail row of the order is enough to ask for tall rows, so the query
    // stops at the first.
    if (!t.linhasAltas) {
        q->Close();
        q->ClearParams();
        q->SetSQL(QStringLiteral("select first 1 1 from mesas_descricao_adicion where cd_pedido = ?"));
        q->AddParam(t.cd_pedido);
        q->Open();
        t.linhasAltas = !q->Eof();
    }
    return t;
}

QString Texto_Produto_Grade(const QString &autoNome, const std::vector<TDetalheItem> &detalhes) {
    const QString nome = autoNome.trimmed();
    const auto adicional = [](const TDetalheItem &d) { return d.codigo.compare(QLatin1String("ADICIONAL"), Qt::CaseInsensitive) == 0; };
    QString opcoes, adicionais;
    // Additions are collected apart, so they follow the flavours whatever the row order. "PIZZA"
    // with CALABRESA, an addition BORDA at 5,00 and MUSSARELA reads "PIZZA CALABRESA | MUSSARELA
    // +R$5,00 BORDA".
    if (nome.contains(QLatin1String("PIZZA"))) {
        for (const TDetalheItem &d : detalhes) {
            if (adicional(d)) adicionais += QStringLiteral(" +R$") + Texto_Valor(d.preco) + QLatin1Char(' ') + d.nome;
            else opcoes += (opcoes.isEmpty() ? QStringLiteral(" ") : QStringLiteral(" | ")) + d.nome;
        }
        return (nome + opcoes + adicionais).trimmed();
    }
    if (nome.isEmpty()) return nome;
    // An item "LANCHE" with 2 of QUEIJO and an addition OVO at 3,00 reads "LANCHE | 2 - QUEIJO |
    // +R$3,00 OVO".
    for (const TDetalheItem &d : detalhes) {
        if (adicional(d)) adicionais += QStringLiteral(" | +R$") + Texto_Valor(d.preco) + QLatin1Char(' ') + d.nome;
        else opcoes += QStringLiteral(" | ") + Texto_Quantidade(d.quant) + QStringLiteral(" - ") + d.nome;
    }
    return nome + opcoes + adicionais;
}

QString Texto_Valor(Currency valor) { return valor.formatQ(2); }

QString Texto_Quantidade(Currency quantidade) {
    QString s = quantidade.formatQ(4);
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    // The comma stops the removal of zeros, so "10,0000" shrinks to "10," and then to "10", not to
    // "1".
    if (s.endsWith(QLatin1Char(','))) s.chop(1);
    return s;
}
