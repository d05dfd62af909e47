// The small floor dialogs and the complement picker: their answers, the item delete on a pad and
// on the counter (never another workstation's buffer nor a pad reservation), the picker's limits.
#include "sales/apoio_salao.h"
#include "sales/exclusao_item.h"
#include "sales/salao.h"
#include "sales/unit_dialogos_salao.h"
#include "sales/unit_lancar_complemento_opcional.h"
#include "shell/comum/variaveis_globais.h"
#include "support/dialogos_teste.h"
#include "support/teclado_operador.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Enter and Esc both close the form and store the typed number in Salao(), the shared state that
// outlives the form. An empty field counts as one couvert, while a typed 0 stays 0. For "1,5" the
// comma is dropped and the digits join, giving 15.
TEST(DialogosSalao, QuantidadeDeCouvert) {
    struct Caso {
        const char *digitado;
        int tecla;
        int couverts;
    };
    // Digits only (point and comma refused); Enter or Esc; no number gives 1.
    const Caso casos[] = {{"", Qt::Key_Return, 1}, {"0", Qt::Key_Return, 0}, {"3", Qt::Key_Escape, 3},
                          {"1,5", Qt::Key_Return, 15}, {"a2", Qt::Key_Return, 2}};
    for (const Caso &c : casos) {
        Tform_qtd_couvert f;
        f.show();
        // Empties the field first, so the "" case really ends with nothing typed.
        f.edit_qtd->clear();
        QTest::keyClicks(f.edit_qtd, QLatin1String(c.digitado));
        // The key goes to the edit field rather than to the form, so closing has to work from
        // where the operator types.
        QTest::keyClick(f.edit_qtd, static_cast<Qt::Key>(c.tecla));
        EXPECT_FALSE(f.isVisible());
        // Salao() keeps the previous case's answer. Neighbouring cases expect different values (1,
        // 0, 3, 15, 2), so a form that stored nothing would fail here.
        EXPECT_EQ(Salao().Qtd_Couvert, c.couverts) << c.digitado;
    }
}

// Enter pads a numeric entry with zeros to six digits; Esc stores it as typed. Text that is not a
// number is kept unpadded, and an empty field stays empty instead of becoming "000000".
TEST(DialogosSalao, NumeroDaComanda) {
    const std::tuple<const char *, int, const char *> casos[] = {
        {"15", Qt::Key_Return, "000015"}, {"15", Qt::Key_Escape, "15"}, {"abc", Qt::Key_Return, "abc"}, {"", Qt::Key_Return, ""}};
    // The form is rebuilt for each case; the answer is read from Salao(), where two cases in a row
    // never expect the same text.
    for (const auto &[digitado, tecla, fica] : casos) {
        Tform_numero_comanda f;
        f.show();
        QTest::keyClicks(f.edit_numero, QLatin1String(digitado));
        QTest::keyClick(f.edit_numero, static_cast<Qt::Key>(tecla));
        EXPECT_EQ(Salao().Numero_Comanda_Mesa, QLatin1String(fica)) << digitado;
    }
}

