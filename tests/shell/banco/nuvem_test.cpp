// The cloud database at start-up, against a private MariaDB server: one connection attempt that
// fails fast and leaves the workstation local only, the registration of the desktop, the
// ownership check, both schema upgrades, and the maker's update record.

#include "shell/apoio/inicio_apoio.h"

#include "shell/banco/nuvem.h"
#include "shell/banco/tabelas_nuvem.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/registro/gravar_registro.h"
#include "support/mariadb_servidor.h"
#include "support/servidor_tcp_teste.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>

namespace {
// Name of the tests' own connection to the server. It differs from MyConnection_Servidor, which
// the fixture removes, so the tests can still prepare and inspect the cloud when the program's
// connection is gone.
const QString kAdm = QStringLiteral("velkaro_adm_teste");

// Opens the connection on the first call and hands back the registered one afterwards, so exec,
// valor and nuvemVazia share one session.
QSqlDatabase adm() {
    if (QSqlDatabase::contains(kAdm)) return QSqlDatabase::database(kAdm);
    return mariadbServidor().conexao(kAdm);
}

// A failing statement is recorded as a non-fatal failure with its SQL and the server's words, and
// the test goes on from there.
void exec(const QString &sql) {
    QSqlQuery q(adm());
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
}

// First column of the first row. A query that fails or finds no row gives an invalid QVariant,
// which toInt turns into 0 and toString into an empty string.
QVariant valor(const QString &sql) {
    QSqlQuery q(adm());
    if (!q.exec(sql) || !q.next()) return {};
    return q.value(0);
}

// A cloud database without a single table, as a store creates it on its server.
void nuvemVazia() {
    // The server outlives each test, so the tables are read from its catalogue, not from a fixed
    // list; this also removes what an earlier test or the program created.
    QSqlQuery q(adm());
    ASSERT_TRUE(q.exec(QStringLiteral("select table_name from information_schema.tables where table_schema = database()")));
    QStringList tabelas;
    while (q.next()) tabelas << q.value(0).toString();
    // The backticks keep a table name that is also a reserved word from breaking the statement.
    for (const QString &t : tabelas) exec(QStringLiteral("DROP TABLE `%1`").arg(t));
}

// An empty cloud database with the tables the program presupposes.
void nuvemLimpa(const QString &cnpj) {
    // Starting from no tables keeps the plain CREATE statements below from colliding with those of
    // an earlier test.
    nuvemVazia();
    const QString opcoes = QStringLiteral(" ENGINE=InnoDB DEFAULT CHARSET=utf8 COLLATE=utf8_unicode_ci");
    exec(QStringLiteral("CREATE TABLE produtos (Id int(11) NOT NULL AUTO_INCREMENT, codigo varchar(255), PRIMARY KEY (Id))") + opcoes);
    exec(QStringLiteral("CREATE TABLE pdv (Id int(11) NOT NULL AUTO_INCREMENT, cd_pedido int(11), PRIMARY KEY (Id))") + opcoes);
    exec(QStringLiteral("CREATE TABLE recebimento (Id int(11) NOT NULL AUTO_INCREMENT, cd_desc int(11), PRIMARY KEY (Id))") + opcoes);
    exec(QStringLiteral("CREATE TABLE app_parametros (id int(11), cnpj varchar(250), msg_usuario varchar(250), operante varchar(5))") +
         opcoes);
    // An empty cnpj stands for a database without an owner. The message is three blanks on
    // purpose: the registration test expects that such a message is not shown.
    exec(QStringLiteral("INSERT INTO app_parametros (id, cnpj, msg_usuario, operante) VALUES (1, '%1', '   ', '1')").arg(cnpj));
    exec(QStringLiteral("CREATE TABLE ids_conectados (ID_DISPOSITIVO varchar(50), MAC varchar(100), TIPO varchar(20), "
                        "DATA date, HORA varchar(10))") +
         opcoes);
}

// Port 0 lets the system pick a free port, and closing the listener leaves a number on which
// nothing answers. A local connection to it is refused at once instead of waiting for a time-out.
int portaFechada() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const int p = s.serverPort();
    s.close();
    return p;
}

