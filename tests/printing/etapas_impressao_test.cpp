// The printing steps every receipt generator shares: asking, printer key, company block, logo,
// message and signature line, Pix QR code and destination.

#include "apoio_impressao.h"
#include "printing/etapas_impressao.h"
#include "printing/saida_impressora.h"
#include "printing/saida_pdf.h"
#include "printing/saida_texto.h"
#include "recibo_exemplo.h"
#include "support/cups_teste.h"
#include "support/dialogos_teste.h"
#include "support/pasta_teste.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/pix.h"

#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// A picture of one flat colour, so that any pixel can tell whether the colour survived. Its sides
// differ, 20 by 10, so a swap of width and height would show.
QImage figura(QRgb cor) {
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(cor);
    return img;
}

// The payload is a chain of fields, each a two-digit tag, a two-digit length and the value:
// 5406123.45 is tag 54, six characters, 123.45. Changing a value means changing its length as
// well. The tests that use this text check the size of the code and that it reads back byte for
// byte.
const QString kPix = QStringLiteral(
    "00020126360014BR.GOV.BCB.PIX0114+55119999999995204000053039865406123.455802BR5913PIZZARIA BELA"
    "6009SAO PAULO62100506MESA426304A1B2");

} // namespace

// Each row sets the one-time flag and the PERGUNTAR_IMPRIMIR key, then expects whether the print
// goes on and whether the question was shown. In the third row the flag wins over a key that asks.
TEST(EtapasImpressao, PerguntarAntesDeImprimir) {
    PastaTeste pasta;
    const struct {
        bool semPerguntar;
        const char *perguntar;  // nullptr: key missing
        bool resposta;
        bool imprime;
        bool perguntou;
    } casos[] = {
        {false, "1", true, true, true},
        {false, "1", false, false, true},
        {true, "1", false, true, false},   // explicit print button: not asked twice
        {false, nullptr, false, true, false},  // default "0"
        {false, "0", false, true, false},
    };
    for (const auto &c : casos) {
        dialogosTeste().limpar();
        // The settings last from one row to the next, so a row without the key has to delete it;
        // otherwise the fourth row would still find the "1" of the third.
        if (c.perguntar) pasta.definir(QStringLiteral("PERGUNTAR_IMPRIMIR"), QString::fromLatin1(c.perguntar));
        else pasta.ini().DeleteKey(kSecaoIni, QStringLiteral("PERGUNTAR_IMPRIMIR"));
        // An answer is queued only where the question is expected, so none is left over from a row
        // that does not ask.
        if (c.perguntou) dialogosTeste().responder(c.resposta);
        // A copy, because the table is const and the call changes the flag it is given.
        bool flag = c.semPerguntar;
        EXPECT_EQ(Perguntar_Imprimir(flag), c.imprime);
        EXPECT_FALSE(flag);  // cleared in every case
        EXPECT_EQ(dialogosTeste().disse(QStringLiteral("Deseja imprimir?")), c.perguntou);
    }
}

TEST(EtapasImpressao, ImpressoraPelaChaveDasConfiguracoes) {
    PastaTeste pasta;
    // A missing key reads as "Nenhuma", the same word that stands for no printer when it is
    // stored.
    EXPECT_EQ(Impressora_Da_Chave(QStringLiteral("porta_imp_caixa")), QStringLiteral("Nenhuma"));
    EXPECT_TRUE(Impressora_Desligada(Impressora_Da_Chave(QStringLiteral("porta_imp_caixa"))));
    pasta.definir(QStringLiteral("porta_imp_caixa"), QStringLiteral("  Nenhuma  "));
    EXPECT_TRUE(Impressora_Desligada(Impressora_Da_Chave(QStringLiteral("porta_imp_caixa"))));
    pasta.definir(QStringLiteral("porta_imp_delivery"), QStringLiteral(" EPSON_TM20 "));
    EXPECT_EQ(Impressora_Da_Chave(QStringLiteral("porta_imp_delivery")), QStringLiteral("EPSON_TM20"));
    EXPECT_FALSE(Impressora_Desligada(QStringLiteral("EPSON_TM20")));
    // A name made only of blanks also counts as switched off.
    EXPECT_TRUE(Impressora_Desligada(QStringLiteral("   ")));
}

