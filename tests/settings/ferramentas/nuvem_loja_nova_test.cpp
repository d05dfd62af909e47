// A new store's cloud database, through the real windows, against the test MariaDB server: the
// database made empty on the server and named in endereco.ini, the program started, the settings
// screen's "Criar tabelas na nuvem" making it whole; then the cloud stopped and started again, with
// the main window's state line and the cloud tool's "Testar conexão" connecting at once.
#include "shell/apoio/inicio_apoio.h"

#include "online_orders/agendador.h"
#include "online_orders/api/conexao_nuvem.h"
#include "settings/unit_configuracoes.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/banco/nuvem.h"
#include "shell/banco/tabelas_nuvem.h"
#include "shell/comum/unit_dialogos.h"
#include "shell/registro/gravar_registro.h"
#include "support/dialogos_teste.h"
#include "support/janelas_teste.h"
#include "support/base/prazo_teste.h"
#include "support/mariadb_servidor.h"
#include "support/servidor_tcp_teste.h"

#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

namespace {

const QString kBanco = QStringLiteral("nuvem_loja_nova");
const QString kAdm = QStringLiteral("nuvem_loja_nova_adm");

QVariant nuvemValor(const QString &sql) {
    QSqlDatabase db = QSqlDatabase::contains(kAdm) ? QSqlDatabase::database(kAdm) : mariadbServidor().conexao(kAdm);
    if (!db.isOpen()) db.open();
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("use %1").arg(kBanco)) || !q.exec(sql) || !q.next()) return {};
    return q.value(0);
}

// Waits for the main window's state line to read `texto`.
bool esperarEstado(QLabel *rotulo, const QString &texto) {
    QDeadlineTimer prazo(kPrazoTeste);
    while (rotulo->text() != texto && !prazo.hasExpired()) QTest::qWait(50);
    return rotulo->text() == texto;
}

class NuvemLojaNova : public InicioTeste {
protected:
    void SetUp() override {
        InicioTeste::SetUp();
        MariaDBServidor &s = mariadbServidor();
        ASSERT_TRUE(s.iniciado()) << s.erro().toStdString();
        QString erro;
        ASSERT_TRUE(s.executarComoAdministrador(QStringLiteral("DROP DATABASE IF EXISTS %1; CREATE DATABASE %1; "
                                                               "GRANT ALL ON %1.* TO '%2'@'%'; GRANT ALL ON %1.* TO '%2'@'localhost';")
                                                    .arg(kBanco, s.usuario()),
                                                &erro))
            << erro.toStdString();
        prepararInstalacao();
        auto &e = pasta.endereco();
        e.WriteString(kSecaoIni, QStringLiteral("servidor_host"), s.host());
        e.WriteString(kSecaoIni, QStringLiteral("servidor_host_porta"), QString::number(s.porta()));
        e.WriteString(kSecaoIni, QStringLiteral("servidor_usuario"), s.usuario());
        e.WriteString(kSecaoIni, QStringLiteral("servidor_senha"), s.senha());
        e.WriteString(kSecaoIni, QStringLiteral("servidor_banco"), kBanco);
        pasta.definir(QStringLiteral("SITE_INTERNET"), QStringLiteral("http://127.0.0.1:%1/").arg(site.porta()));
    }
    void TearDown() override {
        tela.reset();
        InicioTeste::TearDown();
        QSqlDatabase::removeDatabase(QStringLiteral("MyConnection_Servidor"));
        QSqlDatabase::removeDatabase(kAdm);
        Modo_Nuvem() = TModoNuvem{};
        Reiniciar_Agendador();
        if (!mariadbServidor().iniciado()) mariadbServidor().religar();
    }
    // The main block's internet test and the main window made and shown, as the program starts.
    void iniciar() {
        QString erro;
        ASSERT_TRUE(Abrir_Configuracoes(&erro));
        Verificar_Atualizacao_Inicio();
        ASSERT_TRUE(criar());
        principal->FormShow();
        // The login is no part of these tests: the post-start gate does not open it.
        principal->timer_sleep_quenzo->stop();
    }
    QString servidor() const { return QStringLiteral("127.0.0.1:%1/%2").arg(mariadbServidor().porta()).arg(kBanco); }
    void clicarCriarTabelas() {
        if (!tela) {
            tela = std::make_unique<Tform_configuracoes>(*dm);
            tela->show();
        }
        dialogosTeste().limpar();
        tela->bt_criar_tabelas_nuvem->click();
    }

    ServidorTcpTeste site{ServidorTcpTeste::Http200};
    std::unique_ptr<Tform_configuracoes> tela;
};

} // namespace

