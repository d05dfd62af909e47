// Combo, pizza and cancellation tickets compared line by line with the printouts kept under
// golden/, at both widths of IMPRESSAO_TAMANHO.

#include "printing/ticket_cancelamento.h"
#include "printing/tickets_combo.h"
#include "printing/tickets_pizza.h"
#include "support/dialogos_teste.h"
#include "tickets_dados.h"

#include <gtest/gtest.h>

namespace {

// A table pizza of the pizza builder with two flavours and a border, a register pizza (code of
// PIZZA_CODIGOS) and a burger, launched from workstation A.
void Lancar_Pizzas(BancoTeste &b) {
    Lancar_Item(b, 1, 201, "PIZZA", "PIZZA GRANDE 2 SABORES", "1", kIpA, "BEM ASSADA", "JOAO");
    Lancar_Item(b, 2, 201, "90", "PIZZA BROTO CALABRESA", "2", kIpA, "", "JOAO");
    Lancar_Item(b, 3, 201, "10", "X-BURGER", "1", kIpA, "", "JOAO");
    b.executar(QStringLiteral("insert into mesas_descricao_adicion (cd_desc, cd_pedido, codigo, nome, quant, preco) values "
                              "(1, 201, '801', 'CALABRESA', 0.5, 0)"));
    b.executar(QStringLiteral("insert into mesas_descricao_adicion (cd_desc, cd_pedido, codigo, nome, quant, preco) values "
                              "(1, 201, '802', 'MARGUERITA', 0.5, 0)"));
    b.executar(QStringLiteral("insert into mesas_descricao_adicion (cd_desc, cd_pedido, codigo, nome, quant, preco) values "
                              "(1, 201, 'ADICIONAL', 'BORDA CATUPIRY', 1, 8)"));
}

void Pedido_Com_Pizzas(BancoTeste &b, const char *obs) {
    b.executar(QStringLiteral("insert into pedidos (orderid, cd_entrega, numero_entrega, numero_pedido, tipo_pedido, "
                              "agendado_ou_imediato, data, hora, cliente, rua, numero, bairro, cidade, telefone, obs) values "
                              "('777', 777, 12, 3021, 'TAKEOUT', 'IMMEDIATE', '05.03.2026', '20:30:00', 'MARIA SOUZA', "
                              "'RUA DAS PALMEIRAS', '45', 'JARDIM', 'CAMPINAS', '(19) 99999-0000', '%1')")
                   .arg(QString::fromLatin1(obs)));
    b.executar(QStringLiteral("insert into pedidos_descricao (item, orderid, nome, unitario, quantidade, total, complemento, "
                              "codigo, cd_entrega, cd_desc) values (1, '777', 'PIZZA GRANDE', 60, 1, 60, 'SEM AZEITONA', "
                              "'PIZZA', 777, 71)"));
    b.executar(QStringLiteral("insert into pedidos_descricao (item, orderid, nome, unitario, quantidade, total, complemento, "
                              "codigo, cd_entrega, cd_desc) values (2, '777', 'PIZZA BROTO CALABRESA', 30, 1, 30, '', '90', 777, 72)"));
    b.executar(QStringLiteral("insert into pedidos_descricao_adicion (cd_desc, cd_entrega, codigo, nome, quant, preco) values "
                              "(71, 777, '803', 'PORTUGUESA', 1, 0)"));
}

} // namespace

