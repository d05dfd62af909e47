// The tables map: the tiles' states and their precedence, the recolouring on the injected clock
// (hidden map included), the number box, the totals with their Hints, Esc and the key table.
#include "sales/apoio_salao.h"
#include "sales/mapa_mesas.h"
#include "sales/salao.h"
#include "floor/telas.h"
#include "floor/temporizador.h"
#include "floor/unit_mesas.h"
#include "floor/unit_progresso.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/principal/navegacao.h"
#include "shell/principal/registro_telas.h"
#include "support/base/prazo_teste.h"
#include "support/dialogos_teste.h"
#include "support/janelas_teste.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {

QColor cor(Tform_mesas &f, const char *mesa) { return f.Tile(QLatin1String(mesa))->palette().color(QPalette::Window); }

const QColor kLivre(149, 0, 0), kAberta(0, 128, 0), kConta(0, 0, 255), kEletronica(0, 0, 0);

TEST(MapaMesas, TextoDasMesasAbertasEPrecedenciaDosEstados) {
    BancoSalao b;
    b.mesa(1, 7, "ABERTO");
    b.mesa(2, 12, "CONTA");
    b.mesa(3, 20, "CONTA", 1);     // the bill asked wins over the electronic pads
    b.mesa(4, 31, "ABERTO", 1);    // electronic
    b.mesa(5, 40, "FECHADO");      // a closed order keeps its row: free
    b.mesa(6, 50, "ABERTO", 1);    // one table, two open orders: the plain open one wins
    b.mesa(7, 50, "ABERTO");
    b.mesa(8, 60, "ABERTO");       // and the bill asked over open
    b.mesa(9, 60, "CONTA");
    auto q = b.dm().Nova_Consulta();
    const QString texto = Ler_Texto_Mesas_Abertas(*q);
    for (const char *trecho : {"|007ABERTO|", "|012CONTA|", "|020CONTA|", "|031ELETRONICO|"})
        EXPECT_TRUE(texto.contains(QLatin1String(trecho))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QLatin1String("040")));
    const auto e = Estados_Mesas(texto);
    EXPECT_EQ(e[6], TEstadoMesa::Aberta);
    EXPECT_EQ(e[11], TEstadoMesa::Conta);
    EXPECT_EQ(e[19], TEstadoMesa::Conta);
    EXPECT_EQ(e[30], TEstadoMesa::Eletronica);
    EXPECT_EQ(e[39], TEstadoMesa::Livre);
    EXPECT_EQ(e[49], TEstadoMesa::Aberta);
    EXPECT_EQ(e[59], TEstadoMesa::Conta);
    EXPECT_EQ(e[0], TEstadoMesa::Livre);
    EXPECT_EQ(e[269], TEstadoMesa::Livre);
}

TEST(MapaMesas, NumeroDaMesaAoSairDaCaixa) {
    const std::pair<const char *, const char *> casos[] = {
        {"5", "005"}, {"", "000"}, {"abc", "000"}, {"270", "270"}, {"1.270", "1270"}, {"007", "007"}, {"4,6", "005"},
    };
    for (const auto &[digitado, fica] : casos) EXPECT_EQ(Normalizar_Numero_Mesa(QLatin1String(digitado)), QLatin1String(fica)) << digitado;
}

class MapaTela : public ::testing::Test {
protected:
    void SetUp() override { Reiniciar_Salao(); }
    void TearDown() override { Reiniciar_Salao(); }
    void digitarMesa(Tform_mesas &f, const QString &texto) {
        f.Combo_Mesa->setEditText(QString());
        f.Combo_Mesa->lineEdit()->setFocus();
        QTest::keyClicks(f.Combo_Mesa->lineEdit(), texto);
    }
    BancoSalao b;
    TRelogioManual relogio;
};

