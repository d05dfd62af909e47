/*
 * Lists stored purchase invoices in one query per filter, with the typed text escaped and passed
 * as a parameter.
 */
#include "people_purchases/lista_notas_compra.h"

#include "shell/banco/sql_texto.h"

#include "people_purchases/consultas.h"

std::vector<TLinhaListaNotaCompra> Listar_Notas_Compra(FiltroNotaCompra filtro, const QString &texto) {
    const QString colunas = QStringLiteral("select cd_nota, data_emissao, numero, fornecedor, total_nota from nota_fiscal_compra");
    std::unique_ptr<TConsulta> q;
    // Each case must set q, because the loop below uses it without a test; a new filter value
    // needs its own case.
    switch (filtro) {
    case FiltroNotaCompra::Nenhum:
        q = consultaAberta(colunas + QStringLiteral(" order by cd_nota desc"));
        break;
    case FiltroNotaCompra::Fornecedor:
        q = consultaAberta(colunas + QStringLiteral(" where upper(fornecedor) like ? escape '\\' order by cd_nota"),
                           {QStringLiteral("%") + Escapar_Like(texto.toUpper()) + QStringLiteral("%")});
        break;
    case FiltroNotaCompra::Numero:
        // Matches from the start: "12" finds 12 and 120, but not 512. The supplier filter instead
        // looks anywhere in the name, ignoring case.
        q = consultaAberta(colunas + QStringLiteral(" where numero like ? escape '\\' order by cd_nota"),
                           {Escapar_Like(texto) + QStringLiteral("%")});
        break;
    }
    std::vector<TLinhaListaNotaCompra> r;
    for (; !q->Eof(); q->Next())
        r.push_back({q->Fields(0).AsLargeInt(), q->Fields(1).AsDate(), q->Fields(2).AsString().trimmed(), q->Fields(3).AsString().trimmed(),
                     q->Fields(4).AsCurrency()});
    return r;
}
