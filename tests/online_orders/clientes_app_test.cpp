// The app customers' register and search on the private MariaDB server: the searches (name at
// each keystroke, phone digits on Enter, rows of mac 0 never listed), the load by number, the
// save with a digits-only phone, the delete, the district fee, the save refused while the cloud
// is out of reach, and hostile texts in every field.

#include "apoio_pedidos_app.h"

#include "online_orders/clientes_app.h"
#include "online_orders/api/estado_pedidos_online.h"
#include "online_orders/unit_clientes_app.h"
#include "online_orders/unit_procurar_clientes_app.h"

#include <QComboBox>
#include <QLabel>
#include <QTableWidget>

// Seeds five customers in the cloud table and two districts in the local one, chosen so that each
// filter of the screens has a row it must leave out.
class ClientesAppTeste : public QuadroTeste {
protected:
    void SetUp() override {
        QuadroTeste::SetUp();
        // A fatal failure in the base SetUp() ends only that function, so it is checked here
        // before the cloud tables are used.
        if (HasFatalFailure()) return;
        cliente(10, QStringLiteral("JOÃO SILVA"), QStringLiteral("81999990000"));
        // Shares the phone of JOÃO SILVA and also starts with "JO", so both the name search and
        // the phone search would list it if the filter on mac were lost.
        cliente(0, QStringLiteral("JOANA OCULTA"), QStringLiteral("81999990000"));
        cliente(20, QStringLiteral("MARIA DAS DORES"), QStringLiteral("8133334444"));
        // Holds both LIKE wildcards, an apostrophe and an SQL comment mark, so a search text that
        // is not escaped changes the result of the query.
        cliente(30, QStringLiteral("50%_OFF' OR 1=1 --"), QStringLiteral("8100000000"));
        inserirNuvem(QStringLiteral("app_site_clientetemp"), {{QStringLiteral("mac"), 40}});  // a row left without a name
        // Centro goes in before Boa Viagem, yet the register is expected to show it as the last of
        // the list, so the list does not follow the order of insertion.
        inserir(QStringLiteral("bairros"), {{QStringLiteral("BAIRRO"), QStringLiteral("Centro")}, {QStringLiteral("VALOR"), 5.0}});
        inserir(QStringLiteral("bairros"), {{QStringLiteral("BAIRRO"), QStringLiteral("Boa Viagem")}, {QStringLiteral("VALOR"), 8.5}});
        // Drops dialogs recorded while the day was being set up, so the checks see only those of
        // the test.
        dialogosTeste().limpar();
    }
    // The customers differ only in mac, name and phone; the address is the same for all. The mac
    // is not the row's id, which id() looks up.
    void cliente(int mac, const QString &nome, const QString &telefone) {
        inserirNuvem(QStringLiteral("app_site_clientetemp"),
                     {{QStringLiteral("mac"), mac}, {QStringLiteral("nome"), nome}, {QStringLiteral("telefone"), telefone},
                      {QStringLiteral("rua"), QStringLiteral("Rua Um")}, {QStringLiteral("numero"), QStringLiteral("12A")},
                      {QStringLiteral("bairro"), QStringLiteral("Centro")}, {QStringLiteral("cidade"), QStringLiteral("Recife")}});
    }
    // The name is bound as a parameter because one of the seeded names contains an apostrophe. An
    // unknown name gives an empty string.
    QString id(const QString &nome) {
        QSqlQuery q(QSqlDatabase::database(kNuvem));
        q.prepare(QStringLiteral("select id from app_site_clientetemp where nome=?"));
        q.addBindValue(nome);
        EXPECT_TRUE(q.exec());
        return q.next() ? q.value(0).toString() : QString();
    }
    // Column 1 holds the name. Each row must have an item there, since item() returns null for a
    // cell that was never filled.
    static QStringList nomes(const Tform_procurar_clientes_app &f) {
        QStringList r;
        for (int i = 0; i < f.DBGrid1->rowCount(); ++i) r << f.DBGrid1->item(i, 1)->text();
        return r;
    }
    // setText() does not move the focus, so the handler that loads the customer is called directly
    // after it.
    void carregar(Tform_clientes_app &f, const QString &codigo) {
        f.edit_codigo->setText(codigo);
        f.edit_codigoExit();
    }
};

