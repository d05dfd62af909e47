// "Financeiro (3)" of the main window opens the finance menu (no longer "Em desenvolvimento"),
// and each menu entry opens its screen with its request.

#include "cash_finance/apoio_caixa.h"
#include "shell/apoio/inicio_apoio.h"
#include "shell/apoio/login_apoio.h"

#include "cash_finance/unit_abertura_caixa.h"
#include "cash_finance/unit_abrir_contas.h"
#include "cash_finance/unit_anexacao.h"
#include "cash_finance/unit_lancamentos_funcionarios.h"
#include "cash_finance/unit_menu_financeiro.h"
#include "cash_finance/unit_titulo.h"
#include "shell/principal/navegacao.h"
#include "shell/principal/unit_navegacao.h"
#include "support/base/prazo_teste.h"

#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

namespace {

class FinanceiroPrincipal : public InicioTeste {};

// Answers the screen of type T that the menu opens, keeping its request.
template <class T> QString pedidoAoAbrir(Tform_menu_financeiro &m, QLabel *entrada) {
    QString pedido = QStringLiteral("<nada>");
    Quando_Abrir<T>([&pedido](T &f) {
        pedido = f.Hint;
        f.reject();
    });
    QTest::mouseClick(entrada, Qt::LeftButton);
    (void)m;
    return pedido;
}

} // namespace

TEST_F(FinanceiroPrincipal, Financeiro3AbreOMenuECadaEntradaSuaTela) {
    prepararInstalacao();
    ASSERT_TRUE(criar()) << dialogosTeste().textos().join('\n').toStdString();
    principal->resize(1500, 768);
    TNavegacaoPrincipal *nav = TNavegacaoPrincipal::De(*principal);
    ASSERT_TRUE(nav);
    auto inicio = Quando_Abrir<Tform_abertura_caixa>([](Tform_abertura_caixa &f) { f.bt_voltar->click(); }, UsoTratador::Opcional);
    Responder_Login_Quando_Abrir(QStringLiteral("Dono"), QStringLiteral("1234"));
    principal->show();
    QSignalSpy pronto(principal.get(), &Tform_principal::inicioConcluido);
    ASSERT_TRUE(pronto.wait(kPrazoTeste));
    inicio.cancelar();
    dialogosTeste().limpar();

    QStringList pedidos;
    Quando_Abrir<Tform_menu_financeiro>([&](Tform_menu_financeiro &m) {
        Fotografar(m, QStringLiteral("financeiro_menu.png"));
        EXPECT_EQ(m.lb_status->text(), Variaveis().principal.Texto_Status);
        pedidos << pedidoAoAbrir<Tform_contas_pagar>(m, m.lb_pagar) << pedidoAoAbrir<Tform_contas_pagar>(m, m.img_pagar)
                << pedidoAoAbrir<Tform_contas_receber>(m, m.img_receber) << pedidoAoAbrir<Tform_abrir_contas_pagas>(m, m.lb_pagas)
                << pedidoAoAbrir<Tform_abrir_contas_recebidas>(m, m.lb_recebidas) << pedidoAoAbrir<Tform_anexacao>(m, m.img_baixar)
                << pedidoAoAbrir<Tform_lancamentos_funcionarios>(m, m.lb_funcionarios);
        QTest::keyClick(&m, Qt::Key_Escape);
    });
    nav->Clicar_Botao(BotaoPrincipal::Financeiro);
    EXPECT_FALSE(dialogosTeste().disse(kMsgEmDesenvolvimento)) << dialogosTeste().textos().join('|').toStdString();
    EXPECT_EQ(pedidos, (QStringList{QString(), QString(), QString(), QStringLiteral("CONTAS_PGAR"), QStringLiteral("CONTAS_RECEBER"),
                                    QStringLiteral("CONTAS_RECEBER"), QStringLiteral("CONTAS_RECEBER")}));
}
