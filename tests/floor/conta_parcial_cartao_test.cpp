// A table paid in part and then closed with a discount, all through the map's windows (F10's
// partial payments screen, F9's closing screen with its discount dialog): the table's row keeps
// the partial payment inside DESCONTO, and the bill, printed to the CUPS PDF queue and read back,
// shows the partial payment on its own line and the discount as what was given. And F2 on the
// closing with no card registered: the chooser says where cards are registered at once, and the
// closing stays unpaid.

#include "floor/apoio_fechamento.h"

#include "floor/telas.h"
#include "floor/unit_mesas.h"
#include "floor/unit_pagto_parcial.h"
#include "printing/saida_texto.h"
#include "sales/salao.h"
#include "sales/unit_cartoes_credito_debito.h"
#include "sales/unit_desconto.h"
#include "sales/unit_selecionar_cartao.h"
#include "shell/operadores/usuarios.h"
#include "support/cups_teste.h"
#include "support/dialogos_teste.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QTest>

namespace {

class ContaParcialCartao : public FechamentoTeste {
protected:
    void SetUp() override {
        FechamentoTeste::SetUp();
        db.executar(QStringLiteral("delete from produtos_vendidos"));
        db.executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, estoque, venda, cobrar_taxa_servico) "
                                   "values (1, '10', 'X-BURGER', 10, 30, 1)"));
        for (const char *i : {"(1001, 501, '10', 'X-BURGER', 2, 30, 60, 6, '', 0)", "(1002, 501, '999991', 'COUVERT', 2, 10, 20, 0, '', 0)"})
            db.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, total, "
                                       "tx_servico, obs, pago) values %1")
                            .arg(QLatin1String(i)));
        db.executar(QStringLiteral("update mesas set status = 'ABERTO' where cd_pedido = 501"));
        ASSERT_NO_FATAL_FAILURE(entrarComoSupervisora());
        // No fiscal document: the closing prints the bill.
        db.b().pasta().definir(QStringLiteral("HABILITAR_MODULO_NFE"), QStringLiteral("1"));
        db.b().pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("IMP"));
        db.b().pasta().definir(QStringLiteral("porta_imp_caixa"), QStringLiteral("SEM_IMPRESSORA_TESTE"));
        Reiniciar_Salao();
        dialogosTeste().limpar();
        mapa = Form_Mesas();
        mapa->show();
        mapa->Combo_Mesa->setEditText(QStringLiteral("12"));
        mapa->Combo_MesaExit();
    }
    void TearDown() override {
        Reiniciar_Salao();
        FechamentoTeste::TearDown();
    }
    QString mesa() {
        return valor(QStringLiteral("select trim(status) || '|' || cast(subtotal as numeric(9,2)) || '|' || cast(taxa as numeric(9,2)) || '|' || "
                                    "cast(desconto as numeric(9,2)) || '|' || cast(acrescimo as numeric(9,2)) || '|' || "
                                    "cast(total as numeric(9,2)) from mesas where cd_pedido = 501"));
    }
    Tform_mesas *mapa = nullptr;
};

// 60,00 of burgers, 6,00 of service and 20,00 of cover (86,00): 30,43 paid in part with F10, then
// 5,32 off at the closing and the rest, 50,25, in cash.
TEST_F(ContaParcialCartao, ContaFechadaMostraParcialEDescontoCadaUmNaSuaLinha) {
    CupsTeste &cups = CupsTeste::instancia();
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    db.b().pasta().definir(QStringLiteral("porta_imp_caixa"), cups.fila());

    auto parcial = Quando_Abrir<Tform_pagto_parcial>([](Tform_pagto_parcial &p) {
        p.combo_mesa->setFocus();
        QTest::keyClicks(p.combo_mesa, QStringLiteral("12"));
        QTest::keyClick(p.combo_mesa, Qt::Key_Return);
        p.edit_valor->setFocus();
        p.edit_valor->selectAll();
        QTest::keyClicks(p.edit_valor, QStringLiteral("30,43"));
        QTest::keyClick(p.edit_valor, Qt::Key_F2);
        QTest::keyClick(&p, Qt::Key_Escape);
    });
    QTest::keyClick(mapa->edit_Codigo, Qt::Key_F10);
    EXPECT_TRUE(parcial.usado());
    ASSERT_EQ(valor(QStringLiteral("select cast(sum(valor) as numeric(9,2)) from pagto_parcial where cd_pedido = 501")),
              QStringLiteral("30.43"))
        << dialogosTeste().textos().join(QLatin1Char('|')).toStdString();

    const QStringList antes = cups.pdfs();
    auto fechamento = Quando_Abrir<Tform_mesas_fim>([](Tform_mesas_fim &f) {
        Quando_Abrir<Tform_desconto>([](Tform_desconto &d) {
            // The amount box as the operator leaves it typed; its Enter confirms.
            d.edit_desconto_real->setFocus();
            d.edit_desconto_real->setText(QStringLiteral("5,32"));
            QTest::keyClick(d.edit_desconto_real, Qt::Key_Return);
            EXPECT_FALSE(d.isVisible()) << dialogosTeste().textos().join(QLatin1Char('|')).toStdString();
            if (d.isVisible()) d.reject();
        });
        f.bt_descontoClick();
        QTest::keyClick(&f, Qt::Key_F1);
        QTest::keyClick(&f, Qt::Key_Return);
    });
    QTest::keyClick(mapa->edit_Codigo, Qt::Key_F9);
    EXPECT_TRUE(fechamento.usado());
    // The column keeps what the closing always stored: the partial payment and the discount.
    EXPECT_EQ(mesa(), QStringLiteral("FECHADO|80.00|6.00|35.75|0.00|50.25")) << dialogosTeste().textos().join(QLatin1Char('|')).toStdString();

    const QString pdf = cups.aguardarNovoPdf(antes);
    ASSERT_FALSE(pdf.isEmpty());
    QStringList linhas;
    for (const QString &l : Texto_Do_Pdf(pdf, true).split(QLatin1Char('\n'))) linhas << l.simplified();
    for (const char *l : {"Sub.Total R$ 60,00", "Taxa Serviço R$ 6,00", "Desconto R$ 5,32", "Acréscimo R$ 0,00", "Couvert R$ 20,00",
                          "Pagamento Parcial R$ 30,43", "Valor Total R$ 50,25", "DINHEIRO R$ 50,25", "DINHEIRO R$ 30,43"})
        EXPECT_TRUE(linhas.contains(QString::fromUtf8(l))) << l << "\n" << linhas.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(linhas.contains(QStringLiteral("Desconto R$ 35,75"))) << linhas.join(QLatin1Char('\n')).toStdString();
}

