// The reports menu and the report picker: the permission "94.", the dispatch with the period
// dialog (prepared lists, a cancelled dialog, the customer search of its ". . ."), the F9 and
// Ctrl+F9 runs of the counter-sale reports, and "Relatórios (6)" moving the day's rows first.

#include "cash_finance/relatorios/apoio_relatorios.h"

#include "cash_finance/unit_menu_relatorios.h"
#include "cash_finance/unit_relatorios.h"
#include "people_purchases/unit_procurar_clientes.h"
#include "printing/aviso_trabalho.h"
#include "printing/unit_visualizar_relatorio.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/ini_file.h"
#include "shell/controles/unit_parametros.h"
#include "shell/principal/registro_telas.h"
#include "support/telas_teste.h"

#include <QComboBox>
#include <QPdfDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QApplication>

namespace {

// Both lists of permissions are exercised through this fixture: a test starts without code '94.'
// and gains it only by calling permissao94(), which ties the code to user 3.
class TelaRelatorios : public RelatoriosTeste {
protected:
    void permissao94() { x(QStringLiteral("insert into usuarios_descricao (cd_usuario, codigo) values (3, '94.')")); }
};

// Answers the period dialog with a period (and a list text), recording how it was prepared.
struct RespostaPeriodo {
    // ini, fim and parametro go into the dialog; rotulo, itens, listaAtiva and textoInicial come
    // out of it. The tests fill the struct by position, so the order of the first four fields
    // matters: {"03/03/2026", "05/03/2026", "MARIA", true} means period, list text and "use it".
    QString ini, fim, parametro;
    // While false, the list stays as the dialog prepared it, and parametro is ignored.
    bool usarParametro = false;
    QString rotulo;
    QStringList itens;
    bool listaAtiva = false;
    QString textoInicial;
};

// The handler keeps a reference to r, so r has to outlive the dialog. It must be registered before
// the click or key that opens the dialog, and the tests register it again for each run.
TratadorJanela responderPeriodo(RespostaPeriodo &r) {
    return aoAbrir<Tform_parametros>([&r](Tform_parametros &d) {
        // The label, state and text are read before anything is filled in, so they show what the
        // picker prepared and not what this handler chose.
        r.rotulo = d.lb_parametro_01->text();
        r.listaAtiva = d.combo_parametro1->isEnabled();
        r.textoInicial = d.combo_parametro1->currentText();
        // Cleared so that a struct used for a second dialog holds only that dialog's items.
        r.itens.clear();
        for (int i = 0; i < d.combo_parametro1->count(); ++i) r.itens << d.combo_parametro1->itemText(i);
        d.edit_data_inicial->setText(r.ini);
        d.edit_data_final->setText(r.fim);
        // findText gives -1 for a text that is not in the list, which leaves nothing selected. A
        // wrong name therefore shows up in the report checks, not here.
        if (r.usarParametro) d.combo_parametro1->setCurrentIndex(d.combo_parametro1->findText(r.parametro));
        // Confirming comes last, because the dates and the list choice must already be in the
        // boxes.
        d.bt_confirmar->click();
    });
}

} // namespace

TEST_F(TelaRelatorios, MenuEPickerSemEComPermissao94) {
    // The order matters: the permission is inserted on the second pass and stays. Both forms are
    // built anew inside the loop, after the insert, so each pass sees the rights of its own
    // moment.
    for (const bool tem : {false, true}) {
        if (tem) permissao94();
        Variaveis().principal.Texto_Status = QStringLiteral("Operador: MARIA");
        Tform_menu_relatorios m;
        m.show();
        EXPECT_EQ(m.lb_status->text(), QStringLiteral("Operador: MARIA"));
        EXPECT_EQ(m.lb_movimento_caixa->isEnabled(), tem);
        EXPECT_TRUE(m.lb_outros_relatorios->isEnabled());
        m.hide();

        Tform_relatorios p;
        p.show();
        EXPECT_EQ(p.op_movimento->isEnabled(), tem);
        // With the permission the picker starts on the cash movement; without it that option is
        // disabled and the selection starts on products sold, so a disabled report is not the one
        // chosen.
        EXPECT_EQ(p.op_movimento->isChecked(), tem);
        EXPECT_EQ(p.op_produtos_vendidos->isChecked(), !tem);
        p.hide();
    }
}

