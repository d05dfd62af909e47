// The texts of the A4 DANFE (item details, additional-data box, base rules) and the report
// adapter every fiscal print shares (PDF file checks, logo, folder, HTML copy).

#include "danfce_dados.h"
#include "printing/fiscal/relatorio_dfe.h"
#include "printing/fiscal/textos_danfe.h"
#include "printing/saida_html.h"
#include "printing/saida_texto.h"
#include "support/pasta_teste.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace dfeNFe;

namespace {

// " - " between entries, so the expected texts read on one line.
TZARuNFeDANFEClass opcoesEmLinha() {
    // Turning this off replaces the line break between detail entries with " - ". Each non-empty
    // group also gets that separator at its start and end.
    TZARuNFeDANFEClass o;
    o.QuebraLinhaEmDetalhamentos = false;
    return o;
}

} // namespace

// One item gathers medicine, weapon, fuel, batch and vehicle data step by step, and the option
// sets are narrowed on the way. The state left by earlier steps therefore decides what the final
// ManterXProd checks see, so moving a block changes later expectations.
TEST(DanfeTextos, DetalhesDoItemSeguemOsConjuntosEscolhidos) {
    NotaDanfce n;
    TNFe &nfe = n.nota.NFe;
    TZARuNFeDANFEClass o = opcoesEmLinha();
    TProd &p = nfe.Det.GetItem(0).Prod;

    auto &med = p.med.Add();
    med.cProdANVISA = "1234567890123";
    med.nLote = "L77";
    med.qLote = Currency::fromUnits(3);
    med.dFab = TDataHora::Data(2026, 1, 5);
    med.dVal = TDataHora::Data(2027, 6, 30);
    med.vPMC = Currency::fromCents(1990);
    // At this layout version the medicine text is the ANVISA code and the PMC. The lot, quantity
    // and dates filled in above stay out until the version drops to 3.10 below, where they replace
    // the ANVISA code.
    EXPECT_EQ(o.ManterMedicamentos(nfe, 0), QStringLiteral(" - C.P. ANVISA 1234567890123 - PMC: R$19,90 - "));
    nfe.infNFe.SetVersao(3.10);
    EXPECT_EQ(o.ManterMedicamentos(nfe, 0),
              QStringLiteral(" - LOTE: L77 - QTD: 3,000 - FAB: 05/01/2026 - VAL: 30/06/2027 - PMC: R$19,90 - "));
    // The set selects which entries print, so a set with dm_nLote alone cuts the 3.10 text down to
    // the lot.
    o.DetMedicamentos = {TDetMedicamento::dm_nLote};
    EXPECT_EQ(o.ManterMedicamentos(nfe, 0), QStringLiteral(" - LOTE: L77 - "));
    // Back to 4.0 because the full description further down expects the ANVISA code. That code
    // prints there even though DetMedicamentos still holds just dm_nLote, while the PMC is gone.
    nfe.infNFe.SetVersao(4.0);

    auto &arma = p.arma.Add();
    arma.tpArma = TdfeTipoArma::taUsoRestrito;
    arma.nSerie = "S1";
    arma.nCano = "C2";
    arma.descr = "PISTOLA";
    EXPECT_EQ(o.ManterArma(nfe, 0), QStringLiteral(" - TIPO DE ARMA: 1-USO RESTRITO - No. SÉRIE ARMA: S1 - "
                                                   "No. SÉRIE CANO: C2 - DESCRIÇÃO ARMA: PISTOLA - "));

    // cProdANP gates the whole fuel group: with no code assigned yet the result is an empty
    // string, without stray separators.
    EXPECT_EQ(o.ManterCombustivel(nfe, 0), QString()) << "sem código ANP nada";
    p.comb.cProdANP = 320102001;
    p.comb.UFcons = "SP";
    p.comb.qTemp = Currency::fromUnits(40);
    p.comb.CIDE.qBCProd = Currency::fromUnits(40);
    p.comb.CIDE.vAliqProd = Currency::fromCents(10);
    p.comb.CIDE.vCIDE = Currency::fromCents(400);
    p.comb.encerrante.nBico = 3;
    p.comb.encerrante.nTanque = 1;
    p.comb.encerrante.vEncIni = Currency::fromUnits(1000);
    p.comb.encerrante.vEncFin = Currency::fromUnits(1040);
    // Decimals differ by field: temperature-adjusted quantity, CIDE base and rate use four, the
    // CIDE value two and the pump readings three. The pump data follows as its own run under
    // ENCERRANTE.
    EXPECT_EQ(o.ManterCombustivel(nfe, 0),
              QStringLiteral(" - CÓD. PRODUTO ANP: 320102001 - QTD. FATURADA TEMP. AMBIENTE: 40,0000 - UF DE CONSUMO: SP - "
                             "BASE DE CÁLCULO CIDE: 40,0000 - ALÍQUOTA CIDE: 0,1000 - VALOR CIDE: 4,00 - ENCERRANTE - "
                             "BICO: 3 - TANQUE: 1 - NO INÍCIO: 1.000,000 - NO FINAL: 1.040,000 - "));

    auto &r = p.rastro.Add();
    r.nLote = "R9";
    r.qLote = Currency::fromUnits(2);
    r.dFab = TDataHora::Data(2026, 2, 1);
    r.dVal = TDataHora::Data(2026, 8, 1);
    // Batch quantity prints with two decimals (2,00), unlike the medicine quantity above, which
    // has three (3,000).
    EXPECT_EQ(o.ManterRastro(nfe, 0), QStringLiteral(" - LOTE: R9 - QTD: 2,00 - FAB: 01/02/2026 - VAL: 01/08/2026 - "));
    // An empty set silences the group completely, separators included. It stays empty from here
    // on, which is why no batch text appears in the full description below.
    o.DetRastros.clear();
    EXPECT_EQ(o.ManterRastro(nfe, 0), QString());

    p.veicProd.chassi = "9BWZZZ377VT004251";
    p.veicProd.tpComb = "02";
    // The set is written with fuel before chassis, yet the text puts the chassis first, so the
    // order written here does not decide the print order. dv_lota is selected without a value
    // assigned in this test and still prints as 0 instead of being skipped.
    o.DetVeiculos = {TDetVeiculo::dv_tpComb, TDetVeiculo::dv_chassi, TDetVeiculo::dv_lota};
    EXPECT_EQ(o.ManterVeiculos(nfe, 0),
              QStringLiteral(" - CHASSI: 9BWZZZ377VT004251 - COMBUSTÍVEL: 02-GASOLINA - CAPACIDADE MÁXIMA DE LOTAÇÃO: 0 - "));

    // The description: xProd, its own text, then value, vehicle, medicine, batch, weapon, fuel.
    nfe.Det.GetItem(0).infAdProd = "BORDA RECHEADA";
    // Both sets are cut to one entry to keep the joined text short. The pump readings still print
    // with just dc_UFCons chosen, so they do not depend on their own entry in the set.
    o.DetVeiculos = {TDetVeiculo::dv_chassi};
    o.DetCombustiveis = {TDetCombustivel::dc_UFCons};
    // Each specific group brings its own leading and trailing separator, so two neighbours meet as
    // " -  - ". The item's own text has no trailing one, hence the single " - " before CHASSI. The
    // approximate tax adds nothing because ExibeTotalTributosItem is off by default.
    EXPECT_EQ(o.ManterXProd(nfe, 0),
              QStringLiteral("PIZZA MUSSARELA GRANDE - BORDA RECHEADA - CHASSI: 9BWZZZ377VT004251 -  - C.P. ANVISA "
                             "1234567890123 -  - TIPO DE ARMA: 1-USO RESTRITO - No. SÉRIE ARMA: S1 - No. SÉRIE CANO: C2 - "
                             "DESCRIÇÃO ARMA: PISTOLA -  - UF DE CONSUMO: SP - ENCERRANTE - BICO: 3 - TANQUE: 1 - "
                             "NO INÍCIO: 1.000,000 - NO FINAL: 1.040,000 - "));
    // With this off, the vehicle, medicine, weapon and fuel groups drop out although their data is
    // still in the item. The product name and the item's own text remain, followed by the order
    // number and order item.
    o.ImprimeDetalhamentoEspecifico = false;
    o.ImprimeXPedNItemPed = true;
    p.xPed = "PED-7";
    p.nItemPed = "2";
    EXPECT_EQ(o.ManterXProd(nfe, 0), QStringLiteral("PIZZA MUSSARELA GRANDE - BORDA RECHEADA - N.Pedido = PED-7  N.Item = 2"));
    // An index past the items or below zero yields an empty string, so callers get no exception
    // for a bad position.
    EXPECT_EQ(o.ManterXProd(nfe, 9), QString());
    EXPECT_EQ(o.ManterVeiculos(nfe, -1), QString());
}

