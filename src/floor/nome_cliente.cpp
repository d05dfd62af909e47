/*
 * Lists, finds and renames the customer name kept on open orders, either tables in mesas or pads
 * in comanda. The three reading functions extend one base select with a condition or a sort and
 * pass it to a shared row loop, so they all depend on its column order. The writer builds its own
 * statements, counting and updating the open order inside one unit.
 */
#include "floor/nome_cliente.h"

#include "sales/mapa_mesas.h"
#include "shell/banco/sql_texto.h"
#include "shell/banco/dm2.h"
#include "shell/comum/funcoes.h"
#include "shell/registro/gravar_registro.h"

namespace {

// Both texts end inside a where clause, so callers can append " and ..." or " order by ..."
// directly. The number must stay the third column, because ler reads the fields by position.
QString selecao(TAreaNome area) {
    return area == TAreaNome::Mesa ? QStringLiteral("select cd_pedido, nome_cliente, mesa from mesas where status in ('ABERTO','CONTA')")
                                   : QStringLiteral("select cd_pedido, nome_cliente, numero from comanda where aberto = 1");
}

std::vector<TLinhaNomeCliente> ler(TAreaNome area, const QString &sql, const QVariantList &parametros) {
    std::vector<TLinhaNomeCliente> r;
    auto q = Abrir_Consulta(sql, parametros);
    for (; !q->Eof(); q->Next()) {
        TLinhaNomeCliente l;
        l.cd_pedido = q->Fields(0).AsLargeInt();
        l.nome = q->Fields(1).AsString().trimmed();
        const QString numero = q->Fields(2).AsString().trimmed();
        l.numero = area == TAreaNome::Mesa && E_Numero(numero) ? Numero_Mesa_000(numero) : numero;
        r.push_back(l);
    }
    return r;
}

// A LIKE pattern that takes the typed text literally: its own wildcards are escaped.
QString padraoContem(const QString &parte) {
    // Upper-cased because the search compares the pattern with upper(nome_cliente); lower case
    // left here would never match.
    return QLatin1Char('%') + Escapar_Like(parte.trimmed().toUpper()) + QLatin1Char('%');
}

} // namespace

std::vector<TLinhaNomeCliente> Listar_Nomes_Clientes(TAreaNome area) {
    return ler(area, selecao(area) + QStringLiteral(" order by nome_cliente"), {});
}

std::vector<TLinhaNomeCliente> Buscar_Nome_Cliente(TAreaNome area, const QString &parte) {
    return ler(area, selecao(area) + QStringLiteral(" and upper(nome_cliente) like ? escape '\\' order by nome_cliente"),
               {padraoContem(parte)});
}

std::vector<TLinhaNomeCliente> Buscar_Numero_Cliente(TAreaNome area, const QString &numero) {
    const QString t = numero.trimmed();
    if (area == TAreaNome::Mesa) {
        // Text that is not a number cannot name a table, so the answer is empty and no query runs.
        if (!E_Numero(t)) return {};
        return ler(area, selecao(area) + QStringLiteral(" and mesa = ?"), {t.toLongLong()});
    }
    return ler(area, selecao(area) + QStringLiteral(" and upper(numero) = ?"), {t.toUpper()});
}

int Gravar_Nome_Cliente(TAreaNome area, const QString &numero, const QString &nome) {
    const QString t = numero.trimmed();
    if (area == TAreaNome::Mesa && !E_Numero(t)) return 0;
    int alteradas = 0;
    Executar_Unidade([&] {
        auto q = area == TAreaNome::Mesa
                     ? Abrir_Consulta(QStringLiteral("select count(*) from mesas where mesa = ? and status in ('ABERTO','CONTA')"),
                                      {t.toLongLong()})
                     : Abrir_Consulta(QStringLiteral("select count(*) from comanda where aberto = 1 and numero = ?"), {t});
        // The count uses the same conditions as the update below and is taken first, in the same
        // unit; it is what the caller gets as the number of orders changed.
        alteradas = q->Fields(0).AsInteger();
        if (area == TAreaNome::Mesa)
            Executar_Comando(QStringLiteral("update mesas set nome_cliente = ? where mesa = ? and status in ('ABERTO','CONTA')"),
                             {nome.trimmed(), t.toLongLong()});
        else
            Executar_Comando(QStringLiteral("update comanda set nome_cliente = ? where aberto = 1 and numero = ?"), {nome.trimmed(), t});
        return true;
    });
    return alteradas;
}
