// The fiscal coupon of a closed table from the closed-tables list, through the program's NF-e
// manager against the fake SEFAZ on 127.0.0.1 and the SAT manager on the emulator library: the
// late coupon of a table that had a partial payment, "already issued", the cancellation with its
// justification boundary, its sequence across two attempts and its answer files, confirmed and
// not confirmed, the contingency refusal, the SAT cancellation and its refusal, and the reprints.

#include "fiscal_issuing/apoio_contingencia.h"
#include "fiscal_issuing/apoio_sat.h"

#include "fiscal_issuing/administration/unit_ret_sefaz.h"
#include "floor/unit_mesas_contas_fechadas.h"
#include "printing/saida_impressora.h"
#include "printing/visualizacao.h"
#include "shell/banco/modo_nuvem.h"
#include "support/dialogos_teste.h"
#include "support/janelas_teste.h"
#include "support/mariadb_servidor.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>

using namespace apoio_contingencia;

namespace {

// The preview's print button: the previewed report goes to the test's CUPS queue.
class PreviaImprime final : public Visualizador {
public:
    // Counts both kinds of preview, so a test that expects 1 also proves that no second preview
    // was opened.
    int vezes = 0;
    // The object registers itself as the program's viewer and its destructor sets the viewer back
    // to null. It therefore has to be alive during the click that opens the preview, and two of
    // them must not overlap, since the first to be destroyed would leave none registered.
    PreviaImprime() { definirVisualizador(this); }
    ~PreviaImprime() override { definirVisualizador(nullptr); }
    // A document that comes as raw bytes is counted but not printed, so a test waiting for a PDF
    // gets none by this route.
    void visualizar(const QByteArray &, const QString &) override { ++vezes; }
    void visualizarRelatorio(const Relatorio &r, const QByteArray &) override {
        ++vezes;
        Imprimir_Relatorio(r, CupsTeste::instancia().fila());
    }
};

// Table 12, closed with 3 ESFIHA of 10,00 and a service charge of 3,00: 13,00 paid by Pix before
// the closing (a partial payment) and 20,00 in cash at it.
void mesaFechada(BancoTeste &b, qint64 pedido = 501) {
    // The row's total is what was left to pay at the closing: 30 + 3 - 13 = 20. The 13 already
    // paid sits in the desconto column, which is why the coupon test has to prove that it is not
    // sent as a discount. The fixed number 12345678 is the one the tests pass to Chave() to build
    // the expected key.
    b.executar(QStringLiteral("insert into mesas (cd_pedido, mesa, status, data, hora_fechamento, subtotal, taxa, desconto, total, troco, "
                              "operador, numero_fixo_nfce) values (%1, 12, 'FECHADO', current_date, '21:00:00', 30, 3, 13, 20, 0, "
                              "'MARIA', '12345678')")
                   .arg(pedido));
    // Row keys are derived from the order: 501 gives 5010 for the item, 5011 and 5012 for the two
    // payments and 5013 for the recebimento row. With ten keys to each order, other order numbers
    // cannot collide.
    b.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, total, pago) "
                              "values (%1, %2, '10', 'ESFIHA', 3, 10, 30, 1)")
                   .arg(pedido * 10)
                   .arg(pedido));
    // The two mesas_recebimento rows, 20 and 13, add up to 33, which is the item's 30 plus the
    // service charge of 3.
    b.executar(QStringLiteral("insert into mesas_recebimento (cd_desc, cd_pedido, fpagto, valor, recebido) values (%1, %2, 'DINHEIRO', 20, 20)")
                   .arg(pedido * 10 + 1)
                   .arg(pedido));
    b.executar(QStringLiteral("insert into mesas_recebimento (cd_desc, cd_pedido, fpagto, valor, recebido) values (%1, %2, 'PIX', 13, 13)")
                   .arg(pedido * 10 + 2)
                   .arg(pedido));
    // The cash payment alone goes into recebimento, so a query on this table by order returns a
    // single row; the tests read its cf mark after the issue.
    b.executar(QStringLiteral("insert into recebimento (cd_desc, cd_pedido, fpagto, valor, recebido) values (%1, %2, 'DINHEIRO', 20, 20)")
                   .arg(pedido * 10 + 3)
                   .arg(pedido));
}

