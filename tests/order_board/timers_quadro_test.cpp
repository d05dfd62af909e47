// The board's timers and bulk actions on a seeded day: deliveries confirmed in the couriers' app
// taken from the cloud rows (one order already set back to waiting, a local failure forced
// between rows), the refresh pause, counters and blinking panels, "Confirmar todos pedidos" and
// "Cancelar todos pedidos" against the fake iFood with an error, and the app pause switch with
// the cloud up and down and a pause text holding quotes.

#include "order_board/apoio_menu.h"

#include "order_board/status_pedido.h"
#include "order_board/timers_quadro.h"
#include "shell/principal/navegacao.h"

#include <QCheckBox>
#include <QEnterEvent>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QSqlDatabase>
#include <QTest>

namespace {

class TimersQuadro : public MenuPedidos {
protected:
    void entregueNoApp(const QString &onde) {
        nuvem(QStringLiteral("update app_pedidos set visivel=1, status_entrega='2 - ENTREGUE' where ") + onde);
    }
    QString nuvemEntrega(const QString &onde) {
        return nuvem(QStringLiteral("select concat_ws('|', status_entrega, status) from app_pedidos where ") + onde);
    }
    static QString confirmar(const QString &id) { return QStringLiteral("/order/v1.0/orders/%1/confirm").arg(id); }
    static QString cancelar(const QString &id) { return QStringLiteral("/order/v1.0/orders/%1/requestCancellation").arg(id); }
};

} // namespace

TEST_F(TimersQuadro, EntregasDoAppDoEntregadorComFalhaLocalNoMeio) {
    pedido(130, 30, QStringLiteral("5 - SAIU PARA ENTREGA"), QStringLiteral("APP"));
    pedido(131, 31, QStringLiteral("5 - SAIU PARA ENTREGA"));
    pedido(132, 32, QStringLiteral("5 - SAIU PARA ENTREGA"));
    // 107 out for delivery, 106 set back to waiting, the app order 130 by its app number (930).
    entregueNoApp(QStringLiteral("cd_entrega in (106, 107, 131, 132) or cd_pedido=930"));
    // The local update of 131 fails.
    db.executar(QStringLiteral("create exception e_teste 'falha forçada'"));
    db.executar(QStringLiteral("create trigger t_teste for pedidos before update as begin if (new.cd_entrega = 131) then exception e_teste; end"));

    // Ctrl held: the tick does nothing.
    Quadro_Vars().Pausa_Atualizacao = true;
    form->Timer1Timer();
    EXPECT_EQ(nuvemEntrega(QStringLiteral("cd_entrega=107")), QStringLiteral("2 - ENTREGUE|1 - ABERTO"));
    Quadro_Vars().Pausa_Atualizacao = false;

    form->Timer1Timer();
    EXPECT_FALSE(dialogosTeste().mensagens().empty());
    // Rows in cloud order (cd_pedido): 806 (106), 807 (107), 831 (131) fails, 832 (132) and 930 wait.
    EXPECT_EQ(status(106), QStringLiteral("4.1 - AGUARDANDO INICIO ENTREGA"));
    EXPECT_EQ(nuvemEntrega(QStringLiteral("cd_entrega=106")), QStringLiteral("2.1 - ENTREGUE|6 - PEDIDO ENTREGUE"));
    EXPECT_EQ(status(107), QStringLiteral("6 - PEDIDO ENTREGUE"));
    EXPECT_EQ(nuvemEntrega(QStringLiteral("cd_entrega=107")), QStringLiteral("2.1 - ENTREGUE|6 - PEDIDO ENTREGUE"));
    EXPECT_EQ(status(131), QStringLiteral("5 - SAIU PARA ENTREGA"));
    EXPECT_EQ(nuvemEntrega(QStringLiteral("cd_entrega=131")), QStringLiteral("2 - ENTREGUE|1 - ABERTO"));
    EXPECT_EQ(nuvemEntrega(QStringLiteral("cd_entrega=132")), QStringLiteral("2 - ENTREGUE|1 - ABERTO"));

    // Once the local database takes it, the next tick applies what was left.
    db.executar(QStringLiteral("drop trigger t_teste"));
    form->Timer1Timer();
    for (const qint64 cd : {130, 131, 132}) EXPECT_EQ(status(cd), QStringLiteral("6 - PEDIDO ENTREGUE")) << cd;
    EXPECT_EQ(nuvemEntrega(QStringLiteral("cd_pedido=930")), QStringLiteral("2.1 - ENTREGUE|6 - PEDIDO ENTREGUE"));
    EXPECT_EQ(form->modelos[Aba_Saiu]->Linha(QStringLiteral("132")), -1);
}

