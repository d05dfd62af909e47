// The cloud tools of the settings screen against the test MariaDB server: the database switch
// (empty, own, foreign and unreachable databases, endereco.ini read back after each), the
// catalogue upload (rows and pictures equal to the local ones, a failing product named, nothing
// sent or queued for a foreign or unreachable cloud) and the picture re-arm over the FTP server.
#include "catalogue/apoio_catalogo.h"

#include "online_orders/agendador.h"
#include "settings/nuvem_ferramentas.h"
#include "settings/unit_configuracoes.h"
#include "shell/banco/nuvem.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"
#include "shell/principal/registro_telas.h"
#include "support/base/prazo_teste.h"
#include "support/janelas_teste.h"
#include "support/servidor_ftp.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QInputDialog>
#include <QPushButton>
#include <QPointer>
#include <QTest>

namespace {

// Punctuated on purpose: SetUp stores the same number in the cloud as bare digits, 11222333000181,
// so the tools only accept the test database if they compare the two without regard to
// punctuation.
const QString kCnpj = QStringLiteral("11.222.333/0001-81");

// Each test starts with a cloud that belongs to the company and still holds one old product, group
// and district, while endereco.ini points at the test server. The local catalogue is not filled
// here: tests that upload call catalogoLocal() themselves, and tests that need other databases
// make them with criarBanco().
class FerramentasNuvem : public CatalogoTeste {
protected:
    void SetUp() override {
        CatalogoTeste::SetUp();
        // A fatal assertion only leaves the function it is in, so a failed base SetUp returns here
        // normally. Without this check the statements below would run on a half-prepared fixture.
        if (HasFatalFailure()) return;
        Variaveis().empresa.var_empresa_CNPJ = kCnpj;
        Modo_Nuvem().Nivel_Estacao = 2;
        nuvem(QStringLiteral("DROP TABLE IF EXISTS app_parametros"));
        nuvem(QStringLiteral("CREATE TABLE app_parametros (id int, cnpj varchar(250), msg_usuario varchar(250))"));
        // Ownership is decided by this row. The foreign-cloud test rewrites its cnpj to turn this
        // same database into another company's.
        nuvem(QStringLiteral("INSERT INTO app_parametros (id, cnpj) VALUES (1, '11222333000181')"));
        // These five tables are dropped and made again below, so columns or rows from another test
        // cannot leak in. The tables produtos and grupos are not among them, yet rows are inserted
        // into both further down, so they have to exist by the time the base SetUp returns.
        for (const char *t : {"app_site_bairros", "pizza_tamanho", "pizza_bordas", "pizza_sabores_preco", "pizza_sabores"})
            nuvem(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(t)));
        nuvem(QStringLiteral("CREATE TABLE app_site_bairros (codigo varchar(255), bairro varchar(255), tempo varchar(255), "
                             "taxa_entrega decimal(18,4))"));
        // The statement is left open here: the loop appends one promotion column per weekday,
        // promocao_segunda to promocao_domingo, and the closing bracket is added only when it is
        // sent.
        QString tamanho = QStringLiteral("CREATE TABLE pizza_tamanho (cd_tamanho int, descricao varchar(255), tamanho "
                                         "varchar(255), fatias decimal(18,4), qtd_sabor decimal(18,4), venda decimal(18,4), "
                                         "CD_EMPRESA int, sugerir_codigo varchar(255), sugerir_descricao varchar(255)");
        for (const char *d : {"segunda", "terca", "quarta", "quinta", "sexta", "sabado", "domingo"})
            tamanho += QStringLiteral(", promocao_%1 decimal(18,4)").arg(QLatin1String(d));
        nuvem(tamanho + QLatin1Char(')'));
        nuvem(QStringLiteral("CREATE TABLE pizza_bordas (cd_borda int, FORMA_SELECAO varchar(255), ativo varchar(255), "
                             "borda varchar(255), preco decimal(18,4), CD_EMPRESA int)"));
        nuvem(QStringLiteral("CREATE TABLE pizza_sabores_preco (cd_desc int, ativo varchar(255), categoria varchar(255), "
                             "ingredientes varchar(999), codigo varchar(255), sabor varchar(255), tamanho varchar(255), "
                             "preco decimal(18,4), adicional decimal(18,4), CD_EMPRESA int)"));
        nuvem(QStringLiteral("CREATE TABLE pizza_sabores (cd_sabor int, ativo varchar(255), codigo varchar(255), categoria "
                             "varchar(255), sabor varchar(255), ingredientes varchar(999), CD_EMPRESA int)"));
        // What an earlier upload left in the cloud.
        nuvem(QStringLiteral("INSERT INTO produtos (codigo, NOME) VALUES ('VELHO', 'Produto antigo')"));
        // The old rows serve both outcomes: a successful upload must have removed them, so the
        // counts match the local catalogue exactly, and a refused one must leave them as they are.
        nuvem(QStringLiteral("INSERT INTO grupos (CD_GRUPO, GRUPO) VALUES (99, 'Antiga')"));
        nuvem(QStringLiteral("INSERT INTO app_site_bairros (codigo, bairro) VALUES ('99', 'Antigo')"));
        // Connection settings of the test server, as endereco.ini holds them.
        const MariaDBServidor &s = mariadbServidor();
        ASSERT_TRUE(Gravar_Ini(Ini_Endereco(), {{&kEnd_servidor_host, s.host()},
                                                {&kEnd_servidor_host_porta, QString::number(s.porta())},
                                                {&kEnd_servidor_usuario, s.usuario()},
                                                {&kEnd_servidor_senha, s.senha()},
                                                {&kEnd_servidor_banco, s.banco()}}));
        // Forgets whatever was said during preparation, so a test's checks on messages see only
        // what its own actions caused.
        dialogosTeste().limpar();
    }

