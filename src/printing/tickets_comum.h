#pragma once
// Pieces the ticket routines share: bound-parameter queries, the batch filter as SQL, the
// settings reads and the sending of a filled ticket.

#include "printing/consulta_relatorio.h"
#include "printing/tickets_setor.h"

#include <QVariant>

#include <utility>
#include <vector>

class TConsulta;

namespace tickets {

using Parametros = std::vector<std::pair<QString, QVariant>>;

// A settings value of section velkarofood, read now.
QString Ler_Config(const QString &chave, const QString &padrao);
// IMPRESSAO_TAMANHO is "40" (the 40-column routine) or not.
bool Quarenta_Colunas();

// First column of a count, 0 when there is no row.
qint64 Contar(const QString &sql, const Parametros &parametros);
// Runs a select on a fresh query of the data container.
std::unique_ptr<TConsulta> Abrir(const QString &sql, const Parametros &parametros);
// Gives a report query its SQL text and parameters and opens it.
void Abrir(ConsultaRelatorio &consulta, const QString &sql, const Parametros &parametros);

// " and <tabela>.impressao in (0,1) and <tabela>.ip = :filtro_ip" (and the module on combo rows)
// when the filter is on; its parameters are appended.
QString Sql_Filtro(const FiltroImpressao &filtro, const QString &tabela, Parametros &parametros);
// " in (1,2,3)" of integer keys.
QString Lista_Chaves(const std::vector<qint64> &chaves);

// The joins of an item table to its product's group.
QString Juncao_Grupos(const QString &tabela);

// "000" formatting of a number read as text (7 -> 007, 1234 -> 1234); a text that is not a
// number is kept as it is.
QString Tres_Digitos(const QString &numero);

// Sends the ticket through the installed service; the failure of a printer is a Falha.
ResultadoTicket Enviar(const Relatorio &ticket, const QString &setor, const QString &impressora, int colunas);

// The header of a delivery ticket from its order row: delivery number, order number, order type
// between asterisks, the order's date and time.
void Cabecalho_Entrega(Relatorio &r, const TConsulta &pedido);

// Empties the customer block of a ticket (the heading's caption and the memo).
void Limpar_Cliente(Relatorio &r, const QString &slotTitulo, const QString &slotMemo);

} // namespace tickets
