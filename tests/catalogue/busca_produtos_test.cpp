// The product search on a fixture catalogue: openings, the prefix and Enter searches, the
// colouring, the remembered search, every mode word against a recording opener, the price
// chooser, and the Food register's own modes against the real register.
#include "apoio_catalogo.h"

#include "catalogue/busca_produtos.h"
#include "catalogue/produtos.h"
#include "catalogue/unit_procurar_produtos.h"
#include "catalogue/unit_produtos.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"
#include "shell/controles/unit_selecionar_preco.h"
#include "shell/principal/registro_telas.h"
#include "support/telas_teste.h"

#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// One answer as the opener received it. The product is held by value, so a test can still check it
// after the search window is gone.
struct Resposta {
    QString modo;
    TProdutoEscolhido p;
};

// Opener that only records. The search asks it for a mode word and hands it the chosen product;
// storing each answer lets a test check both the fields and the count, since a rejected window
// must leave the list empty and a choice must add exactly one entry.
class AberturaGravada : public TDestinoBuscaProduto {
public:
    QString modo;
    std::vector<Resposta> respostas;
    QString Modo_Busca_Produto() const override { return modo; }
    void Responder_Busca_Produto(const QString &m, const TProdutoEscolhido &p) override { respostas.push_back({m, p}); }
};

class BuscaProdutos : public CatalogoTeste {
protected:
    // The base set-up can fail with a fatal assertion, which returns only from the base method,
    // hence the explicit check before the tables are touched. The remembered search outlives any
    // one window, so it is cleared here; otherwise the text left by one test would decide the
    // first list of the next.
    void SetUp() override {
        CatalogoTeste::SetUp();
        if (HasFatalFailure()) return;
        Busca_Produto().Limpar();
        produto(QStringLiteral("000001"), QStringLiteral("PIZZA CALABRESA"), QStringLiteral("30"));
        produto(QStringLiteral("000002"), QStringLiteral("PIZZA MUSSARELA"), QStringLiteral("28"));
        // The only fixture product with a second price, 15 beside 12, which is what brings up the
        // price chooser. The accent and the apostrophe in its name also exercise the text search.
        produto(QStringLiteral("000012"), QStringLiteral("X-Búrguer d'Ouro"), QStringLiteral("12"), QStringLiteral("15"));
        produto(QStringLiteral("000013"), QStringLiteral("REFRI 1.5L"), QStringLiteral("9"));
        produto(QStringLiteral("ABC1"), QStringLiteral("SUCO DE UVA"), QStringLiteral("7"));
        produto(QStringLiteral("000020"), QStringLiteral("AGUA"), QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("789100"));
        // Only product 000001 gets a picture, a small PNG encoded in memory, so that a mode that
        // returns the picture can be told from one that leaves it null.
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::red);
        QByteArray png;
        QBuffer b(&png);
        img.save(&b, "PNG");
        auto q = DM2->Nova_Consulta();
        q->SetSQL(QStringLiteral("update produtos set imagem = ? where codigo = '000001'"));
        q->AddParam(png);
        q->ExecSQL();
    }
    void produto(const QString &codigo, const QString &nome, const QString &venda, const QString &preco2 = QStringLiteral("0"),
                 const QString &barra = {}) {
        auto q = DM2->Nova_Consulta();
        q->SetSQL(QStringLiteral("insert into produtos (codigo, nome, venda, preco2, estoque, codigo_barra, promocao) "
                                 "values (?, ?, ?, ?, 5, ?, 'Não')"));
        for (const QVariant &v : QVariantList{codigo, nome, venda.toDouble(), preco2.toDouble(), barra}) q->AddParam(v);
        q->ExecSQL();
    }
    // Codes in the order of the rows, so comparing with a list checks the sorting as well as the
    // products found.
    static QStringList codigos(const Tform_procurar_produtos &f) {
        QStringList r;
        for (int i = 0; i < f.Modelo->rowCount(); ++i) r << f.Modelo->Texto(i, QStringLiteral("CODIGO"));
        return r;
    }
    // The text is set whole, not typed, so it keeps its case: "abc1" stays "abc1" in the box,
    // whereas typed keys turn into capitals. The Enter key then starts the search under test.
    static void enter(Tform_procurar_produtos &f, const QString &texto) {
        f.Edit1->setText(texto);
        QTest::keyClick(f.Edit1, Qt::Key_Return);
    }
    // Moves to a row by product code, so the tests do not depend on where the sorting puts a
    // product.
    static void irPara(Tform_procurar_produtos &f, const QString &codigo) { f.Ir_Para_Linha(f.Modelo->Localizar(QStringLiteral("CODIGO"), codigo)); }
};