    // Local catalogue: a category, a district and two products, the first with a picture.
    void catalogoLocal() {
        executar(QStringLiteral("insert into grupos (cd_grupo, grupo, cst, cfop, preparo, disponivel) "
                                "values (1, 'Lanches', '102', '5102', 1, 1)"));
        executar(QStringLiteral("insert into bairros (codigo, bairro, valor, tempo) values ('000001', 'Centro', 5.5, '30')"));
        // One query serves both products. Nine values are bound per row in the order of the
        // placeholders; the group is a literal in the SQL and takes none.
        auto q = DM2->Nova_Consulta();
        q->SetSQL(QStringLiteral("insert into produtos (cd_produto, codigo, nome, descricao, grupo, venda, preco2, pausar_venda, "
                                 "validade, imagem) values (?, ?, ?, ?, 'Lanches', ?, ?, ?, ?, ?)"));
        // The two products are opposites, so one upload covers both sides of each case: the first
        // has an apostrophe in its name, a picture, no pause and no expiry date; the second is
        // paused, has a date and no picture. The empty QDate and QByteArray are spelled out
        // because both tuples must have the same type for the braced list to compile.
        for (const auto &[cd, codigo, nome, venda, pausa, validade, imagem] :
             {std::tuple{1, "000001", "X-Salada d'Ouro", "18.5", 0, QDate(), imagemPng()},
              std::tuple{2, "000002", "Suco", "7", 1, QDate(2027, 3, 1), QByteArray()}}) {
            // Removes the previous product's values, so that the nine added next line up with the
            // placeholders again.
            q->ClearParams();
            q->AddParam(cd);
            q->AddParam(QString::fromUtf8(codigo));
            q->AddParam(QString::fromUtf8(nome));
            q->AddParam(QString::fromUtf8(nome));
            q->AddParam(QString::fromUtf8(venda));
            // The second price is left null for both products, which gives the upload something to
            // fill in.
            q->AddParam(QVariant());
            q->AddParam(pausa);
            // An invalid date is bound as SQL null, and so is an empty picture below. The upload
            // test then expects null in the cloud, not a zero date or an empty blob.
            q->AddParam(validade.isValid() ? QVariant(validade) : QVariant());
            q->AddParam(imagem.isEmpty() ? QVariant() : QVariant(imagem));
            q->ExecSQL();
        }
        // Committed before any tool runs, so the rows can also be seen from outside this
        // transaction.
        DM2->IBTransaction1.CommitRetaining();
    }
    // Gives 3008 bytes: the 8-byte PNG signature, then 3000 bytes that step by 7 and wrap at 256
    // (0, 7, 14, ... 252, 3). As 7 is odd, every byte value turns up, zeros and quotes included,
    // so a picture cut at a zero or altered as text would no longer compare equal. It is not a
    // picture that can be decoded; the tests compare bytes only.
    static QByteArray imagemPng() {
        QByteArray b("\x89PNG\r\n\x1a\n", 8);
        for (int i = 0; i < 3000; ++i) b.append(char(i * 7));
        return b;
    }
    int nuvemContar(const QString &tabela) { return nuvemValor(QStringLiteral("select count(*) from %1").arg(tabela)).toInt(); }
    // Opens the ini file anew on each call, so the tests check what was written to it and not a
    // value passed along in memory.
    static QString enderecoNoDisco(const TChaveIni &chave) { return Ler_Ini(TIniFile(Arquivo_Ini_Endereco()), chave); }
    // A null dono leaves app_parametros without a row, which is what the tests call an empty
    // database; an empty but non-null string would still insert row 1. The assertions here end
    // only this helper, so callers must check HasFatalFailure() before going on.
    void criarBanco(const QString &nome, const QString &dono) {
        const MariaDBServidor &s = mariadbServidor();
        QString erro;
        // MariaDB treats the user at '%' and at 'localhost' as separate accounts, so both get the
        // grant. The lone '%' survives arg() because no digit follows it.
        ASSERT_TRUE(s.executarComoAdministrador(
            QStringLiteral("DROP DATABASE IF EXISTS %1; CREATE DATABASE %1; GRANT ALL ON %1.* TO '%2'@'%'; "
                           "GRANT ALL ON %1.* TO '%2'@'localhost'; "
                           "CREATE TABLE %1.app_parametros (id int, cnpj varchar(250));")
                .arg(nome, s.usuario()),
            &erro))
            << erro.toStdString();
        if (!dono.isNull())
            ASSERT_TRUE(s.executarComoAdministrador(
                QStringLiteral("INSERT INTO %1.app_parametros (id, cnpj) VALUES (1, '%2')").arg(nome, dono), &erro))
                << erro.toStdString();
    }
    // Reads through the fixture's own connection with the database name in the query, so the
    // answer does not depend on which database the program's connection has been moved to. A
    // failed query and a missing row 1 both give "<nenhum>".
    static QString donoDe(const QString &banco) {
        QSqlQuery q(QSqlDatabase::database(kNuvemCatalogo));
        if (!q.exec(QStringLiteral("select cnpj from %1.app_parametros where id = 1").arg(banco)) || !q.next()) return QStringLiteral("<nenhum>");
        return q.value(0).toString();
    }
};

