#pragma once
// Statements the local database's shared transaction keeps prepared for its open block.
//
// Inside a block, a data statement with parameters (a select, insert, update or delete; the
// record writer's "update or insert") is prepared at its first run and run again from there with
// new values, so that a save's rows of one table and column list prepare their statement once.
// Qt's Firebird driver ties a prepared statement to the transaction it was prepared in: run in a
// later transaction it fails ("invalid transaction handle"), and one prepared with no block open
// that returns rows (RETURNING) keeps a transaction of its own, whose writes land outside every
// block. So nothing is kept outside a block, and the kept statements go when the block ends
// (commit, commit-retaining, rollback), when the connection closes and when the query pool is let
// go (Liberar_Queries).

// Drops every kept statement.
void Descartar_Comandos_Preparados();

// How many statements are kept now.
int Comandos_Preparados();

// The result columns kept per statement text (Qt's Firebird driver reads each money column's
// precision from the system tables every time it is asked for a result's columns) are forgotten:
// after a change of the schema that did not go through a query of the data container.
void Esquecer_Colunas_Consultas();
