// The preview window over a report's PDF.

#include "printing/aviso_trabalho.h"
#include "printing/saida_pdf.h"
#include "printing/unit_visualizar_relatorio.h"
#include "recibo_exemplo.h"
#include "support/cups_teste.h"
#include "support/dialogos_teste.h"
#include "support/janelas_teste.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QPdfView>
#include <QPdfWriter>
#include <QScreen>
#include <QScrollBar>
#include <QComboBox>
#include <QFile>
#include <QPdfDocument>
#include <QPrinterInfo>
#include <QPushButton>
#include <QDialog>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

TEST(Visualizacao, MostraOPdfEFechaComEsc) {
    // The window lists the printers: the test's print server must be the one the process asks.
    ASSERT_TRUE(CupsTeste::instancia().ativo()) << CupsTeste::instancia().erro().toStdString();
    ReciboExemplo r;
    r.item(QStringLiteral("1"), QStringLiteral("CAFE"), QString(), QStringLiteral("5"));
    const QByteArray pdf = Pdf_Em_Memoria(*r.rel);
    ASSERT_FALSE(pdf.isEmpty());
    Tform_visualizar_relatorio tela(pdf, QStringLiteral("Recibo"));
    EXPECT_EQ(tela.documento()->status(), QPdfDocument::Status::Ready);
    EXPECT_EQ(tela.documento()->pageCount(), 1);
    EXPECT_NEAR(tela.documento()->pagePointSize(0).width() * 25.4 / 72.0, 73, 0.3);
    EXPECT_EQ(tela.bt_fechar()->text(), QStringLiteral("Fechar (ESC)"));
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    QTest::keyClick(&tela, Qt::Key_Escape);
    EXPECT_FALSE(tela.isVisible());
}

namespace {
// One A4 page of report text, as the A4 reports print it.
QByteArray pdfA4() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter escritor(&buffer);
    escritor.setPageSize(QPageSize(QPageSize::A4));
    QPainter pintor(&escritor);
    pintor.setFont(QFont(QStringLiteral("Liberation Sans"), 9));
    pintor.drawText(QPointF(300, 600), QStringLiteral("RELATÓRIO DE PRODUTOS VENDIDOS"));
    pintor.end();
    return bytes;
}
} // namespace

// The preview shows the page at its size on paper: an A4 report in a window as wide as the A4
// page (in a receipt's window its letters were too small to read), a receipt in a narrow one;
// both inside the screen.
TEST(Visualizacao, JanelaDoTamanhoDaPagina) {
    ASSERT_TRUE(CupsTeste::instancia().ativo()) << CupsTeste::instancia().erro().toStdString();
    ReciboExemplo r;
    r.item(QStringLiteral("1"), QStringLiteral("CAFE"), QString(), QStringLiteral("5"));
    struct Caso {
        const char *nome;
        QByteArray pdf;
        bool a4;
    } casos[] = {{"A4", pdfA4(), true}, {"recibo 80 mm", Pdf_Em_Memoria(*r.rel), false}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Tform_visualizar_relatorio tela(c.pdf, QStringLiteral("Relatório"));
        ASSERT_EQ(tela.documento()->pageCount(), 1);
        tela.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
        const int pagina = qRound(tela.documento()->pagePointSize(0).width() * tela.logicalDpiX() / 72.0);
        const QRect area = tela.screen()->availableGeometry();
        EXPECT_LE(tela.width(), area.width());
        if (c.a4) {
            EXPECT_NEAR(tela.documento()->pagePointSize(0).width() * 25.4 / 72.0, 210, 1);
            // Page shown at paper size (or the screen's width, where that is less).
            EXPECT_GE(tela.visao()->viewport()->width(), std::min(pagina, area.width() * 9 / 10) * 95 / 100)
                << tela.visao()->viewport()->width() << " para página de " << pagina;
        } else {
            EXPECT_LE(tela.width(), 480);
        }
        tela.close();
    }
}

