// The touch product browser: category pages of eight and their limits, product pages of nine with
// arrows from ten products, promotion prices on a category's first page while the promotion holds
// at the server's date, reopening on the page left, and what a touched button opens.

#include "apoio_salao.h"
#include "sales/produto_touch.h"
#include "sales/unit_buscar_produto_touch.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/controles/unit_botao_touch.h"
#include "support/telas_teste.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Runs the touch product browser against a fresh test database, first through TNavegadorTouch
// alone and in the last test through the Tform_buscar_produto_touch screen. The fixture seeds ten
// categories and nineteen products, fixes the server's date and creates the queries; each test
// then adds or alters rows before loading the pages that depend on them. The number of the
// category page is kept in global state that outlives a navigator, so a test that expects the
// first page relies on Reabrir_Grupos_Touch having run.
class ProdutoTouch : public ::testing::Test {
protected:
    BancoSalao b;
    void SetUp() override {
        // Ten categories: the page order `pag` comes before the name.
        for (int i = 1; i <= 10; ++i)
            b.executar(QStringLiteral("insert into grupos (cd_grupo, grupo, pag) values (%1, 'CAT%2', %3)")
                           .arg(i)
                           .arg(i, 2, 10, QLatin1Char('0'))
                           .arg(i == 10 ? 0 : 1));
        // The key counter runs on between these calls: CAT01 gets codes 000001 to 000010 and CAT02
        // gets 000011 to 000019, which the tests use literally.
        produtos("CAT01", 10);
        produtos("CAT02", 9);
        // The afternoon hour matters: a promotion ending on this same day must still hold, so the
        // comparison has to go by date and not by time.
        Modo_Nuvem().Data_Servidor = QDateTime(QDate(2026, 3, 5), QTime(14, 30));
        Criar_Queries();
        // The page number is global, so a page left by an earlier test in the same process would
        // otherwise carry over.
        Reabrir_Grupos_Touch();
    }
    // Runs before the member b is destroyed, so the queries are released while their database
    // still exists.
    void TearDown() override { Liberar_Queries(); }
    // Names and descriptions are numbered by position within the category, while the code
    // continues across calls. The price is 10 + i, so a category's first product costs 11 and its
    // tenth 20.
    void produtos(const char *grupo, int n) {
        // The loop has no braces: the comma operator keeps the increment in its body, after the
        // insert has used the current key.
        for (int i = 1; i <= n; ++i)
            b.executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, descricao, grupo, venda) values "
                                      "(%1, '%2', 'PRODUTO %3 %4', 'descrição %4', '%3', %5)")
                           .arg(proximo_)
                           .arg(proximo_, 6, 10, QLatin1Char('0'))
                           .arg(QLatin1String(grupo))
                           .arg(i, 2, 10, QLatin1Char('0'))
                           .arg(10 + i)),
                ++proximo_;
    }
    // Each test gets a new fixture object, so numbering restarts at 1.
    int proximo_ = 1;
};

// Saves a picture of the widget only when the environment variable names a folder; an ordinary run
// writes nothing.
void capturar(QWidget &w, const char *nome) {
    const QString pasta = qEnvironmentVariable("VELKARO_CAPTURAS");
    if (pasta.isEmpty()) return;
    QDir().mkpath(pasta);
    w.grab().save(pasta + QLatin1Char('/') + QLatin1String(nome) + QStringLiteral(".png"));
}

// Copies the button captions into a list so that one comparison covers the whole page, blank
// buttons included.
QStringList captions(const TNavegadorTouch &n) {
    QStringList r;
    for (const QString &g : n.Grupos) r << g;
    return r;
}

} // namespace

TEST_F(ProdutoTouch, PaginasDeCategoriaELimitesDasSetas) {
    TNavegadorTouch n;
    n.Abrir();
    // CAT10 has page order 0, so it comes first.
    EXPECT_EQ(captions(n), (QStringList{"CAT10", "CAT01", "CAT02", "CAT03", "CAT04", "CAT05", "CAT06", "CAT07"}));
    // Opening also selects the first category of the page.
    EXPECT_EQ(n.Categoria, QStringLiteral("CAT10"));
    EXPECT_FALSE(n.Pagina_Anterior_Grupos());  // page 1
    ASSERT_TRUE(n.Proxima_Pagina_Grupos());
    // Ten categories leave two for page two; the other six captions must be cleared, not kept from
    // page one.
    EXPECT_EQ(captions(n), (QStringList{"CAT08", "CAT09", "", "", "", "", "", ""}));
    EXPECT_EQ(Variaveis().principal.Pagina_Grupo_Touch, 2);
    EXPECT_FALSE(n.Proxima_Pagina_Grupos());  // bt_grupo_08 is blank
    ASSERT_TRUE(n.Pagina_Anterior_Grupos());
    EXPECT_EQ(captions(n)[1], QStringLiteral("CAT01"));

    // Exactly eight categories: no empty page after the full one.
    b.executar(QStringLiteral("delete from grupos where grupo in ('CAT08', 'CAT09')"));
    Reabrir_Grupos_Touch();
    TNavegadorTouch oito;
    oito.Abrir();
    // The last button is filled here, so a blank caption cannot be what stops the forward arrow;
    // eight rows simply leave nothing to follow.
    EXPECT_EQ(oito.Grupos[7], QStringLiteral("CAT07"));
    EXPECT_FALSE(oito.Proxima_Pagina_Grupos());
}

