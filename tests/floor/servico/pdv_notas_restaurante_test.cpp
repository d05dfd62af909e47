// The order-pad sales list: reprint of a receipt, cancellation without a coupon (permission "4.1.",
// the confirmation, the whole undo by the pad key, history rows included, the kitchen rows of the
// pad and the stock), the NFC-e cancellation through the fake SEFAZ (sequence 1, SEQ left at 2,
// the undo after the confirmation) and the SAT cancellation through the emulator, whose refusal
// keeps the sale and its kitchen rows whole.

#include "fiscal_issuing/apoio_contingencia.h"
#include "fiscal_issuing/apoio_sat.h"

#include "fiscal_issuing/administration/unit_ret_sefaz.h"
#include "floor/unit_pdv_notas_restaurante.h"
#include "shell/operadores/unit_senha.h"
#include "shell/operadores/usuarios.h"
#include "support/dialogos_teste.h"
#include "support/janelas_teste.h"

#include <QTableWidget>
#include <QTest>

using namespace apoio_contingencia;

namespace {

void operadorCancela() {
    TDadosOperador d;
    d.nome = QStringLiteral("Gerente");
    d.senha = QStringLiteral("41");
    d.codigos << QStringLiteral("4.1.");
    ASSERT_TRUE(Gravar_Operador(d).has_value());
}

void senha(const char *s) {
    Quando_Abrir<Tform_senha>([s](Tform_senha &p) {
        p.espera_ms = 0;
        QTest::keyClicks(p.edit_senha, QString::fromLatin1(s));
        QTest::keyClick(p.edit_senha, Qt::Key_Return);
    });
}

// Pad 005 sold (key `pedido`): 2 ESFIHA, its money and sold items by the pad key (and two rows of
// another sale), its kitchen rows and a table's row under the same number.
void padVendido(BancoTeste &b, qint64 pedido) {
    b.executar(QStringLiteral("insert into comanda (cd_pedido, numero, data, subtotal, total, cancelado, aberto) "
                              "values (%1, '005', current_date, 10, 10, 0, 0)")
                   .arg(pedido));
    b.executar(QStringLiteral("insert into comanda_descricao (cd_desc, cd_pedido, codigo, descricao, quantidade, unitario, total) "
                              "values (%1, %2, '10', 'ESFIHA', 2, 5, 10)")
                   .arg(pedido * 10)
                   .arg(pedido));
    for (const char *t : {"contas_receber", "RECEBIMENTO", "RECEBIMENTO_MOV", "produtos_vendidos", "produtos_vendidos_mov"}) {
        b.executar(QStringLiteral("insert into %1 (cd_pedido_comanda) values (%2)").arg(QLatin1String(t)).arg(pedido));
        b.executar(QStringLiteral("insert into %1 (cd_pedido_comanda) values (999)").arg(QLatin1String(t)));
    }
    b.executar(QStringLiteral("insert into monitor_producao (numero, modulo) values ('005', 'COMANDA')"));
    b.executar(QStringLiteral("insert into monitor_producao (numero, modulo) values ('005', 'MESA')"));
}

QString ligados(BancoTeste &b, qint64 pedido) {
    QStringList r;
    for (const char *t : {"contas_receber", "RECEBIMENTO", "RECEBIMENTO_MOV", "produtos_vendidos", "produtos_vendidos_mov"})
        r << b.valor(QStringLiteral("select count(*) from %1 where cd_pedido_comanda = %2").arg(QLatin1String(t)).arg(pedido));
    r << b.valor(QStringLiteral("select count(*) from monitor_producao where numero = '005' and modulo = 'COMANDA'"));
    r << b.valor(QStringLiteral("select count(*) from monitor_producao"));
    r << b.valor(QStringLiteral("select cast(estoque as integer) from produtos where codigo = '10'"));
    r << b.valor(QStringLiteral("select cancelado || '|' || coalesce(nfce_cancelado, 0) from comanda where cd_pedido = %1").arg(pedido));
    return r.join(QLatin1Char(','));
}

class PdvNotasRestaurante : public ContingenciaBase {
protected:
    std::unique_ptr<Tform_pdv_notas_restaurante> f;
    QString justificativa = QStringLiteral("Cliente desistiu da compra");

