/*
 * Finds customers for the delivery screens in two ways. Database searches read page by page
 * through TBuscaClientes and fall back from one column to the next while a search comes up empty;
 * the in-memory register loads the customers once and filters them as the operator types. The
 * block of delivery variables shared across the run is also held here.
 */
#include "delivery/procurar_clientes.h"

#include "shell/banco/dm2.h"
#include "shell/comum/funcoes.h"

#include <algorithm>
#include <cmath>

namespace {

// The first page is read at once, so callers can test Linhas().empty() to decide on the next
// fallback.
TBuscaClientes buscar(const QString &condicao, const QString &ordem, const QVariant &valor) {
    TBuscaClientes b(condicao, ordem, valor);
    b.Ler_Mais();
    return b;
}

// CONTAINING and STARTING WITH take the parameter as plain text: no wildcard in it counts.
TBuscaClientes contendo(const QString &coluna, const QString &texto, const QString &ordem) {
    // An empty text lists the customers that have something in the column, and this condition has
    // no parameter to fill.
    if (texto.isEmpty()) return buscar(QStringLiteral("where %1 is not null and %1 <> ''").arg(coluna), ordem, {});
    return buscar(QStringLiteral("where %1 containing :t").arg(coluna), ordem, texto);
}

} // namespace

TBuscaClientes::TBuscaClientes(QString condicao, QString ordem, QVariant valor)
    : condicao_(std::move(condicao)), ordem_(std::move(ordem)), valor_(std::move(valor)), mais_(true) {}

bool TBuscaClientes::Ler_Mais() {
    if (!mais_) return false;
    // One row more than a page is requested, only to learn whether another page exists: with a
    // page of 50, 51 rows are asked for and 50 kept. The rows already held give the offset of the
    // next page.
    auto q = DM2->Nova_Consulta();
    // The key breaks ties, so that pages never overlap or skip a row.
    q->SetSQL(QStringLiteral("select first %1 skip %2 codigo, nome, celular, telefone from clientes %3 order by %4, cd_cliente")
                  .arg(kPagina + 1)
                  .arg(linhas_.size())
                  .arg(condicao_, ordem_));
    // An invalid value means the condition has no :t, so nothing is bound.
    if (valor_.isValid()) q->ParamByName(QStringLiteral("t"), valor_);
    q->Open();
    int n = 0;
    for (; !q->Eof() && n < kPagina; q->Next(), ++n)
        linhas_.push_back({q->Fields(0).AsString().trimmed(), q->Fields(1).AsString().trimmed(),
                           q->Fields(2).AsString().trimmed(), q->Fields(3).AsString().trimmed()});
    mais_ = q->RecordCount() > kPagina;
    return n > 0;
}

TVarDelivery &Delivery() {
    static TVarDelivery v;
    return v;
}

// Assigns into the same object, so references already taken from Delivery() stay valid and see the
// reset values.
void Reiniciar_Delivery() { Delivery() = TVarDelivery{}; }

TBuscaClientes Clientes_Abertura(const QString &texto) {
    TBuscaClientes r;
    // Tries the start of the name, then telephone, then mobile, and finally the whole list. An
    // empty text skips the name step and begins with customers that have a telephone.
    if (!texto.isEmpty())
        r = buscar(QStringLiteral("where upper(nome) starting with :t"), QStringLiteral("nome"), texto.toUpper());
    if (r.Linhas().empty()) r = contendo(QStringLiteral("telefone"), texto, QStringLiteral("nome"));
    if (r.Linhas().empty()) r = contendo(QStringLiteral("celular"), texto, QStringLiteral("nome"));
    if (r.Linhas().empty()) r = buscar(QString(), QStringLiteral("nome"), {});
    return r;
}

void TCadastroClientes::Carregar() {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select codigo, nome, celular, telefone, fantasia from clientes order by nome, cd_cliente"));
    q->Open();
    linhas_.clear();
    linhas_.reserve(q->RecordCount());
    for (; !q->Eof(); q->Next()) {
        Linha l;
        l.cliente = {q->Fields(0).AsString().trimmed(), q->Fields(1).AsString().trimmed(), q->Fields(2).AsString().trimmed(),
                     q->Fields(3).AsString().trimmed()};
        l.nome = l.cliente.nome.toUpper();
        l.fantasiaOrdem = q->Fields(4).AsString().trimmed();
        l.fantasia = l.fantasiaOrdem.toUpper();
        linhas_.push_back(std::move(l));
    }
    porFantasia_.resize(linhas_.size());
    for (size_t i = 0; i < linhas_.size(); ++i) porFantasia_[i] = static_cast<int>(i);
    // Positions are sorted instead of the rows, so linhas_ keeps its name order for the first
    // search. The stable sort leaves customers with equal trade names in that order too.
    std::stable_sort(porFantasia_.begin(), porFantasia_.end(),
                     [this](int a, int b) { return linhas_[a].fantasiaOrdem < linhas_[b].fantasiaOrdem; });
    carregado_ = true;
}

// Trade names are searched only when no name contains the text, so the two kinds of match never
// mix. An empty text returns every loaded customer, and before Carregar the result is empty.
std::vector<TClienteBusca> TCadastroClientes::Digitacao(const QString &texto) const {
    const QString t = texto.toUpper();
    std::vector<TClienteBusca> r;
    for (const Linha &l : linhas_)
        if (l.nome.contains(t)) r.push_back(l.cliente);
    if (!r.empty()) return r;
    for (const int i : porFantasia_)
        if (linhas_[i].fantasia.contains(t)) r.push_back(linhas_[i].cliente);
    return r;
}

std::optional<TBuscaClientes> Clientes_Numero(const QString &texto) {
    // No value means the text is not a number; a search that found nobody returns an empty result
    // instead.
    if (!E_Numero(texto)) return std::nullopt;
    const auto valor = Texto_Para_Moeda(texto);
    if (!valor) return std::nullopt;
    const qint64 inteiro = std::llround(valor->toDouble());
    TBuscaClientes r =
        buscar(QStringLiteral("where codigo = :t"), QStringLiteral("nome"), QStringLiteral("%1").arg(inteiro, 6, 10, QLatin1Char('0')));
    if (r.Linhas().empty()) r = contendo(QStringLiteral("telefone"), texto, QStringLiteral("nome"));
    if (r.Linhas().empty()) r = contendo(QStringLiteral("celular"), texto, QStringLiteral("nome"));
    return r;
}
