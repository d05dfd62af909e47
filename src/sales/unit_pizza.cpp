/*
 * Runs the pizza order as five nested modal steps: size, number of flavours (only when the
 * settings ask for it), flavours, extras, then quantity and note. Each step opens the next from
 * its Avancar and stays alive beneath it, so going back returns to the earlier dialog with its
 * state. The steps share the single Pedido_Pizza(), where choices, sums and the destination live.
 * Finalizar in the last step delivers the pizza, and its acceptance then closes the open steps one
 * after another until Lancar_Pizza returns true.
 */
#include "sales/unit_pizza.h"

#include "sales/mapa_mesas.h"
#include "sales/unit_dialogos_salao.h"
#include "shell/banco/erro_banco.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kAtencao = QStringLiteral("ATENÇÃO");
// Step 1 sits over the caller's overlay 2, steps 2 to 4 over overlay 3, step 5 over overlay 4.
constexpr int kSombraTamanho = 2;
constexpr int kSombraPassos = 3;
constexpr int kSombraFim = 4;
constexpr int kOpaco = 255;

bool ehEnter(const QKeyEvent *e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }
// Ctrl+Enter is kept apart from plain Enter, which picks a row or searches in the flavour and
// extras steps; with Ctrl it advances like F7.
bool ctrlEnter(const QKeyEvent *e) { return ehEnter(e) && (e->modifiers() & Qt::ControlModifier); }

// With auto-default off, Enter on a focused button is not a click but goes on to the dialog's
// keyPressEvent, where the step decides what Enter means.
QPushButton *botao(const QString &texto, QWidget *pai) {
    auto *b = new QPushButton(texto, pai);
    b->setAutoDefault(false);
    b->setMinimumHeight(44);
    return b;
}

QLabel *rotulo(const QString &texto, QWidget *pai, int tamanho = 12, bool negrito = false) {
    auto *l = new QLabel(texto, pai);
    QFont f = l->font();
    f.setPointSize(tamanho);
    f.setBold(negrito);
    l->setFont(f);
    return l;
}

QTableWidget *lista(QWidget *pai, const QStringList &titulos) {
    auto *g = new QTableWidget(0, titulos.size(), pai);
    g->setHorizontalHeaderLabels(titulos);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setWordWrap(true);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setFixedHeight(30);
    QFont f = g->font();
    f.setPointSize(13);
    g->setFont(f);
    return g;
}

void acrescentar(QPlainTextEdit *memo, const QString &linha) { memo->appendPlainText(linha); }

} // namespace

// Resets the shared order before anything reads it, then points it at the caller's destination.
// The order holds only a pointer to destino, so it is cleared before returning; Finalizar does
// nothing while it is null. True means the pizza was delivered, false that the operator backed out
// or that no size is registered.
bool Lancar_Pizza(TDestinoPizza &destino, QWidget *pai) {
    Reiniciar_Pedido_Pizza();
    TPedidoPizza &p = Pedido_Pizza();
    p.Modulo_Pizza = destino.Modulo_Pizza();
    p.Destino = &destino;
    bool entregue = false;
    if (Tamanhos_Pizza().isEmpty()) {
        dialogos().aviso(QStringLiteral("Nenhum tamanho de pizza cadastrado.\rCadastre os tamanhos antes de lançar uma pizza."), kAtencao);
    } else {
        Tform_tamanho f(pai);
        entregue = Exibir_Sobre_Sombra(f, kSombraTamanho, kOpaco) == QDialog::Accepted;
    }
    Pedido_Pizza().Destino = nullptr;
    return entregue;
}

// ---------------------------------------------------------------- progress picture

void TImagemProgresso::Definir(const QString &nome) {
    // An empty name clears the picture, because paintEvent then draws nothing.
    nome_ = nome;
    update();
}

