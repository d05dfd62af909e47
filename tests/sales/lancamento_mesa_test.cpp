// Launching products on a table: the walk from an empty table to the kitchen tickets of two
// batches, the refusals that write nothing, extras, combo components, the monitor models, and a
// database error part-way that leaves nothing behind.

#include "../printing/tickets_dados.h"
#include "apoio_salao.h"
#include "sales/lancamento_mesa.h"
#include "sales/taxas.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"

#include <gtest/gtest.h>

namespace {

// Every test starts from the sector products and printers of the ticket tests, one table already
// open as order 201 on table 7, one waiter and a fixed movement date. Lancar_Item_Mesa reads the
// workstation, date and operator from the globals set here.
class LancamentoMesa : public ::testing::Test {
protected:
    BancoSalao b;
    void SetUp() override {
        Preencher_Setores(b);
        Configurar_Impressoras(b);
        // One price and one stock for all products keeps the expected sums simple: 12,50 each, 5
        // in stock, service charge on. The next line exempts product 20.
        b.executar(QStringLiteral("update produtos set venda = 12.5, estoque = 5, cobrar_taxa_servico = 1"));
        b.executar(QStringLiteral("update produtos set cobrar_taxa_servico = 0 where codigo = '20'"));
        // The waiter can be found by name, by code or by password, and the tests use all three.
        b.executar(QStringLiteral("insert into funcionarios (cd_funcionario, codigo, reduzido, senha, funcao) "
                                  "values (1, '000007', 'JOAO', '4321', 'GARCOM')"));
        Variaveis().principal.IP_Estacao = kIpA;
        // The date stored on new tables, and the weekday used for the cover charge when a table
        // opens. Fixed so the results do not depend on the day of the run.
        Variaveis().movimento.Data_Movimento = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
        Operador().Usuario_Nome = QStringLiteral("CAIXA ");
    }
    // Builds a launch from raw text, as typed: table, quantity and price are still strings and the
    // launch itself reads them. The default waiter is in lower case on purpose; it must be found
    // as JOAO.
    TLancamentoMesa item(const char *mesa, const char *codigo, const char *qtd, const char *garcom = "joao") {
        TLancamentoMesa l;
        l.mesa = QString::fromUtf8(mesa);
        l.codigo = QString::fromUtf8(codigo);
        l.quantidade = QString::fromUtf8(qtd);
        l.unitario = QStringLiteral("12,50");
        l.garcom = QString::fromUtf8(garcom);
        return l;
    }
    int itens() { return b.contar(QStringLiteral("select count(*) from mesas_descricao")); }
    int mesas() { return b.contar(QStringLiteral("select count(*) from mesas")); }
};

} // namespace

