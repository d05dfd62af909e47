// An amount that is no number, typed by keys into the focused box of the windows that save or pay
// it: the save or the tender refuses it with the message that names the box, nothing reaches the
// database, and the box holds the focus again with the text selected, so the amount typed next
// replaces it and is what is saved. One table over the registers, the stock entry, the counter's
// payment, the table's closing and a title's settlement; what was saved is read back from the Firebird database.

#include "floor/apoio_fechamento.h"

#include "cash_finance/titulos.h"
#include "cash_finance/unit_titulo.h"
#include "catalogue/unit_cad_pizza_sabores.h"
#include "catalogue/unit_cad_pizza_tamanho.h"
#include "catalogue/unit_produtos.h"
#include "floor/unit_pdv_comanda_fim.h"
#include "people_purchases/unit_entrada_estoque.h"
#include "shell/controles/item_manual.h"
#include "support/dialogos_teste.h"
#include "support/teclado_operador.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

namespace {

class ValorInvalidoTelas : public FechamentoTeste {
protected:
    void SetUp() override {
        FechamentoTeste::SetUp();
        if (HasFatalFailure()) return;
        // The registers' saves ask for their permissions.
        TDadosOperador d;
        d.nome = QStringLiteral("GERENTE");
        d.senha = QStringLiteral("123");
        d.codigos << QStringLiteral("2.") << QStringLiteral("2.1.") << QStringLiteral("2.2.") << QStringLiteral("3.2.");
        const auto cd = Gravar_Operador(d);
        ASSERT_TRUE(cd.has_value());
        Operador().Usuario_Codigo = QString::number(*cd);
        Operador().Usuario_Nome = QStringLiteral("GERENTE");
        Variaveis().principal.IP_Estacao = QStringLiteral("127.0.0.1");
        Variaveis().principal.IP_Nome_Estacao = QStringLiteral("127.0.0.1");
        Variaveis().principal.Codigo_Provisorio = -777;
        const char *sql[] = {
            "update parametros set cd_pedido = 1000, cd_pedido_interno = 50, senha = 42",
            // The counter sale on this workstation: 30,00.
            "insert into pdv_descricao_temp (ip, item, codigo, descricao, quantidade, unitario, total, obs) values "
            "('127.0.0.1', 1, '50', 'COXINHA', 2, 5, 10, '')",
            "insert into pdv_descricao_temp (ip, item, codigo, descricao, quantidade, unitario, total, obs) values "
            "('127.0.0.1', 2, '60', 'PASTEL', 2, 10, 20, '')",
            // The stock entry's product: 10 in stock at 2,00.
            "insert into produtos (codigo, cd_produto, nome, estoque, custo, tipo) values ('000010', 10, 'QUEIJO', 10, 2, 'Produto')",
            // A pizza category for the flavour; its size comes from the size register below.
            "insert into grupos (cd_grupo, grupo, categoria_pizza) values (60, 'Tradicionais', 1)",
            // A title of 200,00 to be settled.
            "insert into contas_receber (cd_creceber, cd_empresa, numero, cliente, f_pagto, data_emissao, data_vencimento, "
            "valor_titulo, pago) values (7, 1, '7', 'ANA', 'BOLETO BANCÁRIO', '01.03.2026', '10.03.2026', 200, 0)",
        };
        for (const char *s : sql) db.executar(QString::fromUtf8(s));
        Tform_pizza_tamanho t;
        t.combo_tamanho->setEditText(QStringLiteral("GRANDE"));
        t.edit_venda->setText(QStringLiteral("45"));
        t.bt_gravarClick();
        ASSERT_EQ(valor(QStringLiteral("select count(*) from pizza_tamanho where trim(tamanho) = 'GRANDE'")), QStringLiteral("1"));
        dialogosTeste().limpar();
    }
};

// A click into the middle of a grid's cell, where an operator's click lands.
void clicarCelula(QTableWidget *g, int linha, int coluna) {
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(linha, coluna)).center());
}

// The keys of a step, F1 included (the counter's cash tender), to the widget holding the focus.
void teclar(const QStringList &passos) {
    for (const QString &p : passos) {
        if (p == QLatin1String("<F1>")) QTest::keyClick(Focado(), Qt::Key_F1);
        else Teclar({p});
    }
}

// Typed key by key, each key to the widget holding the focus then (a grid's first key opens the
// cell's editor, which takes the rest).
void teclarUmAUm(const QString &texto) {
    for (const QChar c : texto) Teclar({QString(c)});
}

