// The operator's keys in the item lines of the quote and the sales order, typed into whatever
// holds the focus: Tab and Shift+Tab leave the quantity for the neighbouring box that takes
// typing (the item grid under the boxes keeps no Tab of its own), Enter passes over the read-only
// "Un." box, and the editing keys (Ctrl+A, Delete, Home, End) work in the amount boxes. What the
// line got is saved and read back from the database.
#include "apoio_documentos.h"

#include "sales_documents/unit_orcamento.h"
#include "sales_documents/unit_pedido_pagamento.h"
#include "sales_documents/unit_pedido_venda.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"
#include "shell/controles/unit_digitacao_manual.h"
#include "support/janelas_teste.h"
#include "support/teclado_operador.h"

#include <QComboBox>
#include <QLineEdit>

#include <functional>

namespace {

enum class Tela { Orcamento, Pedido };

class TeclasCaixas : public DocumentosTeste {
protected:
    void SetUp() override {
        DocumentosTeste::SetUp();
        if (HasFatalFailure()) return;
        Variaveis().movimento.Data_Movimento = QDateTime(QDate::currentDate(), QTime(8, 0));
        executar(QStringLiteral("update produtos set estoque = 10"));
        executar(QStringLiteral("update parametros set cd_caixa = 7, caixa_status = 'ABERTO'"));
    }

    static void unitarioAberto(bool aberto) {
        const QString v = aberto ? QStringLiteral("1") : QStringLiteral("0");
        Ini_Configuracoes().WriteString(kSecaoIni, QStringLiteral("HABILITAR_CAMPO_UNITARIO_ORCAMENTO"), v);
        Ini_Configuracoes().WriteString(kSecaoIni, QStringLiteral("HABILITAR_CAMPO_UNITARIO_PEDIDO"), v);
    }

    // The screen shown, the customer 7 typed with Enter, the salesperson kept, and the row editor
    // opened by Enter on the salesperson: the focus is in "Código".
    static void abrirLinha(TTelaDocumentoItens &f) {
        Mostrar_Ativa(&f);
        ASSERT_EQ(Focado(), f.edit_cliente);
        Teclar({QStringLiteral("7"), QStringLiteral("<Enter>")});
        ASSERT_EQ(Focado(), f.combo_vendedor);
        if (f.combo_vendedor->currentIndex() < 0) f.combo_vendedor->setCurrentIndex(0);
        Teclar({QStringLiteral("<Enter>")});
        ASSERT_EQ(Focado(), f.Edit_Codigo);
    }

    // The line on the screen saved with F3, answering the screen's questions (and, for the order,
    // its payment: the whole total in cash); the saved line read back.
    QString gravar(Tela tela, TTelaDocumentoItens &f) {
        dialogosTeste().limpar();
        dialogosTeste().responder(true);   // "Deseja finalizar ...?"
        dialogosTeste().responder(false);  // "Deseja imprimir?"
        TratadorJanela pagamento;
        if (tela == Tela::Pedido) {
            const QString total = f.lb_total->Hint;
            pagamento = aoAbrir<Tform_pedidos_pagamento>([total](Tform_pedidos_pagamento &d) {
                d.Edit_Prazo->setText(QStringLiteral("0"));
                d.Edit_PrazoExit();
                d.Edit_Valor->setText(total);
                d.combo_pagamento->setCurrentIndex(0);
                d.mask_emissao->setFocus();
                QTest::keyClick(d.mask_emissao, Qt::Key_Return);
            });
        }
        // Back from a dialog the screen is made active again, as the window manager does, before
        // the operator's F3 reaches it.
        if (!f.isActiveWindow()) {
            f.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&f, kPrazoTeste));
        }
        QTest::keyClick(Focado() ? Focado() : &f, Qt::Key_F3);
        const QString tabela = tela == Tela::Orcamento ? QStringLiteral("orcamento_descricao") : QStringLiteral("pedido_venda_descricao");
        return valor(QStringLiteral("select cast(quant as numeric(18,2)) || '|' || cast(unitario as numeric(18,2)) || '|' || "
                                    "cast(desconto as numeric(18,2)) || '|' || cast(total as numeric(18,2)) from %1")
                         .arg(tabela));
    }

    // From the unit price or the discount, Enter up to the line's launch: the quote launches on
    // Enter in the discount, the order on Enter in its operation.
    static void lancarComEnter(Tela tela, TTelaDocumentoItens &f) {
        QWidget *ultimo = tela == Tela::Orcamento ? static_cast<QWidget *>(f.edit_desconto)
                                                  : static_cast<QWidget *>(static_cast<Tform_pedido_venda &>(f).combo_operacao);
        for (int i = 0; i < 4 && Focado() != ultimo; ++i) Teclar({QStringLiteral("<Enter>")});
        ASSERT_EQ(Focado(), ultimo);
        Teclar({QStringLiteral("<Enter>")});
        ASSERT_FALSE(f.mfg->Linha_Livre(0)) << "a linha não foi lançada";
    }

    static std::unique_ptr<TTelaDocumentoItens> criar(Tela tela) {
        if (tela == Tela::Orcamento) return std::make_unique<Tform_orcamento>();
        return std::make_unique<Tform_pedido_venda>();
    }
};

