/*
 * Edits one carrier at a time, with codigo_ deciding what the buttons do: 0 means the boxes
 * describe a new carrier, and another value is the key of the stored row being edited. Picking a
 * name loads its row and sets codigo_. A successful save or deletion ends in bt_novoClick, which
 * reads the names again and goes back to an empty new carrier.
 */
#include "fiscal_issuing/nfe_screen/unit_cad_transportadora.h"
#include "shell/controles/unit_botao_comando.h"

#include "fiscal_issuing/nfe_screen/nota_eletronica.h"
#include "fiscal_issuing/nfe_screen/transportadoras.h"
#include "shell/comum/dialogos.h"
#include "shell/principal/politica_excecoes.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tform_cad_transportadora::Tform_cad_transportadora(QWidget *pai) : QDialog(pai) {
    setObjectName(QStringLiteral("form_cad_transportadora"));
    setWindowTitle(QStringLiteral("Cadastro de Transportadora"));
    resize(640, 360);
    auto *v = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("Cadastro de Transportadora"), this);
    titulo->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold; color: rgb(52, 73, 94);"));
    v->addWidget(titulo);
    const auto caixa = [this](const char *nome) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        return e;
    };
    edit_codigo = caixa("edit_codigo");
    // The code is shown and can't be typed. It is also left out of the tab order, so Enter and Tab
    // pass from field to field without stopping on it.
    edit_codigo->setReadOnly(true);
    edit_codigo->setFocusPolicy(Qt::NoFocus);
    combo_nome = new QComboBox(this);
    combo_nome->setObjectName(QStringLiteral("combo_nome"));
    combo_nome->setEditable(true);
    // Without this, Enter on a name that is not in the list would add it to the list before
    // anything was saved.
    combo_nome->setInsertPolicy(QComboBox::NoInsert);
    edit_endereco = caixa("edit_endereco");
    edit_cidade = caixa("edit_cidade");
    edit_uf = caixa("edit_uf");
    edit_placa = caixa("edit_placa");
    edit_uf_placa = caixa("edit_uf_placa");
    edit_cnpj = caixa("edit_cnpj");
    edit_rg = caixa("edit_rg");
    edit_telefone = caixa("edit_telefone");
    auto *g = new QGridLayout;
    // Each entry holds the label, the widget, the grid row, the column and the number of columns
    // covered. The label sits in the given row and its box in the row below, so the rows go up by
    // two: "Endereço:" at 2, 0, 2 puts the label in row 2 and the box in row 3, both across
    // columns 0 and 1.
    const std::vector<std::tuple<QString, QWidget *, int, int, int>> campos = {
        {QStringLiteral("Código:"), edit_codigo, 0, 0, 1},   {QStringLiteral("Nome:"), combo_nome, 0, 1, 3},
        {QStringLiteral("Endereço:"), edit_endereco, 2, 0, 2}, {QStringLiteral("Cidade:"), edit_cidade, 2, 2, 1},
        {QStringLiteral("UF:"), edit_uf, 2, 3, 1},           {QStringLiteral("Placa:"), edit_placa, 4, 0, 1},
        {QStringLiteral("UF Veic.:"), edit_uf_placa, 4, 1, 1}, {QStringLiteral("CNPJ / CPF:"), edit_cnpj, 4, 2, 1},
        {QStringLiteral("IE / RG:"), edit_rg, 4, 3, 1},      {QStringLiteral("Telefone:"), edit_telefone, 6, 0, 2}};
    for (const auto &[r, w, l, c, n] : campos) {
        g->addWidget(new QLabel(r, this), l, c, 1, n);
        g->addWidget(w, l + 1, c, 1, n);
    }
    v->addLayout(g);
    v->addStretch(1);
    auto *h = new QHBoxLayout;
    const auto botao = [this, h](const char *nome, const QString &texto, void (Tform_cad_transportadora::*acao)()) {
        return Botao_Comando(this, h, QLatin1String(nome), texto, 36, EstiloBotaoComando::Padrao, [this, acao] { (this->*acao)(); });
    };
    bt_novo = botao("bt_novo", QStringLiteral("Novo (F2)"), &Tform_cad_transportadora::bt_novoClick);
    bt_gravar = botao("bt_gravar", QStringLiteral("Gravar (F3)"), &Tform_cad_transportadora::bt_gravarClick);
    bt_excluir = botao("bt_excluir", QStringLiteral("Excluir (F5)"), &Tform_cad_transportadora::bt_excluirClick);
    bt_fechar = new QPushButton(QStringLiteral("Fechar"), this);
    bt_fechar->setObjectName(QStringLiteral("bt_fechar"));
    // Keeps Enter in a field from pressing this button, since Enter is used to move to the next
    // field.
    bt_fechar->setAutoDefault(false);
    bt_fechar->setFocusPolicy(Qt::NoFocus);
    bt_fechar->setMinimumHeight(36);
    connect(bt_fechar, &QPushButton::clicked, this, &QDialog::reject);
    h->addWidget(bt_fechar);
    v->addLayout(h);
    // activated comes from the operator's own choice and not from clear or setCurrentIndex, so the
    // reset in bt_novoClick doesn't load a carrier by accident.
    connect(combo_nome, &QComboBox::activated, this, [this](int) { Proteger([&] { combo_nomeClick(); }); });
}

