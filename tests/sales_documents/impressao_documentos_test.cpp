// The quote and sales order prints: the A4 quote and order and the 80 mm quote as PDFs read back
// by pdftotext, the order's 80 mm receipt through its routine, the logo in each picture format and
// a corrupt one, the destinations reaching the CUPS PDF queue, and the two dialogs sharing the
// layout choice.
#include "apoio_documentos.h"

#include "printing/saida_impressora.h"
#include "printing/saida_pdf.h"
#include "printing/visualizacao.h"
#include "sales_documents/impressao_documentos.h"
#include "sales_documents/unit_imp_orcamento.h"
#include "sales_documents/unit_imp_pedido.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"
#include "support/base/prazo_teste.h"
#include "support/cups_teste.h"

#include <QBuffer>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

// The preview: what it was shown, and its print button pressed when asked (the report goes to
// the test's CUPS queue).
class Previa final : public Visualizador {
public:
    // Counts previews of both kinds, ready PDF bytes and live reports. The instance keeps counting
    // for its whole life, so tests compare totals or differences.
    int vezes = 0;
    bool imprimir = false;
    QStringList titulos;
    // The visualizer is one global pointer: the constructor installs this object and the
    // destructor clears it. Keep one instance alive at a time, on the test's stack, around each
    // print it should catch.
    Previa() { definirVisualizador(this); }
    ~Previa() override { definirVisualizador(nullptr); }
    void visualizar(const QByteArray &, const QString &titulo) override {
        ++vezes;
        titulos << titulo;
    }
    void visualizarRelatorio(const Relatorio &r, const QByteArray &) override {
        ++vezes;
        titulos << r.nome;
        // Prints from inside the preview call, while the report is still alive; r is only a
        // reference and is not kept for later.
        if (imprimir) Imprimir_Relatorio(r, CupsTeste::instancia().fila());
    }
};

// Flattens pdftotext output so a search does not depend on column padding or line breaks: "Total
// R$   60,00", a newline and "  DINHEIRO" become "Total R$ 60,00 DINHEIRO". Text from neighbouring
// lines can therefore match as one phrase.
QString junto(const QString &texto) {
    QStringList l;
    for (const QString &s : texto.split(QLatin1Char('\n'))) l << s.simplified();
    return l.join(QLatin1Char(' ')).simplified();
}

// Encodes a plain red 60x40 picture in memory and returns the file bytes, as the logo column would
// hold them. If Qt could not write the format the array would stay empty, and the logo test would
// then fail on its picture check.
QByteArray imagem(const char *formato) {
    QImage i(60, 40, QImage::Format_RGB32);
    i.fill(QColor(200, 30, 30));
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    i.save(&buf, formato);
    return b;
}

