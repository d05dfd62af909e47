// A click into a masked date box, then the date typed, as the operator does: the employee ledger's
// "Data:", which the screen fills with today, clicked at its end and in its middle, and clicked
// again for the next entry once the screen has handed the focus back to it; the movement
// report's empty period dates clicked right of the mask and at the left edge. The ledger's entry
// is read back from the database; the report's totals are those of the period typed.

#include "cash_finance/apoio_fechamento.h"

#include "cash_finance/unit_lancamentos_funcionarios.h"
#include "cash_finance/unit_movimento_caixa.h"
#include "support/teclado_operador.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>

namespace {

enum class Onde { Fim, Meio, Esquerda };

void clicar(QWidget *caixa, Onde onde) {
    const int y = caixa->height() / 2;
    const QPoint ponto = onde == Onde::Fim ? QPoint(caixa->width() - 4, y) : onde == Onde::Meio ? QPoint(caixa->width() / 2, y) : QPoint(4, y);
    QTest::mouseClick(caixa, Qt::LeftButton, {}, ponto);
}

class CliqueMascaraCaixa : public DiaSemeado {
protected:
    void SetUp() override {
        DiaSemeado::SetUp();
        db.executar(QStringLiteral("insert into funcionarios (cd_funcionario, reduzido) values (1, 'ZE')"));
    }

    // An entry for ZE whose date box, holding today, is clicked and typed over with `dia`; returns
    // the date saved.
    QString lancamento(Onde onde, const QDate &dia) {
        db.executar(QStringLiteral("delete from LANC_FUNCIONARIOS"));
        Tform_lancamentos_funcionarios f;
        Mostrar_Ativa(&f);
        f.combo_funcionario->setCurrentText(QStringLiteral("ZE"));
        EXPECT_EQ(f.mask_data->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        clicar(f.mask_data, onde);
        EXPECT_EQ(Focado(), f.mask_data);
        Teclar({dia.toString(QStringLiteral("ddMMyyyy"))});
        clicar(f.edit_historico, Onde::Esquerda);
        Teclar({QStringLiteral("VALE")});
        clicar(f.edit_valor, Onde::Esquerda);
        Teclar({QStringLiteral("10,00")});
        QTest::mouseClick(f.bt_lancar, Qt::LeftButton);
        return valor(QStringLiteral("select list(data || ':' || trim(historico) || ':' || cast(valor as numeric(9,2))) from LANC_FUNCIONARIOS"));
    }

    // Two entries in a row: after the first, the screen hands the focus back to its date box,
    // which still holds the first one's date; the second date is typed after a click into it.
    // Returns the dates saved.
    QString lancamentoSeguinte(Onde onde, const QDate &primeiro, const QDate &segundo) {
        db.executar(QStringLiteral("delete from LANC_FUNCIONARIOS"));
        Tform_lancamentos_funcionarios f;
        Mostrar_Ativa(&f);
        f.combo_funcionario->setCurrentText(QStringLiteral("ZE"));
        int n = 0;
        for (const QDate &dia : {primeiro, segundo}) {
            clicar(f.mask_data, onde);
            EXPECT_EQ(Focado(), f.mask_data);
            Teclar({dia.toString(QStringLiteral("ddMMyyyy"))});
            clicar(f.edit_historico, Onde::Esquerda);
            Teclar({QStringLiteral("VALE %1").arg(++n)});
            clicar(f.edit_valor, Onde::Esquerda);
            Teclar({QStringLiteral("10,00")});
            QTest::mouseClick(f.bt_lancar, Qt::LeftButton);
            EXPECT_EQ(Focado(), f.mask_data);
        }
        return valor(QStringLiteral("select list(data || ':' || trim(historico), ' ') from (select * from LANC_FUNCIONARIOS order by cd_desc)"));
    }

    // The period typed after a click into each empty date box; returns the totals shown.
    QString periodo(Onde inicial, Onde final) {
        Tform_movimento_caixa f;
        Mostrar_Ativa(&f);
        QTest::mouseClick(f.rb_periodo, Qt::LeftButton);
        EXPECT_TRUE(f.rb_periodo->isChecked());
        EXPECT_EQ(f.edit_data_inicial->text(), QStringLiteral("//"));  // empty: only its separators
        clicar(f.edit_data_inicial, inicial);
        EXPECT_EQ(Focado(), f.edit_data_inicial);
        Teclar({QStringLiteral("04032026")});
        clicar(f.edit_data_final, final);
        EXPECT_EQ(Focado(), f.edit_data_final);
        Teclar({QStringLiteral("05032026")});
        EXPECT_EQ(f.edit_data_inicial->text() + QLatin1Char(' ') + f.edit_data_final->text(), QStringLiteral("04/03/2026 05/03/2026"));
        QTest::mouseClick(f.bt_processar, Qt::LeftButton);
        QStringList l;
        for (QLineEdit *e : {f.edit_dinheiro, f.edit_aplicativos, f.edit_cartao, f.edit_pix, f.edit_transferencia, f.edit_boleto,
                             f.edit_pendente, f.edit_ifood_cartao, f.edit_cortesia, f.edit_ticket, f.edit_total})
            l << e->text();
        return l.join(QLatin1Char('|'));
    }
};

} // namespace

TEST_F(CliqueMascaraCaixa, DataDigitadaAposUmCliqueEAGravadaOuAFiltrada) {
    // Forty days back: never the today the box holds.
    const QDate dia = QDate::currentDate().addDays(-40);
    const QString lancado = dia.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(":VALE:10.00");
    // MARIA's receipts of 04/03 and 05/03/2026.
    const QString doPeriodo = QStringLiteral("189,00|15,00|50,00|20,00|0,00|13,00|11,00|25,00|5,00|3,00|331,00");
    struct Caso {
        const char *nome;
        std::function<QString()> fazer;
        QString esperado;
    };
    const std::vector<Caso> casos = {
        {"lançamento de funcionário, clique no fim da data", [&] { return lancamento(Onde::Fim, dia); }, lancado},
        {"lançamento de funcionário, clique no meio da data", [&] { return lancamento(Onde::Meio, dia); }, lancado},
        {"lançamento seguinte, clique no meio da data que a tela devolveu",
         [&] { return lancamentoSeguinte(Onde::Meio, dia, dia.addDays(-1)); },
         dia.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(":VALE 1 ") + dia.addDays(-1).toString(QStringLiteral("yyyy-MM-dd")) +
             QStringLiteral(":VALE 2")},
        {"movimento do caixa, datas vazias: à direita e na borda esquerda", [&] { return periodo(Onde::Fim, Onde::Esquerda); },
         doPeriodo},
        {"movimento do caixa, datas vazias: na borda esquerda e no meio", [&] { return periodo(Onde::Esquerda, Onde::Meio); },
         doPeriodo},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        dialogosTeste().limpar();
        EXPECT_EQ(c.fazer(), c.esperado);
        EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join('|').toStdString();
    }
}
