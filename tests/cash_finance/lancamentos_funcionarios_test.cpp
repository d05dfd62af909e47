// The employee ledger: the default period, entries of both types with the balance sign, the
// checks, an entry of 0,00, a period that no longer holds dates, delete refused and granted by
// "99.", and the reprints of "Visualizar" and of a title's "Consumo / Pedido" on a CUPS printer
// (table bill, delivery receipt, sales-order receipt).

#include "cash_finance/apoio_financeiro.h"

#include "cash_finance/lancamentos_funcionarios.h"
#include "cash_finance/unit_lancamentos_funcionarios.h"
#include "cash_finance/unit_titulo.h"
#include "catalogue/unit_menu_cadastro.h"
#include "printing/recibo_dados.h"
#include "shell/operadores/unit_senha.h"
#include "shell/operadores/usuarios.h"
#include "shell/principal/navegacao.h"
#include "support/cups_teste.h"
#include "shell/controles/item_manual.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Drives the employee ledger through its widgets, as an operator would, and reads back the grid,
// the balance and the messages. The helpers act on the form each test passes in and keep no state
// of their own. lancar leaves the employee alone, so a test calls escolher first.
class Lancamentos : public FinanceiroTeste {
protected:
    void SetUp() override {
        FinanceiroTeste::SetUp();
        executar(QStringLiteral("insert into funcionarios (cd_funcionario, reduzido) values (1, 'ZE')"));
        executar(QStringLiteral("insert into funcionarios (cd_funcionario, reduzido) values (2, 'ANA')"));
        // Differs from the first name only by a trailing blank. The combo is expected to list
        // three names, so the two must not be merged on loading.
        executar(QStringLiteral("insert into funcionarios (cd_funcionario, reduzido) values (3, 'ZE ')"));
    }
    void escolher(Tform_lancamentos_funcionarios &f, const QString &nome) { f.combo_funcionario->setCurrentText(nome); }
    // Fills the four entry fields and clicks the button, leaving messages and results for the
    // caller to check. On a combo that is not editable, setCurrentText ignores a text that is not
    // in the list, so tipo has to match an item exactly.
    void lancar(Tform_lancamentos_funcionarios &f, const QString &data, const QString &historico, const QString &tipo,
                const QString &valorTexto) {
        f.mask_data->setText(data);
        f.edit_historico->setText(historico);
        f.combo_tipo->setCurrentText(tipo);
        f.edit_valor->setText(valorTexto);
        f.bt_lancar->click();
    }
    // Collects column 1 and skips the blank rows the grid is padded with, so the size of the
    // result is the number of entries shown. The list is sorted so that tests do not depend on the
    // grid's order.
    QStringList historicos(Tform_lancamentos_funcionarios &f) {
        QStringList r;
        for (int i = 0; i < f.mfg->rowCount(); ++i)
            if (f.mfg->item(i, 1) && !f.mfg->item(i, 1)->text().isEmpty()) r << f.mfg->item(i, 1)->text();
        r.sort();
        return r;
    }
    // Answers the permission prompt with the password.
    void senhaQuandoAbrir(const QString &senha) {
        // Call this before the key press that opens the prompt. The password is captured by value
        // because the lambda runs after this helper has returned.
        Quando_Abrir<Tform_senha>([senha](Tform_senha &s) {
            EXPECT_EQ(s.Hint(), QStringLiteral("99."));
            s.espera_ms = 0;
            QTest::keyClicks(s.edit_senha, senha);
            QTest::keyClick(s.edit_senha, Qt::Key_Return);
        });
    }
};

} // namespace

