/*
 * Sends mail with TEmail to a local SMTP server, or to peers that are closed or silent, then
 * checks either the message the server recorded or the error text the operator would read. The
 * settings live in a PastaTeste folder: each test writes them first and builds its TEmail
 * afterwards, so a change of settings meant for a message has to come before that object. A
 * successful Enviar is judged by the JSON the server keeps per message (envelope, headers, bodies,
 * attachments). A refused one is judged by Erro and by the absence of recorded messages or
 * connections.
 */
#include "shell/comum/email.h"

#include "shell/comum/pasta_programa.h"
#include "support/pasta_teste.h"
#include "support/servidor_smtp.h"
#include "support/servidor_tcp_teste.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

const QString kUsuario = QStringLiteral("loja@pizzaria.com.br");
// The hash and both kinds of quote are there on purpose: they are the characters a settings file
// or a quoted string is likely to cut or escape. The password has to come back whole from the
// settings and still log in at the server.
const QString kSenha = QStringLiteral("s3nha#forte\"'");

void escrever(const QString &caminho, const QByteArray &dados) {
    // The ASSERT below leaves only this helper, so a calling test carries on after a failed open.
    // The file is flushed and closed when f goes out of scope, which is why a caller can attach it
    // right after the call.
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dados);
}

// Settings as the settings screen writes them, pointing at the local server.
void configurarIni(PastaTeste &pasta, int porta, const QString &senha = kSenha) {
    // Only the sender's address is written, no separate login: the settings test expects both
    // remetente and usuario to come from this one key.
    pasta.definir(QStringLiteral("EMAIL_REMETENTE"), kUsuario);
    pasta.definir(QStringLiteral("EMAIL_NOME_TITULO"), QStringLiteral("Pizzaria São João"));
    pasta.definir(QStringLiteral("EMAIL_SMTP"), QStringLiteral("127.0.0.1"));
    pasta.definir(QStringLiteral("EMAIL_SENHA_EMAIL"), senha);
    // The port is the server's own, known only once it is listening. Neither encryption key is
    // written here, so a test that wants TLS or SSL sets it after this call.
    pasta.definir(QStringLiteral("EMAIL_PORTA_SMTP"), QString::number(porta));
}

TEST(ConfigurarEmail, ReadsTheWorkstationsMailSettings) {
    PastaTeste pasta;
    // Read from a folder with no mail settings at all: the host is empty, the port is 0 and both
    // encryption flags are off, so absent keys never turn encryption on.
    ConfiguracaoEmail vazio = Configurar_Email();
    EXPECT_TRUE(vazio.host.isEmpty());
    EXPECT_EQ(vazio.porta, 0);
    EXPECT_FALSE(vazio.tls);
    EXPECT_FALSE(vazio.ssl);

    configurarIni(pasta, 587);
    // The two flags get opposite values so that a mix-up between the keys would show: "1" must
    // reach tls and "0" must reach ssl.
    pasta.definir(QStringLiteral("EMAIL_AUTENTICAR_TSL"), QStringLiteral("1"));
    pasta.definir(QStringLiteral("EMAIL_AUTENTICAR_SSL"), QStringLiteral("0"));
    const ConfiguracaoEmail c = Configurar_Email();
    EXPECT_EQ(c.remetente, kUsuario);
    EXPECT_EQ(c.usuario, kUsuario);
    EXPECT_EQ(c.nomeRemetente, QStringLiteral("Pizzaria São João"));
    EXPECT_EQ(c.host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(c.senha, kSenha);
    EXPECT_EQ(c.porta, 587);
    EXPECT_TRUE(c.tls);
    EXPECT_FALSE(c.ssl);
}

// Gives each test a fresh settings folder and its own plain SMTP server. The last two server
// fields are the certificate and key files; left empty, the server offers no encryption, which the
// TLS test relies on.
class Email : public ::testing::Test {
protected:
    PastaTeste pasta;
    ServidorSmtpTeste servidor{{kUsuario, kSenha, {}, {}}};

    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // port that nobody serves.
        ASSERT_TRUE(servidor.iniciado()) << servidor.erro().toStdString();
        configurarIni(pasta, servidor.porta());
    }
};

