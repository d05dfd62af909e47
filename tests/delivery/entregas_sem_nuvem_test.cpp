// Deliveries saved while the cloud is stopped reach the couriers' app once it answers again: each
// open one gets its app_pedidos row once, with an app number drawn then, whether one workstation
// notices the return or two at the same moment, and when a workstation is cut off in the middle.
#include "delivery/apoio_gravar.h"
#include "delivery/apoio_estacoes_entrega.h"

#include "delivery/telas.h"
#include "online_orders/agendador.h"
#include "order_board/despacho.h"
#include "order_board/status_pedido.h"
#include "shell/banco/dm2.h"
#include "shell/banco/nuvem.h"
#include "shell/registro/envio_nuvem.h"
#include "shell/principal/registro_telas.h"
#include "support/espelho_nuvem.h"
#include "support/firebird_servidor.h"
#include "support/segunda_estacao.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// The store's saves with the cloud stopped, through the delivery screen; the scheduler's
// reconnection brings it back and its one-second tick runs the delivery's job.
class EntregaSemNuvem : public GravarEntregaTeste {
protected:
    void SetUp() override {
        GravarEntregaTeste::SetUp();
        if (HasFatalFailure()) return;
        nuvemApp();
        if (HasFatalFailure()) return;
        escreverEnderecoNuvem(db.b().pasta().endereco(), mariadbServidor());
        db.executar(QStringLiteral("update produtos set estoque=100"));
    }
    void gravar(const QString &modalidade, const QString &codigo) {
        r.modalidade = modalidade;
        Tform_delivery &f = abrir();
        lancar(codigo);
        f.bt_finalizarClick();
        chaves << ultimoPedido();
    }
    void segundo() { Registro_Tarefas().Executar_Tarefas(kTimer1Segundo); }
    QStringList chaves;
};

} // namespace

TEST_F(EntregaSemNuvem, EntregaGravadaComANuvemParadaChegaAoAppUmaVezQuandoElaVolta) {
    MariaDBServidor &s = mariadbServidor();
    ASSERT_TRUE(s.desligar());
    ReligarNuvemAoSair religarSempre;
    // The keep-alive finds it gone: local only for the run.
    Timer_Ping_Tick();
    ASSERT_FALSE(Nuvem_Conectada());
    ASSERT_EQ(Modo_Nuvem().Nivel_Estacao, 1);
    segundo();

    gravar(QStringLiteral("02 - MOTOBOY"), QStringLiteral("000018"));
    gravar(QStringLiteral("03 - CLIENTE"), QStringLiteral("000017"));
    gravar(QStringLiteral("01 - CAIXA"), QStringLiteral("000017"));   // delivered at the till: nothing for the couriers
    gravar(QStringLiteral("02 - MOTOBOY"), QStringLiteral("000018"));
    ASSERT_EQ(chaves.size(), 4);
    db.executar(QStringLiteral("update pedidos set status='3 - CANCELADO' where cd_entrega=%1").arg(chaves[3]));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from pedidos where cd_pedido_app is not null")), QStringLiteral("0"));
    segundo();

    ASSERT_TRUE(s.religar());
    ASSERT_TRUE(Reconectar_Nuvem());
    segundo();
    // Every save's copy, as an online save makes it; the open ones numbered.
    EXPECT_EQ(nuvem(QStringLiteral("SELECT CONCAT(COUNT(*), '|', COUNT(CD_PEDIDO)) FROM app_pedidos")), QStringLiteral("4|2"));
    EXPECT_EQ(nuvem(QStringLiteral("SELECT STATUS FROM app_pedidos WHERE CD_ENTREGA=%1").arg(chaves[2])), QStringLiteral("6 - PEDIDO ENTREGUE"));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QString app = valor(QStringLiteral("select cd_pedido_app from pedidos where cd_entrega=%1").arg(chaves[i]));
        EXPECT_FALSE(app.isEmpty());
        // The row as the save would have made it, from the order as it stands.
        EXPECT_EQ(nuvem(QStringLiteral("SELECT CONCAT(CD_PEDIDO,'|',NUMERO_ENTREGA,'|',STATUS,'|',FEITO_POR,'|',TIPO_PEDIDO,'|',CLIENTE,'|',"
                                       "ENDERECO,'|',total,'|',STATUS1) FROM app_pedidos WHERE CD_ENTREGA=%1")
                            .arg(chaves[i])),
                  app + QLatin1Char('|') +
                      valor(QStringLiteral("select numero_entrega || '|1 - ABERTO|LOJA|' || trim(tipo_pedido) || '|' || coalesce(trim(cliente), '') || '|' || "
                                           "coalesce(trim(rua), '') || '|' || cast(subtotal as integer) || '|Recebido' from pedidos where cd_entrega=%1")
                                .arg(chaves[i])));
        EXPECT_EQ(valor(QStringLiteral("select trim(tipo_pedido) from pedidos where cd_entrega=%1").arg(chaves[i])),
                  i == 0 ? QStringLiteral("DELIVERY") : QStringLiteral("TAKEOUT"));
    }
    EXPECT_EQ(nuvem(QStringLiteral("SELECT cd_pedido FROM app_parametros")), QStringLiteral("82"));
    EXPECT_EQ(pendentes(), 0);

    // The cloud lost and found again, and a restart: nothing is copied twice, no number drawn.
    Conexao_Nuvem().close();
    segundo();
    ASSERT_TRUE(Reconectar_Nuvem());
    segundo();
    Reiniciar_Vigia_Nuvem();
    segundo();
    EXPECT_EQ(Enviar_Entregas_Sem_App(), 0);
    EXPECT_EQ(nuvem(QStringLiteral("SELECT CONCAT(COUNT(*),'|',COUNT(DISTINCT CD_ENTREGA),'|',COUNT(DISTINCT CD_PEDIDO)) FROM app_pedidos")),
              QStringLiteral("4|4|2"));
    EXPECT_EQ(nuvem(QStringLiteral("SELECT cd_pedido FROM app_parametros")), QStringLiteral("82"));
}

