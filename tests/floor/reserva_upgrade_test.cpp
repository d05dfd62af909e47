// A database of the first layout version, whose order-pad reservations lie among the counter
// buffers, brought to the current layout: each row lands in its role, and a second start changes
// nothing.
#include "sales/apoio_salao.h"
#include "sales/exclusao_item.h"

namespace {

TEST(ReservasComanda, UpgradeSeparaBufferEReservasUmaVez) {
    BancoSalao b;
    // Back to the first version: no reservations table, the reservations in the buffer table.
    b.executar(QStringLiteral("drop table COMANDA_RESERVA"));
    b.executar(QStringLiteral("update VERSAO_ESQUEMA set VERSAO = 1"));
    b.executar(QStringLiteral("insert into pdv_descricao_temp (ip, item, codigo, descricao, quantidade, total) values "
                              "('10.0.0.5caixa1', 1, '000012', 'SUCO', 2, 10)"));
    b.executar(QStringLiteral("insert into pdv_descricao_temp (ip, item, codigo, quantidade, cd_orcamento, vendedor) values "
                              "('10.0.0.6caixa2', 1, '000013', 1, '44', 'LOJA')"));
    b.executar(QStringLiteral("insert into pdv_descricao_temp (ip, item, codigo, descricao, quantidade, unitario, total, cd_pedido, "
                              "cd_desc) values ('10.0.0.5caixa1', 1, '000012', 'SUCO', 3, 5, 15, 70, 501)"));
    b.executar(QStringLiteral("insert into pdv_descricao_temp (ip, item, codigo, quantidade, cd_pedido, cd_desc) values "
                              "('10.0.0.5caixa1', 2, '000013', 1, 71, 502)"));
    const Currency antes = Currency::fromUnits(2 + 3);

    TContextoUpgrade c;
    c.Nome_Computador = QStringLiteral("caixa1");
    const TResultadoUpgrade r = Criar_Campos_Novos(c);
    EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join('\n').toStdString();
    EXPECT_EQ(r.versaoAnterior, 1);
    EXPECT_EQ(r.versao, kVersaoEsquemaAtual);
    EXPECT_EQ(b.valor(QStringLiteral("select list(trim(ip) || ':' || trim(codigo), ';') from (select ip, codigo from pdv_descricao_temp "
                                     "order by ip)")),
              QStringLiteral("10.0.0.5caixa1:000012;10.0.0.6caixa2:000013"));
    EXPECT_EQ(b.valor(QStringLiteral("select list(cd_desc || ':' || cd_pedido || ':' || item || ':' || trim(codigo), ';') from "
                                     "(select * from COMANDA_RESERVA order by cd_desc)")),
              QStringLiteral("501:70:1:000012;502:71:2:000013"));
    EXPECT_EQ(b.valor(QStringLiteral("select total from COMANDA_RESERVA where cd_desc = 501")).left(2), QStringLiteral("15"));
    EXPECT_EQ(Quantidade_Reservada(QStringLiteral("000012")), antes) << "the free stock is what it was";

    // Second start: nothing moves, nothing doubles.
    const TResultadoUpgrade r2 = Criar_Campos_Novos(c);
    EXPECT_TRUE(r2.falhas.isEmpty());
    EXPECT_EQ(r2.versaoAnterior, kVersaoEsquemaAtual);
    EXPECT_EQ(b.contar(QStringLiteral("select count(*) from COMANDA_RESERVA")), 2);
    EXPECT_EQ(b.contar(QStringLiteral("select count(*) from pdv_descricao_temp")), 2);
}

} // namespace
