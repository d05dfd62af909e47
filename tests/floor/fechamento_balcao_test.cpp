// The order-pad and counter-sale closings: tenders, discount and surcharge as stored, the fiscal
// hand-over and what its failure removes, the counter buffers of two workstations beside a pad's
// reservations, the internal number, the queue ticket, and what Esc removes.

#include "floor/apoio_fechamento.h"

#include "floor/fechamento_balcao.h"
#include "people_purchases/unit_procurar_clientes.h"
#include "sales/dialogos_fechamento.h"
#include "sales/salao.h"
#include "floor/unit_comanda_restaurante_fim.h"
#include "sales/unit_desconto.h"
#include "floor/unit_pdv_comanda.h"
#include "floor/unit_pdv_comanda_fim.h"
#include "floor/venda_comanda.h"
#include "sales/unit_selecionar_cliente_funcionario.h"
#include "printing/apoio_impressao.h"
#include "printing/conta_mesa.h"
#include "shell/controles/unit_qrcode_pix.h"
#include "support/dialogos_teste.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Closes an order pad and counter sales by sending key presses to the closing screens, then reads
// the database back as pipe-joined text and compares it with expected rows. The fixture seeds one
// open pad worth 42 and a counter buffer worth 30 for this workstation, and comanda() and balcao()
// open a closing screen over them. Small step functions type amounts, press tender keys and fill
// in the discount or surcharge dialog. The expectations lean on the seeded counters: with 1000 and
// 50 stored, the first counter sale is 1001 with internal number 51. The fiscal double, the
// recorded dialogs and the settings are shared state, so a test that changes one resets it before
// a later block relies on it.
constexpr qint64 kComanda = 601;
// The seed statements and several checks write this address out as a literal, so a new value here
// has to be carried into that SQL too, or the counter buffer would no longer belong to this
// workstation.
const QString kEsta = QStringLiteral("127.0.0.1");
const QString kOutra = QStringLiteral("10.0.0.9");

// The seeded rows fix the arithmetic used throughout: the pad holds 30 + 12 = 42 and this
// workstation's buffer 10 + 20 = 30. The other workstation's 8 and the pad's reservation are there
// to show that a counter closing leaves them alone.
class FechamentoBalcao : public FechamentoTeste {
protected:
    void SetUp() override {
        FechamentoTeste::SetUp();
        Variaveis().principal.IP_Estacao = kEsta;
        Variaveis().principal.IP_Nome_Estacao = kEsta;
        // Stands in for the order key of a counter sale that has no number yet. Employee charges
        // and receivables made before the save carry -777, and the Pix identifier uses its digits.
        Variaveis().principal.Codigo_Provisorio = -777;
        // The order counters sit one below the numbers that the tests expect, so changing 1000 or
        // 50 shifts the keys 1001, 1002, 51 and 52 in the checks below.
        const char *sql[] = {
            "update parametros set cd_pedido = 1000, cd_pedido_interno = 50, senha = 42",
            "insert into comanda (cd_pedido, numero, data, hora, aberto) values (601, '21', '05.03.2026', '19:00:00', 1)",
            "insert into comanda_descricao (cd_desc, cd_pedido, codigo, descricao, quantidade, unitario, total) values "
            "(31, 601, '10', 'X-BURGER', 1, 30, 30)",
            "insert into comanda_descricao (cd_desc, cd_pedido, codigo, descricao, quantidade, unitario, total) values "
            "(32, 601, '20', 'SUCO', 2, 6, 12)",
            // The pad's stock reservations on this workstation, and the two counter buffers.
            "insert into comanda_reserva (cd_desc, cd_pedido, item, ip, codigo, descricao, quantidade, unitario, total) values "
            "(31, 601, 1, '127.0.0.1', '10', 'X-BURGER', 1, 30, 30)",
            "insert into pdv_descricao_temp (ip, item, codigo, descricao, quantidade, unitario, total, obs) values "
            "('127.0.0.1', 1, '50', 'COXINHA', 2, 5, 10, '')",
            "insert into pdv_descricao_temp (ip, item, codigo, descricao, quantidade, unitario, total, obs) values "
            "('127.0.0.1', 2, '60', 'PASTEL', 2, 10, 20, 'SEM CEBOLA')",
            "insert into pdv_descricao_temp (ip, item, codigo, descricao, quantidade, unitario, total, obs) values "
            "('10.0.0.9', 1, '70', 'CALDO DE CANA', 1, 8, 8, '')",
        };
        for (const char *s : sql) db.executar(QString::fromUtf8(s));
    }
    // The dialog hooks are reached through a shared object that outlives the fixture. Resetting
    // them keeps a replacement, such as the employee search that answers JOAO, from leaking into
    // the next test.
    void TearDown() override {
        Dialogos_Fechamento() = TDialogosFechamento{};
        FechamentoTeste::TearDown();
    }

    // Opens the pad's closing with its total passed in by hand. It has to equal the sum of the
    // pad's items, 30 + 12, because the closing compares the two when it saves and refuses on a
    // difference. A fiscal value of 1 asks for a fiscal document; the default 0 does not.
    std::unique_ptr<Tform_comanda_restaurante_fim> comanda(int fiscal = 0) {
        auto f = std::make_unique<Tform_comanda_restaurante_fim>();
        f->Cd_Comanda_Atual = kComanda;
        f->Preparar(R("42"), QStringLiteral("PAULO"), 2, fiscal);
        f->show();
        return f;
    }
    // Opens the counter closing without an order key, since the number is assigned during the
    // closing. The 30 must match this workstation's buffer, so a test that closes a second sale
    // first refills the emptied buffer with rows worth 30.
    std::unique_ptr<Tform_pdv_comanda_fim> balcao(int fiscal = 0) {
        auto f = std::make_unique<Tform_pdv_comanda_fim>();
        f->Preparar(R("30"), QStringLiteral("PAULO"), 2, fiscal);
        f->show();
        return f;
    }
    // Money joined to text inside the SQL comes back with four decimals and a point, as in
    // 42.0000, while values formatted with formatQ(2) read 42,00. Expected strings have to follow
    // the route by which the value was read.
    QString linha(const QString &sql) { return valor(sql); }
};

