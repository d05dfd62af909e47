// Reopening a closed table from the closed-tables list: a table closed from the map on a fixture
// day (two items, the cover charge among them, a partial payment, its receivable and history
// rows, the cloud copy on the test MariaDB) comes back whole, takes a launch and closes again;
// a refused permission or a table number open again changes nothing.

#include "floor/apoio_fechamento.h"

#include "floor/contas_fechadas.h"
#include "floor/telas.h"
#include "floor/unit_mesas.h"
#include "floor/unit_mesas_contas_fechadas.h"
#include "sales/lancamento_mesa.h"
#include "sales/salao.h"
#include "shell/operadores/unit_senha.h"
#include "shell/operadores/usuarios.h"
#include "support/dialogos_teste.h"
#include "support/janelas_teste.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

namespace {

class ReabrirMesa : public FechamentoTeste {
protected:
    Tform_mesas *mapa = nullptr;

    void SetUp() override {
        FechamentoTeste::SetUp();
        ligarNuvem();
        nuvem(QStringLiteral("DROP TABLE IF EXISTS produtos_vendidos"));
        nuvem(QStringLiteral("CREATE TABLE produtos_vendidos (CD_DESC int, CD_EMPRESA int, CD_PEDIDO int, CODIGO varchar(255), "
                             "COMPLEMENTO varchar(255), DATA_MOVIMENTO date, DATA date, NOME varchar(255), OPERADOR varchar(255), "
                             "QUANTIDADE decimal(18,4), TOTAL decimal(18,4), UNIDADE varchar(20), UNITARIO decimal(18,4)) ENGINE=InnoDB"));
        for (const char *t : {"contas_receber", "produtos_vendidos_mov"}) {
            nuvem(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(t)));
            nuvem(QStringLiteral("CREATE TABLE %1 (cd_pedido int, cd_desc int) ENGINE=InnoDB").arg(QLatin1String(t)));
        }
        db.executar(QStringLiteral("delete from produtos_vendidos"));
        db.executar(QStringLiteral("update mesas set operador = 'MARIA' where cd_pedido = 501"));
        db.executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, estoque, venda, cobrar_taxa_servico) "
                                   "values (1, '10', 'X-BURGER', 10, 30, 1)"));
        // A product under the cover code shows that its row's stock comes back too.
        db.executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, estoque, venda) values (2, '999991', 'COUVERT', 5, 10)"));
        db.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, total, tx_servico, pago) "
                                   "values (1001, 501, '10', 'X-BURGER', 2, 30, 60, 6, 0)"));
        db.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, total, tx_servico, pago) "
                                   "values (1002, 501, '999991', 'COUVERT', 2, 10, 20, 0, 0)"));
        db.executar(QStringLiteral("insert into mesa_descricao_temp (codigo, mesa, cd_pedido, quantidade, cd_desc) "
                                   "values ('10', '012', 501, 2, 1001)"));
        db.executar(QStringLiteral("insert into pagto_parcial (cd_desc, cd_pedido, forma_pagamento, valor) values (1, 501, 'PIX', 30)"));
        db.executar(QStringLiteral("insert into funcionarios (cd_funcionario, codigo, reduzido, senha, funcao) "
                                   "values (1, '000007', 'JOAO', '4321', 'GARCOM')"));
        ASSERT_NO_FATAL_FAILURE(entrarComoSupervisora());
        TDadosOperador g;
        g.nome = QStringLiteral("GERENTE");
        g.senha = QStringLiteral("3333");
        g.codigos << QStringLiteral("3.3.");
        ASSERT_TRUE(Gravar_Operador(g).has_value());
        db.b().pasta().definir(QStringLiteral("porta_imp_caixa"), QStringLiteral("Nenhuma"));
        db.b().pasta().definir(QStringLiteral("PERGUNTAR_IMPRIMIR"), QStringLiteral("0"));
        Reiniciar_Salao();
        dialogosTeste().limpar();
        mapa = Form_Mesas();
        mapa->show();
        fecharPeloMapa();
        // What else the day holds for the order: a receivable and rows already in the history.
        db.executar(QStringLiteral("insert into contas_receber (cd_creceber, cd_pedido, valor_titulo) values (1, 501, 5)"));
        db.executar(QStringLiteral("insert into recebimento_mov (cd_desc, cd_pedido, valor) values (77, 501, 1)"));
        db.executar(QStringLiteral("insert into produtos_vendidos_mov (cd_desc, cd_pedido, codigo) values (78, 501, '10')"));
        db.executar(QStringLiteral("insert into recebimento (cd_desc, cd_pedido, valor) values (79, 999, 1)"));
        nuvem(QStringLiteral("INSERT INTO contas_receber VALUES (501, 1)"));
        nuvem(QStringLiteral("INSERT INTO produtos_vendidos_mov VALUES (501, 78)"));
        nuvem(QStringLiteral("INSERT INTO recebimento_mov (CD_PEDIDO, CD_DESC) VALUES (501, 77)"));
        dialogosTeste().limpar();
    }
    void TearDown() override {
        Reiniciar_Salao();
        FechamentoTeste::TearDown();
    }
    // F9 on table 12, paid in cash.
    void fecharPeloMapa() {
        mapa->Combo_Mesa->setEditText(QStringLiteral("12"));
        mapa->Combo_MesaExit();
        Quando_Abrir<Tform_mesas_fim>([](Tform_mesas_fim &f) {
            QTest::keyClick(&f, Qt::Key_F1);
            QTest::keyClick(&f, Qt::Key_Return);
        });
        QTest::keyClick(mapa->edit_Codigo, Qt::Key_F9);
        ASSERT_EQ(valor(QStringLiteral("select trim(status) from mesas where cd_pedido = 501")), QStringLiteral("FECHADO"))
            << dialogosTeste().textos().join('|').toStdString();
    }
    void senha(const char *s) {
        Quando_Abrir<Tform_senha>([s](Tform_senha &p) {
            p.espera_ms = 0;
            QTest::keyClicks(p.edit_senha, QString::fromLatin1(s));
            QTest::keyClick(p.edit_senha, Qt::Key_Return);
        });
    }
    // Stock of 10 and of the cover code, the order's receipts, payments, receivables, sold products
    // and history rows, here and in the cloud.
    QString estado() {
        QStringList r;
        r << valor(QStringLiteral("select list(cast(estoque as numeric(9,2)), '/') from (select estoque from produtos order by codigo)"));
        r << valor(QStringLiteral("select trim(status) from mesas where cd_pedido = 501"));
        for (const char *t : {"mesas_recebimento", "contas_receber", "recebimento", "recebimento_mov", "produtos_vendidos",
                              "produtos_vendidos_mov"})
            r << valor(QStringLiteral("select count(*) from %1 where cd_pedido = 501").arg(QLatin1String(t)));
        for (const char *t : {"contas_receber", "recebimento", "recebimento_mov", "produtos_vendidos", "produtos_vendidos_mov"})
            r << nuvem(QStringLiteral("SELECT count(*) FROM %1 WHERE cd_pedido = 501").arg(QLatin1String(t)));
        return r.join(QLatin1Char(','));
    }
};

