// Goods sold once leave the stock once: a sales order takes its goods out when it is saved, and
// the NF-e made from it ("Abrir Pedido" on the NF-e screen) takes nothing again, neither when it
// is saved, nor saved again, nor gives back at its deletion or cancellation what it never took.
// A note typed by hand still takes its goods and gives them back. Both through the routines the
// screens call: the order's save, and the NF-e screen's own "Gravar (F3)" and "Cancelar (F5)".
#include "apoio_nota_documentos.h"

#include "fiscal_issuing/nfe_screen/eventos_nfe.h"
#include "fiscal_issuing/nfe_screen/gravar_nfe.h"
#include "fiscal_issuing/nfe_screen/nota_eletronica.h"
#include "fiscal_issuing/nfe_screen/unit_nfe_comandos.h"
#include "fiscal_issuing/nfe_screen/unit_nota_fiscal_eletronica.h"
#include "fiscal_issuing/nfe_screen/unit_nota_fiscal_venda_pagamento.h"
#include "sales_documents/gravar_pedido.h"
#include "shell/operadores/usuarios.h"
#include "support/janelas_teste.h"

#include <QLineEdit>

namespace {

const QDate kDia(2026, 12, 10);
const QString kBebida = QStringLiteral("000040");

class NotaDoPedidoEstoque : public NotaDosDocumentosTeste {
protected:
    void SetUp() override {
        NotaDosDocumentosTeste::SetUp();
        if (HasFatalFailure()) return;
        Variaveis().movimento.Data_Movimento = QDateTime(kDia, QTime(8, 0));
        Operador().Usuario_Nome = QStringLiteral("BETO");
        executar(QStringLiteral("update parametros set cd_caixa = 7, caixa_status = 'ABERTO'"));
        executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, unidade, venda, preco2, custo, tipo, cst, cfop, estoque) "
                                "values (40, '000040', 'REFRIGERANTE LATA', 'UN', 5, 0, 2, 'Produto', '000', '5102', 50)"));
    }

    QString estoque() { return valor(QStringLiteral("select cast(estoque as numeric(18,2)) from produtos where codigo = '000040'")); }
    // What the products-sold report adds up for the drink.
    QString vendidos() {
        return valor(QStringLiteral("select coalesce(sum(quantidade), 0) from produtos_vendidos where codigo = '000040'"));
    }
    qint64 ultimaNota() { return valor(QStringLiteral("select max(cd_nota) from nfe")).toLongLong(); }

    // A sales order of `quantidade` drinks, paid in cash, as the order screen saves it.
    qint64 pedido(int quantidade) {
        TPedidoGravar p;
        p.cliente = QStringLiteral("MERCADO 50% BOM");
        p.vendedor = QStringLiteral("Maria");
        const Currency total = Currency::fromUnits(5 * quantidade);
        p.linhas = {{kBebida, QStringLiteral("REFRIGERANTE LATA"), QString(), QString::number(quantidade), QStringLiteral("UN"),
                     QStringLiteral("5,00"), QStringLiteral("0,00"), total.formatQ(2), QStringLiteral("Saída"), QStringLiteral("2"),
                     QStringLiteral("Produto")}};
        p.total_produtos = p.sub_total = p.total = total;
        p.pagamentos = {{QStringLiteral("0 dias"), total, QStringLiteral("DINHEIRO"), kDia}};
        const TChecagemPedido c = Checar_Pedido(p.cliente, p.vendedor, p.linhas);
        EXPECT_EQ(c.falha, TFalhaPedido::Nenhuma);
        const TResultadoPedido r = Gravar_Pedido_Venda(p, c);
        EXPECT_TRUE(r.gravado) << r.erro.toStdString();
        return r.numero;
    }

    // "Gravar (F3)" on the screen, the payment page paid in cash with `total`, and the questions
    // ("Deseja finalizar a NF-e?" for a new note, "Deseja salvar as alterações?" for a saved one)
    // answered yes. The note is saved, not sent, and the screen cleared.
    void gravarNaTela(Tform_nota_fiscal_eletronica &f, const QString &total) {
        auto pagamento = aoAbrir<Tform_nota_fiscal_venda_pagamento>([&](Tform_nota_fiscal_venda_pagamento &p) {
            p.MFG_FPagto->Definir_Celula(0, 0, QStringLiteral("0 dias"));
            p.MFG_FPagto->Definir_Celula(0, 1, total);
            p.MFG_FPagto->Definir_Celula(0, 2, QStringLiteral("DINHEIRO"));
            p.MFG_FPagto->Definir_Celula(0, 3, kDia.toString(QStringLiteral("dd/MM/yyyy")));
            p.Panel2Click();
        });
        dialogosTeste().responder(true);
        QTest::keyClick(f.edit_cliente, Qt::Key_F3);
        EXPECT_TRUE(pagamento.usado());
        EXPECT_EQ(Nota_Eletronica().Cd_Nota_Atual, 0) << dialogosTeste().textos().join(QLatin1Char('|')).toStdString();
    }
    // A new note of the order, from "Abrir Pedido", saved.
    qint64 notaDoPedido(Tform_nota_fiscal_eletronica &f, qint64 numero, const QString &total) {
        f.bt_novoClick();
        f.carregar_nota_pedido(numero);
        EXPECT_TRUE(Nota_Eletronica().Nota_De_Pedido);
        gravarNaTela(f, total);
        return ultimaNota();
    }
    // A new note of one drink typed on the screen's grid, saved.
    qint64 notaDigitada(Tform_nota_fiscal_eletronica &f) {
        f.bt_novoClick();
        f.edit_cliente->setText(QStringLiteral("ANA D'ÁVILA"));
        f.combo_vendedor->setCurrentText(QStringLiteral("CARLOS"));
        const QStringList celulas = {kBebida,       QStringLiteral("REFRIGERANTE LATA"), QString(), QStringLiteral("1"),
                                     QStringLiteral("UN"), QStringLiteral("5,00"), QStringLiteral("0,00"), QStringLiteral("5,00"),
                                     QStringLiteral("5,00"), QStringLiteral("0"), QStringLiteral("0,00"), QStringLiteral("5102"),
                                     QStringLiteral("000")};
        for (int c = 0; c < celulas.size(); ++c) f.mfg->Definir_Celula(0, c, celulas[c]);
        gravarNaTela(f, QStringLiteral("5,00"));
        return ultimaNota();
    }
    // The saved note opened again ("Abrir (F4)") and saved again.
    void regravar(Tform_nota_fiscal_eletronica &f, qint64 cd, const QString &total) {
        f.bt_novoClick();
        f.carregar_nota(cd);
        gravarNaTela(f, total);
    }
    // "Cancelar (F5)" on a note never sent: its deletion, confirmed.
    void excluirNaTela(Tform_nota_fiscal_eletronica &f, qint64 cd) {
        f.bt_novoClick();
        f.carregar_nota(cd);
        dialogosTeste().responder(true);
        QTest::keyClick(f.edit_cliente, Qt::Key_F5);
        EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Essa NF-e ainda não foi enviada. Deseja fazer a exclusão da mesma?")));
        EXPECT_EQ(valor(QStringLiteral("select count(*) from nfe where cd_nota = ") + QString::number(cd)), QStringLiteral("0"));
    }
    // An authorised note whose cancellation SEFAZ answered and the operator confirmed.
    void cancelarAutorizada(qint64 cd) {
        executar(QStringLiteral("update nfe set status = 'Autorizado', nota_autorizada = 1 where cd_nota = ") + QString::number(cd));
        const auto n = Ler_Nfe_Evento(cd);
        ASSERT_TRUE(n.has_value());
        Confirmar_Cancelamento_Nfe(*n, QStringLiteral("CLIENTE DESISTIU DA COMPRA"));
        EXPECT_EQ(valor(QStringLiteral("select trim(status) from nfe where cd_nota = ") + QString::number(cd)), QStringLiteral("Cancelado"));
    }
};

