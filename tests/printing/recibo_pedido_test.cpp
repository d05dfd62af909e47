// The delivery receipts of local and iFood orders end to end: the printed lines at both widths
// against the golden files, the totals, coupon and payment lines, the customer block with and
// without address, a hostile iFood id, the one-shot marks, copies and destinations, and a real
// CUPS queue.

#include "apoio_impressao.h"
#include "printing/recibo_ifood.h"
#include "printing/recibo_pedido.h"
#include "printing/saida_pdf.h"
#include "printing/saida_texto.h"
#include "recibo_dados.h"
#include "recibo_exemplo.h"
#include "shell/comum/pix.h"
#include "shell/registro/empresa.h"
#include "support/empresa_teste.h"
#include "support/cups_teste.h"
#include "support/dialogos_teste.h"

#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The width comes from the mounted form itself, so a test cannot read a 32-column form at 40
// columns by mistake. The form is dereferenced at once, which is why most callers first assert
// that the result is Enviado.
QStringList linhas(const ReciboMontado &m) {
    return Linhas_Texto(m.form->RLReport1, m.form->quarentaColunas() ? 40 : 32);
}

// Joins the laid-out lines for substring searches. A phrase that the layout wraps over two lines
// is not found whole, so the expected fragments have to be short enough to stay on one line at the
// width under test.
QString texto(const ReciboMontado &m) { return linhas(m).join(QLatin1Char('\n')); }

// Reads the text as the generator stored it in the element, before any wrapping, so the lines of a
// block are still separated by carriage returns. An unknown element name makes elemento throw
// std::logic_error, so a misspelt slot fails the test instead of comparing as empty.
QString slot(const ReciboMontado &m, const char *nome) {
    return m.form->RLReport1.elemento(QString::fromLatin1(nome)).texto;
}

// One golden comparison: the order key, the table selector ("0" for a local order, "1" for an
// iFood one), the paper width and the file holding the expected lines. A local key is the delivery
// number as text, an iFood key is the order's text id.
struct CasoGolden {
    const char *orderid;
    const char *tabela;
    bool quarenta;
    const char *arquivo;
};

} // namespace

// Runs both kinds of order at both widths, so a change in the layout of either form shows up as a
// difference in the whole printout and not just in the fields that the other tests name.
TEST(ReciboPedido, LinhasIguaisAsGuardadas) {
    BancoTeste banco;
    Preencher_Entregas(banco);
    const CasoGolden casos[] = {
        {"31", "0", true, "recibo_entrega_40.txt"},
        {"31", "0", false, "recibo_entrega_32.txt"},
        {"b5e2c0de-7f1a-4c3e-9a44-1d2f3e4a5b6c", "1", true, "recibo_ifood_40.txt"},
        {"b5e2c0de-7f1a-4c3e-9a44-1d2f3e4a5b6c", "1", false, "recibo_ifood_32.txt"},
    };
    QTemporaryDir pasta;
    for (const CasoGolden &c : casos) {
        SCOPED_TRACE(c.arquivo);
        // A fresh set of variables for each case, because the mounting function receives them by
        // reference and leaves results in them, such as the Pix text in Texto_Aux.
        VariaveisConta v = Variaveis_Entrega();
        const ReciboMontado m =
            Montar_Recibo_Pedido(QString::fromLatin1(c.orderid), QString::fromLatin1(c.tabela), c.quarenta, v);
        // Must stop the test here on failure: the lines below go through m.form.
        ASSERT_EQ(m.resultado, ResultadoRecibo::Enviado);
        const QStringList l = linhas(m);
        EXPECT_EQ(l, Golden_Recibo(QString::fromLatin1(c.arquivo), l));

        // The same receipt on paper: every word of the printout is in the PDF.
        const QString pdf = pasta.filePath(QString::fromLatin1(c.arquivo) + QStringLiteral(".pdf"));
        ASSERT_EQ(Gerar_Pdf(m.form->RLReport1, pdf), ResultadoPdf::Gerado);
        // simplified() turns line breaks and runs of blanks into single blanks, so a fragment is
        // found even where the PDF text spreads it over columns or lines.
        const QString doPdf = Texto_Do_Pdf(pdf).simplified();
        for (const char *trecho : {"Valor Total R$", "Forma de pagamento", "Obrigado pela preferência!"})
            EXPECT_TRUE(doPdf.contains(QString::fromUtf8(trecho))) << trecho << "\n" << doPdf.toStdString();
    }
}