// The confirmation dialog needs just an Enter. The waiter dialog is then opened against an empty
// funcionarios table, and again once two waiters exist, to show how the offered name and the typed
// name are chosen.
TEST(DialogosSalao, ConfirmacaoEGarcom) {
    // Must exist before the waiter dialogs open, since the names they offer come from the
    // funcionarios rows written below.
    BancoSalao b;
    Tform_confirmacao_lancamento c;
    c.lb_descricao->setText(QStringLiteral("2 x SUCO"));
    c.show();
    // Sent to the dialog itself, with no button clicked or focused by the test.
    QTest::keyClick(&c, Qt::Key_Return);
    EXPECT_FALSE(c.isVisible());
    EXPECT_EQ(c.result(), QDialog::Accepted);

    {   // No waiter registered: "SEM GARÇOM" unless typed.
        Tform_selecionar_garcom g;
        g.show();
        QTest::keyClick(&g, Qt::Key_F7);
        EXPECT_EQ(Salao().Garcom_Selecionado, QStringLiteral("SEM GARÇOM"));
    }
    {
        Tform_selecionar_garcom g;
        g.show();
        // A name absent from funcionarios is accepted as typed, accent included.
        g.combo_garcom->setEditText(QStringLiteral("Zé"));
        QTest::keyClick(g.combo_garcom->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(Salao().Garcom_Selecionado, QStringLiteral("Zé"));
    }
    // LIA is inserted before BIA, yet the dialog is expected to offer BIA, so the offered name
    // does not follow the order of insertion.
    b.executar(QStringLiteral("insert into funcionarios (reduzido, funcao) values ('LIA', 'GARCOM')"));
    b.executar(QStringLiteral("insert into funcionarios (reduzido, funcao) values ('BIA', 'GARCOM')"));
    {
        Tform_selecionar_garcom g;
        g.show();
        // Confirms without touching the combo: the answer is the name already on offer.
        QTest::mouseClick(g.bt_confirmar, Qt::LeftButton);
        EXPECT_EQ(Salao().Garcom_Selecionado, QStringLiteral("BIA"));
    }
    // The operator's one Enter on the waiter the box offers, its name selected on entry (the
    // combo's inline completer must not keep that Enter for itself); and a name typed over it.
    const std::pair<QStringList, QString> teclas[] = {{{QStringLiteral("<Enter>")}, QStringLiteral("BIA")},
                                                      {{QStringLiteral("LIA"), QStringLiteral("<Enter>")}, QStringLiteral("LIA")}};
    for (const auto &[passos, garcom] : teclas) {
        SCOPED_TRACE(passos.join(QLatin1Char(' ')).toStdString());
        // The block above left "BIA" here. Without this clear, the first case would pass even if
        // its Enter did nothing.
        Salao().Garcom_Selecionado.clear();
        Tform_selecionar_garcom g;
        Mostrar_Ativa(&g);
        // Typing has to wait for the selection: "LIA" replaces a selected "BIA", but would be
        // mixed into it if the keys came earlier.
        ASSERT_TRUE(QTest::qWaitFor([&] { return g.combo_garcom->lineEdit()->hasSelectedText(); }, kPrazoTeste));
        Teclar(passos);
        EXPECT_FALSE(g.isVisible());
        EXPECT_EQ(Salao().Garcom_Selecionado, garcom);
    }
}

// A pad with items, extras, reservations, monitor and combo rows; counter buffers of two
// workstations.
class ExclusaoItem : public ::testing::Test {
protected:
    // Items 1 and 3 share the code 000012, which lets a delete by code be told from a delete by
    // number. Item numbers stay small, so "3" is an item while "12" can only be read as a code.
    void SetUp() override {
        b.executar(QStringLiteral("insert into produtos (codigo, nome, estoque) values ('000012', 'COMBO KIDS', 10)"));
        b.executar(QStringLiteral("insert into comanda (cd_pedido, numero, aberto) values (70, '007', 1)"));
        item(1, 101, "000012", 2);
        item(2, 102, "7891234567895", 1);
        item(3, 103, "000012", 1);
        // Hangs on cd_desc 101, which is item 1, so it must disappear with that item and not with
        // item 3, which has the same code.
        b.executar(QStringLiteral("insert into comanda_descricao_adicion (cd_desc, codigo, nome, quant, preco) values (101, 'ADICIONAL', "
                                  "'QUEIJO', 1, 2)"));
        // The two combo rows have cd_desc values that match no item of the pad. They share the pad
        // number and the product's name with the 000012 items, and differ from each other in
        // impressao: 0 is still waiting, 2 is printed.
        b.executar(QStringLiteral("insert into IMPRESSAO_ITENS_COMBO (cd_desc, cd_pedido, tipo, nome_combo, impressao, codigo) values "
                                  "(900, 70, 'COMANDA', 'COMBO KIDS', 0, '000050')"));
        b.executar(QStringLiteral("insert into IMPRESSAO_ITENS_COMBO (cd_desc, cd_pedido, tipo, nome_combo, impressao, codigo) values "
                                  "(901, 70, 'COMANDA', 'COMBO KIDS', 2, '000050')"));
        // Both workstations have an item 2 and a row of 000012, so a delete that forgot to filter
        // by ip would hit the other station's buffer, by number as well as by code.
        buffer(QStringLiteral("10.0.0.5caixa1"), 1, "000012", 4);
        buffer(QStringLiteral("10.0.0.5caixa1"), 2, "000099", 1);
        buffer(QStringLiteral("10.0.0.6caixa2"), 2, "000012", 5);
        // These two globals tell the dialog which buffer and which pad it works on; both are set
        // for the counter tests too.
        Variaveis().principal.IP_Nome_Estacao = QStringLiteral("10.0.0.5caixa1");
        Salao().Cd_Comanda_Atual = 70;
    }
    // Writes one pad item as three rows tied by cd_desc: the item, its stock reservation and its
    // production monitor line. A delete has to remove all three.
    void item(int n, int cdDesc, const char *codigo, int qtd) {
        b.executar(QStringLiteral("insert into comanda_descricao (cd_pedido, item, cd_desc, codigo, quantidade) values (70, %1, %2, '%3', %4)")
                       .arg(n).arg(cdDesc).arg(QLatin1String(codigo)).arg(qtd));
        // The reservation carries this workstation's own ip, so a counter delete filtered by ip
        // alone must still leave this table untouched.
        b.executar(QStringLiteral("insert into COMANDA_RESERVA (cd_pedido, item, cd_desc, codigo, quantidade, ip) values (70, %1, %2, '%3', %4, "
                                  "'10.0.0.5caixa1')").arg(n).arg(cdDesc).arg(QLatin1String(codigo)).arg(qtd));
        b.executar(QStringLiteral("insert into monitor_producao (cd_desc, modulo, numero, codigo) values (%1, 'COMANDA', '007', '%2')")
                       .arg(cdDesc).arg(QLatin1String(codigo)));
    }
    void buffer(const QString &ip, int item, const char *codigo, int qtd) {
        b.executar(QStringLiteral("insert into pdv_descricao_temp (ip, item, codigo, quantidade) values ('%1', %2, '%3', %4)")
                       .arg(ip).arg(item).arg(QLatin1String(codigo)).arg(qtd));
    }
    // Runs one delete through the dialog. The hint picks the mode before the form is shown:
    // "COMANDA" works on the pad, an empty hint on the counter buffer. Returns true when the
    // dialog was accepted and closed.
    bool excluir(const QString &hint, const QString &texto, bool *encerrada = nullptr) {
        Tform_excluir_item f;
        f.SetHint(hint);
        f.show();
        f.edit_item->setText(texto);
        // Drops messages from earlier deletes, so what is recorded afterwards belongs to this one.
        dialogosTeste().limpar();
        QTest::keyClick(f.edit_item, Qt::Key_Return);
        // Read now because the form is destroyed on return; it tells whether the delete closed the
        // pad.
        if (encerrada) *encerrada = f.Comanda_Encerrada;
        return f.result() == QDialog::Accepted && !f.isVisible();
    }
    int n(const QString &sql) { return b.contar(sql); }
    BancoSalao b;
};

// Deletes by item number, by product code and by bar code, in that order, until the pad is empty.
// The steps depend on each other: every count below assumes the earlier deletes.
TEST_F(ExclusaoItem, NaComandaPorNumeroEPorCodigoLevandoReservaAdicionaisECombos) {
    // Pad reservations and counter buffers of both workstations add up: 2 + 1 + 4 + 5 = 12.
    EXPECT_EQ(Quantidade_Reservada(QStringLiteral("000012")), Currency::fromUnits(2 + 1 + 4 + 5));
    // Item 3 by number.
    EXPECT_TRUE(excluir(QStringLiteral("COMANDA"), QStringLiteral("3")));
    EXPECT_EQ(n(QStringLiteral("select count(*) from comanda_descricao where item=3")), 0);
    // Item 3 is cd_desc 103; the reservation and the monitor line are found by that key, not by
    // the item number.
    EXPECT_EQ(n(QStringLiteral("select count(*) from COMANDA_RESERVA where cd_desc=103")), 0);
    EXPECT_EQ(n(QStringLiteral("select count(*) from monitor_producao where cd_desc=103")), 0);
    EXPECT_EQ(n(QStringLiteral("select count(*) from IMPRESSAO_ITENS_COMBO")), 1) << "the combo's waiting component goes, the printed one stays";
    // "12" names no item: the product code 000012, its first item (item 1) with its extras.
    EXPECT_TRUE(excluir(QStringLiteral("COMANDA"), QStringLiteral("12")));
    EXPECT_EQ(n(QStringLiteral("select count(*) from comanda_descricao where item=1")), 0);
    EXPECT_EQ(n(QStringLiteral("select count(*) from comanda_descricao_adicion")), 0);
    // 12 less the 1 of item 3 and the 2 of item 1 leaves 9, all of it in the counter buffers.
    EXPECT_EQ(Quantidade_Reservada(QStringLiteral("000012")), Currency::fromUnits(4 + 5));
    // Not found: the message, nothing goes.
    EXPECT_FALSE(excluir(QStringLiteral("COMANDA"), QStringLiteral("55")));
    EXPECT_EQ(dialogosTeste().textos(), QStringList{QStringLiteral("Nenhum item encontrado.")});
    EXPECT_EQ(dialogosTeste().tituloDe(QStringLiteral("Nenhum")), QStringLiteral("ATENÇÃO"));
    // The last item by its bar code: nothing of the pad remains.
    bool encerrada = false;
    EXPECT_TRUE(excluir(QStringLiteral("COMANDA"), QStringLiteral("7891234567895"), &encerrada));
    // Item 2 was the last one left, so its delete also closes the pad and says so to the caller.
    EXPECT_TRUE(encerrada);
    for (const char *t : {"comanda", "comanda_descricao", "COMANDA_RESERVA", "monitor_producao"})
        EXPECT_EQ(n(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))), 0) << t;
    // The printed combo row outlives even the pad it belonged to.
    EXPECT_EQ(n(QStringLiteral("select count(*) from IMPRESSAO_ITENS_COMBO")), 1);
    // The counter buffers are untouched.
    EXPECT_EQ(n(QStringLiteral("select count(*) from pdv_descricao_temp")), 3);
}

