/*
 * Brings the cloud MySQL database up to the layout the program's mirror writes to, by comparing a
 * fixed list of steps with the server's own catalogue. Esquema holds that catalogue in memory;
 * each step asks it what exists, runs DDL only for what is missing or too narrow, and records the
 * change there so that later steps see it. A statement the server refuses is noted in the result
 * and the run goes on, so the step is found missing again on the next run. Order matters: tables
 * and columns first, then widening and the change to text, then the indexes, which depend on the
 * final column types.
 */
#include "shell/banco/esquema_upgrade_mysql.h"

#include "shell/banco/dm2.h"
#include "shell/banco/esquema_base.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/banco/sql_texto.h"

#include <QHash>
#include <QSet>
#include <QSqlError>

namespace {


// A table as the code would create it from nothing. The columns text goes as it stands between the
// parentheses of CREATE TABLE, so it must be valid MySQL and may carry keys, as comanda_reserva
// does. It is not used on a table that already exists: a column added only here reaches new
// databases, and older ones need a Passo as well.
struct TabelaNuvem {
    const char *nome;
    const char *colunas;
};

// Tables created when missing. Text columns that the mirror fills from the local 250-character
// texts are varchar(255).
const TabelaNuvem kTabelas[] = {
    {"promocoes",
     "`DIA` varchar(255) DEFAULT NULL, `CODIGO` varchar(255) DEFAULT NULL, `ganhe_tamanho` varchar(255) DEFAULT NULL, "
     "`ganhe_categoria` varchar(255) DEFAULT NULL, `tipo` varchar(255) DEFAULT NULL, `tamanho` varchar(255) DEFAULT NULL, "
     "`categoria` varchar(255) DEFAULT NULL, `DESCRICAO` varchar(400) DEFAULT NULL, `QUANT` decimal(10,2) DEFAULT NULL, "
     "`cd_desc` decimal(10,2) DEFAULT NULL, `ativa` decimal(10,2) DEFAULT NULL, `EMPTY_TEXT` varchar(400) DEFAULT NULL, "
     "`PRECO` decimal(10,2) DEFAULT NULL, `imagem` mediumblob DEFAULT NULL"},
    {"app_pedido_eletronico_retorno",
     "`mesa` varchar(3) DEFAULT NULL, `cd_pedido` int(11) DEFAULT NULL, `codigo` varchar(50) DEFAULT NULL, "
     "`nome` varchar(200) DEFAULT NULL, `descricao` varchar(400) DEFAULT NULL, `obs` varchar(400) DEFAULT NULL, "
     "`quantidade` decimal(10,2) DEFAULT NULL, `unitario` decimal(10,2) DEFAULT NULL, `total` decimal(10,2) DEFAULT NULL, "
     "`processado` int(11) DEFAULT NULL"},
    {"app_pedido_eletronico",
     "`cd_pedido` int(11) DEFAULT NULL, `mesa` varchar(3) DEFAULT NULL, `senha` varchar(10) DEFAULT NULL, "
     "`logado` int(11) DEFAULT NULL, `mac` varchar(10) DEFAULT NULL, `status` varchar(20) DEFAULT NULL, "
     "`operador` varchar(50) DEFAULT NULL, `data` date DEFAULT NULL, `hora` time DEFAULT NULL"},
    {"app_pedido_eletronico_comandos",
     "`comando` varchar(50) DEFAULT NULL, `mesa` varchar(3) DEFAULT NULL, `cd_pedido` int(11) DEFAULT NULL, "
     "`retorno` varchar(20) DEFAULT NULL"},
    {"app_pedido_eletronico_comandos2",
     "`comando` varchar(50) DEFAULT NULL, `mesa` varchar(3) DEFAULT NULL, `retorno` varchar(20) DEFAULT NULL, "
     "`cobrar_taxa_servico` int(11) DEFAULT NULL, `venda` decimal(10,2) DEFAULT NULL, `cd_pedido` int(11) DEFAULT NULL, "
     "`mac` varchar(3) DEFAULT NULL, `codigo` varchar(20) DEFAULT NULL, `nome` varchar(100) DEFAULT NULL, "
     "`descricao` varchar(400) DEFAULT NULL, `quantidade` decimal(10,2) DEFAULT NULL, `obs` varchar(400) DEFAULT NULL, "
     "`processado` int(11) DEFAULT 0, `id` int(11) PRIMARY KEY AUTO_INCREMENT, `cd_desc` int(11) DEFAULT NULL"},
    {"complemento_preco",
     "`cd_complemento` int(11) DEFAULT NULL, `descricao` varchar(255) DEFAULT NULL, `codigo` varchar(255) DEFAULT NULL, "
     "`QUANTIDADE` decimal(10,2) DEFAULT NULL, `preco` decimal(10,2) DEFAULT NULL, `imagem` mediumblob DEFAULT NULL"},
    {"produtos_opcionais",
     "`codigo_produto` varchar(255) DEFAULT NULL, `descricao` varchar(255) DEFAULT NULL, `codigo` varchar(255) DEFAULT NULL"},
    {"usuarios",
     "`Id` int(11) DEFAULT NULL, `NOME` varchar(255) DEFAULT NULL, `SENHA` varchar(255) DEFAULT NULL, "
     "`CD_EMPRESA` int(11) DEFAULT NULL, `vendedor` varchar(255) DEFAULT NULL, `CD_USUARIO` int(11) DEFAULT NULL"},
    {"usuarios_descricao",
     "`ID` int(11) DEFAULT NULL, `CD_USUARIO` int(11) DEFAULT NULL, `CODIGO` varchar(255) DEFAULT NULL, "
     "`MENU` varchar(255) DEFAULT NULL, `COD_MENU` varchar(255) DEFAULT NULL"},
    {"contas_receber",
     "`cd_creceber` decimal(10,2) DEFAULT NULL, `cd_pedido` decimal(10,2) DEFAULT NULL, `cd_entrega` decimal(10,2) DEFAULT NULL"},
    // The order pads' stock reservations, apart from the counter buffers of pdv_descricao_temp.
    {"comanda_reserva",
     "`Id` int(11) NOT NULL AUTO_INCREMENT, `cd_desc` int(11) DEFAULT NULL, `cd_pedido` int(11) DEFAULT NULL, "
     "`item` int(11) DEFAULT NULL, `ip` varchar(255) DEFAULT NULL, `codigo` varchar(255) DEFAULT NULL, "
     "`descricao` varchar(255) DEFAULT NULL, `quantidade` decimal(10,4) DEFAULT NULL, `unitario` decimal(10,2) DEFAULT NULL, "
     "`total` decimal(10,2) DEFAULT NULL, PRIMARY KEY (`Id`)"},
};

// One entry of the upgrade, applied in list order. A Tabela step only names a table, whose columns
// are looked up in kTabelas, so a name absent from there does nothing. A Coluna step on a table
// the server lacks is skipped without being counted as a failure.
struct Passo {
    enum Tipo { Tabela, Coluna } tipo;
    const char *tabela;
    const char *coluna;  // Coluna only
    // The type alone, without default or null clause, because the ALTER TABLE that uses it appends
    // DEFAULT NULL itself. The text before the parenthesis is also recorded as the column's type,
    // so it should be spelled in lower case as the catalogue spells it.
    const char *definicao;
};

// The ordered list: tables by name (kTabelas), columns with their definition. A text column
// whose definition is varchar(255) is also widened when an earlier layout made it narrower.
const Passo kPassos[] = {
    {Passo::Coluna, "produtos", "random", "varchar(255)"},
    {Passo::Tabela, "promocoes", nullptr, nullptr},
    {Passo::Coluna, "recebimento", "N_CAIXA", "int(11)"},
    {Passo::Coluna, "recebimento_mov", "N_CAIXA", "int(11)"},
    {Passo::Coluna, "pizza_bordas", "tamanho", "varchar(255)"},
    {Passo::Coluna, "pizza_tamanho", "sugerir_codigo", "varchar(255)"},
    {Passo::Coluna, "pizza_tamanho", "sugerir_descricao", "varchar(400)"},
    {Passo::Coluna, "produtos", "sugerir_codigo", "varchar(255)"},
    {Passo::Coluna, "produtos", "sugerir_descricao", "varchar(400)"},
    {Passo::Coluna, "produtos", "processar", "int(11)"},
    {Passo::Tabela, "app_pedido_eletronico_retorno", nullptr, nullptr},
    {Passo::Tabela, "app_pedido_eletronico", nullptr, nullptr},
    {Passo::Tabela, "app_pedido_eletronico_comandos", nullptr, nullptr},
    {Passo::Tabela, "app_pedido_eletronico_comandos2", nullptr, nullptr},
    {Passo::Coluna, "pizza_tamanho", "promocao_segunda", "decimal(10,2)"},
    {Passo::Coluna, "pizza_tamanho", "promocao_terca", "decimal(10,2)"},
    {Passo::Coluna, "pizza_tamanho", "promocao_quarta", "decimal(10,2)"},
    {Passo::Coluna, "pizza_tamanho", "promocao_quinta", "decimal(10,2)"},
    {Passo::Coluna, "pizza_tamanho", "promocao_sexta", "decimal(10,2)"},
    {Passo::Coluna, "pizza_tamanho", "promocao_sabado", "decimal(10,2)"},
    {Passo::Coluna, "pizza_tamanho", "promocao_domingo", "decimal(10,2)"},
    // A Pix key (an e-mail address) can have 77 characters.
    {Passo::Coluna, "app_parametros", "qrcodepix_chave", "varchar(100)"},
    {Passo::Coluna, "app_parametros", "qrcodepix_beneficiario", "varchar(100)"},
    {Passo::Coluna, "app_parametros", "qrcodepix_cidade", "varchar(100)"},
    {Passo::Coluna, "produtos", "ULTIMA_VENDA", "date"},
    {Passo::Coluna, "pdv_descricao_temp", "cd_pedido", "int(11)"},
    {Passo::Coluna, "pdv_descricao_temp", "cd_desc", "int(11)"},
    {Passo::Coluna, "produtos", "validade2", "varchar(255)"},
    {Passo::Coluna, "produtos", "pesavel", "int(11)"},
    {Passo::Coluna, "produtos", "alterou_img", "int(11)"},
    {Passo::Coluna, "funcionarios", "CAD_PRODUTOS", "int(11)"},
    {Passo::Coluna, "funcionarios", "FECHAR_CONTA_ECOMANDA", "int(11)"},
    {Passo::Coluna, "produtos", "codigo1_complemento", "varchar(255)"},
    {Passo::Coluna, "produtos", "codigo2_complemento", "varchar(255)"},
    {Passo::Coluna, "produtos", "codigo3_complemento", "varchar(255)"},
    {Passo::Coluna, "produtos", "codigo4_complemento", "varchar(255)"},
    {Passo::Coluna, "produtos", "codigo5_complemento", "varchar(255)"},
    {Passo::Tabela, "complemento_preco", nullptr, nullptr},
    {Passo::Tabela, "produtos_opcionais", nullptr, nullptr},
    {Passo::Coluna, "despesas", "hora", "time"},
    {Passo::Coluna, "app_parametros", "ping", "time"},
    {Passo::Coluna, "contas_receber", "CD_PEDIDO_COMANDA", "decimal(10,2)"},
    {Passo::Coluna, "recebimento", "CD_PEDIDO_COMANDA", "decimal(10,2)"},
    {Passo::Coluna, "recebimento_mov", "CD_PEDIDO_COMANDA", "decimal(10,2)"},
    {Passo::Coluna, "produtos_vendidos", "CD_PEDIDO_COMANDA", "decimal(10,2)"},
    {Passo::Coluna, "produtos_vendidos_mov", "CD_PEDIDO_COMANDA", "decimal(10,2)"},
    {Passo::Tabela, "usuarios", nullptr, nullptr},
    {Passo::Tabela, "usuarios_descricao", nullptr, nullptr},
    {Passo::Tabela, "contas_receber", nullptr, nullptr},
    // The creation just above: the additions that precede it land on the same start.
    {Passo::Coluna, "contas_receber", "CD_PEDIDO_COMANDA", "decimal(10,2)"},
    {Passo::Coluna, "contas_receber", "cd_pedido_venda", "decimal(10,2)"},
    // Every column a receivable is written with (the pending notes, the titles and their
    // settlement): a mirrored receivable whose column the cloud lacks would stay in the outbox.
    {Passo::Coluna, "contas_receber", "NUMERO", "varchar(255)"},
    {Passo::Coluna, "contas_receber", "modulo", "varchar(255)"},
    {Passo::Coluna, "contas_receber", "CLIENTE", "varchar(255)"},
    {Passo::Coluna, "contas_receber", "COD_CLIENTE", "varchar(255)"},
    {Passo::Coluna, "contas_receber", "F_PAGTO", "varchar(255)"},
    {Passo::Coluna, "contas_receber", "DATA_EMISSAO", "date"},
    {Passo::Coluna, "contas_receber", "DATA_VENCIMENTO", "date"},
    {Passo::Coluna, "contas_receber", "VALOR_TITULO", "decimal(10,2)"},
    {Passo::Coluna, "contas_receber", "OBSERVACAO", "varchar(1000)"},
    {Passo::Coluna, "contas_receber", "PAGO", "int(11)"},
    {Passo::Coluna, "contas_receber", "CD_EMPRESA", "int(11)"},
    {Passo::Coluna, "contas_receber", "RECEBIDO_DATA", "date"},
    {Passo::Coluna, "contas_receber", "RECEBIDO_F_PAGTO", "varchar(255)"},
    {Passo::Coluna, "contas_receber", "RECEBIDO_VALOR", "decimal(10,2)"},
    {Passo::Coluna, "contas_receber", "BAIXA_POR_ANX", "int(11)"},
    {Passo::Coluna, "contas_receber", "CD_RECEBIMENTO_ANX", "decimal(10,2)"},
    {Passo::Coluna, "app_parametros", "movimento_data", "date"},
    {Passo::Coluna, "clientes", "fantasia", "varchar(255)"},
    {Passo::Coluna, "produtos", "preco_app", "decimal(10,2)"},
    {Passo::Coluna, "pdv_descricao", "OBS", "varchar(255)"},
    {Passo::Coluna, "pdv_descricao_mov", "OBS", "varchar(255)"},
    {Passo::Coluna, "pdv", "vendedor", "varchar(255)"},
    {Passo::Coluna, "produtos_vendidos", "data", "date"},
    {Passo::Coluna, "produtos_vendidos", "est_atual", "decimal(10,2)"},
    {Passo::Coluna, "produtos_vendidos_mov", "est_atual", "decimal(10,2)"},
    {Passo::Coluna, "produtos_vendidos_mov", "data", "date"},
    {Passo::Coluna, "funcionarios", "comissao", "decimal(10,2)"},
    {Passo::Coluna, "app_parametros", "empresa_complemento", "varchar(255)"},
    {Passo::Coluna, "app_parametros", "empresa_uf", "varchar(10)"},
    {Passo::Coluna, "produtos_vendidos", "custo", "decimal(10,2)"},
    {Passo::Coluna, "produtos_vendidos", "custo_total", "decimal(10,2)"},
    {Passo::Coluna, "produtos_vendidos_mov", "custo", "decimal(10,2)"},
    {Passo::Coluna, "produtos_vendidos_mov", "custo_total", "decimal(10,2)"},
    {Passo::Coluna, "produtos", "icms_desonerado", "decimal(10,2)"},
    {Passo::Coluna, "produtos", "mva", "decimal(10,2)"},
    {Passo::Coluna, "produtos", "peso", "decimal(10,2)"},
    {Passo::Coluna, "app_parametros", "mesas_em_aberto", "decimal(10,2)"},
    {Passo::Coluna, "recebimento", "cf", "decimal(10,2)"},
    {Passo::Coluna, "recebimento_mov", "cf", "decimal(10,2)"},
    {Passo::Coluna, "pdv_recebimento", "cf", "decimal(10,2)"},
    {Passo::Coluna, "produtos", "codigo_fornecedores", "varchar(255)"},
    // The area word of a receipt ("PEDIDO_VENDA" for the sales orders' receipts).
    {Passo::Coluna, "recebimento", "MODULO", "varchar(255)"},
    {Passo::Coluna, "recebimento_mov", "MODULO", "varchar(255)"},
    {Passo::Coluna, "recebimento", "cd_pedido_venda", "decimal(10,2)"},
    {Passo::Coluna, "recebimento_mov", "cd_pedido_venda", "decimal(10,2)"},
    {Passo::Coluna, "produtos_vendidos", "cd_pedido_venda", "decimal(10,2)"},
    {Passo::Coluna, "produtos_vendidos_mov", "cd_pedido_venda", "decimal(10,2)"},
    {Passo::Coluna, "recebimento", "cd_nota", "decimal(10,2)"},
    {Passo::Coluna, "recebimento_mov", "cd_nota", "decimal(10,2)"},
    {Passo::Coluna, "produtos_vendidos", "cd_nota", "decimal(10,2)"},
    {Passo::Coluna, "produtos_vendidos_mov", "cd_nota", "decimal(10,2)"},
    {Passo::Tabela, "comanda_reserva", nullptr, nullptr},
};

// Text columns of the created tables that an earlier layout made narrower than the mirror writes.
struct Alargar {
    const char *tabela;
    const char *coluna;
};
// These are widened to 255 after the list of steps has run. They need their own list because a
// Tabela step leaves an existing table's columns as they are; on a table just created they already
// have this width and nothing is executed.
const Alargar kAlargar[] = {
    {"promocoes", "DIA"},           {"promocoes", "CODIGO"},    {"promocoes", "ganhe_tamanho"},
    {"promocoes", "ganhe_categoria"}, {"promocoes", "tipo"},    {"promocoes", "tamanho"},
    {"promocoes", "categoria"},     {"produtos_opcionais", "codigo_produto"}, {"produtos_opcionais", "codigo"},
};

// A snapshot of the connected database's tables and columns, keyed in lower case so that a name
// matches however the server or the step lists write it. It does not follow the server by itself:
// whoever runs a DDL statement must report it through tabelaCriada or colunaCriada, or read
// everything again with carregar. Otherwise later steps decide on an outdated picture.
class Esquema {
public:
    // Keeps a reference to the caller's query, the same one that runs the DDL, so the query must
    // outlive this object and carregar must not be called while a result on it is still being
    // read.
    explicit Esquema(TConsulta &q) : q_(q) {}

