// The customer-name dialogs of the tables and of the order pads: the list of open orders by name,
// the name recorded (an apostrophe kept as typed), found by part of it in any case and by
// number, the messages of a bad number or an empty name, and a pick that takes the caller's
// screen to that table or pad.

#include "floor/nome_cliente.h"
#include "floor/telas.h"
#include "floor/unit_buscar_cliente.h"
#include "floor/unit_comanda_restaurante.h"
#include "floor/unit_mesas.h"
#include "sales/apoio_salao.h"
#include "sales/salao.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/principal/registro_telas.h"
#include "support/dialogos_teste.h"
#include "support/janelas_teste.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

QStringList grade(const QTableWidget *g) {
    QStringList r;
    for (int i = 0; i < g->rowCount(); ++i) r << g->item(i, 1)->text() + QLatin1Char('@') + g->item(i, 2)->text();
    return r;
}

class NomeCliente : public ::testing::Test {
protected:
    BancoSalao b;
    void SetUp() override {
        b.executar(QStringLiteral("insert into mesas (cd_pedido, mesa, status, nome_cliente) values (1, 7, 'ABERTO', null)"));
        b.executar(QStringLiteral("insert into mesas (cd_pedido, mesa, status, nome_cliente) values (2, 12, 'CONTA', 'Juliana')"));
        b.executar(QStringLiteral("insert into mesas (cd_pedido, mesa, status, nome_cliente) values (3, 15, 'FECHADO', 'Ana Paula')"));
        b.executar(QStringLiteral("insert into mesas (cd_pedido, mesa, status, nome_cliente) values (4, 20, 'ABERTO', 'Fernando')"));
        b.executar(QStringLiteral("insert into comanda (cd_pedido, numero, aberto, cancelado, nome_cliente) values (10, '004', 1, 0, 'Bruno')"));
        b.executar(QStringLiteral("insert into comanda (cd_pedido, numero, aberto, cancelado, nome_cliente) values (11, '009', 0, 0, 'Ana')"));
        Reiniciar_Salao();
        dialogosTeste().limpar();
    }
    void TearDown() override { Reiniciar_Salao(); }
};

TEST_F(NomeCliente, MesaGravaEBuscaPorNomeENumero) {
    Tform_buscar_cliente f;
    f.show();
    EXPECT_EQ(f.lb_numero->text(), QStringLiteral("Mesa:"));
    // Open tables only, by name.
    EXPECT_EQ(grade(f.DBGrid1), (QStringList{QStringLiteral("@007"), QStringLiteral("Fernando@020"), QStringLiteral("Juliana@012")}));

    f.edit_numero_mesa->setText(QStringLiteral("7"));
    f.edit_cliente->setText(QStringLiteral("  D'Ávila Andrade "));
    f.bt_novo->click();
    EXPECT_EQ(f.edit_numero_mesa->text(), QStringLiteral("007"));
    EXPECT_EQ(grade(f.DBGrid1), QStringList{QStringLiteral("D'Ávila Andrade@007")});
    EXPECT_EQ(b.valor(QStringLiteral("select nome_cliente from mesas where cd_pedido = 1")), QStringLiteral("D'Ávila Andrade"));

    // Part of the name in any case; the closed table 15 is not found.
    f.edit_cliente->setText(QStringLiteral("an"));
    f.Panel4->click();
    EXPECT_EQ(grade(f.DBGrid1),
              (QStringList{QStringLiteral("D'Ávila Andrade@007"), QStringLiteral("Fernando@020"), QStringLiteral("Juliana@012")}));
    // A wildcard typed is a character like any other.
    f.edit_cliente->setText(QStringLiteral("%"));
    f.Panel4->click();
    EXPECT_EQ(f.DBGrid1->rowCount(), 0);
    // By number; a text that is no number does nothing.
    f.edit_numero_mesa->setText(QStringLiteral("12"));
    f.Panel5->click();
    EXPECT_EQ(f.edit_numero_mesa->text(), QStringLiteral("012"));
    EXPECT_EQ(grade(f.DBGrid1), QStringList{QStringLiteral("Juliana@012")});
    EXPECT_EQ(f.edit_cliente->text(), QStringLiteral("Juliana"));
    f.edit_numero_mesa->setText(QStringLiteral("x"));
    f.Panel5->click();
    EXPECT_EQ(grade(f.DBGrid1), QStringList{QStringLiteral("Juliana@012")});
    // A free table takes no name and shows an empty grid.
    f.edit_numero_mesa->setText(QStringLiteral("30"));
    f.edit_cliente->setText(QStringLiteral("Ninguém"));
    f.bt_novo->click();
    EXPECT_EQ(f.DBGrid1->rowCount(), 0);
    EXPECT_EQ(b.valor(QStringLiteral("select count(*) from mesas where nome_cliente = 'Ninguém'")), QStringLiteral("0"));
}

