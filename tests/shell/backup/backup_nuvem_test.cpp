// Cloud backup and restore against a real FTP server on 127.0.0.1 and a real database file.

#include "shell/backup/backup_nuvem.h"
#include "shell/backup/cliente_ftp.h"
#include "shell/banco/dm2.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"
#include "shell/inicio/restauracao.h"
#include "support/banco_teste.h"
#include "support/firebird_servidor.h"
#include "support/pasta_teste.h"
#include "support/servidor_ftp.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kCnpj = QStringLiteral("12.345.678/0001-95");
const QString kArquivo = QStringLiteral("12345678000195.zip");

QByteArray lerArquivo(const QString &caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void gravarArquivo(const QString &caminho, const QByteArray &dados) {
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dados);
}

int portaFechada() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();  // nothing listens once the server goes out of scope
}

class BackupNuvemTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ftp.iniciado()) << ftp.erro().toStdString();
        configurar(ftp.porta());
        banco.pasta().definir(QStringLiteral("backup_senha_arquivo"), QStringLiteral("Senha do backup 1"));
        banco.pasta().definir(QStringLiteral("MARCA"), QStringLiteral("antes"));
        banco.pasta().endereco().WriteString(kSecaoIni, QStringLiteral("ip_nuvem"), QStringLiteral("10.0.0.1"));
        banco.executar(QStringLiteral("create table teste_backup (nome varchar(40))"));
        banco.executar(QStringLiteral("insert into teste_backup (nome) values ('antes')"));
    }

    void configurar(int porta) {
        banco.pasta().definir(QStringLiteral("ftp_endereco_HOST"), QStringLiteral("127.0.0.1"));
        banco.pasta().definir(QStringLiteral("ftp_endereco_PORT"), QString::number(porta));
        banco.pasta().definir(QStringLiteral("ftp_endereco_USER"), QStringLiteral("loja"));
        banco.pasta().definir(QStringLiteral("ftp_endereco_PASS"), QStringLiteral("ftp-segredo"));
    }

    QString remoto() const { return ftp.arquivo(QStringLiteral("www/backup_velkaro/") + kArquivo); }
    QString local(const QString &nome) { return banco.pasta().arquivo(QStringLiteral("Backup/") + nome); }
    bool marcado() { return QFile::exists(banco.pasta().arquivo(kMarcadorRestauracao)); }

    // Nothing of a restore was left behind: no marker, no extracted files.
    void nadaRestaurado() {
        EXPECT_FALSE(marcado());
        for (const char *n : {"banco.fdb", "endereco.ini", "ini_configuracoes.ini"})
            EXPECT_FALSE(QFile::exists(local(QString::fromLatin1(n)))) << n;
        EXPECT_EQ(banco.valor(QStringLiteral("select nome from teste_backup")), QStringLiteral("depois"));
    }

    ServidorFtpTeste ftp{QStringLiteral("loja"), QStringLiteral("ftp-segredo")};
    BancoTeste banco;
    TBackupNuvem backup{banco.dm().banco, kCnpj};
};

// The maker's hosting account is no built-in default: an installation names its own FTP account.
TEST(BackupNuvemNome, ContaFtpSemPadraoEmbutido) {
    PastaTeste pasta;
    EXPECT_TRUE(Ler_Configuracao_Ftp().usuario.isEmpty());
    EXPECT_TRUE(Ler_Configuracao_Ftp().senha.isEmpty());
    pasta.definir(QStringLiteral("ftp_endereco_USER"), QStringLiteral("loja42"));
    EXPECT_EQ(Ler_Configuracao_Ftp().usuario, QStringLiteral("loja42"));
}

TEST(BackupNuvemNome, ArquivoLevaSoOsDigitosDoCnpj) {
    EXPECT_EQ(Nome_Arquivo_Backup(kCnpj), kArquivo);
    EXPECT_EQ(Nome_Arquivo_Backup(QStringLiteral("12345678000195")), kArquivo);
    EXPECT_EQ(Nome_Arquivo_Backup(QStringLiteral(" ./- ")), QString());
}

