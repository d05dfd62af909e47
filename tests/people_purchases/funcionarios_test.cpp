// The employee register and search on a real database and cloud copy, and a waiter saved here
// taking a table launch.
#include "apoio_pessoas.h"

#include "sales/lancamento_mesa.h"
#include "people_purchases/unit_cad_cliente.h"
#include "people_purchases/unit_cad_fornecedor.h"
#include "people_purchases/unit_cad_funcionarios.h"
#include "people_purchases/unit_cad_natureza_operacao.h"
#include "people_purchases/unit_entrada_estoque.h"
#include "shell/principal/registro_telas.h"
#include "shell/controles/item_manual.h"

#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

namespace {

// Fills the employee register's boxes, calls its handlers and compares the stored row as one
// joined string, with the cloud row read through nuvemValor() where replication matters. After
// nuvemFora() writes wait in a queue counted by pendentes(), until nuvemDeVolta() and
// Replicar_SQL_Pendente() carry them over. Answers to questions are queued with responder() before
// the click that asks. Pessoas() holds the loaded key and the search's return, shared by the
// registers and searches of a test.
class Funcionarios : public PessoasTeste {
protected:
    // Leaving out the nickname empties its box rather than keeping the earlier text; the save then
    // stores the name as nickname.
    void preencher(Tform_cad_funcionarios &f, const QString &nome, const QString &apelido = {}) {
        f.edit_nome->setText(nome);
        f.edit_reduzido->setText(apelido);
    }
    // Joins the row into key|name|nickname|CPF|commission|function|flags|password. The three flags
    // have no separator, so 010 means that only fechar_conta_ecomanda is set. A null in any joined
    // column would make the whole string null: CPF and commission are guarded by coalesce, the
    // others are not, so it suits rows saved by the register better than bare inserts. The cast
    // fixes two decimals, 2.5 reading as 2.50.
    QString linha(const QString &codigo) {
        return local(QStringLiteral("select cd_funcionario || '|' || trim(nome) || '|' || trim(reduzido) || '|' || coalesce(trim(cpf), '') || '|' || "
                                    "coalesce(cast(comissao as numeric(9,2)), '') || '|' || trim(funcao) || '|' || excluir_ecomanda || "
                                    "fechar_conta_ecomanda || cad_produtos || '|' || trim(senha) from funcionarios where codigo = '%1'")
                         .arg(codigo));
    }
};

// The CPF as stored: typed digits as eleven with the dash; nothing typed (the empty mask's "-")
// stays empty rather than becoming "000000000-01" from the code.
TEST_F(Funcionarios, CpfVazioFicaVazio) {
    // Once there is at least one digit, the digits are padded on the left to eleven and the dash
    // goes before the last two: "5" becomes 00000000005 and then 000000000-05. Without any digit
    // the result is empty, whatever dashes or blanks the mask left.
    const struct {
        const char *digitado, *gravado;
    } casos[] = {{"", ""}, {"-", ""}, {"         -  ", ""}, {"12345678909", "123456789-09"}, {"123.456.789-09", "123456789-09"},
                 {"5", "000000000-05"}};
    for (const auto &c : casos) EXPECT_EQ(Cpf_Funcionario(QString::fromUtf8(c.digitado)), QString::fromUtf8(c.gravado)) << c.digitado;
    // The same rule is checked below the form: the record is given the bare dash and saved
    // directly, without passing through the register's box.
    TFuncionario f;
    f.codigo = QStringLiteral("000001");
    f.nome = QStringLiteral("ANA");
    f.reduzido = QStringLiteral("ANA");
    f.cpf = QStringLiteral("-");
    ASSERT_TRUE(Gravar_Funcionario(f));
    EXPECT_EQ(local(QStringLiteral("select coalesce(trim(cpf), '') from funcionarios where codigo = '000001'")), QString());
    // Asserted before the next line, which dereferences the result and needs a record to be there.
    ASSERT_TRUE(Ler_Funcionario(QStringLiteral("000001")));
    EXPECT_EQ(Ler_Funcionario(QStringLiteral("000001"))->cpf.trimmed(), QString());
}

// Follows two employees through refusal, insert, load, update and delete, checking the local table
// and the cloud copy. The order matters: the second one is typed into the form left by the first
// save, which shows what the reset clears.
TEST_F(Funcionarios, NovoGravaCarregaAlteraEExcluiComANuvem) {
    Tform_cad_funcionarios f;
    EXPECT_EQ(f.edit_codigo->text(), QStringLiteral("000001"));
    // The options follow the stored function: index 0 is saved as GARCOM and index 1 as
    // ENTREGADOR.
    EXPECT_TRUE(f.op_funcao[0]->isChecked());
    EXPECT_EQ(f.edit_uf->text(), QStringLiteral("SP"));
    EXPECT_EQ(f.combo_cidade->currentText(), QStringLiteral("Campinas"));
    EXPECT_EQ(f.combo_cidade->count(), 3);

    // The messages of the required fields, and nothing written.
    f.edit_codigo->clear();
    f.bt_gravarClick();
    EXPECT_EQ(dialogosTeste().mensagens().back().texto, QStringLiteral("Informe o código."));
    // With the code present the check moves on to the name, so the refusal now names the next
    // required box.
    f.edit_codigo->setText(QStringLiteral("1"));
    f.Mask_CPF->clear();  // the refused save had already put the (blank) code there
    f.bt_gravarClick();
    EXPECT_EQ(dialogosTeste().mensagens().back().texto, QStringLiteral("Informe o nome do funcionário."));
    EXPECT_EQ(local(QStringLiteral("select count(*) from funcionarios")), QStringLiteral("0"));

    preencher(f, QStringLiteral("João D'Ávila"));
    // Two commas make the text unreadable as a number. It must be refused rather than saved as 0,
    // the value an empty box gets.
    f.edit_comissao->setText(QStringLiteral("2,,5"));
    f.edit_senha->setText(QStringLiteral("4321"));
    f.check_fechar_conta->setChecked(true);
    f.bt_gravarClick();
    // A commission that is no number is refused by its box's name, nothing written.
    EXPECT_EQ(dialogosTeste().mensagens().back().texto, Texto_Valor_Invalido(QStringLiteral("2,,5"), QStringLiteral("Comissão %")));
    EXPECT_EQ(local(QStringLiteral("select count(*) from funcionarios")), QStringLiteral("0"));
    // Only the commission is emptied: the refusal left the other boxes as typed, so this save
    // stores the name, the password and the flag set before it.
    f.edit_comissao->clear();
    f.bt_gravarClick();
    // Code 000001, key 1, no CPF typed and none made up (the code's digits are no CPF), the name as
    // nickname, an empty commission as 0.
    EXPECT_EQ(linha(QStringLiteral("000001")), QStringLiteral("1|João D'Ávila|João D'Ávila||0.00|GARCOM|010|4321"));
    // The row is in the cloud right after the save, with no replay in between. The null CPF is
    // guarded here too, as concat() returns null if any argument is null.
    EXPECT_EQ(nuvemValor(QStringLiteral("select concat(cd_funcionario,'|',nome,'|',coalesce(cpf,''),'|',funcao,'|',fechar_conta_ecomanda) from "
                                        "funcionarios")).toString(),
              QStringLiteral("1|João D'Ávila||GARCOM|1"));
    // The mask leaves its dash and blanks in the text even when nothing is typed, so both are
    // removed before comparing with empty.
    EXPECT_EQ(f.Mask_CPF->text().remove(QLatin1Char('-')).trimmed(), QString());
    // Back to New with the next code.
    EXPECT_EQ(f.edit_codigo->text(), QStringLiteral("000002"));
    // Key 0 means that no employee is loaded, so the next save inserts instead of asking about
    // changes.
    EXPECT_EQ(Pessoas().Cd_Funcionario_Atual, 0);

    preencher(f, QStringLiteral("MARIA SOUZA"), QStringLiteral("MARIA"));
    f.Mask_CPF->setText(QStringLiteral("12345678909"));
    f.op_funcao[1]->setChecked(true);
    // The comma is the decimal separator on the screen: "2,5" is stored as 2.50 and shown as
    // "2,50" when the record is loaded again.
    f.edit_comissao->setText(QStringLiteral("2,5"));
    f.bt_gravarClick();
    // The flags read 000 and the password is empty, although the first employee had 010 and 4321:
    // the reset after a save clears the check boxes and the password too.
    EXPECT_EQ(linha(QStringLiteral("000002")), QStringLiteral("2|MARIA SOUZA|MARIA|123456789-09|2.50|ENTREGADOR|000|"));

    // Load, edit with the question (no keeps, yes writes), delete.
    f.edit_codigo->setText(QStringLiteral("2"));
    f.edit_codigoExit();
    EXPECT_EQ(f.edit_codigo->text(), QStringLiteral("000002"));
    EXPECT_EQ(f.edit_nome->text(), QStringLiteral("MARIA SOUZA"));
    EXPECT_TRUE(f.op_funcao[1]->isChecked());
    EXPECT_EQ(f.Mask_CPF->text(), QStringLiteral("123456789-09"));
    EXPECT_EQ(f.edit_comissao->text(), QStringLiteral("2,50"));
    f.edit_reduzido->setText(QStringLiteral("MARIAZINHA"));
    // "Não" leaves the row alone and keeps the form as typed, so the second save below writes the
    // nickname without typing it again.
    dialogosTeste().responder(false);
    f.bt_gravarClick();
    EXPECT_EQ(dialogosTeste().mensagens().back().texto, QStringLiteral("Deseja salvar as alterações?"));
    // The bars around the nickname make the match exact: |MARIA| fits neither the full name MARIA
    // SOUZA nor MARIAZINHA.
    EXPECT_TRUE(linha(QStringLiteral("000002")).contains(QStringLiteral("|MARIA|")));
    dialogosTeste().responder(true);
    f.bt_gravarClick();
    EXPECT_TRUE(linha(QStringLiteral("000002")).contains(QStringLiteral("|MARIAZINHA|")));
    // Still two rows: the edit updated the loaded key and did not add an employee.
    EXPECT_EQ(local(QStringLiteral("select count(*) from funcionarios")), QStringLiteral("2"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select reduzido from funcionarios where cd_funcionario = 2")).toString(), QStringLiteral("MARIAZINHA"));

    // The record is loaded again because a delete acts on the loaded employee, and the save above
    // ended the edit.
    f.edit_codigo->setText(QStringLiteral("000002"));
    f.edit_codigoExit();
    dialogosTeste().responder(true);
    f.bt_excluirClick();
    EXPECT_EQ(dialogosTeste().mensagens().back().texto, QStringLiteral("Confirma a exclusão?"));
    EXPECT_EQ(local(QStringLiteral("select count(*) from funcionarios")), QStringLiteral("1"));
    // The delete reaches the cloud at once, as the save did, leaving only the first employee on
    // both sides.
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from funcionarios")).toInt(), 1);
    // Nothing loaded: the delete asks nothing.
    const size_t antes = dialogosTeste().mensagens().size();
    // Silence is proved by the unchanged count of messages; looking at the last one would find the
    // earlier confirmation.
    f.bt_excluirClick();
    EXPECT_EQ(dialogosTeste().mensagens().size(), antes);
}

TEST_F(Funcionarios, SenhaSoNumerosEFuncaoVaziaMantemAEscolha) {
    Tform_cad_funcionarios f;
    // The form is shown so that the password box can take the focus and receive real key presses.
    f.show();
    f.edit_senha->setFocus();
    // The text is typed key by key, so each character meets the box's own check: the letter is
    // dropped with a message and the digits around it stay, "12a3" giving "123".
    QTest::keyClicks(f.edit_senha, QStringLiteral("12a3"));
    EXPECT_EQ(f.edit_senha->text(), QStringLiteral("123"));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Informe somente números.")));
    executar(QStringLiteral("insert into funcionarios (cd_funcionario, codigo, nome, funcao) values (9, '000009', 'SEM FUNCAO', '')"));
    // Option 2 is chosen because it is not the default: if loading an empty function fell back to
    // option 0, the check below would notice.
    f.op_funcao[2]->setChecked(true);
    f.edit_codigo->setText(QStringLiteral("9"));
    f.edit_codigoExit();
    EXPECT_EQ(f.edit_nome->text(), QStringLiteral("SEM FUNCAO"));
    EXPECT_TRUE(f.op_funcao[2]->isChecked());
    // F2 clears and proposes the next code.
    QTest::keyClick(&f, Qt::Key_F2);
    EXPECT_EQ(f.edit_nome->text(), QString());
    // The highest stored code is 000009, so the next one proposed is 000010.
    EXPECT_EQ(f.edit_codigo->text(), QStringLiteral("000010"));
}

// The key comes from the counter, not from the visible code: a row whose key was taken past the
// codes is never written over.
TEST_F(Funcionarios, ChaveNovaNuncaSobrescreveOutroRegistro) {
    // The existing row has key 5 under code 000001, so key and code do not run together and a key
    // derived from the code would show.
    executar(QStringLiteral("insert into funcionarios (cd_funcionario, codigo, nome) values (5, '000001', 'ANTIGO')"));
    // The counter holds the last key used. With 5 here the new employee must get 6, and the old
    // row keeps its name.
    executar(QStringLiteral("update parametros set CD_FUNCIONARIO = 5"));
    Tform_cad_funcionarios f;
    preencher(f, QStringLiteral("NOVO"));
    f.bt_gravarClick();
    EXPECT_EQ(local(QStringLiteral("select trim(nome) from funcionarios where cd_funcionario = 5")), QStringLiteral("ANTIGO"));
    EXPECT_EQ(local(QStringLiteral("select cd_funcionario from funcionarios where nome = 'NOVO'")), QStringLiteral("6"));
}

// One save is made with the cloud reachable; then a save and a delete are made without it. The
// replay must bring both across.
TEST_F(Funcionarios, ExclusaoSemNuvemFicaNaFilaEAReplicacaoExecuta) {
    Tform_cad_funcionarios f;
    preencher(f, QStringLiteral("PEDRO"));
    f.bt_gravarClick();
    // PEDRO has to be in the cloud before it goes away, otherwise the queued delete would have
    // nothing to remove there.
    ASSERT_EQ(nuvemValor(QStringLiteral("select count(*) from funcionarios")).toInt(), 1);
    nuvemFora();
    preencher(f, QStringLiteral("ANA"));
    f.bt_gravarClick();
    f.edit_codigo->setText(QStringLiteral("1"));
    f.edit_codigoExit();
    dialogosTeste().responder(true);
    f.bt_excluirClick();
    EXPECT_EQ(local(QStringLiteral("select count(*) from funcionarios")), QStringLiteral("1"));
    // Two entries wait: the insert of ANA and the delete of PEDRO. The local table already shows
    // the result of both.
    EXPECT_EQ(pendentes(), 2);
    nuvemDeVolta();
    const TResultadoReplay r = Replicar_SQL_Pendente();
    EXPECT_EQ(r.falhas, 0) << r.ultimoErro.toStdString();
    EXPECT_EQ(pendentes(), 0);
    // All the names are joined into one value, so this single check fails if ANA is missing as
    // well as if PEDRO is still there.
    EXPECT_EQ(nuvemValor(QStringLiteral("select group_concat(nome) from funcionarios")).toString(), QStringLiteral("ANA"));
}

// A fake opener of the search: the register's own answer through the interface.
class Opener : public QWidget, public TDestinoPesquisa {
public:
    QString modo = QStringLiteral("CAD_FUNCIONARIO");
    QStringList respostas;
    QString Modo_Pesquisa(const QString &) const override { return modo; }
    // The screen's name is kept as well, so the expected answer shows which search replied, in
    // which mode, and with which code and name.
    void Responder_Pesquisa(const QString &tela, const QString &m, const QString &codigo, const QString &nome) override {
        respostas << tela + QLatin1Char('|') + m + QLatin1Char('|') + codigo + QLatin1Char('|') + nome;
    }
};

// The first block answers an opener through the interface, the second uses a mode with no opener,
// and the third goes through the register's own button.
TEST_F(Funcionarios, PesquisaPorModoFiltroCodigoEEsc) {
    // The rows separate the cases: MARCOS and MARIA begin with MA, ANA MARIA only contains it, and
    // the last one has no code.
    executar(QStringLiteral("insert into funcionarios (cd_funcionario, codigo, nome, reduzido, cpf) values (1, '000001', 'MARCOS', 'MARC', '')"));
    executar(QStringLiteral("insert into funcionarios (cd_funcionario, codigo, nome, reduzido) values (7, '000007', 'MARIA', 'MARI')"));
    executar(QStringLiteral("insert into funcionarios (cd_funcionario, codigo, nome, reduzido) values (3, '000003', 'ANA MARIA', 'ANA')"));
    executar(QStringLiteral("insert into funcionarios (cd_funcionario, codigo, nome, reduzido) values (4, '', 'SEM CODIGO', 'X')"));
    {
        Opener o;
        Tform_procurar_funcionario p(&o, &o);
        p.Hint = o.modo;
        EXPECT_EQ(p.Modelo->rowCount(), 4);
        p.Edit1->setText(QStringLiteral("MA"));
        ASSERT_EQ(p.Modelo->rowCount(), 2);
        EXPECT_EQ(p.Modelo->Texto(0, QStringLiteral("NOME")), QStringLiteral("MARCOS"));
        EXPECT_EQ(p.Modelo->Texto(1, QStringLiteral("NOME")), QStringLiteral("MARIA"));
        // Digits followed by Enter search the code, so "7" finds 000007 without its zeros.
        p.Edit1->setText(QStringLiteral("7"));
        p.Buscar_ENTER();
        ASSERT_EQ(p.Modelo->rowCount(), 1);
        p.DBGrid1DblClick();
        EXPECT_EQ(o.respostas, QStringList{QStringLiteral("Tform_procurar_funcionario|CAD_FUNCIONARIO|000007|MARIA")});
        EXPECT_EQ(p.result(), QDialog::Accepted);
    }
    {
        // A closing screen's mode: the nickname, not the code; a row without code is not taken.
        Tform_procurar_funcionario p;
        p.Hint = QStringLiteral("LANC_FUNCIONARIO");
        // The only match is the row with an empty code. The double click returns nothing, and the
        // same dialog can still make the next pick.
        p.Edit1->setText(QStringLiteral("SEM"));
        p.DBGrid1DblClick();
        EXPECT_EQ(Pessoas().Retorno_Pesquisa, QString());
        // While typing, only names beginning with the text match, so ANA MARIA stays out and the
        // pick is MARIA, whose nickname MARI comes back.
        p.Edit1->setText(QStringLiteral("MARIA"));
        p.DBGrid1DblClick();
        EXPECT_EQ(Pessoas().Retorno_Pesquisa, QStringLiteral("MARI"));
    }
    {
        // Through the registry from the register: Esc answers nothing.
        Tform_cad_funcionarios f;
        // Registered before the click, since the handler has to act while bt_procurarClick() is
        // still waiting for the dialog.
        aoAbrir<Tform_procurar_funcionario>([](Tform_procurar_funcionario &p) { QTest::keyClick(p.Edit1, Qt::Key_Escape); });
        f.bt_procurarClick();
        EXPECT_EQ(Pessoas().Cd_Funcionario_Atual, 0);
        aoAbrir<Tform_procurar_funcionario>([](Tform_procurar_funcionario &p) {
            p.Edit1->setText(QStringLiteral("ANA"));
            // Down takes the keyboard from the search box to the grid, where Return picks the
            // current row as the double click does.
            QTest::keyClick(p.Edit1, Qt::Key_Down);
            QTest::keyClick(p.DBGrid1, Qt::Key_Return);
        });
        f.bt_procurarClick();
        EXPECT_EQ(Pessoas().Cd_Funcionario_Atual, 3);
        EXPECT_EQ(f.edit_nome->text(), QStringLiteral("ANA MARIA"));
    }
}

// The couriers' app knows a courier by his CPF's digits: a courier saved without one is asked
// about first (No, the default, keeps the register open on the CPF); the other functions are not.
TEST_F(Funcionarios, EntregadorSemCpfPerguntaAntesDeGravar) {
    // The same typed record is saved twice, first answering "Não" and then "Sim", so only the
    // answer can explain the different outcome.
    Tform_cad_funcionarios f;
    preencher(f, QStringLiteral("CARLOS MOTOBOY"), QStringLiteral("CARLOS"));
    f.op_funcao[1]->setChecked(true);
    f.Mask_CPF->clear();
    dialogosTeste().responder(false);
    f.bt_gravarClick();
    EXPECT_EQ(dialogosTeste().mensagens().back().texto, Pergunta_Entregador_Sem_Cpf());
    // padraoDe() is given just a piece of the question; the default matters because a hurried
    // Enter must not save the courier.
    EXPECT_EQ(dialogosTeste().padraoDe(QStringLiteral("Entregador sem CPF")), BotaoPadrao::Nao);
    EXPECT_EQ(local(QStringLiteral("select count(*) from funcionarios")), QStringLiteral("0"));
    EXPECT_EQ(f.edit_nome->text(), QStringLiteral("CARLOS MOTOBOY"));
    dialogosTeste().responder(true);
    f.bt_gravarClick();
    EXPECT_EQ(linha(QStringLiteral("000001")), QStringLiteral("1|CARLOS MOTOBOY|CARLOS||0.00|ENTREGADOR|000|"));

    // A waiter without a CPF, and a courier with one, are saved without a question.
    dialogosTeste().limpar();
    preencher(f, QStringLiteral("PEDRO GARCOM"));
    f.op_funcao[0]->setChecked(true);
    f.bt_gravarClick();
    preencher(f, QStringLiteral("LUIZ MOTOBOY"));
    f.op_funcao[1]->setChecked(true);
    f.Mask_CPF->setText(QStringLiteral("12345678909"));
    f.bt_gravarClick();
    // The list was emptied before these two saves, so zero messages means that neither of them
    // asked or refused anything.
    EXPECT_EQ(dialogosTeste().mensagens().size(), 0u);
    // Sorted by key inside the query, the list follows the order of saving: the courier accepted
    // without a CPF, the waiter, then the courier with one.
    EXPECT_EQ(local(QStringLiteral("select list(trim(funcao) || ':' || coalesce(trim(cpf), ''), ',') from (select * from funcionarios "
                                   "order by cd_funcionario)")),
              QStringLiteral("ENTREGADOR:,GARCOM:,ENTREGADOR:123456789-09"));
}

// Joins the two areas: the nickname saved by the register is what the table launch looks the
// waiter up by.
TEST_F(Funcionarios, GarcomGravadoNoCadastroLancaItemNaMesa) {
    executar(QStringLiteral("insert into produtos (codigo, cd_produto, nome, venda, estoque, tipo) values ('10', 10, 'X-BURGER', 12.5, 5, 'Produto')"));
    Variaveis().principal.IP_Estacao = QStringLiteral("192.168.0.11");
    Variaveis().movimento.Data_Movimento = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
    Tform_cad_funcionarios f;
    preencher(f, QStringLiteral("JOAO SILVA"), QStringLiteral("JOAO"));
    f.edit_senha->setText(QStringLiteral("4321"));
    f.bt_gravarClick();
    TLancamentoMesa l;
    l.mesa = QStringLiteral("12");
    l.codigo = QStringLiteral("10");
    l.quantidade = QStringLiteral("1");
    l.unitario = QStringLiteral("12,50");
    // Typed in lower case on purpose: the waiter is found all the same, and both the result and
    // the stored item carry JOAO as registered.
    l.garcom = QStringLiteral("joao");
    const TResultadoLancamento r = Lancar_Item_Mesa(l);
    // The launch's own message is printed on failure, since the checks below mean nothing if the
    // item was not taken.
    ASSERT_TRUE(r.lancado) << r.mensagem.toStdString();
    EXPECT_EQ(r.garcom, QStringLiteral("JOAO"));
    EXPECT_EQ(local(QStringLiteral("select trim(garcom) from mesas_descricao")), QStringLiteral("JOAO"));
}

// The people registers are frameless like the catalogue's: each shows its title in the band
// across its top, whatever its width, and its boxes start under it.
TEST_F(Funcionarios, CadastrosDePessoasComFaixaDeTitulo) {
    // Each entry builds its screen only when its turn comes, and returns it as a QDialog so that
    // registers of different types share one loop.
    const std::pair<const char *, std::function<std::unique_ptr<QDialog>()>> telas[] = {
        {"Cadastro de Funcionários", [] { return std::make_unique<Tform_cad_funcionarios>(); }},
        {"Cadastro de Clientes", [] { return std::make_unique<Tform_cad_cliente>(); }},
        {"Cadastro de Fornecedor", [] { return std::make_unique<Tform_cad_fornecedor>(); }},
        {"Cadastro de Natureza de Operação", [] { return std::make_unique<Tform_cad_natureza_operacao>(); }},
        {"Entrada de estoque", [] { return std::make_unique<Tform_entrada_estoque>(); }},
    };
    for (const auto &[titulo, criar] : telas) {
        SCOPED_TRACE(titulo);
        auto f = criar();
        f->show();
        // Position, width and visibility are read only after the window is exposed, once its
        // layout has been applied.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        auto *faixa = f->findChild<QLabel *>(QStringLiteral("lb_titulo"));
        ASSERT_NE(faixa, nullptr);
        EXPECT_EQ(faixa->text(), QString::fromUtf8(titulo));
        EXPECT_TRUE(faixa->isVisible());
        // The geometry is relative to the band's parent, so (0, 0) with the full width of the form
        // means that it spans the top edge with no gap.
        EXPECT_EQ(faixa->geometry().topLeft(), QPoint(0, 0));
        EXPECT_EQ(faixa->width(), f->width());
        // No box of the register lies under the band.
        for (QLineEdit *w : f->findChildren<QLineEdit *>())
            if (w->isVisible()) EXPECT_GE(w->mapTo(f.get(), QPoint(0, 0)).y(), faixa->height()) << w->objectName().toStdString();
        f->hide();
    }
}

} // namespace