// One picker serves all the runs, so the previews pile up in previas.textos and the expected size
// grows from 1 to 2 and onwards.
TEST_F(TelaRelatorios, ImprimirPedePeriodoComAListaPreparadaEGeraORelatorio) {
    Tform_relatorios p;
    p.show();
    // Products sold: the operator list, "TODOS" first; A4 by default.
    p.op_produtos_vendidos->setChecked(true);
    RespostaPeriodo r{QStringLiteral("03/03/2026"), QStringLiteral("05/03/2026"), QStringLiteral("MARIA"), true};
    // The row is added after the picker is shown and still appears in the list, so the operators
    // are read when the report is asked for. The name has a trailing blank, while the list is
    // expected to offer "MARIA" without it.
    x(QStringLiteral("insert into USUARIOS (cd_usuario, nome) values (3, 'MARIA ')"));
    responderPeriodo(r);
    // Return on the picker itself has to start the report just as the print button does in the
    // runs below.
    QTest::keyClick(&p, Qt::Key_Return);
    Encerrar_Tratadores_Janela();
    EXPECT_EQ(r.rotulo, QStringLiteral("Operador:"));
    EXPECT_TRUE(r.listaAtiva);
    EXPECT_EQ(r.itens, (QStringList{QStringLiteral("TODOS"), QStringLiteral("MARIA")}));
    EXPECT_EQ(r.textoInicial, QString());
    ASSERT_EQ(previas.textos.size(), 1);
    EXPECT_TRUE(previas.ultimo().contains(QStringLiteral("Operador: MARIA"))) << previas.ultimo().toStdString();
    EXPECT_TRUE(previas.ultimo().contains(QStringLiteral("Total Venda R$ 162,00"))) << previas.ultimo().toStdString();
    EXPECT_TRUE(p.isVisible());  // the picker stays for the next report

    // OUTROS_RELATORIOS_80MM "1": the 40-column report.
    Ini_Configuracoes().WriteString(QStringLiteral("velkarofood"), QStringLiteral("OUTROS_RELATORIOS_80MM"), QStringLiteral("1"));
    // The products sold option is still checked from the run above, so this is the same choice in
    // the other layout. No list text is given, and the list is expected to be disabled.
    RespostaPeriodo r40{QStringLiteral("03/03/2026"), QStringLiteral("05/03/2026")};
    responderPeriodo(r40);
    p.bt_imprimir->click();
    Encerrar_Tratadores_Janela();
    // Put back before the checks, since a failing ASSERT leaves the test at once and would keep
    // the 40-column setting on.
    Ini_Configuracoes().WriteString(QStringLiteral("velkarofood"), QStringLiteral("OUTROS_RELATORIOS_80MM"), QStringLiteral("0"));
    EXPECT_FALSE(r40.listaAtiva);
    ASSERT_EQ(previas.textos.size(), 2);
    EXPECT_TRUE(previas.ultimo().contains(QStringLiteral("Quant.:"))) << previas.ultimo().toStdString();

    // The detailed waiter report: the waiters, the first one chosen.
    p.op_comissao_garcom_detalhado->setChecked(true);
    // No list text is given, so the report runs with the waiter the dialog preselects: ANA, whose
    // commission on 04/03 is 15,00.
    RespostaPeriodo rg{QStringLiteral("04/03/2026"), QStringLiteral("04/03/2026")};
    responderPeriodo(rg);
    p.bt_imprimir->click();
    Encerrar_Tratadores_Janela();
    EXPECT_EQ(rg.rotulo, QStringLiteral("Garçom:"));
    EXPECT_EQ(rg.itens, (QStringList{QStringLiteral("ANA"), QStringLiteral("BETO")}));
    EXPECT_EQ(rg.textoInicial, QStringLiteral("ANA"));
    EXPECT_TRUE(previas.ultimo().contains(QStringLiteral("Comissão R$ 15,00"))) << previas.ultimo().toStdString();

    // Couriers: the list, none chosen.
    p.op_entregas_por_entregador->setChecked(true);
    // The apostrophe in the name checks that a quote in the chosen text reaches the report
    // unharmed.
    RespostaPeriodo re{QStringLiteral("03/03/2026"), QStringLiteral("05/03/2026"), QStringLiteral("JOAO D'AVILA"), true};
    responderPeriodo(re);
    p.bt_imprimir->click();
    Encerrar_Tratadores_Janela();
    EXPECT_EQ(re.rotulo, QStringLiteral("Entregador:"));
    EXPECT_EQ(re.textoInicial, QString());
    EXPECT_TRUE(previas.ultimo().contains(QStringLiteral("Entregas de: JOAO D'AVILA"))) << previas.ultimo().toStdString();

    // A report without a dialog.
    p.op_clientes->setChecked(true);
    // Counted relative to the earlier runs. No dialog handler is registered here, because the
    // preview is expected straight from the click.
    const qsizetype antes = previas.textos.size();
    p.bt_imprimir->click();
    EXPECT_EQ(previas.textos.size(), antes + 1);
}

