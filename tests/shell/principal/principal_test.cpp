// The main window after the start-up, in each edition: status line, logo, the button row, the
// edition's centre panel with its tiles; a picture of each is left in the build folder.

#include "shell/apoio/inicio_apoio.h"
#include "shell/principal/registro_telas.h"
#include "support/telas_teste.h"
#include "shell/apoio/login_apoio.h"

#include "shell/controles/unit_sombra.h"
#include "shell/principal/navegacao.h"
#include "support/base/prazo_teste.h"

#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {
QStringList titulosDosBlocos(QFrame *painel) {
    QStringList t;
    for (QLabel *l : painel->findChildren<QLabel *>(QStringLiteral("titulo_bloco"))) t << l->text();
    return t;
}

class Principal : public InicioTeste {
protected:
    void mostrar() {
        ASSERT_TRUE(criar()) << dialogosTeste().textos().join('\n').toStdString();
        principal->resize(1500, 768);
        Responder_Login_Quando_Abrir();
        principal->show();
        QSignalSpy pronto(principal.get(), &Tform_principal::inicioConcluido);
        ASSERT_TRUE(pronto.wait(kPrazoTeste));
    }
};
} // namespace

TEST_F(Principal, EdicaoFoodPorPadrao) {
    prepararInstalacao();
    pasta.ini().DeleteKey(kSecaoIni, QStringLiteral("SOFTWARE"));
    mostrar();
    const TVarPrincipal &p = Variaveis().principal;
    EXPECT_EQ(p.Edicao_Software, QStringLiteral("VELKAROFOOD"));
    EXPECT_EQ(p.Nome_Software, QStringLiteral("VelkaroFood"));
    EXPECT_FALSE(p.Modo_Revenda);
    EXPECT_TRUE(principal->isEnabled());
    EXPECT_TRUE(principal->p_centro_food->isVisible());
    EXPECT_FALSE(principal->p_centro_store->isVisible());
    EXPECT_TRUE(principal->lb_status->isVisible());
    // A fresh installation has no iFood credentials: iFood stays off and the label says so.
    EXPECT_EQ(principal->lb_status->text(), QStringLiteral("ifood desligado: sem credenciais"));
    EXPECT_EQ(principal->p_centro_food->size(), QSize(875, 446));
    const QStringList t = titulosDosBlocos(principal->p_centro_food);
    EXPECT_EQ(t.size(), 18);
    EXPECT_TRUE(t.contains(QStringLiteral("MESAS")));
    EXPECT_TRUE(t.contains(QStringLiteral("NOTA FISCAL ELETRÔNICA ")));
    ASSERT_EQ(principal->botoes.size(), 9u);
    EXPECT_EQ(principal->botoes.front()->text(), QStringLiteral("Cadastros (1)"));
    EXPECT_EQ(principal->botoes.back()->text(), QStringLiteral("Encerrar (9)"));
    for (QPushButton *b : principal->botoes) EXPECT_EQ(b->y(), 152);
    EXPECT_TRUE(principal->lb_software->text().startsWith(QStringLiteral("VelkaroFood - compilação: ")));
    EXPECT_TRUE(principal->lb_software->text().contains(QStringLiteral("   -   MOVIMENTO FECHADO  - IP: ")));
    // Nothing to reach, nothing reported missing.
    EXPECT_FALSE(principal->lb_sem_internet->isVisible());
    fotografar(QStringLiteral("principal_food.png"));
}

// The centre panel sits where the centring rule puts it, at every size: (height − 446) / 2 and
// 255 when that is below 200; (width − 875) / 2, halves away from zero.
TEST_F(Principal, PainelCentralPelaRegraDeCentralizacao) {
    prepararInstalacao();
    mostrar();
    const struct { int w, h, topo, esquerda; } casos[] = {
        {1500, 768, 255, 313}, {1920, 1080, 317, 523}, {1024, 768, 255, 75}, {1280, 1024, 289, 203}, {1366, 900, 227, 246},
    };
    for (const auto &c : casos) {
        principal->resize(c.w, c.h);
        QCoreApplication::processEvents();
        ASSERT_EQ(principal->size(), QSize(c.w, c.h));
        EXPECT_EQ(principal->p_centro_food->pos(), QPoint(c.esquerda, c.topo)) << c.w << "x" << c.h;
        EXPECT_EQ(principal->p_centro_store->pos(), QPoint(c.esquerda, c.topo)) << c.w << "x" << c.h;
        EXPECT_EQ(principal->logomarca->x(), left_centro(c.w, principal->logomarca->width()));
        EXPECT_EQ(principal->img_velkaro->y(), -500);
    }
    principal->resize(1024, 768);
    QCoreApplication::processEvents();
    EXPECT_TRUE(principal->img_1024x768->isVisible());
    EXPECT_FALSE(principal->img_velkaro->isVisible());
    principal->resize(1500, 768);
    QCoreApplication::processEvents();
    EXPECT_FALSE(principal->img_1024x768->isVisible());
    EXPECT_TRUE(principal->img_velkaro->isVisible());
}

