/*
 * Exercises the services the till takes from the operating system: cash drawer, opening documents,
 * running programs, internet check, machine identity, file listing and the cloud database dump. A
 * typical test creates a temporary program folder, writes the settings the service reads, calls
 * it, and then looks at the effect: bytes in a file, an address received, a print job or the
 * messages recorded by dialogosTeste(). That recorder, the PATH variable and the desktop URL
 * handlers belong to the whole process. Tests that call a service several times clear the recorder
 * in between, and changes to PATH or the handlers are undone before the test ends.
 */
#include "shell/comum/servicos_sistema.h"

#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"
#include "support/cups_teste.h"
#include "support/dialogos_teste.h"
#include "support/mariadb_servidor.h"
#include "support/pasta_teste.h"
#include "support/servidor_tcp_teste.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QFileInfo>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file that cannot be opened gives the same empty result as an empty file; where the difference
// matters, QFile::exists has to be asked too.
QByteArray lerArquivo(const QString &caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT leaves only this helper, so after a failure the calling test goes on with its next
// line. Existing content is replaced, because WriteOnly truncates.
void escreverArquivo(const QString &caminho, const QByteArray &dados, QFileDevice::Permissions permissoes = {}) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << caminho.toStdString();
    f.write(dados);
    f.close();
    // Permissions are applied after writing and closing, so a file can be filled and then made
    // read-only. Without the argument it keeps the system's defaults.
    if (permissoes) f.setPermissions(permissoes);
}

// ---------------------------------------------------------------- cash drawer

TEST(Gaveta, EpsonWritesTheOpeningCommandToTheDeviceOfTheSettings) {
    PastaTeste pasta;
    const QString dispositivo = pasta.arquivo(QStringLiteral("lp_gaveta"));
    escreverArquivo(dispositivo, {});  // stands in for the printer port
    // The spaces around the model are deliberate: a value typed with blanks in the settings must
    // still select this model.
    pasta.definir(QStringLiteral("GAVETA_MODELO"), QStringLiteral(" EPSON_T81 "));
    pasta.definir(QStringLiteral("GAVETA_PORTA"), dispositivo);

    EXPECT_TRUE(Abrir_Gaveta());
    EXPECT_TRUE(Abrir_Gaveta());  // each opening sends one command, not an ever longer file

    // The length is passed because the third byte is zero; the constructor without a length would
    // stop there and compare only two bytes.
    const QByteArray esperado("\x1b" "p" "\x00" "\x19" "\xfa" "\r\n", 7);
    EXPECT_EQ(lerArquivo(dispositivo), esperado);
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join('|').toStdString();
}

TEST(Gaveta, MissingDeviceIsReportedAndTheProgramGoesOn) {
    PastaTeste pasta;
    // The parent folder does not exist, so the device cannot be opened. The last check of this
    // block makes sure the service did not create it as a plain file.
    const QString dispositivo = pasta.arquivo(QStringLiteral("nao_existe/lp9"));
    pasta.definir(QStringLiteral("GAVETA_MODELO"), QStringLiteral("EPSON_T81"));
    pasta.definir(QStringLiteral("GAVETA_PORTA"), dispositivo);

    EXPECT_FALSE(Abrir_Gaveta());
    ASSERT_EQ(dialogosTeste().mensagens().size(), 1u);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Não foi possível abrir a gaveta")));
    EXPECT_TRUE(dialogosTeste().disse(dispositivo));
    EXPECT_FALSE(QFile::exists(dispositivo));

    // A port nobody is listening on (a fifo without a reader stands in for a printer that is
    // off) is reported at once instead of freezing the till.
    const QString semLeitor = pasta.arquivo(QStringLiteral("lp_desligada"));
    // Opening a fifo for writing blocks until a reader appears, unless it is opened in
    // non-blocking mode, where it fails at once. An ordinary blocking open would hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(semLeitor).constData(), 0600), 0);
    pasta.definir(QStringLiteral("GAVETA_PORTA"), semLeitor);
    // The message expected next has the same wording as the previous one, so the recorder must be
    // emptied or the old message would satisfy the check.
    dialogosTeste().limpar();
    QElapsedTimer relogio;
    relogio.start();
    EXPECT_FALSE(Abrir_Gaveta());
    EXPECT_LT(relogio.elapsed(), 4000);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Não foi possível abrir a gaveta")));

    // A device that exists but cannot be written (a port of another user) is reported too.
    if (::geteuid() != 0) {
        // Root can write to a file whatever its mode says, so this case means something only for
        // an ordinary user.
        const QString protegido = pasta.arquivo(QStringLiteral("lp_protegido"));
        escreverArquivo(protegido, {}, QFileDevice::ReadOwner);
        pasta.definir(QStringLiteral("GAVETA_PORTA"), protegido);
        dialogosTeste().limpar();
        EXPECT_FALSE(Abrir_Gaveta());
        EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Não foi possível abrir a gaveta")));
    }
}

