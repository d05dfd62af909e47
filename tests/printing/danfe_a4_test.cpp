// The A4 DANFE: a complete note to PDF read back with pdftotext, pdfinfo and zbarimg, the status
// variants, columns and blocks by the note's data, several notes in one job, the PDF files and
// their metadata, the CUPS queue, and the event print's bar code.

#include "apoio_codigos.h"
#include "apoio_impressao.h"
#include "danfe_a4_dados.h"
#include "fiscal_engine/nfe/formatacao_dfe.h"
#include "printing/fiscal/danfe_a4.h"
#include "printing/fiscal/evento_a4.h"
#include "printing/relatorio.h"
#include "printing/saida_pdf.h"
#include "support/cups_teste.h"
#include "support/dialogos_teste.h"
#include "support/pasta_teste.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace dfeNFe;

namespace {

// Runs a console tool for up to 60 seconds and returns what it wrote to standard output. The exit
// code and standard error are not looked at: a tool that cannot start gives an empty text, which
// then fails the checks that look for content.
QString executar(const QString &programa, const QStringList &args) {
    QProcess p;
    p.start(programa, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Pieces keep the order of the layout, and those without lines add nothing. Lines are joined by a
// line feed, so a searched phrase must lie inside one laid-out line; a phrase that wraps is not
// found.
QString textoPagina(const PaginaPosta &p) {
    QStringList r;
    for (const PecaPosta &peca : p.pecas)
        for (const LinhaPosta &l : peca.linhas) r << l.texto;
    return r.join(QLatin1Char('\n'));
}

QStringList paginas(const Disposicao &d) {
    QStringList r;
    for (const PaginaPosta &p : d.paginas) r << textoPagina(p);
    return r;
}

// Builds the report and lays it out in memory, with no PDF or external tool. The report is made
// anew on each call, so a test changes the note, the component or the options and calls again to
// see the effect.
Disposicao dispor(NotasDanfeA4 &t, NotaFiscal &nota, const TZARuNFeDANFEClass &o = TZARuNFeDANFEClass()) {
    return Dispor_Relatorio(*Montar_DANFe_A4(t.danfe, o, nota));
}

// Gives the first piece of that name, or null when the block was not laid out, which is how the
// tests check absence. The piece belongs to the layout: with a temporary from dispor() the pointer
// is good until the end of the full expression, and for longer use the layout must be kept in a
// variable.
const PecaPosta *peca(const Disposicao &d, const QString &nome) {
    const auto v = d.pecas(nome);
    return v.empty() ? nullptr : v.front();
}

} // namespace

// Follows one note from nota.ImprimirPDF() to the file and reads it back with external tools, so
// text, metadata and bar codes are checked as a reader of the PDF gets them. Forty items and the
// long text of completar() both run past the first sheet, which brings out the two kinds of
// continuation.
TEST(DanfeA4, NotaCompletaEmPdfComContinuacaoCodigoDeBarrasEMetadados) {
    PastaTeste pasta;
    NotasDanfeA4 t;
    NotaFiscal &nota = t.nota(1234, 40);
    NotasDanfeA4::completar(nota);
    QTemporaryDir saida;
    t.danfe.PathPDF = saida.path();
    nota.ImprimirPDF();
    const QString arquivo = QString::fromStdString(t.danfe.ArquivoPDF());
    EXPECT_EQ(arquivo, saida.filePath(QString::fromStdString(Chave_Danfe_Teste(1234)) + QStringLiteral("-nfe.pdf")));
    ASSERT_TRUE(QFile::exists(arquivo));

    const QString info = executar(QStringLiteral("pdfinfo"), {arquivo});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+DANFE - Nota fiscal nº 000.001.234\\n"))))
        << info.toStdString();
    // A4 is 595,28 x 841,89 points; the pattern accepts the neighbouring values that rounding may
    // give.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+59[45].*x 84[12].* pts \\(A4\\)"))))
        << info.toStdString();
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    ASSERT_TRUE(m.hasMatch());
    const int total = m.captured(1).toInt();
    EXPECT_EQ(total, 2);
    // The metadata carries a summary of the note. Its CNPJ is plain digits while the printed page
    // has 98.765.432/0001-98, and the total is 40 x 79,80 = 3.192,00.
    const QString meta = executar(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), arquivo});
    EXPECT_TRUE(meta.contains(QStringLiteral("<pdf:Keywords>Número:000.001.234; Data de emissão: 10/12/2026; Destinatário: "
                                             "PIZZARIA BELLA NAPOLI LTDA; CNPJ: 98765432000198; Valor total: 3.192,00</pdf:Keywords>")))
        << meta.toStdString();