TEST_F(Email, MailWithAttachmentsArrivesWithSenderRecipientsAndSubject) {
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\"><NFe/></nfeProc>\n";
    const QString arquivoXml = pasta.arquivo(QStringLiteral("35260112345678000195550010000001231000001234-nfe.xml"));
    escrever(arquivoXml, xml);
    // The attachment runs from byte 0 to byte 255, so it holds NUL, CR, LF and values above 127,
    // which a text protocol would damage if they were sent without encoding.
    QByteArray pdf;
    for (int i = 0; i < 256; ++i) pdf.append(char(i));  // every byte value survives the trip

    TEmail mail;  // from the settings, as the NF-e screen does
    // Overrides one setting for this message only, after the object exists; the stored settings
    // keep their own sender name. The colon in the new name matters to the sender check below.
    mail.Configuracao().nomeRemetente = QStringLiteral("NF-e: 123 XML + PDF Pizzaria São João");
    mail.AdicionarDestinatario(QStringLiteral("cliente@exemplo.com.br"), QStringLiteral("José da Silva"));
    mail.AdicionarCopia(QStringLiteral("empresa@pizzaria.com.br"));
    mail.AdicionarCopiaOculta(QStringLiteral("arquivo@pizzaria.com.br"));
    mail.AdicionarResponderPara(QStringLiteral("fiscal@pizzaria.com.br"));
    mail.DefinirAssunto(QStringLiteral("NF-e: 123 XML + PDF Pizzaria São João — pedido nº 45"));
    mail.DefinirCorpo(QStringLiteral("<p>Olá, segue a nota fiscal.</p><br>Obrigado pela preferência &amp; volte sempre!"), true);
    mail.AnexarArquivo(arquivoXml);
    mail.AnexarDados(QStringLiteral("DANFE-123.pdf"), pdf);
    ASSERT_TRUE(mail.Enviar()) << mail.Erro().toStdString();

    const QList<QJsonObject> recebidas = servidor.mensagens();
    ASSERT_EQ(recebidas.size(), 1);
    const QJsonObject m = recebidas[0];
    EXPECT_EQ(m[QStringLiteral("usuario")].toString(), kUsuario);
    EXPECT_FALSE(m[QStringLiteral("tls")].toBool());
    EXPECT_EQ(m[QStringLiteral("mail_from")].toString(), kUsuario);
    const QJsonArray rcpt = m[QStringLiteral("rcpt_to")].toArray();
    EXPECT_EQ(rcpt, QJsonArray({QStringLiteral("cliente@exemplo.com.br"), QStringLiteral("empresa@pizzaria.com.br"),
                                QStringLiteral("arquivo@pizzaria.com.br")}));
    EXPECT_FALSE(m[QStringLiteral("tem_bcc")].toBool()) << "the blind copy must not show in the headers";
    EXPECT_EQ(m[QStringLiteral("assunto")].toString(), QStringLiteral("NF-e: 123 XML + PDF Pizzaria São João — pedido nº 45"));
    // A colon is a special character in an address header, so this display name has to travel
    // between quotes. The recipient's name below has no such character and is expected without
    // them.
    EXPECT_EQ(m[QStringLiteral("de")].toString().toStdString(), "\"NF-e: 123 XML + PDF Pizzaria São João\" <loja@pizzaria.com.br>");
    EXPECT_EQ(m[QStringLiteral("para")].toString(), QStringLiteral("José da Silva <cliente@exemplo.com.br>"));
    EXPECT_EQ(m[QStringLiteral("copia")].toString(), QStringLiteral("empresa@pizzaria.com.br"));
    EXPECT_EQ(m[QStringLiteral("responder_para")].toString(), QStringLiteral("fiscal@pizzaria.com.br"));
    EXPECT_TRUE(m[QStringLiteral("corpo_html")].toString().contains(QStringLiteral("<p>Olá, segue a nota fiscal.</p>")));
    // No plain text was given: this part is derived from the HTML. The closing paragraph and the
    // <br> after it give one line break each, hence the empty line, and &amp; becomes a bare
    // ampersand. Trimming ignores line ends added at the edges on the way.
    EXPECT_EQ(m[QStringLiteral("corpo_texto")].toString().trimmed(),
              QStringLiteral("Olá, segue a nota fiscal.\n\nObrigado pela preferência & volte sempre!"));

    const QJsonArray anexos = m[QStringLiteral("anexos")].toArray();
    ASSERT_EQ(anexos.size(), 2);
    EXPECT_EQ(anexos[0][QStringLiteral("nome")].toString(), QStringLiteral("35260112345678000195550010000001231000001234-nfe.xml"));
    EXPECT_EQ(anexos[0][QStringLiteral("tipo")].toString(), QStringLiteral("application/xml"));
    // The server reports attachment contents in base64, since a JSON string can't carry arbitrary
    // bytes; decoding them first makes this a byte by byte comparison.
    EXPECT_EQ(QByteArray::fromBase64(anexos[0][QStringLiteral("dados")].toString().toLatin1()), xml);
    EXPECT_EQ(anexos[1][QStringLiteral("nome")].toString(), QStringLiteral("DANFE-123.pdf"));
    // The content is just the bytes 0 to 255, not a real PDF, so the type can only follow from the
    // name the attachment was given.
    EXPECT_EQ(anexos[1][QStringLiteral("tipo")].toString(), QStringLiteral("application/pdf"));
    EXPECT_EQ(QByteArray::fromBase64(anexos[1][QStringLiteral("dados")].toString().toLatin1()), pdf);
}

