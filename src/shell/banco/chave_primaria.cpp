#include "shell/banco/chave_primaria.h"

#include "shell/comum/variaveis_globais.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>

void TProcChave::ParamByName(const QString &nome, const QVariant &valor) {
    if (nome.trimmed().compare(QLatin1String("CAMPO"), Qt::CaseInsensitive) != 0)
        throw ErroBanco(QStringLiteral("CH_PRIMARIA não tem o parâmetro %1.").arg(nome), {}, false);
    campo_ = valor.toString().trimmed();
}

void TProcChave::ExecProc() {
    saida_ = QVariant();
    if (campo_.isEmpty()) throw ErroBanco(QStringLiteral("Informe o contador (CAMPO) para gerar a chave."), {}, false);
    if (transacao_.BlocoTocouParametros() || transacao_.Em_Unidade()) {
        // The open block may hold the counters' row: a draw on the other connection would wait
        // for this very thread. Inside a unit of work the draw joins the block even before it
        // touched the row: a draw committed apart after the block began would make the block's
        // own later change of that row an update conflict, repeated at every retry. The draw
        // lands (or not) with the block.
        TConsulta q(banco_, transacao_);
        q.SetSQL(QStringLiteral("EXECUTE PROCEDURE CH_PRIMARIA(?)"));
        q.AddParam(campo_);
        q.ExecSQL();
        saida_ = q.Fields(0).Value();
        return;
    }
    TConexaoDireta chaves(banco_.conexaoChaves(), Dialeto_Firebird());
    QElapsedTimer relogio;
    relogio.start();
    for (int tentativa = 0;; ++tentativa) {
        try {
            TBlocoSql bloco(chaves);
            TConsulta q(chaves);
            q.SetSQL(QStringLiteral("EXECUTE PROCEDURE CH_PRIMARIA(?)"));
            q.AddParam(campo_);
            q.ExecSQL();
            if (q.Eof()) throw Erro_Banco_De(QStringLiteral("gerar chave %1").arg(campo_), QString());
            const QVariant v = q.Fields(0).Value();
            bloco.Confirmar();
            saida_ = v;
            return;
        } catch (const ErroBanco &e) {
            // Conflicts last as long as another workstation's draw: a few milliseconds. The block
            // was undone, so the draw can simply run again.
            if (!e.conflito() || relogio.elapsed() > 30000) throw;
        }
        QThread::usleep(QRandomGenerator::global()->bounded(200u + 100u * static_cast<unsigned>(std::min(tentativa, 20))));
    }
}

TCampo TProcChave::Params(int indice) const {
    if (indice == 0) return TCampo(QStringLiteral("CHAVE"), saida_);
    if (indice == 1) return TCampo(QStringLiteral("CAMPO"), campo_);
    throw ErroBanco(QStringLiteral("CH_PRIMARIA não tem o parâmetro %1.").arg(indice), {}, false);
}

qint64 Gerar_Chave(TProcChave &proc, const QString &campo) {
    proc.ParamByName(QStringLiteral("CAMPO"), campo);
    proc.ExecProc();
    return proc.Params(0).AsLargeInt();
}

qint64 Gerar_Chave(const QString &campo) {
    if (!DM2) throw ErroBanco(QStringLiteral("O banco de dados não está conectado."), {}, true);
    return Gerar_Chave(DM2->IBStoredProc1, campo);
}

// ---------------------------------------------------------------- pool

TPoolConsultas::TPoolConsultas(TDM2 &dm)
    : Qy_Registro_Contar(dm.banco, dm.IBTransaction1), Qy_Registro_Gravar(dm.banco, dm.IBTransaction1),
      Qy_SQL_Pendente_Id(dm.banco, dm.IBTransaction1), Qy_Estoque(dm.banco, dm.IBTransaction1),
      Qy_Estoque_Combo(dm.banco, dm.IBTransaction1), Qy_Monitor(dm.banco, dm.IBTransaction1),
      Qy_Item(dm.banco, dm.IBTransaction1), Qy_Item_Opcoes(dm.banco, dm.IBTransaction1),
      Qy_SQL_Pendente_Ler(dm.banco, dm.IBTransaction1), Qy_SQL_Pendente_Apagar(dm.banco, dm.IBTransaction1),
      Qy_Grupos_Touch(dm.banco, dm.IBTransaction1), SP_Chave_Primaria(dm.banco, dm.IBTransaction1),
      SP_Chave_Primaria2(dm.banco, dm.IBTransaction1) {
    // The picture upload thread's two queries are not here: that thread opens its own connection
    // (TBancoLocal::Nova_Conexao), as a connection may only be used by the thread that opened it.
    const int reservados = 11 + 2;
    for (int i = reservados; i < kTotalConsultas; ++i)
        Qy_Geral.push_back(std::make_unique<TConsulta>(dm.banco, dm.IBTransaction1));
}

namespace {
std::unique_ptr<TPoolConsultas> g_pool;
}

void Criar_Queries() {
    if (g_pool) return;
    if (!DM2) throw ErroBanco(QStringLiteral("O contêiner de dados não foi criado."), {}, false);
    g_pool = std::make_unique<TPoolConsultas>(*DM2);
}

TPoolConsultas *Pool_Consultas() { return g_pool.get(); }

void Liberar_Queries() { g_pool.reset(); }

void Reabrir_Grupos_Touch() {
    TPoolConsultas *pool = Pool_Consultas();
    if (!pool) return;
    TConsulta &g = pool->Qy_Grupos_Touch;
    g.Close();
    g.SetSQL(QStringLiteral("select * from grupos order by pag,grupo"));
    g.Open();
    TVarPrincipal &p = Variaveis().principal;
    p.Pagina_Grupo_Touch = 1;
    p.Inicio_Pagina_Grupo.assign(1, 1);
}
