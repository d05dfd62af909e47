// The pizza registers on a real database and cloud copy: sizes, flavours with prices per size,
// complements, the bulk price change and the weekday prices.
#include "apoio_catalogo.h"

#include "catalogue/cadastro.h"
#include "catalogue/pizzas.h"
#include "catalogue/unit_alterar_preco_pizza.h"
#include "catalogue/unit_cad_pizza_bordas.h"
#include "catalogue/unit_cad_pizza_precos.h"
#include "catalogue/unit_cad_pizza_sabores.h"
#include "catalogue/unit_cad_pizza_tamanho.h"
#include "catalogue/unit_grupos.h"
#include "catalogue/unit_menu_cadastro.h"
#include "sales/pizza.h"
#include "shell/principal/navegacao.h"
#include "shell/principal/registro_telas.h"
#include "support/base/prazo_teste.h"
#include "shell/registro/sql_pendente.h"
#include "support/lista_suspensa_teste.h"
#include "support/teclado_operador.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace {

// Test fixture that gives each test the base class's databases plus cloud tables rebuilt from
// scratch. Its helpers work at three levels: raw SQL on one side or both, saves made through the
// real forms, and readers that turn stored rows into text, so that a test can compare the local
// side with the cloud side as plain strings.
class Pizzas : public CatalogoTeste {
protected:
    void SetUp() override {
        CatalogoTeste::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here. Without this check the DROP and CREATE statements below would run against a
        // cloud connection that may not have been set up.
        if (HasFatalFailure()) return;
        const QString texto = QStringLiteral("varchar(255)"), dinheiro = QStringLiteral("decimal(18,4)");
        // Drops the table before creating it, so rows left by an earlier test cannot enter this
        // one. The column list is passed ready made; anything that needs a loop or a shared type
        // is put together by the caller.
        auto criar = [&](const char *tabela, const QString &colunas) {
            nuvem(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(tabela)));
            nuvem(QStringLiteral("CREATE TABLE %1 (%2) DEFAULT CHARSET=utf8mb4").arg(QLatin1String(tabela), colunas));
        };
        QString promo;
        // Each turn adds one column with its comma in front, such as ", promocao_segunda
        // decimal(10,2)", so the result can be appended straight after the last fixed column. The
        // day names carry no accents, because the tests select promocao_sabado and
        // promocao_segunda by these spellings.
        for (const char *d : {"segunda", "terca", "quarta", "quinta", "sexta", "sabado", "domingo"})
            promo += QStringLiteral(", promocao_%1 decimal(10,2)").arg(QLatin1String(d));
        criar("pizza_tamanho", QStringLiteral("CD_EMPRESA int, cd_tamanho int, DESCRICAO varchar(255), fatias decimal(18,4), "
                                              "IMAGEM mediumblob, qtd_sabor varchar(255), TAMANHO varchar(255), VENDA decimal(18,4), "
                                              "sugerir_codigo varchar(200), sugerir_descricao varchar(400)") + promo);
        criar("pizza_sabores", QStringLiteral("ATIVO int, CATEGORIA varchar(255), CD_EMPRESA int, cd_sabor int, CODIGO varchar(255), "
                                              "INGREDIENTES varchar(255), SABOR varchar(255)"));
        // One arg call replaces every %1 in the text, so PRECO and ADICIONAL both get the money
        // type from a single argument. The same holds for the two money columns of pizza_preco
        // below.
        criar("pizza_sabores_preco", QStringLiteral("CODIGO varchar(255), SABOR varchar(255), TAMANHO varchar(255), PRECO %1, "
                                                    "ADICIONAL %1, CD_EMPRESA int, CD_DESC int, CATEGORIA varchar(255), "
                                                    "INGREDIENTES varchar(255), ATIVO int").arg(dinheiro));
        criar("pizza_bordas", QStringLiteral("CD_BORDA int, BORDA varchar(255), INGREDIENTES text, PRECO %1, CD_EMPRESA int, "
                                             "ATIVO int, FORMA_SELECAO varchar(255), tamanho varchar(200)").arg(dinheiro));
        QString dias;
        // The weekday price table uses three-letter day names, unlike the promotion columns of the
        // sizes. The order is Monday to Sunday, and PrecosPorDiaGravaRecusaProcuraEExclui relies
        // on it when it pairs edit_dias[0] with seg and edit_dias[6] with dom.
        for (const char *d : {"SEG", "TER", "QUA", "QUI", "SEX", "SAB", "DOM"}) dias += QStringLiteral(", %1 %2").arg(QLatin1String(d), dinheiro);
        // The weekday columns are appended after arg has run, since they already carry their type
        // and need no replacement.
        criar("pizza_preco", QStringLiteral("CD_EMPRESA int, CD_PIZZA int, CODIGO varchar(255), CUSTO %1, SABOR varchar(255), "
                                            "TAMANHO varchar(255), VENDA %1").arg(dinheiro) + dias);
        criar("pizza_categoria_tamanho", QStringLiteral("CATEGORIA %1, TAMANHO %1").arg(texto));
        criar("promocoes", QStringLiteral("DIA %1, CODIGO %1, tamanho %1, ganhe_tamanho %1").arg(texto));
    }

    // Both databases at once, for rows the tests set up.
    void ambos(const QString &sql) {
        // The same text runs on both servers, so it must be valid in both SQL dialects: plain
        // inserts pass, while list() or group_concat() would fail on one of them. Dialect-specific
        // checks go through local or nuvemTexto instead.
        executar(sql);
        nuvem(sql);
    }
    // A null becomes an empty string here, so an expected empty text does not tell a null column
    // from a blank one.
    QString nuvemTexto(const QString &sql) { return nuvemValor(sql).toString().trimmed(); }
    // A money column as "##,##0.00".
    QString moedaLocal(const QString &sql) {
        auto q = DM2->Nova_Consulta();
        q->SetSQL(sql);
        q->Open();
        // A query without rows gives "-" and not "0,00", so a row that is missing altogether
        // cannot pass a check that expects a zero price.
        return q->IsEmpty() ? QStringLiteral("-") : q->Fields(0).AsCurrency().formatQ(2);
    }
    QString moedaNuvem(const QString &sql) {
        const QVariant v = nuvemValor(sql);
        // Same convention as moedaLocal: no value gives "-". The number passes through Currency
        // before it is formatted, so both sides yield the same text for the same amount, for
        // example "52,00".
        return v.isValid() ? Currency::fromDouble(v.toDouble()).formatQ(2) : QStringLiteral("-");
    }
    // Sorted "sabor|tamanho|categoria|preco" lines of the flavour prices, locally and on the cloud.
    QStringList linhasPrecos(bool daNuvem) {
        // Seven fields go into each line: after the price come the surcharge, the active flag and
        // cd_desc. Comparing the two sides therefore also catches a row that has the right price
        // but a different key, or a pause that reached one database only.
        QStringList r;
        // The coalesce calls turn nulls into '' or 0 before the comparison, so a null on one side
        // equals an empty value on the other. A test that cares about null itself has to ask for
        // it separately, as the seeding test does with "categoria is null".
        const QString sql = QStringLiteral("select sabor, tamanho, coalesce(categoria, ''), preco, adicional, coalesce(ativo, 0), "
                                           "coalesce(cd_desc, 0) from "
                                           "pizza_sabores_preco");
        if (daNuvem) {
            QSqlQuery q(QSqlDatabase::database(kNuvemCatalogo));
            // A failed query is reported but does not stop the method: the loop finds no rows and
            // the list comes back empty. The comparison in the calling test then usually fails as
            // well, so look at this failure first.
            EXPECT_TRUE(q.exec(sql));
            while (q.next())
                r << QStringLiteral("%1|%2|%3|%4|%5|%6|%7").arg(q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                                                               q.value(2).toString().trimmed(),
                                                               Currency::fromDouble(q.value(3).toDouble()).formatQ(2),
                                                               Currency::fromDouble(q.value(4).toDouble()).formatQ(2),
                                                               q.value(5).toString(), q.value(6).toString());
        } else {
            auto q = DM2->Nova_Consulta();
            q->SetSQL(sql);
            q->Open();
            for (; !q->Eof(); q->Next())
                r << QStringLiteral("%1|%2|%3|%4|%5|%6|%7").arg(q->Fields(0).AsString().trimmed(), q->Fields(1).AsString().trimmed(),
                                                               q->Fields(2).AsString().trimmed(), q->Fields(3).AsCurrency().formatQ(2),
                                                               q->Fields(4).AsCurrency().formatQ(2), q->Fields(5).AsString().trimmed(),
                                                               q->Fields(6).AsString().trimmed());
        }
        // The select has no ORDER BY and each server may return rows in its own order, so the
        // lines are sorted here. Without it, equal tables could compare as different.
        r.sort();
        return r;
    }

    // Saves a new size through the register form, so everything the form does on saving happens
    // too, including the price rows it creates for flavours already registered. Tests that want
    // exact price rows therefore call this before they insert flavours. No dialog answer is
    // prepared, so it suits new names only.
    void tamanho(const QString &nome, const QString &venda) {
        Tform_pizza_tamanho f;
        f.combo_tamanho->setEditText(nome);
        f.edit_venda->setText(venda);
        f.bt_gravarClick();
    }
    void carregarTamanho(Tform_pizza_tamanho &f, const QString &nome) {
        // findText gives -1 for an unknown name, which leaves the combo without a selection. The
        // key check at the end turns that, or a load that found nothing, into a failure at this
        // point.
        f.combo_tamanho->setCurrentIndex(f.combo_tamanho->findText(nome));
        f.combo_tamanhoClick();
        // ASSERT in a helper leaves only the helper. The calling test is marked as failed but
        // still runs its next lines with a form that holds no loaded size.
        ASSERT_NE(f.Chave(), 0);
    }
    // Writes a flavour and one price row directly on both sides, without codes, keys or an active
    // flag. The names go into the SQL as they are, so they must not contain an apostrophe, and the
    // price is a bare number with a point for decimals.
    void sabor(const QString &categoria, const QString &nome, const QString &tamanho, const QString &preco) {
        ambos(QStringLiteral("insert into pizza_sabores (categoria, sabor) values ('%1', '%2')").arg(categoria, nome));
        ambos(QStringLiteral("insert into pizza_sabores_preco (categoria, sabor, tamanho, preco) values ('%1', '%2', '%3', %4)")
                  .arg(categoria, nome, tamanho, preco));
    }
    // Registers a group marked as a pizza category. Its key is the number of groups plus one,
    // which stays unique only as long as no test deletes single groups between two calls.
    // Apostrophes are doubled, so D'Casa is sent as 'D''Casa'.
    void categoria(const QString &nome) {
        executar(QStringLiteral("insert into grupos (cd_grupo, grupo, categoria_pizza) values (%1, '%2', 1)")
                     .arg(local(QStringLiteral("select count(*) from grupos")).toInt() + 1)
                     .arg(QString(nome).replace(QLatin1Char('\''), QStringLiteral("''"))));
    }
};

