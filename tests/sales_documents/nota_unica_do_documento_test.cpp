// One sale, one NF-e: an order or a quote that already has a note that is not cancelled is filled
// into a new note only after the NF-e screen said so, naming that note, and the operator chose to
// go on ("Não" by default, and then nothing is filled nor saved). Two workstations making a note of
// one order at once make one note, the later told why nothing was saved.
#include "apoio_nota_documentos.h"

#include "fiscal_issuing/nfe_screen/gravar_nfe.h"
#include "fiscal_issuing/nfe_screen/nota_eletronica.h"
#include "fiscal_issuing/nfe_screen/unit_nfe_comandos.h"
#include "fiscal_issuing/nfe_screen/unit_nota_fiscal_eletronica.h"
#include "fiscal_issuing/nfe_screen/unit_nota_fiscal_venda_pagamento.h"
#include "sales_documents/unit_abrir_documento.h"
#include "shell/operadores/usuarios.h"
#include "support/janelas_teste.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

const QDate kDia(2026, 12, 10);

class NotaUnicaDoDocumento : public NotaDosDocumentosTeste {
protected:
    void SetUp() override {
        NotaDosDocumentosTeste::SetUp();
        if (HasFatalFailure()) return;
        pedidoEOrcamento();
        Variaveis().movimento.Data_Movimento = QDateTime(kDia, QTime(8, 0));
        Operador().Usuario_Nome = QStringLiteral("BETO");
        executar(QStringLiteral("update produtos set estoque = 50, cst = '000', cfop = '5102'"));
    }


    // The document list of the button `botao`, the document `numero` chosen with the arrows and
    // Enter, as the operator picks it.
    void escolherNaLista(QPushButton *botao, qint64 numero) {
        auto lista = aoAbrir<TDialogoAbrirDocumento>([numero](TDialogoAbrirDocumento &d) {
            teclarLista(d, numero);
            // Whatever failed above, the list does not stay open over the test.
            if (d.isVisible()) d.reject();
        });
        QTest::mouseClick(botao, Qt::LeftButton);
        EXPECT_TRUE(lista.usado());
    }
    // The keys go to the list's focused box: the customer filter, where it opens.
    static void teclarLista(TDialogoAbrirDocumento &d, qint64 numero) {
        ASSERT_EQ(d.focusWidget(), d.edit_cliente);
        QTest::keyClick(d.focusWidget(), Qt::Key_Down);
        ASSERT_EQ(d.focusWidget(), d.DBGrid1);
        int linha = 0;
        while (linha < static_cast<int>(d.Linhas().size()) && d.Linhas()[static_cast<size_t>(linha)].numero != numero) ++linha;
        ASSERT_LT(linha, static_cast<int>(d.Linhas().size()));
        for (int i = d.DBGrid1->currentRow(); i < linha; ++i) QTest::keyClick(d.focusWidget(), Qt::Key_Down);
        QTest::keyClick(d.focusWidget(), Qt::Key_Return);
    }

    // F3 into the focused box, the payment page paid in cash with the note's total (F3 there),
    // "Deseja finalizar a NF-e?" answered yes.
    void gravar(Tform_nota_fiscal_eletronica &f) {
        auto pagamento = aoAbrir<Tform_nota_fiscal_venda_pagamento>([&](Tform_nota_fiscal_venda_pagamento &p) {
            p.MFG_FPagto->Definir_Celula(0, 0, QStringLiteral("0 dias"));
            p.MFG_FPagto->Definir_Celula(0, 1, Moeda_Nfe(p.Total()));
            p.MFG_FPagto->Definir_Celula(0, 2, QStringLiteral("DINHEIRO"));
            p.MFG_FPagto->Definir_Celula(0, 3, kDia.toString(QStringLiteral("dd/MM/yyyy")));
            QTest::keyClick(p.focusWidget() ? p.focusWidget() : static_cast<QWidget *>(&p), Qt::Key_F3);
            if (p.isVisible()) {
                ADD_FAILURE() << "the payment page did not finish with " << p.Total().toStdString();
                p.reject();
            }
        });
        dialogosTeste().responder(true);
        teclar(f, Qt::Key_F3);
        EXPECT_TRUE(pagamento.usado());
    }
    // A key into the screen's focused box.
    static void teclar(QWidget &tela, Qt::Key tecla) {
        ASSERT_NE(tela.focusWidget(), nullptr);
        QTest::keyClick(tela.focusWidget(), tecla);
    }
    int notas(const char *coluna, qint64 numero) {
        return contar(QStringLiteral("select count(*) from nfe where %1 = %2").arg(QLatin1String(coluna)).arg(numero));
    }
};

