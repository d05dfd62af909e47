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
#include "cash_finance/recebimentos.h"
#include "cash_finance/unit_encerramento_caixa.h"
#include "cash_finance/unit_fechamento_caixa.h"
#include "cash_finance/unit_menu_caixa.h"
#include "cash_finance/unit_movimento_caixa.h"
#include "shell/principal/navegacao.h"
#include "shell/principal/portoes_venda.h"
#include "shell/principal/unit_navegacao.h"
#include "shell/operadores/unit_senha.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/catalogo_ini.h"
#include "support/base/prazo_teste.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Fixture for tests that start from the real main window. Each test calls entrar() first, then
// registers a handler for the dialog it expects and clicks an entry. The handlers run inside that
// click, so they leave what they saw in variables that the test checks afterwards.
class PrincipalCaixa : public InicioTeste {
protected:
    // Starts the window and logs in, leaving the day closed. The handlers for the opening and the
    // login are registered before show(), because both dialogs can come up during the start that
    // show() sets off.
    void entrar() {
        prepararInstalacao();
        ASSERT_TRUE(criar()) << dialogosTeste().textos().join('\n').toStdString();
        principal->resize(1500, 768);
        nav = TNavegacaoPrincipal::De(*principal);
        ASSERT_TRUE(nav);
        // The post-start gate offers the opening on a closed day: left with "Voltar".
        auto inicio = Quando_Abrir<Tform_abertura_caixa>([this](Tform_abertura_caixa &f) {
            aberturas << QStringLiteral("inicio");
            f.bt_voltar->click();
        }, UsoTratador::Opcional);
        Responder_Login_Quando_Abrir(QStringLiteral("Dono"), QStringLiteral("1234"));
        principal->show();
        // The spy is made after show(), so it counts on the signal coming later, from the event
        // loop that wait() runs.
        QSignalSpy pronto(principal.get(), &Tform_principal::inicioConcluido);
        ASSERT_TRUE(pronto.wait(kPrazoTeste));
        // The gate's handler is optional and may still be waiting here. It is withdrawn so that it
        // cannot press "Voltar" on the opening a test asks for itself.
        inicio.cancelar();
    }
    // Gives the first column of the first row as text, or an empty string when the query finds no
    // row. Counts are therefore compared as text, such as "1".
    QString valor(const QString &sql) {
        auto q = DM2->Nova_Consulta();
        q->SetSQL(sql);
        q->Open();
        return q->IsEmpty() ? QString() : q->Fields(0).AsString();
    }

    TNavegacaoPrincipal *nav = nullptr;
    // Labels added by the opening and drawer menu handlers, in the order they ran. A missing label
    // means that the dialog did not open.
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
        // The answer is set before the click, since a question raised by confirming would come up
        // while click() is still running.
        dialogosTeste().responder(true);
        f.bt_confirmar->click();
    });
    for (QFrame *q : nav->Entradas(QStringLiteral("ABRIR CAIXA"))) ASSERT_TRUE(q->isEnabled());
    nav->Clicar_Entrada(QStringLiteral("ABRIR CAIXA"));
    EXPECT_TRUE(aberturas.contains(QStringLiteral("abrir"))) << aberturas.join(',').toStdString();
    EXPECT_FALSE(dialogosTeste().disse(kMsgEmDesenvolvimento));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from CAIXA_ABERTURA")), QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("select trim(caixa_status) from parametros")), QStringLiteral("ABERTO"));
    // The expected date is taken from the movement date in memory, so the check holds on whatever
    // day the test runs.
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
    // Only this field of the state just read is changed before it is written back, so the gate
    // meets a closed day while the other fields keep their values.
    e.movimento_aberto = 0;
    principal->inicializacao().armazem().Gravar_Estado(e);
    dialogosTeste().limpar();
    // Earlier labels are dropped because the check below compares the whole list: the gate must
    // open the opening exactly once, even though it is rejected.
    aberturas.clear();
    Quando_Abrir<Tform_abertura_caixa>([this](Tform_abertura_caixa &f) {
        aberturas << QStringLiteral("portao");
        f.reject();
    });
    nav->Clicar_Entrada(QStringLiteral("BALCÃO"));
    EXPECT_TRUE(dialogosTeste().disse(kMsgCaixaFechado));
    EXPECT_EQ(aberturas, QStringList{QStringLiteral("portao")});
    EXPECT_FALSE(dialogosTeste().disse(kMsgEmDesenvolvimento));
    // Still the one row from "ABRIR CAIXA": the opening rejected at the gate recorded nothing.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from CAIXA_ABERTURA")), QStringLiteral("1"));
}

