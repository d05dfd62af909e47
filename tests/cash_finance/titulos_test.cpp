// Receivable and payable titles on their screens: the whole road of a title (new, edit, settle,
// save a settled title, delete) on both twins, each validation message, a value above a million,
// the open count, the document type taken only from its list, the sale reprint button.

#include "cash_finance/apoio_financeiro.h"

#include "cash_finance/titulos.h"
#include "cash_finance/unit_titulo.h"
#include "people_purchases/unit_cad_fornecedor.h"
#include "people_purchases/unit_procurar_clientes.h"
#include "shell/controles/item_manual.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>

namespace {

// Builds the screen for one title type and returns it through the common base class, so each
// TEST_P body runs unchanged on both twins. The caller owns the window and must call show()
// itself. Any type other than Receber gives the payables window.
std::unique_ptr<TTelaTitulo> tela(TTipoTitulo tipo) {
    if (tipo == TTipoTitulo::Receber) return std::make_unique<Tform_contas_receber>();
    return std::make_unique<Tform_contas_pagar>();
}

// Parameterised fixture: the table, key column, party column and document types are read from the
// definition of the current type, so the same SQL text serves receivables and payables.
class Titulos : public FinanceiroTeste, public ::testing::WithParamInterface<TTipoTitulo> {
protected:
    const TDefinicaoTitulo &d() const { return Definicao_Titulo(GetParam()); }
    // Reads one column of one title as text. The three names go in with a single arg() call, so a
    // percent sign inside one of them is not taken for a later placeholder; the numeric key then
    // fills the fourth.
    QString coluna(const QString &col, qint64 chave) {
        return valor(QStringLiteral("select %1 from %2 where %3 = %4").arg(col, d().tabela, d().chave).arg(chave));
    }
    // Fills the form without saving it. Number, party and due date are set directly, but the value
    // is typed key by key, because setText sends no key events and the tests check what the box
    // does with a typed dot or letter. The box is cleared first, as typed keys would join any text
    // already there.
    void preencher(TTelaTitulo &f, const QString &numero, const QString &parte, const QString &vencimento, const QString &valorTexto) {
        f.edit_numero->setText(numero);
        f.edit_cliente->setText(parte);
        f.Mask_Vencimento->setText(vencimento);
        f.edit_valor->clear();
        f.edit_valor->setFocus();
        QTest::keyClicks(f.edit_valor, valorTexto);
    }
};

} // namespace