struct Janela {
    const char *nome;
    QString rotulo;  // the box as the message names it
    QString ruim, bom;
    // Shows the window and walks it by clicks and keys up to the amount box, which holds the focus.
    std::function<std::unique_ptr<QWidget>()> abrir;
    // The widget that must hold the focus again after the refusal.
    std::function<QWidget *(QWidget &)> caixa;
    // Types an amount into the focused box, then the keys that save or pay it.
    std::function<void(QWidget &, const QString &)> digitar;
    QStringList salvar;
    std::vector<bool> respostas;  // the questions a good amount's save asks
    QString consulta;             // what was saved
    QString nada, gravado;
};

} // namespace

TEST_F(ValorInvalidoTelas, TextoQueNaoEhNumeroEhRecusadoPeloNomeDaCaixaENadaSeGrava) {
    const auto digitarCaixa = [](QWidget &, const QString &t) { Teclar({t}); };
    const Janela janelas[] = {
        {"preço do produto", QStringLiteral("Preço1 R$"), QStringLiteral("12,0012,00"), QStringLiteral("12,00"),
         [] {
             auto f = std::make_unique<Tform_produtos>();
             Mostrar_Ativa(f.get());
             Clicar_Caixa(f->edit_nome);
             Teclar({QStringLiteral("SUCO")});
             Clicar_Caixa(f->edit_venda);
             return std::unique_ptr<QWidget>(std::move(f));
         },
         [](QWidget &w) -> QWidget * { return static_cast<Tform_produtos &>(w).edit_venda; }, digitarCaixa,
         {QStringLiteral("<F3>")}, {},
         QStringLiteral("select list(cast(venda as numeric(18,2))) from produtos where trim(nome) = 'SUCO'"), QString(),
         QStringLiteral("12.00")},
        {"preço do sabor no tamanho", QStringLiteral("Preço R$ do tamanho GRANDE"), QStringLiteral("58abc"), QStringLiteral("58"),
         [] {
             auto f = std::make_unique<Tform_pizza_sabores>();
             Mostrar_Ativa(f.get());
             f->combo_categoria->setCurrentIndex(f->combo_categoria->findText(QStringLiteral("Tradicionais")));
             f->Reconstruir_Precos();
             Clicar_Caixa(f->combo_sabor->lineEdit());
             Teclar({QStringLiteral("CALABRESA")});
             EXPECT_EQ(f->DBGrid_Aguardando->rowCount(), 1);
             clicarCelula(f->DBGrid_Aguardando, 0, 1);
             return std::unique_ptr<QWidget>(std::move(f));
         },
         [](QWidget &w) -> QWidget * { return static_cast<Tform_pizza_sabores &>(w).DBGrid_Aguardando; },
         [](QWidget &w, const QString &t) {
             QTableWidget *grade = static_cast<Tform_pizza_sabores &>(w).DBGrid_Aguardando;
             teclarUmAUm(t);
             Teclar({QStringLiteral("<Enter>")});
             // The cell's editor hands its text to the grid, and Enter on the grid's last row
             // leaves it for the next box.
             EXPECT_TRUE(QTest::qWaitFor([grade] { return Focado() && Focado() != grade && !grade->isAncestorOf(Focado()); },
                                         kPrazoTeste));
         },
         {QStringLiteral("<F3>")}, {},
         QStringLiteral("select list(cast(preco as numeric(18,2))) from pizza_sabores_preco where trim(sabor) = 'CALABRESA' "
                        "and trim(tamanho) = 'GRANDE'"),
         QString(), QStringLiteral("58.00")},
        {"custo da entrada de estoque", QStringLiteral("Custo Unit. R$"), QStringLiteral("3,103,10"), QStringLiteral("3,10"),
         [] {
             auto f = std::make_unique<Tform_entrada_estoque>();
             Mostrar_Ativa(f.get());
             Clicar_Caixa(f->edit_codigo);
             Teclar({QStringLiteral("10")});
             Clicar_Caixa(f->edit_quant);
             EXPECT_EQ(f->edit_descricao->text(), QStringLiteral("QUEIJO"));
             Teclar({QStringLiteral("10")});
             Clicar_Caixa(f->edit_unitario);
             return std::unique_ptr<QWidget>(std::move(f));
         },
         [](QWidget &w) -> QWidget * { return static_cast<Tform_entrada_estoque &>(w).edit_unitario; }, digitarCaixa,
         {QStringLiteral("<Enter>"), QStringLiteral("<F3>")}, {true},
         QStringLiteral("select cast(estoque as numeric(18,2)) || '|' || cast(custo as numeric(18,2)) from produtos where codigo = '000010'"),
         QStringLiteral("10.00|2.00"), QStringLiteral("20.00|2.55")},
        {"pagamento no balcão", QStringLiteral("RECEBIDO R$"), QStringLiteral("12,0,5"), QStringLiteral("50"),
         [] {
             auto f = std::make_unique<Tform_pdv_comanda_fim>();
             f->Preparar(Currency::fromUnits(30), QStringLiteral("PAULO"), 2, 0);
             Mostrar_Ativa(f.get());
             EXPECT_EQ(Focado(), f->edit_recebido);
             return std::unique_ptr<QWidget>(std::move(f));
         },
         [](QWidget &w) -> QWidget * { return static_cast<Tform_pdv_comanda_fim &>(w).edit_recebido; }, digitarCaixa,
         {QStringLiteral("<F1>")}, {},
         QStringLiteral("select list(trim(fpagto) || '|' || cast(valor as numeric(18,2)) || '|' || cast(recebido as numeric(18,2))) "
                        "from pdv_recebimento"),
         QString(), QStringLiteral("DINHEIRO|30.00|50.00")},
        {"fechamento da mesa", QStringLiteral("Valor recebido"), QStringLiteral("12,0,5"), QStringLiteral("60"),
         [this] {
             auto f = abrir(Currency::parse("55,55").value());
             Mostrar_Ativa(f.get());
             return std::unique_ptr<QWidget>(std::move(f));
         },
         [](QWidget &w) -> QWidget * { return static_cast<Tform_mesas_fim &>(w).p_display; }, digitarCaixa,
         {QStringLiteral("<F1>")}, {},
         QStringLiteral("select list(trim(fpagto) || '|' || cast(valor as numeric(18,2)) || '|' || cast(recebido as numeric(18,2))) "
                        "from recebimento where cd_pedido = 501"),
         QString(), QStringLiteral("DINHEIRO|55.55|60.00")},
        {"baixa do título", QStringLiteral("Valor Pago R$"), QStringLiteral("150,0,0"), QStringLiteral("150,00"),
         [] {
             auto f = std::make_unique<Tform_contas_receber>();
             Mostrar_Ativa(f.get());
             f->procurar_titulo(QStringLiteral("7"));
             Clicar_Caixa(f->edit_valor_pago);
             return std::unique_ptr<QWidget>(std::move(f));
         },
         [](QWidget &w) -> QWidget * { return static_cast<Tform_contas_receber &>(w).edit_valor_pago; }, digitarCaixa,
         {QStringLiteral("<F6>")}, {true},
         QStringLiteral("select pago || '|' || coalesce(cast(cast(recebido_valor as numeric(18,2)) as varchar(20)), '') "
                        "from contas_receber where cd_creceber = 7"),
         QStringLiteral("0|"), QStringLiteral("1|150.00")},
    };
    for (const Janela &j : janelas) {
        SCOPED_TRACE(j.nome);
        const std::unique_ptr<QWidget> w = j.abrir();
        if (HasFatalFailure()) return;
        QWidget *caixa = j.caixa(*w);
        ASSERT_TRUE(Focado() && (Focado() == w.get() || w->isAncestorOf(Focado())));
        dialogosTeste().limpar();
        j.digitar(*w, j.ruim);
        teclar(j.salvar);
        EXPECT_TRUE(dialogosTeste().disse(Texto_Valor_Invalido(j.ruim, j.rotulo))) << dialogosTeste().textos().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(valor(j.consulta), j.nada);
        EXPECT_TRUE(Focado() == caixa || caixa->isAncestorOf(Focado()));
        if (auto *l = qobject_cast<QLineEdit *>(caixa)) {
            EXPECT_EQ(l->text(), j.ruim);
            EXPECT_EQ(l->selectedText(), j.ruim);
        }

        // The amount typed again over the refused one is what is saved.
        dialogosTeste().limpar();
        for (bool r : j.respostas) dialogosTeste().responder(r);
        j.digitar(*w, j.bom);
        teclar(j.salvar);
        EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("não é um número válido")));
        EXPECT_EQ(valor(j.consulta), j.gravado);
        dialogosTeste().encerrarTeste();
    }
}

