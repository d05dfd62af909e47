// The network role chosen on the first start: this computer as the server, publishing its
// database by name in the Firebird server's alias file, or a station of a Firebird server that must
// answer, publish the name and be recorded as the store's server.

#include "shell/inicio/apoio_arquivos.h"
#include "shell/apoio/inicio_apoio.h"

#include "shell/banco/movimento.h"
#include "shell/inicio/rede_estacao.h"
#include "shell/inicio/unit_tela_servidor.h"
#include "support/firebird_servidor.h"

#include <QPushButton>
#include <QRadioButton>

#include <sys/stat.h>
#include <unistd.h>

namespace {
class Rede : public InicioTeste {
protected:
    bool existe(const char *nome) { return QFile::exists(pasta.arquivo(QString::fromLatin1(nome))); }
    QString ini(const char *chave) { return pasta.ini().ReadString(kSecaoIni, QString::fromLatin1(chave), QStringLiteral("?")); }
};
} // namespace

TEST_F(Rede, ServidorNumaInstalacaoNovaTemSeuBancoEMarcador) {
    Variaveis().inicio.Instalacao_Nova = true;
    pasta.definir(QStringLiteral("ip_servidor"), QStringLiteral("10.0.0.9"));
    marcar(QStringLiteral("config_est.bin"));
    TArmazemMovimento a;
    Tform_tela_servidor tela(a);
    tela.show();
    EXPECT_TRUE(tela.op_servidor->isChecked());  // Papel_Rede "1" by default
    // A new shop reads where its edition is chosen, whole, above the buttons.
    EXPECT_TRUE(tela.lb_edicao->isVisible());
    EXPECT_TRUE(tela.lb_edicao->text().contains(QStringLiteral("aba \"Banco de dados e Outros\", \"Software:\"")));
    EXPECT_LE(tela.lb_edicao->geometry().bottom(), tela.bt_confirmar->geometry().top());
    EXPECT_GE(tela.lb_edicao->height(), tela.lb_edicao->heightForWidth(tela.lb_edicao->width()));
    tela.bt_confirmar->click();
    EXPECT_EQ(tela.result(), QDialog::Accepted);
    EXPECT_TRUE(existe("banco.fdb"));
    EXPECT_TRUE(existe("config_srv.bin"));
    EXPECT_FALSE(existe("config_est.bin"));
    EXPECT_EQ(ini("ip_servidor"), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(ini("PAPEL_REDE"), QStringLiteral("1"));
    EXPECT_TRUE(a.E_Servidor());
}

TEST_F(Rede, EstacaoSemServidorQueRespondaNadaGrava) {
    TArmazemMovimento a;
    Variaveis().principal.Papel_Rede = QStringLiteral("0");
    Tform_tela_servidor tela(a);
    tela.PerguntarIp = [] { return QStringLiteral("192.0.2.1"); };
    tela.show();
    EXPECT_TRUE(tela.op_estacao->isChecked());
    tela.bt_confirmar->click();
    EXPECT_TRUE(tela.isVisible());  // stays on the screen
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Não foi possível conectar com servidor em: 192.0.2.1")));
    EXPECT_FALSE(existe("config_est.bin"));
    EXPECT_EQ(ini("ip_servidor"), QStringLiteral("?"));
}

namespace {
const QByteArray kAliasSistema = "# the package's own lines\n"
                                 "security.db = $(dir_secDb)/security3.fdb\n"
                                 "{\n"
                                 "\tRemoteAccess = false\n"
                                 "\tvelkarofood = nothing of ours\n"
                                 "}\n"
                                 "estoque = /srv/estoque.fdb\n";
} // namespace

// Only our alias line is written: appended when absent, replaced when present (also with other
// spelling of the name), a line inside another database's block left alone; the same call again
// changes nothing; owner, group and mode stay.
TEST_F(Rede, AliasGravadoSemTocarAsOutrasLinhas) {
    const QString arquivo = pasta.arquivo(QStringLiteral("databases.conf"));
    gravarArquivo(arquivo, kAliasSistema);
    ASSERT_EQ(::chown(QFile::encodeName(arquivo).constData(), 4321, 8765), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(arquivo).constData(), 0640), 0);
    QString erro;
    ASSERT_TRUE(Gravar_Alias_Firebird(arquivo, QStringLiteral("velkarofood"), QStringLiteral("/srv/loja dois/banco.fdb"), &erro))
        << erro.toStdString();
    const QByteArray primeiro = kAliasSistema + "velkarofood = \"/srv/loja dois/banco.fdb\"\n";
    EXPECT_EQ(lerArquivo(arquivo), primeiro);
    ASSERT_TRUE(Gravar_Alias_Firebird(arquivo, QStringLiteral("velkarofood"), QStringLiteral("/srv/loja dois/banco.fdb"), &erro));
    EXPECT_EQ(lerArquivo(arquivo), primeiro);

    gravarArquivo(arquivo, "a = /x.fdb\r\n  VelkaroFood=/old/banco.fdb\r\nb = /y.fdb");
    ASSERT_TRUE(Gravar_Alias_Firebird(arquivo, QStringLiteral("velkarofood"), QStringLiteral("/srv/banco.fdb"), &erro));
    EXPECT_EQ(lerArquivo(arquivo), QByteArray("a = /x.fdb\r\nvelkarofood = \"/srv/banco.fdb\"\r\nb = /y.fdb"));
    ASSERT_TRUE(Gravar_Alias_Firebird(arquivo, QStringLiteral("loja2"), QStringLiteral("/srv/loja2.fdb"), &erro));
    EXPECT_EQ(lerArquivo(arquivo),
              QByteArray("a = /x.fdb\r\nvelkarofood = \"/srv/banco.fdb\"\r\nb = /y.fdb\nloja2 = \"/srv/loja2.fdb\"\n"));

    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(arquivo).constData(), &info), 0);
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 8765u);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// Names and paths that would change what the server reads are refused, the file untouched.
TEST_F(Rede, AliasOuCaminhoImproprioRecusado) {
    const QString arquivo = pasta.arquivo(QStringLiteral("databases.conf"));
    gravarArquivo(arquivo, kAliasSistema);
    const struct {
        const char *alias;
        const char *caminho;
    } casos[] = {
        {"velkaro food", "/srv/banco.fdb"}, {"x\nsecurity.db", "/srv/banco.fdb"}, {"", "/srv/banco.fdb"},
        {"1loja", "/srv/banco.fdb"},        {"velkarofood", "banco.fdb"},         {"velkarofood", "/srv/a\"b.fdb"},
        {"velkarofood", "/srv/a\nestoque = /etc/shadow"}, {"velkarofood", "$(root)/banco.fdb"}, {"velkarofood", "/srv/a#b.fdb"},
        {"velkarofood", "/srv/../etc/banco.fdb"}, {"velkarofood", "/srv/{banco}.fdb"}, {"velkarofood", "c:\\sistema\\banco.fdb"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.alias) + " | " + c.caminho);
        QString erro;
        EXPECT_FALSE(Gravar_Alias_Firebird(arquivo, QString::fromUtf8(c.alias), QString::fromUtf8(c.caminho), &erro));
        EXPECT_FALSE(erro.isEmpty());
    }
    EXPECT_EQ(lerArquivo(arquivo), kAliasSistema);
}

