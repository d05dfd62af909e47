// The 80 mm sales-order receipt: its PDF read back with pdftotext, the printer of its own setting
// (a real CUPS queue) whatever printed last, the destinations and the PDF file.

#include "apoio_impressao.h"
#include "printing/pedido_venda.h"
#include "printing/recibo_pedido.h"
#include "printing/saida_pdf.h"
#include "printing/saida_texto.h"
#include "recibo_dados.h"
#include "recibo_exemplo.h"
#include "support/cups_teste.h"
#include "support/dialogos_teste.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

QByteArray bmpQr() {
    const QImage qr = Gerar_Qr_Code(QStringLiteral("00020126360014BR.GOV.BCB.PIX0114+5511999999999"));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    qr.scaled(200, 200).save(&buf, "BMP");
    return bytes;
}

void gravarQr(BancoTeste &b) {
    auto q = b.dm().Nova_Consulta();
    q->SetSQL(QStringLiteral("update pedido_venda set qrcode = :qr where cd_pedido = 42"));
    q->ParamByName(QStringLiteral("qr"), bmpQr());
    q->ExecSQL();
}

QString textoPdf(const QString &arquivo) { return Texto_Do_Pdf(arquivo, true); }

} // namespace

TEST(PedidoVenda, PdfComCabecalhoItensTotaisClienteEPagamentos) {
    BancoTeste banco;
    Preencher_Pedido_Venda(banco);
    gravarQr(banco);
    VisualizadorTeste tela;
    banco.pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("TELA"));
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("sub/pedidos/Pedido 42.pdf"));
    banco.pasta().definir(QStringLiteral("PASTA_SALVAR_PDF"), arquivo);

    // Previewed, and the PDF still written (its folder made).
    EXPECT_EQ(Imprimir_Pedido_80mm(QStringLiteral("42"), Empresa_Entrega()), ResultadoPedidoVenda::Enviado);
    EXPECT_EQ(tela.pdfs.size(), 1u);
    ASSERT_TRUE(QFile::exists(arquivo));
    const QString t = textoPdf(arquivo);
    QStringList linhas;
    for (const QString &l : t.split(QLatin1Char('\n'))) linhas << l.simplified();
    const QString junto = linhas.join(QLatin1Char(' ')).simplified();
    for (const char *trecho : {"PEDIDO Nº 000042", "PIZZARIA BELLA NAPOLI", "RUA DAS FLORES, 100 - CENTRO", "Descrição", "Total R$",
                               "DATA: 05/03/2026 HORA: 10:15:00", "CLIENTE: MERCADINHO BOM PREÇO",
                               "AV. JOÃO XXIII N. 77 LOJA 3 - TAQUARAL - CAMPINAS", "TELEFONE: (19) 3251-0000",
                               "OBS: ENTREGAR NA DOCA 2", "CAIXA DE REFRIGERANTE", "2,00 x 30,00 = 60,00", "VENDA",
                               "AGUA MINERAL 500ML", "10,00 x 4,00 = 40,00", "SUBTOTAL R$ 100,00", "DEVOLUCAO R$ 10,00",
                               "DESCONTO R$ 5,00", "TOTAL R$ 85,00", "DINHEIRO | Valor R$ 50,00", "PIX | Valor R$ 35,00"})
        EXPECT_TRUE(junto.contains(QString::fromUtf8(trecho))) << trecho << "\n" << t.toStdString();
    EXPECT_FALSE(junto.contains(QStringLiteral("TEL:")));  // no phone on this receipt
    // The stored QR picture is at the foot.
    const QList<QByteArray> codigos = Qr_Codes_Do_Pdf(arquivo);
    ASSERT_EQ(codigos.size(), 1);
    EXPECT_EQ(codigos[0], QByteArray("00020126360014BR.GOV.BCB.PIX0114+5511999999999"));

    // Another order replaces the same file; an order without customer, note or QR prints
    // without them.
    banco.executar(QStringLiteral("insert into pedido_venda (cd_pedido, data, hora, sub_total, devolucao, total) values "
                                  "(43, '06.03.2026', '08:00:00', 12, 0, 12)"));
    banco.executar(QStringLiteral("insert into pedido_venda_descricao (cd_pedido, cd_desc, descricao, quant, unitario, total, "
                                  "operacao) values (43, 1, 'PAO DE QUEIJO', 3, 4, 12, 'VENDA')"));
    EXPECT_EQ(Imprimir_Pedido_80mm(QStringLiteral("43"), Empresa_Entrega()), ResultadoPedidoVenda::Enviado);
    const QString t43 = textoPdf(arquivo);
    EXPECT_TRUE(t43.contains(QStringLiteral("PEDIDO Nº 000043")));
    EXPECT_FALSE(t43.contains(QStringLiteral("CLIENTE:")));
    EXPECT_FALSE(t43.contains(QStringLiteral("OBS:")));
    EXPECT_TRUE(t43.contains(QStringLiteral("DESCONTO R$ 0,00")));
    EXPECT_TRUE(Qr_Codes_Do_Pdf(arquivo).isEmpty());

    // No such order, a key that is not a number: nothing, and the file is left alone.
    const QDateTime antes = QFileInfo(arquivo).lastModified();
    EXPECT_EQ(Imprimir_Pedido_80mm(QStringLiteral("44"), Empresa_Entrega()), ResultadoPedidoVenda::NadaAImprimir);
    EXPECT_EQ(Imprimir_Pedido_80mm(QStringLiteral("42 or 1=1"), Empresa_Entrega()), ResultadoPedidoVenda::NadaAImprimir);
    EXPECT_EQ(QFileInfo(arquivo).lastModified(), antes);
    EXPECT_EQ(tela.pdfs.size(), 2u);
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
}

