#pragma once
// The real dialogs service: Qt message boxes captioned "ATENÇÃO" (or the caption given), answered by the operator.

#include "shell/comum/dialogos.h"

class TDialogosTela final : public Dialogos {
public:
    void aviso(const QString &texto, const QString &titulo = {}) override;
    void informacao(const QString &texto, const QString &titulo = {}) override;
    bool pergunta(const QString &texto, const QString &titulo = {}) override;
};
