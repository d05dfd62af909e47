// A workstation never waits without end for rows another one holds: a save that meets them waits a
// bounded time, goes through when they are let go within it, and is otherwise refused with nothing
// written, the live holder left alone. A workstation whose network goes silent in the middle of a
// save (its connection held open by a relay that forwards nothing) holds its rows only until its
// lease runs out: then the waiting workstation ends its connection, the server undoes its save, and
// the waiting save goes through.

#include "floor/apoio_estacoes.h"
#include "floor/cancelamento_mesa.h"
#include "floor/encerramento_mesa.h"
#include "printing/tickets_comum.h"
#include "printing/tickets_setor.h"
#include "sales/lancamento_mesa.h"
#include "sales/mapa_mesas.h"
#include "sales/reserva_fechamento.h"
#include "shell/banco/dm2.h"
#include "shell/banco/espera_trava.h"
#include "shell/comum/ini_file.h"
#include "shell/principal/politica_excecoes.h"
#include "support/base/prazo_teste.h"
#include "support/firebird_servidor.h"
#include "support/segunda_estacao.h"
#include "support/servidor_tcp_teste.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

// The wait of these tests, and a lease long enough that a wait begun just after the holder went
// silent ends while the holder's lease still runs.
constexpr int kEsperaS = 3;
constexpr int kPrazoMs = 10000;
constexpr int kMesa = 30;
const QString kIpA = QStringLiteral("192.168.0.61");
const QString kIpB = QStringLiteral("192.168.0.62");
const QString kSendoGravada =
    QStringLiteral("Os dados da MESA estão sendo gravados em outra estação. Nada foi gravado; tente novamente.");

void prepararEstacao(const QString &ip) {
    prepararEstacaoMesa(ip);
    Ini_Configuracoes().WriteString(QStringLiteral("velkarofood"), QStringLiteral("IMP_AUTOMATICAMENTE_CI"), QStringLiteral("0"));
    Definir_Espera_Trava_Teste(kEsperaS);
    Definir_Prazo_Reserva_Teste(kPrazoMs);
}

// The test's wait and lease go back to the program's for the tests after it.
struct EsperaDeTeste {
    ~EsperaDeTeste() {
        Definir_Espera_Trava_Teste(0);
        Definir_Prazo_Reserva_Teste(0);
    }
};

void preencher() {
    Executar_Comando(QStringLiteral("insert into grupos (cd_grupo, grupo, destino_impressao) values (1, 'LANCHES', 'Lanche')"));
    const char *produtos[][2] = {{"000010", "X-BURGER"}, {"000020", "SUCO"}, {"000030", "MISTO QUENTE"}};
    int cd = 0;
    for (const auto &p : produtos)
        Executar_Comando(QStringLiteral("insert into produtos (cd_produto, codigo, nome, descricao, grupo, tipo, venda, estoque) "
                                        "values (?, ?, ?, ?, 'LANCHES', 'Normal', 10, 100)"),
                         {++cd, QString::fromLatin1(p[0]), QString::fromLatin1(p[1]), QString::fromLatin1(p[1])});
}

TResultadoLancamento lancar(const char *codigo) {
    TLancamentoMesa l;
    l.mesa = QString::number(kMesa);
    l.codigo = QString::fromLatin1(codigo);
    l.quantidade = QStringLiteral("1");
    l.unitario = QStringLiteral("10,00");
    return Lancar_Item_Mesa(l);
}

// Empty when the launch went through; otherwise what the operator read.
QString lancamento(const char *codigo) {
    const TResultadoLancamento r = lancar(codigo);
    return r.lancado ? QString() : r.mensagem;
}

qint64 pedidoDaMesa() { return Pedido_Aberto_Mesa(QStringLiteral("%1").arg(kMesa, 3, 10, QLatin1Char('0'))); }

QString valor(const QString &sql, const QVariantList &p = {}) { return Abrir_Consulta(sql, p)->Fields(0).AsString().trimmed(); }