TEST_F(BackupNuvemTest, BackupERestauracaoTrazemDeVoltaOsDadosAnteriores) {
    qint64 ultimoProgresso = 0;
    backup.definirProgresso([&](qint64 n) { ultimoProgresso = n; });
    banco.pasta().definir(QStringLiteral("backup_endereco_WEB"), QStringLiteral("web.exemplo.com.br"));
    const ResultadoBackup feito = backup.Fazer_Backup();
    ASSERT_TRUE(feito.ok) << feito.mensagem.toStdString();
    EXPECT_EQ(feito.mensagem, QStringLiteral("Operação concluída com êxito."));
    EXPECT_EQ(feito.link, QStringLiteral("https://web.exemplo.com.br/~loja/backup_velkaro/") + kArquivo);
    EXPECT_TRUE(QFile::exists(remoto()));
    EXPECT_FALSE(QFile::exists(remoto() + QStringLiteral(".part")));
    EXPECT_EQ(lerArquivo(remoto()), lerArquivo(local(kArquivo)));
    EXPECT_EQ(ultimoProgresso, QFileInfo(remoto()).size());
    // The archive is not readable without the password.
    EXPECT_FALSE(lerArquivo(remoto()).contains("Senha do backup 1"));
    EXPECT_FALSE(lerArquivo(remoto()).contains("ftp-segredo"));
    // The connection stayed open through the copy.
    ASSERT_TRUE(banco.dm().banco.Connected());

    banco.executar(QStringLiteral("update teste_backup set nome = 'depois'"));
    banco.pasta().definir(QStringLiteral("MARCA"), QStringLiteral("depois"));

    const ResultadoBackup restaurado = backup.Iniciar_Restauracao();
    ASSERT_TRUE(restaurado.ok) << restaurado.mensagem.toStdString();
    EXPECT_EQ(restaurado.mensagem,
              QStringLiteral("Operação concluída.\n\nAbra o programa novamente para carregar o novo banco de dados."));
    EXPECT_TRUE(marcado());
    EXPECT_EQ(QFile::permissions(local(QStringLiteral("ini_configuracoes.ini"))) & (QFile::ReadOther | QFile::ReadGroup),
              QFile::Permissions());
    // Until the next start the current data stay in use.
    EXPECT_EQ(banco.valor(QStringLiteral("select nome from teste_backup")), QStringLiteral("depois"));

    // The next start.
    banco.dm().banco.Close();
    const TResultadoRestauracao troca = Restaurar_Backup_Pendente();
    ASSERT_TRUE(troca.restaurado) << troca.mensagem.toStdString();
    banco.dm().banco.Open();
    EXPECT_EQ(banco.valor(QStringLiteral("select nome from teste_backup")), QStringLiteral("antes"));
    TIniFile ini(Arquivo_Ini_Configuracoes());
    EXPECT_EQ(ini.ReadString(kSecaoIni, QStringLiteral("MARCA"), QString()), QStringLiteral("antes"));
    TIniFile endereco(Arquivo_Ini_Endereco());
    EXPECT_EQ(endereco.ReadString(kSecaoIni, QStringLiteral("ip_nuvem"), QString()), QStringLiteral("10.0.0.1"));
    EXPECT_FALSE(marcado());
    const QStringList guardados = QDir(banco.pasta().caminho())
                                      .entryList({QStringLiteral("banco_*.fdb"), QStringLiteral("velkarofood_*.ini"),
                                                  QStringLiteral("endereco_*.ini")});
    EXPECT_EQ(guardados.size(), 3) << guardados.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(Restaurar_Backup_Pendente().pendente) << "the marker is used once";
}

TEST_F(BackupNuvemTest, SegundoBackupSubstituiAsDuasCopias) {
    ASSERT_TRUE(backup.Fazer_Backup().ok);
    const QByteArray primeiro = lerArquivo(remoto());
    banco.executar(QStringLiteral("insert into teste_backup (nome) values ('outro')"));
    ASSERT_TRUE(backup.Fazer_Backup().ok);
    EXPECT_NE(lerArquivo(remoto()), primeiro);
    EXPECT_EQ(lerArquivo(remoto()), lerArquivo(local(kArquivo)));
}

