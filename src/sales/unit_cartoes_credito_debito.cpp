/*
 * Edits the card operators in one form that serves both new and existing entries. The member
 * chave_ tells the two apart: Novo sets it to 0, Escolher sets it to the key of the operator
 * picked from the list, and Gravar and Excluir act on it. Saving and deleting both end in Novo,
 * which reads the operator list again and leaves a blank form.
 */
#include "sales/unit_cartoes_credito_debito.h"

#include "sales/cartoes.h"
#include "sales/pagamento.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/unit_dialogos.h"
#include "shell/controles/unit_filtro_teclas.h"
#include "shell/controles/unit_valor_invalido.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tform_cartoes_credito_debito::Tform_cartoes_credito_debito(QWidget *pai) : QDialog(pai) {
    setWindowTitle(QStringLiteral("Cadastro de Cartões"));
    Estilo_Legivel(*this);
    auto *v = new QVBoxLayout(this);
    auto *f = new QFormLayout;
    combo_administradora = new QComboBox(this);
    combo_administradora->setEditable(true);
    // Typed names stay out of the list; the list is filled from the register, in Novo.
    combo_administradora->setInsertPolicy(QComboBox::NoInsert);
    combo_tipo = new QComboBox(this);
    // The position is the stored type, 0 for credit and 1 for debit: Gravar saves the index and
    // Escolher restores it, so the order must not change.
    combo_tipo->addItems({QStringLiteral("1 - CRÉDITO"), QStringLiteral("2 - DÉBITO")});
    edit_taxa = new QLineEdit(this);
    Filtrar_Teclas(edit_taxa);
    edit_dias = new QLineEdit(this);
    f->addRow(QStringLiteral("Administradora:"), combo_administradora);
    f->addRow(QStringLiteral("Tipo Cartão:"), combo_tipo);
    f->addRow(QStringLiteral("Taxa Adm. %:"), edit_taxa);
    f->addRow(QStringLiteral("Dias para repasse:"), edit_dias);
    v->addLayout(f);
    auto *h = new QHBoxLayout;
    bt_novo = new QPushButton(QStringLiteral("Novo (F2)"), this);
    bt_gravar = new QPushButton(QStringLiteral("Gravar (F3)"), this);
    bt_excluir = new QPushButton(QStringLiteral("Excluir (F5)"), this);
    bt_fechar = new QPushButton(QStringLiteral("Fechar (ESC)"), this);
    for (QPushButton *b : {bt_novo, bt_gravar, bt_excluir, bt_fechar}) {
        b->setAutoDefault(false);
        h->addWidget(b);
    }
    v->addLayout(h);
    connect(bt_novo, &QPushButton::clicked, this, &Tform_cartoes_credito_debito::Novo);
    connect(bt_gravar, &QPushButton::clicked, this, &Tform_cartoes_credito_debito::Gravar);
    connect(bt_excluir, &QPushButton::clicked, this, &Tform_cartoes_credito_debito::Excluir);
    connect(bt_fechar, &QPushButton::clicked, this, &QDialog::reject);
    // The activated signal comes from the user's choice and not from changes made in code, so
    // Novo's resets do not load an operator.
    connect(combo_administradora, &QComboBox::activated, this,
            [this](int i) { Escolher(combo_administradora->itemText(i)); });
    Novo();
}

void Tform_cartoes_credito_debito::Novo() {
    // While the list is refilled this flag makes Escolher return at once, so no half-built list
    // can load a record.
    carregando_ = true;
    combo_administradora->clear();
    combo_administradora->addItems(Administradoras_Cartao());
    // Filling an empty combo selects its first entry, so the selection and the edit text are
    // cleared afterwards; otherwise a new entry would start with an existing operator's name.
    combo_administradora->setCurrentIndex(-1);
    combo_administradora->setEditText(QString());
    carregando_ = false;
    combo_tipo->setCurrentIndex(0);
    edit_taxa->clear();
    edit_dias->clear();
    chave_ = 0;
    combo_administradora->setFocus();
}

void Tform_cartoes_credito_debito::Escolher(const QString &nome) {
    if (carregando_) return;
    const auto c = Buscar_Cartao(nome);
    // A name that finds no card leaves the fields and the current key untouched.
    if (!c) return;
    combo_administradora->setEditText(c->administradora);
    // A stored type other than 1 is shown as credit.
    combo_tipo->setCurrentIndex(c->tipo == 1 ? 1 : 0);
    edit_taxa->setText(c->taxa_adm.formatQ(2));
    edit_dias->setText(QString::number(c->dias_repasse));
    chave_ = c->cd_desc;
}

void Tform_cartoes_credito_debito::Gravar() {
    const QString nome = combo_administradora->currentText().trimmed();
    if (nome.isEmpty()) {
        dialogos().informacao(QStringLiteral("Informe a administradora."), QStringLiteral("ATENÇÃO"));
        combo_administradora->setFocus();
        return;
    }
    // An empty fee is none; a mistyped one is typed again, not saved as 0.
    if (Recusar_Valor_Invalido({{edit_taxa, QStringLiteral("Taxa Adm. %")}}, [](const QString &t) { return Valor_Texto(t).has_value(); }))
        return;
    // Only a change to an existing operator asks first; a new one is saved directly. Answering no
    // keeps the form as typed.
    if (chave_ != 0 && !dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Deseja salvar as alterações?"), QStringLiteral("ATENÇÃO")))
        return;
    TCartao c;
    // The key loaded by Escolher goes along even if the name was edited since; 0 marks a new
    // entry.
    c.cd_desc = chave_;
    c.administradora = nome;
    c.tipo = combo_tipo->currentIndex();
    c.taxa_adm = Valor_Texto(edit_taxa->text()).value_or(Currency());
    bool ok = false;
    c.dias_repasse = edit_dias->text().trimmed().toInt(&ok);
    // Empty or non-integer days become 1, while a typed 0 converts and stays 0: "30" gives 30,
    // "abc" gives 1.
    if (!ok) c.dias_repasse = 1;
    Gravar_Cartao(c);
    Novo();
}

void Tform_cartoes_credito_debito::Excluir() {
    // With no operator loaded there is nothing to delete. The question below defaults to No,
    // unlike the one for saving.
    if (chave_ == 0) return;
    if (!dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Confirma a exclusão?"), QStringLiteral("ATENÇÃO"))) return;
    Excluir_Cartao(chave_);
    Novo();
}

void Tform_cartoes_credito_debito::keyPressEvent(QKeyEvent *e) {
    auto acionar = [](QPushButton *b) {
        if (b->isEnabled()) b->click();
    };
    switch (e->key()) {
    case Qt::Key_F2: acionar(bt_novo); return;
    case Qt::Key_F3: acionar(bt_gravar); return;
    case Qt::Key_F5: acionar(bt_excluir); return;
    case Qt::Key_Escape: reject(); return;
    case Qt::Key_Return:
    // Enter walks to the next control, so the form can be filled from the keyboard without
    // triggering a button.
    case Qt::Key_Enter: focusNextChild(); return;
    default: QDialog::keyPressEvent(e);
    }
}
