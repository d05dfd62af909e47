// The delivery screen's order state: the new-order reset, the fee switch, the customer lookups
// with their addresses and district fees, the searches by name and phone, the map link, and the
// timer that writes the order board's panels.
#include "delivery/apoio_entrega.h"

#include "people_purchases/procurar_clientes.h"
#include "delivery/unit_enderecos.h"
#include "people_purchases/unit_procurar_clientes.h"
#include "delivery/unit_selecionar_cliente.h"
#include "shell/comum/canais_dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/controles/unit_teclado_alfa.h"
#include "shell/principal/navegacao.h"
#include "support/telas_teste.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

namespace {

// Adds nothing to the shared fixture. The tests built on it write their rows, open the screen with
// abrir(), drive it by keys or direct calls, and then read the labels together with the global
// state behind Entrega(), Salao() and Delivery(). A handler for a dialog has to be registered
// before the call that opens that dialog.
class TelaDelivery : public EntregaTeste {};

// The state is dirtied before the screen opens, so the values checked afterwards can only come
// from the reset made while opening, not from a fresh start.
TEST_F(TelaDelivery, NovoPedidoComecaDoConsumidorComATaxaDaLojaEApagaAsNotasDoNumeroProvisorio) {
    // One receivable hangs on the provisional number and the next on 4242. Both are needed: the
    // first shows that the deletion happens, the second that it is limited to the provisional
    // number.
    db.executar(QStringLiteral("insert into contas_receber (cd_creceber, cd_entrega, valor_titulo) values (1, %1, 30)").arg(kProvisorio));
    db.executar(QStringLiteral("insert into contas_receber (cd_creceber, cd_entrega, valor_titulo) values (2, 4242, 30)"));
    // Leftovers of an earlier order: a customer, a district and an accumulated add-on. Each one is
    // checked below to be back at its starting value or empty.
    Entrega().Cd_Cliente_Entrega = QStringLiteral("9");
    Entrega().Entrega_Bairro = QStringLiteral("VELHO");
    Entrega().Client_Adicionais_Acumulado.push_back({1, QStringLiteral("000101"), QStringLiteral("BACON"), {}, {}});
    Tform_delivery &f = abrir();
    EXPECT_EQ(f.lb_pedido->text(), QStringLiteral("Entrega Nº: 042"));
    // The Hint carries the bare amount and the text the formatted one. The fee switch relies on
    // this pair, because the text can go to zero while the Hint keeps the value.
    EXPECT_EQ(f.lb_taxa->Hint, QStringLiteral("5,00"));
    EXPECT_EQ(f.lb_taxa->text(), QStringLiteral("R$ 5,00 "));
    EXPECT_EQ(f.lb_sub->text(), QStringLiteral("R$ 0,00 "));
    // With no items the subtotal is 0,00, so the total is the shop's fee alone: 0,00 + 5,00.
    EXPECT_EQ(f.lb_total->text(), QStringLiteral("R$ 5,00 "));
    EXPECT_TRUE(f.op_tx_entrega->isChecked());
    // The prompts are placeholders, no text of the boxes.
    EXPECT_TRUE(f.edit_cliente->text().isEmpty());
    EXPECT_EQ(f.edit_cliente->placeholderText(), Tform_delivery::kPlaceholderCliente);
    EXPECT_TRUE(f.memo_obs_pedido->toPlainText().isEmpty());
    EXPECT_EQ(f.memo_obs_pedido->placeholderText(), QStringLiteral("Observação do pedido:"));
    EXPECT_EQ(f.edit_quantidade->text(), QStringLiteral("1"));
    EXPECT_FALSE(f.edit_unitario->isEnabled());
    EXPECT_FALSE(f.bt_imprimir->isEnabled());
    EXPECT_EQ(f.StringGrid1->rowCount(), 1);
    // Five separators mean six empty cells: the grid of an empty order keeps one blank row instead
    // of having none.
    EXPECT_EQ(linha(0), QStringLiteral("|||||"));
    const TVarEntrega &e = Entrega();
    EXPECT_EQ(e.Cd_Cliente_Entrega, QStringLiteral("0"));
    EXPECT_EQ(e.Entrega_Cliente_Nome, QStringLiteral("AO CONSUMIDOR"));
    EXPECT_TRUE(e.Entrega_Bairro.isEmpty());
    EXPECT_EQ(e.Entrega_Taxa_Codigo, QStringLiteral("01"));
    EXPECT_EQ(e.Cd_Entrega_Atual, QStringLiteral("0"));
    EXPECT_EQ(Salao().Item_Delivery, 1);
    EXPECT_TRUE(e.Client_Adicionais_Acumulado.empty());
    EXPECT_EQ(valor(QStringLiteral("select count(*) from contas_receber where cd_entrega=%1").arg(kProvisorio)), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from contas_receber where cd_entrega=4242")), QStringLiteral("1"))
        << "a real order's receivable is not the placeholder's";

    // Closing deletes them again: a payment screen may have left some meanwhile.
    db.executar(QStringLiteral("insert into contas_receber (cd_creceber, cd_entrega, valor_titulo) values (3, %1, 30)").arg(kProvisorio));
    // Escape closes the screen from the product code box. The row inserted just before came after
    // the opening cleanup, so only a second cleanup on closing can remove it.
    QTest::keyClick(f.edit_codigo, Qt::Key_Escape);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from contas_receber where cd_entrega=%1").arg(kProvisorio)), QStringLiteral("0"));
}

// Two units come to 16,00, and the 5,00 fee makes 21,00. Switching the fee off must take exactly
// that fee away, and switching it on must bring the same total back.
TEST_F(TelaDelivery, TaxaDesligadaGuardaSeuValorEVoltaIgual) {
    Tform_delivery &f = abrir();
    lancar(QStringLiteral("000018"), QStringLiteral("2"));
    EXPECT_EQ(f.lb_total->text(), QStringLiteral("R$ 21,00 "));
    f.op_tx_entrega->click();
    EXPECT_EQ(f.lb_taxa->text(), QStringLiteral("R$ 0,00 "));
    // Only the shown text drops to zero. The Hint still holds 5,00, which is where the amount can
    // be found again on the second click.
    EXPECT_EQ(f.lb_taxa->Hint, QStringLiteral("5,00"));
    EXPECT_EQ(f.lb_total->text(), QStringLiteral("R$ 16,00 "));
    // The total's Hint has to follow its text, unlike the fee's Hint: it goes down to 16,00 while
    // the fee is off.
    EXPECT_EQ(f.lb_total->Hint, QStringLiteral("16,00"));
    f.op_tx_entrega->click();
    EXPECT_EQ(f.lb_taxa->text(), QStringLiteral("R$ 5,00 "));
    EXPECT_EQ(f.lb_total->text(), QStringLiteral("R$ 21,00 "));
}

TEST_F(TelaDelivery, ClientePorCodigoOuNomeTrazEnderecoEATaxaDoBairro) {
    // The customer's note is set here because loading the customer must show it as a warning,
    // which the end of the loop looks for by its title.
    db.executar(QStringLiteral("update clientes set obs='Cachorro bravo' where cd_cliente=1"));
    Tform_delivery &f = abrir();
    // The same customer is reached in two ways: "12" is completed to the six-digit code 000012,
    // and the lower-case name must match the register's upper-case one.
    for (const QString &texto : {QStringLiteral("12"), QStringLiteral("joao da silva")}) {
        SCOPED_TRACE(texto.toStdString());
        // A new order between the passes empties the loaded customer. Without it the second text
        // could find nobody and still pass on what the first one left. The dialogs are cleared for
        // the same reason.
        f.bt_novoClick();
        dialogosTeste().limpar();
        f.edit_cliente->setText(texto);
        f.Buscar_Cliente();
        EXPECT_EQ(f.edit_cliente->text(), QStringLiteral("JOAO DA SILVA"));
        EXPECT_EQ(f.edit_celular->text(), QStringLiteral("11999990000"));
        EXPECT_EQ(f.edit_telefone->text(), QStringLiteral("1133334444"));
        EXPECT_EQ(f.memo_endereco->toPlainText(),
                  QStringLiteral("RUA A,10 AP 3  PERTO DA PADARIA, CENTRO, SAO PAULO - SP\nTelefone: 1133334444\nRecebedor: MARIA"));
        const TVarEntrega &e = Entrega();
        EXPECT_EQ(e.Cd_Cliente_Entrega, QStringLiteral("1"));
        EXPECT_EQ(e.Entrega_Cliente_Nome, QStringLiteral("JOAO DA SILVA"));
        EXPECT_EQ(e.Entrega_Bairro, QStringLiteral("CENTRO"));
        EXPECT_EQ(e.Entrega_Taxa_Codigo, QStringLiteral("02"));
        // The map destination is shorter than the address shown: the complement "AP 3" and the
        // landmark are left out, and street, number, district and city are joined by commas.
        EXPECT_EQ(e.Entrega_Destino_Mapa, QStringLiteral("RUA A,10,CENTRO,SAO PAULO-SP"));
        EXPECT_EQ(e.Cd_Cliente_Cadastro, 1);
        EXPECT_EQ(f.lb_taxa->text(), QStringLiteral("R$ 7,50 "));
        // The district's 7,50 replaces the shop's 5,00 instead of being added to it, and with no
        // items it is the whole total.
        EXPECT_EQ(f.lb_total->text(), QStringLiteral("R$ 7,50 "));
        EXPECT_EQ(dialogosTeste().tituloDe(QStringLiteral("Cachorro bravo")), QStringLiteral("ATENÇÃO"));
    }
    // A code as typed is left in the six-digit form when nobody has it.
    f.bt_novoClick();
    f.edit_cliente->setText(QStringLiteral("77"));
    f.Buscar_Cliente();
    EXPECT_EQ(f.edit_cliente->text(), QStringLiteral("000077"));
    // An unknown code leaves the order with the consumer, code 0. The typed text alone must not
    // count as a customer.
    EXPECT_EQ(Entrega().Cd_Cliente_Entrega, QStringLiteral("0"));
}

// The customer's district has no fee registered. The address is still loaded in full, and the 5,00
// set on opening stays rather than falling to zero.
TEST_F(TelaDelivery, BairroSemTaxaCadastradaMantemATaxaMostrada) {
    Tform_delivery &f = abrir();
    f.edit_cliente->setText(QStringLiteral("000014"));
    f.Buscar_Cliente();
    EXPECT_EQ(Entrega().Entrega_Bairro, QStringLiteral("LONGE"));
    EXPECT_EQ(f.lb_taxa->text(), QStringLiteral("R$ 5,00 "));
    EXPECT_EQ(f.memo_endereco->toPlainText().section(QLatin1Char('\n'), 0, 0), QStringLiteral("ESTRADA VELHA,KM 5 , LONGE, COTIA - SP"));
    // The registered number is "KM 5", shown as such in the address, but the map destination
    // carries only its digits, 5.
    EXPECT_EQ(Entrega().Entrega_Destino_Mapa, QStringLiteral("ESTRADA VELHA,5,LONGE,COTIA-SP"));
}

TEST_F(TelaDelivery, ClienteComVariosEnderecosEscolheNaListaEComUmNaoVeALista) {
    Tform_delivery &f = abrir();
    int listas = 0;
    // Registered before the search because the list opens inside Buscar_Cliente. The handler
    // checks the list, tries to leave it, and then makes the choice that lets the search go on.
    Quando_Abrir<Tform_enderecos>([&](Tform_enderecos &l) {
        ++listas;
        EXPECT_EQ(l.Lista().size(), 2u);
        EXPECT_EQ(Tform_enderecos::Texto_Endereco(l.Lista()[1]),
                  QStringLiteral("AV DO TRABALHO 900, JARDIM - SAO PAULO-SP\rSALA 4\rRecebedor: PORTARIA"));
        Fotografar(l, QStringLiteral("delivery_enderecos.png"));
        // Escape is sent while nothing has been chosen. The list must stay open, since closing it
        // would leave the order with a customer but no address.
        QTest::keyClick(l.DBGrid1, Qt::Key_Escape);
        EXPECT_TRUE(l.isVisible()) << "no way out but a choice";
        // The second row is taken on purpose: a search that ignored the choice and used the first
        // address would fail the checks on street, district and fee.
        l.DBGrid1->selectRow(1);
        QTest::keyClick(l.DBGrid1, Qt::Key_Return);
    });
    f.edit_cliente->setText(QStringLiteral("ANA COSTA"));
    f.Buscar_Cliente();
    EXPECT_EQ(listas, 1);
    const TVarEntrega &e = Entrega();
    EXPECT_EQ(e.Entrega_Endereco, QStringLiteral("AV DO TRABALHO"));
    EXPECT_EQ(e.Entrega_Bairro, QStringLiteral("JARDIM"));
    // This phone belongs to the chosen address. It differs from the 1122225555 registered for the
    // customer, by which the phone searches in these tests find her.
    EXPECT_EQ(e.Entrega_Telefone, QStringLiteral("1130303030"));
    EXPECT_EQ(e.Entrega_Taxa_Codigo, QStringLiteral("03"));
    EXPECT_EQ(f.lb_taxa->text(), QStringLiteral("R$ 9,00 "));

    // One address: no list.
    auto vigia = Quando_Abrir<Tform_enderecos>([&](Tform_enderecos &l) {
        // This handler is not expected to run, hence the optional use. If the list did open, the
        // counter would reach 2 and fail the check below, while the choice made here would still
        // let the dialog end.
        ++listas;
        l.Escolher(0);
    }, UsoTratador::Opcional);
    f.edit_cliente->setText(QStringLiteral("12"));
    f.Buscar_Cliente();
    EXPECT_EQ(listas, 1);
    // The unused handler is withdrawn, so it cannot answer a list opened later.
    vigia.cancelar();
    EXPECT_EQ(Entrega().Entrega_Endereco, QStringLiteral("RUA A"));
}

TEST_F(TelaDelivery, EnterNoClienteCarregaOEncontradoEProcuraPeloNomeOResto) {
    Tform_delivery &f = abrir();
    f.edit_cliente->setFocus();
    // "13" is completed to 000013, a customer with two addresses, so Enter also opens the address
    // list and its handler has to be in place first.
    f.edit_cliente->setText(QStringLiteral("13"));
    Quando_Abrir<Tform_enderecos>([](Tform_enderecos &l) { l.Escolher(0); });
    QTest::keyClick(f.edit_cliente, Qt::Key_Return);
    EXPECT_EQ(f.edit_cliente->text(), QStringLiteral("ANA COSTA"));
    EXPECT_EQ(Entrega().Cd_Cliente_Entrega, QStringLiteral("2"));

    // Nobody by that text: the customer search opens with it; its pick is loaded.
    QString buscado;
    Quando_Abrir<Tform_procurar_clientes>([&](Tform_procurar_clientes &p) {
        // Only copied here and compared after the key press, where the test also notices if the
        // search never opened: the text would still be empty.
        buscado = p.Edit1->text();
        EXPECT_EQ(p.Hint, QStringLiteral("DELIVERY"));
        // A failed ASSERT inside a lambda leaves only the lambda, so the loop below is not run
        // over an empty list, but the test itself goes on.
        ASSERT_FALSE(p.Lista().empty());
        int i = 0;
        while (i < static_cast<int>(p.Lista().size()) && p.Lista()[i].codigo != QLatin1String("000014")) ++i;
        // The row is found by its code, 000014, so the test does not depend on how the search
        // orders its results.
        p.Escolher(i);
    });
    f.edit_cliente->setFocus();
    f.edit_cliente->setText(QStringLiteral("PED"));
    QTest::keyClick(f.edit_cliente, Qt::Key_Return);
    EXPECT_EQ(buscado, QStringLiteral("PED"));
    // The typed "PED" is replaced by the picked customer's full name, which shows that the pick
    // went through the normal loading and did not merely close the dialog.
    EXPECT_EQ(f.edit_cliente->text(), QStringLiteral("PEDRO LONGE"));
    EXPECT_EQ(Entrega().Cd_Cliente_Entrega, QStringLiteral("3"));
}

TEST_F(TelaDelivery, BuscaPorTelefoneTomaOTextoAoPeDaLetra) {
    // A mobile holding a blank, "%" and "_", so that a search for these characters has something
    // real to find.
    db.executar(QStringLiteral("insert into clientes (cd_cliente, codigo, nome, celular) values (4, '000020', 'CARLA', '21 9%8_7')"));
    Tform_delivery &f = abrir();
    f.Buscar_Telefone_Texto(QStringLiteral("3333"));
    EXPECT_EQ(f.edit_cliente->text(), QStringLiteral("JOAO DA SILVA"));
    // The phone search leaves the found customer's code here as well as loading the order: "3333"
    // lies inside 1133334444, the phone of 000012.
    EXPECT_EQ(Delivery().Escolha_Pesquisa, QStringLiteral("000012"));
    // Found only in the mobile column (a customer of two addresses: the list opens).
    Quando_Abrir<Tform_enderecos>([](Tform_enderecos &l) { l.Escolher(0); });
    f.Buscar_Telefone_Texto(QStringLiteral("98888"));
    EXPECT_EQ(f.edit_cliente->text(), QStringLiteral("ANA COSTA"));
    // "%" and "_" are the characters themselves: they find only a phone holding them, and as
    // wildcards ("%3333%", "1_33") they would have found JOAO.
    f.Buscar_Telefone_Texto(QStringLiteral("9%8_7"));
    EXPECT_EQ(f.edit_cliente->text(), QStringLiteral("CARLA"));
    // The first two would match 1133334444 if read as patterns, and the last two would change the
    // statement if joined into it. As plain text none of them is in any phone, so each must end in
    // the quick registration.
    for (const QString &hostil : {QStringLiteral("%3333%"), QStringLiteral("1_33"), QStringLiteral("1' or '1'='1"), QStringLiteral("0'; delete from clientes; --")}) {
        SCOPED_TRACE(hostil.toStdString());
        dialogosTeste().limpar();
        // Nobody has it: the quick registration opens with the typed phone.
        QString telefone;
        Quando_Abrir<Tform_selecionar_cliente>([&](Tform_selecionar_cliente &d) {
            EXPECT_EQ(d.GroupBox1->title(), Tform_selecionar_cliente::kNovoCliente);
            telefone = d.edit_telefone->text();
            // Refusing the registration keeps the loop from creating customers, which the count
            // after it depends on.
            d.reject();
        });
        f.Buscar_Telefone_Texto(hostil);
        // The text must arrive in the registration box unchanged, quotes and signs included, since
        // it is what the operator would save as the phone.
        EXPECT_EQ(telefone, hostil);
        EXPECT_EQ(Entrega().Cd_Cliente_Entrega, QStringLiteral("0")) << "the block is cleared for a new customer";
        EXPECT_TRUE(Entrega().Entrega_Endereco.isEmpty());
    }
    // Three customers of the fixture plus CARLA. A smaller number would mean that the embedded
    // delete had run, a larger one that a refused registration had been stored.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from clientes")), QStringLiteral("4"));
    // Short texts are searched too; a changed phone is found by its new number only.
    Quando_Abrir<Tform_enderecos>([](Tform_enderecos &l) { l.Escolher(0); });
    // Three characters are enough: "555" is found in 1122225555, the phone of customer 2.
    f.Buscar_Telefone_Texto(QStringLiteral("555"));
    EXPECT_EQ(Entrega().Cd_Cliente_Entrega, QStringLiteral("2"));
    db.executar(QStringLiteral("update clientes set telefone='1177778888' where cd_cliente=1"));
    // Registers one refusal of the quick registration. It is called again before each search that
    // should find nobody; the search for the new number between them needs none, as it finds its
    // customer.
    const auto semCadastro = [] { Quando_Abrir<Tform_selecionar_cliente>([](Tform_selecionar_cliente &d) { d.reject(); }); };
    semCadastro();
    f.Buscar_Telefone_Texto(QStringLiteral("33334444"));
    EXPECT_EQ(Entrega().Cd_Cliente_Entrega, QStringLiteral("0"));
    f.Buscar_Telefone_Texto(QStringLiteral("77778888"));
    EXPECT_EQ(Entrega().Cd_Cliente_Entrega, QStringLiteral("1"));
    // Deleting the customer must take the number out of the search too. The same text found
    // customer 1 just before, so a stale entry would show here.
    db.executar(QStringLiteral("delete from clientes where cd_cliente=1"));
    semCadastro();
    f.Buscar_Telefone_Texto(QStringLiteral("77778888"));
    EXPECT_EQ(Entrega().Cd_Cliente_Entrega, QStringLiteral("0"));
}

// The phone search finds what CONTAINING over the register itself finds, through the rows of text
// positions or (short texts) the whole copy: texts longer than a row and matches past a row's
// length, letters in any case, blanks inside, wildcard and quote characters taken literally, the
// phone before the mobile and the lowest key first.
TEST_F(TelaDelivery, TelefoneAchaOQueOCadastroAcha) {
    // Each row covers one edge: punctuation, letters with mixed case, numbers longer than usual,
    // blanks around the value, a quote, a number repeated in another column, the same phone under
    // a higher key, and accented letters.
    for (const char *sql : {
             "insert into clientes (cd_cliente, codigo, nome, telefone) values (10, '000030', 'A', '(11) 3333-4444')",
             "insert into clientes (cd_cliente, codigo, nome, telefone, celular) values (11, '000031', 'B', 'Ramal 12 abc', '11 9%_8 7')",
             "insert into clientes (cd_cliente, codigo, nome, telefone, celular) values (12, '000032', 'C', '0800 1234567890123', "
             "'5511987654321')",
             "insert into clientes (cd_cliente, codigo, nome, telefone, celular) values (13, '000033', 'D', '  44 ', '')",
             "insert into clientes (cd_cliente, codigo, nome, telefone) values (14, '000034', 'E', '11''22')",
             "insert into clientes (cd_cliente, codigo, nome, celular) values (15, '000035', 'F', '1122225555')",
             "insert into clientes (cd_cliente, codigo, nome, telefone, celular) values (16, '000036', 'G', '1133334444', '9%3333%')",
             "insert into clientes (cd_cliente, codigo, nome, telefone) values (17, '000037', 'H', 'ÁÉ 1x2Y')"})
        db.executar(QString::fromUtf8(sql));
    // Some cases depend on priority. "33334444" is in the phones of 1 and 16 and gives 1, the
    // lower key; "1122225555" is the phone of 2 and the mobile of 15 and gives 2. An empty text is
    // contained in everything, so it also gives 1. " 44" gives nobody, because the blanks around
    // customer 13's phone are trimmed. "12345678901239" differs from a stored number only in its
    // last character, so matching the beginning is not enough.
    const struct {
        const char *texto;
        int cliente;  // 0: nobody
    } casos[] = {
        {"3333-4444", 10}, {"33334444", 1}, {"(11)", 10}, {"ABC", 11}, {"abc", 11}, {"RAMAL 12", 11}, {"ramal ", 11},
        {"9%_8", 11}, {"%3333%", 16}, {"1_33", 0}, {"%", 11}, {"_", 11}, {"1234567890123", 12}, {"12345678901239", 0},
        {"4567890123", 12}, {"5511987654321", 12}, {"987654", 12}, {"1122225555", 2}, {"11'22", 14}, {"'", 14},
        {"' or '1'='1", 0}, {"44", 1}, {" 44", 0}, {"", 1}, {"1X2y", 17}, {"áé 1x", 17}, {"zz", 0}, {"#0000", 0},
    };
    for (const auto &c : casos) {
        // Read as UTF-8 because some cases hold accented letters; the rows above are converted in
        // the same way, so both sides compare equal.
        const QString texto = QString::fromUtf8(c.texto);
        SCOPED_TRACE(texto.toStdString());
        // The register's own answer, its values trimmed as the screens show them.
        auto q = Abrir_Consulta(QStringLiteral("select coalesce(min(case when trim(telefone) containing ? then cd_cliente end), "
                                               "min(case when trim(celular) containing ? then cd_cliente end), 0) from clientes"),
                                {texto, texto});
        // The table is checked against the register before the search is. The query takes the
        // lowest key among the phones, then among the mobiles, then 0, so a failure here points to
        // a wrong case and a failure below to the search.
        EXPECT_EQ(q->Fields(0).AsInteger(), c.cliente) << "the case's expectation is what the register holds";
        const std::optional<TClienteEntrega> achado = Cliente_Por_Telefone(texto);
        // Nobody is written as 0 on both sides, so an empty result and a found customer can be
        // compared in one line.
        EXPECT_EQ(achado ? achado->cd_cliente : 0, c.cliente);
    }
}

// A store of an earlier layout: the copy the phone search reads is made from the customers
// already registered.
TEST_F(TelaDelivery, UpgradeCopiaOsTelefonesDosClientesJaCadastrados) {
    // Takes the store back to before the copy existed. The trigger goes first and the objects it
    // works with after it, since Firebird refuses to drop something another object still depends
    // on. The lower version number makes the upgrade treat the store as old.
    for (const char *sql : {"drop trigger CLIENTES_NOMES_AIUD", "drop procedure CLIENTES_NOMES_SUFIXOS_GRAVAR",
                            "drop table CLIENTES_NOMES_SUFIXOS", "drop table CLIENTES_NOMES", "drop sequence GEN_CLIENTES_NOMES",
                            "update VERSAO_ESQUEMA set VERSAO = 5"})
        db.executar(QString::fromLatin1(sql));
    // Changed while no trigger exists, so this mobile can reach the search only if the upgrade
    // reads the register itself.
    db.executar(QStringLiteral("update clientes set celular='21912345678' where cd_cliente=3"));
    const TResultadoUpgrade r = Criar_Campos_Novos(TContextoUpgrade{QStringLiteral("caixa1"), {}, {}});
    EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join('\n').toStdString();
    EXPECT_EQ(r.versao, kVersaoEsquemaAtual);
    // Asserted rather than expected, because the next line takes the value out of the optional,
    // which is undefined when there is none.
    ASSERT_TRUE(Cliente_Por_Telefone(QStringLiteral("12345")));
    EXPECT_EQ(Cliente_Por_Telefone(QStringLiteral("12345"))->codigo, QStringLiteral("000014"));
    EXPECT_EQ(Cliente_Por_Telefone(QStringLiteral("1122225555"))->codigo, QStringLiteral("000013"));
    // A three-character text, "444" in 1133334444, to cover short searches after the rebuild as
    // well as the longer ones above.
    EXPECT_EQ(Cliente_Por_Telefone(QStringLiteral("444"))->codigo, QStringLiteral("000012"));
    // Changes after the upgrade reach the copy.
    db.executar(QStringLiteral("update clientes set telefone='1900001111' where cd_cliente=2"));
    // Both directions are needed: the old number must be gone and the new one found. A trigger
    // that only added rows would pass the second check and fail this one.
    EXPECT_FALSE(Cliente_Por_Telefone(QStringLiteral("1122225555")));
    EXPECT_EQ(Cliente_Por_Telefone(QStringLiteral("1900001111"))->codigo, QStringLiteral("000013"));
}

// A store upgraded before kept a second copy of the phones with its own trigger: the upgrade
// drops both, and every change of a customer is written once, by the one trigger left.
TEST_F(TelaDelivery, UpgradeTiraASegundaCopiaDosTelefones) {
    // Rebuilds the old layout by hand. Its trigger stores every run of four characters of the
    // phone, so 1133334444, ten characters long, gives seven rows. It fires only on changes, which
    // is why the update that sets cd_cliente to itself follows: it alters no value but makes the
    // trigger fill both tables for the customers already there.
    for (const char *sql : {
             "create table CLIENTES_FONES (CD_CLIENTE INTEGER, TELEFONE VARCHAR(250), CELULAR VARCHAR(250))",
             "create table CLIENTES_FONES_TRECHOS (TRECHO VARCHAR(4), CD_CLIENTE INTEGER)",
             "create index IDX_CLIENTES_FONES_CD on CLIENTES_FONES (CD_CLIENTE)",
             "create index IDX_CLIENTES_FONES_TRECHO on CLIENTES_FONES_TRECHOS (TRECHO)",
             "create trigger CLIENTES_FONES_AIUD for CLIENTES after insert or update or delete as\n"
             "declare variable F varchar(250);\n"
             "declare variable I integer;\n"
             "begin\n"
             "  if (not inserting) then begin\n"
             "    delete from CLIENTES_FONES where CD_CLIENTE is not distinct from OLD.CD_CLIENTE;\n"
             "    delete from CLIENTES_FONES_TRECHOS where CD_CLIENTE is not distinct from OLD.CD_CLIENTE;\n"
             "  end\n"
             "  if (not deleting) then begin\n"
             "    insert into CLIENTES_FONES (CD_CLIENTE, TELEFONE, CELULAR) values (NEW.CD_CLIENTE, trim(NEW.TELEFONE), "
             "trim(NEW.CELULAR));\n"
             "    F = upper(trim(NEW.TELEFONE));\n"
             "    I = 1;\n"
             "    while (I <= coalesce(char_length(F), 0) - 3) do begin\n"
             "      insert into CLIENTES_FONES_TRECHOS (TRECHO, CD_CLIENTE) values (substring(:F from :I for 4), NEW.CD_CLIENTE);\n"
             "      I = I + 1;\n"
             "    end\n"
             "  end\n"
             "end",
             "update clientes set cd_cliente = cd_cliente", "update VERSAO_ESQUEMA set VERSAO = 30"})
        db.executar(QString::fromLatin1(sql));
    // Kept as text so the same question can be asked before and after the upgrade. It lists the
    // triggers of CLIENTES, without the system's own, sorted by name so that the joined string can
    // be compared exactly.
    const QString gatilhos = QStringLiteral("select list(trim(rdb$trigger_name), ',') from (select rdb$trigger_name from rdb$triggers "
                                            "where rdb$relation_name = 'CLIENTES' and coalesce(rdb$system_flag, 0) = 0 order by 1)");
    const QString tabelas = QStringLiteral("select count(*) from rdb$relations where rdb$relation_name starting with 'CLIENTES_FONES'");
    // The starting point is asserted first. If the old trigger or tables had not been created, the
    // checks after the upgrade would pass without it having removed anything.
    ASSERT_EQ(valor(gatilhos), QStringLiteral("CLIENTES_FONES_AIUD,CLIENTES_NOMES_AIUD"));
    ASSERT_EQ(valor(tabelas), QStringLiteral("2"));
    // One row for each of the three customers, which proves that the update in the setup really
    // fired the old trigger.
    ASSERT_EQ(valor(QStringLiteral("select count(*) from CLIENTES_FONES")), QStringLiteral("3"));

    const TResultadoUpgrade r = Criar_Campos_Novos(TContextoUpgrade{QStringLiteral("caixa1"), {}, {}});
    EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join('\n').toStdString();
    // The result tells the version found from the version reached, so this also confirms that the
    // upgrade started at 30 and not at the current layout.
    EXPECT_EQ(r.versaoAnterior, 30);
    EXPECT_EQ(r.versao, kVersaoEsquemaAtual);
    EXPECT_EQ(valor(gatilhos), QStringLiteral("CLIENTES_NOMES_AIUD"));
    EXPECT_EQ(valor(tabelas), QStringLiteral("0"));
    // Kept: the delivery screen's indexes of the customers.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from rdb$indices where rdb$index_name in ('IDX_CLIENTES_CD_CLIENTE', "
                                   "'IDX_CLIENTES_UNOME', 'IDX_CLIENTES_ENDERECOS_CLIENTE')")),
              QStringLiteral("3"));

    // The phone search answers, for customers registered before and changed after.
    EXPECT_EQ(Cliente_Por_Telefone(QStringLiteral("22225555"))->codigo, QStringLiteral("000013"));
    // Insert and delete are both made after the upgrade, with a single trigger left. The new
    // customer must become searchable and the deleted one must disappear, which also shows that
    // the remaining trigger does not need the dropped tables.
    db.executar(QStringLiteral("insert into clientes (cd_cliente, codigo, nome, telefone) values (9, '000019', 'NOVO', '1187654321')"));
    db.executar(QStringLiteral("delete from clientes where cd_cliente = 2"));
    EXPECT_EQ(Cliente_Por_Telefone(QStringLiteral("87654321"))->codigo, QStringLiteral("000019"));
    EXPECT_FALSE(Cliente_Por_Telefone(QStringLiteral("22225555")));
    EXPECT_EQ(Cliente_Por_Telefone(QStringLiteral("99990"))->codigo, QStringLiteral("000012")) << "the mobile";

    // A second start finds nothing left to do.
    const TResultadoUpgrade r2 = Criar_Campos_Novos(TContextoUpgrade{QStringLiteral("caixa1"), {}, {}});
    EXPECT_TRUE(r2.falhas.isEmpty()) << r2.falhas.join('\n').toStdString();
    // The version found is now already the current one: the first run had saved it, and the second
    // leaves the triggers as they were.
    EXPECT_EQ(r2.versaoAnterior, kVersaoEsquemaAtual);
    EXPECT_EQ(valor(gatilhos), QStringLiteral("CLIENTES_NOMES_AIUD"));
}

