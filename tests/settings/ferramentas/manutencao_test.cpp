// The maintenance tools of the settings screen on a real database and the test MariaDB as the
// cloud: each one behind its access code (right, wrong, cancelled, not set), the tables it empties
// or changes, and the cloud part only when online and the company's.
#include "catalogue/apoio_catalogo.h"

#include "fiscal_issuing/numeracao_nfce.h"
#include "settings/manutencao.h"
#include "settings/unit_configuracoes.h"
#include "shell/banco/esquema_upgrade.h"
#include "shell/comum/variaveis_globais.h"
#include "support/base/prazo_teste.h"
#include "support/janelas_teste.h"
#include "support/teclado_operador.h"

#include <QFrame>
#include <QInputDialog>
#include <QTableWidget>
#include <QTest>
#include <QPushButton>
#include <QLineEdit>

namespace {

// Presses the maintenance buttons of the settings screen and checks the effect in two databases,
// the local one and a MariaDB standing for the cloud. SetUp rebuilds the cloud tables with one row
// each, makes the company's CNPJ match the cloud's, sets four different access codes and opens the
// screen. A test then answers the code box through clicar and counts rows on both sides, so a
// table that should be emptied goes to 0 and one that should be kept stays at 1. The later tests
// type pizza codes into the grid and read them back from pizza_codigos.
class Manutencao : public CatalogoTeste {
protected:
    void SetUp() override {
        CatalogoTeste::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so the failure has
        // to be looked up here before the databases are used.
        if (HasFatalFailure()) return;
        // Written with punctuation here and as bare digits in app_parametros, so the tools have to
        // match the two by their digits to treat the cloud as the company's.
        Variaveis().empresa.var_empresa_CNPJ = QStringLiteral("11.222.333/0001-81");
        nuvem(QStringLiteral("DROP TABLE IF EXISTS app_parametros"));
        nuvem(QStringLiteral("CREATE TABLE app_parametros (id int, cnpj varchar(250))"));
        nuvem(QStringLiteral("INSERT INTO app_parametros VALUES (1, '11222333000181')"));
        for (const char *t : kTabelasNuvem) {
            nuvem(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(t)));
            // The loop drops produtos and grupos but leaves creating them to the lines after it,
            // because produtos needs its price columns. Creating them in both places would fail on
            // a table that already exists.
            if (QLatin1String(t) != QLatin1String("produtos") && QLatin1String(t) != QLatin1String("grupos"))
                nuvem(QStringLiteral("CREATE TABLE %1 (codigo varchar(255))").arg(QLatin1String(t)));
        }
        nuvem(QStringLiteral("CREATE TABLE produtos (codigo varchar(255), venda decimal(18,4), preco_app decimal(18,4))"));
        nuvem(QStringLiteral("CREATE TABLE grupos (codigo varchar(255))"));
        // One row per table, so a later count of 0 means a tool emptied it and a count of 1 that
        // it was left alone.
        for (const char *t : kTabelasNuvem) nuvem(QStringLiteral("INSERT INTO %1 (codigo) VALUES ('1')").arg(QLatin1String(t)));
        // Each code is different, so a button that asked for another tool's code would not run
        // when given its own.
        pasta().definir(QStringLiteral("SENHA_MANUTENCAO"), QStringLiteral("1111"));
        pasta().definir(QStringLiteral("SENHA_EXCLUIR_PRODUTOS"), QStringLiteral("2222"));
        pasta().definir(QStringLiteral("SENHA_EXCLUIR_CLIENTES"), QStringLiteral("3333"));
        pasta().definir(QStringLiteral("SENHA_QRCODE_CAIXA"), QStringLiteral("4444"));
        tela = std::make_unique<Tform_configuracoes>(*DM2);
        tela->show();
        // Drops whatever opening the screen may have reported, so a test sees only the messages of
        // its own clicks.
        dialogosTeste().limpar();
    }
    void TearDown() override {
        // The screen was built on *DM2, so it is destroyed before the base class takes down what
        // it set up.
        tela.reset();
        CatalogoTeste::TearDown();
    }