// Adds the cloud to the start-up fixture. A test writes the address, sets Conectado_Nuvem or has
// the internet check set it, then calls criar(), which tries the connection, and FormShow(), after
// which the station's registration and the window's status can be checked. Modo_Nuvem() belongs to
// the whole process, so it has to be reset between starts and between tests.
class NuvemInicio : public InicioTeste {
protected:
    // A fatal failure in SetUp makes googletest skip the test body, so a server that did not start
    // is reported here with its own error and not as a series of failed checks.
    void SetUp() override {
        InicioTeste::SetUp();
        MariaDBServidor &s = mariadbServidor();
        ASSERT_TRUE(s.iniciado()) << s.erro().toStdString();
    }
    // The base goes first because Qt expects no query to be using a connection when removeDatabase
    // is called. The cloud state is reset last, so that the next test does not inherit this one's
    // levels.
    void TearDown() override {
        InicioTeste::TearDown();
        QSqlDatabase::removeDatabase(QStringLiteral("MyConnection_Servidor"));
        Modo_Nuvem() = TModoNuvem{};
    }
    // The program ended, as before its next start in the same folder.
    void encerrarPrograma() {
        // The order matters: the window goes before the shared queries and the data module, and
        // DM2 is cleared before the object is destroyed so that it never points at a dead one. The
        // connection is removed after its users. The folder is left alone, so the next criar()
        // finds the same settings and database.
        principal.reset();
        Liberar_Queries();
        DM2 = nullptr;
        dm.reset();
        QSqlDatabase::removeDatabase(QStringLiteral("MyConnection_Servidor"));
        Reiniciar_Variaveis();
        Modo_Nuvem() = TModoNuvem{};
        dialogosTeste().limpar();
    }
    // Only the port varies; host, user, password and database are those of the running server. A
    // closed port therefore gives settings that are right in everything except that nobody
    // answers.
    void enderecoNuvem(int porta) {
        const MariaDBServidor &s = mariadbServidor();
        auto &e = pasta.endereco();
        e.WriteString(kSecaoIni, QStringLiteral("servidor_host"), s.host());
        e.WriteString(kSecaoIni, QStringLiteral("servidor_host_porta"), QString::number(porta));
        e.WriteString(kSecaoIni, QStringLiteral("servidor_usuario"), s.usuario());
        e.WriteString(kSecaoIni, QStringLiteral("servidor_senha"), s.senha());
        e.WriteString(kSecaoIni, QStringLiteral("servidor_banco"), s.banco());
    }
};
} // namespace