TEST_F(ProdutoTouch, NoveProdutosSemSetasDezComSegundaPagina) {
    TNavegadorTouch n;
    n.Carregar_Produtos(QStringLiteral("CAT02"));
    // Nine products fill the page exactly, so neither arrows nor a second page are offered.
    EXPECT_FALSE(n.Setas_Produtos);
    EXPECT_EQ(n.Botoes[8].ADescricao, QStringLiteral("PRODUTO CAT02 09"));
    EXPECT_FALSE(n.Proxima_Pagina_Produtos());

    n.Carregar_Produtos(QStringLiteral("CAT01"));
    EXPECT_TRUE(n.Setas_Produtos);
    const TBotaoProdutoTouch &p = n.Botoes[0];
    EXPECT_EQ(p.Hint, QStringLiteral("000001"));
    EXPECT_EQ(p.ACodigo, QStringLiteral("000001"));
    EXPECT_EQ(p.ADescricao, QStringLiteral("PRODUTO CAT01 01"));
    EXPECT_EQ(p.AInformacaoProduto, QStringLiteral("descrição 01"));
    EXPECT_EQ(p.AValor, QStringLiteral("11,00"));
    EXPECT_FALSE(n.Pagina_Anterior_Produtos());
    ASSERT_TRUE(n.Proxima_Pagina_Produtos());
    EXPECT_EQ(n.Pagina_Produtos, 2);
    EXPECT_EQ(n.Botoes[0].ADescricao, QStringLiteral("PRODUTO CAT01 10"));
    // Only the tenth product is on this page; an empty Hint marks the other eight buttons as
    // having no product.
    for (int i = 1; i < kBotoesProduto; ++i) EXPECT_TRUE(n.Botoes[i].Hint.isEmpty()) << i;
    EXPECT_FALSE(n.Proxima_Pagina_Produtos());
    ASSERT_TRUE(n.Pagina_Anterior_Produtos());
    EXPECT_EQ(n.Botoes[8].ADescricao, QStringLiteral("PRODUTO CAT01 09"));
}

TEST_F(ProdutoTouch, PromocaoNaPrimeiraPaginaEnquantoValida) {
    // 01: valid until a later day; 02: ended the day before; 03: ends on the server's day; 10:
    // valid, on the second page.
    b.executar(QStringLiteral("update produtos set promocao = 'Sim', preco_promocao = 9.5, validade = '2026-03-20' where codigo in ('000001', '000010')"));
    b.executar(QStringLiteral("update produtos set promocao = 'Sim', preco_promocao = 9.5, validade = '2026-03-04' where codigo = '000002'"));
    // The flag carries a trailing blank and must still count as 'Sim'.
    b.executar(QStringLiteral("update produtos set promocao = 'Sim ', preco_promocao = 9.5, validade = '2026-03-05' where codigo = '000003'"));
    // The date is still valid, so only the flag keeps this product at its regular price.
    b.executar(QStringLiteral("update produtos set promocao = 'Nao', preco_promocao = 9.5, validade = '2026-03-20' where codigo = '000004'"));
    TNavegadorTouch n;
    n.Carregar_Produtos(QStringLiteral("CAT01"));
    // With a promotion in force the fields swap roles: AValorPromocao holds the regular price,
    // 11,00, and AValor the promotional 9,50.
    EXPECT_EQ(n.Botoes[0].AValorPromocao, QStringLiteral("11,00"));
    EXPECT_EQ(n.Botoes[0].AValor, QStringLiteral("9,50"));
    EXPECT_TRUE(n.Botoes[1].AValorPromocao.isEmpty());
    EXPECT_EQ(n.Botoes[1].AValor, QStringLiteral("12,00"));
    EXPECT_EQ(n.Botoes[2].AValor, QStringLiteral("9,50"));
    EXPECT_EQ(n.Botoes[3].AValor, QStringLiteral("14,00"));
    ASSERT_TRUE(n.Proxima_Pagina_Produtos());
    // The tenth product's promotion is valid, but page two shows the regular price, 10 + 10 =
    // 20,00.
    EXPECT_TRUE(n.Botoes[0].AValorPromocao.isEmpty());
    EXPECT_EQ(n.Botoes[0].AValor, QStringLiteral("20,00"));

    // The last day is included, a null date never holds, and the flag is case-sensitive.
    EXPECT_TRUE(Promocao_Valida(QStringLiteral("Sim"), QDate(2026, 3, 5), QDate(2026, 3, 5)));
    EXPECT_FALSE(Promocao_Valida(QStringLiteral("Sim"), QDate(), QDate(2026, 3, 5)));
    EXPECT_FALSE(Promocao_Valida(QStringLiteral("sim"), QDate(2026, 3, 9), QDate(2026, 3, 5)));
}

