// A store with stations set up as its staff would: the settings file written before the first
// start, a Firebird server on the computer, a second store tried on the same computer, and stations
// of one computer in two program folders.

#include "shell/inicio/apoio_arquivos.h"
#include "shell/apoio/inicio_apoio.h"

#include "sales/reserva_fechamento.h"
#include "shell/banco/movimento.h"
#include "shell/comum/estacao_reserva.h"
#include "shell/inicio/rede_estacao.h"
#include "shell/inicio/unit_tela_servidor.h"
#include "support/base/prazo_teste.h"
#include "support/firebird_servidor.h"
#include "support/janelas_teste.h"
#include "support/segunda_estacao.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <optional>

#include <unistd.h>

namespace {


// The server reads its alias file again only when the file's time moved by a whole second.
void adiantarAlias(const QString &arquivo) {
    QFile alias(arquivo);
    ASSERT_TRUE(alias.open(QIODevice::ReadWrite));
    static int passo = 5;
    passo += 5;
    ASSERT_TRUE(alias.setFileTime(QDateTime::currentDateTime().addSecs(passo), QFileDevice::FileModificationTime));
}

class LojaEstacoes : public InicioTeste {
protected:
    bool existe(const char *nome) { return QFile::exists(pasta.arquivo(QString::fromLatin1(nome))); }
    QString ini(const char *chave) { return pasta.ini().ReadString(kSecaoIni, QString::fromLatin1(chave), {}); }
    QString ditos() const { return dialogosTeste().textos().join('\n'); }
    void desmontar() {
        principal.reset();
        Liberar_Queries();
        DM2 = nullptr;
        dm.reset();
    }
    // The server computer's program folder as its first start finds it: the server's alias file
    // holds no line of ours yet.
    void pastaDoServidor(ServidorFirebird &s) {
        gravarArquivo(s.arquivoAlias(), "# private server\n");
        pasta.definir(QStringLiteral("ip_servidor"), s.ipServidor());
        pasta.definir(QStringLiteral("arquivo_alias_firebird"), s.arquivoAlias());
        Variaveis().inicio.Instalacao_Nova = Detectar_Instalacao_Nova();
    }
    // The first start: the network set-up screen, handled by `naTela` (which confirms it), comes
    // once; true when the start went through.
    bool primeiroInicio(const std::function<void(Tform_tela_servidor &)> &naTela) {
        int configuracoes = 0;
        TServicosInicio s;
        s.Configurar_Rede = [&] {
            ++configuracoes;
            Tform_tela_servidor tela(principal->inicializacao().armazem());
            tela.show();
            naTela(tela);
            return tela.result() == QDialog::Accepted;
        };
        const bool iniciou = criar(s);
        EXPECT_EQ(configuracoes, 1);
        return iniciou;
    }
    // The server's program ends; its alias file is read again by the server for the next station.
    void encerrarServidor(ServidorFirebird &s) {
        principal->inicializacao().armazem().Fechar();
        desmontar();
        adiantarAlias(s.arquivoAlias());
    }
    void login(ServidorFirebird &s) {
        pasta.definir(QStringLiteral("usuario_banco"), s.usuario());
        pasta.definir(QStringLiteral("senha_banco"), s.senha());
    }
};

} // namespace

