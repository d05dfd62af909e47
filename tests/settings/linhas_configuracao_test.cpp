// The store-wide settings rows against an embedded Firebird database and a private MariaDB
// server: cover charge days, the cash point's row, texts stored as typed, the NFC-e counter and
// the delivery fee code kept, the cloud store record, and the one cloud ownership check.

#include "settings/linhas_configuracao.h"

#include "shell/banco/modo_nuvem.h"
#include "shell/banco/nuvem.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/registro/gravar_registro.h"
#include "support/banco_teste.h"
#include "support/dialogos_teste.h"
#include "support/mariadb_servidor.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// Saves a filled TGravacaoLinhas through Gravar_Linhas_Configuracao, then checks the result twice
// over: with raw SQL on the tables and with the matching Ler_ functions. The local tests use only
// the Firebird database built for each test. The cloud tests derive from the same fixture and add
// a MariaDB connection registered under this name, which the helpers look up again on each call.
// The process-wide Modo_Nuvem state and the recorded dialogs are shared with the code under test,
// so they are reset before every test. With the cloud connected, one save also runs the ownership
// check and reports it in the result.
const QString kNuvem = QStringLiteral("MyConnection_Servidor");
// Combines what breaks SQL built by joining texts: single and double quotes, a semicolon, a
// comment marker, backslashes and a real line break. The first \\n is a backslash followed by the
// letter n, while \r\n further on are true control characters, so a store that interprets escapes
// would give back a different text.
const QString kHostil = QStringLiteral("O'Brien \\n \"x\"; drop table couvert; --\r\nlinha 2 \\ fim");

// The two CNPJs differ on purpose. Both count as the company's own in the ownership check, but an
// unowned cloud is stamped with the first, so the /2222-95 ending in later checks tells which one
// was written.
TVarEmpresa empresa() {
    TVarEmpresa e;
    e.var_empresa_CNPJ = QStringLiteral("12.345.678/2222-95");
    e.var_empresa_CNPJ_fiscal = QStringLiteral("12.345.678/0001-95");
    return e;
}

// Leaves nfce and tx_entrega_cod unset, which means "keep what the database has". A test that
// wants either of them written must assign it.
TGravacaoLinhas gravacaoBase() {
    TGravacaoLinhas g;
    g.nomeCaixa = QStringLiteral("CAIXA 1");
    g.nfe = 10;
    g.tx_entrega = Currency::parse("5,50").value();
    g.app.preco_pizza = QStringLiteral("sabor_maior");
    return g;
}

class LinhasConfiguracao : public ::testing::Test {
protected:
    // The mode, the write record and the dialogs belong to the process, not to the fixture, so
    // whatever an earlier test left there has to be cleared here.
    void SetUp() override {
        banco_ = std::make_unique<BancoTeste>();
        // Columns that the schema upgrade adds at every start.
        banco_->executar(QStringLiteral("ALTER TABLE PARAMETROS ADD CORPO_EMAIL D_STRING, ADD IP_SERVIDOR_COMANDA D_STRING"));
        Modo_Nuvem() = TModoNuvem{};
        Registro_Gravar().Limpar();
        dialogosTeste().limpar();
    }
    // Qt keeps connections in a global list by name. Dropping the cloud one here keeps a closed or
    // altered connection from reaching the next test; the check lets local tests, which open none,
    // pass through.
    void TearDown() override {
        banco_.reset();
        Modo_Nuvem() = TModoNuvem{};
        if (QSqlDatabase::contains(kNuvem)) QSqlDatabase::removeDatabase(kNuvem);
    }
    TDM2 &dm() { return banco_->dm(); }
    QString valor(const QString &sql) { return banco_->valor(sql); }
    std::unique_ptr<BancoTeste> banco_;
};