TEST(Visualizacao, ServicoDaTelaAbreModalEVoltaAoFechar) {
    ASSERT_TRUE(CupsTeste::instancia().ativo()) << CupsTeste::instancia().erro().toStdString();
    ReciboExemplo r;
    r.item(QStringLiteral("1"), QStringLiteral("CAFE"), QString(), QStringLiteral("5"));
    TVisualizadorTela servico;
    bool vista = false;
    aoAbrir<Tform_visualizar_relatorio>([&](Tform_visualizar_relatorio &tela) {
        vista = tela.documento()->pageCount() == 1;
        tela.bt_fechar()->click();
    });
    servico.visualizar(Pdf_Em_Memoria(*r.rel), QStringLiteral("Recibo"));
    EXPECT_TRUE(vista);
}

// The print button sends the shown report to the printer chosen among the system's printers:
// the report painted anew (its words are in the queue's PDF), or, for a bare PDF, its pages.
TEST(Visualizacao, ImprimeNaImpressoraEscolhida) {
    CupsTeste &cups = CupsTeste::instancia();
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    ReciboExemplo r;
    r.item(QStringLiteral("2"), QStringLiteral("PASTEL DE QUEIJO"), QString(), QStringLiteral("7"));
    const QByteArray pdf = Pdf_Em_Memoria(*r.rel);
    dialogosTeste().limpar();
    {
        Tform_visualizar_relatorio tela(pdf, r.rel->nome, nullptr, r.rel.get());
        const int fila = tela.combo_impressora()->findText(cups.fila());
        ASSERT_GE(fila, 0) << "fila de teste fora da lista";
        tela.combo_impressora()->setCurrentIndex(fila);
        ASSERT_TRUE(tela.bt_imprimir()->isEnabled());
        const QStringList antes = cups.pdfs();
        // The print says what it does while it draws; the busy cursor goes with its notice.
        QStringList avisos;
        Observar_Aviso_Trabalho([&](const QString &t) { avisos << t; });
        tela.bt_imprimir()->click();
        Observar_Aviso_Trabalho({});
        EXPECT_EQ(avisos, QStringList{QStringLiteral("Imprimindo: ") + r.rel->nome + QStringLiteral("...")});
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        const QString saida = cups.aguardarNovoPdf(antes);
        ASSERT_FALSE(saida.isEmpty()) << "nenhum PDF em " << cups.pastaSaida().toStdString();
        const QString texto = Texto_Do_Pdf(saida);
        EXPECT_TRUE(texto.contains(QStringLiteral("PASTEL DE QUEIJO"))) << texto.toStdString();
    }
    {
        Tform_visualizar_relatorio tela(pdf, QStringLiteral("Recibo"));
        tela.combo_impressora()->setCurrentIndex(tela.combo_impressora()->findText(cups.fila()));
        const QStringList antes = cups.pdfs();
        EXPECT_TRUE(tela.Imprimir());
        EXPECT_FALSE(cups.aguardarNovoPdf(antes).isEmpty());
    }
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join('\n').toStdString();
}

// A dialog that opens while a notice of work is up (a message of the work, its preview) takes
// the notice and the busy cursor down, so that neither stands over what the operator answers.
TEST(Visualizacao, DialogoDuranteOTrabalhoTiraOAvisoDaFrente) {
    const auto avisoNaTela = [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("aviso_trabalho") && w->isVisible()) return true;
        return false;
    };
    bool avisoNoDialogo = true, cursorNoDialogo = true;
    {
        const AvisoTrabalho aviso(QStringLiteral("Gerando Relatório de Teste..."));
        ASSERT_TRUE(avisoNaTela());
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        QDialog pergunta;
        QTimer::singleShot(0, &pergunta, [&] {
            avisoNoDialogo = avisoNaTela();
            cursorNoDialogo = QGuiApplication::overrideCursor() != nullptr;
            pergunta.accept();
        });
        pergunta.exec();
        // The rest of the work goes on without it, and its end closes nothing more.
        Progresso_Trabalho();
    }
    EXPECT_FALSE(avisoNoDialogo);
    EXPECT_FALSE(cursorNoDialogo);
    EXPECT_FALSE(avisoNaTela());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Through the preview service a receipt's preview prints the receipt itself.
