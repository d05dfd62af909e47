// Moving items between tables: a table of cases compared row by row (part of an item with its
// extras and service charge, whole items, a pizza, an exempt product, the cover charge under both
// settings, a free destination typed without zeros, an empty list, an emptied origin), the list
// lines, the quantity answer, the refusals, a failure part-way that leaves both tables as they
// were, and the screen from the map's F8 (with its picture).

#include "../printing/tickets_dados.h"
#include "../shell/apoio/inicio_apoio.h"
#include "sales/apoio_salao.h"
#include "cash_finance/apoio_caixa.h"
#include "sales/salao.h"
#include "floor/telas.h"
#include "floor/transferencia_mesa.h"
#include "floor/unit_mesas.h"
#include "floor/unit_transferencia_mesa.h"
#include "shell/banco/erro_banco.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "sales/reserva_fechamento.h"
#include "shell/banco/dm2.h"
#include "shell/registro/gravar_registro.h"
#include "support/dialogos_teste.h"
#include "support/firebird_servidor.h"
#include "support/segunda_estacao.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Orders 201 and 301 are the two tables every TransferenciaMesa case starts from. SetUp inserts
// only the order of table 9, so order 201 has to exist already once the fixture's database is
// prepared.
constexpr qint64 kOrigem = 201;  // table 7, open
constexpr qint64 kConta = 301;   // table 9, bill asked