// One long walk over a single title. Each step relies on the row, the key and the open count left
// by the step before, so steps cannot be reordered or dropped on their own.
TEST_P(Titulos, CriaEditaBaixaGravaBaixadoEExclui) {
    const bool receber = GetParam() == TTipoTitulo::Receber;
    auto f = tela(GetParam());
    f->show();
    EXPECT_EQ(f->lb_total->text(), QStringLiteral("TOTAL DE TÍTULOS 0"));
    EXPECT_EQ(f->Mask_Emissao->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    // An empty date mask reads as its two separators, hence "//". Receivables start with today as
    // the payment date, while payables start without one.
    EXPECT_EQ(f->Mask_Data_Pagto->text(), receber ? QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("//"));
    EXPECT_EQ(f->Combo_Tipo_Doc->currentText(), d().tiposDocumento.first());
    EXPECT_EQ(f->edit_forma_pagto->currentText(), QString());

    // New: the key comes from the counter; "." typed in the value becomes ",".
    preencher(*f, QStringLiteral("NF 10/1"), QStringLiteral("Padaria D'Oeste"), QStringLiteral("20/03/2026"), QStringLiteral("1234567.89"));
    // While typing, only the decimal separator changes; the thousands dots appear after the title
    // is loaded again.
    EXPECT_EQ(f->edit_valor->text(), QStringLiteral("1234567,89"));
    // The notes keep their lines and their whole length, accents and all.
    const QString nota = QStringLiteral("linha 1\nlinha 2 ") + QString(1100, QChar(0x00E3));
    f->Memo1->setPlainText(nota);
    // Index 2 differs from the preselected first entry, so the stored f_pagto proves that the
    // choice was saved and not the default.
    f->Combo_Tipo_Doc->setCurrentIndex(2);
    tecla(*f, Qt::Key_F3);
    // Saving a new title asks nothing; the question about changes belongs to a title that was
    // loaded. The recorded texts are printed on failure to show which message got in the way.
    EXPECT_TRUE(dialogosTeste().textos().isEmpty()) << dialogosTeste().textos().join('|').toStdString();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from %1").arg(d().tabela)), QStringLiteral("1"));
    // No where clause is needed, as the count just above has shown a single row.
    const qint64 chave = valor(QStringLiteral("select %1 from %2").arg(d().chave, d().tabela)).toLongLong();
    EXPECT_EQ(chave, 1);
    EXPECT_EQ(coluna(d().parte, chave), QStringLiteral("Padaria D'Oeste"));
    // The column is formatted before the comparison, so the check does not depend on how the
    // database driver writes a decimal.
    EXPECT_EQ(moeda(coluna(QStringLiteral("valor_titulo"), chave)), QStringLiteral("1.234.567,89"));
    EXPECT_EQ(coluna(QStringLiteral("observacao"), chave), nota);
    EXPECT_EQ(coluna(QStringLiteral("f_pagto"), chave), d().tiposDocumento[2]);
    EXPECT_EQ(coluna(QStringLiteral("data_vencimento"), chave), QStringLiteral("20/03/2026"));
    EXPECT_EQ(coluna(QStringLiteral("pago"), chave), QStringLiteral("0"));
    EXPECT_EQ(f->lb_total->text(), QStringLiteral("TOTAL DE TÍTULOS 1"));
    // A successful save empties the form, so each later step has to load the title again before
    // acting on it.
    EXPECT_TRUE(f->edit_numero->text().isEmpty());

    // Load: the value with its thousands dots round-trips; the document type is the default method.
    f->procurar_titulo(QString::number(chave));
    EXPECT_EQ(f->edit_valor->text(), QStringLiteral("1.234.567,89"));
    EXPECT_EQ(f->edit_forma_pagto->currentText(), d().tiposDocumento[2]);
    EXPECT_FALSE(f->lb_baixado->isVisible());
    // The answer is set before the key is sent, because the question comes up while the key is
    // still being handled.
    dialogosTeste().responder(true);
    f->edit_numero->setText(QStringLiteral("NF 10/2"));
    tecla(*f, Qt::Key_F3);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Deseja salvar as alterações?")));
    EXPECT_EQ(coluna(QStringLiteral("numero"), chave), QStringLiteral("NF 10/2"));
    EXPECT_EQ(moeda(coluna(QStringLiteral("valor_titulo"), chave)), QStringLiteral("1.234.567,89"));
    // Still one row: saving a loaded title updates it and does not insert a second one.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from %1").arg(d().tabela)), QStringLiteral("1"));

    // A "no" to the question keeps the row.
    f->procurar_titulo(QString::number(chave));
    f->edit_numero->setText(QStringLiteral("OUTRO"));
    dialogosTeste().responder(false);
    tecla(*f, Qt::Key_F3);
    EXPECT_EQ(coluna(QStringLiteral("numero"), chave), QStringLiteral("NF 10/2"));

    // Settle.
    f->procurar_titulo(QString::number(chave));
    // The settlement pays 1.000,50 on a title of 1.234.567,89. The smaller amount still closes the
    // whole title: pago becomes 1 and no remainder stays open.
    f->Mask_Data_Pagto->setText(QStringLiteral("25/03/2026"));
    f->edit_forma_pagto->setEditText(QStringLiteral("PIX DO BANCO"));
    f->edit_valor_pago->setText(QStringLiteral("1.000,50"));
    dialogosTeste().responder(true);
    tecla(*f, Qt::Key_F6);
    EXPECT_EQ(coluna(QStringLiteral("pago"), chave), QStringLiteral("1"));
    EXPECT_EQ(coluna(QStringLiteral("recebido_data"), chave), QStringLiteral("25/03/2026"));
    EXPECT_EQ(coluna(QStringLiteral("recebido_f_pagto"), chave), QStringLiteral("PIX DO BANCO"));
    EXPECT_EQ(moeda(coluna(QStringLiteral("recebido_valor"), chave)), QStringLiteral("1.000,50"));
    // The row still exists, but the label counts open titles only, so it falls from 1 to 0.
    EXPECT_EQ(f->lb_total->text(), QStringLiteral("TOTAL DE TÍTULOS 0"));
    // Settling on this screen changes the title alone; it writes no row to livro_caixa or
    // recebimento.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from livro_caixa")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from recebimento")), QStringLiteral("0"));

    // A settled title loads as settled, and saving it keeps it settled with its settlement.
    f->procurar_titulo(QString::number(chave));
    EXPECT_TRUE(f->lb_baixado->isVisible());
    EXPECT_EQ(f->Mask_Data_Pagto->text(), QStringLiteral("25/03/2026"));
    EXPECT_EQ(f->edit_valor_pago->text(), QStringLiteral("1.000,50"));
    // Only the notes change here, so the later checks on pago, method and amount show that an
    // ordinary save writes the settlement back intact.
    f->Memo1->setPlainText(QStringLiteral("conferido"));
    dialogosTeste().responder(true);
    tecla(*f, Qt::Key_F3);
    EXPECT_EQ(coluna(QStringLiteral("pago"), chave), QStringLiteral("1"));
    EXPECT_EQ(coluna(QStringLiteral("observacao"), chave), QStringLiteral("conferido"));
    EXPECT_EQ(coluna(QStringLiteral("recebido_f_pagto"), chave), QStringLiteral("PIX DO BANCO"));
    EXPECT_EQ(moeda(coluna(QStringLiteral("recebido_valor"), chave)), QStringLiteral("1.000,50"));

    // Delete: "no" keeps it, "yes" deletes it.
    f->procurar_titulo(QString::number(chave));
    dialogosTeste().responder(false);
    tecla(*f, Qt::Key_F5);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from %1").arg(d().tabela)), QStringLiteral("1"));
    // The title stays loaded after a "no", so F5 can be pressed again without another
    // procurar_titulo.
    dialogosTeste().responder(true);
    tecla(*f, Qt::Key_F5);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Confirma a exclusão?")));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from %1").arg(d().tabela)), QStringLiteral("0"));

    // Without a loaded title F5 and F6 do nothing; the next new title takes the next key.
    dialogosTeste().limpar();
    tecla(*f, Qt::Key_F5);
    tecla(*f, Qt::Key_F6);
    EXPECT_TRUE(dialogosTeste().textos().isEmpty());
    // Letters never reach the value; a title left without one is saved at 0,00.
    preencher(*f, QStringLiteral("2"), QStringLiteral("OUTRO"), QStringLiteral("01/04/2026"), QStringLiteral("abc"));
    EXPECT_EQ(f->edit_valor->text(), QString());
    tecla(*f, Qt::Key_F3);
    // The table was empty before this save, yet the key is 2: keys come from a counter that does
    // not go back when a title is deleted.
    EXPECT_EQ(valor(QStringLiteral("select %1 from %2").arg(d().chave, d().tabela)), QStringLiteral("2"));
    EXPECT_EQ(moeda(valor(QStringLiteral("select valor_titulo from %1").arg(d().tabela))), QStringLiteral("0,00"));
}

