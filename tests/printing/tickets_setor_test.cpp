// Kitchen tickets per sector: which sectors get a ticket on which printer, the print batches of
// two workstations on one table, the table print dialog, a failing sector printer, and the
// tickets of delivery orders, counter sales, order pads and electronic order pads.

#include "printing/tickets_combo.h"
#include "printing/tickets_pizza.h"
#include "printing/tickets_setor.h"
#include "shell/comum/pasta_programa.h"
#include "support/dialogos_teste.h"
#include "tickets_dados.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// One item per sector, launched from workstation A: X-BURGER (Lanche), SUCO (Bebidas), ESPETINHO
// (Churrasco), FILE (Cozinha), BIFE (Chapa), PUDIM (Dupla1), CAIPIRINHA (Dupla2), AGUA (no
// ticket), the cover charge (no product) and a pizza.
void Lancar_Um_Por_Setor(BancoTeste &b) {
    Lancar_Item(b, 1, 201, "10", "X-BURGER", "1", kIpA, "SEM CEBOLA", "JOAO", "15");
    Lancar_Item(b, 2, 201, "20", "SUCO DE LARANJA", "2", kIpA);
    Lancar_Item(b, 3, 201, "30", "ESPETINHO MISTO", "3", kIpA);
    Lancar_Item(b, 4, 201, "40", "FILE A PARMEGIANA", "1", kIpA);
    Lancar_Item(b, 5, 201, "50", "BIFE NA CHAPA", "1", kIpA);
    Lancar_Item(b, 6, 201, "60", "PUDIM", "1", kIpA);
    Lancar_Item(b, 7, 201, "70", "CAIPIRINHA", "2", kIpA);
    Lancar_Item(b, 8, 201, "80", "AGUA MINERAL", "1", kIpA);
    Lancar_Item(b, 9, 201, "999991", "COUVERT ARTISTICO", "1", kIpA);
    Lancar_Item(b, 10, 201, "PIZZA", "PIZZA GRANDE 2 SABORES", "1", kIpA);
}

const std::map<QString, QString> kItemDoSetor = {
    {QStringLiteral("Lanche"), QStringLiteral("X-BURGER")},   {QStringLiteral("Bebidas"), QStringLiteral("SUCO DE LARANJA")},
    {QStringLiteral("Churrasco"), QStringLiteral("ESPETINHO")}, {QStringLiteral("Cozinha"), QStringLiteral("FILE A")},
    {QStringLiteral("Chapa"), QStringLiteral("BIFE NA CHAPA")}, {QStringLiteral("Dupla1"), QStringLiteral("PUDIM")},
    {QStringLiteral("Dupla2"), QStringLiteral("CAIPIRINHA")},  {QStringLiteral("Pizza"), QStringLiteral("PIZZA GRANDE")},
};

struct CasoRota {
    const char *nome;
    std::vector<std::pair<const char *, const char *>> configuracao;
    QStringList rotas;
};

} // namespace

TEST(TicketsRota, ImpressoraDeCadaRegra) {
    BancoTeste b;
    Configurar_Impressoras(b);
    struct Caso {
        const char *destino;
        RegraRota regra;
        int porta;
        const char *chave;  // a setting changed for the case (or null)
        const char *valor;
        const char *impressora;
    };
    const Caso casos[] = {
        {"Bebidas", RegraRota::A, 0, nullptr, nullptr, "bar"},
        {"Cozinha", RegraRota::C, 2, "porta_imp_cozinha", "  Nenhuma  ", "Nenhuma"},
        {"Cozinha", RegraRota::B, 0, "porta_imp_cozinha", " cozinha2 ", "cozinha2"},
        {"Dupla1", RegraRota::A, 2, nullptr, nullptr, "doces2"},
        {"Dupla1", RegraRota::A, 0, nullptr, nullptr, "doces1"},
        {"Dupla1", RegraRota::A, 1, nullptr, nullptr, "doces1"},
        {"Dupla1", RegraRota::A, 2, "porta_imp_aux1_e_2", "Nenhuma", "Nenhuma"},  // the second needs both
        {"Dupla1", RegraRota::A, 2, "dupla1_porta2", "Nenhuma", "Nenhuma"},
        {"Dupla2", RegraRota::B, 2, "dupla2_porta2", "Nenhuma", "Nenhuma"},
        {"Dupla2", RegraRota::B, 1, "dupla2_porta2", "Nenhuma", "drinks1"},
        {"Dupla2", RegraRota::B, 2, "porta_imp_aux3_e_4", "Nenhuma", "drinks2"},
        {"Dupla2", RegraRota::B, 0, nullptr, nullptr, "drinks1"},
        {"Dupla1", RegraRota::C, 2, nullptr, nullptr, "doces1"},
        {"Dupla2", RegraRota::C, 2, nullptr, nullptr, "drinks1"},
        {"Pizza", RegraRota::B, 0, nullptr, nullptr, "forno"},
        {"Pizza", RegraRota::C, 0, nullptr, nullptr, "forno"},
        {"Pizza", RegraRota::A, 0, nullptr, nullptr, "Nenhuma"},
        {"Sobremesa", RegraRota::B, 1, nullptr, nullptr, "Nenhuma"},
        {"Bebidas", RegraRota::A, 0, "porta_imp_bebidas", nullptr, "Nenhuma"},  // missing key
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.destino) + " " + std::to_string(static_cast<int>(c.regra)) + " " + std::to_string(c.porta));
        Configurar_Impressoras(b);
        if (c.chave) {
            if (c.valor) b.pasta().definir(QString::fromLatin1(c.chave), QString::fromLatin1(c.valor));
            else b.pasta().ini().DeleteKey(kSecaoIni, QString::fromLatin1(c.chave));
        }
        EXPECT_EQ(Impressora_Setor(QString::fromLatin1(c.destino), c.regra, c.porta), QString::fromLatin1(c.impressora));
    }
}