// ---------------------------------------------------------------- sizes

TEST_F(Pizzas, NovoTamanhoSemeiaOsSaboresSemTocarOsPrecosExistentes) {
    // The flavours go in without a category or code, and only locally: the size form seeds its
    // price rows from this table. That is why the seeded rows are expected with a null category
    // further down.
    for (const char *s : {"Calabresa", "Mussarela", "Atum"}) executar(QStringLiteral("insert into pizza_sabores (sabor) values ('%1')").arg(QLatin1String(s)));
    // This row exists before the size is created and spells both names in capitals. Price 99 and
    // key 900 make it easy to recognise if the seeding overwrites or duplicates it.
    ambos(QStringLiteral("insert into pizza_sabores_preco (cd_desc, sabor, tamanho, preco) values (900, 'ATUM', 'BROTO', 99)"));
    Tform_pizza_tamanho f;
    f.combo_tamanho->setEditText(QStringLiteral("Broto"));
    // Empty boxes keep their meaning: one slice, no price, no promotion.
    f.edit_fatias->clear();
    f.edit_venda->clear();
    // Index 5 is Saturday and index 0 is Monday, as the promocao_sabado and promocao_segunda
    // checks below confirm. One filled and one emptied box show that each box reaches its own
    // column.
    f.edit_dias[5]->setText(QStringLiteral("25,50"));
    f.edit_dias[0]->clear();
    // The buttons count from zero while the stored number of flavours counts from one, so op[2] is
    // expected to be saved as "3".
    f.op[2]->setChecked(true);
    f.edit_descricao->setText(QStringLiteral("4 Fatias"));
    f.bt_gravarClick();
    // A new size is saved without a question. Changing a loaded one does ask, so tests that do
    // that must prepare an answer first.
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
    EXPECT_EQ(local(QStringLiteral("select count(*) from pizza_tamanho")), QStringLiteral("1"));
    EXPECT_EQ(moedaLocal(QStringLiteral("select fatias from pizza_tamanho")), QStringLiteral("1,00"));
    EXPECT_EQ(moedaLocal(QStringLiteral("select venda from pizza_tamanho")), QStringLiteral("0,00"));
    EXPECT_EQ(moedaLocal(QStringLiteral("select promocao_sabado from pizza_tamanho")), QStringLiteral("25,50"));
    EXPECT_EQ(moedaLocal(QStringLiteral("select promocao_segunda from pizza_tamanho")), QStringLiteral("0,00"));
    EXPECT_EQ(local(QStringLiteral("select qtd_sabor from pizza_tamanho")), QStringLiteral("3"));
    EXPECT_EQ(local(QStringLiteral("select sugerir_descricao from pizza_tamanho")), QStringLiteral("Clique aqui"));
    // The built-in picture, on both sides.
    const QByteArray imagem = localBytes(QStringLiteral("select imagem from pizza_tamanho"));
    EXPECT_TRUE(imagem.startsWith("\xFF\xD8"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select IMAGEM from pizza_tamanho")).toByteArray(), imagem);
    EXPECT_EQ(nuvemTexto(QStringLiteral("select concat(cd_tamanho, '|', TAMANHO, '|', qtd_sabor) from pizza_tamanho")),
              QStringLiteral("1|Broto|3"));
    // Two new rows; the upper-cased match keeps the existing one at its price.
    EXPECT_EQ(local(QStringLiteral("select count(*) from pizza_sabores_preco")), QStringLiteral("3"));
    EXPECT_EQ(moedaLocal(QStringLiteral("select preco from pizza_sabores_preco where cd_desc = 900")), QStringLiteral("99,00"));
    // Each seeded row must draw its own key. The text comparison is exact on the local side, so
    // the old 'BROTO' row is not counted and the result is 2.
    EXPECT_EQ(local(QStringLiteral("select count(distinct cd_desc) from pizza_sabores_preco where tamanho = 'Broto'")), QStringLiteral("2"));
    EXPECT_EQ(local(QStringLiteral("select count(*) from pizza_sabores_preco where tamanho = 'Broto' and ativo = 1 and adicional = 0 "
                                   "and categoria is null")),
              QStringLiteral("2"));
    EXPECT_EQ(linhasPrecos(true), linhasPrecos(false));
    EXPECT_EQ(pendentes(), 0);
    // The form is new again.
    EXPECT_EQ(f.Chave(), 0);
    // After saving, the form has dropped its key and refilled its list, which now offers the one
    // size just saved.
    EXPECT_EQ(f.combo_tamanho->count(), 1);
}

TEST_F(Pizzas, TamanhoCarregaSugereENovoLimpaASugestao) {
    Tform_pizza_tamanho f;
    f.combo_tamanho->setEditText(QStringLiteral("Grande"));
    f.edit_fatias->setText(QStringLiteral("8"));
    f.edit_venda->setText(QStringLiteral("45,9"));
    // Hands the form a search answer directly, without opening the search window. The first value
    // becomes the suggested code and the second the caption and description.
    // AsJanelasAbremPeloNome covers the same path through the real window.
    f.Responder_Busca_Produto(kModoSugerirTamanho, {QStringLiteral("000005"), QStringLiteral("Refri 2L"), {}, {}, {}, {}});
    f.bt_gravarClick();
    EXPECT_EQ(local(QStringLiteral("select trim(sugerir_codigo) || '|' || trim(sugerir_descricao) from pizza_tamanho")), QStringLiteral("000005|Refri 2L"));
    EXPECT_EQ(nuvemTexto(QStringLiteral("select concat(sugerir_codigo, '|', sugerir_descricao) from pizza_tamanho")),
              QStringLiteral("000005|Refri 2L"));
    // A loaded size whose flavour count is outside 1 to 5 keeps the choice shown.
    executar(QStringLiteral("update pizza_tamanho set qtd_sabor = '6'"));
    // The choice is set to four flavours before loading, so the later check can tell "left as it
    // was" from a choice that was reset or moved to another button.
    f.op[3]->setChecked(true);
    // Typed in lower case on purpose: the load must find the size regardless of case and then put
    // the stored spelling "Grande" back in the box.
    f.combo_tamanho->setEditText(QStringLiteral("grande"));
    f.combo_tamanhoClick();
    EXPECT_EQ(f.Chave(), 1);
    EXPECT_EQ(f.combo_tamanho->currentText(), QStringLiteral("Grande"));
    EXPECT_EQ(f.edit_fatias->text(), QStringLiteral("8"));
    EXPECT_EQ(f.edit_venda->text(), QStringLiteral("45,90"));
    EXPECT_EQ(f.bt_sugerir->text(), QStringLiteral("Refri 2L"));
    EXPECT_TRUE(f.op[3]->isChecked());
    // Starting a new size must clear the suggestion of the one loaded before. If the form kept it,
    // size 2 would be saved with code 000005 and not with an empty code and the default caption.
    f.bt_novoClick();
    f.combo_tamanho->setEditText(QStringLiteral("Media"));
    f.bt_gravarClick();
    // In SQL a null operand makes the whole concatenation null, so the code is wrapped in
    // coalesce. This way a null code and an empty one both read as "|Clique aqui".
    EXPECT_EQ(local(QStringLiteral("select trim(coalesce(sugerir_codigo, '')) || '|' || trim(sugerir_descricao) from pizza_tamanho where cd_tamanho = 2")),
              QStringLiteral("|Clique aqui"));
    // An empty name is refused.
    f.bt_gravarClick();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Informe o tamanaho da pizza.")));
    EXPECT_EQ(local(QStringLiteral("select count(*) from pizza_tamanho")), QStringLiteral("2"));
}

// Plants the size's name in every table that refers to sizes, renames it through the form, and
// then checks each table on both sides. A new table that stores a size name needs a row here and a
// query in the list below.
TEST_F(Pizzas, RenomearTamanhoChegaATodasAsTabelasQueONomeiam) {
    tamanho(QStringLiteral("Grande"), QStringLiteral("40"));
    tamanho(QStringLiteral("Broto"), QStringLiteral("20"));
    sabor(QStringLiteral("Tradicionais"), QStringLiteral("Calabresa"), QStringLiteral("Grande"), QStringLiteral("40"));
    sabor(QStringLiteral("Tradicionais"), QStringLiteral("Atum"), QStringLiteral("Broto"), QStringLiteral("20"));
    ambos(QStringLiteral("insert into pizza_bordas (cd_borda, borda, tamanho) values (1, 'Catupiry', 'Grande')"));
    ambos(QStringLiteral("insert into pizza_categoria_tamanho (categoria, tamanho) values ('Tradicionais', 'Grande')"));
    ambos(QStringLiteral("insert into promocoes (codigo, tamanho, ganhe_tamanho) values ('1', 'Grande', 'Grande')"));
    ambos(QStringLiteral("insert into pizza_preco (cd_pizza, codigo, sabor, tamanho) values (1, '000001', 'Calabresa', 'Grande')"));
    // Both flavours were inserted after the sizes, so nothing was seeded and the count is 2. It is
    // kept to show that a rename changes rows in place: seeding "Gigante" as if it were new would
    // add a row for Atum.
    const int precosAntes = local(QStringLiteral("select count(*) from pizza_sabores_preco")).toInt();
    Tform_pizza_tamanho f;
    carregarTamanho(f, QStringLiteral("Grande"));
    f.combo_tamanho->setEditText(QStringLiteral("Gigante"));
    // The answer is set before the click because the question is raised inside bt_gravarClick,
    // which gives the test no chance to reply in between.
    dialogosTeste().responder(true);
    f.bt_gravarClick();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Deseja salvar as alterações?")));
    EXPECT_EQ(local(QStringLiteral("select count(*) from pizza_sabores_preco")).toInt(), precosAntes);
    // For promocoes both size columns must match in the same row, so a rename that updates only
    // tamanho or only ganhe_tamanho gives a count of 0.
    for (const char *sql : {"select count(*) from pizza_sabores_preco where tamanho = 'Gigante'", "select count(*) from pizza_bordas where tamanho = 'Gigante'",
                            "select count(*) from pizza_categoria_tamanho where tamanho = 'Gigante'",
                            "select count(*) from promocoes where tamanho = 'Gigante' and ganhe_tamanho = 'Gigante'",
                            "select count(*) from pizza_preco where tamanho = 'Gigante'", "select count(*) from pizza_tamanho where tamanho = 'Gigante'"}) {
        // The first check makes sure the rename arrived at all; the second compares the two sides.
        // Equality alone would also hold if both counts were 0.
        EXPECT_GE(local(QLatin1String(sql)).toInt(), 1) << sql;
        EXPECT_EQ(nuvemValor(QLatin1String(sql)).toInt(), local(QLatin1String(sql)).toInt()) << sql;
    }
    EXPECT_EQ(local(QStringLiteral("select count(*) from pizza_sabores_preco where tamanho = 'Grande'")), QStringLiteral("0"));
    EXPECT_EQ(local(QStringLiteral("select count(*) from pizza_sabores_preco where tamanho = 'Broto'")), QStringLiteral("1"));
    EXPECT_EQ(linhasPrecos(true), linhasPrecos(false));
}

// Answering "No" must leave everything as it was, so both the name and the price are edited before
// saving. The stored size, its price and the flavour row that refers to it are checked, and the
// queue must be empty.
TEST_F(Pizzas, NaoNaPerguntaNaoMudaNada) {
    tamanho(QStringLiteral("Grande"), QStringLiteral("40"));
    sabor(QStringLiteral("Tradicionais"), QStringLiteral("Calabresa"), QStringLiteral("Grande"), QStringLiteral("40"));
    Tform_pizza_tamanho f;
    carregarTamanho(f, QStringLiteral("Grande"));
    f.combo_tamanho->setEditText(QStringLiteral("Gigante"));
    f.edit_venda->setText(QStringLiteral("99"));
    dialogosTeste().responder(false);
    f.bt_gravarClick();
    EXPECT_EQ(local(QStringLiteral("select tamanho from pizza_tamanho")), QStringLiteral("Grande"));
    EXPECT_EQ(moedaLocal(QStringLiteral("select venda from pizza_tamanho")), QStringLiteral("40,00"));
    EXPECT_EQ(local(QStringLiteral("select count(*) from pizza_sabores_preco where tamanho = 'Grande'")), QStringLiteral("1"));
    EXPECT_EQ(pendentes(), 0);
    // "No" at the delete question, likewise.
    dialogosTeste().responder(false);
    f.bt_excluirClick();
    EXPECT_EQ(local(QStringLiteral("select count(*) from pizza_tamanho")), QStringLiteral("1"));
}

// After Grande is loaded, the box is edited to the name of another size that exists. Deleting by
// the visible text would remove Broto and its prices; deleting by the loaded record removes
// Grande, which is what the checks demand.
TEST_F(Pizzas, ExcluirTamanhoUsaOTamanhoCarregadoENaoOTextoEditado) {
    tamanho(QStringLiteral("Grande"), QStringLiteral("40"));
    tamanho(QStringLiteral("Broto"), QStringLiteral("20"));
    sabor(QStringLiteral("T"), QStringLiteral("Calabresa"), QStringLiteral("Grande"), QStringLiteral("40"));
    sabor(QStringLiteral("T"), QStringLiteral("Atum"), QStringLiteral("Broto"), QStringLiteral("20"));
    // Locally only: the cloud's names compare without letter case.
    executar(QStringLiteral("insert into pizza_sabores_preco (sabor, tamanho, preco) values ('Outro', 'GRANDE', 1)"));
    Tform_pizza_tamanho f;
    carregarTamanho(f, QStringLiteral("Grande"));
    f.combo_tamanho->setEditText(QStringLiteral("Broto"));
    dialogosTeste().responder(true);
    f.bt_excluirClick();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Confirma a exclusão?")));
    EXPECT_EQ(local(QStringLiteral("select list(trim(tamanho)) from pizza_tamanho")), QStringLiteral("Broto"));
    EXPECT_EQ(local(QStringLiteral("select count(*) from pizza_sabores_preco where tamanho = 'Grande'")), QStringLiteral("0"));
    EXPECT_EQ(local(QStringLiteral("select count(*) from pizza_sabores_preco where tamanho = 'Broto'")), QStringLiteral("1"));
    // Another spelling is another name.
    EXPECT_EQ(local(QStringLiteral("select count(*) from pizza_sabores_preco where tamanho = 'GRANDE'")), QStringLiteral("1"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from pizza_tamanho")).toInt(), 1);
    // Grande's rows must be gone from the cloud as well, which leaves the single row "Atum|Broto".
    // The 'GRANDE' row was never inserted there, so it cannot appear in this result.
    EXPECT_EQ(nuvemTexto(QStringLiteral("select group_concat(concat(SABOR, '|', TAMANHO)) from pizza_sabores_preco")), QStringLiteral("Atum|Broto"));
}

// Makes one update in the middle of the rename fail and checks that the earlier ones are undone.
// It also proves that nothing is sent to the cloud or queued for it before the local changes are
// complete.
TEST_F(Pizzas, FalhaNoMeioDaRenomeacaoDeixaTudoComoEstavaENadaNaFila) {
    tamanho(QStringLiteral("Grande"), QStringLiteral("40"));
    sabor(QStringLiteral("T"), QStringLiteral("Calabresa"), QStringLiteral("Grande"), QStringLiteral("40"));
    ambos(QStringLiteral("insert into pizza_bordas (cd_borda, borda, tamanho) values (1, 'Catupiry', 'Grande')"));
    ambos(QStringLiteral("insert into pizza_preco (cd_pizza, codigo, sabor, tamanho) values (1, '000001', 'Calabresa', 'Grande')"));
    // The weekday prices' update, after the flavour prices and complements, fails.
    executar(QStringLiteral("CREATE EXCEPTION E_TESTE_PRECO 'preco recusado'"));
    // The trigger raises the exception on any update of pizza_preco, so the failure comes from the
    // database itself in the middle of the save. Inserts are not affected, and the row needed for
    // the update was already added above.
    executar(QStringLiteral("CREATE TRIGGER T_TESTE_PRECO FOR PIZZA_PRECO BEFORE UPDATE AS BEGIN EXCEPTION E_TESTE_PRECO; END"));
    Tform_pizza_tamanho f;
    carregarTamanho(f, QStringLiteral("Grande"));
    f.combo_tamanho->setEditText(QStringLiteral("Gigante"));
    dialogosTeste().responder(true);
    // The button is pressed here instead of calling its slot, and the database error is expected
    // to come back as a dialog containing the exception's text.
    f.bt_gravar->click();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("preco recusado")));
    // Each table must still hold its one 'Grande' row on both sides. A local update that was kept,
    // or a cloud statement sent too early, would lower one of these counts to 0; one that was
    // queued would show in pendentes.
    for (const char *t : {"pizza_tamanho", "pizza_sabores_preco", "pizza_bordas", "pizza_preco"}) {
        const QString sql = QStringLiteral("select count(*) from %1 where tamanho = 'Grande'").arg(QLatin1String(t));
        EXPECT_EQ(local(sql), QStringLiteral("1")) << t;
        EXPECT_EQ(nuvemValor(sql).toInt(), 1) << t;
    }
    EXPECT_EQ(pendentes(), 0);
}

// ---------------------------------------------------------------- flavours

TEST_F(Pizzas, GradeDosTamanhosPermitidosOuDeTodos) {
    tamanho(QStringLiteral("Broto"), QStringLiteral("30"));
    tamanho(QStringLiteral("Media"), QStringLiteral("38"));
    tamanho(QStringLiteral("Grande"), QStringLiteral("45"));
    categoria(QStringLiteral("Tradicionais"));
    categoria(QStringLiteral("Doces"));
    categoria(QStringLiteral("Especiais"));
    // The link is stored in capitals while the category is named "Tradicionais", so the lookup has
    // to ignore case. If it did not, the category would count as having no links and the grid
    // would show all three sizes.
    executar(QStringLiteral("insert into pizza_categoria_tamanho (categoria, tamanho) values ('TRADICIONAIS', 'Broto')"));
    executar(QStringLiteral("insert into pizza_categoria_tamanho (categoria, tamanho) values ('TRADICIONAIS', 'Grande')"));
    executar(QStringLiteral("insert into pizza_categoria_tamanho (categoria, tamanho) values ('Especiais', 'Familia')"));
    // The three ways a grid is filled. A category with links shows only those sizes; one without
    // links, like Doces, shows every size; a link to a size that is not registered, like Familia,
    // still gives a line, at price 0. The lines follow the order of registration: Broto, Media,
    // Grande, which is not alphabetical.
    const struct {
        const char *categoria;
        const char *grade;
    } casos[] = {{"Tradicionais", "Broto 30,00 0,00;Grande 45,00 0,00"},
                 {"Doces", "Broto 30,00 0,00;Media 38,00 0,00;Grande 45,00 0,00"},
                 {"Especiais", "Familia 0,00 0,00"}};
    Tform_pizza_sabores f;
    for (const auto &c : casos) {
        f.combo_categoria->setCurrentIndex(f.combo_categoria->findText(QLatin1String(c.categoria)));
        f.Reconstruir_Precos();
        QStringList linhas;
        for (const TPrecoTamanho &p : f.Precos()) linhas << p.tamanho + QLatin1Char(' ') + p.preco.formatQ(2) + QLatin1Char(' ') + p.adicional.formatQ(2);
        EXPECT_EQ(linhas.join(QLatin1Char(';')), QLatin1String(c.grade)) << c.categoria;
        // The size column cannot be edited.
        EXPECT_FALSE(f.DBGrid_Aguardando->item(0, 0)->flags() & Qt::ItemIsEditable);
    }
}

// Follows one flavour from creation through rename. The first half checks its keys and the fields
// copied to every price row; the second checks that the price rows move to the new name without
// leaving the old ones behind.
TEST_F(Pizzas, SaborNovoEExistenteComSuasChavesERenomeado) {
    tamanho(QStringLiteral("Broto"), QStringLiteral("30"));
    tamanho(QStringLiteral("Grande"), QStringLiteral("45"));
    categoria(QStringLiteral("Tradicionais"));
    Tform_pizza_sabores f;
    // With no flavours registered the form proposes 000001. After the save below it proposes
    // 000002, so the next code is drawn when the form becomes new again.
    EXPECT_EQ(f.edit_codigo->text(), QStringLiteral("000001"));
    f.combo_sabor->setEditText(QStringLiteral("Calabresa"));
    f.memo_ingredientes->setPlainText(QStringLiteral("Calabresa e cebola"));
    // Fills the grid directly, giving each line a price and a surcharge. The surcharges 2 and 3
    // differ, so a value saved on the wrong size's row would be noticed.
    f.Mostrar_Precos({{QStringLiteral("Broto"), Currency::fromUnits(30), Currency::fromUnits(2)},
                      {QStringLiteral("Grande"), Currency::fromUnits(45), Currency::fromUnits(3)}});
    f.bt_gravarClick();
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
    EXPECT_EQ(local(QStringLiteral("select cd_sabor || '|' || trim(codigo) || '|' || trim(categoria) || '|' || ativo from pizza_sabores")),
              QStringLiteral("1|000001|Tradicionais|1"));
    // Counts distinct keys among rows that match the flavour's name, category, code, ingredients
    // and flag. The result is 2 only if both price rows carry all those fields and each has its
    // own key.
    EXPECT_EQ(local(QStringLiteral("select count(distinct cd_desc) from pizza_sabores_preco where sabor = 'Calabresa' and "
                                   "categoria = 'Tradicionais' and codigo = '000001' and ingredientes = 'Calabresa e cebola' and ativo = 1")),
              QStringLiteral("2"));
    EXPECT_EQ(moedaLocal(QStringLiteral("select adicional from pizza_sabores_preco where tamanho = 'Grande' and sabor = 'Calabresa'")),
              QStringLiteral("3,00"));
    EXPECT_EQ(linhasPrecos(true), linhasPrecos(false));
    EXPECT_EQ(f.edit_codigo->text(), QStringLiteral("000002"));

    // Loaded by code, renamed: the old name's rows go, the grid's lines come under the new name.
    f.edit_codigo->setText(QStringLiteral("1"));
    // Leaving the code box is what triggers the load, and the short "1" must find the flavour
    // stored as 000001.
    f.edit_codigoExit();
    ASSERT_EQ(f.Chave(), 1);
    EXPECT_EQ(f.combo_sabor->currentText(), QStringLiteral("Calabresa"));
    ASSERT_EQ(f.DBGrid_Aguardando->rowCount(), 2);
    // Row 1 is Grande and column 1 the price; column 0 holds the size name and column 2 the
    // surcharge. The change from 45 to 50 must survive the rename made in the same save.
    f.DBGrid_Aguardando->item(1, 1)->setText(QStringLiteral("50,00"));
    f.combo_sabor->setEditText(QStringLiteral("Calabresa Especial"));
    dialogosTeste().responder(true);
    f.bt_gravarClick();
    EXPECT_EQ(local(QStringLiteral("select cd_sabor || '|' || trim(sabor) from pizza_sabores")), QStringLiteral("1|Calabresa Especial"));
    EXPECT_EQ(local(QStringLiteral("select count(*) from pizza_sabores_preco where sabor = 'Calabresa'")), QStringLiteral("0"));
    EXPECT_EQ(moedaLocal(QStringLiteral("select preco from pizza_sabores_preco where sabor = 'Calabresa Especial' and tamanho = 'Grande'")),
              QStringLiteral("50,00"));
    // The total stays at 2: the old name's rows are replaced, not kept beside the new ones.
    EXPECT_EQ(local(QStringLiteral("select count(*) from pizza_sabores_preco")), QStringLiteral("2"));
    EXPECT_EQ(linhasPrecos(true), linhasPrecos(false));
}

// Two flavours share a name and differ only in category, so prices must be saved and deleted by
// name and category together. Matching on the name alone would overwrite or remove the other
// flavour's row, and the checks would show it.
TEST_F(Pizzas, SaborDeMesmoNomeEmOutraCategoriaGuardaSeusPrecos) {
    tamanho(QStringLiteral("Grande"), QStringLiteral("45"));
    categoria(QStringLiteral("Tradicionais"));
    categoria(QStringLiteral("Especiais"));
    // Uses a fresh form for each flavour and shows a single grid line with the given price and no
    // surcharge. The calls give Portuguesa code 000001 under Tradicionais at 40 and code 000002
    // under Especiais at 60.
    auto novo = [&](const QString &cat, const QString &preco) {
        Tform_pizza_sabores f;
        f.combo_categoria->setCurrentIndex(f.combo_categoria->findText(cat));
        f.combo_sabor->setEditText(QStringLiteral("Portuguesa"));
        f.Mostrar_Precos({{QStringLiteral("Grande"), Valor_Ou_Zero(preco), Currency()}});
        f.bt_gravarClick();
    };
    novo(QStringLiteral("Tradicionais"), QStringLiteral("40"));
    novo(QStringLiteral("Especiais"), QStringLiteral("60"));
    // The second flavour, loaded by its code, is saved with a new price.
    Tform_pizza_sabores f;
    // The code is used because the name alone would not say which Portuguesa is meant.
    f.edit_codigo->setText(QStringLiteral("000002"));
    f.edit_codigoExit();
    ASSERT_EQ(f.combo_categoria->currentText(), QStringLiteral("Especiais"));
    ASSERT_EQ(f.DBGrid_Aguardando->rowCount(), 1);
    f.DBGrid_Aguardando->item(0, 1)->setText(QStringLiteral("65,00"));
    dialogosTeste().responder(true);
    f.bt_gravarClick();
    EXPECT_EQ(moedaLocal(QStringLiteral("select preco from pizza_sabores_preco where categoria = 'Tradicionais'")), QStringLiteral("40,00"));
    EXPECT_EQ(moedaLocal(QStringLiteral("select preco from pizza_sabores_preco where categoria = 'Especiais'")), QStringLiteral("65,00"));
    EXPECT_EQ(local(QStringLiteral("select count(*) from pizza_sabores_preco")), QStringLiteral("2"));
    EXPECT_EQ(linhasPrecos(true), linhasPrecos(false));
    // Deleting one leaves the other.
    f.edit_codigo->setText(QStringLiteral("000001"));
    f.edit_codigoExit();
    dialogosTeste().responder(true);
    f.bt_excluirClick();
    EXPECT_EQ(local(QStringLiteral("select list(trim(categoria)) from pizza_sabores_preco")), QStringLiteral("Especiais"));
    EXPECT_EQ(local(QStringLiteral("select list(trim(categoria)) from pizza_sabores")), QStringLiteral("Especiais"));
    EXPECT_EQ(linhasPrecos(true), linhasPrecos(false));
}

// A paused flavour must be marked on its own row and on every price row, on both sides. The grid
// is not touched, so its two lines come from the two registered sizes.
TEST_F(Pizzas, PausaChegaATodasAsLinhasDePreco) {
    tamanho(QStringLiteral("Broto"), QStringLiteral("30"));
    tamanho(QStringLiteral("Grande"), QStringLiteral("45"));
    categoria(QStringLiteral("Tradicionais"));
    Tform_pizza_sabores f;
    f.combo_sabor->setEditText(QStringLiteral("Mussarela"));
    // Going by what is stored, choosing this button pauses the flavour: ativo is saved as 0. When
    // the flavour is loaded again, ativo 0 must check the same button.
    f.op_ativo_sim->setChecked(true);
    f.bt_gravarClick();
    EXPECT_EQ(local(QStringLiteral("select ativo from pizza_sabores")), QStringLiteral("0"));
    EXPECT_EQ(local(QStringLiteral("select count(*) from pizza_sabores_preco where ativo = 0")), QStringLiteral("2"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from pizza_sabores_preco where ATIVO = 0")).toInt(), 2);
    f.combo_sabor->setEditText(QStringLiteral("mussarela"));
    f.combo_saborClick();
    EXPECT_TRUE(f.op_ativo_sim->isChecked());
}

TEST_F(Pizzas, ConferenciasDoCodigoDoNomeEDaCategoria) {
    categoria(QStringLiteral("Tradicionais"));
    // The ingredients' column holds 250 characters: more is refused with a message, not cut
    // nor left to a database error.
    const struct {
        const char *codigo, *nome;
        int ingredientes;
        const char *mensagem;
    } casos[] = {{"ABC", "Calabresa", 0, "Informe o código."},
                 {"12", "Ovo", 0, "Informe a descrição do sabor."},
                 {"12", "Atum", 0, nullptr},
                 {"13", "Portuguesa", 251, "Os ingredientes aceitam no máximo 250 caracteres."},
                 {"14", "Marguerita", 250, nullptr}};
    for (const auto &c : casos) {
        // Clears the messages of the previous case; otherwise an old refusal could satisfy this
        // case's check or spoil one that expects silence.
        dialogosTeste().limpar();
        Tform_pizza_sabores f;
        f.edit_codigo->setText(QLatin1String(c.codigo));
        f.combo_sabor->setEditText(QString::fromUtf8(c.nome));
        // The letter ç is one character but two bytes in UTF-8. With 250 of them the text takes
        // 500 bytes, so a limit or column that counted bytes would refuse or cut a text that is
        // allowed.
        f.memo_ingredientes->setPlainText(QString(c.ingredientes, QChar(0x00E7)));
        f.bt_gravarClick();
        if (c.mensagem) EXPECT_TRUE(dialogosTeste().disse(QString::fromUtf8(c.mensagem))) << c.nome;
        else EXPECT_TRUE(dialogosTeste().mensagens().empty()) << c.nome << dialogosTeste().textos().join('|').toStdString();
    }
    // Only the two accepted cases are stored, with codes 12 and 14 padded to six digits. The inner
    // select sorts because list() joins the values in the order it receives them.
    EXPECT_EQ(local(QStringLiteral("select list(trim(codigo)) from (select codigo from pizza_sabores order by codigo)")),
              QStringLiteral("000012,000014"));
    EXPECT_EQ(local(QStringLiteral("select char_length(trim(ingredientes)) from pizza_sabores where codigo = '000014'")),
              QStringLiteral("250"));
    // Without a pizza category nothing can be saved.
    executar(QStringLiteral("delete from grupos"));
    dialogosTeste().limpar();
    Tform_pizza_sabores f;
    f.combo_sabor->setEditText(QStringLiteral("Napolitana"));
    f.bt_gravarClick();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Selecione a categoria.")));
    EXPECT_EQ(local(QStringLiteral("select count(*) from pizza_sabores")), QStringLiteral("2"));
}

// A new store has no pizza category: the flavour is refused, and the refusal says where a category
// is made, in the captions the main window, the registers menu and the category register show;
// made there, the flavour reopened is saved under it.
TEST_F(Pizzas, SaborSemCategoriaDizOndeSeCadastraACategoria) {
    executar(QStringLiteral("delete from grupos"));
    tamanho(QStringLiteral("Grande"), QStringLiteral("45"));
    Tform_menu_cadastro menu;
    Tform_grupos grupos;
    // The expected path is built from the captions the screens show at run time. If a button is
    // renamed and the refusal text is not, this test fails, so the message cannot send the
    // operator to a caption that no longer exists.
    const QString caminho = QStringLiteral("\"%1\" → \"%2\"").arg(Legenda_Botao(BotaoPrincipal::Cadastros), menu.bt_grupos->text());
    const QString marca = QLatin1Char('"') + grupos.check_pizza->text() + QLatin1Char('"');
    {
        Tform_pizza_sabores f;
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        ASSERT_EQ(f.combo_categoria->count(), 0);
        f.combo_sabor->setFocus();
        QTest::keyClicks(f.combo_sabor, QStringLiteral("Napolitana"));
        dialogosTeste().limpar();
        QTest::keyClick(&f, Qt::Key_F3);
        // Exactly one message is required before its text is read: front() on an empty list would
        // be undefined, and a second dialog would mean the refusal was reported twice.
        ASSERT_EQ(dialogosTeste().mensagens().size(), 1u) << dialogosTeste().textos().join('|').toStdString();
        const QString m = dialogosTeste().mensagens().front().texto;
        EXPECT_TRUE(m.startsWith(QStringLiteral("Selecione a categoria."))) << m.toStdString();
        EXPECT_TRUE(m.contains(caminho)) << m.toStdString();
        EXPECT_TRUE(m.contains(marca)) << m.toStdString();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(local(QStringLiteral("select count(*) from pizza_sabores")), QStringLiteral("0"));
    }
    // Where the message says: a category of pizza flavours.
    grupos.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grupos));
    grupos.combo_grupo->setEditText(QStringLiteral("Tradicionais"));
    // The click goes near the left edge, onto the mark. A check box reacts only on its mark and
    // caption, so a click in the middle of a wide one could land on empty space and change
    // nothing.
    QTest::mouseClick(grupos.check_pizza, Qt::LeftButton, {}, QPoint(8, grupos.check_pizza->height() / 2));
    ASSERT_TRUE(grupos.check_pizza->isChecked());
    QTest::keyClick(&grupos, Qt::Key_F3);
    ASSERT_EQ(local(QStringLiteral("select trim(grupo) || '|' || categoria_pizza from grupos")), QStringLiteral("Tradicionais|1"));
    // The flavour screen opened again offers it, and the flavour is saved.
    dialogosTeste().limpar();
    // A second form is needed, since the first was opened while no category existed. The new one
    // must read the category just saved and have it already selected, as the test never chooses
    // it.
    Tform_pizza_sabores f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_EQ(f.combo_categoria->currentText(), QStringLiteral("Tradicionais"));
    f.combo_sabor->setFocus();
    QTest::keyClicks(f.combo_sabor, QStringLiteral("Napolitana"));
    QTest::keyClick(&f, Qt::Key_F3);
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join('|').toStdString();
    EXPECT_EQ(local(QStringLiteral("select trim(sabor) || '|' || trim(categoria) from pizza_sabores")), QStringLiteral("Napolitana|Tradicionais"));
}

// Carries names with an apostrophe through every statement that uses them as text: saving and
// loading a flavour, the bulk price change and the rename of a size. Results are read from the
// cloud, so its statements are checked too.
TEST_F(Pizzas, NomeComApostrofoEmTodaParte) {
    tamanho(QStringLiteral("Grande"), QStringLiteral("45"));
    categoria(QStringLiteral("D'Casa"));
    Tform_pizza_sabores f;
    f.combo_sabor->setEditText(QStringLiteral("Moda D'Oeste"));
    f.bt_gravarClick();
    // The lookup combines both difficulties, another letter case and an apostrophe, and must still
    // find the flavour with key 1.
    f.combo_sabor->setEditText(QStringLiteral("moda d'oeste"));
    f.combo_saborClick();
    ASSERT_EQ(f.Chave(), 1);
    EXPECT_EQ(f.DBGrid_Aguardando->rowCount(), 1);
    EXPECT_EQ(nuvemTexto(QStringLiteral("select concat(SABOR, '|', CATEGORIA) from pizza_sabores_preco")), QStringLiteral("Moda D'Oeste|D'Casa"));
    Tform_alterar_preco_pizza a;
    a.combo_categoria->setCurrentIndex(0);
    a.combo_tamanho->setCurrentIndex(0);
    a.edit_preco->setText(QStringLiteral("50"));
    a.bt_gravarClick();
    EXPECT_EQ(moedaNuvem(QStringLiteral("select PRECO from pizza_sabores_preco")), QStringLiteral("50,00"));
    Tform_pizza_tamanho t;
    carregarTamanho(t, QStringLiteral("Grande"));
    t.combo_tamanho->setEditText(QStringLiteral("Grande D'Casa"));
    dialogosTeste().responder(true);
    t.bt_gravarClick();
    EXPECT_EQ(nuvemTexto(QStringLiteral("select TAMANHO from pizza_sabores_preco")), QStringLiteral("Grande D'Casa"));
    EXPECT_EQ(pendentes(), 0);
}

// Prices typed into the grid as the operator types them, by keys into whatever holds the focus
// (the grid, or the cell's editor its first key opens): Tab and Shift+Tab go along the rows to the
// next cell that takes an amount, never to a size's name, where the amount typed was dropped;
// Enter goes down the column; F3 with a cell still open saves what is typed there. What was saved
// is read back from the database.
TEST_F(Pizzas, PrecosDigitadosNaGradeComTabEnterEF3SaoOsGravados) {
    tamanho(QStringLiteral("BROTO"), QStringLiteral("30"));
    tamanho(QStringLiteral("GRANDE"), QStringLiteral("40"));
    categoria(QStringLiteral("Tradicionais"));
    struct Caso {
        const char *sabor;
        int linha, coluna;  // the price cell clicked first
        QStringList teclas;
        QString gravado;    // tamanho preço/adicional, in the grid's order
    };
    // Shows how the focus should travel. Calabresa starts at row 0, price: Tab goes to the
    // surcharge, then to row 1's price, jumping over the size name, then to its surcharge.
    // Marguerita goes backwards from row 1's surcharge to its price and then to row 0's surcharge.
    // Cells that were not typed in keep the size's price, 30 or 40, and surcharge 0.
    const Caso casos[] = {
        {"CALABRESA", 0, 1,
         {QStringLiteral("50,00"), QStringLiteral("<Tab>"), QStringLiteral("2,00"), QStringLiteral("<Tab>"), QStringLiteral("60,00"),
          QStringLiteral("<Tab>"), QStringLiteral("3,00"), QStringLiteral("<Enter>"), QStringLiteral("<F3>")},
         QStringLiteral("BROTO 50,00/2,00;GRANDE 60,00/3,00")},
        {"MUSSARELA", 0, 2,
         {QStringLiteral("1,50"), QStringLiteral("<Enter>"), QStringLiteral("2,50"), QStringLiteral("<Enter>"), QStringLiteral("<F3>")},
         QStringLiteral("BROTO 30,00/1,50;GRANDE 40,00/2,50")},
        // "3,00" typed, no Enter: the cell is still open when F3 saves.
        {"PORTUGUESA", 1, 1, {QStringLiteral("3,00"), QStringLiteral("<F3>")}, QStringLiteral("BROTO 30,00/0,00;GRANDE 3,00/0,00")},
        {"MARGUERITA", 1, 2,
         {QStringLiteral("4,00"), QStringLiteral("<S-Tab>"), QStringLiteral("62,00"), QStringLiteral("<S-Tab>"), QStringLiteral("2,50"),
          QStringLiteral("<F3>")},
         QStringLiteral("BROTO 30,00/2,50;GRANDE 62,00/4,00")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.sabor);
        Tform_pizza_sabores f;
        Mostrar_Ativa(&f);
        Clicar_Caixa(f.combo_sabor->lineEdit());
        Teclar({QLatin1String(c.sabor)});
        ASSERT_EQ(f.DBGrid_Aguardando->rowCount(), 2);
        QTableWidget *g = f.DBGrid_Aguardando;
        // visualItemRect answers in the viewport's coordinates, so the click is sent to the
        // viewport and not to the table, whose header would shift the position.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(c.linha, c.coluna)).center());
        // One click selects the cell but must leave the focus on the grid. The cell's editor is to
        // be opened by the first typed key, which is the part under test.
        ASSERT_EQ(Focado(), g);
        // Text key by key, each key to the widget holding the focus then; what the keys post
        // (a cell's editor hands its text to the cell that way) is handled between two keys, as
        // the operator's keyboard leaves time for.
        for (const QString &p : c.teclas) {
            // An entry in angle brackets is one key. Any other text is split into single
            // characters: splitting on an empty string gives each character plus empty ends, which
            // are dropped, so "50,00" becomes five key presses.
            for (const QString &tecla : p.startsWith(QLatin1Char('<')) ? QStringList{p} : p.split(QString(), Qt::SkipEmptyParts)) {
                Teclar({tecla});
                QCoreApplication::processEvents();
            }
        }
        EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join('|').toStdString();
        auto q = DM2->Nova_Consulta();
        // Sorting by cd_desc gives the rows in the order their keys were drawn, which the expected
        // text assumes to be the grid's order. Earlier cases leave their rows in the table, so the
        // flavour's name filters them out.
        q->SetSQL(QStringLiteral("select tamanho, preco, adicional from pizza_sabores_preco where sabor = ? order by cd_desc"));
        q->AddParam(QString::fromLatin1(c.sabor));
        q->Open();
        QStringList gravado;
        for (; !q->Eof(); q->Next())
            gravado << q->Fields(0).AsString().trimmed() + QLatin1Char(' ') + q->Fields(1).AsCurrency().formatQ(2) + QLatin1Char('/') +
                           q->Fields(2).AsCurrency().formatQ(2);
        EXPECT_EQ(gravado.join(QLatin1Char(';')), c.gravado);
        dialogosTeste().limpar();
    }
}

// "45,00 Enter 55,00 Enter" typed down "Preço R$" as an operator types a column: two prices, no
// surcharge, and the keys typed after the last Enter are in the next box, not over the last price.
// A pizza of the flavour is then priced by the sale core's pizza builder from what was saved.
TEST_F(Pizzas, PrecosDigitadosDescendoAColunaSaoOsDaPizzaVendida) {
    // The size prices 40 and 50 differ from the 45 and 55 typed later. This makes it possible to
    // tell, in the sale part, whether a pizza was priced by its flavour or by its size.
    tamanho(QStringLiteral("MEDIA"), QStringLiteral("40"));
    tamanho(QStringLiteral("GRANDE"), QStringLiteral("50"));
    categoria(QStringLiteral("Tradicionais"));
    Tform_pizza_sabores f;
    Mostrar_Ativa(&f);
    Clicar_Caixa(f.combo_sabor->lineEdit());
    Teclar({QStringLiteral("CALABRESA")});
    QTableWidget *g = f.DBGrid_Aguardando;
    ASSERT_EQ(g->rowCount(), 2);
    ASSERT_EQ(g->item(0, 0)->text(), QStringLiteral("MEDIA"));
    // The code is read before saving, because after F3 the form moves on to a new flavour and
    // shows the next code.
    const QString codigo = f.edit_codigo->text();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(0, 1)).center());
    ASSERT_EQ(Focado(), g);
    for (const QString &p : {QStringLiteral("45,00"), QStringLiteral("<Enter>"), QStringLiteral("55,00"), QStringLiteral("<Enter>")})
        for (const QString &tecla : p.startsWith(QLatin1Char('<')) ? QStringList{p} : p.split(QString(), Qt::SkipEmptyParts)) {
            Teclar({tecla});
            QCoreApplication::processEvents();
        }
    // The last Enter left the grid for a box that takes typing, past "Resetar Tamanhos".
    ASSERT_NE(Focado(), nullptr);
    // An open cell editor is a descendant of the grid, so both the grid and its descendants have
    // to be ruled out. Checking only the grid would accept a focus still sitting in the last price
    // cell.
    EXPECT_FALSE(Focado() == g || g->isAncestorOf(Focado())) << Focado()->objectName().toStdString();
    EXPECT_NE(qobject_cast<QLineEdit *>(Focado()), nullptr) << Focado()->objectName().toStdString();
    EXPECT_EQ(g->item(1, 1)->text(), QStringLiteral("55,00"));
    Teclar({QStringLiteral("<F3>")});
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join('|').toStdString();
    // The casts fix two decimals, so the text does not depend on the scale of the column. The
    // inner select sorts by key to give list() a fixed order.
    EXPECT_EQ(local(QStringLiteral("select list(trim(tamanho) || ' ' || cast(preco as numeric(18,2)) || '/' || "
                                   "cast(adicional as numeric(18,2)), ';') from (select * from pizza_sabores_preco "
                                   "where sabor = 'CALABRESA' order by cd_desc)")),
              QStringLiteral("MEDIA 45.00/0.00;GRANDE 55.00/0.00"));
    // One flavour: the flavour's own price under the flavour rules, the size's price under
    // "por_tamanho", plus the surcharge in each.
    struct Caso {
        const char *regra, *tamanho, *valor;
    };
    // The typed prices are 45 for MEDIA and 55 for GRANDE, both with surcharge 0. The two flavour
    // rules therefore give 45,00 and 55,00, while "por_tamanho" gives 40,00, the price of the size
    // MEDIA, even though the flavour costs 45 there.
    for (const Caso &c : {Caso{"sabor_maior", "MEDIA", "45,00"}, Caso{"sabor_media", "GRANDE", "55,00"},
                          Caso{"por_tamanho", "MEDIA", "40,00"}}) {
        SCOPED_TRACE(std::string(c.regra) + " " + c.tamanho);
        // The order matters because the steps share one pizza order: clear what the previous case
        // left, set the size, set the number of flavours, start the flavour choice, and only then
        // choose. An empty string from Avancar_Tamanho means the size was accepted.
        Reiniciar_Pedido_Pizza();
        ASSERT_EQ(Avancar_Tamanho(QLatin1String(c.tamanho)), QString());
        Pedido_Pizza().Qtd_Sabores = QStringLiteral("1");
        Iniciar_Sabores();
        const auto sabores = Sabores_Codigo(codigo, QLatin1String(c.tamanho));
        ASSERT_EQ(sabores.size(), 1u);
        const TEscolhaSabor r = Escolher_Sabor(sabores[0], Regra_Preco_Pizza(QLatin1String(c.regra)));
        // With one flavour allowed, the first choice already completes the pizza, so the value can
        // be read at once.
        EXPECT_TRUE(r.completa);
        EXPECT_EQ(Valor_Pizza_Sabores().formatQ(2), QLatin1String(c.valor));
    }
}

