// The delivery report form of the report picker: the order listing's calculated fields over a
// real database, its printed lines, and the pizza-size listing as a PDF.

#include "printing/form_rpt_delivery.h"
#include "printing/saida_pdf.h"
#include "printing/saida_texto.h"
#include "support/banco_teste.h"
#include "support/cups_teste.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// The cut goes by position, not by the dash: the status is trimmed first, then its first four
// characters are dropped and the rest is put between asterisks. "1 - ABERTO" leaves "ABERTO", but
// "4.1 - AGUARDANDO" loses only "4.1 " and keeps its dash. Text shorter than the cut, such as
// "12", leaves nothing between the marks.
TEST(RelatorioEntregas, StatusCortadoPelaPosicao) {
    const struct {
        const char *status, *esperado;
    } casos[] = {
        {"1 - ABERTO", "*** ABERTO ***"},
        {"4.1 - AGUARDANDO INICIO ENTREGA", "*** - AGUARDANDO INICIO ENTREGA ***"},
        {"   3 - CANCELADO   ", "*** CANCELADO ***"},
        {"", "***  ***"},
        {"12", "***  ***"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(Status_Relatorio_Entrega(QString::fromUtf8(c.status)), QString::fromUtf8(c.esperado)) << c.status;
    // The field holds 50 characters.
    const QString longo = Status_Relatorio_Entrega(QStringLiteral("2 - ") + QString(80, QLatin1Char('X')));
    // The limit counts the asterisks too: the opening mark's 4 characters plus 46 of the 80 X fill
    // the 50, so the closing mark is cut off.
    EXPECT_EQ(longo, (QStringLiteral("*** ") + QString(80, QLatin1Char('X'))).left(50));
}

TEST(RelatorioEntregas, ListagemDosPedidosComSeusCampos) {
    BancoTeste b;
    // Row 2 has blanks around the name and street and nulls for the complement and telephone; row
    // 3 has empty strings instead. Both kinds of absence must give the same empty part in the
    // address.
    const char *pedidos[] = {
        "(1, '1 - ABERTO', '05.03.2026', 'MARIA', 'RUA A', '10', 'AP 2', 'CAMPINAS', '1999990000', 40, 6, 'JOAO')",
        "(2, '4.1 - AGUARDANDO INICIO ENTREGA', '05.03.2026', ' JOSE ', ' RUA B ', '20', null, 'CAMPINAS', null, 30.5, 0, 'PEDRO')",
        "(3, '3 - CANCELADO', '06.03.2026', 'ANA', 'RUA C', '', '', '', '', 12, 3.25, null)",
    };
    for (const char *p : pedidos)
        b.executar(QStringLiteral("insert into pedidos_mov (numero_entrega, status, data, cliente, rua, numero, complemento, "
                                  "cidade, telefone, subtotal, tx_entrega, entregador_nome) values ") +
                   QString::fromLatin1(p));
    Tform_rpt_delivery f;
    // The order by ties row i of the dataset to esperado[i] below.
    f.Qy_Pedidos.SetSQL(QStringLiteral("select * from pedidos_mov order by numero_entrega"));
    f.Qy_Pedidos.Open();
    ASSERT_EQ(f.Qy_Pedidos.RecordCount(), 3);
    const ConjuntoDados &d = f.Qy_Pedidos.dados;
    // The total is subtotal plus delivery fee, read as text with four decimals: 40 + 6 gives
    // 46.0000 and 12 + 3.25 gives 15.2500. A carriage return parts the name from the address
    // inside one field.
    const struct {
        const char *status, *cliente, *total;
    } esperado[] = {
        {"*** ABERTO ***", "MARIA\rRUA A - 10 - AP 2 - CAMPINAS - 1999990000", "46.0000"},
        // No complement, no telephone: every separator stays.
        {"*** - AGUARDANDO INICIO ENTREGA ***", "JOSE\rRUA B - 20 -  - CAMPINAS - ", "30.5000"},
        {"*** CANCELADO ***", "ANA\rRUA C -  -  -  - ", "15.2500"},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const LinhaDados l = d.linha(i);
        EXPECT_EQ(l.texto(QStringLiteral("auto_status")), QString::fromUtf8(esperado[i].status));
        EXPECT_EQ(l.texto(QStringLiteral("auto_cliente")), QString::fromUtf8(esperado[i].cliente));
        EXPECT_EQ(l.texto(QStringLiteral("auto_tot")), QString::fromLatin1(esperado[i].total));
    }

    Relatorio &r = f.RLReport1;
    r.elemento(QStringLiteral("lb_fantasia")).definirTexto(QStringLiteral("PIZZARIA BELLA"));
    r.elemento(QStringLiteral("lb_Titulo")).definirTexto(QStringLiteral("Relatório Pedidos Delivery"));
    r.elemento(QStringLiteral("lb_data")).definirTexto(QStringLiteral("05/03/2026 a 06/03/2026"));
    // The totals are set here as plain label text, chosen to agree with the rows: fees 6 + 0 +
    // 3,25 = 9,25 and orders 46 + 30,50 + 15,25 = 91,75.
    r.elemento(QStringLiteral("lb_total_taxa")).definirTexto(QStringLiteral("9,25"));
    r.elemento(QStringLiteral("lb_total_geral")).definirTexto(QStringLiteral("91,75"));
    const QStringList linhas = Linhas_Texto(r, 40, false);
    const QString t = linhas.join(QLatin1Char('\n'));
    for (const char *trecho : {"Relatório Pedidos Delivery", "05/03/2026 a 06/03/2026", "*** ABERTO ***",
                               "46,00", "30,50", "15,25", "3,25",
                               "RUA B - 20 -  - CAMPINAS -", "Quantidade de Entregas:", "0,00", "Total Geral R$", "91,75"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(trecho))) << trecho << "\n" << t.toStdString();
    // Labels and values of these phrases may sit apart on the line, so runs of blanks and line
    // breaks are reduced to one blank before the search.
    for (const char *trecho : {"Nº Entrega: 1 Data: 05/03/2026", "Nº Entrega: 3 Data: 06/03/2026", "Entregador: PEDRO"})
        EXPECT_TRUE(t.simplified().contains(QString::fromUtf8(trecho))) << trecho << "\n" << t.toStdString();

    // The labels set above are still filled, yet a query with no rows must give no lines at all,
    // not a heading alone.
    f.Qy_Pedidos.SetSQL(QStringLiteral("select * from pedidos_mov where numero_entrega = 404"));
    f.Qy_Pedidos.Open();
    EXPECT_TRUE(Linhas_Texto(r, 40).isEmpty());
}

TEST(RelatorioEntregas, PizzasPorTamanhoNoPdf) {
    BancoTeste b;
    const char *vendidas[] = {
        "('PIZZA', 'PIZZA GRANDE', 1, 55, '05.03.2026')", "('PIZZA', 'PIZZA GRANDE', 2, 110, '05.03.2026')",
        "('PIZZA', 'PIZZA BROTO', 1, 30, '05.03.2026')",  "('PIZZA', 'PIZZA GRANDE', 1, 55, '06.03.2026')",
        "('10', 'X-BURGER', 4, 80, '05.03.2026')",
    };
    for (const char *v : vendidas)
        b.executar(QStringLiteral("insert into produtos_vendidos_mov (codigo, nome, quantidade, total, data_movimento) values ") +
                   QString::fromLatin1(v));
    Tform_rpt_delivery f;
    // Grouping by date and name adds the two PIZZA GRANDE rows of 05/03 into one, quantity 1 + 2 =
    // 3 and total 55 + 110 = 165, while the row of 06/03 stays apart. The where clause leaves
    // X-BURGER out.
    f.qy_Pizza_Tamanho.SetSQL(QStringLiteral("select sum(quantidade) as quantidade, nome, data_movimento as data, "
                                             "sum(total) as total from produtos_vendidos_mov where codigo = 'PIZZA' "
                                             "group by data_movimento, nome order by data_movimento, nome"));
    f.qy_Pizza_Tamanho.Open();
    Relatorio &r = f.RLReport2;
    r.elemento(QStringLiteral("lb_fantasia_02")).definirTexto(QStringLiteral("PIZZARIA BELLA"));
    r.elemento(QStringLiteral("lb_Titulo_02")).definirTexto(QStringLiteral("Relatório de Pizzas Vendidas (Tamanhos)"));
    r.elemento(QStringLiteral("lb_data_02")).definirTexto(QStringLiteral("05/03/2026 a 06/03/2026"));
    // 30 + 165 + 55, the three grouped rows; the 80 of X-BURGER is not in it.
    r.elemento(QStringLiteral("lb_total_geral_02")).definirTexto(QStringLiteral("250,00"));
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("pizzas.pdf"));
    ASSERT_EQ(Gerar_Pdf(r, pdf), ResultadoPdf::Gerado);
    const QStringList linhas = Texto_Do_Pdf(pdf, true).split(QLatin1Char('\n'));
    // Gives the first line that starts with the text, blanks reduced, or an empty string when none
    // does, which then fails the comparison. The quantity in the prefix tells the two PIZZA GRANDE
    // rows apart: 3 on 05/03, 1 on 06/03.
    const auto linha = [&](const QString &inicio) {
        for (const QString &l : linhas)
            if (l.simplified().startsWith(inicio)) return l.simplified();
        return QString();
    };
    EXPECT_EQ(linha(QStringLiteral("Qtd:")), QStringLiteral("Qtd: Tamanho: Data: Total R$"));
    EXPECT_EQ(linha(QStringLiteral("1 PIZZA BROTO")), QStringLiteral("1 PIZZA BROTO 05/03/2026 30,00"));
    EXPECT_EQ(linha(QStringLiteral("3 PIZZA GRANDE")), QStringLiteral("3 PIZZA GRANDE 05/03/2026 165,00"));
    EXPECT_EQ(linha(QStringLiteral("1 PIZZA GRANDE")), QStringLiteral("1 PIZZA GRANDE 06/03/2026 55,00"));
    EXPECT_EQ(linha(QStringLiteral("Total Geral R$")), QStringLiteral("Total Geral R$ 250,00"));
    EXPECT_TRUE(Texto_Do_Pdf(pdf).contains(QStringLiteral("Relatório de Pizzas Vendidas (Tamanhos)")));
    EXPECT_FALSE(Texto_Do_Pdf(pdf).contains(QStringLiteral("X-BURGER")));
}
