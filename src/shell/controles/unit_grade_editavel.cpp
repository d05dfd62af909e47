#include "shell/controles/unit_grade_editavel.h"

#include "shell/controles/unit_filtro_teclas.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>

namespace {

// The grid whose cell or cell editor is the widget (the editor lives on the grid's viewport).
QAbstractItemView *gradeDe(QWidget *w) {
    for (; w && !w->isWindow(); w = w->parentWidget())
        if (auto *grade = qobject_cast<QAbstractItemView *>(w)) return grade;
    return nullptr;
}

// Whether the operator's keys show in the widget: a text box, a list that takes typing, a number
// box. A button would be pressed by the next Enter ("Resetar Tamanhos" puts the sizes' base prices
// back over the prices just typed); a pick-only list or a choice drops the keys out of sight.
bool aceitaDigitacao(const QWidget *w) {
    if (auto *c = qobject_cast<const QComboBox *>(w)) return c->isEditable();
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w);
}

// Where Enter leaves the grid for: the next box in the focus order that takes typing; a window
// with none leaves it to the next box of any kind.
QWidget *caixaAposGrade(QAbstractItemView *grade) {
    QWidget *primeira = Caixa_Vizinha(grade, true);
    for (QWidget *w = primeira; w;) {
        if (aceitaDigitacao(w)) return w;
        w = Caixa_Vizinha(w, true);
        if (w == primeira || w == grade) break;
    }
    return primeira;
}

} // namespace

bool Celula_Aceita_Digitacao(const QAbstractItemView *grade, const QModelIndex &celula) {
    if (!grade || !celula.isValid() || celula.model() != grade->model()) return false;
    const Qt::ItemFlags f = celula.flags();
    if (!(f & Qt::ItemIsEditable) || !(f & Qt::ItemIsEnabled)) return false;
    if (auto *t = qobject_cast<const QTableView *>(grade); t && (t->isRowHidden(celula.row()) || t->isColumnHidden(celula.column())))
        return false;
    return true;
}

bool Grade_Editavel(const QAbstractItemView *grade) {
    if (!qobject_cast<const QTableView *>(grade) || !grade->model() || !grade->isEnabled()) return false;
    if (grade->editTriggers() == QAbstractItemView::NoEditTriggers) return false;
    return Celula_Vizinha(grade, QModelIndex(), true).isValid();
}

QModelIndex Celula_Vizinha(const QAbstractItemView *grade, const QModelIndex &de, bool proxima) {
    auto *t = qobject_cast<const QTableView *>(grade);
    if (!t || !t->model()) return {};
    const QAbstractItemModel *m = t->model();
    const QModelIndex raiz = t->rootIndex();
    const int linhas = m->rowCount(raiz), colunas = m->columnCount(raiz);
    if (linhas <= 0 || colunas <= 0) return {};
    // The order is the one the operator sees: sections moved in a header count where they show.
    const QHeaderView *vertical = t->verticalHeader(), *horizontal = t->horizontalHeader();
    const qint64 total = qint64(linhas) * colunas;
    qint64 p = proxima ? -1 : total;
    if (de.isValid() && de.model() == m && de.parent() == raiz)
        p = qint64(vertical->visualIndex(de.row())) * colunas + horizontal->visualIndex(de.column());
    for (p += proxima ? 1 : -1; p >= 0 && p < total; p += proxima ? 1 : -1) {
        const QModelIndex celula = m->index(vertical->logicalIndex(int(p / colunas)), horizontal->logicalIndex(int(p % colunas)), raiz);
        if (Celula_Aceita_Digitacao(grade, celula)) return celula;
    }
    return {};
}

