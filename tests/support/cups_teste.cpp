#include "support/cups_teste.h"
#include "support/base/prazo_teste.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <csignal>
#include <dlfcn.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

std::unique_ptr<CupsTeste> g_instancia;

bool escreverArquivo(const QString &caminho, const QString &texto) {
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(texto.toUtf8()) >= 0;
}

int portaLivre() {
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost, 0)) return 0;
    return s.serverPort();
}

const char *const kPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
const char *const kBackend = "/usr/lib/cups/backend/cups-pdf";

} // namespace

CupsTeste &CupsTeste::instancia() {
    if (!g_instancia) {
        g_instancia.reset(new CupsTeste);
        g_instancia->ativo_ = g_instancia->iniciar();
    }
    return *g_instancia;
}

void CupsTeste::encerrar() { g_instancia.reset(); }

CupsTeste::CupsTeste() = default;

CupsTeste::~CupsTeste() {
    if (cupsd_ && cupsd_->state() != QProcess::NotRunning) {
        cupsd_->terminate();
        if (!cupsd_->waitForFinished(10000)) {
            cupsd_->kill();
            cupsd_->waitForFinished(5000);
        }
    }
    if (!confCupsPdf_.isEmpty()) QFile::remove(confCupsPdf_);
    if (!confCupsPdf2_.isEmpty()) QFile::remove(confCupsPdf2_);
}

QString CupsTeste::servidor() const { return QStringLiteral("127.0.0.1:%1").arg(porta_); }
QString CupsTeste::pastaSaida() const { return pasta_.filePath(QStringLiteral("saida")); }

