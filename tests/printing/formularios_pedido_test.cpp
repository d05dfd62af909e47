// The delivery order forms filled from a real database: the receipt, the app-order receipt and
// the kitchen ticket at both widths, with their item texts.

#include "printing/form_imprimir_pedido.h"
#include "printing/recibo_pedido.h"
#include "printing/saida_impressora.h"
#include "recibo_dados.h"
#include "support/cups_teste.h"
#include "printing/saida_texto.h"
#include "recibo_exemplo.h"
#include "shell/banco/leitura.h"
#include "support/banco_teste.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

void preencherEntrega(BancoTeste &b) {
    const char *sql[] = {
        "insert into pedidos (orderid, cd_entrega, cliente, status) values ('77', 77, 'MARIA', '1 - ABERTO')",
        "insert into pedidos_descricao (item, orderid, cd_entrega, cd_desc, codigo, nome, quantidade, unitario, total, complemento) "
        "values (1, '77', 77, 50, '42', 'X-SALADA', 2, 20, 40, 'SEM TOMATE')",
        "insert into pedidos_descricao (item, orderid, cd_entrega, cd_desc, codigo, nome, quantidade, unitario, total, complemento) "
        "values (2, '77', 77, 51, 'PIZZA', 'PIZZA MEIA A MEIA', 1, 55, 55, '')",
        "insert into pedidos_descricao_adicion (cd_desc, codigo, nome, quant, preco) values (50, '9', 'PAO AUSTRALIANO', 1, 0)",
        "insert into pedidos_descricao_adicion (cd_desc, codigo, nome, quant, preco) values (50, 'ADICIONAL', 'BACON', 1, 4.5)",
        "insert into pedidos_descricao_adicion (cd_desc, codigo, nome, quant, preco) values (51, '8', 'ATUM', 0.5, 0)",
        "insert into pedidos_descricao_adicion (cd_desc, codigo, nome, quant, preco) values (51, '7', 'FRANGO', 0.5, 0)",
        "insert into pedidos_descricao_adicion (cd_desc, codigo, nome, quant, preco) values (51, 'ADICIONAL', 'BORDA CHEDDAR', 1, 9)",
        "insert into produtos (codigo, descricao) values ('000042', 'ALFACE E TOMATE NO PAO')",
    };
    for (const char *s : sql) b.executar(QString::fromUtf8(s));
}

// Leaves the pizza out because the receipt reads pizzas through a query of their own, and renames
// quantidade to qtd for the item band.
const QString kItens = QStringLiteral("select cd_desc, codigo, nome, quantidade as qtd, total, complemento from pedidos_descricao "
                                      "where cd_entrega = 77 and codigo <> 'PIZZA'");

} // namespace

