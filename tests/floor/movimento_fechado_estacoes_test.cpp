// Two workstations as two program processes on one Firebird server, one of them closing the
// business day: once the close has landed, every save that opens or closes a sale on the other
// (a table's launch and closing, an order pad's, the counter's, a delivery order, a sales order)
// is refused with the closed day's message and writes nothing; launches racing the close either
// land before it, and are archived with the day, or are refused after it; and a close killed in
// the middle leaves the day open with its rows live, for the next close to archive once.

#include "delivery/gravar_entrega.h"
#include "floor/apoio_estacoes.h"
#include "floor/encerramento_mesa.h"
#include "floor/fechamento_balcao.h"
#include "floor/fechamento_mesa.h"
#include "floor/venda_comanda.h"
#include "sales/lancamento_mesa.h"
#include "sales_documents/gravar_pedido.h"
#include "shell/banco/dm2.h"
#include "shell/banco/espera_trava.h"
#include "shell/banco/movimento.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/principal/encerramento.h"
#include "shell/registro/gravar_registro.h"
#include "support/base/prazo_teste.h"
#include "support/firebird_servidor.h"
#include "support/segunda_estacao.h"

#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace {

const QString kIpEstacao = QStringLiteral("192.168.0.51");
const QString kIpServidor = QStringLiteral("192.168.0.50");
const QDate kDia(2026, 3, 5);

QString valor(const QString &sql) { return Abrir_Consulta(sql)->Fields(0).AsString().trimmed(); }
int contar(const char *tabela) { return valor(QStringLiteral("select count(*) from %1").arg(QLatin1String(tabela))).toInt(); }

// The business-day store of this process on the database DM2 is connected to.
void abrirArmazem(TArmazemMovimento &a) {
    const QString nome = DM2->banco.DatabaseName();  // "host/port:path"
    const int doisPontos = nome.indexOf(QLatin1Char(':'));
    const QString hostPorta = nome.left(doisPontos);
    EnderecoBanco e;
    e.embutido = false;
    e.caminho = nome.mid(doisPontos + 1);
    e.host = hostPorta.section(QLatin1Char('/'), 0, 0);
    e.porta = hostPorta.section(QLatin1Char('/'), 1, 1).toInt();
    a.Abrir(e, DM2->banco.Usuario(), DM2->banco.Senha());
    Definir_Armazem_Movimento(&a);
}

void prepararEstacao(const QString &ip) {
    prepararEstacaoMesa(ip);
    Variaveis().movimento.Data_Movimento = QDateTime(kDia, QTime(9, 0));
    Variaveis().movimento.Movimento_Aberto = true;
    Variaveis().movimento.Cd_Caixa_Atual = QStringLiteral("7");
    // The store edition: the close archives what is open instead of refusing, so that saves
    // begun before the close meet a closed day.
    Ini_Configuracoes().WriteString(QStringLiteral("velkarofood"), QStringLiteral("SOFTWARE"), QStringLiteral("STORE"));
}

// The store with its day of 05/03/2026 open and the cash open.
void prepararLoja() {
    for (const char *sql : {
             "insert into grupos (cd_grupo, grupo, destino_impressao) values (1, 'LANCHES', 'Nenhuma')",
             "insert into produtos (cd_produto, codigo, nome, descricao, grupo, tipo, unidade, venda, estoque, cobrar_taxa_servico) "
             "values (1, '000070', 'SALGADO', 'SALGADO', 'LANCHES', 'Normal', 'UN', 1.65, 1000, 0)",
             "insert into clientes (cd_cliente, codigo, nome) values (7, '000007', 'ANA')",
             "insert into funcionarios (cd_funcionario, codigo, nome, reduzido, funcao) values (1, '000001', 'CARLOS S', 'CARLOS', "
             "'VENDEDOR')",
             "update parametros set caixa_status = 'ABERTO', cd_caixa = 7",
         })
        Executar_Comando(QString::fromLatin1(sql));
    Executar_Comando(QStringLiteral("update ESTADO_MOVIMENTO set MOVIMENTO_ABERTO = 1, DATA_MOVIMENTO = ?"), {QDateTime(kDia, QTime(9, 0))});
}

