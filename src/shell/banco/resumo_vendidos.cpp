/*
 * Keeps the sums of products sold per day and month, and works out how a period is to be read from
 * them. The SQL is handed out as text, except that Arquivar_Produtos_Vendidos runs its own through
 * DM2. Trigger and day's archive share the routine SOMAR, and a flag in the transaction silences
 * the trigger when the archive has already summed the items, so the archive's steps belong in one
 * transaction. Partes_Do_Periodo uses no database: it cuts a range of dates into whole months,
 * which the month rows can answer, and the loose days before and after them.
 */
#include "shell/banco/resumo_vendidos.h"

#include "shell/banco/dm2.h"
#include "shell/banco/resumo_sql.h"

namespace {

// EST_ATUAL is not part of the key: it stays in the rows of sums, so a product whose stock value
// changes keeps one key. The order must stay that of hashChave's arguments, or rebuilt keys and
// those of SOMAR would hash apart.
const QStringList kChave = {QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("OPERADOR")};
// A name of its own, apart from the waiters' flag, so that silencing one trigger leaves the other
// at work in the same transaction.
const QString kContexto = QStringLiteral("VELKARO_RESUMO_VENDIDOS");

QString hashChave(const QString &codigo, const QString &nome, const QString &operador) {
    return Sql_Hash_Chave_Resumo({codigo, nome, operador});
}

QString mesmaChave(const QString &alias) { return Sql_Mesma_Chave_Resumo(kChave, alias); }

QString chaves(const QString &origem) {
    return Sql_Chaves_Resumo(QStringLiteral("PRODUTOS_VENDIDOS_CHAVES"), QStringLiteral("GEN_PRODUTOS_VENDIDOS_CHAVE"), kChave,
                             origem, QStringLiteral("DATA"));
}

QString blocoSomar(const QString &origem);

// Neither starts nor commits a transaction, and lets errors through: both are left to the caller.
void executar(const QString &sql) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(sql);
    q->ExecSQL();
}

} // namespace

// With `refazer` the order counts: keys, then days, which join the keys, then months, which add up
// the days. The months read every day row in the table and the keys are inserted without a look at
// those already there, so leftovers of either would count items twice.
QStringList Comandos_Somar_Vendidos(const QString &origem, bool refazer) {
    QStringList l;
    if (refazer) {
        // The whole history (a year is a million and a half items) with the tables of sums empty:
        // the keys are its distinct texts, hashed once each, not once per item (the engine's
        // string work on an item's three wide texts costs more than reading it), and each item
        // finds its key by a hash join on the texts, so the day's grouping sorts narrow rows.
        l << chaves(origem);
        // Grouped by date, key and EST_ATUAL, so a product sold at two stock values in a day has
        // two rows. The N_ columns count the values that are not null: quantities 2, null and 3
        // give LINHAS 3, N_QUANTIDADE 2 and QUANTIDADE 5.
        l << QStringLiteral("INSERT INTO PRODUTOS_VENDIDOS_RESUMO (NIVEL, DATA, CHAVE, EST_ATUAL, LINHAS, N_QUANTIDADE, N_TOTAL, "
                            "N_CUSTO, QUANTIDADE, TOTAL, CUSTO_TOTAL, TRANSACAO) SELECT 'D', P.DATA, K.CHAVE, P.EST_ATUAL, COUNT(*), "
                            "COUNT(P.QUANTIDADE), COUNT(P.TOTAL), COUNT(P.CUSTO_TOTAL), COALESCE(SUM(P.QUANTIDADE), 0), "
                            "COALESCE(SUM(P.TOTAL), 0), COALESCE(SUM(P.CUSTO_TOTAL), 0), CURRENT_TRANSACTION FROM %1 P "
                            "JOIN PRODUTOS_VENDIDOS_CHAVES K ON %2 WHERE P.DATA IS NOT NULL GROUP BY 2, 3, 4")
                 .arg(origem, mesmaChave(QStringLiteral("P")));
        // The months from the narrow rows of their days.
        l << QStringLiteral("INSERT INTO PRODUTOS_VENDIDOS_RESUMO (NIVEL, DATA, CHAVE, EST_ATUAL, LINHAS, N_QUANTIDADE, N_TOTAL, "
                            "N_CUSTO, QUANTIDADE, TOTAL, CUSTO_TOTAL, TRANSACAO) SELECT 'M', "
                            "DATEADD(1 - EXTRACT(DAY FROM DATA) DAY TO DATA), CHAVE, EST_ATUAL, SUM(LINHAS), SUM(N_QUANTIDADE), "
                            "SUM(N_TOTAL), SUM(N_CUSTO), SUM(QUANTIDADE), SUM(TOTAL), SUM(CUSTO_TOTAL), CURRENT_TRANSACTION "
                            "FROM PRODUTOS_VENDIDOS_RESUMO WHERE NIVEL = 'D' GROUP BY 2, 3, 4");
        return l;
    }
    // One statement does days and months together, as SOMAR writes both levels for each group.
    l << blocoSomar(origem);
    return l;
}

