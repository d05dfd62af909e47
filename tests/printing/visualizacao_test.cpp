// The preview window over a report's PDF.

#include "printing/saida_pdf.h"
#include "printing/unit_visualizar_relatorio.h"
#include "recibo_exemplo.h"

#include <QApplication>
#include <QPdfDocument>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

TEST(Visualizacao, MostraOPdfEFechaComEsc) {
    ReciboExemplo r;
    r.item(QStringLiteral("1"), QStringLiteral("CAFE"), QString(), QStringLiteral("5"));
    const QByteArray pdf = Pdf_Em_Memoria(*r.rel);
    ASSERT_FALSE(pdf.isEmpty());
    Tform_visualizar_relatorio tela(pdf, QStringLiteral("Recibo"));
    EXPECT_EQ(tela.documento()->status(), QPdfDocument::Status::Ready);
    EXPECT_EQ(tela.documento()->pageCount(), 1);
    EXPECT_NEAR(tela.documento()->pagePointSize(0).width() * 25.4 / 72.0, 73, 0.3);
    EXPECT_EQ(tela.bt_fechar()->text(), QStringLiteral("Fechar (ESC)"));
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    QTest::keyClick(&tela, Qt::Key_Escape);
    EXPECT_FALSE(tela.isVisible());
}

TEST(Visualizacao, ServicoDaTelaAbreModalEVoltaAoFechar) {
    ReciboExemplo r;
    r.item(QStringLiteral("1"), QStringLiteral("CAFE"), QString(), QStringLiteral("5"));
    TVisualizadorTela servico;
    bool vista = false;
    QTimer::singleShot(100, [&] {
        auto *tela = qobject_cast<Tform_visualizar_relatorio *>(QApplication::activeModalWidget());
        vista = tela && tela->documento()->pageCount() == 1;
        if (tela) tela->bt_fechar()->click();
    });
    servico.visualizar(Pdf_Em_Memoria(*r.rel), QStringLiteral("Recibo"));
    EXPECT_TRUE(vista);
}