TEST(TicketsGolden, PizzaDoLoteDaMesaNasDuasLarguras) {
    for (const char *largura : {"40", "32"}) {
        SCOPED_TRACE(largura);
        BancoTeste b;
        Preencher_Setores(b);
        Configurar_Impressoras(b);
        b.pasta().definir(QStringLiteral("IMPRESSAO_TAMANHO"), QString::fromLatin1(largura));
        Lancar_Pizzas(b);
        SaidaTicketsTeste saida;
        Imprimir_Ultimos_Mesa(201, Variaveis_Estacao(kIpA));
        const TicketGravado *t = saida.do_setor(QStringLiteral("Pizza"));
        ASSERT_TRUE(t);
        // Both pizza codes, at both widths.
        EXPECT_TRUE(t->lista(QStringLiteral("PIZZA GRANDE")));
        EXPECT_TRUE(t->lista(QStringLiteral("PIZZA BROTO")));
        EXPECT_FALSE(t->lista(QStringLiteral("X-BURGER")));
        Conferir_Golden(t->linhas, QStringLiteral("ticket_pizza_mesa_%1.txt").arg(QString::fromLatin1(largura)));
        EXPECT_EQ(b.valor(QStringLiteral("select count(*) from mesas_descricao where impressao = 1")), QStringLiteral("3"));
    }
}

TEST(TicketsGolden, PizzaDaMesaInteiraNasDuasLarguras) {
    for (const char *largura : {"40", "32"}) {
        SCOPED_TRACE(largura);
        BancoTeste b;
        Preencher_Setores(b);
        Configurar_Impressoras(b);
        b.pasta().definir(QStringLiteral("IMPRESSAO_TAMANHO"), QString::fromLatin1(largura));
        Lancar_Pizzas(b);
        b.executar(QStringLiteral("update mesas_descricao set impressao = 2"));
        SaidaTicketsTeste saida;
        EXPECT_EQ(Impressao_Comanda_Interna_MESA_PIZZA(201, QStringLiteral("Pizza"), Variaveis_Estacao(kIpA)),
                  ResultadoTicket::Enviado);
        ASSERT_EQ(saida.tickets.size(), 1u);
        Conferir_Golden(saida.tickets[0].linhas, QStringLiteral("ticket_pizza_mesa_inteira_%1.txt").arg(QString::fromLatin1(largura)));
    }
    BancoTeste b;
    Preencher_Setores(b);
    Configurar_Impressoras(b);
    Lancar_Pizzas(b);
    b.pasta().definir(QStringLiteral("IMPRESSAO_TAMANHO"), QStringLiteral("58"));
    SaidaTicketsTeste saida;
    EXPECT_EQ(Impressao_Comanda_Interna_MESA_PIZZA(201, QStringLiteral("Pizza"), Variaveis_Estacao(kIpA)), ResultadoTicket::SemItens);
    EXPECT_TRUE(saida.tickets.empty());
}

TEST(TicketsGolden, PizzaDeEntregaNasDuasLarguras) {
    for (const char *largura : {"40", "32"}) {
        SCOPED_TRACE(largura);
        BancoTeste b;
        Preencher_Setores(b);
        Configurar_Impressoras(b);
        b.pasta().definir(QStringLiteral("IMPRESSAO_TAMANHO"), QString::fromLatin1(largura));
        Pedido_Com_Pizzas(b, "TOCAR A CAMPAINHA");
        SaidaTicketsTeste saida;
        EXPECT_EQ(Impressao_Comanda_Interna_PIZZA(QStringLiteral("777"), QStringLiteral("0"), QStringLiteral("Pizza"),
                                                  Variaveis_Estacao(kIpA)),
                  ResultadoTicket::Enviado);
        ASSERT_EQ(saida.tickets.size(), 1u);
        EXPECT_TRUE(saida.tickets[0].lista(QStringLiteral("PIZZA BROTO CALABRESA")));
        Conferir_Golden(saida.tickets[0].linhas, QStringLiteral("ticket_pizza_entrega_%1.txt").arg(QString::fromLatin1(largura)));
    }
    // Without a note the customer block has three lines.
    BancoTeste b;
    Preencher_Setores(b);
    Configurar_Impressoras(b);
    Pedido_Com_Pizzas(b, "");
    SaidaTicketsTeste saida;
    Impressao_Comanda_Interna_PIZZA(QStringLiteral("777"), QStringLiteral("0"), QStringLiteral("Pizza"), Variaveis_Estacao(kIpA));
    ASSERT_EQ(saida.tickets.size(), 1u);
    EXPECT_FALSE(saida.tickets[0].lista(QStringLiteral("--> Obs")));
    EXPECT_TRUE(saida.tickets[0].lista(QStringLiteral("Telefone: (19) 99999-0000")));
}

