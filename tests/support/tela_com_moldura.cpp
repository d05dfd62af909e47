/*
 * Brings up a private X display in stages and runs programs on it. iniciar checks that the
 * executables exist, starts Xvfb, reads the display number from its output, then starts openbox
 * and polls with xprop until the window manager announces itself. The number goes into display_,
 * from which ambiente() builds the environment for openbox, xprop and whatever executar runs, so
 * iniciar has to succeed before executar is of use. When iniciar returns false, the reason is in
 * erro_.
 */
#include "support/tela_com_moldura.h"

#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QThread>

namespace {

// Accepts a process never created, as after an early failure of iniciar. A polite request gets 5
// seconds before the kill, and the wait after the kill lets the process be reaped before its
// QProcess is destroyed.
void encerrar(std::unique_ptr<QProcess> &p) {
    if (!p) return;
    if (p->state() != QProcess::NotRunning) {
        p->terminate();
        if (!p->waitForFinished(5000)) {
            p->kill();
            p->waitForFinished(5000);
        }
    }
    p.reset();
}

} // namespace

TelaComMoldura::~TelaComMoldura() {
    // openbox goes first because it is a client of Xvfb and would lose its connection if the
    // server ended before it.
    encerrar(openbox_);
    encerrar(xvfb_);
}

QProcessEnvironment TelaComMoldura::ambiente() const {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    // Without WAYLAND_DISPLAY a child cannot find the desktop's own compositor, and without
    // GTEST_FILTER it does not inherit the parent run's choice of tests.
    for (const char *n : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_FILTER", "WAYLAND_DISPLAY"}) e.remove(QString::fromLatin1(n));
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    e.insert(QStringLiteral("DISPLAY"), display_);
    return e;
}

bool TelaComMoldura::gerenciadorPronto() const {
    QProcess xprop;
    xprop.setProcessEnvironment(ambiente());
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    // An xprop that hangs counts as "not ready", so the caller simply asks again while its
    // deadline lasts.
    if (!xprop.waitForFinished(10000)) {
        xprop.kill();
        xprop.waitForFinished();
        return false;
    }
    // The text decides, not the exit code: xprop writes "window id" only when the property holds a
    // window.
    return QString::fromLocal8Bit(xprop.readAllStandardOutput()).contains(QStringLiteral("window id"));
}

bool TelaComMoldura::iniciar(int largura, int altura, int milissegundos) {
    for (const char *programa : {"Xvfb", "openbox", "xprop"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(programa)).isEmpty()) {
            erro_ = QStringLiteral("%1 não está instalado (scripts/install-deps --tests)").arg(QString::fromLatin1(programa));
            return false;
        }
    }
    // One deadline is shared by the wait for the display number and the wait for openbox: 20 s
    // spent on the first leaves 40 of the default 60.
    const QDeadlineTimer prazo(milissegundos);
    // Xvfb picks a free display itself and writes its number once it accepts connections.
    xvfb_ = std::make_unique<QProcess>();
    xvfb_->setProcessChannelMode(QProcess::SeparateChannels);
    xvfb_->start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                          QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(largura).arg(altura),
                                          QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!xvfb_->waitForStarted(10000)) {
        erro_ = QStringLiteral("Xvfb não iniciou: ") + xvfb_->errorString();
        return false;
    }
    QByteArray numero;
    // The number can arrive in pieces, "1" and then "2\n"; only the newline shows it is complete,
    // and stopping early would name display 1 instead of 12.
    while (!numero.contains('\n')) {
        if (xvfb_->state() == QProcess::NotRunning || prazo.hasExpired()) {
            erro_ = QStringLiteral("Xvfb não informou o display: ") + QString::fromLocal8Bit(xvfb_->readAllStandardError());
            return false;
        }
        // At least 1 ms, because waitForReadyRead takes -1 as "no limit".
        if (xvfb_->waitForReadyRead(static_cast<int>(std::max<qint64>(1, prazo.remainingTime())))) numero += xvfb_->readAllStandardOutput();
    }
    display_ = QLatin1Char(':') + QString::fromLatin1(numero.trimmed());

    // On a busy machine a client's first connection can still be refused a moment after Xvfb
    // named its display (openbox: "Failed to open the display"): openbox starts again then.
    for (int tentativa = 1;; ++tentativa) {
        // The loop comes round only after openbox has exited, so the process replaced here is
        // already finished.
        openbox_ = std::make_unique<QProcess>();
        openbox_->setProcessEnvironment(ambiente());
        openbox_->setProcessChannelMode(QProcess::MergedChannels);
        openbox_->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!openbox_->waitForStarted(10000)) {
            erro_ = QStringLiteral("openbox não iniciou: ") + openbox_->errorString();
            return false;
        }
        while (!gerenciadorPronto() && openbox_->state() != QProcess::NotRunning && !prazo.hasExpired())
            openbox_->waitForReadyRead(100);  // wakes early when it writes something
        // Leaves with openbox running, after the third attempt or when time is up. Failures are
        // not reported here: the loop below sets the message for each.
        if (openbox_->state() != QProcess::NotRunning || tentativa == 3 || prazo.hasExpired()) break;
    }
    // Ready once it manages the screen: it names its check window on the root window.
    while (!gerenciadorPronto()) {
        if (openbox_->state() == QProcess::NotRunning) {
            erro_ = QStringLiteral("openbox terminou: ") + QString::fromLocal8Bit(openbox_->readAll());
            return false;
        }
        if (prazo.hasExpired()) {
            erro_ = QStringLiteral("openbox não ficou pronto em %1 ms").arg(milissegundos);
            return false;
        }
        openbox_->waitForReadyRead(100);  // wakes early when it writes something
    }
    return true;
}

int TelaComMoldura::executar(const QString &programa, const QStringList &argumentos, QString *saida, int milissegundos) {
    QProcess p;
    p.setProcessEnvironment(ambiente());
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, argumentos);
    const bool terminou = p.waitForStarted(10000) && p.waitForFinished(milissegundos);
    // Also reached when the program never started. After the kill, what it had written so far is
    // still read into saida.
    if (!terminou) {
        p.kill();
        p.waitForFinished(5000);
    }
    if (saida) *saida = QString::fromLocal8Bit(p.readAll());
    // A crash gives -1 as well, since exitCode() means something only after a normal exit.
    return terminou && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}
