/*
 * Runs the table-wide cleanup and repair tools and tells the operator how they ended. The bulk
 * tools build a list of statements and hand it to executarLocal, which runs it as one unit; those
 * with a cloud side then ask nuvemDaEmpresa and pass a second list to executarNuvem. The cloud
 * part comes after the local unit, so a cloud error arrives when the local change is already done.
 * The tools that bind values, drop tables or run typed text use their own query on banco() and
 * commit by themselves.
 */
#include "settings/manutencao.h"

#include "settings/banco_conectado.h"
#include "shell/banco/resumo_garcons.h"
#include "shell/banco/resumo_vendidos.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/banco/nuvem.h"
#include "shell/banco/sql_texto.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/registro/gravar_registro.h"

#include <QSqlDatabase>
#include <QStringList>

#include <stdexcept>

namespace {

const QString kConcluida = QStringLiteral("Operação concluída.");


// The statements in order, all of them or none.
void executarLocal(const QStringList &sqls) {
    TDM2 &dm = banco();
    Executar_Unidade([&] {
        auto q = dm.Nova_Consulta();
        // One query object serves the whole list and is closed before each new text. An exception
        // leaves the lambda before it returns true, so the unit does not complete.
        for (const QString &sql : sqls) {
            q->Close();
            q->SetSQL(sql);
            q->ExecSQL();
        }
        return true;
    });
}

// A table name cannot be bound as a parameter, so it goes into the text; the names passed in are
// literals of this code. The order given is kept, so the caller decides which table is emptied
// first.
QStringList excluir(std::initializer_list<const char *> tabelas) {
    QStringList r;
    for (const char *t : tabelas) r << QStringLiteral("delete from %1").arg(QLatin1String(t));
    return r;
}

// Whether the cloud part of a deleting tool may run: online and this company's. A foreign
// database turns the workstation local only for the run, as the start-up's check does.
bool nuvemDaEmpresa() {
    const TModoNuvem &m = Modo_Nuvem();
    // The local tests come first, so the ownership check is tried only over an open connection.
    if (!m.Conectado_Nuvem || !Nuvem_Conectada() || m.Nivel_Estacao < 2) return false;
    const TResultadoDonoNuvem d = Verificar_Dono_Nuvem(Conexao_Direta_Nuvem(), Variaveis().empresa);
    if (d.dono == TDonoNuvem::Proprio || d.dono == TDonoNuvem::Reivindicado) return true;
    if (d.dono == TDonoNuvem::Alheio) {
        // Level 1 fails the "below 2" test above, so later tools of the same run stop there
        // without asking the foreign database again.
        Modo_Nuvem().Nivel_Estacao = 1;
        QSqlDatabase db = Conexao_Nuvem();
        if (db.isValid()) db.close();
    } else {
        // The check itself failed. The level stays as it was, so the next tool tries again.
        dialogos().aviso(d.erro);
    }
    return false;
}

// No unit is opened around this loop: a failing statement ends it, and this code does not undo
// those that ran before.
void executarNuvem(const QStringList &sqls) {
    auto q = Nova_Consulta_Nuvem();
    for (const QString &sql : sqls) {
        q->Close();
        q->SetSQL(sql);
        q->ExecSQL();
    }
}

} // namespace