using Passo = std::function<void(TFormFechamentoBalcao &)>;
// Clears the field first so that the typed amount replaces its content instead of being added to
// it. The step keeps the bare pointer and runs later, so the text must outlive it, as a string
// literal does.
Passo digitar(const char *v) {
    return [v](TFormFechamentoBalcao &f) {
        f.edit_recebido->clear();
        QTest::keyClicks(f.edit_recebido, QString::fromLatin1(v));
    };
}
// Sends the key to the form rather than to the amount field, which is how the tender keys and the
// final Enter are pressed in the step lists.
Passo tecla(Qt::Key k) {
    return [k](TFormFechamentoBalcao &f) { QTest::keyClick(&f, k); };
}
// Builds a step that applies a discount through F8 or a surcharge through F9. For example,
// ajuste(false, "3,00") on the counter's 30 makes the total 33, and ajuste(true, "4,00") makes it
// 26.
Passo ajuste(bool desconto, const char *v) {
    return [desconto, v](TFormFechamentoBalcao &f) {
        // Both dialogs are accepted as a TDialogoAjuste, so one filler serves them. It is copied
        // into the handlers because they are called later, when the dialog opens.
        const auto preencher = [v](TDialogoAjuste &d) {
            d.edit_desconto_real->setFocus();
            d.edit_desconto_real->setText(QString::fromLatin1(v));
            QTest::keyClick(d.edit_desconto_real, Qt::Key_Return);
        };
        // The handler must be registered before the key press below, since that press opens the
        // dialog and something has to be waiting to fill it in and confirm it.
        if (desconto) Quando_Abrir<Tform_desconto>([preencher](Tform_desconto &d) { preencher(d); });
        else Quando_Abrir<Tform_acrescimo>([preencher](Tform_acrescimo &d) { preencher(d); });
        QTest::keyClick(&f, desconto ? Qt::Key_F8 : Qt::Key_F9);
    };
}

} // namespace

