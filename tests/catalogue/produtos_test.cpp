// The Food product register on a real database and cloud copy: new, edit, code change and
// delete, its checks and messages, prices and markup, LOG rows, the outbox, and the mended faults.
#include "apoio_produtos.h"

#include "catalogue/cadastro.h"
#include "catalogue/produtos.h"
#include "catalogue/unit_grupos.h"
#include "catalogue/unit_menu_cadastro.h"
#include "catalogue/unit_produtos.h"
#include "shell/principal/navegacao.h"
#include "shell/principal/registro_telas.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

class Produtos : public ProdutosTesteBase {
protected:
    void SetUp() override {
        CatalogoTeste::SetUp();
        if (HasFatalFailure()) return;
        gravarCategorias(QStringLiteral("Lanches"), TCascataCategoria::ProdutosEPizzas);
        if (HasFatalFailure()) return;
        executar(QStringLiteral("insert into grupos (cd_grupo, grupo, categoria_pizza) values (51, 'SemFlag', null)"));
        executar(QStringLiteral("delete from SQL_PENDENTE"));
    }

    // A new product typed into the window and saved.
    void criar(Tform_produtos &f, const QString &nome, const QString &preco, const QString &estoque = QStringLiteral("5")) {
        f.edit_nome->setText(nome);
        f.edit_venda->setText(preco);
        f.edit_estoque->setText(estoque);
        f.bt_gravarClick();
    }
};

TEST_F(Produtos, PropostaDeCodigo) {
    executar(QStringLiteral("update parametros set CODIGO_PRODUTO = null"));
    EXPECT_EQ(Proposta_Codigo(), QStringLiteral("00001"));
    executar(QStringLiteral("update parametros set CODIGO_PRODUTO = 120"));
    executar(QStringLiteral("insert into produtos (codigo) values ('000120')"));
    executar(QStringLiteral("insert into produtos (codigo) values ('000121')"));
    Tform_produtos f;
    EXPECT_EQ(f.edit_codigo->text(), QStringLiteral("000122"));
    EXPECT_EQ(local(QStringLiteral("select CODIGO_PRODUTO from parametros")), QStringLiteral("122"));
}