// The fixture's codes sorted by name: AGUA, the two pizzas, REFRI, SUCO, X-Búrguer. The order
// differs from that of the codes and of the inserts, so neither could pass for it.
const QStringList kPorNome = {QStringLiteral("000020"), QStringLiteral("000001"), QStringLiteral("000002"),
                              QStringLiteral("000013"), QStringLiteral("ABC1"),   QStringLiteral("000012")};

// Four windows opened one after the other, each in its own block so that it is destroyed before
// the next one. What passes between them is the search kept in Busca_Produto(), so the order of
// the blocks matters.
TEST_F(BuscaProdutos, PrimeiraAberturaPresetELembrada) {
    AberturaGravada a;
    {
        Tform_procurar_produtos f(nullptr, &a);
        f.Hint = kModoPdv;
        f.show();
        EXPECT_EQ(codigos(f), kPorNome);
        EXPECT_EQ(f.Edit1->text(), QString());
        EXPECT_EQ(f.Linha_Atual(), 0);
        EXPECT_EQ(f.focusWidget(), f.Edit1);
        // Typing narrows the list at every key, in capitals.
        QTest::keyClicks(f.Edit1, QStringLiteral("piz"));
        EXPECT_EQ(f.Edit1->text(), QStringLiteral("PIZ"));
        EXPECT_EQ(codigos(f), (QStringList{QStringLiteral("000001"), QStringLiteral("000002")}));
        // The second row is chosen because a remembered position on the first row could not be
        // told from the default one.
        f.Ir_Para_Linha(1);
        QTest::keyClick(f.Edit1, Qt::Key_Escape);
        EXPECT_EQ(f.result(), QDialog::Rejected);
    }
    // Esc gives the opener no answer, yet the search is still remembered: the text, the code of
    // the current row, and the statement with its bound value.
    EXPECT_TRUE(a.respostas.empty());
    EXPECT_EQ(Busca_Produto().Busca_Produto_Texto, QStringLiteral("PIZ"));
    EXPECT_EQ(Busca_Produto().Busca_Produto_Posicao, QStringLiteral("000002"));
    EXPECT_EQ(Busca_Produto().Busca_Produto_SQL.valores, QVariantList{QStringLiteral("PIZ")});
    {
        // Remembered: same statement, text and row, whatever is written in the box before.
        Tform_procurar_produtos f(nullptr, &a);
        f.Hint = kModoProduto;
        // Written before show to prove that the remembered text is restored when the window is
        // shown and replaces whatever the box held.
        f.Edit1->setText(QStringLiteral("XYZ"));
        f.show();
        EXPECT_EQ(f.Edit1->text(), QStringLiteral("PIZ"));
        EXPECT_EQ(codigos(f).size(), 2);
        EXPECT_EQ(f.Campo_Atual(QStringLiteral("CODIGO")), QStringLiteral("000002"));
        // In the PRODUTO mode the focus stays on the grid.
        EXPECT_EQ(f.focusWidget(), f.DBGrid1);
        f.reject();
    }
    // The remembered row is gone: the first row is current.
    executar(QStringLiteral("delete from produtos where codigo = '000002'"));
    {
        Tform_procurar_produtos f(nullptr, &a);
        f.show();
        // The remembered statement runs again at each opening instead of its old rows being kept,
        // so the deleted 000002 is missing. Its code is still the remembered position, and as no
        // row has it the window falls back to row 0.
        EXPECT_EQ(codigos(f), QStringList{QStringLiteral("000001")});
        EXPECT_EQ(f.Linha_Atual(), 0);
        f.reject();
    }
    // A preset opening searches the opener's text afresh.
    Busca_Produto().Preparar(QStringLiteral("su"));
    {
        Tform_procurar_produtos f(nullptr, &a);
        f.Hint = kModoProduto;
        // With this setting on, the focus goes to the box even in the mode that otherwise leaves
        // it on the grid. It is set after the window is built and before it is shown, so it is
        // read no earlier than the showing.
        pasta().definir(QStringLiteral("FOCUS_SEMPRE_EDIT"), QStringLiteral("1"));
        f.show();
        EXPECT_EQ(codigos(f), QStringList{QStringLiteral("ABC1")});
        EXPECT_EQ(f.focusWidget(), f.Edit1);
        f.reject();
    }
}

