// The table closing: the tenders of every payment word and their rows, local and in the cloud;
// the fiscal hand-over and its undo; the pending-note chain; the signature line of the next bill.

#include "floor/apoio_fechamento.h"

#include "people_purchases/procurar_clientes.h"
#include "people_purchases/unit_procurar_clientes.h"
#include "sales/cartoes.h"
#include "sales/dialogos_fechamento.h"
#include "sales/salao.h"
#include "sales/unit_desconto.h"
#include "sales/unit_selecionar_cartao.h"
#include "sales/unit_selecionar_cliente_funcionario.h"
#include "printing/conta_mesa.h"
#include "printing/saida_texto.h"
#include "shell/controles/unit_qrcode_pix.h"
#include "shell/registro/gravar_registro.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <functional>

namespace {

using Passo = std::function<void(Tform_mesas_fim &)>;

// The step keeps the pointer, not a copy of the text, so pass a string literal or other storage
// that outlives the step.
Passo cedula(const char *v) {
    return [v](Tform_mesas_fim &f) { f.Cedula(QString::fromUtf8(v)); };
}
// Sends one character per Digito call, so "30" arrives as "3" and then "0", without going through
// key events.
Passo digitar(const char *v) {
    return [v](Tform_mesas_fim &f) {
        for (QChar c : QString::fromUtf8(v)) f.Digito(QString(c));
    };
}
// The key goes to the dialog itself rather than to a child widget, so it exercises the dialog's
// own shortcuts. In the scenarios F1 pays in cash, F3 by app, F4 by Pix, F5 by ticket and F7 as
// courtesy.
Passo tecla(Qt::Key k) {
    return [k](Tform_mesas_fim &f) { QTest::keyClick(&f, k); };
}
Passo mais() {
    return [](Tform_mesas_fim &f) { f.bt_maisClick(); };
}
// A card tender with the chooser answered by Enter on the first operator.
Passo cartao() {
    // The answer has to be armed before the click, because the chooser is opened and answered
    // while the click is still running.
    return [](Tform_mesas_fim &f) {
        Quando_Abrir<Tform_selecionar_cartao>([](Tform_selecionar_cartao &c) { QTest::keyClick(&c, Qt::Key_Return); });
        f.bt_creditoClick();
    };
}
// A Pix tender with the QR dialog, when it shows, answered OK or refused.
Passo pix(bool aceitar) {
    return [aceitar](Tform_mesas_fim &f) {
        Quando_Abrir<Tform_qrcode_pix>([aceitar](Tform_qrcode_pix &q) { aceitar ? q.accept() : q.reject(); });
        f.bt_pixClick();
    };
}

// One row of the payment table: the bill and its earlier partial payments, the steps played on the
// dialog, and then the texts expected from it. Amounts in the expected texts use the Brazilian
// format with a decimal comma.
struct Cenario {
    const char *nome;
    Currency sub, taxa, couvert;
    // Payments made before the closing. They lower what is still owed and reappear after the
    // dialog's own tenders in linhas, but not in memo.
    std::vector<TPagtoParcial> parciais;
    std::vector<Passo> passos;
    // One line per payment. VALOR is what the tender settles and RECEBIDO what was handed over, so
    // 70,00 in notes against a bill of 65,00 reads 65,00|70,00.
    const char *linhas;  // FPAGTO|BANDEIRA|VALOR|RECEBIDO
    const char *troco;
    // Shows the amount received per payment word, not the amount settled: a card tender of 100,00
    // on a bill of 65,00 stays CARTÃO R$ 100,00+.
    const char *memo;
    // Kept last with a default so that just the rows needing a Pix key have to mention it.
    bool pixChave = false;
};

// Adds nothing to the shared fixture; it gives these tests their own suite name, apart from
// NotaPendente.
class FechamentoMesa : public FechamentoTeste {};

// Runs every scenario against the same order and expects identical payment rows in
// mesas_recebimento, in recebimento and in the cloud copy.
TEST_F(FechamentoMesa, CenariosDePagamentoGravamAsLinhasLocaisEEspelhadas) {
    ligarNuvem();
    // Gives the card chooser an operator for Enter to pick. It is registered once, outside the
    // loop, because the cleanup between scenarios leaves the cards alone.
    Gravar_Cartao({0, QStringLiteral("VISA"), 0, Currency(), 30});
    // Some results worth tracing. Service and couvert: 80 plus 8 of service, less the 10 that F10
    // takes off, leaves 78. Card and cash: 30 on the card leaves 35, so 50 in cash settles 35 and
    // gives 15 change. A refused QR drops the typed 15, so F1 pays the full 65. When partials of
    // 40 and 25 already cover 65, F1 still records a cash row of 0,00.
    const Cenario casos[] = {
        {"vazio paga o que falta", R("65"), {}, {}, {}, {tecla(Qt::Key_F1)}, "DINHEIRO||65,00|65,00", "0,00", "DINHEIRO R$ 65,00+"},
        {"notas somadas com +", R("65"), {}, {}, {}, {cedula("50,00"), mais(), cedula("20,00"), mais(), tecla(Qt::Key_F1)},
         "DINHEIRO||65,00|70,00", "5,00", "DINHEIRO R$ 70,00+"},
        {"+ e o digitado somam", R("65"), {}, {}, {}, {cedula("50,00"), mais(), digitar("20"), tecla(Qt::Key_Return)},
         "DINHEIRO||65,00|70,00", "5,00", "DINHEIRO R$ 70,00+"},
        {"cartão e dinheiro", R("65"), {}, {}, {}, {digitar("30"), cartao(), digitar("50"), tecla(Qt::Key_F1)},
         "CARTÃO|VISA|30,00|30,00\nDINHEIRO||35,00|50,00", "15,00", "CARTÃO R$ 30,00+\nDINHEIRO R$ 50,00+"},
        {"cartão acima do que falta", R("65"), {}, {}, {}, {digitar("100"), cartao()}, "CARTÃO|VISA|65,00|100,00", "35,00",
         "CARTÃO R$ 100,00+"},
        {"aplicativos, ticket e cortesia", R("65"), {}, {}, {},
         {digitar("10"), tecla(Qt::Key_F3), digitar("20"), tecla(Qt::Key_F5), tecla(Qt::Key_F7)},
         "APLICATIVOS||10,00|10,00\nTICKET||20,00|20,00\nCORTESIA||35,00|35,00", "0,00",
         "APLICATIVOS R$ 10,00+\nTICKET R$ 20,00+\nCORTESIA R$ 35,00+"},
        {"pix sem chave", R("65"), {}, {}, {}, {tecla(Qt::Key_F4)}, "PIX||65,00|65,00", "0,00", "PIX R$ 65,00+"},
        {"pix com chave e QR aceito", R("65"), {}, {}, {}, {digitar("15"), pix(true), tecla(Qt::Key_F1)},
         "PIX||15,00|15,00\nDINHEIRO||50,00|50,00", "0,00", "PIX R$ 15,00+\nDINHEIRO R$ 50,00+", true},
        {"QR recusado não grava e limpa", R("65"), {}, {}, {}, {digitar("15"), pix(false), tecla(Qt::Key_F1)},
         "DINHEIRO||65,00|65,00", "0,00", "DINHEIRO R$ 65,00+", true},
        {"serviço e couvert", R("80"), R("8"), R("10"), {}, {tecla(Qt::Key_F10), tecla(Qt::Key_F1)}, "DINHEIRO||78,00|78,00",
         "0,00", "DINHEIRO R$ 78,00+"},
        {"parcial e o resto", R("65"), {}, {}, {{QStringLiteral("CARTÃO"), QStringLiteral("ELO"), R("20")}},
         {tecla(Qt::Key_F1)}, "DINHEIRO||45,00|45,00\nCARTÃO|ELO|20,00|20,00", "0,00", "DINHEIRO R$ 45,00+"},
        {"parciais cobrem a conta", R("65"), {}, {},
         {{QStringLiteral("PIX"), QString(), R("40")}, {QStringLiteral("DINHEIRO"), QStringLiteral("X"), R("25")}},
         {tecla(Qt::Key_F1)}, "DINHEIRO||0,00|0,00\nPIX||40,00|40,00\nDINHEIRO||25,00|25,00", "0,00", "DINHEIRO R$ 0,00+"},
    };
    for (const Cenario &c : casos) {
        SCOPED_TRACE(c.nome);
        // The scenarios share one database and one order number, so rows left by the previous one
        // would show up in the comparisons below.
        db.executar(QStringLiteral("delete from mesas_recebimento"));
        db.executar(QStringLiteral("delete from recebimento"));
        db.executar(QStringLiteral("delete from pagto_parcial"));
        nuvem(QStringLiteral("DELETE FROM recebimento"));
        // Written on each pass, with or without a key, so that the setting of one scenario does
        // not carry over into the next.
        db.b().pasta().definir(QStringLiteral("PIX_CHAVE"), c.pixChave ? QStringLiteral("loja@exemplo.com.br") : QString());
        db.b().pasta().definir(QStringLiteral("PIX_BENEFICIARIO"), QStringLiteral("Loja Exemplo"));
        db.b().pasta().definir(QStringLiteral("PIX_CIDADE"), QStringLiteral("Campinas"));
        // Starts at zero and sums the partials, because the dialog is given their total while the
        // individual rows are placed in pagto_parcial.
        Currency parciais;
        int k = 1;
        for (const TPagtoParcial &p : c.parciais) {
            // Numbering can restart at 1 for each scenario because the table was just emptied. The
            // three texts go into one arg call, which fills them in a single pass, so a percent
            // sign inside one is not taken for a placeholder.
            db.executar(QStringLiteral("insert into pagto_parcial (cd_desc, cd_pedido, forma_pagamento, bandeira, valor) "
                                       "values (%1, %2, '%3', '%4', %5)")
                            .arg(k++)
                            .arg(kPedido)
                            .arg(p.forma_pagamento, p.bandeira, p.valor.toSqlQ()));
            parciais += p.valor;
        }
        auto f = abrir(c.sub, c.taxa, c.couvert, parciais);
        // The steps share one dialog, so their order matters: an amount has to be typed before the
        // tender that uses it.
        for (const Passo &p : c.passos) p(*f);
        EXPECT_TRUE(f->Pagamento().Completo());
        EXPECT_TRUE(f->p_panel1->isHidden());
        EXPECT_EQ(f->Memo1->toPlainText(), QString::fromUtf8(c.memo));
        EXPECT_EQ(f->lb_troco->Hint, QString::fromUtf8(c.troco));
        // Read before the confirming Enter below: the rows are written as soon as the bill is
        // covered, not when the dialog is accepted.
        EXPECT_EQ(pagamentos(QStringLiteral("mesas_recebimento")), QString::fromUtf8(c.linhas));
        EXPECT_EQ(pagamentos(QStringLiteral("recebimento")), QString::fromUtf8(c.linhas));
        EXPECT_EQ(pagamentosNuvem(), QString::fromUtf8(c.linhas));
        // No fiscal document is requested in these scenarios, so each receipt must carry the MESAS
        // module and a cf of zero.
        EXPECT_EQ(valor(QStringLiteral("select count(*) from recebimento where modulo<>'MESAS' or cf<>0")), QStringLiteral("0"));
        // Enter confirms the completed closing.
        QTest::keyClick(f.get(), Qt::Key_Return);
        EXPECT_EQ(f->result(), QDialog::Accepted);
        // The messages are not cleared between scenarios, so this also covers the ones already
        // run. A failure prints their texts.
        EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join(QLatin1Char('\n')).toStdString();
    }
}

// Covers the entry field, a cancelled card, the discount button and leaving halfway, all on one
// dialog whose state carries from step to step.
TEST_F(FechamentoMesa, EntradaTeclasELimpar) {
    auto f = abrir(R("65"));
    // A typed dot is turned into the decimal comma. Backspace then removes just the 5 and leaves
    // the comma, letters are ignored, and Delete empties the field.
    QTest::keyClicks(f.get(), QStringLiteral("12.5"));
    EXPECT_EQ(f->p_display->text(), QStringLiteral("12,5"));
    QTest::keyClick(f.get(), Qt::Key_Backspace);
    EXPECT_EQ(f->Edit1->text(), QStringLiteral("12,"));
    QTest::keyClicks(f.get(), QStringLiteral("ab"));
    EXPECT_EQ(f->Edit1->text(), QStringLiteral("12,"));
    QTest::keyClick(f.get(), Qt::Key_Delete);
    EXPECT_EQ(f->Edit1->text(), QString());
    EXPECT_EQ(f->Pagamento().Soma(), Currency());
    // A card chooser closed with Esc records nothing.
    Quando_Abrir<Tform_selecionar_cartao>([](Tform_selecionar_cartao &c) { QTest::keyClick(&c, Qt::Key_Escape); });
    // With a card on file, the missing tender below comes from Esc and not from an empty list.
    Gravar_Cartao({0, QStringLiteral("VISA"), 0, Currency(), 30});
    QTest::keyClicks(f.get(), QStringLiteral("10"));
    f->bt_creditoClick();
    EXPECT_TRUE(f->Pagamento().Linhas().empty());
    // A cancelled chooser keeps the typed amount, unlike a refused Pix QR, which clears it. The
    // ticket below depends on this.
    EXPECT_EQ(f->Edit1->text(), QStringLiteral("10"));
    // Discount is offered only before the first tender.
    EXPECT_TRUE(f->bt_desconto->isEnabled());
    // The ticket takes the 10 still in the field, which leaves 65 - 10 = 55 owed.
    QTest::keyClick(f.get(), Qt::Key_F5);
    EXPECT_FALSE(f->bt_desconto->isEnabled());
    EXPECT_TRUE(f->p_desconto->isHidden());
    // The two trailing spaces are part of the label text and the comparison is exact.
    EXPECT_EQ(f->p_falta->text(), QStringLiteral("FALTAM R$ 55,00  "));
    // Esc while entering: nothing written, the table stays open.
    QTest::keyClick(f.get(), Qt::Key_Escape);
    EXPECT_EQ(f->result(), QDialog::Rejected);
    EXPECT_EQ(contar(QStringLiteral("select count(*) from mesas_recebimento")), 0);
    EXPECT_EQ(contar(QStringLiteral("select count(*) from recebimento")), 0);
}

// Follows a discount from its dialog to the label, the shared closing values and the table's
// record.
TEST_F(FechamentoMesa, DescontoNaTelaEOQueOChamadorLe) {
    auto f = abrir(R("80"), R("8"));
    // The discount applies to the subtotal without the service: 10% of 80 is 8, so 88 becomes 80.
    // Taken on 88 it would have given 79,20.
    Quando_Abrir<Tform_desconto>([](Tform_desconto &d) {
        d.edit_desconto_porcento->setText(QStringLiteral("10"));
        QTest::keyClick(d.edit_desconto_porcento, Qt::Key_Return);
    });
    f->bt_descontoClick();
    EXPECT_EQ(f->lb_valor_Total->text(), QStringLiteral("VALOR TOTAL R$ 80,00"));
    EXPECT_EQ(Fechamento().Valor_Total_Pagar, R("80"));
    QTest::keyClick(f.get(), Qt::Key_F1);
    EXPECT_EQ(f->lb_sub->Hint, QStringLiteral("80,00"));
    // The service charge stays at 8 here; the discount is kept apart from it.
    EXPECT_EQ(Salao().Valor_Taxa_Servico, R("8"));
    // A discount is stored as a positive amount. The fiscal test below stores a surcharge in the
    // same column as a negative one.
    EXPECT_EQ(valor(QStringLiteral("select exclusivo_contingencia from mesas where cd_pedido=%1").arg(kPedido)),
              QStringLiteral("8"));
}

TEST_F(FechamentoMesa, EmissaoFiscalMarcaOuDesfazTudoDaMesa) {
    ligarNuvem();
    // NFC-e issued: receipts flagged fiscal, the discount kept for a later re-issue.
    {
        // The trailing 1 asks for a fiscal document; the closings above leave it out and never
        // reach the issuer.
        auto f = abrir(R("80"), R("8"), {}, {}, 1);
        Quando_Abrir<Tform_acrescimo>([](Tform_acrescimo &d) {
            d.edit_desconto_real->setFocus();
            d.edit_desconto_real->setText(QStringLiteral("2,00"));
            QTest::keyClick(d.edit_desconto_real, Qt::Key_Return);
        });
        f->bt_acrescimoClick();
        QTest::keyClick(f.get(), Qt::Key_F1);
        // The surcharge of 2,00 reaches the issuer as a negative discount. Comparing the whole
        // list also proves that the issuer was called exactly once.
        EXPECT_EQ(emissor.chamadas, QStringList{QStringLiteral("NFCe|MESA|501|0,00|0|-2,00")});
        EXPECT_EQ(valor(QStringLiteral("select count(*) from recebimento where cf=1")), QStringLiteral("1"));
        EXPECT_EQ(valor(QStringLiteral("select exclusivo_contingencia from mesas where cd_pedido=%1").arg(kPedido)),
                  QStringLiteral("-2"));
        EXPECT_EQ(Emissao().Taxa_Servico_Venda, R("8"));
        QTest::keyClick(f.get(), Qt::Key_Return);
        EXPECT_EQ(f->result(), QDialog::Accepted);
    }
    // Failures, NFC-e and SAT: nothing of the key remains, locally or in the cloud.
    for (bool sat : {false, true}) {
        SCOPED_TRACE(sat);
        // The successful closing above used the same order, so its payments must go before the
        // failure is tested.
        db.executar(QStringLiteral("delete from mesas_recebimento"));
        db.executar(QStringLiteral("delete from recebimento"));
        // Seeds a sold item here and in the cloud, so that the zero counts after the failure prove
        // a deletion. The second pass can reuse key 901 because the failure of the first removed
        // it.
        db.executar(QStringLiteral("insert into produtos_vendidos (cd_desc, cd_pedido, codigo) values (901, %1, '10')").arg(kPedido));
        nuvem(QStringLiteral("DELETE FROM recebimento"));
        nuvem(QStringLiteral("INSERT INTO produtos_vendidos VALUES (901, %1, '10', 'X')").arg(kPedido));
        Variaveis().empresa.SAT_Ativado = sat;
        emissor.falhar = true;
        // Drops the messages of the previous pass, so the text found below belongs to this kind of
        // document.
        dialogosTeste().limpar();
        auto f = abrir(R("50"), {}, {}, {}, 1);
        f->Cedula(QStringLiteral("20,00"));
        // The app tender takes the 20 and F1 pays the other 30 in cash. That completes the bill
        // and triggers the failing issue, leaving the undo two tenders to remove.
        QTest::keyClick(f.get(), Qt::Key_F3);
        QTest::keyClick(f.get(), Qt::Key_F1);
        // No closing key was pressed: a failed issue makes the dialog reject and hide itself.
        EXPECT_EQ(f->result(), QDialog::Rejected);
        EXPECT_TRUE(f->isHidden());
        EXPECT_TRUE(dialogosTeste().disse(sat ? QStringLiteral("SAT sem resposta (erro 1099)")
                                              : QStringLiteral("NFC-e NÃO AUTORIZADA")));
        for (const char *t : {"mesas_recebimento", "recebimento", "produtos_vendidos"})
            EXPECT_EQ(contar(QStringLiteral("select count(*) from %1 where cd_pedido=%2").arg(QLatin1String(t)).arg(kPedido)), 0)
                << t;
        EXPECT_EQ(nuvem(QStringLiteral("SELECT COUNT(*) FROM recebimento WHERE CD_PEDIDO=%1").arg(kPedido)), QStringLiteral("0"));
        EXPECT_EQ(nuvem(QStringLiteral("SELECT COUNT(*) FROM produtos_vendidos WHERE cd_pedido=%1").arg(kPedido)),
                  QStringLiteral("0"));
        // A second closing writes a fresh set.
        emissor.falhar = false;
        // Closes the same order again. A single cash row of 50 shows that neither the 20 nor the
        // 30 of the failed attempt came back.
        auto g = abrir(R("50"), {}, {}, {}, 1);
        QTest::keyClick(g.get(), Qt::Key_F1);
        EXPECT_EQ(pagamentos(QStringLiteral("recebimento")), QStringLiteral("DINHEIRO||50,00|50,00"));
        EXPECT_EQ(pagamentosNuvem(), QStringLiteral("DINHEIRO||50,00|50,00"));
        EXPECT_EQ(pagamentos(QStringLiteral("mesas_recebimento")), QStringLiteral("DINHEIRO||50,00|50,00"));
    }
}

// With this setting at 1 the document request is ignored, yet the payment is still recorded as
// usual.
TEST_F(FechamentoMesa, ModuloFiscalDesligadoNaoEmiteNemGuardaDesconto) {
    db.b().pasta().definir(QStringLiteral("HABILITAR_MODULO_NFE"), QStringLiteral("1"));
    // The issuer is set to fail so that an unwanted call would also upset the closing, not just
    // the call list.
    emissor.falhar = true;
    auto f = abrir(R("30"), {}, {}, {}, 1);
    QTest::keyClick(f.get(), Qt::Key_F1);
    EXPECT_TRUE(emissor.chamadas.isEmpty());
    // The -1 stands in for a null column, so it shows that no discount was stored, not even a
    // zero.
    EXPECT_EQ(valor(QStringLiteral("select coalesce(exclusivo_contingencia, -1) from mesas where cd_pedido=%1").arg(kPedido)),
              QStringLiteral("-1"));
    EXPECT_EQ(pagamentos(QStringLiteral("recebimento")), QStringLiteral("DINHEIRO||30,00|30,00"));
}

// Having no issuer ends like a failed issue: the dialog is rejected and no receipt remains.
TEST_F(FechamentoMesa, SemEmissorInstaladoOFechamentoComDocumentoVoltaComAviso) {
    Definir_Emissor_Fiscal(nullptr);
    auto f = abrir(R("30"), {}, {}, {}, 1);
    QTest::keyClick(f.get(), Qt::Key_F1);
    EXPECT_EQ(f->result(), QDialog::Rejected);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("NFC-e NÃO EMITIDA")));
    EXPECT_EQ(contar(QStringLiteral("select count(*) from recebimento")), 0);
}

