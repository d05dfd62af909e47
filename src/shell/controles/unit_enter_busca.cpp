#include "shell/controles/unit_enter_busca.h"

#include <QLineEdit>

TEnterNaBusca::TEnterNaBusca(QLineEdit *caixa) : QObject(caixa), caixa_(caixa) {
    connect(caixa, &QLineEdit::textEdited, this, [this] { buscado_.reset(); });
}

void TEnterNaBusca::Enter(const std::function<bool()> &buscar, const std::function<void()> &escolher) {
    if (!caixa_) return;
    if (buscado_ && *buscado_ == caixa_->text()) {
        escolher();
        return;
    }
    if (!buscar()) {
        escolher();
        return;
    }
    // The search may rewrite the box (a code with its zeros): the list shown is that text's.
    buscado_ = caixa_->text();
}
