/*
 * Keeps the districts with their fee and delivery time in a single form. editando_ decides what a
 * save means: empty creates a district under a newly requested code, otherwise the loaded district
 * keeps its code and the operator is asked first. Novo brings the form back to the empty state at
 * each showing and after a completed save or deletion, while Escolher_Nome moves it to the editing
 * state from a name picked in the list.
 */
#include "people_purchases/unit_cad_bairros.h"

#include "people_purchases/bairros.h"
#include "people_purchases/pessoas.h"
#include "shell/controles/unit_filtro_teclas.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/unit_dialogos.h"
#include "shell/comum/unit_limpar_campos.h"
#include "shell/controles/unit_valor_invalido.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tform_cad_bairros::Tform_cad_bairros(QWidget *pai) : QDialog(pai) {
    setObjectName(QStringLiteral("form_cad_bairros"));
    setWindowTitle(QStringLiteral("Cadastro de Bairros"));
    // As the other registers: no window manager's frame, the title in a band of its own, and
    // centred over the window it was opened from at every opening (the window manager put it
    // wherever it had room).
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("Tform_cad_bairros{background:white;border:1px solid #777;}"));
    resize(560, 300);
    Centrar_Janela(*this);
    auto *externo = new QVBoxLayout(this);
    // The one-pixel margin keeps the band and the fields off the border drawn by the style sheet.
    externo->setContentsMargins(1, 1, 1, 1);
    externo->setSpacing(0);
    auto *titulo = new QLabel(windowTitle(), this);
    titulo->setObjectName(QStringLiteral("lb_titulo"));
    titulo->setFixedHeight(40);
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setStyleSheet(QStringLiteral("background:#7b1f1f;color:white;font:bold 14pt 'Liberation Sans';"));
    externo->addWidget(titulo);
    auto *v = new QVBoxLayout;
    v->setContentsMargins(12, 12, 12, 12);
    externo->addLayout(v);
    auto *f = new QFormLayout;
    f->setVerticalSpacing(8);
    // The longest caption ("Tempo aproximado da entrega:") stood against its box.
    f->setHorizontalSpacing(12);
    edit_codigo = new QLineEdit(this);
    edit_codigo->setReadOnly(true);
    // Without focus the code box is skipped when Enter walks through the fields.
    edit_codigo->setFocusPolicy(Qt::NoFocus);
    combo_bairro = new QComboBox(this);
    combo_bairro->setEditable(true);
    // A typed name is not added to the list by the box itself; the names come from Nomes_Bairros
    // when Novo refills it.
    combo_bairro->setInsertPolicy(QComboBox::NoInsert);
    edit_valor = new QLineEdit(this);
    Filtrar_Teclas(edit_valor);
    edit_tempo = new QLineEdit(this);
    f->addRow(QStringLiteral("Código:"), edit_codigo);
    f->addRow(QStringLiteral("Nome do bairro:"), combo_bairro);
    f->addRow(QStringLiteral("Valor R$"), edit_valor);
    f->addRow(QStringLiteral("Tempo aproximado da entrega:"), edit_tempo);
    v->addLayout(f);
    auto *h = new QHBoxLayout;
    h->setSpacing(8);
    bt_novo = new QPushButton(QStringLiteral("Novo (F2)"), this);
    bt_gravar = new QPushButton(QStringLiteral("Gravar (F3)"), this);
    bt_excluir = new QPushButton(QStringLiteral("Excluir (F5)"), this);
    bt_fechar = new QPushButton(QStringLiteral("Fechar"), this);
    for (QPushButton *b : {bt_novo, bt_gravar, bt_excluir, bt_fechar}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(40);
        h->addWidget(b);
    }
    v->addLayout(h);
    connect(bt_novo, &QPushButton::clicked, this, &Tform_cad_bairros::Novo);
    connect(bt_gravar, &QPushButton::clicked, this, &Tform_cad_bairros::Gravar);
    connect(bt_excluir, &QPushButton::clicked, this, &Tform_cad_bairros::Excluir);
    connect(bt_fechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(combo_bairro, &QComboBox::textActivated, this, [this](const QString &t) {
        if (!carregando_) Escolher_Nome(t);
    });
}

void Tform_cad_bairros::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    Novo();
}