// Replaces the two dialog hooks of the pending-note chain with immediate answers, so F6 can run to
// its end without an operator.
class NotaPendente : public FechamentoTeste {
protected:
    // The base goes first because it prepares the database that the client is inserted into.
    void SetUp() override {
        FechamentoTeste::SetUp();
        db.executar(QStringLiteral("insert into clientes (cd_cliente, codigo, nome) values (1, '000007', 'ANA LIMA')"));
        // The pending-note dialog as its module will behave: it writes the receivable of the
        // amount it shows, here changed by the operator to 30,00.
        Dialogos_Fechamento().Nota_Pendente = [this](QWidget *, const QString &cliente, const QString &v,
                                                     const QString &hint) -> std::optional<Currency> {
            // Keeps what the closing passed to the hook so that a test can check it afterwards.
            pedido = {cliente, v, hint};
            // The receivable carries the order of the current table, which ties it to the closing
            // that may have to remove it.
            db.executar(QStringLiteral("insert into contas_receber (cd_creceber, cd_pedido, cliente, valor_titulo) "
                                       "values (1, %1, '%2', 30)")
                            .arg(Salao().Cd_Pedido_Mesa)
                            .arg(cliente));
            return R("30");
        };
        Dialogos_Fechamento().Procurar_Funcionario = [](QWidget *) -> std::optional<QString> { return QStringLiteral("JOAO"); };
    }
    void TearDown() override {
        // The hooks are global and one of them captures this fixture. Without the reset, a later
        // test could call into a destroyed object.
        Dialogos_Fechamento() = TDialogosFechamento{};
        FechamentoTeste::TearDown();
    }
    // Arms the answers for the next F6 and must be called before it. The client path needs two,
    // since choosing the client button opens the client search; the employee path gets its name
    // straight from the hook.
    static void escolher(bool cliente) {
        Quando_Abrir<Tform_selecionar_cliente_funcionario>([cliente](Tform_selecionar_cliente_funcionario &c) {
            (cliente ? c.Button1 : c.Button2)->click();
        });
        if (cliente)
            Quando_Abrir<Tform_procurar_clientes>([](Tform_procurar_clientes &p) { QTest::keyClick(p.DBGrid1, Qt::Key_Return); });
    }
    QStringList pedido;
};

