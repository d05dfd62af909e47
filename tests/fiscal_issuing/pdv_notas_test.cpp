/*
 * Drives the counter-sale notes window against a real test database, a simulated SEFAZ or SAT
 * device and a CUPS queue that prints to PDF. The tests store sales, open the form, select a row
 * and click a panel; they then check the messages sent, the database, the files written and the
 * printed text. Password, question and result windows open while the click is being handled, so
 * their answers are prepared before it. Two fixtures share the helpers at the top: PdvNotas covers
 * the NFC-e, including offline notes and the cloud copy, and PdvNotasSat covers the SAT receipts.
 */
#include "apoio_contingencia.h"
#include "apoio_sat.h"

#include "../cash_finance/apoio_caixa.h"
#include "fiscal_issuing/administration/contingencia.h"
#include "fiscal_issuing/administration/unit_pdv_notas.h"
#include "fiscal_issuing/administration/unit_ret_sefaz.h"
#include "printing/saida_impressora.h"
#include "printing/visualizacao.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/operadores/unit_senha.h"
#include "shell/operadores/usuarios.h"
#include "support/mariadb_servidor.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>

#include <ctime>
#include <functional>

using namespace apoio_contingencia;

namespace {

// The preview's print button: the previewed report goes to the test's CUPS queue.
class PreviaImprime final : public Visualizador {
public:
    // Counts both kinds of preview, so a test can tell whether a document passed through one.
    int vezes = 0;
    // The object registers itself as the program's viewer and withdraws when destroyed. It must
    // therefore live as long as the form that may open a preview.
    PreviaImprime() { definirVisualizador(this); }
    ~PreviaImprime() override { definirVisualizador(nullptr); }
    void visualizar(const QByteArray &, const QString &) override { ++vezes; }
    void visualizarRelatorio(const Relatorio &r, const QByteArray &) override {
        ++vezes;
        Imprimir_Relatorio(r, CupsTeste::instancia().fila());
    }
};

// Creates the operator whose password the tests type as "41". The code "4.1." is what lets this
// operator cancel, so he must be stored before a cancellation asks for the password.
void operadorCancela() {
    TDadosOperador d;
    d.nome = QStringLiteral("Gerente");
    d.senha = QStringLiteral("41");
    d.codigos << QStringLiteral("4.1.");
    ASSERT_TRUE(Gravar_Operador(d).has_value());
}

// How the SAT receipts print a date and time, and a device reply's time stamp printed so.
const QString kDataHoraExtrato = QStringLiteral("dd/MM/yyyy - hh:mm:ss");
// Turns the fourteen digits of the reply into the printed form, so that a test can search for the
// exact text in the PDF. A stamp that cannot be read gives an empty text.
QString Carimbo_No_Extrato(const QString &carimbo) {
    return QDateTime::fromString(carimbo, QStringLiteral("yyyyMMddHHmmss")).toString(kDataHoraExtrato);
}

// Prepares the answer to the next password window and returns at once. Call it before the click
// that opens the window, and again for each further attempt.
void senha(const char *s) {
    Quando_Abrir<Tform_senha>([s](Tform_senha &p) {
        p.espera_ms = 0;
        QTest::keyClicks(p.edit_senha, QString::fromLatin1(s));
        QTest::keyClick(p.edit_senha, Qt::Key_Return);
    });
}

// The rows a counter sale leaves besides itself: money, sold items, the kitchen monitor.
void ligados(BancoTeste &b, int pedido) {
    // One row in each table is enough: a cancellation must bring every one of these counts from 1
    // to 0.
    for (const char *t : {"contas_receber", "RECEBIMENTO", "RECEBIMENTO_MOV", "produtos_vendidos", "produtos_vendidos_mov"})
        b.executar(QStringLiteral("insert into %1 (cd_pedido) values (%2)").arg(QLatin1String(t)).arg(pedido));
    b.executar(QStringLiteral("insert into monitor_producao (numero, modulo) values ('%1', 'PDV')").arg(pedido));
    // This row has the same number but belongs to a table, so a deletion that ignored modulo would
    // take it too.
    b.executar(QStringLiteral("insert into monitor_producao (numero, modulo) values ('%1', 'MESA')").arg(pedido));
}

// Gives five counts by cd_pedido and then the kitchen rows of both modules. With the rows of
// ligados in place that is "1,1,1,1,1,2"; after a full cancellation it is "0,0,0,0,0,1", the last
// 1 being the MESA row.
QString contagens(BancoTeste &b, int pedido) {
    QStringList r;
    for (const char *t : {"contas_receber", "RECEBIMENTO", "RECEBIMENTO_MOV", "produtos_vendidos", "produtos_vendidos_mov"})
        r << b.valor(QStringLiteral("select count(*) from %1 where cd_pedido = %2").arg(QLatin1String(t)).arg(pedido));
    r << b.valor(QStringLiteral("select count(*) from monitor_producao where numero = '%1'").arg(pedido));
    return r.join(QLatin1Char(','));
}

class PdvNotas : public ContingenciaBase {
protected:
    static inline const QString kNuvem = QStringLiteral("pdv_notas_nuvem");
    std::unique_ptr<Tform_pdv_notas> f;
    // Read at the moment the form asks for the reason, so a test can change it while the form is
    // open.
    QString justificativa = QStringLiteral("Cliente desistiu da compra");
    // Tells TearDown whether there is a cloud connection to undo; most of the tests here never
    // open one.
    bool nuvemLigada = false;

