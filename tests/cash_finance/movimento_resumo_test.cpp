// The movement summary on the seeded day: the ten method totals for one operator and for all,
// the current day and a period, each fiscal filter, an empty period and a start after its end;
// the 40-column report's lines; the screen's period checks, modifier clicks and its print by name
// on the CUPS PDF queue.

#include "cash_finance/apoio_fechamento.h"
#include "cash_finance/apoio_movimento.h"
#include "cash_finance/guardados.h"

#include "cash_finance/form_imprimir_relatorios.h"
#include "cash_finance/resumo_movimento.h"
#include "cash_finance/unit_movimento_caixa.h"
#include "cash_finance/fechamento_caixa.h"
#include "printing/aviso_trabalho.h"
#include "printing/saida_pdf.h"
#include "printing/saida_texto.h"
#include "support/cups_teste.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Adds nothing to DiaSemeado; it gives these tests their own group name over the seeded day.
class Movimento : public DiaSemeado {};

// Both overloads give the same eleven amounts joined by "|", so calculated totals and screen
// fields can be compared with the same constants.
QString campos(const TTotaisMovimento &t) { return Campos_Totais(t); }

// The order of the fields is part of the comparison: ten methods and then the total, as in the
// constants below. Moving one here without the others would compare different methods.
QString campos(const Tform_movimento_caixa &f) {
    QStringList l;
    for (QLineEdit *e : {f.edit_dinheiro, f.edit_aplicativos, f.edit_cartao, f.edit_pix, f.edit_transferencia, f.edit_boleto,
                         f.edit_pendente, f.edit_ifood_cartao, f.edit_cortesia, f.edit_ticket, f.edit_total})
        l << e->text();
    return l.join(QLatin1Char('|'));
}

// The last amount is the sum of the ten before it: 180 + 15 + 50 + 20 + 0 + 13 + 11 + 25 + 5 + 3 =
// 322.
const QString kMariaDia = QStringLiteral("180,00|15,00|50,00|20,00|0,00|13,00|11,00|25,00|5,00|3,00|322,00");
// This line and the fiscal one below split the day between them, field by field: cash 130 + 50 =
// 180, card 10 + 40 = 50, total 219 + 103 = 322. A change to a seeded receipt has to keep that.
const QString kMariaNaoFiscal = QStringLiteral("130,00|15,00|10,00|20,00|0,00|0,00|11,00|25,00|5,00|3,00|219,00");
const QString kMariaFiscal = QStringLiteral("50,00|0,00|40,00|0,00|0,00|13,00|0,00|0,00|0,00|0,00|103,00");
const QString kZeros = QStringLiteral("0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00");

// The page's width and the rightmost and leftmost word edges of a PDF (pdftotext -bbox, points).
struct BordasPdf {
    // The left edge starts very high and the right edge at 0, so the first word found replaces
    // both.
    double largura = 0, esquerda = 1e9, direita = 0;
    QString texto;
};
// Takes the page width from the first page tag and the edges from the words of all pages. If
// pdftotext gives no output the width stays 0, which the caller's check for more than 100 points
// catches.
BordasPdf bordas(const QString &pdf) {
    BordasPdf b;
    QProcess pr;
    pr.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // Waits without a time limit, because the output is read only once the program has ended.
    pr.waitForFinished(-1);
    const QString html = QString::fromUtf8(pr.readAllStandardOutput());
    b.largura = QRegularExpression(QStringLiteral("<page width=\"([0-9.]+)\"")).match(html).captured(1).toDouble();
    // Relies on the attributes coming in the order xMin, yMin, xMax; in another order no word
    // would match and the edges would keep their starting values.
    const QRegularExpression palavra(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\""));
    for (auto it = palavra.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        b.esquerda = std::min(b.esquerda, m.captured(1).toDouble());
        b.direita = std::max(b.direita, m.captured(2).toDouble());
    }
    b.texto = Texto_Do_Pdf(pdf, true);
    return b;
}

} // namespace

