// The delivery payment screen and the payment moment chooser as the save opens them (by name),
// and the answers they leave in the delivery block.
#include "delivery/apoio_entrega.h"

#include "delivery/pagamento_entrega.h"
#include "people_purchases/procurar_clientes.h"
#include "delivery/unit_delivery_fim.h"
#include "people_purchases/unit_procurar_clientes.h"
#include "delivery/unit_selecionar_cliente.h"
#include "delivery/unit_selecionar_fpagto_delivery.h"
#include "sales/dialogos_fechamento.h"
#include "sales/unit_desconto.h"
#include "floor/unit_mesas_fim.h"
#include "sales/unit_selecionar_cliente_funcionario.h"
#include "shell/controles/unit_qrcode_pix.h"
#include "shell/principal/registro_telas.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Turns a test literal such as "57,50" or "60" into Currency through the parser the screens'
// amounts use. A text the parser does not accept becomes a default Currency instead of stopping
// the test, so the literals in the tables have to be well formed.
Currency R(const char *t) { return Valor_Entrega(QString::fromLatin1(t)).value_or(Currency()); }

using Passo = std::function<void(Tform_delivery_fim &)>;
// The key is captured by value and pressed later, once the payment screen exists. It is sent to
// the form itself, not to a chosen child widget.
Passo tecla(Qt::Key k) {
    return [k](Tform_delivery_fim &f) { QTest::keyClick(&f, k); };
}
// Only the pointer is kept until the step runs, so pass string literals, never the data of a
// temporary.
Passo digitar(const char *t) {
    return [t](Tform_delivery_fim &f) { QTest::keyClicks(&f, QString::fromLatin1(t)); };
}
void mais(Tform_delivery_fim &f) { f.bt_maisClick(); }
// Enters a banknote's value without adding it up: "50,00", mais, "10,00", mais gives 60,00
// received as a single cash tender.
Passo cedula(const char *v) {
    return [v](Tform_delivery_fim &f) { f.Cedula(QString::fromLatin1(v)); };
}

// Opens the payment screen with a script of steps and renders what it hands to the delivery block
// as text, so that a whole payment can be compared in one assertion.
class PagamentoEntrega : public EntregaTeste {
protected:
    void TearDown() override {
        // The dialog hooks are shared between tests, and a test may install lambdas that capture
        // its locals by reference. Resetting them here keeps a later test from calling into a dead
        // stack frame.
        Dialogos_Fechamento() = TDialogosFechamento{};
        EntregaTeste::TearDown();
    }
    // The screen as the save shows it; `acao` runs on it once it is up.
    int pagar(std::function<void(Tform_delivery_fim &)> acao) {
        // The handler has to be registered before Abrir, because Abrir returns only when the
        // screen has closed and the steps run in between.
        Quando_Abrir<Tform_delivery_fim>([acao](Tform_delivery_fim &f) {
            acao(f);
            // A screen the steps already confirmed or left keeps its own result. One still open is
            // rejected here, otherwise Abrir would go on waiting.
            if (f.isVisible()) f.reject();
        });
        return Registro_Telas().Abrir(QStringLiteral("Tform_delivery_fim"), form.get());
    }
    // One line per tender, in the order recorded: form, card brand, amount applied, amount
    // received. "DINHEIRO||57,50|60,00" has no brand and covers 57,50 out of 60,00 handed over; no
    // tenders gives an empty string.
    static QString linhas() {
        QStringList r;
        for (const TPagtoEntrega &p : Entrega().Pagamentos_Entrega)
            r << QStringLiteral("%1|%2|%3|%4").arg(p.fpagto, p.bandeira, p.valor.formatQ(2), p.recebido.formatQ(2));
        return r.join(QLatin1Char('\n'));
    }
};

// A panel's amount of a million or more reads back as itself (the total of a delivery is read from
// its sub-total and fee panels).
TEST(ValorEntrega, MilhoesVoltamComoForamEscritos) {
    // The cents are 1234567,89 and 1234567890,12, long enough for two and three thousands groups,
    // so a reader that copes with just one group fails here.
    for (const Currency v : {Currency::fromCents(123456789), Currency::fromCents(123456789012)})
        EXPECT_EQ(Valor_Entrega(Texto_Valor_Entrega(v)), v) << v.format();
    // A second comma makes the text no number at all; it must not be read as 1,2.
    EXPECT_FALSE(Valor_Entrega(QStringLiteral("1,2,3")).has_value());
}

