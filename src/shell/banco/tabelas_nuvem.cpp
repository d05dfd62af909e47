/*
 * Brings a cloud MariaDB/MySQL database up to the set of tables and columns the store needs, by
 * comparing its information_schema with two sources: a fixed list of app tables held here and the
 * layout read from the open local Firebird database through DM2. The check only reads and reports
 * whole tables that are missing. The creation reads the cloud catalogue once into memory and
 * updates that copy as statements succeed, so that later steps do not repeat work already done.
 * App tables come first, then the parameters row, then the mirror tables. Definitions are kept as
 * SQL text that is both sent to the server and parsed back into columns.
 */
#include "shell/banco/tabelas_nuvem.h"

#include "shell/banco/dm2.h"
#include "shell/banco/esquema_base.h"
#include "shell/banco/esquema_upgrade_mysql.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {

// One app table. The entries carry no key clause: chaveApp derives it for the live table, and the
// twin gets none.
struct TabelaApp {
    const char *nome;
    const char *gemea;  // history twin with the same columns in the same order, or nullptr
    // Sent as SQL and also parsed by colunasDaDefinicao, so each column must start with its name
    // in backticks. The exact spelling "`Id` int(11) NOT NULL AUTO_INCREMENT" matters too:
    // chaveApp looks for it at the start and the twin's definition is made by replacing it.
    const char *colunas;
};