    // The rows of SetUp are inserted by naming the codigo column, so a table added here must be
    // created with one.
    static constexpr const char *kTabelasNuvem[] = {
        "app_pedido_eletronico", "despesas", "app_pedidos", "app_pedidos_descricao", "app_pedidos_descricao_adicion",
        "app_pedidos_recebimento", "app_pedidos_mov", "app_pedidos_descricao_mov", "app_pedidos_descricao_adicion_mov",
        "app_pedidos_recebimento_mov", "recebimento", "recebimento_mov", "produtos_vendidos", "produtos_vendidos_mov", "pdv",
        "pdv_descricao", "pdv_descricao_temp", "pedidos", "pedidos_descricao", "pizza_tamanho", "pizza_sabores",
        "pizza_sabores_preco", "pizza_bordas", "funcionarios", "app_site_bairros", "app_site_clientetemp", "grupos", "produtos",
        "clientes"};

    // Clicks the button with the input box answered (`resposta` empty: cancelled).
    void clicar(QPushButton *b, const QString &resposta) {
        // The handler is registered before the click because the box opens during it. An empty
        // answer stands for Cancel, so this helper cannot confirm an empty code.
        Quando_Abrir<QInputDialog>([resposta](QInputDialog &d) {
            d.setTextValue(resposta);
            resposta.isEmpty() ? d.reject() : d.accept();
        });
        b->click();
        Encerrar_Tratadores_Janela();
    }
    int contar(const QString &tabela) { return local(QStringLiteral("select count(*) from %1").arg(tabela)).toInt(); }
    int contarNuvem(const QString &tabela) { return nuvemValor(QStringLiteral("select count(*) from %1").arg(tabela)).toInt(); }
    // The prices go into the statement without quotes, so "null" stores a real NULL. The code must
    // be numeric, since cd_produto is taken from it, and the stock of 7 is the value the stock
    // test looks for.
    void produto(const QString &codigo, const char *venda, const char *precoApp, int taxa = 1) {
        executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, venda, preco_app, estoque, cobrar_taxa_servico) "
                                "values (%1, '%2', 'P%2', %3, %4, 7, %5)")
                     .arg(codigo.toInt())
                     .arg(codigo, QLatin1String(venda), QLatin1String(precoApp))
                     .arg(taxa));
    }

    // The screen opened again on its maintenance tab, active, over the pizza codes given.
    QTableWidget *gradeDeCodigos(const QStringList &codigos) {
        executar(QStringLiteral("delete from pizza_codigos"));
        for (const QString &c : codigos) executar(QStringLiteral("insert into pizza_codigos (codigo) values ('%1')").arg(c));
        // The old screen is destroyed before the new one is made, so two of them do not work on
        // the same table at once. The new one then loads the codes just inserted.
        tela.reset();
        tela = std::make_unique<Tform_configuracoes>(*DM2);
        Mostrar_Ativa(tela.get());
        QTableWidget *g = tela->DBGrid_Aguardando;
        // Finds the tab page that contains the grid and brings it forward; on a hidden page the
        // grid could take neither the clicks nor the keys of the tests.
        for (int i = 0; i < tela->PageControl1->count(); ++i)
            if (tela->PageControl1->widget(i)->isAncestorOf(g)) tela->PageControl1->setCurrentIndex(i);
        return g;
    }
    // Text key by key into the focused widget, what each key posts handled before the next.
    static void digitar(const QString &texto) {
        for (const QChar c : texto) {
            Teclar({QString(c)});
            QCoreApplication::processEvents();
        }
    }

    std::unique_ptr<Tform_configuracoes> tela;
};