// Each row drives the screen until the order is covered, checks what is displayed, confirms, and
// then checks the delivery block. Splitting the checks this way shows that the tenders are handed
// over by the confirmation and not by the tender keys.
TEST_F(PagamentoEntrega, TendersNoMotorComumEARespostaParaOSalvamento) {
    struct Caso {
        const char *nome;
        // The order total before any discount or surcharge; the amount due after them is `pagar`,
        // and `pago` is what was received. The change is the difference: 100,00 received for 52,00
        // due gives 48,00.
        Currency total;
        std::vector<Passo> passos;
        const char *linhas;
        const char *memo;
        Currency pagar, pago;
        const char *troco;
    };
    // Registers the dialog's answer first, then clicks, since the click opens the dialog. The
    // expected base ties this step to a case whose total is 60,00; 10% of it is 6,00, leaving
    // 54,00 due.
    const auto desconto = [](Tform_delivery_fim &f) {
        Quando_Abrir<Tform_desconto>([](Tform_desconto &d) {
            EXPECT_EQ(d.Hint, QStringLiteral("60,00")) << "the base is the order total";
            d.edit_desconto_porcento->setText(QStringLiteral("10"));
            QTest::keyClick(d.edit_desconto_porcento, Qt::Key_Return);
        });
        f.bt_descontoClick();
    };
    const auto acrescimo = [](Tform_delivery_fim &f) {
        Quando_Abrir<Tform_acrescimo>([](Tform_acrescimo &d) {
            // The surcharge is given in reais rather than as a percentage, so the focus moves to
            // that box before Enter is pressed in it: 50,00 + 2,00 = 52,00.
            d.edit_desconto_real->setFocus();
            d.edit_desconto_real->setText(QStringLiteral("2,00"));
            QTest::keyClick(d.edit_desconto_real, Qt::Key_Return);
        });
        f.bt_acrescimoClick();
    };
    // A tender key takes the typed amount, or all that is still missing when nothing is typed. For
    // 50,00, "20" and F3 put 20,00 on APLICATIVOS, and the bare F1 then takes the remaining 30,00
    // in cash.
    const Caso casos[] = {
        {"notas somadas e F1", R("57,50"), {cedula("50,00"), mais, cedula("10,00"), mais, tecla(Qt::Key_F1)},
         "DINHEIRO||57,50|60,00", "DINHEIRO R$ 60,00+", R("57,50"), R("60"), "2,50"},
        {"nada digitado paga o que falta", R("30"), {tecla(Qt::Key_Return)}, "DINHEIRO||30,00|30,00", "DINHEIRO R$ 30,00+", R("30"),
         R("30"), "0,00"},
        {"aplicativos e dinheiro", R("50"), {digitar("20"), tecla(Qt::Key_F3), tecla(Qt::Key_F1)},
         "APLICATIVOS||20,00|20,00\nDINHEIRO||30,00|30,00", "APLICATIVOS R$ 20,00+\nDINHEIRO R$ 30,00+", R("50"), R("50"), "0,00"},
        {"ticket e cortesia", R("25"), {digitar("10"), tecla(Qt::Key_F5), tecla(Qt::Key_F7)},
         "TICKET||10,00|10,00\nCORTESIA||15,00|15,00", "TICKET R$ 10,00+\nCORTESIA R$ 15,00+", R("25"), R("25"), "0,00"},
        {"desconto de 10% sobre 60,00", R("60"), {desconto, tecla(Qt::Key_F1)}, "DINHEIRO||54,00|54,00", "DINHEIRO R$ 54,00+", R("54"),
         R("54"), "0,00"},
        {"acréscimo de 2,00", R("50"), {acrescimo, digitar("100"), tecla(Qt::Key_F1)}, "DINHEIRO||52,00|100,00", "DINHEIRO R$ 100,00+",
         R("52"), R("100"), "48,00"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The cases share one delivery block, so the base is set again before each opening.
        Preparar_Pagamento_Entrega(c.total);
        const int r = pagar([&](Tform_delivery_fim &f) {
            EXPECT_EQ(f.lb_valor_Total->text(), QStringLiteral("VALOR TOTAL R$ ") + c.total.formatQ(2));
            EXPECT_TRUE(f.bt_cliente->isEnabled());
            for (const Passo &p : c.passos) p(f);
            EXPECT_TRUE(f.Pagamento().Completo());
            EXPECT_TRUE(f.p_panel1->isHidden());
            EXPECT_FALSE(f.bt_cliente->isEnabled()) << "CLIENTE, discount and surcharge come before the first tender";
            EXPECT_EQ(f.Memo1->toPlainText(), QString::fromUtf8(c.memo));
            // The Hint carries the bare number and the text carries it with its label; both have
            // to follow the same change.
            EXPECT_EQ(f.lb_troco->Hint, QString::fromLatin1(c.troco));
            EXPECT_EQ(f.lb_troco->text(), QStringLiteral("TROCO R$ ") + QString::fromLatin1(c.troco));
            EXPECT_TRUE(Entrega().Pagamentos_Entrega.empty()) << "nothing handed over before the confirmation";
            // Keys that tender do nothing once the order is covered; Esc no longer leaves.
            QTest::keyClick(&f, Qt::Key_F5);
            QTest::keyClick(&f, Qt::Key_Escape);
            EXPECT_TRUE(f.isVisible());
            QTest::keyClick(&f, Qt::Key_Return);
        });
        EXPECT_EQ(r, QDialog::Accepted);
        EXPECT_EQ(linhas(), QString::fromUtf8(c.linhas));
        // The base stays at the original total even with a discount: 60,00 here against 54,00 to
        // pay.
        EXPECT_EQ(Entrega().Base_Pagamento_Entrega, c.total);
        EXPECT_EQ(Entrega().Valor_Total_Pagar_Entrega, c.pagar);
        EXPECT_EQ(Entrega().Valor_Total_Pago_Entrega, c.pago);
    }
    EXPECT_EQ(valor(QStringLiteral("select count(*) from recebimento")), QStringLiteral("0")) << "the screen writes no receipt";
}

// Two SUCO at 8,00 make 16,00, so the total of 21,00 includes a fee of 5,00. Moving the customer
// to JARDIM raises the fee to 9,00 and the total to 25,00, which must reach the order form, the
// payment screen and the shared closing data alike.
TEST_F(PagamentoEntrega, ClienteDeOutroBairroMudaOValorDevido) {
    Tform_delivery &d = abrir();
    lancar(QStringLiteral("000018"), QStringLiteral("2"));
    ASSERT_EQ(d.lb_total->Hint, QStringLiteral("21,00"));
    const int r = pagar([&](Tform_delivery_fim &f) {
        EXPECT_EQ(f.lb_valor_Total->text(), QStringLiteral("VALOR TOTAL R$ 21,00"));
        EXPECT_EQ(f.bt_cliente->text(), QStringLiteral("CLIENTE"));
        Quando_Abrir<Tform_selecionar_cliente>([](Tform_selecionar_cliente &c) {
            EXPECT_FALSE(c.Novo_Cliente());
            c.edit_bairro->setEditText(QStringLiteral("JARDIM"));
            c.bt_confirmarClick();
        });
        // The customer is changed before any tender because the button is disabled from the first
        // tender on.
        f.bt_clienteClick();
        EXPECT_EQ(d.lb_total->Hint, QStringLiteral("25,00"));
        EXPECT_EQ(f.lb_valor_Total->text(), QStringLiteral("VALOR TOTAL R$ 25,00"));
        EXPECT_EQ(f.Hint, QStringLiteral("25,00"));
        EXPECT_EQ(Fechamento().Valor_Total_Pagar, R("25"));
        // Answered with Esc, the total is read again all the same.
        Quando_Abrir<Tform_selecionar_cliente>([](Tform_selecionar_cliente &c) { c.reject(); });
        f.bt_clienteClick();
        EXPECT_EQ(f.Pagamento().Total_Pagar(), R("25"));
        Fotografar(f, QStringLiteral("delivery_fim.png"));
        QTest::keyClick(&f, Qt::Key_F1);
        QTest::keyClick(&f, Qt::Key_Return);
    });
    EXPECT_EQ(r, QDialog::Accepted);
    EXPECT_EQ(linhas(), QStringLiteral("DINHEIRO||25,00|25,00"));
}

TEST_F(PagamentoEntrega, PixLevaOsDigitosDoPedidoERecusadoNaoRegistra) {
    // The identifier is the prefix plus the digits of the label, leading zeros kept. Punctuation
    // is dropped, so "1.234" below becomes ENTREGA1234.
    EXPECT_EQ(Id_Pix_Entrega(QStringLiteral("Entrega Nº: 042")), QStringLiteral("ENTREGA042"));
    // A Pix code carries the receiver's key, name and city, so all three are configured before the
    // QR is requested.
    db.b().pasta().definir(QStringLiteral("PIX_CHAVE"), QStringLiteral("loja@exemplo.com.br"));
    db.b().pasta().definir(QStringLiteral("PIX_BENEFICIARIO"), QStringLiteral("Loja Exemplo"));
    db.b().pasta().definir(QStringLiteral("PIX_CIDADE"), QStringLiteral("Campinas"));
    Tform_delivery &d = abrir();
    lancar(QStringLiteral("000018"));
    d.lb_pedido->setText(QStringLiteral("Entrega Nº: 1.234"));
    pagar([&](Tform_delivery_fim &f) {
        QString payload;
        Quando_Abrir<Tform_qrcode_pix>([&](Tform_qrcode_pix &q) {
            EXPECT_EQ(q.lb_valor->Hint, QStringLiteral("13,00"));
            q.reject();
        });
        // Nothing is typed, so F4 asks for the whole order: 8,00 plus the 5,00 fee is 13,00. After
        // the refusal the button must still work for a second attempt.
        QTest::keyClick(&f, Qt::Key_F4);
        EXPECT_TRUE(f.Pagamento().Linhas().empty()) << "a refused QR records nothing";
        EXPECT_TRUE(f.bt_pix->isEnabled());
        EXPECT_TRUE(f.p_display->text().isEmpty());
        Quando_Abrir<Tform_qrcode_pix>([&](Tform_qrcode_pix &q) {
            payload = q.Memo1->toPlainText();
            q.accept();
        });
        QTest::keyClick(&f, Qt::Key_F4);
        // In the Pix payload, 05 is the identifier's field and 11 its length: ENTREGA1234 has 7
        // letters and 4 digits.
        EXPECT_TRUE(payload.contains(QStringLiteral("0511ENTREGA1234"))) << payload.toStdString();
        EXPECT_EQ(f.Memo1->toPlainText(), QStringLiteral("PIX R$ 13,00+"));
        QTest::keyClick(&f, Qt::Key_Return);
    });
    EXPECT_EQ(linhas(), QStringLiteral("PIX||13,00|13,00"));
}

TEST_F(PagamentoEntrega, VoltarRemoveSoAsNotasDoNumeroProvisorio) {
    // The old rule read "the next delivery number" from parametros: 4241 + 1 is a real order here.
    db.executar(QStringLiteral("update parametros set cd_entrega=4241"));
    // Receivable 70 belongs to a real delivery number, so leaving the payment must not touch it.
    db.executar(QStringLiteral("insert into contas_receber (cd_creceber, cd_entrega, valor_titulo) values (70, 4242, 30)"));
    // Receivable 71 has the placeholder number, but in cd_pedido instead of cd_entrega. A cleanup
    // that matched the number in either column would wrongly delete it.
    db.executar(QStringLiteral("insert into contas_receber (cd_creceber, cd_pedido, valor_titulo) values (71, %1, 30)").arg(kProvisorio));
    // Entry 80 has the placeholder number under module PDV, and entry 81 below has module DELIVERY
    // under a real number. Only a row matching both number and module may be removed.
    db.executar(QStringLiteral("insert into lanc_funcionarios (cd_desc, cd_pedido, modulo, funcionario, valor) values (80, %1, 'PDV', 'LEO', 5)")
                    .arg(kProvisorio));
    db.executar(QStringLiteral("insert into lanc_funcionarios (cd_desc, cd_pedido, modulo, funcionario, valor) values (81, 4242, 'DELIVERY', 'LEO', 5)"));
    QStringList pedido;
    // Stands in for the customer's note dialog: it keeps its arguments for the assertions, writes
    // receivable 72 under the placeholder and returns the amount as accepted.
    Dialogos_Fechamento().Nota_Pendente = [&](QWidget *, const QString &cliente, const QString &v, const QString &hint) -> std::optional<Currency> {
        pedido = {cliente, v, hint};
        db.executar(QStringLiteral("insert into contas_receber (cd_creceber, cd_entrega, cliente, valor_titulo) values (72, %1, '%2', %3)")
                        .arg(kProvisorio)
                        .arg(cliente, Valor_Entrega(v)->toSqlQ()));
        return Valor_Entrega(v);
    };
    Dialogos_Fechamento().Procurar_Funcionario = [](QWidget *) -> std::optional<QString> { return QStringLiteral("JOAO"); };
    Preparar_Pagamento_Entrega(R("40"));
    // Starts at 0 so that the 1 expected after leaving shows that backing out sets it again.
    Fechamento().Emitir_Documento_Fiscal = 0;
    const int r = pagar([&](Tform_delivery_fim &f) {
        // An employee's pending note of 15,00.
        Quando_Abrir<Tform_selecionar_cliente_funcionario>([](Tform_selecionar_cliente_funcionario &c) { c.Button2->click(); });
        QTest::keyClicks(&f, QStringLiteral("15"));
        QTest::keyClick(&f, Qt::Key_F6);
        // The employee's debit is in the database as soon as F6 is answered, before the payment is
        // confirmed. That is why leaving the screen has to delete it.
        EXPECT_EQ(valor(QStringLiteral("select trim(historico) || '|' || trim(modulo) || '|' || trim(funcionario) || '|' || valor || '|' || "
                                       "trim(tipo) from lanc_funcionarios where cd_pedido=%1 and modulo='DELIVERY'")
                            .arg(kProvisorio)),
                  QStringLiteral("Consumo em DELIVERY|DELIVERY|JOAO|15.0000|Débito"));
        // A customer's pending note of 10,00, written by its dialog under the placeholder.
        Quando_Abrir<Tform_selecionar_cliente_funcionario>([](Tform_selecionar_cliente_funcionario &c) { c.Button1->click(); });
        // One F6 opens two windows in turn, the customer or employee chooser and then the customer
        // search, so both answers are registered before the key is pressed.
        Quando_Abrir<Tform_procurar_clientes>([](Tform_procurar_clientes &p) {
            EXPECT_EQ(p.Hint, QStringLiteral("NOTA_PENDENTE_DELIVERY"));
            p.Escolher(0);
        });
        QTest::keyClicks(&f, QStringLiteral("10"));
        QTest::keyClick(&f, Qt::Key_F6);
        EXPECT_EQ(pedido.value(2), QStringLiteral("NOTA_PENDENTE_DELIVERY"));
        EXPECT_EQ(pedido.value(1), QStringLiteral("10,00"));
        EXPECT_EQ(f.Memo1->toPlainText(), QStringLiteral("NOTA PENDENTE R$ 15,00+\nNOTA PENDENTE R$ 10,00+"));
        // 40,00 less 15,00 and 10,00 leaves 15,00 missing. Esc leaves the screen only while
        // something is missing, so the notes must not cover the order here.
        EXPECT_EQ(f.Pagamento().Faltam(), R("15"));
        QTest::keyClick(&f, Qt::Key_Escape);
    });
    EXPECT_EQ(r, QDialog::Rejected);
    EXPECT_EQ(Fechamento().Emitir_Documento_Fiscal, 1);
    EXPECT_TRUE(Entrega().Pagamentos_Entrega.empty());
    // Receivable 72, written by the customer's note, is gone.
    EXPECT_EQ(valor(QStringLiteral("select list(cd_creceber, ',') from (select cd_creceber from contas_receber order by cd_creceber)")),
              QStringLiteral("70,71")) << "a real order's receivable and the counter's stay";
    EXPECT_EQ(valor(QStringLiteral("select list(cd_desc, ',') from (select cd_desc from lanc_funcionarios order by cd_desc)")),
              QStringLiteral("80,81"));
}

// ---------------------------------------------------------------- payment moment

class MomentoPagamento : public EntregaTeste {
protected:
    // Opens the chooser by name and runs the action on it. A window the action left open is closed
    // with done(), as Esc does not close this one.
    int escolher(std::function<void(Tform_selecionar_fpagto_delivery &)> acao) {
        Quando_Abrir<Tform_selecionar_fpagto_delivery>([acao](Tform_selecionar_fpagto_delivery &m) {
            EXPECT_EQ(m.Hint, QStringLiteral("DELIVERY"));
            acao(m);
            if (m.isVisible()) m.done(QDialog::Rejected);
        });
        return Registro_Telas().Abrir(QStringLiteral("Tform_selecionar_fpagto_delivery"));
    }
};

TEST_F(MomentoPagamento, PadraoMomentoCarregadoECadaFormaDeEscolher) {
    struct Caso {
        const char *nome;
        QString antes;
        // Zero-based, while the stored texts count from 01: "03 - CLIENTE" highlights index 2.
        // With no stored moment, index 1 is highlighted.
        int destacada;  // highlighted on opening
        std::function<void(Tform_selecionar_fpagto_delivery &)> escolha;
        QString depois;
    };
    const Caso casos[] = {
        {"pedido novo, Enter na opção 2", {}, 1, [](auto &m) { QTest::keyClick(m.op[1], Qt::Key_Return); }, QStringLiteral("02 - MOTOBOY")},
        {"carregado 03, F9", QStringLiteral("03 - CLIENTE"), 2, [](auto &m) { QTest::keyClick(m.op[2], Qt::Key_F9); },
         QStringLiteral("03 - CLIENTE")},
        {"clique na 1 e duplo clique", {}, 1,
         [](auto &m) {
             QTest::mouseClick(m.label[0], Qt::LeftButton);
             // A single click already writes the choice into the delivery block while the window
             // stays open; the double click confirms and closes it.
             EXPECT_EQ(Entrega().Modalidade_Pagamento, QStringLiteral("01 - CAIXA"));
             EXPECT_EQ(m.Destacada(), 0);
             EXPECT_TRUE(m.op[0]->isChecked());
             EXPECT_FALSE(m.op[1]->isChecked());
             QTest::mouseDClick(m.panel[0], Qt::LeftButton);
         },
         QStringLiteral("01 - CAIXA")},
        {"carregado 01, clique no botão da 3 e Enter", QStringLiteral("01 - CAIXA"), 0,
         [](auto &m) {
             // Esc is not a way out.
             QTest::keyClick(&m, Qt::Key_Escape);
             EXPECT_TRUE(m.isVisible());
             m.op[2]->click();
             EXPECT_EQ(m.Destacada(), 2);
             // This is the keypad's Enter, a different Qt key from the Key_Return of the first
             // case, and both must confirm.
             QTest::keyClick(m.op[2], Qt::Key_Enter);
         },
         QStringLiteral("03 - CLIENTE")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Set before opening, because the highlighted option depends on it; this also replaces the
        // choice left by the previous case.
        Entrega().Modalidade_Pagamento = c.antes;
        const int r = escolher([&](Tform_selecionar_fpagto_delivery &m) {
            EXPECT_EQ(m.Destacada(), c.destacada);
            EXPECT_TRUE(m.op[c.destacada]->isChecked());
            EXPECT_EQ(m.label[1]->text(), QStringLiteral("02 - Pagamento na ENTREGA (Motoboy)"));
            if (c.antes.isEmpty()) Fotografar(m, QStringLiteral("delivery_momento_pagamento.png"));
            c.escolha(m);
            // The choice itself must have closed the window, otherwise escolher would close it as
            // Rejected.
            EXPECT_FALSE(m.isVisible());
        });
        EXPECT_EQ(r, QDialog::Accepted);
        EXPECT_EQ(Entrega().Modalidade_Pagamento, c.depois);
    }
}

} // namespace