// The current pad is still 70 here, so it is the empty hint alone that keeps the deletes on the
// buffer.
TEST_F(ExclusaoItem, NoBalcaoSoOBufferDestaEstacao) {
    // Item 2 of this workstation; item 2 of the other one stays.
    EXPECT_TRUE(excluir(QString(), QStringLiteral("2")));
    EXPECT_EQ(n(QStringLiteral("select count(*) from pdv_descricao_temp where ip='10.0.0.5caixa1'")), 1);
    EXPECT_EQ(n(QStringLiteral("select count(*) from pdv_descricao_temp where ip='10.0.0.6caixa2' and item=2")), 1);
    // By code: this workstation's 000012 goes; the other's and every pad reservation stay.
    EXPECT_TRUE(excluir(QString(), QStringLiteral("000012")));
    EXPECT_EQ(n(QStringLiteral("select count(*) from pdv_descricao_temp where ip='10.0.0.5caixa1'")), 0);
    // The other workstation still holds 000012, yet the code is not found: the search itself is
    // limited to this buffer.
    EXPECT_FALSE(excluir(QString(), QStringLiteral("000012")));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Nenhum item encontrado.")));
    EXPECT_EQ(n(QStringLiteral("select count(*) from COMANDA_RESERVA")), 3);
    // From 12, just the 4 of this workstation's buffer is gone.
    EXPECT_EQ(Quantidade_Reservada(QStringLiteral("000012")), Currency::fromUnits(2 + 1 + 5));
    EXPECT_EQ(n(QStringLiteral("select count(*) from comanda")), 1);
}