class ContasFechadasNFCe : public ContingenciaBase {
protected:
    // Created by abrir() and not by SetUp, so a test can change the rows first and have the list
    // load them as it opens.
    std::unique_ptr<Tform_mesas_contas_fechadas> f;
    QString justificativa = QStringLiteral("Cliente desistiu da compra");
    // How often the form asked for a justification. A count of 0 shows that a cancellation was
    // stopped before that question.
    int justificativas = 0;

    void SetUp() override {
        ASSERT_TRUE(CupsTeste::instancia().ativo()) << CupsTeste::instancia().erro().toStdString();
        ContingenciaBase::SetUp();
        // There is no where clause, so all product rows present after the base set-up get a stock
        // of 20.
        banco.executar(QStringLiteral("update produtos set estoque = 20"));
        mesaFechada(banco);
    }
    void TearDown() override {
        // The form goes first, while the database and the fiscal environment it works with have
        // not yet been torn down by the base class.
        f.reset();
        ContingenciaBase::TearDown();
    }
    void abrir() {
        f = std::make_unique<Tform_mesas_contas_fechadas>();
        // Stands in for the justification prompt and answers as if the user had confirmed. The
        // text is read from the fixture at each call, so a test can change justificativa between
        // two clicks without opening the form again.
        f->Pedir_Justificativa = [this](QString *t) {
            ++justificativas;
            *t = justificativa;
            return true;
        };
        f->show();
    }
    // The late coupon of table 501, authorised; its key.
    std::string emitida() {
        // The answer is queued before the click because the issue runs inside it. The key must
        // carry number 100 and the table's fixed number 12345678, or the protocol would not match
        // the note being sent.
        a->emOperacao();
        const std::string chave = Chave(100, 12345678);
        a->sefaz.Responder(Servico::Autorizacao, Protocolo(chave));
        // A form the test has already opened is kept, so its later checks look at the same grid
        // that issued the coupon.
        if (!f) abrir();
        EXPECT_TRUE(f->Selecionar(501));
        f->bt_imprimir_cupom->click();
        EXPECT_EQ(valor(QStringLiteral("select nfce from mesas where cd_pedido = 501")), QStringLiteral("100"))
            << dialogosTeste().textos().join('|').toStdString();
        return chave;
    }
    // The cancellation asked and answered; the status shown by the answer dialog.
    int cancelar(bool confirmar) {
        // Stays -1 if the answer dialog never opens, which makes the caller's comparison with a
        // real status fail.
        int status = -1;
        dialogosTeste().responder(true);
        // Registered before the click, because the dialog is opened and closed within it. The
        // handler writes to a local of this method, so it must have run by the time the method
        // returns. Escape leaves the dialog without confirming.
        Quando_Abrir<Tform_ret_sefaz>([&status, confirmar](Tform_ret_sefaz &d) {
            status = d.Label1->text().toInt();
            if (confirmar) d.Button1->click();
            else QTest::keyClick(&d, Qt::Key_Escape);
        });
        EXPECT_TRUE(f->Selecionar(501));
        f->bt_cancelar_nfce->click();
        return status;
    }
};