// The app server's tables with the columns the program and the apps use. Text that nothing
// bounds is varchar(255); money and quantities are doubles, as the apps write them.
const TabelaApp kTabelasApp[] = {
    {"app_pedidos", "app_pedidos_mov",
     "`Id` int(11) NOT NULL AUTO_INCREMENT, `CD_PEDIDO` int(11) DEFAULT NULL, `CLIENTE` varchar(255) DEFAULT NULL, "
     "`STATUS` varchar(255) DEFAULT NULL, `DATA` varchar(50) DEFAULT NULL, `HORA` varchar(50) DEFAULT NULL, "
     "`valor_taxa_entrega` double DEFAULT NULL, `total` double DEFAULT NULL, `status2` varchar(50) DEFAULT NULL, "
     "`endereco` varchar(255) DEFAULT NULL, `numero` text DEFAULT NULL, `bairro` varchar(255) DEFAULT NULL, "
     "`complemento` varchar(400) DEFAULT NULL, `ponto_referencia` varchar(300) DEFAULT NULL, "
     "`cidade` varchar(100) DEFAULT NULL, `telefone` varchar(100) DEFAULT NULL, `MAC` varchar(100) DEFAULT NULL, "
     "`NUMERO_ENTREGA` int(11) DEFAULT NULL, `TIPO_PEDIDO` varchar(255) DEFAULT NULL, `F_PAGTO` varchar(255) DEFAULT NULL, "
     "`quem_cancelou` varchar(50) DEFAULT NULL, `STATUS1` varchar(50) DEFAULT NULL, `status1hora` varchar(50) DEFAULT NULL, "
     "`recebedor` varchar(150) DEFAULT NULL, `latitude` varchar(50) DEFAULT NULL, `longitude` varchar(50) DEFAULT NULL, "
     "`OBS` varchar(500) DEFAULT NULL, `TROCO_PARA` varchar(50) DEFAULT NULL, `status2hora` varchar(50) DEFAULT NULL, "
     "`STATUS3` varchar(50) DEFAULT NULL, `status3hora` varchar(50) DEFAULT NULL, `STATUS4` varchar(50) DEFAULT NULL, "
     "`status4hora` varchar(50) DEFAULT NULL, `primeiro_pedido` int(11) DEFAULT NULL, "
     "`latitude_real` varchar(50) DEFAULT NULL, `longitude_real` varchar(50) DEFAULT NULL, "
     "`entregando_pedido` varchar(100) DEFAULT NULL, `imgMotoboy` mediumblob DEFAULT NULL, `visivel` int(11) DEFAULT 0, "
     "`ENTREGADOR_CODIGO` varchar(255) DEFAULT NULL, `status_entrega` varchar(50) DEFAULT NULL, "
     "`obs_entregador` varchar(500) DEFAULT NULL, `FEITO_POR` varchar(255) DEFAULT NULL, `CD_ENTREGA` int(11) DEFAULT NULL"},
    {"app_pedidos_descricao", "app_pedidos_descricao_mov",
     "`Id` int(11) NOT NULL AUTO_INCREMENT, `CD_DESC` int(11) DEFAULT NULL, `CD_PEDIDO` int(11) DEFAULT NULL, "
     "`codigo` varchar(50) DEFAULT NULL, `nome` varchar(255) DEFAULT NULL, `obs` varchar(400) DEFAULT NULL, "
     "`qtd` double DEFAULT NULL, `unitario` double DEFAULT NULL, `total` double DEFAULT NULL, "
     "`adicionais` double DEFAULT NULL, `UNIDADE` varchar(10) DEFAULT NULL"},
    {"app_pedidos_descricao_adicion", "app_pedidos_descricao_adicion_mov",
     "`Id` int(11) NOT NULL AUTO_INCREMENT, `cd_desc` int(11) DEFAULT NULL, `CD_PEDIDO` int(11) DEFAULT NULL, "
     "`codigo` varchar(50) DEFAULT NULL, `nome` varchar(255) DEFAULT NULL, `QUANT` double DEFAULT NULL, "
     "`PRECO` double DEFAULT NULL"},
    {"app_pedidos_recebimento", "app_pedidos_recebimento_mov",
     "`Id` int(11) NOT NULL AUTO_INCREMENT, `cd_pedido` int(11) DEFAULT NULL, `fpagto` varchar(100) DEFAULT NULL, "
     "`valor` double DEFAULT NULL, `recebido` double DEFAULT NULL"},
    // One row (id 1); the schema upgrade adds the columns of its list (the Pix data, the
    // heartbeat, the business date, the company's state, the open tables).
    {"app_parametros", nullptr,
     "`id` int(11) NOT NULL, `cnpj` varchar(250) DEFAULT NULL, `preco_pizza` varchar(50) DEFAULT NULL, "
     "`atendimento_hora_ini1` varchar(10) DEFAULT NULL, `atendimento_hora_fim1` varchar(10) DEFAULT NULL, "
     "`atendimento_hora_ini2` varchar(10) DEFAULT NULL, `atendimento_hora_fim2` varchar(10) DEFAULT NULL, "
     "`MSG_LOJA_FECHADA` text DEFAULT NULL, `MSG_LOJA_PAUSA` text DEFAULT NULL, `loja_em_pausa` int(11) DEFAULT 0, "
     "`cd_pedido` int(11) DEFAULT 0, `cd_desc` int(11) DEFAULT 0, `movimento_aberto` int(11) DEFAULT 0, "
     "`msg_usuario` text DEFAULT NULL, `operante` varchar(10) DEFAULT NULL"},
    {"app_site_clientetemp", nullptr,
     "`Id` int(11) NOT NULL AUTO_INCREMENT, `mac` int(11) DEFAULT 0, `nome` varchar(255) DEFAULT NULL, "
     "`rua` varchar(255) DEFAULT NULL, `numero` varchar(255) DEFAULT NULL, `bairro` varchar(255) DEFAULT NULL, "
     "`complemento` varchar(255) DEFAULT NULL, `ponto_referencia` varchar(255) DEFAULT NULL, "
     "`telefone` varchar(255) DEFAULT NULL, `bairro_index` int(11) DEFAULT NULL, `cidade` varchar(255) DEFAULT NULL, "
     "`com_cordenadas` int(11) DEFAULT NULL, `latitude` varchar(255) DEFAULT NULL, `longitude` varchar(255) DEFAULT NULL"},
    {"app_site_bairros", nullptr,
     "`codigo` varchar(255) DEFAULT NULL, `bairro` varchar(255) DEFAULT NULL, `tempo` varchar(255) DEFAULT NULL, "
     "`taxa_entrega` decimal(18,4) DEFAULT NULL"},
    {"app_clientes", nullptr,
     "`nome` varchar(255) DEFAULT NULL, `telefone` varchar(255) DEFAULT NULL, `bloqueado` int(11) DEFAULT NULL"},
    {"ids_conectados", nullptr,
     "`ID_DISPOSITIVO` varchar(50) DEFAULT NULL, `MAC` varchar(255) DEFAULT NULL, `TIPO` varchar(50) DEFAULT NULL, "
     "`DATA` date DEFAULT NULL, `HORA` varchar(20) DEFAULT NULL"},
    {"app_log_mac", nullptr, "`mac` varchar(100) DEFAULT NULL, `data` datetime DEFAULT NULL"},
};

