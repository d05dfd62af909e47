// Enter on a question presses the button its caller named, on the program's real message box: on
// the road of a day (the pizza's flavours, the cash opening and closing, the day's close, a
// deletion, ending the program) it goes on where going on is safe, and answers no where a yes
// would delete or end something for good. The pizza builder walked with its own keys goes from
// the last flavour to the hand-over with Enter on the question.

#include "cash_finance/apoio_fechamento.h"

#include "cash_finance/encerrar_dia.h"
#include "cash_finance/unit_abertura_caixa.h"
#include "cash_finance/unit_depesas.h"
#include "cash_finance/unit_fechamento_caixa.h"
#include "floor/unit_pdv_comanda.h"
#include "sales/unit_pizza.h"
#include "shell/comum/unit_dialogos.h"
#include "shell/inicio/traducoes.h"
#include "support/base/prazo_teste.h"
#include "support/dialogos_teste.h"
#include "support/janelas_teste.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

QString nomeBotao(QMessageBox::StandardButton b) {
    switch (b) {
    case QMessageBox::Yes: return QStringLiteral("Sim");
    case QMessageBox::No: return QStringLiteral("Não");
    case QMessageBox::NoButton: return QStringLiteral("nenhum");
    default: return QString::number(b);
    }
}

} // namespace

// The routine itself: the focus opens on the button asked for, and both Enter keys press it.
TEST(PerguntaTela, EnterPressionaOBotaoPadraoDoChamador) {
    struct Caso {
        BotaoPadrao padrao;
        Qt::Key tecla;
        QMessageBox::StandardButton botao;
    };
    const Caso casos[] = {
        {BotaoPadrao::Sim, Qt::Key_Return, QMessageBox::Yes},
        {BotaoPadrao::Sim, Qt::Key_Enter, QMessageBox::Yes},
        {BotaoPadrao::Nao, Qt::Key_Return, QMessageBox::No},
        {BotaoPadrao::Nao, Qt::Key_Enter, QMessageBox::No},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.padrao == BotaoPadrao::Sim ? "Sim" : "Não") + (c.tecla == Qt::Key_Return ? " Return" : " Enter"));
        EnterNaPergunta enter(c.tecla);
        const bool sim = dialogos().pergunta(c.padrao, QStringLiteral("Confirma?"));
        ASSERT_TRUE(enter.feita());
        EXPECT_EQ(nomeBotao(enter.foco()), nomeBotao(c.botao));
        EXPECT_EQ(nomeBotao(enter.pressionado()), nomeBotao(c.botao));
        EXPECT_EQ(sim, c.botao == QMessageBox::Yes);
    }
}

namespace {

class PizzaDestino final : public TDestinoPizza {
public:
    std::vector<TPizzaPronta> recebidas;
    QString Modulo_Pizza() const override { return QStringLiteral("PDV"); }
    void Receber_Pizza(const TPizzaPronta &p) override { recebidas.push_back(p); }
};

// A day under way (MARIA's shift open, see DiaSemeado) in a store that sells pizza.
class PerguntasDaEstrada : public DiaSemeado {
protected:
    void SetUp() override {
        DiaSemeado::SetUp();
        db.b().pasta().definir(QStringLiteral("porta_imp_caixa"), QStringLiteral("Nenhuma"));
        db.executar(QStringLiteral("insert into grupos (cd_grupo, grupo, categoria_pizza) values (1, 'TRADICIONAIS', 1)"));
        db.executar(QStringLiteral("insert into pizza_tamanho (cd_tamanho, tamanho, fatias, qtd_sabor, venda) values (1, 'GRANDE', 8, '2', 42)"));
        db.executar(QStringLiteral("insert into pizza_sabores_preco (cd_desc, codigo, sabor, tamanho, categoria, preco, adicional, ativo) "
                                   "values (1, '000001', 'CALABRESA', 'GRANDE', 'TRADICIONAIS', 40, 0, 1)"));
        db.executar(QStringLiteral("insert into pizza_sabores_preco (cd_desc, codigo, sabor, tamanho, categoria, preco, adicional, ativo) "
                                   "values (2, '000002', 'MUSSARELA', 'GRANDE', 'TRADICIONAIS', 38, 0, 1)"));
    }

