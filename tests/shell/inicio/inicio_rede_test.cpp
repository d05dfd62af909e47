// The network role chosen on the first start: this computer as the server, or a station of a
// Firebird server that must answer and be recorded as the store's server.

#include "shell/apoio/inicio_apoio.h"

#include "shell/banco/movimento.h"
#include "shell/inicio/rede_estacao.h"
#include "shell/inicio/unit_tela_servidor.h"
#include "support/firebird_servidor.h"

#include <QPushButton>
#include <QRadioButton>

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

TEST_F(Rede, EstacaoDeUmServidorFirebirdRegistrado) {
    ServidorFirebird servidor;
    ASSERT_TRUE(servidor.ativo()) << servidor.erro().toStdString();
    pasta.definir(QStringLiteral("usuario_banco"), servidor.usuario());
    pasta.definir(QStringLiteral("senha_banco"), servidor.senha());
    // The server's database (on this computer, at the program folder's path).
    prepararInstalacao();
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