// Index 0 is Monday and 6 is Sunday: the filled slots 0, 4 and 6 must come out as segunda, sexta
// and domingo.
TEST_F(LinhasConfiguracao, CouvertUmaLinhaPorDiaMarcadoDeSegundaADomingo) {
    TGravacaoLinhas g = gravacaoBase();
    g.couvert[6] = TPeriodoCouvert{QTime(18, 0), QTime(23, 30), Currency::parse("12,50").value()};
    g.couvert[0] = TPeriodoCouvert{QTime(19, 0), QTime(22, 0), Currency::parse("1234,56").value()};
    g.couvert[4] = TPeriodoCouvert{QTime(20, 0), QTime(23, 59, 59), Currency::parse("8").value()};
    Gravar_Linhas_Configuracao(dm(), g, empresa());
    // The second identical save shows that the days are replaced and not appended: the count must
    // be 3, not 6.
    Gravar_Linhas_Configuracao(dm(), g, empresa());
    EXPECT_EQ(valor(QStringLiteral("select count(*) from couvert")), "3");
    // The inner query sorts by name, so the expected list is alphabetical and not in week order.
    EXPECT_EQ(valor(QStringLiteral("select list(trim(dia), ',') from (select dia from couvert order by dia)")),
              "domingo,segunda,sexta");
    const TSemanaCouvert lida = Ler_Couvert(dm());
    ASSERT_TRUE(lida[0] && lida[4] && lida[6]);
    EXPECT_FALSE(lida[1] || lida[2] || lida[3] || lida[5]);
    EXPECT_EQ(lida[0]->hora_ini, QTime(19, 0));
    EXPECT_EQ(lida[0]->valor, Currency::parse("1234,56").value());
    EXPECT_EQ(lida[4]->hora_fim, QTime(23, 59, 59));
    EXPECT_EQ(valor(QStringLiteral("select ativo from couvert where dia = 'domingo'")), "1");
    // No day ticked: the table is left empty.
    Gravar_Couvert(dm(), TSemanaCouvert{});
    EXPECT_EQ(valor(QStringLiteral("select count(*) from couvert")), "0");
}

// Four saves under three names must leave three rows: CAIXA 2 is saved twice and keeps a single
// row, and saving another name leaves the row of CAIXA 1 in place.
TEST_F(LinhasConfiguracao, UmaLinhaQrCodePorCaixaDepoisDeDuasGravacoes) {
    TGravacaoLinhas g = gravacaoBase();
    Gravar_Linhas_Configuracao(dm(), g, empresa());
    g.nomeCaixa = QStringLiteral("CAIXA 2");
    Gravar_Linhas_Configuracao(dm(), g, empresa());
    Gravar_Linhas_Configuracao(dm(), g, empresa());
    g.nomeCaixa = kHostil;
    Gravar_Linhas_Configuracao(dm(), g, empresa());
    EXPECT_EQ(valor(QStringLiteral("select count(*) from QRCODE_CAIXA")), "3");
    EXPECT_EQ(valor(QStringLiteral("select count(*) from QRCODE_CAIXA where caixa = 'CAIXA 2'")), "1");
    EXPECT_EQ(valor(QStringLiteral("select count(*) from QRCODE_CAIXA where caixa = 'CAIXA 1'")), "1");
    // The name is bound as a parameter because its own quote would end a literal in the query
    // text.
    auto q = dm().Nova_Consulta();
    q->SetSQL(QStringLiteral("select count(*) from QRCODE_CAIXA where caixa = ?"));
    q->AddParam(kHostil);
    q->Open();
    EXPECT_EQ(q->Fields(0).AsInteger(), 1);
}