TEST_F(ProdutoTouch, ReabreNaPaginaDeixadaComOsProdutosDaPrimeiraCategoria) {
    // CAT08 opens the second page and has no products from the fixture, so it needs some for the
    // reopened page to show.
    produtos("CAT08", 2);
    {
        // The inner scope destroys this navigator, so the next one can learn the page only from
        // the global state.
        TNavegadorTouch n;
        n.Abrir();
        ASSERT_TRUE(n.Proxima_Pagina_Grupos());
    }
    TNavegadorTouch outra;
    outra.Abrir();
    EXPECT_EQ(outra.Grupos[0], QStringLiteral("CAT08"));
    EXPECT_EQ(outra.Categoria, QStringLiteral("CAT08"));
    EXPECT_EQ(outra.Botoes[1].ADescricao, QStringLiteral("PRODUTO CAT08 02"));
    // A category save reopens the list at its first page.
    Reabrir_Grupos_Touch();
    TNavegadorTouch depois;
    depois.Abrir();
    EXPECT_EQ(depois.Grupos[0], QStringLiteral("CAT10"));
}

TEST_F(ProdutoTouch, TelaBotaoVazioNadaProdutoAbreDialogoComFoto) {
    QImage foto(40, 30, QImage::Format_RGB32);
    foto.fill(Qt::red);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    foto.save(&buf, "PNG");
    {
        // The picture is bound as a parameter because its raw bytes cannot be written into the SQL
        // text. Code 000011 is CAT02's first product.
        auto q = b.dm().Nova_Consulta();
        q->SetSQL(QStringLiteral("update produtos set imagem = ? where codigo = '000011'"));
        q->AddParam(png);
        q->ExecSQL();
    }
    TelasGravadas telas({QStringLiteral("Tform_1produto")});
    Tform_buscar_produto_touch f;
    // The screen must be shown first, since isVisible is false for children of a hidden window.
    f.show();
    ASSERT_EQ(f.bt_grupo[2]->text(), QStringLiteral("CAT02"));
    f.Clicar_Grupo(2);
    EXPECT_FALSE(f.bt_avancar_produto->isVisible());
    EXPECT_FALSE(f.BotaoTouch[0]->Imagem->pixmap().isNull());
    EXPECT_EQ(f.BotaoTouch[0]->Label_Codigo->text(), QStringLiteral("Cód.: 000011"));
    capturar(f, "6_navegador_nove_produtos");
    f.Clicar_Grupo(1);
    EXPECT_TRUE(f.BotaoTouch[0]->Imagem->pixmap().isNull());  // the other category's picture is gone
    EXPECT_TRUE(f.bt_avancar_produto->isVisible());
    capturar(f, "7_navegador_dez_produtos");
    f.Avancar_Produto();
    // Page two of CAT01 holds one product, so button 4 is blank and must not open a screen.
    f.Clicar_Produto(4);  // empty button
    EXPECT_TRUE(telas.abertas.isEmpty());
    f.Clicar_Produto(0);
    EXPECT_EQ(telas.abertas, QStringList{QStringLiteral("Tform_1produto")});
    // The touched product is handed to the dialog through this shared request, not through the
    // screen's name.
    EXPECT_EQ(Pedido_Um_Produto().codigo, QStringLiteral("000010"));
    EXPECT_EQ(Pedido_Um_Produto().Hint, QStringLiteral("memo_obs.SetFocus"));
    EXPECT_TRUE(f.isVisible());
    f.Avancar_Grupo();
    EXPECT_EQ(f.bt_grupo[0]->text(), QStringLiteral("CAT08"));
    f.Clicar_Grupo(7);  // blank caption: nothing changes
    // Neither turning the category page nor touching a blank button changes the chosen category.
    EXPECT_EQ(f.p_categoria->text(), QStringLiteral("CAT01"));
}
