/*
 * Builds the text printed for a sale item: its name, its observation, then its options and paid
 * extras. The functions that take a cd_desc turn it into a key with chave and fetch the detail
 * rows through buscar or buscarComReserva; they differ in the tables they read and in how they lay
 * out the rows. buscar runs a query unless a live TDetalhesPedidoLidos has already read that
 * delivery item. Those readings sit on one stack shared by the program, so the object must outlive
 * the text calls it serves, and nested ones must end in reverse order.
 */
#include "printing/textos_calculados.h"

#include "printing/fonte_venda.h"
#include "shell/banco/dm2.h"
#include "shell/banco/leitura.h"

#include <map>
#include <optional>

namespace {

const QString kCR = QStringLiteral("\r");

QString nomeTabela(TabelaAdicionais t) {
    switch (t) {
    case TabelaAdicionais::Mesas: return Tabela_Venda(QStringLiteral("mesas_descricao_adicion"));
    case TabelaAdicionais::Comanda: return Tabela_Venda(QStringLiteral("comanda_descricao_adicion"));
    case TabelaAdicionais::Pedidos: return Tabela_Venda(QStringLiteral("pedidos_descricao_adicion"));
    }
    return {};
}

// Null, blank or non-integer values give no key, and the callers then return the name and
// observation without details; " 12 " gives 12.
std::optional<qint64> chave(const QVariant &cd_desc) {
    if (cd_desc.isNull()) return std::nullopt;
    bool ok = false;
    const qint64 n = cd_desc.toString().trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

struct Adicional {
    Currency quant;
    Currency preco;
    QString nome;
};

struct Detalhes {
    std::vector<Adicional> opcoes;  // flavours and coded complements
    std::vector<Adicional> extras;  // codigo "ADICIONAL"
};

bool ehExtra(const QString &codigo) {
    // The database compares CHAR-like codes without their trailing blanks.
    QString c = codigo;
    while (c.endsWith(QLatin1Char(' '))) c.chop(1);
    return c == QLatin1String("ADICIONAL");
}

// The current detail row, as an option or an extra.
void guardar(const TConsulta &q, Detalhes &d) {
    // Reads by column name, so both queries that feed this function must select codigo, nome,
    // quant and preco.
    Adicional a{q.FieldByName(QStringLiteral("QUANT")).AsCurrency(), q.FieldByName(QStringLiteral("PRECO")).AsCurrency(),
                q.FieldByName(QStringLiteral("NOME")).AsString().trimmed()};
    (ehExtra(q.FieldByName(QStringLiteral("CODIGO")).AsString()) ? d.extras : d.opcoes).push_back(std::move(a));
}

// An entry with empty lists means the item was read and has no details; a missing entry means it
// was not read.
struct LidosPedido {
    TDM2 *dm = nullptr;
    std::map<qint64, Detalhes> linhas;
};
// The reads of the order being printed, innermost first.
std::vector<LidosPedido> &lidos() {
    static std::vector<LidosPedido> pilha;
    return pilha;
}

// Null tells buscar to query, while a pointer to empty lists is a valid answer. Just the innermost
// reading counts, and only for the same TDM2 and the delivery table. The pointer refers into the
// stack, so it must be used before a reading is added or removed.
const Detalhes *jaLido(TDM2 &dm, TabelaAdicionais tabela, qint64 cd_desc) {
    if (tabela != TabelaAdicionais::Pedidos || lidos().empty()) return nullptr;
    const LidosPedido &l = lidos().back();
    if (l.dm != &dm) return nullptr;
    const auto it = l.linhas.find(cd_desc);
    return it == l.linhas.end() ? nullptr : &it->second;
}

// The item's detail rows of one table, options and extras apart, in the order they were written
// (by their key), so a reprint lists them as the first print did. One query per item: long
// orders print as fast as short ones per line. A row without a code is neither an option nor an
// extra.
Detalhes buscar(TDM2 &dm, TabelaAdicionais tabela, qint64 cd_desc) {
    if (const Detalhes *d = jaLido(dm, tabela, cd_desc)) return *d;
    auto q = dm.Nova_Consulta();
    q->SetSQL(QStringLiteral("select codigo, nome, quant, preco from ") + nomeTabela(tabela) +
              QStringLiteral(" where cd_desc = :cd_desc and codigo is not null order by id"));
    q->ParamByName(QStringLiteral("cd_desc"), cd_desc);
    q->Open();
    Detalhes r;
    for (q->First(); !q->Eof(); q->Next()) guardar(*q, r);
    return r;
}

// Options and extras each fall back to the delivery table on their own when the area's table
// has none of them.
Detalhes buscarComReserva(TDM2 &dm, TabelaAdicionais primeira, qint64 cd_desc) {
    Detalhes r = buscar(dm, primeira, cd_desc);
    // The second read is skipped when both lists were found. An item with two options and no
    // extras in the first table keeps those options and takes only its extras from the delivery
    // table.
    if (primeira != TabelaAdicionais::Pedidos && (r.opcoes.empty() || r.extras.empty())) {
        Detalhes p = buscar(dm, TabelaAdicionais::Pedidos, cd_desc);
        if (r.opcoes.empty()) r.opcoes = std::move(p.opcoes);
        if (r.extras.empty()) r.extras = std::move(p.extras);
    }
    return r;
}

QString linhaExtra(const Adicional &a) { return kCR + QStringLiteral("+R$") + a.preco.formatQ(2) + QLatin1Char(' ') + a.nome; }

} // namespace

QString Quantidade_Simples(Currency quantidade) {
    const std::int64_t raw = quantidade.raw();
    // The sign is set aside and put back at the end; otherwise -0,5 would lose it, since its
    // integer part is 0.
    const std::int64_t abs = raw < 0 ? -raw : raw;
    QString s = QString::number(abs / Currency::Scale);
    // The four-digit padding goes with a Scale of 10000. Raw 500 gives "0500", then "05", so the
    // text is "0,05" and not "0,5"; raw 15000 gives "1,5", and raw 20000 leaves no fraction,
    // giving "2".
    QString frac = QStringLiteral("%1").arg(abs % Currency::Scale, 4, 10, QLatin1Char('0'));
    while (frac.endsWith(QLatin1Char('0'))) frac.chop(1);
    if (!frac.isEmpty()) s += QLatin1Char(',') + frac;
    return raw < 0 ? QLatin1Char('-') + s : s;
}

QString Texto_Item_Simples(const QString &nome, const QString &obs, const QString &prefixo) {
    const QString n = nome.trimmed();
    const QString o = obs.trimmed();
    if (o.isEmpty()) return n;
    return n + QStringLiteral("\r\n") + prefixo + o;
}

// Options show their quantity and no price, extras their price and no quantity.
QString Texto_Item_Com_Opcoes(TDM2 &dm, const QString &nome, const QString &obs, const QVariant &cd_desc,
                              TabelaAdicionais primeiraTabela) {
    QString texto = Texto_Item_Simples(nome, obs);
    const auto k = chave(cd_desc);
    if (!k) return texto;
    const Detalhes d = buscarComReserva(dm, primeiraTabela, *k);
    for (const Adicional &a : d.opcoes) texto += kCR + Quantidade_Simples(a.quant) + QStringLiteral(" - ") + a.nome;
    for (const Adicional &a : d.extras) texto += linhaExtra(a);
    return texto;
}

// Reads the table area alone, with no fall back to delivery, and lists the options without
// quantities.
QString Texto_Pizza(TDM2 &dm, const QString &nome, const QString &obs, const QVariant &cd_desc) {
    QString texto = Texto_Item_Simples(nome, obs);
    const auto k = chave(cd_desc);
    if (!k) return texto;
    const Detalhes d = buscar(dm, TabelaAdicionais::Mesas, *k);
    for (const Adicional &a : d.opcoes) texto += kCR + a.nome;
    for (const Adicional &a : d.extras) texto += linhaExtra(a);
    return texto;
}

QString Descricao_Produto(TDM2 &dm, const QString &codigo) {
    QString c = codigo.trimmed();
    bool numerico = false;
    const qint64 n = c.toLongLong(&numerico);
    // Numeric codes are padded to six digits before the search, so "42" looks for "000042"; longer
    // numbers are not cut, and other codes are searched as typed, less the outer blanks.
    if (numerico && n >= 0) c = QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
    auto q = dm.Nova_Consulta();
    q->SetSQL(QStringLiteral("select descricao from produtos where codigo = :codigo"));
    q->ParamByName(QStringLiteral("codigo"), c);
    q->Open();
    return q->Eof() ? QString() : q->Fields(0).AsString().trimmed();
}

namespace {

QString nomeComDescricao(const QString &nome, const QString &descricao) {
    const QString d = descricao.trimmed();
    return d.isEmpty() ? nome.trimmed() : nome.trimmed() + QStringLiteral(" - ") + d;
}

} // namespace

QString Texto_Comanda_Entrega(TDM2 &dm, const QString &nome, const QString &descricaoProduto, const QString &complemento,
                              const QString &codigo, const QVariant &cd_desc, const QString &prefixoObs) {
    QString texto = Texto_Item_Simples(nomeComDescricao(nome, descricaoProduto), complemento, prefixoObs);
    const auto k = chave(cd_desc);
    if (!k) return texto;
    // The options of a pizza are listed by name alone; for other items each one starts with its
    // quantity.
    const bool pizza = codigo.trimmed() == QLatin1String("PIZZA");
    const Detalhes d = buscarComReserva(dm, TabelaAdicionais::Mesas, *k);
    for (const Adicional &a : d.opcoes)
        texto += kCR + (pizza ? a.nome : Quantidade_Simples(a.quant) + QStringLiteral(" - ") + a.nome);
    for (const Adicional &a : d.extras) texto += kCR + QStringLiteral("+Adicional: ") + a.nome;
    return texto;
}

// Extras continue on the last line instead of opening a new one, unlike the options. Only the
// delivery table is read, so an order already read by TDetalhesPedidoLidos needs no query here.
QString Texto_Descricao_Entrega(TDM2 &dm, const QString &nome, const QString &descricaoProduto, const QString &complemento,
                                const QVariant &cd_desc) {
    QString texto = Texto_Item_Simples(nomeComDescricao(nome, descricaoProduto), complemento);
    const auto k = chave(cd_desc);
    if (!k) return texto;
    const Detalhes d = buscar(dm, TabelaAdicionais::Pedidos, *k);
    for (const Adicional &a : d.opcoes) texto += kCR + Quantidade_Simples(a.quant) + QStringLiteral(" - ") + a.nome;
    for (const Adicional &a : d.extras)
        texto += QStringLiteral(" +R$") + a.preco.formatQ(2) + QLatin1Char(' ') + a.nome;
    return texto;
}

// Puts the options on the name's line and leaves the extras out. "Pizza" with options A and B
// gives "Pizza A | B"; with the description "Grande" it gives "Pizza - Grande | A | B".
QString Texto_Descricao_Entrega_32(TDM2 &dm, const QString &nome, const QString &descricaoProduto, const QString &complemento,
                                   const QVariant &cd_desc) {
    const QString d = descricaoProduto.trimmed();
    QString opcoes = d.isEmpty() ? QString() : QStringLiteral(" - ") + d;
    // The loop names the member directly on the result of buscar, which keeps that temporary alive
    // until the loop ends.
    if (const auto k = chave(cd_desc))
        for (const Adicional &a : buscar(dm, TabelaAdicionais::Pedidos, *k).opcoes)
            opcoes += (opcoes.trimmed().isEmpty() ? QStringLiteral(" ") : QStringLiteral(" | ")) + a.nome;
    QString texto = nome.trimmed() + opcoes;
    const QString obs = complemento.trimmed();
    if (!obs.isEmpty()) texto += QStringLiteral("\r\nObs: ") + obs;
    return texto;
}

QString Texto_Pizza_Entrega(TDM2 &dm, const QString &nome, const QString &complemento, const QVariant &cd_desc) {
    QString texto = Texto_Item_Simples(nome, complemento);
    const auto k = chave(cd_desc);
    if (!k) return texto;
    const Detalhes d = buscar(dm, TabelaAdicionais::Pedidos, *k);
    for (const Adicional &a : d.opcoes) texto += kCR + a.nome;
    for (const Adicional &a : d.extras) texto += linhaExtra(a);
    return texto;
}

QString Texto_Item_App(const QString &nome, const QString &descricaoProduto, const QString &obs,
                       const std::vector<AdicionalApp> &adicionais) {
    QString texto = Texto_Item_Simples(nomeComDescricao(nome, descricaoProduto), obs, QStringLiteral("--> OBS: "));
    bool primeira = true;
    for (const AdicionalApp &a : adicionais) {
        const QString linha = a.codigo.trimmed() == QLatin1String("ADICIONAL")
                                  ? QStringLiteral("+") + a.preco.formatQ(2) + QLatin1Char(' ') + a.nome.trimmed()
                                  : a.nome.trimmed();
        // Both prefixes are four characters wide, so the later lines align under the first.
        texto += kCR + (primeira ? QStringLiteral(" -->") : QStringLiteral("    ")) + linha;
        primeira = false;
    }
    return texto;
}

// The text in linhas is a select that runs twice, first alone and then inside the "in" of the
// second query. It must therefore return cd_desc as its single column and take its filter from the
// parameter :chave.
TDetalhesPedidoLidos::TDetalhesPedidoLidos(TDM2 &dm, const QString &linhas, const QVariant &chave) {
    LidosPedido l;
    l.dm = &dm;
    auto k = dm.Nova_Consulta();
    k->SetSQL(linhas);
    k->ParamByName(QStringLiteral("chave"), chave);
    k->Open();
    // Indexing the map creates an empty entry for each item, so one without details is answered
    // from memory instead of being queried again.
    for (k->First(); !k->Eof(); k->Next())
        if (!k->Fields(0).IsNull()) l.linhas[k->Fields(0).AsLargeInt()];
    auto q = dm.Nova_Consulta();
    q->SetSQL(QStringLiteral("select cd_desc, codigo, nome, quant, preco from ") + Tabela_Venda(QStringLiteral("pedidos_descricao_adicion")) +
              QStringLiteral(" where codigo is not null and cd_desc in (") +
              linhas + QStringLiteral(") order by cd_desc, id"));
    q->ParamByName(QStringLiteral("chave"), chave);
    q->Open();
    for (q->First(); !q->Eof(); q->Next()) {
        guardar(*q, l.linhas[q->FieldByName(QStringLiteral("CD_DESC")).AsLargeInt()]);
    }
    // Pushed last: if a query above throws, the destructor does not run and the stack is still as
    // it was.
    lidos().push_back(std::move(l));
}

// Removes the top entry, whichever object added it, hence the reverse order of destruction.
TDetalhesPedidoLidos::~TDetalhesPedidoLidos() { lidos().pop_back(); }
