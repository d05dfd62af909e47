/*
 * Shows categories and products page by page on fixed sets of buttons and opens the single-product
 * screen for the one touched. The navigator nav_ holds the pages; the dialog copies them onto its
 * buttons through mostrarGrupos and mostrarProdutos, which must run after each change of page. A
 * category button reloads the products by its own caption, and a product button carries its code
 * in Hint. The chosen code travels to the next screen through Pedido_Um_Produto, filled before
 * that screen is opened by name.
 */
#include "sales/unit_buscar_produto_touch.h"

#include "shell/controles/unit_botao_touch.h"
#include "shell/controles/unit_sombra.h"
#include "shell/principal/navegacao.h"
#include "shell/principal/registro_telas.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kSombraProduto = 2;
constexpr int kLarguraTela = 1024;
constexpr int kAlturaTela = 768;

QPushButton *seta(const QString &texto, QWidget *pai) {
    auto *b = new QPushButton(texto, pai);
    b->setAutoDefault(false);
    b->setFixedSize(64, 64);
    QFont f = b->font();
    f.setPointSize(22);
    f.setBold(true);
    b->setFont(f);
    return b;
}

// The product arrows act on the press, as a finger expects.
class TSetaPressao : public QPushButton {
public:
    TSetaPressao(const QString &texto, QWidget *pai) : QPushButton(texto, pai) {}
    std::function<void()> aoPressionar;

protected:
    void mousePressEvent(QMouseEvent *e) override {
        // The base class handles the press first, so the button is already down when the callback
        // changes the page.
        QPushButton::mousePressEvent(e);
        if (aoPressionar) aoPressionar();
    }
};

} // namespace

