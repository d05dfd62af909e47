// The customer register on a real database and cloud copy: required fields, district, state
// and city checks, the principal address, the address grid's Del rule, the map button offline,
// and the main window's tile.
#include "apoio_pessoas.h"

#include "people_purchases/pessoas.h"
#include "people_purchases/unit_procurar_clientes.h"
#include "delivery/entrega.h"
#include "people_purchases/unit_cad_cliente.h"
#include "shell/comum/unit_maps.h"
#include "shell/principal/registro_telas.h"
#include "support/telas_teste.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QUrlQuery>

namespace {

// The tests work on the form's public fields and handlers, then compare the rows in both
// databases.
class Clientes : public PessoasTeste {
protected:
    // Leaves state and city alone, because bt_novoClick proposes them from the company's data;
    // call that first. CENTRO is one of the seeded districts, so the check for registered
    // districts lets it through.
    void preencher(Tform_cad_cliente &f, const QString &nome) {
        f.Edit_Nome->setText(nome);
        f.Edit_Endereco->setText(QStringLiteral("RUA DAS FLORES"));
        f.edit_numero->setText(QStringLiteral("10"));
        f.edit_bairro->setEditText(QStringLiteral("CENTRO"));
    }
    // The first argument goes into the statement as it is, so it may be a whole SQL expression.
    // Tests join several columns with bars, since one call returns a single value.
    QString cliente(const QString &campos, qint64 cd) {
        return local(QStringLiteral("select %1 from clientes where cd_cliente = %2").arg(campos).arg(cd));
    }
};

// Checks first what a new customer starts with, then that each missing or unknown value stops the
// save with its own message.
TEST_F(Clientes, NovoMostraOsPadroesEMensagensDeCadaCampo) {
    Tform_cad_cliente f;
    f.bt_novoClick();
    // The customer table of the fresh database is empty, so numbering starts at 1, shown with six
    // digits.
    EXPECT_EQ(f.Edit_Codigo->text(), QStringLiteral("000001"));
    EXPECT_EQ(f.edit_uf->text(), QStringLiteral("SP"));
    EXPECT_EQ(f.combo_cidade->currentText(), QStringLiteral("Campinas"));
    EXPECT_EQ(f.edit_data_cadastro->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(f.Edit_Operador->text(), QStringLiteral("Gerente"));
    EXPECT_EQ(f.combo_classe->currentText(), QStringLiteral("Física"));
    EXPECT_TRUE(f.op_ativo->isChecked());
    EXPECT_EQ(f.lb_nome->text(), QStringLiteral("Razão Social:"));
    // Class Física goes with the CPF box, so that one is open and the CNPJ box closed.
    EXPECT_TRUE(f.Mask_CPF->isEnabled());
    EXPECT_FALSE(f.Mask_CNPJ->isEnabled());
    // The trade name follows the name of a new customer.
    f.Edit_Nome->setText(QStringLiteral("ANA"));
    EXPECT_EQ(f.edit_fantasia->text(), QStringLiteral("ANA"));

    // Pairs a box of the form, which still owns it, with the message expected when that box is
    // empty.
    struct Caso {
        QLineEdit *campo;
        const char *mensagem;
    };
    preencher(f, QStringLiteral("ANA"));
    // One box at a time is emptied and then restored. Without the restore, the next round could
    // stop at the box left empty before and show the wrong message.
    for (const Caso &c : {Caso{f.Edit_Nome, "Informe o nome do cliente."}, Caso{f.Edit_Endereco, "Informe a rua / av. do cliente."},
                          Caso{f.edit_numero, "Informe o número do endereço."}, Caso{f.edit_uf, "Informe a UF do cliente."}}) {
        const QString antes = c.campo->text();
        c.campo->clear();
        f.bt_gravarClick();
        EXPECT_EQ(dialogosTeste().mensagens().back().texto, QString::fromUtf8(c.mensagem));
        c.campo->setText(antes);
    }
    // The city is a combo box and not a QLineEdit, so it cannot go through the table above.
    f.combo_cidade->setEditText(QString());
    f.bt_gravarClick();
    EXPECT_EQ(dialogosTeste().mensagens().back().texto, QStringLiteral("Informe a cidade do cliente."));
    f.combo_cidade->setEditText(QStringLiteral("Campinas"));
    // A filled state that does not exist gets a different message from an empty one. The city is
    // valid again here, so the state is the sole cause.
    f.edit_uf->setText(QStringLiteral("XX"));
    f.bt_gravarClick();
    EXPECT_EQ(dialogosTeste().mensagens().back().texto, QStringLiteral("Informe a unidade federal do cliente."));
    f.edit_uf->setText(QStringLiteral("SP"));
    // The state is right this time, but the name is not among the cities SetUp seeded.
    f.combo_cidade->setEditText(QStringLiteral("Atlântida"));
    f.bt_gravarClick();
    EXPECT_EQ(dialogosTeste().mensagens().back().texto, QStringLiteral("Cidade não encontrada."));
    // Seven saves were refused, and none of them left a row.
    EXPECT_EQ(local(QStringLiteral("select count(*) from clientes")), QStringLiteral("0"));
}

// Follows one customer through insert, load, a refused and an accepted change, blocking and
// deletion, comparing the customer row, the address row and the cloud copy on the way.
TEST_F(Clientes, GravaCarregaAlteraEExcluiComEnderecoPrincipalENuvem) {
    Tform_cad_cliente f;
    f.bt_novoClick();
    // The apostrophes here and in the district would break any statement that did not quote its
    // values properly.
    preencher(f, QStringLiteral("Joana D'Ávila"));
    f.edit_bairro->setEditText(QStringLiteral("JARDIM D'ÁVILA"));
    f.combo_cidade->setEditText(QStringLiteral("SÃO PAULO"));  // another letter case, accented capital
    f.edit_telefone->setText(QStringLiteral("(19) 3333-4444"));
    f.Mask_CPF->setText(QStringLiteral("12345678909"));
    f.edit_limite->setText(QStringLiteral("1.500,50"));
    f.edit_recebedor->setText(QStringLiteral("PORTEIRO"));
    f.bt_gravarClick();
    // Fatal, because everything below needs this row; the dialog texts printed with it tell why
    // the save was refused.
    ASSERT_EQ(local(QStringLiteral("select count(*) from clientes")), QStringLiteral("1")) << dialogosTeste().textos().join('\n').toStdString();
    // Shows how the boxes are stored: the CPF as 123456789-09, the phone as digits alone, so (19)
    // 3333-4444 becomes 1933334444, and the limit 1.500,50 as 1500.50. The untouched CNPJ box
    // leaves its mask's separators, ../-, in the column.
    EXPECT_EQ(cliente(QStringLiteral("trim(codigo) || '|' || trim(nome) || '|' || trim(fantasia) || '|' || trim(cpf) || '|' || trim(telefone) "
                                     "|| '|' || cast(limite as numeric(9,2)) || '|' || status || '|' || trim(bairro) || '|' || trim(cnpj)"),
                      1),
              QStringLiteral("000001|Joana D'Ávila|Joana D'Ávila|123456789-09|1933334444|1500.50|1|JARDIM D'ÁVILA|../-"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select concat(cd_cliente,'|',nome,'|',telefone,'|',status) from clientes")).toString(),
              QStringLiteral("1|Joana D'Ávila|1933334444|1"));
    // The save also creates the customer's address row, marked as principal and carrying the
    // recipient and the operator.
    EXPECT_EQ(local(QStringLiteral("select cd_cliente || '|' || principal || '|' || trim(endereco) || '|' || trim(recebedor) || '|' || "
                                   "trim(operador) from clientes_enderecos")),
              QStringLiteral("1|1|RUA DAS FLORES|PORTEIRO|Gerente"));
    // Kept so that the check after the change can tell an updated address from one deleted and
    // inserted again, which could have another key.
    const QString desc = local(QStringLiteral("select cd_desc from clientes_enderecos"));
    // After the save the form is ready for the next customer, with the next number already
    // proposed.
    EXPECT_EQ(f.Edit_Codigo->text(), QStringLiteral("000002"));

    // Load (a number becomes six digits), then edit: the same address row is updated.
    f.Edit_Codigo->setText(QStringLiteral("1"));
    f.edit_codigoExit();
    EXPECT_EQ(Pessoas().Cd_Cliente_Atual, 1);
    EXPECT_EQ(f.Edit_Nome->text(), QStringLiteral("Joana D'Ávila"));
    EXPECT_EQ(f.edit_limite->text(), QStringLiteral("1.500,50"));
    // The fee is that of the customer's district: JARDIM D'ÁVILA was seeded with 7.5, CENTRO with
    // 5.
    EXPECT_EQ(f.edit_tx_entrega->text(), QStringLiteral("7,50"));
    EXPECT_EQ(f.DBGrid_Todos->rowCount(), 1);
    // The city appears as it was typed, in capitals, and not as the list spells it.
    EXPECT_EQ(f.DBGrid_Todos->item(0, 0)->text(),
              QStringLiteral("RUA DAS FLORES 10, JARDIM D'ÁVILA - SÃO PAULO-SP\n\nRecebedor: PORTEIRO"));
    f.Edit_Nome->setText(QStringLiteral("JOANA SILVA"));
    EXPECT_EQ(f.edit_fantasia->text(), QStringLiteral("Joana D'Ávila"));  // a loaded customer's trade name stays
    f.Edit_Endereco->setText(QStringLiteral("AV BRASIL"));
    dialogosTeste().responder(false);
    f.bt_gravarClick();
    // The answer was no, so the stored name is still the old one although the box already shows
    // the new one.
    EXPECT_EQ(cliente(QStringLiteral("trim(nome)"), 1), QStringLiteral("Joana D'Ávila"));
    dialogosTeste().responder(true);
    f.bt_gravarClick();
    EXPECT_EQ(cliente(QStringLiteral("trim(nome) || '|' || trim(endereco)"), 1), QStringLiteral("JOANA SILVA|AV BRASIL"));
    // Still one address, under the key remembered above, now with the new street.
    EXPECT_EQ(local(QStringLiteral("select count(*) || '|' || max(cd_desc) || '|' || max(trim(endereco)) from clientes_enderecos")),
              QStringLiteral("1|") + desc + QStringLiteral("|AV BRASIL"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select nome from clientes where cd_cliente = 1")).toString(), QStringLiteral("JOANA SILVA"));

    // A blocked customer loads blocked; delete removes the row and its addresses.
    executar(QStringLiteral("update clientes set status = 0 where cd_cliente = 1"));
    f.Edit_Codigo->setText(QStringLiteral("000001"));
    f.edit_codigoExit();
    EXPECT_TRUE(f.op_bloqueado->isChecked());
    dialogosTeste().responder(true);
    f.bt_excluirClick();
    EXPECT_EQ(local(QStringLiteral("select count(*) from clientes")), QStringLiteral("0"));
    EXPECT_EQ(local(QStringLiteral("select count(*) from clientes_enderecos")), QStringLiteral("0"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from clientes")).toInt(), 0);
}

// F4: the shared customer search, asked with "CLIENTES", hands the pick to the register.
TEST_F(Clientes, ProcurarCarregaOClienteEscolhido) {
    // Number 3 differs from what a first save would give, so the checks below cannot pass by
    // chance with a new customer.
    executar(QStringLiteral("insert into clientes (cd_cliente, codigo, nome, fantasia, status) values (3, '000003', 'JOANA D''ÁVILA', 'JO', 1)"));
    Tform_cad_cliente f;
    f.show();
    QString modo;
    // The handler must be in place before the key press, because the search opens, is answered and
    // closes before keyClick returns. It picks the first row found.
    aoAbrir<Tform_procurar_clientes>([&](Tform_procurar_clientes &p) {
        modo = p.Hint;
        // The typed text ends in an apostrophe, so the search itself has to quote its input as
        // well.
        p.Edit1->setText(QStringLiteral("JOANA D'"));
        p.Escolher(0);
    });
    QTest::keyClick(&f, Qt::Key_F4);
    EXPECT_EQ(modo, QStringLiteral("CLIENTES"));
    EXPECT_EQ(Pessoas().Cd_Cliente_Atual, 3);
    EXPECT_EQ(f.Edit_Nome->text(), QStringLiteral("JOANA D'ÁVILA"));
    // Esc answers nothing: the form stays as it was.
    f.bt_novoClick();
    aoAbrir<Tform_procurar_clientes>([](Tform_procurar_clientes &p) { QTest::keyClick(p.Edit1, Qt::Key_Escape); });
    f.bt_procurarClick();
    // Customer 3 was current before bt_novoClick; leaving the search with Esc must not bring it
    // back.
    EXPECT_EQ(Pessoas().Cd_Cliente_Atual, 0);
}

TEST_F(Clientes, BairroDesconhecidoAbreOCadastroDeBairros) {
    TelasGravadas telas({QStringLiteral("Tform_cad_bairros")});
    QString pendente;
    // Replaces the district screen with a function that notes the name waiting for it at the
    // moment of opening. The name has to be read there, because it is empty again once the save
    // returns.
    Registro_Telas().Registrar(QStringLiteral("Tform_cad_bairros"), [&](QWidget *) {
        pendente = Pessoas().Bairro_Novo;
        return 0;
    });
    Tform_cad_cliente f;
    f.bt_novoClick();
    preencher(f, QStringLiteral("ANA"));
    f.edit_bairro->setEditText(QStringLiteral("VILA NOVA"));
    // Yes opens the district register. The replacement registers nothing, so the district is still
    // unknown and the customer is not saved.
    dialogosTeste().responder(true);
    f.bt_gravarClick();
    EXPECT_EQ(dialogosTeste().mensagens().back().texto, QStringLiteral("Bairro não cadastrado. Deseja cadastrar agora?"));
    EXPECT_EQ(pendente, QStringLiteral("VILA NOVA"));
    EXPECT_EQ(Pessoas().Bairro_Novo, QString());
    dialogosTeste().responder(false);
    // Answering no does not save the customer either; it just leaves the register closed.
    f.bt_gravarClick();
    EXPECT_EQ(local(QStringLiteral("select count(*) from clientes")), QStringLiteral("0"));
    // Without the setting any district is taken.
    pasta().definir(QStringLiteral("CAD_CLIENTE_BAIRRO_CADASTRADO"), QStringLiteral("0"));
    // The same filled form is saved now, so the setting alone made the difference.
    f.bt_gravarClick();
    EXPECT_EQ(local(QStringLiteral("select trim(bairro) from clientes")), QStringLiteral("VILA NOVA"));
}

TEST_F(Clientes, SemBairroGravaSemPerguntarPeloCadastroDeBairros) {
    // The district is no required field: an empty box (blanks only) is a customer without one,
    // with the district rule on, and the district register is not offered for it.
    TelasGravadas telas({QStringLiteral("Tform_cad_bairros")});
    pasta().definir(QStringLiteral("CAD_CLIENTE_BAIRRO_CADASTRADO"), QStringLiteral("1"));
    Tform_cad_cliente f;
    f.bt_novoClick();
    // The second round needs the form to be back in its new state after the first save; otherwise
    // it would change that customer and not add another.
    for (const QString &bairro : {QString(), QStringLiteral("   ")}) {
        preencher(f, QStringLiteral("ANA"));
        f.edit_bairro->setEditText(bairro);
        // The message list keeps growing through the test, so each round looks just at those added
        // after this point.
        const qsizetype antes = dialogosTeste().mensagens().size();
        f.bt_gravarClick();
        for (qsizetype i = antes; i < dialogosTeste().mensagens().size(); ++i)
            EXPECT_NE(dialogosTeste().mensagens().at(i).texto, QStringLiteral("Bairro não cadastrado. Deseja cadastrar agora?"));
    }
    // Both rounds saved a customer, and the greatest district among them is empty, so neither has
    // one.
    EXPECT_EQ(local(QStringLiteral("select count(*) || '|' || max(coalesce(trim(bairro), '')) from clientes")), QStringLiteral("2|"));
    EXPECT_TRUE(telas.abertas.isEmpty());
}

TEST_F(Clientes, DelNaGradePromoveOUltimoEndereco) {
    executar(QStringLiteral("insert into clientes (cd_cliente, codigo, nome, endereco) values (4, '000004', 'ANA', 'RUA 1')"));
    // Creates addresses 1 to 3, with 1 as principal. The first arg fills all the %1 marks at once,
    // which gives address 2 the values RUA 2, B2, C2 and so on; the second arg sets the principal
    // flag.
    for (int i = 1; i <= 3; ++i)
        executar(QStringLiteral("insert into clientes_enderecos (cd_cliente, cd_desc, principal, endereco, numero, bairro, cidade, "
                                "complemento, ponto_referencia) values (4, %1, %2, 'RUA %1', '%1', 'B%1', 'C%1', 'AP %1', 'REF %1')")
                     .arg(i)
                     .arg(i == 1 ? 1 : 0));
    Tform_cad_cliente f;
    f.show();
    f.Edit_Codigo->setText(QStringLiteral("4"));
    f.edit_codigoExit();
    ASSERT_EQ(f.DBGrid_Todos->rowCount(), 3);
    // The second page is brought to the front before keys are sent to the grid.
    f.PageControl1->setCurrentIndex(1);
    // Row 0 is the principal address, as the count of principals falls to 0 once it is deleted.
    f.DBGrid_Todos->setCurrentCell(0, 0);
    dialogosTeste().responder(true);
    QTest::keyClick(f.DBGrid_Todos, Qt::Key_Delete);
    // Two left: nothing else changes.
    EXPECT_EQ(local(QStringLiteral("select count(*) from clientes_enderecos where principal = 1")), QStringLiteral("0"));
    EXPECT_EQ(local(QStringLiteral("select trim(endereco) from clientes where cd_cliente = 4")), QStringLiteral("RUA 1"));
    ASSERT_EQ(f.DBGrid_Todos->rowCount(), 2);
    // Of the remaining addresses 2 and 3, row 1 is address 3, so 2 is the one left.
    f.DBGrid_Todos->setCurrentCell(1, 0);
    dialogosTeste().responder(true);
    QTest::keyClick(f.DBGrid_Todos, Qt::Key_Delete);
    // The one left becomes principal and is copied into the customer row.
    EXPECT_EQ(local(QStringLiteral("select cd_desc || '|' || principal from clientes_enderecos")), QStringLiteral("2|1"));
    // The street was still RUA 1 after the first deletion. Now the number, district, city,
    // complement and reference point come from address 2 as well.
    EXPECT_EQ(local(QStringLiteral("select trim(endereco) || '|' || trim(numero) || '|' || trim(bairro) || '|' || trim(cidade) || '|' || "
                                   "trim(complemento) || '|' || trim(ponto_referencia) from clientes where cd_cliente = 4")),
              QStringLiteral("RUA 2|2|B2|C2|AP 2|REF 2"));
    // No keeps the row.
    dialogosTeste().responder(false);
    QTest::keyClick(f.DBGrid_Todos, Qt::Key_Delete);
    EXPECT_EQ(local(QStringLiteral("select count(*) from clientes_enderecos")), QStringLiteral("1"));
}

TEST_F(Clientes, MapaSemInternetENaRotaOsCamposPreenchidos) {
    Modo_Nuvem().Conectado_Nuvem = false;
    Tform_cad_cliente f;
    f.bt_novoClick();
    bool abriu = false;
    // Optional, because the map window is expected not to open; the handler is there to catch it
    // if it does.
    auto vigia = aoAbrir<Tform_maps>([&](Tform_maps &) { abriu = true; }, UsoTratador::Opcional);
    f.Button2Click();
    EXPECT_FALSE(abriu);
    // The handler has not been used, so it is withdrawn before the rest of the test runs.
    vigia.cancelar();
    EXPECT_EQ(dialogosTeste().mensagens().back().texto, QStringLiteral("Computador sem internet"));

    TCliente c;
    c.endereco = QStringLiteral("Rua São João");
    // Only the number survives in the route: nº 12 becomes 12. The accents go too, so Rua São João
    // becomes Rua Sao Joao.
    c.numero = QStringLiteral("nº 12");
    c.bairro = QStringLiteral("Centro");
    c.cidade = QStringLiteral("Campinas");
    c.uf = QStringLiteral("SP");
    const QUrl u(Link_Rota(QStringLiteral("Av Brasil, 1"), c));
    const QUrlQuery q(u);
    EXPECT_EQ(u.path(), QStringLiteral("/maps/dir/"));
    // Compares the decoded values in order, so the test does not depend on how the link escapes
    // spaces and commas. The origin passes through unchanged, while the destination joins its
    // parts with commas and the state to the city with a hyphen.
    EXPECT_EQ(q.queryItems(QUrl::FullyDecoded),
              (QList<QPair<QString, QString>>{{QStringLiteral("api"), QStringLiteral("1")},
                                              {QStringLiteral("origin"), QStringLiteral("Av Brasil, 1")},
                                              {QStringLiteral("destination"), QStringLiteral("Rua Sao Joao,12,Centro,Campinas-SP")},
                                              {QStringLiteral("output"), QStringLiteral("embed")}}));
}

TEST_F(Clientes, AnteANuvemForaOClienteFicaNaFilaEAReplicacaoExecuta) {
    // The cloud goes down before the form exists, so the whole save takes place without it.
    nuvemFora();
    Tform_cad_cliente f;
    f.bt_novoClick();
    preencher(f, QStringLiteral("PEDRO"));
    f.bt_gravarClick();
    EXPECT_EQ(local(QStringLiteral("select count(*) from clientes")), QStringLiteral("1"));
    // At least one, not an exact number, because a save may queue more than one statement.
    EXPECT_GE(pendentes(), 1);
    nuvemDeVolta();
    // Runs the queue against the reopened connection. The customer reaches the cloud in this step,
    // which the last check confirms by name.
    const TResultadoReplay r = Replicar_SQL_Pendente();
    EXPECT_EQ(r.falhas, 0) << r.ultimoErro.toStdString();
    EXPECT_EQ(nuvemValor(QStringLiteral("select nome from clientes")).toString(), QStringLiteral("PEDRO"));
}

} // namespace