// The launches build on each other: the first opens table 12, the second joins it, the print
// closes that batch and the third starts a new one.
TEST_F(LancamentoMesa, MapaMesaDoisItensLoteImpressoELinhasCertas) {
    TLancamentoMesa x = item("12", "10", "2");
    x.obs = QStringLiteral(" SEM CEBOLA ");
    // No question waits inside a transaction.
    x.perguntarCliente = [] {
        EXPECT_FALSE(DM2->IBTransaction1.InTransaction());
        return QStringLiteral("MARIA");
    };
    // Turns on the question for the customer's name; the answer "MARIA" is expected on the table's
    // row further down.
    b.pasta().definir(QStringLiteral("SOLICITAR_CLIENTE_MESA"), QStringLiteral("1"));
    const TResultadoLancamento r1 = Lancar_Item_Mesa(x);
    // The launch must have ended its own transaction by the time it returns.
    EXPECT_FALSE(DM2->IBTransaction1.InTransaction());
    ASSERT_TRUE(r1.lancado) << r1.mensagem.toStdString();
    EXPECT_TRUE(r1.mesaAberta);
    // The result gives the table as three digits, while the mesas row holds the plain number 12.
    EXPECT_EQ(r1.mesa, QStringLiteral("012"));
    EXPECT_EQ(r1.garcom, QStringLiteral("JOAO"));
    // A quantity that is not a number does not refuse the launch; it counts as 1, as the check on
    // r2 shows.
    const TResultadoLancamento r2 = Lancar_Item_Mesa(item("12", "20", "abc"));
    ASSERT_TRUE(r2.lancado) << r2.mensagem.toStdString();
    EXPECT_FALSE(r2.mesaAberta);
    EXPECT_EQ(r2.cd_pedido, r1.cd_pedido);

    // The columns are joined into one string so that a single comparison covers the row. In SQL a
    // null in any of them makes the whole string null, so a field left unset fails too.
    EXPECT_EQ(b.valor(QStringLiteral("select trim(status) || '|' || trim(mesa) || '|' || trim(nome_cliente) || '|' || trim(operador) || '|' || "
                                     "data_movimento || '|' || seq || '|' || nfce_cancelado from mesas where cd_pedido = %1")
                          .arg(r1.cd_pedido)),
              QStringLiteral("ABERTO|12|MARIA|CAIXA|2026-03-05|1|0"));
    // Quantity, unit price, total (2 × 12,50), service charge (10 % per unit, none for the
    // exempt juice), note, waiter, workstation and print state.
    EXPECT_EQ(b.valor(QStringLiteral("select trim(codigo) || '|' || trim(nome) || '|' || cast(qtd as numeric(9,2)) || '|' || "
                                     "cast(unitario as numeric(9,2)) || '|' || cast(total as numeric(9,2)) || '|' || "
                                     "cast(tx_servico as numeric(9,2)) || '|' || trim(obs) || '|' || trim(garcom) || '|' || trim(ip) || '|' || "
                                     "impressao from mesas_descricao where cd_desc = %1")
                          .arg(r1.cd_desc)),
              QStringLiteral("10|X-BURGER|2.00|12.50|25.00|2.50|SEM CEBOLA|JOAO|192.168.0.11|0"));
    // The exempt product at quantity 1: no service charge, where the other item paid 10 % of 12,50
    // twice, 2,50.
    EXPECT_EQ(b.valor(QStringLiteral("select cast(qtd as numeric(9,2)) || '|' || cast(tx_servico as numeric(9,2)) from "
                                     "mesas_descricao where cd_desc = %1")
                          .arg(r2.cd_desc)),
              QStringLiteral("1.00|0.00"));
    // The launch also reserves its quantity in mesa_descricao_temp, where the table is kept as the
    // text "012". The stock refusal in the next test counts these rows.
    EXPECT_EQ(b.valor(QStringLiteral("select trim(codigo) || '|' || trim(mesa) || '|' || cast(quantidade as numeric(9,2)) from "
                                     "mesa_descricao_temp where cd_desc = %1")
                          .arg(r1.cd_desc)),
              QStringLiteral("10|012|2.00"));

    // The kitchen batch: each sector lists its own item; then the batch is this workstation's last.
    SaidaTicketsTeste saida;
    EXPECT_TRUE(Imprimir_Ultimos_Mesa(r1.cd_pedido, Variaveis_Estacao(kIpA)).ok());
    EXPECT_EQ(saida.rotas(), (QStringList{QStringLiteral("Bebidas@bar"), QStringLiteral("Lanche@lanches")}));
    // Stops the test if the sector has no ticket, because the lines after it dereference the
    // result.
    ASSERT_TRUE(saida.do_setor(QStringLiteral("Lanche")));
    EXPECT_TRUE(saida.do_setor(QStringLiteral("Lanche"))->lista(QStringLiteral("X-BURGER")));
    EXPECT_TRUE(saida.do_setor(QStringLiteral("Lanche"))->lista(QStringLiteral("SEM CEBOLA")));
    EXPECT_TRUE(saida.do_setor(QStringLiteral("Bebidas"))->lista(QStringLiteral("SUCO DE LARANJA")));

    // The next launch rolls that batch away: the next print is the new item alone.
    const TResultadoLancamento r3 = Lancar_Item_Mesa(item("12", "11", "1"));
    ASSERT_TRUE(r3.lancado);
    // The third launch marks the two printed items with 2; that mark is what keeps them out of the
    // next print.
    EXPECT_EQ(b.contar(QStringLiteral("select count(*) from mesas_descricao where impressao = 2")), 2);
    // Tickets pile up in saida over several prints, so the first batch is dropped before the
    // second is counted.
    saida.tickets.clear();
    Imprimir_Ultimos_Mesa(r1.cd_pedido, Variaveis_Estacao(kIpA));
    ASSERT_EQ(saida.tickets.size(), 1u);
    EXPECT_TRUE(saida.tickets[0].lista(QStringLiteral("X-SALADA")));
    EXPECT_FALSE(saida.tickets[0].lista(QStringLiteral("X-BURGER")));
}

