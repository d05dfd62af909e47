// The cloud restore of a store with stations: the database reached through the Firebird server of
// the server computer, a station of another process attached to it by the published name. The
// restore is asked on the backup screen and swapped in at the next start, as the operator does.

#include "shell/inicio/apoio_arquivos.h"
#include "shell/apoio/inicio_apoio.h"

#include "shell/backup/unit_backup_restore.h"
#include "shell/banco/banco_criacao.h"
#include "shell/banco/movimento.h"
#include "shell/banco/servico_firebird.h"
#include "shell/inicio/rede_estacao.h"
#include "shell/inicio/unit_tela_servidor.h"
#include "support/firebird_servidor.h"
#include "support/segunda_estacao.h"
#include "support/servidor_ftp.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <optional>

namespace {

const QString kCnpj = QStringLiteral("12.345.678/0001-95");

// A station's sale, committed as every save is; "vendeu" or "recusada" tells how it went.
void venderNaEstacao(const QString &bairro) {
    try {
        Executar_Comando(QStringLiteral("insert into bairros (bairro, codigo, valor) values (?, 'E', 10)"), {bairro});
        DM2->IBTransaction1.Commit();
        SegundaEstacao::Sinalizar(QStringLiteral("vendeu"));
    } catch (const ErroBanco &) {
        SegundaEstacao::Sinalizar(QStringLiteral("recusada"));
    }
}

// Sells when told, then stays attached until told to leave. Each round of a test has its own name,
// and so its own signals.
void venderQuandoPedido() {
    ASSERT_TRUE(SegundaEstacao::Aguardar(QStringLiteral("vender")));
    venderNaEstacao(QStringLiteral("Estação durante"));
    ASSERT_TRUE(SegundaEstacao::Aguardar(QStringLiteral("sair")));
}
[[maybe_unused]] const bool kEstacaoNaTela = SegundaEstacao::Registrar("EstacaoConectadaNaTela", venderQuandoPedido);
[[maybe_unused]] const bool kEstacaoNoInicio = SegundaEstacao::Registrar("EstacaoConectadaNoInicio", venderQuandoPedido);

[[maybe_unused]] const bool kEstacaoDepois = SegundaEstacao::Registrar("EstacaoVendeDepoisDaRestauracao", [] {
    venderNaEstacao(QStringLiteral("Estação depois"));
});

class RestauracaoServidor : public InicioTeste {
protected:
    void SetUp() override {
        InicioTeste::SetUp();
        ASSERT_TRUE(servidor.ativo()) << servidor.erro().toStdString();
        ASSERT_TRUE(ftp.iniciado()) << ftp.erro().toStdString();
        for (const auto &[chave, valor] : {std::pair{"usuario_banco", servidor.usuario()}, {"senha_banco", servidor.senha()},
                                           {"ip_servidor", servidor.ipServidor()}, {"arquivo_alias_firebird", servidor.arquivoAlias()},
                                           {"ftp_endereco_HOST", QStringLiteral("127.0.0.1")}, {"ftp_endereco_PORT", QString::number(ftp.porta())},
                                           {"ftp_endereco_USER", QStringLiteral("loja")}, {"ftp_endereco_PASS", QStringLiteral("ftp-segredo")},
                                           {"backup_senha_arquivo", QStringLiteral("Senha do backup 1")}})
            pasta.definir(QString::fromLatin1(chave), valor);
        gravarArquivo(servidor.arquivoAlias(), "# private server\n");
        Variaveis().inicio.Instalacao_Nova = Detectar_Instalacao_Nova();
        TServicosInicio s;
        s.Configurar_Rede = [&] {
            Tform_tela_servidor tela(principal->inicializacao().armazem());
            tela.show();
            tela.bt_confirmar->click();
            return tela.result() == QDialog::Accepted;
        };
        ASSERT_TRUE(criar(s)) << ditos().toStdString();
        ASSERT_EQ(dm->banco.DatabaseName(), servidor.ipServidor() + QLatin1Char(':') + banco());
        Tform_backup_restore::Pedir_Permissao = [](const QString &) { return true; };
    }
    void TearDown() override {
        Tform_backup_restore::Pedir_Permissao = nullptr;
        InicioTeste::TearDown();
    }

