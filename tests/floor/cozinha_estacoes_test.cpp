// Kitchen tickets of table items are claimed before they print: a printer that refuses gives its
// items back to the next batch, a print asked for inside a save waits for its commit and never
// comes out of a save undone, and the items a workstation launched but never sent to the kitchen
// (it was killed in between) print once at its next start.

#include "../printing/tickets_dados.h"
#include "floor/apoio_estacoes.h"
#include "floor/encerramento_mesa.h"
#include "floor/fechamento_mesa.h"
#include "sales/apoio_salao.h"
#include "sales/lancamento_mesa.h"
#include "sales/salao.h"
#include "shell/banco/dm2.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "shell/principal/registro_telas.h"
#include "shell/registro/gravar_registro.h"
#include "support/dialogos_teste.h"
#include "support/firebird_servidor.h"
#include "support/segunda_estacao.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QString kEstacaoA = QStringLiteral("192.168.0.51");
const QString kEstacaoB = QStringLiteral("192.168.0.52");

void prepararEstacao(const QString &ip) {
    prepararEstacaoMesa(ip);
    Ini_Configuracoes().WriteString(QStringLiteral("velkarofood"), QStringLiteral("porta_imp_bebidas"), QStringLiteral("bar"));
    Ini_Configuracoes().WriteString(QStringLiteral("velkarofood"), QStringLiteral("porta_imp_lanche"), QStringLiteral("lanches"));
}

QString fecharMesa(qint64 pedido, int mesa) { return fecharMesaEmDinheiro(pedido, mesa); }

void preencher() {
    Executar_Comando(QStringLiteral("insert into grupos (cd_grupo, grupo, destino_impressao) values (1, 'LANCHES', 'Lanche')"));
    Executar_Comando(QStringLiteral("insert into grupos (cd_grupo, grupo, destino_impressao) values (2, 'BEBIDAS', 'Bebidas')"));
    const char *produtos[][4] = {{"000010", "X-BURGER", "LANCHES", "1"}, {"000020", "SUCO DE UVA", "BEBIDAS", "2"},
                                 {"000030", "MISTO QUENTE", "LANCHES", "3"}};
    for (const auto &p : produtos)
        Executar_Comando(QStringLiteral("insert into produtos (cd_produto, codigo, nome, descricao, grupo, tipo, venda, estoque) "
                                        "values (?, ?, ?, ?, ?, 'Normal', 10, 100)"),
                         {QString::fromLatin1(p[3]).toInt(), QString::fromLatin1(p[0]), QString::fromLatin1(p[1]),
                          QString::fromLatin1(p[1]), QString::fromLatin1(p[2])});
}

TResultadoLancamento lancar(int mesa, const char *codigo) {
    TLancamentoMesa l;
    l.mesa = QString::number(mesa);
    l.codigo = QString::fromLatin1(codigo);
    l.quantidade = QStringLiteral("1");
    l.unitario = QStringLiteral("10,00");
    return Lancar_Item_Mesa(l);
}

VariaveisTicket variaveis(const QString &ip) {
    VariaveisTicket v;
    v.IP_Estacao = ip;
    return v;
}

QString valor(const QString &sql) { return Abrir_Consulta(sql)->Fields(0).AsString().trimmed(); }

// How many times each name shows up in the tickets' item lines.
int vezes(const SaidaTicketsTeste &s, const QString &nome) {
    int n = 0;
    for (const TicketGravado &t : s.tickets)
        n += static_cast<int>(std::count_if(t.linhas.begin(), t.linhas.end(), [&](const QString &l) { return l.contains(nome); }));
    return n;
}

QString estados() {
    return valor(QStringLiteral("select list(trim(nome) || ':' || impressao, ',') from (select nome, impressao from mesas_descricao "
                                "order by cd_desc)"));
}

class CozinhaMesa : public ::testing::Test {
protected:
    void SetUp() override {
        preencher();
        prepararEstacao(kEstacaoA);
        dialogosTeste().limpar();
    }
    void TearDown() override { dialogosTeste().limpar(); }
    BancoSalao b;
};