TEST(Gaveta, NoModelOrAnotherModelDoesNothing) {
    PastaTeste pasta;
    const QString dispositivo = pasta.arquivo(QStringLiteral("lp_gaveta"));
    escreverArquivo(dispositivo, {});
    pasta.definir(QStringLiteral("GAVETA_PORTA"), dispositivo);
    // The null string stands for a missing setting and removes the key, while the other two are
    // written. The lower-case entry shows that the model is compared with case, unlike the port
    // names in the next test.
    for (const QString &modelo : {QString(), QStringLiteral("OUTRA"), QStringLiteral("epson_t81")}) {
        if (modelo.isNull())
            pasta.ini().DeleteKey(kSecaoIni, QStringLiteral("GAVETA_MODELO"));
        else
            pasta.definir(QStringLiteral("GAVETA_MODELO"), modelo);
        // Having nothing to open counts as success, so the caller sees true and no message
        // appears.
        EXPECT_TRUE(Abrir_Gaveta()) << modelo.toStdString();
    }
    EXPECT_TRUE(lerArquivo(dispositivo).isEmpty());
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
}

TEST(Gaveta, PortNamesOfTheSettingsMapToDevices) {
    PastaTeste pasta;
    const struct {
        QString porta;
        QString dispositivo;
    } casos[] = {
        {QString(), QStringLiteral("/dev/lp0")},
        {QStringLiteral("LPT1"), QStringLiteral("/dev/lp0")},
        {QStringLiteral(" lpt2 "), QStringLiteral("/dev/lp1")},
        {QStringLiteral("LPT1:"), QStringLiteral("/dev/lp0")},
        {QStringLiteral("LPT10"), QStringLiteral("/dev/lp9")},
        {QStringLiteral("/dev/usb/lp0"), QStringLiteral("/dev/usb/lp0")},
        {QStringLiteral("gaveta.bin"), pasta.arquivo(QStringLiteral("gaveta.bin"))},
    };
    // Port n becomes device n - 1, so LPT10 gives lp9. Blanks, case and a closing colon do not
    // matter, and an empty port means the first device. An absolute path is kept, and any other
    // name is looked up in the program folder.
    for (const auto &c : casos) EXPECT_EQ(Dispositivo_Gaveta(c.porta), c.dispositivo) << c.porta.toStdString();
}

// The print system is asked through the private CUPS server of the test run, started before
// anything in the process looks for printers.
TEST(Gaveta, PrinterModelPrintsATinyJobOnTheNamedPrinter) {
    CupsTeste &cups = CupsTeste::instancia();
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    PastaTeste pasta;
    pasta.definir(QStringLiteral("GAVETA_MODELO"), QStringLiteral("PADRAO"));
    pasta.definir(QStringLiteral("GAVETA_PORTA"), cups.fila());
    // The list taken before the job lets the wait below tell the new PDF from those left by
    // earlier jobs.
    const QStringList antes = cups.pdfs();
    EXPECT_TRUE(Abrir_Gaveta());
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join('|').toStdString();
    EXPECT_FALSE(cups.aguardarNovoPdf(antes).isEmpty()) << "the job never reached the printer";
}