TEST_F(NuvemInicio, SemServidorNaNuvemFalhaRapidoEContinuaLocal) {
    prepararInstalacao();
    // The MariaDB server is running, but the settings name a port without a listener, so the
    // attempt fails by refusal.
    enderecoNuvem(portaFechada());
    Modo_Nuvem().Conectado_Nuvem = true;  // the internet test passed
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(criar()) << dialogosTeste().textos().join('\n').toStdString();
    principal->FormShow();
    // The span holds the whole local start-up too, which a loaded machine stretches; a cloud
    // server that is waited for would take the driver's connect time-out on top of it.
    EXPECT_LT(t.elapsed(), 30000);
    // The two levels are separate. Nivel_Replicacao is 2 even here, while Nivel_Estacao tells what
    // the station reached: 1 for the local database only, 2 once the cloud is in use.
    EXPECT_EQ(Modo_Nuvem().Nivel_Replicacao, 2);
    EXPECT_EQ(Modo_Nuvem().Nivel_Estacao, 1);
    EXPECT_FALSE(Nuvem_Conectada());
    // A server out of reach must not stop the start-up with a dialog; the window's cloud label
    // tells the operator instead.
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join('\n').toStdString();
    // The start-up went on: the local upgrade ran and the window got its status line.
    auto q = dm->Nova_Consulta();
    // Firebird keeps unquoted names in upper case in its catalogue, so the name has to be compared
    // in that form.
    q->SetSQL(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = 'VERSAO_ESQUEMA'"));
    q->Open();
    EXPECT_EQ(q->Fields(0).AsInteger(), 1);
    EXPECT_FALSE(principal->lb_software->text().isEmpty());
}

TEST_F(NuvemInicio, NuvemRealRegistraADesktopEAplicaOsUpgrades) {
    // With an empty CNPJ the cloud has no owner yet, so the ownership check has nothing to refuse.
    nuvemLimpa(QString());
    prepararInstalacao();
    enderecoNuvem(mariadbServidor().porta());
    Modo_Nuvem().Conectado_Nuvem = true;
    ASSERT_TRUE(criar()) << dialogosTeste().textos().join('\n').toStdString();
    // Level 2 is reached in criar() already, before the window is shown. It is checked again after
    // FormShow to see that registration and upgrades did not drop the station back to local.
    EXPECT_EQ(Modo_Nuvem().Nivel_Estacao, 2);
    EXPECT_TRUE(Modo_Nuvem().Data_Servidor.date().year() > 2001);  // the cloud clock was read
    principal->FormShow();
    EXPECT_TRUE(Nuvem_Conectada());
    EXPECT_EQ(Modo_Nuvem().Nivel_Estacao, 2);
    // Exactly one row: the start-up registers this station once as a desktop.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from ids_conectados where TIPO='DESKTOP'")).toInt(), 1);
    // A message of blanks shows nothing.
    EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("Mensagem para usuários App")));
    // The cloud upgrade added its columns; the local one wrote its version.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from information_schema.columns where table_schema = database() "
                                   "and table_name = 'app_parametros' and column_name = 'ping'"))
                  .toInt(),
              1);
    // This query runs on the local database, while valor() asks the cloud. The two upgrades are
    // checked each on its own side.
    auto q = dm->Nova_Consulta();
    q->SetSQL(QStringLiteral("select count(*) from VERSAO_ESQUEMA"));
    q->Open();
    EXPECT_GE(q->Fields(0).AsInteger(), 1);
}

TEST_F(NuvemInicio, BancoNaNuvemDeOutraEmpresaDeixaAEstacaoLocal) {
    // An owner that is not this installation's company. The refusal comes in criar(), with a
    // dialog and level 1.
    nuvemLimpa(QStringLiteral("99.999.999/0001-99"));
    exec(QStringLiteral("UPDATE app_parametros SET msg_usuario = 'Loja fechada amanhã'"));
    prepararInstalacao();
    enderecoNuvem(mariadbServidor().porta());
    Modo_Nuvem().Conectado_Nuvem = true;
    ASSERT_TRUE(criar());
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("CNPJ do banco de dados na nuvem não confere.")));
    EXPECT_EQ(Modo_Nuvem().Nivel_Estacao, 1);
    principal->FormShow();
    // FormShow still runs after the refusal, but the station must leave no trace in another
    // company's database.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from ids_conectados")).toInt(), 0);
}

TEST_F(NuvemInicio, BancoNaNuvemSemDonoFicaComOCnpjDaEmpresa) {
    nuvemLimpa(QString());
    prepararInstalacao();
    enderecoNuvem(mariadbServidor().porta());
    Modo_Nuvem().Conectado_Nuvem = true;
    // The company record of a previous start.
    {
        // The inner block ends the store's life before criar() opens the same file for the
        // program.
        TArmazemMovimento a;
        EnderecoBanco e;
        e.caminho = pasta.arquivo(QStringLiteral("banco.fdb"));
        a.Abrir(e, QStringLiteral("SYSDBA"), {});
        TDadosEmpresa d;
        // The blanks around the number are deliberate: the cloud must receive it trimmed, as the
        // check on app_parametros shows.
        d.cnpj = QStringLiteral(" 12.345.678/0001-95 ");
        d.uf = QStringLiteral("BA");
        a.Gravar_Empresa(d);
    }
    ASSERT_TRUE(criar());
    // The empty owner field was filled from the local company record, so the station is accepted
    // and reaches level 2.
    EXPECT_EQ(valor(QStringLiteral("select cnpj from app_parametros")).toString(), QStringLiteral("12.345.678/0001-95"));
    EXPECT_EQ(Modo_Nuvem().Nivel_Estacao, 2);
}