// Needs a transaction that spans all its statements. The flag ends with its transaction, so if
// each statement committed alone, the trigger would no longer see it at the insert and would add
// the items again. The live table is not emptied here; a second run would archive the same items
// twice.
void Arquivar_Produtos_Vendidos() {
    // The insert below is summed by the grouped statements, not row by row by the trigger.
    executar(Sql_Resumo_Em_Lote(kContexto, true));
    for (const QString &sql : Comandos_Somar_Vendidos(QStringLiteral("produtos_vendidos"), false)) executar(sql);
    // Columns are paired by position, so both tables must have the same columns in the same order.
    executar(QStringLiteral("insert into produtos_vendidos_mov select * from produtos_vendidos"));
    // From here on the trigger sums again, for later changes to the history in the same
    // transaction. An error above skips this line, and the flag then lasts until the transaction
    // ends.
    executar(Sql_Resumo_Em_Lote(kContexto, false));
}

// EST_ATUAL is in the grouping so that rows of different stock values are not merged. Sets with
// LINHAS 4, 1 and -1 for one key and stock value become a single row with 4. A column of sums left
// out of the list would be lost with the deleted rows.
QStringList Comandos_Dobrar_Vendidos(const QString &onde) {
    return Sql_Dobrar_Resumo(QStringLiteral("PRODUTOS_VENDIDOS_RESUMO"), QStringLiteral("CHAVE, EST_ATUAL"),
                             {QStringLiteral("LINHAS"), QStringLiteral("N_QUANTIDADE"), QStringLiteral("N_TOTAL"),
                              QStringLiteral("N_CUSTO"), QStringLiteral("QUANTIDADE"), QStringLiteral("TOTAL"),
                              QStringLiteral("CUSTO_TOTAL")},
                             onde);
}

// The flag stays set, so that deleting the history afterwards in the same transaction does not
// write negative sums into the emptied tables.
QStringList Comandos_Zerar_Resumo_Vendidos() {
    return {Sql_Resumo_Em_Lote(kContexto, true), QStringLiteral("DELETE FROM PRODUTOS_VENDIDOS_RESUMO"), QStringLiteral("DELETE FROM PRODUTOS_VENDIDOS_CHAVES")};
}