// Follows order 31 through the field values, then changes the settings and the order's own row
// step by step. The later parts build on the earlier ones: the grouping setting and the inserted
// fourth item stay in the database until the end of the test.
TEST(ReciboPedido, ValoresDaEntregaLocal) {
    BancoTeste banco;
    Preencher_Entregas(banco);
    VariaveisConta v = Variaveis_Entrega();
    const ReciboMontado m = Montar_Recibo_Pedido(QStringLiteral("31"), QStringLiteral("0"), true, v);
    ASSERT_EQ(m.resultado, ResultadoRecibo::Enviado);
    EXPECT_EQ(slot(m, "lb_numero_entrega"), QStringLiteral("Nº ENTREGA: 007"));
    // A local order leaves the order number slot empty; the iFood test below expects "PEDIDO
    // #4821" in the same slot.
    EXPECT_EQ(slot(m, "lb_numero_pedido"), QString());
    EXPECT_EQ(slot(m, "lb_tipo_entrega"), QStringLiteral("*MOTOBOY / DELIVERY*"));
    EXPECT_EQ(slot(m, "lb_data_hora"), QStringLiteral("05/03/2026 - 19:42:10 - Nº ENTREGA: 007"));
    EXPECT_EQ(slot(m, "lb_data_deli"), QStringLiteral("Data: 05/03/2026 Hora: 19:42:10"));
    EXPECT_EQ(slot(m, "lb_taxa_deli"), QStringLiteral("Entrega R$ 6,00"));
    // The amounts agree with one another: 85,50 of items plus 6,00 of delivery gives the 91,50
    // total, and the two payment lines further down, 50,00 and 41,50, add up to the same 91,50.
    EXPECT_EQ(slot(m, "lb_sub"), QStringLiteral("85,50"));
    EXPECT_EQ(slot(m, "lb_total"), QStringLiteral("91,50"));
    EXPECT_EQ(slot(m, "lb_troco"), QStringLiteral("8,50"));
    // The heading set at print time: 31 blanks between "Item" and "Total R$" on 40 columns.
    EXPECT_EQ(slot(m, "RLLabel5"), QStringLiteral("Qtd  Item") + QString(31, QLatin1Char(' ')) + QStringLiteral("Total R$"));
    // 9 characters of "Qtd  Item", 31 blanks and 8 of "Total R$" make 48. That is more than 40
    // because the heading is set in a proportional font, where a blank is narrower than most
    // letters.
    EXPECT_EQ(slot(m, "RLLabel5").size(), 48);
    EXPECT_EQ(slot(m, "lb_forma_pagamento"), QStringLiteral("DINHEIRO R$ 50,00\rCARTÃO VISA R$ 41,50"));
    // The whole block is one text with carriage returns between its lines. The double return
    // before the note leaves a blank line, and the address parts are joined by " - " with the
    // number following the street after a plain blank.
    EXPECT_EQ(slot(m, "lb_cliente"),
              QStringLiteral("CLIENTE: MARIA DAS GRAÇAS\rCPF/CNPJ: 123.456.789-09\r"
                             "End.: RUA DAS ACÁCIAS 250 - JARDIM AMÉRICA - APTO 12 - PERTO DA PADARIA - CAMPINAS\r"
                             "Telefone: (19) 99876-5432\rRecebedor: JOSÉ\r\r--> Obs: INTERFONE QUEBRADO"));
    EXPECT_EQ(slot(m, "lb_msg"), QStringLiteral("Obrigado pela preferência!"));
    // Options on lines of their own and extras on the last line at 40 columns.
    const QString t = texto(m);
    // The notes, options and flavours come from different rows, so finding all of these fragments
    // shows that the item, its options and the pizza lines were each read and laid out.
    for (const char *trecho : {"X-BURGUER", "Obs: sem cebola", "1 - BACON", "2 - OVO +R$2,50 CHEDDAR", "CALABRESA",
                               "QUATRO QUEIJOS", "+R$9,00 BORDA CATUPIRY", "52,50", "REFRIGERANTE 2L"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(trecho))) << trecho << "\n" << t.toStdString();

    // 32 columns: the date line alone, no delivery fee label, the customer code.
    VariaveisConta v32 = Variaveis_Entrega();
    const ReciboMontado m32 = Montar_Recibo_Pedido(QStringLiteral("31"), QStringLiteral("0"), false, v32);
    ASSERT_EQ(m32.resultado, ResultadoRecibo::Enviado);
    EXPECT_EQ(slot(m32, "lb_data_hora"), QStringLiteral("Data: 05/03/2026 Hora: 19:42:10"));
    // Asks whether the element exists instead of reading it, because reading an absent element
    // throws.
    EXPECT_FALSE(m32.form->RLReport1.temElemento(QStringLiteral("lb_taxa_deli")));
    // The 32-column bill's heading (18 blanks): the 40-column forms' longer one runs off 58 mm paper.
    EXPECT_EQ(slot(m32, "RLLabel5"), QStringLiteral("Qtd  Item") + QString(18, QLatin1Char(' ')) + QStringLiteral("Total R$"));
    EXPECT_LT(slot(m32, "RLLabel5").size(), slot(m, "RLLabel5").size());
    EXPECT_TRUE(slot(m32, "lb_cliente").startsWith(QStringLiteral("Nome: CLIENTE: 000012 - MARIA DAS GRAÇAS\r")));
    // Options joined on the item's line, the note under it, no extras.
    EXPECT_EQ(m32.form->Query_Descricao.dados.linha(0).texto(QStringLiteral("autoDescricao")),
              QStringLiteral("X-BURGUER BACON | OVO\r\nObs: sem cebola"));

    // Merged items: name and note only, one line per equal code, name and note.
    banco.pasta().definir(QStringLiteral("agrupar_itens_comanda_eletronicao"), QStringLiteral("1"));
    // The new row repeats the code, name and empty note of the soft drink already in the order, so
    // the two must merge: 2 more units at 8,00 bring the line to 3 units and 24,00.
    banco.executar(QStringLiteral("insert into pedidos_descricao (item, orderid, cd_entrega, cd_desc, codigo, nome, quantidade, "
                                  "unitario, total, complemento) values (4, '31', 31, 304, '40', 'REFRIGERANTE 2L', 2, 8, 16, '')"));
    VariaveisConta va = Variaveis_Entrega();
    const ReciboMontado ma = Montar_Recibo_Pedido(QStringLiteral("31"), QStringLiteral("0"), true, va);
    const QString ta = texto(ma);
    // Either four or five blanks after the quantity are accepted, so the check does not hang on
    // how the column position is rounded to characters.
    EXPECT_TRUE(ta.contains(QStringLiteral("3     REFRIGERANTE 2L")) || ta.contains(QStringLiteral("3    REFRIGERANTE 2L")))
        << ta.toStdString();
    EXPECT_TRUE(ta.contains(QStringLiteral("24,00"))) << ta.toStdString();
    EXPECT_FALSE(ta.contains(QStringLiteral("1 - BACON")));
    EXPECT_TRUE(ta.contains(QStringLiteral("+R$9,00 BORDA CATUPIRY")));  // pizzas keep their flavours

    // A benefit adds to the discount; the change is counted from the total.
    banco.executar(QStringLiteral("update pedidos set subtotal = 50, tx_entrega = 5, tx_adicionais = 0, desconto = 2, "
                                  "benefits_value = 10, troco_para = 50 where cd_entrega = 31"));
    const ReciboMontado mb = Montar_Recibo_Pedido(QStringLiteral("31"), QStringLiteral("0"), true, va);
    EXPECT_EQ(slot(mb, "lb_desconto"), QStringLiteral("12,00"));
    EXPECT_EQ(slot(mb, "lb_total"), QStringLiteral("43,00"));
    EXPECT_EQ(slot(mb, "lb_troco"), QStringLiteral("7,00"));
    // A null benefit has to count as zero, giving a discount of 0,00. The total then equals the
    // subtotal, 1234.56, and is printed with the thousands point; the change is 1300 - 1234.56 =
    // 65,44. tx_adicionais is still 0 from the update before.
    banco.executar(QStringLiteral("update pedidos set subtotal = 1234.56, tx_entrega = 0, desconto = 0, benefits_value = null, "
                                  "troco_para = 1300 where cd_entrega = 31"));
    const ReciboMontado mt = Montar_Recibo_Pedido(QStringLiteral("31"), QStringLiteral("0"), true, va);
    EXPECT_EQ(slot(mt, "lb_total"), QStringLiteral("1.234,56"));
    EXPECT_EQ(slot(mt, "lb_troco"), QStringLiteral("65,44"));
    EXPECT_EQ(slot(mt, "lb_desconto"), QStringLiteral("0,00"));
}