TEST_F(NotaDoPedidoEstoque, NotaDoPedidoNaoTiraDeNovoNemDevolveOQueNaoTirou) {
    ASSERT_EQ(estoque(), QStringLiteral("50"));
    const qint64 numero = pedido(10);
    EXPECT_EQ(estoque(), QStringLiteral("40"));
    EXPECT_EQ(vendidos(), QStringLiteral("10"));

    Tform_nota_fiscal_eletronica f;
    mostrar(f);
    // The note of the order: saved, saved again, deleted; the stock stays where the order left it.
    const qint64 nota = notaDoPedido(f, numero, QStringLiteral("50,00"));
    ASSERT_GT(nota, 0);
    EXPECT_EQ(valor(QStringLiteral("select sum(quant) from nfe_descricao where cd_nota = ") + QString::number(nota)), QStringLiteral("10"));
    EXPECT_EQ(estoque(), QStringLiteral("40"));
    regravar(f, nota, QStringLiteral("50,00"));
    EXPECT_EQ(estoque(), QStringLiteral("40"));
    excluirNaTela(f, nota);
    EXPECT_EQ(estoque(), QStringLiteral("40"));

    // Another note of the same order, authorised and then cancelled: nothing comes back either.
    const qint64 outra = notaDoPedido(f, numero, QStringLiteral("50,00"));
    ASSERT_NE(outra, nota);
    EXPECT_EQ(estoque(), QStringLiteral("40"));
    cancelarAutorizada(outra);
    EXPECT_EQ(estoque(), QStringLiteral("40"));

    // One more drink sold on a note typed by hand: 11 sold, 11 out of stock, whatever the report
    // or the stock is asked.
    const qint64 digitada = notaDigitada(f);
    EXPECT_EQ(estoque(), QStringLiteral("39"));
    EXPECT_EQ(vendidos(), QStringLiteral("11"));
    regravar(f, digitada, QStringLiteral("5,00"));
    EXPECT_EQ(estoque(), QStringLiteral("39"));
    EXPECT_EQ(vendidos(), QStringLiteral("11"));
    // Its cancellation gives its drink back, and its deletion does too.
    cancelarAutorizada(digitada);
    EXPECT_EQ(estoque(), QStringLiteral("40"));
    EXPECT_EQ(vendidos(), QStringLiteral("10"));
    const qint64 apagada = notaDigitada(f);
    EXPECT_EQ(estoque(), QStringLiteral("39"));
    excluirNaTela(f, apagada);
    EXPECT_EQ(estoque(), QStringLiteral("40"));
    EXPECT_EQ(vendidos(), QStringLiteral("10"));

    // The order cancelled at last gives its ten back: the stock is whole again.
    EXPECT_EQ(Cancelar_Pedido_Venda(numero), QString());
    EXPECT_EQ(estoque(), QStringLiteral("50"));
}

