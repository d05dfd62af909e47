#pragma once
// The customer name of an open table or an open order pad: the free text in the open order's
// nome_cliente (not linked to the customer register), listed, found by part of it or by the
// number, and written. Names and numbers reach SQL only as bound values, so a name keeps any
// character the operator typed (an apostrophe included).

#include <QString>

#include <vector>

enum class TAreaNome { Mesa, Comanda };

struct TLinhaNomeCliente {
    qint64 cd_pedido = 0;
    QString nome;    // as stored, trimmed
    QString numero;  // the table as "000", the pad as stored
};

// Every open table ("ABERTO", "CONTA") or open pad, by name.
std::vector<TLinhaNomeCliente> Listar_Nomes_Clientes(TAreaNome area);
// The open ones whose name holds `parte` in any letter case.
std::vector<TLinhaNomeCliente> Buscar_Nome_Cliente(TAreaNome area, const QString &parte);
// The open one with that number: a table by its number (the text must be a number), a pad by its
// number text compared upper-cased and trimmed.
std::vector<TLinhaNomeCliente> Buscar_Numero_Cliente(TAreaNome area, const QString &numero);
// Writes the trimmed name on the open table or pad of that number (in one unit of work); the
// number of orders changed (0 for a free table or a closed pad).
int Gravar_Nome_Cliente(TAreaNome area, const QString &numero, const QString &nome);