// What the company data screen stored is what the receipt's company block prints.
TEST(ReciboPedido, BlocoDaEmpresaComOsDadosGravados) {
    BancoTeste banco;
    Preencher_Entregas(banco);
    TArmazemMovimento armazem;
    EnderecoBanco e;
    // Opens the same embedded database file that the fixture filled, through the storage class of
    // the company screen, so the data takes the path it takes in the program and not a
    // hand-written update.
    e.embutido = true;
    e.caminho = banco.caminho();
    armazem.Abrir(e, QStringLiteral("SYSDBA"), QString());
    TDadosEmpresa d = Empresa_Valida();
    d.fantasia = QStringLiteral("CANTINA DA NONNA");
    d.logradouro = QStringLiteral("AVENIDA BRASIL");
    d.numero = QStringLiteral("1500");
    // With no complement the number is followed directly by the comma and the city, which is what
    // the expected start of the address line relies on. The city and state come from the valid
    // sample company.
    d.complemento.clear();
    d.telefone = QStringLiteral("(11) 3333-2222");
    QStringList erros;
    // The error list is filled by the save and shown on failure, so a validation rule that refuses
    // the sample data can be told apart from a printing problem.
    ASSERT_TRUE(Salvar_Dados_Empresa(armazem, d, &erros)) << erros.join('\n').toStdString();
    // The storage connection is closed before the receipt is mounted, so what is printed has to
    // come from what was written to the database and not from the open object.
    armazem.Fechar();

    // Default variables, without the values of the delivery fixture: the company name set above
    // can reach the receipt through the database alone.
    VariaveisConta v;
    const ReciboMontado m = Montar_Recibo_Pedido(QStringLiteral("31"), QStringLiteral("0"), true, v);
    ASSERT_EQ(m.resultado, ResultadoRecibo::Enviado);
    EXPECT_EQ(slot(m, "lb_fantasia"), QStringLiteral("CANTINA DA NONNA"));
    EXPECT_TRUE(slot(m, "lb_endereco").startsWith(QStringLiteral("AVENIDA BRASIL 1500, SÃO PAULO - SP")))
        << slot(m, "lb_endereco").toStdString();
    EXPECT_TRUE(slot(m, "lb_endereco").contains(QStringLiteral("TEL:(11) 3333-2222"))) << slot(m, "lb_endereco").toStdString();
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("empresa.pdf"));
    ASSERT_EQ(Gerar_Pdf(m.form->RLReport1, pdf), ResultadoPdf::Gerado);
    const QString texto = Texto_Do_Pdf(pdf).simplified();
    EXPECT_TRUE(texto.contains(QStringLiteral("CANTINA DA NONNA"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("AVENIDA BRASIL 1500"))) << texto.toStdString();
}