TEST_F(Email, PlainTextMailAndClearingBetweenMessages) {
    TEmail mail;
    mail.AdicionarDestinatario(QStringLiteral("contador@escritorio.com.br"));
    mail.DefinirAssunto(QStringLiteral("XML Mês 01/2026"));
    mail.DefinirCorpo(QStringLiteral("XML Mês 01/2026 Pizzaria São João"));
    mail.AnexarDados(QStringLiteral("012026.zip"), QByteArray("PK\x03\x04", 4));
    ASSERT_TRUE(mail.Enviar()) << mail.Erro().toStdString();

    // The same object sends a second mail. Without this call the accountant would receive it too,
    // with the first mail's attachment; the checks on recebidas[1] cover both.
    mail.Limpar();
    mail.AdicionarDestinatario(QStringLiteral("outro@exemplo.com"));
    // A line break in the subject must not start a header of its own.
    mail.DefinirAssunto(QStringLiteral("Teste\r\nBcc: intruso@exemplo.com"));
    mail.DefinirCorpo(QStringLiteral("Teste de e-mail"));
    ASSERT_TRUE(mail.Enviar()) << mail.Erro().toStdString();

    const QList<QJsonObject> recebidas = servidor.mensagens();
    ASSERT_EQ(recebidas.size(), 2);
    EXPECT_EQ(recebidas[0][QStringLiteral("corpo_texto")].toString().trimmed(), QStringLiteral("XML Mês 01/2026 Pizzaria São João"));
    // isNull is true for an explicit JSON null and false for a missing key, so the server has to
    // report corpo_html as null when a mail carries no HTML part.
    EXPECT_TRUE(recebidas[0][QStringLiteral("corpo_html")].isNull());
    EXPECT_EQ(recebidas[0][QStringLiteral("anexos")].toArray().size(), 1);
    EXPECT_EQ(recebidas[1][QStringLiteral("rcpt_to")].toArray(), QJsonArray({QStringLiteral("outro@exemplo.com")}));
    EXPECT_TRUE(recebidas[1][QStringLiteral("anexos")].toArray().isEmpty());
    // The CR LF pair turns into one space, so the would-be header stays as harmless words inside
    // the subject, and the envelope above still has a single recipient.
    EXPECT_EQ(recebidas[1][QStringLiteral("assunto")].toString(), QStringLiteral("Teste Bcc: intruso@exemplo.com"));
    EXPECT_FALSE(recebidas[1][QStringLiteral("tem_bcc")].toBool());
}

TEST_F(Email, WrongPasswordIsRefusedWithoutShowingIt) {
    // Rewrites the settings SetUp made, before the TEmail is built. The server still expects
    // kSenha, so the login fails there and not in a local check.
    configurarIni(pasta, servidor.porta(), QStringLiteral("senha-errada-123"));
    TEmail mail;
    mail.AdicionarDestinatario(QStringLiteral("cliente@exemplo.com.br"));
    mail.DefinirAssunto(QStringLiteral("Teste"));
    EXPECT_FALSE(mail.Enviar());
    EXPECT_TRUE(mail.Erro().contains(QStringLiteral("recusou o usuário ou a senha"))) << mail.Erro().toStdString();
    // The error text is meant to be shown, so it must not repeat the password that was tried.
    EXPECT_FALSE(mail.Erro().contains(QStringLiteral("senha-errada-123")));
    EXPECT_TRUE(servidor.mensagens().isEmpty());
}