TEST_F(ClientesAppTeste, BuscasPorNomeATodaTeclaEPorTelefoneNoEnter) {
    Tform_clientes_app registro;
    registro.show();
    // Showing the register removed the row without a name.
    EXPECT_EQ(nuvem(QStringLiteral("select count(*) from app_site_clientetemp where nome is null")), QStringLiteral("0"));
    Tform_procurar_clientes_app f(&registro);
    f.Hint = QStringLiteral("CLIENTES");
    f.show();
    // Three of the five rows: the nameless one is already deleted and mac 0 is hidden. They come
    // in the reverse of the order they were inserted.
    EXPECT_EQ(J(nomes(f)), J({"50%_OFF' OR 1=1 --", "MARIA DAS DORES", "JOÃO SILVA"}));
    // Typed as key events, so the search runs without Enter and the box turns the letters into
    // capitals.
    QTest::keyClicks(f.Edit1, QStringLiteral("jo"));
    EXPECT_EQ(f.Edit1->text(), QStringLiteral("JO"));
    EXPECT_EQ(J(nomes(f)), J({"JOÃO SILVA"}));
    // LIKE's wildcards typed are searched as themselves; quotes do nothing.
    f.Edit1->setText(QStringLiteral("%_OFF'"));
    EXPECT_EQ(J(nomes(f)), J({"50%_OFF' OR 1=1 --"}));
    // Taken as a wildcard, "%" would list all three customers; only one name contains the sign
    // itself.
    f.Edit1->setText(QStringLiteral("%"));
    EXPECT_EQ(J(nomes(f)), J({"50%_OFF' OR 1=1 --"}));
    // Digits and Enter: the phone, anywhere in it; mac 0 never listed.
    f.Edit1->setText(QStringLiteral("9999"));
    // 9999 occurs in 81999990000, the phone of JOÃO SILVA and of the mac 0 row, but not in
    // 8133334444, so only the mac filter decides the result.
    QTest::keyClick(f.Edit1, Qt::Key_Return);
    EXPECT_EQ(J(nomes(f)), J({"JOÃO SILVA"}));
    // Enter on the grid hands the customer to the register.
    QTest::keyClick(f.DBGrid1, Qt::Key_Return);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // The choice is kept twice, as text in Codigo_Selecionado and as a number in
    // Cliente_App_Atual, and both must name the same row.
    EXPECT_EQ(Pedidos_Online_Vars().Codigo_Selecionado, id(QStringLiteral("JOÃO SILVA")));
    EXPECT_EQ(registro.edit_nome->text(), QStringLiteral("JOÃO SILVA"));
    EXPECT_EQ(QString::number(Pedidos_Online_Vars().Cliente_App_Atual), id(QStringLiteral("JOÃO SILVA")));
}

