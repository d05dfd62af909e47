// The report layouts: the payment words of a sale through the shared query, the A4 forms printed
// to PDF from fixture rows in a real database (read back with pdftotext), the totals at the foot
// of every page of a three-page report, the landscape pages, and the golden lines of the
// 40-column report lists.

#include "cash_finance/apoio_caixa.h"

#include "printing/campos_calculados.h"
#include "cash_finance/form_imprimir_relatorios.h"
#include "cash_finance/form_rdp_produtos_vendidos.h"
#include "printing/form_rdp_relatorios.h"
#include "cash_finance/form_rdp_relatorios_financeiro.h"
#include "printing/saida_pdf.h"
#include "printing/saida_texto.h"
#include "shell/banco/dm2.h"
#include "support/cups_teste.h"
#include "support/base/prazo_teste.h"

#include <QProcess>
#include <QTemporaryDir>

namespace {

// Fixture rows in the real database and the A4 forms printed to PDF.
class Layouts : public CaixaTeste {
protected:
    // A failed ASSERT here keeps the test body from running, so no test goes on without a folder
    // for its PDFs.
    void SetUp() override {
        CaixaTeste::SetUp();
        ASSERT_TRUE(pasta.isValid());
    }
    void sql(const QString &s) { db.executar(s); }
    // The PDF's text as pdftotext reads it, with runs of blanks folded.
    QString pdf(const Relatorio &r, const QString &nome) {
        // The file keeps the given name inside the folder, so a test can open it again, as the
        // landscape one does with entrada.pdf. Two reports of one test need different names.
        const QString arquivo = pasta.filePath(nome + QStringLiteral(".pdf"));
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has
        // to return a text.
        EXPECT_EQ(Gerar_Pdf(r, arquivo), ResultadoPdf::Gerado) << nome.toStdString();
        return Texto_Do_Pdf(arquivo).simplified();
    }
    // Looks for each text anywhere in the page text, so it proves presence but not order or
    // position. Positions are checked through Dispor_Relatorio instead.
    void contem(const QString &texto, const QStringList &esperados, const char *relatorio) {
        for (const QString &e : esperados) EXPECT_TRUE(texto.contains(e)) << relatorio << ": " << e.toStdString() << "\n" << texto.toStdString();
    }
    // Removed with its contents when the fixture is destroyed, so the PDFs last only as long as
    // their test.
    QTemporaryDir pasta;
};

TEST_F(Layouts, FormasDePagamentoDaVendaPelaConsultaCompartilhada) {
    // The trailing blanks are part of the fixture: the joined text below has a single blank before
    // the slash, so the word must be trimmed.
    sql(QStringLiteral("insert into pdv_recebimento_mov (cd_pedido, fpagto) values (7, 'DINHEIRO  ')"));
    sql(QStringLiteral("insert into pdv_recebimento_mov (cd_pedido, fpagto) values (7, 'PIX')"));
    sql(QStringLiteral("insert into pdv_recebimento_mov (cd_pedido, fpagto) values (9, 'CARTAO')"));
    auto q = DM2->Nova_Consulta();
    // The two parameters bound the sale numbers. There is no order by, which is why the check on
    // sale 7 accepts its two words in either order.
    q->SetSQL(QStringLiteral("select cd_pedido, fpagto from pdv_recebimento_mov where cd_pedido between :de and :ate"));
    TFormasPagamento formas;
    // The words for sales 7 to 9 are loaded in one go, and the lookups below pass only a sale
    // number. Sale 8 lies in the range but has no rows, so it gives an empty text, as does a null
    // number.
    formas.Carregar(*q, 7, 9);
    const QString duas = formas.Calc_Formas_Pagamento(7);
    EXPECT_TRUE(duas == QStringLiteral("DINHEIRO / PIX") || duas == QStringLiteral("PIX / DINHEIRO")) << duas.toStdString();
    EXPECT_EQ(formas.Calc_Formas_Pagamento(9), QStringLiteral("CARTAO"));
    EXPECT_EQ(formas.Calc_Formas_Pagamento(8), QString());
    EXPECT_EQ(formas.Calc_Formas_Pagamento(QVariant()), QString());
}

TEST_F(Layouts, ListasDeCadastroEmA4) {
    sql(QStringLiteral("insert into clientes (cd_cliente, nome, endereco, numero, complemento, bairro, cidade, uf, telefone) values "
                       "(1, 'JOANA SILVA', 'RUA A', '12', 'CASA', 'CENTRO', 'CAMPINAS', 'SP', '1933334444')"));
    // The complement is empty here, so the expected address goes straight from the number to the
    // district: "AV B 900 - JARDIM".
    sql(QStringLiteral("insert into fornecedor (cd_fornecedor, nome, cnpj, ie, endereco, numero, complemento, bairro, cidade, uf, telefone) "
                       "values (1, 'ACME LTDA', '11222333000181', 'ISENTO', 'AV B', '900', '', 'JARDIM', 'SOROCABA', 'SP', '15999')"));
    // The values exercise the number formats: a stock of 12.5 prints as 12,5 without padding, a
    // cost of 6.1 as 6,10 with two decimals, and a margin of 35 as 35%.
    sql(QStringLiteral("insert into produtos (cd_produto, codigo, nome, estoque, custo, venda, lucro, cfop, ncm) values "
                       "(1, '000001', 'COCA-COLA 2L', 12.5, 6.1, 12.9, 35, '5102', '22021000')"));
    // The null margin is for the check at the end of this test, and 1234.5 is there to force the
    // thousands separator, 1.234,50.
    sql(QStringLiteral("insert into produtos (cd_produto, codigo, nome, estoque, custo, venda, lucro, cfop, ncm) values "
                       "(2, '000002', 'GUARANA LATA', 3, 2, 1234.5, null, '5405', '22029000')"));
    Tform_rdp_relatorios f;
    // These three datasets are opened with the SQL the form already holds, while the sales test
    // sets its queries first. They have to be open before a report is laid out, since its rows
    // come from them.
    f.Qy_Clientes.Open();
    f.Qy_Fornecedores.Open();
    f.Qy_Produtos.Open();
    // The company lines are not read from the database here. The caller fills the element, and the
    // layout prints what it holds.
    f.RLReport2.elemento(QStringLiteral("memo_dados_empresa_02")).definirLinhas({QStringLiteral("PIZZARIA BELLA LTDA"), QStringLiteral("CNPJ: 1")});

    contem(pdf(f.RLReport2, QStringLiteral("clientes")),
           {QStringLiteral("RELATÓRIO DE CLIENTES"), QStringLiteral("PIZZARIA BELLA LTDA"), QStringLiteral("Cliente:"), QStringLiteral("Endereço:"),
            QStringLiteral("JOANA SILVA"), QStringLiteral("RUA A 12 CASA - CENTRO - CAMPINAS - SP - Telefone: 1933334444")},
           "clientes");
    const QString fornecedores = pdf(f.RLReport3, QStringLiteral("fornecedores"));
    contem(fornecedores,
           {QStringLiteral("RELATÓRIO DE FORNECEDORES"), QStringLiteral("Fornecedor:"), QStringLiteral("ACME LTDA"),
            QStringLiteral("CNPJ: 11222333000181 - IE: ISENTO"), QStringLiteral("AV B 900 - JARDIM - SOROCABA - SP - Telefone: 15999")},
           "fornecedores");
    // The name block is two lines: the name's line ends before the CNPJ's.
    const Disposicao d = Dispor_Relatorio(f.RLReport3);
    // One supplier gives one piece. The check has to stop the test, because front() on an empty
    // list is undefined.
    ASSERT_EQ(d.pecas(QStringLiteral("RLDBText_auto_Nome_03")).size(), 1u);
    EXPECT_EQ(d.pecas(QStringLiteral("RLDBText_auto_Nome_03")).front()->linhas.size(), 2u);
    contem(pdf(f.RLReport4, QStringLiteral("produtos")),
           {QStringLiteral("RELATÓRIO DE PRODUTOS"), QStringLiteral("Código:"), QStringLiteral("Lucro %"), QStringLiteral("COCA-COLA 2L"),
            QStringLiteral("12,5"), QStringLiteral("6,10"), QStringLiteral("12,90"), QStringLiteral("35%"), QStringLiteral("1.234,50"),
            QStringLiteral("22021000"), QStringLiteral("5405")},
           "produtos");
    // The product without a margin shows the percent sign alone.
    const Disposicao p = Dispor_Relatorio(f.RLReport4);
    QStringList lucros;
    // pecas() gives one piece per printed row, so the list has one margin for each of the two
    // products.
    for (const PecaPosta *peca : p.pecas(QStringLiteral("RLDBText_auto_Lucro_04"))) lucros << peca->linhas.front().texto;
    // A missing margin must not turn into "0%", which would read as a product sold at cost.
    EXPECT_EQ(lucros, (QStringList{QStringLiteral("35%"), QStringLiteral("%")}));
}

TEST_F(Layouts, VendasPedidosOrcamentosENotasEmA4) {
    sql(QStringLiteral("insert into pedido_venda (cd_pedido, cancelado, data, cliente, vendedor, total) values "
                       "(42, 0, '2026-03-05', 'MERCADO SOL', 'ANA', 1500.75)"));
    // Two payment rows for one order: the report must still print the order once, with both words
    // in the same column.
    sql(QStringLiteral("insert into pedido_venda_recebimento (cd_pedido, fpagto) values (42, 'BOLETO')"));
    sql(QStringLiteral("insert into pedido_venda_recebimento (cd_pedido, fpagto) values (42, 'PIX')"));
    sql(QStringLiteral("insert into pdv_mov (cd_pedido, cancelado, data, cliente, total) values (7, 0, '2026-03-05', 'AO CONSUMIDOR', 25)"));
    // Sale 8 gets no payment row, for the empty column checked further down.
    sql(QStringLiteral("insert into pdv_mov (cd_pedido, cancelado, data, cliente, total) values (8, 0, '2026-03-06', 'JOSE', 10)"));
    sql(QStringLiteral("insert into pdv_recebimento_mov (cd_pedido, fpagto) values (7, 'DINHEIRO')"));
    sql(QStringLiteral("insert into orcamento (cd_orcamento, data, cliente, vendedor, total) values (5, '2026-03-04', 'OBRA NOVA', 'ANA', 99.9)"));
    sql(QStringLiteral("insert into nfe (numero, data, cliente, total_produtos, total, status) values "
                       "(101, '2026-03-05', 'MERCADO SOL', 90, 100, 'Autorizado')"));
    sql(QStringLiteral("insert into rpt_nfce (numero, data, cliente, sub_total, total, status) values "
                       "(55, '2026-03-05', 'AO CONSUMIDOR', 20, 22.5, 'Cancelado')"));
    Tform_rdp_relatorios f;
    f.Qy_Pedido_Venda.SetSQL(QStringLiteral("select * from pedido_venda where cancelado=0"));
    f.Qy_Pedido_Venda.Open();
    // The order by matters: the payment checks below take sale 7 as the first piece and sale 8 as
    // the second.
    f.Qy_PDV.SetSQL(QStringLiteral("select PDV_mov.*, PDV_mov.cd_pedido as autoNumero from PDV_mov where CANCELADO=0 order by cd_pedido"));
    f.Qy_PDV.Open();
    f.Qy_Orcamento.SetSQL(QStringLiteral("select * from orcamento"));
    f.Qy_Orcamento.Open();
    f.Qy_NFe.SetSQL(QStringLiteral("select * from nfe order by numero"));
    f.Qy_NFe.Open();
    f.Qy_NFCe.SetSQL(QStringLiteral("select * from rpt_nfce order by numero"));
    f.Qy_NFCe.Open();
    // The test writes the heading and the totals itself, as a caller of the form would. The 35,00
    // matches the two sales, 25 + 10, but it is a fixed text, so this test does not check any
    // adding up.
    f.RLReport5.elemento(QStringLiteral("lb_titulo_pedido_venda")).definirTexto(QStringLiteral("RELATÓRIO DE VENDAS (PEDIDO) 01/03/2026 a 31/03/2026"));
    f.RLReport5.elemento(QStringLiteral("lb_total_pedido_venda")).definirTexto(QStringLiteral("Total R$ 1.500,75"));
    f.RLReport6.elemento(QStringLiteral("lb_total_PDV")).definirTexto(QStringLiteral("TOTAL R$ 35,00"));

    const QString pedidos = pdf(f.RLReport5, QStringLiteral("pedidos"));
    contem(pedidos,
           {QStringLiteral("RELATÓRIO DE VENDAS (PEDIDO) 01/03/2026 a 31/03/2026"), QStringLiteral("Forma pagamento:"), QStringLiteral("000042"),
            QStringLiteral("05/03/2026"), QStringLiteral("MERCADO SOL"), QStringLiteral("ANA"), QStringLiteral("1.500,75"),
            QStringLiteral("Total R$ 1.500,75")},
           "pedidos");
    // The payment rows are read without a fixed order, so both sequences are accepted.
    EXPECT_TRUE(pedidos.contains(QStringLiteral("BOLETO / PIX")) || pedidos.contains(QStringLiteral("PIX / BOLETO"))) << pedidos.toStdString();
    contem(pdf(f.RLReport6, QStringLiteral("pdv")),
           {QStringLiteral("AO CONSUMIDOR"), QStringLiteral("DINHEIRO"), QStringLiteral("25,00"), QStringLiteral("06/03/2026"),
            QStringLiteral("JOSE"), QStringLiteral("TOTAL R$ 35,00")},
           "pdv");
    // A counter sale without payment rows has an empty payment column.
    const Disposicao d = Dispor_Relatorio(f.RLReport6);
    const auto formas = d.pecas(QStringLiteral("RLDBText_auto_FPagto_06"));
    // Both sales must have a piece, even the one without payments. The count is checked first
    // because the next lines index into the list.
    ASSERT_EQ(formas.size(), 2u);
    EXPECT_EQ(formas[0]->linhas.front().texto, QStringLiteral("DINHEIRO"));
    EXPECT_EQ(formas[1]->linhas.front().texto, QString());
    // The stored values and the printed ones differ in form: number 5 becomes 000005, 2026-03-04
    // becomes 04/03/2026 and 99.9 becomes 99,90.
    contem(pdf(f.RLReport7, QStringLiteral("orcamentos")),
           {QStringLiteral("000005"), QStringLiteral("04/03/2026"), QStringLiteral("OBRA NOVA"), QStringLiteral("99,90")}, "orcamentos");
    contem(pdf(f.RLReport9, QStringLiteral("nfe")),
           {QStringLiteral("Data Emissão:"), QStringLiteral("Sub.Total R$"), QStringLiteral("101"), QStringLiteral("90,00"),
            QStringLiteral("100,00"), QStringLiteral("Autorizado"), QStringLiteral("Total NF-e Válida R$"), QStringLiteral("Total NF-e Cancelada R$")},
           "nfe");
    // One invoice is authorised and this one is cancelled, so both status words get printed. Only
    // the captions of the two totals are checked, since no amounts were set for them.
    contem(pdf(f.RLReport10, QStringLiteral("nfce")),
           {QStringLiteral("55"), QStringLiteral("20,00"), QStringLiteral("22,50"), QStringLiteral("Cancelado"),
            QStringLiteral("Total NFC-e Válida R$"), QStringLiteral("Total NFC-e Cancelada R$")},
           "nfce");
}

TEST_F(Layouts, EntradaDeEstoqueEmPaisagem) {
    // Two packs of 12 make the stored total of 24. Costs print with two decimals (30.5 as 30,50),
    // quantities without any.
    sql(QStringLiteral("insert into entrada_estoque (codigo, descricao, quant, quant_embalagem, quant_total, custo, custo_medio, estoque_atual) "
                       "values ('000010', 'FARINHA 5KG', 2, 12, 24, 30.5, 28.25, 40)"));
    Tform_rdp_relatorios f;
    f.Qy_Entrada_Estoque.Open();
    f.RLReport8.elemento(QStringLiteral("RLLabel48")).definirTexto(QStringLiteral("Nota 123 - MOINHO SUL"));
    f.RLReport8.elemento(QStringLiteral("memo_dados_empresa_08")).definirLinhas({QStringLiteral("PIZZARIA BELLA LTDA")});
    const QString t = pdf(f.RLReport8, QStringLiteral("entrada"));
    contem(t,
           {QStringLiteral("RELATÓRIO DE ENTRADA DE ESTOQUE"), QStringLiteral("Nota 123 - MOINHO SUL"), QStringLiteral("Quant. Embalagem:"),
            QStringLiteral("Custo Médio R$"), QStringLiteral("Estoque Atual"), QStringLiteral("FARINHA 5KG"), QStringLiteral("30,50"),
            QStringLiteral("28,25"), QStringLiteral("24"), QStringLiteral("40")},
           "entrada");
    const Disposicao d = Dispor_Relatorio(f.RLReport8);
    ASSERT_FALSE(d.vazia());
    // The layout measures in millimetres, and A4 on its side is 297 wide by 210 high.
    EXPECT_DOUBLE_EQ(d.paginas.front().largura_mm, 297);
    EXPECT_DOUBLE_EQ(d.paginas.front().altura_mm, 210);
    QString info;
    ASSERT_TRUE(QFile::exists(pasta.filePath(QStringLiteral("entrada.pdf"))));
    // The layout's size alone does not prove what the file says, so pdfinfo reads the page size
    // from the PDF that pdf() left in the folder.
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pasta.filePath(QStringLiteral("entrada.pdf"))});
    // waitForFinished also returns false when the program could not be started, so a machine
    // without pdfinfo stops here and not at the size check.
    ASSERT_TRUE(p.waitForFinished(kPrazoTeste));
    info = QString::fromUtf8(p.readAllStandardOutput());
    // The same page in points, at 72 to the inch: 297 / 25.4 * 72 = 841.89 and 210 / 25.4 * 72 =
    // 595.276. The rounded form is accepted as well.
    EXPECT_TRUE(info.contains(QStringLiteral("841.89 x 595.27")) || info.contains(QStringLiteral("842 x 595"))) << info.toStdString();
}