    // Throws ErroBanco when the server's catalogue cannot be read.
    void carregar() {
        // Emptying both maps first makes a second call a full replacement, so nothing recorded
        // earlier survives unless the server confirms it.
        tabelas_.clear();
        colunas_.clear();
        // The maximum length is null for numbers and dates, and coalesce turns it into 0; a size
        // of 0 therefore means that no character width applies. The filter on database() keeps out
        // tables of other schemas on the same server.
        q_.SetSQL(QStringLiteral("select table_name, column_name, coalesce(character_maximum_length, 0), data_type "
                                 "from information_schema.columns where table_schema = database()"));
        q_.Open();
        for (q_.First(); !q_.Eof(); q_.Next()) {
            // A table comes back once per column, and the repeated insert merely overwrites the
            // same entry. The value keeps the server's spelling for use in statements, since table
            // names can be case-sensitive in MySQL; a column X of table Abc is stored under
            // "abc.x".
            const QString t = q_.Fields(0).AsString();
            tabelas_.insert(t.toLower(), t);
            colunas_.insert(t.toLower() + QLatin1Char('.') + q_.Fields(1).AsString().toLower(),
                            {q_.Fields(2).AsLargeInt(), q_.Fields(3).AsString().toLower()});
        }
        q_.Close();
    }
    // The table's name as the server has it, empty when missing (names compared without case).
    QString tabela(const QString &nome) const { return tabelas_.value(nome.toLower()); }
    // The two outputs are optional and are written only when the column is found, so a caller that
    // passes them must start from values that make sense for a missing column.
    bool temColuna(const QString &tabela, const QString &coluna, qint64 *tamanho = nullptr, QString *tipo = nullptr) const {
        const auto it = colunas_.constFind(tabela.toLower() + QLatin1Char('.') + coluna.toLower());
        if (it == colunas_.constEnd()) return false;
        if (tamanho) *tamanho = it->first;
        if (tipo) *tipo = it->second;
        return true;
    }
    // Records the name only. The columns of the new table stay unknown until carregar runs again.
    void tabelaCriada(const QString &nome) { tabelas_.insert(nome.toLower(), nome); }
    // Serves for a changed column as well as a new one: inserting under an existing key replaces
    // its size and type, which keeps a widened column from being widened twice.
    void colunaCriada(const QString &tabela, const QString &coluna, qint64 tamanho, const QString &tipo) {
        colunas_.insert(tabela.toLower() + QLatin1Char('.') + coluna.toLower(), {tamanho, tipo});
    }

private:
    TConsulta &q_;
    QHash<QString, QString> tabelas_;
    QHash<QString, std::pair<qint64, QString>> colunas_;
};

// Reads the width out of a definition: in "varchar(255)" the digits start at position 8 and the
// parenthesis closes at 11, so mid(8, 3) gives 255. Any other type, such as "decimal(10,2)", gives
// 0, which callers take as nothing to widen.
qint64 tamanhoVarchar(const QString &definicao) {
    if (!definicao.startsWith(QLatin1String("varchar("))) return 0;
    return definicao.mid(8, definicao.indexOf(QLatin1Char(')')) - 8).toLongLong();
}

// The reservations that the order pads of a cloud-only workstation left among the counter
// buffers move to their own table when it is made (a reservation row carries its pad's key).
template <class Executar> void moverReservas(const Esquema &esquema, Executar &executar) {
    // The two columns come from earlier steps of the list, so they are normally present here if
    // the table is. Without them the copy below would name unknown columns, and there would be no
    // key to tell a reservation from a counter row.
    const QString t = esquema.tabela(QStringLiteral("pdv_descricao_temp"));
    if (t.isEmpty() || !esquema.temColuna(t, QStringLiteral("cd_pedido")) || !esquema.temColuna(t, QStringLiteral("cd_desc"))) return;
    // The delete runs only after the insert has succeeded, so a failed copy leaves the
    // reservations where they were. Both statements use the same condition; rows whose cd_pedido
    // is null or 0 do not match it and stay as counter buffers.
    if (executar(QStringLiteral("insert into `comanda_reserva` (cd_desc, cd_pedido, item, ip, codigo, descricao, quantidade, "
                                "unitario, total) select cd_desc, cd_pedido, item, ip, codigo, descricao, quantidade, unitario, "
                                "total from `%1` where cd_pedido > 0").arg(t)))
        executar(QStringLiteral("delete from `%1` where cd_pedido > 0").arg(t));
}

} // namespace

