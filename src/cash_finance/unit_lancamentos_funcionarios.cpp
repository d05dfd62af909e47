/*
 * Shows one employee's debits and credits over a period, with the balance, and lets the operator
 * add, delete or reprint them. Buscar() is the centre: Lancar() and Excluir() end by calling it,
 * so the grid is redrawn from stored data and not patched by hand. The grid also serves as memory,
 * since its hidden columns hold the key, module and order that Excluir() and Visualizar() read
 * back from the current row. A single event filter on the child widgets routes Enter, Esc, Delete
 * and the typing of amounts.
 */
#include "cash_finance/unit_lancamentos_funcionarios.h"

#include "cash_finance/lancamentos_funcionarios.h"
#include "cash_finance/titulos.h"
#include "cash_finance/unit_controles_financeiro.h"
#include "shell/controles/unit_filtro_teclas.h"
#include "people_purchases/pessoas.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/controles/unit_valor_invalido.h"
#include "shell/operadores/unit_senha.h"
#include "shell/principal/politica_excecoes.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

const QString kAtencao = QStringLiteral("ATENÇÃO");

QLabel *rotulo(QWidget *pai, const QString &texto, int x, int y, int w) {
    auto *l = new QLabel(texto, pai);
    l->setGeometry(x, y, w, 30);
    l->setStyleSheet(QStringLiteral("font: bold 10pt 'Liberation Sans';"));
    return l;
}

QLineEdit *caixaData(QWidget *pai, const QString &nome, int x, int y) {
    auto *e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setGeometry(x, y, 110, 30);
    // With a mask the separators are part of the text, so a blank date reads "//" and a test for
    // empty would not catch it. The callers rely on Texto_Para_Data to refuse it.
    e->setInputMask(QStringLiteral("99/99/9999"));
    return e;
}



} // namespace