// The stock and the price as the program writes numbers: a decimal comma, never "28.5".
// A bar code of 13 digits used as the product's code shows whole in its column, at the
// screen's size of a store (1366 x 768), and the other columns stay in view beside it.
TEST_F(BuscaProdutos, CodigoDeTrezeDigitosInteiroNaColuna) {
    produto(QStringLiteral("7891000100103"), QStringLiteral("SUCO DE LARANJA INTEGRAL 1L"), QStringLiteral("9"));
    Tform_procurar_produtos f;
    f.resize(1366, 768);
    f.show();
    // The widths are measured only once the window is really on the screen, at the size set above.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    irPara(f, QStringLiteral("7891000100103"));
    ASSERT_GE(f.DBGrid1->currentIndex().row(), 0);
    const QFontMetrics fm(f.DBGrid1->font());
    // The painter draws each cell's text 3 pixels in from either side.
    EXPECT_GE(f.DBGrid1->columnWidth(0), fm.horizontalAdvance(QStringLiteral("7891000100103")) + 6)
        << f.DBGrid1->font().toString().toStdString();
    // The four columns together must fit the visible width, so widening the code column may not
    // push another one out of view.
    int soma = 0;
    for (int c = 0; c < 4; ++c) soma += f.DBGrid1->columnWidth(c);
    EXPECT_LE(soma, f.DBGrid1->viewport()->width());
    // The name column may give up some room to the code, but must still show the start of this
    // name, "SUCO DE LARANJA".
    EXPECT_GE(f.DBGrid1->columnWidth(1), fm.horizontalAdvance(QStringLiteral("SUCO DE LARANJA")));
}

TEST_F(BuscaProdutos, EstoqueEPrecoComVirgula) {
    // The stock is written into the statement with a decimal point and expected in the program's
    // format: 1250.75 becomes "1.250,75", with a point for thousands and a comma for decimals,
    // while the whole number 12 gets no decimals at all.
    const struct {
        const char *codigo, *estoque, *mostrado;
    } casos[] = {{"000001", "28.5", "28,5"}, {"000002", "12", "12"}, {"000012", "1250.75", "1.250,75"}, {"000013", "-3.125", "-3,125"},
                 {"ABC1", "0", "0"}};
    for (const auto &c : casos)
        executar(QStringLiteral("update produtos set estoque = %1 where codigo = '%2'").arg(QLatin1String(c.estoque), QLatin1String(c.codigo)));
    AberturaGravada a;
    Tform_procurar_produtos f(nullptr, &a);
    f.show();
    for (const auto &c : casos) {
        const int linha = f.Modelo->Localizar(QStringLiteral("CODIGO"), QLatin1String(c.codigo));
        ASSERT_GE(linha, 0) << c.codigo;
        EXPECT_EQ(f.Modelo->data(f.Modelo->index(linha, 2), Qt::DisplayRole).toString(), QLatin1String(c.mostrado)) << c.codigo;
    }
    // Column 3 is the price, which shows two decimals even for a whole number: 12 gives "12,00",
    // where the stock of 12 in column 2 stays "12".
    EXPECT_EQ(f.Modelo->data(f.Modelo->index(f.Modelo->Localizar(QStringLiteral("CODIGO"), QStringLiteral("000012")), 3), Qt::DisplayRole),
              QStringLiteral("12,00"));
}

