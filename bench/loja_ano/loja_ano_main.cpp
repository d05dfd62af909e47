// Makes the year-sized store into the cache folder (or finds it there) and says where it is and
// how big. `--reduzido` makes the small one the tests use; `--pasta DIR` picks the cache folder.
// `--medir-upgrade` then times, on a copy, the schema upgrade that adds the main road's indexes to
// a store that does not have them yet.

#include "loja_ano.h"

#include "shell/banco/dm2.h"
#include "shell/banco/esquema_base.h"
#include "shell/banco/esquema_upgrade.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>
#include <stdexcept>

// Works in stages: reads the options, gets the store through Loja_Ano and prints its path, size
// and elapsed time, then on request times the upgrade on a throwaway copy. The index drops and the
// version change go to that copy, so the cached store keeps its own. The exit code is 0 on
// success, 1 when an exception is caught and 2 for a bad argument.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    TTamanhoLojaAno tamanho = TTamanhoLojaAno::Ano();
    QString pasta = Pasta_Cache_Loja_Ano();
    bool medirUpgrade = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--reduzido")) {
            tamanho = TTamanhoLojaAno::Reduzido();
        } else if (args[i] == QLatin1String("--medir-upgrade")) {
            medirUpgrade = true;
        } else if (args[i] == QLatin1String("--pasta") && i + 1 < args.size()) {
            // Steps past the folder so that the loop does not read it as an option. A trailing
            // --pasta with nothing after it fails the condition and ends in the usage branch.
            pasta = args[++i];
        } else {
            std::fprintf(stderr, "uso: velkaro_loja_ano [--reduzido] [--pasta PASTA] [--medir-upgrade]\n");
            return 2;
        }
    }
    try {
        QElapsedTimer relogio;
        relogio.start();
        const QString caminho = Loja_Ano(tamanho, pasta);
        std::printf("%s\n%.1f MB, %.1f s\n", qPrintable(caminho), QFileInfo(caminho).size() / 1048576.0,
                    relogio.elapsed() / 1000.0);
        if (medirUpgrade) {
            // Declared before dm, so it is destroyed after it: the connection goes first, then the
            // folder with the copy. Inside this block the name hides the cache folder's pasta.
            QTemporaryDir pasta;
            EnderecoBanco e;
            e.caminho = pasta.filePath(QStringLiteral("banco.fdb"));
            if (!QFile::copy(caminho, e.caminho)) throw std::runtime_error("cópia da loja");
            // QFile::copy carries the permissions over, so a read-only source would give a copy
            // that the drops and the upgrade could not write to.
            QFile::setPermissions(e.caminho, QFile::ReadOwner | QFile::WriteOwner);
            TDM2 dm;
            dm.Conectar(e, QStringLiteral("SYSDBA"), QString());
            // The upgrade call below is handed no connection, so the global has to point to this
            // one first.
            DM2 = &dm;
            auto executar = [&dm](const QString &sql) {
                auto q = dm.Nova_Consulta();
                q->SetSQL(sql);
                q->ExecSQL();
            };
            // The store as the version before the indexes left it.
            for (const Indice_Caminho &i : Indices_Caminho_Principal()) {
                // Firebird raises an error when asked to drop an index that does not exist, so the
                // catalogue is asked first.
                auto q = dm.Nova_Consulta();
                q->SetSQL(QStringLiteral("select count(*) from rdb$indices where rdb$index_name = ?"));
                q->AddParam(QString::fromLatin1(i.nome));
                q->Open();
                if (q->Fields(0).AsInteger() > 0) executar(QStringLiteral("DROP INDEX %1").arg(QLatin1String(i.nome)));
            }
            for (int mes = 1; mes <= 12; ++mes) {
                auto q = dm.Nova_Consulta();
                // Padded to two digits: month 3 gives IDX_SALDO_ESTOQUE_MES03_DATA.
                const QString nome = QStringLiteral("IDX_SALDO_ESTOQUE_MES%1_DATA").arg(mes, 2, 10, QLatin1Char('0'));
                q->SetSQL(QStringLiteral("select count(*) from rdb$indices where rdb$index_name = ?"));
                q->AddParam(nome);
                q->Open();
                if (q->Fields(0).AsInteger() > 0) executar(QStringLiteral("DROP INDEX %1").arg(nome));
            }
            // Brings the recorded version into line with the dropped indexes; a store at 29 or
            // lower keeps its number.
            executar(QStringLiteral("UPDATE VERSAO_ESQUEMA SET VERSAO = 29 WHERE VERSAO > 29"));
            QElapsedTimer upgrade;
            // Started only now, so that the copy, the connection and the drops stay out of the
            // figure.
            upgrade.start();
            const TResultadoUpgrade r = Criar_Campos_Novos(TContextoUpgrade{QStringLiteral("caixa1"), {}, {}});
            std::printf("upgrade %d -> %d: %.1f s%s\n", r.versaoAnterior, r.versao, upgrade.elapsed() / 1000.0,
                        r.falhas.isEmpty() ? "" : qPrintable(QStringLiteral(", falhas: ") + r.falhas.join(QStringLiteral("; "))));
            // dm dies at the end of this block, so the global must stop pointing to it.
            DM2 = nullptr;
        }
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "falhou: %s\n", e.what());
        return 1;
    }
}