// The steps build on each other: each one is checked against the database the previous successful
// switch left in use, so they cannot be reordered without changing the expected names.
TEST_F(FerramentasNuvem, TrocaDeBancoVazioProprioAlheioEInalcancavel) {
    const MariaDBServidor &s = mariadbServidor();
    criarBanco(QStringLiteral("nuvem_vazia"), QString());
    criarBanco(QStringLiteral("nuvem_propria"), QStringLiteral("11222333/000181"));
    criarBanco(QStringLiteral("nuvem_alheia"), QStringLiteral("99.888.777/0001-66"));
    if (HasFatalFailure()) return;

    // An empty database: row 1 made and stamped, the settings and the connection moved to it.
    EXPECT_TRUE(Trocar_Banco_Nuvem(s.host(), s.usuario(), QStringLiteral("nuvem_vazia")));
    // The number is stamped as the company record writes it, punctuation included.
    EXPECT_EQ(donoDe(QStringLiteral("nuvem_vazia")), kCnpj);
    EXPECT_EQ(enderecoNoDisco(kEnd_servidor_banco), QStringLiteral("nuvem_vazia"));
    EXPECT_EQ(Conexao_Nuvem().databaseName(), QStringLiteral("nuvem_vazia"));
    EXPECT_TRUE(Nuvem_Conectada());

    // A foreign database: told, and nothing moves.
    EXPECT_FALSE(Trocar_Banco_Nuvem(s.host(), s.usuario(), QStringLiteral("nuvem_alheia")));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("CNPJ do banco de dados na nuvem não confere.")));
    // Still the database of the first switch, not the one from SetUp: a refusal keeps the latest
    // good settings.
    EXPECT_EQ(enderecoNoDisco(kEnd_servidor_banco), QStringLiteral("nuvem_vazia"));
    EXPECT_EQ(Conexao_Nuvem().databaseName(), QStringLiteral("nuvem_vazia"));
    EXPECT_TRUE(Nuvem_Conectada());
    EXPECT_EQ(Modo_Nuvem().Nivel_Estacao, 2);
    EXPECT_EQ(donoDe(QStringLiteral("nuvem_alheia")), QStringLiteral("99.888.777/0001-66"));

    // The company's own, written in other punctuation.
    dialogosTeste().limpar();
    EXPECT_TRUE(Trocar_Banco_Nuvem(s.host(), s.usuario(), QStringLiteral("nuvem_propria")));
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join(u'|').toStdString();
    EXPECT_EQ(enderecoNoDisco(kEnd_servidor_banco), QStringLiteral("nuvem_propria"));
    // A database that already has an owner keeps its own spelling; the stamp is written only where
    // there was none.
    EXPECT_EQ(donoDe(QStringLiteral("nuvem_propria")), QStringLiteral("11222333/000181"));
    EXPECT_EQ(Conexao_Nuvem().databaseName(), QStringLiteral("nuvem_propria"));

    // A server that does not answer: told, nothing moves, the screen is still saved.
    EXPECT_TRUE(Trocar_Banco_Nuvem(QStringLiteral("127.0.0.1:1"), s.usuario(), QStringLiteral("outro")));
    // The messages were cleared and found empty in the previous step, so anything here comes from
    // the failed connection.
    EXPECT_FALSE(dialogosTeste().mensagens().empty());
    EXPECT_EQ(enderecoNoDisco(kEnd_servidor_banco), QStringLiteral("nuvem_propria"));
    EXPECT_EQ(enderecoNoDisco(kEnd_servidor_host), s.host());
}

