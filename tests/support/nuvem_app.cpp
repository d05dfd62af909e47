#include "support/nuvem_app.h"

#include "shell/banco/dm2.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"
#include "support/mariadb_servidor.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The columns of a local table as the open test database has them (the base layout and every
// column the schema upgrade added), in MariaDB terms and in the same order.
QStringList colunasLocais(const QString &tabela) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral(
        "select trim(rf.rdb$field_name), f.rdb$field_type, coalesce(f.rdb$field_scale, 0), coalesce(f.rdb$field_precision, 0), "
        "coalesce(f.rdb$character_length, 0), coalesce(f.rdb$field_sub_type, 0) from rdb$relation_fields rf "
        "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source where upper(rf.rdb$relation_name) = upper(:t) "
        "order by rf.rdb$field_position"));
    q->ParamByName(QStringLiteral("t"), tabela);
    q->Open();
    QStringList saida;
    for (; !q->Eof(); q->Next()) {
        const int tipo = q->Fields(1).AsInteger();
        const int escala = -q->Fields(2).AsInteger();
        const int precisao = q->Fields(3).AsInteger();
        QString t;
        if (escala > 0) t = QStringLiteral("decimal(%1,%2)").arg(precisao > 0 ? precisao : 18).arg(escala);
        else if (tipo == 7) t = QStringLiteral("smallint");
        else if (tipo == 8) t = QStringLiteral("int(11)");
        else if (tipo == 16) t = QStringLiteral("bigint");
        else if (tipo == 10 || tipo == 27) t = QStringLiteral("double");
        else if (tipo == 12) t = QStringLiteral("date");
        else if (tipo == 13) t = QStringLiteral("time");
        else if (tipo == 35) t = QStringLiteral("datetime");
        else if (tipo == 14 || tipo == 37) t = QStringLiteral("varchar(%1)").arg(qMax(255, q->Fields(4).AsInteger()));
        else if (tipo == 261) t = q->Fields(5).AsInteger() == 1 ? QStringLiteral("mediumtext") : QStringLiteral("mediumblob");
        else t = QStringLiteral("varchar(255)");
        saida << QStringLiteral("`%1` %2").arg(q->Fields(0).AsString(), t);
    }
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
    for (const QString &tabela : tabelasEspelhoApp())
        if (!criarTabelaEspelho(nuvem, tabela, erro)) return false;
    return true;
}

bool criarTabelaEspelho(QSqlDatabase nuvem, const QString &tabela, QString *erro) {
    const QStringList definicoes = colunasLocais(tabela);
    if (definicoes.isEmpty()) {
        if (erro) *erro = QStringLiteral("a tabela local %1 não foi encontrada").arg(tabela);
        return false;
    }
    if (!rodar(nuvem, QStringLiteral("DROP TABLE IF EXISTS ") + tabela, erro)) return false;
    return rodar(nuvem, QStringLiteral("CREATE TABLE %1 (%2) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4")
                            .arg(tabela, definicoes.join(QStringLiteral(", "))), erro);
}

void escreverEnderecoNuvem(TIniFile &e, const MariaDBServidor &s) {
    e.WriteString(kSecaoIni, QStringLiteral("servidor_host"), s.host());
    e.WriteString(kSecaoIni, QStringLiteral("servidor_host_porta"), QString::number(s.porta()));
    e.WriteString(kSecaoIni, QStringLiteral("servidor_usuario"), s.usuario());
    e.WriteString(kSecaoIni, QStringLiteral("servidor_senha"), s.senha());
    e.WriteString(kSecaoIni, QStringLiteral("servidor_banco"), s.banco());
}

ReligarNuvemAoSair::~ReligarNuvemAoSair() { mariadbServidor().religar(); }
