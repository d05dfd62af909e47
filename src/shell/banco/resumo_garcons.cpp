/*
 * Builds the SQL text that keeps the waiters' sums in step with the archived table items; nothing
 * here runs it. The routine SOMAR is pasted into both the trigger and the archive's EXECUTE BLOCK,
 * so an item changed alone and a whole day archived at once add up by the same rules. Callers run
 * a returned list in its order and inside one transaction, because the rows are marked with
 * CURRENT_TRANSACTION and the flag that silences the trigger lives only as long as that
 * transaction.
 */
#include "shell/banco/resumo_garcons.h"

#include "shell/banco/resumo_sql.h"

namespace {

// The rebuild hashes the texts in this order and SOMAR through hashChave; with the two orders
// apart, SOMAR would miss the rebuilt keys and make second ones.
const QStringList kChave = {QStringLiteral("GARCOM"), QStringLiteral("CODIGO"), QStringLiteral("NOME")};

QString hashChave(const QString &garcom, const QString &codigo, const QString &nome) {
    return Sql_Hash_Chave_Resumo({garcom, codigo, nome});
}

// A null text matches a null text here, so items without a waiter still find their key; with a
// plain = the join would drop them.
QString mesmaChave(const QString &alias) { return Sql_Mesma_Chave_Resumo(kChave, alias); }

// Items without DATA_MOVIMENTO get no key, as the sums by day leave them out too.
QString chaves(const QString &origem) {
    return Sql_Chaves_Resumo(QStringLiteral("GARCONS_CHAVES"), QStringLiteral("GEN_GARCONS_CHAVE"), kChave, origem,
                             QStringLiteral("DATA_MOVIMENTO"));
}

// The SELECTs that fill these columns follow this order. SOMAR and the fold write out their own
// lists, so a new column has to be added there as well.
const QString kColunasResumo =
    QStringLiteral("NIVEL, DATA, CHAVE, LINHAS, N_QTD, N_TOTAL, QTD, TOTAL, TRANSACAO");

// The trigger stored in the database carries this name in its text. After a change here the
// trigger must be created again, or it would not see the flag and the archived items would be
// summed twice.
const QString kContexto = QStringLiteral("VELKARO_RESUMO_GARCONS");

QString emLote(bool ligar) { return Sql_Resumo_Em_Lote(kContexto, ligar); }

// The sums per order and waiter of the items of `origem` (an item without an order joins no table).
QString somarPedidos(const QString &origem) {
    // Items without a date count here, unlike in GARCONS_RESUMO. COUNT(TOTAL) skips nulls: totals
    // of 10, null and 5 give LINHAS 3, N_TOTAL 2 and TOTAL 15.
    return QStringLiteral("INSERT INTO GARCONS_PEDIDOS (CD_PEDIDO, GARCOM, LINHAS, N_TOTAL, TOTAL, TRANSACAO) "
                          "SELECT CD_PEDIDO, GARCOM, COUNT(*), COUNT(TOTAL), COALESCE(SUM(TOTAL), 0), CURRENT_TRANSACTION "
                          "FROM %1 WHERE CD_PEDIDO IS NOT NULL GROUP BY 1, 2")
        .arg(origem);
}

QString blocoSomar(const QString &origem);

} // namespace