// A store with no employee yet has none to choose: the refusal says where employees are
// registered, in the captions of the main window, the registers menu and its button. With
// employees registered it only asks for one to be chosen.
TEST_F(Lancamentos, SemFuncionarioCadastradoDizOndeSeCadastra) {
    // Built only to read the caption of its button, so the expected path follows the real captions
    // if they change.
    Tform_menu_cadastro menu;
    const QString caminho =
        QStringLiteral("\"%1\" → \"%2\"").arg(Legenda_Botao(BotaoPrincipal::Cadastros), menu.bt_funcionarios->text());
    // Shared by both halves: the whole message while employees exist, and just the beginning of it
    // when there are none.
    const QString pedido = QStringLiteral("Selecione o funcionário para o lançamento.");
    {
        // The inner block destroys this form before the employees are deleted. The second half
        // needs a form of its own, whose combo is filled from the empty table.
        Tform_lancamentos_funcionarios f;
        f.show();
        ASSERT_GT(f.combo_funcionario->count(), 0);
        f.bt_lancar->click();
        EXPECT_EQ(dialogosTeste().textos(), QStringList{pedido});
    }
    executar(QStringLiteral("delete from funcionarios"));
    // Drops the message of the first half, since the check below counts exactly one.
    dialogosTeste().limpar();
    Tform_lancamentos_funcionarios f;
    f.show();
    ASSERT_EQ(f.combo_funcionario->count(), 0);
    f.bt_lancar->click();
    // This has to stop the test, because front() on an empty list is undefined.
    ASSERT_EQ(dialogosTeste().textos().size(), 1);
    const QString m = dialogosTeste().textos().front();
    EXPECT_TRUE(m.startsWith(pedido + QStringLiteral("\n\nNenhum funcionário cadastrado"))) << m.toStdString();
    EXPECT_TRUE(m.contains(caminho)) << m.toStdString();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from lanc_funcionarios")), QStringLiteral("0"));
}

