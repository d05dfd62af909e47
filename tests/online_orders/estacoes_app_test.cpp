// Two workstations as two program processes on one Firebird server and one cloud database, both
// running the automatic acceptance of the same waiting app orders at the same moment: each order
// is imported exactly once, with one delivery number and its local key in the cloud row, and its
// item leaves the stock once.

#include "online_orders/pedidos_app.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "support/firebird_servidor.h"
#include "support/mariadb_servidor.h"
#include "support/nuvem_app.h"
#include "support/segunda_estacao.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

constexpr int kPedidos = 30;
const QString kConexao = QStringLiteral("nuvem_estacoes");

// The cloud connection of a workstation, from what the first process left in the environment.
void conectarNuvem(const QString &ip) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), kConexao);
    db.setHostName(QStringLiteral("127.0.0.1"));
    db.setPort(qEnvironmentVariableIntValue("VELKARO_TESTE_NUVEM_PORTA"));
    db.setUserName(qEnvironmentVariable("VELKARO_TESTE_NUVEM_USUARIO"));
    db.setPassword(qEnvironmentVariable("VELKARO_TESTE_NUVEM_SENHA"));
    db.setDatabaseName(qEnvironmentVariable("VELKARO_TESTE_NUVEM_BANCO"));
    ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    TModoNuvem &m = Modo_Nuvem();
    m.Conexao = kConexao;
    m.Nivel_Estacao = m.Nivel_Replicacao = 2;
    m.Conectado_Nuvem = true;
    Variaveis().principal.IP_Estacao = ip;
    Variaveis().movimento.Data_Movimento = QDateTime(QDate(2026, 3, 5), QTime(9, 0));
    Operador().Usuario_Nome = ip;
}

void aceitar(const QString &ip) {
    conectarNuvem(ip);
    if (::testing::Test::HasFatalFailure()) return;
    for (int volta = 0; volta < 3; ++volta) Aceitar_Pedidos_App();
}

[[maybe_unused]] const bool kRegistrado =
    SegundaEstacao::Registrar("AceitaPedidosApp", [] { aceitar(QStringLiteral("192.168.0.12")); });

QString valor(const QString &sql) { return Abrir_Consulta(sql)->Fields(0).AsString().trimmed(); }

TEST(EstacoesApp, DuasEstacoesAceitandoOsMesmosPedidosImportamCadaUmUmaVez) {
    BancoServidorTeste banco(QStringLiteral("app_estacoes.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    MariaDBServidor &s = mariadbServidor();
    ASSERT_TRUE(s.iniciado()) << s.erro().toStdString();
    QString erro;
    ASSERT_TRUE(criarNuvemApp(s.conexao(kConexao), &erro)) << erro.toStdString();
    QSqlQuery q(QSqlDatabase::database(kConexao));
    for (int i = 1; i <= kPedidos; ++i) {
        ASSERT_TRUE(q.exec(QStringLiteral("insert into app_pedidos (cd_pedido, cliente, status, data, total, tipo_pedido, feito_por) "
                                          "values (%1, 'Cliente %1', '01 - AGUARDANDO', '05/03/2026', 20, 'DELIVERY', 'APP')").arg(1000 + i)))
            << q.lastError().text().toStdString();
        ASSERT_TRUE(q.exec(QStringLiteral("insert into app_pedidos_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, total, adicionais, unidade) "
                                          "values (%1, %1, '10', 'X-BURGER', 1, 20, 20, 0, 'un')").arg(1000 + i)));
        ASSERT_TRUE(q.exec(QStringLiteral("insert into app_pedidos_recebimento (cd_pedido, fpagto, valor, recebido) values (%1, 'PIX', 20, 20)").arg(1000 + i)));
    }
    banco.executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, estoque) values (1, '10', 'X-BURGER', 100)"));
    banco.dm().IBTransaction1.CommitRetaining();
    qputenv("VELKARO_TESTE_NUVEM_PORTA", QByteArray::number(s.porta()));
    qputenv("VELKARO_TESTE_NUVEM_USUARIO", s.usuario().toUtf8());
    qputenv("VELKARO_TESTE_NUVEM_SENHA", s.senha().toUtf8());
    qputenv("VELKARO_TESTE_NUVEM_BANCO", s.banco().toUtf8());

    SegundaEstacao outra(QStringLiteral("AceitaPedidosApp"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    aceitar(QStringLiteral("192.168.0.11"));
    ASSERT_TRUE(outra.Terminar()) << outra.saida();

    EXPECT_EQ(valor(QStringLiteral("select count(*) from pedidos")), QString::number(kPedidos));
    EXPECT_EQ(valor(QStringLiteral("select count(distinct cd_pedido_app) from pedidos")), QString::number(kPedidos));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from pedidos_descricao")), QString::number(kPedidos));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from pedidos_recebimento")), QString::number(kPedidos));
    EXPECT_EQ(valor(QStringLiteral("select count(distinct numero_entrega) from pedidos")), QString::number(kPedidos));
    // One X-BURGER out of stock per order, whichever workstation imported it.
    EXPECT_EQ(valor(QStringLiteral("select cast(estoque as integer) from produtos where codigo = '10'")), QString::number(100 - kPedidos));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from estoque_pedido")), QString::number(kPedidos));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from estoque_pendente")), QStringLiteral("0"));
    // Both workstations took a share, each order's cloud row points at its one local order.
    EXPECT_EQ(valor(QStringLiteral("select count(distinct operador) from pedidos")), QStringLiteral("2"));
    q = QSqlQuery(QSqlDatabase::database(kConexao));
    ASSERT_TRUE(q.exec(QStringLiteral("select cd_pedido, cd_entrega, numero_entrega, status from app_pedidos order by cd_pedido")));
    int linhas = 0;
    while (q.next()) {
        ++linhas;
        EXPECT_EQ(q.value(3).toString(), QStringLiteral("03 - CONFIRMADO"));
        EXPECT_EQ(valor(QStringLiteral("select cd_entrega || '|' || numero_entrega from pedidos where cd_pedido_app = %1").arg(q.value(0).toInt())),
                  q.value(1).toString() + QLatin1Char('|') + q.value(2).toString());
    }
    EXPECT_EQ(linhas, kPedidos);
    Modo_Nuvem() = TModoNuvem{};
    QSqlDatabase::removeDatabase(kConexao);
}

} // namespace