    void SetUp() override {
        // The reprints are checked on real PDFs, so without the print queue the set-up stops here.
        ASSERT_TRUE(CupsTeste::instancia().ativo()) << CupsTeste::instancia().erro().toStdString();
        ContingenciaBase::SetUp();
        Ini(kIni_SAT_IMPRESSORA, CupsTeste::instancia().fila());
        // The receipt printer has a setting of its own beside the SAT one. Both point to the test
        // queue, so that no page goes elsewhere.
        banco.pasta().definir(QStringLiteral("porta_imp_caixa"), CupsTeste::instancia().fila());
        operadorCancela();
        // Forgets whatever was said during the set-up, so that disse finds only messages of the
        // test itself.
        dialogosTeste().limpar();
    }
    void TearDown() override {
        // The form goes first, while the database and the environment it works with still exist.
        f.reset();
        if (nuvemLigada) {
            // The cloud mode is global state. Left on, it would make the following tests behave as
            // cloud stations with a connection that is gone.
            Modo_Nuvem() = TModoNuvem{};
            QSqlDatabase::removeDatabase(kNuvem);
        }
        ContingenciaBase::TearDown();
    }
    void abrir() {
        f = std::make_unique<Tform_pdv_notas>();
        // Stands in for the window that asks for the reason: it hands over the current text, and
        // true means that the operator confirmed it.
        f->Pedir_Justificativa = [this](QString *t) {
            *t = justificativa;
            return true;
        };
        f->show();
    }
    // A counter sale authorised online; its key.
    QString autorizada(int pedido) {
        venda(pedido);
        a->emOperacao();
        // The prepared answer must carry the key of the note about to be sent, so the number is
        // read before issuing. The sale gives the rest: sale 1 uses the code 20000001, sale 2 uses
        // 20000002.
        const int numero = valor(QStringLiteral("select nfce from parametros")).toInt();
        const QString chave = QString::fromStdString(Chave(numero, 20000000 + pedido));
        a->sefaz.Responder(Servico::Autorizacao, Protocolo(chave.toStdString()));
        Emissao().Modulo_Venda = QStringLiteral("PDV");
        // An empty text from emitir means success; otherwise the failure message shows up in the
        // test output.
        EXPECT_EQ(a->emitir(pedido), QString());
        // The stored key is trimmed before comparing, since the column may pad it.
        EXPECT_EQ(valor(QStringLiteral("select chave from pdv where cd_pedido = %1").arg(pedido)).trimmed(), chave);
        return chave;
    }
    void ligarNuvem() {
        MariaDBServidor &s = mariadbServidor();
        ASSERT_TRUE(s.iniciado()) << s.erro().toStdString();
        ASSERT_TRUE(s.conexao(kNuvem).isOpen());
        // Set as soon as the connection is open, before the tables are made, so that TearDown also
        // removes it when a later step fails.
        nuvemLigada = true;
        for (const char *t : {"contas_receber", "recebimento", "recebimento_mov", "produtos_vendidos", "produtos_vendidos_mov"}) {
            // The server is shared by the tests, so tables left by an earlier one are dropped
            // before being created empty.
            nuvem(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(t)));
            nuvem(QStringLiteral("CREATE TABLE %1 (cd_pedido int)").arg(QLatin1String(t)));
        }
        nuvem(QStringLiteral("DROP TABLE IF EXISTS pdv"));
        nuvem(QStringLiteral("CREATE TABLE pdv (cd_pedido int, nfce int, nfce_contingencia int, xml longblob, xml_contingencia longblob)"));
        Modo_Nuvem().Conexao = kNuvem;
        // Level 2 still works with the local database as well as the cloud. The tests of a
        // cloud-only station raise it to 3 afterwards.
        Modo_Nuvem().Nivel_Estacao = 2;
        Modo_Nuvem().Nivel_Replicacao = 2;
        Modo_Nuvem().Conectado_Nuvem = true;
    }
    // Binds the values in the order of the question marks, which lets a note's XML pass through as
    // it is. Returns the first column of the first row, or an empty text when the statement yields
    // no row, as with an insert.
    static QString nuvem(const QString &sql, const QVariantList &p = {}) {
        QSqlQuery q(QSqlDatabase::database(kNuvem));
        q.prepare(sql);
        for (const QVariant &v : p) q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << sql.toStdString() << q.lastError().text().toStdString();
        return q.next() ? q.value(0).toString() : QString();
    }
    // Returned as text; the callers convert it to a number where they need a difference.
    QString estoque() { return valor(QStringLiteral("select estoque from produtos where codigo = '10'")); }
};