    // -f and -l with the same number limit pdftotext to one page, and the final dash sends the
    // text to standard output. With one text per sheet the checks can tell the blocks of the first
    // sheet from those of the continuation.
    const QString p1 = executar(QStringLiteral("pdftotext"),
                                {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), arquivo,
                                 QStringLiteral("-")});
    const QString p2 = executar(QStringLiteral("pdftotext"),
                                {QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"), QStringLiteral("2"), arquivo,
                                 QStringLiteral("-")});
    // The key is searched with its first 43 digits in groups of four, the last group being cut at
    // 345 before the check digit. 2,500 and 5,000 are the net weights of the volumes, and 2,750 is
    // the gross weight of the first.
    for (const char *esperado :
         {"RECEBEMOS DE DISTRIBUIDORA DE ALIMENTOS PAULISTA LTDA OS PRODUTOS", "DANFE", "Nº 000.001.234", "SÉRIE 001",
          "fl. 1/2", "3526 1212 3456 7800 0195 5500 1000 0012 3410 0012 345", "135260000054321 10/12/2026 09:01:02",
          "DESTINATÁRIO / REMETENTE", "PIZZARIA BELLA NAPOLI LTDA", "98.765.432/0001-98", "DUPLICATAS", "10/05/2027",
          "617,25", "TRANSPORTES RAPIDO SUL LTDA", "0 - REMETENTE", "2,500", "5,000", "2,750", "VALOR TOTAL DA NOTA",
          "3.192,00", "DADOS ADICIONAIS", "Linha 1 das informacoes", "DADOS DO PRODUTO / SERVIÇOS", "QUEIJO MUSSARELA FATIADO PECA 1",
          "Software VelkaroFood", "DATA / HORA DA IMPRESSÃO:"})
        EXPECT_TRUE(p1.contains(QString::fromUtf8(esperado))) << esperado;
    EXPECT_FALSE(p1.contains(QStringLiteral("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES")));
    for (const char *esperado : {"fl. 2/2", "CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS", "QUEIJO MUSSARELA FATIADO PECA 40",
                                 "CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES", "FIM DO TEXTO COMPLEMENTAR"})
        EXPECT_TRUE(p2.contains(QString::fromUtf8(esperado))) << esperado;
    EXPECT_FALSE(p2.contains(QStringLiteral("RECEBEMOS DE"))) << "o canhoto só na primeira folha";
    EXPECT_FALSE(p2.contains(QStringLiteral("DADOS ADICIONAIS\n")));

    const auto codigos = Ler_Codigos_Pdf(arquivo, 1, QStringLiteral("code128"));
    ASSERT_EQ(codigos.size(), 1);
    EXPECT_EQ(codigos.first().toStdString(), Chave_Danfe_Teste(1234));
    EXPECT_EQ(Ler_Codigos_Pdf(arquivo, 2, QStringLiteral("code128")).size(), 1) << "a chave se repete na segunda folha";
}

