#pragma once
// The dialogs of other modules that the closing screens open: the pending-note dialog (it writes
// the customer's receivable) and the employee search. Their modules install them; until then
// the closing says so and records nothing.

#include "base/currency.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

struct TDialogosFechamento {
    // Tform_nota_pendente_carne with lb_cliente, edit_valor and Hint (a NOTA_PENDENTE_* tag):
    // on its OK the amount of the receivable it wrote; no value otherwise.
    std::function<std::optional<Currency>(QWidget *pai, const QString &cliente, const QString &valor,
                                          const QString &hint)>
        Nota_Pendente;
    // Tform_procurar_funcionario with Hint "LANC_FUNCIONARIO": the picked employee's short name
    // (Escolha_Pesquisa); no value when it did not answer OK.
    std::function<std::optional<QString>(QWidget *pai)> Procurar_Funcionario;
};
TDialogosFechamento &Dialogos_Fechamento();
