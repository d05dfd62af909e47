// The NF-e payment and transport page: lines typed until they reach the total, the finishing
// rule, the refusals, the keys, and the transport data written back on every close.
#include "apoio_nfe_tela.h"

#include "fiscal_issuing/nfe_screen/unit_cad_transportadora.h"
#include "fiscal_issuing/nfe_screen/unit_nota_fiscal_venda_pagamento.h"
#include "shell/controles/item_manual.h"
#include "support/dialogos_teste.h"
#include "support/lista_suspensa_teste.h"
#include "support/teclado_operador.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>

#include <functional>

using namespace apoio_nfe;

namespace {

// Gives the date in the same dd/MM/yyyy text that the grid's due date cell shows, so hoje(30) can
// be compared directly with the cell of a line typed with a 30 day term.
QString hoje(int dias = 0) { return QDate::currentDate().addDays(dias).toString(QStringLiteral("dd/MM/yyyy")); }

// Keeps one payment page at a time and drives it as an operator would, mostly by keys. What the
// page hands back is read from Nota_Eletronica(), the shared note state: ClientDataSet1 for the
// instalments and the NFe_ fields for the transport data. A test that needs existing data must
// fill that state before calling abrir.
class NfePagamento : public NfeTela {
protected:
    // Owned here, so the page outlives its own closing and its result, grid and boxes can still be
    // read afterwards. A second abrir replaces the pointer, which destroys the earlier page once
    // the new one has been built.
    std::unique_ptr<Tform_nota_fiscal_venda_pagamento> d;
    void abrir(const QString &total) {
        d = std::make_unique<Tform_nota_fiscal_venda_pagamento>();
        // The total goes in before the page is shown, so the amount proposed on the first line can
        // already start from it.
        d->Definir_Total(total);
        mostrar(*d);
    }
    // A new line: term typed, the amount proposed or typed, the payment form chosen, Enter on the due date.
    void linhaNova(const QString &prazo, const QString &valor = {}, int forma = 3) {
        // The editors start hidden, and Enter on the freight box opens them. After a line that
        // leaves a remainder they are already open on the next row, so this step is skipped.
        if (!d->Edit_Prazo->isVisible()) QTest::keyClick(d->combo_frete, Qt::Key_Return);
        ASSERT_TRUE(d->Edit_Prazo->isVisible());
        d->Edit_Prazo->setFocus();
        d->Edit_Prazo->setText(prazo);
        QTest::keyClick(d->Edit_Prazo, Qt::Key_Return);
        ASSERT_TRUE(d->Edit_Valor->hasFocus());
        if (!valor.isEmpty()) d->Edit_Valor->setText(valor);
        QTest::keyClick(d->Edit_Valor, Qt::Key_Return);
        ASSERT_TRUE(d->combo_pagamento->hasFocus());
        // Chosen by index without opening the list; picking from the open list has its own test
        // below.
        d->combo_pagamento->setCurrentIndex(forma);
        QTest::keyClick(d->combo_pagamento, Qt::Key_Return);
        ASSERT_TRUE(d->mask_emissao->hasFocus());
        // This Enter writes the line and compares the sum with the total. An equal sum closes the
        // page as accepted, a smaller one reopens the editors on the next row, and a larger one is
        // refused and the line cleared.
        QTest::keyClick(d->mask_emissao, Qt::Key_Return);
    }
};

TEST_F(NfePagamento, UmaLinhaDoTotalPropostoFinalizaSozinha) {
    abrir(QStringLiteral("150,00"));
    EXPECT_EQ(d->lb_total->text(), QStringLiteral("TOTAL R$ 150,00"));
    // The instalment group is disabled at first; the way into it is Enter on the freight box.
    EXPECT_FALSE(d->gb_parcelas->isEnabled());
    EXPECT_EQ(d->combo_lancamento->currentText(), QStringLiteral("MANUAL"));
    EXPECT_EQ(d->combo_transportador->itemText(0), QStringLiteral("O MESMO"));
    // Opens the editors so the proposed amount can be seen before anything is typed: with no line
    // yet, it is the whole 150,00.
    QTest::keyClick(d->combo_frete, Qt::Key_Return);
    EXPECT_EQ(d->Edit_Valor->text(), QStringLiteral("150,00"));
    linhaNova(QStringLiteral("30"));
    // 150,00 of 150,00 leaves nothing to pay, so the page accepts itself without F3.
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_FALSE(d->isVisible());
    const auto &p = Nota_Eletronica().ClientDataSet1;
    // A fatal check, because p[0] below would read past the end of an empty list.
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].prazo, QStringLiteral("30 dias"));
    EXPECT_EQ(p[0].valor.formatQ(2), QStringLiteral("150,00"));
    EXPECT_EQ(p[0].f_pagto, QStringLiteral("BOLETO BANCÁRIO"));
    EXPECT_EQ(p[0].vencimento, QDate::currentDate().addDays(30));
}

