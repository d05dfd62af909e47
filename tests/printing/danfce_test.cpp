// The NFC-e consumer receipt: its printed lines for the notes a store issues (kept under
// golden/), the variants of consumer, items, change and taxes, the PDF with its QR code read
// back, the roll widths, printing by CUPS name, and the failures the operator is told about.

#include "apoio_impressao.h"
#include "conta_dados.h"
#include "danfce_dados.h"
#include "printing/fiscal/danfce.h"
#include "printing/fiscal/textos_danfe.h"
#include "printing/relatorio.h"
#include "printing/saida_pdf.h"
#include "printing/saida_texto.h"
#include "support/cups_teste.h"
#include "support/dialogos_teste.h"
#include "support/pasta_teste.h"
#include "support/base/prazo_teste.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace dfeNFe;

namespace {

QStringList linhas(NotaDanfce &n, TModoDANFCe modo = TModoDANFCe::Venda, int colunas = 40) {
    auto r = Montar_DANFCe(n.danfce, nullptr, modo);
    return Linhas_Texto(*r, colunas, false);
}

struct CasoGolden {
    const char *arquivo;
    int colunas;
    std::function<void(NotaDanfce &)> ajustar;
    TModoDANFCe modo = TModoDANFCe::Venda;
};

} // namespace

TEST(DanfceGolden, NotasDaLojaImprimemAsLinhasGuardadas) {
    const CasoGolden casos[] = {
        {"danfce_autorizada_40.txt", 40, [](NotaDanfce &) {}},
        {"danfce_autorizada_32.txt", 32, [](NotaDanfce &n) { n.danfce.LarguraBobina = 219; }},
        {"danfce_homologacao_40.txt", 40,
         [](NotaDanfce &n) {
             n.nota.NFe.Ide.tpAmb = TdfeTipoAmbiente::taHomologacao;
             n.nota.NFe.Dest.CNPJCPF.clear();
         }},
        {"danfce_offline_40.txt", 40,
         [](NotaDanfce &n) {
             n.nota.NFe.Ide.tpEmis = TdfeTipoEmissao::teOffLine;
             n.nota.NFe.procNFe.nProt.clear();
             n.nota.NFe.procNFe.cStat = 0;
             n.danfce.ViaConsumidor = true;
         }},
        {"danfce_cancelamento_40.txt", 40, [](NotaDanfce &n) { n.danfce.Cancelada = true; }, TModoDANFCe::Cancelamento},
        {"danfce_desconto_frete_40.txt", 40,
         [](NotaDanfce &n) {
             auto &p = n.nota.NFe.Det.GetItem(0).Prod;
             p.vDesc = Currency::fromCents(590);
             p.vFrete = Currency::fromCents(500);
             auto &t = n.nota.NFe.Total.ICMSTot;
             t.vDesc = Currency::fromCents(590);
             t.vFrete = Currency::fromCents(500);
             t.vNF = Currency::fromCents(5800);
         }},
        {"danfce_uma_linha_40.txt", 40, [](NotaDanfce &n) { n.danfce.SetImprimeEmUmaLinha(true); }},
        {"danfce_duas_linhas_40.txt", 40, [](NotaDanfce &n) { n.danfce.SetImprimeEmDuasLinhas(true); }},
        {"danfce_resumido_40.txt", 40, [](NotaDanfce &) {}, TModoDANFCe::Resumido},
        {"danfce_qr_lateral_40.txt", 40, [](NotaDanfce &n) { n.danfce.ImprimeQRCodeLateral = true; }},
    };
    for (const CasoGolden &c : casos) {
        SCOPED_TRACE(c.arquivo);
        NotaDanfce n;
        c.ajustar(n);
        Comparar_Golden(linhas(n, c.modo, c.colunas), QString::fromLatin1(c.arquivo));
    }
}