TEST_F(MapaTela, CriacaoPintaOsQuatroEstadosEOsTimersRecolorem) {
    b.mesa(1, 7, "ABERTO");
    b.mesa(2, 12, "CONTA", 1);
    b.mesa(3, 31, "ABERTO", 1);
    Tform_mesas *f = Form_Mesas();
    EXPECT_EQ(f->tiles.size(), 270u);
    EXPECT_EQ(f->tiles.front()->objectName(), QStringLiteral("M001"));
    EXPECT_EQ(f->tiles[15]->text(), QStringLiteral("016"));  // row 2 starts at 016
    EXPECT_EQ(cor(*f, "007"), kAberta);
    EXPECT_EQ(cor(*f, "012"), kConta);
    EXPECT_EQ(cor(*f, "031"), kEletronica);
    EXPECT_EQ(cor(*f, "001"), kLivre);
    ASSERT_TRUE(Form_Progresso());
    EXPECT_EQ(Form_Progresso()->ProgressBar1->maximum(), 270);
    EXPECT_EQ(Form_Progresso()->size(), QSize(439, 33));

    // Never shown: the timers run all the same. First recolour at 3,6 s, then every 14,4 s.
    b.executar(QStringLiteral("update mesas set status='FECHADO' where cd_pedido=1"));
    b.mesa(4, 100, "ABERTO");
    relogio.Avancar(3599);
    EXPECT_EQ(cor(*f, "100"), kLivre);
    relogio.Avancar(1);
    EXPECT_EQ(cor(*f, "100"), kAberta);
    EXPECT_EQ(cor(*f, "007"), kLivre);
    EXPECT_EQ(f->Timer1->Interval(), 14400);
    b.mesa(5, 200, "CONTA");
    relogio.Avancar(14399);
    EXPECT_EQ(cor(*f, "200"), kLivre);
    relogio.Avancar(1);
    EXPECT_EQ(cor(*f, "200"), kConta);
    EXPECT_EQ(Salao().Contador_Monitor, (3600 + 14400) / 1700);
    EXPECT_EQ(Form_Mesas(), f) << "one instance";
}

TEST_F(MapaTela, AbrirMesaPintaSoComNumeroValidoNaCaixa) {
    Tform_mesas *f = Form_Mesas();
    f->Combo_Mesa->setEditText(QStringLiteral("015"));
    f->Abrir_Mesa(QStringLiteral("015"), QStringLiteral("1 - ABRIR"));
    EXPECT_EQ(cor(*f, "015"), kAberta);
    f->Abrir_Mesa(QStringLiteral("015"), QStringLiteral("3 - PISCAR"));
    EXPECT_EQ(cor(*f, "015"), kConta);
    f->Abrir_Mesa(QStringLiteral("015"), QStringLiteral("4 - OUTRA"));
    EXPECT_EQ(cor(*f, "015"), kConta);
    f->Abrir_Mesa(QStringLiteral("015"), QStringLiteral("2 - FECHAR"));
    EXPECT_EQ(cor(*f, "015"), kLivre);
    f->Combo_Mesa->setEditText(QStringLiteral("271"));
    f->Abrir_Mesa(QStringLiteral("015"), QStringLiteral("1 - ABRIR"));
    EXPECT_EQ(cor(*f, "015"), kLivre);
}