TEST_F(TelaDelivery, TextosHostisNaoMudamConsultasEOMapaSegueValido) {
    db.executar(QStringLiteral("insert into clientes (cd_cliente, codigo, nome, endereco, numero, bairro, cidade, uf) values "
                               "(5, '000021', 'O''HARA & FILHOS', 'RUA #1 & CIA ?x=1', '7/B', 'SÃO JOSÉ', 'ITU', 'SP')"));
    Tform_delivery &f = abrir();
    // Both texts would widen or extend the query if they became part of it. Taken as a name they
    // match nobody, so the order stays with the consumer.
    for (const QString &t : {QStringLiteral("' or 1=1 --"), QStringLiteral("x' union select * from clientes --")}) {
        f.edit_cliente->setText(t);
        f.Buscar_Cliente();
        EXPECT_EQ(Entrega().Cd_Cliente_Entrega, QStringLiteral("0"));
    }
    // A quote can also belong to a real name. The lower-case text must find O'HARA, so turning
    // away every text with a quote would not do.
    f.edit_cliente->setText(QStringLiteral("o'hara & filhos"));
    f.Buscar_Cliente();
    EXPECT_EQ(Entrega().Cd_Cliente_Entrega, QStringLiteral("5"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from clientes")), QStringLiteral("4"));

    // The cloud flag alone decides this branch: the same customer, still loaded, gets no map while
    // it is off and gets one once it is on.
    Modo_Nuvem().Conectado_Nuvem = false;
    dialogosTeste().limpar();
    EXPECT_FALSE(f.Preparar_Mapa());
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Computador sem internet")));

    Modo_Nuvem().Conectado_Nuvem = true;
    ASSERT_TRUE(f.Preparar_Mapa());
    // Strict parsing accepts no badly encoded characters, whereas the tolerant default would
    // quietly repair them and hide a missing escape.
    const QUrl url(Canais().Link_Mapa, QUrl::StrictMode);
    ASSERT_TRUE(url.isValid()) << Canais().Link_Mapa.toStdString();
    EXPECT_EQ(url.host(), QStringLiteral("www.google.com"));
    EXPECT_EQ(url.path(), QStringLiteral("/maps/dir/"));
    const QUrlQuery q(url);
    // Exactly four parameters: an unescaped "&" in the street would add a fifth, and an unescaped
    // "#" would cut off everything after it.
    EXPECT_EQ(q.queryItems().size(), 4);
    EXPECT_EQ(q.queryItemValue(QStringLiteral("api")), QStringLiteral("1"));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("origin"), QUrl::FullyDecoded), QStringLiteral("Rua da Loja, 100 - São Paulo"));
    // The street keeps its signs through encoding and decoding. The number "7/B" is reduced to 7,
    // and SÃO JOSÉ loses its accents, while the shop's address in the origin keeps them.
    EXPECT_EQ(q.queryItemValue(QStringLiteral("destination"), QUrl::FullyDecoded), QStringLiteral("RUA #1 & CIA ?x=1,7,SAO JOSE,ITU-SP"));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("output")), QStringLiteral("embed"));
}