// The roll reports on paper: the period's both dates and the titles whole, every word inside the
// printable width.
TEST_F(Movimento, PeriodoETitulosInteirosDentroDoPapel) {
    Variaveis().empresa.var_empresa_fantasia = QStringLiteral("PIZZARIA BOA");
    QTemporaryDir pasta;
    Tform_imprimir_relatorios form;
    // The caption is plain text and is not derived from the filter, which asks for the seeded day.
    // That lets a long period with two full dates be tested on the seeded figures.
    Preencher_Relatorio_Movimento(form.RLReport1, Dados_Relatorio_Movimento({kDia, kDia, QStringLiteral("MARIA")}), QStringLiteral("MARIA"),
                                  QStringLiteral("PERÍODO MOVIMENTO: 17/12/2026 a 17/12/2026"));
    TApuracao a;
    a.operador = QStringLiteral("MARIA");
    a.dinheiro = QStringLiteral("10,00");
    Preencher_Apuracao(form.RLReport4, a);
    // Pairs each report with the texts that must come out unbroken; a title cut or wrapped on the
    // narrow paper would not be found whole.
    const struct {
        Relatorio *relatorio;
        QStringList inteiros;
    } casos[] = {
        {&form.RLReport1, {QStringLiteral("PERÍODO MOVIMENTO: 17/12/2026 a 17/12/2026"), QStringLiteral("Relatório de Fechamento de Caixa")}},
        {&form.RLReport4, {QStringLiteral("APURAÇÃO DE CAIXA")}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.relatorio->nome.toStdString());
        const QString arquivo = pasta.filePath(c.relatorio->nome + QStringLiteral(".pdf"));
        // Stops the test here if no PDF was made, since the measurements below would have nothing
        // to read.
        ASSERT_EQ(Gerar_Pdf(*c.relatorio, arquivo), ResultadoPdf::Gerado);
        const BordasPdf b = bordas(arquivo);
        for (const QString &t : c.inteiros) EXPECT_TRUE(b.texto.contains(t)) << t.toStdString() << "\n" << b.texto.toStdString();
        ASSERT_GT(b.largura, 100);
        // An 80 mm printer does not reach the paper's last millimetre.
        // An 80 mm printer's head does not reach the roll's last millimetres: the money column
        // ends short of the edge.
        EXPECT_LE(b.direita, b.largura - 2.5 * 72.0 / 25.4) << "words up to " << b.direita << " of " << b.largura;
    }
}

TEST_F(Movimento, TotaisPorOperadorPeriodoEFiltroFiscal) {
    const QDate d = kDia;
    // The expected lines follow from one another. On the day, all operators take 382, which is
    // MARIA's 322 plus 60 from JOAO. The day before adds 9 in cash, giving 391; JOAO still has 60
    // over both days, so the 9 are not his. An empty operator counts everyone, as kTodosOperadores
    // does, and "Maria" finds the same receipts as "MARIA".
    struct Caso {
        const char *nome;
        TFiltroMovimento filtro;
        QString esperado;
    } casos[] = {
        {"MARIA no dia", {d, d, QStringLiteral("Maria")}, kMariaDia},
        {"todos no dia", {d, d, kTodosOperadores}, QStringLiteral("240,00|15,00|50,00|20,00|0,00|13,00|11,00|25,00|5,00|3,00|382,00")},
        {"todos no periodo", {d.addDays(-1), d, QString()}, QStringLiteral("249,00|15,00|50,00|20,00|0,00|13,00|11,00|25,00|5,00|3,00|391,00")},
        {"JOAO no periodo", {d.addDays(-1), d, QStringLiteral("JOAO")}, QStringLiteral("60,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|60,00")},
        {"Ctrl: nao fiscais", {d, d, QStringLiteral("MARIA"), TFiltroFiscal::NaoFiscal}, kMariaNaoFiscal},
        {"Alt: fiscais", {d, d, QStringLiteral("MARIA"), TFiltroFiscal::Fiscal}, kMariaFiscal},
        {"periodo vazio", {d.addDays(1), d.addDays(3), QString()}, kZeros},
        {"inicio depois do fim", {d, d.addDays(-1), QString()}, kZeros},
        {"nome hostil", {d, d, QStringLiteral("X' or '1'='1")}, kZeros},
    };
    // The name with quotes must give zeros: it is compared as a name, and if it acted as a
    // condition it would bring in everyone's receipts. A start after the end is likewise an empty
    // result and not an error.
    for (const Caso &c : casos) EXPECT_EQ(campos(Totais_Movimento(c.filtro)), c.esperado) << c.nome;
}

