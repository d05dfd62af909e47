// The tender engine's discount, surcharge and charge toggles; the discount and surcharge dialogs;
// the card register and chooser; the road of a table from its closing to the cash totals.

#include "floor/apoio_fechamento.h"

#include "cash_finance/recebimentos.h"
#include "sales/cartoes.h"
#include "sales/pagamento.h"
#include "sales/salao.h"
#include "sales/unit_cartoes_credito_debito.h"
#include "sales/unit_desconto.h"
#include "sales/unit_selecionar_cartao.h"
#include "shell/controles/unit_teclado_alfa.h"
#include "shell/comum/canais_dialogos.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <map>

namespace {

Currency M(const char *t) { return Currency::parse(t).value(); }

struct CasoAjuste {
    const char *nome;
    std::function<void(TPagamento &)> passos;
    const char *devido;
};

TEST(PagamentoMotor, DescontoAcrescimoServicoECouvert) {
    // Sub-total 80,00 (a 10,00 cover inside it), service 8,00: base 88,00.
    const CasoAjuste casos[] = {
        {"desconto sobre a base", [](TPagamento &p) { p.Aplicar_Desconto(M("8")); }, "80,00"},
        {"segundo desconto substitui", [](TPagamento &p) { p.Aplicar_Desconto(M("8")); p.Aplicar_Desconto(M("3")); }, "85,00"},
        {"acréscimo substitui desconto", [](TPagamento &p) { p.Aplicar_Desconto(M("8")); p.Aplicar_Acrescimo(M("2")); }, "90,00"},
        {"desconto maior que a conta", [](TPagamento &p) { p.Aplicar_Desconto(M("100")); }, "0,00"},
        {"acréscimo negativo não passa de zero", [](TPagamento &p) { p.Aplicar_Acrescimo(M("-100")); }, "0,00"},
        {"F9 duas vezes volta ao total", [](TPagamento &p) { p.Alternar_Taxa(); p.Alternar_Taxa(); }, "88,00"},
        {"F9 depois do desconto o derruba", [](TPagamento &p) { p.Aplicar_Desconto(M("8")); p.Alternar_Taxa(); }, "80,00"},
        {"F10 tira o couvert", [](TPagamento &p) { p.Alternar_Couvert(); }, "78,00"},
        {"F10 tira, desconto age sobre a nova base", [](TPagamento &p) { p.Alternar_Couvert(); p.Aplicar_Desconto(M("8")); }, "70,00"},
        // The service toggle recomputes from the sub-total, which holds the cover: the cover
        // counts again and a later F10 takes it off once, never adds it twice.
        {"F10, F9 e F10", [](TPagamento &p) { p.Alternar_Couvert(); p.Alternar_Taxa(); p.Alternar_Couvert(); }, "70,00"},
    };
    for (const CasoAjuste &c : casos) {
        SCOPED_TRACE(c.nome);
        TPagamento p;
        p.Abrir(M("88"), M("80"), M("8"), M("10"), true);
        c.passos(p);
        EXPECT_EQ(Texto_Valor(p.Total_Pagar()), QString::fromUtf8(c.devido));
    }
    // Without a cover label F10 does nothing.
    TPagamento p;
    p.Abrir(M("88"), M("80"), M("8"), M("0"), false);
    EXPECT_FALSE(p.Alternar_Couvert());
    EXPECT_EQ(p.Total_Pagar(), M("88"));
    p.Alternar_Taxa();
    EXPECT_EQ(p.Texto_Taxa(), QStringLiteral("Taxa Serviço R$ 0,00 (Colocar taxa F9)"));
    EXPECT_EQ(p.Taxa_Servico(), Currency());
    EXPECT_EQ(p.Desconto_Fiscal(), Currency());
}

TEST(DescontoDialogo, Respostas) {
    struct Caso {
        const char *base, *porcento, *real, *resposta;
    } casos[] = {
        {"80,00", "10", "0,00", "8,00"}, {"45,00", "10", "0,00", "4,50"}, {"45,00", "0", "5,00", "5,00"},
        {"1.234,56", "10", "0,00", "123,46"}, {"80,00", "abc", "x", "0"}, {"80,00", "0", "2,5", "2,50"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(Calcular_Ajuste(QString::fromUtf8(c.base), QString::fromUtf8(c.porcento), QString::fromUtf8(c.real)),
                  QString::fromUtf8(c.resposta))
            << c.base << " " << c.porcento << " " << c.real;
}

TEST(DescontoDialogo, TeclasDaTela) {
    // Enter on a percentage: closes with the percentage of the base.
    {
        Tform_desconto d;
        d.Hint = QStringLiteral("80,00");
        d.show();
        d.edit_desconto_porcento->setFocus();
        d.edit_desconto_porcento->setText(QStringLiteral("10"));
        QTest::keyClick(d.edit_desconto_porcento, Qt::Key_Return);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(d.Hint, QStringLiteral("8,00"));
    }
    // A percentage of 0 and Enter moves to the amount; leaving the percentage resets it.
    {
        Tform_acrescimo d;
        d.Hint = QStringLiteral("80,00");
        d.show();
        QApplication::setActiveWindow(&d);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        // 10 % typed, then a click into the amount: only the amount counts.
        d.edit_desconto_porcento->setFocus(Qt::MouseFocusReason);
        d.edit_desconto_porcento->setText(QStringLiteral("10"));
        d.edit_desconto_real->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(d.edit_desconto_porcento->text(), QStringLiteral("0"));
        d.edit_desconto_porcento->setFocus(Qt::MouseFocusReason);
        d.edit_desconto_porcento->setText(QStringLiteral("0"));
        QTest::keyClick(d.edit_desconto_porcento, Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(d.edit_desconto_real->hasFocus());
        d.edit_desconto_real->setText(QStringLiteral("5,00"));
        d.SpeedButton13->click();  // Voltar keeps what was typed
        EXPECT_EQ(d.Hint, QStringLiteral("5,00"));
    }
    // Esc with values typed answers 0,00.
    {
        Tform_desconto d;
        d.Hint = QStringLiteral("80,00");
        d.show();
        d.edit_desconto_porcento->setText(QStringLiteral("10"));
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_EQ(d.Hint, QStringLiteral("0,00"));
    }
    // The numeric keyboard fills the field; a text that is no number becomes "0,00".
    {
        Tform_desconto d;
        d.Hint = QStringLiteral("80,00");
        d.show();
        Quando_Abrir<Tform_teclado_alfa>([](Tform_teclado_alfa &t) {
            EXPECT_EQ(t.Hint, QStringLiteral("NUMERICO"));
            Canais().Texto_Teclado = QStringLiteral("x");
            t.reject();
        });
        d.bt_real->click();
        EXPECT_EQ(d.edit_desconto_real->text(), QStringLiteral("0,00"));
    }
}

class Cartoes : public FechamentoTeste {};

TEST_F(Cartoes, CadastroGravaAlteraEExclui) {
    Tform_cartoes_credito_debito f;
    f.show();
    f.Gravar();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Informe a administradora.")));
    f.combo_administradora->setEditText(QStringLiteral("VISA"));
    f.edit_taxa->setText(QStringLiteral("2,5"));
    f.edit_dias->setText(QStringLiteral("0"));
    QTest::keyClick(&f, Qt::Key_F3);
    // A fee the keys let through but that is no number is refused by its box's name, nothing saved.
    f.combo_administradora->setEditText(QStringLiteral("AMEX"));
    f.edit_taxa->setText(QStringLiteral("2,5,0"));
    f.Gravar();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Taxa Adm. %: O valor \"2,5,0\" não é um número válido. Digite o valor novamente.")))
        << dialogosTeste().textos().join('|').toStdString();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from cadastro_cartoes where administradora = 'AMEX'")), QStringLiteral("0"));
    f.edit_taxa->clear();
    f.combo_administradora->setEditText(QStringLiteral("ELO DÉBITO"));
    f.combo_tipo->setCurrentIndex(1);
    f.edit_dias->setText(QStringLiteral("x"));
    f.Gravar();
    // Typing an existing name without choosing it inserts another row.
    f.combo_administradora->setEditText(QStringLiteral("VISA"));
    f.Gravar();
    EXPECT_EQ(valor(QStringLiteral("select list(cd_desc||':'||trim(administradora)||':'||tipo||':'||taxa_adm||':'||dias_repasse, ' ') "
                                   "from (select * from cadastro_cartoes order by cd_desc)")),
              QStringLiteral("1:VISA:0:2.5000:1 2:ELO DÉBITO:1:0.0000:1 3:VISA:0:0.0000:1"));
    EXPECT_EQ(f.combo_administradora->count(), 3);
    // Choosing from the list loads it; a change asks first.
    f.Escolher(QStringLiteral("elo débito"));
    EXPECT_EQ(f.Chave(), 2);
    EXPECT_EQ(f.combo_tipo->currentIndex(), 1);
    f.edit_dias->setText(QStringLiteral("30"));
    dialogosTeste().responder(false);
    f.Gravar();
    EXPECT_EQ(valor(QStringLiteral("select dias_repasse from cadastro_cartoes where cd_desc=2")), QStringLiteral("1"));
    f.Escolher(QStringLiteral("ELO DÉBITO"));
    f.edit_dias->setText(QStringLiteral("30"));
    dialogosTeste().responder(true);
    f.Gravar();
    EXPECT_EQ(valor(QStringLiteral("select dias_repasse from cadastro_cartoes where cd_desc=2")), QStringLiteral("30"));
    EXPECT_EQ(f.Chave(), 0);
    // Delete only a chosen operator, after confirming.
    f.Excluir();
    f.Escolher(QStringLiteral("ELO DÉBITO"));
    dialogosTeste().responder(true);
    QTest::keyClick(&f, Qt::Key_F5);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from cadastro_cartoes")), QStringLiteral("2"));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Confirma a exclusão?")));
}