// The note is offered with the full 65 because nothing was typed, but the hook returns 30, so 35
// remains owed.
TEST_F(NotaPendente, ClienteGravaOValorDaNotaEVoltarRemove) {
    auto f = abrir(R("65"));
    escolher(true);
    QTest::keyClick(f.get(), Qt::Key_F6);
    EXPECT_EQ(pedido, (QStringList{QStringLiteral("ANA LIMA"), QStringLiteral("65,00"), QStringLiteral("NOTA_PENDENTE_MESA")}));
    // The tender takes the receivable's amount.
    ASSERT_EQ(f->Pagamento().Linhas().size(), 1u);
    EXPECT_EQ(f->Pagamento().Linhas()[0].recebido, R("30"));
    EXPECT_EQ(f->p_falta->text(), QStringLiteral("FALTAM R$ 35,00  "));
    // The signature is requested as soon as the tender is taken, while the bill is still
    // incomplete.
    EXPECT_TRUE(Variaveis_Conta().Assinatura_Nota_Pendente);
    EXPECT_EQ(contar(QStringLiteral("select count(*) from contas_receber")), 1);
    // Going back must also remove the receivable, which was written while the closing was still
    // open.
    f->bt_voltarClick();
    EXPECT_EQ(contar(QStringLiteral("select count(*) from contas_receber")), 0);
    EXPECT_EQ(contar(QStringLiteral("select count(*) from mesas_recebimento")), 0);
}