// Draws a pizza cut into n slices with the first k filled, both read from the picture's name.
// "img_3sabor_2" loses its first four characters and splits at "sabor_" into "3" and "2", giving
// two filled slices of three. A name that does not split in two keeps n = 1 and k = 1, a whole
// filled disc.
void TImagemProgresso::paintEvent(QPaintEvent *) {
    if (nome_.isEmpty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Four pixels are held back so that the two-pixel outline is not cut at the edge: a 140 by 140
    // widget gives a circle of 136 placed at 2, 2.
    const int lado = std::min(width(), height()) - 4;
    const QRectF r((width() - lado) / 2.0, (height() - lado) / 2.0, lado, lado);
    p.setPen(QPen(QColor(120, 60, 0), 2));
    p.setBrush(QColor(245, 222, 179));
    p.drawEllipse(r);
    int n = 1, k = 1;
    // The finished name must skip the parsing: it would split into "" and "concluido", make n zero
    // and leave the disc unfilled.
    if (nome_ != QLatin1String("img_sabor_concluido")) {
        const QStringList partes = nome_.mid(4).split(QStringLiteral("sabor_"));
        if (partes.size() == 2) {
            n = partes[0].toInt();
            k = partes[1].toInt();
        }
    }
    // Guards the division below, as toInt gives 0 for a part that is not a number.
    if (n < 1) return;
    p.setBrush(QColor(200, 40, 20));
    // Qt measures pie angles in sixteenths of a degree, counter-clockwise from three o'clock. With
    // n = 3 a slice is 5760 / 3 = 1920, or 120 degrees; starting at 90 * 16 puts the first at the
    // top, and the negative span makes them run clockwise.
    const int fatia = 360 * 16 / n;
    for (int i = 0; i < k && i < n; ++i) p.drawPie(r, 90 * 16 - i * fatia, -fatia);
    p.setBrush(Qt::NoBrush);
    // The outlines go over the filled slices and also mark the ones still to come. A single slice
    // is left out, since its pie would show a needless radius line.
    for (int i = 0; i < n && n > 1; ++i) p.drawPie(r, 90 * 16 - i * fatia, -fatia);
}

// ---------------------------------------------------------------- step 1

Tform_tamanho::Tform_tamanho(QWidget *pai) : QDialog(pai) {
    setWindowTitle(QStringLiteral("Tamanho da pizza"));
    auto *l = new QVBoxLayout(this);
    l->addWidget(rotulo(QStringLiteral("Selecione o tamanho da pizza"), this, 16, true));
    combo_tamanho = new QComboBox(this);
    combo_tamanho->setObjectName(QStringLiteral("combo_tamanho"));
    QFont f = combo_tamanho->font();
    f.setPointSize(16);
    combo_tamanho->setFont(f);
    combo_tamanho->setMinimumHeight(44);
    l->addWidget(combo_tamanho);
    lb_fatias = rotulo(QString(), this, 14);
    lb_sabores = rotulo(QString(), this, 14);
    l->addWidget(lb_fatias);
    l->addWidget(lb_sabores);
    auto *b = new QHBoxLayout;
    bt_voltar = botao(QStringLiteral("Voltar"), this);
    bt_avancar = botao(QStringLiteral("Avançar (F7)"), this);
    b->addWidget(bt_voltar);
    b->addWidget(bt_avancar);
    l->addLayout(b);
    setMinimumSize(480, 280);
    connect(combo_tamanho, &QComboBox::currentIndexChanged, this, [this] { Atualizar_Rotulos(); });
    connect(bt_avancar, &QPushButton::clicked, this, [this] { Avancar(); });
    connect(bt_voltar, &QPushButton::clicked, this, &QDialog::reject);
}

// Each showing starts a fresh pizza, so the flavours and extras of the shared order are emptied
// before the sizes are listed.
void Tform_tamanho::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    Pedido_Pizza().Client_Pizza.clear();
    Pedido_Pizza().Client_Adicionais.clear();
    // Filling the box changes its index, which would read the labels from the database along the
    // way; with the signals blocked they are read once, by the call below.
    const QSignalBlocker bloqueio(combo_tamanho);
    combo_tamanho->clear();
    combo_tamanho->addItems(Tamanhos_Pizza());
    if (combo_tamanho->count() > 0) combo_tamanho->setCurrentIndex(0);
    Atualizar_Rotulos();
    combo_tamanho->setFocus();
}