TEST_F(PdvNotas, ListaSoNaoCanceladasComCorDasNotas) {
    venda(1);
    venda(2);
    venda(3);
    // Sale 2 holds an authorised note; sale 1 only a number a refused attempt left, which is no note.
    banco.executar(QStringLiteral("update pdv set nfce = 77, xml = '<nfeProc><xMotivo>Autorizado o uso da NF-e</xMotivo></nfeProc>' "
                                  "where cd_pedido = 2"));
    banco.executar(QStringLiteral("update pdv set nfce = 78, xml = '<retEnviNFe><xMotivo>Rejeicao</xMotivo></retEnviNFe>' "
                                  "where cd_pedido = 1"));
    // The cancelled sale has to be missing from the list, which leaves two rows out of three.
    banco.executar(QStringLiteral("update pdv set cancelado = 1 where cd_pedido = 3"));
    abrir();
    ASSERT_EQ(f->DBGrid1->rowCount(), 2);
    // The higher sale number comes first, so sale 2 is on row 0 and sale 1 on row 1.
    EXPECT_EQ(f->DBGrid1->item(0, 0)->text(), QStringLiteral("2"));
    EXPECT_EQ(f->DBGrid1->item(0, 1)->text(), QStringLiteral("77"));
    EXPECT_EQ(f->DBGrid1->item(0, 4)->text(), QStringLiteral("10,00"));
    EXPECT_EQ(f->DBGrid1->item(0, 2)->background().color(), QColor(190, 222, 222));
    // Number 78 is stored for sale 1, but the cell stays empty: what counts is an authorised XML,
    // not the number alone.
    EXPECT_EQ(f->DBGrid1->item(1, 1)->text(), QString());
    EXPECT_NE(f->DBGrid1->item(1, 2)->background().color(), QColor(190, 222, 222));
}

// The receipt of a sale without a note, the authorised NFC-e and the waiting offline one, each
// on the CUPS PDF printer.
TEST_F(PdvNotas, ReimpressoesNaImpressoraCups) {
    PreviaImprime previa;
    CupsTeste &cups = CupsTeste::instancia();
    // The issues print no receipt of their own: every PDF below is a reprint.
    Ini(kIni_SAT_IMPRESSORA, QStringLiteral("Nenhuma"));
    // Three sales for the three kinds of reprint: 1 without a note, 2 authorised, 3 issued
    // offline. They are stored before the form opens and loads its list.
    venda(1);
    autorizada(2);
    offline(3);
    abrir();
    auto imprimir = [&](int pedido) {
        // The list of PDFs is taken before the click, because the new file is recognised by not
        // being in it.
        const QStringList antes = cups.pdfs();
        EXPECT_TRUE(f->Selecionar(pedido));
        f->Panel3->click();
        const QString pdf = cups.aguardarNovoPdf(antes);
        EXPECT_FALSE(pdf.isEmpty()) << pedido << dialogosTeste().textos().join('|').toStdString();
        return pdf.isEmpty() ? QString() : Texto_Do_Pdf(pdf);
    };
    const QString recibo = imprimir(1);
    // The NFC-e are reprinted through their preview, whose print button sends them on.
    const int previas = previa.vezes;
    EXPECT_TRUE(recibo.contains(QStringLiteral("ESFIHA"))) << recibo.toStdString();
    // The plain receipt goes straight to the printer, without asking first.
    EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("Deseja imprimir?")));
    const QString nota = imprimir(2);
    EXPECT_TRUE(nota.contains(QStringLiteral("NOTA FISCAL DE CONSUMIDOR ELETRÔNICA"))) << nota.toStdString();
    EXPECT_TRUE(nota.contains(QStringLiteral("10,00")));
    const QString contingencia = imprimir(3);
    EXPECT_TRUE(contingencia.contains(QStringLiteral("CONTINGÊNCIA"), Qt::CaseInsensitive)) << contingencia.toStdString();
    // The count is taken as a difference from the moment after the receipt, so exactly the two
    // NFC-e reprints are measured.
    EXPECT_EQ(previa.vezes - previas, 2);
    // The file holds the note handled last, here the offline one, which is recognised by its
    // emission type 9.
    EXPECT_TRUE(Arquivo(QStringLiteral("temp.xml")).contains(QStringLiteral("<tpEmis>9</tpEmis>")));
}