TEST_F(TimersQuadro, ContadoresPiscamEPaginaInicial) {
    Navegacao_Vars().Aba_Inicial_Pedidos = 0;
    form->Timer_ifoodTimer();
    // paineis: iFood, App, waiting to leave, ready.
    EXPECT_EQ(form->paineis[3]->text(), QStringLiteral("Pedidos prontos (2)"));
    EXPECT_TRUE(form->paineis[3]->isVisible());
    EXPECT_EQ(form->paineis[2]->text(), QStringLiteral("Aguardando saída (1)"));
    EXPECT_EQ(form->paineis[1]->text(), QStringLiteral("Pedidos App (2)"));
    EXPECT_EQ(form->paineis[0]->text(), QStringLiteral("Pedidos ifood (1)"));
    // iFood wins over the app.
    EXPECT_EQ(Navegacao_Vars().Aba_Inicial_Pedidos, int(Aba_Ifood));
    const bool app = form->paineis[1]->isVisible(), ifood = form->paineis[0]->isVisible();
    form->Timer_ifoodTimer();
    EXPECT_NE(form->paineis[1]->isVisible(), app);
    EXPECT_NE(form->paineis[0]->isVisible(), ifood);
    // The counters keep going during the pause; nothing waiting hides the panels.
    Quadro_Vars().Pausa_Atualizacao = true;
    db.executar(QStringLiteral("update ifood_pedidos set status='2 - CONFIRMADO'"));
    db.executar(QStringLiteral("update pedidos set status='6 - PEDIDO ENTREGUE' where status starting with '4'"));
    nuvem(QStringLiteral("update app_pedidos set status='03 - CONFIRMADO'"));
    form->Timer_ifoodTimer();
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(form->paineis[i]->isVisible()) << i;

    // The ready lists follow their switches.
    Quadro_Vars().Pausa_Atualizacao = false;
    form->sw_atualizacao_prontos->setChecked(false);
    form->Timer2Timer();
    EXPECT_GE(form->modelos[Aba_Prontos]->Linha(QStringLiteral("104")), 0);
    form->sw_atualizacao_prontos->setChecked(true);
    form->Timer2Timer();
    EXPECT_EQ(form->modelos[Aba_Prontos]->Linha(QStringLiteral("104")), -1);
}

// A list reloaded by a step (an order made ready, one sent to wait for its courier) brings the
// header's counter with it, without waiting for the counters' tick.
TEST_F(TimersQuadro, ContadoresAcompanhamAsListasRecarregadas) {
    form->Timer_ifoodTimer();
    ASSERT_EQ(form->paineis[3]->text(), QStringLiteral("Pedidos prontos (2)"));
    ASSERT_EQ(form->paineis[2]->text(), QStringLiteral("Aguardando saída (1)"));
    pedido(140, 40, QStringLiteral("4 - PRONTO"));
    form->Atualizar_Aba(Aba_Prontos);
    EXPECT_EQ(form->paineis[3]->text(), QStringLiteral("Pedidos prontos (3)"));
    EXPECT_TRUE(form->paineis[3]->isVisible());
    db.executar(QStringLiteral("update pedidos set status='4.1 - AGUARDANDO INICIO ENTREGA' where cd_entrega=140"));
    form->Atualizar_Aba(Aba_Aguardando_Saida);
    EXPECT_EQ(form->paineis[3]->text(), QStringLiteral("Pedidos prontos (2)"));
    EXPECT_EQ(form->paineis[2]->text(), QStringLiteral("Aguardando saída (2)"));
    db.executar(QStringLiteral("update pedidos set status='6 - PEDIDO ENTREGUE' where status starting with '4'"));
    form->Atualizar_Quadro();
    EXPECT_FALSE(form->paineis[3]->isVisible());
    EXPECT_FALSE(form->paineis[2]->isVisible());
}

