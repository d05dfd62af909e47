// The statements the main road really sends, caught as they run on a store that has sold for some
// days, each prepared again to read the engine's plan: none may read a table that grows with the
// store's life from end to end. A statement planted without an index is caught and named.

#include "loja_ano/loja_ano.h"

#include "cash_finance/fechamento_caixa.h"
#include "cash_finance/resumo_movimento.h"
#include "catalogue/busca_produtos.h"
#include "delivery/entrega.h"
#include "delivery/gravar_entrega.h"
#include "fiscal_issuing/numeracao_nfce.h"
#include "floor/encerramento_mesa.h"
#include "floor/fechamento_balcao.h"
#include "floor/fechamento_mesa.h"
#include "order_board/quadro_pedidos.h"
#include "order_board/status_pedido.h"
#include "people_purchases/procurar_clientes.h"
#include "sales/lancamento_mesa.h"
#include "sales/mapa_mesas.h"
#include "shell/banco/dm2.h"
#include "shell/banco/esquema_upgrade.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/banco/movimento.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "shell/principal/encerramento.h"
#include "shell/registro/gravar_registro.h"
#include "support/pasta_teste.h"
#include "support/plano_firebird.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

// Tables whose size does not follow the store's life (settings, counters, registers of a few
// rows): a full read of them costs the same in December as in January.
const QStringList kTabelasFixas = {
    QStringLiteral("RDB$DATABASE"),     QStringLiteral("PARAMETROS"),      QStringLiteral("APP_PARAMETROS"),
    QStringLiteral("GRUPOS"),           QStringLiteral("FUNCIONARIOS"),    QStringLiteral("USUARIOS"),
    QStringLiteral("CH_PRIMARIA_CONTADORES"), QStringLiteral("FECHAMENTOS_EM_CURSO"), QStringLiteral("TRAVAS_CHAVE"),
    QStringLiteral("RENOVACOES_FECHAMENTO"),
    QStringLiteral("MOVIMENTO"),        QStringLiteral("IMPRESSORAS"),     QStringLiteral("CONFIGURACOES"),
};

// The live tables of a business day, which the day close moves to history and empties: its moves
// read them whole by design, and their size is a day's, whatever the store's age.
const QStringList kTabelasDoDia = {
    QStringLiteral("MESAS"), QStringLiteral("MESAS_DESCRICAO"), QStringLiteral("MESAS_DESCRICAO_ADICION"),
    QStringLiteral("MESAS_RECEBIMENTO"), QStringLiteral("COMANDA"), QStringLiteral("COMANDA_DESCRICAO"),
    QStringLiteral("COMANDA_DESCRICAO_ADICION"), QStringLiteral("COMANDA_RECEBIMENTO"), QStringLiteral("PDV"),
    QStringLiteral("PDV_DESCRICAO"), QStringLiteral("PDV_RECEBIMENTO"), QStringLiteral("PEDIDOS"),
    QStringLiteral("PEDIDOS_DESCRICAO"), QStringLiteral("PEDIDOS_DESCRICAO_ADICION"), QStringLiteral("PEDIDOS_RECEBIMENTO"),
    QStringLiteral("LIVRO_CAIXA"), QStringLiteral("RECEBIMENTO"), QStringLiteral("PRODUTOS_VENDIDOS"),
};
// Used both as the label the closing step runs under and as the value leiturasCompletas compares
// with, so the allowance for the day's live tables applies just to statements recorded under this
// exact text.
const char *const kEncerramento = "encerramento do dia";

// A statement picks rows when it filters them; one without a filter (a move of the whole day, a
// snapshot of every product's stock) reads its table whole by intent.
bool filtraLinhas(const QString &sql) {
    // Whole words in either case. The "on" of a join counts as a filter even without a where,
    // while "insert into x select * from y" has neither word and passes as an intended full read.
    static const QRegularExpression filtro(QStringLiteral("\\b(where|on)\\b"), QRegularExpression::CaseInsensitiveOption);
    return filtro.match(sql).hasMatch();
}