Tform_lancamentos_funcionarios::Tform_lancamentos_funcionarios(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("form_lancamentos_funcionarios"));
    setWindowTitle(QStringLiteral("Lançamentos para funcionários"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(900, 640);
    setStyleSheet(QStringLiteral("QDialog { background: white; border: 1px solid gray; }"));
    auto *titulo = new QLabel(windowTitle(), this);
    titulo->setGeometry(0, 0, 900, 44);
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setStyleSheet(QStringLiteral("background: rgb(0,85,0); color: white; font: bold 15pt 'Liberation Sans';"));

    rotulo(this, QStringLiteral("Período:"), 20, 56, 70);
    mask_data_ini = caixaData(this, QStringLiteral("mask_data_ini"), 90, 56);
    rotulo(this, QStringLiteral("a"), 206, 56, 14);
    mask_data_fim = caixaData(this, QStringLiteral("mask_data_fim"), 224, 56);
    rotulo(this, QStringLiteral("Funcionário:"), 350, 56, 100);
    // This one list serves both rows of controls: it selects whose entries are searched and who
    // receives a new one.
    combo_funcionario = new QComboBox(this);
    combo_funcionario->setObjectName(QStringLiteral("combo_funcionario"));
    combo_funcionario->setGeometry(450, 56, 300, 30);
    bt_buscar = Botao_Financeiro(this, QStringLiteral("bt_buscar"), QStringLiteral("Buscar"), QRect(770, 53, 110, 36), false);

    rotulo(this, QStringLiteral("Data:"), 20, 100, 50);
    mask_data = caixaData(this, QStringLiteral("mask_data"), 70, 100);
    rotulo(this, QStringLiteral("Histórico:"), 190, 100, 80);
    edit_historico = new QLineEdit(this);
    edit_historico->setObjectName(QStringLiteral("edit_historico"));
    edit_historico->setGeometry(270, 100, 250, 30);
    edit_historico->setMaxLength(250);
    rotulo(this, QStringLiteral("Tipo:"), 530, 100, 40);
    combo_tipo = new QComboBox(this);
    combo_tipo->setObjectName(QStringLiteral("combo_tipo"));
    combo_tipo->setGeometry(570, 100, 100, 30);
    combo_tipo->addItems({kDebito, kCredito});
    rotulo(this, QStringLiteral("Valor R$"), 680, 100, 60);
    edit_valor = new QLineEdit(this);
    edit_valor->setObjectName(QStringLiteral("edit_valor"));
    edit_valor->setGeometry(740, 100, 80, 30);
    edit_valor->setMaxLength(20);
    bt_lancar = Botao_Financeiro(this, QStringLiteral("bt_lancar"), QStringLiteral("Lançar"), QRect(826, 97, 60, 36), false);

    mfg = new QTableWidget(this);
    mfg->setObjectName(QStringLiteral("mfg"));
    mfg->setGeometry(20, 144, 860, 420);
    // Deleting and reprinting work on currentRow(), so one whole row is the unit of selection.
    // Editing is off because the cells are read back as data.
    mfg->setSelectionBehavior(QAbstractItemView::SelectRows);
    mfg->setSelectionMode(QAbstractItemView::SingleSelection);
    mfg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mfg->verticalHeader()->hide();
    mfg->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    mfg->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background: rgb(192,220,192); font: bold 10pt 'Liberation Sans'; }"));

    bt_fechar = Botao_Financeiro(this, QStringLiteral("bt_fechar"), QStringLiteral("Fechar"), QRect(20, 584, 120, 36), false);
    bt_visualizar = Botao_Financeiro(this, QStringLiteral("bt_visualizar"), QStringLiteral("Visualizar"), QRect(150, 584, 120, 36), false);
    lb_total = new QLabel(this);
    lb_total->setObjectName(QStringLiteral("lb_total"));
    lb_total->setGeometry(500, 584, 380, 36);
    lb_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lb_total->setStyleSheet(QStringLiteral("color: rgb(0,85,0); font: bold 14pt 'Liberation Sans';"));

    connect(bt_buscar, &QPushButton::clicked, this, [this] { Proteger([this] { Buscar(); }); });
    connect(bt_lancar, &QPushButton::clicked, this, [this] { Proteger([this] { Lancar(); }); });
    connect(bt_visualizar, &QPushButton::clicked, this, [this] { Proteger([this] { Visualizar(); }); });
    connect(bt_fechar, &QPushButton::clicked, this, &QDialog::reject);
    // A value that reads as no amount stays as typed, for "Lançar" to refuse: turned into 0,00
    // here it was entered as 0,00 without a word.
    connect(edit_valor, &QLineEdit::editingFinished, this, [this] {
        // The filter keeps Enter away from this field and moves the focus instead, so it is the
        // loss of focus that brings control here. "12,5" becomes "12,50".
        const QString t = edit_valor->text().trimmed();
        const std::optional<Currency> v = Texto_Para_Moeda(t);
        if (v) edit_valor->setText(v->formatQ(2));
        else if (t.isEmpty()) edit_valor->setText(QStringLiteral("0,00"));
    });
    // Takes in only the widgets that exist at this moment, so it has to stay after the last one is
    // created; a control added below it would miss the key handling.
    for (QWidget *w : findChildren<QWidget *>()) w->installEventFilter(this);
    montarGrade();
}

// Each show starts afresh: today as the entry date, the current month as the period and no
// employee. Shown on 15/02/2024, the period begins at 01/02/2024.
void Tform_lancamentos_funcionarios::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    Proteger([this] {
        lb_total->setText(QStringLiteral("Saldo R$ 0,00"));
        const QDate hoje = QDate::currentDate();
        mask_data->setText(hoje.toString(QStringLiteral("dd/MM/yyyy")));
        mask_data_ini->setText(QDate(hoje.year(), hoje.month(), 1).toString(QStringLiteral("dd/MM/yyyy")));
        mask_data_fim->setText(Ultimo_Dia_Mes(hoje.toString(QStringLiteral("dd/MM/yyyy"))));
        combo_funcionario->clear();
        combo_funcionario->addItems(Funcionarios_Lancamentos());
        // Adding items to an empty list selects the first by itself. Undoing that forces a
        // deliberate choice, which Buscar() and Lancar() check as an index below 0.
        combo_funcionario->setCurrentIndex(-1);
        // Index 0 is kDebito, by the order in which the constructor adds the types.
        combo_tipo->setCurrentIndex(0);
        montarGrade();
    });
}