// Fixture with two occupied tables and fixed keys. The tests compare text snapshots taken by
// linhas and tudo, so a change to the seed rows means changing the expected strings too.
class TransferenciaMesa : public ::testing::Test {
protected:
    BancoSalao b;
    void SetUp() override {
        Preencher_Setores(b);
        b.executar(QStringLiteral("update produtos set cobrar_taxa_servico = 1"));
        // Has to follow the update above, which turns the service charge on for every product.
        // Product 20, the juice, then becomes the one exempt from it, and its charge is 0 in all
        // expected rows.
        b.executar(QStringLiteral("update produtos set cobrar_taxa_servico = 0 where codigo = '20'"));
        b.mesa(kConta, 9, "CONTA");
        // Each total is quantity times unit price plus extras: for 5001, 3 x (10 + 2.55) = 37.65.
        // Its service charge is 1.25 a unit, 3.75 in all.
        const char *itens[] = {
            "(5001, 201, '10', 'X-BURGER', 3, 10, 2.55, 37.65, 3.75, 'SEM SAL')",
            "(5002, 201, '20', 'SUCO DE LARANJA', 2, 6, 0, 12, 0, '')",
            "(5003, 201, 'PIZZA', 'PIZZA GRANDE', 1, 40, 0, 40, 4, '')",
            "(5004, 201, '999991', 'COUVERT', 2, 5, 0, 10, 0, '')",
            "(6001, 301, '11', 'X-SALADA', 1, 10, 0, 10, 1, '')",
        };
        // Every literal ends in the obs text and a closing parenthesis. That ending is replaced to
        // append the waiter, the workstation and print state 0, so a new row must contain the
        // sequence of quote and parenthesis exactly once.
        for (const char *i : itens)
            b.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, tx_adicional, total, "
                                      "tx_servico, obs, garcom, ip, impressao) values %1")
                           .arg(QString::fromLatin1(i).replace(QStringLiteral("')"), QStringLiteral("', 'JOAO', '192.168.0.12', 0)"))));
        // The two additions of the X-BURGER cost 1.55 and 1, which is the 2.55 in its
        // tx_adicional. One has a product code and the other the code ADICIONAL, because the list
        // lines treat them differently.
        b.executar(QStringLiteral("insert into mesas_descricao_adicion (idx, cd_desc, cd_pedido, codigo, nome, quant, preco) values "
                                  "(1, 5001, 201, '77', 'BACON', 1, 1.55)"));
        b.executar(QStringLiteral("insert into mesas_descricao_adicion (idx, cd_desc, cd_pedido, codigo, nome, quant, preco) values "
                                  "(2, 5001, 201, 'ADICIONAL', 'QUEIJO', 1, 1)"));
        // A partial payment on the origin, there only so the case table can check that it survives
        // even when the order row is gone.
        b.executar(QStringLiteral("insert into pagto_parcial (cd_desc, cd_pedido, mesa, forma_pagamento, valor) values (1, 201, '007', 'PIX', 5)"));
        b.pasta().definir(QStringLiteral("PIZZA_COBRAR_TX_SERVICO"), QStringLiteral("1"));
        // Raises the stored numbers well above the fixed keys used here (201, 301, 5001 to 6001),
        // so rows numbered from them cannot collide with the seeded ones.
        b.executar(QStringLiteral("update parametros set cd_desc = 10000, cd_pedido = 1000"));
        // Moved rows are expected to carry this workstation instead of the one seeded on the
        // items, which is how linhas tells a moved row from one that stayed.
        Variaveis().principal.IP_Estacao = kIpA;
        Variaveis().movimento.Data_Movimento = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
        Operador().Usuario_Nome = QStringLiteral("CAIXA");
        Reiniciar_Salao();
        dialogosTeste().limpar();
    }
    // The same reset runs before and after each test, so floor state held outside the fixture does
    // not pass from one test to the next.
    void TearDown() override { Reiniciar_Salao(); }

    // The item rows of an order: code, quantity, total, service charge, print state, workstation.
    QString linhas(qint64 pedido) {
        // One row reads like 10:2.00:25.10:2.50:0:workstation. The casts fix two decimals, the
        // trims drop column padding, and rows are sorted by code as text, so PIZZA comes after
        // 999991. An order without items gives an empty string.
        return b.valor(QStringLiteral("select list(l, ' ') from (select trim(codigo) || ':' || cast(qtd as numeric(9,2)) || ':' || "
                                      "cast(total as numeric(9,2)) || ':' || cast(tx_servico as numeric(9,2)) || ':' || impressao || "
                                      "':' || trim(ip) as l from mesas_descricao where cd_pedido = %1 order by codigo, qtd)")
                           .arg(pedido))
            .trimmed();
    }
    // Everything the transfer could touch, to compare before and after.
    QString tudo() {
        // Joins three readings: item rows, orders with their status, and the number of additions.
        // Additions count only by their number, and print state and workstation are not part of
        // it; use linhas when those matter.
        return b.valor(QStringLiteral("select list(l, ' ') from (select cd_desc || ':' || cd_pedido || ':' || cast(qtd as numeric(9,2)) || ':' || "
                                      "cast(total as numeric(9,2)) || ':' || cast(tx_servico as numeric(9,2)) as l from mesas_descricao "
                                      "order by cd_desc)")) +
               b.valor(QStringLiteral("select list(l, ' ') from (select cd_pedido || ':' || mesa || ':' || trim(status) as l from mesas "
                                      "order by cd_pedido)")) +
               b.valor(QStringLiteral("select count(*) from mesas_descricao_adicion"));
    }
    qint64 pedidoMesa(int mesa) {
        // Gives 0 when the table has no order in ABERTO or CONTA, which the tests read as a free
        // table.
        return b.valor(QStringLiteral("select cd_pedido from mesas where mesa = %1 and status in ('ABERTO','CONTA')").arg(mesa)).toLongLong();
    }
    TLinhaTransferencia linha(qint64 cd_desc, const char *qtd) {
        TLinhaTransferencia l;
        l.cd_desc = cd_desc;
        // The parse result is used without a check, so pass only literals that are valid numbers.
        l.qtd = *Currency::parse(QString::fromLatin1(qtd));
        return l;
    }
};

// One row of the case table. The pairs in mover are item key and quantity, destino is the text as
// typed and mesaDestino the table it must resolve to. In chegada, IP stands for the current
// workstation and is replaced before comparing.
struct CasoTransferencia {
    const char *nome;
    const char *deletarCouvert;
    std::vector<std::pair<qint64, const char *>> mover;
    const char *destino;
    int mesaDestino;
    const char *origem;   // the origin's rows after; empty: the origin was freed
    const char *chegada;  // the destination's rows
};

