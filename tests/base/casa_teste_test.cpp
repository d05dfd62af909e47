// Every test program runs in a home folder of its own: the user's home, its XDG folders and Qt's
// user settings (where the file dialog keeps its state) are never read or written by a test.

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

TEST(CasaDoTeste, PastaPessoalEConfiguracoesDoQtFicamNumaPastaTemporariaDoProcesso) {
    const QString casa = QDir::homePath();
    const passwd *usuario = getpwuid(getuid());
    ASSERT_NE(usuario, nullptr);
    EXPECT_NE(QDir(casa).canonicalPath(), QDir(QString::fromLocal8Bit(usuario->pw_dir)).canonicalPath());
    EXPECT_TRUE(casa.startsWith(QDir::tempPath() + QStringLiteral("/velkaro-casa-"))) << casa.toStdString();
    EXPECT_TRUE(QDir(casa).exists());
    for (const auto tipo : {QStandardPaths::GenericConfigLocation, QStandardPaths::GenericDataLocation, QStandardPaths::GenericCacheLocation})
        EXPECT_TRUE(QStandardPaths::writableLocation(tipo).startsWith(casa + QLatin1Char('/')))
            << QStandardPaths::writableLocation(tipo).toStdString();
    // The file dialog's state file, and any program's user settings.
    const QSettings qt(QSettings::UserScope, QStringLiteral("QtProject"));
    EXPECT_EQ(qt.fileName(), casa + QStringLiteral("/.config/QtProject.conf"));
    const QSettings ini(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velkaro"), QStringLiteral("teste"));
    EXPECT_TRUE(ini.fileName().startsWith(casa + QLatin1Char('/'))) << ini.fileName().toStdString();
}
