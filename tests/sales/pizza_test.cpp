// The pizza builder's rules and its hand-over: the three price rules and an unknown word over one
// to four flavours, the count labels and pictures, the searches restricted to the size's active
// flavours, the size checks, the item texts of each screen, and the rows a table, the counter and
// the delivery screen receive.

#include "apoio_salao.h"
#include "../printing/tickets_dados.h"
#include "delivery/itens_entrega.h"
#include "sales/pizza.h"
#include "sales/mapa_mesas.h"
#include "sales/salao.h"
#include "printing/tickets_setor.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "shell/registro/monitor_producao.h"
#include "support/dialogos_teste.h"

#include <gtest/gtest.h>

namespace {

// Almost all the texts break lines with a lone CR. LF appears only in the delivery text, right
// after the title, so the expected strings below are spelled with both constants and not with
// "\n".
const QChar CR(13);
const QChar LF(10);

// GoogleTest builds a new fixture object for each test, but the pizza being built, the operator
// and the station data are reached through free functions such as Pedido_Pizza() and outlive it.
// SetUp therefore fills the tables and also sets that shared state again.
class PizzaTeste : public ::testing::Test {
protected:
    BancoSalao b;
    void SetUp() override {
        // The two groups with categoria_pizza 1 are the flavour categories. Their
        // destino_impressao is what the table test later finds as the "Pizza" ticket sector and as
        // the monitor's destination PIZZA.
        b.executar(QStringLiteral("insert into grupos (cd_grupo, grupo, categoria_pizza, destino_impressao) values (1, 'TRADICIONAIS', 1, 'Pizza')"));
        b.executar(QStringLiteral("insert into grupos (cd_grupo, grupo, categoria_pizza, destino_impressao) values (2, 'ESPECIAIS', 1, 'Pizza')"));
        // A group with categoria_pizza 0, there so that Categorias_Sabores has something to leave
        // out.
        b.executar(QStringLiteral("insert into grupos (cd_grupo, grupo, categoria_pizza) values (3, 'BEBIDAS', 0)"));
        // Columns are name, slices, number of flavours and price. The number of flavours is
        // inserted as quoted text, which is how "2,5" can be stored at all. ZERO and MEIA exist to
        // be refused by Avancar_Tamanho.
        const char *tamanhos[][4] = {{"GRANDE", "8", "2", "42"}, {"BROTO", "4", "1", "25"}, {"ZERO", "6", "0", "30"}, {"MEIA", "6", "2,5", "30"}};
        int n = 1;
        for (const auto &t : tamanhos)
            b.executar(QStringLiteral("insert into pizza_tamanho (cd_tamanho, tamanho, fatias, qtd_sabor, venda) values (%1, '%2', %3, '%4', %5)")
                           .arg(n++)
                           .arg(QLatin1String(t[0]), QLatin1String(t[1]), QLatin1String(t[2]), QLatin1String(t[3])));
        // The price comes before the surcharge. Key 5 repeats code 000001 for BROTO at another
        // price, key 4 is not on sale, and key 6 carries "%" and "_" in its name. The searches are
        // checked against these three, so changing a row here changes the expected counts below.
        sabor(1, "000001", "CALABRESA", "GRANDE", "TRADICIONAIS", "Calabresa, Cebola", "40", "0", 1);
        sabor(2, "000002", "MUSSARELA", "GRANDE", "TRADICIONAIS", "Mussarela, Tomate", "38", "0", 1);
        sabor(3, "000012", "CAMARAO", "GRANDE", "ESPECIAIS", "Camarão, Catupiry", "50", "5", 1);
        sabor(4, "000004", "PORTUGUESA", "GRANDE", "TRADICIONAIS", "Ovo", "41", "0", 0);
        sabor(5, "000001", "CALABRESA", "BROTO", "TRADICIONAIS", "Calabresa", "20", "0", 1);
        sabor(6, "000006", "CAL_100%", "GRANDE", "TRADICIONAIS", "Teste", "10", "0", 1);
        b.executar(QStringLiteral("insert into pizza_bordas (cd_borda, borda, preco, ativo) values (1, 'CATUPIRY', 6, 1)"));
        // Inactive, yet Bordas_Pizza is expected to list it and Escolher_Borda to accept it,
        // unlike an inactive flavour.
        b.executar(QStringLiteral("insert into pizza_bordas (cd_borda, borda, preco, ativo) values (2, 'CHEDDAR', 7, 0)"));
        // The station's address is written in the ip column of the counter buffer and of the table
        // items, and the queries below select or compare by the same constant.
        Variaveis().principal.IP_Estacao = kIpA;
        Variaveis().principal.IP_Nome_Estacao = kIpA;
        Variaveis().movimento.Data_Movimento = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
        // This name must come back in the operador column of the table that the hand-over opens.
        Operador().Usuario_Nome = QStringLiteral("CAIXA");
        Reiniciar_Pedido_Pizza();
    }
    // Prices and the active flag go in unquoted, so they must be written as SQL numbers with a
    // point. The texts are pasted as they are, so a quote in a name would break the statement.
    void sabor(int chave, const char *codigo, const char *nome, const char *tamanho, const char *categoria, const char *ingredientes,
               const char *preco, const char *adicional, int ativo) {
        // The seven texts are replaced in one arg call, so a "%" inside one of them is not read as
        // a placeholder by the others. The last arg call does scan the result: "CAL_100%" passes
        // because a quote follows the sign, but a name with "%" and a digit would take the value
        // of ativo.
        b.executar(QStringLiteral("insert into pizza_sabores_preco (cd_desc, codigo, sabor, tamanho, categoria, ingredientes, preco, "
                                  "adicional, ativo) values (%1, '%2', '%3', '%4', '%5', '%6', %7, %8, %9)")
                       .arg(chave)
                       .arg(QString::fromUtf8(codigo), QString::fromUtf8(nome), QString::fromUtf8(tamanho), QString::fromUtf8(categoria),
                            QString::fromUtf8(ingredientes), QLatin1String(preco), QLatin1String(adicional))
                       .arg(ativo));
    }
    // Takes the code without its leading zeros, so "12" finds 000012, and looks only among the
    // GRANDE flavours.
    TSaborLista deCodigo(const char *codigo) {
        const auto l = Sabores_Codigo(QString::fromLatin1(codigo), QStringLiteral("GRANDE"));
        // EXPECT is needed because GoogleTest's fatal ASSERT can only be used in a function that
        // returns void. The test goes on after a failure, so the next line guards against indexing
        // an empty list.
        EXPECT_EQ(l.size(), 1u) << codigo;
        return l.empty() ? TSaborLista{} : l[0];
    }
    // A GRANDE pizza of `qtd` flavours picked by code under the rule.
    TEscolhaSabor montar(const char *regra, int qtd, std::initializer_list<const char *> codigos) {
        // Clears the earlier pizza, borders included, so one test can build several in a row. The
        // order of the steps matters: size, then count, then the flavours.
        Reiniciar_Pedido_Pizza();
        EXPECT_EQ(Avancar_Tamanho(QStringLiteral("GRANDE")), QString());
        // Avancar_Tamanho has just written the size's own count here, 2 for GRANDE, so this must
        // come after it. Counts of 3 and 4 go beyond that figure and are still accepted by the
        // picks that follow.
        Pedido_Pizza().Qtd_Sabores = QString::number(qtd);  // the count step's answer
        Iniciar_Sabores();
        TEscolhaSabor r;
        // Only the result of the last pick is kept. With no codes the loop does not run and a
        // default TEscolhaSabor is returned, leaving a pizza that still waits for its flavours.
        for (const char *c : codigos) r = Escolher_Sabor(deCodigo(c), Regra_Preco_Pizza(QString::fromLatin1(regra)));
        return r;
    }
};

// A destination that takes the pizza as the screens do, without a window.
class DestinoTeste : public TDestinoPizza {
public:
    // Chooses the route of Entregar_Pizza: DELIVERY, PDV or MESA in these tests.
    QString modulo;
    QString mesa;
    // An empty optional stands for a waiter picker closed without an answer, and Entregar_Pizza
    // then does not deliver.
    std::optional<QString> garcom = QStringLiteral("JOAO");
    // Holds the last number used, since Proximo_Item_Pizza increments before returning: a test
    // that sets 2 gets item 3.
    int item = 0;
    // Set only by the delivery test, which owns the object; left null, Receber_Pizza just records
    // the pizza.
    TItensEntrega *itens = nullptr;
    std::vector<TPizzaPronta> recebidas;
    QString Modulo_Pizza() const override { return modulo; }
    QString Mesa_Pizza() const override { return mesa; }
    std::optional<QString> Escolher_Garcom() override { return garcom; }
    int Proximo_Item_Pizza() override { return ++item; }
    void Receber_Pizza(const TPizzaPronta &p) override {
        // The parameter is const, so a copy goes through Adicionar_Pizza_Entrega, and that same
        // copy is recorded afterwards. The order keeps in recebidas whatever state the pizza has
        // after being added.
        TPizzaPronta copia = p;
        if (itens) Adicionar_Pizza_Entrega(*itens, copia, Entrega());
        recebidas.push_back(copia);
    }
};

} // namespace