void Zerar_Movimento() {
    // The commands of the two summary helpers join the same list, so the summaries are reset
    // together with the sales tables or not at all.
    QStringList local = Comandos_Zerar_Resumo_Vendidos() + Comandos_Zerar_Resumo_Garcons() + excluir({"ECOMANDA_FILA_IMPRESSAO", "ECOMANDA_FILA_IMPRESSAO_DISPARA", "COMANDA", "COMANDA_DESCRICAO",
                                 "COMANDA_DESCRICAO_ADICION", "COMANDA_RECEBIMENTO", "DESPESAS", "fundo_caixa", "sangria",
                                 "livro_caixa", "livro_caixa_mov", "recebimento", "recebimento_mov", "produtos_vendidos",
                                 "produtos_vendidos_mov", "movimento", "ifood_polling", "ifood_pedidos",
                                 "ifood_pedidos_descricao", "ifood_pedidos_descricao_adicion", "itens_excluidos",
                                 "itens_excluidos2", "mesas", "mesas_descricao", "mesas_recebimento",
                                 "mesas_descricao_adicion", "mesas_mov", "mesas_descricao_mov", "mesas_recebimento_mov",
                                 "mesas_descricao_adicion_mov", "pdv", "pdv_mov", "pdv_descricao", "pdv_descricao_mov",
                                 "pdv_descricao_temp", "mesa_descricao_temp", "pedidos", "pedidos_descricao",
                                 "pedidos_recebimento", "pedidos_descricao_adicion", "pedidos_mov", "pedidos_descricao_mov",
                                 "pedidos_recebimento_mov", "pedidos_descricao_adicion_mov"});
    // The month is padded to two digits: 3 gives saldo_estoque_mes03 and 12 gives
    // saldo_estoque_mes12.
    for (int m = 1; m <= 12; ++m) local << QStringLiteral("delete from saldo_estoque_mes%1").arg(m, 2, 10, QLatin1Char('0'));
    executarLocal(local);
    if (nuvemDaEmpresa())
        executarNuvem(excluir({"app_pedido_eletronico", "despesas", "app_pedidos", "app_pedidos_descricao",
                               "app_pedidos_descricao_adicion", "app_pedidos_recebimento", "app_pedidos_mov",
                               "app_pedidos_descricao_mov", "app_pedidos_descricao_adicion_mov", "app_pedidos_recebimento_mov",
                               "recebimento", "recebimento_mov", "produtos_vendidos", "produtos_vendidos_mov", "pdv",
                               "pdv_descricao", "pdv_descricao_temp", "pedidos", "pedidos_descricao"}));
    // Shown whether or not the cloud part ran.
    dialogos().informacao(kConcluida);
}

void Zerar_Documentos() {
    // Each document table is emptied in the same unit as its item and payment tables, so a failure
    // cannot leave lines without their document.
    executarLocal(excluir({"orcamento", "orcamento_descricao", "nota_fiscal_compra", "nota_fiscal_compra_descricao",
                           "nota_fiscal_compra_recebimento", "pedido_venda", "pedido_venda_descricao", "pedido_venda_recebimento",
                           "nfe", "nfe_descricao", "nfe_recebimento"}));
    dialogos().informacao(kConcluida);
}

void Zerar_Estoque() {
    // There is no filter, so a product whose stock is null gets 0 as well.
    executarLocal({QStringLiteral("update produtos set estoque=0")});
    dialogos().informacao(kConcluida);
}

void Zerar_QRCode_Caixa() {
    // A cash point's row is made again by garantirCaixa the next time the settings are saved
    // there.
    executarLocal({QStringLiteral("delete from QRCODE_CAIXA")});
    dialogos().informacao(kConcluida);
}

void Excluir_Todos_Produtos() {
    QStringList local = excluir({"PIZZA_TAMANHO", "PIZZA_SABORES", "PIZZA_SABORES_PRECO", "PIZZA_BORDAS", "bairros", "funcionarios",
                                 "materia_prima", "grupos"});
    local << QStringLiteral("delete from pizza_codigos where not codigo in ('ADICIONAL','PIZZA')");
    local << excluir({"produtos", "clientes", "clientes_enderecos", "PIZZA_SABORES", "PIZZA_SABORES_PRECO", "PIZZA_BORDAS"});
    // In the same unit as the product deletes, so the counter goes back to 0 only when the
    // catalogue is really empty.
    local << QStringLiteral("update parametros set CODIGO_PRODUTO=0");
    executarLocal(local);
    if (!nuvemDaEmpresa()) {
        // The operator learns that the cloud still holds its rows. Each of the two messages below
        // appears only when its own condition holds; neither appears when the refusal came from
        // the station level alone.
        dialogos().informacao(QStringLiteral("Operação concluída somente local."));
        if (!Modo_Nuvem().Conectado_Nuvem) dialogos().informacao(QStringLiteral("Computador_com_internet = false"));
        if (!Nuvem_Conectada()) dialogos().informacao(QStringLiteral("dm2.MyConnection_Servidor.Connected = false"));
        return;
    }
    executarNuvem(excluir({"pizza_tamanho", "pizza_sabores", "pizza_sabores_preco", "pizza_bordas", "funcionarios",
                           "app_site_bairros", "app_site_clientetemp", "grupos", "produtos", "clientes", "pizza_sabores",
                           "pizza_sabores_preco", "pizza_bordas", "pizza_tamanho"}));
    dialogos().informacao(QStringLiteral("Operação concluída local + nuvem."));
}

