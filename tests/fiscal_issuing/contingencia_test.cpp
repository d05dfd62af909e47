/*
 * Follows NFC-e notes issued offline until SEFAZ authorises them, the operator discards them or a
 * new issue replaces them. A test issues notes with offline(), may move them to another sales
 * table, and queues the fake SEFAZ's answers and the operator's replies; these are used up in
 * order, so they must be queued before the click or call that needs them. The batch, the dialog or
 * the per-tab list then runs, and the test compares the nfce_contingencia column, the stored XML,
 * the messages shown and the notes the fake server received.
 */
#include "apoio_contingencia.h"

#include "fiscal_issuing/administration/contingencia.h"
#include "fiscal_issuing/administration/unit_contingencia.h"
#include "fiscal_issuing/administration/unit_contingencia_relacao.h"
#include "shell/banco/movimento.h"
#include "shell/inicio/configuracao_fiscal.h"
#include "shell/principal/navegacao.h"
#include "shell/principal/portoes_venda.h"
#include "shell/principal/registro_telas.h"
#include "shell/principal/unit_menu_sistema.h"
#include "support/modal_teste.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTableWidget>
#include <QLineEdit>
#include <QTest>
#include <QPushButton>
#include <QUrl>

using namespace apoio_contingencia;

namespace {

// Receives what the program asks the desktop to open.
class Abertos : public QObject {
    Q_OBJECT
public:
    QStringList arquivos;
    // The handler is found by name at run time, so abrir must keep its name and stay invokable.
    // That needs Q_OBJECT, and since the class lives in a .cpp, the generated .moc is included at
    // the end.
    Abertos() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "abrir"); }
    // The handler is registered for the whole process; it is taken back so that later tests do not
    // reach this object.
    ~Abertos() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    // Keeps the plain local path, which the tests compare with the program's own file paths.
    Q_INVOKABLE void abrir(const QUrl &url) { arquivos << url.toLocalFile(); }
};

// Adds the four notes, a state reader and the list of keys sent; the list's own fixture further
// down builds on it.
class Contingencia : public ContingenciaBase {
protected:
    // The access keys returned by offline(), used both to script a protocol for the right note and
    // to check the order of sending.
    QString kPdv, kPedido, kMesa, kComanda;

    // One waiting note in each table: counter sale 1, delivery 7, table 8, order pad 9.
    void quatroPendentes() {
        // offline() issues a counter sale, so the other three notes start in pdv and are then
        // moved to their table under a new number. The delivery table is keyed by cd_entrega, the
        // others by cd_pedido.
        kPdv = offline(1);
        kPedido = offline(2);
        mover(2, QStringLiteral("pedidos"), QStringLiteral("cd_entrega"), 7);
        kMesa = offline(3);
        mover(3, QStringLiteral("mesas"), QStringLiteral("cd_pedido"), 8);
        kComanda = offline(4);
        mover(4, QStringLiteral("comanda"), QStringLiteral("cd_pedido"), 9);
        // Drops whatever the offline issues said, so that a test sees only the messages of its own
        // action.
        dialogosTeste().limpar();
    }
    // The state as text: 1 is waiting, 2 authorised by the batch, 3 replaced by a new issue, 4
    // discarded.
    QString estado(const char *tabela, const char *chave, int id) {
        return valor(QStringLiteral("select nfce_contingencia from %1 where %2 = %3").arg(QLatin1String(tabela), QLatin1String(chave)).arg(id));
    }
    // The notes the authorisation service received, as their keys, in order.
    QStringList enviadas() {
        QStringList r;
        for (const std::string &m : a->envios()) {
            // The 7 skips the characters of Id="NFe, and the 44 digits after them are the key. A
            // message without an Id adds an empty entry, so it breaks the comparison instead of
            // going unnoticed.
            const size_t i = m.find("Id=\"NFe");
            r << (i == std::string::npos ? QString() : QString::fromStdString(m.substr(i + 7, 44)));
        }
        return r;
    }
};

TEST_F(Contingencia, ContaAsQuatroTabelasEOsBotoesSeguemAContagem) {
    // With nothing waiting, neither sending nor reprocessing is offered.
    Tform_contingencia vazio;
    vazio.show();
    EXPECT_EQ(vazio.Label1->text(), QStringLiteral("0"));
    EXPECT_FALSE(vazio.bt_enviar->isEnabled());
    EXPECT_FALSE(vazio.bt_reprocessar->isEnabled());
    vazio.hide();

    // The counts read the state through its index, in the live tables and their history twins.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from rdb$indices where trim(rdb$index_name) like 'IDX%NFCE_CONT'")),
              QStringLiteral("8"));
    quatroPendentes();
    EXPECT_EQ(Contar_Notas_Contingencia(), 4);
    // Final states are not counted.
    banco.executar(QStringLiteral("insert into pdv (cd_pedido, nfce_contingencia) values (50, 2)"));
    banco.executar(QStringLiteral("insert into mesas (cd_pedido, nfce_contingencia) values (51, 4)"));
    // A new dialog is opened after the rows are in place; its count is still 4, not 6, since
    // states 2 and 4 are left out.
    Tform_contingencia f;
    f.show();
    EXPECT_EQ(f.Label1->text(), QStringLiteral("4"));
    EXPECT_TRUE(f.bt_enviar->isEnabled());
    EXPECT_EQ(f.bt_enviar->text(), QStringLiteral("Enviar"));
}

