#pragma once
// The saved quotes and sales orders as the open dialogs list them: all of them newest first, or
// filtered by a part of the customer's name, by number or by a date range (both ends included).
// The typed text is a bound value: "%" and "_" match themselves. Cancelled orders are never
// listed; quotes already turned into a sale or an NF-e can be hidden (the counter sale's list).

#include "sales_documents/pedido_venda.h"

#include <QDate>

#include <vector>

enum class TFiltroDocumento { Todos, Cliente, Numero, Periodo };

struct TConsultaDocumentos {
    TFiltroDocumento filtro = TFiltroDocumento::Todos;
    QString texto;       // the customer part or the number as typed
    QDate inicio, fim;   // the period
};

struct TLinhaDocumento {
    qint64 numero = 0;
    QDate data;
    QString cliente;
    Currency total;
};

std::vector<TLinhaDocumento> Listar_Orcamentos(const TConsultaDocumentos &c, bool ocultarConvertidos);
std::vector<TLinhaDocumento> Listar_Pedidos(const TConsultaDocumentos &c);
