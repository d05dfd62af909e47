// The board's computed texts and the app inbox's row colours, from the rules of each column, on
// rows given field by field.

#include "order_board/quadro_pedidos.h"


#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

// Turns a literal map into the field reader the board's functions take, so a row needs no dataset
// behind it. A column left out of the map comes through as a TCampo holding an invalid QVariant,
// which is how these tests express a field with nothing in it. The map is captured by value, so
// the reader keeps its own copy even when the argument is a temporary.
TCampoLinha linha(const QVariantMap &m) {
    // The requested name is upper-cased before the lookup, but the map's keys are not. Keys in the
    // test rows must therefore be written in capitals, or the field silently reads as empty.
    return [m](const QString &nome) { return TCampo(nome, m.value(nome.toUpper())); };
}

// A fixed clock keeps the results independent of the day the tests run. The tables that use it
// hold no elapsed times; those cases bring their own clock.
const QDateTime kAgora(QDate(2026, 3, 5), QTime(21, 15, 30));

} // namespace

// The same iFood row gives two different totals depending on the tab. Production and iFood take
// the benefit off, 50.00 + 6.00 - 10.00 = 46.00, while the all, late and scheduled tabs leave it
// in and show 56.00. The app tab adds its own pair of columns, 1234.50 + 7.00 = 1241.50.
TEST(TextosQuadro, TotaisPorConsultaComESemBeneficio) {
    // Amounts given as text with a decimal point must be read as numbers and come out with a
    // decimal comma.
    const QVariantMap ifood{{"SUBTOTAL", "50.00"}, {"TX_ENTREGA", "6.00"}, {"BENEFITS_VALUE", "10.00"}};
    // SUBTOTAL is a decoy here: the app tab's subtotal line has to come from TOTAL, so a result of
    // R$ 1,00 would mean the wrong column was read.
    const QVariantMap app{{"TOTAL", 1234.5}, {"VALOR_TAXA_ENTREGA", 7.0}, {"SUBTOTAL", "1.00"}};
    struct Caso {
        int aba;
        QVariantMap linha;
        const char *esperado;
    } casos[] = {
        {Aba_Producao, ifood, "SubTotal R$ 50,00\r\nTaxa R$ 6,00\r\nTotal R$ 46,00\r\n"},
        {Aba_Ifood, ifood, "SubTotal R$ 50,00\r\nTaxa R$ 6,00\r\nTotal R$ 46,00\r\n"},
        {Aba_Todos, ifood, "SubTotal R$ 50,00\r\nTaxa R$ 6,00\r\nTotal R$ 56,00\r\n"},
        {Aba_Atraso, ifood, "SubTotal R$ 50,00\r\nTaxa R$ 6,00\r\nTotal R$ 56,00\r\n"},
        {Aba_Agendados, ifood, "SubTotal R$ 50,00\r\nTaxa R$ 6,00\r\nTotal R$ 56,00\r\n"},
        {Aba_App, app, "SubTotal R$ 1.234,50\r\nTaxa R$ 7,00\r\nTotal R$ 1.241,50\r\n"},
        // Nothing stored: zeros, never a blank.
        {Aba_Saiu, {}, "SubTotal R$ 0,00\r\nTaxa R$ 0,00\r\nTotal R$ 0,00\r\n"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.aba);
        EXPECT_EQ(Texto_Calculado(c.aba, QStringLiteral("autoTotais"), linha(c.linha), kAgora), QString::fromUtf8(c.esperado));
    }
}

