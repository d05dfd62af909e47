// A new store through the screens only, from an empty program folder with the settings' defaults:
// the network role, the first operator, the company data, "Cadastros (1)" (a category with its
// kitchen sector, an extra, a waiter, a product with the extra linked), the cash opening, and a
// launch on a table with that waiter and extra, whose kitchen ticket prints on the test CUPS queue.
// Run with QT_QPA_PLATFORM=xcb under Xvfb it is the walk a person sees; its pictures go to
// capturas/.
#include "shell/apoio/login_apoio.h"

#include "cash_finance/unit_abertura_caixa.h"
#include "catalogue/unit_complementos_opcionais.h"
#include "catalogue/unit_grupos.h"
#include "catalogue/unit_menu_cadastro.h"
#include "catalogue/unit_produtos.h"
#include "floor/unit_mesas.h"
#include "people_purchases/unit_cad_funcionarios.h"
#include "sales/unit_dialogos_salao.h"
#include "sales/unit_lancar_complemento_opcional.h"
#include "shell/controles/unit_sombra.h"
#include "shell/inicio/unit_tela_servidor.h"
#include "shell/principal/navegacao.h"
#include "shell/principal/unit_navegacao.h"
#include "support/base/prazo_teste.h"
#include "support/cups_teste.h"
#include "support/empresa_teste.h"
#include "support/loja_nova_teste.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

