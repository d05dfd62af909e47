// Two workstations as two program processes on one Firebird server importing the same stored
// iFood orders at the same moment (the automatic confirmation on one, the review screen or the
// turn's event on the other): each order becomes one delivery order and takes its item out of
// stock once; the later import is told the order is already there.

#include "online_orders/ifood_importacao.h"
#include "shell/banco/dm2.h"
#include "shell/banco/erro_banco.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "shell/registro/gravar_registro.h"
#include "support/firebird_servidor.h"
#include "support/segunda_estacao.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <utility>

namespace {

constexpr int kPedidos = 20;

// Every stored order, in order; an order the other workstation imported first is refused. How
// many this workstation imported and how many it was refused.
std::pair<int, int> importar(const QString &operador) {
    Variaveis().movimento.Data_Movimento = QDateTime(QDate(2026, 3, 5), QTime(9, 0));
    Operador().Usuario_Nome = operador;
    std::pair<int, int> contas{0, 0};
    for (int i = 1; i <= kPedidos; ++i) {
        try {
            Gravar_Pedido_iFood(QStringLiteral("IF-%1").arg(i));
            ++contas.first;
        } catch (const ErroGravacao &e) {
            EXPECT_TRUE(e.mensagem().contains(QStringLiteral("já está nos pedidos de entrega"))) << e.mensagem().toStdString();
            ++contas.second;
        }
    }
    return contas;
}

constexpr const char *kContas = "importou|";
[[maybe_unused]] const bool kRegistrado = SegundaEstacao::Registrar("ImportaPedidosIfood", [] {
    const auto [importados, recusados] = importar(QStringLiteral("ESTACAO2"));
    std::printf("%s%d|%d\n", kContas, importados, recusados);
    std::fflush(stdout);
});

// What the other workstation told of its imports: imported and refused, or -1 each when it told nothing.
std::pair<int, int> contasDaSaida(const std::string &saida) {
    const QString s = QString::fromStdString(saida);
    const qsizetype k = s.indexOf(QLatin1String(kContas));
    if (k < 0) return {-1, -1};
    const QStringList p = s.mid(k + static_cast<qsizetype>(std::strlen(kContas))).section(QLatin1Char('\n'), 0, 0).trimmed().split(QLatin1Char('|'));
    return p.size() == 2 ? std::pair{p.at(0).toInt(), p.at(1).toInt()} : std::pair{-1, -1};
}

QString valor(const QString &sql) { return Abrir_Consulta(sql)->Fields(0).AsString().trimmed(); }

TEST(EstacoesIfood, DuasEstacoesImportandoOsMesmosPedidosTiramOEstoqueUmaVez) {
    BancoServidorTeste banco(QStringLiteral("ifood_estacoes.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    banco.executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, estoque) values (1, '000123', 'PIZZA CALABRESA', 100)"));
    for (int i = 1; i <= kPedidos; ++i) {
        banco.executar(QStringLiteral("insert into ifood_pedidos (orderid, status, data, subtotal, tx_entrega, tx_adicionais, troco_para, "
                                      "cliente, tipo_pedido, agendado_ou_imediato, pagto_metodo) values ('IF-%1', '1 - ABERTO', "
                                      "'2026-03-05', 40, 5, 0, 0, 'Cliente %1', 'DELIVERY', 'IMMEDIATE', 'CREDIT')")
                           .arg(i));
        banco.executar(QStringLiteral("insert into ifood_pedidos_descricao (item, itemid, orderid, nome, unitario, quantidade, total, codigo, "
                                      "cd_desc, unidade, data_movimento) values (1, 'it-%1', 'IF-%1', 'Pizza Calabresa', 20, 2, 40, "
                                      "'123', %1, 'UN', '2026-03-05')")
                           .arg(i));
    }
    banco.dm().IBTransaction1.CommitRetaining();

    SegundaEstacao outra(QStringLiteral("ImportaPedidosIfood"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    const auto [minhas, recusadasAqui] = importar(QStringLiteral("ESTACAO1"));
    ASSERT_TRUE(outra.Terminar()) << outra.saida();
    const auto [delas, recusadasLa] = contasDaSaida(outra.saida());

    EXPECT_EQ(valor(QStringLiteral("select count(*) from pedidos")), QString::number(kPedidos));
    EXPECT_EQ(valor(QStringLiteral("select count(distinct orderid) from pedidos")), QString::number(kPedidos));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from pedidos_descricao")), QString::number(kPedidos));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from recebimento")), QString::number(kPedidos));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from ifood_pedidos where status <> '2 - CONFIRMADO'")), QStringLiteral("0"));
    // Whichever workstation got to each order first (one may take all twenty before the other
    // starts): each order was imported by one and refused to the other, and is stored under the
    // operator of the one that imported it.
    EXPECT_EQ(minhas + recusadasAqui, kPedidos);
    EXPECT_EQ(delas + recusadasLa, kPedidos) << outra.saida();
    EXPECT_EQ(minhas, recusadasLa);
    EXPECT_EQ(delas, recusadasAqui);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from pedidos where operador = 'ESTACAO1'")), QString::number(minhas));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from pedidos where operador = 'ESTACAO2'")), QString::number(delas));
    // Two pizzas per order, whichever workstation imported it.
    EXPECT_EQ(valor(QStringLiteral("select cast(estoque as integer) from produtos where codigo = '000123'")), QString::number(100 - 2 * kPedidos));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from estoque_pedido")), QString::number(kPedidos));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from estoque_pendente")), QStringLiteral("0"));
}

} // namespace