TEST_F(CozinhaMesa, ImpressoraQueRecusaDevolveSeusItensEOLoteSeguinteSoImprimeEles) {
    Ini_Configuracoes().WriteString(QStringLiteral("velkarofood"), QStringLiteral("IMP_AUTOMATICAMENTE_CI"), QStringLiteral("1"));
    const TResultadoLancamento r = lancar(30, "000010");
    ASSERT_TRUE(r.lancado);
    ASSERT_TRUE(lancar(30, "000020").lancado);
    {
        SaidaTicketsTeste saida;
        saida.falhar << QStringLiteral("bar");
        const ResultadoLote lote = Imprimir_Ultimos_Mesa(r.cd_pedido, variaveis(kEstacaoA));
        EXPECT_EQ(lote.setoresComFalha, QStringList{QStringLiteral("Bebidas")});
        EXPECT_EQ(saida.rotas(), QStringList{QStringLiteral("Lanche@lanches")});
        EXPECT_TRUE(dialogosTeste().disse(
            QStringLiteral("As comandas dos setores a seguir não foram impressas: Bebidas.\nOs itens desses setores continuam pendentes "
                           "e sairão na próxima impressão.")));
    }
    // The drink went back to new; the burger is the printed batch.
    EXPECT_EQ(estados(), QStringLiteral("X-BURGER:1,SUCO DE UVA:0"));
    {
        // The batch job finds it and prints it alone, without a word.
        dialogosTeste().limpar();
        SaidaTicketsTeste saida;
        EXPECT_EQ(Imprimir_Pendentes_Cozinha(), 1);
        EXPECT_EQ(saida.rotas(), QStringList{QStringLiteral("Bebidas@bar")});
        EXPECT_EQ(vezes(saida, QStringLiteral("SUCO DE UVA")), 1);
        EXPECT_EQ(vezes(saida, QStringLiteral("X-BURGER")), 0);
        EXPECT_TRUE(dialogosTeste().mensagens().empty());
    }
    EXPECT_EQ(estados(), QStringLiteral("X-BURGER:2,SUCO DE UVA:1"));
    {
        SaidaTicketsTeste saida;
        EXPECT_EQ(Imprimir_Pendentes_Cozinha(), 0);
        EXPECT_TRUE(saida.tickets.empty());
    }
}

TEST_F(CozinhaMesa, SemImpressaoAutomaticaOsItensEsperamOF4) {
    Ini_Configuracoes().WriteString(QStringLiteral("velkarofood"), QStringLiteral("IMP_AUTOMATICAMENTE_CI"), QStringLiteral("0"));
    ASSERT_TRUE(lancar(31, "000010").lancado);
    SaidaTicketsTeste saida;
    EXPECT_EQ(Imprimir_Pendentes_Cozinha(), 0);
    EXPECT_TRUE(saida.tickets.empty());
    EXPECT_EQ(estados(), QStringLiteral("X-BURGER:0"));
}

TEST_F(CozinhaMesa, ImpressaoPedidaDentroDeUmaGravacaoEsperaOCommitENuncaSaiDeUmaDesfeita) {
    SaidaTicketsTeste saida;
    {
        TUnidadeTrabalho unidade;
        const TResultadoLancamento r = lancar(32, "000010");
        ASSERT_TRUE(r.lancado);
        Imprimir_Ultimos_Mesa(r.cd_pedido, variaveis(kEstacaoA));
        EXPECT_TRUE(saida.tickets.empty());
        // Left without confirming: undone.
    }
    EXPECT_TRUE(saida.tickets.empty());
    EXPECT_EQ(valor(QStringLiteral("select count(*) from mesas_descricao")), QStringLiteral("0"));
    {
        TUnidadeTrabalho unidade;
        const TResultadoLancamento r = lancar(32, "000030");
        ASSERT_TRUE(r.lancado);
        Imprimir_Ultimos_Mesa(r.cd_pedido, variaveis(kEstacaoA));
        EXPECT_TRUE(saida.tickets.empty());
        ASSERT_TRUE(unidade.Confirmar());
    }
    ASSERT_EQ(saida.rotas(), QStringList{QStringLiteral("Lanche@lanches")});
    EXPECT_EQ(vezes(saida, QStringLiteral("MISTO QUENTE")), 1);
    EXPECT_EQ(estados(), QStringLiteral("MISTO QUENTE:1"));
}