// What Enter does with the text. A number in the program's format is rounded and padded to a
// six-digit code: "12" gives 000012, "12,6" rounds to 13 and gives 000013, "1,5" rounds to 2 and
// gives 000002. Other text is looked for in the names, then in the codes, then in the bar codes.
TEST_F(BuscaProdutos, BuscaEnter) {
    AberturaGravada a;
    Tform_procurar_produtos f(nullptr, &a);
    f.show();
    struct Caso {
        const char *texto;
        const char *caixa;  // the box after Enter
        QStringList achados;
    };
    const Caso casos[] = {
        {"12", "000012", {QStringLiteral("000012")}},
        {"12,6", "000013", {QStringLiteral("000013")}},
        {"1,5", "000002", {QStringLiteral("000002")}},
        // Not a number of the program's format: searched as text, never an error.
        {"1.5", "1.5", {QStringLiteral("000013")}},
        {"CALABRESA", "CALABRESA", {QStringLiteral("000001")}},
        {"PIZZA", "PIZZA", {QStringLiteral("000001"), QStringLiteral("000002")}},
        {"D'OURO", "D'OURO", {QStringLiteral("000012")}},
        {"BÚRGUER", "BÚRGUER", {QStringLiteral("000012")}},
        {"abc1", "abc1", {QStringLiteral("ABC1")}},     // no name has it: the code
        {"789100", "789100", {}},                        // a number is a code only
        {"ZZZ", "ZZZ", {}},
        {"50%", "50%", {}},                              // no wildcard
    };
    // All cases run in the same window, so each search must also fully replace the list left by
    // the one before, including when it finds nothing.
    for (const Caso &c : casos) {
        enter(f, QString::fromUtf8(c.texto));
        EXPECT_EQ(f.Edit1->text(), QString::fromUtf8(c.caixa)) << c.texto;
        EXPECT_EQ(codigos(f), c.achados) << c.texto;
        // The whole text is left selected, so the next key typed replaces it instead of adding to
        // it.
        EXPECT_EQ(f.Edit1->selectedText(), f.Edit1->text()) << c.texto;
    }
    // The bar code, when neither a name nor a code has the text.
    executar(QStringLiteral("update produtos set codigo_barra = 'BARRA7' where codigo = '000020'"));
    enter(f, QStringLiteral("BARRA7"));
    EXPECT_EQ(codigos(f), QStringList{QStringLiteral("000020")});
    // The names searched follow every change of a product.
    executar(QStringLiteral("update produtos set nome = 'PIZZA NOVA', codigo = '000051' where codigo = '000001'"));
    // The window has stayed open since before the update, so the search cannot rely on names read
    // when it opened. The renamed product must be found under its new name and new code, and no
    // longer under the old name.
    enter(f, QStringLiteral("NOVA"));
    EXPECT_EQ(codigos(f), QStringList{QStringLiteral("000051")});
    enter(f, QStringLiteral("CALABRESA"));
    EXPECT_TRUE(codigos(f).isEmpty());
    executar(QStringLiteral("delete from produtos where codigo = '000051'"));
    enter(f, QStringLiteral("NOVA"));
    EXPECT_TRUE(codigos(f).isEmpty());
    // Enter and a double click on an empty list do nothing.
    f.Hint = kModoPdv;
    enter(f, QStringLiteral("ZZZ"));
    QTest::keyClick(f.DBGrid1, Qt::Key_Return);
    // The double-click handler is called directly, because an empty grid has no row to click on.
    f.DBGrid1DblClick();
    EXPECT_TRUE(a.respostas.empty());
    EXPECT_TRUE(f.isVisible());
    f.reject();
}