TEST(PedidoVenda, ArquivoPadraoSemPdfEPdfQueNaoGrava) {
    BancoTeste banco;
    Preencher_Pedido_Venda(banco);
    VisualizadorTeste tela;
    banco.pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("NADA"));
    // Default file: PDF_Outros/Pedido.pdf in the program folder.
    EXPECT_EQ(Arquivo_Pdf_Pedido_Venda(), banco.pasta().arquivo(QStringLiteral("PDF_Outros/Pedido.pdf")));
    EXPECT_EQ(Imprimir_Pedido_80mm(QStringLiteral("42"), Empresa_Entrega()), ResultadoPedidoVenda::Enviado);
    EXPECT_TRUE(QFile::exists(banco.pasta().arquivo(QStringLiteral("PDF_Outros/Pedido.pdf"))));
    EXPECT_TRUE(tela.pdfs.empty());

    banco.pasta().definir(QStringLiteral("SALVAR_PDF"), QStringLiteral("0"));
    QFile::remove(banco.pasta().arquivo(QStringLiteral("PDF_Outros/Pedido.pdf")));
    EXPECT_EQ(Imprimir_Pedido_80mm(QStringLiteral("42"), Empresa_Entrega()), ResultadoPedidoVenda::Enviado);
    EXPECT_FALSE(QFile::exists(banco.pasta().arquivo(QStringLiteral("PDF_Outros/Pedido.pdf"))));

    // A file that cannot be written is reported, not passed over in silence.
    banco.pasta().definir(QStringLiteral("SALVAR_PDF"), QStringLiteral("1"));
    QFile bloqueio(banco.pasta().arquivo(QStringLiteral("bloqueio")));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    banco.pasta().definir(QStringLiteral("PASTA_SALVAR_PDF"), banco.pasta().arquivo(QStringLiteral("bloqueio/Pedido.pdf")));
    EXPECT_EQ(Imprimir_Pedido_80mm(QStringLiteral("42"), Empresa_Entrega()), ResultadoPedidoVenda::PdfNaoGravado);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Não foi possível salvar o PDF do pedido")));
}