TEST_F(TelaDelivery, TeclasDosEnderecosEDaBuscaPorNomeSemCliente) {
    Tform_delivery &f = abrir();
    int teclados = 0;
    // F1 for the consumer does nothing.
    QTest::keyClick(f.edit_codigo, Qt::Key_F1);
    EXPECT_TRUE(dialogosTeste().textos().isEmpty());
    // F2 asks for a customer first, then opens the name search's keyboard.
    Quando_Abrir<Tform_teclado_alfa>([&](Tform_teclado_alfa &k) {
        ++teclados;
        EXPECT_EQ(k.Hint, QStringLiteral("ABC"));
        // Leaving the keyboard without a text ends the name search at once; here it only matters
        // that the keyboard was opened.
        k.reject();
    });
    QTest::keyClick(f.edit_codigo, Qt::Key_F2);
    EXPECT_EQ(teclados, 1);
    EXPECT_EQ(dialogosTeste().tituloDe(QStringLiteral("Selecione um cliente primeiro.")), QStringLiteral("ATENÇÃO"));
    // Ctrl+F11 does nothing; F11 alone is the name search.
    QTest::keyClick(f.edit_codigo, Qt::Key_F11, Qt::ControlModifier);
    // The count has not moved, so the Control combination did not fall through to plain F11.
    EXPECT_EQ(teclados, 1);
    Quando_Abrir<Tform_teclado_alfa>([&](Tform_teclado_alfa &k) {
        ++teclados;
        k.reject();
    });
    QTest::keyClick(f.edit_codigo, Qt::Key_F11);
    EXPECT_EQ(teclados, 2);
    // The phone search's keyboard is numeric; its typed text runs the search.
    Quando_Abrir<Tform_enderecos>([](Tform_enderecos &l) { l.Escolher(0); });
    Quando_Abrir<Tform_teclado_alfa>([&](Tform_teclado_alfa &k) {
        EXPECT_EQ(k.Hint, QStringLiteral("NUMERICO"));
        // "5555" ends the phone 1122225555 of customer 2. She has two addresses, which is why a
        // handler for the address list was registered before the keyboard's.
        k.Edit1->setText(QStringLiteral("5555"));
        k.accept();
    });
    QTest::keyClick(f.edit_codigo, Qt::Key_F4);
    EXPECT_EQ(f.edit_cliente->text(), QStringLiteral("ANA COSTA"));
}