TEST(Visualizacao, PreviaDoRelatorioImprimePeloServico) {
    CupsTeste &cups = CupsTeste::instancia();
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    ReciboExemplo r;
    r.item(QStringLiteral("1"), QStringLiteral("COXINHA"), QString(), QStringLiteral("6"));
    TVisualizadorTela servico;
    definirVisualizador(&servico);
    const QStringList antes = cups.pdfs();
    aoAbrir<Tform_visualizar_relatorio>([&](Tform_visualizar_relatorio &tela) {
        tela.combo_impressora()->setCurrentIndex(tela.combo_impressora()->findText(cups.fila()));
        tela.bt_imprimir()->click();
        tela.bt_fechar()->click();
    });
    EXPECT_TRUE(Visualizar_Relatorio(*r.rel));
    definirVisualizador(nullptr);
    const QString saida = cups.aguardarNovoPdf(antes);
    ASSERT_FALSE(saida.isEmpty());
    EXPECT_TRUE(Texto_Do_Pdf(saida).contains(QStringLiteral("COXINHA")));
}

// The preview's printer box: a print that has a printer of its own (a receipt, a kitchen ticket)
// opens on it; one that has none (the A4 reports, which print where the system's default printer
// is) opens on the system's default printer, and with no default on none, the empty box saying
// what it waits for and "Imprimir" asking for a choice.
TEST(Visualizacao, CaixaDeImpressoraDaPrevia) {
    CupsTeste &cups = CupsTeste::instancia();
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    ReciboExemplo r;
    r.item(QStringLiteral("1"), QStringLiteral("PIZZA"), QString(), QStringLiteral("40"));
    struct Caso {
        const char *nome;
        QString propria;  // the printer the print belongs to (empty: none)
        QString padrao;   // the system's default printer (empty: none)
        QString escolhida;
    } casos[] = {
        {"recibo com impressora, sem padrão", cups.fila(), QString(), cups.fila()},
        {"relatório A4, impressora padrão", QString(), cups.fila(), cups.fila()},
        {"relatório A4, sem padrão", QString(), QString(), QString()},
    };
    TVisualizadorTela servico;
    definirVisualizador(&servico);
    const QByteArray lpdest = qgetenv("LPDEST");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The CUPS client's default for this user, as lpoptions -d or LPDEST set it.
        if (c.padrao.isEmpty()) qunsetenv("LPDEST");
        else qputenv("LPDEST", c.padrao.toUtf8());
        ASSERT_EQ(QPrinterInfo::defaultPrinterName(), c.padrao);
        dialogosTeste().limpar();
        QString escolhida, espera;
        aoAbrir<Tform_visualizar_relatorio>([&](Tform_visualizar_relatorio &tela) {
            escolhida = tela.combo_impressora()->currentText();
            espera = tela.combo_impressora()->placeholderText();
            if (escolhida.isEmpty()) {
                const int trabalhos = cups.trabalhos();
                tela.bt_imprimir()->click();
                EXPECT_EQ(cups.trabalhos(), trabalhos);
            }
            tela.bt_fechar()->click();
        });
        EXPECT_TRUE(Visualizar_Relatorio(*r.rel, c.propria));
        EXPECT_EQ(escolhida, c.escolhida);
        if (c.escolhida.isEmpty()) {
            EXPECT_EQ(espera, QStringLiteral("Escolha a impressora"));
            EXPECT_EQ(dialogosTeste().textos(), QStringList{QStringLiteral("Escolha a impressora.")});
        }
    }
    if (lpdest.isNull()) qunsetenv("LPDEST");
    else qputenv("LPDEST", lpdest);
    definirVisualizador(nullptr);
}

// "Salvar PDF" writes the shown PDF where the operator chose (".pdf" added when missing);
// a place that cannot be written is told and leaves nothing.
TEST(Visualizacao, SalvaComoPdf) {
    ASSERT_TRUE(CupsTeste::instancia().ativo()) << CupsTeste::instancia().erro().toStdString();
    ReciboExemplo r;
    r.item(QStringLiteral("3"), QStringLiteral("ESFIHA DE CARNE"), QString(), QStringLiteral("4"));
    Tform_visualizar_relatorio tela(Pdf_Em_Memoria(*r.rel), r.rel->nome, nullptr, r.rel.get());
    QTemporaryDir pasta;
    QString sugerido;
    tela.EscolherArquivo = [&](const QString &sugestao) {
        sugerido = sugestao;
        return pasta.filePath(QStringLiteral("copia do recibo"));
    };
    dialogosTeste().limpar();
    tela.bt_salvar_pdf()->click();
    EXPECT_TRUE(sugerido.endsWith(QStringLiteral("Recibo de teste.pdf"))) << sugerido.toStdString();
    const QString arquivo = pasta.filePath(QStringLiteral("copia do recibo.pdf"));
    ASSERT_TRUE(QFile::exists(arquivo));
    EXPECT_TRUE(Texto_Do_Pdf(arquivo).contains(QStringLiteral("ESFIHA DE CARNE")));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("PDF salvo em ") + arquivo));

    tela.EscolherArquivo = [&](const QString &) { return pasta.filePath(QStringLiteral("nao/existe/recibo.pdf")); };
    dialogosTeste().limpar();
    EXPECT_FALSE(tela.Salvar_Pdf());
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Não foi possível gravar o arquivo")));
    tela.EscolherArquivo = [](const QString &) { return QString(); };
    dialogosTeste().limpar();
    EXPECT_FALSE(tela.Salvar_Pdf());
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
}