// Covers three rules that depend on the tab. The ready count divides by ITENS_TOTAL, and falls
// back to TOTAL_ITENS when that is zero: 1 of 2 stays "1/2" although TOTAL_ITENS is 4. The
// courier's change is the note less subtotal and fee, 100.00 - (62.50 + 5.00) = 32.50; a note of
// zero adds no lines, and the delivered tab shows the name alone even with a note of 50. The
// street type is matched as a whole word, so "Ruana" still gets "Rua" in front.
TEST(TextosQuadro, ItensProntosEntregadorComTrocoEEnderecos) {
    struct Caso {
        int aba;
        const char *coluna;
        QVariantMap linha;
        const char *esperado;
    } casos[] = {
        // None ready of four items that need no preparation: read as none of four, never a bare
        // "4" that looks like four ready.
        {Aba_Producao, "autoItens_Prontos", {{"ITENS_PRONTOS", 0}, {"ITENS_TOTAL", 0}, {"TOTAL_ITENS", 4}}, "0/4"},
        {Aba_Producao, "autoItens_Prontos", {{"ITENS_PRONTOS", 0}, {"ITENS_TOTAL", 3}, {"TOTAL_ITENS", 3}}, "0/3"},
        {Aba_Producao, "autoItens_Prontos", {{"ITENS_PRONTOS", 2}, {"ITENS_TOTAL", 5}, {"TOTAL_ITENS", 5}}, "2/5"},
        {Aba_Atraso, "autoItens_Prontos", {{"ITENS_PRONTOS", 0}, {"ITENS_TOTAL", 0}, {"TOTAL_ITENS", 4}}, "0/4"},
        {Aba_Atraso, "autoItens_Prontos", {{"ITENS_PRONTOS", 1}, {"ITENS_TOTAL", 2}, {"TOTAL_ITENS", 4}}, "1/2"},
        // The order's number from outside: iFood's, else the ordering app's; a store order none.
        {Aba_Producao, "autoNumero_Pedido", {{"NUMERO_PEDIDO", 4521}, {"CD_PEDIDO_APP", 0}}, "4521"},
        {Aba_Prontos, "autoNumero_Pedido", {{"NUMERO_PEDIDO", QVariant()}, {"CD_PEDIDO_APP", 701}}, "701"},
        {Aba_Todos, "autoNumero_Pedido", {{"NUMERO_PEDIDO", QVariant()}, {"CD_PEDIDO_APP", QVariant()}}, ""},
        {Aba_Aguardando_Saida, "autoEntregador",
         {{"ENTREGADOR_NOME", " JOÃO "}, {"TROCO_PARA", "100.00"}, {"SUBTOTAL", "62.50"}, {"TX_ENTREGA", "5.00"}},
         "JOÃO\r\nTroco para R$ 100,00\r\nR$ 32,50"},
        {Aba_Saiu, "autoEntregador", {{"ENTREGADOR_NOME", "ANA"}, {"TROCO_PARA", "0"}}, "ANA"},
        {Aba_Entregues, "autoEntregador", {{"ENTREGADOR_NOME", "ANA"}, {"TROCO_PARA", "50"}}, "ANA"},
        {Aba_Prontos, "autoEndereco",
         {{"RUA", "das Flores "}, {"NUMERO", "12"}, {"BAIRRO", "Centro"}, {"CIDADE", "Recife"}, {"ESTADO", "PE"}},
         "Rua das Flores 12, Centro - Recife-PE"},
        // A street stored with its type does not get it twice; empty parts leave no separators.
        {Aba_Prontos, "autoEndereco",
         {{"RUA", "Rua Augusta"}, {"NUMERO", "10"}, {"BAIRRO", "Consolação"}, {"CIDADE", "São Paulo"}, {"ESTADO", "SP"}},
         "Rua Augusta 10, Consolação - São Paulo-SP"},
        {Aba_Saiu, "autoEndereco",
         {{"RUA", "AV. PAULISTA"}, {"NUMERO", "1000"}, {"BAIRRO", ""}, {"CIDADE", "São Paulo"}, {"ESTADO", ""}},
         "AV. PAULISTA 1000 - São Paulo"},
        {Aba_Prontos, "autoEndereco", {{"RUA", ""}, {"NUMERO", ""}, {"BAIRRO", "Consolação"}, {"CIDADE", ""}, {"ESTADO", ""}},
         "Consolação"},
        {Aba_Prontos, "autoEndereco", {{"RUA", "Ruana"}, {"NUMERO", "3"}, {"BAIRRO", "Centro"}, {"CIDADE", ""}, {"ESTADO", ""}},
         "Rua Ruana 3, Centro"},
        {Aba_App, "autoEndereco",
         {{"ENDERECO", "Av. Boa Viagem"}, {"NUMERO", "100"}, {"BAIRRO", "Pina"}, {"COMPLEMENTO", "ap 3"},
          {"PONTO_REFERENCIA", "perto do posto"}, {"CIDADE", "Recife"}},
         "Av. Boa Viagem, 100, Pina - ap 3 perto do posto Recife"},
        // An app order picked up at the store comes without an address; empty parts leave no
        // separators behind.
        {Aba_App, "autoEndereco",
         {{"ENDERECO", ""}, {"NUMERO", ""}, {"BAIRRO", ""}, {"COMPLEMENTO", ""}, {"PONTO_REFERENCIA", ""}, {"CIDADE", "Rio de Janeiro"},
          {"TIPO_PEDIDO", "RETIRAR"}},
         "Retirar na loja"},
        {Aba_App, "autoEndereco",
         {{"ENDERECO", "Rua do Catete"}, {"NUMERO", ""}, {"BAIRRO", "Catete"}, {"COMPLEMENTO", ""}, {"PONTO_REFERENCIA", ""},
          {"CIDADE", "Rio de Janeiro"}, {"TIPO_PEDIDO", "DELIVERY"}},
         "Rua do Catete, Catete Rio de Janeiro"},
        {Aba_App, "autoEndereco",
         {{"ENDERECO", ""}, {"NUMERO", ""}, {"BAIRRO", ""}, {"COMPLEMENTO", "bloco 2"}, {"PONTO_REFERENCIA", ""}, {"CIDADE", ""},
          {"TIPO_PEDIDO", "DELIVERY"}},
         "bloco 2"},
        // Columns a tab does not compute stay empty.
        {Aba_Producao, "autoEndereco", {{"RUA", "x"}}, ""},
        {Aba_Entregues, "autoItens_Prontos", {{"ITENS_PRONTOS", 1}}, ""},
    };
    for (const Caso &c : casos) {
        // Many cases share a tab, so the trace carries the column as well as the tab number.
        SCOPED_TRACE(std::string(c.coluna) + " " + std::to_string(c.aba));
        // The expected texts hold accented letters and must be decoded as UTF-8; the column names
        // are plain ASCII.
        EXPECT_EQ(Texto_Calculado(c.aba, QLatin1String(c.coluna), linha(c.linha), kAgora), QString::fromUtf8(c.esperado));
    }
}