TEST_F(Movimento, RelatorioEmQuarentaColunas) {
    Variaveis().empresa.var_empresa_fantasia = QStringLiteral("PIZZARIA BOA");
    const TFiltroMovimento f{kDia, kDia, QStringLiteral("MARIA")};
    const TRelatorioMovimento d = Dados_Relatorio_Movimento(f);
    // Fund 160 + supply 25 + sales 322 - expenses 12.50 - withdrawals 40 = 454.50.
    EXPECT_EQ(d.saldo().formatQ(2), QStringLiteral("454,50"));
    Tform_imprimir_relatorios form;
    Preencher_Relatorio_Movimento(form.RLReport1, d, QStringLiteral("MARIA"), QStringLiteral("DATA MOVIMENTO: 05/03/2026"));
    // Rendered as text 40 characters wide, so centring and blank lines count in the comparison as
    // much as the amounts do.
    const QStringList linhas = Linhas_Texto(form.RLReport1, 40);
    // Setting this variable prints the lines, which helps when the expected list has to be
    // updated.
    if (qEnvironmentVariableIsSet("VELKARO_MOSTRAR")) qDebug().noquote() << linhas.join('\n');
    // The first block of methods leaves out boleto, pending and ticket (13 + 11 + 3 = 27) and adds
    // up to 295; the second lists them and splits the card's 50 into MASTER 10 and VISA 40, which
    // brings it to 322. The withdrawal is printed among the expenses but has its own line in the
    // balance, so the expenses there are 12.50 and not 52.50. MARIA and maria stay apart among the
    // attendants.
    const QStringList golden = {
        QStringLiteral("              PIZZARIA BOA"),
        QString(),
        QStringLiteral("    Relatório de Fechamento de Caixa"),
        QStringLiteral("----------------------------------------"),
        QStringLiteral("OPERADOR: MARIA"),
        QStringLiteral("DATA MOVIMENTO: 05/03/2026"),
        QStringLiteral("DINHEIRO R$ 180,00"),
        QStringLiteral("CARTÃO R$ 50,00"),
        QStringLiteral("APLICATIVOS R$ 15,00"),
        QStringLiteral("PIX R$ 20,00"),
        QStringLiteral("IFOOD CARTÃO R$ 25,00"),
        QStringLiteral("CORTESIA R$ 5,00"),
        QStringLiteral("........................................"),
        QStringLiteral("DINHEIRO R$ 180,00"),
        QStringLiteral("APLICATIVOS R$ 15,00"),
        QStringLiteral("PIX R$ 20,00"),
        QStringLiteral("TICKET R$ 3,00"),
        QStringLiteral("CORTESIA R$ 5,00"),
        QStringLiteral("NOTA PENDENTE R$ 11,00"),
        QStringLiteral("BOLETO BANCÁRIO R$ 13,00"),
        QStringLiteral("CARTÃO MASTER R$ 10,00"),
        QStringLiteral("CARTÃO VISA R$ 40,00"),
        QStringLiteral("Ifood Cartão R$ 25,00"),
        QStringLiteral("            * * DESPESAS * *"),
        QStringLiteral("14:05:00 - SANGRIA"),
        QStringLiteral("R$                          40,00"),
        QString(),
        QStringLiteral("15:10:00 - Gelo"),
        QStringLiteral("R$                          12,50"),
        QString(),
        QString(),
        QStringLiteral("   :: TOTAL POR MÓDULO ::"),
        QString(),
        QStringLiteral("TOTAL DELIVERY: R$ 65,00"),
        QStringLiteral("TOTAL MESAS: R$ 198,00"),
        QStringLiteral("TOTAL PDV: R$ 20,00"),
        QStringLiteral("TOTAL COMANDA: R$ 15,00"),
        QStringLiteral("TOTAL PEDIDOS: R$ 20,00"),
        QString(),
        QStringLiteral("TOTAL GERAL R$ 322,00"),
        QStringLiteral("   Valores registrados por atendentes"),
        QStringLiteral("MARIA R$ 279,00"),
        QStringLiteral("maria R$ 50,00"),
        QStringLiteral("----------------------------------------"),
        QStringLiteral("Fundo de Caixa R$ (+)"),
        QStringLiteral("R$ 160,00"),
        QStringLiteral("Suprimento R$ (+)"),
        QStringLiteral("R$ 25,00"),
        QStringLiteral("Total de Vendas R$ (+)"),
        QStringLiteral("R$ 322,00"),
        QStringLiteral("Total Despesas R$ (-)"),
        QStringLiteral("R$ 12,50"),
        QStringLiteral("Sangria R$ (-)"),
        QStringLiteral("R$ 40,00"),
        QStringLiteral("SALDO R$ 454,50"),
    };
    EXPECT_EQ(linhas, golden) << linhas.join('\n').toStdString();
    // Withdrawals, expenses, fund and supply are not narrowed by the fiscal filter.
    const TRelatorioMovimento n = Dados_Relatorio_Movimento({kDia, kDia, QStringLiteral("MARIA"), TFiltroFiscal::NaoFiscal});
    // 160 + 25 - 40 - 12.50 = 132.50, the same as without a filter. Only the sales change, so the
    // balance is 219 + 132.50 = 351.50.
    EXPECT_EQ((n.fundo + n.suprimento - n.sangria - n.total_despesas).formatQ(2), QStringLiteral("132,50"));
    EXPECT_EQ(n.saldo().formatQ(2), QStringLiteral("351,50"));
}

