// A half-and-half pizza with a border, sold beside a drink in each of the four sale modules, and
// issued through the same call the closings, the closed-tables list and the order board make,
// against the fake SEFAZ: the note SEFAZ receives carries the pizza with the pizza settings'
// NCM, CFOP and tax code, and its total is the sale's. No product is registered under the
// pizza's code "PIZZA", as in a real store. Then a sale whose note would not add up to it (a
// combo whose component left the register): nothing is sent nor issued offline, and the
// operator reads both totals.

#include "apoio_emissao.h"

#include "delivery/gravar_entrega.h"
#include "order_board/menu_pedidos.h"

#include "support/banco_teste.h"
#include "support/base/validacao_xsd.h"
#include "support/dialogos_teste.h"

#include <gtest/gtest.h>

using namespace apoio_emissao;

namespace {

constexpr int kNumero = 100;
constexpr int kCodigo = 12345678;

struct VendaComPizza {
    const char *modulo;
    const char *tabela;   // the sale's row
    const char *chave;    // its key column
    std::vector<const char *> linhas;
    const char *ajuste;
    const char *taxaServico;
    const char *acrescimo;  // the addition item's value, or nullptr when the note has none
    const char *desconto;
    const char *vNF;
    const char *troco;
    const char *descricaoPizza;  // part of the pizza's description on the note
};

// The sale's flavours and border, in the order they were picked. The drink is the first line: a
// homologation note's first item carries SEFAZ's fixed text instead of its description.
#define SABORES(tabela, chave, pedido, desc)                                                                           \
    "insert into " tabela " (id, cd_desc, " chave ", codigo, nome, quant, preco) values (" desc "1, " desc ", " pedido \
    ", '101', 'CALABRESA', 1, 27.5)",                                                                                    \
        "insert into " tabela " (id, cd_desc, " chave ", codigo, nome, quant, preco) values (" desc "2, " desc ", " pedido \
        ", '102', 'MUSSARELA', 1, 27.5)",                                                                                \
        "insert into " tabela " (id, cd_desc, " chave ", codigo, nome, quant, preco) values (" desc "3, " desc ", " pedido \
        ", 'ADICIONAL', 'BORDA CATUPIRY', 1, 10)"

const VendaComPizza kVendas[] = {
    // The delivery order of 99,00: pizza 65,00, drink 24,00, delivery fee 10,00.
    {"DELIVERY", "pedidos", "cd_entrega",
     {"insert into pedidos (cd_entrega, numero_fixo_nfce, tx_entrega, tx_adicionais, subtotal) values (1, '12345678', 10, 0, 89)",
      "insert into pedidos_descricao (cd_desc, cd_entrega, item, codigo, nome, quantidade, unitario, total) values (12, 1, 2, 'PIZZA', 'PIZZA GRANDE', 1, 65, 65)",
      "insert into pedidos_descricao (cd_desc, cd_entrega, item, codigo, nome, quantidade, unitario, total) values (11, 1, 1, '20', 'REFRIGERANTE', 1, 24, 24)",
      SABORES("pedidos_descricao_adicion", "cd_entrega", "1", "12"),
      "insert into pedidos_recebimento (cd_desc, cd_entrega, fpagto, valor, recebido) values (1, 1, 'DINHEIRO', 99, 100)"},
     "0", "0", "10", "0", "99", "1", "CALABRESA"},
    // A table with its service charge.
    {"MESA", "mesas", "cd_pedido",
     {"insert into mesas (cd_pedido, numero_fixo_nfce, mesa, status) values (2, '12345678', 7, 'ABERTO')",
      "insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, total) values (22, 2, 'PIZZA', 'PIZZA GRANDE', 1, 65, 65)",
      "insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, total) values (21, 2, '20', 'REFRIGERANTE', 1, 24, 24)",
      SABORES("mesas_descricao_adicion", "cd_pedido", "2", "22"),
      "insert into mesas_recebimento (cd_desc, cd_pedido, fpagto, valor, recebido) values (2, 2, 'DINHEIRO', 97.9, 100)"},
     "0", "8,90", "8,9", "0", "97,9", "2,1", "CALABRESA"},
    // An order pad with a discount.
    {"COMANDA", "comanda", "cd_pedido",
     {"insert into comanda (cd_pedido, numero_fixo_nfce) values (3, '12345678')",
      "insert into comanda_descricao (cd_desc, cd_pedido, item, codigo, descricao, quantidade, unitario, total) values (32, 3, 2, 'PIZZA', 'PIZZA GRANDE', 1, 65, 65)",
      "insert into comanda_descricao (cd_desc, cd_pedido, item, codigo, descricao, quantidade, unitario, total) values (31, 3, 1, '20', 'REFRIGERANTE', 1, 24, 24)",
      SABORES("comanda_descricao_adicion", "cd_pedido", "3", "32"),
      "insert into comanda_recebimento (cd_desc, cd_pedido, fpagto, valor, recebido) values (3, 3, 'DINHEIRO', 80, 100)"},
     "9,00", "0", nullptr, "9", "80", "20", "CALABRESA"},
    // A counter sale with an addition; the counter keeps the pizza's whole text in the line.
    {"PDV", "pdv", "cd_pedido",
     {"insert into pdv (cd_pedido, numero_fixo_nfce) values (4, '12345678')",
      "insert into pdv_descricao (cd_desc, cd_pedido, item, codigo, descricao, quantidade, unitario, total) values (42, 4, 2, 'PIZZA', 'PIZZA GRANDE CALABRESA MUSSARELA (+BORDA CATUPIRY)', 1, 65, 65)",
      "insert into pdv_descricao (cd_desc, cd_pedido, item, codigo, descricao, quantidade, unitario, total) values (41, 4, 1, '20', 'REFRIGERANTE', 1, 24, 24)",
      "insert into pdv_recebimento (cd_desc, cd_pedido, fpagto, valor, recebido) values (4, 4, 'DINHEIRO', 94, 100)"},
     "-5,00", "0", "5", "0", "94", "6", "BORDA CATUPIRY"},
};

Currency C(const char *t) { return Currency::parse(t).value(); }

std::string valorXml(const char *t) { return C(t).rounded(2).toPlain(2); }

// The text of the first `tag` inside `xml` from `de` on.
std::string tag(const std::string &xml, const std::string &nome, size_t de = 0) {
    const size_t i = xml.find("<" + nome + ">", de);
    if (i == std::string::npos) return "(sem " + nome + ")";
    const size_t inicio = i + nome.size() + 2;
    return xml.substr(inicio, xml.find("</" + nome + ">", inicio) - inicio);
}

class NotaDaVenda : public ::testing::Test {
protected:
    BancoTeste banco;
    std::unique_ptr<AmbienteNFCe> a;

