// The category registers of both editions on a real database and cloud copy.
#include "apoio_catalogo.h"

#include "catalogue/grupos.h"
#include "catalogue/unit_grupos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Drives the Food and Store category windows through their fields and click handlers, then reads
// the result back with SQL from the local database and from the cloud copy. Set-up plants one
// pizza flavour and its price under PIZZAS on both sides, which the rename and delete tests use to
// see how far a change spreads. Answers to questions are queued before the click that asks them,
// because the question is put while the handler runs. Many queries have no filter and so depend on
// the number of rows the test has made.
class Grupos : public CatalogoTeste {
protected:
    void SetUp() override {
        CatalogoTeste::SetUp();
        // A fatal failure in the base set-up only returns from that function, so without this
        // check the inserts would run on a database that may not be ready.
        if (HasFatalFailure()) return;
        executar(QStringLiteral("insert into pizza_sabores (categoria, sabor) values ('PIZZAS', 'Calabresa')"));
        executar(QStringLiteral("insert into pizza_sabores_preco (categoria, sabor, tamanho) values ('PIZZAS', 'Calabresa', 'G')"));
        nuvem(QStringLiteral("insert into pizza_sabores (CATEGORIA, SABOR) values ('PIZZAS', 'Calabresa')"));
        nuvem(QStringLiteral("insert into pizza_sabores_preco (CATEGORIA, SABOR, TAMANHO) values ('PIZZAS', 'Calabresa', 'G')"));
    }
    // Saves whatever the other fields hold at this moment, so a test fills them first. The name is
    // typed as free text, not chosen from the list.
    void novo(Tform_grupos &f, const QString &nome) {
        f.combo_grupo->setEditText(nome);
        f.bt_gravarClick();
    }
    // A name missing from the list gives index -1 and leaves nothing selected, so the name must
    // already be listed. The click handler is called by hand to load the chosen row.
    void escolher(Tform_grupos &f, const QString &nome) {
        f.combo_grupo->setCurrentIndex(f.combo_grupo->findText(nome));
        f.combo_grupoClick();
    }
    void produto(const QString &codigo, const QString &grupo) {
        // The code is used twice, quoted as text and bare as a number, so it must be numeric: "1"
        // gives ('1', 1, 'PIZZAS'). The values go straight into the SQL, so an apostrophe in the
        // category would break it.
        executar(QStringLiteral("insert into produtos (codigo, cd_produto, grupo) values ('%1', %1, '%2')").arg(codigo, grupo));
        nuvem(QStringLiteral("insert into produtos (codigo, CD_PRODUTO, grupo) values ('%1', %1, '%2')").arg(codigo, grupo));
    }
    int contar(const QString &tabela, const QString &coluna, const QString &valor) {
        return local(QStringLiteral("select count(*) from %1 where %2 = '%3'").arg(tabela, coluna, valor)).toInt();
    }
    int contarNuvem(const QString &tabela, const QString &coluna, const QString &valor) {
        return nuvemValor(QStringLiteral("select count(*) from %1 where %2 = '%3'").arg(tabela, coluna, valor)).toInt();
    }
};