void Tform_lancamentos_funcionarios::montarGrade() {
    // clear() drops the header texts along with the cells, so they are set again below. The row
    // count is reset too, which shrinks the grid after a long list.
    mfg->clear();
    mfg->setColumnCount(7);
    mfg->setRowCount(kLinhasIniciais);
    mfg->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Histórico"), QStringLiteral("Tipo"),
                                    QStringLiteral("Valor R$"), QString(), QString(), QString()});
    // Widths are in twips, 1440 to the inch: at 96 dots per inch, 1160 comes to about 77 pixels.
    // There is one width for each of the four visible columns.
    const int larguras[] = {1160, 6450, 1400, 1400};
    for (int c = 0; c < 4; ++c) mfg->setColumnWidth(c, Twips_Para_Pixels(larguras[c]));
    // The entry's key, module and order carry what deleting and reprinting read, not what the
    // operator reads: they lie past the grid's right edge, so out of sight.
    for (int c = 4; c < 7; ++c) mfg->setColumnHidden(c, true);
}

// The focus moves after the message call, to the field that has to be corrected. The result is
// always false; the callers here ignore it and return on their own.
bool Tform_lancamentos_funcionarios::falha(QWidget *campo, const QString &mensagem) {
    dialogos().informacao(mensagem, kAtencao);
    campo->setFocus();
    return false;
}

// The checks follow the order of the fields and stop at the first failure, before anything is
// redrawn, so a refused search leaves the previous list and balance in place.
void Tform_lancamentos_funcionarios::Buscar() {
    const std::optional<QDate> ini = Texto_Para_Data(mask_data_ini->text());
    if (!ini) {
        falha(mask_data_ini, QStringLiteral("Selecione a data inicial."));
        return;
    }
    const std::optional<QDate> fim = Texto_Para_Data(mask_data_fim->text());
    if (!fim) {
        falha(mask_data_fim, QStringLiteral("Selecione a data final."));
        return;
    }
    if (combo_funcionario->currentIndex() < 0) {
        falha(combo_funcionario, QStringLiteral("Selecione o funcionário."));
        return;
    }
    const QString funcionario = combo_funcionario->currentText();
    // The balance is calculated separately and not summed from the rows, so both calls need the
    // same employee and period for the figures to agree.
    lb_total->setText(QStringLiteral("Saldo R$ ") + Saldo_Funcionario(funcionario, *ini, *fim).formatQ(2));
    montarGrade();
    const std::vector<TLancamentoFuncionario> lancamentos = Lancamentos_Funcionario(funcionario, *ini, *fim);
    // The grid only grows here. With 20 starting rows, 25 entries would make it 25, while 3
    // entries would leave 17 blank rows that hold no items; hence the null checks in Excluir() and
    // Visualizar().
    if (static_cast<int>(lancamentos.size()) > mfg->rowCount()) mfg->setRowCount(static_cast<int>(lancamentos.size()));
    for (int i = 0; i < static_cast<int>(lancamentos.size()); ++i) {
        const TLancamentoFuncionario &l = lancamentos[i];
        // The order must match the columns, as the others read positions 4, 5 and 6 by number. An
        // order of 0 is written as an empty text, which Visualizar() converts back to 0.
        const QString textos[] = {l.data.toString(QStringLiteral("dd/MM/yyyy")), l.historico, l.tipo, l.valor.formatQ(2),
                                  QString::number(l.cd_desc), l.modulo, l.pedido ? QString::number(l.pedido) : QString()};
        for (int c = 0; c < 7; ++c) {
            auto *item = new QTableWidgetItem(textos[c]);
            if (c == 3) item->setTextAlignment(Qt::AlignCenter);
            mfg->setItem(i, c, item);
        }
    }
}

