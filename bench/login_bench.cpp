// The login's password check: the typed password against every operator's hash, as the login
// does for a password that matches the last of 50 operators (the slowest case).
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/operadores/usuarios.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The cost of one matching check, with the hash made once outside the loop; a base for judging the
// login over 50 operators.
void BM_Hash_Uma_Senha(benchmark::State &state) {
    const QString h = Gerar_Hash_Senha(QStringLiteral("123456"));
    for (auto _ : state) benchmark::DoNotOptimize(Conferir_Senha(QStringLiteral("123456"), h));
}
BENCHMARK(BM_Hash_Uma_Senha)->Unit(benchmark::kMillisecond);

void BM_Login_50_Operadores(benchmark::State &state) {
    // Declared before dm, so it is destroyed after it: the database object goes first, then the
    // folder that holds its file.
    QTemporaryDir pasta;
    EnderecoBanco e;
    e.embutido = true;
    e.caminho = pasta.filePath(QStringLiteral("banco.fdb"));
    Criar_Banco_Completo(e, QStringLiteral("SYSDBA"), QString());
    TDM2 dm;
    dm.Conectar(e, QStringLiteral("SYSDBA"), QString());
    // dm is local to this function, so the previous DM2 is put back at the end; otherwise the
    // global would point to a destroyed object.
    TDM2 *anterior = DM2;
    DM2 = &dm;
    {
        auto q = dm.Nova_Consulta();
        q->SetSQL(QStringLiteral("ALTER TABLE USUARIOS ADD VENDEDOR D_STRING"));
        q->ExecSQL();
    }
    for (int i = 1; i <= 50; ++i) {
        auto q = dm.Nova_Consulta();
        q->SetSQL(QStringLiteral("insert into USUARIOS (CD_USUARIO, NOME, SENHA, CD_EMPRESA) values (?, ?, ?, 1)"));
        q->AddParam(i);
        q->AddParam(QStringLiteral("Operador %1").arg(i));
        // Operator i gets password 100000 + i, so 100050 belongs to operator 50 alone, the last
        // one inserted.
        q->AddParam(Gerar_Hash_Senha(QString::number(100000 + i)));
        q->ExecSQL();
    }
    for (auto _ : state) {
        auto o = Operador_Por_Senha(QStringLiteral("100050"));
        if (!o || o->cd_usuario != 50) state.SkipWithError("operador não encontrado");
        benchmark::DoNotOptimize(o);
    }
    DM2 = anterior;
}
BENCHMARK(BM_Login_50_Operadores)->Unit(benchmark::kMillisecond);

}  // namespace