TEST_F(Grupos, CriaCarregaERenomeiaComACascataDaJanelaFood) {
    Tform_grupos f;
    // A real click is needed: setChecked would select the button without emitting clicked().
    f.op_destino[4]->click();  // "Cozinha"
    EXPECT_TRUE(f.check_preparo->isChecked());
    f.edit_cst->setText(QStringLiteral("102"));
    f.edit_cfop->setText(QStringLiteral("5102"));
    f.combo_pag->setCurrentIndex(1);
    novo(f, QStringLiteral("PIZZAS"));
    EXPECT_EQ(local(QStringLiteral("select cd_grupo from grupos where grupo = 'PIZZAS'")), QStringLiteral("1"));
    // Joining the columns checks the row in one comparison. In SQL a single null makes the whole
    // string null, so this also proves that none of the eight columns was left unset. Blanks are
    // removed so that column padding does not matter.
    EXPECT_EQ(local(QStringLiteral("select DESTINO_IMPRESSAO || '|' || PREPARO || '|' || PAG || '|' || CST || '|' || CFOP || '|' || "
                                   "DISPONIVEL || '|' || WHATS || '|' || PAUSAR_VENDA from grupos"))
                  .remove(QLatin1Char(' ')),
              QStringLiteral("Cozinha|1|1|102|5102|1|0|0"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select concat(CD_GRUPO,'|',DESTINO_IMPRESSAO,'|',PREPARO,'|',PAG) from grupos")).toString(),
              QStringLiteral("1|Cozinha|1|1"));
    // The touch list was reopened at its first page with the new category.
    EXPECT_EQ(Pool_Consultas()->Qy_Grupos_Touch.RecordCount(), 1);
    EXPECT_EQ(Variaveis().principal.Pagina_Grupo_Touch, 1);

    // This product exists on both sides, the lower-case one below only in the local database,
    // which is why the cloud count after the rename is also one.
    produto(QStringLiteral("1"), QStringLiteral("PIZZAS"));
    // The count ignores the letters' case of the products' category.
    executar(QStringLiteral("insert into produtos (codigo, cd_produto, grupo) values ('2', 2, 'pizzas')"));
    escolher(f, QStringLiteral("PIZZAS"));
    EXPECT_EQ(f.lb_produtos->text(), QStringLiteral("Total de produtos: 2"));
    EXPECT_EQ(f.Chave(), 1);
    EXPECT_EQ(f.combo_pag->currentIndex(), 1);
    f.combo_grupo->setEditText(QStringLiteral("PIZZAS SALGADAS"));
    // Queued before the save, since changing a loaded category asks for confirmation inside
    // bt_gravarClick.
    dialogosTeste().responder(true);
    f.bt_gravarClick();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Deseja salvar as alterações?")));
    // Still one row: the loaded category was updated under its key instead of a second one being
    // added.
    EXPECT_EQ(local(QStringLiteral("select count(*) from grupos")), QStringLiteral("1"));
    // One, although the label counted two: the total ignores case, while the product stored as
    // 'pizzas' does not follow the rename.
    EXPECT_EQ(contar(QStringLiteral("produtos"), QStringLiteral("grupo"), QStringLiteral("PIZZAS SALGADAS")), 1);
    EXPECT_EQ(contar(QStringLiteral("pizza_sabores"), QStringLiteral("categoria"), QStringLiteral("PIZZAS SALGADAS")), 1);
    EXPECT_EQ(contar(QStringLiteral("pizza_sabores_preco"), QStringLiteral("categoria"), QStringLiteral("PIZZAS SALGADAS")), 1);
    EXPECT_EQ(contarNuvem(QStringLiteral("produtos"), QStringLiteral("grupo"), QStringLiteral("PIZZAS SALGADAS")), 1);
    EXPECT_EQ(contarNuvem(QStringLiteral("pizza_sabores"), QStringLiteral("CATEGORIA"), QStringLiteral("PIZZAS SALGADAS")), 1);
    EXPECT_EQ(contarNuvem(QStringLiteral("pizza_sabores_preco"), QStringLiteral("CATEGORIA"), QStringLiteral("PIZZAS SALGADAS")), 1);
    EXPECT_EQ(nuvemValor(QStringLiteral("select GRUPO from grupos where CD_GRUPO = 1")).toString(), QStringLiteral("PIZZAS SALGADAS"));
    // Answering no writes nothing.
    escolher(f, QStringLiteral("PIZZAS SALGADAS"));
    f.combo_grupo->setEditText(QStringLiteral("OUTRO"));
    dialogosTeste().responder(false);
    f.bt_gravarClick();
    EXPECT_EQ(contar(QStringLiteral("grupos"), QStringLiteral("grupo"), QStringLiteral("OUTRO")), 0);
}

// A category hands its CST and CFOP to the new products of it, and the product register refuses a
// CST under three characters and a CFOP under four: both windows refuse them too, before
// anything is written, new or loaded, and take what the product register takes.
TEST_F(Grupos, CodigosFiscaisSeguemARegraDoCadastroDeProdutos) {
    // Blanks around a code do not count: " 60 " has four characters but only two once trimmed, so
    // it is refused. An empty code is accepted although it is shorter than either minimum, and the
    // longer "0102" passes too.
    struct Caso {
        const char *cst, *cfop, *mensagem;  // no message: saved
    } casos[] = {
        {"00", "5102", "CST inválido."}, {"0", "", "CST inválido."},   {" 60 ", "5102", "CST inválido."},
        {"000", "510", "CFOP inválido."}, {"", "51", "CFOP inválido."}, {"000", "5102", nullptr},
        {"0102", "5405", nullptr},        {"", "", nullptr},
    };
    for (const bool store : {false, true}) {
        for (const Caso &c : casos) {
            SCOPED_TRACE(std::string(store ? "Store " : "Food ") + c.cst + "/" + c.cfop);
            // Only the local table is emptied, which is enough because the counts below are local.
            // Each case then expects exactly no row or one row.
            executar(QStringLiteral("delete from grupos"));
            dialogosTeste().limpar();
            // A fresh window for each case, so that no field or loaded key is carried over from
            // the one before. The Store window is used through the Food one's type.
            std::unique_ptr<Tform_grupos> f = store ? std::make_unique<Tform_grupos_store>() : std::make_unique<Tform_grupos>();
            f->edit_cst->setText(QString::fromUtf8(c.cst));
            f->edit_cfop->setText(QString::fromUtf8(c.cfop));
            novo(*f, QStringLiteral("BEBIDAS"));
            if (c.mensagem) {
                EXPECT_TRUE(dialogosTeste().disse(QString::fromUtf8(c.mensagem)));
                EXPECT_EQ(local(QStringLiteral("select count(*) from grupos")), QStringLiteral("0"));
                continue;
            }
            // A valid new category is saved without a message or a question.
            EXPECT_TRUE(dialogosTeste().textos().isEmpty()) << dialogosTeste().textos().join(QLatin1Char('|')).toStdString();
            // Null and blank codes both read as empty, so the case without codes gives "/" and the
            // third CST of three zeros with 5102 gives "000/5102".
            EXPECT_EQ(local(QStringLiteral("select coalesce(trim(cst), '') || '/' || coalesce(trim(cfop), '') from grupos")),
                      QString::fromUtf8(c.cst).trimmed() + QLatin1Char('/') + QString::fromUtf8(c.cfop));
        }
        // A loaded category changed to a code the products refuse keeps its codes, and nothing is asked.
        std::unique_ptr<Tform_grupos> f = store ? std::make_unique<Tform_grupos_store>() : std::make_unique<Tform_grupos>();
        // The row loaded here was left by the last case of the table, the one with both codes
        // empty. That case has to stay last and has to be one that saves, or there is no row to
        // load and the empty CST expected below no longer holds.
        escolher(*f, QStringLiteral("BEBIDAS"));
        ASSERT_EQ(f->Chave(), local(QStringLiteral("select cd_grupo from grupos")).toLongLong());
        dialogosTeste().limpar();
        f->edit_cst->setText(QStringLiteral("00"));
        f->bt_gravarClick();
        // Comparing the whole list, not just looking for the message, proves that the check comes
        // before the question about saving changes.
        EXPECT_EQ(dialogosTeste().textos(), QStringList{QStringLiteral("CST inválido.")});
        EXPECT_EQ(local(QStringLiteral("select coalesce(trim(cst), '') from grupos")), QString());
    }
}

// The set-up's pizza rows act as the control here: they keep the old name PIZZAS while the product
// follows the rename, locally and in the cloud.
TEST_F(Grupos, JanelaStoreLevaARenomeacaoSoAosProdutosEExcluiSoACategoria) {
    Tform_grupos_store f;
    novo(f, QStringLiteral("PIZZAS"));
    produto(QStringLiteral("1"), QStringLiteral("PIZZAS"));
    // A new Store category takes the hidden panel's defaults.
    EXPECT_EQ(local(QStringLiteral("select DESTINO_IMPRESSAO || '|' || DISPONIVEL || '|' || PREPARO || '|' || CATEGORIA_PIZZA "
                                   "|| '|' || PAG from grupos"))
                  .remove(QLatin1Char(' ')),
              QStringLiteral("Nenhuma|1|0|0|0"));
    escolher(f, QStringLiteral("PIZZAS"));
    f.combo_grupo->setEditText(QStringLiteral("PIZZAS SALGADAS"));
    dialogosTeste().responder(true);
    f.bt_gravarClick();
    EXPECT_EQ(contar(QStringLiteral("produtos"), QStringLiteral("grupo"), QStringLiteral("PIZZAS SALGADAS")), 1);
    EXPECT_EQ(contar(QStringLiteral("pizza_sabores"), QStringLiteral("categoria"), QStringLiteral("PIZZAS")), 1);
    EXPECT_EQ(contarNuvem(QStringLiteral("produtos"), QStringLiteral("grupo"), QStringLiteral("PIZZAS SALGADAS")), 1);
    EXPECT_EQ(contarNuvem(QStringLiteral("pizza_sabores"), QStringLiteral("CATEGORIA"), QStringLiteral("PIZZAS")), 1);

    escolher(f, QStringLiteral("PIZZAS SALGADAS"));
    // One answer is enough in this window: the confirmation is the last message shown, with no
    // second question about the items.
    dialogosTeste().responder(true);
    f.bt_excluirClick();
    EXPECT_EQ(dialogosTeste().mensagens().back().texto, QStringLiteral("Confirma a exclusão?"));
    EXPECT_EQ(local(QStringLiteral("select count(*) from grupos")), QStringLiteral("0"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from grupos")).toInt(), 0);
    // The product outlives its category and keeps the name of a category that no longer exists.
    EXPECT_EQ(contar(QStringLiteral("produtos"), QStringLiteral("grupo"), QStringLiteral("PIZZAS SALGADAS")), 1);
}

TEST_F(Grupos, ExcluirPelaChaveComOuSemOsItensDaCategoria) {
    Tform_grupos f;
    novo(f, QStringLiteral("PIZZAS"));
    novo(f, QStringLiteral("PIZZAS"));  // no uniqueness check: two rows of one name
    produto(QStringLiteral("1"), QStringLiteral("PIZZAS"));
    escolher(f, QStringLiteral("PIZZAS"));
    // Two rows share the name, so only the key tells which of them was loaded. It is read before
    // the deletion in order to check afterwards that this very row is gone.
    const qint64 chave = f.Chave();
    // Two answers for two questions in order: the first confirms the deletion, the second says
    // whether the category's items go as well.
    dialogosTeste().responder(true);
    dialogosTeste().responder(true);
    f.bt_excluirClick();
    // Only the loaded row went, and with it the category's products and pizza rows.
    EXPECT_EQ(local(QStringLiteral("select count(*) from grupos")), QStringLiteral("1"));
    EXPECT_EQ(local(QStringLiteral("select count(*) from grupos where cd_grupo = %1").arg(chave)), QStringLiteral("0"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from grupos")).toInt(), 1);
    for (const char *t : {"pizza_sabores", "pizza_sabores_preco"}) {
        EXPECT_EQ(contar(QLatin1String(t), QStringLiteral("categoria"), QStringLiteral("PIZZAS")), 0) << t;
        EXPECT_EQ(contarNuvem(QLatin1String(t), QStringLiteral("CATEGORIA"), QStringLiteral("PIZZAS")), 0) << t;
    }
    EXPECT_EQ(contar(QStringLiteral("produtos"), QStringLiteral("grupo"), QStringLiteral("PIZZAS")), 0);
    EXPECT_EQ(contarNuvem(QStringLiteral("produtos"), QStringLiteral("grupo"), QStringLiteral("PIZZAS")), 0);

    // No to the second question keeps the items.
    produto(QStringLiteral("2"), QStringLiteral("PIZZAS"));
    // Loads the second PIZZAS row, the one that the first deletion left behind.
    escolher(f, QStringLiteral("PIZZAS"));
    dialogosTeste().responder(true);
    dialogosTeste().responder(false);
    f.bt_excluirClick();
    EXPECT_EQ(local(QStringLiteral("select count(*) from grupos")), QStringLiteral("0"));
    EXPECT_EQ(contar(QStringLiteral("produtos"), QStringLiteral("grupo"), QStringLiteral("PIZZAS")), 1);
}

TEST_F(Grupos, SetoresFlagsNomeVazioEAcentos) {
    Tform_grupos f;
    // One click on a sector: its index, the kitchen tick before the click and the tick expected
    // after it.
    struct Caso {
        int radio;
        bool antes;
        bool depois;
    };
    // Sectors 4 and 2 tick an empty box, 0 clears a ticked one, and 1 leaves the box as it was in
    // both states. Sector 5 is tried only with the box ticked and 6 only with it clear, and
    // neither changes it.
    for (const Caso c : {Caso{4, false, true}, Caso{0, true, false}, Caso{1, true, true}, Caso{1, false, false}, Caso{2, false, true},
                         Caso{5, true, true}, Caso{6, false, false}}) {
        f.check_preparo->setChecked(c.antes);
        f.op_destino[c.radio]->click();
        EXPECT_EQ(f.check_preparo->isChecked(), c.depois) << c.radio;
    }
    // An empty name is refused before anything is written.
    novo(f, QString());
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Informe a descrição do grupo.")));
    EXPECT_EQ(local(QStringLiteral("select count(*) from grupos")), QStringLiteral("0"));

    // Apostrophes and accents round-trip; an empty sector keeps the one shown; DISPONIVEL null is ticked.
    const QString nome = QStringLiteral("Pão d'água & Açaí");
    f.op_destino[1]->click();
    novo(f, nome);
    // Inserted by SQL and only locally, so the window has not seen the row yet, and the unfiltered
    // cloud query below still finds just the accented name.
    executar(QStringLiteral("insert into grupos (cd_grupo, grupo, destino_impressao, disponivel) values (9, 'Vazio', '', null)"));
    f.bt_novoClick();
    escolher(f, nome);
    EXPECT_EQ(f.combo_grupo->currentText(), nome);
    EXPECT_EQ(nuvemValor(QStringLiteral("select GRUPO from grupos")).toString(), nome);
    escolher(f, QStringLiteral("Vazio"));
    // Button 1 is still checked from the category loaded just before, because the empty sector of
    // 'Vazio' selects nothing.
    EXPECT_TRUE(f.op_destino[1]->isChecked());
    EXPECT_TRUE(f.check_disponivel_app->isChecked());
    dialogosTeste().responder(true);
    f.bt_gravarClick();
    // Saving makes the shown state permanent: the empty sector becomes "Bebidas" from button 1 and
    // the null DISPONIVEL becomes 1 from the ticked box, hence "Bebidas1".
    EXPECT_EQ(local(QStringLiteral("select trim(destino_impressao) || disponivel from grupos where cd_grupo = 9")),
              QStringLiteral("Bebidas1"));
}

TEST_F(Grupos, TeclasDaJanela) {
    Tform_grupos f;
    f.show();
    f.combo_grupo->setEditText(QStringLiteral("Lanches"));
    QTest::keyClick(&f, Qt::Key_F3);
    EXPECT_EQ(local(QStringLiteral("select count(*) from grupos")), QStringLiteral("1"));
    // A disabled button disables its key.
    f.bt_gravar->setEnabled(false);
    // This name stays unsaved on purpose: the Esc steps at the end need a pending change to ask
    // about.
    f.combo_grupo->setEditText(QStringLiteral("Bebidas"));
    QTest::keyClick(&f, Qt::Key_F3);
    EXPECT_EQ(local(QStringLiteral("select count(*) from grupos")), QStringLiteral("1"));
    // The page list takes no typed letters.
    f.combo_pag->setCurrentIndex(0);
    // A combo box normally jumps to the entry that starts with the typed character, so an
    // unchanged index shows that the key was swallowed.
    QTest::keyClicks(f.combo_pag, QStringLiteral("3"));
    EXPECT_EQ(f.combo_pag->currentIndex(), 0);
    // The arrow key still moves the choice, so the box did receive keys and only typed characters
    // are ignored.
    QTest::keyClick(f.combo_pag, Qt::Key_Down);
    EXPECT_EQ(f.combo_pag->currentIndex(), 1);
    // "Bebidas" was typed and not saved: Esc asks first ("Não" by default), "Sim" closes.
    dialogosTeste().responder(false);
    // The refused close comes first, as the window must still be open for the second Esc.
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_TRUE(dialogosTeste().disse(kMsgSairSemGravar));
    EXPECT_EQ(dialogosTeste().padraoDe(kMsgSairSemGravar), BotaoPadrao::Nao);
    EXPECT_TRUE(f.isVisible());
    dialogosTeste().responder(true);
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
}

} // namespace