namespace {

// The routine that adds to the sums of one key, day and stock value (and to its month's) the
// count of items and the sums given, in rows of the current transaction; it finds or makes the
// key. The trigger calls it for each item (its count 1 or -1), the day's archive for each group
// of the day's items.
QString somarPsql() {
    const QString hash = hashChave(QStringLiteral("P_CODIGO"), QStringLiteral("P_NOME"), QStringLiteral("P_OPERADOR"));
    // V_CHAVE is set to null before the lookup because a SELECT INTO that finds no row leaves the
    // variable as it was. The UPDATE is limited to rows of the current transaction, and ROW_COUNT
    // 0 means this transaction has none yet for that level, date, key and stock value, so one is
    // inserted, with negative values when an older item is taken out. The second pass does the
    // same for the first day of the month, and then V_NIVEL turns null and ends the loop.
    return QStringLiteral(
               "  DECLARE PROCEDURE SOMAR (P_DATA DATE, P_CODIGO CHAR(250), P_NOME CHAR(250), P_OPERADOR CHAR(250),\n"
               "    P_EST NUMERIC(18,4), P_LINHAS INTEGER, P_NQ INTEGER, P_NT INTEGER, P_NC INTEGER, P_QTD NUMERIC(18,4),\n"
               "    P_TOTAL NUMERIC(18,4), P_CUSTO NUMERIC(18,4)) AS\n"
               "    DECLARE V_CHAVE INTEGER;\n"
               "    DECLARE V_HASH BIGINT;\n"
               "    DECLARE V_NIVEL CHAR(1);\n"
               "    DECLARE V_DIA DATE;\n"
               "  BEGIN\n"
               "    IF (P_DATA IS NULL) THEN EXIT;\n"
               "    V_HASH = %1;\n"
               "    V_CHAVE = NULL;\n"
               "    SELECT FIRST 1 K.CHAVE FROM PRODUTOS_VENDIDOS_CHAVES K WHERE K.HASH = :V_HASH AND K.CODIGO IS NOT DISTINCT FROM :P_CODIGO\n"
               "      AND K.NOME IS NOT DISTINCT FROM :P_NOME AND K.OPERADOR IS NOT DISTINCT FROM :P_OPERADOR INTO :V_CHAVE;\n"
               "    IF (V_CHAVE IS NULL) THEN\n"
               "    BEGIN\n"
               "      V_CHAVE = GEN_ID(GEN_PRODUTOS_VENDIDOS_CHAVE, 1);\n"
               "      INSERT INTO PRODUTOS_VENDIDOS_CHAVES (CHAVE, HASH, CODIGO, NOME, OPERADOR)\n"
               "        VALUES (:V_CHAVE, :V_HASH, :P_CODIGO, :P_NOME, :P_OPERADOR);\n"
               "    END\n"
               "    V_NIVEL = 'D';\n"
               "    V_DIA = P_DATA;\n"
               "    WHILE (V_NIVEL IS NOT NULL) DO\n"
               "    BEGIN\n"
               "      UPDATE PRODUTOS_VENDIDOS_RESUMO SET LINHAS = LINHAS + :P_LINHAS, N_QUANTIDADE = N_QUANTIDADE + :P_NQ,\n"
               "        N_TOTAL = N_TOTAL + :P_NT, N_CUSTO = N_CUSTO + :P_NC, QUANTIDADE = QUANTIDADE + :P_QTD,\n"
               "        TOTAL = TOTAL + :P_TOTAL, CUSTO_TOTAL = CUSTO_TOTAL + :P_CUSTO\n"
               "        WHERE NIVEL = :V_NIVEL AND DATA = :V_DIA AND CHAVE = :V_CHAVE AND EST_ATUAL IS NOT DISTINCT FROM :P_EST\n"
               "        AND TRANSACAO = CURRENT_TRANSACTION;\n"
               "      IF (ROW_COUNT = 0) THEN\n"
               "        INSERT INTO PRODUTOS_VENDIDOS_RESUMO (NIVEL, DATA, CHAVE, EST_ATUAL, LINHAS, N_QUANTIDADE, N_TOTAL, N_CUSTO,\n"
               "          QUANTIDADE, TOTAL, CUSTO_TOTAL, TRANSACAO) VALUES (:V_NIVEL, :V_DIA, :V_CHAVE, :P_EST, :P_LINHAS, :P_NQ,\n"
               "          :P_NT, :P_NC, :P_QTD, :P_TOTAL, :P_CUSTO, CURRENT_TRANSACTION);\n"
               "      IF (V_NIVEL = 'D') THEN\n"
               "      BEGIN\n"
               "        V_NIVEL = 'M';\n"
               "        V_DIA = DATEADD(1 - EXTRACT(DAY FROM P_DATA) DAY TO P_DATA);\n"
               "      END\n"
               "      ELSE V_NIVEL = NULL;\n"
               "    END\n"
               "  END\n")
        .arg(hash);
}

// One item's part of the sums, as the trigger hands it to SOMAR: `sinal` 1 for NEW, -1 for OLD.
QString parteDoItem(const char *linha, int sinal) {
    const QString s = QString::number(sinal);
    // The order is that of SOMAR's parameters. An empty value adds 0 to both its count and its
    // sum, as a null would wipe out the running sum. EST_ATUAL goes through as it is, null
    // included, because it picks the row and is not summed.
    return QStringLiteral("%1.DATA, %1.CODIGO, %1.NOME, %1.OPERADOR, %1.EST_ATUAL, %2, IIF(%1.QUANTIDADE IS NULL, 0, %2),\n"
                          "    IIF(%1.TOTAL IS NULL, 0, %2), IIF(%1.CUSTO_TOTAL IS NULL, 0, %2), COALESCE(%2 * %1.QUANTIDADE, 0),\n"
                          "    COALESCE(%2 * %1.TOTAL, 0), COALESCE(%2 * %1.CUSTO_TOTAL, 0)")
        .arg(QLatin1String(linha), s);
}

} // namespace

