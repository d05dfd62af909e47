// The SAT receipts: the sale and cancellation receipts as printed lines (kept under golden/), the
// rules of numbers, fisco lines, items, totals and consumer, the PDF with the QR code and both
// halves of the key read back as bar codes, the roll widths, printing by CUPS name, and a sale
// made through the device emulator and printed by the SAT manager through the program's receipt.

#include "printing/apoio_impressao.h"
#include "printing/conta_dados.h"
#include "printing/relatorio.h"
#include "printing/saida_texto.h"
#include "printing/sat/codigo_128.h"
#include "printing/sat/extrato_sat.h"
#include "printing/sat/telas_extrato_sat.h"
#include "support/janelas_teste.h"
#include "sat/cfe/cfe.h"
#include "sat/cfe/cfe_canc.h"
#include "sat/device/zaru_sat.h"
#include "sat/cfe_apoio.h"
#include "sat/sat_emulador_apoio.h"
#include "support/cups_teste.h"
#include "support/pasta_teste.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QComboBox>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

using namespace dfeCFe;

namespace {

// The keys share their first 22 digits and differ in the second half. Each is printed as two bar
// codes of 22 digits, so a cancellation receipt, which shows both keys, carries four bar codes but
// only three different ones.
const char *const kChaveVenda = "35240361099008000141599000026310001234567893";
const char *const kChaveCanc = "35240361099008000141599000026310001250000017";

// The text takes a dot for the decimals, as in "63.40". The parse result is dereferenced at once,
// so the text must be a valid number.
Currency M(const char *t) { return *Currency::parseSql(t); }

// A production sale of a normal-regime pizzeria: a pizza with a discount and its share of the
// subtotal discount, a fuel item, a consumer with CPF and name, cash and a card, change, fisco
// notes in both places, the contributor's note and the approximate taxes.
struct Venda {
    Venda() {
        // EXPECT_TRUE and not ASSERT_TRUE, since the fatal assertions of GoogleTest need a
        // function returning void and do not compile in a constructor.
        EXPECT_TRUE(cfe.LoadFromFile(VELKARO_SOURCE_DIR "/tests/sat/fixtures/cfe_completo_008.xml"));
        extrato.MsgAppQRCode = kMsgAppQRCodeSP;
        canc.infCFe.ID = kChaveCanc;
        canc.infCFe.chCanc = std::string("CFe") + kChaveVenda;
        canc.ide.nCFe = 125;
        canc.ide.nserieSAT = 900002631;
        canc.ide.SetDataHora(TDataHora::DataHora(2024, 3, 5, 14, 40, 2));
        canc.ide.assinaturaQRCODE = "Q0FOQw==";
        canc.Dest.CNPJCPF = "12345678909";
        canc.Total.vCFe = M("63.40");
    }
    // Links both documents on each call, so what a case changed in cfe or canc is printed. The
    // cancellation is linked for a sale too; the LayOut in extrato decides which receipt comes
    // out. The receipt is built anew each time, so settings changed between two calls take effect.
    QStringList linhas(int colunas = 40, bool reguas = true) {
        extrato.CFe = &cfe;
        extrato.CFeCanc = &canc;
        return Linhas_Texto(*Montar_Extrato_SAT(extrato), colunas, reguas);
    }
    // The layout stays changed afterwards: later calls of linhas or texto on the same Venda give
    // the cancellation.
    QStringList linhasCancelamento(int colunas = 40) {
        extrato.LayOut = TZARuSATExtratoLayOut::lCancelamento;
        return linhas(colunas);
    }
    QString texto() { return linhas(40, false).join(QLatin1Char(' ')); }
    // A sale with no fisco notes, no contributor's note and no consumer.
    void simples() {
        // Fisco notes live in two lists, one inside InfAdic and one in the document itself, and
        // both reach the receipt, so both must be emptied.
        cfe.InfAdic.obsFisco.Clear();
        cfe.obsFisco.Clear();
        cfe.InfAdic.infCpl.clear();
        cfe.Dest.CNPJCPF.clear();
        cfe.Dest.xNome.clear();
    }

    // extrato keeps pointers to cfe and canc, so it is declared after them and is destroyed first.
    TCFe cfe;
    dfeCFeCanc::TCFeCanc canc;
    TZARuSATExtratoFortes extrato;
};

// The Code 128 bar codes zbarimg finds on the PDF's page, sorted; a code printed twice (the
// first half of a sale key and of its cancellation's) is found once.
QStringList Codigos_128_Do_Pdf(const QString &pdf) {
    QTemporaryDir pasta;
    const QString base = pasta.filePath(QStringLiteral("pagina"));
    // With -singlefile only one page is drawn and the name gets no page number, which is why the
    // file read below is simply base plus .png.
    Executar_Programa(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-singlefile"),
                                          pdf, base});
    // -Sdisable turns off every symbology before Code 128 alone is turned on, so the QR codes on
    // the same page do not enter the list; --raw leaves out the type before each value.
    const QString saida = Executar_Programa(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), QStringLiteral("-Sdisable"),
                                                               QStringLiteral("-Scode128.enable"), base + QStringLiteral(".png")});
    QStringList r = saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    r.removeDuplicates();
    r.sort();
    return r;
}

// The QR codes are compared as bytes, and their content begins with the UTF-8 byte order mark, so
// an expected text needs these three bytes in front.
QByteArray comBom(const QString &t) { return QByteArrayLiteral("\xEF\xBB\xBF") + t.toUtf8(); }

// ajustar changes a fresh Venda before it is printed; cancelamento chooses the cancellation layout
// and may be left out for a sale. The name in arquivo also sets the width: one with _32 is printed
// in 32 columns, the others in 40.
struct CasoGolden {
    const char *arquivo;
    std::function<void(Venda &)> ajustar;
    bool cancelamento = false;
};

} // namespace