TEST_F(Produtos, NovoEditarTrocarCodigoEExcluir) {
    Tform_produtos f;
    // Categories of pizza flavours (and with an empty flag) are not offered; the first is chosen.
    EXPECT_EQ(f.combo_grupo->count(), 2);
    EXPECT_EQ(f.combo_grupo->currentText(), QStringLiteral("Lanches"));
    EXPECT_EQ(f.edit_cst->text(), QStringLiteral("102"));
    EXPECT_TRUE(f.check_preparo->isChecked());
    const QString codigo = f.edit_codigo->text();
    EXPECT_EQ(codigo, QStringLiteral("000001"));
    f.edit_codigo_fornecedores->setText(QStringLiteral("AB1"));
    criar(f, QStringLiteral("X-Búrguer d'Ouro"), QStringLiteral("12,50"));
    EXPECT_EQ(col(QStringLiteral("nome"), codigo), QStringLiteral("X-Búrguer d'Ouro"));
    EXPECT_EQ(col(QStringLiteral("venda"), codigo), QStringLiteral("12.5"));
    EXPECT_EQ(col(QStringLiteral("preco_app"), codigo), QStringLiteral("12.5"));
    EXPECT_EQ(col(QStringLiteral("codigo_fornecedores"), codigo), QStringLiteral("AB1;"));
    EXPECT_EQ(col(QStringLiteral("sugerir_descricao"), codigo), QStringLiteral("Clique aqui"));
    EXPECT_EQ(col(QStringLiteral("sugerir_codigo"), codigo), QString());
    EXPECT_EQ(col(QStringLiteral("processar"), codigo), QStringLiteral("1"));
    const QString cd = col(QStringLiteral("cd_produto"), codigo);
    EXPECT_FALSE(cd.isEmpty());
    EXPECT_EQ(local(QStringLiteral("select qtd_real || '|' || qtd_nova || '|' || trim(operador) from LOG where codigo = '000001'")),
              QStringLiteral("0.0000|5.0000|Gerente"));
    // The cloud row equals the local one; the LOG row stays local.
    for (const char *c : {"nome", "grupo", "CST", "CFOP", "codigo_fornecedores", "ALTERACAO", "CD_PRODUTO"})
        EXPECT_EQ(colNuvem(QLatin1String(c), codigo), col(QLatin1String(c), codigo)) << c;
    EXPECT_EQ(colNuvem(QStringLiteral("venda"), codigo), QStringLiteral("12.5"));
    EXPECT_EQ(pendentes(), 0);
    // After the save the window is new again, with the next code.
    EXPECT_EQ(f.Cd_Produto_Atual, 0);
    EXPECT_EQ(f.edit_codigo->text(), QStringLiteral("000002"));

    // Columns the register does not show keep their values through an edit.
    executar(QStringLiteral("update produtos set tributo = 'T1', codigo2_complemento = 'C2' where codigo = '000001'"));
    carregar(f, QStringLiteral("1"));
    EXPECT_EQ(f.edit_codigo->text(), QStringLiteral("000001"));
    EXPECT_EQ(f.edit_nome->text(), QStringLiteral("X-Búrguer d'Ouro"));
    EXPECT_EQ(f.Cd_Produto_Atual, cd.toLongLong());
    // Another category for a loaded product changes "Preparo" but not CST or CFOP.
    f.combo_grupo->setCurrentIndex(f.combo_grupo->findText(QStringLiteral("Bebidas")));
    EXPECT_FALSE(f.check_preparo->isChecked());
    EXPECT_EQ(f.edit_cst->text(), QStringLiteral("102"));
    f.edit_estoque->setText(QStringLiteral("7"));
    f.edit_codigo->setText(QStringLiteral("000777"));
    dialogosTeste().responder(true);
    f.bt_gravarClick();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Deseja salvar as alterações?")));
    EXPECT_EQ(local(QStringLiteral("select count(*) from produtos")), QStringLiteral("1"));
    EXPECT_EQ(col(QStringLiteral("cd_produto"), QStringLiteral("000777")), cd);
    EXPECT_EQ(col(QStringLiteral("tributo"), QStringLiteral("000777")), QStringLiteral("T1"));
    EXPECT_EQ(col(QStringLiteral("codigo2_complemento"), QStringLiteral("000777")), QStringLiteral("C2"));
    EXPECT_EQ(col(QStringLiteral("grupo"), QStringLiteral("000777")), QStringLiteral("Bebidas"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from produtos")).toInt(), 1);
    EXPECT_EQ(colNuvem(QStringLiteral("CD_PRODUTO"), QStringLiteral("000777")), cd);
    EXPECT_EQ(local(QStringLiteral("select qtd_real || '|' || qtd_nova from LOG where codigo = '000777'")),
              QStringLiteral("5.0000|7.0000"));

    // Delete, after the question.
    carregar(f, QStringLiteral("777"));
    dialogosTeste().responder(false);
    f.bt_excluirClick();
    EXPECT_EQ(local(QStringLiteral("select count(*) from produtos")), QStringLiteral("1"));
    carregar(f, QStringLiteral("777"));
    dialogosTeste().responder(true);
    f.bt_excluirClick();
    EXPECT_EQ(dialogosTeste().mensagens().back().texto, QStringLiteral("Confirma a exclusão?"));
    EXPECT_EQ(local(QStringLiteral("select count(*) from produtos")), QStringLiteral("0"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from produtos")).toInt(), 0);
}

TEST_F(Produtos, CodigoDeOutroProdutoERecusado) {
    Tform_produtos f;
    criar(f, QStringLiteral("Primeiro"), QStringLiteral("1"));
    criar(f, QStringLiteral("Segundo"), QStringLiteral("2"));
    // A new product under the first one's code, saved without leaving the code field.
    f.edit_codigo->setText(QStringLiteral("1"));
    criar(f, QStringLiteral("Intruso"), QStringLiteral("3"));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("O código 000001 já pertence a outro produto.")));
    EXPECT_EQ(col(QStringLiteral("nome"), QStringLiteral("000001")), QStringLiteral("Primeiro"));
    // A loaded product renamed to an existing code.
    carregar(f, QStringLiteral("2"));
    f.edit_codigo->setText(QStringLiteral("000001"));
    f.bt_gravarClick();
    EXPECT_EQ(col(QStringLiteral("nome"), QStringLiteral("000002")), QStringLiteral("Segundo"));
    EXPECT_EQ(local(QStringLiteral("select count(*) from produtos")), QStringLiteral("2"));
}

TEST_F(Produtos, ChecagensEMensagens) {
    struct Caso {
        const char *campo;
        const char *valor;
        const char *mensagem;
    };
    const Caso casos[] = {
        {"edit_codigo", "", "Informe o código."},
        {"edit_nome", "", "Informe o nome do produto."},
        {"edit_ncm", "1234.567", "NCM inválido."},  // eight characters, seven digits
        {"edit_ncm", "12.34", "NCM inválido."},
        {"edit_cst", "10", "CST inválido."},
        {"edit_cfop", "510", "CFOP inválido."},
    };
    for (const Caso &c : casos) {
        Tform_produtos f;
        dialogosTeste().limpar();
        f.edit_nome->setText(QStringLiteral("Suco"));
        f.findChild<QLineEdit *>(QLatin1String(c.campo))->setText(QString::fromUtf8(c.valor));
        f.bt_gravarClick();
        EXPECT_TRUE(dialogosTeste().disse(QString::fromUtf8(c.mensagem))) << c.campo << " " << c.valor;
        EXPECT_EQ(local(QStringLiteral("select count(*) from produtos")), QStringLiteral("0")) << c.campo;
    }
    Tform_produtos f;
    f.op_outra->setChecked(true);
    f.edit_nome->setText(QStringLiteral("Suco"));
    f.bt_gravarClick();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Informe a unidade.")));
    // Eight digits with punctuation pass and are stored as digits.
    f.edit_unidade->setText(QStringLiteral("LT"));
    f.edit_ncm->setText(QStringLiteral("2202.10.00"));
    f.bt_gravarClick();
    EXPECT_EQ(col(QStringLiteral("ncm"), QStringLiteral("000001")), QStringLiteral("22021000"));
    EXPECT_EQ(col(QStringLiteral("unidade"), QStringLiteral("000001")), QStringLiteral("LT"));
}

TEST_F(Produtos, PrecosEMargem) {
    struct Caso {
        const char *custo, *lucro, *venda;
        const char *deixa;  // "custo", "lucro" or "venda"
        const char *vendaFinal, *lucroFinal;
    };
    const Caso casos[] = {
        {"10", "50", "0", "custo", "15,00", "50,0"},        // price from the markup
        {"10", "50", "12,00", "custo", "12,00", "20,0"},    // a set price only recomputes the markup
        {"0", "7,0", "12,00", "custo", "12,00", "7,0"},     // cost 0: markup unchanged
        {"8", "25", "0", "lucro", "10,00", "25,00"},        // leaving the markup
        {"abc", "x", "9,9", "venda", "9,90", "x"},          // a text that is no number stays for the save to refuse
    };
    for (const Caso &c : casos) {
        Tform_produtos f;
        f.edit_custo->setText(QLatin1String(c.custo));
        f.edit_lucro->setText(QLatin1String(c.lucro));
        f.edit_venda->setText(QLatin1String(c.venda));
        const QString d = QLatin1String(c.deixa);
        if (d == QLatin1String("custo")) f.Sair_Preco(f.edit_custo);
        else if (d == QLatin1String("lucro")) f.edit_lucroExit();
        else f.edit_vendaExit();
        EXPECT_EQ(f.edit_venda->text(), QLatin1String(c.vendaFinal)) << c.custo << "/" << c.lucro << "/" << c.venda;
        EXPECT_EQ(f.edit_lucro->text(), QLatin1String(c.lucroFinal)) << c.custo << "/" << c.lucro << "/" << c.venda;
    }
    // The app price follows the price on leaving it when empty, and at every save by default.
    Tform_produtos f;
    f.edit_venda->setText(QStringLiteral("1234,5"));
    f.edit_vendaExit();
    EXPECT_EQ(f.edit_preco_app->text(), QStringLiteral("1.234,50"));
    f.edit_preco_app->setText(QStringLiteral("99"));
    criar(f, QStringLiteral("Pizza"), QStringLiteral("1.234,50"));
    EXPECT_EQ(col(QStringLiteral("preco_app"), QStringLiteral("000001")), QStringLiteral("1234.5"));
    // Off, the app price is the one typed.
    pasta().definir(QStringLiteral("PRECOAPP_IGUAL_VENDA"), QStringLiteral("0"));
    f.edit_preco_app->setText(QStringLiteral("20,00"));
    criar(f, QStringLiteral("Suco"), QStringLiteral("10"));
    EXPECT_EQ(col(QStringLiteral("preco_app"), QStringLiteral("000002")), QStringLiteral("20"));
    // Letters typed into a money box are dropped, a "." becomes ",".
    f.show();
    f.edit_custo->clear();
    QTest::keyClicks(f.edit_custo, QStringLiteral("1a2.5x"));
    EXPECT_EQ(f.edit_custo->text(), QStringLiteral("12,5"));
}

TEST_F(Produtos, FalhaNoMeioDaGravacaoNaoPerdeOProduto) {
    Tform_produtos f;
    criar(f, QStringLiteral("Original"), QStringLiteral("10"));
    // The LOG row, written after the record, fails.
    executar(QStringLiteral("CREATE EXCEPTION E_TESTE_LOG 'log recusado'"));
    executar(QStringLiteral("CREATE TRIGGER T_TESTE_LOG FOR LOG BEFORE INSERT AS BEGIN EXCEPTION E_TESTE_LOG; END"));
    carregar(f, QStringLiteral("1"));
    f.edit_nome->setText(QStringLiteral("Alterado"));
    f.edit_codigo->setText(QStringLiteral("000009"));
    dialogosTeste().responder(true);
    f.bt_gravarClick();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("log recusado")));
    EXPECT_EQ(col(QStringLiteral("nome"), QStringLiteral("000001")), QStringLiteral("Original"));
    EXPECT_EQ(local(QStringLiteral("select count(*) from produtos")), QStringLiteral("1"));
    EXPECT_EQ(colNuvem(QStringLiteral("nome"), QStringLiteral("000001")), QStringLiteral("Original"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from produtos")).toInt(), 1);
    EXPECT_EQ(pendentes(), 0);
    // The form keeps what was typed.
    EXPECT_EQ(f.edit_nome->text(), QStringLiteral("Alterado"));
}

TEST_F(Produtos, NuvemForaFilaEReplayDaoAsMesmasLinhas) {
    Tform_produtos f;
    criar(f, QStringLiteral("Antes"), QStringLiteral("10"));
    nuvemFora();
    carregar(f, QStringLiteral("1"));
    f.edit_nome->setText(QStringLiteral("Durante"));
    f.edit_codigo->setText(QStringLiteral("000050"));
    dialogosTeste().responder(true);
    f.bt_gravarClick();
    criar(f, QStringLiteral("Novo offline"), QStringLiteral("3"));
    EXPECT_GT(pendentes(), 0);
    nuvemDeVolta();
    const TResultadoReplay r = Replicar_SQL_Pendente();
    EXPECT_EQ(r.falhas, 0) << r.ultimoErro.toStdString();
    EXPECT_EQ(nuvemValor(QStringLiteral("select count(*) from produtos")).toInt(), 2);
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select codigo, nome, cd_produto, imagem from produtos"));
    q->Open();
    for (; !q->Eof(); q->Next()) {
        const QString codigo = q->Fields(0).AsString().trimmed();
        EXPECT_EQ(colNuvem(QStringLiteral("nome"), codigo), q->Fields(1).AsString().trimmed());
        EXPECT_EQ(colNuvem(QStringLiteral("CD_PRODUTO"), codigo), q->Fields(2).AsString().trimmed());
        EXPECT_EQ(nuvemValor(QStringLiteral("select IMAGEM from produtos where codigo = '%1'").arg(codigo)).toByteArray(),
                  q->Fields(3).AsBytes());
        // Saved without a picture: none on either side, nor in the outbox.
        EXPECT_TRUE(q->Fields(3).AsBytes().isEmpty());
    }
}

TEST_F(Produtos, EstoqueNaNuvemPelaConfiguracao) {
    pasta().definir(QStringLiteral("SINCRONIZAR_ESTOQUE_NUVEM"), QStringLiteral("1"));
    Tform_produtos f;
    criar(f, QStringLiteral("Refri"), QStringLiteral("5"), QStringLiteral("4"));
    EXPECT_EQ(colNuvem(QStringLiteral("ESTOQUE"), QStringLiteral("000001")), QStringLiteral("4"));
    nuvemFora();
    carregar(f, QStringLiteral("1"));
    f.edit_estoque->setText(QStringLiteral("9"));
    dialogosTeste().responder(true);
    f.bt_gravarClick();
    bool achou = false;
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select SQL from SQL_PENDENTE"));
    q->Open();
    for (; !q->Eof(); q->Next()) achou = achou || q->Fields(0).AsString().startsWith(QLatin1String("update produtos set estoque="));
    EXPECT_TRUE(achou);
}

TEST_F(Produtos, TeclasPermissoesEOBotaoDoMenuPrincipal) {
    // Without "2.1." and "2.2." the buttons and their keys are off.
    executar(QStringLiteral("delete from USUARIOS_DESCRICAO where CODIGO in ('2.1.', '2.2.')"));
    {
        Tform_produtos f;
        EXPECT_FALSE(f.bt_gravar->isEnabled());
        EXPECT_FALSE(f.bt_excluir->isEnabled());
        f.show();
        f.edit_nome->setText(QStringLiteral("Sem permissão"));
        QTest::keyClick(&f, Qt::Key_F3);
        EXPECT_EQ(local(QStringLiteral("select count(*) from produtos")), QStringLiteral("0"));
    }
    // "CADASTRO DE PRODUTOS" asks the registry for Tform_produtos: the real register opens.
    QString aberta;
    Quando_Abrir<Tform_produtos>([&](Tform_produtos &f) {
        aberta = f.objectName();
        QTest::keyClick(&f, Qt::Key_Escape);
    });
    Registro_Telas().Abrir(QStringLiteral("Tform_produtos"));
    EXPECT_EQ(aberta, QStringLiteral("form_produtos"));
    EXPECT_EQ(Tform_produtos::Aberto(), nullptr);
}

// Esc, "Fechar" and closing the window on a product typed and not saved ask first: "Não" keeps
// the window with everything as typed, "Sim" closes it with nothing saved. Typing on a tab shown
// for the first time counts as well.
TEST_F(Produtos, FecharPerguntaAntesDeDescartarProdutoDigitado) {
    using Fechar = std::function<void(Tform_produtos &)>;
    const Fechar esc = [](Tform_produtos &f) { ProdutosTesteBase::esc(f); };
    const Fechar botao = [](Tform_produtos &f) { f.bt_fechar->click(); };
    const Fechar janela = [](Tform_produtos &f) { f.close(); };
    executar(QStringLiteral("insert into complemento_preco (codigo, descricao, preco) values ('000007', 'BACON EXTRA', 3)"));
    struct Caso {
        const char *nome;
        std::function<void(Tform_produtos &)> digitar;
        Fechar fechar;
    } casos[] = {
        {"nome, Esc", [](Tform_produtos &f) { QTest::keyClicks(f.edit_nome, QStringLiteral("PASTEL")); }, esc},
        {"preço, Fechar", [](Tform_produtos &f) { QTest::keyClicks(f.edit_venda, QStringLiteral("7,5")); }, botao},
        {"Disponível App, janela fechada", [](Tform_produtos &f) { f.check_disponivel->click(); }, janela},
        {"CEST na aba NFC-e, Esc",
         [](Tform_produtos &f) {
             f.Mostrar_Aba(Tform_produtos::Fiscal);
             QTest::keyClicks(f.edit_cest, QStringLiteral("0300100"));
         },
         esc},
        {"opcional na lista, Esc",
         [](Tform_produtos &f) {
             f.Mostrar_Aba(Tform_produtos::Opcionais);
             QTest::keyClicks(f.edit_opcional_descricao, QStringLiteral("Bacon extra"));
             QTest::keyClick(f.edit_opcional_descricao, Qt::Key_Return);
             ASSERT_EQ(f.grid_opcionais->rowCount(), 1);
         },
         esc},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        fecharPerguntando(c.digitar, c.fechar);
    }
}

// Every tab visited and every field passed through with Tab is no typing: Esc closes at once.
// Passing through rewrites boxes (an empty price shows "0,00", the proposed code "00001" of an
// empty counter shows six digits); a loaded technical-sheet product and a loaded combo open
// their own tabs to it.
TEST_F(Produtos, AbasEPassagemPelosCamposNaoSaoDigitacao) {
    executar(QStringLiteral("update parametros set CODIGO_PRODUTO = null"));
    executar(QStringLiteral("insert into produtos (codigo, cd_produto, nome, tipo, grupo, custo, venda, preco_app) "
                            "values ('000010', 10, 'PÃO CASEIRO', 'Produção Interna', 'Lanches', 3, 8, 8)"));
    executar(QStringLiteral("insert into produtos (codigo, cd_produto, nome, tipo, grupo, venda, preco_app, combo_codigo1, "
                            "combo_descricao1, combo_quant1, combo_total1) values ('000011', 11, 'COMBO PÃO', 'Combo', 'Lanches', 16, 16, "
                            "'000010', 'PÃO CASEIRO', 2, 8)"));
    struct Caso {
        const char *codigo;  // loaded, or empty for a new product
        Tform_produtos::Aba aba;  // a tab only that product opens, else Principal
    } casos[] = {{"", Tform_produtos::Principal}, {"10", Tform_produtos::FichaTecnica}, {"11", Tform_produtos::Combo}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.codigo);
        dialogosTeste().limpar();
        Tform_produtos f;
        mostrar(f);
        if (*c.codigo) carregar(f, QLatin1String(c.codigo));
        else EXPECT_EQ(f.edit_codigo->text(), QStringLiteral("00001"));
        EXPECT_TRUE(f.abas->isTabEnabled(c.aba));
        for (int aba = 0; aba < f.abas->count(); ++aba) {
            if (!f.abas->isTabEnabled(aba)) continue;
            passarPelaAba(*f.abas, aba);
        }
        if (!*c.codigo) {
            EXPECT_EQ(f.edit_codigo->text(), QStringLiteral("000001"));
            EXPECT_EQ(f.edit_custo->text(), QStringLiteral("0,00"));
            EXPECT_EQ(f.edit_venda->text(), QStringLiteral("0,00"));
            EXPECT_EQ(f.edit_preco_app->text(), QStringLiteral("0,00"));
        }
        esc(f);
        EXPECT_FALSE(f.isVisible());
        EXPECT_TRUE(dialogosTeste().textos().isEmpty()) << dialogosTeste().textos().join('\n').toStdString();
    }
}

// A product saved without a category goes to no kitchen ticket, and a launch never says so: its save
// tells the operator, once, where the ticket's sector is set, in the captions of the main window,
// the registers menu and the category register. A product with a category, and a combo (whose
// components go by their own categories), are saved without a word.
TEST_F(Produtos, SemCategoriaAvisaQueNaoSaiNaComandaInternaEOndeSeAcerta) {
    Tform_menu_cadastro menu;
    Tform_grupos grupos;
    const QString caminho = QStringLiteral("\"%1\" → \"%2\"").arg(Legenda_Botao(BotaoPrincipal::Cadastros), menu.bt_grupos->text());
    QString setor;
    for (QLabel *l : grupos.findChildren<QLabel *>())
        if (l->text().startsWith(QStringLiteral("Destino impressão"))) setor = QLatin1Char('"') + l->text() + QLatin1Char('"');
    ASSERT_FALSE(setor.isEmpty());
    const auto gravar = [&](const QString &nome, const QString &tipo) {
        dialogosTeste().limpar();
        Tform_produtos f;
        mostrar(f);
        const QString codigo = f.edit_codigo->text();
        f.combo_tipo->setCurrentIndex(f.combo_tipo->findText(tipo));
        QTest::keyClicks(f.edit_nome, nome);
        QTest::keyClick(&f, Qt::Key_F3);
        EXPECT_EQ(col(QStringLiteral("trim(nome)"), Codigo_Seis_Digitos(codigo)), nome) << dialogosTeste().textos().join('|').toStdString();
        return dialogosTeste().textos();
    };
    // With the store's categories, the first chosen.
    EXPECT_TRUE(gravar(QStringLiteral("X-SALADA"), QStringLiteral("Produto")).isEmpty());
    // A new store's: none yet.
    executar(QStringLiteral("delete from grupos"));
    const QStringList avisos = gravar(QStringLiteral("REFRIGERANTE"), QStringLiteral("Produto"));
    ASSERT_EQ(avisos.size(), 1) << avisos.join('|').toStdString();
    EXPECT_TRUE(avisos.front().startsWith(QStringLiteral("Produto gravado sem categoria: ele não sai em nenhuma comanda interna")))
        << avisos.front().toStdString();
    for (const QString &t : {caminho, setor, QStringLiteral("\"Categoria:\"")})
        EXPECT_TRUE(avisos.front().contains(t)) << t.toStdString() << "\n" << avisos.front().toStdString();
    EXPECT_EQ(local(QStringLiteral("select coalesce(trim(grupo), '') from produtos where nome = 'REFRIGERANTE'")), QString());
    EXPECT_TRUE(gravar(QStringLiteral("COMBO FAMILIA"), QStringLiteral("Combo")).isEmpty());
}

// Just saved, just loaded: nothing left to lose, Esc closes at once. A loaded product changed
// asks, and "Sim" leaves the stored one as it was.
TEST_F(Produtos, SalvoOuCarregadoFechaSemPergunta) {
    dialogosTeste().limpar();
    QString codigo;
    {
        Tform_produtos f;
        mostrar(f);
        codigo = f.edit_codigo->text();
        QTest::keyClicks(f.edit_nome, QStringLiteral("COXINHA"));
        QTest::keyClicks(f.edit_venda, QStringLiteral("6"));
        QTest::keyClick(f.edit_venda, Qt::Key_Tab);
        QTest::keyClick(&f, Qt::Key_F3);
        ASSERT_EQ(col(QStringLiteral("nome"), codigo), QStringLiteral("COXINHA"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible());
    }
    EXPECT_TRUE(dialogosTeste().textos().isEmpty()) << dialogosTeste().textos().join('\n').toStdString();
    Tform_produtos g;
    mostrar(g);
    g.edit_codigo->selectAll();
    QTest::keyClicks(g.edit_codigo, QStringLiteral("1"));
    QTest::keyClick(g.edit_codigo, Qt::Key_Tab);
    ASSERT_EQ(g.edit_nome->text(), QStringLiteral("COXINHA"));
    for (int aba : {Tform_produtos::Fiscal, Tform_produtos::Opcionais, Tform_produtos::Principal}) g.Mostrar_Aba(static_cast<Tform_produtos::Aba>(aba));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(g.isVisible());
    EXPECT_TRUE(dialogosTeste().textos().isEmpty()) << dialogosTeste().textos().join('\n').toStdString();

    mostrar(g);
    QTest::keyClicks(g.edit_nome, QStringLiteral(" ASSADA"));
    dialogosTeste().responder(true);
    QTest::keyClick(g.edit_nome, Qt::Key_Escape);
    EXPECT_FALSE(g.isVisible());
    EXPECT_EQ(dialogosTeste().textos(), QStringList{kPerguntaSair});
    EXPECT_EQ(col(QStringLiteral("nome"), codigo), QStringLiteral("COXINHA"));
}

} // namespace
