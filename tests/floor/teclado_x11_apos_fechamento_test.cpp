// Keys typed through the X server under openbox at a scanner's pace, the moment a closing (or a
// question) goes: they come while the window system moves the keyboard from the closing's window
// to the window under it, and while the program destroys the closing. A digit typed then was lost
// ("7896006711117" reached the till as "789606711117", or its Enter never came) and a cut code is
// another product's. Each road is walked several times over, sale after sale, the pointer where
// the operator's mouse rests, over the closing. Run on a private X server with openbox by the
// last test of this file.

#include "floor/apoio_fechamento.h"

#include "apoio_venda_comanda.h"
#include "catalogue/unit_procurar_produtos.h"
#include "floor/unit_comanda_restaurante.h"
#include "floor/unit_comanda_restaurante_fim.h"
#include "floor/unit_pdv_comanda.h"
#include "floor/unit_pdv_comanda_fim.h"
#include "shell/comum/unit_dialogos.h"
#include "support/base/prazo_teste.h"
#include "support/dialogos_teste.h"
#include "support/janelas_teste.h"
#include "support/tela_com_moldura.h"
#include "support/teclado_operador.h"
#include "support/teclado_x11.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QTest>

#include <chrono>
#include <thread>

namespace {

bool Com_Moldura() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

std::string Nome_Do_Foco() { return Focado() ? Focado()->objectName().toStdString() : std::string("-"); }

// `janela` has the keyboard: the window manager has given it the server's focus (Qt may call a
// modal window active before, while the keys still go to the window under it).
bool Com_O_Teclado(QWidget &janela) {
    return QTest::qWaitFor([&] { return janela.windowHandle() && QGuiApplication::focusWindow() == janela.windowHandle(); }, kPrazoTeste);
}

// A scanner's pace: a key every 1.5 ms.
constexpr std::chrono::microseconds kRitmoDoLeitor(1500);

// Closings walked one after the other on each road: a key was lost in about one closing in five.
constexpr int kRodadas = 12;

class TecladoAposFechamento : public FechamentoTeste {
protected:
    void SetUp() override {
        if (!Com_Moldura()) GTEST_SKIP() << "só sob um servidor X com gerenciador de janelas o teclado passa de janela em janela";
        FechamentoTeste::SetUp();
        Preencher_Loja(db.b());
        db.executar(QStringLiteral("update parametros set cd_pedido = 500, cd_pedido_interno = 50"));
        Variaveis().principal.Codigo_Provisorio = -777;
        db.b().pasta().definir(QStringLiteral("porta_imp_caixa"), QStringLiteral("Nenhuma"));
        ASSERT_TRUE(teclado.disponivel());
    }
    void TearDown() override {
        Variaveis().principal.Edicao_Software = QStringLiteral("VELKAROFOOD");
        definirDialogos(&dialogosTeste());
        if (Com_Moldura()) FechamentoTeste::TearDown();
    }

    // F9 opens the closing; once it has the keyboard the pointer goes over it and `teclas` come
    // from the scanner's own keyboard (F1, Enter and the next keys). True once `pronto` holds
    // after the closing.
    template <class Fim> bool Fechar(const QStringList &teclas, const std::function<bool()> &pronto) {
        std::thread leitor;
        auto fechamento = Quando_Abrir<Fim>([&](Fim &fim) {
            ASSERT_TRUE(Com_O_Teclado(fim));
            ASSERT_TRUE(QTest::qWaitFor([&] { return Focado() == fim.edit_recebido; }, kPrazoTeste));
            teclado.Mover_Ponteiro(fim.frameGeometry().center());
            leitor = TecladoX11::Digitar_Aos_Poucos(QStringList{QStringLiteral("<F1>"), QStringLiteral("<Enter>")} + teclas, kRitmoDoLeitor);
        });
        teclado.Digitar({QStringLiteral("<F9>")});
        const bool ok = QTest::qWaitFor([&] { return fechamento.usado() && pronto(); }, kPrazoTeste);
        if (leitor.joinable()) leitor.join();
        fechamento.cancelar();
        return ok;
    }