TEST(TicketsRota, LoteDaMesaPorSetor) {
    const QStringList todas = {"Bebidas@bar",   "Chapa@chapa",   "Churrasco@churrasqueira", "Cozinha@cozinha",
                               "Lanche@lanches", "Dupla1@doces1", "Dupla1@doces2",          "Dupla2@drinks1",
                               "Dupla2@drinks2", "Pizza@forno"};
    QStringList semCozinha = todas;
    semCozinha.removeAll(QStringLiteral("Cozinha@cozinha"));
    QStringList semDrinks2 = todas;
    semDrinks2.removeAll(QStringLiteral("Dupla2@drinks2"));
    QStringList soDoces2 = todas;
    soDoces2.removeAll(QStringLiteral("Dupla1@doces1"));
    QStringList semPizza = todas;
    semPizza.removeAll(QStringLiteral("Pizza@forno"));
    const CasoRota casos[] = {
        {"todas as impressoras", {}, todas},
        {"cozinha Nenhuma com brancos", {{"porta_imp_cozinha", "  Nenhuma "}}, semCozinha},
        {"segunda porta da Dupla2 Nenhuma", {{"dupla2_porta2", "Nenhuma"}}, semDrinks2},
        {"primeira porta da Dupla1 Nenhuma", {{"porta_imp_aux1_e_2", "Nenhuma"}}, soDoces2},
        {"pizza Nenhuma", {{"porta_pizza", "Nenhuma"}}, semPizza},
        {"impressoras 32 colunas", {{"IMPRESSAO_TAMANHO", "32"}}, todas},
    };
    for (const CasoRota &c : casos) {
        SCOPED_TRACE(c.nome);
        BancoTeste b;
        Preencher_Setores(b);
        Configurar_Impressoras(b);
        for (const auto &[k, val] : c.configuracao) b.pasta().definir(QString::fromLatin1(k), QString::fromLatin1(val));
        Lancar_Um_Por_Setor(b);
        SaidaTicketsTeste saida;
        const ResultadoLote r = Imprimir_Ultimos_Mesa(201, Variaveis_Estacao(kIpA));
        EXPECT_TRUE(r.ok());
        EXPECT_EQ(saida.rotas(), c.rotas);
        // Each ticket lists its sector's item and no other; nothing lists the water or the cover.
        for (const TicketGravado &t : saida.tickets) {
            const bool trintaEDuas = !c.configuracao.empty() && c.configuracao.front().first == std::string("IMPRESSAO_TAMANHO");
            EXPECT_EQ(t.colunas, trintaEDuas ? 32 : 40) << t.setor.toStdString();
            for (const auto &[setor, item] : kItemDoSetor)
                EXPECT_EQ(t.lista(item), setor == t.setor) << t.setor.toStdString() << " / " << item.toStdString();
            EXPECT_FALSE(t.lista(QStringLiteral("AGUA")));
            EXPECT_FALSE(t.lista(QStringLiteral("COUVERT")));
        }
        // The printed batch is the last batch now; a sector without a printer does not hold its
        // items back.
        EXPECT_EQ(b.valor(QStringLiteral("select count(*) from mesas_descricao where impressao <> 1")), QStringLiteral("0"));
    }
}

TEST(TicketsRota, TicketDaMesaQuarentaColunas) {
    BancoTeste b;
    Preencher_Setores(b);
    Configurar_Impressoras(b);
    Lancar_Um_Por_Setor(b);
    SaidaTicketsTeste saida;
    Imprimir_Ultimos_Mesa(201, Variaveis_Estacao(kIpA));
    const TicketGravado *t = saida.do_setor(QStringLiteral("Lanche"));
    ASSERT_TRUE(t);
    Conferir_Golden(t->linhas, QStringLiteral("ticket_mesa_lanche_40.txt"));
}