void Tform_tamanho::Atualizar_Rotulos() {
    try {
        const auto r = Rotulos_Tamanho(combo_tamanho->currentText());
        if (!r) return;
        lb_fatias->setText(r->fatias);
        lb_sabores->setText(r->sabores);
    } catch (const ErroBanco &) {
        // The labels keep what they showed; the advance reads the size again.
    }
}

// Checks the size, then opens the following steps from here. A refused size shows its message and
// keeps this dialog open. The texts of the flavour step are set only after the flavour-count
// dialog has closed, because that dialog may replace Qtd_Sabores.
void Tform_tamanho::Avancar() {
    const QString erro = Avancar_Tamanho(combo_tamanho->currentText());
    if (!erro.isEmpty()) {
        dialogos().aviso(erro, kAtencao);
        return;
    }
    TPedidoPizza &p = Pedido_Pizza();
    if (Ini_Ligada(Ini_Configuracoes(), kIni_PEDIR_QUANTOS_SABORES)) {
        Tform_quantos_sabores q(this);
        // The result is not needed: a click on a number writes Qtd_Sabores, and closing the dialog
        // otherwise leaves the value it had.
        Exibir_Sobre_Sombra(q, kSombraPassos, kOpaco);
    }
    Tform_pizza f(this);
    f.Label1->setText(QStringLiteral("Escolha ") + Texto_Sabores(p.Qtd_Sabores.toInt()) + QStringLiteral(": PIZZA ") + p.Tamanho_Escolhido);
    f.Label4->setText(Texto_Faltam(p.Qtd_Sabores.toInt()));
    f.lb_fatias->setText(p.Fatias);
    Exibir_Sobre_Sombra(f, kSombraPassos, kOpaco);
    // Finalizada is true only after the later steps were accepted, so the whole order closes.
    // Otherwise the operator came back, and the size can be chosen again.
    if (f.Finalizada()) {
        accept();
        return;
    }
    combo_tamanho->setFocus();
}

void Tform_tamanho::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_F7 || ehEnter(e)) {
        Avancar();
        return;
    }
    QDialog::keyPressEvent(e);
}

// ---------------------------------------------------------------- step 2

Tform_quantos_sabores::Tform_quantos_sabores(QWidget *pai) : QDialog(pai) {
    setWindowTitle(QStringLiteral("Quantos Sabores?"));
    auto *l = new QVBoxLayout(this);
    l->addWidget(rotulo(QStringLiteral("Quantos Sabores?"), this, 16, true));
    for (int i = 0; i < 4; ++i) {
        botoes[i] = new QPushButton(QString::number(i + 1), this);
        botoes[i]->setObjectName(QStringLiteral("bt_%1").arg(i + 1));
        botoes[i]->setMinimumHeight(56);
        botoes[i]->setAutoDefault(true);
        QFont f = botoes[i]->font();
        f.setPointSize(18);
        botoes[i]->setFont(f);
        l->addWidget(botoes[i]);
        // The caption is the value: the button marked 3 stores "3". The index is captured by copy
        // because i is gone by the time of the click.
        connect(botoes[i], &QPushButton::clicked, this, [this, i] {
            Pedido_Pizza().Qtd_Sabores = botoes[i]->text();
            accept();
        });
    }
    setMinimumWidth(320);
}

// Focuses the button that matches the count already in the order, so a plain Enter keeps it. A
// count outside 1 to 4 matches none.
void Tform_quantos_sabores::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    for (QPushButton *b : botoes)
        if (b->text() == Pedido_Pizza().Qtd_Sabores.trimmed()) {
            b->setDefault(true);
            b->setFocus();
        }
}

// ---------------------------------------------------------------- step 3