// Each case builds a whole pizza through montar and compares its value with a figure worked out by
// hand. Under every rule the surcharge is added once per pick: two CAMARAO by size give 42 + 5 + 5
// = 52, and by average (50 + 50) / 2 + 10 = 60.
TEST_F(PizzaTeste, PrecoDeCadaRegraEPalavraDesconhecida) {
    struct Caso {
        const char *regra;
        int qtd;
        std::initializer_list<const char *> codigos;
        const char *valor;
    };
    // CALABRESA 40, MUSSARELA 38, CAMARAO 50 with a surcharge of 5; the size costs 42.
    const Caso casos[] = {
        {"sabor_media", 2, {"1", "12"}, "50,00"},   // (40 + 50) / 2 + 5
        {"sabor_maior", 2, {"1", "12"}, "55,00"},   // 50 + 5
        {"por_tamanho", 2, {"1", "12"}, "47,00"},   // 42 + 5
        {"Por tamanho", 2, {"1", "12"}, "47,00"},   // unknown word: the size's price stays
        {"sabor_media", 1, {"2"}, "38,00"},
        {"sabor_maior", 1, {"2"}, "38,00"},
        {"por_tamanho", 1, {"2"}, "42,00"},
        {"sabor_media", 2, {"12", "12"}, "60,00"},  // the same flavour twice fills two slots
        {"sabor_maior", 2, {"12", "12"}, "60,00"},
        {"por_tamanho", 2, {"12", "12"}, "52,00"},
        {"sabor_media", 3, {"1", "2", "12"}, "47,67"},  // 128 / 3 = 42,67
        {"sabor_media", 4, {"1", "2", "12", "1"}, "47,00"},
        {"sabor_maior", 4, {"1", "2", "12", "1"}, "55,00"},
        {"xyz", 4, {"1", "2", "12", "1"}, "47,00"},
    };
    for (const Caso &c : casos) {
        const TEscolhaSabor r = montar(c.regra, c.qtd, c.codigos);
        // Label for a failed case. Rule and count repeat between rows, as with "sabor_media 2", so
        // the expected value in the message tells which row it was.
        const std::string nome = std::string(c.regra) + " " + std::to_string(c.qtd);
        EXPECT_TRUE(r.completa) << nome;
        EXPECT_EQ(Texto_Valor(Valor_Pizza_Sabores()), QString::fromLatin1(c.valor)) << nome;
        // The last pick already reports the finished value, with the currency sign in front, and
        // it must agree with the value computed on request.
        EXPECT_EQ(r.preco, QStringLiteral("R$ ") + QString::fromLatin1(c.valor)) << nome;
        // One entry per pick, so the same flavour chosen twice takes two entries.
        EXPECT_EQ(Pedido_Pizza().Client_Pizza.size(), static_cast<size_t>(c.qtd)) << nome;
    }

    // Borders and extras add to the pizza's value, with no limit and repeats allowed.
    montar("sabor_media", 2, {"1", "12"});
    Iniciar_Bordas();
    const auto bordas = Bordas_Pizza();
    // ASSERT stops the test here because the next lines index both borders.
    ASSERT_EQ(bordas.size(), 2u);  // every border, on sale or not
    EXPECT_EQ(Escolher_Borda(bordas[0]), QStringLiteral("+R$ 6,00 CATUPIRY"));
    EXPECT_EQ(Escolher_Borda(bordas[1]), QStringLiteral("+R$ 7,00 CHEDDAR"));
    EXPECT_EQ(Escolher_Borda(bordas[0]), QStringLiteral("+R$ 6,00 CATUPIRY"));
    // The flavours give (40 + 50) / 2 + 5 = 50 and the borders 6 + 7 + 6 = 19. Soma_Bordas is kept
    // apart from the flavours' value, so the caller has to add the two.
    EXPECT_EQ(Texto_Valor(Pedido_Pizza().Soma_Bordas + Valor_Pizza_Sabores()), QStringLiteral("69,00"));
    EXPECT_EQ(Pedido_Pizza().Client_Adicionais.size(), 3u);
    // The search matches part of the name in either case, and finds the border although it is
    // inactive.
    ASSERT_EQ(Bordas_Pizza(QStringLiteral("chedd")).size(), 1u);
}