TEST(TicketsRota, TicketDaMesaTrintaEDuasColunas) {
    BancoTeste b;
    Preencher_Setores(b);
    Configurar_Impressoras(b);
    b.pasta().definir(QStringLiteral("IMPRESSAO_TAMANHO"), QStringLiteral("32"));
    b.pasta().definir(QStringLiteral("LABEL_MESAS"), QStringLiteral("0"));
    Lancar_Um_Por_Setor(b);
    SaidaTicketsTeste saida;
    VariaveisTicket v = Variaveis_Estacao(kIpA);
    v.Rotulo_Mesa = QStringLiteral("do CARTÃO");
    Imprimir_Ultimos_Mesa(201, v);
    const TicketGravado *t = saida.do_setor(QStringLiteral("Lanche"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->colunas, 32);
    Conferir_Golden(t->linhas, QStringLiteral("ticket_mesa_lanche_32.txt"));
}

// A store that launches without a waiter: the table's kitchen ticket names no one the way the
// pizza ticket does ("SEM GARÇOM"), on both widths, instead of a bare "Garçom:".
TEST(TicketsRota, ItemSemGarcomSaiComoSemGarcom) {
    for (const char *largura : {"40", "32"}) {
        BancoTeste b;
        Preencher_Setores(b);
        Configurar_Impressoras(b);
        b.pasta().definir(QStringLiteral("IMPRESSAO_TAMANHO"), QString::fromLatin1(largura));
        Lancar_Item(b, 1, 201, "10", "X-BURGER", "1", kIpA, "", "");
        SaidaTicketsTeste saida;
        Imprimir_Ultimos_Mesa(201, Variaveis_Estacao(kIpA));
        const TicketGravado *t = saida.do_setor(QStringLiteral("Lanche"));
        ASSERT_TRUE(t) << largura;
        EXPECT_TRUE(t->lista(QStringLiteral("Garçom: SEM GARÇOM"))) << largura << "\n" << t->linhas.join(QLatin1Char('\n')).toStdString();
    }
}

TEST(TicketsLote, DuasEstacoesNaMesmaMesa) {
    BancoTeste b;
    Preencher_Setores(b);
    Configurar_Impressoras(b);
    const VariaveisTicket a = Variaveis_Estacao(kIpA);
    const VariaveisTicket estB = Variaveis_Estacao(kIpB);
    Lancar_Item(b, 1, 201, "10", "X-BURGER", "1", kIpA);
    Lancar_Item(b, 2, 201, "20", "SUCO DE LARANJA", "1", kIpA);
    Lancar_Item(b, 3, 201, "11", "X-SALADA", "1", kIpB);

    {   // A prints only its own launch.
        SaidaTicketsTeste saida;
        Imprimir_Ultimos_Mesa(201, a);
        EXPECT_EQ(saida.rotas(), QStringList({"Bebidas@bar", "Lanche@lanches"}));
        EXPECT_TRUE(saida.do_setor(QStringLiteral("Lanche"))->lista(QStringLiteral("X-BURGER")));
        EXPECT_FALSE(saida.do_setor(QStringLiteral("Lanche"))->lista(QStringLiteral("X-SALADA")));
        EXPECT_EQ(Estados(b, 201), QStringList({"1:1", "2:1", "3:0"}));
    }
    {   // B prints only its own.
        SaidaTicketsTeste saida;
        Imprimir_Ultimos_Mesa(201, estB);
        EXPECT_EQ(saida.rotas(), QStringList({"Lanche@lanches"}));
        EXPECT_TRUE(saida.do_setor(QStringLiteral("Lanche"))->lista(QStringLiteral("X-SALADA")));
        EXPECT_FALSE(saida.do_setor(QStringLiteral("Lanche"))->lista(QStringLiteral("X-BURGER")));
        EXPECT_EQ(Estados(b, 201), QStringList({"1:1", "2:1", "3:1"}));
    }
    {   // A later launch of A prints only the new item.
        Preparar_Lancamento_Mesa(201, kIpA);
        Lancar_Item(b, 4, 201, "21", "REFRIGERANTE LATA", "2", kIpA);
        SaidaTicketsTeste saida;
        Imprimir_Ultimos_Mesa(201, a);
        EXPECT_EQ(saida.rotas(), QStringList({"Bebidas@bar"}));
        EXPECT_TRUE(saida.do_setor(QStringLiteral("Bebidas"))->lista(QStringLiteral("REFRIGERANTE")));
        EXPECT_FALSE(saida.do_setor(QStringLiteral("Bebidas"))->lista(QStringLiteral("SUCO")));
        EXPECT_EQ(Estados(b, 201), QStringList({"1:2", "2:2", "3:1", "4:1"}));
    }
    {   // "Imprimir ultimos" again: that batch plus what was launched since, nothing older, nothing of B.
        Lancar_Item(b, 5, 201, "10", "X-BURGER DUPLO", "1", kIpA);
        SaidaTicketsTeste saida;
        Imprimir_Ultimos_Mesa(201, a);
        EXPECT_EQ(saida.rotas(), QStringList({"Bebidas@bar", "Lanche@lanches"}));
        const TicketGravado *lanche = saida.do_setor(QStringLiteral("Lanche"));
        EXPECT_TRUE(lanche->lista(QStringLiteral("X-BURGER DUPLO")));
        EXPECT_EQ(lanche->linhas.filter(QStringLiteral("X-BURGER")).size(), 1);
        EXPECT_FALSE(lanche->lista(QStringLiteral("X-SALADA")));
        EXPECT_TRUE(saida.do_setor(QStringLiteral("Bebidas"))->lista(QStringLiteral("REFRIGERANTE")));
        EXPECT_FALSE(saida.do_setor(QStringLiteral("Bebidas"))->lista(QStringLiteral("SUCO")));
        EXPECT_EQ(Estados(b, 201), QStringList({"1:2", "2:2", "3:1", "4:1", "5:1"}));
    }
    {   // The print dialog: every item of the table, double sectors on both printers, no state change.
        const QStringList antes = Estados(b, 201);
        Lancar_Item(b, 6, 201, "60", "PUDIM", "1", kIpB);
        SaidaTicketsTeste saida;
        VariaveisTicket v = a;
        v.Porta_Dupla = 2;  // left by an earlier run: the dialog does not inherit it
        Imprimir_Comandas_Mesa(201, v, true);
        EXPECT_EQ(saida.rotas(), QStringList({"Bebidas@bar", "Lanche@lanches", "Dupla1@doces1", "Dupla1@doces2"}));
        const TicketGravado *lanche = saida.do_setor(QStringLiteral("Lanche"));
        for (const char *item : {"X-BURGER", "X-SALADA", "X-BURGER DUPLO"}) EXPECT_TRUE(lanche->lista(QString::fromLatin1(item)));
        const TicketGravado *bebidas = saida.do_setor(QStringLiteral("Bebidas"));
        for (const char *item : {"SUCO", "REFRIGERANTE"}) EXPECT_TRUE(bebidas->lista(QString::fromLatin1(item)));
        EXPECT_EQ(Estados(b, 201), antes + QStringList{QStringLiteral("6:0")});
    }
}

TEST(TicketsLote, FalhaDeUmaImpressoraNaoParaAsOutras) {
    BancoTeste b;
    Preencher_Setores(b);
    Configurar_Impressoras(b);
    dialogosTeste().limpar();
    const VariaveisTicket a = Variaveis_Estacao(kIpA);
    Lancar_Item(b, 1, 201, "40", "FILE A PARMEGIANA", "1", kIpA);
    Lancar_Item(b, 2, 201, "20", "SUCO DE LARANJA", "1", kIpA);
    Lancar_Item(b, 3, 201, "70", "CAIPIRINHA", "1", kIpA);
    {
        SaidaTicketsTeste saida;
        saida.falhar = {QStringLiteral("cozinha"), QStringLiteral("drinks2")};
        const ResultadoLote r = Imprimir_Ultimos_Mesa(201, a);
        EXPECT_EQ(r.setoresComFalha, QStringList({"Cozinha", "Dupla2"}));
        EXPECT_EQ(saida.rotas(), QStringList({"Bebidas@bar", "Dupla2@drinks1"}));
        EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Cozinha, Dupla2")));
        EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("sairão na próxima impressão")));
        // The kitchen's and the double sector's items stay new; the bar's are printed.
        EXPECT_EQ(Estados(b, 201), QStringList({"1:0", "2:1", "3:0"}));
    }
    {   // Nothing of the failed run is left behind: the dialog prints every item, both printers.
        SaidaTicketsTeste saida;
        Imprimir_Comandas_Mesa(201, a, false);
        EXPECT_EQ(saida.rotas(), QStringList({"Bebidas@bar", "Cozinha@cozinha", "Dupla2@drinks1", "Dupla2@drinks2"}));
    }
    {   // The next launch prints the held-back items with the new one, and the bar only its new item.
        Preparar_Lancamento_Mesa(201, kIpA);
        Lancar_Item(b, 4, 201, "21", "REFRIGERANTE LATA", "1", kIpA);
        dialogosTeste().limpar();
        SaidaTicketsTeste saida;
        const ResultadoLote r = Imprimir_Ultimos_Mesa(201, a);
        EXPECT_TRUE(r.ok());
        EXPECT_TRUE(dialogosTeste().mensagens().empty());
        EXPECT_EQ(saida.rotas(), QStringList({"Bebidas@bar", "Cozinha@cozinha", "Dupla2@drinks1", "Dupla2@drinks2"}));
        EXPECT_TRUE(saida.do_setor(QStringLiteral("Cozinha"))->lista(QStringLiteral("FILE A PARMEGIANA")));
        EXPECT_FALSE(saida.do_setor(QStringLiteral("Bebidas"))->lista(QStringLiteral("SUCO")));
        EXPECT_EQ(Estados(b, 201), QStringList({"1:1", "2:2", "3:1", "4:1"}));
    }
}