TEST_F(NomeCliente, MensagensDeNumeroENome) {
    struct Caso {
        TAreaNome area;
        const char *numero, *nome, *mensagem, *foco;
    };
    const Caso casos[] = {
        {TAreaNome::Mesa, "", "X", "Informe o número da MESA", "edit_numero_mesa"},
        {TAreaNome::Mesa, "0", "X", "Número da MESA inválido.", "edit_numero_mesa"},
        {TAreaNome::Mesa, "271", "X", "Número da MESA inválido.", "edit_numero_mesa"},
        {TAreaNome::Mesa, "8", "  ", "Informe o nome do cliente da MESA 008", "edit_cliente"},
        {TAreaNome::Comanda, "abc", "X", "Informe o número da comanda.", "edit_numero_mesa"},
        {TAreaNome::Comanda, "4", "", "Informe o nome do cliente da comanda 004", "edit_cliente"},
    };
    for (const Caso &c : casos) {
        std::unique_ptr<TFormBuscarCliente> f;
        if (c.area == TAreaNome::Mesa) f = std::make_unique<Tform_buscar_cliente>();
        else f = std::make_unique<Tform_buscar_cliente_COMANDA>();
        f->show();
        QApplication::setActiveWindow(f.get());
        f->edit_numero_mesa->setText(QString::fromUtf8(c.numero));
        f->edit_cliente->setText(QString::fromUtf8(c.nome));
        dialogosTeste().limpar();
        f->bt_novo->click();
        EXPECT_EQ(dialogosTeste().textos().join('|'), QString::fromUtf8(c.mensagem)) << c.numero;
        EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), QString::fromUtf8(c.foco)) << c.numero;
        EXPECT_TRUE(f->isVisible());
    }
    // The pad dialog has no range: pad 999 may be named (no open pad: nothing written).
    Tform_buscar_cliente_COMANDA f;
    f.show();
    f.edit_numero_mesa->setText(QStringLiteral("999"));
    f.edit_cliente->setText(QStringLiteral("Zé"));
    dialogosTeste().limpar();
    f.bt_novo->click();
    EXPECT_TRUE(dialogosTeste().textos().isEmpty());
}

TEST_F(NomeCliente, ComandaGravaBuscaEEscolhe) {
    Tform_comanda_restaurante tela;
    tela.show();
    Quando_Abrir<Tform_buscar_cliente_COMANDA>([this](Tform_buscar_cliente_COMANDA &f) {
        EXPECT_EQ(f.lb_numero->text(), QStringLiteral("Comanda:"));
        EXPECT_EQ(f.Hint, QStringLiteral("COMANDA"));
        EXPECT_EQ(grade(f.DBGrid1), QStringList{QStringLiteral("Bruno@004")});
        f.edit_numero_mesa->setText(QStringLiteral("4"));
        f.edit_cliente->setText(QStringLiteral("O'Neil"));
        f.bt_novo->click();
        EXPECT_EQ(b.valor(QStringLiteral("select nome_cliente from comanda where cd_pedido = 10")), QStringLiteral("O'Neil"));
        EXPECT_EQ(grade(f.DBGrid1), QStringList{QStringLiteral("O'Neil@004")});
        f.edit_cliente->setText(QStringLiteral("NEI"));
        f.Panel4->click();
        EXPECT_EQ(grade(f.DBGrid1), QStringList{QStringLiteral("O'Neil@004")});
        // Enter on the grid picks the pad.
        f.DBGrid1->setFocus();
        QTest::keyClick(f.DBGrid1, Qt::Key_Return);
    });
    QTest::keyClick(tela.edit_codigo, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(tela.edit_comanda->text(), QStringLiteral("004"));
    EXPECT_EQ(Salao().Cd_Comanda_Atual, 10);
}

TEST_F(NomeCliente, EscolhaLevaOMapaAMesa) {
    b.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, total) "
                              "values (1, 2, '10', 'SUCO', 1, 8, 8)"));
    Tform_mesas *mapa = Form_Mesas();
    mapa->show();
    for (const int tecla : {static_cast<int>(Qt::Key_F6), static_cast<int>(Qt::Key_P)}) {
        mapa->Combo_Mesa->setEditText(QString());
        Quando_Abrir<Tform_buscar_cliente>([](Tform_buscar_cliente &f) {
            f.edit_cliente->setText(QStringLiteral("juli"));
            f.Panel4->click();
            ASSERT_EQ(f.DBGrid1->rowCount(), 1);
            f.DBGrid1->setFocus();
            QTest::keyClick(f.DBGrid1, Qt::Key_Return);
        });
        QTest::keyClick(mapa->edit_Codigo, static_cast<Qt::Key>(tecla), tecla == Qt::Key_P ? Qt::ControlModifier : Qt::NoModifier);
        EXPECT_EQ(mapa->Combo_Mesa->currentText(), QStringLiteral("012"));
        EXPECT_EQ(Salao().Cd_Pedido_Mesa, 2);
        EXPECT_EQ(mapa->DBGrid1->rowCount(), 1);
        EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("Em desenvolvimento")));
    }
}

} // namespace