TEST_F(TelaRelatorios, DialogoCanceladoNaoDaRelatorio) {
    Tform_relatorios p;
    p.show();
    p.op_nfce_emitidas->setChecked(true);
    // Rejecting must end the run before any preview is made, while the picker stays open for
    // another choice.
    aoAbrir<Tform_parametros>([](Tform_parametros &d) { d.reject(); });
    p.bt_imprimir->click();
    Encerrar_Tratadores_Janela();
    EXPECT_TRUE(previas.textos.isEmpty());
    EXPECT_TRUE(p.isVisible());
}

TEST_F(TelaRelatorios, F9ECtrlF9NasVendasDoBalcao) {
    Tform_relatorios p;
    p.show();
    p.op_pedidos_venda_PDV->setChecked(true);
    RespostaPeriodo r{QStringLiteral("04/03/2026"), QStringLiteral("04/03/2026")};
    // F9: only the sales with a fiscal XML, numbered by their NFC-e.
    responderPeriodo(r);
    QTest::keyClick(&p, Qt::Key_F9);
    Encerrar_Tratadores_Janela();
    // The fiscal-only switch is read from outside the picker, so a run that left it on would carry
    // over into the next report.
    EXPECT_FALSE(Somente_Fiscal());
    ASSERT_EQ(previas.textos.size(), 1);
    EXPECT_TRUE(previas.textos[0].contains(QStringLiteral("721"))) << previas.textos[0].toStdString();
    // The fiscal sales make 30,00 of the day's 50,00, the full total that the Ctrl+F9 test
    // expects; the other 20,00 must stay out.
    EXPECT_TRUE(previas.textos[0].contains(QStringLiteral("TOTAL R$ 30,00"))) << previas.textos[0].toStdString();
    EXPECT_FALSE(previas.textos[0].contains(QStringLiteral("CONSUMIDOR 22")));

}

TEST_F(TelaRelatorios, CtrlF9MostraFiscalDepoisCompletoNasDuasListasDoBalcao) {
    Tform_relatorios p;
    p.show();
    // For the counter sales the total tells the two runs apart, 30,00 and then 50,00. The
    // cancelled sales give 15,00 both times, so a full run adds nothing to them.
    struct Caso {
        QRadioButton *radio;
        QString fiscal, completo;
    } casos[] = {
        {p.op_pedidos_venda_PDV, QStringLiteral("TOTAL R$ 30,00"), QStringLiteral("TOTAL R$ 50,00")},
        {p.op_pedidos_venda_PDV_Cancelados, QStringLiteral("TOTAL R$ 15,00"), QStringLiteral("TOTAL R$ 15,00")},
    };
    for (const Caso &c : casos) {
        c.radio->setChecked(true);
        // Emptied for each case, so index 0 is its fiscal run and index 1 its full run. After the
        // loop the list still holds the cancelled sales, which the last check uses.
        previas.textos.clear();
        int dialogos = 0;
        // Both dialogs of the two runs are answered in turn.
        std::function<void(Tform_parametros &)> responder = [&](Tform_parametros &d) {
            ++dialogos;
            d.edit_data_inicial->setText(QStringLiteral("04/03/2026"));
            d.edit_data_final->setText(QStringLiteral("04/03/2026"));
            // The second dialog opens as a result of confirming the first, so its handler is
            // registered before the click. The handler registers itself by reference, and the test
            // on the count stops it after two.
            if (dialogos == 1) aoAbrir<Tform_parametros>(responder);
            d.bt_confirmar->click();
        };
        aoAbrir<Tform_parametros>(responder);
        QTest::keyClick(&p, Qt::Key_F9, Qt::ControlModifier);
        Encerrar_Tratadores_Janela();
        EXPECT_EQ(dialogos, 2);
        ASSERT_EQ(previas.textos.size(), 2);
        EXPECT_TRUE(previas.textos[0].contains(c.fiscal)) << previas.textos[0].toStdString();
        EXPECT_TRUE(previas.textos[1].contains(c.completo)) << previas.textos[1].toStdString();
        EXPECT_FALSE(Somente_Fiscal());
    }
    // The cancelled list keeps the sale number in its fiscal run.
    EXPECT_TRUE(previas.textos[0].contains(QStringLiteral("23"))) << previas.textos[0].toStdString();
}