void Tform_cad_bairros::Novo() {
    // While this is set, an activation in the list loads no district, since the fields are being
    // emptied and the names replaced.
    carregando_ = true;
    Limpar_Campos(this);
    combo_bairro->clear();
    combo_bairro->addItems(Nomes_Bairros());
    // Adding items to an empty drop-down selects the first one, so the selection and the text are
    // cleared or the form would open showing a district nobody chose.
    combo_bairro->setCurrentIndex(-1);
    combo_bairro->clearEditText();
    carregando_ = false;
    editando_.clear();
    // This code is for display; Gravar does not read it back from the box.
    edit_codigo->setText(Proximo_Codigo_Bairro());
    // A district waiting to be registered is offered as the name. It stays pending until a save,
    // so pressing Novo before that fills it in again.
    if (!Pessoas().Bairro_Novo.trimmed().isEmpty()) combo_bairro->setEditText(Pessoas().Bairro_Novo);
    combo_bairro->setFocus();
}

void Tform_cad_bairros::Escolher_Nome(const QString &nome) {
    const std::optional<TBairro> b = Bairro_Por_Nome(nome);
    // An unknown name changes nothing, editando_ included: with a district loaded, a new name
    // typed over the old one is saved under the same code.
    if (!b) return;
    editando_ = b->codigo;
    edit_codigo->setText(b->codigo);
    combo_bairro->setEditText(b->bairro);
    edit_tempo->setText(b->tempo);
    edit_valor->setText(b->valor.formatQ(2));
}

void Tform_cad_bairros::Gravar() {
    if (Recusar_Valor_Invalido({{edit_valor, QStringLiteral("Valor R$")}})) return;
    // Text that passed the check above but yields no amount becomes 0,00 in the box and a default
    // Currency in the record.
    std::optional<Currency> valor = E_Numero(edit_valor->text().trimmed()) ? Texto_Para_Moeda(edit_valor->text().trimmed()) : std::nullopt;
    if (!valor) {
        edit_valor->setText(QStringLiteral("0,00"));
        valor = Currency();
    }
    const QString nome = Tirar_Aspas(combo_bairro->currentText()).trimmed();
    // The box gets the name as it will be saved, before the empty test and the question, so the
    // operator confirms what is seen.
    combo_bairro->setEditText(nome);
    if (nome.isEmpty()) {
        dialogos().informacao(QStringLiteral("Informe a descrição."));
        combo_bairro->setFocus();
        return;
    }
    TBairro b;
    if (!editando_.isEmpty()) {
        // Answering no saves nothing and leaves the typed values in the form.
        if (!dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Deseja salvar as alterações?"))) return;
        b.codigo = editando_;
    } else {
        // The next code at the moment of saving: another workstation may have taken the one shown.
        b.codigo = Proximo_Codigo_Bairro();
    }
    b.bairro = nome;
    b.valor = *valor;
    b.tempo = edit_tempo->text();
    const TResultadoBairro r = Gravar_Bairro(b);
    // A failed copy to the application only warns; the steps below still run, because the district
    // itself has been recorded.
    if (r.nuvem == TCopiaBairroNuvem::Falhou && !r.erro.isEmpty())
        dialogos().aviso(QStringLiteral("O bairro foi gravado, mas o aplicativo não foi atualizado: ") + r.erro);
    // The listener is optional, and calling an empty std::function would throw. It is static, so
    // one listener serves every instance of the window.
    if (Bairro_Gravado) Bairro_Gravado(nome);
    // This must come before Novo, which would otherwise offer the district just saved as a new
    // one.
    Pessoas().Bairro_Novo.clear();
    Novo();
}

void Tform_cad_bairros::Excluir() {
    // Only a district loaded from the list can be deleted; a name merely typed leaves editando_
    // empty.
    if (editando_.isEmpty()) return;
    if (!dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Confirma a exclusão?"))) return;
    const TResultadoBairro r = Excluir_Bairro(editando_);
    if (r.nuvem == TCopiaBairroNuvem::Falhou)
        dialogos().aviso(QStringLiteral("O bairro foi excluído, mas o aplicativo não foi atualizado: ") + r.erro);
    Novo();
}

// The function keys call the routines directly, so each checks that its button is enabled; with
// the button disabled the key does nothing. Enter moves to the next field and is not passed to
// QDialog, which would look for a default button to press.
void Tform_cad_bairros::keyPressEvent(QKeyEvent *e) {
    switch (e->key()) {
    case Qt::Key_F2: if (bt_novo->isEnabled()) Novo(); return;
    case Qt::Key_F3: if (bt_gravar->isEnabled()) Gravar(); return;
    case Qt::Key_F5: if (bt_excluir->isEnabled()) Excluir(); return;
    case Qt::Key_Escape: reject(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: focusNextChild(); return;
    default: QDialog::keyPressEvent(e);
    }
}