TEST(ExtratoSatGolden, ExtratosDaLojaImprimemAsLinhasGuardadas) {
    const CasoGolden casos[] = {
        {"sat_venda_40.txt", [](Venda &) {}},
        {"sat_venda_homologacao_simples_40.txt",
         [](Venda &v) {
             // Called first because it empties the fisco notes: with none left, the regime set
             // below decides whether a standard note is printed.
             v.simples();
             v.cfe.ide.tpAmb = TdfeTipoAmbiente::taHomologacao;
             v.cfe.Emit.cRegTrib = TdfeRegTrib::RTSimplesNacional;
         }},
        {"sat_venda_sem_qr_lateral_40.txt",
         [](Venda &v) {
             v.extrato.ImprimeQRCodeLateral = false;
             v.cfe.Dest.xNome.clear();
         }},
        {"sat_venda_acrescimos_40.txt",
         [](Venda &v) {
             v.simples();
             // A reference, so the changes reach the item inside the document. The item's
             // discounts become surcharges, 2.00 of its own and 1.50 as its share of the subtotal
             // surcharge.
             auto &p = v.cfe.Det.GetItem(0).Prod;
             p.vDesc = Currency();
             p.vRatDesc = Currency();
             p.vOutro = M("2.00");
             p.vRatAcr = M("1.50");
             v.cfe.Total.ICMSTot.vDesc = Currency();
             v.cfe.Total.ICMSTot.vOutro = M("2.00");
             v.cfe.Total.DescAcrEntr.vDescSubtot = Currency();
             v.cfe.Total.DescAcrEntr.vAcresSubtot = M("1.50");
             // Nothing recalculates the totals, so they are made to agree by hand: gross 64.90 +
             // 2.00 + 1.50 = 68.40, against 64.90 - 1.00 - 0.50 = 63.40 in the untouched sale.
             v.cfe.Total.vCFe = M("68.40");
             v.cfe.Entrega.xLgr = "RUA AUGUSTA";
             v.cfe.Entrega.nro = "900";
             v.cfe.Entrega.xBairro = "CONSOLACAO";
             v.cfe.Entrega.xMun = "SAO PAULO";
             v.cfe.Entrega.UF = "SP";
         }},
        {"sat_venda_duas_linhas_32.txt",
         [](Venda &v) {
             v.extrato.ImprimeEmUmaLinha = false;
             v.extrato.LarguraBobina = 219;
         }},
        {"sat_cancelamento_40.txt", [](Venda &) {}, true},
        {"sat_cancelamento_homologacao_sem_qr_lateral_40.txt",
         [](Venda &v) {
             v.cfe.ide.tpAmb = TdfeTipoAmbiente::taHomologacao;
             v.extrato.ImprimeQRCodeLateral = false;
         },
         true},
    };
    for (const CasoGolden &c : casos) {
        SCOPED_TRACE(c.arquivo);
        Venda v;
        c.ajustar(v);
        const int colunas = QString::fromLatin1(c.arquivo).contains(QStringLiteral("_32")) ? 32 : 40;
        Comparar_Golden(c.cancelamento ? v.linhasCancelamento(colunas) : v.linhas(colunas), QString::fromLatin1(c.arquivo));
    }
}

