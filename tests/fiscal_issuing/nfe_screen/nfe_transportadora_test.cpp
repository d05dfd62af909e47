// The carrier register: new, save, change, delete, load by name, its refusals, and two
// workstations saving new carriers at once each getting a key of its own.
#include "apoio_nfe_tela.h"

#include "fiscal_issuing/nfe_screen/transportadoras.h"
#include "fiscal_issuing/nfe_screen/unit_cad_transportadora.h"
#include "support/firebird_servidor.h"
#include "support/segunda_estacao.h"

#include <QComboBox>

using namespace apoio_nfe;

namespace {

// Empty on purpose: it gives these tests a suite name of their own while they use the set-up and
// helpers of NfeTela.
class Transportadora : public NfeTela {};

// One form goes through the whole life of a record, so the blocks depend on their order: the first
// save uses key 1, the change must keep it, and the save after the deletion shows that it is not
// used again.
TEST_F(Transportadora, NovaGravadaAlteradaECarregadaPeloNome) {
    Tform_cad_transportadora f;
    mostrar(f);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Cadastro de Transportadora"));
    // The code is shown before anything is stored, padded to four digits. The column itself holds
    // the plain number, which is why the query further down expects 1 and not 0001.
    EXPECT_EQ(f.edit_codigo->text(), QStringLiteral("0001"));
    EXPECT_EQ(f.combo_nome->count(), 0);
    // Nothing but the name is checked.
    QTest::keyClick(&f, Qt::Key_F3);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Informe o nome da transportadora.")));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from transportadora")), QStringLiteral("0"));
    // "Excluir" on a new screen does nothing.
    QTest::keyClick(&f, Qt::Key_F5);
    EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("Confirma a exclusão?")));

    // The apostrophe would end an SQL text literal and the accent depends on the character set, so
    // this name tests both the save and the later search.
    f.combo_nome->setEditText(QStringLiteral("RÁPIDO D'OESTE"));
    f.edit_endereco->setText(QStringLiteral("RUA A, 10"));
    f.edit_cidade->setText(QStringLiteral("Campinas"));
    f.edit_uf->setText(QStringLiteral("SP"));
    f.edit_placa->setText(QStringLiteral("ABC1D23"));
    f.edit_uf_placa->setText(QStringLiteral("SP"));
    f.edit_cnpj->setText(QStringLiteral("12.345.678/0001-95"));
    f.edit_rg->setText(QStringLiteral("ISENTO"));
    f.edit_telefone->setText(QStringLiteral("(19) 3333-4444"));
    QTest::keyClick(&f, Qt::Key_F3);
    // The query has no where clause and relies on the table holding exactly one row. The trims
    // remove padding, so that the joined text can be compared in one go.
    EXPECT_EQ(valor(QStringLiteral("select cd_desc || '|' || trim(nome) || '|' || trim(placa) || '|' || trim(uf_placa) || '|' || "
                                   "trim(cnpj_cpf) || '|' || trim(ie_rg) || '|' || trim(endereco) || '|' || trim(cidade) || '|' || trim(uf) || "
                                   "'|' || trim(telefone) from transportadora")),
              QStringLiteral("1|RÁPIDO D'OESTE|ABC1D23|SP|12.345.678/0001-95|ISENTO|RUA A, 10|Campinas|SP|(19) 3333-4444"));
    EXPECT_EQ(Nota_Eletronica().NFe_Transportadora, QStringLiteral("RÁPIDO D'OESTE"));
    // Back to "Novo": the next code, the name in the list, fields empty.
    EXPECT_EQ(f.edit_codigo->text(), QStringLiteral("0002"));
    EXPECT_EQ(f.combo_nome->count(), 1);
    EXPECT_TRUE(f.edit_cidade->text().isEmpty());

    // Chosen by name (case aside): loaded; a name typed over it changes that carrier after the question.
    f.combo_nome->setEditText(QStringLiteral("rápido d'oeste"));
    // Setting the text does not by itself stand for a choice from the list, so the test calls the
    // handler directly.
    f.combo_nomeClick();
    EXPECT_EQ(f.Codigo(), 1);
    EXPECT_EQ(f.edit_codigo->text(), QStringLiteral("0001"));
    EXPECT_EQ(f.edit_telefone->text(), QStringLiteral("(19) 3333-4444"));
    f.combo_nome->setEditText(QStringLiteral("RÁPIDO OESTE LTDA"));
    // The answer is set before the key press because the question comes up while the key is being
    // handled. With "no", the stored name must stay as it was.
    dialogosTeste().responder(false);
    QTest::keyClick(&f, Qt::Key_F3);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Deseja salvar as alterações?")));
    EXPECT_EQ(valor(QStringLiteral("select nome from transportadora")), QStringLiteral("RÁPIDO D'OESTE"));
    dialogosTeste().responder(true);
    QTest::keyClick(&f, Qt::Key_F3);
    // The count of 1 together with code 1 shows that the new name was written over the same row
    // and not added as a second carrier.
    EXPECT_EQ(valor(QStringLiteral("select count(*) || '|' || max(cd_desc) || '|' || trim(max(nome)) from transportadora")),
              QStringLiteral("1|1|RÁPIDO OESTE LTDA"));

    // Deleted after the question.
    f.combo_nome->setEditText(QStringLiteral("RÁPIDO OESTE LTDA"));
    f.combo_nomeClick();
    dialogosTeste().responder(true);
    QTest::keyClick(&f, Qt::Key_F5);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from transportadora")), QStringLiteral("0"));
    // Code 0 means that the form holds no stored carrier, so the next save inserts instead of
    // changing the deleted one.
    EXPECT_EQ(f.Codigo(), 0);
    // The next new carrier never takes a key handed out before.
    f.combo_nome->setEditText(QStringLiteral("OUTRA"));
    QTest::keyClick(&f, Qt::Key_F3);
    // The table is empty at this point, so a key taken from the highest stored code would be 1
    // again. Getting 2 shows that the key comes from a counter that outlives the rows.
    EXPECT_EQ(valor(QStringLiteral("select cd_desc from transportadora")), QStringLiteral("2"));
}

