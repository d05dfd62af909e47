// The business-day close and the orders still out for delivery: they become delivered with the
// receipts the board's delivered step posts (the cash the couriers bring back), each order's once
// whatever was posted before, and none for an iFood order, whose payment came with its import.

#include "order_board/apoio_quadro.h"

#include "shell/principal/encerramento.h"
#include "shell/principal/registro_telas.h"

namespace {

class EncerramentoEntregas : public QuadroTeste {
protected:
    void SetUp() override {
        QuadroTeste::SetUp();
        if (HasFatalFailure()) return;
        // The close's own cloud steps are not what is looked at here.
        Modo_Nuvem() = TModoNuvem{};
    }
    // An order of `origem` in `status` paid with one tender of 30,00 (50,00 handed over).
    void pedido(qint64 cd, const char *origem, const char *status) {
        inserir(QStringLiteral("pedidos"), {{QStringLiteral("cd_entrega"), cd},
                                            {QStringLiteral("orderid"), QString::number(cd)},
                                            {QStringLiteral("numero_entrega"), cd},
                                            {QStringLiteral("status"), QLatin1String(status)},
                                            {QStringLiteral("feito_por"), QLatin1String(origem)},
                                            {QStringLiteral("tipo_pedido"), QStringLiteral("DELIVERY")},
                                            {QStringLiteral("data_movimento"), kDia}});
        inserir(QStringLiteral("pedidos_recebimento"), {{QStringLiteral("cd_desc"), cd * 10},
                                                        {QStringLiteral("cd_entrega"), cd},
                                                        {QStringLiteral("fpagto"), QStringLiteral("DINHEIRO")},
                                                        {QStringLiteral("valor"), 30},
                                                        {QStringLiteral("recebido"), 50}});
    }
    void jaLancado(qint64 cd) {
        inserir(QStringLiteral("recebimento"), {{QStringLiteral("cd_desc"), cd * 10 + 1},
                                                {QStringLiteral("cd_entrega"), cd},
                                                {QStringLiteral("fpagto"), QStringLiteral("DINHEIRO")},
                                                {QStringLiteral("valor"), 30},
                                                {QStringLiteral("recebido"), 50}});
    }
    QString recebimentos(qint64 cd) {
        return valor(QStringLiteral("select count(*) || '|' || coalesce(sum(valor), 0) from recebimento where cd_entrega = %1").arg(cd));
    }
};

TEST_F(EncerramentoEntregas, SaiuParaEntregaViraEntregueComSeusRecebimentosUmaVez) {
    ASSERT_TRUE(Servicos_Dia().Lancar_Recebimentos_Entrega) << "the order board fills it at its registration";
    pedido(21, "LOJA", "5 - SAIU PARA ENTREGA");
    // Started from the order menu, which posted its tenders then.
    pedido(22, "LOJA", "5 - SAIU PARA ENTREGA");
    jaLancado(22);
    pedido(23, "IFOOD", "5 - SAIU PARA ENTREGA");
    // Delivered on the board before the close.
    pedido(24, "LOJA", "6 - PEDIDO ENTREGUE");
    jaLancado(24);

    Procedimentos_encerrar_caixa();

    // Wherever the close left the orders (the history, on a day with nothing pending); the
    // receipts stay for the history move.
    EXPECT_EQ(valor(QStringLiteral("select list(cd_entrega || ':' || trim(status), ',') from (select cd_entrega, status from "
                                   "(select cd_entrega, status from pedidos union all select cd_entrega, status from pedidos_mov) "
                                   "order by cd_entrega)")),
              QStringLiteral("21:6 - PEDIDO ENTREGUE,22:6 - PEDIDO ENTREGUE,23:6 - PEDIDO ENTREGUE,24:6 - PEDIDO ENTREGUE"));
    EXPECT_EQ(recebimentos(21), QStringLiteral("1|30.0000"));
    EXPECT_EQ(valor(QStringLiteral("select trim(fpagto) || '|' || recebido || '|' || data_movimento || '|' || cd_caixa from recebimento "
                                   "where cd_entrega = 21")),
              QStringLiteral("DINHEIRO|50.0000|2026-03-05|7"));
    EXPECT_EQ(recebimentos(22), QStringLiteral("1|30.0000"));
    EXPECT_EQ(recebimentos(23), QStringLiteral("0|0.0000"));
    EXPECT_EQ(recebimentos(24), QStringLiteral("1|30.0000"));
}

} // namespace