TEST_F(NuvemLojaNova, BancoVazioFicaInteiroPelaFerramentaDasConfiguracoes) {
    iniciar();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Criar tabelas na nuvem"))) << dialogosTeste().textos().join('\n').toStdString();
    EXPECT_EQ(Modo_Nuvem().Nivel_Estacao, 1);
    EXPECT_TRUE(esperarEstado(principal->lb_nuvem,
                              QStringLiteral("Nuvem %1 sem as tabelas do programa: \"Criar tabelas na nuvem\" nas Configurações").arg(servidor())))
        << principal->lb_nuvem->text().toStdString();

    // The line beside the tool's answer shows the mode the station works in once the cloud is whole.
    QString linhaNaMensagem;
    const auto lerLinha = [&](const QString &texto) {
        if (texto.contains(QStringLiteral("O banco tem todas as tabelas")))
            linhaNaMensagem = tela->controle<QLineEdit>(QStringLiteral("edit_banco_dados_nuvem"))->text();
    };
    dialogosTeste().aoMostrar = lerLinha;
    clicarCriarTabelas();
    EXPECT_EQ(linhaNaMensagem, QStringLiteral("Nível: 2 | 127.0.0.1 - %1").arg(kBanco));
    const QString feito = dialogosTeste().textos().join('\n');
    EXPECT_TRUE(feito.contains(QStringLiteral("O banco tem todas as tabelas do programa e do aplicativo."))) << feito.toStdString();
    EXPECT_TRUE(Nuvem_Conectada());
    EXPECT_EQ(Modo_Nuvem().Nivel_Estacao, 2);
    EXPECT_EQ(tela->controle<QLineEdit>(QStringLiteral("edit_banco_dados_nuvem"))->text(),
              QStringLiteral("Nível: 2 | 127.0.0.1 - %1").arg(kBanco));
    EXPECT_TRUE(esperarEstado(principal->lb_nuvem, QStringLiteral("Nuvem conectada: %1").arg(servidor())))
        << principal->lb_nuvem->text().toStdString();
    // The schema upgrade ran over the new tables; the database is the company's now.
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from information_schema.columns where table_schema = database() "
                                        "and table_name = 'app_parametros' and column_name = 'ping'"))
                  .toInt(),
              1);
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from app_parametros")).toInt(), 1);
    // A second time, as a second station would: nothing made, nothing refused.
    clicarCriarTabelas();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral(": 0 tabela(s) criada(s), 0 coluna(s) acrescentada(s)."))) << dialogosTeste().textos().join('\n').toStdString();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("O banco tem todas as tabelas")));
}

// "Testar conexão" on the empty database: the box naming what is missing fits a 1366x768 screen,
// its OK within reach, the mirror tables told by their count.
TEST_F(NuvemLojaNova, TestarConexaoNoBancoVazioMostraOQueFaltaNumaCaixaQueCabeNaTela) {
    iniciar();
    tela = std::make_unique<Tform_configuracoes>(*dm);
    tela->show();
    TDialogosTela real;
    definirDialogos(&real);
    struct Devolver {
        ~Devolver() { definirDialogos(&dialogosTeste()); }
    } devolver;
    QString texto;
    int altura = 0;
    bool okNaTela = false;
    const TratadorJanela caixa = Quando_Abrir<QMessageBox>([&](QMessageBox &m) {
        texto = m.text();
        altura = m.frameGeometry().height();
        QAbstractButton *ok = m.button(QMessageBox::Ok);
        okNaTela = ok && QRect(0, 0, 1366, 768).contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size()));
        QTest::keyClick(&m, Qt::Key_Return);
    });
    tela->bt_testar_nuvem->click();
    Encerrar_Tratadores_Janela();
    definirDialogos(&dialogosTeste());
    EXPECT_TRUE(texto.startsWith(QStringLiteral("Não conectado no banco app."))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("tabela(s)-espelho das tabelas locais"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("app_parametros"))) << texto.toStdString();
    EXPECT_GT(altura, 0);
    EXPECT_LE(altura, 768 - 80) << texto.toStdString();
    EXPECT_TRUE(okNaTela);
}

TEST_F(NuvemLojaNova, NuvemParadaEDeVoltaNaJanelaETesteDaFerramentaConectaNaHora) {
    iniciar();
    clicarCriarTabelas();
    ASSERT_TRUE(Nuvem_Conectada()) << dialogosTeste().textos().join('\n').toStdString();
    int reconexoes = 0;
    const int gancho = Ao_Reconectar_Nuvem([&reconexoes] { ++reconexoes; });
    const int antes = reconexoes;

    // The cloud goes away: the keep-alive finds it, the workstation works local only and a
    // mirrored record waits in the outbox.
    ASSERT_TRUE(mariadbServidor().desligar());
    EXPECT_FALSE(Verificar_Nuvem_Viva());
    Gravar_Registro(QStringLiteral("bairros"), QStringLiteral("bairro"), QStringLiteral("Centro"), false);
    Modo_Nuvem().Replicar_Nuvem = 1;
    Gravar_Registro(QStringLiteral("bairros"), QStringLiteral("codigo"), QStringLiteral("000001"), true);
    EXPECT_TRUE(esperarEstado(principal->lb_nuvem,
                              QStringLiteral("Servidor da nuvem %1 não respondeu: só banco local - 1 gravação aguardando envio").arg(servidor())))
        << principal->lb_nuvem->text().toStdString();

    // Back: the cloud tool's test connects at once (no wait for the reconnection turn) and sends
    // what waited.
    ASSERT_TRUE(mariadbServidor().religar());
    dialogosTeste().limpar();
    tela->bt_testar_nuvem->click();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Conectado ao banco de dados da nuvem %1.").arg(servidor())))
        << dialogosTeste().textos().join('\n').toStdString();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("1 gravação(ões) da fila enviada(s).")));
    EXPECT_EQ(reconexoes, antes + 1);
    EXPECT_TRUE(esperarEstado(principal->lb_nuvem, QStringLiteral("Nuvem conectada: %1").arg(servidor())))
        << principal->lb_nuvem->text().toStdString();
    EXPECT_EQ(nuvemValor(QStringLiteral("select bairro from bairros where codigo = '000001'")).toString(), QStringLiteral("Centro"));
    Remover_Ao_Reconectar_Nuvem(gancho);
}