TEST(FormulariosPedido, TextosDoReciboEDaComanda) {
    BancoTeste banco;
    preencherEntrega(banco);
    Tform_imprimir_pedido f;
    f.Query_Descricao.SetSQL(kItens);
    // Opening the query also fills the calculated fields autoDescricao and autoTotal, so settings
    // that change the text have to be in place before Open.
    f.Query_Descricao.Open();
    ASSERT_EQ(f.Query_Descricao.RecordCount(), 1);
    // Options on their own lines, extras on the same line.
    EXPECT_EQ(f.Query_Descricao.dados.linha(0).texto(QStringLiteral("autoDescricao")),
              QStringLiteral("X-SALADA\r\nObs: SEM TOMATE\r1 - PAO AUSTRALIANO +R$4,50 BACON"));
    // The line total stays at the stored 40; the 4.50 of the extra appears in the description but
    // is not added here.
    EXPECT_EQ(Ler_Moeda(f.Query_Descricao.dados.linha(0).valor(QStringLiteral("autoTotal"))), Currency::fromUnits(40));

    // From the iFood confirmation with the descriptions switched on: the product's description
    // follows the name (code 42 is product 000042).
    banco.pasta().definir(QStringLiteral("IMPRIMIR_DESCRICAO_PRODUTOS"), QStringLiteral("1"));
    f.impressaoConfirmacaoIfood = true;
    // Opened again with the same SQL, because the text computed by the first Open does not change
    // when the flag or the setting does.
    f.Query_Descricao.Open();
    EXPECT_TRUE(f.Query_Descricao.dados.linha(0).texto(QStringLiteral("autoDescricao"))
                    .startsWith(QStringLiteral("X-SALADA - ALFACE E TOMATE NO PAO\r\n")));

    f.Query_Pizza.SetSQL(QStringLiteral("select cd_desc, nome, quantidade, total, complemento from pedidos_descricao "
                                        "where cd_entrega = 77 and codigo = 'PIZZA'"));
    f.Query_Pizza.Open();
    // Unlike the sandwich, the pizza puts its extra on a separate line, and its half flavours
    // (quantity 0.5) are listed by name without a quantity.
    EXPECT_EQ(f.Query_Pizza.dados.linha(0).texto(QStringLiteral("autoDescricao")),
              QStringLiteral("PIZZA MEIA A MEIA\rATUM\rFRANGO\r+R$9,00 BORDA CHEDDAR"));

    // Kitchen ticket: quantities before options, names alone on pizzas, "+Adicional:" extras;
    // the 32-column twin marks the note with "--> OBS: ".
    const QString comanda = QStringLiteral("select nome, unitario, quantidade, total, complemento, codigo, cd_desc "
                                           "from pedidos_descricao where cd_entrega = 77 order by item");
    f.Query_Comanda.SetSQL(comanda);
    f.Query_Comanda.Open();
    // The iFood flag and the description setting are still on for this form, yet the kitchen
    // ticket keeps the bare product name. They act on the receipt's items.
    EXPECT_EQ(f.Query_Comanda.dados.linha(0).texto(QStringLiteral("autoDescricao")),
              QStringLiteral("X-SALADA\r\nObs: SEM TOMATE\r1 - PAO AUSTRALIANO\r+Adicional: BACON"));
    EXPECT_EQ(f.Query_Comanda.dados.linha(1).texto(QStringLiteral("autoDescricao")),
              QStringLiteral("PIZZA MEIA A MEIA\rATUM\rFRANGO\r+Adicional: BORDA CHEDDAR"));
    Tform_imprimir_pedido_32 f32;
    // This flag brings the product description into the kitchen ticket, so it is set before Open.
    f32.descricaoProdutosTela = true;
    f32.Query_Comanda.SetSQL(comanda);
    f32.Query_Comanda.Open();
    EXPECT_TRUE(f32.Query_Comanda.dados.linha(0).texto(QStringLiteral("autoDescricao"))
                    .startsWith(QStringLiteral("X-SALADA - ALFACE E TOMATE NO PAO\r\n--> OBS: SEM TOMATE")));

    // App items: options and extras of the cloud copy, the first line marked " -->".
    EXPECT_EQ(Texto_Item_App(QStringLiteral("X-TUDO"), QString(), QStringLiteral("SEM MILHO"),
                             {{QStringLiteral("3"), QStringLiteral("PAO DE BATATA"), Currency()},
                              {QStringLiteral("ADICIONAL"), QStringLiteral("OVO"), Currency::fromCents(250)}}),
              QStringLiteral("X-TUDO\r\n--> OBS: SEM MILHO\r -->PAO DE BATATA\r    +2,50 OVO"));
}

