#include "shell/inicio/traducoes.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace {
std::unique_ptr<QTranslator> g_qt;
}  // namespace

bool Carregar_Traducoes_Qt() {
    if (g_qt) return true;
    auto t = std::make_unique<QTranslator>();
    // "qt_pt_BR" gathers qtbase and the other modules' catalogues.
    if (!t->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qt"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    if (!QCoreApplication::installTranslator(t.get())) return false;
    g_qt = std::move(t);
    return true;
}

void Remover_Traducoes_Qt() {
    if (!g_qt) return;
    QCoreApplication::removeTranslator(g_qt.get());
    g_qt.reset();
}