    void SetUp() override {
        ASSERT_TRUE(CupsTeste::instancia().ativo()) << CupsTeste::instancia().erro().toStdString();
        ContingenciaBase::SetUp();
        operadorCancela();
        padVendido(banco, 700);
        dialogosTeste().limpar();
    }
    void TearDown() override {
        f.reset();
        ContingenciaBase::TearDown();
    }
    void abrir() {
        f = std::make_unique<Tform_pdv_notas_restaurante>();
        f->Pedir_Justificativa = [this](QString *t) {
            *t = justificativa;
            return true;
        };
        f->show();
    }
};

TEST_F(PdvNotasRestaurante, CancelamentoSemCupomPedePermissaoEConfirmacaoEDesfazTudo) {
    banco.executar(QStringLiteral("insert into comanda (cd_pedido, numero, cancelado) values (701, '006', 1)"));
    abrir();
    ASSERT_EQ(f->DBGrid1->rowCount(), 1);  // the cancelled one is not listed
    EXPECT_EQ(f->DBGrid1->item(0, 2)->text(), QStringLiteral("005"));
    EXPECT_EQ(f->DBGrid1->item(0, 5)->text(), QStringLiteral("10,00"));
    const QString antes = ligados(banco, 700);
    EXPECT_EQ(antes, QStringLiteral("1,1,1,1,1,1,2,20,0|0"));
    // Permission refused: nothing asked further.
    Quando_Abrir<Tform_senha>([](Tform_senha &p) { QTest::keyClick(&p, Qt::Key_Escape); });
    f->Panel6->click();
    EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("Confirma o cancelamento da nota?")));
    // Not confirmed.
    senha("41");
    dialogosTeste().responder(false);
    f->Panel6->click();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Confirma o cancelamento da nota?")));
    EXPECT_EQ(ligados(banco, 700), antes);
    // Confirmed: the whole sale undone; the other sale's rows and the table's kitchen row stay.
    senha("41");
    dialogosTeste().responder(true);
    f->Panel6->click();
    EXPECT_EQ(ligados(banco, 700), QStringLiteral("0,0,0,0,0,0,1,22,1|0"));
    for (const char *t : {"contas_receber", "RECEBIMENTO", "RECEBIMENTO_MOV", "produtos_vendidos", "produtos_vendidos_mov"})
        EXPECT_EQ(banco.valor(QStringLiteral("select count(*) from %1 where cd_pedido_comanda = 999").arg(QLatin1String(t))),
                  QStringLiteral("1"));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Nota cancelada.")));
    EXPECT_EQ(f->DBGrid1->rowCount(), 0);
    EXPECT_TRUE(a->sefaz.Mensagens(Servico::Evento).empty());
}

// Two workstations show the same sale: the one whose list is older finds it cancelled and
// undoes nothing a second time (stock back once).
TEST_F(PdvNotasRestaurante, CancelamentoPelaListaAntigaDeOutraEstacaoNaoDesfazDuasVezes) {
    abrir();
    Tform_pdv_notas_restaurante outra;
    outra.show();
    ASSERT_EQ(outra.DBGrid1->rowCount(), 1);
    senha("41");
    dialogosTeste().responder(true);
    f->Panel6->click();
    const QString depois = ligados(banco, 700);
    EXPECT_EQ(depois, QStringLiteral("0,0,0,0,0,0,1,22,1|0"));
    dialogosTeste().limpar();
    senha("41");
    dialogosTeste().responder(true);
    outra.DBGrid1->selectRow(0);
    outra.Panel6->click();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Esta venda já foi cancelada em outra estação.")))
        << dialogosTeste().textos().join('\n').toStdString();
    EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("Nota cancelada.")));
    EXPECT_EQ(ligados(banco, 700), depois);
}