TEST(Danfce, ConsumidorTrocoETributosConformeANota) {
    struct Caso {
        const char *nome;
        std::function<void(NotaDanfce &)> ajustar;
        QStringList presentes;
        QStringList ausentes;
    };
    const Caso casos[] = {
        {"cpf", [](NotaDanfce &) {}, {"CONSUMIDOR CPF: 123.456.789-09"}, {"CONSUMIDOR NÃO IDENTIFICADO"}},
        {"cnpj",
         [](NotaDanfce &n) {
             n.nota.NFe.Dest.CNPJCPF = "11222333000181";
             n.nota.NFe.Dest.xNome = "EMPRESA CLIENTE LTDA";
         },
         {"CONSUMIDOR CNPJ: 11.222.333/0001-81", "EMPRESA CLIENTE LTDA"},
         {}},
        {"sem consumidor",
         [](NotaDanfce &n) {
             n.nota.NFe.Dest.CNPJCPF.clear();
             n.nota.NFe.Dest.xNome = "NAO IMPRIME";
         },
         {"CONSUMIDOR NÃO IDENTIFICADO"},
         {"NAO IMPRIME"}},
        {"estrangeiro", [](NotaDanfce &n) { n.nota.NFe.Dest.idEstrangeiro = "AB123456"; },
         {"CONSUMIDOR Id. Estrangeiro: AB123456"}, {"CONSUMIDOR CPF: 123.456.789-09"}},
        {"troco do grupo de pagamento", [](NotaDanfce &n) { n.danfce.vTroco = Currency::fromCents(999); },
         {"Troco R$                            1,10"}, {"9,99"}},
        {"troco do componente",
         [](NotaDanfce &n) {
             n.nota.NFe.pag.vTroco = Currency();
             n.danfce.vTroco = Currency::fromCents(250);
         },
         {"Troco R$                            2,50"}, {}},
        {"tributos totais", [](NotaDanfce &) {}, {"Tributos Totais Incidentes(Lei Federal"}, {"Tributos Incidentes Lei"}},
        {"tributos separados",
         [](NotaDanfce &n) {
             n.danfce.ImprimeTributos = TdfeTributos::trbSeparadamente;
             n.danfce.vTribFed = Currency::fromCents(700);
             n.danfce.vTribEst = Currency::fromCents(1050);
             n.danfce.vTribMun = Currency::fromCents(0);
         },
         {"Total R$ 17,50 Federal R$ 7,00", "Estadual R$ 10,50 Municipal R$ 0,00"}, {"Tributos Totais"}},
        {"sem tributos", [](NotaDanfce &n) { n.danfce.ImprimeTributos = TdfeTributos::trbNenhum; }, {},
         {"Tributos"}},
        {"sem desconto nem acréscimo", [](NotaDanfce &) {}, {"VALOR TOTAL R$"}, {"VALOR A PAGAR R$"}},
        {"protocolo sem via", [](NotaDanfce &) {}, {"Protocolo de Autorização: 135260000012345"}, {"Via Empresa"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        NotaDanfce n;
        c.ajustar(n);
        // Wrapped lines joined again: the checks are on the words, not on where the roll breaks them.
        const QString texto = linhas(n).join(QLatin1Char(' '));
        for (const QString &p : c.presentes) EXPECT_TRUE(texto.contains(p)) << p.toStdString() << "\n" << texto.toStdString();
        for (const QString &a : c.ausentes) EXPECT_FALSE(texto.contains(a)) << a.toStdString() << "\n" << texto.toStdString();
    }
}

TEST(Danfce, PdfComQrCodeLidoDeVoltaELarguraDaBobina) {
    PastaTeste pasta;
    for (const auto &[largura, mm] : {std::pair{285, 75}, std::pair{302, 80}}) {
        NotaDanfce n;
        n.danfce.LarguraBobina = largura;
        n.danfce.SetPathPDF(pasta.caminho() + QStringLiteral("/pdfs"));
        n.nota.ImprimirPDF();
        const QString arquivo = QString::fromStdString(n.danfce.ArquivoPDF());
        EXPECT_EQ(arquivo, pasta.caminho() + QStringLiteral("/pdfs/") + QString::fromStdString(kChaveTeste) + QStringLiteral("-nfe.pdf"));
        ASSERT_TRUE(QFile::exists(arquivo));
        const QString info = Executar_Programa(QStringLiteral("pdfinfo"), {arquivo});
        const QRegularExpression re(QStringLiteral("Page size:\\s+([0-9.]+) x"));
        const auto m = re.match(info);
        ASSERT_TRUE(m.hasMatch()) << info.toStdString();
        EXPECT_NEAR(m.captured(1).toDouble() * 25.4 / 72.0, mm, 0.6) << largura;
        const QString texto = Executar_Programa(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
        for (const char *l : {"DOCUMENTO AUXILIAR DA NOTA FISCAL DE CONSUMIDOR ELETRÔNICA", "QTD. TOTAL DE ITENS",
                              "Consulte pela Chave de Acesso em", "CONSUMIDOR CPF: 123.456.789-09",
                              "Protocolo de Autorização: 135260000012345", "3526 1212 3456 7800 0195"})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(l))) << l << "\n" << texto.toStdString();
        const QList<QByteArray> qrs = Qr_Codes_Do_Pdf(arquivo);
        ASSERT_EQ(qrs.size(), 1);
        EXPECT_EQ(qrs[0].toStdString(), kQrTeste);
    }
}

TEST(Danfce, QrLateralTambemLidoDeVolta) {
    PastaTeste pasta;
    NotaDanfce n;
    n.danfce.ImprimeQRCodeLateral = true;
    n.danfce.SetPathPDF(pasta.caminho() + QLatin1Char('/'));
    n.danfce.ImprimirDANFEPDF(nullptr);
    const QList<QByteArray> qrs = Qr_Codes_Do_Pdf(QString::fromStdString(n.danfce.ArquivoPDF()));
    ASSERT_EQ(qrs.size(), 1);
    EXPECT_EQ(qrs[0].toStdString(), kQrTeste);
}

TEST(Danfce, FalhasDizemAMensagemENaoMudamNada) {
    TZARuNFeDANFCeFortes solto;
    try {
        solto.ImprimirDANFE(nullptr);
        ADD_FAILURE() << "sem nota nem motor";
    } catch (const EZARuNFeException &e) {
        EXPECT_STREQ(e.what(), "Componente ZARuNFe não atribuído");
    }

    PastaTeste pasta;
    QFile bloqueio(pasta.caminho() + QStringLiteral("/arquivo"));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    NotaDanfce n;
    n.danfce.DefinirArquivoPDF(QStringLiteral("anterior.pdf"));
    n.danfce.SetPathPDF(pasta.caminho() + QStringLiteral("/arquivo/sub/"));
    try {
        n.danfce.ImprimirDANFEPDF(nullptr);
        ADD_FAILURE() << "pasta impossível";
    } catch (const EZARuNFeException &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Erro ao gerar PDF. Diretório: ") + pasta.caminho() + QStringLiteral("/arquivo/sub não pode ser criado"));
    }
    EXPECT_EQ(n.danfce.ArquivoPDF(), "anterior.pdf");

    // A logo that is no picture is left out, and the receipt prints all the same.
    n.danfce.Logo = QStringLiteral("isto não é uma imagem");
    auto r = Montar_DANFCe(n.danfce, nullptr, TModoDANFCe::Venda);
    EXPECT_FALSE(Linhas_Texto(*r, 40).isEmpty());
    for (const PaginaPosta &p : Dispor_Relatorio(*r).paginas)
        EXPECT_EQ(std::count_if(p.pecas.begin(), p.pecas.end(), [](const PecaPosta &x) { return x.tipo == TipoElemento::Imagem; }), 1)
            << "só o QR code";
}

TEST(DanfceCups, ImprimePeloNomeNaFilaEDesconhecidaSoAvisa) {
    CupsTeste &cups = CupsTeste::instancia();
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    NotaDanfce n;
    n.danfce.Impressora = cups.fila();
    const QStringList antes = cups.pdfs();
    n.nota.Imprimir();
    const QString pdf = cups.aguardarNovoPdf(antes);
    ASSERT_FALSE(pdf.isEmpty());
    const QString texto = Executar_Programa(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(texto.contains(QStringLiteral("Protocolo de Autorização: 135260000012345"))) << texto.toStdString();

    dialogosTeste().limpar();
    n.danfce.Impressora = QStringLiteral("EPSON_CAIXA");
    n.danfce.ImprimirDANFE(nullptr);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Impressora \"EPSON_CAIXA\" não encontrada")));
    EXPECT_EQ(n.danfce.Impressora, QStringLiteral("EPSON_CAIXA"));
}