// One column name, autoDemais, means something different on each group of tabs. iFood and
// scheduled show the order type and its schedule, the app shows type and payment joined by a lone
// carriage return, and the others show the status, followed by the table unless it is blank. On
// the iFood tab an empty row reads as an immediate delivery, while the scheduled tab shows nothing
// for an order without a schedule.
TEST(TextosQuadro, TipoAgendamentoEStatusComMesa) {
    // The base row has no order type, so each copy below adds its own. The date must print day
    // first and the times without seconds.
    const QVariantMap agendado{{"AGENDADO_OU_IMEDIATO", "SCHEDULED"},
                               {"AGENDAMENTO_DATA", QDate(2026, 3, 7)},
                               {"AGENDAMENTO_HORAINI", QTime(18, 30)},
                               {"AGENDAMENTO_HORAFIM", QTime(19, 0)}};
    // QVariantMap copies behave as separate values, so setting the type here leaves the base row
    // untouched for the takeout copy.
    QVariantMap entregaAgendada = agendado;
    entregaAgendada["TIPO_PEDIDO"] = "DELIVERY";
    QVariantMap retiradaAgendada = agendado;
    retiradaAgendada["TIPO_PEDIDO"] = "TAKEOUT";
    struct Caso {
        int aba;
        QVariantMap linha;
        const char *esperado;
    } casos[] = {
        {Aba_Ifood, {{"TIPO_PEDIDO", "DELIVERY"}, {"AGENDADO_OU_IMEDIATO", "IMMEDIATE"}}, "Delivery\r\nImediato\r\n"},
        {Aba_Ifood, {}, "Delivery\r\nImediato\r\n"},
        {Aba_Ifood, {{"TIPO_PEDIDO", "TAKEOUT"}}, "Retirar na loja\r\nImediato\r\n"},
        {Aba_Ifood, {{"TIPO_PEDIDO", "INDOOR"}, {"MESA", "12"}}, "Interno \r\n12\r\n"},
        {Aba_Ifood, entregaAgendada, "Entrega agendada \r\n07/03/2026\r\n18:30 - 19:00\r\n"},
        {Aba_Agendados, retiradaAgendada, "Retirar na loja \r\n07/03/2026\r\n18:30 - 19:00\r\n"},
        {Aba_Agendados, {{"TIPO_PEDIDO", "DELIVERY"}}, ""},
        {Aba_App, {{"TIPO_PEDIDO", "RETIRAR"}, {"F_PAGTO", "PIX"}}, "RETIRAR\rPIX"},
        {Aba_Retirada, {{"STATUS", "7 - RETIRAR"}, {"MESA", " "}}, "7 - RETIRAR"},
        {Aba_Todos, {{"STATUS", "1 - ABERTO"}, {"MESA", "Mesa 5"}}, "1 - ABERTO\r\nMesa 5\r\n"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.esperado);
        EXPECT_EQ(Texto_Calculado(c.aba, QStringLiteral("autoDemais"), linha(c.linha), kAgora), QString::fromUtf8(c.esperado));
    }
}

