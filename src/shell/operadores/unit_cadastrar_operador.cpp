/*
 * Edits operators and their permissions on a single screen. The constructor makes one check box
 * per row of Tabela_Permissoes and keeps the permission code in its tooltip, where marcar, Caixa
 * and Gravar read it back. atual_ holds the loaded operator's code, or 0 for a new one, and
 * decides whether saving creates or changes. Choosing a name loads that operator; a successful
 * save or a confirmed deletion goes back through Novo, which empties the form and reads the list
 * of names again.
 */
#include "shell/operadores/unit_cadastrar_operador.h"

#include "shell/comum/dialogos.h"
#include "shell/controles/unit_filtro_teclas.h"
#include "shell/banco/dm2.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/operadores/usuarios.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace {

QLabel *rotulo(QWidget *pai, const QString &texto, int x, int y) {
    auto *l = new QLabel(texto, pai);
    l->move(x, y);
    return l;
}

}  // namespace

// Works in a fixed order: the check boxes are created, measured, placed in columns, and only then
// is the window sized around them. Moving a step ahead of the one it measures from would lay
// things out with the wrong widths.
Tform_cadastrar_operador::Tform_cadastrar_operador(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("form_cadastrar_operador"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("Tform_cadastrar_operador { background: white; }"));

    auto *cabecalho = new QLabel(QStringLiteral("Cadastrar operador"), this);
    cabecalho->setAlignment(Qt::AlignCenter);
    cabecalho->setStyleSheet(QStringLiteral("background: #0b2a5b; color: white; font: bold 14pt 'Liberation Sans';"));

    auto *banda = new QFrame(this);
    banda->setStyleSheet(QStringLiteral("background: #e0e0e0;"));
    rotulo(banda, QStringLiteral("Usuário:"), 8, 4);
    combo_nome = new QComboBox(banda);
    combo_nome->setObjectName(QStringLiteral("combo_nome"));
    combo_nome->setEditable(true);
    // Keeps a typed name out of the list when Enter is pressed, so the list holds only the
    // operators that Novo read from the store.
    combo_nome->setInsertPolicy(QComboBox::NoInsert);
    combo_nome->setGeometry(8, 24, 270, 30);
    rotulo(banda, QStringLiteral("Vendedor:"), 286, 4);
    combo_vendedor = new QComboBox(banda);
    combo_vendedor->setObjectName(QStringLiteral("combo_vendedor"));
    combo_vendedor->setEditable(true);
    combo_vendedor->setGeometry(286, 24, 150, 30);
    rotulo(banda, QStringLiteral("Senha:"), 444, 4);
    edit_senha = new QLineEdit(banda);
    edit_senha->setObjectName(QStringLiteral("edit_senha"));
    edit_senha->setEchoMode(QLineEdit::Password);
    edit_senha->setGeometry(444, 24, 100, 30);
    rotulo(banda, QStringLiteral("Conferência:"), 550, 4);
    edit_conferencia = new QLineEdit(banda);
    edit_conferencia->setObjectName(QStringLiteral("edit_conferencia"));
    edit_conferencia->setEchoMode(QLineEdit::Password);
    edit_conferencia->setGeometry(550, 24, 100, 30);
    // Sends both password boxes through eventFilter below, which lets only digits be typed.
    edit_senha->installEventFilter(this);
    edit_conferencia->installEventFilter(this);
    connect(combo_nome, &QComboBox::activated, this, [this] { Proteger([this] { Carregar_Nome(); }); });
    connect(combo_vendedor, &QComboBox::activated, this, [this] { Proteger([this] { Carregar_Nome(); }); });

    lista = new QScrollArea(this);
    lista->setObjectName(QStringLiteral("lista"));
    lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *conteudo = new QWidget;
    const auto &tabela = Tabela_Permissoes();
    // Fills caixas in the table's order. The layout further down pairs caixas[i] with tabela[i],
    // so a row must not be skipped or the boxes sorted.
    for (const TPermissao &p : tabela) {
        auto *c = new QCheckBox(p.nome_menu, conteudo);
        // More than a hint for the operator: this is the only place the box keeps its code, so
        // changing the text would break loading and saving.
        c->setToolTip(p.codigo);
        c->setObjectName(QStringLiteral("chk_") + p.codigo);
        // Uses clicked and not toggled: setChecked() does not emit it, so marcar can tick other
        // boxes without being called again for each.
        connect(c, &QCheckBox::clicked, this, [this, c] { marcar(c); });
        caixas.push_back(c);
    }
    img_selecionar_todos = new QPushButton(QStringLiteral("Marcar todos"), conteudo);
    img_selecionar_todos->setObjectName(QStringLiteral("img_selecionar_todos"));
    // Alternates by its own flag, not by what is ticked. After Novo the first press ticks every
    // box and the second clears them all, single boxes ticked in between included.
    connect(img_selecionar_todos, &QPushButton::clicked, this, [this] {
        todos_ = !todos_;
        for (QCheckBox *c : caixas) c->setChecked(todos_);
    });

    // The list keeps the table's arrangement (a main entry on the left of its line, its
    // sub-entries in four columns at 250, 350, 450 and 550, the select-all at the top right,
    // beside the first line's sub-entries), with the columns as wide as the captions need in the
    // program's font: at the table's own 185 and 90 pixels "Fechar Conta" and "Cancelar Nota"
    // were cut, "Bloquear" ran to the edge and the select-all lay over "Excluir".
    int principal = 185, sub = 90;
    // Takes the widest caption of each kind, starting from the table's own widths as a minimum.
    for (std::size_t i = 0; i < tabela.size(); ++i) {
        int &medida = tabela[i].principal ? principal : sub;
        medida = std::max(medida, caixas[i]->sizeHint().width());
    }
    // The select-all button shares the last column with the sub-entries, so its width counts too;
    // the 10 is the gap between columns.
    const int passo = std::max(sub, img_selecionar_todos->sizeHint().width()) + 10;
    // Moves the sub-entries right only when the main captions need it: a main width of 185 gives
    // 198 and the columns stay at 250, while 260 gives 273.
    const int inicioSub = std::max(250, 3 + principal + 10);
    // Turns the table's pixel position into a column number from 0 to 3 and then into the real
    // position. With a start of 273 and a step of 120, a left of 450 is column 2 and lands at 513.
    // The clamp keeps positions outside 250 to 550 in the first or last column.
    const auto coluna = [&](int left) { return inicioSub + std::clamp((left - 250) / 100, 0, 3) * passo; };
    const int largura = coluna(550) + passo;
    int y = 3;
    for (std::size_t i = 0; i < tabela.size(); ++i) {
        const TPermissao &p = tabela[i];
        if (p.principal) {
            auto *linha = new QFrame(conteudo);
            linha->setFrameShape(QFrame::HLine);
            // The first separator stops short of the last column, where the select-all button
            // stands; the others run the full width.
            linha->setGeometry(0, y + 35, i == 0 ? coluna(550) - 10 : largura - 10, 1);
            caixas[i]->setGeometry(3, y, principal, 40);
        } else {
            caixas[i]->setGeometry(coluna(p.left), y, passo - 10, 40);
        }
        // Moves down only when the next entry is a main one, so sub-entries stay on the line of
        // the main entry before them. This relies on the table listing each main entry ahead of
        // its own sub-entries.
        if (i + 1 < tabela.size() && tabela[i + 1].principal) y += 30;
    }
    conteudo->setMinimumSize(largura, y + 45);
    img_selecionar_todos->setGeometry(coluna(550), 6, passo - 10, 41);
    // The separators were created after the button and would otherwise be stacked above it.
    img_selecionar_todos->raise();
    lista->setWidget(conteudo);

    // The whole list shows at once, on the usual store screen.
    const int margem = 10;
    // Leaves room for a vertical scroll bar even if none shows, so one that appears does not cover
    // the last column. A content width of 650 with a 1-pixel frame and a 15-pixel bar gives 650 +
    // 2 + 15 + 20 = 687.
    const int larguraJanela = std::max(659, largura + 2 * lista->frameWidth() + lista->verticalScrollBar()->sizeHint().width() + 2 * margem);
    const int alturaLista = conteudo->minimumHeight() + 2 * lista->frameWidth();
    cabecalho->setGeometry(0, 0, larguraJanela, 36);
    banda->setGeometry(0, 36, larguraJanela, 70);
    lista->setGeometry(margem, 110, larguraJanela - 2 * margem, alturaLista);
    // QRect::bottom() is the last pixel inside the rectangle, one less than top plus height, so
    // adding 11 leaves a gap of 10.
    const int topoBotoes = lista->geometry().bottom() + 11;
    setFixedSize(larguraJanela, topoBotoes + 45 + margem);

    const QStringList acoes = {QStringLiteral("Voltar"), QStringLiteral("Novo"), QStringLiteral("Gravar"), QStringLiteral("Excluir")};
    // Pairs each caption with the member that receives its button, position by position; the two
    // lists must be kept in the same order.
    QPushButton **destinos[] = {&bt_voltar, &bt_novo, &bt_gravar, &bt_excluir};
    // Four buttons with three gaps of 10 between the margins: at 659 pixels, (659 - 20 - 30) / 4
    // gives 152, and the leftover pixel stays on the right.
    const int larguraBotao = (larguraJanela - 2 * margem - 3 * 10) / 4;
    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(acoes[i], this);
        b->setGeometry(margem + i * (larguraBotao + 10), topoBotoes, larguraBotao, 45);
        // A click leaves the keyboard focus in the box being filled.
        b->setFocusPolicy(Qt::NoFocus);
        *destinos[i] = b;
    }
    connect(bt_voltar, &QPushButton::clicked, this, &QDialog::reject);
    connect(bt_novo, &QPushButton::clicked, this, [this] { Proteger([this] { Novo(); }); });
    connect(bt_gravar, &QPushButton::clicked, this, [this] { Proteger([this] { Gravar(); }); });
    connect(bt_excluir, &QPushButton::clicked, this, [this] { Proteger([this] { Excluir(); }); });
}