Tform_buscar_produto_touch::Tform_buscar_produto_touch(QWidget *pai) : QDialog(pai) {
    setObjectName(QStringLiteral("form_buscar_produto_touch"));
    setWindowTitle(QStringLiteral("Buscar por categoria"));
    setStyleSheet(QStringLiteral("QDialog#form_buscar_produto_touch{background:#202020;}"
                                 "QPushButton.grupo{background:#3a3a3a;color:white;border:2px outset #707070;font-size:13pt;font-weight:bold;}"
                                 "QPushButton.grupo:hover{border:2px inset #909090;background:#505050;}"));
    auto *raiz = new QVBoxLayout(this);

    auto *topo = new QHBoxLayout;
    bt_retornar_grupo = seta(QStringLiteral("<"), this);
    topo->addWidget(bt_retornar_grupo);
    for (int i = 0; i < kBotoesGrupo; ++i) {
        bt_grupo[i] = new QPushButton(this);
        bt_grupo[i]->setObjectName(QStringLiteral("bt_grupo_%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        // The "class" property is what the QPushButton.grupo rules in the style sheet above match;
        // without it these buttons lose their look.
        bt_grupo[i]->setProperty("class", QStringLiteral("grupo"));
        bt_grupo[i]->setAutoDefault(false);
        bt_grupo[i]->setMinimumHeight(64);
        bt_grupo[i]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        topo->addWidget(bt_grupo[i]);
        // The index is captured by value, as the loop variable is gone by the time of the click.
        connect(bt_grupo[i], &QPushButton::clicked, this, [this, i] { Clicar_Grupo(i); });
    }
    bt_avancar_grupo = seta(QStringLiteral(">"), this);
    topo->addWidget(bt_avancar_grupo);
    img_fechar = seta(QStringLiteral("X"), this);
    img_fechar->setObjectName(QStringLiteral("img_fechar"));
    topo->addWidget(img_fechar);
    raiz->addLayout(topo);

    p_categoria = new QLabel(this);
    p_categoria->setObjectName(QStringLiteral("p_categoria"));
    p_categoria->setAlignment(Qt::AlignCenter);
    p_categoria->setStyleSheet(QStringLiteral("color:white;font-size:18pt;font-weight:bold;"));
    raiz->addWidget(p_categoria);

    auto *meio = new QHBoxLayout;
    auto *voltar = new TSetaPressao(QStringLiteral("<"), this);
    auto *avancar = new TSetaPressao(QStringLiteral(">"), this);
    for (TSetaPressao *s : {voltar, avancar}) {
        s->setAutoDefault(false);
        s->setFixedSize(64, 120);
        QFont f = s->font();
        f.setPointSize(22);
        s->setFont(f);
    }
    // These two arrows are wired to the press callback and not to clicked; connecting both would
    // turn two pages per touch.
    voltar->aoPressionar = [this] { Voltar_Produto(); };
    avancar->aoPressionar = [this] { Avancar_Produto(); };
    bt_voltar_produto = voltar;
    bt_avancar_produto = avancar;
    meio->addWidget(bt_voltar_produto);
    auto *grade = new QGridLayout;
    for (int i = 0; i < kBotoesProduto; ++i) {
        BotaoTouch[i] = new TBotaoTouch(this);
        BotaoTouch[i]->setObjectName(QStringLiteral("BotaoTouch_%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        BotaoTouch[i]->setFixedSize(321, 189);
        // Without the automatic fill, the Window colour set in the palette below would not be
        // painted by the widget.
        BotaoTouch[i]->setAutoFillBackground(true);
        QPalette cores = BotaoTouch[i]->palette();
        cores.setColor(QPalette::Window, QColor(245, 245, 245));
        BotaoTouch[i]->setPalette(cores);
        BotaoTouch[i]->set_OnClick([this, i](QObject *) { Clicar_Produto(i); });
        // Three columns, filled row by row: index 4 lands in row 1, column 1, the centre of the
        // grid.
        grade->addWidget(BotaoTouch[i], i / 3, i % 3);
    }
    meio->addLayout(grade, 1);
    meio->addWidget(bt_avancar_produto);
    raiz->addLayout(meio, 1);

    DBImage1 = new QLabel(this);
    DBImage1->hide();

    connect(bt_retornar_grupo, &QPushButton::clicked, this, [this] { Retornar_Grupo(); });
    connect(bt_avancar_grupo, &QPushButton::clicked, this, [this] { Avancar_Grupo(); });
    connect(img_fechar, &QPushButton::clicked, this, &QDialog::reject);
    resize(1180, kAlturaTela);
    setWindowState(windowState() | Qt::WindowMaximized);
}

Tform_buscar_produto_touch::~Tform_buscar_produto_touch() = default;

void Tform_buscar_produto_touch::showEvent(QShowEvent *e) {
    QWidget *janela = parentWidget() ? parentWidget()->window() : nullptr;
    // The dialog stays maximized without a parent or over a window up to 1024 wide. Over a wider
    // one it becomes a window of at most 1180 × 768 placed relative to the parent: 1920 × 1080
    // gives 1180 × 768, while 1100 × 700 gives 1100 × 700.
    if (janela && janela->width() > kLarguraTela) {
        setWindowState(windowState() & ~Qt::WindowMaximized);
        resize(std::min(janela->width(), 1180), std::min(janela->height(), kAlturaTela));
        move(janela->x() + left_centro(janela->width(), width()), janela->y() + top_centro(janela->height(), height()));
    }
    QDialog::showEvent(e);
    // The navigator is opened before anything is drawn, since the captions, the category title and
    // the products below are read from it.
    nav_.Abrir();
    mostrarGrupos();
    p_categoria->setText(nav_.Categoria);
    mostrarProdutos();
}

void Tform_buscar_produto_touch::mostrarGrupos() {
    for (int i = 0; i < kBotoesGrupo; ++i) bt_grupo[i]->setText(nav_.Grupos[i]);
}

void Tform_buscar_produto_touch::mostrarProdutos() {
    // Both arrows follow one flag of the navigator, so they appear and vanish together.
    bt_voltar_produto->setVisible(nav_.Setas_Produtos);
    bt_avancar_produto->setVisible(nav_.Setas_Produtos);
    for (int i = 0; i < kBotoesProduto; ++i) {
        TBotaoTouch *b = BotaoTouch[i];
        const TBotaoProdutoTouch &d = nav_.Botoes[i];
        // Without the empty picture beside the program, Limpar would leave the last product's.
        b->Imagem->clear();
        b->Limpar();
        b->Hint = d.Hint;
        // An empty Hint marks a spare button: it stays cleared, and Clicar_Produto ignores a touch
        // on it.
        if (d.Hint.isEmpty()) continue;
        b->setADescricao(d.ADescricao);
        b->setACodigo(d.ACodigo);
        // The white price sits on the price picture; without that file, on a strip of its own.
        b->Imagem_Valor->setStyleSheet(b->Imagem_Valor->pixmap().isNull() ? QStringLiteral("background:#7a1010;") : QString());
        b->setAValor(d.AValor);
        b->setAInformacaoProduto(d.AInformacaoProduto);
        b->setAValorPromocao(d.AValorPromocao);
        QPixmap foto;
        // Missing or undecodable picture data skips this block, and the button keeps its text
        // without a photo.
        if (!d.imagem.isEmpty() && foto.loadFromData(d.imagem)) {
            // The hidden label only carries the scaled photo to the button and is reused for the
            // next one. The ratio is kept, so 600 × 300 becomes 150 × 75.
            DBImage1->setPixmap(foto.scaled(150, 150, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            b->setAEnviarImagem2(DBImage1);
        }
    }
}

void Tform_buscar_produto_touch::Clicar_Grupo(int indice) {
    // The category is looked up by the caption on the button, so the text drawn by mostrarGrupos
    // has to remain the exact name; a blank caption is a spare button.
    const QString nome = bt_grupo[indice]->text().trimmed();
    if (nome.isEmpty()) return;
    p_categoria->setText(nome);
    nav_.Carregar_Produtos(nome);
    mostrarProdutos();
}

void Tform_buscar_produto_touch::Avancar_Grupo() {
    // Redraws only when the navigator reports a move. Paging the categories leaves the current
    // title and products as they are.
    if (nav_.Proxima_Pagina_Grupos()) mostrarGrupos();
}

void Tform_buscar_produto_touch::Retornar_Grupo() {
    if (nav_.Pagina_Anterior_Grupos()) mostrarGrupos();
}

void Tform_buscar_produto_touch::Avancar_Produto() {
    if (nav_.Proxima_Pagina_Produtos()) mostrarProdutos();
}

void Tform_buscar_produto_touch::Voltar_Produto() {
    if (nav_.Pagina_Anterior_Produtos()) mostrarProdutos();
}

void Tform_buscar_produto_touch::Clicar_Produto(int indice) {
    const QString codigo = BotaoTouch[indice]->Hint.trimmed();
    if (codigo.isEmpty()) return;
    Tform_sombra *s = Sombra(kSombraProduto);
    // Sombra may give no shade, so both the showing and the hiding are guarded.
    if (s) {
        s->show();
        s->definirOpacidade(255);
    }
    // The request must be in place before Abrir, which is given just the screen's name and a
    // parent and has no argument for the code.
    Pedido_Um_Produto() = {codigo, QStringLiteral("memo_obs.SetFocus")};
    Registro_Telas().Abrir(QStringLiteral("Tform_1produto"), this);
    if (s) s->hide();
    // Brings the picker back to the front for the next product. On a dialog that is still visible
    // show() sends no show event, so the category and page are kept.
    show();
    activateWindow();
}

void Tform_buscar_produto_touch::keyPressEvent(QKeyEvent *e) {
    // Enter is swallowed here so that QDialog does not press a default button; other keys, Esc
    // included, keep their usual effect.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(e);
}