Tform_pizza::Tform_pizza(QWidget *pai) : QDialog(pai) {
    setWindowTitle(QStringLiteral("Sabores"));
    // A new dialog is built on each advance from the size step, so flavours picked in an earlier
    // pass must not carry over.
    Pedido_Pizza().Client_Pizza.clear();
    auto *l = new QGridLayout(this);
    Label1 = rotulo(QString(), this, 16, true);
    Label4 = rotulo(QString(), this, 14, true);
    Label4->setStyleSheet(QStringLiteral("color:#b00000;"));
    lb_fatias = rotulo(QString(), this, 12);
    l->addWidget(Label1, 0, 0, 1, 2);
    l->addWidget(Label4, 1, 0);
    l->addWidget(lb_fatias, 1, 1);
    combo_categoria = new QComboBox(this);
    combo_categoria->setObjectName(QStringLiteral("combo_categoria"));
    // A list that drops below its box, never one laid over it: a store's long category list,
    // laid over the box, ran past the window's edges.
    combo_categoria->setStyleSheet(QStringLiteral("QComboBox{combobox-popup:0;}"));
    combo_categoria->installEventFilter(this);
    edit_sabor = new QLineEdit(this);
    edit_sabor->setObjectName(QStringLiteral("edit_sabor"));
    edit_sabor->setPlaceholderText(QStringLiteral("Buscar sabor por nome ou código"));
    edit_sabor->installEventFilter(this);
    auto *busca = new QHBoxLayout;
    busca->addWidget(combo_categoria, 1);
    busca->addWidget(edit_sabor, 2);
    l->addLayout(busca, 2, 0, 1, 2);
    DBGrid_Aguardando = lista(this, {QStringLiteral("Sabores")});
    DBGrid_Aguardando->setObjectName(QStringLiteral("DBGrid_Aguardando"));
    DBGrid_Aguardando->horizontalHeader()->setStretchLastSection(true);
    DBGrid_Aguardando->installEventFilter(this);
    l->addWidget(DBGrid_Aguardando, 3, 0, 3, 1);
    Image1 = new TImagemProgresso(this);
    Image1->setFixedSize(140, 140);
    l->addWidget(Image1, 3, 1, Qt::AlignHCenter);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    l->addWidget(Memo1, 4, 1);
    lb_preco = rotulo(QStringLiteral("R$ 0,00"), this, 20, true);
    l->addWidget(lb_preco, 5, 1);
    auto *b = new QHBoxLayout;
    bt_voltar = botao(QStringLiteral("Voltar"), this);
    bt_novo = botao(QStringLiteral("Novo"), this);
    bt_avancar = botao(QStringLiteral("Avançar (F7)"), this);
    b->addWidget(bt_voltar);
    b->addWidget(bt_novo);
    b->addWidget(bt_avancar);
    l->addLayout(b, 6, 0, 1, 2);
    l->setColumnStretch(0, 3);
    l->setColumnStretch(1, 2);
    setMinimumSize(900, 620);

    // The activated signal fires only for the operator's own choice, not when code changes the
    // index. That is why showEvent calls Listar_Categoria itself.
    connect(combo_categoria, &QComboBox::activated, this, [this] { Listar_Categoria(); });
    // The textEdited signal ignores setText, so the code that Listar_Codigo writes back does not
    // start a search by name.
    connect(edit_sabor, &QLineEdit::textEdited, this, [this] { Listar_Nome(); });
    connect(DBGrid_Aguardando, &QTableWidget::cellDoubleClicked, this, [this](int linha, int) { Escolher(linha); });
    connect(bt_novo, &QPushButton::clicked, this, [this] { Novo(); });
    connect(bt_voltar, &QPushButton::clicked, this, [this] { Voltar(); });
    connect(bt_avancar, &QPushButton::clicked, this, [this] { Avancar(); });
}

void Tform_pizza::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    Iniciar_Sabores();
    combo_categoria->clear();
    combo_categoria->addItems(Categorias_Sabores());
    if (combo_categoria->count() > 0) {
        combo_categoria->setCurrentIndex(0);
        Listar_Categoria();
    }
    lb_preco->setText(QStringLiteral("R$ 0,00"));
    edit_sabor->setFocus();
}