TEST_F(NfePagamento, DuasLinhasComORestoPropostoEDinheiroVenceHoje) {
    abrir(QStringLiteral("150,00"));
    linhaNova(QStringLiteral("30"), QStringLiteral("100"));
    EXPECT_TRUE(d->isVisible());
    // The amount was typed as "100" and is written to the grid with two decimals.
    EXPECT_EQ(d->MFG_FPagto->Celula(0, 1), QStringLiteral("100,00"));
    EXPECT_EQ(d->MFG_FPagto->Celula(0, 3), hoje(30));
    // The editors reopen on row 2 with the remainder.
    EXPECT_EQ(d->MFG_FPagto->Linha_Editor(), 1);
    // 150,00 less the 100,00 of the first row.
    EXPECT_EQ(d->Edit_Valor->text(), QStringLiteral("50,00"));
    // Cash falls due today whatever the term.
    linhaNova(QStringLiteral("10"), {}, 0);
    // 100,00 + 50,00 reaches 150,00, so the second line closes the page.
    EXPECT_EQ(d->result(), QDialog::Accepted);
    const auto &p = Nota_Eletronica().ClientDataSet1;
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[1].f_pagto, QStringLiteral("DINHEIRO"));
    EXPECT_EQ(p[1].vencimento, QDate::currentDate());
    // The term stays as typed even though the due date was moved to today.
    EXPECT_EQ(p[1].prazo, QStringLiteral("10 dias"));
}

TEST_F(NfePagamento, LinhaAcimaDoTotalLimpaEF3AbaixoNaoFazNada) {
    abrir(QStringLiteral("150,00"));
    // 200,00 is more than 150,00, so the line is refused with a message, its cells are emptied and
    // the focus goes back to the amount to be typed again.
    linhaNova(QStringLiteral("0"), QStringLiteral("200,00"));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Valor total informado maior que total do pedido.")));
    EXPECT_TRUE(d->MFG_FPagto->Celula(0, 0).isEmpty());
    EXPECT_TRUE(d->MFG_FPagto->Celula(0, 1).isEmpty());
    EXPECT_TRUE(d->Edit_Valor->hasFocus());
    // 100 of 150: F3 does nothing, Esc only hides the editors.
    d->Edit_Valor->setText(QStringLiteral("100,00"));
    // Enter on the due date alone writes the line; the term and the form stay in their editors
    // from the refused attempt.
    QTest::keyClick(d->mask_emissao, Qt::Key_Return);
    EXPECT_EQ(d->MFG_FPagto->Celula(0, 1), QStringLiteral("100,00"));
    QTest::keyClick(d->Edit_Prazo, Qt::Key_F3);
    EXPECT_TRUE(d->isVisible());
    QTest::keyClick(d->Edit_Prazo, Qt::Key_Escape);
    EXPECT_FALSE(d->Edit_Prazo->isVisible());
    // With the editors already hidden, a second Escape, sent to the page itself, must not close
    // it.
    QTest::keyClick(d.get(), Qt::Key_Escape);
    EXPECT_TRUE(d->isVisible());
    // The 100,00 is still only in the grid: instalments reach the shared list when the page
    // finishes, not line by line.
    EXPECT_TRUE(Nota_Eletronica().ClientDataSet1.empty());
    // A bad due date and a missing payment form are refused.
    dialogosTeste().limpar();
    // Opens the editors again after Escape hid them, now on the second row.
    QTest::keyClick(d->combo_frete, Qt::Key_Return);
    // February has no 31st, so this text has the right shape but names no real day.
    d->mask_emissao->setText(QStringLiteral("31/02/2027"));
    d->Gravar_Linha();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Data de vencimento inválida.")));
    // The date is made valid again so that the missing form is the only thing left to refuse;
    // clear() then empties the box of its items and its text.
    d->mask_emissao->setText(hoje());
    d->combo_pagamento->clear();
    d->Gravar_Linha();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Selecione a forma de pagamento.")));
    // Neither refusal may leave anything behind in the second row.
    EXPECT_TRUE(d->MFG_FPagto->Linha_Livre(1));
}

