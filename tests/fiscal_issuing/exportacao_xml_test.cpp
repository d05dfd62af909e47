/*
 * Drives the export form against a database filled with March 2026 history rows and checks what
 * reaches the disk, the screen and the mail server. SetUp loads the rows and picks the month; the
 * form tests then click a button, where bt_xml writes the files, the gap report and the zip, and
 * bt_email writes the files too before it mails the zip. Dialogs are recorded by dialogosTeste, so
 * a test clears them before a click whose messages it counts. The gap report is also tested alone,
 * and the last test enters through the system menu.
 */
#include "../cash_finance/apoio_caixa.h"
#include "fiscal_issuing/exportacao_xml.h"
#include "fiscal_issuing/telas.h"
#include "fiscal_issuing/unit_gerar_xml.h"
#include "shell/banco/esquema_upgrade.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/principal/portoes_venda.h"
#include "shell/principal/unit_menu_sistema.h"
#include "support/banco_teste.h"
#include "support/dialogos_teste.h"
#include "support/servidor_smtp.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <zip.h>

namespace {

// Files the desktop was asked to open, instead of opening them.
class AbertosTeste : public QObject {
    Q_OBJECT
public:
    QStringList arquivos;
    // Qt calls the slot by name, so abrir must remain a slot with this spelling. The handler takes
    // over file links for the whole process and is held as a bare pointer, which is why the
    // destructor takes it out again.
    AbertosTeste() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "abrir"); }
    ~AbertosTeste() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
public Q_SLOTS:
    void abrir(const QUrl &url) { arquivos << url.toLocalFile(); }
};

struct TEntradaZip {
    QString nome;
    bool deflate = false;
    QByteArray dados;
};

// Reads the name, compression method and unpacked bytes of each entry. An archive that does not
// open gives an empty list, so callers notice it through the expected names or size.
QList<TEntradaZip> lerZip(const QString &arquivo) {
    QList<TEntradaZip> r;
    int erro = 0;
    zip_t *z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY, &erro);
    if (!z) return r;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
        TEntradaZip e{QString::fromUtf8(st.name), st.comp_method == ZIP_CM_DEFLATE, {}};
        e.dados.resize(static_cast<qsizetype>(st.size));
        zip_file_t *f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
        zip_fread(f, e.dados.data(), st.size);
        zip_fclose(f);
        r << e;
    }
    zip_discard(z);
    return r;
}

TEST(RelatorioNFCeAusentes, LacunasDoMes) {
    // Only holes between two present numbers count: 11 to 14 gives 12 and 13, 15 to 19 gives 16 to
    // 18. Each hole ends with a blank line and the heading appears once. One number, none, or an
    // unbroken run gives an empty text, without the heading.
    EXPECT_EQ(Relatorio_NFCe_Ausentes({10, 11, 14, 15, 19}),
              QStringLiteral("NFC-e ausente: \r\n12,13,\r\n\r\n16,17,18,\r\n\r\n"));
    EXPECT_EQ(Relatorio_NFCe_Ausentes({7}), QString());
    EXPECT_EQ(Relatorio_NFCe_Ausentes({}), QString());
    EXPECT_EQ(Relatorio_NFCe_Ausentes({3, 4, 5}), QString());
}

