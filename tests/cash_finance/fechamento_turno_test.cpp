// The blind closing's cash line after a shift of every kind of sale, each written by its own
// module: a table, a counter sale, a delivery paid at the counter, deliveries paid on delivery
// (delivered from the board, started from the order menu and then delivered, a take-out paid at
// pick-up) and an iFood order paid in cash. Every cash receipt of the shift counts once, whether
// or not the store mirrors its orders to the couriers' app; the opening fund stays out.

#include "delivery/apoio_gravar.h"
#include "online_orders/apoio_ifood.h"

#include "cash_finance/fechamento_caixa.h"
#include "cash_finance/recebimentos.h"
#include "floor/encerramento_mesa.h"
#include "floor/fechamento_balcao.h"
#include "floor/fechamento_mesa.h"
#include "sales/lancamento_mesa.h"
#include "floor/venda_comanda.h"
#include "online_orders/ifood_importacao.h"
#include "online_orders/ifood_pedidos.h"
#include "order_board/despacho.h"
#include "order_board/status_pedido.h"
#include "shell/principal/encerramento.h"

namespace {

// The iFood order of the iFood tests: cash, with change for 100.
struct PedidoIfoodTeste : IfoodTeste {
    using IfoodTeste::pedido;
    using IfoodTeste::texto;
};

class FechamentoTurno : public GravarEntregaTeste {
protected:
    void SetUp() override {
        GravarEntregaTeste::SetUp();
        if (HasFatalFailure()) return;
        db.executar(QStringLiteral("update parametros set caixa_operador='MARIA'"));
        db.executar(QStringLiteral("insert into caixa_abertura (cd_caixa, operador, valor, movimento) values (7, 'MARIA', 100, '05.03.2026')"));
        db.b().pasta().definir(QStringLiteral("LANCAMENTO_SEM_GARCOM"), QStringLiteral("1"));
    }

    // A cash sale of each module; the cash each one took.
    Currency mesa() {
        TLancamentoMesa l;
        l.mesa = QStringLiteral("5");
        l.codigo = QStringLiteral("000017");
        l.quantidade = QStringLiteral("2");
        l.unitario = QStringLiteral("5,00");
        const TResultadoLancamento r = Lancar_Item_Mesa(l);
        EXPECT_TRUE(r.lancado) << r.mensagem.toStdString();
        const Currency total = Currency::fromUnits(10);
        TFechamentoMesa f;
        f.cd_pedido = r.cd_pedido;
        f.linhas = {{QStringLiteral("DINHEIRO"), total, Currency::fromUnits(20)}};
        f.troco = total;
        EXPECT_EQ(Gravar_Fechamento_Mesa(f), QString());
        Gravar_Pedido_Fechado({r.cd_pedido, QStringLiteral("005"), total, Currency{}, total, total});
        return total;
    }
    Currency balcao() {
        // The counter buffer belongs to this workstation's address and name.
        Variaveis().principal.IP_Nome_Estacao = QStringLiteral("10.0.0.5caixa1");
        TLancamentoBalcao l;
        l.codigo = QStringLiteral("000018");
        l.quantidade = QStringLiteral("1");
        l.unitario = QStringLiteral("8,00");
        EXPECT_TRUE(Lancar_Item_Balcao(l).lancado);
        const Currency total = Currency::fromUnits(8);
        TFechamentoBalcao f;
        f.subtotal = f.total = total;
        f.linhas = {{QStringLiteral("DINHEIRO"), total, total}};
        EXPECT_EQ(Gravar_Fechamento_Balcao(f).erro, QString());
        return total;
    }
    // A delivery order paid in cash, saved from the delivery screen with the payment moment.
    qint64 entrega(const QString &modalidade) {
        r.modalidade = modalidade;
        lancar(QStringLiteral("000018"), QStringLiteral("2"));
        form->bt_finalizarClick();
        return ultimoPedido().toLongLong();
    }
    // A sum of the database as an amount (none: 0).
    Currency num(const QString &sql) { return Currency::parseSql(valor(sql).toStdString()).value_or(Currency()); }
    Currency dinheiroDoPedido(qint64 cd) {
        return num(QStringLiteral("select sum(valor) from pedidos_recebimento where cd_entrega=%1 and fpagto='DINHEIRO'").arg(cd));
    }
    Currency ifood() {
        const QJsonObject p = PedidoIfoodTeste::pedido(QStringLiteral("ped-1"));
        Gravar_Pedido_Ifood_Lido(Ler_Pedido_Ifood(PedidoIfoodTeste::texto(p), QStringLiteral("ped-1"), Contexto_Pedido_Ifood()));
        Gravar_Pedido_iFood(QStringLiteral("ped-1"));
        return num(QStringLiteral("select sum(valor) from recebimento where feito_por='IFOOD' and fpagto='DINHEIRO'"));
    }