TResultadoLancamento lancarMesa(int mesa, const char *qtd = "4") {
    TLancamentoMesa l;
    l.mesa = QString::number(mesa);
    l.codigo = QStringLiteral("000070");
    l.quantidade = QString::fromLatin1(qtd);
    l.unitario = QStringLiteral("1,65");
    return Lancar_Item_Mesa(l);
}

TResultadoComanda lancarComanda(int comanda) {
    TLancamentoComanda l;
    l.comanda = QString::number(comanda);
    l.codigo = QStringLiteral("000070");
    l.quantidade = QStringLiteral("2");
    l.unitario = QStringLiteral("1,65");
    l.imprimir = false;
    return Lancar_Item_Comanda(l);
}

TResultadoBalcaoItem lancarBalcao() {
    TLancamentoBalcao l;
    l.codigo = QStringLiteral("000070");
    l.quantidade = QStringLiteral("2");
    l.unitario = QStringLiteral("1,65");
    return Lancar_Item_Balcao(l);
}

TFechamentoBalcao fechamentoEmDinheiro(qint64 cd_pedido, Currency total) {
    TFechamentoBalcao f;
    f.cd_pedido = cd_pedido;
    f.subtotal = f.total = total;
    f.linhas = {{QStringLiteral("DINHEIRO"), total, total, QString()}};
    f.emitir_documento = 0;
    return f;
}

TResultadoGravacao gravarEntrega() {
    TPedidoTela tela;
    TVarEntrega en;
    TItemEntrega item;
    item.item = 1;
    item.codigo = QStringLiteral("000070");
    item.nome = QStringLiteral("SALGADO");
    item.Quantidade = Currency::fromUnits(4);
    item.unitario = Currency::fromDouble(1.65);
    item.total = Currency::fromDouble(6.60);
    tela.itens.push_back(item);
    tela.subtotal = item.total;
    en.Cd_Cliente_Entrega = QStringLiteral("7");
    en.Entrega_Cliente_Nome = QStringLiteral("ANA");
    en.Modalidade_Pagamento = QStringLiteral("01 - CAIXA");
    en.Pagamentos_Entrega.push_back({QStringLiteral("DINHEIRO"), QString(), item.total, item.total});
    en.Base_Pagamento_Entrega = en.Valor_Total_Pagar_Entrega = en.Valor_Total_Pago_Entrega = item.total;
    return Gravar_Pedido_Entrega(tela, en);
}

TResultadoPedido gravarPedidoVenda() {
    TPedidoGravar p;
    p.cliente = QStringLiteral("ANA");
    p.vendedor = QStringLiteral("CARLOS");
    p.linhas = {{"000070", "SALGADO", "", "4", "UN", "1,65", "0,00", "6,60", "Saída", "1", "Produto"}};
    p.total = p.sub_total = p.total_produtos = Currency::fromDouble(6.60);
    p.pagamentos = {{QStringLiteral("0 dias"), Currency::fromDouble(6.60), QStringLiteral("DINHEIRO"), kDia}};
    const TChecagemPedido c = Checar_Pedido(p.cliente, p.vendedor, p.linhas);
    EXPECT_EQ(c.falha, TFalhaPedido::Nenhuma);
    return Gravar_Pedido_Venda(p, c);
}

// Every live table a sale of the day writes, and its history twin where the close keeps one.
const char *const kTabelasVivas[] = {"mesas", "mesas_descricao", "mesas_recebimento", "comanda", "comanda_descricao",
                                     "comanda_recebimento", "pdv", "pdv_descricao", "pdv_recebimento", "pedidos",
                                     "pedidos_descricao", "pedidos_recebimento", "pedido_venda", "recebimento",
                                     "produtos_vendidos"};

// ---- the server computer closes the day

void encerrarDia() {
    prepararEstacao(kIpServidor);
    TArmazemMovimento armazem;
    abrirArmazem(armazem);
    Procedimentos_encerrar_caixa();
    Definir_Armazem_Movimento(nullptr);
}