TEST(EtapasImpressao, BlocoDaEmpresaComTelefone) {
    PastaTeste pasta;
    const DadosEmpresaRecibo empresa{QStringLiteral("PIZZARIA BELA"), QStringLiteral("RUA A, 10"), QStringLiteral("(11) 4000-1234")};
    // No key is set yet, so this is the default: a carriage return puts the telephone on the next
    // line. With "0", below, both share one line joined by " - ".
    EXPECT_EQ(Endereco_Com_Telefone(empresa), QStringLiteral("RUA A, 10\rTEL:(11) 4000-1234"));
    pasta.definir(QStringLiteral("40COL_ENTER_TELEFONE"), QStringLiteral("0"));
    EXPECT_EQ(Endereco_Com_Telefone(empresa), QStringLiteral("RUA A, 10 - TEL:(11) 4000-1234"));
    // A telephone of blanks counts as none, and neither the separator nor the TEL label is left
    // behind.
    EXPECT_EQ(Endereco_Com_Telefone({empresa.fantasia, empresa.endereco, QStringLiteral("  ")}), QStringLiteral("RUA A, 10"));

    // The key holds points and the result is in pixels at 96 per inch: 10 x 96 / 72 = 13.333, and
    // 12 gives 16. A value that is not a number, such as "grande", falls back to 10 points.
    EXPECT_NEAR(Tamanho_Fonte_Endereco_Px(), 13.333, 0.001);  // 10 points
    pasta.definir(QStringLiteral("FONTE_ENDERECO"), QStringLiteral("12"));
    EXPECT_NEAR(Tamanho_Fonte_Endereco_Px(), 16, 0.001);
    pasta.definir(QStringLiteral("FONTE_ENDERECO"), QStringLiteral("grande"));
    EXPECT_NEAR(Tamanho_Fonte_Endereco_Px(), 13.333, 0.001);

    // The key was set to "0" above and must go back to "1" for the telephone to print on its own
    // line.
    pasta.definir(QStringLiteral("40COL_ENTER_TELEFONE"), QStringLiteral("1"));
    pasta.definir(QStringLiteral("FONTE_ENDERECO"), QStringLiteral("8"));
    ReciboExemplo r;
    r.item(QStringLiteral("1"), QStringLiteral("CAFE"), QString(), QStringLiteral("5"));
    Preencher_Bloco_Empresa(*r.rel, empresa, true);
    // 8 points x 96 / 72 = 10.667 pixels, which shows that the block fill applies the configured
    // size to the address.
    EXPECT_NEAR(r.rel->elemento(QStringLiteral("lb_endereco")).fonte.tamanho_px, 10.667, 0.001);
    const QStringList linhas = Linhas_Texto(*r.rel, 40);
    // Leading blanks are allowed because the text may be placed within the 40 columns. The end is
    // anchored, so a line that still carried the telephone would not match.
    const int i = linhas.indexOf(QRegularExpression(QStringLiteral("^ *RUA A, 10$")));
    ASSERT_GE(i, 0) << linhas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(linhas[i + 1].trimmed(), QStringLiteral("TEL:(11) 4000-1234"));  // the telephone on its own line
    EXPECT_TRUE(linhas.join(QLatin1Char('\n')).contains(QStringLiteral("PIZZARIA BELA")));
}

TEST(EtapasImpressao, LogoTentaPngDepoisBmpDepoisJpeg) {
    const struct { const char *formato; QRgb cor; } casos[] = {
        {"PNG", qRgb(200, 0, 0)}, {"BMP", qRgb(0, 200, 0)}, {"JPG", qRgb(0, 0, 200)}};
    for (const auto &c : casos) {
        const LogoCarregado logo = Carregar_Logo(codificar(figura(c.cor), c.formato));
        ASSERT_TRUE(logo.ok) << c.formato;
        EXPECT_EQ(logo.imagem.size(), QSize(20, 10)) << c.formato;
        // The margin of 8 is for JPEG, which does not keep colours exactly.
        EXPECT_NEAR(qBlue(logo.imagem.pixel(5, 5)), qBlue(c.cor), 8) << c.formato;
    }
    // No stored picture: the receipt prints without a logo.
    const LogoCarregado vazio = Carregar_Logo(QByteArray());
    // An empty value is a success with a null image, which keeps "no logo" apart from a logo that
    // cannot be used, where ok is false.
    EXPECT_TRUE(vazio.ok);
    EXPECT_TRUE(vazio.imagem.isNull());

    // A stored logo of another format abandons the print, telling the operator why.
    ReciboExemplo r;
    r.item(QStringLiteral("1"), QStringLiteral("CAFE"), QString(), QStringLiteral("5"));
    // A well-formed picture is still refused when its format is not one of the three accepted.
    EXPECT_FALSE(Carregar_Logo(codificar(figura(qRgb(1, 2, 3)), "PPM")).ok);
    // These bytes only begin like a GIF. The refusal comes back as false, and the dialog must
    // mention the logo.
    EXPECT_FALSE(Aplicar_Logo(*r.rel, QByteArray("GIF89a isto nao e uma figura")));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("logotipo")));
    // Drops the message of the refused logo, so that the emptiness checked after the next call
    // speaks for that call alone.
    dialogosTeste().limpar();
    ASSERT_TRUE(Aplicar_Logo(*r.rel, codificar(figura(qRgb(200, 0, 0)), "PNG")));
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
    const Disposicao d = Dispor_Relatorio(*r.rel);
    ASSERT_EQ(d.pecas(QStringLiteral("img_logo")).size(), 1u);
    EXPECT_EQ(d.pecas(QStringLiteral("img_logo"))[0]->largura, 95);
}