// The four tables in the batch's order, order pads last: authorised notes move to state 2 with
// their protocol, a rejection and a denial are told and the notes stay waiting.
TEST_F(Contingencia, LoteNasQuatroTabelasComAutorizacaoRejeicaoEDenegacao) {
    quatroPendentes();
    a->emOperacao();
    // One answer per note, in the order of sending: 100 and 150 both count as authorised, 539 is a
    // rejection and 110 a denial.
    a->sefaz.ResponderSequencia(Servico::Autorizacao,
                                {Protocolo(kPdv.toStdString()), RetEnviRejeitado(539, "Rejeicao: Duplicidade de NF-e com diferenca na Chave"),
                                 Protocolo(kMesa.toStdString(), 110, "Uso Denegado: Irregularidade fiscal do emitente"),
                                 Protocolo(kComanda.toStdString(), 150, "Autorizado o uso da NF-e, autorizacao fora de prazo")});
    Tform_contingencia f;
    f.show();
    QStringList titulos;
    QObject::connect(&f, &QWidget::windowTitleChanged, [&](const QString &t) { titulos << t; });
    // The question comes up while the click below is still running, so the reply has to be queued
    // first.
    dialogosTeste().responder(false);  // "Deseja imprimir?"
    f.bt_enviar->click();

    EXPECT_EQ(enviadas(), (QStringList{kPdv, kPedido, kMesa, kComanda}));
    // The progress counts every note handled, refused ones included, which is why it reaches 4
    // with only two authorised.
    EXPECT_EQ(titulos, (QStringList{QStringLiteral("Total de notas processadas: 1"), QStringLiteral("Total de notas processadas: 2"),
                                    QStringLiteral("Total de notas processadas: 3"), QStringLiteral("Total de notas processadas: 4")}));
    EXPECT_EQ(estado("pdv", "cd_pedido", 1), QStringLiteral("2"));
    EXPECT_EQ(estado("pedidos", "cd_entrega", 7), QStringLiteral("1"));
    EXPECT_EQ(estado("mesas", "cd_pedido", 8), QStringLiteral("1"));
    EXPECT_EQ(estado("comanda", "cd_pedido", 9), QStringLiteral("2"));
    // The stored document is the note joined to its protocol, hence the nfeProc root and the
    // status inside it.
    const QByteArray xml = blob(QStringLiteral("select xml from pdv where cd_pedido = 1"));
    EXPECT_TRUE(xml.contains("<nfeProc")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<cStat>100</cStat>"));
    EXPECT_TRUE(blob(QStringLiteral("select xml from comanda where cd_pedido = 9")).contains("<cStat>150</cStat>"));
    // A denial does carry a protocol, but it is not stored as the note's authorised XML.
    EXPECT_TRUE(blob(QStringLiteral("select xml from mesas where cd_pedido = 8")).isEmpty());
    // The offline note and the key stay as issued.
    EXPECT_FALSE(blob(QStringLiteral("select XML_CONTINGENCIA from pdv where cd_pedido = 1")).isEmpty());
    EXPECT_EQ(valor(QStringLiteral("select chave from pdv where cd_pedido = 1")).trimmed(), kPdv);

    const QStringList t = dialogosTeste().textos();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Duplicidade de NF-e"))) << t.join('|').toStdString();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("DENEGADA pela SEFAZ: 110 - Uso Denegado: Irregularidade fiscal do emitente")))
        << t.join('|').toStdString();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Operação concluída.")));
    // The label is recounted after the batch: four waiting less the two authorised.
    EXPECT_EQ(f.Label1->text(), QStringLiteral("2"));
    EXPECT_TRUE(f.bt_enviar->isEnabled());
    EXPECT_TRUE(f.bt_reprocessar->isEnabled());
    // Nothing moves a note out of state 2: the next batch sends only the two still waiting.
    a->sefaz.ResponderSequencia(Servico::Autorizacao, {Protocolo(kPedido.toStdString()), Protocolo(kMesa.toStdString(), 301, "Uso Denegado")});
    dialogosTeste().responder(false);
    f.bt_enviar->click();
    // The first four entries belong to the earlier batch, so mid(4) leaves just what this click
    // sent.
    EXPECT_EQ(enviadas().mid(4), (QStringList{kPedido, kMesa}));
    EXPECT_EQ(estado("pedidos", "cd_entrega", 7), QStringLiteral("2"));
    // 301 is treated as a denial like 110: the note stays in state 1 and is counted as waiting
    // again.
    EXPECT_EQ(estado("mesas", "cd_pedido", 8), QStringLiteral("1"));
    EXPECT_EQ(f.Label1->text(), QStringLiteral("1"));
}

// A note sent later and refused is told with SEFAZ's status and reason, whether the refusal
// comes in the note's protocol (at once or by the batch's receipt) or for the whole batch; a
// processed batch without the note's protocol says so; a transport failure keeps the engine's
// message. The note waits in every case.
TEST_F(Contingencia, RecusaNoEnvioPosteriorMostraStatusEMotivoDaSefaz) {
    const std::string k = offline(1).toStdString();
    // Same number and offline emission as the note but another numeric code, so the protocol built
    // on it belongs to a different key.
    const std::string outra = Chave(100, 87654321, 9);
    const auto protocolo = [](const std::string &chave, int cStat, const std::string &motivo) {
        return "<protNFe versao=\"4.00\">" + InfProt(chave, cStat, motivo, "135240000000999") + "</protNFe>";
    };
    const QString qual = QStringLiteral("NFC-e nº 100 (PDV, pedido 1)");
    // An empty retorno means that SEFAZ answers at once. Otherwise the first answer is only a
    // receipt, and the result comes from the second service.
    struct Caso {
        const char *nome;
        std::vector<std::string> autorizacao, retorno;
        QString aviso;
    } casos[] = {
        {"protocolo recusado", {Protocolo(k, 539, "Rejeição: Duplicidade de NF-e, com diferença na Chave de Acesso")}, {},
         QStringLiteral("A %1 não foi autorizada: 539 - Rejeição: Duplicidade de NF-e, com diferença na Chave de Acesso").arg(qual)},
        {"lote recusado", {RetEnviRejeitado(225, "Rejeição: Falha no Schema XML do lote de NFe")}, {},
         QStringLiteral("A %1 não foi autorizada: 225 - Rejeição: Falha no Schema XML do lote de NFe").arg(qual)},
        {"recusado pelo recibo", {RetEnviRecebido()},
         {RetConsReci(104, "Lote processado", protocolo(k, 778, "Rejeição: Informado NCM inexistente"))},
         QStringLiteral("A %1 não foi autorizada: 778 - Rejeição: Informado NCM inexistente").arg(qual)},
        {"sem o protocolo da nota", {Protocolo(outra)}, {},
         QStringLiteral("A %1 não foi autorizada: a SEFAZ não devolveu o protocolo desta nota.").arg(qual)},
    };
    // One note serves for all the cases, because a refusal leaves it in state 1 and the next round
    // sends it again.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        a->sefaz.ResponderSequencia(Servico::Autorizacao, c.autorizacao);
        if (!c.retorno.empty()) a->sefaz.ResponderSequencia(Servico::RetAutorizacao, c.retorno);
        dialogosTeste().limpar();
        const TResultadoLote r = Enviar_Contingencia(false);
        EXPECT_EQ(r.recusadas, 1);
        // Joining all the messages also proves that there was just one: a second would add a bar
        // and more text.
        EXPECT_EQ(dialogosTeste().textos().join(QLatin1Char('|')).toStdString(), c.aviso.toStdString());
        EXPECT_EQ(valor(QStringLiteral("select nfce_contingencia from pdv where cd_pedido = 1")), QStringLiteral("1"));
    }

    // Now the service itself fails, so there is no status or reason to show. The message is the
    // note's description, a colon and the engine's own text, of which only the shape is checked.
    a->sefaz.Derrubar(Servico::Autorizacao);
    dialogosTeste().limpar();
    EXPECT_EQ(Enviar_Contingencia(false).recusadas, 1);
    const QStringList t = dialogosTeste().textos();
    ASSERT_EQ(t.size(), 1);
    EXPECT_TRUE(t[0].startsWith(qual + QStringLiteral(": "))) << t[0].toStdString();
    EXPECT_FALSE(t[0].contains(QStringLiteral("não foi autorizada"))) << t[0].toStdString();
    EXPECT_EQ(valor(QStringLiteral("select nfce_contingencia from pdv where cd_pedido = 1")), QStringLiteral("1"));
}