TEST_F(BuscaProdutos, PromocaoPintadaPelaDataDoServidor) {
    const QDate hoje = QDate::currentDate();
    // The server's clock is set to 10:00 today, which makes the comparison with a promotion's last
    // day predictable whatever the hour of the run.
    Modo_Nuvem().Data_Servidor = QDateTime(hoje, QTime(10, 0));
    auto promo = [&](const char *codigo, const QDate &d) {
        auto q = DM2->Nova_Consulta();
        q->SetSQL(QStringLiteral("update produtos set promocao = 'Sim', validade = ? where codigo = ?"));
        q->AddParam(d);
        q->AddParam(QLatin1String(codigo));
        q->ExecSQL();
    };
    promo("000001", hoje.addDays(1));
    promo("000002", hoje.addDays(-1));
    // A validity holding only a date counts from midnight, so today's is already past at 10:00 and
    // the row keeps its ordinary colour.
    promo("000013", hoje);
    Tform_procurar_produtos f;
    f.show();
    const QColor laranja(255, 128, 0);
    // Finds the row by product code and asks for its colour directly, so nothing has to be painted
    // and read back from the screen.
    auto cor = [&](const char *codigo, bool sel = false) {
        return f.Cor_Linha(f.Modelo->Localizar(QStringLiteral("CODIGO"), QLatin1String(codigo)), sel);
    };
    EXPECT_EQ(cor("000001"), laranja);
    // A running promotion wins over the selection; the ordinary selected row further down does
    // not.
    EXPECT_EQ(cor("000001", true), laranja);
    // Record 1 (AGUA) white, 2 grey, 3 white...; a selected row keeps the grid's highlight. A
    // promotion ended yesterday, or at today's midnight, is not painted.
    EXPECT_EQ(cor("000020"), QColor(Qt::white));
    EXPECT_EQ(cor("000002"), QColor(Qt::white));
    // Sorted by name, 000013 is the fourth record, and even records are grey. The second one,
    // 000001, would be grey too if its promotion did not make it orange.
    EXPECT_EQ(cor("000013"), QColor(243, 242, 241));
    // An invalid colour means that the row has none of its own and the grid's highlight is left
    // alone.
    EXPECT_FALSE(cor("000020", true).isValid());
    f.reject();
}

// Runs the same choice, product 000001, through every mode word and checks which fields each one
// fills in. Fields a mode does not use must come back empty, so the exceptions are stated and
// everything else is checked against empty values.
TEST_F(BuscaProdutos, CadaModoNumaAberturaGravada) {
    struct Caso {
        QString modo;
        QString codigo;
        QString preco, quantidade, total;
        bool imagem = false;
    };
    std::vector<Caso> casos;
    for (const QString &m : Modos_Busca_Produto()) casos.push_back({m, QStringLiteral("000001"), {}, {}, {}});
    // Table and delivery modes add the price and a quantity of 1, delivery also the total, and the
    // pizza promotion adds the picture. The remaining modes return just the code and the name.
    for (Caso &c : casos) {
        if (c.modo == kModoMesa) c.preco = QStringLiteral("30,00"), c.quantidade = QStringLiteral("1");
        if (c.modo == kModoDelivery)
            c.preco = QStringLiteral("30,00"), c.quantidade = QStringLiteral("1"), c.total = QStringLiteral("30,00");
        if (c.modo == kModoPromocaoPizza) c.imagem = true;
    }
    // Pins the number of modes. A mode added or removed stops the test here, so that its expected
    // fields are decided on purpose.
    ASSERT_EQ(casos.size(), 26u);
    for (const Caso &c : casos) {
        AberturaGravada a;
        a.modo = c.modo;
        Tform_procurar_produtos f(nullptr, &a);
        f.Hint = c.modo;
        f.show();
        irPara(f, c.codigo);
        // Enter on the grid chooses at once in every mode, because the second price of 000001 is 0
        // and no price chooser comes in between.
        QTest::keyClick(f.DBGrid1, Qt::Key_Return);
        ASSERT_EQ(a.respostas.size(), 1u) << c.modo.toStdString();
        const Resposta &r = a.respostas[0];
        EXPECT_EQ(r.modo, c.modo);
        EXPECT_EQ(r.p.codigo, c.codigo);
        EXPECT_EQ(r.p.nome, QStringLiteral("PIZZA CALABRESA"));
        EXPECT_EQ(r.p.preco, c.preco) << c.modo.toStdString();
        EXPECT_EQ(r.p.quantidade, c.quantidade) << c.modo.toStdString();
        EXPECT_EQ(r.p.total, c.total) << c.modo.toStdString();
        EXPECT_EQ(!r.p.imagem.isNull(), c.imagem) << c.modo.toStdString();
        EXPECT_EQ(f.result(), QDialog::Accepted) << c.modo.toStdString();
        EXPECT_FALSE(f.isVisible());
    }
    // A word that names no mode: nothing happens and the window stays open.
    AberturaGravada a;
    Tform_procurar_produtos f(nullptr, &a);
    // Letter case counts: the lower-case word is not taken for the PRODUTO mode.
    f.Hint = QStringLiteral("produto");
    f.show();
    f.DBGrid1DblClick();
    EXPECT_TRUE(a.respostas.empty());
    EXPECT_TRUE(f.isVisible());
    f.reject();
}

