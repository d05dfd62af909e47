// Paying a table before its closing: the partial payments screen (F10) with its refusals, the
// card chooser left without OK and the deletion; the order-pad road (F11): the open pads, the
// pad collection's rules, several tenders, and an over-payment that gives change, records no
// more than the pads owe and opens the table's closing with nothing negative left to pay.

#include "../shell/apoio/inicio_apoio.h"
#include "apoio_fechamento.h"
#include "sales/cartoes.h"
#include "sales/salao.h"
#include "floor/telas.h"
#include "floor/unit_mesas.h"
#include "floor/unit_pagto_parcial.h"
#include "sales/unit_selecionar_cartao.h"
#include "shell/operadores/unit_senha.h"
#include "shell/operadores/usuarios.h"
#include "support/dialogos_teste.h"
#include "shell/controles/item_manual.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drives the paying of a table before its closing through real key presses on the table map, F10
// for partial payments and F11 for the order pads, then compares what the screens showed and what
// the database holds. SetUp seeds two tables with pad items, signs in the supervisor and opens the
// map. Screens are modal, so each test arms a handler before the key that opens the screen, and
// nested screens are armed from inside the handler of the one before. Handlers gather texts into a
// list that is compared once the key press has returned.
class PagamentoComanda : public FechamentoTeste {
protected:
    void SetUp() override {
        FechamentoTeste::SetUp();
        db.executar(QStringLiteral("delete from produtos_vendidos"));
        // Puts the item key counter far above the keys 1001 to 1004 inserted by hand below, so a
        // key drawn from it cannot meet them.
        db.executar(QStringLiteral("update parametros set cd_desc = 10000"));
        db.executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, estoque, venda, cobrar_taxa_servico) "
                                   "values (1, '10', 'X-BURGER', 10, 20, 1)"));
        db.executar(QStringLiteral("insert into mesas (cd_pedido, mesa, status) values (502, 13, 'ABERTO')"));
        // Table 12 (order 501) owes 20 on pad 15 and 22 on pad 16, with 10 percent service beside
        // them. Table 13 (order 502) has pad 20 unpaid and pad 30 already paid, which gives the
        // pad tests one pad to refuse for its table and one for having nothing open.
        const char *itens[] = {
            "(1001, 501, '10', 'X-BURGER', 1, 20, 20, 2, 0, '000015')",
            "(1002, 501, '10', 'X-BURGER', 1, 22, 22, 2.2, 0, '000016')",
            "(1003, 502, '10', 'X-BURGER', 1, 30, 30, 3, 0, '000020')",
            "(1004, 502, '10', 'X-BURGER', 1, 5, 5, 0.5, 1, '000030')",
        };
        for (const char *i : itens)
            db.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, total, "
                                       "tx_servico, pago, numero_comanda) values %1")
                            .arg(QLatin1String(i)));
        // A fatal failure inside a helper only leaves the helper. The macro makes it stop SetUp
        // too, so no test goes on without an operator signed in.
        ASSERT_NO_FATAL_FAILURE(entrarComoSupervisora());
        Operador().Usuario_Nome = QStringLiteral("MARIA");
        TCartao visa;
        visa.administradora = QStringLiteral("VISA");
        // Gives the card chooser an operator to pick, so a plain Enter in it yields VISA.
        Gravar_Cartao(visa);
        db.b().pasta().definir(QStringLiteral("porta_imp_caixa"), QStringLiteral("SEM_IMPRESSORA_TESTE"));
        Reiniciar_Salao();
        // Drops messages left by the preparation, because the tests read the first message by
        // position or ask whether a text was said.
        dialogosTeste().limpar();
        mapa = Form_Mesas();
        mapa->show();
    }
    // The floor state is reset before the base class takes down what it set up, the reverse of the
    // order in SetUp. The mapa pointer must not be used after this.
    void TearDown() override {
        Reiniciar_Salao();
        FechamentoTeste::TearDown();
    }
    // "FORMA|BANDEIRA|VALOR|MESA" of an order's partial payments, in key order.
    QString parciais(qint64 pedido = kPedido) {
        // The ordering sits in the inner select because list() joins rows as they arrive. The
        // coalesce matters for cash, which may have no card brand: a null there would turn the
        // whole concatenated row into null and the payment would vanish from the list. Two
        // payments read like "DINHEIRO||12.00|012 CARTÃO|VISA|8.00|012".
        return valor(QStringLiteral("select list(l, ' ') from (select trim(forma_pagamento) || '|' || trim(coalesce(bandeira, '')) || '|' || "
                                    "cast(valor as numeric(9,2)) || '|' || trim(mesa) as l from pagto_parcial where cd_pedido = %1 "
                                    "order by cd_desc)")
                         .arg(pedido))
            .trimmed();
    }
    QString mesa() { return valor(QStringLiteral("select trim(status) || '|' || coalesce(troco, '') from mesas where cd_pedido = 501")); }
    // Replaces the box's content by real key events and ends with Enter, so the screen reacts as
    // it does to an operator. With an empty text no character is sent and only the Enter arrives,
    // which is how the missing pad number is tested.
    static void digitar(QLineEdit *e, const QString &texto) {
        e->setFocus();
        e->clear();
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Return);
    }
    // Must be called before the key that opens the chooser. The choice is captured by value
    // because the handler runs after this function has returned.
    static void cartao(bool ok) {
        Quando_Abrir<Tform_selecionar_cartao>([ok](Tform_selecionar_cartao &c) { QTest::keyClick(&c, ok ? Qt::Key_Return : Qt::Key_Escape); });
    }
    // Obtained from Form_Mesas() in SetUp and not deleted by the fixture. Its edit_Codigo box is
    // where the tests send F10 and F11.
    Tform_mesas *mapa = nullptr;
};