[[maybe_unused]] const bool kEncerra = SegundaEstacao::Registrar("EncerraODia", [] {
    ASSERT_TRUE(SegundaEstacao::Aguardar(QStringLiteral("encerrar")));
    encerrarDia();
    SegundaEstacao::Sinalizar(QStringLiteral("encerrado"));
});

class MovimentoFechadoEstacoes : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
        // Its first opening makes the day's record.
        armazem.Abrir(banco.endereco(), banco.servidor().usuario(), banco.servidor().senha());
        Definir_Armazem_Movimento(&armazem);
        prepararLoja();
        prepararEstacao(kIpEstacao);
    }
    void TearDown() override { Definir_Armazem_Movimento(nullptr); }

    BancoServidorTeste banco{QStringLiteral("movimento_fechado.fdb")};
    TArmazemMovimento armazem;
};

// The station left its screens open while the server computer closed the day: a closing begun
// before the close (the table claimed, the pad's bill on screen, the counter's items typed), and
// every launch after it.
TEST_F(MovimentoFechadoEstacoes, SalvamentosDepoisDoEncerramentoEmOutraEstacaoSaoRecusados) {
    const TResultadoLancamento mesa = lancarMesa(21);
    ASSERT_TRUE(mesa.lancado) << mesa.mensagem.toStdString();
    ASSERT_EQ(Limpar_Tentativa_Fechamento(mesa.cd_pedido), QString());
    const TPreparoFechamento preparo = Preparar_Fechamento_Mesa(mesa.cd_pedido);
    const TResultadoComanda comanda = lancarComanda(5);
    ASSERT_TRUE(comanda.lancado) << comanda.mensagem.toStdString();
    const TResultadoBalcaoItem balcao = lancarBalcao();
    ASSERT_TRUE(balcao.lancado) << balcao.mensagem.toStdString();

    SegundaEstacao servidor(QStringLiteral("EncerraODia"), banco);
    ASSERT_TRUE(servidor.Iniciar()) << servidor.saida();
    servidor.Largar();
    servidor.Dar_Sinal(QStringLiteral("encerrar"));
    ASSERT_TRUE(servidor.Esperar_Sinal(QStringLiteral("encerrado"))) << servidor.saida();
    ASSERT_TRUE(servidor.Terminar()) << servidor.saida();
    ASSERT_EQ(valor(QStringLiteral("select movimento_aberto from ESTADO_MOVIMENTO")), QStringLiteral("0"));
    // The day's open table and pad went to history with the day (the store edition does not
    // refuse the close for them); the counter's typed items are no sale yet.
    ASSERT_EQ(contar("mesas_mov"), 1);
    ASSERT_EQ(contar("mesas"), 0);

    const QString fechado = Mensagem_Movimento_Fechado(kDia);
    EXPECT_TRUE(fechado.contains(QStringLiteral("MOVIMENTO FECHADO")));
    EXPECT_TRUE(fechado.contains(QStringLiteral("05/03/2026")));
    EXPECT_TRUE(fechado.contains(QStringLiteral("abertura do caixa do próximo dia")));

    struct Caso {
        const char *nome;
        std::function<QString()> salvar;  // the message the screen shows
        const char *prefixo = "";         // the counter's closing numbers the step that failed
    };
    const Caso casos[] = {
        {"lançamento na mesa", [] { return lancarMesa(70).mensagem; }},
        {"lançamento na mesa já lançada antes", [] { return lancarMesa(21, "1").mensagem; }},
        {"pagamentos da mesa em fechamento",
         [&] {
             TFechamentoMesa f;
             f.cd_pedido = mesa.cd_pedido;
             const Currency total = preparo.conta.subtotal + preparo.conta.taxa;
             f.linhas = {{QStringLiteral("DINHEIRO"), total, total, QString()}};
             f.conta = preparo.conta;
             return Gravar_Fechamento_Mesa(f);
         }},
        {"conclusão do fechamento da mesa",
         [&] {
             TFechamentoPedido fp;
             fp.cd_pedido = mesa.cd_pedido;
             fp.mesa = QStringLiteral("021");
             fp.subtotal = fp.total = preparo.conta.subtotal;
             fp.conta = preparo.conta;
             return Concluir_Pedido_Fechado(fp, {});
         }},
        {"novo fechamento da mesa", [&] { return Limpar_Tentativa_Fechamento(mesa.cd_pedido); }},
        {"lançamento na comanda", [] { return lancarComanda(6).mensagem; }},
        {"fechamento da comanda",
         [&] { return Gravar_Fechamento_Comanda(fechamentoEmDinheiro(comanda.cd_pedido, comanda.valorTotal)).erro; }},
        {"lançamento no balcão", [] { return lancarBalcao().mensagem; }},
        {"fechamento do balcão", [&] { return Gravar_Fechamento_Balcao(fechamentoEmDinheiro(0, balcao.valorTotal)).erro; }, "1 - "},
        {"pedido de entrega", [] { return gravarEntrega().erro; }},
        {"pedido de venda", [] { return gravarPedidoVenda().erro; }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(c.salvar(), QString::fromUtf8(c.prefixo) + fechado);
    }

    // Nothing of any of them landed: the live tables hold no sale, the history only the day's.
    for (const char *t : kTabelasVivas) EXPECT_EQ(contar(t), 0) << t;
    EXPECT_EQ(contar("mesas_mov"), 1);
    EXPECT_EQ(contar("mesas_recebimento_mov"), 0);
    EXPECT_EQ(valor(QStringLiteral("select cast(estoque as integer) from produtos where codigo = '000070'")), QStringLiteral("1000"));
    EXPECT_EQ(contar("FECHAMENTOS_EM_CURSO"), 0);
    EXPECT_EQ(valor(QStringLiteral("select movimento_aberto from ESTADO_MOVIMENTO")), QStringLiteral("0"));
}

// ---- launches racing the close

constexpr int kMesasCorrida = 40;
constexpr int kPrimeiraMesaCorrida = 100;

[[maybe_unused]] const bool kEncerraNaCorrida = SegundaEstacao::Registrar("EncerraNaCorrida", [] {
    // Once the station's launches are under way.
    ASSERT_TRUE(SegundaEstacao::Aguardar(QStringLiteral("lancando")));
    encerrarDia();
});

TEST_F(MovimentoFechadoEstacoes, LancamentosDuranteOEncerramentoFicamNoDiaOuSaoRecusados) {
    SegundaEstacao servidor(QStringLiteral("EncerraNaCorrida"), banco);
    ASSERT_TRUE(servidor.Iniciar()) << servidor.saida();
    servidor.Largar();
    const QString fechado = Mensagem_Movimento_Fechado(kDia);
    int lancados = 0;
    bool recusado = false;
    for (int i = 0; i < kMesasCorrida; ++i) {
        if (i == 2) servidor.Dar_Sinal(QStringLiteral("lancando"));
        const TResultadoLancamento r = lancarMesa(kPrimeiraMesaCorrida + i, "1");
        if (r.lancado) {
            // No launch lands once one was refused: the day does not open again.
            EXPECT_FALSE(recusado) << i;
            ++lancados;
        } else {
            EXPECT_EQ(r.mensagem, fechado) << i;
            recusado = true;
        }
    }
    ASSERT_TRUE(servidor.Terminar()) << servidor.saida();
    // Whichever order the saves and the close took: every launch that landed went to history
    // with the day, once, and none is left live.
    EXPECT_EQ(contar("mesas"), 0);
    EXPECT_EQ(contar("mesas_descricao"), 0);
    EXPECT_EQ(contar("mesas_mov"), lancados);
    EXPECT_EQ(contar("mesas_descricao_mov"), lancados);
    EXPECT_EQ(valor(QStringLiteral("select movimento_aberto from ESTADO_MOVIMENTO")), QStringLiteral("0"));
    // Launches after the close's commit are refused: the station ends its run after it.
    EXPECT_EQ(lancarMesa(kPrimeiraMesaCorrida).mensagem, fechado);
}

// ---- the closing workstation killed in the middle of its close

constexpr int kMesasGrandes = 30;
constexpr int kItensPorMesa = 40;

[[maybe_unused]] const bool kMorreEncerrando = SegundaEstacao::Registrar("MorreEncerrando", [] {
    prepararEstacao(kIpServidor);
    TArmazemMovimento armazem;
    abrirArmazem(armazem);
    SegundaEstacao::Sinalizar(QStringLiteral("encerrando"));
    Procedimentos_encerrar_caixa();
    SegundaEstacao::Sinalizar(QStringLiteral("encerrado"));
    SegundaEstacao::Aguardar(QStringLiteral("nunca"));
});

// Whether another connection holds the day's row, without waiting for it.
bool diaTravado() {
    TSemEsperaTrava semEspera;
    try {
        TUnidadeTrabalho u;
        Abrir_Consulta(QStringLiteral("select movimento_aberto from ESTADO_MOVIMENTO with lock"));
        return false;  // the unit is undone at the end of the scope
    } catch (const ErroBanco &e) {
        return e.conflito();
    }
}

TEST_F(MovimentoFechadoEstacoes, EncerramentoMortoNoMeioDeixaODiaInteiroParaOProximo) {
    // A day of many table items, so that the close's archive takes a while.
    for (int m = 0; m < kMesasGrandes; ++m) {
        ASSERT_TRUE(Executar_Unidade([&] {
            const qint64 pedido = 5000 + m;
            Executar_Comando(QStringLiteral("insert into mesas (cd_pedido, mesa, status, data_movimento) values (?, ?, 'FECHADO', ?)"),
                             {pedido, 300 + m, kDia});
            for (int i = 0; i < kItensPorMesa; ++i)
                Executar_Comando(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, total) "
                                                "values (?, ?, '000070', 'SALGADO', 1, 1.65, 1.65)"),
                                 {pedido * 100 + i, pedido});
            return true;
        }));
    }
    const int itens = kMesasGrandes * kItensPorMesa;

    SegundaEstacao servidor(QStringLiteral("MorreEncerrando"), banco);
    ASSERT_TRUE(servidor.Iniciar()) << servidor.saida();
    servidor.Largar();
    ASSERT_TRUE(servidor.Esperar_Sinal(QStringLiteral("encerrando"))) << servidor.saida();
    // Killed as soon as its close holds the day (or, on a machine that ran it through first,
    // after it): either way what follows must hold.
    const QDeadlineTimer prazo(kPrazoTeste);
    while (!diaTravado() && !servidor.Tem_Sinal(QStringLiteral("encerrado")) && !prazo.hasExpired()) QThread::msleep(5);
    servidor.Matar();
    // The server lets the dead connection's transaction go.
    const QDeadlineTimer solto(kPrazoTeste);
    while (diaTravado() && !solto.hasExpired()) QThread::msleep(20);
    ASSERT_FALSE(diaTravado());

    const bool encerrado = valor(QStringLiteral("select movimento_aberto from ESTADO_MOVIMENTO")) == QLatin1String("0");
    if (encerrado) {
        EXPECT_EQ(contar("mesas_descricao"), 0);
        EXPECT_EQ(contar("mesas_descricao_mov"), itens);
        EXPECT_EQ(lancarMesa(70).mensagem, Mensagem_Movimento_Fechado(kDia));
    } else {
        // Nothing of the close stayed: the day's rows all live, none in history.
        EXPECT_EQ(contar("mesas_descricao"), itens);
        EXPECT_EQ(contar("mesas_descricao_mov"), 0);
        EXPECT_EQ(contar("mesas_mov"), 0);
        // The day goes on, and this workstation's close then archives it once.
        const TResultadoLancamento r = lancarMesa(70);
        EXPECT_TRUE(r.lancado) << r.mensagem.toStdString();
        Procedimentos_encerrar_caixa();
        EXPECT_EQ(contar("mesas_descricao"), 0);
        EXPECT_EQ(contar("mesas_descricao_mov"), itens + 1);
        EXPECT_EQ(contar("mesas_mov"), kMesasGrandes + 1);
    }
    EXPECT_EQ(contar("mesas_mov"), kMesasGrandes + (encerrado ? 0 : 1));
}

} // namespace
