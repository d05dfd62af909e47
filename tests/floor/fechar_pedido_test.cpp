// Closing a table from the map: the closing screen prepared with the partial payments and the
// cover, and after its OK the sold products (also in the cloud), the stock, the closing columns
// with the discount the partial payments make, the clean-up, the production rows and the bill
// only without a fiscal document; a refused closing keeps the table open; a database error
// part-way leaves both databases and the outbox as they were. Also the bill request and F2.

#include "support/base/prazo_teste.h"
#include "floor/apoio_fechamento.h"

#include "floor/cancelamento_mesa.h"
#include "floor/encerramento_mesa.h"
#include "floor/pagamento_parcial.h"
#include "floor/transferencia_mesa.h"
#include "sales/lancamento_mesa.h"
#include "sales/salao.h"
#include "floor/telas.h"
#include "sales/unit_dialogos_salao.h"
#include "floor/unit_mesas.h"
#include "floor/unit_mesas_imprimir.h"
#include "printing/saida_texto.h"
#include "shell/operadores/unit_senha.h"
#include "shell/operadores/usuarios.h"
#include "support/cups_teste.h"
#include "shell/comum/unit_dialogos.h"
#include "support/dialogos_teste.h"
#include "support/modal_teste.h"

#include <QComboBox>
#include <QDateTime>
#include <QEventLoop>
#include <QTimer>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

