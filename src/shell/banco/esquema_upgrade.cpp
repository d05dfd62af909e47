#include "shell/banco/esquema_upgrade.h"
#include "shell/banco/aviso_criacao_banco.h"

#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/erro_banco.h"
#include "shell/banco/esquema_base.h"
#include "shell/banco/leitura.h"
#include "shell/banco/nuvem.h"
#include "shell/banco/resumo_garcons.h"
#include "shell/banco/resumo_vendidos.h"
#include "shell/comum/servicos_sistema.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/registro/sql_pendente.h"

#include <QHash>
#include <QSet>

#include <functional>
#include <initializer_list>
#include <memory>

namespace {

// Firebird's codes of RDB$FIELDS.RDB$FIELD_TYPE used here.
constexpr int kTipoData = 12;
constexpr int kTipoHora = 13;
constexpr int kTipoInt64 = 16;
constexpr int kTipoBlob = 261;

struct Coluna {
    QString nome;  // upper case, as the system tables keep unquoted names
    int tipo = 0;
    int escala = 0;
    QString dominio;
};

QString maiusculo(const QString &s) { return s.trimmed().toUpper(); }

class Upgrade {
public:
    explicit Upgrade(TDM2 &dm) : dm_(dm), q_(dm.Nova_Consulta()) {}

    QStringList falhas;

    // ---- what the database has

    void carregar() {
        tabelas_.clear();
        abrir(QStringLiteral("select trim(rdb$relation_name) from rdb$relations "
                             "where coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null"));
        for (q_->First(); !q_->Eof(); q_->Next()) tabelas_.insert(maiusculo(q_->Fields(0).AsString()), {});
        abrir(sqlColunas(QString()));
        lerColunas();
        dominios_.clear();
        abrir(QStringLiteral("select trim(rdb$field_name) from rdb$fields where rdb$field_name not starting with 'RDB$'"));
        for (q_->First(); !q_->Eof(); q_->Next()) dominios_.insert(maiusculo(q_->Fields(0).AsString()));
        geradores_.clear();
        abrir(QStringLiteral("select trim(rdb$generator_name) from rdb$generators where coalesce(rdb$system_flag, 0) = 0"));
        for (q_->First(); !q_->Eof(); q_->Next()) geradores_.insert(maiusculo(q_->Fields(0).AsString()));
    }

    bool temTabela(const QString &t) const { return tabelas_.contains(maiusculo(t)); }
    const Coluna *coluna(const QString &t, const QString &c) const {
        const auto it = tabelas_.constFind(maiusculo(t));
        if (it == tabelas_.constEnd()) return nullptr;
        for (const Coluna &col : *it)
            if (col.nome == maiusculo(c)) return &col;
        return nullptr;
    }
    int posicao(const QString &t, const QString &c) const {  // 1-based, 0 when missing
        const auto it = tabelas_.constFind(maiusculo(t));
        if (it == tabelas_.constEnd()) return 0;
        for (int i = 0; i < it->size(); ++i)
            if (it->at(i).nome == maiusculo(c)) return i + 1;
        return 0;
    }
    int numeroColunas(const QString &t) const { return tabelas_.value(maiusculo(t)).size(); }
    QStringList colunas(const QString &t) const {
        QStringList l;
        for (const Coluna &c : tabelas_.value(maiusculo(t))) l << c.nome;
        return l;
    }
    bool temDominio(const QString &d) const { return dominios_.contains(maiusculo(d)); }
    bool temGerador(const QString &g) const { return geradores_.contains(maiusculo(g)); }

    // ---- running

    // Runs one statement in a transaction of its own. A failure is noted and false returned; a
    // lost connection ends the upgrade.
    bool executar(const QString &sql, const QVariantList &parametros = {}) {
        return rodar(sql, [&] {
            for (const QVariant &p : parametros) q_->AddParam(p);
            q_->ExecSQL();
        });
    }

    // Runs one insert for every row of values, prepared once, as one statement's work: all the
    // rows land or none.
    bool executarLote(const QString &sql, const std::vector<QVariantList> &linhas) {
        return rodar(sql, [&] { q_->Executar_Lote(linhas); });
    }

    // Runs the statements in one transaction of their own: all of them or none.
    bool executarJuntos(std::initializer_list<QString> sqls) { return executarJuntos(QStringList(sqls)); }
    bool executarJuntos(const QStringList &sqls) {
        TTransacaoLocal &t = dm_.IBTransaction1;
        if (t.InTransaction()) {
            falhas << QStringLiteral("transação já aberta: ") + sqls.value(0).left(300);
            return false;
        }
        t.StartTransaction();
        try {
            for (const QString &sql : sqls) {
                if (!executar(sql)) {
                    t.Rollback();
                    return false;
                }
            }
            t.Commit();
            return true;
        } catch (const ErroBanco &e) {
            t.Rollback();
            if (e.conexaoPerdida()) throw;
            falhas << QStringLiteral("gravar transação: ") + e.textoServidor();
            return false;
        }
    }

    // Runs a selectable statement in a transaction of its own and keeps its work only when
    // `manter` accepts its first row. Returns whether it was kept; a failure is noted.
    bool executarSe(const QString &sql, const std::function<bool(TConsulta &)> &manter) {
        TTransacaoLocal &t = dm_.IBTransaction1;
        if (t.InTransaction()) {
            falhas << QStringLiteral("transação já aberta: ") + sql.left(300);
            return false;
        }
        t.StartTransaction();
        try {
            abrir(sql);
            const bool manterTrabalho = !q_->Eof() && manter(*q_);
            q_->Close();
            if (manterTrabalho) t.Commit();
            else t.Rollback();
            return manterTrabalho;
        } catch (const ErroBanco &e) {
            q_->Close();
            t.Rollback();
            if (e.conexaoPerdida()) throw;
            falhas << sql.left(300) + QStringLiteral(": ") + e.textoServidor();
            return false;
        }
    }

    void recarregarTabela(const QString &t) {
        const QString nome = maiusculo(t);
        tabelas_.remove(nome);
        abrir(QStringLiteral("select 1 from rdb$relations where rdb$relation_name = ?"), {nome});
        if (q_->Eof()) return;
        tabelas_.insert(nome, {});
        abrir(sqlColunas(QStringLiteral(" and rf.rdb$relation_name = ?")), {nome});
        lerColunas();
    }

    // ---- steps

    void dominio(const QString &nome, const QString &definicao, bool *criado = nullptr) {
        if (criado) *criado = false;
        if (temDominio(nome)) return;
        if (executar(QStringLiteral("CREATE DOMAIN %1 AS %2").arg(nome, definicao))) {
            dominios_.insert(maiusculo(nome));
            if (criado) *criado = true;
        }
    }

    // Creates a missing table with its current columns.
    void tabela(const QString &nome) {
        if (temTabela(nome)) return;
        const TabelaBase *base = nullptr;
        for (const TabelaBase &t : Tabelas_Base()) {
            if (maiusculo(QLatin1String(t.nome)) == maiusculo(nome) || (t.gemea && maiusculo(QLatin1String(t.gemea)) == maiusculo(nome)))
                base = &t;
        }
        if (!base) {
            falhas << QStringLiteral("tabela sem definição: ") + nome;
            return;
        }
        const bool ok = executar(QStringLiteral("CREATE TABLE %1 (%2)").arg(nome, QLatin1String(base->colunas)));
        recarregarTabela(nome);
        if (!ok && temTabela(nome)) falhas.removeLast();  // another workstation made it meanwhile
    }

    void tabelas(std::initializer_list<const char *> nomes) {
        for (const char *n : nomes) tabela(QLatin1String(n));
    }

    // Adds the columns to the table and, for a live table, to its history twin, in the order
    // given. A missing table is left for its own creation step. Returns whether the first
    // column was added by this call.
    bool colunas(const QString &tabela, std::initializer_list<std::pair<const char *, const char *>> lista) {
        bool primeiraNova = false;
        bool primeira = true;
        for (const auto &[c, tipo] : lista) {
            const bool nova = adicionar(tabela, QLatin1String(c), QLatin1String(tipo));
            if (primeira) primeiraNova = nova;
            primeira = false;
            const QString gemea = gemeaDe(tabela);
            if (!gemea.isEmpty()) adicionar(gemea, QLatin1String(c), QLatin1String(tipo));
        }
        return primeiraNova;
    }
    bool coluna(const QString &tabela, const char *c, const char *tipo) { return colunas(tabela, {{c, tipo}}); }

