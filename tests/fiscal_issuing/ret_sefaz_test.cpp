/*
 * Drives the SEFAZ answer dialog from the outside: Mostrar_Resposta loads status and text, show()
 * or exec() puts it on screen, and key presses stand in for the operator. The operator's choice
 * comes back through Emissao().Resposta_Sefaz, a value shared between runs, as SIM or NAO.
 */
#include "fiscal_issuing/administration/unit_ret_sefaz.h"
#include "fiscal_issuing/emissao_fiscal.h"
#include "support/modal_teste.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

struct CasoResposta {
    int cStat;
    const char *texto;
    bool confirmado;  // only "Confirmado" can be pressed
};

// What SEFAZ answered decides, by its status, what the operator may confirm; the wording
// (accents, "Rejeicao" or not) plays no part.
TEST(RetornoSefaz, StatusDoEventoDecideOBotao) {
    // The two 573 rows differ only in the accent, and 136 counts as not confirmed although the
    // event was registered. Status 0 with empty text must also leave confirmation disabled.
    const CasoResposta casos[] = {
        {135, "Evento registrado e vinculado a NF-e", true},
        {155, "Cancelamento homologado fora de prazo", true},
        {136, "Evento registrado, mas não vinculado a NF-e", false},
        {573, "Rejeição: Duplicidade de Evento", false},
        {573, "Rejeicao: Duplicidade de Evento", false},
        {218, "NF-e já está cancelada na base de dados da SEFAZ", false},
        {0, "", false},
    };
    for (const CasoResposta &c : casos) {
        Tform_ret_sefaz d;
        d.Mostrar_Resposta(QString::fromUtf8(c.texto), QStringLiteral("<soap/>"), c.cStat, QStringLiteral("135240000000001"));
        d.show();
        EXPECT_EQ(d.Button1->isEnabled(), c.confirmado) << c.cStat << " " << c.texto;
        // Checked as the exact opposite of Button1, so one button is always available and never
        // both.
        EXPECT_EQ(d.Button2->isEnabled(), !c.confirmado) << c.cStat << " " << c.texto;
        EXPECT_EQ(d.Label1->text(), QString::number(c.cStat));
        EXPECT_EQ(d.Label2->text(), QStringLiteral("135240000000001"));
        EXPECT_EQ(d.MemoResp->toPlainText(), QString::fromUtf8(c.texto));
        EXPECT_TRUE(d.MemoResp->isReadOnly());
        EXPECT_FALSE(d.PageControl1->isTabEnabled(2));
        d.hide();
    }
}

TEST(RetornoSefaz, BotoesGravamARespostaEEscApertaOPrimeiroHabilitado) {
    for (const int cStat : {135, 573}) {
        // Cleared on each round so that the SIM left by 135 cannot be mistaken for the result of
        // 573.
        Emissao().Resposta_Sefaz.clear();
        Tform_ret_sefaz d;
        d.Mostrar_Resposta(QStringLiteral("<retEnvEvento/>"), {}, cStat);
        // Must be set up before exec(), which blocks until the dialog closes; the Escape sent at
        // the end is what lets the test go on.
        aoAbrir<Tform_ret_sefaz>([](Tform_ret_sefaz &t) {
            // F4 is swallowed by the form and the memos: the dialog stays open.
            QTest::keyClick(&t, Qt::Key_F4);
            QTest::keyClick(t.MemoResp, Qt::Key_F4, Qt::AltModifier);
            QTest::keyClick(t.memoRespWS, Qt::Key_F4);
            EXPECT_TRUE(t.isVisible());
            // Escape presses the first enabled button: with 135 that is Button1, giving SIM; with
            // 573 Button1 is disabled, so Button2 gives NAO.
            QTest::keyClick(&t, Qt::Key_Escape);
        });
        d.exec();
        EXPECT_EQ(Emissao().Resposta_Sefaz, cStat == 135 ? QStringLiteral("SIM") : QStringLiteral("NAO"));
    }
}

// An informative display: the dialog leaves both buttons as the caller set them.
TEST(RetornoSefaz, HintEnvioNaoMexeNosBotoes) {
    Tform_ret_sefaz d;
    d.Hint = QStringLiteral("ENVIO");
    d.Button1->hide();
    d.Button2->setText(QStringLiteral("OK"));
    d.Mostrar_Resposta(QStringLiteral("Rejeicao: qualquer"), {}, 204);
    aoAbrir<Tform_ret_sefaz>([](Tform_ret_sefaz &t) {
        EXPECT_TRUE(t.Button2->isEnabled());
        // Enabled but hidden, so Escape has to pass over it and land on Button2.
        EXPECT_TRUE(t.Button1->isEnabled());
        QTest::keyClick(&t, Qt::Key_Escape);
    });
    d.exec();
    EXPECT_EQ(Emissao().Resposta_Sefaz, QStringLiteral("NAO"));
    EXPECT_FALSE(d.isVisible());
}

}  // namespace
