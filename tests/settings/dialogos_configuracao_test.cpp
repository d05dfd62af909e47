// The counter sale's settings dialog, opened by Ctrl+F from the counter-sale and order-pad
// screens, and the e-mail body dialog, both by their names in the screen registry, against a
// real settings file and a database of the current layout.

#include "cash_finance/apoio_caixa.h"

#include "floor/unit_comanda_restaurante.h"
#include "floor/unit_pdv_comanda.h"
#include "settings/dialogos_configuracao.h"
#include "settings/linhas_configuracao.h"
#include "settings/unit_config_pdv.h"
#include "settings/unit_corpo_email.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/principal/registro_telas.h"
#include "support/dialogos_teste.h"
#include "support/janelas_teste.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

class DialogosConfiguracao : public CaixaTeste {
protected:
    QString ler(const TChaveIni &k) { return Ler_Ini(Ini_Configuracoes(), k); }
    QString corpo() { return Ler_Parametros_Loja(*DM2).corpo_email; }
};

TEST_F(DialogosConfiguracao, CtrlFDoBalcaoEDaComandaAbreAsDuasChaves) {
    struct Caso {
        const char *tela;
        std::function<std::unique_ptr<TFormVendaComanda>()> criar;
    };
    const std::vector<Caso> casos = {
        {"balcão", [] { return std::make_unique<Tform_pdv_comanda>(); }},
        {"comanda", [] { return std::make_unique<Tform_comanda_restaurante>(); }},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.tela);
        dialogosTeste().limpar();
        db.b().pasta().definir(QStringLiteral("MODO_PDV"), QStringLiteral("0"));
        db.b().pasta().ini().DeleteKey(kSecaoIni, QStringLiteral("SOLICITAR_VENDEDOR"));
        auto f = caso.criar();
        f->Limpar_Form();
        f->show();
        int vezes = 0;
        aoAbrir<Tform_config_pdv>([&](Tform_config_pdv &d) {
            EXPECT_FALSE(d.op_modo_pdv->isChecked());
            EXPECT_FALSE(d.op_solicitar_vendedor->isChecked());
            d.op_modo_pdv->setChecked(true);
            d.op_solicitar_vendedor->setChecked(true);
            // Confirmed twice: the same two keys twice, the confirmation each time, still open.
            for (int i = 0; i < 2; ++i) {
                d.bt_fechar->click();
                ++vezes;
                EXPECT_TRUE(d.isVisible());
            }
            d.op_modo_pdv->setChecked(false);  // Esc leaves it unsaved
            QTest::keyClick(&d, Qt::Key_Escape);
            EXPECT_FALSE(d.isVisible());
        });
        QTest::keyClick(f->edit_codigo, Qt::Key_F, Qt::ControlModifier);
        EXPECT_EQ(vezes, 2);
        EXPECT_EQ(ler(kIni_MODO_PDV), QStringLiteral("1"));
        EXPECT_EQ(ler(kIni_SOLICITAR_VENDEDOR), QStringLiteral("1"));
        EXPECT_EQ(dialogosTeste().textos(), (QStringList{QStringLiteral("Operação concluída."), QStringLiteral("Operação concluída.")}));
        EXPECT_EQ(dialogosTeste().tituloDe(QStringLiteral("Operação concluída.")), QStringLiteral("ATENÇÃO"));
        // Opened again, both boxes show what was saved; F3 is not bound.
        aoAbrir<Tform_config_pdv>([&](Tform_config_pdv &d) {
            EXPECT_TRUE(d.op_modo_pdv->isChecked());
            EXPECT_TRUE(d.op_solicitar_vendedor->isChecked());
            d.op_solicitar_vendedor->setChecked(false);
            QTest::keyClick(&d, Qt::Key_F3);
            EXPECT_TRUE(d.isVisible());
        });
        Registro_Telas().Abrir(QStringLiteral("Tform_config_pdv"), f.get());
        EXPECT_EQ(ler(kIni_SOLICITAR_VENDEDOR), QStringLiteral("1"));
        f->hide();
    }
}