// A product with a second price makes the search ask which one to use. Either button must reach
// the opener as the price, and in delivery mode as the total too, which equals the price because
// the quantity is 1.
TEST_F(BuscaProdutos, EscolhaDoSegundoPreco) {
    struct Caso {
        QString modo;
        int botao;  // 1 or 2
        QString preco, total;
    };
    // The table mode leaves the total empty even though a price was chosen; only delivery fills
    // it.
    const Caso casos[] = {{kModoMesa, 2, QStringLiteral("15,00"), {}},
                          {kModoDelivery, 2, QStringLiteral("15,00"), QStringLiteral("15,00")},
                          {kModoDelivery, 1, QStringLiteral("12,00"), QStringLiteral("12,00")}};
    for (const Caso &c : casos) {
        AberturaGravada a;
        Tform_procurar_produtos f(nullptr, &a);
        f.Hint = c.modo;
        f.show();
        irPara(f, QStringLiteral("000012"));
        QStringList legendas;
        // Registered before the double click, because the chooser opens inside that call and must
        // be answered there. The captions are copied out while the chooser still exists.
        aoAbrir<Tform_selecionar_preco>([&](Tform_selecionar_preco &s) {
            legendas << s.bt_preco1->text() << s.bt_preco2->text() << s.Hint;
            (c.botao == 1 ? s.bt_preco1 : s.bt_preco2)->click();
        });
        f.DBGrid1DblClick();
        // Also proves that the chooser really opened, since the list would be empty otherwise. Its
        // Hint carries the first price without the currency sign.
        EXPECT_EQ(legendas, (QStringList{QStringLiteral("R$ 12,00"), QStringLiteral("R$ 15,00"), QStringLiteral("12,00")}));
        ASSERT_EQ(a.respostas.size(), 1u);
        EXPECT_EQ(a.respostas[0].p.preco, c.preco);
        EXPECT_EQ(a.respostas[0].p.quantidade, QStringLiteral("1"));
        EXPECT_EQ(a.respostas[0].p.total, c.total);
    }
    // A product gone since the list was read: nothing written, the window stays open.
    AberturaGravada a;
    Tform_procurar_produtos f(nullptr, &a);
    f.Hint = kModoMesa;
    f.show();
    irPara(f, QStringLiteral("000013"));
    // The open list still shows the row after the delete, so the double click reaches a product
    // that is no longer in the table. No answer may be built from the stale row.
    executar(QStringLiteral("delete from produtos where codigo = '000013'"));
    f.DBGrid1DblClick();
    EXPECT_TRUE(a.respostas.empty());
    EXPECT_TRUE(f.isVisible());
    f.reject();
}