// SEFAZ authorised the note and its receipt's print failed: the note is authorised all the same,
// recorded as such and never sent again.
TEST_F(Contingencia, FalhaDepoisDaAutorizacaoNaoDeixaANotaPendente) {
    const QString k = offline(1);
    int impressoes = 0;
    // Stands in for the receipt's layout: it counts the call and then fails, which happens only
    // once the protocol has been received.
    Registrar_Layout_DANFCe([&](TZARuNFeDANFCeFortes &, NotaFiscal *, TModoDANFCe, bool) {
        ++impressoes;
        throw std::runtime_error("Impressora sem papel.");
    });
    a->sefaz.Responder(Servico::Autorizacao, Protocolo(k.toStdString()));
    dialogosTeste().limpar();

    // Called with true, the batch prints. The exception must not escape it, nor turn the
    // authorised note into a refused one.
    const TResultadoLote r = Enviar_Contingencia(true);

    EXPECT_EQ(impressoes, 1);
    EXPECT_EQ(r.autorizadas, 1);
    EXPECT_EQ(r.recusadas, 0);
    EXPECT_EQ(valor(QStringLiteral("select nfce_contingencia from pdv where cd_pedido = 1")), QStringLiteral("2"));
    EXPECT_TRUE(blob(QStringLiteral("select xml from pdv where cd_pedido = 1")).contains("<cStat>100</cStat>"));
    // The operator is told both facts in one message, so a failed print is not taken for a note
    // that was not authorised.
    EXPECT_EQ(dialogosTeste().textos().join(QLatin1Char('|')).toStdString(),
              "A NFC-e nº 100 (PDV, pedido 1) foi autorizada pela SEFAZ, mas houve uma falha depois da autorização:\n"
              "Impressora sem papel.");
    // Nothing is left to send.
    EXPECT_EQ(Enviar_Contingencia(true).processadas, 0);
    // The second batch found nothing in state 1, so the service still has only the first
    // submission.
    EXPECT_EQ(a->envios().size(), 1u);
}

