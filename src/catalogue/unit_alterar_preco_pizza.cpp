/*
 * Applies a typed price to a category and size pair through a single call. The constructor builds
 * two pick lists and a price box, and the save handler checks them in turn before passing the
 * three values to Alterar_Preco_Pizza. No record is loaded and no key is held, so the screen has
 * just a save and a close button and is emptied after each successful change.
 */
#include "catalogue/unit_alterar_preco_pizza.h"

#include "catalogue/cadastro.h"
#include "catalogue/pizzas.h"
#include "catalogue/unit_pizza_comum.h"
#include "shell/comum/dialogos.h"
#include "shell/controles/unit_valor_invalido.h"
#include "shell/principal/politica_excecoes.h"

using namespace pizza_tela;

Tform_alterar_preco_pizza::Tform_alterar_preco_pizza(QWidget *pai) : TFormCadastro(pai) {
    preparar(*this, "form_alterar_preco_pizza", QStringLiteral("Alterar preço por tamanho e categoria"), 420, 300);
    rotulo(this, QStringLiteral("Categoria:"), 16, 52);
    combo_categoria = lista(this, "combo_categoria", 16, 72, 388, false);
    rotulo(this, QStringLiteral("Tamanho:"), 16, 110);
    combo_tamanho = lista(this, "combo_tamanho", 16, 130, 388, false);
    for (QComboBox *c : {combo_categoria, combo_tamanho}) Lista_Fixa(c);
    rotulo(this, QStringLiteral("Preço R$"), 16, 168);
    edit_preco = caixa(this, "edit_preco", 16, 188, 160);
    Campo_Valor(edit_preco, QString());
    const Botoes b = botoes<Tform_alterar_preco_pizza>(*this, nullptr, &Tform_alterar_preco_pizza::bt_gravarClick, nullptr, nullptr);
    bt_gravar = b.gravar;
    bt_fechar = b.fechar;
    Proteger([this] {
        combo_categoria->addItems(Categorias_Pizza());
        combo_tamanho->addItems(Nomes_Tamanhos());
        // Qt selects the first item when an empty combo box is filled. Going back to -1 leaves the
        // text empty, so the checks in bt_gravarClick force a deliberate choice.
        combo_categoria->setCurrentIndex(-1);
        combo_tamanho->setCurrentIndex(-1);
    });
}

void Tform_alterar_preco_pizza::bt_gravarClick() {
    if (combo_tamanho->currentText().trimmed().isEmpty()) {
        dialogos().informacao(QStringLiteral("Informe o tamanho."));
        combo_tamanho->setFocus();
        return;
    }
    if (combo_categoria->currentText().trimmed().isEmpty()) {
        dialogos().informacao(QStringLiteral("Informe a categoria."));
        combo_categoria->setFocus();
        return;
    }
    if (Recusar_Valor_Invalido({{edit_preco, QStringLiteral("Preço R$")}})) return;
    const Currency preco = Valor_Ou_Zero(edit_preco->text());
    // Text that is no number was refused above, so zero here means an empty box or a typed zero.
    if (preco == Currency()) {
        dialogos().informacao(QStringLiteral("Informe o valor."));
        combo_categoria->setFocus();
        return;
    }
    if (!Alterar_Preco_Pizza(combo_categoria->currentText(), combo_tamanho->currentText(), preco)) return;
    // Emptied after success alone: a refused change returns above with the choices still in place.
    combo_categoria->setCurrentIndex(-1);
    combo_tamanho->setCurrentIndex(-1);
    edit_preco->clear();
}
