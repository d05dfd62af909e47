/*
 * Records, recalls and deletes expenses in one small dialog. Novo empties the form and reloads
 * both lists; it runs at each show and after each save or deletion. Picking a known description
 * loads that expense and keeps its key in Despesa_Atual, the key Excluir works on. Gravar checks
 * the description and the amount before it hands them over with the type.
 */
#include "cash_finance/unit_depesas.h"

#include "cash_finance/fundo_caixa.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/controles/unit_filtro_teclas.h"
#include "shell/controles/unit_valor_invalido.h"
#include "shell/principal/politica_excecoes.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// DESPESAS.DESCRIMINACAO holds 250 characters.
constexpr int kTamanhoDescricao = 250;

// The buttons share one row, so only x varies: 130 wide at 20, 160, 300 and 440, they stand 10
// apart and end at 570 in a dialog 580 wide. Auto-default is off so that Enter does not press
// them.
QPushButton *botao(QWidget *pai, const QString &nome, const QString &texto, int x) {
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setGeometry(x, 250, 130, 44);
    b->setAutoDefault(false);
    return b;
}

void rotulo(QWidget *pai, const QString &texto, int y) {
    auto *l = new QLabel(texto, pai);
    l->setGeometry(20, y, 160, 30);
    l->setStyleSheet(QStringLiteral("font: bold 11pt 'Liberation Sans';"));
}

} // namespace

Tform_depesas::Tform_depesas(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("form_depesas"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(580, 320);
    setStyleSheet(QStringLiteral("Tform_depesas { background: white; border: 1px solid #0b2a5b; }"));
    auto *titulo = new QLabel(QStringLiteral("Lançamento de despesas"), this);
    titulo->setGeometry(0, 0, 580, 44);
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setStyleSheet(QStringLiteral("background: #0b2a5b; color: white; font: bold 14pt 'Liberation Sans';"));
    rotulo(this, QStringLiteral("Descrição:"), 70);
    combo_descricao = new QComboBox(this);
    combo_descricao->setObjectName(QStringLiteral("combo_descricao"));
    combo_descricao->setEditable(true);
    // Without this the combo could add typed text to its own list; the entries are meant to come
    // from Descricoes_Despesas.
    combo_descricao->setInsertPolicy(QComboBox::NoInsert);
    combo_descricao->lineEdit()->setMaxLength(kTamanhoDescricao);
    combo_descricao->setGeometry(180, 70, 380, 32);
    rotulo(this, QStringLiteral("Tipo de despesa:"), 120);
    combo_tipo = new QComboBox(this);
    combo_tipo->setObjectName(QStringLiteral("combo_tipo"));
    combo_tipo->setGeometry(180, 120, 380, 32);
    rotulo(this, QStringLiteral("Valor R$:"), 170);
    edit_valor = new QLineEdit(this);
    edit_valor->setObjectName(QStringLiteral("edit_valor"));
    edit_valor->setGeometry(180, 170, 180, 32);
    bt_novo = botao(this, QStringLiteral("bt_novo"), QStringLiteral("Novo (F2)"), 20);
    bt_gravar = botao(this, QStringLiteral("bt_gravar"), QStringLiteral("Gravar (F3)"), 160);
    bt_excluir = botao(this, QStringLiteral("bt_excluir"), QStringLiteral("Excluir (F5)"), 300);
    bt_fechar = botao(this, QStringLiteral("bt_fechar"), QStringLiteral("Fechar (ESC)"), 440);
    connect(bt_novo, &QPushButton::clicked, this, [this] { Proteger([this] { Novo(); }); });
    connect(bt_gravar, &QPushButton::clicked, this, [this] { Proteger([this] { Gravar(); }); });
    connect(bt_excluir, &QPushButton::clicked, this, [this] { Proteger([this] { Excluir(); }); });
    connect(bt_fechar, &QPushButton::clicked, this, &QDialog::reject);
    // textActivated fires for a choice made by the user, not for changes made in code, so
    // refilling the list in Novo does not start a lookup.
    connect(combo_descricao, &QComboBox::textActivated, this,
            [this](const QString &t) { Proteger([this, t] { Escolher_Descricao(t); }); });
    for (QWidget *w : std::initializer_list<QWidget *>{combo_descricao, combo_tipo, edit_valor}) w->installEventFilter(this);
    // The line edit inside the editable combo is a widget of its own, and a filter on the combo
    // does not see events sent to it.
    combo_descricao->lineEdit()->installEventFilter(this);
}

// Each show starts from a blank form, so values set before the dialog is shown are lost.
void Tform_depesas::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    Proteger([this] { Novo(); });
}

