// Esc on the counter (both editions) and on the order pad over what the operator typed and did
// not launch or close asks before it drops it, with the registers' question: Enter answers "Não",
// which keeps the screen and its lines; "Sim" leaves. A screen just opened, or whose sale was just
// closed, closes at once. The counter's receipt panel stays whole at 1366x768 whatever the length
// of the product or pizza shown over the entry row.

#include "floor/apoio_fechamento.h"

#include "apoio_venda_comanda.h"
#include "floor/unit_comanda_restaurante.h"
#include "floor/unit_pdv_comanda.h"
#include "floor/unit_pdv_comanda_fim.h"
#include "shell/comum/unit_dialogos.h"
#include "shell/controles/unit_rotulo_uma_linha.h"
#include "support/base/prazo_teste.h"
#include "support/dialogos_teste.h"
#include "support/teclado_operador.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>

namespace {

class EscVendaDigitada : public FechamentoTeste {
protected:
    void SetUp() override {
        FechamentoTeste::SetUp();
        Preencher_Loja(db.b());
        Variaveis().principal.Codigo_Provisorio = -777;
        db.executar(QStringLiteral("update parametros set cd_pedido = 1000, cd_pedido_interno = 50"));
    }
    void TearDown() override {
        Variaveis().principal.Edicao_Software = QStringLiteral("VELKAROFOOD");
        FechamentoTeste::TearDown();
    }
    static int pagar(TFormFechamentoBalcao &f) {
        f.show();
        QTest::keyClick(&f, Qt::Key_F1);
        QTest::keyClick(&f, Qt::Key_Return);
        return f.result();
    }
    // Esc into the focused box, the question answered by Enter: true when it was the
    // registers' question with "Não" holding the focus and pressed.
    static ::testing::AssertionResult escNao(QWidget &f) {
        {
            EnterNaPergunta enter;
            QTest::keyClick(Focado(), Qt::Key_Escape);
            if (!enter.feita()) return ::testing::AssertionFailure() << "Esc não perguntou";
            if (enter.texto() != kMsgSairSemGravar) return ::testing::AssertionFailure() << enter.texto().toStdString();
            if (enter.foco() != QMessageBox::No || enter.pressionado() != QMessageBox::No)
                return ::testing::AssertionFailure() << "o Enter não respondeu Não";
        }
        // The box gone, the screen is the active window again, as the window manager gives it back.
        f.activateWindow();
        if (!QTest::qWaitFor([] { return Focado() != nullptr; }, kPrazoTeste)) return ::testing::AssertionFailure() << "sem foco";
        return ::testing::AssertionSuccess();
    }
    // Esc with no question at all.
    static ::testing::AssertionResult escSemPergunta(QWidget &f) {
        dialogosTeste().limpar();
        QTest::keyClick(Focado(), Qt::Key_Escape);
        if (!dialogosTeste().mensagens().empty())
            return ::testing::AssertionFailure() << dialogosTeste().textos().join('|').toStdString();
        if (f.isVisible()) return ::testing::AssertionFailure() << "a tela ficou aberta";
        return ::testing::AssertionSuccess();
    }
    QString buffer() {
        return valor(QStringLiteral("select list(trim(codigo), ',') from (select * from pdv_descricao_temp where ip = '%1' order by item)")
                         .arg(kNomeEstacaoA));
    }
};

TEST_F(EscVendaDigitada, BalcaoPerguntaSobreProdutoDigitadoEVendaNaoFechada) {
    int vendas = 0;
    for (const char *edicao : {"VELKAROFOOD", "VELKAROSTORE"}) {
        SCOPED_TRACE(edicao);
        Variaveis().principal.Edicao_Software = QString::fromLatin1(edicao);
        Limpar_Buffer_Balcao(kNomeEstacaoA);
        {
            Tform_pdv_comanda f;
            Mostrar_Ativa(&f);
            ASSERT_EQ(Focado(), f.edit_codigo);
            EXPECT_TRUE(escSemPergunta(f));
        }
        Tform_pdv_comanda f;
        f.Exibir_Fechamento = pagar;
        Mostrar_Ativa(&f);
        // A scanner's first digits in the code box, no Enter yet.
        Teclar({QStringLiteral("789100")});
        EXPECT_TRUE(escNao(f));
        ASSERT_TRUE(f.isVisible());
        EXPECT_EQ(f.edit_codigo->text(), QStringLiteral("789100"));
        EXPECT_EQ(Focado(), f.edit_codigo);

        // A product looked up, waiting for its quantity.
        f.edit_codigo->selectAll();
        Teclar({QStringLiteral("10"), QStringLiteral("<Enter>")});
        ASSERT_EQ(Focado(), f.edit_quantidade);
        EXPECT_TRUE(escNao(f));
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.lb_caixa->text(), QStringLiteral("X-BURGER"));
        EXPECT_EQ(f.edit_unitario->text(), QStringLiteral("12,50"));

        // Two items launched and not closed: the buffer keeps them, Esc still asks.
        Teclar({QStringLiteral("2"), QStringLiteral("<Enter>"), QStringLiteral("20"), QStringLiteral("<Enter>"), QStringLiteral("<Enter>")});
        ASSERT_EQ(buffer(), QStringLiteral("000010,000020"));
        ASSERT_EQ(Focado(), f.edit_codigo);
        EXPECT_TRUE(escNao(f));
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.lb_total->text(), QStringLiteral("TOTAL R$ 31,00"));