TEST(TicketsGolden, ComboDaMesaPorSetor) {
    for (const char *largura : {"40", "32"}) {
        SCOPED_TRACE(largura);
        BancoTeste b;
        Preencher_Setores(b);
        Configurar_Impressoras(b);
        b.pasta().definir(QStringLiteral("IMPRESSAO_TAMANHO"), QString::fromLatin1(largura));
        // Two units of a combo of a burger (x3) and a juice; table combos carry no module.
        ASSERT_TRUE(Inserir_Combo(QStringLiteral("6,00"), QStringLiteral("SEM CEBOLA"), QStringLiteral("JOAO"), 201, QString(),
                                  QStringLiteral("COMBO FAMILIA"), {QStringLiteral("10"), QStringLiteral("X-BURGER"), {}}, kIpA));
        ASSERT_TRUE(Inserir_Combo(QStringLiteral("2,00"), QString(), QStringLiteral("JOAO"), 201, QString(),
                                  QStringLiteral("COMBO FAMILIA"), {QStringLiteral("20"), QStringLiteral("SUCO DE LARANJA"), {}}, kIpA));
        SaidaTicketsTeste saida;
        Imprimir_Ultimos_Mesa(201, Variaveis_Estacao(kIpA));
        EXPECT_EQ(saida.rotas(), QStringList({"Bebidas@bar", "Lanche@lanches"}));
        for (const TicketGravado &t : saida.tickets) EXPECT_EQ(t.colunas, 40);
        Conferir_Golden(saida.do_setor(QStringLiteral("Lanche"))->linhas, QStringLiteral("ticket_combo_mesa_lanche.txt"));
        EXPECT_TRUE(saida.do_setor(QStringLiteral("Bebidas"))->lista(QStringLiteral("Impressão: Bebidas *ITEM DE COMBO*")));
        EXPECT_EQ(b.valor(QStringLiteral("select count(*) from IMPRESSAO_ITENS_COMBO where impressao = 1")), QStringLiteral("2"));
    }
}

TEST(TicketsGolden, ComboDeEntregaJuntaComponentesIguais) {
    BancoTeste b;
    Preencher_Setores(b);
    Configurar_Impressoras(b);
    b.executar(QStringLiteral("insert into pedidos (orderid, cd_entrega, numero_entrega, data, hora) values ('888', 888, 7, "
                              "'05.03.2026', '20:30:00')"));
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(Inserir_Combo(QStringLiteral("1,00"), QStringLiteral("COMBO KIDS"), QStringLiteral("PAULA"), 888,
                                  QStringLiteral("ENTREGA"), QStringLiteral("COMBO KIDS"),
                                  {QStringLiteral("10"), QStringLiteral("X-BURGER"), {}}, kIpA));
    SaidaTicketsTeste saida;
    EXPECT_EQ(Impressao_Comanda_Interna_MESA_ITENS_COMBO_DELIVERY(888, QStringLiteral("Lanche"), Variaveis_Estacao(kIpA)),
              ResultadoTicket::Enviado);
    ASSERT_EQ(saida.tickets.size(), 1u);
    EXPECT_EQ(saida.tickets[0].linhas.filter(QStringLiteral("X-BURGER")).size(), 1);
    Conferir_Golden(saida.tickets[0].linhas, QStringLiteral("ticket_combo_entrega.txt"));
}