// A store's new cloud database, named in endereco.ini and empty: the start-up says which tables
// are missing and where the program makes them, and stays local; once made (twice, as two
// stations would), the next start connects, registers the desktop and the mirror takes a record.
TEST_F(NuvemInicio, BancoVazioNaNuvemDizOQueFaltaEFicaInteiroPeloCaminhoDado) {
    // Unlike nuvemLimpa, this leaves no app_parametros either, so connecting succeeds but the
    // tables the program needs are absent.
    nuvemVazia();
    prepararInstalacao();
    enderecoNuvem(mariadbServidor().porta());
    Modo_Nuvem().Conectado_Nuvem = true;
    ASSERT_TRUE(criar());
    EXPECT_EQ(Modo_Nuvem().Nivel_Estacao, 1);
    const QString aviso = dialogosTeste().textos().join(QLatin1Char('\n'));
    // The warning has to name the app tables, mention the mirror tables as a group, and give the
    // command that creates them.
    for (const char *trecho : {"Não conectado no banco app.", "app_parametros", "app_pedidos", "ids_conectados",
                               "tabela(s)-espelho das tabelas locais", "Criar tabelas na nuvem"})
        EXPECT_TRUE(aviso.contains(QString::fromUtf8(trecho))) << trecho << "\n" << aviso.toStdString();
    principal->FormShow();
    // The window repeats the state after the dialog is closed, so the reason for working locally
    // stays visible.
    EXPECT_FALSE(principal->lb_nuvem->isHidden());
    EXPECT_TRUE(principal->lb_nuvem->text().contains(QStringLiteral("sem as tabelas do programa"))) << principal->lb_nuvem->text().toStdString();

    // The way the message names, on the program's own connection.
    ASSERT_TRUE(Abrir_Nuvem());
    // Creation reports what it did in three lists: tables made, columns added and failures. Only
    // the failures must be empty on this first run, and the search for missing tables must then
    // find none.
    const TResultadoCriacaoNuvem feito = Criar_Tabelas_Nuvem(Conexao_Direta_Nuvem());
    EXPECT_TRUE(feito.falhas.isEmpty()) << feito.falhas.join('\n').toStdString();
    EXPECT_TRUE(Tabelas_Ausentes_Nuvem(Conexao_Direta_Nuvem()).vazio());
    // A second run must find nothing to do. A table or column reported here would mean that the
    // first run left work behind, or that existing tables are not recognised.
    const TResultadoCriacaoNuvem segunda = Criar_Tabelas_Nuvem(Conexao_Direta_Nuvem());
    EXPECT_TRUE(segunda.criadas.isEmpty() && segunda.colunas.isEmpty() && segunda.falhas.isEmpty())
        << segunda.criadas.join(',').toStdString() << segunda.colunas.join(',').toStdString() << segunda.falhas.join(',').toStdString();
    // The app tables with the columns the apps and the program use; a mirror table per local
    // table with its own key first and the local columns after it.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from app_parametros where id = 1")).toInt(), 1);
    // Each entry is TABLE.COLUMN, cut at the dot below: "app_pedidos.CD_ENTREGA" gives the table
    // app_pedidos and the column CD_ENTREGA. The count is 1 only when both exist together.
    for (const char *coluna : {"app_pedidos.CD_ENTREGA", "app_pedidos_mov.FEITO_POR", "ids_conectados.ID_DISPOSITIVO",
                               "app_pedidos_recebimento.recebido", "pedidos.CD_PEDIDO_APP", "clientes.Id", "pdv_descricao_temp.quantidade"}) {
        const QString t = QString::fromLatin1(coluna).section('.', 0, 0), c = QString::fromLatin1(coluna).section('.', 1);
        EXPECT_EQ(valor(QStringLiteral("select count(*) from information_schema.columns where table_schema = database() and "
                                       "table_name = '%1' and column_name = '%2'").arg(t, c)).toInt(), 1) << coluna;
    }
    // These three tables must not be created in the cloud along with the mirrors.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from information_schema.tables where table_schema = database() and "
                                   "table_name in ('sql_pendente', 'ch_primaria_contadores', 'log')")).toInt(), 0);

    // Ends the first run but keeps its folder, so the start below uses the same address against a
    // database that now has its tables. The dialogs are emptied too, which lets the check for no
    // messages speak for the second start alone.
    encerrarPrograma();
    Modo_Nuvem().Conectado_Nuvem = true;
    ASSERT_TRUE(criar());
    principal->FormShow();
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join('\n').toStdString();
    EXPECT_EQ(Modo_Nuvem().Nivel_Estacao, 2);
    EXPECT_TRUE(Nuvem_Conectada());
    EXPECT_EQ(valor(QStringLiteral("select count(*) from ids_conectados where TIPO='DESKTOP'")).toInt(), 1);
    EXPECT_TRUE(principal->lb_nuvem->text().startsWith(QStringLiteral("Nuvem conectada: 127.0.0.1:"))) << principal->lb_nuvem->text().toStdString();
    // Two calls make up one record: the cloud row found by the codigo of the second call must hold
    // the bairro given in the first. Replicar_Nuvem is set to 1 before the second call, the one
    // that passes true.
    Gravar_Registro(QStringLiteral("bairros"), QStringLiteral("bairro"), QStringLiteral("Centro"), false);
    Modo_Nuvem().Replicar_Nuvem = 1;
    Gravar_Registro(QStringLiteral("bairros"), QStringLiteral("codigo"), QStringLiteral("000001"), true);
    EXPECT_EQ(valor(QStringLiteral("select bairro from bairros where codigo = '000001'")).toString(), QStringLiteral("Centro"));
    auto q = dm->Nova_Consulta();
    q->SetSQL(QStringLiteral("select count(*) from SQL_PENDENTE"));
    q->Open();
    // Read from the local database. Together with the cloud row above it shows that the record
    // arrived and that no statement was left in SQL_PENDENTE.
    EXPECT_EQ(q->Fields(0).AsInteger(), 0);
}