TEST(PedidoVenda, ImprimeNaSuaImpressoraNaoNaUltimaUsada) {
    CupsTeste &cups = CupsTeste::instancia();
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    BancoTeste banco;
    Preencher_Pedido_Venda(banco);
    Preencher_Entregas(banco);
    banco.pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("IMP"));
    banco.pasta().definir(QStringLiteral("SALVAR_PDF"), QStringLiteral("0"));

    // A delivery receipt printed last on an unknown printer does not decide where the sales
    // order goes: it goes to its own printer.
    banco.pasta().definir(QStringLiteral("porta_imp_delivery"), QStringLiteral("EPSON_ENTREGA_INEXISTENTE"));
    VariaveisConta v = Variaveis_Entrega();
    EXPECT_EQ(Impressao_Pedido(QStringLiteral("31"), QStringLiteral("0"), v), ResultadoRecibo::Enviado);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("EPSON_ENTREGA_INEXISTENTE")));
    dialogosTeste().limpar();

    banco.pasta().definir(QStringLiteral("IMPRESSORA_PEDIDO_VENDA"), cups.fila());
    EXPECT_EQ(Impressora_Pedido_Venda(), cups.fila());
    const QStringList antes = cups.pdfs();
    EXPECT_EQ(Imprimir_Pedido_80mm(QStringLiteral("42"), Empresa_Entrega()), ResultadoPedidoVenda::Enviado);
    const QString pdf = cups.aguardarNovoPdf(antes);
    ASSERT_FALSE(pdf.isEmpty()) << "nenhum PDF em " << cups.pastaSaida().toStdString();
    const QString lido = Texto_Do_Pdf(pdf).simplified();
    for (const char *trecho : {"PEDIDO Nº 000042", "TOTAL R$ 85,00", "PIX | Valor R$ 35,00"})
        EXPECT_TRUE(lido.contains(QString::fromUtf8(trecho))) << trecho << "\n" << lido.toStdString();
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
}

namespace {

// With no printer named for it the receipt is never sent to the system's default printer (nor
// to a printer called "Nenhuma impressora Padrão foi detectada"): the operator is told where one
// is chosen, and the cashier's roll printer of the settings takes it once named.
TEST(PedidoVenda, SemImpressoraEscolhidaAvisaENaoUsaAPadraoDoSistema) {
    CupsTeste &cups = CupsTeste::instancia();
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    BancoTeste banco;
    Preencher_Pedido_Venda(banco);
    banco.pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("IMP"));
    banco.pasta().definir(QStringLiteral("SALVAR_PDF"), QStringLiteral("0"));
    dialogosTeste().limpar();
    for (const char *caixa : {"", "Nenhuma"}) {
        SCOPED_TRACE(caixa);
        banco.pasta().definir(QStringLiteral("porta_imp_caixa"), QString::fromLatin1(caixa));
        const int antes = cups.trabalhos();
        EXPECT_EQ(Impressora_Pedido_Venda(), QString());
        EXPECT_EQ(Imprimir_Pedido_80mm(QStringLiteral("42"), Empresa_Entrega()), ResultadoPedidoVenda::SemImpressora);
        EXPECT_EQ(cups.trabalhos(), antes);
        ASSERT_EQ(dialogosTeste().mensagens().size(), 1u);
        const QString aviso = dialogosTeste().textos().front();
        EXPECT_TRUE(aviso.contains(QStringLiteral("nenhuma impressora está escolhida"))) << aviso.toStdString();
        EXPECT_TRUE(aviso.contains(QStringLiteral("\"Impressora Caixa\""))) << aviso.toStdString();
        EXPECT_FALSE(aviso.contains(QStringLiteral("Padrão foi detectada"))) << aviso.toStdString();
        dialogosTeste().limpar();
    }
    banco.pasta().definir(QStringLiteral("porta_imp_caixa"), cups.fila());
    EXPECT_EQ(Impressora_Pedido_Venda(), cups.fila());
    const QStringList pdfs = cups.pdfs();
    EXPECT_EQ(Imprimir_Pedido_80mm(QStringLiteral("42"), Empresa_Entrega()), ResultadoPedidoVenda::Enviado);
    const QString pdf = cups.aguardarNovoPdf(pdfs);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_TRUE(Texto_Do_Pdf(pdf).simplified().contains(QStringLiteral("PEDIDO Nº 000042")));
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
}

} // namespace