TEST_F(TelaDelivery, TeclasDeOutrasEtapasAvisamEmDesenvolvimento) {
    Tform_delivery &f = abrir();
    // F6 asks for the single-product dialog by name.
    {
        // Records which screens are asked for by name. Each recorder sits in its own block, so the
        // screens it stands for end with that step and do not mix with the next key's.
        TelasGravadas um({QStringLiteral("Tform_1produto")});
        dialogosTeste().limpar();
        QTest::keyClick(f.edit_codigo, Qt::Key_F6);
        EXPECT_EQ(um.abertas, QStringList{QStringLiteral("Tform_1produto")});
        EXPECT_TRUE(dialogosTeste().textos().isEmpty());
        EXPECT_TRUE(f.isVisible());
    }
    // F7 is the pizza builder, which first needs a registered size.
    dialogosTeste().limpar();
    QTest::keyClick(f.edit_codigo, Qt::Key_F7);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Nenhum tamanho de pizza cadastrado.")));
    // The module is marked as delivery even though the builder stops for lack of a size, so the
    // mark is made before that check.
    EXPECT_EQ(Salao().Modulo_Pizza, QStringLiteral("DELIVERY"));
    // F9 on an order without items stores nothing and asks nothing; Ctrl+E opens the orders on hold.
    {
        // The customer dialog is recorded too, although it should not open: if F9 asked for a
        // customer on the empty order, its name would appear in the list and break the comparison.
        TelasGravadas espera({QStringLiteral("Tform_delivery_espera"), QStringLiteral("Tform_selecionar_cliente")});
        dialogosTeste().limpar();
        QTest::keyClick(f.edit_codigo, Qt::Key_F9);
        QTest::keyClick(f.edit_codigo, Qt::Key_E, Qt::ControlModifier);
        EXPECT_EQ(espera.abertas, QStringList{QStringLiteral("Tform_delivery_espera")});
        EXPECT_TRUE(dialogosTeste().textos().isEmpty());
        EXPECT_EQ(valor(QStringLiteral("select count(*) from pedidos")), QStringLiteral("0"));
    }
    // F8 opens the order board (a stand-in here); after it the next number is read again.
    TelasGravadas telas({QStringLiteral("Tform_pedidos")});
    // Changed behind the open screen, which still shows the number read earlier. Only a fresh read
    // after the board closes can give 122 + 1 = 123.
    db.executar(QStringLiteral("update parametros set numero_entrega=122"));
    QTest::keyClick(f.edit_codigo, Qt::Key_F8);
    EXPECT_EQ(telas.abertas, QStringList{QStringLiteral("Tform_pedidos")});
    EXPECT_EQ(f.lb_pedido->text(), QStringLiteral("Entrega Nº: 123"));
}