TEST_F(Cartoes, EscolhaSemCartaoLevaAoCadastroELista) {
    Tform_selecionar_cartao c;
    c.show();
    EXPECT_EQ(c.combo_administradora->count(), 0);
    Quando_Abrir<Tform_cartoes_credito_debito>([](Tform_cartoes_credito_debito &f) {
        f.combo_administradora->setEditText(QStringLiteral("MASTER"));
        f.Gravar();
        f.reject();
    });
    QTest::keyClick(&c, Qt::Key_Return);
    EXPECT_TRUE(dialogosTeste().disse(
        QStringLiteral("Cadastre o cartão em Cadastros (1) → \"Cartões Crédito / Débito\". O cadastro abre agora.")));
    EXPECT_TRUE(c.isVisible());
    ASSERT_EQ(c.combo_administradora->count(), 1);
    EXPECT_EQ(c.combo_administradora->currentText(), QStringLiteral("MASTER"));
    QTest::keyClick(&c, Qt::Key_Return);
    EXPECT_EQ(c.result(), QDialog::Accepted);
    EXPECT_EQ(Fechamento().Bandeira_Cartao, QStringLiteral("MASTER"));
}

// The card dialogs read over a dark screen (the order pad's and the counter's are near black, and
// a screen's style sheet reaches the dialogs it opens): each label's text stands out from the
// background under it.
TEST_F(Cartoes, DialogosDeCartaoLegiveisSobreTelaEscura) {
    // A card in the list: the chooser stays as it opened (an empty one sends to the register).
    Gravar_Cartao({0, QStringLiteral("VISA"), 0, Currency(), 30});
    QDialog tela;
    tela.setStyleSheet(QStringLiteral("QDialog{background:#1c2833;}"));
    tela.resize(800, 600);
    tela.show();
    const auto contraste = [](QWidget &janela) {
        QStringList falhas;
        const QImage imagem = janela.grab().toImage();
        for (QLabel *l : janela.findChildren<QLabel *>()) {
            if (!l->isVisibleTo(&janela) || l->text().isEmpty()) continue;
            const QRect r(l->mapTo(&janela, QPoint(0, 0)), l->size());
            int claro = 0, escuro = 255;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) {
                    const int v = qGray(imagem.pixel(x, y));
                    claro = std::max(claro, v);
                    escuro = std::min(escuro, v);
                }
            if (claro - escuro < 150) falhas << QStringLiteral("\"%1\": contraste %2").arg(l->text()).arg(claro - escuro);
        }
        return falhas;
    };
    {
        Tform_selecionar_cartao c(&tela);
        c.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
        const QStringList falhas = contraste(c);
        EXPECT_TRUE(falhas.isEmpty()) << falhas.join('\n').toStdString();
    }
    {
        Tform_cartoes_credito_debito f(&tela);
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        const QStringList falhas = contraste(f);
        EXPECT_GE(f.findChildren<QLabel *>().size(), 4);
        EXPECT_TRUE(falhas.isEmpty()) << falhas.join('\n').toStdString();
    }
}

