// An NF-e made from a sales order or a quote adds up to what the customer pays: the document's
// discount (percentage and amount) spread over the items' discounts, whose sum is the note's
// discount, and its surcharge as the note's other expenses. The document is chosen on the NF-e
// screen's own lists ("Abrir Pedido", "Abrir Orçamento (F7)"); the note is saved through "Gravar
// (F3)", read back from the database, opened again, built and checked against the official
// schema. And a note loaded that way is not dropped by Esc without the question.
#include "apoio_gerar_nfe.h"

#include "fiscal_issuing/nfe_screen/gerar_nfe.h"
#include "fiscal_issuing/nfe_screen/gravar_nfe.h"
#include "fiscal_issuing/nfe_screen/unit_nfe_comandos.h"
#include "fiscal_issuing/nfe_screen/unit_nota_fiscal_venda_pagamento.h"
#include "sales_documents/gravar_pedido.h"
#include "sales_documents/orcamento.h"
#include "sales_documents/pedido_venda.h"
#include "sales_documents/unit_abrir_documento.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/unit_dialogos.h"
#include "support/dialogos_teste.h"
#include "support/teclado_operador.h"
#include "shell/operadores/usuarios.h"

using namespace apoio_gerar_nfe;
using namespace dfeNFe;

namespace {

Currency m(const char *t) { return Currency::parseSql(t).value(); }
Currency m(const QString &t) { return Currency::parseSql(t.toStdString()).value_or(Currency::fromUnits(-1)); }

TLinhaPedido linhaDoc(const char *codigo, const char *descricao, const char *qtd, const char *unitario, const char *desconto,
                   const char *unidade = "UN") {
    TLinhaPedido l;
    l.codigo = QString::fromUtf8(codigo);
    l.descricao = QString::fromUtf8(descricao);
    l.quantidade = QString::fromUtf8(qtd);
    l.unidade = QString::fromUtf8(unidade);
    l.unitario = QString::fromUtf8(unitario);
    l.desconto = QString::fromUtf8(desconto);
    l.total = Total_Linha_Pedido(l.quantidade, l.unitario);
    l.total = (Valor_Pedido(l.total) - Valor_Pedido(l.desconto)).formatQ(2);
    l.operacao = kOperacaoSaida;
    l.custo = QStringLiteral("1,00");
    l.tipo = QStringLiteral("Produto");
    return l;
}

class NfeDoDocumento : public GerarNfe {
protected:
    void SetUp() override {
        GerarNfe::SetUp();
        if (HasFatalFailure()) return;
        Variaveis().movimento.Data_Movimento = QDateTime(QDate::currentDate(), QTime(8, 0));
        Operador().Usuario_Nome = QStringLiteral("BETO");
        executar(QStringLiteral("update parametros set cd_caixa = 7, caixa_status = 'ABERTO'"));
        executar(QStringLiteral("update produtos set estoque = 100, custo = 1"));
        Instalar_Comandos_Nfe();
        TGravar_NFe::Enviar_Nota = nullptr;  // saved, not sent: the send has tests of its own
        f->show();
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    }
    void TearDown() override {
        Tform_nota_fiscal_eletronica::Gravar_Nota = nullptr;
        Tform_nota_fiscal_eletronica::Cancelar_Nota = nullptr;
        Tform_nota_fiscal_eletronica::Carta_Correcao = nullptr;
        TGravar_NFe::Enviar_Nota = nullptr;
        GerarNfe::TearDown();
    }