// Mounts two iFood orders with opposite payment cases: one scheduled and paid in cash on delivery
// with a shared coupon, the other already paid online with no benefit stored.
TEST(ReciboPedido, IfoodCupomPagamentoEAgendamento) {
    BancoTeste banco;
    Preencher_Entregas(banco);
    VariaveisConta v = Variaveis_Entrega();
    const ReciboMontado m = Montar_Recibo_Pedido(kIfoodAgendado, QStringLiteral("1"), true, v);
    ASSERT_EQ(m.resultado, ResultadoRecibo::Enviado);
    EXPECT_EQ(slot(m, "lb_numero_pedido"), QStringLiteral("PEDIDO #4821"));
    EXPECT_EQ(slot(m, "lb_tipo_entrega"), QStringLiteral("*DELIVERY AGENDADO 19/05/2021 18:30*"));
    // The iFood tables keep no discount of their own: the benefit is the discount.
    EXPECT_EQ(slot(m, "lb_desconto"), QStringLiteral("10,00"));
    // The two shares of the coupon, 6,00 and 4,00, add up to the 10,00 discount. The customer pays
    // with 50,00, so the change on a total of 45,00 is 5,00.
    EXPECT_EQ(slot(m, "lb_total"), QStringLiteral("45,00"));
    EXPECT_EQ(slot(m, "lb_troco"), QStringLiteral("5,00"));
    // The payment line shows the cash the customer hands over, not the total. The coupon text is
    // added to the same slot after an empty line.
    EXPECT_EQ(slot(m, "lb_forma_pagamento"),
              QStringLiteral("DINHEIRO R$ 50,00\r\rCupom desconto R$ 10,00 (IFOOD R$ 6,00 / LOJA R$ 4,00)"));
    // iFood items take their options from the delivery options table.
    EXPECT_TRUE(texto(m).contains(QStringLiteral("1 - PAO AUSTRALIANO")));

    // Paid online: method / brand / type; no benefit stored, no coupon and no discount.
    const ReciboMontado o = Montar_Recibo_Pedido(kIfoodHostil, QStringLiteral("1"), true, v);
    ASSERT_EQ(o.resultado, ResultadoRecibo::Enviado);
    // An order paid online prints the words of its payment instead of an amount, and owes no
    // change.
    EXPECT_EQ(slot(o, "lb_forma_pagamento"), QStringLiteral("CREDIT / MASTERCARD / ONLINE"));
    EXPECT_EQ(slot(o, "lb_desconto"), QStringLiteral("0,00"));
    EXPECT_EQ(slot(o, "lb_troco"), QStringLiteral("0,00"));
    EXPECT_EQ(slot(o, "lb_tipo_entrega"), QStringLiteral("*RETIRAR IMEDIATO*"));
}