// Each case spoils one field and leaves the others valid, so the message can be tied to that
// field. Refused saves and settlements must leave the database as it was.
TEST_P(Titulos, MensagensDeValidacao) {
    const bool receber = GetParam() == TTipoTitulo::Receber;
    auto f = tela(GetParam());
    f->show();
    // One refused save: the three texts to enter, the message expected and the control that must
    // hold the focus afterwards.
    struct Caso {
        QString parte, emissao, vencimento, mensagem;
        QWidget *foco;
    };
    // Three spaces count as no name. 31/02/2026 fills the mask but is no calendar date, so it gets
    // the same message as a missing one. The party message is the only one that differs between
    // the twins.
    const std::vector<Caso> gravar = {
        {QStringLiteral("   "), QStringLiteral("01/03/2026"), QStringLiteral("10/03/2026"),
         receber ? QStringLiteral("Informe o nome do cliente.") : QStringLiteral("Informe o nome do fornecedor."), f->edit_cliente},
        {QStringLiteral("ANA"), QStringLiteral("31/02/2026"), QStringLiteral("10/03/2026"), QStringLiteral("Informe a data de emissão."),
         f->Mask_Emissao},
        {QStringLiteral("ANA"), QStringLiteral("01/03/2026"), QString(), QStringLiteral("Informe a data de vencimento."), f->Mask_Vencimento},
    };
    for (const Caso &c : gravar) {
        // Cleared on each turn, so the comparison below proves that exactly one message came up
        // and not merely that the expected one was among them.
        dialogosTeste().limpar();
        f->edit_cliente->setText(c.parte);
        f->Mask_Emissao->setText(c.emissao);
        f->Mask_Vencimento->setText(c.vencimento);
        tecla(*f, Qt::Key_F3);
        EXPECT_EQ(dialogosTeste().textos(), QStringList{c.mensagem});
        EXPECT_EQ(dialogosTeste().tituloDe(c.mensagem), QStringLiteral("ATENÇÃO"));
        // Asks the window for its own focus widget, which holds even when the window is not the
        // active one on the desktop.
        EXPECT_EQ(f->focusWidget(), c.foco) << c.mensagem.toStdString();
        // A refusal leaves the name as typed, spaces included.
        EXPECT_EQ(f->edit_cliente->text(), c.parte);
    }
    EXPECT_EQ(valor(QStringLiteral("select count(*) from %1").arg(d().tabela)), QStringLiteral("0"));

    // Settlement checks, after the question.
    titulo(GetParam(), 7, QStringLiteral("7"), QStringLiteral("ANA"), QStringLiteral("10/03/2026"), QStringLiteral("50"));
    // One refused settlement, with the same layout of inputs, message and control to focus.
    struct Baixa {
        QString data, forma, pago, mensagem;
        QWidget *foco;
    };
    // A method made of spaces counts as missing, and a paid value of 0,00 counts as not informed.
    // The last case is of another kind: its text is not a number at all.
    const std::vector<Baixa> baixas = {
        {QString(), QStringLiteral("DINHEIRO"), QStringLiteral("50"), QStringLiteral("Informe a data de pagamento."), f->Mask_Data_Pagto},
        {QStringLiteral("10/03/2026"), QStringLiteral("  "), QStringLiteral("50"), QStringLiteral("Informe a forma de pagamento."),
         f->edit_forma_pagto},
        {QStringLiteral("10/03/2026"), QStringLiteral("DINHEIRO"), QStringLiteral("0,00"), QStringLiteral("Informe o valor pago."),
         f->edit_valor_pago},
        // A paid value that is no number is refused by name before the question.
        {QStringLiteral("10/03/2026"), QStringLiteral("DINHEIRO"), QStringLiteral("x"),
         Texto_Valor_Invalido(QStringLiteral("x"), QStringLiteral("Valor Pago R$")), f->edit_valor_pago},
    };
    for (const Baixa &b : baixas) {
        // Loading again replaces the bad values left by the previous case, so only the fields set
        // below differ from the stored title.
        f->procurar_titulo(QStringLiteral("7"));
        dialogosTeste().limpar();
        f->Mask_Data_Pagto->setText(b.data);
        f->edit_forma_pagto->setEditText(b.forma);
        f->edit_valor_pago->setText(b.pago);
        // True for the case with "x". That one is stopped before the question, so no answer is set
        // for it and the expected list holds the message alone; the other cases expect the
        // question first and then the message.
        const bool recusado = b.mensagem.contains(QStringLiteral("não é um número válido"));
        if (!recusado) dialogosTeste().responder(true);
        tecla(*f, Qt::Key_F6);
        EXPECT_EQ(dialogosTeste().textos(),
                  recusado ? QStringList{b.mensagem} : (QStringList{QStringLiteral("Confirma a baixa deste título?"), b.mensagem}));
        EXPECT_EQ(f->focusWidget(), b.foco) << b.mensagem.toStdString();
    }
    EXPECT_EQ(valor(QStringLiteral("select pago from %1").arg(d().tabela)), QStringLiteral("0"));
    // "No" to the question settles nothing and checks nothing.
    f->procurar_titulo(QStringLiteral("7"));
    dialogosTeste().limpar();
    dialogosTeste().responder(false);
    tecla(*f, Qt::Key_F6);
    // Exactly one text, the question itself: none of the field checks ran after the "no".
    EXPECT_EQ(dialogosTeste().textos().size(), 1);
    EXPECT_EQ(valor(QStringLiteral("select pago from %1").arg(d().tabela)), QStringLiteral("0"));
}

