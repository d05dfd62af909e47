#pragma once
// The real dialogs service: Qt message boxes captioned "ATENÇÃO" (or the caption given), answered by the operator.

#include "shell/comum/dialogos.h"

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