TEST(DanfeTextos, ValorAproximadoETabelasDeColunaEPercentual) {
    NotaDanfce n;
    TNFe &nfe = n.nota.NFe;
    TZARuNFeDANFEClass o = opcoesEmLinha();
    auto &d = nfe.Det.GetItem(0);
    d.Imposto.vTotTrib = Currency::fromCents(918);
    EXPECT_EQ(o.ManterValAprox(nfe, 0), QString()) << "só com ExibeTotalTributosItem";
    o.ExibeTotalTributosItem = true;
    // 9,18 is 20% of 45,90, the product value the default mode divides by.
    EXPECT_EQ(o.ManterValAprox(nfe, 0), QStringLiteral(" - Val Aprox Tributos: 9,18 (20,00%)"));
    // Freight equal to the product value doubles the invoice total to 91,80. With ptValorNF the
    // same 9,18 then becomes 10%, which tells the two bases apart.
    d.Prod.vFrete = Currency::fromCents(4590);
    o.SetTributosPercentual(TdfePercentualTributos::ptValorNF);
    EXPECT_EQ(o.ManterValAprox(nfe, 0), QStringLiteral(" - Val Aprox Tributos: 9,18 (10,00%)"));
    d.Imposto.vTotTrib = Currency{};
    EXPECT_EQ(o.ManterValAprox(nfe, 0), QString()) << "tributo zero nada imprime";

    // The custom percentage is dropped unless the mode is already ptPersonalizado, so the mode
    // must be set first and the value second. The repeated call below, after the mode change, is
    // the one that takes effect.
    o.SetTributosPercentualPersonalizado(12.5);
    EXPECT_EQ(o.TributosPercentualPersonalizado(), 0) << "só vale com ptPersonalizado";
    o.SetTributosPercentual(TdfePercentualTributos::ptPersonalizado);
    o.SetTributosPercentualPersonalizado(12.5);
    // In custom mode the amounts do not matter: 10 would be 10% of the invoice or 20% of the
    // products, yet the result is the fixed 12.5.
    EXPECT_EQ(o.ManterVTribPerc(100, 50, 10), 12.5);
    o.SetTributosPercentual(TdfePercentualTributos::ptValorProdutos);
    // Leaving custom mode makes the stored percentage read as 0 again. The calculation goes back
    // to the product value: 10 / 50 gives 20, and a product value of 0 gives 0 instead of a
    // division by zero.
    EXPECT_EQ(o.TributosPercentualPersonalizado(), 0);
    EXPECT_EQ(o.ManterVTribPerc(100, 50, 10), 20);
    EXPECT_EQ(o.ManterVTribPerc(100, 0, 10), 0);

    // The discount comes back as an amount by default. As a percentage it is measured against the
    // product of the first two arguments: 5 / (2 * 10) = 25%. A zero factor would make that base
    // zero, so the result is 0.
    EXPECT_EQ(o.ManterVDesc(2, 10, 5), 5);
    o.ImprimeDescPorPercentual = true;
    EXPECT_EQ(o.ManterVDesc(2, 10, 5), 25);
    EXPECT_EQ(o.ManterVDesc(0, 10, 5), 0);
    // The column's visibility depends on mode and value: idaiSempre shows it even for zero,
    // idaiNunca hides it even for 5, and idaiComValor needs a value, with one cent being enough.
    const struct {
        TdfeImprimeDescAcrescItem modo;
        double valor;
        bool mostra;
    } colunas[] = {{TdfeImprimeDescAcrescItem::idaiSempre, 0, true},
                   {TdfeImprimeDescAcrescItem::idaiNunca, 5, false},
                   {TdfeImprimeDescAcrescItem::idaiComValor, 0, false},
                   {TdfeImprimeDescAcrescItem::idaiComValor, 0.01, true}};
    for (const auto &c : colunas) {
        o.ImprimeDescAcrescItem = c.modo;
        EXPECT_EQ(o.ManterColunaDesconto(c.valor), c.mostra) << c.valor;
    }
}