// The refused name goes first because the same window has to stay open for the second attempt.
TEST_F(FerramentasNuvem, BotaoAlterarDaTelaGravaSoQuandoOBancoEDaEmpresa) {
    const MariaDBServidor &s = mariadbServidor();
    criarBanco(QStringLiteral("nuvem_alheia"), QStringLiteral("99888777000166"));
    criarBanco(QStringLiteral("nuvem_vazia"), QString());
    if (HasFatalFailure()) return;
    Tform_configuracoes tela(*DM2);
    tela.show();
    tela.controle<QLineEdit>(QStringLiteral("edit_novo_banco_nuvem"))->setText(QStringLiteral("nuvem_alheia"));
    tela.Button10->click();
    EXPECT_TRUE(tela.isVisible());  // not saved
    // The name SetUp wrote to the file, so the refused click changed nothing on disk.
    EXPECT_EQ(enderecoNoDisco(kEnd_servidor_banco), s.banco());
    tela.controle<QLineEdit>(QStringLiteral("edit_novo_banco_nuvem"))->setText(QStringLiteral("nuvem_vazia"));
    tela.Button10->click();
    EXPECT_EQ(enderecoNoDisco(kEnd_servidor_banco), QStringLiteral("nuvem_vazia"));
}

// The exact counts also show that the old product and the old group are gone: had they stayed,
// there would be three products and two groups.
TEST_F(FerramentasNuvem, CatalogoComImagensIgualAoLocal) {
    catalogoLocal();
    EXPECT_TRUE(Carregar_Catalogo_Nuvem());
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Operação concluída.")));
    EXPECT_EQ(nuvemContar(QStringLiteral("produtos")), 2);
    EXPECT_EQ(nuvemContar(QStringLiteral("grupos")), 1);
    EXPECT_EQ(nuvemValor(QStringLiteral("select bairro from app_site_bairros")).toString(), QStringLiteral("Centro"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select taxa_entrega from app_site_bairros")).toDouble(), 5.5);
    EXPECT_EQ(nuvemValor(QStringLiteral("select NOME from produtos where codigo='000001'")).toString(), QStringLiteral("X-Salada d'Ouro"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select venda from produtos where codigo='000001'")).toDouble(), 18.5);
    EXPECT_EQ(nuvemValor(QStringLiteral("select IMAGEM from produtos where codigo='000001'")).toByteArray(), imagemPng());
    EXPECT_TRUE(nuvemValor(QStringLiteral("select IMAGEM from produtos where codigo='000002'")).isNull());
    EXPECT_EQ(nuvemValor(QStringLiteral("select VALIDADE from produtos where codigo='000002'")).toDate(), QDate(2027, 3, 1));
    EXPECT_TRUE(nuvemValor(QStringLiteral("select VALIDADE from produtos where codigo='000001'")).isNull());
    // Every sale pause lifted, second prices set, the picture file ready for the FTP upload.
    EXPECT_EQ(local(QStringLiteral("select count(*) from produtos where pausar_venda <> 0 or preco2 is null")), QStringLiteral("0"));
    // This product was paused locally, so a 0 in the cloud means the pause was lifted before the
    // row was sent, not only in the local table afterwards.
    EXPECT_EQ(nuvemValor(QStringLiteral("select pausar_venda from produtos where codigo='000002'")).toInt(), 0);
    // The file is named .bmp but holds the stored bytes unchanged; no conversion takes place.
    QFile f(Caminho_Programa(QStringLiteral("fotos/000001.bmp")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), imagemPng());
    // Sent directly: nothing waits in the outbox.
    EXPECT_EQ(pendentes(), 0);
    // Both products carry the mark, the one without a picture too.
    EXPECT_EQ(local(QStringLiteral("select count(*) from produtos where processar = 1")), QStringLiteral("2"));
    // The upload thread found no FTP server named; let it end before the next test.
    if (QThread *t = Agendador_Vars().Thread_Envio_Imagens) {
        Agendador_Vars().Terminar_Envio_Imagens();
        // The pointer turns null once the thread object is destroyed, whereas the raw pointer
        // would dangle. The wait runs the event loop, so deferred deletion can happen, and the
        // deadline keeps a stuck thread from hanging the run.
        QPointer<QThread> p(t);
        QDeadlineTimer prazo(kPrazoTeste);
        while (p && !prazo.hasExpired()) QTest::qWait(20);
    }
}

TEST_F(FerramentasNuvem, ProdutoQueFalhaENomeadoESemConclusao) {
    catalogoLocal();
    // The cloud refuses the second product.
    ASSERT_TRUE(nuvem(QStringLiteral("ALTER TABLE produtos ADD CONSTRAINT produto_recusado CHECK (codigo <> '000002')")));
    EXPECT_FALSE(Carregar_Catalogo_Nuvem());
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("000002 - Suco"))) << dialogosTeste().textos().join(u'|').toStdString();
    // The constraint's name comes from the server's own error text, so finding it proves that the
    // reason reaches the user and not just the product's name.
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("produto_recusado")));
    EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("Operação concluída")));
    EXPECT_EQ(nuvemContar(QStringLiteral("produtos")), 1);
    // A refused product is reported, not left in the outbox to be tried again later.
    EXPECT_EQ(pendentes(), 0);
}