// Enter never prints again from the preview, whatever control holds the focus (the launch's
// Enter is often still pressed when a kitchen ticket's preview opens), and "Fechar (ESC)"
// closes it at the first click.
TEST(Visualizacao, EnterNaoImprimeEFecharFechaNoPrimeiroClique) {
    CupsTeste &cups = CupsTeste::instancia();
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    ReciboExemplo r;
    r.item(QStringLiteral("1"), QStringLiteral("BUFFET KG"), QString(), QStringLiteral("30"));
    Tform_visualizar_relatorio tela(Pdf_Em_Memoria(*r.rel), r.rel->nome, nullptr, r.rel.get());
    tela.Preferir_Impressora(cups.fila());
    ASSERT_EQ(tela.combo_impressora()->currentText(), cups.fila());
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    dialogosTeste().limpar();
    const int antes = cups.trabalhos();
    ASSERT_GE(antes, 0);
    for (QWidget *foco : std::initializer_list<QWidget *>{&tela, tela.bt_imprimir(), tela.bt_salvar_pdf(), tela.combo_impressora(),
                                                          tela.bt_fechar()}) {
        foco->setFocus();
        for (const auto tecla : {Qt::Key_Return, Qt::Key_Enter}) QTest::keyClick(foco, tecla);
    }
    EXPECT_EQ(cups.trabalhos(), antes);
    EXPECT_TRUE(tela.isVisible());
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join('\n').toStdString();
    for (QPushButton *b : {tela.bt_imprimir(), tela.bt_salvar_pdf(), tela.bt_fechar()}) EXPECT_FALSE(b->autoDefault() || b->isDefault());
    QTest::mouseClick(tela.bt_fechar(), Qt::LeftButton);
    EXPECT_FALSE(tela.isVisible());
    EXPECT_EQ(tela.result(), QDialog::Rejected);
}

// The printer offered is the one the print belongs to: the one it was sent to, else the system's
// default printer; with neither, none is chosen rather than whichever queue sorts first, and
// "Imprimir" asks for one.
TEST(Visualizacao, OfereceAImpressoraDoRelatorio) {
    CupsTeste &cups = CupsTeste::instancia();
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    const QString cozinha = cups.segundaFila();
    ASSERT_FALSE(cozinha.isEmpty()) << cups.erro().toStdString();
    ReciboExemplo r;
    r.item(QStringLiteral("1"), QStringLiteral("RELATORIO A4"), QString(), QStringLiteral("1"));
    TVisualizadorTela servico;
    definirVisualizador(&servico);
    QStringList oferecidas;
    const auto anotar = [&](Tform_visualizar_relatorio &tela) {
        oferecidas << tela.combo_impressora()->currentText();
        tela.bt_fechar()->click();
    };
    aoAbrir<Tform_visualizar_relatorio>(anotar);
    EXPECT_TRUE(Visualizar_Relatorio(*r.rel, cozinha));
    aoAbrir<Tform_visualizar_relatorio>(anotar);
    EXPECT_TRUE(Visualizar_Relatorio(*r.rel));
    definirVisualizador(nullptr);
    ASSERT_EQ(oferecidas.size(), 2);
    EXPECT_EQ(oferecidas[0], cozinha);
    EXPECT_EQ(oferecidas[1], QPrinterInfo::defaultPrinterName());

    if (QPrinterInfo::defaultPrinterName().isEmpty()) {
        Tform_visualizar_relatorio tela(Pdf_Em_Memoria(*r.rel), r.rel->nome, nullptr, r.rel.get());
        EXPECT_GE(tela.combo_impressora()->count(), 2);
        dialogosTeste().limpar();
        const int antes = cups.trabalhos();
        EXPECT_FALSE(tela.Imprimir());
        EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Escolha a impressora.")));
        EXPECT_EQ(cups.trabalhos(), antes);
    }
}