// Read from kTabelas, so a table added there appears in this list without further change.
QStringList Tabelas_Criadas_Upgrade_Nuvem() {
    QStringList l;
    for (const TabelaNuvem &t : kTabelas) l << QString::fromLatin1(t.nome);
    return l;
}

// Runs the whole cloud upgrade and reports it in the result: how many statements were tried, which
// failed and whether it ran at all. On a database that is already current it reads the catalogue
// and alters nothing.
TResultadoUpgradeNuvem Criar_Campos_NovosMYSQL(const QString &ufEmpresa) {
    TResultadoUpgradeNuvem r;
    // Without a cloud connection, or with the cloud mode off, the result goes back before
    // executado is set, which lets the caller tell a skipped upgrade from one that found nothing
    // to do.
    if (!Nuvem_Conectada() || !Modo_Nuvem().Conectado_Nuvem) return r;
    auto q = Nova_Consulta_Nuvem();
    Esquema esquema(*q);
    try {
        esquema.carregar();
    } catch (const ErroBanco &e) {
        // Without the catalogue each table would look missing, so the run ends here, before any
        // statement that changes the database.
        r.falhas << QStringLiteral("information_schema: ") + e.textoServidor();
        return r;
    }
    // Means that the catalogue was read and the steps were attempted, not that they succeeded;
    // falhas tells that.
    r.executado = true;

    // Runs one statement, counting it even if it fails. A database error becomes an entry in
    // falhas with the SQL and the server's text, and false tells the caller not to record the
    // change in Esquema or run what depends on it.
    auto executar = [&](const QString &sql) {
        ++r.comandos;
        try {
            q->SetSQL(sql);
            q->ExecSQL();
            return true;
        } catch (const ErroBanco &e) {
            r.falhas << sql + QStringLiteral(": ") + e.textoServidor();
            return false;
        }
    };
    // Only ever makes a column wider. With a target of 100, a varchar(50) is modified and a
    // varchar(255) is left alone, since narrowing could cut stored text. A column that is no
    // longer char or varchar, such as one turned into text further down, is skipped too; without
    // that check its type would be changed back.
    auto alargar = [&](const QString &tabela, const QString &coluna, qint64 largura) {
        const QString t = esquema.tabela(tabela);
        qint64 atual = 0;
        QString tipo;
        if (t.isEmpty() || !esquema.temColuna(t, coluna, &atual, &tipo)) return;
        if (tipo != QLatin1String("varchar") && tipo != QLatin1String("char")) return;
        if (atual >= largura) return;
        if (executar(QStringLiteral("ALTER TABLE `%1` MODIFY COLUMN `%2` varchar(%3) DEFAULT NULL").arg(t, coluna).arg(largura)))
            esquema.colunaCriada(t, coluna, largura, QStringLiteral("varchar"));
    };

    for (const Passo &p : kPassos) {
        const QString nome = QString::fromLatin1(p.tabela);
        if (p.tipo == Passo::Tabela) {
            // An existing table is left as it is here, even if its columns differ from kTabelas;
            // the Coluna steps and kAlargar take care of those.
            if (!esquema.tabela(nome).isEmpty()) continue;
            for (const TabelaNuvem &t : kTabelas) {
                if (nome != QLatin1String(t.nome)) continue;
                // The three values are given to a single arg call, so a percent sign inside the
                // column text could not be mistaken for a placeholder.
                if (executar(QStringLiteral("CREATE TABLE `%1` (%2)%3").arg(nome, QLatin1String(t.colunas), Dialeto_MySQL().Opcoes_Tabela()))) {
                    esquema.tabelaCriada(nome);
                    // Done only on the run that creates the table, so the reservations are moved
                    // once. It relies on what Esquema already knows of pdv_descricao_temp,
                    // including columns added earlier in this same run.
                    if (nome == QLatin1String("comanda_reserva")) moverReservas(esquema, executar);
                    // The new table's columns as created, for the steps after it.
                    esquema.carregar();
                }
            }
            continue;
        }
        const QString coluna = QString::fromLatin1(p.coluna);
        const QString definicao = QString::fromLatin1(p.definicao);
        const QString t = esquema.tabela(nome);
        if (t.isEmpty()) continue;  // a table this program does not own: the app side creates it
        // An existing column is never converted to another type, only widened when both the
        // definition and the column are character types. A decimal or date definition gives a
        // width of 0 and the step ends here.
        if (esquema.temColuna(t, coluna)) {
            if (const qint64 largura = tamanhoVarchar(definicao)) alargar(t, coluna, largura);
            continue;
        }
        // When the ALTER fails the column is not recorded, so the rest of this run treats it as
        // missing, and the next run tries again because the catalogue still lacks it.
        if (!executar(QStringLiteral("ALTER TABLE `%1` ADD COLUMN `%2` %3 DEFAULT NULL").arg(t, coluna, definicao))) continue;
        // The section before the parenthesis matches the catalogue's data_type: "decimal(10,2)" is
        // recorded as "decimal" and "date" stays "date". The index step below relies on these
        // names to recognise text and blob columns.
        esquema.colunaCriada(t, coluna, tamanhoVarchar(definicao), definicao.section(QLatin1Char('('), 0, 0));
        // The state is written to all rows of the table, but only on the run that adds the column.
        // A value changed afterwards is therefore not overwritten at later starts.
        if (nome == QLatin1String("app_parametros") && coluna == QLatin1String("empresa_uf"))
            executar(QStringLiteral("update `%1` set empresa_uf=%2").arg(t, Sql_Texto_MySQL(ufEmpresa)));
    }
    // Placed after the steps so that a table created in this run is already known; a table or
    // column that is still missing is passed over inside alargar.
    for (const Alargar &a : kAlargar) alargar(QString::fromLatin1(a.tabela), QString::fromLatin1(a.coluna), 255);
    // The memo columns hold text of any length locally; their mirrors follow.
    for (const Texto_Livre &l : Colunas_Texto_Livre()) {
        // The list starts with the table itself and gains its history twin when Tabelas_Base names
        // one. Both must be changed alike, or text that fits the live table could be too long for
        // the history.
        QStringList nomes{QString::fromLatin1(l.tabela)};
        for (const TabelaBase &b : Tabelas_Base())
            if (b.gemea && QString::fromLatin1(b.nome).compare(nomes.first(), Qt::CaseInsensitive) == 0)
                nomes << QString::fromLatin1(b.gemea);
        for (const QString &nome : nomes) {
            const QString t = esquema.tabela(nome);
            const QString coluna = QString::fromLatin1(l.coluna);
            QString tipo;
            if (t.isEmpty() || !esquema.temColuna(t, coluna, nullptr, &tipo)) continue;
            // Only char and varchar are converted. A column that is already text is thus not
            // altered again at each start, and a larger type such as mediumtext is not reduced.
            if (tipo != QLatin1String("varchar") && tipo != QLatin1String("char")) continue;
            // Recorded as text at once, because the index step that follows must see the new type
            // and leave such a column out.
            if (executar(QStringLiteral("ALTER TABLE `%1` MODIFY COLUMN `%2` text DEFAULT NULL").arg(t, coluna.toLower())))
                esquema.colunaCriada(t, coluna, 0, QStringLiteral("text"));
        }
    }
    // The main road's look-ups by key on the mirror tables the cloud has, each index made once.
    QSet<QString> indices;
    // This try covers reading the list of indexes. A failing CREATE INDEX is caught inside
    // executar, so it does not stop the remaining indexes.
    try {
        // The catalogue returns a row for each column of an index, so a two-column index appears
        // twice; the set reduces it to one entry. The table is part of the key because MySQL index
        // names are unique only within their table.
        q->SetSQL(QStringLiteral("select table_name, index_name from information_schema.statistics where table_schema = database()"));
        q->Open();
        for (q->First(); !q->Eof(); q->Next())
            indices.insert(q->Fields(0).AsString().toLower() + QLatin1Char('.') + q->Fields(1).AsString().toLower());
        q->Close();
        for (const Indice_Caminho &i : Indices_Caminho_Principal()) {
            const QString t = esquema.tabela(QString::fromLatin1(i.tabela));
            const QString nome = QString::fromLatin1(i.nome);
            // An index is recognised by name alone. Changing the columns of an existing entry
            // without renaming it would have no effect on databases that already have the index.
            if (t.isEmpty() || indices.contains(t.toLower() + QLatin1Char('.') + nome.toLower())) continue;
            QStringList colunas;
            bool indexavel = true;
            for (const QString &c : QString::fromLatin1(i.colunas).split(QLatin1Char(','))) {
                QString tipo;
                // MySQL cannot index a text or blob column without a prefix length, so a single
                // such column, or a missing one, drops the whole index rather than creating it
                // with fewer columns. The flag stays false once set, and contains also catches
                // types such as longtext and mediumblob.
                indexavel = indexavel && esquema.temColuna(t, c.trimmed(), nullptr, &tipo) && !tipo.contains(QLatin1String("text")) &&
                            !tipo.contains(QLatin1String("blob"));
                // Each name is trimmed and quoted on its own, so a list written as "A, B" becomes
                // `a`, `b` in the statement, in the same order; the order decides which look-ups
                // the index can serve.
                colunas << QStringLiteral("`%1`").arg(c.trimmed().toLower());
            }
            if (indexavel) executar(QStringLiteral("CREATE INDEX `%1` ON `%2` (%3)").arg(nome, t, colunas.join(QStringLiteral(", "))));
        }
    } catch (const ErroBanco &e) {
        // A failure here costs only the indexes: it is noted and the step on the item ids below
        // still runs.
        r.falhas << QStringLiteral("information_schema.statistics: ") + e.textoServidor();
    }
    // The order pads' item ids ran out at 32767 in the earlier SMALLINT column.
    const QString itens = esquema.tabela(QStringLiteral("app_pedido_eletronico_comandos2"));
    QString tipoId;
    // Only the integer types smaller than int are changed, so an int is not altered again at each
    // start and a bigint is not reduced. MODIFY replaces the whole column definition, which is why
    // NOT NULL and AUTO_INCREMENT are repeated; left out, the server would stop numbering new
    // items.
    if (!itens.isEmpty() && esquema.temColuna(itens, QStringLiteral("id"), nullptr, &tipoId) &&
        (tipoId == QLatin1String("smallint") || tipoId == QLatin1String("tinyint") || tipoId == QLatin1String("mediumint")))
        executar(QStringLiteral("ALTER TABLE `%1` MODIFY COLUMN `id` int(11) NOT NULL AUTO_INCREMENT").arg(itens));
    return r;
}