QModelIndex Celula_Abaixo(const QAbstractItemView *grade, const QModelIndex &de) {
    auto *t = qobject_cast<const QTableView *>(grade);
    if (!t || !t->model() || !de.isValid() || de.model() != t->model() || de.parent() != t->rootIndex()) return {};
    const QHeaderView *vertical = t->verticalHeader();
    const int linhas = t->model()->rowCount(t->rootIndex());
    for (int v = vertical->visualIndex(de.row()) + 1; v >= 1 && v < linhas; ++v) {
        const QModelIndex celula = t->model()->index(vertical->logicalIndex(v), de.column(), t->rootIndex());
        if (Celula_Aceita_Digitacao(grade, celula)) return celula;
    }
    return {};
}

bool Confirmar_Celula_Aberta(QAbstractItemView *grade) {
    if (!grade) return false;
    const QModelIndex celula = grade->currentIndex();
    QWidget *editor = celula.isValid() ? grade->indexWidget(celula) : nullptr;
    // The cell being typed holds its window's focus (the focus leaving it elsewhere in the window
    // has already handed its text over).
    QWidget *foco = editor ? editor->window()->focusWidget() : nullptr;
    if (!foco || (foco != editor && !editor->isAncestorOf(foco))) return false;
    QAbstractItemDelegate *delegado = grade->itemDelegateForIndex(celula);
    if (!delegado) return false;
    // As the cell's own delegate does on Enter: the text goes to the cell, then the editor closes.
    Q_EMIT delegado->commitData(editor);
    Q_EMIT delegado->closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

void Confirmar_Celulas_Abertas(QWidget *janela) {
    if (!janela) return;
    if (auto *grade = qobject_cast<QAbstractItemView *>(janela)) Confirmar_Celula_Aberta(grade);
    for (QAbstractItemView *grade : janela->findChildren<QAbstractItemView *>()) Confirmar_Celula_Aberta(grade);
}

bool Tecla_Na_Grade_Editavel(QObject *alvo, QKeyEvent *k) {
    const int tecla = k->key();
    const bool tab = tecla == Qt::Key_Tab || tecla == Qt::Key_Backtab;
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    if (!tab && !enter) return false;
    const Qt::KeyboardModifiers mod = k->modifiers() & ~Qt::KeypadModifier;
    // Ctrl, Alt or Meta with these keys are a window's shortcuts; Shift goes with Tab only.
    if (mod & ~Qt::KeyboardModifiers(tab ? Qt::ShiftModifier : Qt::NoModifier)) return false;
    auto *recebe = qobject_cast<QWidget *>(alvo);
    QWidget *focado = QApplication::focusWidget();
    // Only the key's first delivery, to the focused widget; its way up to the window is Qt's.
    if (!recebe || !focado || !recebe->hasFocus()) return false;
    if (focado->window()->windowType() == Qt::Popup) return false;
    QAbstractItemView *grade = gradeDe(focado);
    if (!grade || !Grade_Editavel(grade)) return false;

    const bool proxima = enter || (tecla == Qt::Key_Tab && !(mod & Qt::ShiftModifier));
    // The cell the operator is on, kept across the commit (a window may change its rows on a change).
    const QPersistentModelIndex de(grade->currentIndex());
    // Enter goes down the column of a cell that takes typing; from any other cell it goes on as Tab
    // does, to the first cell that takes typing.
    const bool descer = enter && Celula_Aceita_Digitacao(grade, grade->currentIndex());
    Confirmar_Celula_Aberta(grade);
    const QModelIndex atual = de.isValid() ? QModelIndex(de) : grade->currentIndex();
    const QModelIndex para = descer ? Celula_Abaixo(grade, atual) : Celula_Vizinha(grade, atual, proxima);
    const Qt::FocusReason razao = proxima ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    if (para.isValid()) {
        grade->setCurrentIndex(para);
        grade->scrollTo(para);
        if (!grade->hasFocus()) grade->setFocus(razao);
        return true;
    }
    if (QWidget *vizinha = enter ? caixaAposGrade(grade) : Caixa_Vizinha(grade, proxima)) vizinha->setFocus(razao);
    else if (!grade->hasFocus()) grade->setFocus(razao);
    return true;
}