// Each case changes one thing in a launch that would otherwise work, then checks the message, the
// field that gets the focus and that the row counts did not move.
TEST_F(LancamentoMesa, RecusasNaoGravamNada) {
    // Table 9 in status CONTA is the one the conference case is refused on.
    b.mesa(300, 9, "CONTA");
    // Table 7 holds 4 of product 10. With 5 in stock, 1 is left for any table, so a launch of 2 on
    // table 12 is refused and the message says 1.
    b.executar(QStringLiteral("insert into mesa_descricao_temp (codigo, mesa, cd_pedido, quantidade, cd_desc) values ('10', '007', 201, 4, 1)"));
    // ini lists the settings a case needs beyond the defaults the loop puts back.
    struct Caso {
        const char *nome, *mesa, *codigo, *qtd, *garcom;
        std::vector<std::pair<const char *, const char *>> ini;
        const char *mensagem;
        const char *foco;
    };
    // Texts with quotes must be compared as plain values and find nothing. "JO" shows that part of
    // a waiter's name is not enough, and under SENHA the name JOAO is refused because the password
    // is expected. Tables 0 and 271 fall outside the accepted range.
    const Caso casos[] = {
        {"mesa sem número", "x", "10", "1", "JOAO", {}, "Informe o número da MESA", "mesa"},
        {"produto inexistente", "12", "999", "1", "JOAO", {}, "Produto não cadastrado.", "codigo"},
        {"produto hostil", "12", "10' or '1'='1", "1", "JOAO", {}, "Produto não cadastrado.", "codigo"},
        {"garçom inexistente", "12", "10", "1", "PEDRO", {}, "Garçom não cadastrado.", "garcom"},
        {"garçom hostil", "12", "10", "1", "x' or '1'='1", {}, "Garçom não cadastrado.", "garcom"},
        {"garçom parcial", "12", "10", "1", "JO", {}, "Garçom não cadastrado.", "garcom"},
        {"senha errada", "12", "10", "1", "JOAO", {{"GARCOM_MESA", "SENHA"}}, "Garçom não cadastrado.", "garcom"},
        {"mesa 271", "271", "10", "1", "JOAO", {}, "Número da MESA inválido.", "mesa"},
        {"mesa 0", "0", "10", "1", "JOAO", {}, "Número da MESA inválido.", "mesa"},
        {"estoque de todas as mesas", "12", "10", "2", "JOAO", {{"ESTOQUE_NEGATIVO", "0"}},
         "Produto sem estoque suficiente.\rEstoque disponível: 1", "qtd"},
        {"mesa em conferência", "9", "10", "1", "JOAO", {},
         "Lançamento não permitido pois MESA encontra-se com status de conferência.", "mesa"},
    };
    // This station's own waiter rule, set on its settings screen.
    b.pasta().definir(QStringLiteral("LANCAMENTO_SEM_GARCOM"), QStringLiteral("0"));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Both settings are put back before each case, otherwise the SENHA or the stock rule of
        // one case would stay on for the following ones.
        b.pasta().definir(QStringLiteral("GARCOM_MESA"), QStringLiteral("CODIGO"));
        b.pasta().definir(QStringLiteral("ESTOQUE_NEGATIVO"), QStringLiteral("1"));
        for (const auto &[k, v] : c.ini) b.pasta().definir(QString::fromLatin1(k), QString::fromLatin1(v));
        // Counted per case, since the fixture and the table above already left rows in mesas.
        const int antesItens = itens(), antesMesas = mesas();
        const TResultadoLancamento r = Lancar_Item_Mesa(item(c.mesa, c.codigo, c.qtd, c.garcom));
        EXPECT_FALSE(r.lancado);
        // The refusal's first paragraph; the waiter's goes on with where to go on.
        EXPECT_EQ(r.mensagem.section(QStringLiteral("\n\n"), 0, 0), QString::fromUtf8(c.mensagem));
        // Waiter refusals have a second paragraph, which must name the setting that allows a
        // launch without a waiter.
        if (r.foco == QLatin1String("garcom"))
            EXPECT_TRUE(r.mensagem.contains(QStringLiteral("\"Aceitar lançamento em MESAS sem garçom\""))) << r.mensagem.toStdString();
        // foco names the field the operator has to correct, so a wrong value would send the cursor
        // elsewhere.
        EXPECT_EQ(r.foco, QString::fromLatin1(c.foco));
        EXPECT_EQ(itens(), antesItens);
        EXPECT_EQ(mesas(), antesMesas);
    }
}

