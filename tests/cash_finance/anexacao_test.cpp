// The bulk settlement: a customer's open titles by name (letter case aside), marks and their
// total, the grid growing past its 19 rows, each payment method settling the marked titles with
// their own values and one payment row, Esc in the payment dialog, nothing marked, a title
// without a number, and the customer search's pick.

#include "cash_finance/apoio_financeiro.h"

#include "cash_finance/unit_anexacao.h"
#include "people_purchases/unit_procurar_clientes.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

class Anexacao : public FinanceiroTeste {
protected:
    void carregar(Tform_anexacao &f, const QString &cliente) {
        f.bt_NovoClick();
        f.edit_Cliente->setText(cliente);
        f.Carregar_Notas_01();
    }
    // Runs F6 and, in the payment dialog, picks the method and confirms (or presses Esc).
    QString baixar(Tform_anexacao &f, const QString &forma, bool confirmar = true) {
        QString cabecalho;
        Quando_Abrir<Tform_pagamento_anexacao>([&](Tform_pagamento_anexacao &p) {
            cabecalho = p.lb_valor->text();
            EXPECT_EQ(p.combo_administradora->currentText(), QStringLiteral("DINHEIRO"));
            p.combo_administradora->setCurrentText(forma);
            QTest::keyClick(p.combo_administradora, confirmar ? Qt::Key_F2 : Qt::Key_Escape);
        });
        QTest::keyClick(f.focusWidget() ? f.focusWidget() : &f, Qt::Key_F6);
        return cabecalho;
    }
    // The row of a title (by the hidden key column); -1 when not listed.
    static int linhaDe(Tform_anexacao &f, int chave) {
        for (int i = 0; i < f.MFG->rowCount(); ++i)
            if (f.MFG->item(i, Tform_anexacao::kColunaChave) && f.MFG->item(i, Tform_anexacao::kColunaChave)->text() == QString::number(chave))
                return i;
        return -1;
    }
    QString col(const QString &coluna, int chave) {
        return valor(QStringLiteral("select %1 from contas_receber where cd_creceber = %2").arg(coluna).arg(chave));
    }
};

} // namespace

