#include "shell/inicio/traducoes.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace {

const QLocale &brasil() {
    static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
    return l;
}

// Qt 6 asks for the names of the file types ("Folder", "%1 File") under a context of their own,
// which the Portuguese catalogue of the system's Qt may not hold yet; the catalogue holds the same
// texts translated under the file dialog's context, where Qt 5 asked for them. Installed before
// the catalogue, so a catalogue that does hold the new context answers first.
class TTiposDeArquivo final : public QTranslator {
public:
    explicit TTiposDeArquivo(const QTranslator &catalogo) : catalogo_(catalogo) {}
    QString translate(const char *contexto, const char *texto, const char *, int n) const override {
        if (qstrcmp(contexto, "QAbstractFileIconProvider") != 0) return {};
        return catalogo_.translate("QFileDialog", texto, nullptr, n);
    }
    bool isEmpty() const override { return false; }

private:
    const QTranslator &catalogo_;
};

// A file dialog's sizes and dates are written by the system's locale, which a computer set up in
// English (or with none, "C") gives as "16 Dec 2026" and "1.50 KiB": the dialog shows them as the
// program's other texts are written.
class TArquivosEmPortugues final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &indice, int papel) const override {
        const auto *arquivos = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (papel != Qt::DisplayRole || !arquivos || !indice.isValid()) return QIdentityProxyModel::data(indice, papel);
        const QModelIndex origem = mapToSource(indice);
        switch (indice.column()) {
        case kColunaTamanho:
            // Folders have no size.
            if (arquivos->isDir(origem)) break;
            return brasil().formattedDataSize(arquivos->size(origem));
        case kColunaData: {
            const QDateTime data = arquivos->lastModified(origem);
            if (!data.isValid()) break;
            return brasil().toString(data, QLocale::ShortFormat);
        }
        default: break;
        }
        return QIdentityProxyModel::data(indice, papel);
    }

private:
    // The columns of QFileSystemModel.
    static constexpr int kColunaTamanho = 1;
    static constexpr int kColunaData = 3;
};

// Gives every file dialog of the program, the ones Qt's static functions make included, the model
// above as it shows. A dialog the desktop draws has no views of Qt's to give it to, and one that
// was given a model of its own keeps it.
class TDialogosDeArquivo final : public QObject {
protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override {
        if (evento->type() != QEvent::Show) return false;
        auto *dialogo = qobject_cast<QFileDialog *>(objeto);
        if (dialogo && !dialogo->proxyModel() && dialogo->findChild<QAbstractItemView *>())
            dialogo->setProxyModel(new TArquivosEmPortugues(dialogo));
        return false;
    }
};

std::unique_ptr<QTranslator> g_qt;
std::unique_ptr<QTranslator> g_tipos;
std::unique_ptr<QObject> g_dialogos;
QLocale g_padrao_anterior;

}  // namespace

bool Carregar_Traducoes_Qt() {
    if (g_qt) return true;
    auto t = std::make_unique<QTranslator>();
    // "qt_pt_BR" gathers qtbase and the other modules' catalogues.
    if (!t->load(brasil(), QStringLiteral("qt"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    auto tipos = std::make_unique<TTiposDeArquivo>(*t);
    if (!QCoreApplication::installTranslator(tipos.get())) return false;
    if (!QCoreApplication::installTranslator(t.get())) {
        QCoreApplication::removeTranslator(tipos.get());
        return false;
    }
    g_tipos = std::move(tipos);
    g_qt = std::move(t);
    // What Qt writes by the program's language rather than the computer's (the file dialogs'
    // kinds of file, "biblioteca compartilhada" for "shared library") is Portuguese too.
    g_padrao_anterior = QLocale();
    QLocale::setDefault(brasil());
    g_dialogos = std::make_unique<TDialogosDeArquivo>();
    QCoreApplication::instance()->installEventFilter(g_dialogos.get());
    return true;
}

void Remover_Traducoes_Qt() {
    if (!g_qt) return;
    if (QCoreApplication *app = QCoreApplication::instance()) app->removeEventFilter(g_dialogos.get());
    g_dialogos.reset();
    QLocale::setDefault(g_padrao_anterior);
    QCoreApplication::removeTranslator(g_qt.get());
    QCoreApplication::removeTranslator(g_tipos.get());
    g_qt.reset();
    g_tipos.reset();
}