// ---------------------------------------------------------------- complements

TEST_F(Pizzas, BordaNovaComOsPadroesEModosGuardados) {
    tamanho(QStringLiteral("Broto"), QStringLiteral("30"));
    Tform_pizza_bordas f;
    f.combo_borda->setEditText(QStringLiteral("Catupiry"));
    f.edit_preco->setText(QStringLiteral("5,5"));
    f.bt_gravarClick();
    EXPECT_EQ(local(QStringLiteral("select cd_borda || '|' || trim(tamanho) || '|' || trim(forma_selecao) || '|' || ativo || '|' || "
                                   "coalesce(ingredientes, '') from pizza_bordas")),
              QStringLiteral("1|TODOS|CHECK|1|"));
    EXPECT_EQ(moedaLocal(QStringLiteral("select preco from pizza_bordas")), QStringLiteral("5,50"));
    EXPECT_EQ(nuvemTexto(QStringLiteral("select concat(tamanho, '|', FORMA_SELECAO, '|', ATIVO) from pizza_bordas")),
              QStringLiteral("TODOS|CHECK|1"));
    // Stored modes: GROUP and QUANT are kept, anything else is CHECK.
    const struct {
        const char *armazenado, *gravado;
    } casos[] = {{"GROUP", "GROUP"}, {"QUANT", "QUANT"}, {"", "CHECK"}, {"XYZ", "CHECK"}};
    for (const auto &c : casos) {
        // The mode is changed directly in the local table, then the border is loaded and saved
        // through the form. What comes back shows how the form treats each stored mode, and
        // "Cremoso" shows that the ingredients survive the trip.
        executar(QStringLiteral("update pizza_bordas set forma_selecao = '%1', ingredientes = 'Cremoso'").arg(QLatin1String(c.armazenado)));
        // The form is reset first, so that the values saved come from this load and not from the
        // previous case.
        f.bt_novoClick();
        f.combo_borda->setCurrentIndex(0);
        f.combo_bordaClick();
        dialogosTeste().responder(true);
        f.bt_gravarClick();
        EXPECT_EQ(local(QStringLiteral("select trim(forma_selecao) || '|' || ingredientes from pizza_bordas")),
                  QLatin1String(c.gravado) + QStringLiteral("|Cremoso"))
            << c.armazenado;
    }
    // No name: refused.
    f.bt_gravarClick();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Informe a descrição da borda.")));
}