// The options keep their defaults here. The single-line helpers are checked first, then the
// combined text that joins them, so the fields set for one check feed the next.
TEST(DanfeTextos, DadosAdicionaisJuntamTudoEmLinhas) {
    NotaDanfce n;
    TNFe &nfe = n.nota.NFe;
    TZARuNFeDANFEClass o;
    EXPECT_EQ(o.ManterProtocolo(nfe), QString()) << "emissão normal autorizada não repete o protocolo";
    nfe.Ide.tpEmis = TdfeTipoEmissao::teFSDA;
    // The helpers end their text with ";". The combined text below turns that mark into a line
    // break, and does the same to the ";" inside infCpl.
    EXPECT_EQ(o.ManterProtocolo(nfe), QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO: 135260000012345 10/12/2026 20:15:35;"));
    nfe.Dest.ISUF = "123456789";
    EXPECT_EQ(o.ManterSuframa(nfe), QStringLiteral("INSCRIÇÃO SUFRAMA: 123456789;"));
    o.ExibeDadosInscricaoSuframa = false;
    EXPECT_EQ(o.ManterSuframa(nfe), QString());
    // Must be on again before the combined text is built, since that expectation includes the
    // SUFRAMA line.
    o.ExibeDadosInscricaoSuframa = true;
    nfe.InfAdic.infAdFisco = "FISCO A";
    nfe.InfAdic.infCpl = "PEDIDO 55;MESA 4";
    auto &obs = nfe.InfAdic.obsCont.Add();
    obs.xCampo = "GARCOM";
    obs.xTexto = "ANA";
    // The order is protocol, SUFRAMA, tax authority text, taxpayer notes as "field: text", then
    // the complementary text. The protocol shows up because tpEmis is still teFSDA.
    EXPECT_EQ(o.ManterInformacoesDadosAdicionais(nfe),
              QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO: 135260000012345 10/12/2026 20:15:35\r\n"
                             "INSCRIÇÃO SUFRAMA: 123456789\r\nFISCO A\r\n GARCOM: ANA\r\n PEDIDO 55\r\nMESA 4"
                             "DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS\r\n"));
    o.ExibeDadosDocReferenciados = false;
    // Added after the combined check so that the referenced document does not enter that text. The
    // 44-digit key prints in eleven groups of four.
    nfe.Ide.NFref.Add().refNFe = kChaveTeste;
    EXPECT_EQ(o.ManterDocreferenciados(nfe), QString());
    o.ExibeDadosDocReferenciados = true;
    EXPECT_EQ(o.ManterDocreferenciados(nfe),
              QStringLiteral("NFCe Ref.:(3526 1212 3456 7800 0195 6500 1000 0012 3410 0001 2345)\r\n"));
}

