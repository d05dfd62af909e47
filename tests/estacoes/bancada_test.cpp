// The multi-workstation harness: its checker against stores made by hand with one fault each
// (and against the cloud copy on the tests' MariaDB), a small run of the whole harness, and the
// short form of the run that CI keeps.

#include "bancada/bancada.h"
#include "bancada/diario.h"
#include "bancada/verificador.h"
#include "shell/banco/dm2.h"
#include "shell/banco/espera_trava.h"
#include "shell/banco/esquema_upgrade.h"
#include "shell/banco/modo_nuvem.h"
#include "support/banco_teste.h"
#include "support/mariadb_servidor.h"
#include "support/nuvem_app.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>

namespace {

// A store of the current layout with two orders: order 100 on table 1 closed and paid as it
// should be (two items, both printed once, sold, paid 33,00), order 101 on table 2 open with one
// item printed once; and the journal lines of those launches and that closing.
class LojaVerificada : public ::testing::Test {
public:
    void SetUp() override {
        TContextoUpgrade c;
        c.Nome_Computador = QStringLiteral("caixa1");
        const QStringList falhas = Criar_Campos_Novos(c).falhas;
        ASSERT_TRUE(falhas.isEmpty()) << falhas.join(QLatin1Char('\n')).toStdString();
        preencher();
    }

    void preencher() {
        for (const char *t : {"mesas", "mesas_descricao", "mesa_descricao_temp", "produtos_vendidos", "recebimento", "mesas_recebimento",
                              "SQL_PENDENTE"})
            db.executar(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        pedido(100, 1, "FECHADO", "30", "3", "33");
        item(1, 100, "E1G0N1", "10", "1", 1);
        item(2, 100, "E1G0N2", "20", "2", 1);
        vendido(11, 100, "10");
        vendido(12, 100, "20");
        recebimento(21, 100, "33");
        pagamentoMesa(31, 100);
        pedido(101, 2, "ABERTO", "0", "0", "0");
        item(3, 101, "E2G0N1", "8", "0", 0);
        reserva(3, 101);
        diario = QStringLiteral("1\tINICIO\t0\t1\n"
                                "2\tLANC\tE1G0N1\t1\tF\t100\t1\t5.0\t\n"
                                "3\tTICKET\tLanche\tE1G0N1\n"
                                "4\tLANC\tE1G0N2\t1\tF\t100\t2\t6.0\t\n"
                                "5\tTICKET\tCozinha\tE1G0N2\n"
                                "6\tLANC\tE2G0N1\t2\tF\t101\t3\t4.0\t\n"
                                "7\tTICKET\tBebidas\tE2G0N1\n"
                                "8\tFECH\t1\t100\tF\t\t40.0\t\n");
    }

    void pedido(int k, int mesa, const char *status, const char *sub, const char *taxa, const char *total) {
        db.executar(QStringLiteral("insert into mesas (cd_pedido, mesa, status, subtotal, taxa, total) values (%1, %2, '%3', %4, %5, %6)")
                        .arg(k).arg(mesa).arg(QLatin1String(status), QLatin1String(sub), QLatin1String(taxa), QLatin1String(total)));
    }
    void item(int k, int pedido, const char *marca, const char *total, const char *taxa, int pago) {
        db.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, obs, total, tx_servico, pago, qtd, impressao) "
                                   "values (%1, %2, '%3', %4, %5, %6, 1, 1)")
                        .arg(k).arg(pedido).arg(QLatin1String(marca), QLatin1String(total), QLatin1String(taxa)).arg(pago));
    }
    void reserva(int k, int pedido) {
        db.executar(QStringLiteral("insert into mesa_descricao_temp (cd_desc, cd_pedido, codigo, quantidade) values (%1, %2, '000010', 1)")
                        .arg(k).arg(pedido));
    }
    void vendido(int k, int pedido, const char *total) {
        db.executar(QStringLiteral("insert into produtos_vendidos (cd_desc, cd_pedido, total) values (%1, %2, %3)").arg(k).arg(pedido).arg(QLatin1String(total)));
    }
    void recebimento(int k, int pedido, const char *valor) {
        db.executar(QStringLiteral("insert into recebimento (cd_desc, cd_pedido, valor, modulo) values (%1, %2, %3, 'MESAS')")
                        .arg(k).arg(pedido).arg(QLatin1String(valor)));
    }
    void pagamentoMesa(int k, int pedido) {
        db.executar(QStringLiteral("insert into mesas_recebimento (cd_desc, cd_pedido, valor) values (%1, %2, 0)").arg(k).arg(pedido));
    }

    TVerificacao verificar(std::optional<QSqlDatabase> nuvem = std::nullopt) {
        TDiarios d;
        Ler_Diario(diario, 1, d);
        Ler_Diario(outra, 2, d);
        return verificador.Verificar(d, nuvem);
    }
    // The rules a check found broken.
    static std::set<TInvariante> quebradas(const TVerificacao &v) {
        std::set<TInvariante> r;
        for (const auto &[i, c] : v.casos)
            if (!c.isEmpty()) r.insert(i);
        return r;
    }

    BancoTeste db;
    QString diario;
    QString outra;  // the journal of workstation 2
    TVerificador verificador;
};