TEST_F(MapaTela, CaixaDoNumeroTotaisEGrade) {
    b.mesa(10, 5, "ABERTO");
    b.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, obs, qtd, unitario, tx_adicional, "
                              "total, tx_servico, garcom, hora) values (1, 10, '000001', 'PRATO FEITO', 'sem sal', 3, 12.35, 0, 37.05, "
                              "3.69, 'ANA', '12:30:00')"));
    b.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, tx_adicional, total, "
                              "tx_servico, garcom) values (2, 10, '000002', 'SUCO', 1, 10, 2.55, 12.55, 1.25, 'ANA')"));
    Tform_mesas *f = Form_Mesas();
    f->show();
    QApplication::processEvents();
    // Typing: "." becomes ",", letters are dropped; leaving rewrites with three digits.
    digitarMesa(*f, QStringLiteral("a5"));
    EXPECT_EQ(f->Combo_Mesa->currentText(), QStringLiteral("5"));
    QTest::keyClick(f->Combo_Mesa->lineEdit(), Qt::Key_Period);
    EXPECT_EQ(f->Combo_Mesa->currentText(), QStringLiteral("5,"));
    f->Combo_Mesa->setEditText(QStringLiteral("5"));
    QTest::keyClick(f->Combo_Mesa->lineEdit(), Qt::Key_Return);  // Enter: "005", focus moves on, totals follow
    EXPECT_EQ(f->Combo_Mesa->currentText(), QStringLiteral("005"));
    f->Combo_MesaExit();
    EXPECT_EQ(Salao().Cd_Pedido_Mesa, 10);
    EXPECT_EQ(f->lb_sub->text(), QStringLiteral("SubTotal R$ 49,60"));
    EXPECT_EQ(f->lb_taxa->text(), QStringLiteral("Tx. Serviço R$ 4,94"));
    EXPECT_EQ(f->lb_total->text(), QStringLiteral("TOTAL R$ 54,54"));
    EXPECT_EQ(f->lb_total->toolTip(), QStringLiteral("54,54"));
    EXPECT_EQ(f->lb_taxa->toolTip(), QStringLiteral("4,94"));
    ASSERT_EQ(f->DBGrid1->rowCount(), 2);
    EXPECT_EQ(f->DBGrid1->item(0, 1)->text(), QStringLiteral("SUCO"));  // newest first
    EXPECT_EQ(f->DBGrid1->item(0, 4)->text(), QStringLiteral("12,55"));  // unit with extras
    EXPECT_EQ(f->DBGrid1->item(1, 1)->text(), QStringLiteral("PRATO FEITO - Obs: sem sal"));
    EXPECT_EQ(f->DBGrid1->item(1, 2)->text(), QStringLiteral("12:30:00 - ANA"));
    EXPECT_LT(f->DBGrid1->rowHeight(0), 40);
    // An extras row makes the rows tall.
    b.executar(QStringLiteral("insert into mesas_descricao_adicion (cd_desc, cd_pedido, codigo, nome, quant, preco) values "
                              "(2, 10, 'ADICIONAL', 'GELO', 1, 2.55)"));
    f->Calcular_Total();
    EXPECT_EQ(f->DBGrid1->rowHeight(0), 40);

    // A table that is not open: zeros, empty grid, key 0. An empty box names no table.
    f->Combo_Mesa->setEditText(QString());
    f->Combo_MesaExit();
    EXPECT_EQ(f->Combo_Mesa->currentText(), QStringLiteral("000"));
    EXPECT_EQ(Salao().Cd_Pedido_Mesa, 0);
    EXPECT_EQ(f->lb_total->text(), QStringLiteral("TOTAL R$ 0,00"));
    EXPECT_EQ(f->lb_sub->toolTip(), QStringLiteral("0,00"));
    EXPECT_EQ(f->DBGrid1->rowCount(), 0);

    // A click on a tile takes its number and moves to the code box.
    QTest::mouseClick(f->Tile(QStringLiteral("005")), Qt::LeftButton);
    EXPECT_EQ(f->Combo_Mesa->currentText(), QStringLiteral("005"));
    EXPECT_EQ(Salao().Cd_Pedido_Mesa, 10);
    EXPECT_TRUE(f->edit_Codigo->hasFocus());
    f->hide();
}