// One statement read without an index on a growing table, with the operation that sent it.
struct TLeituraCompleta {
    // The label current when the statement was caught; it is empty for one sent outside rodar.
    QString operacao;
    QString sql;
    // Holds what is left after the allowed tables are taken out, so a plan that also scans
    // PARAMETROS does not list it here.
    QStringList tabelas;
    QString plano;
};

// Which of `comandos` (operation, statement) read a growing table whole. Statements without a
// plan of their own (inserts of values, DDL) have nothing to read.
std::vector<TLeituraCompleta> leiturasCompletas(QSqlDatabase &db, const std::vector<std::pair<QString, QString>> &comandos,
                                               QStringList *naoPreparados) {
    std::vector<TLeituraCompleta> r;
    QSet<QString> vistos;
    for (const auto &[operacao, sql] : comandos) {
        // Repeats are matched by exact text and the first sender keeps the statement. One sent
        // first by a sale and again by the day close is therefore judged as the sale's, without
        // the allowance for the day's tables. Running the close last keeps that stricter reading.
        if (vistos.contains(sql)) continue;
        vistos.insert(sql);
        TPlanoFirebird p;
        try {
            p = Plano_Firebird(db, sql);
        } catch (const std::exception &e) {
            // A statement that cannot be prepared does not stop the scan. It goes to the caller's
            // list with its operation and the engine's message, or is passed over when the caller
            // gave nullptr.
            if (naoPreparados) *naoPreparados << operacao + QStringLiteral(": ") + sql + QStringLiteral(" (") + QString::fromUtf8(e.what()) + ')';
            continue;
        }
        // Tested after the preparation, so even an unfiltered statement must prepare or be listed
        // as a failure.
        if (!filtraLinhas(sql)) continue;
        const bool encerramento = operacao == QLatin1String(kEncerramento);
        QStringList crescentes;
        // A table is taken as growing unless something here excuses it, so a new settings table
        // has to be added to kTabelasFixas before a full read of it passes. Names are compared in
        // upper case exactly as the plan gives them. MESAS is excused during the close but
        // reported for a filtered read in any other operation; MESAS_DESCRICAO_MOV is in neither
        // list and is reported in both cases.
        for (const QString &t : p.tabelasSemIndice)
            if (!kTabelasFixas.contains(t) && !t.startsWith(QStringLiteral("RDB$")) && !t.startsWith(QStringLiteral("MON$")) &&
                !(encerramento && kTabelasDoDia.contains(t)))
                crescentes << t;
        if (!crescentes.isEmpty()) r.push_back({operacao, sql, crescentes, p.plano});
    }
    return r;
}

// Builds the failure message: for each reading, the operation, the tables, the statement with its
// line breaks and runs of spaces folded into single spaces, and the plan. An empty list gives an
// empty string.
std::string relatorio(const std::vector<TLeituraCompleta> &l) {
    std::string s;
    for (const auto &x : l)
        s += "\n[" + x.operacao.toStdString() + "] " + x.tabelas.join(QStringLiteral(", ")).toStdString() + " lida inteira por: " +
             x.sql.simplified().toStdString() + "\n    " + x.plano.toStdString();
    return s;
}