// The two borders have the same name, so the text in the list cannot tell them apart. Loading,
// changing and deleting must all work by the key behind the chosen entry; matching by name would
// touch both rows or the wrong one.
TEST_F(Pizzas, DuasBordasDeMesmoNomeCadaUmaPelaSuaChave) {
    tamanho(QStringLiteral("Broto"), QStringLiteral("30"));
    tamanho(QStringLiteral("Grande"), QStringLiteral("45"));
    Tform_pizza_bordas f;
    for (const char *t : {"Broto", "Grande"}) {
        f.combo_tamanho->setCurrentIndex(f.combo_tamanho->findText(QLatin1String(t)));
        f.combo_borda->setEditText(QStringLiteral("Catupiry"));
        f.edit_preco->setText(t[0] == 'B' ? QStringLiteral("5") : QStringLiteral("8"));
        f.bt_gravarClick();
    }
    // Both entries must be in the list even though their texts are equal. The positions used
    // below, 0 for Broto and 1 for Grande, depend on it.
    ASSERT_EQ(f.combo_borda->count(), 2);
    // The second entry loads the second row; its size is changed and saved.
    f.combo_borda->setCurrentIndex(1);
    f.combo_bordaClick();
    EXPECT_EQ(f.Chave(), 2);
    EXPECT_EQ(f.combo_tamanho->currentText(), QStringLiteral("Grande"));
    EXPECT_EQ(f.edit_preco->text(), QStringLiteral("8,00"));
    f.combo_tamanho->setCurrentIndex(f.combo_tamanho->findText(QStringLiteral("TODOS")));
    dialogosTeste().responder(true);
    f.bt_gravarClick();
    EXPECT_EQ(local(QStringLiteral("select list(trim(tamanho), ',') from (select tamanho from pizza_bordas order by cd_borda)")),
              QStringLiteral("Broto,TODOS"));
    // The first entry is deleted; the second stays.
    f.combo_borda->setCurrentIndex(0);
    f.combo_bordaClick();
    EXPECT_EQ(f.Chave(), 1);
    dialogosTeste().responder(true);
    f.bt_excluirClick();
    // Deleting key 1 does not renumber the other border: it keeps key 2 and its changed size on
    // both sides.
    EXPECT_EQ(local(QStringLiteral("select cd_borda || '|' || trim(tamanho) from pizza_bordas")), QStringLiteral("2|TODOS"));
    EXPECT_EQ(nuvemTexto(QStringLiteral("select concat(CD_BORDA, '|', tamanho) from pizza_bordas")), QStringLiteral("2|TODOS"));
}