    // The flavour step as the operator works it: a flavour's code and Enter list it, Down goes
    // into the list and Enter picks it; the search box has the focus again after each pick.
    static void escolherSabores(Tform_pizza &p, std::initializer_list<const char *> codigos) {
        for (const char *codigo : codigos) {
            ASSERT_EQ(p.focusWidget(), p.edit_sabor);
            QTest::keyClicks(p.focusWidget(), QString::fromLatin1(codigo));
            QTest::keyClick(p.focusWidget(), Qt::Key_Return);
            QTest::keyClick(p.focusWidget(), Qt::Key_Down);
            ASSERT_EQ(p.focusWidget(), p.DBGrid_Aguardando);
            QTest::keyClick(p.focusWidget(), Qt::Key_Return);
        }
    }
};

} // namespace

TEST_F(PerguntasDaEstrada, EnterNasPerguntasDoDia) {
    struct Caso {
        const char *pergunta;              // how the question begins
        QMessageBox::StandardButton enter;  // the button Enter presses
        std::function<void()> caminho;      // drives the screen to the question and reads what the answer left
    };
    const Caso casos[] = {
        {"Todos sabores estão corretos?", QMessageBox::Yes,
         [&] {
             // Yes runs "Avançar (F7)": the extras step opens.
             bool adicionais = false;
             PizzaDestino destino;
             aoAbrir<Tform_tamanho>([&](Tform_tamanho &t) {
                 aoAbrir<Tform_pizza>([&](Tform_pizza &p) {
                     aoAbrir<Tform_adicionais_pizza>([&](Tform_adicionais_pizza &) { adicionais = true; }, UsoTratador::Opcional);
                     escolherSabores(p, {"1", "2"});
                 });
                 QTest::keyClick(t.focusWidget(), Qt::Key_Return);
             });
             Lancar_Pizza(destino, nullptr);
             EXPECT_TRUE(adicionais);
         }},
        {"Confirma o fechamento do caixa em: ", QMessageBox::No,
         [&] {
             Tform_fechamento_caixa f;
             f.show();
             f.edit_senha->setText(QStringLiteral("1234"));
             f.edit_dinheiro->setText(QStringLiteral("80,00"));
             f.memo_obs->setPlainText(QStringLiteral("ok"));
             f.bt_confirmar->click();
             EXPECT_EQ(valor(QStringLiteral("select count(*) from CAIXA_FECHAMENTO")), QStringLiteral("0"));
             EXPECT_EQ(valor(QStringLiteral("select trim(caixa_status) from parametros")), QStringLiteral("ABERTO"));
         }},
        {"Após iniciar o encerramento do movimento", QMessageBox::No,
         [&] {
             EXPECT_EQ(Encerrar_Dia_Caixa([] { return true; }), TResultadoEncerrarDia::Cancelado);
             EXPECT_EQ(armazem.Ler_Estado().movimento_aberto, 1);
         }},
        {"Confirma a exclusão?", QMessageBox::No,
         [&] {
             db.executar(QStringLiteral("insert into despesas (cd_desc, operador, cd_caixa, descriminacao, valor, tipo) "
                                        "values (9001, 'MARIA', 8, 'Carvão', 30, 'GERAL')"));
             Tform_depesas f;
             f.show();
             f.Escolher_Descricao(QStringLiteral("Carvão"));
             ASSERT_EQ(f.Despesa_Atual, 9001);
             QTest::keyClick(&f, Qt::Key_F5);
             EXPECT_EQ(valor(QStringLiteral("select count(*) from despesas where cd_desc = 9001")), QStringLiteral("1"));
         }},
        {"Deseja fechar o programa?", QMessageBox::No,
         [&] {
             db.b().pasta().definir(QStringLiteral("MODO_PDV"), QStringLiteral("1"));
             Tform_pdv_comanda f;
             int encerrado = 0;
             f.Encerrar_Programa = [&] { ++encerrado; };
             f.show();
             f.edit_codigo->setFocus();
             QTest::keyClick(f.focusWidget(), Qt::Key_Escape);
             EXPECT_TRUE(f.isVisible());
             EXPECT_EQ(encerrado, 0);
         }},
        // Last: it needs the shift closed.
        {"Confirma a abertura do caixa em: ", QMessageBox::Yes,
         [&] {
             db.executar(QStringLiteral("update parametros set caixa_status = 'FECHADO'"));
             const QString antes = valor(QStringLiteral("select count(*) from CAIXA_ABERTURA"));
             Tform_abertura_caixa f;
             f.show();
             f.edit_senha->setText(QStringLiteral("1234"));
             f.edit_valor->setText(QStringLiteral("50,00"));
             f.bt_confirmar->click();
             EXPECT_EQ(f.result(), QDialog::Accepted);
             EXPECT_EQ(valor(QStringLiteral("select count(*) from CAIXA_ABERTURA")).toInt(), antes.toInt() + 1);
             EXPECT_EQ(valor(QStringLiteral("select trim(caixa_status) from parametros")), QStringLiteral("ABERTO"));
         }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.pergunta);
        EnterNaPergunta enter;
        c.caminho();
        ASSERT_TRUE(enter.feita());
        EXPECT_TRUE(enter.texto().startsWith(QString::fromUtf8(c.pergunta))) << enter.texto().toStdString();
        EXPECT_EQ(nomeBotao(enter.pressionado()), nomeBotao(c.enter));
    }
}

