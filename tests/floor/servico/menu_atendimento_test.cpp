// The service menus: the gates of each entry (pending contingency notes of tables and counter
// sales only, the silent cash gate, the business day of the store's app orders with its cash
// opening), the screen each entry opens, the tables caption by LABEL_MESAS and the one tables map
// of the run.

#include "floor/telas.h"
#include "floor/unit_menu_atendimento.h"
#include "floor/unit_mesas.h"
#include "sales/apoio_salao.h"
#include "shell/banco/movimento.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/principal/navegacao.h"
#include "shell/principal/portoes_venda.h"
#include "shell/principal/registro_telas.h"
#include "support/dialogos_teste.h"
#include "support/janelas_teste.h"
#include "support/telas_teste.h"

#include <QLabel>
#include <QTest>

namespace {

const QStringList kTelas{QStringLiteral("Tform_contingencia"),         QStringLiteral("Tform_delivery"),
                         QStringLiteral("Tform_pdv_comanda"),          QStringLiteral("Tform_mesas"),
                         QStringLiteral("Tform_comanda_restaurante"),  QStringLiteral("Tform_orcamento"),
                         QStringLiteral("Tform_pedido_venda"),         QStringLiteral("Tform_nota_fiscal_eletronica"),
                         QStringLiteral("Tform_monitor_producao"),     QStringLiteral("Tform_pedidos"),
                         QStringLiteral("Tform_abertura_caixa")};

class MenuAtendimento : public ::testing::Test {
protected:
    BancoSalao b;
    TArmazemMovimento armazem;
    void SetUp() override {
        EnderecoBanco e;
        e.embutido = true;
        e.caminho = b.caminho();
        armazem.Abrir(e, QStringLiteral("SYSDBA"), {});
        Definir_Armazem_Movimento(&armazem);
        dia(true);
        b.executar(QStringLiteral("update parametros set caixa_status = 'ABERTO'"));
        dialogosTeste().limpar();
    }
    void TearDown() override {
        Definir_Armazem_Movimento(nullptr);
        armazem.Fechar();
    }
    void dia(bool aberto) {
        TEstadoMovimento est = armazem.Ler_Estado();
        est.movimento_aberto = aberto ? 1 : 0;
        est.data_movimento = QDateTime::currentDateTime();
        armazem.Gravar_Estado(est);
    }
    // Clicks each entry; the screens asked for, one line per entry ("-" when none).
    static QStringList clicar(TFormMenuAtendimento &m, TelasGravadas &t, const std::vector<QLabel *> &entradas) {
        QStringList r;
        for (QLabel *e : entradas) {
            t.abertas.clear();
            QTest::mouseClick(e, Qt::LeftButton);
            r << (t.abertas.isEmpty() ? QStringLiteral("-") : t.abertas.join(QLatin1Char('+')));
        }
        return r;
    }
};

TEST_F(MenuAtendimento, EntradasDaEdicaoFoodESeusPortoes) {
    TelasGravadas t(kTelas);
    Variaveis().principal.Texto_Status = QStringLiteral("Caixa aberto");
    Tform_menu_atendimento m;
    m.show();
    EXPECT_EQ(m.lb_software->text(), QStringLiteral("Caixa aberto"));
    EXPECT_EQ(m.lb_mesas->text(), QStringLiteral("(3) Mesas"));
    const std::vector<QLabel *> todas{m.lb_delivery, m.lb_pdv, m.lb_mesas, m.lb_comanda, m.lb_DAV, m.Label2, m.Label3, m.Label1};
    const QStringList telas{QStringLiteral("Tform_delivery"), QStringLiteral("Tform_pdv_comanda"), QStringLiteral("Tform_mesas"),
                            QStringLiteral("Tform_comanda_restaurante"), QStringLiteral("Tform_orcamento"),
                            QStringLiteral("Tform_pedido_venda"), QStringLiteral("Tform_nota_fiscal_eletronica"),
                            QStringLiteral("Tform_monitor_producao")};
    // Nothing pending: every entry opens its screen, nothing asked.
    EXPECT_EQ(clicar(m, t, todas), telas);
    EXPECT_TRUE(dialogosTeste().textos().isEmpty());
    // The pictures open the same screens; the monitor's is disabled.
    EXPECT_EQ(clicar(m, t, {m.bt_delivery, m.Image1, m.Image6, m.Image7}),
              (QStringList{telas[0], telas[1], telas[3], QStringLiteral("-")}));

    // Order pads and delivery orders waiting offline are not counted.
    b.executar(QStringLiteral("insert into pedidos (cd_entrega, nfce_contingencia) values (1, 1)"));
    b.executar(QStringLiteral("insert into comanda (cd_pedido, nfce_contingencia) values (1, 1)"));
    EXPECT_EQ(clicar(m, t, todas), telas);
    EXPECT_FALSE(dialogosTeste().disse(kMsgContingenciaPendente));

    // One table waiting: the four sales entries ask; No opens the screen at once.
    b.executar(QStringLiteral("insert into mesas (cd_pedido, mesa, status, nfce_contingencia) values (1, 3, 'FECHADO', 1)"));
    for (int i = 0; i < 4; ++i) dialogosTeste().responder(false);
    EXPECT_EQ(clicar(m, t, todas), telas);
    EXPECT_EQ(dialogosTeste().textos().count(kMsgContingenciaPendente), 4);
    // Yes: the contingency dialog sends first, then the screen.
    dialogosTeste().limpar();
    dialogosTeste().responder(true);
    EXPECT_EQ(clicar(m, t, {m.lb_comanda}), QStringList{QStringLiteral("Tform_contingencia+Tform_comanda_restaurante")});
    EXPECT_EQ(Navegacao_Vars().Enviar_Contingencia_Agora, 1);
    b.executar(QStringLiteral("update mesas set nfce_contingencia = 2"));

    // A counter sale waiting counts too.
    b.executar(QStringLiteral("insert into pdv (cd_pedido, nfce_contingencia) values (1, 1)"));
    dialogosTeste().limpar();
    dialogosTeste().responder(false);
    EXPECT_EQ(clicar(m, t, {m.lb_pdv}), QStringList{QStringLiteral("Tform_pdv_comanda")});
    EXPECT_TRUE(dialogosTeste().disse(kMsgContingenciaPendente));
    b.executar(QStringLiteral("update pdv set nfce_contingencia = 2"));

    // Cash closed: the tables entry does nothing at all; the others go on.
    b.executar(QStringLiteral("update parametros set caixa_status = 'FECHADO'"));
    dialogosTeste().limpar();
    EXPECT_EQ(clicar(m, t, {m.lb_mesas, m.lb_comanda}), (QStringList{QStringLiteral("-"), QStringLiteral("Tform_comanda_restaurante")}));
    EXPECT_TRUE(dialogosTeste().textos().isEmpty());
    // No number key opens an entry.
    t.abertas.clear();
    for (const Qt::Key k : {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_Return}) QTest::keyClick(&m, k);
    EXPECT_TRUE(t.abertas.isEmpty());
    EXPECT_TRUE(m.isVisible());
    QTest::keyClick(&m, Qt::Key_Escape);
    EXPECT_FALSE(m.isVisible());
}

TEST_F(MenuAtendimento, LegendaDasMesasPeloIni) {
    b.pasta().definir(QStringLiteral("LABEL_MESAS"), QStringLiteral("0"));
    Tform_menu_atendimento m;
    m.show();
    EXPECT_EQ(m.lb_mesas->text(), QStringLiteral("(3) Cartões"));
    QTest::mouseClick(m.img_fechar, Qt::LeftButton);
    EXPECT_FALSE(m.isVisible());
}

TEST_F(MenuAtendimento, PedidosAppDaEdicaoStore) {
    TelasGravadas t(kTelas);
    Tform_menu_atendimento_store m;
    m.show();
    EXPECT_EQ(clicar(m, t, {m.lb_pdv, m.Image1, m.lb_DAV, m.Label2, m.Label3}),
              (QStringList{QStringLiteral("Tform_pdv_comanda"), QStringLiteral("Tform_pdv_comanda"), QStringLiteral("Tform_orcamento"),
                           QStringLiteral("Tform_pedido_venda"), QStringLiteral("Tform_nota_fiscal_eletronica")}));
    // Day and cash open: the board, the order chosen for change cleared first.
    Navegacao_Vars().Pedido_Reabrir = QStringLiteral("12");
    EXPECT_EQ(clicar(m, t, {m.Label1}), QStringList{QStringLiteral("Tform_pedidos")});
    EXPECT_TRUE(Navegacao_Vars().Pedido_Reabrir.isEmpty());
    // Day closed: the message and the cash opening; cancelled, nothing else.
    dia(false);
    dialogosTeste().limpar();
    EXPECT_EQ(clicar(m, t, {m.Label1}), QStringList{QStringLiteral("Tform_abertura_caixa")});
    EXPECT_TRUE(dialogosTeste().disse(kMsgCaixaFechado));
    // Day open, cash register closed: the silent gate.
    dia(true);
    b.executar(QStringLiteral("update parametros set caixa_status = 'FECHADO'"));
    dialogosTeste().limpar();
    EXPECT_EQ(clicar(m, t, {m.Label1}), QStringList{QStringLiteral("-")});
    EXPECT_TRUE(dialogosTeste().textos().isEmpty());
}

// The tables entry shows the one map of the run each time.
TEST_F(MenuAtendimento, UmMapaDeMesasSo) {
    TelasGravadas t(QStringList{QStringLiteral("Tform_contingencia")});
    Variaveis().principal.IP_Estacao = QStringLiteral("10.0.0.1");
    std::vector<Tform_mesas *> vistos;
    // Two openings of the menu, as two visits of "Atendimento (4)".
    for (int i = 0; i < 2; ++i) {
        Tform_menu_atendimento m;
        m.show();
        Quando_Abrir<Tform_mesas>([&vistos](Tform_mesas &f) {
            vistos.push_back(&f);
            f.reject();
        });
        QTest::mouseClick(m.lb_mesas, Qt::LeftButton);
    }
    ASSERT_EQ(vistos.size(), 2u);
    EXPECT_EQ(vistos[0], vistos[1]);
    EXPECT_EQ(vistos[0], Form_Mesas_Existente());
}

} // namespace