    QString Itens_Da_Venda() {
        return valor(QStringLiteral("select list(trim(codigo) || ':' || cast(total as numeric(9,2)), ',') from "
                                    "(select * from pdv_descricao_temp where ip = '%1' order by item)")
                         .arg(kNomeEstacaoA));
    }

    TecladoX11 teclado;
};

class TillAposFechamento : public TecladoAposFechamento, public ::testing::WithParamInterface<const char *> {};

} // namespace

// The till of both editions, sale after sale: F1, Enter and the next customer's code with its
// Enter, at a scanner's pace. Each code reaches "Código:" whole and its product goes into the next
// sale (on the shop's till, "Registrar produto após ENTER…" ticked, at the code's Enter; on the
// food edition's counter at the quantity's Enter); nothing is searched.
TEST_P(TillAposFechamento, CadaCodigoLidoLogoAposOFechamentoChegaInteiro) {
    const bool loja = QLatin1String(GetParam()) == QLatin1String("VELKAROSTORE");
    Variaveis().principal.Edicao_Software = QString::fromLatin1(GetParam());
    if (loja) db.b().pasta().definir(QStringLiteral("LANCAR_PRODUTO_NO_ENTER_PDV"), QStringLiteral("1"));
    Tform_pdv_comanda f;
    Mostrar_Ativa(&f);
    const QStringList enter = loja ? QStringList{QStringLiteral("<Enter>")} : QStringList{QStringLiteral("<Enter>"), QStringLiteral("<Enter>")};
    teclado.Digitar(QStringList{QStringLiteral("10")} + enter);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Itens_Da_Venda() == QLatin1String("000010:12.50"); }, kPrazoTeste)) << Itens_Da_Venda().toStdString();
    QStringList buscas;
    auto busca = Quando_Abrir<Tform_procurar_produtos>(
        [&](Tform_procurar_produtos &p) {
            buscas << f.edit_codigo->text();
            p.reject();
        },
        UsoTratador::Opcional);
    const QString codigo = loja ? QStringLiteral("7891000100103") : QStringLiteral("000020");
    for (int venda = 1; venda <= kRodadas; ++venda) {
        SCOPED_TRACE("venda " + std::to_string(venda));
        const bool pronto = Fechar<Tform_pdv_comanda_fim>(QStringList{codigo} + enter, [&] {
            return (Itens_Da_Venda() == QLatin1String("000020:6.00") && f.edit_codigo->text().isEmpty() && Focado() == f.edit_codigo) ||
                   !buscas.isEmpty();
        });
        ASSERT_TRUE(buscas.isEmpty()) << "procurado: \"" << buscas.join('|').toStdString() << "\"";
        ASSERT_TRUE(pronto) << "venda: " << Itens_Da_Venda().toStdString() << ", Código: \"" << f.edit_codigo->text().toStdString()
                            << "\", foco em " << Nome_Do_Foco();
    }
    EXPECT_EQ(valor(QStringLiteral("select count(*) from pdv")), QString::number(kRodadas));
    EXPECT_EQ(f.lb_total->text(), QStringLiteral("TOTAL R$ 6,00"));
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join('|').toStdString();
    busca.cancelar();
}

INSTANTIATE_TEST_SUITE_P(Edicoes, TillAposFechamento, ::testing::Values("VELKAROFOOD", "VELKAROSTORE"));