TEST(DanfeA4, BlocosSeguemOsDadosDaNota) {
    NotasDanfeA4 t;
    NotaFiscal &nota = t.nota(7, 3);
    NotasDanfeA4::completar(nota);
    // The short text replaces the long one of completar(), which would otherwise add a second
    // sheet.
    nota.NFe.InfAdic.infCpl = "PEDIDO 55";
    const Disposicao d = dispor(t, nota);
    ASSERT_EQ(d.paginas.size(), 1u);
    // Five duplicates: two rows, 27 + 13.
    ASSERT_TRUE(peca(d, QStringLiteral("DuplicatasQuadro")));
    EXPECT_EQ(peca(d, QStringLiteral("DuplicatasQuadro"))->altura, 40);
    // The second volume one line below the first.
    const PecaPosta *v1 = peca(d, QStringLiteral("Volume1_4")), *v2 = peca(d, QStringLiteral("Volume2_4"));
    ASSERT_TRUE(v1 && v2);
    EXPECT_EQ(v2->y - v1->y, 12);
    EXPECT_EQ(v2->x, v1->x);
    EXPECT_EQ(v2->linhas.front().texto, QStringLiteral("5,000"));

    nota.NFe.Cobr.Dup.Clear();
    // Four duplicates fit in one row of 27, and the fifth is what opened the second row above.
    // Only the number is filled in: the height of the frame follows the count, not the amounts.
    for (int i = 0; i < 4; ++i) nota.NFe.Cobr.Dup.Add().nDup = "X";
    EXPECT_EQ(peca(dispor(t, nota), QStringLiteral("DuplicatasQuadro"))->altura, 27);
    nota.NFe.Cobr.Dup.Clear();
    EXPECT_FALSE(peca(dispor(t, nota), QStringLiteral("DuplicatasQuadro")));

    // Discount column: always by default; only with a discount under idaiComValor.
    TZARuNFeDANFEClass o;
    EXPECT_TRUE(peca(dispor(t, nota, o), QStringLiteral("ItensTitulovdesc")));
    o.ImprimeDescAcrescItem = TdfeImprimeDescAcrescItem::idaiComValor;
    EXPECT_FALSE(peca(dispor(t, nota, o), QStringLiteral("ItensTitulovdesc")));
    // The discount is set in the note's total and in no item, so the total is enough to bring the
    // column back.
    nota.NFe.Total.ICMSTot.vDesc = Currency::fromCents(100);
    EXPECT_EQ(peca(dispor(t, nota, o), QStringLiteral("ItensTitulovdesc"))->linhas.front().texto, QStringLiteral("DESCONTO"));

    // Simples Nacional: CSOSN heading and the origin with the CSOSN in the rows.
    EXPECT_EQ(peca(dispor(t, nota), QStringLiteral("ItensTitulocst"))->linhas.front().texto, QStringLiteral("CST"));
    nota.NFe.Emit.CRT = TdfeCRT::crtSimplesNacional;
    // The regime changes the heading, while the rows need the CSOSN of the items. The test data
    // never set the origin, so its default 0 precedes 102 and gives 0102.
    for (int i = 0; i < nota.NFe.Det.Count(); ++i) nota.NFe.Det.GetItem(i).Imposto.ICMS.CSOSN = TdfeCSOSNIcms::csosn102;
    // This layout dates from before the invoice and delivery data are filled in, and it serves
    // below as the case without them.
    const Disposicao simples = dispor(t, nota);
    EXPECT_EQ(peca(simples, QStringLiteral("ItensTitulocst"))->linhas.front().texto, QStringLiteral("CSOSN"));
    EXPECT_EQ(peca(simples, QStringLiteral("Item1_cst"))->linhas.front().texto, QStringLiteral("0102"));

    // Invoice only with ExibeCampoFatura; places only with a street.
    EXPECT_FALSE(peca(simples, QStringLiteral("FaturaTexto")));
    t.danfe.ExibeCampoFatura = true;
    nota.NFe.Cobr.Fat.nFat = "F-77";
    EXPECT_EQ(peca(dispor(t, nota), QStringLiteral("FaturaValor0"))->linhas.front().texto, QStringLiteral("F-77"));
    EXPECT_FALSE(peca(simples, QStringLiteral("EntregaNome")));
    nota.NFe.Entrega.xLgr = "Rua B";
    nota.NFe.Entrega.xNome = "FILIAL";
    EXPECT_EQ(peca(dispor(t, nota), QStringLiteral("EntregaNome"))->linhas.front().texto, QStringLiteral("FILIAL"));

    // Payments block, approximate taxes box, alternate row colour.
    o = TZARuNFeDANFEClass();
    o.ExibeCampoDePagamento = TdfeInformacoesDePagamento::eipQuadro;
    auto &p = nota.NFe.pag.Add();
    p.tPag = TdfeFormaPagamento::fpBoletoBancario;
    // Three items of 79,80 make 239,40, so the payment matches the note's total.
    p.vPag = Currency::fromCents(23940);
    nota.NFe.Total.ICMSTot.vTotTrib = Currency::fromCents(5000);
    t.danfe.AlternaCoresProdutos = true;
    // The three colour channels are equal, so the check does not depend on their order in the
    // integer.
    t.danfe.CorDestaqueProdutos = 0xE5E5E5;
    const Disposicao comPagamento = dispor(t, nota, o);
    EXPECT_EQ(peca(comPagamento, QStringLiteral("PagamentosCelula1_1"))->linhas.front().texto, QStringLiteral("239,40"));
    EXPECT_EQ(peca(comPagamento, QStringLiteral("ImpostoTributos"))->linhas.front().texto, QStringLiteral("50,00"));
    // The background of a row is a piece of its own, named after the row; a row without highlight
    // has no such piece.
    const PecaPosta *fundo = peca(comPagamento, QStringLiteral("Item2"));
    ASSERT_TRUE(fundo) << "a segunda linha ganha o fundo da cor de destaque";
    EXPECT_EQ(fundo->corFundo, QColor(0xE5, 0xE5, 0xE5));
    EXPECT_FALSE(peca(comPagamento, QStringLiteral("Item1")));
}