// Runs one order through the receipt, the app receipt and the kitchen ticket as plain text lines,
// first at 40 columns and then at 32. The last part repeats the receipt and the ticket with empty
// data.
TEST(FormulariosPedido, ReciboAppEComandaImprimem) {
    BancoTeste banco;
    preencherEntrega(banco);
    for (bool quarenta : {true, false}) {
        // The 32-column form derives from the 40-column one, so a base pointer lets the same
        // statements drive both and the checks differ just where the layouts do.
        std::unique_ptr<Tform_imprimir_pedido> f;
        if (quarenta) f = std::make_unique<Tform_imprimir_pedido>();
        else f = std::make_unique<Tform_imprimir_pedido_32>();
        const int colunas = quarenta ? 40 : 32;
        f->Qy_Principal.SetSQL(QStringLiteral("select * from pedidos where cd_entrega = 77"));
        f->Qy_Principal.Open();
        f->Query_Descricao.SetSQL(kItens);
        f->Query_Descricao.Open();
        f->Query_Pizza.SetSQL(QStringLiteral("select cd_desc, nome, quantidade, total, complemento from pedidos_descricao "
                                             "where cd_entrega = 77 and codigo = 'PIZZA'"));
        f->Query_Pizza.Open();
        Relatorio &r = f->RLReport1;
        r.elemento(QStringLiteral("lb_numero_entrega")).definirTexto(QStringLiteral("Entrega Nº: 077"));
        r.elemento(QStringLiteral("lb_tipo_entrega")).definirTexto(QStringLiteral("DELIVERY"));
        r.elemento(QStringLiteral("lb_cliente")).definirTexto(QStringLiteral("MARIA\rRUA B, 20"));
        r.elemento(QStringLiteral("lb_total")).definirTexto(QStringLiteral("95,00"));
        // This label exists in the 40-column layout and not in the narrow one, so code that fills
        // it must ask temElemento first.
        EXPECT_EQ(r.temElemento(QStringLiteral("lb_taxa_deli")), quarenta);
        const QString t = Linhas_Texto(r, colunas).join(QLatin1Char('\n'));
        EXPECT_TRUE(t.contains(quarenta ? QStringLiteral("* * * Dados do Cliente * * *") : QStringLiteral("Dados do Cliente:")));
        for (const char *trecho : {"Entrega Nº: 077", "DELIVERY", "MARIA", "X-SALADA",
                                   "40,00", "55,00", "ATUM", "Tx. Entrega R$", "95,00", "Forma de pagamento"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(trecho))) << trecho << "\n" << t.toStdString();

        // The app receipt over rows the generator brought from the cloud copy.
        ConjuntoDados &app = f->Query_Descricao_My.dados;
        // These rows come from no query: columns and values are put straight into the dataset, in
        // the order declared here. Amounts are text with four decimals, such as "18.0000".
        app.definirColunas({QStringLiteral("cd_desc"), QStringLiteral("nome"), QStringLiteral("obs"), QStringLiteral("qtd"),
                            QStringLiteral("total"), QStringLiteral("adicionais"), QStringLiteral("codigo")});
        app.adicionarLinha({9, QStringLiteral("ACAI 500ML"), QString(), QStringLiteral("1.0000"), QStringLiteral("18.0000"),
                            QStringLiteral("3.5000"), QStringLiteral("77")});
        // Supplies the details of an app item in place of a lookup. It has to be set before
        // Calcular_Descricao_My, which builds the texts from it.
        f->adicionaisApp = [](const QVariant &) {
            return std::vector<AdicionalApp>{{QStringLiteral("ADICIONAL"), QStringLiteral("GRANOLA"), Currency::fromCents(350)}};
        };
        // Called by hand because the rows were added without an Open, the step that fills the
        // calculated fields of the other queries.
        f->Calcular_Descricao_My();
        f->RLReport_App.elemento(QStringLiteral("lb_n_pedido_app")).definirTexto(QStringLiteral("Pedido APP 1234"));
        const QString a = Linhas_Texto(f->RLReport_App, colunas).join(QLatin1Char('\n'));
        // 21,50 is the line's 18.00 plus 3.50 of extras. The price and GRANOLA are looked for
        // separately, so a line break between them does not matter.
        for (const char *trecho : {"Pedido APP 1234", "ACAI 500ML", "-->+3,50", "GRANOLA", "21,50"})
            EXPECT_TRUE(a.contains(QString::fromUtf8(trecho))) << trecho << "\n" << a.toStdString();

        f->Query_Comanda.SetSQL(QStringLiteral("select nome, unitario, quantidade, total, complemento, codigo, cd_desc "
                                               "from pedidos_descricao where cd_entrega = 77 order by item"));
        f->Query_Comanda.Open();
        f->Rpt_Comanda_Interna.elemento(QStringLiteral("lb_cliente_comanda")).definirTexto(QStringLiteral("MARIA"));
        const QString k = Linhas_Texto(f->Rpt_Comanda_Interna, colunas).join(QLatin1Char('\n'));
        // The narrower roll prints from 1 mm of the edge: its item text starts one column left.
        const QString item = quarenta ? QStringLiteral("2     X-SALADA") : QStringLiteral("2    X-SALADA");
        for (const QString &trecho : {QStringLiteral("Delivery"), QStringLiteral("Qtd  Item"), item,
                                      QStringLiteral("+Adicional: BACON"), QStringLiteral("MARIA")})
            EXPECT_TRUE(k.contains(trecho)) << trecho.toStdString() << "\n" << k.toStdString();
        // Sector, order, date and heading, the items, and the customer last.
        const QStringList kl = Linhas_Texto(f->Rpt_Comanda_Interna, colunas);
        // indexOf with a regular expression wants the whole string to match, hence the ".*" at
        // both ends. A missing line would give -1 and could pass as "earlier", but both texts were
        // already found by the checks above.
        EXPECT_LT(kl.indexOf(QRegularExpression(QStringLiteral(".*Delivery.*"))), kl.indexOf(QRegularExpression(QStringLiteral(".*Qtd  Item.*"))));
        // Equality with the last line also proves that no blank line or footer follows the
        // customer.
        EXPECT_EQ(kl.last(), QStringLiteral("MARIA"));
        EXPECT_TRUE(k.contains(quarenta ? QStringLiteral("Dados do Cliente:") : QStringLiteral("Dados do Cliente")));

        // An order that does not exist prints nothing.
        f->Qy_Principal.SetSQL(QStringLiteral("select * from pedidos where cd_entrega = 404"));
        // Query_Descricao and Query_Pizza still hold the rows of order 77. The receipt comes out
        // empty because its main query has no row.
        f->Qy_Principal.Open();
        EXPECT_TRUE(Linhas_Texto(f->RLReport1, colunas).isEmpty());
        f->Query_Comanda_Agrupado.SetSQL(QStringLiteral("select sum(quantidade) as quantidade, nome, codigo, complemento "
                                                        "from pedidos_descricao where cd_entrega = 404 group by nome, codigo, complemento"));
        f->Query_Comanda_Agrupado.Open();
        // Switches the kitchen ticket over to the grouped query. Query_Comanda still has rows, so
        // an empty ticket shows that the switch took effect, and that the customer label alone
        // does not cause a print.
        f->DS_Comanda(f->Query_Comanda_Agrupado);
        EXPECT_TRUE(Linhas_Texto(f->Rpt_Comanda_Interna, colunas).isEmpty());
    }
}