TEST_F(NotaUnicaDoDocumento, PedidoOuOrcamentoComNotaSoEnchemOutraDepoisDaPerguntaENaoPorPadrao) {
    Tform_nota_fiscal_eletronica f;
    mostrar(f);
    struct Caso {
        const char *nome;
        QPushButton *botao;
        qint64 numero;
        const char *coluna;  // the note's own link to what it came from
        QString documento;   // how the question names it
    } casos[] = {
        {"pedido", f.Panel24, 5, "cd_pedido", QStringLiteral("pedido de venda nº 000005")},
        {"orçamento", f.Panel17, 9, "cd_orcamento", QStringLiteral("orçamento nº 000009")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The first note: no question.
        escolherNaLista(c.botao, c.numero);
        EXPECT_TRUE(dialogosTeste().textos().isEmpty()) << dialogosTeste().textos().join(QLatin1Char('|')).toStdString();
        gravar(f);
        ASSERT_EQ(notas(c.coluna, c.numero), 1) << dialogosTeste().textos().join(QLatin1Char('|')).toStdString();
        const qint64 primeira = valor(QStringLiteral("select max(cd_nota) from nfe where %1 = %2").arg(QLatin1String(c.coluna)).arg(c.numero))
                                    .toLongLong();
        // Sent and authorised as number 45 (or 46).
        const qint64 numeroNota = 45 + (c.numero == 9 ? 1 : 0);
        executar(QStringLiteral("update nfe set numero = %1, status = 'Autorizado', nota_autorizada = 1 where cd_nota = %2")
                     .arg(numeroNota)
                     .arg(primeira));
        const QString nomeNota = QStringLiteral("NF-e nº %1").arg(numeroNota, 6, 10, QLatin1Char('0'));

        // Again: the question names the note; "Não", its default, fills nothing, saves nothing and
        // leaves the screen as it stood (the saved note opened again on it, as "Abrir (F4)" does).
        f.bt_novoClick();
        f.carregar_nota(primeira);
        const QString naTela = f.mfg->Celula(0, 1);
        const qint64 notaNaTela = Nota_Eletronica().Cd_Nota_Atual;
        ASSERT_FALSE(naTela.isEmpty());
        dialogosTeste().limpar();
        dialogosTeste().responder(false);
        escolherNaLista(c.botao, c.numero);
        ASSERT_EQ(dialogosTeste().mensagens().size(), 1u) << dialogosTeste().textos().join(QLatin1Char('|')).toStdString();
        const QString pergunta = dialogosTeste().textos().front();
        EXPECT_TRUE(pergunta.contains(c.documento)) << pergunta.toStdString();
        EXPECT_TRUE(pergunta.contains(nomeNota)) << pergunta.toStdString();
        EXPECT_EQ(dialogosTeste().padraoDe(nomeNota), BotaoPadrao::Nao);
        EXPECT_EQ(f.mfg->Celula(0, 1), naTela);
        EXPECT_EQ(Nota_Eletronica().Cd_Nota_Atual, notaNaTela);
        EXPECT_EQ(notas(c.coluna, c.numero), 1);

        // "Sim": the operator means a second note; it is filled and saved.
        dialogosTeste().limpar();
        dialogosTeste().responder(true);
        escolherNaLista(c.botao, c.numero);
        EXPECT_FALSE(f.mfg->Celula(0, 1).isEmpty());
        gravar(f);
        EXPECT_EQ(notas(c.coluna, c.numero), 2) << dialogosTeste().textos().join(QLatin1Char('|')).toStdString();

        // Both cancelled: the document has no note standing, and no question comes.
        executar(QStringLiteral("update nfe set status = 'Cancelado', cancelado = 1 where %1 = %2").arg(QLatin1String(c.coluna)).arg(c.numero));
        dialogosTeste().limpar();
        escolherNaLista(c.botao, c.numero);
        EXPECT_TRUE(dialogosTeste().textos().isEmpty()) << dialogosTeste().textos().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(f.mfg->Celula(0, 1).isEmpty());
        f.bt_novoClick();
    }
}

// A note the screen was not told of, saved meanwhile by another workstation, stops the save.
TEST_F(NotaUnicaDoDocumento, NotaGravadaNoMeioTempoPorOutraEstacaoRecusaASegunda) {
    Tform_nota_fiscal_eletronica f;
    mostrar(f);
    escolherNaLista(f.Panel24, 5);
    ASSERT_FALSE(f.mfg->Celula(0, 1).isEmpty());
    executar(QStringLiteral("insert into nfe (cd_nota, cd_pedido, cliente, data, numero, status, cancelado) values (900, 5, "
                            "'MERCADO 50% BOM', '2026-12-10', 0, '', 0)"));
    gravar(f);
    EXPECT_EQ(notas("cd_pedido", 5), 1);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("pedido de venda nº 000005 já tem a NF-e"))) << dialogosTeste().textos().join(QLatin1Char('|')).toStdString();
}

} // namespace
