/*
 * Loads one product by its code, takes a quantity and an observation, and hands the finished line
 * to the order screen behind destino_. The code field is the centre: typing plus Enter, the
 * on-screen keyboard and the product search each fill it and then run Chamar_Produto, which only
 * updates the display. Confirming reads the product again by that code, so the displayed name and
 * price are never the source of what is sent. Key presses in the three input fields pass through
 * the event filter first, so the dialog's shortcuts win over normal editing keys.
 */
#include "sales_documents/unit_procurar_1produto.h"

#include "catalogue/busca_produtos.h"
#include "sales/preco_venda.h"
#include "sales/produto_touch.h"
#include "sales_documents/pedido_venda.h"
#include "shell/banco/dm2.h"
#include "shell/comum/canais_dialogos.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/controles/unit_sombra.h"
#include "shell/controles/unit_teclado_alfa.h"
#include "shell/controles/unit_valor_invalido.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/principal/registro_telas.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

bool enter(const QKeyEvent *k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

struct TProdutoUm {
    QString codigo, nome, descricao;
    Currency venda;
    QByteArray imagem;
};

// Looks a product up by code; a blank code gives nullopt without a query, and so does a code with
// no row. Both Chamar_Produto and bt_novoClick depend on this one lookup, so what is shown and
// what is sent follow the same matching rule.
std::optional<TProdutoUm> produto(const QString &codigo) {
    if (codigo.trimmed().isEmpty()) return std::nullopt;
    // upper() on both sides makes the match ignore case, so "ab1" finds "AB1"; the cast gives the
    // bound parameter a definite text type for upper() to work on.
    auto q = Abrir_Consulta(QStringLiteral("select codigo, nome, descricao, venda, imagem from produtos where "
                                           "upper(codigo) = upper(cast(? as varchar(250)))"),
                            {codigo.trimmed()});
    if (q->IsEmpty()) return std::nullopt;
    TProdutoUm p;
    p.codigo = q->Fields(0).AsString().trimmed();
    p.nome = q->Fields(1).AsString().trimmed();
    p.descricao = q->Fields(2).AsString().trimmed();
    p.venda = q->Fields(3).AsCurrency();
    p.imagem = q->Fields(4).AsBytes();
    return p;
}

QPlainTextEdit *memo(const QString &nome, QWidget *pai, bool leitura) {
    auto *m = new QPlainTextEdit(pai);
    m->setObjectName(nome);
    m->setReadOnly(leitura);
    return m;
}

} // namespace

