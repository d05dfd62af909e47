// The extras register and search, the raw-material search, and the product register's technical
// sheet, extras and combo tabs with their saves, on a real database and cloud copy.
#include "apoio_catalogo.h"

#include "catalogue/complementos.h"
#include "catalogue/grupos.h"
#include "catalogue/produtos.h"
#include "catalogue/unit_complementos_opcionais.h"
#include "catalogue/unit_procurar_opcionais.h"
#include "catalogue/unit_procurar_produtos.h"
#include "catalogue/unit_produtos.h"
#include "shell/principal/registro_telas.h"
#include "support/telas_teste.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace {

// Fixture for the extras and the product register. The local database and the cloud copy are read
// separately, so that a save which reached only one of them is noticed.
class Opcionais : public CatalogoTeste {
protected:
    void SetUp() override {
        CatalogoTeste::SetUp();
        if (HasFatalFailure()) return;
        // The search state lives outside the forms, so a text left by an earlier test would
        // otherwise filter the searches of this one.
        Busca_Produto().Limpar();
        TCategoria c;
        c.grupo = QStringLiteral("Lanches");
        ASSERT_TRUE(Gravar_Categoria(c, {}, TCascataCategoria::ProdutosEPizzas));
        // Saving the category may leave statements in the outbox; emptying it lets the later
        // counts cover only what the test itself does.
        executar(QStringLiteral("delete from SQL_PENDENTE"));
    }
    // Fills in a new extra and saves it through the form. Answers true when the form holds no
    // loaded extra afterwards, that is, when its current key is 0. The saved code is not returned;
    // the tests work it out from the order of the calls.
    bool novoComplemento(Tform_complementos_opcionais &f, const QString &descricao, const QString &preco) {
        f.bt_novoClick();
        f.combo_descricao->setEditText(descricao);
        f.edit_preco->setText(preco);
        f.bt_gravarClick();
        return f.Cd_Complemento_Atual == 0;
    }
    // Writes straight to the local table, so a code can be stored without its leading zeros. The
    // values are bound in the order of the columns, and the stock is fixed at 10.
    void materia(int cd, const QString &codigo, const QString &descricao, double custo) {
        auto q = DM2->Nova_Consulta();
        q->SetSQL(QStringLiteral("insert into materia_prima (cd_materia, codigo, descricao, custo, quantidade) values (?, ?, ?, ?, 10)"));
        for (const QVariant &v : QVariantList{cd, codigo, descricao, custo}) q->AddParam(v);
        q->ExecSQL();
    }
    // A product saved through the register, its code returned.
    QString produto(const QString &nome, const QString &preco) {
        Tform_produtos f;
        // Read before the save, while the field still shows the code proposed for this product.
        const QString codigo = f.edit_codigo->text();
        f.edit_nome->setText(nome);
        f.edit_venda->setText(preco);
        f.bt_gravarClick();
        return codigo;
    }
    // Turns each row into one text with its cells joined by a bar, such as 000007|FARINHA|3|7,50,
    // so that a whole grid is compared at once. Every cell must have an item, as item() answers
    // null for an empty one.
    static QStringList linhas(const QTableWidget *g) {
        QStringList r;
        for (int i = 0; i < g->rowCount(); ++i) {
            QStringList c;
            for (int j = 0; j < g->columnCount(); ++j) c << g->item(i, j)->text();
            r << c.join(QLatin1Char('|'));
        }
        return r;
    }
    // Reads the codes from the search's model in the order of its rows, so both the filter and the
    // sorting are checked. A null code comes out as an empty text.
    static QStringList codigosGrade(const TFormProcura &f) {
        QStringList r;
        for (int i = 0; i < f.Modelo->rowCount(); ++i) r << f.Modelo->Texto(i, QStringLiteral("CODIGO"));
        return r;
    }
    // The inner query sorts first, so that list() joins the codes in a fixed order. Without links
    // the answer is empty.
    QString linksLocal(const QString &produto) {
        return local(QStringLiteral("select list(trim(codigo), ',') from (select codigo from produtos_opcionais where "
                                    "codigo_produto = '%1' order by codigo)").arg(produto));
    }
    // The cloud's counterpart of linksLocal, in the same comma-joined form, so one expected text
    // serves both. group_concat gives null when there are no rows, which becomes an empty text
    // here.
    static QString linksNuvem(const QString &produto) {
        return nuvemValor(QStringLiteral("select group_concat(codigo order by codigo) from produtos_opcionais where "
                                         "codigo_produto = '%1'").arg(produto)).toString();
    }
};