// Three closings of the same order in turn, each checking what happens to the employee's entry or
// that none is made.
TEST_F(NotaPendente, FuncionarioLancadoERemovidoAoVoltarOuNaFalhaFiscal) {
    // Voltar after the employee's tender.
    {
        auto f = abrir(R("65"));
        QTest::keyClicks(f.get(), QStringLiteral("25"));
        escolher(false);
        QTest::keyClick(f.get(), Qt::Key_F6);
        // The amount is read as raw column text with four decimals, hence 25.0000 rather than
        // 25,00. The name comes from the hook in SetUp.
        EXPECT_EQ(valor(QStringLiteral("select trim(funcionario)||'|'||trim(historico)||'|'||trim(modulo)||'|'||cd_pedido||'|'||"
                                       "trim(tipo)||'|'||valor||'|'||trim(operador) from lanc_funcionarios")),
                  QStringLiteral("JOAO|Consumo em mesa|MESA|501|Débito|25.0000|MARIA"));
        QTest::keyClick(f.get(), Qt::Key_Escape);
        EXPECT_EQ(contar(QStringLiteral("select count(*) from lanc_funcionarios")), 0);
    }
    // The employee's tender completes the closing and the fiscal issue fails.
    {
        emissor.falhar = true;
        auto f = abrir(R("65"), {}, {}, {}, 1);
        escolher(false);
        // Nothing was typed, so the employee takes the whole 65. This completes the bill and calls
        // the failing issuer without an F1.
        QTest::keyClick(f.get(), Qt::Key_F6);
        EXPECT_EQ(f->result(), QDialog::Rejected);
        EXPECT_EQ(contar(QStringLiteral("select count(*) from lanc_funcionarios")), 0);
        EXPECT_EQ(contar(QStringLiteral("select count(*) from mesas_recebimento")), 0);
    }
    // Chooser closed with Esc: nothing.
    {
        emissor.falhar = false;
        // The flag is shared between closings and the earlier tenders may have raised it, so it is
        // lowered here to make the final check speak for this block alone.
        Variaveis_Conta().Assinatura_Nota_Pendente = false;
        auto f = abrir(R("65"));
        Quando_Abrir<Tform_selecionar_cliente_funcionario>(
            [](Tform_selecionar_cliente_funcionario &c) { QTest::keyClick(&c, Qt::Key_Escape); });
        QTest::keyClick(f.get(), Qt::Key_F6);
        EXPECT_TRUE(f->Pagamento().Linhas().empty());
        EXPECT_FALSE(Variaveis_Conta().Assinatura_Nota_Pendente);
    }
}