TEST(DanfeTextos, RegrasDeBase) {
    TOpcoesTextoDFe o;
    EXPECT_EQ(ManterNomeImpresso(o, "RAZAO LTDA", "FANTASIA"), QStringLiteral("RAZAO LTDA"));
    // The trade name needs both this option and a non-empty value; with an empty one the legal
    // name is printed, so the name field is not left blank.
    o.ImprimeNomeFantasia = true;
    EXPECT_EQ(ManterNomeImpresso(o, "RAZAO LTDA", "FANTASIA"), QStringLiteral("FANTASIA"));
    EXPECT_EQ(ManterNomeImpresso(o, "RAZAO LTDA", ""), QStringLiteral("RAZAO LTDA"));
    // Both units are trimmed, and the second goes on its own line. A second unit made of blanks
    // counts as absent and adds no empty line. Quantities below follow the same pattern, with 0
    // meaning no second quantity.
    EXPECT_EQ(ManterUnidades(" UN ", "CX"), QStringLiteral("UN\r\nCX"));
    EXPECT_EQ(ManterUnidades("UN", " "), QStringLiteral("UN"));
    EXPECT_EQ(ManterQuantidades(o, 2, 0), QStringLiteral("2,00"));
    EXPECT_EQ(ManterQuantidades(o, 2, 24), QStringLiteral("2,00\r\n24,00"));
    EXPECT_EQ(ManterValoresUnitarios(o, 1234.5, 0), QStringLiteral("1.234,50"));
    EXPECT_EQ(ManterVprod(o, Currency::fromCents(1000), Currency::fromCents(150)), QStringLiteral("10,00"));
    // The net option subtracts the discount from the product total: 10,00 - 1,50 = 8,50. Without
    // it the discount argument has no effect.
    o.ImprimeTotalLiquido = true;
    EXPECT_EQ(ManterVprod(o, Currency::fromCents(1000), Currency::fromCents(150)), QStringLiteral("8,50"));
    // With the option off the result is the text "0", not an empty string and not "0,00".
    EXPECT_EQ(ManterdvTotTrib(o, Currency::fromCents(150)), QStringLiteral("0"));
    o.ExibeTotalTributosItem = true;
    EXPECT_EQ(ManterdvTotTrib(o, Currency::fromCents(150)), QStringLiteral("1,50"));
    // Normal regime and Simples with excess revenue print the CST, while Simples Nacional prints
    // the CSOSN, here 102. CST 61 is the exception: it prints even under Simples Nacional.
    const struct {
        TdfeCRT crt;
        TdfeCSTIcms cst;
        const char *esperado;
    } csts[] = {{TdfeCRT::crtRegimeNormal, TdfeCSTIcms::cst00, "00"},
                {TdfeCRT::crtSimplesExcessoReceita, TdfeCSTIcms::cst60, "60"},
                {TdfeCRT::crtSimplesNacional, TdfeCSTIcms::cst00, "102"},
                {TdfeCRT::crtSimplesNacional, TdfeCSTIcms::cst61, "61"}};
    for (const auto &c : csts)
        EXPECT_EQ(ManterCst(c.crt, TdfeCSOSNIcms::csosn102, c.cst), QString::fromUtf8(c.esperado)) << c.esperado;
}