namespace {

// Closes table 12 on the floor map through simulated keys and clicks, then reads the outcome back
// from the local database, the cloud tables and the widgets. Modal screens open inside the key's
// handler, so a test first registers the answer for the coming screen with Quando_Abrir and only
// then sends the key. SetUp leaves order 501 loaded in the map with 80 of items, 6 of service
// charge and 30 already paid. mesa() folds the order's row into one string to compare, and vistos
// carries what the closing screen showed out of its handler.
class FecharPedido : public FechamentoTeste {
protected:
    void SetUp() override {
        FechamentoTeste::SetUp();
        // Later checks list or count this table without filtering by order, so rows left in it
        // would be taken for products sold by the closing under test.
        db.executar(QStringLiteral("delete from produtos_vendidos"));
        db.executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, estoque, venda, cobrar_taxa_servico) "
                                   "values (1, '10', 'X-BURGER', 10, 30, 1)"));
        // Worked bill used by the whole fixture: 2 x 30 = 60 with a charge of 6, plus a cover of 2
        // x 10 = 20 without charge. That gives a sub-total of 80, a total of 86 and, after the 30
        // paid by PIX below, 56 still due.
        const char *itens[] = {
            "(1001, 501, '10', 'X-BURGER', 2, 30, 60, 6, 'SEM SAL', 0)",
            "(1002, 501, '999991', 'COUVERT', 2, 10, 20, 0, '', 0)",
        };
        for (const char *i : itens)
            db.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, total, "
                                       "tx_servico, obs, pago) values %1")
                            .arg(QLatin1String(i)));
        db.executar(QStringLiteral("insert into mesa_descricao_temp (codigo, mesa, cd_pedido, quantidade, cd_desc) values ('10', '012', 501, 2, 1001)"));
        db.executar(QStringLiteral("insert into pagto_parcial (cd_desc, cd_pedido, forma_pagamento, valor) values (1, 501, 'PIX', 30)"));
        db.executar(QStringLiteral("insert into monitor_producao (cd_desc, modulo, numero, pronto) values (1001, 'MESA', '012', 0)"));
        // A row of another table, so that a clean-up that forgot to filter by table number would
        // change it and be noticed.
        db.executar(QStringLiteral("insert into monitor_producao (cd_desc, modulo, numero, pronto) values (77, 'MESA', '013', 0)"));
        ASSERT_NO_FATAL_FAILURE(entrarComoSupervisora());
        // A printer that does not exist: a bill printed would say so.
        db.b().pasta().definir(QStringLiteral("porta_imp_caixa"), QStringLiteral("SEM_IMPRESSORA_TESTE"));
        db.b().pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("IMP"));
        Reiniciar_Salao();
        // Some tests compare the complete list of messages or expect none, so the list starts
        // empty before the map is shown and the table is read.
        dialogosTeste().limpar();
        mapa = Form_Mesas();
        mapa->show();
        // Setting the text by code does not move the focus, so the exit handler is called by hand
        // to load the table. It is typed as 12 while the rows carry '012'.
        mapa->Combo_Mesa->setEditText(QStringLiteral("12"));
        mapa->Combo_MesaExit();
    }
    void TearDown() override {
        Reiniciar_Salao();
        FechamentoTeste::TearDown();
    }
    // Call it before the closing key. Both tables are dropped and created again, so counts and
    // listings in the cloud see only what this test wrote.
    void nuvemDoFechamento() {
        ligarNuvem();
        nuvem(QStringLiteral("DROP TABLE IF EXISTS produtos_vendidos"));
        // InnoDB matters here: the test of an error part-way expects the cloud inserts to be
        // undone, and an engine without transactions would keep them.
        nuvem(QStringLiteral("CREATE TABLE produtos_vendidos (CD_DESC int, CD_EMPRESA int, CD_PEDIDO int, CODIGO varchar(255), "
                             "COMPLEMENTO varchar(255), DATA_MOVIMENTO date, DATA date, NOME varchar(255), OPERADOR varchar(255), "
                             "QUANTIDADE decimal(18,4), TOTAL decimal(18,4), UNIDADE varchar(20), UNITARIO decimal(18,4)) ENGINE=InnoDB"));
        nuvem(QStringLiteral("DROP TABLE IF EXISTS app_pedido_eletronico"));
        nuvem(QStringLiteral("CREATE TABLE app_pedido_eletronico (mesa varchar(10), item varchar(50)) ENGINE=InnoDB"));
        // Table 013 has a row too: after closing 012 it must be the only one left.
        nuvem(QStringLiteral("INSERT INTO app_pedido_eletronico VALUES ('012', 'a'), ('013', 'b')"));
    }
    // The closing screen answered: cash for what is missing, then Enter; or Esc.
    void responderFechamento(bool pagar) {
        // Only registers the answer; nothing happens until the F9 that follows opens the screen.
        // The hints are recorded before any key is sent, so they show the screen as it was
        // prepared: partial payments, amount due and cover, in that order.
        Quando_Abrir<Tform_mesas_fim>([pagar](Tform_mesas_fim &f) {
            vistos.push_back(f.lb_pagto_parcial->Hint + QLatin1Char('|') + f.Hint + QLatin1Char('|') + f.lb_couvert->Hint);
            if (pagar) {
                QTest::keyClick(&f, Qt::Key_F1);
                QTest::keyClick(&f, Qt::Key_Return);
            } else {
                QTest::keyClick(&f, Qt::Key_Escape);
            }
        });
    }
    QString mesa() {
        // In SQL a null joined with || makes the whole text null, hence the coalesce around the
        // amounts: a column not yet filled shows as an empty field between bars. The closing time
        // varies from run to run, so only its presence is reported, and the trim removes padding
        // that the two literals of different length may bring.
        return valor(QStringLiteral("select trim(status) || '|' || coalesce(subtotal, '') || '|' || coalesce(taxa, '') || '|' || "
                                    "coalesce(desconto, '') || '|' || coalesce(acrescimo, '') || '|' || coalesce(total, '') || '|' || "
                                    "coalesce(troco, '') || '|' || trim(iif(hora_fechamento is null, 'sem hora', 'hora')) from mesas "
                                    "where cd_pedido = 501"));
    }
    Tform_mesas *mapa = nullptr;
    // Static, so the handler reaches it without capturing the fixture. It therefore outlives a
    // test, and a test that reads it must clear it before sending the key.
    static inline QStringList vistos;
};