// Calls the rule functions directly, without a database or a form, to cover combinations that the
// sample orders do not hold.
TEST(ReciboPedido, RegrasDoIfoodEDoTipo) {
    const Currency z;
    // Amounts are given in cents, so r(1000) is R$ 10,00.
    const auto r = [](int c) { return Currency::fromCents(c); };
    // When one party carries the whole benefit the coupon names it as responsible; the split form
    // with two amounts, seen in the test above, is for a benefit shared by both.
    EXPECT_EQ(Beneficio_Ifood(r(1000), QStringLiteral("IFOOD"), r(1000), QString(), z).cupom,
              QStringLiteral("Cupom desconto R$ 10,00 (Responsável: IFOOD)"));
    EXPECT_EQ(Beneficio_Ifood(r(500), QString(), z, QStringLiteral("LOJA"), r(500)).cupom,
              QStringLiteral("Cupom desconto R$ 5,00 (Responsável: LOJA)"));
    // A benefit without shares still counts as discount but prints no coupon.
    const BeneficioIfood semPartes = Beneficio_Ifood(r(700), QString(), z, QString(), z);
    EXPECT_EQ(semPartes.valor, r(700));
    EXPECT_TRUE(semPartes.cupom.isEmpty());
    // Without a benefit the share is ignored: the 1,00 attributed to IFOOD neither becomes a
    // discount nor prints a coupon.
    const BeneficioIfood nenhum = Beneficio_Ifood(std::nullopt, QStringLiteral("IFOOD"), r(100), QString(), z);
    EXPECT_EQ(nenhum.valor, z);
    EXPECT_TRUE(nenhum.cupom.isEmpty());
    // The payment method is trimmed before it is compared. With no cash amount given, the
    // formatted total passed as the last argument is printed instead.
    EXPECT_EQ(Pagamento_Ifood(QStringLiteral(" CASH "), QString(), QString(), z, QStringLiteral("1.234,56")),
              QStringLiteral("DINHEIRO R$ 1.234,56"));

    // The number is padded with zeros to at least three digits and longer numbers are kept whole:
    // 7 gives 007, 1234 stays 1234.
    EXPECT_EQ(Linha_Numero_Entrega(7), QStringLiteral("Nº ENTREGA: 007"));
    EXPECT_EQ(Linha_Numero_Entrega(1234), QStringLiteral("Nº ENTREGA: 1234"));
    // For consumption on the premises the last argument is printed after the words, trimmed of its
    // blanks.
    EXPECT_EQ(Tipo_Entrega(QStringLiteral("INDOOR"), QString(), QString(), QStringLiteral(" 5 ")),
              QStringLiteral("*CONSUMO INTERNO 5*"));
    EXPECT_EQ(Tipo_Entrega(QStringLiteral("TAKEOUT"), QStringLiteral("SCHEDULED"), QStringLiteral("19/05/2021 18:30"), QString()),
              QStringLiteral("*RETIRAR AGENDADO 19/05/2021 18:30*"));
    // A type outside the known ones leaves just the two asterisks; even the immediate mark is
    // dropped.
    EXPECT_EQ(Tipo_Entrega(QStringLiteral("BALCAO"), QStringLiteral("IMMEDIATE"), QString(), QString()), QStringLiteral("**"));
}

// Order 32 is the bare case: a customer with no address, telephone, receiver or note. It is also
// the order used for the Pix code, which needs the key, the beneficiary and the city all set.
TEST(ReciboPedido, ClienteSemEnderecoEPixDoTotal) {
    BancoTeste banco;
    Preencher_Entregas(banco);
    banco.pasta().definir(QStringLiteral("PIX_CHAVE"), QStringLiteral("+5511999999999"));
    banco.pasta().definir(QStringLiteral("PIX_BENEFICIARIO"), QStringLiteral("Pizzaria Bella Nápoli"));
    banco.pasta().definir(QStringLiteral("PIX_CIDADE"), QStringLiteral("São Paulo"));
    for (bool quarenta : {true, false}) {
        SCOPED_TRACE(quarenta ? "40" : "32");
        VariaveisConta v = Variaveis_Entrega();
        const ReciboMontado m = Montar_Recibo_Pedido(QStringLiteral("32"), QStringLiteral("0"), quarenta, v);
        ASSERT_EQ(m.resultado, ResultadoRecibo::Enviado);
        EXPECT_EQ(slot(m, "lb_numero_entrega"), QStringLiteral("Nº ENTREGA: 1234"));
        EXPECT_EQ(slot(m, "lb_tipo_entrega"), QStringLiteral("*RETIRAR IMEDIATO*"));
        // No address part: no stray separators; no telephone, receiver or note lines.
        const QString cliente = slot(m, "lb_cliente");
        // Two lines are the name and the address label; a separator left behind for an empty field
        // would add a third.
        EXPECT_EQ(cliente.split(QLatin1Char('\r')).size(), 2);
        EXPECT_TRUE(cliente.endsWith(QStringLiteral("\rEnd.: "))) << cliente.toStdString();
        EXPECT_EQ(slot(m, "lb_troco"), QStringLiteral("0,00"));
        EXPECT_EQ(slot(m, "lb_forma_pagamento"), QStringLiteral("PIX R$ 18,00"));
        const QString t = texto(m);
        EXPECT_TRUE(t.contains(quarenta ? QStringLiteral("CLIENTE: JOÃO") : QStringLiteral("Nome: CLIENTE: 000005 - JOÃO")))
            << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("PASTEL DE")));

        // The Pix code asks for the printed total with the delivery number as the transaction id.
        const Elemento &qr = m.form->RLReport1.elemento(QStringLiteral("img_qrcode"));
        EXPECT_TRUE(qr.visivel);
        EXPECT_EQ(m.form->RLReport1.bandaDe(QStringLiteral("img_qrcode")).altura, 150);
        // Mounting leaves the payload in v.Texto_Aux. It is compared with one built here from the
        // raw settings, the number 1234 and 18,00, so accents in the name and city go through the
        // same conversion on both sides.
        EXPECT_EQ(v.Texto_Aux, Gerar_Pix_Copia_Cola(QStringLiteral("+5511999999999"), QStringLiteral("Pizzaria Bella Nápoli"),
                                                    QStringLiteral("São Paulo"), QStringLiteral("1234"),
                                                    Currency::fromUnits(18)));
        QTemporaryDir pasta;
        const QString pdf = pasta.filePath(QStringLiteral("pix.pdf"));
        ASSERT_EQ(Gerar_Pdf(m.form->RLReport1, pdf), ResultadoPdf::Gerado);
        // Reads the code back from the finished page, which also catches a picture that is drawn
        // too small or cut and so no longer decodes.
        const QList<QByteArray> codigos = Qr_Codes_Do_Pdf(pdf);
        ASSERT_EQ(codigos.size(), 1);
        EXPECT_EQ(codigos[0], v.Texto_Aux.toUtf8());
    }
    // One Pix setting missing: no QR code.
    banco.pasta().definir(QStringLiteral("PIX_CIDADE"), QStringLiteral("  "));
    VariaveisConta v = Variaveis_Entrega();
    const ReciboMontado m = Montar_Recibo_Pedido(QStringLiteral("32"), QStringLiteral("0"), true, v);
    EXPECT_FALSE(m.form->RLReport1.elemento(QStringLiteral("img_qrcode")).visivel);
    EXPECT_TRUE(v.Texto_Aux.isEmpty());
}

