// Esc on the stock entry, on the purchase note with typed lines and on the people registers with
// a typed record asks before it drops them, as the sales order and the quote do: the question's
// Enter is "Não", which keeps what was typed; "Sim" closes and nothing was stored. A screen just
// opened, saved or holding a saved record unchanged closes at once.

#include "apoio_pessoas.h"

#include "catalogue/unit_menu_cadastro.h"
#include "people_purchases/unit_cad_bairros.h"
#include "people_purchases/unit_cad_cliente.h"
#include "people_purchases/unit_cad_fornecedor.h"
#include "people_purchases/unit_cad_funcionarios.h"
#include "people_purchases/unit_cad_natureza_operacao.h"
#include "people_purchases/unit_entrada_estoque.h"
#include "people_purchases/unit_nota_fiscal_compra.h"
#include "people_purchases/unit_pagamento_nf_compra.h"
#include "shell/comum/unit_dialogos.h"
#include "support/dialogos_teste.h"
#include "support/base/prazo_teste.h"
#include "support/janelas_teste.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

class EscDigitado : public PessoasTeste {
protected:
    void SetUp() override {
        PessoasTeste::SetUp();
        if (HasFatalFailure()) return;
        executar(QStringLiteral("insert into produtos (codigo, cd_produto, nome, unidade, estoque, custo, tipo) values "
                                "('000010', 10, 'QUEIJO MUSSARELA', 'KG', 10, 2, 'Produto')"));
        executar(QStringLiteral("insert into fornecedor (cd_fornecedor, codigo, nome) values (1, '000001', 'DISTRIBUIDORA D''ÁVILA')"));
        executar(QStringLiteral("insert into natureza_operacao (codigo, cfop, descricao, tipo) values (2, '1102', 'COMPRA PARA "
                                "COMERCIALIZAÇÃO', 'ENTRADA')"));
        dialogosTeste().limpar();
    }
    static void mostrar(QWidget &f) {
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    }
    // Esc pressed into the focused box and the program's question answered with Enter.
    static void escComEnter(QWidget &f) {
        EnterNaPergunta enter;
        QWidget *foco = QApplication::focusWidget();
        QTest::keyClick(foco && foco->window() == &f ? foco : &f, Qt::Key_Escape);
        ASSERT_TRUE(enter.feita());
        EXPECT_EQ(enter.texto(), kMsgSairSemGravar);
        EXPECT_EQ(enter.foco(), QMessageBox::No);
        EXPECT_EQ(enter.pressionado(), QMessageBox::No);
    }
    // The closing button asks the question ("Não" its default) and "Sim" leaves.
    static void fecharComSim(QWidget &f, QPushButton *fechar) {
        dialogosTeste().limpar();
        dialogosTeste().responder(true);
        fechar->click();
        EXPECT_TRUE(dialogosTeste().disse(kMsgSairSemGravar));
        EXPECT_EQ(dialogosTeste().padraoDe(kMsgSairSemGravar), BotaoPadrao::Nao);
        EXPECT_FALSE(f.isVisible());
    }
    QString estoque() { return local(QStringLiteral("select cast(estoque as numeric(18,2)) from produtos where codigo = '000010'")); }
};

TEST_F(EscDigitado, EntradaDeEstoqueComLinhasPerguntaAntesDeFechar) {
    {
        Tform_entrada_estoque f;
        mostrar(f);
        QTest::keyClick(f.edit_codigo, Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible());
        EXPECT_TRUE(dialogosTeste().mensagens().empty());
    }
    Tform_entrada_estoque f;
    mostrar(f);
    f.edit_codigo->setText(QStringLiteral("10"));
    f.edit_codigoExit();
    f.edit_quant->setText(QStringLiteral("5"));
    f.edit_quantExit();
    f.edit_unitario->setText(QStringLiteral("3,00"));
    f.edit_unitario->setFocus();
    QTest::keyClick(f.edit_unitario, Qt::Key_Return);
    ASSERT_EQ(f.Linhas().size(), 1u);
    ASSERT_EQ(f.DBGrid1->rowCount(), 1);

    escComEnter(f);
    EXPECT_TRUE(f.isVisible());
    ASSERT_EQ(f.Linhas().size(), 1u);
    EXPECT_EQ(f.DBGrid1->item(0, 1)->text(), QStringLiteral("QUEIJO MUSSARELA"));

    // "Fechar (ESC)" asks the same; "Sim" leaves, and the stock never saw the line.
    fecharComSim(f, f.bt_fechar);
    EXPECT_EQ(estoque(), QStringLiteral("10"));
    EXPECT_EQ(local(QStringLiteral("select count(*) from entrada_estoque")), QStringLiteral("0"));

    // Saved: the screen is new again and closes at once.
    Tform_entrada_estoque g;
    mostrar(g);
    g.edit_codigo->setText(QStringLiteral("10"));
    g.edit_codigoExit();
    g.edit_quant->setText(QStringLiteral("5"));
    g.edit_quantExit();
    g.edit_unitario->setText(QStringLiteral("3,00"));
    g.edit_unitarioEnter();
    dialogosTeste().limpar();
    dialogosTeste().responder(false);  // "Deseja atualizar preço de custo…?"
    g.bt_GravarClick();
    ASSERT_EQ(estoque(), QStringLiteral("15"));
    QTest::keyClick(g.edit_codigo, Qt::Key_Escape);
    EXPECT_FALSE(g.isVisible());
    EXPECT_FALSE(dialogosTeste().disse(kMsgSairSemGravar));
}