// The main window's state says why the cloud is not in use: the internet test failed (the site
// named), or the cloud server did not answer (named).
TEST_F(NuvemInicio, EstadoDaNuvemNaJanelaDizSemInternetOuServidorNaoAlcancado) {
    prepararInstalacao();
    // One closed port serves as both the internet site and the cloud server. The site is tested
    // first, so in this part the cloud is not even tried.
    const int fechada = ServidorTcpTeste::portaFechada();
    enderecoNuvem(fechada);
    pasta.definir(QStringLiteral("SITE_INTERNET"), QStringLiteral("http://127.0.0.1:%1/").arg(fechada));
    QString erro;
    // The settings have to be opened before the check that uses them, and again after each change
    // below. Here the check itself sets Conectado_Nuvem, which the other tests set by hand.
    ASSERT_TRUE(Abrir_Configuracoes(&erro));
    Verificar_Atualizacao_Inicio();
    EXPECT_FALSE(Modo_Nuvem().Conectado_Nuvem);
    ASSERT_TRUE(criar());
    principal->FormShow();
    EXPECT_FALSE(principal->lb_sem_internet->isHidden());
    // One arg() call replaces every occurrence of the lowest marker, so fechada fills both %1
    // places and the database name goes into %2.
    EXPECT_EQ(principal->lb_nuvem->text(), QStringLiteral("Sem internet (http://127.0.0.1:%1/ não respondeu): nuvem 127.0.0.1:%1/%2 não tentada")
                                              .arg(fechada)
                                              .arg(mariadbServidor().banco()));

    // The site answers; the cloud server does not.
    encerrarPrograma();
    // This small server answers every later internet check as well, since it lives until the end
    // of the test. From here on only the cloud side can fail.
    ServidorTcpTeste site(ServidorTcpTeste::Http200);
    pasta.definir(QStringLiteral("SITE_INTERNET"), QStringLiteral("http://127.0.0.1:%1/").arg(site.porta()));
    ASSERT_TRUE(Abrir_Configuracoes(&erro));
    Verificar_Atualizacao_Inicio();
    EXPECT_TRUE(Modo_Nuvem().Conectado_Nuvem);
    ASSERT_TRUE(criar());
    principal->FormShow();
    EXPECT_TRUE(principal->lb_sem_internet->isHidden());
    // The same closed cloud port as before now gives a different text: the server was tried and
    // did not answer, whereas before it was not tried.
    EXPECT_EQ(principal->lb_nuvem->text(), QStringLiteral("Servidor da nuvem 127.0.0.1:%1/%2 não respondeu: só banco local")
                                              .arg(fechada)
                                              .arg(mariadbServidor().banco()));
    // What the operator would read of the server's refusal: Portuguese first, the way on, then
    // the server's words.
    const QString m = Mensagem_Erro_Nuvem(Modo_Nuvem().Erro_Conexao);
    // Only the fixed parts are compared, because the words after "Resposta do servidor" come from
    // the driver.
    EXPECT_TRUE(m.startsWith(QStringLiteral("O servidor da nuvem 127.0.0.1:%1 não respondeu.").arg(fechada))) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("\n\nResposta do servidor: "))) << m.toStdString();

    // The server answers and refuses the login: told so, with the user it refused, never as a
    // server that did not answer.
    encerrarPrograma();
    enderecoNuvem(mariadbServidor().porta());
    // Has to come after enderecoNuvem, which writes the right password. Host, port, user and
    // database stay valid, so the login is the only thing left to refuse.
    pasta.endereco().WriteString(kSecaoIni, QStringLiteral("servidor_senha"), QStringLiteral("senha errada"));
    ASSERT_TRUE(Abrir_Configuracoes(&erro));
    Verificar_Atualizacao_Inicio();
    ASSERT_TRUE(criar());
    principal->FormShow();
    // The comparison stops at the @, because the host the server puts after it depends on how it
    // sees the client.
    EXPECT_TRUE(principal->lb_nuvem->text().startsWith(QStringLiteral("Servidor da nuvem 127.0.0.1:%1/%2 recusou o login do usuário '%3'@")
                                                          .arg(mariadbServidor().porta())
                                                          .arg(mariadbServidor().banco(), mariadbServidor().usuario())))
        << principal->lb_nuvem->text().toStdString();
    EXPECT_FALSE(principal->lb_nuvem->text().contains(QStringLiteral("não respondeu"))) << principal->lb_nuvem->text().toStdString();
    const QString recusa = Mensagem_Erro_Nuvem(Modo_Nuvem().Erro_Conexao);
    EXPECT_TRUE(recusa.startsWith(QStringLiteral("O servidor da nuvem 127.0.0.1:%1 recusou o login do usuário '%2'@")
                                      .arg(mariadbServidor().porta())
                                      .arg(mariadbServidor().usuario())))
        << recusa.toStdString();
}

