#pragma once
// The real dialogs service: Qt message boxes captioned "ATENÇÃO", answered by the operator.

#include "shell/comum/dialogos.h"

class TDialogosTela final : public Dialogos {
public:
    void aviso(const QString &texto) override;
    void informacao(const QString &texto) override;
    bool pergunta(const QString &texto) override;
};
