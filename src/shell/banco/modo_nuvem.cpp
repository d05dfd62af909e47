#include "shell/banco/modo_nuvem.h"

#include "shell/banco/dm2.h"

#include <map>

namespace {

// The cloud connection by its Qt name: looked up at each statement, so a reconnection, a test's
// replacement or the removal of the connection is always seen.
std::shared_ptr<TConexaoDireta> &conexaoNuvem() {
    static std::shared_ptr<TConexaoDireta> c;
    if (!c || (c->Nome() != Modo_Nuvem().Conexao && !c->Em_Bloco()))
        c = std::make_shared<TConexaoDireta>(Modo_Nuvem().Conexao, Dialeto_MySQL());
    return c;
}

}  // namespace

TModoNuvem &Modo_Nuvem() {
    static TModoNuvem m;
    return m;
}

QSqlDatabase Conexao_Nuvem() {
    const QString nome = Modo_Nuvem().Conexao;
    if (!QSqlDatabase::contains(nome)) return QSqlDatabase();
    return QSqlDatabase::database(nome, false);
}

bool Nuvem_Conectada() {
    const QSqlDatabase db = Conexao_Nuvem();
    return db.isValid() && db.isOpen();
}

std::unique_ptr<TConsulta> Nova_Consulta_Nuvem() { return std::make_unique<TConsulta>(conexaoNuvem()); }

TConexaoDireta &Conexao_Direta_Nuvem() { return *conexaoNuvem(); }

void Marcar_Nuvem_Perdida(const QString &erro) {
    TModoNuvem &m = Modo_Nuvem();
    if (!erro.isEmpty()) m.Erro_Conexao = erro;
    if (QSqlDatabase db = Conexao_Nuvem(); db.isValid()) db.close();
    m.Conectado_Nuvem = false;
    m.Nivel_Estacao = 1;
}

namespace {
std::map<int, std::function<void()>> &ganchosReconexao() {
    static std::map<int, std::function<void()>> g;
    return g;
}
}  // namespace

int Ao_Reconectar_Nuvem(std::function<void()> trabalho) {
    static int proximo = 0;
    ganchosReconexao().emplace(++proximo, std::move(trabalho));
    return proximo;
}

void Remover_Ao_Reconectar_Nuvem(int id) { ganchosReconexao().erase(id); }

void Avisar_Nuvem_Reconectada() {
    // A copy: a hook may add or remove hooks.
    const auto ganchos = ganchosReconexao();
    for (const auto &[id, trabalho] : ganchos) {
        try {
            if (trabalho) trabalho();
        } catch (...) {
        }
    }
}
