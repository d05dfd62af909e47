// The app promotions screen on a fresh database with the cloud copy on the test MariaDB: item
// and pizza promotions over several weekdays, the defaults, the placeholder picture, the
// store-wide switch, a picture the cloud refuses for its size, the outbox and its replay.
#include "apoio_catalogo.h"

#include "catalogue/imagens_produto.h"
#include "catalogue/promocoes.h"
#include "catalogue/unit_procurar_produtos.h"
#include "catalogue/unit_promocao.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The values index the seven weekday boxes of the screen and TPromocao::dias, from Seg = 0 to Dom
// = 6, so their order must follow those arrays.
enum Dia { Seg, Ter, Qua, Qui, Sex, Sab, Dom };

// A picture of the screen under the build folder's capturas/, for a person to look at.
void fotografar(QWidget &w, const QString &nome) {
    const QString pasta = QStringLiteral(VELKARO_BINARY_DIR) + QStringLiteral("/capturas");
    // Saving a pixmap does not create missing folders, so the folder is made first; mkpath also
    // succeeds when it already exists.
    QDir().mkpath(pasta);
    EXPECT_TRUE(w.grab().save(pasta + QLatin1Char('/') + nome));
}

class Promocoes : public CatalogoTeste {
protected:
    void SetUp() override {
        CatalogoTeste::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function. Without this check
        // the statements below would run on a half-prepared test.
        if (HasFatalFailure()) return;
        // The cloud table is built anew for each test, because the tests compare absolute row
        // counts.
        nuvem(QStringLiteral("DROP TABLE IF EXISTS promocoes"));
        nuvem(QStringLiteral("CREATE TABLE promocoes (`DIA` varchar(255), `CODIGO` varchar(255), `ganhe_tamanho` varchar(255), "
                             "`ganhe_categoria` varchar(255), `tipo` varchar(255), `tamanho` varchar(255), `categoria` varchar(255), "
                             "`DESCRICAO` varchar(400), `QUANT` decimal(10,2), `cd_desc` decimal(10,2), `ativa` decimal(10,2), "
                             "`EMPTY_TEXT` varchar(400), `PRECO` decimal(10,2), `imagem` mediumblob) DEFAULT CHARSET=utf8mb4"));
        executar(QStringLiteral("insert into pizza_tamanho (cd_tamanho, tamanho) values (1, 'BROTO')"));
        executar(QStringLiteral("insert into pizza_tamanho (cd_tamanho, tamanho) values (2, 'GRANDE')"));
        executar(QStringLiteral("insert into grupos (cd_grupo, grupo, categoria_pizza) values (60, 'Tradicionais', 1)"));
        executar(QStringLiteral("insert into grupos (cd_grupo, grupo, categoria_pizza) values (61, 'Doces', 1)"));
        // This group is not a pizza category and must stay out of the screen's category list:
        // "TODAS", Tradicionais and Doces make 3 entries, and with this one there would be 4.
        executar(QStringLiteral("insert into grupos (cd_grupo, grupo, categoria_pizza) values (62, 'Bebidas', 0)"));
    }

