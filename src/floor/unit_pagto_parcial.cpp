/*
 * Takes money for a table before its closing, either as partial payments on a table number or
 * against command pads. Tform_pagto_parcial records, lists and deletes the partial payments. For
 * pads, Tform_opcao_comanda leads to the list of open pads or to Tform_mesas_fechar_comanda, which
 * collects pads and hands them with their total to Tform_pagto_comanda. That form gathers tenders
 * in memory until they cover the total, pays in one call and, if the table is then settled, starts
 * its closing on the tables map. The key filters and amount readers at the top are shared by these
 * dialogs.
 */
#include "floor/unit_pagto_parcial.h"

#include "sales/mapa_mesas.h"
#include "sales/pagamento.h"
#include "sales/salao.h"
#include "floor/transferencia_mesa.h"
#include "sales/unit_dialogos_salao.h"
#include "floor/unit_mesas.h"
#include "sales/unit_selecionar_cartao.h"
#include "shell/banco/erro_banco.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/controles/unit_valor_invalido.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/controles/unit_filtro_teclas.h"
#include "shell/controles/unit_selecao_caixas.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kAtencao = QStringLiteral("ATENÇÃO");
// These dialogs open over the map's overlay; what they open in turn dims them with the next one.
constexpr int kSombraPagamento = 4;

