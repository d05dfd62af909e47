/*
 * Keeps the register of pizza complements, each with a price, a size and a sale state. Picking a
 * name loads its row by the key stored in the list entry, and chave_ then decides what the buttons
 * do: zero means a new row, any other value means the loaded one is changed or deleted. A
 * successful save or delete ends in bt_novoClick, which reads the lists again and returns chave_
 * to zero. The constructor starts from that same state.
 */
#include "catalogue/unit_cad_pizza_bordas.h"

#include "catalogue/cadastro.h"
#include "catalogue/pizzas.h"
#include "catalogue/unit_pizza_comum.h"
#include "shell/comum/dialogos.h"
#include "shell/controles/unit_valor_invalido.h"
#include "shell/principal/politica_excecoes.h"

#include <QButtonGroup>
#include <QRadioButton>

using namespace pizza_tela;

Tform_pizza_bordas::Tform_pizza_bordas(QWidget *pai) : TFormCadastro(pai) {
    // Esc asks before a typed record is dropped.
    Vigiar_Digitacao();
    preparar(*this, "form_pizza_bordas", QStringLiteral("Cadastro de complementos das pizzas"), 640, 300);
    rotulo(this, QStringLiteral("Nome:"), 16, 52);
    combo_borda = lista(this, "combo_borda", 16, 72, 380, true);
    rotulo(this, QStringLiteral("Preço R$"), 410, 52);
    edit_preco = caixa(this, "edit_preco", 410, 72, 140);
    Campo_Valor(edit_preco);
    rotulo(this, QStringLiteral("Tamanho:"), 16, 112);
    combo_tamanho = lista(this, "combo_tamanho", 16, 132, 250, false);
    Lista_Fixa(combo_tamanho);
    pausar_venda(this, 290, 134, op_ativo_sim, op_ativo_nao);
    // The app's selection mode and the description are kept, not offered.
    auto *oculto = new QWidget(this);
    // These controls are hidden but still hold data: combo_bordaClick fills them and
    // bt_gravarClick reads them back. Without them a save would lose the stored mode and
    // description.
    oculto->hide();
    rotulo(oculto, QStringLiteral("Forma de seleção no App: "), 0, 0);
    auto *forma = new QButtonGroup(this);
    op_check = new QRadioButton(QStringLiteral("Check"), oculto);
    op_group = new QRadioButton(QStringLiteral("Group"), oculto);
    op_quant = new QRadioButton(QStringLiteral("Quantity"), oculto);
    for (QRadioButton *o : {op_check, op_group, op_quant}) forma->addButton(o);
    rotulo(oculto, QStringLiteral("Descrição:"), 0, 30);
    edit_descricao = new QLineEdit(oculto);

    const Botoes b = botoes<Tform_pizza_bordas>(*this, &Tform_pizza_bordas::bt_novoClick, &Tform_pizza_bordas::bt_gravarClick, nullptr, &Tform_pizza_bordas::bt_excluirClick);
    bt_novo = b.novo;
    bt_gravar = b.gravar;
    bt_excluir = b.excluir;
    bt_fechar = b.fechar;
    // Qt emits activated for a user's pick and not for setCurrentIndex, so refilling the list in
    // bt_novoClick loads nothing.
    connect(combo_borda, qOverload<int>(&QComboBox::activated), this, [this](int) { Proteger([this] { combo_bordaClick(); }); });
    Proteger([this] { bt_novoClick(); });
}

void Tform_pizza_bordas::bt_novoClick() {
    // Read before clear() wipes it: the size stays chosen from one complement to the next. If it
    // is not in the new list, the choice falls back to index 0, kTodosTamanhos.
    const QString antes = combo_tamanho->currentText();
    combo_tamanho->clear();
    combo_tamanho->addItem(kTodosTamanhos);
    combo_tamanho->addItems(Nomes_Tamanhos());
    const int i = combo_tamanho->findText(antes);
    combo_tamanho->setCurrentIndex(i >= 0 ? i : 0);
    combo_borda->clear();
    for (const TItemBorda &b : Lista_Bordas()) combo_borda->addItem(b.borda, b.cd_borda);
    combo_borda->setCurrentIndex(-1);
    combo_borda->setEditText(QString());
    chave_ = 0;
    edit_descricao->clear();
    edit_preco->clear();
    op_check->setChecked(true);
    op_ativo_nao->setChecked(true);
    combo_borda->setFocus();
    // Comes after the boxes are set, so the values written here do not count as typing that Esc
    // must ask about.
    Digitacao_Gravada();
}

void Tform_pizza_bordas::combo_bordaClick() {
    const QVariant chave = combo_borda->currentData();
    // With no entry selected, as when a new name is typed, there is no key and the boxes stay as
    // they are.
    if (!chave.isValid()) return;
    const auto b = Ler_Borda(chave.toLongLong());
    if (!b) return;
    chave_ = b->cd_borda;
    (b->forma_selecao == QLatin1String("GROUP") ? op_group : b->forma_selecao == QLatin1String("QUANT") ? op_quant : op_check)
        ->setChecked(true);
    (b->ativo ? op_ativo_nao : op_ativo_sim)->setChecked(true);
    // Must be looked up before selecting: a combo box without a free text can show a size only if
    // it is an item.
    int t = combo_tamanho->findText(b->tamanho);
    if (t < 0) {
        // A size no longer registered is still shown as stored.
        combo_tamanho->addItem(b->tamanho);
        t = combo_tamanho->count() - 1;
    }
    combo_tamanho->setCurrentIndex(t);
    combo_borda->setEditText(b->borda);
    edit_descricao->setText(b->ingredientes);
    edit_preco->setText(b->preco.formatQ(2));
    Digitacao_Gravada();
}

void Tform_pizza_bordas::bt_gravarClick() {
    if (combo_borda->currentText().trimmed().isEmpty()) {
        dialogos().informacao(QStringLiteral("Informe a descrição da borda."));
        combo_borda->setFocus();
        return;
    }
    if (Recusar_Valor_Invalido({{edit_preco, QStringLiteral("Preço R$")}})) return;
    // Done after the check, so an empty price becomes a visible 0,00 before the row is saved.
    if (edit_preco->text().trimmed().isEmpty()) edit_preco->setText(QStringLiteral("0,00"));
    if (chave_ != 0 && !dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Deseja salvar as alterações?"))) return;
    TBorda b;
    b.cd_borda = chave_;
    // The same words combo_bordaClick tests; there, a stored value other than GROUP or QUANT
    // selects op_check and is saved as CHECK.
    b.forma_selecao = op_group->isChecked() ? QStringLiteral("GROUP") : op_quant->isChecked() ? QStringLiteral("QUANT") : QStringLiteral("CHECK");
    // The radio pair answers whether the sale is paused, so "sim" means not active.
    b.ativo = !op_ativo_sim->isChecked();
    b.tamanho = combo_tamanho->currentText().trimmed().isEmpty() ? kTodosTamanhos : combo_tamanho->currentText().trimmed();
    b.borda = combo_borda->currentText().trimmed();
    b.ingredientes = edit_descricao->text();
    b.preco = Valor_Ou_Zero(edit_preco->text());
    if (!Gravar_Borda(b)) return;
    bt_novoClick();
}

void Tform_pizza_bordas::bt_excluirClick() {
    // No stored row is loaded, so there is nothing to delete.
    if (chave_ == 0) return;
    if (!dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Confirma a exclusão?"))) return;
    if (!Excluir_Borda(chave_)) return;
    bt_novoClick();
}