// Needs no server: the raw error texts are passed in directly with the address "h:1/b".
TEST(MensagensNuvem, PortuguesPrimeiroComOCaminhoDepoisAsPalavrasDoServidor) {
    struct Caso {
        const char *servidor, *inicio, *caminho;
    };
    // Each case holds the server's words, the expected opening and the setting or command that
    // leads on. The table name loses its schema, so 'velkaro.app_parametros' is told as
    // app_parametros, and a refused login points to servidor_senha.
    for (const Caso &c : {Caso{"Access denied for user 'v'@'localhost' (using password: YES) QMYSQL: Unable to connect",
                               "O servidor da nuvem h:1 recusou o login do usuário 'v'@'localhost':", "servidor_senha"},
                          Caso{"Table 'velkaro.app_parametros' doesn't exist QMYSQL: Unable to execute query",
                               "O banco de dados da nuvem h:1/b não tem a tabela app_parametros.", "Criar tabelas na nuvem"},
                          Caso{"Unknown column 'ID_DISPOSITIVO' in 'field list' QMYSQL: Unable to execute query",
                               "Uma tabela do banco de dados da nuvem h:1/b não tem a coluna ID_DISPOSITIVO.", "Criar tabelas na nuvem"},
                          Caso{"Unknown database 'b'", "O banco de dados b não existe no servidor da nuvem h:1.", "servidor_banco"},
                          Caso{"Can't connect to server on 'h' (111)", "O servidor da nuvem h:1 não respondeu.", "servidor_host_porta"}}) {
        const QString m = Mensagem_Erro_Nuvem(QString::fromUtf8(c.servidor), QStringLiteral("h:1/b"));
        EXPECT_TRUE(m.startsWith(QString::fromUtf8(c.inicio))) << m.toStdString();
        EXPECT_TRUE(m.contains(QString::fromUtf8(c.caminho))) << m.toStdString();
        // The server's words close the message with their whitespace collapsed by simplified(),
        // including the driver's QMYSQL part.
        EXPECT_TRUE(m.endsWith(QStringLiteral("Resposta do servidor: ") + QString::fromUtf8(c.servidor).simplified())) << m.toStdString();
    }
}