    QString banco() { return pasta.arquivo(QStringLiteral("banco.fdb")); }
    QString ditos() const { return dialogosTeste().textos().join('\n'); }
    QString estacao() const { return servidor.ipServidor() + QLatin1Char(':') + Alias_Banco(); }
    bool marcado() { return QFile::exists(pasta.arquivo(QStringLiteral("start_restore.bin"))); }
    void vender(const QString &bairro) {
        Executar_Comando(QStringLiteral("insert into bairros (bairro, codigo, valor) values (?, 'S', 10)"), {bairro});
        dm->IBTransaction1.Commit();
    }
    QStringList bairros() {
        QStringList nomes;
        for (auto q = Abrir_Consulta(QStringLiteral("select trim(bairro) from bairros where codigo in ('S', 'E') order by bairro"));
             !q->Eof(); q->Next())
            nomes << q->Fields(0).AsString();
        dm->IBTransaction1.CommitRetaining();
        return nomes;
    }
    // One press of a button of the backup screen, as the administrator does; what it said.
    QString pressionar(QPushButton *Tform_backup_restore::*botao) {
        dialogosTeste().limpar();
        Tform_backup_restore tela(nullptr, dm.get());
        tela.var_empresa_CNPJ = kCnpj;
        tela.Mostrar_Link = [](const QString &) {};
        tela.Encerrar_Programa = [] {};
        tela.show();
        QTest::mouseClick(tela.*botao, Qt::LeftButton);
        return ditos();
    }
    // The program ends; the server reads its alias file again for the next station.
    void encerrar() {
        principal->inicializacao().armazem().Fechar();
        principal.reset();
        Liberar_Queries();
        DM2 = nullptr;
        dm.reset();
        QFile alias(servidor.arquivoAlias());
        ASSERT_TRUE(alias.open(QIODevice::ReadWrite));
        ASSERT_TRUE(alias.setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime));
    }
    // The next start, the restore swap first as the program's own start does it.
    TResultadoRestauracao iniciar(const std::function<bool(const QString &)> &pergunta) {
        dialogosTeste().limpar();
        const TResultadoRestauracao r = Restaurar_Backup_Pendente(nullptr, pergunta);
        EXPECT_TRUE(criar()) << ditos().toStdString();
        return r;
    }

    ServidorFirebird servidor;
    ServidorFtpTeste ftp{QStringLiteral("loja"), QStringLiteral("ftp-segredo")};
};

} // namespace

