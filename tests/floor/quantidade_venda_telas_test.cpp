// What the till charges is what it shows. A bar code read while the focus stands in the quantity
// box is no quantity: the box refuses it by its name and keeps the focus, so the next keys type
// the quantity again; a product without a sale price is refused at once, saying why, with the
// focus back in "Código" for the next bar code. The screen's total is the one the closing asks.
// Walked by the operator's keys into whatever holds the focus, on the counter of both editions
// and on the order pad.

#include "floor/apoio_fechamento.h"

#include "apoio_venda_comanda.h"
#include "floor/unit_comanda_restaurante.h"
#include "floor/unit_comanda_restaurante_fim.h"
#include "floor/unit_pdv_comanda.h"
#include "floor/unit_pdv_comanda_fim.h"
#include "support/dialogos_teste.h"
#include "support/teclado_operador.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// A bag sold at no price (registered by mistake, or waiting for its price) and the juice's bar code.
const QString kSacolaSemPreco = QStringLiteral("7890000000505");
const QString kBarrasSuco = QStringLiteral("7891000100103");

class QuantidadeVenda : public FechamentoTeste {
protected:
    void SetUp() override {
        FechamentoTeste::SetUp();
        Preencher_Loja(db.b());
        Variaveis().principal.Codigo_Provisorio = -777;
        db.executar(QStringLiteral("update parametros set cd_pedido = 1000, cd_pedido_interno = 50"));
        db.executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, descricao, venda, preco2, estoque, codigo_barra, "
                                   "tipo) values (90, '000050', 'SACOLA', 'SACOLA', 0, 0, 50, '%1', 'Normal')")
                        .arg(kSacolaSemPreco));
    }
    void TearDown() override {
        Variaveis().principal.Edicao_Software = QStringLiteral("VELKAROFOOD");
        FechamentoTeste::TearDown();
    }

    // The closing F9 opened: what it asks, then paid in cash and confirmed.
    QString pedido;
    int pagar(TFormFechamentoBalcao &f) {
        pedido = f.edit_subtotal->text();
        f.show();
        QTest::keyClick(&f, Qt::Key_F1);
        EXPECT_TRUE(f.Finalizado()) << dialogosTeste().textos().join(QLatin1Char('\n')).toStdString();
        QTest::keyClick(&f, Qt::Key_Return);
        return f.result();
    }

    // The price-0 bag scanned, then the juice's bar code at once; the burger by its code and
    // Enter. Then the burger again, with a bar code read into its quantity and 2 typed after it.
    // The operator looks only where the message was: every key goes where the focus is.
    void diaNoCaixa(TFormVendaComanda &f) {
        Clicar_Caixa(f.edit_codigo);
        Teclar({kSacolaSemPreco, QStringLiteral("<Enter>")});
        EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("SACOLA"))) << dialogosTeste().textos().join('|').toStdString();
        EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("sem preço de venda")));
        EXPECT_EQ(Focado(), f.edit_codigo);
        EXPECT_EQ(f.edit_quantidade->text(), QStringLiteral("1"));
        dialogosTeste().limpar();
        Teclar({kBarrasSuco, QStringLiteral("<Enter>"), QStringLiteral("<Enter>")});

        Clicar_Caixa(f.edit_codigo);
        Teclar({QStringLiteral("10"), QStringLiteral("<Enter>"), QStringLiteral("<Enter>")});
        EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join('|').toStdString();

        Clicar_Caixa(f.edit_codigo);
        Teclar({QStringLiteral("10"), QStringLiteral("<Enter>"), kBarrasSuco, QStringLiteral("<Enter>")});
        EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Quant"))) << dialogosTeste().textos().join('|').toStdString();
        EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("\"") + kBarrasSuco + QStringLiteral("\" não é uma quantidade")));
        ASSERT_EQ(Focado(), f.edit_quantidade);
        EXPECT_EQ(f.edit_quantidade->selectedText(), kBarrasSuco);
        // The line's amount behind the message: none for a quantity no sale has.
        EXPECT_EQ(f.edit_total->text(), QString());
        dialogosTeste().limpar();
        // The quantity typed over the bar code.
        Teclar({QStringLiteral("2"), QStringLiteral("<Enter>")});
        EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join('|').toStdString();
    }
};

} // namespace