namespace {

// Walks one test through the real windows in the order a new shop meets them, each stage using
// what the one before saved. A handler is registered for a window type before the action that
// opens it, because the window takes over control until it closes; the handler fills it in and
// presses its buttons. Between stages the database is read to confirm what was stored. The walk
// ends when the ticket's PDF leaves the print queue and its text is searched for the product, the
// extra and the waiter.
class LojaNova : public InicioTeste {
protected:
    // The release belongs to the Criar_Sombras call in the test. Placed here it also runs when an
    // ASSERT ends the test body early.
    void TearDown() override {
        InicioTeste::TearDown();
        Liberar_Sombras();
    }
    // Uses the external pdftotext program, with "-" sending the text to standard output. If the
    // program is missing or takes too long the result is empty, and the text checks then fail.
    static QString textoPdf(const QString &pdf) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        if (!p.waitForFinished(kPrazoTeste)) return {};
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

TEST_F(LojaNova, DoZeroAteOPedidoNaCozinhaSoPelasTelas) {
    CupsTeste &cups = CupsTeste::instancia();
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    // Checked first, so that finding the file after the network screen proves that the start-up
    // created it.
    ASSERT_FALSE(QFileInfo::exists(pasta.arquivo(QStringLiteral("banco.fdb"))));
    Variaveis().inicio.Instalacao_Nova = true;
    Criar_Sombras();

    // The network role, as the program asks it in an empty folder.
    TServicosInicio servicos;
    // The start-up calls this when it needs the network role. Only an accepted screen counts as
    // configured.
    servicos.Configurar_Rede = [this] {
        Tform_tela_servidor tela(principal->inicializacao().armazem());
        return tela.exec() == QDialog::Accepted;
    };
    bool servidor = false;
    // Registered before criar, which opens the screen and does not return until it is answered.
    aoAbrir<Tform_tela_servidor>([&](Tform_tela_servidor &t) {
        // Copied out because the window no longer exists when the value is checked after criar.
        servidor = t.op_servidor->isChecked();
        Fotografar(t, QStringLiteral("loja_nova_rede.png"));
        t.bt_confirmar->click();
    });
    ASSERT_TRUE(criar(std::move(servicos))) << dialogosTeste().textos().join('\n').toStdString();
    EXPECT_TRUE(servidor);
    // The network screen made the new database.
    EXPECT_TRUE(QFileInfo::exists(pasta.arquivo(QStringLiteral("banco.fdb"))));
    principal->resize(1366, 768);
    TNavegacaoPrincipal *nav = TNavegacaoPrincipal::De(*principal);
    ASSERT_TRUE(nav);

    // The first operator, the company data; the cash question is left for later.
    Responder_Login_Quando_Abrir(QStringLiteral("Dono"), QStringLiteral("1234"), [](Tform_dados_empresa &f) {
        Preencher_Dados_Empresa(f, Empresa_Valida());
        f.bt_gravar->click();
    });
    // Goes back without opening the cash, which stays closed until its own stage further down.
    aoAbrir<Tform_abertura_caixa>([](Tform_abertura_caixa &c) { c.bt_voltar->click(); });
    principal->show();
    QSignalSpy pronto(principal.get(), &Tform_principal::inicioConcluido);
    // The wait runs the event loop, where the handlers above answer the screens until the start-up
    // reports its end.
    ASSERT_TRUE(pronto.wait(kPrazoTeste));
    ASSERT_TRUE(dialogosTeste().disse(QStringLiteral("Dados da empresa gravados."))) << dialogosTeste().textos().join('\n').toStdString();
    // Separates the stages: the cash window comes up again later and must then meet the handler
    // that opens the cash, not the one above that goes back.
    Encerrar_Tratadores_Janela();

    // "Cadastros (1)": category with the kitchen sector, extra, waiter, product with the extra.
    bool menu = false;
    // The inner handlers are set one at a time, each just before the click that opens its window.
    // The order matters: the product finds the category already selected and links the extra by
    // its name, so both must exist before it.
    aoAbrir<Tform_menu_cadastro>([&](Tform_menu_cadastro &m) {
        menu = true;
        Fotografar(m, QStringLiteral("loja_nova_menu_cadastro.png"));
        aoAbrir<Tform_grupos>([](Tform_grupos &g) {
            g.combo_grupo->setEditText(QStringLiteral("Lanches"));
            g.op_destino[4]->click();
            EXPECT_EQ(g.op_destino[4]->text(), QStringLiteral("Cozinha"));
            g.bt_gravar->click();
        });
        QTest::mouseClick(m.bt_grupos, Qt::LeftButton);
        aoAbrir<Tform_complementos_opcionais>([](Tform_complementos_opcionais &c) {
            c.combo_descricao->setEditText(QStringLiteral("Bacon extra"));
            c.edit_preco->setText(QStringLiteral("4,00"));
            c.bt_gravar->click();
        });
        QTest::mouseClick(m.bt_materia_prima, Qt::LeftButton);
        aoAbrir<Tform_cad_funcionarios>([](Tform_cad_funcionarios &f) {
            f.edit_nome->setText(QStringLiteral("Carlos da Silva"));
            f.edit_reduzido->setText(QStringLiteral("CARLOS"));
            // The button reads "Garçom" but the value stored is GARCOM, as the query after this
            // stage shows.
            f.op_funcao[0]->setChecked(true);
            EXPECT_EQ(f.op_funcao[0]->text(), QStringLiteral("Garçom"));
            f.bt_gravar->click();
        });
        QTest::mouseClick(m.bt_funcionarios, Qt::LeftButton);
        aoAbrir<Tform_produtos>([](Tform_produtos &p) {
            EXPECT_EQ(p.combo_grupo->currentText(), QStringLiteral("Lanches"));
            p.edit_nome->setText(QStringLiteral("X-Bacon"));
            p.edit_venda->setText(QStringLiteral("25,00"));
            // The extras field sits on another tab, which has to be the current one before a key
            // is sent to the field.
            p.abas->setCurrentIndex(Tform_produtos::Opcionais);
            p.edit_opcional_descricao->setText(QStringLiteral("Bacon extra"));
            // Enter moves the typed name into the product's list; the link reaches the database
            // only with the save below.
            QTest::keyClick(p.edit_opcional_descricao, Qt::Key_Return);
            EXPECT_EQ(p.Lista_Opcionais.size(), 1u);
            Fotografar(p, QStringLiteral("loja_nova_produto.png"));
            p.bt_gravar->click();
        });
        QTest::mouseClick(m.bt_produtos, Qt::LeftButton);
        // Closes the menu, so that the click on the main window's button that opened it can
        // return.
        QTest::mouseClick(m.img_fechar, Qt::LeftButton);
    });
    principal->botoes[0]->click();
    // Without this, a menu that never opened would skip the checks inside its handler unnoticed.
    ASSERT_TRUE(menu);
    Encerrar_Tratadores_Janela();
    EXPECT_EQ(Valor_Banco(QStringLiteral("select trim(grupo)||'|'||trim(destino_impressao) from grupos")), QStringLiteral("Lanches|Cozinha"));
    EXPECT_EQ(Valor_Banco(QStringLiteral("select trim(reduzido)||'|'||trim(funcao) from funcionarios")), QStringLiteral("CARLOS|GARCOM"));
    // The code was given by the register, so it is looked up by name to find the linked extra.
    const QString produto = Valor_Banco(QStringLiteral("select trim(codigo) from produtos where nome = 'X-Bacon'"));
    ASSERT_FALSE(produto.isEmpty());
    EXPECT_EQ(Valor_Banco(QStringLiteral("select count(*) from produtos_opcionais where codigo_produto = '%1'").arg(produto)), QStringLiteral("1"));

    // The cash opening.
    aoAbrir<Tform_abertura_caixa>([](Tform_abertura_caixa &c) {
        // The password is the one given to the first operator at login. Enter in this field
        // confirms the opening, so the amount and the answer to the question must be in place
        // before it.
        c.edit_senha->setText(QStringLiteral("1234"));
        c.edit_valor->setText(QStringLiteral("100,00"));
        dialogosTeste().responder(true);
        QTest::keyClick(c.edit_senha, Qt::Key_Return);
    });
    nav->Clicar_Entrada(QStringLiteral("ABRIR CAIXA"));
    Encerrar_Tratadores_Janela();
    EXPECT_EQ(Valor_Banco(QStringLiteral("select trim(caixa_status) from parametros")), QStringLiteral("ABERTO"));

    // The kitchen printer is the settings screen's to choose: here the test CUPS queue.
    pasta.definir(QStringLiteral("porta_imp_cozinha"), cups.fila());
    // The PDFs already there, so that the wait further down can tell the new ticket from older
    // ones. It has to be taken before the launch.
    const QStringList antes = cups.pdfs();
    // Forgets the earlier messages, so that the check for an unknown waiter covers only this
    // launch.
    dialogosTeste().limpar();
    bool mapa = false;
    aoAbrir<Tform_mesas>([&](Tform_mesas &f) {
        mapa = true;
        f.Combo_Mesa->setEditText(QStringLiteral("5"));
        Digitar_E_Enter(f.edit_Codigo, QStringLiteral("1"));
        // Shows that the typed code reached the product registered above, before the launch goes
        // on.
        EXPECT_EQ(f.lb_descricao->text(), QStringLiteral("X-Bacon"));
        // Both handlers are set before the waiter is entered, because that Enter starts the launch
        // and brings up the extras and then the confirmation.
        aoAbrir<Tform_lancar_complemento_opcional>([](Tform_lancar_complemento_opcional &c) {
            // Guards the Mais(0) below, which needs a first line. The single line is the extra
            // linked to the product.
            ASSERT_EQ(c.linhas.size(), 1u);
            c.Mais(0);
            Fotografar(c, QStringLiteral("loja_nova_complemento.png"));
            c.Confirmar();
        });
        aoAbrir<Tform_confirmacao_lancamento>([](Tform_confirmacao_lancamento &c) { QTest::keyClick(&c, Qt::Key_Return); });
        // Typed in lower case on purpose: the launch must still find the waiter and store CARLOS.
        Digitar_E_Enter(f.combo_Garcon, QStringLiteral("carlos"));
        Fotografar(f, QStringLiteral("loja_nova_mesa.png"));
        // Esc in the table box leaves the table window, which lets Clicar_Entrada return.
        QTest::keyClick(f.Combo_Mesa->lineEdit(), Qt::Key_Escape);
    });
    nav->Clicar_Entrada(QStringLiteral("MESAS"));
    ASSERT_TRUE(mapa);
    EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("Garçom não cadastrado."))) << dialogosTeste().textos().join('\n').toStdString();
    EXPECT_EQ(Valor_Banco(QStringLiteral("select trim(garcom)||'|'||trim(nome) from mesas_descricao")), QStringLiteral("CARLOS|X-Bacon"));
    EXPECT_EQ(Valor_Banco(QStringLiteral("select trim(nome) from mesas_descricao_adicion")), QStringLiteral("Bacon extra"));

    // Printing goes on outside the program, so the ticket is waited for up to the test limit; an
    // empty path means none came.
    const QString pdf = cups.aguardarNovoPdf(antes, kPrazoTeste);
    ASSERT_FALSE(pdf.isEmpty()) << "the kitchen ticket reached the queue";
    const QString texto = textoPdf(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("X-Bacon"), Qt::CaseInsensitive)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Bacon extra"), Qt::CaseInsensitive)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("CARLOS"), Qt::CaseInsensitive)) << texto.toStdString();
    // Kept beside the pictures for a person to look at.
    QFile::remove(QStringLiteral(VELKARO_BINARY_DIR) + QStringLiteral("/capturas/loja_nova_cozinha.pdf"));
    QFile::copy(pdf, QStringLiteral(VELKARO_BINARY_DIR) + QStringLiteral("/capturas/loja_nova_cozinha.pdf"));
    fotografar(QStringLiteral("loja_nova_principal.png"));
}

} // namespace
