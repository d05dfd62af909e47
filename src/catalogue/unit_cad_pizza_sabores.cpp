/*
 * Maintains pizza flavours together with a grid of price and surcharge per size. A flavour is
 * loaded by name or by code, and both ways end in carregar, which fills the boxes, the grid and
 * the remembered key, name and category. For a new flavour the grid is instead built from the
 * chosen category by Reconstruir_Precos. Saving checks the boxes and cells first, then reads the
 * grid through Precos and passes it on with the name and category as loaded. Save and delete
 * return to bt_novoClick, which prepares the next flavour.
 */
#include "catalogue/unit_cad_pizza_sabores.h"

#include "catalogue/cadastro.h"
#include "catalogue/unit_pizza_comum.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/controles/unit_grade_editavel.h"
#include "shell/controles/unit_valor_invalido.h"
#include "shell/principal/politica_excecoes.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>

using namespace pizza_tela;

namespace {
// Compared with the untrimmed text, so line breaks and trailing spaces count as well; exactly 250
// characters still pass.
constexpr int kTamanhoIngredientes = 250;
}

Tform_pizza_sabores::Tform_pizza_sabores(QWidget *pai) : TFormCadastro(pai) {
    // Esc asks before a typed record is dropped.
    Vigiar_Digitacao();
    preparar(*this, "form_pizza_sabores", QStringLiteral("Cadastro de sabores das pizzas"), 700, 600);
    rotulo(this, QStringLiteral("Código:"), 16, 52);
    edit_codigo = caixa(this, "edit_codigo", 16, 72, 110);
    Ao_Sair(edit_codigo, [this] { Proteger([this] { edit_codigoExit(); }); });
    rotulo(this, QStringLiteral("Sabor:"), 140, 52);
    combo_sabor = lista(this, "combo_sabor", 140, 72, 300, true);
    rotulo(this, QStringLiteral("Categoria:"), 454, 52);
    combo_categoria = lista(this, "combo_categoria", 454, 72, 230, false);
    Lista_Fixa(combo_categoria);
    rotulo(this, QStringLiteral("Composição:"), 16, 110);
    memo_ingredientes = new QPlainTextEdit(this);
    memo_ingredientes->setObjectName(QStringLiteral("memo_ingredientes"));
    memo_ingredientes->setGeometry(16, 130, 668, 70);
    pausar_venda(this, 16, 208, op_ativo_sim, op_ativo_nao);
    DBGrid_Aguardando = new QTableWidget(0, 3, this);
    DBGrid_Aguardando->setObjectName(QStringLiteral("DBGrid_Aguardando"));
    DBGrid_Aguardando->setGeometry(16, 240, 668, 240);
    DBGrid_Aguardando->setHorizontalHeaderLabels({QStringLiteral("Tamanho"), QStringLiteral("Preço R$"), QStringLiteral("Adicional R$")});
    DBGrid_Aguardando->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    DBGrid_Aguardando->verticalHeader()->hide();
    Button1 = new QPushButton(QStringLiteral("Resetar Tamanhos"), this);
    Button1->setGeometry(544, 486, 140, 30);
    // Goes straight to the rebuild with no question, so prices typed in the grid are replaced at
    // once.
    connect(Button1, &QPushButton::clicked, this, [this] { Proteger([this] { Reconstruir_Precos(); }); });

    const Botoes b = botoes<Tform_pizza_sabores>(*this, &Tform_pizza_sabores::bt_novoClick, &Tform_pizza_sabores::bt_gravarClick, nullptr, &Tform_pizza_sabores::bt_excluirClick);
    bt_novo = b.novo;
    bt_gravar = b.gravar;
    bt_excluir = b.excluir;
    bt_fechar = b.fechar;
    connect(combo_sabor, qOverload<int>(&QComboBox::activated), this, [this](int) { Proteger([this] { combo_saborClick(); }); });
    // Connected to activated, which Qt emits for a user's pick alone. With currentIndexChanged,
    // carregar selecting the category would rebuild the grid as well.
    connect(combo_categoria, qOverload<int>(&QComboBox::activated), this, [this](int) { Proteger([this] { Reconstruir_Precos(); }); });
    Proteger([this] { bt_novoClick(); });
}