TEST_F(Manutencao, CodigoCertoErradoCanceladoENaoDefinido) {
    produto(QStringLiteral("000001"), "10", "null");
    // Wrong, cancelled, with a blank too many: nothing changes and nothing is said.
    for (const QString &r : {QStringLiteral("9999"), QString(), QStringLiteral("1111 ")}) {
        clicar(tela->Button23, r);
        EXPECT_EQ(local(QStringLiteral("select estoque from produtos")).toDouble(), 7.0) << r.toStdString();
    }
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
    clicar(tela->Button23, QStringLiteral("1111"));
    EXPECT_EQ(local(QStringLiteral("select estoque from produtos")).toDouble(), 0.0);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Operação concluída.")));
    // A code nobody set: the tool says so without asking.
    pasta().definir(QStringLiteral("SENHA_QRCODE_CAIXA"), QString());
    executar(QStringLiteral("insert into QRCODE_CAIXA (caixa) values ('CAIXA 1')"));
    // Clicked directly and not through clicar, because with no code set there must be no box to
    // answer.
    tela->Button24->click();
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("SENHA_QRCODE_CAIXA")));
    EXPECT_EQ(contar(QStringLiteral("QRCODE_CAIXA")), 1);
    // Set while the screen is open, so the next click shows that the code is read when the button
    // is pressed and not when the screen is built.
    pasta().definir(QStringLiteral("SENHA_QRCODE_CAIXA"), QStringLiteral("4444"));
    clicar(tela->Button24, QStringLiteral("4444"));
    EXPECT_EQ(contar(QStringLiteral("QRCODE_CAIXA")), 0);
}

TEST_F(Manutencao, ZerarMovimentoEsvaziaVendasENuvemGuardaCadastros) {
    produto(QStringLiteral("000001"), "10", "12");
    executar(QStringLiteral("insert into clientes (codigo, nome) values ('000001', 'Ana')"));
    executar(QStringLiteral("insert into mesas (cd_pedido, mesa) values (1, 1)"));
    executar(QStringLiteral("insert into pdv (cd_pedido) values (1)"));
    // An archived table item, with the running sums the waiter reports read.
    executar(QStringLiteral("insert into mesas_descricao_mov (cd_pedido, garcom, codigo, nome, qtd, total, data_movimento) "
                            "values (1, 'ANA', '000001', 'SUCO', 1, 6, '2026-03-04')"));
    // The test writes only to mesas_descricao_mov, and GARCONS_PEDIDOS fills as a result. Without
    // this check, the count of 0 further down would prove nothing.
    EXPECT_GT(contar(QStringLiteral("GARCONS_PEDIDOS")), 0);
    // The first and last of the numbered balance tables stand for the range, so a loop that stops
    // one short would show up.
    executar(QStringLiteral("insert into saldo_estoque_mes01 (codigo) values ('000001')"));
    executar(QStringLiteral("insert into saldo_estoque_mes12 (codigo) values ('000001')"));
    // Remembered as a count because the test does not create this row itself; the tool must leave
    // the table as it found it.
    const QString parametros = local(QStringLiteral("select count(*) from parametros"));
    clicar(tela->Button9, QStringLiteral("1111"));
    for (const char *t : {"mesas", "pdv", "saldo_estoque_mes01", "saldo_estoque_mes12", "mesas_descricao_mov", "GARCONS_PEDIDOS",
                          "GARCONS_RESUMO", "GARCONS_CHAVES"})
        EXPECT_EQ(contar(QLatin1String(t)), 0) << t;
    EXPECT_EQ(contar(QStringLiteral("produtos")), 1);
    EXPECT_EQ(contar(QStringLiteral("clientes")), 1);
    EXPECT_EQ(local(QStringLiteral("select count(*) from parametros")), parametros);
    // These cloud tables each held the one row from SetUp, so 0 shows that the cloud part ran,
    // while produtos and clientes below must still hold theirs.
    for (const char *t : {"app_pedidos", "pdv", "pedidos_descricao", "despesas"}) EXPECT_EQ(contarNuvem(QLatin1String(t)), 0) << t;
    EXPECT_EQ(contarNuvem(QStringLiteral("produtos")), 1);
    EXPECT_EQ(contarNuvem(QStringLiteral("clientes")), 1);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Operação concluída.")));
}

