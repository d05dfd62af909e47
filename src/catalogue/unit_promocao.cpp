/*
 * Registers and deletes sale promotions: a window with a product side and a pizza side, seven day
 * boxes for each, and a grid of the stored promotions. bt_novoClick is the hub that reloads the
 * on/off switch, the grid, the pictures and the lists; it runs at first show, from its own button,
 * and after a save or a deletion. Button1Click gathers one side into a TPromocao and hands it to
 * Gravar_Promocao together with the switch. Pressing Enter on an unknown code opens the product
 * search, whose answer returns through Responder_Busca_Produto. Picture bytes are kept per side
 * beside their preview, and a bool `pizza` picks the side throughout.
 */
#include "catalogue/unit_promocao.h"

#include "catalogue/busca_produtos.h"
#include "catalogue/cadastro.h"
#include "catalogue/grupos.h"
#include "catalogue/imagens_produto.h"
#include "catalogue/pizzas.h"
#include "catalogue/promocoes.h"
#include "shell/banco/dm2.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/principal/registro_telas.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace {

// Encodes in memory: the buffer writes straight into b, so the picture picked in the search is
// stored as bytes like one read from a file. The caller rules out a null image first, since
// nothing would be written for it.
QByteArray bytesPng(const QImage &img) {
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

// Both tables and TPromocao::dias share one index, 0 for Monday to 6 for Sunday, so the order here
// decides which day is saved. kDiasNome holds the unaccented forms used in object names, for
// example "op_item_" + "terca".
const char *const kDiasTela[7] = {"Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado", "Domingo"};
const char *const kDiasNome[7] = {"segunda", "terca", "quarta", "quinta", "sexta", "sabado", "domingo"};

} // namespace