TEST_F(BackupNuvemTest, SemSenhaDoArquivoNadaEEnviado) {
    banco.pasta().definir(QStringLiteral("backup_senha_arquivo"), QString());
    const ResultadoBackup r = backup.Fazer_Backup();
    EXPECT_FALSE(r.ok);
    // No settings screen has the box: the message names the file, its section and the key.
    EXPECT_TRUE(r.mensagem.startsWith(QStringLiteral("Informe a senha do arquivo de backup"))) << r.mensagem.toStdString();
    for (const QString &t : {QDir::toNativeSeparators(Arquivo_Ini_Configuracoes()), QStringLiteral("[velkarofood]"),
                             QStringLiteral("backup_senha_arquivo=")})
        EXPECT_TRUE(r.mensagem.contains(t)) << t.toStdString() << "\n" << r.mensagem.toStdString();
    EXPECT_FALSE(r.mensagem.contains(QStringLiteral("nas configurações"))) << r.mensagem.toStdString();
    EXPECT_FALSE(QFile::exists(remoto()));
}

TEST_F(BackupNuvemTest, SenhaErradaNaoRestauraNada) {
    ASSERT_TRUE(backup.Fazer_Backup().ok);
    const QByteArray arquivoLocal = lerArquivo(local(kArquivo));
    banco.executar(QStringLiteral("update teste_backup set nome = 'depois'"));
    banco.pasta().definir(QStringLiteral("backup_senha_arquivo"), QStringLiteral("outra senha"));
    const ResultadoBackup r = backup.Iniciar_Restauracao();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.mensagem.startsWith(QStringLiteral("Senha do arquivo de backup incorreta."))) << r.mensagem.toStdString();
    nadaRestaurado();
    EXPECT_EQ(lerArquivo(local(kArquivo)), arquivoLocal);
}

TEST_F(BackupNuvemTest, ServidorInalcancavelNaoRestauraOArquivoLocalAntigo) {
    ASSERT_TRUE(backup.Fazer_Backup().ok);  // a local archive from an earlier backup
    banco.executar(QStringLiteral("update teste_backup set nome = 'depois'"));
    configurar(portaFechada());
    const ResultadoBackup r = backup.Iniciar_Restauracao();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.mensagem.startsWith(QStringLiteral("Não foi possível baixar o backup do servidor 127.0.0.1:")))
        << r.mensagem.toStdString();
    EXPECT_TRUE(r.mensagem.contains(QStringLiteral("O servidor FTP não respondeu: confira ftp_endereco_HOST e ftp_endereco_PORT")))
        << r.mensagem.toStdString();
    // The library's own words come last, after what the program says.
    EXPECT_TRUE(r.mensagem.contains(QStringLiteral("Nada foi alterado.\n\nDetalhe: "))) << r.mensagem.toStdString();
    EXPECT_FALSE(r.mensagem.contains(QStringLiteral("ftp-segredo")));
    nadaRestaurado();

    const ResultadoBackup envio = backup.Fazer_Backup();
    EXPECT_FALSE(envio.ok);
    EXPECT_TRUE(envio.mensagem.contains(QStringLiteral("não foi enviado"))) << envio.mensagem.toStdString();
    EXPECT_TRUE(banco.dm().banco.Connected());
}

TEST_F(BackupNuvemTest, ArquivoDanificadoNaNuvemNaoRestauraNada) {
    ASSERT_TRUE(backup.Fazer_Backup().ok);
    const QByteArray bom = lerArquivo(remoto());
    banco.executar(QStringLiteral("update teste_backup set nome = 'depois'"));
    QByteArray trocado = bom;
    trocado[trocado.size() / 2] = static_cast<char>(trocado[trocado.size() / 2] ^ 0x5a);
    const QList<QByteArray> casos{QByteArray("isto não é um zip"), bom.left(bom.size() / 2), trocado};
    for (const QByteArray &conteudo : casos) {
        gravarArquivo(remoto(), conteudo);
        const ResultadoBackup r = backup.Iniciar_Restauracao();
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.mensagem.contains(QStringLiteral("danificado")) || r.mensagem.contains(QStringLiteral("Senha")))
            << r.mensagem.toStdString();
        nadaRestaurado();
    }
}

