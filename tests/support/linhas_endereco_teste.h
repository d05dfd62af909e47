#pragma once
// The customers' address lines as the printed list makes them from its copy's pieces, and as
// worked out from the register's own rows: the two must read the same, in the same order.

#include "printing/campos_calculados.h"
#include "printing/consulta_relatorio.h"

#include <QStringList>

inline QString Linhas_Endereco_Teste(const QString &sql, QString (*calculo)(const LinhaDados &), TDM2 *dm = nullptr) {
    ConsultaRelatorio q(QStringLiteral("LINHA"), 2000);
    q.SetSQL(sql);
    q.calcular = calculo;
    q.Open(dm);
    QStringList l;
    for (int i = 0; i < q.RecordCount(); ++i) l << q.valor(i, QStringLiteral("LINHA")).toString();
    return l.join(QLatin1Char('|'));
}

inline QString Linhas_Endereco_Lista(TDM2 *dm = nullptr) {
    return Linhas_Endereco_Teste(QStringLiteral("select endereco_partes from clientes_lista order by ordem"), Calc_Endereco_Partes, dm);
}

inline QString Linhas_Endereco_Cadastro(TDM2 *dm = nullptr) {
    return Linhas_Endereco_Teste(QStringLiteral("select * from clientes order by rdb$db_key"), Calc_Endereco, dm);
}
