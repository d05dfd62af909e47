// A roll report saved as PDF, read back with poppler's tools: a list longer than a reader opens
// comes out in pages of the roll's width no taller than a sheet, cut between its rows, each row
// once, whole on one page, in order and in its own shape; a band taller than a sheet gets a page
// of its own; a receipt stays the one page it was. Both for the program's own PDF writer and for
// Qt's, which writes a report with an underlined text.

#include "apoio_impressao.h"
#include "printing/folhas_pdf.h"
#include "printing/form_rpt_delivery.h"
#include "printing/relatorio.h"
#include "printing/saida_impressora.h"
#include "printing/saida_pdf.h"
#include "recibo_exemplo.h"
#include "support/banco_teste.h"
#include "support/cups_teste.h"
#include "support/base/prazo_teste.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

struct Pagina {
    double largura, altura;  // pt
};

// Every page's size, as pdfinfo reads it.
std::vector<Pagina> paginas(const QString &pdf, QString *info = nullptr) {
    const QString texto = Executar_Programa(QStringLiteral("pdfinfo"), {QStringLiteral("-l"), QStringLiteral("100000"), pdf});
    if (info) *info = texto;
    std::vector<Pagina> r;
    const QRegularExpression re(QStringLiteral("Page\\s+\\d+ size:\\s+([0-9.]+) x ([0-9.]+) pts"));
    for (auto it = re.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        r.push_back({m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return r;
}

double pontos(double mm) { return mm * 72.0 / 25.4; }

// The tallest page a roll may be cut into, in points as the file states them (whole points).
double alturaMaximaPt(const Disposicao &d) { return std::ceil(pontos(Altura_Folha_Bobina_Mm(d))); }

struct Escritor {
    const char *nome;
    bool doQt;  // an underlined text sends the report to Qt's PDF writer
};
const Escritor kEscritores[] = {{"próprio", false}, {"do Qt", true}};

// Which writer wrote the file: Qt's names itself as the producer, the program's own does not.
void conferirEscritor(const QString &info, bool doQt) {
    EXPECT_EQ(info.contains(QStringLiteral("Producer:")), doQt) << info.toStdString();
}

// A year's delivery list in small: 300 orders of a real database on 73 mm paper, each order's
// band about 30 mm tall, so some thirty sheets.
constexpr int kPedidos = 300;

void gravarPedidos(BancoTeste &b) {
    for (int i = 1; i <= kPedidos; ++i)
        b.executar(QStringLiteral("insert into pedidos_mov (numero_entrega, status, data, cliente, rua, numero, complemento, cidade, "
                                  "telefone, subtotal, tx_entrega, entregador_nome) values (%1, '1 - ABERTO', '05.03.2026', "
                                  "'CLIENTE%2', 'RUA%2', '10', 'AP 2', 'CAMPINAS', 'FONE%2', %3, 5, 'JOAO')")
                       .arg(1000 + i)
                       .arg(i, 3, 10, QLatin1Char('0'))
                       .arg(i));
}

void prepararLista(Tform_rpt_delivery &f) {
    f.Qy_Pedidos.SetSQL(QStringLiteral("select * from pedidos_mov order by numero_entrega"));
    f.Qy_Pedidos.Open();
    ASSERT_EQ(f.Qy_Pedidos.RecordCount(), kPedidos);
    Relatorio &r = f.RLReport1;
    r.elemento(QStringLiteral("lb_fantasia")).definirTexto(QStringLiteral("PIZZARIA BELLA"));
    r.elemento(QStringLiteral("lb_data")).definirTexto(QStringLiteral("05/03/2026 a 05/03/2026"));
    r.elemento(QStringLiteral("lb_tot_entregas")).definirTexto(QString::number(kPedidos));
}

std::vector<int> numerosGravados() {
    std::vector<int> r;
    for (int i = 1; i <= kPedidos; ++i) r.push_back(1000 + i);
    return r;
}

// The order numbers of a list's text, as a reader gets it, in their order.
std::vector<int> numerosEntrega(const QString &texto) {
    std::vector<int> numeros;
    const QRegularExpression entrega(QStringLiteral("Nº Entrega:\\s+(\\d+)"));
    for (auto it = entrega.globalMatch(texto); it.hasNext();) numeros.push_back(it.next().captured(1).toInt());
    return numeros;
}

} // namespace

TEST(BobinaPdf, ListaLongaEmFolhasCortadasEntreAsLinhas) {
    BancoTeste b;
    gravarPedidos(b);
    for (const Escritor &escritor : kEscritores) {
        SCOPED_TRACE(escritor.nome);
        Tform_rpt_delivery f;
        ASSERT_NO_FATAL_FAILURE(prepararLista(f));
        Relatorio &r = f.RLReport1;
        if (escritor.doQt) r.elemento(QStringLiteral("lb_Titulo")).fonte.sublinhado = true;
        const Disposicao d = Dispor_Relatorio(r);
        // Laid out as the one strip a thermal printer's roll is.
        ASSERT_EQ(d.paginas.size(), 1u);
        ASSERT_GT(d.paginas[0].altura_mm, 8000);

        QTemporaryDir pasta;
        const QString pdf = Gravar_Arquivo(Pdf_Da_Disposicao(d, r.nome), pasta, QStringLiteral("lista.pdf"));
        QString info;
        const std::vector<Pagina> folhas = paginas(pdf, &info);
        conferirEscritor(info, escritor.doQt);
        ASSERT_GT(folhas.size(), 25u) << info.toStdString();
        for (size_t i = 0; i < folhas.size(); ++i) {
            EXPECT_NEAR(folhas[i].largura, pontos(73), 1) << "página " << i + 1;
            EXPECT_LE(folhas[i].altura, alturaMaximaPt(d)) << "página " << i + 1;
        }

        // Every order once, in order, in the text as a reader gets it.
        const QString texto = Executar_Programa(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        EXPECT_EQ(numerosEntrega(texto), numerosGravados());
        EXPECT_EQ(texto.count(QStringLiteral("*** ABERTO ***")), kPedidos);
        EXPECT_EQ(texto.count(QStringLiteral("Relatório Pedidos Delivery")), 1);
        EXPECT_EQ(texto.count(QStringLiteral("Quantidade de Entregas:")), 1);

        // Each order's words on one page, at the same places within its band as on every other
        // order's: the top of a page moves a band whole.
        const std::vector<PalavraPdf> ps = Palavras_Do_Pdf(pdf);
        std::map<QString, const PalavraPdf *> porTexto;
        std::map<QString, int> vezes;
        for (const PalavraPdf &p : ps) {
            porTexto[p.texto] = &p;
            ++vezes[p.texto];
        }
        int paginaAnterior = 0;
        double yAnterior = -1;
        double distanciaCliente = -1, distanciaFone = -1;
        for (int i = 1; i <= kPedidos; ++i) {
            SCOPED_TRACE(i);
            const QString n = QString::number(1000 + i), k = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
            const QString cliente = QStringLiteral("CLIENTE") + k, fone = QStringLiteral("FONE") + k;
            ASSERT_EQ(vezes[n], 1);
            ASSERT_EQ(vezes[cliente], 1);
            ASSERT_EQ(vezes[fone], 1);
            const PalavraPdf &pn = *porTexto[n], &pc = *porTexto[cliente], &pf = *porTexto[fone];
            EXPECT_EQ(pc.pagina, pn.pagina);
            EXPECT_EQ(pf.pagina, pn.pagina);
            EXPECT_TRUE(pn.pagina > paginaAnterior || (pn.pagina == paginaAnterior && pn.y0 > yAnterior));
            if (distanciaCliente < 0) {
                distanciaCliente = pc.y0 - pn.y0;
                distanciaFone = pf.y0 - pn.y0;
            }
            EXPECT_NEAR(pc.y0 - pn.y0, distanciaCliente, 0.02);
            EXPECT_NEAR(pf.y0 - pn.y0, distanciaFone, 0.02);
            paginaAnterior = pn.pagina;
            yAnterior = pn.y0;
        }
        // The pages are full: a page is cut only when the next order does not fit on it.
        EXPECT_EQ(ps.back().pagina, static_cast<int>(folhas.size()));
        double maisAlta = 0;
        for (const BandaPosta &banda : d.paginas[0].bandas) maisAlta = std::max(maisAlta, banda.fundo - banda.topo);
        EXPECT_LE(folhas.size(), static_cast<size_t>(std::ceil(d.paginas[0].altura_mm / (Altura_Folha_Bobina_Mm(d) - Px_Para_Mm(maisAlta)))));
    }
}

// The same list printed on a real CUPS queue (cups-pdf): a job reaches CUPS as a PDF, and its
// filters refused the one strip of some metres, after the program had handed the job over and
// said nothing. The queue gets the sheets, all on paper of one size (CUPS fits every page of a job
// into one), every order once, in order.
TEST(BobinaPdf, ListaLongaImpressaChegaAFilaEmFolhas) {
    CupsTeste &cups = CupsTeste::instancia();
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    BancoTeste b;
    gravarPedidos(b);
    Tform_rpt_delivery f;
    ASSERT_NO_FATAL_FAILURE(prepararLista(f));
    const QStringList antes = cups.pdfs();
    ASSERT_EQ(Imprimir_Relatorio(f.RLReport1, cups.fila()), ResultadoImpressao::Impresso);
    const QString pdf = cups.aguardarNovoPdf(antes);
    ASSERT_FALSE(pdf.isEmpty()) << "nenhum PDF em " << cups.pastaSaida().toStdString();
    QString info;
    const std::vector<Pagina> folhas = paginas(pdf, &info);
    ASSERT_GT(folhas.size(), 25u) << info.toStdString();
    for (size_t i = 0; i < folhas.size(); ++i) EXPECT_NEAR(folhas[i].largura, pontos(73), 1) << "página " << i + 1;
    EXPECT_EQ(numerosEntrega(Executar_Programa(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})), numerosGravados());
}

// One row's band taller than a sheet, in a list past the readers' limit: it keeps its lines
// together on a page of its own, as tall as the band; the rows around it are on sheets of their
// own height. A page-number field of a roll
// reads the roll's one page.
TEST(BobinaPdf, BandaMaisAltaQueAFolhaGanhaPaginaPropria) {
    for (const Escritor &escritor : kEscritores) {
        SCOPED_TRACE(escritor.nome);
        ConjuntoDados itens({QStringLiteral("NOME"), QStringLiteral("OBS")});
        QStringList longo;
        for (int i = 1; i <= 150; ++i) longo << QStringLiteral("LINHA%1").arg(i, 3, 10, QLatin1Char('0'));
        constexpr int kItens = 500;
        for (int i = 1; i <= kItens; ++i)
            itens.adicionarLinha({QStringLiteral("ITEM%1").arg(i, 3, 10, QLatin1Char('0')), i == 250 ? longo.join(QLatin1Char('\r')) : QString()});
        Relatorio rel(QStringLiteral("Bobina"), Papel::Bobina73(3));
        Banda &t = rel.adicionarBanda(TipoBanda::Titulo, QStringLiteral("t"), 20);
        FonteRelatorio fonte = FonteRelatorio::px(13);
        fonte.sublinhado = escritor.doQt;
        t.rotulo(QStringLiteral("folha"), 0, 2, 200, QStringLiteral("fl. ") + kPaginaAtual + QLatin1Char('/') + kUltimaPagina, fonte);
        Banda &d = rel.adicionarBanda(TipoBanda::Detalhe, QStringLiteral("d"), 40, true);
        d.campo(QStringLiteral("nome"), QStringLiteral("NOME"), 0, 2, 200);
        d.campoMemo(QStringLiteral("obs"), QStringLiteral("OBS"), 10, 20, 200, 16);
        d.regua(QStringLiteral("r"), 0, 0, 260, EstiloRegua::Solida, true);
        rel.definirDadosPrincipais(&itens);
        const Disposicao disp = Dispor_Relatorio(rel);
        ASSERT_EQ(disp.paginas.size(), 1u);
        ASSERT_GT(disp.paginas[0].altura_mm, Altura_Maxima_Pagina_Pdf_Mm());

        QTemporaryDir pasta;
        const QString pdf = Gravar_Arquivo(Pdf_Da_Disposicao(disp, rel.nome), pasta, QStringLiteral("alta.pdf"));
        QString info;
        const std::vector<Pagina> folhas = paginas(pdf, &info);
        conferirEscritor(info, escritor.doQt);
        const std::vector<PalavraPdf> ps = Palavras_Do_Pdf(pdf);
        std::map<QString, int> pagina, vezes;
        for (const PalavraPdf &p : ps) {
            pagina[p.texto] = p.pagina;
            ++vezes[p.texto];
        }
        ASSERT_EQ(vezes[QStringLiteral("ITEM250")], 1);
        const int alta = pagina[QStringLiteral("ITEM250")];
        ASSERT_GE(alta, 2);
        ASSERT_LE(alta, static_cast<int>(folhas.size()) - 1);
        for (const QString &l : longo) {
            EXPECT_EQ(vezes[l], 1) << l.toStdString();
            EXPECT_EQ(pagina[l], alta) << l.toStdString();
        }
        EXPECT_EQ(pagina[QStringLiteral("ITEM249")], alta - 1);
        EXPECT_EQ(pagina[QStringLiteral("ITEM251")], alta + 1);
        for (int i = 1; i <= kItens; ++i) EXPECT_EQ(vezes[QStringLiteral("ITEM%1").arg(i, 3, 10, QLatin1Char('0'))], 1) << i;
        for (size_t i = 0; i < folhas.size(); ++i) {
            if (static_cast<int>(i) + 1 == alta) EXPECT_GT(folhas[i].altura, alturaMaximaPt(disp)) << "página " << i + 1;
            else EXPECT_LE(folhas[i].altura, alturaMaximaPt(disp)) << "página " << i + 1;
        }
        // 150 lines of 13 px with the band's 24 px beside them.
        // As tall as the band: its 150 lines below the 20 px above them, and the 4 px the form
        // left under the memo.
        EXPECT_NEAR(folhas[alta - 1].altura, (150 * disp.pecas(QStringLiteral("obs"))[249]->alturaLinha + 24) * 0.75, 1);
        const QString texto = Executar_Programa(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        EXPECT_EQ(texto.count(QStringLiteral("fl. 1/1")), 1) << texto.left(200).toStdString();
    }
}

// A receipt stays one page, of the size it was laid out in: a short one at the roll's nominal
// height, a longer one at its own, even past a sheet's.
TEST(BobinaPdf, ReciboQueCabeNumaFolhaFicaNumaPagina) {
    for (const Escritor &escritor : kEscritores)
        for (const int itens : {3, 14, 60}) {
            SCOPED_TRACE(escritor.nome);
            SCOPED_TRACE(itens);
            ReciboExemplo r;
            for (int i = 1; i <= itens; ++i)
                r.item(QStringLiteral("1"), QStringLiteral("PRODUTO%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("BEM PASSADO"),
                       QStringLiteral("10"));
            if (escritor.doQt) r.rel->elemento(QStringLiteral("lb_numero_pedido")).fonte.sublinhado = true;
            const Disposicao d = Dispor_Relatorio(*r.rel);
            ASSERT_EQ(d.paginas.size(), 1u);
            if (itens == 60) ASSERT_GT(d.paginas[0].altura_mm, Altura_Folha_Bobina_Mm(d));
            if (itens > 3) ASSERT_GT(d.paginas[0].altura_mm, r.rel->papel.altura_mm);
            QTemporaryDir pasta;
            const QString pdf = Gravar_Arquivo(Pdf_Da_Disposicao(d, r.rel->nome), pasta, QStringLiteral("recibo.pdf"));
            QString info;
            const std::vector<Pagina> folhas = paginas(pdf, &info);
            conferirEscritor(info, escritor.doQt);
            ASSERT_EQ(folhas.size(), 1u) << info.toStdString();
            EXPECT_NEAR(folhas[0].largura, pontos(73), 1);
            EXPECT_NEAR(folhas[0].altura, pontos(d.paginas[0].altura_mm), 1);
            const QString texto = Executar_Programa(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
            for (int i = 1; i <= itens; ++i) EXPECT_EQ(texto.count(QStringLiteral("PRODUTO%1").arg(i, 2, 10, QLatin1Char('0'))), 1) << i;
        }
}
