// Two workstations on one Firebird server saving new categories at the same moment: every
// category gets a key of its own, none is lost.
#include "catalogue/grupos.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "support/firebird_servidor.h"
#include "support/segunda_estacao.h"

#include <gtest/gtest.h>

namespace {

constexpr int kCategorias = 60;

void gravarMuitas(const QString &prefixo) {
    for (int i = 0; i < kCategorias; ++i) {
        TCategoria c;
        c.grupo = QStringLiteral("%1 %2").arg(prefixo).arg(i);
        ASSERT_TRUE(Gravar_Categoria(c, QString(), TCascataCategoria::ProdutosEPizzas)) << i;
        ASSERT_GT(c.cd_grupo, 0);
    }
}

[[maybe_unused]] const bool kRegistrado =
    SegundaEstacao::Registrar("GravaCategorias", [] { gravarMuitas(QStringLiteral("ESTACAO B")); });

} // namespace

TEST(GruposConcorrentes, DuasEstacoesGravandoCategoriasNovasNuncaDividemUmaChave) {
    BancoServidorTeste banco(QStringLiteral("grupos.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    auto valor = [&](const QString &sql) {
        auto q = banco.dm().Nova_Consulta();
        q->SetSQL(sql);
        q->Open();
        return q->Fields(0).AsString();
    };
    const QString antes = valor(QStringLiteral("select count(*) from grupos"));
    SegundaEstacao outra(QStringLiteral("GravaCategorias"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    gravarMuitas(QStringLiteral("ESTACAO A"));
    ASSERT_TRUE(outra.Terminar()) << outra.saida();

    const int novas = valor(QStringLiteral("select count(*) from grupos")).toInt() - antes.toInt();
    EXPECT_EQ(novas, 2 * kCategorias);
    EXPECT_EQ(valor(QStringLiteral("select count(distinct cd_grupo) from grupos")), valor(QStringLiteral("select count(*) from grupos")));
    // Inside a save the key is drawn in the save's own block, which holds the counters row to its
    // commit: the two workstations' saves take turns, neither waits forever.
}