// Registered by SEFAZ and confirmed: the sale is cancelled with the answer stored, its money and
// sold items deleted here and in the cloud, its kitchen rows gone, the stock back.
TEST_F(PdvNotas, CancelamentoNFCeConfirmadoEstornaTudo) {
    ligarNuvem();
    const QString chave = autorizada(1);
    ligados(banco, 1);
    // One row in each cloud table, so that the deletions can be seen there as well as in the local
    // database.
    for (const char *t : {"contas_receber", "recebimento", "recebimento_mov", "produtos_vendidos", "produtos_vendidos_mov"})
        nuvem(QStringLiteral("INSERT INTO %1 VALUES (1)").arg(QLatin1String(t)));
    // Read after the note was issued, so that the later difference comes from the cancellation
    // alone.
    const QString estoqueAntes = estoque();
    a->sefaz.Responder(Servico::Evento, RetEvento(chave.toStdString(), 135, "Evento registrado e vinculado a NF-e"));
    abrir();
    ASSERT_TRUE(f->Selecionar(1));
    senha("41");
    dialogosTeste().responder(true);
    // Starts at -1, so the check for 135 below also fails if the result window never opened.
    int status = -1;
    Quando_Abrir<Tform_ret_sefaz>([&status](Tform_ret_sefaz &d) {
        status = d.Label1->text().toInt();
        // After an accepted event the window offers Button1 and disables Button2. Clicking Button1
        // is what lets the reversal go ahead.
        EXPECT_TRUE(d.Button1->isEnabled());
        EXPECT_FALSE(d.Button2->isEnabled());
        d.Button1->click();
    });
    f->Panel6->click();

    EXPECT_EQ(status, 135);
    const std::vector<std::string> eventos = a->sefaz.Mensagens(Servico::Evento);
    // Exactly one event may go out; its reason, its sequence and the key of the note are then
    // looked for in the text that was sent.
    ASSERT_EQ(eventos.size(), 1u);
    EXPECT_NE(eventos[0].find("<nSeqEvento>1</nSeqEvento>"), std::string::npos);
    EXPECT_NE(eventos[0].find("<xJust>Cliente desistiu da compra</xJust>"), std::string::npos);
    EXPECT_NE(eventos[0].find(chave.toStdString()), std::string::npos);
    EXPECT_EQ(valor(QStringLiteral("select SEQ from pdv where cd_pedido = 1")), QStringLiteral("1"));
    // Both marks are set: one cancels the sale, the other its fiscal note. A sale without a note
    // gets the first alone.
    EXPECT_EQ(valor(QStringLiteral("select cancelado || '|' || nfce_cancelado from pdv where cd_pedido = 1")), QStringLiteral("1|1"));
    EXPECT_TRUE(blob(QStringLiteral("select XML_CANCELAMENTO from pdv where cd_pedido = 1")).contains("<cStat>135</cStat>"));
    EXPECT_EQ(contagens(banco, 1), QStringLiteral("0,0,0,0,0,1"));  // the table's kitchen row stays
    for (const char *t : {"contas_receber", "recebimento", "recebimento_mov", "produtos_vendidos", "produtos_vendidos_mov"})
        EXPECT_EQ(nuvem(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(t))), QStringLiteral("0")) << t;
    // The stock is compared as a difference: the two units sold come back.
    EXPECT_EQ(estoque().toDouble() - estoqueAntes.toDouble(), 2.0);
    EXPECT_TRUE(Arquivo(QStringLiteral("temp2.xml")).contains(QStringLiteral("<cStat>135</cStat>")));
    EXPECT_TRUE(Arquivo(QStringLiteral("NFe_NFC-e/VelkaroFood/Cancelados/CANC_NFCe_100.xml")).contains(QStringLiteral("135")));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Nota cancelada.")));
    // The form refreshes itself after the cancellation, and as cancelled sales are not listed,
    // nothing is left in it.
    EXPECT_EQ(f->DBGrid1->rowCount(), 0);
}

// A rejection reverses nothing; the sequence stays raised and the answer files are written, so
// the next attempt goes out under the next sequence.
TEST_F(PdvNotas, CancelamentoRejeitadoNaoEstorna) {
    const QString chave = autorizada(1);
    ligados(banco, 1);
    const QString estoqueAntes = estoque();
    abrir();
    // The second round repeats the whole path, because the stored sequence must go up once per
    // attempt even though both were rejected.
    for (const int tentativa : {1, 2}) {
        // The answer, the password and the window handler are prepared anew in each round, for
        // each serves one attempt.
        a->sefaz.Responder(Servico::Evento, RetEvento(chave.toStdString(), 573, "Rejeição: Duplicidade de evento"));
        ASSERT_TRUE(f->Selecionar(1));
        senha("41");
        dialogosTeste().responder(true);
        Quando_Abrir<Tform_ret_sefaz>([](Tform_ret_sefaz &d) {
            // On a rejection Button1 is disabled, so the window can be left but the reversal
            // cannot be confirmed. Escape is the way out here.
            EXPECT_FALSE(d.Button1->isEnabled());
            QTest::keyClick(&d, Qt::Key_Escape);
        });
        f->Panel6->click();
        EXPECT_EQ(Emissao().Resposta_Sefaz, QStringLiteral("NAO"));
        // The event carries the sequence as read (null, then 1); the engine sends a 0 as 1.
        EXPECT_NE(a->sefaz.Mensagens(Servico::Evento).back().find("<nSeqEvento>1</nSeqEvento>"), std::string::npos);
        // The column goes from NULL to 1 and then to 2, while the event carries the value read
        // before the raise.
        EXPECT_EQ(valor(QStringLiteral("select SEQ from pdv where cd_pedido = 1")), QString::number(tentativa));
    }
    EXPECT_EQ(valor(QStringLiteral("select cancelado from pdv where cd_pedido = 1")), QStringLiteral("0"));
    EXPECT_TRUE(valor(QStringLiteral("select XML_CANCELAMENTO from pdv where cd_pedido = 1")).isEmpty());
    // All the rows are still there, both kitchen rows included: the same text that ligados
    // produces.
    EXPECT_EQ(contagens(banco, 1), QStringLiteral("1,1,1,1,1,2"));
    EXPECT_EQ(estoque(), estoqueAntes);
    EXPECT_TRUE(Arquivo(QStringLiteral("temp2.xml")).contains(QStringLiteral("573")));
    EXPECT_TRUE(Arquivo(QStringLiteral("NFe_NFC-e/VelkaroFood/Cancelados/CANC_NFCe_100.xml")).contains(QStringLiteral("573")));
    EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("Nota cancelada.")));
}