    void SetUp() override {
        ASSERT_TRUE(Criar_Campos_Novos(TContextoUpgrade{QStringLiteral("caixa1"), {}, {}}).falhas.isEmpty());
        a = std::make_unique<AmbienteNFCe>(false);
        Ini(kIni_SAT_IMPRESSORA, QStringLiteral("Nenhuma"));  // the notes are what these tests read
        ASSERT_TRUE(a->ativo()) << a->sefaz.servidor.erro().toStdString();
        banco.executar(QStringLiteral("insert into produtos (codigo, nome, tipo, ncm, cst, cfop, unidade) "
                                      "values ('20', 'REFRIGERANTE', 'Produto', '22021000', '060', '5405', 'UN')"));
        banco.executar(QStringLiteral("update parametros set nfce = %1").arg(kNumero));
        Ini(kIni_PIZZA_NCM, QStringLiteral("19059090"));
        Ini(kIni_PIZZA_CFOP, QStringLiteral("5101"));
        Ini(kIni_PIZZA_CST, QStringLiteral("500"));
        Emissao().Sefaz_Offline = false;
        a->emOperacao();
        dialogosTeste().limpar();
    }
    void TearDown() override {
        Emissao().Taxa_Servico_Venda = Currency{};
        a.reset();
    }
};

TEST_F(NotaDaVenda, PizzaMeioAMeioComBordaEstaNaNotaDeCadaModuloComOTotalDaVenda) {
    for (const bool simples : {false, true}) {
        Ini(kIni_SIMPLES_NACIONAL, simples ? QStringLiteral("SIM") : QStringLiteral("NAO"));
        if (simples) banco.executar(QStringLiteral("update produtos set cst = '102' where codigo = '20'"));
        for (const VendaComPizza &v : kVendas) {
            SCOPED_TRACE(std::string(v.modulo) + (simples ? " simples" : " normal"));
            const QString tabela = QString::fromLatin1(v.tabela), chave = QString::fromLatin1(v.chave);
            for (const char *sql : v.linhas) banco.executar(QString::fromUtf8(sql));
            const qint64 pedido = banco.valor(QStringLiteral("select %1 from %2").arg(chave, tabela)).toLongLong();
            a->sefaz.Responder(Servico::Autorizacao, Protocolo(Chave(kNumero, kCodigo)));
            banco.executar(QStringLiteral("update parametros set nfce = %1").arg(kNumero));
            const size_t enviadas = a->envios().size();
            Emissao().Modulo_Venda = QString::fromLatin1(v.modulo);
            Emissao().Taxa_Servico_Venda = C(v.taxaServico);

            // Checked in a call of its own, so that every module is checked whatever one of them shows.
            [&] {
                const QString erro = a->emitir(pedido, QStringLiteral("0"), QString::fromLatin1(v.ajuste));
                ASSERT_EQ(erro, QString()) << erro.toStdString();

                ASSERT_EQ(a->envios().size(), enviadas + 1);
                const std::string xml = a->envios().back();
                const size_t pizza = xml.find("<cProd>PIZZA</cProd>");
                ASSERT_NE(pizza, std::string::npos) << xml;
                EXPECT_EQ(tag(xml, "vProd", pizza), "65.00");
                EXPECT_EQ(tag(xml, "qCom", pizza), "1.0000");
                EXPECT_EQ(tag(xml, "NCM", pizza), "19059090");
                EXPECT_EQ(tag(xml, "CFOP", pizza), "5101");
                const std::string icms = tag(xml, simples ? "CSOSN" : "CST", pizza);
                EXPECT_EQ(icms, simples ? "500" : "00");
                EXPECT_NE(tag(xml, "xProd", pizza).find("PIZZA GRANDE"), std::string::npos) << tag(xml, "xProd", pizza);
                EXPECT_NE(tag(xml, "xProd", pizza).find(v.descricaoPizza), std::string::npos) << tag(xml, "xProd", pizza);
                const size_t bebida = xml.find("<cProd>20</cProd>");
                ASSERT_NE(bebida, std::string::npos);
                EXPECT_EQ(tag(xml, "vProd", bebida), "24.00");
                const size_t acrescimo = xml.find("<cProd>999996</cProd>");
                if (v.acrescimo) {
                    ASSERT_NE(acrescimo, std::string::npos);
                    EXPECT_EQ(tag(xml, "vProd", acrescimo), valorXml(v.acrescimo));
                } else {
                    EXPECT_EQ(acrescimo, std::string::npos);
                }
                const size_t total = xml.find("<ICMSTot>");
                ASSERT_NE(total, std::string::npos);
                EXPECT_EQ(tag(xml, "vDesc", total), valorXml(v.desconto));
                EXPECT_EQ(tag(xml, "vNF", total), valorXml(v.vNF));
                EXPECT_EQ(tag(xml, "vTroco", 0), valorXml(v.troco));
                const std::string nota = xml.substr(xml.find("<NFe"), xml.find("</NFe>") + 6 - xml.find("<NFe"));
                for (const auto &pacote : Pacotes_NFe400()) {
                    const auto r = Validar_Xsd(nota, pacote + "/nfe_v4.00.xsd");
                    EXPECT_TRUE(r.valido) << pacote << ": " << r.texto();
                }
                EXPECT_EQ(banco.valor(QStringLiteral("select nfce from %1 where %2 = %3").arg(tabela, chave).arg(pedido)),
                          QString::number(kNumero));
            }();

            // The next round starts the same sale over.
            banco.executar(QStringLiteral("delete from relacao_nfce"));
            banco.executar(QStringLiteral("delete from %1").arg(tabela));
            for (const char *t : {"pedidos_descricao", "mesas_descricao", "comanda_descricao", "pdv_descricao",
                                  "pedidos_descricao_adicion", "mesas_descricao_adicion", "comanda_descricao_adicion",
                                  "pedidos_recebimento", "mesas_recebimento", "comanda_recebimento", "pdv_recebimento"})
                banco.executar(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        }
    }
}

// A combo of 16,00 whose second component no longer has a product: its note would state 6,00 of
// it. Online, offline in contingency and on a re-issue of a pending offline note alike, nothing
// goes to SEFAZ, no offline note is made, the sale keeps no number and the counter stays.
TEST_F(NotaDaVenda, NotaQueNaoSomaOTotalDaVendaNaoEEnviadaNemEmitidaEmContingencia) {
    const char *sql[] = {
        "insert into produtos (codigo, nome, tipo, combo_codigo1, combo_quant1, combo_total1, combo_codigo2, combo_quant2, "
        "combo_total2) values ('30', 'COMBO LANCHE', 'Combo', '20', 1, 6, '99', 2, 5)",
        "insert into pdv (cd_pedido, numero_fixo_nfce) values (5, '12345678')",
        "insert into pdv_descricao (cd_desc, cd_pedido, item, codigo, descricao, quantidade, unitario, total) values (51, 5, 1, '30', 'COMBO LANCHE', 2, 16, 32)",
        "insert into pdv_descricao (cd_desc, cd_pedido, item, codigo, descricao, quantidade, unitario, total) values (52, 5, 2, 'PIZZA', 'PIZZA BROTO', 1, 30, 30)",
        "insert into pdv_recebimento (cd_desc, cd_pedido, fpagto, valor, recebido) values (5, 5, 'DINHEIRO', 62, 62)",
    };
    for (const char *q : sql) banco.executar(QString::fromUtf8(q));
    Emissao().Modulo_Venda = QStringLiteral("PDV");
    a->sefaz.Responder(Servico::Autorizacao, Protocolo(Chave(kNumero, kCodigo)));

    struct Caminho {
        const char *nome;
        bool emOperacao;
        bool contingencia;
        const char *reemissao;
    };
    const Caminho caminhos[] = {
        {"online", true, false, "0"},
        {"SEFAZ fora de operação", false, false, "0"},
        {"modo contingência", true, true, "0"},
        {"reemissão", true, false, "1"},
    };
    for (const Caminho &c : caminhos) {
        SCOPED_TRACE(c.nome);
        a->emOperacao(c.emOperacao);
        Ini(kIni_MODO_CONTINGENCIA_ATIVO, c.contingencia ? QStringLiteral("1") : QStringLiteral("0"));
        dialogosTeste().limpar();

        const QString erro = a->emitir(5, QString::fromLatin1(c.reemissao));

        EXPECT_TRUE(erro.startsWith(QStringLiteral("NFC-e NÃO EMITIDA."))) << erro.toStdString();
        EXPECT_TRUE(erro.contains(QStringLiteral("o total da nota seria R$ 42,00 e o total da venda é R$ 62,00")))
            << erro.toStdString();
        EXPECT_TRUE(erro.contains(QStringLiteral("itens na nota R$ 42,00, itens da venda R$ 62,00"))) << erro.toStdString();
        EXPECT_TRUE(a->envios().empty());
        EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("Cupom fiscal emitido em contingência.")));
        EXPECT_TRUE(Arquivos(QStringLiteral("Contingencia")).isEmpty());
        EXPECT_EQ(banco.valor(QStringLiteral("select coalesce(nfce, 0) || '|' || coalesce(nfce_contingencia, 0) || '|' || "
                                             "(case when xml_contingencia is null then 'vazio' else 'xml' end) from pdv "
                                             "where cd_pedido = 5")),
                  QStringLiteral("0|0|vazio"));
        EXPECT_EQ(banco.valor(QStringLiteral("select nfce from parametros")), QString::number(kNumero));
        EXPECT_EQ(banco.valor(QStringLiteral("select count(*) from relacao_nfce")), QStringLiteral("0"));
    }

