// Two workstations saving delivery orders at the same moment on one Firebird server, with one
// cloud app server: every order gets its own key, delivery number and app order number.
#include "delivery/apoio_estacoes_entrega.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "support/firebird_servidor.h"
#include "support/mariadb_servidor.h"
#include "support/nuvem_app.h"
#include "support/segunda_estacao.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// Two stations each run gravarPedidos: this one as "A" and a second one as "B", through the action
// registered under the name GravaEntregas. Both share the Firebird database and the cloud server
// that the test sets up before the second station starts. Once both have ended, the test compares
// row counts with distinct counts, locally and in the cloud, and expects 2 * kPedidos = 30 for
// each.
constexpr int kPedidos = 15;
const char *kPortaNuvem = "VELKARO_TESTE_ENTREGA_NUVEM";
const QString kConexao = QStringLiteral("entregas_nuvem");

bool ligarNuvem(int porta) { return ligarNuvemEntregas(kConexao, porta); }

void gravarPedidos(const QString &estacao) {
    for (int i = 0; i < kPedidos; ++i) {
        const TResultadoGravacao r = gravarEntregaSuco(estacao, QStringLiteral("SUCO %1-%2").arg(estacao).arg(i));
        ASSERT_TRUE(r.gravado) << r.erro.toStdString();
        ASSERT_TRUE(r.cd_pedido_app.has_value());
    }
}

// The registration is a side effect of initialising this constant, so the name is known before any
// test asks for it; nothing reads the value.
[[maybe_unused]] const bool kRegistrado = SegundaEstacao::Registrar("GravaEntregas", [] {
    ASSERT_TRUE(ligarNuvem(qEnvironmentVariableIntValue(kPortaNuvem)));
    gravarPedidos(QStringLiteral("B"));
});

} // namespace

TEST(EntregasConcorrentes, DuasEstacoesNuncaRepetemChaveNumeroNemNumeroDoApp) {
    BancoServidorTeste banco(QStringLiteral("entregas.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    ASSERT_TRUE(prepararNuvemEstacoes(kConexao, kPortaNuvem));

    SegundaEstacao outra(QStringLiteral("GravaEntregas"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    // The release comes before this station's own saves and the wait after them; waiting first
    // would run the two batches one after the other.
    outra.Largar();
    gravarPedidos(QStringLiteral("A"));
    ASSERT_TRUE(outra.Terminar()) << outra.saida();

    // count(distinct) skips nulls, so an order left without an app number fails here just as a
    // repeated one does.
    auto q = Abrir_Consulta(QStringLiteral("select count(*), count(distinct cd_entrega), count(distinct numero_entrega), "
                                           "count(distinct cd_pedido_app), count(distinct orderid) from pedidos"));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(q->Fields(i).AsInteger(), 2 * kPedidos) << i;
    auto d = Abrir_Consulta(QStringLiteral("select count(*), count(distinct cd_desc) from pedidos_descricao"));
    EXPECT_EQ(d->Fields(0).AsInteger(), 2 * kPedidos);
    EXPECT_EQ(d->Fields(1).AsInteger(), 2 * kPedidos);
    QSqlQuery n(QSqlDatabase::database(kConexao));
    ASSERT_TRUE(n.exec(QStringLiteral("SELECT (SELECT cd_pedido FROM app_parametros), COUNT(*), COUNT(DISTINCT CD_PEDIDO) FROM app_pedidos")));
    ASSERT_TRUE(n.next());
    EXPECT_EQ(n.value(0).toInt(), 2 * kPedidos);
    EXPECT_EQ(n.value(1).toInt(), 2 * kPedidos);
    EXPECT_EQ(n.value(2).toInt(), 2 * kPedidos);
    n.finish();
    // The mode is global, so it is reset before the connection goes; a later test would otherwise
    // inherit it.
    Modo_Nuvem() = TModoNuvem{};
    QSqlDatabase::removeDatabase(kConexao);
}