// The server role publishes its database; a file it cannot write is told with the line to add by
// hand, and the role is still recorded; without the server package (no file) nothing is said.
TEST_F(Rede, ServidorPublicaOBancoOuDizComoPublicar) {
    Variaveis().inicio.Instalacao_Nova = true;
    const QString arquivo = pasta.arquivo(QStringLiteral("databases.conf"));
    {
        TArmazemMovimento a;
        ASSERT_TRUE(Registrar_Servidor(a));
        EXPECT_TRUE(dialogosTeste().textos().isEmpty()) << dialogosTeste().textos().join('\n').toStdString();
        EXPECT_FALSE(QFile::exists(arquivo));
    }
    gravarArquivo(arquivo, kAliasSistema);
    {
        TArmazemMovimento a;
        ASSERT_TRUE(Registrar_Servidor(a));
        EXPECT_EQ(lerArquivo(arquivo), kAliasSistema + "velkarofood = \"" + QFile::encodeName(pasta.arquivo(QStringLiteral("banco.fdb"))) + "\"\n");
    }
    // A folder where the file should be: it cannot be read or written, whoever runs the program.
    const QString pastaNoLugar = pasta.arquivo(QStringLiteral("conf_pasta"));
    ASSERT_TRUE(QDir().mkpath(pastaNoLugar));
    pasta.definir(QStringLiteral("arquivo_alias_firebird"), pastaNoLugar);
    TArmazemMovimento a;
    ASSERT_TRUE(Registrar_Servidor(a));
    EXPECT_TRUE(existe("config_srv.bin"));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("As estações não poderão acessar o banco de dados deste servidor pelo nome \"velkarofood\"")));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Acrescente ao arquivo %1, como root, a linha:\nvelkarofood = \"%2\"")
                                          .arg(pastaNoLugar, pasta.arquivo(QStringLiteral("banco.fdb")))))
        << dialogosTeste().textos().join('\n').toStdString();
}

