#include "support/plano_firebird.h"

#include "shell/banco/status_firebird.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>

#include <stdexcept>
#include <vector>

namespace {

// Exposes the driver's result, whose handle is the engine's statement handle.

// One text item of the statement's information, growing the buffer while the engine truncates.
QString itemTexto(isc_stmt_handle *stmt, char item) {
    for (int tamanho = 4096; tamanho <= (1 << 22); tamanho *= 4) {
        std::vector<char> buf(static_cast<size_t>(tamanho));
        ISC_STATUS_ARRAY status{};
        const char itens[] = {item};
        if (isc_dsql_sql_info(status, stmt, sizeof itens, itens, static_cast<short>(tamanho > 32767 ? 32767 : tamanho),
                              buf.data())) {
            throw std::runtime_error("isc_dsql_sql_info: " + Texto_Status_Firebird(status).toStdString());
        }
        if (buf[0] == isc_info_truncated) {
            if (tamanho >= 32767) throw std::runtime_error("plano maior que o buffer da consulta");
            continue;
        }
        if (buf[0] == isc_info_end) return {};  // the statement has no plan (DDL, for one)
        if (buf[0] != item) throw std::runtime_error("resposta inesperada de isc_dsql_sql_info");
        const int n = static_cast<int>(isc_vax_integer(buf.data() + 1, 2));
        if (n < 0 || n + 3 > tamanho) throw std::runtime_error("resposta de isc_dsql_sql_info fora do buffer");
        return QString::fromUtf8(buf.data() + 3, n).trimmed();
    }
    throw std::runtime_error("plano maior que o buffer da consulta");
}

}  // namespace

QStringList Tabelas_Sem_Indice(const QString &detalhado) {
    // Lines like: -> Table "MESAS" as "M" Full Scan
    static const QRegularExpression linha(QStringLiteral(R"re(Table\s+"((?:[^"]|"")+)"(?:\s+as\s+"(?:[^"]|"")+")*\s+Full Scan)re"));
    QStringList tabelas;
    auto it = linha.globalMatch(detalhado);
    while (it.hasNext()) {
        const QString nome = it.next().captured(1).replace(QStringLiteral("\"\""), QStringLiteral("\""));
        if (!tabelas.contains(nome)) tabelas << nome;
    }
    return tabelas;
}

TPlanoFirebird Plano_Firebird(QSqlDatabase &db, const QString &sql) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw std::runtime_error("a consulta não prepara: " + q.lastError().text().toStdString());
    const QVariant h = q.result() ? q.result()->handle() : QVariant();
    if (!h.isValid() || !h.constData() || h.metaType().sizeOf() != static_cast<int>(sizeof(isc_stmt_handle)))
        throw std::runtime_error("o driver não entregou o comando do Firebird");
    isc_stmt_handle stmt = *static_cast<const isc_stmt_handle *>(h.constData());
    if (!stmt) throw std::runtime_error("o driver não entregou o comando do Firebird");
    TPlanoFirebird r;
    r.plano = itemTexto(&stmt, isc_info_sql_get_plan);
    r.detalhado = itemTexto(&stmt, isc_info_sql_explain_plan);
    r.tabelasSemIndice = Tabelas_Sem_Indice(r.detalhado);
    return r;
}