// The signature line is added only while the flag is set, and the call clears the flag so that it
// serves one print. The message itself is trimmed, as the first row shows, and an empty one still
// gets its signature line, after a leading break.
TEST(EtapasImpressao, MensagemComLinhaDeAssinatura) {
    const struct {
        const char *msg;
        bool pendente;
        bool curta;
        const char *esperado;
    } casos[] = {
        {"  Volte sempre!  ", false, false, "Volte sempre!"},
        {"Volte sempre!", true, false, "Volte sempre!\rAss. _______________________________\r\r"},
        {"Volte sempre!", true, true, "Volte sempre!\rAss. _________________\r\r"},
        {"", true, false, "\rAss. _______________________________\r\r"},
    };
    for (const auto &c : casos) {
        bool flag = c.pendente;
        EXPECT_EQ(Mensagem_Com_Assinatura(QString::fromUtf8(c.msg), flag, c.curta), QString::fromUtf8(c.esperado));
        EXPECT_FALSE(flag);
    }
    // On the printout the signature line stands on a line of its own.
    ReciboExemplo r;
    r.item(QStringLiteral("1"), QStringLiteral("CAFE"), QString(), QStringLiteral("5"));
    bool flag = true;
    // Without the third argument the long line is used, as the text expected below shows.
    r.rel->elemento(QStringLiteral("lb_msg")).definirTexto(Mensagem_Com_Assinatura(QStringLiteral("Obrigado"), flag));
    const QStringList linhas = Linhas_Texto(*r.rel, 40);
    // This looks for a whole line equal to the word, so a break that failed to separate the
    // signature would give -1.
    const int i = linhas.indexOf(QStringLiteral("Obrigado"));
    ASSERT_GE(i, 0);
    // Past the end of the list, value gives an empty string, so a missing signature line fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(linhas.value(i + 1), QStringLiteral("Ass. _______________________________"));
}

TEST(EtapasImpressao, QrCodeUmPixelPorModuloComMargemDeUmModulo) {
    const QImage qr = Gerar_Qr_Code(QStringLiteral("ABC"));
    ASSERT_FALSE(qr.isNull());
    // Version 1: 21 modules plus one module of quiet zone on each side.
    EXPECT_EQ(qr.size(), QSize(23, 23));
    // Walks the top, left and right edges, all of which must be white.
    for (int i = 0; i < 23; ++i) {
        EXPECT_EQ(qr.pixel(i, 0), qRgb(255, 255, 255));
        EXPECT_EQ(qr.pixel(0, i), qRgb(255, 255, 255));
        EXPECT_EQ(qr.pixel(22, i), qRgb(255, 255, 255));
    }
    // The finder pattern's dark corner starts right inside the quiet zone.
    EXPECT_EQ(qr.pixel(1, 1), qRgb(0, 0, 0));
    // The finder pattern is 7 modules wide, from 1 to 7 once the margin is counted, so this is its
    // opposite corner. Pixel (2, 2) falls in the white ring between its dark frame and its dark
    // centre.
    EXPECT_EQ(qr.pixel(7, 7), qRgb(0, 0, 0));
    EXPECT_EQ(qr.pixel(2, 2), qRgb(255, 255, 255));

    const QImage pix = Qr_Code_Pix(kPix);
    // The Pix code has a fixed size of 400 by 400, unlike the one pixel per module above.
    EXPECT_EQ(pix.size(), QSize(400, 400));
    EXPECT_TRUE(Gerar_Qr_Code(QString()).isNull());
}