TEST(BackupNuvemServidor, ConsistentCopyOfADatabaseOnAFirebirdServer) {
    ServidorFirebird servidor;
    ASSERT_TRUE(servidor.ativo()) << servidor.erro().toStdString();
    PastaTeste pasta;
    pasta.definir(QStringLiteral("senha_banco"), servidor.senha());
    const EnderecoBanco e = servidor.endereco(QStringLiteral("banco.fdb"));
    Criar_Banco_Completo(e, servidor.usuario(), servidor.senha());
    TBancoLocal banco;
    banco.SetEndereco(e);
    banco.SetLogin(servidor.usuario(), servidor.senha());
    banco.Open();
    QSqlQuery q(banco.conexao());
    ASSERT_TRUE(q.exec(QStringLiteral("create table teste_backup (nome varchar(40))")));
    ASSERT_TRUE(q.exec(QStringLiteral("insert into teste_backup (nome) values ('no servidor')")));

    const QString copia = pasta.arquivo(QStringLiteral("copia.fdb"));
    FalhaServicoFirebird falha;
    ASSERT_TRUE(Copiar_Banco_Consistente(banco, copia, falha)) << falha.texto.toStdString();
    EXPECT_TRUE(banco.Connected());
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("copia_servidor"));
        c.setDatabaseName(copia);
        c.setUserName(QStringLiteral("SYSDBA"));
        ASSERT_TRUE(c.open()) << c.lastError().text().toStdString();
        QSqlQuery l(c);
        ASSERT_TRUE(l.exec(QStringLiteral("select nome from teste_backup")) && l.next());
        EXPECT_EQ(l.value(0).toString(), QStringLiteral("no servidor"));
        c.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("copia_servidor"));

    // The copy goes with the connection's own login.
    banco.SetLogin(servidor.usuario(), QStringLiteral("errada"));
    EXPECT_FALSE(Copiar_Banco_Consistente(banco, copia, falha));
    EXPECT_EQ(falha.tipo, FalhaServicoFirebird::Login) << falha.texto.toStdString();
    EXPECT_FALSE(falha.texto.isEmpty());
    EXPECT_FALSE(falha.texto.contains(servidor.senha()));
    EXPECT_TRUE(banco.Connected());
}

// Another workstation saves while the server streams the backup: its sale is in the database
// afterwards, and the copy holds the data of the moment the backup began, whole.
TEST(BackupNuvemServidor, VendaDeOutraEstacaoDuranteOBackupNaoSePerde) {
    BancoServidorTeste banco(QStringLiteral("backup.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    TBancoLocal &local = banco.dm().banco;
    QTemporaryDir pasta;
    {
        QSqlDatabase outra = local.Nova_Conexao(QStringLiteral("outra_estacao"));
        const auto vender = [&](const QString &nome) {
            QSqlQuery q(outra);
            q.prepare(QStringLiteral("insert into bairros (bairro, codigo, valor) values (?, '1', 5)"));
            q.addBindValue(nome);
            return q.exec();
        };
        ASSERT_TRUE(vender(QStringLiteral("Antes")));
        FalhaServicoFirebird falha;
        int vendas = 0;
        const QString fbk = pasta.filePath(QStringLiteral("banco.fbk"));
        ASSERT_TRUE(Backup_Pelo_Servico(local.DatabaseName(), local.Usuario(), local.Senha(), fbk, falha, [&](qint64) {
            if (vendas == 0 && vender(QStringLiteral("Durante"))) ++vendas;
        })) << falha.texto.toStdString();
        EXPECT_EQ(vendas, 1);
        ASSERT_TRUE(Restaurar_Pelo_Servico(fbk, pasta.filePath(QStringLiteral("copia.fdb")), QStringLiteral("SYSDBA"), falha))
            << falha.texto.toStdString();
        QSqlQuery viva(outra);
        ASSERT_TRUE(viva.exec(QStringLiteral("select count(*) from bairros where bairro in ('Antes', 'Durante')")) && viva.next());
        EXPECT_EQ(viva.value(0).toInt(), 2);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("outra_estacao"));
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("copia_estacoes"));
        c.setDatabaseName(pasta.filePath(QStringLiteral("copia.fdb")));
        c.setUserName(QStringLiteral("SYSDBA"));
        ASSERT_TRUE(c.open()) << c.lastError().text().toStdString();
        QSqlQuery l(c);
        ASSERT_TRUE(l.exec(QStringLiteral("select bairro from bairros")));
        QStringList nomes;
        while (l.next()) nomes << l.value(0).toString().trimmed();
        EXPECT_EQ(nomes, QStringList{QStringLiteral("Antes")});
        c.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("copia_estacoes"));
}