namespace {

// A line whose text runs past every field: a 250-character name and note, and options of 100
// characters each, written in a different order from their keys.
void preencherLinhaLonga(BancoTeste &b) {
    const QString nome = QString(250, QLatin1Char('N'));
    const QString obs = QString(250, QLatin1Char('C'));
    for (const char *codigo : {"10", "PIZZA"}) {
        // Distinct keys, 90 and 91, tie the detail rows below to the right line. No row goes into
        // pedidos, as the test reads the lines alone.
        const int cd = QByteArray(codigo) == "PIZZA" ? 91 : 90;
        // The first arg(cd) replaces both occurrences of %1, item and cd_desc. The three strings
        // then go in together, so a percent sign inside one would not be taken for another
        // placeholder.
        b.executar(QStringLiteral("insert into pedidos_descricao (item, orderid, cd_entrega, cd_desc, codigo, nome, quantidade, "
                                  "unitario, total, complemento) values (%1, '88', 88, %1, '%2', '%3', 1, 5, 5, '%4')")
                       .arg(cd)
                       .arg(QString::fromLatin1(codigo), nome, obs));
        // Inserted as 3, 1, 2, and each name repeats its id as a digit 100 times, so the digits in
        // a text tell in which order the rows were read.
        for (int id : {3, 1, 2})
            b.executar(QStringLiteral("insert into pedidos_descricao_adicion (id, cd_desc, codigo, nome, quant, preco) "
                                      "values (%1, %2, '7', '%3', 1, 0)")
                           .arg(id)
                           .arg(cd)
                           .arg(QString(100, QLatin1Char('0' + id))));
    }
}

} // namespace