// Follows one table through the list, the late coupon and a second attempt. If the 13 paid early
// were taken as a discount, the note would be worth 33 - 13 = 20 instead of 33.
TEST_F(ContasFechadasNFCe, CupomPosteriorComPagamentoParcialSemDesconto) {
    abrir();
    ASSERT_EQ(f->DBGrid1->rowCount(), 1);
    EXPECT_EQ(f->DBGrid1->item(0, 0)->text(), QStringLiteral("012"));
    EXPECT_EQ(f->DBGrid1->item(0, 2)->text(), QStringLiteral("21:00:00"));
    // The grid shows the 20 received at the closing, not the 33 of the whole bill.
    EXPECT_EQ(f->DBGrid1->item(0, 4)->text(), QStringLiteral("20,00"));
    emitida();
    ASSERT_EQ(a->envios().size(), 1u);
    const std::string nota = a->envios()[0];
    // The partial payment is a payment of the note, not a discount: 30 + 3 of service, 33 paid.
    EXPECT_NE(nota.find("<vNF>33.00</vNF>"), std::string::npos) << nota;
    EXPECT_NE(nota.find("<vDesc>0.00</vDesc>"), std::string::npos) << nota;
    // The issue also marks the payment row with cf = 1; mesaFechada leaves that column unset.
    EXPECT_EQ(valor(QStringLiteral("select cf from recebimento where cd_pedido = 501")), QStringLiteral("1"));
    // The list was reloaded with the coupon's number and its colour.
    EXPECT_EQ(f->DBGrid1->item(0, 1)->text(), QStringLiteral("100"));
    EXPECT_EQ(f->DBGrid1->item(0, 1)->background().color(), QColor(0x6f, 0xb7, 0xff));
    // A second time: the message and nothing sent.
    f->bt_imprimir_cupom->click();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Cupom fiscal já emitido.")));
    // Still the one note from the first click, so the refusal came before anything was sent.
    EXPECT_EQ(a->envios().size(), 1u);
}

// A number on the row with no note behind it (SEFAZ refused the note) is no coupon: the list
// shows none, has nothing to reprint or cancel, and issues the late coupon under a new number.
TEST_F(ContasFechadasNFCe, NumeroSemNotaNaoECupomEOCupomPosteriorEEmitido) {
    // The row has both a number and a key, but its xml holds a refusal reply. It is written before
    // abrir() so that the list meets it on its first load.
    banco.executar(QStringLiteral("update mesas set nfce = 100, chave = '%1', motivo = 'NAO AUTORIZOU..porem parece registrou o "
                                  "numero da nfc-e', xml = '<retConsReciNFe><xMotivo>Uso Denegado</xMotivo></retConsReciNFe>' "
                                  "where cd_pedido = 501")
                       .arg(QString::fromStdString(Chave(100, 12345678))));
    abrir();
    ASSERT_EQ(f->DBGrid1->rowCount(), 1);
    EXPECT_EQ(f->DBGrid1->item(0, 1)->text(), QString());
    // Cleared so that the emptiness check below concerns the reprint click and nothing said
    // earlier.
    dialogosTeste().limpar();
    ASSERT_TRUE(f->Selecionar(501));
    f->bt_reimprimir_nfce->click();
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join('|').toStdString();

    a->emOperacao();
    // The new number follows the 100 left on the row, so the queued protocol has to be for the key
    // of 101; the fixed number stays the same.
    const std::string chave = Chave(101, 12345678);
    a->sefaz.Responder(Servico::Autorizacao, Protocolo(chave));
    f->bt_imprimir_cupom->click();
    EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("Cupom fiscal já emitido."))) << dialogosTeste().textos().join('|').toStdString();
    EXPECT_EQ(valor(QStringLiteral("select nfce from mesas where cd_pedido = 501")), QStringLiteral("101"));
    EXPECT_EQ(valor(QStringLiteral("select chave from mesas where cd_pedido = 501")), QString::fromStdString(chave));
    EXPECT_EQ(f->DBGrid1->item(0, 1)->text(), QStringLiteral("101"));
}