// Three extras linked to product 000100. The form is declared after the database, so it is built
// later and destroyed earlier than the rows it shows.
class Complementos : public ::testing::Test {
protected:
    void SetUp() override {
        const char *linhas[][3] = {{"000012", "QUEIJO EXTRA", "3.5"}, {"000015", "BACON", "4"}, {"000020", "OVO", "1.25"}};
        for (const auto &l : linhas) {
            // An extra takes two rows: one links it to the product, the other gives its
            // description and price.
            b.executar(QStringLiteral("insert into produtos_opcionais (codigo_produto, codigo) values ('000100', '%1')").arg(QLatin1String(l[0])));
            b.executar(QStringLiteral("insert into complemento_preco (codigo, descricao, preco) values ('%1', '%2', %3)")
                           .arg(QLatin1String(l[0]), QLatin1String(l[1]), QLatin1String(l[2])));
        }
        // The hint carries the product code and has to be set before show(), when the form looks
        // up the extras.
        f.SetHint(QStringLiteral("000100"));
        f.show();
        // Lets events queued by show() run before a test touches the rows.
        QApplication::processEvents();
    }
    // Reads the background from the row's palette, which is where the form marks a chosen row.
    QColor fundo(int i) { return f.linhas[i].tr->palette().color(QPalette::Window); }
    int qtd(int i) { return f.linhas[i].texto->text().toInt(); }
    BancoSalao b;
    Tform_lancar_complemento_opcional f;
};

