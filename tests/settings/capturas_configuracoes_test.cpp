// Pictures of the settings screen's eleven tabs and of its two small dialogs, for a person to
// compare with the captions the screen must carry (build/capturas/). Run under Xvfb on xcb they
// show the real window; offscreen they are drawn the same way.

#include "apoio_configuracoes.h"

#include "settings/unit_config_pdv.h"
#include "settings/unit_corpo_email.h"

#include <QGroupBox>
#include <QLabel>

namespace {

// Gives the pictures a suite name of their own and adds no rows: the boxes show what the base
// fixture's database, company data and test folder hold.
class CapturasConfiguracao : public ConfiguracaoTeste {};

TEST_F(CapturasConfiguracao, OnzeAbasEDoisDialogos) {
    // The order is the tab order: entry i is compared with tab i and names its picture.
    const QStringList abas = {QStringLiteral("Principal"),          QStringLiteral("App"),
                              QStringLiteral("NF-e / NFC-e / S@T"), QStringLiteral("Configuração S@T"),
                              QStringLiteral("Mesas / Balcão / Comanda"), QStringLiteral("Logomarca"),
                              QStringLiteral("Financeiro"),         QStringLiteral("Banco de dados e Outros"),
                              QStringLiteral("Dispositivos"),       QStringLiteral("Impressoras"),
                              QStringLiteral("Manutenção")};
    abrir();
    // Stops the test on a mismatch, because the loop below uses the length of this list to index
    // the tabs.
    ASSERT_EQ(tela->PageControl1->count(), abas.size());
    EXPECT_EQ(tela->bt_gravar->text(), QStringLiteral("Gravar (F3)"));
    EXPECT_EQ(tela->Panel6->text(), QStringLiteral("Fechar (ESC)"));
    EXPECT_TRUE(tela->findChild<QLabel *>(QStringLiteral("lb_cabecalho"))->text() == QStringLiteral("Configurações do sistema"));
    for (int i = 0; i < abas.size(); ++i) {
        EXPECT_EQ(tela->PageControl1->tabText(i), abas[i]);
        tela->PageControl1->setCurrentIndex(i);
        // The tools panel on the last tab starts hidden and appears on a double click, so it is
        // shown by hand to get into the picture.
        if (i == abas.size() - 1) tela->p_central->show();
        // The number is padded to two digits so that the files sort in tab order: i = 0 gives
        // configuracoes_01.png and i = 10 gives configuracoes_11.png.
        Fotografar_Configuracao(*tela, QStringLiteral("configuracoes_%1.png").arg(i + 1, 2, 10, QLatin1Char('0')));
    }
    // Every group title the screen carries.
    QStringList grupos;
    // The search goes through the whole widget tree, so groups on tabs that are not current are
    // found too.
    for (QGroupBox *g : tela->findChildren<QGroupBox *>()) grupos << g->title();
    // Titles are compared whole, trailing blank included: "Destino impressão:" and "Destino
    // impressão: " are two separate entries, and trimming a title on the screen would fail here.
    for (const char *t : {"Delivery: ", "Foco inicial: ", "App / Ifood: ", "Ifood - Distribuido: ", "Ifood - Centralizado: ", "PDV ",
                          "Orçamento - DAV", "Pix:", "Horário de funcionamento:", "Qr Code PIX App Delivery:", "Módulo Delivery: ",
                          "Exclusivo NFC-e: ", "Exclusivo NF-e: ", "Ambos (NFC-e / NF-e / S@T): ", "Email:",
                          "Habilitar Modulo NFC-e / S@T: ", "Selecione o ambiente de destino: ", "Destino impressão:",
                          "Selecionar garçom por:", "Label módulo:", "Couvert:", "Alterar para novo banco de dados nuvem:",
                          "Calculo preço de pizza:", "Software:", "Servidor comanda eletrônica: ", "Gaveta conectada em: ",
                          "Balança:", "Destino impressão: ", "Perguntar se deseja imprimir:"})
        EXPECT_TRUE(grupos.contains(QString::fromUtf8(t))) << t;

    Tform_config_pdv pdv;
    pdv.show();
    Fotografar_Configuracao(pdv, QStringLiteral("configuracoes_config_pdv.png"));
    // Both dialogs are locals shown without blocking, so they are destroyed at the end of the test
    // body, before TearDown closes the database this one was given.
    Tform_corpo_email corpo(db->dm());
    corpo.show();
    Fotografar_Configuracao(corpo, QStringLiteral("configuracoes_corpo_email.png"));
}

} // namespace
