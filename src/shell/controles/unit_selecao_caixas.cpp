#include "shell/controles/unit_selecao_caixas.h"

#include "shell/comum/funcoes.h"
#include "shell/controles/unit_filtro_teclas.h"
#include "shell/controles/unit_grade_editavel.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <vector>

namespace {

// The text box that takes the typing when the object gets the focus: the box itself, or the box
// inside a combo or a spin box that takes typing.
QLineEdit *caixaDe(QObject *alvo) {
    if (auto *caixa = qobject_cast<QLineEdit *>(alvo)) return caixa;
    if (auto *combo = qobject_cast<QComboBox *>(alvo)) return combo->isEditable() ? combo->lineEdit() : nullptr;
    if (qobject_cast<QAbstractSpinBox *>(alvo) && !qobject_cast<QDateTimeEdit *>(alvo))
        return alvo->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
    return nullptr;
}

// Entered by a key or by the program. A popup closing (a list, a completer) hands the focus back to
// the box the operator was typing in: that is no new entry.
bool pelaTeclaOuPrograma(Qt::FocusReason razao) {
    switch (razao) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
    case Qt::ActiveWindowFocusReason:
        return true;
    default:
        return false;
    }
}

// A spin box keeps its own idea of the selection: it is asked, not its box.
void selecionarTudo(QLineEdit *caixa) {
    if (auto *giro = qobject_cast<QAbstractSpinBox *>(caixa->parentWidget())) giro->selectAll();
    else caixa->selectAll();
}

// An inline completer takes Enter on a selected text as "keep the completion" and swallows the key.
// The whole text selected on entry is no completion: let Enter reach the window, as it did before
// the box was entered with its text selected (the waiter box confirms on one Enter).
void soltarSelecaoDeEntradaNoEnter(QLineEdit *caixa) {
    if (!caixa || !caixa->completer() || caixa->completer()->completionMode() != QCompleter::InlineCompletion) return;
    if (caixa->selectionStart() == 0 && caixa->selectedText().size() == caixa->text().size() && !caixa->text().isEmpty())
        caixa->deselect();
}

// The box being handed back, until the focus moves again.
QPointer<QObject> g_devolvida;

} // namespace

bool Saida_Pelo_Operador(const QEvent &evento) {
    if (evento.type() != QEvent::FocusOut) return false;
    const Qt::FocusReason motivo = static_cast<const QFocusEvent &>(evento).reason();
    return motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason;
}

bool Caixa_Devolvida(const QObject *caixa) { return caixa && g_devolvida && g_devolvida.data() == caixa; }

bool valorPreenchidoPeloPrograma(const QLineEdit *caixa) {
    if (!caixa || caixa->isModified() || caixa->isReadOnly()) return false;
    QString texto = caixa->text().trimmed();
    if (texto.startsWith(QLatin1String("R$"))) texto = texto.mid(2).trimmed();
    return !texto.isEmpty() && Texto_Para_Moeda(texto).has_value();
}