// A new station's settings file does not hold the waiter rule yet: the refusal says that the rule is
// this station's own setting and where it is set; once set there ("0", as any save of the settings
// screen writes it), the refusal still says where waiters are registered and where the rule is set.
TEST_F(LancamentoMesa, GarcomNaoCadastradoNumaEstacaoNovaDizOndeEstaRegraSeConfigura) {
    // The test means nothing if the key already exists, so it stops here in that case. The first
    // refusal depends on the key being absent, not on its being "0".
    ASSERT_FALSE(b.pasta().ini().ValueExists(QStringLiteral("velkarofood"), QStringLiteral("LANCAMENTO_SEM_GARCOM")));
    b.pasta().definir(QStringLiteral("GARCOM_MESA"), QStringLiteral("CODIGO"));
    // Neither refusal may write an item; the count is compared once, after both.
    const int antes = itens();
    TResultadoLancamento r = Lancar_Item_Mesa(item("12", "10", "1", "PEDRO"));
    EXPECT_FALSE(r.lancado);
    EXPECT_EQ(r.foco, QStringLiteral("garcom"));
    EXPECT_TRUE(r.mensagem.startsWith(QStringLiteral("Garçom não cadastrado.\n\n"))) << r.mensagem.toStdString();
    // Checks the parts an operator needs to find the setting, not the full wording, so the rest of
    // the text can change freely.
    for (const char *trecho : {"configuração de cada estação", "\"Aceitar lançamento em MESAS sem garçom\"", "\"CONFIGURAÇÕES DO SISTEMA\"",
                               "\"Mesas / Balcão / Comanda\"", "nesta estação"})
        EXPECT_TRUE(r.mensagem.contains(QString::fromUtf8(trecho))) << trecho;
    // From here the key exists, with the value that still demands a registered waiter: the launch
    // is refused as before, but the explanation changes.
    b.pasta().definir(QStringLiteral("LANCAMENTO_SEM_GARCOM"), QStringLiteral("0"));
    r = Lancar_Item_Mesa(item("12", "10", "1", "PEDRO"));
    EXPECT_FALSE(r.lancado);
    EXPECT_TRUE(r.mensagem.startsWith(QStringLiteral("Garçom não cadastrado.\n\n"))) << r.mensagem.toStdString();
    for (const char *trecho : {"\"Funcionários\"", "\"Aceitar lançamento em MESAS sem garçom\"", "\"CONFIGURAÇÕES DO SISTEMA\"",
                               "\"Mesas / Balcão / Comanda\"", "nesta estação"})
        EXPECT_TRUE(r.mensagem.contains(QString::fromUtf8(trecho))) << trecho;
    // The sentence about a rule not yet defined would be wrong now that the key has a value.
    EXPECT_FALSE(r.mensagem.contains(QStringLiteral("ainda não foi definida"))) << r.mensagem.toStdString();
    EXPECT_EQ(itens(), antes);
}

