// Printing by printer name on a real CUPS queue (Debian's cups-pdf printer, served by the
// fixture's private cupsd): the job reaches the queue as a PDF, "Nenhuma" prints nothing and an
// unknown name is reported without landing anywhere.

#include "apoio_impressao.h"
#include "printing/etapas_impressao.h"
#include "printing/saida_impressora.h"
#include "printing/saida_texto.h"
#include "recibo_exemplo.h"
#include "support/cups_teste.h"
#include "support/dialogos_teste.h"
#include "support/pasta_teste.h"

#include <QThread>
#include <gtest/gtest.h>

namespace {

// The server starts before any test asks the print system for printers.
class AmbienteCups : public ::testing::Environment {
public:
    void SetUp() override { CupsTeste::instancia(); }
    void TearDown() override { CupsTeste::encerrar(); }
};
[[maybe_unused]] ::testing::Environment *const g_ambiente = ::testing::AddGlobalTestEnvironment(new AmbienteCups);

void preencher(ReciboExemplo &r) {
    r.item(QStringLiteral("2"), QStringLiteral("X-BURGER"), QStringLiteral("SEM CEBOLA"), QStringLiteral("37"));
    r.item(QStringLiteral("1"), QStringLiteral("SUCO DE LARANJA"), QString(), QStringLiteral("12.9"));
    r.rel->elemento(QStringLiteral("lb_sub")).definirTexto(QStringLiteral("49,90"));
    r.rel->elemento(QStringLiteral("lb_total")).definirTexto(QStringLiteral("49,90"));
    r.rel->elemento(QStringLiteral("lb_forma_pagamento")).definirTexto(QStringLiteral("PIX R$ 49,90"));
}

} // namespace

TEST(ImpressoraCups, ImpressaoPeloNomeChegaAFilaComoPdf) {
    CupsTeste &cups = CupsTeste::instancia();
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    EXPECT_TRUE(Impressora_Existe(cups.fila()));
    ReciboExemplo r;
    preencher(r);
    const QStringList antes = cups.pdfs();
    ASSERT_EQ(Imprimir_Relatorio(*r.rel, QStringLiteral("  ") + cups.fila() + QStringLiteral(" ")),
              ResultadoImpressao::Impresso);
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
    const QString pdf = cups.aguardarNovoPdf(antes);
    ASSERT_FALSE(pdf.isEmpty()) << "nenhum PDF em " << cups.pastaSaida().toStdString();
    const QString texto = Texto_Do_Pdf(pdf);
    for (const char *trecho : {"Nº MESA: 007", "X-BURGER", "Obs: SEM CEBOLA", "SUCO DE LARANJA", "12,90", "Valor Total R$",
                               "49,90", "Forma de pagamento", "PIX R$ 49,90"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(trecho))) << trecho << "\n" << texto.toStdString();
}

TEST(ImpressoraCups, NenhumaNaoImprimeNemAvisa) {
    CupsTeste &cups = CupsTeste::instancia();
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    ReciboExemplo r;
    preencher(r);
    const QStringList antes = cups.pdfs();
    const int trabalhos = cups.trabalhos();
    for (const QString &nome : {QStringLiteral("Nenhuma"), QStringLiteral("  Nenhuma  "), QString()})
        EXPECT_EQ(Imprimir_Relatorio(*r.rel, nome), ResultadoImpressao::SemImpressora);
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
    // An empty report on a real printer: no job either.
    ReciboExemplo vazio;
    EXPECT_EQ(Imprimir_Relatorio(*vazio.rel, cups.fila()), ResultadoImpressao::NadaAImprimir);
    // The next real job is the only PDF that appears.
    ReciboExemplo marca;
    marca.item(QStringLiteral("1"), QStringLiteral("MARCA"), QString(), QStringLiteral("1"));
    ASSERT_EQ(Imprimir_Relatorio(*marca.rel, cups.fila()), ResultadoImpressao::Impresso);
    const QString pdf = cups.aguardarNovoPdf(antes);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(cups.trabalhos(), trabalhos + 1);
    EXPECT_EQ(cups.pdfs().size(), antes.size() + 1);
    EXPECT_TRUE(Texto_Do_Pdf(pdf).contains(QStringLiteral("MARCA")));
}

TEST(ImpressoraCups, ImpressoraDesconhecidaAvisaENaoCaiEmOutraFila) {
    CupsTeste &cups = CupsTeste::instancia();
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    ReciboExemplo r;
    preencher(r);
    // A job on the real queue first: the unknown name must not reuse it.
    const QStringList antes = cups.pdfs();
    ASSERT_EQ(Imprimir_Relatorio(*r.rel, cups.fila()), ResultadoImpressao::Impresso);
    ASSERT_FALSE(cups.aguardarNovoPdf(antes).isEmpty());
    const QStringList depois = cups.pdfs();
    const int trabalhos = cups.trabalhos();

    EXPECT_FALSE(Impressora_Existe(QStringLiteral("EPSON_COZINHA")));
    EXPECT_EQ(Imprimir_Relatorio(*r.rel, QStringLiteral("EPSON_COZINHA")), ResultadoImpressao::ImpressoraDesconhecida);
    ASSERT_EQ(dialogosTeste().mensagens().size(), 1u);
    EXPECT_EQ(dialogosTeste().mensagens()[0].tipo, DialogosTeste::Mensagem::Aviso);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Impressora \"EPSON_COZINHA\" não encontrada")));
    EXPECT_EQ(cups.trabalhos(), trabalhos);
    EXPECT_EQ(cups.pdfs(), depois);
}

TEST(ImpressoraCups, DestinoImpPelaChaveDoCaixa) {
    CupsTeste &cups = CupsTeste::instancia();
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    PastaTeste pasta;
    pasta.definir(QStringLiteral("porta_imp_caixa"), cups.fila());
    pasta.definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("IMP"));
    VisualizadorTeste tela;
    ReciboExemplo r;
    preencher(r);
    const QString impressora = Impressora_Da_Chave(QStringLiteral("porta_imp_caixa"));
    ASSERT_FALSE(Impressora_Desligada(impressora));
    const QStringList antes = cups.pdfs();
    Enviar_Ao_Destino(*r.rel, impressora, Destino_Impressao());
    EXPECT_FALSE(cups.aguardarNovoPdf(antes).isEmpty());
    EXPECT_TRUE(tela.pdfs.empty());
}
