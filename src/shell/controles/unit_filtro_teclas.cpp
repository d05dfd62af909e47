/*
 * Decides which typed characters a box accepts and where Tab leads from one box to the next.
 * Tecla_Valor is the core of the filtering: windows call it from their own key handling, or
 * Filtrar_Teclas installs a small filter object that does. For Tab, Tab_Entre_Caixas first rules
 * out the widgets that need the key themselves, then Caixa_Vizinha searches the focus chain. Both
 * sides hold no state beyond the rule stored in each installed filter.
 */
#include "shell/controles/unit_filtro_teclas.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

class TFiltroTeclas : public QObject {
public:
    TFiltroTeclas(QLineEdit *caixa, RegraTeclas regra) : QObject(caixa), regra_(regra) {}

protected:
    bool eventFilter(QObject *alvo, QEvent *evento) override {
        if (evento->type() != QEvent::KeyPress) return false;
        auto *caixa = qobject_cast<QLineEdit *>(alvo);
        return caixa && Tecla_Valor(caixa, static_cast<QKeyEvent *>(evento), regra_);
    }

private:
    RegraTeclas regra_;
};

// Widgets of other kinds have no read-only state known here and count as writable.
bool somenteLeitura(const QWidget *w) {
    if (auto *e = qobject_cast<const QLineEdit *>(w)) return e->isReadOnly();
    if (auto *g = qobject_cast<const QAbstractSpinBox *>(w)) return g->isReadOnly();
    if (auto *t = qobject_cast<const QTextEdit *>(w)) return t->isReadOnly();
    if (auto *t = qobject_cast<const QPlainTextEdit *>(w)) return t->isReadOnly();
    return false;
}

} // namespace

bool Tecla_De_Edicao(const QKeyEvent *k) {
    // A shortcut (Ctrl+A, Ctrl+V, Ctrl+Z...) is the box's or the window's, never a character.
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return true;
    const QString t = k->text();
    // Arrows, Home, End, the function keys carry no text; Backspace, Tab, Enter, Esc and Delete
    // carry a control character.
    return t.isEmpty() || !t.at(0).isPrint();
}

bool Caractere_Aceito(QChar c, RegraTeclas regra) {
    // Compared with the plain range 0 to 9 because QChar's own digit test also accepts digits of
    // other scripts.
    const bool digito = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    switch (regra) {
    case RegraTeclas::Valor: return digito || c == QLatin1Char(',');
    case RegraTeclas::Digitos: return digito;
    }
    return false;
}

bool Tecla_Valor(QLineEdit *caixa, QKeyEvent *k, RegraTeclas regra) {
    if (Tecla_De_Edicao(k)) return false;
    const QString digitado = k->text();
    QString aceito;
    for (const QChar c : digitado) {
        if (regra == RegraTeclas::Valor && c == QLatin1Char('.')) aceito += QLatin1Char(',');
        else if (Caractere_Aceito(c, regra)) aceito += c;
    }
    // Under Valor, "5" comes out unchanged and is left to the box; "." becomes ",", differs, and
    // is inserted here; "a" leaves nothing and is just swallowed.
    if (aceito == digitado) return false;
    if (!aceito.isEmpty() && caixa && !caixa->isReadOnly()) caixa->insert(aceito);
    return true;
}

void Filtrar_Teclas(QLineEdit *caixa, RegraTeclas regra) {
    if (caixa) caixa->installEventFilter(new TFiltroTeclas(caixa, regra));
}

bool Aceita_Digitacao(const QWidget *w) {
    return w && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus && !somenteLeitura(w);
}

QWidget *Caixa_Vizinha(QWidget *de, bool proxima) {
    if (!de) return nullptr;
    QWidget *janela = de->window();
    // The focus chain is a ring, so coming back to the starting widget means that no other box
    // qualifies.
    for (QWidget *w = proxima ? de->nextInFocusChain() : de->previousInFocusChain(); w && w != de;
         w = proxima ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (w->window() != janela || w->focusProxy()) continue;
        if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus) continue;
        // Visibility is judged relative to the window, so the search also works while the window
        // itself is not yet shown.
        if (!w->isVisibleTo(janela) || !w->isEnabled() || somenteLeitura(w)) continue;
        // A grid is no box: its rows are reached by a click, a double click or the arrows.
        if (qobject_cast<QAbstractItemView *>(w)) continue;
        return w;
    }
    return nullptr;
}

bool Tab_Entre_Caixas(QObject *alvo, QKeyEvent *k) {
    if (k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab) return false;
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    auto *recebe = qobject_cast<QWidget *>(alvo);
    QWidget *focado = QApplication::focusWidget();
    // Only the key's first delivery, to the focused widget; its way up to the window is Qt's.
    if (!recebe || !focado || !recebe->hasFocus()) return false;
    if (focado->window()->windowType() == Qt::Popup) return false;
    if (auto *t = qobject_cast<QTextEdit *>(focado); t && !t->tabChangesFocus()) return false;
    if (auto *t = qobject_cast<QPlainTextEdit *>(focado); t && !t->tabChangesFocus()) return false;
    // A cell editor is a descendant of its grid, so the parents are searched too, up to but not
    // including the window.
    for (QWidget *w = focado; w; w = w->parentWidget()) {
        if (w->isWindow()) break;
        if (auto *grade = qobject_cast<QAbstractItemView *>(w); grade && grade->tabKeyNavigation()) return false;
    }
    // Shift+Tab can arrive as Backtab or as Tab with Shift held; both go backwards.
    const bool proxima = k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier);
    if (QWidget *vizinha = Caixa_Vizinha(focado, proxima))
        vizinha->setFocus(proxima ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // Taken even when there is no neighbour, or Qt would move the focus to a widget the search
    // passed over.
    return true;
}