// The half-and-half pizza from the size to the hand-over with the builder's own keys: Enter on the
// size, the flavours' codes, Enter on the question, F7 on the extras and on the last step.
TEST_F(PerguntasDaEstrada, PizzaDoTamanhoAEntregaComEnterNaPergunta) {
    PizzaDestino destino;
    EnterNaPergunta enter;
    bool fim = false;
    aoAbrir<Tform_tamanho>([&](Tform_tamanho &t) {
        aoAbrir<Tform_pizza>([&](Tform_pizza &p) {
            aoAbrir<Tform_adicionais_pizza>([&](Tform_adicionais_pizza &a) {
                aoAbrir<Tform_pizza_fim>([&](Tform_pizza_fim &f) {
                    fim = true;
                    QTest::keyClick(f.focusWidget(), Qt::Key_F7);
                });
                QTest::keyClick(a.focusWidget() ? a.focusWidget() : &a, Qt::Key_F7);
            });
            escolherSabores(p, {"1", "2"});
        });
        QTest::keyClick(t.focusWidget(), Qt::Key_Return);
    });
    EXPECT_TRUE(Lancar_Pizza(destino, nullptr));
    EXPECT_EQ(enter.texto(), QStringLiteral("Todos sabores estão corretos?"));
    EXPECT_TRUE(fim);
    ASSERT_EQ(destino.recebidas.size(), 1u);
    const TPizzaPronta &pizza = destino.recebidas[0];
    ASSERT_EQ(pizza.sabores.size(), 2u);
    EXPECT_EQ(pizza.sabores[0].sabor + QLatin1Char('|') + pizza.sabores[1].sabor, QStringLiteral("CALABRESA|MUSSARELA"));
    EXPECT_EQ(pizza.tamanho, QStringLiteral("GRANDE"));
}