// Rows are inserted before the window is built, so its first count already includes them.
TEST_P(Titulos, ContagemDeAbertosTipoSoDaListaEVencimentoAusente) {
    titulo(GetParam(), 1, QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("10/03/2026"), QStringLiteral("10"));
    // The last argument marks this title as settled. Of the three titles, 1 and 3 are open, which
    // gives the total of 2.
    titulo(GetParam(), 2, QStringLiteral("2"), QStringLiteral("B"), QStringLiteral("10/03/2026"), QStringLiteral("10"), 1);
    titulo(GetParam(), 3, QStringLiteral("3"), QStringLiteral("C"), QString(), QStringLiteral("10"));
    auto f = tela(GetParam());
    f->show();
    EXPECT_EQ(f->lb_total->text(), QStringLiteral("TOTAL DE TÍTULOS 2"));
    // Letters typed into the document type do not change it; the arrows do.
    f->Combo_Tipo_Doc->setFocus();
    // A standard combo box jumps to an entry that begins with the typed letter; here the selection
    // must stay at index 0.
    QTest::keyClicks(f->Combo_Tipo_Doc, QStringLiteral("DUTB"));
    EXPECT_EQ(f->Combo_Tipo_Doc->currentIndex(), 0);
    // Shows that the box still obeys the keyboard: Down moves it one entry, from 0 to 1.
    QTest::keyClick(f->Combo_Tipo_Doc, Qt::Key_Down);
    EXPECT_EQ(f->Combo_Tipo_Doc->currentIndex(), 1);
    // A title without a due date loads with it blank and cannot be saved so.
    f->procurar_titulo(QStringLiteral("3"));
    EXPECT_EQ(f->Mask_Vencimento->text(), QStringLiteral("//"));
    tecla(*f, Qt::Key_F3);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Informe a data de vencimento.")));
    // Enter moves to the next field; in the notes it breaks the line.
    f->bt_NovoClick();
    f->edit_numero->setFocus();
    QTest::keyClick(f->edit_numero, Qt::Key_Return);
    EXPECT_EQ(f->focusWidget(), f->edit_cliente);
    f->Memo1->setFocus();
    QTest::keyClicks(f->Memo1, QStringLiteral("a"));
    // The notes must receive Return themselves; if the move to the next field took it, "b" would
    // not land on a second line.
    QTest::keyClick(f->Memo1, Qt::Key_Return);
    QTest::keyClicks(f->Memo1, QStringLiteral("b"));
    EXPECT_EQ(f->Memo1->toPlainText(), QStringLiteral("a\nb"));
}