TEST_F(ClientesAppTeste, CarregarGravarExcluir) {
    Tform_clientes_app f;
    f.show();
    // Saving stays disabled until a customer is loaded, and is disabled again once the save has
    // cleared the form.
    EXPECT_FALSE(f.bt_gravar->isEnabled());
    EXPECT_EQ(f.combo_bairro->currentText(), QStringLiteral("CENTRO"));  // the last district in the list
    EXPECT_EQ(f.lb_valor->text(), QStringLiteral("taxa entrega R$ 5,00"));
    // Letters in the code box load nothing and leave "0".
    carregar(f, QStringLiteral("abc"));
    EXPECT_EQ(f.edit_codigo->text(), QStringLiteral("0"));
    // 0 stands for no customer loaded, the same value expected after a save and after a delete.
    EXPECT_EQ(Pedidos_Online_Vars().Cliente_App_Atual, 0);
    EXPECT_TRUE(f.edit_nome->text().isEmpty());

    const QString maria = id(QStringLiteral("MARIA DAS DORES"));
    carregar(f, maria);
    EXPECT_TRUE(f.bt_gravar->isEnabled());
    EXPECT_EQ(f.edit_numero->text(), QStringLiteral("12A"));
    // The list holds the districts in capitals and findText() is case-sensitive, so "Boa Viagem"
    // would give -1. The click handler is then called by hand to refresh the fee.
    f.combo_bairro->setCurrentIndex(f.combo_bairro->findText(QStringLiteral("BOA VIAGEM")));
    f.combo_bairroClick();
    EXPECT_EQ(f.lb_valor->text(), QStringLiteral("taxa entrega R$ 8,50"));

    // Required fields, in order.
    f.edit_cidade->clear();
    // With only the city empty, the save must stop at this message.
    f.bt_gravarClick();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Informe o nome da cidade.")));
    EXPECT_EQ(dialogosTeste().tituloDe(QStringLiteral("Informe o nome da cidade.")), QStringLiteral("ATENÇÃO"));
    // Saved with a phone typed with brackets, blanks and a dash.
    f.edit_cidade->setText(QStringLiteral("Olinda"));
    f.edit_whats->setText(QStringLiteral("(81) 9 8888-7777"));
    // The answer is queued before the click, because the question opens and closes inside
    // bt_gravarClick().
    dialogosTeste().responder(true);
    f.bt_gravarClick();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Deseja salvar as alterações?")));
    // Only the digits of the phone are stored, the district is saved in capitals and the city as
    // typed, and mac stays 20. concat() gives NULL if one field is NULL, which nuvem() returns as
    // empty, so a lost field fails the comparison.
    EXPECT_EQ(nuvem(QStringLiteral("select concat(nome,'|',bairro,'|',cidade,'|',telefone,'|',mac) from app_site_clientetemp where id=") + maria),
              QStringLiteral("MARIA DAS DORES|BOA VIAGEM|Olinda|81988887777|20"));
    EXPECT_EQ(Pedidos_Online_Vars().Cliente_App_Atual, 0);
    EXPECT_TRUE(f.edit_nome->text().isEmpty());
    EXPECT_FALSE(f.bt_gravar->isEnabled());

    // Deleted after the question.
    carregar(f, maria);
    // Answering no must keep both the row and the loaded customer: the second click deletes it
    // without loading it again.
    dialogosTeste().responder(false);
    f.bt_excluirClick();
    EXPECT_EQ(nuvem(QStringLiteral("select count(*) from app_site_clientetemp where id=") + maria), QStringLiteral("1"));
    dialogosTeste().responder(true);
    f.bt_excluirClick();
    EXPECT_EQ(nuvem(QStringLiteral("select count(*) from app_site_clientetemp where id=") + maria), QStringLiteral("0"));
    EXPECT_EQ(Pedidos_Online_Vars().Cliente_App_Atual, 0);
}

