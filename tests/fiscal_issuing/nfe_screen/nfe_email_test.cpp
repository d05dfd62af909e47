// Reprint, export and mail of a saved NF-e from the NF-e screen, on the main window's engine and
// A4 DANFE component: the DANFE to the CUPS PDF queue (marked cancelled for a cancelled note),
// the files of the export, and the mail to a local SMTP server with its body, copy and the two
// attachments; and "Novo" naming the NF-e model and the A4 DANFE on the engine.
#include "apoio_nfe_tela.h"

#include "fiscal_engine/nfe/notas_fiscais.h"
#include "fiscal_engine/nfe/zaru_nfe.h"
#include "fiscal_issuing/nfe_screen/email_nfe.h"
#include "shell/comum/pasta_programa.h"
#include "shell/inicio/configuracao_fiscal.h"
#include "support/cups_teste.h"
#include "support/servidor_smtp.h"

#include <QInputDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

using namespace apoio_nfe;

namespace {

QString textoPdf(const QString &arquivo) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class NfeEmail : public NfeTela {
protected:
    TZARuNFe motor;
    TZARuNFeDANFeRL danfe;
    TZARuNFeDANFCeFortes cupom;
    TMotoresFiscais motores;
    std::unique_ptr<Tform_nota_fiscal_eletronica> f;

    void SetUp() override {
        NfeTela::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(CupsTeste::instancia().ativo()) << CupsTeste::instancia().erro().toStdString();
        motor.PastaPrograma = Caminho_Programa(QString()).toStdString();
        danfe.Impressora = CupsTeste::instancia().fila();
        danfe.PathPDF = Caminho_Programa(QStringLiteral("PDF"));
        QDir().mkpath(danfe.PathPDF);
        motores.ZARuNFe1 = &motor;
        motores.ZARuNFeDANFERave1 = &danfe;
        motores.ZARuNFeDANFCeFortes1 = &cupom;
        Definir_Motores_Fiscais(&motores);
        f = std::make_unique<Tform_nota_fiscal_eletronica>();
        mostrar(*f);
    }
    void TearDown() override {
        f.reset();
        Definir_Motores_Fiscais(nullptr);
        NfeTela::TearDown();
    }
    void smtp(int porta) {
        ini("EMAIL_REMETENTE", QStringLiteral("loja@emporio.com.br"));
        ini("EMAIL_SMTP", QStringLiteral("127.0.0.1"));
        ini("EMAIL_PORTA_SMTP", QString::number(porta));
        ini("email_da_empresa", QStringLiteral("copia@emporio.com.br"));
    }
    // The recipient's box answered with `endereco` (empty: the address cleared); what it offered.
    TratadorJanela endereco(const QString &endereco, QString *oferecido) {
        return aoAbrir<QInputDialog>([endereco, oferecido](QInputDialog &d) {
            *oferecido = d.windowTitle() + QLatin1Char('|') + d.labelText() + QLatin1Char('|') + d.textValue();
            d.setTextValue(endereco);
            d.accept();
        });
    }
};

TEST_F(NfeEmail, NovoDizAoMotorModeloNFeEDanfeA4) {
    motor.Configuracoes.Geral.SetModeloDF(TdfeModeloDF::moNFCe);
    motor.SetDANFE(&cupom);
    danfe.Cancelada = true;
    ini("NFE_IMPRESSAO_Direita", QStringLiteral("1,2"));
    f->bt_novoClick();
    EXPECT_EQ(motor.Configuracoes.Geral.ModeloDF(), TdfeModeloDF::moNFe);
    EXPECT_EQ(motor.DANFE(), &danfe);
    EXPECT_EQ(motor.Configuracoes.Geral.ForcarGerarTagRejeicao938, TForcarGeracaoTag::fgtSempre);
    EXPECT_FALSE(danfe.Cancelada);
    EXPECT_DOUBLE_EQ(danfe.MargemDireita, 1.2);
    EXPECT_DOUBLE_EQ(danfe.MargemEsquerda, 0.7);
}

TEST_F(NfeEmail, ReimpressaoDeNotaCanceladaSaiMarcadaEEmailChegaCompleto) {
    ServidorSmtpTeste servidor{{}};
    ASSERT_TRUE(servidor.iniciado()) << servidor.erro().toStdString();
    smtp(servidor.porta());
    ini("EMAIL_ENVIAR_NFE_CLIENTE", QStringLiteral("1"));
    // A note still waiting is not reprinted.
    f->carregar_nota(9);
    f->edit_status->setText(QStringLiteral("Aguardando"));
    const int antes = CupsTeste::instancia().trabalhos();
    f->bt_imprimirClick();
    EXPECT_EQ(CupsTeste::instancia().trabalhos(), antes);

    // The cancelled note: the DANFE marked, then the mail to the address confirmed.
    f->bt_novoClick();
    f->carregar_nota(9);
    const QStringList pdfs = CupsTeste::instancia().pdfs();
    QString oferecido;
    auto t = endereco(QStringLiteral("financeiro@padaria.com.br"), &oferecido);
    QTest::keyClick(f.get(), Qt::Key_F6);
    EXPECT_TRUE(t.usado());
    // The customer is found by its CNPJ (it has no CPF) and its stored address offered.
    EXPECT_EQ(oferecido, QStringLiteral("ATENÇÃO|Informe o email do cliente: |compras@padaria.com.br"));
    const QString pdf = CupsTeste::instancia().aguardarNovoPdf(pdfs);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_TRUE(textoPdf(pdf).contains(QStringLiteral("NF-e CANCELADA")));

    const QList<QJsonObject> m = servidor.mensagens();
    ASSERT_EQ(m.size(), 1);
    EXPECT_EQ(m[0][QStringLiteral("rcpt_to")].toArray(),
              QJsonArray({QStringLiteral("financeiro@padaria.com.br"), QStringLiteral("copia@emporio.com.br")}));
    EXPECT_EQ(m[0][QStringLiteral("assunto")].toString(), QStringLiteral("NF-e: 000123 XML + PDF EMPÓRIO VELKARO"));
    EXPECT_TRUE(m[0][QStringLiteral("de")].toString().contains(QStringLiteral("NF-e: 000123 XML + PDF EMPÓRIO VELKARO")));
    EXPECT_TRUE(m[0][QStringLiteral("copia")].toString().contains(QStringLiteral("copia@emporio.com.br")));
    const QString html = m[0][QStringLiteral("corpo_html")].toString();
    EXPECT_TRUE(html.contains(QStringLiteral("Segue em anexo XML + PDF da nota fiscal eletrônica.<br>"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("EMPÓRIO VELKARO")));
    EXPECT_TRUE(m[0][QStringLiteral("corpo_texto")].toString().contains(QStringLiteral("Prezado Cliente")));
    const QJsonArray anexos = m[0][QStringLiteral("anexos")].toArray();
    ASSERT_EQ(anexos.size(), 2);
    EXPECT_EQ(anexos[0][QStringLiteral("nome")].toString(), kChaveAutorizada + QStringLiteral("-nfe.xml"));
    EXPECT_TRUE(QByteArray::fromBase64(anexos[0][QStringLiteral("dados")].toString().toLatin1()).contains("<nNF>4567</nNF>"));
    EXPECT_TRUE(anexos[1][QStringLiteral("nome")].toString().endsWith(QStringLiteral(".pdf")));
    EXPECT_TRUE(QByteArray::fromBase64(anexos[1][QStringLiteral("dados")].toString().toLatin1()).startsWith("%PDF"));
    // The engine's mail is given back as it was.
    EXPECT_EQ(motor.MAIL(), nullptr);
}

TEST_F(NfeEmail, SemASettingOuSemEnderecoNadaSai) {
    ServidorSmtpTeste servidor{{}};
    ASSERT_TRUE(servidor.iniciado()) << servidor.erro().toStdString();
    smtp(servidor.porta());
    f->carregar_nota(7);
    ASSERT_EQ(motor.NotasFiscais.Count(), 0);
    const QStringList pdfs = CupsTeste::instancia().pdfs();
    // The setting off: printed, never asked, never mailed.
    f->bt_imprimirClick();
    EXPECT_FALSE(CupsTeste::instancia().aguardarNovoPdf(pdfs).isEmpty());
    EXPECT_TRUE(servidor.mensagens().isEmpty());
    // On, and the operator clears the address: nothing either.
    ini("EMAIL_ENVIAR_NFE_CLIENTE", QStringLiteral("1"));
    QString oferecido;
    auto t = endereco(QString(), &oferecido);
    f->Enviar_NFe_Email();
    EXPECT_TRUE(t.usado());
    EXPECT_TRUE(oferecido.endsWith(QStringLiteral("|ana@exemplo.com.br")));  // found by the CPF
    EXPECT_TRUE(servidor.mensagens().isEmpty());
}

TEST_F(NfeEmail, CorpoGuardadoVaiLinhaALinhaEVazioNaoTemCorpo) {
    executar(QStringLiteral("update parametros set corpo_email = 'Bom dia!\nSegue a nota.'"));
    EXPECT_EQ(Corpo_Email_Nfe(), QStringList({QStringLiteral("Bom dia!<br>"), QStringLiteral("Segue a nota.<br>")}));
    executar(QStringLiteral("update parametros set corpo_email = '  '"));
    EXPECT_TRUE(Corpo_Email_Nfe().isEmpty());
    executar(QStringLiteral("update parametros set corpo_email = null"));
    EXPECT_EQ(Corpo_Email_Nfe().size(), 9);
}

TEST_F(NfeEmail, ExportaXmlEPdfNaPastaEscolhida) {
    QTemporaryDir destino;
    f->carregar_nota(9);
    f->Escolher_Pasta = [&] { return destino.path(); };
    f->Panel22->click();
    const QString xml = destino.filePath(QStringLiteral("NFe_0000000123.xml"));
    ASSERT_TRUE(QFile::exists(xml));
    QFile x(xml);
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    EXPECT_EQ(x.readAll(), Xml_Autorizada());
    const QString pdf = destino.filePath(kChaveAutorizada + QStringLiteral("-nfe.pdf"));
    ASSERT_TRUE(QFile::exists(pdf)) << QDir(destino.path()).entryList().join(' ').toStdString();
    EXPECT_TRUE(textoPdf(pdf).contains(QStringLiteral("NF-e CANCELADA")));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Arquivo salvo em ") + QDir::toNativeSeparators(xml)));

    // A folder that does not exist.
    dialogosTeste().limpar();
    f->Escolher_Pasta = [&] { return destino.filePath(QStringLiteral("nao/existe")); };
    f->Panel22->click();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Caminho inválido.")));
    // A new note exports nothing.
    dialogosTeste().limpar();
    f->bt_novoClick();
    f->Panel22->click();
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
}

} // namespace