TEST_F(QuantidadeVenda, CaixaDasDuasEdicoesCobraOQueATelaMostra) {
    for (const char *edicao : {"VELKAROSTORE", "VELKAROFOOD"}) {
        SCOPED_TRACE(edicao);
        Variaveis().principal.Edicao_Software = QString::fromLatin1(edicao);
        Limpar_Buffer_Balcao(kNomeEstacaoA);
        dialogosTeste().limpar();
        pedido.clear();
        Tform_pdv_comanda f;
        f.Exibir_Fechamento = [this](TFormFechamentoBalcao &fim) { return pagar(fim); };
        Mostrar_Ativa(&f);
        ASSERT_EQ(Focado(), f.edit_codigo);
        diaNoCaixa(f);
        if (HasFatalFailure()) return;

        EXPECT_EQ(f.lb_total->text(), QStringLiteral("TOTAL R$ 43,50"));
        const QString naTela = f.lb_total->text().mid(QStringLiteral("TOTAL R$ ").size());
        Teclar({QStringLiteral("<F9>")});
        EXPECT_EQ(pedido, naTela);
        const QString venda = valor(QStringLiteral("select max(cd_pedido) from pdv"));
        EXPECT_EQ(valor(QStringLiteral("select list(trim(codigo) || ':' || cast(quantidade as numeric(9,3)) || ':' || "
                                       "cast(total as numeric(9,2)), ',') from (select * from pdv_descricao where cd_pedido = %1 "
                                       "order by item)")
                            .arg(venda)),
                  QStringLiteral("000020:1.000:6.00,000010:1.000:12.50,000010:2.000:25.00"));
        EXPECT_EQ(valor(QStringLiteral("select sub_total || '|' || total from pdv where cd_pedido = %1").arg(venda)).toStdString(),
                  "43.5000|43.5000");
        f.hide();
    }
}

// The order pad takes the same road: its quantity box refuses a bar code by name, its price-0
// product is told, and what its closing asks is what the pad shows.
TEST_F(QuantidadeVenda, ComandaRecusaCodigoDeBarrasNaQuantidadeEProdutoSemPreco) {
    Tform_comanda_restaurante f;
    f.Exibir_Fechamento = [this](TFormFechamentoBalcao &fim) { return pagar(fim); };
    Mostrar_Ativa(&f);
    ASSERT_EQ(Focado(), f.edit_comanda);
    Teclar({QStringLiteral("12"), QStringLiteral("<Enter>")});
    ASSERT_EQ(Focado(), f.edit_codigo);
    diaNoCaixa(f);
    if (HasFatalFailure()) return;

    EXPECT_EQ(f.lb_total->text(), QStringLiteral("TOTAL R$ 43,50"));
    EXPECT_EQ(valor(QStringLiteral("select list(trim(codigo) || ':' || cast(quantidade as numeric(9,3)) || ':' || "
                                   "cast(total as numeric(9,2)), ',') from (select d.* from comanda_descricao d join comanda c "
                                   "on c.cd_pedido = d.cd_pedido where c.numero = '012' order by d.item)")),
              QStringLiteral("000020:1.000:6.00,000010:1.000:12.50,000010:2.000:25.00"));
    Teclar({QStringLiteral("<F9>")});
    EXPECT_EQ(pedido, QStringLiteral("43,50"));
    EXPECT_EQ(valor(QStringLiteral("select aberto from comanda where numero = '012'")), QStringLiteral("0"));
}

// A till read by scanner: without the launch at the code's Enter, the next code read lands in
// the quantity box, and its refusal says which setting launches each code read; with it, codes
// read one after another are launched one by one, nothing refused.
TEST_F(QuantidadeVenda, CaixaPeloLeitorDizComoLancarCadaLeituraEComEleLancaTodas) {
    Variaveis().principal.Edicao_Software = QStringLiteral("VELKAROSTORE");
    Limpar_Buffer_Balcao(kNomeEstacaoA);
    Tform_pdv_comanda f;
    Mostrar_Ativa(&f);
    ASSERT_EQ(Focado(), f.edit_codigo);
    const QString dica = QStringLiteral("marque \"Registrar produto após ENTER no campo CÓDIGO - PDV (Balcão)\"");

    Teclar({kBarrasSuco, QStringLiteral("<Enter>"), kBarrasSuco, QStringLiteral("<Enter>")});
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("parece um código de barras"))) << dialogosTeste().textos().join('|').toStdString();
    EXPECT_TRUE(dialogosTeste().disse(dica)) << dialogosTeste().textos().join('|').toStdString();
    ASSERT_EQ(Focado(), f.edit_quantidade);
    dialogosTeste().limpar();
    Teclar({QStringLiteral("1"), QStringLiteral("<Enter>")});
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join('|').toStdString();

    db.b().pasta().definir(QStringLiteral("LANCAR_PRODUTO_NO_ENTER_PDV"), QStringLiteral("1"));
    Clicar_Caixa(f.edit_codigo);
    for (int i = 0; i < 3; ++i) Teclar({kBarrasSuco, QStringLiteral("<Enter>")});
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join('|').toStdString();
    EXPECT_EQ(Focado(), f.edit_codigo);
    EXPECT_EQ(valor(QStringLiteral("select count(*) || ':' || cast(sum(quantidade) as numeric(9,3)) from pdv_descricao_temp")),
              QStringLiteral("4:4.000"));
    EXPECT_EQ(f.lb_total->text(), QStringLiteral("TOTAL R$ 24,00"));
    // A bar code in the quantity box, should one get there, is still told without the setting's words.
    Clicar_Caixa(f.edit_quantidade);
    Teclar({kBarrasSuco, QStringLiteral("<Enter>")});
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("parece um código de barras"))) << dialogosTeste().textos().join('|').toStdString();
    EXPECT_FALSE(dialogosTeste().disse(dica));
    f.hide();
}
