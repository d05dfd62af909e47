// The address dialog (its checks, the district registered from it, the zero-fee question, the
// fee handed back and the customer's principal address changed for good).
#include "delivery/apoio_entrega.h"

#include "people_purchases/bairros.h"
#include "people_purchases/pessoas.h"
#include "people_purchases/unit_cad_bairros.h"
#include "delivery/unit_enderecos.h"
#include "delivery/unit_novo_endereco.h"
#include "shell/registro/gravar_registro.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The dialog takes its customer from the shared Entrega() and leaves the confirmed address there,
// so the tests check that state as well as the dialog's fields. The fixture owns the dialog, and
// opening another one replaces it.
class EnderecoDelivery : public EntregaTeste {
protected:
    // The dialog as F1 or F2 opens it, for the customer JOAO.
    void abrirDialogo(const QString &hint = {}) {
        // The customer is set before the dialog is built, so that it is there from the constructor
        // on.
        Entrega().Cd_Cliente_Entrega = QStringLiteral("1");
        dlg = std::make_unique<Tform_novo_endereco>();
        // An empty hint asks for a new address for this delivery; ALTERAR_ENDERECO changes the
        // customer's own address. It is set before the dialog is shown.
        dlg->Hint = hint;
        dlg->show();
    }
    // Street and district are typed as free text into their combo boxes, so a district missing
    // from the list can be entered. The last step refreshes the fee from the district, so a test
    // that types its own fee must do so after this call.
    void preencher(const QString &rua, const QString &numero, const QString &bairro) {
        dlg->Edit_Endereco->setEditText(rua);
        dlg->edit_numero->setText(numero);
        dlg->edit_bairro->setEditText(bairro);
        dlg->edit_cidade->setText(QStringLiteral("SAO PAULO"));
        dlg->edit_recebedor->setText(QStringLiteral("PORTEIRO"));
        dlg->edit_referencia->setText(QStringLiteral("ESQUINA"));
        dlg->Atualizar_Taxa();
    }
    void TearDown() override {
        // The dialog is destroyed while the base fixture's database and state still stand.
        dlg.reset();
        EntregaTeste::TearDown();
    }
    // Customer 1's address rows as text, one per line with the columns split by bars. Sorting by
    // principal puts the extra addresses (0) before the principal one (1), and a column without a
    // value shows as nothing between two bars.
    QString enderecos() {
        QStringList r;
        auto q = DM2->Nova_Consulta();
        q->SetSQL(QStringLiteral("select cd_desc, endereco, numero, principal, tx_entrega_codigo, operador from clientes_enderecos "
                                 "where cd_cliente=1 order by principal, cd_desc"));
        q->Open();
        for (; !q->Eof(); q->Next()) {
            QStringList c;
            for (int i = 0; i < 6; ++i) c << q->Fields(i).AsString().trimmed();
            r << c.join(QLatin1Char('|'));
        }
        return r.join(QLatin1Char('\n'));
    }
    std::unique_ptr<Tform_novo_endereco> dlg;
};

TEST_F(EnderecoDelivery, CamposObrigatoriosDizemQualFalta) {
    abrirDialogo();
    EXPECT_EQ(dlg->GroupBox1->title(), QStringLiteral("Novo endereço para entrega: "));
    EXPECT_EQ(dlg->edit_taxa->text(), QStringLiteral("0,00"));
    EXPECT_TRUE(dlg->edit_bairro->findText(QStringLiteral("CENTRO")) >= 0);
    // Each case lacks one field and fills the others, so the message must name that field. A
    // number made only of blanks counts as missing.
    const std::vector<std::tuple<QString, QString, QString, QString>> casos = {
        {{}, QStringLiteral("1"), QStringLiteral("CENTRO"), QStringLiteral("Informe o endereço.")},
        {QStringLiteral("RUA X"), QStringLiteral("  "), QStringLiteral("CENTRO"), QStringLiteral("Informe o número da residência.")},
        {QStringLiteral("RUA X"), QStringLiteral("1"), {}, QStringLiteral("Informe o bairro.")}};
    for (const auto &[rua, numero, bairro, msg] : casos) {
        // The recorded messages are cleared for each case, since the check below expects exactly
        // one.
        dialogosTeste().limpar();
        preencher(rua, numero, bairro);
        EXPECT_FALSE(dlg->Confirmar());
        EXPECT_EQ(dialogosTeste().textos(), QStringList{msg});
        EXPECT_EQ(dialogosTeste().tituloDe(msg), QString()) << "the box's own caption, ATENÇÃO";
    }
    // A refused confirm must leave the order's address untouched.
    EXPECT_TRUE(Entrega().Entrega_Endereco.isEmpty());
}