// A folder is a new store when it holds no database and no network role, whatever its settings
// file says; a folder that had a role and lost its database is not.
TEST_F(LojaEstacoes, PastaSemBancoEUmaLojaNovaMesmoComConfiguracoes) {
    const struct {
        const char *caso;
        const char *arquivo;  // besides ini_configuracoes.ini with the login
        bool nova;
    } casos[] = {
        {"só as configurações", nullptr, true},
        {"banco", "banco.fdb", false},
        {"banco de nome antigo", "velkarofood.fdb", false},
        {"servidor que perdeu o banco", "config_srv.bin", false},
        {"estação", "config_est.bin", false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        PastaTeste p;
        p.definir(QStringLiteral("usuario_banco"), QStringLiteral("SYSDBA"));
        p.definir(QStringLiteral("senha_banco"), QStringLiteral("segredo"));
        ASSERT_TRUE(QFile::exists(p.arquivo(QStringLiteral("ini_configuracoes.ini"))));
        if (c.arquivo) gravarArquivo(p.arquivo(QString::fromLatin1(c.arquivo)), "x");
        EXPECT_EQ(Detectar_Instalacao_Nova(), c.nova);
    }
}

// The README's server set-up, with a Firebird server on this computer: the login written before
// the first start, the first choice of "Configuração de Rede" confirmed. The server makes the
// database, the name is published, the start goes through the server, and a station of another
// program folder opens the store by the name.
TEST_F(LojaEstacoes, PrimeiroInicioComLoginGravadoFazEPublicaOBanco) {
    ServidorFirebird servidor;
    ASSERT_TRUE(servidor.ativo()) << servidor.erro().toStdString();
    login(servidor);
    pastaDoServidor(servidor);
    ASSERT_TRUE(primeiroInicio([](Tform_tela_servidor &tela) {
        EXPECT_TRUE(tela.op_servidor->isChecked());
        tela.bt_confirmar->click();
    })) << ditos().toStdString();
    EXPECT_TRUE(dialogosTeste().textos().isEmpty()) << ditos().toStdString();
    const QString banco = pasta.arquivo(QStringLiteral("banco.fdb"));
    EXPECT_TRUE(QFile::exists(banco));
    EXPECT_EQ(dm->banco.DatabaseName(), servidor.ipServidor() + QLatin1Char(':') + banco);
    EXPECT_EQ(ini("ip_servidor"), servidor.ipServidor());
    EXPECT_EQ(lerArquivo(servidor.arquivoAlias()), "# private server\nvelkarofood = \"" + QFile::encodeName(banco) + "\"\n");
    encerrarServidor(servidor);

    PastaTeste estacao;
    estacao.definir(QStringLiteral("usuario_banco"), servidor.usuario());
    estacao.definir(QStringLiteral("senha_banco"), servidor.senha());
    {
        TArmazemMovimento a;
        ASSERT_TRUE(Registrar_Estacao(a, servidor.ipServidor())) << ditos().toStdString();
    }
    ASSERT_TRUE(criar()) << ditos().toStdString();
    EXPECT_EQ(dm->banco.DatabaseName(), servidor.ipServidor() + QStringLiteral(":velkarofood"));
}

// A new store whose settings file holds no login: the server refuses the first try, the login typed
// on the network set-up screen is kept in the settings file and makes the database.
TEST_F(LojaEstacoes, LoginDigitadoNaTelaDeRedeFazOBanco) {
    ServidorFirebird servidor;
    ASSERT_TRUE(servidor.ativo()) << servidor.erro().toStdString();
    pastaDoServidor(servidor);
    ASSERT_TRUE(Variaveis().inicio.Instalacao_Nova);
    ASSERT_TRUE(primeiroInicio([&](Tform_tela_servidor &tela) {
        EXPECT_EQ(tela.edt_usuario_banco->text(), QStringLiteral("SYSDBA"));
        EXPECT_EQ(tela.edt_senha_banco->echoMode(), QLineEdit::Password);
        // A fresh folder: the hidden box holds nothing the operator cannot see.
        EXPECT_TRUE(tela.edt_senha_banco->text().isEmpty());
        tela.edt_senha_banco->setText(QStringLiteral("errada"));
        tela.bt_confirmar->click();
        EXPECT_TRUE(tela.isVisible());
        EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("O servidor recusou o usuário e a senha do banco de dados.")))
            << ditos().toStdString();
        EXPECT_FALSE(existe("banco.fdb"));
        tela.edt_usuario_banco->setText(servidor.usuario());
        tela.edt_senha_banco->setText(servidor.senha());
        tela.bt_confirmar->click();
    })) << ditos().toStdString();
    EXPECT_TRUE(existe("banco.fdb"));
    EXPECT_TRUE(existe("config_srv.bin"));
    EXPECT_EQ(ini("usuario_banco"), servidor.usuario());
    EXPECT_EQ(ini("senha_banco"), servidor.senha());
    EXPECT_EQ(dm->banco.DatabaseName(), servidor.ipServidor() + QLatin1Char(':') + pasta.arquivo(QStringLiteral("banco.fdb")));
    encerrarServidor(servidor);

    // A station in a folder of its own: the same screen takes its login. The server's address
    // was written into its settings file before the first start, port and all: the address box
    // opens on it and the operator's Enter takes it.
    PastaTeste estacao;
    estacao.definir(QStringLiteral("ip_servidor"), servidor.ipServidor());
    auto caixaIp = Quando_Abrir<QInputDialog>([&](QInputDialog &d) {
        EXPECT_EQ(d.labelText(), QStringLiteral("Informe o ip do servidor:"));
        EXPECT_EQ(d.textValue(), servidor.ipServidor());
        ASSERT_TRUE(QTest::qWaitFor([&] { return d.focusWidget() != nullptr; }, kPrazoTeste));
        QTest::keyClick(d.focusWidget(), Qt::Key_Return);
    });
    {
        TArmazemMovimento a;
        Tform_tela_servidor tela(a);
        tela.show();
        tela.op_estacao->setChecked(true);
        tela.edt_usuario_banco->setText(servidor.usuario());
        tela.edt_senha_banco->setText(servidor.senha());
        tela.bt_confirmar->click();
        EXPECT_EQ(tela.result(), QDialog::Accepted) << ditos().toStdString();
    }
    EXPECT_TRUE(caixaIp.usado());
    EXPECT_EQ(estacao.ini().ReadString(kSecaoIni, QStringLiteral("ip_servidor"), {}), servidor.ipServidor());
    EXPECT_EQ(estacao.ini().ReadString(kSecaoIni, QStringLiteral("senha_banco"), {}), servidor.senha());
    EXPECT_TRUE(QFile::exists(estacao.arquivo(QStringLiteral("config_est.bin"))));
}

