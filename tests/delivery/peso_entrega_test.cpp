// A weighed item of a delivery order keeps its grams: the save takes them out of the stock and
// puts them on the production row, a re-save gives back and takes out the same grams.

#include "delivery/apoio_gravar.h"

namespace {

class PesoEntrega : public GravarEntregaTeste {};

TEST_F(PesoEntrega, ItemPesadoSaiEVoltaAoEstoqueComOsGramas) {
    // SUCO in a group with a preparation sector, so that it gets a production row.
    db.executar(QStringLiteral("insert into grupos (cd_grupo, grupo, destino_impressao) values (1, 'BEBIDAS', 'Bebidas')"));
    db.executar(QStringLiteral("update produtos set grupo='BEBIDAS', estoque=10 where codigo='000018'"));
    Tform_delivery &f = abrir();
    lancar(QStringLiteral("000018"), QStringLiteral("0,455"));
    r.modalidade = QStringLiteral("02 - MOTOBOY");
    f.bt_finalizarClick();
    const QString k = ultimoPedido();
    ASSERT_FALSE(k.isEmpty());
    // A number of the database as an amount (some of these columns are floating point).
    const auto num = [&](const QString &sql) { return Currency::parseSql(valor(sql).toStdString()).value_or(Currency::fromRaw(-1)); };
    const Currency gramas = Currency::parseSql("0.455").value();
    const Currency resto = Currency::parseSql("9.545").value();
    EXPECT_EQ(num(QStringLiteral("select quantidade from pedidos_descricao where cd_entrega=%1").arg(k)), gramas);
    EXPECT_EQ(num(QStringLiteral("select quantidade from produtos_vendidos where cd_entrega=%1").arg(k)), gramas);
    EXPECT_EQ(num(QStringLiteral("select estoque from produtos where codigo='000018'")), resto);
    EXPECT_EQ(num(QStringLiteral("select m.quantidade from monitor_producao m join pedidos_descricao d on d.cd_desc=m.cd_desc "
                                 "where d.cd_entrega=%1")
                      .arg(k)),
              gramas);

    // The re-save gives the old grams back and takes the new line's out: the same 455 g.
    f.Carregar_Pedido(k);
    f.bt_finalizarClick();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from pedidos_descricao where cd_entrega=%1").arg(k)), QStringLiteral("1"));
    EXPECT_EQ(num(QStringLiteral("select estoque from produtos where codigo='000018'")), resto);
}

} // namespace