// Entering the number box selects its number, so that the table typed replaces it: by the keys,
// by a click from another box, and by a click that brings the map back from another window (the
// window manager gives the focus back before the click lands: typing 11 over 10 gave 1011).
TEST_F(MapaTela, CliqueQueEntraNaCaixaDoNumeroSelecionaONumero) {
    Tform_mesas *f = Form_Mesas();
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f, kPrazoTeste));
    // The map puts the focus in the box a moment after it shows.
    QTRY_VERIFY_WITH_TIMEOUT(f->Combo_Mesa->hasFocus(), kPrazoTeste);
    QLineEdit *numero = f->Combo_Mesa->lineEdit();
    const QPoint noFim(numero->width() - 4, numero->height() / 2);
    const auto digitarPorCima = [&](const QString &esperado) {
        QTest::keyClicks(numero, QStringLiteral("11"));
        const QString r = f->Combo_Mesa->currentText();
        f->Combo_Mesa->setEditText(esperado);
        return r;
    };

    // A click from the code box.
    f->edit_Codigo->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(f->edit_Codigo->hasFocus(), kPrazoTeste);
    f->Combo_Mesa->setEditText(QStringLiteral("10"));
    QTest::mouseClick(numero, Qt::LeftButton, {}, noFim);
    QCoreApplication::processEvents();  // what the click's handlers left for the event loop
    EXPECT_EQ(numero->selectedText(), QStringLiteral("10"));
    EXPECT_EQ(digitarPorCima(QStringLiteral("10")), QStringLiteral("11"));

    // Back from another window: the focus comes back to the box first, then the click lands.
    QWidget outra;
    outra.setWindowTitle(QStringLiteral("outra"));
    outra.show();
    outra.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&outra, kPrazoTeste));
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f, kPrazoTeste));
    QTRY_VERIFY_WITH_TIMEOUT(numero->hasSelectedText(), kPrazoTeste);
    QTest::mouseClick(numero, Qt::LeftButton, {}, noFim);
    QCoreApplication::processEvents();  // what the click's handlers left for the event loop
    EXPECT_EQ(numero->selectedText(), QStringLiteral("10"));
    EXPECT_EQ(digitarPorCima(QStringLiteral("10")), QStringLiteral("11"));

    // A click inside a number the operator typed himself places the cursor, as in any box.
    QTest::keyClicks(numero, QStringLiteral("12"));
    QTest::mouseClick(numero, Qt::LeftButton, {}, noFim);
    QCoreApplication::processEvents();
    EXPECT_FALSE(numero->hasSelectedText());
    f->hide();
}

TEST_F(MapaTela, EscZeraATaxaPendenteEsoEsconde) {
    Tform_mesas *f = Form_Mesas();
    for (bool fechamento : {true, false}) {
        f->show();
        QApplication::processEvents();
        if (fechamento) Salao().Valor_Taxa_Servico = *Currency::parse("7,50");
        QTest::keyClick(f->edit_Codigo, Qt::Key_Escape);
        EXPECT_EQ(Salao().Valor_Taxa_Servico, Currency{});
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(Form_Mesas_Existente(), f) << "closing only hides";
    }
}