// Deletes nothing itself: with `refazer` over sums still in place, the history would be added on
// top of them. Without it, the rows are added beside those of earlier transactions.
QStringList Comandos_Somar_Garcons(const QString &origem, bool refazer) {
    QStringList l;
    if (refazer) {
        // The whole history with the tables of sums empty: the keys are its distinct texts, hashed
        // once each, and each item finds its key by a hash join on the texts, so the day's grouping
        // sorts narrow rows; the months from the days' rows.
        l << chaves(origem);
        // Needs the keys of the statement before. Each item must match exactly one key, as a
        // second key with the same texts would count it twice; the grouping in chaves() over an
        // empty table ensures that.
        l << QStringLiteral("INSERT INTO GARCONS_RESUMO (%1) SELECT 'D', P.DATA_MOVIMENTO, K.CHAVE, COUNT(*), COUNT(P.QTD), "
                            "COUNT(P.TOTAL), COALESCE(SUM(P.QTD), 0), COALESCE(SUM(P.TOTAL), 0), CURRENT_TRANSACTION FROM %2 P "
                            "JOIN GARCONS_CHAVES K ON %3 WHERE P.DATA_MOVIMENTO IS NOT NULL GROUP BY 2, 3")
                 .arg(kColunasResumo, origem, mesmaChave(QStringLiteral("P")));
        // Each date goes back to the first of its month: for 17 March, 1 - 17 is -16 days, which
        // gives 1 March. It reads every day row in the table, so rows left from before would be
        // added to the months again.
        l << QStringLiteral("INSERT INTO GARCONS_RESUMO (%1) SELECT 'M', DATEADD(1 - EXTRACT(DAY FROM DATA) DAY TO DATA), CHAVE, "
                            "SUM(LINHAS), SUM(N_QTD), SUM(N_TOTAL), SUM(QTD), SUM(TOTAL), CURRENT_TRANSACTION "
                            "FROM GARCONS_RESUMO WHERE NIVEL = 'D' GROUP BY 2, 3")
                 .arg(kColunasResumo);
        l << somarPedidos(origem);
        return l;
    }
    l << blocoSomar(origem);
    l << somarPedidos(origem);
    return l;
}

// With the flag set after the insert, or not at all, the trigger would add each item a second
// time. Clearing it at the end lets later changes in the same transaction be summed again. The
// insert pairs columns by position, so both tables need the same columns in the same order. The
// live table is not emptied here.
QStringList Comandos_Arquivar_Itens_Mesa() {
    // The insert is summed by the grouped statements, not row by row by the trigger.
    return QStringList{emLote(true)} + Comandos_Somar_Garcons(QStringLiteral("mesas_descricao"), false) +
           QStringList{QStringLiteral("insert into mesas_descricao_mov select * from mesas_descricao"), emLote(false)};
}

// The fold deletes the rows it has added up, so a column of sums missing from this list would lose
// its values.
QStringList Comandos_Dobrar_Garcons(const QString &onde) {
    return Sql_Dobrar_Resumo(QStringLiteral("GARCONS_RESUMO"), QStringLiteral("CHAVE"),
                             {QStringLiteral("LINHAS"), QStringLiteral("N_QTD"), QStringLiteral("N_TOTAL"),
                              QStringLiteral("QTD"), QStringLiteral("TOTAL")},
                             onde);
}

// The flag is left set on purpose: history rows deleted later in the transaction would otherwise
// put negative counts into the emptied tables.
QStringList Comandos_Zerar_Resumo_Garcons() {
    return {emLote(true), QStringLiteral("DELETE FROM GARCONS_PEDIDOS"), QStringLiteral("DELETE FROM GARCONS_RESUMO"),
            QStringLiteral("DELETE FROM GARCONS_CHAVES")};
}

