/*
 * Registers pizza sizes with their slices, number of flavours, starting price, weekday promotion
 * prices and a product to suggest with them. Picking a size loads it and remembers its key and
 * name; a key of zero stands for a new size. The suggested product comes from a separate search
 * screen, which answers through Responder_Busca_Produto, and lives in Codigo_Sugerido and the
 * caption of bt_sugerir until the save. After a save or delete, bt_novoClick reads the sizes again
 * and resets the boxes.
 */
#include "catalogue/unit_cad_pizza_tamanho.h"

#include "catalogue/cadastro.h"
#include "catalogue/pizzas.h"
#include "catalogue/unit_pizza_comum.h"
#include "shell/comum/dialogos.h"
#include "shell/controles/unit_valor_invalido.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/principal/registro_telas.h"

#include <QButtonGroup>
#include <QRadioButton>

using namespace pizza_tela;

Tform_pizza_tamanho::Tform_pizza_tamanho(QWidget *pai) : TFormCadastro(pai) {
    // Esc asks before a typed record is dropped.
    Vigiar_Digitacao();
    preparar(*this, "form_pizza_tamanho", QStringLiteral("Cadastro de tamanhos das pizzas"), 640, 520);
    rotulo(this, QStringLiteral("Tamanho:"), 16, 52);
    combo_tamanho = lista(this, "combo_tamanho", 16, 72, 300, true);
    rotulo(this, QStringLiteral("Quantidade Fatias:"), 330, 52, 150);
    edit_fatias = caixa(this, "edit_fatias", 330, 72, 120);
    Campo_Numerico(edit_fatias);
    rotulo(this, QStringLiteral("Quantidade Sabores:"), 16, 110);
    auto *grupo = new QButtonGroup(this);
    const char *const sabores[5] = {"1 Sabor", "2 Sabores", "3 Sabores", "4 Sabores", "5 Sabores"};
    // op[i] stands for i + 1 flavours; loading and saving both rely on this offset. The group
    // allows one choice at a time.
    for (int i = 0; i < 5; ++i) {
        op[i] = new QRadioButton(QLatin1String(sabores[i]), this);
        op[i]->setObjectName(QStringLiteral("op_%1").arg(i + 1));
        op[i]->setGeometry(16 + i * 110, 130, 105, 24);
        grupo->addButton(op[i]);
    }
    rotulo(this, QStringLiteral("Preço a partir R$"), 16, 162);
    edit_venda = caixa(this, "edit_venda", 16, 182, 140);
    Campo_Valor(edit_venda, QString());
    rotulo(this, QStringLiteral("Descrição: (ex: 8 Fatias 4 Sabores)"), 170, 162, 300);
    edit_descricao = caixa(this, "edit_descricao", 170, 182, 450);
    rotulo(this, QStringLiteral("Promoção:"), 16, 222);
    const char *const dias[7] = {"Segunda R$", "Terça R$", "Quarta R$", "Quinta R$", "Sexta R$", "Sábado R$", "Domingo R$"};
    const char *const nomes[7] = {"edit_seg", "edit_ter", "edit_qua", "edit_qui", "edit_sex", "edit_sab", "edit_dom"};
    for (int i = 0; i < 7; ++i) {
        // Four boxes to a row: i = 6, Sunday, gives x = 16 + 2 * 150 = 316 and y = 244 + 1 * 52 =
        // 296.
        const int x = 16 + (i % 4) * 150, y = 244 + (i / 4) * 52;
        rotulo(this, QString::fromUtf8(dias[i]), x, y, 140);
        edit_dias[i] = caixa(this, nomes[i], x, y + 20, 140);
        Campo_Valor(edit_dias[i], QString());
    }
    p_sugerir = new QWidget(this);
    p_sugerir->setObjectName(QStringLiteral("p_sugerir"));
    p_sugerir->setGeometry(16, 350, 608, 90);
    rotulo(p_sugerir, QStringLiteral("App Delivery  - Na compra da pizza deste tamanho, sugerir Leve Junto Também:"), 0, 0, 600);
    bt_sugerir = new QPushButton(QStringLiteral("Clique aqui"), p_sugerir);
    bt_sugerir->setObjectName(QStringLiteral("bt_sugerir"));
    bt_sugerir->setGeometry(0, 24, 600, 40);
    connect(bt_sugerir, &QPushButton::clicked, this, [this] { Proteger([this] { bt_sugerirClick(); }); });

    const Botoes b = botoes<Tform_pizza_tamanho>(*this, &Tform_pizza_tamanho::bt_novoClick, &Tform_pizza_tamanho::bt_gravarClick, nullptr, &Tform_pizza_tamanho::bt_excluirClick);
    bt_novo = b.novo;
    bt_gravar = b.gravar;
    bt_excluir = b.excluir;
    bt_fechar = b.fechar;
    // The signal comes from a user's pick and not from code, so the refill in bt_novoClick does
    // not load a size.
    connect(combo_tamanho, qOverload<int>(&QComboBox::activated), this, [this](int) { Proteger([this] { combo_tamanhoClick(); }); });
    Proteger([this] { bt_novoClick(); });
}