// Builds the window at fixed coordinates and wires the events, but reads no promotions; lists and
// grid stay empty until the first showEvent. The local lambdas create the controls as children of
// the window, which therefore deletes them.
Tform_promocao::Tform_promocao(QWidget *pai) : TFormCadastro(pai) {
    setObjectName(QStringLiteral("form_promocao"));
    setWindowTitle(QStringLiteral("Cadastro de Promoções"));
    setFixedSize(1000, 660);
    setStyleSheet(QStringLiteral("QDialog{background:white;border:1px solid #777;}"
                                 "QLabel,QCheckBox,QRadioButton{font:10pt 'Liberation Sans';color:#222;}"
                                 "QLineEdit,QComboBox{font:11pt 'Liberation Sans';border:1px solid #aaa;padding:1px;}"
                                 "QPushButton{font:bold 10pt 'Liberation Sans';}"
                                 "QTableWidget{font:10pt 'Liberation Sans';}"
                                 "QHeaderView::section{background:rgb(0,128,192);color:white;font:bold 9pt 'Liberation Sans';}"));
    auto *titulo = new QLabel(QStringLiteral("Cadastro de Promoções"), this);
    titulo->setGeometry(0, 0, 1000, 40);
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setStyleSheet(QStringLiteral("background:#7b1f1f;color:white;font:bold 14pt 'Liberation Sans';"));
    img_fechar = new QLabel(QStringLiteral("X"), this);
    img_fechar->setGeometry(962, 6, 30, 28);
    img_fechar->setAlignment(Qt::AlignCenter);
    img_fechar->setCursor(Qt::PointingHandCursor);
    img_fechar->setStyleSheet(QStringLiteral("background:transparent;color:white;font:bold 14pt 'Liberation Sans';"));
    img_fechar->installEventFilter(this);

    auto rotulo = [this](const QString &t, int x, int y, int w = 200) {
        auto *l = new QLabel(t, this);
        l->setGeometry(x, y, w, 20);
        return l;
    };
    // The caption sits at y and the box 20 pixels below it. The caption is at least 120 wide, so a
    // box of 100, such as the quantity, does not cut its own text short.
    auto caixa = [&](const QString &t, int x, int y, int w, const char *nome) {
        rotulo(t, x, y, std::max(w, 120));
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->setGeometry(x, y + 20, w, 28);
        return e;
    };
    auto lista = [&](const QString &t, int x, int y, int w, const char *nome) {
        rotulo(t, x, y, w);
        auto *c = new QComboBox(this);
        c->setObjectName(QLatin1String(nome));
        c->setGeometry(x, y + 20, w, 28);
        Lista_Fixa(c);
        return c;
    };
    auto imagem = [this](const char *nome, int x, int y) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(nome));
        l->setGeometry(x, y, 120, 100);
        l->setFrameShape(QFrame::Box);
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    auto botao = [this](const QString &t, const char *nome, int x, int y, int w, int h) {
        auto *b = new QPushButton(t, this);
        b->setObjectName(QLatin1String(nome));
        b->setGeometry(x, y, w, h);
        return b;
    };
    // Lays the days out four to a row, 112 pixels apart, rows 24 apart. Index 5 (Saturday) gives
    // column 5 % 4 = 1 and row 5 / 4 = 1, so it lands at x + 112, y + 24. The caller's array must
    // have seven places.
    auto dias = [this](QCheckBox **caixas, const char *prefixo, int x, int y) {
        for (int i = 0; i < 7; ++i) {
            caixas[i] = new QCheckBox(QString::fromUtf8(kDiasTela[i]), this);
            caixas[i]->setObjectName(QLatin1String(prefixo) + QLatin1String(kDiasNome[i]));
            caixas[i]->setGeometry(x + (i % 4) * 112, y + (i / 4) * 24, 108, 22);
        }
    };

    // Radio buttons with the same parent exclude one another unless they are grouped. Without this
    // group and the one for the status, choosing "Ativada" would uncheck the product or pizza
    // choice.
    auto *tipo = new QButtonGroup(this);
    op_produto = new QRadioButton(QStringLiteral("Adicionar produto ou digitação livre:"), this);
    op_produto->setObjectName(QStringLiteral("op_produto"));
    op_produto->setGeometry(16, 50, 460, 24);
    op_produto->setStyleSheet(QStringLiteral("font:bold 11pt 'Liberation Sans';"));
    op_pizza = new QRadioButton(QStringLiteral("Adicionar Pizza:"), this);
    op_pizza->setObjectName(QStringLiteral("op_pizza"));
    op_pizza->setGeometry(510, 50, 460, 24);
    op_pizza->setStyleSheet(QStringLiteral("font:bold 11pt 'Liberation Sans';"));
    tipo->addButton(op_produto);
    tipo->addButton(op_pizza);
    op_produto->setChecked(true);

    // ---- item
    edit_item_codigo = caixa(QStringLiteral("Código:"), 16, 80, 120, "edit_item_codigo");
    edit_item_descricao = caixa(QStringLiteral("Descrição:"), 146, 80, 200, "edit_item_descricao");
    edit_item_quant = caixa(QStringLiteral("Quantidade:"), 16, 132, 100, "edit_item_quant");
    edit_item_preco = caixa(QStringLiteral("Preço R$"), 126, 132, 110, "edit_item_preco");
    edit_item_obs = caixa(QStringLiteral("Obs. (Empty Text):"), 16, 184, 330, "edit_item_obs");
    img_item = imagem("img_item", 360, 84);
    bt_add_img_item = botao(QStringLiteral("Add."), "bt_add_img_item", 360, 190, 58, 28);
    bt_remove_img_item = botao(QStringLiteral("Remove"), "bt_remove_img_item", 422, 190, 58, 28);
    dias(op_item_dia, "op_item_", 16, 240);
    rotulo(QStringLiteral("Gatilho:"), 16, 292)->setStyleSheet(QStringLiteral("font:bold 10pt 'Liberation Sans';"));
    combo_item_tamanho = lista(QStringLiteral("Tamanho:"), 16, 312, 200, "combo_item_tamanho");
    combo_item_categoria = lista(QStringLiteral("Categoria:"), 226, 312, 250, "combo_item_categoria");

    // ---- pizza
    edit_pizza_descricao = caixa(QStringLiteral("Descrição:"), 510, 80, 330, "edit_pizza_descricao");
    edit_pizza_quant = caixa(QStringLiteral("Quantidade:"), 510, 132, 100, "edit_pizza_quant");
    edit_pizza_preco = caixa(QStringLiteral("Preço R$"), 620, 132, 110, "edit_pizza_preco");
    // Has no caption and stays hidden, yet the save reads it into the promotion's note and clears
    // it afterwards, so it must exist.
    edit_pizza_obs = new QLineEdit(this);
    edit_pizza_obs->setObjectName(QStringLiteral("edit_pizza_obs"));
    edit_pizza_obs->hide();
    img_pizza = imagem("img_pizza", 860, 84);
    Button2 = botao(QStringLiteral("Add."), "Button2", 860, 190, 58, 28);
    Button3 = botao(QStringLiteral("Remove"), "Button3", 922, 190, 58, 28);
    dias(op_pizza_dia, "op_pizza_", 510, 240);
    rotulo(QStringLiteral("Gatilho:"), 510, 292)->setStyleSheet(QStringLiteral("font:bold 10pt 'Liberation Sans';"));
    combo_pizza_tamanho = lista(QStringLiteral("Tamanho:"), 510, 312, 200, "combo_pizza_tamanho");
    combo_pizza_categoria = lista(QStringLiteral("Categoria:"), 720, 312, 260, "combo_pizza_categoria");
    rotulo(QStringLiteral("Ganhe:"), 510, 364)->setStyleSheet(QStringLiteral("font:bold 10pt 'Liberation Sans';"));
    combo_pizza_ganhe_tamanho = lista(QStringLiteral("Tamanho:"), 510, 384, 200, "combo_pizza_ganhe_tamanho");
    combo_pizza_ganhe_categoria = lista(QStringLiteral("Categoria:"), 720, 384, 260, "combo_pizza_ganhe_categoria");

    // ---- switch, buttons, grid
    rotulo(QStringLiteral("Status promoções:"), 16, 372, 150)->setStyleSheet(QStringLiteral("font:bold 10pt 'Liberation Sans';"));
    auto *status = new QButtonGroup(this);
    op_ativada = new QRadioButton(QStringLiteral("Ativada"), this);
    op_ativada->setObjectName(QStringLiteral("op_ativada"));
    op_ativada->setGeometry(16, 394, 100, 24);
    op_desativada = new QRadioButton(QStringLiteral("Desativada"), this);
    op_desativada->setObjectName(QStringLiteral("op_desativada"));
    op_desativada->setGeometry(120, 394, 120, 24);
    status->addButton(op_ativada);
    status->addButton(op_desativada);
    // Starting value only: bt_novoClick replaces it with the stored state, and it stands when that
    // read gives no value.
    op_ativada->setChecked(true);
    Button1 = botao(QStringLiteral("Gravar"), "Button1", 256, 380, 110, 40);
    bt_novo = botao(QStringLiteral("Novo"), "bt_novo", 372, 380, 110, 40);
    lb_redimensionando = rotulo(QStringLiteral("Redimensionando imagem. Aguarde . . ."), 16, 424, 400);
    lb_redimensionando->hide();
    img_sem_img = new QLabel(this);
    img_sem_img->setObjectName(QStringLiteral("img_sem_img"));
    img_sem_img->setPixmap(QPixmap::fromImage(Decodificar_Imagem(Imagem_Sem_Imagem()).value_or(QImage())));
    img_sem_img->hide();

    // The six columns must keep the order of the list built for each row in bt_novoClick; column 0
    // also carries the key used for deleting.
    DBGrid_Aguardando = new QTableWidget(0, 6, this);
    DBGrid_Aguardando->setObjectName(QStringLiteral("DBGrid_Aguardando"));
    DBGrid_Aguardando->setGeometry(16, 448, 968, 196);
    DBGrid_Aguardando->setHorizontalHeaderLabels({QStringLiteral("TIPO"), QStringLiteral("DIA"), QStringLiteral("DESCRICAO"),
                                                  QStringLiteral("TAMANHO"), QStringLiteral("QUANT"), QStringLiteral("PRECO")});
    DBGrid_Aguardando->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid_Aguardando->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One row at a time, because Excluir_Linha acts on the current row alone.
    DBGrid_Aguardando->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid_Aguardando->verticalHeader()->hide();
    DBGrid_Aguardando->setColumnWidth(1, 140);
    DBGrid_Aguardando->setColumnWidth(2, 360);
    DBGrid_Aguardando->setColumnWidth(3, 160);
    DBGrid_Aguardando->horizontalHeader()->setStretchLastSection(true);
    // Delete in the grid and Enter in the code box are handled in eventFilter, which sees these
    // keys only through these two registrations.
    DBGrid_Aguardando->installEventFilter(this);
    edit_item_codigo->installEventFilter(this);

    connect(Button1, &QPushButton::clicked, this, [this] { Proteger([this] { Button1Click(); }); });
    connect(bt_novo, &QPushButton::clicked, this, [this] { Proteger([this] { bt_novoClick(); }); });
    // The connections below copy this lambda, because the local is gone by the time a button is
    // clicked. Cancelling the file dialog gives an empty name and leaves the current picture as it
    // is.
    auto escolher = [this](bool pizza) {
        const QString a = QFileDialog::getOpenFileName(this, QStringLiteral("Selecione a imagem"), QString(),
                                                       QStringLiteral("Imagens (*.png *.bmp *.jpg *.jpeg);;Todos (*)"));
        if (!a.isEmpty()) Selecionar_Imagem(pizza, a);
    };
    connect(bt_add_img_item, &QPushButton::clicked, this, [this, escolher] { Proteger([&] { escolher(false); }); });
    connect(Button2, &QPushButton::clicked, this, [this, escolher] { Proteger([&] { escolher(true); }); });
    connect(bt_remove_img_item, &QPushButton::clicked, this, [this] { Remover_Imagem(false); });
    connect(Button3, &QPushButton::clicked, this, [this] { Remover_Imagem(true); });
    for (QLineEdit *e : {edit_item_quant, edit_item_preco, edit_pizza_quant, edit_pizza_preco}) Campo_Numerico(e);
}