// A note of an order saved before the notes recorded what they took did take its goods out, as
// every note then did: its deletion and its rewrite give them back, and the rewrite, now a note of
// the order, takes nothing again.
TEST_F(NotaDoPedidoEstoque, NotaDeAntesDevolveOQueTirou) {
    const qint64 numero = pedido(10);
    ASSERT_EQ(estoque(), QStringLiteral("40"));
    for (const bool excluir : {false, true}) {
        SCOPED_TRACE(excluir ? "exclusão" : "regravação");
        const qint64 cd = 100 + (excluir ? 1 : 0);
        executar(QStringLiteral("insert into nfe (cd_nota, cliente, vendedor, data, status, cancelado, total, total_produtos, cd_pedido) "
                                "values (%1, 'MERCADO 50% BOM', 'Maria', '2026-12-10', '', 0, 50, 50, %2)")
                     .arg(cd)
                     .arg(numero));
        executar(QStringLiteral("insert into nfe_descricao (cd_nota, cd_desc, codigo, descricao, quant, unidade, unitario, desconto, total, "
                                "cfop, cst) values (%1, %1, '000040', 'REFRIGERANTE LATA', 10, 'UN', 5, 0, 50, '5102', '000')")
                     .arg(cd));
        // What the note took when it was saved.
        executar(QStringLiteral("update produtos set estoque = estoque - 10 where codigo = '000040'"));
        ASSERT_EQ(estoque(), QStringLiteral("30"));
        if (excluir) {
            Excluir_Nfe(cd);
        } else {
            Tform_nota_fiscal_eletronica f;
            mostrar(f);
            regravar(f, cd, QStringLiteral("50,00"));
            EXPECT_EQ(valor(QStringLiteral("select baixou_estoque from nfe where cd_nota = ") + QString::number(cd)), QStringLiteral("0"));
            // Deleted later, it gives back nothing more.
            Excluir_Nfe(cd);
        }
        EXPECT_EQ(estoque(), QStringLiteral("40"));
    }
}

} // namespace