// A launch makes this workstation's last printed batch older and gives back what a run of it
// claimed and never printed; new and older rows stay, and another workstation's rows are its own.
TEST(TicketsLote, LancamentoEnvelheceOUltimoLoteEDevolveOsReivindicados) {
    BancoTeste b;
    Preencher_Setores(b);
    for (int i = 0; i < 4; ++i) Lancar_Item(b, i + 1, 201, "10", "X-BURGER", "1", kIpA);
    Lancar_Item(b, 5, 201, "10", "X-BURGER", "1", kIpB);
    Lancar_Item(b, 6, 202, "10", "X-BURGER", "1", kIpA);
    b.executar(QStringLiteral("update mesas_descricao set impressao = cd_desc - 1 where cd_desc <= 4"));
    b.executar(QStringLiteral("update mesas_descricao set impressao = 1 where cd_desc > 4"));
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(Inserir_Combo(QStringLiteral("1,00"), QString(), QStringLiteral("ANA"), 201, QString(), QStringLiteral("COMBO 1"),
                                  {QStringLiteral("10"), QStringLiteral("X-BURGER"), {}}, i == 3 ? kIpB : kIpA));
    b.executar(QStringLiteral("update IMPRESSAO_ITENS_COMBO set impressao = 1"));
    b.executar(QStringLiteral("update IMPRESSAO_ITENS_COMBO set impressao = 3 where cd_desc = (select min(cd_desc) from "
                              "IMPRESSAO_ITENS_COMBO)"));

    Preparar_Lancamento_Mesa(201, kIpA);

    EXPECT_EQ(Estados(b, 201), QStringList({"1:0", "2:2", "3:2", "4:0", "5:1"}));
    EXPECT_EQ(Estados(b, 202), QStringList({"6:1"}));
    QStringList combos;
    auto q = b.dm().Nova_Consulta();
    q->SetSQL(QStringLiteral("select trim(ip) || ':' || impressao from IMPRESSAO_ITENS_COMBO order by cd_desc"));
    q->Open();
    for (; !q->Eof(); q->Next()) combos << q->Fields(0).AsString();
    EXPECT_EQ(combos, QStringList({kIpA + ":0", kIpA + ":2", kIpA + ":2", kIpB + ":1"}));
}

