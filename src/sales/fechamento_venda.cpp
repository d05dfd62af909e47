/*
 * Writes and removes the employee debit entries of a pending note, and runs closing steps so that
 * their failures come back as text. The entry writer reports a failed save by throwing
 * ErroGravacao, which Falha_Do_Passo turns into its message when the call is made inside a step.
 */
#include "sales/fechamento_venda.h"

#include "fiscal_issuing/emissao_fiscal.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/conexao_encerrada.h"
#include "shell/banco/dm2.h"
#include "shell/banco/erro_banco.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "shell/registro/gravar_registro.h"
#include "shell/comum/mensagem_erro.h"

#include <QDate>

#include <exception>

// The calls passing false only gather the column values; the last one, passing true with the key,
// writes the row. A column added after that call would miss this entry.
qint64 Lancar_Nota_Funcionario(const QString &funcionario, Currency valor, qint64 cd_pedido, const QString &historico,
                               const QString &modulo) {
    const QString t = QStringLiteral("LANC_FUNCIONARIOS");
    Gravar_Registro(t, QStringLiteral("data"), QDate::currentDate(), false);
    Gravar_Registro(t, QStringLiteral("DATA_MOVIMENTO"), Variaveis().movimento.Data_Movimento.date(), false);
    Gravar_Registro(t, QStringLiteral("operador"), Operador().Usuario_Nome, false);
    Gravar_Registro(t, QStringLiteral("historico"), historico, false);
    Gravar_Registro(t, QStringLiteral("modulo"), modulo, false);
    Gravar_Registro(t, QStringLiteral("cd_pedido"), TValorSql::Inteiro(cd_pedido), false);
    Gravar_Registro(t, QStringLiteral("tipo"), QStringLiteral("Débito"), false);
    Gravar_Registro(t, QStringLiteral("funcionario"), funcionario, false);
    Gravar_Registro(t, QStringLiteral("valor"), valor, false);
    const qint64 chave = Gerar_Chave(QStringLiteral("CD_DESC"));
    Modo_Nuvem().Replicar_Nuvem = 0;
    if (!Gravar_Registro(t, QStringLiteral("cd_desc"), TValorSql::Inteiro(chave), true))
        throw ErroGravacao(QStringLiteral("O lançamento do funcionário não foi gravado."));
    return chave;
}

// Each key is deleted on its own, with replication turned off again before each one; an empty list
// does nothing.
void Excluir_Lancamentos_Funcionario(const std::vector<qint64> &chaves) {
    for (const qint64 c : chaves) {
        Modo_Nuvem().Replicar_Nuvem = 0;
        Excluir_Registro(QStringLiteral("LANC_FUNCIONARIOS"), QStringLiteral("cd_desc"), TValorSql::Inteiro(c));
    }
}

// The specific error types are caught before std::exception, so they keep their own wording and
// only the rest get the general message.
QString Falha_Do_Passo(const std::function<void()> &passo) {
    try {
        passo();
        return {};
    } catch (const ErroEmissaoFiscal &e) {
        return e.mensagem();
    } catch (const ErroGravacao &e) {
        return e.mensagem();
    } catch (const ErroBanco &e) {
        // A non-empty text means the connection had ended and was opened again, and it replaces
        // the database's message; for other database errors it is empty and the error's own
        // message is returned.
        const QString reaberta = Reabrir_Apos_Conexao_Encerrada(e, Mensagem_Conexao_Reaberta());
        return reaberta.isEmpty() ? e.mensagem() : reaberta;
    } catch (const std::exception &e) {
        return Mensagem_Do_Erro(e, QStringLiteral("concluir o fechamento"));
    }
}