// Each refusal at start names its cause and the way on.
TEST_F(LojaEstacoes, RecusaNoInicioDizACausaEOCaminho) {
    ServidorFirebird servidor;
    ASSERT_TRUE(servidor.ativo()) << servidor.erro().toStdString();
    const QString arquivoIni = pasta.arquivo(QStringLiteral("ini_configuracoes.ini"));
    pasta.definir(QStringLiteral("arquivo_alias_firebird"), servidor.arquivoAlias());

    // A new store whose settings hold no login: the server refuses SYSDBA/masterkey.
    pasta.definir(QStringLiteral("ip_servidor"), servidor.ipServidor());
    Variaveis().inicio.Instalacao_Nova = true;
    {
        TArmazemMovimento a;
        EXPECT_FALSE(Registrar_Servidor(a));
    }
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Não foi possível conectar com servidor em: 127.0.0.1\n"
                                                     "O servidor recusou o usuário e a senha do banco de dados.\n"
                                                     "Informe em \"Configuração de Rede\" o \"Usuário do banco:\" (SYSDBA) e a "
                                                     "\"Senha do banco:\"")))
        << ditos().toStdString();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("/etc/firebird/3.0/SYSDBA.password"))) << ditos().toStdString();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("ficam em %1, seção [velkarofood]").arg(arquivoIni))) << ditos().toStdString();
    EXPECT_FALSE(existe("config_srv.bin"));
    EXPECT_FALSE(existe("banco.fdb"));

    // The server's own start with a wrong password: the login is named, the set-up offered.
    dialogosTeste().limpar();
    prepararInstalacao();
    Variaveis().inicio.Instalacao_Nova = false;
    pasta.definir(QStringLiteral("usuario_banco"), servidor.usuario());
    pasta.definir(QStringLiteral("senha_banco"), QStringLiteral("errada"));
    pasta.definir(QStringLiteral("PAPEL_REDE"), QStringLiteral("1"));
    dialogosTeste().responder(false);
    EXPECT_FALSE(criar());
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Não foi possível conectar ao servidor %1.\nO servidor recusou o usuário e a senha")
                                          .arg(servidor.ipServidor())))
        << ditos().toStdString();
    EXPECT_FALSE(ditos().contains(QStringLiteral("O programa será encerrado."))) << ditos().toStdString();
    desmontar();

    // A station of a server that does not publish the name, and of one that does not answer.
    dialogosTeste().limpar();
    pasta.definir(QStringLiteral("senha_banco"), servidor.senha());
    {
        TArmazemMovimento a;
        EXPECT_FALSE(Registrar_Estacao(a, servidor.ipServidor()));
        EXPECT_FALSE(Registrar_Estacao(a, QStringLiteral("127.0.0.1/%1").arg(servidor.porta() + 1)));
    }
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("O servidor não publica o banco de dados \"velkarofood\".\n"
                                                     "Inicie o programa no computador servidor e confirme a primeira opção de "
                                                     "\"Configuração de Rede\"")))
        << ditos().toStdString();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Servidor: 127.0.0.1/%1 não encontrado.\nNenhum servidor Firebird responde na porta %1")
                                          .arg(servidor.porta() + 1)))
        << ditos().toStdString();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("RemoteBindAddress"))) << ditos().toStdString();
}