// Every operator over the two seeded days, each fiscal filter: the report's lines as kept before
// its statements were rewritten for speed.
TEST_F(Movimento, RelatorioDeTodosNoPeriodoComoGuardado) {
    // The company name is printed at the top of the report, so it has to be set to the name in the
    // kept lines.
    Variaveis().empresa.var_empresa_fantasia = QStringLiteral("PIZZARIA BOA");
    const struct {
        TFiltroFiscal fiscal;
        const char *arquivo;
    } casos[] = {{TFiltroFiscal::Nenhum, "movimento_todos_periodo.txt"},
                 {TFiltroFiscal::NaoFiscal, "movimento_todos_periodo_nao_fiscal.txt"},
                 {TFiltroFiscal::Fiscal, "movimento_todos_periodo_fiscal.txt"}};
    for (const auto &c : casos) {
        // The period starts the day before the seeded day, so the receipts of both days and of
        // both operators take part.
        const TRelatorioMovimento d = Dados_Relatorio_Movimento({kDia.addDays(-1), kDia, kTodosOperadores, c.fiscal});
        // A new form for each filter, so that nothing filled in for one case can carry over to the
        // next.
        Tform_imprimir_relatorios form;
        Preencher_Relatorio_Movimento(form.RLReport1, d, kTodosOperadores, QStringLiteral("PERÍODO MOVIMENTO: 04/03/2026 a 05/03/2026"));
        Comparar_Guardado(Linhas_Texto(form.RLReport1, 40), QString::fromLatin1(c.arquivo));
    }
}