// What the engine and the FTP server say reaches the operator after the program's own words,
// which name the way on; no password in any of them.
TEST_F(BackupNuvemTest, FalhasDizemEmPortuguesOQueFazerEDepoisAsPalavrasDoServidor) {
    banco.pasta().definir(QStringLiteral("ftp_endereco_PASS"), QStringLiteral("senha-errada"));
    const ResultadoBackup negado = backup.Fazer_Backup();
    EXPECT_FALSE(negado.ok);
    const QString &m = negado.mensagem;
    EXPECT_TRUE(m.startsWith(QStringLiteral("O backup foi gravado neste computador, mas não foi enviado à nuvem.\n"
                                            "Não foi possível enviar o backup ao servidor 127.0.0.1:")))
        << m.toStdString();
    const qsizetype conta = m.indexOf(QStringLiteral("O servidor FTP recusou o usuário ou a senha: confira ftp_endereco_USER e ftp_endereco_PASS"));
    const qsizetype resposta = m.indexOf(QStringLiteral("\n\nResposta do servidor FTP: 530 "));
    EXPECT_GT(conta, 0) << m.toStdString();
    EXPECT_GT(resposta, conta) << m.toStdString();
    EXPECT_TRUE(m.contains(QDir::toNativeSeparators(Arquivo_Ini_Configuracoes()))) << m.toStdString();
    EXPECT_FALSE(m.contains(QStringLiteral("senha-errada")));
    EXPECT_FALSE(m.contains(QStringLiteral("Access denied")));  // the library's words are not the server's

    // The engine: a database file that is not there.
    TBancoLocal perdido;
    perdido.SetDatabaseName(banco.pasta().arquivo(QStringLiteral("nao-existe.fdb")));
    TBackupNuvem semBanco(perdido, kCnpj);
    banco.pasta().definir(QStringLiteral("ftp_endereco_PASS"), QStringLiteral("ftp-segredo"));
    const ResultadoBackup copia = semBanco.Fazer_Backup();
    EXPECT_FALSE(copia.ok);
    EXPECT_TRUE(copia.mensagem.startsWith(QStringLiteral("Não foi possível copiar o banco de dados para o backup. Faça o backup de novo;")))
        << copia.mensagem.toStdString();
    const qsizetype motor = copia.mensagem.indexOf(QStringLiteral("\n\nMensagem do banco de dados: "));
    EXPECT_GT(motor, copia.mensagem.indexOf(QStringLiteral("Nada foi enviado."))) << copia.mensagem.toStdString();
    EXPECT_TRUE(copia.mensagem.contains(QStringLiteral("nao-existe.fdb"))) << copia.mensagem.toStdString();
    EXPECT_FALSE(copia.mensagem.contains(QStringLiteral("gbak")));
    EXPECT_FALSE(QFile::exists(remoto()));
}

TEST(BackupNuvemTls, ServerOfferingTlsIsSpokenToOverTlsAndAnUntrustedCertificateStopsTheTransfer) {
    // A self-signed certificate no system trusts: the client must take up the server's TLS
    // offer and then refuse it, never fall back to sending the login in clear.
    QTemporaryDir certs;
    const QString cert = certs.filePath(QStringLiteral("cert.pem")), chave = certs.filePath(QStringLiteral("chave.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                                              QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                                              QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                                              QStringLiteral("-keyout"), chave, QStringLiteral("-out"), cert});
    ASSERT_TRUE(openssl.waitForFinished(60000) && openssl.exitCode() == 0) << openssl.readAllStandardError().toStdString();
    ServidorFtpTeste tls(QStringLiteral("loja"), QStringLiteral("ftp-segredo"), cert, chave);
    ASSERT_TRUE(tls.iniciado()) << tls.erro().toStdString();
    PastaTeste pasta;
    QFile local(pasta.arquivo(QStringLiteral("a.zip")));
    ASSERT_TRUE(local.open(QIODevice::WriteOnly));
    local.write("conteudo");
    local.close();
    ConfiguracaoFtp cfg;
    cfg.host = QStringLiteral("127.0.0.1");
    cfg.porta = tls.porta();
    cfg.usuario = QStringLiteral("loja");
    cfg.senha = QStringLiteral("ftp-segredo");
    TClienteFtp ftp(cfg);
    const ResultadoFtp r = ftp.Enviar(local.fileName(), QStringLiteral("/www/backup_velkaro/a.zip"));
    EXPECT_EQ(r.situacao, ResultadoFtp::Falha);
    EXPECT_FALSE(r.erro.isEmpty());
    EXPECT_FALSE(QFile::exists(tls.arquivo(QStringLiteral("www/backup_velkaro/a.zip"))));
}

TEST_F(BackupNuvemTest, SemArquivoNaNuvem) {
    const ResultadoBackup r = backup.Iniciar_Restauracao();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensagem, QStringLiteral("Não existe arquivo de backup na nuvem."));
    EXPECT_TRUE(r.arquivoInexistente);
    EXPECT_FALSE(marcado());
}

}  // namespace