// March 2026 in the history tables, a note of April, and the attempts log.
class ExportacaoXML : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the form goes first, then the link handler, and
    // the database last.
    BancoTeste banco;
    AbertosTeste abertos;
    std::unique_ptr<Tform_gerar_xml> f;

    void SetUp() override {
        ASSERT_TRUE(Criar_Campos_Novos(TContextoUpgrade{QStringLiteral("caixa1"), {}, {}}).falhas.isEmpty());
        Registrar_Telas_Emissao_Fiscal();
        Variaveis().empresa.var_empresa_fantasia = QStringLiteral("PIZZARIA VELKARO");
        // The tables mark a cancelled note differently: nfce_cancelado in mesas_mov and
        // comanda_mov, cancelado in nfe, the status text in pedidos_mov. The dates 2026-03-31 and
        // 2026-04-01 sit on each side of the month's end, so note 14 is in and note 20 is out.
        const char *sql[] = {
            "insert into mesas_mov (cd_pedido, data, nfce, nfce_cancelado, xml) values (1, '2026-03-02', 10, 0, 'mesa-10')",
            "insert into mesas_mov (cd_pedido, data, nfce, nfce_cancelado, xml, xml_cancelamento) values (2, '2026-03-03', 11, 1, 'mesa-11', 'canc-11')",
            "insert into pdv_mov (cd_pedido, data, nfce, nfce_cancelado, xml) values (3, '2026-03-31', 14, 0, 'pdv-14')",
            "insert into pdv_mov (cd_pedido, data, nfce, nfce_cancelado, xml) values (4, '2026-04-01', 20, 0, 'pdv-20')",
            "insert into nfe (cd_nota, data, numero, cancelado, xml) values (1, '2026-03-10', 5, 0, 'nfe-5')",
            "insert into nfe (cd_nota, data, numero, cancelado, xml, xml_cancelamento) values (2, '2026-03-11', 6, 1, 'nfe-6', 'canc-nfe-6')",
            "insert into pedidos_mov (cd_entrega, data, nfce, status, xml, xml_cancelamento) values (5, '2026-03-12', 15, '3 - CANCELADO', 'ped-15', 'canc-15')",
            // Cancelled by the duplicate recovery: the order pad's own flag still 0.
            "insert into comanda_mov (cd_pedido, data, nfce, cancelado, nfce_cancelado, xml, xml_cancelamento) values (6, '2026-03-13', 19, 0, 1, 'com-19', 'canc-19')",
        };
        for (const char *q : sql) banco.executar(QString::fromUtf8(q));
        // The same five NFC-e numbers as in the March rows. Leaving out 12, 13 and 16 to 18 gives
        // the report its two gaps; the NF-e numbers 5 and 6 are not in this log.
        for (int n : {10, 11, 14, 15, 19})
            banco.executar(QStringLiteral("insert into relacao_nfce (numero_nfce, data_emissao, autorizada) values (%1, '2026-03-05', 'x')").arg(n));
        dialogosTeste().limpar();
        f = std::make_unique<Tform_gerar_xml>();
        f->show();
        f->combo_mes->setCurrentIndex(2);
        f->mask_ano->setText(QStringLiteral("2026"));
    }
    QString pasta() const { return Caminho_Programa(QStringLiteral("XML_CONTADOR/XML_03_2026")); }
    QString zip() const { return Caminho_Programa(QStringLiteral("XML_CONTADOR/XML_03_2026.zip")); }
    QStringList arquivos() const { return QDir(pasta()).entryList(QDir::Files, QDir::Name); }
    // Must be called before the click on bt_email. The host is the local machine and only the port
    // varies, so a test can point the form at a running server or at a port where nobody listens.
    void smtp(int porta) {
        banco.pasta().definir(QStringLiteral("EMAIL_REMETENTE"), QStringLiteral("loja@pizzaria.com.br"));
        banco.pasta().definir(QStringLiteral("EMAIL_NOME_TITULO"), QStringLiteral("Arquivos fiscais"));
        banco.pasta().definir(QStringLiteral("EMAIL_SMTP"), QStringLiteral("127.0.0.1"));
        banco.pasta().definir(QStringLiteral("EMAIL_PORTA_SMTP"), QString::number(porta));
    }
};

// Follows from the rows of SetUp, in name order as arquivos() returns them. A cancelled note gives
// only its CANC_ file, so NFCE_11.xml is absent although its row has an xml. Seven March rows give
// seven files; the April note gives none.
const QStringList kArquivosMarco = {
    QStringLiteral("CANC_NFCE_11.xml"), QStringLiteral("CANC_NFCE_15.xml"), QStringLiteral("CANC_NFCE_19.xml"),
    QStringLiteral("CANC_NFe_6.xml"),   QStringLiteral("NFCE_10.xml"),      QStringLiteral("NFCE_14.xml"),
    QStringLiteral("NFe_5.xml"),
};

