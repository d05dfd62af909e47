#pragma once
// The charges of a table bill, one rule set for the whole floor: the 10 % service charge of an
// item (cut to whole cents per unit, before the quantity; exempt products carry none), the
// weekday word of the cover-charge rows and the cover charge of a table that opens.

#include "base/currency.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>

#include <optional>

// The charge of one unit: 10 % of (unit price + extras per unit), kept to four decimals and then
// cut (not rounded) to whole cents. 12,35 gives 1,23; 0,05 gives 0,00.
Currency Taxa_Servico_Unidade(Currency unitario, Currency adicionalUnidade);

// The item's service charge: quantity × the unit's charge, rounded to cents (which matters only
// for fractional quantities); 0 for a product whose COBRAR_TAXA_SERVICO is 0.
Currency Taxa_Servico_Item(Currency unitario, Currency adicionalUnidade, Currency quantidade, bool cobrarTaxa);

// Whether the product carries the service charge (produtos.COBRAR_TAXA_SERVICO other than 0; a
// code that is no product carries it).
bool Produto_Cobra_Taxa_Servico(const QString &codigo);
// The rule of every item written on a table: a pizza ("PIZZA") by INI PIZZA_COBRAR_TX_SERVICO,
// any other product by its own flag.
bool Item_Cobra_Taxa_Servico(const QString &codigo);
// The same rule on a COBRAR_TAXA_SERVICO already read (null or no product row: it carries).
bool Item_Cobra_Taxa_Servico(const QString &codigo, const QVariant &cobrarTaxaProduto);

// The weekday word of the cover-charge rows: "segunda", "terca", "quarta", "quinta", "sexta",
// "sabado" or "domingo", from the date's long Brazilian weekday name; empty for an invalid date.
QString Dia_Semana_Couvert(const QDate &data);

// The cover row's time window, as the floor has always tested it: from the start to 23:59:00, or
// from 00:00:01 to the end. A window that crosses midnight (20:00 to 02:00) holds in both parts;
// one whose start is earlier than its end holds from 00:00:01 to 23:59:00, all day.
bool Janela_Couvert(const QTime &agora, const QTime &inicio, const QTime &fim);

// The cover price per person when a table opens now: the row of the business date's weekday,
// when its window holds. No value: no cover charge.
std::optional<Currency> Couvert_Abertura_Mesa(const QDate &dataMovimento, const QTime &agora);

// The manual cover entry (COUVERT typed as the code): the row of the clock date's weekday,
// without the window.
std::optional<Currency> Couvert_Manual(const QDate &hoje);