TEST_F(Layouts, FinanceiroEProdutosVendidosEmA4) {
    sql(QStringLiteral("insert into contas_receber (cd_creceber, pago, numero, cliente, f_pagto, data_vencimento, valor_titulo) values "
                       "(1, 0, 'R-1', 'JOANA', 'BOLETO', '2026-03-10', 300)"));
    // The amount paid, 190.5, differs from the title's 200, and the payment date from the due
    // date, so a column reading the wrong field would show.
    sql(QStringLiteral("insert into contas_pagar (cd_cpagar, pago, numero, fornecedor, f_pagto, data_vencimento, valor_titulo, recebido_data, "
                       "recebido_valor) values (1, 1, 'P-9', 'ACME', 'DUPLICATA', '2026-03-01', 200, '2026-03-03', 190.5)"));
    Tform_rdp_relatorios_financeiro fin;
    // The client line starts out empty and prints a name only when the caller sets one, as is done
    // below.
    EXPECT_EQ(fin.RLReport1.elemento(QStringLiteral("lb_cliente_01")).texto, QString());
    fin.Qy_Contas_Receber.SetSQL(QStringLiteral("select * from contas_receber where pago=0"));
    fin.Qy_Contas_Receber.Open();
    fin.Qy_Contas_Pagas.SetSQL(QStringLiteral("select * from contas_pagar where pago=1"));
    fin.Qy_Contas_Pagas.Open();
    fin.RLReport1.elemento(QStringLiteral("lb_cliente_01")).definirTexto(QStringLiteral("Cliente: JOANA"));
    fin.RLReport1.elemento(QStringLiteral("lb_total_01")).definirTexto(QStringLiteral("300,00"));
    contem(pdf(fin.RLReport1, QStringLiteral("receber")),
           {QStringLiteral("RELATÓRIO DE CONTAS A RECEBER"), QStringLiteral("Cliente: JOANA"), QStringLiteral("Vencimento:"), QStringLiteral("R-1"),
            QStringLiteral("BOLETO"), QStringLiteral("10/03/2026"), QStringLiteral("TOTAL R$ 300,00")},
           "receber");
    contem(pdf(fin.RLReport2, QStringLiteral("pagas")),
           {QStringLiteral("RELATÓRIO DE CONTAS PAGAS"), QStringLiteral("Dt. Pagto"), QStringLiteral("Pago R$"), QStringLiteral("03/03/2026"),
            QStringLiteral("200,00"), QStringLiteral("190,50"), QStringLiteral("TOTAL GERAL R$"), QStringLiteral("TOTAL PAGO R$")},
           "pagas");

    sql(QStringLiteral("insert into produtos_vendidos_mov (codigo, nome, quantidade, total, operador) values ('000001', 'X-BURGUER', 3, 45, 'MARIA')"));
    Tform_rdp_produtos_vendidos pv;
    // Cost and stock are constants in the query, so no product rows are needed. The profit is not
    // among its columns: the expected 26,70 has to be worked out by the report from 45,00 - 18,30.
    pv.Qy_Produtos_Vendidos.SetSQL(QStringLiteral("select codigo, nome, sum(quantidade) as tot_quant, sum(total) as tot_venda, "
                                                  "cast(18.3 as numeric(18,4)) as tot_custo, cast(7 as numeric(18,4)) as est_atual "
                                                  "from produtos_vendidos_mov group by codigo, nome"));
    pv.Qy_Produtos_Vendidos.Open();
    contem(pdf(pv.RLReport1, QStringLiteral("vendidos")),
           {QStringLiteral("RELATÓRIO DE PRODUTOS VENDIDOS"), QStringLiteral("Tot. Custo R$"), QStringLiteral("Lucro R$"), QStringLiteral("X-BURGUER"),
            QStringLiteral("45,00"), QStringLiteral("18,30"), QStringLiteral("26,70"), QStringLiteral("Total Lucro R$")},
           "vendidos");
}