TEST(Gaveta, PrinterModelWithAMissingPrinterGivesTheMessage) {
    CupsTeste &cups = CupsTeste::instancia();
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    PastaTeste pasta;
    pasta.definir(QStringLiteral("GAVETA_MODELO"), QStringLiteral("PADRAO"));
    pasta.definir(QStringLiteral("GAVETA_PORTA"), QStringLiteral("Impressora_Que_Nao_Existe"));
    EXPECT_FALSE(Abrir_Gaveta());
    EXPECT_EQ(dialogosTeste().textos(),
              QStringList{QStringLiteral("Impressora: Impressora_Que_Nao_Existe não disponível. Para GAVETA")});

    dialogosTeste().limpar();
    // With the port setting removed the printer name is empty, which explains the two spaces in
    // the expected message. This model has no default printer to fall back on.
    pasta.ini().DeleteKey(kSecaoIni, QStringLiteral("GAVETA_PORTA"));
    EXPECT_FALSE(Abrir_Gaveta());
    EXPECT_EQ(dialogosTeste().textos(), QStringList{QStringLiteral("Impressora:  não disponível. Para GAVETA")});
}

// ---------------------------------------------------------------- opening files and addresses

class Receptor : public QObject {
    Q_OBJECT
public:
    QList<QUrl> recebidas;
public Q_SLOTS:
    // QDesktopServices calls this by the name given to setUrlHandler, so it must remain a slot
    // that takes a QUrl. Because the class is declared in a .cpp file, the .moc include at the end
    // is needed for its meta-object.
    void abrir(const QUrl &url) { recebidas << url; }
};

TEST(AbrirArquivo, AddressesGoToTheDesktopHandlerOfTheirScheme) {
    PastaTeste pasta;
    Receptor receptor;
    // From here until the handler is unset, addresses of this scheme go to the receiver instead of
    // starting a browser.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &receptor, "abrir");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &receptor, "abrir");
    EXPECT_TRUE(Abrir_Arquivo(QStringLiteral("https://www.google.com/maps/dir/?api=1&origin=a&destination=b")));
    // An address that starts with www and has no scheme is completed with http, so it arrives at
    // the second handler.
    EXPECT_TRUE(Abrir_Arquivo(QStringLiteral("www.velkaro.com.br")));
    // The handlers point at a local object and hold for the whole process. They are removed before
    // the ASSERT below, which could leave the test early.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));

    ASSERT_EQ(receptor.recebidas.size(), 2);
    // The query must arrive with its ampersands intact, or the map page would lose the start or
    // the destination.
    EXPECT_EQ(receptor.recebidas[0].query(), QStringLiteral("api=1&origin=a&destination=b"));
    EXPECT_EQ(receptor.recebidas[1], QUrl(QStringLiteral("http://www.velkaro.com.br")));
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
}

TEST(AbrirArquivo, FilesOfTheProgramFolderOpenAsLocalDocuments) {
    PastaTeste pasta;
    escreverArquivo(pasta.arquivo(QStringLiteral("log_cont.txt")), "NFC-e pendentes");
    Receptor receptor;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &receptor, "abrir");
    // A bare name is resolved against the program folder, so this call and the next, with the full
    // path, must deliver the same document.
    EXPECT_TRUE(Abrir_Arquivo(QStringLiteral("log_cont.txt")));
    EXPECT_TRUE(Abrir_Arquivo(pasta.arquivo(QStringLiteral("log_cont.txt"))));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(receptor.recebidas.size(), 2);
    for (const QUrl &u : receptor.recebidas) EXPECT_EQ(u.toLocalFile(), pasta.arquivo(QStringLiteral("log_cont.txt")));
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
}

TEST(AbrirArquivo, MissingFileOrNoProgramForItIsReported) {
    PastaTeste pasta;
    // The file was never created in this folder. The message must show the full path, so that the
    // user can see where the program looked.
    EXPECT_FALSE(Abrir_Arquivo(QStringLiteral("log_cont.txt")));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("O arquivo não foi encontrado: ") + pasta.arquivo(QStringLiteral("log_cont.txt"))));

    dialogosTeste().limpar();
    // No program is registered for this made-up scheme, so the desktop refuses it and the service
    // has to turn that into a message.
    EXPECT_FALSE(Abrir_Arquivo(QStringLiteral("esquema-sem-programa-velkaro://pedido/1")));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Não há programa associado para abrir")));
}

// ---------------------------------------------------------------- running a program