bool Tform_pizza_sabores::eventFilter(QObject *objeto, QEvent *evento) {
    // Enter works inside the composition and the grid (and its cell editor) instead of moving on.
    if (evento->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(evento)->key();
        // A filter also sees objects that are not widgets; the cast gives null for those, and the
        // test below needs the check on w.
        auto *w = qobject_cast<QWidget *>(objeto);
        // Calling QDialog's filter skips the one of TFormCadastro, so the key reaches the widget
        // itself. isAncestorOf covers the inner widgets, such as the viewport and an open cell
        // editor; Enter elsewhere and all other keys take the base class's path.
        if ((k == Qt::Key_Return || k == Qt::Key_Enter) && w &&
            (w == memo_ingredientes || memo_ingredientes->isAncestorOf(w) || w == DBGrid_Aguardando || DBGrid_Aguardando->isAncestorOf(w)))
            return QDialog::eventFilter(objeto, evento);
    }
    return TFormCadastro::eventFilter(objeto, evento);
}

void Tform_pizza_sabores::Mostrar_Precos(const std::vector<TPrecoTamanho> &precos) {
    DBGrid_Aguardando->setRowCount(0);
    for (const TPrecoTamanho &p : precos) {
        const int l = DBGrid_Aguardando->rowCount();
        DBGrid_Aguardando->insertRow(l);
        auto *t = new QTableWidgetItem(p.tamanho);
        // The size name is read back by Precos to tell which size a price belongs to, so it must
        // not be edited.
        t->setFlags(t->flags() & ~Qt::ItemIsEditable);
        // The table takes ownership of the items set in it, and setRowCount(0) above deletes those
        // of the previous flavour.
        DBGrid_Aguardando->setItem(l, 0, t);
        DBGrid_Aguardando->setItem(l, 1, new QTableWidgetItem(p.preco.formatQ(2)));
        DBGrid_Aguardando->setItem(l, 2, new QTableWidgetItem(p.adicional.formatQ(2)));
    }
}

std::vector<TPrecoTamanho> Tform_pizza_sabores::Precos() const {
    std::vector<TPrecoTamanho> r;
    auto celula = [this](int l, int c) {
        const QTableWidgetItem *i = DBGrid_Aguardando->item(l, c);
        // A cell without an item reads as empty text instead of following a null pointer.
        return i ? i->text() : QString();
    };
    for (int l = 0; l < DBGrid_Aguardando->rowCount(); ++l)
        r.push_back({celula(l, 0).trimmed(), Valor_Ou_Zero(celula(l, 1)),
                     Valor_Ou_Zero(celula(l, 2))});
    return r;
}

// Replaces all lines of the grid, including loaded or typed prices, with those Grade_Tamanhos
// gives for the category now selected.
void Tform_pizza_sabores::Reconstruir_Precos() { Mostrar_Precos(Grade_Tamanhos(combo_categoria->currentText())); }

void Tform_pizza_sabores::bt_novoClick() {
    DBGrid_Aguardando->setRowCount(0);
    combo_sabor->clear();
    combo_sabor->addItems(Nomes_Sabores());
    combo_sabor->setCurrentIndex(-1);
    combo_sabor->setEditText(QString());
    chave_ = 0;
    // Both are emptied with the key: a new flavour has no earlier name or category to pass to
    // Gravar_Sabor.
    nomeCarregado_.clear();
    categoriaCarregada_.clear();
    memo_ingredientes->clear();
    // Suggests a code for the new flavour; the user may overwrite it, and leaving the box then
    // looks the typed code up.
    edit_codigo->setText(Proximo_Codigo_Sabor());
    // Taken before the list is cleared, so flavours of one category can be entered in a row. If it
    // is gone the first category is chosen, and an empty list gives -1.
    const QString antes = combo_categoria->currentText();
    combo_categoria->clear();
    combo_categoria->addItems(Categorias_Pizza());
    const int i = combo_categoria->findText(antes);
    combo_categoria->setCurrentIndex(i >= 0 ? i : (combo_categoria->count() > 0 ? 0 : -1));
    op_ativo_nao->setChecked(true);
    // Has to follow the refill of the categories, since the grid is built from the selected one.
    Reconstruir_Precos();
    combo_sabor->setFocus();
    Digitacao_Gravada();
}

void Tform_pizza_sabores::carregar(const TSaborPizza &s) {
    chave_ = s.cd_sabor;
    (s.ativo ? op_ativo_nao : op_ativo_sim)->setChecked(true);
    // A category missing from the list leaves the selection as it was, while categoriaCarregada_
    // below still records the stored one.
    const int i = combo_categoria->findText(s.categoria);
    if (i >= 0) combo_categoria->setCurrentIndex(i);
    edit_codigo->setText(s.codigo);
    combo_sabor->setEditText(s.sabor);
    memo_ingredientes->setPlainText(s.ingredientes);
    nomeCarregado_ = s.sabor;
    categoriaCarregada_ = s.categoria;
    // Uses the record's own category, not the text of the combo box, which can differ when the
    // category was not found.
    Mostrar_Precos(Precos_Sabor(s.sabor, s.categoria));
    Digitacao_Gravada();
}