    // The order as the order screen saves it: its totals worked out by the order's own routine,
    // paid in cash with that total.
    qint64 pedido(const std::vector<TLinhaPedido> &linhas, const char *porcento, const char *especie, const char *acrescimo,
                  Currency *total) {
        TPedidoGravar p;
        p.cliente = QStringLiteral("PADARIA D'OURO");
        p.vendedor = QStringLiteral("JOAO");
        p.linhas = linhas;
        p.desconto_porcento = m(porcento);
        p.desconto_especie = m(especie);
        p.acrescimo = m(acrescimo);
        const TTotaisPedido t = Calcular_Total_Produto(p.linhas, p.desconto_porcento, p.desconto_especie, p.acrescimo);
        p.total_produtos = p.sub_total = t.vendas;
        // The screen keeps the total as its two-decimal text, and the payments add up to that.
        p.total = Valor_Pedido(t.total.formatQ(2));
        p.pagamentos = {{QStringLiteral("0 dias"), p.total, QStringLiteral("DINHEIRO"), QDate::currentDate()}};
        const TChecagemPedido c = Checar_Pedido(p.cliente, p.vendedor, p.linhas);
        EXPECT_EQ(c.falha, TFalhaPedido::Nenhuma);
        const TResultadoPedido r = Gravar_Pedido_Venda(p, c);
        EXPECT_TRUE(r.gravado) << r.erro.toStdString();
        *total = m(valor(QStringLiteral("select cast(total as numeric(18,2)) from pedido_venda where cd_pedido = ") + QString::number(r.numero)));
        return r.numero;
    }
    qint64 orcamento(const std::vector<TLinhaPedido> &linhas, const char *porcento, const char *especie, const char *acrescimo,
                     Currency *total) {
        TOrcamentoGravar o;
        o.cd_cliente = 1;
        o.cd_vendedor = 1;
        o.cliente = QStringLiteral("PADARIA D'OURO");
        o.vendedor = QStringLiteral("JOAO");
        o.linhas = linhas;
        o.desconto_porcento = m(porcento);
        o.desconto_especie = m(especie);
        o.acrescimo = m(acrescimo);
        const TTotaisPedido t = Calcular_Total_Produto(o.linhas, o.desconto_porcento, o.desconto_especie, o.acrescimo);
        o.total_produtos = o.sub_total = t.vendas;
        o.total = Valor_Pedido(t.total.formatQ(2));
        const qint64 n = Gravar_Orcamento(o);
        EXPECT_GT(n, 0);
        *total = m(valor(QStringLiteral("select cast(total as numeric(18,2)) from orcamento where cd_orcamento = ") + QString::number(n)));
        return n;
    }

    // The document picked on its list, as the operator picks it: its number typed, Enter, Enter.
    template <class Lista>
    void escolher(qint64 numero, const std::function<void()> &abrir) {
        auto lista = aoAbrir<Lista>([numero](Lista &d) {
            QTest::keyClicks(d.edit_numero, QString::number(numero));
            QTest::keyClick(d.edit_numero, Qt::Key_Return);
            ASSERT_EQ(d.DBGrid1->rowCount(), 1);
            d.DBGrid1->setFocus();
            QTest::keyClick(d.DBGrid1, Qt::Key_Return);
        });
        abrir();
        EXPECT_TRUE(lista.usado());
    }

    static Currency celula(const Tform_nota_fiscal_eletronica &t, int l, int c) {
        return Texto_Para_Moeda(t.mfg->Celula(l, c)).value_or(Currency());
    }