TEST(ExecutarEAguardar, WaitsForTheProgramAndPassesArgumentsUntouched) {
    PastaTeste pasta;
    // Quotes, spaces and a semicolon reach the program as they are: no shell reads them.
    const QString nome = pasta.arquivo(QStringLiteral("a b'c\";rm -rf x.txt"));
    // In "sh -c script name" the extra argument becomes $0, so the script creates a file with
    // exactly the name received. The pause makes the waiting visible: a call that returned early
    // would find no file in the next check.
    EXPECT_TRUE(Executar_e_Aguardar(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("sleep 0.3; : > \"$0\""), nome}));
    EXPECT_TRUE(QFile::exists(nome));

    // A program that cannot be started must give false, and the call must not hang waiting for it.
    EXPECT_FALSE(Executar_e_Aguardar(QStringLiteral("programa-que-nao-existe-velkaro")));
}

// ---------------------------------------------------------------- internet check

TEST(TemInternet, AnswersTrueWhenTheSiteAnswersAndFalseQuicklyOtherwise) {
    PastaTeste pasta;
    ServidorTcpTeste site(ServidorTcpTeste::Http200);
    ASSERT_GT(site.porta(), 0);
    pasta.definir(QStringLiteral("SITE_INTERNET"), QStringLiteral("http://127.0.0.1:%1/").arg(site.porta()));
    EXPECT_TRUE(Tem_Internet());
    // One connection is enough for an answer; a second would mean the check repeats its request.
    EXPECT_EQ(site.atendidos(), 1);

    QElapsedTimer t;
    t.start();
    // Nothing listens on this port, so the connection is refused at once and the answer has to
    // come well inside two seconds.
    pasta.definir(QStringLiteral("SITE_INTERNET"), QStringLiteral("http://127.0.0.1:%1/").arg(ServidorTcpTeste::portaFechada()));
    EXPECT_FALSE(Tem_Internet());
    EXPECT_LT(t.elapsed(), 2000);

    // A site that takes the connection and never answers must not hold the till for long.
    ServidorTcpTeste mudo(ServidorTcpTeste::Mudo);
    pasta.definir(QStringLiteral("SITE_INTERNET"), QStringLiteral("http://127.0.0.1:%1/").arg(mudo.porta()));
    t.restart();
    EXPECT_FALSE(Tem_Internet());
    EXPECT_LT(t.elapsed(), 6000);
    // The lower limit shows that the service really gave the silent site some time. Together with
    // the upper one, it keeps the waiting limit between 2.5 and 6 seconds.
    EXPECT_GE(t.elapsed(), 2500);

    // With no site configured the answer is false.
    pasta.definir(QStringLiteral("SITE_INTERNET"), QString());
    EXPECT_FALSE(Tem_Internet());
}

// ---------------------------------------------------------------- machine identity

TEST(Identidade, ComputerNameAndLocalAddress) {
    const QString nome = Nome_Computador();
    EXPECT_FALSE(nome.isEmpty());
    // The name is the start of the host name, with at most 15 characters and nothing from the
    // first dot on. Comparing prefixes with case also shows that the letters are not changed.
    EXPECT_LE(nome.size(), 15);
    EXPECT_TRUE(QSysInfo::machineHostName().startsWith(nome));
    EXPECT_FALSE(nome.contains(QLatin1Char('.')));

    const QString ip = IP_Local();
    QHostAddress endereco;
    ASSERT_TRUE(endereco.setAddress(ip)) << ip.toStdString();
    EXPECT_EQ(endereco.protocol(), QAbstractSocket::IPv4Protocol);
    // The address must belong to an interface of this machine, so a well-formed but invented one
    // does not pass.
    EXPECT_TRUE(QNetworkInterface::allAddresses().contains(endereco));
}

TEST(Identidade, AddressChoiceTakesTheLastIPv4OfTheInterfaces) {
    const auto a = [](const char *s) { return QHostAddress(QString::fromLatin1(s)); };
    const struct {
        QList<QHostAddress> enderecos;
        QString esperado;
    } casos[] = {
        {{a("127.0.0.1"), a("192.168.0.10"), a("10.1.1.5")}, QStringLiteral("10.1.1.5")},
        {{a("192.168.0.10"), a("fe80::1"), a("::1")}, QStringLiteral("192.168.0.10")},
        {{a("::1"), a("127.0.0.1")}, QStringLiteral("127.0.0.1")},
        {{a("fe80::1")}, QString()},
        {{}, QString()},
    };
    // The last IPv4 address in the list wins, even when IPv6 entries follow it. Loopback is
    // accepted when no other IPv4 comes after it, and a list without IPv4 gives an empty string.
    for (const auto &c : casos) EXPECT_EQ(Escolher_IP_Local(c.enderecos), c.esperado);
}

