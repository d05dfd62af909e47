// The scheduler's connection warning ("Computador sem conexão com internet.") comes up while the
// operator is at a table's closing: the keys typed meanwhile (F1 for cash, Enter to confirm) are
// the closing's, where the window system sends them (the window that holds the keyboard), and the
// warning stays on screen until it is answered.
#include "floor/apoio_fechamento.h"

#include "floor/telas.h"
#include "online_orders/agendador.h"
#include "shell/principal/navegacao.h"
#include "shell/principal/unit_msg_AVISO.h"
#include "shell/registro/gravar_registro.h"
#include "support/base/prazo_teste.h"
#include "support/servidor_tcp_teste.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

namespace {

class AvisoDuranteFechamento : public FechamentoTeste {
protected:
    void SetUp() override {
        FechamentoTeste::SetUp();
        diaAberto(QDate::currentDate());
        Modo_Nuvem().Data_Servidor = QDateTime::currentDateTime();
        db.executar(QStringLiteral("delete from produtos_vendidos"));
        db.executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, estoque, venda, custo) values (1, '10', 'X-BURGER', 10, 30, 12)"));
        db.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, total, tx_servico, obs, "
                                   "pago) values (1001, %1, '10', 'X-BURGER', 2, 30, 60, 0, '', 0)")
                        .arg(kPedido));
        ASSERT_NO_FATAL_FAILURE(entrarComoSupervisora());
        db.b().pasta().definir(QStringLiteral("porta_imp_caixa"), QStringLiteral("Nenhuma"));
        db.b().pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("IMP"));
        // No internet: the site the internet test asks does not answer.
        db.b().pasta().definir(QStringLiteral("SITE_INTERNET"), QStringLiteral("http://127.0.0.1:%1/").arg(ServidorTcpTeste::portaFechada()));
        Modo_Nuvem().Nivel_Replicacao = 2;
        Reiniciar_Agendador();
        Agendador_Vars().Minutos_Internet = 5;
        Reiniciar_Salao();
        dialogosTeste().limpar();
    }
    void TearDown() override {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *a = qobject_cast<Tform_tela_AVISO *>(w)) a->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Reiniciar_Agendador();
        Reiniciar_Salao();
        FechamentoTeste::TearDown();
    }
    static void teclar(QWindow *janela, int tecla) {
        QCoreApplication::postEvent(janela, new QKeyEvent(QEvent::KeyPress, tecla, Qt::NoModifier));
        QCoreApplication::postEvent(janela, new QKeyEvent(QEvent::KeyRelease, tecla, Qt::NoModifier));
    }
};

} // namespace

TEST_F(AvisoDuranteFechamento, TeclasDigitadasComOAvisoNaTelaVaoParaOFechamento) {
    Tform_mesas *mapa = Form_Mesas();
    mapa->show();
    mapa->Combo_Mesa->setEditText(QStringLiteral("12"));
    mapa->Combo_MesaExit();
    QPointer<Tform_mesas_fim> fechamento;
    QString janelaDasTeclas;
    Quando_Abrir<Tform_mesas_fim>([&](Tform_mesas_fim &f) {
        fechamento = &f;
        // The scheduler's tick while the closing is on screen: the internet test fails.
        Timer_1segundo_Tick();
    });
    Quando_Abrir<Tform_tela_AVISO>([&](Tform_tela_AVISO &) {
        // The operator goes on typing: the keys go to the window that holds the keyboard.
        QDeadlineTimer prazo(kPrazoTeste);
        while (!prazo.hasExpired() && (!fechamento || QGuiApplication::focusWindow() != fechamento->windowHandle()))
            QTest::qWait(20);
        QWindow *janela = QGuiApplication::focusWindow();
        janelaDasTeclas = janela ? janela->objectName() : QString();
        teclar(janela, Qt::Key_F1);
        teclar(janela, Qt::Key_Return);
    });
    // Should the keys be lost, the closing is left after the wait, so that the test ends.
    QTimer::singleShot(3 * kPrazoTeste, [&] {
        if (fechamento && fechamento->isVisible()) fechamento->reject();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *a = qobject_cast<Tform_tela_AVISO *>(w)) a->reject();
    });
    QTest::keyClick(mapa->edit_Codigo, Qt::Key_F9);
    Encerrar_Tratadores_Janela();
    // The closing is gone; the warning now stands over the tables map, where the operator is back.
    auto avisoAberto = [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *a = qobject_cast<Tform_tela_AVISO *>(w); a && a->isVisible()) return a;
        return static_cast<Tform_tela_AVISO *>(nullptr);
    };
    QDeadlineTimer prazo(kPrazoTeste);
    while (!prazo.hasExpired() && !(avisoAberto() && avisoAberto()->windowHandle()->transientParent() == mapa->windowHandle()))
        QTest::qWait(20);
    ASSERT_NE(avisoAberto(), nullptr);
    EXPECT_EQ(avisoAberto()->windowHandle()->transientParent(), mapa->windowHandle());
    mapa->hide();
    EXPECT_EQ(db.valor(QStringLiteral("select trim(status) from mesas where cd_pedido = %1").arg(kPedido)), QStringLiteral("FECHADO"))
        << "keys went to " << janelaDasTeclas.toStdString() << "\n" << dialogosTeste().textos().join(QLatin1Char('\n')).toStdString();
    // The warning is still there, for the operator to read and answer, and the scheduler knows it.
    Tform_tela_AVISO *aviso = avisoAberto();
    ASSERT_NE(aviso, nullptr);
    EXPECT_FALSE(aviso->p_msg1->isHidden());
    EXPECT_TRUE(Navegacao_Vars().Aviso_Internet_Aberto);
    aviso->bt_ok->click();
    EXPECT_FALSE(Navegacao_Vars().Aviso_Internet_Aberto);
    EXPECT_EQ(db.valor(QStringLiteral("select count(*) from LOG where nome = '1 - computador sem internet'")), QStringLiteral("1"));
}