// Pairs three ways of naming the waiter with three odd quantities. A quantity of 0 or below
// becomes 1, and "1,5" is kept as 1.50.
TEST_F(LancamentoMesa, GarcomPorCodigoSenhaOuSemGarcomEQuantidadesEstranhas) {
    struct Caso {
        const char *garcom, *modo, *semGarcom, *qtd, *garcomGravado, *qtdGravada;
    };
    // "7" finds code 000007 without its zeros, and "4321" finds the same waiter by password. With
    // the rule set to "1", an unknown name is accepted and stored exactly as typed.
    const Caso casos[] = {
        {"7", "CODIGO", "0", "0", "JOAO", "1.00"},
        {"4321", "SENHA", "0", "-3", "JOAO", "1.00"},
        {"qualquer", "CODIGO", "1", "1,5", "qualquer", "1.50"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.garcom);
        b.pasta().definir(QStringLiteral("GARCOM_MESA"), QString::fromLatin1(c.modo));
        b.pasta().definir(QStringLiteral("LANCAMENTO_SEM_GARCOM"), QString::fromLatin1(c.semGarcom));
        const TResultadoLancamento r = Lancar_Item_Mesa(item("15", "10", c.qtd, c.garcom));
        ASSERT_TRUE(r.lancado) << r.mensagem.toStdString();
        // All three launches go to table 15, so the row is picked by cd_desc rather than by table.
        EXPECT_EQ(b.valor(QStringLiteral("select trim(garcom) || '|' || cast(qtd as numeric(9,2)) from mesas_descricao where cd_desc = %1")
                              .arg(r.cd_desc)),
                  QString::fromUtf8(c.garcomGravado) + QLatin1Char('|') + QString::fromLatin1(c.qtdGravada));
    }
}

// A combo with extras, launched with quantity 2, followed by a plain item under the other monitor
// setting.
TEST_F(LancamentoMesa, ExtrasComboEMonitor) {
    // Turns product 11 into a combo of three slots: one of product 10, two of product 20, and a
    // code that is not registered.
    b.executar(QStringLiteral("update produtos set tipo = 'Combo', combo_codigo1 = '10', combo_quant1 = 1, "
                              "combo_codigo2 = '20', combo_quant2 = 2, combo_codigo3 = 'SUMIU', combo_quant3 = 1 where codigo = '11'"));
    TLancamentoMesa x = item("20", "11", "2");
    // Per unit the extras cost 1 × 3,00 + 2 × 1,50 = 6,00. They are part of the price on which the
    // service charge is taken: 10 % of 18,50 is 1,85.
    x.opcionais = {{QStringLiteral("A1"), QStringLiteral("BACON"), Currency::fromUnits(1), Currency::fromCents(300)},
                   {QStringLiteral("A2"), QStringLiteral("OVO"), Currency::fromUnits(2), Currency::fromCents(150)}};
    const TResultadoLancamento r = Lancar_Item_Mesa(x);
    ASSERT_TRUE(r.lancado) << r.mensagem.toStdString();
    // Extras 6,00 per unit: total 2 × (12,50 + 6,00), charge 2 × 1,85.
    EXPECT_EQ(b.valor(QStringLiteral("select cast(total as numeric(9,2)) || '|' || cast(tx_servico as numeric(9,2)) || '|' || "
                                     "cast(tx_adicional as numeric(9,2)) from mesas_descricao where cd_desc = %1")
                          .arg(r.cd_desc)),
              QStringLiteral("37.00|3.70|6.00"));
    // One row per kind of extra; the 2 of OVO is a quantity, not two rows.
    EXPECT_EQ(b.contar(QStringLiteral("select count(*) from mesas_descricao_adicion where cd_desc = %1").arg(r.cd_desc)), 2);
    // The missing component is skipped; the others carry launch quantity × slot quantity.
    EXPECT_EQ(b.valor(QStringLiteral("select list(trim(codigo) || ':' || cast(qtd as numeric(9,2)) || ':' || trim(nome_combo), ',') from "
                                     "(select * from impressao_itens_combo order by codigo)")),
              QStringLiteral("10:2.00:X-SALADA,20:4.00:X-SALADA"));
    // By default the launch goes to monitor_producao and leaves temp_monitor_producao empty. The
    // setting below swaps the two tables.
    EXPECT_EQ(b.contar(QStringLiteral("select count(*) from monitor_producao where cd_desc = %1").arg(r.cd_desc)), 1);
    EXPECT_EQ(b.contar(QStringLiteral("select count(*) from temp_monitor_producao")), 0);

    b.pasta().definir(QStringLiteral("monitor_modelo_halmor"), QStringLiteral("1"));
    const TResultadoLancamento r2 = Lancar_Item_Mesa(item("20", "10", "1"));
    ASSERT_TRUE(r2.lancado);
    EXPECT_EQ(b.contar(QStringLiteral("select count(*) from monitor_producao where cd_desc = %1").arg(r2.cd_desc)), 0);
    // The temporary row carries the workstation and the order; the order is that of the first
    // launch, as table 20 was still open.
    EXPECT_EQ(b.valor(QStringLiteral("select trim(ip) || '|' || cd_pedido from temp_monitor_producao where cd_desc = %1").arg(r2.cd_desc)),
              kIpA + QLatin1Char('|') + QString::number(r.cd_pedido));
}