// A store that ran alone (its database made in-process, owned by the program's user) on a computer
// where a Firebird server appears later: its next start keeps opening the folder's file in-process,
// asking nothing, until the file is given to the server's account (the README's chown); then the
// start goes through the server. The server of the test runs as this very account, so "the program's
// user" is played by another account here: only the file's owner against the server's counts.
TEST_F(LojaEstacoes, LojaSozinhaContinuaNoSeuBancoQuandoUmServidorAparece) {
    ServidorFirebird servidor;
    ASSERT_TRUE(servidor.ativo()) << servidor.erro().toStdString();
    const std::optional<uint> contaServidor = Conta_Servidor_Local(servidor.porta());
    ASSERT_TRUE(contaServidor.has_value());
    EXPECT_EQ(*contaServidor, ::geteuid());
    prepararInstalacao();
    const QString banco = pasta.arquivo(QStringLiteral("banco.fdb"));
    constexpr uint kOutraConta = 65534;
    ASSERT_EQ(::chown(QFile::encodeName(banco).constData(), kOutraConta, kOutraConta), 0);
    pasta.definir(QStringLiteral("ip_servidor"), servidor.ipServidor());
    pasta.definir(QStringLiteral("PAPEL_REDE"), QStringLiteral("1"));
    Variaveis().inicio.Instalacao_Nova = false;
    ASSERT_TRUE(criar()) << ditos().toStdString();
    EXPECT_EQ(dm->banco.DatabaseName(), banco);
    EXPECT_TRUE(dialogosTeste().textos().isEmpty()) << ditos().toStdString();
    desmontar();

    // Handed to the server's account, with the server's login typed: through the server.
    dialogosTeste().limpar();
    ASSERT_EQ(::chown(QFile::encodeName(banco).constData(), *contaServidor, *contaServidor), 0);
    login(servidor);
    ASSERT_TRUE(criar()) << ditos().toStdString();
    EXPECT_EQ(dm->banco.DatabaseName(), servidor.ipServidor() + QLatin1Char(':') + banco);
}

// The server's texts of a file or folder it may not open name the file and the chown of the README.
TEST_F(LojaEstacoes, ArquivoDeOutraContaPedeOChown) {
    const QString texto = QStringLiteral("I/O error during \"open O_CREAT\" operation for file \"/srv/loja/banco.fdb\"\n"
                                         "-Error while trying to create file\n-Permission denied");
    const QString motivo = Motivo_Recusa_Servidor(texto, QStringLiteral("/srv/loja/banco.fdb"));
    EXPECT_EQ(motivo, QStringLiteral("O servidor de banco de dados não tem acesso ao arquivo /srv/loja/banco.fdb: o arquivo ou a "
                                     "pasta /srv/loja pertence a outra conta.\nCom o programa encerrado, no computador servidor, "
                                     "como root: chown firebird:firebird /srv/loja /srv/loja/banco.fdb"));
}