TEST_F(ExportacaoXML, PastaArquivosRelatorioEZipDoMes) {
    f->bt_xml->click();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Operação concluída com êxito."))) << dialogosTeste().textos().join('|').toStdString();
    EXPECT_EQ(dialogosTeste().tituloDe(QStringLiteral("Operação concluída")), QStringLiteral("ATENÇÃO"));
    EXPECT_EQ(arquivos(), kArquivosMarco);
    QFile canc(pasta() + QStringLiteral("/CANC_NFCE_19.xml"));
    ASSERT_TRUE(canc.open(QIODevice::ReadOnly));
    // The order pad's row holds both com-19 and canc-19; the file must have the cancellation text.
    EXPECT_EQ(canc.readAll().trimmed(), QByteArray("canc-19"));

    const QString relatorio = Caminho_Programa(QStringLiteral("log_nfces_ausentes.txt"));
    QFile r(relatorio);
    ASSERT_TRUE(r.open(QIODevice::ReadOnly));
    EXPECT_EQ(r.readAll(), QByteArray("NFC-e ausente: \r\n12,13,\r\n\r\n16,17,18,\r\n\r\n"));
    EXPECT_EQ(abertos.arquivos, QStringList{relatorio});

    const QList<TEntradaZip> entradas = lerZip(zip());
    QStringList nomes;
    for (const TEntradaZip &e : entradas) {
        nomes << e.nome;
        EXPECT_TRUE(e.deflate) << e.nome.toStdString();
    }
    nomes.sort();
    EXPECT_EQ(nomes, kArquivosMarco);
    EXPECT_TRUE(f->bt_xml->isEnabled());

    // A second run keeps what the first wrote, and packs it again.
    banco.executar(QStringLiteral("delete from nfe"));
    QFile extra(pasta() + QStringLiteral("/NFCE_99.xml"));
    ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
    extra.write("anterior");
    extra.close();
    f->bt_xml->click();
    EXPECT_TRUE(arquivos().contains(QStringLiteral("NFe_5.xml")));
    // Eight entries: the seven of the first run, with both nfe files although their rows were
    // deleted, plus NFCE_99.xml. The zip is built from what the folder holds, not from what the
    // tables still list.
    EXPECT_EQ(lerZip(zip()).size(), kArquivosMarco.size() + 1);
}

