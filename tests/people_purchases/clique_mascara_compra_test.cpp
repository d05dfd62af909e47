// A click into a masked box, then the digits typed, as the operator does: the purchase invoice's
// second instalment, whose due date the dialog keeps from the first, clicked at its end and in its
// middle; the customer's empty CPF clicked right of its mask and at its left edge. What was typed
// is what the database holds.
#include "apoio_nota_compra.h"
#include "apoio_pessoas.h"

#include "people_purchases/unit_cad_cliente.h"
#include "people_purchases/unit_nota_fiscal_compra.h"
#include "people_purchases/unit_pagamento_nf_compra.h"
#include "support/base/prazo_teste.h"
#include "support/janelas_teste.h"
#include "support/teclado_operador.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace {

enum class Onde { Fim, Meio, Esquerda };

// Where the operator's click lands: past the text at the right end, in the middle of the box, or
// at its left edge.
void clicar(QLineEdit *caixa, Onde onde) {
    const int y = caixa->height() / 2;
    const QPoint ponto = onde == Onde::Fim ? QPoint(caixa->width() - 4, y) : onde == Onde::Meio ? QPoint(caixa->width() / 2, y) : QPoint(4, y);
    QTest::mouseClick(caixa, Qt::LeftButton, {}, ponto);
}

class CliqueMascaraCompra : public PessoasTeste {
protected:
    void SetUp() override {
        PessoasTeste::SetUp();
        if (HasFatalFailure()) return;
        executar(QStringLiteral("insert into fornecedor (cd_fornecedor, codigo, nome) values (1, '000001', 'DISTRIBUIDORA')"));
        executar(QStringLiteral("insert into natureza_operacao (codigo, cfop, descricao, tipo) values (2, '1102', 'COMPRA', 'ENTRADA')"));
        executar(QStringLiteral("insert into produtos (codigo, cd_produto, nome, unidade, custo, estoque, tipo) "
                                "values ('000040', 40, 'OLEO', 'UN', 89.95, 0, 'Produto')"));
    }

    // A note of 89,95 in two instalments: BOLETO 50,00 due 30/12/2026 typed after Enter, then
    // 39,95 whose due date box, still holding 30/12/2026, is clicked and typed over with `digitado`.
    // Returns the instalments saved.
    QString parcelas(Onde onde, const QString &digitado) {
        executar(QStringLiteral("delete from nota_fiscal_compra_recebimento"));
        executar(QStringLiteral("delete from nota_fiscal_compra_descricao"));
        executar(QStringLiteral("delete from nota_fiscal_compra"));
        Tform_nota_fiscal_compra f;
        Mostrar_Ativa(&f);
        Preencher_Nota_Compra_Um_Item(f);
        if (HasFatalFailure()) return {};

        QString antesDoClique;
        dialogosTeste().responder(true);  // "Deseja finalizar pagamento?"
        auto t = aoAbrir<Tform_pagamento_nf_compra>([&](Tform_pagamento_nf_compra &d) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
            ASSERT_TRUE(QTest::qWaitFor([&] { return Focado() == d.combo_fpagto; }, kPrazoTeste));
            Teclar({QStringLiteral("B"), QStringLiteral("<Enter>"), QStringLiteral("50"), QStringLiteral("<Enter>")});
            ASSERT_EQ(Focado(), d.mask_vecimento);
            Teclar({QStringLiteral("30122026"), QStringLiteral("<Enter>")});
            ASSERT_EQ(Focado(), d.combo_fpagto) << dialogosTeste().textos().join('|').toStdString();
            Teclar({QStringLiteral("<Enter>"), QStringLiteral("39,95")});
            antesDoClique = d.mask_vecimento->text();
            clicar(d.mask_vecimento, onde);
            ASSERT_EQ(Focado(), d.mask_vecimento);
            Teclar({digitado, QStringLiteral("<Enter>")});
        });
        QTest::keyClick(&f, Qt::Key_F3);
        EXPECT_TRUE(t.usado());
        EXPECT_EQ(antesDoClique, QStringLiteral("30/12/2026"));
        EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Deseja finalizar pagamento?"))) << dialogosTeste().textos().join('|').toStdString();
        return local(QStringLiteral("select list(cast(valor as numeric(18,2)) || ':' || coalesce(vencimento, '-'), ' ') "
                                    "from (select * from nota_fiscal_compra_recebimento order by cd_desc)"));
    }

    // A new customer whose empty CPF box is clicked and typed; returns the CPF saved.
    QString cpf(Onde onde, const QString &digitado) {
        executar(QStringLiteral("delete from clientes_enderecos"));
        executar(QStringLiteral("delete from clientes"));
        Tform_cad_cliente f;
        Mostrar_Ativa(&f);
        f.bt_novoClick();
        f.Edit_Nome->setText(QStringLiteral("JOANA"));
        f.Edit_Endereco->setText(QStringLiteral("RUA DAS FLORES"));
        f.edit_numero->setText(QStringLiteral("10"));
        f.edit_bairro->setEditText(QStringLiteral("CENTRO"));
        EXPECT_EQ(f.Mask_CPF->text(), QStringLiteral("-"));  // empty: only its separator
        clicar(f.Mask_CPF, onde);
        EXPECT_EQ(Focado(), f.Mask_CPF);
        Teclar({digitado});
        f.bt_gravarClick();
        return local(QStringLiteral("select trim(cpf) from clientes"));
    }
};

} // namespace