TEST_F(Manutencao, ExcluirProdutosNuvemPropriaAlheiaEFora) {
    struct Caso {
        const char *nome;
        std::function<void()> preparar;
        bool nuvemApagada;
        QStringList mensagens;
    };
    // Three situations: the cloud belongs to the company, the cloud carries another CNPJ, and the
    // station is marked offline. Only the first may delete in the cloud; the other two still
    // delete locally and list the conditions that failed.
    const Caso casos[] = {
        {"propria", [] {}, true, {QStringLiteral("Operação concluída local + nuvem.")}},
        // Turned local only, the closed connection is one of the conditions told.
        {"alheia", [] { nuvem(QStringLiteral("UPDATE app_parametros SET cnpj = '99888777000166'")); }, false,
         {QStringLiteral("Operação concluída somente local."), QStringLiteral("dm2.MyConnection_Servidor.Connected = false")}},
        {"fora", [] { Modo_Nuvem().Conectado_Nuvem = false; }, false,
         {QStringLiteral("Operação concluída somente local."), QStringLiteral("Computador_com_internet = false")}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Each pass restores the station level, the online flag and the connection, because the
        // case "alheia" leaves the level at 1 and the connection closed.
        Modo_Nuvem().Nivel_Estacao = 2;
        Modo_Nuvem().Conectado_Nuvem = true;
        if (!Nuvem_Conectada()) nuvemDeVolta();
        nuvem(QStringLiteral("UPDATE app_parametros SET cnpj = '11222333000181'"));
        nuvem(QStringLiteral("DELETE FROM produtos"));
        nuvem(QStringLiteral("INSERT INTO produtos (codigo) VALUES ('000001')"));
        executar(QStringLiteral("delete from produtos"));
        executar(QStringLiteral("delete from pizza_codigos"));
        produto(QStringLiteral("000001"), "10", "12");
        // Two fixed words and one product code: only the product code may go when the products are
        // deleted.
        for (const char *p : {"ADICIONAL", "PIZZA", "000001"})
            executar(QStringLiteral("insert into pizza_codigos (codigo) values ('%1')").arg(QLatin1String(p)));
        executar(QStringLiteral("insert into clientes (codigo, nome) values ('000009', 'Bia')"));
        // Any value other than 0 would do here; deleting the products must set the counter back to
        // 0.
        executar(QStringLiteral("update parametros set CODIGO_PRODUTO = 57"));
        // Runs after the common preparation, which would otherwise undo the other CNPJ or the
        // offline flag.
        c.preparar();
        dialogosTeste().limpar();
        tela->p_central->show();
        clicar(tela->Button11, QStringLiteral("2222"));
        EXPECT_EQ(contar(QStringLiteral("produtos")), 0);
        EXPECT_EQ(contar(QStringLiteral("clientes")), 0);
        // list() joins the rows in the order it receives them, so the ordering sits in the inner
        // select; trim removes padding from the codes.
        EXPECT_EQ(local(QStringLiteral("select list(trim(codigo), ',') from (select codigo from pizza_codigos order by codigo)")),
                  QStringLiteral("ADICIONAL,PIZZA"));
        EXPECT_EQ(local(QStringLiteral("select CODIGO_PRODUTO from parametros")), QStringLiteral("0"));
        // The full list is compared, so an extra or missing reason for staying local fails the
        // case as well.
        EXPECT_EQ(dialogosTeste().textos(), c.mensagens);
        // The tool may have closed the connection itself, and it has to be open again before the
        // cloud rows can be counted.
        if (!Nuvem_Conectada()) nuvemDeVolta();
        EXPECT_EQ(contarNuvem(QStringLiteral("produtos")), c.nuvemApagada ? 0 : 1);
        if (QLatin1String(c.nome) == QLatin1String("alheia")) EXPECT_EQ(Modo_Nuvem().Nivel_Estacao, 1);
    }
}

TEST_F(Manutencao, ExcluirClientesEPrecoAppETaxaECodigo) {
    executar(QStringLiteral("insert into clientes (codigo, nome) values ('000009', 'Bia')"));
    executar(QStringLiteral("insert into fornecedor (codigo, nome) values ('000001', 'Forn')"));
    clicar(tela->Button12, QStringLiteral("3333"));
    EXPECT_EQ(contar(QStringLiteral("clientes")), 0);
    // The button for the customers empties the suppliers too, and in the cloud also
    // app_site_clientetemp.
    EXPECT_EQ(contar(QStringLiteral("fornecedor")), 0);
    EXPECT_EQ(contarNuvem(QStringLiteral("clientes")), 0);
    EXPECT_EQ(contarNuvem(QStringLiteral("app_site_clientetemp")), 0);

    // An app price of NULL and one of 0 must both be filled from the sale price, while 35 must
    // stay although the sale price is 30. The result is 10, 20, 35 in both databases.
    produto(QStringLiteral("000001"), "10", "null");
    produto(QStringLiteral("000002"), "20", "0");
    produto(QStringLiteral("000003"), "30", "35", 0);
    nuvem(QStringLiteral("DELETE FROM produtos"));
    nuvem(QStringLiteral("INSERT INTO produtos VALUES ('000001', 10, NULL), ('000002', 20, 0), ('000003', 30, 35)"));
    clicar(tela->Button17, QStringLiteral("1111"));
    EXPECT_EQ(local(QStringLiteral("select list(cast(preco_app as integer), ',') from (select preco_app from produtos order by codigo)")),
              QStringLiteral("10,20,35"));
    EXPECT_EQ(nuvemValor(QStringLiteral("select group_concat(cast(preco_app as int) order by codigo) from produtos")).toString(),
              QStringLiteral("10,20,35"));

    // Clicked without a code box. Products 000001 and 000002 start with the service charge on, so
    // the count must drop from 2 to 0.
    tela->Button33->click();
    EXPECT_EQ(local(QStringLiteral("select count(*) from produtos where cobrar_taxa_servico <> 0")), QStringLiteral("0"));

    // Sets the counter to the highest product code: 000003 is stored as the number 3.
    tela->Button19->click();
    EXPECT_EQ(local(QStringLiteral("select CODIGO_PRODUTO from parametros")), QStringLiteral("3"));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Concluído.")));
    // A highest code that is not a number leaves the counter.
    produto(QStringLiteral("000004"), "1", "1");
    // Inserted with a numeric code and renamed afterwards, because produto() derives cd_produto
    // from the code. XPTO sorts after the digits, so it becomes the highest code.
    executar(QStringLiteral("update produtos set codigo = 'XPTO' where codigo = '000004'"));
    dialogosTeste().limpar();
    // With no number to take from XPTO, the counter stays at 3 and the message names the code that
    // got in the way.
    tela->Button19->click();
    EXPECT_EQ(local(QStringLiteral("select CODIGO_PRODUTO from parametros")), QStringLiteral("3"));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("XPTO")));
}