// Each row of the table sets cStat, the cancelled mark and the environment, and says what the
// sheet must show. nota() fills in the protocol number in all cases, so its absence for 0 and 539
// is decided by cStat and not by missing data. A denied or cancelled note still prints its
// protocol.
TEST(DanfeA4, SituacoesDaNota) {
    const struct Caso {
        const char *nome;
        int cStat;
        bool cancelada;
        TdfeTipoAmbiente ambiente;
        const char *situacao;  // status text under the key; empty: none
        const char *faixa;     // banner; empty: none
        bool protocolo;
        bool naoProtocolada;
    } casos[] = {
        {"autorizada", 100, false, TdfeTipoAmbiente::taProducao, "", "", true, false},
        {"nunca enviada", 0, false, TdfeTipoAmbiente::taProducao, "NF-E NÃO ENVIADA PARA SEFAZ", "", false, true},
        {"cancelada pelo status", 101, false, TdfeTipoAmbiente::taProducao, "NF-e CANCELADA", "NF-e CANCELADA", true, false},
        {"cancelada pela marca", 100, true, TdfeTipoAmbiente::taProducao, "NF-e CANCELADA", "NF-e CANCELADA", true, false},
        {"denegada", 302, false, TdfeTipoAmbiente::taProducao, "NF-e DENEGADA", "NF-e DENEGADA", true, false},
        {"rejeitada", 539, false, TdfeTipoAmbiente::taProducao, "Rejeição: Duplicidade de NF-e", "", false, false},
        {"homologação", 100, false, TdfeTipoAmbiente::taHomologacao, "", "", true, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        NotasDanfeA4 t;
        NotaFiscal &nota = t.nota(55, 2);
        nota.NFe.procNFe.cStat = c.cStat;
        // The reason is set in every case but is expected on the sheet only for status 539;
        // elsewhere a fixed text or nothing takes its place.
        nota.NFe.procNFe.xMotivo = "Rejeição: Duplicidade de NF-e";
        nota.NFe.Ide.tpAmb = c.ambiente;
        t.danfe.Cancelada = c.cancelada;
        const Disposicao d = dispor(t, nota);
        const QString texto = textoPagina(d.paginas.front());
        const PecaPosta *situacao = peca(d, QStringLiteral("Situacao"));
        EXPECT_EQ(situacao ? situacao->linhas.front().texto : QString(), QString::fromUtf8(c.situacao));
        const PecaPosta *faixa = peca(d, QStringLiteral("FaixaTexto"));
        EXPECT_EQ(faixa ? faixa->linhas.front().texto : QString(), QString::fromUtf8(c.faixa));
        EXPECT_EQ(texto.contains(QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO")), c.protocolo);
        EXPECT_EQ(texto.contains(QStringLiteral("135260000054321 10/12/2026 09:01:02")), c.protocolo);
        EXPECT_EQ(texto.contains(QStringLiteral("NF-e NÃO PROTOCOLADA NA SEFAZ - SEM VALOR FISCAL")), c.naoProtocolada);
        EXPECT_EQ(texto.contains(QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL")),
                  c.ambiente == TdfeTipoAmbiente::taHomologacao);
        // The consultation text needs a status above zero, so even the rejected note has it and
        // the one never sent does not.
        EXPECT_EQ(texto.contains(QStringLiteral("Consulta de autenticidade no portal nacional da NF-e")), c.cStat > 0);
    }
}

TEST(DanfeA4, ContingenciaLevaASegundaChaveComDigitoCerto) {
    PastaTeste pasta;
    NotasDanfeA4 t;
    NotaFiscal &nota = t.nota(88, 2);
    nota.NFe.Ide.tpEmis = TdfeTipoEmissao::teFSDA;
    nota.NFe.Ide.dhCont = TDataHora::DataHora(2026, 12, 10, 8, 0, 0);
    nota.NFe.Ide.xJust = "Sem comunicação com a SEFAZ autorizadora";
    // Clearing procNFe removes the protocol and chNFe, as for a note not yet authorised. The main
    // key expected below is the one nota() stored in infNFe.ID, still with emission digit 1
    // although tpEmis has changed.
    nota.NFe.procNFe = {};
    const std::string contingencia = TZARuNFe::GerarChaveContingencia(nota.NFe);
    ASSERT_EQ(contingencia.size(), 36u);
    // The same modulo 11 rule closes the contingency key: its 36th digit is worked out from the
    // other 35.
    EXPECT_EQ(contingencia.back() - '0', Digito_Chave_Teste(contingencia.substr(0, 35)));
    QTemporaryDir saida;
    t.danfe.PathPDF = saida.path();
    t.danfe.ImprimirDANFEPDF(&nota);
    const QString arquivo = QString::fromStdString(t.danfe.ArquivoPDF());
    QStringList lidos;
    for (const QByteArray &c : Ler_Codigos_Pdf(arquivo, 1, QStringLiteral("code128"))) lidos << QString::fromLatin1(c);
    // Both lists are sorted because the order in which the reader finds the symbols is not part of
    // the check.
    lidos.sort();
    QStringList esperados{QString::fromStdString(Chave_Danfe_Teste(88)), QString::fromStdString(contingencia)};
    esperados.sort();
    EXPECT_EQ(lidos, esperados);
    const QString texto = Texto_Do_Pdf(arquivo);
    EXPECT_TRUE(texto.contains(QStringLiteral("DANFE em Contingência - Impresso em decorrência de problemas técnicos")));
    EXPECT_TRUE(texto.contains(QStringLiteral("DADOS DA NF-E")));
    EXPECT_TRUE(texto.contains(QString::fromStdString(FormatarChaveAcesso(contingencia))));
    EXPECT_TRUE(texto.contains(QStringLiteral("Motivo contingência: Sem comunicação com a SEFAZ autorizadora")));
    EXPECT_TRUE(texto.contains(QStringLiteral("DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS")));
}

TEST(DanfeA4, VariasNotasNumeradasPorNotaEPdfsSeparados) {
    PastaTeste pasta;
    NotasDanfeA4 t;
    // Forty items take two sheets and three items take one, so the job has 2 + 1 + 1 = 4 sheets,
    // and the count restarts with each note.
    t.nota(1, 40);
    t.nota(2, 3);
    t.nota(3, 3);
    std::vector<NotaFiscal *> todas;
    for (int i = 0; i < 3; ++i) todas.push_back(&t.motor.NotasFiscais.Items(i));
    const QStringList folhas = paginas(Dispor_DANFes(t.danfe, TZARuNFeDANFEClass(), todas));
    ASSERT_EQ(folhas.size(), 4);
    const char *numeros[] = {"fl. 1/2", "fl. 2/2", "fl. 1/1", "fl. 1/1"};
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(folhas.at(i).contains(QString::fromUtf8(numeros[i]))) << i;
    EXPECT_TRUE(folhas.at(3).contains(QStringLiteral("Nº 000.000.003")));

    // Two notes to PDF: one file each, named in ArquivoPDF joined by CR LF.
    t.motor.NotasFiscais.Clear();
    t.nota(10, 2);
    t.nota(11, 2);
    QTemporaryDir saida;
    // The folder sub does not exist yet, so printing has to create it, and the trailing slash must
    // not be doubled in the file name.
    t.danfe.PathPDF = saida.path() + QStringLiteral("/sub/");
    // A null note means every note in the engine, in their order.
    t.danfe.ImprimirDANFEPDF(nullptr);
    const QString a = saida.filePath(QStringLiteral("sub/")) + QString::fromStdString(Chave_Danfe_Teste(10)) + QStringLiteral("-nfe.pdf");
    const QString b = saida.filePath(QStringLiteral("sub/")) + QString::fromStdString(Chave_Danfe_Teste(11)) + QStringLiteral("-nfe.pdf");
    EXPECT_EQ(QString::fromStdString(t.danfe.ArquivoPDF()), a + QStringLiteral("\r\n") + b);
    EXPECT_TRUE(Texto_Do_Pdf(b).contains(QStringLiteral("Nº 000.000.011")));

    // The preview gets one PDF of every note.
    VisualizadorTeste visto;
    // With the preview on, ImprimirDANFE hands the viewer one joined document, unlike the one file
    // per note above.
    t.danfe.MostraPreview = true;
    t.danfe.ImprimirDANFE(nullptr);
    ASSERT_EQ(visto.pdfs.size(), 1u);
    EXPECT_EQ(visto.titulos, QStringList{QStringLiteral("DANFe")});
}

TEST(DanfeA4, LogoEMarcaDaguaAusentesSaoIgnoradosEPresentesVaoAoLugar) {
    NotasDanfeA4 t;
    NotaFiscal &nota = t.nota(5, 40);
    // A path that leads nowhere must neither stop the layout nor leave a gap: the name starts near
    // the left edge, while with a logo it begins past 80.
    t.danfe.Logo = QStringLiteral("/nao/existe/logo.png");
    t.danfe.MarcadAgua = QStringLiteral("/nao/existe/marca.png");
    Disposicao d = dispor(t, nota);
    EXPECT_FALSE(peca(d, QStringLiteral("Logo")));
    EXPECT_FALSE(peca(d, QStringLiteral("MarcaDagua")));
    const PecaPosta *nome = peca(d, QStringLiteral("EmitenteNome"));
    ASSERT_TRUE(nome);
    EXPECT_LT(nome->x, 20) << "sem logo o nome ocupa o quadro todo";

    QTemporaryDir tmp;
    QImage img(120, 60, QImage::Format_RGB32);
    img.fill(QColor(230, 230, 230));
    img.save(tmp.filePath(QStringLiteral("marca.png")));
    img.save(tmp.filePath(QStringLiteral("logo.png")));
    t.danfe.Logo = tmp.filePath(QStringLiteral("logo.png"));
    t.danfe.MarcadAgua = tmp.filePath(QStringLiteral("marca.png"));
    // Assigning d replaces the layout that nome points into, so nome must not be used from here
    // on.
    d = dispor(t, nota);
    ASSERT_EQ(d.paginas.size(), 2u);
    EXPECT_TRUE(peca(d, QStringLiteral("Logo")));
    EXPECT_GT(peca(d, QStringLiteral("EmitenteNome"))->x, 80);
    const auto marcas1 = d.pecas(QStringLiteral("MarcaDagua"));
    // The watermark of the following sheet is a piece with its own name and starts at 290 or lower
    // on the page.
    const auto marcas2 = d.pecas(QStringLiteral("MarcaDaguaSeguinte"));
    EXPECT_EQ(marcas1.size(), 1u);
    ASSERT_EQ(marcas2.size(), 1u);
    EXPECT_GE(marcas2.front()->y, 290);

    // Logo on top and the expanded logo hiding name and address.
    t.danfe.LogoemCima = true;
    EXPECT_LT(peca(dispor(t, nota), QStringLiteral("EmitenteNome"))->x, 20);
    TZARuNFeDANFEClass o;
    o.ExpandeLogoMarca = true;
    d = dispor(t, nota, o);
    EXPECT_FALSE(peca(d, QStringLiteral("EmitenteNome")));
    EXPECT_EQ(peca(d, QStringLiteral("Logo"))->largura, 268);
    // Continuous form: values only.
    o = TZARuNFeDANFEClass();
    // The title and headings such as DestNome_t are left off while the values stay, as for paper
    // with the form already printed on it.
    o.FormularioContinuo = true;
    d = dispor(t, nota, o);
    EXPECT_FALSE(peca(d, QStringLiteral("DanfeTitulo")));
    EXPECT_FALSE(peca(d, QStringLiteral("DestNome_t")));
    EXPECT_TRUE(peca(d, QStringLiteral("DestNome")));
}

TEST(DanfeA4Cups, ImprimeTresNotasNumUnicoTrabalhoPeloNome) {
    CupsTeste &cups = CupsTeste::instancia();
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    NotasDanfeA4 t;
    t.nota(21, 2);
    t.nota(22, 2);
    t.nota(23, 2);
    t.danfe.Impressora = cups.fila();
    // The list of PDFs is taken before printing so that the new job can be told from earlier ones.
    // One PDF with three pages shows that the notes went as a single job, while fl. 1/1 three
    // times shows that each keeps its own count.
    const QStringList antes = cups.pdfs();
    t.danfe.ImprimirDANFE(nullptr);
    const QString pdf = cups.aguardarNovoPdf(antes);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_TRUE(executar(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))));
    const QString texto = Texto_Do_Pdf(pdf);
    EXPECT_EQ(texto.count(QStringLiteral("fl. 1/1")), 3);
    EXPECT_TRUE(texto.contains(QStringLiteral("Nº 000.000.023")));

    // Recorded messages are cleared first, so the one found must come from this attempt, made with
    // a queue name that does not exist.
    dialogosTeste().limpar();
    t.danfe.Impressora = QStringLiteral("HP_ESCRITORIO");
    t.danfe.ImprimirDANFE(nullptr);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Impressora \"HP_ESCRITORIO\" não encontrada")));
}

