#pragma once
// The real dialogs service: Qt message boxes captioned "ATENÇÃO" (or the caption given), answered by the operator.

#include "shell/comum/dialogos.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class QWidget;

class TDialogosTela final : public Dialogos {
public:
    void aviso(const QString &texto, const QString &titulo = {}) override;
    void informacao(const QString &texto, const QString &titulo = {}) override;
    bool pergunta(const QString &texto, const QString &titulo = {}) override;
};

// A line of text asked of the operator, in a box at least as wide as its caption needs in the
// title bar (a narrow one had its caption cut to "ATENÇ…"). `ok` (may be null) tells whether it
// was confirmed; a cancelled box gives an empty text.
QString Perguntar_Texto(QWidget *pai, const QString &titulo, const QString &rotulo, const QString &padrao, bool *ok);

// Centres a window over the one the operator is on (its parent's window, else the active one),
// now and at every later showing, and once more when a window manager has framed it, so that
// frame and title bar are centred too. Called again it only centres.
void Centrar_Janela(QWidget &janela);

// Keeps a window at least as wide as its caption needs in a window manager's title bar (with the
// program's name Qt adds and the bar's buttons), so the caption is not cut.
void Caber_Titulo(QWidget &janela);

// A small dialog's own plain colours (light background, black text): a style sheet of the screen
// under it reaches its child windows too, and a dark screen's background under default dark
// text left the labels unreadable.
void Estilo_Legivel(QWidget &janela);

// What the operator typed on a window and has not saved: the window's fields (boxes, lists,
// choices, grids) as they stood when it last held nothing unsaved (cleared, loaded or saved),
// against the fields now. A window that would drop it (Esc, "Fechar") asks first, as a register
// does before it overwrites a record.
class TDigitacaoPendente {
public:
    explicit TDigitacaoPendente(QWidget &janela) : janela_(janela) {}
    // A control whose content is not the operator's (a list of search results).
    void Ignorar(QWidget *controle) { ignorados_ << controle; }
    // The fields as they stand now hold nothing unsaved.
    void Marcar() { marca_ = retrato(); }
    bool Pendente() const { return retrato() != marca_; }
    // True when nothing is pending or the operator agrees to leave without saving it.
    bool Pode_Descartar() const;

private:
    QStringList retrato() const;
    QWidget &janela_;
    QStringList marca_;
    QList<QPointer<QWidget>> ignorados_;
};

inline const QString kMsgSairSemGravar = QStringLiteral("Os dados digitados não foram gravados. Deseja sair sem gravar?");
