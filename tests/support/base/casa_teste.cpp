#include "support/base/casa_teste.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <cstdio>
#include <cstdlib>

namespace {
constexpr char kMarca[] = "VELKARO_TESTE_CASA";
} // namespace

CasaTeste::CasaTeste() {
    QString casa;
    if (qEnvironmentVariableIsEmpty(kMarca)) {
        dir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/velkaro-casa-XXXXXX"));
        if (!dir_->isValid()) {
            std::fprintf(stderr, "Não foi possível criar a pasta pessoal temporária dos testes: %s\n",
                         qPrintable(dir_->errorString()));
            std::exit(2);
        }
        casa = dir_->path();
        qputenv("HOME", QFile::encodeName(casa));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(casa + QStringLiteral("/.config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(casa + QStringLiteral("/.local/share")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(casa + QStringLiteral("/.cache")));
        qputenv("XDG_STATE_HOME", QFile::encodeName(casa + QStringLiteral("/.local/state")));
        qputenv(kMarca, QFile::encodeName(casa));
    } else {
        casa = QFile::decodeName(qgetenv(kMarca));
    }
    for (const char *sub : {"/.config", "/.local/share", "/.cache", "/.local/state"}) QDir().mkpath(casa + QLatin1String(sub));
    // Qt reads the folders above when it first needs them; named here as well, so that no
    // earlier read of the environment can send the settings elsewhere.
    const QString config = casa + QStringLiteral("/.config");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
}

QString CasaTeste::pasta() const { return dir_ ? dir_->path() : QFile::decodeName(qgetenv(kMarca)); }
