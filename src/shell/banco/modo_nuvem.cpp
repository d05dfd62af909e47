#include "shell/banco/modo_nuvem.h"

#include "shell/banco/dm2.h"

namespace {

// The direct connection follows the Qt connection of the current name: a test or a reconnection
// may have replaced it.
class TConexaoNuvem {
public:
    TConexaoDireta &atual() {
        const QSqlDatabase db = Conexao_Nuvem();
        if (!direta_ || direta_->conexao().connectionName() != db.connectionName() || !direta_->conexao().isValid()) {
            if (direta_ && direta_->Em_Bloco()) return *direta_;
            direta_ = std::make_shared<TConexaoDireta>(db, Dialeto_MySQL());
        }
        return *direta_;
    }
    std::shared_ptr<TConexaoDireta> compartilhada() {
        atual();
        return direta_;
    }

private:
    std::shared_ptr<TConexaoDireta> direta_;
};

TConexaoNuvem &conexaoNuvem() {
    static TConexaoNuvem c;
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

std::unique_ptr<TConsulta> Nova_Consulta_Nuvem() { return std::make_unique<TConsulta>(conexaoNuvem().compartilhada()); }

TConexaoDireta &Conexao_Direta_Nuvem() { return conexaoNuvem().atual(); }
