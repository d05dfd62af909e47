// Start-up only: everything the program does lives in the subsystem folders.

#include "shell/dialogos.h"
#include "shell/ini_file.h"
#include "shell/pasta_programa.h"
#include "shell/unit_dialogos.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VelkaroFood"));
    QApplication::setApplicationVersion(QStringLiteral(VELKARO_VERSION));

    TDialogosTela telas;
    definirDialogos(&telas);

    const QString pasta = Resolver_Pasta_Programa(QApplication::arguments());
    if (!QDir().mkpath(pasta)) {
        dialogos().aviso(QStringLiteral("Não foi possível criar a pasta do programa: %1").arg(pasta));
        return 1;
    }
    Definir_Pasta_Programa(pasta);

    TIniFile ini(Arquivo_Ini_Configuracoes());
    if (!ini.Readable()) {
        dialogos().aviso(QStringLiteral("Não foi possível ler o arquivo de configurações: %1")
                             .arg(Arquivo_Ini_Configuracoes()));
        return 1;
    }
    if (!ini.SectionExists(kSecaoIni)) ini.WriteString(kSecaoIni, QStringLiteral("SOFTWARE"), QStringLiteral("VELKAROFOOD"));

    dialogos().informacao(QStringLiteral("VelkaroFood %1\nPasta do programa: %2\n\n"
                                         "A abertura do banco de dados e o login ainda não estão disponíveis.")
                              .arg(QApplication::applicationVersion(), pasta));
    return 0;
}