TEST_F(Manutencao, ZerarDocumentosExecEDeletarTabelaComanda) {
    executar(QStringLiteral("insert into orcamento (cd_orcamento) values (1)"));
    executar(QStringLiteral("insert into nfe (cd_nota) values (1)"));
    clicar(tela->Button16, QStringLiteral("1111"));
    EXPECT_EQ(contar(QStringLiteral("orcamento")), 0);
    EXPECT_EQ(contar(QStringLiteral("nfe")), 0);

    // The text is run as a statement just as typed. The doubled apostrophe is SQL's way of writing
    // one, so the stored code is X'Y.
    tela->Edit1->setText(QStringLiteral("insert into pizza_codigos (codigo) values ('X''Y')"));
    tela->Button13->click();
    EXPECT_EQ(local(QStringLiteral("select count(*) from pizza_codigos where codigo = 'X''Y'")), QStringLiteral("1"));

    int encerrado = 0;
    // The screen ends the program through this function. The test replaces it with a counter, so
    // the test process keeps running and can check that it was called once.
    tela->Encerrar_Programa = [&] { ++encerrado; };
    clicar(tela->Button35, QStringLiteral("1111"));
    EXPECT_EQ(encerrado, 1);
    // Counts the tables in the catalogue of the database, so 0 means they were dropped and not
    // just emptied. The names are in capitals because Firebird stores unquoted names that way.
    const QString tabelas = QStringLiteral("select count(*) from rdb$relations where rdb$relation_name in ('COMANDA', 'COMANDA_DESCRICAO', "
                                           "'COMANDA_RECEBIMENTO', 'COMANDA_MOV')");
    EXPECT_EQ(local(tabelas), QStringLiteral("0"));

    // The next start makes them again, with the NFC-e draw's routine that reads them.
    const TResultadoUpgrade r = Criar_Campos_Novos({});
    EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(local(tabelas), QStringLiteral("4"));
    EXPECT_EQ(local(QStringLiteral("select count(*) from rdb$indices where rdb$index_name in ('IDX_COMANDA_NFCE_DESC', "
                                   "'IDX_COMANDA_NFCE_CONT', 'IDX_COMANDA_MOV_NFCE_CONT')")),
              QStringLiteral("3"));
    executar(QStringLiteral("insert into comanda (cd_pedido, nfce) values (7, 41)"));
    // The highest number in use is 41, held by order 7 itself, so the draw returns 42 and writes
    // it to the same order in place of 41.
    EXPECT_EQ(Sortear_Numero_NFCe({QStringLiteral("COMANDA"), 7}), 42);
    EXPECT_EQ(local(QStringLiteral("select nfce from comanda where cd_pedido = 7")), QStringLiteral("42"));
}

} // namespace