TEST_F(LinhasConfiguracao, TextosComAspasBarrasEQuebrasDeLinhaFicamComoDigitados) {
    TGravacaoLinhas g = gravacaoBase();
    g.INF_COMP_NFCe = QStringLiteral("Trib. aprox. 'federal' \\ estadual\r\nLei 12.741");
    g.INF_COMP_NFe = kHostil;
    g.MSG_MESA = QStringLiteral("Volte sempre!\nD'Ávila");
    // Pasted between quotes into an UPDATE, this text would close its own value and set MSG_MESA
    // to 'trocado'. The later comparison of MSG_MESA would then fail.
    g.MSG_40COL = QStringLiteral("', MSG_MESA = 'trocado' --");
    // This flag is what lets nomeComputador reach ip_servidor_comanda; the end of the test clears
    // it and expects the old name to stay.
    g.servidorComanda = true;
    g.nomeComputador = QStringLiteral("pc-balcão");
    // The length is given because the bytes include a zero, where a plain C string would stop:
    // without the 11, only the first 8 bytes would be stored and compared.
    g.LOGO_40COL = QByteArray("\x89PNG\r\n\x1a\n\0\x01\xff", 11);
    g.LOGO_PDV = QByteArray("\xff\xd8\xff\xe0 jpeg", 9);
    const auto r = Gravar_Linhas_Configuracao(dm(), g, empresa());
    EXPECT_TRUE(r.erroParametros.isEmpty()) << r.erroParametros.toStdString();
    // The e-mail body is not part of TGravacaoLinhas and has its own save, run after the general
    // one. Reading everything back afterwards also shows that it leaves the other texts alone.
    Gravar_Corpo_Email(dm(), QStringLiteral("<p style=\"x\">Olá, segue a 'NF-e'</p>\r\n<p>\\</p>"));
    const TParametrosLoja p = Ler_Parametros_Loja(dm());
    EXPECT_EQ(p.INF_COMP_NFCe, g.INF_COMP_NFCe);
    EXPECT_EQ(p.INF_COMP_NFe, kHostil);
    EXPECT_EQ(p.MSG_MESA, g.MSG_MESA);
    EXPECT_EQ(p.MSG_40COL, g.MSG_40COL);
    EXPECT_EQ(p.ip_servidor_comanda, QStringLiteral("pc-balcão"));
    EXPECT_EQ(p.corpo_email, QStringLiteral("<p style=\"x\">Olá, segue a 'NF-e'</p>\r\n<p>\\</p>"));
    EXPECT_EQ(p.LOGO_40COL, g.LOGO_40COL);
    EXPECT_EQ(p.LOGO_PDV, g.LOGO_PDV);
    EXPECT_EQ(p.nfe, 10);
    EXPECT_EQ(p.tx_entrega, Currency::parse("5,50").value());
    // Nothing else changed: one row, the tables still there.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from parametros")), "1");
    EXPECT_EQ(valor(QStringLiteral("select count(*) from couvert")), "0");
    // Without the order-pad server the computer name stays as it was.
    g.servidorComanda = false;
    g.nomeComputador = QStringLiteral("outro");
    Gravar_Linhas_Configuracao(dm(), g, empresa());
    EXPECT_EQ(Ler_Parametros_Loja(dm()).ip_servidor_comanda, QStringLiteral("pc-balcão"));
}

// The screen loads 41, the database moves on to 43, and a save with nfce unset must keep 43.
// Writing back the loaded 41 would make numbers already issued come up again. Only an explicit
// value, here 100, replaces the counter.
TEST_F(LinhasConfiguracao, NumeroNFCeSoEGravadoQuandoOOperadorMudaECodigoDaTaxaFica) {
    banco_->executar(QStringLiteral("update parametros set nfce = 41, tx_entrega_cod = '000003'"));
    const TParametrosLoja carregado = Ler_Parametros_Loja(dm());
    ASSERT_EQ(carregado.nfce, 41);
    // Another workstation issues two notes while the screen is open.
    banco_->executar(QStringLiteral("update parametros set nfce = 43"));
    TGravacaoLinhas g = gravacaoBase();
    Gravar_Linhas_Configuracao(dm(), g, empresa());
    EXPECT_EQ(valor(QStringLiteral("select nfce from parametros")), "43");
    EXPECT_EQ(valor(QStringLiteral("select tx_entrega_cod from parametros")), "000003");
    g.nfce = 100;
    // An assigned empty text is a real change and clears the code, unlike the unset field of the
    // first save, which kept 000003.
    g.tx_entrega_cod = QString();
    Gravar_Linhas_Configuracao(dm(), g, empresa());
    EXPECT_EQ(valor(QStringLiteral("select nfce from parametros")), "100");
    EXPECT_EQ(valor(QStringLiteral("select tx_entrega_cod from parametros")), "");
}