// Adds nothing to the fixture; it gives the tests against the real register a suite name of their
// own while keeping the products and helpers.
class BuscaNoCadastro : public BuscaProdutos {};

// The register itself is the opener here, so the test checks what it does with each answer. Every
// search opens inside a click or key handler of the register, so the callback that chooses a row
// has to be registered before that handler is called.
TEST_F(BuscaNoCadastro, ModosDoCadastroDeProdutos) {
    Tform_produtos r;
    // "Procurar": the chosen product is loaded.
    aoAbrir<Tform_procurar_produtos>([](Tform_procurar_produtos &f) {
        EXPECT_EQ(f.Hint, kModoProduto);
        EXPECT_EQ(f.focusWidget(), f.DBGrid1);
        irPara(f, QStringLiteral("000012"));
        f.DBGrid1DblClick();
    });
    r.bt_procurarClick();
    EXPECT_EQ(r.edit_codigo->text(), QStringLiteral("000012"));
    EXPECT_EQ(r.edit_nome->text(), QStringLiteral("X-Búrguer d'Ouro"));
    // Loading a product also brings the register to its main tab.
    EXPECT_EQ(r.abas->currentIndex(), Tform_produtos::Principal);
    // "Sugerir": the suggestion button takes the name and keeps the code.
    aoAbrir<Tform_procurar_produtos>([](Tform_procurar_produtos &f) {
        EXPECT_EQ(f.Hint, kModoSugerir);
        irPara(f, QStringLiteral("ABC1"));
        f.DBGrid1DblClick();
    });
    r.bt_sugerirClick();
    EXPECT_EQ(r.bt_sugerir->text(), QStringLiteral("SUCO DE UVA"));
    // The button shows just the name, so the code is kept apart from the caption.
    EXPECT_EQ(r.Codigo_Sugerido, QStringLiteral("ABC1"));
    // Esc in the suggestion search leaves the caption as "Clique aqui".
    aoAbrir<Tform_procurar_produtos>([](Tform_procurar_produtos &f) { QTest::keyClick(f.Edit1, Qt::Key_Escape); });
    r.bt_sugerirClick();
    // The earlier suggestion, SUCO DE UVA, is not kept on the button when the new search is
    // cancelled.
    EXPECT_EQ(r.bt_sugerir->text(), QStringLiteral("Clique aqui"));
    // Combo line 3: Enter in its name when no product has that name.
    r.edit_combo_descricao[2]->setText(QStringLiteral("pizza"));
    aoAbrir<Tform_procurar_produtos>([](Tform_procurar_produtos &f) {
        // Combo lines count from 1 in the mode word but from 0 in the arrays, so index 2 is
        // CODIGO3. The search opens because "pizza" is part of two names but equals neither.
        EXPECT_EQ(f.Hint, QStringLiteral("CODIGO3"));
        irPara(f, QStringLiteral("000002"));
        f.DBGrid1DblClick();
    });
    QTest::keyClick(r.edit_combo_descricao[2], Qt::Key_Return);
    EXPECT_EQ(r.edit_combo_codigo[2]->text(), QStringLiteral("000002"));
    EXPECT_EQ(r.edit_combo_descricao[2]->text(), QStringLiteral("PIZZA MUSSARELA"));
    EXPECT_EQ(r.edit_combo_unitario[2]->text(), QStringLiteral("28,00"));
    // A name some product has exactly opens nothing.
    TelasGravadas gravadas({QStringLiteral("Tform_procurar_produtos")});
    // The match on the whole name ignores case: "agua" equals AGUA, so the line needs no search
    // window.
    r.edit_combo_descricao[1]->setText(QStringLiteral("agua"));
    QTest::keyClick(r.edit_combo_descricao[1], Qt::Key_Return);
    EXPECT_TRUE(gravadas.abertas.isEmpty());
}

} // namespace