// Passes order ids that contain quotes and SQL text. They must be treated as plain values: no row
// changes, no receipt is produced, and no state meant for the next receipt is used up.
TEST(ReciboPedido, IdHostilNaoMudaNadaNemImprimeOutroPedido) {
    BancoTeste banco;
    Preencher_Entregas(banco);
    // Row counts of the local and iFood order tables and of their items, taken as a list so that
    // one comparison covers all four.
    const auto contagens = [&] {
        return QStringList{banco.valor(QStringLiteral("select count(*) from pedidos")),
                           banco.valor(QStringLiteral("select count(*) from pedidos_descricao")),
                           banco.valor(QStringLiteral("select count(*) from ifood_pedidos")),
                           banco.valor(QStringLiteral("select count(*) from ifood_pedidos_descricao"))};
    };
    const QStringList antes = contagens();
    VisualizadorTeste tela;
    // Sending to the screen with a printer configured means that a receipt mounted by mistake
    // would reach tela.pdfs, so the empty list below is a real check.
    banco.pasta().definir(QStringLiteral("porta_imp_delivery"), QStringLiteral("EPSON_ENTREGA_INEXISTENTE"));
    banco.pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("TELA"));

    const QString hostis[] = {QStringLiteral("' or '1'='1"), QStringLiteral("'; delete from pedidos; --"),
                              QStringLiteral("x' or '1'='1'; delete from pedidos"),
                              QStringLiteral("1' union select orderid from pedidos where '1'='1")};
    for (const QString &id : hostis) {
        SCOPED_TRACE(id.toStdString());
        VariaveisConta v = Variaveis_Entrega();
        // Set before the calls so that the check after them can show it was not spent on a receipt
        // that was not printed.
        v.Assinatura_Nota_Pendente = true;
        EXPECT_EQ(Impressao_Pedido(id, QStringLiteral("1"), v), ResultadoRecibo::NadaAImprimir);
        EXPECT_EQ(Impressao_Pedido_32(id, QStringLiteral("0"), v), ResultadoRecibo::NadaAImprimir);
        EXPECT_TRUE(v.Assinatura_Nota_Pendente);
    }
    EXPECT_TRUE(tela.pdfs.empty());
    EXPECT_EQ(contagens(), antes);

    // The order whose id really is hostile text prints its own receipt and no other.
    VariaveisConta v = Variaveis_Entrega();
    EXPECT_EQ(Impressao_Pedido(kIfoodHostil, QStringLiteral("1"), v), ResultadoRecibo::Enviado);
    ASSERT_EQ(tela.pdfs.size(), 1u);
    QTemporaryDir pasta;
    // The preview is caught as bytes while the text reader takes a path, so the PDF is written to
    // a file and closed, which flushes it, before being read.
    QFile f(pasta.filePath(QStringLiteral("hostil.pdf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(tela.pdfs[0]);
    f.close();
    const QString lido = Texto_Do_Pdf(f.fileName());
    EXPECT_TRUE(lido.contains(QStringLiteral("AÇAÍ 500ML"))) << lido.toStdString();
    // These are items of other orders in the fixture; finding one here would mean that the id
    // matched more than its own order.
    EXPECT_FALSE(lido.contains(QStringLiteral("X-SALADA")));
    EXPECT_FALSE(lido.contains(QStringLiteral("X-BURGUER")));
    EXPECT_EQ(contagens(), antes);
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
}

// Walks one set of variables through a series of calls, each starting from the marks left by the
// one before, so the order of the steps matters. Imprimir_Sem_Perguntar skips the question once;
// Assinatura_Nota_Pendente adds the signature line to one printed receipt.
TEST(ReciboPedido, MarcasDeUmaVezPerguntaENenhuma) {
    BancoTeste banco;
    Preencher_Entregas(banco);
    VisualizadorTeste tela;
    VariaveisConta v = Variaveis_Entrega();

    // Printer "Nenhuma" (the default): nothing, nothing said; the ask mark is cleared and the
    // signature mark left for the receipt that does print.
    v.Imprimir_Sem_Perguntar = true;
    v.Assinatura_Nota_Pendente = true;
    EXPECT_EQ(Impressao_Pedido(QStringLiteral("31"), QStringLiteral("0"), v), ResultadoRecibo::SemImpressora);
    EXPECT_FALSE(v.Imprimir_Sem_Perguntar);
    EXPECT_TRUE(v.Assinatura_Nota_Pendente);

    // The name does not have to exist as a printer because the output goes to the screen; it has
    // to be something other than the default that means no printer.
    banco.pasta().definir(QStringLiteral("porta_imp_delivery"), QStringLiteral("EPSON_ENTREGA_INEXISTENTE"));
    banco.pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("TELA"));
    banco.pasta().definir(QStringLiteral("PERGUNTAR_IMPRIMIR"), QStringLiteral("1"));
    // Declined: nothing happens and the signature mark stays.
    dialogosTeste().responder(false);
    // The skip mark was already cleared by the first call, so this one does ask, and the answer
    // queued above refuses it.
    EXPECT_EQ(Impressao_Pedido(QStringLiteral("31"), QStringLiteral("0"), v), ResultadoRecibo::Recusado);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Deseja imprimir?")));
    EXPECT_TRUE(v.Assinatura_Nota_Pendente);
    EXPECT_TRUE(tela.pdfs.empty());
    // Forgets the question recorded so far; otherwise the check after the next call would find the
    // old one.
    dialogosTeste().limpar();

    // From an explicit print command: not asked; the first receipt carries the signature line.
    v.Imprimir_Sem_Perguntar = true;
    EXPECT_EQ(Impressao_Pedido(QStringLiteral("31"), QStringLiteral("0"), v), ResultadoRecibo::Enviado);
    EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("Deseja imprimir?")));
    EXPECT_FALSE(v.Assinatura_Nota_Pendente);
    // The next one asks again and has no signature line.
    dialogosTeste().responder(true);
    EXPECT_EQ(Impressao_Pedido_32(QStringLiteral("31"), QStringLiteral("0"), v), ResultadoRecibo::Enviado);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Deseja imprimir?")));
    // Of the four calls so far, two printed: the one without a printer and the refused one left no
    // PDF. The order in the list is the order of printing, which the signature checks below depend
    // on.
    ASSERT_EQ(tela.pdfs.size(), 2u);
    QTemporaryDir pasta;
    QStringList lidos;
    for (int i = 0; i < 2; ++i) {
        QFile f(pasta.filePath(QStringLiteral("r%1.pdf").arg(i)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tela.pdfs[i]);
        f.close();
        lidos << Texto_Do_Pdf(f.fileName());
    }
    EXPECT_TRUE(lidos[0].contains(QStringLiteral("Ass. ____"))) << lidos[0].toStdString();
    EXPECT_FALSE(lidos[1].contains(QStringLiteral("Ass. ____")));

    // A key that is not a number, or matches no order: nothing at all.
    EXPECT_EQ(Montar_Recibo_Pedido(QStringLiteral("abc"), QStringLiteral("0"), true, v).resultado,
              ResultadoRecibo::NadaAImprimir);
    EXPECT_EQ(Montar_Recibo_Pedido(QStringLiteral("999"), QStringLiteral("0"), true, v).resultado,
              ResultadoRecibo::NadaAImprimir);
}

