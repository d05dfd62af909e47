// The cash opening: a new business day with every row it writes, a further shift on an open day,
// the question, the password and the amount rule, the cloud mirror and an offline opening.

#include "cash_finance/apoio_caixa.h"

#include "cash_finance/movimento_caixa.h"
#include "cash_finance/unit_abertura_caixa.h"
#include "shell/comum/pasta_programa.h"
#include "shell/registro/gravar_registro.h"
#include "support/mariadb_servidor.h"
#include "support/teclado_operador.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

class AberturaCaixa : public CaixaTeste {
protected:
    // The screen shown, filled and confirmed; its result.
    int abrir(const QString &senha, const QString &valorTexto, const QString &obs = QString(), bool sim = true) {
        Tform_abertura_caixa f;
        f.show();
        f.edit_senha->setText(senha);
        f.edit_valor->setText(valorTexto);
        f.memo_obs->setPlainText(obs);
        dialogosTeste().responder(sim);
        f.bt_confirmar->click();
        valorFinal = f.edit_valor->text();
        visivel = f.isVisible();
        return f.result();
    }
    QString contagem(const QString &tabela) { return valor(QStringLiteral("select count(*) from ") + tabela); }
    // Everything the opening may write, as one text.
    QString retrato() {
        return contagem(QStringLiteral("MOVIMENTO")) + QLatin1Char('/') + contagem(QStringLiteral("CAIXA_ABERTURA")) +
               QLatin1Char('/') + valor(QStringLiteral("select coalesce(trim(caixa_status),'')||coalesce(cd_caixa,'') from parametros")) +
               QLatin1Char('/') + QString::number(armazem.Ler_Estado().movimento_aberto) + QLatin1Char('/') +
               valor(QStringLiteral("select count(*) from pedidos where numero_entrega > 0"));
    }
    void agendar(int entrega, const QDate &data) {
        db.executar(QStringLiteral("insert into pedidos (cd_entrega, numero_entrega, status, agendamento_data, data_movimento) "
                                   "values (%1, 0, '1 - ABERTO', '%2', '01.01.2026')")
                        .arg(entrega)
                        .arg(data.toString(QStringLiteral("dd.MM.yyyy"))));
    }

    QString valorFinal;
    bool visivel = false;
};

} // namespace