void Tform_depesas::Novo() {
    // Zero means that no stored expense is loaded, which turns Excluir into a no-op.
    Despesa_Atual = 0;
    combo_descricao->clear();
    combo_descricao->addItems(Descricoes_Despesas());
    // Filling an empty combo selects its first entry, so the selection and the text are reset to
    // leave the description blank.
    combo_descricao->setCurrentIndex(-1);
    combo_descricao->setEditText(QString());
    edit_valor->clear();
    // Also drops a type that Escolher_Descricao added for a single expense.
    combo_tipo->clear();
    combo_tipo->addItems(Tipos_Despesa());
    combo_tipo->setCurrentIndex(0);
}

// A blank or unknown description returns early and leaves the other fields alone, so a new expense
// can be entered under it.
void Tform_depesas::Escolher_Descricao(const QString &texto) {
    if (texto.trimmed().isEmpty()) return;
    const std::optional<TDespesa> d = Buscar_Despesa(texto);
    if (!d) return;
    Despesa_Atual = d->cd_desc;
    combo_descricao->setEditText(d->descricao);
    edit_valor->setText(d->valor.formatQ(2));
    const int i = combo_tipo->findText(d->tipo);
    if (i >= 0) combo_tipo->setCurrentIndex(i);
    else {
        // The expense's type may be absent from the current list. It is added so that the form
        // shows the stored type and not whichever one was selected before.
        combo_tipo->addItem(d->tipo);
        combo_tipo->setCurrentIndex(combo_tipo->count() - 1);
    }
}

// Each failed check returns with the form intact. Only the description, amount and type are handed
// to Gravar_Despesa; Despesa_Atual is not. If that call throws, the form is not cleared and no
// success message appears.
void Tform_depesas::Gravar() {
    const QString descricao = combo_descricao->currentText();
    if (descricao.trimmed().isEmpty()) {
        dialogos().informacao(QStringLiteral("Informe a descrição"), QStringLiteral("ATENÇÃO"));
        combo_descricao->lineEdit()->selectAll();
        combo_descricao->setFocus();
        return;
    }
    if (Recusar_Valor_Invalido({{edit_valor, QStringLiteral("Valor R$")}})) return;
    // A blank amount becomes 0 and then fails the check below, so the user gets the request for a
    // value. Text that cannot be converted also counts as zero and ends the same way.
    if (edit_valor->text().trimmed().isEmpty()) edit_valor->setText(QStringLiteral("0"));
    const Currency valor = Texto_Para_Moeda(edit_valor->text()).value_or(Currency());
    if (valor <= Currency()) {
        dialogos().informacao(QStringLiteral("Informe o valor da despesa"), QStringLiteral("ATENÇÃO"));
        edit_valor->selectAll();
        edit_valor->setFocus();
        return;
    }
    Gravar_Despesa(descricao, valor, combo_tipo->currentText());
    // Runs after the save so that the list of descriptions is read again.
    Novo();
    dialogos().informacao(QStringLiteral("Informações salvas."));
    combo_descricao->setFocus();
}

// Does nothing, without a question, when no expense is loaded. The question has No as its default
// answer. Novo then resets the key, so another F5 cannot aim at the deleted expense.
void Tform_depesas::Excluir() {
    if (Despesa_Atual == 0) return;
    if (!dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Confirma a exclusão?"), QStringLiteral("ATENÇÃO"))) return;
    Excluir_Despesa(Despesa_Atual);
    Novo();
}

// Also serves keys forwarded by eventFilter. Enter walks through the fields and does not save;
// saving takes F3 or the button.
void Tform_depesas::keyPressEvent(QKeyEvent *e) {
    switch (e->key()) {
    case Qt::Key_Escape: reject(); return;
    case Qt::Key_F2: if (bt_novo->isEnabled()) bt_novo->click(); return;
    case Qt::Key_F3: if (bt_gravar->isEnabled()) bt_gravar->click(); return;
    case Qt::Key_F5: if (bt_excluir->isEnabled()) bt_excluir->click(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: focusNextChild(); return;
    default: QDialog::keyPressEvent(e);
    }
}

// Catches the shortcuts while one of the fields has the focus and returns true, so the field does
// not handle the same key as well.
bool Tform_depesas::eventFilter(QObject *alvo, QEvent *evento) {
    if (evento->type() != QEvent::KeyPress) return QDialog::eventFilter(alvo, evento);
    auto *k = static_cast<QKeyEvent *>(evento);
    switch (k->key()) {
    case Qt::Key_Escape:
    case Qt::Key_F2:
    case Qt::Key_F3:
    case Qt::Key_F5:
    case Qt::Key_Return:
    case Qt::Key_Enter: keyPressEvent(k); return true;
    default: break;
    }
    // For the amount field, Tecla_Valor decides on the remaining keys: true stops the key, false
    // lets the field have it.
    if (alvo == edit_valor) return Tecla_Valor(edit_valor, k);
    return QDialog::eventFilter(alvo, evento);
}