TEST_F(FecharPedido, ComDocumentoFiscalGravaTudoMenosAConta) {
    nuvemDoFechamento();
    vistos.clear();
    responderFechamento(true);
    QTest::keyClick(mapa->edit_Codigo, Qt::Key_F9);
    // Prepared with the partial payment, the amount due (80 + 6 − 30) and the cover.
    EXPECT_EQ(vistos, QStringList{QStringLiteral("30,00|56,00|20,00")});
    EXPECT_EQ(emissor.chamadas.size(), 1);
    EXPECT_TRUE(emissor.chamadas.value(0).startsWith(QStringLiteral("NFCe|MESA|501|")));
    // Sub-total of the map, charge, the partial payment as discount, the amount paid now.
    EXPECT_EQ(mesa(), QStringLiteral("FECHADO|80.0000|6.0000|30.0000|0.0000|56.0000|0.0000|hora"));
    // The rows are sorted in the inner select because list() joins them in the order they arrive,
    // and the casts fix the number of decimals so the text can be compared exactly. The cover has
    // an empty complement, which leaves two colons together.
    EXPECT_EQ(valor(QStringLiteral("select list(trim(codigo) || ':' || trim(nome) || ':' || cast(quantidade as numeric(9,2)) || ':' || "
                                   "cast(total as numeric(9,2)) || ':' || trim(complemento) || ':' || trim(unidade) || ':' || "
                                   "trim(operador) || ':' || data_movimento, ',') from (select * from produtos_vendidos order by codigo)")),
              QStringLiteral("10:X-BURGER:2.00:60.00:SEM SAL:un:MARIA:2026-03-05,999991:COUVERT:2.00:20.00::un:MARIA:2026-03-05"));
    EXPECT_EQ(nuvem(QStringLiteral("SELECT CODIGO, QUANTIDADE, TOTAL, CD_PEDIDO FROM produtos_vendidos ORDER BY CODIGO")),
              QStringLiteral("10|2|60|501\n999991|2|20|501"));
    // 10 in stock less the 2 sold. A stock movement applied twice would read 6.
    EXPECT_EQ(valor(QStringLiteral("select cast(estoque as numeric(9,2)) from produtos where codigo = '10'")), QStringLiteral("8"));
    // Clean-up: items paid, reservations and partial payments gone, this table's production done.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from mesas_descricao where cd_pedido = 501 and pago = 1")), QStringLiteral("2"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from mesa_descricao_temp")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from pagto_parcial")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select list(trim(numero) || ':' || pronto) from (select * from monitor_producao order by numero)")),
              QStringLiteral("012:6,013:0"));
    EXPECT_EQ(nuvem(QStringLiteral("SELECT mesa FROM app_pedido_eletronico")), QStringLiteral("013"));
    // The map: totals zero, grid empty, the tile free; no bill (the printer would have complained).
    EXPECT_EQ(mapa->lb_total->toolTip(), QStringLiteral("0,00"));
    EXPECT_EQ(mapa->DBGrid1->rowCount(), 0);
    EXPECT_EQ(mapa->Tile(QStringLiteral("012"))->palette().color(QPalette::Window), QColor(149, 0, 0));
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join(QLatin1Char('\n')).toStdString();
}

TEST_F(FecharPedido, SemDocumentoImprimeAContaNaFilaCups) {
    CupsTeste &cups = CupsTeste::instancia();
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    // Replaces the printer that does not exist, set in SetUp, with the test queue, whose PDF can
    // be read back.
    db.b().pasta().definir(QStringLiteral("porta_imp_caixa"), cups.fila());
    // With this setting at 1 the test expects no call at all to the fiscal issuer, whatever the
    // key's name may suggest; that is the condition for the bill to be printed.
    db.b().pasta().definir(QStringLiteral("HABILITAR_MODULO_NFE"), QStringLiteral("1"));
    // Taken before the closing, so that the wait below can tell the new PDF from those already in
    // the queue's output.
    const QStringList antes = cups.pdfs();
    responderFechamento(true);
    // The button is clicked here, while the other tests press F9 in the code box, so both ways
    // into the closing are exercised.
    QTest::mouseClick(mapa->Botao(QStringLiteral("F9")), Qt::LeftButton);
    EXPECT_TRUE(emissor.chamadas.isEmpty());
    EXPECT_TRUE(mesa().startsWith(QStringLiteral("FECHADO|"))) << mesa().toStdString() << dialogosTeste().textos().join(QLatin1Char(10)).toStdString();
    const QString pdf = cups.aguardarNovoPdf(antes);
    ASSERT_FALSE(pdf.isEmpty());
    const QString lido = Texto_Do_Pdf(pdf);
    // The bill must list both payments: 56 in cash now and the 30 paid earlier by PIX, together
    // the full 86.
    for (const char *trecho : {"Nº MESA: 012", "X-BURGER", "Couvert R$", "DINHEIRO R$ 56,00", "PIX R$ 30,00"})
        EXPECT_TRUE(lido.contains(QString::fromUtf8(trecho))) << trecho << "\n" << lido.toStdString();
}

