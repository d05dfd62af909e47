#include "shell/principal/registro_telas.h"

#include "shell/comum/dialogos.h"
#include "shell/principal/navegacao.h"

#include <QDialog>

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
    return abrir(pai);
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