TEST(DanfceTextos, FormatosDeNumeroIndependemDaLocalidade) {
    TCasasDecimais casas;
    EXPECT_EQ(FormatarQuantidade(casas, 2, false), QStringLiteral("2"));
    EXPECT_EQ(FormatarQuantidade(casas, 2, true), QStringLiteral("2,00"));
    EXPECT_EQ(FormatarQuantidade(casas, 1234.5, false), QStringLiteral("1.234,50"));
    casas.SetqCom(9);
    EXPECT_EQ(casas.qCom, 4);
    EXPECT_EQ(FormatarQuantidade(casas, 0.125, false), QStringLiteral("0,1250"));
    casas.SetvUnCom(0);
    EXPECT_EQ(FormatarValorUnitario(casas, 1234.5), QStringLiteral("1235"));
    casas.Formato = TDetFormato::tdetMascara;
    casas.MaskvUnCom = QStringLiteral(",0.000");
    EXPECT_EQ(FormatarValorUnitario(casas, 1234567.5), QStringLiteral("1.234.567,500"));
    const struct {
        double valor;
        const char *mascara, *esperado;
    } tabela[] = {{0, "", "0,00"},          {5.9, "-,0.00", "-5,90"}, {5, "+,0.00", "+5,00"},
                  {-1234.567, ",0.00", "-1.234,57"}, {999.999, ",0.00", "1.000,00"}, {42, "0", "42"}};
    for (const auto &t : tabela)
        EXPECT_EQ(Formatar_Mascara(t.valor, QString::fromUtf8(t.mascara)), QString::fromUtf8(t.esperado)) << t.mascara;
}

