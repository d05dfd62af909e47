// Two workstations as two program processes on one Firebird server adding to the same order pads
// at once: each pad number ends as one open pad, and its items are numbered 1, 2, 3 … with no
// number given twice.

#include "floor/venda_comanda.h"
#include "shell/banco/dm2.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "support/firebird_servidor.h"
#include "support/segunda_estacao.h"

#include <gtest/gtest.h>

namespace {

// Runs the same launching routine in a second process and in the test's own, both against one
// server database, then counts the saved rows. The products are inserted first, the second station
// is started and released, and this process launches its own items before it waits for the other
// to end. The queries come after that wait, because earlier counts could miss rows still being
// written.
constexpr int kComandas = 12;
constexpr int kItensPorComanda = 3;

// Adds one item to every pad per pass instead of filling a pad at once, so both stations return to
// the same pads in the same order. The first pass competes to create each pad, the later ones to
// number its items.
void lancarEmTodas(const QString &ip, const char *codigo) {
    Variaveis().principal.IP_Estacao = ip;
    Variaveis().principal.IP_Nome_Estacao = ip + QStringLiteral("caixa");
    Variaveis().movimento.Data_Movimento = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
    Operador().Usuario_Nome = QStringLiteral("CAIXA");
    for (int i = 0; i < kItensPorComanda; ++i)
        for (int c = 1; c <= kComandas; ++c) {
            TLancamentoComanda l;
            l.comanda = QString::number(c);
            l.codigo = QString::fromLatin1(codigo);
            l.quantidade = QStringLiteral("1");
            l.unitario = QStringLiteral("10,00");
            l.imprimir = false;
            const TResultadoComanda r = Lancar_Item_Comanda(l);
            ASSERT_TRUE(r.lancado) << c << ": " << r.mensagem.toStdString();
        }
}

// Registered while statics are initialised, under the name that the test gives to SegundaEstacao;
// the two strings must stay equal.
[[maybe_unused]] const bool kMesmas = SegundaEstacao::Registrar("MesmasComandas", [] { lancarEmTodas(QStringLiteral("192.168.0.32"), "000020"); });

QString valor(const QString &sql) { return Abrir_Consulta(sql)->Fields(0).AsString().trimmed(); }

TEST(ComandaEstacoes, DuasEstacoesNaMesmaComandaNuncaRepetemONumeroDoItem) {
    BancoServidorTeste banco(QStringLiteral("comandas_juntas.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    Executar_Comando(QStringLiteral("insert into grupos (cd_grupo, grupo, destino_impressao) values (1, 'LANCHES', 'Lanche')"));
    // Each station sells 36 units of its own product, so a stock of 100 cannot run out.
    Executar_Comando(QStringLiteral("insert into produtos (cd_produto, codigo, nome, grupo, venda, estoque) values "
                                    "(1, '000010', 'X-BURGER', 'LANCHES', 10, 100)"));
    Executar_Comando(QStringLiteral("insert into produtos (cd_produto, codigo, nome, grupo, venda, estoque) values "
                                    "(2, '000020', 'SUCO', 'LANCHES', 10, 100)"));
    SegundaEstacao outra(QStringLiteral("MesmasComandas"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    lancarEmTodas(QStringLiteral("192.168.0.31"), "000010");
    ASSERT_TRUE(outra.Terminar()) << outra.saida();

    EXPECT_EQ(valor(QStringLiteral("select count(*) from comanda")), QString::number(kComandas));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from (select numero from comanda group by numero having count(*) > 1)")),
              QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from comanda_descricao")), QString::number(2 * kComandas * kItensPorComanda));
    // Per pad: items 1..6, each once, both workstations' among them.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from (select cd_pedido, item from comanda_descricao group by cd_pedido, item "
                                   "having count(*) > 1)")),
              QStringLiteral("0"));
    // Together with the total of 72 rows and no repeated item, a highest number of 6 leaves no gap
    // on a pad. Two distinct ip values show that both stations wrote to it.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from comanda c where (select max(item) from comanda_descricao d where "
                                   "d.cd_pedido = c.cd_pedido) = %1 and (select count(distinct ip) from comanda_descricao d where "
                                   "d.cd_pedido = c.cd_pedido) = 2")
                        .arg(2 * kItensPorComanda)),
              QString::number(kComandas));
    // One reservation per saved item: 2 × 12 × 3 = 72.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from comanda_reserva")), QString::number(2 * kComandas * kItensPorComanda));
}

} // namespace