// The payment form is picked on the box's open list with the mouse (one whole click, or a press and
// a release as the mouse sends them) or with the arrows and Enter, and each instalment keeps it; the
// freight list takes a click too. Escape on an open list closes only the list.
TEST_F(NfePagamento, FormaEscolhidaNaListaPeloMouseOuPelasTeclasFicaNaParcela) {
    abrir(QStringLiteral("150,00"));
    // The list helpers return an empty string when the step worked, so comparing with QString()
    // shows their text in the report when it did not.
    EXPECT_EQ(Escapar_Da_Lista(d->combo_frete), QString());
    // Index 2 is checked at the end of the test as NFe_Frete_Por_Conta, after the three
    // instalments have been typed.
    EXPECT_EQ(Clicar_Na_Lista(d->combo_frete, 2, CliqueLista::PressionarSoltar), QString());
    // One instalment: the term typed, the way its form is picked, and the text that must end up in
    // the grid and in the shared list.
    struct Caso {
        const char *prazo;
        std::function<QString(QComboBox *)> escolher;
        const char *forma;
    };
    const Caso casos[] = {
        {"30", [](QComboBox *c) { return Clicar_Na_Lista(c, 3, CliqueLista::Inteiro); }, "BOLETO BANCÁRIO"},
        {"60", [](QComboBox *c) { return Clicar_Na_Lista(c, 2, CliqueLista::PressionarSoltar); }, "TRANSFERÊNCIA"},
        {"90", [](QComboBox *c) { return Teclar_Na_Lista(c, 1); }, "CARTÃO"},
    };
    QTest::keyClick(d->combo_frete, Qt::Key_Return);
    // Three lines of 50,00 make exactly 150,00, so the page stays open for the first two and
    // closes itself on the third.
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(casos[n].forma);
        // After a line is written the focus must be back on the term, ready for the next one.
        ASSERT_TRUE(d->Edit_Prazo->hasFocus());
        d->Edit_Prazo->setText(QString::fromUtf8(casos[n].prazo));
        QTest::keyClick(d->Edit_Prazo, Qt::Key_Return);
        d->Edit_Valor->setText(QStringLiteral("50,00"));
        QTest::keyClick(d->Edit_Valor, Qt::Key_Return);
        ASSERT_TRUE(d->combo_pagamento->hasFocus());
        // Tried once, before the first pick. Escape on the closed boxes hides the editors, so the
        // term still being visible shows that the open list kept the key to itself.
        if (n == 0) {
            EXPECT_EQ(Escapar_Da_Lista(d->combo_pagamento), QString());
            EXPECT_TRUE(d->Edit_Prazo->isVisible());
        }
        EXPECT_EQ(casos[n].escolher(d->combo_pagamento), QString());
        // The pick must leave the focus on the box, since the Enter that follows is what moves on
        // to the due date.
        EXPECT_TRUE(d->combo_pagamento->hasFocus());
        QTest::keyClick(d->combo_pagamento, Qt::Key_Return);
        ASSERT_TRUE(d->mask_emissao->hasFocus());
        QTest::keyClick(d->mask_emissao, Qt::Key_Return);
        EXPECT_EQ(d->MFG_FPagto->Celula(n, 2), QString::fromUtf8(casos[n].forma));
    }
    EXPECT_EQ(d->result(), QDialog::Accepted);
    const auto &parcelas = Nota_Eletronica().ClientDataSet1;
    ASSERT_EQ(parcelas.size(), 3u);
    EXPECT_EQ(parcelas[0].f_pagto, QStringLiteral("BOLETO BANCÁRIO"));
    EXPECT_EQ(parcelas[1].f_pagto, QStringLiteral("TRANSFERÊNCIA"));
    EXPECT_EQ(parcelas[2].f_pagto, QStringLiteral("CARTÃO"));
    EXPECT_EQ(Nota_Eletronica().NFe_Frete_Por_Conta, 2);
}