// Builds the complete text of each query by hand, then checks that the form returns exactly its
// first 500 or 550 characters. The limit depends on both the query and the width.
TEST(FormulariosPedido, TextoLongoCortadoNoTamanhoDoCampoDeCadaLargura) {
    BancoTeste banco;
    preencherLinhaLonga(banco);
    const QString nome = QString(250, QLatin1Char('N'));
    // 250 + 7 + 250 = 507 characters, already over the smaller limit: at 500 the note loses its
    // last 7 letters and no option is reached.
    const QString cabeca = nome + QStringLiteral("\r\nObs: ") + QString(250, QLatin1Char('C'));
    const QString o1 = QString(100, QLatin1Char('1')), o2 = QString(100, QLatin1Char('2')), o3 = QString(100, QLatin1Char('3'));
    // 507 + 3 x 105 = 822 characters. At 550 the cut falls inside the first option, after 38 of
    // its 100 digits, which is enough to show that key 1 comes before the 3 inserted first.
    const QString recibo40 = cabeca + QStringLiteral("\r1 - ") + o1 + QStringLiteral("\r1 - ") + o2 + QStringLiteral("\r1 - ") + o3;
    // The narrow receipt puts the options right after the name and the note last. Of the 814
    // characters 500 remain, ending 43 digits into the third option, so the whole note is cut off.
    const QString recibo32 = nome + QLatin1Char(' ') + o1 + QStringLiteral(" | ") + o2 + QStringLiteral(" | ") + o3 +
                             QStringLiteral("\r\nObs: ") + QString(250, QLatin1Char('C'));
    const QString pizza = cabeca + QLatin1Char('\r') + o1 + QLatin1Char('\r') + o2 + QLatin1Char('\r') + o3;
    const QString comanda40 = recibo40;
    // The longer mark makes the head 511 characters, so a limit of 550 leaves 34 digits of the
    // first option.
    const QString comanda32 = nome + QStringLiteral("\r\n--> OBS: ") + QString(250, QLatin1Char('C')) + QStringLiteral("\r1 - ") +
                              o1 + QStringLiteral("\r1 - ") + o2 + QStringLiteral("\r1 - ") + o3;
    // %1 stands for the comparison operator, "<>" for ordinary items and "=" for pizzas. The
    // quantity is selected under both names so that the same SQL serves the receipt and the
    // kitchen ticket.
    const QString itens = QStringLiteral("select cd_desc, codigo, nome, quantidade, quantidade as qtd, total, complemento "
                                         "from pedidos_descricao where cd_entrega = 88 and codigo %1 'PIZZA'");
    // Grouping drops cd_desc, so there is no line key to find options by, and the text expected
    // from these two queries ends with the note.
    const QString agrupado = QStringLiteral("select nome, codigo, complemento, sum(quantidade) as quantidade, sum(total) as total "
                                            "from pedidos_descricao where cd_entrega = 88 and codigo <> 'PIZZA' "
                                            "group by nome, codigo, complemento");
    for (bool quarenta : {true, false}) {
        SCOPED_TRACE(quarenta ? "40 colunas" : "32 colunas");
        std::unique_ptr<Tform_imprimir_pedido> f;
        if (quarenta) f = std::make_unique<Tform_imprimir_pedido>();
        else f = std::make_unique<Tform_imprimir_pedido_32>();
        // Built inside the loop because it holds pointers to the queries of the current form. Note
        // that the limits run opposite ways: the receipt has 550 at 40 columns and 500 at 32, the
        // kitchen ticket 500 and 550.
        const struct {
            const char *dataset;
            ConsultaRelatorio *consulta;
            QString sql;
            QString inteiro;
            int tamanho;
        } casos[] = {
            {"Query_Descricao", &f->Query_Descricao, itens.arg(QStringLiteral("<>")), quarenta ? recibo40 : recibo32,
             quarenta ? 550 : 500},
            {"Query_Pizza", &f->Query_Pizza, itens.arg(QStringLiteral("=")), pizza, quarenta ? 550 : 500},
            {"Query_Comanda", &f->Query_Comanda, itens.arg(QStringLiteral("<>")), quarenta ? comanda40 : comanda32,
             quarenta ? 500 : 550},
            {"Query_Descricao_Agrupado", &f->Query_Descricao_Agrupado, agrupado, cabeca, 500},
            {"Query_Comanda_Agrupado", &f->Query_Comanda_Agrupado, agrupado, cabeca, 500},
        };
        for (const auto &c : casos) {
            SCOPED_TRACE(c.dataset);
            // Guards the comparison below: left() returns a shorter string whole, so a text within
            // the limit would pass without any cut being tested.
            ASSERT_GT(c.inteiro.size(), c.tamanho);
            c.consulta->SetSQL(c.sql);
            c.consulta->Open();
            ASSERT_EQ(c.consulta->RecordCount(), 1);
            EXPECT_EQ(c.consulta->dados.linha(0).texto(QStringLiteral("autoDescricao")), c.inteiro.left(c.tamanho));
        }
    }
}