// A border saved through the screen is offered again by the name list, and the open list answers
// its own keys: Escape closes only the list (the register and its typing stay), Enter picks the
// entry, which loads the saved row.
TEST_F(Pizzas, ListaDeBordasOfereceAsGravadasEAtendeAsSuasTeclas) {
    Tform_pizza_bordas f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    f.combo_borda->setEditText(QStringLiteral("Catupiry"));
    f.edit_preco->setText(QStringLiteral("5,5"));
    f.bt_gravar->click();
    ASSERT_EQ(local(QStringLiteral("select count(*) from pizza_bordas")), QStringLiteral("1"));
    QAbstractItemView *lista = f.combo_borda->view();
    // Opens the list and waits until it is visible and the application treats it as the active
    // popup. The wait ends at kPrazoTeste and then gives false, so callers must check the result
    // before sending keys.
    const auto abrir = [&] {
        f.combo_borda->showPopup();
        return QTest::qWaitFor([&] { return lista->isVisible() && QApplication::activePopupWidget(); }, kPrazoTeste);
    };
    ASSERT_TRUE(abrir());
    ASSERT_EQ(lista->model()->rowCount(), 1);
    EXPECT_EQ(lista->model()->index(0, 0).data().toString(), QStringLiteral("Catupiry"));
    f.edit_preco->setText(QStringLiteral("7,00"));  // typing of the operator's that Escape must not lose
    QTest::keyClick(lista, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !lista->isVisible(); }, kPrazoTeste));
    EXPECT_TRUE(f.isVisible());
    // A result of 0 is also what a rejected dialog has, so it does not prove by itself that the
    // window stayed open; the visibility check before it does. This one rules out an accepted
    // dialog.
    EXPECT_EQ(f.result(), 0);
    EXPECT_EQ(f.edit_preco->text(), QStringLiteral("7,00"));
    ASSERT_TRUE(abrir());
    lista->setCurrentIndex(lista->model()->index(0, 0));
    // Enter must load the saved border, which replaces the typed 7,00 with the stored 5,50. The
    // price is therefore the sign that the row was loaded, as the name would be the same either
    // way.
    QTest::keyClick(lista, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !lista->isVisible(); }, kPrazoTeste));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.Chave(), 1);
    EXPECT_EQ(f.combo_borda->currentText(), QStringLiteral("Catupiry"));
    EXPECT_EQ(f.edit_preco->text(), QStringLiteral("5,50"));
}

