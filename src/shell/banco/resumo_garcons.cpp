#include "shell/banco/resumo_garcons.h"

#include "shell/banco/resumo_sql.h"

namespace {

const QStringList kChave = {QStringLiteral("GARCOM"), QStringLiteral("CODIGO"), QStringLiteral("NOME")};

QString hashChave(const QString &garcom, const QString &codigo, const QString &nome) {
    return Sql_Hash_Chave_Resumo({garcom, codigo, nome});
}

QString mesmaChave(const QString &alias) { return Sql_Mesma_Chave_Resumo(kChave, alias); }

QString chaves(const QString &origem, bool todas) {
    return Sql_Chaves_Resumo(QStringLiteral("GARCONS_CHAVES"), QStringLiteral("GEN_GARCONS_CHAVE"), kChave, origem,
                             QStringLiteral("DATA_MOVIMENTO"), todas);
}

const QString kColunasResumo =
    QStringLiteral("NIVEL, DATA, CHAVE, LINHAS, N_QTD, N_TOTAL, QTD, TOTAL, TRANSACAO");

const QString kContexto = QStringLiteral("VELKARO_RESUMO_GARCONS");

QString emLote(bool ligar) { return Sql_Resumo_Em_Lote(kContexto, ligar); }

// The sums per order and waiter of the items of `origem` (an item without an order joins no table).
QString somarPedidos(const QString &origem) {
    return QStringLiteral("INSERT INTO GARCONS_PEDIDOS (CD_PEDIDO, GARCOM, LINHAS, N_TOTAL, TOTAL, TRANSACAO) "
                          "SELECT CD_PEDIDO, GARCOM, COUNT(*), COUNT(TOTAL), COALESCE(SUM(TOTAL), 0), CURRENT_TRANSACTION "
                          "FROM %1 WHERE CD_PEDIDO IS NOT NULL GROUP BY 1, 2")
        .arg(origem);
}

} // namespace

QStringList Comandos_Somar_Garcons(const QString &origem, bool refazer) {
    const QString hash = hashChave(QStringLiteral("GARCOM"), QStringLiteral("CODIGO"), QStringLiteral("NOME"));
    QStringList l;
    if (refazer) {
        // The whole history with the tables of sums empty: the keys are its distinct texts, hashed
        // once each, and each item finds its key by a hash join on the texts, so the day's grouping
        // sorts narrow rows; the months from the days' rows.
        l << chaves(origem, true);
        l << QStringLiteral("INSERT INTO GARCONS_RESUMO (%1) SELECT 'D', P.DATA_MOVIMENTO, K.CHAVE, COUNT(*), COUNT(P.QTD), "
                            "COUNT(P.TOTAL), COALESCE(SUM(P.QTD), 0), COALESCE(SUM(P.TOTAL), 0), CURRENT_TRANSACTION FROM %2 P "
                            "JOIN GARCONS_CHAVES K ON %3 WHERE P.DATA_MOVIMENTO IS NOT NULL GROUP BY 2, 3")
                 .arg(kColunasResumo, origem, mesmaChave(QStringLiteral("P")));
        l << QStringLiteral("INSERT INTO GARCONS_RESUMO (%1) SELECT 'M', DATEADD(1 - EXTRACT(DAY FROM DATA) DAY TO DATA), CHAVE, "
                            "SUM(LINHAS), SUM(N_QTD), SUM(N_TOTAL), SUM(QTD), SUM(TOTAL), CURRENT_TRANSACTION "
                            "FROM GARCONS_RESUMO WHERE NIVEL = 'D' GROUP BY 2, 3")
                 .arg(kColunasResumo);
        l << somarPedidos(origem);
        return l;
    }
    l << chaves(origem, false);
    // A day's rows, and a month's, grouped from the day's few items.
    const std::pair<const char *, const char *> niveis[] = {
        {"D", "DATA_MOVIMENTO"}, {"M", "DATEADD(1 - EXTRACT(DAY FROM DATA_MOVIMENTO) DAY TO DATA_MOVIMENTO)"}};
    for (const auto &[nivel, data] : niveis) {
        l << QStringLiteral("INSERT INTO GARCONS_RESUMO (%6) "
                            "SELECT '%1', G.DIA, (SELECT FIRST 1 K.CHAVE FROM GARCONS_CHAVES K WHERE K.HASH = G.H AND %4), "
                            "G.LINHAS, G.NQ, G.NT, G.Q, G.T, CURRENT_TRANSACTION FROM "
                            "(SELECT %2 AS DIA, %3 AS H, GARCOM, CODIGO, NOME, COUNT(*) AS LINHAS, COUNT(QTD) AS NQ, "
                            "COUNT(TOTAL) AS NT, COALESCE(SUM(QTD), 0) AS Q, COALESCE(SUM(TOTAL), 0) AS T FROM %5 "
                            "WHERE DATA_MOVIMENTO IS NOT NULL GROUP BY 1, 2, 3, 4, 5) G")
                 .arg(QLatin1String(nivel), QLatin1String(data), hash, mesmaChave(QStringLiteral("G")), origem,
                      kColunasResumo);
    }
    l << somarPedidos(origem);
    return l;
}