TEST_F(TelaRelatorios, ContasAReceberComClienteDaBuscaOuTodos) {
    Tform_relatorios p;
    p.show();
    p.op_contas_receber->setChecked(true);
    // "TODOS" as the dialog offers it.
    RespostaPeriodo r{QStringLiteral("04/03/2026"), QStringLiteral("04/03/2026")};
    responderPeriodo(r);
    p.bt_imprimir->click();
    Encerrar_Tratadores_Janela();
    EXPECT_EQ(r.rotulo, QStringLiteral("Cliente:"));
    EXPECT_FALSE(r.listaAtiva);
    EXPECT_EQ(r.textoInicial, QStringLiteral("TODOS"));
    ASSERT_EQ(previas.textos.size(), 1);
    EXPECT_TRUE(previas.ultimo().contains(QStringLiteral("TOTAL R$ 200,00"))) << previas.ultimo().toStdString();

    // A customer picked through ". . ." and the shared customer search.
    QString hint;
    // Written out instead of using responderPeriodo, because the search has to run between filling
    // in the dates and confirming.
    aoAbrir<Tform_parametros>([&](Tform_parametros &d) {
        d.edit_data_inicial->setText(QStringLiteral("04/03/2026"));
        d.edit_data_final->setText(QStringLiteral("04/03/2026"));
        // Nested so that it is in place before bt_procurar opens the search from within the period
        // dialog.
        Quando_Abrir<Tform_procurar_clientes>([&](Tform_procurar_clientes &s) {
            hint = s.Hint;
            int i = 0;
            while (i < static_cast<int>(s.Lista().size()) && s.Lista()[i].nome.trimmed() != QLatin1String("Maria Souza")) ++i;
            // Inside a lambda a failing ASSERT leaves only this handler, not the test; it also
            // keeps Escolher from getting an index past the end.
            ASSERT_LT(i, static_cast<int>(s.Lista().size()));
            s.Escolher(i);
        });
        d.bt_procurar->click();
        // The choice must already be in the dialog when the search returns, since confirming takes
        // it from there.
        EXPECT_EQ(d.combo_parametro1->currentText(), QStringLiteral("Maria Souza"));
        d.bt_confirmar->click();
    });
    p.bt_imprimir->click();
    Encerrar_Tratadores_Janela();
    EXPECT_EQ(hint, QStringLiteral("PARAMETROS"));
    ASSERT_EQ(previas.textos.size(), 2);
    EXPECT_TRUE(previas.ultimo().contains(QStringLiteral("Cliente: Maria Souza"))) << previas.ultimo().toStdString();
    // Of the day's 200,00 open for all customers, 120,00 belongs to Maria Souza, so the other
    // 80,00 must be filtered out.
    EXPECT_TRUE(previas.ultimo().contains(QStringLiteral("TOTAL R$ 120,00"))) << previas.ultimo().toStdString();
    EXPECT_FALSE(previas.ultimo().contains(QStringLiteral("CARLOS")));
}

TEST_F(TelaRelatorios, RelatoriosSeisMoveOsDadosAntesDeAbrirOMenu) {
    QStringList passos;
    // A recorder stands in for the real move and writes to the same list as the menu's handler, so
    // the list shows which came first.
    Servicos_Dia().Mover_Dados_Para_TabMov = [&] { passos << QStringLiteral("mover"); };
    aoAbrir<Tform_menu_relatorios>([&](Tform_menu_relatorios &m) {
        passos << QStringLiteral("menu");
        m.reject();
    });
    Registro_Telas().Abrir(QStringLiteral("Tform_menu_relatorios"), nullptr);
    Encerrar_Tratadores_Janela();
    // The recorder refers to the local passos, so it is removed before the test ends.
    Servicos_Dia().Mover_Dados_Para_TabMov = nullptr;
    EXPECT_EQ(passos, (QStringList{QStringLiteral("mover"), QStringLiteral("menu")}));
}

