// The delivery screen's customer box holds only what the operator types: its prompt is never part
// of the text a click and a typed name search for, and the order takes the customer found, with
// its own address and district fee.
#include "delivery/apoio_gravar.h"

#include "people_purchases/unit_procurar_clientes.h"
#include "support/base/prazo_teste.h"
#include "support/janelas_teste.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {

class ClienteDigitado : public GravarEntregaTeste {
protected:
    void SetUp() override {
        GravarEntregaTeste::SetUp();
        // The first customer of the register, whom a search that finds nobody would put first.
        db.executar(QStringLiteral(
            "insert into clientes (cd_cliente, codigo, nome, telefone, endereco, numero, bairro, cidade, uf, tx_entrega_codigo) "
            "values (5, '000030', 'ALICE ANTUNES', '1150505050', 'RUA C', '3', 'CENTRO', 'SAO PAULO', 'SP', '01')"));
        db.executar(QStringLiteral(
            "insert into clientes (cd_cliente, codigo, nome, telefone, endereco, numero, bairro, cidade, uf, recebedor, "
            "tx_entrega_codigo) values (6, '000031', 'BRUNO MENDES', '1160606060', 'RUA DAS FLORES', '77', 'VILA NOVA', "
            "'SAO PAULO', 'SP', 'BRUNO', '03')"));
        db.executar(QStringLiteral("insert into clientes_enderecos (cd_desc, cd_cliente, endereco, numero, bairro, cidade, uf, "
                                   "recebedor, principal, tx_entrega_codigo) values (60, 6, 'RUA DAS FLORES', '77', 'VILA NOVA', "
                                   "'SAO PAULO', 'SP', 'BRUNO', 1, '03')"));
        db.executar(QStringLiteral("insert into bairros (codigo, bairro, valor, tempo, cd_empresa) values ('03', 'VILA NOVA', 12, '50 min', 1)"));
    }

    // The screen as its opener shows it: active, the focus where the settings put it.
    Tform_delivery &abrirAtiva() {
        Tform_delivery &f = abrir();
        f.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        return f;
    }
};

TEST_F(ClienteDigitado, CliqueNoClienteDeUmPedidoNovoENomeDigitadoAchamOClienteComEnderecoETaxa) {
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez == 0 ? "at the screen's opening" : "after a saved order");
        Tform_delivery &f = vez == 0 ? abrirAtiva() : *form;
        if (vez > 0) {
            // The payment screens of the save took the keyboard: it comes back to the screen.
            f.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        }
        // The prompt is no text of the box, and neither is the note's.
        EXPECT_TRUE(f.edit_cliente->text().isEmpty());
        EXPECT_EQ(f.edit_cliente->placeholderText(), Tform_delivery::kPlaceholderCliente);
        EXPECT_TRUE(f.memo_obs_pedido->toPlainText().isEmpty());
        EXPECT_EQ(f.memo_obs_pedido->placeholderText(), Tform_delivery::kObsPedido);

        // The operator clicks into the box towards its right end, where the prompt ends, and
        // types the name as it comes.
        QTest::mouseClick(f.edit_cliente, Qt::LeftButton, {}, QPoint(f.edit_cliente->width() - 40, f.edit_cliente->height() / 2));
        ASSERT_EQ(QApplication::focusWidget(), f.edit_cliente);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("BRUNO"));
        QString buscado;
        QString primeiro;
        auto busca = Quando_Abrir<Tform_procurar_clientes>([&](Tform_procurar_clientes &p) {
            buscado = p.Edit1->text();
            if (!p.Lista().empty()) primeiro = p.Lista().front().nome;
            // The operator's keys reach the search once it holds the keyboard; on a busy machine the
            // window system may hand it over after the window shows.
            if (!QTest::qWaitFor([&p] { return p.isActiveWindow() && QApplication::focusWidget() == p.Edit1; }, kPrazoTeste)) {
                ADD_FAILURE() << "a busca de clientes não recebeu o teclado";
                p.reject();
                return;
            }
            // Down to the list, Enter on its highlighted row.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(busca.usado());
        EXPECT_EQ(buscado, QStringLiteral("BRUNO"));
        EXPECT_EQ(primeiro, QStringLiteral("BRUNO MENDES"));
        EXPECT_EQ(f.edit_cliente->text(), QStringLiteral("BRUNO MENDES"));
        EXPECT_TRUE(f.memo_endereco->toPlainText().contains(QStringLiteral("RUA DAS FLORES"))) << f.memo_endereco->toPlainText().toStdString();
        EXPECT_EQ(f.lb_taxa->text(), QStringLiteral("R$ 12,00 "));

        lancar(QStringLiteral("000018"));
        QTest::keyClick(f.edit_codigo, Qt::Key_F9);
        const QString k = ultimoPedido();
        ASSERT_FALSE(k.isEmpty());
        EXPECT_EQ(pedido(QStringLiteral("cd_cliente || '|' || trim(cliente) || '|' || trim(rua) || '|' || trim(numero) || '|' || "
                                        "trim(bairro) || '|' || tx_entrega || '|' || subtotal || '|' || coalesce(trim(obs), 'nulo')"),
                         k),
                  QStringLiteral("6|BRUNO MENDES|RUA DAS FLORES|77|VILA NOVA|12.0000|8.0000|nulo"));
    }
}

} // namespace