// Justification of 14 characters refused, 15 accepted; rejected then confirmed: sequence 1 then
// 2, the answer files of each attempt, the table's status, payments and stock untouched.
TEST_F(ContasFechadasNFCe, CancelamentoComSequenciaEArquivos) {
    const std::string chave = emitida();
    // With its spaces the text has 17 characters and without them 13. Its refusal shows that the
    // padding does not count towards the minimum.
    justificativa = QStringLiteral("  Quatorze letr  ");
    dialogosTeste().responder(true);
    // Clicked directly and not through cancelar(), whose handler expects an answer dialog; here
    // nothing is sent, so there is no answer to show.
    f->bt_cancelar_nfce->click();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Tamanho mínimo para descrição do motivo do cancelamento deve ter mais que 15 caracteres.")));
    EXPECT_TRUE(a->sefaz.Mensagens(Servico::Evento).empty());
    // A refused text uses up no sequence number: the column is still null.
    EXPECT_TRUE(valor(QStringLiteral("select SEQ from mesas where cd_pedido = 501")).isEmpty());

    // Exactly 15 characters, the shortest text that passes, although the message speaks of more
    // than 15.
    justificativa = QStringLiteral("Quinze letras!!");
    a->sefaz.Responder(Servico::Evento, RetEvento(chave, 573, "Rejeicao: Duplicidade de evento"));
    EXPECT_EQ(cancelar(false), 573);
    ASSERT_EQ(a->sefaz.Mensagens(Servico::Evento).size(), 1u);
    EXPECT_NE(a->sefaz.Mensagens(Servico::Evento)[0].find("<nSeqEvento>1</nSeqEvento>"), std::string::npos);
    EXPECT_NE(a->sefaz.Mensagens(Servico::Evento)[0].find("<xJust>Quinze letras!!</xJust>"), std::string::npos);
    // SEQ holds the number for the next attempt. The event went out with 1 and the column now says
    // 2, even though SEFAZ rejected it.
    EXPECT_EQ(valor(QStringLiteral("select SEQ from mesas where cd_pedido = 501")), QStringLiteral("2"));
    EXPECT_TRUE(valor(QStringLiteral("select NFCE_CANCELADO from mesas where cd_pedido = 501")).isEmpty());
    EXPECT_TRUE(Arquivo(QStringLiteral("temp2.xml")).contains(QStringLiteral("573")));
    // The answer file is written for a rejection too. It is named after the note's number, so the
    // second attempt writes to the same path, and the check further down finds status 135 there.
    EXPECT_TRUE(Arquivo(QStringLiteral("NFe_NFC-e/VelkaroFood/Cancelados/CANC_NFCe_100.xml")).contains(QStringLiteral("573")));
    EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("Nota cancelada.")));

    a->sefaz.Responder(Servico::Evento, RetEvento(chave, 135, "Evento registrado e vinculado a NF-e"));
    EXPECT_EQ(cancelar(true), 135);
    ASSERT_EQ(a->sefaz.Mensagens(Servico::Evento).size(), 2u);
    // The fake server keeps the messages of both attempts, so index 1 is the second one, sent with
    // the 2 stored by the first.
    EXPECT_NE(a->sefaz.Mensagens(Servico::Evento)[1].find("<nSeqEvento>2</nSeqEvento>"), std::string::npos);
    EXPECT_EQ(valor(QStringLiteral("select SEQ from mesas where cd_pedido = 501")), QStringLiteral("3"));
    EXPECT_EQ(valor(QStringLiteral("select NFCE_CANCELADO from mesas where cd_pedido = 501")), QStringLiteral("1"));
    EXPECT_TRUE(blob(QStringLiteral("select XML_CANCELAMENTO from mesas where cd_pedido = 501")).contains("<cStat>135</cStat>"));
    EXPECT_TRUE(Arquivo(QStringLiteral("NFe_NFC-e/VelkaroFood/Cancelados/CANC_NFCe_100.xml")).contains(QStringLiteral("<cStat>135</cStat>")));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Nota cancelada.")));
    // Status and payment count are joined into one value: the table is still closed and both of
    // its payment rows remain after the cancellation.
    EXPECT_EQ(valor(QStringLiteral("select trim(status) || '|' || (select count(*) from mesas_recebimento where cd_pedido = 501) from mesas "
                                   "where cd_pedido = 501")),
              QStringLiteral("FECHADO|2"));
}