TEST_F(FecharPedido, RecusadoDeixaAMesaAbertaETiraOsRecebiveis) {
    // Stands for a receivable recorded for this order before the operator gives up. Leaving with
    // Esc must delete it, yet keep the item reservation and the partial payment, which belong to
    // the table that stays open.
    db.executar(QStringLiteral("insert into contas_receber (cd_pedido) values (501)"));
    responderFechamento(false);
    QTest::keyClick(mapa->edit_Codigo, Qt::Key_F9);
    EXPECT_TRUE(mesa().startsWith(QStringLiteral("CONTA|")));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from contas_receber")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from mesa_descricao_temp")), QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from pagto_parcial")), QStringLiteral("1"));
    EXPECT_EQ(mapa->DBGrid1->rowCount(), 2);
}

TEST_F(FecharPedido, FechamentoRecusadoDevolveOTecladoAoNumeroDaMesa) {
    // The closing fails in its fiscal step; its message, a real message box over the closing
    // screen, is answered OK: the keyboard goes back to the map's number box, with no click.
    ASSERT_TRUE(QTest::qWaitForWindowActive(mapa, kPrazoTeste));
    emissor.falhar = true;
    TDialogosTela real;
    definirDialogos(&real);
    auto respondida = std::make_shared<QString>();
    Quando_Abrir<Tform_mesas_fim>([respondida](Tform_mesas_fim &f) {
        // Registered from inside the closing screen's handler and before F1, since the message box
        // opens while that key is still being handled.
        aoAbrir<QMessageBox>([respondida](QMessageBox &m) {
            *respondida = m.text();
            m.button(QMessageBox::Ok)->click();
        });
        QTest::keyClick(&f, Qt::Key_F1);
    });
    QTest::keyClick(mapa->edit_Codigo, Qt::Key_F9);
    definirDialogos(&dialogosTeste());
    EXPECT_EQ(*respondida, QStringLiteral("NFC-e NÃO AUTORIZADA"));
    EXPECT_TRUE(mesa().startsWith(QStringLiteral("CONTA|")));
    // The focus may come back only after further events are processed, so it is polled with a time
    // limit instead of being read once.
    QDeadlineTimer prazo(kPrazoTeste);
    while (QApplication::focusWidget() != mapa->Combo_Mesa && !prazo.hasExpired()) QTest::qWait(20);
    EXPECT_EQ(QApplication::activeWindow(), mapa);
    ASSERT_EQ(QApplication::focusWidget(), mapa->Combo_Mesa);
    // Typed keys land in it.
    mapa->Combo_Mesa->lineEdit()->clear();
    // Sent to whichever widget holds the focus, not to the combo by name; otherwise the check
    // would pass even with the keyboard elsewhere.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
    EXPECT_EQ(mapa->Combo_Mesa->currentText(), QStringLiteral("7"));
}