// The list is kept in linhas_ in the same order as the table rows, because Escolher turns a row
// number back into a flavour. Change both together, or a click would pick the wrong one. The first
// row is selected so that Down and then Enter can take the top result from the search box.
void Tform_pizza::mostrar(std::vector<TSaborLista> linhas) {
    linhas_ = std::move(linhas);
    DBGrid_Aguardando->setRowCount(static_cast<int>(linhas_.size()));
    for (int i = 0; i < static_cast<int>(linhas_.size()); ++i) {
        // Carriage returns become line feeds, which break the lines within the cell.
        DBGrid_Aguardando->setItem(i, 0, new QTableWidgetItem(Texto_Linha_Sabor(linhas_[i]).replace(QChar(13), QChar(10))));
        DBGrid_Aguardando->setRowHeight(i, 100);
    }
    if (!linhas_.empty()) DBGrid_Aguardando->selectRow(0);
}

void Tform_pizza::Listar_Categoria() {
    mostrar(Sabores_Categoria(combo_categoria->currentText(), Pedido_Pizza().Tamanho_Escolhido));
}

void Tform_pizza::Listar_Nome() {
    try {
        mostrar(Sabores_Nome(edit_sabor->text(), Pedido_Pizza().Tamanho_Escolhido));
    } catch (const ErroBanco &) {
        // The list stays as it was; the next keystroke searches again.
    }
}

// Runs on Enter in the search box. Text that is not a number is left alone, because the list
// already follows the name as it is typed. The box then shows the code handed back by the search,
// selected so that the next entry replaces it.
void Tform_pizza::Listar_Codigo() {
    if (!E_Numero(edit_sabor->text().trimmed())) return;
    QString codigo;
    mostrar(Sabores_Codigo(edit_sabor->text(), Pedido_Pizza().Tamanho_Escolhido, &codigo));
    edit_sabor->setText(codigo);
    edit_sabor->selectAll();
}

// Hands the row to Escolher_Sabor and shows what it returns: flavours missing, picture, memo line
// and price. A row outside the list is ignored, which covers Enter on an empty table, where the
// current row is -1. A choice that is not accepted changes nothing on the screen.
void Tform_pizza::Escolher(int linha) {
    if (linha < 0 || linha >= static_cast<int>(linhas_.size())) return;
    const TEscolhaSabor r = Escolher_Sabor(linhas_[linha], Regra_Preco_Pizza());
    if (!r.aceita) return;
    Label4->setText(r.faltam);
    if (!r.imagem.isEmpty()) Image1->Definir(r.imagem);
    acrescentar(Memo1, r.linhaMemo);
    lb_preco->setText(r.preco);
    edit_sabor->selectAll();
    edit_sabor->setFocus();
    if (r.completa) {
        // Hiding the label is more than display: Avancar takes a hidden Label4 as the sign that
        // the flavours are complete, so it must be hidden before the question. Answering no leaves
        // it hidden, and the operator may still advance or start over with Novo.
        Label4->hide();
        if (dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Todos sabores estão corretos?"), kAtencao)) Avancar();
    }
}

// Starts the flavours over without leaving the dialog. Showing Label4 again is what blocks Avancar
// until the new set is complete.
void Tform_pizza::Novo() {
    Iniciar_Sabores();
    lb_preco->setText(QStringLiteral("R$ 0,00"));
    Image1->Definir(QString());
    Memo1->clear();
    Label4->setText(Texto_Faltam(Pedido_Pizza().Qtd_Sabores.toInt()));
    Label4->show();
}

// Used by the button and by Escape, so that both clear the flavours' extra sum before returning to
// the size step.
void Tform_pizza::Voltar() {
    Pedido_Pizza().Soma_Adicional_Sabores = Currency{};
    reject();
}

void Tform_pizza::Avancar() {
    // Tests the label's own hidden state, not its visibility, which would also be false whenever
    // the window itself is not on screen.
    if (!Label4->isHidden()) return;
    // The price of the chosen flavours is worked out here and given to the extras step as its
    // fixed base.
    Tform_adicionais_pizza f(Valor_Pizza_Sabores(), this);
    if (Exibir_Sobre_Sombra(f, kSombraPassos, kOpaco) == QDialog::Accepted) {
        // Set before accept() because the size step asks Finalizada, not the result of exec(). If
        // the extras step is cancelled, this dialog stays open with its flavours.
        finalizada_ = true;
        accept();
    }
}

// Escape is caught here so that it goes through Voltar; the default handling would reject without
// clearing the sum.
void Tform_pizza::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        Voltar();
        return;
    }
    if (e->key() == Qt::Key_F7 || ctrlEnter(e)) {
        Avancar();
        return;
    }
    if (ehEnter(e)) return;  // Enter belongs to the search box and the list
    QDialog::keyPressEvent(e);
}