void Excluir_Todos_Clientes() {
    executarLocal(excluir({"clientes", "clientes_enderecos", "fornecedor"}));
    if (nuvemDaEmpresa()) executarNuvem(excluir({"app_site_clientetemp", "clientes"}));
    dialogos().informacao(kConcluida);
}

namespace {
// The order-pad tables the maintenance tool drops; the next start's upgrade makes them again.
constexpr const char *kTabelasComanda[] = {"COMANDA", "COMANDA_DESCRICAO", "COMANDA_RECEBIMENTO", "COMANDA_MOV"};
} // namespace

void Excluir_Tabelas_Comanda(const std::function<void()> &encerrar) {
    TDM2 &dm = banco();
    // Nothing of this connection may still be reading them.
    dm.IBTransaction1.CommitRetaining();
    auto q = dm.Nova_Consulta();
    // Database routines that read these tables (the NFC-e number draw's) would keep them from
    // being dropped; the next start makes the tables and the routines again.
    QStringList nomes;
    // Written in upper case because Firebird's catalogue stores unquoted names that way, and the
    // comparison is case-sensitive.
    for (const char *t : kTabelasComanda) nomes << QStringLiteral("'%1'").arg(QLatin1String(t));
    // The type filters leave the stored procedures that refer to one of the tables. A procedure
    // can have several catalogue rows, one per column it uses, hence distinct; the names come
    // padded with blanks, hence trim.
    q->SetSQL(QStringLiteral("select distinct trim(rdb$dependent_name) from rdb$dependencies where rdb$dependent_type = 5 "
                             "and rdb$depended_on_type = 0 and rdb$depended_on_name in (%1)")
                  .arg(nomes.join(QLatin1Char(','))));
    q->Open();
    // The names are collected first because the loop that drops the procedures reuses the same
    // query object.
    QStringList rotinas;
    for (; !q->Eof(); q->Next()) rotinas << q->Fields(0).AsString();
    q->Close();
    for (const QString &r : rotinas) {
        // A name read from the catalogue still goes into the text only as a plain identifier.
        if (!Identificador_Sql_Valido(r)) continue;
        q->SetSQL(QStringLiteral("DROP PROCEDURE %1").arg(r));
        q->ExecSQL();
        // Firebird finishes a DROP at commit, so committing here frees the tables before their own
        // DROP is tried. It also means the drops are not one unit: those done before a failure
        // stay done.
        dm.IBTransaction1.CommitRetaining();
    }
    for (const char *t : kTabelasComanda) {
        q->Close();
        q->SetSQL(QStringLiteral("DROP TABLE %1").arg(QLatin1String(t)));
        q->ExecSQL();
        dm.IBTransaction1.CommitRetaining();
    }
    dialogos().informacao(kConcluida);
    // Comes last and only after every drop succeeded, since an exception skips it. From here on
    // the tables are gone, so the program has to end before other code reads them.
    if (encerrar) encerrar();
}