TEST(EventoA4, CodigoDeBarrasDaChaveLidoDeVolta) {
    TZARuNFeDANFeRL danfe;
    TInfEventoCollectionItem ev;
    ev.InfEvento.tpEvento = TdfeTpEvento::teCCe;
    // The key is set here alone, so what the bar code gives back can only come from the event
    // itself.
    ev.InfEvento.chNFe = Chave_Danfe_Teste(1234);
    ev.InfEvento.detEvento.xCorrecao = "Peso bruto correto 27,5 kg";
    QTemporaryDir tmp;
    QImage img(100, 60, QImage::Format_RGB32);
    img.fill(QColor(235, 235, 235));
    danfe.MarcadAgua = tmp.filePath(QStringLiteral("marca.png"));
    // The image must be on disk before Montar_Evento_A4, as the watermark is expected to be
    // visible in the built report, before any layout.
    img.save(danfe.MarcadAgua);
    const auto r = Montar_Evento_A4(danfe, ev, nullptr);
    EXPECT_TRUE(r->elemento(QStringLiteral("MarcaDagua")).visivel);
    const Disposicao d = Dispor_Relatorio(*r);
    ASSERT_TRUE(peca(d, QStringLiteral("Sistema")));
    // At 96 pixels per inch an A4 sheet is about 1123 high, so a position past 1050 lies in its
    // last strip.
    EXPECT_GT(peca(d, QStringLiteral("Sistema"))->y, 1050) << "o rodapé fica ao pé da folha";
    const QString arquivo = tmp.filePath(QStringLiteral("evento.pdf"));
    ASSERT_EQ(Gerar_Pdf(*r, arquivo), ResultadoPdf::Gerado);
    const auto codigos = Ler_Codigos_Pdf(arquivo, 1, QStringLiteral("code128"));
    ASSERT_EQ(codigos.size(), 1);
    EXPECT_EQ(codigos.first().toStdString(), Chave_Danfe_Teste(1234));
}