TEST(TicketsLote, LoteQueNaoPodeSerReservadoNaoImprimeNada) {
    BancoTeste b;
    Preencher_Setores(b);
    Configurar_Impressoras(b);
    dialogosTeste().limpar();
    Lancar_Item(b, 1, 201, "10", "X-BURGER", "1", kIpA);
    Lancar_Item(b, 2, 201, "20", "SUCO DE LARANJA", "1", kIpA);
    // The combo work table is missing: the batch's claim of its items and combo rows, one unit,
    // cannot be made, so no ticket goes out for items whose print state stays new; the next batch
    // prints them.
    b.executar(QStringLiteral("drop table IMPRESSAO_ITENS_COMBO"));
    SaidaTicketsTeste saida;
    EXPECT_THROW(Imprimir_Ultimos_Mesa(201, Variaveis_Estacao(kIpA)), ErroBanco);
    EXPECT_TRUE(saida.rotas().isEmpty()) << saida.rotas().join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(Estados(b, 201), QStringList({"1:0", "2:0"}));
}

TEST(TicketsEntrega, CabecalhoAgrupamentoEDuplas) {
    BancoTeste b;
    Preencher_Setores(b);
    Configurar_Impressoras(b);
    b.executar(QStringLiteral("insert into pedidos (orderid, cd_entrega, numero_entrega, tipo_pedido, agendado_ou_imediato, "
                              "data, hora, cliente) values ('555', 555, 7, 'DELIVERY', 'IMMEDIATE', '05.03.2026', '20:10:00', "
                              "'MARIA')"));
    const char *itens[] = {
        "(1, '555', 'X-BURGER', 20, 1, 20, '', '10', 555, 31)",
        "(2, '555', 'X-BURGER', 20, 1, 20, '', '10', 555, 32)",
        "(3, '555', 'PUDIM', 8, 1, 8, 'GELADO', '60', 555, 33)",
    };
    for (const char *i : itens)
        b.executar(QStringLiteral("insert into pedidos_descricao (item, orderid, nome, unitario, quantidade, total, complemento, "
                                  "codigo, cd_entrega, cd_desc) values ") + QString::fromLatin1(i));
    {
        SaidaTicketsTeste saida;
        Imprimir_Comandas_Entrega(QStringLiteral("555"), 555, Variaveis_Estacao(kIpA));
        EXPECT_EQ(saida.rotas(), QStringList({"Lanche@lanches", "Dupla1@doces1", "Dupla1@doces2"}));
        const TicketGravado *t = saida.do_setor(QStringLiteral("Lanche"));
        EXPECT_EQ(t->linhas.filter(QStringLiteral("X-BURGER")).size(), 2);
        Conferir_Golden(t->linhas, QStringLiteral("ticket_entrega_lanche_40.txt"));
    }
    {   // Merged items; the app confirmation prints each double sector once.
        b.pasta().definir(QStringLiteral("agrupar_itens_comanda_eletronicao"), QStringLiteral("1"));
        b.pasta().definir(QStringLiteral("IMPRESSAO_TAMANHO"), QStringLiteral("32"));
        SaidaTicketsTeste saida;
        Imprimir_Comandas_Entrega(QStringLiteral("555"), 555, Variaveis_Estacao(kIpA), true);
        EXPECT_EQ(saida.rotas(), QStringList({"Lanche@lanches", "Dupla1@doces1"}));
        const TicketGravado *t = saida.do_setor(QStringLiteral("Lanche"));
        EXPECT_EQ(t->colunas, 40);
        EXPECT_EQ(t->linhas.filter(QStringLiteral("X-BURGER")).size(), 1);
        EXPECT_TRUE(t->lista(QStringLiteral("2")));
    }
    {   // A second-printer ticket needs both printers set.
        b.pasta().definir(QStringLiteral("porta_imp_aux1_e_2"), QStringLiteral("Nenhuma"));
        SaidaTicketsTeste saida;
        Imprimir_Comandas_Entrega(QStringLiteral("555"), 555, Variaveis_Estacao(kIpA));
        EXPECT_EQ(saida.rotas(), QStringList({"Lanche@lanches"}));
        EXPECT_EQ(saida.tickets.front().colunas, 32);
    }
}