TEST_F(TransferenciaMesa, TabelaDeCasosLinhaALinha) {
    const QString ip = kIpA;
    // In the first case 1 of 3 burgers moves: 12.55 with 1.25 of charge arrives, and 2 remain at
    // 25.10 with 2.50. In the second, the X-SALADA already on table 9 keeps print state 0 and its
    // old workstation, while arrivals get 1 and the current one. In the fourth, the cover charge
    // is neither listed nor found at the destination, yet the origin still closes.
    const std::vector<CasoTransferencia> casos = {
        {"parte de um item com adicionais e taxa, destino livre digitado sem zeros", "0", {{5001, "1"}}, "8", 8,
         "10:2.00:25.10:2.50:0:192.168.0.12 20:2.00:12.00:0.00:0:192.168.0.12 999991:2.00:10.00:0.00:0:192.168.0.12 "
         "PIZZA:1.00:40.00:4.00:0:192.168.0.12",
         "10:1.00:12.55:1.25:1:IP"},
        {"itens inteiros, isento e pizza, para mesa em conta", "0", {{5002, "2"}, {5003, "1"}}, "009", 9,
         "10:3.00:37.65:3.75:0:192.168.0.12 999991:2.00:10.00:0.00:0:192.168.0.12",
         "11:1.00:10.00:1.00:0:192.168.0.12 20:2.00:12.00:0.00:1:IP PIZZA:1.00:40.00:4.00:1:IP"},
        {"mesa inteira com o couvert, que se move como item", "0", {{5001, "3"}, {5002, "2"}, {5003, "1"}, {5004, "2"}}, "12", 12, "",
         "10:3.00:37.65:3.75:1:IP 20:2.00:12.00:0.00:1:IP 999991:2.00:10.00:0.00:1:IP PIZZA:1.00:40.00:4.00:1:IP"},
        {"couvert fora da lista: a origem sem outros itens se fecha", "1", {{5001, "3"}, {5002, "2"}, {5003, "1"}}, "12", 12, "",
         "10:3.00:37.65:3.75:1:IP 20:2.00:12.00:0.00:1:IP PIZZA:1.00:40.00:4.00:1:IP"},
        {"lista vazia abre o destino livre sem itens", "0", {}, "10", 10,
         "10:3.00:37.65:3.75:0:192.168.0.12 20:2.00:12.00:0.00:0:192.168.0.12 999991:2.00:10.00:0.00:0:192.168.0.12 "
         "PIZZA:1.00:40.00:4.00:0:192.168.0.12",
         ""},
    };
    // Taken straight after SetUp and used as the reference that each reset in the loop has to
    // reproduce.
    const QString antes = tudo();
    for (const CasoTransferencia &c : casos) {
        SCOPED_TRACE(c.nome);
        // Every case from the same tables.
        b.executar(QStringLiteral("delete from mesas_descricao where cd_desc not in (5001, 5002, 5003, 5004, 6001)"));
        // Removes additions written for moved items in the previous case; the two seeded ones are
        // put back further down by their idx.
        b.executar(QStringLiteral("delete from mesas_descricao_adicion where idx not in (1, 2)"));
        b.executar(QStringLiteral("delete from mesas where cd_pedido not in (201, 301)"));
        // An emptied origin loses its order row, so a plain update would find nothing to restore
        // after such a case.
        b.executar(QStringLiteral("update or insert into mesas (cd_pedido, mesa, status) values (201, 7, 'ABERTO') matching (cd_pedido)"));
        b.executar(QStringLiteral("update mesas_descricao set qtd = 3, total = 37.65, tx_servico = 3.75 where cd_desc = 5001"));
        // A previous case may have shrunk, moved or removed the item. Matching on cd_desc restores
        // the row in all three situations without duplicating it.
        b.executar(QStringLiteral("update or insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, tx_adicional, "
                                  "total, tx_servico, obs, garcom, ip, impressao) values (5002, 201, '20', 'SUCO DE LARANJA', 2, 6, 0, 12, 0, "
                                  "'', 'JOAO', '192.168.0.12', 0) matching (cd_desc)"));
        b.executar(QStringLiteral("update or insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, tx_adicional, "
                                  "total, tx_servico, obs, garcom, ip, impressao) values (5003, 201, 'PIZZA', 'PIZZA GRANDE', 1, 40, 0, 40, 4, "
                                  "'', 'JOAO', '192.168.0.12', 0) matching (cd_desc)"));
        b.executar(QStringLiteral("update or insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, tx_adicional, "
                                  "total, tx_servico, obs, garcom, ip, impressao) values (5004, 201, '999991', 'COUVERT', 2, 5, 0, 10, 0, "
                                  "'', 'JOAO', '192.168.0.12', 0) matching (cd_desc)"));
        b.executar(QStringLiteral("update or insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, tx_adicional, "
                                  "total, tx_servico, obs, garcom, ip, impressao) values (5001, 201, '10', 'X-BURGER', 3, 10, 2.55, 37.65, 3.75, "
                                  "'SEM SAL', 'JOAO', '192.168.0.12', 0) matching (cd_desc)"));
        b.executar(QStringLiteral("update or insert into mesas_descricao_adicion (idx, cd_desc, cd_pedido, codigo, nome, quant, preco) values "
                                  "(1, 5001, 201, '77', 'BACON', 1, 1.55) matching (idx)"));
        b.executar(QStringLiteral("update or insert into mesas_descricao_adicion (idx, cd_desc, cd_pedido, codigo, nome, quant, preco) values "
                                  "(2, 5001, 201, 'ADICIONAL', 'QUEIJO', 1, 1) matching (idx)"));
        // Stops the test if the reset is incomplete. Without it, a leftover from one case would
        // look like a wrong transfer in the next.
        ASSERT_EQ(tudo(), antes);
        b.pasta().definir(QStringLiteral("DELETAR_COUVERT_TRANSF_MESA"), QString::fromLatin1(c.deletarCouvert));

        std::vector<TLinhaTransferencia> mover;
        for (const auto &[k, q] : c.mover) mover.push_back(linha(k, q));
        // The origin is typed without zeros while the destinations vary between forms such as 8
        // and 009, so both spellings have to reach the same table.
        const TResultadoTransferencia r = Transferir_Itens_Mesa(QStringLiteral("7"), QString::fromLatin1(c.destino), mover);
        ASSERT_TRUE(r.feito) << r.mensagem.toStdString();
        const qint64 destino = pedidoMesa(c.mesaDestino);
        ASSERT_NE(destino, 0);
        EXPECT_EQ(r.cd_pedido_destino, destino);
        // The replacement touches every IP in the text, so an expected row must not use a product
        // code containing those two letters.
        EXPECT_EQ(linhas(destino), QString::fromLatin1(c.chegada).replace(QStringLiteral("IP"), ip));
        const QString origem = QString::fromLatin1(c.origem);
        EXPECT_EQ(r.origemRemovida, origem.isEmpty());
        EXPECT_EQ(linhas(kOrigem), origem);
        // The order row itself has to disappear when the origin is emptied; a changed status would
        // not be enough.
        EXPECT_EQ(b.contar(QStringLiteral("select count(*) from mesas where cd_pedido = 201")), origem.isEmpty() ? 0 : 1);
        // A destination opened by the transfer: "ABERTO", number as a number, no cover, no customer.
        if (c.mesaDestino != 9) {
            EXPECT_TRUE(r.destinoAberto);
            EXPECT_EQ(b.valor(QStringLiteral("select trim(status) || '|' || mesa || '|' || trim(coalesce(nome_cliente, '')) || '|' || "
                                             "trim(operador) from mesas where cd_pedido = %1")
                                  .arg(destino)),
                      QStringLiteral("ABERTO|%1||CAIXA").arg(c.mesaDestino));
        } else {
            // Receiving items does not reopen a table whose bill was asked: it stays in CONTA.
            EXPECT_EQ(b.valor(QStringLiteral("select trim(status) from mesas where cd_pedido = 301")), QStringLiteral("CONTA"));
        }
        // The X-BURGER's additions (also the paid "ADICIONAL") go with it whole; the origin keeps its own.
        const bool burgerMovido = !c.mover.empty() && c.mover.front().first == 5001;
        EXPECT_EQ(b.contar(QStringLiteral("select count(*) from mesas_descricao_adicion where cd_pedido = %1").arg(destino)), burgerMovido ? 2 : 0);
        if (burgerMovido) {
            // The join goes through cd_desc, so the additions must hang on the new item row and
            // not merely on the order. Their quantity stays 1 whether one burger moved or three.
            EXPECT_EQ(b.valor(QStringLiteral("select list(trim(nome) || ':' || cast(quant as numeric(9,2)) || ':' || cast(preco as numeric(9,2)), ' ') "
                                             "from (select a.nome, a.quant, a.preco from mesas_descricao_adicion a join mesas_descricao d on d.cd_desc = a.cd_desc "
                                             "where d.cd_pedido = %1 and d.codigo = '10' order by a.nome)")
                                  .arg(destino)),
                      QStringLiteral("BACON:1.00:1.55 QUEIJO:1.00:1.00"));
        }
        // Partial payments of an emptied origin stay as they were.
        EXPECT_EQ(b.contar(QStringLiteral("select count(*) from pagto_parcial where cd_pedido = 201")), 1);
    }
}