// ---- cloud

class LinhasNuvem : public LinhasConfiguracao {
protected:
    // The connection is opened first, so a server that did not start ends the set-up before any
    // table is touched. The base SetUp must run before the mode is filled in, because it resets
    // Modo_Nuvem.
    void SetUp() override {
        MariaDBServidor &s = mariadbServidor();
        ASSERT_TRUE(s.iniciado()) << s.erro().toStdString();
        ASSERT_TRUE(s.conexao(kNuvem).isOpen());
        LinhasConfiguracao::SetUp();
        // The tables live on a server that outlasts the single test, so they are dropped and built
        // anew. app_parametros starts without a row, so each test chooses the owner, and nfce
        // starts at 7 to make an unwanted write visible.
        for (const char *sql :
             {"DROP TABLE IF EXISTS app_parametros", "DROP TABLE IF EXISTS parametros",
              "CREATE TABLE app_parametros (id int, cnpj varchar(250), preco_pizza varchar(20), qrcodepix_chave varchar(100), "
              "qrcodepix_beneficiario varchar(100), qrcodepix_cidade varchar(100), atendimento_hora_ini1 time, "
              "atendimento_hora_fim1 time, atendimento_hora_ini2 time, atendimento_hora_fim2 time)",
              "CREATE TABLE parametros (id int, nfce int)", "INSERT INTO parametros VALUES (1, 7)"})
            nuvem(QString::fromLatin1(sql));
        Modo_Nuvem().Nivel_Estacao = 2;
        Modo_Nuvem().Nivel_Replicacao = 2;
        Modo_Nuvem().Conectado_Nuvem = true;
    }
    // A failed statement marks the test as failed but does not stop it, so later checks may fail
    // as a consequence; the first message carries the SQL and the server's error.
    static void nuvem(const QString &sql) {
        QSqlQuery q(QSqlDatabase::database(kNuvem));
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    // A missing row gives "<sem linha>", while NULL and an empty text both give "". Tests that
    // must tell NULL apart therefore select "is null" and expect "1".
    static QString nuvemValor(const QString &sql) {
        QSqlQuery q(QSqlDatabase::database(kNuvem));
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        return q.next() ? q.value(0).toString() : QStringLiteral("<sem linha>");
    }
    // A null QString is stored as an empty text, not as NULL, and the other columns stay NULL. The
    // value is placed straight into the SQL, so it must not contain a quote.
    void donoNuvem(const QString &cnpj) {
        nuvem(QStringLiteral("INSERT INTO app_parametros (id, cnpj) VALUES (1, '%1')").arg(cnpj));
    }
};

TEST_F(LinhasNuvem, AppParametrosGravadoELidoComValoresHostis) {
    // This is the fiscal CNPJ without punctuation. It must be recognised as the company's own and
    // left as it is, not restamped with the other CNPJ.
    donoNuvem(QStringLiteral("12345678000195"));
    TGravacaoLinhas g = gravacaoBase();
    g.nfce = 55;
    g.app.qrcodepix_chave = QStringLiteral("12345678000195");
    g.app.qrcodepix_beneficiario = QStringLiteral("Pizzaria \"Bella\"; DROP TABLE parametros");
    g.app.qrcodepix_cidade = QStringLiteral("Santa Bárbara d'Oeste \\");
    g.app.atendimento_hora_ini1 = QStringLiteral("18:00");
    g.app.atendimento_hora_fim1 = QStringLiteral("23:30");
    // A time mask with no digits typed, and the null text below it, must both be accepted for a
    // TIME column; the blank mask reads back as an empty text.
    g.app.atendimento_hora_ini2 = QStringLiteral("  :  ");
    g.app.atendimento_hora_fim2 = QString();
    const auto r = Gravar_Linhas_Configuracao(dm(), g, empresa());
    EXPECT_TRUE(r.nuvemGravada);
    ASSERT_TRUE(r.dono.has_value());
    EXPECT_EQ(r.dono->dono, TDonoNuvem::Proprio);
    EXPECT_EQ(nuvemValor(QStringLiteral("select nfce from parametros")), "55");
    const auto a = Ler_App_Parametros();
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->preco_pizza, "sabor_maior");
    EXPECT_EQ(a->qrcodepix_beneficiario, g.app.qrcodepix_beneficiario);
    EXPECT_EQ(a->qrcodepix_cidade, g.app.qrcodepix_cidade);
    // The column is a TIME, yet the reader must return hours and minutes only, in the form that
    // was typed.
    EXPECT_EQ(a->atendimento_hora_ini1, "18:00");
    EXPECT_EQ(a->atendimento_hora_fim1, "23:30");
    EXPECT_EQ(a->atendimento_hora_ini2, "");
    EXPECT_EQ(a->cnpj, "12345678000195");
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from app_parametros")), "1");
    // A save that leaves the NFC-e number alone leaves the cloud's too.
    nuvem(QStringLiteral("update parametros set nfce = 60"));
    g.nfce.reset();
    Gravar_Linhas_Configuracao(dm(), g, empresa());
    EXPECT_EQ(nuvemValor(QStringLiteral("select nfce from parametros")), "60");
}