bool ehEnter(const QKeyEvent *k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

QLabel *titulo(const QString &t, QWidget *pai, int pontos = 14) {
    auto *l = new QLabel(t, pai);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(pontos);
    l->setFont(f);
    return l;
}

// Read-only grid with one selectable row at a time, so that currentRow is the row a Delete key
// refers to. It starts with no rows.
QTableWidget *grade(const QStringList &cabecalhos, QWidget *pai) {
    auto *g = new QTableWidget(0, static_cast<int>(cabecalhos.size()), pai);
    g->setHorizontalHeaderLabels(cabecalhos);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// The grid takes ownership of the item and deletes the one it replaces. The row has to exist
// already, so callers set the row count first.
void celula(QTableWidget *g, int linha, int coluna, const QString &texto, bool direita = false) {
    auto *it = new QTableWidgetItem(texto);
    it->setTextAlignment((direita ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    g->setItem(linha, coluna, it);
}

// The first method is preselected, so a tender always has one even when the operator goes straight
// to the amount.
QComboBox *comboFormas(QWidget *pai) {
    auto *c = new QComboBox(pai);
    for (const QString &f : kFormasPagamentoParcial) c->addItem(f);
    c->setCurrentIndex(0);
    return c;
}

// Amount and number boxes: digits, backspace and the comma only ("." becomes ","); an amount box
// selects its text on entry and is rewritten "##,##0.00" on exit ("0,00" when empty; a mistyped
// amount stays as typed, for the confirmation to refuse it by name). True: consumed.
bool filtrarCaixa(QLineEdit *caixa, QEvent *e, bool valor) {
    if (e->type() == QEvent::FocusIn && valor) {
        // Selecting waits for the event loop: the mouse press that gives the focus places the
        // cursor afterwards and would drop the selection.
        if (!Caixa_Devolvida(caixa)) QTimer::singleShot(0, caixa, &QLineEdit::selectAll);
        return false;
    }
    if (e->type() == QEvent::FocusOut && valor) {
        const QString t = caixa->text().trimmed();
        // 12,5 leaves the box as 12,50. Text that is no number gives no value, and only an empty
        // box then falls back to zero.
        const auto v = E_Numero(t) ? Texto_Para_Moeda(Tirar_Pontos_Valor(t)) : std::nullopt;
        if (v || t.isEmpty()) caixa->setText(Texto_Valor(v.value_or(Currency{})));
        // The event is not consumed, as the line edit has to see its own loss of focus.
        return false;
    }
    if (e->type() != QEvent::KeyPress) return false;
    return Tecla_Valor(caixa, static_cast<QKeyEvent *>(e));
}

// The payment method box changes with the arrow keys only.
bool filtrarForma(QEvent *e) {
    if (e->type() != QEvent::KeyPress) return false;
    const auto *k = static_cast<QKeyEvent *>(e);
    // Letters, digits and the space have printable text and are swallowed, so they cannot switch
    // the method by accident. Arrows have no text, and Enter and Tab carry control characters, so
    // these pass.
    return !k->text().isEmpty() && k->text().at(0).isPrint();
}

// The card operator of a card tender; false when the chooser was left without OK.
bool escolherBandeira(const QString &forma, QWidget *pai) {
    // Cleared even for methods other than card, because the callers store this field with each
    // tender and would otherwise repeat the operator of an earlier card.
    Fechamento().Bandeira_Cartao.clear();
    if (forma != QStringLiteral("CARTÃO")) return true;
    Tform_selecionar_cartao f(pai);
    return Exibir_Sobre_Sombra(f, kSombraPagamento, 250) == QDialog::Accepted;
}

// Whether an amount text reads as the boxes below read it.
bool valorLegivel(const QString &t) { return E_Numero(t.trimmed()) && Texto_Para_Moeda(Tirar_Pontos_Valor(t.trimmed())).has_value(); }

// No value for text that is no number, so that the caller can tell it from a typed zero.
std::optional<Currency> valorCaixa(const QLineEdit *caixa) {
    const QString t = caixa->text().trimmed();
    if (!E_Numero(t)) return std::nullopt;
    return Texto_Para_Moeda(Tirar_Pontos_Valor(t));
}

} // namespace

// ---- partial payments

Tform_pagto_parcial::Tform_pagto_parcial(QWidget *pai) : QDialog(pai) {
    setWindowTitle(QStringLiteral("Pagamento Parcial"));
    resize(620, 520);
    auto *v = new QVBoxLayout(this);
    v->addWidget(titulo(QStringLiteral("PAGAMENTO PARCIAL"), this));
    auto *linha = new QHBoxLayout;
    v->addLayout(linha);
    // Puts a caption above a field and adds the pair to the top row, from left to right in the
    // order of the calls.
    const auto campo = [&](const QString &rotulo, QWidget *w) {
        auto *c = new QVBoxLayout;
        c->addWidget(new QLabel(rotulo, this));
        c->addWidget(w);
        linha->addLayout(c);
    };
    combo_mesa = new QComboBox(this);
    // Editable, so that a table number can be typed as well as picked from the open tables.
    combo_mesa->setEditable(true);
    combo_forma_pagto = comboFormas(this);
    edit_valor = new QLineEdit(QStringLiteral("0,00"), this);
    edit_valor->setAlignment(Qt::AlignRight);
    campo(QStringLiteral("MESA"), combo_mesa);
    campo(QStringLiteral("Forma de Pagamento"), combo_forma_pagto);
    campo(QStringLiteral("Valor R$"), edit_valor);
    lb_total = titulo(QStringLiteral("Total R$ 0,00"), this, 13);
    lb_total->setAlignment(Qt::AlignRight);
    v->addWidget(lb_total);
    DBGrid1 = grade({QStringLiteral("Hora"), QStringLiteral("Pagamento"), QStringLiteral("Valor R$")}, this);
    v->addWidget(DBGrid1, 1);
    auto *botoes = new QHBoxLayout;
    bt_confirmar = new QPushButton(QStringLiteral("Confirmar (F2)"), this);
    bt_voltar = new QPushButton(QStringLiteral("Voltar (ESC)"), this);
    // A click on these buttons leaves the focus where it is, so it does not set off the exit step
    // of the table box, and Enter stays free for moving between fields.
    for (QPushButton *b : {bt_confirmar, bt_voltar}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    botoes->addStretch(1);
    botoes->addWidget(bt_confirmar);
    botoes->addWidget(bt_voltar);
    v->addLayout(botoes);

    // Qt does not support exceptions that leave a slot or an event handler, so work that reaches
    // the database goes through Proteger here and in the other dialogs.
    connect(bt_confirmar, &QPushButton::clicked, this, [this] { Proteger([this] { Confirmar(); }); });
    connect(bt_voltar, &QPushButton::clicked, this, &QDialog::reject);
    connect(combo_mesa, &QComboBox::editTextChanged, this, [this] { combo_mesaChange(); });
    // The inner line edit is watched instead of the combo box, because in an editable combo box
    // that is the widget that gets the keys and the focus.
    for (QObject *o : {static_cast<QObject *>(combo_mesa->lineEdit()), static_cast<QObject *>(edit_valor),
                       static_cast<QObject *>(combo_forma_pagto), static_cast<QObject *>(DBGrid1)})
        o->installEventFilter(this);
}

void Tform_pagto_parcial::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    Proteger([this] { FormShow(); });
}

void Tform_pagto_parcial::FormShow() {
    // Filling the list changes the text, and each change would reload the payments without this
    // blocker.
    const QSignalBlocker b(combo_mesa);
    combo_mesa->clear();
    combo_mesa->addItems(Numeros_Mesas_Abertas());
    // Adding items to an empty combo box selects the first one; the text is cleared so that no
    // table is chosen before the operator names it.
    combo_mesa->setEditText(QString());
    combo_mesa->setFocus();
}

// Shows the payments and the bill total for the text as it stands. It runs on each keystroke, so
// unfinished numbers are normal input and simply give an empty list or a total of zero.
void Tform_pagto_parcial::recarregar() {
    const QString texto = combo_mesa->currentText().trimmed();
    const auto pagamentos = Pagamentos_Parciais_Mesa(texto);
    DBGrid1->setRowCount(static_cast<int>(pagamentos.size()));
    for (int i = 0; i < static_cast<int>(pagamentos.size()); ++i) {
        const TPagamentoParcial &p = pagamentos[i];
        celula(DBGrid1, i, 0, p.hora.toString(QStringLiteral("hh:mm:ss")));
        // The payment's key travels with the first cell of its row; DBGrid1KeyDown reads it there
        // to know what to delete.
        DBGrid1->item(i, 0)->setData(Qt::UserRole, p.cd_desc);
        // A payment with a card operator reads as method, dash and operator; others show the
        // method alone.
        celula(DBGrid1, i, 1, p.bandeira.isEmpty() ? p.forma : p.forma + QStringLiteral(" - ") + p.bandeira);
        celula(DBGrid1, i, 2, Texto_Valor(p.valor), true);
    }
    Currency total;
    try {
        // Text that is no number, or a table without an open order (key 0), leaves the total at
        // zero.
        if (E_Numero(texto))
            if (const qint64 pedido = Pedido_Aberto_Mesa(Numero_Mesa_000(texto))) total = Total_Conta_Pedido(pedido);
    } catch (const ErroBanco &) {
        // The total is only shown while typing; the confirmation reads the table again.
    }
    lb_total->setText(QStringLiteral("Total R$ ") + Texto_Valor(total));
    lb_total->setToolTip(Texto_Valor(total));
}

void Tform_pagto_parcial::combo_mesaChange() {
    Proteger([this] { recarregar(); });
}

// Rewrites the typed number in its normal form when the operator leaves the box. The blocker stops
// that rewrite from reloading the list, so the reload below happens once.
void Tform_pagto_parcial::combo_mesaExit() {
    const QSignalBlocker b(combo_mesa);
    combo_mesa->setEditText(Normalizar_Numero_Mesa(combo_mesa->currentText().trimmed()));
    recarregar();
}

// Checks, asks for the card and only then writes. Each refusal returns before
// Gravar_Pagamento_Parcial, so a payment is either stored whole or not at all from this form's
// side.
void Tform_pagto_parcial::Confirmar() {
    if (Recusar_Valor_Invalido({{edit_valor, QStringLiteral("Valor R$")}}, [](const QString &t) { return valorLegivel(t); })) return;
    const TChecagemParcial c = Checar_Pagamento_Parcial(combo_mesa->currentText(), edit_valor->text());
    // A problem with the amount comes first: the box goes back to 0,00 and gets the focus, and the
    // table box stays as typed.
    if (c.focoValor) {
        edit_valor->setText(QStringLiteral("0,00"));
        dialogos().aviso(c.mensagem, kAtencao);
        edit_valor->setFocus();
        edit_valor->selectAll();
        return;
    }
    {
        // The number found by the check replaces the typed one without a reload, which comes at
        // the end once the payment is stored.
        const QSignalBlocker b(combo_mesa);
        combo_mesa->setEditText(c.mesa);
    }
    // Other refusals leave the amount in its box, so the operator need not type it again.
    if (!c.mensagem.isEmpty()) {
        dialogos().aviso(c.mensagem, kAtencao);
        return;
    }
    const QString forma = combo_forma_pagto->currentText();
    // Leaving the card chooser writes nothing and keeps table and amount for another try.
    if (!escolherBandeira(forma, this)) return;
    Gravar_Pagamento_Parcial(c.cd_pedido, c.mesa, forma, Fechamento().Bandeira_Cartao, c.valor);
    edit_valor->setText(QStringLiteral("0,00"));
    combo_mesa->setFocus();
    // With the number selected, the next one typed replaces it, and the table just paid stays
    // visible until then.
    combo_mesa->lineEdit()->selectAll();
    recarregar();
}

// Deletes the selected payment after a question whose default answer is No. The exit step then
// brings the list and total up to date.
void Tform_pagto_parcial::DBGrid1KeyDown() {
    const int linha = DBGrid1->currentRow();
    // currentRow is -1 when no row is current.
    if (DBGrid1->rowCount() == 0 || linha < 0) return;
    if (!dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Confirma a exclusão?"), kAtencao)) return;
    Excluir_Pagamento_Parcial(DBGrid1->item(linha, 0)->data(Qt::UserRole).toLongLong());
    combo_mesaExit();
}

bool Tform_pagto_parcial::eventFilter(QObject *o, QEvent *e) {
    if (o == combo_forma_pagto) return filtrarForma(e);
    if (o == edit_valor) return filtrarCaixa(edit_valor, e, true);
    if (o == combo_mesa->lineEdit()) {
        if (e->type() == QEvent::FocusOut) {
            // The focus also leaves when a dialog or another window takes it; Saida_Pelo_Operador
            // decides which exits count as the operator's own.
            if (Saida_Pelo_Operador(*e)) Proteger([this] { combo_mesaExit(); });
            return false;
        }
        return filtrarCaixa(combo_mesa->lineEdit(), e, false);
    }
    if (o == DBGrid1 && e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Delete) {
        Proteger([this] { DBGrid1KeyDown(); });
        // Consumed, so the grid does not handle the Delete key as well.
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void Tform_pagto_parcial::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_F2) {
        Proteger([this] { Confirmar(); });
        return;
    }
    // Enter walks through the fields; confirming is left to F2 and the button, so that Enter typed
    // after an amount does not record it at once.
    if (ehEnter(e)) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

// ---- options

Tform_opcao_comanda::Tform_opcao_comanda(QWidget *pai) : QDialog(pai) {
    setWindowTitle(QStringLiteral("Pagamento Comanda"));
    auto *v = new QVBoxLayout(this);
    v->addWidget(titulo(QStringLiteral("Selecione a opção:"), this));
    lista = new QListWidget(this);
    lista->addItems({QStringLiteral("Comandas em aberto"), QStringLiteral("Pagamento de comanda")});
    // Payment is preselected, so Enter right after opening leads to it.
    lista->setCurrentRow(1);
    v->addWidget(lista);
    // Enter reaches the dialog's own key handler; a double click does the same.
    connect(lista, &QListWidget::itemDoubleClicked, this, [this] { Executar(); });
}

// Runs the selected option. The list of open pads returns to this chooser, which stays open for
// another choice, while a payment replaces the chooser and ends it.
void Tform_opcao_comanda::Executar() {
    Proteger([this] {
        if (lista->currentRow() == 0) {
            Tform_consultar_comandas f(this);
            Exibir_Sobre_Sombra(f, kSombraPagamento, 248);
            return;
        }
        // Covers the case of no current row, where the index is -1.
        if (lista->currentRow() != 1) return;
        hide();
        // Takes this dialog's parent as its own, because this dialog has just been hidden.
        Tform_mesas_fechar_comanda f(parentWidget());
        Exibir_Sobre_Sombra(f, kSombraPagamento, 248);
        accept();
    });
}

void Tform_opcao_comanda::keyPressEvent(QKeyEvent *e) {
    if (ehEnter(e)) {
        Executar();
        return;
    }
    QDialog::keyPressEvent(e);
}

// ---- open pads

Tform_consultar_comandas::Tform_consultar_comandas(QWidget *pai) : QDialog(pai) {
    setWindowTitle(QStringLiteral("Comandas em aberto"));
    resize(520, 460);
    auto *v = new QVBoxLayout(this);
    v->addWidget(titulo(QStringLiteral("COMANDAS EM ABERTO"), this));
    DBGrid1 = grade({QStringLiteral("Nº Comanda"), QStringLiteral("Nº Mesa"), QStringLiteral("Valor R$")}, this);
    v->addWidget(DBGrid1, 1);
    // Read once while the dialog is being built; pads opened or paid afterwards appear only when
    // it is opened again.
    Proteger([this] {
        const auto pads = Comandas_Abertas();
        DBGrid1->setRowCount(static_cast<int>(pads.size()));
        for (int i = 0; i < static_cast<int>(pads.size()); ++i) {
            celula(DBGrid1, i, 0, pads[i].comanda);
            celula(DBGrid1, i, 1, pads[i].mesa);
            celula(DBGrid1, i, 2, Texto_Valor(pads[i].valor), true);
        }
    });
}

// ---- pad collection

Tform_mesas_fechar_comanda::Tform_mesas_fechar_comanda(QWidget *pai) : QDialog(pai) {
    setWindowTitle(QStringLiteral("Pagamento de comanda"));
    resize(520, 480);
    auto *v = new QVBoxLayout(this);
    v->addWidget(titulo(QStringLiteral("INFORME OS NÚMEROS DAS COMANDAS"), this));
    Edit1 = new QLineEdit(this);
    v->addWidget(Edit1);
    DBGrid1 = grade({QStringLiteral("Nº Comanda"), QStringLiteral("Nº Mesa"), QStringLiteral("Valor R$")}, this);
    v->addWidget(DBGrid1, 1);
    lb_total = titulo(QStringLiteral("TOTAL R$ 0,00"), this, 13);
    lb_total->setToolTip(QStringLiteral("0,00"));
    lb_total->setAlignment(Qt::AlignRight);
    v->addWidget(lb_total);
    bt_iniciar = new QPushButton(QStringLiteral("Iniciar pagamento (F3)"), this);
    bt_iniciar->setAutoDefault(false);
    bt_iniciar->setFocusPolicy(Qt::NoFocus);
    v->addWidget(bt_iniciar);
    connect(bt_iniciar, &QPushButton::clicked, this, [this] { Proteger([this] { Iniciar_Pagamento(); }); });
    // Enter has to be caught at the box, since the form's keyPressEvent ignores it.
    Edit1->installEventFilter(this);
    DBGrid1->installEventFilter(this);
}

// Rebuilds the grid from comandas in the same order. Row i is therefore always comandas[i], and
// DBGrid1KeyDown depends on that when it erases by row.
void Tform_mesas_fechar_comanda::mostrar() {
    DBGrid1->setRowCount(static_cast<int>(comandas.size()));
    for (int i = 0; i < static_cast<int>(comandas.size()); ++i) {
        celula(DBGrid1, i, 0, comandas[i].comanda);
        celula(DBGrid1, i, 1, comandas[i].mesa);
        celula(DBGrid1, i, 2, Texto_Valor(comandas[i].valor), true);
    }
    const Currency total = Total_Comandas(comandas);
    lb_total->setText(QStringLiteral("TOTAL R$ ") + Texto_Valor(total));
    lb_total->setToolTip(Texto_Valor(total));
}

// Looks up one pad and adds it to the collection. Each outcome leaves the number selected, so the
// next one can be typed over it without clearing the box.
void Tform_mesas_fechar_comanda::Edit1KeyDown() {
    QString numero = Edit1->text().trimmed();
    // A numeric entry is brought to six digits before the lookup; other text is searched as typed,
    // without the outer spaces.
    if (E_Numero(numero)) numero = Numero_Com_Digitos(Tirar_Pontos_Valor(numero), 6);
    Edit1->setText(numero);
    Edit1->selectAll();
    if (numero.isEmpty()) {
        dialogos().informacao(QStringLiteral("Informe o número da comanda."), kAtencao);
        return;
    }
    const auto pad = Procurar_Comanda(numero);
    if (!pad) {
        dialogos().informacao(QStringLiteral("Comanda não encontrada."), kAtencao);
        return;
    }
    // An empty answer means the pad went into comandas; otherwise it is the reason for refusing
    // it, and the grid is redrawn either way.
    const QString recusa = Incluir_Comanda(comandas, *pad);
    if (!recusa.isEmpty()) dialogos().informacao(recusa, kAtencao);
    mostrar();
}

void Tform_mesas_fechar_comanda::DBGrid1KeyDown() {
    const int linha = DBGrid1->currentRow();
    if (comandas.empty() || linha < 0) return;
    if (!dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Confirma a exclusão?"), kAtencao)) return;
    // Only takes the pad out of this collection; nothing is written to the database.
    comandas.erase(comandas.begin() + linha);
    mostrar();
}

// Hands the collection to the payment form. An empty collection does nothing, and one whose total
// is zero closes the dialog without asking for a payment.
void Tform_mesas_fechar_comanda::Iniciar_Pagamento() {
    if (comandas.empty()) return;
    mostrar();
    const Currency total = Total_Comandas(comandas);
    if (total > Currency{}) {
        Tform_pagto_comanda f(parentWidget());
        // Comes before the form is shown, since that form takes the amount due from what is set
        // here. This dialog is hidden next, so only one of the two is on screen.
        f.Preparar(comandas, total);
        hide();
        Exibir_Sobre_Sombra(f, kSombraPagamento, 255);
    }
    accept();
}

bool Tform_mesas_fechar_comanda::eventFilter(QObject *o, QEvent *e) {
    if (o == Edit1) {
        // Enter is tested before the general filter, as in this box it means adding the pad.
        if (e->type() == QEvent::KeyPress && ehEnter(static_cast<QKeyEvent *>(e))) {
            Proteger([this] { Edit1KeyDown(); });
            return true;
        }
        return filtrarCaixa(Edit1, e, false);
    }
    if (o == DBGrid1 && e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Delete) {
        Proteger([this] { DBGrid1KeyDown(); });
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void Tform_mesas_fechar_comanda::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_F3) {
        Proteger([this] { Iniciar_Pagamento(); });
        return;
    }
    // Enter on the grid must neither close the dialog nor start the payment, so it stops here.
    if (ehEnter(e)) return;
    QDialog::keyPressEvent(e);
}

// ---- pad payment

Tform_pagto_comanda::Tform_pagto_comanda(QWidget *pai) : QDialog(pai) {
    setWindowTitle(QStringLiteral("Pagamento de comanda"));
    resize(560, 520);
    auto *v = new QVBoxLayout(this);
    v->addWidget(titulo(QStringLiteral("PAGAMENTO DE COMANDA"), this));
    memo_comandas = new QPlainTextEdit(this);
    memo_comandas->setReadOnly(true);
    memo_comandas->setMaximumHeight(70);
    memo_comandas->setFocusPolicy(Qt::NoFocus);
    v->addWidget(memo_comandas);
    lb_total_ = titulo(QStringLiteral("Total R$ 0,00"), this, 16);
    lb_total_->setAlignment(Qt::AlignRight);
    v->addWidget(lb_total_);
    auto *linha = new QHBoxLayout;
    combo_forma_pagto = comboFormas(this);
    edit_valor = new QLineEdit(this);
    edit_valor->setAlignment(Qt::AlignRight);
    auto *c1 = new QVBoxLayout;
    c1->addWidget(new QLabel(QStringLiteral("Forma de Pagamento"), this));
    c1->addWidget(combo_forma_pagto);
    auto *c2 = new QVBoxLayout;
    c2->addWidget(new QLabel(QStringLiteral("Valor para lançar na mesa R$"), this));
    c2->addWidget(edit_valor);
    linha->addLayout(c1);
    linha->addLayout(c2);
    v->addLayout(linha);
    DBGrid1 = grade({QStringLiteral("Pagamento"), QStringLiteral("Valor R$")}, this);
    DBGrid1->setFocusPolicy(Qt::NoFocus);
    v->addWidget(DBGrid1, 1);
    lb_troco = titulo(QString(), this, 14);
    lb_troco->setAlignment(Qt::AlignRight);
    v->addWidget(lb_troco);
    bt_voltar = new QPushButton(QStringLiteral("Voltar (ESC)"), this);
    bt_voltar->setAutoDefault(false);
    bt_voltar->setFocusPolicy(Qt::NoFocus);
    v->addWidget(bt_voltar);
    connect(bt_voltar, &QPushButton::clicked, this, &QDialog::reject);
    edit_valor->installEventFilter(this);
    combo_forma_pagto->installEventFilter(this);
}

// Keeps a copy of the pads and shows their numbers joined by " / ". The label's tooltip carries
// the bare total, which edit_valorKeyDown reads back as the amount due.
void Tform_pagto_comanda::Preparar(const std::vector<TComandaMesa> &pads, Currency total) {
    comandas = pads;
    QStringList numeros;
    for (const TComandaMesa &c : pads) numeros << c.comanda;
    memo_comandas->setPlainText(numeros.join(QStringLiteral(" / ")));
    lb_total_->setText(QStringLiteral("Total R$ ") + Texto_Valor(total));
    lb_total_->setToolTip(Texto_Valor(total));
}

// Adds one tender and pays once the tenders cover the amount due. With 50,00 due, a first tender
// of 30,00 only appears in the grid; a second of 30,00 brings the sum to 60,00, which passes the
// test and leads to Pagar_Comandas.
void Tform_pagto_comanda::edit_valorKeyDown() {
    if (Recusar_Valor_Invalido({{edit_valor, QStringLiteral("Valor para lançar na mesa R$")}},
                               [](const QString &t) { return valorLegivel(t); }))
        return;
    const auto valor = valorCaixa(edit_valor);
    if (!valor) return;
    const QString forma = combo_forma_pagto->currentText();
    // Asked before the tender is stored, so leaving the card chooser keeps the amount in the box
    // and adds no row.
    if (!escolherBandeira(forma, this)) return;
    tenders.push_back({forma, *valor, Fechamento().Bandeira_Cartao});
    const int i = DBGrid1->rowCount();
    DBGrid1->setRowCount(i + 1);
    celula(DBGrid1, i, 0, forma);
    celula(DBGrid1, i, 1, Texto_Valor(*valor), true);
    edit_valor->clear();
    // Back to the method, ready for the next tender of a split payment.
    combo_forma_pagto->setFocus();

    Currency soma;
    for (const TTenderComanda &t : tenders) soma += t.valor;
    const Currency devido = Valor_Texto(lb_total_->toolTip()).value_or(Currency{});
    // Up to here the tenders exist only in this form, so Esc before the sum is reached leaves
    // nothing to undo.
    if (soma < devido) return;
    const TPagamentoComandas r = Pagar_Comandas(comandas, tenders, devido);
    if (!r.feito) return;
    if (r.troco > Currency{}) {
        lb_troco->setText(QStringLiteral("Troco R$ ") + Texto_Valor(r.troco));
        dialogos().informacao(QStringLiteral("Troco R$ ") + Texto_Valor(r.troco), kAtencao);
    }
    if (r.mesaQuitada) {
        // Hidden first because the map opens its own closing, which would otherwise appear while
        // this form is still on screen.
        hide();
        // The map may not exist; the payment stands in that case, and the form just closes.
        if (Tform_mesas *mapa = Form_Mesas_Existente()) {
            mapa->Combo_Mesa->setEditText(r.mesa);
            mapa->lb_fechar_contaClick();
        }
    }
    accept();
}

bool Tform_pagto_comanda::eventFilter(QObject *o, QEvent *e) {
    if (o == combo_forma_pagto) return filtrarForma(e);
    if (o == edit_valor) {
        // Enter records the tender. It is tested before the shared filter and consumed, so it does
        // not also move the focus through keyPressEvent.
        if (e->type() == QEvent::KeyPress && ehEnter(static_cast<QKeyEvent *>(e))) {
            Proteger([this] { edit_valorKeyDown(); });
            return true;
        }
        return filtrarCaixa(edit_valor, e, true);
    }
    return QDialog::eventFilter(o, e);
}

void Tform_pagto_comanda::keyPressEvent(QKeyEvent *e) {
    // Reached from the payment method box, where Enter moves on to the amount.
    if (ehEnter(e)) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}