// Loads on the first show only. A window can get further show events, for example after being
// minimised, and a reload then would put the placeholder over a picture already chosen. The flag
// is set before loading, so a show event arriving meanwhile does not start a second load.
void Tform_promocao::showEvent(QShowEvent *e) {
    TFormCadastro::showEvent(e);
    if (mostrado_) return;
    mostrado_ = true;
    Proteger([this] { bt_novoClick(); });
}

// Keeps the bytes exactly as given and decodes them just for the preview, so bytes that cannot be
// decoded leave a blank label but stay stored. The preview fits inside the label's frame: 120 x
// 100 less 2 is 118 x 98, so a 400 x 200 picture is drawn at 118 x 59.
void Tform_promocao::definirImagem(bool pizza, const QByteArray &bytes, bool padrao) {
    (pizza ? imgPizza_ : imgItem_) = bytes;
    (pizza ? padraoPizza_ : padraoItem_) = padrao;
    QLabel *l = pizza ? img_pizza : img_item;
    const QImage img = Decodificar_Imagem(bytes).value_or(QImage());
    l->setPixmap(img.isNull() ? QPixmap() : QPixmap::fromImage(img).scaled(l->size() - QSize(2, 2), Qt::KeepAspectRatio));
}

// Removing does not empty the side: it stores the placeholder's bytes and marks them as the
// default picture.
void Tform_promocao::Remover_Imagem(bool pizza) { definirImagem(pizza, Imagem_Sem_Imagem(), true); }