// The sellers' commission from the in-memory table, long enough for three pages: its totals
// at the foot of each page, below every row of that page.
TEST_F(Layouts, RodapeEmCadaPaginaDeTresPaginas) {
    Tform_rdp_relatorios f;
    int linhas = 0;
    // How many rows fit on a page depends on the font and the row height, so the test finds the
    // number by adding one row per round until a third page appears. That page then holds very
    // little, which leaves room for the row added after the loop.
    for (;; ++linhas) {
        f.Tb_Vendedores.limpar();
        // linhas is the last index and not the count, so the first round lays out one row. Names
        // run from "VENDEDOR 001", with sales of 1000 plus the index and a commission of 50.
        for (int i = 0; i <= linhas; ++i)
            f.Adicionar_Vendedor(QStringLiteral("VENDEDOR %1").arg(i + 1, 3, 10, QLatin1Char('0')), Currency::fromUnits(1000 + i),
                                 Currency::fromUnits(50));
        if (Dispor_Relatorio(f.RLReport1).paginas.size() == 3) break;
        // Ends the search if the third page never comes, as would happen if the layout stopped
        // breaking pages.
        ASSERT_LT(linhas, 400);
    }
    // The closing row has amounts with cents, R$ 1.234,56 and R$ 61,73, which no other row has.
    // They are looked for on the last page only.
    f.Adicionar_Vendedor(QStringLiteral("ÚLTIMO"), Currency::fromCents(123456), Currency::fromCents(6173));
    f.RLReport1.elemento(QStringLiteral("lb_periodo")).definirTexto(QStringLiteral("PERÍODO: 01/03/2026 A 31/03/2026"));
    f.RLReport1.elemento(QStringLiteral("lb_total_vendas")).definirTexto(QStringLiteral("99.999,00"));
    f.RLReport1.elemento(QStringLiteral("lb_total_comissao")).definirTexto(QStringLiteral("4.999,95"));
    const Disposicao d = Dispor_Relatorio(f.RLReport1);
    // Confirms that the extra row did not open a fourth page, since the page loops below assume
    // three.
    ASSERT_EQ(d.paginas.size(), 3u);
    for (size_t p = 0; p < d.paginas.size(); ++p) {
        const PaginaPosta &pagina = d.paginas[p];
        // The starting values are the extremes, so a page without seller rows or without a footer
        // fails the checks after the loop and does not pass by chance.
        double fundoLinhas = 0, topoRodape = 1e9;
        int totais = 0;
        for (const PecaPosta &peca : pagina.pecas) {
            // Keeps the lower edge of the lowest seller row on the page: its top plus its height.
            if (peca.nome == QStringLiteral("RLDBText_vendedor_01")) fundoLinhas = std::max(fundoLinhas, peca.y + peca.altura);
            if (peca.nome == QStringLiteral("lb_total_vendas")) {
                ++totais;
                topoRodape = peca.y;
                EXPECT_EQ(peca.linhas.front().texto, QStringLiteral("99.999,00"));
            }
        }
        // Exactly one footer per page: zero would mean that it prints only at the end of the
        // report, more than one that it repeats within a page.
        EXPECT_EQ(totais, 1) << "página " << p + 1;
        EXPECT_GT(fundoLinhas, 0) << "página " << p + 1;
        // The lowest row has to end above the footer, so that rows and totals do not overlap on a
        // full page.
        EXPECT_LT(fundoLinhas, topoRodape) << "página " << p + 1;
        // The footer must also sit at the foot of the sheet. Its top may be at most 60 pixels
        // above the 287 mm mark, even on the last page, where the rows end far higher up.
        EXPECT_GT(topoRodape, Mm_Para_Px(297 - 10) - 60) << "página " << p + 1;
    }
    // On paper: each page's text ends with the page's totals.
    const QString arquivo = pasta.filePath(QStringLiteral("vendedores.pdf"));
    ASSERT_EQ(Gerar_Pdf(f.RLReport1, arquivo), ResultadoPdf::Gerado);
    // The pdf() helper reads the whole document, which could not tell on which page a text stands.
    // Here -f and -l limit pdftotext to one page, counted from 1, and "-" sends the text to
    // standard output.
    for (int p = 1; p <= 3; ++p) {
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(p), QStringLiteral("-l"), QString::number(p), arquivo,
                                                      QStringLiteral("-")});
        ASSERT_TRUE(pdftotext.waitForFinished(kPrazoTeste));
        const QString t = QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
        contem(t, {QStringLiteral("Total Vendas R$"), QStringLiteral("99.999,00"), QStringLiteral("Total Comissão R$"), QStringLiteral("4.999,95")},
               "vendedores");
        // The first seller has 1000 + 0, printed as R$ 1.000,00, and must be on the first page
        // together with the heading.
        if (p == 1) contem(t, {QStringLiteral("RELATÓRIO DE COMISSÃO DE VENDEDORES"), QStringLiteral("R$ 1.000,00"), QStringLiteral("R$ 50,00")}, "vendedores");
        if (p == 3) contem(t, {QStringLiteral("ÚLTIMO"), QStringLiteral("R$ 1.234,56"), QStringLiteral("R$ 61,73")}, "vendedores");
    }
}