bool CupsTeste::executar(const QString &programa, const QStringList &args, QString *saida) const {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, args);
    if (!p.waitForFinished(kPrazoTeste)) {
        p.kill();
        p.waitForFinished(2000);
        if (saida) *saida = QStringLiteral("%1 não terminou").arg(programa);
        return false;
    }
    if (saida) *saida = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool CupsTeste::iniciar() {
    if (geteuid() != 0) {
        erro_ = QStringLiteral("o servidor CUPS de teste precisa ser iniciado como root (o backend cups-pdf só roda como root)");
        return false;
    }
    for (const char *necessario : {"/usr/sbin/cupsd", "/usr/sbin/lpadmin", kPpd, kBackend}) {
        if (!QFileInfo::exists(QString::fromLatin1(necessario))) {
            erro_ = QStringLiteral("%1 não encontrado: instale cups e printer-driver-cups-pdf (scripts/install-deps --tests)")
                        .arg(QString::fromLatin1(necessario));
            return false;
        }
    }
    if (!pasta_.isValid()) {
        erro_ = QStringLiteral("pasta temporária indisponível");
        return false;
    }
    const QString raiz = pasta_.path();
    QFile::setPermissions(raiz, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                    QFileDevice::ExeOther);
    for (const char *sub : {"etc/ppd", "spool/tmp", "cache", "state", "log", "saida", "cups-pdf-spool"})
        QDir(raiz).mkpath(QString::fromLatin1(sub));

    porta_ = portaLivre();
    if (porta_ == 0) {
        erro_ = QStringLiteral("nenhuma porta livre em 127.0.0.1");
        return false;
    }
    // One queue name per process, so that two test programs never share the cups-pdf settings.
    fila_ = QStringLiteral("velkaro_pdf_%1").arg(QCoreApplication::applicationPid());
    // Settings left behind by test programs that were killed before their tear-down.
    const QDir etc(QStringLiteral("/etc/cups"));
    for (const QString &n : etc.entryList({QStringLiteral("cups-pdf-velkaro_pdf_*.conf")}, QDir::Files)) {
        const QString pid = n.mid(21, n.size() - 21 - 5);
        if (!QFileInfo::exists(QStringLiteral("/proc/") + pid)) QFile::remove(etc.filePath(n));
    }
    for (const QString &n : etc.entryList({QStringLiteral("cups-pdf-velkaro_pdfb_*.conf")}, QDir::Files)) {
        const QString pid = n.mid(22, n.size() - 22 - 5);
        if (!QFileInfo::exists(QStringLiteral("/proc/") + pid)) QFile::remove(etc.filePath(n));
    }

    const QString arquivos = QStringLiteral(
        "ServerRoot %1/etc\nRequestRoot %1/spool\nTempDir %1/spool/tmp\nCacheDir %1/cache\nStateDir %1/state\n"
        "ErrorLog %1/log/error_log\nAccessLog %1/log/access_log\nPageLog %1/log/page_log\n"
        "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\nSystemGroup root\nFileDevice No\nPrintcap %1/printcap\n")
                                 .arg(raiz);
    const QString conf = QStringLiteral(
        "LogLevel info\nListen 127.0.0.1:%1\nListen %2/cups.sock\nBrowsing No\nWebInterface No\n"
        "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
        "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                             .arg(porta_)
                             .arg(raiz);
    if (!escreverArquivo(raiz + QStringLiteral("/etc/cups-files.conf"), arquivos) ||
        !escreverArquivo(raiz + QStringLiteral("/etc/cupsd.conf"), conf)) {
        erro_ = QStringLiteral("não foi possível escrever a configuração do cupsd em %1").arg(raiz);
        return false;
    }
    // cups-pdf reads its settings only from /etc/cups; a file named after the queue's device
    // URI sends this queue's PDFs to the fixture's folder and is removed with the fixture.
    confCupsPdf_ = QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(fila_);
    const QString confPdf = QStringLiteral("Out %1/saida\nAnonDirName %1/saida\nSpool %1/cups-pdf-spool\n"
                                           "Grp root\nUserUMask 0022\nLog %1/log\nLogType 3\n")
                                .arg(raiz);
    if (!escreverArquivo(confCupsPdf_, confPdf)) {
        erro_ = QStringLiteral("não foi possível escrever %1").arg(confCupsPdf_);
        confCupsPdf_.clear();
        return false;
    }

    cupsd_ = std::make_unique<QProcess>();
    cupsd_->setProcessChannelMode(QProcess::MergedChannels);
    // A test program that dies without its tear-down takes its cupsd with it.
    cupsd_->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    cupsd_->start(QStringLiteral("/usr/sbin/cupsd"),
                  {QStringLiteral("-f"), QStringLiteral("-c"), raiz + QStringLiteral("/etc/cupsd.conf"),
                   QStringLiteral("-s"), raiz + QStringLiteral("/etc/cups-files.conf")});
    if (!cupsd_->waitForStarted(10000)) {
        erro_ = QStringLiteral("cupsd não iniciou: %1").arg(cupsd_->errorString());
        return false;
    }
    QElapsedTimer relogio;
    relogio.start();
    bool respondeu = false;
    while (relogio.elapsed() < kPrazoTeste && cupsd_->state() == QProcess::Running) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(porta_));
        if (s.waitForConnected(500)) {
            respondeu = true;
            break;
        }
        QThread::msleep(100);
    }
    if (!respondeu) {
        QFile log(raiz + QStringLiteral("/log/error_log"));
        log.open(QIODevice::ReadOnly);
        erro_ = QStringLiteral("cupsd não respondeu em %1: %2 %3")
                    .arg(servidor(), QString::fromLocal8Bit(cupsd_->readAll()), QString::fromLocal8Bit(log.readAll()));
        return false;
    }
    QString saida;
    if (!executar(QStringLiteral("/usr/sbin/lpadmin"),
                  {QStringLiteral("-h"), servidor(), QStringLiteral("-p"), fila_, QStringLiteral("-E"), QStringLiteral("-v"),
                   QStringLiteral("cups-pdf:/") + fila_, QStringLiteral("-P"), QString::fromLatin1(kPpd),
                   // The PDF reaches cups-pdf as PostScript; drawn through cairo its text stays
                   // text, so pdftotext reads the printed lines back (the default renderer
                   // leaves glyphs without their characters).
                   QStringLiteral("-o"), QStringLiteral("pdftops-renderer-default=pdftocairo")},
                  &saida)) {
        erro_ = QStringLiteral("lpadmin não criou a fila %1: %2").arg(fila_, saida);
        return false;
    }
    qputenv("CUPS_SERVER", servidor().toUtf8());
    // The CUPS library reads CUPS_SERVER once and keeps the server (and its connection) for the
    // process: a printer looked up by an earlier test, before this fixture started, would leave
    // every later lookup on the system's default server.
    if (void *cups = dlopen("libcups.so.2", RTLD_LAZY | RTLD_NOLOAD)) {
        using DefinirServidor = void (*)(const char *);
        if (auto definir = reinterpret_cast<DefinirServidor>(dlsym(cups, "cupsSetServer"))) definir(servidor().toUtf8().constData());
        dlclose(cups);
    }
    return true;
}