TEST_F(PrincipalCaixa, FecharEMovimentoMovemOsRecebimentosAntes) {
    entrar();
    Quando_Abrir<Tform_abertura_caixa>([](Tform_abertura_caixa &f) {
        f.edit_senha->setText(QStringLiteral("1234"));
        dialogosTeste().responder(true);
        f.bt_confirmar->click();
    });
    nav->Clicar_Entrada(QStringLiteral("ABRIR CAIXA"));
    ASSERT_EQ(valor(QStringLiteral("select trim(caixa_status) from parametros")), QStringLiteral("ABERTO"));

    // A sale closed just before: its receipt is still in the live table.
    TRecebimento r;
    r.modulo = Modulo_Recebimento::Mesas;
    r.fpagto = Forma_Pagto::Dinheiro;
    r.valor = r.recebido = Currency::fromUnits(42);
    r.valor_chave = 1;
    Gravar_Recebimentos({r});
    // Shows that the receipt starts in the live table. Without this, the count of 0 after the
    // movement screen would prove nothing.
    ASSERT_EQ(valor(QStringLiteral("select count(*) from recebimento")), QStringLiteral("1"));

    QString visto;
    Quando_Abrir<Tform_movimento_caixa>([&](Tform_movimento_caixa &f) {
        visto = f.edit_dinheiro->text();
        Fotografar(f, QStringLiteral("caixa_movimento.png"));
        f.reject();
    });
    // Enabled by hand, so this test does not cover the rule that enables the entry.
    for (QFrame *q : nav->Entradas(QStringLiteral("MOVIMENTO DO CAIXA"))) q->setEnabled(true);
    nav->Clicar_Entrada(QStringLiteral("MOVIMENTO DO CAIXA"));
    // The screen already shows the 42,00 that was in the live table before the click, so the move
    // came before the totals were read.
    EXPECT_EQ(visto, QStringLiteral("42,00"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from recebimento")), QStringLiteral("0"));

    // The same receipt is saved again, giving one row in the history and one in the live table
    // before the closing screen opens.
    Gravar_Recebimentos({r});
    QString movidos;
    Quando_Abrir<Tform_fechamento_caixa>([&](Tform_fechamento_caixa &f) {
        // Counted while the closing screen is open, which a count after the click could not tell
        // apart from a move made on leaving it. The second receipt joins the first, hence "2/0".
        movidos = valor(QStringLiteral("select count(*) from recebimento_mov")) + QLatin1Char('/') +
                  valor(QStringLiteral("select count(*) from recebimento"));
        Fotografar(f, QStringLiteral("caixa_fechamento.png"));
        f.reject();
    });
    nav->Ativacao();  // as the window does when it comes back to the front
    nav->Clicar_Entrada(QStringLiteral("FECHAR CAIXA"));
    EXPECT_EQ(movidos, QStringLiteral("2/0"));
    EXPECT_FALSE(dialogosTeste().disse(kMsgEmDesenvolvimento));

    // "Caixa (2)": the menu with the shift open.
    QString entradas;
    Quando_Abrir<Tform_menu_caixa>([&](Tform_menu_caixa &m) {
        for (QLabel *l : {m.lb_abertura, m.lb_fechamento, m.lb_encerrar}) entradas += l->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        Fotografar(m, QStringLiteral("caixa_menu.png"));
        m.reject();
    });
    nav->Clicar_Botao(BotaoPrincipal::Caixa);
    // One digit per label, in the order opening, closing, day end: with the shift open, only the
    // opening is disabled.
    EXPECT_EQ(entradas, QStringLiteral("011"));
}

TEST_F(CaixaTeste, FotografiaDoEncerramentoDoDiaAnterior) {
    Tform_encerramento_caixa f;
    // The texts are fixed by hand to keep the picture the same on any day; 06/03/2026 is indeed a
    // Friday.
    f.lb_encerramento->setText(QStringLiteral("Encerramento do caixa de quinta-feira"));
    f.lb_data_nova->setText(QStringLiteral("(06/03/2026 - sexta-feira)"));
    f.show();
    Fotografar(f, QStringLiteral("caixa_encerramento.png"));
}

TEST_F(CaixaTeste, FotografiasDasTelasDaGaveta) {
    Tform_fundo_caixa f;
    f.lb_texto->setText(QStringLiteral("Sangria (-)"));
    f.show();
    Fotografar(f, QStringLiteral("caixa_fundo_sangria.png"));
    Tform_depesas d;
    d.show();
    // setEditText fills the editable line without adding an item to the list.
    d.combo_descricao->setEditText(QStringLiteral("Compra de gelo"));
    d.edit_valor->setText(QStringLiteral("12,50"));
    Fotografar(d, QStringLiteral("caixa_despesas.png"));
}

// A day opened by "ABRIR CAIXA" in this run can be closed from the main window's own entry in
// the same run, without a new login.
TEST_F(PrincipalCaixa, DiaAbertoNestaExecucaoEncerraPelaEntradaPrincipal) {
    entrar();
    Ini_Configuracoes().WriteString(kSecaoIni, QStringLiteral("SOFTWARE"), QStringLiteral("FOOD"));
    // Starting point for the check after the opening: the entries go from disabled to enabled in
    // the same run. The trailing space is part of the entry's text.
    for (QFrame *f : nav->Entradas(QStringLiteral("ENCERRAR MOVIMENTO "))) ASSERT_FALSE(f->isEnabled()) << "closed day at login";
    Quando_Abrir<Tform_abertura_caixa>([](Tform_abertura_caixa &f) {
        f.edit_senha->setText(QStringLiteral("1234"));
        dialogosTeste().responder(true);
        f.bt_confirmar->click();
    });
    nav->Clicar_Entrada(QStringLiteral("ABRIR CAIXA"));
    ASSERT_EQ(principal->inicializacao().armazem().Ler_Estado().movimento_aberto, 1);
    const std::vector<QFrame *> entradas = nav->Entradas(QStringLiteral("ENCERRAR MOVIMENTO "));
    // A loop over an empty list would pass without checking anything.
    ASSERT_FALSE(entradas.empty());
    for (QFrame *f : entradas) EXPECT_TRUE(f->isEnabled());

    dialogosTeste().limpar();
    dialogosTeste().responder(true);
    QString codigo;
    // Registered before the click that asks for the password. If the form never opens, codigo
    // stays empty and the comparison with "98." fails.
    aoAbrir<Tform_senha>([&codigo](Tform_senha &f) {
        codigo = f.Hint();
        // Set before the keys are typed, so that the form's delay does not hold up the test.
        f.espera_ms = 0;
        QTest::keyClicks(f.edit_senha, QStringLiteral("1234"));
        QTest::keyClick(f.edit_senha, Qt::Key_Return);
    });
    nav->Clicar_Entrada(QStringLiteral("ENCERRAR MOVIMENTO "));
    EXPECT_EQ(codigo, QStringLiteral("98."));
    EXPECT_EQ(principal->inicializacao().armazem().Ler_Estado().movimento_aberto, 0) << dialogosTeste().textos().join('|').toStdString();
    // The closing must show in both places: the stored movement state and the status in
    // parametros.
    EXPECT_EQ(valor(QStringLiteral("select trim(caixa_status) from parametros")), QStringLiteral("FECHADO"));
    // These are the same frames found while the day was open, now disabled again without a new
    // login.
    for (QFrame *f : entradas) EXPECT_FALSE(f->isEnabled());
}
