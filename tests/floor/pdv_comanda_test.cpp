// The counter sale: the buffer that outlives the screen and the program, the asterisk and the
// launch on Enter, a loaded quote with its salesperson, the closing's after-steps (pending notes,
// monitor models, pizza rows, stock, combos, queue number), a workstation with open pads selling
// only its counter items; the screens by name and the contingency link.

#include "floor/apoio_fechamento.h"

#include "sales/pizza.h"
#include "sales/unit_pizza.h"

#include "apoio_venda_comanda.h"
#include "sales/salao.h"
#include "floor/temporizador.h"
#include "floor/unit_comanda_restaurante.h"
#include "floor/unit_pdv_comanda.h"
#include "sales/unit_dialogos_salao.h"
#include "floor/unit_pdv_comanda_fim.h"
#include "shell/principal/registro_telas.h"
#include "support/dialogos_teste.h"
#include "support/modal_teste.h"
#include "support/telas_teste.h"
#include "support/teclado_operador.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Sells at the counter and checks the result in the database, from the first item launched to the
// notes, monitor rows and stock that follow the closing. Launched items wait in pdv_descricao_temp
// under the workstation's name. The screen draws itself from those rows, and Fechamento turns them
// into a sale and empties them. The fixture swaps the modal closing for a function that pays in
// cash at once, so a test can call Fechamento directly. Settings and key counters are fixed in
// SetUp, which makes the numbers of a sale predictable.
class Balcao : public FechamentoTeste {
protected:
    void SetUp() override {
        FechamentoTeste::SetUp();
        Preencher_Loja(db.b());
        // The placeholder order key carried by notes written before the sale has its real number.
        // Being negative, it cannot equal a key drawn from the counter set below.
        Variaveis().principal.Codigo_Provisorio = -777;
        // The first sale takes the next value of each counter: order 1001, internal number 51 and,
        // when the queue number is on, 43.
        db.executar(QStringLiteral("update parametros set cd_pedido = 1000, cd_pedido_interno = 50, senha = 42"));
        db.executar(QStringLiteral("insert into PIZZA_CODIGOS (codigo) values ('PIZZA')"));
    }
    // Amounts are passed as text with a decimal comma, as typed at the counter. No total is given:
    // launching 2 at 12,50 has to work out the 25.00 seen in the buffer.
    TLancamentoBalcao item(const char *codigo, const char *qtd, const char *unitario) {
        TLancamentoBalcao l;
        l.codigo = QString::fromUtf8(codigo);
        l.quantidade = QString::fromUtf8(qtd);
        l.unitario = QString::fromUtf8(unitario);
        return l;
    }
    // The closing screen paid in cash at once and confirmed.
    static int pagarEmDinheiro(TFormFechamentoBalcao &f) {
        f.show();
        QTest::keyClick(&f, Qt::Key_F1);
        EXPECT_TRUE(f.Finalizado()) << dialogosTeste().textos().join(QLatin1Char('\n')).toStdString();
        QTest::keyClick(&f, Qt::Key_Return);
        return f.result();
    }
    // Limpar_Form does not empty the sale: it redraws the screen from the workstation's buffer, so
    // items launched before this call appear in it. The caller owns the screen and can end it
    // early with reset().
    std::unique_ptr<Tform_pdv_comanda> tela() {
        auto f = std::make_unique<Tform_pdv_comanda>();
        f->Exibir_Fechamento = pagarEmDinheiro;
        f->Limpar_Form();
        return f;
    }
    // Reads one workstation's rows as item:code:quantity:total in item order. The casts fix two
    // decimals, so a quantity of 2 reads "2.00". With no rows the result is an empty string.
    QString buffer(const QString &ip = kNomeEstacaoA) {
        return valor(QStringLiteral("select list(item || ':' || trim(codigo) || ':' || cast(quantidade as numeric(9,2)) || ':' || "
                                    "cast(total as numeric(9,2)), ',') from (select * from pdv_descricao_temp where ip = '%1' "
                                    "order by item)")
                         .arg(ip));
    }
};

} // namespace