TEST_F(PagamentoComanda, ParcialRecusasCartaoCanceladoEExclusao) {
    QStringList visto;
    // This body runs while the F10 press further down is still being handled, so capturing the
    // test's locals by reference is sound.
    Quando_Abrir<Tform_pagto_parcial>([&](Tform_pagto_parcial &f) {
        for (int i = 0; i < f.combo_mesa->count(); ++i) visto << f.combo_mesa->itemText(i);
        // Typed without its leading zero. The total must still be found, and the box reads "012"
        // when it is checked after the payments.
        f.combo_mesa->setEditText(QStringLiteral("12"));
        visto << f.lb_total->text();
        // Refused amounts, then a table that is not open.
        for (const char *v : {"0,00", "abc", "-5"}) {
            dialogosTeste().limpar();
            f.edit_valor->setText(QString::fromLatin1(v));
            QTest::keyClick(&f, Qt::Key_F2);
            visto << dialogosTeste().mensagens().at(0).texto + QLatin1Char('/') + f.edit_valor->text();
        }
        dialogosTeste().limpar();
        // Table 14 is not among the two the combo lists. The amount is a valid 10, so the refusal
        // can come only from the table.
        f.combo_mesa->setEditText(QStringLiteral("14"));
        f.edit_valor->setText(QStringLiteral("10"));
        QTest::keyClick(&f, Qt::Key_F2);
        visto << dialogosTeste().mensagens().at(0).texto;
        // The card chooser left with Esc records nothing; with Enter the card's operator.
        f.combo_mesa->setEditText(QStringLiteral("12"));
        // Index 2 is the card and index 0 the cash, as the recorded rows confirm.
        f.combo_forma_pagto->setCurrentIndex(2);
        f.edit_valor->setText(QStringLiteral("15"));
        cartao(false);
        QTest::keyClick(&f, Qt::Key_F2);
        visto << QString::number(f.DBGrid1->rowCount());
        // The amount is not typed again, so this also shows that leaving the chooser keeps the 15
        // in the box. A box back at zero would be refused and the grid would end with one row
        // instead of two.
        cartao(true);
        QTest::keyClick(&f, Qt::Key_F2);
        f.combo_forma_pagto->setCurrentIndex(0);
        f.edit_valor->setText(QStringLiteral("5,50"));
        QTest::keyClick(&f, Qt::Key_F2);
        visto << f.combo_mesa->currentText() << f.edit_valor->text() << QString::number(f.DBGrid1->rowCount())
              << f.DBGrid1->item(0, 1)->text();
        // Delete on the grid, confirmed.
        dialogosTeste().responder(true);
        f.DBGrid1->setFocus();
        f.DBGrid1->setCurrentCell(0, 0);
        QTest::keyClick(f.DBGrid1, Qt::Key_Delete);
        visto << QString::number(f.DBGrid1->rowCount());
        // The screen has to be closed here, otherwise the F10 press that opened it would not
        // return.
        QTest::keyClick(&f, Qt::Key_Escape);
    });
    QTest::keyClick(mapa->edit_Codigo, Qt::Key_F10);
    // The table's total is its bill as the closing reads it: 42,00 of items and 4,20 of service.
    EXPECT_EQ(visto, (QStringList{QStringLiteral("012"), QStringLiteral("013"), QStringLiteral("Total R$ 46,20"),
                                  QStringLiteral("Informe o valor do pagamento parcial/0,00"),
                                  // A text that is no number is refused by its box's name and kept to be typed again.
                                  Texto_Valor_Invalido(QStringLiteral("abc"), QStringLiteral("Valor R$")) + QStringLiteral("/abc"),
                                  QStringLiteral("Informe o valor do pagamento parcial/0,00"), QStringLiteral("Mesa: 014 fechada."),
                                  QStringLiteral("0"), QStringLiteral("012"), QStringLiteral("0,00"), QStringLiteral("2"),
                                  QStringLiteral("CARTÃO - VISA"), QStringLiteral("1")}));
    // The database is read as well as the grid, so the deletion is shown to have reached the
    // table. The decimal point comes from the SQL cast, while the screen writes a comma.
    EXPECT_EQ(parciais(), QStringLiteral("DINHEIRO||5.50|012"));
}