TEST(TicketsPdv, QuarentaAgrupaTrintaEDuasNaoEPizzaPorCodigo) {
    BancoTeste b;
    Preencher_Setores(b);
    Configurar_Impressoras(b);
    b.pasta().definir(QStringLiteral("IMPRIMIR_SENHA_BALCAO"), QStringLiteral("1"));
    // The counter pick-up number comes with the schema upgrade; the test template has the base schema.
    if (b.valor(QStringLiteral("select count(*) from rdb$relation_fields where rdb$relation_name = 'PARAMETROS' "
                               "and rdb$field_name = 'SENHA'")) == QLatin1String("0"))
        b.executar(QStringLiteral("alter table parametros add senha integer"));
    b.executar(QStringLiteral("update parametros set senha = 42"));
    b.executar(QStringLiteral("insert into pdv (cd_pedido, cd_pedido_interno, data, hora) values (301, 5, '05.03.2026', '12:00:00')"));
    const char *itens[] = {"(1, '10', 'X-BURGER', 1, 20, 301, 1)", "(2, '10', 'X-BURGER', 1, 20, 301, 2)",
                           "(3, '90', 'PIZZA BROTO CALABRESA', 1, 30, 301, 3)"};
    for (const char *i : itens)
        b.executar(QStringLiteral("insert into pdv_descricao (item, codigo, descricao, quantidade, total, cd_pedido, cd_desc) "
                                  "values ") + QString::fromLatin1(i));
    {
        SaidaTicketsTeste saida;
        Imprimir_Comandas_PDV(301, Variaveis_Estacao(kIpA));
        EXPECT_EQ(saida.rotas(), QStringList({"Lanche@lanches", "Pizza@forno"}));
        const TicketGravado *t = saida.do_setor(QStringLiteral("Lanche"));
        EXPECT_EQ(t->linhas.filter(QStringLiteral("X-BURGER")).size(), 1);
        EXPECT_TRUE(t->lista(QStringLiteral("PEDIDO BALCÃO")));
        EXPECT_TRUE(t->lista(QStringLiteral("NÚMERO: 5")));
        EXPECT_TRUE(t->lista(QStringLiteral("Senha # 42 #")));
        EXPECT_TRUE(saida.do_setor(QStringLiteral("Pizza"))->lista(QStringLiteral("PIZZA BROTO CALABRESA")));
    }
    {
        b.pasta().definir(QStringLiteral("IMPRESSAO_TAMANHO"), QStringLiteral("32"));
        b.pasta().definir(QStringLiteral("IMPRIMIR_SENHA_BALCAO"), QStringLiteral("0"));
        SaidaTicketsTeste saida;
        Imprimir_Comandas_PDV(301, Variaveis_Estacao(kIpA));
        EXPECT_EQ(saida.rotas(), QStringList({"Lanche@lanches", "Pizza@forno"}));
        const TicketGravado *t = saida.do_setor(QStringLiteral("Lanche"));
        EXPECT_EQ(t->colunas, 32);
        EXPECT_EQ(t->linhas.filter(QStringLiteral("X-BURGER")).size(), 2);
        EXPECT_FALSE(t->lista(QStringLiteral("Senha")));
        EXPECT_EQ(saida.do_setor(QStringLiteral("Pizza"))->colunas, 40);
    }
}