// The pad's NFC-e (a note issued for real, kept on the pad's row): the first cancellation sends
// sequence 1 and leaves SEQ at 2; confirmed, the sale is undone.
TEST_F(PdvNotasRestaurante, CancelamentoNFCeConfirmado) {
    venda(1);
    a->emOperacao();
    const std::string chave = Chave(100, 20000001);
    a->sefaz.Responder(Servico::Autorizacao, Protocolo(chave));
    ASSERT_EQ(a->emitir(1), QString());
    Executar_Comando(QStringLiteral("update comanda set nfce = 100, xml = (select xml from pdv where cd_pedido = 1) where cd_pedido = 700"));
    a->sefaz.Responder(Servico::Evento, RetEvento(chave, 135, "Evento registrado e vinculado a NF-e"));
    abrir();
    ASSERT_TRUE(f->Selecionar(700));
    senha("41");
    dialogosTeste().responder(true);
    int status = -1;
    Quando_Abrir<Tform_ret_sefaz>([&status](Tform_ret_sefaz &d) {
        status = d.Label1->text().toInt();
        d.Button1->click();
    });
    f->Panel6->click();
    EXPECT_EQ(status, 135);
    ASSERT_EQ(a->sefaz.Mensagens(Servico::Evento).size(), 1u);
    EXPECT_NE(a->sefaz.Mensagens(Servico::Evento)[0].find("<nSeqEvento>1</nSeqEvento>"), std::string::npos);
    EXPECT_EQ(valor(QStringLiteral("select SEQ from comanda where cd_pedido = 700")), QStringLiteral("2"));
    EXPECT_EQ(ligados(banco, 700), QStringLiteral("0,0,0,0,0,0,1,22,1|1"));
    EXPECT_TRUE(blob(QStringLiteral("select XML_CANCELAMENTO from comanda where cd_pedido = 700")).contains("<cStat>135</cStat>"));
    EXPECT_TRUE(Arquivo(QStringLiteral("NFe_NFC-e/VelkaroFood/Cancelados/CANC_NFCe_100.xml")).contains(QStringLiteral("135")));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Nota cancelada.")));
}

// Not confirmed by the operator: nothing is undone, the kitchen rows included; SEQ stays raised.
TEST_F(PdvNotasRestaurante, CancelamentoNFCeNaoConfirmadoGuardaAVenda) {
    venda(1);
    a->emOperacao();
    const std::string chave = Chave(100, 20000001);
    a->sefaz.Responder(Servico::Autorizacao, Protocolo(chave));
    ASSERT_EQ(a->emitir(1), QString());
    Executar_Comando(QStringLiteral("update comanda set nfce = 100, xml = (select xml from pdv where cd_pedido = 1) where cd_pedido = 700"));
    const QString antes = ligados(banco, 700);
    a->sefaz.Responder(Servico::Evento, RetEvento(chave, 573, "Rejeicao: Duplicidade de evento"));
    abrir();
    ASSERT_TRUE(f->Selecionar(700));
    senha("41");
    dialogosTeste().responder(true);
    Quando_Abrir<Tform_ret_sefaz>([](Tform_ret_sefaz &d) { QTest::keyClick(&d, Qt::Key_Escape); });
    f->Panel6->click();
    EXPECT_EQ(ligados(banco, 700), antes);
    EXPECT_EQ(valor(QStringLiteral("select SEQ from comanda where cd_pedido = 700")), QStringLiteral("2"));
    EXPECT_EQ(f->DBGrid1->rowCount(), 1);
}

// ---------------------------------------------------------------- SAT

class PdvNotasRestauranteSat : public ::testing::Test {
protected:
    BancoTeste banco;
    std::unique_ptr<apoio_sat::AmbienteSAT> a;
    std::unique_ptr<Tform_pdv_notas_restaurante> f;

