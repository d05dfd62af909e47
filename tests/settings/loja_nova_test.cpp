// A new store walked through the screens only, from a program folder with nothing in it: the
// network role, the first operator and the company (São Paulo); on "CONFIGURAÇÕES DO SISTEMA" the
// kitchen and cashier printers chosen from two CUPS queues, "Optante do Simples Nacional" and
// the NFC-e/S@T module "Não"; a category of sector "Cozinha", an extra, a waiter and a product
// (the registers opened by their names); the cash opening; on "MESAS" the product launched with
// the waiter, the kitchen ticket on the kitchen queue, then (with "Aceitar lançamento em MESAS
// sem garçom" ticked) launched without one; F9 closes the table in cash and the bill reaches the
// cashier queue. No settings file is edited by hand and no row is written by the test.
// Run under Xvfb on xcb (QT_QPA_PLATFORM=xcb) its pictures in build/capturas/ show the real
// windows.

#include "shell/apoio/login_apoio.h"

#include "catalogue/unit_complementos_opcionais.h"
#include "catalogue/unit_grupos.h"
#include "catalogue/unit_menu_cadastro.h"
#include "catalogue/unit_produtos.h"
#include "cash_finance/unit_abertura_caixa.h"
#include "floor/unit_mesas.h"
#include "floor/unit_mesas_fim.h"
#include "people_purchases/unit_cad_funcionarios.h"
#include "sales/unit_dialogos_salao.h"
#include "settings/unit_configuracoes.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/controles/unit_sombra.h"
#include "shell/inicio/unit_tela_servidor.h"
#include "shell/principal/navegacao.h"
#include "shell/principal/registro_telas.h"
#include "shell/principal/unit_navegacao.h"
#include "support/cups_teste.h"
#include "support/empresa_teste.h"
#include "support/loja_nova_teste.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

namespace {

// The print system keeps the server it first talked to: the private CUPS starts before any
// screen of this program lists the printers.
class CupsAntesDeTudo : public ::testing::Environment {
public:
    void SetUp() override { CupsTeste::instancia(); }
};
::testing::Environment *const kCups = ::testing::AddGlobalTestEnvironment(new CupsAntesDeTudo);

class LojaNova : public InicioTeste {
protected:
    void TearDown() override {
        Liberar_Sombras();
        InicioTeste::TearDown();
    }
    // A tile of the main window clicked with the mouse.
    void clicarEntrada(const QString &titulo) {
        const auto entradas = nav->Entradas(titulo);
        ASSERT_FALSE(entradas.empty()) << titulo.toStdString();
        QFrame *f = entradas.front();
        ASSERT_TRUE(f->isEnabled()) << titulo.toStdString();
        QTest::mouseClick(f, Qt::LeftButton, {}, QPoint(20, 20));
    }
    // A box that changes by the arrows: Down until it shows the text.
    static void escolherPelasSetas(QComboBox *c, const QString &texto) {
        c->setFocus();
        for (int i = 0; i < c->count() && c->currentText() != texto; ++i) QTest::keyClick(c, Qt::Key_Down);
        EXPECT_EQ(c->currentText(), texto);
    }
    QString ini(const TChaveIni &k) { return Ler_Ini(Ini_Configuracoes(), k); }
    void fotografar(QWidget &w, const QString &nome) { Fotografar(w, QStringLiteral("loja_nova_") + nome); }
    // Keeps a printed PDF beside the pictures, for a person to look at.
    static void guardarPdf(const QString &pdf, const QString &nome) {
        const QString destino = QStringLiteral(VELKARO_BINARY_DIR "/capturas/loja_nova_") + nome;
        QFile::remove(destino);
        EXPECT_TRUE(QFile::copy(pdf, destino));
    }
    // "CONFIGURAÇÕES DO SISTEMA", changed by `mudar` and saved.
    void configurar(const std::function<void(Tform_configuracoes &)> &mudar, const QString &foto) {
        dialogosTeste().limpar();
        aoAbrir<Tform_configuracoes>([&](Tform_configuracoes &f) {
            mudar(f);
            fotografar(f, foto);
            QTest::mouseClick(f.bt_gravar, Qt::LeftButton);
        });
        clicarEntrada(QStringLiteral("CONFIGURAÇÕES DO SISTEMA"));
        EXPECT_EQ(dialogosTeste().textos(), QStringList{QStringLiteral("Operação concluída.")});
    }
    // Launches the product on table 5 by its code, with the waiter typed (or none) and Enter.
    void lancar(Tform_mesas &m, const QString &garcom) {
        m.Combo_Mesa->setEditText(QStringLiteral("5"));
        Digitar_E_Enter(m.edit_Codigo, codigo);
        m.edit_Qtd->setText(QStringLiteral("2"));
        Quando_Abrir<Tform_confirmacao_lancamento>([](Tform_confirmacao_lancamento &c) { QTest::keyClick(&c, Qt::Key_Return); });
        Digitar_E_Enter(m.combo_Garcon, garcom);
    }

