/*
 * Reads a product's optional complements in two steps: the codes linked to it in
 * produtos_opcionais, then their description and price from complemento_preco. The yes/no check
 * stops after the first step, so it can be true while the list comes back empty, when no linked
 * code has a price row.
 */
#include "sales/complementos.h"

#include "shell/banco/dm2.h"

namespace {

QStringList codigosOpcionais(const QString &codigoProduto) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select codigo from produtos_opcionais where codigo_produto = ?"));
    q->AddParam(codigoProduto.trimmed());
    q->Open();
    QStringList c;
    for (q->First(); !q->Eof(); q->Next()) c << q->Fields(0).AsString().trimmed();
    return c;
}

} // namespace

bool Produto_Tem_Opcionais(const QString &codigoProduto) { return !codigosOpcionais(codigoProduto).isEmpty(); }

std::vector<TComplemento> Complementos_Do_Produto(const QString &codigoProduto) {
    const QStringList codigos = codigosOpcionais(codigoProduto);
    std::vector<TComplemento> r;
    // Without this return the query would end in "in ()", which is not valid SQL.
    if (codigos.isEmpty()) return r;
    QStringList marcas;
    // One placeholder per code: three codes give "?,?,?", filled below in the same order.
    for (int i = 0; i < codigos.size(); ++i) marcas << QStringLiteral("?");
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select codigo, descricao, preco from complemento_preco where codigo in (%1)").arg(marcas.join(QLatin1Char(','))));
    for (const QString &c : codigos) q->AddParam(c);
    q->Open();
    for (q->First(); !q->Eof(); q->Next())
        r.push_back({q->Fields(0).AsString().trimmed(), q->Fields(1).AsString().trimmed(), q->Fields(2).AsCurrency()});
    return r;
}