// An update that changes a summed or grouping column is a removal of OLD followed by an addition
// of NEW, which also covers an item moved to another date: the old day and month go down, the new
// ones up. A column added to the sums must join the comparison too, or updates of it alone would
// be skipped.
QString Gatilho_Resumo_Vendidos() {
    return QStringLiteral(
               "CREATE OR ALTER TRIGGER PRODUTOS_VENDIDOS_RESUMO_AIUD FOR PRODUTOS_VENDIDOS_MOV AFTER INSERT OR UPDATE OR DELETE AS\n"
               "%1"
               "BEGIN\n"
               "  IF (RDB$GET_CONTEXT('USER_TRANSACTION', '%2') = 'LOTE') THEN EXIT;\n"
               "  IF (UPDATING AND NEW.DATA IS NOT DISTINCT FROM OLD.DATA AND NEW.CODIGO IS NOT DISTINCT FROM OLD.CODIGO\n"
               "      AND NEW.NOME IS NOT DISTINCT FROM OLD.NOME AND NEW.OPERADOR IS NOT DISTINCT FROM OLD.OPERADOR\n"
               "      AND NEW.EST_ATUAL IS NOT DISTINCT FROM OLD.EST_ATUAL AND NEW.QUANTIDADE IS NOT DISTINCT FROM OLD.QUANTIDADE\n"
               "      AND NEW.TOTAL IS NOT DISTINCT FROM OLD.TOTAL AND NEW.CUSTO_TOTAL IS NOT DISTINCT FROM OLD.CUSTO_TOTAL) THEN EXIT;\n"
               "  IF (NOT INSERTING) THEN EXECUTE PROCEDURE SOMAR(%3);\n"
               "  IF (NOT DELETING) THEN EXECUTE PROCEDURE SOMAR(%4);\n"
               "END")
        .arg(somarPsql(), kContexto, parteDoItem("OLD", -1), parteDoItem("NEW", 1));
}