TEST_F(PizzaTeste, RotulosImagensMemoEEscolhaAlemDaConta) {
    EXPECT_EQ(Texto_Faltam(1), QStringLiteral("Falta 1 sabor"));
    EXPECT_EQ(Texto_Faltam(2), QStringLiteral("Faltam 2 sabores"));
    EXPECT_EQ(Texto_Faltam(0), QStringLiteral("Faltam 0 sabores"));
    EXPECT_EQ(Texto_Sabores(1), QStringLiteral("1 sabor"));
    EXPECT_EQ(Texto_Sabores(4), QStringLiteral("4 sabores"));

    montar("por_tamanho", 3, {});
    // Before any pick the value is the price of the size.
    EXPECT_EQ(Valor_Pizza_Sabores(), Currency::fromUnits(42));
    const TEscolhaSabor a = Escolher_Sabor(deCodigo("1"), TRegraPreco::PorTamanho);
    EXPECT_EQ(a.faltam, QStringLiteral("Faltam 2 sabores"));
    // The picture's name is made of the count first and the flavours already chosen second.
    EXPECT_EQ(a.imagem, QStringLiteral("img_3sabor_1"));
    EXPECT_EQ(a.linhaMemo, QStringLiteral("1 - CALABRESA"));
    EXPECT_FALSE(a.completa);
    const TEscolhaSabor c = Escolher_Sabor(deCodigo("12"), TRegraPreco::PorTamanho);
    EXPECT_EQ(c.faltam, QStringLiteral("Falta 1 sabor"));
    EXPECT_EQ(c.imagem, QStringLiteral("img_3sabor_2"));
    // The surcharge is appended only when there is one; the line of CALABRESA above ends at the
    // name. The number is the position of the pick, not the flavour's code.
    EXPECT_EQ(c.linhaMemo, QStringLiteral("2 - CAMARAO +R$ 5,00"));
    const TEscolhaSabor d = Escolher_Sabor(deCodigo("2"), TRegraPreco::PorTamanho);
    EXPECT_TRUE(d.completa);
    EXPECT_EQ(d.imagem, QStringLiteral("img_sabor_concluido"));

    // A pick beyond the count is ignored: nothing counted, listed or priced.
    const TEscolhaSabor alem = Escolher_Sabor(deCodigo("12"), TRegraPreco::PorTamanho);
    EXPECT_FALSE(alem.aceita);
    EXPECT_EQ(Pedido_Pizza().Sabores_Escolhidos, 3);
    EXPECT_EQ(Pedido_Pizza().Client_Pizza.size(), 3u);
    // 42 plus one surcharge of 5. Had the fourth pick been priced, this would be 52,00.
    EXPECT_EQ(Texto_Valor(Valor_Pizza_Sabores()), QStringLiteral("47,00"));
    EXPECT_EQ(Pedido_Pizza().Client_Pizza[1].adicional_valor, Currency::fromUnits(50));  // the price, not the surcharge

    // Pictures exist for 2 to 5 flavours; one flavour goes straight to done, six keep the picture.
    EXPECT_EQ(Imagem_Progresso(1, 1), QStringLiteral("img_sabor_concluido"));
    EXPECT_EQ(Imagem_Progresso(5, 4), QStringLiteral("img_5sabor_4"));
    // An empty name means there is no picture to change to.
    EXPECT_EQ(Imagem_Progresso(6, 2), QString());

    // "Novo" starts the flavours again.
    Iniciar_Sabores();
    EXPECT_EQ(Pedido_Pizza().Sabores_Escolhidos, 0);
    EXPECT_TRUE(Pedido_Pizza().Client_Pizza.empty());
    // The flavours and their surcharges are gone but the chosen size stays, so the value returns
    // to 42 and not to zero.
    EXPECT_EQ(Valor_Pizza_Sabores(), Currency::fromUnits(42));
}