// Fixture for the tests below: quote 9, order 5 and customers 7 and 8 with known texts, the
// company header, and one PDF path that successive prints overwrite.
class ImpressaoDocumentos : public DocumentosTeste {
protected:
    void SetUp() override {
        DocumentosTeste::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so without this check the
        // updates below would run on a database that was not prepared.
        if (HasFatalFailure()) return;
        pedidoEOrcamento();
        // The total has to agree with the items: 200,00 + 100,00 = 300,00, plus the addition of 12
        // and minus the discount of 2, gives 310.
        executar(QStringLiteral("update orcamento set cd_cliente = 7, hora = '14:30:00', forma_pagamento = '30/60 DIAS', prazo = '10 DIAS', "
                                "validade = '15 DIAS', acrescimo = 12, desconto_especie = 2, total = 310 where cd_orcamento = 9"));
        // Both customers first get their own name as trade name; the next update then gives only
        // customer 8 a different one and a telephone. Customer 7 stays without a telephone, which
        // the 80 mm test relies on.
        executar(QStringLiteral("update clientes set endereco = 'RUA DAS ACÁCIAS', numero = '45', bairro = 'CENTRO', cidade = 'CAMPINAS', "
                                "uf = 'SP', fantasia = nome where cd_cliente in (7, 8)"));
        executar(QStringLiteral("update clientes set telefone = '(19) 3251-0000', fantasia = 'MERCADO BOM' where cd_cliente = 8"));
        TVarEmpresa &e = Variaveis().empresa;
        e.var_empresa_fantasia = QStringLiteral("MÓVEIS VELKARO");
        e.var_empresa_endereco = QStringLiteral("AV. BRASIL, 500");
        e.var_empresa_endereco_completo = QStringLiteral("AV. BRASIL, 500 - CENTRO - CAMPINAS/SP");
        e.var_empresa_CNPJ = QStringLiteral("11.222.333/0001-81");
        e.var_empresa_telefone = QStringLiteral("(19) 4000-1234");
        pdf_ = pasta_.filePath(QStringLiteral("saida/doc.pdf"));
        // The subfolder is created first because opening a file for writing does not create
        // missing directories.
        QDir().mkpath(pasta_.filePath(QStringLiteral("saida")));
        // Despite its name, the setting receives the full path of a file here, so the tests know
        // exactly which PDF to read back.
        banco().pasta().definir(QStringLiteral("PASTA_SALVAR_PDF"), pdf_);
    }
    void TearDown() override {
        // The company data is global and outlives the fixture; resetting it keeps this header out
        // of later tests.
        Variaveis().empresa = TVarEmpresa{};
        DocumentosTeste::TearDown();
    }
    // Reads whatever was last saved at pdf_, so call it after the print under test and before the
    // next one overwrites the file.
    QString texto() { return junto(Texto_Do_Pdf(pdf_, true)); }
    // Binds the picture as a parameter because the bytes are binary and cannot be placed in the
    // SQL text. The update has no where clause, so it changes every row of parametros.
    void logo(const QByteArray &bytes) {
        auto q = DM2->Nova_Consulta();
        q->SetSQL(QStringLiteral("update parametros set logo_40col = ?"));
        q->AddParam(bytes);
        q->ExecSQL();
    }
    // Opens the configuration file anew on each call, so the value comes from what a dialog has
    // stored and not from the dialog's own state.
    static QString ini(const TChaveIni &chave) {
        TIniFile i(Arquivo_Ini_Configuracoes());
        return Ler_Ini(i, chave);
    }

    QTemporaryDir pasta_;
    QString pdf_;
};

TEST_F(ImpressaoDocumentos, OrcamentoA4NaPreviaQueImprimeENoPdf) {
    CupsTeste &cups = CupsTeste::instancia();
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    Previa previa;
    previa.imprimir = true;
    // The list of PDFs is taken before printing; aguardarNovoPdf needs it to tell this job's file
    // from those left by earlier tests.
    const QStringList antes = cups.pdfs();
    ASSERT_TRUE(Imprimir_Orcamento(9, TLayoutDocumento::A4));
    EXPECT_EQ(previa.vezes, 1);
    ASSERT_TRUE(QFile::exists(pdf_));
    const QString t = texto();
    for (const char *trecho : {"DOCUMENTO AUXILIAR DE VENDA (DAV) - ORÇAMENTO", "NÃO É DOCUMENTO FISCAL", "DE MERCADORIA - NÃO COMPROVA PAGAMENTO",
                               "MÓVEIS VELKARO", "AV. BRASIL, 500 - CENTRO - CAMPINAS/SP", "CNPJ: 11.222.333/0001-81", "Nº Documento: 9",
                               "Data: 20/11/2026", "Cliente: ANA D'ÁVILA", "Endereço: RUA DAS ACÁCIAS - 45 - CENTRO - CAMPINAS - SP",
                               "Código", "Descrição", "Quant.", "Unitário R$", "Desc. R$", "000030", "SOFA", "200,00", "MANUAL", "FRETE",
                               "Condição Pagamento: 30/60 DIAS", "Prazo entrega: 10 DIAS", "Validade: 15 DIAS", "Acréscimo R$ 12,00",
                               "Observação: ORÇAMENTO APROVADO", "Total R$ 310,00", "Vendedor: CARLOS"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(trecho))) << trecho << "\n" << t.toStdString();
    // The preview's print action reaches the PDF printer.
    const QString impresso = cups.aguardarNovoPdf(antes);
    ASSERT_FALSE(impresso.isEmpty());
    EXPECT_TRUE(junto(Texto_Do_Pdf(impresso, true)).contains(QStringLiteral("Cliente: ANA D'ÁVILA")));
    // No such quote, or none on screen: nothing.
    EXPECT_FALSE(Imprimir_Orcamento(77, TLayoutDocumento::A4));
    // Both refused calls must also leave the preview alone, hence the count that stays at 1 below.
    EXPECT_FALSE(Imprimir_Orcamento(0, TLayoutDocumento::A4));
    EXPECT_EQ(previa.vezes, 1);
}