TEST_F(TransferenciaMesa, LinhasDaListaEQuantidadeRespondida) {
    // Items come in key order here: the burger at index 0 and the cover charge at index 3.
    const auto itens = Itens_Transferencia(QStringLiteral("007"));
    ASSERT_EQ(itens.size(), 4u);
    const QString &l = itens[0].texto;
    // Fixed columns: 7 characters of quantity, 100 of description and 20 for the item key, 127 in
    // all.
    EXPECT_EQ(l.size(), 127);
    EXPECT_EQ(l.left(7), QStringLiteral("3      "));
    // Only BACON is shown after the item name. QUEIJO, stored under the code ADICIONAL, is left
    // out of the description.
    EXPECT_EQ(l.mid(7, 100).trimmed(), QStringLiteral("X-BURGER - BACON"));
    EXPECT_EQ(l.mid(107).trimmed(), QStringLiteral("5001"));
    EXPECT_EQ(itens[0].cd_desc, 5001);
    EXPECT_EQ(itens[3].texto.mid(7, 100).trimmed(), QStringLiteral("COUVERT"));
    // Changing the quantity rewrites the first 7 characters and leaves the other columns in place.
    // The description is 16 characters, so 84 blanks fill its 100; the key then ends the line
    // without trailing blanks.
    const TLinhaTransferencia parte = Linha_Com_Quantidade(itens[0], *Currency::parse("1,5"));
    EXPECT_EQ(parte.texto.left(7), QStringLiteral("1,5    "));
    EXPECT_EQ(parte.texto.mid(7), QStringLiteral("X-BURGER - BACON") + QString(84, QLatin1Char(' ')) + QStringLiteral("5001"));

    b.pasta().definir(QStringLiteral("DELETAR_COUVERT_TRANSF_MESA"), QStringLiteral("1"));
    // With the setting at 1 the cover charge is left out, so 3 of the 4 items remain.
    EXPECT_EQ(Itens_Transferencia(QStringLiteral("7")).size(), 3u);
    EXPECT_TRUE(Itens_Transferencia(QStringLiteral("12")).empty());
    // Numbers come padded to three digits, and a table in CONTA counts as open along with one in
    // ABERTO.
    EXPECT_EQ(Numeros_Mesas_Abertas(), (QStringList{QStringLiteral("007"), QStringLiteral("009")}));

    const Currency tres = Currency::fromUnits(3);
    // An answer above zero and within the 3 units available is taken, with a comma for decimals.
    // Text, an empty answer, zero, a negative or 4 all give the full 3. Expected values are
    // written with a point and parsed that way.
    const std::pair<const char *, const char *> respostas[] = {{"2", "2"}, {"0,5", "0.5"}, {"abc", "3"}, {"4", "3"}, {"0", "3"}, {"-1", "3"}, {"", "3"}};
    for (const auto &[resposta, esperado] : respostas)
        EXPECT_EQ(Quantidade_Transferir(tres, QString::fromLatin1(resposta)), *Currency::parse(esperado, '.')) << resposta;
}