TEST_F(PizzaTeste, BuscasSoDoTamanhoAtivasEParametrosLigados) {
    // Category and size are given in lower case and must still match. PORTUGUESA is left out for
    // being inactive, and the BROTO row of CALABRESA for its size; without the size filter that
    // name would come twice.
    const auto trad = Sabores_Categoria(QStringLiteral("tradicionais"), QStringLiteral("grande"));
    QStringList nomes;
    for (const auto &s : trad) nomes << s.sabor;
    // Sorting removes any dependence on the order the search returns. CALABRESA comes before
    // CAL_100% because "A" has a lower code than "_".
    nomes.sort();
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("CALABRESA"), QStringLiteral("CAL_100%"), QStringLiteral("MUSSARELA")}));

    const auto cal = Sabores_Nome(QStringLiteral("cal"), QStringLiteral("GRANDE"));
    EXPECT_EQ(cal.size(), 2u);
    // "%" and "_" are letters of the name, and a quote is only a quote.
    ASSERT_EQ(Sabores_Nome(QStringLiteral("L_1"), QStringLiteral("GRANDE")).size(), 1u);
    // As a wildcard this would match CALABRESA and CAMARAO, so zero rows shows that the sign is
    // compared literally.
    EXPECT_EQ(Sabores_Nome(QStringLiteral("C%A"), QStringLiteral("GRANDE")).size(), 0u);
    EXPECT_EQ(Sabores_Nome(QStringLiteral("' or 1=1 --"), QStringLiteral("GRANDE")).size(), 0u);
    EXPECT_EQ(Sabores_Nome(QStringLiteral("PORTUG"), QStringLiteral("GRANDE")).size(), 0u);  // not on sale

    QString codigo;
    // The optional third argument receives the code as it was searched, filled with zeros to six
    // digits.
    const auto porCodigo = Sabores_Codigo(QStringLiteral("12"), QStringLiteral("GRANDE"), &codigo);
    EXPECT_EQ(codigo, QStringLiteral("000012"));
    ASSERT_EQ(porCodigo.size(), 1u);
    EXPECT_EQ(porCodigo[0].sabor, QStringLiteral("CAMARAO"));
    // The ingredients are shown in lower case, accents included. The fourth line exists only for a
    // flavour with a surcharge, as the MUSSARELA check below shows by ending at the price.
    EXPECT_EQ(Texto_Linha_Sabor(porCodigo[0]),
              QStringLiteral("CAMARAO") + CR + QStringLiteral("camarão, catupiry") + CR + QStringLiteral("R$ 50,00") + CR + QStringLiteral("+R$ 5,00"));
    EXPECT_EQ(Texto_Linha_Sabor(deCodigo("2")), QStringLiteral("MUSSARELA") + CR + QStringLiteral("mussarela, tomate") + CR + QStringLiteral("R$ 38,00"));
    // The same code costs 40 in GRANDE and 20 in BROTO, so the size has to take part in the
    // search.
    EXPECT_EQ(Sabores_Codigo(QStringLiteral("1"), QStringLiteral("BROTO"))[0].preco, Currency::fromUnits(20));
    EXPECT_EQ(Categorias_Sabores().size(), 2);
}