TEST_F(FechamentoBalcao, ComandaTrocoDescontoEAcrescimoGravados) {
    // In the last case 10,50 goes to TICKET and leaves 31,50; typing 40 for APLICATIVOS records
    // 31,50 as value and 40,00 as received, with 8,50 change. F8 in between registers no dialog
    // handler and leaves the discount at 0,00. A surcharge of 5 shows only as the gap between
    // subtotal 42,00 and total 47,00.
    struct Caso {
        const char *nome;
        std::vector<Passo> passos;
        const char *pagamentos;  // fpagto|valor|recebido
        const char *comanda;     // subtotal|desconto|total|troco|aberto
    } casos[] = {
        {"Enter paga tudo em dinheiro", {tecla(Qt::Key_Return)}, "DINHEIRO|42,00|42,00", "42,00|0,00|42,00|0,00|0"},
        {"50 para 42", {digitar("50"), tecla(Qt::Key_F1)}, "DINHEIRO|42,00|50,00", "42,00|0,00|42,00|8,00|0"},
        {"acréscimo de 5", {ajuste(false, "5,00"), tecla(Qt::Key_Return)}, "DINHEIRO|47,00|47,00", "42,00|0,00|47,00|0,00|0"},
        {"desconto de 2", {ajuste(true, "2,00"), tecla(Qt::Key_F1)}, "DINHEIRO|40,00|40,00", "42,00|2,00|40,00|0,00|0"},
        {"F8 depois do primeiro só esconde a dica",
         {digitar("10,5"), tecla(Qt::Key_F5), tecla(Qt::Key_F8), digitar("40"), tecla(Qt::Key_F3)},
         "TICKET|10,50|10,50\nAPLICATIVOS|31,50|40,00", "42,00|0,00|42,00|8,50|0"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The previous case closed this pad, so it is reopened. The deletes that follow are needed
        // because the checks count rows by pad key and would otherwise add up several cases.
        db.executar(QStringLiteral("update comanda set aberto = 1 where cd_pedido = 601"));
        for (const char *t : {"comanda_recebimento", "recebimento", "produtos_vendidos"})
            db.executar(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        auto f = comanda();
        for (const Passo &p : c.passos) p(*f);
        // Finished means the sale is stored, but the screen stays open until one more Enter, so
        // the tables are read while it is still showing.
        ASSERT_TRUE(f->Finalizado());
        EXPECT_TRUE(f->Label4->isHidden());
        QStringList pags;
        auto q = DM2->Nova_Consulta();
        // Ordering by cd_desc makes the joined text follow the order in which the tenders were
        // recorded, so a swapped pair of payments fails as well as a wrong amount.
        q->SetSQL(QStringLiteral("select fpagto, valor, recebido, cf from comanda_recebimento where cd_pedido = 601 order by cd_desc"));
        q->Open();
        for (; !q->Eof(); q->Next())
            pags << q->Fields(0).AsString().trimmed() + QLatin1Char('|') + q->Fields(1).AsCurrency().formatQ(2) + QLatin1Char('|') +
                        q->Fields(2).AsCurrency().formatQ(2);
        EXPECT_EQ(pags.join(QLatin1Char('\n')), QString::fromUtf8(c.pagamentos));
        auto h = DM2->Nova_Consulta();
        h->SetSQL(QStringLiteral("select subtotal, desconto, total, troco, aberto, trim(cliente), trim(vendedor) from comanda "
                                 "where cd_pedido = 601"));
        h->Open();
        EXPECT_EQ(QStringList({h->Fields(0).AsCurrency().formatQ(2), h->Fields(1).AsCurrency().formatQ(2),
                               h->Fields(2).AsCurrency().formatQ(2), h->Fields(3).AsCurrency().formatQ(2), h->Fields(4).AsString()})
                      .join(QLatin1Char('|')),
                  QString::fromUtf8(c.comanda));
        // The two columns are joined without a separator: the customer text is AO CONSUMIDOR when
        // nobody was chosen, and PAULO is the seller handed to Preparar.
        EXPECT_EQ(h->Fields(5).AsString() + h->Fields(6).AsString(), QStringLiteral("AO CONSUMIDORPAULO"));
        // The cash register's receipts: one per payment row, the pad's module and key, local flag.
        EXPECT_EQ(linha(QStringLiteral("select count(*) from recebimento where modulo = 'COMANDA' and cd_pedido_comanda = 601 "
                                       "and cd_pedido is null and cf = 0 and feito_por = 'LOJA'")),
                  QString::number(pags.size()));
        // The sold products add up to 42 even in the cases whose total is 47 or 40, so a discount
        // or surcharge stays on the pad's header and is not spread over the items.
        EXPECT_EQ(linha(QStringLiteral("select count(*) || '|' || sum(total) from produtos_vendidos where cd_pedido_comanda = 601 "
                                       "and unidade = 'un' and trim(operador) = 'MARIA'")),
                  QStringLiteral("2|42.0000"));
        QTest::keyClick(f.get(), Qt::Key_Return);
        EXPECT_EQ(f->result(), QDialog::Accepted);
    }
    // Checked once after the loop, so a message raised in one of the cases fails the test even if
    // the stored rows were right.
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join(QLatin1Char('\n')).toStdString();
}

TEST_F(FechamentoBalcao, ComandaFiscalMarcaFalhaDesfazModuloDesligadoNaoEmite) {
    // Issued: the pad's word, its key, the change and the surcharge as a negative discount.
    {
        auto f = comanda(1);
        // The surcharge makes 42 + 3 = 45, and the 50 typed next leaves 5 in change. Those are the
        // 5,00 and the -3,00 in the call that the fiscal double records.
        ajuste(false, "3,00")(*f);
        digitar("50")(*f);
        QTest::keyClick(f.get(), Qt::Key_F1);
        EXPECT_EQ(emissor.chamadas, QStringList{QStringLiteral("NFCe|COMANDA|601|5,00|0|-3,00")});
        EXPECT_EQ(linha(QStringLiteral("select count(*) from recebimento where cf = 1 and cd_pedido_comanda = 601")), QStringLiteral("1"));
        EXPECT_EQ(linha(QStringLiteral("select cf from comanda_recebimento where cd_pedido = 601")), QStringLiteral("1"));
    }
    // A double failing: the pad stays open with none of the attempt's rows, receivable included.
    for (bool sat : {false, true}) {
        // The first pass fails as NFC-e and the second as SAT. The tables are emptied and the pad
        // is reopened at the start of a pass, because the issued closing above left it closed with
        // rows of its own.
        SCOPED_TRACE(sat);
        for (const char *t : {"comanda_recebimento", "recebimento", "produtos_vendidos"})
            db.executar(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        db.executar(QStringLiteral("update comanda set aberto = 1 where cd_pedido = 601"));
        // This control row has to go in after the deletes above, which empty the whole table. It
        // belongs to pad 602, so a cleanup that was not limited to pad 601 would remove it.
        db.executar(QStringLiteral("insert into produtos_vendidos (cd_desc, cd_pedido_comanda, codigo) values (950, 602, '10')"));
        Variaveis().empresa.SAT_Ativado = sat;
        emissor.falhar = true;
        dialogosTeste().limpar();
        auto f = comanda(1);
        QTest::keyClick(f.get(), Qt::Key_F1);
        // The screen rejects itself when the fiscal step fails; the test presses no further key.
        // The pad must then be open again so that it can be closed in a new attempt.
        EXPECT_EQ(f->result(), QDialog::Rejected);
        EXPECT_TRUE(dialogosTeste().disse(sat ? QStringLiteral("SAT sem resposta") : QStringLiteral("NFC-e NÃO AUTORIZADA")));
        EXPECT_EQ(linha(QStringLiteral("select aberto from comanda where cd_pedido = 601")), QStringLiteral("1"));
        EXPECT_EQ(linha(QStringLiteral("select count(*) from comanda_recebimento")), QStringLiteral("0"));
        EXPECT_EQ(linha(QStringLiteral("select count(*) from recebimento")), QStringLiteral("0"));
        // Another pad's sold product stays.
        EXPECT_EQ(linha(QStringLiteral("select list(cd_pedido_comanda) from produtos_vendidos")), QStringLiteral("602"));
    }
    // Module off (1): nothing fiscal runs, the receipts carry CF 0.
    Variaveis().empresa.SAT_Ativado = false;
    // Both lines matter for the next check: the double must be able to succeed, and its call list
    // must be empty so that an empty list afterwards proves that it was not called.
    emissor.falhar = false;
    emissor.chamadas.clear();
    db.b().pasta().definir(QStringLiteral("HABILITAR_MODULO_NFE"), QStringLiteral("1"));
    db.executar(QStringLiteral("delete from produtos_vendidos"));
    auto f = comanda(1);
    QTest::keyClick(f.get(), Qt::Key_F1);
    EXPECT_TRUE(f->Finalizado());
    EXPECT_TRUE(emissor.chamadas.isEmpty());
    // The failed passes left no receipts behind, so the single row is the one from this closing.
    // It is stored although fiscal was requested, with the flag at 0.
    EXPECT_EQ(linha(QStringLiteral("select count(*) || '|' || max(cf) from recebimento")), QStringLiteral("1|0"));
}

// Follows one counter sale through its tables: 30 in items plus a surcharge of 3 makes 33, and 40
// received gives 7 in change. A second sale then checks the discount column and that both counters
// advance.
TEST_F(FechamentoBalcao, BalcaoVendeSoOBufferDestaEstacao) {
    auto f = balcao();
    ajuste(false, "3,00")(*f);
    digitar("40")(*f);
    QTest::keyClick(f.get(), Qt::Key_F1);
    ASSERT_TRUE(f->Finalizado()) << dialogosTeste().textos().join(QLatin1Char('\n')).toStdString();
    const qint64 chave = f->Resultado().cd_pedido;
    EXPECT_EQ(chave, 1001);
    EXPECT_EQ(f->Resultado().cd_pedido_interno, 51);
    // The shared room state must point at the new order too, so the key is compared there as well
    // as in the screen's own result.
    EXPECT_EQ(Salao().Cd_Pedido_Mesa, chave);
    EXPECT_EQ(linha(QStringLiteral("select sub_total || '|' || desconto || '|' || acrescimo || '|' || total || '|' || troco || '|' || "
                                   "cd_pedido_interno || '|' || trim(cliente) from pdv where cd_pedido = 1001")),
              QStringLiteral("30.0000|0.0000|3.0000|33.0000|7.0000|51|AO CONSUMIDOR"));
    // The item rows carry the internal number 51 alongside the order key, and the note of the
    // second item has to survive the move out of the buffer.
    EXPECT_EQ(linha(QStringLiteral("select list(trim(descricao) || ':' || coalesce(trim(obs), '') || ':' || cd_pedido_interno, ',') "
                                   "from pdv_descricao where cd_pedido = 1001")),
              QStringLiteral("COXINHA::51,PASTEL:SEM CEBOLA:51"));
    // The surcharge does not reach the sold products: their sum is the items' 30, while the
    // payment below is for 33.
    EXPECT_EQ(linha(QStringLiteral("select count(*) || '|' || sum(total) from produtos_vendidos where cd_pedido = 1001")),
              QStringLiteral("2|30.0000"));
    EXPECT_EQ(linha(QStringLiteral("select trim(fpagto) || '|' || valor || '|' || recebido || '|' || cd_pedido_interno from "
                                   "pdv_recebimento where cd_pedido = 1001")),
              QStringLiteral("DINHEIRO|33.0000|40.0000|51"));
    EXPECT_EQ(linha(QStringLiteral("select count(*) from recebimento where modulo = 'PDV_COMANDA' and cd_pedido = 1001 and cf = 0")),
              QStringLiteral("1"));
    // This workstation's buffer emptied; the other one and the pad's reservations untouched.
    EXPECT_EQ(linha(QStringLiteral("select list(trim(ip) || ':' || trim(descricao)) from pdv_descricao_temp")),
              QStringLiteral("10.0.0.9:CALDO DE CANA"));
    EXPECT_EQ(linha(QStringLiteral("select count(*) from comanda_reserva where cd_pedido = 601")), QStringLiteral("1"));
    QTest::keyClick(f.get(), Qt::Key_Return);
    EXPECT_EQ(f->result(), QDialog::Accepted);

    // A discount is stored as such.
    db.executar(QStringLiteral("insert into pdv_descricao_temp (ip, item, codigo, descricao, quantidade, unitario, total) values "
                               "('127.0.0.1', 1, '50', 'COXINHA', 6, 5, 30)"));
    auto g = balcao();
    ajuste(true, "4,00")(*g);
    QTest::keyClick(g.get(), Qt::Key_Return);
    // Here the 30 of the refilled buffer less 4 gives 26, stored under the next numbers, 1002 and
    // 52.
    EXPECT_EQ(linha(QStringLiteral("select desconto || '|' || acrescimo || '|' || total || '|' || cd_pedido_interno from pdv "
                                   "where cd_pedido = 1002")),
              QStringLiteral("4.0000|0.0000|26.0000|52"));
}

// A failed issue uses up its order number. The first attempt was sent as 1001, its rows are
// removed, and the retry goes out as 1002 instead of reusing the key.
TEST_F(FechamentoBalcao, BalcaoFalhaFiscalRemoveATentativaESegundaTemChaveNova) {
    emissor.falhar = true;
    auto f = balcao(1);
    QTest::keyClick(f.get(), Qt::Key_F1);
    EXPECT_EQ(f->result(), QDialog::Rejected);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("1 - NFC-e NÃO AUTORIZADA")));
    EXPECT_EQ(emissor.chamadas, QStringList{QStringLiteral("NFCe|PDV|1001|0,00|0|0,00")});
    // These four tables are filled during the attempt under key 1001, so the check goes through
    // them one by one; a leftover in any of them would count as a sale that did not happen.
    for (const char *t : {"pdv", "pdv_descricao", "pdv_recebimento", "produtos_vendidos"})
        EXPECT_EQ(linha(QStringLiteral("select count(*) from %1 where cd_pedido = 1001").arg(QLatin1String(t))), QStringLiteral("0")) << t;
    EXPECT_EQ(linha(QStringLiteral("select count(*) from recebimento")), QStringLiteral("0"));
    // The buffer must still hold both items after the failure. The retry below opens a new screen
    // over them and sells them without launching anything again.
    EXPECT_EQ(linha(QStringLiteral("select count(*) from pdv_descricao_temp where ip = '127.0.0.1'")), QStringLiteral("2"));

    emissor.falhar = false;
    // Without clearing the list, the comparison below would also see the failed call for 1001.
    emissor.chamadas.clear();
    auto g = balcao(1);
    QTest::keyClick(g.get(), Qt::Key_F1);
    ASSERT_TRUE(g->Finalizado());
    EXPECT_EQ(g->Resultado().cd_pedido, 1002);
    EXPECT_EQ(emissor.chamadas, QStringList{QStringLiteral("NFCe|PDV|1002|0,00|0|0,00")});
    EXPECT_EQ(linha(QStringLiteral("select cf from pdv_recebimento where cd_pedido = 1002")), QStringLiteral("1"));
    EXPECT_EQ(linha(QStringLiteral("select cf from recebimento where cd_pedido = 1002")), QStringLiteral("1"));
}

TEST_F(FechamentoBalcao, SenhaComESemImpressoraDoCaixa) {
    // Collects the titles of what is shown on screen instead of printed, which is why the print
    // destination is set to TELA below. It is created before the first closing so that it can also
    // prove that nothing appeared.
    VisualizadorTeste tela;
    db.b().pasta().definir(QStringLiteral("IMPRIMIR_SENHA_BALCAO"), QStringLiteral("1"));
    db.b().pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("TELA"));
    // No cash-desk printer: neither the receipt nor the ticket.
    auto f = balcao();
    QTest::keyClick(f.get(), Qt::Key_F1);
    ASSERT_TRUE(f->Finalizado());
    EXPECT_TRUE(tela.titulos.isEmpty());
    // With one: the receipt (with its queue band) and the ticket.
    db.b().pasta().definir(QStringLiteral("porta_imp_caixa"), QStringLiteral("EPSON_CAIXA"));
    db.executar(QStringLiteral("insert into pdv_descricao_temp (ip, item, codigo, descricao, quantidade, unitario, total) values "
                               "('127.0.0.1', 1, '50', 'COXINHA', 6, 5, 30)"));
    // The first sale emptied the buffer, so the insert above restores 6 x 5 = 30, the total that
    // balcao() passes in.
    auto g = balcao();
    QTest::keyClick(g.get(), Qt::Key_F1);
    ASSERT_TRUE(g->Finalizado());
    // The whole list is compared, so both the order, receipt before ticket, and the absence of
    // extra output are checked. The sale without a printer added no title.
    EXPECT_EQ(tela.titulos, (QStringList{QStringLiteral("Pedido Balcão"), QStringLiteral("Senha")}));
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join(QLatin1Char('\n')).toStdString();
}