// A file that cannot be opened becomes an empty byte array and goes through the same decoding as
// the others. When decoding fails the user is told, false is returned and the side keeps its
// previous picture.
bool Tform_promocao::Selecionar_Imagem(bool pizza, const QString &arquivo) {
    QFile f(arquivo);
    const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    auto img = Decodificar_Imagem(bytes);
    if (!img) {
        dialogos().aviso(Mensagem_Imagem_Invalida(arquivo));
        return false;
    }
    (pizza ? img_pizza : img_item)->setToolTip(QString());
    // With this setting on, the bytes stored are a BMP of the normalised picture; with it off,
    // they are the file's own bytes, unchanged.
    if (Forcar_Img115()) {
        lb_redimensionando->show();
        // Draws the waiting label at once. The work below blocks the event loop, so an ordinary
        // update would come only after the label was hidden again.
        repaint();
        definirImagem(pizza, Bytes_Bmp(Normalizar_Imagem(*img)), false);
        lb_redimensionando->hide();
        return true;
    }
    definirImagem(pizza, bytes, false);
    return true;
}

// Refills a list while keeping the user's choice, matched by text because positions may shift.
// Entry 0 is the general choice passed in `primeira`; it is selected when nothing was chosen
// before or when the old name is gone. If "Grande" was selected and is no longer among the names,
// findText gives -1 and entry 0 is taken.
void Tform_promocao::preencherLista(QComboBox *c, const QString &primeira, const QStringList &nomes) {
    const QString antes = c->currentText();
    c->clear();
    c->addItem(primeira);
    c->addItems(nomes);
    const int i = antes.isEmpty() ? 0 : c->findText(antes);
    c->setCurrentIndex(i >= 0 ? i : 0);
}

