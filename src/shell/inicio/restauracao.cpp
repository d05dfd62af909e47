#include "shell/inicio/restauracao.h"

#include "shell/comum/catalogo_ini.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"

#include <QCoreApplication>
#include <QFile>

namespace {
struct ArquivoRestaurado {
    const char *atual;
    const char *prefixoGuardado;
    const char *extensao;
};

constexpr ArquivoRestaurado kArquivos[] = {
    {"banco.fdb", "banco_", ".fdb"},
    {"endereco.ini", "endereco_", ".ini"},
    {"ini_configuracoes.ini", "velkarofood_", ".ini"},
};
} // namespace

TResultadoRestauracao Restaurar_Backup_Pendente(QTime (*agora)()) {
    TResultadoRestauracao r;
    const QString marcador = Caminho_Programa(QStringLiteral("start_restore.bin"));
    if (!QFile::exists(marcador)) return r;
    r.pendente = true;

    for (const auto &a : kArquivos) {
        const QString origem = Caminho_Programa(QStringLiteral("Backup/") + QLatin1String(a.atual));
        if (!QFile::exists(origem)) r.ausentes << QStringLiteral("Backup/") + QLatin1String(a.atual);
    }
    if (!r.ausentes.isEmpty()) {
        // Moving the current files aside without anything to put in their place would leave the
        // program without its database.
        QFile::remove(marcador);
        r.mensagem = QStringLiteral("A restauração do backup não foi concluída: faltam os arquivos %1.\n"
                                    "Os arquivos atuais foram mantidos.")
                         .arg(r.ausentes.join(QStringLiteral(", ")));
        return r;
    }

    QStringList falhas;
    for (const auto &a : kArquivos) {
        const QString atual = Caminho_Programa(QLatin1String(a.atual));
        const QString origem = Caminho_Programa(QStringLiteral("Backup/") + QLatin1String(a.atual));
        const QTime t = agora ? agora() : QTime::currentTime();
        const QString guardado =
            Caminho_Programa(QLatin1String(a.prefixoGuardado) + t.toString(QStringLiteral("HHmmss")) + QLatin1String(a.extensao));
        const bool existia = QFile::exists(atual);
        if (existia && !QFile::rename(atual, guardado)) {
            falhas << QLatin1String(a.atual);
            continue;
        }
        QCoreApplication::processEvents();
        if (!QFile::copy(origem, atual)) {
            if (existia) QFile::rename(guardado, atual);
            falhas << QLatin1String(a.atual);
            continue;
        }
        QFile::setPermissions(atual, QFile::ReadOwner | QFile::WriteOwner);
        if (existia) r.guardados << guardado;
        QCoreApplication::processEvents();
    }
    QFile::remove(marcador);
    r.restaurado = falhas.isEmpty();
    if (!falhas.isEmpty())
        r.mensagem = QStringLiteral("Não foi possível restaurar os arquivos %1; foram mantidos os arquivos atuais.")
                         .arg(falhas.join(QStringLiteral(", ")));
    return r;
}

void Mover_Nomes_Antigos() {
    const QString iniAntigo = Caminho_Programa(QStringLiteral("velkarofood.ini"));
    if (QFile::exists(iniAntigo)) QFile::rename(iniAntigo, Arquivo_Ini_Configuracoes());
    const QString bancoAntigo = Caminho_Programa(QStringLiteral("velkarofood.fdb"));
    if (QFile::exists(bancoAntigo)) QFile::rename(bancoAntigo, Caminho_Programa(QStringLiteral("banco.fdb")));
}

QString Caminho_Banco_Fixo() { return Caminho_Programa(QStringLiteral("banco.fdb")); }

void Fixar_Caminho_Banco(TIniFile &ini) { Gravar_Ini(ini, kIni_caminho_banco, Caminho_Banco_Fixo()); }