// Prints through a test CUPS queue, with two copies switched on, and changes the destination
// between calls to see which outputs each one reaches.
TEST(ReciboPedido, DuasViasNaFilaCupsEDestinos) {
    CupsTeste &cups = CupsTeste::instancia();
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    BancoTeste banco;
    Preencher_Entregas(banco);
    VisualizadorTeste tela;
    // The blanks around the queue name must be trimmed, or the name would match no queue.
    banco.pasta().definir(QStringLiteral("porta_imp_delivery"), QStringLiteral(" ") + cups.fila() + QStringLiteral(" "));
    banco.pasta().definir(QStringLiteral("2VIAS_DELIVERY"), QStringLiteral("1"));

    // TELA with two copies: only the preview.
    banco.pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("TELA"));
    // The PDFs already in the queue's output are noted first, so that later waits can tell new
    // ones from those left by other tests.
    const QStringList antes = cups.pdfs();
    VariaveisConta v = Variaveis_Entrega();
    EXPECT_EQ(Impressao_Pedido(QStringLiteral("31"), QStringLiteral("0"), v), ResultadoRecibo::Enviado);
    EXPECT_EQ(tela.pdfs.size(), 1u);

    // IMP+TELA with two copies: two printed receipts, then the preview.
    banco.pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("IMP+TELA"));
    EXPECT_EQ(Impressao_Pedido_32(kIfoodAgendado, QStringLiteral("1"), v), ResultadoRecibo::Enviado);
    EXPECT_EQ(tela.pdfs.size(), 2u);
    const QString primeiro = cups.aguardarNovoPdf(antes);
    ASSERT_FALSE(primeiro.isEmpty());
    // The first copy is added to the known files before waiting again; without that the second
    // wait could return the same file and a missing copy would go unnoticed.
    const QString segundo = cups.aguardarNovoPdf(QStringList(antes) << primeiro);
    ASSERT_FALSE(segundo.isEmpty()) << "só uma via impressa";
    for (const QString &pdf : {primeiro, segundo}) {
        const QString lido = Texto_Do_Pdf(pdf);
        // Both copies must carry the content of the iFood order, so an empty or shortened second
        // copy fails as well.
        for (const char *trecho : {"012", "X-SALADA", "45,00", "50,00", "IFOOD", "4821"})
            EXPECT_TRUE(lido.contains(QString::fromUtf8(trecho))) << trecho << "\n" << lido.toStdString();
    }
    // Blank destination: neither.
    banco.pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("NADA"));
    // Taken after both copies have arrived, so no late job from the step before can change the
    // count. The call still reports Enviado although neither output is chosen.
    const int trabalhos = cups.trabalhos();
    EXPECT_EQ(Impressao_Pedido(QStringLiteral("31"), QStringLiteral("0"), v), ResultadoRecibo::Enviado);
    EXPECT_EQ(tela.pdfs.size(), 2u);
    EXPECT_EQ(cups.trabalhos(), trabalhos);
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
}