TEST_F(ImpressaoDocumentos, PedidoA4ComOperacaoDevolucaoPagamentosEDocumentoDoCliente) {
    Previa previa;
    // Turns one item of the order into an incoming one, so the page has to show both operations
    // and the return amount.
    executar(QStringLiteral("update pedido_venda_descricao set operacao = 'Entrada' where cd_desc = 102"));
    // A company shows its CNPJ and trade name; a natural person its CPF.
    struct Caso {
        int cliente;
        const char *nome, *documento;
    };
    // Both rounds reuse order 5 and the same PDF path, with only the customer changed. The
    // payments expected below, 20,00 in cash and 40,00 by boleto, add up to the total of 60,00.
    for (const Caso &c : {Caso{8, "Cliente: MERCADO BOM", "CPF/CNPJ: 12.345.678/0001-95"},
                          Caso{7, "Cliente: ANA D'ÁVILA", "CPF/CNPJ: 123.456.789-09"}}) {
        executar(QStringLiteral("update pedido_venda set cd_cliente = %1 where cd_pedido = 5").arg(c.cliente));
        ASSERT_TRUE(Imprimir_Pedido_Venda(5, TLayoutDocumento::A4));
        const QString t = texto();
        for (const char *trecho : {c.nome, c.documento, "Nº Pedido: 000005", "Vendedor: Maria", "Operação:", "Saída", "Entrada", "CADEIRA",
                                   "90,00", "Devolução R$ 20,00", "Total R$ 60,00", "::FORMA DE PAGAMENTO::", "DINHEIRO | Valor R$ 20,00",
                                   "BOLETO BANCÁRIO | prazo 30 dias | Valor R$ 40,00 | Vencimento: 31/12/2026"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(trecho))) << trecho << "\n" << t.toStdString();
        // The validity belongs to the quote's page and must not appear on an order.
        EXPECT_FALSE(t.contains(QStringLiteral("Validade"))) << t.toStdString();
    }
    EXPECT_EQ(previa.vezes, 2);
    // Without SALVAR_PDF no file is written.
    QFile::remove(pdf_);
    // The file left by the loop is removed first; otherwise the check below would find the old PDF
    // and say nothing about this print.
    banco().pasta().definir(QStringLiteral("SALVAR_PDF"), QStringLiteral("0"));
    ASSERT_TRUE(Imprimir_Pedido_Venda(5, TLayoutDocumento::A4));
    EXPECT_FALSE(QFile::exists(pdf_));
}