// A second store made on the computer of the first does not take the published name over without
// the operator's word: "Não" keeps the former line; "Sim" publishes the new one. A name whose file
// is gone is taken over as before.
TEST_F(LojaEstacoes, SegundaLojaNaoTomaONomeDaPrimeiraSemConfirmacao) {
    QTemporaryDir outra;
    const QString bancoAntigo = outra.path() + QStringLiteral("/banco.fdb");
    gravarArquivo(bancoAntigo, "loja em uso");
    const QString arquivo = pasta.arquivo(QStringLiteral("databases.conf"));
    const QByteArray antes = "# sistema\nvelkarofood = \"" + QFile::encodeName(bancoAntigo) + "\"\n";
    gravarArquivo(arquivo, antes);
    pasta.definir(QStringLiteral("arquivo_alias_firebird"), arquivo);
    const QString nosso = pasta.arquivo(QStringLiteral("banco.fdb"));
    Variaveis().inicio.Instalacao_Nova = true;
    {
        dialogosTeste().responder(false);
        TArmazemMovimento a;
        ASSERT_TRUE(Registrar_Servidor(a)) << ditos().toStdString();
    }
    EXPECT_EQ(lerArquivo(arquivo), antes);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("O nome \"velkarofood\" do servidor de banco de dados (%1) já publica outro banco "
                                                     "de dados: %2.")
                                          .arg(arquivo, bancoAntigo)))
        << ditos().toStdString();
    EXPECT_TRUE(dialogosTeste().disse(nosso)) << ditos().toStdString();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("O banco de dados %1 não foi publicado: as estações continuam abrindo %2")
                                          .arg(nosso, bancoAntigo)))
        << ditos().toStdString();

    dialogosTeste().limpar();
    dialogosTeste().responder(true);
    Publicar_Banco_Servidor(nosso);
    EXPECT_EQ(lerArquivo(arquivo), "# sistema\nvelkarofood = \"" + QFile::encodeName(nosso) + "\"\n");

    // The former store's file is gone: nothing to ask.
    dialogosTeste().limpar();
    gravarArquivo(arquivo, antes);
    QFile::remove(bancoAntigo);
    Publicar_Banco_Servidor(nosso);
    EXPECT_TRUE(dialogosTeste().textos().isEmpty()) << ditos().toStdString();
    EXPECT_EQ(lerArquivo(arquivo), "# sistema\nvelkarofood = \"" + QFile::encodeName(nosso) + "\"\n");
}

// A station whose server's name now opens another store says so before the login, naming both,
// and ends when told not to go on; the same store again says nothing.
TEST_F(LojaEstacoes, EstacaoAvisaQueAbriuOutraLoja) {
    ServidorFirebird servidor;
    ASSERT_TRUE(servidor.ativo()) << servidor.erro().toStdString();
    QTemporaryDir lojas;
    const QString lojaA = lojas.path() + QStringLiteral("/loja_a.fdb");
    const QString lojaB = lojas.path() + QStringLiteral("/loja_b.fdb");
    ASSERT_TRUE(QFile::copy(BancoTeste::modelo(), lojaA));
    ASSERT_TRUE(QFile::copy(BancoTeste::modelo(), lojaB));
    for (const QString &f : {lojaA, lojaB}) QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner);
    // Two stores made apart draw two identities; the copies of one template share one.
    {
        EnderecoBanco e;
        e.embutido = false;
        e.host = servidor.host();
        e.porta = servidor.porta();
        e.caminho = lojaB;
        TDM2 outro;
        outro.Conectar(e, servidor.usuario(), servidor.senha(), false);
        auto q = outro.Nova_Consulta();
        q->SetSQL(QStringLiteral("update IDENTIDADE_BANCO set ID = uuid_to_char(gen_uuid())"));
        q->ExecSQL();
        ASSERT_EQ(q->RowsAffected(), 1);
        outro.IBTransaction1.Commit();
        outro.banco.Close();
    }
    login(servidor);
    pasta.definir(QStringLiteral("ip_servidor"), servidor.ipServidor());
    pasta.definir(QStringLiteral("PAPEL_REDE"), QStringLiteral("0"));
    marcar(QStringLiteral("config_est.bin"));

    ASSERT_TRUE(Gravar_Alias_Firebird(servidor.arquivoAlias(), QStringLiteral("velkarofood"), lojaA, nullptr));
    adiantarAlias(servidor.arquivoAlias());
    ASSERT_TRUE(criar()) << ditos().toStdString();
    const QString idA = ini("identidade_banco");
    EXPECT_EQ(idA.size(), 36);
    EXPECT_TRUE(ini("descricao_banco").contains(lojaA)) << ini("descricao_banco").toStdString();
    desmontar();
    ASSERT_TRUE(criar()) << ditos().toStdString();
    EXPECT_TRUE(dialogosTeste().textos().isEmpty()) << ditos().toStdString();
    desmontar();

    ASSERT_TRUE(Gravar_Alias_Firebird(servidor.arquivoAlias(), QStringLiteral("velkarofood"), lojaB, nullptr));
    adiantarAlias(servidor.arquivoAlias());
    dialogosTeste().responder(false);
    EXPECT_FALSE(criar());
    EXPECT_EQ(Variaveis().principal.Programa_Ativo, 0);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("O servidor %1 abriu para esta estação outro banco de dados, não o da última vez.")
                                          .arg(servidor.ipServidor())))
        << ditos().toStdString();
    const QString pergunta = ditos();
    EXPECT_TRUE(pergunta.contains(QStringLiteral("Última vez: ")) && pergunta.contains(lojaA) && pergunta.contains(lojaB))
        << pergunta.toStdString();
    EXPECT_EQ(ini("identidade_banco"), idA);
    desmontar();

    dialogosTeste().limpar();
    dialogosTeste().responder(true);
    ASSERT_TRUE(criar()) << ditos().toStdString();
    EXPECT_NE(ini("identidade_banco"), idA);
    EXPECT_TRUE(ini("descricao_banco").contains(lojaB));
}

