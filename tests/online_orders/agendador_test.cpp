// The main window's scheduler driven second by second, and the worker turn by turn: heartbeat,
// waiting-app-order check with its pop-up or automatic acceptance, internet check with its
// warning and LOG rows, reconnection with the one worker of the program.

#include "apoio_pedidos_app.h"

#include "online_orders/agendador.h"
#include "online_orders/unit_novo_pedido.h"
#include "order_board/unit_pedidos.h"
#include "shell/backup/envio_imagens.h"
#include "shell/banco/nuvem.h"
#include "shell/registro/sql_pendente.h"
#include "shell/comum/pasta_programa.h"
#include "shell/principal/navegacao.h"
#include "support/cups_teste.h"
#include "support/servidor_tcp_teste.h"
#include "support/telas_teste.h"
#include "shell/principal/registro_telas.h"

#include <QLabel>
#include <QThread>
#include <QTimer>

namespace {

class Agendador : public PedidosAppTeste {
protected:
    void SetUp() override {
        // The print server first: the printer list is read once per process, at the first print.
        ASSERT_TRUE(CupsTeste::instancia().ativo()) << CupsTeste::instancia().erro().toStdString();
        PedidosAppTeste::SetUp();
        if (HasFatalFailure()) return;
        // No internet check unless a test names a site.
        db.b().pasta().definir(QStringLiteral("SITE_INTERNET"), QString());
        Modo_Nuvem().Nivel_Replicacao = 1;
    }
    // endereco.ini naming the test's cloud server, for the reconnection.
    void enderecoDaNuvem(const MariaDBServidor &s) { escreverEnderecoNuvem(db.b().pasta().endereco(), s); }
    static void segundos(int n) {
        for (int i = 0; i < n; ++i) Timer_1segundo_Tick();
    }
    int logs(const QString &nome) {
        return local(QStringLiteral("select count(*) from LOG where nome = '%1'").arg(nome)).toInt();
    }
    // Only order cd_pedido and the ones listed stay waiting.
    void soAguardando(const QString &lista) {
        nuvem(QStringLiteral("update app_pedidos set status = '02 - ACEITO' where cd_pedido not in (%1)").arg(lista));
    }
};

TEST_F(Agendador, HeartbeatGuardaAHoraDoServidorACadaMinuto) {
    nuvem(QStringLiteral("update app_parametros set ping = '00:00:01'"));
    segundos(59);
    EXPECT_EQ(nuvem(QStringLiteral("select ping from app_parametros")), QStringLiteral("00:00:01"));
    segundos(1);
    const QTime ping = QTime::fromString(nuvem(QStringLiteral("select ping from app_parametros")), QStringLiteral("hh:mm:ss"));
    const QTime servidor = QTime::fromString(nuvem(QStringLiteral("select curtime()")), QStringLiteral("hh:mm:ss"));
    ASSERT_TRUE(ping.isValid());
    EXPECT_LE(std::abs(ping.secsTo(servidor)), 5);
    EXPECT_EQ(Agendador_Vars().Minutos_Pendentes, 1);
}

TEST_F(Agendador, PopUpDizUmOuVariosPedidosAosCincoMinutos) {
    db.b().pasta().definir(QStringLiteral("PC_RECEBE_PEDIDO_APP_"), QStringLiteral("1"));
    struct Caso {
        QString aguardando;
        int total;
        QString mensagem;
    };
    for (const Caso &c : {Caso{QStringLiteral("501"), 1, QStringLiteral("novo pedido aguardando confirmação")},
                          Caso{QStringLiteral("501,502,503"), 3, QStringLiteral("novos pedidos aguardando confirmação")}}) {
        nuvem(QStringLiteral("update app_pedidos set status = '01 - AGUARDANDO' where cd_pedido in (%1)").arg(c.aguardando));
        soAguardando(c.aguardando);
        TelasGravadas telas({QStringLiteral("Tform_tela_NOVO_PEDIDO")});
        segundos(299);
        EXPECT_TRUE(telas.abertas.isEmpty());
        segundos(1);
        ASSERT_EQ(telas.abertas.size(), 1) << c.total;
        EXPECT_EQ(Pedidos_Aguardando_Popup(), c.total);
        EXPECT_EQ(Agendador_Vars().Minutos_Pedidos_App, 0);
        EXPECT_FALSE(Agendador_Vars().Verificando_Pedidos_App);
        Tform_tela_NOVO_PEDIDO f(c.total);
        EXPECT_EQ(f.lb_numero->text(), QString::number(c.total));
        EXPECT_EQ(f.lb_msg->text(), c.mensagem);
        Agendador_Vars().Minutos_Pedidos_App = 3;
        f.reject();
        EXPECT_EQ(Agendador_Vars().Minutos_Pedidos_App, 0);
    }
}

TEST_F(Agendador, SemPcRecebePedidoAppNadaAconteceEOContadorCresce) {
    TelasGravadas telas({QStringLiteral("Tform_tela_NOVO_PEDIDO")});
    segundos(360);
    EXPECT_TRUE(telas.abertas.isEmpty());
    EXPECT_EQ(Agendador_Vars().Minutos_Pedidos_App, 6);
    EXPECT_EQ(status(501), QStringLiteral("01 - AGUARDANDO"));
}

TEST_F(Agendador, QuadroAbertoZeraOContadorSemPopUp) {
    db.b().pasta().definir(QStringLiteral("PC_RECEBE_PEDIDO_APP_"), QStringLiteral("1"));
    TelasGravadas telas({QStringLiteral("Tform_tela_NOVO_PEDIDO")});
    Tform_pedidos quadro;
    ASSERT_EQ(Form_Pedidos(), &quadro);
    segundos(300);
    EXPECT_TRUE(telas.abertas.isEmpty());
    EXPECT_EQ(Agendador_Vars().Minutos_Pedidos_App, 0);
}

// The notice shown while the operator types in another window stands until it is answered: the
// next turns raise no second one over it, and the turn after its answer raises the next.
TEST_F(Agendador, AvisoAindaNaTelaNaoGanhaOutroPorCima) {
    db.b().pasta().definir(QStringLiteral("PC_RECEBE_PEDIDO_APP_"), QStringLiteral("1"));
    soAguardando(QStringLiteral("501"));
    Tform_tela_NOVO_PEDIDO aviso(1);
    aviso.show();
    TelasGravadas telas({QStringLiteral("Tform_tela_NOVO_PEDIDO")});
    segundos(600);
    EXPECT_TRUE(telas.abertas.isEmpty());
    aviso.reject();
    segundos(300);
    EXPECT_EQ(telas.abertas.size(), 1);
}

TEST_F(Agendador, AceitacaoAutomaticaImportaSemPopUp) {
    db.b().pasta().definir(QStringLiteral("PC_RECEBE_PEDIDO_APP_"), QStringLiteral("1"));
    db.b().pasta().definir(QStringLiteral("CONFIRMAR_PEDIDO_APP_AUTO"), QStringLiteral("1"));
    soAguardando(QStringLiteral("501"));
    TelasGravadas telas({QStringLiteral("Tform_tela_NOVO_PEDIDO")});
    segundos(300);
    EXPECT_TRUE(telas.abertas.isEmpty());
    EXPECT_NE(status(501), QStringLiteral("01 - AGUARDANDO"));
    EXPECT_EQ(quantos(501), 1);
    EXPECT_FALSE(Agendador_Vars().Verificando_Pedidos_App);
}

TEST_F(Agendador, NotificadorAntecipaAVerificacaoUmaVezPorPedidoNovo) {
    db.b().pasta().definir(QStringLiteral("PC_RECEBE_PEDIDO_APP_"), QStringLiteral("1"));
    TelasGravadas telas({QStringLiteral("Tform_tela_NOVO_PEDIDO")});
    Avisar_Novos_Pedidos();
    EXPECT_EQ(Agendador_Vars().Minutos_Pedidos_App, 5);
    EXPECT_EQ(Agendador_Vars().Ultimo_Pedido_App, 503);
    EXPECT_EQ(Navegacao_Vars().Aba_Inicial_Pedidos, 8);
    segundos(1);
    EXPECT_EQ(telas.abertas.size(), 1);
    // The same waiting set does not force a second check.
    Avisar_Novos_Pedidos();
    EXPECT_EQ(Agendador_Vars().Minutos_Pedidos_App, 0);
    // An iFood order waiting wins the board's opening page.
    inserir(QStringLiteral("IFOOD_PEDIDOS"), {{QStringLiteral("ORDERID"), QStringLiteral("if-1")}, {QStringLiteral("STATUS"), QStringLiteral("1 - ABERTO")}});
    Avisar_Novos_Pedidos();
    EXPECT_EQ(Navegacao_Vars().Aba_Inicial_Pedidos, 7);
}

TEST_F(Agendador, SemInternetAvisoELogDepoisSoLog) {
    db.b().pasta().definir(QStringLiteral("SITE_INTERNET"), QStringLiteral("http://127.0.0.1:%1/").arg(ServidorTcpTeste::portaFechada()));
    Modo_Nuvem().Nivel_Replicacao = 2;
    TelasGravadas telas({QStringLiteral("Tform_tela_AVISO")});
    segundos(300);
    ASSERT_EQ(telas.abertas.size(), 1);
    EXPECT_EQ(Navegacao_Vars().Aviso_Painel, 1);
    EXPECT_EQ(logs(kLogSemInternet), 1);
    EXPECT_EQ(Agendador_Vars().Minutos_Internet, 0);
    Navegacao_Vars().Aviso_Nao_Exibir = true;
    segundos(299);
    EXPECT_EQ(logs(kLogSemInternet), 1);
    segundos(1);
    EXPECT_EQ(telas.abertas.size(), 1);
    EXPECT_EQ(logs(kLogSemInternet), 2);
}

TEST_F(Agendador, ComInternetAVerificacaoSeguinteVemNoMinutoSeguinte) {
    ServidorTcpTeste site(ServidorTcpTeste::Http200);
    db.b().pasta().definir(QStringLiteral("SITE_INTERNET"), QStringLiteral("http://127.0.0.1:%1/").arg(site.porta()));
    Modo_Nuvem().Nivel_Replicacao = 2;
    segundos(300);
    EXPECT_EQ(site.atendidos(), 1);
    segundos(59);
    EXPECT_EQ(site.atendidos(), 1);
    segundos(1);
    EXPECT_EQ(site.atendidos(), 2);
    EXPECT_EQ(logs(kLogSemInternet), 0);
}

TEST_F(Agendador, ReconexaoVoltaANuvemComUmSoWorker) {
    ServidorTcpTeste site(ServidorTcpTeste::Http200);
    PastaTeste &p = db.b().pasta();
    p.definir(QStringLiteral("SITE_INTERNET"), QStringLiteral("http://127.0.0.1:%1/").arg(site.porta()));
    MariaDBServidor &s = mariadbServidor();
    enderecoDaNuvem(s);
    ASSERT_TRUE(Iniciar_Worker());
    QTimer *worker = Timer_Worker();
    // The cloud lost: local only for the run.
    Conexao_Nuvem().close();
    TModoNuvem &m = Modo_Nuvem();
    m.Conectado_Nuvem = false;
    m.Nivel_Estacao = 1;
    m.Nivel_Replicacao = 2;
    Agendador_Vars().Minutos_Reconexao = 10;
    segundos(299);
    EXPECT_FALSE(Nuvem_Conectada());
    segundos(1);
    EXPECT_TRUE(Nuvem_Conectada());
    EXPECT_TRUE(m.Conectado_Nuvem);
    EXPECT_EQ(m.Nivel_Estacao, 2);
    EXPECT_EQ(Timer_Worker(), worker);
    EXPECT_FALSE(Iniciar_Worker());
    EXPECT_EQ(logs(kLogSemServidorApp), 0);
}

// The cloud server goes away mid-run and comes back: local only meanwhile, the statements wait in
// the outbox, the reconnection brings the cloud back with the same worker, and the replay of the
// next 5-minute mark sends them.
TEST_F(Agendador, NuvemCaiEVoltaComFilaReplicadaEUmSoWorker) {
    ServidorTcpTeste site(ServidorTcpTeste::Http200);
    PastaTeste &p = db.b().pasta();
    p.definir(QStringLiteral("SITE_INTERNET"), QStringLiteral("http://127.0.0.1:%1/").arg(site.porta()));
    MariaDBServidor &s = mariadbServidor();
    enderecoDaNuvem(s);
    TModoNuvem &m = Modo_Nuvem();
    m.Nivel_Replicacao = 2;
    ASSERT_TRUE(Iniciar_Worker());
    QTimer *worker = Timer_Worker();
    TelasGravadas telas({QStringLiteral("Tform_tela_AVISO"), QStringLiteral("Tform_tela_NOVO_PEDIDO")});

    ASSERT_TRUE(s.desligar());
    ReligarNuvemAoSair religarSempre;
    Timer_Ping_Tick();
    EXPECT_FALSE(Nuvem_Conectada());
    EXPECT_FALSE(m.Conectado_Nuvem);
    EXPECT_EQ(m.Nivel_Estacao, 1);
    for (int i = 0; i < 3; ++i) Turno_Worker();
    Enfileirar_SQL_Pendente(QStringLiteral("update app_parametros set MSG_LOJA_PAUSA='depois da queda'"));
    segundos(15 * 60);
    EXPECT_EQ(telas.abertas, QStringList{QStringLiteral("Tform_tela_AVISO")});
    EXPECT_EQ(logs(kLogSemServidorApp), 1);
    EXPECT_EQ(local(QStringLiteral("select count(*) from SQL_PENDENTE")), QStringLiteral("1"));

    ASSERT_TRUE(s.religar());
    segundos(15 * 60);
    EXPECT_TRUE(Nuvem_Conectada());
    EXPECT_EQ(m.Nivel_Estacao, 2);
    EXPECT_EQ(Timer_Worker(), worker);
    segundos(5 * 60);
    EXPECT_EQ(local(QStringLiteral("select count(*) from SQL_PENDENTE")), QStringLiteral("0"));
    EXPECT_EQ(nuvem(QStringLiteral("select MSG_LOJA_PAUSA from app_parametros")), QStringLiteral("depois da queda"));
    Turno_Worker();
    EXPECT_EQ(Agendador_Vars().Ultimo_Pedido_App, 503);
}

// The state line of a station whose cloud did not answer says when the scheduler tries again,
// and that try is the one that finds the cloud back.
TEST_F(Agendador, LinhaDaNuvemDizQuandoVemANovaTentativa) {
    ServidorTcpTeste site(ServidorTcpTeste::Http200);
    db.b().pasta().definir(QStringLiteral("SITE_INTERNET"), QStringLiteral("http://127.0.0.1:%1/").arg(site.porta()));
    MariaDBServidor &s = mariadbServidor();
    enderecoDaNuvem(s);
    TModoNuvem &m = Modo_Nuvem();
    m.Nivel_Replicacao = 2;
    TelasGravadas telas({QStringLiteral("Tform_tela_AVISO"), QStringLiteral("Tform_tela_NOVO_PEDIDO")});
    ASSERT_TRUE(s.desligar());
    ReligarNuvemAoSair religarSempre;
    Timer_Ping_Tick();
    ASSERT_FALSE(Nuvem_Conectada());
    // A failed reconnection turn, then three minutes of the next 15.
    segundos(15 * 60);
    segundos(3 * 60);
    ASSERT_TRUE(m.Proxima_Tentativa.isValid());
    const QString anunciada = m.Proxima_Tentativa.toString(QStringLiteral("HH:mm"));
    EXPECT_TRUE(Texto_Estado_Nuvem(0).endsWith(
        QStringLiteral("não respondeu: só banco local (nova tentativa às %1; \"Testar conexão\" nas Configurações tenta agora)")
            .arg(anunciada)))
        << Texto_Estado_Nuvem(0).toStdString();
    const qint64 faltam = QDateTime::currentDateTime().secsTo(m.Proxima_Tentativa);

    // The cloud back at once: the line keeps saying so until that try, which connects.
    ASSERT_TRUE(s.religar());
    int passados = 0;
    while (!Nuvem_Conectada() && passados < 20 * 60) {
        segundos(1);
        ++passados;
    }
    ASSERT_TRUE(Nuvem_Conectada());
    // The try came at the minute announced (the line shows whole minutes).
    EXPECT_LE(std::abs(passados - faltam), 61) << passados << " s, anunciada em " << faltam << " s";
    EXPECT_FALSE(m.Proxima_Tentativa.isValid());
    EXPECT_TRUE(Texto_Estado_Nuvem(0).startsWith(QStringLiteral("Nuvem conectada"))) << Texto_Estado_Nuvem(0).toStdString();
}

TEST_F(Agendador, ReconexaoSemBancoAvisaEGravaLog) {
    ServidorTcpTeste site(ServidorTcpTeste::Http200);
    db.b().pasta().definir(QStringLiteral("SITE_INTERNET"), QStringLiteral("http://127.0.0.1:%1/").arg(site.porta()));
    Conexao_Nuvem().close();
    Modo_Nuvem().Conectado_Nuvem = false;
    Modo_Nuvem().Nivel_Replicacao = 2;
    TelasGravadas telas({QStringLiteral("Tform_tela_AVISO")});
    segundos(15 * 60);
    ASSERT_EQ(telas.abertas.size(), 1);
    EXPECT_EQ(Navegacao_Vars().Aviso_Painel, 2);
    EXPECT_EQ(logs(kLogSemServidorApp), 1);
    EXPECT_FALSE(Worker_Ativo());
}

TEST_F(Agendador, WorkerRodaONotificadorACadaTurnoESegueDepoisDeUmErro) {
    ASSERT_TRUE(Iniciar_Worker());
    EXPECT_EQ(Timer_Worker()->interval(), 5000);
    EXPECT_EQ(Timer_Worker()->thread(), QThread::currentThread());
    // Six turns: the iFood turn after the second and the fifth notifier run, the keep-alive
    // counter round once.
    Variaveis().ifood.Ifood_Ativo = true;
    std::vector<int> turnosIfood;
    for (int turno = 1; turno <= 6; ++turno) {
        const size_t antes = caminhosIfood().size();
        Turno_Worker();
        if (caminhosIfood().size() > antes) turnosIfood.push_back(turno);
        if (turno == 5) EXPECT_EQ(Agendador_Vars().Contador_Ping, 5);
    }
    EXPECT_EQ(turnosIfood, (std::vector<int>{2, 5}));
    EXPECT_EQ(Agendador_Vars().Contador_Ping, 0);
    Variaveis().ifood.Ifood_Ativo = false;
    // A job that fails leaves a LOG row; the next turn runs.
    nuvem(QStringLiteral("rename table app_pedidos to app_pedidos_x"));
    Turno_Worker();
    EXPECT_EQ(local(QStringLiteral("select count(*) from LOG where nome starting with '1 - erro em Avisar_Novos_Pedidos'")).toInt(), 1);
    EXPECT_TRUE(Worker_Ativo());
    nuvem(QStringLiteral("rename table app_pedidos_x to app_pedidos"));
    Turno_Worker();
    EXPECT_EQ(Agendador_Vars().Ultimo_Pedido_App, 503);
}

TEST_F(Agendador, TimerEndThreadEncerraOEnvioDeImagensEParaSozinho) {
    QWidget janela;
    auto *timer = new QTimer(&janela);
    timer->setObjectName(kTimerEndThread);
    timer->start(10000);
    auto *envio = new TMyThread(DM2->banco, QStringLiteral("12345678000199"));
    envio->Intervalo = 3600 * 1000;
    envio->start();
    Agendador_Vars().Thread_Envio_Imagens = envio;
    Agendador_Vars().Terminar_Envio_Imagens = [envio] { envio->Terminar(); };
    Timer_End_Thread_Tick();
    EXPECT_TRUE(envio->wait(20000));
    EXPECT_FALSE(timer->isActive());
    delete envio;
}

} // namespace