// A copy of the generated store, open as the run's database, with its business day.
class LojaEmUso {
public:
    explicit LojaEmUso(const QString &origem, const QString &pasta) {
        e_.caminho = pasta + QStringLiteral("/banco.fdb");
        // QFile::copy refuses to overwrite, so the folder must not hold a banco.fdb yet. Working
        // on a copy keeps the sales and the close made by one test out of the store the next one
        // starts from.
        if (!QFile::copy(origem, e_.caminho)) throw std::runtime_error("cópia da loja");
        // The copy takes over the permissions of its source, so owner read and write are set
        // explicitly: the tests write to this file.
        QFile::setPermissions(e_.caminho, QFile::ReadOwner | QFile::WriteOwner);
        dm_ = std::make_unique<TDM2>();
        dm_->Conectar(e_, QStringLiteral("SYSDBA"), QString());
        // Saved before the global is replaced, so that the destructor can put back whatever
        // connection was there.
        anterior_ = DM2;
        DM2 = dm_.get();
        armazem_.Abrir(e_, QStringLiteral("SYSDBA"), QString());
        // Hands out the address of a member, so the registration must be withdrawn before this
        // object goes away.
        Definir_Armazem_Movimento(&armazem_);
        // The business date comes from the store's own state, not from the clock; the cash close
        // and the movement summary below take their dates from it.
        Variaveis().movimento.Data_Movimento = armazem_.Ler_Estado().data_movimento;
    }
    // Undoes the setup while the members are still alive: the global pointer to armazem_ is
    // cleared before it closes, and DM2 stops pointing at dm_ before dm_ is destroyed, which
    // happens after this body.
    ~LojaEmUso() {
        Observar_Comandos_Locais({});
        Definir_Armazem_Movimento(nullptr);
        armazem_.Fechar();
        DM2 = anterior_;
    }
    void executar(const QString &sql) {
        auto q = dm_->Nova_Consulta();
        q->SetSQL(sql);
        q->ExecSQL();
    }
    TDM2 &dm() { return *dm_; }

private:
    EnderecoBanco e_;
    std::unique_ptr<TDM2> dm_;
    TDM2 *anterior_ = nullptr;
    TArmazemMovimento armazem_;
};

// The reduced store, made once for the test program.
QString lojaReduzida() {
    // Made on the first call and kept until the program ends, when the temporary folder is
    // removed. The folder is declared first because the path on the next line is initialised from
    // it.
    static QTemporaryDir cache;
    static const QString caminho = Loja_Ano(TTamanhoLojaAno::Reduzido(), cache.path());
    return caminho;
}

// The folder is declared before the store so that it outlives it: members are destroyed in reverse
// order, and the open database file lies inside that folder.
struct PlanoCaminhoTeste : ::testing::Test {
    PastaTeste pasta;
    std::unique_ptr<LojaEmUso> loja;
    std::vector<std::pair<QString, QString>> comandos;
    QString operacao;

    void SetUp() override {
        // The mode is global to the process, so it is put back to its defaults in case an earlier
        // test changed it.
        Modo_Nuvem() = TModoNuvem{};
        // The same operator name is asked for in the cash close step.
        Operador().Usuario_Nome = QStringLiteral("CAIXA");
        loja = std::make_unique<LojaEmUso>(lojaReduzida(), pasta.caminho());
        // Installed after the store is open, so the statements of the opening itself are not
        // collected. The callback reads operacao at the moment of each statement, which is how the
        // label set by rodar reaches it.
        Observar_Comandos_Locais([this](const QString &sql) { comandos.emplace_back(operacao, sql); });
    }
    void TearDown() override {
        // Removed before the store closes: the callback holds a pointer to this fixture and must
        // not outlast it.
        Observar_Comandos_Locais({});
        loja.reset();
    }
    // Runs one operation of the main road, its statements marked with its name; it must succeed.
    void rodar(const char *nome, const std::function<void()> &f) {
        operacao = QString::fromUtf8(nome);
        try {
            f();
        } catch (const std::exception &e) {
            // An exception becomes a test failure instead of ending the test, so the later
            // operations still run and the statements already caught are still examined. An ASSERT
            // inside an operation likewise leaves just its lambda.
            ADD_FAILURE() << nome << ": " << e.what();
        }
        operacao.clear();
    }
};