TEST_F(Anexacao, VariosTitulosPorCadaFormaComValorProprio) {
    const QStringList formas = kFormasAnexacao;
    int chave = 0;
    for (const QString &forma : formas) {
        for (const char *v : {"10", "15", "7.25"}) {
            ++chave;
            titulo(TTipoTitulo::Receber, chave, QString::number(chave), QStringLiteral("Bar do Zé"), QStringLiteral("10/03/2026"),
                   QString::fromLatin1(v));
        }
        Q_UNUSED(forma);
    }
    titulo(TTipoTitulo::Receber, 50, QStringLiteral("X"), QStringLiteral("Outro Cliente"), QStringLiteral("10/03/2026"), QStringLiteral("99"));
    Tform_anexacao f;
    f.show();
    EXPECT_EQ(Tform_anexacao::Atual(), &f);
    carregar(f, QStringLiteral("bar do zé"));
    EXPECT_EQ(f.lb_Total->text(), QStringLiteral("Total Débito R$ 96,75"));
    EXPECT_EQ(f.MFG->rowCount(), Tform_anexacao::kLinhasIniciais);
    EXPECT_EQ(f.MFG->item(0, 1)->text(), QStringLiteral("10/03/2026"));
    EXPECT_EQ(f.MFG->item(2, 4)->text(), QStringLiteral("7,25"));

    int primeira = 0;
    for (const QString &forma : formas) {
        // Mark the first two of this round's titles and the third, then unmark the third.
        f.MFGClick(linhaDe(f, primeira + 1));
        f.MFGClick(linhaDe(f, primeira + 2));
        f.MFGClick(linhaDe(f, primeira + 3));
        EXPECT_EQ(f.lb_Anexo->text(), QStringLiteral("Total Selecionado R$ 32,25"));
        f.MFGClick(linhaDe(f, primeira + 3));
        EXPECT_FALSE(f.Marcada(linhaDe(f, primeira + 3)));
        EXPECT_EQ(f.MFG->item(linhaDe(f, primeira + 1), 3)->background().color(), QColor(225, 225, 225));
        EXPECT_EQ(f.lb_Anexo->text(), QStringLiteral("Total Selecionado R$ 25,00"));
        EXPECT_EQ(f.lb_Anexo->toolTip(), QStringLiteral("25,00"));
        EXPECT_EQ(baixar(f, forma), QStringLiteral("Pagamento R$ 25,00")) << forma.toStdString();
        const QString pagamento = col(QStringLiteral("cd_recebimento_anx"), primeira + 1);
        for (int k : {primeira + 1, primeira + 2}) {
            EXPECT_EQ(col(QStringLiteral("pago"), k), QStringLiteral("1"));
            EXPECT_EQ(col(QStringLiteral("baixa_por_anx"), k), QStringLiteral("1"));
            EXPECT_EQ(col(QStringLiteral("recebido_f_pagto"), k), forma);
            EXPECT_EQ(col(QStringLiteral("cd_recebimento_anx"), k), pagamento);
            EXPECT_EQ(col(QStringLiteral("recebido_data"), k), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        }
        EXPECT_EQ(moeda(col(QStringLiteral("recebido_valor"), primeira + 1)), QStringLiteral("10,00"));
        EXPECT_EQ(moeda(col(QStringLiteral("recebido_valor"), primeira + 2)), QStringLiteral("15,00"));
        EXPECT_EQ(col(QStringLiteral("pago"), primeira + 3), QStringLiteral("0"));
        EXPECT_EQ(moeda(valor(QStringLiteral("select valor from recebimento_anx where cd_recebimento_anx = %1").arg(pagamento))),
                  QStringLiteral("25,00"));
        EXPECT_EQ(valor(QStringLiteral("select f_pagto from recebimento_anx where cd_recebimento_anx = %1").arg(pagamento)), forma);
        EXPECT_EQ(valor(QStringLiteral("select operador from recebimento_anx where cd_recebimento_anx = %1").arg(pagamento)),
                  QStringLiteral("MARIA"));
        EXPECT_EQ(valor(QStringLiteral("select data_movimento from recebimento_anx where cd_recebimento_anx = %1").arg(pagamento)),
                  QStringLiteral("05/03/2026"));
        // The same customer stays with the titles still open; the marks are gone.
        EXPECT_EQ(f.lb_Anexo->text(), QStringLiteral("Total Selecionado R$ 0,00"));
        EXPECT_EQ(linhaDe(f, primeira + 1), -1);
        EXPECT_EQ(f.MFG->item(0, 0)->text(), QStringLiteral("3"));  // by key
        EXPECT_FALSE(f.Marcada(0));
        primeira += 3;
    }
    EXPECT_EQ(valor(QStringLiteral("select count(*) from recebimento_anx")), QStringLiteral("3"));
    EXPECT_EQ(valor(QStringLiteral("select count(distinct cd_recebimento_anx) from contas_receber")), QStringLiteral("3"));
    EXPECT_EQ(valor(QStringLiteral("select pago from contas_receber where cd_creceber = 50")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from recebimento")), QStringLiteral("0"));
    Fotografar(f, QStringLiteral("financeiro_anexacao.png"));
}

TEST_F(Anexacao, GradeCresceEscNadaMarcadoETituloSemNumero) {
    for (int i = 1; i <= 22; ++i)
        titulo(TTipoTitulo::Receber, i, i == 5 ? QString() : QStringLiteral("T%1").arg(i), QStringLiteral("ANA"), QStringLiteral("10/03/2026"),
               QStringLiteral("1"));
    Tform_anexacao f;
    f.show();
    carregar(f, QStringLiteral("ANA"));
    EXPECT_EQ(f.MFG->rowCount(), 22);
    EXPECT_EQ(f.lb_Total->text(), QStringLiteral("Total Débito R$ 22,00"));
    // The title without a number keeps its own row, and counts when marked.
    EXPECT_EQ(f.MFG->item(4, 0)->text(), QString());
    EXPECT_EQ(f.MFG->item(5, 0)->text(), QStringLiteral("T6"));
    f.MFGClick(4);
    f.MFGClick(21);
    EXPECT_EQ(f.lb_Anexo->text(), QStringLiteral("Total Selecionado R$ 2,00"));

    // Esc in the payment dialog keeps the marks and the totals and writes nothing.
    EXPECT_EQ(baixar(f, QStringLiteral("CARTÃO"), false), QStringLiteral("Pagamento R$ 2,00"));
    EXPECT_TRUE(f.Marcada(4));
    EXPECT_EQ(f.lb_Anexo->text(), QStringLiteral("Total Selecionado R$ 2,00"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from contas_receber where pago = 1")), QStringLiteral("0"));

    // Confirm: both settled, the grid keeps its rows for the 20 left.
    baixar(f, QStringLiteral("CARTÃO"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from contas_receber where pago = 1 and cd_creceber in (5, 22)")), QStringLiteral("2"));
    EXPECT_EQ(f.MFG->rowCount(), 20);
    EXPECT_EQ(f.lb_Total->text(), QStringLiteral("Total Débito R$ 20,00"));

    // Nothing marked (an empty row marked counts for nothing): the dialog says so, writes nothing.
    f.MFGClick(f.MFG->rowCount() - 1);
    f.MFGClick(f.MFG->rowCount() - 1);
    QString cabecalho;
    Quando_Abrir<Tform_pagamento_anexacao>([&](Tform_pagamento_anexacao &p) {
        cabecalho = p.lb_valor->text();
        p.bt_confirmar->click();
        EXPECT_TRUE(p.isVisible());
        p.reject();
    });
    dialogosTeste().limpar();
    f.Baixar();
    EXPECT_EQ(cabecalho, QStringLiteral("Pagamento R$ 0,00"));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Selecione os títulos a baixar.")));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from recebimento_anx")), QStringLiteral("1"));

    // A customer without open titles; New clears everything.
    carregar(f, QStringLiteral("NINGUEM"));
    EXPECT_EQ(f.lb_Total->text(), QStringLiteral("Total Débito R$ 0,00"));
    EXPECT_EQ(f.MFG->item(0, 0), nullptr);
    QTest::keyClick(f.focusWidget() ? f.focusWidget() : &f, Qt::Key_F2);
    EXPECT_TRUE(f.edit_Cliente->text().isEmpty());
    EXPECT_EQ(f.MFG->rowCount(), Tform_anexacao::kLinhasIniciais);
}

TEST_F(Anexacao, ProcurarClientePeloF4CarregaOsTitulos) {
    executar(QStringLiteral("insert into clientes (cd_cliente, codigo, nome) values (9, '000009', 'JOAO DA SILVA')"));
    titulo(TTipoTitulo::Receber, 1, QStringLiteral("1"), QStringLiteral("Joao da Silva"), QStringLiteral("10/03/2026"), QStringLiteral("12"));
    Tform_anexacao f;
    f.show();
    Quando_Abrir<Tform_procurar_clientes>([](Tform_procurar_clientes &b) {
        EXPECT_EQ(b.Hint, QStringLiteral("ANEXACAO"));
        ASSERT_FALSE(b.Lista().empty());
        b.Escolher(0);
    });
    QTest::keyClick(f.focusWidget() ? f.focusWidget() : &f, Qt::Key_F4);
    EXPECT_EQ(f.edit_Cliente->text(), QStringLiteral("JOAO DA SILVA"));
    EXPECT_EQ(f.edit_codigo->text(), QStringLiteral("000009"));
    EXPECT_EQ(f.lb_Total->text(), QStringLiteral("Total Débito R$ 12,00"));
    EXPECT_EQ(f.MFG->item(0, 0)->text(), QStringLiteral("1"));
}
