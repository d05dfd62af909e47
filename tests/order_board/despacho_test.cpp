// Courier dispatch from the board against the private MariaDB cloud tables and the fake iFood:
// the bulk starts of production, the courier confirmation, one courier's start of deliveries
// with his row and picture in the couriers' app, all delivered, back to waiting, refusals of an
// empty courier list and an error in the middle of a run.

#include "order_board/apoio_quadro.h"

#include "catalogue/unit_menu_cadastro.h"
#include "people_purchases/unit_cad_funcionarios.h"
#include "shell/principal/navegacao.h"

#include "order_board/despacho.h"
#include "order_board/unit_pedidos.h"
#include "order_board/unit_selecionar_entregador.h"
#include "shell/principal/politica_excecoes.h"

#include <QComboBox>
#include <QEnterEvent>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace {

// Drives the shown board window as an operator would and checks the result in both databases. Each
// test starts from a freshly seeded day and a newly built window, marks rows by order key, then
// clicks a panel or triggers a menu action. Dialogue answers and the courier picker's choice must
// be set up before the click, because the click runs the whole command. Afterwards the order's
// local row and its app_pedidos row in the cloud are read as one joined text, next to the messages
// collected and the state of the buttons and timer.
class Despacho : public QuadroTeste {
protected:
    // A fatal assertion in the base SetUp only returns from that function, so the check keeps the
    // seeding from running on a half-made environment. The day is seeded before the window is
    // built, so that the window loads those rows.
    void SetUp() override {
        QuadroTeste::SetUp();
        if (HasFatalFailure()) return;
        semearDia();
        abrir();
    }
    // The window goes first, while everything the base set up is still there; the base teardown
    // would otherwise run under a live window.
    void TearDown() override {
        form.reset();
        QuadroTeste::TearDown();
    }
    // The old window is destroyed before the new one is built, so two never exist together. A test
    // may call this again after changing the register, to get lists filled from the new data. The
    // events are processed so that the show is handled before the first click.
    void abrir() {
        form.reset();
        form = std::make_unique<Tform_pedidos>();
        form->show();
        QApplication::processEvents();
    }
    // Replaces the selection of the tab with the given orders, adding whole rows one by one. A key
    // that isn't in the tab fails the assertion, which leaves only this helper: the test itself
    // goes on with the rows selected so far.
    void selecionar(int aba, const QStringList &chaves) {
        QTableView *g = form->grades[aba];
        g->clearSelection();
        for (const QString &c : chaves) {
            const int l = form->modelos[aba]->Linha(c);
            ASSERT_GE(l, 0) << c.toStdString();
            g->selectionModel()->select(form->modelos[aba]->index(l, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    // Leaves the order as the current row with nothing selected, the case where a command has to
    // fall back on the current row. NoUpdate moves the current index without selecting, and
    // clearSelection drops older selections but keeps the current index.
    void atual(int aba, const QString &chave) {
        QTableView *g = form->grades[aba];
        const int l = form->modelos[aba]->Linha(chave);
        ASSERT_GE(l, 0) << chave.toStdString();
        g->selectionModel()->setCurrentIndex(form->modelos[aba]->index(l, 0), QItemSelectionModel::NoUpdate);
        g->clearSelection();
    }
    // The picker, when it opens: the courier of that name confirmed, or "Voltar".
    TratadorJanela escolher(const QString &nome) {
        // The name is captured by value because the handler runs later, when the picker opens
        // inside a click. Matching on the end of the text finds a courier by name alone in entries
        // that start with the code, as in "12345678901 - JOÃO".
        return Quando_Abrir<Tform_selecionar_entregador>([nome](Tform_selecionar_entregador &f) {
            const auto itens = f.ListBox1->findItems(nome, Qt::MatchEndsWith);
            // The empty name has to be tested by itself: every text ends with an empty string, so
            // the search would match the whole list and the first courier would be confirmed
            // instead of "Voltar" being clicked.
            if (nome.isEmpty() || itens.isEmpty()) {
                f.bt_voltar->click();
                return;
            }
            f.ListBox1->setCurrentItem(itens.first());
            f.bt_confirmar->click();
        });
    }
    // Gives status|courier code|courier name|third timeline slot. Each nullable column is
    // coalesced because one null would turn the whole concatenation into null; an untouched order
    // thus reads "1 - ABERTO|||".
    QString linhaLocal(qint64 cd) {
        return local(QStringLiteral("select trim(status)||'|'||coalesce(trim(entregador_codigo),'')||'|'||coalesce(trim(entregador_nome),'')||'|'||"
                                    "coalesce(trim(status3),'') from pedidos where cd_entrega=%1")
                         .arg(cd));
    }
    // The condition picks the row: cd_entrega for some orders, cd_pedido for app orders found by
    // their server number. concat_ws skips nulls, so a null column shortens the text instead of
    // leaving an empty field; visivel is coalesced to 0 to keep its place.
    QString linhaNuvem(const QString &onde, const QString &colunas = QStringLiteral("status, coalesce(visivel,0), entregador_codigo")) {
        return nuvem(QStringLiteral("select concat_ws('|', %1) from app_pedidos where %2").arg(colunas, onde));
    }
    // Counts only the messages of type Aviso, each comparison adding 0 or 1, so the questions a
    // command asks don't disturb the count.
    int avisos() const {
        int n = 0;
        for (const auto &m : dialogosTeste().mensagens()) n += m.tipo == DialogosTeste::Mensagem::Aviso;
        return n;
    }
    // The state every command must leave behind, whether it finished, was declined or stopped on
    // an error: refresh timer running and the command buttons usable again.
    void esperarPronto() {
        EXPECT_TRUE(form->Timer1->isActive());
        EXPECT_TRUE(form->bt_confirmar_entregador->isEnabled());
        EXPECT_TRUE(form->bt_iniciar_entrega->isEnabled());
        EXPECT_TRUE(form->Panel31->isEnabled());
    }

    const QString kMsgIfood = QStringLiteral("Para pedidos ifood é necessário confirmação individual de cada pedido com duplo click");
    std::unique_ptr<Tform_pedidos> form;
};

} // namespace

// Of the three selected orders only the iFood one, 102, is left alone. 101 and 103 get the same
// courier and timeline text, but 103 ends in "7 - RETIRAR" here while its cloud row takes the same
// 05 status as 101.
TEST_F(Despacho, InicioDosSelecionadosDeixaOIfoodEAvisaUmaVez) {
    selecionar(Aba_Producao, {QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103")});
    dialogosTeste().responder(true);
    escolher(QStringLiteral("JOÃO"));
    form->Panel29->Clicar();
    EXPECT_EQ(linhaLocal(101), QStringLiteral("5 - SAIU PARA ENTREGA|12345678901|JOÃO|Saiu para entrega"));
    EXPECT_EQ(linhaLocal(103), QStringLiteral("7 - RETIRAR|12345678901|JOÃO|Saiu para entrega"));
    EXPECT_EQ(linhaLocal(102), QStringLiteral("1 - ABERTO|||"));
    EXPECT_EQ(linhaNuvem(QStringLiteral("cd_entrega=101")), QStringLiteral("05 - SAIU PARA ENTREGA|1|12345678901"));
    EXPECT_EQ(linhaNuvem(QStringLiteral("cd_pedido=903")), QStringLiteral("05 - SAIU PARA ENTREGA|1|12345678901"));
    EXPECT_EQ(dialogosTeste().textos().count(kMsgIfood), 1);
    EXPECT_EQ(dialogosTeste().tituloDe(kMsgIfood), QStringLiteral("ATENÇÃO"));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Atualizar status para **INICIAR ENTREGA** pedido(s) selecionado(s)?")));
    EXPECT_EQ(form->Panel20->Legenda(), QStringLiteral("**INICIAR ENTREGA** para pedido(s) selecionado(s)"));
    EXPECT_EQ(Quadro_Vars().Entregador_Escolhido, QStringLiteral("12345678901 - JOÃO"));
    // Only 102 is left in production, which also shows that the command reloaded the tab by
    // itself.
    EXPECT_EQ(form->modelos[Aba_Producao]->rowCount(), 1);
    esperarPronto();
}

TEST_F(Despacho, InicioDeTodosComSoIfoodNaoMudaNadaEAvisa) {
    // Takes the other two orders out of production, so the command for all orders meets nothing
    // but the iFood order 102.
    db.executar(QStringLiteral("update pedidos set status='3 - CANCELADO' where cd_entrega in (101, 103)"));
    // The rows were changed behind the window's back, so the models must be read again before the
    // click.
    form->Atualizar_Quadro();
    dialogosTeste().responder(true);
    escolher(QStringLiteral("ANA"));
    form->Panel22->Clicar();
    EXPECT_EQ(linhaLocal(102), QStringLiteral("1 - ABERTO|||"));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Atualizar status para **INICIAR ENTREGA** todos os pedidos?")));
    EXPECT_EQ(dialogosTeste().textos().count(kMsgIfood), 1);
    esperarPronto();
}

TEST_F(Despacho, NadaSelecionadoComAbaVaziaOuSeletorFechadoNaoMudaNada) {
    // "Voltar" in the picker after yes: nothing changes, the board is read again, the timer runs.
    db.executar(QStringLiteral("insert into pedidos (cd_entrega, orderid, numero_entrega, status) values (140, '140', 11, '1 - ABERTO')"));
    dialogosTeste().responder(true);
    escolher(QString());
    form->Panel20->Clicar();
    EXPECT_EQ(status(101), QStringLiteral("1 - ABERTO"));
    // Order 140 was inserted after the window had loaded, so finding it in the model proves that
    // the board was read again even though the picker was left without a choice.
    EXPECT_TRUE(form->modelos[Aba_Producao]->Linha(QStringLiteral("140")) >= 0);
    esperarPronto();
    // An empty tab and nothing selected: no change and no message but the question.
    db.executar(QStringLiteral("update pedidos set status='3 - CANCELADO' where status='1 - ABERTO'"));
    form->Atualizar_Quadro();
    dialogosTeste().limpar();
    dialogosTeste().responder(true);
    escolher(QStringLiteral("ANA"));
    form->Panel20->Clicar();
    EXPECT_EQ(dialogosTeste().mensagens().size(), 1u) << dialogosTeste().textos().join('|').toStdString();
    // The one order counted is 107, which the seeded day already has out for delivery; none was
    // added to it.
    EXPECT_EQ(local(QStringLiteral("select count(*) from pedidos where status='5 - SAIU PARA ENTREGA'")), QStringLiteral("1"));
    // No at the question: not even the picker.
    dialogosTeste().responder(false);
    // No picker handler is set up for this click, as the answer No must end the command before the
    // picker opens.
    form->Panel22->Clicar();
    EXPECT_TRUE(QApplication::activeModalWidget() == nullptr);
    esperarPronto();
}

TEST_F(Despacho, ConfirmacaoDoEntregadorLocalENuvemComCodigoEmQualquerFormato) {
    // The current row alone (nothing selected): local change and, mended, the cloud code too.
    atual(Aba_Prontos, QStringLiteral("105"));
    // The list shows the code with its punctuation removed, and that digits-only form is what must
    // reach both databases.
    form->cb_entregadores->setCurrentIndex(1);  // "123.456.789-01" in the register
    EXPECT_EQ(form->cb_entregadores->currentText(), QStringLiteral("12345678901 - JOÃO"));
    form->bt_confirmar_entregador->Clicar();
    EXPECT_EQ(linhaLocal(105), QStringLiteral("4.1 - AGUARDANDO INICIO ENTREGA|12345678901|JOÃO|"));
    // Confirming a courier writes only his code to the cloud row: its status stays "1 - ABERTO"
    // and it stays hidden until the deliveries start.
    EXPECT_EQ(linhaNuvem(QStringLiteral("cd_pedido=905")), QStringLiteral("1 - ABERTO|0|12345678901"));
    esperarPronto();

    // Two rows selected, a courier whose cpf has five digits: each gets him, locally and in the cloud.
    pedido(113, 12, QStringLiteral("4 - PRONTO"));
    // Order 113 was added after the tab was loaded, and selecionar can only find rows the model
    // already holds.
    form->Atualizar_Aba(Aba_Prontos);
    selecionar(Aba_Prontos, {QStringLiteral("113"), QStringLiteral("104")});
    form->cb_entregadores->setCurrentIndex(0);
    EXPECT_EQ(form->cb_entregadores->currentText(), QStringLiteral("98765 - ANA"));
    form->bt_confirmar_entregador->Clicar();
    for (const qint64 cd : {104, 113}) {
        EXPECT_EQ(linhaLocal(cd), QStringLiteral("4.1 - AGUARDANDO INICIO ENTREGA|98765|ANA|"));
        EXPECT_EQ(linhaNuvem(QStringLiteral("cd_entrega=%1").arg(cd)), QStringLiteral("1 - ABERTO|0|98765"));
    }
    EXPECT_EQ(form->modelos[Aba_Prontos]->rowCount(), 0);
    // One entry for each courier, not for each order: ANA has two orders waiting, 104 and 113, yet
    // she appears once beside JOÃO.
    EXPECT_EQ(form->cb_entregadores_aguardando->count(), 2);
    EXPECT_EQ(avisos(), 0);
}

TEST_F(Despacho, InicioDasEntregasDeUmEntregadorComLinhaEFotoNoApp) {
    Variaveis().ifood.Ifood_Ativo = true;
    // A good answer is prepared although no dispatch is expected. If one were sent by mistake it
    // would succeed quietly, so the request count taken before the click is what reveals it.
    ifood.responder(despacho(QStringLiteral("IF-130")), resposta());
    const QVariantMap entregador{{QStringLiteral("ENTREGADOR_CODIGO"), QStringLiteral("55")},
                                 {QStringLiteral("ENTREGADOR_NOME"), QStringLiteral("RUI")}};
    // The first is an iFood pick-up order, the second an app order, the third a store take-out
    // order, the fourth an app order without its number on the server.
    pedido(130, 20, QStringLiteral("4.1 - AGUARDANDO INICIO ENTREGA"), QStringLiteral("IFOOD"), QStringLiteral("TAKEOUT"), entregador);
    pedido(131, 21, QStringLiteral("4.1 - AGUARDANDO INICIO ENTREGA"), QStringLiteral("APP"), QStringLiteral("DELIVERY"), entregador);
    pedido(132, 22, QStringLiteral("4.1 - AGUARDANDO INICIO ENTREGA"), QStringLiteral("LOJA"), QStringLiteral("TAKEOUT"), entregador);
    QVariantMap semNumero = entregador;
    // A null server number leaves the app order with no cloud row to update; the start must still
    // change it locally and give no warning.
    semNumero[QStringLiteral("CD_PEDIDO_APP")] = QVariant();
    pedido(133, 23, QStringLiteral("4.1 - AGUARDANDO INICIO ENTREGA"), QStringLiteral("APP"), QStringLiteral("DELIVERY"), semNumero);
    // His finished deliveries of an earlier trip, and another courier's.
    nuvem(QStringLiteral("insert into app_pedidos (cd_pedido, visivel, status_entrega, entregador_codigo) values "
                         "(1, 1, '2 - ENTREGUE', '55'), (2, 1, '2.1 - ENTREGUE', '55'), (3, 1, '2 - ENTREGUE', '4')"));
    form->Atualizar_Aba(Aba_Aguardando_Saida);
    const int i = form->cb_entregadores_aguardando->findText(QStringLiteral("55 - RUI"));
    ASSERT_GE(i, 0);
    form->cb_entregadores_aguardando->setCurrentIndex(i);
    const auto antes = ifood.pedidos().size();
    form->bt_iniciar_entrega->Clicar();

    EXPECT_EQ(avisos(), 0) << dialogosTeste().textos().join('|').toStdString();
    // All four end in status 5, take-out orders included, unlike the bulk start from production,
    // where 103 goes to "7 - RETIRAR".
    for (const qint64 cd : {130, 131, 132, 133}) EXPECT_EQ(status(cd), QStringLiteral("5 - SAIU PARA ENTREGA")) << cd;
    EXPECT_EQ(local(QStringLiteral("select count(*) from pedidos where cd_entrega between 130 and 133 and data_saiu_entrega=current_date "
                                   "and hora_saiu_entrega is not null")),
              QStringLiteral("4"));
    // The iFood pick-up order: no dispatch and no timeline slot; the others get theirs.
    EXPECT_EQ(ifood.pedidos().size(), antes);
    EXPECT_EQ(linhaLocal(130), QStringLiteral("5 - SAIU PARA ENTREGA|55|RUI|"));
    EXPECT_EQ(linhaLocal(132), QStringLiteral("5 - SAIU PARA ENTREGA|55|RUI|Saiu para entrega"));
    // Hidden although the first order is not mirrored.
    EXPECT_EQ(nuvem(QStringLiteral("select group_concat(visivel order by cd_pedido) from app_pedidos where cd_pedido in (1,2,3)")),
              QStringLiteral("0,0,1"));
    // The helper gives app orders a server number 800 above the delivery key, so 131 is found as
    // 931, just as 105 is found as 905.
    EXPECT_EQ(linhaNuvem(QStringLiteral("cd_pedido=931"), QStringLiteral("status, visivel, entregador_codigo, status3")),
              QStringLiteral("05 - SAIU PARA ENTREGA|1|55|Saiu para entrega"));
    EXPECT_EQ(linhaNuvem(QStringLiteral("cd_entrega=132"), QStringLiteral("status, visivel, entregador_codigo")),
              QStringLiteral("05 - SAIU PARA ENTREGA|1|55"));
    // The courier's one row, with the board's picture bound whole.
    EXPECT_EQ(nuvem(QStringLiteral("select count(*) from app_pedidos where cliente='*ENTREGADOR*' and entregador_codigo='55'")),
              QStringLiteral("1"));
    // Comparing the full hex text catches a picture cut short or altered on its way into the
    // column. MariaDB's hex gives capitals and Qt's toHex small letters, hence toUpper.
    EXPECT_EQ(nuvem(QStringLiteral("select hex(imgMotoboy) from app_pedidos where cliente='*ENTREGADOR*'")),
              QString::fromLatin1(Foto_Entregador().toHex().toUpper()));
    EXPECT_TRUE(Foto_Entregador().startsWith("BM"));
    EXPECT_EQ(form->cb_entregadores_aguardando->findText(QStringLiteral("55 - RUI")), -1);
    EXPECT_TRUE(form->bt_iniciar_entrega->isEnabled());

    // An iFood delivery order while iFood works is dispatched there.
    pedido(134, 24, QStringLiteral("4.1 - AGUARDANDO INICIO ENTREGA"), QStringLiteral("IFOOD"), QStringLiteral("DELIVERY"), entregador);
    ifood.responder(despacho(QStringLiteral("IF-134")), resposta());
    // Called directly, without the window, to check the return value: the number of orders
    // started, here only 134 because the earlier four already left the waiting status.
    EXPECT_EQ(Iniciar_Entregas_Entregador(QStringLiteral("55")), 1);
    EXPECT_EQ(caminhosIfood().back(), despacho(QStringLiteral("IF-134")));
    EXPECT_EQ(linhaLocal(134), QStringLiteral("5 - SAIU PARA ENTREGA|55|RUI|"));
}

TEST_F(Despacho, ErroNoMeioDaExecucaoParaNaqueleEDevolveBotaoETimer) {
    Variaveis().ifood.Ifood_Ativo = true;
    const QVariantMap entregador{{QStringLiteral("ENTREGADOR_CODIGO"), QStringLiteral("77")},
                                 {QStringLiteral("ENTREGADOR_NOME"), QStringLiteral("LIA")}};
    pedido(150, 30, QStringLiteral("4.1 - AGUARDANDO INICIO ENTREGA"), QStringLiteral("LOJA"), QStringLiteral("DELIVERY"), entregador);
    pedido(151, 31, QStringLiteral("4.1 - AGUARDANDO INICIO ENTREGA"), QStringLiteral("IFOOD"), QStringLiteral("DELIVERY"), entregador);
    pedido(152, 32, QStringLiteral("4.1 - AGUARDANDO INICIO ENTREGA"), QStringLiteral("LOJA"), QStringLiteral("DELIVERY"), entregador);
    // The second of three orders fails at iFood. The run stops there: 150 keeps its new status,
    // 151 stays waiting because its dispatch was refused, and 152 is never reached. A single
    // warning is given.
    ifood.responder(despacho(QStringLiteral("IF-151")), resposta(500));
    form->Atualizar_Aba(Aba_Aguardando_Saida);
    form->cb_entregadores_aguardando->setCurrentIndex(form->cb_entregadores_aguardando->findText(QStringLiteral("77 - LIA")));
    form->bt_iniciar_entrega->Clicar();
    EXPECT_EQ(status(150), QStringLiteral("5 - SAIU PARA ENTREGA"));
    EXPECT_EQ(status(151), QStringLiteral("4.1 - AGUARDANDO INICIO ENTREGA"));
    EXPECT_EQ(status(152), QStringLiteral("4.1 - AGUARDANDO INICIO ENTREGA"));
    EXPECT_EQ(avisos(), 1) << dialogosTeste().textos().join('|').toStdString();
    esperarPronto();

    // The courier confirmation with the cloud table gone after the first order: the iFood order
    // before it changed, the failing one locally, the last not at all; button and timer back.
    dialogosTeste().limpar();
    pedido(160, 40, QStringLiteral("4 - PRONTO"), QStringLiteral("IFOOD"));
    pedido(161, 41, QStringLiteral("4 - PRONTO"));
    pedido(162, 42, QStringLiteral("4 - PRONTO"));
    form->Atualizar_Aba(Aba_Prontos);
    selecionar(Aba_Prontos, {QStringLiteral("160"), QStringLiteral("161"), QStringLiteral("162")});
    // Renaming the table makes the cloud write fail while the connection stays up. 160, an iFood
    // order, gets through because its confirmation doesn't need this table; 161 has its local
    // change made before the cloud write fails.
    nuvem(QStringLiteral("rename table app_pedidos to app_pedidos_fora"));
    form->bt_confirmar_entregador->Clicar();
    // The name is put back before any check, so a failed expectation can't leave the cloud without
    // its table.
    nuvem(QStringLiteral("rename table app_pedidos_fora to app_pedidos"));
    EXPECT_EQ(status(160), QStringLiteral("4.1 - AGUARDANDO INICIO ENTREGA"));
    EXPECT_EQ(status(161), QStringLiteral("4.1 - AGUARDANDO INICIO ENTREGA"));
    EXPECT_EQ(status(162), QStringLiteral("4 - PRONTO"));
    EXPECT_EQ(avisos(), 1) << dialogosTeste().textos().join('|').toStdString();
    esperarPronto();
}

TEST_F(Despacho, ListaDeEntregadoresVaziaERecusada) {
    db.executar(QStringLiteral("delete from funcionarios"));
    // Empties the second list as well, since couriers with orders waiting to leave are listed
    // there. The window is then rebuilt so that both lists load empty.
    db.executar(QStringLiteral("update pedidos set status='6 - PEDIDO ENTREGUE' where status='4.1 - AGUARDANDO INICIO ENTREGA'"));
    abrir();
    EXPECT_EQ(form->cb_entregadores->count(), 0);
    EXPECT_EQ(form->cb_entregadores_aguardando->count(), 0);
    // Gives the confirmation a valid order to work on, so its refusal can only come from the empty
    // courier list. Each of the two clicks below must give its own warning.
    atual(Aba_Prontos, QStringLiteral("104"));
    form->bt_confirmar_entregador->Clicar();
    form->bt_iniciar_entrega->Clicar();
    EXPECT_EQ(avisos(), 2);
    EXPECT_EQ(status(104), QStringLiteral("4 - PRONTO"));
    esperarPronto();
    // The picker with an empty list confirms nothing and stays open until "Voltar"; it says where
    // couriers are registered, in the captions of the main window, the registers menu and the
    // employee register.
    Tform_selecionar_entregador f;
    // Set up before exec, which blocks until the dialogue closes. Confirming must leave it
    // visible; only "Voltar" ends it, and exec then returns Rejected.
    Quando_Abrir<Tform_selecionar_entregador>([](Tform_selecionar_entregador &p) {
        p.bt_confirmar->click();
        EXPECT_TRUE(p.isVisible());
        p.bt_voltar->click();
    });
    dialogosTeste().limpar();
    EXPECT_EQ(f.exec(), QDialog::Rejected);
    ASSERT_EQ(dialogosTeste().textos().size(), 1);
    Tform_menu_cadastro menu;
    Tform_cad_funcionarios cadastro;
    const QString m = dialogosTeste().textos().front();
    EXPECT_TRUE(m.startsWith(QStringLiteral("Nenhum entregador cadastrado.\n\n"))) << m.toStdString();
    // The captions are read from the real widgets, so renaming a button or an option without
    // changing the picker's message makes this test fail.
    for (const QString &t : {QStringLiteral("\"%1\" → \"%2\"").arg(Legenda_Botao(BotaoPrincipal::Cadastros), menu.bt_funcionarios->text()),
                             QStringLiteral("com a função \"%1\"").arg(cadastro.op_funcao[1]->text())})
        EXPECT_TRUE(m.contains(t)) << t.toStdString() << "\n" << m.toStdString();
}

TEST_F(Despacho, TodosEntreguesEVoltaParaAguardando) {
    // Back to waiting, by origin.
    pedido(170, 50, QStringLiteral("5 - SAIU PARA ENTREGA"), QStringLiteral("APP"));
    pedido(171, 51, QStringLiteral("5 - SAIU PARA ENTREGA"), QStringLiteral("IFOOD"));
    pedido(172, 52, QStringLiteral("5 - SAIU PARA ENTREGA"), QStringLiteral("APP"), QStringLiteral("DELIVERY"),
           {{QStringLiteral("CD_PEDIDO_APP"), QVariant()}});
    // Every cloud row starts visible and delivered, so a row that was moved back stands out. The
    // count further down must be exactly 2, for 107 and 970.
    nuvem(QStringLiteral("update app_pedidos set visivel=1, status_entrega='2 - ENTREGUE'"));
    form->Atualizar_Quadro();
    struct Caso {
        qint64 cd;
        QString onde;  // the cloud row it reaches; empty: none
        bool feito;
    } casos[] = {{107, "cd_entrega=107", true}, {170, "cd_pedido=970", true}, {171, "", false}, {172, "", true}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.cd);
        dialogosTeste().limpar();
        // The row is looked up on every pass because an order that was moved back leaves the tab
        // and shifts those below it.
        const int l = form->modelos[Aba_Saiu]->Linha(QString::number(c.cd));
        ASSERT_GE(l, 0);
        form->grades[Aba_Saiu]->setCurrentIndex(form->modelos[Aba_Saiu]->index(l, 0));
        form->MudarstatusparaAguardandosada1->trigger();
        EXPECT_EQ(status(c.cd), c.feito ? QStringLiteral("4.1 - AGUARDANDO INICIO ENTREGA") : QStringLiteral("5 - SAIU PARA ENTREGA"));
        EXPECT_EQ(dialogosTeste().disse(QStringLiteral("Operação concluída.")), c.feito);
        EXPECT_EQ(avisos(), 0);
        if (!c.onde.isEmpty())
            EXPECT_EQ(linhaNuvem(c.onde, QStringLiteral("visivel, status_entrega, status, entregando_pedido")),
                      QStringLiteral("0|1 - AGUARDANDO|04 - PRONTO|PEDIDO PRONTO"));
    }
    // Nothing else in the cloud moved back.
    EXPECT_EQ(nuvem(QStringLiteral("select count(*) from app_pedidos where status_entrega='1 - AGUARDANDO'")), QStringLiteral("2"));

    // The cloud gone: the local change stays, the error is told, the program goes on.
    db.executar(QStringLiteral("update pedidos set status='5 - SAIU PARA ENTREGA' where cd_entrega=170"));
    form->Atualizar_Quadro();
    dialogosTeste().limpar();
    QSqlDatabase::database(kNuvem).close();
    form->grades[Aba_Saiu]->setCurrentIndex(form->modelos[Aba_Saiu]->index(form->modelos[Aba_Saiu]->Linha(QStringLiteral("170")), 0));
    form->MudarstatusparaAguardandosada1->trigger();
    EXPECT_EQ(status(170), QStringLiteral("4.1 - AGUARDANDO INICIO ENTREGA"));
    EXPECT_EQ(avisos(), 1) << dialogosTeste().textos().join('|').toStdString();
    EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("Operação concluída.")));
    // Losing the cloud connection must not be taken for losing the local server.
    EXPECT_FALSE(Politica_Excecoes().Servidor_Local_Perdido());
    // The connection is opened again here so that the rest of the test and the teardown have the
    // cloud.
    ASSERT_TRUE(QSqlDatabase::database(kNuvem).open());

    // A local-only station: nothing happens and nothing is said.
    Modo_Nuvem().Nivel_Estacao = 1;
    db.executar(QStringLiteral("update pedidos set status='5 - SAIU PARA ENTREGA' where cd_entrega=107"));
    form->Atualizar_Quadro();
    dialogosTeste().limpar();
    form->grades[Aba_Saiu]->setCurrentIndex(form->modelos[Aba_Saiu]->index(form->modelos[Aba_Saiu]->Linha(QStringLiteral("107")), 0));
    form->MudarstatusparaAguardandosada1->trigger();
    EXPECT_EQ(status(107), QStringLiteral("5 - SAIU PARA ENTREGA"));
    EXPECT_TRUE(dialogosTeste().mensagens().empty());

    // All delivered: the question, then every order out, iFood included.
    dialogosTeste().responder(true);
    // By now only 107 and 171 are out for delivery, as 170 and 172 went back to waiting, so these
    // two are the orders the command has to finish.
    form->Panel31->Clicar();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Executar comando de **PEDIDO ENTREGUE** para todos os pedidos?")));
    EXPECT_EQ(status(107), QStringLiteral("6 - PEDIDO ENTREGUE"));
    EXPECT_EQ(status(171), QStringLiteral("6 - PEDIDO ENTREGUE"));
    EXPECT_EQ(form->modelos[Aba_Saiu]->rowCount(), 0);
    // With the tab empty nothing is written.
    const QString recebimentos = local(QStringLiteral("select count(*) from recebimento"));
    // Together with the count of receipts, this is the baseline for the second click: a command
    // that handled finished orders again would raise one of the two.
    const QString entregues = local(QStringLiteral("select count(*) from pedidos where status='6 - PEDIDO ENTREGUE'"));
    dialogosTeste().responder(true);
    form->Panel31->Clicar();
    EXPECT_EQ(local(QStringLiteral("select count(*) from recebimento")), recebimentos);
    EXPECT_EQ(local(QStringLiteral("select count(*) from pedidos where status='6 - PEDIDO ENTREGUE'")), entregues);
    esperarPronto();
}

TEST_F(Despacho, PaineisAfundamAoPassarOMouse) {
    // The mouse events are built by hand and sent with sendEvent, which delivers them at once, so
    // the frame can be checked on the next line without running the event loop. Leaving must
    // restore both the plain shadow and the zero line width.
    for (TPainelBotao *p : {form->Panel20, form->Panel22, form->bt_confirmar_entregador, form->bt_cancelar_todos}) {
        QEnterEvent entrar(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(p, &entrar);
        EXPECT_EQ(p->frameShadow(), QFrame::Sunken);
        QEvent sair(QEvent::Leave);
        QApplication::sendEvent(p, &sair);
        EXPECT_EQ(p->frameShadow(), QFrame::Plain);
        EXPECT_EQ(p->lineWidth(), 0);
    }
}