// destino is kept as a plain pointer and is not deleted here, so it has to outlive the dialog. It
// may be null: the product can still be looked at, but bt_novoClick then refuses to confirm.
Tform_1produto::Tform_1produto(QWidget *pai, TDestinoUmProduto *destino) : QDialog(pai), destino_(destino) {
    setObjectName(QStringLiteral("form_1produto"));
    setWindowTitle(QStringLiteral("Buscar por produto"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("Tform_1produto { background: rgb(236, 240, 241); border: 1px solid rgb(52, 73, 94); }"
                                 "QPushButton, QToolButton { background: rgb(52, 73, 94); color: white; min-height: 40px; }"));
    resize(760, 560);
    auto *g = new QGridLayout(this);
    edit_codigo = new QLineEdit(this);
    edit_codigo->setObjectName(QStringLiteral("edit_codigo"));
    bt_cliente = new QPushButton(QStringLiteral("Buscar por código"), this);
    bt_cliente->setObjectName(QStringLiteral("bt_cliente"));
    SpeedButton1 = new QPushButton(QStringLiteral("Buscar por nome"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    auto *linhaCodigo = new QHBoxLayout;
    linhaCodigo->addWidget(new QLabel(QStringLiteral("Código:"), this));
    linhaCodigo->addWidget(edit_codigo, 1);
    linhaCodigo->addWidget(bt_cliente);
    linhaCodigo->addWidget(SpeedButton1);
    g->addLayout(linhaCodigo, 0, 0, 1, 2);
    memo_nome = memo(QStringLiteral("memo_nome"), this, true);
    memo_nome->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold;"));
    memo_nome->setMaximumHeight(70);
    memo_descricao = memo(QStringLiteral("memo_descricao"), this, true);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(260, 220);
    Image1->setScaledContents(true);
    Image1->setStyleSheet(QStringLiteral("background: white; border: 1px solid silver;"));
    g->addWidget(memo_nome, 1, 0);
    g->addWidget(memo_descricao, 2, 0);
    g->addWidget(Image1, 1, 1, 2, 1);
    lb_preco = new QLabel(QStringLiteral("R$ 0,00"), this);
    lb_preco->setObjectName(QStringLiteral("lb_preco"));
    lb_preco->setAlignment(Qt::AlignCenter);
    lb_preco->setStyleSheet(QStringLiteral("font-size: 20pt; font-weight: bold; color: white; background: rgb(39, 174, 96);"));
    g->addWidget(lb_preco, 3, 1);
    auto *linhaQtd = new QHBoxLayout;
    edit_quantidade = new QLineEdit(QStringLiteral("1"), this);
    edit_quantidade->setObjectName(QStringLiteral("edit_quantidade"));
    edit_quantidade->setAlignment(Qt::AlignCenter);
    UpDown1_Mais = new QToolButton(this);
    UpDown1_Mais->setObjectName(QStringLiteral("UpDown1_Mais"));
    UpDown1_Mais->setText(QStringLiteral("+"));
    UpDown1_Menos = new QToolButton(this);
    UpDown1_Menos->setObjectName(QStringLiteral("UpDown1_Menos"));
    UpDown1_Menos->setText(QStringLiteral("-"));
    linhaQtd->addWidget(new QLabel(QStringLiteral("Quantidade:"), this));
    linhaQtd->addWidget(UpDown1_Menos);
    linhaQtd->addWidget(edit_quantidade);
    linhaQtd->addWidget(UpDown1_Mais);
    g->addLayout(linhaQtd, 3, 0);
    memo_obs = memo(QStringLiteral("memo_obs"), this, false);
    memo_obs->setMaximumHeight(80);
    SpeedButton2 = new QPushButton(QStringLiteral("Teclado"), this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    auto *linhaObs = new QHBoxLayout;
    linhaObs->addWidget(new QLabel(QStringLiteral("Observação:"), this));
    linhaObs->addWidget(memo_obs, 1);
    linhaObs->addWidget(SpeedButton2);
    g->addLayout(linhaObs, 4, 0, 1, 2);
    bt_novo = new QPushButton(QStringLiteral("Confirmar (F9)"), this);
    bt_novo->setObjectName(QStringLiteral("bt_novo"));
    Panel3 = new QPushButton(QStringLiteral("Voltar (ESC)"), this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(bt_novo);
    botoes->addWidget(Panel3);
    g->addLayout(botoes, 5, 0, 1, 2);
    for (QPushButton *b : {bt_cliente, SpeedButton1, SpeedButton2, bt_novo, Panel3}) {
        // An auto-default button in a QDialog would be clicked by Enter, which here loads the code
        // or breaks a line in the observation. Without focus on click, the buttons also leave the
        // cursor in the field being edited.
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    for (QToolButton *b : {UpDown1_Mais, UpDown1_Menos}) b->setFocusPolicy(Qt::NoFocus);
    // Handlers that query the database or open another dialog go through Proteger, because Qt does
    // not support exceptions escaping from a slot. The key handlers below wrap the same calls in
    // the same way, so a new path to them should too.
    connect(bt_novo, &QPushButton::clicked, this, [this] { Proteger([this] { bt_novoClick(); }); });
    connect(Panel3, &QPushButton::clicked, this, &QDialog::reject);
    connect(UpDown1_Mais, &QToolButton::clicked, this, [this] { Quantidade_Mais(); });
    connect(UpDown1_Menos, &QToolButton::clicked, this, [this] { Quantidade_Menos(); });
    connect(bt_cliente, &QPushButton::clicked, this, [this] { Proteger([this] { bt_clienteClick(); }); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { Proteger([this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { Proteger([this] { SpeedButton2Click(); }); });
    for (QWidget *w : std::initializer_list<QWidget *>{edit_codigo, edit_quantidade, memo_obs}) w->installEventFilter(this);
}

void Tform_1produto::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // Position and starting focus are set on the first show only; a later show event keeps the
    // place and the field the user was in. It is done here and not in the constructor because Hint
    // is a public field that the opener sets after construction.
    if (mostrada_) return;
    mostrada_ = true;
    if (QWidget *tela = parentWidget() ? parentWidget()->window() : nullptr) move(tela->geometry().center() - rect().center());
    if (Hint == QLatin1String("memo_obs.SetFocus")) memo_obs->setFocus();
    else edit_codigo->setFocus();
}

// Image1->clear() leaves a null pixmap, so this is false before the first load, after
// limparProduto and when the blob could not be decoded.
bool Tform_1produto::Tem_Imagem() const { return !Image1->pixmap().isNull(); }

// Resets only what a product fills in. The code, the quantity and the observation stay, and
// callers reset those they need to: a failed lookup keeps the code, while going on to another
// product clears it.
void Tform_1produto::limparProduto() {
    memo_nome->clear();
    memo_descricao->clear();
    lb_preco->setText(QStringLiteral("R$ 0,00"));
    Image1->clear();
}

void Tform_1produto::Chamar_Produto() {
    const QString codigo = Codigo_Pedido_Seis(edit_codigo->text());
    // The normalised code is written back because bt_novoClick reads the field again and has to
    // find the same product.
    if (codigo != edit_codigo->text()) edit_codigo->setText(codigo);
    // An empty code is not an error: the display stays as it was and no message appears.
    if (codigo.isEmpty()) return;
    const auto p = produto(codigo);
    if (!p) {
        // The old product must leave the screen, otherwise its name and price would stand beside a
        // code that was not found. The code stays selected, so the next typing replaces it.
        limparProduto();
        memo_obs->clear();
        edit_quantidade->setText(QStringLiteral("1"));
        dialogos().aviso(QStringLiteral("Produto não encontrado."));
        edit_codigo->selectAll();
        return;
    }
    memo_nome->setPlainText(p->nome);
    memo_descricao->setPlainText(p->descricao);
    lb_preco->setText(QStringLiteral("R$ ") + p->venda.formatQ(2));
    // PNG, BMP or JPEG, read from the blob itself; anything else leaves the picture empty.
    QImage imagem;
    if (!p->imagem.isEmpty() && imagem.loadFromData(p->imagem) && !imagem.isNull()) Image1->setPixmap(QPixmap::fromImage(imagem));
    else Image1->clear();
    edit_codigo->selectAll();
}

// Runs its checks in order, and nothing reaches the order until all have passed: a known product,
// an order to receive it, a valid quantity, an accepted price. An unknown or blank code ends it
// silently; the message for that belongs to Chamar_Produto.
void Tform_1produto::bt_novoClick() {
    const auto p = produto(edit_codigo->text());
    if (!p) return;
    if (!destino_) {
        dialogos().aviso(QStringLiteral("Nenhum pedido aberto para receber o produto."));
        return;
    }
    if (Recusar_Quantidade_Invalida({{edit_quantidade, QStringLiteral("Quantidade")}})) return;
    // Told here, with the dialog still open on that product, rather than "Item adicionado" over
    // an order that refused it.
    if (const TRecusaPreco r = Recusar_Preco_Venda(p->nome, p->venda, false)) {
        dialogos().informacao(r.mensagem, QStringLiteral("ATENÇÃO"));
        edit_codigo->setFocus();
        edit_codigo->selectAll();
        return;
    }
    // Text that passed the check above but is not a number for E_Numero counts as 1.
    const QString qtd = E_Numero(edit_quantidade->text().trimmed()) ? edit_quantidade->text().trimmed() : QStringLiteral("1");
    TItemUmProduto item;
    // The code as stored in the table is sent, not the text typed, which may differ in case.
    item.codigo = p->codigo;
    item.descricao = p->nome;
    item.observacao = memo_obs->toPlainText();
    item.unitario = p->venda.formatQ(2);
    item.quantidade = qtd;
    // The total is computed on the Currency value and only then formatted to two decimals: a price
    // of 12.50 with quantity 3 gives 37.50.
    item.total = (p->venda * Valor_Pedido(qtd)).formatQ(2);
    // The line is delivered before the question below, so answering no closes the dialog but does
    // not take the item back.
    destino_->Receber_Um_Produto(item);
    if (Hint == QLatin1String("1PROD")) {
        if (dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Item adicionado. Deseja lançar outro produto?"), QStringLiteral("ATENÇÃO"))) {
            limparProduto();
            edit_quantidade->setText(QStringLiteral("1"));
            edit_codigo->clear();
            memo_obs->clear();
            edit_codigo->setFocus();
            return;
        }
    }
    accept();
}

// Rounds to a whole number first and treats negatives as 0, so 2 becomes 3, 2.6 becomes 4 and -5
// becomes 1.
void Tform_1produto::Quantidade_Mais() {
    const qint64 q = std::llround(Valor_Pedido(edit_quantidade->text()).toDouble());
    edit_quantidade->setText(QString::number(std::max<qint64>(q, 0) + 1));
}

// Never steps below 1: 3 becomes 2, while a value that rounds to 1 or less is left exactly as
// typed, so 1.4 stays 1.4.
void Tform_1produto::Quantidade_Menos() {
    const qint64 q = std::llround(Valor_Pedido(edit_quantidade->text()).toDouble());
    if (q > 1) edit_quantidade->setText(QString::number(q - 1));
}

// The keyboard dialog is a local object; its text comes back through the shared
// Canais().Texto_Teclado, which the next keyboard overwrites, so it is read straight after the
// call.
void Tform_1produto::bt_clienteClick() {
    Tform_teclado_alfa k(this);
    k.Hint = QStringLiteral("NUMERICO");
    Exibir_Sobre_Sombra(k, 3);
    edit_codigo->setText(Canais().Texto_Teclado);
    Chamar_Produto();
}

void Tform_1produto::SpeedButton1Click() {
    Tform_teclado_alfa k(this);
    k.Hint = QStringLiteral("ABC");
    Exibir_Sobre_Sombra(k, 3);
    // The typed text is handed to the search before its window opens. This dialog is passed along
    // as the opener, and the chosen product comes back through Responder_Busca_Produto.
    Busca_Produto().Preparar(Canais().Texto_Teclado);
    Tform_sombra *s = Sombra(3);
    if (s) s->show();
    Registro_Telas().Abrir(QStringLiteral("Tform_procurar_produtos"), this);
    if (s) s->hide();
}

void Tform_1produto::SpeedButton2Click() {
    Tform_teclado_alfa k(this);
    k.Hint = QStringLiteral("ABC");
    Exibir_Sobre_Sombra(k, 3);
    memo_obs->setPlainText(Canais().Texto_Teclado);
}

// Takes only the code from the choice and loads the rest through Chamar_Produto, so a searched
// product is displayed by the same path as a typed one. The mode is ignored because this dialog
// asks for a single one, kModoBuscar1.
void Tform_1produto::Responder_Busca_Produto(const QString &, const TProdutoEscolhido &p) {
    edit_codigo->setText(p.codigo);
    Chamar_Produto();
}

void Tform_1produto::keyPressEvent(QKeyEvent *k) {
    const bool ctrl = k->modifiers() & Qt::ControlModifier;
    switch (k->key()) {
    case Qt::Key_Escape: reject(); return;
    case Qt::Key_F9: Proteger([this] { bt_novoClick(); }); return;
    case Qt::Key_Up: Quantidade_Mais(); return;
    case Qt::Key_Down: Quantidade_Menos(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (ctrl) Proteger([this] { bt_novoClick(); });
        // A plain Enter is swallowed here, so QDialog never gets to act on it; only Ctrl+Enter
        // confirms, like F9.
        return;
    default: QDialog::keyPressEvent(k);
    }
}

bool Tform_1produto::eventFilter(QObject *objeto, QEvent *evento) {
    if (evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        const bool ctrl = k->modifiers() & Qt::ControlModifier;
        // These keys are taken before the field sees them, since the observation memo would use
        // the arrows and Ctrl+Enter itself. Up and Down therefore change the quantity from any of
        // the three fields, while a plain Enter in the memo still breaks the line.
        if (k->key() == Qt::Key_Escape || k->key() == Qt::Key_F9 || k->key() == Qt::Key_Up || k->key() == Qt::Key_Down ||
            (enter(k) && ctrl)) {
            keyPressEvent(k);
            return true;
        }
        if (objeto == edit_codigo && enter(k)) {
            Proteger([this] { Chamar_Produto(); });
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}