// A delivery dispatched while the cloud is away, against one dispatched online: the same board
// steps (ready, courier confirmed, deliveries started), the same rows in the couriers' app once
// the outbox is replayed, and every mirror table as the store holds it.
TEST_F(EntregaSemNuvem, EntregaDespachadaNaQuedaChegaAoAppComoADespachadaOnline) {
    db.executar(QStringLiteral("insert into funcionarios (cd_funcionario, nome, reduzido, cpf, funcao) values "
                               "(1, 'PAULO SOUZA', 'PAULO', '111.222.333-44', 'ENTREGADOR')"));
    db.executar(QStringLiteral("insert into funcionarios (cd_funcionario, nome, reduzido, cpf, funcao) values "
                               "(2, 'JOAO LIMA', 'JOAO', '555.666.777-88', 'ENTREGADOR')"));
    const auto despachar = [this](const QString &chave, const TItemEntregador &e) {
        const qint64 cd = chave.toLongLong();
        Chamar_pedido_pronto(cd);
        Confirmar_Entregador(e, {cd});
        EXPECT_EQ(Iniciar_Entregas_Entregador(e.codigo, Foto_Entregador()), 1);
        EXPECT_EQ(pedido(QStringLiteral("trim(status)"), chave), QStringLiteral("5 - SAIU PARA ENTREGA"));
    };
    const TItemEntregador paulo{QStringLiteral("11122233344"), QStringLiteral("PAULO")};
    const TItemEntregador joao{QStringLiteral("55566677788"), QStringLiteral("JOAO")};

    MariaDBServidor &s = mariadbServidor();
    {
        ASSERT_TRUE(s.desligar());
        ReligarNuvemAoSair religarSempre;
        Timer_Ping_Tick();
        ASSERT_FALSE(Nuvem_Conectada());
        segundo();
        gravar(QStringLiteral("02 - MOTOBOY"), QStringLiteral("000018"));
        despachar(chaves.last(), paulo);
        ASSERT_TRUE(s.religar());
    }
    ASSERT_TRUE(Reconectar_Nuvem());
    segundo();
    ASSERT_TRUE(Enviar_Fila_Nuvem());
    EXPECT_EQ(pendentes(), 0);

    gravar(QStringLiteral("02 - MOTOBOY"), QStringLiteral("000018"));
    ASSERT_TRUE(Nuvem_Conectada());
    despachar(chaves.last(), joao);
    ASSERT_TRUE(Enviar_Fila_Nuvem());
    EXPECT_EQ(pendentes(), 0);

    // Column by column, but for what tells the two orders and their couriers apart (the keys,
    // the numbers, the courier and the minutes they were stamped).
    const QStringList distintas{QStringLiteral("id"), QStringLiteral("cd_pedido"), QStringLiteral("cd_entrega"),
                                QStringLiteral("numero_entrega"), QStringLiteral("entregador_codigo"), QStringLiteral("hora"),
                                QStringLiteral("status1hora"), QStringLiteral("status2hora"), QStringLiteral("status3hora")};
    QSqlDatabase n = QSqlDatabase::database(kNuvem);
    const QStringList naQueda = Linhas_Nuvem(n, QStringLiteral("app_pedidos"), QStringLiteral("cd_entrega=%1").arg(chaves[0]), distintas);
    const QStringList online = Linhas_Nuvem(n, QStringLiteral("app_pedidos"), QStringLiteral("cd_entrega=%1").arg(chaves[1]), distintas);
    ASSERT_EQ(online.size(), 1);
    EXPECT_EQ(naQueda, online);
    EXPECT_TRUE(online.first().contains(QStringLiteral("status='05 - SAIU PARA ENTREGA'"))) << online.first().toStdString();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QString onde = QStringLiteral("cd_entrega=%1").arg(chaves[i]);
        EXPECT_EQ(nuvem(QStringLiteral("SELECT CONCAT(ENTREGADOR_CODIGO, '|', CD_PEDIDO IS NOT NULL, '|', status3hora IS NOT NULL) FROM "
                                       "app_pedidos WHERE ") + onde),
                  (i == 0 ? paulo.codigo : joao.codigo) + QStringLiteral("|1|1"));
        EXPECT_EQ(nuvem(QStringLiteral("SELECT CD_PEDIDO FROM app_pedidos WHERE ") + onde), pedido(QStringLiteral("cd_pedido_app"), chaves[i]));
    }
    // Each courier's own row, with his picture, once.
    const QStringList entregadores =
        Linhas_Nuvem(n, QStringLiteral("app_pedidos"), QStringLiteral("cliente='*ENTREGADOR*'"), {QStringLiteral("id"), QStringLiteral("entregador_codigo")});
    ASSERT_EQ(entregadores.size(), 2);
    EXPECT_EQ(entregadores[0], entregadores[1]);
    EXPECT_EQ(nuvem(QStringLiteral("SELECT GROUP_CONCAT(ENTREGADOR_CODIGO ORDER BY ENTREGADOR_CODIGO) FROM app_pedidos WHERE cliente='*ENTREGADOR*' "
                                   "AND imgMotoboy IS NOT NULL")),
              paulo.codigo + QLatin1Char(',') + joao.codigo);

    // The store's mirrored rows and the cloud's, the same.
    QStringList comparadas;
    const QStringList diferencas = Diferencas_Espelho(n, tabelasEspelhoApp() << QStringLiteral("produtos_vendidos"), true, &comparadas);
    EXPECT_TRUE(diferencas.isEmpty()) << diferencas.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(comparadas.contains(QStringLiteral("pedidos"))) << comparadas.join(QLatin1Char(',')).toStdString();
}