TEST(DanfeA4, OpcoesDeCanhotoDadosAdicionaisEColunas) {
    NotasDanfeA4 t;
    NotaFiscal &nota = t.nota(9, 3);
    NotasDanfeA4::completar(nota);
    TZARuNFeDANFEClass o;

    // The additional text continues on a page of its own, or on the first when asked.
    Disposicao d = dispor(t, nota, o);
    ASSERT_EQ(d.paginas.size(), 2u);
    EXPECT_TRUE(textoPagina(d.paginas[1]).contains(QStringLiteral("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES")));
    std::string medio;
    for (int i = 1; i <= 12; ++i) medio += "Linha " + std::to_string(i) + " do texto;";
    // Twelve lines and the closing one still exceed the box. The rest would fit under the three
    // items, yet without the option it goes to a second sheet; with the option the same text stays
    // on one.
    nota.NFe.InfAdic.infCpl = medio + "FIM DO TEXTO COMPLEMENTAR";
    d = dispor(t, nota, o);
    ASSERT_EQ(d.paginas.size(), 2u) << "um resto curto também vai para outra folha";
    t.danfe.ImprimeContinuacaoDadosAdicionaisPrimeiraPagina = true;
    d = dispor(t, nota, o);
    ASSERT_EQ(d.paginas.size(), 1u);
    EXPECT_TRUE(textoPagina(d.paginas[0]).contains(QStringLiteral("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES")));
    // Growing the box instead: no continuation, the whole text in it.
    o.ExpandirDadosAdicionaisAuto = true;
    d = dispor(t, nota, o);
    EXPECT_FALSE(textoPagina(d.paginas[0]).contains(QStringLiteral("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES")));
    EXPECT_TRUE(peca(d, QStringLiteral("InfCompl"))->linhas.back().texto.contains(QStringLiteral("FIM DO TEXTO COMPLEMENTAR")));
    EXPECT_GT(peca(d, QStringLiteral("InfComplQuadro"))->altura, 92) << "a caixa cresce com o texto";

    // The stub at the foot, after the additional data; with the key's bar code in its other layout.
    o = TZARuNFeDANFEClass();
    o.PosCanhoto = TPosRecibo::prRodape;
    o.PosCanhotoLayout = TPosReciboLayout::prlBarra;
    // A short text leaves no continuation, so the stub and the additional data can be compared by
    // height.
    nota.NFe.InfAdic.infCpl = "CURTO";
    d = dispor(t, nota, o);
    ASSERT_TRUE(peca(d, QStringLiteral("CanhotoNumero")) && peca(d, QStringLiteral("DadosAdicionaisTitulo")));
    EXPECT_GT(peca(d, QStringLiteral("CanhotoNumero"))->y, peca(d, QStringLiteral("DadosAdicionaisTitulo"))->y);
    EXPECT_TRUE(peca(d, QStringLiteral("CanhotoCodigoBarras")));
    EXPECT_LT(peca(d, QStringLiteral("DanfeTitulo"))->y, 20) << "o emitente sobe ao topo da folha";
    o.TextoResumoCanhoto = QStringLiteral("RESUMO PRÓPRIO");
    EXPECT_EQ(peca(dispor(t, nota, o), QStringLiteral("CanhotoResumo"))->linhas.front().texto, QStringLiteral("RESUMO PRÓPRIO"));

    // ISSQN forced; commercial and taxable units on two lines; Courier one point smaller.
    o = TZARuNFeDANFEClass();
    o.ExibeDadosISSQN = true;
    o.ImprimeValor = TImprimirUnidQtdeValor::iuComercialETributavel;
    auto &p = nota.NFe.Det.GetItem(0).Prod;
    // Item 1 gets a taxable unit of its own, 1 CX at 79,80 for the same value as 2 KG at 39,90,
    // and prints two lines in its unit and quantity cells. Item 2 has none and stays at one line.
    p.uTrib = "CX";
    p.qTrib = Currency::fromUnits(1);
    p.vUnTrib = 79.80;
    nota.NFe.Emit.IM = "998877";
    t.danfe.Fonte.Nome = TNomeFonte::nfCourierNew;
    d = dispor(t, nota, o);
    EXPECT_EQ(peca(d, QStringLiteral("IssqnIM"))->linhas.front().texto, QStringLiteral("998877"));
    const PecaPosta *un = peca(d, QStringLiteral("Item1_un"));
    ASSERT_EQ(un->linhas.size(), 2u);
    EXPECT_EQ(un->linhas[1].texto, QStringLiteral("CX"));
    EXPECT_EQ(peca(d, QStringLiteral("Item1_qtd"))->linhas[1].texto, QStringLiteral("1,00"));
    EXPECT_EQ(peca(d, QStringLiteral("Item2_un"))->linhas.size(), 1u);
    EXPECT_EQ(un->fonte.familia, FamiliaFonte::Mono);
    // One point is 96 / 72 = 1,333 pixels, so the 8,5 pixel text drops to about 7,167.
    EXPECT_NEAR(un->fonte.tamanho_px, 8.5 - 96.0 / 72.0, 1e-9);
    EXPECT_EQ(peca(d, QStringLiteral("ItensTitulocod"))->fonte.tamanho_px, 7) << "legendas mantêm o desenho";
}