TEST_F(FerramentasNuvem, NuvemAlheiaOuForaNaoRecebeNadaNemEnfileira) {
    catalogoLocal();
    nuvem(QStringLiteral("UPDATE app_parametros SET cnpj = '99888777000166'"));
    // The plus sign turns each captureless lambda into a plain function pointer; without it the
    // three would have different types and could not share a list.
    for (auto *acao : {+[] { return Carregar_Catalogo_Nuvem(); }, +[] { return Carregar_Grupos_Nuvem(); },
                       +[] { return Rearmar_Imagens_Nuvem(); }}) {
        // Cleared on every turn, so each tool has to give the refusal itself and cannot pass on
        // the message of the one before.
        dialogosTeste().limpar();
        EXPECT_FALSE(acao());
        EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("CNPJ do banco de dados na nuvem não confere.")));
    }
    EXPECT_EQ(nuvemValor(QStringLiteral("select codigo from produtos")).toString(), QStringLiteral("VELHO"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select GRUPO from grupos")).toString(), QStringLiteral("Antiga"));
    EXPECT_EQ(pendentes(), 0);
    EXPECT_FALSE(Agendador_Vars().Thread_Envio_Imagens);

    // Unreachable: the local part runs, nothing is sent or queued.
    dialogosTeste().limpar();
    nuvemFora();
    // An unreachable cloud counts as success, unlike a foreign one, which returns false. The owner
    // row still names the other company here, but it cannot be read while the cloud is down.
    EXPECT_TRUE(Carregar_Catalogo_Nuvem());
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Operação concluída.")));
    EXPECT_TRUE(QFileInfo::exists(Caminho_Programa(QStringLiteral("fotos/000001.bmp"))));
    EXPECT_EQ(local(QStringLiteral("select count(*) from produtos where pausar_venda <> 0")), QStringLiteral("0"));
    EXPECT_EQ(pendentes(), 0);
    // The cloud has to be back before its table can be read; the old product still there shows
    // that nothing arrived late either.
    nuvemDeVolta();
    EXPECT_EQ(nuvemValor(QStringLiteral("select codigo from produtos")).toString(), QStringLiteral("VELHO"));
}

TEST_F(FerramentasNuvem, GruposComCodigoDeAcesso) {
    catalogoLocal();
    Tform_configuracoes tela(*DM2);
    tela.show();
    // No code set: the tool says so and does nothing.
    tela.Button22->click();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("SENHA_MANUTENCAO")));
    EXPECT_EQ(nuvemValor(QStringLiteral("select GRUPO from grupos")).toString(), QStringLiteral("Antiga"));
    // Set while the window is already open, so the code must be looked up at the click and not
    // when the screen is built.
    pasta().definir(QStringLiteral("SENHA_MANUTENCAO"), QStringLiteral("4321"));
    // Three ways to be turned away: a wrong code confirmed, the right code cancelled, and the
    // right code with a trailing space. The last one pins the comparison as exact, without
    // trimming.
    for (const auto &[resposta, aceitar] : {std::pair{QStringLiteral("1234"), true}, std::pair{QStringLiteral("4321"), false},
                                            std::pair{QStringLiteral("4321 "), true}}) {
        // Registered before the click because the dialog is modal: click() does not return until
        // something has answered it.
        Quando_Abrir<QInputDialog>([resposta, aceitar](QInputDialog &d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("ATENÇÃO"));
            d.setTextValue(resposta);
            aceitar ? d.accept() : d.reject();
        });
        tela.Button22->click();
        // Ends this turn's handler before the next one is registered, so an old answer cannot be
        // given to a later dialog.
        Encerrar_Tratadores_Janela();
        EXPECT_EQ(nuvemValor(QStringLiteral("select GRUPO from grupos")).toString(), QStringLiteral("Antiga"));
    }
    Quando_Abrir<QInputDialog>([](QInputDialog &d) {
        d.setTextValue(QStringLiteral("4321"));
        d.accept();
    });
    tela.Button22->click();
    // One group, and it is the local one: the old row was replaced, not added to.
    EXPECT_EQ(nuvemContar(QStringLiteral("grupos")), 1);
    EXPECT_EQ(nuvemValor(QStringLiteral("select GRUPO from grupos")).toString(), QStringLiteral("Lanches"));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Operação concluída.")));
}