// A blank payment form is refused, and the box stays blank until the operator picks one: no
// instalment is recorded as cash that the operator never chose.
TEST_F(NfePagamento, FormaEmBrancoRecusadaFicaEmBrancoAteSerEscolhida) {
    abrir(QStringLiteral("150,00"));
    QTest::keyClick(d->combo_frete, Qt::Key_Return);
    d->Edit_Prazo->setText(QStringLiteral("30"));
    QTest::keyClick(d->Edit_Prazo, Qt::Key_Return);
    // Nothing is typed in the amount, so the proposed 150,00 stands and the form is the only thing
    // missing.
    QTest::keyClick(d->Edit_Valor, Qt::Key_Return);
    ASSERT_TRUE(d->combo_pagamento->hasFocus());
    // Index -1 means no item is selected; the items themselves stay in the list, unlike after
    // clear().
    d->combo_pagamento->setCurrentIndex(-1);
    // The second pass starts from what the first refusal left. If the refusal had quietly selected
    // an item, this pass would write the line instead of refusing it again.
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        // Without this the message of the first pass would satisfy the check in the second.
        dialogosTeste().limpar();
        QTest::keyClick(d->combo_pagamento, Qt::Key_Return);
        ASSERT_TRUE(d->mask_emissao->hasFocus());
        QTest::keyClick(d->mask_emissao, Qt::Key_Return);
        EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Selecione a forma de pagamento.")));
        // The refusal sends the focus back to the form box, which is also where the next pass
        // sends its Enter.
        EXPECT_TRUE(d->combo_pagamento->hasFocus());
        EXPECT_EQ(d->combo_pagamento->currentText(), QString());
        EXPECT_EQ(d->MFG_FPagto->Celula(0, 1), QString());
    }
    EXPECT_EQ(Clicar_Na_Lista(d->combo_pagamento, 3, CliqueLista::Inteiro), QString());
    QTest::keyClick(d->combo_pagamento, Qt::Key_Return);
    QTest::keyClick(d->mask_emissao, Qt::Key_Return);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    ASSERT_EQ(Nota_Eletronica().ClientDataSet1.size(), 1u);
    EXPECT_EQ(Nota_Eletronica().ClientDataSet1[0].f_pagto, QStringLiteral("BOLETO BANCÁRIO"));
}

TEST_F(NfePagamento, LinhaExistenteEditadaMostraSeuPrazo) {
    TEstadoNfe &e = Nota_Eletronica();
    // Set before the page is opened, because the grid takes its first lines from this list.
    e.ClientDataSet1 = {{QStringLiteral("30 dias"), Currency::fromUnits(40), QStringLiteral("CARTÃO"), QDate(2027, 1, 9)}};
    abrir(QStringLiteral("1.400,00"));
    EXPECT_EQ(d->MFG_FPagto->Celula(0, 1), QStringLiteral("40,00"));
    d->MFG_FPagto->setCurrentCell(0, 0);
    d->MFG_FPagtoDblClick();
    EXPECT_EQ(d->Linha_Editada, 1);
    // The grid holds "30 dias"; the editor gets only the number.
    EXPECT_EQ(d->Edit_Prazo->text(), QStringLiteral("30"));
    EXPECT_EQ(d->Edit_Valor->text(), QStringLiteral("40,00"));
    d->Edit_Valor->setText(QStringLiteral("100,00"));
    // The form box is not touched, so the line must keep the CARTÃO it was loaded with.
    QTest::keyClick(d->mask_emissao, Qt::Key_Return);
    EXPECT_EQ(d->MFG_FPagto->Celula(0, 1), QStringLiteral("100,00"));
    EXPECT_EQ(d->MFG_FPagto->Celula(0, 2), QStringLiteral("CARTÃO"));
    // Still below the total: the editors wait on the next line with the remainder.
    EXPECT_TRUE(d->MFG_FPagto->Linha_Livre(1));
    EXPECT_EQ(d->MFG_FPagto->Linha_Editor(), 1);
    // 1.400,00 less the new 100,00. The old 40,00 must no longer count, or the proposal would be
    // 1.260,00.
    EXPECT_EQ(d->Edit_Valor->text(), QStringLiteral("1.300,00"));
}