TEST_F(Opcionais, CriarRenomearLimparImagemEExcluirComABrancagem) {
    Tform_complementos_opcionais f;
    EXPECT_EQ(f.edit_codigo->text(), QStringLiteral("000001"));
    // No description: nothing written.
    f.combo_descricao->setEditText(QStringLiteral("  "));
    f.bt_gravarClick();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Informe a descrição.")));
    EXPECT_EQ(local(QStringLiteral("select count(*) from complemento_preco")), QStringLiteral("0"));

    // A real picture file is made in the test's folder, since the form loads the image from a
    // path.
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::blue);
    const QString arquivo = pasta().caminho() + QStringLiteral("/bacon.png");
    ASSERT_TRUE(img.save(arquivo));
    f.combo_descricao->setEditText(QStringLiteral("Bacon"));
    ASSERT_TRUE(f.Selecionar_Imagem(arquivo));
    f.edit_preco->setText(QStringLiteral("3,5"));
    f.bt_gravarClick();
    // The price typed as 3,5 is stored as 3.5000, under the code the form had proposed.
    EXPECT_EQ(local(QStringLiteral("select cd_complemento || '|' || trim(codigo) || '|' || preco from complemento_preco")),
              QStringLiteral("1|000001|3.5000"));
    EXPECT_FALSE(localBytes(QStringLiteral("select imagem from complemento_preco where cd_complemento = 1")).isEmpty());
    EXPECT_FALSE(nuvemValor(QStringLiteral("select imagem from complemento_preco where cd_complemento = 1")).isNull());
    EXPECT_EQ(f.edit_codigo->text(), QStringLiteral("000002"));
    // Another workstation drew keys meanwhile: the next extra takes the generator's next one.
    executar(QStringLiteral("update parametros set CD_COMPLEMENTO = 10"));
    // The form was still showing 000002, but the key is drawn at the save: the generator stood at
    // 10, so the extra gets 11 and the code 000011. Keeping the shown code could clash with the
    // other workstation's.
    ASSERT_TRUE(novoComplemento(f, QStringLiteral("Queijo d'Ávila"), QStringLiteral("2,00")));
    EXPECT_EQ(local(QStringLiteral("select trim(codigo) from complemento_preco where cd_complemento = 11")), QStringLiteral("000011"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select descricao from complemento_preco where cd_complemento = 11")).toString(),
              QStringLiteral("Queijo d'Ávila"));
    EXPECT_EQ(f.combo_descricao->count(), 2);

    // Choosing a description loads it; a new description then renames it (after the question).
    f.combo_descricao->setEditText(QStringLiteral("bacon"));
    f.Carregar();
    EXPECT_EQ(f.Cd_Complemento_Atual, 1);
    EXPECT_EQ(f.edit_preco->text(), QStringLiteral("3,50"));
    EXPECT_FALSE(f.Sem_Imagem());
    f.combo_descricao->setEditText(QStringLiteral("Bacon crocante"));
    f.bt_limparClick();
    // The answer has to be queued before the save, which asks whether to rename.
    dialogosTeste().responder(true);
    f.bt_gravarClick();
    // Still two rows: the new description changed the loaded extra instead of adding a third.
    EXPECT_EQ(local(QStringLiteral("select count(*) from complemento_preco")), QStringLiteral("2"));
    EXPECT_EQ(local(QStringLiteral("select trim(descricao) from complemento_preco where cd_complemento = 1")),
              QStringLiteral("Bacon crocante"));
    // A cleared picture is cleared on the cloud copy too.
    EXPECT_TRUE(localBytes(QStringLiteral("select imagem from complemento_preco where cd_complemento = 1")).isEmpty());
    EXPECT_TRUE(nuvemValor(QStringLiteral("select imagem from complemento_preco where cd_complemento = 1")).isNull());
    EXPECT_EQ(nuvemValor(QStringLiteral("select descricao from complemento_preco where cd_complemento = 1")).toString(),
              QStringLiteral("Bacon crocante"));

    // Deleting blanks the products' five extra codes, locally and on the cloud; links stay.
    for (const char *sql : {"insert into produtos (codigo, codigo1_complemento, codigo3_complemento, codigo5_complemento) "
                            "values ('P1', '000001', '000001', '000011')",
                            "insert into produtos_opcionais (codigo_produto, codigo, descricao) values ('P1', '000001', 'Bacon')"}) {
        // The same rows go directly into both databases, so the blanking is checked on each from
        // an equal start. Codes 1 and 3 hold the extra to be deleted and code 5 holds another one.
        executar(QLatin1String(sql));
        nuvem(QLatin1String(sql));
    }
    f.combo_descricao->setEditText(QStringLiteral("Bacon crocante"));
    f.Carregar();
    dialogosTeste().responder(true);
    f.bt_excluirClick();
    EXPECT_EQ(f.Cd_Complemento_Atual, 0);
    // Joining a null in SQL makes the whole text null, so each column is wrapped in coalesce. The
    // expected ||000011 reads as codes 1 and 3 blank and code 5 kept.
    const QString colunas = QStringLiteral("coalesce(trim(codigo1_complemento),'') || '|' || coalesce(trim(codigo3_complemento),'') || "
                                           "'|' || coalesce(trim(codigo5_complemento),'')");
    EXPECT_EQ(local(QStringLiteral("select %1 from produtos where codigo = 'P1'").arg(colunas)), QStringLiteral("||000011"));
    // No coalesce here: concat on the cloud answers null if any part is null, so this also shows
    // that the blanked codes are empty texts there and not nulls.
    EXPECT_EQ(nuvemValor(QStringLiteral("select concat(codigo1_complemento,'|',codigo3_complemento,'|',codigo5_complemento) "
                                        "from produtos where codigo = 'P1'")).toString(),
              QStringLiteral("||000011"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from complemento_preco where cd_complemento = 1")).toInt(), 0);
    EXPECT_EQ(linksLocal(QStringLiteral("P1")), QStringLiteral("000001"));

    // With the cloud down the delete and its blanking wait in the outbox.
    nuvemFora();
    f.combo_descricao->setEditText(QStringLiteral("Queijo d'Ávila"));
    f.Carregar();
    dialogosTeste().responder(true);
    f.bt_excluirClick();
    // Six is one delete of the extra plus one blanking for each of the five code columns.
    EXPECT_GE(pendentes(), 6);
    nuvemDeVolta();
    // Sends the waiting statements in the outbox to the cloud. A count of zero failures alone
    // would not show their effect, so the two checks after it read the cloud itself.
    const TResultadoReplay r = Replicar_SQL_Pendente();
    EXPECT_EQ(r.falhas, 0) << r.ultimoErro.toStdString();
    EXPECT_EQ(nuvemValor(QStringLiteral("select codigo5_complemento from produtos where codigo = 'P1'")).toString(), QString());
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from complemento_preco")).toInt(), 0);
}

TEST_F(Opcionais, BuscaDeOpcionaisNosDoisModos) {
    Tform_complementos_opcionais reg;
    for (const char *d : {"QUEIJO", "REQUEIJAO", "BACON"}) ASSERT_TRUE(novoComplemento(reg, QLatin1String(d), QStringLiteral("1,00")));
    // Inserted directly because the register gives every extra a code, and the case needed here is
    // a row without one.
    executar(QStringLiteral("insert into complemento_preco (cd_complemento, codigo, descricao) values (90, null, 'QUEIJO SEM CODIGO')"));
    {
        Tform_procurar_opcionais f;
        f.show();
        EXPECT_EQ(f.Modelo->rowCount(), 4);
        QTest::keyClicks(f.Edit1, QStringLiteral("quei"));
        EXPECT_EQ(f.Edit1->text(), QStringLiteral("QUEI"));
        // While typing, only descriptions that begin with the text are listed, so REQUEIJAO is
        // missing. The second, empty code is the row without one.
        EXPECT_EQ(codigosGrade(f), (QStringList{QStringLiteral("000001"), QString()}));
        QTest::keyClick(f.Edit1, Qt::Key_Return);
        // Return widens the search to descriptions that contain the text anywhere, which brings in
        // REQUEIJAO with code 000002.
        EXPECT_EQ(codigosGrade(f), (QStringList{QStringLiteral("000001"), QString(), QStringLiteral("000002")}));
        // A number followed by Return is taken as a code: 3 is padded to 000003 and only that
        // extra is listed.
        f.Edit1->setText(QStringLiteral("3"));
        QTest::keyClick(f.Edit1, Qt::Key_Return);
        EXPECT_EQ(f.Edit1->text(), QStringLiteral("000003"));
        EXPECT_EQ(codigosGrade(f), QStringList{QStringLiteral("000003")});
        f.reject();
    }
    // "OPCIONAIS": the register loads the chosen extra.
    aoAbrir<Tform_procurar_opcionais>([](Tform_procurar_opcionais &f) {
        EXPECT_EQ(f.Hint, kModoOpcionais);
        QTest::keyClicks(f.Edit1, QStringLiteral("req"));
        QTest::keyClick(f.DBGrid1, Qt::Key_Return);
    });
    reg.bt_procurarClick();
    EXPECT_EQ(reg.Cd_Complemento_Atual, 2);
    EXPECT_EQ(reg.edit_codigo->text(), QStringLiteral("000002"));

    // "CODIGO1": the product register's extras tab gets the line; a row without a code answers
    // nothing; Esc changes nothing.
    Tform_produtos p;
    // No extra has exactly this description, so Return in the field opens the search instead of
    // adding a line.
    p.edit_opcional_descricao->setText(QStringLiteral("queijo s"));
    aoAbrir<Tform_procurar_opcionais>([](Tform_procurar_opcionais &f) {
        EXPECT_EQ(f.Hint, kModoOpcionalProduto);
        QTest::keyClicks(f.Edit1, QStringLiteral("QUEIJO S"));
        f.DBGrid1DblClick();
        // The double click on the row without a code must not close the window; the test then
        // leaves it with Esc.
        EXPECT_TRUE(f.isVisible());
        QTest::keyClick(f.Edit1, Qt::Key_Escape);
    });
    QTest::keyClick(p.edit_opcional_descricao, Qt::Key_Return);
    EXPECT_TRUE(p.Lista_Opcionais.empty());
    EXPECT_EQ(p.edit_opcional_descricao->text(), QStringLiteral("queijo s"));
    aoAbrir<Tform_procurar_opcionais>([](Tform_procurar_opcionais &f) {
        QTest::keyClicks(f.Edit1, QStringLiteral("BAC"));
        f.DBGrid1DblClick();
    });
    QTest::keyClick(p.edit_opcional_descricao, Qt::Key_Return);
    EXPECT_EQ(linhas(p.grid_opcionais), QStringList{QStringLiteral("000003|BACON")});
    // Both fields are emptied after the line is added, ready for the next extra.
    EXPECT_EQ(p.edit_opcional_codigo->text(), QString());
    EXPECT_EQ(p.edit_opcional_descricao->text(), QString());
    // An exact description adds the line without the search.
    p.edit_opcional_descricao->setText(QStringLiteral("queijo"));
    QTest::keyClick(p.edit_opcional_descricao, Qt::Key_Return);
    // The code comes from the extra that matched, but the line keeps the description as it was
    // typed, in lower case.
    EXPECT_EQ(linhas(p.grid_opcionais), (QStringList{QStringLiteral("000003|BACON"), QStringLiteral("000001|queijo")}));
}

TEST_F(Opcionais, BuscaDeMateriaPrima) {
    materia(1, QStringLiteral("000007"), QStringLiteral("FARINHA"), 2.5);
    materia(2, QStringLiteral("000003"), QStringLiteral("FARELO"), 1);
    materia(3, QStringLiteral("8"), QStringLiteral("AÇÚCAR"), 4);
    {
        Tform_procurar_materia_prima f;
        f.show();
        // Sorted by description and not by code: AÇÚCAR, FARELO, FARINHA.
        EXPECT_EQ(codigosGrade(f), (QStringList{QStringLiteral("8"), QStringLiteral("000003"), QStringLiteral("000007")}));
        QTest::keyClicks(f.Edit1, QStringLiteral("far"));
        EXPECT_EQ(codigosGrade(f), (QStringList{QStringLiteral("000003"), QStringLiteral("000007")}));
        // Padded to 000007 on Return, as in the search for extras. The 8 tried next becomes
        // 000008, which does not match the stored 8.
        f.Edit1->setText(QStringLiteral("7"));
        QTest::keyClick(f.Edit1, Qt::Key_Return);
        EXPECT_EQ(codigosGrade(f), QStringList{QStringLiteral("000007")});
        // A code stored without its zeros is not found this way.
        f.Edit1->setText(QStringLiteral("8"));
        QTest::keyClick(f.Edit1, Qt::Key_Return);
        EXPECT_TRUE(codigosGrade(f).isEmpty());
        // Changing the text is enough to filter, with no Return; the accented capital has to match
        // as well.
        f.Edit1->setText(QStringLiteral("AÇ"));
        EXPECT_EQ(codigosGrade(f), QStringList{QStringLiteral("8")});
        f.reject();
    }
    Tform_produtos p;
    p.edit_FT_descricao->setText(QStringLiteral("far"));
    aoAbrir<Tform_procurar_materia_prima>([](Tform_procurar_materia_prima &f) {
        EXPECT_EQ(f.Hint, kModoMateriaPrima);
        QTest::keyClicks(f.Edit1, QStringLiteral("FARI"));
        QTest::keyClick(f.DBGrid1, Qt::Key_Return);
    });
    QTest::keyClick(p.edit_FT_descricao, Qt::Key_Return);
    EXPECT_EQ(p.edit_FT_codigo->text(), QStringLiteral("000007"));
    EXPECT_EQ(p.edit_FT_descricao->text(), QStringLiteral("FARINHA"));
    EXPECT_EQ(p.edit_FT_quant->text(), QStringLiteral("1"));
    // The picked material starts with quantity 1, so the total is its cost: 1 x 2,50.
    EXPECT_EQ(p.edit_FT_total->text(), QStringLiteral("2,50"));
    // An exact description opens nothing.
    TelasGravadas gravadas({QStringLiteral("Tform_procurar_materia_prima")});
    // The lower-case ç and ú must match the stored AÇÚCAR, so the comparison ignores case for
    // accented letters too.
    p.edit_FT_descricao->setText(QStringLiteral("açúcar"));
    QTest::keyClick(p.edit_FT_descricao, Qt::Key_Return);
    EXPECT_TRUE(gravadas.abertas.isEmpty());
}

// The walk of the register: search a product, pick it, add an extra and a sheet line, save, reload.
TEST_F(Opcionais, FichaEOpcionaisGravadosERecarregados) {
    Tform_complementos_opcionais reg;
    ASSERT_TRUE(novoComplemento(reg, QStringLiteral("Bacon"), QStringLiteral("3,00")));
    ASSERT_TRUE(novoComplemento(reg, QStringLiteral("Ovo"), QStringLiteral("2,00")));
    materia(1, QStringLiteral("000007"), QStringLiteral("FARINHA"), 2.5);
    const QString codigo = produto(QStringLiteral("Pão caseiro"), QStringLiteral("10,00"));

    Tform_produtos f;
    // The handler must be in place before bt_procurarClick, which returns only after the search
    // has closed and the chosen product is loaded.
    aoAbrir<Tform_procurar_produtos>([](Tform_procurar_produtos &b) {
        b.Edit1->setText(QStringLiteral("PÃO"));
        QTest::keyClick(b.DBGrid1, Qt::Key_Return);
    });
    f.bt_procurarClick();
    ASSERT_EQ(f.edit_codigo->text(), codigo);
    f.combo_tipo->setCurrentIndex(f.combo_tipo->findText(QStringLiteral("Produção Interna")));
    // The sheet: 3 x 2,50.
    f.edit_FT_codigo->setText(QStringLiteral("7"));
    // setText does not move the focus, so the exit handler is called by hand. It pads the 7 and
    // looks up the material's description and cost, which the total needs.
    f.edit_FT_codigoExit();
    f.edit_FT_quant->setText(QStringLiteral("3"));
    QTest::keyClick(f.edit_FT_quant, Qt::Key_Return);
    EXPECT_EQ(linhas(f.grid_FT), QStringList{QStringLiteral("000007|FARINHA|3|7,50")});
    EXPECT_EQ(f.lb_FT_total->text(), QStringLiteral("Valor Total R$ 7,50"));
    EXPECT_TRUE(f.edit_FT_codigo->text().isEmpty());
    // A line with an empty code is appended too; the Delete key removes the current line only.
    QTest::keyClick(f.edit_FT_quant, Qt::Key_Return);
    EXPECT_EQ(f.grid_FT->rowCount(), 2);
    // Row 1 is the line with the empty code; the real one above it has to survive the Delete.
    f.grid_FT->setCurrentCell(1, 0);
    QTest::keyClick(f.grid_FT, Qt::Key_Delete);
    EXPECT_EQ(linhas(f.grid_FT), QStringList{QStringLiteral("000007|FARINHA|3|7,50")});
    // Extras: the same one twice, and one removed by the Delete key.
    for (const char *c : {"1", "1", "2"}) {
        // The extra 1 goes in twice on purpose: the grid accepts the repetition, and only the save
        // reduces it to one link.
        f.edit_opcional_codigo->setText(QLatin1String(c));
        f.edit_opcional_codigoExit();
        QTest::keyClick(f.edit_opcional_descricao, Qt::Key_Return);
    }
    EXPECT_EQ(f.grid_opcionais->rowCount(), 3);
    f.grid_opcionais->setCurrentCell(2, 0);
    QTest::keyClick(f.grid_opcionais, Qt::Key_Delete);
    EXPECT_EQ(linhas(f.grid_opcionais), (QStringList{QStringLiteral("000001|Bacon"), QStringLiteral("000001|Bacon")}));
    // The Delete pressed in the extras grid must not touch the technical sheet.
    EXPECT_EQ(f.grid_FT->rowCount(), 1);
    dialogosTeste().responder(true);
    f.bt_gravarClick();
    EXPECT_EQ(f.Cd_Produto_Atual, 0);
    // The same extra twice is one link, locally and on the cloud; the sheet is local.
    EXPECT_EQ(linksLocal(codigo), QStringLiteral("000001"));
    EXPECT_EQ(linksNuvem(codigo), QStringLiteral("000001"));
    // The sheet lines are tied to the product's internal key, so it is looked up from the code
    // first.
    const QString cd = local(QStringLiteral("select cd_produto from produtos where codigo = '%1'").arg(codigo));
    EXPECT_EQ(local(QStringLiteral("select trim(codigo) || '|' || trim(codigo_mp) || '|' || quantidade || '|' || total || '|' || cd_empresa "
                                   "from PRODUTOS_COMPOSICAO where cd_produto = %1").arg(cd)),
              codigo + QStringLiteral("|000007|3.0000|7.5000|1"));

    // Reloading shows what was really stored: the sheet as entered, but only one line for the
    // extra that had been added twice.
    f.edit_codigo->setText(codigo);
    f.edit_codigoExit();
    EXPECT_EQ(linhas(f.grid_FT), QStringList{QStringLiteral("000007|FARINHA|3|7,50")});
    EXPECT_EQ(f.lb_FT_total->text(), QStringLiteral("Valor Total R$ 7,50"));
    EXPECT_EQ(linhas(f.grid_opcionais), QStringList{QStringLiteral("000001|Bacon")});

    // A code change moves the links and the sheet to the new code.
    f.edit_codigo->setText(QStringLiteral("000099"));
    dialogosTeste().responder(true);
    f.bt_gravarClick();
    // Nothing may stay under the old code, locally or on the cloud, or a later product given that
    // code would receive these extras.
    EXPECT_EQ(linksLocal(codigo), QString());
    EXPECT_EQ(linksNuvem(codigo), QString());
    EXPECT_EQ(linksLocal(QStringLiteral("000099")), QStringLiteral("000001"));
    EXPECT_EQ(linksNuvem(QStringLiteral("000099")), QStringLiteral("000001"));
    EXPECT_EQ(local(QStringLiteral("select trim(codigo) from PRODUTOS_COMPOSICAO")), QStringLiteral("000099"));

    // A delete takes them along: a new product under the old code inherits nothing.
    f.edit_codigo->setText(QStringLiteral("99"));
    // The 99 is padded to 000099, the product's new code, and loads it for the delete.
    f.edit_codigoExit();
    dialogosTeste().responder(true);
    f.bt_excluirClick();
    EXPECT_EQ(local(QStringLiteral("select count(*) from PRODUTOS_COMPOSICAO")), QStringLiteral("0"));
    EXPECT_EQ(local(QStringLiteral("select count(*) from produtos_opcionais")), QStringLiteral("0"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from produtos_opcionais")).toInt(), 0);
    // A loaded product without sheet lines shows 0,00.
    const QString outro = produto(QStringLiteral("Suco"), QStringLiteral("5,00"));
    // The same form is used, so the total and the extras of the product before it would still be
    // showing if loading did not reset them.
    f.edit_codigo->setText(outro);
    f.edit_codigoExit();
    EXPECT_EQ(f.lb_FT_total->text(), QStringLiteral("Valor Total R$ 0,00"));
    EXPECT_EQ(f.grid_opcionais->rowCount(), 0);
}

TEST_F(Opcionais, ComboSomaLinhasApagadasECodigoDecimal) {
    Tform_complementos_opcionais reg;
    ASSERT_TRUE(novoComplemento(reg, QStringLiteral("Bacon"), QStringLiteral("3,00")));
    const QString a = produto(QStringLiteral("Lanche"), QStringLiteral("10,00"));
    const QString b = produto(QStringLiteral("Refri"), QStringLiteral("5,50"));
    const QString c = produto(QStringLiteral("Batata"), QStringLiteral("4,00"));

    Tform_produtos f;
    // The code proposed for the combo is kept, as it is needed to read the product back after the
    // save.
    const QString combo = f.edit_codigo->text();
    f.edit_nome->setText(QStringLiteral("Combo 1"));
    f.combo_tipo->setCurrentIndex(f.combo_tipo->findText(QStringLiteral("Combo")));
    // Fills in one combo line. The exit handler comes last, when code and quantity are both in
    // place, because it fetches the unit price and works out the total again.
    auto linha = [&](int n, const QString &codigo, const QString &quant) {
        f.edit_combo_codigo[n]->setText(codigo);
        f.edit_combo_quant[n]->setText(quant);
        f.Sair_Codigo_Combo(n);
    };
    linha(0, a, QStringLiteral("2"));
    linha(1, b, QStringLiteral("1"));
    // A code typed as a decimal number finds nothing and is no error.
    linha(2, QStringLiteral("1,5"), QStringLiteral("1"));
    EXPECT_EQ(f.edit_combo_codigo[2]->text(), QStringLiteral("1,5"));
    // The same case with a point in place of the comma, as both can be read as a decimal number.
    linha(3, QStringLiteral("1.5"), QStringLiteral("1"));
    EXPECT_EQ(f.edit_combo_unitario[0]->text(), QStringLiteral("10,00"));
    // 2 x 10,00 + 1 x 5,50 = 25,50; the two lines with decimal codes add nothing.
    EXPECT_EQ(f.lb_combo_total->text(), QStringLiteral("Valor Total R$ 25,50"));
    f.edit_opcional_codigo->setText(QStringLiteral("1"));
    f.edit_opcional_codigoExit();
    QTest::keyClick(f.edit_opcional_descricao, Qt::Key_Return);
    // Makes sure there is an extra to lose, otherwise the check for an empty list after the
    // refused save would prove nothing.
    ASSERT_EQ(f.Lista_Opcionais.size(), 1u);
    // The price differs from the lines' sum: refused, and the extras list is already empty.
    f.edit_venda->setText(QStringLiteral("25,00"));
    f.bt_gravarClick();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Somatório do valor unitário * quantidade dos itens contido no combo difere")));
    EXPECT_TRUE(f.Lista_Opcionais.empty());
    // The refusal comes before anything is written, so the combo does not exist yet.
    EXPECT_EQ(local(QStringLiteral("select count(*) from produtos where codigo = '%1'").arg(combo)), QStringLiteral("0"));
    // Equal to the sum of the lines, so this save goes through. The extras were not entered again,
    // which is why the combo ends up without links.
    f.edit_venda->setText(QStringLiteral("25,50"));
    f.bt_gravarClick();
    const auto p = Ler_Produto(combo);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->combo[0].codigo, a);
    EXPECT_EQ(p->combo[1].unitario, Currency::fromCents(550));
    // The decimal codes matched no product: blanked.
    EXPECT_EQ(p->combo[2].codigo, QString());
    EXPECT_EQ(p->combo[3].codigo, QString());
    EXPECT_EQ(linksLocal(combo), QString());

    // For a loaded product a picked line keeps its unit price.
    f.edit_codigo->setText(combo);
    f.edit_codigoExit();
    // Batata costs 4,00, so a unit price replaced by the product's own would show up in the check
    // that follows.
    f.edit_combo_unitario[2]->setText(QStringLiteral("1,00"));
    linha(2, c, QStringLiteral("1"));
    EXPECT_EQ(f.edit_combo_unitario[2]->text(), QStringLiteral("1,00"));
    // A line whose product was deleted is blanked at the next save.
    executar(QStringLiteral("delete from produtos where codigo = '%1'").arg(b));
    // The new sum without the deleted product: 2 x 10,00 + 1 x 1,00 = 21,00. The old 5,50 must no
    // longer count, or the save would be refused.
    f.edit_venda->setText(QStringLiteral("21,00"));
    dialogosTeste().responder(true);
    f.bt_gravarClick();
    const auto q = Ler_Produto(combo);
    ASSERT_TRUE(q.has_value());
    // The whole line is blanked, quantity and price included, while the lines after it keep their
    // positions: Batata is still at index 2.
    EXPECT_EQ(q->combo[1].codigo, QString());
    EXPECT_EQ(q->combo[1].quant, Currency());
    EXPECT_EQ(q->combo[1].unitario, Currency());
    EXPECT_EQ(q->combo[2].codigo, c);
}

} // namespace