// The store's server computer takes the server role in its program folder, publishing its
// database in the Firebird server's alias file; a station in a second program folder reaches that
// database by the published name, never by a path of its own folder.
TEST_F(Rede, EstacaoAlcancaOBancoDoServidorPeloNomePublicado) {
    ServidorFirebird servidor;
    ASSERT_TRUE(servidor.ativo()) << servidor.erro().toStdString();
    gravarArquivo(servidor.arquivoAlias(), "# private server\n");
    pasta.definir(QStringLiteral("arquivo_alias_firebird"), servidor.arquivoAlias());
    Variaveis().inicio.Instalacao_Nova = true;
    {
        TArmazemMovimento a;
        Tform_tela_servidor tela(a);
        tela.show();
        ASSERT_TRUE(tela.op_servidor->isChecked());
        tela.bt_confirmar->click();
        ASSERT_EQ(tela.result(), QDialog::Accepted) << dialogosTeste().textos().join('\n').toStdString();
        a.Fechar();
    }
    const QString bancoServidor = pasta.arquivo(QStringLiteral("banco.fdb"));
    EXPECT_EQ(lerArquivo(servidor.arquivoAlias()), "# private server\nvelkarofood = \"" + QFile::encodeName(bancoServidor) + "\"\n");
    Variaveis().inicio.Instalacao_Nova = false;
    // The server reloads its alias file only when the file's time moved by a whole second since it
    // last read it; both writes above may fall within one second.
    {
        QFile alias(servidor.arquivoAlias());
        ASSERT_TRUE(alias.open(QIODevice::ReadWrite));
        ASSERT_TRUE(alias.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    }

    PastaTeste estacao;
    estacao.definir(QStringLiteral("usuario_banco"), servidor.usuario());
    estacao.definir(QStringLiteral("senha_banco"), servidor.senha());
    {
        TArmazemMovimento a;
        ASSERT_TRUE(Registrar_Estacao(a, servidor.ipServidor())) << dialogosTeste().textos().join('\n').toStdString();
        EXPECT_TRUE(a.E_Servidor());
    }
    EXPECT_TRUE(QFile::exists(estacao.arquivo(QStringLiteral("config_est.bin"))));
    EXPECT_EQ(estacao.ini().ReadString(kSecaoIni, QStringLiteral("ip_servidor"), {}), servidor.ipServidor());
    // The station's start-up goes through the server by the name.
    ASSERT_TRUE(criar()) << dialogosTeste().textos().join('\n').toStdString();
    EXPECT_EQ(Variaveis().principal.Papel_Rede, QStringLiteral("0"));
    EXPECT_TRUE(dm->banco.Connected());
    EXPECT_EQ(dm->banco.DatabaseName(), servidor.ipServidor() + QStringLiteral(":velkarofood"));
    EXPECT_FALSE(QFile::exists(estacao.arquivo(QStringLiteral("banco.fdb"))));
}

// A server that answers and refuses the station (its login, a name it does not publish) is one
// the program could not connect to: said so, not as a lost connection, and the network set-up is
// offered as for a server that does not answer.
TEST_F(Rede, ServidorQueRecusaAEstacaoOfereceAConfiguracaoDeRede) {
    ServidorFirebird servidor;
    ASSERT_TRUE(servidor.ativo()) << servidor.erro().toStdString();
    prepararInstalacao();
    ASSERT_TRUE(Gravar_Alias_Firebird(servidor.arquivoAlias(), QStringLiteral("velkarofood"), pasta.arquivo(QStringLiteral("banco.fdb")), nullptr));
    const struct {
        const char *caso, *senha, *alias, *motivo;
    } casos[] = {
        {"senha", "errada", "velkarofood", "O servidor recusou o usuário e a senha do banco de dados."},
        {"nome", nullptr, "outraloja", "O servidor não publica o banco de dados \"outraloja\"."},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        dialogosTeste().limpar();
        pasta.definir(QStringLiteral("ip_servidor"), servidor.ipServidor());
        pasta.definir(QStringLiteral("PAPEL_REDE"), QStringLiteral("0"));
        pasta.definir(QStringLiteral("usuario_banco"), servidor.usuario());
        pasta.definir(QStringLiteral("senha_banco"), c.senha ? QString::fromLatin1(c.senha) : servidor.senha());
        pasta.definir(QStringLiteral("alias_banco"), QString::fromLatin1(c.alias));
        QFile::remove(pasta.arquivo(QStringLiteral("config_srv.bin")));
        marcar(QStringLiteral("config_est.bin"));
        int configuracoes = 0;
        TServicosInicio s;
        s.Configurar_Rede = [&] {
            ++configuracoes;
            return true;
        };
        dialogosTeste().responder(true);
        dialogosTeste().responder(false);
        EXPECT_FALSE(criar(s));
        EXPECT_EQ(configuracoes, 1);
        const QString texto = dialogosTeste().textos().join('\n');
        EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Não foi possível conectar ao servidor %1.\n%2\n")
                                              .arg(servidor.ipServidor(), QString::fromUtf8(c.motivo))))
            << texto.toStdString();
        EXPECT_TRUE(texto.endsWith(QStringLiteral(".\n\nDeseja iniciar o assisente de configuração de rede?"))) << texto.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("perdida"))) << texto.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("O programa será encerrado."))) << texto.toStdString();
        EXPECT_FALSE(dm->banco.Connected());
        principal.reset();
        Liberar_Queries();
        DM2 = nullptr;
        dm.reset();
    }
}