namespace {

constexpr int kEntregas = 12;
const char *kPortaNuvem = "VELKARO_TESTE_ENTREGA_SEM_NUVEM";
const QString kConexao = QStringLiteral("entregas_sem_nuvem");

bool ligarNuvem(int porta) { return ligarNuvemEntregas(kConexao, porta); }

// Saved with the cloud away: no app number, no app copy.
void gravarSemNuvem() {
    TModoNuvem &m = Modo_Nuvem();
    m.Conexao = QStringLiteral("nuvem_inexistente");
    m.Nivel_Estacao = m.Nivel_Replicacao = 2;
    for (int i = 0; i < kEntregas; ++i) {
        const TResultadoGravacao r = gravarEntregaSuco(QStringLiteral("CLIENTE %1").arg(i), QStringLiteral("SUCO %1").arg(i));
        ASSERT_TRUE(r.gravado) << r.erro.toStdString();
        ASSERT_FALSE(r.cd_pedido_app.has_value());
    }
    // The mirror statements of the saves are the outbox's business, not this test's; the app's
    // copies travel with them and stay.
    Executar_Comando(QStringLiteral("delete from sql_pendente where sql not like 'insert into app_pedidos %'"));
}

[[maybe_unused]] const bool kCopia = SegundaEstacao::Registrar("CopiaEntregasSemApp", [] {
    ASSERT_TRUE(ligarNuvem(qEnvironmentVariableIntValue(kPortaNuvem)));
    const int feitas = Enviar_Entregas_Sem_App();
    std::printf("copiadas=%d\n", feitas);
});

// Claims every order inside a unit that never commits: the workstation dies holding them.
[[maybe_unused]] const bool kMorre = SegundaEstacao::Registrar("CopiaEntregasEMorre", [] {
    ASSERT_TRUE(ligarNuvem(qEnvironmentVariableIntValue(kPortaNuvem)));
    Executar_Unidade([] {
        Enviar_Entregas_Sem_App();
        SegundaEstacao::Sinalizar(QStringLiteral("reivindicadas"));
        SegundaEstacao::Aguardar(QStringLiteral("nunca"));
        return true;
    });
});

class EntregasSemNuvemEstacoes : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
        ASSERT_TRUE(prepararNuvemEstacoes(kConexao, kPortaNuvem));
        gravarSemNuvem();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(ligarNuvem(mariadbServidor().porta()));
    }
    void TearDown() override {
        Modo_Nuvem() = TModoNuvem{};
        QSqlDatabase::removeDatabase(kConexao);
    }
    // Every delivery once in app_pedidos, under the number its local row holds.
    void umaCopiaPorEntrega() {
        QSqlQuery n(QSqlDatabase::database(kConexao));
        ASSERT_TRUE(n.exec(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT CD_ENTREGA), COUNT(DISTINCT CD_PEDIDO) FROM app_pedidos")));
        ASSERT_TRUE(n.next());
        EXPECT_EQ(n.value(0).toInt(), kEntregas);
        EXPECT_EQ(n.value(1).toInt(), kEntregas);
        EXPECT_EQ(n.value(2).toInt(), kEntregas);
        std::map<qint64, qint64> nuvem;
        ASSERT_TRUE(n.exec(QStringLiteral("SELECT CD_ENTREGA, CD_PEDIDO FROM app_pedidos")));
        while (n.next()) nuvem[n.value(0).toLongLong()] = n.value(1).toLongLong();
        auto q = Abrir_Consulta(QStringLiteral("select cd_entrega, cd_pedido_app from pedidos"));
        int lidas = 0;
        for (; !q->Eof(); q->Next(), ++lidas) EXPECT_EQ(nuvem[q->Fields(0).AsLargeInt()], q->Fields(1).AsLargeInt()) << q->Fields(0).AsLargeInt();
        EXPECT_EQ(lidas, kEntregas);
        EXPECT_EQ(Abrir_Consulta(QStringLiteral("select count(*) from sql_pendente"))->Fields(0).AsLargeInt(), 0);
    }
    BancoServidorTeste banco{QStringLiteral("entregas_sem_nuvem.fdb")};
};

} // namespace

TEST_F(EntregasSemNuvemEstacoes, DuasEstacoesVendoANuvemVoltarFazemUmaCopiaPorEntrega) {
    SegundaEstacao outra(QStringLiteral("CopiaEntregasSemApp"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    const int minhas = Enviar_Entregas_Sem_App();
    ASSERT_TRUE(outra.Terminar()) << outra.saida();
    const std::string saida = outra.saida();
    const auto pos = saida.find("copiadas=");
    ASSERT_NE(pos, std::string::npos) << saida;
    EXPECT_EQ(minhas + std::atoi(saida.c_str() + pos + 9), kEntregas) << saida;
    umaCopiaPorEntrega();
}

TEST_F(EntregasSemNuvemEstacoes, EstacaoCortadaNoMeioNaoDeixaEntregaSemCopiaNemCopiaDupla) {
    SegundaEstacao outra(QStringLiteral("CopiaEntregasEMorre"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    ASSERT_TRUE(outra.Esperar_Sinal(QStringLiteral("reivindicadas"))) << outra.saida();
    outra.Matar();
    EXPECT_EQ(Enviar_Entregas_Sem_App(), kEntregas);
    umaCopiaPorEntrega();
}