TEST_F(TransferenciaMesa, RecusasNaoEscrevemNada) {
    const QString antes = tudo();
    // One of the two juices is a move that would be possible, so each refusal below comes from the
    // table numbers and not from the item.
    const std::vector<TLinhaTransferencia> um = {linha(5002, "1")};
    // A destination that is no number is the refusal here that comes with a message; the pairs
    // below are refused without any.
    TResultadoTransferencia r = Transferir_Itens_Mesa(QStringLiteral("7"), QStringLiteral("abc"), um);
    EXPECT_EQ(r.recusa, TRecusaTransferencia::DestinoInvalido);
    EXPECT_EQ(r.mensagem, QStringLiteral("Informe o número da mesa destino."));
    // The same table however written, numbers off the map, an origin that is no number.
    const std::pair<const char *, const char *> silenciosas[] = {{"7", "007"}, {"007", "7,0"}, {"7", "271"}, {"7", "0"}, {"x", "8"}, {"300", "8"}};
    for (const auto &[o, d] : silenciosas) {
        r = Transferir_Itens_Mesa(QString::fromLatin1(o), QString::fromLatin1(d), um);
        EXPECT_EQ(r.recusa, TRecusaTransferencia::Silenciosa) << o << " -> " << d;
        EXPECT_FALSE(r.feito);
    }
    EXPECT_EQ(tudo(), antes);
}