// ---------------------------------------------------------------- files, memory, version

TEST(ListarArquivos, FilesDirectlyInTheFolderSortedWithoutSubFolders) {
    PastaTeste pasta;
    const QString base = pasta.arquivo(QStringLiteral("XML_CONTADOR/012026"));
    // One call creates the folder and its subfolder, whose file must not show up in the listing.
    ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/sub")));
    for (const char *n : {"b-nfe.xml", "a-nfce.xml", ".oculto", "sub/interno.xml"})
        escreverArquivo(base + QLatin1Char('/') + QString::fromLatin1(n), "x");

    // Hidden files are listed as well, and the dot sorts before the letters. The same paths are
    // expected when the folder is given with a closing slash, so no double slash may appear.
    const QStringList esperado{base + QStringLiteral("/.oculto"), base + QStringLiteral("/a-nfce.xml"),
                               base + QStringLiteral("/b-nfe.xml")};
    EXPECT_EQ(Listar_Arquivos(base), esperado);
    EXPECT_EQ(Listar_Arquivos(base + QLatin1Char('/')), esperado);
    EXPECT_TRUE(Listar_Arquivos(pasta.arquivo(QStringLiteral("nao_existe"))).isEmpty());
}

TEST(LiberarMemoria, LetsPendingEventsRun) {
    bool rodou = false;
    // A zero timer fires only when the event loop gets to run, so the flag proves that events were
    // processed inside the call. Callers have to expect their own pending events to run there.
    QTimer::singleShot(0, QCoreApplication::instance(), [&] { rodou = true; });
    Liberar_Memoria();
    EXPECT_TRUE(rodou);
}

TEST(VersaoArquivo, TheProgramsOwnVersionInTheCallersFormat) {
    EXPECT_EQ(Versao_Arquivo(QString(), QStringLiteral("%d.%d.%d.%d")), QStringLiteral(VELKARO_VERSION));
    EXPECT_EQ(Versao_Arquivo(QCoreApplication::applicationFilePath(), QStringLiteral("%d.%d.%d.%d")),
              QStringLiteral(VELKARO_VERSION));
    const QStringList n = QStringLiteral(VELKARO_VERSION).split('.');
    // The four parts are indexed below, so a version with fewer has to stop the test here.
    ASSERT_EQ(n.size(), 4);
    EXPECT_EQ(Versao_Arquivo(QString(), QStringLiteral("v%d-%d (%d/%d) 100%% %s")),
              QStringLiteral("v%1-%2 (%3/%4) 100% %s").arg(n[0], n[1], n[2], n[3]));
    // This file exists but carries no version the service can read; the next one does not exist.
    // Both give an empty string, without an error.
    EXPECT_EQ(Versao_Arquivo(QStringLiteral("/bin/sh"), QStringLiteral("%d.%d.%d.%d")), QString());
    EXPECT_EQ(Versao_Arquivo(QStringLiteral("/nao/existe.exe"), QStringLiteral("%d.%d.%d.%d")), QString());
}

// ---------------------------------------------------------------- cloud database dump

class BackupNuvem : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes the framework skip the test body, so no test of this group
    // runs without the database server.
    void SetUp() override {
        ASSERT_TRUE(mariadbServidor().iniciado()) << mariadbServidor().erro().toStdString();
    }
    // Writes the connection settings that the backup reads. The password is a parameter so that a
    // test can pass a wrong one while the rest stays valid.
    void configurar(PastaTeste &pasta, const QString &senha) {
        const MariaDBServidor &m = mariadbServidor();
        TIniFile &e = pasta.endereco();
        e.WriteString(kSecaoIni, QStringLiteral("backup_mysql_host"), m.host());
        e.WriteString(kSecaoIni, QStringLiteral("backup_mysql_porta"), QString::number(m.porta()));
        e.WriteString(kSecaoIni, QStringLiteral("backup_mysql_usuario"), m.usuario());
        e.WriteString(kSecaoIni, QStringLiteral("backup_mysql_senha"), senha);
        e.WriteString(kSecaoIni, QStringLiteral("backup_mysql_banco"), m.banco());
    }
    // A folder that does not exist also gives an empty list, so "no files left" holds even if the
    // backup folder was never created.
    QStringList arquivosBackup(const PastaTeste &pasta) const {
        return QDir(pasta.arquivo(QStringLiteral("backup"))).entryList(QDir::Files);
    }
};