// The order board as the timer sees it.
class QuadroTeste final : public TQuadroPedidos {
public:
    struct Painel {
        QString legenda;
        bool visivel = false;
        // Counts the writes, which separates a panel that was written as hidden from one that was
        // not touched at all; both have visivel false.
        int escritas = 0;
    };
    Painel app, ifood;
    // An empty caption keeps the previous one and changes only the visibility, so a panel can be
    // hidden without losing its text. A value other than App goes to the iFood panel.
    void Definir_Painel(TPainelQuadro p, const QString &legenda, bool visivel) override {
        Painel &x = p == TPainelQuadro::App ? app : ifood;
        if (!legenda.isEmpty()) x.legenda = legenda;
        x.visivel = visivel;
        ++x.escritas;
    }
    // Answers with the last state written, so a caller that reads it and writes the opposite makes
    // the panel blink from one tick to the next.
    bool Painel_Visivel(TPainelQuadro p) const override { return (p == TPainelQuadro::App ? app : ifood).visivel; }
};

class TimerDelivery : public EntregaTeste {
protected:
    void SetUp() override {
        EntregaTeste::SetUp();
        // Of the two orders only the first is open, so the iFood caption must say 1 and not 2.
        db.executar(QStringLiteral("insert into ifood_pedidos (orderid, status) values ('a', '1 - ABERTO')"));
        db.executar(QStringLiteral("insert into ifood_pedidos (orderid, status) values ('b', '2 - CONFIRMADO')"));
    }
    void TearDown() override {
        // The global state holds a bare pointer to the board, which is a member of this fixture.
        // It is cleared before the base teardown, so nothing can write to the board once the
        // fixture is destroyed.
        Entrega().Quadro_Pedidos = nullptr;
        EntregaTeste::TearDown();
    }
    // Two orders waiting and one already out, so the app caption must say 2. The table is dropped
    // first so that rows of an earlier run do not enter the count.
    void criarAppPedidos() {
        nuvem(QStringLiteral("DROP TABLE IF EXISTS app_pedidos"));
        nuvem(QStringLiteral("CREATE TABLE app_pedidos (Id int AUTO_INCREMENT PRIMARY KEY, STATUS varchar(255))"));
        nuvem(QStringLiteral("INSERT INTO app_pedidos (STATUS) VALUES ('01 - AGUARDANDO'), ('01 - AGUARDANDO'), ('03 - SAIU')"));
    }
    QuadroTeste quadro;
};