TEST_F(Email, TlsDemandedIsNeverDroppedToAPlainConnection) {
    // The fixture's server has no certificate and offers no encryption. Sending anyway would put
    // the password on the wire in clear, so the only right outcome is an error and no message.
    pasta.definir(QStringLiteral("EMAIL_AUTENTICAR_TSL"), QStringLiteral("1"));
    TEmail mail;
    mail.AdicionarDestinatario(QStringLiteral("cliente@exemplo.com.br"));
    mail.DefinirAssunto(QStringLiteral("Teste"));
    EXPECT_FALSE(mail.Enviar());
    EXPECT_TRUE(mail.Erro().contains(QStringLiteral("não oferece conexão segura"))) << mail.Erro().toStdString();

    // SSL from the first byte against a server that speaks plain SMTP: refused, not downgraded.
    pasta.definir(QStringLiteral("EMAIL_AUTENTICAR_TSL"), QStringLiteral("0"));
    pasta.definir(QStringLiteral("EMAIL_AUTENTICAR_SSL"), QStringLiteral("1"));
    TEmail ssl;
    // Client and server disagree on the protocol from the start, so either could sit waiting for
    // the other; five seconds bounds the test.
    ssl.Configuracao().tempoConexaoSegundos = 5;
    ssl.AdicionarDestinatario(QStringLiteral("cliente@exemplo.com.br"));
    EXPECT_FALSE(ssl.Enviar());
    EXPECT_FALSE(ssl.Erro().isEmpty());
    EXPECT_TRUE(servidor.mensagens().isEmpty());
}

TEST(EmailTls, ServerCertificateIsVerified) {
    PastaTeste pasta;
    QTemporaryDir chaves;
    const QString cert = chaves.filePath(QStringLiteral("cert.pem"));
    const QString chave = chaves.filePath(QStringLiteral("chave.pem"));
    QProcess openssl;
    // Merged channels put what openssl prints on its error output into readAll, which the
    // assertion below shows on failure.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    // Makes a self-signed certificate for the same host the settings use. The -nodes option leaves
    // the key without a passphrase, so the server can load it unattended.
    openssl.start(QStringLiteral("openssl"), {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                                              QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                                              QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                                              QStringLiteral("-keyout"), chave, QStringLiteral("-out"), cert});
    // waitForFinished also returns false when openssl could not be started or is still running
    // after 60 seconds; exitCode is looked at only once the process has ended.
    ASSERT_TRUE(openssl.waitForFinished(60000) && openssl.exitCode() == 0) << openssl.readAll().toStdString();

    // The server needs the two files to exist already, so this test builds its own instead of
    // using the Email fixture.
    ServidorSmtpTeste servidor({kUsuario, kSenha, cert, chave});
    ASSERT_TRUE(servidor.iniciado()) << servidor.erro().toStdString();
    configurarIni(pasta, servidor.porta());
    pasta.definir(QStringLiteral("EMAIL_AUTENTICAR_TSL"), QStringLiteral("1"));

    // A certificate nobody vouches for: the password must not be handed over.
    TEmail mail;
    mail.AdicionarDestinatario(QStringLiteral("cliente@exemplo.com.br"));
    mail.DefinirAssunto(QStringLiteral("Teste"));
    EXPECT_FALSE(mail.Enviar());
    EXPECT_TRUE(mail.Erro().contains(QStringLiteral("certificado do servidor de e-mail não é válido")))
        << mail.Erro().toStdString();
    EXPECT_TRUE(servidor.mensagens().isEmpty());
}

