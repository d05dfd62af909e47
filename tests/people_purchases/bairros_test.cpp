// The district register with its cloud copy: the codes it proposes, new, chosen, changed and
// deleted districts, the name its opener hands it, and the copy in the app's table with the cloud
// up, down and failing between its two statements.
#include "delivery/apoio_entrega.h"

#include "delivery/entrega.h"
#include "people_purchases/bairros.h"
#include "people_purchases/pessoas.h"
#include "people_purchases/unit_cad_bairros.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/controles/item_manual.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace {

// The tests count on two districts that are there before they start: 01 CENTRO at 7,50 with 30 min
// and 02 JARDIM at 9,00 with 45 min.
class CadastroBairros : public EntregaTeste {
protected:
    // The fixture owns the form. A second call would destroy the first one and leave the reference
    // returned earlier dangling. Anything the form must find on opening has to be set before this
    // call.
    Tform_cad_bairros &abrirCadastro() {
        cad = std::make_unique<Tform_cad_bairros>();
        cad->show();
        return *cad;
    }
    // Without the reset the form would live until the fixture is destroyed, which is after the
    // base class has torn down its own state.
    void TearDown() override {
        cad.reset();
        EntregaTeste::TearDown();
    }
    // Puts the whole table into one text, a line per district in code order, so that one
    // comparison also catches rows that should not have changed. Fees come out with a decimal
    // comma and thousands dots, so 1234.5 reads 1.234,50; a district without a time ends in a bare
    // bar.
    QString bairros() {
        QStringList r;
        auto q = DM2->Nova_Consulta();
        q->SetSQL(QStringLiteral("select codigo, bairro, valor, tempo from bairros order by codigo"));
        q->Open();
        for (; !q->Eof(); q->Next())
            r << QStringLiteral("%1|%2|%3|%4").arg(q->Fields(0).AsString().trimmed(), q->Fields(1).AsString().trimmed(),
                                                   q->Fields(2).AsCurrency().formatQ(2), q->Fields(3).AsString().trimmed());
        return r.join(QLatin1Char('\n'));
    }
    void criarAppBairros() {
        nuvem(QStringLiteral("DROP TABLE IF EXISTS app_site_bairros"));
        // InnoDB matters: the test of the failing insert needs an engine that can roll back the
        // delete before it. The code is an integer here, so local code 03 appears as 3, and the
        // four decimals turn 7.5 into 7.5000.
        nuvem(QStringLiteral("CREATE TABLE app_site_bairros (codigo int, bairro varchar(255), taxa_entrega decimal(18,4), "
                             "tempo varchar(100)) ENGINE=InnoDB"));
        nuvem(QStringLiteral("INSERT INTO app_site_bairros VALUES (1, 'CENTRO', 7.5, '30 min')"));
    }
    std::unique_ptr<Tform_cad_bairros> cad;
};

// The proposal is the highest code plus one, padded to two digits. With 01, 02 and 09 present it
// is 10, so the gap from 03 to 08 is not filled; after 99 it grows to 100, and an empty table
// gives 01.
TEST_F(CadastroBairros, CodigosComDoisDigitosAteCem) {
    Tform_cad_bairros &c = abrirCadastro();
    EXPECT_EQ(c.edit_codigo->text(), QStringLiteral("03"));
    EXPECT_TRUE(c.Bairro_Editando().isEmpty());
    // Inserted behind the form's back, so Novo() has to run again before the proposed code can
    // change.
    db.executar(QStringLiteral("insert into bairros (codigo, bairro) values ('09', 'NOVE')"));
    c.Novo();
    EXPECT_EQ(c.edit_codigo->text(), QStringLiteral("10"));
    db.executar(QStringLiteral("insert into bairros (codigo, bairro) values ('99', 'NOVENTA E NOVE')"));
    c.Novo();
    EXPECT_EQ(c.edit_codigo->text(), QStringLiteral("100"));
    db.executar(QStringLiteral("delete from bairros"));
    c.Novo();
    EXPECT_EQ(c.edit_codigo->text(), QStringLiteral("01"));
}