const char *nomeTela(Tela t) { return t == Tela::Orcamento ? "orçamento" : "pedido"; }

// The quantity box takes digits: "2 Tab 6" gives quantity 2 and puts the 6 in the next box that
// takes typing (the unit price when it is open to typing, else the line discount), never 26.
// Shift+Tab comes back to the quantity with its text selected.
TEST_F(TeclasCaixas, TabEShiftTabSaemDaQuantidadeParaACaixaVizinha) {
    struct Caso {
        Tela tela;
        bool unitario;
        QStringList teclas;  // typed from the quantity box on
        bool naQuantidade;   // where the keys leave the focus: the quantity, else the box after it
        const char *gravado; // quant|unitario|desconto|total
    } casos[] = {
        {Tela::Orcamento, true, {"2", "<Tab>", "6"}, false, "2.00|6.00|0.00|12.00"},
        {Tela::Orcamento, false, {"2", "<Tab>", "6"}, false, "2.00|50.00|6.00|94.00"},
        {Tela::Pedido, true, {"2", "<Tab>", "6"}, false, "2.00|6.00|0.00|12.00"},
        {Tela::Pedido, false, {"2", "<Tab>", "6"}, false, "2.00|50.00|6.00|94.00"},
        {Tela::Orcamento, true, {"2", "<Tab>", "6", "<S-Tab>", "3"}, true, "3.00|6.00|0.00|18.00"},
        {Tela::Pedido, false, {"2", "<Tab>", "6", "<S-Tab>", "3"}, true, "3.00|50.00|6.00|144.00"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(nomeTela(c.tela)) + (c.unitario ? ", unitário aberto: " : ", unitário fechado: ") +
                     c.teclas.join(QLatin1Char(' ')).toStdString());
        executar(QStringLiteral("delete from orcamento_descricao"));
        executar(QStringLiteral("delete from orcamento"));
        executar(QStringLiteral("delete from pedido_venda_descricao"));
        executar(QStringLiteral("delete from pedido_venda_recebimento"));
        executar(QStringLiteral("delete from pedido_venda"));
        unitarioAberto(c.unitario);
        auto f = criar(c.tela);
        abrirLinha(*f);
        if (HasFatalFailure()) return;
        // Along the line by Tab: the code completed on leaving it, then description and
        // additional information, into the quantity holding the proposed 1.
        Teclar({QStringLiteral("10"), QStringLiteral("<Tab>")});
        ASSERT_EQ(Focado(), f->Edit_Descricao);
        ASSERT_EQ(f->Edit_Descricao->text(), QStringLiteral("CADEIRA"));
        Teclar({QStringLiteral("<Tab>"), QStringLiteral("<Tab>")});
        ASSERT_EQ(Focado(), f->Edit_Qtd);
        Teclar(c.teclas);
        EXPECT_EQ(Focado(), c.naQuantidade ? f->Edit_Qtd : c.unitario ? f->edit_unitario : f->edit_desconto);
        lancarComEnter(c.tela, *f);
        if (HasFatalFailure()) return;
        EXPECT_EQ(gravar(c.tela, *f), QString::fromLatin1(c.gravado));
    }
}

// Enter after the quantity goes to the unit price, past the read-only "Un.": 3, Enter, 23,00 and
// Enter along the line put 3 x 23,00 on the document, not the product's 50,00.
TEST_F(TeclasCaixas, EnterPassaPelaUnidadeSomenteLeitura) {
    for (const Tela tela : {Tela::Orcamento, Tela::Pedido}) {
        SCOPED_TRACE(nomeTela(tela));
        unitarioAberto(true);
        auto f = criar(tela);
        abrirLinha(*f);
        if (HasFatalFailure()) return;
        Teclar({QStringLiteral("10"), QStringLiteral("<Enter>")});
        for (int i = 0; i < 4 && Focado() != f->Edit_Qtd; ++i) Teclar({QStringLiteral("<Enter>")});
        ASSERT_EQ(Focado(), f->Edit_Qtd);
        Teclar({QStringLiteral("3"), QStringLiteral("<Enter>")});
        EXPECT_EQ(Focado(), f->edit_unitario);
        Teclar({QStringLiteral("23,00"), QStringLiteral("<Enter>"), QStringLiteral("<Enter>")});
        if (tela == Tela::Pedido) Teclar({QStringLiteral("<Enter>")});
        EXPECT_EQ(f->mfg->Celula(0, 3), QStringLiteral("3"));
        EXPECT_EQ(f->mfg->Celula(0, 5), QStringLiteral("23,00"));
        EXPECT_EQ(gravar(tela, *f), QStringLiteral("3.00|23.00|0.00|69.00"));
    }
}