TEST(RelatorioDfe, ArquivoPdfLogoEPasta) {
    PastaTeste pasta;
    // The try block lets the message be checked as well as the type. ADD_FAILURE catches the case
    // where nothing is thrown, which would otherwise pass unnoticed.
    try {
        TDFeReportFortes::AjustarFiltroPDF(QStringLiteral("   "));
        ADD_FAILURE() << "nome vazio deveria falhar";
    } catch (const EZARuNFeException &e) {
        EXPECT_STREQ(e.what(), "Erro ao gerar PDF. Arquivo não informado");
    }
    QTemporaryDir tmp;
    // An ordinary file takes the name that the path below needs as a folder, so creating
    // "arquivo/sub" has to fail. The file is closed at once, since just its existence matters.
    QFile bloqueio(tmp.filePath(QStringLiteral("arquivo")));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    const QString impossivel = tmp.filePath(QStringLiteral("arquivo/sub/nota.pdf"));
    try {
        TDFeReportFortes::AjustarFiltroPDF(impossivel);
        ADD_FAILURE() << "pasta impossível deveria falhar";
    } catch (const EZARuNFeException &e) {
        // The message names the folder that could not be created, not the PDF path that was passed
        // in.
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Erro ao gerar PDF. Diretório: ") + tmp.filePath(QStringLiteral("arquivo/sub"))
                      + QStringLiteral(" não pode ser criado"));
    }
    // The surrounding blanks are trimmed, the relative path gains a leading folder, and the target
    // folder exists when the call returns.
    const QString relativo = TDFeReportFortes::AjustarFiltroPDF(QStringLiteral(" notas/x.pdf "));
    EXPECT_TRUE(relativo.endsWith(QStringLiteral("/notas/x.pdf")));
    EXPECT_TRUE(QFileInfo(relativo).absoluteDir().exists());

    QImage logo;
    // An empty or missing logo is reported by the return value, not by an exception, and the image
    // stays null.
    EXPECT_FALSE(TDFeReportFortes::CarregarLogo(logo, QString()));
    EXPECT_FALSE(TDFeReportFortes::CarregarLogo(logo, QStringLiteral("/nao/existe/logo.png")));
    EXPECT_TRUE(logo.isNull());
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString arquivo = tmp.filePath(QStringLiteral("logo.png"));
    img.save(arquivo);
    EXPECT_TRUE(TDFeReportFortes::CarregarLogo(logo, arquivo));
    EXPECT_EQ(logo.size(), QSize(20, 10));
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "BMP");
    // The same parameter accepts the image contents instead of a path. fromLatin1 maps each byte
    // to the character with the same code, which is how binary data travels in a QString here.
    EXPECT_TRUE(TDFeReportFortes::CarregarLogo(logo, QString::fromLatin1(bytes)));
    EXPECT_EQ(logo.width(), 20);

    Relatorio r;
    Banda &banda = r.adicionarBanda(TipoBanda::Titulo, QStringLiteral("b"), 100);
    Elemento &e = banda.imagem(QStringLiteral("logo"), 1, 2, 30, 40, false);
    // An untouched configuration leaves the element at x = 1 but turns stretching on, although the
    // image was added with false.
    TDFeReportFortes::AjustarLogo(e, TExpandeLogoMarcaConfig{});
    EXPECT_TRUE(e.esticar);
    EXPECT_EQ(e.x, 1);
    TExpandeLogoMarcaConfig caixa;
    caixa.Topo = 5;
    caixa.Largura = 268;
    caixa.Altura = 101;
    caixa.Esticar = false;
    // Once a box is given, its rectangle replaces the element's own. x becomes 0 because the
    // configuration's left position was not set, and the stretch flag now follows Esticar.
    TDFeReportFortes::AjustarLogo(e, caixa);
    EXPECT_FALSE(e.esticar);
    EXPECT_EQ(e.x, 0);
    EXPECT_EQ(e.y, 5);
    EXPECT_EQ(e.largura, 268);

    // 80 wide letters in 200 pixels leave 2.5 pixels each, which no size from 9 down to 5 can
    // meet. The reduction therefore stops at the minimum and the text may still overflow.
    const FonteRelatorio f = TDFeReportFortes::DiminuirFonteSeNecessario(QString(80, QLatin1Char('M')), FonteRelatorio::px(9),
                                                                         200, 5);
    EXPECT_EQ(f.tamanho_px, 5) << "não desce abaixo do mínimo";

    NotaDanfce n;
    // Without a configuration object the folder comes back unchanged. With one, SepararPorCNPJ
    // puts the CNPJ into the path, and the result ends in a slash even though the input had none.
    EXPECT_EQ(TDFeReportFortes::AjustarPastaPDF(QStringLiteral("/tmp/pdf/"), nullptr), QStringLiteral("/tmp/pdf/"));
    n.motor.Configuracoes.Arquivos.SepararPorCNPJ = true;
    const QString refinada = TDFeReportFortes::AjustarPastaPDF(tmp.filePath(QStringLiteral("pdf")), &n.motor);
    EXPECT_TRUE(refinada.contains(QStringLiteral("12345678000195"))) << refinada.toStdString();
    EXPECT_TRUE(refinada.endsWith(QLatin1Char('/')));
}

