// The settings screen reached from the main window after the login: both entries open it, the
// system menu closes after a save, and what a save changes is seen at once on the main window
// (edition, centre panel, logo, module label), on both fiscal engines (environment and
// certificate serial), on the fiscal logos, on the SAT holder and on the scale holder.

#include "shell/apoio/login_apoio.h"

#include "settings/unit_configuracoes.h"
#include "shell/comum/pasta_programa.h"
#include "shell/principal/navegacao.h"
#include "shell/principal/unit_menu_sistema.h"
#include "shell/principal/unit_navegacao.h"

#include <QBuffer>
#include <QComboBox>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Drives the settings screen from a logged-in main window and checks that one save reaches objects
// that are already alive: the global edition, the panels and labels, both NF-e engines, the
// printed logos, the SAT and the scale. Each test logs in first, then registers a handler with
// aoAbrir and only then clicks the entry that opens the dialog, so the expectations after the
// click rely on the handler having run. A second save turns most choices back, which also shows
// that the first one was stored. The last test follows the result of the system menu through a
// save and a plain close.
class EfeitosConfiguracao : public PrincipalTeste {
protected:
    // The name and the type T must both match a control on the screen, since callers dereference
    // the result at once. EXPECT_TRUE is used because an ASSERT cannot leave a function that
    // returns a value.
    template <class T> static T *c(Tform_configuracoes &f, const char *nome) {
        T *w = f.controle<T>(QLatin1String(nome));
        EXPECT_TRUE(w) << nome;
        return w;
    }
    static bool marcada(Tform_configuracoes &f, const char *nome) { return c<QRadioButton>(f, nome)->isChecked(); }
};

