// Cancelling items of a table: partial and whole cancellations with the launch's arithmetic, the
// cancellation record rewritten by a repeated cancellation, the last item taking the table and its
// partial payments away, an error part-way leaving nothing; and on the map, the permission, the
// reason, the quantity asked until it is a number, and a ticket after every cancellation.

#include "../printing/tickets_dados.h"
#include "sales/apoio_salao.h"
#include "cash_finance/apoio_caixa.h"
#include "floor/cancelamento_mesa.h"
#include "sales/lancamento_mesa.h"
#include "sales/salao.h"
#include "floor/telas.h"
#include "floor/unit_mesas.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/unit_senha.h"
#include "shell/operadores/usuarios.h"
#include "support/dialogos_teste.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <deque>

namespace {

// Launches items on a table with Lancar_Item_Mesa, cancels them and reads every effect back from
// the database as text joined by bars. The launch comes first, because the cd_desc it returns is
// the key by which an item is cancelled and its rows are found again. One fixture calls
// Cancelar_Item_Mesa directly; the derived one reaches the cancellation through the Delete key on
// the map's grid, with the password, the confirmation and the typed answers supplied by the test.
// Both depend on the global workstation, movement date and operator set in SetUp, which end up in
// the cancellation record.
class CancelamentoMesa : public ::testing::Test {
protected:
    BancoSalao b;
    void SetUp() override {
        Preencher_Setores(b);
        Configurar_Impressoras(b);
        // Runs before the pizza is inserted, so that the pizza keeps its own flag of 0 while the
        // products already there are charged the service.
        b.executar(QStringLiteral("update produtos set venda = 12.35, cobrar_taxa_servico = 1"));
        b.executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, venda, cobrar_taxa_servico, grupo) "
                                  "values (99, 'PIZZA', 'PIZZA GRANDE', 40, 0, 'PIZZAS')"));
        b.pasta().definir(QStringLiteral("LANCAMENTO_SEM_GARCOM"), QStringLiteral("1"));
        Variaveis().principal.IP_Estacao = kIpA;
        // A fixed day, because the expected records spell it out as 2026-03-05.
        Variaveis().movimento.Data_Movimento = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
        Operador().Usuario_Nome = QStringLiteral("CAIXA");
    }
    // Takes quantity and price as the operator types them, with a decimal comma. A refused launch
    // is reported with its message but does not stop the test, since gtest's ASSERT macros cannot
    // be used in a function that returns a value.
    TResultadoLancamento lancar(const char *mesa, const char *codigo, const char *qtd, const char *unitario,
                                std::vector<TOpcionalEscolhido> extras = {}) {
        TLancamentoMesa l;
        l.mesa = QString::fromLatin1(mesa);
        l.codigo = QString::fromLatin1(codigo);
        l.quantidade = QString::fromLatin1(qtd);
        l.unitario = QString::fromLatin1(unitario);
        l.garcom = QStringLiteral("JOAO");
        l.opcionais = std::move(extras);
        const TResultadoLancamento r = Lancar_Item_Mesa(l);
        EXPECT_TRUE(r.lancado) << r.mensagem.toStdString();
        return r;
    }
    // Gives quantity, total and service charge, as in "2.00|24.70|2.46". The casts fix two
    // decimals so that the text can be compared, and a removed item compares equal to an empty
    // string.
    QString item(qint64 cd_desc) {
        return b.valor(QStringLiteral("select cast(qtd as numeric(9,2)) || '|' || cast(total as numeric(9,2)) || '|' || "
                                      "cast(tx_servico as numeric(9,2)) from mesas_descricao where cd_desc = %1")
                           .arg(cd_desc));
    }
    // Gives the record in the order reason, table, code, cancelled quantity, unit price, total
    // before the cancellation, waiter, operator, day, order. Tests that compare only the beginning
    // rely on this order.
    QString excluido(qint64 cd_desc) {
        return b.valor(QStringLiteral("select trim(motivo) || '|' || trim(mesa) || '|' || trim(codigo) || '|' || "
                                      "cast(quant as numeric(9,2)) || '|' || cast(unitario as numeric(9,2)) || '|' || "
                                      "cast(total as numeric(9,2)) || '|' || trim(garcom_nome) || '|' || trim(operador) || '|' || "
                                      "data_movimento || '|' || cd_pedido from itens_excluidos where cd_desc = %1")
                           .arg(cd_desc));
    }
    int contar(const QString &sql) { return b.contar(sql); }
};