bool TSelecaoAoEntrar::eventFilter(QObject *alvo, QEvent *evento) {
    switch (evento->type()) {
    case QEvent::FocusIn: {
        if (alvo == entregando_) break;
        g_devolvida = nullptr;
        const Qt::FocusReason razao = static_cast<QFocusEvent *>(evento)->reason();
        // The window getting the keyboard back (a question answered, a message closed) hands it
        // to the box the operator was typing in: no new entry, and what was typed stays as it
        // was (selected whole, the next key wiped it).
        if (razao == Qt::ActiveWindowFocusReason && interrompida_ && alvo == interrompida_.data()) {
            interrompida_ = nullptr;
            g_devolvida = alvo;
            break;
        }
        // Another box of that window entered meanwhile: the interrupted one is left for good
        // (the question's own buttons getting the focus are another window's).
        if (auto *w = qobject_cast<QWidget *>(alvo); w && interrompida_ && w->window() == interrompida_->window()) interrompida_ = nullptr;
        // However the focus came (a key, the program, the click being handled), nothing has been
        // typed into the box since.
        if (qobject_cast<QLineEdit *>(alvo)) digitada_ = nullptr;
        QLineEdit *caixa = caixaDe(alvo);
        if (caixa && pelaTeclaOuPrograma(razao)) return entrarPeloTeclado(alvo, evento, caixa);
        break;
    }
    case QEvent::FocusOut:
        if (alvo == g_devolvida.data()) g_devolvida = nullptr;
        // Its window lost the keyboard to another (a question over it) while this box had it.
        if (static_cast<QFocusEvent *>(evento)->reason() == Qt::ActiveWindowFocusReason && caixaDe(alvo))
            interrompida_ = static_cast<QWidget *>(alvo);
        break;
    case QEvent::KeyPress: {
        // In a grid whose cells take typing, Tab, Shift+Tab and Enter go from cell to cell that takes it.
        if (Tecla_Na_Grade_Editavel(alvo, static_cast<QKeyEvent *>(evento))) return true;
        // Tab and Shift+Tab go to the neighbouring box before any window's filter or grid takes them.
        if (Tab_Entre_Caixas(alvo, static_cast<QKeyEvent *>(evento))) return true;
        anotarDigitacao(alvo, static_cast<QKeyEvent *>(evento));
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) soltarSelecaoDeEntradaNoEnter(caixaDe(alvo));
        break;
    }
    case QEvent::MouseButtonPress:
        clicada_ = static_cast<QMouseEvent *>(evento)->button() == Qt::LeftButton ? qobject_cast<QLineEdit *>(alvo) : nullptr;
        break;
    case QEvent::MouseButtonRelease:
        if (clicada_ && alvo == clicada_.data()) {
            QLineEdit *caixa = clicada_;
            clicada_ = nullptr;
            // A drag that selected part of the text keeps what it chose. The box may have held the
            // focus already (a window that opens on its amount): the click is the operator's way
            // into it all the same.
            if (!caixa->hasSelectedText() && caixa->hasFocus()) {
                if (!caixa->inputMask().isEmpty()) entrarPeloCliqueComMascara(caixa, digitada_ != caixa);
                else if (valorPreenchidoPeloPrograma(caixa)) selecionarTudo(caixa);
            }
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(alvo, evento);
}

// The box's own focus handling runs first (a masked box moves its cursor to the first blank on a
// Tab), then the whole text is selected; the event is not delivered a second time.
bool TSelecaoAoEntrar::entrarPeloTeclado(QObject *alvo, QEvent *evento, QLineEdit *caixa) {
    QObject *anterior = entregando_;
    entregando_ = alvo;
    QPointer<QLineEdit> viva(caixa);
    QCoreApplication::sendEvent(alvo, evento);
    entregando_ = anterior;
    // The focus may have moved on inside the box's own handling (a window's filter reacting to it).
    if (viva && viva->hasFocus()) selecionarTudo(viva);
    return true;
}

// ---------------------------------------------------------------- masked boxes (dates, CPF, hours)
//
// A masked box types over its positions from the cursor on: a click past the text or in the middle
// of a date would send the digits nowhere or into the year. The click is therefore taken as the
// operator's way into the whole box.

namespace {

// The box's text positions that take typing, read from its mask as the box reads it: the mask
// runs up to its first ";" (what follows is the blank character); "<", ">", "!" only change case
// and "[", "]", "{", "}" are reserved, none of them a position; a backslash makes the next character
// a separator.
std::vector<bool> posicoesDeEntrada(const QString &mascara, QChar *lacuna) {
    const int corte = mascara.indexOf(QLatin1Char(';'));
    const QString m = corte < 0 ? mascara : mascara.left(corte);
    *lacuna = corte >= 0 && corte + 1 < mascara.size() ? mascara.at(corte + 1) : QLatin1Char(' ');
    static const QString kEntrada = QStringLiteral("AaNnXx90Dd#HhBb");
    static const QString kSemPosicao = QStringLiteral("<>![]{}");
    std::vector<bool> entrada;
    bool escapar = false;
    for (const QChar c : m) {
        if (escapar) {
            entrada.push_back(false);
            escapar = false;
        } else if (c == QLatin1Char('\\')) {
            escapar = true;
        } else if (!kSemPosicao.contains(c)) {
            entrada.push_back(kEntrada.contains(c));
        }
    }
    return entrada;
}

// Where the box's first unfilled position is (-1: none), and whether any position is filled.
struct TLacunasMascara {
    int primeira = -1;
    bool algumaPreenchida = false;
};

TLacunasMascara lacunasDaMascara(const QLineEdit *caixa) {
    QChar lacuna;
    const std::vector<bool> entrada = posicoesDeEntrada(caixa->inputMask(), &lacuna);
    const QString exibido = caixa->displayText();
    TLacunasMascara r;
    for (int i = 0; i < int(entrada.size()) && i < exibido.size(); ++i) {
        if (!entrada[size_t(i)]) continue;
        if (exibido.at(i) == lacuna) {
            if (r.primeira < 0) r.primeira = i;
        } else {
            r.algumaPreenchida = true;
        }
    }
    return r;
}

} // namespace

// A click into a box not typed in since it got the focus takes what it holds whole (a date the
// program proposed, the one kept from the last instalment or the last entry, the box the window
// handed the focus back to), so the date or the digits typed replace it. A click into what the
// operator is typing never leaves the cursor past the first blank (an empty box: its first
// position), so nothing typed falls off the end of the mask; before the first blank it places the
// cursor to mend one figure.
void TSelecaoAoEntrar::entrarPeloCliqueComMascara(QLineEdit *caixa, bool entrando) {
    if (caixa->isReadOnly()) return;
    const TLacunasMascara lacunas = lacunasDaMascara(caixa);
    if (lacunas.algumaPreenchida && entrando) {
        caixa->selectAll();
        return;
    }
    if (lacunas.primeira >= 0 && caixa->cursorPosition() > lacunas.primeira) caixa->setCursorPosition(lacunas.primeira);
}

// A character, Backspace or Delete in a masked box: the operator is typing there.
void TSelecaoAoEntrar::anotarDigitacao(QObject *alvo, const QKeyEvent *tecla) {
    auto *caixa = qobject_cast<QLineEdit *>(alvo);
    if (!caixa || caixa->inputMask().isEmpty()) return;
    const QString texto = tecla->text();
    if (tecla->key() == Qt::Key_Backspace || tecla->key() == Qt::Key_Delete || (!texto.isEmpty() && texto.at(0).isPrint()))
        digitada_ = caixa;
}

void instalarSelecaoAoEntrar() {
    static TSelecaoAoEntrar *instalada = nullptr;
    if (instalada || !qApp) return;
    instalada = new TSelecaoAoEntrar(qApp);
    qApp->installEventFilter(instalada);
}