TEST_F(FerramentasNuvem, RearmeEnviaImagensMarcadasEAThreadTerminaPeloTimer) {
    ServidorFtpTeste ftp(QStringLiteral("cardapio"), QStringLiteral("s3nha"));
    ASSERT_TRUE(ftp.iniciado()) << ftp.erro().toStdString();
    pasta().definir(QStringLiteral("ftp_endereco_HOST"), QStringLiteral("127.0.0.1"));
    pasta().definir(QStringLiteral("ftp_endereco_PORT"), QString::number(ftp.porta()));
    pasta().definir(QStringLiteral("ftp_endereco_USER"), QStringLiteral("cardapio"));
    pasta().definir(QStringLiteral("ftp_endereco_PASS"), QStringLiteral("s3nha"));
    catalogoLocal();
    nuvem(QStringLiteral("INSERT INTO produtos (codigo, `random`) VALUES ('000001', 'x')"));
    // QFile does not create missing folders, so without this the picture below could not be
    // written.
    QDir().mkpath(Caminho_Programa(QStringLiteral("fotos")));
    {
        // The inner block closes the file, and so flushes it, before the upload thread can read
        // it.
        QFile f(Caminho_Programa(QStringLiteral("fotos/000001.bmp")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(imagemPng());
    }
    // The main window's end-of-upload timer, as the registry's job drives it.
    QWidget janela;
    // The test never starts this timer, yet expects it to be active after the re-arm, so the tool
    // has to find it by its object name and start it.
    auto *timer = new QTimer(&janela);
    timer->setObjectName(kTimerEndThread);
    timer->setInterval(200);
    QObject::connect(timer, &QTimer::timeout, [] { Timer_End_Thread_Tick(); });
    janela.show();

    ASSERT_TRUE(Rearmar_Imagens_Nuvem());
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Operação concluída.")));
    EXPECT_NE(nuvemValor(QStringLiteral("select `random` from produtos")).toString(), QStringLiteral("x"));
    // Taken right after the call, while the thread still exists; the pointer then goes null when
    // the thread object is destroyed, which is the sign the loop below waits for.
    QPointer<QThread> thread = Agendador_Vars().Thread_Envio_Imagens;
    ASSERT_TRUE(thread);
    EXPECT_TRUE(timer->isActive());
    // Waiting has to go through the event loop: the timer's ticks are what finish the thread, and
    // a blocking wait in this same thread would keep them from firing.
    QDeadlineTimer prazo(kPrazoTeste);
    while (thread && !prazo.hasExpired()) QTest::qWait(20);
    EXPECT_FALSE(thread) << "the upload thread did not end";
    // The timer must also have stopped itself once the thread was gone, otherwise it would go on
    // ticking with nothing to finish.
    EXPECT_FALSE(timer->isActive());
    // The remote name joins the company number, digits only, to the product code:
    // 11.222.333/0001-81 and 000001 give 11222333000181_000001.bmp. It is read only after the
    // thread has ended, when the transfer is over.
    QFile enviado(ftp.arquivo(QStringLiteral("www/img_cardapio/11222333000181_000001.bmp")));
    ASSERT_TRUE(enviado.open(QIODevice::ReadOnly));
    EXPECT_EQ(enviado.readAll(), imagemPng());
    // The mark is cleared by a completed upload. In the catalogue test, where no FTP server is
    // configured, it is seen still at 1.
    EXPECT_EQ(local(QStringLiteral("select processar from produtos where codigo = '000001'")), QStringLiteral("0"));
}

} // namespace
