// The batched production monitor: the job on the map's thirtieth tick after the last launch, one
// card per table order and kitchen group with equal lines summed, the settings that keep it
// idle or mark without writing, an apostrophe in a note, a failed card that stays pending, and
// two workstations on one Firebird server each consolidating only their own notes.

#include "../printing/tickets_dados.h"
#include "sales/apoio_salao.h"
#include "sales/lancamento_mesa.h"
#include "floor/monitor_mesas.h"
#include "sales/salao.h"
#include "floor/telas.h"
#include "floor/temporizador.h"
#include "floor/unit_mesas.h"
#include "shell/banco/dm2.h"
#include "shell/banco/erro_banco.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "support/dialogos_teste.h"
#include "support/firebird_servidor.h"
#include "support/segunda_estacao.h"

#include <gtest/gtest.h>

namespace {

// Hands back the result instead of asserting, so the fixture's tests and the second workstation's
// process can both use it. Quantity and price travel as screen text, hence the decimal comma in
// the price.
TResultadoLancamento lancar(int mesa, const char *codigo, const char *qtd, const QString &obs = {}) {
    TLancamentoMesa l;
    l.mesa = QString::number(mesa);
    l.codigo = QString::fromLatin1(codigo);
    l.quantidade = QString::fromLatin1(qtd);
    l.unitario = QStringLiteral("10,00");
    l.garcom = QStringLiteral("JOAO");
    l.obs = obs;
    return Lancar_Item_Mesa(l);
}

// Runs on one test database with a single workstation, kIpA. The race between two workstations
// needs separate processes and is tested outside this fixture.
class MonitorMesas : public ::testing::Test {
protected:
    BancoSalao b;
    void SetUp() override {
        Preencher_Setores(b);
        b.executar(QStringLiteral("insert into funcionarios (cd_funcionario, codigo, reduzido, senha, funcao) "
                                  "values (1, '000007', 'JOAO', '4321', 'GARCOM')"));
        // Launched items are noted under this address and the job takes only notes carrying it, so
        // it must be set before the first launch.
        Variaveis().principal.IP_Estacao = kIpA;
        Variaveis().movimento.Data_Movimento = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
        Operador().Usuario_Nome = QStringLiteral("CAIXA");
        // With this setting at 0 the job returns 0 and leaves the notes pending, so the tests here
        // start with it on.
        b.pasta().definir(QStringLiteral("monitor_modelo_halmor"), QStringLiteral("1"));
        // The floor state outlives a single test, the tick counter included, so it is reset on
        // both sides of every test.
        Reiniciar_Salao();
    }
    void TearDown() override { Reiniciar_Salao(); }
    // A failed ASSERT leaves only this helper, not the calling test, which goes on and reports its
    // own mismatches as well.
    void lancarOk(int mesa, const char *codigo, const char *qtd, const QString &obs = {}) {
        const TResultadoLancamento r = lancar(mesa, codigo, qtd, obs);
        ASSERT_TRUE(r.lancado) << r.mensagem.toStdString();
    }
    // Every card: table, destination, code, quantity, waiter and full text ("|" for each CR).
    QString cartoes() {
        // The cast to one decimal fixes how quantities print, 1 as "1.0". The order by table and
        // destination makes the joined text comparable whatever order the cards were written in.
        return b.valor(QStringLiteral(
                           "select list(c, ' # ') from (select trim(numero) || ';' || trim(destino) || ';' || trim(codigo) || ';' || "
                           "cast(quantidade as numeric(9,1)) || ';' || trim(garcom) || ';' || "
                           "replace(trim(descricao_completa), ascii_char(13), '|') as c from monitor_producao order by numero, destino)"))
            .trimmed();
    }
    // Counts the pending notes of all workstations, not just this one's.
    int pendentes() { return b.contar(QStringLiteral("select count(*) from temp_monitor_producao where processado = 0")); }
};

TEST_F(MonitorMesas, UmCartaoPorMesaEGrupoComLinhasIguaisSomadas) {
    // Same product and same note, so 1 + 2 become one "(3) X-BURGER" line. The five launches fall
    // into three sets: table 7 LANCHE, table 7 BEBIDAS and table 9 LANCHE.
    lancarOk(7, "10", "1", QStringLiteral("SEM CEBOLA"));
    lancarOk(7, "10", "2", QStringLiteral("SEM CEBOLA"));
    lancarOk(7, "11", "1");
    lancarOk(7, "20", "1");
    lancarOk(9, "10", "1");
    EXPECT_EQ(b.contar(QStringLiteral("select count(*) from monitor_producao")), 0) << "the launches only note their items";
    EXPECT_EQ(pendentes(), 5);

    EXPECT_EQ(Processar_Monitor_Producao(QStringLiteral("JOAO")), 3);
    // Only the text carries the sums. On table 7's LANCHE card the code and quantity columns hold
    // 11 and 1.0, those of the last line listed, although the card also has three of product 10.
    EXPECT_EQ(cartoes(), QStringLiteral("007;BEBIDAS;20;1.0;Garçom: JOAO;(1) SUCO DE LARANJA||| # "
                                        "007;LANCHE;11;1.0;Garçom: JOAO;(3) X-BURGER|SEM CEBOLA||(1) X-SALADA||| # "
                                        "009;LANCHE;10;1.0;Garçom: JOAO;(1) X-BURGER|||"));
    EXPECT_EQ(pendentes(), 0);
    // The run's card keys and sequence numbers come from the counters, each once, none skipped.
    EXPECT_EQ(b.valor(QStringLiteral("select count(distinct sequencia) || '/' || max(sequencia) || '/' || count(distinct cd_desc) || '/' || "
                                     "(min(cd_desc) - (select max(cd_desc) from mesas_descricao)) || '/' || "
                                     "((select VALOR from CH_PRIMARIA_ATUAL('CD_DESC')) - max(cd_desc)) from monitor_producao")),
              QStringLiteral("3/3/3/1/0"));
    // The counter rests on the last card's number, so the first card of a following run takes 4.
    EXPECT_EQ(b.valor(QStringLiteral("select VALOR from CH_PRIMARIA_ATUAL('CD_SEQ')")), QStringLiteral("3"));
    EXPECT_EQ(Processar_Monitor_Producao(QStringLiteral("JOAO")), 0) << "nothing consolidated twice";
    EXPECT_EQ(b.contar(QStringLiteral("select count(*) from monitor_producao")), 3);
}

TEST_F(MonitorMesas, CartoesNumeradosNaOrdemDosGruposENotaSemGrupoFicaPendente) {
    // Launched as LANCHE, CHAPA, BEBIDAS, CHURRASCO, so the expected alphabetical numbering cannot
    // come from launch order.
    lancarOk(7, "10", "1");
    lancarOk(7, "50", "1");
    lancarOk(7, "20", "1");
    lancarOk(7, "30", "1");
    // Changed after the launch on purpose: the job looks up the product's group when it runs, not
    // when the item was noted.
    b.executar(QStringLiteral("update produtos set grupo = 'EXTINTO' where codigo = '30'"));
    EXPECT_EQ(Processar_Monitor_Producao(QStringLiteral("JOAO")), 3);
    EXPECT_EQ(b.valor(QStringLiteral("select list(d, ',') from (select trim(destino) as d from monitor_producao order by sequencia)")),
              QStringLiteral("BEBIDAS,CHAPA,LANCHE"));
    // The item whose product lost its group waits, as before, for a group to send it to.
    EXPECT_EQ(pendentes(), 1);
    b.executar(QStringLiteral("update produtos set grupo = 'CHURRASCO' where codigo = '30'"));
    // The waiting note is picked up by an ordinary run once its product has a group again. Its
    // card gets number 4, which shows that the skipped item used up no number in the first run.
    EXPECT_EQ(Processar_Monitor_Producao(QStringLiteral("JOAO")), 1);
    EXPECT_EQ(b.valor(QStringLiteral("select trim(destino) from monitor_producao where sequencia = 4")), QStringLiteral("CHURRASCO"));
}

TEST_F(MonitorMesas, TiqueTrigesimoDepoisDoUltimoLancamentoMesmoComMapaEscondido) {
    TRelogioManual relogio;
    Tform_mesas *mapa = Form_Mesas();
    ASSERT_FALSE(mapa->isVisible());
    // Hides the fixture's method of the same name inside this test: here it is the number of
    // cards, not their text.
    const auto cartoes = [&] { return b.contar(QStringLiteral("select count(*) from monitor_producao")); };
    lancarOk(7, "10", "1");
    // A tick is 1700 ms, so this stops at 49.3 s, one tick short of the thirtieth at 51 s.
    relogio.Avancar(29 * 1700);
    EXPECT_EQ(cartoes(), 0);
    // A launch 49,3 s after the first one starts the count again.
    lancarOk(7, "11", "1");
    // By now 58 ticks have passed since the first launch. Without the restart the job would
    // already have run at the thirtieth.
    relogio.Avancar(29 * 1700);
    EXPECT_EQ(cartoes(), 0);
    EXPECT_EQ(Salao().Contador_Monitor, 29);
    relogio.Avancar(1700);
    // Both launches are for table 7 and the same kitchen group, so they share one card.
    EXPECT_EQ(cartoes(), 1);
    EXPECT_EQ(Salao().Contador_Monitor, 0);
    EXPECT_EQ(pendentes(), 0);
    // With nothing launched the job runs every thirty ticks, finding nothing.
    lancarOk(9, "10", "1");
    relogio.Avancar(30 * 1700);
    EXPECT_EQ(cartoes(), 2);
}

TEST_F(MonitorMesas, EstacaoSemModeloNuncaConsolidaEMonitorDesligadoSoMarca) {
    lancarOk(7, "10", "1");
    // Copies the note under the other workstation's address, giving two pending notes for the same
    // item that differ only in their ip.
    b.executar(QStringLiteral("insert into temp_monitor_producao (cd_desc, cd_pedido, processado, ip) "
                              "select cd_desc, cd_pedido, 0, '%1' from mesas_descricao")
                   .arg(kIpB));
    b.pasta().definir(QStringLiteral("monitor_modelo_halmor"), QStringLiteral("0"));
    EXPECT_EQ(Processar_Monitor_Producao(QStringLiteral("JOAO")), 0);
    EXPECT_EQ(pendentes(), 2);

    b.pasta().definir(QStringLiteral("monitor_modelo_halmor"), QStringLiteral("1"));
    b.pasta().definir(QStringLiteral("MONITOR_PRODUCAO_MESA"), QStringLiteral("0"));
    // Returns 1 although no card is written: the result counts the groups handled, not the rows
    // added to monitor_producao.
    EXPECT_EQ(Processar_Monitor_Producao(QStringLiteral("JOAO")), 1);
    EXPECT_EQ(b.contar(QStringLiteral("select count(*) from monitor_producao")), 0);
    // Only this workstation's note is marked; the other workstation's waits for it.
    EXPECT_EQ(b.valor(QStringLiteral("select list(trim(ip) || ':' || processado) from temp_monitor_producao")).split(QLatin1Char(',')).size(), 2);
    EXPECT_EQ(b.valor(QStringLiteral("select trim(ip) from temp_monitor_producao where processado = 0")), kIpB);
}

TEST_F(MonitorMesas, ApostrofoNaObservacaoChegaAoCartao) {
    lancarOk(7, "10", "1", QStringLiteral("SEM 'MOLHO' D'AGUA"));
    // The card's waiter is the name passed here, not the JOAO of the launch, so this one call
    // tests apostrophes in the name as well as in the note.
    EXPECT_EQ(Processar_Monitor_Producao(QStringLiteral("O'BRIEN")), 1);
    EXPECT_EQ(cartoes(), QStringLiteral("007;LANCHE;10;1.0;Garçom: O'BRIEN;(1) X-BURGER|SEM 'MOLHO' D'AGUA||"));
}

TEST_F(MonitorMesas, CartaoQueFalhaDeixaAsNotasParaAProximaVez) {
    lancarOk(7, "10", "1");
    lancarOk(7, "20", "1");
    // The monitor refuses bar cards for a while: the bar group fails and the run stops there.
    b.executar(QStringLiteral("alter table monitor_producao add constraint ck_teste_falha check (destino <> 'BEBIDAS')"));
    // Cleared so that a message found below can only come from this run.
    dialogosTeste().limpar();
    bool falhou = false;
    // The failure may surface as an exception or as a message on screen, and the test accepts
    // either.
    try {
        Processar_Monitor_Producao(QStringLiteral("JOAO"));
    } catch (const ErroBanco &) {
        falhou = true;
    }
    EXPECT_TRUE(falhou || !dialogosTeste().mensagens().empty());
    EXPECT_EQ(b.contar(QStringLiteral("select count(*) from monitor_producao where destino = 'BEBIDAS'")), 0);
    // The note holds no product code, so the join to the order's item finds the drink's note.
    EXPECT_EQ(b.contar(QStringLiteral("select count(*) from temp_monitor_producao t join mesas_descricao d on d.cd_desc = t.cd_desc "
                                      "where d.codigo = '20' and t.processado = 0")),
              1);
    b.executar(QStringLiteral("alter table monitor_producao drop constraint ck_teste_falha"));
    // The return value is left unchecked, because it depends on whether the LANCHE card was
    // already written by the failed run. The total of two cards below holds either way and rules
    // out a duplicate.
    Processar_Monitor_Producao(QStringLiteral("JOAO"));
    EXPECT_EQ(pendentes(), 0);
    EXPECT_EQ(b.contar(QStringLiteral("select count(*) from monitor_producao")), 2);
    EXPECT_EQ(b.contar(QStringLiteral("select count(*) from monitor_producao where destino = 'BEBIDAS'")), 1);
}

// ---- two workstations

constexpr int kPrimeiraMesa = 20;
// Both workstations launch on these same tables, 20 to 29, so their items meet in the same orders.
constexpr int kMesasServidor = 10;

// These globals belong to the process, so each of the two workstations has to set its own before
// launching.
void prepararEstacao(const QString &ip) {
    Variaveis().principal.IP_Estacao = ip;
    Variaveis().movimento.Data_Movimento = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
    Operador().Usuario_Nome = QStringLiteral("CAIXA");
    Ini_Configuracoes().WriteString(QStringLiteral("velkarofood"), QStringLiteral("monitor_modelo_halmor"), QStringLiteral("1"));
}

// Launches its own product on every table of the range, then consolidates.
void lancarEConsolidar(const QString &ip, const char *codigo) {
    prepararEstacao(ip);
    for (int m = kPrimeiraMesa; m < kPrimeiraMesa + kMesasServidor; ++m) {
        const TResultadoLancamento r = lancar(m, codigo, "1");
        ASSERT_TRUE(r.lancado) << m << ": " << r.mensagem.toStdString();
    }
    // Ten tables with one group give ten cards. A higher number would mean that the other
    // workstation's notes were taken too.
    EXPECT_EQ(Processar_Monitor_Producao(QStringLiteral("JOAO")), kMesasServidor);
}

// Registered during static initialization so that the second process can find the role by name.
// The name must match the one given to SegundaEstacao in the test below.
[[maybe_unused]] const bool kOutra = SegundaEstacao::Registrar("MonitorOutraEstacao", [] { lancarEConsolidar(kIpB, "11"); });

TEST(MonitorMesasServidor, CadaEstacaoConsolidaSoAsSuasNotas) {
    BancoServidorTeste banco(QStringLiteral("monitor_mesas.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    // Both products share this one group, so only the workstation's address keeps their items on
    // separate cards.
    Executar_Comando(QStringLiteral("insert into grupos (cd_grupo, grupo, destino_impressao) values (1, 'LANCHES', 'Lanche')"));
    Executar_Comando(QStringLiteral("insert into produtos (cd_produto, codigo, nome, descricao, grupo, tipo, venda) values "
                                    "(1, '10', 'X-BURGER', '', 'LANCHES', 'Normal', 10)"));
    Executar_Comando(QStringLiteral("insert into produtos (cd_produto, codigo, nome, descricao, grupo, tipo, venda) values "
                                    "(2, '11', 'X-SALADA', '', 'LANCHES', 'Normal', 10)"));
    Executar_Comando(QStringLiteral("insert into funcionarios (cd_funcionario, codigo, reduzido, senha, funcao) "
                                    "values (1, '000007', 'JOAO', '4321', 'GARCOM')"));
    // Created after the rows above are in, since the other process launches against the same
    // products and waiter.
    SegundaEstacao outra(QStringLiteral("MonitorOutraEstacao"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    lancarEConsolidar(kIpA, "10");
    // The other process must have finished before the counts below, or its last cards could be
    // missing.
    ASSERT_TRUE(outra.Terminar()) << outra.saida();

    const auto valor = [](const QString &sql) { return Abrir_Consulta(sql)->Fields(0).AsString().trimmed(); };
    EXPECT_EQ(valor(QStringLiteral("select count(*) from temp_monitor_producao where processado = 0")), QStringLiteral("0"));
    // One card per workstation and table, each listing that workstation's item alone.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from monitor_producao")), QString::number(2 * kMesasServidor));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from monitor_producao where descricao_completa containing 'X-BURGER' "
                                   "and descricao_completa containing 'X-SALADA'")),
              QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select count(distinct numero) from monitor_producao where trim(codigo) = '11' and "
                                   "descricao_completa starting with '(1) X-SALADA'")),
              QString::number(kMesasServidor));
    // Twenty different numbers for twenty cards: two processes drawing from one counter at the
    // same time got no number twice.
    EXPECT_EQ(valor(QStringLiteral("select count(distinct sequencia) from monitor_producao")), QString::number(2 * kMesasServidor));
}

} // namespace
