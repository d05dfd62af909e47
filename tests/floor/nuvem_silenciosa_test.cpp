// Saves beside a cloud that stopped answering. The cloud is the test's MariaDB reached through a
// relay on 127.0.0.1: frozen, it takes connections and forwards nothing (a router or a mobile link
// that dropped without a reset); closed, its port refuses. A launch on the tables map, from the
// last Enter to "Lançamento confirmado!", and a table closing from the map each stay under a
// second whatever the cloud does; what the cloud did not get waits in the outbox and reaches it
// once, when it answers again.

#include "apoio_fechamento.h"
#include "apoio_mapa.h"

#include "floor/telas.h"
#include "sales/salao.h"
#include "sales/unit_dialogos_salao.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/banco/nuvem.h"
#include "shell/registro/envio_nuvem.h"
#include "shell/registro/gravar_registro.h"
#include "shell/registro/sql_pendente.h"
#include "support/mariadb_servidor.h"
#include "support/nuvem_app.h"
#include "support/servidor_tcp_teste.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

const QString kNuvemRele = QStringLiteral("nuvem_silenciosa");
constexpr qint64 kLimiteMs = 1000;

// The program's cloud connection through a relay to the test's MariaDB, with the mirror tables of
// `tabelas` built from the local ones; the save waits for the cloud as long as the program does.
std::unique_ptr<ReleTcpTeste> nuvemPorRele(const QStringList &tabelas) {
    MariaDBServidor &s = mariadbServidor();
    EXPECT_TRUE(s.iniciado()) << s.erro().toStdString();
    QSqlDatabase direta = s.conexao(QStringLiteral("nuvem_silenciosa_direta"));
    for (const QString &t : tabelas) {
        QString erro;
        EXPECT_TRUE(criarTabelaEspelho(direta, t, &erro)) << erro.toStdString();
    }
    auto rele = std::make_unique<ReleTcpTeste>(s.porta());
    if (QSqlDatabase::contains(kNuvemRele)) QSqlDatabase::removeDatabase(kNuvemRele);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), kNuvemRele);
    db.setHostName(s.host());
    db.setPort(rele->porta());
    db.setUserName(s.usuario());
    db.setPassword(s.senha());
    db.setDatabaseName(s.banco());
    // The time-outs the program gives its connection.
    db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;MYSQL_OPT_WRITE_TIMEOUT=%2")
                             .arg(kTempoLimiteNuvem)
                             .arg(kTempoLimiteNuvem * 3));
    EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
    TModoNuvem &m = Modo_Nuvem();
    m.Conexao = kNuvemRele;
    m.Nivel_Estacao = m.Nivel_Replicacao = 2;
    m.Conectado_Nuvem = true;
    Espera_Envio_Nuvem_Ms() = kEsperaEnvioNuvemMs;
    return rele;
}

QString naNuvem(const QString &sql) {
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("nuvem_silenciosa_direta")));
    EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    return q.next() ? q.value(0).toString() : QString();
}

// The cloud answering again: the connection made anew, as the reconnection does, and the outbox
// sent.
void nuvemDeVolta(ReleTcpTeste *rele) {
    if (rele) rele->soltar();
    // The sending thread gives up on the silent exchange by its own time-outs.
    Aguardar_Envio_Nuvem(60000);
    QSqlDatabase db = QSqlDatabase::database(kNuvemRele, false);
    db.close();
    if (!rele) db.setPort(mariadbServidor().porta());
    ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    Modo_Nuvem().Nivel_Estacao = 2;
    Modo_Nuvem().Conectado_Nuvem = true;
    const TResultadoReplay r = Replicar_SQL_Pendente();
    EXPECT_EQ(r.falhas, 0) << r.ultimoErro.toStdString();
}

enum class Queda { Silenciosa, SilenciosaSemConexaoDoEnvio, Recusada };
struct CasoQueda {
    const char *nome;
    Queda queda;
};
const CasoQueda kQuedas[] = {
    // The sending thread already holds a connection, which goes silent.
    {"silenciosa", Queda::Silenciosa},
    // Its first connection is taken by the relay and never answered.
    {"silenciosa antes da primeira conexao", Queda::SilenciosaSemConexaoDoEnvio},
    // The relay's port closed: the open connections are reset, new ones refused.
    {"recusada", Queda::Recusada},
};

class LancamentoNuvemSilenciosa : public MapaTeste {
protected:
    void Preparar() override {
        Preencher_Setores(b);
        b.executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, venda, grupo) values "
                                  "(50, '000012', 'PASTEL', 8, 'LANCHES')"));
    }
    void TearDown() override {
        Encerrar_Envio_Nuvem();
        MapaTeste::TearDown();
    }
    // One PASTEL on a table still free (opening it) as the operator types it; the time from the
    // waiter's Enter to the confirmation.
    int mesa_ = 10;
    qint64 lancar() {
        f->Combo_Mesa->setEditText(QString::number(++mesa_));
        f->edit_Codigo->clear();
        QTest::keyClicks(f->edit_Codigo, QStringLiteral("12"));
        QTest::keyClick(f->edit_Codigo, Qt::Key_Return);
        QElapsedTimer relogio;
        qint64 ate = -1;
        Quando_Abrir<Tform_confirmacao_lancamento>([&](Tform_confirmacao_lancamento &c) {
            ate = relogio.elapsed();
            QTest::keyClick(&c, Qt::Key_Return);
        });
        f->combo_Garcon->setEditText(QString());
        QTest::keyClicks(f->combo_Garcon->lineEdit(), QStringLiteral("joao"));
        relogio.start();
        QTest::keyClick(f->combo_Garcon->lineEdit(), Qt::Key_Return);
        Encerrar_Tratadores_Janela();
        EXPECT_GE(ate, 0) << dialogosTeste().textos().join(QLatin1Char('\n')).toStdString();
        return ate;
    }
};

