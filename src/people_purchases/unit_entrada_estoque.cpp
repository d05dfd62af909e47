/*
 * Builds a stock entry line by line and saves it as a whole; a second dialog prints or cancels
 * saved entries. A product code brings in name, stock and cost through lerProduto; leaving the
 * quantity, package or cost box works out the average cost again. Enter on the cost box checks the
 * amounts, appends a TLinhaEntrada to linhas_ and blanks the boxes. The grid is just a picture of
 * linhas_, redrawn by mostrarLinhas when the list changes, and bt_GravarClick passes that same
 * list to Gravar_Entrada.
 */
#include "people_purchases/unit_entrada_estoque.h"

#include "people_purchases/pessoas.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/controles/unit_sombra.h"
#include "shell/controles/unit_valor_invalido.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/principal/registro_telas.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The value of a quantity or money box; zero when it holds no number.
Currency numero(const QLineEdit *e) { return E_Numero(e->text()) ? Texto_Para_Moeda(e->text()).value_or(Currency()) : Currency(); }
// Whether an amount box is empty: an empty box means 0 (or one package), a mistyped one is left for
// the line's Enter to refuse.
bool vazia(const QLineEdit *e) { return e->text().trimmed().isEmpty(); }
// An empty package box, or one of zero or less, counts one package.
bool semEmbalagem(const QLineEdit *e) { return vazia(e) || (E_Numero(e->text()) && numero(e) <= Currency()); }
// A quantity shown plainly: no thousands separator, no trailing zeros.
QString simples(Currency c) {
    // formatQ(4) of 1234,5 gives "1.234,5000"; dropping the point and the trailing zeros leaves
    // "1234,5".
    QString t = c.formatQ(4).remove(QLatin1Char('.'));
    while (t.endsWith(QLatin1Char('0'))) t.chop(1);
    // The comma has kept the zeros of a whole number in place: "10,0000" is down to "10," here and
    // becomes "10", not "1".
    if (t.endsWith(QLatin1Char(','))) t.chop(1);
    return t;
}
} // namespace

