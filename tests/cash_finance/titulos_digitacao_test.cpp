// Amounts typed over what the title and employee ledger screens already show, as the operator
// types them: into the focused box after a click or a Tab; Tab leaves an amount box; an amount
// that is no number is refused, never saved as 0,00. What was saved is read back from the database.

#include "cash_finance/apoio_financeiro.h"

#include "cash_finance/lancamentos_funcionarios.h"
#include "cash_finance/titulos.h"
#include "cash_finance/unit_lancamentos_funcionarios.h"
#include "cash_finance/unit_titulo.h"
#include "shell/controles/item_manual.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

void digitar(const QString &texto) { QTest::keyClicks(QApplication::focusWidget(), texto); }
void teclar(Qt::Key tecla, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(QApplication::focusWidget(), tecla, m); }
// A click into the middle of a box, where an operator's click lands.
void clicar(QWidget *caixa) { QTest::mouseClick(caixa, Qt::LeftButton, {}, caixa->rect().center()); }

class TitulosDigitacao : public FinanceiroTeste {
protected:
    static void mostrar(QWidget &f) {
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    }
    QString coluna(const QString &col) { return valor(QStringLiteral("select %1 from contas_receber where cd_creceber = 7").arg(col)); }
};

// A title already settled at 200,50 settled again: what is typed over the paid value, after a
// click or after Tab from the payment method, is what is settled.
TEST_F(TitulosDigitacao, ValorPagoDigitadoSobreOAnteriorEhOQueSeBaixa) {
    struct Caso {
        const char *nome;
        bool clique;
        const char *digitado, *baixado;
    } casos[] = {
        {"clique", true, "150,00", "150,00"},
        {"Tab", false, "99,9", "99,90"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        executar(QStringLiteral("delete from contas_receber"));
        titulo(TTipoTitulo::Receber, 7, QStringLiteral("7"), QStringLiteral("ANA"), QStringLiteral("10/03/2026"), QStringLiteral("200.50"), 1);
        executar(QStringLiteral("update contas_receber set recebido_data = '2026-03-10', recebido_f_pagto = 'DINHEIRO', recebido_valor = 200.50"));
        Tform_contas_receber f;
        mostrar(f);
        f.procurar_titulo(QStringLiteral("7"));
        ASSERT_EQ(f.edit_valor_pago->text(), QStringLiteral("200,50"));
        if (c.clique) {
            clicar(f.edit_valor_pago);
        } else {
            f.edit_forma_pagto->setFocus(Qt::MouseFocusReason);
            teclar(Qt::Key_Tab);
        }
        ASSERT_EQ(QApplication::focusWidget(), f.edit_valor_pago);
        digitar(QString::fromLatin1(c.digitado));
        dialogosTeste().limpar();
        dialogosTeste().responder(true);
        teclar(Qt::Key_F6);
        EXPECT_EQ(dialogosTeste().textos(), QStringList{QStringLiteral("Confirma a baixa deste título?")});
        EXPECT_EQ(moeda(coluna(QStringLiteral("recebido_valor"))), QString::fromLatin1(c.baixado));
        EXPECT_EQ(coluna(QStringLiteral("pago")), QStringLiteral("1"));
    }
}

// The title's value typed over the loaded one after a click is saved; Tab leaves the box for the
// notes, and the notes take no Tab of the value.
TEST_F(TitulosDigitacao, ValorDoTituloDigitadoSobreOCarregadoETabSaiDaCaixa) {
    titulo(TTipoTitulo::Receber, 7, QStringLiteral("7"), QStringLiteral("ANA"), QStringLiteral("10/03/2026"), QStringLiteral("200.50"));
    Tform_contas_receber f;
    mostrar(f);
    f.procurar_titulo(QStringLiteral("7"));
    clicar(f.edit_valor);
    digitar(QStringLiteral("180"));
    teclar(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.Memo1);
    EXPECT_EQ(f.edit_valor->text(), QStringLiteral("180"));
    teclar(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), f.edit_valor);
    dialogosTeste().responder(true);
    teclar(Qt::Key_F3);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Deseja salvar as alterações?")));
    EXPECT_EQ(moeda(coluna(QStringLiteral("valor_titulo"))), QStringLiteral("180,00"));
}