TEST(DanfeA4, FormasDeEmissaoMudamOBlocoDeIdentificacao) {
    NotasDanfeA4 t;
    NotaFiscal &nota = t.nota(31, 2);
    // Both lambdas lay the note out again on every call, so each check sees the fields as they are
    // at that moment. valorProtocolo returns a copy of the text, since its layout ends with the
    // call, and gives an empty one both for a missing piece and for a piece without lines.
    auto texto = [&] { return textoPagina(dispor(t, nota).paginas.front()); };
    auto valorProtocolo = [&]() -> QString {
        const Disposicao d = dispor(t, nota);
        const PecaPosta *p = peca(d, QStringLiteral("Protocolo"));
        return p && !p->linhas.empty() ? p->linhas.front().texto : QString();
    };

    // The protocol number from nota() is still in the note: off-line emission hides it, along with
    // the consultation text.
    nota.NFe.Ide.tpEmis = TdfeTipoEmissao::teOffLine;
    EXPECT_FALSE(texto().contains(QStringLiteral("Consulta de autenticidade")));
    EXPECT_EQ(valorProtocolo(), QString());
    EXPECT_TRUE(texto().contains(QStringLiteral("DANFE em Contingência - Impresso em decorrência de problemas técnicos")));

    nota.NFe.Ide.tpEmis = TdfeTipoEmissao::teDPEC;
    nota.NFe.procNFe.nProt.clear();
    // With no number in the note, the component's text is what the EPEC field shows.
    t.danfe.Protocolo = QStringLiteral("EPEC-99");
    EXPECT_TRUE(texto().contains(QStringLiteral("NÚMERO DE REGISTRO DO EPEC")));
    EXPECT_EQ(valorProtocolo(), QStringLiteral("EPEC-99"));
    EXPECT_TRUE(texto().contains(
        QStringLiteral("DANFE impresso em contingência - DPEC regularmente recebida pela Receita Federal do Brasil")));
    EXPECT_TRUE(texto().contains(QStringLiteral("www.nfe.fazenda.gov.br/portal")));
    EXPECT_FALSE(texto().contains(QStringLiteral("ou no site da Sefaz Autorizadora")));

    // A number in the note ends the notice, and the printed value is that number with the time of
    // receipt that nota() left in dhRecbto.
    nota.NFe.procNFe.nProt = "135260000099999";
    t.danfe.Protocolo.clear();
    EXPECT_FALSE(peca(dispor(t, nota), QStringLiteral("ContingenciaAviso"))) << "com protocolo o aviso do DPEC sai";
    EXPECT_EQ(valorProtocolo(), QStringLiteral("135260000099999 10/12/2026 09:01:02"));

    // The component's own protocol text wins over the note's in normal emission.
    nota.NFe.Ide.tpEmis = TdfeTipoEmissao::teNormal;
    // The note still has its number from above; the typed text replaces it whole, without the
    // receipt time.
    t.danfe.Protocolo = QStringLiteral("PROTOCOLO DIGITADO");
    EXPECT_EQ(valorProtocolo(), QStringLiteral("PROTOCOLO DIGITADO"));
}