        // Closed and paid: nothing is left to ask about.
        Teclar({QStringLiteral("<F9>")});
        ASSERT_EQ(buffer(), QString());
        ASSERT_EQ(valor(QStringLiteral("select count(*) from pdv")), QString::number(++vendas));
        EXPECT_TRUE(escSemPergunta(f));
    }
}

TEST_F(EscVendaDigitada, BalcaoSimSaiEAVendaNaoFechadaVoltaNaAbertura) {
    {
        Tform_pdv_comanda f;
        Mostrar_Ativa(&f);
        Teclar({QStringLiteral("10"), QStringLiteral("<Enter>"), QStringLiteral("<Enter>")});
        ASSERT_EQ(buffer(), QStringLiteral("000010"));
        Teclar({QStringLiteral("11")});
        dialogosTeste().limpar();
        dialogosTeste().responder(true);
        f.img_fechar->click();
        EXPECT_TRUE(dialogosTeste().disse(kMsgSairSemGravar));
        EXPECT_EQ(dialogosTeste().padraoDe(kMsgSairSemGravar), BotaoPadrao::Nao);
        EXPECT_FALSE(f.isVisible());
    }
    // The workstation's buffer is the sale still open: the next opening shows it, and asks again.
    Tform_pdv_comanda f;
    Mostrar_Ativa(&f);
    EXPECT_EQ(f.lb_total->text(), QStringLiteral("TOTAL R$ 12,50"));
    EXPECT_EQ(f.edit_codigo->text(), QString());
    EXPECT_TRUE(escNao(f));
    EXPECT_TRUE(f.isVisible());
}

TEST_F(EscVendaDigitada, ComandaPerguntaSobreProdutoProcuradoNaoLancado) {
    Tform_comanda_restaurante f;
    Mostrar_Ativa(&f);
    // A pad's number looked at is no typing.
    Teclar({QStringLiteral("12"), QStringLiteral("<Enter>")});
    ASSERT_EQ(Focado(), f.edit_codigo);
    Teclar({QStringLiteral("10"), QStringLiteral("<Enter>")});
    ASSERT_EQ(Focado(), f.edit_quantidade);
    EXPECT_TRUE(escNao(f));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.edit_codigo->text(), QStringLiteral("000010"));
    EXPECT_EQ(f.edit_comanda->text(), QStringLiteral("012"));

    // Launched: the pad holds it in the database, and Esc leaves without a word.
    Teclar({QStringLiteral("2"), QStringLiteral("<Enter>")});
    ASSERT_EQ(valor(QStringLiteral("select count(*) from comanda_descricao")), QStringLiteral("1"));
    ASSERT_EQ(Focado(), f.edit_codigo);
    EXPECT_TRUE(escSemPergunta(f));
}