// The end message counts what was written and names what the month holds that was left out, with
// the reason and the way on; a run that wrote nothing never says it succeeded.
TEST_F(ExportacaoXML, MensagemFinalContaOsArquivosEOQueFicouDeFora) {
    // May: only the open day's notes (one authorised, one offline and not sent yet) and an
    // offline note a closed day left unsent. June: nothing at all.
    const char *sql[] = {
        "insert into mesas (cd_pedido, data, nfce, nfce_cancelado, xml) values (30, '2026-05-20', 40, 0, 'mesa-40')",
        "insert into pdv (cd_pedido, data, nfce, nfce_cancelado, nfce_contingencia, xml_contingencia) values (31, '2026-05-20', 41, 0, 1, 'cont-41')",
        "insert into pdv_mov (cd_pedido, data, nfce, nfce_cancelado, nfce_contingencia, xml_contingencia) values (32, '2026-05-19', 39, 0, 1, 'cont-39')",
        // March's open day (a date closed and opened again): one authorised note still live.
        "insert into pedidos (cd_entrega, data, nfce, status, xml) values (33, '2026-03-31', 42, '6 - PEDIDO ENTREGUE', 'ped-42')",
    };
    for (const char *q : sql) banco.executar(QString::fromUtf8(q));
    const QString raiz = Caminho_Programa(QStringLiteral("XML_CONTADOR"));
    const QString vias = QStringLiteral(" à SEFAZ: envie em \"Sistema (7)\" → \"NFC-e contingência\", \"Enviar\"; depois do encerramento "
                                        "do movimento entram no XML.");
    struct Caso {
        const char *nome;
        int mes;
        DialogosTeste::Mensagem::Tipo tipo;
        QString texto;
        // Files expected in the month's folder; 0 also means that no zip may exist.
        int arquivos;
    };
    // May: note 40 is authorised on the open day, 41 is offline and unsent on the open day, 39 is
    // offline on a closed day, so each gets its own line and no file. March: the seven history
    // files are written, yet order 33 in the open day's table is left out, so the success text
    // comes as a warning.
    const Caso casos[] = {
        {"junho vazio", 6, DialogosTeste::Mensagem::Aviso,
         QStringLiteral("Nenhum arquivo XML foi gravado para 06/2026.\n\nNão há nota autorizada nem cancelamento dos dias encerrados de "
                        "06/2026."),
         0},
        {"maio so com o dia aberto e contingencia", 5, DialogosTeste::Mensagem::Aviso,
         QStringLiteral("Nenhum arquivo XML foi gravado para 05/2026.\n\nFicaram de fora:\n"
                        "- 1 nota do dia ainda em aberto: entram no XML depois do encerramento do movimento.\n"
                        "- 1 nota emitida em contingência e ainda não enviada") +
             vias +
             QStringLiteral("\n- 1 nota de dia já encerrado emitida em contingência e nunca enviada: não têm XML autorizado; \"Sistema "
                            "(7)\" → \"NFC-e contingência\" lista em log_cont.txt."),
         0},
        {"marco com arquivos", 3, DialogosTeste::Mensagem::Aviso,
         QStringLiteral("Operação concluída com êxito.\n\n7 arquivos XML gravados em %1/XML_03_2026, compactados em %1/XML_03_2026.zip."
                        "\n\nFicaram de fora:\n- 1 nota do dia ainda em aberto: entram no XML depois do encerramento do movimento.")
             .arg(raiz),
         7},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        dialogosTeste().limpar();
        f->combo_mes->setCurrentIndex(c.mes - 1);
        f->bt_xml->click();
        ASSERT_EQ(dialogosTeste().mensagens().size(), 1u) << dialogosTeste().textos().join('|').toStdString();
        const DialogosTeste::Mensagem &m = dialogosTeste().mensagens().back();
        EXPECT_EQ(m.texto.toStdString(), c.texto.toStdString());
        EXPECT_EQ(m.tipo, c.tipo);
        EXPECT_EQ(m.titulo, QStringLiteral("ATENÇÃO"));
        const QString pasta = raiz + QStringLiteral("/XML_%1_2026").arg(c.mes, 2, 10, QLatin1Char('0'));
        // A folder that does not exist lists as empty, so months without files pass with or
        // without a folder.
        EXPECT_EQ(QDir(pasta).entryList(QDir::Files).size(), c.arquivos);
        EXPECT_EQ(QFile::exists(pasta + QStringLiteral(".zip")), c.arquivos > 0);
    }

    // The open day closed (its notes in the history tables) and the offline ones gone: only the
    // good news, as an information box.
    banco.executar(QStringLiteral("delete from pedidos"));
    dialogosTeste().limpar();
    f->combo_mes->setCurrentIndex(2);
    f->bt_xml->click();
    ASSERT_EQ(dialogosTeste().mensagens().size(), 1u);
    // The seven files are as before; only the left-out order is gone, and that turns the warning
    // into information.
    EXPECT_EQ(dialogosTeste().mensagens().back().tipo, DialogosTeste::Mensagem::Informacao);
    EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("Ficaram de fora")));

    // Asked to mail an empty month: nothing to attach, nothing sent, and said so.
    dialogosTeste().limpar();
    f->combo_mes->setCurrentIndex(5);
    f->edit_email1->setText(QStringLiteral("contador@escritorio.com.br"));
    // This test does not call smtp(), so it sets up no mail server: the answer has to come from
    // the empty month, before sending.
    f->bt_email->click();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("O e-mail não foi enviado: não há arquivo para anexar.")))
        << dialogosTeste().textos().join('|').toStdString();
    EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("êxito")));
}

TEST_F(ExportacaoXML, AnoEmBrancoNaoEscreveNada) {
    f->mask_ano->clear();
    f->bt_xml->click();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Informe o ano.")));
    // Not even the parent folder may exist, so the year must be checked before anything is
    // created.
    EXPECT_FALSE(QDir(Caminho_Programa(QStringLiteral("XML_CONTADOR"))).exists());
}