// The register's lists take a click on their open list as they take Enter: the name list loads the
// border clicked, the pick-only size list shows the size clicked, by a whole click or by a press
// and a release.
TEST_F(Pizzas, ListasDoCadastroAtendemOCliqueNaListaAberta) {
    tamanho(QStringLiteral("BROTO"), QStringLiteral("30"));
    tamanho(QStringLiteral("GRANDE"), QStringLiteral("50"));
    Tform_pizza_bordas f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    f.combo_borda->setEditText(QStringLiteral("Catupiry"));
    f.edit_preco->setText(QStringLiteral("5,5"));
    f.bt_gravar->click();
    ASSERT_EQ(local(QStringLiteral("select count(*) from pizza_bordas")), QStringLiteral("1"));
    for (CliqueLista modo : {CliqueLista::Inteiro, CliqueLista::PressionarSoltar}) {
        SCOPED_TRACE(static_cast<int>(modo));
        // The form is emptied before each round, so a key of 1 afterwards can only come from the
        // click on the list.
        f.bt_novo->click();
        ASSERT_EQ(f.Chave(), 0);
        // The list helpers answer with an empty string when all went well; the tests compare with
        // one, so a failure prints the returned text.
        EXPECT_EQ(Clicar_Na_Lista(f.combo_borda, 0, modo), QString());
        EXPECT_EQ(f.Chave(), 1);
        EXPECT_EQ(f.edit_preco->text(), QStringLiteral("5,50"));
        ASSERT_EQ(f.combo_tamanho->count(), 3);
        EXPECT_EQ(Clicar_Na_Lista(f.combo_tamanho, 2, modo), QString());
        EXPECT_EQ(Escapar_Da_Lista(f.combo_tamanho), QString());
        EXPECT_EQ(Teclar_Na_Lista(f.combo_tamanho, 1), QString());
        EXPECT_TRUE(f.isVisible());
    }
}