// Operators and card brands longer than the names the report groups by narrow, accented: the same
// lines, in the same order, as grouping the receipts at their full width.
TEST_F(Movimento, OperadoresEBandeirasDeNomeLongoComoNoAgrupamentoInteiro) {
    // The same long text serves as operator and, with " VISA" added, as card brand, so both
    // groupings meet a name that goes past their narrow width.
    const QString longo = QStringLiteral("OPERADORA DE CAIXA DO TURNO DA NOITE DE SÁBADO E DOMINGO E FERIADOS");
    receber(90, QStringLiteral("'MESAS'"), QStringLiteral("LOJA"), kDia, QStringLiteral("CRÉDITO"), longo + QStringLiteral(" VISA"),
            QStringLiteral("7"), longo, 0, 8);
    // Accented first letters test the place of a name in the order as well as its text.
    receber(91, QStringLiteral("'MESAS'"), QStringLiteral("LOJA"), kDia, QStringLiteral("CRÉDITO"), QStringLiteral("ÉLO"),
            QStringLiteral("3"), QStringLiteral("ÁLVARO"), 0, 8);
    const TRelatorioMovimento d = Dados_Relatorio_Movimento({kDia.addDays(-1), kDia, kTodosOperadores});
    // Turns the report's lines into "name=amount" texts, the form that diretas also produces, so
    // the two lists can be compared whole, order included.
    const auto linhas = [](const std::vector<TLinhaValor> &v) {
        QStringList l;
        for (const TLinhaValor &x : v) l << x.texto + QLatin1Char('=') + x.valor.formatQ(2);
        return l;
    };
    // Runs a statement whose first column is the sum and second the name. Names are trimmed, and
    // the rows keep the order in which the database returns them, since the statements have no
    // order by.
    const auto diretas = [](const QString &sql) {
        QStringList l;
        for (auto q = Abrir_Consulta(sql); !q->Eof(); q->Next())
            l << q->Fields(1).AsString().trimmed() + QLatin1Char('=') + q->Fields(0).AsCurrency().formatQ(2);
        return l;
    };
    // Writes the two days out as text; they must match the period given to the report above. The
    // leading blank separates it from the table name it is joined to.
    const QString periodo = QStringLiteral(" where data_movimento between '2026-03-04' and '2026-03-05'");
    EXPECT_EQ(linhas(d.operadores), diretas(QStringLiteral("select sum(valor), operador from recebimento_mov") + periodo +
                                            QStringLiteral(" group by operador")));
    // Brands come only from card receipts, under three spellings of the method, and leave out
    // those made by IFOOD. The report must apply these same conditions for the lists to agree.
    EXPECT_EQ(linhas(d.bandeiras), diretas(QStringLiteral("select sum(valor), bandeira from recebimento_mov") + periodo +
                                           QStringLiteral(" and FPAGTO in ('CRÉDITO','CARTAO','CARTÃO') and FEITO_POR<>'IFOOD' "
                                                          "group by bandeira")));
    // Equal lists could both lack the new receipts. These two checks make sure the long operator
    // and the accented brand are there, each with its own amount and with the name uncut.
    EXPECT_TRUE(linhas(d.operadores).contains(longo + QStringLiteral("=7,00")));
    EXPECT_TRUE(linhas(d.bandeiras).contains(QStringLiteral("ÉLO=3,00")));
}

// Once the day is closed there is no current movement: the screen opens on the day just closed
// as a period (its archived rows), and the current day cannot be chosen.
TEST_F(Movimento, DiaEncerradoAbreComoPeriodoDoDiaFechado) {
    // Only the stored state is changed to make the day look closed; the receipts stay as seeded.
    // It has to be written before the screen is built, which chooses its mode on opening.
    TEstadoMovimento estado = armazem.Ler_Estado();
    estado.movimento_aberto = 0;
    estado.ultimo_movimento = kDia;
    armazem.Gravar_Estado(estado);
    Tform_movimento_caixa f;
    f.show();
    EXPECT_FALSE(f.rb_atual->isEnabled());
    EXPECT_TRUE(f.rb_periodo->isChecked());
    EXPECT_EQ(f.edit_data_inicial->text() + QLatin1Char(' ') + f.edit_data_final->text(), QStringLiteral("05/03/2026 05/03/2026"));
    // The totals are already there without pressing the button, and equal those of the same day
    // while it was open.
    EXPECT_EQ(campos(f), kMariaDia);
    // The dates are filled in by the screen itself, so opening it must not raise the invalid date
    // message.
    EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("inválida")));
    f.reject();
    // Opened again with the day open, the current movement is offered as before.
    diaAberto(kDia);
    // A second screen is needed because the choice between current day and period is made on
    // opening.
    Tform_movimento_caixa g;
    g.show();
    EXPECT_TRUE(g.rb_atual->isEnabled());
    EXPECT_TRUE(g.rb_atual->isChecked());
    EXPECT_EQ(g.rb_atual->text(), QStringLiteral("Relatório do movimento atual: 05/03/2026"));
}