TEST(DanfceTextos, RegrasDeTextoDaNota) {
    NotaDanfce n;
    TNFe &nfe = n.nota.NFe;
    auto &c = n.danfce;
    EXPECT_EQ(ManterCodigo(c, "SEM GTIN", "101"), QStringLiteral("101"));
    c.ImprimeCodigoEan = true;
    EXPECT_EQ(ManterCodigo(c, "SEM GTIN", "101"), QStringLiteral("101"));
    EXPECT_EQ(ManterCodigo(c, " 7891234567895 ", "101"), QStringLiteral("7891234567895"));
    EXPECT_EQ(TrataDocumento(QStringLiteral("11222333000181")), QStringLiteral(" CNPJ: 11.222.333/0001-81"));
    EXPECT_EQ(TrataDocumento(QStringLiteral("12345678909")), QStringLiteral(" CPF: 123.456.789-09"));
    EXPECT_EQ(TrataDocumento(QString()), QString());

    for (const char *par : {"a1", "b2", "c3"}) {
        auto &o = nfe.InfAdic.obsCont.Add();
        o.xCampo = std::string(1, par[0]);
        o.xTexto = std::string(1, par[1]);
    }
    EXPECT_EQ(ManterInfContr(c, nfe), QStringLiteral("a: 1;b: 2;c: 3; "));
    c.ImprimeInfContr = false;
    EXPECT_EQ(ManterInfContr(c, nfe), QString());

    TZARuNFeDANFEClass a4;
    a4.QuebraLinhaEmDetalhamentos = false;
    const std::string chave2 = "35261298765432000198550010000000011000000010";
    nfe.Ide.NFref.Add().refNFe = chave2;
    nfe.Ide.NFref.Add().refNFe = chave2;
    nfe.Ide.NFref.Add().refCTe = kChaveTeste;
    EXPECT_EQ(a4.ManterDocreferenciados(nfe),
              QStringLiteral("NFe Ref.:(3526 1298 7654 3200 0198 5500 1000 0000 0110 0000 0010), "
                             "(3526 1298 7654 3200 0198 5500 1000 0000 0110 0000 0010), "
                             "CTe Ref.:(3526 1212 3456 7800 0195 6500 1000 0012 3410 0001 2345) - "));

    nfe.pag.Clear();
    auto &p1 = nfe.pag.Add();
    p1.tPag = TdfeFormaPagamento::fpDinheiro;
    p1.vPag = Currency::fromUnits(10);
    auto &p2 = nfe.pag.Add();
    p2.tPag = TdfeFormaPagamento::fpCartaoCredito;
    p2.vPag = Currency::fromUnits(5);
    p2.tBand = TdfeBandeiraCartao::bcVisa;
    p2.cAut = "A1B2";
    EXPECT_EQ(a4.ManterPagamentos(nfe), QString()) << "só com eipAdicionais";
    a4.ExibeCampoDePagamento = TdfeInformacoesDePagamento::eipAdicionais;
    a4.QuebraLinhaEmDetalhamentos = true;
    EXPECT_EQ(a4.ManterPagamentos(nfe),
              QStringLiteral("Pagamento(s): (Dinheiro R$10,00, Cartão de Crédito R$5,00)\r\n"));
    c.DescricaoPagamentos = icaTipo | icaBandeira | icaAutorizacao;
    EXPECT_EQ(ManterDescricaoPagamentos(c, p2), QStringLiteral("Cartão de Crédito Visa - Aut: A1B2"));

    nfe.Ide.tpEmis = TdfeTipoEmissao::teNormal;
    EXPECT_EQ(TZARuNFeDANFEClass::ManterContingencia(nfe), QString());
    nfe.Ide.tpEmis = TdfeTipoEmissao::teOffLine;
    EXPECT_EQ(TZARuNFeDANFEClass::ManterContingencia(nfe), QStringLiteral("DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS;"));
    nfe.Ide.tpEmis = TdfeTipoEmissao::teDPEC;
    EXPECT_EQ(TZARuNFeDANFEClass::ManterContingencia(nfe),
              QStringLiteral("DANFE IMPRESSO EM CONTINGÊNCIA - DPEC REGULARMENTE RECEBIDA PELA RECEITA FEDERAL DO BRASIL;"
                             "DATA/HORA INÍCIO:  ;MOTIVO CONTINGÊNCIA:  ;"));

    a4.QuebraLinhaEmDetalhamentos = false;
    nfe.Det.GetItem(0).Prod.veicProd.xCor = "PRATA";
    EXPECT_EQ(a4.ManterVeiculos(nfe, 0), QString()) << "sem chassi nada";
    nfe.Det.GetItem(0).Prod.veicProd.chassi = "9BWZZZ377VT004251";
    EXPECT_TRUE(a4.ManterVeiculos(nfe, 0).startsWith(QStringLiteral(" - CHASSI: 9BWZZZ377VT004251 - NOME DA COR: PRATA - ")));
}

