// Two workstations on one Firebird server: a table opened by another program process turns green
// on this one's hidden map within one recolouring period of the injected clock.
#include "sales/salao.h"
#include "floor/telas.h"
#include "floor/temporizador.h"
#include "floor/unit_mesas.h"
#include "shell/banco/dm2.h"
#include "support/firebird_servidor.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Runs this same test executable a second time as the other workstation, so the table is opened
// through a separate process and connection. This variable carries the database address and also
// selects the role: when it is set, the process registers the EstacaoMesa test, which inserts the
// row. The parent waits for the child to end and only then moves the manual clock.
const char *kVarMesaEndereco = "VELKARO_TESTE_MESA_ENDERECO";

// The other workstation: opens table 042 and ends.
void outraEstacao() {
    TDM2 dm;
    dm.banco.SetDatabaseName(qEnvironmentVariable(kVarMesaEndereco));
    dm.banco.SetLogin(QStringLiteral("SYSDBA"), qEnvironmentVariable("VELKARO_TESTE_MESA_SENHA"));
    dm.banco.Open();
    auto q = dm.Nova_Consulta();
    q->SetSQL(QStringLiteral("insert into mesas (cd_pedido, mesa, status, PED_ELETRONICO) values (900, 42, 'ABERTO', 0)"));
    q->ExecSQL();
}

// Runs during static initialisation, before the test filter is applied, so the child finds
// EstacaoMesa. In an ordinary run the variable is empty and the inserting test does not exist.
[[maybe_unused]] const bool kRegistrado = [] {
    if (qEnvironmentVariableIsEmpty(kVarMesaEndereco)) return false;
    ::testing::RegisterTest("EstacaoMesa", "AbreMesa", nullptr, nullptr, __FILE__, __LINE__, []() -> ::testing::Test * {
        struct T : ::testing::Test {
            void TestBody() override { outraEstacao(); }
        };
        return new T;
    });
    return true;
}();

TEST(MapaServidor, MesaAbertaPorOutroProcessoFicaVerdeNoMapaEscondido) {
    BancoServidorTeste banco(QStringLiteral("mesas.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    Reiniciar_Salao();
    TRelogioManual relogio;
    Tform_mesas *f = Form_Mesas();
    const auto cor = [&] { return f->Tile(QStringLiteral("042"))->palette().color(QPalette::Window); };
    EXPECT_EQ(cor(), QColor(149, 0, 0));
    relogio.Avancar(3600);  // the first recolour, before the other workstation acts

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kVarMesaEndereco), banco.endereco().nomeConexao());
    env.insert(QStringLiteral("VELKARO_TESTE_MESA_SENHA"), banco.servidor().senha());
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=EstacaoMesa.*")});
    // This limit is real time, two minutes; the manual clock stands still meanwhile.
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();

    EXPECT_FALSE(f->isVisible());
    // After the first recolour at 3600 the period is 14400, so at 14399 the tile is still in the
    // free colour although the row is already in the database. The next millisecond turns it
    // green.
    relogio.Avancar(14399);
    EXPECT_EQ(cor(), QColor(149, 0, 0));
    relogio.Avancar(1);
    EXPECT_EQ(cor(), QColor(0, 128, 0));
    Reiniciar_Salao();
}

} // namespace