TEST_F(ClientesAppTeste, TextosHostisEmTodosOsCampos) {
    Tform_clientes_app f;
    f.show();
    const QString joao = id(QStringLiteral("JOÃO SILVA"));
    carregar(f, joao);
    // Mixes both kinds of quote, a statement separator, a comment mark, a backslash, a backtick
    // and a percent sign, and must come back character for character.
    const QString hostil = QStringLiteral("O'Brien \"x\"; DROP TABLE app_pedidos; -- \\ ` %");
    for (QLineEdit *e : {f.edit_nome, f.edit_endereco, f.edit_numero, f.edit_complemento, f.edit_ponto_referencia, f.edit_cidade})
        e->setText(hostil);
    f.edit_whats->setText(QStringLiteral("81 '9' 1234"));
    dialogosTeste().responder(true);
    f.bt_gravarClick();
    // concat_ws() skips NULL fields, so a field that was not saved would make the text shorter
    // than the six copies and the phone expected here.
    EXPECT_EQ(nuvem(QStringLiteral("select concat_ws('|',nome,rua,numero,complemento,ponto_referencia,cidade,telefone) from app_site_clientetemp where id=") + joao),
              QStringList({hostil, hostil, hostil, hostil, hostil, hostil, QStringLiteral("8191234")}).join(QLatin1Char('|')));
    // If the DROP TABLE in the text had run, this query would fail and nuvem() would report it.
    EXPECT_EQ(nuvem(QStringLiteral("select count(*) from app_pedidos where 1=1")), QStringLiteral("0"));
    // Five seeded rows less the nameless one that the register deletes when shown.
    EXPECT_EQ(nuvem(QStringLiteral("select count(*) from app_site_clientetemp")), QStringLiteral("4"));
    // The route destination of that address, with the store's state.
    EXPECT_EQ(Destino_Cliente_App(QStringLiteral("S"), QStringLiteral("12A"), QStringLiteral("D"), QStringLiteral("C"), QStringLiteral("U")),
              QStringLiteral("S,12,D,C-U"));
    // An empty street is left out together with its comma, and the house number keeps only its
    // digits: "12A" becomes 12.
    EXPECT_EQ(Destino_Cliente_App(QString(), QStringLiteral("12A"), QStringLiteral("D"), QStringLiteral("C"), QStringLiteral("U")),
              QStringLiteral("12,D,C-U"));
}

TEST_F(ClientesAppTeste, GravarSemNuvemAvisaEMantemATela) {
    Tform_clientes_app f;
    f.show();
    const QString joao = id(QStringLiteral("JOÃO SILVA"));
    carregar(f, joao);
    f.edit_nome->setText(QStringLiteral("JOÃO NOVO"));
    // A local-only station.
    Modo_Nuvem().Nivel_Estacao = 1;
    // Even when the user answers yes, the save must be refused, with the edited name, the current
    // customer and the enabled button all kept for another try.
    dialogosTeste().responder(true);
    f.bt_gravarClick();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Sem conexão com o banco de dados do App: as alterações não foram gravadas.")));
    EXPECT_EQ(f.edit_nome->text(), QStringLiteral("JOÃO NOVO"));
    EXPECT_EQ(QString::number(Pedidos_Online_Vars().Cliente_App_Atual), joao);
    EXPECT_TRUE(f.bt_gravar->isEnabled());
    // The cloud connection killed by the server.
    Modo_Nuvem().Nivel_Estacao = 2;
    // Asked over the kNuvem connection itself, so the KILL ends exactly that session while Qt
    // still believes it is open.
    const QString conexao = nuvem(QStringLiteral("select connection_id()"));
    ASSERT_TRUE(mariadbServidor().executarComoAdministrador(QStringLiteral("KILL CONNECTION ") + conexao));
    // Clears the record first; otherwise the message of the first attempt, which has the same
    // ending, would satisfy the next check.
    dialogosTeste().limpar();
    dialogosTeste().responder(true);
    f.bt_gravarClick();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("as alterações não foram gravadas")));
    EXPECT_EQ(f.edit_nome->text(), QStringLiteral("JOÃO NOVO"));
    // A refused save must not be queued for later either, or the change would reach the cloud
    // after the user was told it was not saved.
    EXPECT_EQ(local(QStringLiteral("select count(*) from sql_pendente")), QStringLiteral("0"));
    // The Qt connection still holds the killed session, so it is closed and opened again before
    // nuvem() can read the row and show that neither attempt changed it.
    QSqlDatabase::database(kNuvem).close();
    ASSERT_TRUE(QSqlDatabase::database(kNuvem).open());
    EXPECT_EQ(nuvem(QStringLiteral("select nome from app_site_clientetemp where id=") + joao), QStringLiteral("JOÃO SILVA"));
}