// Runs each TEST_P of the fixture once per type. The lambda supplies the suffix of the test name,
// as in Gemeas/Titulos.MensagensDeValidacao/Pagar; gtest requires these suffixes to be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(Gemeas, Titulos, ::testing::Values(TTipoTitulo::Receber, TTipoTitulo::Pagar),
                         [](const auto &i) { return i.param == TTipoTitulo::Receber ? "Receber" : "Pagar"; });

// The sale key is taken from the column that belongs to the title's modulo, and the reprint button
// shows only when the modulo is a known one.
TEST_F(FinanceiroTeste, ConsumoSoAparaTituloDeVendaComAChaveDoModulo) {
    // Titles 1 and 2 carry the same keys 5, 31, 42 and 77, so modulo alone decides: DELIVERY must
    // give 31 from cd_entrega and COMANDA 77 from cd_pedido_comanda.
    executar(QStringLiteral("insert into contas_receber (cd_creceber, pago, cliente, modulo, cd_pedido, cd_entrega, cd_pedido_venda, "
                            "cd_pedido_comanda, data_emissao) values (1, 0, 'A', 'DELIVERY', 5, 31, 42, 77, '01.03.2026')"));
    executar(QStringLiteral("insert into contas_receber (cd_creceber, pago, cliente, modulo, cd_pedido, cd_entrega, cd_pedido_venda, "
                            "cd_pedido_comanda, data_emissao) values (2, 0, 'A', 'COMANDA', 5, 31, 42, 77, '01.03.2026')"));
    // An unknown modulo hides the button and gives 0, although cd_pedido holds 5.
    executar(QStringLiteral("insert into contas_receber (cd_creceber, pago, cliente, modulo, cd_pedido, data_emissao) "
                            "values (3, 0, 'A', 'OUTRO', 5, '01.03.2026')"));
    executar(QStringLiteral("insert into contas_receber (cd_creceber, pago, cliente, modulo, cd_pedido, cd_pedido_venda, data_emissao) "
                            "values (4, 0, 'A', 'PEDIDO_VENDA', 5, 42, '01.03.2026')"));
    Tform_contas_receber f;
    f.show();
    EXPECT_EQ(Tform_contas_receber::Atual(), &f);
    // Title, button visible, expected sale key. Title 3 comes after two titles with a sale, so it
    // also shows that loading clears the earlier key and hides the button again.
    const std::vector<std::tuple<int, bool, qint64>> casos = {{1, true, 31}, {2, true, 77}, {3, false, 0}, {4, true, 42}};
    for (const auto &[chave, visivel, pedido] : casos) {
        f.procurar_titulo(QString::number(chave));
        EXPECT_EQ(f.bt_consumo->isVisible(), visivel) << chave;
        EXPECT_EQ(f.Pedido_Carregado, pedido) << chave;
    }
    // An area whose receipt routine nobody filled says so.
    Reimpressoes_Venda().Comanda = nullptr;
    f.procurar_titulo(QStringLiteral("2"));
    dialogosTeste().limpar();
    f.bt_consumo->click();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Em desenvolvimento")));
    f.bt_NovoClick();
    EXPECT_FALSE(f.bt_consumo->isVisible());
}