// The operations share one store and build on each other: the delivery recorded midway is used
// again by the order board, and the day close comes last because it empties the live tables the
// others work on. The plans are read after all have run.
TEST_F(PlanoCaminhoTeste, CadaComandoDoCaminhoPrincipalLeTabelasQueCrescemPorIndice) {
    // The waiter named in the launches below has to exist under this short name.
    loja->executar(QStringLiteral("insert into funcionarios (cd_funcionario, codigo, reduzido, funcao) values (900001, '000907', "
                                  "'JOAO', 'GARCOM')"));
    // A combo made of one unit each of products 1 and 2, so that launching it takes the combo path
    // and not that of a plain item.
    loja->executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, descricao, tipo, venda, combo_codigo1, combo_quant1, "
                                  "combo_codigo2, combo_quant2) values (900001, 'COMBO1', 'COMBO', 'COMBO', 'Combo', 30, '1', 1, '2', 1)"));

    rodar("mapa de mesas", [&] {
        auto q = loja->dm().Nova_Consulta();
        EXPECT_FALSE(Ler_Texto_Mesas_Abertas(*q).isEmpty());
    });
    // One item launched by the waiter JOAO on a table.
    const auto lancamento = [](const char *mesa, const char *codigo, const char *quantidade, const char *unitario) {
        TLancamentoMesa l;
        l.mesa = QString::fromLatin1(mesa);
        l.codigo = QString::fromLatin1(codigo);
        l.quantidade = QString::fromLatin1(quantidade);
        l.unitario = QString::fromLatin1(unitario);
        l.garcom = QStringLiteral("JOAO");
        return l;
    };
    rodar("lançamento simples", [&] {
        const TResultadoLancamento r = Lancar_Item_Mesa(lancamento("3", "1", "1", "12,00"));
        EXPECT_TRUE(r.lancado) << r.mensagem.toStdString();
    });
    rodar("lançamento de combo com adicionais", [&] {
        TLancamentoMesa l = lancamento("4", "COMBO1", "1", "30,00");
        l.opcionais = {{QStringLiteral("A1"), QStringLiteral("BACON"), Currency::fromUnits(1), Currency::fromUnits(3)}};
        const TResultadoLancamento r = Lancar_Item_Mesa(l);
        EXPECT_TRUE(r.lancado) << r.mensagem.toStdString();
    });
    // The launches above went to tables 3 and 4, so the items found here are those of a table the
    // generator left open.
    rodar("conta da mesa", [&] { EXPECT_FALSE(Ler_Totais_Mesa(QStringLiteral("002")).itens.empty()); });
    rodar("sorteio do número da NFC-e", [&] { EXPECT_GT(Proximo_Numero_NFCe(), 0); });
    rodar("busca de clientes", [&] {
        Clientes_Abertura(QString());
        // Terms of different shape: a single letter, the start of a name, and a word that in a
        // name like CLIENTE 47 DA SILVA stands at the end.
        for (const QString &t : {QStringLiteral("C"), QStringLiteral("CLIENTE 4"), QStringLiteral("SILVA")}) Clientes_Digitacao(t);
        Clientes_Numero(QStringLiteral("48"));
        Clientes_Numero(QStringLiteral("1130000048"));
        EXPECT_TRUE(Cliente_Por_Telefone(QStringLiteral("30000047")));
    });
    rodar("gravação de registro", [&] {
        ASSERT_TRUE(Executar_Unidade([] {
            Gravar_Registro(QStringLiteral("recebimento"), QStringLiteral("valor"), Currency::fromUnits(10), false);
            return Gravar_Registro(QStringLiteral("recebimento"), QStringLiteral("cd_desc"), TValorSql::Inteiro(990001), true);
        }));
    });
    // Declared outside the operation because the order board step needs the key; it stays 0 if the
    // delivery could not be recorded.
    qint64 entrega = 0;
    rodar("gravação e leitura do pedido de entrega", [&] {
        TPedidoTela tela;
        TVarEntrega en;
        for (int i = 1; i <= 3; ++i) {
            TItemEntrega item;
            item.item = i;
            item.codigo = QString::number(i);
            item.nome = QStringLiteral("PRODUTO %1").arg(i);
            item.Quantidade = Currency::fromUnits(1);
            item.unitario = item.total = Currency::fromUnits(10);
            tela.itens.push_back(item);
            en.Client_Adicionais_Acumulado.push_back({i, QStringLiteral("2"), QStringLiteral("BACON"), Currency::fromUnits(2), Currency::fromUnits(1)});
            // Three items of 10 bring the subtotal to 30; with the fee of 5 below, the total is
            // 35, paid in full by one cash line.
            tela.subtotal += item.total;
        }
        tela.taxa = Currency::fromUnits(5);
        en.Cd_Cliente_Entrega = QStringLiteral("48");
        en.Entrega_Cliente_Nome = QStringLiteral("CLIENTE 47 DA SILVA");
        en.Modalidade_Pagamento = QStringLiteral("01 - CAIXA");
        const Currency total = tela.subtotal + tela.taxa;
        en.Pagamentos_Entrega.push_back({QStringLiteral("DINHEIRO"), QString(), total, total});
        en.Base_Pagamento_Entrega = en.Valor_Total_Pagar_Entrega = en.Valor_Total_Pago_Entrega = total;
        const TResultadoGravacao r = Gravar_Pedido_Entrega(tela, en);
        ASSERT_TRUE(r.gravado) << r.erro.toStdString();
        const auto lido = Ler_Pedido_Entrega(QString::number(r.cd_entrega));
        ASSERT_TRUE(lido.has_value());
        EXPECT_EQ(lido->itens.size(), 3u);
        entrega = r.cd_entrega;
    });
    rodar("fechamento da mesa", [&] {
        const TResultadoLancamento lancado = Lancar_Item_Mesa(lancamento("7", "1", "2", "12,00"));
        ASSERT_TRUE(lancado.lancado) << lancado.mensagem.toStdString();
        const qint64 pedido = lancado.cd_pedido;
        // The closing follows a fixed order: clear an earlier attempt, prepare the bill, record
        // the payments, conclude the order. The three steps that return text report success with
        // an empty string.
        ASSERT_EQ(Limpar_Tentativa_Fechamento(pedido), QString());
        const TPreparoFechamento preparo = Preparar_Fechamento_Mesa(pedido);
        const Currency total = preparo.conta.subtotal + preparo.conta.taxa - preparo.parciais;
        TFechamentoMesa f;
        f.cd_pedido = pedido;
        // Five in cash and the remainder by card, so the two lines add up to the total whatever
        // service fee the preparation worked out.
        f.linhas = {{QStringLiteral("DINHEIRO"), Currency::fromUnits(5), Currency::fromUnits(5), {}},
                    {QStringLiteral("CARTÃO"), total - Currency::fromUnits(5), total - Currency::fromUnits(5), QStringLiteral("VISA")}};
        f.taxa_servico = preparo.conta.taxa;
        f.conta = preparo.conta;
        ASSERT_EQ(Gravar_Fechamento_Mesa(f), QString());
        TFechamentoPedido fp;
        fp.cd_pedido = pedido;
        // The table as the launch returned it, not the "7" that was typed.
        fp.mesa = lancado.mesa;
        fp.subtotal = preparo.conta.subtotal;
        fp.taxa = preparo.conta.taxa;
        fp.total = total;
        fp.conta = preparo.conta;
        EXPECT_EQ(Concluir_Pedido_Fechado(fp, {}), QString());
    });
    rodar("venda de balcão", [&] {
        // The temporary rows inserted below carry this same address as their ip, and their three
        // totals of 10 make the 30 being closed.
        Variaveis().principal.IP_Estacao = Variaveis().principal.IP_Nome_Estacao = QStringLiteral("127.0.0.1");
        for (int i = 1; i <= 3; ++i)
            loja->executar(QStringLiteral("insert into pdv_descricao_temp (ip, item, codigo, descricao, quantidade, unitario, total, "
                                          "obs) values ('127.0.0.1', %1, '1', 'PRODUTO 1', 1, 10, 10, '')")
                               .arg(i));
        TFechamentoBalcao f;
        f.subtotal = f.total = Currency::fromUnits(30);
        f.linhas = {{QStringLiteral("DINHEIRO"), Currency::fromUnits(30), Currency::fromUnits(30), {}}};
        const TResultadoBalcao r = Gravar_Fechamento_Balcao(f);
        EXPECT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
    });
    rodar("quadro de pedidos", [&] {
        for (const int aba : {Aba_Producao, Aba_Atraso, Aba_Saiu, Aba_Entregues, Aba_Cancelados, Aba_Todos, Aba_Agendados, Aba_Retirada})
            TModeloPedidos(aba).Carregar();
        Lancar_Recebimentos_Pedido(entrega);
    });
    rodar("busca de produtos", [&] {
        // The search reads through a connection of its own; its statement is taken as it is built.
        comandos.emplace_back(operacao, Sql_Busca_Produto::Prefixo(QStringLiteral("PRODUTO 4")).sql);
        // Built but not run; preparing it later is enough to get its plan.
        comandos.emplace_back(operacao, Sql_Busca_Produto::Codigo(QStringLiteral("48")).sql);
    });
    rodar("fechamento de caixa", [&] {
        const QDate dia = Variaveis().movimento.Data_Movimento.date();
        (void)Totais_Sistema_Fechamento(QStringLiteral("CAIXA"), dia, 1);
    });
    rodar("resumo do movimento", [&] {
        TFiltroMovimento f;
        f.final = Variaveis().movimento.Data_Movimento.date();
        // Going back thirty days from the open day takes the summary into the closed days kept in
        // history, where the growing tables are.
        f.inicial = f.final.addDays(-30);
        f.operador = kTodosOperadores;
        (void)Totais_Movimento(f);
    });
    // A password that matches nobody, so the lookup is sent and must come back empty.
    rodar("login", [&] { EXPECT_FALSE(Operador_Por_Senha(QStringLiteral("senha que ninguém tem")).has_value()); });
    rodar("início do programa", [&] {
        const TResultadoUpgrade r = Criar_Campos_Novos(TContextoUpgrade{QStringLiteral("caixa1"), {}, {}});
        EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join(QLatin1Char('\n')).toStdString();
    });
    rodar(kEncerramento, [&] {
        Procedimentos_encerrar_caixa();
        Mover_Dados_Para_TabMov();
    });

    // Guards against an empty pass: had the observer caught nothing, the two checks below would
    // succeed without having examined a statement.
    ASSERT_GT(comandos.size(), 20u);
    QStringList naoPreparados;
    const auto l = leiturasCompletas(loja->dm().banco.conexao(), comandos, &naoPreparados);
    EXPECT_TRUE(l.empty()) << relatorio(l);
    // A statement that did not prepare had no plan to judge, so it fails the test instead of
    // slipping through.
    EXPECT_TRUE(naoPreparados.isEmpty()) << naoPreparados.join(QLatin1Char('\n')).toStdString();
}

// Shows that the check can fail: of two filtered statements, the one on an unindexed column is
// reported and the one by key is not.
TEST_F(PlanoCaminhoTeste, ComandoPlantadoSemIndiceEApontadoPeloNome) {
    const QString plantado = QStringLiteral("select count(*) from mesas_descricao_mov where garcom = ?");
    // Replaces whatever was collected so far. These statements are prepared and never run, so
    // their parameters need no values.
    comandos = {{QStringLiteral("plantado"), plantado},
                {QStringLiteral("indexado"), QStringLiteral("select nome from clientes where cd_cliente = ?")}};
    const auto l = leiturasCompletas(loja->dm().banco.conexao(), comandos, nullptr);
    // Stops here on any other count, since the lines below read the first element.
    ASSERT_EQ(l.size(), 1u) << relatorio(l);
    EXPECT_EQ(l[0].sql, plantado);
    EXPECT_EQ(l[0].operacao, QStringLiteral("plantado"));
    EXPECT_EQ(l[0].tabelas, QStringList{QStringLiteral("MESAS_DESCRICAO_MOV")});
    EXPECT_NE(relatorio(l).find("mesas_descricao_mov where garcom"), std::string::npos);
}

}  // namespace