void Tform_pizza_tamanho::bt_novoClick() {
    bt_sugerir->setText(QStringLiteral("Clique aqui"));
    // Caption and code describe one product and are reset together, so a new size does not inherit
    // the last suggestion.
    Codigo_Sugerido.clear();
    p_sugerir->show();
    nomeCarregado_.clear();
    combo_tamanho->clear();
    combo_tamanho->addItems(Nomes_Tamanhos());
    combo_tamanho->setCurrentIndex(-1);
    combo_tamanho->setEditText(QString());
    chave_ = 0;
    for (QLineEdit *e : edit_dias) e->setText(QStringLiteral("0"));
    edit_descricao->clear();
    edit_fatias->clear();
    edit_venda->clear();
    // One flavour is the starting choice, so a button is checked even if the user touches none.
    op[0]->setChecked(true);
    combo_tamanho->setFocus();
    // Last step, so that the defaults written above are not treated as typing to be confirmed on
    // Esc.
    Digitacao_Gravada();
}

void Tform_pizza_tamanho::combo_tamanhoClick() {
    const auto t = Ler_Tamanho(combo_tamanho->currentText());
    // A name that is not stored leaves the boxes and the key unchanged.
    if (!t) return;
    chave_ = t->cd_tamanho;
    combo_tamanho->setEditText(t->tamanho);
    // Kept apart from the combo box, whose text can be edited: save and delete need the name the
    // size was stored under.
    nomeCarregado_ = t->tamanho;
    edit_descricao->setText(t->descricao);
    Codigo_Sugerido = t->sugerir_codigo;
    bt_sugerir->setText(t->sugerir_descricao.isEmpty() ? QStringLiteral("Clique aqui") : t->sugerir_descricao);
    // A whole count is shown without decimals, as 8, and a fraction with two, as 8,50. toPlain
    // writes a point, which is replaced by the comma used in the other boxes.
    edit_fatias->setText(QString::fromStdString(t->fatias.toPlain(t->fatias.rounded(0) == t->fatias ? 0 : 2)).replace(QLatin1Char('.'), QLatin1Char(',')));
    edit_venda->setText(t->venda.formatQ(2));
    for (int i = 0; i < 7; ++i) edit_dias[i]->setText(t->promocao[i].formatQ(2));
    // A count outside 1 to 5 leaves the choice as it was.
    bool ok = false;
    // The count is stored as text: "3" gives n = 3 and checks op[2]. Text that does not convert
    // clears ok.
    const int n = t->qtd_sabor.toInt(&ok);
    if (ok && n >= 1 && n <= 5) op[n - 1]->setChecked(true);
    Digitacao_Gravada();
}

