#include "support/janelas_teste.h"

#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include <cxxabi.h>
#include <cstdlib>
#include <vector>

struct EstadoTratadorJanela {
    QString nome;
    std::function<QWidget *()> achar;
    std::function<void(QWidget *)> agir;
    UsoTratador uso = UsoTratador::Obrigatorio;
    bool usado = false;
    bool encerrado = false;
    std::unique_ptr<QTimer> timer;
};

namespace {
std::vector<std::shared_ptr<EstadoTratadorJanela>> &pendentes() {
    static std::vector<std::shared_ptr<EstadoTratadorJanela>> v;
    return v;
}

void encerrar(EstadoTratadorJanela &e) {
    e.encerrado = true;
    if (e.timer) e.timer->stop();
}
} // namespace

bool TratadorJanela::usado() const { return e_ && e_->usado; }
bool TratadorJanela::pendente() const { return e_ && !e_->encerrado; }
void TratadorJanela::cancelar() {
    if (e_) encerrar(*e_);
}

TratadorJanela Registrar_Tratador_Janela(const QString &nome, std::function<QWidget *()> achar,
                                         std::function<void(QWidget *)> agir, UsoTratador uso) {
    auto e = std::make_shared<EstadoTratadorJanela>();
    e->nome = nome;
    e->achar = std::move(achar);
    e->agir = std::move(agir);
    e->uso = uso;
    e->timer = std::make_unique<QTimer>();
    e->timer->setInterval(10);
    // The state is held by the list until the test ends, so a raw pointer is safe in the slot.
    EstadoTratadorJanela *p = e.get();
    QObject::connect(e->timer.get(), &QTimer::timeout, [p] {
        if (p->encerrado) return;
        QWidget *w = p->achar();
        if (!w) return;
        // Stopped before acting: the action may open windows of its own and run their event
        // loops, in which this timer must not fire again.
        encerrar(*p);
        p->usado = true;
        p->agir(w);
    });
    e->timer->start();
    pendentes().push_back(e);
    return TratadorJanela(e);
}

void Encerrar_Tratadores_Janela() {
    // Moved out first: a failure report must not see the list half-cleared.
    auto lista = std::move(pendentes());
    pendentes().clear();
    for (const auto &e : lista) {
        const bool esquecido = !e->usado && !e->encerrado && e->uso == UsoTratador::Obrigatorio;
        encerrar(*e);
        if (esquecido)
            ADD_FAILURE() << e->nome.toStdString() << ": a janela esperada nunca abriu durante o teste";
    }
}

QString Nome_Tipo_Janela(const char *nome_mangled) {
    int status = 0;
    char *legivel = abi::__cxa_demangle(nome_mangled, nullptr, nullptr, &status);
    const QString r = QString::fromLatin1(status == 0 && legivel ? legivel : nome_mangled);
    std::free(legivel);
    return r;
}