// One form goes through the whole sequence, so each balance and row count builds on the entries
// made before it. Inserting or moving an entry changes the expected numbers further down.
TEST_F(Lancamentos, LancaBuscaSaldoEValidacoes) {
    Tform_lancamentos_funcionarios f;
    f.show();
    const QDate hoje = QDate::currentDate();
    EXPECT_EQ(f.lb_total->text(), QStringLiteral("Saldo R$ 0,00"));
    EXPECT_EQ(f.mask_data->text(), hoje.toString(QStringLiteral("dd/MM/yyyy")));
    // The default period is the whole current month: in February 2026 it would run from 01/02/2026
    // to 28/02/2026.
    EXPECT_EQ(f.mask_data_ini->text(), QDate(hoje.year(), hoje.month(), 1).toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(f.mask_data_fim->text(),
              QDate(hoje.year(), hoje.month(), hoje.daysInMonth()).toString(QStringLiteral("dd/MM/yyyy")));
    // Names are loaded but none is chosen, which is what makes the first two clicks below fail
    // their checks.
    EXPECT_EQ(f.combo_funcionario->currentIndex(), -1);
    EXPECT_EQ(f.combo_funcionario->count(), 3);
    EXPECT_EQ(f.combo_tipo->currentText(), kDebito);
    EXPECT_EQ(f.mfg->rowCount(), Tform_lancamentos_funcionarios::kLinhasIniciais);

    // Checks, in order, each stopping the entry.
    f.bt_lancar->click();
    // The search refuses with a wording of its own, so the two texts below show that each button
    // stopped at its own check.
    f.bt_buscar->click();
    EXPECT_EQ(dialogosTeste().textos(),
              (QStringList{QStringLiteral("Selecione o funcionário para o lançamento."), QStringLiteral("Selecione o funcionário.")}));
    escolher(f, QStringLiteral("ZE"));
    dialogosTeste().limpar();
    // Each of these three calls has one bad field, so its message identifies the check that
    // stopped it: a well-formed date that does not exist, a history made of blanks, and a value
    // with two commas.
    lancar(f, QStringLiteral("31/02/2026"), QStringLiteral("X"), kDebito, QStringLiteral("1"));
    lancar(f, QStringLiteral("10/03/2026"), QStringLiteral("   "), kDebito, QStringLiteral("1"));
    lancar(f, QStringLiteral("10/03/2026"), QStringLiteral("X"), kDebito, QStringLiteral("1,2,3"));
    EXPECT_EQ(dialogosTeste().textos(), (QStringList{QStringLiteral("Informe a data do lançamento."),
                                                     QStringLiteral("Informe o histórico do lançamento."),
                                                     Texto_Valor_Invalido(QStringLiteral("1,2,3"), QStringLiteral("Valor R$"))}));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from lanc_funcionarios")), QStringLiteral("0"));

    // Debits of 30,00 and a credit of 10,00: the balance is negative. A blank value is 0,00.
    f.mask_data_ini->setText(QStringLiteral("01/03/2026"));
    // The entries below carry fixed dates in March 2026, while the form opens on the current
    // month. Without this period they would be written but neither listed nor added up.
    f.mask_data_fim->setText(QStringLiteral("31/03/2026"));
    dialogosTeste().limpar();
    // The apostrophe is deliberate: it would end the literal early in a statement that pasted the
    // history between quotes.
    lancar(f, QStringLiteral("05/03/2026"), QStringLiteral("VALE D'ÁGUA"), kDebito, QStringLiteral("20,00"));
    lancar(f, QStringLiteral("06/03/2026"), QStringLiteral("CONSUMO"), kDebito, QStringLiteral("10"));
    lancar(f, QStringLiteral("07/03/2026"), QStringLiteral("ACERTO"), kCredito, QStringLiteral("10,00"));
    lancar(f, QStringLiteral("08/03/2026"), QStringLiteral("SEM VALOR"), kCredito, QString());
    EXPECT_TRUE(dialogosTeste().textos().isEmpty()) << dialogosTeste().textos().join('|').toStdString();
    // Credits less debits: 10,00 - (20,00 + 10,00) = -20,00. The entry without a value adds
    // nothing, yet it is listed below.
    EXPECT_EQ(f.lb_total->text(), QStringLiteral("Saldo R$ -20,00"));
    EXPECT_EQ(historicos(f), (QStringList{"ACERTO", "CONSUMO", "SEM VALOR", "VALE D'ÁGUA"}));
    EXPECT_TRUE(f.edit_historico->text().isEmpty());
    // After an entry the form is ready for the next one, with the history empty and the date
    // focused. focusWidget() reports the child that last took the focus even when the window is
    // not active.
    EXPECT_EQ(f.focusWidget(), f.mask_data);
    // Four entries must give four different keys, since deleting reads the key from the row.
    EXPECT_EQ(valor(QStringLiteral("select count(distinct cd_desc) from lanc_funcionarios")), QStringLiteral("4"));
    EXPECT_EQ(valor(QStringLiteral("select first 1 operador from lanc_funcionarios")), QStringLiteral("MARIA"));
    EXPECT_EQ(valor(QStringLiteral("select first 1 data_movimento from lanc_funcionarios")), QStringLiteral("05/03/2026"));
    EXPECT_EQ(moeda(valor(QStringLiteral("select valor from lanc_funcionarios where historico = 'SEM VALOR'"))), QStringLiteral("0,00"));

    // An entry dated outside the period is written but not listed; another employee's entries and
    // a name that differs by a blank are not counted.
    lancar(f, QStringLiteral("01/04/2026"), QStringLiteral("ABRIL"), kCredito, QStringLiteral("100"));
    // Counting the April credit would have turned the balance into 80,00.
    EXPECT_EQ(f.lb_total->text(), QStringLiteral("Saldo R$ -20,00"));
    EXPECT_EQ(historicos(f).size(), 4);
    escolher(f, QStringLiteral("ANA"));
    lancar(f, QStringLiteral("05/03/2026"), QStringLiteral("OUTRA"), kCredito, QStringLiteral("5"));
    EXPECT_EQ(f.lb_total->text(), QStringLiteral("Saldo R$ 5,00"));
    escolher(f, QStringLiteral("ZE"));
    // Entering OUTRA left ANA's list on the grid, so the search brings ZE's back. With her 5,00
    // counted the balance would be -15,00.
    f.bt_buscar->click();
    EXPECT_EQ(f.lb_total->text(), QStringLiteral("Saldo R$ -20,00"));
    // The grid grows past its rows.
    for (int i = 0; i < 20; ++i) Lancar_Funcionario(QStringLiteral("ZE"), QDate(2026, 3, 20), QStringLiteral("L%1").arg(i), kDebito, Currency());
    // The loop above writes straight to the table without the form, so the grid shows the new rows
    // only after a search.
    f.bt_buscar->click();
    // The four March entries plus the twenty new ones; the April one stays out. The count is
    // exact, so no blank padding remains once the entries outnumber the initial rows.
    EXPECT_EQ(f.mfg->rowCount(), 24);

    // A period that no longer holds dates: the entry is written, the search stops.
    f.mask_data_ini->setText(QStringLiteral("99/99/2026"));
    dialogosTeste().limpar();
    lancar(f, QStringLiteral("09/03/2026"), QStringLiteral("DEPOIS"), kDebito, QStringLiteral("1"));
    // The only message is the search's, and the row exists. This shows that the entry is written
    // first and that the search after it does its own check of the period.
    EXPECT_EQ(dialogosTeste().textos(), QStringList{QStringLiteral("Selecione a data inicial.")});
    EXPECT_EQ(valor(QStringLiteral("select count(*) from lanc_funcionarios where historico = 'DEPOIS'")), QStringLiteral("1"));
}

// Walks the Delete key through a refused password, a granted one answered "no", a granted one
// answered "yes", and an empty row. The two operators differ in their permission codes: one has
// "99.", the other only "94.".
TEST_F(Lancamentos, ExcluirPedePermissao99) {
    TDadosOperador admin;
    admin.nome = QStringLiteral("Chefe");
    admin.senha = QStringLiteral("9999");
    admin.codigos << QStringLiteral("99.");
    ASSERT_TRUE(Gravar_Operador(admin).has_value());
    TDadosOperador caixa;
    caixa.nome = QStringLiteral("Caixa");
    caixa.senha = QStringLiteral("1111");
    caixa.codigos << QStringLiteral("94.");
    ASSERT_TRUE(Gravar_Operador(caixa).has_value());
    const QDate hoje = QDate::currentDate();
    // Both entries are dated today, so the form's default period already covers them and no dates
    // need typing.
    Lancar_Funcionario(QStringLiteral("ZE"), hoje, QStringLiteral("UM"), kDebito, Currency::fromUnits(3));
    Lancar_Funcionario(QStringLiteral("ZE"), hoje, QStringLiteral("DOIS"), kDebito, Currency::fromUnits(4));
    Tform_lancamentos_funcionarios f;
    f.show();
    escolher(f, QStringLiteral("ZE"));
    f.bt_buscar->click();
    ASSERT_EQ(historicos(f).size(), 2);
    f.mfg->setFocus();
    f.mfg->setCurrentCell(0, 1);
    // The order of the two rows is not assumed. The test notes which one is on the first row and
    // derives the remaining balance from it.
    const QString escolhido = f.mfg->item(0, 1)->text();
    dialogosTeste().limpar();

    // Refused: nothing deleted, no question.
    senhaQuandoAbrir(QStringLiteral("1111"));
    QTest::keyClick(f.mfg, Qt::Key_Delete);
    EXPECT_EQ(historicos(f).size(), 2);
    // The permission comes before the confirmation, so a refused password must not lead to the
    // question at all.
    EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("Confirma a exclusão?")));
    // Granted, then "no", then "yes".
    senhaQuandoAbrir(QStringLiteral("9999"));
    // The password and the answer are both set before the key press, because keyClick delivers the
    // key synchronously and returns after the form has handled it.
    dialogosTeste().responder(false);
    QTest::keyClick(f.mfg, Qt::Key_Delete);
    EXPECT_EQ(historicos(f).size(), 2);
    senhaQuandoAbrir(QStringLiteral("9999"));
    dialogosTeste().responder(true);
    // The current cell is not set again, so answering "no" must have left the selection on the
    // same entry.
    QTest::keyClick(f.mfg, Qt::Key_Delete);
    EXPECT_EQ(historicos(f).size(), 1);
    EXPECT_FALSE(historicos(f).contains(escolhido));
    // UM is a debit of 3,00 and DOIS one of 4,00: deleting UM leaves -4,00 and deleting DOIS
    // leaves -3,00.
    EXPECT_EQ(f.lb_total->text(), escolhido == QStringLiteral("UM") ? QStringLiteral("Saldo R$ -4,00") : QStringLiteral("Saldo R$ -3,00"));
    // An empty row: the permission first, then nothing.
    f.mfg->setCurrentCell(10, 1);
    dialogosTeste().limpar();
    senhaQuandoAbrir(QStringLiteral("9999"));
    QTest::keyClick(f.mfg, Qt::Key_Delete);
    EXPECT_TRUE(dialogosTeste().textos().isEmpty());
    EXPECT_EQ(valor(QStringLiteral("select count(*) from lanc_funcionarios")), QStringLiteral("1"));
    Fotografar(f, QStringLiteral("financeiro_lancamentos_funcionarios.png"));
}