// Detail rows must come out by key, whatever order they were written in, on the receipt, on the
// kitchen ticket and in the receipt assembled for a whole order.
TEST(FormulariosPedido, DetalhesNaOrdemDasChavesEmTodaImpressao) {
    BancoTeste banco;
    preencherEntrega(banco);
    // Written out of key order: the flavour with key 2 first, the one with key 1 after it.
    banco.executar(QStringLiteral("delete from pedidos_descricao_adicion where cd_desc = 51"));
    for (const char *linha : {"(5, 51, 'ADICIONAL', 'BORDA', 1, 9)", "(2, 51, '8', 'ATUM', 0.5, 0)",
                              "(4, 51, 'ADICIONAL', 'AZEITONA', 1, 2)", "(1, 51, '7', 'FRANGO', 0.5, 0)",
                              "(3, 51, '6', 'MILHO', 0.5, 0)"})
        banco.executar(QStringLiteral("insert into pedidos_descricao_adicion (id, cd_desc, codigo, nome, quant, preco) values ") +
                       QString::fromLatin1(linha));
    // Keys 1 to 5 in turn: FRANGO, ATUM, MILHO, AZEITONA, BORDA. The rows go in as 5, 2, 4, 1, 3,
    // so neither insertion order nor its reverse gives this text.
    const QString esperado = QStringLiteral("PIZZA MEIA A MEIA\rFRANGO\rATUM\rMILHO\r+R$2,00 AZEITONA\r+R$9,00 BORDA");
    // A new form on each pass over unchanged rows: the text must not vary from one print to the
    // next.
    for (int vez = 0; vez < 3; ++vez) {
        Tform_imprimir_pedido f;
        f.Query_Pizza.SetSQL(QStringLiteral("select cd_desc, nome, quantidade, total, complemento from pedidos_descricao "
                                            "where cd_entrega = 77 and codigo = 'PIZZA'"));
        f.Query_Pizza.Open();
        EXPECT_EQ(f.Query_Pizza.dados.linha(0).texto(QStringLiteral("autoDescricao")), esperado);
        // The kitchen ticket lists the flavours in the same order.
        f.Query_Comanda.SetSQL(QStringLiteral("select cd_desc, codigo, nome, quantidade, complemento from pedidos_descricao "
                                              "where cd_desc = 51"));
        f.Query_Comanda.Open();
        EXPECT_EQ(f.Query_Comanda.dados.linha(0).texto(QStringLiteral("autoDescricao")),
                  QStringLiteral("PIZZA MEIA A MEIA\rFRANGO\rATUM\rMILHO\r+Adicional: AZEITONA\r+Adicional: BORDA"));
    }    // The receipt reads the whole order's rows at once: the same order, and the line without
    // rows of its own (the sandwich keeps its own) is not mixed up with the pizza.
    VariaveisConta v;
    const ReciboMontado m = Montar_Recibo_Pedido(QStringLiteral("77"), QStringLiteral("0"), true, v);
    // ASSERT, because the form is dereferenced right after and is needed for the remaining checks.
    ASSERT_EQ(m.resultado, ResultadoRecibo::Enviado);
    EXPECT_EQ(m.form->Query_Pizza.dados.linha(0).texto(QStringLiteral("autoDescricao")), esperado);
    EXPECT_EQ(m.form->Query_Descricao.dados.linha(0).texto(QStringLiteral("autoDescricao")),
              QStringLiteral("X-SALADA\r\nObs: SEM TOMATE\r1 - PAO AUSTRALIANO +R$4,50 BACON"));
}