    // With its component registered again the same sale is issued, whole.
    banco.executar(QStringLiteral("insert into produtos (codigo, nome, tipo, ncm, cst, cfop, unidade) "
                                  "values ('99', 'BATATA', 'Produto', '20052000', '060', '5405', 'UN')"));
    a->emOperacao();
    Ini(kIni_MODO_CONTINGENCIA_ATIVO, QStringLiteral("0"));
    EXPECT_EQ(a->emitir(5), QString());
    ASSERT_EQ(a->envios().size(), 1u);
    EXPECT_EQ(tag(a->envios()[0], "vNF", a->envios()[0].find("<ICMSTot>")), "62.00");
}

// The delivery order's save and the board's "Imprimir Cupom Fiscal" meet the same refusal: the
// order stays stored without a number, its receipt prints, and its receipts are not fiscal.
TEST_F(NotaDaVenda, EntregaQueNaoSomaFicaGuardadaSemNumeroPelaGravacaoEPeloQuadro) {
    const char *sql[] = {
        "insert into produtos (codigo, nome, tipo, combo_codigo1, combo_quant1, combo_total1, combo_codigo2, combo_quant2, "
        "combo_total2) values ('30', 'COMBO LANCHE', 'Combo', '20', 1, 6, '99', 2, 5)",
        "insert into pedidos (cd_entrega, numero_fixo_nfce, tx_entrega, tx_adicionais, subtotal) values (6, '12345678', 10, 0, 97)",
        "insert into pedidos_descricao (cd_desc, cd_entrega, item, codigo, nome, quantidade, unitario, total) values (61, 6, 1, 'PIZZA', 'PIZZA GRANDE', 1, 65, 65)",
        "insert into pedidos_descricao (cd_desc, cd_entrega, item, codigo, nome, quantidade, unitario, total) values (62, 6, 2, '30', 'COMBO LANCHE', 2, 16, 32)",
        "insert into pedidos_recebimento (cd_desc, cd_entrega, fpagto, valor, recebido) values (6, 6, 'DINHEIRO', 107, 107)",
    };
    for (const char *q : sql) banco.executar(QString::fromUtf8(q));
    a->emOperacao();
    const QString diferenca = QStringLiteral("o total da nota seria R$ 87,00 e o total da venda é R$ 107,00");

    const TFiscalEntrega r = Emitir_Documento_Entrega(6, Currency(), 1);
    EXPECT_TRUE(r.erro.contains(diferenca)) << r.erro.toStdString();
    EXPECT_TRUE(r.imprimirRecibo);

    QString erro;
    try {
        Emitir_Cupom_Menu(6);
    } catch (const ErroEmissaoFiscal &e) {
        erro = e.mensagem();
    }
    EXPECT_TRUE(erro.contains(diferenca)) << erro.toStdString();

    EXPECT_TRUE(a->envios().empty());
    EXPECT_EQ(banco.valor(QStringLiteral("select count(*) || ':' || coalesce(max(nfce), 0) from pedidos where cd_entrega = 6")),
              QStringLiteral("1:0"));
    EXPECT_EQ(banco.valor(QStringLiteral("select nfce from parametros")), QString::number(kNumero));
}

}  // namespace
