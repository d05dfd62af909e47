// The order pad: the lookup with weighable labels, a pad's life from its first item to its
// closing and the new pad its number opens next, extras, the stock test over pads and counters,
// the screen's refusals and drawing, keys that outlive a day close.

#include "apoio_venda_comanda.h"

#include <QLabel>

#include "sales/salao.h"
#include "floor/unit_comanda_restaurante.h"
#include "shell/controles/item_manual.h"
#include "floor/unit_comanda_restaurante_fim.h"
#include "floor/fechamento_balcao.h"
#include "shell/banco/chave_primaria.h"
#include "shell/principal/registro_telas.h"
#include "support/dialogos_teste.h"
#include "support/teclado_operador.h"

#include <QLabel>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Launches items through Lancar_Item_Comanda and through the order-pad screen, then reads the
// tables back to compare what was saved. Each test starts with a filled shop and known key
// counters. Settings are written to the fixture's database folder object and stay in force until
// overwritten, so a test sets what it depends on before launching. Most checks fold several rows
// into one string, which makes order, count and values fail together.
class Comanda : public ::testing::Test {
protected:
    BancoSalao b;
    void SetUp() override {
        Preencher_Loja(b);
        // The counters hold the last key used: with 500 here, the first pad created gets 501.
        b.executar(QStringLiteral("update parametros set cd_pedido = 500, cd_desc = 100"));
    }
    // Builds a launch from the texts an operator would type, with a decimal comma in the price.
    // Observation, customer question and extras stay at their defaults unless the test sets them.
    TLancamentoComanda item(const char *comanda, const char *codigo, const char *qtd, const char *unitario = "12,50") {
        TLancamentoComanda l;
        l.comanda = QString::fromUtf8(comanda);
        l.codigo = QString::fromUtf8(codigo);
        l.quantidade = QString::fromUtf8(qtd);
        l.unitario = QString::fromUtf8(unitario);
        return l;
    }
    QString v(const QString &sql) { return b.valor(sql); }
    // What the day close does with the pads: the live rows go whole into their history tables.
    void arquivar() {
        // The copy must come before the delete. "select *" matches columns by position, so each
        // history table needs the same columns in the same order as its live table.
        for (const char *t : {"comanda", "comanda_descricao"}) {
            b.executar(QStringLiteral("insert into %1_mov select * from %1").arg(QLatin1String(t)));
            b.executar(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        }
    }
};

} // namespace

