// The product search as the floor's screens open it: a code text that finds no single product
// opens the search with the screen's own mode, and the row the operator picks there, by Enter or
// by a double click, is launched on that screen. Driven by keys and clicks into the focused
// widget; what was launched is read back from the database.

#include "apoio_venda_comanda.h"

#include "catalogue/busca_produtos.h"
#include "catalogue/unit_procurar_produtos.h"
#include "floor/telas.h"
#include "floor/unit_comanda_restaurante.h"
#include "floor/unit_mesas.h"
#include "floor/unit_pdv_comanda.h"
#include "sales/salao.h"
#include "sales/unit_dialogos_salao.h"
#include "support/busca_produto_teste.h"
#include "support/dialogos_teste.h"
#include "support/janelas_teste.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class BuscaNasTelas : public ::testing::Test {
protected:
    BancoSalao b;
    void SetUp() override {
        Preencher_Loja(b);
        b.executar(QStringLiteral("update parametros set cd_pedido = 500, cd_desc = 100"));
        b.executar(QStringLiteral("insert into funcionarios (cd_funcionario, codigo, reduzido, senha, funcao) "
                                  "values (1, '000007', 'JOAO', '4321', 'GARCOM')"));
        Variaveis().movimento.Data_Movimento = QDateTime(QDate::currentDate(), QTime(0, 0));
        Reiniciar_Salao();
        Busca_Produto().Limpar();
        dialogosTeste().limpar();
    }
    void TearDown() override { Reiniciar_Salao(); }

    // Keys into whatever widget of the window holds the focus, as the operator types them.
    static void teclar(QWidget &janela, const QString &texto, bool enter = true) {
        QWidget *foco = janela.focusWidget();
        ASSERT_NE(foco, nullptr);
        if (!texto.isEmpty()) QTest::keyClicks(foco, texto);
        if (enter) QTest::keyClick(foco, Qt::Key_Return);
    }
    // The quantity the screen focused after the pick, typed over ("2").
    static void quantidade(QWidget &janela, QLineEdit *caixa, const QString &texto) {
        ASSERT_EQ(janela.focusWidget(), caixa) << "a tela não pôs o foco na quantidade";
        caixa->selectAll();
        teclar(janela, texto);
    }

    // Answers the search the screen opens: the rows of "X-" are listed, the operator goes down to
    // the second one (X-SALADA) and picks it; the search must then close.
    static void escolherNaBusca(const QString &modo, EscolhaBusca escolha, QString *falha) {
        Quando_Abrir<Tform_procurar_produtos>([modo, escolha, falha](Tform_procurar_produtos &p) {
            QStringList r;
            if (p.Hint != modo) r << QStringLiteral("modo \"%1\", esperado \"%2\"").arg(p.Hint, modo);
            if (p.Edit1->text().toUpper() != QStringLiteral("X-")) r << QStringLiteral("busca aberta com \"%1\"").arg(p.Edit1->text());
            if (p.Modelo->rowCount() != 2) r << QStringLiteral("%1 linhas listadas").arg(p.Modelo->rowCount());
            r << Escolher_Na_Busca(p, QStringLiteral("000011"), escolha);  // X-SALADA
            *falha = r.join(QStringLiteral("; "));
        });
    }
};

