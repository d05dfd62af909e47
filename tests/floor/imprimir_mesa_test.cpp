// The table print chooser: the pre-bill without the question, every kitchen ticket again with
// both printers of a double sector and the pizza ticket, by the button and by Enter alike, at 40
// and 32 columns, and the dialog open afterwards.

#include "../printing/tickets_dados.h"
#include "sales/apoio_salao.h"
#include "sales/salao.h"
#include "floor/unit_mesas_imprimir.h"
#include "printing/conta_mesa.h"
#include "shell/comum/variaveis_globais.h"
#include "support/dialogos_teste.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ImprimirMesa : public ::testing::Test {
protected:
    BancoSalao b;
    void SetUp() override {
        Preencher_Setores(b);
        Configurar_Impressoras(b);
        Lancar_Item(b, 1, 201, "10", "X-BURGER", "1", kIpA);
        Lancar_Item(b, 2, 201, "60", "PUDIM", "1", kIpB);
        Lancar_Item(b, 3, 201, "90", "PIZZA BROTO CALABRESA", "1", kIpA);
        Variaveis().principal.IP_Estacao = kIpA;
        Salao().Cd_Pedido_Mesa = 201;
        dialogosTeste().limpar();
    }
};

TEST_F(ImprimirMesa, ComandasPeloBotaoEPeloEnterComAsDuasImpressorasEAPizza) {
    for (const char *largura : {"40", "32"}) {
        SCOPED_TRACE(largura);
        b.pasta().definir(QStringLiteral("IMPRESSAO_TAMANHO"), QString::fromLatin1(largura));
        Tform_mesas_imprimir f;
        f.Hint = QStringLiteral("201");
        f.show();
        EXPECT_TRUE(f.op_pedido->isChecked());
        f.op_comandas->setChecked(true);
        f.op_comandas->setFocus();
        const QStringList esperadas = {QStringLiteral("Lanche@lanches"), QStringLiteral("Dupla1@doces1"), QStringLiteral("Dupla1@doces2"),
                                       QStringLiteral("Pizza@forno")};
        {
            SaidaTicketsTeste saida;
            QTest::mouseClick(f.bt_imprimir, Qt::LeftButton);
            EXPECT_EQ(saida.rotas(), esperadas);
            EXPECT_EQ(saida.tickets.at(0).colunas, QByteArray(largura).toInt());
        }
        {
            SaidaTicketsTeste saida;
            QTest::keyClick(f.op_comandas, Qt::Key_Return);
            EXPECT_EQ(saida.rotas(), esperadas);
        }
        // Still open, the same choice; the print states are untouched.
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(f.op_comandas->isChecked());
        EXPECT_EQ(Estados(b, 201), QStringList({"1:0", "2:0", "3:0"}));
        QTest::keyClick(&f, Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible());
    }
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ImprimirMesa, PreContaSemPerguntar) {
    b.pasta().definir(QStringLiteral("PERGUNTAR_IMPRIMIR"), QStringLiteral("1"));
    // A printer name no system knows: the attempt is told, and no question comes before it.
    b.pasta().definir(QStringLiteral("porta_imp_caixa"), QStringLiteral("SEM_IMPRESSORA_TESTE"));
    b.pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("IMP"));
    Tform_mesas_imprimir f;
    f.show();
    SaidaTicketsTeste saida;
    QTest::keyClick(f.op_pedido, Qt::Key_Return);
    QTest::mouseClick(f.bt_imprimir, Qt::LeftButton);
    EXPECT_TRUE(saida.tickets.empty());
    int perguntas = 0, avisos = 0;
    for (const auto &m : dialogosTeste().mensagens()) {
        if (m.tipo == DialogosTeste::Mensagem::Pergunta) ++perguntas;
        else if (m.texto.contains(QStringLiteral("SEM_IMPRESSORA_TESTE"))) ++avisos;
    }
    EXPECT_EQ(perguntas, 0);
    EXPECT_EQ(avisos, 2) << dialogosTeste().textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(Variaveis_Conta().Imprimir_Sem_Perguntar);
    EXPECT_TRUE(f.isVisible());
}

} // namespace