// Sees the keys of the category box, the search box and the list before they do; returning true
// keeps a key from going further. Anything not claimed is passed on.
bool Tform_pizza::eventFilter(QObject *alvo, QEvent *e) {
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(alvo, e);
    auto *k = static_cast<QKeyEvent *>(e);
    // Let through so that it travels up to keyPressEvent and advances, instead of being taken for
    // the plain Enter handled below.
    if (ctrlEnter(k)) return false;
    // Swallowed so that Down does not switch the category, which would reload the list.
    if (alvo == combo_categoria && k->key() == Qt::Key_Down) return true;
    if (alvo == edit_sabor) {
        if (k->key() == Qt::Key_Down) {
            DBGrid_Aguardando->setFocus();
            return true;
        }
        if (ehEnter(k)) {
            Listar_Codigo();
            return true;
        }
    }
    if (alvo == DBGrid_Aguardando && ehEnter(k)) {
        Escolher(DBGrid_Aguardando->currentRow());
        return true;
    }
    return QDialog::eventFilter(alvo, e);
}

// ---------------------------------------------------------------- step 4

Tform_adicionais_pizza::Tform_adicionais_pizza(Currency valorPizza, QWidget *pai) : QDialog(pai), valorPizza_(valorPizza), total_(valorPizza) {
    setWindowTitle(QStringLiteral("Adicionais"));
    // The extras start from scratch each time this step is built, so going back to the flavours
    // and advancing again does not keep earlier ones.
    Iniciar_Bordas();
    auto *l = new QGridLayout(this);
    l->addWidget(rotulo(QStringLiteral("Buscar:"), this, 14, true), 0, 0);
    edit_busca = new QLineEdit(this);
    edit_busca->setObjectName(QStringLiteral("edit_busca"));
    edit_busca->installEventFilter(this);
    l->addWidget(edit_busca, 0, 1);
    DBGrid1 = lista(this, {QStringLiteral("Adicionais"), QStringLiteral("Valor R$ ")});
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    DBGrid1->installEventFilter(this);
    l->addWidget(DBGrid1, 1, 0, 4, 2);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    l->addWidget(Memo1, 1, 2);
    const QString v = Texto_Valor(valorPizza);
    lb_valor_pizza = rotulo(QStringLiteral("Valor Pizza R$ ") + v, this, 14);
    // The tooltips of the three value labels carry the bare amount, without the caption; Escolher
    // updates them along with the texts.
    lb_valor_pizza->setToolTip(v);
    lb_adicional = rotulo(QStringLiteral("Valor adicional R$ 0,00"), this, 14);
    lb_adicional->setToolTip(QStringLiteral("0,00"));
    lb_valor_total = rotulo(QStringLiteral("Valor Total R$ ") + v, this, 18, true);
    lb_valor_total->setToolTip(v);
    l->addWidget(lb_valor_pizza, 2, 2);
    l->addWidget(lb_adicional, 3, 2);
    l->addWidget(lb_valor_total, 4, 2);
    auto *b = new QHBoxLayout;
    bt_voltar = botao(QStringLiteral("Voltar"), this);
    bt_avancar = botao(QStringLiteral("Avançar (F7)"), this);
    b->addWidget(bt_voltar);
    b->addWidget(bt_avancar);
    l->addLayout(b, 5, 0, 1, 3);
    l->setColumnStretch(1, 3);
    l->setColumnStretch(2, 2);
    setMinimumSize(860, 560);
    connect(edit_busca, &QLineEdit::textEdited, this, [this] {
        try {
            Listar();
        } catch (const ErroBanco &) {
            // The list stays as it was.
        }
    });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int linha, int) { Escolher(linha); });
    connect(bt_avancar, &QPushButton::clicked, this, [this] { Avancar(); });
    connect(bt_voltar, &QPushButton::clicked, this, &QDialog::reject);
}