// The sales behind entries and titles, in a database of the base layout (the receipt fixtures
// write their own columns), printed to the CUPS PDF queue.
TEST(ReimpressaoVenda, VisualizarEConsumoImprimemMesaEntregaEPedidoDeVenda) {
    CupsTeste &cups = CupsTeste::instancia();
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    BancoTeste b;
    Preencher_Restaurante(b);
    Preencher_Entregas(b);
    Preencher_Pedido_Venda(b);
    // Each printer setting points to the same queue, so whichever receipt is printed turns up in
    // the one place where cups.pdfs() looks.
    for (const char *chave : {"porta_imp_caixa", "porta_imp_delivery", "IMPRESSORA_PEDIDO_VENDA"}) b.pasta().definir(QString::fromLatin1(chave), cups.fila());
    b.pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("IMP"));
    // The module and the order number together tell "Visualizar" what to reprint. This entry
    // points to a table and the next to a delivery; the third has neither value.
    b.executar(QStringLiteral("insert into lanc_funcionarios (cd_desc, data, funcionario, historico, modulo, cd_pedido, tipo, valor) "
                              "values (1, current_date, 'ZE', 'MESA 7', 'MESA', 101, 'Débito', 10)"));
    b.executar(QStringLiteral("insert into lanc_funcionarios (cd_desc, data, funcionario, historico, modulo, cd_pedido, tipo, valor) "
                              "values (2, current_date, 'ZE', 'ENTREGA', 'DELIVERY', 31, 'Débito', 10)"));
    b.executar(QStringLiteral("insert into lanc_funcionarios (cd_desc, data, funcionario, historico, tipo, valor) "
                              "values (3, current_date, 'ZE', 'A MAO', 'Débito', 10)"));
    b.executar(QStringLiteral("insert into funcionarios (cd_funcionario, reduzido) values (1, 'ZE')"));
    b.executar(QStringLiteral("insert into contas_receber (cd_creceber, pago, cliente, modulo, cd_pedido_venda, data_emissao) "
                              "values (1, 0, 'MERCADINHO', 'PEDIDO_VENDA', 42, current_date)"));

    // Takes the list of PDFs before the action, so the one found afterwards is the action's own.
    // When none arrives it returns an empty text, and the caller's check fails.
    const auto imprimir = [&](const std::function<void()> &acao) {
        const QStringList antes = cups.pdfs();
        acao();
        const QString pdf = cups.aguardarNovoPdf(antes);
        return pdf.isEmpty() ? QString() : Texto_Do_Pdf(pdf, true);
    };
    Tform_lancamentos_funcionarios f;
    f.show();
    f.combo_funcionario->setCurrentText(QStringLiteral("ZE"));
    f.bt_buscar->click();
    // Finds a row by its history, so the test does not depend on the grid's order; -1 when no row
    // has it.
    const auto linha = [&](const QString &historico) {
        for (int i = 0; i < f.mfg->rowCount(); ++i)
            if (f.mfg->item(i, 1) && f.mfg->item(i, 1)->text() == historico) return i;
        return -1;
    };
    f.mfg->setCurrentCell(linha(QStringLiteral("MESA 7")), 1);
    const QString mesa = imprimir([&] { f.bt_visualizar->click(); });
    EXPECT_TRUE(mesa.contains(QStringLiteral("X-BURGER"))) << mesa.toStdString();
    // The bill shows 007 while the entry points to order 101, so the printed number comes from the
    // sale and not from the link. The delivery below does the same with order 31.
    EXPECT_TRUE(mesa.contains(QStringLiteral("MESA: 007"))) << mesa.toStdString();
    f.mfg->setCurrentCell(linha(QStringLiteral("ENTREGA")), 1);
    const QString entrega = imprimir([&] { f.bt_visualizar->click(); });
    EXPECT_TRUE(entrega.contains(QStringLiteral("ENTREGA: 007"))) << entrega.toStdString();
    // An entry made by hand prints nothing.
    f.mfg->setCurrentCell(linha(QStringLiteral("A MAO")), 1);
    const QStringList antes = cups.pdfs();
    f.bt_visualizar->click();
    // Nothing is expected here, so the wait has a limit of its own; otherwise the test would sit
    // through the default one.
    EXPECT_EQ(cups.aguardarNovoPdf(antes, 1500), QString());

    Tform_contas_receber t;
    t.show();
    t.procurar_titulo(QStringLiteral("1"));
    // click() also works on a hidden button, so visibility needs its own check.
    ASSERT_TRUE(t.bt_consumo->isVisible());
    const QString venda = imprimir([&] { t.bt_consumo->click(); });
    EXPECT_TRUE(venda.contains(QStringLiteral("PEDIDO Nº 000042"))) << venda.toStdString();
}
