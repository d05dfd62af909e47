#pragma once
// Enter in the filter box of a search list. A search list answers Enter in its box with a search
// of its own (a code, a phone, a text anywhere in the name) that typing does not make; once that
// list is on screen, or for a text the list has no such search for, the operator's next Enter
// means "this one": it picks the highlighted row, as Enter on the grid does. Before, every Enter
// in the box ran the search again and the operator had to go down to the grid to choose.
//
// The pattern of every search list:
//     enter_ = new TEnterNaBusca(Edit1);                    // owned by the box
//     ... in the box's key handling, on Enter:
//     enter_->Enter([this] { return buscarNoEnter(); }, [this] { escolherLinhaAtual(); });
//
// `buscar` runs the box's own search for its text and returns false when it has none for it
// (nothing changed); `escolher` picks the highlighted row (it does nothing without one).

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QLineEdit;

class TEnterNaBusca : public QObject {
public:
    explicit TEnterNaBusca(QLineEdit *caixa);
    void Enter(const std::function<bool()> &buscar, const std::function<void()> &escolher);

private:
    QPointer<QLineEdit> caixa_;
    // The box's text right after its Enter search listed it; none once the operator edits it.
    std::optional<QString> buscado_;
};