TEST(Compilacoes, ComparadasParteAParte) {
    struct Caso {
        const char *a, *b;
        int r;
    };
    for (const Caso &c : {Caso{"1.0.10.0", "1.0.9.9", 1}, Caso{"1.0.0.1", "1.0.0.1", 0}, Caso{"1.2", "1.2.0.0", 0},
                          Caso{"2.0.0.0", "10.0.0.0", -1}, Caso{"1.11.1.1", "1.1.11.1", 1}})
        EXPECT_EQ(Comparar_Compilacoes(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.r) << c.a << " " << c.b;
    // A part that is not a number is refused with an exception and not read as 0, which would give
    // a false order.
    EXPECT_THROW(Comparar_Compilacoes(QStringLiteral("1.x"), QStringLiteral("1")), std::invalid_argument);
}

TEST(Atualizacao, RegistroDoServidorDeAtualizacao) {
    MariaDBServidor &s = mariadbServidor();
    ASSERT_TRUE(s.iniciado()) << s.erro().toStdString();
    PastaTeste pasta;
    Reiniciar_Variaveis();
    // The server is shared with the other tests, so a table left from an earlier run has to go
    // before the CREATE.
    exec(QStringLiteral("DROP TABLE IF EXISTS atualizacao"));
    exec(QStringLiteral("CREATE TABLE atualizacao (compilacao_atual_food varchar(20), compilacao_atual_store varchar(20), "
                        "caminho_servidor1_ftp varchar(200), caminho_servidor2_ftp varchar(200), compilacao_n_atual varchar(20))"));
    // The blanks around the first build number must be trimmed on reading, and the second address
    // is empty to show what happens to the one already in the settings.
    exec(QStringLiteral("INSERT INTO atualizacao VALUES (' 1.0.10.0 ', '1.0.9.0', 'ftp://repo/um/', '', '1.0.10.0')"));
    auto &e = pasta.endereco();
    // Nothing configured: the feature is off.
    EXPECT_FALSE(Verificar_Atualizacao(pasta.ini(), e, QStringLiteral("1.0.9.12")).configurado);
    e.WriteString(kSecaoIni, QStringLiteral("atualizacao_host"), s.host());
    e.WriteString(kSecaoIni, QStringLiteral("atualizacao_porta"), QString::number(s.porta()));
    e.WriteString(kSecaoIni, QStringLiteral("atualizacao_usuario"), s.usuario());
    e.WriteString(kSecaoIni, QStringLiteral("atualizacao_senha"), s.senha());
    e.WriteString(kSecaoIni, QStringLiteral("atualizacao_banco"), s.banco());
    // An address from before, which the empty caminho_servidor2_ftp must not overwrite; the first
    // address, which is filled, is written to servidor1_ftp.
    pasta.definir(QStringLiteral("servidor2_ftp"), QStringLiteral("ftp://antigo/dois/"));

    // 1.0.10.0 is newer than 1.0.9.12, though its digits "10100" are fewer than "10912".
    TResultadoAtualizacao r = Verificar_Atualizacao(pasta.ini(), e, QStringLiteral("1.0.9.12"));
    EXPECT_TRUE(r.lido) << r.erro.toStdString();
    EXPECT_TRUE(Variaveis().inicio.Atualizacao_Pendente);
    EXPECT_EQ(Variaveis().inicio.Compilacao_Nova, QStringLiteral("1.0.10.0"));
    EXPECT_EQ(Variaveis().inicio.Compilacao_Atual_Food, QStringLiteral("1.0.10.0"));
    EXPECT_EQ(pasta.ini().ReadString(kSecaoIni, QStringLiteral("servidor1_ftp"), {}), QStringLiteral("ftp://repo/um/"));
    EXPECT_EQ(pasta.ini().ReadString(kSecaoIni, QStringLiteral("servidor2_ftp"), {}), QStringLiteral("ftp://antigo/dois/"));

    // The build the user declined is not offered again; an older server build offers nothing.
    Reiniciar_Variaveis();
    pasta.definir(QStringLiteral("NAO_DESEJA_ATUALIZAR_COMPILACAO"), QStringLiteral("1.0.10.0"));
    Verificar_Atualizacao(pasta.ini(), e, QStringLiteral("1.0.9.12"));
    EXPECT_FALSE(Variaveis().inicio.Atualizacao_Pendente);
    // The result flags belong to the whole process. Without a reset before each call, a value from
    // the previous case could decide the next check.
    Reiniciar_Variaveis();
    Verificar_Atualizacao(pasta.ini(), e, QStringLiteral("1.0.11.0"));
    EXPECT_FALSE(Variaveis().inicio.Atualizacao_Pendente);
    EXPECT_TRUE(Variaveis().inicio.Compilacao_Nova.isEmpty());
    // With the automatic update switched off only the numbers and addresses are read.
    Reiniciar_Variaveis();
    // The refusal is taken back first, so that the switch alone explains why nothing is offered.
    pasta.definir(QStringLiteral("NAO_DESEJA_ATUALIZAR_COMPILACAO"), QStringLiteral("0"));
    pasta.definir(QStringLiteral("DESATIVAR_ATU_AUTO_"), QStringLiteral("1"));
    r = Verificar_Atualizacao(pasta.ini(), e, QStringLiteral("1.0.9.12"));
    EXPECT_TRUE(r.lido);
    EXPECT_FALSE(Variaveis().inicio.Atualizacao_Pendente);
    EXPECT_EQ(Variaveis().inicio.Compilacao_Atual_Store, QStringLiteral("1.0.9.0"));
    // A record that cannot be read is no error for the start-up.
    exec(QStringLiteral("UPDATE atualizacao SET compilacao_n_atual = 'x.1'"));
    // Switched on again, so the comparison is wanted and 'x.1' is the reason for the failure. The
    // result reports it as not read, and no exception reaches the caller.
    pasta.definir(QStringLiteral("DESATIVAR_ATU_AUTO_"), QStringLiteral("0"));
    Reiniciar_Variaveis();
    r = Verificar_Atualizacao(pasta.ini(), e, QStringLiteral("1.0.9.12"));
    EXPECT_FALSE(r.lido);
    EXPECT_FALSE(Variaveis().inicio.Atualizacao_Pendente);
    // This test has no fixture to tidy up after it, so it resets the process-wide variables
    // itself.
    Reiniciar_Variaveis();
}