TEST_F(TimersQuadro, ConfirmarTodosComErroDoIfood) {
    Variaveis().ifood.Ifood_Ativo = true;
    dialogosTeste().responder(false);
    form->bt_confirmar_todosClick();
    EXPECT_TRUE(caminhosIfood().empty());

    ifood.responder(confirmar(QStringLiteral("IF-9")), resposta(500));
    dialogosTeste().responder(true);
    form->bt_confirmar_todosClick();
    EXPECT_EQ(caminhosIfood(), std::vector<QString>{confirmar(QStringLiteral("IF-9"))});
    EXPECT_TRUE(form->bt_confirmar_todos->isEnabled());
    EXPECT_EQ(local(QStringLiteral("select trim(status) from ifood_pedidos where orderid='IF-9'")), QStringLiteral("1 - ABERTO"));
    EXPECT_GT(dialogosTeste().mensagens().size(), 1u);
}

TEST_F(TimersQuadro, CancelarTodosComPermissaoMotivoEErroNoMeio) {
    Variaveis().ifood.Ifood_Ativo = true;
    QStringList pedidos;
    form->Autorizar = [&](const QString &codigo) {
        pedidos << codigo;
        return false;
    };
    form->bt_cancelar_todosClick();
    EXPECT_EQ(pedidos, QStringList{QStringLiteral("80.2.")});
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
    form->Autorizar = [](const QString &) { return true; };
    form->Escolher_Motivo_Ifood = [] { return QStringLiteral("506"); };

    inserir(QStringLiteral("ifood_pedidos"), {{QStringLiteral("ORDERID"), QStringLiteral("IF-10")}, {QStringLiteral("STATUS"), QStringLiteral("1 - ABERTO")},
                                              {QStringLiteral("HORA"), QTime(19, 30)}});
    ifood.responder(cancelar(QStringLiteral("IF-9")), resposta(202));
    ifood.responder(cancelar(QStringLiteral("IF-10")), resposta(500));
    dialogosTeste().responder(true);
    form->bt_cancelar_todosClick();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Tem certeza que deseja cancelar todos os pedidos? ")));
    EXPECT_EQ(caminhosIfood(), (std::vector<QString>{cancelar(QStringLiteral("IF-9")), cancelar(QStringLiteral("IF-10"))}));
    EXPECT_EQ(ifood.pedidos().front().corpo, QByteArray("{\"reason\": \"\",\"cancellationCode\": \"506\"}"));
    EXPECT_EQ(local(QStringLiteral("select list(trim(orderid)||'='||trim(status), ',') from (select * from ifood_pedidos order by orderid)")),
              QStringLiteral("IF-10=1 - ABERTO,IF-8=2 - CONFIRMADO,IF-9=3 - CANCELADO"));
    EXPECT_TRUE(form->bt_cancelar_todos->isEnabled());

    // Nothing open any more: after the permission, nothing happens and nothing is shown.
    db.executar(QStringLiteral("update ifood_pedidos set status='3 - CANCELADO'"));
    dialogosTeste().limpar();
    form->bt_cancelar_todosClick();
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
}

TEST_F(TimersQuadro, PausaDoAppComNuvemEForaDela) {
    const QString texto = QStringLiteral("Fechado \"hoje\", volta d'aqui a pouco");
    form->Pedir_Texto_Pausa = [&](bool *ok) {
        *ok = true;
        return texto;
    };
    form->sw_pausar_app->click();
    EXPECT_TRUE(form->sw_pausar_app->isChecked());
    EXPECT_EQ(nuvem(QStringLiteral("select concat_ws('|', loja_em_pausa, MSG_LOJA_PAUSA) from app_parametros")), QStringLiteral("1|") + texto);
    EXPECT_EQ(form->lb_loja_app->text(), texto);
    EXPECT_FALSE(form->lb_loja_app->isHidden());

    // A new board shows the stored state.
    form = std::make_unique<Tform_pedidos>();
    form->show();
    QApplication::processEvents();
    EXPECT_TRUE(form->sw_pausar_app->isChecked());
    EXPECT_EQ(form->lb_loja_app->text(), texto);

    form->sw_pausar_app->click();
    EXPECT_EQ(nuvem(QStringLiteral("select loja_em_pausa from app_parametros")), QStringLiteral("0"));
    EXPECT_TRUE(form->lb_loja_app->isHidden());

    // The cloud down: the switch turns, nothing is written.
    QSqlDatabase::database(kNuvem, false).close();
    form->sw_pausar_app->click();
    EXPECT_TRUE(form->sw_pausar_app->isChecked());
    QSqlDatabase::database(kNuvem);
    EXPECT_EQ(nuvem(QStringLiteral("select loja_em_pausa from app_parametros")), QStringLiteral("0"));
}