// The primary key of each app table that has one.
const char *chaveApp(const char *nome) {
    // Named by hand because its `id` is not AUTO_INCREMENT, so the prefix test below does not find
    // it. The key is also what lets the "insert ignore" of row 1 be repeated without adding a
    // second row.
    if (qstrcmp(nome, "app_parametros") == 0) return "id";
    for (const TabelaApp &t : kTabelasApp)
        if (qstrcmp(t.nome, nome) == 0 && QByteArray(t.colunas).startsWith("`Id` int(11) NOT NULL AUTO_INCREMENT")) return "Id";
    // Tables without an `Id`, such as app_clientes and app_log_mac, are made without a primary
    // key. History twin names end here too, since only the live names are compared.
    return nullptr;
}

// Local tables that are the program's own bookkeeping on this store's database (the outbox, the
// key counters, claims, locks, the identity), its log, and the country's city list: never copied.
const QSet<QString> &tabelasSoLocais() {
    // Names must be in lower case here: layoutLocal lowers each table name before it looks it up.
    static const QSet<QString> s = {QStringLiteral("sql_pendente"),          QStringLiteral("ch_primaria_contadores"),
                                    QStringLiteral("travas_chave"),          QStringLiteral("fechamentos_em_curso"),
                                    QStringLiteral("renovacoes_fechamento"), QStringLiteral("estoque_pendente"),
                                    QStringLiteral("estoque_pedido"),
                                    QStringLiteral("identidade_banco"),      QStringLiteral("log"),
                                    QStringLiteral("cidades")};
    return s;
}