// ---------------------------------------------------------------- bulk price change

TEST_F(Pizzas, AlterarPrecoDeUmaCategoriaEUmTamanhoSo) {
    categoria(QStringLiteral("Tradicionais"));
    categoria(QStringLiteral("Doces"));
    tamanho(QStringLiteral("Grande"), QStringLiteral("45"));
    tamanho(QStringLiteral("Broto"), QStringLiteral("30"));
    executar(QStringLiteral("delete from pizza_sabores_preco"));
    nuvem(QStringLiteral("delete from pizza_sabores_preco"));
    // This row spells category and size in capitals and must still be changed. With Atum at 41 it
    // makes the two rows expected at 49,90. The others each miss one condition: another size,
    // another category, or no category.
    sabor(QStringLiteral("TRADICIONAIS"), QStringLiteral("Calabresa"), QStringLiteral("GRANDE"), QStringLiteral("40"));
    sabor(QStringLiteral("Tradicionais"), QStringLiteral("Atum"), QStringLiteral("Grande"), QStringLiteral("41"));
    ambos(QStringLiteral("insert into pizza_sabores_preco (categoria, sabor, tamanho, preco) values ('Tradicionais', 'Atum', 'Broto', 20)"));
    ambos(QStringLiteral("insert into pizza_sabores_preco (categoria, sabor, tamanho, preco) values ('Doces', 'Chocolate', 'Grande', 50)"));
    ambos(QStringLiteral("insert into pizza_sabores_preco (sabor, tamanho, preco) values ('Semeada', 'Grande', 45)"));
    Tform_alterar_preco_pizza f;
    // Refusals first: nothing chosen, then a price that is empty or zero.
    f.bt_gravarClick();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Informe o tamanho.")));
    f.combo_tamanho->setCurrentIndex(f.combo_tamanho->findText(QStringLiteral("Grande")));
    f.bt_gravarClick();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Informe a categoria.")));
    f.combo_categoria->setCurrentIndex(f.combo_categoria->findText(QStringLiteral("Tradicionais")));
    // Empty and "0" get the same refusal, so a bulk change cannot set every price to zero through
    // a blank box.
    for (const char *preco : {"", "0"}) {
        dialogosTeste().limpar();
        f.edit_preco->setText(QLatin1String(preco));
        f.bt_gravarClick();
        EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Informe o valor."))) << preco;
    }
    // None of the refusals may have sent anything to the cloud queue. This is checked before the
    // valid change, which would make the cause harder to see.
    EXPECT_EQ(pendentes(), 0);
    f.edit_preco->setText(QStringLiteral("49,90"));
    f.bt_gravarClick();
    EXPECT_EQ(local(QStringLiteral("select count(*) from pizza_sabores_preco where preco = 49.90")), QStringLiteral("2"));
    EXPECT_EQ(moedaLocal(QStringLiteral("select preco from pizza_sabores_preco where tamanho = 'Broto'")), QStringLiteral("20,00"));
    EXPECT_EQ(moedaLocal(QStringLiteral("select preco from pizza_sabores_preco where categoria = 'Doces'")), QStringLiteral("50,00"));
    EXPECT_EQ(moedaLocal(QStringLiteral("select preco from pizza_sabores_preco where sabor = 'Semeada'")), QStringLiteral("45,00"));
    EXPECT_EQ(linhasPrecos(true), linhasPrecos(false));
    // After saving, the form is cleared, so a second click cannot repeat the change by accident:
    // it would be refused for lack of a size, a category or a price.
    EXPECT_EQ(f.combo_categoria->currentIndex(), -1);
    EXPECT_TRUE(f.edit_preco->text().isEmpty());
}