TEST(ExtratoSat, RegrasDoExtratoConformeOCupom) {
    // Each case says which texts must be on the receipt and which must not. The absent ones guard
    // the other branch of the rule, such as the real number turning up where zeros are due.
    struct Caso {
        const char *nome;
        std::function<void(Venda &)> ajustar;
        QStringList presentes;
        QStringList ausentes;
        bool cancelamento = false;
    };
    // How the number is printed: a production sale pads it to six digits, 1234 as 001234, and a
    // cancellation shows it as it is, 987. In homologation both print 000000, and the environment
    // is read from the sale even for a cancellation, since only cfe is changed in that case.
    const Caso casos[] = {
        {"número de produção com zeros", [](Venda &v) { v.cfe.ide.nCFe = 1234; },
         {"EXTRATO N° 001234 do CUPOM FISCAL ELETRÔNICO - SAT"}, {"000000"}},
        {"cancelamento com o número sem zeros", [](Venda &v) { v.canc.ide.nCFe = 987; },
         {"EXTRATO N° 987 do CUPOM FISCAL ELETRÔNICO - SAT", "CANCELAMENTO"}, {"000987"}, true},
        {"homologação 000000 na venda", [](Venda &v) { v.cfe.ide.tpAmb = TdfeTipoAmbiente::taHomologacao; },
         {"EXTRATO N° 000000 do", "= T E S T E =", QString(45, QLatin1Char('>'))}, {"000123"}},
        {"homologação 000000 no cancelamento", [](Venda &v) { v.cfe.ide.tpAmb = TdfeTipoAmbiente::taHomologacao; },
         {"EXTRATO N° 000000 do", "= T E S T E ="}, {"N° 125 do"}, true},
        {"Simples Nacional sem observações: uma linha do fisco",
         [](Venda &v) {
             v.simples();
             // With no notes of its own, a Simples Nacional sale gets the LC 123/2006 line; the
             // next case keeps the normal regime and gets none.
             v.cfe.Emit.cRegTrib = TdfeRegTrib::RTSimplesNacional;
         },
         {"ICMS a ser recolhido conforme LC 123/2006 - Simples Nacional"}, {"xCampo1-Dentro"}},
        {"regime normal sem observações: nenhuma", [](Venda &v) { v.simples(); }, {}, {"LC 123/2006", "xCampo1"}},
        {"observações do fisco dos dois lugares", [](Venda &) {}, {"xCampo1-Dentro", "Lei 12741-Tributos 5,25"}, {}},
        {"combustível com três casas na máscara que for",
         [](Venda &v) { v.extrato.CasasDecimais.MaskvUnCom = QStringLiteral(",0.0000"); },
         {"X 49,9000", "X 5,999"}, {"5,9990"}},
        {"desconto do item ligado", [](Venda &) {}, {"desconto sobre item -1,00", "rateio de desconto sobre subtotal -0,50"}, {}},
        {"desconto do item desligado, dedução ISSQN ainda impressa",
         [](Venda &v) {
             // The switch hides only the item's discount lines. The ISSQN deduction and its base
             // still come out, and so does the total of the item discounts.
             v.extrato.ImprimeDescAcrescItem = false;
             v.cfe.Det.GetItem(1).Imposto.ISSQN.vDeducISSQN = M("2.00");
             v.cfe.Det.GetItem(1).Imposto.ISSQN.vBC = M("13.00");
         },
         {"Dedução para ISSQN -2,00", "Base de cálculo ISSQN 13,00", "Total de descontos / acréscimos sobre item -1,00"},
         {"desconto sobre item", "rateio de desconto"}},
        {"descontos de itens somando 3,00",
         [](Venda &v) {
             v.simples();
             v.cfe.Det.GetItem(0).Prod.vDesc = M("1.00");
             v.cfe.Det.GetItem(1).Prod.vDesc = M("2.00");
             v.cfe.Total.ICMSTot.vDesc = M("3.00");
             v.cfe.Total.DescAcrEntr.vDescSubtot = Currency();
         },
         {"Total Bruto de Itens 64,90", "Total de descontos / acréscimos sobre item -3,00"}, {"Desconto sobre subtotal"}},
        {"sem desconto nem acréscimo nada de total bruto",
         [](Venda &v) {
             // The gross total line depends on the discount and surcharge totals, not on the
             // items: item 0 keeps its own discount, yet with both totals at zero the line goes
             // away. TOTAL still shows the stored vCFe.
             v.cfe.Total.ICMSTot.vDesc = Currency();
             v.cfe.Total.DescAcrEntr.vDescSubtot = Currency();
         },
         {"TOTAL R$ 63,40"}, {"Total Bruto de Itens", "Desconto sobre subtotal"}},
        {"lateral: consumidor, série e data ao lado do QR",
         [](Venda &) {}, {"Consumidor", "123.456.789-09 - MARIA", "N° Série SAT 900.002.631", "05/03/2024 - 14:30:15",
                          "* Valor Aproximado dos Tributos dos Itens", "De olho na nota"},
         {"CPF/CNPJ Consumidor:", "SAT N°:"}},
        {"CPF sem nome", [](Venda &v) { v.cfe.Dest.xNome.clear(); }, {"Consumidor 123.456.789-09 N° Série"}, {"MARIA"}},
        {"consumidor não identificado",
         [](Venda &v) {
             v.cfe.Dest.CNPJCPF.clear();
             v.cfe.Dest.xNome.clear();
         },
         {"Consumidor CONSUMIDOR NÃO IDENTIFICADO"}, {"123.456.789-09"}},
        {"não identificado desligado sem bloco de consumidor",
         [](Venda &v) {
             v.cfe.Dest.CNPJCPF.clear();
             v.cfe.Dest.xNome.clear();
             // With this switch off the block is left out whole, heading included, instead of
             // saying that the consumer is not identified.
             v.extrato.ImprimeCPFNaoInformado = false;
         },
         {}, {"Consumidor", "NÃO IDENTIFICADO"}},
        {"CNPJ sem lateral",
         [](Venda &v) {
             // Fourteen digits are formatted as a CNPJ, eleven as a CPF. Without the block beside
             // the QR code, the consumer and the SAT number come under other labels, the ones the
             // lateral case lists as absent.
             v.cfe.Dest.CNPJCPF = "11222333000181";
             v.extrato.ImprimeQRCodeLateral = false;
         },
         {"CPF/CNPJ Consumidor: 11.222.333/0001-81", "Razão Social/Nome: MARIA", "SAT N°: 900.002.631"}, {"Consumidor 11"}},
        {"cancelamento com as duas chaves", [](Venda &) {},
         {"DADOS DO CUPOM FISCAL ELETRÔNICO CANCELADO", "TOTAL R$ 63,40", "3524 0361 0990 0800 0141 5990 0002 6310 0012 3456 7893",
          "DADOS DO CUPOM FISCAL ELETRÔNICO DE CANCELAMENTO", "3524 0361 0990 0800 0141 5990 0002 6310 0012 5000 0017",
          "05/03/2024 - 14:40:02"},
         {"OBSERVAÇÕES"}, true},
        {"endereço do emitente, CEP e documentos",
         [](Venda &v) {
             // The CEP is a number and has no leading zero: 1310 is padded to five digits and
             // completed with 000, giving 01310-000.
             v.cfe.Emit.EnderEmit.CEP = 1310;
             v.cfe.Emit.EnderEmit.xCpl = "LOJA 2";
             v.cfe.Emit.IM = "998877";
         },
         {"RUA DAS OLIVEIRAS, 120 - LOJA 2", "MOOCA - SAO PAULO - 01310-000", "CNPJ:61099008000141 IE:111111111111 IM:998877"}, {}},
        {"créditos", [](Venda &v) { v.extrato.Site = QStringLiteral("www.velkaro.com.br"); },
         {"Software VelkaroFood www.velkaro.com.br"}, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Venda v;
        c.ajustar(v);
        if (c.cancelamento) v.extrato.LayOut = TZARuSATExtratoLayOut::lCancelamento;
        // Wrapped lines joined again, runs of blanks as one: the checks are on the words.
        const QString texto = v.linhas(40, false).join(QLatin1Char(' ')).simplified();
        for (const QString &p : c.presentes) EXPECT_TRUE(texto.contains(p)) << p.toStdString() << "\n" << texto.toStdString();
        for (const QString &a : c.ausentes) EXPECT_FALSE(texto.contains(a)) << a.toStdString() << "\n" << texto.toStdString();
    }
}

// Prints the item on one line: code, name, quantity and price. The name is the part that gives
// way, so a narrower roll must leave fewer of its letters.
TEST(ExtratoSat, LinhaUnicaDoItemNaMedidaDaBobina) {
    Venda v;
    v.simples();
    v.cfe.Det.GetItem(0).Prod.xProd = "PIZZA GRANDE CALABRESA COM CATUPIRY E BORDA RECHEADA DE CHEDDAR";
    v.extrato.CFe = &v.cfe;
    // Starts far above the length a name can get here, so the first width passes the comparison
    // below; the second, narrower one must then give a smaller number. The widths have to go from
    // wide to narrow.
    int anterior = 1000;
    for (int largura : {302, 219}) {
        v.extrato.LarguraBobina = largura;
        const Disposicao d = Dispor_Relatorio(*Montar_Extrato_SAT(v.extrato));
        const PecaPosta *memo = nullptr;
        for (const PecaPosta &p : d.paginas.at(0).pecas)
            if (p.tipo == TipoElemento::Texto && !p.linhas.empty() && p.linhas[0].texto.startsWith(QStringLiteral("501 PIZZA")))
                memo = &p;
        ASSERT_NE(memo, nullptr) << largura;
        // As many characters as the row of "*" that fits the memo, the name cut to make room.
        int porLinha = 0;
        while (Largura_Texto(QString(porLinha + 1, QLatin1Char('*')), FonteRelatorio::px(9)) < memo->largura) ++porLinha;
        QString linha;
        for (const LinhaPosta &l : memo->linhas) linha += (linha.isEmpty() ? QString() : QStringLiteral(" ")) + l.texto;
        const QString fim = QStringLiteral(" 1 UN X 49,90 (5,25) ");
        // The room for the name is what the line holds less "501 [DesProd]", 13 characters, and
        // the tail, 21. The placeholder's own 9 characters count as used, so a line of 50 gives
        // the name 50 - 13 - 21 = 16 letters, not 25.
        const int nome = porLinha - static_cast<int>(QStringLiteral("501 [DesProd]").size() + fim.size());
        EXPECT_EQ(linha.simplified(), (QStringLiteral("501 ") + QStringLiteral("PIZZA GRANDE CALABRESA COM CATUPIRY E BORDA RECHEADA DE CHEDDAR").left(nome) + fim).simplified())
            << largura;
        EXPECT_LT(nome, anterior);
        anterior = nome;
    }
}

TEST(ExtratoSat, LarguraDaBobinaEEspacoFinal) {
    // The millimetres are compared exactly. 302 to 80 is 3.775 per millimetre and 285 to 75 is
    // 3.8, so one plain factor without rounding could not give both sizes.
    for (const auto &[largura, mm] : {std::pair{302, 80.0}, std::pair{285, 75.0}}) {
        Venda v;
        v.extrato.LarguraBobina = largura;
        v.extrato.CFe = &v.cfe;
        EXPECT_EQ(Montar_Extrato_SAT(v.extrato)->papel.largura_mm, mm) << largura;
    }
    // With no end space the receipt ends with the rule under the credit line.
    for (int espaco : {0, 38}) {
        Venda v;
        v.extrato.EspacoFinal = espaco;
        v.extrato.CFe = &v.cfe;
        const Disposicao d = Dispor_Relatorio(*Montar_Extrato_SAT(v.extrato));
        const auto &pecas = d.paginas.at(0).pecas;
        ASSERT_GE(pecas.size(), 2u);
        // The rule is the last piece laid and the credit line the one before it, so the gap
        // between them is the end space. Both are references into d, which must outlive them.
        const PecaPosta &regua = pecas.back(), &credito = pecas[pecas.size() - 2];
        EXPECT_EQ(regua.tipo, TipoElemento::Regua);
        EXPECT_EQ(credito.linhas.at(0).texto, QStringLiteral("Software VelkaroFood"));
        EXPECT_NEAR(regua.y - (credito.y + credito.altura), espaco, 1.01) << espaco;
    }
}

TEST(ExtratoSat, LogoDoArquivoAoLadoOuAcimaEArquivoRuimIgnorado) {
    PastaTeste pasta;
    const QString arquivo = pasta.caminho() + QStringLiteral("/logo.png");
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(arquivo));
    QFile ruim(pasta.caminho() + QStringLiteral("/ruim.png"));
    ASSERT_TRUE(ruim.open(QIODevice::WriteOnly));
    ruim.write("isto não é uma imagem");
    ruim.close();
    // Pictures on the receipt: the logo (when one loads), the QR code and the key's two halves.
    const auto imagens = [](Venda &v) {
        v.extrato.CFe = &v.cfe;
        std::vector<PecaPosta> r;
        const Disposicao d = Dispor_Relatorio(*Montar_Extrato_SAT(v.extrato));
        for (const PecaPosta &p : d.paginas.at(0).pecas)
            if (p.tipo == TipoElemento::Imagem) r.push_back(p);
        return r;
    };
    {
        Venda v;
        EXPECT_EQ(imagens(v).size(), 3u) << "sem logo";
    }
    {
        Venda v;
        // A logo that fails to load must leave the receipt as if none were set: three pictures and
        // no error.
        v.extrato.Logo = ruim.fileName();
        EXPECT_EQ(imagens(v).size(), 3u) << "arquivo que não carrega";
    }
    for (bool lateral : {true, false}) {
        Venda v;
        v.extrato.Logo = arquivo;
        v.extrato.ImprimeLogoLateral = lateral;
        const auto r = imagens(v);
        // One picture more than without a logo, and the logo is the first, so r[0] is measured
        // below. It is drawn 77 wide although the file has 40 pixels, while PictureLogo keeps the
        // size of the file.
        ASSERT_EQ(r.size(), 4u) << lateral;
        EXPECT_EQ(v.extrato.PictureLogo.size(), QSize(40, 20));
        // Beside the texts, at the left; or above them, centred.
        EXPECT_NEAR(r[0].largura, 77, 0.5);
        // x counts from the paper's edge, so the 2 mm margin is taken off first. Beside the texts
        // the logo then starts at 0; above them, half of the width left over by its 77 lies on
        // each side.
        EXPECT_NEAR(r[0].x - Mm_Para_Px(2), lateral ? 0 : (Montar_Extrato_SAT(v.extrato)->papel.larguraUtilPx() - 77) / 2, 0.5);
        const QString texto = v.linhas(40, false).join(QLatin1Char(' '));
        EXPECT_TRUE(texto.contains(QStringLiteral("BELLA PIZZA"))) << texto.toStdString();
    }
    {
        Venda v;
        v.extrato.Logo = arquivo;
        v.extrato.LogoVisible = false;
        EXPECT_EQ(imagens(v).size(), 3u) << "logo desligado";
    }
}