// The signature request outlives the closing dialog and is used up by the first bill built after
// it.
TEST_F(NotaPendente, AProximaContaImprimeAAssinaturaUmaVez) {
    auto f = abrir(R("65"));
    escolher(false);
    QTest::keyClick(f.get(), Qt::Key_F6);
    ASSERT_TRUE(f->Pagamento().Completo());
    QTest::keyClick(f.get(), Qt::Key_Return);
    // The test puts the table into its closed state directly, with totals that match the 65 just
    // paid.
    db.executar(QStringLiteral("update mesas set status='FECHADO', subtotal=65, total=65 where cd_pedido=%1").arg(kPedido));
    const QString assinatura = QStringLiteral("Ass. _______________________________");
    auto primeira = Montar_Conta_Mesa(QString::number(kPedido), true, Variaveis_Conta());
    // Stops the test here if no bill was built, since the next line dereferences it.
    ASSERT_TRUE(primeira);
    EXPECT_TRUE(Linhas_Texto(primeira->RLReport1, 40).contains(assinatura));
    // Same order and same arguments as the first call, so the missing line shows that making the
    // first bill cleared the request.
    auto segunda = Montar_Conta_Mesa(QString::number(kPedido), true, Variaveis_Conta());
    ASSERT_TRUE(segunda);
    EXPECT_FALSE(Linhas_Texto(segunda->RLReport1, 40).contains(assinatura));
}

} // namespace