TEST_F(TimersQuadro, EstacaoSoNuvemVeOStatusGravadoEmOutraEstacao) {
    // Another workstation (local and cloud) sets the ready step: its write reaches the cloud copy.
    inserirNuvem(QStringLiteral("pedidos"), {{QStringLiteral("ORDERID"), QStringLiteral("101")}, {QStringLiteral("CD_ENTREGA"), 101},
                                             {QStringLiteral("NUMERO_ENTREGA"), 3}, {QStringLiteral("CLIENTE"), QStringLiteral("Cliente 101")},
                                             {QStringLiteral("STATUS"), QStringLiteral("1 - ABERTO")},
                                             {QStringLiteral("DATA"), QDate::currentDate()}, {QStringLiteral("HORA"), QTime(0, 0, 1)},
                                             {QStringLiteral("HORA_FIM"), QTime(0, 0, 2)}});
    inserirNuvem(QStringLiteral("pedidos"), {{QStringLiteral("ORDERID"), QStringLiteral("140")}, {QStringLiteral("CD_ENTREGA"), 140},
                                             {QStringLiteral("NUMERO_ENTREGA"), 40}, {QStringLiteral("STATUS"), QStringLiteral("1 - ABERTO")},
                                             {QStringLiteral("DATA"), QDate::currentDate().addDays(-1)}, {QStringLiteral("HORA"), QTime(23, 50)},
                                             {QStringLiteral("HORA_FIM"), QTime(0, 0, 1)}});
    Chamar_pedido_pronto(101);
    EXPECT_EQ(nuvem(QStringLiteral("select concat_ws('|', status, status2) from pedidos where orderid='101'")), QStringLiteral("4 - PRONTO|Pronto"));

    // The cloud-only station's board reads the cloud copy with the board's own queries.
    Modo_Nuvem().Nivel_Estacao = 3;
    form = std::make_unique<Tform_pedidos>();
    form->show();
    QApplication::processEvents();
    EXPECT_GE(form->modelos[Aba_Prontos]->Linha(QStringLiteral("101")), 0);
    EXPECT_EQ(form->modelos[Aba_Prontos]->rowCount(), 1);
    EXPECT_EQ(form->modelos[Aba_Producao]->Linha(QStringLiteral("101")), -1);
    // An order of the evening before, due after midnight, is late.
    EXPECT_GE(form->modelos[Aba_Atraso]->Linha(QStringLiteral("140")), 0);
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
}