TEST(DanfceComponente, PastaENomeDoPdfSeguemAsRegras) {
    PastaTeste pasta;
    TZARuNFeDANFCeFortes c;
    EXPECT_TRUE(c.PathPDF().endsWith(QStringLiteral("/PDF/"))) << c.PathPDF().toStdString();
    c.SetPathPDF(QStringLiteral("c:\\temp\\"));
    EXPECT_TRUE(c.PathPDF().endsWith(QStringLiteral("/PDF/")));
    c.SetPathPDF(QStringLiteral("/tmp/x/nota.pdf"));
    EXPECT_EQ(c.PathPDF(), QStringLiteral("/tmp/x/"));
    EXPECT_EQ(c.NomeDocumento(), QStringLiteral("nota.pdf"));
    c.SetNomeDocumento(QStringLiteral("cupom"));
    EXPECT_EQ(c.NomeDocumento(), QStringLiteral("cupom.pdf"));
    c.SetNumCopias(-3);
    EXPECT_EQ(c.NumCopias(), 1);
    c.SetImprimeEmUmaLinha(true);
    c.SetImprimeEmDuasLinhas(true);
    EXPECT_FALSE(c.ImprimeEmUmaLinha());
    EXPECT_TRUE(c.ImprimeEmDuasLinhas());
}