TEST_F(ReabrirMesa, ReaberturaDevolveTudoEAMesaFechaDeNovo) {
    // Closed: stock out, payments (the partial one appended), receipts and sold products written.
    const QString fechada = estado();
    EXPECT_EQ(fechada, QStringLiteral("8.00/3.00,FECHADO,2,1,2,1,2,1,1,2,1,2,1")) << fechada.toStdString();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from mesa_descricao_temp")), QStringLiteral("0"));

    mapa->Combo_Mesa->setEditText(QStringLiteral("12"));
    Quando_Abrir<Tform_mesas_contas_fechadas>([this](Tform_mesas_contas_fechadas &l) {
        EXPECT_EQ(l.Hint, QString::number(Salao().Cd_Pedido_Mesa));
        ASSERT_EQ(l.DBGrid1->rowCount(), 1);
        EXPECT_EQ(l.DBGrid1->item(0, 0)->text(), QStringLiteral("012"));
        EXPECT_EQ(l.DBGrid1->item(0, 3)->text(), QStringLiteral("80,00"));
        EXPECT_EQ(l.DBGrid1->item(0, 5)->text(), QStringLiteral("MARIA"));
        senha("3333");
        l.bt_reabrir->click();
    });
    QTest::keyClick(mapa->edit_Codigo, Qt::Key_F3);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Operação concluída."))) << dialogosTeste().textos().join('|').toStdString();

    // Stock back for both rows, the cover's included; every row of the closing gone, locally and in
    // the cloud, the other sale's receipt left alone.
    EXPECT_EQ(estado(), QStringLiteral("10.00/5.00,ABERTO,0,0,0,0,0,0,0,0,0,0,0"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from recebimento where cd_pedido = 999")), QStringLiteral("1"));
    // The reservation of the product is back and the items are no longer paid.
    EXPECT_EQ(valor(QStringLiteral("select list(trim(codigo) || ':' || trim(mesa) || ':' || cast(quantidade as numeric(9,2)) || ':' || "
                                   "cd_desc) from mesa_descricao_temp where cd_pedido = 501")),
              QStringLiteral("10:012:2.00:1001"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from mesas_descricao where cd_pedido = 501 and pago = 0")), QStringLiteral("2"));
    // The tile is open again.
    EXPECT_EQ(mapa->Tile(QStringLiteral("012"))->palette().color(QPalette::Window), Cor_Estado_Mesa(TEstadoMesa::Aberta));

    // The reopened table takes a launch and closes again.
    TLancamentoMesa l;
    l.mesa = QStringLiteral("12");
    l.codigo = QStringLiteral("10");
    l.quantidade = QStringLiteral("1");
    l.unitario = QStringLiteral("30,00");
    l.garcom = QStringLiteral("JOAO");
    const TResultadoLancamento r = Lancar_Item_Mesa(l);
    ASSERT_TRUE(r.lancado) << r.mensagem.toStdString();
    EXPECT_EQ(r.cd_pedido, 501);
    fecharPeloMapa();
    EXPECT_EQ(valor(QStringLiteral("select cast(estoque as numeric(9,2)) from produtos where codigo = '10'")), QStringLiteral("7"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from produtos_vendidos where cd_pedido = 501")), QStringLiteral("3"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from mesas_descricao where cd_pedido = 501 and pago = 1")), QStringLiteral("3"));
}

TEST_F(ReabrirMesa, RecusasNaoMudamNada) {
    const QString fechada = estado();
    Tform_mesas_contas_fechadas l;
    l.show();
    ASSERT_TRUE(l.Selecionar(501));
    // Permission refused.
    Quando_Abrir<Tform_senha>([](Tform_senha &p) { QTest::keyClick(&p, Qt::Key_Escape); });
    l.bt_reabrir->click();
    EXPECT_EQ(estado(), fechada);
    EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("Operação concluída.")));
    // Table 12 open again under another order: refused before anything changes.
    db.executar(QStringLiteral("insert into mesas (cd_pedido, mesa, status) values (777, 12, 'ABERTO')"));
    senha("3333");
    l.bt_reabrir->click();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("MESA já está em uso.")));
    EXPECT_EQ(estado(), fechada);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from mesa_descricao_temp")), QStringLiteral("0"));
    EXPECT_EQ(l.result(), 0);
}

} // namespace