TEST_F(ImpressaoDocumentos, Orcamento80mmPorDestinoNaImpressoraPadrao) {
    CupsTeste &cups = CupsTeste::instancia();
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    // The PDF queue is the system's default printer.
    QProcess p;
    // Changes the default destination of the test's own CUPS server, named by -h, since the 80 mm
    // quote is sent to the default printer and not to a named one.
    p.start(QStringLiteral("/usr/sbin/lpadmin"), {QStringLiteral("-h"), cups.servidor(), QStringLiteral("-d"), cups.fila()});
    ASSERT_TRUE(p.waitForFinished(kPrazoTeste));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    Previa previa;
    struct Caso {
        const char *destino;
        // What each destination must cause: a job in the queue, a preview, or both.
        bool impresso, previa;
    };
    for (const Caso &c : {Caso{"IMP", true, false}, Caso{"TELA", false, true}, Caso{"IMP+TELA", true, true}}) {
        SCOPED_TRACE(c.destino);
        banco().pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QString::fromLatin1(c.destino));
        // Job count, PDF list and preview count are taken anew in each round, because the queue
        // and the preview object are shared by all three.
        const int trabalhos = cups.trabalhos();
        const QStringList antes = cups.pdfs();
        const int vezes = previa.vezes;
        ASSERT_TRUE(Imprimir_Orcamento(9, TLayoutDocumento::Bobina80mm));
        EXPECT_EQ(previa.vezes - vezes, c.previa ? 1 : 0);
        // With the screen as the only destination there is no file to wait for, so the unchanged
        // job count is checked and the round ends.
        if (!c.impresso) {
            EXPECT_EQ(cups.trabalhos(), trabalhos);
            continue;
        }
        const QString impresso = cups.aguardarNovoPdf(antes);
        ASSERT_FALSE(impresso.isEmpty());
        EXPECT_TRUE(junto(Texto_Do_Pdf(impresso, true)).contains(QStringLiteral("ORÇAMENTO Nº 000009")));
    }
    // The amounts follow from the fixture: discount 2 minus addition 12 gives -10,00, and subtotal
    // 300,00 minus -10,00 gives the total of 310,00.
    const QString t = texto();
    // The addition is larger than the discount: the discount line goes negative.
    for (const char *trecho : {"ORÇAMENTO Nº 000009", "MÓVEIS VELKARO", "AV. BRASIL, 500", "TEL:(19) 4000-1234", "DATA: 20/11/2026 HORA: 14:30:00",
                               "CLIENTE: ANA D'ÁVILA", "RUA DAS ACÁCIAS N. 45 - CENTRO - CAMPINAS", "OBS: ORÇAMENTO APROVADO", "SOFA",
                               "2 x 100,00 = 200,00", "FRETE", "1 x 100,00 = 100,00", "SUBTOTAL R$ 300,00", "DESCONTO R$ -10,00",
                               "TOTAL R$ 310,00"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(trecho))) << trecho << "\n" << t.toStdString();
    // A customer without a telephone gets no telephone line.
    EXPECT_FALSE(t.contains(QStringLiteral("TELEFONE:")));
    executar(QStringLiteral("update orcamento set cd_cliente = 8 where cd_orcamento = 9"));
    // Screen only, so this second print reaches the saved PDF without adding a job to the queue.
    banco().pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("TELA"));
    ASSERT_TRUE(Imprimir_Orcamento(9, TLayoutDocumento::Bobina80mm));
    EXPECT_TRUE(texto().contains(QStringLiteral("TELEFONE: (19) 3251-0000")));
}