namespace {

// GROUP BY puts nulls together, so items without an operator form one group, and SOMAR's
// null-aware comparison finds their key.
QString blocoSomar(const QString &origem) {
    // The day's items grouped once on their texts (each group's key found or made once, not each
    // item's), every group added by the trigger's own routine.
    return QStringLiteral(
               "EXECUTE BLOCK AS\n"
               "  DECLARE G_DATA DATE;\n"
               "  DECLARE G_CODIGO CHAR(250);\n"
               "  DECLARE G_NOME CHAR(250);\n"
               "  DECLARE G_OPERADOR CHAR(250);\n"
               "  DECLARE G_EST NUMERIC(18,4);\n"
               "  DECLARE G_LINHAS INTEGER;\n"
               "  DECLARE G_NQ INTEGER;\n"
               "  DECLARE G_NT INTEGER;\n"
               "  DECLARE G_NC INTEGER;\n"
               "  DECLARE G_QTD NUMERIC(18,4);\n"
               "  DECLARE G_TOTAL NUMERIC(18,4);\n"
               "  DECLARE G_CUSTO NUMERIC(18,4);\n"
               "%1"
               "BEGIN\n"
               "  FOR SELECT DATA, CODIGO, NOME, OPERADOR, EST_ATUAL, COUNT(*), COUNT(QUANTIDADE), COUNT(TOTAL), COUNT(CUSTO_TOTAL),\n"
               "    COALESCE(SUM(QUANTIDADE), 0), COALESCE(SUM(TOTAL), 0), COALESCE(SUM(CUSTO_TOTAL), 0) FROM %2\n"
               "    WHERE DATA IS NOT NULL GROUP BY 1, 2, 3, 4, 5\n"
               "    INTO :G_DATA, :G_CODIGO, :G_NOME, :G_OPERADOR, :G_EST, :G_LINHAS, :G_NQ, :G_NT, :G_NC, :G_QTD, :G_TOTAL, :G_CUSTO DO\n"
               "    EXECUTE PROCEDURE SOMAR(:G_DATA, :G_CODIGO, :G_NOME, :G_OPERADOR, :G_EST, :G_LINHAS, :G_NQ, :G_NT, :G_NC, :G_QTD,\n"
               "      :G_TOTAL, :G_CUSTO);\n"
               "END")
        .arg(somarPsql(), origem);
}

} // namespace

// Both ends of each range are included, and a start later than its end stands for an empty range.
// From 15 January to 10 April 2024 the months are 1 February to 1 March, the first days 15 to 31
// January and the last days 1 to 10 April.
TPartesPeriodo Partes_Do_Periodo(const QDate &inicio, const QDate &fim) {
    TPartesPeriodo p;
    // The first day of the first whole month: 1 January stays, 15 January moves on to 1 February.
    const QDate primeiro = inicio.day() == 1 ? inicio : QDate(inicio.year(), inicio.month(), 1).addMonths(1);
    // The last day of the last whole month: 31 March stays, 10 April goes back to 31 March.
    const QDate ultimoFim = fim.day() == fim.daysInMonth() ? fim : QDate(fim.year(), fim.month(), 1).addDays(-1);
    // From 5 to 20 March 2024 the first whole month would start on 1 April and the last end on 29
    // February, so there is none. Invalid dates also end here and are passed on unchanged as the
    // range of days.
    if (!inicio.isValid() || !fim.isValid() || primeiro > ultimoFim) {
        // No whole month: the days alone.
        p.mes_inicio = QDate(2000, 2, 1);
        p.mes_fim = QDate(2000, 1, 1);
        p.dias1_inicio = inicio;
        p.dias1_fim = fim;
        p.dias2_inicio = QDate(2000, 2, 1);
        p.dias2_fim = QDate(2000, 1, 1);
        return p;
    }
    p.mes_inicio = primeiro;
    // Month rows are dated the first of their month, so the range ends on that day and not on the
    // month's last.
    p.mes_fim = QDate(ultimoFim.year(), ultimoFim.month(), 1);
    p.dias1_inicio = inicio;
    // When the period starts on the first of a month, this is the day before `inicio` and the
    // range is empty. In the same way, the second range is empty when `fim` ends a month.
    p.dias1_fim = primeiro.addDays(-1);
    p.dias2_inicio = ultimoFim.addDays(1);
    p.dias2_fim = fim;
    return p;
}
