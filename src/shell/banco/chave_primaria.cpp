#include "shell/banco/chave_primaria.h"

#include "shell/comum/variaveis_globais.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

void TProcChave::ParamByName(const QString &nome, const QVariant &valor) {
    if (nome.trimmed().compare(QLatin1String("CAMPO"), Qt::CaseInsensitive) != 0)
        throw ErroBanco(QStringLiteral("CH_PRIMARIA não tem o parâmetro %1.").arg(nome), {}, false);
    campo_ = valor.toString().trimmed();
}

QVariant TProcChave::sortear(const std::function<QVariant(TConsulta &)> &sorteio) {
    if (transacao_.BlocoTocouParametros() || transacao_.Em_Unidade()) {
        // The open block may hold the counters' row: a draw on the other connection would wait
        // for this very thread. Inside a unit of work the draw joins the block even before it
        // touched the row: a draw committed apart after the block began would make the block's
        // own later change of that row an update conflict, repeated at every retry. The draw
        // lands (or not) with the block.
        TConsulta q(banco_, transacao_);
        return sorteio(q);
    }
    TConexaoDireta chaves(banco_.conexaoChaves(), Dialeto_Firebird());
    QElapsedTimer relogio;
    relogio.start();
    for (int tentativa = 0;; ++tentativa) {
        try {
            TBlocoSql bloco(chaves);
            TConsulta q(chaves);
            const QVariant v = sorteio(q);
            bloco.Confirmar();
            return v;
        } catch (const ErroBanco &e) {
            // Conflicts last as long as another workstation's draw: a few milliseconds. The block
            // was undone, so the draw can simply run again.
            if (!e.conflito() || relogio.elapsed() > 30000) throw;
        }
        QThread::usleep(QRandomGenerator::global()->bounded(200u + 100u * static_cast<unsigned>(std::min(tentativa, 20))));
    }
}

void TProcChave::ExecProc() {
    saida_ = QVariant();
    if (campo_.isEmpty()) throw ErroBanco(QStringLiteral("Informe o contador (CAMPO) para gerar a chave."), {}, false);
    saida_ = sortear([this](TConsulta &q) {
        q.SetSQL(QStringLiteral("EXECUTE PROCEDURE CH_PRIMARIA(?)"));
        q.AddParam(campo_);
        q.ExecSQL();
        if (q.Eof()) throw Erro_Banco_De(QStringLiteral("gerar chave %1").arg(campo_), QString());
        return q.Fields(0).Value();
    });
}

namespace {
ErroBanco contadorDesconhecido(const QString &campo) {
    return ErroBanco(QStringLiteral("Contador desconhecido na tabela parametros: %1").arg(campo), {}, false);
}
} // namespace

// The name goes into the statement's text (a column cannot be a parameter): only a plain name
// that the system table confirms as an integer column of parametros, as CH_PRIMARIA admits.
void TProcChave::confirmarContador(TConsulta &q, const QString &nome) {
    if (contadores_.contains(nome)) return;
    q.SetSQL(QStringLiteral("select 1 from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                            "where rf.rdb$relation_name = 'PARAMETROS' and trim(rf.rdb$field_name) = ? "
                            "and f.rdb$field_type in (7, 8, 16) and coalesce(f.rdb$field_scale, 0) = 0"));
    q.AddParam(nome);
    q.Open();
    if (q.IsEmpty()) throw contadorDesconhecido(campo_);
    contadores_.insert(nome);
}

qint64 TProcChave::Reservar(int quantidade) {
    if (campo_.isEmpty()) throw ErroBanco(QStringLiteral("Informe o contador (CAMPO) para gerar a chave."), {}, false);
    if (quantidade < 1) throw ErroBanco(QStringLiteral("Quantidade de chaves inválida: %1.").arg(quantidade), {}, false);
    static const QRegularExpression simples(QStringLiteral("^[A-Z][A-Z0-9_]*$"));
    const QString nome = campo_.toUpper();
    if (!simples.match(nome).hasMatch()) throw contadorDesconhecido(campo_);
    const QVariant ultima = sortear([&](TConsulta &q) {
        confirmarContador(q, nome);
        q.SetSQL(QStringLiteral("UPDATE PARAMETROS SET %1 = COALESCE(%1, 0) + ? RETURNING %1").arg(nome));
        q.AddParam(quantidade);
        q.ExecSQL();
        if (q.Eof() || q.Fields(0).IsNull())
            throw ErroBanco(QStringLiteral("A tabela parametros não tem a sua linha de contadores"), {}, false);
        return q.Fields(0).Value();
    });
    return TCampo(QStringLiteral("CHAVE"), ultima).AsLargeInt() - quantidade + 1;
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

namespace {
TProcChave &procDoContainer() {
    if (!DM2) throw ErroBanco(QStringLiteral("O banco de dados não está conectado."), {}, true);
    return DM2->IBStoredProc1;
}
} // namespace

qint64 Gerar_Chave(const QString &campo) { return Gerar_Chave(procDoContainer(), campo); }

qint64 Reservar_Chaves(TProcChave &proc, const QString &campo, int quantidade) {
    proc.ParamByName(QStringLiteral("CAMPO"), campo);
    return proc.Reservar(quantidade);
}

qint64 Reservar_Chaves(const QString &campo, int quantidade) { return Reservar_Chaves(procDoContainer(), campo, quantidade); }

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