// Each case runs on a table of its own, from 21 up, beside a second item that must come through
// untouched.
TEST_F(CancelamentoMesa, ParcialETotalComAContaDoLancamento) {
    // The two extras add 2.05 + 0.50 = 2.55 to each unit, so two units at 10.00 cost 25.10 and one
    // costs 12.55.
    const std::vector<TOpcionalEscolhido> extras = {
        {QStringLiteral("A1"), QStringLiteral("BACON"), Currency::fromUnits(1), Currency::fromCents(205)},
        {QStringLiteral("ADICIONAL"), QStringLiteral("OVO"), Currency::fromUnits(1), Currency::fromCents(50)}};
    struct Caso {
        const char *nome, *codigo, *qtd, *unitario;
        bool comExtras;
        const char *cancelar;
        // Value given to PIZZA_COBRAR_TX_SERVICO before the launch, so that launch and
        // cancellation work under the same setting.
        const char *pizzaCobra;
        const char *depois;    // qtd|total|tx_servico, empty when the item is gone
        const char *registro;  // QUANT and former total in ITENS_EXCLUIDOS
    };
    // The record holds the cancelled quantity, the unit price without extras and the total before
    // the cancellation: one of three at 12.35 gives 1.00, 12.35 and 37.05. The charge left on two
    // units is 2.46, not the 2.47 that ten per cent of 24.70 would give, so the cents matter here.
    // Asking for more than the item has, 5 of 2, cancels just the 2, and zero means the whole
    // item.
    const Caso casos[] = {
        {"um de três", "10", "3", "12,35", false, "1", "1", "2.00|24.70|2.46", "1.00|12.35|37.05"},
        {"um de dois com extras", "10", "2", "10,00", true, "1", "1", "1.00|12.55|1.25", "1.00|10.00|25.10"},
        {"mais que o item", "10", "2", "12,35", false, "5", "1", "", "2.00|12.35|24.70"},
        {"zero", "10", "2", "12,35", false, "0", "1", "", "2.00|12.35|24.70"},
        {"meio", "10", "1,5", "10,00", false, "0,5", "1", "1.00|10.00|1.00", "0.50|10.00|15.00"},
        // A pizza keeps (or not) its charge by its setting, not by its register's flag.
        {"pizza cobrada", "PIZZA", "2", "40,00", false, "1", "1", "1.00|40.00|4.00", "1.00|40.00|80.00"},
        {"pizza sem taxa", "PIZZA", "2", "40,00", false, "1", "0", "1.00|40.00|0.00", "1.00|40.00|80.00"},
    };
    int mesa = 20;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        b.pasta().definir(QStringLiteral("PIZZA_COBRAR_TX_SERVICO"), QString::fromLatin1(c.pizzaCobra));
        const QByteArray m = QByteArray::number(++mesa);
        const TResultadoLancamento outro = lancar(m.constData(), "11", "1", "5,00");  // keeps the table open
        const TResultadoLancamento r = lancar(m.constData(), c.codigo, c.qtd, c.unitario,
                                              c.comExtras ? extras : std::vector<TOpcionalEscolhido>{});
        // The table is passed as "21", without padding, and the record keeps it as passed; the
        // next test passes "040" and finds "040".
        const TResultadoCancelamento x =
            Cancelar_Item_Mesa({r.cd_desc, Texto_Para_Moeda(QString::fromLatin1(c.cancelar)).value(), QStringLiteral("ERRADO"),
                                QString::fromLatin1(m)});
        ASSERT_TRUE(x.feito);
        EXPECT_FALSE(x.mesaRemovida);
        const bool inteiro = QByteArray(c.depois).isEmpty();
        // The item row goes only when nothing is left of it; otherwise it stays with the reduced
        // values.
        EXPECT_EQ(x.itemRemovido, inteiro);
        EXPECT_EQ(item(r.cd_desc), QString::fromLatin1(c.depois));
        const QStringList reg = QString::fromLatin1(c.registro).split(QLatin1Char('|'));
        EXPECT_EQ(excluido(r.cd_desc), QStringLiteral("ERRADO|%1|%2|%3|%4|%5|JOAO|CAIXA|2026-03-05|%6")
                                           .arg(QString::fromLatin1(m), QString::fromLatin1(c.codigo), reg[0], reg[1], reg[2])
                                           .arg(r.cd_pedido));
        // Reservation, extras and monitor row follow the item.
        const QString resto = inteiro ? QStringLiteral("0") : QString::fromLatin1(c.depois).section(QLatin1Char('|'), 0, 0);
        // Summed with a default of zero, so that a reservation whose rows are gone reads as 0 and
        // is compared as a number.
        EXPECT_EQ(b.valor(QStringLiteral("select coalesce(sum(cast(quantidade as numeric(9,2))), 0) from mesa_descricao_temp "
                                         "where cd_desc = %1")
                              .arg(r.cd_desc))
                      .toDouble(),
                  resto.toDouble());
        // A partial cancellation leaves the remaining quantity on the monitor with pronto 0. A
        // whole one keeps the row, with the cancelled quantity and pronto 7: "2.00|7" for the item
        // of two.
        EXPECT_EQ(b.valor(QStringLiteral("select cast(quantidade as numeric(9,2)) || '|' || pronto from monitor_producao where cd_desc = %1")
                              .arg(r.cd_desc)),
                  inteiro ? QStringLiteral("%1|7").arg(QString::fromLatin1(c.registro).section(QLatin1Char('|'), 0, 0))
                          : resto + QStringLiteral("|0"));
        // Both extras stay with the item, since one unit is still on the table.
        if (c.comExtras) {
            EXPECT_EQ(contar(QStringLiteral("select count(*) from mesas_descricao_adicion where cd_desc = %1").arg(r.cd_desc)), 2);
        }
        EXPECT_EQ(contar(QStringLiteral("select count(*) from mesas_descricao where cd_desc = %1").arg(outro.cd_desc)), 1);
    }
}