// The print after a launch and the map's batch job: whichever comes first prints the items, the
// other finds them printed. "Imprimir ultimos" (F4) still reprints the last batch.
TEST_F(CozinhaMesa, LoteEImpressaoDoLancamentoImprimemCadaItemUmaVez) {
    Ini_Configuracoes().WriteString(QStringLiteral("velkarofood"), QStringLiteral("IMP_AUTOMATICAMENTE_CI"), QStringLiteral("1"));
    const TResultadoLancamento r = lancar(33, "000010");
    ASSERT_TRUE(r.lancado);
    {
        SaidaTicketsTeste saida;
        EXPECT_EQ(Imprimir_Pendentes_Cozinha(), 1);
        Imprimir_Ultimos_Mesa(r.cd_pedido, variaveis(kEstacaoA), true, LoteMesa::Novos);
        EXPECT_EQ(vezes(saida, QStringLiteral("X-BURGER")), 1);
        EXPECT_EQ(saida.tickets.size(), 1u);
    }
    ASSERT_TRUE(lancar(33, "000020").lancado);
    {
        SaidaTicketsTeste saida;
        Imprimir_Ultimos_Mesa(r.cd_pedido, variaveis(kEstacaoA), true, LoteMesa::Novos);
        EXPECT_EQ(Imprimir_Pendentes_Cozinha(), 0);
        EXPECT_EQ(vezes(saida, QStringLiteral("SUCO DE UVA")), 1);
        EXPECT_EQ(vezes(saida, QStringLiteral("X-BURGER")), 0);
        EXPECT_EQ(saida.tickets.size(), 1u);
    }
    {
        SaidaTicketsTeste saida;
        Imprimir_Ultimos_Mesa(r.cd_pedido, variaveis(kEstacaoA));
        EXPECT_EQ(vezes(saida, QStringLiteral("SUCO DE UVA")), 1);
    }
    EXPECT_EQ(estados(), QStringLiteral("X-BURGER:2,SUCO DE UVA:1"));
}

// A printer whose first job takes long enough for the map's batch job to run meanwhile (a
// preview left open): the run's own items, claimed and not yet out, are not the batch job's.
class ImpressoraComLoteNoMeio final : public SaidaTickets {
public:
    ImpressoraComLoteNoMeio() { definirSaidaTickets(this); }
    ~ImpressoraComLoteNoMeio() override { definirSaidaTickets(nullptr); }
    bool enviar(const Relatorio &ticket, const TicketEnviado &dados) override {
        tickets.push_back({dados.setor, dados.impressora, dados.colunas, Linhas_Texto(ticket, dados.colunas)});
        if (!lotes++) pendentesNoMeio = Imprimir_Pendentes_Cozinha();
        return true;
    }
    std::vector<TicketGravado> tickets;
    int lotes = 0;
    int pendentesNoMeio = -1;
};

TEST_F(CozinhaMesa, LoteQueRodaDuranteAImpressaoNaoReimprimeOQueElaReivindicou) {
    Ini_Configuracoes().WriteString(QStringLiteral("velkarofood"), QStringLiteral("IMP_AUTOMATICAMENTE_CI"), QStringLiteral("1"));
    const TResultadoLancamento r = lancar(34, "000010");
    ASSERT_TRUE(r.lancado);
    ASSERT_TRUE(lancar(34, "000020").lancado);
    ImpressoraComLoteNoMeio saida;
    Imprimir_Ultimos_Mesa(r.cd_pedido, variaveis(kEstacaoA), true, LoteMesa::Novos);
    EXPECT_EQ(saida.pendentesNoMeio, 1);
    int burger = 0, suco = 0;
    for (const TicketGravado &t : saida.tickets)
        for (const QString &l : t.linhas) {
            burger += l.contains(QStringLiteral("X-BURGER"));
            suco += l.contains(QStringLiteral("SUCO DE UVA"));
        }
    EXPECT_EQ(burger, 1);
    EXPECT_EQ(suco, 1);
    EXPECT_EQ(saida.tickets.size(), 2u);
    EXPECT_EQ(estados(), QStringLiteral("X-BURGER:1,SUCO DE UVA:1"));
}

// ---- another workstation closes the table between a launch and its print

// Waits for this process's launches on tables 60 and 61, closes and charges both, and says so.
[[maybe_unused]] const bool kFechaAsMesas = SegundaEstacao::Registrar("FechaAsMesasLancadas", [] {
    prepararEstacao(kEstacaoB);
    ASSERT_TRUE(SegundaEstacao::Aguardar(QStringLiteral("lancou")));
    for (const int mesa : {60, 61}) {
        const qint64 pedido = Pedido_Aberto_Mesa(QStringLiteral("%1").arg(mesa, 3, 10, QLatin1Char('0')));
        ASSERT_NE(pedido, 0);
        ASSERT_EQ(fecharMesa(pedido, mesa), QString());
    }
    SegundaEstacao::Sinalizar(QStringLiteral("fechou"));
    ASSERT_TRUE(SegundaEstacao::Aguardar(QStringLiteral("fim")));
});