TEST_F(EscDigitado, NotaDeCompraComItensPerguntaAntesDeFechar) {
    {
        Tform_nota_fiscal_compra f;
        mostrar(f);
        QTest::keyClick(f.edit_fornecedor, Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible());
        EXPECT_TRUE(dialogosTeste().mensagens().empty());
    }
    Tform_nota_fiscal_compra f;
    mostrar(f);
    f.edit_fornecedor->setText(QStringLiteral("DISTRIBUIDORA D'ÁVILA"));
    f.edit_numero->setText(QStringLiteral("4521"));
    f.edit_serie->setText(QStringLiteral("1"));
    f.mask_emissao->setText(QStringLiteral("01/12/2026"));
    f.mask_entrada->setText(QStringLiteral("03/12/2026"));
    QTest::keyClick(f.combo_natureza, Qt::Key_Return);
    ASSERT_TRUE(f.mfg->Editor_Visivel());
    f.Edit_Codigo->setText(QStringLiteral("000010"));
    f.Edit_CodigoExit();
    f.Edit_Qtd->setText(QStringLiteral("4"));
    f.edit_unitario->setText(QStringLiteral("25,00"));
    f.edit_cfopEnter();
    f.edit_cst->setText(QStringLiteral("060"));
    QTest::keyClick(f.edit_cst, Qt::Key_Return);
    ASSERT_EQ(f.mfg->Celula(0, 1), QStringLiteral("QUEIJO MUSSARELA"));

    // The first Esc closes the item boxes; the next one asks, and Enter keeps the note.
    QTest::keyClick(f.Edit_Codigo, Qt::Key_Escape);
    ASSERT_FALSE(f.mfg->Editor_Visivel());
    EXPECT_FALSE(dialogosTeste().disse(kMsgSairSemGravar));
    escComEnter(f);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.mfg->Celula(0, 1), QStringLiteral("QUEIJO MUSSARELA"));
    EXPECT_EQ(f.edit_numero->text(), QStringLiteral("4521"));

    // Saved, then opened again: unchanged, it closes at once.
    auto pagamento = aoAbrir<Tform_pagamento_nf_compra>([](Tform_pagamento_nf_compra &d) {
        d.combo_fpagto->setCurrentIndex(0);
        d.edit_valor->setText(QStringLiteral("100,00"));
        d.mask_vecimento->setText(QStringLiteral("03/01/2027"));
        QTest::keyClick(d.mask_vecimento, Qt::Key_Return);
    });
    dialogosTeste().limpar();
    dialogosTeste().responder(true);  // "Deseja finalizar pagamento?"
    f.bt_gravarClick();
    EXPECT_TRUE(pagamento.usado());
    const QString nota = local(QStringLiteral("select max(cd_nota) from nota_fiscal_compra"));
    ASSERT_FALSE(nota.isEmpty()) << dialogosTeste().textos().join('|').toStdString();
    f.bt_novoClick();
    f.carregar_nota(nota.toLongLong());
    ASSERT_EQ(f.edit_numero->text(), QStringLiteral("4521"));
    dialogosTeste().limpar();
    QTest::keyClick(f.edit_fornecedor, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(dialogosTeste().disse(kMsgSairSemGravar));

    // A changed one asks; "Sim" drops the change, the stored note stays as it was.
    mostrar(f);
    f.bt_novoClick();
    f.carregar_nota(nota.toLongLong());
    f.edit_numero->setText(QStringLiteral("9999"));
    dialogosTeste().limpar();
    dialogosTeste().responder(true);
    f.bt_fechar->click();
    EXPECT_TRUE(dialogosTeste().disse(kMsgSairSemGravar));
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(local(QStringLiteral("select trim(numero) from nota_fiscal_compra where cd_nota = ") + nota), QStringLiteral("4521"));
}