TEST_F(LinhasNuvem, DonoDaNuvem) {
    struct Caso {
        const char *nome;
        // Three kinds of "no owner" are kept apart: no row at all, an empty text and blanks. All
        // three must end in a claim.
        std::optional<QString> dono;  // nullopt: no app_parametros row
        TDonoNuvem esperado;
        const char *cnpjDepois;
    };
    // Ownership compares digits only: " 12345678-2222.95 " and "12.345.678/2222-95" both reduce to
    // 12345678222295. A recognised or foreign owner keeps its stored text; only an absent or blank
    // one is overwritten.
    const Caso casos[] = {
        {"vazio é carimbado", QString(), TDonoNuvem::Reivindicado, "12.345.678/2222-95"},
        {"em branco é carimbado", QStringLiteral("   "), TDonoNuvem::Reivindicado, "12.345.678/2222-95"},
        {"sem linha: a linha 1 é criada e carimbada", std::nullopt, TDonoNuvem::Reivindicado, "12.345.678/2222-95"},
        {"o da empresa noutra pontuação", QStringLiteral(" 12345678-2222.95 "), TDonoNuvem::Proprio, " 12345678-2222.95"},
        {"o do emitente", QStringLiteral("12345678000195"), TDonoNuvem::Proprio, "12345678000195"},
        {"outra empresa", QStringLiteral("99.888.777/0001-66"), TDonoNuvem::Alheio, "99.888.777/0001-66"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        nuvem(QStringLiteral("DELETE FROM app_parametros"));
        if (c.dono) donoNuvem(*c.dono);
        // A foreign owner lowers the level to 1 and leaves the cloud disconnected. Restoring the
        // level and the connection on each pass keeps the cases independent of their order.
        Modo_Nuvem().Nivel_Estacao = 2;
        ASSERT_TRUE(mariadbServidor().conexao(kNuvem).isOpen());
        dialogosTeste().limpar();
        const auto r = Reagir_Dono_Nuvem(empresa());
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->dono, c.esperado);
        const bool alheio = c.esperado == TDonoNuvem::Alheio;
        // Only a foreign owner has consequences: the station drops to level 1, the cloud is
        // disconnected and the message appears. In the other cases all three must be absent.
        EXPECT_EQ(Modo_Nuvem().Nivel_Estacao, alheio ? 1 : 2);
        EXPECT_EQ(Nuvem_Conectada(), !alheio);
        EXPECT_EQ(dialogosTeste().disse(QStringLiteral("CNPJ do banco de dados na nuvem não confere.")), alheio);
        EXPECT_EQ(nuvemValor(QStringLiteral("select cnpj from app_parametros")).trimmed(), QString::fromUtf8(c.cnpjDepois).trimmed());
        // One row in every case: the case without a row gets one created, and the others must not
        // gain a second.
        EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from app_parametros")), "1");
    }
}

