/*
 * Keeps the delivery districts in the local table and copies each save or delete to the cloud. The
 * local change always comes first; naNuvem then runs the cloud statements and turns a database
 * error into a TResultadoBairro, so a failed copy does not undo the local row. Codes are
 * zero-padded text locally and integers in the cloud, with numeroCodigo as the bridge.
 */
#include "people_purchases/bairros.h"

#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/registro/gravar_registro.h"

#include <algorithm>
#include <functional>

namespace {

const QString kBairros = QStringLiteral("bairros");

// "07" gives 7; empty or non-numeric text gives 0, which cannot raise the maximum in
// Proximo_Codigo_Bairro.
qint64 numeroCodigo(const QString &codigo) {
    bool ok = false;
    const qint64 n = codigo.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

bool copiarNuvem() { return Modo_Nuvem().Nivel_Replicacao >= 2 && Nuvem_Conectada(); }

// Runs the cloud statements in one transaction; the cloud keeps its rows when any fails.
TResultadoBairro naNuvem(const std::function<void(TConexaoDireta &)> &comandos) {
    // Starts as Sem_Nuvem, which is what the caller gets when copying is off.
    TResultadoBairro r;
    if (!copiarNuvem()) return r;
    try {
        TConexaoDireta &c = Conexao_Direta_Nuvem();
        TBlocoSql bloco(c);
        comandos(c);
        // Reached only when every statement succeeded; an exception leaves the block unconfirmed.
        bloco.Confirmar();
        r.nuvem = TCopiaBairroNuvem::Copiada;
    } catch (const ErroBanco &e) {
        // Only ErroBanco becomes a result; any other exception goes on to the caller.
        r.nuvem = TCopiaBairroNuvem::Falhou;
        r.erro = e.mensagem();
    }
    return r;
}

void excluirNuvem(TConexaoDireta &c, qint64 codigo) {
    TConsulta q(c);
    q.SetSQL(QStringLiteral("delete from app_site_bairros where codigo = ?"));
    q.AddParam(codigo);
    q.ExecSQL();
}

} // namespace

QString Proximo_Codigo_Bairro() {
    // The codes are text: the greatest is found as numbers ("100" after "99").
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select codigo from bairros"));
    q->Open();
    qint64 maior = 0;
    for (; !q->Eof(); q->Next()) maior = std::max(maior, numeroCodigo(q->Fields(0).AsString()));
    // Padded to two digits but not limited to them: 8 gives "09", 99 gives "100", and an empty
    // table gives "01".
    return QStringLiteral("%1").arg(maior + 1, 2, 10, QLatin1Char('0'));
}

QStringList Nomes_Bairros() {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select bairro from bairros"));
    q->Open();
    QStringList r;
    for (; !q->Eof(); q->Next()) r << q->Fields(0).AsString().trimmed();
    return r;
}

std::optional<TBairro> Bairro_Por_Nome(const QString &nome) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select codigo, bairro, valor, tempo from bairros where upper(bairro) = ?"));
    q->AddParam(Tirar_Aspas(nome).trimmed().toUpper());
    q->Open();
    if (q->IsEmpty()) return std::nullopt;
    TBairro b;
    // Rewrites the stored code in the padded form, so "7" comes back as "07".
    b.codigo = QStringLiteral("%1").arg(numeroCodigo(q->Fields(0).AsString()), 2, 10, QLatin1Char('0'));
    b.bairro = q->Fields(1).AsString().trimmed();
    b.valor = q->Fields(2).AsCurrency();
    b.tempo = q->Fields(3).AsString().trimmed();
    return b;
}

bool Bairro_Existe(const QString &codigo) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select count(*) from bairros where codigo = ?"));
    q->AddParam(codigo.trimmed());
    q->Open();
    // count(*) returns a row even when nothing matches, so no IsEmpty check is needed.
    return q->Fields(0).AsInteger() > 0;
}

// The calls ending in false hand over fields; the one ending in true gives the key and does the
// write, so it must come last. Replicar_Nuvem is 0 because the cloud copy is made below, under
// other table and column names.
TResultadoBairro Gravar_Bairro(const TBairro &b) {
    Modo_Nuvem().Replicar_Nuvem = 0;
    Gravar_Registro(kBairros, QStringLiteral("bairro"), b.bairro, false);
    Gravar_Registro(kBairros, QStringLiteral("tempo"), b.tempo, false);
    Gravar_Registro(kBairros, QStringLiteral("valor"), b.valor, false);
    Gravar_Registro(kBairros, QStringLiteral("CD_EMPRESA"), Variaveis().principal.Cd_Empresa, false);
    Modo_Nuvem().Replicar_Nuvem = 0;
    if (!Gravar_Registro(kBairros, QStringLiteral("codigo"), b.codigo.trimmed(), true)) {
        // A refused local write stops here: the cloud is not touched and erro stays empty.
        TResultadoBairro r;
        r.nuvem = TCopiaBairroNuvem::Falhou;
        return r;
    }
    const qint64 codigo = numeroCodigo(b.codigo);
    return naNuvem([&](TConexaoDireta &c) {
        // Deleting first makes the insert work whether or not the cloud already had this code.
        excluirNuvem(c, codigo);
        TConsulta q(c);
        q.SetSQL(QStringLiteral("insert into app_site_bairros (codigo, bairro, taxa_entrega, tempo) values (?, ?, ?, ?)"));
        q.AddParam(codigo);
        q.AddParam(b.bairro);
        q.AddParam(b.valor.toSqlQ());
        q.AddParam(b.tempo);
        q.ExecSQL();
    });
}

TResultadoBairro Excluir_Bairro(const QString &codigo) {
    Executar_Comando(QStringLiteral("delete from bairros where codigo = ?"), {codigo.trimmed()});
    // Committed before the cloud step, so the local delete stands whatever happens there.
    DM2->IBTransaction1.CommitRetaining();
    const qint64 n = numeroCodigo(codigo);
    return naNuvem([n](TConexaoDireta &c) { excluirNuvem(c, n); });
}

std::optional<Currency> Taxa_Bairro(const QString &bairro) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select valor from bairros where upper(bairro) = ?"));
    q->AddParam(bairro.trimmed().toUpper());
    q->Open();
    // No value means an unregistered district, which differs from a registered one whose fee is 0.
    if (q->IsEmpty()) return std::nullopt;
    return q->Fields(0).AsCurrency();
}