TEST(EtapasImpressao, QrCodePixImpressoLegivelSemMarcaDeOrdemDeBytes) {
    PastaTeste pasta;
    ReciboExemplo r;
    r.item(QStringLiteral("1"), QStringLiteral("PIZZA"), QString(), QStringLiteral("123.45"));
    // Until a code is printed, its band is only 4 high. Imprimir_Qr_Pix raises it to 150 and shows
    // the picture, so it has to run before the PDF is generated.
    EXPECT_EQ(r.rel->banda(QStringLiteral("banda_qr")).altura, 4);
    ASSERT_TRUE(Imprimir_Qr_Pix(*r.rel, kPix));
    EXPECT_TRUE(r.rel->elemento(QStringLiteral("img_qrcode")).visivel);
    EXPECT_EQ(r.rel->banda(QStringLiteral("banda_qr")).altura, 150);
    const QString arquivo = pasta.arquivo(QStringLiteral("pix.pdf"));
    ASSERT_EQ(Gerar_Pdf(*r.rel, arquivo), ResultadoPdf::Gerado);
    // The code is read from the finished PDF, so its printed size and sharpness are tested along
    // with its content.
    const QList<QByteArray> lidos = Qr_Codes_Do_Pdf(arquivo);
    ASSERT_EQ(lidos.size(), 1) << "zbarimg não leu o QR code do recibo";
    EXPECT_EQ(lidos[0], kPix.toUtf8());  // exactly the payload: no byte-order mark before it
    EXPECT_FALSE(lidos[0].startsWith("\xEF\xBB\xBF"));

    // Accented text travels as plain UTF-8.
    ReciboExemplo r2;
    r2.item(QStringLiteral("1"), QStringLiteral("PIZZA"), QString(), QStringLiteral("1"));
    ASSERT_TRUE(Imprimir_Qr_Pix(*r2.rel, QStringLiteral("São João")));
    const QString arquivo2 = pasta.arquivo(QStringLiteral("acentos.pdf"));
    ASSERT_EQ(Gerar_Pdf(*r2.rel, arquivo2), ResultadoPdf::Gerado);
    const QList<QByteArray> lidos2 = Qr_Codes_Do_Pdf(arquivo2);
    ASSERT_EQ(lidos2.size(), 1);
    // Each ã takes two bytes in UTF-8, so the eight characters must come back as ten bytes.
    EXPECT_EQ(lidos2[0], QStringLiteral("São João").toUtf8());
}

TEST(EtapasImpressao, DestinoDaImpressao) {
    PastaTeste pasta;
    const struct { const char *valor; bool imprimir; bool visualizar; } casos[] = {
        {nullptr, true, true}, {"IMP+TELA", true, true}, {"IMP", true, false}, {"TELA", false, true},
        {"", false, false}, {"IMPRESSORA", false, false},
    };
    for (const auto &c : casos) {
        // The row without a value has to stay first: nothing removes the key once a later row has
        // stored it. A missing key means both destinations, while a stored empty text means
        // neither.
        if (c.valor) pasta.definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QString::fromLatin1(c.valor));
        const DestinoImpressao d = Destino_Impressao();
        EXPECT_EQ(d.imprimir, c.imprimir) << (c.valor ? c.valor : "(padrão)");
        EXPECT_EQ(d.visualizar, c.visualizar) << (c.valor ? c.valor : "(padrão)");
    }
}

// The stored value is compared as it is, never trimmed: a blank around the word matches nothing.
TEST(EtapasImpressao, DestinoComparadoComoGuardado) {
    const struct { const char *valor; bool imprimir; bool visualizar; } casos[] = {
        {"IMP", true, false}, {" IMP", false, false}, {"TELA ", false, false}, {" IMP+TELA ", false, false},
        {"IMP+TELA", true, true}, {"imp", false, false},
    };
    for (const auto &c : casos) {
        // The value is passed in directly, so no settings folder is needed. Case counts as well:
        // "imp" matches nothing.
        const DestinoImpressao d = Destino_Impressao_De(QString::fromLatin1(c.valor));
        EXPECT_EQ(d.imprimir, c.imprimir) << '"' << c.valor << '"';
        EXPECT_EQ(d.visualizar, c.visualizar) << '"' << c.valor << '"';
    }
}