// Holds no expectation of its own: it hands a loaded receivable and a blank payable to Fotografar,
// each with its own file name.
TEST_F(FinanceiroTeste, FotografiaDoTitulo) {
    titulo(TTipoTitulo::Receber, 1, QStringLiteral("000123"), QStringLiteral("MERCADINHO BOM PREÇO"), QStringLiteral("20/03/2026"),
           QStringLiteral("1234.5"));
    Tform_contas_receber f;
    f.show();
    f.procurar_titulo(QStringLiteral("1"));
    Fotografar(f, QStringLiteral("financeiro_titulo_receber.png"));
    Tform_contas_pagar p;
    p.show();
    Fotografar(p, QStringLiteral("financeiro_titulo_pagar.png"));
}

// Return in the name box either accepts a registered name or opens the matching search. The
// handlers are registered before the key is sent, since they act while the search window is open.
TEST_F(FinanceiroTeste, EnterNoNomeProcuraOCadastro) {
    executar(QStringLiteral("insert into clientes (cd_cliente, codigo, nome) values (9, '000009', 'JOAO DA SILVA')"));
    executar(QStringLiteral("insert into clientes (cd_cliente, codigo, nome) values (10, '000010', 'MARIA D''ARC')"));
    Tform_contas_receber f;
    f.show();
    // A registered name (letter case aside) stays as typed, without a code, and no search opens.
    bool abriu = false;
    // This handler is expected not to run, hence optional. If the search opened anyway, reject()
    // closes it and the flag records it.
    auto vigia = Quando_Abrir<Tform_procurar_clientes>([&](Tform_procurar_clientes &b) {
        abriu = true;
        b.reject();
    }, UsoTratador::Opcional);
    f.edit_cliente->setFocus();
    // The apostrophe also checks that the name survives the lookup in the database.
    QTest::keyClicks(f.edit_cliente, QStringLiteral("maria d'arc"));
    QTest::keyClick(f.edit_cliente, Qt::Key_Return);
    EXPECT_FALSE(abriu);
    EXPECT_EQ(f.edit_cliente->text(), QStringLiteral("maria d'arc"));
    EXPECT_TRUE(f.edit_codigo->text().isEmpty());
    EXPECT_EQ(f.focusWidget(), f.Combo_Tipo_Doc);
    // Removed before the next handler for the same window class is registered, so this one cannot
    // reject the search that is wanted below.
    vigia.cancelar();
    // Another name opens the customer search with it; the pick fills code and name.
    Quando_Abrir<Tform_procurar_clientes>([&](Tform_procurar_clientes &b) {
        EXPECT_EQ(b.Hint, QStringLiteral("CONTAS_RECEBER"));
        // Compared in capitals, so this check accepts the name in either letter case.
        EXPECT_EQ(b.Edit1->text().toUpper(), QStringLiteral("JOAO"));
        // Guards the pick of entry 0 below against an empty list.
        ASSERT_FALSE(b.Lista().empty());
        b.Escolher(0);
    });
    f.edit_cliente->setText(QStringLiteral("joao"));
    f.edit_cliente->setFocus();
    QTest::keyClick(f.edit_cliente, Qt::Key_Return);
    EXPECT_EQ(f.edit_cliente->text(), QStringLiteral("JOAO DA SILVA"));
    EXPECT_EQ(f.edit_codigo->text(), QStringLiteral("000009"));

    // Payables: an unregistered supplier name opens the supplier search with it; the pick fills
    // code and name and the search closes itself.
    executar(QStringLiteral("insert into fornecedor (cd_fornecedor, codigo, nome) values (3, '000003', 'DISTRIBUIDORA D''OESTE')"));
    Tform_contas_pagar p;
    p.show();
    bool abriuFornecedor = false;
    Quando_Abrir<Tform_procurar_fornecedor>([&](Tform_procurar_fornecedor &b) {
        abriuFornecedor = true;
        EXPECT_EQ(b.Hint, QStringLiteral("CONTAS_PAGAR"));
        EXPECT_EQ(b.Edit1->text(), QStringLiteral("DISTRIB"));
        // The only supplier in the table matches, so one line is expected. It must be made current
        // before the double click, which picks the current line.
        ASSERT_EQ(b.Modelo->rowCount(), 1);
        b.Ir_Para_Linha(0);
        b.DBGrid1DblClick();
    });
    p.edit_cliente->setText(QStringLiteral("distrib"));
    p.edit_cliente->setFocus();
    QTest::keyClick(p.edit_cliente, Qt::Key_Return);
    // Proves that the search really opened, since the checks inside the handler count for nothing
    // if it never runs.
    EXPECT_TRUE(abriuFornecedor);
    EXPECT_EQ(p.edit_cliente->text(), QStringLiteral("DISTRIBUIDORA D'OESTE"));
    EXPECT_EQ(p.edit_codigo->text(), QStringLiteral("000003"));
}