Tform_entrada_estoque::Tform_entrada_estoque(QWidget *pai) : TFormCadastroPessoa(pai) {
    auto *v = new QVBoxLayout(this);
    titulo(v, QStringLiteral("Entrada de estoque"));
    auto *g = new QGridLayout;
    v->addLayout(g);
    edit_codigo = caixa(QStringLiteral("edit_codigo"));
    edit_descricao = caixa(QStringLiteral("edit_descricao"));
    edit_quant = caixa(QStringLiteral("edit_quant"));
    Campo_Numerico(edit_quant, [this] { edit_quantExit(); });
    edit_qtd_embalagem = caixa(QStringLiteral("edit_qtd_embalagem"));
    Campo_Numerico(edit_qtd_embalagem, [this] { edit_quantExit(); });
    edit_quant_total = caixa(QStringLiteral("edit_quant_total"));
    edit_quant_total->setReadOnly(true);
    // The total is worked out, not typed, so Tab passes over it; the average cost box is set up
    // the same way.
    edit_quant_total->setFocusPolicy(Qt::NoFocus);
    edit_unitario = caixa(QStringLiteral("edit_unitario"));
    Campo_Numerico(edit_unitario, [this] { calular_custo_medio(); });
    edit_custo_medio = caixa(QStringLiteral("edit_custo_medio"));
    edit_custo_medio->setReadOnly(true);
    edit_custo_medio->setFocusPolicy(Qt::NoFocus);
    const QStringList legendas = {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Quant."),
                                  QStringLiteral("Qtd. embalagem"), QStringLiteral("Quant. Total"), QStringLiteral("Custo Unit. R$"),
                                  QStringLiteral("Custo Médio R$")};
    // The boxes, the captions and the columns drawn by mostrarLinhas share this order; a change to
    // one needs the same in the others.
    QLineEdit *campos[] = {edit_codigo, edit_descricao, edit_quant, edit_qtd_embalagem, edit_quant_total, edit_unitario, edit_custo_medio};
    for (int i = 0; i < 7; ++i) {
        g->addWidget(new QLabel(legendas[i], this), 0, i);
        g->addWidget(campos[i], 1, i);
    }
    g->setColumnStretch(1, 4);
    DBGrid1 = new QTableWidget(0, 7, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->horizontalHeader()->hide();
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->addWidget(DBGrid1, 1);
    const auto b = botoesCadastro(v,
                                  {{{"bt_Novo", QStringLiteral("Novo (F2)"), [this] { bt_NovoClick(); }},
                                    {"bt_Gravar", QStringLiteral("Gravar (F3)"), [this] { bt_GravarClick(); }},
                                    {"bt_produtos", QStringLiteral("Cadastro de produtos (F4)"), [this] { bt_produtosClick(); }},
                                    {"bt_imprimir", QStringLiteral("Imprimir / Cancelar (F5)"), [this] { bt_imprimirClick(); }}}},
                                  QStringLiteral("Fechar (ESC)"));
    bt_Novo = b[0];
    bt_Gravar = b[1];
    bt_produtos = b[2];
    bt_imprimir = b[3];
    bt_fechar = b[4];
    // Leaving the code box ends the wait for a next product before the lookup runs, so a later
    // Enter there acts as usual.
    Ao_Sair(edit_codigo, [this] {
        aguardandoCodigo_ = false;
        Proteger([this] { edit_codigoExit(); });
    });
    // textEdited fires for the operator's typing and not for setText or clear, so blanking the
    // boxes does not end the wait.
    connect(edit_codigo, &QLineEdit::textEdited, this, [this] { aguardandoCodigo_ = false; });
    resize(1000, 560);
}

void Tform_entrada_estoque::showEvent(QShowEvent *e) {
    TFormCadastroPessoa::showEvent(e);
    // Showing the form starts afresh: lines from an earlier showing that were not saved are
    // dropped.
    bt_NovoClick();
}

bool Tform_entrada_estoque::eventFilter(QObject *objeto, QEvent *evento) {
    if (evento->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(evento)->key();
        const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
        if (objeto == edit_unitario && enter) {
            // The key is swallowed once the line has been dealt with; passed on, the same Enter
            // would also reach the base class's handling.
            Proteger([this] { edit_unitarioEnter(); });
            return true;
        }
        // The Enter that follows a line's own (a double Enter on the cost) finds the code box
        // empty: it stays there for the next product instead of carrying the focus to the name.
        if (objeto == edit_codigo && enter && aguardandoCodigo_ && edit_codigo->text().trimmed().isEmpty()) return true;
        if (objeto == edit_descricao && enter) {
            Proteger([this] { edit_descricaoEnter(); });
            return true;
        }
        if (objeto == DBGrid1 && k == Qt::Key_Delete) {
            Proteger([this] { Excluir_Linha(); });
            return true;
        }
    }
    return TFormCadastroPessoa::eventFilter(objeto, evento);
}

void Tform_entrada_estoque::limparEntrada() {
    // The focus leaves the box it is in first: that box's own leaving (the average worked out
    // again) runs on the line just taken, and the boxes stay blank for the next one.
    edit_codigo->setFocus();
    for (QLineEdit *e : {edit_codigo, edit_descricao, edit_quant, edit_qtd_embalagem, edit_quant_total, edit_unitario, edit_custo_medio})
        e->clear();
    // Cleared with the boxes, so the next average cannot be worked out from the last product's
    // stock and cost.
    Estoque_Produto_Atual = Currency();
    Custo_Produto_Atual = Currency();
}

void Tform_entrada_estoque::bt_NovoClick() {
    linhas_.clear();
    mostrarLinhas();
    limparEntrada();
    // A new entry, at the opening and after a save: nothing typed yet.
    Digitacao_Gravada();
}

void Tform_entrada_estoque::edit_codigoExit() {
    if (edit_codigo->text().trimmed().isEmpty()) return;
    edit_codigo->setText(Codigo_Seis(edit_codigo->text()));
    lerProduto();
}

std::optional<TProdutoEntrada> Tform_entrada_estoque::lerProduto() {
    // Fills the boxes and also the stock and cost that calular_custo_medio reads. For an unknown
    // code nothing is touched, and the empty result tells edit_unitarioEnter to add no line.
    const auto p = Produto_Entrada(edit_codigo->text());
    if (!p) return p;
    edit_codigo->setText(p->codigo);
    edit_descricao->setText(p->nome);
    Estoque_Produto_Atual = p->estoque;
    Custo_Produto_Atual = p->custo;
    return p;
}

void Tform_entrada_estoque::edit_descricaoEnter() {
    // A name that no product has opens the search, whose answer arrives in
    // Responder_Busca_Produto; a known one just moves the focus on.
    if (!Existe_Produto_Com_Nome(edit_descricao->text())) {
        Registro_Telas().Abrir(QStringLiteral("Tform_procurar_produtos"), this);
        return;
    }
    focusNextChild();
}

void Tform_entrada_estoque::Responder_Busca_Produto(const QString &, const TProdutoEscolhido &produto) {
    edit_codigo->setText(produto.codigo);
    edit_descricao->setText(produto.nome);
    Pessoas().Retorno_Pesquisa = produto.codigo;
    // Setting the text does not load the product, so the leaving step is called by hand to bring
    // in stock and cost.
    edit_codigoExit();
    edit_quant->setFocus();
    edit_quant->selectAll();
}

void Tform_entrada_estoque::edit_quantExit() {
    // Blanks are filled before the product is worked out: a quantity of 3 with a blank package box
    // gives 3 x 1 = "3", and with 12 in that box "36". A mistyped amount stays in its box for the
    // Enter on the cost to refuse.
    if (vazia(edit_quant)) edit_quant->setText(QStringLiteral("0"));
    if (semEmbalagem(edit_qtd_embalagem)) edit_qtd_embalagem->setText(QStringLiteral("1"));
    edit_quant_total->setText(simples(numero(edit_quant) * numero(edit_qtd_embalagem)));
    calular_custo_medio();
}

void Tform_entrada_estoque::calular_custo_medio() {
    if (vazia(edit_quant)) edit_quant->setText(QStringLiteral("0"));
    // No cost is put in the cost box for the operator: a "0" there was taken for a typed cost
    // by the next Enter, and the line went in at 0,00 (the average shown with it too).
    if (vazia(edit_unitario) || !E_Numero(edit_unitario->text())) {
        edit_custo_medio->clear();
        return;
    }
    // The cost box can call this with the package box still blank, which then counts as one. The
    // quantity goes in as units: 2 packages of 12 are passed as 24, together with the typed unit
    // cost.
    const Currency embalagem = numero(edit_qtd_embalagem) > Currency() ? numero(edit_qtd_embalagem) : Currency::fromUnits(1);
    const auto media = Custo_Medio(Estoque_Produto_Atual, Custo_Produto_Atual, numero(edit_quant) * embalagem, numero(edit_unitario));
    // No result from Custo_Medio leaves the box blank, which edit_unitarioEnter then replaces with
    // the typed cost.
    edit_custo_medio->setText(media ? Texto_Custo_Medio(*media) : QString());
}

void Tform_entrada_estoque::edit_unitarioEnter() {
    // A line is added only of amounts that are numbers: a mistyped cost taken as 0,00 would drag
    // the product's average cost down.
    if (Recusar_Valor_Invalido({{edit_quant, QStringLiteral("Quant.")},
                                {edit_qtd_embalagem, QStringLiteral("Qtd. embalagem")},
                                {edit_unitario, QStringLiteral("Custo Unit. R$")}}))
        return;
    if (vazia(edit_quant)) edit_quant->setText(QStringLiteral("0"));
    // The test for mistyped amounts has to come first: numero turns them into zero, and they would
    // be reported here as a missing quantity.
    if (numero(edit_quant) <= Currency()) {
        dialogos().aviso(QStringLiteral("Informe a quantidade."), QStringLiteral("ATENÇÃO"));
        edit_quant->setFocus();
        return;
    }
    if (semEmbalagem(edit_qtd_embalagem)) edit_qtd_embalagem->setText(QStringLiteral("1"));
    // A line goes in at the cost the operator typed (a double Enter over the package box reaches
    // here with the cost box blank), never at a cost taken as 0,00.
    if (vazia(edit_unitario)) {
        dialogos().aviso(QStringLiteral("Informe o custo unitário."), QStringLiteral("ATENÇÃO"));
        edit_unitario->setFocus();
        return;
    }
    // The product is read again, and edit_quantExit then works out the average on that fresh stock
    // and cost. A code that finds no product stops here with the boxes kept.
    const auto p = lerProduto();
    if (!p) return;
    edit_quantExit();
    // Two steps: a blank or unreadable average becomes "0,00", and an average of zero or less
    // gives way to the typed cost. With 5,00 typed and no average, the line carries 5,00.
    if (!E_Numero(edit_custo_medio->text())) edit_custo_medio->setText(QStringLiteral("0,00"));
    if (numero(edit_custo_medio) <= Currency()) edit_custo_medio->setText(edit_unitario->text());
    TLinhaEntrada l;
    l.codigo = p->codigo;
    l.descricao = p->nome;
    l.quant = numero(edit_quant);
    l.quant_embalagem = numero(edit_qtd_embalagem);
    l.unitario = numero(edit_unitario);
    l.custo_medio = numero(edit_custo_medio);
    linhas_.push_back(l);
    mostrarLinhas();
    limparEntrada();
    // Set after the boxes are blanked; eventFilter then swallows a second Enter on the empty code
    // box until the operator types there or leaves it.
    aguardandoCodigo_ = true;
}

void Tform_entrada_estoque::mostrarLinhas() {
    // Row i of the grid is element i of linhas_, a match Excluir_Linha relies on to erase by row.
    // The grid owns its items, and setItem deletes the one it replaces.
    DBGrid1->setRowCount(static_cast<int>(linhas_.size()));
    for (int i = 0; i < static_cast<int>(linhas_.size()); ++i) {
        const TLinhaEntrada &l = linhas_[static_cast<size_t>(i)];
        const QString textos[] = {l.codigo, l.descricao, simples(l.quant), simples(l.quant_embalagem), simples(l.quant_total()),
                                  l.unitario.formatQ(2), l.custo_medio.formatQ(2)};
        for (int c = 0; c < 7; ++c) DBGrid1->setItem(i, c, new QTableWidgetItem(textos[c]));
    }
}

void Tform_entrada_estoque::Excluir_Linha() {
    const int r = DBGrid1->currentRow();
    if (r < 0 || r >= static_cast<int>(linhas_.size())) return;
    if (!dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Confirma a exclusão?"), QStringLiteral("ATENÇÃO"))) return;
    linhas_.erase(linhas_.begin() + r);
    mostrarLinhas();
}

void Tform_entrada_estoque::bt_GravarClick() {
    if (linhas_.empty()) return;
    // A no here does not stop the save: the answer just goes to Gravar_Entrada as the choice on
    // the cost price.
    const bool custo = dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Deseja atualizar preço de custo para novo custo médio?"), QStringLiteral("ATENÇÃO"));
    // Zero is taken as a save that did not happen; the lines stay for another try instead of being
    // cleared.
    if (Gravar_Entrada(linhas_, custo) == 0) return;
    bt_NovoClick();
}

void Tform_entrada_estoque::bt_produtosClick() {
    const bool store = Variaveis().principal.Edicao_Software == QLatin1String("VELKAROSTORE");
    Tform_sombra *s = Sombra(2);
    if (s) {
        s->show();
        s->definirOpacidade(255);  // fully opaque; the next show puts its own value back
    }
    Registro_Telas().Abrir(store ? QStringLiteral("Tform_produtos_store") : QStringLiteral("Tform_produtos"), this);
    if (s) s->hide();
}

void Tform_entrada_estoque::bt_imprimirClick() {
    Tform_sombra *s = Sombra(2);
    if (s) s->show();
    Registro_Telas().Abrir(QStringLiteral("Tform_entrada_estoque_imprimir"), this);
    if (s) s->hide();
}

Tform_entrada_estoque_imprimir::Tform_entrada_estoque_imprimir(QWidget *pai) : QDialog(pai) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Entradas de estoque"));
    auto *v = new QVBoxLayout(this);
    combo_entradas = new QComboBox(this);
    combo_entradas->setObjectName(QStringLiteral("combo_entradas"));
    v->addWidget(combo_entradas);
    auto *h = new QHBoxLayout;
    bt_imprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    bt_cancelar = new QPushButton(QStringLiteral("Cancelar entrada"), this);
    bt_fechar = new QPushButton(QStringLiteral("Fechar"), this);
    for (QPushButton *b : {bt_imprimir, bt_cancelar, bt_fechar}) {
        b->setFlat(true);
        // In a dialog Enter would press an auto-default button; with that off, an Enter in the
        // combo neither prints nor cancels an entry.
        b->setAutoDefault(false);
        b->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid gray; padding: 8px } QPushButton:hover { border-style: inset; }"));
        h->addWidget(b);
    }
    v->addLayout(h);
    connect(bt_imprimir, &QPushButton::clicked, this, [this] { Proteger([this] { bt_imprimirClick(); }); });
    connect(bt_cancelar, &QPushButton::clicked, this, [this] { Proteger([this] { bt_cancelarClick(); }); });
    connect(bt_fechar, &QPushButton::clicked, this, &QDialog::reject);
    resize(560, 120);
    Preencher();
}

void Tform_entrada_estoque_imprimir::Preencher() {
    combo_entradas->clear();
    combo_entradas->addItems(Lista_Entradas());
    combo_entradas->setCurrentIndex(combo_entradas->count() > 0 ? 0 : -1);
}

void Tform_entrada_estoque_imprimir::bt_imprimirClick() {
    // The entry's number is taken from the chosen text; zero or less is treated as no entry and
    // prints nothing.
    const qint64 n = Numero_Da_Entrada(combo_entradas->currentText());
    if (n > 0) Imprimir_Entrada(n, combo_entradas->currentText());
}

void Tform_entrada_estoque_imprimir::bt_cancelarClick() {
    const qint64 n = Numero_Da_Entrada(combo_entradas->currentText());
    if (n <= 0) return;
    if (!dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Confirma a exclusão?"), QStringLiteral("ATENÇÃO"))) return;
    Cancelar_Entrada(n);
    // Reads the list anew after the cancellation, which also moves the choice back to the first
    // entry.
    Preencher();
}

// Escape closes with the rejected result, as the Fechar button does; other keys keep QDialog's
// handling.
void Tform_entrada_estoque_imprimir::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) reject();
    else QDialog::keyPressEvent(e);
}