TEST_F(PagamentoComanda, SemPermissaoF10EF11PedemASenha) {
    TDadosOperador d;
    d.nome = QStringLiteral("ANA");
    d.senha = QStringLiteral("55");
    const auto ana = Gravar_Operador(d);
    ASSERT_TRUE(ana.has_value());
    // Swaps only the operator's code, after SetUp signed in the supervisor. The new operator was
    // saved with a name and a password and was given no permission.
    Operador().Usuario_Codigo = QString::number(*ana);
    int abertos = 0;
    // The prompt and the screens open inside the key's handler: when it returns, a screen has
    // opened or never will.
    for (const Qt::Key k : {Qt::Key_F10, Qt::Key_F11}) {
        Quando_Abrir<Tform_senha>([](Tform_senha &p) { QTest::keyClick(&p, Qt::Key_Escape); });
        // These two are optional because the expected result is that neither screen opens. If one
        // does, it is counted and rejected, so the test fails on the count rather than hanging in
        // a modal screen.
        auto parcial = Quando_Abrir<Tform_pagto_parcial>([&](Tform_pagto_parcial &f) { ++abertos; f.reject(); },
                                                         UsoTratador::Opcional);
        auto opcao = Quando_Abrir<Tform_opcao_comanda>([&](Tform_opcao_comanda &f) { ++abertos; f.reject(); },
                                                       UsoTratador::Opcional);
        QTest::keyClick(mapa->edit_Codigo, k);
        // Unused handlers are withdrawn before the next round. One left armed could answer the F11
        // opening expected at the end of the test.
        parcial.cancelar();
        opcao.cancelar();
    }
    EXPECT_EQ(abertos, 0);
    // The supervisor's password opens it.
    Quando_Abrir<Tform_senha>([](Tform_senha &p) {
        p.espera_ms = 0;
        QTest::keyClicks(p.edit_senha, QStringLiteral("1234"));
        QTest::keyClick(p.edit_senha, Qt::Key_Return);
    });
    // Armed together with the password handler because a single F11 press goes through both
    // screens. The count was 0 up to here, so 1 means this opening alone.
    Quando_Abrir<Tform_opcao_comanda>([&](Tform_opcao_comanda &f) { ++abertos; f.reject(); });
    QTest::keyClick(mapa->edit_Codigo, Qt::Key_F11);
    EXPECT_EQ(abertos, 1);
}

