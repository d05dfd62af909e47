// The open-quote and open-order dialogs: their lists and filters (bound values: an apostrophe, a
// "%" typed as itself), the hiding of converted quotes from the counter sale, an empty list, and
// the conversions through the program's own registrations into the quote screen, a new sales
// order, a new NF-e and the counter sale.
#include "apoio_documentos.h"

#include "fiscal_issuing/nfe_screen/nota_eletronica.h"
#include "fiscal_issuing/nfe_screen/unit_nota_fiscal_eletronica.h"
#include "floor/unit_pdv_comanda.h"
#include "sales_documents/unit_abrir_documento.h"
#include "sales_documents/unit_orcamento.h"
#include "sales_documents/unit_pedido_venda.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"
#include "shell/principal/registro_telas.h"
#include "support/geometria_teste.h"
#include "support/janelas_teste.h"

#include <QLineEdit>
#include <QTableWidget>

namespace {

class AbrirDocumento : public DocumentosTeste {
protected:
    void SetUp() override {
        DocumentosTeste::SetUp();
        pedidoEOrcamento();
        for (const char *sql : {
                 // Quote 10 already became an order; quote 11's customer differs only where "50%" has its "%".
                 "insert into orcamento (cd_orcamento, numero, cliente, data, total, transformou_venda, transformou_nota) values "
                 "(10, 10, 'MERCADO 50% BOM', '2026-12-05', 40, 1, 0)",
                 "insert into orcamento (cd_orcamento, numero, cliente, data, total, transformou_venda, transformou_nota) values "
                 "(11, 11, 'MERCADO 500 BOM', '2026-12-10', 70, 0, 0)",
                 "insert into orcamento_descricao (cd_orcamento, cd_desc, codigo, descricao, quant, unidade, unitario, total) values "
                 "(11, 303, '000020', 'MESA', 3, 'UN', 20, 60)",
                 "insert into pedido_venda (cd_pedido, numero, cliente, data, total, cancelado) values (6, 6, 'ANA D''ÁVILA', "
                 "'2026-12-03', 10, 1)",
                 "insert into pedido_venda (cd_pedido, numero, cliente, data, total, cancelado) values (7, 7, 'ANA D''ÁVILA', "
                 "'2026-12-08', 25, 0)",
             })
            executar(QString::fromUtf8(sql));
    }
    static QList<qint64> numeros(const TDialogoAbrirDocumento &d) {
        QList<qint64> l;
        for (const TLinhaDocumento &x : d.Linhas()) l << x.numero;
        return l;
    }
    // Typed key by key, accents included, as the operator types.
    static void digitar(QWidget *w, const QString &texto) {
        for (QChar c : texto) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    static void mostrar(QDialog &d) {
        d.show();
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    }
};

TEST_F(AbrirDocumento, OrcamentosFiltradosPorClienteNumeroEPeriodo) {
    Tform_abrir_orcamento d;
    qint64 escolhido = 0;
    d.Ao_Escolher = [&](qint64 n) { escolhido = n; };
    mostrar(d);
    EXPECT_EQ(numeros(d), (QList<qint64>{11, 10, 9}));
    EXPECT_EQ(d.DBGrid1->item(0, 1)->text(), QStringLiteral("000011"));
    EXPECT_EQ(d.DBGrid1->item(0, 3)->text(), QStringLiteral("70,00"));
    // The highlighted quote's lines.
    EXPECT_EQ(d.DBGrid2->rowCount(), 1);
    EXPECT_EQ(d.DBGrid2->item(0, 1)->text(), QStringLiteral("MESA"));
    // A 13-digit code reads whole in the lines.
    EXPECT_EQ(Juntar(Coluna_Estreita_Para_Codigo(*d.DBGrid2, 0)), "");
    d.DBGrid1->setCurrentCell(2, 0);
    EXPECT_EQ(d.DBGrid2->rowCount(), 2);
    EXPECT_EQ(d.DBGrid2->item(1, 1)->text(), QStringLiteral("FRETE"));

    struct Caso {
        QString digitado;
        QList<qint64> esperado;
    };
    const Caso clientes[] = {{QStringLiteral("50%"), {10}},          {QStringLiteral("d'á"), {9}},
                             {QStringLiteral("mercado"), {10, 11}},  {QStringLiteral("O_B"), {}},
                             {QStringLiteral("'; delete from orcamento; --"), {}}};
    for (const Caso &c : clientes) {
        SCOPED_TRACE(c.digitado.toStdString());
        d.edit_cliente->clear();
        digitar(d.edit_cliente, c.digitado);
        EXPECT_EQ(d.edit_cliente->text(), c.digitado.toUpper());
        EXPECT_EQ(numeros(d), c.esperado);
    }
    EXPECT_EQ(contar(QStringLiteral("select count(*) from orcamento")), 3);
    d.edit_cliente->clear();  // every quote again
    EXPECT_EQ(numeros(d).size(), 3);

    // By number on Enter; letters or a fraction change nothing or find nothing.
    digitar(d.edit_numero, QStringLiteral("9"));
    QTest::keyClick(d.edit_numero, Qt::Key_Return);
    EXPECT_EQ(numeros(d), (QList<qint64>{9}));
    d.edit_numero->setText(QStringLiteral("ABC"));
    QTest::keyClick(d.edit_numero, Qt::Key_Return);
    EXPECT_EQ(numeros(d), (QList<qint64>{9}));
    d.edit_numero->setText(QStringLiteral("99"));
    QTest::keyClick(d.edit_numero, Qt::Key_Return);
    EXPECT_TRUE(numeros(d).isEmpty());
    // Confirming an empty list does nothing.
    d.DBGrid1->setFocus();
    QTest::keyClick(d.DBGrid1, Qt::Key_Return);
    EXPECT_EQ(escolhido, 0);
    EXPECT_TRUE(d.isVisible());

    // By period on Enter in its end: both ends included; reversed or invalid, nothing or no list.
    const auto periodo = [&](const QString &ini, const QString &fim) {
        d.mask_data_ini->setText(ini);
        d.mask_data_fim->setText(fim);
        QTest::keyClick(d.mask_data_fim, Qt::Key_Return);
    };
    periodo(QStringLiteral("20/11/2026"), QStringLiteral("05/12/2026"));
    EXPECT_EQ(numeros(d), (QList<qint64>{9, 10}));
    periodo(QStringLiteral("31/02/2026"), QStringLiteral("05/12/2026"));
    EXPECT_EQ(numeros(d), (QList<qint64>{9, 10}));
    periodo(QStringLiteral("06/12/2026"), QStringLiteral("01/12/2026"));
    EXPECT_TRUE(numeros(d).isEmpty());

    // Down goes to the list; Enter there confirms the highlighted quote.
    d.edit_cliente->setText(QStringLiteral("ANA"));
    d.edit_cliente->setFocus();
    QTest::keyClick(d.edit_cliente, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), d.DBGrid1);
    QTest::keyClick(d.DBGrid1, Qt::Key_Return);
    EXPECT_EQ(escolhido, 9);
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(AbrirDocumento, BalcaoNaoVeOrcamentosConvertidosComOcultarLigado) {
    struct Caso {
        QString hint, ocultar;
        QList<qint64> todos, porCliente;
    };
    const Caso casos[] = {
        // Quote 9 became an NF-e, quote 10 an order.
        {QStringLiteral("PDV"), QStringLiteral("1"), {11}, {11}},
        {QStringLiteral("PDV"), QStringLiteral("0"), {11, 10, 9}, {10, 11}},
        {QStringLiteral("PEDIDO"), QStringLiteral("1"), {11, 10, 9}, {10, 11}},
        {QStringLiteral("NFE"), QStringLiteral("1"), {11, 10, 9}, {10, 11}},
        {QString(), QStringLiteral("1"), {11, 10, 9}, {10, 11}},
    };
    executar(QStringLiteral("update orcamento set transformou_nota = 1, transformou_venda = 0 where cd_orcamento = 9"));
    executar(QStringLiteral("update orcamento set data = '2026-12-05' where cd_orcamento = 9"));
    for (const Caso &c : casos) {
        SCOPED_TRACE((c.hint + QLatin1Char(' ') + c.ocultar).toStdString());
        Ini_Configuracoes().WriteString(kSecaoIni, QStringLiteral("OCULTAR_ORCAMENTO"), c.ocultar);
        Tform_abrir_orcamento d;
        d.Hint = c.hint;
        mostrar(d);
        const QList<qint64> &todos = c.todos;
        EXPECT_EQ(numeros(d), todos);
        digitar(d.edit_cliente, QStringLiteral("MERCADO"));
        EXPECT_EQ(numeros(d), c.porCliente);
        d.edit_numero->setText(QStringLiteral("10"));
        QTest::keyClick(d.edit_numero, Qt::Key_Return);
        EXPECT_EQ(numeros(d).size(), todos.contains(10) ? 1 : 0);
        d.mask_data_ini->setText(QStringLiteral("01/12/2026"));
        d.mask_data_fim->setText(QStringLiteral("06/12/2026"));
        QTest::keyClick(d.mask_data_fim, Qt::Key_Return);
        EXPECT_EQ(numeros(d).size(), todos.size() - 1);  // 9 and 10 in the period, 11 after it
    }
}

TEST_F(AbrirDocumento, PedidosCanceladosNuncaListados) {
    Tform_abrir_pedido d;
    qint64 escolhido = 0;
    d.Ao_Escolher = [&](qint64 n) { escolhido = n; };
    mostrar(d);
    EXPECT_EQ(numeros(d), (QList<qint64>{7, 5}));
    EXPECT_EQ(d.DBGrid1->horizontalHeaderItem(1)->text(), QStringLiteral("Nº Pedido"));
    digitar(d.edit_cliente, QStringLiteral("d'á"));
    EXPECT_EQ(numeros(d), (QList<qint64>{7}));
    d.edit_numero->setText(QStringLiteral("6"));
    QTest::keyClick(d.edit_numero, Qt::Key_Return);
    EXPECT_TRUE(numeros(d).isEmpty());
    d.mask_data_ini->setText(QStringLiteral("01/12/2026"));
    d.mask_data_fim->setText(QStringLiteral("31/12/2026"));
    QTest::keyClick(d.mask_data_fim, Qt::Key_Return);
    EXPECT_EQ(numeros(d), (QList<qint64>{5, 7}));
    EXPECT_EQ(d.DBGrid2->rowCount(), 2);  // order 5's lines
    Q_EMIT d.DBGrid1->cellDoubleClicked(0, 0);
    EXPECT_EQ(escolhido, 5);
}

// Each opener's dialog, asked for by name as the program's screens ask, loads the chosen document
// into that opener.
TEST_F(AbrirDocumento, ConversoesPelosRegistrosDoPrograma) {
    const auto escolher = [](qint64 numero) {
        return aoAbrir<TDialogoAbrirDocumento>([numero](TDialogoAbrirDocumento &d) {
            for (int i = 0; i < static_cast<int>(d.Linhas().size()); ++i)
                if (d.Linhas()[static_cast<size_t>(i)].numero == numero) d.DBGrid1->setCurrentCell(i, 0);
            d.DBGrid1DblClick();
        });
    };

    // Quote screen, "Abrir (F4)": the quote itself.
    {
        Tform_orcamento o;
        mostrar(o);
        auto h = escolher(9);
        QTest::keyClick(&o, Qt::Key_F4);
        EXPECT_TRUE(h.usado());
        EXPECT_EQ(o.Cd_Nota_Atual, 9);
        EXPECT_EQ(o.edit_cliente->text(), QStringLiteral("ANA D'ÁVILA"));
        EXPECT_EQ(o.mfg->Celula(0, 1), QStringLiteral("SOFA"));
    }
    // Sales order, "Abrir Orçamento (F7)": a new order from the quote; F4: a saved order.
    {
        Tform_pedido_venda p;
        mostrar(p);
        auto h = escolher(9);
        QTest::keyClick(&p, Qt::Key_F7);
        EXPECT_TRUE(h.usado());
        EXPECT_EQ(p.Cd_Orcamento_Origem, 9);
        EXPECT_EQ(Documentos().Cd_Nota_Atual, 0);
        EXPECT_EQ(p.mfg->Celula(1, 1), QStringLiteral("FRETE"));
        auto h2 = escolher(5);
        QTest::keyClick(&p, Qt::Key_F4);
        EXPECT_TRUE(h2.usado());
        EXPECT_EQ(Documentos().Cd_Nota_Atual, 5);
        EXPECT_EQ(p.Cd_Orcamento_Origem, 0);
        EXPECT_EQ(p.edit_cliente->text(), QStringLiteral("MERCADO 50% BOM"));
    }
    // NF-e screen: a new note from the quote, then from the order; the order stays as it was.
    {
        const QString pedidoAntes = valor(QStringLiteral("select cancelado||'|'||cast(total as numeric(18,2))||'|'||"
                                                         "(select count(*) from pedido_venda_descricao where cd_pedido = 5) "
                                                         "from pedido_venda where cd_pedido = 5"));
        Tform_nota_fiscal_eletronica n;
        mostrar(n);
        auto h = escolher(9);
        n.Panel17Click();
        EXPECT_TRUE(h.usado());
        EXPECT_EQ(Nota_Eletronica().Cd_Orcamento_Nota, 9);
        EXPECT_EQ(n.mfg->Celula(0, 0), QStringLiteral("000030"));
        auto h2 = escolher(5);
        n.Panel24Click();
        EXPECT_TRUE(h2.usado());
        EXPECT_TRUE(Nota_Eletronica().Nota_De_Pedido);
        EXPECT_EQ(Nota_Eletronica().Cd_Orcamento_Nota, 0);
        EXPECT_EQ(n.mfg->Celula(0, 0), QStringLiteral("000010"));
        EXPECT_EQ(valor(QStringLiteral("select cancelado||'|'||cast(total as numeric(18,2))||'|'||"
                                       "(select count(*) from pedido_venda_descricao where cd_pedido = 5) "
                                       "from pedido_venda where cd_pedido = 5")),
                  pedidoAntes);
    }
    // Counter sale: the quote's items into the current sale, with its number.
    {
        Variaveis().principal.IP_Nome_Estacao = QStringLiteral("CAIXA1");
        Tform_pdv_comanda v;
        v.Limpar_Form();
        auto h = escolher(11);
        Registro_Telas().Abrir(QStringLiteral("Tform_abrir_orcamento"), &v);
        EXPECT_TRUE(h.usado());
        EXPECT_EQ(v.Cd_Orcamento, 11);
        EXPECT_EQ(valor(QStringLiteral("select list(trim(codigo)) from pdv_descricao_temp")), QStringLiteral("000020"));
    }
    EXPECT_TRUE(dialogosTeste().textos().isEmpty()) << dialogosTeste().textos().join(QLatin1Char('|')).toStdString();
}

TEST_F(AbrirDocumento, TelasRegistradasPeloNome) {
    // The main window's "ORÇAMENTO" tile and the service menus ask for the quote screen by name.
    auto orcamento = Quando_Abrir<Tform_orcamento>([](Tform_orcamento &f) {
        EXPECT_EQ(f.edit_numero_dav->text(), QStringLiteral("000001"));
        f.reject();
    });
    Registro_Telas().Abrir(QStringLiteral("Tform_orcamento"));
    EXPECT_TRUE(orcamento.usado());
    auto lista = Quando_Abrir<Tform_abrir_pedido>([](Tform_abrir_pedido &d) { d.reject(); });
    Registro_Telas().Abrir(QStringLiteral("Tform_abrir_pedido"));
    EXPECT_TRUE(lista.usado());
    EXPECT_TRUE(dialogosTeste().textos().isEmpty());
}

} // namespace