void Tform_pizza_sabores::combo_saborClick() {
    if (const auto s = Ler_Sabor(combo_sabor->currentText())) carregar(*s);
}

void Tform_pizza_sabores::edit_codigoExit() {
    const QString codigo = Codigo_Seis_Digitos(edit_codigo->text());
    // The normalised code stays in the box even when no flavour has it, so it can be used for the
    // flavour being entered.
    edit_codigo->setText(codigo);
    if (const auto s = Ler_Sabor_Codigo(codigo)) carregar(*s);
}

void Tform_pizza_sabores::bt_gravarClick() {
    // F3 typed in a price cell still open: the price typed there is the one saved.
    Confirmar_Celulas_Abertas(this);
    if (!E_Numero(edit_codigo->text().trimmed())) {
        dialogos().informacao(QStringLiteral("Informe o código."));
        edit_codigo->setFocus();
        return;
    }
    // Rounds to a whole number and pads with zeros to six digits, so 12 becomes 000012.
    edit_codigo->setText(QStringLiteral("%1").arg(qRound64(Valor_Ou_Zero(edit_codigo->text()).toDouble()), 6, 10, QLatin1Char('0')));
    // Counts after trimming: "Alho" with four letters passes, "Ovo" is refused.
    if (combo_sabor->currentText().trimmed().size() < 4) {
        dialogos().informacao(QStringLiteral("Informe a descrição do sabor."));
        combo_sabor->setFocus();
        return;
    }
    if (combo_categoria->currentText().trimmed().isEmpty()) {
        // An empty list is a store that has no pizza category yet: none can be chosen here, and
        // the list is read again when the screen opens.
        QString m = QStringLiteral("Selecione a categoria.");
        if (combo_categoria->count() == 0)
            m += QStringLiteral("\n\nNenhuma categoria de pizza está cadastrada. Cadastre a categoria em \"Cadastros (1)\" → "
                                "\"Categorias\", marcando \"Categoria exclusiva sabores de pizza\", e abra esta tela de novo.");
        dialogos().informacao(m);
        combo_categoria->setFocus();
        return;
    }
    // The ingredients are kept in 250-character columns (with each price row): told, not cut.
    if (memo_ingredientes->toPlainText().size() > kTamanhoIngredientes) {
        dialogos().informacao(QStringLiteral("Os ingredientes aceitam no máximo %1 caracteres.").arg(kTamanhoIngredientes));
        memo_ingredientes->setFocus();
        return;
    }
    // A price per size typed into the grid that is no number is refused in its cell, never kept as 0,00.
    if (Recusar_Valor_Invalido(DBGrid_Aguardando, 1, 2, [this](int l, int c) {
            const QTableWidgetItem *t = DBGrid_Aguardando->item(l, 0);
            return (c == 1 ? QStringLiteral("Preço R$") : QStringLiteral("Adicional R$")) + QStringLiteral(" do tamanho ") +
                   (t ? t->text().trimmed() : QString());
        }))
        return;
    // Asked after all checks, and only for a loaded flavour; a new one is saved directly.
    if (chave_ != 0 && !dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Deseja salvar as alterações?"))) return;
    TSaborPizza s;
    s.cd_sabor = chave_;
    s.codigo = edit_codigo->text();
    s.categoria = combo_categoria->currentText().trimmed();
    s.sabor = combo_sabor->currentText().trimmed();
    s.ingredientes = memo_ingredientes->toPlainText();
    s.ativo = !op_ativo_sim->isChecked();
    // Prices are looked up by flavour name and category, so the loaded pair goes along with the
    // new one in case either was changed.
    if (!Gravar_Sabor(s, Precos(), nomeCarregado_, categoriaCarregada_)) return;
    bt_novoClick();
}

void Tform_pizza_sabores::bt_excluirClick() {
    if (chave_ == 0) return;
    if (!dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Confirma a exclusão?"))) return;
    // Deletes by the loaded name and category, whatever the boxes now show.
    if (!Excluir_Sabor(chave_, nomeCarregado_, categoriaCarregada_)) return;
    bt_novoClick();
}