    TNavegacaoPrincipal *nav = nullptr;
    QString codigo;  // the product's code, as its register proposed it
};

TEST_F(LojaNova, DaPastaVaziaAteAContaFechadaNaFilaDoCaixa) {
    CupsTeste &cups = CupsTeste::instancia();
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    const QString filaCaixa = cups.fila();
    const QString filaCozinha = cups.segundaFila();
    ASSERT_FALSE(filaCozinha.isEmpty()) << cups.erro().toStdString();

    // ---- an empty program folder
    QFile::remove(pasta.arquivo(QStringLiteral("ini_configuracoes.ini")));
    QFile::remove(pasta.arquivo(QStringLiteral("endereco.ini")));
    Variaveis().inicio.Instalacao_Nova = Detectar_Instalacao_Nova();
    ASSERT_TRUE(Variaveis().inicio.Instalacao_Nova);
    // The test's own safety: the server role publishes its database in an alias file, never
    // the machine's.
    pasta.definir(QStringLiteral("arquivo_alias_firebird"), pasta.arquivo(QStringLiteral("databases.conf")));
    Criar_Sombras();

    // ---- network role, first operator, company data
    TServicosInicio s;
    s.Configurar_Rede = [this] {
        Tform_tela_servidor tela(principal->inicializacao().armazem());
        tela.show();
        EXPECT_TRUE(tela.op_servidor->isChecked());
        fotografar(tela, QStringLiteral("01_rede.png"));
        QTest::mouseClick(tela.bt_confirmar, Qt::LeftButton);
        return tela.result() == QDialog::Accepted;
    };
    ASSERT_TRUE(criar(s)) << dialogosTeste().textos().join('\n').toStdString();
    ASSERT_TRUE(QFile::exists(pasta.arquivo(QStringLiteral("banco.fdb"))));
    principal->resize(1366, 768);
    nav = TNavegacaoPrincipal::De(*principal);
    ASSERT_TRUE(nav);
    Responder_Login_Quando_Abrir(QStringLiteral("Dono"), QStringLiteral("1234"), [this](Tform_dados_empresa &f) {
        Preencher_Dados_Empresa(f, Empresa_Valida());
        fotografar(f, QStringLiteral("02_empresa.png"));
        QTest::mouseClick(f.bt_gravar, Qt::LeftButton);
    });
    // The cash question comes after the company; the cash is opened later, from its tile.
    Quando_Abrir<Tform_abertura_caixa>([](Tform_abertura_caixa &f) { QTest::mouseClick(f.bt_voltar, Qt::LeftButton); });
    principal->show();
    QSignalSpy pronto(principal.get(), &Tform_principal::inicioConcluido);
    ASSERT_TRUE(pronto.wait(kPrazoTeste)) << dialogosTeste().textos().join('\n').toStdString();
    ASSERT_EQ(Variaveis().empresa.var_empresa_UF, QStringLiteral("SP"));
    fotografar(*principal, QStringLiteral("03_principal.png"));

    // ---- "CONFIGURAÇÕES DO SISTEMA": printers, regime, fiscal module
    configurar(
        [&](Tform_configuracoes &f) {
            f.PageControl1->setCurrentIndex(9);
            escolherPelasSetas(f.controle<QComboBox>(QStringLiteral("combo_impressora_caixa")), filaCaixa);
            escolherPelasSetas(f.controle<QComboBox>(QStringLiteral("combo_cozinha")), filaCozinha);
            fotografar(f, QStringLiteral("04_impressoras.png"));
            f.PageControl1->setCurrentIndex(2);
            QTest::mouseClick(f.controle<QCheckBox>(QStringLiteral("op_simples_nacional")), Qt::LeftButton, {}, QPoint(6, 10));
            QTest::mouseClick(f.controle<QRadioButton>(QStringLiteral("RadioGroup1_Nao")), Qt::LeftButton, {}, QPoint(6, 10));
        },
        QStringLiteral("05_fiscal.png"));
    EXPECT_EQ(ini(kIni_porta_imp_caixa), filaCaixa);
    EXPECT_EQ(ini(kIni_porta_imp_cozinha), filaCozinha);
    EXPECT_EQ(ini(kIni_SIMPLES_NACIONAL), QStringLiteral("SIM"));
    EXPECT_EQ(ini(kIni_HABILITAR_MODULO_NFE), QStringLiteral("1"));

    // ---- "Cadastros (1)": category, extra, waiter and product through the registers menu
    bool menu = false;
    aoAbrir<Tform_menu_cadastro>([&](Tform_menu_cadastro &m) {
        menu = true;
        aoAbrir<Tform_grupos>([&](Tform_grupos &f) {
            f.combo_grupo->setEditText(QStringLiteral("PRATOS"));
            f.op_destino[4]->click();  // "Cozinha"
            fotografar(f, QStringLiteral("06_categoria.png"));
            f.bt_gravarClick();
        });
        QTest::mouseClick(m.bt_grupos, Qt::LeftButton);
        aoAbrir<Tform_complementos_opcionais>([&](Tform_complementos_opcionais &f) {
            f.combo_descricao->setEditText(QStringLiteral("OVO FRITO"));
            f.edit_preco->setText(QStringLiteral("3,00"));
            f.bt_gravarClick();
        });
        QTest::mouseClick(m.bt_materia_prima, Qt::LeftButton);
        aoAbrir<Tform_cad_funcionarios>([&](Tform_cad_funcionarios &f) {
            EXPECT_TRUE(f.op_funcao[0]->isChecked());  // "Garçom"
            f.edit_nome->setText(QStringLiteral("JOÃO DA SILVA"));
            f.edit_reduzido->setText(QStringLiteral("JOAO"));
            f.bt_gravarClick();
        });
        QTest::mouseClick(m.bt_funcionarios, Qt::LeftButton);
        aoAbrir<Tform_produtos>([&](Tform_produtos &f) {
            codigo = f.edit_codigo->text();
            f.edit_nome->setText(QStringLiteral("FILE A PARMEGIANA"));
            f.combo_grupo->setCurrentIndex(f.combo_grupo->findText(QStringLiteral("PRATOS")));
            f.edit_venda->setText(QStringLiteral("45,00"));
            f.edit_estoque->setText(QStringLiteral("10"));
            fotografar(f, QStringLiteral("07_produto.png"));
            f.bt_gravarClick();
        });
        QTest::mouseClick(m.bt_produtos, Qt::LeftButton);
        QTest::mouseClick(m.img_fechar, Qt::LeftButton);
    });
    principal->botoes[0]->click();
    ASSERT_TRUE(menu);
    Encerrar_Tratadores_Janela();
    EXPECT_EQ(Valor_Banco(QStringLiteral("select trim(destino_impressao) from grupos where grupo = 'PRATOS'")), QStringLiteral("Cozinha"));
    ASSERT_FALSE(codigo.isEmpty());
    ASSERT_EQ(Valor_Banco(QStringLiteral("select trim(grupo) from produtos where codigo = '%1'").arg(codigo)), QStringLiteral("PRATOS"));
    EXPECT_EQ(Valor_Banco(QStringLiteral("select count(*) from funcionarios where reduzido = 'JOAO'")), QStringLiteral("1"));

    // ---- the cash opening
    dialogosTeste().limpar();
    dialogosTeste().responder(true);
    aoAbrir<Tform_abertura_caixa>([&](Tform_abertura_caixa &f) {
        f.edit_senha->setText(QStringLiteral("1234"));
        f.edit_valor->setText(QStringLiteral("100,00"));
        fotografar(f, QStringLiteral("08_abertura.png"));
        QTest::mouseClick(f.bt_confirmar, Qt::LeftButton);
    });
    clicarEntrada(QStringLiteral("ABRIR CAIXA"));
    ASSERT_EQ(Valor_Banco(QStringLiteral("select trim(caixa_status) from parametros")), QStringLiteral("ABERTO"))
        << dialogosTeste().textos().join('\n').toStdString();

    // ---- "MESAS": the product with the waiter; the kitchen ticket on the kitchen queue
    const QStringList cozinhaAntes = cups.pdfsSegunda();
    aoAbrir<Tform_mesas>([&](Tform_mesas &m) {
        lancar(m, QStringLiteral("JOAO"));
        fotografar(m, QStringLiteral("09_mesa_com_garcom.png"));
        QTest::keyClick(m.Combo_Mesa->lineEdit(), Qt::Key_Escape);
    });
    clicarEntrada(QStringLiteral("MESAS"));
    EXPECT_EQ(Valor_Banco(QStringLiteral("select count(*) from mesas_descricao where trim(garcom) = 'JOAO'")), QStringLiteral("1"))
        << dialogosTeste().textos().join('\n').toStdString();
    const QString ticket = cups.aguardarNovoPdfSegunda(cozinhaAntes, kPrazoTeste);
    ASSERT_FALSE(ticket.isEmpty()) << "no kitchen ticket on " << filaCozinha.toStdString();
    guardarPdf(ticket, QStringLiteral("ticket_cozinha.pdf"));
    const QString textoTicket = Texto_Do_Pdf(ticket);
    EXPECT_TRUE(textoTicket.contains(QStringLiteral("FILE A PARMEGIANA"))) << textoTicket.toStdString();
    EXPECT_TRUE(cups.pdfs().isEmpty()) << "the cashier queue printed nothing yet";

    // ---- launching without a waiter, once the settings accept it
    configurar([](Tform_configuracoes &f) {
        f.PageControl1->setCurrentIndex(4);
        QTest::mouseClick(f.controle<QCheckBox>(QStringLiteral("op_sem_garcom")), Qt::LeftButton, {}, QPoint(6, 10));
    }, QStringLiteral("10_sem_garcom.png"));
    EXPECT_EQ(ini(kIni_LANCAMENTO_SEM_GARCOM), QStringLiteral("1"));

    // ---- F9: closed in cash, the bill on the cashier queue
    const QStringList caixaAntes = cups.pdfs();
    aoAbrir<Tform_mesas>([&](Tform_mesas &m) {
        lancar(m, QString());
        EXPECT_EQ(m.DBGrid1->rowCount(), 2);
        Quando_Abrir<Tform_mesas_fim>([&](Tform_mesas_fim &f) {
            fotografar(f, QStringLiteral("11_fechamento.png"));
            QTest::keyClick(&f, Qt::Key_F1);
            QTest::keyClick(&f, Qt::Key_Return);
        });
        QTest::mouseClick(m.Botao(QStringLiteral("F9")), Qt::LeftButton);
        fotografar(m, QStringLiteral("12_mesa_livre.png"));
        EXPECT_EQ(m.DBGrid1->rowCount(), 0);
        QTest::keyClick(m.Combo_Mesa->lineEdit(), Qt::Key_Escape);
    });
    clicarEntrada(QStringLiteral("MESAS"));
    EXPECT_EQ(Valor_Banco(QStringLiteral("select count(*) from mesas_descricao where coalesce(trim(garcom), '') = ''")), QStringLiteral("1"));
    EXPECT_EQ(Valor_Banco(QStringLiteral("select trim(status) from mesas where mesa = 5")), QStringLiteral("FECHADO"))
        << dialogosTeste().textos().join('\n').toStdString();
    const QString total = Valor_Banco(QStringLiteral("select '' || cast(total as numeric(9,2)) from mesas where mesa = 5"));
    const QString subtotal = Valor_Banco(QStringLiteral("select '' || cast(subtotal as numeric(9,2)) from mesas where mesa = 5"));
    EXPECT_EQ(subtotal, QStringLiteral("180.00"));
    // The cash book's receipt of the table and the table's own payment row carry the total.
    EXPECT_EQ(Valor_Banco(QStringLiteral("select '' || cast(sum(valor) as numeric(9,2)) from recebimento where cd_pedido = "
                                   "(select cd_pedido from mesas where mesa = 5)")),
              total);
    EXPECT_EQ(Valor_Banco(QStringLiteral("select trim(fpagto) || ':' || cast(valor as numeric(9,2)) from mesas_recebimento")),
              QStringLiteral("DINHEIRO:") + total);
    EXPECT_EQ(Valor_Banco(QStringLiteral("select count(*) from produtos_vendidos")), QStringLiteral("2"));
    const QString conta = cups.aguardarNovoPdf(caixaAntes, kPrazoTeste);
    ASSERT_FALSE(conta.isEmpty()) << "no bill on " << filaCaixa.toStdString();
    guardarPdf(conta, QStringLiteral("conta.pdf"));
    const QString textoConta = Texto_Do_Pdf(conta);
    for (const char *trecho : {"Nº MESA: 005", "FILE A PARMEGIANA", "DINHEIRO", "PIZZARIA BELLA NAPOLI"})
        EXPECT_TRUE(textoConta.contains(QString::fromUtf8(trecho))) << trecho << "\n" << textoConta.toStdString();
    // The module off: no fiscal document was asked for.
    EXPECT_EQ(Valor_Banco(QStringLiteral("select count(*) from relacao_nfce")), QStringLiteral("0"));
}

} // namespace