TEST_F(LojaVerificada, LojaSemFalhaPassaEmTodasAsRegras) {
    const TVerificacao v = verificar();
    EXPECT_TRUE(v.limpa()) << v.resumo().toStdString();
    EXPECT_EQ(v.itens, 3);
    EXPECT_EQ(v.pedidosFechados, 1);
    EXPECT_EQ(v.pedidosAbertos, 1);
    EXPECT_EQ(v.tickets, 3);
}

TEST_F(LojaVerificada, CadaFalhaQuebraSuaRegra) {
    using I = TInvariante;
    struct Caso {
        const char *nome;
        std::function<void(LojaVerificada &)> falha;
        std::set<TInvariante> esperado;
    };
    const std::vector<Caso> casos = {
        {"lançamento dado como feito sem linha",
         [](LojaVerificada &t) { t.diario += QStringLiteral("9\tLANC\tE1G0N9\t2\tF\t101\t9\t3.0\t\n"); }, {I::ItensPerdidos}},
        {"um lançamento, duas linhas",
         [](LojaVerificada &t) {
             t.item(4, 101, "E2G0N1", "8", "0", 0);
             t.reserva(4, 101);
         },
         {I::ItensEmDobro}},
        {"pedido vendido e pago duas vezes",
         [](LojaVerificada &t) {
             t.vendido(13, 100, "10");
             t.vendido(14, 100, "20");
             t.recebimento(22, 100, "33");
             t.pagamentoMesa(32, 100);
         },
         {I::PedidosFechadosDuasVezes, I::RecebimentosDiferentesDoTotal}},
        {"dois fechamentos dados como feitos",
         [](LojaVerificada &t) { t.diario += QStringLiteral("9\tFECH\t1\t100\tF\t\t40.0\t\n"); }, {I::PedidosFechadosDuasVezes}},
        {"item lançado sob o fechamento: pago, não vendido nem cobrado",
         [](LojaVerificada &t) {
             t.item(4, 100, "E3G0N1", "5", "0", 1);
             t.diario += QStringLiteral("9\tLANC\tE3G0N1\t1\tF\t100\t4\t3.0\t\n10\tTICKET\tLanche\tE3G0N1\n");
         },
         // Its ticket came out after the closing too.
         {I::TotaisDiferentesDosItens, I::ComandasDePedidoFechado}},
        {"subtotal gravado diferente dos itens",
         [](LojaVerificada &t) { t.db.executar(QStringLiteral("update mesas set subtotal = 25 where cd_pedido = 100")); },
         {I::TotaisDiferentesDosItens}},
        {"pagamento de uma mesa que continua aberta",
         [](LojaVerificada &t) {
             t.recebimento(23, 101, "8");
             t.pagamentoMesa(33, 101);
         },
         {I::RecebimentosEmMesaAberta}},
        {"recebimento sem o pagamento da mesa",
         [](LojaVerificada &t) { t.recebimento(23, 101, "8"); }, {I::RecebimentosEmMesaAberta, I::GravacoesIncompletas}},
        {"item de mesa aberta sem a sua reserva",
         [](LojaVerificada &t) { t.db.executar(QStringLiteral("delete from mesa_descricao_temp")); }, {I::GravacoesIncompletas}},
        {"fechado sem produtos vendidos",
         [](LojaVerificada &t) { t.db.executar(QStringLiteral("delete from produtos_vendidos")); }, {I::GravacoesIncompletas}},
        {"item sem comanda",
         [](LojaVerificada &t) { t.diario.replace(QStringLiteral("7\tTICKET\tBebidas\tE2G0N1\n"), QString()); }, {I::ComandasFaltando}},
        {"item em duas comandas",
         [](LojaVerificada &t) { t.diario += QStringLiteral("9\tTICKET\tLanche\tE2G0N1\n"); }, {I::ComandasEmDobro}},
        {"comanda de uma impressão que começou depois do fechamento do pedido (a volta de uma queda)",
         [](LojaVerificada &t) {
             t.diario.replace(QStringLiteral("3\tTICKET\tLanche\tE1G0N1\n"), QString());
             t.diario += QStringLiteral("9\tINICIO\t1\t2\n10\tTICKET\tLanche\tE1G0N1\n");
         },
         {I::ComandasDePedidoFechado}},
        {"comanda que a impressora tomou logo depois do fechamento, de uma impressão que começou antes",
         [](LojaVerificada &t) {
             t.diario.replace(QStringLiteral("3\tTICKET\tLanche\tE1G0N1\n"), QString());
             t.outra = QStringLiteral("7\tNUVEM\t0\t0\t\n9\tTICKET\tLanche\tE1G0N1\n10\tIMPR\t100\tF\t\n");
         },
         {}},
        {"comanda repetida na volta da estação que caiu logo depois de a impressora tomá-la",
         [](LojaVerificada &t) {
             t.diario.replace(QStringLiteral("7\tTICKET\tBebidas\tE2G0N1\n"), QString());
             t.diario += QStringLiteral("9\tTICKET\tBebidas\tE2G0N1\n10\tINICIO\t1\t2\n11\tTICKET\tBebidas\tE2G0N1\n");
         },
         {}},
        {"comanda repetida por outra estação depois de uma queda",
         [](LojaVerificada &t) {
             t.diario.replace(QStringLiteral("7\tTICKET\tBebidas\tE2G0N1\n"), QString());
             t.diario += QStringLiteral("9\tTICKET\tBebidas\tE2G0N1\n10\tINICIO\t1\t2\n");
             t.outra = QStringLiteral("11\tTICKET\tBebidas\tE2G0N1\n");
         },
         {I::ComandasEmDobro}},
        {"comanda depois do fechamento que só o banco data (a estação caiu antes do diário)",
         [](LojaVerificada &t) {
             t.diario.replace(QStringLiteral("8\tFECH\t1\t100\tF\t\t40.0\t\n"), QString());
             t.db.executar(QStringLiteral("update mesas set data = '2026-03-05', hora = '20:00:00', hora_fechamento = '21:00:00' "
                                          "where cd_pedido = 100"));
             // Within the margin of the stored second: not counted; well after it: counted.
             const auto em = [](const char *hora) {
                 return QDateTime(QDate(2026, 3, 5), QTime::fromString(QLatin1String(hora), QStringLiteral("hh:mm:ss"))).toMSecsSinceEpoch();
             };
             t.diario += QStringLiteral("%1\tTICKET\tLanche\tE1G0N2\n%2\tTICKET\tLanche\tE1G0N1\n").arg(em("21:00:01")).arg(em("21:05:00"));
             t.diario.replace(QStringLiteral("3\tTICKET\tLanche\tE1G0N1\n"), QString());
             t.diario.replace(QStringLiteral("5\tTICKET\tCozinha\tE1G0N2\n"), QString());
         },
         {I::ComandasDePedidoFechado}},
        // An item of a closed bill goes without a ticket only when its workstation went down
        // between its launch and the end of its print, whatever its print state says.
        {"item cobrado em conta fechada e retido sem a estação ter caído",
         [](LojaVerificada &t) {
             t.db.executar(QStringLiteral("update mesas_descricao set impressao = 4 where cd_desc = 1"));
             t.diario.replace(QStringLiteral("3\tTICKET\tLanche\tE1G0N1\n"), QString());
         },
         {I::CobradosSemComanda}},
        {"item cobrado em conta fechada sem comanda, dado como impresso",
         [](LojaVerificada &t) { t.diario.replace(QStringLiteral("3\tTICKET\tLanche\tE1G0N1\n"), QString()); },
         {I::CobradosSemComanda}},
        {"item cobrado sem comanda cuja impressão terminou antes da queda da estação",
         [](LojaVerificada &t) {
             t.diario.replace(QStringLiteral("3\tTICKET\tLanche\tE1G0N1\n"), QStringLiteral("3\tIMPR\t100\tF\t\n"));
             t.diario += QStringLiteral("9\tINICIO\t1\t2\n");
         },
         {I::CobradosSemComanda}},
        {"item retido na volta da estação que caiu entre o lançamento e a impressão",
         [](LojaVerificada &t) {
             t.db.executar(QStringLiteral("update mesas_descricao set impressao = 4 where cd_desc = 1"));
             t.diario.replace(QStringLiteral("3\tTICKET\tLanche\tE1G0N1\n"), QString());
             t.diario += QStringLiteral("9\tINICIO\t1\t2\n");
         },
         {}},
        {"item de conta fechada cujo lançamento a queda cortou antes da sua linha",
         [](LojaVerificada &t) {
             t.diario.replace(QStringLiteral("2\tLANC\tE1G0N1\t1\tF\t100\t1\t5.0\t\n3\tTICKET\tLanche\tE1G0N1\n"), QString());
         },
         {}},
        {"item retido de mesa ainda aberta continua sem comanda",
         [](LojaVerificada &t) {
             t.db.executar(QStringLiteral("update mesas_descricao set impressao = 4 where cd_desc = 3"));
             t.diario.replace(QStringLiteral("7\tTICKET\tBebidas\tE2G0N1\n"), QString());
         },
         {I::ComandasFaltando}},
        {"comanda de um item que não ficou gravado",
         [](LojaVerificada &t) { t.diario += QStringLiteral("9\tTICKET\tLanche\tE4G1N7\n"); }, {I::ComandasSemItem}},
        {"dois pedidos abertos na mesma mesa",
         [](LojaVerificada &t) { t.pedido(102, 2, "ABERTO", "0", "0", "0"); }, {I::MesasComDoisPedidos}},
        {"uma chave em dois itens",
         [](LojaVerificada &t) {
             t.item(3, 101, "E3G0N2", "8", "0", 0);
             t.diario += QStringLiteral("9\tLANC\tE3G0N2\t2\tF\t101\t3\t3.0\t\n10\tTICKET\tLanche\tE3G0N2\n");
         },
         {I::ChavesRepetidas}},
        {"lançamento que falhou no gerador de chaves",
         [](LojaVerificada &t) {
             t.diario += QStringLiteral("9\tLANC\tE1G0N3\t2\tX\t0\t0\t4000.0\tO registro está sendo alterado por outra "
                                        "estação (gerar chave CD_DESC). Tente novamente.\n");
         },
         {I::FalhasPorChave}},
        {"fechamento que falhou por outro motivo",
         [](LojaVerificada &t) { t.diario += QStringLiteral("9\tFECH\t2\t101\tX\tpagamento\t10.0\tErro no banco de dados (x).\n"); },
         {I::FalhasDeGravacao}},
        {"recusas claras não são falhas",
         [](LojaVerificada &t) {
             t.diario += QStringLiteral("9\tLANC\tE1G0N4\t2\tR\t0\t0\t3.0\tMesa em fechamento em outra estação.\n"
                                        "10\tFECH\t2\t101\tR\tfechamento\t9.0\tA mesa já foi fechada por outra estação.\n");
         },
         {}},
        // Workstation 1 stopped at the closing screen of table 2 at 500 and went silent there at
        // 1000 (the lease and the margin: 125000 ms); workstation 2 gets through at some moment.
        {"mesa de uma conexão retida livre dentro do prazo",
         [](LojaVerificada &t) {
             t.diario += QStringLiteral("500\tTELA\t2\n1000\tCONGELADA\t2\n200000\tSOLTA\t2\n");
             t.outra = QStringLiteral("800\tLANC\tE2G0N1\t2\tR\t101\t0\t3.0\tMesa em fechamento em outra estação.\n"
                                      "5000\tLANC\tE2G0N1\t2\tR\t101\t0\t3.0\tMesa em fechamento em outra estação.\n"
                                      "120000\tLANC\tE1G0N1\t1\tF\t100\t1\t3.0\t\n"
                                      "125900\tLANC\tE2G0N1\t2\tF\t101\t3\t900.0\t\n");
         },
         {}},
        {"mesa de uma conexão retida presa além do prazo",
         [](LojaVerificada &t) {
             // A launch that began within the limit and ended past it: what counts is its end.
             t.diario += QStringLiteral("1000\tCONGELADA\t2\n200000\tSOLTA\t2\n");
             t.outra = QStringLiteral("126100\tLANC\tE2G0N1\t2\tF\t101\t3\t900.0\t\n");
         },
         {I::MesasPresasAlemDoPrazo}},
        {"mesa de uma conexão retida que só a própria estação, um lançamento de antes ou a volta da rede liberaram",
         [](LojaVerificada &t) {
             t.diario += QStringLiteral("1000\tCONGELADA\t2\n2000\tLANC\tE2G0N1\t2\tF\t101\t3\t3.0\t\n200000\tSOLTA\t2\n");
             t.outra = QStringLiteral("1500\tLANC\tE2G0N1\t2\tF\t101\t3\t900.0\t\n"
                                      "200500\tFECH\t2\t101\tF\t\t40.0\t\n");
         },
         {I::MesasPresasAlemDoPrazo}},
        // The lease runs out at 121000. A try refused before that left the silent one as it
        // was: the time until the next try is the harness's pace. One still waiting when the
        // lease ran out could have ended it: the time after it is the program's.
        {"tentativa recusada antes do fim da reserva e a seguinte bem depois",
         [](LojaVerificada &t) {
             t.diario += QStringLiteral("1000\tCONGELADA\t2\t0\t120000\n200000\tSOLTA\t2\n");
             t.outra = QStringLiteral("117020\tLANC\tE2G0N1\t2\tR\t101\t0\t20.0\tMesa em fechamento em outra estação.\n"
                                      "140100\tLANC\tE2G0N1\t2\tF\t101\t3\t100.0\t\n");
         },
         {}},
        {"tentativa que esperava quando a reserva venceu e a mesa livre bem depois",
         [](LojaVerificada &t) {
             t.diario += QStringLiteral("1000\tCONGELADA\t2\t0\t120000\n200000\tSOLTA\t2\n");
             t.outra = QStringLiteral("122000\tLANC\tE2G0N1\t2\tR\t101\t0\t5000.0\tOs dados da MESA estão sendo gravados.\n"
                                      "140100\tLANC\tE2G0N1\t2\tF\t101\t3\t100.0\t\n");
         },
         {I::MesasPresasAlemDoPrazo}},
        {"mesa tomada por outra estação enquanto a reserva era renovada",
         [](LojaVerificada &t) {
             t.diario += QStringLiteral("500\tTELA\t2\n1000\tCONGELADA\t2\n200000\tSOLTA\t2\n");
             t.outra = QStringLiteral("400\tLANC\tE2G0N1\t2\tF\t101\t3\t3.0\t\n"
                                      "800\tLANC\tE2G0N1\t2\tF\t101\t3\t100.0\t\n"
                                      "5000\tLANC\tE2G0N1\t2\tF\t101\t3\t3.0\t\n");
         },
         {I::ReservasRenovadasTomadas}},
        {"fechamento por outra estação libera a mesa de uma conexão retida",
         [](LojaVerificada &t) {
             t.diario += QStringLiteral("1000\tCONGELADA\t2\n200000\tSOLTA\t2\n");
             t.outra = QStringLiteral("90000\tFECH\t2\t101\tF\t\t40.0\t\n");
         },
         {}},
        {"linha cortada por uma queda não conta",
         [](LojaVerificada &t) { t.diario += QStringLiteral("9\tLANC\tE1G0N5\t2\tF\t101"); }, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case on the store as SetUp left it.
        preencher();
        outra.clear();
        verificador = TVerificador{};
        c.falha(*this);
        const TVerificacao v = verificar();
        EXPECT_EQ(quebradas(v), c.esperado) << v.resumo().toStdString();
        for (const TInvariante i : c.esperado) EXPECT_EQ(v.total(i), 1) << Nome_Invariante(i).toStdString();
    }
}

// The cloud copy: what the outbox still holds is replayed first, then local and cloud rows are
// compared both ways; a statement the cloud refuses stays; a new outbox row under an id already
// passed is out of order.
TEST_F(LojaVerificada, NuvemComparadaDepoisDaFilaEFilaSempreCrescente) {
    MariaDBServidor &s = mariadbServidor();
    ASSERT_TRUE(s.iniciado()) << s.erro().toStdString();
    const QString conexao = QStringLiteral("verificador_nuvem");
    QSqlDatabase n = s.conexao(conexao);
    ASSERT_TRUE(n.isOpen());
    QString erro;
    ASSERT_TRUE(criarTabelaEspelho(n, QStringLiteral("produtos_vendidos"), &erro)) << erro.toStdString();
    ASSERT_TRUE(criarTabelaEspelho(n, QStringLiteral("recebimento"), &erro)) << erro.toStdString();
    TModoNuvem &m = Modo_Nuvem();
    m.Conexao = conexao;
    m.Nivel_Estacao = m.Nivel_Replicacao = 2;
    m.Conectado_Nuvem = true;
    const auto naNuvem = [&n](const QString &sql) {
        QSqlQuery q(n);
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    };
    // 11 and the receipt are in the cloud (the receipt with another amount), 12 waits in the
    // outbox, 13 exists only in the cloud; row 41 of the outbox is refused by the cloud
    naNuvem(QStringLiteral("INSERT INTO produtos_vendidos (CD_DESC, CD_PEDIDO, TOTAL) VALUES (11, 100, 10), (13, 100, 5)"));
    naNuvem(QStringLiteral("INSERT INTO recebimento (CD_DESC, CD_PEDIDO, VALOR) VALUES (21, 100, 30)"));
    // and the outbox sent 11 twice.
    naNuvem(QStringLiteral("INSERT INTO produtos_vendidos (CD_DESC, CD_PEDIDO, TOTAL) VALUES (11, 100, 10)"));
    db.executar(QStringLiteral("insert into SQL_PENDENTE (ID, SQL) values (40, 'insert into produtos_vendidos (CD_DESC, CD_PEDIDO, "
                               "TOTAL) values (12, 100, 20)')"));
    db.executar(QStringLiteral("insert into SQL_PENDENTE (ID, SQL) values (41, 'insert into tabela_inexistente values (1)')"));

    TVerificacao v = verificar(n);
    EXPECT_TRUE(v.nuvemComparada);
    EXPECT_EQ(v.replayExecutados, 1);
    EXPECT_EQ(quebradas(v), (std::set<TInvariante>{TInvariante::NuvemSemLinhaLocal, TInvariante::CopiasDivergentes,
                                                    TInvariante::OutboxPendente, TInvariante::ChavesRepetidas}))
        << v.resumo().toStdString();
    EXPECT_TRUE(v.casos[TInvariante::ChavesRepetidas].contains(QStringLiteral("nuvem:produtos_vendidos:11")));
    EXPECT_TRUE(v.casos[TInvariante::NuvemSemLinhaLocal].contains(QStringLiteral("produtos_vendidos:13")));
    EXPECT_TRUE(v.casos[TInvariante::CopiasDivergentes].contains(QStringLiteral("recebimento:21")));
    EXPECT_TRUE(v.casos[TInvariante::OutboxPendente].contains(QStringLiteral("sql:41")));

    // A row committed locally whose statement never reached the outbox; and a new outbox row
    // that took id 1 while 41 still waits.
    vendido(15, 100, "0");
    db.executar(QStringLiteral("insert into SQL_PENDENTE (ID, SQL) values (1, 'insert into tabela_inexistente values (2)')"));
    v = verificar(n);
    EXPECT_TRUE(v.casos[TInvariante::SemCopiaNaNuvem].contains(QStringLiteral("produtos_vendidos:15")));
    EXPECT_TRUE(v.casos[TInvariante::OutboxForaDeOrdem].contains(QStringLiteral("sql:1"))) << v.resumo().toStdString();
    EXPECT_FALSE(v.casos[TInvariante::OutboxForaDeOrdem].contains(QStringLiteral("sql:41")));
    Modo_Nuvem() = TModoNuvem{};
    n = QSqlDatabase();
    QSqlDatabase::removeDatabase(conexao);
}

TConfigBancada configuracao(int processos, int segundos, int mesas, int kills, int cortes) {
    TConfigBancada c;
    c.processos = processos;
    c.segundos = segundos;
    c.mesas = mesas;
    c.kills = kills;
    c.cortes = cortes;
    c.programaEstacao = QStringLiteral(VELKARO_ESTACAO);
    c.progresso = [](const QString &l) { std::fprintf(stderr, "[bancada] %s\n", qPrintable(l)); };
    return c;
}

// A run of the harness, its report printed for whoever reads the test's output.
TRelatorioBancada executar(const TConfigBancada &c) {
    TRelatorioBancada r = Executar_Bancada(c);
    std::fprintf(stderr, "%s\n", qPrintable(r.texto()));
    return r;
}

// Every rule held at every check of the run.
void todasAsRegras(const TRelatorioBancada &r) {
    for (int k = 0; k < kInvariantes; ++k) {
        const auto i = static_cast<TInvariante>(k);
        EXPECT_EQ(r.vistosDe(i), 0) << Nome_Invariante(i).toStdString();
    }
}

// The harness end to end, small: workstations start, launch, print and close on shared tables,
// the cloud is cut and comes back, two of them are killed inside a save and start again, and the
// checks run. The rules the program keeps today are held here; the short form below holds all.
TEST(BancadaEstacoes, EstacoesTrabalhamCaemEVoltamSemPerderNemDobrarItens) {
    TConfigBancada c = configuracao(2, 10, 4, 2, 1);
    c.minimoLancamentos = 20;
    c.minimoFechamentos = 3;
    const TRelatorioBancada r = executar(c);
    ASSERT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
    EXPECT_GE(r.figuras.lancamentosFeitos, 20);
    EXPECT_GE(r.figuras.fechamentosFeitos, 3);
    EXPECT_GT(r.figuras.tickets, 0);
    EXPECT_EQ(r.figuras.cortesFeitos, 1);
    EXPECT_EQ(r.kills.size(), 2u);
    EXPECT_GE(r.figuras.reinicios, 2);
    EXPECT_TRUE(r.final.nuvemComparada);
    EXPECT_GT(r.final.itens, 0);
    for (const TInvariante i : {TInvariante::ItensPerdidos, TInvariante::ItensEmDobro, TInvariante::ComandasSemItem,
                                TInvariante::MesasComDoisPedidos, TInvariante::ChavesRepetidas, TInvariante::EstacoesCaidas})
        EXPECT_EQ(r.vistosDe(i), 0) << Nome_Invariante(i).toStdString();
}

// The short form of the harness that CI runs: 4 workstations for 60 s on 12 shared tables with
// two cloud cuts, then 20 kills. Every rule must hold at every check; counts and latencies are
// only printed (a loaded two-core machine makes them meaningless).
TEST(BancadaEstacoes, TurnoCurtoComQuedasECortesMantemTodasAsRegras) {
    TConfigBancada c = configuracao(4, 60, 12, 20, 2);
    // One held connection, with a lease short enough for the shift.
    c.retencoes = 1;
    c.prazoReservaMs = 8000;
    const TRelatorioBancada r = executar(c);
    ASSERT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
    EXPECT_EQ(r.kills.size(), 20u);
    EXPECT_EQ(r.figuras.retencoesFeitas, 1);
    // Blocked for the lease, less at most the renewal's interval, and not much more.
    EXPECT_GE(r.figuras.maiorBloqueioMs, c.prazoReservaMs - c.prazoReservaMs / 4 - 1000);
    EXPECT_LE(r.figuras.maiorBloqueioMs, c.prazoReservaMs + TVerificador::kMargemBloqueioMs);
    EXPECT_EQ(r.figuras.reservasPerdidas, 0);
    EXPECT_TRUE(r.final.nuvemComparada);
    todasAsRegras(r);
}

// Held connections inside an open unit: the last workstation stops inside a launch, a closing's
// save and a print claim once its unit took the table's rows, its network goes silent, and the
// others keep launching and closing there. No launch and no step of a closing waits past the
// bounded wait (and the margin), the table is free within the lease (and the wait and margin),
// not before it ran out, and the silent workstation, whose connection the others ended, works
// again once back: nothing of its held saves landed, nothing else failed.
TEST(BancadaEstacoes, ConexaoRetidaDentroDeUmaGravacaoSoSeguraAMesaPeloPrazo) {
    TConfigBancada c = configuracao(3, 20, 3, 0, 0);
    c.retencoesNaUnidade = 3;
    c.piscadas = 1;
    c.prazoReservaMs = 8000;
    c.minimoLancamentos = 30;
    const TRelatorioBancada r = executar(c);
    ASSERT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
    EXPECT_EQ(r.figuras.retencoesNaUnidadeFeitas, 4);
    EXPECT_EQ(r.figuras.piscadasFeitas, 1);
    // The lease, less at most the renewal's interval, was honoured before the table came free.
    EXPECT_GE(r.figuras.maiorBloqueioMs, c.prazoReservaMs - c.prazoReservaMs / 4 - 1000);
    EXPECT_LE(r.figuras.maiorBloqueioMs, c.prazoReservaMs + TVerificador::kMargemBloqueioMs + kEsperaTravaSegundos * 1000);
    EXPECT_LE(r.figuras.maiorEsperaMs, TVerificador::kLimiteEsperaMs);
    todasAsRegras(r);
}

} // namespace
