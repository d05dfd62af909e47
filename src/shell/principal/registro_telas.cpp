#include "shell/principal/registro_telas.h"
#include "fiscal_engine/espera_externa.h"

#include "shell/comum/dialogos.h"
#include "shell/principal/navegacao.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QWindow>

#include <utility>

namespace {

const char *const kMenu = "velkaro_menu";

// While a screen opened from a menu is up, every window shown over the window under the menu
// (the screen, and any window it opens over that same window) stands above the menu: the window
// system is told the menu is the window it belongs to. Told otherwise, a window manager keeps
// both over the window under them in whatever order, and raising the menu (a click on it, the
// focus falling back to it) brought it above the screen and the screen's own dialogs. When the
// screen is closed each window belongs to its own parent again (the tables map outlives the menu).
class TAcimaDoMenu final : public QObject {
public:
    TAcimaDoMenu(QWidget &menu, QWidget &baixo) : menu_(&menu), baixo_(&baixo) { qApp->installEventFilter(this); }
    ~TAcimaDoMenu() override {
        qApp->removeEventFilter(this);
        for (const QPointer<QWidget> &w : std::as_const(janelas_)) {
            if (!w || !w->windowHandle()) continue;
            QWidget *pai = w->parentWidget() ? w->parentWidget()->window() : nullptr;
            w->windowHandle()->setTransientParent(pai ? pai->windowHandle() : nullptr);
        }
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override {
        // The show event comes before the window is mapped, so the window system learns the
        // window's owner with the window itself.
        if (e->type() != QEvent::Show || !o->isWidgetType()) return false;
        auto *w = static_cast<QWidget *>(o);
        if (!w->isWindow() || w->parentWidget() != baixo_ || !menu_ || !menu_->windowHandle() || !w->windowHandle()) return false;
        w->windowHandle()->setTransientParent(menu_->windowHandle());
        if (!janelas_.contains(w)) janelas_ << w;
        return false;
    }

private:
    QPointer<QWidget> menu_;
    QPointer<QWidget> baixo_;
    QList<QPointer<QWidget>> janelas_;
};

} // namespace

void Marcar_Como_Menu(QWidget &menu) { menu.setProperty(kMenu, true); }

void TRegistroTelas::Registrar(const QString &classe, TAbrirTela abrir) { telas_[classe] = std::move(abrir); }

void TRegistroTelas::Remover(const QString &classe) { telas_.erase(classe); }

bool TRegistroTelas::Registrada(const QString &classe) const { return telas_.count(classe) > 0; }

int TRegistroTelas::Abrir(const QString &classe, QWidget *pai) const {
    const auto i = telas_.find(classe);
    if (i == telas_.end() || !i->second) {
        dialogos().informacao(kMsgEmDesenvolvimento);
        return QDialog::Rejected;
    }
    // A copy: the screen may register or remove screens while it is open.
    const TAbrirTela abrir = i->second;
    QWidget *menu = pai ? pai->window() : nullptr;
    if (!menu || !menu->property(kMenu).toBool()) return abrir(pai);
    // A menu over no window opens its screens over none: they must not go with the menu.
    QWidget *baixo = menu->parentWidget();
    if (!baixo) return abrir(nullptr);
    TAcimaDoMenu acima(*menu, *baixo);
    return abrir(baixo);
}

void TRegistroTelas::Limpar() { telas_.clear(); }

TRegistroTelas &Registro_Telas() {
    static TRegistroTelas r;
    return r;
}

void TRegistroTarefas::Registrar_Passo(TFaseInicio fase, const QString &nome, std::function<void()> passo) {
    passos_[fase].push_back({nome, std::move(passo)});
}

void TRegistroTarefas::Registrar_Tarefa(const QString &timer, const QString &nome, std::function<void()> tarefa) {
    tarefas_[timer].push_back({nome, std::move(tarefa)});
}

void TRegistroTarefas::Executar_Passos(TFaseInicio fase) const {
    const auto i = passos_.find(fase);
    if (i == passos_.end()) return;
    const auto copia = i->second;
    for (const Item &p : copia)
        if (p.executar) p.executar();
}

void TRegistroTarefas::Executar_Tarefas(const QString &timer) const {
    // A tick during a wait for the SAT or SEFAZ is skipped: the step that waits may be in the
    // middle of its own statements, and the next tick comes soon enough.
    if (Espera_Externa_Em_Curso()) return;
    const auto i = tarefas_.find(timer);
    if (i == tarefas_.end()) return;
    const auto copia = i->second;
    for (const Item &t : copia)
        if (t.executar) t.executar();
}

std::vector<QString> TRegistroTarefas::Passos(TFaseInicio fase) const {
    std::vector<QString> r;
    const auto i = passos_.find(fase);
    if (i != passos_.end())
        for (const Item &p : i->second) r.push_back(p.nome);
    return r;
}

std::vector<QString> TRegistroTarefas::Tarefas(const QString &timer) const {
    std::vector<QString> r;
    const auto i = tarefas_.find(timer);
    if (i != tarefas_.end())
        for (const Item &t : i->second) r.push_back(t.nome);
    return r;
}

void TRegistroTarefas::Limpar() {
    passos_.clear();
    tarefas_.clear();
}

TRegistroTarefas &Registro_Tarefas() {
    static TRegistroTarefas r;
    return r;
}

TServicosDia &Servicos_Dia() {
    static TServicosDia s;
    return s;
}

TServicosPrincipal &Servicos_Principal() {
    static TServicosPrincipal s;
    return s;
}
