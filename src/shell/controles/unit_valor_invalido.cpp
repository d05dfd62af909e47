/*
 * Looks for the first typed value that fails a number test, warns about it and takes the user back
 * to it. The box lists all go through recusar, varying only the test and the wording; the
 * single-value and grid forms follow the same steps themselves. Empty or blank text passes
 * throughout, so a required field needs its own check. A non-null box or true means refused, and
 * the caller must then stop.
 */
#include "shell/controles/unit_valor_invalido.h"

#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/controles/item_manual.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// An empty e_valor falls back to E_Numero.
bool numero(const QString &digitado, const std::function<bool(const QString &)> &e_valor) {
    return e_valor ? e_valor(digitado) : E_Numero(digitado);
}

// A box on a tab that is not in front cannot take the focus: every tab that holds it comes
// forward first, outermost first.
void trazerParaFrente(QWidget *w) {
    // The walk up the parents meets the innermost tab widget first, hence the reversed loop below.
    // Pages are matched by ancestry because QTabWidget keeps them inside an internal stack, not as
    // its direct children.
    std::vector<std::pair<QTabWidget *, QWidget *>> abas;
    for (QWidget *filho = w, *pai = w->parentWidget(); pai; filho = pai, pai = pai->parentWidget())
        if (auto *t = qobject_cast<QTabWidget *>(pai))
            for (int i = 0; i < t->count(); ++i)
                if (t->widget(i) == w || t->widget(i)->isAncestorOf(w)) abas.emplace_back(t, t->widget(i));
    for (auto it = abas.rbegin(); it != abas.rend(); ++it) it->first->setCurrentWidget(it->second);
}

void avisar(const QString &digitado, const QString &rotulo) {
    dialogos().informacao(Texto_Valor_Invalido(digitado, rotulo), QStringLiteral("ATENÇÃO"));
}

// Stops at the first refused box, so one call gives at most one warning and the order of the list
// decides which. Null boxes are skipped, and trimming affects only the tested copy, not the box.
template <class Lista>
QLineEdit *recusar(const Lista &caixas, const std::function<bool(const QString &)> &e_valor,
                   const std::function<QString(const QString &, const QString &)> &texto = {}) {
    for (const auto &[caixa, rotulo] : caixas) {
        if (!caixa) continue;
        const QString digitado = caixa->text().trimmed();
        if (digitado.isEmpty() || numero(digitado, e_valor)) continue;
        if (texto) dialogos().informacao(texto(digitado, rotulo), QStringLiteral("ATENÇÃO"));
        else avisar(digitado, rotulo);
        // A disabled box cannot take the focus, but its value is still refused and the box
        // returned.
        if (caixa->isEnabled()) {
            trazerParaFrente(caixa);
            caixa->setFocus();
            caixa->selectAll();
        }
        return caixa;
    }
    return nullptr;
}

} // namespace

QLineEdit *Recusar_Valor_Invalido(std::initializer_list<CaixaValor> caixas,
                                  const std::function<bool(const QString &)> &e_valor) {
    return recusar(caixas, e_valor);
}

QLineEdit *Recusar_Valor_Invalido(const std::vector<CaixaValor> &caixas,
                                  const std::function<bool(const QString &)> &e_valor) {
    return recusar(caixas, e_valor);
}

namespace {
// A text that is no number at all is the amount rule's (Recusar_Valor_Invalido), with its own words.
bool quantidadeOuOutraCoisa(const QString &t) { return !E_Numero(t) || E_Quantidade(t); }
} // namespace

// Refuses only what E_Numero accepts and E_Quantidade does not. Other text passes, so this check
// does not replace Recusar_Valor_Invalido.
QLineEdit *Recusar_Quantidade_Invalida(std::initializer_list<CaixaValor> caixas) {
    return recusar(caixas, quantidadeOuOutraCoisa, [](const QString &d, const QString &r) { return Texto_Quantidade_Invalida(d, r); });
}

QLineEdit *Recusar_Quantidade_Invalida(const std::vector<CaixaValor> &caixas) {
    return recusar(caixas, quantidadeOuOutraCoisa, [](const QString &d, const QString &r) { return Texto_Quantidade_Invalida(d, r); });
}

QLineEdit *Recusar_Quantidade_Invalida(std::initializer_list<CaixaValor> caixas, const QString &dica_codigo_barras) {
    return recusar(caixas, quantidadeOuOutraCoisa, [&dica_codigo_barras](const QString &digitado, const QString &rotulo) {
        return Texto_Quantidade_Invalida(digitado, rotulo, dica_codigo_barras);
    });
}

// True means refused, even when foco is null or disabled and the focus stays where it was.
bool Recusar_Valor_Invalido(const QString &digitado, const QString &rotulo, QWidget *foco,
                            const std::function<bool(const QString &)> &e_valor) {
    const QString texto = digitado.trimmed();
    if (texto.isEmpty() || numero(texto, e_valor)) return false;
    avisar(texto, rotulo);
    if (foco && foco->isEnabled()) {
        trazerParaFrente(foco);
        foco->setFocus();
    }
    return true;
}

// Goes row by row over an inclusive column range, cut to the columns that exist: 2 to 4 in a
// four-column grid checks 2 and 3. The grid must not be null.
bool Recusar_Valor_Invalido(QTableWidget *grade, int primeiraColuna, int ultimaColuna,
                            const std::function<QString(int, int)> &rotulo,
                            const std::function<bool(const QString &)> &e_valor) {
    for (int l = 0; l < grade->rowCount(); ++l)
        for (int c = primeiraColuna; c <= ultimaColuna && c < grade->columnCount(); ++c) {
            const QTableWidgetItem *celula = grade->item(l, c);
            // A cell that never got an item counts as empty.
            const QString digitado = celula ? celula->text().trimmed() : QString();
            if (digitado.isEmpty() || numero(digitado, e_valor)) continue;
            avisar(digitado, rotulo ? rotulo(l, c) : QString());
            trazerParaFrente(grade);
            grade->setCurrentCell(l, c);
            grade->setFocus();
            return true;
        }
    return false;
}