namespace {

// The routine that adds to the sums of one key and day (and to its month's) the count of items
// and the sums given, in rows of the current transaction; it finds or makes the key. The trigger
// calls it for each item (its count 1 or -1), the day's archive for each group of the day's items.
QString somarPsql() {
    const QString hash = hashChave(QStringLiteral("P_GARCOM"), QStringLiteral("P_CODIGO"), QStringLiteral("P_NOME"));
    // The loop runs twice, for the day and then for the first of its month, and ends when V_NIVEL
    // turns null. The UPDATE reaches only rows of this transaction; when it finds none, a row is
    // inserted. Items of 10 and 5 on 17 March leave LINHAS 2 and TOTAL 15 on both levels. Taking
    // out an item archived by an earlier transaction inserts a row with LINHAS -1, so a figure is
    // right only when summed over all its sets.
    return QStringLiteral(
               "  DECLARE PROCEDURE SOMAR (P_DATA DATE, P_GARCOM CHAR(250), P_CODIGO CHAR(250), P_NOME CHAR(250),\n"
               "    P_LINHAS INTEGER, P_NQ INTEGER, P_NT INTEGER, P_QTD NUMERIC(18,4), P_TOTAL NUMERIC(18,4)) AS\n"
               "    DECLARE V_CHAVE INTEGER;\n"
               "    DECLARE V_HASH BIGINT;\n"
               "    DECLARE V_NIVEL CHAR(1);\n"
               "    DECLARE V_DIA DATE;\n"
               "  BEGIN\n"
               "    IF (P_DATA IS NULL) THEN EXIT;\n"
               "    V_HASH = %1;\n"
               "    V_CHAVE = NULL;\n"
               "    SELECT FIRST 1 K.CHAVE FROM GARCONS_CHAVES K WHERE K.HASH = :V_HASH AND K.GARCOM IS NOT DISTINCT FROM :P_GARCOM\n"
               "      AND K.CODIGO IS NOT DISTINCT FROM :P_CODIGO AND K.NOME IS NOT DISTINCT FROM :P_NOME INTO :V_CHAVE;\n"
               "    IF (V_CHAVE IS NULL) THEN\n"
               "    BEGIN\n"
               "      V_CHAVE = GEN_ID(GEN_GARCONS_CHAVE, 1);\n"
               "      INSERT INTO GARCONS_CHAVES (CHAVE, HASH, GARCOM, CODIGO, NOME) VALUES (:V_CHAVE, :V_HASH, :P_GARCOM, :P_CODIGO, :P_NOME);\n"
               "    END\n"
               "    V_NIVEL = 'D';\n"
               "    V_DIA = P_DATA;\n"
               "    WHILE (V_NIVEL IS NOT NULL) DO\n"
               "    BEGIN\n"
               "      UPDATE GARCONS_RESUMO SET LINHAS = LINHAS + :P_LINHAS, N_QTD = N_QTD + :P_NQ, N_TOTAL = N_TOTAL + :P_NT,\n"
               "        QTD = QTD + :P_QTD, TOTAL = TOTAL + :P_TOTAL\n"
               "        WHERE NIVEL = :V_NIVEL AND DATA = :V_DIA AND CHAVE = :V_CHAVE AND TRANSACAO = CURRENT_TRANSACTION;\n"
               "      IF (ROW_COUNT = 0) THEN\n"
               "        INSERT INTO GARCONS_RESUMO (NIVEL, DATA, CHAVE, LINHAS, N_QTD, N_TOTAL, QTD, TOTAL, TRANSACAO) VALUES (:V_NIVEL,\n"
               "          :V_DIA, :V_CHAVE, :P_LINHAS, :P_NQ, :P_NT, :P_QTD, :P_TOTAL, CURRENT_TRANSACTION);\n"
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

// One item's part, as the trigger hands it on: `sinal` 1 for NEW, -1 for OLD.
QString parteDoItem(const char *linha, int sinal) {
    // The values follow the order of SOMAR's parameters. Nulls become 0, since adding a null would
    // turn the running sum null. An OLD row with QTD 2 and no TOTAL gives -1, -1, 0, -2, 0 after
    // its texts.
    return QStringLiteral("%1.DATA_MOVIMENTO, %1.GARCOM, %1.CODIGO, %1.NOME, %2, IIF(%1.QTD IS NULL, 0, %2),\n"
                          "    IIF(%1.TOTAL IS NULL, 0, %2), COALESCE(%2 * %1.QTD, 0), COALESCE(%2 * %1.TOTAL, 0)")
        .arg(QLatin1String(linha), QString::number(sinal));
}

QString pedidoDoItem(const char *linha, int sinal) {
    return QStringLiteral("%1.CD_PEDIDO, %1.GARCOM, %2, IIF(%1.TOTAL IS NULL, 0, %2), COALESCE(%2 * %1.TOTAL, 0)")
        .arg(QLatin1String(linha), QString::number(sinal));
}

QString blocoSomar(const QString &origem) {
    // The day's items grouped once on their texts (each group's key found or made once, not each
    // item's), every group added by the trigger's own routine.
    return QStringLiteral(
               "EXECUTE BLOCK AS\n"
               "  DECLARE G_DATA DATE;\n"
               "  DECLARE G_GARCOM CHAR(250);\n"
               "  DECLARE G_CODIGO CHAR(250);\n"
               "  DECLARE G_NOME CHAR(250);\n"
               "  DECLARE G_LINHAS INTEGER;\n"
               "  DECLARE G_NQ INTEGER;\n"
               "  DECLARE G_NT INTEGER;\n"
               "  DECLARE G_QTD NUMERIC(18,4);\n"
               "  DECLARE G_TOTAL NUMERIC(18,4);\n"
               "%1"
               "BEGIN\n"
               "  FOR SELECT DATA_MOVIMENTO, GARCOM, CODIGO, NOME, COUNT(*), COUNT(QTD), COUNT(TOTAL), COALESCE(SUM(QTD), 0),\n"
               "    COALESCE(SUM(TOTAL), 0) FROM %2 WHERE DATA_MOVIMENTO IS NOT NULL GROUP BY 1, 2, 3, 4\n"
               "    INTO :G_DATA, :G_GARCOM, :G_CODIGO, :G_NOME, :G_LINHAS, :G_NQ, :G_NT, :G_QTD, :G_TOTAL DO\n"
               "    EXECUTE PROCEDURE SOMAR(:G_DATA, :G_GARCOM, :G_CODIGO, :G_NOME, :G_LINHAS, :G_NQ, :G_NT, :G_QTD, :G_TOTAL);\n"
               "END")
        .arg(somarPsql(), origem);
}

} // namespace

// The flag is tested first, then updates that touch none of the summed columns leave. Any other
// update takes the OLD item out and puts the NEW one in, so moving an item from one waiter to
// another lowers the first and raises the second. The arguments are filled in a single pass, so
// the pasted routine's text is not searched for placeholders again.
QString Gatilho_Resumo_Garcons() {
    return QStringLiteral(
               "CREATE OR ALTER TRIGGER GARCONS_RESUMO_AIUD FOR MESAS_DESCRICAO_MOV AFTER INSERT OR UPDATE OR DELETE AS\n"
               "  DECLARE PROCEDURE PEDIDO (P_PEDIDO INTEGER, P_GARCOM CHAR(250), P_LINHAS INTEGER, P_NT INTEGER,\n"
               "    P_TOTAL NUMERIC(18,4)) AS\n"
               "  BEGIN\n"
               "    IF (P_PEDIDO IS NULL) THEN EXIT;\n"
               "    UPDATE GARCONS_PEDIDOS SET LINHAS = LINHAS + :P_LINHAS, N_TOTAL = N_TOTAL + :P_NT, TOTAL = TOTAL + :P_TOTAL\n"
               "      WHERE CD_PEDIDO = :P_PEDIDO AND GARCOM IS NOT DISTINCT FROM :P_GARCOM AND TRANSACAO = CURRENT_TRANSACTION;\n"
               "    IF (ROW_COUNT = 0) THEN\n"
               "      INSERT INTO GARCONS_PEDIDOS (CD_PEDIDO, GARCOM, LINHAS, N_TOTAL, TOTAL, TRANSACAO) VALUES (:P_PEDIDO,\n"
               "        :P_GARCOM, :P_LINHAS, :P_NT, :P_TOTAL, CURRENT_TRANSACTION);\n"
               "  END\n"
               "%1"
               "BEGIN\n"
               "  IF (RDB$GET_CONTEXT('USER_TRANSACTION', '%2') = 'LOTE') THEN EXIT;\n"
               "  IF (UPDATING AND NEW.CD_PEDIDO IS NOT DISTINCT FROM OLD.CD_PEDIDO AND NEW.DATA_MOVIMENTO IS NOT DISTINCT FROM\n"
               "      OLD.DATA_MOVIMENTO AND NEW.GARCOM IS NOT DISTINCT FROM OLD.GARCOM AND NEW.CODIGO IS NOT DISTINCT FROM OLD.CODIGO\n"
               "      AND NEW.NOME IS NOT DISTINCT FROM OLD.NOME AND NEW.QTD IS NOT DISTINCT FROM OLD.QTD\n"
               "      AND NEW.TOTAL IS NOT DISTINCT FROM OLD.TOTAL) THEN EXIT;\n"
               "  IF (NOT INSERTING) THEN\n"
               "  BEGIN\n"
               "    EXECUTE PROCEDURE PEDIDO(%3);\n"
               "    EXECUTE PROCEDURE SOMAR(%4);\n"
               "  END\n"
               "  IF (NOT DELETING) THEN\n"
               "  BEGIN\n"
               "    EXECUTE PROCEDURE PEDIDO(%5);\n"
               "    EXECUTE PROCEDURE SOMAR(%6);\n"
               "  END\n"
               "END")
        .arg(somarPsql(), kContexto, pedidoDoItem("OLD", -1), parteDoItem("OLD", -1), pedidoDoItem("NEW", 1),
             parteDoItem("NEW", 1));
}
