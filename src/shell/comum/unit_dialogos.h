#pragma once
// The real dialogs service: Qt message boxes captioned "ATENÇÃO" (or the caption given), answered by the operator.

#include "shell/comum/dialogos.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

class QLineEdit;
class QWidget;

class TDialogosTela final : public Dialogos {
public:
    void aviso(const QString &texto, const QString &titulo = {}) override;
    void informacao(const QString &texto, const QString &titulo = {}) override;
    bool pergunta(BotaoPadrao padrao, const QString &texto, const QString &titulo = {}) override;
};

// A line of text asked of the operator, in a box at least as wide as its caption needs in the
// title bar (a narrow one had its caption cut to "ATENÇ…"). `ok` (may be null) tells whether it
// was confirmed; a cancelled box gives an empty text.
QString Perguntar_Texto(QWidget *pai, const QString &titulo, const QString &rotulo, const QString &padrao, bool *ok);

// Centres a window over the one the operator is on (its parent's window, else the active one),
// now and at every later showing, and once more when a window manager has framed it, so that
// frame and title bar are centred too. Called again it only centres.
void Centrar_Janela(QWidget &janela);

// Every dialog the program does not place itself (one nobody moved before it showed) is centred
// by the rule above, for every window of the program at once: Qt's own placement reads the place
// of the window under the dialog from the window system, which may still hold the corner it read
// while the window manager was framing that window, and sizes the dialog only after placing it.
// Installed once by the program's start-up (and by the tests' main); a second call does nothing.
void Instalar_Centragem_Dialogos();

// A message box answers only what the operator meant as an answer: Enter (its default button),
// Esc, the arrows and Enter, a click, or a button's letter with Alt. Qt's message box also takes a
// button's letter alone ("s" for "&Sim"), and a hurried operator typing a code or a word into a
// box goes on typing into the question that has just come over it: a word's "s" answered "Sim".
// For every message box of the program at once (Qt's own static ones included). Installed once by
// the program's start-up (and by the tests' main); a second call does nothing.
void Instalar_Respostas_De_Proposito();

// A modal window that closes hands the keyboard to the window under it before it goes. Under a
// window manager the keyboard otherwise passes through no window of the program between the two:
// the window system reverts it when the modal window is unmapped and the window manager gives it
// to the window under it only once it has seen the unmap, and a key typed in that moment went to
// neither (a scanner's digit in the middle of a code read right after a closing, and a cut code is
// another product's). A key the window system addressed to the modal window just before, which
// the program reads only once that window is hidden or destroyed, and a key that reaches the window
// under it before Qt has made that window active again, are typed into it once it has the keyboard,
// in their order. Only when
// the window under it takes keys once the modal window is gone (no other modal window blocks it);
// without X11 it does nothing. Installed once by the program's start-up (and by the tests' main);
// a second call does nothing.
void Instalar_Passagem_Do_Teclado();

// Keeps a window at least as wide as its caption needs in a window manager's title bar (with the
// program's name Qt adds and the bar's buttons), so the caption is not cut.
void Caber_Titulo(QWidget &janela);

// A small dialog's own plain colours (light background, black text): a style sheet of the screen
// under it reaches its child windows too, and a dark screen's background under default dark
// text left the labels unreadable.
void Estilo_Legivel(QWidget &janela);

// What the operator typed on a window and has not saved: each field (box, list, choice, grid) of
// the window as it stood when the window last held nothing unsaved (cleared, loaded or saved),
// against the field now. A window that would drop it (Esc, "Fechar") asks first, as a register
// does before it overwrites a record. Fields are told apart by their control, never by their
// place among the window's children (showing a tab page moves its controls in that list). A field
// made after that moment (a page that builds its controls the first time it shows) counts from
// how it stood when it first showed, so building it is not typing.
class TDigitacaoPendente {
public:
    explicit TDigitacaoPendente(QWidget &janela);
    ~TDigitacaoPendente();
    TDigitacaoPendente(const TDigitacaoPendente &) = delete;
    TDigitacaoPendente &operator=(const TDigitacaoPendente &) = delete;

    // A control whose content is not the operator's (a list of search results).
    void Ignorar(QWidget *controle) { ignorados_ << controle; }
    // Only these controls (and what they hold) are the operator's typing: a sales screen whose
    // other fields show what is already stored (a table's items, the pad's number).
    void Somente(std::initializer_list<QWidget *> campos) {
        for (QWidget *c : campos) somente_ << c;
    }
    // A box whose texts are compared by `forma`: two texts with the same form (a code with or
    // without its leading zeros) are the same content, not typing.
    void Normalizar(QLineEdit *campo, std::function<QString(const QString &)> forma);
    // An amount box: an empty box, "0,00" and any text of the same amount are the same content
    // (leaving an empty price box writes "0,00" into it).
    void Comparar_Como_Valor(QLineEdit *campo);
    // Rows the window keeps outside its fields and has not saved yet (a sale typed but not
    // closed): pending while it answers true, whatever the fields hold.
    void Tambem_Pendente(std::function<bool()> pendente) { alemDosCampos_ = std::move(pendente); }
    // The fields as they stand now hold nothing unsaved.
    void Marcar();
    bool Pendente() const;
    // True when nothing is pending or the operator agrees to leave without saving it.
    bool Pode_Descartar() const;

private:
    class TVigia;
    struct Conteudo {
        QPointer<QWidget> campo;  // null once that field is gone, whatever reuses its address
        QString valor;
    };
    struct Forma {
        QPointer<QWidget> campo;
        std::function<QString(const QString &)> forma;
    };

    // The field's content as compared, or nothing when the control is not a field of the window.
    std::optional<QString> conteudo(QWidget *w) const;
    // Takes the content of a field not seen before as how it stands untouched.
    void conhecer(QWidget *w) const;
    void vigiar(QObject *o);

    QWidget &janela_;
    std::unique_ptr<QObject> vigia_;
    mutable QHash<const QWidget *, Conteudo> marca_;
    QHash<const QWidget *, Forma> formas_;
    QList<QPointer<QWidget>> ignorados_;
    QList<QPointer<QWidget>> somente_;
    std::function<bool()> alemDosCampos_;
};

inline const QString kMsgSairSemGravar = QStringLiteral("Os dados digitados não foram gravados. Deseja sair sem gravar?");