TEST_F(AberturaCaixa, DiaNovoGravaCadaLinhaENumeraOsAgendadosDoDia) {
    // Offline, without any reading of a server clock since the start: the local database
    // server's date, never 2001.
    ASSERT_FALSE(Modo_Nuvem().Data_Servidor.isValid());
    const QDate hoje = QDate::currentDate();
    db.executar(QStringLiteral("update parametros set numero_entrega=7, cd_caixa=41, caixa_status='FECHADO'"));
    agendar(501, hoje);
    agendar(502, hoje.addDays(1));
    agendar(503, hoje);
    Ini_Configuracoes().WriteString(kSecaoIni, QStringLiteral("N_CAIXA"), QStringLiteral(" 002 "));

    Tform_abertura_caixa f;
    f.show();
    EXPECT_EQ(f.lb_titulo->text(), QStringLiteral("Abertura de Caixa"));
    EXPECT_EQ(f.edit_operador->text(), QStringLiteral("MARIA"));
    EXPECT_EQ(f.edit_caixa->text(), QStringLiteral("002"));
    EXPECT_TRUE(f.edit_data_hora->text().startsWith(hoje.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("  -  ")));
    f.edit_senha->setText(QStringLiteral("1234"));
    f.edit_valor->setText(QStringLiteral("1.250,50"));
    f.memo_obs->setPlainText(QStringLiteral("troco 'inicial';\nsegunda linha"));
    dialogosTeste().responder(true);
    // Enter on the password confirms.
    QTest::keyClick(f.edit_senha, Qt::Key_Return);
    EXPECT_EQ(f.result(), QDialog::Accepted);

    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    const QString semana = br.dayName(hoje.dayOfWeek()).toUpper();
    EXPECT_EQ(dialogosTeste().mensagens().front().texto,
              QStringLiteral("Confirma a abertura do caixa em: ") + semana + QStringLiteral(" - ") +
                  hoje.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("?"));
    EXPECT_EQ(dialogosTeste().mensagens().front().titulo, QStringLiteral("ATENÇÃO"));

    const QString d = hoje.toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from MOVIMENTO")), QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("select data from MOVIMENTO")), hoje.toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_TRUE(valor(QStringLiteral("select trim(DATA_HORA_ABERTURA) from MOVIMENTO"))
                    .startsWith(hoje.toString(QStringLiteral("dd.MM.yy")) + QStringLiteral(" - ")));
    EXPECT_EQ(valor(QStringLiteral("select trim(operador) from MOVIMENTO")), QStringLiteral("MARIA"));

    const TEstadoMovimento estado = armazem.Ler_Estado();
    EXPECT_EQ(estado.movimento_aberto, 1);
    EXPECT_EQ(estado.data_movimento.date(), hoje);
    EXPECT_TRUE(Variaveis().movimento.Movimento_Aberto);
    EXPECT_EQ(Variaveis().movimento.Data_Movimento.date(), hoje);
    EXPECT_TRUE(Variaveis().principal.Texto_Status.startsWith(QStringLiteral("VelkaroFood - compilação: ")));
    EXPECT_TRUE(Variaveis().principal.Texto_Status.endsWith(QStringLiteral("   -   Data Mov.: ") + hoje.toString(QStringLiteral("dd/MM/yyyy"))));

    // The shift key from the generator, in parametros and in the opening row.
    EXPECT_EQ(Variaveis().movimento.Cd_Caixa_Atual, QStringLiteral("42"));
    EXPECT_EQ(valor(QStringLiteral("select trim(MOVIMENTO_ECOMANDA)||'|'||cd_caixa||'|'||trim(CAIXA_STATUS)||'|'||trim(CAIXA_OPERADOR)||'|'||"
                                   "trim(CAIXA_CD_OPERADOR) from parametros")),
              hoje.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("|42|ABERTO|MARIA|3"));
    EXPECT_EQ(valor(QStringLiteral("select CD_CAIXA||'|'||CD_OPERADOR||'|'||trim(operador)||'|'||VALOR||'|'||DATA||'|'||movimento "
                                   "from CAIXA_ABERTURA")),
              QStringLiteral("42|3|MARIA|1250.5000|%1|%1").arg(d));
    EXPECT_EQ(valor(QStringLiteral("select trim(OBS) from CAIXA_ABERTURA")), QStringLiteral("troco 'inicial';\nsegunda linha"));
    EXPECT_FALSE(valor(QStringLiteral("select hora from CAIXA_ABERTURA")).isEmpty());

    // Only the day's scheduled deliveries get numbers, consecutive, and the business date.
    EXPECT_EQ(valor(QStringLiteral("select numero_entrega||'/'||data_movimento from pedidos where cd_entrega=501")), QStringLiteral("8/") + d);
    EXPECT_EQ(valor(QStringLiteral("select numero_entrega||'/'||data_movimento from pedidos where cd_entrega=503")), QStringLiteral("9/") + d);
    EXPECT_EQ(valor(QStringLiteral("select numero_entrega||'/'||data_movimento from pedidos where cd_entrega=502")), QStringLiteral("0/2026-01-01"));
}