TEST_F(ExportacaoXML, EmailChegaComOZip) {
    ServidorSmtpTeste servidor{{}};
    ASSERT_TRUE(servidor.iniciado()) << servidor.erro().toStdString();
    smtp(servidor.porta());
    f->edit_email1->setText(QStringLiteral("contador@escritorio.com.br"));
    // An address without an @ is dropped instead of stopping the mail: rcpt_to below holds only
    // the first one.
    f->edit_email2->setText(QStringLiteral("sem-arroba"));
    f->bt_email->click();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Operação concluída com êxito."))) << dialogosTeste().textos().join('|').toStdString();
    const QList<QJsonObject> recebidas = servidor.mensagens();
    ASSERT_EQ(recebidas.size(), 1);
    const QJsonObject m = recebidas[0];
    EXPECT_EQ(m[QStringLiteral("rcpt_to")].toArray(), QJsonArray({QStringLiteral("contador@escritorio.com.br")}));
    EXPECT_EQ(m[QStringLiteral("assunto")].toString(), QStringLiteral("Arquivos fiscais"));
    EXPECT_TRUE(m[QStringLiteral("de")].toString().contains(QStringLiteral("XML Mês 03/2026"))) << QJsonDocument(m).toJson().left(600).toStdString();
    EXPECT_TRUE(m[QStringLiteral("corpo_html")].toString().contains(QStringLiteral("XML Mês 03/2026 PIZZARIA VELKARO")));
    const QJsonArray anexos = m[QStringLiteral("anexos")].toArray();
    ASSERT_EQ(anexos.size(), 1);
    EXPECT_EQ(anexos[0][QStringLiteral("nome")].toString(), QStringLiteral("XML_03_2026.zip"));
    QFile z(zip());
    ASSERT_TRUE(z.open(QIODevice::ReadOnly));
    // Once decoded from Base64, the attachment must equal the zip on disk byte for byte.
    EXPECT_EQ(QByteArray::fromBase64(anexos[0][QStringLiteral("dados")].toString().toLatin1()), z.readAll());
}

TEST_F(ExportacaoXML, SmtpForaDoArMostraMensagemEBotaoVolta) {
    int porta = 0;
    {
        // The server lives only in this block. It yields a port that was free, and once it is
        // destroyed nobody listens there, so the mail cannot be delivered.
        ServidorSmtpTeste servidor{{}};
        ASSERT_TRUE(servidor.iniciado());
        porta = servidor.porta();
    }
    smtp(porta);
    f->edit_email1->setText(QStringLiteral("contador@escritorio.com.br"));
    f->bt_email->click();
    EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("Operação concluída com êxito.")));
    EXPECT_FALSE(dialogosTeste().textos().isEmpty());
    EXPECT_TRUE(f->bt_email->isEnabled());
    // The files were written before the mail failed.
    EXPECT_EQ(arquivos(), kArquivosMarco);
}

// An offline note of an order pad makes the menu ask before the export; the sales gates still
// count tables and counter sales only.
TEST_F(ExportacaoXML, NotaOfflineDaComandaFazAPergunta) {
    banco.executar(QStringLiteral("insert into comanda (cd_pedido, nfce_contingencia) values (77, 1)"));
    EXPECT_EQ(Notas_Contingencia_Pendentes(), 0);
    EXPECT_EQ(Notas_Contingencia_Pendentes(true), 1);
    bool abriu = false;
    f->hide();
    // Opcional because this form should not open. If it does, reject() closes it, so the test
    // fails on abriu instead of waiting for a user.
    auto vigia = Quando_Abrir<Tform_gerar_xml>([&](Tform_gerar_xml &d) {
        abriu = true;
        d.reject();
    }, UsoTratador::Opcional);
    Tform_menu_sistema menu;
    // The answer No is queued before the click, since the question is asked inside it.
    dialogosTeste().responder(false);
    menu.Label4->click();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("contingência"))) << dialogosTeste().textos().join('|').toStdString();
    EXPECT_FALSE(abriu);
    // The watcher holds a reference to the local abriu, so it has to be cancelled before the test
    // returns.
    vigia.cancelar();
}

} // namespace

#include "exportacao_xml_test.moc"