// A delivery the courier confirmed in his app is paid: its tenders reach the shift's receipts
// with the status, once, as the board's delivered step posts them.
TEST_F(TimersQuadro, EntregaConfirmadaNoAppDoEntregadorLancaOsRecebimentosUmaVez) {
    pedido(131, 31, QStringLiteral("5 - SAIU PARA ENTREGA"));
    pedido(130, 30, QStringLiteral("5 - SAIU PARA ENTREGA"), QStringLiteral("APP"));
    inserir(QStringLiteral("pedidos_recebimento"), {{QStringLiteral("CD_DESC"), 1}, {QStringLiteral("CD_ENTREGA"), 131},
                                                    {QStringLiteral("FPAGTO"), QStringLiteral("DINHEIRO")}, {QStringLiteral("VALOR"), 45.0},
                                                    {QStringLiteral("RECEBIDO"), 50.0}});
    inserir(QStringLiteral("pedidos_recebimento"), {{QStringLiteral("CD_DESC"), 2}, {QStringLiteral("CD_ENTREGA"), 130},
                                                    {QStringLiteral("FPAGTO"), QStringLiteral("CARTAO")}, {QStringLiteral("VALOR"), 30.0},
                                                    {QStringLiteral("RECEBIDO"), 30.0}});
    entregueNoApp(QStringLiteral("cd_entrega=131 or cd_pedido=930"));
    form->Timer1Timer();
    for (const qint64 cd : {130, 131}) EXPECT_EQ(status(cd), QStringLiteral("6 - PEDIDO ENTREGUE")) << cd;
    const QString recebimentos = QStringLiteral(
        "select list(cd_entrega || ':' || trim(fpagto) || ':' || valor || ':' || trim(feito_por) || ':' || cd_caixa || ':' || trim(operador), '|') "
        "from (select * from recebimento order by cd_entrega)");
    EXPECT_EQ(local(recebimentos), QStringLiteral("130:CARTAO:30.0000:LOJA:7:MARIA|131:DINHEIRO:45.0000:LOJA:7:MARIA"));
    // The delivered step on the same order posts nothing more.
    Chamar_pedido_entregue(131);
    form->Timer1Timer();
    EXPECT_EQ(local(recebimentos), QStringLiteral("130:CARTAO:30.0000:LOJA:7:MARIA|131:DINHEIRO:45.0000:LOJA:7:MARIA"));
}

// The tab bar and the grids stay where they are while the header's counters come, blink and go,
// and while the pointer passes over any panel: a click aimed at a tab or a row lands on it.
TEST_F(TimersQuadro, AbasEGradesFicamNoLugarComPaineisPiscandoEPonteiroSobreEles) {
    form->resize(1366, 768);
    QTabBar *abas = form->PageControl1->tabBar();
    const auto lugares = [&] {
        QApplication::processEvents();
        QStringList r{QStringLiteral("abas %1,%2").arg(abas->mapTo(form.get(), QPoint()).x()).arg(abas->mapTo(form.get(), QPoint()).y())};
        for (int aba : {Aba_Producao, Aba_Prontos, Aba_Aguardando_Saida, Aba_Ifood}) {
            const QWidget *g = form->grades[aba];
            r << QStringLiteral("grade %1 em %2 %3x%4").arg(aba).arg(g->mapTo(form.get(), QPoint()).y()).arg(g->width()).arg(g->height());
        }
        return r;
    };
    Navegacao_Vars().Aba_Inicial_Pedidos = 0;
    const QStringList antes = lugares();
    // The counters shown, blinking, then nothing waiting: every panel hidden.
    for (int i = 0; i < 3; ++i) {
        form->Timer_ifoodTimer();
        EXPECT_EQ(lugares(), antes) << "piscada " << i;
    }
    EXPECT_TRUE(form->paineis[3]->isVisible());
    db.executar(QStringLiteral("update ifood_pedidos set status='2 - CONFIRMADO'"));
    db.executar(QStringLiteral("update pedidos set status='6 - PEDIDO ENTREGUE' where status starting with '4'"));
    nuvem(QStringLiteral("update app_pedidos set status='03 - CONFIRMADO'"));
    form->Timer_ifoodTimer();
    EXPECT_FALSE(form->paineis[3]->isVisible());
    EXPECT_EQ(lugares(), antes) << "contadores zerados";
    // The pointer over each panel of the header and of the pages.
    for (int aba : {Aba_Producao, Aba_Prontos, Aba_Aguardando_Saida, Aba_Ifood}) {
        form->PageControl1->setCurrentIndex(aba);
        for (TPainelBotao *p : form->findChildren<TPainelBotao *>()) {
            if (!p->isVisible()) continue;
            SCOPED_TRACE(p->objectName().toStdString());
            const QRect onde = p->geometry();
            const QStringList fora = lugares();
            QEnterEvent entrar(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
            QApplication::sendEvent(p, &entrar);
            EXPECT_EQ(p->frameShadow(), QFrame::Sunken);
            EXPECT_EQ(lugares(), fora);
            EXPECT_EQ(p->geometry(), onde);
            QEvent sair(QEvent::Leave);
            QApplication::sendEvent(p, &sair);
            EXPECT_EQ(p->frameShadow(), QFrame::Plain);
            EXPECT_EQ(lugares(), fora);
            EXPECT_EQ(p->geometry(), onde);
        }
    }
}