TEST(TicketsComanda, ItemDoPadECombosDoModulo) {
    BancoTeste b;
    Preencher_Setores(b);
    Configurar_Impressoras(b);
    b.executar(QStringLiteral("insert into comanda (cd_pedido, numero, aberto) values (400, '15', 1)"));
    b.executar(QStringLiteral("insert into comanda_descricao (cd_pedido, cd_desc, codigo, descricao, quantidade, total, obs) "
                              "values (400, 401, '10', 'X-BURGER', 1, 20, 'SEM CEBOLA')"));
    b.executar(QStringLiteral("insert into comanda_descricao (cd_pedido, cd_desc, codigo, descricao, quantidade, total, obs) "
                              "values (400, 402, '20', 'SUCO DE LARANJA', 1, 20, '')"));
    ASSERT_TRUE(Inserir_Combo(QStringLiteral("2,00"), QString(), QStringLiteral("ANA"), 400, QStringLiteral("COMANDA"),
                              QStringLiteral("COMBO CASAL"), {QStringLiteral("30"), QStringLiteral("ESPETINHO MISTO"), {}}, kIpA));
    VariaveisTicket v = Variaveis_Estacao(kIpA);
    v.Numero_Comanda_Atual = QStringLiteral("15");
    v.Porta_Dupla = 2;  // not read by the pad tickets
    SaidaTicketsTeste saida;
    Imprimir_Comandas_Comanda(401, 400, v);
    EXPECT_EQ(saida.rotas(), QStringList({"Lanche@lanches", "Churrasco@churrasqueira"}));
    const TicketGravado &item = saida.tickets.at(0);
    EXPECT_TRUE(item.lista(QStringLiteral("PEDIDO COMANDA")));
    EXPECT_TRUE(item.lista(QStringLiteral("NÚMERO: 15")));
    EXPECT_FALSE(item.lista(QStringLiteral("SUCO")));
    const TicketGravado &combo = saida.tickets.at(1);
    EXPECT_TRUE(combo.lista(QStringLiteral("COMANDA: 015")));
    EXPECT_TRUE(combo.lista(QStringLiteral("Impressão: Churrasco *ITEM DE COMBO*")));
    EXPECT_TRUE(combo.lista(QStringLiteral("Atendente: ANA")));
    EXPECT_EQ(b.valor(QStringLiteral("select impressao from IMPRESSAO_ITENS_COMBO where cd_pedido = 400")), QStringLiteral("2"));
    // Registered again, the pad prints its next item without the combo printed before.
    SaidaTicketsTeste saida2;
    Imprimir_Comandas_Comanda(402, 400, v);
    EXPECT_EQ(saida2.rotas(), QStringList({"Bebidas@bar"}));
}

TEST(TicketsEcomanda, ItensDaFila) {
    BancoTeste b;
    Preencher_Setores(b);
    Configurar_Impressoras(b);
    Lancar_Item(b, 1, 201, "10", "X-BURGER", "1", kIpA, "", "CARLOS");
    Lancar_Item(b, 2, 201, "11", "X-SALADA", "1", kIpB, "", "CARLOS");
    Lancar_Item(b, 3, 201, "10", "X-BURGER", "1", kIpA, "", "CARLOS");
    VariaveisTicket v = Variaveis_Estacao(kIpA);
    v.Ecomanda_Pedido = 201;
    v.Ecomanda_Itens = {1, 2, 3};
    SaidaTicketsTeste saida;
    EXPECT_EQ(Impressao_Comanda_Interna_MESA_ecomanda(QStringLiteral("Lanche"), v), ResultadoTicket::Enviado);
    ASSERT_EQ(saida.tickets.size(), 1u);
    EXPECT_EQ(saida.tickets[0].linhas.filter(QStringLiteral("X-BURGER")).size(), 2);
    EXPECT_TRUE(saida.tickets[0].lista(QStringLiteral("MESA: 007")));
    EXPECT_TRUE(saida.tickets[0].lista(QStringLiteral("Garçom: CARLOS")));
    b.pasta().definir(QStringLiteral("agrupar_itens_comanda_eletronicao"), QStringLiteral("1"));
    EXPECT_EQ(Impressao_Comanda_Interna_MESA_ecomanda(QStringLiteral("Lanche"), v), ResultadoTicket::Enviado);
    EXPECT_EQ(saida.tickets[1].linhas.filter(QStringLiteral("X-BURGER")).size(), 1);
    EXPECT_EQ(Impressao_Comanda_Interna_MESA_32_ecomanda(QStringLiteral("Lanche"), v), ResultadoTicket::Enviado);
    EXPECT_EQ(saida.tickets[2].linhas.filter(QStringLiteral("X-BURGER")).size(), 2);
    v.Ecomanda_Itens.clear();
    EXPECT_EQ(Impressao_Comanda_Interna_MESA_ecomanda(QStringLiteral("Lanche"), v), ResultadoTicket::SemItens);
}

TEST(TicketsMesa, OpcoesEExtrasComoOsFormulariosCalculam) {
    for (const char *largura : {"40", "32"}) {
        SCOPED_TRACE(largura);
        BancoTeste b;
        Preencher_Setores(b);
        Configurar_Impressoras(b);
        b.pasta().definir(QStringLiteral("IMPRESSAO_TAMANHO"), QString::fromLatin1(largura));
        Lancar_Item(b, 1, 201, "10", "X-BURGER", "1", kIpA, "SEM CEBOLA");
        Lancar_Item(b, 2, 201, "11", "X-SALADA", "1", kIpA);
        Lancar_Item(b, 3, 201, "10", "X-BURGER", "1", kIpA);
        // Item 1: option and extra of the table; item 2: only in the delivery table; item 3: none.
        b.executar(QStringLiteral("insert into mesas_descricao_adicion (cd_desc, cd_pedido, codigo, nome, quant, preco) values "
                                  "(1, 201, '501', 'PAO BRIOCHE', 1, 0)"));
        b.executar(QStringLiteral("insert into mesas_descricao_adicion (cd_desc, cd_pedido, codigo, nome, quant, preco) values "
                                  "(1, 201, 'ADICIONAL', 'BACON', 1, 1234.5)"));
        b.executar(QStringLiteral("insert into pedidos_descricao_adicion (cd_desc, codigo, nome, quant, preco) values "
                                  "(2, '502', 'PAO AUSTRALIANO', 0.5, 0)"));
        SaidaTicketsTeste saida;
        Imprimir_Ultimos_Mesa(201, Variaveis_Estacao(kIpA));
        ASSERT_EQ(saida.tickets.size(), 1u);
        const QString texto = saida.tickets[0].linhas.join(QLatin1Char('\n'));
        for (const char *trecho : {"Obs: SEM CEBOLA", "1 - PAO BRIOCHE", "+R$1.234,50 BACON", "0,5 - PAO", "AUSTRALIANO"})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(trecho))) << trecho << "\n" << texto.toStdString();
        EXPECT_EQ(texto.count(QStringLiteral("BACON")), 1);
        // While the electronic order pads merge items, the 40-column ticket shows the bare texts.
        if (QLatin1String(largura) == QLatin1String("40")) {
            b.pasta().definir(QStringLiteral("agrupar_itens_comanda_eletronicao"), QStringLiteral("1"));
            SaidaTicketsTeste saida2;
            Imprimir_Comandas_Mesa(201, Variaveis_Estacao(kIpA), false);
            const QString t2 = saida2.tickets.at(0).linhas.join(QLatin1Char('\n'));
            EXPECT_TRUE(t2.contains(QStringLiteral("Obs: SEM CEBOLA")));
            EXPECT_FALSE(t2.contains(QStringLiteral("BACON")));
        }
    }
}