TEST_F(FechamentoBalcao, EscEFalhaDeixamARecebivelDeUmaVendaReal) {
    // Answers the employee search directly with a name. It stays in place for the three closings
    // of this test and is removed by TearDown.
    Dialogos_Fechamento().Procurar_Funcionario = [](QWidget *) -> std::optional<QString> { return QStringLiteral("JOAO"); };
    // A real sale's receivable under the number the next counter sale will get, another pad's,
    // and this closing's under the placeholder.
    db.executar(QStringLiteral("insert into contas_receber (cd_creceber, cd_pedido, valor_titulo) values (1, 1001, 10)"));
    db.executar(QStringLiteral("insert into contas_receber (cd_creceber, cd_pedido_comanda, valor_titulo) values (2, 777, 10)"));
    // Inserts with fixed keys 3 and 4. Esc on the counter removes 3 but leaves 4, which is why row
    // 4 is deleted before this is called again.
    const auto notaDestaVenda = [&] {
        db.executar(QStringLiteral("insert into contas_receber (cd_creceber, cd_pedido, valor_titulo) values (3, -777, 10)"));
        db.executar(QStringLiteral("insert into contas_receber (cd_creceber, cd_pedido_comanda, valor_titulo) values (4, 601, 10)"));
    };
    // Charges 10 to the employee as a partial payment, leaving 20 of the counter's 30 or 32 of the
    // pad's 42 open. The sale is therefore unfinished and can still be abandoned, yet the charge
    // is already in the database and has to be taken back.
    const auto funcionario = [](TFormFechamentoBalcao &f) {
        Quando_Abrir<Tform_selecionar_cliente_funcionario>(
            [](Tform_selecionar_cliente_funcionario &c) { c.Button2->click(); });
        digitar("10")(f);
        QTest::keyClick(&f, Qt::Key_F6);
    };
    // Counter, Esc.
    notaDestaVenda();
    {
        auto f = balcao();
        funcionario(*f);
        // The charge is written as soon as F6 is pressed, before the sale has a number, so it
        // carries the placeholder -777.
        EXPECT_EQ(linha(QStringLiteral("select cd_pedido || '|' || trim(modulo) || '|' || trim(historico) from lanc_funcionarios")),
                  QStringLiteral("-777|PDV|Consumo em Pedido Balcão"));
        QTest::keyClick(f.get(), Qt::Key_Escape);
        EXPECT_EQ(f->result(), QDialog::Rejected);
    }
    // Row 3, under the placeholder, is gone. Row 1 stays although it carries 1001, the first
    // number after the seeded counter, and row 4 stays because it belongs to a pad.
    EXPECT_EQ(linha(QStringLiteral("select list(cd_creceber) from contas_receber")), QStringLiteral("1,2,4"));
    EXPECT_EQ(linha(QStringLiteral("select count(*) from lanc_funcionarios")), QStringLiteral("0"));
    // Counter, a failed fiscal issue.
    db.executar(QStringLiteral("delete from contas_receber where cd_creceber = 4"));
    notaDestaVenda();
    emissor.falhar = true;
    {
        auto f = balcao(1);
        funcionario(*f);
        QTest::keyClick(f.get(), Qt::Key_F1);
        EXPECT_EQ(f->result(), QDialog::Rejected);
    }
    // The failed issue has to give the same result as Esc. A cleanup that deleted receivables by
    // the number of the attempt could take row 1, which belongs to a real sale.
    EXPECT_EQ(linha(QStringLiteral("select list(cd_creceber) from contas_receber")), QStringLiteral("1,2,4"));
    EXPECT_EQ(linha(QStringLiteral("select count(*) from lanc_funcionarios")), QStringLiteral("0"));
    // Pad, Esc: its own receivable only.
    {
        auto f = comanda();
        funcionario(*f);
        // A pad already has its key, so its charge is stored under 601 from the start and no
        // placeholder is involved.
        EXPECT_EQ(linha(QStringLiteral("select cd_pedido || '|' || trim(modulo) from lanc_funcionarios")), QStringLiteral("601|COMANDA"));
        QTest::keyClick(f.get(), Qt::Key_Escape);
    }
    // Row 4 carries key 601 and goes with the abandoned closing, while row 2, under pad key 777,
    // stays. That key has the same digits as the counter's placeholder but is in the pad column
    // and positive.
    EXPECT_EQ(linha(QStringLiteral("select list(cd_creceber) from contas_receber")), QStringLiteral("1,2"));
    EXPECT_EQ(linha(QStringLiteral("select count(*) from lanc_funcionarios")), QStringLiteral("0"));
}

