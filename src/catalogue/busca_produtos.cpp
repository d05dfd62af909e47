#include "catalogue/busca_produtos.h"

#include "shell/comum/funcoes.h"

TBuscaProduto &Busca_Produto() {
    static TBuscaProduto busca;
    return busca;
}

namespace {
const QString kColunas = QStringLiteral("select promocao,validade,codigo,nome,estoque, venda as VALOR_HOJE from produtos");
} // namespace

namespace Sql_Busca_Produto {
TSqlBusca Todos() { return {kColunas + QStringLiteral(" order by nome asc"), {}}; }
// STARTING WITH and CONTAINING take the text as it is: a "%" or "_" typed is no wildcard.
TSqlBusca Prefixo(const QString &texto) {
    return {kColunas + QStringLiteral(" where upper(nome) starting with ? order by nome"), {texto.toUpper()}};
}
TSqlBusca Contem(const QString &texto) {
    return {kColunas + QStringLiteral(" where upper(nome) containing ? order by nome"), {texto.toUpper()}};
}
TSqlBusca Codigo_Exato(const QString &codigo) { return {kColunas + QStringLiteral(" where codigo = ?"), {codigo}}; }
TSqlBusca Codigo(const QString &texto) { return {kColunas + QStringLiteral(" where upper(codigo) = ?"), {texto.toUpper()}}; }
TSqlBusca Barra(const QString &texto) { return {kColunas + QStringLiteral(" where upper(codigo_barra) = ?"), {texto.toUpper()}}; }
} // namespace Sql_Busca_Produto

std::optional<QString> Codigo_Numero_Digitado(const QString &texto) {
    const QString t = texto.trimmed();
    if (t.contains(QLatin1Char('.')) || !E_Numero(t)) return std::nullopt;
    const auto v = Texto_Para_Moeda(t);
    if (!v) return std::nullopt;
    const qint64 inteiro = v->rounded(0).raw() / Currency::Scale;
    if (inteiro < 0) return std::nullopt;
    return QStringLiteral("%1").arg(inteiro, 6, 10, QLatin1Char('0'));
}