    // The shift of every kind of sale, with the store's orders mirrored to the couriers' app or
    // not: the closing's cash line is every cash receipt once.
    void turno(const char *integrado) {
        db.b().pasta().definir(QStringLiteral("DELIVERY_MANUAL_INTEGRADO_COM_ENTREGADOR"), QLatin1String(integrado));
        abrir();
        Currency esperado = mesa() + balcao();
        const qint64 noCaixa = entrega(QStringLiteral("01 - CAIXA"));
        const qint64 noQuadro = entrega(QStringLiteral("02 - MOTOBOY"));
        const qint64 peloMenu = entrega(QStringLiteral("02 - MOTOBOY"));
        const qint64 retirada = entrega(QStringLiteral("03 - CLIENTE"));
        for (const qint64 cd : {noCaixa, noQuadro, peloMenu, retirada}) {
            EXPECT_GT(dinheiroDoPedido(cd), Currency()) << cd;
            esperado += dinheiroDoPedido(cd);
        }

        // The board: one order delivered, one started from its menu (its tenders posted then) and
        // delivered, the take-out handed over.
        Chamar_pedido_entregue(noQuadro);
        Iniciar_Entrega_Menu(peloMenu, QByteArray());
        Chamar_pedido_entregue(peloMenu);
        Chamar_pedido_pronto(retirada);
        Chamar_pedido_entregue(retirada);
        esperado += ifood();

        for (const qint64 cd : {noCaixa, noQuadro, peloMenu, retirada}) {
            SCOPED_TRACE(cd);
            EXPECT_EQ(valor(QStringLiteral("select count(*) from recebimento where cd_entrega=%1").arg(cd)), QStringLiteral("1"));
            EXPECT_EQ(valor(QStringLiteral("select trim(status) from pedidos where cd_entrega=%1").arg(cd)), QStringLiteral("6 - PEDIDO ENTREGUE"));
        }

        // The closing reads what the archive move took over, for the open shift: seven cash
        // receipts, the iFood one among them.
        Mover_Dados_Para_TabMov();
        EXPECT_EQ(valor(QStringLiteral("select count(*) || '|' || count(distinct cd_desc) from recebimento_mov where fpagto='DINHEIRO'")),
                  QStringLiteral("7|7"));
        EXPECT_GT(num(QStringLiteral("select valor from recebimento_mov where feito_por='IFOOD'")), Currency());
        const TTurnoAberto t = Turno_Aberto();
        ASSERT_EQ(t.cd_caixa, 7);
        const TTotaisFechamento s = Totais_Sistema_Fechamento(t.operador, Variaveis().movimento.Data_Movimento.date(), t.cd_caixa);
        EXPECT_EQ(s.dinheiro, esperado) << s.dinheiro.formatQ(2).toStdString() << " / " << esperado.formatQ(2).toStdString();
        EXPECT_EQ(s.total(), s.dinheiro);
        // The drawer counted to the cent, its opening fund aside: no difference.
        EXPECT_EQ(Texto_Diferenca(esperado, s.total()), QStringLiteral("Diferença: R$ 0,00"));
    }
};

TEST_F(FechamentoTurno, CadaRecebimentoEmDinheiroContaUmaVezComPedidosNoAppDoEntregador) { turno("1"); }

TEST_F(FechamentoTurno, CadaRecebimentoEmDinheiroContaUmaVezSemPedidosNoAppDoEntregador) { turno("0"); }

} // namespace