TEST_F(FechamentoBalcao, CampoRecebidoAceitaSoNumeroEGavetaNaoEncerra) {
    auto f = comanda();
    f->edit_recebido->clear();
    // The letters are dropped and the point becomes a comma, so 1a2.5x turns into 12,5. Sending
    // the keys one by one puts each character through the field's own input handling.
    QTest::keyClicks(f->edit_recebido, QStringLiteral("1a2.5x"));
    EXPECT_EQ(f->edit_recebido->text(), QStringLiteral("12,5"));
    QTest::keyClick(f->edit_recebido, Qt::Key_G, Qt::ControlModifier);
    EXPECT_FALSE(f->Finalizado());
    // Enter takes the typed amount as cash. Because 12,50 does not cover 42, it is recorded as a
    // partial payment, 29,50 stays due and the field remains open for the next tender.
    QTest::keyClick(f->edit_recebido, Qt::Key_Return);
    EXPECT_EQ(f->lb_lancado->text(), QStringLiteral("DINHEIRO R$ 12,50+"));
    EXPECT_EQ(f->p_falta->text(), QStringLiteral("FALTAM R$ 29,50  "));
    EXPECT_TRUE(f->edit_recebido->isEnabled());
    // Finished: every key but Enter is swallowed.
    QTest::keyClick(f.get(), Qt::Key_F4);
    ASSERT_TRUE(f->Finalizado());
    // The second tender took exactly the 29,50 that was due, so there is no change.
    EXPECT_EQ(f->edit_troco->text(), QStringLiteral("0,00"));
    // Esc abandons an unfinished closing, but this one is already stored, so the key must leave
    // the screen open; the Enter below is what closes it.
    QTest::keyClick(f.get(), Qt::Key_Escape);
    EXPECT_TRUE(f->isVisible());
    QTest::keyClick(f.get(), Qt::Key_Return);
    EXPECT_EQ(f->result(), QDialog::Accepted);
}