// Brings the window back in line with the database. Typed text and day boxes are left alone, while
// both pictures return to the placeholder, also after a deletion. Button1Click clears the texts of
// the side it saved before calling this.
void Tform_promocao::bt_novoClick() {
    if (const auto ativa = Ler_Promocoes_Ativas()) (*ativa ? op_ativada : op_desativada)->setChecked(true);
    const auto linhas = Ler_Promocoes();
    // Shrinking the count drops surplus rows, and setItem deletes the cell it replaces, so
    // repeated reloads neither leave old lines nor pile up items.
    DBGrid_Aguardando->setRowCount(static_cast<int>(linhas.size()));
    for (int i = 0; i < DBGrid_Aguardando->rowCount(); ++i) {
        const TLinhaPromocao &l = linhas[static_cast<size_t>(i)];
        const QStringList t{l.tipo, l.dia, l.descricao, l.tamanho, l.quant.formatQ(2), l.preco.formatQ(2)};
        for (int c = 0; c < 6; ++c) {
            auto *item = new QTableWidgetItem(t[c]);
            if (c >= 4) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The record's key travels unseen in the first cell; Excluir_Linha reads it from
            // there, so this cell must exist in each row.
            if (c == 0) item->setData(Qt::UserRole, l.cd_desc);
            DBGrid_Aguardando->setItem(i, c, item);
        }
    }
    Remover_Imagem(false);
    Remover_Imagem(true);
    const QStringList categorias = Categorias_Pizza();
    const QStringList tamanhos = Nomes_Tamanhos();
    for (QComboBox *c : {combo_item_categoria, combo_pizza_categoria, combo_pizza_ganhe_categoria}) preencherLista(c, kTodasCategorias, categorias);
    for (QComboBox *c : {combo_item_tamanho, combo_pizza_tamanho}) preencherLista(c, kTodosTamanhosPromocao, tamanhos);
    // Filled apart from the other sizes because its first entry means the same size as the one
    // bought, not all sizes.
    preencherLista(combo_pizza_ganhe_tamanho, kMesmoTamanho, tamanhos);
}

// Saves one side per click. The order matters: choose the side, check day and description, fill in
// the numbers, write, and only then clear. A return before the write leaves what was typed on the
// screen.
void Tform_promocao::Button1Click() {
    const bool itemVazio = edit_item_descricao->text().trimmed().isEmpty();
    const bool pizzaVazia = edit_pizza_descricao->text().trimmed().isEmpty();
    // The description typed outweighs the radio button: with only the pizza description filled,
    // the pizza is saved even if the product option was checked. When both or neither are filled,
    // the radio button decides.
    if (itemVazio && !pizzaVazia) op_pizza->setChecked(true);
    else if (!itemVazio && pizzaVazia) op_produto->setChecked(true);
    const bool pizza = op_pizza->isChecked();
    QCheckBox *const *caixas = pizza ? op_pizza_dia : op_item_dia;
    TPromocao p;
    p.pizza = pizza;
    bool algum = false;
    for (int i = 0; i < 7; ++i) {
        p.dias[static_cast<size_t>(i)] = caixas[i]->isChecked();
        algum = algum || caixas[i]->isChecked();
    }
    // A promotion with no day is refused here, before the description is looked at.
    if (!algum) {
        dialogos().informacao(QStringLiteral("Marque o dia da promoção."));
        return;
    }
    // Checked before anything is written: a refused save leaves the switch as it was.
    QLineEdit *descricao = pizza ? edit_pizza_descricao : edit_item_descricao;
    if (descricao->text().trimmed().isEmpty()) {
        descricao->setFocus();
        return;
    }
    // A quantity that is not a number becomes 1 and a price 0, put in the boxes so that the values
    // read below are the ones shown. Both sides are filled in, and the side not being saved keeps
    // its 1 and 0, since only the saved side is cleared.
    for (QLineEdit *q : {edit_item_quant, edit_pizza_quant})
        if (!E_Numero(q->text().trimmed())) q->setText(QStringLiteral("1"));
    for (QLineEdit *v : {edit_item_preco, edit_pizza_preco})
        if (!E_Numero(v->text().trimmed())) v->setText(QStringLiteral("0"));
    p.descricao = descricao->text().trimmed();
    // Each branch sets just the fields its side has: the pizza has no product code, and the
    // product has no "Ganhe" size or category, so those stay as TPromocao starts them.
    if (pizza) {
        p.tamanho = combo_pizza_tamanho->currentText();
        p.categoria = combo_pizza_categoria->currentText();
        p.ganhe_tamanho = combo_pizza_ganhe_tamanho->currentText();
        p.ganhe_categoria = combo_pizza_ganhe_categoria->currentText();
        p.quant = Valor_Ou_Zero(edit_pizza_quant->text());
        p.preco = Valor_Ou_Zero(edit_pizza_preco->text());
        p.obs = edit_pizza_obs->text().trimmed();
    } else {
        p.tamanho = combo_item_tamanho->currentText();
        p.categoria = combo_item_categoria->currentText();
        p.codigo = edit_item_codigo->text().trimmed();
        p.quant = Valor_Ou_Zero(edit_item_quant->text());
        p.preco = Valor_Ou_Zero(edit_item_preco->text());
        p.obs = edit_item_obs->text().trimmed();
    }
    p.imagem = Imagem(pizza);
    // The switch is passed along with the promotion, so its state reaches the database through a
    // save and not when it is clicked. On false everything typed stays, ready for another try.
    if (!Gravar_Promocao(p, op_ativada->isChecked())) return;
    // Day boxes and lists keep their state, so the next promotion starts with the same days
    // marked.
    if (pizza) {
        for (QLineEdit *e : {edit_pizza_quant, edit_pizza_descricao, edit_pizza_obs, edit_pizza_preco}) e->clear();
    } else {
        for (QLineEdit *e : {edit_item_codigo, edit_item_descricao, edit_item_quant, edit_item_obs, edit_item_preco}) e->clear();
    }
    bt_novoClick();
}