    // The note on screen: it comes to `total`, its discount and other expenses as given.
    void conferirTela(Currency total, Currency desconto, Currency outras) {
        EXPECT_EQ(f->edit_total_nota->text(), total.formatQ(2));
        EXPECT_EQ(Tform_nota_fiscal_eletronica::Hint(f->edit_total_nota), total.formatQ(2));
        EXPECT_EQ(f->edit_total_desconto->text(), desconto.formatQ(2));
        EXPECT_EQ(f->edit_outras_despesas->text(), outras.formatQ(2));
    }
    // The saved note `cd` opened again and built: the official schema takes it, its items'
    // discounts add up to its discount, its other expenses ride its first item, it comes to `total`.
    void conferirNota(const QString &cd, Currency total, Currency desconto, Currency outras) {
        f->bt_novoClick();
        f->carregar_nota(cd.toLongLong());
        conferirTela(total, desconto, outras);
        NotaFiscal &n = montar();
        validar(n);
        Currency itens, outrasItens;
        for (int i = 0; i < n.NFe.Det.Count(); ++i) {
            const TProd &p = n.NFe.Det.GetItem(i).Prod;
            EXPECT_LE(p.vDesc, p.vProd) << "item " << i + 1;
            itens += p.vDesc;
            outrasItens += p.vOutro;
        }
        const TICMSTot &t = n.NFe.Total.ICMSTot;
        EXPECT_EQ(itens, t.vDesc);
        EXPECT_EQ(t.vDesc, desconto);
        EXPECT_EQ(outrasItens, t.vOutro);
        EXPECT_EQ(t.vOutro, outras);
        EXPECT_EQ(t.vNF, total);
        EXPECT_EQ(t.vProd - t.vDesc + t.vOutro, t.vNF);
        const std::string xml = n.XMLAssinado();
        EXPECT_NE(xml.find("<vDesc>" + desconto.toPlain(2) + "</vDesc><vII>"), std::string::npos) << xml;
    }