// Runs three closings against the cloud connection: a counter sale that must arrive, a failed one
// whose key must leave no rows there, and a pad closing. The pending queue must be empty after the
// failure and again at the end.
TEST_F(FechamentoBalcao, NuvemRecebeAVendaEPerdeATentativaQueFalhou) {
    ligarNuvem();
    // Dropping before creating gives the test exactly the columns listed here, whatever table was
    // there before.
    nuvem(QStringLiteral("DROP TABLE IF EXISTS produtos_vendidos"));
    nuvem(QStringLiteral("CREATE TABLE produtos_vendidos (NOME varchar(255), UNITARIO decimal(18,4), QUANTIDADE decimal(18,4), "
                         "TOTAL decimal(18,4), COMPLEMENTO varchar(255), CD_EMPRESA int, UNIDADE varchar(10), CODIGO varchar(20), "
                         "CD_PEDIDO int, CD_PEDIDO_COMANDA int, operador varchar(255), DATA_MOVIMENTO date, DATA date, "
                         "CD_DESC int) ENGINE=InnoDB"));
    for (const char *t : {"pdv_recebimento", "pdv", "pdv_descricao"}) nuvem(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(t)));
    nuvem(QStringLiteral("CREATE TABLE pdv_recebimento (cd_pedido int, fpagto varchar(255), bandeira varchar(255), valor decimal(18,4), "
                         "recebido decimal(18,4), DATA_MOVIMENTO date, cd_empresa int, operador varchar(255), cf int, cd_desc int, "
                         "cd_pedido_interno int) "
                         "ENGINE=InnoDB"));
    // These two tables have just their key columns. Their contents are not compared; the cloud
    // checks below read the sold products, the payments and the receipts.
    nuvem(QStringLiteral("CREATE TABLE pdv (cd_pedido int) ENGINE=InnoDB"));
    nuvem(QStringLiteral("CREATE TABLE pdv_descricao (cd_pedido int, cd_desc int) ENGINE=InnoDB"));
    // The sale lands in the cloud: sold products, payment and receipt.
    {
        auto f = balcao();
        QTest::keyClick(f.get(), Qt::Key_F1);
        ASSERT_TRUE(f->Finalizado());
    }
    // The cloud helper joins the selected columns with a pipe, and the expected sums have no
    // trailing zeros: 2|30 here, against 2|30.0000 for the same kind of query on the local
    // database.
    EXPECT_EQ(nuvem(QStringLiteral("SELECT count(*), sum(TOTAL) FROM produtos_vendidos WHERE CD_PEDIDO=1001")), QStringLiteral("2|30"));
    EXPECT_EQ(nuvem(QStringLiteral("SELECT fpagto, valor FROM pdv_recebimento WHERE cd_pedido=1001")), QStringLiteral("DINHEIRO|30"));
    EXPECT_EQ(nuvem(QStringLiteral("SELECT MODULO FROM recebimento WHERE CD_PEDIDO=1001")), QStringLiteral("PDV_COMANDA"));
    // A failed attempt leaves nothing of its key there, and the earlier sale alone.
    db.executar(QStringLiteral("insert into pdv_descricao_temp (ip, item, codigo, descricao, quantidade, unitario, total) values "
                               "('127.0.0.1', 1, '50', 'COXINHA', 6, 5, 30)"));
    emissor.falhar = true;
    {
        auto f = balcao(1);
        QTest::keyClick(f.get(), Qt::Key_F1);
        EXPECT_EQ(f->result(), QDialog::Rejected);
    }
    EXPECT_EQ(nuvem(QStringLiteral("SELECT count(*) FROM produtos_vendidos WHERE CD_PEDIDO=1002")), QStringLiteral("0"));
    EXPECT_EQ(nuvem(QStringLiteral("SELECT count(*) FROM pdv_recebimento WHERE cd_pedido=1002")), QStringLiteral("0"));
    // The removal must be limited to the failed key, 1002: both sold products of the earlier sale,
    // 1001, are still there.
    EXPECT_EQ(nuvem(QStringLiteral("SELECT count(*) FROM produtos_vendidos WHERE CD_PEDIDO=1001")), QStringLiteral("2"));
    // An empty queue shows that the cloud statements of the sale and of the removal are not left
    // waiting for a later replay.
    EXPECT_EQ(linha(QStringLiteral("select count(*) from sql_pendente")), QStringLiteral("0"));
    // The pad's sold products are mirrored under its key column.
    emissor.falhar = false;
    auto c = comanda();
    QTest::keyClick(c.get(), Qt::Key_F1);
    ASSERT_TRUE(c->Finalizado());
    // A pad's rows are looked up by CD_PEDIDO_COMANDA, not by the CD_PEDIDO that the counter sale
    // uses. The two items total 12 + 30 = 42.
    EXPECT_EQ(nuvem(QStringLiteral("SELECT count(*), sum(TOTAL) FROM produtos_vendidos WHERE CD_PEDIDO_COMANDA=601")),
              QStringLiteral("2|42"));
    EXPECT_EQ(linha(QStringLiteral("select count(*) from sql_pendente")), QStringLiteral("0"));
}