TEST_F(TimerDelivery, SemOQuadroSoAtualizaDataEEstadoDaLoja) {
    Variaveis().ifood.Estado_Loja_Ifood = QStringLiteral("OK");
    Tform_delivery &f = abrir();
    f.timer_data_hora_Timer();
    EXPECT_EQ(f.lb_status->text(), QStringLiteral("Loja Aberta"));
    // Only the beginning is compared, because the time that follows the date changes with the
    // clock.
    EXPECT_TRUE(f.lb_data->text().startsWith(QStringLiteral("Data e Hora: ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy - "))));
    f.timer_data_hora_Timer();
    // An iFood order is open, yet after two ticks neither the colour nor the start page has
    // changed: without a board the order steps do not run.
    EXPECT_EQ(f.Cor_Pedidos(), 10440704);
    EXPECT_EQ(Entrega().Pagina_Inicial_Pedidos, 0);
    Variaveis().ifood.Estado_Loja_Ifood = QStringLiteral("FECHADA");
    f.timer_data_hora_Timer();
    EXPECT_EQ(f.lb_status->text(), QStringLiteral("Loja Fechada"));
}

TEST_F(TimerDelivery, ComANuvemMostraOsPedidosDoAppEDoIfoodNoQuadro) {
    // The cloud is switched on and its table filled before the screen opens; the board is attached
    // only afterwards, so the first tick is the first time it is written.
    ligarNuvem();
    criarAppPedidos();
    Tform_delivery &f = abrir();
    Entrega().Quadro_Pedidos = &quadro;
    f.timer_data_hora_Timer();
    EXPECT_EQ(quadro.app.legenda, QStringLiteral("Pedidos App (2)"));
    EXPECT_TRUE(quadro.app.visivel);
    EXPECT_EQ(quadro.ifood.legenda, QStringLiteral("Pedidos ifood (1)"));
    EXPECT_TRUE(quadro.ifood.visivel);
    // Both kinds of order are waiting, and both steps set the page. The app's value is 8, as shown
    // further down, and the iFood step then replaces it with 7.
    EXPECT_EQ(Entrega().Pagina_Inicial_Pedidos, 7) << "the iFood step comes last";
    EXPECT_EQ(f.Cor_Pedidos(), 28895);
    f.timer_data_hora_Timer();
    EXPECT_FALSE(quadro.app.visivel) << "the panels blink";
    EXPECT_FALSE(quadro.ifood.visivel);
    EXPECT_EQ(f.Cor_Pedidos(), 10440704) << "one colour change per step";

    // No iFood order open: the app step sets the page.
    db.executar(QStringLiteral("delete from ifood_pedidos"));
    // Third tick: the app orders are still waiting, but with the iFood rows gone nothing replaces
    // the app's page, so it stays at 8.
    f.timer_data_hora_Timer();
    EXPECT_EQ(Entrega().Pagina_Inicial_Pedidos, 8);
    EXPECT_FALSE(quadro.ifood.visivel);

    // The app side owns app_pedidos: a cloud without it has no order waiting.
    nuvem(QStringLiteral("DROP TABLE app_pedidos"));
    // The missing table must count as zero orders and must not stop the timer: the panel is hidden
    // and the colour goes back.
    f.timer_data_hora_Timer();
    EXPECT_FALSE(quadro.app.visivel);
    EXPECT_EQ(f.Cor_Pedidos(), 10440704);
}