TEST(Danfce, QuadroDeAvisoTemFundoCinza) {
    NotaDanfce n;
    n.nota.NFe.Ide.tpAmb = TdfeTipoAmbiente::taHomologacao;
    const Disposicao d = Dispor_Relatorio(*Montar_DANFCe(n.danfce, nullptr, TModoDANFCe::Venda));
    QStringList comFundo;
    for (const PecaPosta &p : d.paginas.front().pecas)
        if (p.corFundo.isValid() && !p.linhas.empty()) comFundo << p.linhas.front().texto;
    EXPECT_EQ(comFundo, (QStringList{QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO"), QStringLiteral("SEM VALOR FISCAL")}));
    n.nota.NFe.Ide.tpAmb = TdfeTipoAmbiente::taProducao;
    const Disposicao producao = Dispor_Relatorio(*Montar_DANFCe(n.danfce, nullptr, TModoDANFCe::Venda));
    for (const PecaPosta &p : producao.paginas.front().pecas)
        EXPECT_FALSE(p.corFundo.isValid()) << p.nome.toStdString();
}

TEST(Danfce, NotaNaoEnviadaAvisaEmVermelho) {
    NotaDanfce n;
    n.nota.NFe.procNFe.nProt.clear();
    n.nota.NFe.procNFe.cStat = 0;
    QStringList vermelhas;
    const Disposicao d = Dispor_Relatorio(*Montar_DANFCe(n.danfce, nullptr, TModoDANFCe::Venda));
    for (const PecaPosta &p : d.paginas.front().pecas)
        if (p.cor == QColor(Qt::red) && !p.linhas.empty()) vermelhas << p.linhas.front().texto;
    EXPECT_EQ(vermelhas, QStringList{QStringLiteral("NFC-E NÃO ENVIADA PARA SEFAZ")});

    // On paper the ink is red: some pixel of the page is clearly red.
    PastaTeste pasta;
    const QString arquivo = pasta.arquivo(QStringLiteral("vermelho.pdf"));
    ASSERT_EQ(Gerar_Pdf(*Montar_DANFCe(n.danfce, nullptr, TModoDANFCe::Venda), arquivo), ResultadoPdf::Gerado);
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                         arquivo, pasta.arquivo(QStringLiteral("v"))});
    ASSERT_TRUE(p.waitForFinished(kPrazoTeste));
    const QImage img(pasta.arquivo(QStringLiteral("v.png")));
    ASSERT_FALSE(img.isNull());
    bool vermelho = false;
    for (int y = 0; y < img.height() && !vermelho; ++y)
        for (int x = 0; x < img.width() && !vermelho; ++x) {
            const QRgb c = img.pixel(x, y);
            vermelho = qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80;
        }
    EXPECT_TRUE(vermelho);
}

TEST(Danfce, VariantesDeStreamEscrevemOPdfSemTocarArquivos) {
    PastaTeste pasta;
    NotaDanfce n;
    n.danfce.SetPathPDF(pasta.caminho() + QStringLiteral("/pdfs"));
    n.danfce.DefinirArquivoPDF(QStringLiteral("anterior.pdf"));
    struct Caso {
        const char *nome;
        std::function<void(std::string &)> imprimir;
        std::vector<const char *> tem, naoTem;
    };
    const std::vector<Caso> casos{
        {"venda", [&](std::string &s) { n.danfce.ImprimirDANFEPDF(s, nullptr); },
         {"DOCUMENTO AUXILIAR DA NOTA FISCAL DE CONSUMIDOR ELETRÔNICA", "PIZZA MUSSARELA GRANDE"}, {"NFC-e CANCELADA"}},
        {"resumida", [&](std::string &s) { n.danfce.ImprimirDANFEResumidoPDF(s, &n.nota); },
         {"DOCUMENTO AUXILIAR DA NOTA FISCAL DE CONSUMIDOR ELETRÔNICA", "QTD. TOTAL DE ITENS"},
         {"PIZZA MUSSARELA GRANDE"}},
        {"cancelamento", [&](std::string &s) { n.danfce.ImprimirEVENTOPDF(s, nullptr); }, {"NFC-e CANCELADA"}, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        std::string stream = "o que havia antes";
        c.imprimir(stream);
        ASSERT_EQ(stream.rfind("%PDF-", 0), 0u);
        EXPECT_EQ(n.danfce.StreamPDF(), nullptr);
        QFile f(pasta.caminho() + QStringLiteral("/lido.pdf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(stream.data(), static_cast<qint64>(stream.size()));
        f.close();
        const QString texto = Texto_Do_Pdf(f.fileName(), true);
        for (const char *t : c.tem) EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
        for (const char *t : c.naoTem) EXPECT_FALSE(texto.contains(QString::fromUtf8(t))) << t;
        const QList<QByteArray> qrs = Qr_Codes_Do_Pdf(f.fileName());
        ASSERT_EQ(qrs.size(), 1);
        EXPECT_EQ(qrs[0].toStdString(), kQrTeste);
    }
    EXPECT_FALSE(n.danfce.Cancelada);
    EXPECT_EQ(n.danfce.ArquivoPDF(), "anterior.pdf");
    EXPECT_FALSE(QDir(pasta.caminho() + QStringLiteral("/pdfs")).exists());

    // A failed print leaves no stream behind for the next one.
    TZARuNFeDANFCeFortes solto;
    std::string s;
    EXPECT_THROW(solto.ImprimirDANFEPDF(s, nullptr), EZARuNFeException);
    EXPECT_EQ(solto.StreamPDF(), nullptr);
    EXPECT_TRUE(s.empty());
}

TEST(Danfce, ImpressoesQueOComponenteNaoTemRecusadasComONomeDaClasse) {
    TZARuNFeDANFeRL a4;
    TZARuNFeDANFCeFortes bobina;
    std::string s;
    const std::vector<std::pair<std::function<void()>, std::string>> casos{
        {[&] { a4.ImprimirDANFEPDF(s, nullptr); }, "ImprimirDANFEPDF não implementado em: TZARuNFeDANFeRL"},
        {[&] { a4.ImprimirEVENTOPDF(s, nullptr); }, "ImprimirEVENTOPDF não implementado em: TZARuNFeDANFeRL"},
        {[&] { a4.ImprimirINUTILIZACAO(nullptr); }, "ImprimirINUTILIZACAO não implementado em: TZARuNFeDANFeRL"},
        {[&] { bobina.ImprimirINUTILIZACAOPDF(s, nullptr); },
         "ImprimirINUTILIZACAOPDF não implementado em: TZARuNFeDANFCeFortes"},
    };
    for (const auto &[chamar, mensagem] : casos) {
        try {
            chamar();
            ADD_FAILURE() << mensagem;
        } catch (const EZARuNFeException &e) {
            EXPECT_EQ(std::string(e.what()), mensagem);
        }
    }
}