// The cover charge is asked for once, when the table opens, and is written ahead of the item that
// opened it.
TEST_F(LancamentoMesa, CouvertNaAberturaAntesDoItem) {
    // The weekday comes from the movement date set by the fixture, not from today.
    const QString dia = Dia_Semana_Couvert(QDate(2026, 3, 5));
    // The hours cover almost the whole day, so the time at which the test runs hardly matters.
    b.executar(QStringLiteral("insert into couvert (dia, valor, hora_ini, hora_fim, ativo) values ('%1', 8, '00:00:01', '23:59:00', 1)").arg(dia));
    TLancamentoMesa x = item("30", "10", "1");
    int perguntas = 0;
    // Receives the price per person and answers with the number of people. It must be called
    // outside a transaction, since a real question can wait a long time for the operator.
    x.perguntarCouvert = [&](Currency valor) {
        ++perguntas;
        EXPECT_FALSE(DM2->IBTransaction1.InTransaction());
        EXPECT_EQ(valor, Currency::fromUnits(8));
        return 3;
    };
    ASSERT_TRUE(Lancar_Item_Mesa(x).lancado);
    // The same launch again: the table is already open, so no second question and no second cover.
    ASSERT_TRUE(Lancar_Item_Mesa(x).lancado);
    EXPECT_EQ(perguntas, 1);  // only when the table opens
    // Ordering by cd_desc shows the order of writing. The cover comes first under code 999991 with
    // 3 × 8,00 = 24,00, then the two items.
    EXPECT_EQ(b.valor(QStringLiteral("select list(trim(codigo) || ':' || cast(total as numeric(9,2)), ',') from "
                                     "(select * from mesas_descricao order by cd_desc)")),
              QStringLiteral("999991:24.00,10:12.50,10:12.50"));
}

// Dropping the table that this monitor setting writes to makes the launch fail inside the
// database, after valid input. Opening table 40, its item and its reservation must all be undone
// together.
TEST_F(LancamentoMesa, ErroNoMeioNaoDeixaNada) {
    b.pasta().definir(QStringLiteral("monitor_modelo_halmor"), QStringLiteral("1"));
    b.executar(QStringLiteral("drop table temp_monitor_producao"));
    // The error reaches the caller as an exception, not as a refusal in the result.
    EXPECT_ANY_THROW(Lancar_Item_Mesa(item("40", "10", "1")));
    // An open transaction here would hold the partial rows and get in the way of the next launch.
    EXPECT_FALSE(DM2->IBTransaction1.InTransaction());
    EXPECT_EQ(mesas(), 1);  // the fixture's table only
    EXPECT_EQ(itens(), 0);
    EXPECT_EQ(b.contar(QStringLiteral("select count(*) from mesa_descricao_temp")), 0);
}

