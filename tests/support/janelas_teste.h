#pragma once
// Answering the windows the code under test opens. Every handler belongs to the test that set
// it: it looks for its window every few milliseconds for as long as that test runs (a loaded
// machine can take seconds to open one), and when the test ends a handler that never found its
// window fails that test, by name, and is removed, so that no handler fires inside a later test.

#include <QApplication>
#include <QDialog>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

struct EstadoTratadorJanela;

// How a handler may be left unused.
enum class UsoTratador {
    Obrigatorio,  // its window must open during the test
    Opcional,     // the window may not come (the test says why where it sets it)
};

// The test's hold on a handler it set.
class TratadorJanela {
public:
    TratadorJanela() = default;
    explicit TratadorJanela(std::shared_ptr<EstadoTratadorJanela> e) : e_(std::move(e)) {}
    bool usado() const;     // it found its window
    bool pendente() const;  // it is still looking
    void cancelar();        // the test no longer wants it: removed, never a failure

private:
    std::shared_ptr<EstadoTratadorJanela> e_;
};

// The window `achar` finds (null: not open yet) is handed to `agir` once; `nome` names the
// handler in a failure.
TratadorJanela Registrar_Tratador_Janela(const QString &nome, std::function<QWidget *()> achar,
                                         std::function<void(QWidget *)> agir, UsoTratador uso);

// Ends the handlers of the test that is ending: an unused required one fails the test. The
// test main calls it at every test's end; a test may call it to check a handler's fate.
void Encerrar_Tratadores_Janela();

// The readable name of a window class, for failure texts.
QString Nome_Tipo_Janela(const char *nome_mangled);

// Runs `acao` on the first visible top-level window of type T once it shows (a modal screen the
// code under test opens).
template <class T>
TratadorJanela Quando_Abrir(std::function<void(T &)> acao, UsoTratador uso = UsoTratador::Obrigatorio) {
    return Registrar_Tratador_Janela(
        QStringLiteral("Quando_Abrir<%1>").arg(Nome_Tipo_Janela(typeid(T).name())),
        []() -> QWidget * {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (dynamic_cast<T *>(w) && w->isVisible()) return w;
            }
            return nullptr;
        },
        [acao = std::move(acao)](QWidget *w) { acao(*dynamic_cast<T *>(w)); }, uso);
}

// Runs `acao` on the active modal window once it is of type T; a window the action leaves open
// is closed without an answer.
template <class Tela>
TratadorJanela aoAbrir(std::function<void(Tela &)> acao, UsoTratador uso = UsoTratador::Obrigatorio) {
    return Registrar_Tratador_Janela(
        QStringLiteral("aoAbrir<%1>").arg(Nome_Tipo_Janela(typeid(Tela).name())),
        []() -> QWidget * { return dynamic_cast<Tela *>(QApplication::activeModalWidget()); },
        [acao = std::move(acao)](QWidget *w) {
            auto *t = dynamic_cast<Tela *>(w);
            acao(*t);
            if (t->isVisible()) t->reject();
        },
        uso);
}