TEST(TicketsCombo, QuantidadeGravadaEChaveDoGerador) {
    BancoTeste b;
    Preencher_Setores(b);
    dialogosTeste().limpar();
    ASSERT_TRUE(Inserir_Combo(QStringLiteral("1.234,50"), QStringLiteral(" BEM PASSADO "), QStringLiteral("ANA"), 301,
                              QStringLiteral("PDV"), QStringLiteral("COMBO"), {QStringLiteral("40"), QStringLiteral("FILE"), QStringLiteral("FILE 300G")}, kIpA));
    EXPECT_EQ(b.valor(QStringLiteral("select qtd from IMPRESSAO_ITENS_COMBO where cd_pedido = 301")).toDouble(), 1234.5);
    EXPECT_EQ(b.valor(QStringLiteral("select trim(obs) || '|' || trim(tipo) || '|' || trim(ip) || '|' || impressao || '|' || trim(descricao) "
                                     "from IMPRESSAO_ITENS_COMBO where cd_pedido = 301")),
              QStringLiteral("BEM PASSADO|PDV|") + kIpA + QStringLiteral("|0|FILE 300G"));
    ASSERT_TRUE(Inserir_Combo(QStringLiteral("6,00"), QString(), QStringLiteral("ANA"), 301, QStringLiteral("PDV"),
                              QStringLiteral("COMBO"), {QStringLiteral("20"), QStringLiteral("SUCO"), {}}, kIpA));
    EXPECT_EQ(b.valor(QStringLiteral("select count(distinct cd_desc) from IMPRESSAO_ITENS_COMBO")), QStringLiteral("2"));
    EXPECT_EQ(b.valor(QStringLiteral("select count(*) from IMPRESSAO_ITENS_COMBO where cd_entrega is not null")), QStringLiteral("0"));
    EXPECT_FALSE(Inserir_Combo(QStringLiteral("seis"), QString(), QStringLiteral("ANA"), 301, QStringLiteral("PDV"),
                               QStringLiteral("COMBO"), {QStringLiteral("20"), QStringLiteral("SUCO"), {}}, kIpA));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Quantidade inválida")));
    EXPECT_EQ(b.valor(QStringLiteral("select count(*) from IMPRESSAO_ITENS_COMBO")), QStringLiteral("2"));
}

TEST(TicketsGolden, CancelamentoSempreQuarentaColunas) {
    for (const char *largura : {"40", "32"}) {
        SCOPED_TRACE(largura);
        BancoTeste b;
        Configurar_Impressoras(b);
        b.pasta().definir(QStringLiteral("IMPRESSAO_TAMANHO"), QString::fromLatin1(largura));
        b.executar(QStringLiteral("insert into itens_excluidos (cd_desc, cd_pedido, mesa, codigo, nome, quant, motivo, garcom_nome) "
                                  "values (55, 201, '007', '10', 'X-BURGER', 2, 'CLIENTE DESISTIU' || ascii_char(13) || "
                                  "ascii_char(10) || 'DEMOROU DEMAIS', 'JOAO')"));
        SaidaTicketsTeste saida;
        EXPECT_EQ(Impressao_Cancelamento(55, QStringLiteral("CARTÃO"), Variaveis_Estacao(kIpA)), ResultadoTicket::Enviado);
        ASSERT_EQ(saida.tickets.size(), 1u);
        EXPECT_EQ(saida.tickets[0].impressora, QStringLiteral("caixa"));
        EXPECT_EQ(saida.tickets[0].colunas, 40);
        Conferir_Golden(saida.tickets[0].linhas, QStringLiteral("ticket_cancelamento.txt"));
    }
    BancoTeste b;
    Configurar_Impressoras(b);
    SaidaTicketsTeste saida;
    EXPECT_EQ(Impressao_Cancelamento(56, QStringLiteral("MESA"), Variaveis_Estacao(kIpA)), ResultadoTicket::SemItens);
    b.pasta().definir(QStringLiteral("porta_cancelamento"), QStringLiteral(" Nenhuma "));
    EXPECT_EQ(Impressao_Cancelamento(55, QStringLiteral("MESA"), Variaveis_Estacao(kIpA)), ResultadoTicket::SemImpressora);
    EXPECT_TRUE(saida.tickets.empty());
}