// Elapsed time is the difference between two full date-times, not two clock times. Hours do not
// wrap at 24: from 20:00 to 21:00 the next day is "25:00:00". A start later than the clock stops
// at zero, and an order without a valid time gives an empty text.
TEST(TextosQuadro, TempoDecorridoAtravessaAMeiaNoite) {
    const QDate hoje(2026, 3, 5);
    struct Caso {
        QDate data;
        QTime hora;
        QDateTime agora;
        const char *esperado;
    } casos[] = {
        {hoje, QTime(20, 0), QDateTime(hoje, QTime(21, 15, 30)), "01:15:30"},
        // Taken at 23:55, seen at 00:10 of the next day: a quarter of an hour, not a negative time.
        {hoje, QTime(23, 55), QDateTime(hoje.addDays(1), QTime(0, 10)), "00:15:00"},
        {hoje, QTime(20, 0), QDateTime(hoje.addDays(1), QTime(21, 0)), "25:00:00"},
        {hoje, QTime(22, 0), QDateTime(hoje, QTime(21, 0)), "00:00:00"},
        {hoje, QTime(), QDateTime(hoje, QTime(21, 0)), ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.esperado);
        EXPECT_EQ(Texto_Tempo_Decorrido(c.data, c.hora, c.agora), QLatin1String(c.esperado));
    }
    // Repeats the midnight case through the column, which shows that DATA and HORA are both read
    // from the row and that the clock passed in is the one used.
    EXPECT_EQ(Texto_Calculado(Aba_Atraso, QStringLiteral("autoTempo"), linha({{"DATA", hoje}, {"HORA", QTime(23, 55)}}),
                              QDateTime(hoje.addDays(1), QTime(0, 10))),
              QStringLiteral("00:15:00"));
}

// The colours have an order of precedence. A first order wins over everything else, then PIX, with
// or without a delivery fee, and only then does a zero fee turn the row red. The payment name is
// compared without its surrounding spaces.
TEST(TextosQuadro, CoresDaCaixaDoApp) {
    struct Caso {
        const char *nome;
        QVariantMap linha;
        // A default QColor is invalid and does not equal black, so the "com taxa" case demands
        // that no colour be set at all.
        QColor cor;
    } casos[] = {
        {"pix", {{"F_PAGTO", "PIX"}, {"VALOR_TAXA_ENTREGA", 0.0}}, QColor(0, 191, 0)},
        {"sem taxa", {{"F_PAGTO", "DINHEIRO"}, {"VALOR_TAXA_ENTREGA", 0.0}}, QColor(255, 0, 0)},
        {"com taxa", {{"F_PAGTO", "DINHEIRO"}, {"VALOR_TAXA_ENTREGA", 5.0}}, QColor()},
        {"pix e primeiro pedido", {{"F_PAGTO", "PIX"}, {"PRIMEIRO_PEDIDO", 1}}, QColor(0, 255, 0)},
        {"sem taxa e primeiro pedido", {{"F_PAGTO", "CARTAO"}, {"PRIMEIRO_PEDIDO", 1}}, QColor(0, 255, 0)},
        {"pix com espaços", {{"F_PAGTO", " PIX "}, {"VALOR_TAXA_ENTREGA", 3.0}, {"PRIMEIRO_PEDIDO", 0}}, QColor(0, 191, 0)},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(Cor_Linha_App(linha(c.linha)), c.cor);
    }
}

TEST(TextosQuadro, ColunasDasGradesComoAParteDefine) {
    // Six columns on the tabs of local orders, five on the two inboxes and the scheduled tab.
    for (int aba = 0; aba < kNumAbasPedidos; ++aba) {
        // The loop runs over every tab, so a tab added later is held to six columns unless it is
        // listed here.
        const bool cinco = aba == Aba_Ifood || aba == Aba_App || aba == Aba_Agendados;
        EXPECT_EQ(Aba_Quadro(aba).colunas.size(), cinco ? 5u : 6u) << aba;
        // The totals sit second from last in both layouts: index 3 of five columns, index 4 of
        // six.
        EXPECT_EQ(Aba_Quadro(aba).colunas[cinco ? 3 : 4].campo, QStringLiteral("autoTotais")) << aba;
        EXPECT_EQ(Aba_Quadro(aba).colunas[cinco ? 3 : 4].pixels, 13) << aba;
    }
    const TColunaQuadro &itens = Aba_Quadro(Aba_Prontos).colunas[5];
    EXPECT_EQ(itens.campo, QStringLiteral("TOTAL_ITENS"));
    EXPECT_EQ(itens.largura, 70);
    EXPECT_EQ(itens.cor, QColor(128, 0, 0));
    // The same position on the cancelled tab has no colour, so the dark red belongs to the ready
    // tab's definition and not to the last column in general.
    EXPECT_FALSE(Aba_Quadro(Aba_Cancelados).colunas[5].cor.isValid());
    EXPECT_EQ(Aba_Quadro(Aba_App).colunas[0].campo, QStringLiteral("CD_PEDIDO"));
    EXPECT_EQ(Aba_Quadro(Aba_App).colunas[0].cor, QColor(255, 0, 0));
    // The comparison is exact: adding a vertical alignment flag to this column would fail it.
    EXPECT_EQ(Aba_Quadro(Aba_Aguardando_Saida).colunas[5].alinhamento, Qt::AlignRight);
}