    // "Gravar (F3)", the payment page paid in cash with the note's total, "Deseja finalizar a
    // NF-e?" answered yes; the note as the database holds it, and its key in `cd`.
    // The payment page, when it opens, paid in cash with `total` and finished.
    static TratadorJanela pagarEmDinheiro(Currency total) {
        return aoAbrir<Tform_nota_fiscal_venda_pagamento>([total](Tform_nota_fiscal_venda_pagamento &p) {
            p.MFG_FPagto->Definir_Celula(0, 0, QStringLiteral("0 dias"));
            p.MFG_FPagto->Definir_Celula(0, 1, total.formatQ(2));
            p.MFG_FPagto->Definir_Celula(0, 2, QStringLiteral("DINHEIRO"));
            p.MFG_FPagto->Definir_Celula(0, 3, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
            p.Panel2Click();
        });
    }

    QString gravarNaTela(Currency total, QString *cd) {
        auto pagamento = pagarEmDinheiro(total);
        dialogosTeste().responder(true);
        QTest::keyClick(f->edit_cliente, Qt::Key_F3);
        EXPECT_TRUE(pagamento.usado());
        EXPECT_EQ(Nota_Eletronica().Cd_Nota_Atual, 0) << dialogosTeste().textos().join(QLatin1Char('|')).toStdString();
        *cd = valor(QStringLiteral("select max(cd_nota) from nfe where cd_nota not in (7, 9)"));  // the store's two notes
        return valor(QStringLiteral("select cast(total as numeric(18,2))||'|'||cast(desconto as numeric(18,2))||'|'||"
                                    "cast(outras as numeric(18,2))||'|'||(select cast(sum(desconto) as numeric(18,2)) "
                                    "from nfe_descricao d where d.cd_nota = n.cd_nota)||'|'||(select cast(sum(valor) as "
                                    "numeric(18,2)) from nfe_recebimento r where r.cd_nota = n.cd_nota) from nfe n where cd_nota = ") +
                     *cd);
    }
};

// The order of 216,00 less 5 % and 1,20 (204,00, what was received): the note is 204,00, not
// 216,00. The 12,00 goes to the items in proportion (8,33 and 3,67, the cent the rounding left to
// the larger remainder), on top of the line's own 0,50.
TEST_F(NfeDoDocumento, PedidoComDescontoViraNotaDoValorRecebido) {
    Currency total;
    const qint64 n = pedido({linhaDoc("000010", "QUEIJO MINAS", "15", "10,00", "0,00", "KG"),
                             linhaDoc("000030", "AZEITONA", "19", "3,50", "0,50")},
                            "5", "1.20", "0", &total);
    ASSERT_EQ(total, m("204"));
    escolher<Tform_abrir_pedido>(n, [this] { f->Panel24->click(); });
    EXPECT_TRUE(Nota_Eletronica().Nota_De_Pedido);
    EXPECT_EQ(f->edit_total_produtos->text(), QStringLiteral("216,50"));
    EXPECT_EQ(celula(*f, 0, 6), m("8.33"));
    EXPECT_EQ(celula(*f, 0, 7), m("141.67"));
    EXPECT_EQ(celula(*f, 0, 8), m("141.67"));
    EXPECT_EQ(celula(*f, 1, 6), m("4.17"));
    EXPECT_EQ(celula(*f, 1, 7), m("62.33"));
    conferirTela(total, m("12.50"), Currency());
    QString cd;
    EXPECT_EQ(gravarNaTela(total, &cd), QStringLiteral("204.00|12.50|0.00|12.50|204.00"));
    conferirNota(cd, total, m("12.50"), Currency());
}

// A quote with an odd percentage (3,33 % of 58,00 is 1,9314: 1,93 off) and a surcharge of 2,50:
// the note comes to the quote's 58,57, the surcharge as other expenses on its first item.
TEST_F(NfeDoDocumento, OrcamentoComDescontoEAcrescimoViraNotaDoSeuTotal) {
    Currency total;
    const qint64 n = orcamento({linhaDoc("000010", "QUEIJO MINAS", "3", "10,00", "0,00", "KG"), linhaDoc("000030", "AZEITONA", "7", "3,50", "0,00"),
                                linhaDoc("000030", "AZEITONA", "1", "3,50", "0,00")},
                               "3.33", "0", "2.50", &total);
    ASSERT_EQ(total, m("58.57"));
    escolher<Tform_abrir_orcamento>(n, [this] { QTest::keyClick(f->edit_cliente, Qt::Key_F7); });
    EXPECT_EQ(Nota_Eletronica().Cd_Orcamento_Nota, n);
    // 193 cents over 30,00, 24,50 and 3,50: 99, 81 and 11 by the rounding down, the two cents
    // left to the largest remainders (0,83 and 0,65).
    EXPECT_EQ(celula(*f, 0, 6), m("1.00"));
    EXPECT_EQ(celula(*f, 1, 6), m("0.81"));
    EXPECT_EQ(celula(*f, 2, 6), m("0.12"));
    conferirTela(total, m("1.93"), m("2.50"));
    QString cd;
    EXPECT_EQ(gravarNaTela(total, &cd), QStringLiteral("58.57|1.93|2.50|1.93|58.57"));
    conferirNota(cd, total, m("1.93"), m("2.50"));
}

// A note loaded from an order and not saved is typing like any other: Esc asks first, and the
// question's Enter ("Não") keeps it. Saved, the screen is new again and Esc closes it at once.
TEST_F(NfeDoDocumento, NotaDoPedidoNaoSaiNoEscSemPerguntar) {
    Currency total;
    const qint64 n = pedido({linhaDoc("000030", "AZEITONA", "10", "3,50", "0,00")}, "10", "0", "0", &total);
    escolher<Tform_abrir_pedido>(n, [this] { f->Panel24->click(); });
    ASSERT_EQ(f->edit_total_nota->text(), QStringLiteral("31,50"));
    {
        EnterNaPergunta enter;
        QTest::keyClick(f->edit_cliente, Qt::Key_Escape);
        ASSERT_TRUE(enter.feita());
        EXPECT_EQ(enter.texto(), kMsgSairSemGravar);
        EXPECT_EQ(enter.pressionado(), QMessageBox::No);
    }
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->edit_total_nota->text(), QStringLiteral("31,50"));
    EXPECT_EQ(f->mfg->Celula(0, 1), QStringLiteral("AZEITONA"));
    QString cd;
    gravarNaTela(total, &cd);
    dialogosTeste().limpar();
    QTest::keyClick(f->edit_cliente, Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(dialogosTeste().disse(kMsgSairSemGravar));
}

// A note whose save wrote it (the note, its stock, its receipt) and whose sending then stopped at
// the missing certificate holds nothing unsaved: Esc closes the screen without the question, and
// the note is stored once. A line typed after it is typing again, and Esc asks.
TEST_F(NfeDoDocumento, NotaGravadaQueNaoSaiPorFaltaDeCertificadoNaoPedeParaGravarDeNovo) {
    TGravar_NFe::Enviar_Nota = [](Tform_nota_fiscal_eletronica &t) { return Gerar_NFe(t); };
    apoio_emissao::Ini(kIni_SERIE_CERTIFICADO, QString());
    for (auto *m : {&amb->m1, &amb->m2}) m->motor.Configuracoes.Certificados.SetNumeroSerie("");
    Currency total;
    const qint64 n = pedido({linhaDoc("000030", "AZEITONA", "10", "3,50", "0,00")}, "0", "0", "0", &total);
    escolher<Tform_abrir_pedido>(n, [this] { f->Panel24->click(); });
    const QString notasAntes = valor(QStringLiteral("select count(*) from nfe"));
    QString cd;
    auto pagamento = pagarEmDinheiro(total);
    dialogosTeste().responder(true);
    QTest::keyClick(f->edit_cliente, Qt::Key_F3);
    ASSERT_TRUE(pagamento.usado());
    ASSERT_TRUE(dialogosTeste().disse(QStringLiteral("NF-e NÃO EMITIDA: nenhum certificado digital")))
        << dialogosTeste().textos().join(QLatin1Char('|')).toStdString();
    ASSERT_GT(Nota_Eletronica().Cd_Nota_Atual, 0);
    cd = QString::number(Nota_Eletronica().Cd_Nota_Atual);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from nfe")).toInt(), notasAntes.toInt() + 1);
    EXPECT_EQ(m(valor(QStringLiteral("select total from nfe where cd_nota = ") + cd)), m("35"));
    // The order took its 10 out of 100; its note takes nothing again.
    EXPECT_EQ(valor(QStringLiteral("select cast(estoque as integer) from produtos where codigo = '000030'")), QStringLiteral("90"));

    dialogosTeste().limpar();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    ASSERT_NE(Focado(), nullptr);
    QTest::keyClick(Focado(), Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(dialogosTeste().disse(kMsgSairSemGravar)) << dialogosTeste().textos().join(QLatin1Char('|')).toStdString();

    // Back on the stored note, a second line typed by keys is new typing.
    f->show();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    f->combo_natureza->setFocus();
    Teclar({QStringLiteral("<Enter>")});
    ASSERT_EQ(Focado(), f->Edit_Codigo);
    Teclar({QStringLiteral("10"), QStringLiteral("<Tab>")});
    ASSERT_EQ(f->Edit_Descricao->text(), QStringLiteral("QUEIJO MINAS"));
    Teclar({QStringLiteral("<Tab>"), QStringLiteral("<Tab>"), QStringLiteral("2")});
    {
        EnterNaPergunta enter;
        QTest::keyClick(Focado(), Qt::Key_Escape);
        if (f->isVisible() && !enter.feita()) QTest::keyClick(Focado(), Qt::Key_Escape);  // the first Esc closes the item boxes
        ASSERT_TRUE(enter.feita());
        EXPECT_EQ(enter.texto(), kMsgSairSemGravar);
    }
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(valor(QStringLiteral("select count(*) from nfe")).toInt(), notasAntes.toInt() + 1);
}

// Goods the customer gave back on the order ("Entrada") are no sale: the note made from the order
// carries its "Saída" lines only, takes only their stock, and the screen says how many return
// lines were left out. The order's discount stays the one it charged.
TEST_F(NfeDoDocumento, LinhaDeDevolucaoDoPedidoFicaForaDaNota) {
    Currency total;
    TLinhaPedido volta = linhaDoc("000030", "AZEITONA", "2", "3,50", "0,00");
    volta.operacao = kOperacaoEntrada;
    const qint64 n = pedido({linhaDoc("000010", "QUEIJO MINAS", "15", "10,00", "0,00", "KG"), volta}, "0", "2", "0", &total);
    ASSERT_EQ(total, m("141"));  // 150,00 sold less 7,00 returned less 2,00
    escolher<Tform_abrir_pedido>(n, [this] { f->Panel24->click(); });
    EXPECT_TRUE(dialogosTeste().disse(Mensagem_Devolucoes_Omitidas_Nfe(1))) << dialogosTeste().textos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Mensagem_Devolucoes_Omitidas_Nfe(1),
              QStringLiteral("1 linha de devolução (Entrada) do pedido não entrou na NF-e: a devolução tem documento próprio."));
    EXPECT_EQ(f->mfg->Celula(0, 1), QStringLiteral("QUEIJO MINAS"));
    EXPECT_TRUE(f->mfg->Celula(1, 1).trimmed().isEmpty()) << f->mfg->Celula(1, 1).toStdString();
    const Currency nota = m("148");  // the sold goods less the order's 2,00
    conferirTela(nota, m("2"), Currency());
    QString cd;
    EXPECT_EQ(gravarNaTela(nota, &cd), QStringLiteral("148.00|2.00|0.00|2.00|148.00"));
    EXPECT_EQ(valor(QStringLiteral("select list(trim(codigo)) from nfe_descricao where cd_nota = ") + cd), QStringLiteral("000010"));
    // The order took the cheese out and put the 2 olives back; its note moves neither again.
    EXPECT_EQ(valor(QStringLiteral("select cast(estoque as integer) from produtos where codigo = '000030'")), QStringLiteral("102"));
    EXPECT_EQ(valor(QStringLiteral("select cast(estoque as integer) from produtos where codigo = '000010'")), QStringLiteral("85"));
    conferirNota(cd, nota, m("2"), Currency());
}

// The spread by itself: shares in cents that add up, never past an item, a discount above the
// items cut to them, rows without a description or with nothing to discount left alone.
TEST(RateioDescontoNfe, CotasSomamODescontoSemPassarDoItem) {
    const auto itens = [](std::initializer_list<const char *> totais) {
        std::vector<QStringList> r;
        for (const char *t : totais) {
            QStringList l;
            for (int i = 0; i < kColunasNfe; ++i) l << QString();
            l[1] = QStringLiteral("ITEM");
            l[6] = QStringLiteral("0,00");
            l[7] = QString::fromUtf8(t);
            l[8] = l[7];
            r.push_back(l);
        }
        return r;
    };
    struct Caso {
        const char *nome;
        std::vector<QStringList> itens;
        const char *desconto, *dado;
        QStringList cotas;
    };
    const std::vector<Caso> casos = {
        {"três iguais, um centavo a mais no primeiro", itens({"10,00", "10,00", "10,00"}), "0.10", "0.10", {"0,04", "0,03", "0,03"}},
        {"maior que os itens: cortado", itens({"1,00", "2,00"}), "5", "3.00", {"1,00", "2,00"}},
        {"item zerado fica de fora", itens({"0,00", "7,00"}), "0.70", "0.70", {"0,00", "0,70"}},
        {"milhares", itens({"1.234,56", "0,01"}), "123.46", "123.46", {"123,46", "0,00"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        std::vector<QStringList> l = c.itens;
        l.push_back(QStringList());  // an empty row of the grid
        EXPECT_EQ(Ratear_Desconto_Nfe(l, m(c.desconto)), m(c.dado));
        QStringList cotas;
        for (size_t i = 0; i < c.itens.size(); ++i) {
            cotas << l[i][6];
            EXPECT_EQ(Texto_Para_Moeda(l[i][7]).value() + Texto_Para_Moeda(l[i][6]).value(), Texto_Para_Moeda(c.itens[i][7]).value());
            EXPECT_EQ(l[i][8], l[i][7]);
        }
        EXPECT_EQ(cotas, c.cotas);
    }
}

} // namespace