// The closing charged the items: the print right after the launch and the batch job send them to
// the kitchen as if the table were still open, once, and the items end printed, not held back.
TEST(CozinhaEstacoes, MesaFechadaEntreOLancamentoESuaImpressaoAindaMandaOItemParaACozinha) {
    BancoServidorTeste banco(QStringLiteral("cozinha_fechada_no_meio.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    preencher();
    Ini_Configuracoes().WriteString(QStringLiteral("velkarofood"), QStringLiteral("IMP_AUTOMATICAMENTE_CI"), QStringLiteral("1"));
    prepararEstacao(kEstacaoA);
    SegundaEstacao outra(QStringLiteral("FechaAsMesasLancadas"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    const TResultadoLancamento r60 = lancar(60, "000010");
    const TResultadoLancamento r61 = lancar(61, "000020");
    ASSERT_TRUE(r60.lancado && r61.lancado);
    outra.Dar_Sinal(QStringLiteral("lancou"));
    ASSERT_TRUE(outra.Esperar_Sinal(QStringLiteral("fechou"))) << outra.saida();
    ASSERT_EQ(valor(QStringLiteral("select count(*) from mesas where status = 'FECHADO'")), QStringLiteral("2"));
    {
        SaidaTicketsTeste saida;
        EXPECT_TRUE(Imprimir_Ultimos_Mesa(r60.cd_pedido, variaveis(kEstacaoA), true, LoteMesa::Novos).ok());
        EXPECT_EQ(vezes(saida, QStringLiteral("X-BURGER")), 1);
        EXPECT_EQ(Imprimir_Pendentes_Cozinha(), 1);
        EXPECT_EQ(vezes(saida, QStringLiteral("SUCO DE UVA")), 1);
        EXPECT_EQ(saida.tickets.size(), 2u);
    }
    EXPECT_EQ(estados(), QStringLiteral("X-BURGER:1,SUCO DE UVA:1"));
    {
        SaidaTicketsTeste saida;
        EXPECT_EQ(Imprimir_Pendentes_Cozinha(), 0);
        EXPECT_TRUE(saida.tickets.empty());
    }
    outra.Dar_Sinal(QStringLiteral("fim"));
    ASSERT_TRUE(outra.Terminar()) << outra.saida();
}

// At start-up, items of another business day than this workstation's are held back too; the
// batch job later in the day leaves that rule to the start-up.
TEST_F(CozinhaMesa, NaPartidaItensDeOutroDiaNaoVaoParaACozinha) {
    Ini_Configuracoes().WriteString(QStringLiteral("velkarofood"), QStringLiteral("IMP_AUTOMATICAMENTE_CI"), QStringLiteral("1"));
    ASSERT_TRUE(lancar(37, "000010").lancado);
    Variaveis().movimento.Data_Movimento = QDateTime(QDate(2026, 3, 6), QTime(0, 0));
    ASSERT_TRUE(lancar(38, "000020").lancado);
    {
        SaidaTicketsTeste saida;
        EXPECT_EQ(Imprimir_Pendentes_Cozinha(true), 1);
        EXPECT_EQ(vezes(saida, QStringLiteral("SUCO DE UVA")), 1);
        EXPECT_EQ(vezes(saida, QStringLiteral("X-BURGER")), 0);
    }
    EXPECT_EQ(estados(), QStringLiteral("X-BURGER:%1,SUCO DE UVA:1").arg(kImpressaoRetida));
    SaidaTicketsTeste saida;
    EXPECT_EQ(Imprimir_Pendentes_Cozinha(), 0);
    EXPECT_TRUE(saida.tickets.empty());
}

// ---- a workstation killed between its launches and their print

// The other workstation runs `rotina` until it says `sinal` and is killed there; this one then
// closes and charges table `mesa` while the other is down. The closed order's key.
qint64 cairEFecharMesa(BancoServidorTeste &banco, const char *rotina, const QString &sinal, int mesa) {
    SegundaEstacao outra(QString::fromLatin1(rotina), banco);
    EXPECT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    EXPECT_TRUE(outra.Esperar_Sinal(sinal)) << outra.saida();
    outra.Matar();
    prepararEstacao(kEstacaoA);
    const qint64 pedido = Pedido_Aberto_Mesa(QStringLiteral("%1").arg(mesa, 3, 10, QLatin1Char('0')));
    EXPECT_NE(pedido, 0);
    EXPECT_EQ(fecharMesa(pedido, mesa), QString());
    return pedido;
}


[[maybe_unused]] const bool kLancaEMorre = SegundaEstacao::Registrar("LancaEMorreAntesDeImprimir", [] {
    prepararEstacao(kEstacaoB);
    ASSERT_TRUE(lancar(40, "000010").lancado);
    ASSERT_TRUE(lancar(40, "000020").lancado);
    ASSERT_TRUE(lancar(41, "000030").lancado);
    SegundaEstacao::Sinalizar(QStringLiteral("lancou"));
    SegundaEstacao::Aguardar(QStringLiteral("nunca"));
});

TEST(CozinhaEstacoes, ItensLancadosENuncaImpressosSaemUmaVezNaPartidaDaEstacao) {
    BancoServidorTeste banco(QStringLiteral("cozinha_partida.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    preencher();
    // This workstation's own item waiting for F4 is not the other's to print.
    prepararEstacao(kEstacaoA);
    ASSERT_TRUE(lancar(40, "000030").lancado);
    SegundaEstacao outra(QStringLiteral("LancaEMorreAntesDeImprimir"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    ASSERT_TRUE(outra.Esperar_Sinal(QStringLiteral("lancou"))) << outra.saida();
    outra.Matar();

    // The killed workstation starts again: its start-up prints what it never sent.
    const std::vector<QString> passos = Registro_Tarefas().Passos(TFaseInicio::Exibicao);
    EXPECT_NE(std::find(passos.begin(), passos.end(), QStringLiteral("Comandas de cozinha pendentes")), passos.end());
    prepararEstacao(kEstacaoB);
    {
        SaidaTicketsTeste saida;
        EXPECT_EQ(Imprimir_Pendentes_Cozinha(), 2);
        EXPECT_EQ(vezes(saida, QStringLiteral("X-BURGER")), 1);
        EXPECT_EQ(vezes(saida, QStringLiteral("SUCO DE UVA")), 1);
        EXPECT_EQ(vezes(saida, QStringLiteral("MISTO QUENTE")), 1);
        EXPECT_EQ(saida.tickets.size(), 3u);
    }
    EXPECT_EQ(valor(QStringLiteral("select count(*) from mesas_descricao where ip = '%1' and impressao = 1").arg(kEstacaoB)), QStringLiteral("3"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from mesas_descricao where ip = '%1' and impressao = 0").arg(kEstacaoA)), QStringLiteral("1"));
    {
        // Once printed, never again.
        SaidaTicketsTeste saida;
        EXPECT_EQ(Imprimir_Pendentes_Cozinha(), 0);
        EXPECT_TRUE(saida.tickets.empty());
    }
}

// While the killed workstation is down, this one closes and charges table 40: at its start the
// other sends only table 41's item; table 40's stay on the closed order, held back for good.
TEST(CozinhaEstacoes, NaPartidaItensDeMesaJaFechadaPorOutraEstacaoNaoVaoParaACozinha) {
    BancoServidorTeste banco(QStringLiteral("cozinha_mesa_fechada.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    preencher();
    Ini_Configuracoes().WriteString(QStringLiteral("velkarofood"), QStringLiteral("IMP_AUTOMATICAMENTE_CI"), QStringLiteral("1"));
    const qint64 pedido = cairEFecharMesa(banco, "LancaEMorreAntesDeImprimir", QStringLiteral("lancou"), 40);
    ASSERT_FALSE(testing::Test::HasFailure());

    prepararEstacao(kEstacaoB);
    {
        SaidaTicketsTeste saida;
        EXPECT_EQ(Imprimir_Pendentes_Cozinha(true), 1);
        EXPECT_EQ(vezes(saida, QStringLiteral("MISTO QUENTE")), 1);
        EXPECT_EQ(vezes(saida, QStringLiteral("X-BURGER")), 0);
        EXPECT_EQ(vezes(saida, QStringLiteral("SUCO DE UVA")), 0);
        EXPECT_EQ(saida.tickets.size(), 1u);
    }
    EXPECT_EQ(valor(QStringLiteral("select list(impressao, ',') from (select impressao from mesas_descricao where cd_pedido = %1 "
                                   "order by cd_desc)").arg(pedido)),
              QStringLiteral("%1,%1").arg(kImpressaoRetida));
    {
        SaidaTicketsTeste saida;
        EXPECT_EQ(Imprimir_Pendentes_Cozinha(), 0);
        EXPECT_TRUE(saida.tickets.empty());
    }
}


// ---- a workstation killed in its print run, its items claimed and their ticket not yet out

// A printer that never answers: the workstation says it got there and waits to be killed.
class ImpressoraQueTrava final : public SaidaTickets {
public:
    bool enviar(const Relatorio &, const TicketEnviado &) override {
        SegundaEstacao::Sinalizar(QStringLiteral("imprimindo"));
        SegundaEstacao::Aguardar(QStringLiteral("nunca"));
        return false;
    }
};

[[maybe_unused]] const bool kMorreImprimindo = SegundaEstacao::Registrar("LancaEMorreImprimindo", [] {
    Ini_Configuracoes().WriteString(QStringLiteral("velkarofood"), QStringLiteral("IMP_AUTOMATICAMENTE_CI"), QStringLiteral("1"));
    prepararEstacao(kEstacaoB);
    const TResultadoLancamento r = lancar(50, "000010");
    ASSERT_TRUE(r.lancado);
    ImpressoraQueTrava trava;
    definirSaidaTickets(&trava);
    Imprimir_Ultimos_Mesa(r.cd_pedido, variaveis(kEstacaoB));
});

TEST(CozinhaEstacoes, ItemReivindicadoPorQuemCaiuAntesDaComandaSaiUmaVezNaPartida) {
    BancoServidorTeste banco(QStringLiteral("cozinha_queda_impressao.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    preencher();
    SegundaEstacao outra(QStringLiteral("LancaEMorreImprimindo"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    ASSERT_TRUE(outra.Esperar_Sinal(QStringLiteral("imprimindo"))) << outra.saida();
    outra.Matar();

    // The killed workstation starts again: the item it claimed and never got out prints once.
    Ini_Configuracoes().WriteString(QStringLiteral("velkarofood"), QStringLiteral("IMP_AUTOMATICAMENTE_CI"), QStringLiteral("1"));
    prepararEstacao(kEstacaoB);
    {
        SaidaTicketsTeste saida;
        EXPECT_EQ(Imprimir_Pendentes_Cozinha(), 1);
        EXPECT_EQ(vezes(saida, QStringLiteral("X-BURGER")), 1);
        EXPECT_EQ(saida.tickets.size(), 1u);
    }
    EXPECT_EQ(estados(), QStringLiteral("X-BURGER:1"));
    {
        SaidaTicketsTeste saida;
        EXPECT_EQ(Imprimir_Pendentes_Cozinha(), 0);
        EXPECT_TRUE(saida.tickets.empty());
    }
    // A launch of that workstation on the table prints its own item only.
    const TResultadoLancamento r = lancar(50, "000020");
    ASSERT_TRUE(r.lancado);
    {
        SaidaTicketsTeste saida;
        Imprimir_Ultimos_Mesa(r.cd_pedido, variaveis(kEstacaoB));
        EXPECT_EQ(vezes(saida, QStringLiteral("SUCO DE UVA")), 1);
        EXPECT_EQ(vezes(saida, QStringLiteral("X-BURGER")), 0);
    }
    EXPECT_EQ(estados(), QStringLiteral("X-BURGER:2,SUCO DE UVA:1"));
}


// The run went down with the item claimed (its ticket may have gone out: nothing tells) and
// another workstation closed the table meanwhile. At its start the workstation neither prints it
// after the closing nor calls it held back: it counts as printed.
TEST(CozinhaEstacoes, ItemReivindicadoPorQuemCaiuEmMesaFechadaContaComoImpressoNaPartida) {
    BancoServidorTeste banco(QStringLiteral("cozinha_queda_mesa_fechada.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    preencher();
    cairEFecharMesa(banco, "LancaEMorreImprimindo", QStringLiteral("imprimindo"), 50);
    ASSERT_FALSE(testing::Test::HasFailure());

    Ini_Configuracoes().WriteString(QStringLiteral("velkarofood"), QStringLiteral("IMP_AUTOMATICAMENTE_CI"), QStringLiteral("1"));
    prepararEstacao(kEstacaoB);
    {
        SaidaTicketsTeste saida;
        EXPECT_EQ(Imprimir_Pendentes_Cozinha(true), 0);
        EXPECT_TRUE(saida.tickets.empty());
    }
    EXPECT_EQ(estados(), QStringLiteral("X-BURGER:1"));
}

} // namespace