// The service's status is asked before any note goes out; when it is not in operation the batch
// stops there, with the four notes still waiting and the list still available.
TEST_F(Contingencia, SefazForaDoArNaoEnviaELiberaALista) {
    quatroPendentes();
    a->emOperacao(false);
    Tform_contingencia f;
    f.show();
    f.bt_enviar->click();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Falta de comunicação com a sefaz")));
    EXPECT_EQ(dialogosTeste().tituloDe(QStringLiteral("Falta de comunicação")), QStringLiteral("ATENÇÃO"));
    EXPECT_TRUE(a->envios().empty());
    EXPECT_TRUE(f.bt_reprocessar->isEnabled());
    EXPECT_EQ(Contar_Notas_Contingencia(), 4);
}

// The batch reads the certificate from the settings file as it is now, before its status probe:
// a wrong password is told in one sentence and nothing goes out; once corrected, the next
// "Enviar" sends, without a restart.
TEST_F(Contingencia, SenhaDoCertificadoMudadaValeNoEnvioSeguinte) {
    const pki_teste::Pki &pki = pki_teste::PKI();
    ASSERT_TRUE(pki.erro.isEmpty()) << pki.erro.toStdString();
    const QString k = offline(1);
    dialogosTeste().limpar();
    a->emOperacao();
    // Queued before the failing attempt on purpose: the first click must leave this answer unused
    // for the second.
    a->sefaz.Responder(Servico::Autorizacao, Protocolo(k.toStdString()));
    Ini(kIni_SERIE_CERTIFICADO, pki.cnpjNoNome.serie);
    Ini(kIni_PASTA_CERTIFICADOS, pki.pasta + QStringLiteral("/pfx"));
    Ini(kIni_ARQUIVO_CA_HTTPS, pki.ca);
    Ini(kIni_SENHA_CERTIFICADO, QStringLiteral("senha-errada"));
    // Counts requests to all the services, so the comparison after the click also shows that not
    // even the status was asked.
    const int pedidos = a->sefaz.Total();
    Tform_contingencia f;
    f.show();
    f.bt_enviar->click();
    // The whole list is compared: one sentence and no further message about the batch.
    EXPECT_EQ(dialogosTeste().textos(),
              QStringList{QStringLiteral("As NFC-e em contingência não foram enviadas: o certificado digital de série %1 não abriu "
                                         "com a senha configurada; "
                                         "confira a senha do certificado na tela de configurações, aba \"NF-e / NFC-e / S@T\", em \"Senha do Certificado:\".")
                              .arg(pki.cnpjNoNome.serie)});
    EXPECT_EQ(a->sefaz.Total(), pedidos);
    EXPECT_EQ(estado("pdv", "cd_pedido", 1), QStringLiteral("1"));

    // Only the password changes; the same open dialog must pick it up from the settings at the
    // next click.
    Ini(kIni_SENHA_CERTIFICADO, pki.senha);
    dialogosTeste().limpar();
    dialogosTeste().responder(false);  // "Deseja imprimir?"
    f.bt_enviar->click();
    EXPECT_EQ(enviadas(), QStringList{k}) << dialogosTeste().textos().join('|').toStdString();
    EXPECT_EQ(estado("pdv", "cd_pedido", 1), QStringLiteral("2"));
}

// A stored note that cannot be read ends the batch; the notes before it keep their new state.
TEST_F(Contingencia, XmlCorrompidoInterrompeOLote) {
    quatroPendentes();
    // Table 8 comes third in the batch's order, so two notes go out before it and the order pad
    // after it is never tried. Only two answers are scripted for that reason.
    banco.executar(QStringLiteral("update mesas set XML_CONTINGENCIA = '<NFe><infNFe Id=' where cd_pedido = 8"));
    a->emOperacao();
    a->sefaz.ResponderSequencia(Servico::Autorizacao, {Protocolo(kPdv.toStdString()), Protocolo(kPedido.toStdString())});
    Tform_contingencia f;
    f.show();
    dialogosTeste().responder(false);
    f.bt_enviar->click();
    EXPECT_EQ(enviadas(), (QStringList{kPdv, kPedido}));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("O XML gravado da NFC-e nº"))) << dialogosTeste().textos().join('|').toStdString();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("MESA, pedido 8")));
    EXPECT_EQ(estado("pdv", "cd_pedido", 1), QStringLiteral("2"));
    EXPECT_EQ(estado("pedidos", "cd_entrega", 7), QStringLiteral("2"));
    EXPECT_EQ(estado("mesas", "cd_pedido", 8), QStringLiteral("1"));
    EXPECT_EQ(estado("comanda", "cd_pedido", 9), QStringLiteral("1"));
    // Left waiting are the unreadable note and the one behind it, not just the one at fault.
    EXPECT_EQ(f.Label1->text(), QStringLiteral("2"));
}