TEST_F(AberturaCaixa, SegundoTurnoNoDiaAbertoSoAcrescentaOTurno) {
    const QDate ontem = QDate::currentDate().addDays(-1);
    diaAberto(ontem);
    db.executar(QStringLiteral("update parametros set cd_caixa=10, caixa_status='FECHADO'"));
    db.executar(QStringLiteral("insert into MOVIMENTO (data, operador) values ('%1', 'JOSE')").arg(ontem.toString(QStringLiteral("dd.MM.yyyy"))));
    agendar(600, QDate::currentDate());
    Variaveis().principal.Texto_Status = QStringLiteral("antes");
    {
        Tform_abertura_caixa f;
        f.show();
        EXPECT_EQ(f.lb_titulo->text(), QStringLiteral("Abertura de Caixa: ") + ontem.toString(QStringLiteral("dd/MM/yyyy")));
    }
    EXPECT_EQ(abrir(QStringLiteral("1234"), QStringLiteral("20")), QDialog::Accepted);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from MOVIMENTO")), QStringLiteral("1"));
    EXPECT_EQ(armazem.Ler_Estado().data_movimento.date(), ontem);
    EXPECT_EQ(Variaveis().principal.Texto_Status, QStringLiteral("antes"));
    EXPECT_EQ(valor(QStringLiteral("select numero_entrega from pedidos where cd_entrega=600")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select CD_CAIXA||'|'||movimento||'|'||DATA||'|'||VALOR from CAIXA_ABERTURA")),
              QStringLiteral("11|%1|%2|20.0000").arg(ontem.toString(QStringLiteral("yyyy-MM-dd")),
                                                     QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    EXPECT_EQ(valor(QStringLiteral("select cd_caixa||trim(caixa_status)||trim(MOVIMENTO_ECOMANDA) from parametros")),
              QStringLiteral("11ABERTO") + ontem.toString(QStringLiteral("dd/MM/yyyy")));
}

TEST_F(AberturaCaixa, PerguntaRecusadaOuSenhaErradaNadaGravam) {
    const QString antes = retrato();
    // Declined: nothing, even with a wrong password, and no password message.
    EXPECT_NE(abrir(QStringLiteral("999"), QStringLiteral("10"), {}, false), QDialog::Accepted);
    EXPECT_EQ(retrato(), antes);
    EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("Senha inválida.")));
    // Wrong or empty password: the message, the screen stays, nothing written.
    for (const QString &senha : {QStringLiteral("999"), QString()}) {
        dialogosTeste().limpar();
        EXPECT_NE(abrir(senha, QStringLiteral("10")), QDialog::Accepted);
        EXPECT_TRUE(visivel);
        EXPECT_EQ(dialogosTeste().tituloDe(QStringLiteral("Senha inválida.")), QStringLiteral("ATENÇÃO"));
        EXPECT_EQ(retrato(), antes);
        EXPECT_EQ(Variaveis().movimento.Cd_Caixa_Atual, QStringLiteral("0"));
    }
    // Letters a to z compare without case.
    Operador().Usuario_Senha = QStringLiteral("abc9");
    EXPECT_EQ(abrir(QStringLiteral("ABC9"), QStringLiteral("10")), QDialog::Accepted);
}

// A fund the keys let through but that is no number is told before anything is asked, and the
// shift is not opened with nothing; an empty box opens with 0,00.
TEST_F(AberturaCaixa, ValorQueNaoENumeroERecusadoEVazioAbreComZero) {
    Tform_abertura_caixa f;
    f.show();
    f.edit_senha->setText(QStringLiteral("1234"));
    f.edit_valor->setText(QStringLiteral("1,2,3"));
    f.bt_confirmar->click();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("O valor \"1,2,3\" não é um número válido. Digite o valor novamente.")))
        << dialogosTeste().textos().join('|').toStdString();
    EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("Confirma a abertura")));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(contagem(QStringLiteral("CAIXA_ABERTURA")), QStringLiteral("0"));
    f.close();
    EXPECT_EQ(abrir(QStringLiteral("1234"), QString()), QDialog::Accepted);
    EXPECT_EQ(valorFinal, QStringLiteral("0,00"));
    EXPECT_EQ(valor(QStringLiteral("select VALOR from CAIXA_ABERTURA")), QStringLiteral("0"));
}

// The operator walks the screen with Tab from the password to "Confirmar": the fund typed is the
// fund saved, the observation with it.
TEST_F(AberturaCaixa, SenhaValorEObservacaoDigitadosComTab) {
    Tform_abertura_caixa f;
    Mostrar_Ativa(&f);
    if (Focado() != f.edit_senha) Clicar_Caixa(f.edit_senha);
    dialogosTeste().responder(true);
    Teclar({QStringLiteral("1234"), QStringLiteral("<Tab>"), QStringLiteral("150,5"), QStringLiteral("<Tab>"), QStringLiteral("troco"),
            QStringLiteral("<Tab>"), QStringLiteral("<Enter>")});
    EXPECT_EQ(f.result(), QDialog::Accepted) << dialogosTeste().textos().join('|').toStdString();
    EXPECT_EQ(valor(QStringLiteral("select VALOR from CAIXA_ABERTURA")), QStringLiteral("150.5"));
}