// The refusals are tried in the order in which the form makes its checks: password, confirmation,
// kind of note, length of the reason and, last, the sending.
TEST_F(PdvNotas, RecusasAntesDoEnvio) {
    autorizada(1);
    offline(2);
    abrir();
    // Wrong password: nothing is asked further.
    ASSERT_TRUE(f->Selecionar(1));
    // Escape closes the password window without a valid password having been given.
    Quando_Abrir<Tform_senha>([](Tform_senha &p) { QTest::keyClick(&p, Qt::Key_Escape); });
    f->Panel6->click();
    // This has to come before the next step: the messages pile up during the test, and from then
    // on the question will have been asked.
    EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("Confirma o cancelamento da nota?")));
    // Not confirmed.
    senha("41");
    dialogosTeste().responder(false);
    f->Panel6->click();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Confirma o cancelamento da nota?")));
    // A waiting offline note is not cancelled here.
    ASSERT_TRUE(f->Selecionar(2));
    senha("41");
    dialogosTeste().responder(true);
    f->Panel6->click();
    // The password and the confirmation are both given, so the refusal comes from the offline
    // state of the note itself.
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("NFC-e emitida em contingência.")));
    // 14 characters are too few; nothing is sent and the sequence is untouched.
    ASSERT_TRUE(f->Selecionar(1));
    // The text has 17 characters with its outer blanks but 13 without them, so the refusal shows
    // that the blanks are removed before measuring.
    justificativa = QStringLiteral("  Quatorze letr  ");
    senha("41");
    dialogosTeste().responder(true);
    f->Panel6->click();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Tamanho mínimo para descrição do motivo do cancelamento deve ter mais que 15 caracteres.")));
    EXPECT_TRUE(a->sefaz.Mensagens(Servico::Evento).empty());
    // A sequence that was not raised is still NULL and reads as empty, not as 0.
    EXPECT_TRUE(valor(QStringLiteral("select SEQ from pdv where cd_pedido = 1")).isEmpty());
    // 15 are accepted; a send that fails leaves the raised sequence and nothing else.
    justificativa = QStringLiteral("Quinze letras!!");
    // The service is taken down, so the event fails in transit and not through an answer.
    a->sefaz.Derrubar(Servico::Evento);
    senha("41");
    dialogosTeste().responder(true);
    f->Panel6->click();
    // The sequence is raised before the sending, which is why it stays at 1 although nothing was
    // registered.
    EXPECT_EQ(valor(QStringLiteral("select SEQ from pdv where cd_pedido = 1")), QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("select cancelado from pdv where cd_pedido = 1")), QStringLiteral("0"));
}