TEST_F(Rede, EstacaoDeUmServidorFirebirdRegistrado) {
    ServidorFirebird servidor;
    ASSERT_TRUE(servidor.ativo()) << servidor.erro().toStdString();
    pasta.definir(QStringLiteral("usuario_banco"), servidor.usuario());
    pasta.definir(QStringLiteral("senha_banco"), servidor.senha());
    // The server's database (on this computer, at the program folder's path), published.
    prepararInstalacao();
    ASSERT_TRUE(Gravar_Alias_Firebird(servidor.arquivoAlias(), Alias_Banco(), pasta.arquivo(QStringLiteral("banco.fdb")), nullptr));
    TArmazemMovimento a;
    EXPECT_FALSE(Registrar_Estacao(a, servidor.ipServidor()));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Computador \"%1\" não esta registrado como um servidor.").arg(servidor.ipServidor())));
    EXPECT_FALSE(existe("config_est.bin"));
    a.Marcar_Papel(true);
    a.Fechar();
    ASSERT_TRUE(Registrar_Estacao(a, servidor.ipServidor())) << dialogosTeste().textos().join('\n').toStdString();
    EXPECT_TRUE(existe("config_est.bin"));
    EXPECT_FALSE(existe("config_srv.bin"));
    EXPECT_EQ(ini("ip_servidor"), servidor.ipServidor());
    EXPECT_EQ(ini("PAPEL_REDE"), QStringLiteral("0"));
    EXPECT_EQ(Variaveis().principal.Papel_Rede, QStringLiteral("0"));
    a.Fechar();
    // The station's start-up then goes through the server.
    ASSERT_TRUE(criar()) << dialogosTeste().textos().join('\n').toStdString();
    EXPECT_EQ(Variaveis().principal.Papel_Rede, QStringLiteral("0"));
    EXPECT_TRUE(dm->banco.Connected());
    EXPECT_TRUE(dm->banco.DatabaseName().startsWith(QStringLiteral("127.0.0.1/")));
}
