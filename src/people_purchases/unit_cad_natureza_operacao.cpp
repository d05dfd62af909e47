/*
 * Keeps the operation natures, chosen or typed in one editable combo that serves as both list and
 * description box. Choosing an entry loads it and puts its code in Pessoas().Cd_Natureza_Atual; 0
 * there means a new nature. Saving and deleting act on that code and end in bt_novoClick, which
 * blanks the text boxes and reads the list again.
 */
#include "people_purchases/unit_cad_natureza_operacao.h"

#include "people_purchases/pessoas.h"
#include "shell/comum/dialogos.h"
#include "shell/principal/politica_excecoes.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

Tform_cad_natureza_operacao::Tform_cad_natureza_operacao(QWidget *pai) : TFormCadastroPessoa(pai) {
    auto *v = new QVBoxLayout(this);
    titulo(v, QStringLiteral("Cadastro de Natureza de Operação"));
    auto *g = new QGridLayout;
    v->addLayout(g);
    combo_natureza = new QComboBox(this);
    combo_natureza->setObjectName(QStringLiteral("combo_natureza"));
    combo_natureza->setEditable(true);
    // Without this, Enter in the editable box would add the typed text to the list before anything
    // is saved.
    combo_natureza->setInsertPolicy(QComboBox::NoInsert);
    edit_cfop = caixa(QStringLiteral("edit_cfop"));
    rotulo(g, 0, 0, QStringLiteral("Descrição:"), combo_natureza);
    rotulo(g, 1, 0, QStringLiteral("CFOP:"), edit_cfop);
    op_entrada = new QRadioButton(QStringLiteral("Tipo de natureza para nota fiscal de compra (entrada)"), this);
    op_saida = new QRadioButton(QStringLiteral("Tipo de natureza para nota fiscal de venda (saída)"), this);
    op_saida->setChecked(true);
    v->addWidget(op_entrada);
    v->addWidget(op_saida);
    v->addStretch(1);
    botoesPadrao(
        v, [this] { bt_novoClick(); }, [this] { bt_gravarClick(); }, {}, [this] { bt_excluirClick(); });
    // activated comes from the user's choice and not from clear or addItems, so refilling the list
    // in bt_novoClick loads no nature.
    connect(combo_natureza, &QComboBox::activated, this, [this] { Proteger([this] { combo_naturezaClick(); }); });
    resize(640, 260);
}

void Tform_cad_natureza_operacao::showEvent(QShowEvent *e) {
    TFormCadastroPessoa::showEvent(e);
    bt_novoClick();
}

void Tform_cad_natureza_operacao::bt_novoClick() {
    limparCampos();
    Pessoas().Cd_Natureza_Atual = 0;
    edit_cfop->clear();
    combo_natureza->clear();
    combo_natureza->addItems(Descricoes_Naturezas());
    // Filling an empty combo selects its first entry; the text is blanked so that no nature looks
    // chosen while the code is 0.
    combo_natureza->setEditText(QString());
    combo_natureza->setFocus();
    Digitacao_Gravada();
}

void Tform_cad_natureza_operacao::combo_naturezaClick() {
    // The nature is looked up by its description; below, a type other than "ENTRADA" selects the
    // sales button.
    const auto n = Ler_Natureza(combo_natureza->currentText());
    if (!n) return;
    Pessoas().Cd_Natureza_Atual = n->codigo;
    edit_cfop->setText(n->cfop);
    combo_natureza->setEditText(n->descricao);
    (n->tipo == QLatin1String("ENTRADA") ? op_entrada : op_saida)->setChecked(true);
    Digitacao_Gravada();
}

void Tform_cad_natureza_operacao::bt_gravarClick() {
    if (combo_natureza->currentText().trimmed().isEmpty()) {
        dialogos().informacao(QStringLiteral("Informe a natureza de operação."), QStringLiteral("ATENÇÃO"));
        combo_natureza->setFocus();
        return;
    }
    if (edit_cfop->text().trimmed().isEmpty()) {
        dialogos().informacao(QStringLiteral("Informe o CFOP."), QStringLiteral("ATENÇÃO"));
        edit_cfop->setFocus();
        return;
    }
    // A new nature (0) skips the question.
    if (Pessoas().Cd_Natureza_Atual != 0 && !dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Deseja salvar as alterações?"))) return;
    TNatureza n;
    n.codigo = Pessoas().Cd_Natureza_Atual;
    n.descricao = combo_natureza->currentText();
    n.cfop = edit_cfop->text();
    n.tipo = op_saida->isChecked() ? QStringLiteral("SAIDA") : QStringLiteral("ENTRADA");
    // A failed save keeps the boxes and the code, so a second try still concerns the same nature.
    if (!Gravar_Natureza(n)) return;
    bt_novoClick();
}

void Tform_cad_natureza_operacao::bt_excluirClick() {
    if (!confirmarExclusao(Pessoas().Cd_Natureza_Atual)) return;
    Excluir_Natureza(Pessoas().Cd_Natureza_Atual);
    bt_novoClick();
}