// The restore never leaves a station writing into a file the store no longer reads: while a
// station is attached the screen refuses and names it, and the start waits for it; once swapped,
// the server itself made the restored file, the start opens it through the server as before, and
// a station's sale lands in it.
TEST_F(RestauracaoServidor, EstacaoConectadaNaoPerdeVendaEOBancoRestauradoEDoServidor) {
    vender(QStringLiteral("Antes do backup"));
    ASSERT_TRUE(pressionar(&Tform_backup_restore::bt_backup).contains(QStringLiteral("Operação concluída com êxito."))) << ditos().toStdString();
    vender(QStringLiteral("Depois do backup"));

    {
        SegundaEstacao outra(QStringLiteral("EstacaoConectadaNaTela"), servidor, estacao());
        ASSERT_TRUE(outra.Iniciar()) << outra.saida();
        outra.Largar();
        const QString dito = pressionar(&Tform_backup_restore::bt_restaurar);
        EXPECT_TRUE(dito.contains(QStringLiteral("Feche o programa nas estações conectadas ao banco de dados da loja antes de restaurar o backup:\n- ")))
            << dito.toStdString();
        EXPECT_TRUE(dito.contains(QStringLiteral("(127.0.0.1), programa test_shell"))) << dito.toStdString();
        EXPECT_EQ(dito.count(QStringLiteral("\n- ")), 1) << dito.toStdString();
        EXPECT_FALSE(marcado());
        // Its sale goes on into the store's database, the one this program reads.
        outra.Dar_Sinal(QStringLiteral("vender"));
        ASSERT_TRUE(outra.Esperar_Sinal(QStringLiteral("vendeu")));
        outra.Dar_Sinal(QStringLiteral("sair"));
        ASSERT_TRUE(outra.Terminar()) << outra.saida();
        EXPECT_TRUE(bairros().contains(QStringLiteral("Estação durante")));
    }
    ASSERT_TRUE(pressionar(&Tform_backup_restore::bt_restaurar).contains(QStringLiteral("Abra o programa novamente"))) << ditos().toStdString();
    ASSERT_TRUE(marcado());
    encerrar();

    // A station started before the server's program: the start names it and, told "Não", swaps
    // nothing; the store goes on with its database and the restore waits.
    {
        SegundaEstacao outra(QStringLiteral("EstacaoConectadaNoInicio"), servidor, estacao());
        ASSERT_TRUE(outra.Iniciar()) << outra.saida();
        outra.Largar();
        QStringList perguntas;
        const TResultadoRestauracao r = iniciar([&](const QString &p) {
            perguntas << p;
            return false;
        });
        ASSERT_EQ(perguntas.size(), 1) << r.mensagem.toStdString();
        EXPECT_TRUE(perguntas[0].contains(QStringLiteral("estas estações estão conectadas ao banco de dados da loja:\n- ")))
            << perguntas[0].toStdString();
        EXPECT_TRUE(perguntas[0].contains(QStringLiteral("(127.0.0.1), programa test_shell"))) << perguntas[0].toStdString();
        EXPECT_TRUE(r.estacoesConectadas);
        EXPECT_FALSE(r.restaurado);
        EXPECT_TRUE(marcado());
        EXPECT_EQ(dm->banco.DatabaseName(), servidor.ipServidor() + QLatin1Char(':') + banco());
        outra.Dar_Sinal(QStringLiteral("vender"));
        ASSERT_TRUE(outra.Esperar_Sinal(QStringLiteral("vendeu")));
        EXPECT_EQ(bairros(), (QStringList{QStringLiteral("Antes do backup"), QStringLiteral("Depois do backup"),
                                          QStringLiteral("Estação durante"), QStringLiteral("Estação durante")}));
        outra.Dar_Sinal(QStringLiteral("sair"));
        ASSERT_TRUE(outra.Terminar()) << outra.saida();
        encerrar();
    }

    // Alone: the swap. The server made the new file under its own account, the start goes through
    // it, and the former file keeps everything written after the backup.
    const TResultadoRestauracao r = iniciar([](const QString &p) {
        ADD_FAILURE() << p.toStdString();
        return false;
    });
    EXPECT_TRUE(r.restaurado) << r.mensagem.toStdString();
    EXPECT_FALSE(marcado());
    ASSERT_FALSE(r.guardados.isEmpty());
    ASSERT_TRUE(QFileInfo(r.guardados[0]).fileName().startsWith(QStringLiteral("banco_"))) << r.guardados[0].toStdString();
    EXPECT_EQ(QFileInfo(banco()).ownerId(), Conta_Servidor_Local(servidor.porta()).value_or(~0u));
    EXPECT_EQ(dm->banco.DatabaseName(), servidor.ipServidor() + QLatin1Char(':') + banco());
    EXPECT_EQ(bairros(), QStringList{QStringLiteral("Antes do backup")});
    {
        TBancoLocal anterior;
        anterior.SetEndereco(Resolver_Endereco_Banco(servidor.ipServidor(), r.guardados[0]));
        anterior.SetLogin(servidor.usuario(), servidor.senha());
        anterior.Open();
        QSqlQuery q(anterior.conexao());
        ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from bairros where codigo in ('S', 'E')")) && q.next());
        EXPECT_EQ(q.value(0).toInt(), 4);
    }
    // A station started now opens the restored database by the published name: one store.
    SegundaEstacao depois(QStringLiteral("EstacaoVendeDepoisDaRestauracao"), servidor, estacao());
    ASSERT_TRUE(depois.Iniciar()) << depois.saida();
    depois.Largar();
    ASSERT_TRUE(depois.Esperar_Sinal(QStringLiteral("vendeu")));
    ASSERT_TRUE(depois.Terminar()) << depois.saida();
    EXPECT_EQ(bairros(), (QStringList{QStringLiteral("Antes do backup"), QStringLiteral("Estação depois")}));
}