TEST_F(NfePagamento, QuatorzeLinhasCrescemAGrade) {
    abrir(QStringLiteral("1.400,00"));
    ASSERT_EQ(d->MFG_FPagto->rowCount(), 13);
    // Thirteen lines of 100,00 fill every row and reach 1.300,00, so the grid has to add a
    // fourteenth row for the missing 100,00.
    for (int i = 0; i < 13; ++i) linhaNova(QString::number(i), QStringLiteral("100,00"));
    EXPECT_EQ(d->MFG_FPagto->rowCount(), 14);
    // Integer division: 2950 / 15 is 196.
    EXPECT_EQ(d->MFG_FPagto->columnWidth(2), 2950 / 15);
    // Takes the proposed 100,00, which completes 1.400,00 and closes the page.
    linhaNova(QStringLiteral("99"));
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(Nota_Eletronica().ClientDataSet1.size(), 14u);
}

TEST_F(NfePagamento, ExcluirNovoETotalZero) {
    abrir(QStringLiteral("300,00"));
    linhaNova(QStringLiteral("0"), QStringLiteral("100,00"));
    linhaNova(QStringLiteral("30"), QStringLiteral("100,00"));
    // The editors are hidden first, so that Delete acts on the grid's current row and not on an
    // open editor.
    d->Invisiveis_pagto();
    d->MFG_FPagto->setCurrentCell(0, 0);
    // The answer is set before the key, because the question is asked while the key is being
    // handled.
    dialogosTeste().responder(true);
    QTest::keyClick(d->MFG_FPagto, Qt::Key_Delete);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Confirma a exclusão?")));
    // Deleting blanks the row and does not move the others up: the 30 day line stays in the second
    // row.
    EXPECT_TRUE(d->MFG_FPagto->Linha_Livre(0));
    EXPECT_EQ(d->MFG_FPagto->Celula(1, 0), QStringLiteral("30 dias"));
    // "Novo" starts again with no line and the editors on the first.
    d->Panel3Click();
    EXPECT_TRUE(d->MFG_FPagto->Linha_Livre(1));
    EXPECT_EQ(d->Edit_Valor->text(), QStringLiteral("300,00"));
    // The first page is gone before the shared list is filled for the next one, which must load
    // only that single line.
    d.reset();
    // A total of zero: "Finalizar" closes at once with no instalment.
    Nota_Eletronica().ClientDataSet1 = {{QStringLiteral("0 dias"), Currency::fromUnits(5), QStringLiteral("DINHEIRO"), QDate::currentDate()}};
    abrir(QStringLiteral("0,00"));
    // The editor is closed and the loaded line emptied by hand, which leaves no instalment in the
    // grid. The sum is then 0, equal to the total, so F3 can finish.
    d->MFG_FPagto->Fechar_Editor();
    d->MFG_FPagto->Limpar_Linha(0);
    QTest::keyClick(d.get(), Qt::Key_F3);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    // The list was seeded with one instalment, so an empty list shows that finishing replaces the
    // old contents.
    EXPECT_TRUE(Nota_Eletronica().ClientDataSet1.empty());
}