TEST_F(EnderecoDelivery, TaxaDoBairroETaxaZeroPerguntada) {
    abrirDialogo();
    // The fee lookup ignores letter case: "jardim" finds the 9,00 of JARDIM. The order keeps the
    // district as it was typed, as checked below.
    preencher(QStringLiteral("RUA NOVA"), QStringLiteral("5"), QStringLiteral("jardim"));
    EXPECT_EQ(dlg->edit_taxa->text(), QStringLiteral("9,00"));
    // The typed fee wins over the district's.
    dlg->edit_taxa->setText(QStringLiteral("12,5"));
    ASSERT_TRUE(dlg->Confirmar());
    EXPECT_EQ(dlg->Taxa().formatQ(2), QStringLiteral("12,50"));
    EXPECT_EQ(Entrega().Entrega_Endereco, QStringLiteral("RUA NOVA"));
    EXPECT_EQ(Entrega().Entrega_Bairro, QStringLiteral("jardim"));
    EXPECT_EQ(Entrega().Entrega_Taxa_Codigo, QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select endereco from clientes where cd_cliente=1")), QStringLiteral("RUA A"))
        << "a new address serves this delivery only";

    abrirDialogo();
    preencher(QStringLiteral("RUA NOVA"), QStringLiteral("5"), QStringLiteral("CENTRO"));
    // A fee that is no number is read as zero, which brings up the question. Answering no refuses
    // the confirm and leaves 0,00 in the field; answering yes accepts the same address with a zero
    // fee.
    dlg->edit_taxa->setText(QStringLiteral("abc"));
    dialogosTeste().responder(false);
    EXPECT_FALSE(dlg->Confirmar());
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Tem certeza que não haverá taxa de entrega?")));
    EXPECT_EQ(dlg->edit_taxa->text(), QStringLiteral("0,00"));
    dialogosTeste().responder(true);
    ASSERT_TRUE(dlg->Confirmar());
    EXPECT_EQ(dlg->Taxa().formatQ(2), QStringLiteral("0,00"));
}

// The district register's captions stand whole and apart from their boxes, the longest
// ("Tempo aproximado da entrega:") too.
TEST_F(EnderecoDelivery, LegendasDoCadastroDeBairrosAfastadasDasCaixas) {
    Tform_cad_bairros c;
    c.show();
    // The positions measured below are settled only once the window is laid out and exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
    auto *f = c.findChild<QFormLayout *>();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->rowCount(), 4);
    for (int i = 0; i < f->rowCount(); ++i) {
        auto *rotulo = qobject_cast<QLabel *>(f->itemAt(i, QFormLayout::LabelRole)->widget());
        QWidget *caixa = f->itemAt(i, QFormLayout::FieldRole)->widget();
        ASSERT_TRUE(rotulo && caixa) << i;
        // The gap is measured from the end of the drawn text, because the label itself may be
        // wider than its caption. A label at 10 with a text 150 wide ends at 160, so its box may
        // start at 168 at the earliest.
        const int fimTexto = rotulo->x() + rotulo->fontMetrics().horizontalAdvance(rotulo->text());
        EXPECT_GE(caixa->x() - fimTexto, 8) << rotulo->text().toStdString();
    }
}

