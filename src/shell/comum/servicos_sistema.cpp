/*
 * Wraps the devices, child processes, network and file system of a Linux workstation in
 * synchronous calls. The drawer, file-opening and dump routines tell the operator the reason
 * through dialogos() before they return a failure, so their callers need no message of their own;
 * the other routines fail silently. Settings come from ini_configuracoes.ini through lerIni,
 * except those of the database dump, which come from endereco.ini. No result is kept from one call
 * to the next.
 */
#include "shell/comum/servicos_sistema.h"

#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QNetworkInterface>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <curl/curl.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <unistd.h>

namespace {

QString lerIni(const TChaveIni &chave) {
    TIniFile ini(Arquivo_Ini_Configuracoes());
    return Ler_Ini(ini, chave);
}

// ESC p 0 25 250: pulse on pin 2 for 50 ms, off for 500 ms. The line end follows as the
// drawer's printer always received it.
const char kComandoGaveta[] = {27, 'p', 0, 25, char(250), '\r', '\n'};

// Sends the drawer command straight to the device, without the print system. The device is opened
// in non-blocking mode, so the loop has to deal with partial writes and with a device that is not
// ready yet.
bool abrirGavetaEpson() {
    const QString dispositivo = Dispositivo_Gaveta(lerIni(kIni_GAVETA_PORTA));
    const QByteArray caminho = QFile::encodeName(dispositivo);
    // Never O_CREAT: a missing device must be reported, not made into a plain file under /dev.
    // Non-blocking, so a printer that is off or busy cannot freeze the till; the command is
    // given a few seconds to go out.
    const int fd = ::open(caminho.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_TRUNC);
    if (fd < 0) {
        dialogos().aviso(QStringLiteral("Não foi possível abrir a gaveta: o dispositivo %1 não pôde ser aberto (%2).")
                             .arg(dispositivo, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    size_t enviados = 0;
    QElapsedTimer relogio;
    relogio.start();
    QString falha;
    // A write may take only part of the seven bytes; enviados keeps the place, so that the rest
    // follows without repeating what went out. The length comes from sizeof because the command
    // holds a zero byte, which would end a C string.
    while (enviados < sizeof kComandoGaveta) {
        const ssize_t n = ::write(fd, kComandoGaveta + enviados, sizeof kComandoGaveta - enviados);
        if (n > 0) {
            enviados += size_t(n);
            continue;
        }
        // A signal interrupted the call before anything was written, so it is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) {
            falha = QString::fromLocal8Bit(std::strerror(errno));
            break;
        }
        // The 3000 ms are for the whole command, not for each wait: when 1200 ms have gone by,
        // poll gets the remaining 1800.
        const qint64 resta = 3000 - relogio.elapsed();
        pollfd p{fd, POLLOUT, 0};
        if (resta <= 0 || ::poll(&p, 1, int(resta)) <= 0) {
            falha = QStringLiteral("o dispositivo não respondeu");
            break;
        }
    }
    ::close(fd);
    if (!falha.isEmpty()) {
        dialogos().aviso(QStringLiteral("Não foi possível abrir a gaveta: falha ao enviar o comando para %1 (%2).")
                             .arg(dispositivo, falha));
        return false;
    }
    return true;
}

bool abrirGavetaPelaImpressora() {
    const QString nome = lerIni(kIni_GAVETA_PORTA).trimmed();
    // An empty setting gives a null printer and meets the same refusal as an unknown name; the
    // system's default printer is not used in its place.
    const QPrinterInfo info = nome.isEmpty() ? QPrinterInfo() : QPrinterInfo::printerInfo(nome);
    if (info.isNull()) {
        dialogos().aviso(QStringLiteral("Impressora: ") + nome + QStringLiteral(" não disponível. Para GAVETA"));
        return false;
    }
    QPrinter impressora(info, QPrinter::HighResolution);
    impressora.setDocName(QStringLiteral("GAVETA"));
    QPainter p;
    if (!p.begin(&impressora)) {
        dialogos().aviso(QStringLiteral("Impressora: ") + nome + QStringLiteral(" não disponível. Para GAVETA"));
        return false;
    }
    // A job with next to nothing on it: the printer driver's drawer setting does the work.
    QPen caneta = p.pen();
    caneta.setWidth(5);
    p.setPen(caneta);
    p.drawText(12, 20, QStringLiteral("  "));
    p.drawText(12, 25 + QFontMetrics(p.font()).height(), QStringLiteral("  "));
    // Ending the painter closes the job, so a failure can still show up here after the drawing
    // calls went through.
    if (!p.end()) {
        dialogos().aviso(QStringLiteral("Não foi possível enviar o comando da gaveta para a impressora ") + nome + QLatin1Char('.'));
        return false;
    }
    return true;
}

// The option file holds one setting per line, so a value with a line break could not be written
// there as a single value.
bool nomeSeguroParaOpcao(const QString &v) {
    return !v.contains(QLatin1Char('\n')) && !v.contains(QLatin1Char('\r')) && !v.contains(QChar(0));
}

// Value of an option file line: quoted, with the escapes the client library's parser undoes.
QString valorOpcao(QString v) {
    // Backslashes are doubled before quotes are escaped; the other way round, the backslashes
    // added for the quotes would be doubled as well. The value a"b\c comes out as "a\"b\\c".
    v.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    v.replace(QLatin1String("\""), QLatin1String("\\\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

} // namespace

QString Dispositivo_Gaveta(const QString &porta) {
    const QString p = porta.trimmed();
    if (p.isEmpty()) return QStringLiteral("/dev/lp0");
    static const QRegularExpression lpt(QStringLiteral("^LPT([1-9][0-9]*):?$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = lpt.match(p);
    // LPT ports count from 1 and the lp devices from 0, so "LPT1" is /dev/lp0 and "lpt2:" is
    // /dev/lp1.
    if (m.hasMatch()) return QStringLiteral("/dev/lp%1").arg(m.captured(1).toInt() - 1);
    if (QDir::isRelativePath(p)) return Caminho_Programa(p);
    return p;
}

// The model is compared in exact upper case after trimming. An unknown or empty model counts as no
// drawer and returns true, so the caller does not take it for a failure.
bool Abrir_Gaveta() {
    const QString modelo = lerIni(kIni_GAVETA_MODELO).trimmed();
    if (modelo == QLatin1String("EPSON_T81")) return abrirGavetaEpson();
    if (modelo == QLatin1String("PADRAO")) return abrirGavetaPelaImpressora();
    return true;
}

bool Abrir_Arquivo(const QString &arquivoOuEndereco) {
    const QString alvo = arquivoOuEndereco.trimmed();
    // The pattern asks for at least two characters before the colon, so that a drive letter as in
    // "C:\nota.pdf" is treated as a file and not as an address scheme.
    static const QRegularExpression esquema(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    QUrl url;
    if (esquema.match(alvo).hasMatch()) {
        url = QUrl(alvo);
    } else if (alvo.startsWith(QLatin1String("www."), Qt::CaseInsensitive)) {
        url = QUrl(QStringLiteral("http://") + alvo);
    } else {
        // A relative name is looked up under the program folder, not in the process's current
        // directory.
        const QString caminho = QDir::isRelativePath(alvo) ? Caminho_Programa(alvo) : alvo;
        if (alvo.isEmpty() || !QFileInfo::exists(caminho)) {
            dialogos().aviso(QStringLiteral("O arquivo não foi encontrado: ") + caminho);
            return false;
        }
        url = QUrl::fromLocalFile(caminho);
    }
    if (!url.isValid()) {
        dialogos().aviso(QStringLiteral("Endereço inválido: ") + alvo);
        return false;
    }
    // True means only that the desktop accepted the request; the program that opens the file runs
    // on its own and is not waited for.
    if (!QDesktopServices::openUrl(url)) {
        dialogos().aviso(QStringLiteral("Não há programa associado para abrir: ") + alvo);
        return false;
    }
    return true;
}

bool Executar_e_Aguardar(const QString &programa, const QStringList &argumentos) {
    QProcess p;
    p.setProgram(programa);
    p.setArguments(argumentos);
    // Nobody reads the child's output; discarding it keeps a chatty child from stalling.
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start();
    // False is kept for a program that could not start. Its exit code is not looked at, so a
    // program that ran and failed still gives true.
    if (!p.waitForStarted(-1)) return false;
    p.waitForFinished(-1);
    return true;
}

ConfiguracaoBackupMySQL Ler_Configuracao_Backup_MySQL() {
    TIniFile ini(Arquivo_Ini_Endereco());
    ConfiguracaoBackupMySQL c;
    c.host = Ler_Ini(ini, kIni_backup_mysql_host).trimmed();
    c.porta = Ler_Ini_Inteiro(ini, kIni_backup_mysql_porta);
    c.usuario = Ler_Ini(ini, kIni_backup_mysql_usuario).trimmed();
    // The password is the one text not trimmed here, since spaces at its ends may belong to it.
    c.senha = Ler_Ini(ini, kIni_backup_mysql_senha);
    c.banco = Ler_Ini(ini, kIni_backup_mysql_banco).trimmed();
    return c;
}

// Checks the settings, finds the dump tool, writes the private option file, runs the tool to its
// end and keeps the result only if it succeeded. It blocks the caller for the whole dump, with no
// time limit.
QString Backup_Nuvem_MySQL() {
    const ConfiguracaoBackupMySQL c = Ler_Configuracao_Backup_MySQL();
    if (c.host.isEmpty() || c.usuario.isEmpty() || c.banco.isEmpty()) {
        dialogos().aviso(QStringLiteral(
            "O backup do banco de dados da nuvem não está configurado: informe backup_mysql_host, "
            "backup_mysql_usuario, backup_mysql_senha e backup_mysql_banco em endereco.ini."));
        return {};
    }
    // The database name is passed as a bare argument, so one that begins with "-" would be read by
    // the tool as an option. The other values go into the option file.
    if (!nomeSeguroParaOpcao(c.host) || !nomeSeguroParaOpcao(c.usuario) || !nomeSeguroParaOpcao(c.senha) ||
        !nomeSeguroParaOpcao(c.banco) || c.banco.startsWith(QLatin1Char('-')) || c.porta <= 0 || c.porta > 65535) {
        dialogos().aviso(QStringLiteral("A configuração do backup do banco de dados da nuvem em endereco.ini é inválida."));
        return {};
    }

    const QString pastaBackup = Caminho_Programa(QStringLiteral("backup"));
    QDir().mkpath(pastaBackup);

    QString mysqldump = QStandardPaths::findExecutable(QStringLiteral("mysqldump"));
    if (mysqldump.isEmpty()) mysqldump = QStandardPaths::findExecutable(QStringLiteral("mariadb-dump"));
    if (mysqldump.isEmpty()) {
        dialogos().aviso(QStringLiteral("Atenção o aplicativo auxiliar mysqldump não se encontra no diretório, "
                                        "solicite o mesmo ao suporte do sistema "));
        return {};
    }

    // The name is exact to the second and sorts by date; two dumps begun within the same second
    // would share one file.
    const QString saida = pastaBackup + QStringLiteral("/BD_") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hhmmss")) +
                          QStringLiteral(".sql");

    // The password goes to the child in a file only this user can read, in a private folder
    // removed at the end; a command line is visible to every user of the machine.
    QTemporaryDir privada(QDir::tempPath() + QStringLiteral("/velkaro-dump-XXXXXX"));
    QFile opcoes(privada.path() + QStringLiteral("/cliente.cnf"));
    // NewOnly refuses a file that already exists, and the permissions are narrowed while the file
    // is still empty, before the password is written.
    if (!privada.isValid() || !opcoes.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        !opcoes.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        dialogos().aviso(QStringLiteral("Não foi possível preparar o backup do banco de dados da nuvem: "
                                        "pasta temporária indisponível."));
        return {};
    }
    QString texto = QStringLiteral("[client]\n");
    texto += QStringLiteral("host=") + valorOpcao(c.host) + QLatin1Char('\n');
    texto += QStringLiteral("port=%1\n").arg(c.porta);
    texto += QStringLiteral("user=") + valorOpcao(c.usuario) + QLatin1Char('\n');
    // An empty password is accepted and leaves the line out.
    if (!c.senha.isEmpty()) texto += QStringLiteral("password=") + valorOpcao(c.senha) + QLatin1Char('\n');
    opcoes.write(texto.toUtf8());
    // Closing flushes the buffered text, which the child must find complete when it opens the
    // file.
    opcoes.close();

    QProcess p;
    p.setProgram(mysqldump);
    // --defaults-extra-file must come first; values come as separate arguments, no shell.
    p.setArguments({QStringLiteral("--defaults-extra-file=") + opcoes.fileName(), QStringLiteral("--databases"),
                    c.banco, QStringLiteral("--opt"), QStringLiteral("-c"), QStringLiteral("-e"),
                    QStringLiteral("--result-file=") + saida});
    // Only standard output is discarded. Standard error stays piped, because its text is what the
    // operator is shown when the dump fails.
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start();
    const bool iniciou = p.waitForStarted(-1);
    if (iniciou) p.waitForFinished(-1);
    // The exit status is tested along with the code because after a crash the exit code means
    // nothing.
    if (!iniciou || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString erro = iniciou ? QString::fromLocal8Bit(p.readAllStandardError()).trimmed() : p.errorString();
        // A dump cut short would pass for a backup later on.
        QFile::remove(saida);
        dialogos().aviso(QStringLiteral("Não foi possível fazer o backup do banco de dados da nuvem: ") + erro);
        return {};
    }
    return saida;
}

bool Tem_Internet() {
    const QString site =
        lerIni(kIni_SITE_INTERNET).trimmed();
    if (site.isEmpty()) return false;
    CURL *curl = curl_easy_init();
    if (!curl) return false;
    const QByteArray url = site.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // Asks for the headers only, as the content of the page is of no use here.
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 3000L);
    // This limit covers the whole exchange, including the connection, which may take up to 3 of
    // the 4 seconds.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 4000L);
    // Keeps libcurl from using signals for its timeouts, which could disturb other threads of the
    // process.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Any answer of the site (a redirect or an error page included) proves the way is open.
    const CURLcode r = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return r == CURLE_OK;
}

QString Nome_Computador() {
    QString nome = QSysInfo::machineHostName();
    const int ponto = nome.indexOf(QLatin1Char('.'));
    // Drops the domain: "caixa1.loja.local" becomes "caixa1". The test is > 0 so that a name
    // beginning with a dot is not cut to nothing.
    if (ponto > 0) nome.truncate(ponto);
    return nome.left(15);
}

QString Escolher_IP_Local(const QList<QHostAddress> &enderecos) {
    QString ultimo, loopback;
    for (const QHostAddress &a : enderecos) {
        if (a.protocol() != QAbstractSocket::IPv4Protocol) continue;
        if (a.isLoopback()) {
            if (loopback.isEmpty()) loopback = a.toString();
        } else {
            ultimo = a.toString();
        }
    }
    return ultimo.isEmpty() ? loopback : ultimo;
}

QString IP_Local() {
    QList<QHostAddress> enderecos;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &i : interfaces) {
        const auto f = i.flags();
        // An interface can be enabled and still have no working link; both flags are required
        // before its addresses count.
        if (!(f & QNetworkInterface::IsUp) || !(f & QNetworkInterface::IsRunning)) continue;
        for (const QNetworkAddressEntry &e : i.addressEntries()) enderecos.append(e.ip());
    }
    return Escolher_IP_Local(enderecos);
}

QString Pasta_Windows() { return QStringLiteral("/usr"); }
QString Pasta_Windows2() { return Pasta_Windows(); }

QStringList Listar_Arquivos(const QString &pasta) {
    QString base = pasta;
    // Separators are unified and trailing ones cut, so "files\" and "files/" both give
    // "files/a.txt".
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (base.size() > 1 && base.endsWith(QLatin1Char('/'))) base.chop(1);
    QStringList lista;
    // A relative folder is taken from the current directory, unlike in Abrir_Arquivo. Hidden files
    // are included, and a folder that does not exist gives an empty list.
    const QStringList nomes = QDir(base).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &n : nomes) lista << base + QLatin1Char('/') + n;
    return lista;
}

void Liberar_Memoria() {
    malloc_trim(0);
    // Pending handlers run inside this call, so a caller must expect windows and shared data to
    // have changed when it returns.
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

QString Versao_Arquivo(const QString &arquivo, const QString &formato) {
    if (!arquivo.isEmpty()) {
        // Canonical paths are compared, so a symbolic link to the executable also counts as the
        // program's own file. The canonical path of a file that does not exist is empty, which is
        // refused below.
        const QString proprio = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
        const QString pedido = QFileInfo(arquivo).canonicalFilePath();
        if (pedido.isEmpty() || pedido != proprio) return {};
    }
    const QStringList partes = QStringLiteral(VELKARO_VERSION).split(QLatin1Char('.'));
    int numeros[4] = {0, 0, 0, 0};
    // Parts that are absent or not numeric count as 0: "3.2" gives 3, 2, 0, 0.
    for (int i = 0; i < 4 && i < partes.size(); ++i) numeros[i] = partes[i].toInt();
    // The format is the caller's text: fill "%d" in order by hand rather than hand it to printf.
    QString r;
    int proximo = 0;
    for (int i = 0; i < formato.size(); ++i) {
        if (formato[i] == QLatin1Char('%') && i + 1 < formato.size()) {
            if (formato[i + 1] == QLatin1Char('d')) {
                r += proximo < 4 ? QString::number(numeros[proximo]) : QString();
                ++proximo;
                ++i;
                continue;
            }
            if (formato[i + 1] == QLatin1Char('%')) {
                r += QLatin1Char('%');
                ++i;
                continue;
            }
        }
        // Other text is copied as it stands, including a "%" at the end or before a character
        // other than "d" and "%".
        r += formato[i];
    }
    return r;
}