TEST_F(LancamentoNuvemSilenciosa, LancamentosFicamAbaixoDeUmSegundoEChegamUmaVezANuvemQuandoElaVolta) {
    int lancados = 0;
    for (const CasoQueda &c : kQuedas) {
        SCOPED_TRACE(c.nome);
        Encerrar_Envio_Nuvem();
        std::unique_ptr<ReleTcpTeste> rele = nuvemPorRele({QStringLiteral("mesas"), QStringLiteral("mesas_descricao")});
        ASSERT_TRUE(Nuvem_Conectada());
        // The cloud's clock, read as the start reads it.
        ASSERT_TRUE(Data_Hora_Servidor());
        if (c.queda == Queda::Silenciosa) {
            // A launch while the cloud answers: the sending thread holds its connection.
            EXPECT_LT(lancar(), kLimiteMs);
            ++lancados;
        }
        if (c.queda == Queda::Recusada) rele.reset();
        else rele->congelar();
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer todo;
            todo.start();
            const qint64 confirmado = lancar();
            EXPECT_LT(confirmado, kLimiteMs) << "lançamento " << i + 1;
            EXPECT_LT(todo.elapsed(), kLimiteMs + 500) << "lançamento " << i + 1;
            ++lancados;
        }
        EXPECT_EQ(b.contar(QStringLiteral("select count(*) from mesas_descricao")), lancados);
        ASSERT_NO_FATAL_FAILURE(nuvemDeVolta(rele.get()));
        EXPECT_EQ(b.contar(QStringLiteral("select count(*) from sql_pendente")), 0);
    }
}

// A table closed from the map beside a silent cloud: the closing's rows and receipts are in, the
// screen back under a second, and the cloud gets them once when it answers.
class FechamentoNuvemSilenciosa : public FechamentoTeste {
protected:
    void SetUp() override {
        FechamentoTeste::SetUp();
        diaAberto(QDate::currentDate());
        Modo_Nuvem().Data_Servidor = QDateTime::currentDateTime();
        db.executar(QStringLiteral("delete from produtos_vendidos"));
        db.executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, estoque, venda) values (1, '000010', 'X', 10, 30)"));
        db.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, total, tx_servico, obs, "
                                   "pago) values (5010, %1, '000010', 'X', 2, 30, 60, 0, '', 0)")
                        .arg(kPedido));
        ASSERT_NO_FATAL_FAILURE(entrarComoSupervisora());
        db.b().pasta().definir(QStringLiteral("porta_imp_caixa"), QStringLiteral("Nenhuma"));
        db.b().pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("IMP"));
        db.b().pasta().definir(QStringLiteral("SINCRONIZAR_ESTOQUE_NUVEM"), QStringLiteral("1"));
        Reiniciar_Salao();
        dialogosTeste().limpar();
    }
    void TearDown() override {
        Encerrar_Envio_Nuvem();
        Reiniciar_Salao();
        FechamentoTeste::TearDown();
    }
};

TEST_F(FechamentoNuvemSilenciosa, FechamentoFicaAbaixoDeUmSegundoEChegaUmaVezANuvem) {
    std::unique_ptr<ReleTcpTeste> rele =
        nuvemPorRele({QStringLiteral("mesas"), QStringLiteral("mesas_descricao"), QStringLiteral("produtos_vendidos"),
                      QStringLiteral("recebimento"), QStringLiteral("produtos"), QStringLiteral("livro_caixa")});
    naNuvem(QStringLiteral("insert into produtos (cd_produto, codigo, nome, estoque, venda) values (1, '000010', 'X', 10, 30)"));
    naNuvem(QStringLiteral("CREATE TABLE IF NOT EXISTS app_pedido_eletronico (cd_pedido int, mesa varchar(3), senha varchar(10), "
                           "logado int, mac varchar(10), status varchar(20), operador varchar(50), data date, hora time)"));
    // The cloud's clock, read as the start reads it.
    ASSERT_TRUE(Data_Hora_Servidor());
    rele->congelar();
    QElapsedTimer relogio;
    relogio.start();
    ASSERT_NO_FATAL_FAILURE(fecharMesaPeloMapa(QStringLiteral("12"), kPedido));
    EXPECT_LT(relogio.elapsed(), kLimiteMs);
    EXPECT_EQ(valor(QStringLiteral("select cast(estoque as integer) from produtos")), QStringLiteral("8"));

    ASSERT_NO_FATAL_FAILURE(nuvemDeVolta(rele.get()));
    EXPECT_EQ(contar(QStringLiteral("select count(*) from sql_pendente")), 0);
    EXPECT_EQ(naNuvem(QStringLiteral("select count(*) from produtos_vendidos")), QStringLiteral("1"));
    EXPECT_EQ(naNuvem(QStringLiteral("select concat(count(*), '|', sum(valor)) from recebimento")),
              contar(QStringLiteral("select count(*) from recebimento")) == 1 ? QStringLiteral("1|60.0000") : QString());
    EXPECT_EQ(naNuvem(QStringLiteral("select cast(estoque as signed) from produtos")), QStringLiteral("8"));
}

} // namespace