void Tform_lancamentos_funcionarios::Lancar() {
    if (combo_funcionario->currentIndex() < 0) {
        QString m = QStringLiteral("Selecione o funcionário para o lançamento.");
        // A store with no employee yet has nothing to choose: it is told where they are registered.
        if (combo_funcionario->count() == 0)
            m += QStringLiteral("\n\nNenhum funcionário cadastrado: os funcionários são cadastrados em ") + Onde_Cadastrar_Funcionario() +
                 QLatin1Char('.');
        falha(combo_funcionario, m);
        return;
    }
    const std::optional<QDate> dia = Texto_Para_Data(mask_data->text());
    if (!dia) {
        falha(mask_data, QStringLiteral("Informe a data do lançamento."));
        return;
    }
    if (edit_historico->text().trimmed().isEmpty()) {
        falha(edit_historico, QStringLiteral("Informe o histórico do lançamento."));
        return;
    }
    // The check is given the same conversion that is used below, so the two cannot disagree on
    // what counts as an amount.
    if (Recusar_Valor_Invalido({{edit_valor, QStringLiteral("Valor R$")}},
                               [](const QString &t) { return Texto_Para_Moeda(t).has_value(); }))
        return;
    if (edit_valor->text().trimmed().isEmpty()) edit_valor->setText(QStringLiteral("0,00"));
    const std::optional<Currency> valor = Texto_Para_Moeda(edit_valor->text().trimmed());
    // An empty field has just become 0,00, and the comparison refuses only what is below zero, so
    // 0,00 goes on to be entered.
    if (!valor || *valor < Currency()) {
        falha(edit_valor, QStringLiteral("Informe o valor para o lançamento."));
        return;
    }
    // A result of 0 ends the attempt with the fields untouched, so nothing has to be typed again.
    if (Lancar_Funcionario(combo_funcionario->currentText(), *dia, edit_historico->text(), combo_tipo->currentText(), *valor) == 0)
        return;
    // Employee, type and date stay as they are, ready for another entry for the same person.
    edit_valor->clear();
    edit_historico->clear();
    mask_data->setFocus();
    // The new entry appears only if its date lies within the period searched. The period is
    // validated at this point, after storing, so a message about its dates does not mean the entry
    // was lost.
    Buscar();
}

// Authorization is asked before the row is looked at, so the request appears even when a blank row
// is selected.
void Tform_lancamentos_funcionarios::Excluir() {
    if (!Pedir_Autorizacao(QStringLiteral("99."), 3, 220, this)) return;
    const int linha = mfg->currentRow();
    const QTableWidgetItem *item = linha >= 0 ? mfg->item(linha, 4) : nullptr;
    bool ok = false;
    const qint64 chave = item ? item->text().trimmed().toLongLong(&ok) : 0;
    // A blank row has no item, which leaves ok false; this and a key of 0 both end here, before
    // the question is asked.
    if (!ok || chave == 0) return;
    // "Não" is the default answer, so confirming by reflex deletes nothing.
    if (!dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Confirma a exclusão?"), kAtencao)) return;
    Excluir_Lancamento_Funcionario(chave);
    Buscar();
}

void Tform_lancamentos_funcionarios::Visualizar() {
    const int linha = mfg->currentRow();
    if (linha < 0) return;
    const QTableWidgetItem *modulo = mfg->item(linha, 5);
    const QTableWidgetItem *pedido = mfg->item(linha, 6);
    // Blank rows have no items to read and are passed over silently.
    if (!modulo || !pedido) return;
    Reimprimir_Venda(modulo->text(), pedido->text().toLongLong());
}

// Called by Qt for keys that reach the dialog and directly by eventFilter for those it intercepts,
// so Esc and Enter are defined only here.
void Tform_lancamentos_funcionarios::keyPressEvent(QKeyEvent *e) {
    switch (e->key()) {
    case Qt::Key_Escape: reject(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: focusNextChild(); return;
    default: QDialog::keyPressEvent(e);
    }
}

bool Tform_lancamentos_funcionarios::eventFilter(QObject *alvo, QEvent *evento) {
    if (evento->type() != QEvent::KeyPress) return QDialog::eventFilter(alvo, evento);
    auto *k = static_cast<QKeyEvent *>(evento);
    switch (k->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Buttons receive these keys first; whatever a button does not take climbs to
        // keyPressEvent.
        if (qobject_cast<QPushButton *>(alvo)) return QDialog::eventFilter(alvo, evento);
        keyPressEvent(k);
        return true;
    case Qt::Key_Delete:
        // Delete removes an entry only from the grid. In any other widget it leaves the switch and
        // keeps its usual editing role, passing through Tecla_Valor in the amount.
        if (alvo != mfg) break;
        Proteger([this] { Excluir(); });
        return true;
    default: break;
    }
    // Comes after the switch, so Tecla_Valor is not asked about Enter or Esc.
    if (alvo == edit_valor) return Tecla_Valor(edit_valor, k);
    return QDialog::eventFilter(alvo, evento);
}