// The editing keys reach an amount box through its key filter: Ctrl+A selects what was typed so
// that the next figure replaces it, Delete and Home/End edit it, and a letter is dropped. The
// manual line of the quote, typed in its dialog, is launched and saved with the amounts meant.
TEST_F(TeclasCaixas, TeclasDeEdicaoNasCaixasDeValorDaDigitacaoManual) {
    unitarioAberto(true);
    Tform_orcamento f;
    abrirLinha(f);
    if (HasFatalFailure()) return;
    auto manual = aoAbrir<Tform_digitacao_manual>([](Tform_digitacao_manual &d) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d, kPrazoTeste));
        d.Edit_Descricao->setFocus();
        Teclar({QStringLiteral("FRETE"), QStringLiteral("<Enter>")});
        ASSERT_EQ(Focado(), d.Edit_Qtd);
        // "5x" with the letter dropped, then Ctrl+A and 4 over it.
        Teclar({QStringLiteral("5x")});
        EXPECT_EQ(d.Edit_Qtd->text(), QStringLiteral("5"));
        QTest::keyClick(Focado(), Qt::Key_A, Qt::ControlModifier);
        Teclar({QStringLiteral("4"), QStringLiteral("<Enter>")});
        ASSERT_EQ(Focado(), d.edit_unitario);
        // "12.50", Home, Delete (the 1 goes), End, then 0: 2,500.
        Teclar({QStringLiteral("12.50")});
        QTest::keyClick(Focado(), Qt::Key_Home);
        QTest::keyClick(Focado(), Qt::Key_Delete);
        QTest::keyClick(Focado(), Qt::Key_End);
        Teclar({QStringLiteral("0")});
        EXPECT_EQ(d.edit_unitario->text(), QStringLiteral("2,500"));
        QTest::keyClick(Focado(), Qt::Key_A, Qt::ControlModifier);
        Teclar({QStringLiteral("23,00"), QStringLiteral("<Enter>")});
    });
    QTest::mouseClick(f.Panel16, Qt::LeftButton);
    ASSERT_TRUE(manual.usado());
    EXPECT_EQ(f.mfg->Celula(0, 0), QStringLiteral("MANUAL"));
    EXPECT_EQ(f.mfg->Celula(0, 3), QStringLiteral("4"));
    EXPECT_EQ(f.mfg->Celula(0, 5), QStringLiteral("23,00"));
    EXPECT_EQ(gravar(Tela::Orcamento, f), QStringLiteral("4.00|23.00|0.00|92.00"));
}

} // namespace

// The payment form's list opens under its box, over the sales order, and the NF-e's payment
// dialog always in one place: centred over the window it was opened from.
TEST_F(DocumentosTeste, ListaDaFormaDePagamentoAbreSobSuaCaixa) {
    QWidget principal;
    principal.setGeometry(20, 20, 760, 560);  // inside the test screen, so that the centring is not clamped
    principal.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&principal));
    std::vector<TPagamentoPedido> parcelas;
    Tform_pedidos_pagamento d(&principal, parcelas);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_LE((d.frameGeometry().center() - principal.frameGeometry().center()).manhattanLength(), 4) << d.x() << "," << d.y();
    d.MFG_FPagto->Abrir_Editor(0);
    ASSERT_TRUE(d.combo_pagamento->isVisible());
    d.combo_pagamento->setFocus();
    d.combo_pagamento->showPopup();
    QWidget *lista = d.combo_pagamento->view()->window();
    ASSERT_TRUE(lista && lista->isVisible());
    const QRect caixa(d.combo_pagamento->mapToGlobal(QPoint(0, 0)), d.combo_pagamento->size());
    const QRect aberta = lista->geometry();
    EXPECT_LE(std::abs(aberta.left() - caixa.left()), 4) << aberta.left() << " / " << caixa.left();
    EXPECT_TRUE(aberta.top() >= caixa.top() - aberta.height() - 4 && aberta.top() <= caixa.bottom() + 4)
        << aberta.top() << " / " << caixa.top();
    d.combo_pagamento->hidePopup();
}