// The order pad, pad after pad: F1, Enter and the next pad's number with its Enter at a scanner's
// pace as the closing goes; the next pad opens with the focus in "Código:".
TEST_F(TecladoAposFechamento, CadaNumeroDeComandaDigitadoLogoAposOFechamentoChegaInteiro) {
    Tform_comanda_restaurante f;
    Mostrar_Ativa(&f);
    ASSERT_EQ(Focado(), f.edit_comanda);
    teclado.Digitar({QStringLiteral("15"), QStringLiteral("<Enter>")});
    for (int n = 15; n < 15 + kRodadas; ++n) {
        SCOPED_TRACE("comanda " + std::to_string(n));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Focado() == f.edit_codigo; }, kPrazoTeste)) << "foco em " << Nome_Do_Foco();
        teclado.Digitar({QStringLiteral("10"), QStringLiteral("<Enter>"), QStringLiteral("<Enter>")});
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.lb_total->text() == QLatin1String("TOTAL R$ 12,50"); }, kPrazoTeste))
            << f.lb_total->text().toStdString();
        const QString proxima = QStringLiteral("%1").arg(n + 1, 3, 10, QLatin1Char('0'));
        const bool pronto = Fechar<Tform_comanda_restaurante_fim>({QString::number(n + 1), QStringLiteral("<Enter>")}, [&] {
            return f.edit_comanda->text() == proxima && Focado() == f.edit_codigo;
        });
        ASSERT_TRUE(pronto) << "Comanda: \"" << f.edit_comanda->text().toStdString() << "\", Código: \"" << f.edit_codigo->text().toStdString()
                            << "\", foco em " << Nome_Do_Foco() << ", comandas " << valor(QStringLiteral("select list(trim(numero) || ':' || aberto) from comanda")).toStdString()
                            << ", " << dialogosTeste().textos().join('|').toStdString();
        EXPECT_EQ(valor(QStringLiteral("select aberto from comanda where numero = '%1'").arg(n, 3, 10, QLatin1Char('0'))), QStringLiteral("0"));
    }
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join('|').toStdString();
}

// A question answered with Enter while the operator goes on typing: Esc on the counter with
// "789100" in "Código:", then Enter ("Não") and "0100103" at a scanner's pace into the question:
// each time the code box holds "7891000100103", the cursor after it.
TEST_F(TecladoAposFechamento, OQueSeDigitaAoResponderAPerguntaChegaACaixa) {
    TDialogosTela real;
    definirDialogos(&real);
    Tform_pdv_comanda f;
    Mostrar_Ativa(&f);
    for (int vez = 1; vez <= kRodadas; ++vez) {
        SCOPED_TRACE("vez " + std::to_string(vez));
        f.edit_codigo->clear();
        std::thread leitor;
        auto pergunta = Quando_Abrir<QMessageBox>([&](QMessageBox &m) {
            ASSERT_TRUE(Com_O_Teclado(m));
            teclado.Mover_Ponteiro(m.frameGeometry().center());
            leitor = TecladoX11::Digitar_Aos_Poucos({QStringLiteral("<Enter>"), QStringLiteral("0100103")}, kRitmoDoLeitor);
        });
        teclado.Digitar({QStringLiteral("789100"), QStringLiteral("<Esc>")});
        const bool pronto = QTest::qWaitFor([&] { return pergunta.usado() && f.edit_codigo->text().size() >= 13; }, kPrazoTeste);
        if (leitor.joinable()) leitor.join();
        pergunta.cancelar();
        ASSERT_TRUE(pronto) << "Código: \"" << f.edit_codigo->text().toStdString() << "\"";
        ASSERT_EQ(f.edit_codigo->text(), QStringLiteral("7891000100103"));
        EXPECT_EQ(f.edit_codigo->cursorPosition(), 13);
        ASSERT_TRUE(f.isVisible());
    }
}

// The tests above on a private X server where openbox gives the keyboard from window to window.
TEST(TecladoAposFechamentoComMoldura, SobOGerenciadorDeJanelas) {
    if (Com_Moldura()) GTEST_SKIP() << "já sob o gerenciador de janelas";
    TelaComMoldura tela;
    ASSERT_TRUE(tela.iniciar(1366, 768, kPrazoTeste)) << tela.erro().toStdString();
    QString saida;
    const int codigo = tela.executar(QCoreApplication::applicationFilePath(),
                                     {QStringLiteral("--gtest_filter=Edicoes/TillAposFechamento.*:TecladoAposFechamento.*"),
                                      QStringLiteral("--gtest_color=no")},
                                     &saida, 3 * kPrazoTeste);
    EXPECT_EQ(codigo, 0) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("[  PASSED  ] 4 tests"))) << saida.toStdString();
}