TEST_F(Balcao, BufferSobreviveAoReinicioEANumeracaoContinua) {
    ASSERT_TRUE(Lancar_Item_Balcao(item("10", "2", "12,50")).lancado);
    ASSERT_TRUE(Lancar_Item_Balcao(item("20", "1", "6,00")).lancado);
    // Another workstation's buffer and this workstation's pad reservation are not the sale's.
    db.executar(QStringLiteral("insert into pdv_descricao_temp (ip, item, codigo, descricao, quantidade, unitario, total) values "
                               "('192.168.0.22', 1, '000021', 'REFRIGERANTE', 1, 5, 5)"));
    // The reservation carries this workstation's own name, so only its being in another table sets
    // it apart from the counter sale.
    db.executar(QStringLiteral("insert into comanda_reserva (cd_desc, cd_pedido, item, ip, codigo, quantidade) values "
                               "(9, 9, 1, '192.168.0.21caixa1', '000010', 4)"));
    // The program ends and starts again.
    Reiniciar_Venda_Comanda();
    auto f = tela();
    EXPECT_EQ(f->lb_total->text(), QStringLiteral("TOTAL R$ 31,00"));
    EXPECT_EQ(Venda_Comanda().Item_PDV, 2);
    EXPECT_TRUE(f->Linhas().contains(QStringLiteral("002  000020                SUCO DE LARANJA")));
    // Numbering goes on from the 2 read back from the buffer. Starting again at 1 would repeat an
    // existing item number.
    const TResultadoBalcaoItem r = Lancar_Item_Balcao(item("21", "1", "5,00"));
    EXPECT_EQ(r.item, 3);
    EXPECT_EQ(buffer(), QStringLiteral("1:000010:2.00:25.00,2:000020:1.00:6.00,3:000021:1.00:5.00"));

    // The sale takes only this workstation's counter items; the pad's reservation stays.
    f->Fechamento();
    // The three items move to pdv_descricao in their order and this workstation's buffer is
    // emptied. The row of the other workstation must stay as it was.
    EXPECT_EQ(valor(QStringLiteral("select list(trim(codigo), ',') from (select * from pdv_descricao order by item)")),
              QStringLiteral("000010,000020,000021"));
    EXPECT_EQ(buffer(), QString());
    EXPECT_EQ(buffer(kEstacaoB), QStringLiteral("1:000021:1.00:5.00"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from comanda_reserva")), QStringLiteral("1"));
    EXPECT_EQ(f->lb_total->text(), QStringLiteral("TOTAL R$ 0,00"));
}

TEST_F(Balcao, AsteriscoELancamentoNoEnter) {
    db.b().pasta().definir(QStringLiteral("LANCAR_PRODUTO_NO_ENTER_PDV"), QStringLiteral("1"));
    auto f = tela();
    // On the asterisk the text before it moves to the quantity box and the code box starts afresh,
    // so "3*10" means three of product 10.
    QTest::keyClicks(f->edit_codigo, QStringLiteral("3*10"));
    EXPECT_EQ(f->edit_quantidade->text(), QStringLiteral("3"));
    EXPECT_EQ(f->edit_codigo->text(), QStringLiteral("10"));
    QTest::keyClick(f->edit_codigo, Qt::Key_Return);
    // 3 at 12,50 gives 37.50, and the short code 10 is stored padded as 000010. The boxes then go
    // back to quantity 1 and an empty code, so the next product does not inherit the 3.
    EXPECT_EQ(buffer(), QStringLiteral("1:000010:3.00:37.50"));
    EXPECT_EQ(f->lb_total->text(), QStringLiteral("TOTAL R$ 37,50"));
    EXPECT_EQ(f->edit_quantidade->text(), QStringLiteral("1"));
    EXPECT_EQ(f->edit_codigo->text(), QString());
    // Without the setting Enter only looks the product up.
    db.b().pasta().definir(QStringLiteral("LANCAR_PRODUTO_NO_ENTER_PDV"), QStringLiteral("0"));
    QTest::keyClicks(f->edit_codigo, QStringLiteral("20"));
    QTest::keyClick(f->edit_codigo, Qt::Key_Return);
    EXPECT_EQ(f->lb_caixa->text(), QStringLiteral("SUCO DE LARANJA"));
    EXPECT_EQ(f->edit_unitario->text(), QStringLiteral("6,00"));
    EXPECT_EQ(buffer(), QStringLiteral("1:000010:3.00:37.50"));
    // An empty sale is refused.
    Limpar_Buffer_Balcao(kNomeEstacaoA);
    f->Fechamento();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Adicione um item ao pedido antes de finalizar.")));
}

// The counter walked by the operator's keys: the code, Enter, and the quantity typed over the "1"
// the screen put there (or after a click into it), Enter launches. What is sold is what was typed.
TEST_F(Balcao, QuantidadeDigitadaSobreOUmDaCaixaEOQueSeVende) {
    // The two cases differ in how the quantity box is reached: straight from the code's Enter, or
    // by a click into it first. The click could drop the selection of the "1" placed there.
    struct Caso {
        const char *nome;
        bool clicar;
        QString quantidade, buffer;
    };
    const std::vector<Caso> casos = {
        {"Enter e 2", false, QStringLiteral("2"), QStringLiteral("1:000010:2.00:25.00")},
        {"clique e 1,5", true, QStringLiteral("1,5"), QStringLiteral("1:000010:1.50:18.75")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts with an empty buffer and its own screen, so the item is number 1 both
        // times.
        Limpar_Buffer_Balcao(kNomeEstacaoA);
        auto f = tela();
        // Keyboard focus needs an active window, and the keys below go to whichever box has the
        // focus.
        Mostrar_Ativa(f.get());
        Clicar_Caixa(f->edit_codigo);
        Teclar({QStringLiteral("10"), QStringLiteral("<Enter>")});
        // Fatal on purpose: with the focus elsewhere, the quantity would be typed into another box
        // and the later failure would mislead.
        ASSERT_EQ(Focado(), f->edit_quantidade);
        if (c.clicar) Clicar_Caixa(f->edit_quantidade, true);
        // The typed text has to replace the "1". Were it added after it, "2" would become 12 and
        // the row would total 150.00 instead of 25.00.
        Teclar({c.quantidade, QStringLiteral("<Enter>")});
        EXPECT_EQ(buffer(), c.buffer);
    }
    // A message shown along the way would mean the keys took another path, even if the buffer came
    // out right.
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join('|').toStdString();
}

TEST_F(Balcao, OrcamentoCarregadoSubstituiOBufferEMarcaVendido) {
    // The salesperson is stored with blanks around the name, and the sale must carry it trimmed.
    db.executar(QStringLiteral("insert into orcamento (cd_orcamento, vendedor, transformou_venda) values (77, ' CARLOS ', 0)"));
    // The juice is quoted at 10, not at the 6,00 the product lookup gives elsewhere. Its total of
    // 15 for 1.5 shows that the quote's own price is kept.
    const char *itens[] = {"(1, 77, '000010', 'X-BURGER', 2, 12.5, 25)", "(2, 77, '000020', 'SUCO DE LARANJA', 1.5, 10, 15)",
                           "(3, 77, '000040', 'PASTEL AVULSO', 1, 7, 7)"};
    for (const char *i : itens)
        db.executar(QStringLiteral("insert into orcamento_descricao (cd_desc, cd_orcamento, codigo, descricao, quant, unitario, total) "
                                   "values %1")
                        .arg(QString::fromLatin1(i)));
    // These two items must be gone after the quote is loaded. Had it been added to them, the
    // buffer would hold five rows instead of three numbered from 1.
    ASSERT_TRUE(Lancar_Item_Balcao(item("21", "1", "5,00")).lancado);
    ASSERT_TRUE(Lancar_Item_Balcao(item("11", "1", "14,00")).lancado);
    auto f = tela();
    f->carregar_nota_orcamento(77);
    EXPECT_EQ(buffer(), QStringLiteral("1:000010:2.00:25.00,2:000020:1.50:15.00,3:000040:1.00:7.00"));
    // 25 for the burgers, 15 for the juice and 7 for the pastry make 47,00.
    EXPECT_EQ(f->lb_total->text(), QStringLiteral("TOTAL R$ 47,00"));
    // The distinct list shrinks to a single entry only if the rows agree on both the quote and the
    // salesperson. Keeping them on the rows is what lets them outlive the program.
    EXPECT_EQ(valor(QStringLiteral("select list(distinct trim(cd_orcamento) || ':' || trim(vendedor)) from pdv_descricao_temp")),
              QStringLiteral("77:CARLOS"));

    // After a restart the quote and its salesperson come back with the buffer.
    f.reset();
    Reiniciar_Venda_Comanda();
    auto g = tela();
    EXPECT_EQ(g->Cd_Orcamento, 77);
    EXPECT_EQ(Venda_Comanda().Vendedor_Venda, QStringLiteral("CARLOS"));
    db.b().pasta().definir(QStringLiteral("SOLICITAR_VENDEDOR"), QStringLiteral("1"));  // not asked: a quote is loaded
    // Records which screens get opened by name. The list must stay empty: the quote already
    // supplies a salesperson, even with the setting that asks for one turned on.
    TelasGravadas telas({QStringLiteral("Tform_selecionar_vendedor")});
    g->Fechamento();
    EXPECT_TRUE(telas.abertas.isEmpty());
    EXPECT_EQ(valor(QStringLiteral("select transformou_venda from orcamento")), QStringLiteral("1"));
    // The order counter started at 1000, so the sale is 1001. The buffer's salesperson must reach
    // its header as well as its items.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from pdv_descricao where cd_pedido = 1001")), QStringLiteral("3"));
    EXPECT_EQ(valor(QStringLiteral("select trim(vendedor) from pdv where cd_pedido = 1001")), QStringLiteral("CARLOS"));

    // A key with no quote rows leaves an empty buffer.
    g->carregar_nota_orcamento(78);
    EXPECT_EQ(buffer(), QString());
    EXPECT_EQ(g->lb_total->text(), QStringLiteral("TOTAL R$ 0,00"));
}

TEST_F(Balcao, ModelosDoMonitorPizzaEstoqueSempreSaiESenha) {
    db.b().pasta().definir(QStringLiteral("IMPRIMIR_SENHA_BALCAO"), QStringLiteral("1"));
    db.b().pasta().definir(QStringLiteral("DESATIVAR_IMPRESSAO_CI_PDV"), QStringLiteral("0"));
    struct Caso {
        const char *modelo;
        const char *monitor;  // codigo:numero:modulo, by key
        const char *combos;
    } casos[] = {
        // One row per product; the pizza one of its own; the product without category has no sector.
        {"0", "000010,000011,000020,000030,PIZZA", "000010:4.00:PDV,000020:2.00:PDV"},
        // Grouped by category: one card per category listing its items.
        {"1", nullptr, ""},
        // Any other value: only the pizza rows.
        {"2", "PIZZA", ""},
    };
    // These follow the two counters across the loop, because the parameters are not reset between
    // cases: the sales are 1001 to 1003 and the queue numbers 43 to 45.
    int senha = 42;
    qint64 venda = 1000;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.modelo);
        db.b().pasta().definir(QStringLiteral("monitor_modelo_halmor"), QString::fromLatin1(c.modelo));
        // Monitor and combo rows are deleted and the stock is put back to 50 for each case.
        // Otherwise rows from the model before would satisfy the checks of the next one.
        for (const char *t : {"monitor_producao", "impressao_itens_combo"}) db.executar(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        db.executar(QStringLiteral("update produtos set estoque = 50"));
        ASSERT_TRUE(Lancar_Item_Balcao(item("10", "2", "12,50")).lancado);
        ASSERT_TRUE(Lancar_Item_Balcao(item("11", "1", "14,00")).lancado);
        ASSERT_TRUE(Lancar_Item_Balcao(item("20", "1", "6,00")).lancado);
        ASSERT_TRUE(Lancar_Item_Balcao(item("40", "3", "7,00")).lancado);
        // Product 30 is a combo. Two of them bring four burgers and two juices, the quantities
        // expected in the combo rows under model 0.
        ASSERT_TRUE(Lancar_Item_Balcao(item("30", "2", "40,00")).lancado);
        // The pizza builder's row.
        db.executar(QStringLiteral("insert into pdv_descricao_temp (ip, item, codigo, descricao, quantidade, unitario, total) values "
                                   "('192.168.0.21caixa1', 6, 'PIZZA', 'PIZZA GRANDE 1/2 CALABRESA 1/2 MUSSARELA', 1, 50, 50)"));
        auto f = tela();
        f->Fechamento();
        ++venda;
        ++senha;
        EXPECT_EQ(valor(QStringLiteral("select VALOR from CH_PRIMARIA_ATUAL('SENHA')")), QString::number(senha));
        // The list of codes is compared only where rows are kept per product. Model 1 has no list
        // because its cards group items by category, and it is checked at the end of the loop.
        if (c.monitor)
            EXPECT_EQ(valor(QStringLiteral("select list(distinct trim(codigo), ',') from monitor_producao")), QString::fromLatin1(c.monitor));
        // The monitor shows the internal number, not the order key. For the first sale that is 50
        // + 1001 - 1000 = 51, and both counters move by one per sale.
        EXPECT_EQ(valor(QStringLiteral("select list(distinct trim(modulo) || ':' || trim(numero), ',') from monitor_producao")),
                  QStringLiteral("PDV:%1").arg(50 + venda - 1000));
        EXPECT_EQ(valor(QStringLiteral("select trim(descricao_completa) from monitor_producao where codigo = 'PIZZA'")),
                  QStringLiteral("PIZZA GRANDE 1/2 CALABRESA 1/2 MUSSARELA"));
        // Stock leaves for every item in every model, the uncategorised one included.
        EXPECT_EQ(valor(QStringLiteral("select list(trim(codigo) || ':' || cast(estoque as integer), ',') from (select * from produtos "
                                       "where codigo in ('000010', '000011', '000020', '000040') order by codigo)")),
                  QStringLiteral("000010:44,000011:49,000020:47,000040:47"));  // the combo's two burgers and juice too
        EXPECT_EQ(valor(QStringLiteral("select list(trim(codigo) || ':' || cast(qtd as numeric(9,2)) || ':' || trim(tipo), ',') from "
                                       "(select * from impressao_itens_combo order by codigo)")),
                  QString::fromLatin1(c.combos));
        // Under the grouped model, both burgers share the LANCHE card, each with its quantity in
        // brackets before the name. All the items of this sale come down to three cards.
        if (QLatin1String(c.modelo) == QLatin1String("1")) {
            EXPECT_EQ(valor(QStringLiteral("select count(*) from monitor_producao")), QStringLiteral("3"));
            const QString lanches = valor(QStringLiteral("select descricao_completa from monitor_producao where destino = 'LANCHE'"));
            EXPECT_TRUE(lanches.contains(QStringLiteral("(2) X-BURGER"))) << lanches.toStdString();
            EXPECT_TRUE(lanches.contains(QStringLiteral("(1) X-SALADA"))) << lanches.toStdString();
        }
    }
}

TEST_F(Balcao, NotasPendentesDoProvisorioReligadasOuExcluidas) {
    // A real sale's receivable whose key equals nothing provisional, and one of this attempt.
    db.executar(QStringLiteral("insert into contas_receber (cd_creceber, cd_pedido, numero, valor_titulo) values (1, 777, 'NP1', 10)"));
    db.executar(QStringLiteral("insert into contas_receber (cd_creceber, cd_pedido, numero, valor_titulo) values (2, -777, 'NP000002PDV', 10)"));
    ASSERT_TRUE(Lancar_Item_Balcao(item("10", "1", "12,50")).lancado);
    auto f = tela();
    // A cancelled closing removes only the placeholder's note and keeps the buffer.
    f->Exibir_Fechamento = [](TFormFechamentoBalcao &) { return int(QDialog::Rejected); };
    f->Fechamento();
    EXPECT_EQ(valor(QStringLiteral("select list(cd_creceber) from contas_receber")), QStringLiteral("1"));
    EXPECT_EQ(buffer(), QStringLiteral("1:000010:1.00:12.50"));

    // A new note for the second attempt, as the first one's was deleted with the cancelled
    // closing.
    db.executar(QStringLiteral("insert into contas_receber (cd_creceber, cd_pedido, numero, valor_titulo) values (3, -777, 'NP000003PDV', 5)"));
    f->Exibir_Fechamento = pagarEmDinheiro;
    f->Fechamento();
    // The note is moved from -777 to the real order 1001, and its number and remark get the
    // internal number 51. These are the first values of both counters, so the cancelled attempt
    // used none up.
    EXPECT_EQ(valor(QStringLiteral("select trim(numero) || '|' || trim(observacao) || '|' || cd_pedido from contas_receber "
                                   "where cd_creceber = 3")),
              QStringLiteral("NP000003PDV:51|PDV: 51|1001"));
    EXPECT_EQ(valor(QStringLiteral("select cd_pedido from contas_receber where cd_creceber = 1")), QStringLiteral("777"));
}

TEST_F(Balcao, TelasPeloNomeEEscSobModoPdv) {
    // Counts the handlers that ran. Their checks would pass unnoticed if a screen never opened, so
    // the total of 2 is verified too.
    int vistas = 0;
    aoAbrir<Tform_comanda_restaurante>([&](Tform_comanda_restaurante &f) {
        ++vistas;
        EXPECT_EQ(f.lb_total->text(), QStringLiteral("TOTAL R$ 0,00"));
    });
    Registro_Telas().Abrir(QStringLiteral("Tform_comanda_restaurante"));
    aoAbrir<Tform_pdv_comanda>([&](Tform_pdv_comanda &f) {
        ++vistas;
        EXPECT_EQ(f.bt_orcamento->text(), QStringLiteral("Lançar PIZZA (F7)"));
        // The global pointer refers to the screen while it is open and must be null once it has
        // closed, or later callers would reach a destroyed screen.
        EXPECT_EQ(Form_Pdv_Comanda(), &f);
    });
    Registro_Telas().Abrir(QStringLiteral("Tform_pdv_comanda"));
    EXPECT_EQ(vistas, 2);
    EXPECT_EQ(Form_Pdv_Comanda(), nullptr);

    // F7: the pizza builder in the food edition, the quote search in the store edition.
    auto f = tela();
    // The builder needs a pizza size to offer, so one is added before F7 is pressed.
    db.executar(QStringLiteral("insert into pizza_tamanho (tamanho, fatias, qtd_sabor, venda) values ('GRANDE', 8, 2, 45)"));
    bool construtor = false;
    aoAbrir<Tform_tamanho>([&](Tform_tamanho &) { construtor = true; });
    QTest::keyClick(f->edit_codigo, Qt::Key_F7);
    EXPECT_TRUE(construtor);
    {
        TelasGravadas telas({QStringLiteral("Tform_abrir_orcamento")});
        Variaveis().principal.Edicao_Software = QStringLiteral("VELKAROSTORE");
        QTest::keyClick(f->edit_codigo, Qt::Key_F7);
        EXPECT_EQ(telas.abertas, QStringList{QStringLiteral("Tform_abrir_orcamento")});
        // The edition is a global value, so it is put back before the rest of the test goes on
        // under the food edition.
        Variaveis().principal.Edicao_Software = QStringLiteral("VELKAROFOOD");
    }

    // Esc under MODO_PDV asks before ending the program; no: the screen stays.
    db.b().pasta().definir(QStringLiteral("MODO_PDV"), QStringLiteral("1"));
    int encerrado = 0;
    // Replaces the real end of the program by a counter, so that confirming does not stop the test
    // run.
    f->Encerrar_Programa = [&] { ++encerrado; };
    f->show();
    // The answers are queued one before each Esc. After the refusal the screen must stay and the
    // counter remain 0, so the final 1 comes from the confirmed Esc alone.
    dialogosTeste().responder(false);
    QTest::keyClick(f->edit_codigo, Qt::Key_Escape);
    EXPECT_TRUE(f->isVisible());
    dialogosTeste().responder(true);
    QTest::keyClick(f->edit_codigo, Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(encerrado, 1);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Deseja fechar o programa?")));
}

TEST_F(Balcao, LinkDeContingenciaPiscaComOTique) {
    // Declared before the screen, so the hand-driven clock is in place when the screen is built
    // and is destroyed after it. No real time has to pass.
    TRelogioManual relogio;
    db.executar(QStringLiteral("insert into mesas (cd_pedido, mesa, status, nfce_contingencia) values (800, 4, 'FECHADO', 1)"));
    db.executar(QStringLiteral("insert into pdv (cd_pedido, nfce_contingencia) values (801, 1)"));
    // Flagged like the other two, yet the text counts 2 and not 3. Only the tables and the counter
    // sales enter the number.
    db.executar(QStringLiteral("insert into comanda (cd_pedido, numero, aberto, nfce_contingencia) values (802, '002', 0, 1)"));
    Tform_comanda_restaurante f;
    EXPECT_TRUE(f.p_contingencia->isHidden());
    relogio.Avancar(10000);
    EXPECT_FALSE(f.p_contingencia->isHidden());
    EXPECT_EQ(f.p_contingencia->text(), QStringLiteral("2 cupom fiscal emitido(s) em contingência"));
    // With notes still waiting, each tick of ten seconds switches the link between shown and
    // hidden, which makes it blink.
    relogio.Avancar(10000);
    EXPECT_TRUE(f.p_contingencia->isHidden());
    // The pad order keeps its flag at 1. The link staying hidden on the next tick confirms that
    // this row does not count.
    db.executar(QStringLiteral("update mesas set nfce_contingencia = 2"));
    db.executar(QStringLiteral("update pdv set nfce_contingencia = 2"));
    relogio.Avancar(10000);
    EXPECT_TRUE(f.p_contingencia->isHidden());  // nothing waiting: nothing changes
}

TEST_F(Balcao, F1ExcluiDoBufferDestaEstacaoERedesenha) {
    ASSERT_TRUE(Lancar_Item_Balcao(item("10", "1", "12,50")).lancado);
    ASSERT_TRUE(Lancar_Item_Balcao(item("20", "1", "6,00")).lancado);
    auto f = tela();
    // The dialog is filled and confirmed through its own method. The number typed is the item's
    // number in the sale, not a product code.
    aoAbrir<Tform_excluir_item>([](Tform_excluir_item &d) {
        d.edit_item->setText(QStringLiteral("1"));
        d.Confirmar();
    });
    QTest::keyClick(f->edit_codigo, Qt::Key_F1);
    // The remaining item keeps its number 2. Items are not renumbered when an earlier one goes.
    EXPECT_EQ(buffer(), QStringLiteral("2:000020:1.00:6.00"));
    EXPECT_EQ(f->lb_total->text(), QStringLiteral("TOTAL R$ 6,00"));
    // The deleted first number is not given again: numbering follows the highest item.
    EXPECT_EQ(Lancar_Item_Balcao(item("21", "1", "5,00")).item, 3);
}

TEST_F(Balcao, PizzaDoConstrutorEntraNoBufferEVaiAoMonitor) {
    ASSERT_TRUE(Lancar_Item_Balcao(item("10", "1", "12,50")).lancado);
    auto f = tela();
    // The builder's last step, as its "Finalizar (F7)" hands the pizza over.
    Reiniciar_Pedido_Pizza();
    TPedidoPizza &p = Pedido_Pizza();
    p.Modulo_Pizza = QStringLiteral("PDV");
    p.Tamanho_Escolhido = QStringLiteral("GRANDE");
    p.Valor_Unitario_Pizza = QStringLiteral("39,00");
    p.Client_Pizza = {{QStringLiteral("CALABRESA"), QStringLiteral("000001"), {}}, {QStringLiteral("MUSSARELA"), QStringLiteral("000002"), {}}};
    // Two pizzas at 39,00 enter as item 2 with a total of 78.00. With the burger's 12,50 the sale
    // comes to 90,50.
    ASSERT_TRUE(Entregar_Pizza(*f, QStringLiteral("2"), QString()).entregue);
    EXPECT_EQ(buffer(), QStringLiteral("1:000010:1.00:12.50,2:PIZZA:2.00:78.00"));
    EXPECT_EQ(f->lb_total->text(), QStringLiteral("TOTAL R$ 90,50"));
    // The list shows every flavour under the size, as handed over and as drawn again from the buffer.
    const QStringList pizza{QStringLiteral("002  PIZZA                    PIZZA GRANDE"),
                            QStringLiteral("                                 CALABRESA"),
                            QStringLiteral("                                 MUSSARELA")};
    // Joining the lines makes the check strict about order: the flavours must follow the size
    // directly, with nothing drawn between them.
    const auto mostraPizza = [&] { return f->Linhas().join(QLatin1Char('\n')).contains(pizza.join(QLatin1Char('\n'))); };
    EXPECT_TRUE(mostraPizza()) << f->Linhas().join(QLatin1Char('\n')).toStdString();
    // Forces a redraw from the buffer, so the flavours must have been stored there and not only
    // kept by the screen that received them.
    f->Limpar_Form();
    EXPECT_TRUE(mostraPizza()) << f->Linhas().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Venda_Comanda().Item_PDV, 2);
    // The pizza's row counts in the numbering like a launched product, so the next item is 3.
    EXPECT_EQ(Lancar_Item_Balcao(item("20", "1", "6,00")).item, 3);
    f->Fechamento();
    // A quantity of two is still one row, both in the sale and on the monitor.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from pdv_descricao where codigo = 'PIZZA'")), QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from monitor_producao where codigo = 'PIZZA'")), QStringLiteral("1"));
}