TEST_F(Principal, EdicaoStoreEMesasComoCartoes) {
    prepararInstalacao();
    pasta.definir(QStringLiteral("SOFTWARE"), QStringLiteral("STORE"));
    pasta.definir(QStringLiteral("SUPORTE_NOME"), QStringLiteral("Suporte Velkaro"));
    pasta.definir(QStringLiteral("SUPORTE_TELEFONE"), QStringLiteral("(11) 4000-0000"));
    mostrar();
    EXPECT_EQ(Variaveis().principal.Edicao_Software, QStringLiteral("VELKAROSTORE"));
    EXPECT_EQ(Variaveis().principal.Painel_Centro, QStringLiteral("p_centro_store"));
    EXPECT_FALSE(principal->p_centro_food->isVisible());
    EXPECT_TRUE(principal->p_centro_store->isVisible());
    EXPECT_FALSE(principal->lb_status->isVisible());
    const QStringList t = titulosDosBlocos(principal->p_centro_store);
    EXPECT_EQ(t.size(), 15);
    EXPECT_TRUE(t.contains(QStringLiteral("PEDIDO DE VENDA")));
    EXPECT_EQ(principal->lb_suporte->text(), QStringLiteral(":: Suporte Velkaro - (11) 4000-0000 ::"));
    EXPECT_TRUE(principal->lb_software->text().startsWith(QStringLiteral("VelkaroSTORE - compilação: ")));
    fotografar(QStringLiteral("principal_store.png"));
}

TEST_F(Principal, RevendaComNomeProprioFicaNaEdicaoFood) {
    prepararInstalacao();
    pasta.definir(QStringLiteral("SOFTWARE"), QStringLiteral("STORE"));
    pasta.definir(QStringLiteral("LABEL_MESAS"), QStringLiteral("0"));
    marcar(QStringLiteral("rev.dll"));
    QFile f(pasta.arquivo(QStringLiteral("nm_default.dll")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Sistema Parceiro\nsegunda linha\n");
    f.close();
    mostrar();
    EXPECT_EQ(Variaveis().principal.Nome_Software, QStringLiteral("Sistema Parceiro"));
    EXPECT_TRUE(Variaveis().principal.Modo_Revenda);
    EXPECT_EQ(Variaveis().principal.Edicao_Software, QStringLiteral("VELKAROFOOD"));
    EXPECT_TRUE(principal->p_centro_food->isVisible());
    EXPECT_EQ(principal->lb_mesas->text(), QStringLiteral("CARTÕES"));
}

TEST_F(Principal, MovimentoAbertoNaLinhaDeStatus) {
    prepararInstalacao();
    {
        TArmazemMovimento a;
        EnderecoBanco e;
        e.caminho = pasta.arquivo(QStringLiteral("banco.fdb"));
        a.Abrir(e, QStringLiteral("SYSDBA"), {});
        TEstadoMovimento m;
        m.movimento_aberto = 1;
        m.data_movimento = QDateTime(QDate(2025, 3, 3), QTime(21, 0));
        a.Gravar_Estado(m);
    }
    // A day of an earlier date: the login offers its closing, with the captions kept for it.
    TelasGravadas telas({QStringLiteral("Tform_encerramento_caixa")});
    mostrar();
    EXPECT_TRUE(Variaveis().movimento.Movimento_Aberto);
    EXPECT_TRUE(Variaveis().principal.Texto_Status.endsWith(QStringLiteral("   -   Data Mov.: 03/03/2025")));
    EXPECT_EQ(telas.abertas, QStringList{QStringLiteral("Tform_encerramento_caixa")});
    EXPECT_EQ(Servicos_Dia().lb_encerramento, QStringLiteral("Encerramento do caixa de segunda-feira"));
    EXPECT_TRUE(Servicos_Dia().lb_data_nova.startsWith(QStringLiteral("(") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
}

TEST(Sombras, OpacidadeRestabelecidaAcadaExibicaoEEscEsconde) {
    Criar_Sombras();
    Tform_sombra *s = Sombra(2);
    ASSERT_NE(s, nullptr);
    s->show();
    EXPECT_EQ(s->opacidade(), 220);
    s->definirOpacidade(240);
    s->hide();
    s->show();
    EXPECT_EQ(s->opacidade(), 220);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(s, &esc);
    EXPECT_FALSE(s->isVisible());
    Tform_sombra *opaca = Sombra(7);
    opaca->show();
    EXPECT_EQ(opaca->opacidade(), 255);
    QCoreApplication::sendEvent(opaca, &esc);
    EXPECT_TRUE(opaca->isVisible());
    Liberar_Sombras();
    EXPECT_EQ(Sombra(1), nullptr);
}