TEST(EmailFalhas, UnreachableOrSilentServerGivesAClearErrorInTime) {
    PastaTeste pasta;
    configurarIni(pasta, ServidorTcpTeste::portaFechada());
    TEmail fechado;
    fechado.AdicionarDestinatario(QStringLiteral("cliente@exemplo.com.br"));
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(fechado.Enviar());
    // Nothing listens on that port, so the refusal comes at once; a result near three seconds
    // would mean the code waited for a timeout instead.
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_TRUE(fechado.Erro().startsWith(QStringLiteral("Não foi possível conectar ao servidor de e-mail 127.0.0.1:")))
        << fechado.Erro().toStdString();

    // This peer accepts the connection and never speaks, so the time limit has to cover the wait
    // for the greeting too, not just the connection.
    ServidorTcpTeste mudo(ServidorTcpTeste::Mudo);
    configurarIni(pasta, mudo.porta());
    TEmail mail;
    mail.Configuracao().tempoConexaoSegundos = 2;
    mail.AdicionarDestinatario(QStringLiteral("cliente@exemplo.com.br"));
    t.restart();
    EXPECT_FALSE(mail.Enviar());
    EXPECT_LT(t.elapsed(), 5000);
    // Exactly one connection: the peer was reached, so the timeout came from its silence, and no
    // second attempt was made.
    EXPECT_EQ(mudo.atendidos(), 1);
    EXPECT_TRUE(mail.Erro().contains(QStringLiteral("não respondeu a tempo"))) << mail.Erro().toStdString();
}

TEST(EmailFalhas, IncompleteSettingsAndBadAddressesAreRefusedBeforeSending) {
    PastaTeste pasta;
    ServidorTcpTeste peer(ServidorTcpTeste::Mudo);  // counts any connection that should not happen
    const struct Caso {
        const char *descricao;
        // Each case starts from a mail that could be sent and spoils a single thing. It is a
        // std::function because the missing attachment case captures the settings folder.
        std::function<void(TEmail &)> preparar;
        QString erro;
    } casos[] = {
        {"sem servidor", [](TEmail &m) { m.Configuracao().host.clear(); }, QStringLiteral("Servidor de e-mail (SMTP) não configurado.")},
        {"sem remetente", [](TEmail &m) { m.Configuracao().remetente.clear(); }, QStringLiteral("Remetente do e-mail não configurado.")},
        {"sem destinatario", [](TEmail &m) { m.Limpar(); }, QStringLiteral("Nenhum destinatário informado para o e-mail.")},
        {"destinatario com quebra", [](TEmail &m) { m.AdicionarCopia(QStringLiteral("a@b.com>\r\nRCPT TO:<x@y.com")); },
         QStringLiteral("Endereço de e-mail inválido: a@b.com> RCPT TO:<x@y.com")},
        {"destinatario sem arroba", [](TEmail &m) { m.AdicionarDestinatario(QStringLiteral("cliente.exemplo.com")); },
         QStringLiteral("Endereço de e-mail inválido: cliente.exemplo.com")},
        {"anexo ausente", [&](TEmail &m) { m.AnexarArquivo(pasta.arquivo(QStringLiteral("nao_existe.xml"))); },
         QStringLiteral("Anexo do e-mail não encontrado: ") + pasta.arquivo(QStringLiteral("nao_existe.xml"))},
    };
    for (const Caso &c : casos) {
        // Settings and mail are made anew for each case, so what one case cleared or added never
        // reaches the next.
        configurarIni(pasta, peer.porta());
        TEmail mail;
        mail.AdicionarDestinatario(QStringLiteral("cliente@exemplo.com.br"));
        c.preparar(mail);
        EXPECT_FALSE(mail.Enviar()) << c.descricao;
        // The whole text is compared. In the address with a line break, CR LF must show as one
        // space, keeping the message on a single line.
        EXPECT_EQ(mail.Erro().toStdString(), c.erro.toStdString()) << c.descricao;
    }
    EXPECT_EQ(peer.atendidos(), 0);
}

TEST(TextoSemHtml, KeepsTheTextAndItsLineBreaks) {
    const struct {
        QString html, texto;
    } casos[] = {
        {QStringLiteral("Linha 1<br>Linha 2<BR/>Linha 3"), QStringLiteral("Linha 1\nLinha 2\nLinha 3")},
        {QStringLiteral("<html><head><style>p{color:red}</style></head><body><p>Olá</p><div>Até &lt;logo&gt;</div></body></html>"),
         QStringLiteral("Olá\nAté <logo>")},
        {QStringLiteral("sem marcação"), QStringLiteral("sem marcação")},
    };
    // Covers <br> in either case and with a slash, the contents of <style> left out, and one break
    // between a paragraph and a div with none at the end. Entities are decoded without being taken
    // for tags: &lt;logo&gt; stays as <logo>.
    for (const auto &c : casos) EXPECT_EQ(Texto_Sem_Html(c.html), c.texto) << c.html.toStdString();
}

} // namespace
