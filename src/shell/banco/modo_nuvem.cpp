#include "shell/banco/modo_nuvem.h"

#include "shell/banco/dm2.h"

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