// The total is compared again at the moment of saving. Each block opens the screen first and only
// then adds a row worth 5, so the screen holds an old total: 42 against 47 for the pad, 30 against
// 35 for the counter.
TEST_F(FechamentoBalcao, ComandaOuBalcaoQueMudaDepoisDoTotalLidoNaoGrava) {
    // An item lands on the pad after its closing screen read the total.
    {
        auto f = comanda();
        db.executar(QStringLiteral("insert into comanda_descricao (cd_desc, cd_pedido, codigo, descricao, quantidade, unitario, total) "
                                   "values (33, 601, '20', 'SUCO', 1, 5, 5)"));
        QTest::keyClick(f.get(), Qt::Key_F1);
        EXPECT_EQ(f->result(), QDialog::Rejected);
        EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("A conta da comanda mudou desde que foi lida. Novo total: R$ 47,00\n"
                                                         "Feche a comanda de novo.")))
            << dialogosTeste().textos().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(linha(QStringLiteral("select aberto from comanda where cd_pedido = 601")), QStringLiteral("1"));
        // FECHAMENTOS_EM_CURSO must be empty as well: a refused closing gives up its reservation,
        // or the pad would stay marked as being closed and the new attempt the message asks for
        // could be blocked.
        for (const char *t : {"comanda_recebimento", "recebimento", "FECHAMENTOS_EM_CURSO"})
            EXPECT_EQ(linha(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))), QStringLiteral("0")) << t;
        EXPECT_EQ(linha(QStringLiteral("select count(*) from produtos_vendidos where cd_pedido_comanda = 601")), QStringLiteral("0"));
    }
    // The same for this workstation's counter buffer.
    {
        // Messages from the pad's block are dropped so that the check below can be met only by
        // what the counter closing says.
        dialogosTeste().limpar();
        auto f = balcao();
        db.executar(QStringLiteral("insert into pdv_descricao_temp (ip, item, codigo, descricao, quantidade, unitario, total, obs) values "
                                   "('127.0.0.1', 3, '50', 'COXINHA', 1, 5, 5, '')"));
        QTest::keyClick(f.get(), Qt::Key_F1);
        EXPECT_EQ(f->result(), QDialog::Rejected);
        EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("1 - Os itens da venda mudaram desde que o total foi lido. Novo total: R$ 35,00\n"
                                                         "Feche a venda de novo.")))
            << dialogosTeste().textos().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(linha(QStringLiteral("select count(*) from pdv")), QStringLiteral("0"));
        // The refusal keeps the buffer complete: the two seeded items and the late one are there
        // to be closed with the new total.
        EXPECT_EQ(linha(QStringLiteral("select count(*) from pdv_descricao_temp where ip = '127.0.0.1'")), QStringLiteral("3"));
    }
}

// While another workstation holds the reservation for pad 601, this one may not close the pad,
// clean up its receivables or launch an item on it.
TEST_F(FechamentoBalcao, ComandaEmFechamentoEmOutraEstacaoNaoFechaNemTiraSuasNotas) {
    reservarParaOutraEstacao(QStringLiteral("COMANDA"), kComanda);
    // This receivable carries the very key that the screen below is opened with. The order key
    // alone cannot tell whose it is; the reservation held by the other workstation is what must
    // protect it.
    db.executar(QStringLiteral("insert into contas_receber (cd_creceber, cd_pedido_comanda) values (71, 601)"));
    {
        auto f = comanda();
        QTest::keyClick(f.get(), Qt::Key_F1);
        EXPECT_EQ(f->result(), QDialog::Rejected);
        EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("COMANDA em fechamento em outra estação.")));
    }
    EXPECT_EQ(linha(QStringLiteral("select aberto from comanda where cd_pedido = 601")), QStringLiteral("1"));
    for (const char *t : {"comanda_recebimento", "recebimento"})
        EXPECT_EQ(linha(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))), QStringLiteral("0")) << t;
    EXPECT_EQ(linha(QStringLiteral("select count(*) from produtos_vendidos where cd_pedido_comanda = 601")), QStringLiteral("0"));
    // The other workstation's receivable stays, also through Esc.
    EXPECT_EQ(linha(QStringLiteral("select count(*) from contas_receber")), QStringLiteral("1"));
    {
        // In the earlier Esc test a receivable under 601 was removed. Here the same key press must
        // leave it, because the pad is reserved elsewhere.
        auto f = comanda();
        QTest::keyClick(f.get(), Qt::Key_Escape);
    }
    EXPECT_EQ(linha(QStringLiteral("select count(*) from contas_receber")), QStringLiteral("1"));
    // A launch on the pad is refused too.
    TLancamentoComanda l;
    l.comanda = QStringLiteral("21");
    l.codigo = QStringLiteral("10");
    l.quantidade = QStringLiteral("1");
    l.unitario = QStringLiteral("30,00");
    l.imprimir = false;
    db.executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, venda, estoque) values (1, '000010', 'X-BURGER', 30, 10)"));
    // The launch is given 21 and 10, while the rows now hold 021 and 000010. Seeding the padded
    // forms lets the launch find both pad and product, so that the refusal comes from the
    // reservation and not from a failed search.
    db.executar(QStringLiteral("update comanda set numero = '021' where cd_pedido = 601"));
    const TResultadoComanda r = Lancar_Item_Comanda(l);
    EXPECT_FALSE(r.lancado);
    EXPECT_EQ(r.mensagem, QStringLiteral("COMANDA em fechamento em outra estação."));
    // The count is still that of the two seeded items, so the refused launch added no row.
    EXPECT_EQ(linha(QStringLiteral("select count(*) from comanda_descricao")), QStringLiteral("2"));
}