namespace {

// Pixels darker than the paper in the view's visible part: a painted line of text.
int tinta(QWidget *vista) {
    const QImage img = vista->grab().toImage();
    int escuros = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 60) ++escuros;
    return escuros;
}

} // namespace

// A report is shown from its laid-out pages: the window opens without writing a PDF, paints
// the part of a long roll in view (its start, and its end after End), and writes the PDF when
// "Salvar PDF" asks for it, with the first and the last line of the report in it.
TEST(Visualizacao, RelatorioDispostoPintaOQueEstaEmVistaESoGeraOPdfAoSalvar) {
    ASSERT_TRUE(CupsTeste::instancia().ativo()) << CupsTeste::instancia().erro().toStdString();
    ReciboExemplo r;
    for (int i = 1; i <= 1500; ++i)
        r.item(QStringLiteral("1"), QStringLiteral("ITEM NUMERO %1").arg(i), QString(), QStringLiteral("2"));
    TVisualizadorTela servico;
    definirVisualizador(&servico);
    QTemporaryDir pasta;
    bool semPdf = false;
    int paginas = -1, inicio = 0, fim = 0, rolagem = 0, alturaVista = 0, rodou = 0;
    QStringList avisos;
    bool cursorDepois = true;
    aoAbrir<Tform_visualizar_relatorio>([&](Tform_visualizar_relatorio &tela) {
        semPdf = tela.documento() == nullptr && tela.visao() == nullptr && tela.disposicao() != nullptr;
        paginas = tela.paginas();
        QAbstractScrollArea *vista = tela.visao_paginas();
        if (!vista || !QTest::qWaitForWindowExposed(&tela)) return tela.bt_fechar()->click();
        alturaVista = vista->viewport()->height();
        inicio = tinta(vista->viewport());
        // The mouse wheel scrolls as the keys do.
        QWheelEvent roda(QPointF(20, 20), vista->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(vista->viewport(), &roda);
        rodou = vista->verticalScrollBar()->value();
        QTest::keyClick(vista, Qt::Key_End);
        rolagem = vista->verticalScrollBar()->value();
        fim = tinta(vista->viewport());
        tela.EscolherArquivo = [&](const QString &) { return pasta.filePath(QStringLiteral("recibo longo")); };
        dialogosTeste().limpar();
        // The save says what it does while it writes; the busy cursor goes with its notice.
        Observar_Aviso_Trabalho([&](const QString &t) { avisos << t; });
        tela.bt_salvar_pdf()->click();
        Observar_Aviso_Trabalho({});
        cursorDepois = QGuiApplication::overrideCursor() != nullptr;
        tela.bt_fechar()->click();
    });
    EXPECT_TRUE(Visualizar_Relatorio(*r.rel));
    definirVisualizador(nullptr);
    EXPECT_TRUE(semPdf);
    EXPECT_EQ(paginas, 1);
    EXPECT_GT(inicio, 0);
    EXPECT_GT(rodou, 0);
    EXPECT_GT(fim, 0);
    // The whole roll scrolls: 1500 rows are many screens high.
    EXPECT_GT(rolagem, 20 * alturaVista);
    const QString arquivo = pasta.filePath(QStringLiteral("recibo longo.pdf"));
    ASSERT_TRUE(QFile::exists(arquivo));
    const QString texto = Texto_Do_Pdf(arquivo);
    EXPECT_TRUE(texto.contains(QStringLiteral("ITEM NUMERO 1\n")) || texto.contains(QStringLiteral("ITEM NUMERO 1 ")));
    EXPECT_TRUE(texto.contains(QStringLiteral("ITEM NUMERO 1500")));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("PDF salvo em ") + arquivo));
    EXPECT_EQ(avisos, QStringList{QStringLiteral("Salvando PDF: ") + r.rel->nome + QStringLiteral("...")});
    EXPECT_FALSE(cursorDepois);
}
