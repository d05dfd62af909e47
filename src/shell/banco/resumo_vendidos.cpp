#include "shell/banco/resumo_vendidos.h"

#include "shell/banco/dm2.h"
#include "shell/banco/resumo_sql.h"

namespace {

const QStringList kChave = {QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("OPERADOR")};
const QString kContexto = QStringLiteral("VELKARO_RESUMO_VENDIDOS");

QString hashChave(const QString &codigo, const QString &nome, const QString &operador) {
    return Sql_Hash_Chave_Resumo({codigo, nome, operador});
}

QString mesmaChave(const QString &alias) { return Sql_Mesma_Chave_Resumo(kChave, alias); }

QString chaves(const QString &origem, bool todas) {
    return Sql_Chaves_Resumo(QStringLiteral("PRODUTOS_VENDIDOS_CHAVES"), QStringLiteral("GEN_PRODUTOS_VENDIDOS_CHAVE"), kChave,
                             origem, QStringLiteral("DATA"), todas);
}

void executar(const QString &sql) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(sql);
    q->ExecSQL();
}

} // namespace

QStringList Comandos_Somar_Vendidos(const QString &origem, bool refazer) {
    const QString hash = hashChave(QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("OPERADOR"));
    QStringList l;
    if (refazer) {
        // The whole history (a year is a million and a half items) with the tables of sums empty:
        // the keys are its distinct texts, hashed once each, not once per item (the engine's
        // string work on an item's three wide texts costs more than reading it), and each item
        // finds its key by a hash join on the texts, so the day's grouping sorts narrow rows.
        l << chaves(origem, true);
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
    l << chaves(origem, false);
    // A day's rows, and a month's, grouped from the items themselves (the live day's few).
    const std::pair<const char *, const char *> niveis[] = {{"D", "DATA"}, {"M", "DATEADD(1 - EXTRACT(DAY FROM DATA) DAY TO DATA)"}};
    for (const auto &[nivel, data] : niveis) {
        l << QStringLiteral(
                 "INSERT INTO PRODUTOS_VENDIDOS_RESUMO (NIVEL, DATA, CHAVE, EST_ATUAL, LINHAS, N_QUANTIDADE, N_TOTAL, N_CUSTO, "
                 "QUANTIDADE, TOTAL, CUSTO_TOTAL, TRANSACAO) "
                 "SELECT '%1', G.DIA, (SELECT FIRST 1 K.CHAVE FROM PRODUTOS_VENDIDOS_CHAVES K WHERE K.HASH = G.H AND %4), "
                 "G.EST_ATUAL, G.LINHAS, G.NQ, G.NT, G.NC, G.Q, G.T, G.C, CURRENT_TRANSACTION FROM "
                 "(SELECT %2 AS DIA, %3 AS H, CODIGO, NOME, OPERADOR, EST_ATUAL, COUNT(*) AS LINHAS, "
                 "COUNT(QUANTIDADE) AS NQ, COUNT(TOTAL) AS NT, COUNT(CUSTO_TOTAL) AS NC, COALESCE(SUM(QUANTIDADE), 0) AS Q, "
                 "COALESCE(SUM(TOTAL), 0) AS T, COALESCE(SUM(CUSTO_TOTAL), 0) AS C FROM %5 WHERE DATA IS NOT NULL "
                 "GROUP BY 1, 2, 3, 4, 5, 6) G")
                 .arg(QLatin1String(nivel), QLatin1String(data), hash, mesmaChave(QStringLiteral("G")), origem);
    }
    return l;
}

void Arquivar_Produtos_Vendidos() {
    // The insert below is summed by the grouped statements, not row by row by the trigger.
    executar(Sql_Resumo_Em_Lote(kContexto, true));
    for (const QString &sql : Comandos_Somar_Vendidos(QStringLiteral("produtos_vendidos"), false)) executar(sql);
    executar(QStringLiteral("insert into produtos_vendidos_mov select * from produtos_vendidos"));
    executar(Sql_Resumo_Em_Lote(kContexto, false));
}

QStringList Comandos_Dobrar_Vendidos(const QString &onde) {
    return Sql_Dobrar_Resumo(QStringLiteral("PRODUTOS_VENDIDOS_RESUMO"), QStringLiteral("CHAVE, EST_ATUAL"),
                             {QStringLiteral("LINHAS"), QStringLiteral("N_QUANTIDADE"), QStringLiteral("N_TOTAL"),
                              QStringLiteral("N_CUSTO"), QStringLiteral("QUANTIDADE"), QStringLiteral("TOTAL"),
                              QStringLiteral("CUSTO_TOTAL")},
                             onde);
}

QStringList Comandos_Zerar_Resumo_Vendidos() {
    return {Sql_Resumo_Em_Lote(kContexto, true), QStringLiteral("DELETE FROM PRODUTOS_VENDIDOS_RESUMO"), QStringLiteral("DELETE FROM PRODUTOS_VENDIDOS_CHAVES")};
}

QString Gatilho_Resumo_Vendidos() {
    const QString hash = hashChave(QStringLiteral("P_CODIGO"), QStringLiteral("P_NOME"), QStringLiteral("P_OPERADOR"));
    return QStringLiteral(
               "CREATE OR ALTER TRIGGER PRODUTOS_VENDIDOS_RESUMO_AIUD FOR PRODUTOS_VENDIDOS_MOV AFTER INSERT OR UPDATE OR DELETE AS\n"
               "  DECLARE PROCEDURE SOMAR (P_DATA DATE, P_CODIGO CHAR(250), P_NOME CHAR(250), P_OPERADOR CHAR(250),\n"
               "    P_EST NUMERIC(18,4), P_SINAL INTEGER, P_QTD NUMERIC(18,4), P_TOTAL NUMERIC(18,4), P_CUSTO NUMERIC(18,4)) AS\n"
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
               "      UPDATE PRODUTOS_VENDIDOS_RESUMO SET LINHAS = LINHAS + :P_SINAL,\n"
               "        N_QUANTIDADE = N_QUANTIDADE + IIF(:P_QTD IS NULL, 0, :P_SINAL), N_TOTAL = N_TOTAL + IIF(:P_TOTAL IS NULL, 0, :P_SINAL),\n"
               "        N_CUSTO = N_CUSTO + IIF(:P_CUSTO IS NULL, 0, :P_SINAL), QUANTIDADE = QUANTIDADE + COALESCE(:P_SINAL * :P_QTD, 0),\n"
               "        TOTAL = TOTAL + COALESCE(:P_SINAL * :P_TOTAL, 0), CUSTO_TOTAL = CUSTO_TOTAL + COALESCE(:P_SINAL * :P_CUSTO, 0)\n"
               "        WHERE NIVEL = :V_NIVEL AND DATA = :V_DIA AND CHAVE = :V_CHAVE AND EST_ATUAL IS NOT DISTINCT FROM :P_EST\n"
               "        AND TRANSACAO = CURRENT_TRANSACTION;\n"
               "      IF (ROW_COUNT = 0) THEN\n"
               "        INSERT INTO PRODUTOS_VENDIDOS_RESUMO (NIVEL, DATA, CHAVE, EST_ATUAL, LINHAS, N_QUANTIDADE, N_TOTAL, N_CUSTO,\n"
               "          QUANTIDADE, TOTAL, CUSTO_TOTAL, TRANSACAO) VALUES (:V_NIVEL, :V_DIA, :V_CHAVE, :P_EST, :P_SINAL,\n"
               "          IIF(:P_QTD IS NULL, 0, :P_SINAL), IIF(:P_TOTAL IS NULL, 0, :P_SINAL), IIF(:P_CUSTO IS NULL, 0, :P_SINAL),\n"
               "          COALESCE(:P_SINAL * :P_QTD, 0), COALESCE(:P_SINAL * :P_TOTAL, 0), COALESCE(:P_SINAL * :P_CUSTO, 0),\n"
               "          CURRENT_TRANSACTION);\n"
               "      IF (V_NIVEL = 'D') THEN\n"
               "      BEGIN\n"
               "        V_NIVEL = 'M';\n"
               "        V_DIA = DATEADD(1 - EXTRACT(DAY FROM P_DATA) DAY TO P_DATA);\n"
               "      END\n"
               "      ELSE V_NIVEL = NULL;\n"
               "    END\n"
               "  END\n"
               "BEGIN\n"
               "  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'VELKARO_RESUMO_VENDIDOS') = 'LOTE') THEN EXIT;\n"
               "  IF (UPDATING AND NEW.DATA IS NOT DISTINCT FROM OLD.DATA AND NEW.CODIGO IS NOT DISTINCT FROM OLD.CODIGO\n"
               "      AND NEW.NOME IS NOT DISTINCT FROM OLD.NOME AND NEW.OPERADOR IS NOT DISTINCT FROM OLD.OPERADOR\n"
               "      AND NEW.EST_ATUAL IS NOT DISTINCT FROM OLD.EST_ATUAL AND NEW.QUANTIDADE IS NOT DISTINCT FROM OLD.QUANTIDADE\n"
               "      AND NEW.TOTAL IS NOT DISTINCT FROM OLD.TOTAL AND NEW.CUSTO_TOTAL IS NOT DISTINCT FROM OLD.CUSTO_TOTAL) THEN EXIT;\n"
               "  IF (NOT INSERTING) THEN EXECUTE PROCEDURE SOMAR(OLD.DATA, OLD.CODIGO, OLD.NOME, OLD.OPERADOR, OLD.EST_ATUAL, -1,\n"
               "    OLD.QUANTIDADE, OLD.TOTAL, OLD.CUSTO_TOTAL);\n"
               "  IF (NOT DELETING) THEN EXECUTE PROCEDURE SOMAR(NEW.DATA, NEW.CODIGO, NEW.NOME, NEW.OPERADOR, NEW.EST_ATUAL, 1,\n"
               "    NEW.QUANTIDADE, NEW.TOTAL, NEW.CUSTO_TOTAL);\n"
               "END")
        .arg(hash);
}

TPartesPeriodo Partes_Do_Periodo(const QDate &inicio, const QDate &fim) {
    TPartesPeriodo p;
    const QDate primeiro = inicio.day() == 1 ? inicio : QDate(inicio.year(), inicio.month(), 1).addMonths(1);
    const QDate ultimoFim = fim.day() == fim.daysInMonth() ? fim : QDate(fim.year(), fim.month(), 1).addDays(-1);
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
    p.mes_fim = QDate(ultimoFim.year(), ultimoFim.month(), 1);
    p.dias1_inicio = inicio;
    p.dias1_fim = primeiro.addDays(-1);
    p.dias2_inicio = ultimoFim.addDays(1);
    p.dias2_fim = fim;
    return p;
}