// The three layouts printed by the queue's name on a real CUPS PDF printer, as the store's
// receipt printers get them, and read back from the PDF. VELKARO_GUARDAR_PDF names a folder
// where the PDFs are kept to be looked at.
TEST(FormulariosPedido, ReciboComandaEAppNaFilaCups) {
    CupsTeste &cups = CupsTeste::instancia();
    // Without a working print queue nothing below can be judged, so the test stops here and shows
    // the queue's own error.
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    BancoTeste banco;
    Preencher_Entregas(banco);
    // Prints one report and checks the PDF that comes out. A failed ASSERT inside the lambda
    // leaves just the lambda, so the remaining layouts are still printed, and the trace tells
    // which one failed.
    const auto imprimir = [&](const Relatorio &r, const QString &nome, const std::vector<const char *> &trechos) {
        SCOPED_TRACE(nome.toStdString());
        // Must be taken before printing: the new PDF is recognised by comparing against this list,
        // and a list taken afterwards could already contain it.
        const QStringList antes = cups.pdfs();
        ASSERT_EQ(Imprimir_Relatorio(r, cups.fila()), ResultadoImpressao::Impresso);
        const QString pdf = cups.aguardarNovoPdf(antes);
        ASSERT_FALSE(pdf.isEmpty());
        const QString lido = Texto_Do_Pdf(pdf);
        for (const char *t : trechos) EXPECT_TRUE(lido.contains(QString::fromUtf8(t))) << t << "\n" << lido.toStdString();
        const QString guardar = qEnvironmentVariable("VELKARO_GUARDAR_PDF");
        if (!guardar.isEmpty()) {
            QDir().mkpath(guardar);
            // QFile::copy refuses to overwrite, so a PDF kept from an earlier run has to be
            // removed first or it would stay in place of the new one.
            QFile::remove(guardar + QLatin1Char('/') + nome + QStringLiteral(".pdf"));
            QFile::copy(pdf, guardar + QLatin1Char('/') + nome + QStringLiteral(".pdf"));
        }
    };
    for (bool quarenta : {true, false}) {
        const QString largura = quarenta ? QStringLiteral("40") : QStringLiteral("32");
        VariaveisConta v = Variaveis_Entrega();
        const ReciboMontado m = Montar_Recibo_Pedido(QStringLiteral("31"), QStringLiteral("0"), quarenta, v);
        ASSERT_EQ(m.resultado, ResultadoRecibo::Enviado);
        imprimir(m.form->RLReport1, QStringLiteral("recibo_") + largura,
                 {"ENTREGA: 007", "X-BURGUER", "OVO", "CALABRESA", "Valor Total R$", "Forma de pagamento", "MARIA"});

        // A reference into the form held by m, which lives until the end of this pass. The ticket
        // is printed from the same form that has just produced the receipt.
        Tform_imprimir_pedido &f = *m.form;
        Relatorio &k = f.Rpt_Comanda_Interna;
        k.elemento(QStringLiteral("lb_impressao")).definirTexto(QStringLiteral("Impressão: Lanche"));
        k.elemento(QStringLiteral("lb_numero_entrega_02")).definirTexto(QStringLiteral("Nº ENTREGA: 007"));
        k.elemento(QStringLiteral("lb_numero_pedido_02")).definirTexto(QStringLiteral("PEDIDO #4821"));
        k.elemento(QStringLiteral("lb_tipo_entrega_02")).definirTexto(QStringLiteral("*MOTOBOY / DELIVERY*"));
        k.elemento(QStringLiteral("lb_data_hora_02")).definirTexto(QStringLiteral("Data: 05/03/2026 Hora: 19:42:10"));
        // The carriage return splits the label into two printed lines, the name and the address.
        k.elemento(QStringLiteral("lb_cliente_comanda")).definirTexto(QStringLiteral("Nome: MARIA DAS GRAÇAS\rRUA DAS ACÁCIAS, 250"));
        // Reads the whole order, with no filter on 'PIZZA': the ticket lists sandwiches and pizzas
        // in one sequence by item, while the receipt keeps them in separate queries.
        f.Query_Comanda.SetSQL(QStringLiteral("select cd_desc, codigo, nome, quantidade, complemento from pedidos_descricao "
                                              "where cd_entrega = 31 order by item"));
        f.Query_Comanda.Open();
        // "Delivery" is matched with its case, so the label "*MOTOBOY / DELIVERY*" set above
        // cannot satisfy it. "2 - OVO" checks that an option's quantity is printed before its
        // name.
        imprimir(k, QStringLiteral("comanda_") + largura,
                 {"Impressão: Lanche", "Delivery", "PEDIDO #4821", "X-BURGUER", "2 - OVO", "+Adicional: CHEDDAR", "MARIA"});
    }
    // App orders print on the 40-column form only.
    Tform_imprimir_pedido f;
    f.Qy_Principal.SetSQL(QStringLiteral("select orderid from pedidos where cd_entrega = 31"));
    f.Qy_Principal.Open();
    ConjuntoDados &app = f.Query_Descricao_My.dados;
    app.definirColunas({QStringLiteral("cd_desc"), QStringLiteral("nome"), QStringLiteral("obs"), QStringLiteral("qtd"),
                        QStringLiteral("total"), QStringLiteral("adicionais"), QStringLiteral("codigo")});
    // Unlike the app row in the text test, this one has a note, which must print as "--> OBS: SEM
    // BANANA".
    app.adicionarLinha({9, QStringLiteral("ACAI 500ML"), QStringLiteral("SEM BANANA"), QStringLiteral("1.0000"),
                        QStringLiteral("18.0000"), QStringLiteral("3.5000"), QStringLiteral("77")});
    // One option without a price and one extra at 3,50, so both kinds of detail pass through the
    // real printer. It is assigned before Calcular_Descricao_My, which reads it.
    f.adicionaisApp = [](const QVariant &) {
        return std::vector<AdicionalApp>{{QStringLiteral("5"), QStringLiteral("MORANGO"), Currency()},
                                         {QStringLiteral("ADICIONAL"), QStringLiteral("GRANOLA"), Currency::fromCents(350)}};
    };
    f.Calcular_Descricao_My();
    Relatorio &a = f.RLReport_App;
    a.elemento(QStringLiteral("lb_numero_entrega_app")).definirTexto(QStringLiteral("Nº ENTREGA: 008"));
    a.elemento(QStringLiteral("lb_tipo_entrega_app")).definirTexto(QStringLiteral("*MOTOBOY / DELIVERY*"));
    a.elemento(QStringLiteral("lb_n_pedido_app")).definirTexto(QStringLiteral("PEDIDO #1234"));
    a.elemento(QStringLiteral("lb_fantasia_app")).definirTexto(QStringLiteral("PIZZARIA BELLA NAPOLI"));
    a.elemento(QStringLiteral("lb_total_app")).definirTexto(QStringLiteral("21,50"));
    a.elemento(QStringLiteral("lb_cliente_app")).definirTexto(QStringLiteral("Nome: JOANA\rRUA B, 20"));
    imprimir(a, QStringLiteral("recibo_app_40"), {"PEDIDO #1234", "ACAI 500ML", "--> OBS: SEM BANANA", "MORANGO", "GRANOLA",
                                                  "21,50", "Dados do Cliente:", "JOANA"});
}