// A pizza kept by the counter's buffer, its headline 120 characters long, comes back at the
// opening over the entry row: the left column keeps its width and the receipt panel stays whole.
TEST_F(EscVendaDigitada, BalcaoComNomeLongoCabeEm1366x768) {
    const QString longo = QStringLiteral("PIZZA GRANDE 1/2 CALABRESA ACEBOLADA COM CATUPIRY ORIGINAL E BORDA RECHEADA 1/2 "
                                         "PORTUGUESA ESPECIAL DA CASA COM OVOS E AZEITONAS");
    ASSERT_GE(longo.size(), 120);
    Tform_pdv_comanda curta;
    curta.resize(1366, 768);
    Mostrar_Ativa(&curta);
    curta.resize(1366, 768);
    const QRect recibo = curta.ListBox1->geometry();
    curta.hide();

    db.executar(QStringLiteral("insert into pdv_descricao_temp (ip, item, codigo, descricao, quantidade, unitario, total) values "
                               "('%1', 1, 'PIZZA', '%2', 1, 115.17, 115.17)")
                    .arg(kNomeEstacaoA, longo));
    Tform_pdv_comanda f;
    f.resize(1366, 768);
    Mostrar_Ativa(&f);
    f.resize(1366, 768);
    ASSERT_EQ(f.lb_caixa->text(), longo);
    EXPECT_EQ(f.ListBox1->geometry(), recibo);
    const QRect centro(f.p_centro->mapTo(&f, QPoint(0, 0)), f.p_centro->size());
    EXPECT_TRUE(QRect(0, 0, 1366, 768).contains(centro));
    for (QWidget *w : {static_cast<QWidget *>(f.ListBox1), static_cast<QWidget *>(f.lb_total), static_cast<QWidget *>(f.lb_caixa)}) {
        const QRect r(w->mapTo(f.p_centro, QPoint(0, 0)), w->size());
        EXPECT_TRUE(f.p_centro->rect().contains(r)) << w->objectName().toStdString();
    }
    // The headline is cut to its box, not drawn past it.
    auto *rotulo = qobject_cast<TRotuloUmaLinha *>(f.lb_caixa);
    ASSERT_NE(rotulo, nullptr);
    EXPECT_LE(rotulo->fontMetrics().horizontalAdvance(rotulo->Texto_Visivel()), rotulo->contentsRect().width());
    EXPECT_TRUE(rotulo->Texto_Visivel().endsWith(QChar(0x2026)));
    EXPECT_EQ(f.lb_total->text(), QStringLiteral("TOTAL R$ 115,17"));
}

} // namespace

namespace {

// Esc over a code half typed, "Não" by Enter or by a click, then the rest of the code: the box
// holds what was typed with the cursor after it, so the rest goes on after it (it was handed back
// selected, and the next key replaced it: "789100" then "0100103" left "100103").
class EscNaoContinuaDigitando : public EscVendaDigitada {
protected:
    ::testing::AssertionResult naoEContinuar(QWidget &f, QLineEdit *caixa, bool clicar) {
        // What the box's entry left to do is done before the operator types.
        QCoreApplication::processEvents();
        Teclar({QStringLiteral("789100")});
        if (caixa->text() != QLatin1String("789100") || caixa->hasSelectedText())
            return ::testing::AssertionFailure() << "digitado: " << caixa->text().toStdString();
        {
            auto enter = clicar ? EnterNaPergunta(QMessageBox::No) : EnterNaPergunta();
            QTest::keyClick(Focado(), Qt::Key_Escape);
            if (!enter.feita()) return ::testing::AssertionFailure() << "Esc não perguntou";
            if (enter.pressionado() != QMessageBox::No) return ::testing::AssertionFailure() << "não foi o Não";
        }
        f.activateWindow();
        if (!QTest::qWaitFor([&] { return f.isActiveWindow() && Focado() == caixa; }, kPrazoTeste))
            return ::testing::AssertionFailure() << "o foco não voltou à caixa";
        if (caixa->hasSelectedText()) return ::testing::AssertionFailure() << "selecionado: " << caixa->selectedText().toStdString();
        if (caixa->cursorPosition() != caixa->text().size()) return ::testing::AssertionFailure() << "cursor em " << caixa->cursorPosition();
        Teclar({QStringLiteral("0100103")});
        if (caixa->text() != QLatin1String("7891000100103")) return ::testing::AssertionFailure() << caixa->text().toStdString();
        return ::testing::AssertionSuccess();
    }
};

} // namespace

TEST_F(EscNaoContinuaDigitando, BalcaoDasDuasEdicoesEComanda) {
    for (const bool clicar : {false, true}) {
        SCOPED_TRACE(clicar ? "clique no Não" : "Enter no Não");
        for (const char *edicao : {"VELKAROFOOD", "VELKAROSTORE"}) {
            SCOPED_TRACE(edicao);
            Variaveis().principal.Edicao_Software = QString::fromLatin1(edicao);
            Tform_pdv_comanda f;
            Mostrar_Ativa(&f);
            ASSERT_EQ(Focado(), f.edit_codigo);
            EXPECT_TRUE(naoEContinuar(f, f.edit_codigo, clicar));
            // The whole code is the bar code of a product: Enter finds it.
            Teclar({QStringLiteral("<Enter>")});
            EXPECT_EQ(f.lb_caixa->text(), QStringLiteral("SUCO DE LARANJA"));
        }
        Tform_comanda_restaurante f;
        Mostrar_Ativa(&f);
        Teclar({QStringLiteral("12"), QStringLiteral("<Enter>")});
        ASSERT_EQ(Focado(), f.edit_codigo);
        EXPECT_TRUE(naoEContinuar(f, f.edit_codigo, clicar));
    }
}