TEST_F(EnderecoDelivery, BairroCadastradoPeloDialogoVoltaAoCampo) {
    Entrega().Entrega_Bairro = QStringLiteral("CENTRO");
    abrirDialogo();
    // The apostrophe is deliberate: the register opens with the name as typed, but the district is
    // saved and handed back as VILA ONEIL.
    preencher(QStringLiteral("RUA NOVA"), QStringLiteral("5"), QStringLiteral("VILA O'NEIL"));
    // Registered with a fee: the field shows the district saved, and the confirm ended there.
    Quando_Abrir<Tform_cad_bairros>([](Tform_cad_bairros &c) {
        EXPECT_EQ(c.combo_bairro->currentText(), QStringLiteral("VILA O'NEIL"));
        EXPECT_EQ(c.edit_codigo->text(), QStringLiteral("03"));
        c.edit_valor->setText(QStringLiteral("6,5"));
        c.Gravar();
        // The register is closed through reject after a save, exactly as it is further down
        // without one. The dialog's result therefore cannot be what tells a saved district from an
        // abandoned one.
        c.reject();
    });
    // The yes answers the offer to register the unknown district. The handler above has to be in
    // place by then, because the register opens during Confirmar.
    dialogosTeste().responder(true);
    EXPECT_FALSE(dlg->Confirmar());
    EXPECT_EQ(dlg->edit_bairro->currentText(), QStringLiteral("VILA ONEIL"));
    // The name handed over by the register is used up, so it cannot reach a later confirm.
    EXPECT_TRUE(Pessoas().Bairro_Novo.isEmpty());
    EXPECT_EQ(Taxa_Bairro(QStringLiteral("vila oneil"))->formatQ(2), QStringLiteral("6,50"));
    // The fee is read again for the district just saved. With a registered district and a fee of
    // 6,50 the second confirm goes through.
    dlg->Atualizar_Taxa();
    ASSERT_TRUE(dlg->Confirmar());
    EXPECT_EQ(dlg->Taxa().formatQ(2), QStringLiteral("6,50"));

    // The register closed without saving: the order's previous district comes back.
    Entrega().Entrega_Bairro = QStringLiteral("CENTRO");
    abrirDialogo();
    preencher(QStringLiteral("RUA NOVA"), QStringLiteral("5"), QStringLiteral("BAIRRO NENHUM"));
    Quando_Abrir<Tform_cad_bairros>([](Tform_cad_bairros &c) { c.reject(); });
    dialogosTeste().responder(true);
    EXPECT_FALSE(dlg->Confirmar());
    EXPECT_EQ(dlg->edit_bairro->currentText(), QStringLiteral("CENTRO"));
    // Answered no: the address is taken with the unregistered district and the typed fee.
    preencher(QStringLiteral("RUA NOVA"), QStringLiteral("5"), QStringLiteral("BAIRRO NENHUM"));
    // A fee other than zero keeps the zero-fee question away, so the no below answers only the
    // offer to register the district.
    dlg->edit_taxa->setText(QStringLiteral("4,00"));
    dialogosTeste().responder(false);
    ASSERT_TRUE(dlg->Confirmar());
    EXPECT_EQ(Entrega().Entrega_Bairro, QStringLiteral("BAIRRO NENHUM"));
}

TEST_F(EnderecoDelivery, AlterarEnderecoDeixaUmPrincipalENaoTocaOsExtras) {
    // An extra address, principal 0, that must come through both changes as it is.
    db.executar(QStringLiteral("insert into clientes_enderecos (cd_desc, cd_cliente, endereco, numero, principal) values (60, 1, "
                               "'RUA EXTRA', '1', 0)"));
    Modo_Nuvem().Nivel_Replicacao = 2;  // a cloud workstation whose cloud is down: the customer goes to the outbox
    Operador().Usuario_Nome = QStringLiteral("MARIA");
    // Counted beforehand, so that the check below measures only what the two changes add to the
    // queue.
    const int antes = pendentes();
    // The change is made twice to show that the second replaces the principal address instead of
    // adding another: only the row with number 200 may remain beside the extra one.
    for (const QString &numero : {QStringLiteral("100"), QStringLiteral("200")}) {
        abrirDialogo(QStringLiteral("ALTERAR_ENDERECO"));
        EXPECT_EQ(dlg->GroupBox1->title(), QStringLiteral("Alterar endereço para entrega:"));
        preencher(QStringLiteral("AV PAULISTA"), numero, QStringLiteral("CENTRO"));
        ASSERT_TRUE(dlg->Confirmar()) << dialogosTeste().textos().join('\n').toStdString();
    }
    EXPECT_EQ(enderecos(), QStringLiteral("60|RUA EXTRA|1|0||\n102|AV PAULISTA|200|1|02|MARIA"));
    // The customer's own record must hold the same address as the principal row, receiver
    // included.
    EXPECT_EQ(valor(QStringLiteral("select trim(endereco) || ',' || trim(numero) || ',' || trim(bairro) || ',' || trim(recebedor) from clientes where cd_cliente=1")),
              QStringLiteral("AV PAULISTA,200,CENTRO,PORTEIRO"));
    // The rows of another customer stay, so the replacement is limited to the customer being
    // changed.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from clientes_enderecos where cd_cliente=2")), QStringLiteral("2"));
    EXPECT_EQ(pendentes(), antes + 2) << "the customer's update, queued once per change";
    EXPECT_TRUE(valor(QStringLiteral("select first 1 sql from sql_pendente order by id desc")).contains(QStringLiteral("AV PAULISTA")));
}