// The cancellation is a road to SEFAZ like the issue: it takes the company's state and the
// environment as they stand, whatever state the engines were left on, and goes to that authority.
TEST_F(ContasFechadasNFCe, CancelamentoVaiAoAutorizadorDoEstadoDaEmpresa) {
    // The coupon is issued first, with the engines as the fixture set them up; they are altered
    // only for the cancellation.
    const std::string chave = emitida();
    // Every other authority's address leads to the fake server too, under the authority's host.
    for (apoio_motor::MotorTeste *m : {&a->m1, &a->m2}) {
        // A reference, so the changes below reach the engine itself. Both engines are altered, so
        // the result does not depend on which of them sends the event.
        TConfiguracoesNFe &c = m->motor.Configuracoes;
        c.WebServices.Params.clear();
        c.WebServices.LerParams();
        c.WebServices.Params = a->sefaz.Tabela(TabelaLocal(c.WebServices.Params, a->sefaz.servidor), "SP");
        m->motor.CarregarIniParams(false);
        // The wrong state and the production environment are set last, after the parameters are
        // reloaded, so that this is what the engines hold when the cancellation starts.
        c.WebServices.SetUF("RJ");
        c.WebServices.Ambiente = TdfeTipoAmbiente::taProducao;
    }
    a->sefaz.Responder(Servico::Evento, RetEvento(chave, 135, "Evento registrado e vinculado a NF-e"));
    EXPECT_EQ(cancelar(true), 135) << dialogosTeste().textos().join('|').toStdString();
    ASSERT_EQ(a->sefaz.Mensagens(Servico::Evento).size(), 1u);
    // In the NF-e layout 2 is the test environment. The engines were left on production, so the
    // value was set again for this event.
    EXPECT_NE(a->sefaz.Mensagens(Servico::Evento)[0].find("<tpAmb>2</tpAmb>"), std::string::npos);
    // All requests the server received are accounted for: the status queries, the issued notes and
    // the single event. A request under another authority or service would make the total larger.
    EXPECT_EQ(a->sefaz.Total(), static_cast<int>(a->sefaz.Pedidos(Servico::Status).size() + a->envios().size() + 1));
    EXPECT_EQ(valor(QStringLiteral("select NFCE_CANCELADO from mesas where cd_pedido = 501")), QStringLiteral("1"));
}

TEST_F(ContasFechadasNFCe, ContingenciaNaoCancelaEReimprimeOXmlDeContingencia) {
    PreviaImprime previa;
    CupsTeste &cups = CupsTeste::instancia();
    // The note is first issued offline and then moved to a table row, order 601, which keeps it
    // apart from the fixture's own order 501.
    const QString chave = offline(1);
    mover(1, QStringLiteral("mesas"), QStringLiteral("cd_pedido"), 601);
    banco.executar(QStringLiteral("update mesas set status = 'FECHADO', mesa = 5 where cd_pedido = 601"));
    abrir();
    ASSERT_TRUE(f->Selecionar(601));
    dialogosTeste().responder(true);
    f->bt_cancelar_nfce->click();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("NFC-e emitida em contingência.")));
    // The refusal comes before the justification is asked for, and the next check shows that no
    // event left either.
    EXPECT_EQ(justificativas, 0);
    EXPECT_TRUE(a->sefaz.Mensagens(Servico::Evento).empty());
    // Its reprint prints the waiting note.
    const QStringList antes = cups.pdfs();
    ASSERT_TRUE(f->Selecionar(601));
    f->bt_reimprimir_nfce->click();
    // Waits for a PDF that is not in the list taken before the click, so earlier prints in the
    // queue are not mistaken for this one.
    const QString pdf = cups.aguardarNovoPdf(antes);
    ASSERT_FALSE(pdf.isEmpty()) << dialogosTeste().textos().join('|').toStdString();
    EXPECT_TRUE(Texto_Do_Pdf(pdf).contains(QStringLiteral("CONTINGÊNCIA"), Qt::CaseInsensitive));
    EXPECT_EQ(previa.vezes, 1);
    // The key ties the printed XML to the note issued offline.
    EXPECT_TRUE(Arquivo(QStringLiteral("temp.xml")).contains(chave));
}