    // Writes a square PNG into `d` and returns its path. The side is part of the name, so pictures
    // of different sides can share a folder while the same side overwrites the earlier file.
    static QString arquivoImagem(QTemporaryDir &d, int lado, bool ruido) {
        QImage img(lado, lado, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        // Random pixels hardly compress, so the file stays near its raw size; the plain green
        // square shrinks to very little.
        if (ruido)
            for (int y = 0; y < lado; ++y)
                for (int x = 0; x < lado; ++x) img.setPixel(x, y, QRandomGenerator::global()->generate());
        const QString a = d.filePath(QStringLiteral("foto%1.png").arg(lado));
        EXPECT_TRUE(img.save(a, "PNG"));
        return a;
    }
    // Leaves exactly the given days ticked. All seven are cleared first because the screen keeps
    // its ticks after a save; an empty list therefore leaves no day ticked.
    static void marcar(QCheckBox *const *dias, std::initializer_list<Dia> quais) {
        for (int i = 0; i < 7; ++i) dias[i]->setChecked(false);
        for (Dia d : quais) dias[d]->setChecked(true);
    }
    // `colunas` is any SQL expression, so several columns can be joined with '|' and compared at
    // once. One null column makes the whole joined value null, which is why columns that may be
    // null are read through coalesce.
    QString linha(qint64 chave, const QString &colunas) {
        return local(QStringLiteral("select %1 from promocoes where cd_desc = %2").arg(colunas).arg(chave));
    }
    // Returns the keys in ascending order, which lets the tests tell rows apart by position. The
    // cast yields whole numbers as text: toLongLong() gives 0 for text such as "12.0000".
    QStringList chavesLocais() {
        QStringList r;
        auto q = DM2->Nova_Consulta();
        q->SetSQL(QStringLiteral("select cast(cd_desc as integer) from promocoes order by cd_desc"));
        q->Open();
        for (; !q->Eof(); q->Next()) r << q->Fields(0).AsString();
        return r;
    }
    int linhasLocais() { return local(QStringLiteral("select count(*) from promocoes")).toInt(); }
    int linhasNuvem() { return nuvemValor(QStringLiteral("select count(*) from promocoes")).toInt(); }
};

TEST_F(Promocoes, ItemEPizzaEmVariosDias) {
    Tform_promocao f;
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Cadastro de Promoções"));
    EXPECT_TRUE(f.op_produto->isChecked());
    EXPECT_TRUE(f.op_ativada->isChecked());
    // Lists: the first word, then the sizes or the pizza categories only.
    EXPECT_EQ(f.combo_item_tamanho->count(), 3);
    EXPECT_EQ(f.combo_item_tamanho->currentText(), QStringLiteral("TODOS"));
    EXPECT_EQ(f.combo_item_categoria->count(), 3);
    EXPECT_EQ(f.combo_item_categoria->currentText(), QStringLiteral("TODAS"));
    EXPECT_EQ(f.combo_pizza_ganhe_tamanho->currentText(), QStringLiteral("MESMO"));
    // Index 2 is the second size, since the first word takes 0 and BROTO takes 1.
    EXPECT_EQ(f.combo_pizza_ganhe_tamanho->itemText(2), QStringLiteral("GRANDE"));
    EXPECT_TRUE(f.Imagem_Padrao(false));

    // An item on Friday and Saturday, without quantity or price: two rows.
    f.edit_item_codigo->setText(QStringLiteral("REFRI"));
    // The apostrophe must survive both the local and the cloud statement; the two copies are
    // compared with this text further down.
    f.edit_item_descricao->setText(QStringLiteral("Refri grátis d'hoje"));
    f.edit_item_obs->setText(QStringLiteral("Só no app"));
    f.combo_item_tamanho->setCurrentIndex(f.combo_item_tamanho->findText(QStringLiteral("GRANDE")));
    f.combo_item_categoria->setCurrentIndex(f.combo_item_categoria->findText(QStringLiteral("Doces")));
    marcar(f.op_item_dia, {Sex, Sab});
    f.Button1Click();
    QStringList chaves = chavesLocais();
    // Fatal on purpose, because the next lines index the list.
    ASSERT_EQ(chaves.size(), 2);
    EXPECT_LT(chaves[0].toLongLong(), chaves[1].toLongLong());
    // The days are saved in week order with growing keys, so the lower key is Friday's.
    const qint64 sexta = chaves[0].toLongLong(), sabado = chaves[1].toLongLong();
    EXPECT_EQ(linha(sexta, QStringLiteral("trim(dia)||'|'||trim(tipo)||'|'||trim(codigo)||'|'||trim(tamanho)||'|'||trim(categoria)")),
              QStringLiteral("SEXTA-FEIRA|item|REFRI|GRANDE|Doces"));
    // An item's Saturday is stored without the accent, whereas a pizza's is stored as "SÁBADO".
    // Code that looks rows up by day has to know both spellings.
    EXPECT_EQ(linha(sabado, QStringLiteral("trim(dia)")), QStringLiteral("SABADO"));
    // The quantity and price boxes were left empty, and the row gets quantity 1 and price 0.
    EXPECT_EQ(linha(sexta, QStringLiteral("trim(descricao)||'|'||trim(empty_text)||'|'||quant||'|'||preco||'|'||ativa")),
              QStringLiteral("Refri grátis d'hoje|Só no app|1.0000|0.0000|1.0000"));
    // The word 'nulo' tells a null apart from an empty text: an item grants no size, so the column
    // is null.
    EXPECT_EQ(linha(sexta, QStringLiteral("coalesce(ganhe_tamanho, 'nulo')")), QStringLiteral("nulo"));
    // No picture chosen: the placeholder is stored.
    EXPECT_EQ(localBytes(QStringLiteral("select imagem from promocoes where cd_desc = %1").arg(sabado)), Imagem_Sem_Imagem());
    // The fields of the item are emptied; the weekday ticks stay.
    EXPECT_TRUE(f.edit_item_descricao->text().isEmpty());
    EXPECT_TRUE(f.op_item_dia[Sex]->isChecked());
    EXPECT_EQ(f.DBGrid_Aguardando->rowCount(), 2);
    // Grid row 1 is the second saved row, and column 1 holds its day.
    EXPECT_EQ(f.DBGrid_Aguardando->item(1, 1)->text(), QStringLiteral("SABADO"));
    EXPECT_EQ(f.DBGrid_Aguardando->item(1, 5)->text(), QStringLiteral("0,00"));
    // After "Novo" every list shows what it showed before.
    EXPECT_EQ(f.combo_item_tamanho->currentText(), QStringLiteral("GRANDE"));
    EXPECT_EQ(f.combo_item_categoria->currentText(), QStringLiteral("Doces"));

    // A pizza on Friday and Saturday: the accented Saturday, the code "PIZZA", the grant.
    f.op_pizza->setChecked(true);
    f.edit_pizza_descricao->setText(QStringLiteral("Compre uma, leve outra"));
    // The price is typed in Brazilian notation, with a dot for thousands and a comma for decimals:
    // "1.234,50" must be stored as 1234.5.
    f.edit_pizza_preco->setText(QStringLiteral("1.234,50"));
    f.combo_pizza_tamanho->setCurrentIndex(f.combo_pizza_tamanho->findText(QStringLiteral("BROTO")));
    f.combo_pizza_ganhe_categoria->setCurrentIndex(f.combo_pizza_ganhe_categoria->findText(QStringLiteral("Tradicionais")));
    marcar(f.op_pizza_dia, {Sex, Sab, Dom});
    f.Button1Click();
    chaves = chavesLocais();
    // Two item rows plus three pizza rows. The keys keep growing, so positions 0 and 1 are still
    // the item's and 2 to 4 are the pizza's Friday, Saturday and Sunday.
    ASSERT_EQ(chaves.size(), 5);
    const qint64 pizza = chaves[2].toLongLong();
    // Neither the code nor the category was entered: the save supplies "PIZZA", and "TODAS" is the
    // list's first word left as it was.
    EXPECT_EQ(linha(pizza, QStringLiteral("trim(dia)||'|'||trim(tipo)||'|'||trim(codigo)||'|'||trim(tamanho)||'|'||trim(categoria)")),
              QStringLiteral("SEXTA-FEIRA|Pizza|PIZZA|BROTO|TODAS"));
    EXPECT_EQ(linha(chaves[3].toLongLong(), QStringLiteral("trim(dia)")), QStringLiteral("SÁBADO"));
    EXPECT_EQ(linha(chaves[4].toLongLong(), QStringLiteral("trim(dia)")), QStringLiteral("DOMINGO"));
    EXPECT_EQ(linha(pizza, QStringLiteral("trim(ganhe_tamanho)||'|'||trim(ganhe_categoria)||'|'||quant||'|'||preco")),
              QStringLiteral("MESMO|Tradicionais|1.0000|1234.5000"));
    // Null and empty text are both accepted here, since coalesce turns the first into the second.
    EXPECT_EQ(linha(pizza, QStringLiteral("coalesce(empty_text, '')")), QString());
    // The cloud copy holds the same rows, pictures included.
    EXPECT_EQ(linhasNuvem(), 5);
    EXPECT_EQ(nuvemValor(QStringLiteral("select DIA from promocoes where cd_desc = %1").arg(chaves[3])).toString(), QStringLiteral("SÁBADO"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select DESCRICAO from promocoes where cd_desc = %1").arg(sexta)).toString(),
              QStringLiteral("Refri grátis d'hoje"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select imagem from promocoes where cd_desc = %1").arg(pizza)).toByteArray(), Imagem_Sem_Imagem());
    // An empty outbox shows that the rows reached the cloud directly and not through a later
    // replay.
    EXPECT_EQ(pendentes(), 0);
    fotografar(f, QStringLiteral("promocoes.png"));
    // The emptied kind is the pizza's; "Novo" shows an empty granted size as "MESMO".
    EXPECT_TRUE(f.edit_pizza_descricao->text().isEmpty());
    EXPECT_EQ(f.combo_pizza_tamanho->currentText(), QStringLiteral("BROTO"));
    // Index -1 leaves the list with nothing selected, the only way here to reach the empty case
    // that "Novo" has to fill.
    f.combo_pizza_ganhe_tamanho->setCurrentIndex(-1);
    f.bt_novoClick();
    EXPECT_EQ(f.combo_pizza_ganhe_tamanho->currentText(), QStringLiteral("MESMO"));
    EXPECT_EQ(f.combo_pizza_ganhe_categoria->currentText(), QStringLiteral("Tradicionais"));
}

TEST_F(Promocoes, SoADescricaoDaPizzaEscolheOTipoPizza) {
    Tform_promocao f;
    f.show();
    EXPECT_TRUE(f.op_produto->isChecked());
    // Only the pizza description is filled while the item option is still selected, so the save
    // has to switch the kind by itself.
    f.edit_pizza_descricao->setText(QStringLiteral("Borda grátis"));
    // The two kinds get different days so that the stored day shows which set of boxes was used:
    // Wednesday means the pizza's, Monday would mean the item's.
    marcar(f.op_item_dia, {Seg});
    marcar(f.op_pizza_dia, {Qua});
    f.Button1Click();
    EXPECT_TRUE(f.op_pizza->isChecked());
    ASSERT_EQ(linhasLocais(), 1);
    EXPECT_EQ(local(QStringLiteral("select trim(tipo)||'|'||trim(dia) from promocoes")), QStringLiteral("Pizza|QUARTA-FEIRA"));
}

TEST_F(Promocoes, RecusadaNaoMudaOInterruptor) {
    Tform_promocao f;
    f.show();
    f.edit_item_descricao->setText(QStringLiteral("Primeira"));
    marcar(f.op_item_dia, {Seg});
    f.Button1Click();
    ASSERT_EQ(linhasLocais(), 1);
    // No weekday ticked: the message, and the switch turned off on screen changes nothing.
    f.op_desativada->setChecked(true);
    f.edit_item_descricao->setText(QStringLiteral("Segunda"));
    marcar(f.op_item_dia, {});
    // Messages accumulate, so they are cleared before each attempt to make the checks speak of
    // that attempt alone.
    dialogosTeste().limpar();
    f.Button1Click();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Marque o dia da promoção.")));
    // No description: nothing said, nothing written.
    f.edit_item_descricao->clear();
    marcar(f.op_item_dia, {Ter});
    dialogosTeste().limpar();
    f.Button1Click();
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
    EXPECT_EQ(linhasLocais(), 1);
    // Only one row exists, so the query needs no key. It was saved as active, and neither refused
    // save may have changed it.
    EXPECT_EQ(local(QStringLiteral("select ativa from promocoes")), QStringLiteral("1"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select ativa from promocoes")).toString(), QStringLiteral("1"));
    // Saved "Desativada": every row, old and new, local and cloud.
    f.edit_item_descricao->setText(QStringLiteral("Terceira"));
    // Tuesday is still ticked from the refused attempt, so the description was all that was
    // lacking.
    f.Button1Click();
    EXPECT_EQ(linhasLocais(), 2);
    // The count of 2 includes "Primeira", which was saved as active: saving with the switch off
    // rewrites the rows already there.
    EXPECT_EQ(local(QStringLiteral("select count(*) from promocoes where ativa = 0")), QStringLiteral("2"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from promocoes where ativa = 0")).toInt(), 2);
    // A new screen shows the stored switch.
    Tform_promocao outra;
    outra.show();
    EXPECT_TRUE(outra.op_desativada->isChecked());
}

TEST_F(Promocoes, ChavesNaoColidemComAsExistentes) {
    // A row written by another workstation, or before the counter was used, holds the next key.
    const qint64 proxima = local(QStringLiteral("select coalesce(CD_DESC, 0) + 1 from parametros")).toLongLong();
    // Occupies the key that the counter would give next. With the counter at 10, for instance,
    // this row takes 11 and the save below has to skip it.
    executar(QStringLiteral("insert into promocoes (cd_desc, tipo, dia, descricao, ativa) values (%1, 'item', 'DOMINGO', 'Antiga', 1)")
                 .arg(proxima));
    TPromocao p;
    p.descricao = QStringLiteral("Nova");
    p.dias[Seg] = true;
    p.dias[Ter] = true;
    // Called without the screen, the save returns one key for each ticked day, or an empty
    // optional when it fails.
    const auto chaves = Gravar_Promocao(p, true);
    ASSERT_TRUE(chaves.has_value());
    ASSERT_EQ(chaves->size(), 2u);
    EXPECT_NE((*chaves)[0], proxima);
    EXPECT_NE((*chaves)[1], proxima);
    EXPECT_NE((*chaves)[0], (*chaves)[1]);
    // The old row and the two new ones give 3 distinct keys; a shared key would give 2.
    EXPECT_EQ(local(QStringLiteral("select count(distinct cd_desc) from promocoes")), QStringLiteral("3"));
}

TEST_F(Promocoes, ImagensEscolhidasERemovidas) {
    QTemporaryDir d;
    Tform_promocao f;
    f.show();
    const QString a = arquivoImagem(d, 30, false);
    // The first argument selects which picture is meant: false is the item's, the one stored with
    // the item row below.
    ASSERT_TRUE(f.Selecionar_Imagem(false, a));
    EXPECT_FALSE(f.Imagem_Padrao(false));
    QFile arq(a);
    ASSERT_TRUE(arq.open(QIODevice::ReadOnly));
    const QByteArray bytes = arq.readAll();
    // Without the resize setting the file's own bytes are kept, with no new encoding, so they can
    // be compared byte for byte down to both databases.
    EXPECT_EQ(f.Imagem(false), bytes);
    // A file no decoder reads is refused and the picture stays.
    const QString ruim = d.filePath(QStringLiteral("ruim.png"));
    QFile r(ruim);
    ASSERT_TRUE(r.open(QIODevice::WriteOnly));
    // The name ends in .png but the content is plain text, so the refusal must come from decoding
    // and not from the extension.
    r.write("isto nao e imagem");
    r.close();
    EXPECT_FALSE(f.Selecionar_Imagem(false, ruim));
    EXPECT_EQ(f.Imagem(false), bytes);
    f.edit_item_descricao->setText(QStringLiteral("Com foto"));
    marcar(f.op_item_dia, {Qui});
    f.Button1Click();
    EXPECT_EQ(localBytes(QStringLiteral("select imagem from promocoes")), bytes);
    EXPECT_EQ(nuvemValor(QStringLiteral("select imagem from promocoes")).toByteArray(), bytes);
    // Resized to the configured size when FORCAR_IMG115 asks for it; "Remove" puts the placeholder.
    pasta().definir(QStringLiteral("FORCAR_IMG115"), QStringLiteral("1"));
    pasta().definir(QStringLiteral("tam_img_x"), QStringLiteral("50"));
    pasta().definir(QStringLiteral("tam_img_y"), QStringLiteral("40"));
    ASSERT_TRUE(f.Selecionar_Imagem(true, a));
    const auto img = Decodificar_Imagem(f.Imagem(true));
    ASSERT_TRUE(img.has_value());
    // The 30x30 source becomes exactly 50x40: it is enlarged and its proportions are not kept.
    EXPECT_EQ(img->size(), QSize(50, 40));
    f.Remover_Imagem(true);
    EXPECT_TRUE(f.Imagem_Padrao(true));
    EXPECT_EQ(f.Imagem(true), Imagem_Sem_Imagem());
}

TEST_F(Promocoes, CodigoDoItemAbreABuscaComAFotoDoProduto) {
    // A single strong colour lets one pixel identify the photo at the end, even if it was encoded
    // again on the way.
    QImage foto(24, 24, QImage::Format_RGB32);
    foto.fill(Qt::magenta);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    foto.save(&b, "PNG");
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("insert into produtos (cd_produto, codigo, nome, venda, imagem) values (1, '000042', 'Suco de uva', 8, ?)"));
    // The picture's bytes travel as a bound parameter, because binary data cannot be written into
    // the statement's text.
    q->AddParam(png);
    q->ExecSQL();
    DM2->IBTransaction1.CommitRetaining();
    Tform_promocao f;
    f.show();
    // A product's code opens nothing: its description is typed by hand.
    bool abriu = false;
    // The handler is optional because the test expects it not to run; it only records an opening
    // that should not happen.
    TratadorJanela nenhuma =
        aoAbrir<Tform_procurar_produtos>([&](Tform_procurar_produtos &) { abriu = true; }, UsoTratador::Opcional);
    // Return completes the code to six digits: "42" becomes "000042", which matches the stored
    // product.
    f.edit_item_codigo->setText(QStringLiteral("42"));
    QTest::keyClick(f.edit_item_codigo, Qt::Key_Return);
    EXPECT_EQ(f.edit_item_codigo->text(), QStringLiteral("000042"));
    EXPECT_FALSE(abriu);
    // Withdrawn before the next step, where a search window is expected and belongs to the handler
    // below.
    nenhuma.cancelar();
    // Any other code opens the search in its promotions mode; the choice fills the item.
    Quando_Abrir<Tform_procurar_produtos>([](Tform_procurar_produtos &s) {
        EXPECT_EQ(s.Hint, kModoPromocaoPizza);
        s.Edit1->setText(QStringLiteral("SUCO"));
        // The test drives the search as a user would: it searches for the typed text, then a
        // double click takes the current row.
        s.Buscar_ENTER();
        s.DBGrid1DblClick();
    });
    f.edit_item_codigo->setText(QStringLiteral("suco"));
    // The search opens and is answered within this key press, so its handler had to be registered
    // earlier and the results can be checked right after.
    QTest::keyClick(f.edit_item_codigo, Qt::Key_Return);
    EXPECT_EQ(f.edit_item_codigo->text(), QStringLiteral("000042"));
    EXPECT_EQ(f.edit_item_descricao->text(), QStringLiteral("Suco de uva"));
    EXPECT_FALSE(f.Imagem_Padrao(false));
    const auto img = Decodificar_Imagem(f.Imagem(false));
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(img->pixelColor(3, 3), QColor(Qt::magenta));
}

TEST_F(Promocoes, ExcluirPelaGrade) {
    Tform_promocao f;
    f.show();
    f.edit_item_descricao->setText(QStringLiteral("Some"));
    marcar(f.op_item_dia, {Seg, Ter});
    f.Button1Click();
    ASSERT_EQ(f.DBGrid_Aguardando->rowCount(), 2);
    // Selects the second row, Tuesday's, so that deleting the first row by mistake would show in
    // the day that remains.
    f.DBGrid_Aguardando->setCurrentCell(1, 0);
    // The first attempt is answered "no" and must leave both rows in place.
    dialogosTeste().responder(false);
    QTest::keyClick(f.DBGrid_Aguardando, Qt::Key_Delete);
    EXPECT_EQ(linhasLocais(), 2);
    // Selected again so that the second attempt does not depend on what the refused one did to the
    // selection.
    f.DBGrid_Aguardando->setCurrentCell(1, 0);
    dialogosTeste().responder(true);
    QTest::keyClick(f.DBGrid_Aguardando, Qt::Key_Delete);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Confirma a exclusão?")));
    EXPECT_EQ(linhasLocais(), 1);
    EXPECT_EQ(local(QStringLiteral("select trim(dia) from promocoes")), QStringLiteral("SEGUNDA-FEIRA"));
    EXPECT_EQ(linhasNuvem(), 1);
    EXPECT_EQ(f.DBGrid_Aguardando->rowCount(), 1);
}

TEST_F(Promocoes, NuvemForaVaiParaAFilaEOReplayCompleta) {
    QTemporaryDir d;
    Tform_promocao f;
    f.show();
    f.edit_item_descricao->setText(QStringLiteral("Antes"));
    marcar(f.op_item_dia, {Seg});
    f.Button1Click();
    ASSERT_EQ(linhasNuvem(), 1);
    nuvemFora();
    // Turned off while the cloud is away, so the outbox must also carry the change to the row the
    // cloud already holds, not just the new rows.
    f.op_desativada->setChecked(true);
    ASSERT_TRUE(f.Selecionar_Imagem(false, arquivoImagem(d, 30, false)));
    // Copied before the save, so the comparison at the end does not depend on what the screen
    // holds afterwards.
    const QByteArray foto = f.Imagem(false);
    f.edit_item_descricao->setText(QStringLiteral("Durante"));
    marcar(f.op_item_dia, {Sab, Dom});
    f.Button1Click();
    EXPECT_EQ(linhasLocais(), 3);
    // The number of queued statements is not fixed here; only that something waits.
    EXPECT_GT(pendentes(), 0);
    nuvemDeVolta();
    // The connection's return sends nothing by itself: the count stays at 1 until the replay runs.
    EXPECT_EQ(linhasNuvem(), 1);
    const TResultadoReplay r = Replicar_SQL_Pendente();
    EXPECT_EQ(r.falhas, 0) << r.ultimoErro.toStdString();
    EXPECT_EQ(pendentes(), 0);
    EXPECT_EQ(linhasNuvem(), 3);
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from promocoes where ativa = 0")).toInt(), 3);
    // The picture has to come through the outbox unchanged, byte for byte.
    EXPECT_EQ(nuvemValor(QStringLiteral("select imagem from promocoes where DIA = 'DOMINGO'")).toByteArray(), foto);
    // The first of the two rows by key is Saturday's, so the replay kept the keys given locally.
    EXPECT_EQ(nuvemValor(QStringLiteral("select DIA from promocoes where DESCRICAO = 'Durante' order by cd_desc")).toString(),
              QStringLiteral("SABADO"));
}

// The test support's server is this test process's own: the lowered packet size is put back
// before the next test.
class PromocoesPacotePequeno : public Promocoes {
protected:
    void SetUp() override {
        Promocoes::SetUp();
        if (HasFatalFailure()) return;
        // Read before it is lowered, because TearDown needs this value to put the server back.
        original_ = nuvemValor(QStringLiteral("select @@global.max_allowed_packet")).toLongLong();
        ASSERT_GT(original_, 0);
        QString erro;
        // SET GLOBAL leaves open sessions as they are, hence the reconnection that follows.
        ASSERT_TRUE(mariadbServidor().executarComoAdministrador(QStringLiteral("SET GLOBAL max_allowed_packet = 8192"), &erro))
            << erro.toStdString();
        reabrir();
    }
    void TearDown() override {
        // Still 0 when SetUp stopped before reading the limit; in that case nothing was lowered
        // and there is nothing to restore.
        if (original_ > 0) {
            QString erro;
            EXPECT_TRUE(mariadbServidor().executarComoAdministrador(
                QStringLiteral("SET GLOBAL max_allowed_packet = %1").arg(original_), &erro))
                << erro.toStdString();
        }
        Promocoes::TearDown();
    }
    // A session takes the server's packet size when it connects.
    static void reabrir() {
        // With false the call returns the connection without opening it, so the open below is the
        // one that is checked.
        QSqlDatabase db = QSqlDatabase::database(kNuvemCatalogo, false);
        db.close();
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    }
    qint64 original_ = 0;
};

TEST_F(PromocoesPacotePequeno, ImagemGrandeDemaisAvisaEALinhaFica) {
    // Proves that the small limit is in force for this session; otherwise the picture would simply
    // be accepted.
    EXPECT_EQ(nuvemValor(QStringLiteral("select @@session.max_allowed_packet")).toLongLong(), 8192);
    QTemporaryDir d;
    Tform_promocao f;
    f.show();
    // The raw pixels take 120 x 120 x 3 = 43200 bytes, and noise keeps the PNG near that size.
    ASSERT_TRUE(f.Selecionar_Imagem(false, arquivoImagem(d, 120, true)));
    const QByteArray foto = f.Imagem(false);
    // Guards the test's own premise: the picture must be well above the 8192 bytes allowed.
    ASSERT_GT(foto.size(), 20000);
    f.edit_item_descricao->setText(QStringLiteral("Foto grande"));
    marcar(f.op_item_dia, {Qua});
    dialogosTeste().limpar();
    f.Button1Click();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Imagem muito grande. Redimensione para um tamanho menor ex: 400x400 pixels.")))
        << dialogosTeste().textos().join('\n').toStdString();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("max_allowed_packet")));
    // The row stays, locally with its picture and in the cloud without it; nothing is queued
    // that the cloud could never take.
    EXPECT_EQ(linhasLocais(), 1);
    EXPECT_EQ(localBytes(QStringLiteral("select imagem from promocoes")), foto);
    // A packet over the limit can cost the session its connection, so the cloud is read through a
    // fresh one.
    reabrir();
    EXPECT_EQ(linhasNuvem(), 1);
    // The column is null, not the placeholder picture that a promotion saved without a photo
    // receives.
    EXPECT_TRUE(nuvemValor(QStringLiteral("select imagem from promocoes")).isNull());
    // In Firebird "containing" ignores case, so a queued statement is found however it spells the
    // column.
    EXPECT_EQ(local(QStringLiteral("select count(*) from SQL_PENDENTE where SQL containing 'IMAGEM'")), QStringLiteral("0"));
}

} // namespace
