/*
 * Takes and gives back the stock of delivery orders through the shared stock routines. Taking an
 * imported item also writes a row to estoque_pedido, and the return reads the order's origin to
 * choose between those rows and the order's own items. Both paths load their list through one
 * reader before any stock moves.
 */
#include "shell/registro/estoque_pedido.h"

#include "shell/banco/dm2.h"
#include "shell/banco/sql_texto.h"
#include "shell/registro/estoque.h"

#include <utility>
#include <vector>

namespace {

// The order board's origin words of the two imports.
const QString kApp = QStringLiteral("APP");
const QString kIfood = QStringLiteral("IFOOD");

using Itens = std::vector<std::pair<QString, Currency>>;

Itens ler(const QString &sql, qint64 cd_entrega) {
    Itens itens;
    for (auto q = Abrir_Consulta(sql, {cd_entrega}); !q->Eof(); q->Next())
        itens.emplace_back(q->Fields(0).AsString().trimmed(), q->Fields(1).IsNull() ? Currency() : q->Fields(1).AsCurrency());
    return itens;
}

} // namespace

bool Pedido_Importado(const QString &feito_por) {
    const QString f = feito_por.trimmed();
    // The match is exact and case-sensitive after trimming: "APP " counts as imported, "app" does
    // not.
    return f == kApp || f == kIfood;
}

void Estoque_Saida_Pedido_Importado(qint64 cd_entrega, const QString &codigo, const Currency &quantidade) {
    const QString c = codigo.trimmed();
    // Without this check an unknown code would still be noted, and the return would later credit
    // stock that was never taken.
    if (Abrir_Consulta(QStringLiteral("select count(*) from produtos where codigo=?"), {c})->Fields(0).AsLargeInt() == 0) return;
    Estoque_Saida(c, quantidade);
    // A combo is noted under its own code, not its components: 2 combos using 0,5 each take out
    // 1,00 of the component, and returning 2 expands the combo again from its register at that
    // time.
    Executar_Comando(QStringLiteral("insert into estoque_pedido (cd_entrega, codigo, quantidade) values (?, ?, ?)"),
                     {cd_entrega, c, TValorSql(quantidade).Parametro()});
}

void Devolver_Estoque_Pedido(qint64 cd_entrega) {
    auto pedido = Abrir_Consulta(QStringLiteral("select feito_por from pedidos where cd_entrega=?"), {cd_entrega});
    if (pedido->Eof()) return;
    const bool importado = Pedido_Importado(pedido->Fields(0).AsString());
    pedido.reset();
    if (!importado) {
        for (const auto &[codigo, quantidade] : ler(QStringLiteral("select codigo, quantidade from pedidos_descricao where cd_entrega=?"), cd_entrega))
            Estoque_Entrada(codigo, quantidade);
        return;
    }
    // Read before the delete, which removes the only record of these quantities.
    const Itens tomados = ler(QStringLiteral("select codigo, quantidade from estoque_pedido where cd_entrega=?"), cd_entrega);
    if (tomados.empty()) return;
    // Another workstation giving the same note back at once meets these rows: it waits, fails on
    // the conflict and runs its unit again, to find the note gone.
    Executar_Comando(QStringLiteral("delete from estoque_pedido where cd_entrega=?"), {cd_entrega});
    for (const auto &[codigo, quantidade] : tomados) Estoque_Entrada(codigo, quantidade);
}