// The tables map, the counter sale and the order pad, each with a pick by Enter and by a double
// click: X-SALADA (14,00) launched twice over.
TEST_F(BuscaNasTelas, ProdutoEscolhidoNaBuscaELancadoNaTela) {
    struct Caso {
        const char *nome;
        QString modo;
        EscolhaBusca escolha;
    } casos[] = {
        {"mapa de mesas, Enter", kModoMesa, EscolhaBusca::Enter},
        {"mapa de mesas, duplo clique", kModoMesa, EscolhaBusca::DuploClique},
        {"balcão, Enter", kModoPdv, EscolhaBusca::Enter},
        {"balcão, duplo clique", kModoPdv, EscolhaBusca::DuploClique},
        {"comanda, Enter", kModoComanda, EscolhaBusca::Enter},
        {"comanda, duplo clique", kModoComanda, EscolhaBusca::DuploClique},
    };
    int mesa = 20, comanda = 30;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QString falha;
        escolherNaBusca(c.modo, c.escolha, &falha);
        QString lancado;
        if (c.modo == kModoMesa) {
            Tform_mesas *f = Form_Mesas();
            f->show();
            const QString numero = QString::number(++mesa);
            f->Combo_Mesa->setFocus();
            f->Combo_Mesa->lineEdit()->selectAll();
            teclar(*f, numero);  // the table, Enter on to the code
            ASSERT_EQ(f->focusWidget(), f->edit_Codigo);
            teclar(*f, QStringLiteral("x-"));
            EXPECT_EQ(f->edit_Codigo->text(), QStringLiteral("000011"));
            quantidade(*f, f->edit_Qtd, QStringLiteral("2"));
            Quando_Abrir<Tform_confirmacao_lancamento>([](Tform_confirmacao_lancamento &k) { QTest::keyClick(&k, Qt::Key_Return); });
            // Enter on through the boxes to the waiter's, where the waiter launches.
            for (int i = 0; i < 4 && f->focusWidget() != f->combo_Garcon && f->focusWidget() != f->combo_Garcon->lineEdit(); ++i)
                teclar(*f, QString());
            ASSERT_TRUE(f->focusWidget() == f->combo_Garcon || f->focusWidget() == f->combo_Garcon->lineEdit());
            f->combo_Garcon->lineEdit()->selectAll();
            teclar(*f, QStringLiteral("JOAO"));
            lancado = b.valor(QStringLiteral("select list(trim(d.codigo) || '|' || cast(d.qtd as numeric(9,2)) || '|' || "
                                             "cast(d.total as numeric(9,2)), ',') from mesas_descricao d join mesas m "
                                             "on m.cd_pedido = d.cd_pedido where m.mesa = %1")
                                  .arg(numero));
            f->hide();
        } else if (c.modo == kModoPdv) {
            Tform_pdv_comanda f;
            f.Limpar_Form();
            f.show();
            f.edit_codigo->setFocus();
            teclar(f, QStringLiteral("x-"));
            EXPECT_EQ(f.lb_caixa->text(), QStringLiteral("X-SALADA"));
            quantidade(f, f.edit_quantidade, QStringLiteral("2"));
            lancado = b.valor(QStringLiteral("select list(trim(codigo) || '|' || cast(quantidade as numeric(9,2)) || '|' || "
                                             "cast(total as numeric(9,2)), ',') from pdv_descricao_temp"));
            Limpar_Buffer_Balcao(kNomeEstacaoA);
        } else {
            Tform_comanda_restaurante f;
            f.show();
            const QString numero = QString::number(++comanda);
            f.edit_comanda->setFocus();
            teclar(f, numero);
            ASSERT_EQ(f.focusWidget(), f.edit_codigo);
            teclar(f, QStringLiteral("x-"));
            EXPECT_EQ(f.lb_caixa->text(), QStringLiteral("X-SALADA"));
            quantidade(f, f.edit_quantidade, QStringLiteral("2"));
            lancado = b.valor(QStringLiteral("select list(trim(d.codigo) || '|' || cast(d.quantidade as numeric(9,2)) || '|' || "
                                             "cast(d.total as numeric(9,2)), ',') from comanda_descricao d join comanda c "
                                             "on c.cd_pedido = d.cd_pedido where trim(c.numero) = '%1'")
                                  .arg(comanda, 3, 10, QLatin1Char('0')));
        }
        Encerrar_Tratadores_Janela();
        EXPECT_TRUE(falha.isEmpty()) << falha.toStdString();
        EXPECT_EQ(lancado, QStringLiteral("000011|2.00|28.00"));
        EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join(QLatin1Char('\n')).toStdString();
        dialogosTeste().limpar();
    }
}

} // namespace