// Runs on Enter in the code box, not on entering it. A code that Codigo_Numero_Digitado recognises
// is first rewritten in the box, and the lookup then uses the rewritten text. Both sides of the
// comparison are upper-cased, so "ab1" finds "AB1".
void Tform_promocao::edit_item_codigoEnter() {
    if (const auto codigo = Codigo_Numero_Digitado(edit_item_codigo->text())) edit_item_codigo->setText(*codigo);
    const QString codigo = edit_item_codigo->text().trimmed();
    // A product's code needs no search: its description is typed by hand.
    if (!Abrir_Consulta(QStringLiteral("select cd_produto from produtos where upper(codigo) = ?"), {codigo.toUpper()})->IsEmpty()) return;
    // The window is passed along so the search can answer it; the chosen product arrives in
    // Responder_Busca_Produto.
    Registro_Telas().Abrir(QStringLiteral("Tform_procurar_produtos"), this);
}

// Answers for any other mode are ignored. Despite the mode's name, it is the product side that is
// filled and selected, replacing the code, description and picture already there.
void Tform_promocao::Responder_Busca_Produto(const QString &modo, const TProdutoEscolhido &produto) {
    if (modo != kModoPromocaoPizza) return;
    op_produto->setChecked(true);
    edit_item_codigo->setText(produto.codigo);
    edit_item_descricao->setText(produto.nome);
    // A product without a picture that any decoder reads keeps the placeholder.
    if (produto.imagem.isNull()) Remover_Imagem(false);
    else definirImagem(false, bytesPng(produto.imagem), false);
    // Code and description are now filled, so the cursor goes to the quantity, the next thing to
    // type.
    Selecionar_Controle(edit_item_quant);
}

// Does nothing on an empty grid, with no current row (currentRow is -1) or with a row lacking its
// first cell, which holds the key. "Não" is the default answer, so a stray Enter does not delete.
// The reload afterwards takes the line off the grid.
void Tform_promocao::Excluir_Linha() {
    const int linha = DBGrid_Aguardando->currentRow();
    if (DBGrid_Aguardando->rowCount() == 0 || linha < 0 || !DBGrid_Aguardando->item(linha, 0)) return;
    if (!dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Confirma a exclusão?"))) return;
    Excluir_Promocao(DBGrid_Aguardando->item(linha, 0)->data(Qt::UserRole).toLongLong());
    bt_novoClick();
}

// Returning true ends the event here; whatever is not handled goes on to the base class, which has
// its own filter.
bool Tform_promocao::eventFilter(QObject *o, QEvent *e) {
    // The "X" is a label and has no click signal, so the mouse release stands in for it and closes
    // through reject().
    if (o == img_fechar && e->type() == QEvent::MouseButtonRelease) {
        reject();
        return true;
    }
    if (e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(e)->key();
        // Both the main Enter and the keypad one count. The key is swallowed because a dialog that
        // receives Enter can press its default button, which here could start a save.
        if (o == edit_item_codigo && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
            Proteger([this] { edit_item_codigoEnter(); });
            return true;
        }
        if (o == DBGrid_Aguardando && tecla == Qt::Key_Delete) {
            Proteger([this] { Excluir_Linha(); });
            return true;
        }
    }
    return TFormCadastro::eventFilter(o, e);
}