// Mirror tables whose cloud layout is the cloud's own: the schema upgrade makes them, or their
// definition is a fixed one below.
bool feitaPeloUpgrade(const QString &nome) {
    // Only the upgrade's own list is consulted. A table found in it is neither reported as missing
    // nor created here, although its columns are still completed once it exists. The tables of
    // definicoesFixas are not in this test; Criar_Tabelas_Nuvem picks them up separately.
    for (const QString &t : Tabelas_Criadas_Upgrade_Nuvem())
        if (t.compare(nome, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Complete definitions used in place of the layout derived from the local table, looked up by
// lower-case name. They carry their own PRIMARY KEY clause, which colunasDaDefinicao skips. Local
// columns that a definition does not name are added afterwards by the completing step.
const QHash<QString, QString> &definicoesFixas() {
    static const QHash<QString, QString> d = {
        {QStringLiteral("pdv_descricao_temp"),
         QStringLiteral("`Id` int(11) NOT NULL AUTO_INCREMENT, `ip` varchar(255) DEFAULT NULL, `item` int(255) DEFAULT NULL, "
                        "`codigo` varchar(255) DEFAULT NULL, `descricao` varchar(255) DEFAULT NULL, "
                        "`desconto` decimal(10,2) DEFAULT NULL, `acrescimo` decimal(10,2) DEFAULT NULL, "
                        "`unitario` decimal(10,2) DEFAULT NULL, `total` decimal(10,2) DEFAULT NULL, "
                        "`quantidade` decimal(10,4) DEFAULT NULL, PRIMARY KEY (`Id`)")},
        {QStringLiteral("relacao_nfce"),
         QStringLiteral("`Id` int(11) NOT NULL AUTO_INCREMENT, `CODIGO` varchar(255) DEFAULT NULL, "
                        "`NUMERO_NFCE` int(10) DEFAULT NULL, `CHAVE_ACESSO` varchar(255) DEFAULT NULL, "
                        "`DATA_EMISSAO` varchar(20) DEFAULT NULL, `AUTORIZADA` varchar(255) DEFAULT NULL, "
                        "`XML_ARQUIVO` mediumblob DEFAULT NULL, PRIMARY KEY (`Id`)")},
    };
    return d;
}

struct ColunaLocal {
    // Keeps the case of the local catalogue; comparisons with the cloud lower it first.
    QString nome;
    // The bare type, without NULL or DEFAULT, which the callers append.
    QString tipo;  // MariaDB type
};

// The MariaDB type of a local column. Amounts keep the local four decimals, so that the cloud
// row holds the same value as the local one (a weight of 0,375 kg stays 0,375).
QString tipoNuvem(int tipo, int escala, int tamanho, int subtipo) {
    // Tested before the type because Firebird stores NUMERIC and DECIMAL as scaled integers: a
    // NUMERIC(18,4) arrives as type 16 with scale 4 and must become decimal(18,4), not bigint.
    if (escala > 0) return QStringLiteral("decimal(18,%1)").arg(escala);
    // The cases are the codes of rdb$fields.rdb$field_type, Firebird's own numbering of column
    // types.
    switch (tipo) {
    case 7: return QStringLiteral("smallint");
    case 8: return QStringLiteral("int(11)");
    case 16: return QStringLiteral("bigint");
    case 10:
    case 27: return QStringLiteral("double");
    case 12: return QStringLiteral("date");
    case 13: return QStringLiteral("time");
    case 35: return QStringLiteral("datetime");
    case 14:
    // Short columns are widened, so a local VARCHAR(10) becomes varchar(255). A length of 255
    // still gives varchar(255), while 256 gives text.
    case 37: return tamanho > 255 ? QStringLiteral("text") : QStringLiteral("varchar(255)");
    // Blob subtype 1 is Firebird's text blob; other subtypes are kept as bytes.
    case 261: return subtipo == 1 ? QStringLiteral("mediumtext") : QStringLiteral("mediumblob");
    default: return QStringLiteral("varchar(255)");
    }
}

// Every user table of the local database with its columns in their order, names in lower case.
QList<std::pair<QString, QList<ColunaLocal>>> layoutLocal() {
    auto q = DM2->Nova_Consulta();
    // The system flag and the view test leave only the user's tables. The names are trimmed
    // because the system tables can pad them with blanks, which would break the comparisons. The
    // order by is needed twice: the loop groups consecutive rows by table, and the field position
    // gives the column order of the mirror.
    q->SetSQL(QStringLiteral(
        "select trim(r.rdb$relation_name), trim(rf.rdb$field_name), f.rdb$field_type, coalesce(f.rdb$field_scale, 0), "
        "coalesce(f.rdb$character_length, 0), coalesce(f.rdb$field_sub_type, 0) from rdb$relations r "
        "join rdb$relation_fields rf on rf.rdb$relation_name = r.rdb$relation_name "
        "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
        "where coalesce(r.rdb$system_flag, 0) = 0 and r.rdb$view_blr is null "
        "order by r.rdb$relation_name, rf.rdb$field_position"));
    q->Open();
    QList<std::pair<QString, QList<ColunaLocal>>> saida;
    for (; !q->Eof(); q->Next()) {
        const QString tabela = q->Fields(0).AsString().toLower();
        if (tabelasSoLocais().contains(tabela)) continue;
        // A new entry starts when the table name changes, which works only because the rows arrive
        // sorted by table.
        if (saida.isEmpty() || saida.last().first != tabela) saida.append({tabela, {}});
        // Firebird records decimals as a negative scale (-4 for four places), so the sign is
        // turned for tipoNuvem.
        saida.last().second.append({q->Fields(1).AsString(),
                                    tipoNuvem(q->Fields(2).AsInteger(), -q->Fields(3).AsInteger(), q->Fields(4).AsInteger(),
                                              q->Fields(5).AsInteger())});
    }
    return saida;
}

// The history twins of the local layout (their rows come from the day close's copy of the live
// table, `Id` included, so their `Id` is a plain key that may repeat).
QSet<QString> gemeasLocais() {
    // Names are gathered in lower case to match those of layoutLocal.
    QSet<QString> s;
    for (const TabelaBase &b : Tabelas_Base())
        if (b.gemea) s.insert(QString::fromLatin1(b.gemea).toLower());
    for (const TabelaApp &t : kTabelasApp)
        if (t.gemea) s.insert(QString::fromLatin1(t.gemea));
    return s;
}

// Builds the column list of a mirror table. Local columns CODIGO (integer) and NOME (varchar 60)
// give "`Id` int(11) NOT NULL AUTO_INCREMENT, `CODIGO` int(11) DEFAULT NULL, `NOME` varchar(255)
// DEFAULT NULL, PRIMARY KEY (`Id`)". With `semLimite` the varchar columns become text.
QString definicaoEspelho(const QList<ColunaLocal> &colunas, bool gemea, bool semLimite) {
    QStringList d;
    bool temId = false;
    // MariaDB compares column names without case, so a local ID or id would clash with an added
    // `Id`. Such a table uses its own column as a plain nullable one, and no key clause is
    // written.
    for (const ColunaLocal &c : colunas) temId = temId || c.nome.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0;
    if (!temId) d << QStringLiteral("`Id` int(11) NOT NULL AUTO_INCREMENT");
    for (const ColunaLocal &c : colunas) {
        // A wide table of texts does not fit MariaDB's row as varchar columns; as text it does.
        const QString tipo = semLimite && c.tipo.startsWith(QLatin1String("varchar")) ? QStringLiteral("text") : c.tipo;
        d << QStringLiteral("`%1` %2 DEFAULT NULL").arg(c.nome, tipo);
    }
    // MariaDB requires an AUTO_INCREMENT column to be indexed. A history twin gets a non-unique
    // KEY, which satisfies that and still lets the same `Id` occur more than once.
    if (!temId) d << (gemea ? QStringLiteral("KEY (`Id`)") : QStringLiteral("PRIMARY KEY (`Id`)"));
    return d.join(QStringLiteral(", "));
}

// The lower-case names of the cloud's tables, and its columns as "table.column" in lower case.
struct CatalogoNuvem {
    // Lower case, so lookups must be made with lowered names.
    QSet<QString> tabelas;
    // Keys look like "app_pedidos.cd_pedido".
    QSet<QString> colunas;
};

// database() limits both queries to the schema the connection has selected, so tables of the same
// name in other databases on the server do not count as present. Query errors are left to the
// caller.
CatalogoNuvem lerCatalogo(TConexaoSql &nuvem) {
    CatalogoNuvem c;
    TConsulta q(nuvem);
    q.SetSQL(QStringLiteral("select table_name from information_schema.tables where table_schema = database()"));
    q.Open();
    for (; !q.Eof(); q.Next()) c.tabelas.insert(q.Fields(0).AsString().toLower());
    q.SetSQL(QStringLiteral("select table_name, column_name from information_schema.columns where table_schema = database()"));
    q.Open();
    for (; !q.Eof(); q.Next()) c.colunas.insert(q.Fields(0).AsString().toLower() + QLatin1Char('.') + q.Fields(1).AsString().toLower());
    return c;
}

// The column definitions of a CREATE TABLE list ("`name` type ..."), keys left out.
QList<std::pair<QString, QString>> colunasDaDefinicao(const QString &definicao) {
    // Splits a definition list into name and type pairs, for recording what a new table holds and
    // for adding columns to an existing one.
    QList<std::pair<QString, QString>> saida;
    // Only pieces that begin with a name in backticks match. "PRIMARY KEY (`Id`)" begins with a
    // word, so it is dropped below.
    static const QRegularExpression coluna(QStringLiteral("^`([^`]+)`\\s+(.*)$"));
    // Commas inside a type ("decimal(18,4)") are not separators.
    QStringList partes;
    // Depth of open parentheses; a comma separates columns only at depth 0. In "`taxa_entrega`
    // decimal(18,4) DEFAULT NULL" the comma is met at depth 1 and stays in the type.
    int nivel = 0;
    QString atual;
    for (const QChar ch : definicao) {
        if (ch == QLatin1Char('(')) ++nivel;
        if (ch == QLatin1Char(')')) --nivel;
        if (ch == QLatin1Char(',') && nivel == 0) {
            partes << atual.trimmed();
            atual.clear();
            continue;
        }
        atual += ch;
    }
    // The last column has no comma after it, so it is still waiting in `atual`.
    if (!atual.trimmed().isEmpty()) partes << atual.trimmed();
    for (const QString &p : partes) {
        const auto m = coluna.match(p);
        if (!m.hasMatch()) continue;
        // "int(11) NOT NULL AUTO_INCREMENT" is reduced to "int(11)", because the server refuses an
        // AUTO_INCREMENT column that is not a key. Other attributes, such as DEFAULT 0, are kept.
        QString tipo = m.captured(2);
        // An added column is never a key of its own.
        tipo.remove(QStringLiteral("NOT NULL AUTO_INCREMENT")).remove(QStringLiteral("PRIMARY KEY AUTO_INCREMENT"));
        saida.append({m.captured(1), tipo.trimmed()});
    }
    return saida;
}

}  // namespace

// Live tables and twins come out as written in the list, in lower case, which
// Tabelas_Ausentes_Nuvem relies on when it looks them up in the catalogue.
QStringList Tabelas_App_Nuvem() {
    QStringList l;
    for (const TabelaApp &t : kTabelasApp) {
        l << QString::fromLatin1(t.nome);
        if (t.gemea) l << QString::fromLatin1(t.gemea);
    }
    return l;
}

// The program's own bookkeeping tables are already filtered out by layoutLocal. The tables made by
// the cloud upgrade are still in this list; Tabelas_Ausentes_Nuvem takes them out.
QStringList Tabelas_Espelho_Nuvem() {
    QStringList l;
    for (const auto &[tabela, colunas] : layoutLocal()) l << tabela;
    return l;
}

// Compares whole tables only. A table that exists but lacks columns is not reported here;
// Criar_Tabelas_Nuvem completes it.
TTabelasAusentesNuvem Tabelas_Ausentes_Nuvem(TConexaoSql &nuvem) {
    const CatalogoNuvem c = lerCatalogo(nuvem);
    TTabelasAusentesNuvem a;
    for (const QString &t : Tabelas_App_Nuvem())
        if (!c.tabelas.contains(t)) a.app << t;
    for (const QString &t : Tabelas_Espelho_Nuvem())
        if (!c.tabelas.contains(t) && !feitaPeloUpgrade(t)) a.espelho << t;
    return a;
}

TResultadoCriacaoNuvem Criar_Tabelas_Nuvem(TConexaoSql &nuvem) {
    TResultadoCriacaoNuvem r;
    TConsulta q(nuvem);
    const QString opcoes = nuvem.dialeto().Opcoes_Tabela();
    // Runs one statement and turns a refusal into false, so the work can go on with the next one.
    // With `erro` the server's words go to the caller, who decides whether it is a failure;
    // without it the failure is recorded in `falhas` with the first 120 characters of the
    // statement.
    auto executar = [&](const QString &sql, QString *erro = nullptr) {
        try {
            q.SetSQL(sql);
            q.ExecSQL();
            return true;
        } catch (const ErroBanco &e) {
            if (erro) *erro = e.textoServidor();
            else r.falhas << sql.left(120) + QStringLiteral("…: ") + e.textoServidor().simplified();
            return false;
        }
    };
    CatalogoNuvem c;
    try {
        c = lerCatalogo(nuvem);
    } catch (const ErroBanco &e) {
        // Without the catalogue nothing can be told apart as present or missing, so no statement
        // is tried.
        r.falhas << QStringLiteral("information_schema: ") + e.textoServidor().simplified();
        return r;
    }
    // Does nothing for a table already in the catalogue. After a successful CREATE the table and
    // its columns are entered in the in-memory catalogue, so that a completing step that follows
    // finds nothing to add.
    auto criar = [&](const QString &tabela, const QString &definicao) {
        if (c.tabelas.contains(tabela)) return;
        // IF NOT EXISTS: another station may be making it at the same moment.
        if (executar(QStringLiteral("CREATE TABLE IF NOT EXISTS `%1` (%2)%3").arg(tabela, definicao, opcoes))) {
            r.criadas << tabela;
            c.tabelas.insert(tabela);
            for (const auto &col : colunasDaDefinicao(definicao)) c.colunas.insert(tabela + QLatin1Char('.') + col.first.toLower());
        }
    };
    auto completar = [&](const QString &tabela, const QList<std::pair<QString, QString>> &colunas) {
        // Absent at this point means that its creation failed or that it is left to the cloud
        // upgrade; an ALTER could only fail.
        if (!c.tabelas.contains(tabela)) return;
        for (const auto &[coluna, tipo] : colunas) {
            const QString chave = tabela + QLatin1Char('.') + coluna.toLower();
            if (c.colunas.contains(chave)) continue;
            QString erro;
            // The catalogue was read at the start, so another station may have added the column
            // since. The server's "Duplicate column" answer then means the goal is reached, and
            // the column is listed as added rather than as a failure.
            if (executar(QStringLiteral("ALTER TABLE `%1` ADD COLUMN `%2` %3").arg(tabela, coluna, tipo), &erro) ||
                erro.contains(QLatin1String("Duplicate column"), Qt::CaseInsensitive)) {
                r.colunas << tabela + QLatin1Char('.') + coluna;
                // Recorded so that the mirror pass does not try the same column again if the local
                // database has a table of this name.
                c.colunas.insert(chave);
            } else {
                r.falhas << QStringLiteral("%1.%2: %3").arg(tabela, coluna, erro.simplified());
            }
        }
    };

    // The app server's tables, each history twin right after its live table.
    for (const TabelaApp &t : kTabelasApp) {
        const QString nome = QString::fromLatin1(t.nome);
        QString definicao = QString::fromLatin1(t.colunas);
        // The key is appended only for the CREATE. The completing call below uses the bare list,
        // since it deals in columns alone.
        if (const char *chave = chaveApp(t.nome)) definicao += QStringLiteral(", PRIMARY KEY (`%1`)").arg(QLatin1String(chave));
        criar(nome, definicao);
        // Has no effect on a table made just above; it serves one that existed with fewer columns.
        completar(nome, colunasDaDefinicao(QString::fromLatin1(t.colunas)));
        if (t.gemea) {
            const QString gemea = QString::fromLatin1(t.gemea);
            // The same columns in the same order, without the key: the day close copies whole rows.
            QString colunasGemea = QString::fromLatin1(t.colunas);
            // The twin's `Id` becomes an ordinary nullable column in the same position, so copied
            // rows keep their original numbers and the server does not generate new ones.
            colunasGemea.replace(QStringLiteral("`Id` int(11) NOT NULL AUTO_INCREMENT"), QStringLiteral("`Id` int(11) DEFAULT NULL"));
            criar(gemea, colunasGemea);
        }
    }
    // Must follow the creation of app_parametros. If row 1 exists, the primary key makes the
    // server skip the insert, so its counters and state are not reset to zero.
    executar(QStringLiteral("insert ignore into app_parametros (id, cd_pedido, cd_desc, loja_em_pausa, movimento_aberto) "
                            "values (1, 0, 0, 0, 0)"));

    // The mirror tables, from the local layout.
    QList<std::pair<QString, QList<ColunaLocal>>> local;
    try {
        local = layoutLocal();
    } catch (const ErroBanco &e) {
        // The app tables are done by now, so the result returned still tells what was made for
        // them.
        r.falhas << QStringLiteral("banco local: ") + e.mensagem().simplified();
        return r;
    }
    const QSet<QString> gemeas = gemeasLocais();
    for (const auto &[tabela, colunas] : local) {
        // The catalogue already includes the app tables made above. A local table of the same name
        // therefore skips creation and only has its missing columns added.
        if (!feitaPeloUpgrade(tabela) && !c.tabelas.contains(tabela)) {
            const auto fixa = definicoesFixas().constFind(tabela);
            QList<std::pair<QString, QString>> feitas;
            if (fixa != definicoesFixas().constEnd()) {
                // `criar` reports its own outcome and records the columns; entering them again
                // below changes nothing, as the catalogue is a set.
                criar(tabela, *fixa);
                feitas = colunasDaDefinicao(*fixa);
            } else {
                QString erro;
                const QString sql = QStringLiteral("CREATE TABLE IF NOT EXISTS `%1` (%2)%3");
                const bool gemea = gemeas.contains(tabela);
                // The first attempt uses varchar columns and keeps its refusal in `erro`, out of
                // `falhas`. Whatever the reason for it, the same table is tried again with text
                // columns, and only a second refusal is reported.
                if (executar(sql.arg(tabela, definicaoEspelho(colunas, gemea, false), opcoes), &erro) ||
                    executar(sql.arg(tabela, definicaoEspelho(colunas, gemea, true), opcoes))) {
                    r.criadas << tabela;
                    c.tabelas.insert(tabela);
                    // Only the names in `feitas` are read afterwards, so the type may stay empty.
                    // `Id` is entered whether it was added or came from the local table.
                    feitas.append({QStringLiteral("Id"), QString()});
                    for (const ColunaLocal &col : colunas) feitas.append({col.nome, col.tipo});
                }
            }
            for (const auto &f : feitas) c.colunas.insert(tabela + QLatin1Char('.') + f.first.toLower());
        }
        QList<std::pair<QString, QString>> faltam;
        // The whole local layout is offered, and `completar` skips what the catalogue holds. For a
        // table just made that is every column of the derived layout; for an older one the
        // remainder is added, nullable, so existing rows get NULL there.
        for (const ColunaLocal &col : colunas) faltam.append({col.nome, col.tipo + QStringLiteral(" DEFAULT NULL")});
        completar(tabela, faltam);
    }
    return r;
}

// Expects at least one missing table: with both lists empty the sentence would have nothing after
// its colon. App tables are all named, while mirror tables are given as a count with a sample.
QString Mensagem_Tabelas_Ausentes(const TTabelasAusentesNuvem &ausentes, const QString &servidor) {
    QString texto = QStringLiteral("O banco de dados da nuvem %1 não tem as tabelas de que o programa precisa").arg(servidor);
    // The mirror tables by their count and the first names: an empty database lacks some hundred
    // and fifty, and a box naming them all is taller than the screen, its OK out of reach.
    const auto algumas = [](const QStringList &nomes) {
        // mid stops at the end of a shorter list. Six names are shown in full without an ellipsis;
        // with seven, the first six are followed by ", …".
        const QStringList primeiras = nomes.mid(0, 6);
        return primeiras.join(QStringLiteral(", ")) + (nomes.size() > primeiras.size() ? QStringLiteral(", …") : QString());
    };
    QStringList partes;
    if (!ausentes.app.isEmpty()) partes << QStringLiteral("as do aplicativo (%1)").arg(ausentes.app.join(QStringLiteral(", ")));
    if (!ausentes.espelho.isEmpty())
        partes << QStringLiteral("%1 tabela(s)-espelho das tabelas locais (%2)").arg(ausentes.espelho.size()).arg(algumas(ausentes.espelho));
    // With both kinds missing, the two parts are joined by " e "; with one, it stands alone.
    texto += QStringLiteral(": ") + partes.join(QStringLiteral(" e ")) + QStringLiteral(".\n\n");
    texto += QStringLiteral("Para criá-las: %1 (o programa cria todas, sem apagar nada).").arg(kCaminhoCriarTabelasNuvem);
    // Added only when app tables are missing; a lack of mirror tables alone does not bring this
    // line.
    if (!ausentes.app.isEmpty()) texto += QStringLiteral("\nAté lá esta estação trabalha só com o banco local.");
    return texto;
}

// Takes no connection, unlike the functions above, and passes on only the refused statements of
// the upgrade's result. An empty list means that none were reported.
QStringList Atualizar_Esquema_Nuvem(const QString &ufEmpresa) { return Criar_Campos_NovosMYSQL(ufEmpresa).falhas; }