// The road of a table: items launched, the closing with a discount and two methods, the rows
// written and the cash register's method totals.
TEST_F(Cartoes, MesaFechadaComDescontoEDuasFormasFechaOCaixaCerto) {
    Gravar_Cartao({0, QStringLiteral("VISA"), 0, Currency(), 30});
    db.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, descricao, qtd, unitario, total) "
                               "values (1, %1, '10', 'PICANHA', 2, 45, 90)").arg(kPedido));
    db.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, descricao, qtd, unitario, total) "
                               "values (2, %1, '11', 'SUCO', 2, 5, 10)").arg(kPedido));
    const Currency sub = M(valor(QStringLiteral("select sum(total) from mesas_descricao where cd_pedido=%1").arg(kPedido)).toUtf8().constData());
    auto f = abrir(sub, M("10"));
    Quando_Abrir<Tform_desconto>([](Tform_desconto &d) {
        d.edit_desconto_porcento->setText(QStringLiteral("10"));
        QTest::keyClick(d.edit_desconto_porcento, Qt::Key_Return);
    });
    f->bt_descontoClick();
    EXPECT_EQ(Fechamento().Valor_Total_Pagar, M("100"));
    QTest::keyClicks(f.get(), QStringLiteral("60"));
    Quando_Abrir<Tform_selecionar_cartao>([](Tform_selecionar_cartao &c) { QTest::keyClick(&c, Qt::Key_Return); });
    QTest::keyClick(f.get(), Qt::Key_F2);
    f->Cedula(QStringLiteral("50,00"));
    QTest::keyClick(f.get(), Qt::Key_F1);
    ASSERT_TRUE(f->Pagamento().Completo());
    EXPECT_EQ(f->lb_troco->text(), QStringLiteral("TROCO R$ 10,00"));
    QTest::keyClick(f.get(), Qt::Key_Return);
    EXPECT_EQ(f->result(), QDialog::Accepted);
    // What the caller then writes into the table.
    EXPECT_EQ(f->lb_sub->Hint, QStringLiteral("100,00"));
    EXPECT_EQ(Salao().Valor_Taxa_Servico, M("10"));
    EXPECT_EQ(Fechamento().Valor_Total_Pagar, M("100"));
    EXPECT_EQ(f->lb_troco->Hint, QStringLiteral("10,00"));
    std::map<TTotalForma, Currency> totais;
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select feito_por, fpagto, valor from recebimento where cd_caixa=7"));
    q->Open();
    for (; !q->Eof(); q->Next())
        totais[Total_Da_Forma(q->Fields(0).AsString(), q->Fields(1).AsString())] += q->Fields(2).AsCurrency();
    EXPECT_EQ(totais[TTotalForma::Cartao], M("60"));
    EXPECT_EQ(totais[TTotalForma::Dinheiro], M("40"));
    EXPECT_EQ(totais.size(), 2u);
    EXPECT_EQ(valor(QStringLiteral("select exclusivo_contingencia from mesas where cd_pedido=%1").arg(kPedido)), QStringLiteral("10"));
}