TEST_F(AberturaCaixa, TeclasDoValorEDaObservacao) {
    Tform_abertura_caixa f;
    f.show();
    f.edit_valor->setFocus();
    QTest::keyClicks(f.edit_valor, QStringLiteral("12a.5x"));
    EXPECT_EQ(f.edit_valor->text(), QStringLiteral("12,5"));
    // Enter in the memo is a new line; Esc there closes without saving.
    f.memo_obs->setFocus();
    QTest::keyClicks(f.memo_obs, QStringLiteral("um"));
    QTest::keyClick(f.memo_obs, Qt::Key_Return);
    QTest::keyClicks(f.memo_obs, QStringLiteral("dois"));
    EXPECT_EQ(f.memo_obs->toPlainText(), QStringLiteral("um\ndois"));
    EXPECT_TRUE(f.isVisible());
    QTest::keyClick(f.memo_obs, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from CAIXA_ABERTURA")), QStringLiteral("0"));
}

// ---- the cloud

namespace {

class AberturaNuvem : public AberturaCaixa {
protected:
    void SetUp() override {
        AberturaCaixa::SetUp();
        MariaDBServidor &s = mariadbServidor();
        ASSERT_TRUE(s.iniciado()) << s.erro().toStdString();
        // The cloud's clock far from this computer's, to tell them apart.
        ASSERT_TRUE(s.executarComoAdministrador(QStringLiteral("SET GLOBAL time_zone = '+13:00'")));
        QSqlDatabase c = s.conexao(kNome);
        ASSERT_TRUE(c.isOpen());
        nuvem(QStringLiteral("DROP TABLE IF EXISTS app_parametros"));
        nuvem(QStringLiteral("CREATE TABLE app_parametros (movimento_aberto int, movimento_data date) ENGINE=InnoDB"));
        nuvem(QStringLiteral("INSERT INTO app_parametros VALUES (0, '2020-01-01')"));
        TModoNuvem &m = Modo_Nuvem();
        m.Conexao = kNome;
        m.Nivel_Estacao = 2;
        m.Nivel_Replicacao = 2;
        m.Conectado_Nuvem = true;
    }
    void TearDown() override {
        mariadbServidor().executarComoAdministrador(QStringLiteral("SET GLOBAL time_zone = 'SYSTEM'"));
        Modo_Nuvem() = TModoNuvem{};
        QSqlDatabase::removeDatabase(kNome);
        AberturaCaixa::TearDown();
    }
    QString nuvem(const QString &sql) {
        QSqlQuery q(QSqlDatabase::database(kNome));
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << q.lastError().text().toStdString();
        return q.next() ? q.value(0).toString() : QString();
    }
    const QString kNome = QStringLiteral("abertura_nuvem");
};

} // namespace

TEST_F(AberturaNuvem, DiaNovoPeloRelogioDaNuvemEEspelhoEmAppParametros) {
    const QDateTime relogio = QDateTime::fromString(nuvem(QStringLiteral("SELECT DATE_FORMAT(NOW(), '%Y-%m-%d %H:%i:%s')")),
                                                    QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    ASSERT_TRUE(relogio.isValid());
    EXPECT_EQ(abrir(QStringLiteral("1234"), QStringLiteral("5")), QDialog::Accepted);
    EXPECT_LT(std::abs(Modo_Nuvem().Data_Servidor.secsTo(relogio)), 120);
    const QDate dia = relogio.date();
    EXPECT_EQ(Variaveis().movimento.Data_Movimento.date(), dia);
    EXPECT_EQ(valor(QStringLiteral("select movimento from CAIXA_ABERTURA")), dia.toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(nuvem(QStringLiteral("SELECT CONCAT(movimento_aberto, '|', movimento_data) FROM app_parametros")),
              QStringLiteral("1|") + dia.toString(QStringLiteral("yyyy-MM-dd")));

    // A second shift mirrors the open day again.
    nuvem(QStringLiteral("UPDATE app_parametros SET movimento_aberto=0"));
    EXPECT_EQ(abrir(QStringLiteral("1234"), QStringLiteral("5")), QDialog::Accepted);
    EXPECT_EQ(nuvem(QStringLiteral("SELECT movimento_aberto FROM app_parametros")), QStringLiteral("1"));
}

TEST_F(AberturaNuvem, NuvemForaDoArNaoEsperaNemEnfileira) {
    QSqlDatabase::database(kNome, false).close();
    EXPECT_EQ(abrir(QStringLiteral("1234"), QStringLiteral("5")), QDialog::Accepted);
    EXPECT_EQ(armazem.Ler_Estado().movimento_aberto, 1);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from SQL_PENDENTE")), QStringLiteral("0"));
    EXPECT_EQ(Variaveis().movimento.Data_Movimento.date(), QDate::currentDate());
}