// The table open on this workstation with two items.
void abrirMesa() {
    prepararEstacao(kIpA);
    ASSERT_TRUE(lancar("000010").lancado);
    ASSERT_TRUE(lancar("000020").lancado);
}

// ---------------------------------------------------------------- a live workstation's save

// Takes the table's row in a unit, as a launch or a closing does, and keeps it until told.
[[maybe_unused]] const bool kSegura = SegundaEstacao::Registrar("SeguraAMesa", [] {
    prepararEstacao(kIpB);
    Iniciar_Renovacao_Estacao();
    const qint64 pedido = pedidoDaMesa();
    Executar_Unidade([&] {
        Exigir_Mesa_Fora_De_Fechamento(pedido);
        SegundaEstacao::Sinalizar(QStringLiteral("tomou"));
        EXPECT_TRUE(SegundaEstacao::Aguardar(QStringLiteral("solte")));
        return true;
    });
    SegundaEstacao::Sinalizar(QStringLiteral("soltou"));
});

TEST(TravasEstacoes, MesaPresaPorOutraEstacaoEsperaPoucoEPassaQuandoElaSolta) {
    EsperaDeTeste espera;
    BancoServidorTeste banco(QStringLiteral("travas_viva.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    preencher();
    ASSERT_NO_FATAL_FAILURE(abrirMesa());
    const qint64 pedido = pedidoDaMesa();
    const auto itens = [&] { return valor(QStringLiteral("select count(*) from mesas_descricao where cd_pedido = ?"), {pedido}); };
    SegundaEstacao outra(QStringLiteral("SeguraAMesa"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    ASSERT_TRUE(outra.Esperar_Sinal(QStringLiteral("tomou"))) << outra.saida();

    // Held past the wait: the launch and F9 each come back after the wait, say why, write nothing,
    // and the holder, whose lease runs, keeps its connection and its save.
    for (const auto &[nome, acao] : std::vector<std::pair<const char *, std::function<QString()>>>{
             {"lançamento", [] { return lancamento("000030"); }},
             {"F9", [&] { return Limpar_Tentativa_Fechamento(pedido); }}}) {
        QElapsedTimer relogio;
        relogio.start();
        EXPECT_EQ(acao(), kSendoGravada) << nome;
        // The server counts the wait in whole seconds.
        EXPECT_GE(relogio.elapsed(), (kEsperaS - 1) * 1000 - 200) << nome;
        EXPECT_LT(relogio.elapsed(), kEsperaS * 1000 + 8000) << nome;
    }
    EXPECT_EQ(itens(), QStringLiteral("2"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from FECHAMENTOS_EM_CURSO")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from mon$attachments a join RENOVACOES_FECHAMENTO v on "
                                   "v.CONEXAO = a.mon$attachment_id")),
              QStringLiteral("1"));

    // Let go a moment after the launch began: it waits that moment and goes through.
    std::thread solta([&] {
        QThread::msleep(500);
        outra.Dar_Sinal(QStringLiteral("solte"));
    });
    QElapsedTimer relogio;
    relogio.start();
    EXPECT_EQ(lancamento("000030"), QString());
    const qint64 levou = relogio.elapsed();
    solta.join();
    EXPECT_GE(levou, 400);
    EXPECT_EQ(itens(), QStringLiteral("3"));
    ASSERT_TRUE(outra.Esperar_Sinal(QStringLiteral("soltou"))) << outra.saida();
    ASSERT_TRUE(outra.Terminar()) << outra.saida();
}

// ---------------------------------------------------------------- a silent workstation's save

// Runs `acao` (a save) and, at the first statement whose text holds `gatilho` (its unit by then
// holds the rows it took), says so and waits for the relay to go silent: that statement and the
// rest of the save go into the silence. Its connection ended meanwhile, the save fails once the
// relay lets go, with nothing of it written; `refeita`: the save runs again on a new connection
// and goes through (the print after a launch, which the kitchen is owed).
void pararDentro(const char *gatilho, const std::function<bool()> &acao, bool refeita = false) {
    bool parou = false;
    Observar_Comandos_Locais([&](const QString &sql) {
        if (parou || !sql.contains(QLatin1String(gatilho), Qt::CaseInsensitive)) return;
        parou = true;
        SegundaEstacao::Sinalizar(QStringLiteral("dentro"));
        EXPECT_TRUE(SegundaEstacao::Aguardar(QStringLiteral("silenciou")));
    });
    bool gravou = true;
    try {
        gravou = acao();
    } catch (const std::exception &) {
        gravou = false;
    }
    Observar_Comandos_Locais({});
    EXPECT_TRUE(parou);
    EXPECT_EQ(gravou, refeita);
    SegundaEstacao::Sinalizar(QStringLiteral("caiu"));
}

void estacaoSilenciosa() {
    prepararEstacao(kIpB);
    Iniciar_Renovacao_Estacao();
}

[[maybe_unused]] const bool kNoLancamento = SegundaEstacao::Registrar("SilenciaNoLancamento", [] {
    estacaoSilenciosa();
    // After the table's row is taken: the launch's print batch roll.
    pararDentro("update mesas_descricao set impressao = case", [] { return lancar("000030").lancado; });
});

// The network blinks (every connection reset) and the launch's unit opens a new connection; the
// network then goes silent inside that unit, before the lease timer's next turn.
[[maybe_unused]] const bool kPiscaNoLancamento = SegundaEstacao::Registrar("PiscaESilenciaNoLancamento", [] {
    estacaoSilenciosa();
    SegundaEstacao::Sinalizar(QStringLiteral("pronta"));
    EXPECT_TRUE(SegundaEstacao::Aguardar(QStringLiteral("piscou")));
    pararDentro("update mesas_descricao set impressao = case", [] { return lancar("000030").lancado; });
});

[[maybe_unused]] const bool kNoFechamento = SegundaEstacao::Registrar("SilenciaNoFechamento", [] {
    estacaoSilenciosa();
    // The closing's final save, after the table's row is taken: its sold products.
    pararDentro("into produtos_vendidos", [] { return fecharMesaEmDinheiro(pedidoDaMesa(), kMesa).isEmpty(); });
});

[[maybe_unused]] const bool kNaImpressao = SegundaEstacao::Registrar("SilenciaNaImpressao", [] {
    estacaoSilenciosa();
    ASSERT_TRUE(lancar("000030").lancado);
    // The print claim, after its items are taken as being printed: the look at the combo rows.
    // Back on the network, the claim runs again on a new connection and finds nothing to print:
    // the other workstation cancelled the item meanwhile.
    VariaveisTicket v;
    v.IP_Estacao = kIpB;
    pararDentro(
        "select cd_desc from IMPRESSAO_ITENS_COMBO", [&] { return Imprimir_Ultimos_Mesa(pedidoDaMesa(), v, false, LoteMesa::Novos).ok(); },
        true);
});

struct CasoSilencio {
    const char *estacao;
    // What this workstation does on the table meanwhile: empty when it went through, otherwise
    // what the operator read.
    std::function<QString(qint64 pedido)> acao;
    // What the silent workstation's save would have left had it landed.
    const char *rastro;
    // Its network blinks once before the save.
    bool pisca = false;
};

QString mensagemDe(const std::function<QString()> &f) {
    try {
        return f();
    } catch (const ErroBanco &e) {
        return e.mensagem();
    }
}

TEST(TravasEstacoes, EstacaoSemRedeNoMeioDeUmaGravacaoSoSeguraAMesaPeloPrazo) {
    EsperaDeTeste espera;
    const std::vector<CasoSilencio> casos{
        {"SilenciaNoLancamento", [](qint64) { return lancamento("000030"); },
         "select count(*) from mesas_descricao where ip = '192.168.0.62'"},
        {"PiscaESilenciaNoLancamento", [](qint64) { return lancamento("000030"); },
         "select count(*) from mesas_descricao where ip = '192.168.0.62'", true},
        {"SilenciaNoFechamento", [](qint64 pedido) { return Limpar_Tentativa_Fechamento(pedido); },
         "select count(*) from produtos_vendidos"},
        {"SilenciaNaImpressao",
         [](qint64) {
             const qint64 item = valor(QStringLiteral("select max(cd_desc) from mesas_descricao where ip = ?"), {kIpB}).toLongLong();
             const TResultadoCancelamento c = Cancelar_Item_Mesa({item, Currency{}, QStringLiteral("ERRO"), QStringLiteral("030")});
             return c.feito ? QString() : QStringLiteral("não cancelado");
         },
         "select count(*) from mesas_descricao where impressao <> 0"},
    };
    for (const CasoSilencio &caso : casos) {
        SCOPED_TRACE(caso.estacao);
        BancoServidorTeste banco(QStringLiteral("travas_%1.fdb").arg(QString::fromLatin1(caso.estacao).toLower()));
        ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
        preencher();
        ASSERT_NO_FATAL_FAILURE(abrirMesa());
        const qint64 pedido = pedidoDaMesa();
        ReleTcpTeste rele(banco.servidor().porta());
        SegundaEstacao outra(QString::fromLatin1(caso.estacao), banco);
        outra.Conectar_Pela_Porta(rele.porta());
        ASSERT_TRUE(outra.Iniciar()) << outra.saida();
        outra.Largar();
        if (caso.pisca) {
            ASSERT_TRUE(outra.Esperar_Sinal(QStringLiteral("pronta"))) << outra.saida();
            rele.reiniciar();
            outra.Dar_Sinal(QStringLiteral("piscou"));
        }
        ASSERT_TRUE(outra.Esperar_Sinal(QStringLiteral("dentro"))) << outra.saida();
        rele.congelar();
        QElapsedTimer desdeSilencio;
        desdeSilencio.start();
        outra.Dar_Sinal(QStringLiteral("silenciou"));
        // The silent workstation's connections, as the server lists them (this test's own run
        // in this process).
        const auto conectada = [&] {
            return valor(QStringLiteral("select count(*) from mon$attachments where mon$system_flag = 0 and mon$remote_pid <> ?"),
                         {static_cast<qint64>(QCoreApplication::applicationPid())}) != QStringLiteral("0");
        };
        const auto recusada = [](const QString &recusa) {
            return recusa == kSendoGravada || recusa == Mensagem_Mesa_Em_Fechamento() ||
                   recusa.startsWith(QStringLiteral("Os dados estão sendo gravados em outra estação."));
        };

        // Its lease still runs: refused within the bounded wait (or at once, when its claim of
        // the table says so), nothing written, the silent one still connected.
        QElapsedTimer relogio;
        relogio.start();
        const QString recusa = mensagemDe([&] { return caso.acao(pedido); });
        EXPECT_LT(relogio.elapsed(), kEsperaS * 1000 + 8000);
        EXPECT_TRUE(recusada(recusa)) << recusa.toStdString();
        EXPECT_TRUE(conectada());

        // Tried again and again, as the other workstation's operator would: refused while the
        // lease runs, then the change ends the silent connection and goes through, within the
        // lease and one bounded wait of the silence (and a margin for a loaded machine).
        const qint64 limite = kPrazoMs + kEsperaS * 1000 + 8000;
        QString ultima = recusa;
        while (recusada(ultima) && desdeSilencio.elapsed() < limite + kEsperaS * 1000)
            ultima = mensagemDe([&] { return caso.acao(pedido); });
        EXPECT_EQ(ultima, QString());
        EXPECT_LE(desdeSilencio.elapsed(), limite);
        EXPECT_FALSE(conectada());

        // Back on the network, the silent save fails (or, the print, finds nothing left to print)
        // and nothing of it landed.
        rele.soltar();
        ASSERT_TRUE(outra.Esperar_Sinal(QStringLiteral("caiu"))) << outra.saida();
        ASSERT_TRUE(outra.Terminar()) << outra.saida();
        EXPECT_EQ(valor(QString::fromLatin1(caso.rastro)), QStringLiteral("0"));
        EXPECT_EQ(valor(QStringLiteral("select trim(status) from mesas where cd_pedido = ?"), {pedido}), QStringLiteral("ABERTO"));
    }
}

// ---------------------------------------------------------------- a connection the server ended

// The station whose connection the other one ends on the server, as a station does a silent
// one's: between two saves, inside a launch's unit, inside a closing's final save, and while it
// only waits with its lease timer ticking. Its errors reach the program's exception policy as
// they reach it from the screens, with the main window's reconnection.
[[maybe_unused]] const bool kEncerrada = SegundaEstacao::Registrar("ConexaoEncerrada", [] {
    prepararEstacao(kIpB);
    Iniciar_Renovacao_Estacao();
    QStringList mostrado;
    int encerrar = 0;
    TAcoesPolitica acoes;
    acoes.Mostrar = [&mostrado](const QString &m) { mostrado << m; };
    acoes.Encerrar_Aplicacao = [&encerrar] { ++encerrar; };
    acoes.Fechar_Banco_Local = [] { DM2->banco.Close(); };
    acoes.Reconectar_Banco_Local = [] {
        DM2->banco.Open();
        return true;
    };
    Politica_Excecoes().Definir_Acoes(acoes);
    Politica_Excecoes().Reiniciar();
    // Each signal once: a signal given stays given.
    const auto encerradaNoServidor = [](const QString &sinal) {
        SegundaEstacao::Sinalizar(sinal);
        EXPECT_TRUE(SegundaEstacao::Aguardar(QStringLiteral("encerrada-") + sinal));
    };

    // Between two saves: the next launch opens a new connection and goes through.
    encerradaNoServidor(QStringLiteral("ociosa"));
    EXPECT_TRUE(lancar("000030").lancado);

    // Inside a save's unit: the save fails, the operator reads why in Portuguese only (from the
    // policy when the save lets the error through, from the screen when it returns it) and that
    // it was not saved, and nothing lands.
    int vez = 0;
    struct CasoEncerrada {
        const char *gatilho;
        std::function<QString()> save;
        QString lido;
    };
    for (const auto &[gatilho, save, esperado] : std::vector<CasoEncerrada>{
             {"update mesas_descricao set impressao = case", [] { return lancar("000020").mensagem; },
              QStringLiteral("A conexão com o banco de dados foi perdida e o lançamento não foi gravado. Faça o lançamento de novo.")},
             {"into produtos_vendidos", [] { return fecharMesaEmDinheiro(pedidoDaMesa(), kMesa); },
              QStringLiteral("A conexão com o banco de dados foi perdida e já foi aberta de novo. A última gravação não foi feita; "
                             "confira e faça de novo.")}}) {
        bool parou = false;
        Observar_Comandos_Locais([&, g = gatilho](const QString &sql) {
            if (parou || !sql.contains(QLatin1String(g), Qt::CaseInsensitive)) return;
            parou = true;
            encerradaNoServidor(QStringLiteral("dentro-%1").arg(vez));
        });
        mostrado.clear();
        QString lido;
        Proteger([&, s = save] { lido = s(); });
        Observar_Comandos_Locais({});
        EXPECT_TRUE(parou) << gatilho;
        lido = (mostrado + QStringList{lido}).join(QString()).trimmed();
        EXPECT_EQ(lido, esperado) << gatilho;
        SegundaEstacao::Sinalizar(QStringLiteral("falhou-%1").arg(vez));
        EXPECT_TRUE(SegundaEstacao::Aguardar(QStringLiteral("conferida-%1").arg(vez)));
        ++vez;
    }
    EXPECT_FALSE(Politica_Excecoes().Servidor_Local_Perdido());
    EXPECT_EQ(encerrar, 0);

    // While it waits: the lease timer's renewal meets the ended connection, the program goes
    // on, and the next renewal is made on a new connection.
    SegundaEstacao::Sinalizar(QStringLiteral("esperando"));
    EXPECT_TRUE(SegundaEstacao::Aguardar(QStringLiteral("encerrada-esperando"), true));
    EXPECT_TRUE(SegundaEstacao::Aguardar(QStringLiteral("renovada"), true));
    EXPECT_TRUE(lancar("000010").lancado);
    Politica_Excecoes().Definir_Acoes({});
    SegundaEstacao::Sinalizar(QStringLiteral("fim"));
});

TEST(TravasEstacoes, ConexaoEncerradaNoServidorDizQueCaiuNadaGravaEAEstacaoSegue) {
    EsperaDeTeste espera;
    BancoServidorTeste banco(QStringLiteral("travas_encerrada.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    preencher();
    ASSERT_NO_FATAL_FAILURE(abrirMesa());
    const qint64 pedido = pedidoDaMesa();
    SegundaEstacao outra(QStringLiteral("ConexaoEncerrada"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    // Every connection of the other workstation, as the server lists them.
    const auto encerrar = [&](const QString &sinal) {
        Executar_Comando(QStringLiteral("delete from mon$attachments where mon$system_flag = 0 and mon$attachment_id <> current_connection "
                                        "and mon$remote_pid <> ?"),
                         {static_cast<qint64>(QCoreApplication::applicationPid())});
        outra.Dar_Sinal(QStringLiteral("encerrada-") + sinal);
    };
    // A signal that does not come: the other workstation's own account of why.
    const auto sinal = [&](const QString &nome) {
        if (outra.Esperar_Sinal(nome)) return true;
        outra.Terminar();
        ADD_FAILURE() << nome.toStdString() << ": " << outra.saida();
        return false;
    };
    const auto itensDaOutra = [] { return valor(QStringLiteral("select count(*) from mesas_descricao where ip = ?"), {kIpB}); };

    ASSERT_TRUE(sinal(QStringLiteral("ociosa")));
    encerrar(QStringLiteral("ociosa"));
    for (int vez = 0; vez < 2; ++vez) {
        const QString dentro = QStringLiteral("dentro-%1").arg(vez);
        ASSERT_TRUE(sinal(dentro));
        encerrar(dentro);
        ASSERT_TRUE(sinal(QStringLiteral("falhou-%1").arg(vez)));
        // Only the launch between two saves landed; the table is still open, not paid.
        EXPECT_EQ(itensDaOutra(), QStringLiteral("1"));
        EXPECT_EQ(valor(QStringLiteral("select trim(status) from mesas where cd_pedido = ?"), {pedido}), QStringLiteral("ABERTO"));
        EXPECT_EQ(valor(QStringLiteral("select count(*) from produtos_vendidos")), QStringLiteral("0"));
        outra.Dar_Sinal(QStringLiteral("conferida-%1").arg(vez));
    }

    ASSERT_TRUE(sinal(QStringLiteral("esperando")));
    const auto renovadas = [] {
        return valor(QStringLiteral("select count(*) from RENOVACOES_FECHAMENTO v join mon$attachments a on a.mon$attachment_id = v.CONEXAO "
                                    "where a.mon$remote_pid <> ?"),
                     {static_cast<qint64>(QCoreApplication::applicationPid())});
    };
    encerrar(QStringLiteral("esperando"));
    QDeadlineTimer prazo(kPrazoTeste);
    while (renovadas() != QStringLiteral("1") && !prazo.hasExpired()) QThread::msleep(100);
    EXPECT_EQ(renovadas(), QStringLiteral("1"));
    outra.Dar_Sinal(QStringLiteral("renovada"));
    ASSERT_TRUE(sinal(QStringLiteral("fim")));
    ASSERT_TRUE(outra.Terminar()) << outra.saida();
    EXPECT_EQ(itensDaOutra(), QStringLiteral("2"));
}

} // namespace