void Preco_App_Igual_Venda() {
    // Two statements, because in SQL a null never equals 0. The same list runs on both databases,
    // each copying from its own venda.
    const QStringList sqls = {QStringLiteral("update produtos set preco_app = venda where preco_app is null"),
                              QStringLiteral("update produtos set preco_app = venda where preco_app=0")};
    executarLocal(sqls);
    if (nuvemDaEmpresa()) executarNuvem(sqls);
    dialogos().informacao(kConcluida);
}

void Retirar_Taxa_Servico() {
    executarLocal({QStringLiteral("update produtos set COBRAR_TAXA_SERVICO=0")});
    dialogos().informacao(kConcluida);
}

bool Codigo_Produtos_Parametros() {
    auto q = banco().Nova_Consulta();
    q->SetSQL(QStringLiteral("select max(codigo) as tot from produtos"));
    q->Open();
    // The maximum over an empty table is still one row, holding null, so a missing product arrives
    // as empty text and is refused like a code that is no number.
    const QString texto = q->IsEmpty() ? QString() : q->FieldByName(QStringLiteral("tot")).AsString().trimmed();
    const auto valor = Texto_Para_Moeda(texto);
    if (!valor) {
        dialogos().aviso(QStringLiteral("'%1' não é um código de produto numérico.").arg(texto));
        return false;
    }
    const qint64 r = valor->raw();
    const qint64 m = Currency::Scale;
    TDM2 &dm = banco();
    auto u = dm.Nova_Consulta();
    u->SetSQL(QStringLiteral("update parametros set CODIGO_PRODUTO=?"));
    // Rounds the scaled amount to the nearest whole code by adding half the scale before dividing;
    // negatives are mirrored so that halves move away from zero. With a scale of 10000, a raw
    // 12345000 gives (12345000 + 5000) / 10000 = 1235, and -12345000 gives -1235.
    u->AddParam(r >= 0 ? (r + m / 2) / m : -((-r + m / 2) / m));
    u->ExecSQL();
    dm.IBTransaction1.CommitRetaining();
    dialogos().informacao(QStringLiteral("Concluído."));
    return true;
}

void Executar_Comando_Local(const QString &sql) {
    // Running what the operator typed is this tool's purpose; it touches only the local database.
    TDM2 &dm = banco();
    auto q = dm.Nova_Consulta();
    q->SetSQL(sql);
    // Rows that a typed select would return are not shown. An error leaves before the commit and
    // the message.
    q->ExecSQL();
    dm.IBTransaction1.CommitRetaining();
    dialogos().informacao(kConcluida);
}

QStringList Codigos_Pizza() {
    auto q = banco().Nova_Consulta();
    q->SetSQL(QStringLiteral("select codigo from PIZZA_CODIGOS order by codigo"));
    q->Open();
    QStringList r;
    // Trimmed here and again in Gravar_Codigo_Pizza, so the text shown on the tab is the text its
    // where clause compares.
    for (q->First(); !q->Eof(); q->Next()) r << q->Fields(0).AsString().trimmed();
    return r;
}

void Gravar_Codigo_Pizza(const QString &antigo, const QString &novo) {
    const QString a = antigo.trimmed(), n = novo.trimmed();
    // Covers an untouched code and a new line left blank, so at least one side has text below and
    // the insert cannot get an empty code.
    if (a == n) return;
    TDM2 &dm = banco();
    auto q = dm.Nova_Consulta();
    if (a.isEmpty()) {
        q->SetSQL(QStringLiteral("insert into PIZZA_CODIGOS (codigo) values (?)"));
        q->AddParam(n);
    } else if (n.isEmpty()) {
        q->SetSQL(QStringLiteral("delete from PIZZA_CODIGOS where codigo = ?"));
        q->AddParam(a);
    } else {
        q->SetSQL(QStringLiteral("update PIZZA_CODIGOS set codigo = ? where codigo = ?"));
        // By position: the new code first, then the old one that finds the row.
        q->AddParam(n);
        q->AddParam(a);
    }
    q->ExecSQL();
    dm.IBTransaction1.CommitRetaining();
}