TEST(EtapasImpressao, EnviarAoDestinoVisualizaOPdfDoRelatorio) {
    VisualizadorTeste tela;
    ReciboExemplo r;
    r.item(QStringLiteral("1"), QStringLiteral("CAFE"), QString(), QStringLiteral("5"));
    // "Nenhuma" prints nothing and says nothing; the preview still opens.
    Enviar_Ao_Destino(*r.rel, QStringLiteral("Nenhuma"), {true, true});
    // Later checks compare against this count of one, so a further preview would show as a second
    // entry.
    ASSERT_EQ(tela.pdfs.size(), 1u);
    EXPECT_TRUE(tela.pdfs[0].startsWith("%PDF"));
    EXPECT_EQ(tela.titulos[0], QStringLiteral("Recibo de teste"));
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
    // With the preview off and the printer switched off, nothing new may reach the viewer.
    Enviar_Ao_Destino(*r.rel, QStringLiteral("Nenhuma"), {true, false});
    EXPECT_EQ(tela.pdfs.size(), 1u);

    // Nothing to print: no preview either.
    ReciboExemplo vazio;
    Enviar_Ao_Destino(*vazio.rel, QStringLiteral("Nenhuma"), {false, true});
    // The receipt without items asks for a preview, and the count still stays at one.
    EXPECT_EQ(tela.pdfs.size(), 1u);
}

TEST(EtapasImpressao, PixDasConfiguracoesImpressoComCrcConferido) {
    PastaTeste pasta;
    pasta.definir(QStringLiteral("PIX_CHAVE"), QStringLiteral(" pix@pizzariabela.com.br "));
    pasta.definir(QStringLiteral("PIX_BENEFICIARIO"), QStringLiteral("Pizzaria Bela Nápoli"));
    pasta.definir(QStringLiteral("PIX_CIDADE"), QStringLiteral("São Paulo"));
    EXPECT_TRUE(Chaves_Pix_Preenchidas());
    ReciboExemplo r;
    r.item(QStringLiteral("1"), QStringLiteral("PIZZA"), QString(), QStringLiteral("1234.5"));
    // Starts with a text of its own, so that the checks can tell a replaced value from one left
    // untouched.
    QString textoAux = QStringLiteral("anterior");
    ASSERT_TRUE(Imprimir_Qr_Pix_Das_Configuracoes(*r.rel, Currency::fromCents(123450), QStringLiteral("MESA42"), textoAux));
    EXPECT_TRUE(textoAux.contains(QStringLiteral("pix@pizzariabela.com.br")));
    // Tag 54, length 07, value 1234.50: the 123450 cents written with a point and two decimals.
    EXPECT_TRUE(textoAux.contains(QStringLiteral("54071234.50")));
    EXPECT_TRUE(textoAux.contains(QStringLiteral("MESA42")));
    const QString arquivo = pasta.arquivo(QStringLiteral("pix.pdf"));
    ASSERT_EQ(Gerar_Pdf(*r.rel, arquivo), ResultadoPdf::Gerado);
    const QList<QByteArray> lidos = Qr_Codes_Do_Pdf(arquivo);
    ASSERT_EQ(lidos.size(), 1);
    // The scratch text handed back is the very payload that was printed, not a variant of it.
    EXPECT_EQ(lidos[0], textoAux.toUtf8());
    // What a bank app reads checks out: the CRC over everything before it.
    const QByteArray lido = lidos[0];
    // Guards the cuts below, which take the last eight bytes apart.
    ASSERT_GT(lido.size(), 8);
    EXPECT_EQ(lido.mid(lido.size() - 8, 4), QByteArray("6304"));
    // The sum covers everything but its own four digits, so the tag and length "6304" are
    // included. It is written as four upper-case hexadecimal digits, padded with zeros on the
    // left: AB would become 00AB.
    const QByteArray crc = QByteArray::number(Pix_CRC16(lido.left(lido.size() - 4)), 16).toUpper().rightJustified(4, '0');
    EXPECT_EQ(lido.right(4), crc);

    // Settings the payload routine refuses: no code, nothing shown, the scratch text kept.
    pasta.definir(QStringLiteral("PIX_CIDADE"), QStringLiteral("   "));
    EXPECT_FALSE(Chaves_Pix_Preenchidas());
    ReciboExemplo r2;
    r2.item(QStringLiteral("1"), QStringLiteral("PIZZA"), QString(), QStringLiteral("1"));
    QString aux2 = QStringLiteral("anterior");
    EXPECT_FALSE(Imprimir_Qr_Pix_Das_Configuracoes(*r2.rel, Currency::fromUnits(10), QStringLiteral("MESA1"), aux2));
    EXPECT_EQ(aux2, QStringLiteral("anterior"));
    // The refusal leaves the report as it was: picture hidden and band still at 4, so no blank
    // space is left on the receipt.
    EXPECT_FALSE(r2.rel->elemento(QStringLiteral("img_qrcode")).visivel);
    EXPECT_EQ(r2.rel->banda(QStringLiteral("banda_qr")).altura, 4);
}