// Puts first on PATH a mysqldump that records its arguments and the option file it was given,
// then runs the real one.
class EspiaoMysqldump {
public:
    explicit EspiaoMysqldump(const QString &pasta) : pasta_(pasta), pathAnterior_(qgetenv("PATH")) {
        // The real program must be found before PATH changes. Afterwards the search would return
        // the script itself, which would then run itself without end.
        const QString real = QStandardPaths::findExecutable(QStringLiteral("mysqldump"));
        EXPECT_FALSE(real.isEmpty());
        QDir().mkpath(pasta_);
        // QString::arg replaces only % followed by a digit, so the %s and %a meant for printf and
        // stat survive. The option file is copied while the dump is starting, because it must be
        // gone afterwards. The final exec hands output and exit code of the real program to the
        // caller unchanged.
        const QString script = QStringLiteral(
                                   "#!/bin/sh\n"
                                   "printf '%s\\n' \"$@\" > '%1/args'\n"
                                   "for a in \"$@\"; do case \"$a\" in --defaults-extra-file=*)\n"
                                   "  f=\"${a#--defaults-extra-file=}\"; stat -c '%a' \"$f\" > '%1/modo'; cp \"$f\" '%1/opcoes'; echo \"$f\" > '%1/caminho';;\n"
                                   "esac; done\n"
                                   "exec '%2' \"$@\"\n")
                                   .arg(pasta_, real);
        // Without the execute permission the search through PATH would pass over the script and
        // find the real program.
        escreverArquivo(pasta_ + QStringLiteral("/mysqldump"), script.toUtf8(),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("PATH", QFile::encodeName(pasta_) + ':' + pathAnterior_);
    }
    // Restores PATH however the test ends, including an early exit through an ASSERT.
    ~EspiaoMysqldump() { qputenv("PATH", pathAnterior_); }
    // Recorded texts keep the newline the shell added, so single values are trimmed before they
    // are compared.
    QString ler(const char *nome) const { return QString::fromUtf8(lerArquivo(pasta_ + QLatin1Char('/') + QLatin1String(nome))); }

private:
    QString pasta_;
    // Kept as raw bytes, so that PATH is put back exactly as it was, without passing through a
    // text encoding.
    QByteArray pathAnterior_;
};

TEST_F(BackupNuvem, DumpsTheCloudDatabaseWithThePasswordOffTheCommandLine) {
    PastaTeste pasta;
    QSqlDatabase db = mariadbServidor().conexao();
    ASSERT_TRUE(db.isOpen()) << db.lastError().text().toStdString();
    QSqlQuery q(db);
    // Dropping first lets the test run on a server that already holds the table.
    ASSERT_TRUE(q.exec(QStringLiteral("DROP TABLE IF EXISTS app_produtos")));
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE app_produtos (id INT PRIMARY KEY, nome VARCHAR(60)) CHARACTER SET utf8mb4")));
    // The accented name shows whether the text survives the whole way from the server to the UTF-8
    // dump file.
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO app_produtos VALUES (1, 'Pizza Calabresa'), (2, 'Pão de Alho')")));

    configurar(pasta, mariadbServidor().senha());
    // Created before the backup runs, because the service must meet the recording script first
    // when it looks for mysqldump.
    EspiaoMysqldump espiao(pasta.arquivo(QStringLiteral("espiao")));
    const QString arquivo = Backup_Nuvem_MySQL();
    ASSERT_FALSE(arquivo.isEmpty()) << dialogosTeste().textos().join('|').toStdString();
    EXPECT_TRUE(dialogosTeste().mensagens().empty());

    EXPECT_TRUE(QRegularExpression(QStringLiteral("/backup/BD_\\d{4}-\\d{2}-\\d{2}_\\d{6}\\.sql$")).match(arquivo).hasMatch())
        << arquivo.toStdString();
    EXPECT_EQ(QFileInfo(arquivo).absolutePath(), pasta.arquivo(QStringLiteral("backup")));
    const QString dump = QString::fromUtf8(lerArquivo(arquivo));
    EXPECT_TRUE(dump.contains(QStringLiteral("CREATE DATABASE"))) << "--databases";
    EXPECT_TRUE(dump.contains(QStringLiteral("CREATE TABLE `app_produtos`")));
    // Complete and extended inserts: column names, both rows in one statement.
    QString insercoes = dump;
    // Some versions of mysqldump put each row on its own line. Joining them lets one expected text
    // match both layouts.
    insercoes.replace(QStringLiteral("),\n("), QStringLiteral("),("));
    EXPECT_TRUE(insercoes.contains(
        QStringLiteral("INSERT INTO `app_produtos` (`id`, `nome`) VALUES (1,'Pizza Calabresa'),(2,'Pão de Alho');")))
        << dump.toStdString();

    const QString args = espiao.ler("args");
    EXPECT_FALSE(args.contains(mariadbServidor().senha()));
    EXPECT_FALSE(args.contains(QStringLiteral("Senha")));
    // The MySQL programs accept this option only in first place, so its position matters as much
    // as its presence.
    EXPECT_TRUE(args.startsWith(QStringLiteral("--defaults-extra-file=")));
    // Mode 600 lets only the owner read the option file, which holds the password while the dump
    // runs.
    EXPECT_EQ(espiao.ler("modo").trimmed(), QStringLiteral("600"));
    EXPECT_TRUE(espiao.ler("opcoes").contains(QStringLiteral("password=")));
    // The recorded path ends in a newline; untrimmed it would name a file that never existed, and
    // the check would pass for the wrong reason.
    EXPECT_FALSE(QFile::exists(espiao.ler("caminho").trimmed())) << "the option file outlives the dump";
}

TEST_F(BackupNuvem, FailedDumpIsReportedAndLeavesNoFile) {
    PastaTeste pasta;
    configurar(pasta, QStringLiteral("senha errada"));
    EXPECT_TRUE(Backup_Nuvem_MySQL().isEmpty());
    ASSERT_EQ(dialogosTeste().mensagens().size(), 1u);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Não foi possível fazer o backup do banco de dados da nuvem")));
    // The server's own reason must reach the user, while the next check makes sure the password
    // does not travel with it.
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Access denied")));
    EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("senha errada")));
    // The dump file must be removed after a failure, or an incomplete file could later be taken
    // for a good backup.
    EXPECT_TRUE(arquivosBackup(pasta).isEmpty());
}