// Opened with the automatic flag: it sends at once, clears the flag and closes itself, also with
// nothing to send.
TEST_F(Contingencia, ModoAutomaticoEnviaEFechaSozinho) {
    // The round without notes comes first, while the table is still empty; the second adds one
    // note with its answer.
    for (const bool comNotas : {false, true}) {
        if (comNotas) {
            kPdv = offline(1);
            a->sefaz.Responder(Servico::Autorizacao, Protocolo(kPdv.toStdString()));
        }
        a->emOperacao();
        dialogosTeste().limpar();
        dialogosTeste().responder(false);
        // The flag has to be set before the dialog is opened, since it is what tells the dialog to
        // send by itself.
        Navegacao_Vars().Enviar_Contingencia_Agora = 1;
        QElapsedTimer t;
        t.start();
        // Opening by name returns only when the dialog has closed, so reaching the next line
        // already shows that it did so without a click.
        EXPECT_EQ(Registro_Telas().Abrir(QStringLiteral("Tform_contingencia")), QDialog::Accepted);
        EXPECT_LT(t.elapsed(), 20000);
        EXPECT_EQ(Navegacao_Vars().Enviar_Contingencia_Agora, 0);
        EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Operação concluída.")));
        // Zero in both rounds: first because nothing was waiting, then because the note was
        // authorised.
        EXPECT_EQ(Contar_Notas_Contingencia(), 0);
    }
    EXPECT_EQ(estado("pdv", "cd_pedido", 1), QStringLiteral("2"));
}