// Table 40 gets two items of 3 units at 10.00, and the second is cancelled in steps: 1, 1, then
// the rest.
TEST_F(CancelamentoMesa, SegundaVezReescreveORegistroEUltimoItemLevaAMesa) {
    const TResultadoLancamento couvert = lancar("40", "10", "3", "10,00");
    // The first item is recoded after its launch; under this code it still counts as an item that
    // holds the table.
    b.executar(QStringLiteral("update mesas_descricao set codigo = '999991' where cd_desc = %1").arg(couvert.cd_desc));
    const TResultadoLancamento r = lancar("40", "10", "3", "10,00");
    b.executar(QStringLiteral("insert into pagto_parcial (cd_desc, cd_pedido, forma_pagamento, valor) values (1, %1, 'DINHEIRO', 5)")
                   .arg(r.cd_pedido));
    Cancelar_Item_Mesa({r.cd_desc, Currency::fromUnits(1), QStringLiteral("PRIMEIRO"), QStringLiteral("040")});
    Cancelar_Item_Mesa({r.cd_desc, Currency::fromUnits(1), QStringLiteral("SEGUNDO"), QStringLiteral("040")});
    EXPECT_EQ(contar(QStringLiteral("select count(*) from itens_excluidos where cd_desc = %1").arg(r.cd_desc)), 1);
    // The single record describes the latest cancellation only: 1 unit, with 20.00 as the total
    // before it, because the first had already brought 30.00 down to 20.00.
    EXPECT_TRUE(excluido(r.cd_desc).startsWith(QStringLiteral("SEGUNDO|040|10|1.00|10.00|20.00|")));
    // The rest of the item goes; the cover item keeps the table open.
    TResultadoCancelamento x = Cancelar_Item_Mesa({r.cd_desc, Currency{}, QString(), QStringLiteral("040")});
    EXPECT_TRUE(x.itemRemovido);
    EXPECT_FALSE(x.mesaRemovida);
    EXPECT_EQ(contar(QStringLiteral("select count(*) from mesas where cd_pedido = %1").arg(r.cd_pedido)), 1);
    // The last one takes the order and its partial payments away (not "FECHADO": gone).
    x = Cancelar_Item_Mesa({couvert.cd_desc, Currency::fromUnits(9), QString(), QStringLiteral("040")});
    // Nine asked of an item of three takes the three, and with no item left the table goes too.
    EXPECT_TRUE(x.mesaRemovida);
    EXPECT_EQ(contar(QStringLiteral("select count(*) from mesas where cd_pedido = %1").arg(r.cd_pedido)), 0);
    EXPECT_EQ(contar(QStringLiteral("select count(*) from pagto_parcial where cd_pedido = %1").arg(r.cd_pedido)), 0);
    // An item that is gone cancels nothing.
    EXPECT_FALSE(Cancelar_Item_Mesa({r.cd_desc, Currency::fromUnits(1), QString(), QStringLiteral("040")}).feito);
}