void Tform_cad_transportadora::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // Only the first showing resets the form. If the dialog is hidden and shown again, a
    // half-typed carrier is still there.
    if (mostrada_) return;
    mostrada_ = true;
    bt_novoClick();
}

void Tform_cad_transportadora::bt_novoClick() {
    combo_nome->clear();
    combo_nome->addItems(Nomes_Transportadoras());
    codigo_ = 0;
    // Padded with zeros to four digits: 13 shows as "0013", while 12345 shows whole. The number is
    // only displayed. codigo_ stays 0, so saving still draws a key of its own.
    edit_codigo->setText(QStringLiteral("%1").arg(Proximo_Codigo_Transportadora(), 4, 10, QLatin1Char('0')));
    for (QLineEdit *e : {edit_endereco, edit_cidade, edit_uf, edit_placa, edit_uf_placa, edit_cnpj, edit_rg, edit_telefone}) e->clear();
    // Filling an empty combo selects its first name, so the selection and the text are cleared
    // after the names are added.
    combo_nome->setCurrentIndex(-1);
    combo_nome->setEditText(QString());
    combo_nome->setFocus();
}

void Tform_cad_transportadora::combo_nomeClick() {
    const auto t = Transportadora_Por_Nome(combo_nome->currentText().trimmed());
    // An unknown name leaves the boxes and codigo_ as they are, so what was typed is not lost.
    if (!t) return;
    codigo_ = t->cd_desc;
    edit_codigo->setText(QStringLiteral("%1").arg(t->cd_desc, 4, 10, QLatin1Char('0')));
    combo_nome->setEditText(t->nome);
    edit_endereco->setText(t->endereco);
    edit_cidade->setText(t->cidade);
    edit_uf->setText(t->uf);
    edit_placa->setText(t->placa);
    edit_uf_placa->setText(t->uf_placa);
    edit_cnpj->setText(t->cnpj_cpf);
    edit_rg->setText(t->ie_rg);
    edit_telefone->setText(t->telefone);
}

void Tform_cad_transportadora::bt_gravarClick() {
    const QString nome = combo_nome->currentText().trimmed();
    if (nome.isEmpty()) {
        dialogos().informacao(QStringLiteral("Informe o nome da transportadora."), QStringLiteral("ATENÇÃO"));
        combo_nome->setFocus();
        return;
    }
    // Only changes to a stored carrier are confirmed. A new one is saved without a question.
    if (codigo_ != 0 && !dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Deseja salvar as alterações?"), QStringLiteral("ATENÇÃO"))) return;
    TTransportadora t;
    t.cd_desc = codigo_;
    t.nome = nome;
    t.endereco = edit_endereco->text();
    t.cidade = edit_cidade->text();
    t.uf = edit_uf->text();
    t.placa = edit_placa->text();
    t.uf_placa = edit_uf_placa->text();
    t.cnpj_cpf = edit_cnpj->text();
    t.ie_rg = edit_rg->text();
    t.telefone = edit_telefone->text();
    // After a failed save the boxes and codigo_ keep their values, so the operator can try again.
    // The failure has already been shown.
    if (Gravar_Transportadora(t) == 0) return;
    Nota_Eletronica().NFe_Transportadora = nome;
    // Sets codigo_ back to 0, so the next save makes a new carrier and doesn't write over this
    // one.
    bt_novoClick();
}

void Tform_cad_transportadora::bt_excluirClick() {
    if (codigo_ == 0) return;
    // The question stands on "no" here, while the one for saving stands on "yes", so a hasty Enter
    // doesn't delete.
    if (!dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Confirma a exclusão?"), QStringLiteral("ATENÇÃO"))) return;
    if (!Excluir_Transportadora(codigo_)) return;
    bt_novoClick();
}

void Tform_cad_transportadora::keyPressEvent(QKeyEvent *k) {
    const auto aperta = [](QPushButton *b) {
        if (b->isEnabled()) b->click();
    };
    switch (k->key()) {
    case Qt::Key_F2: aperta(bt_novo); return;
    case Qt::Key_F3: aperta(bt_gravar); return;
    case Qt::Key_F5: aperta(bt_excluir); return;
    case Qt::Key_Escape: reject(); return;
    case Qt::Key_Return:
    // Enter moves to the next field and never saves. Saving takes F3 or the button.
    case Qt::Key_Enter: focusNextChild(); return;
    default: QDialog::keyPressEvent(k);
    }
}