TEST_F(FecharPedido, ErroNoMeioDeixaOsDoisBancosEAFilaComoEstavam) {
    nuvemDoFechamento();
    // The outbox is compared with its own count from before the closing, so rows already waiting
    // there do not disturb the check.
    const QString filaAntes = valor(QStringLiteral("select count(*) from sql_pendente"));
    // Without this table the closing cannot mark the production rows as done, so the database
    // raises an error during the closing. The checks below then expect the sold products, stock
    // and payments exactly as SetUp left them, with stock at 10 and not 8.
    db.executar(QStringLiteral("drop table monitor_producao"));
    responderFechamento(true);
    QTest::keyClick(mapa->edit_Codigo, Qt::Key_F9);
    EXPECT_FALSE(dialogosTeste().mensagens().empty());  // the error's own message
    EXPECT_TRUE(mesa().startsWith(QStringLiteral("CONTA|")));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from produtos_vendidos")), QStringLiteral("0"));
    EXPECT_EQ(nuvem(QStringLiteral("SELECT count(*) FROM produtos_vendidos")), QStringLiteral("0"));
    EXPECT_EQ(nuvem(QStringLiteral("SELECT count(*) FROM app_pedido_eletronico")), QStringLiteral("2"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from sql_pendente")), filaAntes);
    EXPECT_EQ(valor(QStringLiteral("select cast(estoque as numeric(9,2)) from produtos where codigo = '10'")), QStringLiteral("10"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from pagto_parcial")), QStringLiteral("1"));
}

TEST_F(FecharPedido, PedidoDeContaReativacaoEEscolhaDeImpressao) {
    // F1: "CONTA", blue tile, the chooser (closed at once); F2: "ABERTO", green.
    db.executar(QStringLiteral("update mesas set status = 'ABERTO' where cd_pedido = 501"));
    // The chooser is modal and opens within the F1 press, so its answer has to be in place first;
    // Esc leaves without choosing a print.
    Quando_Abrir<Tform_mesas_imprimir>([](Tform_mesas_imprimir &f) { QTest::keyClick(&f, Qt::Key_Escape); });
    QTest::keyClick(mapa->edit_Codigo, Qt::Key_F1);
    EXPECT_TRUE(mesa().startsWith(QStringLiteral("CONTA|")));
    EXPECT_EQ(mapa->Tile(QStringLiteral("012"))->palette().color(QPalette::Window), QColor(0, 0, 255));
    QTest::keyClick(mapa->edit_Codigo, Qt::Key_F2);
    EXPECT_TRUE(mesa().startsWith(QStringLiteral("ABERTO|")));
    EXPECT_EQ(mapa->Tile(QStringLiteral("012"))->palette().color(QPalette::Window), QColor(0, 128, 0));
    // Without a table number nothing changes.
    mapa->Combo_Mesa->setEditText(QStringLiteral("x"));
    QTest::keyClick(mapa->edit_Codigo, Qt::Key_F1);
    // Compares the complete list, so it also proves that the earlier F1 and F2 on a valid table
    // raised no message.
    EXPECT_EQ(dialogosTeste().textos(), QStringList{QStringLiteral("Informe o número da MESA")});
    mapa->Combo_Mesa->setEditText(QStringLiteral("99"));
    QTest::keyClick(mapa->edit_Codigo, Qt::Key_F2);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Não encontrado.")));
}

TEST_F(FecharPedido, SemAPermissaoSoComASenhaDeQuemTem) {
    TDadosOperador d;
    d.nome = QStringLiteral("ANA");
    d.senha = QStringLiteral("55");
    // No permission is set on this operator, so her own correct password at the prompt must not be
    // enough to open the closing.
    const auto ana = Gravar_Operador(d);
    ASSERT_TRUE(ana.has_value());
    // Makes her the current operator directly, replacing the supervisor who entered in SetUp.
    Operador().Usuario_Codigo = QString::number(*ana);
    bool abriu = false;
    // The prompt and the closing screen both open inside the key's handler: when it returns,
    // the screen has opened or never will.
    auto vigia = Quando_Abrir<Tform_mesas_fim>([&](Tform_mesas_fim &f) {
        abriu = true;
        f.reject();
    }, UsoTratador::Opcional);
    Quando_Abrir<Tform_senha>([](Tform_senha &p) {
        p.espera_ms = 0;
        QTest::keyClicks(p.edit_senha, QStringLiteral("55"));
        QTest::keyClick(p.edit_senha, Qt::Key_Return);
    });
    QTest::keyClick(mapa->edit_Codigo, Qt::Key_F9);
    EXPECT_FALSE(abriu);
    // The optional handler was never used and would still be waiting. Left in place, it could
    // answer the closing screen opened by the second F9 below, instead of the handler that fills
    // vistos.
    vigia.cancelar();
    EXPECT_TRUE(mesa().startsWith(QStringLiteral("CONTA|")));
    // The supervisor's password lets the closing screen open.
    Quando_Abrir<Tform_senha>([](Tform_senha &p) {
        p.espera_ms = 0;
        QTest::keyClicks(p.edit_senha, QStringLiteral("1234"));
        QTest::keyClick(p.edit_senha, Qt::Key_Return);
    });
    responderFechamento(false);
    vistos.clear();
    QTest::keyClick(mapa->edit_Codigo, Qt::Key_F9);
    // One entry means the closing screen opened once after the supervisor's password; it was
    // answered with Esc, so nothing is closed.
    EXPECT_EQ(vistos.size(), 1);
}

TEST_F(FecharPedido, ConsumoDaMesaComParciais) {
    QStringList visto;
    Quando_Abrir<Tform_consumo_mesa>([&](Tform_consumo_mesa &c) {
        // The texts are copied while the screen is open, and the rows are checked together with
        // the totals: 80 + 6 - 30 = 56, two items and one PIX payment in the first line.
        visto << c.lb_mesa->text() << c.lb_subtotal->text() << c.lb_taxa->text() << c.lb_parcial->text() << c.lb_total_pagar->text()
              << QString::number(c.grid_itens->rowCount()) << c.grid_pagamentos->item(0, 0)->text();
        c.reject();
    });
    QTest::keyClick(mapa->edit_Codigo, Qt::Key_F7);
    EXPECT_EQ(visto, (QStringList{QStringLiteral("MESA: 012"), QStringLiteral("80,00"), QStringLiteral("6,00"), QStringLiteral("30,00"),
                                  QStringLiteral("56,00"), QStringLiteral("2"), QStringLiteral("PIX")}));
}

TEST_F(FecharPedido, OutraEstacaoFechandoAMesaRecusaOF9EOsLancamentos) {
    // The claim is placed in another workstation's name before F9, so the refusal must come before
    // the closing screen appears.
    reservarParaOutraEstacao(QStringLiteral("MESA"), 501);
    bool abriu = false;
    auto vigia = Quando_Abrir<Tform_mesas_fim>([&](Tform_mesas_fim &f) {
        abriu = true;
        f.reject();
    }, UsoTratador::Opcional);
    QTest::keyClick(mapa->edit_Codigo, Qt::Key_F9);
    EXPECT_FALSE(abriu);
    vigia.cancelar();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("MESA em fechamento em outra estação.")));
    EXPECT_TRUE(mesa().startsWith(QStringLiteral("CONTA|")));
    // Nor a launch, once the bill request is undone.
    db.executar(QStringLiteral("update mesas set status = 'ABERTO' where cd_pedido = 501"));
    TLancamentoMesa l;
    l.mesa = QStringLiteral("12");
    l.codigo = QStringLiteral("10");
    l.unitario = QStringLiteral("12,50");
    l.garcom = QStringLiteral("X");
    db.b().pasta().definir(QStringLiteral("LANCAMENTO_SEM_GARCOM"), QStringLiteral("1"));
    // The table was set back to ABERTO above, so a refusal here can come only from the other
    // station's claim and not from the bill request. The item count after it confirms that nothing
    // was written.
    const TResultadoLancamento r = Lancar_Item_Mesa(l);
    EXPECT_FALSE(r.lancado);
    EXPECT_EQ(r.mensagem, QStringLiteral("Lançamento não permitido pois MESA encontra-se em fechamento em outra estação."));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from mesas_descricao where cd_pedido = 501")), QStringLiteral("2"));
    // The start-up leaves a live workstation's claim alone.
    EXPECT_EQ(Limpar_Fechamentos_Abandonados(), 0);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from FECHAMENTOS_EM_CURSO")), QStringLiteral("1"));
}

// The closing screen's claim outlives its lease while the screen, or a dialog over it, waits for
// the operator: the workstation renews it from whichever message loop runs.
TEST_F(FecharPedido, AReservaDaTelaDeFechamentoSeRenovaEnquantoElaEspera) {
    constexpr int kPrazoMs = 1000;
    // Shortens the lease to one second so the test can outlast it. The value is global to the
    // workstation's claims, so it is set back with 0 right after the screen closes, ahead of the
    // checks.
    Definir_Prazo_Reserva_Teste(kPrazoMs);
    bool renovada = false;
    // Starts at a value that fails the check, so a handler that never ran cannot pass for zero
    // abandoned claims.
    size_t abandonadas = 99;
    Quando_Abrir<Tform_mesas_fim>([&](Tform_mesas_fim &f) {
        // One lease from now, by the database's clock and not the test machine's, because it is
        // compared with times stored in the database. With a lease of 1000 ms, a screen opened at
        // 10:00:00 needs a renewal stamped after 10:00:01.
        const QDateTime alemDoPrazo =
            Abrir_Consulta(QStringLiteral("select dateadd(%1 millisecond to current_timestamp) from rdb$database").arg(kPrazoMs))
                ->Fields(0)
                .AsDateTime();
        // A dialog of the closing waiting for its answer.
        QEventLoop dialogo;
        QTimer olhar;
        const QDeadlineTimer prazo(kPrazoTeste);
        // Looks for the renewal at each tick and gives up at the time limit, so a lease that is
        // not renewed fails the test instead of hanging it. Capturing by reference is sound
        // because exec() does not return before quit().
        QObject::connect(&olhar, &QTimer::timeout, [&] {
            renovada = Abrir_Consulta(QStringLiteral("select count(*) from RENOVACOES_FECHAMENTO where RENOVACAO > ?"), {alemDoPrazo})
                           ->Fields(0)
                           .AsInteger() > 0;
            if (renovada || prazo.hasExpired()) dialogo.quit();
        });
        olhar.start(50);
        dialogo.exec();
        // Counted before Esc, while the claim is still held; once the screen closes the claim is
        // given back and zero would prove nothing.
        abandonadas = Reservas_Abandonadas().size();
        QTest::keyClick(&f, Qt::Key_Escape);
    });
    QTest::keyClick(mapa->edit_Codigo, Qt::Key_F9);
    Definir_Prazo_Reserva_Teste(0);
    EXPECT_TRUE(renovada);
    EXPECT_EQ(abandonadas, 0u);
    // Given back with the screen.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from FECHAMENTOS_EM_CURSO")), QStringLiteral("0"));
    // Zero renewals confirms that this workstation holds no claim any more.
    EXPECT_EQ(Renovar_Reservas(), 0);
}

TEST_F(FecharPedido, NadaMudaOsItensOuPagamentosDaMesaQueOutraEstacaoFecha) {
    reservarParaOutraEstacao(QStringLiteral("MESA"), 501);
    const QString itensAntes = valor(QStringLiteral("select list(cd_desc || ':' || qtd, ',') from (select * from mesas_descricao order by cd_desc)"));
    // Two of the operations throw their refusal and two return it as a message. Each case turns it
    // into plain text, and an empty text, meaning that nothing was refused, fails the comparison.
    struct Caso {
        const char *nome;
        std::function<QString()> tentar;  // the refusal's text
    } casos[] = {
        {"cancelar um item", [] {
             try {
                 Cancelar_Item_Mesa({1001, Currency::fromUnits(1), QStringLiteral("ERRO"), QStringLiteral("12")});
             } catch (const ErroGravacao &e) {
                 return e.mensagem();
             }
             return QString();
         }},
        {"transferir da mesa", [] {
             return Transferir_Itens_Mesa(QStringLiteral("12"), QStringLiteral("30"), {{QString(), 1001, Currency::fromUnits(1)}}).mensagem;
         }},
        {"transferir para a mesa", [this] {
             // Here the claimed table is the destination, so a second table with an item of its
             // own is needed as the source.
             db.executar(QStringLiteral("insert into mesas (cd_pedido, mesa, status) values (502, 31, 'ABERTO')"));
             db.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, total) values "
                                        "(2001, 502, '10', 'X-BURGER', 1, 30, 30)"));
             return Transferir_Itens_Mesa(QStringLiteral("31"), QStringLiteral("12"), {{QString(), 2001, Currency::fromUnits(1)}}).mensagem;
         }},
        {"pagamento parcial", [] {
             try {
                 Gravar_Pagamento_Parcial(501, QStringLiteral("012"), QStringLiteral("PIX"), QString(), Currency::fromUnits(10));
             } catch (const ErroGravacao &e) {
                 return e.mensagem();
             }
             return QString();
         }},
    };
    for (const Caso &c : casos) EXPECT_EQ(c.tentar(), QStringLiteral("MESA em fechamento em outra estação.")) << c.nome;
    // Filtered by order, unlike the reading taken at the start, because the third case has since
    // added an item to order 502.
    EXPECT_EQ(valor(QStringLiteral("select list(cd_desc || ':' || qtd, ',') from (select * from mesas_descricao where cd_pedido = 501 "
                                   "order by cd_desc)")),
              itensAntes);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from pagto_parcial")), QStringLiteral("1"));
}