TEST_F(Movimento, TelaPeriodoCliquesComModificadorEImpressao) {
    // What the operator asks for says that it works (a year's totals take a while); the day's
    // totals on opening and a refused date do not.
    QStringList avisos;
    // The observer keeps a reference to avisos and outlives this scope unless it is removed.
    Observar_Aviso_Trabalho([&avisos](const QString &t) { avisos << t; });
    // Removes the observer when the test ends, also when an ASSERT returns early. Being declared
    // after avisos, it is destroyed first, so the observer does not outlive the list it writes to.
    struct Fim {
        ~Fim() { Observar_Aviso_Trabalho({}); }
    } fim;
    Tform_movimento_caixa f;
    f.show();
    // MARIA alone is offered, although JOAO also has receipts on this day.
    ASSERT_EQ(f.combo_operador->count(), 1);
    EXPECT_EQ(f.combo_operador->currentText(), QStringLiteral("MARIA"));
    EXPECT_EQ(f.rb_atual->text(), QStringLiteral("Relatório do movimento atual: 05/03/2026"));
    EXPECT_EQ(campos(f), kMariaDia);

    QTest::mouseClick(f.bt_processar, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(campos(f), kMariaNaoFiscal);
    // With both keys held, Alt wins: the result is the fiscal part and not the other.
    QTest::mouseClick(f.bt_processar, Qt::LeftButton, Qt::AltModifier | Qt::ControlModifier);
    EXPECT_EQ(campos(f), kMariaFiscal);
    // The filter lives for one run.
    f.bt_processar->click();
    EXPECT_EQ(campos(f), kMariaDia);
    // F7 gives the same result as a click with Alt.
    QTest::keyClick(&f, Qt::Key_F7);
    EXPECT_EQ(campos(f), kMariaFiscal);
    // Runs once more without a filter, so the fields hold the whole day again. The check after the
    // two refused dates depends on it, and the run counts among the notices at the end.
    f.bt_processar->click();

    // Period mode: bad dates are told and the fields keep their values.
    f.rb_periodo->click();
    // One date is wrong at a time and the other valid, so each message can be tied to its own
    // field. February 31 has the right shape but is no real date.
    f.edit_data_inicial->setText(QStringLiteral("31/02/2026"));
    f.edit_data_final->setText(QStringLiteral("05/03/2026"));
    f.bt_processar->click();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Data inicial inválida.")));
    f.edit_data_inicial->setText(QStringLiteral("04/03/2026"));
    f.edit_data_final->setText(QStringLiteral("99/99/2026"));
    f.bt_processar->click();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Data final inválida.")));
    EXPECT_EQ(campos(f), kMariaDia);
    f.edit_data_final->setText(QStringLiteral("05/03/2026"));
    f.bt_processar->click();
    // The day before adds 9 in cash: 180 + 9 = 189, and the total goes from 322 to 331.
    EXPECT_EQ(campos(f), QStringLiteral("189,00|15,00|50,00|20,00|0,00|13,00|11,00|25,00|5,00|3,00|331,00"));
    // The start is now one day after the end, which gives zeros in place of the period's totals.
    f.edit_data_inicial->setText(QStringLiteral("06/03/2026"));
    f.bt_processar->click();
    EXPECT_EQ(campos(f), kZeros);

    // "Imprimir" on the current day, by name on the CUPS queue.
    CupsTeste &cups = CupsTeste::instancia();
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    // The printer is given by its queue name, and both settings are in place before the print
    // below.
    db.b().pasta().definir(QStringLiteral("porta_imp_caixa"), cups.fila());
    db.b().pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("IMP"));
    // Back to the current day; otherwise the print would use the period above, whose start is
    // after its end.
    f.rb_atual->click();
    // Noted before printing, so that the wait below can tell the new PDF from those already there.
    const QStringList antes = cups.pdfs();
    // Control also applies to printing: the paper shows the total of 219 and the balance of 351.50
    // that belong to the receipts that are not fiscal.
    QTest::mouseClick(f.bt_imprimir, Qt::LeftButton, Qt::ControlModifier);
    const QString pdf = cups.aguardarNovoPdf(antes);
    ASSERT_FALSE(pdf.isEmpty());
    const QString texto = Texto_Do_Pdf(pdf, true);
    EXPECT_TRUE(texto.contains(QStringLiteral("Relatório de Fechamento de Caixa"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("TOTAL GERAL R$ 219,00"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("SALDO R$ 351,50"))) << texto.toStdString();
    // The filter must be cleared after a print too, or the next run would silently keep it.
    EXPECT_EQ(f.Filtro_CF, TFiltroFiscal::Nenhum);
    // Seven calculations were asked for: Control, Alt with Control, plain, F7, plain, and the two
    // periods with valid dates. Opening the screen and the two refused dates add none, and the
    // print adds its own notice last.
    QStringList esperados(7, QStringLiteral("Calculando o movimento do caixa..."));
    esperados << QStringLiteral("Gerando Relatório de Movimento do Caixa...");
    EXPECT_EQ(avisos, esperados);
    // No waiting cursor may be left behind once the work is done.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