// Covers both ways of recovering from an abandoned closing: the startup cleanup, and a new closing
// that meets the leftovers before any cleanup has run.
TEST_F(FechamentoBalcao, ComandaAbandonadaNoMeioELimpaNaPartida) {
    // A workstation died between the pad's two units: its sold products and payments on the open pad.
    reservaAbandonada(QStringLiteral("COMANDA"), kComanda);
    db.executar(QStringLiteral("insert into produtos_vendidos (cd_desc, cd_pedido_comanda, codigo, total) values (960, 601, '10', 30)"));
    db.executar(QStringLiteral("insert into comanda_recebimento (cd_desc, cd_pedido, fpagto, valor, recebido) values (961, 601, 'PIX', 42, 42)"));
    // The return value counts the pads cleaned, one here. The second call further down returns 0,
    // so running the cleanup again does no harm.
    EXPECT_EQ(Limpar_Comandas_Abandonadas(), 1);
    for (const char *t : {"comanda_recebimento", "FECHAMENTOS_EM_CURSO"})
        EXPECT_EQ(linha(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))), QStringLiteral("0")) << t;
    EXPECT_EQ(linha(QStringLiteral("select count(*) from produtos_vendidos where cd_pedido_comanda = 601")), QStringLiteral("0"));
    EXPECT_EQ(linha(QStringLiteral("select count(*) from produtos_vendidos where cd_pedido = 501")), QStringLiteral("1")) << "another sale's";
    // The pad itself is not closed or removed by the cleanup; it stays open with its items so that
    // it can be closed normally.
    EXPECT_EQ(linha(QStringLiteral("select aberto from comanda where cd_pedido = 601")), QStringLiteral("1"));
    EXPECT_EQ(Limpar_Comandas_Abandonadas(), 0);
    // And a closing after the same kind of death starts clean by itself.
    reservaAbandonada(QStringLiteral("COMANDA"), kComanda);
    db.executar(QStringLiteral("insert into produtos_vendidos (cd_desc, cd_pedido_comanda, codigo, total) values (962, 601, '10', 30)"));
    auto f = comanda();
    QTest::keyClick(f.get(), Qt::Key_F1);
    ASSERT_TRUE(f->Finalizado()) << dialogosTeste().textos().join(QLatin1Char('\n')).toStdString();
    // The leftover row 962 must be removed before the new rows are written. If it stayed, the
    // result would be 3 rows and 30 + 42 = 72 instead of 2 and 42.
    EXPECT_EQ(linha(QStringLiteral("select count(*) || '|' || sum(total) from produtos_vendidos where cd_pedido_comanda = 601")),
              QStringLiteral("2|42.0000"));
    EXPECT_EQ(linha(QStringLiteral("select count(*) from FECHAMENTOS_EM_CURSO")), QStringLiteral("0"));
}

TEST_F(FechamentoBalcao, PixIdentificaComandaEBalcaoPeloProvisorio) {
    db.b().pasta().definir(QStringLiteral("PIX_CHAVE"), QStringLiteral("loja@exemplo.com.br"));
    db.b().pasta().definir(QStringLiteral("PIX_BENEFICIARIO"), QStringLiteral("Loja Exemplo"));
    db.b().pasta().definir(QStringLiteral("PIX_CIDADE"), QStringLiteral("Santos"));
    // Presses F4, answers the QR code dialog and returns the text it showed. The handler is set
    // before the key press, and if the dialog did not open the text would be empty and the
    // identifier checks would fail.
    const auto pix = [](TFormFechamentoBalcao &f, bool aceitar) {
        auto texto = std::make_shared<QString>();
        Quando_Abrir<Tform_qrcode_pix>([texto, aceitar](Tform_qrcode_pix &q) {
            *texto = q.Memo1->toPlainText();
            aceitar ? q.accept() : q.reject();
        });
        QTest::keyClick(&f, Qt::Key_F4);
        return *texto;
    };
    // Refused: nothing recorded, the amount open for another tender.
    auto c = comanda();
    const QString recusado = pix(*c, false);
    // The pad's real key is part of the identifier, since the pad exists before it is paid.
    EXPECT_TRUE(recusado.contains(QStringLiteral("COMANDA601"))) << recusado.toStdString();
    // Refusing must leave no payment line behind, or the amount would count as paid although the
    // Pix was not accepted.
    EXPECT_TRUE(c->Pagamento().Linhas().empty());
    EXPECT_TRUE(c->edit_recebido->isEnabled());
    // The counter sale has no key yet: the placeholder's digits.
    auto b = balcao();
    const QString aceito = pix(*b, true);
    // The placeholder is -777, and the identifier carries its digits without the sign. The sale
    // gets its number, 1001, in the closing that follows the acceptance.
    EXPECT_TRUE(aceito.contains(QStringLiteral("BALCPED777"))) << aceito.toStdString();
    ASSERT_TRUE(b->Finalizado());
    EXPECT_EQ(linha(QStringLiteral("select trim(fpagto) from pdv_recebimento where cd_pedido = 1001")), QStringLiteral("PIX"));
}

namespace {

// The spread of brightness over a label's pixels: its text against its background.
int contraste(QWidget &w) {
    const QImage img = w.grab().toImage();
    // The starting values are the opposite extremes, so the first pixel replaces both. An image
    // without pixels would give 0 - 255 = -255 and fail the check instead of passing it.
    int menor = 255, maior = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            // Reduces the pixel to a brightness from 0 to 255. Text at 230 on a background at 40
            // gives a spread of 190, while text in the colour of its background gives about 0.
            const int l = qGray(img.pixel(x, y));
            menor = std::min(menor, l);
            maior = std::max(maior, l);
        }
    return maior - menor;
}

} // namespace

// Opened by the counter screen (dark blue dialogs), the closings' captions and key labels stand
// out from their background.
TEST_F(FechamentoBalcao, TextosLegiveisSobreATelaEscuraDoBalcao) {
    // Passed as parent to both closings, so they open under the dark counter screen. It is
    // declared outside the loop because it has to outlive them; a closing is destroyed at the end
    // of its pass and detaches itself from the parent.
    auto tela = std::make_unique<Tform_pdv_comanda>();
    for (const bool pdv : {true, false}) {
        SCOPED_TRACE(pdv ? "balcão" : "comanda");
        std::unique_ptr<TFormFechamentoBalcao> f;
        if (pdv) f = std::make_unique<Tform_pdv_comanda_fim>(tela.get());
        else f = std::make_unique<Tform_comanda_restaurante_fim>(tela.get());
        // The pad's total would be 42, but no payment is made here, so the same 30 can serve both
        // screens.
        f->Preparar(R("30"), QStringLiteral("PAULO"), 2, 0);
        f->show();
        int vistos = 0;
        for (QLabel *l : f->findChildren<QLabel *>()) {
            // Hidden and blank labels have no text to measure, and p_falta is left out by name, so
            // its contrast is not covered by this test.
            if (!l->isVisible() || l->text().trimmed().isEmpty() || l == f->p_falta) continue;
            ++vistos;
            EXPECT_GT(contraste(*l), 100) << l->text().toStdString();
        }
        // Guards against an empty pass: if the labels were hidden or not found, the loop would
        // check nothing and still succeed.
        EXPECT_GE(vistos, 5);
        f->reject();
    }
}