// Pictures of the screen while entering and once complete, into VELKARO_CAPTURAS when set.
TEST_F(Cartoes, CapturasDaTela) {
    QString pasta = qEnvironmentVariable("VELKARO_CAPTURAS");
    if (pasta.isEmpty()) pasta = db.b().pasta().caminho();
    QDir().mkpath(pasta);
    auto f = abrir(M("80"), M("8"), M("10"));
    f->Cedula(QStringLiteral("50,00"));
    f->bt_maisClick();
    QTest::keyClicks(f.get(), QStringLiteral("20"));
    QTest::keyClick(f.get(), Qt::Key_F3);
    const QImage entrando = f->grab().toImage();
    EXPECT_FALSE(entrando.isNull());
    EXPECT_TRUE(entrando.save(pasta + QStringLiteral("/fechamento_entrando.png")));
    QTest::keyClick(f.get(), Qt::Key_F1);
    const QImage completo = f->grab().toImage();
    EXPECT_TRUE(completo.save(pasta + QStringLiteral("/fechamento_completo.png")));
    EXPECT_NE(entrando, completo);
}

} // namespace

// What a closing screen wrote in a control reads back as itself at any size: a bill of a million
// or more is never taken as no number (then 0,00).
TEST(ValorDeControle, MilhoesEBilhoesVoltamComoForamEscritos) {
    for (const Currency v : {Currency::fromCents(123456789), Currency::fromCents(123456789012), Currency::fromCents(5)}) {
        EXPECT_EQ(Valor_Texto(v.formatQ(2)), v) << v.format();
        EXPECT_EQ(Valor_Texto(QStringLiteral(" ") + v.formatQ(2) + QStringLiteral(" ")), v) << v.format();
    }
    for (const char *nada : {"", "abc", "1,2,3", "R$ 1,00"}) EXPECT_FALSE(Valor_Texto(QString::fromLatin1(nada)).has_value()) << nada;
}