// One form goes through its whole cycle, and each step builds on the rows and the form state left
// by the one before.
TEST_F(CadastroBairros, NovoInsereEscolhidoAtualizaEExcluir) {
    Tform_cad_bairros &c = abrirCadastro();
    // Blank name: nothing written.
    c.edit_valor->setText(QStringLiteral("3"));
    c.Gravar();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Informe a descrição.")));
    // A fee that is no number is refused by its box's name, nothing written.
    c.combo_bairro->setEditText(QStringLiteral("CENTRO"));
    c.edit_valor->setText(QStringLiteral("7,5,0"));
    c.Gravar();
    EXPECT_TRUE(dialogosTeste().disse(Texto_Valor_Invalido(QStringLiteral("7,5,0"), QStringLiteral("Valor R$"))));
    EXPECT_EQ(bairros(), QStringLiteral("01|CENTRO|7,50|30 min\n02|JARDIM|9,00|45 min"));
    // New state: a new district even with a name already registered; an empty fee is 0,00.
    c.edit_valor->clear();
    c.Gravar();
    EXPECT_EQ(bairros(), QStringLiteral("01|CENTRO|7,50|30 min\n02|JARDIM|9,00|45 min\n03|CENTRO|0,00|"));
    // A successful save also hands the district's name to the delivery state.
    EXPECT_EQ(Entrega().Entrega_Bairro, QStringLiteral("CENTRO"));
    // Chosen from the list: updated after the question.
    c.Escolher_Nome(QStringLiteral("jardim"));
    // The lower-case name found JARDIM, so the choice ignores letter case and loads the district's
    // code, fee and time.
    EXPECT_EQ(c.Bairro_Editando(), QStringLiteral("02"));
    EXPECT_EQ(c.edit_valor->text(), QStringLiteral("9,00"));
    EXPECT_EQ(c.edit_tempo->text(), QStringLiteral("45 min"));
    // The dot separates thousands and the comma decimals: 1.234,5 is stored as 1234.5 and listed
    // as 1.234,50.
    c.edit_valor->setText(QStringLiteral("1.234,5"));
    // The answer has to be set before Gravar, because the question is asked and answered inside
    // that call.
    dialogosTeste().responder(false);
    c.Gravar();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Deseja salvar as alterações?")));
    EXPECT_EQ(c.Bairro_Editando(), QStringLiteral("02")) << "no: nothing saved, the district stays loaded";
    dialogosTeste().responder(true);
    c.Gravar();
    EXPECT_EQ(bairros(), QStringLiteral("01|CENTRO|7,50|30 min\n02|JARDIM|1.234,50|45 min\n03|CENTRO|0,00|"));
    // Saving returns the form to its new state, with 04 proposed after 03.
    EXPECT_TRUE(c.Bairro_Editando().isEmpty());
    EXPECT_EQ(c.edit_codigo->text(), QStringLiteral("04"));
    // Delete: only a loaded district, after the question; addresses naming it stay.
    c.Excluir();
    // Two line breaks mean three rows: with no district loaded, Excluir removed nothing.
    EXPECT_EQ(bairros().count(QLatin1Char('\n')), 2);
    c.Escolher_Nome(QStringLiteral("JARDIM"));
    dialogosTeste().responder(true);
    // The key goes to the fee box and not to the form, so this also shows that the shortcut works
    // while a child has the focus.
    QTest::keyClick(c.edit_valor, Qt::Key_F5);
    EXPECT_EQ(bairros(), QStringLiteral("01|CENTRO|7,50|30 min\n03|CENTRO|0,00|"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from clientes_enderecos where bairro='JARDIM'")), QStringLiteral("1"));
}

TEST_F(CadastroBairros, BairroNovoDoAbridorPreencheONome) {
    // Set before the form opens, since that is when the form picks the name up.
    Pessoas().Bairro_Novo = QStringLiteral("VILA NOVA");
    Tform_cad_bairros &c = abrirCadastro();
    EXPECT_EQ(c.combo_bairro->currentText(), QStringLiteral("VILA NOVA"));
    EXPECT_EQ(c.edit_codigo->text(), QStringLiteral("03"));
    c.edit_valor->setText(QStringLiteral("4,25"));
    QTest::keyClick(c.edit_valor, Qt::Key_F3);
    // Saving with F3 uses up the name handed over, so a later opening does not propose it again.
    EXPECT_TRUE(Pessoas().Bairro_Novo.isEmpty());
    // The fee is found under another letter case: Vila Nova matches the stored VILA NOVA.
    EXPECT_EQ(Taxa_Bairro(QStringLiteral("Vila Nova"))->formatQ(2), QStringLiteral("4,25"));
    EXPECT_TRUE(c.combo_bairro->currentText().isEmpty());
}

TEST_F(CadastroBairros, CopiaNaNuvemAoGravarEExcluir) {
    ligarNuvem();
    criarAppBairros();
    Tform_cad_bairros &c = abrirCadastro();
    c.combo_bairro->setEditText(QStringLiteral("SÃO JOÃO"));
    c.edit_valor->setText(QStringLiteral("8,75"));
    c.edit_tempo->setText(QStringLiteral("1 hora"));
    // A new district is saved without a question; the change to CENTRO below needs a yes set
    // first.
    c.Gravar();
    c.Escolher_Nome(QStringLiteral("CENTRO"));
    c.edit_valor->setText(QStringLiteral("7,90"));
    dialogosTeste().responder(true);
    c.Gravar();
    // The change replaced row 1 and did not add another, and new district 03 arrived as 3. CAST
    // makes the server write the fee as text with its four decimals.
    EXPECT_EQ(nuvem(QStringLiteral("SELECT codigo, bairro, CAST(taxa_entrega AS CHAR), tempo FROM app_site_bairros ORDER BY codigo")),
              QStringLiteral("1|CENTRO|7.9000|30 min\n3|SÃO JOÃO|8.7500|1 hora"));
    c.Escolher_Nome(QStringLiteral("CENTRO"));
    dialogosTeste().responder(true);
    c.Excluir();
    EXPECT_EQ(nuvem(QStringLiteral("SELECT codigo FROM app_site_bairros ORDER BY codigo")), QStringLiteral("3"));
    // The copy is written to the cloud directly, and nothing passes through the pending SQL queue.
    EXPECT_EQ(pendentes(), 0);
}

TEST_F(CadastroBairros, NuvemForaSoLocalENadaNaFila) {
    ligarNuvem();
    criarAppBairros();
    // A connection name that does not exist stands for a cloud that cannot be reached, while the
    // app's table stays there to be checked afterwards.
    Modo_Nuvem().Conexao = QStringLiteral("nuvem_inexistente");
    Tform_cad_bairros &c = abrirCadastro();
    c.Escolher_Nome(QStringLiteral("CENTRO"));
    c.edit_valor->setText(QStringLiteral("11"));
    dialogosTeste().responder(true);
    c.Gravar();
    EXPECT_EQ(Taxa_Bairro(QStringLiteral("CENTRO"))->formatQ(2), QStringLiteral("11,00"));
    // A district missed by the cloud is not queued for later, which is why the app's fee below is
    // still 7.5000.
    EXPECT_EQ(pendentes(), 0);
    // The working connection is put back first, so that the replication level alone keeps the
    // second save local.
    Modo_Nuvem().Conexao = kNuvem;
    EXPECT_EQ(nuvem(QStringLiteral("SELECT CAST(taxa_entrega AS CHAR) FROM app_site_bairros WHERE codigo=1")), QStringLiteral("7.5000"));
    // Replication below 2: local only as well.
    Modo_Nuvem().Nivel_Replicacao = 1;
    c.Escolher_Nome(QStringLiteral("CENTRO"));
    c.edit_valor->setText(QStringLiteral("12"));
    dialogosTeste().responder(true);
    c.Gravar();
    EXPECT_EQ(nuvem(QStringLiteral("SELECT CAST(taxa_entrega AS CHAR) FROM app_site_bairros WHERE codigo=1")), QStringLiteral("7.5000"));
    // Two saves of a loaded district ask one question each, so a count of two shows that neither
    // raised a warning about the cloud.
    EXPECT_TRUE(dialogosTeste().mensagens().size() == 2u) << dialogosTeste().textos().join('\n').toStdString();
}

TEST_F(CadastroBairros, FalhaEntreOsComandosDaNuvemDeixaALinhaAntiga) {
    ligarNuvem();
    criarAppBairros();
    // The insert fails after the delete ran: the app's table refuses the time column.
    nuvem(QStringLiteral("ALTER TABLE app_site_bairros DROP COLUMN tempo"));
    Tform_cad_bairros &c = abrirCadastro();
    c.Escolher_Nome(QStringLiteral("CENTRO"));
    c.edit_valor->setText(QStringLiteral("99"));
    dialogosTeste().responder(true);
    c.Gravar();
    // The old row is back because the delete was undone together with the failed insert. The time
    // is left out of the query, as its column was dropped above.
    EXPECT_EQ(nuvem(QStringLiteral("SELECT codigo, bairro, CAST(taxa_entrega AS CHAR) FROM app_site_bairros")), QStringLiteral("1|CENTRO|7.5000"));
    // The local save stands even though the cloud copy failed; the operator is told, and nothing
    // is queued.
    EXPECT_EQ(Taxa_Bairro(QStringLiteral("CENTRO"))->formatQ(2), QStringLiteral("99,00"));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("O bairro foi gravado, mas o aplicativo não foi atualizado")));
    EXPECT_EQ(pendentes(), 0);
}

} // namespace