// A file the server may not open is named by its path in the message's chown, also when the
// station asked for it by the published name: never the station's own working folder.
TEST(RestauracaoServidorChown, MensagemDoChownNomeiaOArquivoDoBanco) {
    PastaTeste pasta;
    const QString alias = pasta.arquivo(QStringLiteral("databases.conf"));
    pasta.definir(QStringLiteral("arquivo_alias_firebird"), alias);
    pasta.definir(QStringLiteral("alias_banco"), QStringLiteral("loja_wp"));
    const QString negado = QStringLiteral("I/O error during \"open\" operation for file \"loja_wp\"\n"
                                          "-Error while trying to open file\n-Permission denied");
    const QString semArquivo = QStringLiteral("Error while trying to open file\n-Permission denied");
    const QString comando = QStringLiteral("chown firebird:firebird /srv/loja /srv/loja/banco.fdb");
    const struct {
        const char *caso;
        QByteArray linhaAlias;   // the alias file of this computer (the server's)
        QString descricao;       // the station's record of the store it opened last
        const QString &texto;
        QString espera;
    } casos[] = {
        {"no servidor, pelo arquivo de nomes", "loja_wp = \"/srv/loja/banco.fdb\"\n", {}, negado, comando},
        {"na estação, pelo último banco aberto", "", QStringLiteral("Pizzaria (/srv/loja/banco.fdb)"), negado, comando},
        {"sem o nome do arquivo no texto", "", QStringLiteral("Pizzaria (/srv/loja/banco.fdb)"), semArquivo, comando},
        {"sem nada que diga o caminho", "", {}, negado,
         QStringLiteral("chown firebird:firebird seguido do caminho do arquivo, o da linha loja_wp de /etc/firebird/3.0/databases.conf")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        gravarArquivo(alias, c.linhaAlias);
        pasta.definir(QStringLiteral("descricao_banco"), c.descricao);
        const QString motivo = Motivo_Recusa_Servidor(c.texto, QStringLiteral("loja_wp"));
        EXPECT_TRUE(motivo.contains(c.espera)) << motivo.toStdString();
        EXPECT_FALSE(motivo.contains(QDir::currentPath())) << motivo.toStdString();
    }
    // A station that starts while the server's program restores the store is told why.
    const QString fechado = Motivo_Recusa_Servidor(QStringLiteral("database /srv/loja/banco.fdb shutdown"), QStringLiteral("loja_wp"));
    EXPECT_TRUE(fechado.contains(QStringLiteral("fechado no servidor, como durante a restauração de um backup"))) << fechado.toStdString();
    EXPECT_FALSE(Motivo_Recusa_Servidor(QStringLiteral("connection shutdown"), QStringLiteral("loja_wp")).contains(QStringLiteral("restauração")));
}

// While the restore holds the store's database off line, a station that starts is refused by the
// server, and told why in the program's words.
TEST_F(RestauracaoServidor, EstacaoQueAbreDuranteATrocaERecusadaComOMotivo) {
    const QString nome = dm->banco.DatabaseName();
    encerrar();
    FalhaServicoFirebird falha;
    ASSERT_TRUE(Fechar_Banco_No_Servidor(nome, servidor.usuario(), servidor.senha(), falha)) << falha.texto.toStdString();
    QString motivo;
    {
        TBancoLocal estacao;
        estacao.SetEndereco(Endereco_Servidor(servidor.ipServidor(), Alias_Banco()));
        estacao.SetLogin(servidor.usuario(), servidor.senha());
        try {
            estacao.Open();
        } catch (const ErroBanco &e) {
            motivo = Motivo_Recusa_Servidor(e.textoServidor(), Alias_Banco());
        }
    }
    EXPECT_TRUE(motivo.contains(QStringLiteral("fechado no servidor, como durante a restauração de um backup"))) << motivo.toStdString();
    ASSERT_TRUE(Reabrir_Banco_No_Servidor(nome, servidor.usuario(), servidor.senha(), falha)) << falha.texto.toStdString();
    EXPECT_TRUE(criar()) << ditos().toStdString();
}