// The item is the only one on its table, so its cancellation goes on to remove the partial
// payments, where the dropped table makes it fail. The item, its reservation and the order must
// then stand as before, with no cancellation record.
TEST_F(CancelamentoMesa, ErroNoMeioNaoDeixaNada) {
    const TResultadoLancamento r = lancar("41", "10", "1", "10,00");
    b.executar(QStringLiteral("drop table pagto_parcial"));
    EXPECT_ANY_THROW(Cancelar_Item_Mesa({r.cd_desc, Currency{}, QStringLiteral("X"), QStringLiteral("041")}));
    EXPECT_EQ(item(r.cd_desc), QStringLiteral("1.00|10.00|1.00"));
    EXPECT_EQ(contar(QStringLiteral("select count(*) from itens_excluidos")), 0);
    EXPECT_EQ(contar(QStringLiteral("select count(*) from mesa_descricao_temp where cd_desc = %1").arg(r.cd_desc)), 1);
    EXPECT_EQ(contar(QStringLiteral("select count(*) from mesas where cd_pedido = %1").arg(r.cd_pedido)), 1);
}

// ---- on the map

class CancelamentoNoMapa : public CancelamentoMesa {
protected:
    // The supervisor is stored with the code "3.1." before the map is created; the current
    // operator stays CAIXA, so the map has to ask for a password.
    void SetUp() override {
        CancelamentoMesa::SetUp();
        TDadosOperador d;
        d.nome = QStringLiteral("Gerente");
        d.senha = QStringLiteral("99");
        d.codigos << QStringLiteral("3.1.");
        ASSERT_TRUE(Gravar_Operador(d).has_value());
        Reiniciar_Salao();
        dialogosTeste().limpar();
        f = Form_Mesas();
        // Stands in for the text prompt: it notes each question and hands out the queued answers
        // in order. An empty queue answers as a cancelled prompt. Since the map repeats the
        // quantity question until it gets a number, a test must queue a number for it or the
        // questions would not end.
        f->Pedir_Texto = [this](const QString &prompt) -> std::optional<QString> {
            perguntas << prompt;
            if (respostas.empty()) return std::nullopt;
            auto r = respostas.front();
            respostas.pop_front();
            return r;
        };
    }
    void TearDown() override { Reiniciar_Salao(); }
    // The prompt answered with the supervisor's password (or a wrong one).
    void senha(const char *s) {
        Quando_Abrir<Tform_senha>([s](Tform_senha &p) {
            p.espera_ms = 0;
            QTest::keyClicks(p.edit_senha, QString::fromLatin1(s));
            QTest::keyClick(p.edit_senha, Qt::Key_Return);
        });
    }
    void apagarLinha(int linha) {
        f->DBGrid1->setCurrentCell(linha, 0);
        QTest::keyClick(f->DBGrid1, Qt::Key_Delete);
    }
    Tform_mesas *f = nullptr;
    QStringList perguntas;
    std::deque<std::optional<QString>> respostas;
};