// Returns null for a code that has no row in the table; Carregar_Nome simply passes over such a
// code.
QCheckBox *Tform_cadastrar_operador::Caixa(const QString &codigo) const {
    for (QCheckBox *c : caixas)
        if (c->toolTip() == codigo) return c;
    return nullptr;
}

// Every show reads the sellers afresh and starts with an empty form, so nothing is left from the
// last use.
void Tform_cadastrar_operador::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    Proteger([this] {
        combo_vendedor->clear();
        auto q = DM2->Nova_Consulta();
        q->SetSQL(QStringLiteral("select REDUZIDO from FUNCIONARIOS where FUNCAO = ?"));
        q->AddParam(QStringLiteral("VENDEDOR"));
        q->Open();
        for (q->First(); !q->Eof(); q->Next()) combo_vendedor->addItem(q->Fields(0).AsString().trimmed());
        // The first item added to an empty combo box becomes the current one; without this a
        // seller would appear chosen by default.
        combo_vendedor->setCurrentText(QString());
        Novo();
    });
}

void Tform_cadastrar_operador::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Returning true stops the key before it reaches the box; other events and accepted keys go on as
// usual.
bool Tform_cadastrar_operador::eventFilter(QObject *o, QEvent *e) {
    if ((o == edit_senha || o == edit_conferencia) && e->type() == QEvent::KeyPress) {
        // A character other than a digit is dropped, and the operator told why.
        if (Tecla_Valor(static_cast<QLineEdit *>(o), static_cast<QKeyEvent *>(e), RegraTeclas::Digitos)) {
            dialogos().aviso(QStringLiteral("Informe somente números."));
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Gives every box whose code begins with the clicked one the same state, the clicked box included.
// The final dot in the codes matters: "2." reaches a code such as "2.1." but not "20.". A
// sub-entry does not change its main entry.
void Tform_cadastrar_operador::marcar(QCheckBox *clicada) {
    if (carregando_) return;
    const QString codigo = clicada->toolTip();
    for (QCheckBox *c : caixas)
        if (c->toolTip().startsWith(codigo)) c->setChecked(clicada->isChecked());
}

// Sets atual_ to 0, so the next Gravar creates an operator. The index and the text are cleared
// after the names are added because adding the first one selects it.
void Tform_cadastrar_operador::Novo() {
    todos_ = false;
    carregando_ = false;
    combo_nome->clear();
    for (const TOperador &o : Listar_Operadores()) combo_nome->addItem(o.nome);
    combo_nome->setCurrentIndex(-1);
    combo_nome->setEditText(QString());
    atual_ = 0;
    edit_senha->clear();
    edit_conferencia->clear();
    for (QCheckBox *c : caixas) c->setChecked(false);
    combo_nome->setFocus();
}

// Everything is cleared before the look-up result is used, so a name not found leaves no
// permissions of the previous operator behind, and atual_ at 0 makes the entry a new one.
void Tform_cadastrar_operador::Carregar_Nome() {
    for (QCheckBox *c : caixas) c->setChecked(false);
    const std::optional<TOperador> o = Operador_Por_Nome(combo_nome->currentText());
    // The stored password is never shown: empty boxes keep it.
    edit_senha->clear();
    edit_conferencia->clear();
    atual_ = o ? o->cd_usuario : 0;
    if (!o) return;
    combo_vendedor->setCurrentText(o->vendedor);
    // Keeps marcar out while the stored codes are ticked one by one, so that a main entry does not
    // bring its sub-entries with it.
    carregando_ = true;
    for (const QString &codigo : Codigos_Operador(o->cd_usuario))
        if (QCheckBox *c = Caixa(codigo)) c->setChecked(true);
    carregando_ = false;
}

// Checks the name, then the password, then asks for confirmation, and returns at the first refusal
// with the form untouched. Only a new operator must have a password: for a loaded one two empty
// boxes match each other and the empty text goes on to Gravar_Operador. The question is asked only
// when changing an existing operator.
void Tform_cadastrar_operador::Gravar() {
    if (combo_nome->currentText().trimmed().isEmpty()) {
        dialogos().informacao(QStringLiteral("Informe o nome do operador"));
        combo_nome->setFocus();
        return;
    }
    const bool novo = atual_ <= 0;
    if (novo && edit_senha->text().trimmed().isEmpty()) {
        dialogos().informacao(QStringLiteral("Informe a senha do operador"));
        edit_senha->setFocus();
        return;
    }
    if (edit_senha->text().trimmed() != edit_conferencia->text().trimmed()) {
        dialogos().informacao(QStringLiteral("Senha não confere."));
        edit_senha->setFocus();
        return;
    }
    if (!novo && !dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Deseja salvar as alterações?"))) return;
    TDadosOperador d;
    // The code, not the name, says which operator is meant, so a loaded operator whose name was
    // edited in the box is saved under the new name.
    d.cd_usuario = atual_;
    d.nome = combo_nome->currentText();
    d.senha = edit_senha->text().trimmed();
    d.vendedor = combo_vendedor->currentText();
    for (QCheckBox *c : caixas)
        if (c->isChecked()) d.codigos << c->toolTip();
    // May come back empty after a failure; then no message is shown here and the focus just
    // returns to the password with the entries kept.
    QString erro;
    if (!Gravar_Operador(d, &erro)) {
        if (!erro.isEmpty()) dialogos().informacao(erro);
        edit_senha->setFocus();
        return;
    }
    Novo();
}

// Acts on the operator that was loaded, whatever the name box says now, and does nothing while
// none is loaded. The question defaults to No, so a hasty Enter deletes nothing.
void Tform_cadastrar_operador::Excluir() {
    if (atual_ <= 0) return;
    if (!dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Confirma a exclusão?"))) return;
    Excluir_Operador(atual_);
    Novo();
}