TEST_F(TransferenciaMesa, FalhaNoMeioDeixaAsDuasMesasComoEstavam) {
    const QString antes = tudo();
    // The second moved row cannot be written.
    b.executar(QStringLiteral("alter table mesas_descricao add constraint ck_teste_falha check (impressao <> 1 or codigo <> '20')"));
    EXPECT_THROW(Transferir_Itens_Mesa(QStringLiteral("7"), QStringLiteral("8"), {linha(5001, "1"), linha(5002, "2"), linha(5003, "1")}),
                 ErroBanco);
    // Dropped before the second half, so that the refusal there can only come from the missing
    // quantity.
    b.executar(QStringLiteral("alter table mesas_descricao drop constraint ck_teste_falha"));
    EXPECT_EQ(tudo(), antes);
    // Table 8 was free, so its opening has to be undone together with the item rows.
    EXPECT_EQ(pedidoMesa(8), 0);
    // An item another workstation took away meanwhile stops the move as well.
    b.executar(QStringLiteral("update mesas_descricao set qtd = 1 where cd_desc = 5002"));
    const QString depois = tudo();
    // A shortage is reported through the result, unlike the database failure above, which arrives
    // as an exception.
    EXPECT_FALSE(Transferir_Itens_Mesa(QStringLiteral("7"), QStringLiteral("8"), {linha(5001, "1"), linha(5002, "2")}).feito);
    EXPECT_EQ(tudo(), depois);
}

// Adds the floor map on top of the seeded tables, for tests that go through F8.
class TransferenciaTela : public TransferenciaMesa {
protected:
    Tform_mesas *mapa = nullptr;
    void SetUp() override {
        // The tables must be seeded before the map is obtained and shown, so that it has them to
        // display.
        TransferenciaMesa::SetUp();
        mapa = Form_Mesas();
        mapa->show();
    }
};

TEST_F(TransferenciaTela, F8MoveParteDoItemEAbreODestinoNoMapa) {
    // Reads the tile's palette at each call, so the same lambda gives the colour before and after
    // the transfer.
    const auto cor = [&](const char *m) { return mapa->Tile(QString::fromLatin1(m))->palette().color(QPalette::Window); };
    EXPECT_EQ(cor("008"), QColor(149, 0, 0));
    // The origin on screen, as the operator had it when pressing F8.
    mapa->Combo_Mesa->setEditText(QStringLiteral("7"));
    // Setting the text in code moves no focus, so the exit handler is called directly to load the
    // table.
    mapa->Combo_MesaExit();
    ASSERT_EQ(mapa->DBGrid1->rowCount(), 4);
    const QString totalAntes = mapa->lb_total->text();
    QStringList vistos;
    // The handler is registered before F8 is pressed and acts on the screen when it opens. What it
    // sees goes into vistos and is compared after the key press.
    Quando_Abrir<Tform_transferencia_mesa>([&](Tform_transferencia_mesa &f) {
        vistos << f.combo_origem->currentText() << QString::number(f.list_origem->count());
        // Replaces the quantity prompt with a fixed answer of 1, so no dialog waits for input.
        f.Pedir_Quantidade = [] { return std::optional<QString>(QStringLiteral("1")); };
        f.list_origem->setCurrentRow(0);
        f.Panel1->click();
        // The burger's line left the origin list although only 1 of its 3 units was chosen, so row
        // 0 is now the next item.
        f.list_origem->setCurrentRow(0);  // the juice: 2 units, the answer 1 of them
        f.Panel1->click();
        // Two lines remain at the origin. The first 20 characters of the destination line are the
        // 7 of the quantity and 13 of the description, hence the cut at BA.
        vistos << QString::number(f.list_origem->count()) << f.list_destino->item(0)->text().left(20).trimmed();
        f.combo_destino->setEditText(QStringLiteral("8"));
        f.resize(1100, 520);
        Fotografar(f, QStringLiteral("transferencia_mesa.png"));
        // "<<" starts over, ">>" takes all; back to the two chosen lines for the confirmation.
        f.Panel2->click();
        // Panel2 has put everything on the destination side: 4 lines there and 0 at the origin.
        vistos << QString::number(f.list_destino->count()) << QString::number(f.list_origem->count());
        // Panel3 undoes it: 0 lines at the destination and all 4 back at the origin.
        f.Panel3->click();
        vistos << QString::number(f.list_destino->count()) << QString::number(f.list_origem->count());
        // Only the burger is chosen for the confirmation, so table 8 ends up with a single row and
        // the juice stays at the origin.
        f.list_origem->setCurrentRow(0);
        f.Panel1->click();
        f.combo_destino->setEditText(QStringLiteral("8"));
        f.Button1->click();
    });
    QTest::keyClick(mapa, Qt::Key_F8);
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("007"), QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("1      X-BURGER - BA"),
                                   QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("4")}));
    EXPECT_EQ(linhas(pedidoMesa(8)), QStringLiteral("10:1.00:12.55:1.25:1:") + kIpA);
    EXPECT_EQ(cor("008"), QColor(0, 128, 0));
    // The origin's grid and totals show what it holds now, without a click on its tile.
    EXPECT_EQ(mapa->Combo_Mesa->currentText(), QStringLiteral("007"));
    // The expected row count is read from the database, so the check is that the grid agrees with
    // what is stored.
    const int linhasOrigem = b.valor(QStringLiteral("select count(*) from mesas_descricao where cd_pedido = %1").arg(kOrigem)).toInt();
    EXPECT_EQ(mapa->DBGrid1->rowCount(), linhasOrigem);
    const QString totalDepois = mapa->lb_total->text();
    EXPECT_NE(totalDepois, totalAntes);
    // The destination shows its new contents when its tile is chosen.
    QTest::mouseClick(mapa->Tile(QStringLiteral("008")), Qt::LeftButton);
    EXPECT_EQ(mapa->DBGrid1->rowCount(), 1);
    // One burger with its extras is 12.55 and its service charge 1.25, together 13.80.
    EXPECT_EQ(mapa->lb_total->text(), QStringLiteral("TOTAL R$ 13,80"));
}