QStringList CupsTeste::pdfs() const {
    QStringList r;
    const QDir d(pastaSaida());
    for (const QString &n : d.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name)) r << d.filePath(n);
    return r;
}

int CupsTeste::trabalhos() const {
    QString saida;
    if (!executar(QStringLiteral("/usr/bin/lpstat"),
                  {QStringLiteral("-h"), servidor(), QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), fila_},
                  &saida))
        return -1;
    return static_cast<int>(saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
}

QString CupsTeste::aguardarNovoPdf(const QStringList &antes, int milissegundos) const {
    return aguardarPdf(fila_, [this] { return pdfs(); }, antes, milissegundos);
}

QString CupsTeste::segundaFila() {
    if (!fila2_.isEmpty() || !ativo_) return fila2_;
    const QString nome = QStringLiteral("velkaro_pdfb_%1").arg(QCoreApplication::applicationPid());
    const QString saida = pasta_.filePath(QStringLiteral("saida2"));
    QDir().mkpath(saida);
    QDir().mkpath(pasta_.filePath(QStringLiteral("cups-pdf-spool2")));
    const QString conf = QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(nome);
    const QString texto = QStringLiteral("Out %1\nAnonDirName %1\nSpool %2\nGrp root\nUserUMask 0022\nLog %3/log\nLogType 3\n")
                              .arg(saida, pasta_.filePath(QStringLiteral("cups-pdf-spool2")), pasta_.path());
    if (!escreverArquivo(conf, texto)) {
        erro_ = QStringLiteral("não foi possível escrever %1").arg(conf);
        return {};
    }
    confCupsPdf2_ = conf;
    QString resposta;
    if (!executar(QStringLiteral("/usr/sbin/lpadmin"),
                  {QStringLiteral("-h"), servidor(), QStringLiteral("-p"), nome, QStringLiteral("-E"), QStringLiteral("-v"),
                   QStringLiteral("cups-pdf:/") + nome, QStringLiteral("-P"), QString::fromLatin1(kPpd), QStringLiteral("-o"),
                   QStringLiteral("pdftops-renderer-default=pdftocairo")},
                  &resposta)) {
        erro_ = QStringLiteral("lpadmin não criou a fila %1: %2").arg(nome, resposta);
        return {};
    }
    fila2_ = nome;
    return fila2_;
}

QStringList CupsTeste::pdfsSegunda() const {
    QStringList r;
    const QDir d(pasta_.filePath(QStringLiteral("saida2")));
    for (const QString &n : d.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name)) r << d.filePath(n);
    return r;
}

QString CupsTeste::aguardarNovoPdfSegunda(const QStringList &antes, int milissegundos) const {
    if (fila2_.isEmpty()) return {};
    return aguardarPdf(fila2_, [this] { return pdfsSegunda(); }, antes, milissegundos);
}

QString CupsTeste::aguardarPdf(const QString &fila, const std::function<QStringList()> &listar, const QStringList &antes,
                               int milissegundos) const {
    QElapsedTimer relogio;
    relogio.start();
    while (relogio.elapsed() < milissegundos) {
        QString pendentes;
        executar(QStringLiteral("/usr/bin/lpstat"), {QStringLiteral("-h"), servidor(), QStringLiteral("-o"), fila},
                 &pendentes);
        if (pendentes.trimmed().isEmpty()) {
            for (const QString &p : listar()) {
                if (antes.contains(p)) continue;
                const QFileInfo info(p);
                if (info.size() > 0) return p;
            }
        }
        QThread::msleep(200);
    }
    return {};
}

QString Texto_Do_Pdf(const QString &arquivo, bool layout) {
    QProcess p;
    QStringList args;
    if (layout) args << QStringLiteral("-layout");
    args << arquivo << QStringLiteral("-");
    p.start(QStringLiteral("pdftotext"), args);
    if (!p.waitForFinished(kPrazoTeste)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}