    // Converts a column to another type keeping its values: a new column takes the converted
    // values, the old one goes and the new one takes its name and place. Each stage is looked up
    // first, so an interrupted conversion is finished at the next start.
    bool converter(const QString &tabela, const QString &col, const QString &tipo, const QString &expressao) {
        const QString t = maiusculo(tabela);
        const QString c = maiusculo(col);
        const QString temp = c.left(26) + QStringLiteral("_CONV");
        int lugar = posicao(t, c);
        if (lugar == 0) lugar = posicao(t, temp);
        if (coluna(t, c)) {
            if (!coluna(t, temp)) {
                if (!executar(QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(t, temp, tipo))) return false;
            }
            if (!executar(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 IS NULL").arg(t, temp, expressao))) {
                executar(QStringLiteral("ALTER TABLE %1 DROP %2").arg(t, temp));
                falhas << QStringLiteral("os valores de %1.%2 não puderam ser convertidos; a coluna ficou como estava").arg(t, c);
                recarregarTabela(t);
                return false;
            }
            if (!executar(QStringLiteral("ALTER TABLE %1 DROP %2").arg(t, c))) return false;
        }
        recarregarTabela(t);
        if (coluna(t, temp)) {
            if (!executar(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TO %3").arg(t, temp, c))) return false;
            if (lugar > 0) executar(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 POSITION %3").arg(t, c).arg(lugar));
        }
        recarregarTabela(t);
        return true;
    }

    QString gemeaDe(const QString &tabela) const {
        for (const TabelaBase &t : Tabelas_Base())
            if (t.gemea && maiusculo(QLatin1String(t.nome)) == maiusculo(tabela)) return QLatin1String(t.gemea);
        return {};
    }

    // First column of every row, trimmed; empty (the failure noted) when the select fails.
    QStringList lista(const QString &sql) {
        QStringList l;
        try {
            abrir(sql);
            for (q_->First(); !q_->Eof(); q_->Next()) l << q_->Fields(0).AsString().trimmed();
        } catch (const ErroBanco &e) {
            if (e.conexaoPerdida()) throw;
            falhas << sql.left(300) + QStringLiteral(": ") + e.textoServidor();
            l.clear();
        }
        return l;
    }

    // First row's first column, or null.
    QVariant valor(const QString &sql) {
        try {
            abrir(sql);
            return q_->Eof() ? QVariant() : q_->Fields(0).Value();
        } catch (const ErroBanco &e) {
            if (e.conexaoPerdida()) throw;
            falhas << sql.left(300) + QStringLiteral(": ") + e.textoServidor();
            return {};
        }
    }

private:
    // One statement on the upgrade's query: a failure is noted with its text and the upgrade goes
    // on (a lost connection ends it).
    template <class Rodar>
    bool rodar(const QString &sql, Rodar &&rodarComando) {
        try {
            q_->Close();
            q_->ClearParams();
            q_->SetSQL(sql);
            rodarComando();
            q_->Close();
            Progresso_Criacao_Banco();
            return true;
        } catch (const ErroBanco &e) {
            if (e.conexaoPerdida()) throw;
            falhas << sql.left(300) + QStringLiteral(": ") + e.textoServidor();
            return false;
        }
    }

    bool adicionar(const QString &tabela, const QString &c, const QString &tipo) {
        if (!temTabela(tabela) || coluna(tabela, c)) return false;
        const bool ok = executar(QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(tabela, c, tipo));
        recarregarTabela(tabela);
        if (!ok && coluna(tabela, c)) falhas.removeLast();
        return ok;
    }

    static QString sqlColunas(const QString &filtro) {
        return QStringLiteral("select trim(rf.rdb$relation_name), trim(rf.rdb$field_name), f.rdb$field_type, "
                              "coalesce(f.rdb$field_scale, 0), trim(rf.rdb$field_source) "
                              "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                              "join rdb$relations r on r.rdb$relation_name = rf.rdb$relation_name "
                              "where coalesce(r.rdb$system_flag, 0) = 0 and r.rdb$view_blr is null") +
               filtro + QStringLiteral(" order by rf.rdb$relation_name, rf.rdb$field_position");
    }
    void lerColunas() {
        for (q_->First(); !q_->Eof(); q_->Next()) {
            Coluna c;
            c.nome = maiusculo(q_->Fields(1).AsString());
            c.tipo = q_->Fields(2).AsInteger();
            c.escala = q_->Fields(3).AsInteger();
            c.dominio = maiusculo(q_->Fields(4).AsString());
            tabelas_[maiusculo(q_->Fields(0).AsString())].append(c);
        }
    }
    void abrir(const QString &sql, const QVariantList &parametros = {}) {
        q_->Close();
        q_->ClearParams();
        q_->SetSQL(sql);
        for (const QVariant &p : parametros) q_->AddParam(p);
        q_->Open();
    }

    TDM2 &dm_;
    std::unique_ptr<TConsulta> q_;
    QHash<QString, QVector<Coluna>> tabelas_;
    QSet<QString> dominios_;
    QSet<QString> geradores_;
};

constexpr const char *S = "D_STRING";
constexpr const char *I = "D_INTEIRO";
constexpr const char *M = "MOEDA";
constexpr const char *B = "BLOB_DADOS";
constexpr const char *INT = "INTEGER";

// The table-item columns TX_ADICIONAL (money) and HORA (time) become the last two columns of
// MESAS_DESCRICAO and its twin, in that order, with their values; HORA2 is no longer part of
// the layout.
void realinhar(Upgrade &u) {
    for (const char *tabela : {"MESAS_DESCRICAO", "MESAS_DESCRICAO_MOV"}) {
        const QString t = QLatin1String(tabela);
        if (!u.temTabela(t)) continue;
        if (u.coluna(t, QStringLiteral("HORA2"))) {
            u.executar(QStringLiteral("ALTER TABLE %1 DROP HORA2").arg(t));
            u.recarregarTabela(t);
        }
        const Coluna *tx = u.coluna(t, QStringLiteral("TX_ADICIONAL"));
        if (!tx) {
            u.executar(QStringLiteral("ALTER TABLE %1 ADD TX_ADICIONAL MOEDA").arg(t));
        } else if (!(tx->tipo == kTipoInt64 && tx->escala == -4)) {
            u.converter(t, QStringLiteral("TX_ADICIONAL"), QStringLiteral("MOEDA"), QStringLiteral("TX_ADICIONAL"));
        }
        u.recarregarTabela(t);
        const Coluna *hora = u.coluna(t, QStringLiteral("HORA"));
        if (!hora) {
            u.executar(QStringLiteral("ALTER TABLE %1 ADD HORA TIME").arg(t));
        } else if (hora->tipo != kTipoHora) {
            u.converter(t, QStringLiteral("HORA"), QStringLiteral("TIME"),
                        QStringLiteral("CAST(NULLIF(TRIM(HORA), '') AS TIME)"));
        }
        u.recarregarTabela(t);
        const int n = u.numeroColunas(t);
        if (u.posicao(t, QStringLiteral("TX_ADICIONAL")) != n - 1 || u.posicao(t, QStringLiteral("HORA")) != n) {
            u.executar(QStringLiteral("ALTER TABLE %1 ALTER COLUMN TX_ADICIONAL POSITION %2").arg(t).arg(n));
            u.executar(QStringLiteral("ALTER TABLE %1 ALTER COLUMN HORA POSITION %2").arg(t).arg(n));
            u.recarregarTabela(t);
        }
    }
}

// RELACAO_NFCE.DATA_EMISSAO of the date domain. Dates kept as 'dd/mm/yyyy' or 'dd.mm.yyyy' texts
// are converted to dates.
void dataEmissaoNfce(Upgrade &u) {
    const QString t = QStringLiteral("RELACAO_NFCE");
    const Coluna *c = u.coluna(t, QStringLiteral("DATA_EMISSAO"));
    if (!c || c->dominio == QLatin1String("D_DATA")) return;
    if (c->tipo == kTipoData) {
        u.executar(QStringLiteral("ALTER TABLE RELACAO_NFCE ALTER COLUMN DATA_EMISSAO TYPE D_DATA"));
    } else {
        u.executar(QStringLiteral("UPDATE RELACAO_NFCE SET DATA_EMISSAO = TRIM(REPLACE(DATA_EMISSAO, '/', '.'))"));
        u.converter(t, QStringLiteral("DATA_EMISSAO"), QStringLiteral("D_DATA"),
                    QStringLiteral("CAST(NULLIF(TRIM(DATA_EMISSAO), '') AS DATE)"));
    }
    u.recarregarTabela(t);
}

// The outbox takes statements of any length, and its ids come from a generator that starts
// above the ids already queued.
void outbox(Upgrade &u) {
    const QString t = QStringLiteral("SQL_PENDENTE");
    const Coluna *c = u.coluna(t, QStringLiteral("SQL"));
    if (c && c->tipo != kTipoBlob)
        u.converter(t, QStringLiteral("SQL"), QStringLiteral("BLOB SUB_TYPE TEXT"), QStringLiteral("SQL"));
    if (!u.temGerador(kGeradorSqlPendente) && !u.executar(QStringLiteral("CREATE SEQUENCE ") + kGeradorSqlPendente)) return;
    // Past the ids already queued (by max + 1); gen_id moves it the same way on every server version.
    const qint64 maximo = Ler_Inteiro(u.valor(QStringLiteral("select max(ID) from SQL_PENDENTE")), 0);
    const qint64 atual = Ler_Inteiro(u.valor(QStringLiteral("select gen_id(%1, 0) from rdb$database").arg(kGeradorSqlPendente)), 0);
    if (maximo > atual) u.valor(QStringLiteral("select gen_id(%1, %2) from rdb$database").arg(kGeradorSqlPendente).arg(maximo - atual));
}

void versao1(Upgrade &u, const TContextoUpgrade &ctx, TResultadoUpgrade &r, bool *ipComandaNovo) {
    // The date domain first: the columns that use it are added before the step that used to
    // create it, and they land on the same start.
    bool dataNovo = false;
    u.dominio(QStringLiteral("D_DATA"), QStringLiteral("DATE"), &dataNovo);

    u.tabela(QStringLiteral("LANC_FUNCIONARIOS"));
    u.coluna(QStringLiteral("produtos"), "random", S);
    u.colunas(QStringLiteral("TRANSPORTADORA"), {{"PLACA", S}, {"uf_placa", S}, {"cnpj_cpf", S}, {"ie_rg", S},
                                                  {"endereco", S}, {"cidade", S}, {"uf", S}, {"telefone", S}});
    u.tabelas({"COMANDA_MOV", "COMANDA_DESCRICAO_MOV", "COMANDA_DESCRICAO_ADICION_MOV", "COMANDA_RECEBIMENTO_MOV"});
    u.coluna(QStringLiteral("RECEBIMENTO"), "N_CAIXA", I);
    if (u.coluna(QStringLiteral("parametros"), "senha", I)) u.executar(QStringLiteral("update parametros set senha=1"));
    u.coluna(QStringLiteral("PEDIDO_VENDA_DESCRICAO"), "operacao", S);
    u.coluna(QStringLiteral("PEDIDO_VENDA"), "devolucao", M);
    u.tabelas({"MESAS_DESCRICAO_TEMP", "MESAS_DESCRICAO_ADICION_TEMP"});
    u.coluna(QStringLiteral("MESAS_DESCRICAO_TEMP"), "mesa", INT);
    u.tabelas({"TEMP_MONITOR_PRODUCAO", "PROMOCOES"});
    u.coluna(QStringLiteral("monitor_producao"), "descricao_completa", S);
    u.coluna(QStringLiteral("PIZZA_BORDAS"), "tamanho", S);
    u.coluna(QStringLiteral("PRODUTOS"), "IMG115", "D_INTEIRO DEFAULT 0");
    u.colunas(QStringLiteral("PIZZA_TAMANHO"), {{"SUGERIR_CODIGO", S}, {"SUGERIR_DESCRICAO", S}});
    u.colunas(QStringLiteral("PRODUTOS"), {{"SUGERIR_CODIGO", S}, {"SUGERIR_DESCRICAO", S}});
    u.colunas(QStringLiteral("IFOOD_PEDIDOS"), {{"ponto_referencia", S}, {"complemento", S}});
    u.tabela(QStringLiteral("PIZZA_CATEGORIA_TAMANHO"));
    u.colunas(QStringLiteral("MESAS_DESCRICAO"), {{"NUMERO_COMANDA", S}, {"PAGO", "D_INTEIRO DEFAULT 0"}});
    u.tabela(QStringLiteral("COUVERT"));
    u.coluna(QStringLiteral("produtos"), "processar", "D_INTEIRO DEFAULT 0");
    u.coluna(QStringLiteral("MESAS_DESCRICAO"), "PED_ELETRONICO", "D_INTEIRO DEFAULT 0");
    u.coluna(QStringLiteral("MESAS"), "PED_ELETRONICO", "D_INTEIRO DEFAULT 0");
    u.colunas(QStringLiteral("PIZZA_TAMANHO"), {{"promocao_segunda", M}, {"promocao_terca", M}, {"promocao_quarta", M},
                                                 {"promocao_quinta", M}, {"promocao_sexta", M}, {"promocao_sabado", M},
                                                 {"promocao_domingo", M}});
    u.coluna(QStringLiteral("FUNCIONARIOS"), "CAD_PRODUTOS", I);
    u.coluna(QStringLiteral("PRODUTOS"), "ULTIMA_VENDA", "D_DATA");
    u.coluna(QStringLiteral("PARAMETROS"), "CORPO_EMAIL", "BLOB SUB_TYPE TEXT");
    u.colunas(QStringLiteral("PDV_DESCRICAO_TEMP"), {{"cd_desc", I}, {"cd_pedido", I}});
    u.colunas(QStringLiteral("produtos"), {{"validade2", S}, {"pesavel", I}});
    u.tabela(QStringLiteral("MAIS_VENDIDOS"));
    u.coluna(QStringLiteral("COMANDA_DESCRICAO"), "ATENDENTE", S);
    u.tabelas({"MESA_DESCRICAO_TEMP", "QRCODE_CAIXA"});
    u.coluna(QStringLiteral("PEDIDO_VENDA"), "QRCODE", B);
    u.coluna(QStringLiteral("produtos"), "alterou_img", I);
    u.coluna(QStringLiteral("MESAS"), "OBS", S);
    u.coluna(QStringLiteral("FUNCIONARIOS"), "FECHAR_CONTA_ECOMANDA", I);
    u.colunas(QStringLiteral("MESAS"), {{"QRCODE_C_TAXA", B}, {"QRCODE_S_TAXA", B}});
    u.tabelas({"ECOMANDA_FILA_IMPRESSAO", "ECOMANDA_FILA_IMPRESSAO_DISPARA", "PAGTO_PARCIAL", "RPT_NFCE"});
    u.coluna(QStringLiteral("fundo_caixa"), "tipo", S);
    u.coluna(QStringLiteral("COMANDA"), "nome_cliente", S);
    u.coluna(QStringLiteral("MESAS"), "nome_cliente", S);
    u.tabela(QStringLiteral("PEDIDO_ESPERA_CLIENTE"));
    if (dataNovo) {
        const Coluna *c = u.coluna(QStringLiteral("RELACAO_NFCE"), QStringLiteral("DATA_EMISSAO"));
        if (c && c->tipo != kTipoData)
            u.executar(QStringLiteral("UPDATE RELACAO_NFCE SET data_emissao = trim(REPLACE(data_emissao, '/', '.'))"));
    }
    dataEmissaoNfce(u);
    u.tabela(QStringLiteral("ENTRADA_ESTOQUE"));
    realinhar(u);
    u.tabela(QStringLiteral("COMANDA_DESCRICAO_ADICION"));
    u.coluna(QStringLiteral("parametros"), "cd_entrega_temp", INT);
    u.tabelas({"PEDIDOS_DESCRICAO_temp", "PEDIDOS_DESCRICAO_ADICION_temp"});
    u.coluna(QStringLiteral("PDV_DESCRICAO_TEMP"), "obs", S);
    u.tabelas({"PRODUTOS_OPCIONAIS", "COMPLEMENTO_PRECO", "IMPRESSAO_ITENS_COMBO"});
    u.colunas(QStringLiteral("produtos"), {{"codigo1_complemento", S}, {"codigo2_complemento", S}, {"codigo3_complemento", S},
                                            {"codigo4_complemento", S}, {"codigo5_complemento", S}});
    u.colunas(QStringLiteral("IMPRESSAO_ITENS_COMBO"), {{"tipo", S}, {"ip", S}, {"QTD", M}, {"total", M}});
    u.coluna(QStringLiteral("parametros"), "cd_seq", INT);
    u.tabelas({"MONITOR_PRODUCAO", "SQL_PENDENTE"});
    outbox(u);
    u.coluna(QStringLiteral("comanda_descricao"), "OBS", S);
    u.tabela(QStringLiteral("RECEBIMENTO_ANX"));
    u.colunas(QStringLiteral("contas_receber"), {{"BAIXA_POR_ANX", INT}, {"CD_RECEBIMENTO_ANX", INT}});
    if (u.coluna(QStringLiteral("parametros"), "ip_servidor_comanda", S)) {
        *ipComandaNovo = true;
        if (u.executar(QStringLiteral("update parametros set ip_servidor_comanda = ?"), {ctx.Nome_Computador.trimmed()}))
            r.Ip_Servidor_Comanda = ctx.Nome_Computador.trimmed();
    }
    u.coluna(QStringLiteral("contas_receber"), "CD_PEDIDO_COMANDA", INT);
    u.tabela(QStringLiteral("COMANDA_RECEBIMENTO"));
    u.coluna(QStringLiteral("recebimento"), "CD_PEDIDO_COMANDA", INT);
    u.coluna(QStringLiteral("produtos_vendidos"), "CD_PEDIDO_COMANDA", INT);
    u.tabelas({"comanda", "comanda_descricao", "CONTAS_PAGAR", "CONTAS_RECEBER"});
    u.coluna(QStringLiteral("parametros"), "cd_nota_pendente", INT);
    u.colunas(QStringLiteral("contas_receber"), {{"cd_pedido_venda", INT}, {"modulo", S}});
    u.coluna(QStringLiteral("clientes"), "fantasia", S);
    u.coluna(QStringLiteral("PEDIDOS_DESCRICAO"), "ean", S);
    u.colunas(QStringLiteral("PEDIDOS"), {{"XML_contingencia", B}, {"nfce_contingencia", INT}, {"nfce", INT},
                                          {"nfce_cancelado", INT}, {"chave", S}, {"motivo_cancelamento", S},
                                          {"xml_cancelamento", B}, {"numero_fixo_nfce", S}, {"XML", B}});
    u.tabelas({"FUNDO_CAIXA", "SANGRIA"});
    u.coluna(QStringLiteral("SANGRIA"), "hora", "TIME");
    u.colunas(QStringLiteral("pdv_descricao_temp"), {{"vendedor", S}, {"cd_orcamento", S}});
    u.coluna(QStringLiteral("produtos"), "preco_app", M);
    u.coluna(QStringLiteral("pdv_descricao"), "OBS", S);
    u.coluna(QStringLiteral("pdv"), "vendedor", S);
    u.colunas(QStringLiteral("produtos_vendidos"), {{"data", "DATE"}, {"est_atual", M}});
    u.coluna(QStringLiteral("FUNCIONARIOS"), "comissao", M);
    u.colunas(QStringLiteral("produtos_vendidos"), {{"custo", M}, {"custo_total", M}});
    u.coluna(QStringLiteral("nfe_descricao"), "peso", M);
    u.coluna(QStringLiteral("produtos"), "peso", M);
    u.tabelas({"IMPOSTO", "transportadora", "FCP", "NOTA_FISCAL_COMPRA", "ORCAMENTO", "ORCAMENTO_DESCRICAO", "PEDIDO_VENDA",
               "PEDIDO_VENDA_DESCRICAO", "PEDIDO_VENDA_RECEBIMENTO", "nfe_RECEBIMENTO", "NFe", "nfe_descricao",
               "CADASTRO_CARTOES"});
    u.coluna(QStringLiteral("XML"), "CAMINHO", S);
    u.coluna(QStringLiteral("orcamento"), "vendedor", S);
    u.coluna(QStringLiteral("orcamento_descricao"), "tipo", S);
    u.coluna(QStringLiteral("USUARIOS"), "vendedor", S);
    u.coluna(QStringLiteral("orcamento_descricao"), "custo", M);
    u.coluna(QStringLiteral("parametros"), "cd_orcamento", INT);
    u.colunas(QStringLiteral("pedido_venda"), {{"cancelado", INT}, {"operador_cancelou", S}});
    for (const char *t : {"produtos_vendidos", "recebimento", "livro_caixa"}) u.coluna(QLatin1String(t), "cd_pedido_venda", INT);
    for (const char *t : {"produtos_vendidos", "recebimento", "livro_caixa"}) u.coluna(QLatin1String(t), "cd_nota", INT);
    u.coluna(QStringLiteral("orcamento"), "tem_servico", INT);
    u.coluna(QStringLiteral("XML"), "ITEM", INT);
    u.tabelas({"NOTA_FISCAL_COMPRA_DESCRICAO", "NOTA_FISCAL_COMPRA_RECEBIMENTO", "NATUREZA_OPERACAO", "FORNECEDOR", "DESPESAS"});
    u.coluna(QStringLiteral("DESPESAS"), "hora", "TIME");
    u.tabela(QStringLiteral("LOG"));
    u.coluna(QStringLiteral("RECEBIMENTO"), "MODULO", S);
    u.coluna(QStringLiteral("PRODUTOS"), "codigo_fornecedores", S);
    u.coluna(QStringLiteral("nfe"), "INF_COMPLEMENTAR", S);
    u.colunas(QStringLiteral("PRODUTOS"), {{"icms_desonerado", M}, {"mva", M}});
    u.coluna(QStringLiteral("RECEBIMENTO"), "CF", I);
    u.coluna(QStringLiteral("pdv_recebimento"), "CF", I);
}

// Category keys come from the key generator (a counter of parametros), so two workstations
// saving a new category at once never draw the same key; the counter starts past the keys in use.
void versao2(Upgrade &u) {
    u.coluna(QStringLiteral("parametros"), "CD_GRUPO", I);
    u.executar(QStringLiteral("update parametros set CD_GRUPO = (select coalesce(max(cd_grupo), 0) from grupos) "
                              "where coalesce(CD_GRUPO, 0) < (select coalesce(max(cd_grupo), 0) from grupos)"));
}

// Extra keys come from the key generator as well, so two workstations never give two extras one key.
// The product search looks products up by code, upper-cased code, bar code and name prefix at every
// keystroke: without indexes each lookup reads every (wide) product row.
void criarIndice(Upgrade &u, const char *nome, const char *definicao, bool descendente = false) {
    if (u.valor(QStringLiteral("select count(*) from rdb$indices where rdb$index_name = '%1'").arg(QLatin1String(nome))).toInt() == 0)
        u.executar(QStringLiteral("CREATE %1INDEX %2 ON %3")
                       .arg(descendente ? QStringLiteral("DESCENDING ") : QString(), QLatin1String(nome), QLatin1String(definicao)));
}

void versao4(Upgrade &u) {
    const std::pair<const char *, const char *> indices[] = {
        {"IDX_PRODUTOS_CODIGO", "PRODUTOS (CODIGO)"},
        {"IDX_PRODUTOS_UCODIGO", "PRODUTOS COMPUTED BY (UPPER(CODIGO))"},
        {"IDX_PRODUTOS_UNOME", "PRODUTOS COMPUTED BY (UPPER(NOME))"},
        {"IDX_PRODUTOS_UBARRA", "PRODUTOS COMPUTED BY (UPPER(CODIGO_BARRA))"}};
    auto indice = [&u](const char *nome, const char *definicao) { criarIndice(u, nome, definicao); };
    for (const auto &[nome, definicao] : indices) indice(nome, definicao);
    // A search for names containing a text reads every name: a narrow copy of the codes and
    // upper-cased names, kept by the database itself at every change of a product, spares it
    // reading the wide rows.
    if (!u.temTabela(QStringLiteral("PRODUTOS_NOMES"))) {
        u.executar(QStringLiteral("CREATE TABLE PRODUTOS_NOMES (CODIGO VARCHAR(250), NOME VARCHAR(250))"));
        u.executar(QStringLiteral("insert into PRODUTOS_NOMES (CODIGO, NOME) select trim(codigo), upper(trim(nome)) from produtos"));
    }
    indice("IDX_PRODUTOS_NOMES_CODIGO", "PRODUTOS_NOMES (CODIGO)");
    indice("IDX_PRODUTOS_NOMES_NOME", "PRODUTOS_NOMES (NOME)");
    u.executar(QStringLiteral("CREATE OR ALTER TRIGGER PRODUTOS_NOMES_AIUD FOR PRODUTOS AFTER INSERT OR UPDATE OR DELETE AS\n"
                              "BEGIN\n"
                              "  IF (NOT INSERTING) THEN DELETE FROM PRODUTOS_NOMES WHERE CODIGO = TRIM(OLD.CODIGO);\n"
                              "  IF (NOT DELETING) THEN INSERT INTO PRODUTOS_NOMES (CODIGO, NOME) VALUES (TRIM(NEW.CODIGO), UPPER(TRIM(NEW.NOME)));\n"
                              "END"));
    u.coluna(QStringLiteral("parametros"), "CD_COMPLEMENTO", I);
    u.executar(QStringLiteral("update parametros set CD_COMPLEMENTO = (select coalesce(max(cd_complemento), 0) from complemento_preco) "
                              "where coalesce(CD_COMPLEMENTO, 0) < (select coalesce(max(cd_complemento), 0) from complemento_preco)"));
}

// Pizza sizes, flavours, complements and weekday prices take their keys from the key generator as
// well; each counter starts past the keys in use.
void versao5(Upgrade &u) {
    const std::pair<const char *, const char *> contadores[] = {
        {"CD_TAMANHO", "select coalesce(max(cd_tamanho), 0) from pizza_tamanho"},
        {"CD_SABOR", "select coalesce(max(cd_sabor), 0) from pizza_sabores"},
        {"CD_BORDA", "select coalesce(max(cd_borda), 0) from pizza_bordas"},
        {"CD_PIZZA", "select coalesce(max(cd_pizza), 0) from pizza_preco"}};
    for (const auto &[coluna, maximo] : contadores) {
        u.coluna(QStringLiteral("parametros"), coluna, I);
        u.executar(QStringLiteral("update parametros set %1 = (%2) where coalesce(%1, 0) < (%2)")
                       .arg(QLatin1String(coluna), QLatin1String(maximo)));
    }
}

// One customer's search copy and its rows of text positions, from the customer's row `de`, with
// ID, NM and FM set.
QString gravarCopia(const QString &de) {
    return QStringLiteral(
               "    INSERT INTO CLIENTES_NOMES (ID, CD_CLIENTE, CODIGO, NOME, FANTASIA, TELEFONE, CELULAR, NOME_MAIUSC, FANTASIA_MAIUSC) "
               "VALUES (:ID, %1.CD_CLIENTE, TRIM(%1.CODIGO), TRIM(TRAILING FROM %1.NOME), TRIM(TRAILING FROM %1.FANTASIA), "
               "TRIM(%1.TELEFONE), TRIM(%1.CELULAR), :NM, :FM);\n"
               "    EXECUTE PROCEDURE CLIENTES_NOMES_SUFIXOS_GRAVAR(:ID, 1, :NM);\n"
               "    IF (FM IS DISTINCT FROM NM) THEN EXECUTE PROCEDURE CLIENTES_NOMES_SUFIXOS_GRAVAR(:ID, 2, :FM);\n"
               "    EXECUTE PROCEDURE CLIENTES_NOMES_SUFIXOS_GRAVAR(:ID, 3, UPPER(TRIM(%1.TELEFONE)));\n"
               "    EXECUTE PROCEDURE CLIENTES_NOMES_SUFIXOS_GRAVAR(:ID, 4, UPPER(TRIM(%1.CELULAR)));\n")
        .arg(de);
}

// The customer search answers each key from a narrow copy of the columns it reads and shows,
// kept by the database itself at every change of a customer: the customers' own rows are wide
// and have no index, so every search used to read all of them, and a text found anywhere in a
// name cannot use an index of the names. The copy's indexes give the name order without sorting,
// the name beginnings of the opening search and the code of Enter on a number; the text searches
// go through CLIENTES_NOMES_SUFIXOS, where every position of a copy's upper-cased name (TIPO 1),
// trade name (2, only when it is not the name), phone (3) and mobile (4) starts a row holding
// the next ten characters: a text is in a name exactly when a row of that name starts with the
// text's first ten characters, which the index on (TIPO, SUFIXO) finds without reading the rest.
// The customer search answers each key from a narrow copy of the columns it reads and shows,
// kept by the database itself at every change of a customer: the customers' own rows are wide
// and have no index, so every search used to read all of them, and a text found anywhere in a
// name cannot use an index of the names. The copy's indexes give the name order without sorting,
// the name beginnings of the opening search and the code of Enter on a number; the text searches
// go through CLIENTES_NOMES_SUFIXOS, where every position of a copy's upper-cased name (TIPO 1),
// trade name (2, only when it is not the name), phone (3) and mobile (4) starts a row holding
// the next ten characters: a text is in a name exactly when a row of that name starts with the
// text's first ten characters, which the index on (TIPO, SUFIXO) finds without reading the rest.
void versao6(Upgrade &u) {
    if (!u.temGerador(QStringLiteral("GEN_CLIENTES_NOMES"))) u.executar(QStringLiteral("CREATE SEQUENCE GEN_CLIENTES_NOMES"));
    if (!u.temTabela(QStringLiteral("CLIENTES_NOMES")))
        u.executar(QStringLiteral("CREATE TABLE CLIENTES_NOMES (ID INTEGER, CD_CLIENTE INTEGER, CODIGO VARCHAR(250), "
                                  "NOME VARCHAR(250), FANTASIA VARCHAR(250), TELEFONE VARCHAR(250), CELULAR VARCHAR(250), "
                                  "NOME_MAIUSC VARCHAR(250), FANTASIA_MAIUSC VARCHAR(250))"));
    if (!u.temTabela(QStringLiteral("CLIENTES_NOMES_SUFIXOS")))
        u.executar(QStringLiteral("CREATE TABLE CLIENTES_NOMES_SUFIXOS (ID INTEGER, TIPO SMALLINT, SUFIXO VARCHAR(10))"));
    u.executar(QStringLiteral("CREATE OR ALTER PROCEDURE CLIENTES_NOMES_SUFIXOS_GRAVAR (ID INTEGER, TIPO SMALLINT, TEXTO VARCHAR(250)) AS\n"
                              "DECLARE I INTEGER = 1;\n"
                              "BEGIN\n"
                              "  WHILE (I <= COALESCE(CHAR_LENGTH(TEXTO), 0)) DO\n"
                              "  BEGIN\n"
                              "    INSERT INTO CLIENTES_NOMES_SUFIXOS (ID, TIPO, SUFIXO) VALUES (:ID, :TIPO, SUBSTRING(:TEXTO FROM :I FOR 10));\n"
                              "    I = I + 1;\n"
                              "  END\n"
                              "END"));
    // The start's own fix of customers without a trade name, before the copy is made rather than
    // after, when the trigger would make every such copy again.
    u.executar(QStringLiteral("update clientes set fantasia=nome where fantasia is null"));
    // Customers already registered, once, in one statement: a step cut short leaves no half copy.
    if (u.valor(QStringLiteral("select count(*) from rdb$database where exists (select 1 from CLIENTES_NOMES)")).toInt() == 0)
        // Selectable: the driver would read a block without an output row over and over.
        u.executar(QStringLiteral("EXECUTE BLOCK RETURNS (N INTEGER) AS\n"
                                  "DECLARE ID INTEGER;\n"
                                  "DECLARE NM VARCHAR(250);\n"
                                  "DECLARE FM VARCHAR(250);\n"
                                  "BEGIN\n"
                                  "  FOR SELECT CD_CLIENTE, CODIGO, NOME, FANTASIA, TELEFONE, CELULAR FROM CLIENTES AS CURSOR C DO\n"
                                  "  BEGIN\n"
                                  "    ID = GEN_ID(GEN_CLIENTES_NOMES, 1);\n"
                                  "    NM = UPPER(TRIM(TRAILING FROM C.NOME));\n"
                                  "    FM = UPPER(TRIM(TRAILING FROM C.FANTASIA));\n"
                                  "%1"
                                  "  END\n"
                                  "  N = 1;\n"
                                  "  SUSPEND;\n"
                                  "END").arg(gravarCopia(QStringLiteral("C"))));
    criarIndice(u, "IDX_CLIENTES_NOMES_ID", "CLIENTES_NOMES (ID)");
    criarIndice(u, "IDX_CLIENTES_NOMES_CD", "CLIENTES_NOMES (CD_CLIENTE)");
    criarIndice(u, "IDX_CLIENTES_NOMES_CODIGO", "CLIENTES_NOMES (CODIGO)");
    criarIndice(u, "IDX_CLIENTES_NOMES_NOME", "CLIENTES_NOMES (NOME, CD_CLIENTE)");
    criarIndice(u, "IDX_CLIENTES_NOMES_FANTASIA", "CLIENTES_NOMES (FANTASIA, CD_CLIENTE)");
    criarIndice(u, "IDX_CLIENTES_NOMES_MAIUSC", "CLIENTES_NOMES (NOME_MAIUSC)");
    criarIndice(u, "IDX_CLIENTES_NOMES_SUFIXO", "CLIENTES_NOMES_SUFIXOS (TIPO, SUFIXO)");
    criarIndice(u, "IDX_CLIENTES_NOMES_SUFIXO_ID", "CLIENTES_NOMES_SUFIXOS (ID)");
    // A changed customer's copy is found by all its old values and only one is replaced, so
    // customers sharing a key (or without one) keep one copy each.
    u.executar(QStringLiteral(
        "CREATE OR ALTER TRIGGER CLIENTES_NOMES_AIUD FOR CLIENTES AFTER INSERT OR UPDATE OR DELETE AS\n"
        "DECLARE ID INTEGER;\n"
        "DECLARE NM VARCHAR(250);\n"
        "DECLARE FM VARCHAR(250);\n"
        "BEGIN\n"
        "  IF (UPDATING AND NEW.CD_CLIENTE IS NOT DISTINCT FROM OLD.CD_CLIENTE AND NEW.CODIGO IS NOT DISTINCT FROM OLD.CODIGO "
        "AND NEW.NOME IS NOT DISTINCT FROM OLD.NOME AND NEW.FANTASIA IS NOT DISTINCT FROM OLD.FANTASIA "
        "AND NEW.TELEFONE IS NOT DISTINCT FROM OLD.TELEFONE AND NEW.CELULAR IS NOT DISTINCT FROM OLD.CELULAR) THEN EXIT;\n"
        "  IF (NOT INSERTING) THEN\n"
        "  BEGIN\n"
        "    ID = NULL;\n"
        "    SELECT FIRST 1 ID FROM CLIENTES_NOMES WHERE CD_CLIENTE IS NOT DISTINCT FROM OLD.CD_CLIENTE "
        "AND CODIGO IS NOT DISTINCT FROM TRIM(OLD.CODIGO) AND NOME IS NOT DISTINCT FROM TRIM(TRAILING FROM OLD.NOME) "
        "AND FANTASIA IS NOT DISTINCT FROM TRIM(TRAILING FROM OLD.FANTASIA) AND TELEFONE IS NOT DISTINCT FROM TRIM(OLD.TELEFONE) "
        "AND CELULAR IS NOT DISTINCT FROM TRIM(OLD.CELULAR) INTO :ID;\n"
        "    DELETE FROM CLIENTES_NOMES_SUFIXOS WHERE ID = :ID;\n"
        "    DELETE FROM CLIENTES_NOMES WHERE ID = :ID;\n"
        "  END\n"
        "  IF (NOT DELETING) THEN\n"
        "  BEGIN\n"
        "    ID = GEN_ID(GEN_CLIENTES_NOMES, 1);\n"
        "    NM = UPPER(TRIM(TRAILING FROM NEW.NOME));\n"
        "    FM = UPPER(TRIM(TRAILING FROM NEW.FANTASIA));\n"
        "%1"
        "  END\n"
        "END").arg(gravarCopia(QStringLiteral("NEW"))));
}

// The delivery screen looks customers up by code, whole name and key at every order and counts
// their addresses: without indexes each lookup reads every customer's (wide) row. Its phone search
// goes through the customers' narrow copy and its rows of text positions (version 6).
void versao7(Upgrade &u) {
    const std::pair<const char *, const char *> indices[] = {
        {"IDX_CLIENTES_CD_CLIENTE", "CLIENTES (CD_CLIENTE)"},
        {"IDX_CLIENTES_CODIGO", "CLIENTES (CODIGO)"},
        {"IDX_CLIENTES_UCODIGO", "CLIENTES COMPUTED BY (UPPER(CODIGO))"},
        {"IDX_CLIENTES_UNOME", "CLIENTES COMPUTED BY (UPPER(NOME))"},
        {"IDX_CLIENTES_ENDERECOS_CLIENTE", "CLIENTES_ENDERECOS (CD_CLIENTE)"},
        {"IDX_CLIENTES_ENDERECOS_CD_DESC", "CLIENTES_ENDERECOS (CD_DESC)"}};
    for (const auto &[nome, definicao] : indices) criarIndice(u, nome, definicao);
}

// Receivable, payable and bulk-settlement keys come from the key generator, so two workstations
// saving at once never share one; each counter starts past the keys in use.
void versao11(Upgrade &u) {
    const std::pair<const char *, const char *> contadores[] = {
        {"CD_CRECEBER", "select coalesce(max(cd_creceber), 0) from contas_receber"},
        {"CD_CPAGAR", "select coalesce(max(cd_cpagar), 0) from contas_pagar"},
        {"CD_RECEBIMENTO_ANX", "select coalesce(max(cd_recebimento_anx), 0) from recebimento_anx"}};
    for (const auto &[coluna, maximo] : contadores) {
        u.coluna(QStringLiteral("parametros"), coluna, I);
        u.executar(QStringLiteral("update parametros set %1 = (%2) where coalesce(%1, 0) < (%2)")
                       .arg(QLatin1String(coluna), QLatin1String(maximo)));
    }
}

// The order pads' stock reservations get a table of their own: a counter sale, which sells and
// clears the buffer rows of its workstation's address, must never reach them. The reservation
// rows already kept among the counter buffers (those carrying a pad's key) move there.
void versao3(Upgrade &u) {
    const QString reserva = QStringLiteral("COMANDA_RESERVA");
    const QString buffer = QStringLiteral("PDV_DESCRICAO_TEMP");
    u.tabela(reserva);
    if (!u.temTabela(reserva) || !u.coluna(buffer, QStringLiteral("CD_PEDIDO")) || !u.coluna(buffer, QStringLiteral("CD_DESC"))) return;
    // Copy, then delete what was copied: a step cut halfway is finished at the next start.
    const QString mesma = QStringLiteral("r.CD_DESC is not distinct from p.CD_DESC and r.CD_PEDIDO = p.CD_PEDIDO");
    u.executar(QStringLiteral("insert into COMANDA_RESERVA (CD_DESC, CD_PEDIDO, ITEM, IP, CODIGO, DESCRICAO, QUANTIDADE, UNITARIO, "
                              "TOTAL) select p.CD_DESC, p.CD_PEDIDO, p.ITEM, p.IP, p.CODIGO, p.DESCRICAO, p.QUANTIDADE, p.UNITARIO, "
                              "p.TOTAL from PDV_DESCRICAO_TEMP p where p.CD_PEDIDO > 0 and not exists (select 1 from "
                              "COMANDA_RESERVA r where %1)").arg(mesma));
    u.executar(QStringLiteral("delete from PDV_DESCRICAO_TEMP p where p.CD_PEDIDO > 0 and exists (select 1 from COMANDA_RESERVA r "
                              "where %1)").arg(mesma));
}

// The cash movement summary totals the history receipts by date, operator, fiscal flag, origin
// and payment word. Reading those wide fixed-width text columns row by row costs about half a
// second for a month of receipts, so the database keeps a narrow running sum at every insert,
// change and delete of a history receipt, the texts already trimmed and the operator upper-cased
// as the summary compares it. Each transaction adds to rows of its own (keyed by its transaction
// number): two workstations archiving or cancelling receipts of one operator and day at once
// never touch the same row, so neither waits for nor undoes the other; a reader sums every row
// of a key. The sums of the receipts archived before are rebuilt in one transaction, which the
// next start repeats whole when the step did not go through.
void versao12(Upgrade &u) {
    if (!u.temTabela(QStringLiteral("RECEBIMENTO_MOV"))) return;
    if (!u.temTabela(QStringLiteral("RECEBIMENTO_MOV_RESUMO"))) {
        if (!u.executar(QStringLiteral("CREATE TABLE RECEBIMENTO_MOV_RESUMO (DATA_MOVIMENTO DATE, OPERADOR VARCHAR(250), CF INTEGER, "
                                       "FEITO_POR VARCHAR(250), FPAGTO VARCHAR(250), VALOR NUMERIC(18,4), TRANSACAO BIGINT)")))
            return;
        u.recarregarTabela(QStringLiteral("RECEBIMENTO_MOV_RESUMO"));
    }
    if (u.valor(QStringLiteral("select count(*) from rdb$indices where rdb$index_name = 'IDX_RECEBIMENTO_MOV_RESUMO'")).toInt() == 0 &&
        !u.executar(QStringLiteral("CREATE INDEX IDX_RECEBIMENTO_MOV_RESUMO ON RECEBIMENTO_MOV_RESUMO (DATA_MOVIMENTO, TRANSACAO)")))
        return;
    const bool gatilho = u.executar(QStringLiteral(
        "CREATE OR ALTER TRIGGER RECEBIMENTO_MOV_RESUMO_AIUD FOR RECEBIMENTO_MOV AFTER INSERT OR UPDATE OR DELETE AS\n"
        "  DECLARE PROCEDURE SOMAR (P_DATA DATE, P_OPERADOR VARCHAR(250), P_CF INTEGER, P_FEITO_POR VARCHAR(250), P_FPAGTO VARCHAR(250),\n"
        "    P_VALOR NUMERIC(18,4)) AS\n"
        "  BEGIN\n"
        "    IF (P_DATA IS NULL OR P_VALOR IS NULL) THEN EXIT;\n"
        "    UPDATE RECEBIMENTO_MOV_RESUMO SET VALOR = VALOR + :P_VALOR WHERE DATA_MOVIMENTO = :P_DATA AND TRANSACAO = CURRENT_TRANSACTION\n"
        "      AND OPERADOR IS NOT DISTINCT FROM :P_OPERADOR AND CF IS NOT DISTINCT FROM :P_CF\n"
        "      AND FEITO_POR IS NOT DISTINCT FROM :P_FEITO_POR AND FPAGTO IS NOT DISTINCT FROM :P_FPAGTO;\n"
        "    IF (ROW_COUNT = 0) THEN\n"
        "      INSERT INTO RECEBIMENTO_MOV_RESUMO (DATA_MOVIMENTO, OPERADOR, CF, FEITO_POR, FPAGTO, VALOR, TRANSACAO)\n"
        "        VALUES (:P_DATA, :P_OPERADOR, :P_CF, :P_FEITO_POR, :P_FPAGTO, :P_VALOR, CURRENT_TRANSACTION);\n"
        "  END\n"
        "BEGIN\n"
        "  IF (UPDATING AND NEW.DATA_MOVIMENTO IS NOT DISTINCT FROM OLD.DATA_MOVIMENTO AND NEW.VALOR IS NOT DISTINCT FROM OLD.VALOR\n"
        "      AND NEW.OPERADOR IS NOT DISTINCT FROM OLD.OPERADOR AND NEW.CF IS NOT DISTINCT FROM OLD.CF\n"
        "      AND NEW.FEITO_POR IS NOT DISTINCT FROM OLD.FEITO_POR AND NEW.FPAGTO IS NOT DISTINCT FROM OLD.FPAGTO) THEN EXIT;\n"
        "  IF (NOT INSERTING) THEN EXECUTE PROCEDURE SOMAR(OLD.DATA_MOVIMENTO, UPPER(TRIM(TRAILING FROM OLD.OPERADOR)), OLD.CF,\n"
        "    TRIM(OLD.FEITO_POR), TRIM(OLD.FPAGTO), -OLD.VALOR);\n"
        "  IF (NOT DELETING) THEN EXECUTE PROCEDURE SOMAR(NEW.DATA_MOVIMENTO, UPPER(TRIM(TRAILING FROM NEW.OPERADOR)), NEW.CF,\n"
        "    TRIM(NEW.FEITO_POR), TRIM(NEW.FPAGTO), NEW.VALOR);\n"
        "END"));
    if (!gatilho) return;
    // Emptied and refilled in one transaction: the receipts it reads and the rows it removes are
    // those of one moment, so a receipt archived meanwhile by another workstation is counted once.
    u.executarJuntos({QStringLiteral("DELETE FROM RECEBIMENTO_MOV_RESUMO"),
                      QStringLiteral("INSERT INTO RECEBIMENTO_MOV_RESUMO (DATA_MOVIMENTO, OPERADOR, CF, FEITO_POR, FPAGTO, VALOR, TRANSACAO) "
                                     "SELECT DATA_MOVIMENTO, UPPER(TRIM(TRAILING FROM OPERADOR)), CF, TRIM(FEITO_POR), TRIM(FPAGTO), "
                                     "SUM(VALOR), CURRENT_TRANSACTION FROM RECEBIMENTO_MOV WHERE DATA_MOVIMENTO IS NOT NULL AND VALOR IS "
                                     "NOT NULL GROUP BY 1, 2, 3, 4, 5")});
}

// Customers, employees, suppliers, operation natures and stock entries take their keys from the
// key generator (two workstations saving new records at once used to draw the same maximum + 1 and
// write over each other); each counter starts past the keys in use.
void versao13(Upgrade &u) {
    const std::pair<const char *, const char *> contadores[] = {
        {"CD_CLIENTE", "select coalesce(max(cd_cliente), 0) from clientes"},
        {"CD_FUNCIONARIO", "select coalesce(max(cd_funcionario), 0) from funcionarios"},
        {"CD_FORNECEDOR", "select coalesce(max(cd_fornecedor), 0) from fornecedor"},
        {"CD_NATUREZA", "select coalesce(max(codigo), 0) from natureza_operacao"},
        {"CD_ENTRADA_ESTOQUE", "select coalesce(max(cd_desc), 0) from entrada_estoque"},
        {"IDX_ENTRADA_ESTOQUE", "select coalesce(max(idx), 0) from entrada_estoque"}};
    for (const auto &[coluna, maximo] : contadores) {
        u.coluna(QStringLiteral("parametros"), coluna, I);
        u.executar(QStringLiteral("update parametros set %1 = (%2) where coalesce(%1, 0) < (%2)")
                       .arg(QLatin1String(coluna), QLatin1String(maximo)));
    }
    // The employee and supplier searches list names in order at every keystroke: read in an
    // index's order (the name, or the upper-cased name the filter looks at), the first screenful
    // comes without reading and sorting the whole table.
    const std::pair<const char *, const char *> indices[] = {
        {"IDX_FUNCIONARIOS_NOME", "FUNCIONARIOS (NOME)"},
        {"IDX_FORNECEDOR_NOME", "FORNECEDOR (NOME)"},
        {"IDX_FUNCIONARIOS_UNOME", "FUNCIONARIOS COMPUTED BY (UPPER(NOME))"},
        {"IDX_FORNECEDOR_UNOME", "FORNECEDOR COMPUTED BY (UPPER(NOME))"}};
    for (const auto &[nome, definicao] : indices) criarIndice(u, nome, definicao);
}

// The tables a table launch and the kitchen monitor read and write by key had no index: every
// existence check of the record writer and every join of the batched monitor read them whole,
// growing slower with every sale of the day.
void versao14(Upgrade &u) {
    const std::pair<const char *, const char *> indices[] = {
        {"IDX_TEMP_MONITOR_PROC_IP", "TEMP_MONITOR_PRODUCAO (PROCESSADO, IP)"},
        {"IDX_TEMP_MONITOR_CD_DESC", "TEMP_MONITOR_PRODUCAO (CD_DESC)"},
        {"IDX_MESAS_DESCRICAO_CD_DESC", "MESAS_DESCRICAO (CD_DESC)"},
        {"IDX_MESAS_DESCRICAO_PEDIDO", "MESAS_DESCRICAO (CD_PEDIDO)"},
        {"IDX_MESAS_CD_PEDIDO", "MESAS (CD_PEDIDO)"},
        {"IDX_MONITOR_PRODUCAO_CD_DESC", "MONITOR_PRODUCAO (CD_DESC)"},
        {"IDX_GRUPOS_GRUPO", "GRUPOS (GRUPO)"}};
    for (const auto &[nome, definicao] : indices) criarIndice(u, nome, definicao);
}

// The iFood turn records the order and the code of each handled event beside its id. The intake
// and the import of an iFood order look its rows up by order id and by key, on tables that grow
// all day: without indexes each look-up read them whole.
void versao15(Upgrade &u) {
    u.colunas(QStringLiteral("LOG_POLLING"), {{"ORDERID", S}, {"CODE", S}});
    const std::pair<const char *, const char *> indices[] = {
        {"IDX_LOG_POLLING_ID", "LOG_POLLING (POLLINGID)"},
        {"IDX_IFOOD_PEDIDOS_ORDERID", "IFOOD_PEDIDOS (ORDERID)"},
        {"IDX_IFOOD_DESC_ORDERID", "IFOOD_PEDIDOS_DESCRICAO (ORDERID)"},
        {"IDX_IFOOD_DESC_CD_DESC", "IFOOD_PEDIDOS_DESCRICAO (CD_DESC)"},
        {"IDX_IFOOD_ADICION_ORDERID", "IFOOD_PEDIDOS_DESCRICAO_ADICION (ORDERID)"},
        {"IDX_IFOOD_ADICION_ID", "IFOOD_PEDIDOS_DESCRICAO_ADICION (ID)"},
        {"IDX_PEDIDOS_ORDERID", "PEDIDOS (ORDERID)"},
        {"IDX_PEDIDOS_DESC_CD_DESC", "PEDIDOS_DESCRICAO (CD_DESC)"},
        {"IDX_PEDIDOS_DESC_ENTREGA", "PEDIDOS_DESCRICAO (CD_ENTREGA)"},
        {"IDX_PEDIDOS_DESC_ORDERID", "PEDIDOS_DESCRICAO (ORDERID)"},
        {"IDX_PEDIDOS_ADICION_ID", "PEDIDOS_DESCRICAO_ADICION (ID)"},
        {"IDX_PEDIDOS_RECEB_CD_DESC", "PEDIDOS_RECEBIMENTO (CD_DESC)"},
        {"IDX_PRODUTOS_VEND_CD_DESC", "PRODUTOS_VENDIDOS (CD_DESC)"},
        {"IDX_RECEBIMENTO_CD_DESC", "RECEBIMENTO (CD_DESC)"}};
    for (const auto &[nome, definicao] : indices) criarIndice(u, nome, definicao);
}

// The sales entries count the offline NFC-e still waiting before every sales screen opens, and the
// contingency screen counts those left in the history tables: without an index on the state each
// count read the whole sale table, the history ones growing for good.
void versao16(Upgrade &u) {
    const std::pair<const char *, const char *> indices[] = {
        {"IDX_MESAS_NFCE_CONT", "MESAS (NFCE_CONTINGENCIA)"},
        {"IDX_PDV_NFCE_CONT", "PDV (NFCE_CONTINGENCIA)"},
        {"IDX_PEDIDOS_NFCE_CONT", "PEDIDOS (NFCE_CONTINGENCIA)"},
        {"IDX_COMANDA_NFCE_CONT", "COMANDA (NFCE_CONTINGENCIA)"},
        {"IDX_MESAS_MOV_NFCE_CONT", "MESAS_MOV (NFCE_CONTINGENCIA)"},
        {"IDX_PDV_MOV_NFCE_CONT", "PDV_MOV (NFCE_CONTINGENCIA)"},
        {"IDX_PEDIDOS_MOV_NFCE_CONT", "PEDIDOS_MOV (NFCE_CONTINGENCIA)"},
        {"IDX_COMANDA_MOV_NFCE_CONT", "COMANDA_MOV (NFCE_CONTINGENCIA)"}};
    for (const auto &[nome, definicao] : indices) criarIndice(u, nome, definicao);
}

// A delivery order's detail rows are read back and replaced by their item's key and by the
// order's key, and the order by its key.
void versao17(Upgrade &u) {
    const std::pair<const char *, const char *> indices[] = {
        {"IDX_PEDIDOS_ADICION_CD_DESC", "PEDIDOS_DESCRICAO_ADICION (CD_DESC)"},
        {"IDX_PEDIDOS_ADICION_ENTREGA", "PEDIDOS_DESCRICAO_ADICION (CD_ENTREGA)"},
        {"IDX_PEDIDOS_CD_ENTREGA", "PEDIDOS (CD_ENTREGA)"}};
    for (const auto &[nome, definicao] : indices) criarIndice(u, nome, definicao);
}

// The order-pad bridge records each pad-side item it launched, so a pass that failed after an
// item's rows never launches it twice.
void versao18(Upgrade &u) { u.tabela(QStringLiteral("ECOMANDA_ITENS_LANCADOS")); }

// Keys come from one sequence per counter instead of the one counters row of parametros, which
// every save of every workstation used to lock until it ended; each sequence goes on from its
// counter's value. What that row used to make one-at-a-time by the way (two workstations opening
// one table) takes a lock of its own. The outbox keeps, beside each statement, the ones that make it a whole record
// in the cloud and a mark by which the cloud runs it only once.
void versao19(Upgrade &u) {
    u.colunas(QStringLiteral("SQL_PENDENTE"),
              {{"SQL_ANTES", "BLOB SUB_TYPE TEXT"}, {"SQL_DEPOIS", "BLOB SUB_TYPE TEXT"}, {"MARCA", "VARCHAR(36)"}});
    TExecutorEsquema x;
    x.executar = [&u](const QString &sql) { return u.executar(sql); };
    x.listar = [&u](const QString &sql) { return u.lista(sql); };
    Preparar_Contadores(x, true);
    u.recarregarTabela(QStringLiteral("CH_PRIMARIA_CONTADORES"));
    Preparar_Outbox(x);
    u.tabela(QStringLiteral("TRAVAS_CHAVE"));
}

// A closing claims its order in a table of its own, so that two workstations never close one
// order and a launch on an order being closed is refused: one claim per order.
void versao20(Upgrade &u) {
    u.tabela(QStringLiteral("FECHAMENTOS_EM_CURSO"));
    if (u.valor(QStringLiteral("select count(*) from rdb$indices where rdb$index_name = 'IDX_FECHAMENTOS_EM_CURSO'")).toInt() == 0)
        u.executar(QStringLiteral("CREATE UNIQUE INDEX IDX_FECHAMENTOS_EM_CURSO ON FECHAMENTOS_EM_CURSO (MODULO, CD_PEDIDO)"));
}

// Stock moves of a save go in rows of their own and reach the product after its commit, so that
// two workstations selling one product never wait for each other's save.
void versao21(Upgrade &u) {
    u.tabela(QStringLiteral("ESTOQUE_PENDENTE"));
    if (!u.temGerador(QStringLiteral("GEN_ESTOQUE_PENDENTE"))) u.executar(QStringLiteral("CREATE SEQUENCE GEN_ESTOQUE_PENDENTE"));
}

// Purchase invoices take their keys from the key generator, past the invoices already stored (two
// workstations saving new invoices at once used to draw the same maximum + 1).
void versao22(Upgrade &u) {
    u.coluna(QStringLiteral("parametros"), "CD_NOTA_COMPRA", I);
    u.executar(QStringLiteral("update parametros set CD_NOTA_COMPRA = (select coalesce(max(cd_nota), 0) from nota_fiscal_compra) "
                              "where coalesce(CD_NOTA_COMPRA, 0) < (select coalesce(max(cd_nota), 0) from nota_fiscal_compra)"));
    // Its counter goes on from that value.
    TExecutorEsquema x;
    x.executar = [&u](const QString &sql) { return u.executar(sql); };
    x.listar = [&u](const QString &sql) { return u.lista(sql); };
    Preparar_Contadores(x, false);
    u.recarregarTabela(QStringLiteral("CH_PRIMARIA_CONTADORES"));
}

// Pending-note numbers and receivable keys are drawn from their counters' sequences, so that two
// workstations confirming notes at once never share one: each counter goes on past the highest
// value already stored (notes numbered "NP" + six digits + the area's suffix), never back.
// A new counter column `campo` of parametros, with its sequence, starting past the highest
// `chave` stored in `tabela`.
void novoContador(Upgrade &u, const char *campo, const char *tabela, const char *chave) {
    u.coluna(QStringLiteral("parametros"), campo, I);
    const QString maximo = QStringLiteral("(select coalesce(max(%1), 0) from %2)").arg(QLatin1String(chave), QLatin1String(tabela));
    u.executar(QStringLiteral("update parametros set %1 = %2 where coalesce(%1, 0) < %2").arg(QLatin1String(campo), maximo));
    TExecutorEsquema x;
    x.executar = [&u](const QString &sql) { return u.executar(sql); };
    x.listar = [&u](const QString &sql) { return u.lista(sql); };
    Preparar_Contadores(x, false);
    u.recarregarTabela(QStringLiteral("CH_PRIMARIA_CONTADORES"));
}

// The counter `campo` continues past the highest key `maximo` finds among the stored rows.
void avancarContador(Upgrade &u, const char *campo, const char *maximo) {
    const qint64 guardado = Ler_Inteiro(u.valor(QLatin1String(maximo)), 0);
    const qint64 atual = Ler_Inteiro(u.valor(QStringLiteral("select VALOR from CH_PRIMARIA_ATUAL('%1')").arg(QLatin1String(campo))), 0);
    if (guardado > atual) u.executar(QStringLiteral("EXECUTE PROCEDURE CH_PRIMARIA_DEFINIR(?, ?)"), {QString::fromLatin1(campo), guardado});
}

void versao23(Upgrade &u) {
    avancarContador(u, "CD_CRECEBER", "select coalesce(max(cd_creceber), 0) from contas_receber");
    avancarContador(u, "CD_NOTA_PENDENTE",
                    "select coalesce(max(cast(substring(trim(numero) from 3 for 6) as integer)), 0) from contas_receber "
                    "where trim(numero) similar to 'NP[0-9]{6}%'");
}

// Carriers take their keys from the key generator, past the carriers already stored (two
// workstations saving new carriers at once used to draw the same maximum + 1).
void versao24(Upgrade &u) { novoContador(u, "CD_TRANSPORTADORA", "transportadora", "cd_desc"); }

// Free texts typed in memos (notes of a delivery order, of a cash opening or closing, of a title
// or a purchase invoice, and the e-mail body) no longer stop at 250 characters: each such column
// becomes a text blob in its place, with its values, in the live table and its history twin.
void versao25(Upgrade &u) {
    for (const Texto_Livre &t : Colunas_Texto_Livre()) {
        for (const QString &tabela : {QString::fromLatin1(t.tabela), u.gemeaDe(QString::fromLatin1(t.tabela))}) {
            if (tabela.isEmpty() || !u.temTabela(tabela)) continue;
            const QString coluna = QString::fromLatin1(t.coluna);
            const Coluna *c = u.coluna(tabela, coluna);
            if (c && c->tipo == kTipoBlob) continue;
            u.converter(tabela, coluna, QStringLiteral("BLOB SUB_TYPE TEXT"), QStringLiteral("TRIM(%1)").arg(coluna));
        }
    }
}

// NF-e take their cd_nota from the key generator, past the notes already stored (two workstations
// saving new notes at once used to draw the same maximum + 1).
void versao26(Upgrade &u) { novoContador(u, "CD_NFE", "nfe", "cd_nota"); }

// Sales orders take their numbers from a counter of their own, past the orders already stored
// (two workstations finalising orders at once used to read the same maximum + 1).
void versao27(Upgrade &u) {
    novoContador(u, "CD_PEDIDO_VENDA", "pedido_venda", "cd_pedido");
    // A save writes each line by its key, and a re-save or a cancel finds the order's rows by its
    // number: without these each row read its whole table.
    const std::pair<const char *, const char *> indices[] = {
        {"IDX_PEDIDO_VENDA_CD_PEDIDO", "PEDIDO_VENDA (CD_PEDIDO)"},
        {"IDX_PEDIDO_VENDA_DESC_CD_DESC", "PEDIDO_VENDA_DESCRICAO (CD_DESC)"},
        {"IDX_PEDIDO_VENDA_DESC_PEDIDO", "PEDIDO_VENDA_DESCRICAO (CD_PEDIDO)"},
        {"IDX_PEDIDO_VENDA_REC_CD_DESC", "PEDIDO_VENDA_RECEBIMENTO (CD_DESC)"},
        {"IDX_PEDIDO_VENDA_REC_PEDIDO", "PEDIDO_VENDA_RECEBIMENTO (CD_PEDIDO)"},
        {"IDX_PRODUTOS_VEND_PED_VENDA", "PRODUTOS_VENDIDOS (CD_PEDIDO_VENDA)"},
        {"IDX_RECEBIMENTO_PED_VENDA", "RECEBIMENTO (CD_PEDIDO_VENDA)"},
        {"IDX_CONTAS_RECEBER_PED_VENDA", "CONTAS_RECEBER (CD_PEDIDO_VENDA)"}};
    for (const auto &[nome, definicao] : indices) criarIndice(u, nome, definicao);
}

// Quote numbers come from the key generator, past the quotes already stored (two workstations
// finishing new quotes at once used to take the same highest number plus one, the second
// overwriting the first).
void versao29(Upgrade &u) { avancarContador(u, "cd_orcamento", "select coalesce(max(cd_orcamento), 0) from orcamento"); }

// Each index of the list whose table and columns the database has, made when missing.
void criarIndicesDaLista(Upgrade &u, const std::vector<Indice_Caminho> &lista) {
    for (const Indice_Caminho &i : lista) {
        const QString tabela = QString::fromLatin1(i.tabela);
        if (!u.temTabela(tabela)) continue;
        bool colunas = true;
        for (const QString &c : QString::fromLatin1(i.colunas).split(QLatin1Char(',')))
            colunas = colunas && u.coluna(tabela, c.trimmed());
        if (!colunas) continue;
        const QByteArray definicao = QStringLiteral("%1 (%2)").arg(tabela, QLatin1String(i.colunas)).toLatin1();
        criarIndice(u, i.nome, definicao.constData(), i.descendente);
    }
}

// What the main road looks up on a store that has sold for a year: the open table by its number
// and state, the combo and extras rows by key, the monthly stock snapshots by day, the iFood orders
// by state. Without these each look-up read its table whole, slower with every day of sales. Each
// index is made once: a later step runs the list again for the ones added to it since.
void indicesCaminhoPrincipal(Upgrade &u) {
    criarIndicesDaLista(u, Indices_Caminho_Principal());
    for (int mes = 1; mes <= 12; ++mes) {
        const QString tabela = QStringLiteral("SALDO_ESTOQUE_MES%1").arg(mes, 2, 10, QLatin1Char('0'));
        if (!u.temTabela(tabela)) continue;
        const QByteArray nome = QStringLiteral("IDX_%1_DATA").arg(tabela).toLatin1();
        const QByteArray definicao = QStringLiteral("%1 (DATA_MOVIMENTO)").arg(tabela).toLatin1();
        criarIndice(u, nome.constData(), definicao.constData());
    }
}

void versao30(Upgrade &u) { indicesCaminhoPrincipal(u); }

// The phone search reads the customers' narrow copy (version 6), which holds the phones and their
// rows of text positions too: the second copy of the phones that stores upgraded before kept, with
// its own trigger, only made every change of a customer write twice. The trigger goes first, as
// it writes into the tables; each object is looked up, so a drop refused while another
// workstation still had a table open is done at the next start.
void versao31(Upgrade &u) {
    const QVariant gatilho = u.valor(QStringLiteral("select count(*) from rdb$triggers where rdb$trigger_name = 'CLIENTES_FONES_AIUD'"));
    if (!gatilho.isValid()) return;
    if (gatilho.toInt() > 0 && !u.executar(QStringLiteral("DROP TRIGGER CLIENTES_FONES_AIUD"))) return;
    for (const char *tabela : {"CLIENTES_FONES_TRECHOS", "CLIENTES_FONES"}) {
        const QString t = QLatin1String(tabela);
        if (!u.temTabela(t)) continue;
        u.executar(QStringLiteral("DROP TABLE %1").arg(t));
        u.recarregarTabela(t);
    }
}

// The receipts' history read by day, order and delivery, the NFC-e list by number, the day's
// counter sales and receipts by key, the board's orders by state, the customers without a trade
// name: each read its table whole before.
void versao32(Upgrade &u) { indicesCaminhoPrincipal(u); }

// The database routine of the NFC-e number draw (its callers name it as it stands here).
constexpr const char *kRotinaSorteioNFCe = "NFCE_SORTEAR";

// The NFC-e number draw as one routine the database compiles once: the same statements sent as a
// block were compiled again at every draw, which cost more than the draw's own work. It first
// takes the write lock of the counters' row: a concurrent draw waits for this unit, then starts
// over (update conflict), so it reads the maxima this unit leaves. The counter c (null counts as
// 1) and the highest number m on the live sale tables: when c = m the counter steps once; when
// the sales are still ahead, the counter and the result go past them. A sale named by its module
// and key gets the number in the same unit.
void versao33(Upgrade &u) {
    u.executar(QStringLiteral(
        "CREATE OR ALTER PROCEDURE %1 (MODULO VARCHAR(20), PEDIDO BIGINT)\n"
        "RETURNS (CONTADOR INTEGER, MAIOR INTEGER, PASSO INTEGER, NUMERO INTEGER)\n"
        "AS\n"
        "BEGIN\n"
        "  UPDATE PARAMETROS SET NFCE = NFCE;\n"
        "  SELECT FIRST 1 (SELECT MAX(M) FROM (SELECT MAX(NFCE) AS M FROM MESAS UNION ALL SELECT MAX(NFCE) FROM PEDIDOS\n"
        "    UNION ALL SELECT MAX(NFCE) FROM PDV UNION ALL SELECT MAX(NFCE) FROM COMANDA)), NFCE FROM PARAMETROS\n"
        "    INTO :MAIOR, :CONTADOR;\n"
        "  MAIOR = COALESCE(MAIOR, 0);\n"
        "  CONTADOR = COALESCE(CONTADOR, 1);\n"
        "  PASSO = CONTADOR;\n"
        "  IF (PASSO = MAIOR) THEN\n"
        "  BEGIN\n"
        "    UPDATE PARAMETROS SET NFCE = COALESCE(NFCE, 1) + 1;\n"
        "    PASSO = PASSO + 1;\n"
        "  END\n"
        "  NUMERO = PASSO;\n"
        "  IF (MAIOR >= PASSO) THEN\n"
        "  BEGIN\n"
        "    UPDATE PARAMETROS SET NFCE = :MAIOR + 1;\n"
        "    NUMERO = MAIOR + 1;\n"
        "  END\n"
        "  IF (MODULO = 'MESA') THEN UPDATE MESAS SET NFCE = :NUMERO WHERE CD_PEDIDO = :PEDIDO;\n"
        "  ELSE IF (MODULO = 'PDV') THEN UPDATE PDV SET NFCE = :NUMERO WHERE CD_PEDIDO = :PEDIDO;\n"
        "  ELSE IF (MODULO = 'COMANDA') THEN UPDATE COMANDA SET NFCE = :NUMERO WHERE CD_PEDIDO = :PEDIDO;\n"
        "  ELSE IF (MODULO = 'DELIVERY') THEN UPDATE PEDIDOS SET NFCE = :NUMERO WHERE CD_ENTREGA = :PEDIDO;\n"
        "  SUSPEND;\n"
        "END").arg(QLatin1String(kRotinaSorteioNFCe)));
}

// A database made before the program carried the municipality list has them added, in one
// statement's work; a table a store filled itself is left as it is.
void versao34(Upgrade &u) {
    if (!u.temTabela(QStringLiteral("cidades"))) return;
    const QVariant n = u.valor(QStringLiteral("select count(*) from cidades"));
    if (!n.isValid() || n.toLongLong() > 0) return;
    if (Municipios_Brasil().empty()) {
        u.falhas << QStringLiteral("a lista de municípios do programa não pôde ser lida");
        return;
    }
    u.executarLote(kInserirCidade, Municipios_Brasil());
}

// A closing's claim is a lease its workstation renews: a workstation cut off from the network
// keeps its connection on the server for hours, and its claims must not.
void versao35(Upgrade &u) { u.tabela(QStringLiteral("RENOVACOES_FECHAMENTO")); }

// The database's identity (a fresh UUID), made once; a second workstation upgrading at the same
// time finds the row the first one wrote.
void versao38(Upgrade &u) {
    u.tabela(QStringLiteral("IDENTIDADE_BANCO"));
    if (!u.falhas.isEmpty()) return;
    const auto linhas = [&u] { return u.valor(QStringLiteral("select count(*) from IDENTIDADE_BANCO where CHAVE = 1")); };
    if (linhas().toInt() > 0) return;
    if (!u.executar(QStringLiteral("insert into IDENTIDADE_BANCO (CHAVE, ID) values (1, uuid_to_char(gen_uuid()))")) &&
        linhas().toInt() > 0)
        u.falhas.removeLast();
}

// Whether a saved NF-e took its items out of stock: a note made from a sales order does not (the
// order did), one typed by hand does. The notes saved before the column existed took them all, so
// an empty value counts as taken.
void versao39(Upgrade &u) { u.coluna(QStringLiteral("nfe"), "BAIXOU_ESTOQUE", INT); }

// The period reports (and the month's XML export) read the sales of a period by their date from
// each live table and its history twin; the waiter commission goes from the period's tables to
// their items by the order key, and the counter-sales list reads each sale's payments by its key.
// Without these the history's year was read whole for a report of the open day. Made once for
// every table (and column) the database has; a missing table gets them at its own creation.
void indicesPeriodos(Upgrade &u) { criarIndicesDaLista(u, Indices_Periodos()); }

void versao40(Upgrade &u) { indicesPeriodos(u); }

// The list grew after version 40 was out: a store of that version gets the new ones.
void versao41(Upgrade &u) { indicesPeriodos(u); }

// The products-sold reports read the running sums of the archived sold items (see
// shell/banco/resumo_vendidos.h). The sums of the items archived before are made in one
// transaction, which the next start repeats whole when the step did not go through.
void versao42(Upgrade &u) {
    if (!u.temTabela(QStringLiteral("PRODUTOS_VENDIDOS_MOV"))) return;
    if (!u.temGerador(QStringLiteral("GEN_PRODUTOS_VENDIDOS_CHAVE")) &&
        !u.executar(QStringLiteral("CREATE GENERATOR GEN_PRODUTOS_VENDIDOS_CHAVE")))
        return;
    if (!u.temTabela(QStringLiteral("PRODUTOS_VENDIDOS_CHAVES"))) {
        if (!u.executar(QStringLiteral("CREATE TABLE PRODUTOS_VENDIDOS_CHAVES (CHAVE INTEGER NOT NULL PRIMARY KEY, HASH BIGINT, "
                                       "CODIGO D_STRING, NOME D_STRING, OPERADOR D_STRING)")))
            return;
        u.recarregarTabela(QStringLiteral("PRODUTOS_VENDIDOS_CHAVES"));
    }
    if (!u.temTabela(QStringLiteral("PRODUTOS_VENDIDOS_RESUMO"))) {
        if (!u.executar(QStringLiteral("CREATE TABLE PRODUTOS_VENDIDOS_RESUMO (NIVEL CHAR(1), DATA DATE, CHAVE INTEGER, "
                                       "EST_ATUAL NUMERIC(18,4), LINHAS INTEGER, N_QUANTIDADE INTEGER, N_TOTAL INTEGER, N_CUSTO INTEGER, "
                                       "QUANTIDADE NUMERIC(18,4), TOTAL NUMERIC(18,4), CUSTO_TOTAL NUMERIC(18,4), TRANSACAO BIGINT)")))
            return;
        u.recarregarTabela(QStringLiteral("PRODUTOS_VENDIDOS_RESUMO"));
    }
    const auto indice = [&u](const char *nome, const char *definicao) {
        return u.valor(QStringLiteral("select count(*) from rdb$indices where rdb$index_name = '%1'").arg(QLatin1String(nome))).toInt() > 0 ||
               u.executar(QStringLiteral("CREATE INDEX %1 ON %2").arg(QLatin1String(nome), QLatin1String(definicao)));
    };
    if (!indice("IDX_PRODUTOS_VENDIDOS_CHAVES_H", "PRODUTOS_VENDIDOS_CHAVES (HASH)") ||
        !indice("IDX_PRODUTOS_VENDIDOS_RESUMO", "PRODUTOS_VENDIDOS_RESUMO (NIVEL, DATA, CHAVE)"))
        return;
    if (!u.executar(Gatilho_Resumo_Vendidos())) return;
    // A year of history takes a while to sum: the operator sees why the program is not up yet.
    if (u.valor(QStringLiteral("select first 1 1 from PRODUTOS_VENDIDOS_MOV")).isValid())
        Avisar_Etapa_Banco(QStringLiteral("Atualizando o banco de dados…\nSomando o histórico de produtos vendidos"));
    const QStringList somar = Comandos_Somar_Vendidos(QStringLiteral("PRODUTOS_VENDIDOS_MOV"), true);
    u.executarJuntos({QStringLiteral("DELETE FROM PRODUTOS_VENDIDOS_RESUMO"), QStringLiteral("DELETE FROM PRODUTOS_VENDIDOS_CHAVES"),
                      somar.at(0), somar.at(1), somar.at(2)});
}

// The waiter commission reports read the running sums of the archived table items (see
// shell/banco/resumo_garcons.h). The sums of the items archived before are made in one
// transaction, which the next start repeats whole when the step did not go through.
void versao43(Upgrade &u) {
    if (!u.temTabela(QStringLiteral("MESAS_DESCRICAO_MOV"))) return;
    if (!u.temGerador(QStringLiteral("GEN_GARCONS_CHAVE")) && !u.executar(QStringLiteral("CREATE GENERATOR GEN_GARCONS_CHAVE")))
        return;
    const std::pair<const char *, const char *> tabelas[] = {
        {"GARCONS_CHAVES", "CHAVE INTEGER NOT NULL PRIMARY KEY, HASH BIGINT, GARCOM D_STRING, CODIGO D_STRING, NOME D_STRING"},
        {"GARCONS_RESUMO", "NIVEL CHAR(1), DATA DATE, CHAVE INTEGER, LINHAS INTEGER, N_QTD INTEGER, N_TOTAL INTEGER, "
                           "QTD NUMERIC(18,4), TOTAL NUMERIC(18,4), TRANSACAO BIGINT"},
        {"GARCONS_PEDIDOS", "CD_PEDIDO INTEGER, GARCOM D_STRING, LINHAS INTEGER, N_TOTAL INTEGER, TOTAL NUMERIC(18,4), "
                            "TRANSACAO BIGINT"},
    };
    for (const auto &[nome, colunas] : tabelas) {
        const QString t = QLatin1String(nome);
        if (u.temTabela(t)) continue;
        if (!u.executar(QStringLiteral("CREATE TABLE %1 (%2)").arg(t, QLatin1String(colunas)))) return;
        u.recarregarTabela(t);
    }
    const auto indice = [&u](const char *nome, const char *definicao) {
        return u.valor(QStringLiteral("select count(*) from rdb$indices where rdb$index_name = '%1'").arg(QLatin1String(nome))).toInt() > 0 ||
               u.executar(QStringLiteral("CREATE INDEX %1 ON %2").arg(QLatin1String(nome), QLatin1String(definicao)));
    };
    if (!indice("IDX_GARCONS_CHAVES_H", "GARCONS_CHAVES (HASH)") || !indice("IDX_GARCONS_RESUMO", "GARCONS_RESUMO (NIVEL, DATA, CHAVE)") ||
        !indice("IDX_GARCONS_PEDIDOS", "GARCONS_PEDIDOS (CD_PEDIDO)"))
        return;
    if (!u.executar(Gatilho_Resumo_Garcons())) return;
    // A year of history takes a while to sum: the operator sees why the program is not up yet.
    if (u.valor(QStringLiteral("select first 1 1 from MESAS_DESCRICAO_MOV")).isValid())
        Avisar_Etapa_Banco(QStringLiteral("Atualizando o banco de dados…\nSomando o histórico de vendas dos garçons"));
    QStringList juntos = {QStringLiteral("DELETE FROM GARCONS_PEDIDOS"), QStringLiteral("DELETE FROM GARCONS_RESUMO"),
                          QStringLiteral("DELETE FROM GARCONS_CHAVES")};
    juntos << Comandos_Somar_Garcons(QStringLiteral("MESAS_DESCRICAO_MOV"), true);
    u.executarJuntos(juntos);
}

// Until this version each archive left a set of running sums of its own in the month it archived,
// so a month read by a year's report held thirty: the sums made by an earlier upgrade and added to
// since are folded to one set per day and month (the archive folds its own from now on). Sums made
// by this very start's upgrade are one set already.
void versao44(Upgrade &u, int anterior) {
    // The triggers hand each item to the routine the day's archive now shares with them.
    if (anterior >= 42 && u.temTabela(QStringLiteral("PRODUTOS_VENDIDOS_RESUMO")) && !u.executar(Gatilho_Resumo_Vendidos())) return;
    if (anterior >= 43 && u.temTabela(QStringLiteral("GARCONS_RESUMO")) && !u.executar(Gatilho_Resumo_Garcons())) return;
    QStringList juntos;
    if (anterior >= 42 && u.temTabela(QStringLiteral("PRODUTOS_VENDIDOS_RESUMO"))) juntos << Comandos_Dobrar_Vendidos(QStringLiteral("1 = 1"));
    if (anterior >= 43 && u.temTabela(QStringLiteral("GARCONS_RESUMO"))) juntos << Comandos_Dobrar_Garcons(QStringLiteral("1 = 1"));
    if (!juntos.isEmpty()) u.executarJuntos(juntos);
}

// Columns of the customers list's copy taken from the customer's own row as the list prints them.
constexpr const char *kEnderecoLista[] = {"ENDERECO", "NUMERO", "COMPLEMENTO", "BAIRRO", "CIDADE", "UF"};

// The pieces of the list's address line as one text, which the list reads instead of seven
// columns (fetching a column of 50,000 rows costs more than the text it brings): each piece as
// its length in characters, ":" and the piece, so that any text inside comes back whole. The
// address columns come first, the phone last.
QString partesEndereco(const QString &de) {
    QStringList l;
    const auto parte = [&](const char *c) {
        l << QStringLiteral("CHAR_LENGTH(COALESCE(TRIM(%1.%2), '')) || ':' || COALESCE(TRIM(%1.%2), '')").arg(de, QLatin1String(c));
    };
    for (const char *c : kEnderecoLista) parte(c);
    parte("TELEFONE");
    return l.join(QStringLiteral(" || "));
}

// `coluna = TRIM(de.coluna), ...` of the address columns, and their pieces in one text.
QString enderecoLista(const QString &de) {
    QStringList l;
    for (const char *c : kEnderecoLista) l << QStringLiteral("%2 = TRIM(%1.%2)").arg(de, QLatin1String(c));
    l << QStringLiteral("ENDERECO_PARTES = ") + partesEndereco(de);
    return l.join(QStringLiteral(", "));
}

// The list row of copy :ID at place :ORDEM, from the customer's row `de`.
QString gravarLista(const QString &de) {
    QStringList colunas, valores;
    for (const char *c : kEnderecoLista) {
        colunas << QLatin1String(c);
        valores << QStringLiteral("TRIM(%1.%2)").arg(de, QLatin1String(c));
    }
    colunas << QStringLiteral("ENDERECO_PARTES");
    valores << partesEndereco(de);
    return QStringLiteral("    INSERT INTO CLIENTES_LISTA (ID, ORDEM, NOME, TELEFONE, %2) VALUES (:ID, :ORDEM, TRIM(TRAILING FROM %1.NOME), "
                          "TRIM(%1.TELEFONE), %3);\n")
        .arg(de, colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")));
}


// The search copy N holds the names and phones of the customer's row `de`.
QString mesmoCliente(const QString &de) {
    QStringList l = {QStringLiteral("N.CD_CLIENTE IS NOT DISTINCT FROM %1.CD_CLIENTE").arg(de)};
    for (const char *c : {"CODIGO", "TELEFONE", "CELULAR"}) l << QStringLiteral("N.%2 IS NOT DISTINCT FROM TRIM(%1.%2)").arg(de, QLatin1String(c));
    for (const char *c : {"NOME", "FANTASIA"}) l << QStringLiteral("N.%2 IS NOT DISTINCT FROM TRIM(TRAILING FROM %1.%2)").arg(de, QLatin1String(c));
    return l.join(QStringLiteral(" AND "));
}

// The list row L holds the address of the customer's row `de`.
QString mesmoEnderecoLista(const QString &de) {
    QStringList l;
    for (const char *c : kEnderecoLista) l << QStringLiteral("L.%2 IS NOT DISTINCT FROM TRIM(%1.%2)").arg(de, QLatin1String(c));
    return l.join(QStringLiteral(" AND "));
}

// The columns a build of the version before kept in the search's copy for the list.
void removerColunasAntigas(Upgrade &u) {
    if (u.valor(QStringLiteral("select count(*) from rdb$indices where rdb$index_name = 'IDX_CLIENTES_NOMES_ORDEM'")).toInt() > 0)
        u.executar(QStringLiteral("DROP INDEX IDX_CLIENTES_NOMES_ORDEM"));
    QStringList colunas;
    for (const char *c : kEnderecoLista) colunas << QLatin1String(c);
    colunas << QStringLiteral("ORDEM");
    QStringList drops;
    for (const QString &c : colunas)
        if (u.coluna(QStringLiteral("CLIENTES_NOMES"), c)) drops << QStringLiteral("DROP ") + c;
    if (!drops.isEmpty()) u.executar(QStringLiteral("ALTER TABLE CLIENTES_NOMES ") + drops.join(QStringLiteral(", ")));
    u.recarregarTabela(QStringLiteral("CLIENTES_NOMES"));
}

// A statement that goes through the customers' rows in their order, as cursor C, with `corpo`
// for each (the variables ID, ORDEM, NM and FM declared). Selectable: the driver would read a
// block without an output row over and over.
QString porCliente(const QString &corpo) {
    return QStringLiteral("EXECUTE BLOCK RETURNS (N INTEGER) AS\n"
                          "DECLARE ID INTEGER;\n"
                          "DECLARE ORDEM INTEGER;\n"
                          "DECLARE NM VARCHAR(250);\n"
                          "DECLARE FM VARCHAR(250);\n"
                          "BEGIN\n"
                          "  FOR SELECT * FROM CLIENTES AS CURSOR C DO\n"
                          "  BEGIN\n"
                          "%1"
                          "  END\n"
                          "  N = 1;\n"
                          "  SUSPEND;\n"
                          "END")
        .arg(corpo);
}

// Seven pieces of up to 250 characters, each with its length and ":".
bool colunaPartes(Upgrade &u) {
    u.coluna(QStringLiteral("CLIENTES_LISTA"), "ENDERECO_PARTES", "VARCHAR(1800)");
    return u.falhas.isEmpty();
}

// Set in the transaction of the start's fill of the trade names, which writes the copies of the
// customers it fills itself, all in one statement (see preencherEmLote).
constexpr const char *kFantasiaEmLote = "CLIENTES_FANTASIA_EM_LOTE";

// The trigger that keeps a customer's search copy and list row as the register changes.
bool gatilhoClientes(Upgrade &u) {
    QStringList mesmos, mesmoEndereco;
    for (const char *c : {"CD_CLIENTE", "CODIGO", "NOME", "TELEFONE", "CELULAR"})
        mesmos << QStringLiteral("NEW.%1 IS NOT DISTINCT FROM OLD.%1").arg(QLatin1String(c));
    for (const char *c : kEnderecoLista) mesmoEndereco << QStringLiteral("NEW.%1 IS NOT DISTINCT FROM OLD.%1").arg(QLatin1String(c));
    const QString semFantasia = mesmos.join(QStringLiteral(" AND "));
    const QString mesmaFantasia = QStringLiteral("NEW.FANTASIA IS NOT DISTINCT FROM OLD.FANTASIA");
    // A changed customer's copies are found by all its old values and only one is replaced, so
    // customers sharing a key (or without one) keep one each; a replaced copy keeps its place in
    // the registration order. A change of the address or of the trade name alone (the start's
    // fill of the trade names changes 50,000 at once) is made in place: the list row, or the
    // copy's trade name and its text positions, which exist only for a trade name that is not
    // the name. Rebuilding the copy with the rows of every position of its name and phones took
    // most of a minute for such a fill. That fill's own transaction leaves the copies of the
    // customers it fills to the fill (the per-row work was still most of its time); every other
    // change, another workstation's in the same moment too, comes through here as always.
    return u.executar(QStringLiteral(
                        "CREATE OR ALTER TRIGGER CLIENTES_NOMES_AIUD FOR CLIENTES AFTER INSERT OR UPDATE OR DELETE AS\n"
                        "DECLARE ID INTEGER;\n"
                        "DECLARE ORDEM INTEGER;\n"
                        "DECLARE NM VARCHAR(250);\n"
                        "DECLARE FM VARCHAR(250);\n"
                        "DECLARE ANTES VARCHAR(250);\n"
                        "BEGIN\n"
                        "  IF (UPDATING AND %1 AND %7 AND %2) THEN EXIT;\n"
                        "  IF (UPDATING AND OLD.FANTASIA IS NULL AND NEW.FANTASIA IS NOT DISTINCT FROM NEW.NOME AND %1 AND %2 AND "
                        "RDB$GET_CONTEXT('USER_TRANSACTION', '%8') IS NOT NULL) THEN EXIT;\n"
                        "  IF (NOT INSERTING) THEN\n"
                        "  BEGIN\n"
                        "    ID = NULL;\n"
                        "    ORDEM = NULL;\n"
                        "    SELECT FIRST 1 N.ID, L.ORDEM FROM CLIENTES_NOMES N LEFT JOIN CLIENTES_LISTA L ON L.ID = N.ID WHERE %3 "
                        "INTO :ID, :ORDEM;\n"
                        "    IF (UPDATING AND ID IS NOT NULL AND ORDEM IS NOT NULL AND %1) THEN\n"
                        "    BEGIN\n"
                        "      IF (NOT (%7)) THEN\n"
                        "      BEGIN\n"
                        "        NM = UPPER(TRIM(TRAILING FROM NEW.NOME));\n"
                        "        FM = UPPER(TRIM(TRAILING FROM NEW.FANTASIA));\n"
                        "        ANTES = UPPER(TRIM(TRAILING FROM OLD.FANTASIA));\n"
                        "        UPDATE CLIENTES_NOMES SET FANTASIA = TRIM(TRAILING FROM NEW.FANTASIA), FANTASIA_MAIUSC = :FM WHERE ID = :ID;\n"
                        "        IF (ANTES IS DISTINCT FROM NM AND COALESCE(CHAR_LENGTH(ANTES), 0) > 0) THEN\n"
                        "          DELETE FROM CLIENTES_NOMES_SUFIXOS WHERE ID = :ID AND TIPO = 2;\n"
                        "        IF (FM IS DISTINCT FROM NM) THEN EXECUTE PROCEDURE CLIENTES_NOMES_SUFIXOS_GRAVAR(:ID, 2, :FM);\n"
                        "      END\n"
                        "      IF (NOT (%2)) THEN UPDATE CLIENTES_LISTA SET %4 WHERE ID = :ID;\n"
                        "      EXIT;\n"
                        "    END\n"
                        "    DELETE FROM CLIENTES_NOMES_SUFIXOS WHERE ID = :ID;\n"
                        "    DELETE FROM CLIENTES_LISTA WHERE ID = :ID;\n"
                        "    DELETE FROM CLIENTES_NOMES WHERE ID = :ID;\n"
                        "  END\n"
                        "  IF (NOT DELETING) THEN\n"
                        "  BEGIN\n"
                        "    ID = GEN_ID(GEN_CLIENTES_NOMES, 1);\n"
                        "    ORDEM = COALESCE(ORDEM, ID);\n"
                        "    NM = UPPER(TRIM(TRAILING FROM NEW.NOME));\n"
                        "    FM = UPPER(TRIM(TRAILING FROM NEW.FANTASIA));\n"
                        "%5%6"
                        "  END\n"
                        "END")
                        .arg(semFantasia, mesmoEndereco.join(QStringLiteral(" AND ")),
                             QStringLiteral("%1 AND (L.ID IS NULL OR (%2))")
                                 .arg(mesmoCliente(QStringLiteral("OLD")), mesmoEnderecoLista(QStringLiteral("OLD"))),
                             enderecoLista(QStringLiteral("NEW")), gravarCopia(QStringLiteral("NEW")), gravarLista(QStringLiteral("NEW")),
                             mesmaFantasia, QLatin1String(kFantasiaEmLote)));
}

// The printed customers list read the name and address line of every customer from the
// customers' own rows, about thirty columns of 1,000 bytes each: a register of 50,000 took
// seconds. It reads CLIENTES_LISTA, a copy of those columns beside the search's (one row per
// search copy, by its ID), kept by the same trigger, with each customer's place in the order of
// registration (ORDEM), which the list follows as it followed the rows' order and a customer
// keeps through its changes. The search's copy stays as narrow as its searches need. The list
// rows of the customers a store has are made in one statement, in the order of their rows; a
// search copy left over without a customer goes, a customer without one gets one. (A build of
// the version before kept these columns in the search's copy itself: they go.)
void versao46(Upgrade &u) {
    // Made by version 6 in this very start, perhaps.
    u.recarregarTabela(QStringLiteral("CLIENTES_NOMES"));
    if (!u.temTabela(QStringLiteral("CLIENTES_NOMES")) || !u.temTabela(QStringLiteral("CLIENTES"))) return;
    if (!u.temTabela(QStringLiteral("CLIENTES_LISTA"))) {
        QStringList colunas = {QStringLiteral("ID INTEGER"), QStringLiteral("ORDEM INTEGER"), QStringLiteral("NOME VARCHAR(250)"),
                               QStringLiteral("TELEFONE VARCHAR(250)")};
        for (const char *c : kEnderecoLista) colunas << QStringLiteral("%1 VARCHAR(250)").arg(QLatin1String(c));
        if (!u.executar(QStringLiteral("CREATE TABLE CLIENTES_LISTA (%1)").arg(colunas.join(QStringLiteral(", "))))) return;
        u.recarregarTabela(QStringLiteral("CLIENTES_LISTA"));
    }
    if (!colunaPartes(u)) return;
    criarIndice(u, "IDX_CLIENTES_LISTA_ID", "CLIENTES_LISTA (ID)");
    criarIndice(u, "IDX_CLIENTES_LISTA_ORDEM", "CLIENTES_LISTA (ORDEM)");
    if (!u.falhas.isEmpty()) return;
    if (!gatilhoClientes(u)) return;
    // Rows of search copies made again since (a copy rebuilt whole) are no one's.
    u.executar(QStringLiteral("DELETE FROM CLIENTES_LISTA L WHERE NOT EXISTS (SELECT 1 FROM CLIENTES_NOMES N WHERE N.ID = L.ID)"));
    if (u.valor(QStringLiteral("select first 1 1 from CLIENTES_LISTA")).isValid() ||
        !u.valor(QStringLiteral("select first 1 1 from CLIENTES")).isValid()) {
        removerColunasAntigas(u);
        return;
    }
    Avisar_Etapa_Banco(QStringLiteral("Atualizando o banco de dados…\nCopiando os endereços dos clientes"));
    const QString completar = porCliente(
        QStringLiteral("    ID = NULL;\n"
                       "    SELECT FIRST 1 N.ID FROM CLIENTES_NOMES N WHERE %1 AND NOT EXISTS (SELECT 1 FROM CLIENTES_LISTA L "
                       "WHERE L.ID = N.ID) INTO :ID;\n"
                       "    ORDEM = GEN_ID(GEN_CLIENTES_NOMES, 1);\n"
                       "    IF (ID IS NULL) THEN\n"
                       "    BEGIN\n"
                       "      ID = ORDEM;\n"
                       "      NM = UPPER(TRIM(TRAILING FROM C.NOME));\n"
                       "      FM = UPPER(TRIM(TRAILING FROM C.FANTASIA));\n"
                       "%2"
                       "    END\n"
                       "%3")
            .arg(mesmoCliente(QStringLiteral("C")), gravarCopia(QStringLiteral("C")), gravarLista(QStringLiteral("C"))));
    // Each left-over copy's rows by their index: a DELETE with IN would read every row of text
    // positions of the store (two million of 50,000 customers).
    if (u.executarJuntos({completar, QStringLiteral("EXECUTE BLOCK RETURNS (N INTEGER) AS\n"
                                                    "DECLARE ID INTEGER;\n"
                                                    "BEGIN\n"
                                                    "  FOR SELECT N.ID FROM CLIENTES_NOMES N WHERE NOT EXISTS (SELECT 1 FROM CLIENTES_LISTA L "
                                                    "WHERE L.ID = N.ID) INTO :ID DO\n"
                                                    "  BEGIN\n"
                                                    "    DELETE FROM CLIENTES_NOMES_SUFIXOS WHERE ID = :ID;\n"
                                                    "    DELETE FROM CLIENTES_NOMES WHERE ID = :ID;\n"
                                                    "  END\n"
                                                    "  N = 1;\n"
                                                    "  SUSPEND;\n"
                                                    "END")}))
        removerColunasAntigas(u);
}

// The list rows made by the version before get their address line's pieces in one text, from
// their own columns (trimmed already), and the trigger writes it from now on.
void versao47(Upgrade &u) {
    if (!u.temTabela(QStringLiteral("CLIENTES_LISTA")) || !u.temTabela(QStringLiteral("CLIENTES"))) return;
    if (!colunaPartes(u) || !gatilhoClientes(u)) return;
    u.executar(QStringLiteral("UPDATE CLIENTES_LISTA L SET ENDERECO_PARTES = %1 WHERE ENDERECO_PARTES IS NULL")
                   .arg(partesEndereco(QStringLiteral("L"))));
}

// The customers' trigger changes a trade name in place and leaves the copies of the start's fill
// of the trade names to the fill (see gatilhoClientes).
void versao48(Upgrade &u) {
    if (u.temTabela(QStringLiteral("CLIENTES_LISTA")) && u.temTabela(QStringLiteral("CLIENTES"))) gatilhoClientes(u);
}

// The stock an imported delivery order took, kept by its key for its cancellation. The orders
// imported before it took nothing, and have no rows.
void versao49(Upgrade &u) {
    u.tabela(QStringLiteral("ESTOQUE_PEDIDO"));
    if (u.falhas.isEmpty() &&
        u.valor(QStringLiteral("select count(*) from rdb$indices where rdb$index_name = 'IDX_ESTOQUE_PEDIDO'")).toInt() == 0)
        u.executar(QStringLiteral("CREATE INDEX IDX_ESTOQUE_PEDIDO ON ESTOQUE_PEDIDO (CD_ENTREGA)"));
}

// The order-pad tables the maintenance tool drops, each with its history twin where it has one.
constexpr const char *kTabelasComanda[] = {"COMANDA", "COMANDA_DESCRICAO", "COMANDA_RECEBIMENTO", "COMANDA_MOV"};

// Whether the order-pad tables and the NFC-e draw's routine are all there: one look at the
// catalogue, cheap enough for every start.
bool comandasCompletas(Upgrade &u) {
    QStringList nomes;
    for (const char *t : kTabelasComanda) nomes << QStringLiteral("'%1'").arg(QLatin1String(t));
    const QVariant n = u.valor(QStringLiteral("select (select count(*) from rdb$relations where rdb$relation_name in (%1)) + "
                                              "(select count(*) from rdb$procedures where rdb$procedure_name = '%2') "
                                              "from rdb$database")
                                   .arg(nomes.join(QLatin1Char(',')), QLatin1String(kRotinaSorteioNFCe)));
    return !n.isValid() || n.toInt() == static_cast<int>(std::size(kTabelasComanda)) + 1;
}

// The order-pad tables come back with the indexes the sales read them by, then the draw's routine.
void refazerComandas(Upgrade &u) {
    u.carregar();
    for (const char *t : kTabelasComanda) u.tabela(QLatin1String(t));
    if (!u.falhas.isEmpty()) return;
    versao16(u);
    indicesCaminhoPrincipal(u);
    indicesPeriodos(u);
    versao33(u);
}

// The fill of the trade names with the customers' copies written in one statement, not a row at
// a time by the trigger: a copy of a customer without a trade name gets its own name and
// upper-cased name as it, exactly what the trigger's change in place would write (a trade name
// equal to the name has no text positions of its own). That holds while each such customer has
// its copy and list row, as the trigger keeps them; the counts of customers filled and copies
// written tell, and when they differ (a copy missing or left over, another workstation's save of
// such a customer in between) nothing of it is kept and the trigger does the fill row by row.
// Customers without a name keep a null trade name either way.
bool preencherEmLote(Upgrade &u) {
    if (u.valor(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name in ('CLIENTES_NOMES', 'CLIENTES_LISTA')"))
            .toInt() != 2)
        return false;
    // A failure here (another workstation's lock, say) is the row-by-row fill's to meet again.
    const qsizetype falhas = u.falhas.size();
    const bool feito = u.executarSe(QStringLiteral("EXECUTE BLOCK RETURNS (CLIENTES INTEGER, COPIAS INTEGER) AS\n"
                                       "DECLARE X INTEGER;\n"
                                       "BEGIN\n"
                                       "  X = RDB$SET_CONTEXT('USER_TRANSACTION', '%1', '1');\n"
                                       "  UPDATE CLIENTES SET FANTASIA = NOME WHERE FANTASIA IS NULL AND NOME IS NOT NULL;\n"
                                       "  CLIENTES = ROW_COUNT;\n"
                                       "  X = RDB$SET_CONTEXT('USER_TRANSACTION', '%1', NULL);\n"
                                       "  UPDATE CLIENTES_NOMES N SET FANTASIA = NOME, FANTASIA_MAIUSC = UPPER(NOME) WHERE FANTASIA IS NULL "
                                       "AND NOME IS NOT NULL AND EXISTS (SELECT 1 FROM CLIENTES_LISTA L WHERE L.ID = N.ID);\n"
                                       "  COPIAS = ROW_COUNT;\n"
                                       "  SUSPEND;\n"
                                       "END")
                            .arg(QLatin1String(kFantasiaEmLote)),
                        [](TConsulta &q) { return q.Fields(0).AsInteger() == q.Fields(1).AsInteger(); });
    u.falhas.resize(falhas);
    return feito;
}

// The look first: a start with nothing to fill (nearly every one) reads the customers once, as
// the fill alone would, and shows nothing.
void preencherFantasia(Upgrade &u) {
    if (!u.valor(QStringLiteral("select first 1 1 from clientes where fantasia is null")).isValid()) return;
    Avisar_Etapa_Banco(QStringLiteral("Atualizando o banco de dados…\nCompletando o nome fantasia dos clientes"));
    // The cloud's copy of the customers takes the same fill, as any change of mirrored rows does.
    // Queued first: a fill cut short here is made again at the next start, and queued again, and
    // the cloud's statement fills only what is still empty there.
    if (Nivel_Replicacao_Configurado(Ini_Configuracoes(), Ini_Endereco()) >= 2)
        Enfileirar_SQL_Pendente(QStringLiteral("update clientes set fantasia=nome where fantasia is null and nome is not null"));
    if (!preencherEmLote(u)) u.executar(QStringLiteral("update clientes set fantasia=nome where fantasia is null"));
}

int lerVersao(Upgrade &u) {
    try {
        return static_cast<int>(Ler_Inteiro(u.valor(QStringLiteral("select max(VERSAO) from VERSAO_ESQUEMA")), 0));
    } catch (const ErroBanco &e) {
        if (e.conexaoPerdida()) throw;
        return 0;
    }
}

} // namespace

const std::vector<Indice_Caminho> &Indices_Periodos() {
    static const std::vector<Indice_Caminho> lista = {
        // Tables, counter sales, order pads and delivery orders by their date.
        {"IDX_MESAS_DATA", "MESAS", "DATA"},
        {"IDX_MESAS_MOV_DATA", "MESAS_MOV", "DATA"},
        {"IDX_PDV_DATA", "PDV", "DATA"},
        {"IDX_PDV_MOV_DATA", "PDV_MOV", "DATA"},
        {"IDX_COMANDA_DATA", "COMANDA", "DATA"},
        {"IDX_COMANDA_MOV_DATA", "COMANDA_MOV", "DATA"},
        {"IDX_PEDIDOS_DATA", "PEDIDOS", "DATA"},
        {"IDX_PEDIDOS_MOV_DATA", "PEDIDOS_MOV", "DATA"},
        // A table's items by their order (the live table has its index since version 14) and by
        // their business date.
        {"IDX_MESAS_DESC_MOV_PEDIDO", "MESAS_DESCRICAO_MOV", "CD_PEDIDO"},
        // The closed tables by their order: a live item whose table went to the history is
        // found from the few live items, not from the year of closed tables.
        {"IDX_MESAS_MOV_PEDIDO", "MESAS_MOV", "CD_PEDIDO"},
        {"IDX_MESAS_DESC_DATA_MOV", "MESAS_DESCRICAO", "DATA_MOVIMENTO"},
        {"IDX_MESAS_DESC_MOV_DATA_MOV", "MESAS_DESCRICAO_MOV", "DATA_MOVIMENTO"},
        // A counter sale's payments in the history (the live table has its index).
        {"IDX_PDV_RECEB_MOV_PEDIDO", "PDV_RECEBIMENTO_MOV", "CD_PEDIDO"},
        // The sold items by their date.
        {"IDX_PRODUTOS_VEND_DATA", "PRODUTOS_VENDIDOS", "DATA"},
        {"IDX_PRODUTOS_VEND_MOV_DATA", "PRODUTOS_VENDIDOS_MOV", "DATA"},
        // The other records a period report reads by date: cancelled items, titles by due and
        // settlement date, NF-e, sales orders and quotes, the NFC-e attempts' log, the cash moves.
        {"IDX_ITENS_EXCLUIDOS_DATA_MOV", "ITENS_EXCLUIDOS", "DATA_MOVIMENTO"},
        {"IDX_CONTAS_RECEBER_VENC", "CONTAS_RECEBER", "DATA_VENCIMENTO"},
        {"IDX_CONTAS_RECEBER_RECEBIDO", "CONTAS_RECEBER", "RECEBIDO_DATA"},
        {"IDX_CONTAS_PAGAR_VENC", "CONTAS_PAGAR", "DATA_VENCIMENTO"},
        {"IDX_CONTAS_PAGAR_RECEBIDO", "CONTAS_PAGAR", "RECEBIDO_DATA"},
        {"IDX_NFE_DATA", "NFE", "DATA"},
        {"IDX_PEDIDO_VENDA_DATA", "PEDIDO_VENDA", "DATA"},
        {"IDX_ORCAMENTO_DATA", "ORCAMENTO", "DATA"},
        {"IDX_RELACAO_NFCE_DATA", "RELACAO_NFCE", "DATA_EMISSAO"},
        {"IDX_SANGRIA_DATA", "SANGRIA", "DATA"},
        {"IDX_DESPESAS_DATA_MOV", "DESPESAS", "DATA_MOVIMENTO"},
        {"IDX_FUNDO_CAIXA_DATA", "FUNDO_CAIXA", "DATA"},
        {"IDX_CAIXA_ABERTURA_MOVIMENTO", "CAIXA_ABERTURA", "MOVIMENTO"},
        // An employee's ledger of a period (every table and delivery adds its waiter's and courier's
        // entries).
        {"IDX_LANC_FUNC_FUNCIONARIO_DATA", "LANC_FUNCIONARIOS", "FUNCIONARIO, DATA"},
    };
    return lista;
}

const QStringList &Tabelas_Criadas_Pelo_Upgrade() {
    static const QStringList lista = {
        "LANC_FUNCIONARIOS", "COMANDA_MOV", "COMANDA_DESCRICAO_MOV", "COMANDA_DESCRICAO_ADICION_MOV",
        "COMANDA_RECEBIMENTO_MOV", "MESAS_DESCRICAO_TEMP", "MESAS_DESCRICAO_ADICION_TEMP", "TEMP_MONITOR_PRODUCAO", "PROMOCOES",
        "PIZZA_CATEGORIA_TAMANHO", "COUVERT", "MAIS_VENDIDOS", "MESA_DESCRICAO_TEMP", "QRCODE_CAIXA", "ECOMANDA_FILA_IMPRESSAO",
        "ECOMANDA_FILA_IMPRESSAO_DISPARA", "PAGTO_PARCIAL", "RPT_NFCE", "PEDIDO_ESPERA_CLIENTE", "ENTRADA_ESTOQUE",
        "COMANDA_DESCRICAO_ADICION", "PEDIDOS_DESCRICAO_TEMP", "PEDIDOS_DESCRICAO_ADICION_TEMP", "PRODUTOS_OPCIONAIS",
        "COMPLEMENTO_PRECO", "IMPRESSAO_ITENS_COMBO", "MONITOR_PRODUCAO", "SQL_PENDENTE", "RECEBIMENTO_ANX",
        "COMANDA_RECEBIMENTO", "COMANDA", "COMANDA_DESCRICAO", "CONTAS_PAGAR", "CONTAS_RECEBER", "FUNDO_CAIXA", "SANGRIA",
        "IMPOSTO", "TRANSPORTADORA", "FCP", "NOTA_FISCAL_COMPRA", "ORCAMENTO", "ORCAMENTO_DESCRICAO", "PEDIDO_VENDA",
        "PEDIDO_VENDA_DESCRICAO", "PEDIDO_VENDA_RECEBIMENTO", "NFE_RECEBIMENTO", "NFE", "NFE_DESCRICAO", "CADASTRO_CARTOES",
        "NOTA_FISCAL_COMPRA_DESCRICAO", "NOTA_FISCAL_COMPRA_RECEBIMENTO", "NATUREZA_OPERACAO", "FORNECEDOR", "DESPESAS", "LOG",
        "COMANDA_RESERVA", "ECOMANDA_ITENS_LANCADOS", "CH_PRIMARIA_CONTADORES", "TRAVAS_CHAVE",
        "FECHAMENTOS_EM_CURSO", "ESTOQUE_PENDENTE", "ESTOQUE_PEDIDO", "RENOVACOES_FECHAMENTO", "IDENTIDADE_BANCO",
        "PRODUTOS_VENDIDOS_CHAVES", "PRODUTOS_VENDIDOS_RESUMO", "GARCONS_CHAVES", "GARCONS_RESUMO", "GARCONS_PEDIDOS"};
    return lista;
}

void Preencher_Fantasia_Clientes(TDM2 &dm, QStringList *falhas) {
    Upgrade u(dm);
    preencherFantasia(u);
    if (falhas) *falhas << u.falhas;
}

TResultadoUpgrade Criar_Campos_Novos(const TContextoUpgrade &contextoDado) {
    TContextoUpgrade contexto = contextoDado;
    if (contexto.Nome_Computador.trimmed().isEmpty()) contexto.Nome_Computador = Nome_Computador();
    TResultadoUpgrade r;
    r.nuvem = Criar_Campos_NovosMYSQL(contexto.UF_Empresa);
    if (!DM2) return r;
    Upgrade u(*DM2);
    r.versaoAnterior = lerVersao(u);
    r.versao = r.versaoAnterior;
    u.falhas.clear();
    bool ipComandaNovo = false;

    if (r.versaoAnterior < kVersaoEsquemaAtual) {
        // A new database has its notice up already; one that exists gets it for its upgrade.
        if (!Banco_Criado_Nesta_Execucao(DM2->banco.DatabaseName())) Avisar_Etapa_Banco(QStringLiteral("Atualizando o banco de dados…"));
        u.carregar();
        if (r.versaoAnterior < 1) versao1(u, contexto, r, &ipComandaNovo);
        if (r.versaoAnterior < 2) versao2(u);
        if (u.falhas.isEmpty()) versao3(u);
        if (u.falhas.isEmpty() && r.versaoAnterior < 4) versao4(u);
        if (u.falhas.isEmpty() && r.versaoAnterior < 5) versao5(u);
        if (u.falhas.isEmpty() && r.versaoAnterior < 6) versao6(u);
        if (u.falhas.isEmpty() && r.versaoAnterior < 7) versao7(u);
        if (u.falhas.isEmpty() && r.versaoAnterior < 11) versao11(u);
        if (u.falhas.isEmpty() && r.versaoAnterior < 12) versao12(u);
        if (u.falhas.isEmpty() && r.versaoAnterior < 13) versao13(u);
        if (u.falhas.isEmpty() && r.versaoAnterior < 14) versao14(u);
        if (u.falhas.isEmpty() && r.versaoAnterior < 15) versao15(u);
        if (u.falhas.isEmpty() && r.versaoAnterior < 16) versao16(u);
        if (u.falhas.isEmpty() && r.versaoAnterior < 17) versao17(u);
        if (u.falhas.isEmpty() && r.versaoAnterior < 18) versao18(u);
        if (u.falhas.isEmpty() && r.versaoAnterior < 19) versao19(u);
        if (u.falhas.isEmpty() && r.versaoAnterior < 20) versao20(u);
        if (u.falhas.isEmpty() && r.versaoAnterior < 21) versao21(u);
        if (u.falhas.isEmpty() && r.versaoAnterior < 22) versao22(u);
        if (u.falhas.isEmpty() && r.versaoAnterior < 23) versao23(u);
        if (u.falhas.isEmpty() && r.versaoAnterior < 24) versao24(u);
        if (u.falhas.isEmpty() && r.versaoAnterior < 25) versao25(u);
        if (u.falhas.isEmpty() && r.versaoAnterior < 26) versao26(u);
        if (u.falhas.isEmpty() && r.versaoAnterior < 27) versao27(u);
        if (u.falhas.isEmpty() && r.versaoAnterior < 29) versao29(u);
        if (u.falhas.isEmpty() && r.versaoAnterior < 30) versao30(u);
        if (u.falhas.isEmpty() && r.versaoAnterior < 31) versao31(u);
        if (u.falhas.isEmpty() && r.versaoAnterior < 32) versao32(u);
        if (u.falhas.isEmpty() && r.versaoAnterior < 33) versao33(u);
        if (u.falhas.isEmpty() && r.versaoAnterior < 34) versao34(u);
        if (u.falhas.isEmpty() && r.versaoAnterior < 35) versao35(u);
        if (u.falhas.isEmpty() && r.versaoAnterior < 38) versao38(u);
        if (u.falhas.isEmpty() && r.versaoAnterior < 39) versao39(u);
        if (u.falhas.isEmpty() && r.versaoAnterior < 40) versao40(u);
        if (u.falhas.isEmpty() && r.versaoAnterior < 41) versao41(u);
        if (u.falhas.isEmpty() && r.versaoAnterior < 42) versao42(u);
        if (u.falhas.isEmpty() && r.versaoAnterior < 43) versao43(u);
        if (u.falhas.isEmpty() && r.versaoAnterior < 44) versao44(u, r.versaoAnterior);
        if (u.falhas.isEmpty() && r.versaoAnterior < 46) versao46(u);
        // Version 46's step, run on an older store, writes the pieces itself.
        if (u.falhas.isEmpty() && r.versaoAnterior == 46) versao47(u);
        if (u.falhas.isEmpty() && r.versaoAnterior < 48) versao48(u);
        if (u.falhas.isEmpty() && r.versaoAnterior < 49) versao49(u);
        if (u.falhas.isEmpty()) {
            if (!u.temTabela(QStringLiteral("VERSAO_ESQUEMA")))
                u.executar(QStringLiteral("CREATE TABLE VERSAO_ESQUEMA (VERSAO INTEGER NOT NULL, DATA_HORA TIMESTAMP)"));
            if (u.falhas.isEmpty() &&
                u.executar(QStringLiteral("INSERT INTO VERSAO_ESQUEMA (VERSAO, DATA_HORA) VALUES (?, CURRENT_TIMESTAMP)"),
                           {kVersaoEsquemaAtual}))
                r.versao = kVersaoEsquemaAtual;
        }
    }

    // Every start: order-pad tables dropped by the maintenance tool are made again.
    if (u.falhas.isEmpty() && !comandasCompletas(u)) refazerComandas(u);

    // Every start: the order-pad server's address stored as this workstation's IP address
    // becomes its computer name; other addresses stay.
    if (!ipComandaNovo && !contexto.IP_Estacao.trimmed().isEmpty()) {
        const QString atual = Ler_Texto(u.valor(QStringLiteral("select first 1 ip_servidor_comanda from parametros"))).trimmed();
        if (!atual.isEmpty() && atual == contexto.IP_Estacao.trimmed() &&
            u.executar(QStringLiteral("update parametros set ip_servidor_comanda = ?"), {contexto.Nome_Computador.trimmed()}))
            r.Ip_Servidor_Comanda = contexto.Nome_Computador.trimmed();
    }
    u.executar(QStringLiteral("update parametros set cd_nota_pendente=0 where cd_nota_pendente is null"));
    preencherFantasia(u);
    DM2->IBTransaction1.CommitRetaining();
    r.falhas = u.falhas;
    return r;
}