TEST_F(TimerDelivery, ComANuvemForaSoOsPedidosIfood) {
    Modo_Nuvem().Nivel_Estacao = 2;
    // The station is set for the cloud but the connection names a database that does not exist, so
    // it fails when it is used and not by configuration.
    Modo_Nuvem().Conexao = QStringLiteral("nuvem_inexistente");
    Tform_delivery &f = abrir();
    Entrega().Quadro_Pedidos = &quadro;
    f.timer_data_hora_Timer();
    // Zero writes, not merely hidden: with the cloud out of reach the app panel is left alone,
    // while the iFood panel still works because its orders come from the local database.
    EXPECT_EQ(quadro.app.escritas, 0);
    EXPECT_EQ(quadro.ifood.legenda, QStringLiteral("Pedidos ifood (1)"));
    EXPECT_EQ(Entrega().Pagina_Inicial_Pedidos, 7);
    EXPECT_EQ(f.Cor_Pedidos(), 28895);
    db.executar(QStringLiteral("delete from ifood_pedidos"));
    f.timer_data_hora_Timer();
    // With the last open order gone the panel must end hidden and the colour return, even though
    // the cloud is still out of reach.
    EXPECT_FALSE(quadro.ifood.visivel);
    EXPECT_EQ(f.Cor_Pedidos(), 10440704);
}

} // namespace