TEST_F(BackupNuvem, NotConfiguredOrNoMysqldumpGivesAMessage) {
    PastaTeste pasta;
    // The connection settings have not been written yet, so the service must stop with a message
    // before looking for the dump program.
    EXPECT_TRUE(Backup_Nuvem_MySQL().isEmpty());
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("não está configurado")));

    configurar(pasta, mariadbServidor().senha());
    const QByteArray path = qgetenv("PATH");
    // This folder is never created, so no program can be found through PATH. The old value returns
    // right after the call, before the checks, since later tests depend on it.
    qputenv("PATH", QFile::encodeName(pasta.arquivo(QStringLiteral("vazia"))));
    dialogosTeste().limpar();
    const QString r = Backup_Nuvem_MySQL();
    qputenv("PATH", path);
    EXPECT_TRUE(r.isEmpty());
    EXPECT_EQ(dialogosTeste().textos(), QStringList{QStringLiteral("Atenção o aplicativo auxiliar mysqldump não se encontra no "
                                                                   "diretório, solicite o mesmo ao suporte do sistema ")});

    // A database name mysqldump would read as one of its options is refused.
    pasta.endereco().WriteString(kSecaoIni, QStringLiteral("backup_mysql_banco"), QStringLiteral("-x"));
    dialogosTeste().limpar();
    EXPECT_TRUE(Backup_Nuvem_MySQL().isEmpty());
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("inválida")));
}

} // namespace

#include "servicos_sistema_test.moc"