// Only the address parts that are filled are joined, each once.
TEST(ReciboPedido, EnderecoSoComAsPartesPreenchidas) {
    BancoTeste banco;
    Preencher_Entregas(banco);
    const struct {
        // The field order follows the placeholders %1 to %6 of the update below, with the expected
        // line last.
        const char *rua, *numero, *bairro, *complemento, *referencia, *cidade, *esperado;
    } casos[] = {
        {"", "", "CONSOLACAO", "", "", "", "End.: CONSOLACAO"},
        {"RUA AUGUSTA", "10", "CONSOLACAO", "", "", "SAO PAULO", "End.: RUA AUGUSTA 10 - CONSOLACAO - SAO PAULO"},
        {"RUA AUGUSTA", "", "", "FUNDOS", "", "", "End.: RUA AUGUSTA - FUNDOS"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.esperado);
        // The multi-argument form of arg fills all the placeholders in one pass, so a value
        // containing a percent sign and a digit would not be replaced again.
        banco.executar(QStringLiteral("update pedidos set rua = '%1', numero = '%2', bairro = '%3', complemento = '%4', "
                                      "ponto_referencia = '%5', cidade = '%6' where cd_entrega = 32")
                           .arg(QLatin1String(c.rua), QLatin1String(c.numero), QLatin1String(c.bairro), QLatin1String(c.complemento),
                                QLatin1String(c.referencia), QLatin1String(c.cidade)));
        for (bool quarenta : {true, false}) {
            VariaveisConta v = Variaveis_Entrega();
            const ReciboMontado m = Montar_Recibo_Pedido(QStringLiteral("32"), QStringLiteral("0"), quarenta, v);
            ASSERT_EQ(m.resultado, ResultadoRecibo::Enviado);
            // The address is the second line of the customer block, after the name, at both
            // widths. value(1) gives an empty text if the line is missing, so that shows as a
            // plain mismatch.
            EXPECT_EQ(slot(m, "lb_cliente").split(QLatin1Char('\r')).value(1), QLatin1String(c.esperado));
        }
    }
}