TEST_F(FecharPedido, FechamentoAbandonadoEAssumidoSemSobrasDaTentativa) {
    // A workstation that died after taking the payments: its rows are still on the open table.
    reservaAbandonada(QStringLiteral("MESA"), 501);
    // Leftovers of the dead attempt use a payment form and an amount, 99, that appear nowhere in
    // the expected result, so a surviving row would show up in the listings below.
    db.executar(QStringLiteral("insert into recebimento (cd_desc, cd_pedido, modulo, fpagto, valor, recebido) values "
                               "(7001, 501, 'MESAS', 'CARTÃO', 99, 99)"));
    db.executar(QStringLiteral("insert into mesas_recebimento (cd_desc, cd_pedido, fpagto, valor, recebido) values (7002, 501, 'CARTÃO', 99, 99)"));
    db.executar(QStringLiteral("insert into lanc_funcionarios (cd_desc, cd_pedido, modulo, valor) values (7003, 501, 'MESA', 99)"));
    responderFechamento(true);
    QTest::keyClick(mapa->edit_Codigo, Qt::Key_F9);
    EXPECT_TRUE(mesa().startsWith(QStringLiteral("FECHADO|80.0000|6.0000|"))) << mesa().toStdString();
    // Only the new closing's payments remain: 56 in cash and the earlier 30 by PIX, the same in
    // both tables and adding up to the bill of 86.
    EXPECT_EQ(pagamentos(QStringLiteral("recebimento")), QStringLiteral("DINHEIRO||56,00|56,00\nPIX||30,00|30,00"));
    EXPECT_EQ(pagamentos(QStringLiteral("mesas_recebimento")), QStringLiteral("DINHEIRO||56,00|56,00\nPIX||30,00|30,00"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from lanc_funcionarios")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from FECHAMENTOS_EM_CURSO")), QStringLiteral("0"));
}

