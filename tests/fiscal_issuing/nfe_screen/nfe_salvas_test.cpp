// The saved NF-e list: newest first with the items of the selected note, the three searches (the
// typed text a bound value, never a wildcard or SQL), and the two ways a chosen note goes back.

#include "apoio_nfe_tela.h"

#include "fiscal_issuing/emissao_fiscal.h"
#include "fiscal_issuing/nfe_screen/unit_abrir_nota_eletronica.h"
#include "fiscal_issuing/telas.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

using namespace apoio_nfe;

namespace {

// Drives the saved NF-e dialog against three seeded notes and checks what its two grids, its
// search boxes and its result show. The dialog is either built directly or opened with F4 from the
// NF-e screen, and a chosen note is then read back from the shared state behind Nota_Eletronica()
// or Emissao(). The tests address notes by row, so they depend on the seeded dates: row 0 is
// cd_nota 12, row 1 is number 123 and row 2 is cd_nota 7, number 4567. A seed with another date
// would shift those rows.
class NfeSalvas : public NfeTela {
protected:
    void SetUp() override {
        NfeTela::SetUp();
        // A third note, newer, for a customer whose name holds SQL and wildcards of its own.
        executar(QStringLiteral("insert into clientes (cd_cliente, nome) values (3, 'X''); DELETE FROM nfe; -- 50%_OFF')"));
        // The doubled apostrophe is SQL escaping, so the stored name is X'); DELETE FROM nfe; --
        // 50%_OFF. Its date makes it the newest of the three notes, and numero 0 with an empty
        // status leaves it without a number to show.
        executar(QStringLiteral("insert into nfe (cd_nota, cliente, data, numero, status, total) values (12, "
                                "'X''); DELETE FROM nfe; -- 50%_OFF', '2026-12-14', 0, '', 7)"));
        executar(QStringLiteral("insert into nfe_descricao (cd_nota, cd_desc, codigo, descricao, quant, unidade, unitario, desconto, total) "
                                "values (12, 5, '000030', 'AZEITONA', 2, 'UN', 3.5, 0, 7)"));
    }
    void TearDown() override {
        // These hooks are static and outlive the screen, so one left set would carry over into the
        // next test.
        Tform_nota_fiscal_eletronica::Gravar_Nota = nullptr;
        Tform_nota_fiscal_eletronica::Cancelar_Nota = nullptr;
        Tform_nota_fiscal_eletronica::Carta_Correcao = nullptr;
        NfeTela::TearDown();
    }
    // Flattens the list to one "number:customer" string per row, in display order, so a single
    // comparison checks which notes are shown and their order. The customer is trimmed, so padding
    // in the cell does not matter.
    static QStringList numeros(const Tform_abrir_nota_eletronica &d) {
        QStringList r;
        for (int l = 0; l < d.DBGrid1->rowCount(); ++l) r << d.DBGrid1->item(l, 1)->text() + QLatin1Char(':') + d.DBGrid1->item(l, 2)->text().trimmed();
        return r;
    }
};

TEST_F(NfeSalvas, ListaAsMaisNovasPrimeiroComOsItensDaSelecionada) {
    Tform_abrir_nota_eletronica d;
    mostrar(d);
    ASSERT_EQ(d.DBGrid1->rowCount(), 3);
    EXPECT_EQ(d.DBGrid1->item(0, 0)->text(), QStringLiteral("14/12/2026"));
    EXPECT_EQ(d.DBGrid1->item(1, 1)->text(), QStringLiteral("123"));
    EXPECT_EQ(d.DBGrid1->item(2, 3)->text(), QStringLiteral("33,50"));
    EXPECT_EQ(d.DBGrid2->rowCount(), 1);
    EXPECT_EQ(d.DBGrid2->item(0, 1)->text(), QStringLiteral("AZEITONA"));
    // The items follow the selected note.
    d.DBGrid1->setCurrentCell(2, 0);
    ASSERT_EQ(d.DBGrid2->rowCount(), 1);
    EXPECT_EQ(d.DBGrid2->item(0, 0)->text(), QStringLiteral("000010"));
    EXPECT_EQ(d.DBGrid2->item(0, 3)->text(), QStringLiteral("2"));
    EXPECT_EQ(d.DBGrid2->item(0, 7)->text(), QStringLiteral("20,00"));
    // This note has no items, so the item grid must be emptied rather than keep the rows of the
    // note selected before.
    d.DBGrid1->setCurrentCell(1, 0);
    EXPECT_EQ(d.DBGrid2->rowCount(), 0);
    EXPECT_TRUE(d.edit_cliente->hasFocus());
}

// A usual product name reads whole in the items of the selected note, every title too.
TEST_F(NfeSalvas, DescricaoDoItemInteira) {
    executar(QStringLiteral("update nfe_descricao set descricao = 'REFRIGERANTE LATA 350ML GUARANA' where cd_nota = 12"));
    Tform_abrir_nota_eletronica d;
    mostrar(d);
    ASSERT_EQ(d.DBGrid2->rowCount(), 1);
    const QString nome = d.DBGrid2->item(0, 1)->text();
    EXPECT_EQ(nome, QStringLiteral("REFRIGERANTE LATA 350ML GUARANA"));
    // The column must fit the measured text plus 6 pixels, otherwise the name would be cut
    // although the cell's text is complete.
    EXPECT_GE(d.DBGrid2->columnWidth(1), d.DBGrid2->fontMetrics().horizontalAdvance(nome) + 6);
    QHeaderView *h = d.DBGrid2->horizontalHeader();
    for (int c = 0; c < d.DBGrid2->columnCount(); ++c) EXPECT_GE(h->sectionSize(c), h->sectionSizeHint(c)) << c;
    int soma = 0;
    for (int c = 0; c < d.DBGrid2->columnCount(); ++c) soma += d.DBGrid2->columnWidth(c);
    // Widening the description must not push the columns past the visible width, which would call
    // for sideways scrolling.
    EXPECT_LE(soma, d.DBGrid2->viewport()->width());
}

TEST_F(NfeSalvas, BuscaPorClienteTomaOTextoComoLetras) {
    Tform_abrir_nota_eletronica d;
    mostrar(d);
    struct Caso {
        const char *digitado;
        QStringList esperado;
    } casos[] = {
        {"d'our", {QStringLiteral("123:PADARIA D'OURO")}},
        {"souza", {QStringLiteral("4567:ANA SOUZA")}},
        {"50%_off", {QStringLiteral("0:X'); DELETE FROM nfe; -- 50%_OFF")}},
        {"%", {QStringLiteral("0:X'); DELETE FROM nfe; -- 50%_OFF")}},
        {"a_a", {}},
        {"x'); delete", {QStringLiteral("0:X'); DELETE FROM nfe; -- 50%_OFF")}},
    };
    // Each case types into an emptied box and reads the list with no Enter, so the search follows
    // the typing. As wildcards, "%" would match all three notes and "a_a" would match the ADA in
    // PADARIA and the ANA in ANA SOUZA; taken as letters, the first finds only the name holding a
    // percent sign and the second finds nothing.
    for (const Caso &c : casos) {
        d.edit_cliente->clear();
        QTest::keyClicks(d.edit_cliente, QString::fromUtf8(c.digitado));
        EXPECT_EQ(numeros(d), c.esperado) << c.digitado;
    }
    // Typed in upper case; emptied, every note again.
    EXPECT_EQ(d.edit_cliente->text(), QStringLiteral("X'); DELETE"));
    d.edit_cliente->selectAll();
    QTest::keyClick(d.edit_cliente, Qt::Key_Backspace);
    EXPECT_EQ(d.DBGrid1->rowCount(), 3);
    // Counts the table itself rather than the grid, to show that the typed DELETE text removed
    // nothing.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from nfe")), QStringLiteral("3"));
}

TEST_F(NfeSalvas, BuscaPorNumeroEPorDatas) {
    Tform_abrir_nota_eletronica d;
    mostrar(d);
    d.edit_numero->setText(QStringLiteral("4567"));
    QTest::keyClick(d.edit_numero, Qt::Key_Return);
    EXPECT_EQ(numeros(d), QStringList{QStringLiteral("4567:ANA SOUZA")});
    // Letters, or a number that is no whole number: Enter does nothing.
    for (const char *t : {"12a", "1,5", ""}) {
        d.edit_numero->setText(QLatin1String(t));
        QTest::keyClick(d.edit_numero, Qt::Key_Return);
        EXPECT_EQ(numeros(d), QStringList{QStringLiteral("4567:ANA SOUZA")}) << t;
    }
    d.mask_data_ini->setText(QStringLiteral("11/12/2026"));
    d.mask_data_fim->setText(QStringLiteral("14/12/2026"));
    QTest::keyClick(d.mask_data_fim, Qt::Key_Return);
    // The note of 10/12 falls before the range. The one of 14/12 is counted, so the last day is
    // included.
    EXPECT_EQ(numeros(d).size(), 2);
    // An invalid first date: nothing changes.
    d.edit_numero->setText(QStringLiteral("123"));
    // Narrows the list to one note first, so that a date search run despite 31/02 would be
    // noticed.
    QTest::keyClick(d.edit_numero, Qt::Key_Return);
    d.mask_data_ini->setText(QStringLiteral("31/02/2026"));
    QTest::keyClick(d.mask_data_fim, Qt::Key_Return);
    EXPECT_EQ(numeros(d), QStringList{QStringLiteral("123:PADARIA D'OURO")});
    // Down moves to the list.
    QTest::keyClick(d.mask_data_fim, Qt::Key_Down);
    EXPECT_TRUE(d.DBGrid1->hasFocus());
}

TEST_F(NfeSalvas, CadaBuscaTemSeuRotulo) {
    Tform_abrir_nota_eletronica d;
    mostrar(d);
    // The caption the operator reads is the nearest one on the field's left, on its line.
    const auto rotulo = [&d](const QWidget *campo) {
        const QRect c = campo->geometry();
        const QLabel *perto = nullptr;
        for (const QLabel *l : d.findChildren<QLabel *>()) {
            const QRect r = l->geometry();
            if (!l->isVisible() || r.right() > c.left() || r.bottom() < c.top() || r.top() > c.bottom()) continue;
            if (!perto || r.right() > perto->geometry().right()) perto = l;
        }
        return perto ? perto->text() : QString();
    };
    EXPECT_EQ(rotulo(d.edit_cliente), QStringLiteral("Por Cliente"));
    EXPECT_EQ(rotulo(d.edit_numero), QStringLiteral("Por Número"));
    EXPECT_EQ(rotulo(d.mask_data_ini), QStringLiteral("Por Data"));
    EXPECT_EQ(rotulo(d.mask_data_fim), QStringLiteral("à"));
}

TEST_F(NfeSalvas, ListaVaziaNaoEscolheNada) {
    Tform_abrir_nota_eletronica d;
    mostrar(d);
    QTest::keyClicks(d.edit_cliente, QStringLiteral("NINGUEM"));
    ASSERT_EQ(d.DBGrid1->rowCount(), 0);
    d.DBGrid1->setFocus();
    QTest::keyClick(d.DBGrid1, Qt::Key_Return);
    // Called directly as well, so the empty list is covered both through the Enter key and through
    // the method itself.
    d.Escolher();
    EXPECT_TRUE(d.isVisible());
    // A result of 0 alone would also fit a rejected dialog; together with the visibility check it
    // shows that the dialog is still waiting.
    EXPECT_EQ(d.result(), 0);
}

TEST_F(NfeSalvas, EscolhidaCarregaNaTelaDaNFe) {
    Registrar_Telas_Emissao_Fiscal();
    Tform_nota_fiscal_eletronica f;
    mostrar(f);
    f.edit_cliente->setText(QStringLiteral("QUALQUER"));
    // Starts at a value that is neither Accepted nor Rejected, so a handler that never ran cannot
    // pass for a choice.
    int resultado = -1;
    // The handler has to be in place before F4 is sent, because it acts on the list while that is
    // open. usado() later confirms that it ran.
    auto t = aoAbrir<Tform_abrir_nota_eletronica>([&](Tform_abrir_nota_eletronica &d) {
        EXPECT_TRUE(d.Hint.isEmpty());
        d.DBGrid1->setCurrentCell(2, 0);
        d.DBGrid1->setFocus();
        QTest::keyClick(d.DBGrid1, Qt::Key_Return);
        resultado = d.result();
    });
    QTest::keyClick(f.edit_cliente, Qt::Key_F4);
    EXPECT_TRUE(t.usado());
    EXPECT_EQ(resultado, QDialog::Accepted);
    EXPECT_EQ(Nota_Eletronica().Cd_Nota_Atual, 7);
    EXPECT_EQ(f.edit_cliente->text(), QStringLiteral("ANA SOUZA"));
    EXPECT_EQ(f.edit_chave->text(), kChaveAutorizada);
}

// NF-e 000001 sent and waiting for SEFAZ's answer: only the authorisation writes nfe.numero, and
// until then the list shows, finds and opens it by the number its key carries. A note never
// built has no number yet.
TEST_F(NfeSalvas, NotaAguardandoMostraONumeroDaSuaChave) {
    Registrar_Telas_Emissao_Fiscal();
    const QString chave = QStringLiteral("33261211222333000181550010000000011000000017");
    // numero is stored as 0, so the 1 expected below can come only from the key.
    executar(QStringLiteral("insert into nfe (cd_nota, cliente, data, numero, status, chave, total) values (13, 'ANA SOUZA', "
                            "'2026-12-15', 0, 'Aguardando', '%1', 9)")
                 .arg(chave));
    Tform_nota_fiscal_eletronica f;
    mostrar(f);
    QStringList lista, busca;
    auto t = aoAbrir<Tform_abrir_nota_eletronica>([&](Tform_abrir_nota_eletronica &d) {
        lista = numeros(d);
        d.edit_numero->setText(QStringLiteral("1"));
        QTest::keyClick(d.edit_numero, Qt::Key_Return);
        // Typing 1 finds this note alone and not 123, so the number is matched whole and not by
        // its beginning.
        busca = numeros(d);
        d.DBGrid1->setFocus();
        // No row is selected here after the search, so Enter takes the one the list made current
        // by itself.
        QTest::keyClick(d.DBGrid1, Qt::Key_Return);
    });
    QTest::keyClick(f.edit_cliente, Qt::Key_F4);
    EXPECT_TRUE(t.usado());
    // Note 12 has no key to read a number from and keeps showing 0.
    EXPECT_EQ(lista, (QStringList{QStringLiteral("1:ANA SOUZA"), QStringLiteral("0:X'); DELETE FROM nfe; -- 50%_OFF"),
                                  QStringLiteral("123:PADARIA D'OURO"), QStringLiteral("4567:ANA SOUZA")}));
    EXPECT_EQ(busca, QStringList{QStringLiteral("1:ANA SOUZA")});
    EXPECT_EQ(Nota_Eletronica().Cd_Nota_Atual, 13);
    EXPECT_EQ(f.edit_numero_dav->text(), QStringLiteral("000001"));
    EXPECT_EQ(f.edit_status->text(), QStringLiteral("Aguardando"));
}

TEST_F(NfeSalvas, ModoDevolucaoSoDevolveAChave) {
    Tform_nota_fiscal_eletronica f;
    mostrar(f);
    f.carregar_nota(7);
    // A leftover value, so the check below passes only if the choice really overwrites it.
    Emissao().Texto_Retorno = QStringLiteral("antigo");
    Tform_abrir_nota_eletronica d(&f);
    // This Hint switches the dialog from loading the chosen note to only handing back its key, so
    // it is set before the dialog is shown and a note chosen.
    d.Hint = QStringLiteral("DEVOLUCAO");
    mostrar(d);
    d.DBGrid1->setCurrentCell(2, 0);
    // Emits the grid's signal directly, covering the double click as the other way to choose
    // besides Enter.
    Q_EMIT d.DBGrid1->cellDoubleClicked(2, 1);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(Emissao().Texto_Retorno, kChaveAutorizada);
    // The NF-e screen keeps the note it had.
    EXPECT_EQ(Nota_Eletronica().Cd_Nota_Atual, 7);
    EXPECT_EQ(f.edit_cliente->text(), QStringLiteral("ANA SOUZA"));
}

} // namespace
