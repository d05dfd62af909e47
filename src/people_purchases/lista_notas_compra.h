#pragma once
// The saved purchase invoices as the invoice list shows them: every invoice newest first, or
// those whose supplier holds a text, or whose number begins with one (in the table's order).
// The typed text is taken literally, its "%" and "_" included.

#include "base/currency.h"

#include <QDate>
#include <QString>

#include <vector>

struct TLinhaListaNotaCompra {
    qint64 cd_nota = 0;
    QDate data_emissao;
    QString numero, fornecedor;
    Currency total_nota;
};

enum class FiltroNotaCompra { Nenhum, Fornecedor, Numero };

std::vector<TLinhaListaNotaCompra> Listar_Notas_Compra(FiltroNotaCompra filtro = FiltroNotaCompra::Nenhum, const QString &texto = {});