namespace {
constexpr qint64 kPedidoOutraPasta = 501;
constexpr qint64 kPedidoEstaPasta = 502;
const QString kComputador = QStringLiteral("192.168.0.20CAIXA");

// The other program folder's station, on the same computer.
[[maybe_unused]] const bool kReservaOutraPasta = SegundaEstacao::Registrar("ReservaDeOutraPasta", [] {
    TVarPrincipal &p = Variaveis().principal;
    p.IP_Nome_Estacao = kComputador;
    Estacao_Reserva() = Nome_Estacao_Reserva(kComputador, Pasta_Programa());
    ASSERT_EQ(Reservar_Fechamento(Modulo_Fechamento::Mesa, kPedidoOutraPasta), TEstadoReserva::Livre);
    SegundaEstacao::Sinalizar(QStringLiteral("reservou"));
    ASSERT_TRUE(SegundaEstacao::Aguardar(QStringLiteral("conferiu")));
    EXPECT_EQ(Estado_Reserva(Modulo_Fechamento::Mesa, kPedidoOutraPasta), TEstadoReserva::Propria);
});
} // namespace

// Two program folders on one computer are two stations: each claim carries its own folder in the
// station's name, and each station still knows its own claim from the other's.
TEST(LojaEstacoesReserva, DuasPastasNoMesmoComputadorSaoDuasEstacoes) {
    BancoServidorTeste banco(QStringLiteral("reserva_pastas.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    TVarPrincipal &p = Variaveis().principal;
    p.IP_Nome_Estacao = kComputador;
    Estacao_Reserva() = Nome_Estacao_Reserva(kComputador, Pasta_Programa());
    SegundaEstacao outra(QStringLiteral("ReservaDeOutraPasta"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    ASSERT_EQ(Reservar_Fechamento(Modulo_Fechamento::Mesa, kPedidoEstaPasta), TEstadoReserva::Livre);
    ASSERT_TRUE(outra.Esperar_Sinal(QStringLiteral("reservou")));
    EXPECT_EQ(Estado_Reserva(Modulo_Fechamento::Mesa, kPedidoEstaPasta), TEstadoReserva::Propria);
    EXPECT_EQ(Estado_Reserva(Modulo_Fechamento::Mesa, kPedidoOutraPasta), TEstadoReserva::Alheia);
    auto q = Abrir_Consulta(QStringLiteral("select trim(ESTACAO) from FECHAMENTOS_EM_CURSO where CD_PEDIDO in (?, ?) order by CD_PEDIDO"),
                            {kPedidoOutraPasta, kPedidoEstaPasta});
    const QString daOutra = q->Fields(0).AsString();
    q->Next();
    const QString desta = q->Fields(0).AsString();
    outra.Dar_Sinal(QStringLiteral("conferiu"));
    ASSERT_TRUE(outra.Terminar()) << outra.saida();
    EXPECT_NE(daOutra, desta);
    EXPECT_EQ(desta, kComputador + QLatin1Char(':') + Pasta_Programa());
    EXPECT_TRUE(daOutra.startsWith(kComputador + QLatin1Char(':'))) << daOutra.toStdString();

    // A folder too long for the column goes by its digest: still two names, within 250 characters.
    const QString longa = QStringLiteral("/srv/") + QString(300, QLatin1Char('x'));
    const QString a = Nome_Estacao_Reserva(kComputador, longa + QStringLiteral("/a"));
    const QString b = Nome_Estacao_Reserva(kComputador, longa + QStringLiteral("/b"));
    EXPECT_NE(a, b);
    EXPECT_LE(a.size(), 250);
}