// A question answers what the operator meant as an answer: a letter typed into it, as part of a
// word or a code the operator goes on typing, answers nothing (Qt's box clicked the button of
// that letter, and a word's "s" chose "Sim"); Enter, Esc, an arrow and Enter and a click do. On the program's real box, with Qt's Portuguese buttons ("&Sim", "&Não") and
// with the untranslated ones.
TEST(PerguntaTela, SoRespondeAoQueEDeProposito) {
    struct Caso {
        const char *nome;
        QList<QKeyCombination> teclas;       // typed into the box's focused widget, one after the other
        std::optional<QMessageBox::StandardButton> clicar;  // then a click on this button
        std::optional<bool> resposta;        // what answered; none: the box was still open
    };
    const auto k = [](Qt::Key t, Qt::KeyboardModifiers m = Qt::NoModifier) { return QKeyCombination(m, t); };
    const Caso casos[] = {
        {"letras soltas", {k(Qt::Key_S), k(Qt::Key_N), k(Qt::Key_Y), k(Qt::Key_I), k(Qt::Key_M)}, std::nullopt, std::nullopt},
        {"Enter", {k(Qt::Key_S), k(Qt::Key_Return)}, std::nullopt, false},
        {"Esc", {k(Qt::Key_S), k(Qt::Key_Escape)}, std::nullopt, false},
        {"seta e Enter", {k(Qt::Key_Left), k(Qt::Key_Return)}, std::nullopt, true},
        {"clique no Sim", {k(Qt::Key_N)}, QMessageBox::Yes, true},
    };
    for (const bool portugues : {true, false}) {
        if (portugues) ASSERT_TRUE(Carregar_Traducoes_Qt());
        for (const Caso &c : casos) {
            SCOPED_TRACE(std::string(c.nome) + (portugues ? " (português)" : " (inglês)"));
            const QString sim = portugues ? QStringLiteral("&Sim|Alt+S") : QStringLiteral("&Yes|Alt+Y");
            bool aberta = false;
            QString botaoSim;
            auto tratador = aoAbrir<QMessageBox>([&](QMessageBox &m) {
                // The operator types into the box once it has the keyboard: before, an arrow went
                // to no button (on a busy machine the box is on top before it is active).
                ASSERT_TRUE(QTest::qWaitForWindowActive(&m, kPrazoTeste));
                ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() && QApplication::focusWidget()->window() == &m; }, kPrazoTeste));
                botaoSim = m.button(QMessageBox::Yes)->text() + QLatin1Char('|') + m.button(QMessageBox::Yes)->shortcut().toString();
                for (const QKeyCombination &t : c.teclas) {
                    QWidget *alvo = QApplication::focusWidget() ? QApplication::focusWidget() : &m;
                    const QString texto = t.keyboardModifiers() == Qt::NoModifier && t.key() >= Qt::Key_A && t.key() <= Qt::Key_Z
                                              ? QString(QChar(char('a' + (t.key() - Qt::Key_A))))
                                              : QString();
                    QTest::sendKeyEvent(QTest::Click, alvo, t.key(), texto, t.keyboardModifiers());
                }
                if (c.clicar) QTest::mouseClick(m.button(*c.clicar), Qt::LeftButton);
                // A button's letter clicks it animated: the button goes down at once and the box
                // answers a moment later.
                const QList<QAbstractButton *> botoes = m.buttons();
                const bool apertado = std::any_of(botoes.begin(), botoes.end(), [](QAbstractButton *b) { return b->isDown(); });
                if (c.resposta) QTest::qWaitFor([&] { return !m.isVisible(); }, kPrazoTeste);
                aberta = m.isVisible() && !apertado;
            });
            TDialogosTela real;
            const bool r = real.pergunta(BotaoPadrao::Nao, kMsgSairSemGravar);
            ASSERT_TRUE(tratador.usado());
            EXPECT_EQ(botaoSim, sim);
            if (c.resposta) {
                EXPECT_FALSE(aberta);
                EXPECT_EQ(r, *c.resposta);
            } else {
                // Left open by the keys: the handler's end closed it unanswered.
                EXPECT_TRUE(aberta);
                EXPECT_FALSE(r);
            }
        }
        if (portugues) Remover_Traducoes_Qt();
    }
}