// Unchosen rows alternate grey and white by position, and a quantity above 0 turns the row coral.
// Going back to 0 must restore the colour of that position, so row 0 ends grey and row 1 white.
TEST_F(Complementos, LimitesAlternanciaECores) {
    ASSERT_EQ(f.linhas.size(), 3u);
    EXPECT_EQ(fundo(0), QColor(0xDC, 0xDC, 0xDC));
    EXPECT_EQ(fundo(1), QColor(Qt::white));
    // The quantity cannot be typed; it changes through the two buttons and a click on the row.
    EXPECT_FALSE(f.linhas[0].texto->isEnabled());
    // Ten clicks on plus stop at 9, the upper limit.
    for (int i = 0; i < 10; ++i) QTest::mouseClick(f.linhas[0].btmais, Qt::LeftButton);
    EXPECT_EQ(qtd(0), 9);
    EXPECT_EQ(fundo(0), QColor(0xFF, 0x7F, 0x50));
    QTest::mouseClick(f.linhas[1].btmenos, Qt::LeftButton);
    EXPECT_EQ(qtd(1), 0);
    // A click on the row switches between 0 and 1; from a higher quantity it drops straight to 0,
    // as row 0 shows below when it goes from 9.
    QTest::mouseClick(f.linhas[1].td, Qt::LeftButton);
    EXPECT_EQ(qtd(1), 1);
    EXPECT_EQ(fundo(1), QColor(0xFF, 0x7F, 0x50));
    QTest::mouseClick(f.linhas[1].td, Qt::LeftButton);
    EXPECT_EQ(qtd(1), 0);
    EXPECT_EQ(fundo(1), QColor(Qt::white));
    QTest::mouseClick(f.linhas[0].td, Qt::LeftButton);  // a chosen row goes back to 0
    EXPECT_EQ(qtd(0), 0);
    EXPECT_EQ(fundo(0), QColor(0xDC, 0xDC, 0xDC));
}

TEST_F(Complementos, ConfirmarLeAsQuantidadesEEscDeixaALista) {
    // An older list stands in the shared state, so the test can tell "left alone" (Esc) from
    // "replaced" (confirm).
    Salao().ClientDataSet_Opcionais = {{QStringLiteral("X"), QStringLiteral("velho"), Currency::fromUnits(1), Currency{}}};
    // A choice is made first, so Esc has something to discard.
    QTest::mouseClick(f.linhas[0].btmais, Qt::LeftButton);
    QTest::keyClick(&f, Qt::Key_Escape);
    ASSERT_EQ(Salao().ClientDataSet_Opcionais.size(), 1u);
    EXPECT_EQ(Salao().ClientDataSet_Opcionais[0].descricao, QStringLiteral("velho"));

    Tform_lancar_complemento_opcional g;
    g.SetHint(QStringLiteral("000100"));
    g.show();
    QApplication::processEvents();
    EXPECT_TRUE(g.bt_confirmar->hasFocus());
    // Row 0 gets 2, row 1 stays at 0 and row 2 gets 1: the confirmed list has two entries, and row
    // 1 is left out.
    for (int i = 0; i < 2; ++i) QTest::mouseClick(g.linhas[0].btmais, Qt::LeftButton);
    QTest::mouseClick(g.linhas[2].btmais, Qt::LeftButton);
    QTest::mouseClick(g.bt_confirmar, Qt::LeftButton);
    EXPECT_EQ(g.result(), QDialog::Accepted);
    const auto &l = Salao().ClientDataSet_Opcionais;
    // Two entries, not three: the old "velho" is replaced, not added to.
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].codigo, QStringLiteral("000012"));
    EXPECT_EQ(l[0].descricao, QStringLiteral("QUEIJO EXTRA"));
    EXPECT_EQ(l[0].quant, Currency::fromUnits(2));
    // The row was written as 3.5 in SQL; the comma form is parsed here to the same amount.
    EXPECT_EQ(l[0].preco, *Currency::parse("3,5"));
    EXPECT_EQ(l[1].codigo, QStringLiteral("000020"));
    EXPECT_EQ(l[1].quant, Currency::fromUnits(1));
    EXPECT_EQ(l[1].preco, *Currency::parse("1,25"));

    // Nothing chosen: the list ends empty.
    Tform_lancar_complemento_opcional h;
    h.SetHint(QStringLiteral("000100"));
    h.show();
    QTest::mouseClick(h.bt_confirmar, Qt::LeftButton);
    EXPECT_TRUE(Salao().ClientDataSet_Opcionais.empty());
    EXPECT_TRUE(Produto_Tem_Opcionais(QStringLiteral("000100")));
    // 000101 has no linked row, so the check depends on the product asked for.
    EXPECT_FALSE(Produto_Tem_Opcionais(QStringLiteral("000101")));
}

} // namespace