// "Clientes" (key 6) of the registers menu, a name typed and Esc: the question, "Não" by its Enter,
// the customer still there, and the next key lands in the register, not in the menu (5 opened
// "Bairros"). "Sim" at "Fechar" leaves and stores nothing.
TEST_F(EscDigitado, CadastroDeClientesPerguntaEAProximaTeclaFicaNele) {
    Tform_menu_cadastro menu;
    mostrar(menu);
    auto bairros = aoAbrir<Tform_cad_bairros>([](Tform_cad_bairros &) {}, UsoTratador::Opcional);
    bool aberto = false;
    aoAbrir<Tform_cad_cliente>([&](Tform_cad_cliente &c) {
        aberto = true;
        // However the checks below end, the register closes ("Sim" to the question).
        struct Fechar {
            Tform_cad_cliente &c;
            ~Fechar() {
                if (!c.isVisible()) return;
                dialogosTeste().responder(true);
                c.reject();
            }
        } fechar{c};
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.Edit_Nome->hasFocus(); }, kPrazoTeste));
        QTest::keyClicks(c.Edit_Nome, QStringLiteral("BRUNO SOUZA"));
        escComEnter(c);
        EXPECT_TRUE(c.isVisible());
        EXPECT_EQ(c.Edit_Nome->text(), QStringLiteral("BRUNO SOUZA"));
        // The question gone, the keyboard is the register's again (a window manager hands it
        // back to the window under the closed box; offscreen the test does).
        c.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&c));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() && QApplication::focusWidget()->window() == &c; },
                                    kPrazoTeste));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
        EXPECT_TRUE(c.isVisible());
        // The box keeps the name typed before the question: the key goes after it.
        EXPECT_EQ(c.Edit_Nome->text(), QStringLiteral("BRUNO SOUZA5"));
        fecharComSim(c, c.bt_fechar);
    });
    QTest::keyClicks(&menu, QStringLiteral("6"));
    EXPECT_TRUE(aberto);
    EXPECT_FALSE(bairros.usado());
    bairros.cancelar();
    EXPECT_EQ(local(QStringLiteral("select count(*) from clientes")), QStringLiteral("0"));
}

// Every people register alike: new, it closes at once; a record loaded and left unchanged, at
// once too; a box typed into, it asks first and "Não" keeps the typing.
TEST_F(EscDigitado, CadastrosDePessoasPerguntamSoComDigitacao) {
    executar(QStringLiteral("insert into funcionarios (cd_funcionario, codigo, nome, reduzido, funcao) values (1, '000001', 'ANA "
                            "PAULA', 'ANA', 'GARÇOM')"));
    struct Caso {
        const char *nome;
        std::function<std::unique_ptr<TFormCadastroPessoa>()> criar;
        // Loads the stored record (none: the register has no code to type).
        std::function<void(TFormCadastroPessoa &)> carregar;
        std::function<QWidget *(TFormCadastroPessoa &)> caixa;
    };
    const auto campo = [](const char *nome) {
        return [nome](TFormCadastroPessoa &f) -> QWidget * { return f.findChild<QWidget *>(QLatin1String(nome)); };
    };
    // The register of type T with its stored record 000001 loaded by its code.
    const auto porCodigo = []<class T>(T *) {
        return [](TFormCadastroPessoa &f) {
            auto &r = static_cast<T &>(f);
            r.edit_codigo->setText(QStringLiteral("000001"));
            r.edit_codigoExit();
        };
    };
    const Caso casos[] = {
        {"fornecedor", [] { return std::make_unique<Tform_cad_fornecedor>(); }, porCodigo(static_cast<Tform_cad_fornecedor *>(nullptr)),
         campo("edit_nome")},
        {"funcionarios", [] { return std::make_unique<Tform_cad_funcionarios>(); },
         porCodigo(static_cast<Tform_cad_funcionarios *>(nullptr)), campo("edit_nome")},
        {"natureza", [] { return std::make_unique<Tform_cad_natureza_operacao>(); },
         [](TFormCadastroPessoa &f) {
             auto &r = static_cast<Tform_cad_natureza_operacao &>(f);
             r.combo_natureza->setCurrentIndex(r.combo_natureza->findText(QStringLiteral("COMPRA PARA COMERCIALIZAÇÃO")));
             r.combo_naturezaClick();
         },
         campo("edit_cfop")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        {
            auto f = c.criar();
            mostrar(*f);
            dialogosTeste().limpar();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            EXPECT_FALSE(f->isVisible());
            EXPECT_TRUE(dialogosTeste().mensagens().empty());
        }
        auto f = c.criar();
        mostrar(*f);
        c.carregar(*f);
        dialogosTeste().limpar();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(f->isVisible()) << "carregado e sem mudança";
        EXPECT_FALSE(dialogosTeste().disse(kMsgSairSemGravar));

        mostrar(*f);
        QWidget *caixa = c.caixa(*f);
        ASSERT_NE(caixa, nullptr);
        caixa->setFocus();
        QTest::keyClicks(caixa, QStringLiteral("X"));
        escComEnter(*f);
        EXPECT_TRUE(f->isVisible());
        f->hide();
    }
}

} // namespace
