// A table batch printed on a real CUPS queue (the fixture's cups-pdf printer) while the kitchen's
// printer name is unknown to the print system: the bar's ticket comes out, the operator is told,
// and the kitchen's item stays unprinted until its printer works.

#include "printing/tickets_setor.h"
#include "support/cups_teste.h"
#include "support/dialogos_teste.h"
#include "tickets_dados.h"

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
