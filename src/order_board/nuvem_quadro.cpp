#include "order_board/nuvem_quadro.h"

#include "online_orders/api/conexao_nuvem.h"
#include "printing/recibo_app.h"
#include "shell/banco/dm2.h"
#include "shell/banco/erro_banco.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/dialogos.h"
#include "shell/registro/gravar_registro.h"
#include "shell/registro/sql_pendente.h"

bool Nuvem_Quadro_Disponivel() { return Modo_Nuvem().Nivel_Estacao > 1 && Nuvem_Conectada(); }

namespace {

// Whether a statement may go to the cloud now. A station that counts on the cloud and finds its
// connection closed has lost it as surely as one whose statement fails.
bool podeEnviar() {
    if (Modo_Nuvem().Nivel_Estacao <= 1) return false;
    if (Nuvem_Conectada()) return true;
    TModoNuvem &m = Modo_Nuvem();
    m.Conectado_Nuvem = false;
    m.Nivel_Estacao = 1;
    dialogos().aviso(kMensagemNuvemCaiu);
    return false;
}

} // namespace

bool Nuvem_Quadro_Perdida(const ErroBanco &erro) {
    if (!erro.conexaoPerdida()) throw ErroBanco(erro.mensagem(), erro.textoServidor(), false, erro.conflito());
    // The keep-alive's own test: a cloud that does not answer is closed and the station goes
    // local only. One that answers again had only dropped this statement.
    if (!Verificar_Nuvem_Viva()) dialogos().aviso(kMensagemNuvemCaiu);
    return true;
}

bool Nuvem_Quadro_Executar(const QString &sql, const std::vector<TValorSql> &valores, bool enfileirar) {
    const QString comando = Comando_Nuvem(sql, valores);
    if (podeEnviar()) {
        try {
            auto q = Nova_Consulta_Nuvem();
            q->SetSQL(comando);
            q->ExecSQL();
            return true;
        } catch (const ErroBanco &e) {
            Nuvem_Quadro_Perdida(e);
        }
    }
    if (enfileirar && Modo_Nuvem().Nivel_Replicacao >= 2) Enfileirar_SQL_Pendente(comando);
    return false;
}

std::unique_ptr<TConsulta> Nuvem_Quadro_Consultar(const QString &sql, const std::vector<TValorSql> &valores) {
    if (!podeEnviar()) return nullptr;
    try {
        auto q = Nova_Consulta_Nuvem();
        q->SetSQL(Comando_Nuvem(sql, valores));
        q->Open();
        return q;
    } catch (const ErroBanco &e) {
        Nuvem_Quadro_Perdida(e);
    }
    return nullptr;
}

std::unique_ptr<TConsulta> Abrir_Consulta_Quadro(const QString &sql, const QVariantList &parametros) {
    if (Modo_Nuvem().Nivel_Estacao == 3) {
        try {
            auto q = Nova_Consulta_Nuvem();
            q->SetSQL(sql);
            for (const QVariant &p : parametros) q->AddParam(p);
            q->Open();
            return q;
        } catch (const ErroBanco &e) {
            Nuvem_Quadro_Perdida(e);
        }
    }
    return Abrir_Consulta(sql, parametros);
}