// ---- a table another workstation is closing

constexpr qint64 kPedidoEmFechamento = 701;  // table 17, claimed by the other workstation
constexpr qint64 kPedidoLivre = 702;         // table 18

// Both workstations call this, each with its own address. The tests on the server database do not
// use the fixture, so the session values and table labels have to be set here.
void prepararEstacaoServidor(const QString &ip) {
    Variaveis().principal.IP_Estacao = ip;
    Variaveis().principal.IP_Nome_Estacao = ip + QStringLiteral("caixa");
    Operador().Usuario_Nome = QStringLiteral("CAIXA");
    Salao().Rotulo_Mesa = QStringLiteral("da MESA");
    Salao().Titulo_Mesa = QStringLiteral("MESA");
}

// The other workstation opened the closing screen of table 17 and stays there.
[[maybe_unused]] const bool kFechando = SegundaEstacao::Registrar("FechandoAMesaDezessete", [] {
    prepararEstacaoServidor(kIpB);
    // The reservation must come back as Livre, meaning nobody held the table before. It is made in
    // its own unit of work.
    ASSERT_TRUE(Executar_Unidade([] { return Reservar_Fechamento(Modulo_Fechamento::Mesa, kPedidoEmFechamento) == TEstadoReserva::Livre; }));
    // Signalled only once the reservation is made; the wait that follows keeps this workstation
    // alive, still holding it, until the main test has finished checking.
    SegundaEstacao::Sinalizar(QStringLiteral("fechando"));
    ASSERT_TRUE(SegundaEstacao::Aguardar(QStringLiteral("fim")));
});