// A cloud-only workstation reprints the table's note from the cloud copy of the row.
TEST_F(ContasFechadasNFCe, EstacaoSoNuvemReimprimeDaCopiaDaNuvem) {
    PreviaImprime previa;
    // Issued while the station still works locally; the authorised XML in the local row is then
    // the source of the cloud copy.
    emitida();
    const QString nome = QStringLiteral("contas_fechadas_nuvem");
    MariaDBServidor &s = mariadbServidor();
    ASSERT_TRUE(s.iniciado()) << s.erro().toStdString();
    {
        // The connection and its query live in their own block because Qt requires every handle to
        // a connection to be gone before removeDatabase() is called on it at the end.
        QSqlDatabase c = s.conexao(nome);
        ASSERT_TRUE(c.isOpen());
        QSqlQuery q(c);
        ASSERT_TRUE(q.exec(QStringLiteral("DROP TABLE IF EXISTS mesas")));
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE mesas (cd_pedido int, nfce int, xml longblob, xml_contingencia longblob)")));
        q.prepare(QStringLiteral("INSERT INTO mesas (cd_pedido, nfce, xml) VALUES (501, 100, ?)"));
        q.addBindValue(blob(QStringLiteral("select xml from mesas where cd_pedido = 501")));
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    // With the local XML emptied, the reprint can find the note only in the cloud row.
    banco.executar(QStringLiteral("update mesas set xml = null where cd_pedido = 501"));
    // These settings are shared by the whole program, so they are changed after the rows are ready
    // and put back to their defaults before the connection they name is removed.
    Modo_Nuvem().Conexao = nome;
    Modo_Nuvem().Nivel_Estacao = 3;
    Modo_Nuvem().Nivel_Replicacao = 2;
    Modo_Nuvem().Conectado_Nuvem = true;
    const QStringList antes = CupsTeste::instancia().pdfs();
    ASSERT_TRUE(f->Selecionar(501));
    f->bt_reimprimir_nfce->click();
    EXPECT_FALSE(CupsTeste::instancia().aguardarNovoPdf(antes).isEmpty()) << dialogosTeste().textos().join('|').toStdString();
    EXPECT_EQ(previa.vezes, 1);
    Modo_Nuvem() = TModoNuvem{};
    QSqlDatabase::removeDatabase(nome);
}

// ---------------------------------------------------------------- SAT

class ContasFechadasSat : public ::testing::Test {
protected:
    BancoTeste banco;
    std::unique_ptr<apoio_sat::AmbienteSAT> a;
    std::unique_ptr<Tform_mesas_contas_fechadas> f;

    void SetUp() override {
        ASSERT_TRUE(CupsTeste::instancia().ativo());
        // The layout is brought up to date before any row is inserted, and a step that failed
        // would be listed in falhas.
        ASSERT_TRUE(Criar_Campos_Novos(TContextoUpgrade{QStringLiteral("caixa1"), {}, {}}).falhas.isEmpty());
        a = std::make_unique<apoio_sat::AmbienteSAT>();
        ASSERT_TRUE(a->pronto);
        Variaveis().empresa.SAT_Ativado = true;
        // With the preview switched off the coupon goes straight to the print queue, so these
        // tests need no PreviaImprime.
        apoio_emissao::Ini(kIni_SAT_PREVIEW, QStringLiteral("0"));
        // This fixture does not build on ContingenciaBase, so it adds the product itself. Code 10
        // is the one the table's item refers to.
        banco.executar(QStringLiteral("insert into produtos (codigo, nome, tipo, ncm, cst, cfop, unidade, estoque) values ('10', "
                                      "'ESFIHA', 'Produto', '21069090', '060', '5405', 'UN', 20)"));
        mesaFechada(banco);
        dialogosTeste().limpar();
        f = std::make_unique<Tform_mesas_contas_fechadas>();
        f->show();
        // The row is selected here so that a test can click at once; later steps select it again
        // before each action.
        ASSERT_TRUE(f->Selecionar(501));
    }
    void TearDown() override {
        // The form is destroyed before the SAT environment it uses, and the database, a plain
        // member, goes last.
        f.reset();
        a.reset();
    }
    QString valor(const QString &sql) { return banco.valor(sql); }
};

TEST_F(ContasFechadasSat, CupomPosteriorReimpressaoECancelamento) {
    CupsTeste &cups = CupsTeste::instancia();
    QStringList antes = cups.pdfs();
    f->bt_imprimir_cupom->click();
    ASSERT_TRUE(Emissao().Sat_Emitido) << dialogosTeste().textos().join('|').toStdString();
    // The number is not fixed in advance as in the NFC-e tests, so the check is that there is one.
    ASSERT_FALSE(valor(QStringLiteral("select nfce from mesas where cd_pedido = 501")).isEmpty());
    EXPECT_EQ(valor(QStringLiteral("select cf from recebimento where cd_pedido = 501")), QStringLiteral("1"));
    EXPECT_FALSE(cups.aguardarNovoPdf(antes).isEmpty());

    // The list of PDFs is taken again before each step; otherwise the coupon printed earlier would
    // pass for the reprint or the cancellation slip.
    antes = cups.pdfs();
    ASSERT_TRUE(f->Selecionar(501));
    f->bt_reimprimir_nfce->click();
    const QString reimpresso = cups.aguardarNovoPdf(antes);
    ASSERT_FALSE(reimpresso.isEmpty()) << dialogosTeste().textos().join('|').toStdString();
    EXPECT_TRUE(Texto_Do_Pdf(reimpresso).contains(QStringLiteral("ESFIHA")));

    antes = cups.pdfs();
    ASSERT_TRUE(f->Selecionar(501));
    // One yes is enough here: no handler for the SEFAZ answer dialog is registered and no
    // justification is supplied.
    dialogosTeste().responder(true);
    f->bt_cancelar_nfce->click();
    const QString cancelamento = cups.aguardarNovoPdf(antes);
    ASSERT_FALSE(cancelamento.isEmpty()) << dialogosTeste().textos().join('|').toStdString();
    EXPECT_TRUE(Texto_Do_Pdf(cancelamento).contains(QStringLiteral("CANCELAMENTO"), Qt::CaseInsensitive));
    // As with the NFC-e, the cancellation marks the coupon and leaves the table closed.
    EXPECT_EQ(valor(QStringLiteral("select trim(status) || '|' || nfce_cancelado from mesas where cd_pedido = 501")), QStringLiteral("FECHADO|1"));
    auto q = Abrir_Consulta(QStringLiteral("select XML_CANCELAMENTO from mesas where cd_pedido = 501"));
    EXPECT_TRUE(q->Fields(0).AsBytes().contains("<CFeCanc>"));
    EXPECT_TRUE(apoio_emissao::Arquivo(QStringLiteral("Cancelado.xml")).contains(QStringLiteral("<CFeCanc>")));
}

TEST_F(ContasFechadasSat, RecusaDoSatNaoMarcaNada) {
    f->bt_imprimir_cupom->click();
    ASSERT_TRUE(Emissao().Sat_Emitido);
    // Set after the issue, so that a coupon exists and the refusal meets the cancellation.
    a->controle("recusar=1");
    ASSERT_TRUE(f->Selecionar(501));
    dialogosTeste().responder(true);
    f->bt_cancelar_nfce->click();
    // The device's code and message, not the raw reply line of the SAT log.
    EXPECT_TRUE(dialogosTeste().textos().contains(
        QStringLiteral("CF-e SAT NÃO CANCELADO. O SAT respondeu 7099: Emulador SAT: comando recusado pelo arquivo de controle")))
        << dialogosTeste().textos().join('|').toStdString();
    // Neither the mark nor the reply is stored, so the row still describes a coupon in force.
    EXPECT_TRUE(valor(QStringLiteral("select nfce_cancelado from mesas where cd_pedido = 501")).isEmpty());
    EXPECT_TRUE(valor(QStringLiteral("select XML_CANCELAMENTO from mesas where cd_pedido = 501")).isEmpty());
}

} // namespace