QStringList Comandos_Arquivar_Itens_Mesa() {
    // The insert is summed by the grouped statements, not row by row by the trigger.
    return QStringList{emLote(true)} + Comandos_Somar_Garcons(QStringLiteral("mesas_descricao"), false) +
           QStringList{QStringLiteral("insert into mesas_descricao_mov select * from mesas_descricao"), emLote(false)};
}

QStringList Comandos_Dobrar_Garcons(const QString &onde) {
    return Sql_Dobrar_Resumo(QStringLiteral("GARCONS_RESUMO"), QStringLiteral("CHAVE"),
                             {QStringLiteral("LINHAS"), QStringLiteral("N_QTD"), QStringLiteral("N_TOTAL"),
                              QStringLiteral("QTD"), QStringLiteral("TOTAL")},
                             onde);
}

QStringList Comandos_Zerar_Resumo_Garcons() {
    return {emLote(true), QStringLiteral("DELETE FROM GARCONS_PEDIDOS"), QStringLiteral("DELETE FROM GARCONS_RESUMO"),
            QStringLiteral("DELETE FROM GARCONS_CHAVES")};
}

QString Gatilho_Resumo_Garcons() {
    const QString hash = hashChave(QStringLiteral("P_GARCOM"), QStringLiteral("P_CODIGO"), QStringLiteral("P_NOME"));
    return QStringLiteral(
               "CREATE OR ALTER TRIGGER GARCONS_RESUMO_AIUD FOR MESAS_DESCRICAO_MOV AFTER INSERT OR UPDATE OR DELETE AS\n"
               "  DECLARE PROCEDURE SOMAR (P_PEDIDO INTEGER, P_DATA DATE, P_GARCOM CHAR(250), P_CODIGO CHAR(250), P_NOME CHAR(250),\n"
               "    P_SINAL INTEGER, P_QTD NUMERIC(18,4), P_TOTAL NUMERIC(18,4)) AS\n"
               "    DECLARE V_CHAVE INTEGER;\n"
               "    DECLARE V_HASH BIGINT;\n"
               "    DECLARE V_NIVEL CHAR(1);\n"
               "    DECLARE V_DIA DATE;\n"
               "  BEGIN\n"
               "    IF (P_PEDIDO IS NOT NULL) THEN\n"
               "    BEGIN\n"
               "      UPDATE GARCONS_PEDIDOS SET LINHAS = LINHAS + :P_SINAL, N_TOTAL = N_TOTAL + IIF(:P_TOTAL IS NULL, 0, :P_SINAL),\n"
               "        TOTAL = TOTAL + COALESCE(:P_SINAL * :P_TOTAL, 0)\n"
               "        WHERE CD_PEDIDO = :P_PEDIDO AND GARCOM IS NOT DISTINCT FROM :P_GARCOM AND TRANSACAO = CURRENT_TRANSACTION;\n"
               "      IF (ROW_COUNT = 0) THEN\n"
               "        INSERT INTO GARCONS_PEDIDOS (CD_PEDIDO, GARCOM, LINHAS, N_TOTAL, TOTAL, TRANSACAO) VALUES (:P_PEDIDO,\n"
               "          :P_GARCOM, :P_SINAL, IIF(:P_TOTAL IS NULL, 0, :P_SINAL), COALESCE(:P_SINAL * :P_TOTAL, 0), CURRENT_TRANSACTION);\n"
               "    END\n"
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
               "      UPDATE GARCONS_RESUMO SET LINHAS = LINHAS + :P_SINAL, N_QTD = N_QTD + IIF(:P_QTD IS NULL, 0, :P_SINAL),\n"
               "        N_TOTAL = N_TOTAL + IIF(:P_TOTAL IS NULL, 0, :P_SINAL), QTD = QTD + COALESCE(:P_SINAL * :P_QTD, 0),\n"
               "        TOTAL = TOTAL + COALESCE(:P_SINAL * :P_TOTAL, 0)\n"
               "        WHERE NIVEL = :V_NIVEL AND DATA = :V_DIA AND CHAVE = :V_CHAVE AND TRANSACAO = CURRENT_TRANSACTION;\n"
               "      IF (ROW_COUNT = 0) THEN\n"
               "        INSERT INTO GARCONS_RESUMO (NIVEL, DATA, CHAVE, LINHAS, N_QTD, N_TOTAL, QTD, TOTAL, TRANSACAO) VALUES (:V_NIVEL,\n"
               "          :V_DIA, :V_CHAVE, :P_SINAL, IIF(:P_QTD IS NULL, 0, :P_SINAL), IIF(:P_TOTAL IS NULL, 0, :P_SINAL),\n"
               "          COALESCE(:P_SINAL * :P_QTD, 0), COALESCE(:P_SINAL * :P_TOTAL, 0), CURRENT_TRANSACTION);\n"
               "      IF (V_NIVEL = 'D') THEN\n"
               "      BEGIN\n"
               "        V_NIVEL = 'M';\n"
               "        V_DIA = DATEADD(1 - EXTRACT(DAY FROM P_DATA) DAY TO P_DATA);\n"
               "      END\n"
               "      ELSE V_NIVEL = NULL;\n"
               "    END\n"
               "  END\n"
               "BEGIN\n"
               "  IF (RDB$GET_CONTEXT('USER_TRANSACTION', '%2') = 'LOTE') THEN EXIT;\n"
               "  IF (UPDATING AND NEW.CD_PEDIDO IS NOT DISTINCT FROM OLD.CD_PEDIDO AND NEW.DATA_MOVIMENTO IS NOT DISTINCT FROM\n"
               "      OLD.DATA_MOVIMENTO AND NEW.GARCOM IS NOT DISTINCT FROM OLD.GARCOM AND NEW.CODIGO IS NOT DISTINCT FROM OLD.CODIGO\n"
               "      AND NEW.NOME IS NOT DISTINCT FROM OLD.NOME AND NEW.QTD IS NOT DISTINCT FROM OLD.QTD\n"
               "      AND NEW.TOTAL IS NOT DISTINCT FROM OLD.TOTAL) THEN EXIT;\n"
               "  IF (NOT INSERTING) THEN EXECUTE PROCEDURE SOMAR(OLD.CD_PEDIDO, OLD.DATA_MOVIMENTO, OLD.GARCOM, OLD.CODIGO, OLD.NOME,\n"
               "    -1, OLD.QTD, OLD.TOTAL);\n"
               "  IF (NOT DELETING) THEN EXECUTE PROCEDURE SOMAR(NEW.CD_PEDIDO, NEW.DATA_MOVIMENTO, NEW.GARCOM, NEW.CODIGO, NEW.NOME,\n"
               "    1, NEW.QTD, NEW.TOTAL);\n"
               "END")
        .arg(hash, kContexto);
}
