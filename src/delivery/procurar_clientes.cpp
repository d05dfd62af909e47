#include "delivery/procurar_clientes.h"

#include "shell/banco/dm2.h"
#include "shell/comum/funcoes.h"

#include <cmath>

namespace {

const QString kColunas = QStringLiteral("select codigo, nome, celular, telefone from clientes ");

std::vector<TClienteBusca> buscar(const QString &condicao, const QString &ordem, const QVariant &valor) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(kColunas + condicao + QStringLiteral(" order by ") + ordem);
    if (valor.isValid()) q->ParamByName(QStringLiteral("t"), valor);
    q->Open();
    std::vector<TClienteBusca> r;
    r.reserve(q->RecordCount());
    for (; !q->Eof(); q->Next())
        r.push_back({q->Fields(0).AsString().trimmed(), q->Fields(1).AsString().trimmed(), q->Fields(2).AsString().trimmed(),
                     q->Fields(3).AsString().trimmed()});
    return r;
}

// CONTAINING and STARTING WITH take the parameter as plain text: no wildcard in it counts.
std::vector<TClienteBusca> contendo(const QString &coluna, const QString &texto, const QString &ordem) {
    if (texto.isEmpty()) return buscar(QStringLiteral("where %1 is not null and %1 <> ''").arg(coluna), ordem, {});
    return buscar(QStringLiteral("where %1 containing :t").arg(coluna), ordem, texto);
}

} // namespace

TVarDelivery &Delivery() {
    static TVarDelivery v;
    return v;
}

void Reiniciar_Delivery() { Delivery() = TVarDelivery{}; }

std::vector<TClienteBusca> Clientes_Abertura(const QString &texto) {
    std::vector<TClienteBusca> r;
    if (!texto.isEmpty())
        r = buscar(QStringLiteral("where upper(nome) starting with :t"), QStringLiteral("nome"), texto.toUpper());
    if (r.empty()) r = contendo(QStringLiteral("telefone"), texto, QStringLiteral("nome"));
    if (r.empty()) r = contendo(QStringLiteral("celular"), texto, QStringLiteral("nome"));
    if (r.empty()) r = buscar(QString(), QStringLiteral("nome"), {});
    return r;
}

std::vector<TClienteBusca> Clientes_Digitacao(const QString &texto) {
    std::vector<TClienteBusca> r = buscar(QStringLiteral("where nome containing :t"), QStringLiteral("nome"), texto);
    if (r.empty()) r = buscar(QStringLiteral("where fantasia containing :t"), QStringLiteral("fantasia"), texto);
    return r;
}

std::optional<std::vector<TClienteBusca>> Clientes_Numero(const QString &texto) {
    if (!E_Numero(texto)) return std::nullopt;
    const auto valor = Texto_Para_Moeda(texto);
    if (!valor) return std::nullopt;
    const qint64 inteiro = std::llround(valor->toDouble());
    std::vector<TClienteBusca> r =
        buscar(QStringLiteral("where codigo = :t"), QStringLiteral("nome"), QStringLiteral("%1").arg(inteiro, 6, 10, QLatin1Char('0')));
    if (r.empty()) r = contendo(QStringLiteral("telefone"), texto, QStringLiteral("nome"));
    if (r.empty()) r = contendo(QStringLiteral("celular"), texto, QStringLiteral("nome"));
    return r;
}