TEST_F(LinhasNuvem, ColunaAusenteEAdicionadaEReivindicadaOutraFalhaNaoReivindica) {
    // Rebuilds the table without the cnpj column but with its row, so the check has to add the
    // column before it can stamp the owner.
    nuvem(QStringLiteral("DROP TABLE app_parametros"));
    nuvem(QStringLiteral("CREATE TABLE app_parametros (id int, operante varchar(5))"));
    nuvem(QStringLiteral("INSERT INTO app_parametros VALUES (1, '1')"));
    auto r = Verificar_Dono_Nuvem(Conexao_Direta_Nuvem(), empresa());
    EXPECT_EQ(r.dono, TDonoNuvem::Reivindicado);
    EXPECT_EQ(nuvemValor(QStringLiteral("select cnpj from app_parametros")), "12.345.678/2222-95");

    // A user who may update the row and add columns but not read the owner: the read fails for
    // another reason than a missing column, and nothing is claimed.
    nuvem(QStringLiteral("UPDATE app_parametros SET cnpj = NULL"));
    const MariaDBServidor &s = mariadbServidor();
    QString erro;
    // The account outlives the test on the server, so an earlier one is dropped first. SELECT
    // covers the id column alone, which makes reading cnpj fail although the column exists.
    ASSERT_TRUE(s.executarComoAdministrador(
        QStringLiteral("DROP USER IF EXISTS 'restrito'@'%'; CREATE USER 'restrito'@'%' IDENTIFIED BY 'r3strito'; "
                       "GRANT SELECT (id), UPDATE, INSERT, ALTER ON %1.app_parametros TO 'restrito'@'%';")
            .arg(s.banco()),
        &erro))
        << erro.toStdString();
    {
        // The handle lives in an inner block because Qt wants no QSqlDatabase copy left when
        // removeDatabase is called for its name.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("nuvem_restrita"));
        db.setHostName(s.host());
        db.setPort(s.porta());
        db.setUserName(QStringLiteral("restrito"));
        db.setPassword(QStringLiteral("r3strito"));
        db.setDatabaseName(s.banco());
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        TConexaoDireta restrita(QStringLiteral("nuvem_restrita"), Dialeto_MySQL());
        r = Verificar_Dono_Nuvem(restrita, empresa());
        EXPECT_EQ(r.dono, TDonoNuvem::Erro);
        EXPECT_FALSE(r.erro.isEmpty());
        EXPECT_FALSE(r.semBancoApp);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("nuvem_restrita"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select cnpj is null from app_parametros")), "1");
}

TEST_F(LinhasNuvem, NuvemInacessivelNaoRecebeNadaNemVerificacaoNemErro) {
    // An empty owner would be claimed by any check that ran, so finding it still empty at the end
    // shows that none did.
    donoNuvem(QString());
    // Only the connection is closed; Modo_Nuvem still says connected. The save has to notice the
    // real state and not rely on the flag.
    QSqlDatabase::database(kNuvem).close();
    TGravacaoLinhas g = gravacaoBase();
    g.nfce = 99;
    const auto r = Gravar_Linhas_Configuracao(dm(), g, empresa());
    EXPECT_FALSE(r.nuvemGravada);
    EXPECT_FALSE(r.dono.has_value());
    EXPECT_TRUE(dialogosTeste().textos().isEmpty()) << dialogosTeste().textos().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(Ler_App_Parametros().has_value());
    // The local save must go through without the cloud: 99 here, while the cloud keeps its
    // starting 7 once the connection is reopened below.
    EXPECT_EQ(valor(QStringLiteral("select nfce from parametros")), "99");
    ASSERT_TRUE(mariadbServidor().conexao(kNuvem).isOpen());
    EXPECT_EQ(nuvemValor(QStringLiteral("select nfce from parametros")), "7");
    EXPECT_EQ(nuvemValor(QStringLiteral("select cnpj from app_parametros")), "");
    EXPECT_EQ(nuvemValor(QStringLiteral("select preco_pizza is null from app_parametros")), "1");
}

} // namespace