TEST(RelatorioDfe, HtmlTemOsTextosNoLugar) {
    NotaDanfce n;
    // The report name and the label both carry markup characters, to check that title and body
    // text are escaped before they reach the page.
    Relatorio r(QStringLiteral("Cupom <1>"));
    Banda &b = r.adicionarBanda(TipoBanda::Titulo, QStringLiteral("b"), 20);
    b.rotulo(QStringLiteral("t"), 0, 0, 200, QStringLiteral("VALOR TOTAL R$ & <troco>"), FonteRelatorio::px(9, true));
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::black);
    b.imagem(QStringLiteral("i"), 0, 12, 8, 8).definirImagem(img);
    // The layout step places the elements first, and the HTML is then written from that layout.
    // The image is embedded as base64 PNG data, so the page needs no separate image file.
    const QString html = Html_Disposicao(Dispor_Relatorio(r), r.nome);
    EXPECT_TRUE(html.contains(QStringLiteral("<title>Cupom &lt;1&gt;</title>")));
    EXPECT_TRUE(html.contains(QStringLiteral(">VALOR TOTAL R$ &amp; &lt;troco&gt;</div>")));
    EXPECT_TRUE(html.contains(QStringLiteral("font-weight:bold")));
    EXPECT_TRUE(html.contains(QStringLiteral("data:image/png;base64,")));
    QTemporaryDir tmp;
    EXPECT_EQ(Gerar_Html(r, tmp.filePath(QStringLiteral("c.html"))), ResultadoHtml::Gerado);
    QString erro;
    // Unlike AjustarFiltroPDF, this does not create a missing folder: it returns Falha and fills
    // the error text. The error pointer is optional, as the call above shows.
    EXPECT_EQ(Gerar_Html(r, tmp.filePath(QStringLiteral("nao/existe/c.html")), &erro), ResultadoHtml::Falha);
    EXPECT_FALSE(erro.isEmpty());
}
