#include "support/nuvem_app.h"

#include "shell/banco/esquema_base.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// A local column type in MariaDB terms.
QString tipoMariaDB(QString tipo) {
    tipo = tipo.trimmed();
    const QString maiusculo = tipo.toUpper();
    QString resto;
    const int def = maiusculo.indexOf(QLatin1String(" DEFAULT "));
    if (def >= 0) {
        resto = tipo.mid(def);
        tipo = tipo.left(def).trimmed();
    }
    const QString t = tipo.toUpper();
    QString base;
    if (t == QLatin1String("D_STRING") || t.startsWith(QLatin1String("CHAR("))) base = QStringLiteral("varchar(255)");
    else if (t == QLatin1String("D_INTEIRO") || t == QLatin1String("INTEGER")) base = QStringLiteral("int(11)");
    else if (t == QLatin1String("MOEDA")) base = QStringLiteral("decimal(18,4)");
    else if (t == QLatin1String("BLOB_DADOS") || t.startsWith(QLatin1String("BLOB SUB_TYPE 0"))) base = QStringLiteral("mediumblob");
    else if (t.startsWith(QLatin1String("BLOB"))) base = QStringLiteral("mediumtext");
    else if (t.startsWith(QLatin1String("NUMERIC"))) base = QStringLiteral("decimal") + tipo.mid(tipo.indexOf(QLatin1Char('(')));
    else base = tipo;  // DATE, TIME, VARCHAR(n), SMALLINT, ...
    return base + resto;
}

// "NAME TYPE, NAME TYPE(a,b), ..." split at the commas outside parentheses.
QStringList colunas(const QString &lista) {
    QStringList saida;
    int nivel = 0, inicio = 0;
    for (int i = 0; i < lista.size(); ++i) {
        const QChar c = lista.at(i);
        if (c == QLatin1Char('(')) ++nivel;
        else if (c == QLatin1Char(')')) --nivel;
        else if (c == QLatin1Char(',') && nivel == 0) {
            saida << lista.mid(inicio, i - inicio).trimmed();
            inicio = i + 1;
        }
    }
    saida << lista.mid(inicio).trimmed();
    return saida;
}

bool rodar(QSqlDatabase &nuvem, const QString &sql, QString *erro) {
    QSqlQuery q(nuvem);
    if (q.exec(sql)) return true;
    if (erro) *erro = sql.left(200) + QStringLiteral(": ") + q.lastError().text();
    return false;
}

} // namespace

QStringList tabelasEspelhoApp() {
    return {QStringLiteral("pedidos"), QStringLiteral("pedidos_recebimento"), QStringLiteral("recebimento"),
            QStringLiteral("recebimento_mov"), QStringLiteral("ifood_pedidos"), QStringLiteral("despesas"),
            QStringLiteral("livro_caixa"), QStringLiteral("monitor_producao")};
}

bool criarNuvemApp(QSqlDatabase nuvem, QString *erro) {
    QFile arquivo(QStringLiteral(VELKARO_SOURCE_DIR "/tests/support/nuvem_app.sql"));
    if (!arquivo.open(QIODevice::ReadOnly)) {
        if (erro) *erro = QStringLiteral("nuvem_app.sql: ") + arquivo.errorString();
        return false;
    }
    QString texto;
    for (const QString &linha : QString::fromUtf8(arquivo.readAll()).split(QLatin1Char('\n')))
        if (!linha.trimmed().startsWith(QLatin1String("--"))) texto += linha + QLatin1Char('\n');
    for (const QString &comando : texto.split(QRegularExpression(QStringLiteral(";\\s*\\n")))) {
        if (comando.trimmed().isEmpty()) continue;
        if (!rodar(nuvem, comando, erro)) return false;
    }
    const QStringList espelhos = tabelasEspelhoApp();
    for (const TabelaBase &t : Tabelas_Base()) {
        for (const char *nome : {t.nome, t.gemea}) {
            if (!nome || !espelhos.contains(QString::fromLatin1(nome).toLower())) continue;
            QStringList definicoes;
            for (const QString &c : colunas(QLatin1String(t.colunas))) {
                const int espaco = c.indexOf(QLatin1Char(' '));
                definicoes << QStringLiteral("`%1` %2").arg(c.left(espaco), tipoMariaDB(c.mid(espaco + 1)));
            }
            const QString tabela = QString::fromLatin1(nome).toLower();
            if (!rodar(nuvem, QStringLiteral("DROP TABLE IF EXISTS ") + tabela, erro)) return false;
            if (!rodar(nuvem, QStringLiteral("CREATE TABLE %1 (%2) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4")
                                  .arg(tabela, definicoes.join(QStringLiteral(", "))), erro))
                return false;
        }
    }
    return true;
}