// A text is looked up as code, name or bar code, and gives a product just when a single row
// matches. Two matches give nothing, not the first of them.
TEST_F(LancamentoMesa, ProcuraDoCodigoSoComUmaLinha) {
    // Three products with overlaps: two are named PASTEL, and two share the bar code 789200. The
    // price pairs 8 and 10, 8 and 8, 6 and 0 cover the two-price rule.
    b.executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, codigo_barra, venda, preco2) values "
                              "(50, '000012', 'PASTEL', '789100', 8, 10)"));
    b.executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, codigo_barra, venda, preco2) values "
                              "(51, '000013', 'PASTEL', '789200', 8, 8)"));
    b.executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, codigo_barra, venda, preco2) values "
                              "(52, '000014', 'QUIBE', '789200', 6, 0)"));
    struct Caso {
        const char *texto, *codigo;
        bool doisPrecos;
    };
    // "12" is padded to 000012, and names match without regard to case. A second price counts when
    // it is set and differs from the first: 8 and 10 do, 8 and 8 do not, nor does 6 with 0.
    const Caso casos[] = {
        {"12", "000012", true},   {"13", "000013", false},  {"quibe", "000014", false}, {"pastel", nullptr, false},
        {"789200", nullptr, false}, {"x-burger", "10", false}, {"' or ''='", nullptr, false}, {"", nullptr, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        const auto p = Procurar_Produto_Mesa(QString::fromUtf8(c.texto));
        // Compares presence first and stops on a mismatch, since the lines below read through p.
        ASSERT_EQ(p.has_value(), c.codigo != nullptr);
        if (!p) continue;
        EXPECT_EQ(p->codigo, QString::fromLatin1(c.codigo));
        EXPECT_EQ(p->doisPrecos(), c.doisPrecos);
    }
}

// A cover typed by hand for a table that is already open. A second entry replaces the first
// instead of adding to it.
TEST_F(LancamentoMesa, CouvertDigitadoSubstituiODaMesa) {
    // Here the weekday is today's, unlike the cover asked for at opening, which follows the
    // movement date.
    const QString dia = Dia_Semana_Couvert(QDate::currentDate());
    // The refusals come in order: a text with no table number, then a table with no open order.
    // Both happen before the question, so an empty callback is enough.
    EXPECT_EQ(Lancar_Couvert_Manual(QStringLiteral("x"), {}, {}).mensagem, QStringLiteral("Informe o número da MESA"));
    EXPECT_EQ(Lancar_Couvert_Manual(QStringLiteral("50"), {}, {}).mensagem, QStringLiteral("Não encontrado."));
    // No cover row for the day: the text goes to the product lookup.
    EXPECT_EQ(Lancar_Couvert_Manual(QStringLiteral("7"), {}, [](Currency) { return 2; }).resultado, TCouvertManual::Produto);
    // The window is half an hour late at night, yet the launches below are expected to work
    // whenever the test runs: the hours do not limit a cover typed by hand.
    b.executar(QStringLiteral("insert into couvert (dia, valor, hora_ini, hora_fim, ativo) values ('%1', 5, '23:00:00', '23:30:00', 1)").arg(dia));
    EXPECT_EQ(Lancar_Couvert_Manual(QStringLiteral("7"), QStringLiteral("JOAO"), [](Currency) { return 2; }).resultado, TCouvertManual::Lancado);
    // Same table, now 3 people where the previous entry had 2.
    EXPECT_EQ(Lancar_Couvert_Manual(QStringLiteral("7"), QStringLiteral("JOAO"), [](Currency) { return 3; }).resultado, TCouvertManual::Lancado);
    // One entry of 3 × 5,00 = 15,00. Had the first cover stayed, the list would also show
    // 2.00:10.00.
    EXPECT_EQ(b.valor(QStringLiteral("select list(cast(qtd as numeric(9,2)) || ':' || cast(total as numeric(9,2))) from mesas_descricao "
                                     "where codigo = '999991' and cd_pedido = 201")),
              QStringLiteral("3.00:15.00"));
}