TEST_F(ImpressaoDocumentos, LogoEmCadaFormatoEUmCorrompidoNaoImpedeAImpressao) {
    Previa previa;
    struct Caso {
        const char *nome;
        QByteArray bytes;
        bool comLogo;
    };
    // The corrupt case starts with the eight-byte PNG signature followed by ten bytes of plain
    // text, hence the explicit length of 18: it looks like a PNG but holds no picture.
    const Caso casos[] = {{"png", imagem("PNG"), true},
                          {"bmp", imagem("BMP"), true},
                          {"jpg", imagem("JPG"), true},
                          {"corrompido", QByteArray("\x89PNG\r\n\x1a\nnada disso", 18), false},
                          {"nenhum", QByteArray(), false}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        logo(c.bytes);
        // The three reports are built after the logo is stored, and the pointers stay in scope
        // because the loop below works on the reports they own.
        auto a4 = Montar_Orcamento_A4(9);
        auto pedido = Montar_Pedido_A4(5);
        auto dav = Montar_Orcamento_80mm(9);
        ASSERT_TRUE(a4 && pedido && dav);
        for (Relatorio *r : {&a4->RLReport1, &pedido->RLReport1, &dav->RLReport1}) {
            // The picture element must be filled exactly when the case has a usable logo; for the
            // corrupt and the missing one it stays null while the report still yields a PDF with
            // text.
            EXPECT_EQ(!r->elemento(QStringLiteral("img_logo")).imagem.isNull(), c.comLogo) << r->nome.toStdString();
            ASSERT_EQ(Gerar_Pdf(*r, pdf_), ResultadoPdf::Gerado);
            EXPECT_FALSE(Texto_Do_Pdf(pdf_).isEmpty());
        }
        ASSERT_TRUE(Imprimir_Pedido_Venda(5, TLayoutDocumento::A4));
    }
    // Checked once after all cases: not even the corrupt picture may have raised a message to the
    // user.
    EXPECT_TRUE(dialogosTeste().textos().isEmpty()) << dialogosTeste().textos().join(';').toStdString();
}

TEST_F(ImpressaoDocumentos, DialogosCompartilhamAEscolhaEImprimemODocumento) {
    CupsTeste &cups = CupsTeste::instancia();
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    banco().pasta().definir(QStringLiteral("IMPRESSORA_PEDIDO_VENDA"), cups.fila());
    // Printer only for the roll, so the preview count can change only through the A4 print.
    banco().pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("IMP"));
    Previa previa;
    // Default A4: Enter prints the order's A4 page (previewed).
    {
        // Each dialog lives in its own block and is destroyed before the next opens, so the choice
        // can pass between them only through what was stored.
        Tform_imp_pedido d(5);
        d.show();
        EXPECT_TRUE(d.op_A4->isChecked());
        QTest::keyClick(&d, Qt::Key_Return);
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    EXPECT_EQ(previa.titulos, QStringList{"Pedido de venda"});
    EXPECT_TRUE(texto().contains(QStringLiteral("Nº Pedido: 000005")));
    // The quote dialog chooses the roll and closes with Esc: nothing printed, the choice kept ...
    {
        Tform_imp_orcamento d(9);
        d.show();
        EXPECT_TRUE(d.op_A4->isChecked());
        QTest::keyClick(&d, Qt::Key_Down);
        EXPECT_TRUE(d.op_80mm->isChecked());
        QTest::keyClick(&d, Qt::Key_Escape);
    }
    // Esc cancels the print but not the choice: the roll is stored as "1", under the quote's key,
    // which the order dialog then reads too.
    EXPECT_EQ(ini(kIni_orc_tipo_imp), QStringLiteral("1"));
    EXPECT_EQ(previa.vezes, 1);
    // ... and the order dialog opens on it: the 80 mm receipt reaches its own printer.
    const QStringList antes = cups.pdfs();
    {
        Tform_imp_pedido d(5);
        d.show();
        EXPECT_TRUE(d.op_80mm->isChecked());
        // Clicks the button this time, where the first dialog used Enter, so both ways of
        // confirming are covered.
        d.bt_imprimir->click();
    }
    const QString impresso = cups.aguardarNovoPdf(antes);
    ASSERT_FALSE(impresso.isEmpty());
    EXPECT_TRUE(junto(Texto_Do_Pdf(impresso, true)).contains(QStringLiteral("PEDIDO Nº 000005")));
    // No document on screen: the dialog closes without printing.
    const int trabalhos = cups.trabalhos();
    {
        // Code 0 stands for no document. Enter must still close the dialog, with the job and
        // preview counts unchanged afterwards.
        Tform_imp_pedido d(0);
        d.show();
        QTest::keyClick(&d, Qt::Key_Return);
        EXPECT_FALSE(d.isVisible());
    }
    EXPECT_EQ(cups.trabalhos(), trabalhos);
    EXPECT_EQ(previa.vezes, 1);
}

} // namespace