TEST_F(PagamentoComanda, ComandasEmAbertoEColetaDeComandas) {
    QStringList abertas;
    Quando_Abrir<Tform_opcao_comanda>([&](Tform_opcao_comanda &o) {
        // Armed before the Enter on row 0 that opens the list of pads. Each row is noted as pad,
        // table and total, the total being the items without service: 20,00 for pad 15, not 22,00.
        Quando_Abrir<Tform_consultar_comandas>([&](Tform_consultar_comandas &c) {
            for (int i = 0; i < c.DBGrid1->rowCount(); ++i)
                abertas << c.DBGrid1->item(i, 0)->text() + QLatin1Char('|') + c.DBGrid1->item(i, 1)->text() + QLatin1Char('|') +
                               c.DBGrid1->item(i, 2)->text();
            QTest::keyClick(&c, Qt::Key_Escape);
        });
        o.lista->setCurrentRow(0);
        QTest::keyClick(&o, Qt::Key_Return);
        // Looking the pads up must lead back to the options instead of ending them, which is why
        // Esc is still needed afterwards.
        abertas << (o.isVisible() ? QStringLiteral("opções abertas") : QStringLiteral("opções fechadas"));
        QTest::keyClick(&o, Qt::Key_Escape);
    });
    QTest::keyClick(mapa->edit_Codigo, Qt::Key_F11);
    // A pad whose items are all paid is not listed.
    EXPECT_EQ(abertas, (QStringList{QStringLiteral("000015|012|20,00"), QStringLiteral("000016|012|22,00"),
                                    QStringLiteral("000020|013|30,00"), QStringLiteral("opções abertas")}));

    // Built on the stack and used without the options screen. It is destroyed when the test body
    // ends, before TearDown resets the floor.
    Tform_mesas_fechar_comanda f(mapa);
    f.show();
    QStringList visto;
    // Notes each attempt as box text, row count, total and first message. An accepted pad leaves
    // the message part empty.
    const auto passo = [&](const char *numero) {
        dialogosTeste().limpar();
        digitar(f.Edit1, QString::fromLatin1(numero));
        visto << f.Edit1->text() + QLatin1Char('|') + QString::number(f.DBGrid1->rowCount()) + QLatin1Char('|') + f.lb_total->text() +
                     QLatin1Char('|') + (dialogosTeste().mensagens().empty() ? QString() : dialogosTeste().mensagens().at(0).texto);
    };
    // The first pad fixes the table at 012. Repeating it adds no row and says nothing, pad 20 is
    // refused as it belongs to table 013, pad 30 has only a paid item, and an empty box is asked
    // for. Refusals leave the total at 20,00, and pad 16 then brings it to 42,00.
    passo("15");
    passo("15");
    passo("20");
    passo("30");
    passo("");
    passo("16");
    EXPECT_EQ(visto, (QStringList{QStringLiteral("000015|1|TOTAL R$ 20,00|"), QStringLiteral("000015|1|TOTAL R$ 20,00|"),
                                  QStringLiteral("000020|1|TOTAL R$ 20,00|Permitido informar somente comandas da mesa: 012"),
                                  QStringLiteral("000030|1|TOTAL R$ 20,00|Comanda não encontrada."),
                                  QStringLiteral("|1|TOTAL R$ 20,00|Informe o número da comanda."),
                                  QStringLiteral("000016|2|TOTAL R$ 42,00|")}));
    EXPECT_EQ(f.lb_total->toolTip(), QStringLiteral("42,00"));
    dialogosTeste().responder(true);
    f.DBGrid1->setFocus();
    f.DBGrid1->setCurrentCell(0, 0);
    QTest::keyClick(f.DBGrid1, Qt::Key_Delete);
    EXPECT_EQ(f.DBGrid1->rowCount(), 1);
    EXPECT_EQ(f.lb_total->text(), QStringLiteral("TOTAL R$ 22,00"));
    // The list behind the grid must lose the same entry as the grid. With pad 15 gone, pad 16
    // moves to position 0 and the total falls from 42,00 to 22,00.
    EXPECT_EQ(f.comandas.at(0).comanda, QStringLiteral("000016"));
}