TEST_F(NfePagamento, TransporteVoltaEmTodoFechamento) {
    executar(QStringLiteral("insert into transportadora (cd_desc, nome) values (1, 'RAPIDO LOG')"));
    // The spaces around the text are there on purpose: the page must propose it trimmed, as
    // checked in the memo below.
    executar(QStringLiteral("update parametros set INF_COMP_NFe = ' DOCUMENTO EMITIDO POR ME '"));
    TEstadoNfe &e = Nota_Eletronica();
    e.NFe_Transportadora = QStringLiteral("RAPIDO LOG");
    e.NFe_Frete_Por_Conta = 2;
    e.NFe_Volumes = QStringLiteral("4");
    abrir(QStringLiteral("10,00"));
    // "O MESMO" and the one carrier registered above.
    EXPECT_EQ(d->combo_transportador->count(), 2);
    EXPECT_EQ(d->combo_transportador->currentText(), QStringLiteral("RAPIDO LOG"));
    EXPECT_EQ(d->combo_frete->currentText(), QStringLiteral("2 - Sem Frete"));
    EXPECT_EQ(d->edit_quant->text(), QStringLiteral("4"));
    EXPECT_EQ(d->memo_inf_complementar->toPlainText(), QStringLiteral("DOCUMENTO EMITIDO POR ME"));
    // Holds a line break and a comma, the two characters that are changed on the way back.
    d->memo_inf_complementar->setPlainText(QStringLiteral("A\nB, C"));
    d->edit_quant->setText(QStringLiteral("3"));
    d->edit_peso_bruto->setText(QStringLiteral("12,5"));
    d->edit_peso_liquido->clear();
    d->edit_especie->setText(QStringLiteral("CAIXA"));
    d->combo_frete->setCurrentIndex(1);
    // Closed without finishing: the transport data still go back.
    d->reject();
    // The line break becomes a semicolon, the comma becomes a space next to the one already there,
    // hence two spaces, and a closing semicolon is added.
    EXPECT_EQ(e.NFe_Inf_Complementar, QStringLiteral("A;B  C;"));
    EXPECT_EQ(e.NFe_Volumes, QStringLiteral("3"));
    EXPECT_EQ(e.NFe_Peso_Bruto, QStringLiteral("12,5"));
    // The box was left empty, and an empty weight goes back as "0".
    EXPECT_EQ(e.NFe_Peso_Liquido, QStringLiteral("0"));
    EXPECT_EQ(e.NFe_Especie, QStringLiteral("CAIXA"));
    EXPECT_EQ(e.NFe_Frete_Por_Conta, 1);
    EXPECT_TRUE(e.ClientDataSet1.empty());
    // Reopened it shows as one line; closing again keeps it as it was, and a line typed under it
    // gets its one semicolon.
    abrir(QStringLiteral("10,00"));
    EXPECT_EQ(d->memo_inf_complementar->toPlainText(), QStringLiteral("A;B  C;"));
    d->reject();
    EXPECT_EQ(e.NFe_Inf_Complementar, QStringLiteral("A;B  C;"));
    abrir(QStringLiteral("10,00"));
    d->memo_inf_complementar->setPlainText(QStringLiteral("A;B  C;\nD"));
    d->reject();
    // The first line already ends in a semicolon and gets no second one; the new line D gets its
    // own.
    EXPECT_EQ(e.NFe_Inf_Complementar, QStringLiteral("A;B  C;D;"));
}