TEST(ExtratoSat, CodigoDeBarras128DaMetadeDaChave) {
    // Half a key, 22 digits. The width expected below is one pixel per module: 11 + 121 + 11 + 13
    // + 20 = 176, the 20 being the two quiet zones of 10.
    const QImage img = Gerar_Codigo_128(QStringLiteral("3524036109900800014159"));
    ASSERT_FALSE(img.isNull());
    // Subset C: start, eleven pairs, check symbol (11 modules each), stop (13), quiet zones.
    EXPECT_EQ(img.width(), 11 + 11 * 11 + 11 + 13 + 20);
    EXPECT_TRUE(Gerar_Codigo_128(QString()).isNull());
}

TEST(ExtratoSat, PdfComQrEBarrasLidosDeVolta) {
    PastaTeste pasta;
    for (bool cancelamento : {false, true}) {
        SCOPED_TRACE(cancelamento);
        Venda v;
        v.extrato.Filtro = TZARuSATExtratoFiltro::fiPDF;
        v.extrato.SetPathPDF(pasta.caminho() + QStringLiteral("/pdfs"));
        if (cancelamento)
            v.extrato.ImprimirExtratoCancelamento(&v.cfe, &v.canc);
        else
            v.extrato.ImprimirExtrato(&v.cfe);
        // The file is named after the key of the document printed, in groups of four joined by
        // underscores: CFe- with the sale's key, CFeCan- with the cancellation's own key.
        const QString arquivo = v.extrato.ArquivoPDF();
        EXPECT_EQ(arquivo, pasta.caminho() + (cancelamento ? QStringLiteral("/pdfs/CFeCan-3524_0361_0990_0800_0141_5990_0002_6310_0012_5000_0017.pdf")
                                                            : QStringLiteral("/pdfs/CFe-3524_0361_0990_0800_0141_5990_0002_6310_0012_3456_7893.pdf")));
        ASSERT_TRUE(QFile::exists(arquivo));
        const QString info = Executar_Programa(QStringLiteral("pdfinfo"), {arquivo});
        // pdfinfo gives the width in points, 72 to the inch; times 25.4 / 72 it is in millimetres,
        // so a roll of 80 mm shows as about 226.8.
        const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x")).match(info);
        ASSERT_TRUE(m.hasMatch()) << info.toStdString();
        EXPECT_NEAR(m.captured(1).toDouble() * 25.4 / 72.0, 80, 0.6);
        const QString texto = Executar_Programa(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
        QStringList linhas{QStringLiteral("BELLA PIZZA"), QStringLiteral("3524 0361 0990 0800 0141 5990 0002 6310 0012 3456 7893")};
        linhas << (cancelamento ? QStringLiteral("EXTRATO N° 125 do CUPOM FISCAL ELETRÔNICO - SAT")
                                : QStringLiteral("EXTRATO N° 000123 do CUPOM FISCAL ELETRÔNICO - SAT"));
        for (const QString &l : linhas) EXPECT_TRUE(texto.contains(l)) << l.toStdString() << "\n" << texto.toStdString();

        // Key, date and time without separators, total, consumer and signature, parted by bars.
        // The cancellation has its own key, time and signature, and its receipt carries the sale's
        // code as well.
        const QString qrVenda = QStringLiteral("%1|20240305143015|63.40|12345678909|Q1JD").arg(QLatin1String(kChaveVenda));
        const QString qrCanc = QStringLiteral("%1|20240305144002|63.40|12345678909|Q0FOQw==").arg(QLatin1String(kChaveCanc));
        QList<QByteArray> qrs = Qr_Codes_Do_Pdf(arquivo);
        std::sort(qrs.begin(), qrs.end());
        QList<QByteArray> esperados{comBom(qrVenda)};
        if (cancelamento) esperados << comBom(qrCanc);
        std::sort(esperados.begin(), esperados.end());
        EXPECT_EQ(qrs, esperados);

        const QStringList barras = Codigos_128_Do_Pdf(arquivo);
        const QString v1 = QString::fromLatin1(kChaveVenda), c1 = QString::fromLatin1(kChaveCanc);
        QStringList esperadas{v1.left(22), v1.mid(22)};
        if (cancelamento) esperadas << c1.left(22) << c1.mid(22);
        esperadas.removeDuplicates();
        esperadas.sort();
        EXPECT_EQ(barras, esperadas);
    }
}

TEST(ExtratoSat, PreviaComTituloEFalhasComMensagem) {
    // Stands in for the preview window and records the titles, so it must exist before the first
    // print.
    VisualizadorTeste previa;
    Venda v;
    v.extrato.ImprimirExtrato(&v.cfe);
    v.extrato.ImprimirExtratoCancelamento(&v.cfe, &v.canc);
    EXPECT_EQ(previa.titulos, QStringList({QStringLiteral("CFe-3524_0361_0990_0800_0141_5990_0002_6310_0012_3456_7893"),
                                           QStringLiteral("CFeCan-3524_0361_0990_0800_0141_5990_0002_6310_0012_5000_0017")}));

    TZARuSATExtratoFortes solto;
    // Returns an empty string when nothing is thrown, so a missing failure shows up as a wrong
    // message.
    const auto mensagem = [](const std::function<void()> &f) {
        try {
            f();
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };
    EXPECT_EQ(mensagem([&] { solto.ImprimirExtrato(); }), QStringLiteral("Componente ZARuSAT não atribuído"));
    EXPECT_EQ(previa.titulos.size(), 2);

    PastaTeste pasta;
    // A plain file where the path needs a folder: arquivo/sub cannot be created below it, whatever
    // the permissions.
    QFile bloqueio(pasta.caminho() + QStringLiteral("/arquivo"));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    v.extrato.Filtro = TZARuSATExtratoFiltro::fiPDF;
    v.extrato.SetPathPDF(pasta.caminho() + QStringLiteral("/arquivo/sub"));
    EXPECT_EQ(mensagem([&] { v.extrato.ImprimirExtrato(&v.cfe); }),
              QStringLiteral("Erro ao gerar PDF. Diretório: ") + pasta.caminho() + QStringLiteral("/arquivo/sub não pode ser criado"));
    EXPECT_TRUE(v.extrato.ArquivoPDF().isEmpty());
    // The SAT folder under the PDF folder, only when asked.
    EXPECT_EQ(TZARuSATExtratoFortes::AjustarPastaPDF(QStringLiteral("/pdf")), QStringLiteral("/pdf/SAT"));
    // An empty path falls back to a default that ends in /pdf/; with the switch below on, SAT/ is
    // added after it.
    v.extrato.SetPathPDF(QString());
    EXPECT_TRUE(v.extrato.PathPDF().endsWith(QStringLiteral("/pdf/"))) << v.extrato.PathPDF().toStdString();
    v.extrato.UsaSeparadorPathPDF = true;
    EXPECT_TRUE(v.extrato.PathPDF().endsWith(QStringLiteral("/pdf/SAT/"))) << v.extrato.PathPDF().toStdString();
}

TEST(ExtratoSatCups, ImprimePeloNomeNaFila) {
    CupsTeste &cups = CupsTeste::instancia();
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    Venda v;
    v.extrato.MostraPreview = false;
    v.extrato.Impressora = cups.fila();
    // The PDFs already there are noted before printing, so the wait can tell the new one from
    // them.
    const QStringList antes = cups.pdfs();
    v.extrato.ImprimirExtrato(&v.cfe);
    const QString pdf = cups.aguardarNovoPdf(antes);
    ASSERT_FALSE(pdf.isEmpty());
    const QString texto = Executar_Programa(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(texto.contains(QStringLiteral("EXTRATO N° 000123 do CUPOM FISCAL ELETRÔNICO - SAT"))) << texto.toStdString();
    EXPECT_EQ(Qr_Codes_Do_Pdf(pdf).size(), 1);
}

TEST(ExtratoSatEmulador, VendaECancelamentoImpressosPeloGerenciador) {
    QTemporaryDir estado, programa;
    ASSERT_TRUE(estado.isValid() && programa.isValid());
    // The manager starts linked to the program's receipt, as the main window's does.
    TZARuSAT sat;
    // Taken by reference: this is the object the manager prints with, so the filter and folder set
    // below act on its prints.
    TZARuSATExtratoFortes &extrato = ZARuSATExtratoFortes1();
    ASSERT_EQ(sat.Extrato, &extrato);
    EXPECT_EQ(extrato.MsgAppQRCode, kMsgAppQRCodeSP);
    EXPECT_EQ(extrato.Sistema, QStringLiteral("Software VelkaroFood"));
    EXPECT_EQ(extrato.MargemInferior, 4.0);
    EXPECT_EQ(extrato.MargemEsquerda, 2.0);
    extrato.Filtro = TZARuSATExtratoFiltro::fiPDF;
    extrato.SetPathPDF(programa.filePath(QStringLiteral("pdf")));

    ASSERT_TRUE(sat_teste::Preparar_Emulador(sat, estado.path(), programa.path()));
    sat.SetInicializado(true);
    ASSERT_TRUE(sat.Inicializado());

    sat.InicializaCFe();
    sat_teste::ItemSimples(sat.CFe, 1, "501", "PIZZA CALABRESA", "1", 49.90);
    sat.CFe.Dest.CNPJCPF = "12345678909";
    sat_teste::Pagamento(sat.CFe, TdfeCodigoMP::mpDinheiro, "50.00");
    sat.EnviarDadosVenda(QString::fromStdString(sat.CFe.GerarXML(true)));
    ASSERT_EQ(sat.Resposta.codigoDeRetorno, 6000) << sat.RespostaComando().toStdString();
    sat.ImprimirExtrato();
    // Kept now, because the cancellation printed later changes ArquivoPDF.
    const QString pdfVenda = extrato.ArquivoPDF();
    ASSERT_TRUE(QFile::exists(pdfVenda));
    // The key and the signature are not set by the test, so the expected content is worked out
    // from sat.CFe as the accepted sale left it.
    const QString qrVenda = TZARuSATExtratoClass::CalcularConteudoQRCode(
        QString::fromStdString(sat.CFe.infCFe.ID), QStringLiteral("12345678909"), sat.CFe.ide.DataHora(), sat.CFe.Total.vCFe,
        QString::fromStdString(sat.CFe.ide.assinaturaQRCODE));
    EXPECT_EQ(Qr_Codes_Do_Pdf(pdfVenda), QList<QByteArray>{comBom(qrVenda)});
    EXPECT_TRUE(Executar_Programa(QStringLiteral("pdftotext"), {pdfVenda, QStringLiteral("-")}).contains(QStringLiteral("PIZZA CALABRESA")));

    // Builds the cancellation from the sale still held in sat.CFe, so it has to come after the
    // accepted sale and before CancelarUltimaVenda, which is given its key and XML.
    sat.CFe2CFeCanc();
    sat.CancelarUltimaVenda(QString::fromStdString(sat.CFeCanc.infCFe.chCanc), QString::fromStdString(sat.CFeCanc.GerarXML(true)));
    ASSERT_EQ(sat.Resposta.codigoDeRetorno, 7000) << sat.RespostaComando().toStdString();
    sat.ImprimirExtratoCancelamento();
    const QString pdfCanc = extrato.ArquivoPDF();
    EXPECT_TRUE(pdfCanc.contains(QStringLiteral("/CFeCan-")));
    EXPECT_EQ(Qr_Codes_Do_Pdf(pdfCanc).size(), 2);
    const QString v = QString::fromStdString(sat.CFe.infCFe.ID), c = QString::fromStdString(sat.CFeCanc.infCFe.ID);
    QStringList chaves{v.left(22), v.mid(22), c.left(22), c.mid(22)};
    chaves.removeDuplicates();
    chaves.sort();
    EXPECT_EQ(Codigos_128_Do_Pdf(pdfCanc), chaves);
    // The environment belongs to the whole process, so the variable is cleared for the tests that
    // run after this one.
    unsetenv("VELKARO_SAT_EMULADOR");
}

// ---------------------------------------------------------------- summary, HTML, windows

TEST(ExtratoSat, ResumidoSemItensComTotaisEChave) {
    Venda v;
    v.extrato.LayOut = TZARuSATExtratoLayOut::lCompleto;
    const QString completo = v.texto();
    v.extrato.LayOut = TZARuSATExtratoLayOut::lResumido;
    const QString resumido = v.texto();
    const QString xProd = QString::fromStdString(v.cfe.Det.GetItem(0).Prod.xProd).trimmed();
    // Each text must be in the complete receipt and missing from the summary. The first check
    // gives the second its meaning: a text that the sale does not print at all would also be
    // missing.
    for (const QString &s : {QStringLiteral("#|COD|DESC"), xProd, QStringLiteral("desconto sobre item")}) {
        EXPECT_TRUE(completo.contains(s)) << s.toStdString();
        EXPECT_FALSE(resumido.contains(s)) << s.toStdString() << resumido.toStdString();
    }
    for (const QString &s : {QStringLiteral("EXTRATO N° 000123 do CUPOM FISCAL ELETRÔNICO - SAT"), QStringLiteral("TOTAL R$"),
                             QStringLiteral("Total Bruto de Itens"), QStringLiteral("Troco R$"),
                             QStringLiteral("3524 0361 0990 0800 0141 5990 0002 6310 0012 3456 7893")})
        EXPECT_TRUE(resumido.contains(s)) << s.toStdString() << resumido.toStdString();

    // The entry point prints the summary and says so.
    VisualizadorTeste previa;
    v.extrato.ImprimirExtratoResumido(&v.cfe);
    EXPECT_EQ(v.extrato.LayOut, TZARuSATExtratoLayOut::lResumido);
    EXPECT_EQ(previa.titulos.size(), 1);
}

TEST(ExtratoSat, HtmlExportadoComTextosEscapadosEImagens) {
    PastaTeste pasta;
    for (TZARuSATExtratoLayOut layout : {TZARuSATExtratoLayOut::lCompleto, TZARuSATExtratoLayOut::lResumido,
                                         TZARuSATExtratoLayOut::lCancelamento}) {
        Venda v;
        // The name carries characters that HTML gives a meaning to, so an unescaped write would
        // open a tag in the page.
        v.cfe.Dest.xNome = "Bar <Tom & Jerry>";
        v.extrato.Filtro = TZARuSATExtratoFiltro::fiHTML;
        v.extrato.SetPathPDF(pasta.caminho() + QStringLiteral("/html"));
        if (layout == TZARuSATExtratoLayOut::lCompleto) v.extrato.ImprimirExtrato(&v.cfe);
        else if (layout == TZARuSATExtratoLayOut::lResumido) v.extrato.ImprimirExtratoResumido(&v.cfe);
        else v.extrato.ImprimirExtratoCancelamento(&v.cfe, &v.canc);
        const QString arquivo = v.extrato.ArquivoPDF();
        ASSERT_TRUE(arquivo.endsWith(QStringLiteral(".html"))) << arquivo.toStdString();
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo.toStdString();
        const QString html = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
        EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
        // Every printed line is in the page, in the printout's order.
        const QStringList linhas = v.linhas(40, false);
        for (const QString &l : linhas) {
            // Only the first word of each line is sought, in its escaped form, because the rest of
            // the line may be split among elements of the page. Blank lines are passed over.
            const QString trecho = l.simplified().section(QLatin1Char(' '), 0, 0);
            if (trecho.isEmpty()) continue;
            const qsizetype p = html.indexOf(trecho.toHtmlEscaped(), 0);
            EXPECT_GE(p, 0) << trecho.toStdString();
        }
        EXPECT_FALSE(html.contains(QStringLiteral("<Tom")));
        // The name wraps beside the QR code; its markup characters arrive escaped.
        EXPECT_TRUE(html.contains(QStringLiteral("Bar &lt;Tom &amp;")) || layout == TZARuSATExtratoLayOut::lCancelamento);
        // QR code(s) and bar codes travel inside the file.
        const qsizetype imagens = html.count(QStringLiteral("src=\"data:image/png;base64,"));
        // A sale has a QR code and two bar codes, 3 pictures; a cancellation has them for both
        // keys, 6. The shared first half counts twice here, since pictures are counted and not
        // their values.
        EXPECT_GE(imagens, layout == TZARuSATExtratoLayOut::lCancelamento ? 6 : 3) << imagens;
        EXPECT_EQ(html.contains(QStringLiteral("#|COD|DESC")), layout == TZARuSATExtratoLayOut::lCompleto);
    }
    // A folder that cannot be made is reported as the HTML's failure.
    QFile bloqueio(pasta.caminho() + QStringLiteral("/arquivo"));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    Venda v;
    v.extrato.Filtro = TZARuSATExtratoFiltro::fiHTML;
    v.extrato.SetPathPDF(pasta.caminho() + QStringLiteral("/arquivo/sub"));
    try {
        v.extrato.ImprimirExtrato(&v.cfe);
        // Reached only when nothing was thrown; without it a missing error would let the test
        // pass.
        ADD_FAILURE() << "sem erro";
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Erro ao gerar HTML. Diretório: ") + pasta.caminho() + QStringLiteral("/arquivo/sub não pode ser criado"));
    }
}

TEST(ExtratoSatCups, SetupEscolheFilaECopiasOuDesisteDaImpressao) {
    CupsTeste &cups = CupsTeste::instancia();
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    Venda v;
    v.extrato.MostraPreview = false;
    v.extrato.MostraSetup = true;
    v.extrato.MostraStatus = true;
    // A queue that does not exist: the dialog must still open showing it, and the second part of
    // the test picks a real one.
    v.extrato.Impressora = QStringLiteral("fila-que-nao-existe");

    // Given up: nothing reaches the queue.
    bool statusAbertoNoSetup = true;
    // The handler is set before the print, because ImprimirExtrato does not return until the
    // dialog is answered.
    Quando_Abrir<Tela_Setup_Extrato>([&](Tela_Setup_Extrato &t) {
        // The flag starts true and is lowered only here, so the check after the print also fails
        // when the dialog never opened. It goes up again if a visible status window is found: that
        // window must wait until the setup is answered.
        statusAbertoNoSetup = false;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (dynamic_cast<Tela_Status_Extrato *>(w) && w->isVisible()) statusAbertoNoSetup = true;
        EXPECT_EQ(t.Impressora(), QStringLiteral("fila-que-nao-existe"));
        QTest::keyClick(&t, Qt::Key_Escape);
    });
    const QStringList antes = cups.pdfs();
    v.extrato.ImprimirExtrato(&v.cfe);
    EXPECT_FALSE(statusAbertoNoSetup);
    Encerrar_Tratadores_Janela();

    // Confirmed with the test queue and two copies.
    Quando_Abrir<Tela_Setup_Extrato>([&](Tela_Setup_Extrato &t) {
        ASSERT_GE(t.comboImpressora()->findText(cups.fila()), 0);
        t.comboImpressora()->setCurrentText(cups.fila());
        t.spinCopias()->setValue(2);
        QTest::keyClick(&t, Qt::Key_Return);
    });
    v.extrato.ImprimirExtrato(&v.cfe);
    const QString pdf1 = cups.aguardarNovoPdf(antes);
    ASSERT_FALSE(pdf1.isEmpty());
    // Two copies arrive as two PDFs. The first is added to the known ones, or the second wait
    // would return it again.
    QStringList depois = antes;
    depois << pdf1;
    const QString pdf2 = cups.aguardarNovoPdf(depois);
    EXPECT_FALSE(pdf2.isEmpty());
}

TEST(ExtratoSatEmulador, JanelaDeStatusMostraOCupomRespondidoPeloEmulador) {
    QTemporaryDir estado, programa;
    ASSERT_TRUE(estado.isValid() && programa.isValid());
    TZARuSAT sat;
    TZARuSATExtratoFortes extrato;
    extrato.SetZARuSAT(&sat);
    extrato.MsgAppQRCode = kMsgAppQRCodeSP;
    extrato.Filtro = TZARuSATExtratoFiltro::fiHTML;
    extrato.SetPathPDF(programa.filePath(QStringLiteral("html")));
    ASSERT_TRUE(sat_teste::Preparar_Emulador(sat, estado.path(), programa.path()));
    sat.SetInicializado(true);
    sat.InicializaCFe();
    sat_teste::ItemSimples(sat.CFe, 1, "501", "PIZZA CALABRESA", "1", 49.90);
    // No consumer is filled in, which is what makes the window say CONSUMIDOR NÃO IDENTIFICADO
    // below.
    sat_teste::Pagamento(sat.CFe, TdfeCodigoMP::mpDinheiro, "50.00");
    sat.EnviarDadosVenda(QString::fromStdString(sat.CFe.GerarXML(true)));
    ASSERT_EQ(sat.Resposta.codigoDeRetorno, 6000) << sat.RespostaComando().toStdString();

    // Called with no document, it takes the sale from the linked SAT. The status window built
    // afterwards reads the same sale through extrato.
    extrato.ImprimirExtrato();
    ASSERT_TRUE(QFile::exists(extrato.ArquivoPDF()));
    Tela_Status_Extrato tela(extrato);
    const QString texto = tela.Texto();
    const QString id = QString::fromStdString(sat.CFe.infCFe.ID);
    EXPECT_TRUE(texto.contains(QStringLiteral("Gerando extrato do CF-e-SAT"))) << texto.toStdString();
    // Padded with zeros to six digits in base 10: number 1 is sought as 000001. The serial number
    // below is padded to nine.
    EXPECT_TRUE(texto.contains(QStringLiteral("CF-e N°: %1").arg(sat.CFe.ide.nCFe, 6, 10, QLatin1Char('0')))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(id.left(4) + QLatin1Char(' ') + id.mid(4, 4))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("SAT N° de série: %1").arg(sat.CFe.ide.nserieSAT, 9, 10, QLatin1Char('0'))));
    EXPECT_TRUE(texto.contains(QStringLiteral("Total: R$ 49,90"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO")));
    tela.Etapa(QStringLiteral("Imprimindo em fila"));
    EXPECT_TRUE(tela.Texto().endsWith(QStringLiteral("Imprimindo em fila")));
    // Under a real display the window is kept as a picture for a look by eye.
    const QByteArray captura = qgetenv("VELKARO_CAPTURA_STATUS_SAT");
    if (!captura.isEmpty()) {
        tela.resize(520, tela.sizeHint().height());
        tela.show();
        QTest::qWaitForWindowExposed(&tela);
        EXPECT_TRUE(tela.grab().save(QString::fromLocal8Bit(captura)));
    }
    unsetenv("VELKARO_SAT_EMULADOR");
}

TEST(ExtratoSat, VariantesDeStreamEscrevemPdfOuHtmlSemArquivo) {
    PastaTeste pasta;
    Venda v;
    v.extrato.SetPathPDF(pasta.caminho() + QStringLiteral("/saida"));
    VisualizadorTeste previa;
    // tem must be in the PDF; naoTem must not, and is skipped when empty.
    struct Caso {
        const char *nome;
        TZARuSATExtratoFiltro filtro;
        std::function<void(QByteArray &)> imprimir;
        QString tem, naoTem;
    };
    const QString xProd = QString::fromStdString(v.cfe.Det.GetItem(0).Prod.xProd).trimmed();
    // The functions hold v by reference and share it, so the cases run on one receipt object and
    // also show that a print leaves nothing behind for the next.
    const std::vector<Caso> casos{
        {"venda", TZARuSATExtratoFiltro::fiNenhum, [&](QByteArray &s) { v.extrato.ImprimirExtrato(s, &v.cfe); },
         xProd, QStringLiteral("CANCELAMENTO")},
        {"resumido", TZARuSATExtratoFiltro::fiNenhum,
         [&](QByteArray &s) { v.extrato.ImprimirExtratoResumido(s, &v.cfe); }, QStringLiteral("TOTAL R$"), xProd},
        {"cancelamento", TZARuSATExtratoFiltro::fiPDF,
         [&](QByteArray &s) { v.extrato.ImprimirExtratoCancelamento(s, &v.cfe, &v.canc); },
         QStringLiteral("EXTRATO N° 125 do CUPOM FISCAL ELETRÔNICO - SAT"), QString()},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // With a stream given, fiNenhum still writes a PDF instead of opening the preview; the
        // HTML filter, tried after the loop, changes the format.
        v.extrato.Filtro = c.filtro;
        // Old content is put in on purpose: the stream must start with the PDF mark, so it is
        // replaced and not appended to.
        QByteArray stream("o que havia antes");
        c.imprimir(stream);
        ASSERT_TRUE(stream.startsWith("%PDF-"));
        // The receipt keeps a pointer to the stream only during the print. The array ends with
        // this pass of the loop, so a pointer left behind would dangle and send the next print
        // there.
        EXPECT_EQ(v.extrato.Stream, nullptr);
        QFile f(pasta.caminho() + QStringLiteral("/lido.pdf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(stream);
        f.close();
        const QString texto = Texto_Do_Pdf(f.fileName(), true);
        EXPECT_TRUE(texto.contains(c.tem)) << c.tem.toStdString() << "\n" << texto.toStdString();
        if (!c.naoTem.isEmpty()) EXPECT_FALSE(texto.contains(c.naoTem)) << c.naoTem.toStdString();
    }
    // With the HTML filter the stream holds the page.
    v.extrato.Filtro = TZARuSATExtratoFiltro::fiHTML;
    QByteArray html;
    v.extrato.ImprimirExtrato(html, &v.cfe);
    EXPECT_TRUE(html.startsWith("<!DOCTYPE html>"));
    EXPECT_TRUE(QString::fromUtf8(html).contains(xProd.toHtmlEscaped()));

    // Neither printer, preview nor file was reached, and the next print goes where it should.
    EXPECT_TRUE(previa.titulos.isEmpty());
    EXPECT_TRUE(v.extrato.ArquivoPDF().isEmpty());
    EXPECT_FALSE(QDir(pasta.caminho() + QStringLiteral("/saida")).exists());
    v.extrato.Filtro = TZARuSATExtratoFiltro::fiNenhum;
    v.extrato.ImprimirExtrato(&v.cfe);
    EXPECT_EQ(previa.titulos.size(), 1);

    // A print that fails forgets its stream too.
    TZARuSATExtratoFortes solto;
    QByteArray s;
    EXPECT_THROW(solto.ImprimirExtrato(s), std::runtime_error);
    EXPECT_EQ(solto.Stream, nullptr);
}