TEST_F(FecharPedido, ContaQueMudaComATelaAbertaNaoGravaEMostraANova) {
    // Another item lands on the table while the closing screen is open (a change the claim did
    // not stop: written straight into the table).
    Quando_Abrir<Tform_mesas_fim>([this](Tform_mesas_fim &f) {
        // Inserted once the screen has already read a bill of 80 + 6. The new one is 80 + 30 = 110
        // with a charge of 6 + 3 = 9, so 119; the message gives this full total, without taking
        // off the 30 already paid.
        db.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, total, tx_servico, pago) "
                                   "values (1003, 501, '10', 'X-BURGER', 1, 30, 30, 3, 0)"));
        QTest::keyClick(&f, Qt::Key_F1);
    });
    QTest::keyClick(mapa->edit_Codigo, Qt::Key_F9);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("A conta da MESA mudou desde que foi lida. Nova conta:\nSubTotal R$ 110,00\n"
                                                     "Taxa Serviço R$ 9,00\nVALOR TOTAL R$ 119,00\nFeche a conta de novo.")))
        << dialogosTeste().textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(mesa().startsWith(QStringLiteral("CONTA|")));
    // The refusal must come before anything is stored, and the claim must be released too, or the
    // table could not be closed again.
    for (const char *t : {"recebimento", "mesas_recebimento", "produtos_vendidos", "FECHAMENTOS_EM_CURSO"})
        EXPECT_EQ(valor(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))), QStringLiteral("0")) << t;
    // The map shows the new bill.
    EXPECT_EQ(mapa->lb_sub->toolTip(), QStringLiteral("110,00"));
    EXPECT_EQ(mapa->DBGrid1->rowCount(), 3);
}

TEST(AjusteFechamento, DescontoOuAcrescimoDoQueFoiPago) {
    struct Caso {
        int sub, taxa, total, desconto, acrescimo;
    };
    // The rule is sub-total plus charge less what was paid: a positive difference is a discount, a
    // negative one a surcharge, and the two are never both filled. 100 + 10 - 80 gives a discount
    // of 30; 100 + 10 - 115 gives -5, a surcharge of 5. A removed charge arrives as 0 and so
    // creates no discount.
    const Caso casos[] = {
        {100, 10, 80, 30, 0},   // a partial payment of 30 counts as discount
        {100, 0, 100, 0, 0},    // the charge removed on the closing screen
        {100, 10, 115, 0, 5},   // a surcharge
        {100, 10, 110, 0, 0},
    };
    for (const Caso &c : casos) {
        const TAjusteFechamento a = Ajuste_Fechamento(Currency::fromUnits(c.sub), Currency::fromUnits(c.taxa), Currency::fromUnits(c.total));
        EXPECT_EQ(a.desconto, Currency::fromUnits(c.desconto)) << c.total;
        EXPECT_EQ(a.acrescimo, Currency::fromUnits(c.acrescimo)) << c.total;
    }
}

} // namespace