TEST_F(PdvNotas, CancelamentoSemNotaFiscal) {
    venda(1);
    // Makes the number shown for the sale differ from its key 1, to see which of the two the
    // kitchen rows follow.
    banco.executar(QStringLiteral("update pdv set cd_pedido_interno = 7 where cd_pedido = 1"));
    ligados(banco, 1);
    banco.executar(QStringLiteral("insert into monitor_producao (numero, modulo) values ('7', 'PDV')"));
    abrir();
    senha("41");
    dialogosTeste().responder(true);
    f->Panel6->click();
    // Only the sale is marked. The coalesce lets a note mark that was never written count as 0.
    EXPECT_EQ(valor(QStringLiteral("select cancelado || '|' || coalesce(nfce_cancelado, 0) from pdv where cd_pedido = 1")),
              QStringLiteral("1|0"));
    // Monitor rows go by the sale's shown number (7), not by its key.
    EXPECT_EQ(contagens(banco, 1), QStringLiteral("0,0,0,0,0,2"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from monitor_producao where numero = '7'")), QStringLiteral("0"));
    EXPECT_EQ(estoque().toDouble(), 22.0);
    // With no note to cancel, nothing is sent to SEFAZ.
    EXPECT_TRUE(a->sefaz.Mensagens(Servico::Evento).empty());
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Nota cancelada.")));
}

TEST_F(PdvNotas, EmissaoPosteriorComESemNumero) {
    autorizada(1);
    // A sub-total of 50 and a total of 45 give the discount of 5.00 expected on the note.
    venda(2, "50", "45");
    abrir();
    ASSERT_TRUE(f->Selecionar(1));
    f->p_NFce->click();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Cupom fiscal já emitido.")));
    // Counted after the refusal of sale 1, so the one further sending expected below can only be
    // the note of sale 2.
    const size_t antes = a->envios().size();

    const int numero = valor(QStringLiteral("select nfce from parametros")).toInt();
    a->sefaz.Responder(Servico::Autorizacao, Protocolo(Chave(numero, 20000002)));
    ASSERT_TRUE(f->Selecionar(2));
    f->p_NFce->click();
    ASSERT_EQ(a->envios().size(), antes + 1);
    // The sale's discount (sub-total minus total) is on the note, and no call number.
    EXPECT_NE(a->envios().back().find("<vDesc>5.00</vDesc>"), std::string::npos) << a->envios().back();
    EXPECT_EQ(valor(QStringLiteral("select nfce from pdv where cd_pedido = 2")), QString::number(numero));
    // The payment rows of the sale are marked as well once the note has been issued.
    EXPECT_EQ(valor(QStringLiteral("select cf from pdv_recebimento where cd_pedido = 2")), QStringLiteral("1"));
    // The list already shows the new number on the current row, without the form being opened
    // again.
    EXPECT_EQ(f->DBGrid1->item(f->DBGrid1->currentRow(), 1)->text(), QString::number(numero));
    // The flag has to be back at "0" after issuing, since it is global and the next ordinary sale
    // would find it.
    EXPECT_EQ(Emissao().Emissao_Posterior, QStringLiteral("0"));
}

// A cloud-only station reads the counter sale's note from the cloud copy.
TEST_F(PdvNotas, EstacaoSoNuvemReimprimeDaCopiaDaNuvem) {
    PreviaImprime previa;
    ligarNuvem();
    Ini(kIni_SAT_IMPRESSORA, QStringLiteral("Nenhuma"));
    autorizada(1);
    // The XML is copied from the local row as a bound value. The local one is then cleared, so a
    // printed page can come only from the cloud copy.
    nuvem(QStringLiteral("INSERT INTO pdv (cd_pedido, nfce, xml) VALUES (1, 100, ?)"), {blob(QStringLiteral("select xml from pdv where cd_pedido = 1"))});
    banco.executar(QStringLiteral("update pdv set xml = null where cd_pedido = 1"));
    // The level is raised after the sale was issued, because the note was first needed in the
    // local table.
    Modo_Nuvem().Nivel_Estacao = 3;
    abrir();
    const QStringList antes = CupsTeste::instancia().pdfs();
    ASSERT_TRUE(f->Selecionar(1));
    f->Panel3->click();
    EXPECT_FALSE(CupsTeste::instancia().aguardarNovoPdf(antes).isEmpty()) << dialogosTeste().textos().join('|').toStdString();
    // The cloud copy takes the same route as a local one: a single preview, from which it is
    // printed.
    EXPECT_EQ(previa.vezes, 1);
}

// The batch of a cloud-only station reads the counter sale's offline note from the cloud copy.
TEST_F(PdvNotas, EstacaoSoNuvemEnviaAContingenciaDaCopiaDaNuvem) {
    ligarNuvem();
    const QString chave = offline(1);
    nuvem(QStringLiteral("INSERT INTO pdv (cd_pedido, nfce_contingencia, xml_contingencia) VALUES (1, 1, ?)"),
          {blob(QStringLiteral("select XML_CONTINGENCIA from pdv where cd_pedido = 1"))});
    // What is left locally could not be sent.
    banco.executar(QStringLiteral("update pdv set XML_CONTINGENCIA = 'ilegivel' where cd_pedido = 1"));
    Modo_Nuvem().Nivel_Estacao = 3;
    // The offline issue left SEFAZ out of reach, so the service must be brought back before the
    // batch can send.
    a->emOperacao();
    a->sefaz.Responder(Servico::Autorizacao, Protocolo(chave.toStdString()));
    // With false the batch sends without printing; the next test passes true and counts the pages.
    const TResultadoLote r = Enviar_Contingencia(false);
    EXPECT_EQ(r.autorizadas, 1) << dialogosTeste().textos().join('|').toStdString();
    // The mark goes from 1, waiting, to 2, sent. It is set in the local table although the XML
    // came from the cloud.
    EXPECT_EQ(valor(QStringLiteral("select nfce_contingencia from pdv where cd_pedido = 1")), QStringLiteral("2"));
}

// The print answer of a batch holds for each of its notes: every authorised one is printed.
TEST_F(PdvNotas, LoteImprimeCadaNotaAutorizada) {
    CupsTeste &cups = CupsTeste::instancia();
    // The offline issues print nothing here: only the batch's prints are counted.
    Ini(kIni_SAT_IMPRESSORA, QStringLiteral("Nenhuma"));
    const QString k1 = offline(1);
    const QString k2 = offline(2);
    // The printer is set again once both offline notes exist and before the batch starts.
    Ini(kIni_SAT_IMPRESSORA, cups.fila());
    a->emOperacao();
    // The answers are given out in this order, so the batch has to send note 1 before note 2 for
    // the keys to match.
    a->sefaz.ResponderSequencia(Servico::Autorizacao, {Protocolo(k1.toStdString()), Protocolo(k2.toStdString())});
    const QStringList antes = cups.pdfs();
    EXPECT_EQ(Enviar_Contingencia(true).autorizadas, 2);
    EXPECT_FALSE(cups.aguardarNovoPdf(antes).isEmpty());
    // The first new file ends the wait above, but the second may come later. This loop allows up
    // to 200 × 100 ms = 20 seconds more.
    for (int i = 0; i < 200 && cups.pdfs().size() < antes.size() + 2; ++i) QTest::qWait(100);
    // Compared for equality and not as a minimum, so a note printed twice would fail as well.
    EXPECT_EQ(cups.pdfs().size(), antes.size() + 2);
}

// ---------------------------------------------------------------- SAT

class PdvNotasSat : public ::testing::Test {
protected:
    BancoTeste banco;
    std::unique_ptr<apoio_sat::AmbienteSAT> a;
    std::unique_ptr<Tform_pdv_notas> f;

    void SetUp() override {
        ASSERT_TRUE(CupsTeste::instancia().ativo());
        // The upgrade comes before the inserts below, because it adds fiscal columns to the tables
        // they fill.
        ASSERT_TRUE(Criar_Campos_Novos(TContextoUpgrade{QStringLiteral("caixa1"), {}, {}}).falhas.isEmpty());
        a = std::make_unique<apoio_sat::AmbienteSAT>();
        ASSERT_TRUE(a->pronto);
        // Makes the same form issue through the SAT device instead of as an NFC-e.
        Variaveis().empresa.SAT_Ativado = true;
        // Turns the preview off, so that the receipts go directly to the print queue.
        apoio_emissao::Ini(kIni_SAT_PREVIEW, QStringLiteral("0"));
        // The stock of 20 is the base for later checks: 22 after a cancellation that returns the
        // two units, still 20 when it is refused.
        banco.executar(QStringLiteral("insert into produtos (codigo, nome, tipo, ncm, cst, cfop, unidade, estoque) values ('10', "
                                      "'ESFIHA', 'Produto', '21069090', '060', '5405', 'UN', 20)"));
        // Here the shown number equals the key, so the kitchen rows that ligados writes under
        // number 1 belong to this sale.
        banco.executar(QStringLiteral("insert into pdv (cd_pedido, cd_pedido_interno, data, sub_total, total, cancelado) values (1, 1, "
                                      "current_date, 10, 10, 0)"));
        banco.executar(QStringLiteral("insert into pdv_descricao (cd_desc, cd_pedido, codigo, descricao, quantidade, unitario, total) "
                                      "values (1, 1, '10', 'ESFIHA', 2, 5, 10)"));
        banco.executar(QStringLiteral("insert into pdv_recebimento (cd_desc, cd_pedido, fpagto, valor, recebido) values (1, 1, "
                                      "'DINHEIRO', 10, 10)"));
        operadorCancela();
        ligados(banco, 1);
        dialogosTeste().limpar();
    }
    // The form is destroyed before the SAT environment, which it may still use.
    void TearDown() override {
        f.reset();
        a.reset();
    }
    void abrir() {
        f = std::make_unique<Tform_pdv_notas>();
        f->show();
        ASSERT_TRUE(f->Selecionar(1));
    }
};

TEST_F(PdvNotasSat, EmissaoPosteriorReimpressaoECancelamento) {
    CupsTeste &cups = CupsTeste::instancia();
    abrir();
    QStringList antes = cups.pdfs();
    f->p_NFce->click();
    ASSERT_TRUE(Emissao().Sat_Emitido) << dialogosTeste().textos().join('|').toStdString();
    // Value 7 of the reply is the time stamp of the sale. It is kept now because the reply to the
    // cancellation will replace it.
    const QString venda = Carimbo_No_Extrato(a->sat.Resposta.RetornoLst.value(7));
    // Taken after the sale, so it is never earlier than the device's stamp. Once the clock has
    // left this second, a new stamp must differ.
    const std::time_t segundoVenda = std::time(nullptr);
    const QString numero = banco.valor(QStringLiteral("select nfce from pdv where cd_pedido = 1"));
    ASSERT_FALSE(numero.isEmpty());
    EXPECT_FALSE(cups.aguardarNovoPdf(antes).isEmpty());

    // A fresh list, so that the receipt printed on issuing is not taken for the reprint.
    antes = cups.pdfs();
    ASSERT_TRUE(f->Selecionar(1));
    f->Panel3->click();
    const QString reimpresso = cups.aguardarNovoPdf(antes);
    ASSERT_FALSE(reimpresso.isEmpty()) << dialogosTeste().textos().join('|').toStdString();
    EXPECT_TRUE(Texto_Do_Pdf(reimpresso).contains(QStringLiteral("ESFIHA")));

    // The device stamps to the second, by the clock it reads: the cancellation comes in a later
    // one than the sale.
    while (std::time(nullptr) == segundoVenda) QTest::qWait(20);
    antes = cups.pdfs();
    ASSERT_TRUE(f->Selecionar(1));
    senha("41");
    dialogosTeste().responder(true);
    f->Panel6->click();
    const QString cancelamento = cups.aguardarNovoPdf(antes);
    ASSERT_FALSE(cancelamento.isEmpty()) << dialogosTeste().textos().join('|').toStdString();
    const QString extrato = Texto_Do_Pdf(cancelamento);
    EXPECT_TRUE(extrato.contains(QStringLiteral("CANCELAMENTO"), Qt::CaseInsensitive));
    // The sale's block shows when it was sold, the cancellation's when it was cancelled (the
    // device's time stamp of the reply).
    const QString cancelada = Carimbo_No_Extrato(a->sat.Resposta.RetornoLst.value(7));
    // If both stamps were equal, the position checks below could not tell the two blocks apart, so
    // the test stops here.
    ASSERT_NE(cancelada, venda);
    EXPECT_GE(extrato.indexOf(venda), 0) << extrato.toStdString();
    // indexOf gives -1 for a text that is absent, so this comparison also fails when the
    // cancellation's time is not printed at all.
    EXPECT_GT(extrato.indexOf(cancelada), extrato.indexOf(venda)) << extrato.toStdString();
    EXPECT_EQ(banco.valor(QStringLiteral("select cancelado || '|' || nfce_cancelado from pdv where cd_pedido = 1")), QStringLiteral("1|1"));
    auto q = Abrir_Consulta(QStringLiteral("select XML_CANCELAMENTO from pdv where cd_pedido = 1"));
    EXPECT_TRUE(q->Fields(0).AsBytes().contains("<CFeCanc>"));
    EXPECT_TRUE(apoio_emissao::Arquivo(QStringLiteral("Cancelado.xml")).contains(QStringLiteral("<CFeCanc>")));
    // The same reversal as for an NFC-e: the linked rows are gone and just the MESA kitchen row is
    // left.
    EXPECT_EQ(contagens(banco, 1), QStringLiteral("0,0,0,0,0,1"));
    EXPECT_EQ(banco.valor(QStringLiteral("select estoque from produtos where codigo = '10'")).toDouble(), 22.0);
    EXPECT_EQ(f->DBGrid1->rowCount(), 0);
}

// A refused cancellation tells the operator the device's code and message, accents and all.
TEST_F(PdvNotasSat, CancelamentoRecusadoDizOQueOSatRespondeu) {
    abrir();
    f->p_NFce->click();
    ASSERT_TRUE(Emissao().Sat_Emitido);
    // The message is compared whole, with code and accents. The preparation is a function because
    // it must run right before its own attempt, not when the table is built.
    struct Caso {
        const char *nome;
        std::function<void()> preparar;
        QString mensagem;
    };
    // The order matters: the second case cancels the sale at the device for good, after which a
    // wrong activation code could no longer be tried on a sale that can still be cancelled.
    const Caso casos[] = {
        {"código de ativação errado", [&] { a->sat.OnGetcodigoDeAtivacao = [](QByteArray &c) { c = "00000000"; }; },
         QStringLiteral("CF-e SAT NÃO CANCELADO. O SAT respondeu 7001: Emulador SAT: código de ativação inválido")},
        // Cancelled at the device already (by hand, with the right code): it is no longer its last sale.
        {"já cancelada no SAT",
         [&] {
             // Puts back the right activation code that the first case replaced; without it this
             // cancellation would be refused too.
             a->sat.OnGetcodigoDeAtivacao = [](QByteArray &c) { c = sat_teste::kCodigoAtivacao; };
             // Builds the cancellation from the sale still loaded in the component and sends it
             // directly, past the form. The device then counts the sale as cancelled while the
             // database does not.
             a->sat.CFe2CFeCanc();
             a->sat.CancelarUltimaVenda(QString::fromStdString(a->sat.CFeCanc.infCFe.chCanc),
                                        QString::fromStdString(a->sat.CFeCanc.GerarXML(true)));
             ASSERT_EQ(a->sat.Resposta.codigoDeRetorno, 7000);
         },
         QStringLiteral("CF-e SAT NÃO CANCELADO. O SAT respondeu 7007: Emulador SAT: só a última venda, ainda não cancelada, "
                        "pode ser cancelada")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        c.preparar();
        // Clears the messages of the previous case, so that the text found belongs to this one.
        dialogosTeste().limpar();
        ASSERT_TRUE(f->Selecionar(1));
        senha("41");
        dialogosTeste().responder(true);
        f->Panel6->click();
        EXPECT_TRUE(dialogosTeste().textos().contains(c.mensagem)) << dialogosTeste().textos().join('|').toStdString();
        // Checked after each refusal, including the case in which the device had already cancelled
        // the sale: the form goes by the answer to its own request.
        EXPECT_EQ(banco.valor(QStringLiteral("select cancelado from pdv where cd_pedido = 1")), QStringLiteral("0"));
    }
}

// The device refuses: nothing changes, the kitchen rows included.
TEST_F(PdvNotasSat, RecusaDoSatNaoMudaNada) {
    abrir();
    f->p_NFce->click();
    ASSERT_TRUE(Emissao().Sat_Emitido);
    // Switched on after the sale was accepted; set earlier, it would make the device refuse the
    // sale itself.
    a->controle("recusar=1");
    ASSERT_TRUE(f->Selecionar(1));
    senha("41");
    dialogosTeste().responder(true);
    f->Panel6->click();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("recusado"))) << dialogosTeste().textos().join('|').toStdString();
    EXPECT_EQ(banco.valor(QStringLiteral("select cancelado from pdv where cd_pedido = 1")), QStringLiteral("0"));
    // The rows are exactly those that ligados created, so the reversal did not begin before the
    // device had answered.
    EXPECT_EQ(contagens(banco, 1), QStringLiteral("1,1,1,1,1,2"));
    EXPECT_EQ(banco.valor(QStringLiteral("select estoque from produtos where codigo = '10'")).toDouble(), 20.0);
}

}  // namespace