namespace {

// A code typed by keys into the grid's empty row, F3 with the cell still open: the save takes the
// code typed there, stored as a changed cell is (what the rest of the save does is other tests').
TEST_F(Manutencao, CodigoDePizzaDigitadoNaCelulaAbertaFicaGravadoNoF3) {
    QTableWidget *g = gradeDeCodigos({});
    // With no codes stored, the grid still has the one empty row used for adding.
    ASSERT_EQ(g->rowCount(), 1);
    // Item views take the mouse on their viewport, and visualItemRect gives coordinates relative
    // to it, so the click lands in the middle of the cell.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(0, 0)).center());
    ASSERT_EQ(Focado(), g);
    digitar(QStringLiteral("000777"));
    // The first key opens an editor that takes the focus from the grid. This confirms that F3 is
    // pressed while the code is still in the editor and not yet in the cell.
    ASSERT_NE(Focado(), g) << "the cell's editor is open";
    Teclar({QStringLiteral("<F3>")});
    EXPECT_EQ(local(QStringLiteral("select list(trim(codigo)) from pizza_codigos")), QStringLiteral("000777"));
}

TEST_F(Manutencao, CodigosDePizzaEditadosNaGrade) {
    executar(QStringLiteral("delete from pizza_codigos"));
    executar(QStringLiteral("insert into pizza_codigos (codigo) values ('PIZZA')"));
    tela.reset();
    tela = std::make_unique<Tform_configuracoes>(*DM2);
    tela->show();
    QTableWidget *g = tela->DBGrid_Aguardando;
    ASSERT_EQ(g->rowCount(), 2);  // the code and the empty row that adds
    EXPECT_EQ(g->item(0, 0)->text(), QStringLiteral("PIZZA"));
    // A code in the empty row is stored and stays where it was typed; a new empty row follows.
    g->item(1, 0)->setText(QStringLiteral("000123"));
    // Lets the pending events run before the rows are counted, since the new empty row is expected
    // only after them.
    QCoreApplication::processEvents();
    ASSERT_EQ(g->rowCount(), 3);
    EXPECT_EQ(g->item(0, 0)->text(), QStringLiteral("PIZZA"));
    EXPECT_EQ(g->item(1, 0)->text(), QStringLiteral("000123"));
    EXPECT_EQ(g->item(2, 0)->text(), QString());
    g->item(0, 0)->setText(QStringLiteral("PIZZA2"));
    QCoreApplication::processEvents();
    // Two codes and not three: changing the text of a stored cell renames its row in the table
    // instead of adding another.
    EXPECT_EQ(local(QStringLiteral("select list(trim(codigo), ',') from (select codigo from pizza_codigos order by codigo)")),
              QStringLiteral("000123,PIZZA2"));
    ASSERT_EQ(g->rowCount(), 3);
    g->setFocus();
    g->setCurrentCell(1, 0);
    // Answers the confirmation with no, so both codes must survive; the same key answered with yes
    // then removes 000123, the code in row 1.
    dialogosTeste().responder(false);
    QTest::keyClick(g, Qt::Key_Delete);
    EXPECT_EQ(local(QStringLiteral("select count(*) from pizza_codigos")), QStringLiteral("2"));
    dialogosTeste().responder(true);
    QTest::keyClick(g, Qt::Key_Delete);
    EXPECT_EQ(local(QStringLiteral("select list(trim(codigo), ',') from pizza_codigos")), QStringLiteral("PIZZA2"));
    ASSERT_EQ(g->rowCount(), 2);
    EXPECT_EQ(g->item(0, 0)->text(), QStringLiteral("PIZZA2"));
    // Opened again, the grid shows the table in order.
    executar(QStringLiteral("insert into pizza_codigos (codigo) values ('000001')"));
    // Within one session the rows keep the order they were typed in. A new screen reads the table
    // again, so 000001 now comes before PIZZA2.
    tela.reset();
    tela = std::make_unique<Tform_configuracoes>(*DM2);
    tela->show();
    g = tela->DBGrid_Aguardando;
    ASSERT_EQ(g->rowCount(), 3);
    EXPECT_EQ(g->item(0, 0)->text(), QStringLiteral("000001"));
    EXPECT_EQ(g->item(1, 0)->text(), QStringLiteral("PIZZA2"));
}

// Three codes typed by keys into the grid's empty row, one after the other with Tab or with Enter
// as the operator types a list, then F3: each code is in the row it was typed in until the save,
// and every one is saved; the keys never land where they vanish.
TEST_F(Manutencao, TresCodigosDePizzaDigitadosComTabOuEnterFicamTodosGravados) {
    struct Caso {
        const char *nome;
        const char *tecla;
        QStringList codigos;  // in the order typed, out of order on purpose
    };
    // The codes are typed out of order, so a grid that sorted or reloaded itself after each one
    // would move a row and fail the checks on position.
    const Caso casos[] = {
        {"Tab", "<Tab>", {QStringLiteral("PZ03"), QStringLiteral("PZ01"), QStringLiteral("PZ02")}},
        {"Enter", "<Enter>", {QStringLiteral("PZ01"), QStringLiteral("PZ03"), QStringLiteral("PZ02")}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QTableWidget *g = gradeDeCodigos({QStringLiteral("PIZZA")});
        ASSERT_EQ(g->rowCount(), 2);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(1, 0)).center());
        ASSERT_EQ(Focado(), g);
        QStringList vistos;
        for (const QString &codigo : c.codigos) {
            digitar(codigo);
            Teclar({QLatin1String(c.tecla)});
            QCoreApplication::processEvents();
            vistos << codigo;
            // The next code goes into the empty row below the one just typed.
            ASSERT_EQ(g->rowCount(), vistos.size() + 2);
            // The focus may be on the grid itself or on an editor inside it; anywhere else, the
            // next code would be typed outside the grid.
            ASSERT_TRUE(Focado() == g || g->isAncestorOf(Focado()));
            EXPECT_EQ(g->currentRow(), vistos.size() + 1);
        }
        QStringList grade;
        for (int l = 0; l < g->rowCount(); ++l) grade << g->item(l, 0)->text();
        // The empty last row adds an empty text, hence the comma at the end:
        // "PIZZA,PZ03,PZ01,PZ02," in the Tab case.
        EXPECT_EQ(grade.join(QLatin1Char(',')), QStringLiteral("PIZZA,") + c.codigos.join(QLatin1Char(',')) + QLatin1Char(','));
        // Enter on the empty row leaves the grid for a box where what is typed next shows (the
        // lists of the tab take only the arrows: keys typed there vanished).
        Teclar({QStringLiteral("<Enter>")});
        // The cast gives null when the focus is not on a line edit, and the failure then prints
        // the class that has it, or "nada" when no widget does.
        auto *caixa = qobject_cast<QLineEdit *>(Focado());
        ASSERT_NE(caixa, nullptr) << (Focado() ? Focado()->metaObject()->className() : "nada");
        EXPECT_TRUE(caixa->isVisible());
        // Still five rows: Enter on the empty row must not store an empty code or add another row.
        EXPECT_EQ(g->rowCount(), c.codigos.size() + 2);
        Teclar({QStringLiteral("<F3>")});
        // Sorted by code, so both cases end in the same list whatever order the codes were typed
        // in.
        EXPECT_EQ(local(QStringLiteral("select list(trim(codigo), ',') from (select codigo from pizza_codigos order by codigo)")),
                  QStringLiteral("PIZZA,PZ01,PZ02,PZ03"));
    }
}

} // namespace