TEST_F(PagamentoComanda, VariasFormasMarcamAComandaPaga) {
    QStringList visto;
    // Three screens are nested here: the options, the pad collection and the payment. Enter on the
    // options list with no row chosen opens the collection, and F3 there starts the payment.
    Quando_Abrir<Tform_opcao_comanda>([&](Tform_opcao_comanda &o) {
        Quando_Abrir<Tform_mesas_fechar_comanda>([&](Tform_mesas_fechar_comanda &c) {
            Quando_Abrir<Tform_pagto_comanda>([&](Tform_pagto_comanda &p) {
                visto << p.memo_comandas->toPlainText() << p.lb_total_->toolTip();
                digitar(p.edit_valor, QStringLiteral("12"));
                // 12 of the 20,00 owed leaves 8 to pay, so the screen must still be open with one
                // row. The card tender of 8 then settles the pad.
                visto << QString::number(p.DBGrid1->rowCount()) << QString::number(p.isVisible());
                p.combo_forma_pagto->setCurrentIndex(2);
                cartao(true);
                digitar(p.edit_valor, QStringLiteral("8"));
            });
            digitar(c.Edit1, QStringLiteral("15"));
            QTest::keyClick(&c, Qt::Key_F3);
        });
        QTest::keyClick(o.lista, Qt::Key_Return);
    });
    QTest::keyClick(mapa->edit_Codigo, Qt::Key_F11);
    EXPECT_EQ(visto, (QStringList{QStringLiteral("000015"), QStringLiteral("20,00"), QStringLiteral("1"), QStringLiteral("1")}));
    EXPECT_EQ(parciais(), QStringLiteral("DINHEIRO||12.00|012 CARTÃO|VISA|8.00|012"));
    // Only the item of pad 15 changes to paid. 1004 was already paid in SetUp, and 1002 still owes
    // 22, which is what keeps the table from closing.
    EXPECT_EQ(valor(QStringLiteral("select list(cd_desc || ':' || pago) from (select * from mesas_descricao order by cd_desc)")),
              QStringLiteral("1001:1,1002:0,1003:0,1004:1"));
    EXPECT_TRUE(mesa().startsWith(QStringLiteral("CONTA|"))) << "the table is not paid in full: no closing";
}

TEST_F(PagamentoComanda, SobrepagamentoDaTrocoEAbreOFechamentoSemValorNegativo) {
    QStringList visto;
    Quando_Abrir<Tform_opcao_comanda>([&](Tform_opcao_comanda &o) {
        Quando_Abrir<Tform_mesas_fechar_comanda>([&](Tform_mesas_fechar_comanda &c) {
            Quando_Abrir<Tform_pagto_comanda>([&](Tform_pagto_comanda &p) {
                // Fixes the size of the window for the picture taken below.
                p.resize(560, 520);
                digitar(p.edit_valor, QStringLiteral("30"));
                Fotografar(p, QStringLiteral("pagamento_comanda.png"));
                // Armed only after the first tender, since 30 of 42,00 leaves 12 owed and opens
                // nothing. The tender of 20 settles the pads and opens the closing while its Enter
                // is still being handled.
                Quando_Abrir<Tform_mesas_fim>([&](Tform_mesas_fim &fim) {
                    // The hints carry the bare amounts: 42,00 already received for the pads and
                    // 4,20 of service still to pay. F1 pays that rest in cash and Enter confirms.
                    visto << fim.lb_pagto_parcial->Hint << fim.Hint;
                    QTest::keyClick(&fim, Qt::Key_F1);
                    QTest::keyClick(&fim, Qt::Key_Return);
                });
                digitar(p.edit_valor, QStringLiteral("20"));
                // Read after the closing has come and gone, so the change must still be on the
                // payment screen. It is therefore the last entry of the list.
                visto << p.lb_troco->text();
            });
            digitar(c.Edit1, QStringLiteral("15"));
            digitar(c.Edit1, QStringLiteral("16"));
            c.bt_iniciar->click();
        });
        QTest::keyClick(o.lista, Qt::Key_Return);
    });
    QTest::keyClick(mapa->edit_Codigo, Qt::Key_F11);
    // 50,00 tendered for 42,00: the second tender counts for 12,00; the change is said.
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Troco R$ 8,00")));
    EXPECT_EQ(visto, (QStringList{QStringLiteral("42,00"), QStringLiteral("4,20"), QStringLiteral("Troco R$ 8,00")}));
    // The closing took the partial payments, the service charge paid in cash; nothing negative.
    EXPECT_TRUE(mesa().startsWith(QStringLiteral("FECHADO|"))) << mesa().toStdString();
    EXPECT_EQ(contar(QStringLiteral("select count(*) from mesas_recebimento where valor < 0 or recebido < 0")), 0);
    EXPECT_EQ(contar(QStringLiteral("select count(*) from recebimento where valor < 0 or recebido < 0")), 0);
    // The cash of the closing, then the partial payments as received: 30,00 and what was still owed.
    EXPECT_EQ(pagamentos(QStringLiteral("mesas_recebimento")), QStringLiteral("DINHEIRO||4,20|4,20\nDINHEIRO||30,00|30,00\nDINHEIRO||12,00|12,00"));
}

} // namespace