// F2 with no card registered: the message of the counter's closing at once, the register opened
// (and left without a card), the chooser closed without a card; the closing still owes it all.
TEST_F(ContaParcialCartao, F2SemCartaoCadastradoDizOndeCadastrar) {
    ASSERT_EQ(valor(QStringLiteral("select count(*) from cadastro_cartoes")), QStringLiteral("0"));
    // The chooser may close itself between two looks of the handlers below (the register's
    // handler can answer first on a busy machine): its showing is seen where it happens.
    struct VigiaEscolha : QObject {
        bool mostrada = false;
        bool eventFilter(QObject *o, QEvent *e) override {
            if (e->type() == QEvent::Show && dynamic_cast<Tform_selecionar_cartao *>(o)) mostrada = true;
            return false;
        }
    } vigia;
    qApp->installEventFilter(&vigia);
    bool escolhaAberta = false;
    QString falta, faltaDepois;
    auto fechamento = Quando_Abrir<Tform_mesas_fim>([&](Tform_mesas_fim &f) {
        falta = f.p_falta->text();
        auto cadastro = Quando_Abrir<Tform_cartoes_credito_debito>([](Tform_cartoes_credito_debito &c) { c.reject(); });
        // The chooser speaks up on its own; should it not, it is left with Esc, as the operator did.
        auto escolha = Quando_Abrir<Tform_selecionar_cartao>(
            [&](Tform_selecionar_cartao &c) {
                escolhaAberta = true;
                const QDeadlineTimer prazo(10000);
                while (c.isVisible() && !dialogosTeste().disse(kMsgCadastreCartao) && !prazo.hasExpired()) QTest::qWait(10);
                if (c.isVisible() && !dialogosTeste().disse(kMsgCadastreCartao)) QTest::keyClick(&c, Qt::Key_Escape);
            },
            UsoTratador::Opcional);
        QTest::keyClick(&f, Qt::Key_F2);
        faltaDepois = f.p_falta->text();
        EXPECT_TRUE(f.Pagamento().Linhas().empty());
        // F2 is there for the next try, once a card is registered.
        EXPECT_TRUE(f.bt_credito->isEnabled());
        EXPECT_TRUE(cadastro.usado());
        QTest::keyClick(&f, Qt::Key_Escape);
    });
    QTest::keyClick(mapa->edit_Codigo, Qt::Key_F9);
    EXPECT_TRUE(fechamento.usado());
    qApp->removeEventFilter(&vigia);
    EXPECT_TRUE(vigia.mostrada || escolhaAberta);
    EXPECT_TRUE(dialogosTeste().disse(kMsgCadastreCartao)) << dialogosTeste().textos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(dialogosTeste().tituloDe(kMsgCadastreCartao), QStringLiteral("ATENÇÃO"));
    EXPECT_EQ(faltaDepois, falta);
    // Nothing paid, the table open.
    EXPECT_EQ(valor(QStringLiteral("select trim(status) from mesas where cd_pedido = 501")), QStringLiteral("ABERTO"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from mesas_recebimento where cd_pedido = 501")), QStringLiteral("0"));
}

} // namespace
