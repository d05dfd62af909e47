/*
 * Deletes one item from an order pad or from a workstation's counter buffer, and sums the stock
 * that both kinds of sale hold. Both deletes resolve the typed text the same way: first as an item
 * number, then as a product code. The pad delete removes the dependent rows before the item and
 * then the pad itself if nothing is left, all in one unit of work; the counter delete touches a
 * single row.
 */
#include "sales/exclusao_item.h"

#include "sales/salao.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/funcoes.h"
#include "shell/registro/gravar_registro.h"

#include <optional>

namespace {

// A text of at most two characters that is a whole number: the item number it names.
std::optional<qint64> numeroItem(const QString &texto) {
    // "7" gives 7, while "123" gives nothing and can then match only as a product code.
    const QString t = texto.trimmed();
    if (t.isEmpty() || t.size() > 2) return std::nullopt;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

// The replication flag is shared state, so it is set to 0 right before each delete instead of once
// for a whole run.
void excluirLocal(const QString &tabela, const QString &campo, const TValorSql &valor) {
    Modo_Nuvem().Replicar_Nuvem = 0;
    Excluir_Registro(tabela, campo, valor);
}

struct ItemComanda {
    qint64 item = 0;
    qint64 cd_desc = 0;
    QString codigo;
};

// Typing "12" looks for item 12 of the pad first; only if there is none does it look for product
// "000012". Ordering by item makes the lowest item number win when a code appears more than once.
std::optional<ItemComanda> acharItemComanda(qint64 cdPedido, const QString &texto) {
    std::unique_ptr<TConsulta> q;
    if (const auto n = numeroItem(texto)) {
        q = Abrir_Consulta(QStringLiteral("select item, cd_desc, codigo from comanda_descricao where cd_pedido = ? and item = ?"),
                  {cdPedido, *n});
    }
    // The query is still null when the text was no item number, so that test must come before Eof.
    if (!q || q->Eof()) {
        q = Abrir_Consulta(QStringLiteral("select item, cd_desc, codigo from comanda_descricao where cd_pedido = ? and upper(codigo) = ? "
                                 "order by item"),
                  {cdPedido, Codigo_Produto_Busca(texto)});
    }
    if (q->Eof()) return std::nullopt;
    return ItemComanda{q->Fields(0).AsLargeInt(), q->Fields(1).AsLargeInt(), q->Fields(2).AsString().trimmed()};
}

// The coalesce makes a null impressao count as not printed; a bare "<> 2" would skip those rows.
// The text ends in an open condition so that the item delete can append the combo's name to it.
const QString kCombosNaoImpressos = QStringLiteral(
    "delete from IMPRESSAO_ITENS_COMBO where tipo = 'COMANDA' and cd_pedido = ? and coalesce(impressao, 0) <> 2");

} // namespace

Currency Quantidade_Reservada(const QString &codigo) {
    // rdb$database has exactly one row, so there is always a result, and each coalesce turns an
    // empty table's null sum into 0. The code is bound twice, once per subquery.
    auto q = Abrir_Consulta(QStringLiteral("select (select coalesce(sum(QUANTIDADE), 0) from COMANDA_RESERVA where codigo = ?) + "
                                  "(select coalesce(sum(QUANTIDADE), 0) from pdv_descricao_temp where codigo = ?) from rdb$database"),
                   {codigo.trimmed(), codigo.trimmed()});
    return q->Fields(0).AsCurrency();
}

QString Codigo_Produto_Busca(const QString &texto) {
    const QString t = texto.trimmed();
    return E_Numero(t) ? Numero_Com_Digitos(t, 6) : t.toUpper();
}

TExclusaoItem Excluir_Item_Comanda(qint64 cdPedido, const QString &texto) {
    TExclusaoItem r;
    const std::optional<ItemComanda> item = acharItemComanda(cdPedido, texto);
    Executar_Unidade([&] {
        // The unit can run again after an update conflict, so the result starts afresh on each
        // run.
        r = {};
        if (item) {
            excluirLocal(QStringLiteral("monitor_producao"), QStringLiteral("cd_desc"), item->cd_desc);
            excluirLocal(QStringLiteral("comanda_descricao_adicion"), QStringLiteral("cd_desc"), item->cd_desc);
            excluirLocal(kTabelaReservaComanda, QStringLiteral("cd_desc"), item->cd_desc);
            // Combo components wait under the combo's name; those not printed yet go with it.
            auto nome = Abrir_Consulta(QStringLiteral("select nome from produtos where upper(codigo) = ?"), {item->codigo.toUpper()});
            if (!nome->Eof())
                Executar_Comando(kCombosNaoImpressos + QStringLiteral(" and NOME_COMBO = ?"), {cdPedido, nome->Fields(0).AsString().trimmed()});
            // Item numbers are looked up within a pad, so the cd_pedido condition must be in place
            // just before this delete to confine it to this pad.
            Complemento_Where(QStringLiteral("cd_pedido"), TValorSql::Inteiro(cdPedido));
            excluirLocal(QStringLiteral("comanda_descricao"), QStringLiteral("item"), TValorSql::Inteiro(item->item));
            r.excluido = true;
        }
        // Counted even when no item matched: a pad that was already empty is cleared too, giving
        // comandaEncerrada without excluido.
        auto resta = Abrir_Consulta(QStringLiteral("select count(*) from comanda_descricao where cd_pedido = ?"), {cdPedido});
        if (resta->Fields(0).AsLargeInt() == 0) {
            excluirLocal(kTabelaReservaComanda, QStringLiteral("cd_pedido"), TValorSql::Inteiro(cdPedido));
            Executar_Comando(kCombosNaoImpressos, {cdPedido});
            excluirLocal(QStringLiteral("comanda"), QStringLiteral("cd_pedido"), TValorSql::Inteiro(cdPedido));
            r.comandaEncerrada = true;
        }
        return true;
    });
    return r;
}

bool Excluir_Item_Balcao(const QString &ipEstacao, const QString &texto) {
    std::unique_ptr<TConsulta> q;
    if (const auto n = numeroItem(texto))
        q = Abrir_Consulta(QStringLiteral("select item from pdv_descricao_temp where IP = ? and item = ?"), {ipEstacao, *n});
    if (!q || q->Eof())
        q = Abrir_Consulta(QStringLiteral("select item from pdv_descricao_temp where IP = ? and upper(codigo) = ? order by item"),
                  {ipEstacao, Codigo_Produto_Busca(texto)});
    if (q->Eof()) return false;
    const qint64 item = q->Fields(0).AsLargeInt();
    // Another workstation's buffer can hold the same item number, so the delete is narrowed by
    // address as well.
    Complemento_Where(QStringLiteral("IP"), ipEstacao);
    excluirLocal(QStringLiteral("PDV_DESCRICAO_TEMP"), QStringLiteral("item"), TValorSql::Inteiro(item));
    return true;
}
