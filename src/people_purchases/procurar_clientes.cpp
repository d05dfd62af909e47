#include "people_purchases/procurar_clientes.h"

#include "shell/banco/dm2.h"
#include "shell/comum/funcoes.h"

#include <QElapsedTimer>
#include <QHash>

#include <cmath>

namespace {

constexpr const char *kCopia = "clientes_nomes n";

TBuscaClientes buscar(const QString &origem, const QString &condicao, const QString &ordem, TBuscaClientes::TParametros p = {}) {
    TBuscaClientes b(origem, condicao, ordem, std::move(p));
    b.Ler_Mais();
    return b;
}

// The text columns searched for a text found anywhere in them, and the kind of their rows of
// text positions.
struct TColunaTexto {
    int tipo;
    const char *coluna;
    const char *maiusc;  // upper-cased, as the rows of text positions hold it
};
constexpr TColunaTexto kNome{1, "n.nome", "n.nome_maiusc"};
constexpr TColunaTexto kFantasia{2, "n.fantasia", "n.fantasia_maiusc"};
constexpr TColunaTexto kTelefone{3, "n.telefone", "upper(n.telefone)"};
constexpr TColunaTexto kCelular{4, "n.celular", "upper(n.celular)"};

// A row of text positions holds ten characters; the copy's columns 250.
constexpr int kSufixo = 10;
constexpr int kColuna = 250;
// Past this many rows of text positions starting with the text, matches are common enough for
// the walk in the grid's order to fill a page after a few rows; below it, reading the matching
// customers through the rows of text positions and sorting them is the quicker way.
constexpr int kComuns = 1000;

// Whether a beginning of text is common changes only as slowly as the customers do, and counting
// its rows of text positions to find out reads up to kComuns + 1 of them (some milliseconds on a
// store of many customers, at every keystroke). The answer is remembered for a while, per
// database, kind and beginning: it only picks the way the search reads, never what it finds.
constexpr qint64 kLembrarComumMs = 10 * 60 * 1000;
constexpr int kComunsLembrados = 4000;

bool comum(int tipo, const QString &inicio, const QString &sufixos) {
    struct TLembrado {
        bool comum;
        qint64 quando;
    };
    static QHash<QString, TLembrado> lembrados;
    static QElapsedTimer relogio;
    if (!relogio.isValid()) relogio.start();
    const QString chave = DM2->banco.DatabaseName() + QChar(0x1f) + QString::number(tipo) + QChar(0x1f) + inicio;
    const auto it = lembrados.constFind(chave);
    if (it != lembrados.constEnd() && relogio.elapsed() - it->quando < kLembrarComumMs) return it->comum;
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select count(*) from (select first %1 id from %2 order by tipo, sufixo)").arg(kComuns + 1).arg(sufixos));
    q->ParamByName(QStringLiteral("p"), inicio);
    q->Open();
    const bool resposta = q->Fields(0).AsInteger() > kComuns;
    if (lembrados.size() >= kComunsLembrados) lembrados.clear();
    lembrados.insert(chave, {resposta, relogio.elapsed()});
    return resposta;
}

// Customers whose column holds `texto`, upper-cased, anywhere, in `ordem` order. POSITION and
// STARTING WITH take the parameters as plain text: no wildcard in them counts.
TBuscaClientes contendo(const TColunaTexto &c, const QString &texto, const QString &ordem) {
    const QString t = texto.toUpper();
    if (t.isEmpty()) return buscar(QLatin1String(kCopia), QString(), ordem);
    // No column holds a longer text (and the database would refuse it as a parameter).
    if (t.size() > kColuna) return {};
    const QString condicao = QStringLiteral("where position(:t in %1) > 0").arg(QLatin1String(c.maiusc));
    const QString inicio = t.left(kSufixo);
    const QString sufixos = QStringLiteral("clientes_nomes_sufixos where tipo = %1 and sufixo starting with :p").arg(c.tipo);
    if (comum(c.tipo, inicio, sufixos)) return buscar(QLatin1String(kCopia), condicao, ordem, {{QStringLiteral("t"), t}});
    return buscar(QStringLiteral("(select distinct id from %1) s join clientes_nomes n on n.id = s.id").arg(sufixos), condicao, ordem,
                  {{QStringLiteral("p"), inicio}, {QStringLiteral("t"), t}});
}

// Phones, then mobiles, holding the text; with an empty text, the customers that have one.
TBuscaClientes telefones(const QString &texto) {
    TBuscaClientes r;
    for (const TColunaTexto &c : {kTelefone, kCelular}) {
        r = texto.isEmpty() ? buscar(QLatin1String(kCopia), QStringLiteral("where %1 is not null and %1 <> ''").arg(QLatin1String(c.coluna)),
                                     QStringLiteral("nome"))
                            : contendo(c, texto, QStringLiteral("nome"));
        if (!r.Linhas().empty()) break;
    }
    return r;
}

} // namespace

TBuscaClientes::TBuscaClientes(QString origem, QString condicao, QString ordem, TParametros parametros)
    : origem_(std::move(origem)), condicao_(std::move(condicao)), ordem_(std::move(ordem)), parametros_(std::move(parametros)),
      mais_(true) {}

bool TBuscaClientes::Ler_Mais() {
    if (!mais_) return false;
    auto q = DM2->Nova_Consulta();
    // The key breaks ties, so that pages never overlap or skip a row.
    q->SetSQL(QStringLiteral("select first %1 skip %2 n.codigo, n.nome, n.celular, n.telefone from %3 %4 order by n.%5, n.cd_cliente")
                  .arg(kPagina + 1)
                  .arg(linhas_.size())
                  .arg(origem_, condicao_, ordem_));
    for (const auto &[nome, valor] : parametros_) q->ParamByName(nome, valor);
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

void Reiniciar_Delivery() { Delivery() = TVarDelivery{}; }

TBuscaClientes Clientes_Abertura(const QString &texto) {
    TBuscaClientes r;
    if (!texto.isEmpty() && texto.size() <= kColuna)
        r = buscar(QLatin1String(kCopia), QStringLiteral("where n.nome_maiusc starting with :t"), QStringLiteral("nome"),
                   {{QStringLiteral("t"), texto.toUpper()}});
    if (r.Linhas().empty()) r = telefones(texto);
    if (r.Linhas().empty()) r = buscar(QLatin1String(kCopia), QString(), QStringLiteral("nome"));
    return r;
}

TBuscaClientes Clientes_Digitacao(const QString &texto) {
    TBuscaClientes r = contendo(kNome, texto, QStringLiteral("nome"));
    if (r.Linhas().empty()) r = contendo(kFantasia, texto, QStringLiteral("fantasia"));
    return r;
}

std::optional<TBuscaClientes> Clientes_Numero(const QString &texto) {
    if (!E_Numero(texto)) return std::nullopt;
    const auto valor = Texto_Para_Moeda(texto);
    if (!valor) return std::nullopt;
    const qint64 inteiro = std::llround(valor->toDouble());
    TBuscaClientes r = buscar(QLatin1String(kCopia), QStringLiteral("where n.codigo = :t"), QStringLiteral("nome"),
                              {{QStringLiteral("t"), QStringLiteral("%1").arg(inteiro, 6, 10, QLatin1Char('0'))}});
    if (r.Linhas().empty()) r = telefones(texto);
    return r;
}