TEST(TransferenciaEstacoes, MesaEmFechamentoNoutraEstacaoERecusadaAoAbrirATela) {
    // Two workstations have to see the same data and each other's reservation, hence a server
    // database instead of the fixture's.
    BancoServidorTeste banco(QStringLiteral("transferencia_fechamento.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    for (const auto &[pedido, mesa] : {std::pair{kPedidoEmFechamento, 17}, std::pair{kPedidoLivre, 18}})
        Executar_Comando(QStringLiteral("insert into mesas (cd_pedido, mesa, status, PED_ELETRONICO) values (?, ?, 'ABERTO', 0)"), {pedido, mesa});
    Executar_Comando(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, total) values "
                                    "(7001, 701, '10', 'X-BURGER', 2, 10, 20)"));
    Executar_Comando(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, total) values "
                                    "(7002, 702, '20', 'SUCO', 1, 6, 6)"));
    SegundaEstacao outra(QStringLiteral("FechandoAMesaDezessete"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    // The transfer screen must not open before table 17 is reserved, or it would be offered like
    // any other.
    ASSERT_TRUE(outra.Esperar_Sinal(QStringLiteral("fechando"))) << outra.saida();

    prepararEstacaoServidor(kIpA);
    dialogosTeste().limpar();
    const QString recusa = QStringLiteral("MESA em fechamento em outra estação.");
    {
        // The screen opens on table 18, the first whose items may move, without a word of 17.
        Tform_transferencia_mesa f;
        f.show();
        // Table 17 is still in the combo, at index 0, but the screen skips it when choosing its
        // starting table.
        EXPECT_EQ(f.combo_origem->currentText(), QStringLiteral("018"));
        EXPECT_TRUE(dialogosTeste().textos().isEmpty());
        EXPECT_EQ(f.list_origem->count(), 1);
        // Table 17 chosen: refused there, nothing of it listed to move.
        f.combo_origem->setCurrentIndex(0);
        // Changing the index in code does not count as a user's choice in Qt, so the click handler
        // is called directly.
        f.combo_origemClick();
        EXPECT_EQ(dialogosTeste().textos(), QStringList{recusa});
        EXPECT_EQ(f.list_origem->count(), 0);
        // Taking everything from an empty origin list must leave the destination empty as well, so
        // table 17's items cannot get in this way.
        f.Panel2->click();
        EXPECT_EQ(f.list_destino->count(), 0);
    }
    // "Confirmar" still refuses it, with the same words.
    TLinhaTransferencia l;
    // Calls the transfer directly, without the screen, to show that the reservation is checked
    // there too. The item and quantity are valid and table 18 is open, so only the reservation can
    // refuse it.
    l.cd_desc = 7001;
    l.qtd = Currency::fromUnits(2);
    const TResultadoTransferencia r = Transferir_Itens_Mesa(QStringLiteral("17"), QStringLiteral("18"), {l});
    EXPECT_FALSE(r.feito);
    EXPECT_EQ(r.mensagem, recusa);
    EXPECT_EQ(Abrir_Consulta(QStringLiteral("select cd_pedido from mesas_descricao where cd_desc = 7001"))->Fields(0).AsLargeInt(),
              kPedidoEmFechamento);
    {
        // With table 17 the only one open, the map's F8 says so and no transfer screen opens.
        Executar_Comando(QStringLiteral("update mesas set status = 'FECHADO' where cd_pedido = ?"), {kPedidoLivre});
        dialogosTeste().limpar();
        bool abriu = false;
        // The handle is kept so the handler can be cancelled. It is registered as optional because
        // the expected outcome is that it never runs.
        TratadorJanela tela = Quando_Abrir<Tform_transferencia_mesa>(
            [&abriu](Tform_transferencia_mesa &f) {
                abriu = true;
                // If the screen did open, this closes it, so the test fails on abriu instead of
                // waiting.
                f.reject();
            },
            UsoTratador::Opcional);  // it must not open
        Tform_mesas *mapa = Form_Mesas();
        mapa->show();
        QTest::keyClick(mapa, Qt::Key_F8);
        EXPECT_FALSE(abriu);
        EXPECT_EQ(dialogosTeste().textos(), QStringList{recusa});
        // Cancelled before the block ends, because the handler refers to the local abriu.
        tela.cancelar();
        mapa->hide();
    }
    // Sent only after the last check, since the other workstation holds the reservation until this
    // signal.
    outra.Dar_Sinal(QStringLiteral("fim"));
    ASSERT_TRUE(outra.Terminar()) << outra.saida();
    dialogosTeste().limpar();
}

TEST_F(TransferenciaTela, SemMesaAbertaDizEFecha) {
    // The orders are closed in the database after the map is already on screen, so F8 has to look
    // at the current state and not at what the map showed.
    b.executar(QStringLiteral("update mesas set status = 'FECHADO'"));
    QTest::keyClick(mapa, Qt::Key_F8);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Nenhuma mesa aberta.")));
}

} // namespace