void Tform_adicionais_pizza::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // Reset to match the labels, which start with 0,00 in extras and a total equal to the pizza's
    // price.
    Pedido_Pizza().Soma_Bordas = Currency{};
    Listar();
    edit_busca->setFocus();
}

// Reloads linhas_ and the table together, so that a table row is also its index in linhas_. An
// empty search box is passed on as it is.
void Tform_adicionais_pizza::Listar() {
    linhas_ = Bordas_Pizza(edit_busca->text());
    DBGrid1->setRowCount(static_cast<int>(linhas_.size()));
    for (int i = 0; i < static_cast<int>(linhas_.size()); ++i) {
        DBGrid1->setItem(i, 0, new QTableWidgetItem(linhas_[i].borda));
        auto *valor = new QTableWidgetItem(Texto_Valor(linhas_[i].preco));
        valor->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        DBGrid1->setItem(i, 1, valor);
        DBGrid1->setRowHeight(i, 50);
    }
    if (!linhas_.empty()) DBGrid1->selectRow(0);
}

// Escolher_Borda must run before Soma_Bordas is read, as the labels show the sum after this
// choice. The memo gets the line it returns.
void Tform_adicionais_pizza::Escolher(int linha) {
    if (linha < 0 || linha >= static_cast<int>(linhas_.size())) return;
    acrescentar(Memo1, Escolher_Borda(linhas_[linha]));
    const Currency soma = Pedido_Pizza().Soma_Bordas;
    lb_adicional->setText(QStringLiteral("Valor adicional R$ ") + Texto_Valor(soma));
    lb_adicional->setToolTip(Texto_Valor(soma));
    // Computed again from the fixed pizza price instead of being added to the old total, so
    // nothing is counted twice: 50,00 with extras summing 8,00 gives 58,00, and with 12,00 gives
    // 62,00.
    total_ = soma + valorPizza_;
    lb_valor_total->setText(QStringLiteral("Valor total R$ ") + Texto_Valor(total_));
    lb_valor_total->setToolTip(Texto_Valor(total_));
    edit_busca->selectAll();
    edit_busca->setFocus();
}

// Writes the unit price into the order before the last step opens, since delivery happens inside
// that step. With no extras chosen, total_ is still the pizza's own price. Backing out of the last
// step returns here, and the price is written again on the next advance.
void Tform_adicionais_pizza::Avancar() {
    Pedido_Pizza().Valor_Unitario_Pizza = Texto_Valor(total_);
    Tform_pizza_fim f(this);
    if (Exibir_Sobre_Sombra(f, kSombraFim, kOpaco) == QDialog::Accepted) accept();
}

void Tform_adicionais_pizza::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_F7 || ctrlEnter(e)) {
        Avancar();
        return;
    }
    // Swallowed, so QDialog does not act on a plain Enter that the list did not take.
    if (ehEnter(e)) return;
    QDialog::keyPressEvent(e);
}

bool Tform_adicionais_pizza::eventFilter(QObject *alvo, QEvent *e) {
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(alvo, e);
    auto *k = static_cast<QKeyEvent *>(e);
    if (ctrlEnter(k)) return false;
    if (alvo == edit_busca && k->key() == Qt::Key_Down) {
        DBGrid1->setFocus();
        return true;
    }
    if (alvo == DBGrid1 && ehEnter(k)) {
        Escolher(DBGrid1->currentRow());
        return true;
    }
    return QDialog::eventFilter(alvo, e);
}

// ---------------------------------------------------------------- step 5