TEST_F(Contingencia, AvisoDeDiasAnterioresLinhaALinha) {
    // Must exist before the dialog is shown, as showing it is what writes the text file and asks
    // the desktop to open it.
    Abertos abertos;
    // History rows of earlier days. Five are in state 1; number 122 is in state 2 and must appear
    // neither in the count nor in the file.
    const char *linhas[] = {
        "insert into mesas_mov (cd_pedido, nfce, nfce_contingencia, data, hora, total) values (1, 120, 1, '2026-03-01', '20:15:00', 45.5)",
        "insert into mesas_mov (cd_pedido, nfce, nfce_contingencia, data, hora, total) values (2, 121, 1, '2026-03-01', '21:00:00', 1234.5)",
        "insert into mesas_mov (cd_pedido, nfce, nfce_contingencia) values (3, 122, 2)",
        "insert into pdv_mov (cd_pedido, nfce, nfce_contingencia, data, hora, total) values (4, 130, 1, '2026-03-02', '11:05:09', 10)",
        "insert into pedidos_mov (cd_entrega, nfce, nfce_contingencia, data, hora, subtotal, tx_entrega) values (5, 140, 1, '2026-03-02', '12:00:00', 40, 6)",
        "insert into COMANDA_MOV (cd_pedido, nfce, nfce_contingencia, data, hora, total) values (6, 150, 1, '2026-03-03', '13:00:00', 7)",
    };
    for (const char *l : linhas) banco.executar(QString::fromLatin1(l));
    Tform_contingencia f;
    f.show();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Existem 5 NFC-e emitidas em contingência em movimento anterior e não enviadas.")))
        << dialogosTeste().textos().join('|').toStdString();
    const QString arquivo = Caminho_Programa(QStringLiteral("log_cont.txt"));
    ASSERT_EQ(abertos.arquivos, QStringList{arquivo});
    // Empty parts are skipped so that the newline at the end of the file does not count as a line.
    const QStringList texto = Arquivo(QStringLiteral("log_cont.txt")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The tables follow each other as MESA, PDV, DELIVERY and COMANDA. Delivery has no total in
    // its row, so it is made from the subtotal and the delivery fee: 40 + 6 = 46,00.
    const QStringList esperado{
        QStringLiteral("MESA | NFC-e: 120              DATA: 01/03/2026    HORA: 20:15:00      TOTAL R$ 45,50     "),
        QStringLiteral("MESA | NFC-e: 121              DATA: 01/03/2026    HORA: 21:00:00      TOTAL R$ 1.234,50  "),
        QStringLiteral("PDV | NFC-e: 130               DATA: 02/03/2026    HORA: 11:05:09      TOTAL R$ 10,00     "),
        QStringLiteral("DELIVERY | NFC-e: 140          DATA: 02/03/2026    HORA: 12:00:00      TOTAL R$ 46,00     "),
        QStringLiteral("COMANDA | NFC-e: 150           DATA: 03/03/2026    HORA: 13:00:00      TOTAL R$ 7,00      "),
    };
    EXPECT_EQ(texto, esperado);
    // The columns are padded to 31, 20, 20 and 19 characters, 90 in all, so the amounts line up
    // whatever the length of the table's name.
    for (const QString &l : texto) EXPECT_EQ(l.size(), 90);
}

TEST_F(Contingencia, GravarMotivoVazioGuardaOPadrao) {
    Tform_contingencia f;
    f.show();
    f.edit_motivo->setText(QStringLiteral("   "));
    // F3 saves and closes. A reason made of blanks counts as none, and the default sentence is
    // stored in its place.
    QTest::keyClick(&f, Qt::Key_F3);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(Ler_Ini(Ini_Configuracoes(), kIni_CONTINGENCIA_MOTIVO), QStringLiteral("Falta de comunicação com internet"));
    Tform_contingencia g;
    // A second dialog shows that the reason is read back from the settings, not carried over in
    // memory.
    g.show();
    EXPECT_EQ(g.edit_motivo->text(), QStringLiteral("Falta de comunicação com internet"));
    g.edit_motivo->setText(QStringLiteral("Queda do provedor"));
    g.bt_gravar->click();
    EXPECT_EQ(Ler_Ini(Ini_Configuracoes(), kIni_CONTINGENCIA_MOTIVO), QStringLiteral("Queda do provedor"));
}

// The sales gate and the system menu, which ask for the dialog by name, open this one.
TEST_F(Contingencia, AbertoPeloPortaoDeVendasEPeloMenuSistema) {
    kPdv = offline(1);
    int abertas = 0;
    // Registers what happens at the next opening of the dialog. The counter is held by reference
    // and the mode by value, since the inner function runs after conferir has returned; the
    // counter also reveals an opening that never took place.
    auto conferir = [&](bool automatico) {
        aoAbrir<Tform_contingencia>([&abertas, automatico](Tform_contingencia &t) {
            ++abertas;
            if (automatico) return;  // it sends and closes by itself
            EXPECT_EQ(t.Label1->text(), QStringLiteral("1"));
            t.bt_fechar->click();
        });
    };
    // The system menu's own entry: no automatic send.
    {
        Tform_menu_sistema m;
        m.show();
        conferir(false);
        m.Label1->click();
        EXPECT_EQ(abertas, 1);
        // The menu leaves the automatic flag alone, so the dialog waits for the operator and
        // nothing is sent.
        EXPECT_TRUE(a->envios().empty());
    }
    // The sales gate: asked, answered yes, the dialog sends at once.
    a->emOperacao();
    a->sefaz.Responder(Servico::Autorizacao, Protocolo(kPdv.toStdString()));
    TServicosPortoes servicos;
    // The gate opens the dialog through this callback, tied here to the same opening by name that
    // the menu uses.
    servicos.Abrir_Contingencia = [] { Registro_Telas().Abrir(QStringLiteral("Tform_contingencia")); };
    // The replies are taken in the order queued: the gate's question comes before the dialog's, so
    // swapping these lines would refuse the sending.
    dialogosTeste().responder(true);   // send now?
    dialogosTeste().responder(false);  // print?
    conferir(true);
    TArmazemMovimento armazem;
    TPortoesVenda(armazem, servicos).Contingencia();
    EXPECT_EQ(abertas, 2);
    EXPECT_EQ(a->envios().size(), 1u);
    EXPECT_EQ(estado("pdv", "cd_pedido", 1), QStringLiteral("2"));
    // The automatic send is good for one opening; a flag left on would make the next one send by
    // itself.
    EXPECT_EQ(Navegacao_Vars().Enviar_Contingencia_Agora, 0);
}


// The issue as the list calls it, for the per-tab inputs.
struct EmissorGravado final : TEmissorFiscal {
    QStringList chamadas;
    QString falha;
    void Emitir_NFCe(const QString &pedido, const QString &troco, const QString &reemissao, const QString &desconto) override {
        // One line per call, with the service charge last: it is not a parameter but is read from
        // the shared issue state, where the list must have put it before calling.
        chamadas << QStringLiteral("%1|%2|%3|%4|%5|%6")
                        .arg(Emissao().Modulo_Venda, pedido, troco, reemissao, desconto, Emissao().Taxa_Servico_Venda.formatQ(2));
        // Cleared once read, so the 5,00 of a table does not turn up in the record of the next
        // sale.
        Emissao().Taxa_Servico_Venda = Currency{};
        // A null text means success; an empty text that is not null would still throw.
        if (!falha.isNull()) throw ErroEmissaoFiscal(falha);
    }
    // Required by the interface; the list reissues NFC-e only.
    void Emitir_SAT(const QString &, const QString &) override {}
};

// The same base with rows written straight to the tables, so the amounts of each tab can be chosen
// freely.
class RelacaoContingencia : public Contingencia {
protected:
    void linhas() {
        // Six rows are in state 1 and one, table 12, is already discarded. Sale 23 is waiting but
        // has no offline XML, so it is counted as waiting yet not listed. The amounts give a
        // charge, a discount, a surcharge and a change to tell the tabs apart.
        const char *sql[] = {
            "insert into mesas (cd_pedido, nfce, nfce_contingencia, XML_CONTINGENCIA, data, subtotal, taxa, total, troco, "
            "EXCLUSIVO_CONTINGENCIA) values (11, 301, 1, 'x', current_date, 50, 5, 55, 0, 0)",
            "insert into mesas (cd_pedido, nfce, nfce_contingencia, XML_CONTINGENCIA, data) values (12, 302, 4, 'x', current_date)",
            "insert into pdv (cd_pedido, nfce, nfce_contingencia, XML_CONTINGENCIA, data, sub_total, total) values (21, 311, 1, 'x', "
            "current_date, 50, 45)",
            "insert into pdv (cd_pedido, nfce, nfce_contingencia, XML_CONTINGENCIA, data, sub_total, total) values (22, 312, 1, 'x', "
            "current_date, 50, 55)",
            "insert into pdv (cd_pedido, nfce, nfce_contingencia, data, sub_total, total) values (23, 313, 1, current_date, 50, 55)",
            "insert into pedidos (cd_entrega, nfce, nfce_contingencia, XML_CONTINGENCIA, data, subtotal, tx_entrega, tx_adicionais) "
            "values (31, 321, 1, 'x', current_date, 40, 6, null)",
            "insert into comanda (cd_pedido, nfce, nfce_contingencia, XML_CONTINGENCIA, data, subtotal, total, troco) values (41, 331, 1, "
            "'x', current_date, 30, 27, 3)",
        };
        for (const char *l : sql) banco.executar(QString::fromLatin1(l));
    }
    // Reads the grid from top to bottom, so the comparison covers the order of the rows as well as
    // their text.
    QStringList coluna(Tform_contingencia_relacao &f, int aba, int c) {
        QStringList r;
        for (int i = 0; i < f.Grade(aba)->rowCount(); ++i) r << f.Grade(aba)->item(i, c)->text();
        return r;
    }
};

TEST_F(RelacaoContingencia, QuatroAbasSoComNotasAguardandoEEntradasPorAba) {
    linhas();
    Tform_contingencia_relacao f;
    ASSERT_EQ(f.PageControl1->count(), 4);
    EXPECT_EQ(f.PageControl1->tabText(0), QStringLiteral("Mesas / Cartões"));
    EXPECT_EQ(f.PageControl1->tabText(3), QStringLiteral("Comandas"));
    EXPECT_EQ(coluna(f, Tform_contingencia_relacao::Mesas, 1), QStringList{QStringLiteral("301")});
    // Newest number first; a note without its XML is not listed.
    EXPECT_EQ(coluna(f, Tform_contingencia_relacao::Pdv, 1), (QStringList{QStringLiteral("312"), QStringLiteral("311")}));
    EXPECT_EQ(coluna(f, Tform_contingencia_relacao::Pdv, 0), (QStringList{QString(), QString()}));
    // 40 plus the fee of 6; the null additional fee counts as zero instead of making the whole sum
    // null.
    EXPECT_EQ(coluna(f, Tform_contingencia_relacao::Delivery, 4), QStringList{QStringLiteral("46,00")});
    // Order pads show the subtotal of 30, not the 27 left after the discount.
    EXPECT_EQ(coluna(f, Tform_contingencia_relacao::Comandas, 3), QStringList{QStringLiteral("30,00")});
    EXPECT_EQ(f.Menu(Tform_contingencia_relacao::Delivery)->actions().first()->text(),
              QStringLiteral("1 - Reprocessar e Enviar Nota Selecionada"));
    EXPECT_EQ(f.Menu(Tform_contingencia_relacao::Pdv)->actions().last()->text(), QStringLiteral("3 - Deletar Nota Selecionada"));

    // Takes the place of the real issue, so that only the values passed by the list are under test
    // and nothing is sent.
    EmissorGravado e;
    Definir_Emissor_Fiscal(&e);
    // With no row picked by the test, reprocessing takes the first row; in the PDV tab that is
    // sale 22, which has the higher number.
    for (int aba = 0; aba < 4; ++aba) f.Reprocessar(aba);
    // Sale 22 has left the grid by now, so row 0 is sale 21.
    f.Grade(Tform_contingencia_relacao::Pdv)->selectRow(0);
    f.Reprocessar(Tform_contingencia_relacao::Pdv);
    // The emitter is a local object, so the shared pointer must be cleared before it goes out of
    // scope.
    Definir_Emissor_Fiscal(nullptr);
    // The discount is what the total lacks: 50 - 45 gives 5,00 for sale 21 and 30 - 27 gives 3,00
    // for the order pad. A surcharge makes it negative: 50 - 55 is -5,00 for sale 22, and 40 - 46
    // is -6,00 for the delivery. Table 11 passes its charge of 5 apart, so 50 + 5 - 55 leaves
    // 0,00.
    EXPECT_EQ(e.chamadas, (QStringList{QStringLiteral("MESA|11|0,00|1|0,00|5,00"), QStringLiteral("PDV|22|0|1|-5,00|0,00"),
                                       QStringLiteral("DELIVERY|31|0|1|-6,00|0,00"), QStringLiteral("COMANDA|41|3,00|1|3,00|0,00"),
                                       QStringLiteral("PDV|21|0|1|5,00|0,00")}));
    EXPECT_EQ(valor(QStringLiteral("select nfce_contingencia from mesas where cd_pedido = 11")), QStringLiteral("3"));
    // Sales 21 and 22; sale 23 was not listed and keeps its state.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from pdv where nfce_contingencia = 3")), QStringLiteral("2"));
    EXPECT_EQ(valor(QStringLiteral("select nfce_contingencia from pedidos where cd_entrega = 31")), QStringLiteral("3"));
    EXPECT_EQ(valor(QStringLiteral("select nfce_contingencia from comanda where cd_pedido = 41")), QStringLiteral("3"));
    for (int aba = 0; aba < 4; ++aba) EXPECT_EQ(f.Grade(aba)->rowCount(), 0) << aba;
    // One for each reprocessing: four tabs and then the second PDV sale.
    EXPECT_EQ(dialogosTeste().textos().count(QStringLiteral("Operação concluída.")), 5);
}

TEST_F(RelacaoContingencia, DescartarMudaSoAAbaDaNota) {
    linhas();
    Tform_contingencia_relacao f;
    // Selects the second row of another tab, to check at the end that discarding a delivery does
    // not move that selection.
    f.Grade(Tform_contingencia_relacao::Pdv)->selectRow(1);
    // First the operator says no, and the note must stay in state 1; only the yes further down
    // changes it to 4.
    dialogosTeste().responder(false);
    f.Deletar(Tform_contingencia_relacao::Delivery);
    EXPECT_EQ(valor(QStringLiteral("select nfce_contingencia from pedidos where cd_entrega = 31")), QStringLiteral("1"));
    dialogosTeste().responder(true);
    f.Deletar(Tform_contingencia_relacao::Delivery);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Confirma a exclusão?")));
    EXPECT_EQ(valor(QStringLiteral("select nfce_contingencia from pedidos where cd_entrega = 31")), QStringLiteral("4"));
    EXPECT_EQ(f.Grade(Tform_contingencia_relacao::Delivery)->rowCount(), 0);
    EXPECT_EQ(f.Grade(Tform_contingencia_relacao::Pdv)->rowCount(), 2);
    EXPECT_EQ(f.Grade(Tform_contingencia_relacao::Pdv)->currentRow(), 1);
    // An empty list: nothing is asked.
    dialogosTeste().limpar();
    f.Deletar(Tform_contingencia_relacao::Delivery);
    f.Reprocessar(Tform_contingencia_relacao::Delivery);
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
    // The six rows in state 1 less the delivery just discarded. Sale 23 is among the five although
    // no tab shows it.
    EXPECT_EQ(Contar_Notas_Contingencia(), 5);
}

// Through the real issue: authorised, the waiting note is replaced; refused, it keeps waiting and
// the operator may look at the XML.
TEST_F(RelacaoContingencia, ReemissaoPeloEmitirNFCe) {
    offline(1);
    offline(2);
    dialogosTeste().limpar();
    Tform_contingencia_relacao f;
    ASSERT_EQ(f.Grade(Tform_contingencia_relacao::Pdv)->rowCount(), 2);
    // The newest number first: sale 2.
    Abertos abertos;
    a->emOperacao();
    a->sefaz.Responder(Servico::Autorizacao, RetEnviRejeitado(225, "Rejeicao: Falha no Schema XML do lote de NFe"));
    // The yes is for the offer to look at the XML, which the refusal brings up.
    dialogosTeste().responder(true);
    f.Reprocessar(Tform_contingencia_relacao::Pdv);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Falha no Schema XML"))) << dialogosTeste().textos().join('|').toStdString();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Deseja visualizar o XML?")));
    // What is opened is the XML left in the program's folder by the refused attempt.
    EXPECT_EQ(abertos.arquivos, QStringList{Caminho_Programa(QStringLiteral("temp.xml"))});
    EXPECT_EQ(valor(QStringLiteral("select nfce_contingencia from pdv where cd_pedido = 2")), QStringLiteral("1"));
    EXPECT_EQ(f.Grade(Tform_contingencia_relacao::Pdv)->rowCount(), 2);

    // Read only now, after the refused attempt, so that the key below starts from the number the
    // sale holds at this point.
    const int numero = valor(QStringLiteral("select nfce from pdv where cd_pedido = 2")).toInt();
    const int codigo = valor(QStringLiteral("select numero_fixo_nfce from pdv where cd_pedido = 2")).trimmed().toInt();
    // The refused attempt used its number up: the next one goes out under the following number.
    a->sefaz.Responder(Servico::Autorizacao, Protocolo(Chave(numero + 1, codigo)));
    dialogosTeste().limpar();
    f.Reprocessar(Tform_contingencia_relacao::Pdv);
    EXPECT_EQ(dialogosTeste().textos().last(), QStringLiteral("Operação concluída."));
    EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("NÃO AUTORIZADA")));
    // State 3, not 2: the waiting note was replaced by a new one, issued online under its own key,
    // instead of being sent itself.
    EXPECT_EQ(valor(QStringLiteral("select nfce_contingencia from pdv where cd_pedido = 2")), QStringLiteral("3"));
    EXPECT_TRUE(blob(QStringLiteral("select xml from pdv where cd_pedido = 2")).contains("Autorizado o uso"));
    // The offline XML is kept beside the new authorised one; only the state takes the note out of
    // the list.
    EXPECT_FALSE(blob(QStringLiteral("select XML_CONTINGENCIA from pdv where cd_pedido = 2")).isEmpty());
    // What remains is sale 1, which no step of this test touched.
    EXPECT_EQ(f.Grade(Tform_contingencia_relacao::Pdv)->rowCount(), 1);
}

}  // namespace

#include "contingencia_test.moc"