TEST_F(Transportadora, NomesQueSoDiferemNaCaixaCarregamOPrimeiro) {
    executar(QStringLiteral("insert into transportadora (cd_desc, nome, cidade) values (4, 'Translog', 'Primeira')"));
    executar(QStringLiteral("insert into transportadora (cd_desc, nome, cidade) values (9, 'TRANSLOG', 'Segunda')"));
    const auto t = Transportadora_Por_Nome(QStringLiteral("translog"));
    ASSERT_TRUE(t.has_value());
    // The query has no order by, so the expected city is whichever row the database returns first.
    // The test does not insist on "Primeira".
    EXPECT_EQ(t->cidade, valor(QStringLiteral("select first 1 cidade from transportadora where upper(nome) = 'TRANSLOG'")));
    // The list keeps both spellings; names that differ in case alone are not merged.
    EXPECT_EQ(Nomes_Transportadoras().size(), 2);
}

TEST_F(Transportadora, AtualizacaoDoEsquemaContinuaDepoisDasJaGravadas) {
    executar(QStringLiteral("insert into transportadora (cd_desc, nome) values (41, 'ANTIGA')"));
    // Removing the marks from version 24 on makes the upgrade run those steps again, this time
    // over a table that already holds carrier 41.
    executar(QStringLiteral("delete from versao_esquema where versao >= 24"));
    const TResultadoUpgrade r = Criar_Campos_Novos(TContextoUpgrade{QStringLiteral("caixa1"), {}, {}});
    ASSERT_TRUE(r.falhas.isEmpty()) << r.falhas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.versao, kVersaoEsquemaAtual);
    // Asking for the next code does not use it up: 41 + 1 gives 42 here, and the save below still
    // receives 42.
    EXPECT_EQ(Proximo_Codigo_Transportadora(), 42);
    TTransportadora t;
    t.nome = QStringLiteral("NOVA");
    EXPECT_EQ(Gravar_Transportadora(t), 42);
}

// The other workstation saves its carriers at the start signal.
[[maybe_unused]] const bool kGravaTransportadoras = SegundaEstacao::Registrar("GravaTransportadoras", [] {
    // The other station needs its own queries before its first save, just as the test body creates
    // them for this one.
    Criar_Queries();
    for (int i = 0; i < 15; ++i) {
        TTransportadora t;
        t.nome = QStringLiteral("ESTACAO2 %1").arg(i);
        ASSERT_GT(Gravar_Transportadora(t), 0);
    }
});

} // namespace

TEST(TransportadoraEstacoes, DuasEstacoesGravandoNovasAoMesmoTempoTemChavesDistintas) {
    BancoServidorTeste banco(QStringLiteral("transportadoras_juntas.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    Criar_Queries();
    // Carriers stored before the key counter existed: the counter goes on past them.
    {
        // The inner block ends this query before the counter is set and leaves the name q free for
        // the final check.
        auto q = banco.dm().Nova_Consulta();
        q->SetSQL(QStringLiteral("insert into transportadora (cd_desc, nome) values (3, 'ANTIGA')"));
        q->ExecSQL();
    }
    Definir_Contador(QStringLiteral("CD_TRANSPORTADORA"), 3);
    SegundaEstacao outra(QStringLiteral("GravaTransportadoras"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    // The signal is given before this station starts its own loop, so that the two series of saves
    // overlap. Waiting for the other to finish first would test nothing concurrent.
    outra.Largar();
    for (int i = 0; i < 15; ++i) {
        TTransportadora t;
        t.nome = QStringLiteral("ESTACAO1 %1").arg(i);
        // Code 3 is taken by the old carrier and the counter stands at 3, so a correct new key is
        // 4 or higher.
        ASSERT_GT(Gravar_Transportadora(t), 3);
    }
    // The other station must have finished before the rows are counted, or some of its 15 would be
    // absent.
    ASSERT_TRUE(outra.Terminar()) << outra.saida();
    auto q = banco.dm().Nova_Consulta();
    q->SetSQL(QStringLiteral("select count(*), count(distinct cd_desc), min(cd_desc) from transportadora"));
    q->Open();
    // 1 old carrier + 15 from this station + 15 from the other = 31. The distinct count must be
    // equal, since a repeated key would make it smaller.
    EXPECT_EQ(q->Fields(0).AsInteger(), 31);
    EXPECT_EQ(q->Fields(1).AsInteger(), 31);
    EXPECT_EQ(q->Fields(2).AsInteger(), 3);
}