// Runs one lookup per row of the table, for the order pad or the counter. The label 2000123012346
// reads as product 000123 from position 2 over 6 characters, then 01234 as a price of 12,34, with
// the last digit left out. At 24,68 per kilo that gives 0,500. Starting at position 4 over 4
// characters yields 0123, which is padded to the same product.
TEST_F(Comanda, EtiquetasPesaveisEBusca) {
    // "inicial" and "tamanho" are the position and length of the product code within a label; 0
    // and 0 turn labels off. "campoCodigo" is the code the lookup hands back: the order pad keeps
    // the whole label, while the counter gets the product's own code.
    struct Caso {
        const char *nome, *inicial, *tamanho, *codigo;
        TTelaVenda tela;
        TBuscaVenda::Resultado resultado;
        const char *campoCodigo, *quantidade, *nomeProduto;
    } casos[] = {
        {"etiqueta configurada", "2", "6", "2000123012346", TTelaVenda::Comanda, TBuscaVenda::Encontrado, "2000123012346", "0,500",
         "QUEIJO MINAS KG"},
        {"no balcão o código vira o do produto", "2", "6", "2000123012346", TTelaVenda::Balcao, TBuscaVenda::Encontrado, "000123",
         "0,500", "QUEIJO MINAS KG"},
        {"preço zero dá quantidade 0", "2", "6", "2000123000002", TTelaVenda::Comanda, TBuscaVenda::Encontrado, "2000123000002", "0",
         "QUEIJO MINAS KG"},
        {"tamanho menor com zeros à esquerda", "4", "4", "2000123012346", TTelaVenda::Balcao, TBuscaVenda::Encontrado, "000123",
         "0,500", "QUEIJO MINAS KG"},
        {"padrão: nenhum código é etiqueta", "0", "0", "250000", TTelaVenda::Comanda, TBuscaVenda::Encontrado, "250000", "1",
         "PAO DE QUEIJO"},
        {"padrão: código desconhecido com 2 vai à busca", "0", "0", "2999999999999", TTelaVenda::Comanda, TBuscaVenda::Pesquisar,
         "2999999999999", "1", ""},
        {"configurada: na comanda um código 2xxxxx é etiqueta", "2", "6", "250000", TTelaVenda::Comanda, TBuscaVenda::EtiquetaInvalida,
         "250000", "1", ""},
        {"no balcão o mesmo código acha o produto", "2", "6", "250000", TTelaVenda::Balcao, TBuscaVenda::Encontrado, "250000", "1",
         "PAO DE QUEIJO"},
        {"partes que não são número", "2", "6", "2A00123B12346", TTelaVenda::Balcao, TBuscaVenda::EtiquetaInvalida, "2A00123B12346", "1",
         ""},
        {"produto da etiqueta desconhecido na comanda", "2", "6", "2000999012346", TTelaVenda::Comanda,
         TBuscaVenda::EtiquetaNaoEncontrada, "2000999012346", "1", ""},
        {"produto da etiqueta desconhecido no balcão", "2", "6", "2000999012346", TTelaVenda::Balcao, TBuscaVenda::Pesquisar,
         "2000999012346", "1", ""},
        {"código curto ganha seis dígitos", "0", "0", "10", TTelaVenda::Comanda, TBuscaVenda::Encontrado, "000010", "1", "X-BURGER"},
        {"código de barras", "0", "0", "7891000100103", TTelaVenda::Balcao, TBuscaVenda::Encontrado, "000020", "1", "SUCO DE LARANJA"},
        {"barras com zeros à esquerda perde os zeros", "0", "0", "0012345678901", TTelaVenda::Balcao, TBuscaVenda::Pesquisar,
         "12345678901", "1", ""},
        {"vazio", "2", "6", "  ", TTelaVenda::Balcao, TBuscaVenda::Nada, "", "", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Both settings are written for every row, since the values of the previous row would
        // otherwise still apply.
        b.pasta().definir(QStringLiteral("PESAVEL_INICIAL"), QString::fromLatin1(c.inicial));
        b.pasta().definir(QStringLiteral("PESAVEL_TAMANHO"), QString::fromLatin1(c.tamanho));
        // The quantity goes in as "1" and comes back unchanged unless a label works out another
        // one or the code is blank, which empties it.
        const TBuscaVenda r = Buscar_Produto_Venda(c.tela, QString::fromLatin1(c.codigo), QStringLiteral("1"));
        EXPECT_EQ(r.resultado, c.resultado);
        EXPECT_EQ(r.codigo, QString::fromLatin1(c.campoCodigo));
        EXPECT_EQ(r.quantidade, QString::fromUtf8(c.quantidade));
        EXPECT_EQ(r.produto.nome, QString::fromUtf8(c.nomeProduto));
    }
    // The label's price and the total the common end shows: weight × price, to the cent.
    b.pasta().definir(QStringLiteral("PESAVEL_INICIAL"), QStringLiteral("2"));
    b.pasta().definir(QStringLiteral("PESAVEL_TAMANHO"), QStringLiteral("6"));
    const TBuscaVenda r = Buscar_Produto_Venda(TTelaVenda::Comanda, QStringLiteral("2000123012346"), QStringLiteral("1"));
    EXPECT_EQ(r.precoEtiqueta.formatQ(3), QStringLiteral("12,340"));
    // 0,500 × 24,68 = 12,34, so the quantity derived from the label leads back to its printed
    // price.
    EXPECT_EQ(Total_Linha(r.quantidade, r.produto.venda.formatQ(2)), QStringLiteral("12,34"));
    EXPECT_FALSE(r.produto.doisPrecos());
    EXPECT_FALSE(Buscar_Produto_Venda(TTelaVenda::Balcao, QStringLiteral("11"), {}).produto.doisPrecos());  // preco2 = venda
    EXPECT_TRUE(Buscar_Produto_Venda(TTelaVenda::Balcao, QStringLiteral("21"), {}).produto.doisPrecos());
}

// Follows one pad number through two launches, the saved rows, the screen, the closing and a
// reopening. The steps depend on each other: the closing total is the sum of the two launches, and
// the last launch proves a new pad only because the first has been closed.
TEST_F(Comanda, VidaDaComandaDaCriacaoAoFechamentoENovaComandaComOMesmoNumero) {
    TLancamentoComanda x = item("7", "10", "2");
    x.obs = QStringLiteral("SEM CEBOLA");
    b.pasta().definir(QStringLiteral("SOLICITAR_CLIENTE_COMANDA"), QStringLiteral("1"));
    // Counts how often the customer's name is asked; the second launch gets the same callback, so
    // a repeated question would show up as 2.
    int perguntas = 0;
    x.perguntarCliente = [&] {
        ++perguntas;
        return std::optional<QString>(QStringLiteral("ANA"));
    };
    // Two extras of 0,50 and 1,00 chosen once each.
    b.executar(QStringLiteral("insert into produtos_opcionais (codigo_produto, codigo) values ('000010', '000901')"));
    // Stands in for the choice of extras and ignores the product code it receives. The prices are
    // per unit of the item: 0,50 + 1,00 adds 1,50 to each burger.
    x.escolherOpcionais = [](const QString &) {
        return std::vector<TOpcionalEscolhido>{{QStringLiteral("000901"), QStringLiteral("BACON"), Currency::fromUnits(1), Currency::fromCents(50)},
                                               {QStringLiteral("000902"), QStringLiteral("OVO"), Currency::fromUnits(1), Currency::fromUnits(1)}};
    };
    const TResultadoComanda r1 = Lancar_Item_Comanda(x);
    ASSERT_TRUE(r1.lancado) << r1.mensagem.toStdString();
    EXPECT_TRUE(r1.criada);
    EXPECT_EQ(r1.comanda, QStringLiteral("007"));
    EXPECT_EQ(r1.cd_pedido, 501);  // the CD_PEDIDO counter, not the highest pad key
    EXPECT_EQ(r1.item, 1);
    // A quantity that is not a number is saved as 1 here, hence the 1.00 and 6.00 in the second
    // row below. This launch names the pad "007", and the first one "7"; both reach the same pad.
    TLancamentoComanda y = item("007", "20", "abc", "6,00");
    y.perguntarCliente = x.perguntarCliente;
    const TResultadoComanda r2 = Lancar_Item_Comanda(y);
    ASSERT_TRUE(r2.lancado);
    EXPECT_FALSE(r2.criada);
    EXPECT_EQ(r2.cd_pedido, r1.cd_pedido);
    EXPECT_EQ(r2.item, 2);
    EXPECT_EQ(perguntas, 1);  // the name is asked when the pad opens only

    EXPECT_EQ(v(QStringLiteral("select trim(numero) || '|' || trim(nome_cliente) || '|' || aberto || '|' || cd_caixa || '|' || "
                               "trim(ip) || '|' || trim(operador) from comanda")),
              QStringLiteral("007|ANA|1|7|192.168.0.21caixa1|CAIXA"));
    // The extras raise the item (2 × 12,50 + 2 × 1,50) but not its reservation.
    EXPECT_EQ(v(QStringLiteral("select list(item || ':' || trim(codigo) || ':' || cast(quantidade as numeric(9,2)) || ':' || "
                               "cast(total as numeric(9,2)) || ':' || coalesce(trim(obs), ''), ',') from "
                               "(select * from comanda_descricao order by item)")),
              QStringLiteral("1:000010:2.00:28.00:SEM CEBOLA,2:000020:1.00:6.00:"));
    EXPECT_EQ(v(QStringLiteral("select list(item || ':' || cast(total as numeric(9,2)), ',') from "
                               "(select * from comanda_reserva order by item)")),
              QStringLiteral("1:25.00,2:6.00"));
    // The extras keep their unit price, not multiplied by the item's quantity of 2.
    EXPECT_EQ(v(QStringLiteral("select list(trim(nome) || ':' || cast(preco as numeric(9,2)), ',') from "
                               "(select * from comanda_descricao_adicion order by idx)")),
              QStringLiteral("BACON:0.50,OVO:1.00"));
    EXPECT_EQ(v(QStringLiteral("select list(trim(numero) || ':' || trim(modulo) || ':' || trim(garcom), ',') from monitor_producao")),
              QStringLiteral("007:COMANDA:Atendente: CAIXA,007:COMANDA:Atendente: CAIXA"));
    // The caption joins number and name with a carriage return, and Numero_Da_Legenda must be able
    // to take the number back out of it.
    EXPECT_EQ(Listar_Comandas_Abertas().at(0).legenda(), QStringLiteral("007\r.ANA"));
    EXPECT_EQ(Numero_Da_Legenda(QStringLiteral("007\r.ANA")), QStringLiteral("007"));

    // The screen: the pad drawn with its total, then closed through its closing screen.
    Tform_comanda_restaurante f;
    // Replaces the showing of the closing screen, so no window waits for an answer. The cast
    // relies on the order pad passing its own kind of closing screen.
    f.Exibir_Fechamento = [&](TFormFechamentoBalcao &fim) {
        EXPECT_EQ(static_cast<Tform_comanda_restaurante_fim &>(fim).Cd_Comanda_Atual, r1.cd_pedido);
        // The closing screen's save, paid in cash without a fiscal document.
        b.pasta().definir(QStringLiteral("HABILITAR_MODULO_NFE"), QStringLiteral("1"));
        TFechamentoBalcao c;
        c.cd_pedido = r1.cd_pedido;
        c.vendedor = QStringLiteral("LOJA");
        // The two saved totals: 28,00 + 6,00 = 34,00.
        c.subtotal = c.total = Currency::fromUnits(34);
        c.linhas = {{QStringLiteral("DINHEIRO"), c.total, c.total, QString()}};
        c.emitir_documento = 1;
        EXPECT_EQ(Gravar_Fechamento_Comanda(c).erro, QString());
        // Accepted tells the order pad that the closing was confirmed, and it then clears its
        // number and list.
        return int(QDialog::Accepted);
    };
    f.edit_comanda->setText(QStringLiteral("7"));
    // The form is never shown in this test, so the exit handler is called directly instead of by a
    // change of focus. It pads the number and draws the pad.
    f.edit_comandaExit();
    EXPECT_EQ(f.edit_comanda->text(), QStringLiteral("007"));
    EXPECT_EQ(f.lb_total->text(), QStringLiteral("TOTAL R$ 34,00"));
    EXPECT_EQ(f.Item_Atual, 2);
    const QStringList linhas = f.Linhas();
    // The drawn line shows the plain unit price of 12,50 beside a total of 28,00, because only the
    // total includes the extras.
    EXPECT_TRUE(linhas.contains(QStringLiteral("001  000010                       X-BURGER")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("              2  x  12,50             28,00")));
    f.Fechar_Pedido();
    // Stock falls by the quantities sold, 2 and 1, only through the closing; until then the items
    // were held as reservations, which must be gone as well.
    EXPECT_EQ(v(QStringLiteral("select list(trim(codigo) || ':' || cast(estoque as numeric(9,2)), ',') from "
                               "(select * from produtos where codigo in ('000010', '000020') order by codigo)")),
              QStringLiteral("000010:48.00,000020:49.00"));
    EXPECT_EQ(v(QStringLiteral("select count(*) from monitor_producao")), QStringLiteral("0"));
    EXPECT_EQ(v(QStringLiteral("select count(*) from comanda_reserva")), QStringLiteral("0"));
    EXPECT_EQ(f.edit_comanda->text(), QString());
    EXPECT_EQ(f.ListView1->count(), 0);

    // The same number opens a new pad with a new key.
    const TResultadoComanda r3 = Lancar_Item_Comanda(item("7", "10", "1"));
    // Item numbering belongs to the pad's key, not to its printed number, so it starts again at 1.
    ASSERT_TRUE(r3.lancado);
    EXPECT_TRUE(r3.criada);
    EXPECT_NE(r3.cd_pedido, r1.cd_pedido);
    EXPECT_EQ(r3.item, 1);
}

// Tries launches that must be turned down and checks the message, the field to return to and that
// no pad row was left behind. The pad count only works while nothing has been accepted, so the one
// valid launch comes after the loop.
TEST_F(Comanda, RecusasNaoGravamNada) {
    // With negative stock disallowed, the quantity is tested against stock minus reservations: 5 -
    // 2 - 1 = 2. Asking for 3 is refused, and asking for 2 passes.
    b.pasta().definir(QStringLiteral("ESTOQUE_NEGATIVO"), QStringLiteral("0"));
    b.executar(QStringLiteral("update produtos set estoque = 5 where codigo = '000010'"));
    // 3 reserved anywhere: 2 on another workstation's pad, 1 in a counter buffer.
    b.executar(QStringLiteral("insert into comanda_reserva (cd_desc, cd_pedido, item, ip, codigo, quantidade) values "
                              "(1, 1, 1, '192.168.0.22', '000010', 2)"));
    b.executar(QStringLiteral("insert into pdv_descricao_temp (ip, item, codigo, quantidade) values ('192.168.0.23', 1, '000010', 1)"));
    // "foco" names the field that should receive the operator's next typing. An unknown product
    // gives that field but an empty message.
    struct Caso {
        const char *nome;
        TLancamentoComanda l;
        QString mensagem;
        const char *foco;
    } casos[] = {
        {"comanda zero", item("0", "10", "1"), QStringLiteral("Núméro comanda inválido."), "comanda"},
        {"comanda texto", item("abc", "10", "1"), QStringLiteral("Núméro comanda inválido."), "comanda"},
        // No price, and none can be typed: said by the product's name, and the next code goes
        // into "Código".
        {"preço zero", item("5", "10", "1", "0,00"), Mensagem_Produto_Sem_Preco(QStringLiteral("X-BURGER")), "codigo"},
        {"produto desconhecido", item("5", "999", "1"), QString(), "codigo"},
        {"estoque curto", item("5", "10", "3"), QStringLiteral("Produto sem estoque suficiente.\rEstoque disponível: 2"), "quantidade"},
        {"código de barras na quantidade", item("5", "10", "7891000100103"),
         Texto_Quantidade_Invalida(QStringLiteral("7891000100103"), QStringLiteral("Quantidade")), "quantidade"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const TResultadoComanda r = Lancar_Item_Comanda(c.l);
        EXPECT_FALSE(r.lancado);
        EXPECT_EQ(r.mensagem, c.mensagem);
        EXPECT_EQ(r.foco, QString::fromLatin1(c.foco));
        EXPECT_EQ(v(QStringLiteral("select count(*) from comanda")), QStringLiteral("0"));
    }
    EXPECT_TRUE(Lancar_Item_Comanda(item("5", "10", "2")).lancado);  // reaching the stock is accepted

    // A label with the settings at their defaults is no label; a configured label that does not
    // convert says so.
    b.pasta().definir(QStringLiteral("PESAVEL_INICIAL"), QStringLiteral("2"));
    b.pasta().definir(QStringLiteral("PESAVEL_TAMANHO"), QStringLiteral("6"));
    // The label's parts contain letters, so its product and price cannot be read, and the launch
    // is refused although pad 5 is already open.
    const TResultadoComanda e = Lancar_Item_Comanda(item("5", "2A00123B12346", "1"));
    EXPECT_EQ(e.mensagem, kEtiquetaInvalida);

    // The screen: no pad, no closing.
    Tform_comanda_restaurante f;
    f.edit_comanda->setText(QStringLiteral("55"));
    // No replacement for the closing screen is set here, since a pad without items must be refused
    // before that screen is reached.
    f.Fechar_Pedido();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Adicione um item na comanda antes de finalizar.")));
    EXPECT_EQ(f.lb_total->text(), QStringLiteral("TOTAL R$ 0,00"));
}

// The lookup leaves the whole label in the order pad's code field, so the launch has to read it
// again. It saves the product's code and the label's 0.500, not the typed quantity of 1.
TEST_F(Comanda, EtiquetaNaComandaGravaOPrecoDaEtiqueta) {
    b.pasta().definir(QStringLiteral("PESAVEL_INICIAL"), QStringLiteral("2"));
    b.pasta().definir(QStringLiteral("PESAVEL_TAMANHO"), QStringLiteral("6"));
    const TResultadoComanda r = Lancar_Item_Comanda(item("3", "2000123012346", "1", "24,68"));
    ASSERT_TRUE(r.lancado) << r.mensagem.toStdString();
    EXPECT_EQ(v(QStringLiteral("select trim(codigo) || '|' || cast(quantidade as numeric(9,3)) || '|' || cast(total as numeric(9,2)) "
                               "from comanda_descricao")),
              QStringLiteral("000123|0.500|12.34"));
}

// Empties the live tables between two launches, so a key taken from the highest live row would
// start over and meet the history. The counter goes on instead: 501 for the first pad, 502 for the
// table and 503 for the second pad.
TEST_F(Comanda, ChavesDeComandaNaoSeRepetemDepoisDoEncerramento) {
    const TResultadoComanda r1 = Lancar_Item_Comanda(item("1", "10", "1"));
    ASSERT_TRUE(r1.lancado);
    // Marks the pad closed by hand, without a payment, because only its key matters here. The
    // conclusion step follows, before the rows are moved.
    b.executar(QStringLiteral("update comanda set aberto = 0"));
    Concluir_Fechamento_Comanda(r1.cd_pedido, r1.comanda);
    arquivar();
    ASSERT_EQ(v(QStringLiteral("select count(*) from comanda")), QStringLiteral("0"));
    ASSERT_EQ(v(QStringLiteral("select count(*) from comanda_mov")), QStringLiteral("1"));
    // A table takes the next key; the next pad the one after: none meets another.
    b.executar(QStringLiteral("insert into mesas (cd_pedido, mesa, status) values (%1, 3, 'ABERTO')").arg(Gerar_Chave(QStringLiteral("CD_PEDIDO"))));
    const TResultadoComanda r2 = Lancar_Item_Comanda(item("1", "10", "1"));
    ASSERT_TRUE(r2.lancado);
    // Neither the archived pads nor the table may already hold the new key, as both draw from the
    // same counter.
    EXPECT_EQ(v(QStringLiteral("select count(*) from comanda_mov where cd_pedido = %1").arg(r2.cd_pedido)), QStringLiteral("0"));
    EXPECT_EQ(v(QStringLiteral("select count(*) from mesas where cd_pedido = %1").arg(r2.cd_pedido)), QStringLiteral("0"));
    EXPECT_GT(r2.cd_pedido, r1.cd_pedido);
    b.executar(QStringLiteral("update comanda set aberto = 0"));
    arquivar();
    // Two distinct keys in the archived items show that the two pads with number 1 can still be
    // told apart.
    EXPECT_EQ(v(QStringLiteral("select count(distinct cd_pedido) from comanda_descricao_mov")), QStringLiteral("2"));
}

// Launches the same combo twice under different settings. Two combos break down into 4 of 000010
// and 2 of 000020, so each contains two of the first and one of the second.
TEST_F(Comanda, CombosEMonitorDesligados) {
    b.pasta().definir(QStringLiteral("MONITOR_PRODUCAO_COMANDA"), QStringLiteral("0"));
    TLancamentoComanda l = item("9", "30", "2", "40,00");
    // The combo's parts are queued for printing even with this off; the setting changed further
    // down is what stops them.
    l.imprimir = false;
    ASSERT_TRUE(Lancar_Item_Comanda(l).lancado);
    EXPECT_EQ(v(QStringLiteral("select count(*) from monitor_producao")), QStringLiteral("0"));
    EXPECT_EQ(v(QStringLiteral("select list(trim(codigo) || ':' || cast(qtd as numeric(9,2)) || ':' || trim(tipo) || ':' || "
                               "trim(nome_combo), ',') from (select * from impressao_itens_combo order by codigo)")),
              QStringLiteral("000010:4.00:COMANDA:COMBO CASAL,000020:2.00:COMANDA:COMBO CASAL"));
    // Clears the rows of the first launch, so the final count of 0 speaks for the second one
    // alone.
    b.executar(QStringLiteral("delete from impressao_itens_combo"));
    b.pasta().definir(QStringLiteral("DESATIVAR_IMPRESSAO_CI_COMANDA"), QStringLiteral("1"));
    ASSERT_TRUE(Lancar_Item_Comanda(l).lancado);
    EXPECT_EQ(v(QStringLiteral("select count(*) from impressao_itens_combo")), QStringLiteral("0"));
}

// Drives the screen by keys sent straight to its boxes, from the pad number to the saved row. An
// observation given before the code must wait in Obs_Proximo_Item, go with the next launch and
// then be emptied, or it would stick to later items too.
TEST_F(Comanda, TeclasDaTelaLancamNaComanda) {
    Tform_comanda_restaurante f;
    // Answers the text prompt at once, so Ctrl+C opens no dialog that would wait for input.
    f.Pedir_Texto = [](const QString &) { return std::optional<QString>(QStringLiteral("BEM PASSADO")); };
    f.show();  // the unit-price field disabled by the setting's default: Enter on the quantity launches
    EXPECT_FALSE(f.edit_unitario->isEnabled());
    QTest::keyClicks(f.edit_comanda, QStringLiteral("12"));
    QTest::keyClick(f.edit_comanda, Qt::Key_Return);
    QTest::keyClick(f.edit_codigo, Qt::Key_C, Qt::ControlModifier);  // the next item's observation
    QTest::keyClicks(f.edit_codigo, QStringLiteral("10"));
    QTest::keyClick(f.edit_codigo, Qt::Key_Return);
    EXPECT_EQ(f.edit_codigo->text(), QStringLiteral("000010"));
    EXPECT_EQ(f.edit_unitario->text(), QStringLiteral("12,50"));
    EXPECT_EQ(f.lb_caixa->text(), QStringLiteral("X-BURGER"));
    // Empties the box first, so the keys that follow build the whole quantity.
    f.edit_quantidade->setText(QString());
    QTest::keyClicks(f.edit_quantidade, QStringLiteral("2.5x"));  // "." becomes ",", letters are refused
    EXPECT_EQ(f.edit_quantidade->text(), QStringLiteral("2,5"));
    // The total follows the typing before anything is saved: 2,5 × 12,50 = 31,25.
    EXPECT_EQ(f.edit_total->text(), QStringLiteral("31,25"));
    QTest::keyClick(f.edit_quantidade, Qt::Key_Return);
    EXPECT_EQ(f.edit_comanda->text(), QStringLiteral("012"));
    EXPECT_EQ(f.lb_total->text(), QStringLiteral("TOTAL R$ 31,25"));
    EXPECT_EQ(v(QStringLiteral("select trim(obs) || '|' || cast(quantidade as numeric(9,2)) from comanda_descricao")),
              QStringLiteral("BEM PASSADO|2.50"));
    EXPECT_TRUE(f.Obs_Proximo_Item.isEmpty());
    EXPECT_EQ(f.ListView1->count(), 1);
    // F2: a new pad, nothing drawn.
    QTest::keyClick(f.edit_codigo, Qt::Key_F2);
    // F2 shows the number as "000" and also resets the current pad in the shared Salao state, so
    // the next launch is not tied to pad 012.
    EXPECT_EQ(f.edit_comanda->text(), QStringLiteral("000"));
    EXPECT_EQ(f.lb_total->text(), QStringLiteral("TOTAL R$ 0,00"));
    EXPECT_EQ(Salao().Cd_Comanda_Atual, 0);
}

// The pad walked by the operator's keys: its number, Enter, the code, Enter, and the quantity typed
// over the "1" the screen put there (or after a click into it), Enter launches. What is launched is
// what was typed.
TEST_F(Comanda, QuantidadeDigitadaSobreOUmDaCaixaEOQueSeLanca) {
    // "gravado" is the expected quantity and total: 2 × 12,50 = 25.00 and 1,5 × 12,50 = 18.75.
    // Were the typed 2 added after the "1", the row would read 12.00 and 150.00. "clicar" adds a
    // click into the box before typing.
    struct Caso {
        const char *nome;
        QString comanda;
        bool clicar;
        QString quantidade, gravado;
    };
    const std::vector<Caso> casos = {
        {"Enter e 2", QStringLiteral("12"), false, QStringLiteral("2"), QStringLiteral("2.00|25.00")},
        {"clique e 1,5", QStringLiteral("13"), true, QStringLiteral("1,5"), QStringLiteral("1.50|18.75")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // A new form per case, so no text or focus carries over; each case also uses its own pad
        // number.
        Tform_comanda_restaurante f;
        Mostrar_Ativa(&f);
        Clicar_Caixa(f.edit_comanda);
        Teclar({c.comanda, QStringLiteral("<Enter>")});
        // The keys go to whichever box has the focus, so a wrong box must stop the test here,
        // before the next text lands in it.
        ASSERT_EQ(Focado(), f.edit_codigo);
        Teclar({QStringLiteral("10"), QStringLiteral("<Enter>")});
        ASSERT_EQ(Focado(), f.edit_quantidade);
        if (c.clicar) Clicar_Caixa(f.edit_quantidade, true);
        Teclar({c.quantidade, QStringLiteral("<Enter>")});
        // Pad numbers are stored with three digits, so "12" is looked up as "012".
        EXPECT_EQ(v(QStringLiteral("select cast(d.quantidade as numeric(9,2)) || '|' || cast(d.total as numeric(9,2)) from "
                                   "comanda_descricao d join comanda c on c.cd_pedido = d.cd_pedido where trim(c.numero) = '%1'")
                        .arg(c.comanda.rightJustified(3, QLatin1Char('0')))),
                  c.gravado);
    }
    // A message box along the way would mean that a launch was questioned or refused, even if the
    // right row was saved in the end.
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join('|').toStdString();
}