// ---- the screen

#include "shell/backup/unit_backup_restore.h"
#include "support/dialogos_teste.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

class BackupTelaTest : public BackupNuvemTest {
protected:
    void SetUp() override {
        BackupNuvemTest::SetUp();
        dialogosTeste().limpar();
        tela.var_empresa_CNPJ = kCnpj;
        tela.Mostrar_Link = [this](const QString &l) { link = l; };
        tela.Encerrar_Programa = [this] { ++encerramentos; };
        tela.show();
    }
    void TearDown() override { Tform_backup_restore::Pedir_Permissao = nullptr; }

    Tform_backup_restore tela{nullptr, &banco.dm()};
    QString link;
    int encerramentos = 0;
    QStringList pedidos;
};

TEST_F(BackupTelaTest, StationIsRefusedForBothOperations) {
    Tform_backup_restore::Pedir_Permissao = [this](const QString &c) {
        pedidos << c;
        return true;
    };
    tela.Papel_Rede = QStringLiteral("0");
    QTest::mouseClick(tela.bt_backup, Qt::LeftButton);
    QTest::mouseClick(tela.bt_restaurar, Qt::LeftButton);
    EXPECT_EQ(dialogosTeste().textos(), QStringList(2, QStringLiteral("Operação só pode ser executada pelo servidor.")));
    EXPECT_TRUE(pedidos.isEmpty());
    EXPECT_FALSE(QFile::exists(remoto()));
    EXPECT_FALSE(QFile::exists(local(kArquivo)));
}

TEST_F(BackupTelaTest, BothOperationsNeedTheAdministratorsAuthorisation) {
    QTest::mouseClick(tela.bt_backup, Qt::LeftButton);  // no permission prompt available
    EXPECT_FALSE(QFile::exists(local(kArquivo)));
    Tform_backup_restore::Pedir_Permissao = [this](const QString &c) {
        pedidos << c;
        return false;
    };
    QTest::mouseClick(tela.bt_backup, Qt::LeftButton);
    QTest::mouseClick(tela.bt_restaurar, Qt::LeftButton);
    EXPECT_EQ(pedidos, (QStringList{QStringLiteral("99."), QStringLiteral("99.")}));
    EXPECT_FALSE(QFile::exists(remoto()));
    EXPECT_FALSE(QFile::exists(local(kArquivo)));
    EXPECT_FALSE(marcado());
}

TEST_F(BackupTelaTest, BackupThenRestoreThroughTheButtons) {
    Tform_backup_restore::Pedir_Permissao = [](const QString &) { return true; };
    banco.pasta().definir(QStringLiteral("backup_endereco_WEB"), QStringLiteral("web.exemplo.com.br"));
    QTest::mouseClick(tela.bt_backup, Qt::LeftButton);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Operação concluída com êxito."))) << dialogosTeste().textos().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(link.endsWith(QStringLiteral("/backup_velkaro/12345678000195.zip"))) << link.toStdString();
    EXPECT_TRUE(QFile::exists(remoto()));
    EXPECT_TRUE(tela.bt_backup->isEnabled() && tela.bt_restaurar->isEnabled() && tela.bt_fechar->isEnabled());
    EXPECT_EQ(tela.lb_encerramento->text(), QStringLiteral("Backup / Restore (nuvem)"));
    EXPECT_EQ(encerramentos, 0);

    QTest::mouseClick(tela.bt_restaurar, Qt::LeftButton);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Abra o programa novamente para carregar o novo banco de dados.")));
    EXPECT_TRUE(marcado());
    EXPECT_EQ(encerramentos, 1);
    QTest::mouseClick(tela.bt_fechar, Qt::LeftButton);
    EXPECT_FALSE(tela.isVisible());
}

}  // namespace