// The five report lists of the 40-column form over fixture rows, line by line.
TEST_F(Layouts, ListasEmQuarentaColunas) {
    // The name is stored with blanks at both ends, and the expected line is "2 - PIZZA GRANDE
    // CALABRESA", so the report has to trim it.
    sql(QStringLiteral("insert into itens_excluidos (quant, nome, garcom_nome, motivo, data_movimento) values "
                       "(2, ' PIZZA GRANDE CALABRESA ', 'JOAO', 'CLIENTE DESISTIU', '2026-03-05')"));
    // The commission of 5 is a percentage: on the 200 in orders selected further down it gives
    // 10,00. The delivery fee of 30 stays out of the base, which would otherwise give 11,50.
    sql(QStringLiteral("insert into funcionarios (cd_funcionario, reduzido, funcao, comissao) values (1, 'BETO', 'ENTREGADOR', 5)"));
    Tform_imprimir_relatorios f;
    // rdb$database is Firebird's system table with a single row, so selecting constants from it
    // makes a one-row result without fixture tables. The negative stock must print as -1.
    f.Qy_Produtos_Vendidos.SetSQL(QStringLiteral("select 'X-BURGUER' as nome, cast(2.5 as numeric(18,4)) as tot_quant, "
                                                 "cast(1234.5 as numeric(18,4)) as tot_venda, cast(-1 as numeric(18,4)) as est_atual "
                                                 "from rdb$database"));
    f.Qy_Produtos_Vendidos.Open();
    f.Rpt_Produtos_Vendidos.elemento(QStringLiteral("lb_fantasia_02")).definirTexto(QStringLiteral("PIZZARIA BOA"));
    f.Rpt_Produtos_Vendidos.elemento(QStringLiteral("lb_periodo_02")).definirTexto(QStringLiteral("PERÍODO: 01/03/2026 a 05/03/2026"));
    // Only the sales total is set, so the cost and profit totals print the 0,00 they start with.
    f.Rpt_Produtos_Vendidos.elemento(QStringLiteral("lb_tot_venda")).definirTexto(QStringLiteral("Total Venda R$ 1.234,50"));
    f.Qy_Itens_Excluidos.SetSQL(QStringLiteral("select * from itens_excluidos"));
    f.Qy_Itens_Excluidos.Open();
    // Two waiters joined by union all, with the column names taken from the first select. The
    // commission is not in the query: the expected 15,00 and 5,00 are 10% of 150 and of 50.
    f.Qy_Comissao_Garcom.SetSQL(QStringLiteral("select 'ANA' as garcom, cast(150 as numeric(18,4)) as total from rdb$database union all "
                                               "select 'RUI', cast(50 as numeric(18,4)) from rdb$database"));
    f.Qy_Comissao_Garcom.Open();
    // The product name is too long for its column, so the expected text continues it on a second
    // line, with LARANJA under SUCO.
    f.Qy_Comissao_Garcom_Detalhado.SetSQL(QStringLiteral("select '000003' as codigo, 'SUCO DE LARANJA' as nome, cast(3 as numeric(18,4)) as qtd, "
                                                         "cast(27 as numeric(18,4)) as total from rdb$database"));
    f.Qy_Comissao_Garcom_Detalhado.Open();
    f.Qy_Comissao_Entregador.SetSQL(QStringLiteral("select f.comissao, cast(30 as numeric(18,4)) as taxa, cast(200 as numeric(18,4)) as sub, "
                                                   "f.reduzido as entregador_nome from funcionarios f"));
    f.Qy_Comissao_Entregador.Open();
    // Lays out a report at 40 columns and drops the blank lines at its end. Blank lines at the top
    // stay, and they are what separates one report from the next in the expected text.
    const auto golden = [](const Relatorio &r) {
        QStringList l = Linhas_Texto(r, 40);
        while (!l.isEmpty() && l.last().trimmed().isEmpty()) l.removeLast();
        // Setting this variable, to any value, prints the lines as they came out, which helps when
        // the expected text has to be updated after a deliberate change.
        if (qEnvironmentVariableIsSet("VELKARO_MOSTRAR")) qDebug().noquote() << l.join(QLatin1Char('\n'));
        return l;
    };
    QStringList todas;
    // The order of this list is the order of the expected text. The pointers let the loop read the
    // form's own reports without copying them.
    for (const Relatorio *r : {&f.Rpt_Produtos_Vendidos, &f.RLReport2, &f.RLReport3, &f.RLReport5, &f.RLReport6}) todas << golden(*r);
    // The comparison is exact, so blanks count: headings are centred and amounts pushed right by
    // leading blanks within the 40 columns. The text starts right after the opening parenthesis
    // and ends right before the closing one, because the joined lines have no line break at either
    // end.
    const QString esperado = QString::fromUtf8(R"(              PIZZARIA BOA
     Relatório de Produtos Vendidos
    PERÍODO: 01/03/2026 a 05/03/2026
----------------------------------------
Descrição
----------------------------------------
X-BURGUER
Quant.: 2,5 x R$ 1.234,50
Est. Atual: -1
........................................
----------------------------------------
                 Total Venda R$ 1.234,50
                     Total Custo R$ 0,00
                     Total Lucro R$ 0,00

    Relatório de Produtos Cancelados

----------------------------------------
Descrição
----------------------------------------
2 - PIZZA GRANDE CALABRESA
Garçom:  JOAO
Motivo   CLIENTE DESISTIU
........................................

    Relatório de Comissão de Garçons

----------------------------------------
Garçom:               Total R$   Comi R$
----------------------------------------
ANA                     150,00     15,00
RUI                      50,00      5,00
----------------------------------------
                  Total Comissão R$ 0,00

     Comissão de Garçom - DETALHADA

----------------------------------------
Produto:               Quant.   Total R$
----------------------------------------
000003  SUCO DE             3      27,00
        LARANJA
----------------------------------------
                           Total R$ 0,00
                            Comissão % 0
                        Comissão R$ 0,00

   Relatório de Comissão de Entregador

----------------------------------------
BETO
Total Pedidos R$                  200,00
Total Taxa R$                      30,00
Total Comissão R$                  10,00
........................................
----------------------------------------
                           Total R$ 0,00)");
    EXPECT_EQ(todas.join(QLatin1Char('\n')), esperado);
}

} // namespace