Tform_pizza_fim::Tform_pizza_fim(QWidget *pai) : QDialog(pai) {
    setWindowTitle(QStringLiteral("Finalizar pizza"));
    auto *l = new QGridLayout(this);
    l->addWidget(rotulo(QStringLiteral("Quantidade:"), this, 14, true), 0, 0);
    edit_quantidade = new QLineEdit(QStringLiteral("1"), this);
    edit_quantidade->setObjectName(QStringLiteral("edit_quantidade"));
    // Read-only, so the quantity changes only through Somar.
    edit_quantidade->setReadOnly(true);
    edit_quantidade->setAlignment(Qt::AlignCenter);
    QFont f = edit_quantidade->font();
    f.setPointSize(18);
    edit_quantidade->setFont(f);
    bt_mais = new QToolButton(this);
    bt_mais->setArrowType(Qt::UpArrow);
    bt_menos = new QToolButton(this);
    bt_menos->setArrowType(Qt::DownArrow);
    auto *q = new QHBoxLayout;
    q->addWidget(edit_quantidade);
    q->addWidget(bt_menos);
    q->addWidget(bt_mais);
    l->addLayout(q, 0, 1);
    l->addWidget(rotulo(QStringLiteral("Observação:"), this, 14, true), 1, 0, 1, 2);
    memo_obs = new QPlainTextEdit(this);
    memo_obs->setObjectName(QStringLiteral("memo_obs"));
    memo_obs->installEventFilter(this);
    l->addWidget(memo_obs, 2, 0, 1, 2);
    auto *b = new QHBoxLayout;
    bt_voltar = botao(QStringLiteral("Voltar"), this);
    bt_finalizar = botao(QStringLiteral("Finalizar (F7)"), this);
    b->addWidget(bt_voltar);
    b->addWidget(bt_finalizar);
    l->addLayout(b, 3, 0, 1, 2);
    setMinimumSize(520, 360);
    connect(bt_mais, &QToolButton::clicked, this, [this] { Somar(1); });
    connect(bt_menos, &QToolButton::clicked, this, [this] { Somar(-1); });
    connect(bt_finalizar, &QPushButton::clicked, this, [this] { Finalizar(); });
    connect(bt_voltar, &QPushButton::clicked, this, &QDialog::reject);
}

void Tform_pizza_fim::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    memo_obs->setFocus();
}

// Steps the quantity and never lets it fall below 1: from 3 a step of -1 gives 2, from 1 it does
// nothing. Text that is not a number reads as 0 and is raised to 1 first.
void Tform_pizza_fim::Somar(int passo) {
    const int atual = std::max(1, edit_quantidade->text().toInt());
    if (passo < 0 && atual <= 1) return;
    edit_quantidade->setText(QString::number(atual + passo));
}

// Delivers the pizza to the destination set by Lancar_Pizza. The message and the outcome are
// looked at separately, so a warning can come with either. When the pizza is not delivered, the
// dialog stays open with quantity and note intact for another try; when it is, accept() starts the
// closing of the earlier steps.
void Tform_pizza_fim::Finalizar() {
    TDestinoPizza *destino = Pedido_Pizza().Destino;
    if (!destino) return;
    const TResultadoPizza r = Entregar_Pizza(*destino, edit_quantidade->text(), memo_obs->toPlainText());
    if (!r.mensagem.isEmpty()) dialogos().aviso(r.mensagem, kAtencao);
    if (r.entregue) accept();
}

void Tform_pizza_fim::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_F7 || ctrlEnter(e)) {
        Finalizar();
        return;
    }
    if (e->key() == Qt::Key_Escape) return;  // only "Voltar" leaves the last step
    QDialog::keyPressEvent(e);
}

// The note has the focus from the start, so its keys are caught first. Up and Down change the
// quantity instead of moving the cursor, while F7 and Ctrl+Enter finish from inside the note. A
// plain Enter is not claimed and still breaks the line.
bool Tform_pizza_fim::eventFilter(QObject *alvo, QEvent *e) {
    if (alvo == memo_obs && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
            Somar(k->key() == Qt::Key_Up ? 1 : -1);
            return true;
        }
        if (k->key() == Qt::Key_F7 || ctrlEnter(k)) {
            Finalizar();
            return true;
        }
    }
    return QDialog::eventFilter(alvo, e);
}