    void SetUp() override {
        ASSERT_TRUE(CupsTeste::instancia().ativo());
        ASSERT_TRUE(Criar_Campos_Novos(TContextoUpgrade{QStringLiteral("caixa1"), {}, {}}).falhas.isEmpty());
        a = std::make_unique<apoio_sat::AmbienteSAT>();
        ASSERT_TRUE(a->pronto);
        Variaveis().empresa.SAT_Ativado = true;
        apoio_emissao::Ini(kIni_SAT_PREVIEW, QStringLiteral("0"));
        banco.executar(QStringLiteral("insert into produtos (codigo, nome, tipo, ncm, cst, cfop, unidade, estoque) values ('10', "
                                      "'ESFIHA', 'Produto', '21069090', '060', '5405', 'UN', 20)"));
        // A counter sale issued through the emulator lends its CF-e to pad 005.
        banco.executar(QStringLiteral("insert into pdv (cd_pedido, cd_pedido_interno, data, sub_total, total, cancelado) values (1, 1, "
                                      "current_date, 10, 10, 0)"));
        banco.executar(QStringLiteral("insert into pdv_descricao (cd_desc, cd_pedido, codigo, descricao, quantidade, unitario, total) "
                                      "values (1, 1, '10', 'ESFIHA', 2, 5, 10)"));
        banco.executar(QStringLiteral("insert into pdv_recebimento (cd_desc, cd_pedido, fpagto, valor, recebido) values (1, 1, "
                                      "'DINHEIRO', 10, 10)"));
        Emissao().Modulo_Venda = QStringLiteral("PDV");
        // The sale's own extract is not printed: every PDF of a test is the cancellation's.
        apoio_emissao::Ini(kIni_SAT_IMPRESSORA, QStringLiteral("Nenhuma"));
        ASSERT_EQ(a->emitir(1), QString());
        apoio_emissao::Ini(kIni_SAT_IMPRESSORA, CupsTeste::instancia().fila());
        padVendido(banco, 700);
        Executar_Comando(QStringLiteral("update comanda set nfce = (select nfce from pdv where cd_pedido = 1), "
                                        "xml = (select xml from pdv where cd_pedido = 1) where cd_pedido = 700"));
        operadorCancela();
        dialogosTeste().limpar();
        f = std::make_unique<Tform_pdv_notas_restaurante>();
        f->show();
        ASSERT_TRUE(f->Selecionar(700));
    }
    void TearDown() override {
        f.reset();
        a.reset();
    }
};

TEST_F(PdvNotasRestauranteSat, RecusaDoSatGuardaAsLinhasDoMonitor) {
    const QString antes = ligados(banco, 700);
    a->controle("recusar=1");
    senha("41");
    dialogosTeste().responder(true);
    f->Panel6->click();
    // The device's code and message, not the raw reply line of the SAT log.
    EXPECT_TRUE(dialogosTeste().textos().contains(
        QStringLiteral("CF-e SAT NÃO CANCELADO. O SAT respondeu 7099: Emulador SAT: comando recusado pelo arquivo de controle")))
        << dialogosTeste().textos().join('|').toStdString();
    EXPECT_EQ(ligados(banco, 700), antes);
    EXPECT_EQ(banco.valor(QStringLiteral("select count(*) from monitor_producao where modulo = 'COMANDA'")), QStringLiteral("1"));
}

TEST_F(PdvNotasRestauranteSat, CancelamentoDesfazAVendaEImprimeOExtrato) {
    CupsTeste &cups = CupsTeste::instancia();
    const QStringList antes = cups.pdfs();
    senha("41");
    dialogosTeste().responder(true);
    f->Panel6->click();
    const QString pdf = cups.aguardarNovoPdf(antes);
    ASSERT_FALSE(pdf.isEmpty()) << dialogosTeste().textos().join('|').toStdString();
    EXPECT_TRUE(Texto_Do_Pdf(pdf).contains(QStringLiteral("CANCELAMENTO"), Qt::CaseInsensitive));
    EXPECT_EQ(ligados(banco, 700), QStringLiteral("0,0,0,0,0,0,1,22,1|1"));
    EXPECT_TRUE(Abrir_Consulta(QStringLiteral("select XML_CANCELAMENTO from comanda where cd_pedido = 700"))->Fields(0).AsBytes().contains(
        "<CFeCanc>"));
    EXPECT_EQ(f->DBGrid1->rowCount(), 0);
}

} // namespace
