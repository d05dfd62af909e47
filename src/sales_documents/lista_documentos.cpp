/*
 * Turns a filter request into one parameterised query and reads the result into plain rows. The
 * two public functions differ only in the fixed select and the key column they pass to listar,
 * which adds the filter and the order, binds the typed values and reads the columns by position.
 * Both selects must therefore keep the order key, date, customer, total and end inside a where
 * clause.
 */
#include "sales_documents/lista_documentos.h"

#include "shell/banco/dm2.h"
#include "shell/banco/sql_texto.h"
#include "shell/comum/funcoes.h"

namespace {

// `base` is the program's own "select ... where <condition>" of the document table; `chave` its
// key column.
std::vector<TLinhaDocumento> listar(const QString &base, const QString &chave, const TConsultaDocumentos &c) {
    QString sql = base;
    QVariantList valores;
    switch (c.filtro) {
    case TFiltroDocumento::Todos: sql += QStringLiteral(" order by %1 desc").arg(chave); break;
    case TFiltroDocumento::Cliente:
        // Both sides are upper-cased, so the match ignores case. Filtered lists run in ascending
        // key order, unlike the full list.
        sql += QStringLiteral(" and upper(cliente) like ? escape '\\' order by %1").arg(chave);
        valores << QStringLiteral("%") + Escapar_Like(c.texto.toUpper()) + QStringLiteral("%");
        break;
    case TFiltroDocumento::Numero: {
        // Only a whole number names a document; any other number matches none.
        const auto v = Texto_Para_Moeda(c.texto.trimmed());
        // A zero remainder by Scale means a whole number: 12 is searched as 12, while 12.5 returns
        // an empty list without a query.
        if (!v || v->raw() % Currency::Scale != 0) return {};
        sql += QStringLiteral(" and %1 = ?").arg(chave);
        valores << QVariant::fromValue<qint64>(v->raw() / Currency::Scale);
        break;
    }
    case TFiltroDocumento::Periodo:
        sql += QStringLiteral(" and data between ? and ? order by %1").arg(chave);
        valores << c.inicio << c.fim;
        break;
    }
    std::vector<TLinhaDocumento> linhas;
    auto q = Abrir_Consulta(sql, valores);
    for (q->First(); !q->Eof(); q->Next()) {
        TLinhaDocumento l;
        l.numero = q->Fields(0).AsLargeInt();
        l.data = q->Fields(1).AsDate();
        l.cliente = q->Fields(2).AsString().trimmed();
        l.total = q->Fields(3).AsCurrency();
        linhas.push_back(l);
    }
    return linhas;
}

} // namespace

std::vector<TLinhaDocumento> Listar_Orcamentos(const TConsultaDocumentos &c, bool ocultarConvertidos) {
    // Null flags count as not converted. The "1 = 1" keeps the where clause valid for the " and
    // ..." that listar may append.
    return listar(QStringLiteral("select cd_orcamento, data, cliente, total from orcamento where ") +
                      (ocultarConvertidos ? QStringLiteral("coalesce(transformou_venda, 0) = 0 and coalesce(transformou_nota, 0) = 0")
                                          : QStringLiteral("1 = 1")),
                  QStringLiteral("cd_orcamento"), c);
}

std::vector<TLinhaDocumento> Listar_Pedidos(const TConsultaDocumentos &c) {
    return listar(QStringLiteral("select cd_pedido, data, cliente, total from pedido_venda where cancelado = 0"), QStringLiteral("cd_pedido"),
                  c);
}
