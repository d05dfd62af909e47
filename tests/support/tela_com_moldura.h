#pragma once
// A private X server (Xvfb) with a real window manager (openbox) on a display nobody else uses,
// for the tests that must see windows as a store's screen shows them: with a title bar and a
// frame the window manager adds. The display is the one Xvfb picks and reports (-displayfd), and
// the fixture is ready once openbox has announced itself on the root window
// (_NET_SUPPORTING_WM_CHECK), not after a fixed pause.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>

class TelaComMoldura {
public:
    TelaComMoldura() = default;
    ~TelaComMoldura();
    TelaComMoldura(const TelaComMoldura &) = delete;
    TelaComMoldura &operator=(const TelaComMoldura &) = delete;

    // Starts Xvfb at `largura` x `altura` and openbox on it; false with erro() when either
    // could not start or did not get ready within `milissegundos`.
    bool iniciar(int largura = 1366, int altura = 768, int milissegundos = 60000);
    QString display() const { return display_; }  // ":N"
    QString erro() const { return erro_; }

    // The environment of a Qt program on this display: the xcb platform, without the test
    // runner's sharding variables (a program started with them would skip the tests asked for).
    QProcessEnvironment ambiente() const;

    // Runs `programa` with `argumentos` on this display; its exit code, or -1 when it did not
    // finish within `milissegundos`. `saida` gets what it wrote (standard output and error).
    int executar(const QString &programa, const QStringList &argumentos, QString *saida, int milissegundos);

private:
    bool gerenciadorPronto() const;

    std::unique_ptr<QProcess> xvfb_;
    std::unique_ptr<QProcess> openbox_;
    QString display_;
    QString erro_;
};