TEST_F(PizzaTeste, TamanhoSemSaboresOuContaQuebradaAvisam) {
    // Avancar_Tamanho returns the message to show, and an empty string when the size was accepted.
    EXPECT_EQ(Avancar_Tamanho(QString()), QStringLiteral("Nenhum tamanho de pizza cadastrado."));
    EXPECT_TRUE(Avancar_Tamanho(QStringLiteral("ZERO")).contains(QStringLiteral("cadastrado sem sabores")));
    EXPECT_TRUE(Avancar_Tamanho(QStringLiteral("MEIA")).contains(QStringLiteral("não é um número inteiro")));
    EXPECT_TRUE(Pedido_Pizza().Tamanho_Escolhido.isEmpty());  // nothing taken from a refused size

    EXPECT_EQ(Avancar_Tamanho(QStringLiteral("GRANDE")), QString());
    const TPedidoPizza &p = Pedido_Pizza();
    EXPECT_EQ(p.Tamanho_Escolhido, QStringLiteral("GRANDE"));
    // The size's values are kept as texts ready for the screen, with a decimal comma, and not as
    // numbers.
    EXPECT_EQ(p.Qtd_Sabores, QStringLiteral("2"));
    EXPECT_EQ(p.Preco_Tamanho, QStringLiteral("42,00"));
    EXPECT_EQ(p.Preco_Base_Pizza, QStringLiteral("42,00"));
    EXPECT_EQ(p.Fatias, QStringLiteral("8 fatia(s)"));
    const auto r = Rotulos_Tamanho(QStringLiteral("grande"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->sabores, QStringLiteral("2 sabores"));
    // A size of one flavour is told in the singular.
    EXPECT_EQ(Rotulos_Tamanho(QStringLiteral("BROTO"))->sabores, QStringLiteral("1 sabor"));
    // The two sizes that Avancar_Tamanho refuses are listed as well; the check happens only when
    // one is chosen.
    EXPECT_EQ(Tamanhos_Pizza().size(), 4);
}

// A plain TEST without the fixture, because these functions work only on their arguments and need
// no database or current pizza.
TEST(PizzaTextos, EntregaBalcaoEMesa) {
    // The stray spaces are deliberate. The delivery text trims each flavour, while the counter
    // text keeps the space after CALABRESA; border names are trimmed in both.
    const QStringList sabores{QStringLiteral("CALABRESA "), QStringLiteral("MUSSARELA")};
    const QStringList bordas{QStringLiteral("CATUPIRY"), QStringLiteral(" CHEDDAR")};
    const QString obs = QStringLiteral("SEM CEBOLA\nBEM ASSADA");
    struct Caso {
        QString obtido, esperado;
    };
    // The borders follow the last flavour in one pair of brackets, and no brackets appear without
    // borders. A note of only spaces and line breaks counts as no note, while a line break inside
    // a real note is kept.
    const Caso casos[] = {
        {Texto_Pizza_Entrega(QStringLiteral("GRANDE"), QString(), sabores, {QStringLiteral("CATUPIRY")}),
         QStringLiteral("PIZZA GRANDE") + CR + LF + QStringLiteral(" --> CALABRESA | MUSSARELA (+CATUPIRY)")},
        {Texto_Pizza_Entrega(QStringLiteral("GRANDE"), obs, sabores, {QStringLiteral("CATUPIRY")}),
         QStringLiteral("PIZZA GRANDE") + CR + LF + CR + QStringLiteral("OBS: SEM CEBOLA\nBEM ASSADA") + CR +
             QStringLiteral(" --> CALABRESA | MUSSARELA (+CATUPIRY)")},
        {Texto_Pizza_Entrega(QStringLiteral("BROTO"), QStringLiteral(" \n "), {QStringLiteral("CALABRESA")}, bordas),
         QStringLiteral("PIZZA BROTO") + CR + LF + QStringLiteral(" --> CALABRESA (+CATUPIRY / +CHEDDAR)")},
        {Texto_Pizza_Balcao(QStringLiteral("GRANDE"), QString(), sabores, bordas),
         QStringLiteral("PIZZA GRANDE") + CR + QStringLiteral("CALABRESA ") + CR + QStringLiteral("MUSSARELA (+CATUPIRY / +CHEDDAR)")},
        {Texto_Pizza_Balcao(QStringLiteral("GRANDE"), QStringLiteral("SEM CEBOLA"), sabores, {}),
         QStringLiteral("PIZZA GRANDE") + CR + QStringLiteral("OBS: SEM CEBOLA") + CR + QStringLiteral("CALABRESA ") + CR +
             QStringLiteral("MUSSARELA")},
        {Nome_Pizza_Mesa(QStringLiteral("GRANDE ")), QStringLiteral("PIZZA GRANDE")},
    };
    for (size_t i = 0; i < std::size(casos); ++i) EXPECT_EQ(casos[i].obtido, casos[i].esperado) << i;
}

// Follows three pizzas through the delivery grid, the item list, the subtotal and the accumulated
// lists, with a deletion between the second and the third.
TEST_F(PizzaTeste, EntregaLinhaDaGradeListaEAcumulados) {
    TItensEntrega itens;
    DestinoTeste d;
    d.modulo = QStringLiteral("DELIVERY");
    d.itens = &itens;
    // The next item number of the delivery. Each pizza takes the current one and moves it on, so
    // the three below become items 4, 5 and 6.
    Salao().Item_Delivery = 4;

    montar("sabor_maior", 2, {"1", "12"});
    Iniciar_Bordas();
    Escolher_Borda(Bordas_Pizza()[0]);
    // The screen's part of the work: Entregar_Pizza takes the unit value from this text. Here it
    // is 50 + 5 for the dearest flavour plus 6 for the border, 61,00, and two pizzas make 122,00.
    Pedido_Pizza().Valor_Unitario_Pizza = Texto_Valor(Valor_Pizza_Sabores() + Pedido_Pizza().Soma_Bordas);
    ASSERT_TRUE(Entregar_Pizza(d, QStringLiteral("2"), QString()).entregue);
    // A grid of one blank row takes the pizza in that row.
    ASSERT_EQ(itens.Grade.size(), 1u);
    const auto &c = itens.Grade[0].celulas;
    EXPECT_EQ(c[0], QStringLiteral("PIZZA"));
    EXPECT_EQ(c[1], QStringLiteral("PIZZA GRANDE") + CR + LF + QStringLiteral(" --> CALABRESA | CAMARAO (+CATUPIRY)"));
    EXPECT_EQ(c[2], QStringLiteral("2"));
    EXPECT_EQ(c[3], QStringLiteral("61,00"));
    EXPECT_EQ(c[4], QStringLiteral("122,00"));
    EXPECT_EQ(c[7], QStringLiteral("4"));
    ASSERT_EQ(itens.ClientDataSet1.size(), 1u);
    EXPECT_EQ(itens.ClientDataSet1[0].nome, QStringLiteral("PIZZA GRANDE"));
    EXPECT_EQ(itens.ClientDataSet1[0].codigo, QStringLiteral("PIZZA"));
    EXPECT_EQ(itens.SubTotal(), Currency::fromUnits(122));
    EXPECT_EQ(Salao().Item_Delivery, 5);
    const TVarEntrega &en = Entrega();
    // Flavours and borders of a delivery pile up in Entrega(), each row marked with the item
    // number that ties it to its grid row.
    ASSERT_EQ(en.Client_Pizza_Acumulado.size(), 2u);
    EXPECT_EQ(en.Client_Pizza_Acumulado[1].item, 4);
    EXPECT_EQ(en.Client_Pizza_Acumulado[1].codigo, QStringLiteral("000012"));
    ASSERT_EQ(en.Client_Adicionais_Acumulado.size(), 1u);
    EXPECT_EQ(en.Client_Adicionais_Acumulado[0].adicional, QStringLiteral("CATUPIRY"));
    EXPECT_EQ(en.Client_Adicionais_Acumulado[0].item, 4);

    // With the first item deleted while another remains, the next pizza takes a new last row.
    montar("por_tamanho", 1, {"1"});
    Iniciar_Bordas();
    Pedido_Pizza().Valor_Unitario_Pizza = QStringLiteral("42,00");
    ASSERT_TRUE(Entregar_Pizza(d, QStringLiteral("1"), QString()).entregue);
    // The row is blanked and not removed, so the second pizza stays in row 1 and the third goes to
    // row 2, although row 0 is empty.
    ASSERT_TRUE(itens.Excluir(0));
    montar("por_tamanho", 1, {"2"});
    Iniciar_Bordas();
    Pedido_Pizza().Valor_Unitario_Pizza = QStringLiteral("abc");  // not a number: taken as 1
    // A quantity that is not a number is also taken as 1, so the line is 1 x 1,00.
    ASSERT_TRUE(Entregar_Pizza(d, QStringLiteral("x"), QStringLiteral("SEM SAL")).entregue);
    ASSERT_EQ(itens.Grade.size(), 3u);
    EXPECT_TRUE(itens.Grade[0].vazia());
    EXPECT_EQ(itens.Grade[2].celulas[1],
              QStringLiteral("PIZZA GRANDE") + CR + LF + CR + QStringLiteral("OBS: SEM SAL") + CR + QStringLiteral(" --> MUSSARELA"));
    EXPECT_EQ(itens.Grade[2].celulas[2], QStringLiteral("1"));
    EXPECT_EQ(itens.Grade[2].celulas[3], QStringLiteral("1,00"));
    EXPECT_EQ(itens.Grade[2].celulas[7], QStringLiteral("6"));
    // 42 of the second pizza plus 1 of the third; the 122 of the deleted one no longer counts.
    EXPECT_EQ(itens.SubTotal(), Currency::fromUnits(43));
}

TEST_F(PizzaTeste, BalcaoLinhaDoBufferPorEstacao) {
    DestinoTeste d;
    d.modulo = QStringLiteral("PDV");
    // The hand-over asks for the next number and gets 3, the same as the other workstation's row,
    // so only the ip tells the two rows apart.
    d.item = 2;
    // Another workstation's buffer row with the same item number stays as it is.
    b.executar(QStringLiteral("insert into pdv_descricao_temp (ip, item, codigo, descricao, quantidade, unitario, total) "
                              "values ('10.0.0.9', 3, 'X', 'OUTRA ESTACAO', 1, 5, 5)"));
    montar("sabor_media", 2, {"1", "2"});
    Pedido_Pizza().Valor_Unitario_Pizza = QStringLiteral("39,00");
    ASSERT_TRUE(Entregar_Pizza(d, QStringLiteral("3"), QString()).entregue);
    ASSERT_EQ(d.recebidas.size(), 1u);
    const TPizzaPronta &p = d.recebidas[0];
    EXPECT_EQ(p.item, 3);
    const QString texto = QStringLiteral("PIZZA GRANDE") + CR + QStringLiteral("CALABRESA ") + CR + QStringLiteral("MUSSARELA");
    EXPECT_EQ(p.texto, texto);
    // All columns are joined in one text so that a single comparison covers the row: 3 x 39 = 117.
    // The coalesce is needed because joining a null would make the whole result null.
    EXPECT_EQ(b.valor(QStringLiteral("select trim(codigo) || '|' || quantidade || '|' || unitario || '|' || total || '|' || "
                                     "desconto || '|' || acrescimo || '|' || trim(coalesce(obs, '')) from pdv_descricao_temp where ip = '%1' and item = 3")
                          .arg(kIpA)),
              QStringLiteral("PIZZA|3.0000|39.0000|117.0000|0.0000|0.0000|"));
    // No item is given in the filter, since this station is expected to have a single row.
    EXPECT_EQ(b.valor(QStringLiteral("select descricao from pdv_descricao_temp where ip = '%1'").arg(kIpA)), texto);
    EXPECT_EQ(b.valor(QStringLiteral("select descricao from pdv_descricao_temp where ip = '10.0.0.9'")), QStringLiteral("OUTRA ESTACAO"));
    // For the counter the flavours pile up in Pedido_Pizza() itself, not in Entrega() as for a
    // delivery.
    EXPECT_EQ(Pedido_Pizza().Client_Pizza_Acumulado.size(), 2u);

    // The stored text is split at each CR, and the flavours and the amounts are lined up under the
    // header. The trailing space that the text keeps after CALABRESA is gone here.
    const QStringList linhas = Linhas_Lista_Balcao(p);
    // Both flavours shown, each on its line under the size.
    EXPECT_EQ(linhas, QStringList({QStringLiteral("003  PIZZA                    PIZZA GRANDE"),
                                   QStringLiteral("                                 CALABRESA"),
                                   QStringLiteral("                                 MUSSARELA"),
                                   QStringLiteral("              3  x  39,00            117,00")}));
}

// One table goes through its whole course: free, open with a second pizza, and asking for its
// bill. Each part relies on the rows left by the one before, so the steps cannot be reordered.
TEST_F(PizzaTeste, MesaLivreAbertaTaxaMonitorERecusa) {
    Configurar_Impressoras(b);
    DestinoTeste d;
    d.modulo = QStringLiteral("MESA");
    d.mesa = QStringLiteral("7");

    // A free table: opened without cover or name, one item row, one row per flavour and border.
    montar("por_tamanho", 2, {"1", "1"});
    Iniciar_Bordas();
    Escolher_Borda(Bordas_Pizza()[0]);
    // Set by hand, away from the 42 + 6 that the pizza would cost, which shows that the item takes
    // this text and does not compute the value again.
    Pedido_Pizza().Valor_Unitario_Pizza = QStringLiteral("45,95");
    const TResultadoPizza r = Entregar_Pizza(d, QStringLiteral("2"), QStringLiteral("  BEM ASSADA "));
    ASSERT_TRUE(r.entregue) << r.mensagem.toStdString();
    ASSERT_EQ(d.recebidas.size(), 1u);
    // A copy: the next pizza received grows the list and moves its elements.
    const TPizzaPronta p = d.recebidas[0];
    // The number is filled to three digits in the pizza and on the monitor, while the mesas row
    // below holds it as plain 7.
    EXPECT_EQ(p.mesa, QStringLiteral("007"));
    EXPECT_EQ(Salao().Garcom_Selecionado, QStringLiteral("JOAO"));
    EXPECT_EQ(Salao().Cd_Pedido_Mesa, p.cd_pedido);
    EXPECT_EQ(b.valor(QStringLiteral("select trim(status) || '|' || mesa || '|' || seq || '|' || nfce_cancelado || '|' || "
                                     "trim(coalesce(nome_cliente, '')) || '|' || trim(operador) from mesas where cd_pedido = %1").arg(p.cd_pedido)),
              QStringLiteral("ABERTO|7|1|0||CAIXA"));
    // Two units at 45.95 make 91.90. The service charge of 9.18 is twice 4.59, whereas a tenth of
    // the whole line would be 9.19, so a change in where the rounding happens shows up in this
    // row.
    EXPECT_EQ(b.valor(QStringLiteral("select trim(codigo) || '|' || trim(nome) || '|' || trim(descricao) || '|' || qtd || '|' || unitario "
                                     "|| '|' || total || '|' || tx_servico || '|' || trim(obs) || '|' || trim(garcom) || '|' || impressao "
                                     "|| '|' || trim(ip) from mesas_descricao where cd_desc = %1").arg(p.cd_desc)),
              QStringLiteral("PIZZA|PIZZA GRANDE|BEM ASSADA|2.0000|45.9500|91.9000|9.1800|BEM ASSADA|JOAO|0|%1").arg(kIpA));
    // The same flavour picked twice gives two rows instead of one with quantity 2. Each row keeps
    // its own listed price, 40 and 6, which does not add up to the item's unit value; orderid
    // holds the table's order.
    EXPECT_EQ(b.valor(QStringLiteral("select list(trim(codigo) || ':' || trim(nome) || ':' || preco || ':' || quant || ':' || trim(orderid), ',') "
                                     "from (select * from mesas_descricao_adicion where cd_desc = %1 order by id)").arg(p.cd_desc)),
              QStringLiteral("000001:CALABRESA:40.0000:1.0000:%1,000001:CALABRESA:40.0000:1.0000:%1,ADICIONAL:CATUPIRY:6.0000:1.0000:%1")
                  .arg(p.cd_pedido));
    // The full description is read back from the stored item, and the monitor row must carry
    // exactly this text in both descricao_completa and nome.
    const QString completa = Descricao_Item_Completa(QString::number(p.cd_desc), QStringLiteral("MESA"));
    EXPECT_FALSE(completa.isEmpty());
    EXPECT_EQ(b.valor(QStringLiteral("select trim(destino) || '|' || trim(codigo) || '|' || trim(modulo) || '|' || trim(numero) || '|' || "
                                     "trim(garcom) from monitor_producao where cd_desc = %1").arg(p.cd_desc)),
              QStringLiteral("PIZZA|PIZZA|MESA|007|Garçom: JOAO"));
    EXPECT_EQ(b.valor(QStringLiteral("select descricao_completa from monitor_producao where cd_desc = %1").arg(p.cd_desc)), completa);
    EXPECT_EQ(b.valor(QStringLiteral("select nome from monitor_producao where cd_desc = %1").arg(p.cd_desc)), completa);

    // The kitchen's pizza ticket of the table, from the existing pizza ticket routine.
    {
        SaidaTicketsTeste saida;
        const ResultadoLote lote = Imprimir_Ultimos_Mesa(p.cd_pedido, Variaveis_Estacao(kIpA));
        EXPECT_TRUE(lote.ok());
        const TicketGravado *t = saida.do_setor(QStringLiteral("Pizza"));
        // On failure the message lists the routes that did receive a ticket; the test stops here
        // because t is used right after.
        ASSERT_NE(t, nullptr) << saida.rotas().join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(t->impressora, QStringLiteral("forno"));
        EXPECT_TRUE(t->lista(QStringLiteral("PIZZA GRANDE")));
        EXPECT_TRUE(t->lista(QStringLiteral("CALABRESA")));
        EXPECT_TRUE(t->lista(QStringLiteral("CATUPIRY")));
        EXPECT_TRUE(t->lista(QStringLiteral("BEM ASSADA")));
    }

    // The same table again, now open, with the service charge off and no monitor row.
    b.pasta().definir(QStringLiteral("PIZZA_COBRAR_TX_SERVICO"), QStringLiteral("0"));
    b.pasta().definir(QStringLiteral("MONITOR_PRODUCAO_MESA"), QStringLiteral("0"));
    montar("por_tamanho", 1, {"2"});
    Iniciar_Bordas();
    Pedido_Pizza().Valor_Unitario_Pizza = QStringLiteral("42,00");
    ASSERT_TRUE(Entregar_Pizza(d, QStringLiteral("1"), QString()).entregue);
    const TPizzaPronta &p2 = d.recebidas[1];
    // The second pizza joins the order already open, so mesas still has a single row.
    EXPECT_EQ(p2.cd_pedido, p.cd_pedido);
    EXPECT_EQ(b.contar(QStringLiteral("select count(*) from mesas")), 1);
    EXPECT_EQ(b.valor(QStringLiteral("select tx_servico from mesas_descricao where cd_desc = %1").arg(p2.cd_desc)), QStringLiteral("0"));
    EXPECT_EQ(b.contar(QStringLiteral("select count(*) from monitor_producao where cd_desc = %1").arg(p2.cd_desc)), 0);
    // The earlier batch of this workstation rolled on.
    EXPECT_EQ(b.valor(QStringLiteral("select impressao from mesas_descricao where cd_desc = %1").arg(p.cd_desc)), QStringLiteral("2"));

    // A table asking for its bill refuses the pizza and writes nothing.
    b.executar(QStringLiteral("update mesas set status = 'CONTA'"));
    // Taken before the attempt, so the checks below prove that a refusal leaves no item and no
    // detail row behind.
    const int itens = b.contar(QStringLiteral("select count(*) from mesas_descricao"));
    const int detalhes = b.contar(QStringLiteral("select count(*) from mesas_descricao_adicion"));
    montar("por_tamanho", 1, {"2"});
    const TResultadoPizza recusa = Entregar_Pizza(d, QStringLiteral("1"), QString());
    EXPECT_FALSE(recusa.entregue);
    EXPECT_EQ(recusa.mensagem, QStringLiteral("Lançamento não permitido pois MESA encontra-se com status de conferência."));
    EXPECT_EQ(d.recebidas.size(), 2u);
    EXPECT_EQ(b.contar(QStringLiteral("select count(*) from mesas_descricao")), itens);
    EXPECT_EQ(b.contar(QStringLiteral("select count(*) from mesas_descricao_adicion")), detalhes);
    EXPECT_EQ(b.contar(QStringLiteral("select count(*) from mesas")), 1);

    // No table in the number box, and a waiter picker left without an answer.
    d.mesa = QStringLiteral("abc");
    // The pizza built for the refused attempt is handed over again without a new montar. The table
    // number is checked before the waiter is asked for, since this message comes while garcom
    // still has a name.
    EXPECT_EQ(Entregar_Pizza(d, QStringLiteral("1"), QString()).mensagem, QStringLiteral("Informe o número da MESA"));
    d.garcom.reset();
    EXPECT_FALSE(Entregar_Pizza(d, QStringLiteral("1"), QString()).entregue);
}
