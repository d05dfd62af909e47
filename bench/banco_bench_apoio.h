#pragma once
// A database of the current layout for a benchmark, in a temporary folder of its own, made at the
// first call and opened embedded. It is left open to the end of the process: at static
// destruction Qt's database layer is already gone, and closing the connection then would crash
// the program after its results.

#include "aplicacao_bench.h"

#include "shell/banco/dm2.h"
#include "shell/banco/esquema_upgrade.h"

#include <QDir>
#include <QTemporaryDir>

inline TDM2 *Novo_Banco_Bench(const QString &nome) {
    garantirAplicacao();
    auto *pasta = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/velkaro-%1-bench-XXXXXX").arg(nome));
    Remover_Ao_Sair(pasta->path());
    EnderecoBanco e;
    e.caminho = pasta->filePath(QStringLiteral("banco.fdb"));
    auto *dm = new TDM2();
    dm->Conectar(e, QStringLiteral("SYSDBA"), QString(), true);
    DM2 = dm;
    Criar_Campos_Novos({});
    return dm;
}