TEST_F(EnderecoDelivery, AlterarEnderecoComANuvemAtualizaOClienteNaNuvem) {
    ligarNuvem();
    // The cloud table is rebuilt with one row holding the old address, so the change has a
    // customer to update and nothing left from another run can match.
    nuvem(QStringLiteral("DROP TABLE IF EXISTS clientes"));
    nuvem(QStringLiteral("CREATE TABLE clientes (cd_cliente int, endereco varchar(255), numero varchar(255), bairro varchar(255), "
                         "recebedor varchar(255), cidade varchar(255), complemento varchar(255), ponto_referencia varchar(255)) "
                         "ENGINE=InnoDB"));
    nuvem(QStringLiteral("INSERT INTO clientes (cd_cliente, endereco, numero) VALUES (1, 'RUA A', '10')"));
    const int antes = pendentes();
    abrirDialogo(QStringLiteral("ALTERAR_ENDERECO"));
    // The apostrophe and the accent must reach the cloud unchanged, so the text has to survive
    // both quoting and character encoding.
    preencher(QStringLiteral("RUA D'ÁGUA"), QStringLiteral("7"), QStringLiteral("JARDIM"));
    ASSERT_TRUE(dlg->Confirmar()) << dialogosTeste().textos().join('\n').toStdString();
    EXPECT_EQ(nuvem(QStringLiteral("SELECT endereco, numero, bairro, ponto_referencia FROM clientes WHERE cd_cliente=1")),
              QStringLiteral("RUA D'ÁGUA|7|JARDIM|ESQUINA"));
    // The cloud took the update directly, so nothing may be left waiting in the queue.
    EXPECT_EQ(pendentes(), antes);
    // The new principal row is local only.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from clientes_enderecos where cd_cliente=1 and principal=1")), QStringLiteral("1"));
}

TEST_F(EnderecoDelivery, TeclasF1EF2RefazemOEnderecoDaTela) {
    Tform_delivery &f = abrir();
    // The customer has to be on the screen first, since F2 and F1 work on the customer of the
    // current order.
    f.edit_cliente->setText(QStringLiteral("12"));
    f.Buscar_Cliente();
    Quando_Abrir<Tform_novo_endereco>([](Tform_novo_endereco &d) {
        EXPECT_TRUE(d.Hint.isEmpty());
        d.Edit_Endereco->setEditText(QStringLiteral("RUA NOVA"));
        d.edit_numero->setText(QStringLiteral("9A"));
        d.edit_bairro->setEditText(QStringLiteral("JARDIM"));
        d.edit_cidade->setText(QStringLiteral("SAO PAULO"));
        d.Atualizar_Taxa();
        d.Confirmar();
    });
    // The key click returns only after the address dialog has closed, so its handler is registered
    // beforehand and the screen can be checked right after.
    QTest::keyClick(f.edit_codigo, Qt::Key_F2);
    EXPECT_EQ(f.memo_endereco->toPlainText(), QStringLiteral("RUA NOVA,9A , JARDIM, SAO PAULO - SP\nTelefone: 1133334444\nRecebedor: "));
    // The map destination keeps only the digits of the number, 9 for "9A", while the address on
    // the screen shows it whole.
    EXPECT_EQ(Entrega().Entrega_Destino_Mapa, QStringLiteral("RUA NOVA,9,JARDIM,SAO PAULO-SP"));
    EXPECT_EQ(f.lb_taxa->text(), QStringLiteral("R$ 9,00 "));
    EXPECT_EQ(f.lb_total->text(), QStringLiteral("R$ 7,50 ")) << "the total is recomputed by the next item, not by the dialog";
    Quando_Abrir<Tform_novo_endereco>([](Tform_novo_endereco &d) {
        EXPECT_EQ(d.Hint, QStringLiteral("ALTERAR_ENDERECO"));
        d.reject();
    });
    QTest::keyClick(f.edit_codigo, Qt::Key_F1);
    // Closing the F1 dialog without confirming keeps the fee that F2 brought.
    EXPECT_EQ(f.lb_taxa->text(), QStringLiteral("R$ 9,00 "));
    f.edit_cliente->setText(QStringLiteral("ANA COSTA"));
    // Searching for this customer opens the address list, so the handler that picks an entry must
    // be registered before the search.
    Quando_Abrir<Tform_enderecos>([](Tform_enderecos &l) { l.Escolher(1); });
    f.Buscar_Cliente();
    // An item is added so that the picture shows an order with customer, fee and product together.
    lancar(QStringLiteral("000018"), QStringLiteral("2"));
    Fotografar(f, QStringLiteral("delivery_pedido.png"));
}

} // namespace