// A value that is no number is refused with its box as typed: neither the title's value nor the
// paid value becomes 0.
TEST_F(TitulosDigitacao, ValorQueNaoEhNumeroEhRecusadoComoDigitado) {
    titulo(TTipoTitulo::Receber, 7, QStringLiteral("7"), QStringLiteral("ANA"), QStringLiteral("10/03/2026"), QStringLiteral("200.50"));
    Tform_contas_receber f;
    mostrar(f);
    f.procurar_titulo(QStringLiteral("7"));
    f.edit_valor->setFocus(Qt::TabFocusReason);
    digitar(QStringLiteral("1,2,3"));
    dialogosTeste().limpar();
    teclar(Qt::Key_F3);
    EXPECT_EQ(dialogosTeste().textos(), QStringList{Texto_Valor_Invalido(QStringLiteral("1,2,3"), QStringLiteral("Valor Título R$"))});
    EXPECT_EQ(QApplication::focusWidget(), f.edit_valor);
    EXPECT_EQ(f.edit_valor->text(), QStringLiteral("1,2,3"));
    EXPECT_EQ(moeda(coluna(QStringLiteral("valor_titulo"))), QStringLiteral("200,50"));

    f.procurar_titulo(QStringLiteral("7"));
    f.edit_forma_pagto->setEditText(QStringLiteral("PIX"));
    f.edit_valor_pago->setFocus(Qt::TabFocusReason);
    digitar(QStringLiteral("5,,5"));
    dialogosTeste().limpar();
    teclar(Qt::Key_F6);
    // Refused by name before the settlement is asked for.
    EXPECT_EQ(dialogosTeste().textos(), QStringList{Texto_Valor_Invalido(QStringLiteral("5,,5"), QStringLiteral("Valor Pago R$"))});
    EXPECT_EQ(QApplication::focusWidget(), f.edit_valor_pago);
    EXPECT_EQ(f.edit_valor_pago->text(), QStringLiteral("5,,5"));
    EXPECT_EQ(coluna(QStringLiteral("pago")), QStringLiteral("0"));
}

// The employee ledger typed with Tab from the date to the value and on to "Lançar": the entry
// is the one typed; a value that is no number stays as typed and is refused, never entered as 0,00.
TEST_F(TitulosDigitacao, LancamentoDoFuncionarioDigitadoComTab) {
    executar(QStringLiteral("insert into funcionarios (cd_funcionario, reduzido) values (1, 'ZE')"));
    struct Caso {
        const char *valor;
        const char *gravado;  // null: refused
    } casos[] = {{"25,50", "25,50"}, {"1,2,3", nullptr}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.valor);
        executar(QStringLiteral("delete from lanc_funcionarios"));
        dialogosTeste().limpar();
        Tform_lancamentos_funcionarios f;
        mostrar(f);
        f.combo_funcionario->setCurrentText(QStringLiteral("ZE"));
        f.mask_data->setFocus(Qt::TabFocusReason);
        digitar(QStringLiteral("10032026"));
        teclar(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), f.edit_historico);
        digitar(QStringLiteral("VALE"));
        teclar(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), f.combo_tipo);
        teclar(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), f.edit_valor);
        digitar(QString::fromLatin1(c.valor));
        teclar(Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), f.edit_valor);
        EXPECT_FALSE(f.edit_valor->text().contains(QLatin1Char('\t')));
        f.bt_lancar->click();
        if (c.gravado) {
            EXPECT_TRUE(dialogosTeste().textos().isEmpty()) << dialogosTeste().textos().join('|').toStdString();
            EXPECT_EQ(moeda(valor(QStringLiteral("select valor from lanc_funcionarios where historico = 'VALE'"))), QString::fromLatin1(c.gravado));
        } else {
            EXPECT_EQ(dialogosTeste().textos(), QStringList{Texto_Valor_Invalido(QString::fromLatin1(c.valor), QStringLiteral("Valor R$"))});
            EXPECT_EQ(f.edit_valor->text(), QString::fromLatin1(c.valor));
            EXPECT_EQ(valor(QStringLiteral("select count(*) from lanc_funcionarios")), QStringLiteral("0"));
        }
    }
}

} // namespace