TEST_F(DialogosConfiguracao, CorpoDoEmailPadraoEApostrofeGuardado) {
    Variaveis().empresa.var_empresa_fantasia = QStringLiteral("PIZZARIA D'ÁVILA");
    db.executar(QStringLiteral("update parametros set corpo_email = null"));
    const QStringList padrao = {QStringLiteral("Prezado Cliente<br>"),
                                QString(),
                                QStringLiteral("Segue em anexo XML + PDF da nota fiscal eletrônica."),
                                QString(),
                                QStringLiteral("Qualquer dúvida estamos a disposição"),
                                QString(),
                                QString(),
                                QStringLiteral("Atenciosamente: "),
                                QStringLiteral("     PIZZARIA D'ÁVILA")};
    // Opened and saved without edits: the nine lines of the default body are stored.
    aoAbrir<Tform_corpo_email>([&](Tform_corpo_email &d) {
        EXPECT_EQ(d.Memo1->toPlainText().split(QLatin1Char('\n')), padrao);
        d.bt_gravar->click();
    });
    EXPECT_EQ(Registro_Telas().Abrir(QStringLiteral("Tform_corpo_email")), QDialog::Accepted);
    EXPECT_EQ(corpo().split(QLatin1Char('\n')), padrao);

    // A body with apostrophes and HTML is stored exactly as typed, and comes back trimmed.
    const QString texto = QStringLiteral("Olá, segue a nota da <b>D'Ávila</b>.\n'Obrigado!'");
    aoAbrir<Tform_corpo_email>([&](Tform_corpo_email &d) {
        d.Memo1->setPlainText(QStringLiteral("  ") + texto);
        d.bt_gravar->click();
    });
    Registro_Telas().Abrir(QStringLiteral("Tform_corpo_email"));
    EXPECT_EQ(corpo(), QStringLiteral("  ") + texto);
    aoAbrir<Tform_corpo_email>([&](Tform_corpo_email &d) {
        EXPECT_EQ(d.Memo1->toPlainText(), texto);
        d.Memo1->setPlainText(QStringLiteral("descartado"));
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_EQ(Registro_Telas().Abrir(QStringLiteral("Tform_corpo_email")), QDialog::Rejected);
    EXPECT_EQ(corpo(), QStringLiteral("  ") + texto);
}

TEST_F(DialogosConfiguracao, CorpoDoEmailLongoGravaInteiro) {
    // A body of any length the memo takes is stored whole.
    const QString longo = QString(1500, QLatin1Char('x')) + QStringLiteral("\nAtenciosamente, Pizzaria Ávila");
    Tform_corpo_email d(*DM2);
    d.show();
    d.Memo1->setPlainText(longo);
    d.bt_gravar->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join('|').toStdString();
    EXPECT_EQ(corpo(), longo);
}

TEST_F(DialogosConfiguracao, CorpoDoEmailComErroDoBancoFicaAberto) {
    // A save the database refuses: the shared handling tells it and the dialog stays open with
    // the text.
    db.executar(QStringLiteral("CREATE EXCEPTION E_RECUSA_PARAMETROS 'recusado'"));
    db.executar(QStringLiteral("CREATE TRIGGER T_RECUSA_PARAMETROS FOR PARAMETROS BEFORE UPDATE AS BEGIN "
                               "EXCEPTION E_RECUSA_PARAMETROS; END"));
    Tform_corpo_email d(*DM2);
    d.show();
    d.Memo1->setPlainText(QStringLiteral("novo corpo"));
    d.bt_gravar->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.Memo1->toPlainText(), QStringLiteral("novo corpo"));
    EXPECT_FALSE(dialogosTeste().mensagens().empty());
    EXPECT_NE(corpo(), QStringLiteral("novo corpo"));
}

} // namespace