// From the picker through the real preview window: the report's pages are shown. With
// VELKARO_CAPTURA naming a folder, the picker and the preview are saved there as pictures.
TEST_F(TelaRelatorios, PickerAbreAPreviaNaJanela) {
    const QString captura = qEnvironmentVariable("VELKARO_CAPTURA");
    TVisualizadorTela tela;
    // The real preview replaces the fixture's text collector. Since tela is local, the collector
    // has to be put back before this test returns.
    definirVisualizador(&tela);
    Tform_relatorios p;
    p.show();
    if (!captura.isEmpty()) {
        QTest::qWait(200);
        p.grab().save(captura + QStringLiteral("/picker.png"));
    }
    p.op_contas_pagas->setChecked(true);
    RespostaPeriodo r{QStringLiteral("04/03/2026"), QStringLiteral("04/03/2026")};
    responderPeriodo(r);
    // -1 tells a preview that did not open from one that opened with 0 pages.
    int paginas = -1;
    Quando_Abrir<Tform_visualizar_relatorio>([&](Tform_visualizar_relatorio &v) {
        paginas = v.paginas();
        if (!captura.isEmpty()) {
            v.resize(1300, 740);
            QTest::qWait(500);
            v.grab().save(captura + QStringLiteral("/previa.png"));
        }
        // Closing the preview from its own button hands control back to the picker, which must
        // still be visible.
        v.bt_fechar()->click();
    });
    p.bt_imprimir->click();
    Encerrar_Tratadores_Janela();
    definirVisualizador(&previas);
    EXPECT_EQ(paginas, 1);
    EXPECT_TRUE(p.isVisible());
}

// While a report works, a notice with its name stands over the busy cursor and is drawn as the
// pages are laid out; it is gone, with the cursor, when the preview opens.
TEST_F(TelaRelatorios, AvisoComONomeDoRelatorioEnquantoTrabalhaFechadoNaPrevia) {
    struct Visto {
        QString texto;
        bool janela = false, cursor = false;
    };
    // One entry per notice, in order of appearance. The observer appends the entry and the delayed
    // check fills in its flags, so a flag stays false if events are not processed while the report
    // works.
    std::vector<Visto> vistos;
    Observar_Aviso_Trabalho([&vistos](const QString &texto) {
        vistos.push_back({texto});
        // Runs at the notice's first drawing, when the work lets the window system in.
        QTimer::singleShot(0, [&vistos] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("aviso_trabalho") && w->isVisible()) vistos.back().janela = true;
            // The pointer is tested first because Qt returns null when no override cursor is set.
            vistos.back().cursor = QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
        });
    });
    // Stands in for the preview window and looks at the screen at the moment the finished report
    // arrives. Its flags are not reset between calls, so a notice or cursor left over in either
    // run is caught.
    struct Previa final : Visualizador {
        void visualizar(const QByteArray &, const QString &) override {
            ++vezes;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("aviso_trabalho") && w->isVisible()) avisoNaPrevia = true;
            if (QGuiApplication::overrideCursor()) cursorNaPrevia = true;
        }
        int vezes = 0;
        bool avisoNaPrevia = false, cursorNaPrevia = false;
    } previa;
    definirVisualizador(&previa);
    Tform_relatorios p;
    p.show();
    p.op_produtos_vendidos->setChecked(true);
    RespostaPeriodo r{QStringLiteral("03/03/2026"), QStringLiteral("05/03/2026")};
    responderPeriodo(r);
    p.bt_imprimir->click();
    Encerrar_Tratadores_Janela();
    // The second report has no period dialog, so the notice is checked on both paths, with and
    // without one.
    p.op_clientes->setChecked(true);
    p.bt_imprimir->click();
    definirVisualizador(&previas);
    // The observer holds a reference to the local vistos and has to be cleared before the test
    // ends.
    Observar_Aviso_Trabalho({});
    EXPECT_EQ(previa.vezes, 2);
    ASSERT_EQ(vistos.size(), 2u);
    EXPECT_EQ(vistos[0].texto, QStringLiteral("Gerando Relatório de Produtos Vendidos..."));
    EXPECT_EQ(vistos[1].texto, QStringLiteral("Gerando Relatório de Clientes..."));
    for (const Visto &v : vistos) {
        EXPECT_TRUE(v.janela) << v.texto.toStdString();
        EXPECT_TRUE(v.cursor) << v.texto.toStdString();
    }
    EXPECT_FALSE(previa.avisoNaPrevia);
    EXPECT_FALSE(previa.cursorNaPrevia);
    // Override cursors stack in Qt, so a null here shows that each one set was also restored.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