// ---------------------------------------------------------------- weekday prices

TEST_F(Pizzas, CodigoDosPrecosPorDiaPulaOsUsados) {
    EXPECT_EQ(Proximo_Codigo_Pizza(), 1);
    // Puts the counter back to 0, so the next draws run into numbers that are already in use.
    executar(QStringLiteral("update parametros set cd_pizza = 0"));
    for (int i = 1; i <= 7; ++i)
        executar(QStringLiteral("insert into pizza_preco (cd_pizza, codigo) values (%1, '%2')").arg(i).arg(i, 6, 10, QLatin1Char('0')));
    // This row has key 100 but code 000008. Number 8 is thus free as a key and taken as a code.
    // With 1 to 7 used as both, the next number free in both senses is 9.
    executar(QStringLiteral("insert into pizza_preco (cd_pizza, codigo) values (100, '000008')"));
    EXPECT_EQ(Tform_pizza_precos::Proximo_Codigo(), 9);
    // Two workstations never draw one key: the next draw goes on from there.
    EXPECT_EQ(Proximo_Codigo_Pizza(), 10);
}

// Takes a weekday price row through its whole life: refused for an unknown flavour or size, saved,
// found by the search window, loaded from there, and deleted while the cloud is away.
TEST_F(Pizzas, PrecosPorDiaGravaRecusaProcuraEExclui) {
    tamanho(QStringLiteral("Grande"), QStringLiteral("45"));
    executar(QStringLiteral("insert into pizza_sabores (sabor) values ('Calabresa')"));
    Tform_pizza_precos f;
    f.combo_sabor->setEditText(QStringLiteral("Portuguesa"));
    f.combo_tamanho->setEditText(QStringLiteral("Grande"));
    f.bt_gravarClick();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Sabor não cadastrado.")));
    // The flavour is registered as "Calabresa", so other letter case is accepted. The refusal that
    // follows is about the size, which shows the flavour passed.
    f.combo_sabor->setEditText(QStringLiteral("calabresa"));
    f.combo_tamanho->setEditText(QStringLiteral("Gigante"));
    f.bt_gravarClick();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Tamanho não cadastrado.")));
    EXPECT_EQ(local(QStringLiteral("select count(*) from pizza_preco")), QStringLiteral("0"));
    f.combo_tamanho->setEditText(QStringLiteral("Grande"));
    f.edit_dias[0]->setText(QStringLiteral("30"));
    f.edit_dias[6]->clear();
    f.bt_gravarClick();
    // Monday's 30 and Sunday's emptied box come back as 30.0000 and 0.0000, because the column
    // keeps four decimals. The flavour is stored as it was typed, in lower case.
    EXPECT_EQ(local(QStringLiteral("select cd_pizza || '|' || trim(codigo) || '|' || trim(sabor) || '|' || seg || '|' || dom || '|' || venda from pizza_preco")),
              QStringLiteral("1|000001|calabresa|30.0000|0.0000|0.0000"));
    EXPECT_EQ(nuvemTexto(QStringLiteral("select concat(CD_PIZZA, '|', CODIGO) from pizza_preco")), QStringLiteral("1|000001"));

    // The search lists by flavour and answers with the code.
    Tform_procurar_pizza p(&f, &f);
    // The mode is set before the window is shown, so the first listing already searches the pizza
    // prices and gives the one row expected next.
    p.Hint = kModoPizza;
    p.show();
    ASSERT_EQ(p.Modelo->rowCount(), 1);
    EXPECT_EQ(p.Modelo->data(p.Modelo->index(0, 2), Qt::DisplayRole).toString(), QStringLiteral("0,00"));
    QTest::keyClicks(p.Edit1, QStringLiteral("xyz"));
    EXPECT_EQ(p.Modelo->rowCount(), 0);
    // "LABR" sits in the middle of "calabresa" and in capitals, so the search must match any part
    // of the name and ignore case.
    p.Edit1->setText(QStringLiteral("LABR"));
    ASSERT_EQ(p.Modelo->rowCount(), 1);
    p.Ir_Para_Linha(0);
    // The double click sends the chosen code back to the price form, which loads the row. The box
    // then shows 30,00, formatted from the stored amount.
    p.DBGrid1DblClick();
    EXPECT_EQ(f.Chave(), 1);
    EXPECT_EQ(f.edit_dias[0]->text(), QStringLiteral("30,00"));

    // Deleted locally and, through the writer, on the cloud; queued while the cloud is away.
    nuvemFora();
    dialogosTeste().responder(true);
    f.bt_excluirClick();
    EXPECT_EQ(local(QStringLiteral("select count(*) from pizza_preco")), QStringLiteral("0"));
    EXPECT_GT(pendentes(), 0);
    nuvemDeVolta();
    const TResultadoReplay r = Replicar_SQL_Pendente();
    EXPECT_EQ(r.falhas, 0) << r.ultimoErro.toStdString();
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from pizza_preco")).toInt(), 0);
}

// ---------------------------------------------------------------- outbox

TEST_F(Pizzas, NuvemForaFilaEReplayDaoAsMesmasLinhas) {
    categoria(QStringLiteral("Tradicionais"));
    // The size Grande is saved while the cloud is still reachable, so the queue later holds
    // changes to a row that exists there as well as rows that are new.
    tamanho(QStringLiteral("Grande"), QStringLiteral("45"));
    nuvemFora();
    tamanho(QStringLiteral("Broto"), QStringLiteral("30"));
    {
        Tform_pizza_sabores f;
        f.combo_sabor->setEditText(QStringLiteral("Calabresa"));
        f.bt_gravarClick();
    }
    {
        Tform_alterar_preco_pizza a;
        a.combo_categoria->setCurrentIndex(0);
        a.combo_tamanho->setCurrentIndex(a.combo_tamanho->findText(QStringLiteral("Grande")));
        a.edit_preco->setText(QStringLiteral("52"));
        a.bt_gravarClick();
    }
    {
        Tform_pizza_tamanho t;
        carregarTamanho(t, QStringLiteral("Grande"));
        t.combo_tamanho->setEditText(QStringLiteral("Gigante"));
        dialogosTeste().responder(true);
        t.bt_gravarClick();
    }
    EXPECT_GT(pendentes(), 0);
    nuvemDeVolta();
    // The replay has to keep the order of the queue. The price change names 'Grande' and the
    // rename comes after it; run the other way round, the price change would find no such row and
    // Gigante would not end at 52,00.
    const TResultadoReplay r = Replicar_SQL_Pendente();
    EXPECT_EQ(r.falhas, 0) << r.ultimoErro.toStdString();
    EXPECT_EQ(pendentes(), 0);
    EXPECT_EQ(linhasPrecos(true), linhasPrecos(false));
    EXPECT_EQ(moedaNuvem(QStringLiteral("select PRECO from pizza_sabores_preco where TAMANHO = 'Gigante'")), QStringLiteral("52,00"));
    // Both sides are sorted by key and joined with commas, so the sizes are compared in a fixed
    // order: Gigante, which kept Grande's key, and then Broto.
    EXPECT_EQ(nuvemTexto(QStringLiteral("select group_concat(TAMANHO order by cd_tamanho) from pizza_tamanho")),
              local(QStringLiteral("select list(trim(tamanho), ',') from (select tamanho from pizza_tamanho order by cd_tamanho)")));
}

} // namespace

namespace {

// The pizza registers menu opens the windows by name; each opens modally and closes on Esc.
TEST_F(Pizzas, AsJanelasAbremPeloNome) {
    tamanho(QStringLiteral("Grande"), QStringLiteral("45"));
    const char *const telas[] = {"Tform_pizza_tamanho", "Tform_pizza_sabores", "Tform_pizza_bordas", "Tform_pizza_precos",
                                 "Tform_alterar_preco_pizza"};
    for (const char *t : telas) {
        ASSERT_TRUE(Registro_Telas().Registrada(QLatin1String(t))) << t;
        QString titulo;
        // The handler has to be registered before Abrir, because a modal window does not return
        // control until it closes. The handler reads the title while the window exists and then
        // sends the Escape that lets Abrir return.
        aoAbrir<QDialog>([&titulo](QDialog &w) {
            titulo = w.windowTitle();
            QTest::keyClick(&w, Qt::Key_Escape);
        });
        Registro_Telas().Abrir(QLatin1String(t));
        // The title starts out empty and is filled only inside the handler, so a text here proves
        // that a window opened.
        EXPECT_FALSE(titulo.isEmpty()) << t;
    }
    // The size register's suggestion goes through the product search in its own mode.
    executar(QStringLiteral("insert into produtos (codigo, cd_produto, nome) values ('000005', 5, 'Refri 2L')"));
    Tform_pizza_tamanho f;
    aoAbrir<Tform_procurar_produtos>([](Tform_procurar_produtos &b) {
        // The search window must be told which mode it was opened in, because the answer carries
        // that mode back and the form uses it to tell what the chosen product is for.
        EXPECT_EQ(b.Hint, kModoSugerirTamanho);
        b.Edit1->setText(QStringLiteral("REFRI"));
        b.Buscar_ENTER();
        b.Ir_Para_Linha(0);
        b.DBGrid1DblClick();
    });
    f.bt_sugerirClick();
    // The button shows the product's name while the code is kept apart in Codigo_Sugerido. Both
    // come from the chosen row, and both are needed when the size is saved.
    EXPECT_EQ(f.bt_sugerir->text(), QStringLiteral("Refri 2L"));
    EXPECT_EQ(f.Codigo_Sugerido, QStringLiteral("000005"));
}

} // namespace
