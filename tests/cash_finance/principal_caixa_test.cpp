// The road of a store from the main window: the post-start gate and "ABRIR CAIXA" open the cash
// opening, which opens the day and the shift; a sales gate on a closed day offers it again; the
// drawer entry opens the drawer menu. Screenshots of the screens for review.

#include "cash_finance/apoio_caixa.h"
#include "shell/apoio/inicio_apoio.h"
#include "shell/apoio/login_apoio.h"

#include "cash_finance/unit_abertura_caixa.h"
#include "cash_finance/unit_depesas.h"
#include "cash_finance/unit_fundo_caixa.h"
#include "cash_finance/unit_menu_fundo_caixa.h"
#include "shell/principal/navegacao.h"
#include "shell/principal/portoes_venda.h"
#include "shell/principal/unit_navegacao.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>

namespace {

class PrincipalCaixa : public InicioTeste {
protected:
    void entrar() {
        prepararInstalacao();
        ASSERT_TRUE(criar()) << dialogosTeste().textos().join('\n').toStdString();
        principal->resize(1500, 768);
        nav = TNavegacaoPrincipal::De(*principal);
        ASSERT_TRUE(nav);
        // The post-start gate offers the opening on a closed day: left with "Voltar".
        QPointer<QTimer> inicio = Quando_Abrir<Tform_abertura_caixa>([this](Tform_abertura_caixa &f) {
            aberturas << QStringLiteral("inicio");
            f.bt_voltar->click();
        }, 20000);
        Responder_Login_Quando_Abrir(QStringLiteral("Dono"), QStringLiteral("1234"));
        principal->show();
        QSignalSpy pronto(principal.get(), &Tform_principal::inicioConcluido);
        ASSERT_TRUE(pronto.wait(20000));
        if (inicio) inicio->deleteLater();
    }
    QString valor(const QString &sql) {
        auto q = DM2->Nova_Consulta();
        q->SetSQL(sql);
        q->Open();
        return q->IsEmpty() ? QString() : q->Fields(0).AsString();
    }

    TNavegacaoPrincipal *nav = nullptr;
    QStringList aberturas;
};

} // namespace

TEST_F(PrincipalCaixa, AbrirCaixaEPortaoDeVendaAbremAAbertura) {
    entrar();
    EXPECT_FALSE(dialogosTeste().disse(kMsgEmDesenvolvimento));

    // "ABRIR CAIXA": the operator types the login password and an amount and confirms.
    Quando_Abrir<Tform_abertura_caixa>([this](Tform_abertura_caixa &f) {
        aberturas << QStringLiteral("abrir");
        Fotografar(f, QStringLiteral("caixa_abertura.png"));
        f.edit_senha->setText(QStringLiteral("1234"));
        f.edit_valor->setText(QStringLiteral("150,00"));
        f.memo_obs->setPlainText(QStringLiteral("troco"));
        dialogosTeste().responder(true);
        f.bt_confirmar->click();
    });
    for (QFrame *q : nav->Entradas(QStringLiteral("ABRIR CAIXA"))) ASSERT_TRUE(q->isEnabled());
    nav->Clicar_Entrada(QStringLiteral("ABRIR CAIXA"));
    EXPECT_TRUE(aberturas.contains(QStringLiteral("abrir"))) << aberturas.join(',').toStdString();
    EXPECT_FALSE(dialogosTeste().disse(kMsgEmDesenvolvimento));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from CAIXA_ABERTURA")), QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("select trim(caixa_status) from parametros")), QStringLiteral("ABERTO"));
    EXPECT_TRUE(principal->lb_software->text().contains(QStringLiteral("Data Mov.: ") +
                                                        Variaveis().movimento.Data_Movimento.date().toString(QStringLiteral("dd/MM/yyyy"))))
        << principal->lb_software->text().toStdString();

    // The drawer entry opens the drawer menu.
    Quando_Abrir<Tform_menu_fundo_caixa>([this](Tform_menu_fundo_caixa &m) {
        aberturas << QStringLiteral("menu");
        Fotografar(m, QStringLiteral("caixa_menu_fundo.png"));
        m.reject();
    });
    nav->Clicar_Entrada(QStringLiteral("FUNDO CAIXA / SANGRIA /"));
    EXPECT_TRUE(aberturas.contains(QStringLiteral("menu")));

    // A sales gate on a closed day: the message, then the opening (left).
    TEstadoMovimento e = principal->inicializacao().armazem().Ler_Estado();
    e.movimento_aberto = 0;
    principal->inicializacao().armazem().Gravar_Estado(e);
    dialogosTeste().limpar();
    aberturas.clear();
    Quando_Abrir<Tform_abertura_caixa>([this](Tform_abertura_caixa &f) {
        aberturas << QStringLiteral("portao");
        f.reject();
    });
    nav->Clicar_Entrada(QStringLiteral("BALCÃO"));
    EXPECT_TRUE(dialogosTeste().disse(kMsgCaixaFechado));
    EXPECT_EQ(aberturas, QStringList{QStringLiteral("portao")});
    EXPECT_FALSE(dialogosTeste().disse(kMsgEmDesenvolvimento));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from CAIXA_ABERTURA")), QStringLiteral("1"));
}

TEST_F(CaixaTeste, FotografiasDasTelasDaGaveta) {
    Tform_fundo_caixa f;
    f.lb_texto->setText(QStringLiteral("Sangria (-)"));
    f.show();
    Fotografar(f, QStringLiteral("caixa_fundo_sangria.png"));
    Tform_depesas d;
    d.show();
    d.combo_descricao->setEditText(QStringLiteral("Compra de gelo"));
    d.edit_valor->setText(QStringLiteral("12,50"));
    Fotografar(d, QStringLiteral("caixa_despesas.png"));
}
