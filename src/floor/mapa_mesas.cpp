/*
 * Turns the open tables into one delimited text from which the state of each box on the map is
 * read, and adds up the bill of a single table from its items. The map needs one query for all its
 * boxes, since Estados_Mesas only searches the text that Ler_Texto_Mesas_Abertas built. The bill
 * starts from the table number, finds the open order and then reads its items. The remaining
 * functions format table numbers, amounts and quantities.
 */
#include "floor/mapa_mesas.h"

#include "floor/salao.h"
#include "shell/banco/dm2.h"
#include "shell/comum/funcoes.h"

namespace {

const QString kAberto = QStringLiteral("ABERTO");
const QString kConta = QStringLiteral("CONTA");
const QString kEletronico = QStringLiteral("ELETRONICO");

// Three is a minimum width: 7 gives "007", while 1000 keeps its four digits.
QString tresDigitos(qint64 n) { return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); }

// The table number of the box as an integer for the query; no value for a text that is none.
std::optional<qint64> numeroMesa(const QString &mesa) {
    bool ok = false;
    const qint64 n = mesa.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

} // namespace

// Tables 1 (open) and 12 (bill asked for) give "|001ABERTO|012CONTA|"; with no open table the text
// is just "|". The caller's query is reused, hence its parameters are cleared first, and it is
// left closed.
QString Ler_Texto_Mesas_Abertas(TConsulta &q) {
    q.Close();
    q.ClearParams();
    q.SetSQL(QStringLiteral("select mesa,status,PED_ELETRONICO from mesas where status in ('CONTA','ABERTO')"));
    q.Open();
    QString texto = QStringLiteral("|");
    texto.reserve(12 * (q.RecordCount() + 1));
    for (q.First(); !q.Eof(); q.Next()) {
        const QString status = q.Fields(1).AsString().trimmed();
        // The electronic mark counts only while the table is ABERTO; once the bill is asked for,
        // CONTA is what the map gets.
        const bool eletronico = q.Fields(2).AsString().trimmed() == QLatin1String("1") && status == kAberto;
        texto += tresDigitos(q.Fields(0).AsLargeInt());
        texto += eletronico ? kEletronico : status;
        texto += QLatin1Char('|');
    }
    q.Close();
    return texto;
}

// The legend must have its three digits: "12" would also be found in "112CONTA". A table absent
// from the text is free, and CONTA wins if a table appears more than once.
TEstadoMesa Estado_Mesa(const QString &texto, const QString &legenda) {
    if (texto.contains(legenda + kConta)) return TEstadoMesa::Conta;
    if (texto.contains(legenda + kAberto)) return TEstadoMesa::Aberta;
    if (texto.contains(legenda + kEletronico)) return TEstadoMesa::Eletronica;
    return TEstadoMesa::Livre;
}

// Index 0 holds table 001, so a table's state is at its number minus one.
std::array<TEstadoMesa, kTotalMesas> Estados_Mesas(const QString &texto) {
    std::array<TEstadoMesa, kTotalMesas> r{};
    for (int i = 0; i < kTotalMesas; ++i) r[i] = Estado_Mesa(texto, tresDigitos(i + 1));
    return r;
}

QString Numero_Mesa_000(const QString &numero) { return Numero_Com_Digitos(numero, 3); }

QString Normalizar_Numero_Mesa(const QString &texto) {
    const QString t = E_Numero(texto) ? texto : QStringLiteral("0");
    return Numero_Mesa_000(Tirar_Pontos_Valor(t));
}

// Zero stands both for a text that is no number and for a table without an open order.
qint64 Pedido_Aberto_Mesa(const QString &mesa) {
    const auto n = numeroMesa(mesa);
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
        i.autoGarcom = q->Fields(5).IsNull() ? garcom : q->Fields(5).AsTime().toString(QStringLiteral("hh:mm:ss")) + QStringLiteral(" - ") + garcom;
        i.qtd = q->Fields(6).AsCurrency();
        // The unit price shown includes the additional charge: 10,00 plus 2,00 shows 12,00. The
        // line total is taken from its own column and not recalculated.
        i.autoUnitario = q->Fields(7).AsCurrency() + q->Fields(8).AsCurrency();
        i.tx_servico = q->Fields(9).AsCurrency();
        i.total = q->Fields(10).AsCurrency();
        t.sub += i.total;
        t.taxa += i.tx_servico;
        // Looks at the product name alone, in capitals; a note mentioning it does not count.
        if (nome.contains(QLatin1String("PIZZA"))) t.linhasAltas = true;
        t.itens.push_back(std::move(i));
    }
    t.total = t.sub + t.taxa;
    // The additions are queried only when no item name has settled the matter, and one row is
    // enough.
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

QString Texto_Valor(Currency valor) { return valor.formatQ(2); }

// Drops trailing zeros, then a comma left at the end: "1,5000" gives "1,5" and "10,0000" gives
// "10", the comma keeping the zero of the ten from being cut.
QString Texto_Quantidade(Currency quantidade) {
    QString s = quantidade.formatQ(4);
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char(','))) s.chop(1);
    return s;
}