// The volume takes digits and the weights amounts, as every amount box: letters typed never get
// in, and a weight or volume that is still no number is told by its name, gets the focus back and
// is typed again, however the page is closed; never taken as 0.
TEST_F(NfePagamento, VolumeEPesoQueNaoSaoNumeroSaoRecusadosPeloNome) {
    TEstadoNfe &e = Nota_Eletronica();
    // With a total of zero and no line in the grid, F3 can finish the page, so only the volume and
    // weight checks can hold it open.
    abrir(QStringLiteral("0,00"));
    d->MFG_FPagto->Fechar_Editor();
    d->MFG_FPagto->Limpar_Linha(0);
    // Selects the old text with Ctrl+A so the keys replace it, types through the keyboard because
    // setText would skip the filtering of keys, and returns what the box let in.
    const auto digitar = [this](QLineEdit *caixa, const QString &texto) {
        caixa->setFocus();
        QTest::keyClick(caixa, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Focado(), texto);
        return caixa->text();
    };
    // The volume takes no separator: from "2,5x" the comma and the letter are dropped and 25 is
    // left.
    EXPECT_EQ(digitar(d->edit_quant, QStringLiteral("2,5x")), QStringLiteral("25"));
    EXPECT_EQ(digitar(d->edit_quant, QStringLiteral("3")), QStringLiteral("3"));
    EXPECT_EQ(digitar(d->edit_peso_bruto, QStringLiteral("58abc")), QStringLiteral("58"));
    // A typed dot becomes a comma, but a second separator is not stopped while typing, so the box
    // ends up holding text that is no number.
    EXPECT_EQ(digitar(d->edit_peso_liquido, QStringLiteral("1.2.5")), QStringLiteral("1,2,5"));
    // The two ways of closing that must both meet the same refusal: the finishing key and closing
    // the window.
    struct Fecho {
        const char *nome;
        std::function<void()> fechar;
    } fechos[] = {{"F3", [this] { QTest::keyClick(Focado(), Qt::Key_F3); }}, {"janela fechada", [this] { d->close(); }}};
    for (const Fecho &f : fechos) {
        SCOPED_TRACE(f.nome);
        dialogosTeste().limpar();
        f.fechar();
        // Compares the whole list, so exactly one message may appear, and it must name both the
        // text and the field.
        EXPECT_EQ(dialogosTeste().textos(), QStringList{Texto_Valor_Invalido(QStringLiteral("1,2,5"), QStringLiteral("Peso líquido"))});
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(Focado(), d->edit_peso_liquido);
        // The refused text comes back selected, which is why the corrected weight below can be
        // typed straight over it.
        EXPECT_EQ(d->edit_peso_liquido->selectedText(), QStringLiteral("1,2,5"));
    }
    QTest::keyClicks(Focado(), QStringLiteral("1,25"));
    dialogosTeste().limpar();
    QTest::keyClick(Focado(), Qt::Key_F3);
    EXPECT_TRUE(dialogosTeste().textos().isEmpty()) << dialogosTeste().textos().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(e.NFe_Volumes, QStringLiteral("3"));
    EXPECT_EQ(e.NFe_Peso_Bruto, QStringLiteral("58"));
    EXPECT_EQ(e.NFe_Peso_Liquido, QStringLiteral("1,25"));
}

TEST_F(NfePagamento, TransportadoraCadastradaNoDialogoVemSelecionada) {
    abrir(QStringLiteral("10,00"));
    // Registered before the click, so it is in place when the dialog opens; usado() then tells
    // that the dialog really did open.
    auto t = aoAbrir<Tform_cad_transportadora>([](Tform_cad_transportadora &c) {
        c.combo_nome->setEditText(QStringLiteral("TRANSLOG NORTE"));
        c.edit_uf->setText(QStringLiteral("PA"));
        c.bt_gravar->click();
    });
    d->bt_cadastrar_Transportadora->click();
    EXPECT_TRUE(t.usado());
    // "O MESMO" plus the new carrier, with no need to reopen the page.
    EXPECT_EQ(d->combo_transportador->count(), 2);
    EXPECT_EQ(d->combo_transportador->currentText(), QStringLiteral("TRANSLOG NORTE"));
}

TEST_F(NfePagamento, F8DaTelaAbreAPaginaComOTotalDaNotaGravada) {
    Tform_nota_fiscal_eletronica f;
    mostrar(f);
    f.carregar_nota(7);
    // Changes the freight of the loaded note, so a page opened with the total as saved would show
    // a different amount.
    f.edit_frete->setText(QStringLiteral("0,00"));
    QString lido;
    auto t = aoAbrir<Tform_nota_fiscal_venda_pagamento>([&](Tform_nota_fiscal_venda_pagamento &p) {
        // Copied out here because the page belongs to the screen that opened it and is only at
        // hand inside this function.
        lido = p.lb_total->text();
        EXPECT_EQ(p.MFG_FPagto->Celula(1, 0), QStringLiteral("60 dias"));
        EXPECT_EQ(p.MFG_FPagto->Celula(1, 1), QStringLiteral("13,50"));
        EXPECT_EQ(p.MFG_FPagto->Celula(1, 3), QStringLiteral("08/02/2027"));
        p.combo_frete->setCurrentIndex(2);
    });
    QTest::keyClick(&f, Qt::Key_F8);
    EXPECT_TRUE(t.usado());
    // The totals are computed again before the page opens: 20,00 + 1,50 insurance + 2,00 others.
    EXPECT_EQ(lido, QStringLiteral("TOTAL R$ 23,50"));
    // The index chosen inside the page has reached the shared note state by the time F8 returns.
    EXPECT_EQ(Nota_Eletronica().NFe_Frete_Por_Conta, 2);
}

} // namespace