TEST_F(EfeitosConfiguracao, GravarMudaJanelaMotoresLogosSatEBalancaNaHora) {
    entrarComoDono();
    QImage i(30, 20, QImage::Format_RGB32);
    i.fill(Qt::darkRed);
    QByteArray png;
    // The image is encoded straight into png, and the same bytes go to LOGO_40COL and are compared
    // with the logo file after the save.
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    ASSERT_TRUE(i.save(&b, "PNG"));
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("update parametros set LOGO_40COL = :l"));
    q->ParamByName(QStringLiteral("l"), png);
    q->ExecSQL();
    // The test has to start in the food edition with its panel showing, or the switch to the store
    // edition would prove nothing.
    ASSERT_EQ(Variaveis().principal.Edicao_Software, QStringLiteral("VELKAROFOOD"));
    ASSERT_TRUE(principal->p_centro_food->isVisible());
    // Taken by reference before the save, so the checks below look at the same components changed
    // in place.
    TComponentesPrincipal &m = principal->componentes();

    dialogosTeste().limpar();
    aoAbrir<Tform_configuracoes>([&](Tform_configuracoes &f) {
        EXPECT_TRUE(marcada(f, "op_velkaro_food"));
        EXPECT_TRUE(marcada(f, "op_label_mesas"));
        c<QRadioButton>(f, "op_velkaro_store")->setChecked(true);
        c<QRadioButton>(f, "op_label_cartoes")->setChecked(true);
        c<QRadioButton>(f, "rgTipoAmb_Homologacao")->setChecked(true);
        // Typed in lower case on purpose: both engines must receive 0A1B2C3D, while the screen
        // opened again still shows 0a1b2c3d.
        c<QLineEdit>(f, "edtNumSerie")->setText(QStringLiteral("0a1b2c3d"));
        // The position in the list becomes the model number: index 1 here gives ZARuSAT1.Modelo 1,
        // and index 2 in cmbBalanca gives ZARuBAL1.Modelo 2.
        c<QComboBox>(f, "cbxModelo")->setCurrentIndex(1);
        c<QComboBox>(f, "cmbBalanca")->setCurrentIndex(2);
        // The port is free text in an editable list, and it must reach Device.Porta unchanged.
        c<QComboBox>(f, "cmbPortaSerial")->setEditText(QStringLiteral("TCP:127.0.0.1:9000"));
        c<QCheckBox>(f, "op_sem_logomarca")->setChecked(false);
        c<QCheckBox>(f, "op_simples_nacional")->setChecked(true);
        f.bt_gravar->click();
    });
    nav->Clicar_Entrada(QStringLiteral("CONFIGURAÇÕES DO SISTEMA"));
    // The whole list is compared, so in homologation this notice stands alone and the usual
    // "Operação concluída." does not appear.
    EXPECT_EQ(dialogosTeste().textos(), QStringList{QStringLiteral("NF-e / NFC-e em homologação")});

    EXPECT_EQ(Variaveis().principal.Edicao_Software, QStringLiteral("VELKAROSTORE"));
    EXPECT_TRUE(principal->p_centro_store->isVisible());
    EXPECT_FALSE(principal->p_centro_food->isVisible());
    EXPECT_EQ(principal->logomarca->text(), QStringLiteral("VelkaroSTORE"));
    EXPECT_FALSE(principal->lb_status->isVisible());
    EXPECT_EQ(principal->lb_mesas->text(), QStringLiteral("CARTÕES"));
    for (TZARuNFe *n : {&m.ZARuNFe1, &m.ZARuNFe2}) {
        EXPECT_EQ(n->Configuracoes.WebServices.Ambiente, TdfeTipoAmbiente::taHomologacao);
        EXPECT_EQ(n->Configuracoes.Certificados.NumeroSerie(), "0A1B2C3D");
    }
    const QString logo = Caminho_Programa(QStringLiteral("logo_nfe.bmp"));
    EXPECT_EQ(m.ZARuNFeDANFCeFortes1.Logo, logo);
    EXPECT_TRUE(m.ZARuNFeDANFERave1.Logo.isEmpty());  // "NF-e sem logomarca" stays ticked
    QFile f(logo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The stored image is written out byte for byte: the file keeps the PNG content although its
    // name ends in .bmp.
    EXPECT_EQ(f.readAll(), png);
    EXPECT_EQ(m.ZARuSAT1.Modelo, 1);
    EXPECT_EQ(m.ZARuSAT1.Config.emit_cRegTrib, TdfeRegTrib::RTSimplesNacional);
    EXPECT_EQ(m.ZARuBAL1.Modelo, 2);
    EXPECT_EQ(m.ZARuBAL1.Device.Porta, QStringLiteral("TCP:127.0.0.1:9000"));

    // And back: the food edition with its "MESAS", production, no scale.
    dialogosTeste().limpar();
    // A new dialog reads the settings back, so the first three checks prove that the earlier save
    // was persisted and not just applied.
    aoAbrir<Tform_configuracoes>([&](Tform_configuracoes &f) {
        EXPECT_TRUE(marcada(f, "op_velkaro_store"));
        EXPECT_TRUE(marcada(f, "op_label_cartoes"));
        EXPECT_EQ(c<QLineEdit>(f, "edtNumSerie")->text(), QStringLiteral("0a1b2c3d"));
        c<QRadioButton>(f, "op_velkaro_food")->setChecked(true);
        c<QRadioButton>(f, "op_label_mesas")->setChecked(true);
        c<QRadioButton>(f, "rgTipoAmb_Producao")->setChecked(true);
        c<QComboBox>(f, "cmbBalanca")->setCurrentIndex(0);
        f.bt_gravar->click();
    });
    nav->Clicar_Entrada(QStringLiteral("CONFIGURAÇÕES DO SISTEMA"));
    EXPECT_EQ(dialogosTeste().textos(), QStringList{QStringLiteral("Operação concluída.")});
    EXPECT_EQ(Variaveis().principal.Edicao_Software, QStringLiteral("VELKAROFOOD"));
    EXPECT_TRUE(principal->p_centro_food->isVisible());
    EXPECT_FALSE(principal->p_centro_store->isVisible());
    EXPECT_EQ(principal->logomarca->text(), QStringLiteral("VelkaroFood"));
    EXPECT_EQ(principal->lb_mesas->text(), QStringLiteral("MESAS"));
    for (TZARuNFe *n : {&m.ZARuNFe1, &m.ZARuNFe2}) EXPECT_EQ(n->Configuracoes.WebServices.Ambiente, TdfeTipoAmbiente::taProducao);
    EXPECT_EQ(m.ZARuBAL1.Modelo, 0);
}

TEST_F(EfeitosConfiguracao, MenuDoSistemaFechaDepoisDeGravarEFicaAoFechar) {
    entrarComoDono();
    bool menuAceito = false;
    // The closing pass expects false, which is also the starting value of menuAceito. The saving
    // pass is the one that would reveal a handler that did not run.
    for (const bool grava : {false, true}) {
        SCOPED_TRACE(grava ? "gravando" : "fechando");
        aoAbrir<Tform_menu_sistema>([&](Tform_menu_sistema &menu) {
            // Registered inside the menu's handler because the settings screen opens from the
            // menu, while the menu is still on screen.
            aoAbrir<Tform_configuracoes>([&](Tform_configuracoes &f) {
                if (grava) f.bt_gravar->click();
                else f.Panel6->click();
            });
            menu.lb_configuracoes->click();
            // The menu closes itself only after a save.
            EXPECT_EQ(menu.isVisible(), !grava);
            // Read while the menu object is in hand; the expectation after the click can then use
            // the plain bool.
            menuAceito = menu.result() == QDialog::Accepted;
        });
        nav->Clicar_Botao(BotaoPrincipal::Sistema);
        EXPECT_EQ(menuAceito, grava);
    }
}

} // namespace
