// A table batch printed on a real CUPS queue (the fixture's cups-pdf printer) while the kitchen's
// printer name is unknown to the print system: the bar's ticket comes out, the operator is told,
// and the kitchen's item stays unprinted until its printer works.

#include "printing/tickets_setor.h"
#include "printing/unit_visualizar_relatorio.h"
#include "printing/visualizacao.h"
#include "recibo_exemplo.h"
#include "support/base/prazo_teste.h"
#include "support/cups_teste.h"
#include "support/janelas_teste.h"
#include "support/dialogos_teste.h"
#include "tickets_dados.h"

#include <QComboBox>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(TicketsCups, ImpressoraDesconhecidaDeixaOsItensDoSetorParaOProximoLote) {
    CupsTeste &cups = CupsTeste::instancia();
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    BancoTeste b;
    Preencher_Setores(b);
    b.pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("IMP"));
    b.pasta().definir(QStringLiteral("porta_imp_bebidas"), cups.fila());
    b.pasta().definir(QStringLiteral("porta_imp_cozinha"), QStringLiteral("cozinha_desligada"));
    Lancar_Item(b, 1, 201, "40", "FILE A PARMEGIANA", "1", kIpA);
    Lancar_Item(b, 2, 201, "20", "SUCO DE LARANJA", "2", kIpA);
    dialogosTeste().limpar();

    QStringList antes = cups.pdfs();
    const ResultadoLote r = Imprimir_Ultimos_Mesa(201, Variaveis_Estacao(kIpA));
    EXPECT_EQ(r.setoresComFalha, QStringList{QStringLiteral("Cozinha")});
    EXPECT_EQ(r.enviados, 1);
    const QString pdf = cups.aguardarNovoPdf(antes);
    ASSERT_FALSE(pdf.isEmpty()) << "nenhum PDF em " << cups.pastaSaida().toStdString();
    const QString texto = Texto_Do_Pdf(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("Impressão: Bebidas"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("SUCO DE LARANJA")));
    EXPECT_FALSE(texto.contains(QStringLiteral("FILE")));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("cozinha_desligada")));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("não foram impressas: Cozinha")));
    EXPECT_EQ(Estados(b, 201), QStringList({"1:0", "2:1"}));

    // The printer fixed, the next batch prints the kitchen's item, and nothing of the bar.
    b.pasta().definir(QStringLiteral("porta_imp_cozinha"), cups.fila());
    Preparar_Lancamento_Mesa(201, kIpA);
    dialogosTeste().limpar();
    antes = cups.pdfs();
    const ResultadoLote r2 = Imprimir_Ultimos_Mesa(201, Variaveis_Estacao(kIpA));
    EXPECT_TRUE(r2.ok());
    EXPECT_EQ(r2.enviados, 1);
    const QString pdf2 = cups.aguardarNovoPdf(antes);
    ASSERT_FALSE(pdf2.isEmpty());
    const QString texto2 = Texto_Do_Pdf(pdf2);
    EXPECT_TRUE(texto2.contains(QStringLiteral("Impressão: Cozinha"))) << texto2.toStdString();
    EXPECT_TRUE(texto2.contains(QStringLiteral("FILE A PARMEGIANA")));
    EXPECT_FALSE(texto2.contains(QStringLiteral("SUCO")));
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
    EXPECT_EQ(Estados(b, 201), QStringList({"1:1", "2:2"}));
}

namespace {
// Keeps the previews asked for, with the printer each was offered on.
class PreviasGravadas final : public Visualizador {
public:
    PreviasGravadas() { definirVisualizador(this); }
    ~PreviasGravadas() override { definirVisualizador(nullptr); }
    void visualizar(const QByteArray &, const QString &titulo) override { impressoras << QStringLiteral("?") + titulo; }
    void visualizarRelatorio(const Relatorio &, const QByteArray &, const QString &impressora) override { impressoras << impressora; }
    QStringList impressoras;
};
} // namespace

// The kitchen's ticket goes to the kitchen's queue, never the cashier's; the destination setting
// decides the preview ("IMP" none, "IMP+TELA" and a missing key after the print, "TELA" instead
// of it), and a preview offers the kitchen's printer.
TEST(TicketsCups, TicketDaCozinhaVaiAFilaDaCozinhaEAPreviaSegueODestino) {
    CupsTeste &cups = CupsTeste::instancia();
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    const QString cozinha = cups.segundaFila();
    ASSERT_FALSE(cozinha.isEmpty()) << cups.erro().toStdString();
    struct Caso {
        const char *destino;  // nullptr: the key missing
        bool imprime;
        bool previa;
    };
    const Caso casos[] = {{nullptr, true, true}, {"IMP+TELA", true, true}, {"IMP", true, false}, {"TELA", false, true}};
    int cd = 1;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.destino ? c.destino : "<sem chave>");
        BancoTeste b;
        Preencher_Setores(b);
        if (c.destino) b.pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QString::fromLatin1(c.destino));
        b.pasta().definir(QStringLiteral("porta_imp_caixa"), cups.fila());
        b.pasta().definir(QStringLiteral("porta_imp_cozinha"), cozinha);
        Lancar_Item(b, cd, 201, "40", "FILE A PARMEGIANA", "1", kIpA);
        ++cd;
        dialogosTeste().limpar();
        PreviasGravadas previas;
        const QStringList antes = cups.pdfsSegunda();
        const int caixaAntes = cups.pdfs().size();
        const ResultadoLote r = Imprimir_Ultimos_Mesa(201, Variaveis_Estacao(kIpA));
        EXPECT_TRUE(r.ok());
        EXPECT_EQ(previas.impressoras, c.previa ? QStringList{cozinha} : QStringList{});
        if (c.imprime) {
            const QString pdf = cups.aguardarNovoPdfSegunda(antes, kPrazoTeste);
            ASSERT_FALSE(pdf.isEmpty()) << "nada na fila da cozinha";
            EXPECT_TRUE(Texto_Do_Pdf(pdf).contains(QStringLiteral("FILE A PARMEGIANA")));
        } else {
            EXPECT_EQ(cups.pdfsSegunda(), antes);
        }
        EXPECT_EQ(cups.pdfs().size(), caixaAntes) << "the cashier's queue printed nothing";
    }
}

// The preview window offers the printer the job was sent to, not the system's default one.
TEST(TicketsCups, PreviaOfereceAImpressoraDoTrabalho) {
    CupsTeste &cups = CupsTeste::instancia();
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    const QString cozinha = cups.segundaFila();
    ASSERT_FALSE(cozinha.isEmpty()) << cups.erro().toStdString();
    ReciboExemplo r;
    r.item(QStringLiteral("1"), QStringLiteral("COXINHA"), QString(), QStringLiteral("6"));
    TVisualizadorTela servico;
    definirVisualizador(&servico);
    QStringList oferecidas;
    for (const QString &fila : {cozinha, cups.fila()}) {
        aoAbrir<Tform_visualizar_relatorio>([&](Tform_visualizar_relatorio &tela) {
            oferecidas << tela.combo_impressora()->currentText();
            tela.bt_fechar()->click();
        });
        EXPECT_TRUE(Visualizar_Relatorio(*r.rel, fila));
    }
    definirVisualizador(nullptr);
    EXPECT_EQ(oferecidas, (QStringList{cozinha, cups.fila()}));
}