TEST_F(CliqueMascaraCompra, DataECpfDigitadosAposUmCliqueSaoOsGravados) {
    struct Caso {
        const char *nome;
        bool parcela;  // else the CPF
        Onde onde;
        QString digitado, gravado;
    };
    const std::vector<Caso> casos = {
        {"vencimento da segunda parcela, clique no fim", true, Onde::Fim, QStringLiteral("15032027"),
         QStringLiteral("50.00:2026-12-30 39.95:2027-03-15")},
        {"vencimento da segunda parcela, clique no meio", true, Onde::Meio, QStringLiteral("15032027"),
         QStringLiteral("50.00:2026-12-30 39.95:2027-03-15")},
        {"CPF vazio, clique à direita da máscara", false, Onde::Fim, QStringLiteral("52998224725"), QStringLiteral("529982247-25")},
        {"CPF vazio, clique na borda esquerda", false, Onde::Esquerda, QStringLiteral("52998224725"), QStringLiteral("529982247-25")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        dialogosTeste().limpar();
        EXPECT_EQ(c.parcela ? parcelas(c.onde, c.digitado) : cpf(c.onde, c.digitado), c.gravado)
            << dialogosTeste().textos().join('|').toStdString();
    }
}

// What the operator typed into the box is its own: a second click, in the box already being typed,
// places the cursor to mend one figure (never past the first blank) instead of taking it all.
TEST_F(CliqueMascaraCompra, SegundoCliqueNaCaixaDigitadaCorrigeUmAlgarismo) {
    Tform_cad_cliente f;
    Mostrar_Ativa(&f);
    f.bt_novoClick();
    clicar(f.Mask_CPF, Onde::Fim);
    Teclar({QStringLiteral("5299822")});
    // Past what was typed: the cursor stands on the first blank, the rest goes on from there.
    clicar(f.Mask_CPF, Onde::Fim);
    EXPECT_FALSE(f.Mask_CPF->hasSelectedText());
    Teclar({QStringLiteral("4725")});
    EXPECT_EQ(f.Mask_CPF->text(), QStringLiteral("529982247-25"));
    // At its left edge: the first figure is typed over, the others stay.
    clicar(f.Mask_CPF, Onde::Esquerda);
    EXPECT_EQ(f.Mask_CPF->cursorPosition(), 0);
    Teclar({QStringLiteral("6")});
    EXPECT_EQ(f.Mask_CPF->text(), QStringLiteral("629982247-25"));
}