// Follows one table through refusals, a partial cancellation and its emptying. The steps build on
// one another, so their order matters.
TEST_F(CancelamentoNoMapa, SenhaMotivoQuantidadeETicketACadaVez) {
    lancar("7", "11", "1", "10,00");
    const TResultadoLancamento r = lancar("7", "10", "3", "12,35");
    f->show();
    f->Combo_Mesa->setEditText(QStringLiteral("7"));
    f->Combo_MesaExit();
    ASSERT_EQ(f->DBGrid1->rowCount(), 2);  // newest first
    EXPECT_EQ(f->DBGrid1->item(0, 0)->data(Qt::UserRole).toLongLong(), r.cd_desc);
    // Created after the launches, so that the tickets counted are those of the cancellations.
    SaidaTicketsTeste saida;

    // A wrong password: nothing asked, nothing written.
    senha("11");
    apagarLinha(0);
    EXPECT_TRUE(perguntas.isEmpty());
    EXPECT_EQ(contar(QStringLiteral("select count(*) from itens_excluidos")), 0);

    // No to the confirmation: nothing.
    senha("99");
    // The confirmation comes after the password and before the reason, so a refusal leaves the
    // list of questions empty.
    dialogosTeste().responder(false);
    apagarLinha(0);
    EXPECT_TRUE(perguntas.isEmpty());

    // The quantity is asked again until it is a number; the reason may be cancelled.
    senha("99");
    dialogosTeste().responder(true);
    // In order: the reason cancelled, then the quantity as a text that is no number, cancelled,
    // and finally 1. Cancelling the reason does not stop the cancellation.
    respostas = {std::nullopt, QStringLiteral("x"), std::nullopt, QStringLiteral("1")};
    apagarLinha(0);
    EXPECT_EQ(perguntas, (QStringList{QStringLiteral("Informe o motivo do cancelamento: "), QStringLiteral("Informe a quantidade:"),
                                      QStringLiteral("Informe a quantidade:"), QStringLiteral("Informe a quantidade:")}));
    EXPECT_EQ(item(r.cd_desc), QStringLiteral("2.00|24.70|2.46"));
    // One ticket in all, so the wrong password and the refused confirmation printed nothing.
    ASSERT_EQ(saida.tickets.size(), 1u);
    EXPECT_EQ(saida.tickets[0].impressora, QStringLiteral("caixa"));
    EXPECT_TRUE(saida.tickets[0].lista(QStringLiteral("X-BURGER")));
    // 24.70 left of this item plus 10.00 of the other.
    EXPECT_EQ(f->lb_sub->toolTip(), QStringLiteral("34,70"));

    // The whole rest, then the other item: the table is free and red again.
    for (int i = 0; i < 2; ++i) {
        senha("99");
        dialogosTeste().responder(true);
        // The typed 0 cancels all of row 0: first the 2 units left of the newest item, then the
        // older one, which has moved up to row 0.
        respostas = {QStringLiteral("MOTIVO"), QStringLiteral("0")};
        apagarLinha(0);
    }
    EXPECT_EQ(saida.tickets.size(), 3u);
    EXPECT_EQ(f->DBGrid1->rowCount(), 0);
    EXPECT_EQ(contar(QStringLiteral("select count(*) from mesas where cd_pedido = %1").arg(r.cd_pedido)), 0);
    // The map finds the tile by the three-digit number, though the table was typed as 7.
    EXPECT_EQ(f->Tile(QStringLiteral("007"))->palette().color(QPalette::Window), QColor(149, 0, 0));
    f->hide();
}

} // namespace