void Tform_pizza_tamanho::bt_gravarClick() {
    if (combo_tamanho->currentText().trimmed().isEmpty()) {
        dialogos().informacao(QStringLiteral("Informe o tamanaho da pizza."));
        combo_tamanho->setFocus();
        return;
    }
    const char *const dias[7] = {"Segunda R$", "Terça R$", "Quarta R$", "Quinta R$", "Sexta R$", "Sábado R$", "Domingo R$"};
    // Each box is paired with the label its message should use. The weekday labels get "Promoção "
    // in front, so Monday is reported as "Promoção Segunda R$".
    std::vector<CaixaValor> valores{{edit_fatias, QStringLiteral("Quantidade Fatias")}, {edit_venda, QStringLiteral("Preço a partir R$")}};
    for (int i = 0; i < 7; ++i) valores.emplace_back(edit_dias[i], QStringLiteral("Promoção ") + QString::fromUtf8(dias[i]));
    if (Recusar_Valor_Invalido(valores)) return;
    // Empty boxes keep their meaning: one slice, no price, no promotion.
    if (edit_fatias->text().trimmed().isEmpty()) edit_fatias->setText(QStringLiteral("1"));
    if (edit_venda->text().trimmed().isEmpty()) edit_venda->setText(QStringLiteral("0"));
    for (QLineEdit *e : edit_dias)
        if (e->text().trimmed().isEmpty()) e->setText(QStringLiteral("0"));
    if (chave_ != 0 && !dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Deseja salvar as alterações?"))) return;
    TTamanhoPizza t;
    t.cd_tamanho = chave_;
    t.tamanho = combo_tamanho->currentText().trimmed();
    t.descricao = edit_descricao->text();
    t.fatias = Valor_Ou_Zero(edit_fatias->text());
    for (int i = 0; i < 5; ++i)
        if (op[i]->isChecked()) t.qtd_sabor = QString::number(i + 1);
    t.venda = Valor_Ou_Zero(edit_venda->text());
    for (int i = 0; i < 7; ++i) t.promocao[i] = Valor_Ou_Zero(edit_dias[i]->text());
    t.sugerir_codigo = Codigo_Sugerido.trimmed();
    // The caption is data here, not just a label: it holds the product's name, and changing it
    // elsewhere changes what is stored.
    t.sugerir_descricao = bt_sugerir->text();
    // The loaded name goes along with the new one, so a renamed size can be told from its old
    // name; for a new size it is empty. On failure everything typed stays.
    if (!Gravar_Tamanho(t, nomeCarregado_)) return;
    bt_novoClick();
}

void Tform_pizza_tamanho::bt_excluirClick() {
    // Without a loaded size the button does nothing, even if a name is typed.
    if (chave_ == 0) return;
    if (!dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Confirma a exclusão?"))) return;
    // The loaded size goes, whatever the box was edited to.
    if (!Excluir_Tamanho(chave_, nomeCarregado_)) return;
    bt_novoClick();
}

void Tform_pizza_tamanho::bt_sugerirClick() {
    // Emptied before the search opens, so closing it without a choice removes the earlier
    // suggestion. That removal reaches the stored size with the next save.
    bt_sugerir->setText(QString());
    Codigo_Sugerido.clear();
    // Passing this makes the screen the one to be answered; the choice arrives in
    // Responder_Busca_Produto.
    Registro_Telas().Abrir(QStringLiteral("Tform_procurar_produtos"), this);
}

void Tform_pizza_tamanho::Responder_Busca_Produto(const QString &modo, const TProdutoEscolhido &produto) {
    // Answers meant for another use of the product search carry a different mode and are ignored.
    if (modo != kModoSugerirTamanho) return;
    // Name and code are set together, so the caption and Codigo_Sugerido describe the same product
    // when bt_gravarClick reads them.
    bt_sugerir->setText(produto.nome);
    Codigo_Sugerido = produto.codigo;
}