TEST(TicketsPdv, CombosDaVendaSaemUmaVez) {
    BancoTeste b;
    Preencher_Setores(b);
    Configurar_Impressoras(b);
    b.executar(QStringLiteral("insert into pdv (cd_pedido, cd_pedido_interno) values (302, 5)"));
    ASSERT_TRUE(Inserir_Combo(QStringLiteral("2,00"), QStringLiteral("COMBO 1"), QStringLiteral("ANA"), 302, QStringLiteral("PDV"),
                              QStringLiteral("COMBO 1"), {QStringLiteral("10"), QStringLiteral("X-BURGER"), {}}, kIpA));
    // A component recorded at another workstation is not this closing's.
    ASSERT_TRUE(Inserir_Combo(QStringLiteral("1,00"), QString(), QStringLiteral("RUI"), 302, QStringLiteral("PDV"),
                              QStringLiteral("COMBO 1"), {QStringLiteral("11"), QStringLiteral("X-SALADA"), {}}, kIpB));
    {
        SaidaTicketsTeste saida;
        Imprimir_Comandas_PDV(302, Variaveis_Estacao(kIpA));
        ASSERT_EQ(saida.rotas(), QStringList({"Lanche@lanches"}));
        const TicketGravado &t = saida.tickets[0];
        EXPECT_TRUE(t.lista(QStringLiteral("PDV: 005")));
        EXPECT_TRUE(t.lista(QStringLiteral("Atendente: ANA")));
        EXPECT_TRUE(t.lista(QStringLiteral("Impressão: Lanche *ITEM DE COMBO*")));
        EXPECT_FALSE(t.lista(QStringLiteral("X-SALADA")));
    }
    EXPECT_EQ(b.valor(QStringLiteral("select impressao from IMPRESSAO_ITENS_COMBO where ip = '%1'").arg(kIpA)), QStringLiteral("2"));
    EXPECT_EQ(b.valor(QStringLiteral("select impressao from IMPRESSAO_ITENS_COMBO where ip = '%1'").arg(kIpB)), QStringLiteral("0"));
    SaidaTicketsTeste saida;
    Imprimir_Comandas_PDV(302, Variaveis_Estacao(kIpA));
    EXPECT_TRUE(saida.tickets.empty());
}

TEST(TicketsEcomanda, PizzasDaFilaComTodosOsCodigos) {
    BancoTeste b;
    Preencher_Setores(b);
    Configurar_Impressoras(b);
    Lancar_Item(b, 1, 201, "PIZZA", "PIZZA GRANDE 2 SABORES", "1", kIpA, "", "CARLOS");
    Lancar_Item(b, 2, 201, "90", "PIZZA BROTO CALABRESA", "1", kIpA, "", "CARLOS");
    Lancar_Item(b, 3, 201, "90", "PIZZA BROTO PORTUGUESA", "1", kIpA, "", "CARLOS");
    VariaveisTicket v = Variaveis_Estacao(kIpA);
    v.Ecomanda_Pedido = 201;
    v.Ecomanda_Itens = {1, 2};
    SaidaTicketsTeste saida;
    EXPECT_EQ(Impressao_Comanda_Interna_PIZZA_MESA_ecomanda(QStringLiteral("Pizza"), v), ResultadoTicket::Enviado);
    ASSERT_EQ(saida.tickets.size(), 1u);
    const TicketGravado &t = saida.tickets[0];
    EXPECT_EQ(t.impressora, QStringLiteral("forno"));
    EXPECT_TRUE(t.lista(QStringLiteral("PIZZA GRANDE 2 SABORES")));
    EXPECT_TRUE(t.lista(QStringLiteral("PIZZA BROTO CALABRESA")));
    EXPECT_FALSE(t.lista(QStringLiteral("PORTUGUESA")));
    EXPECT_TRUE(t.lista(QStringLiteral("Garçom: CARLOS")));
}