TEST_F(MapaTela, MostrarLeAsConfiguracoesEAsTeclasPassamPelaTabela) {
    b.executar(QStringLiteral("insert into funcionarios (reduzido, funcao) values ('BETO', 'GARCOM')"));
    b.executar(QStringLiteral("insert into funcionarios (reduzido, funcao) values ('ANA', 'GARCOM')"));
    b.executar(QStringLiteral("insert into funcionarios (reduzido, funcao) values ('CAIO', 'VENDEDOR')"));
    Variaveis().empresa.var_empresa_fantasia = QStringLiteral("Cantina da Nona");
    TIniFile &ini = Ini_Configuracoes();
    ini.WriteString(QStringLiteral("velkarofood"), QStringLiteral("LABEL_MESAS"), QStringLiteral("0"));
    ini.WriteString(QStringLiteral("velkarofood"), QStringLiteral("HABILITAR_UNITARIO_MESAS"), QStringLiteral("1"));
    Tform_mesas *f = Form_Mesas();
    f->show();
    QApplication::processEvents();
    EXPECT_EQ(Salao().Titulo_Mesa, QStringLiteral("CARTÃO"));
    EXPECT_EQ(Salao().Rotulo_Mesa, QStringLiteral("do CARTÃO"));
    EXPECT_TRUE(f->edit_Unitario->isEnabled());
    EXPECT_EQ(f->lb_descricao->text(), QStringLiteral("Cantina da Nona"));
    ASSERT_EQ(f->combo_Garcon->count(), 2);
    EXPECT_EQ(f->combo_Garcon->currentText(), QStringLiteral("ANA"));
    EXPECT_FALSE(f->edit_senha->isVisible());
    f->hide();

    ini.WriteString(QStringLiteral("velkarofood"), QStringLiteral("LABEL_MESAS"), QStringLiteral("1"));
    ini.WriteString(QStringLiteral("velkarofood"), QStringLiteral("HABILITAR_UNITARIO_MESAS"), QStringLiteral("0"));
    ini.WriteString(QStringLiteral("velkarofood"), QStringLiteral("GARCOM_MESA"), QStringLiteral("SENHA"));
    f->show();
    QApplication::processEvents();
    EXPECT_EQ(Salao().Titulo_Mesa, QStringLiteral("MESA"));
    EXPECT_FALSE(f->edit_Unitario->isEnabled());
    EXPECT_EQ(f->combo_Garcon->count(), 0);
    EXPECT_TRUE(f->edit_senha->isVisible());
    QTest::keyClicks(f->combo_Garcon->lineEdit(), QStringLiteral("4321"));
    EXPECT_EQ(f->edit_senha->text(), QStringLiteral("4321"));
    EXPECT_EQ(f->edit_senha->echoMode(), QLineEdit::Password);

    // The side keys: a key without an action says so; a wired key runs its action; a disabled
    // button's key does nothing; Ctrl+P is F6's.
    dialogosTeste().limpar();
    f->Definir_Acao(QStringLiteral("F3"), {});
    QTest::keyClick(f->edit_Codigo, Qt::Key_F3);
    EXPECT_EQ(dialogosTeste().textos(), QStringList{kMsgEmDesenvolvimento});
    QStringList feitas;
    f->Definir_Acao(QStringLiteral("F9"), [&] { feitas << QStringLiteral("F9"); });
    f->Definir_Acao(QStringLiteral("CTRL+F9"), [&] { feitas << QStringLiteral("CTRL+F9"); });
    f->Definir_Acao(QStringLiteral("CTRL+P"), [&] { feitas << QStringLiteral("CTRL+P"); });
    QTest::keyClick(f->edit_Codigo, Qt::Key_F9);
    QTest::keyClick(f->edit_Codigo, Qt::Key_F9, Qt::ControlModifier);
    QTest::keyClick(f->edit_Codigo, Qt::Key_P, Qt::ControlModifier);
    f->Botao(QStringLiteral("F6"))->setEnabled(false);
    QTest::keyClick(f->edit_Codigo, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(feitas, (QStringList{QStringLiteral("F9"), QStringLiteral("CTRL+F9"), QStringLiteral("CTRL+P")}));
    dialogosTeste().limpar();
    // A wired key's button runs its action: F1 needs a table first.
    f->Combo_Mesa->setEditText(QString());
    QTest::mouseClick(f->Botao(QStringLiteral("F1")), Qt::LeftButton);
    EXPECT_EQ(dialogosTeste().textos(), QStringList{QStringLiteral("Informe o número da MESA")});
    f->hide();
}

TEST_F(MapaTela, RegistroAbreAMesmaInstancia) {
    std::vector<Tform_mesas *> vistas;
    for (int i = 0; i < 2; ++i) {
        aoAbrir<Tform_mesas>([&](Tform_mesas &f) { vistas.push_back(&f); });
        Registro_Telas().Abrir(QStringLiteral("Tform_mesas"));
    }
    ASSERT_EQ(vistas.size(), 2u);
    EXPECT_TRUE(vistas[0]);
    EXPECT_EQ(vistas[0], vistas[1]);
    EXPECT_FALSE(dialogosTeste().disse(kMsgEmDesenvolvimento));
}

} // namespace
