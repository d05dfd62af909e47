/*
 * Builds consumer notes (model 65) from sales stored in a test database and compares the resulting
 * TNFe with values worked out by hand. The fixture prepares the schema, the company, the consumer
 * globals and the sales; each test describes a sale in a TVendaDocumentoNFCe and passes it to
 * Montar_Documento_NFCe. Most notes are then written as XML and checked against the schemas. The
 * consumer data and the settings are global, so a value set for one note also applies to the ones
 * built after it in the same test.
 */
#include "fiscal_issuing/documento_nfce.h"

#include "apoio_nfce_sefaz.h"

#include "fiscal_model/nfe_w.h"
#include "shell/banco/esquema_upgrade.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/variaveis_globais.h"
#include "support/banco_teste.h"
#include "support/base/validacao_xsd.h"
#include "support/dialogos_teste.h"

#include <gtest/gtest.h>

using namespace dfeNFe;

namespace {

// Amounts are written as text with a decimal comma, as in "0,80", which avoids binary rounding in
// the expected values. A literal that does not parse fails at value() instead of quietly becoming
// zero.
Currency C(const char *t) { return Currency::parse(t).value(); }

// A pizzeria in São Paulo with a sale of each module: a three-component combo (one code listed
// twice) with card and Pix on the counter, a table with a service charge paid in cash, a
// delivery with fees and a pizza paid through the app, an order pad in cash.
class DocumentoNFCe : public ::testing::Test {
protected:
    // Google Test creates a new fixture object for each test, so this member is constructed before
    // SetUp runs and is not shared between tests.
    BancoTeste banco;
    void SetUp() override {
        // The schema upgrade has to come before the inserts. ASSERT is used because a fatal
        // failure in SetUp skips the test body, which could only give misleading errors on an
        // incomplete schema.
        ASSERT_TRUE(Criar_Campos_Novos(TContextoUpgrade{QStringLiteral("caixa1"), {}, {}}).falhas.isEmpty());
        apoio_emissao::Empresa();
        // The consumer lives in global state that the tests overwrite. Without this reset, the
        // document or address of one test would show up in the notes of the next.
        Consumidor_NFCe() = TConsumidorNFCe{};
        // The combo's component values are unit prices: 1 x 6 + 2 x 3 + 1 x 4 = 16, the unit price
        // on the combo's sale line. Keep the two in step when changing either, because the
        // expected totals depend on both. The pizza's code has no row in produtos, which exercises
        // the defaults for an unregistered product.
        const char *sql[] = {
            "insert into produtos (codigo, nome, tipo, ncm, cst, cfop, unidade, codigo_barra) values ('10', 'ESFIHA', 'Produto', '21069090', '060', '5405', 'UN', '')",
            "insert into produtos (codigo, nome, tipo, ncm, cst, cfop, unidade, codigo_barra) values ('20', 'REFRIGERANTE', 'Produto', 'ABCDEFGH', '000', '5.102', 'UN', '7891000100103')",
            "insert into produtos (codigo, nome, tipo, combo_codigo1, combo_quant1, combo_total1, combo_codigo2, combo_quant2, combo_total2, "
            "combo_codigo3, combo_quant3, combo_total3) values ('30', 'COMBO', 'Combo', '20', 1, 6, '10', 2, 3, '10', 1, 4)",
            "insert into cadastro_cartoes (cd_desc, administradora, tipo) values (1, 'VISA', 1)",
            // counter sale 1
            "insert into pdv (cd_pedido) values (1)",
            "insert into pdv_descricao (cd_desc, cd_pedido, codigo, descricao, quantidade, unitario, total) values (1, 1, '30', 'COMBO', 2, 16, 32)",
            "insert into pdv_descricao (cd_desc, cd_pedido, codigo, descricao, quantidade, unitario, total) values (2, 1, '10', 'ESFIHA', 2, 5, 10)",
            "insert into pdv_recebimento (cd_desc, cd_pedido, fpagto, bandeira, recebido) values (1, 1, 'Cartão', 'visa', 30)",
            "insert into pdv_recebimento (cd_desc, cd_pedido, fpagto, bandeira, recebido) values (2, 1, 'PIX', '', 10)",
            // table 2
            "insert into mesas (cd_pedido) values (2)",
            "insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, total) values (3, 2, '20', 'REFRIGERANTE', 1, 8, 8)",
            "insert into mesas_recebimento (cd_desc, cd_pedido, fpagto, recebido) values (3, 2, 'DINHEIRO', 10)",
            // delivery 3
            "insert into pedidos (cd_entrega, tx_entrega, tx_adicionais) values (3, 6, 1.5)",
            "insert into pedidos_descricao (cd_desc, cd_entrega, codigo, nome, quantidade, unitario, total) values (4, 3, 'PIZZA', 'PIZZA GRANDE', 1, 50, 50)",
            "insert into pedidos_recebimento (cd_desc, cd_entrega, fpagto, recebido) values (4, 3, 'APLICATIVOS', 57.5)",
            // order pad 4
            "insert into comanda (cd_pedido) values (4)",
            "insert into comanda_descricao (cd_desc, cd_pedido, item, codigo, descricao, quantidade, unitario, total) values (5, 4, 1, '10', 'ESFIHA', 3, 5, 15)",
            "insert into comanda_recebimento (cd_pedido, fpagto, recebido) values (4, 'DÉBITO', 20)",
        };
        // The statements hold accented text such as 'Cartão', so they must be converted as UTF-8
        // for the payment names to reach the database intact.
        for (const char *q : sql) banco.executar(QString::fromUtf8(q));
    }

    // The number and code are fixed so that the identification fields can be compared exactly. The
    // adjustment is passed as text: a positive one is a discount, and a negative one becomes an
    // extra item.
    TVendaDocumentoNFCe venda(const char *modulo, qint64 pedido, const char *ajuste = "0") {
        TVendaDocumentoNFCe v;
        v.modulo = QString::fromLatin1(modulo);
        v.pedido = pedido;
        v.ajuste = QString::fromUtf8(ajuste);
        v.numero = 4321;
        v.codigo = 12345678;
        return v;
    }

    // Written by the model's writer with placeholder signature values, checked by both schema packages.
    std::string escreverValido(TNFe &nfe) {
        // These values go into the caller's own note, hence the non-const reference, and must be
        // set before the writer runs.
        nfe.signature.DigestValue = "aWv6LeEM4X6u4+qBI2OYZ8grigw=";
        nfe.signature.SignatureValue = QByteArray(256, '\x5a').toBase64().toStdString();
        nfe.signature.X509Certificate = QByteArray(700, '\x30').toBase64().toStdString();
        dfeNFeW::TNFeW w(nfe);
        const bool ok = w.GerarXml();
        std::string alertas;
        // The writer's alerts are gathered only to explain a failed GerarXml.
        for (const auto &a : w.Gerador.ListaDeAlertas) alertas += a + "\n";
        EXPECT_TRUE(ok) << alertas;
        const std::string xml = w.Gerador.ArquivoFormatoXML;
        // EXPECT lets the remaining packages run after one rejects the XML, and ASSERT could not
        // be used in a function that returns a value.
        for (const auto &pacote : Pacotes_NFe400()) {
            const auto r = Validar_Xsd(xml, pacote + "/nfe_v4.00.xsd");
            EXPECT_TRUE(r.valido) << pacote << ": " << r.texto() << "\n" << xml;
        }
        return xml;
    }
};

TEST_F(DocumentoNFCe, VendaDeBalcaoComComboCartaoPixECpfSemRua) {
    Consumidor_NFCe().Consumidor_Documento = QStringLiteral("123.456.789-09");
    Consumidor_NFCe().Consumidor_Nome = QStringLiteral("JOSE DA SILVA");
    Consumidor_NFCe().Consumidor_Cidade = QStringLiteral("CAMPINAS");
    std::vector<std::pair<int, int>> progresso;
    TVendaDocumentoNFCe v = venda("PDV", 1, "5,00");
    // Progress counts sale lines, not note items: this sale has two lines but yields four items,
    // so the callback is expected to report 1 of 2 and then 2 of 2.
    v.totalItensProgresso = 2;
    v.progresso = [&](int a, int m) { progresso.emplace_back(a, m); };
    TNFe nfe;
    const TResultadoDocumentoNFCe r = Montar_Documento_NFCe(nfe, v);
    escreverValido(nfe);

    EXPECT_TRUE(r.Consumidor_Identificado);
    EXPECT_EQ(nfe.Ide.modelo, 65);
    EXPECT_EQ(nfe.Ide.cUF, 35);
    EXPECT_EQ(nfe.Ide.nNF, 4321);
    EXPECT_EQ(nfe.Ide.cNF, 12345678);
    EXPECT_EQ(nfe.Ide.serie, 1);
    EXPECT_EQ(nfe.Ide.natOp, "VENDA");
    EXPECT_EQ(nfe.Ide.verProc, "3.1.0.0");
    EXPECT_EQ(nfe.Ide.tpAmb, TdfeTipoAmbiente::taProducao);
    EXPECT_EQ(nfe.Emit.CNPJCPF, "11222333000181");
    EXPECT_EQ(nfe.Emit.IE, "111111111111");
    EXPECT_EQ(nfe.Emit.EnderEmit.CEP, 1001000);
    EXPECT_EQ(nfe.Emit.EnderEmit.fone, "1133334444");
    EXPECT_EQ(nfe.Emit.CRT, TdfeCRT::crtRegimeNormal);
    EXPECT_EQ(nfe.Dest.CNPJCPF, "12345678909");
    EXPECT_EQ(nfe.Dest.xNome, "JOSE DA SILVA");
    EXPECT_EQ(nfe.Dest.EnderDest.xLgr, "");  // no street: no address group

    // The combo's three components take their own code's quantity and value: 2 combos.
    ASSERT_EQ(nfe.Det.Count(), 4);
    struct Item {
        const char *cProd;
        const char *qCom;
        double vUn;
        const char *vProd;
        const char *vDesc;
        const char *NCM;
    };
    // Two combos multiply the component quantities 1, 2 and 1 into 2, 4 and 2, giving 12 + 12 + 8
    // = 32; the separate line adds 10. The two components with code 10 stay separate items at
    // their own prices. The discount of 5 fits in the first item, so the others get none.
    const Item esperados[] = {
        {"20", "2", 6, "12", "5", "12345678"},
        {"10", "4", 3, "12", "0", "21069090"},
        {"10", "2", 4, "8", "0", "21069090"},
        {"10", "2", 5, "10", "0", "21069090"},
    };
    for (int i = 0; i < 4; ++i) {
        const TProd &p = nfe.Det.GetItem(i).Prod;
        // Item numbers in the note start at 1, while GetItem counts from 0.
        EXPECT_EQ(p.nItem, i + 1);
        EXPECT_EQ(p.cProd, esperados[i].cProd) << i;
        EXPECT_EQ(p.qCom, C(esperados[i].qCom)) << i;
        EXPECT_DOUBLE_EQ(p.vUnCom, esperados[i].vUn) << i;
        EXPECT_EQ(p.vProd, C(esperados[i].vProd)) << i;
        EXPECT_EQ(p.vDesc, C(esperados[i].vDesc)) << i;
        EXPECT_EQ(p.NCM, esperados[i].NCM) << i;
    }
    EXPECT_EQ(nfe.Det.GetItem(0).Prod.cEAN, "7891000100103");
    // This product's barcode is empty in the catalogue, and the note must then carry the literal
    // "SEM GTIN".
    EXPECT_EQ(nfe.Det.GetItem(1).Prod.cEAN, "SEM GTIN");
    EXPECT_EQ(nfe.Det.GetItem(1).Imposto.ICMS.CST, TdfeCSTIcms::cst60);
    EXPECT_EQ(nfe.Det.GetItem(0).Prod.CFOP, "5.102");
    EXPECT_EQ(nfe.Det.GetItem(1).Prod.CFOP, "5405");
    EXPECT_EQ(nfe.Det.GetItem(0).Imposto.PIS.CST, TdfeCstPis::pis99);
    EXPECT_EQ(nfe.Total.ICMSTot.vProd, C("42"));
    EXPECT_EQ(nfe.Total.ICMSTot.vDesc, C("5"));
    // Items 42 less discount 5 give 37. The payments of 30 and 10 add up to 40, which leaves the
    // change of 3 checked below.
    EXPECT_EQ(nfe.Total.ICMSTot.vNF, C("37"));
    ASSERT_EQ(nfe.pag.Count(), 2);
    // The sale records the brand as 'visa' and the card table has 'VISA' with tipo 1; the expected
    // form is debit.
    EXPECT_EQ(nfe.pag.GetItem(0).tPag, TdfeFormaPagamento::fpCartaoDebito);
    EXPECT_EQ(nfe.pag.GetItem(0).CNPJ, "11222333000181");
    EXPECT_EQ(nfe.pag.GetItem(1).tPag, TdfeFormaPagamento::fpPagamentoInstantaneo);
    EXPECT_EQ(nfe.pag.vTroco, C("3"));
    EXPECT_EQ(r.troco, C("3"));
    EXPECT_EQ(progresso, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}}));
}

TEST_F(DocumentoNFCe, MesaComTaxaDeServicoEDeliveryComTaxasEPizza) {
    TVendaDocumentoNFCe m = venda("MESA", 2);
    m.taxaServico = C("0,80");
    TNFe mesa;
    EXPECT_FALSE(Montar_Documento_NFCe(mesa, m).Consumidor_Identificado);
    escreverValido(mesa);
    ASSERT_EQ(mesa.Det.Count(), 2);
    EXPECT_EQ(mesa.Det.GetItem(0).Prod.xProd, "REFRIGERANTE");
    // The service charge becomes an item of its own, so 8,00 + 0,80 = 8,80, and the 10,00 paid
    // leaves 1,20 in change.
    EXPECT_EQ(mesa.Det.GetItem(1).Prod.cProd, "999996");
    EXPECT_EQ(mesa.Det.GetItem(1).Prod.xProd, "ACRÉSCIMO");
    EXPECT_EQ(mesa.Det.GetItem(1).Prod.NCM, "23099090");
    EXPECT_EQ(mesa.Det.GetItem(1).Prod.vProd, C("0,8"));
    EXPECT_EQ(mesa.Total.ICMSTot.vNF, C("8,8"));
    EXPECT_EQ(mesa.pag.GetItem(0).tPag, TdfeFormaPagamento::fpDinheiro);
    EXPECT_EQ(mesa.pag.vTroco, C("1,2"));

    TNFe comanda;
    // A negative adjustment raises the total: 15 + 2 = 17, carried by a second item while the
    // discount stays zero.
    Montar_Documento_NFCe(comanda, venda("COMANDA", 4, "-2,00"));
    escreverValido(comanda);
    ASSERT_EQ(comanda.Det.Count(), 2);
    EXPECT_EQ(comanda.Det.GetItem(1).Prod.vProd, C("2"));
    EXPECT_EQ(comanda.Total.ICMSTot.vDesc, Currency{});
    EXPECT_EQ(comanda.Total.ICMSTot.vNF, C("17"));
    // The recorded payment text is 'DÉBITO', with no card brand, and the form expected in the note
    // is cash.
    EXPECT_EQ(comanda.pag.GetItem(0).tPag, TdfeFormaPagamento::fpDinheiro);

    Consumidor_NFCe().Consumidor_Documento = QStringLiteral("11.444.777/0001-61");
    Consumidor_NFCe().Consumidor_Nome = QStringLiteral("MERCADO DO BAIRRO");
    Consumidor_NFCe().Consumidor_Rua = QStringLiteral("RUA AUGUSTA");
    Consumidor_NFCe().Consumidor_Numero = QStringLiteral("10");
    // This setting stays in force for the notes below, which is why they are checked by CSOSN
    // rather than CST.
    Gravar_Ini(Ini_Configuracoes(), kIni_SIMPLES_NACIONAL, QStringLiteral("SIM"));
    TNFe entrega;
    Montar_Documento_NFCe(entrega, venda("DELIVERY", 3));
    escreverValido(entrega);
    EXPECT_EQ(entrega.Emit.CRT, TdfeCRT::crtSimplesNacional);
    EXPECT_EQ(entrega.Dest.CNPJCPF, "11444777000161");
    EXPECT_EQ(entrega.Dest.EnderDest.xLgr, "RUA AUGUSTA");
    // The test sets no district, city or CEP for this consumer, so these three expected values
    // come from defaults used once a street is given.
    EXPECT_EQ(entrega.Dest.EnderDest.xBairro, "CENTRO");
    EXPECT_EQ(entrega.Dest.EnderDest.xMun, "SAO PAULO");
    EXPECT_EQ(entrega.Dest.EnderDest.CEP, 40000000);
    ASSERT_EQ(entrega.Det.Count(), 2);
    EXPECT_EQ(entrega.Det.GetItem(0).Prod.NCM, "99999999");
    EXPECT_EQ(entrega.Det.GetItem(0).Prod.CFOP, "5102");
    EXPECT_EQ(entrega.Det.GetItem(0).Imposto.ICMS.CSOSN, TdfeCSOSNIcms::csosn102);
    // The two delivery fees are merged into one item, 6 + 1,5 = 7,5. With the pizza at 50 the
    // total equals the 57,5 received, so there is no change.
    EXPECT_EQ(entrega.Det.GetItem(1).Prod.vProd, C("7,5"));
    EXPECT_EQ(entrega.Det.GetItem(1).Imposto.ICMS.CSOSN, TdfeCSOSNIcms::csosn102);
    EXPECT_EQ(entrega.pag.GetItem(0).tPag, TdfeFormaPagamento::fpOutro);
    EXPECT_EQ(entrega.pag.GetItem(0).xPag, "APLICATIVOS");
    EXPECT_EQ(entrega.pag.vTroco, Currency{});

    // The esfiha's CST "060" is of the normal regime and names no CSOSN: it takes the default's
    // ("CST:" of the settings), else 102, and the note is valid either way.
    for (const auto &[padrao, csosn] : {std::pair{QString(), TdfeCSOSNIcms::csosn102}, std::pair{QStringLiteral("500"), TdfeCSOSNIcms::csosn500}}) {
        SCOPED_TRACE(padrao.toStdString());
        // The setting is rewritten before each build, so the second pass succeeds only if the new
        // value is picked up between two notes.
        Gravar_Ini(Ini_Configuracoes(), kIni_CST_NFCE, padrao);
        TNFe esfihas;
        Montar_Documento_NFCe(esfihas, venda("COMANDA", 4));
        escreverValido(esfihas);
        ASSERT_GE(esfihas.Det.Count(), 1);
        EXPECT_EQ(esfihas.Det.GetItem(0).Prod.cProd, "10");
        EXPECT_EQ(esfihas.Det.GetItem(0).Imposto.ICMS.CSOSN, csosn);
    }
}

TEST_F(DocumentoNFCe, VendasQueNaoFazemUmaNotaValidaParamComMensagem) {
    struct Caso {
        const char *modulo;
        qint64 pedido;
        const char *ajuste;
        const char *preparo;
        const char *mensagem;
    };
    // The cases run in order on one database and their preparation statements are not undone, so
    // each alters a different module's payments. The discount limit follows from every item
    // keeping one cent: four items worth 42,00 allow at most 41,96, and 41,97 is refused.
    const Caso casos[] = {
        {"PDV", 1, "abc", nullptr, "não é um número"},
        {"PDV", 1, "41,97", nullptr, "é maior do que os itens"},
        {"MESA", 2, "0", "delete from mesas_recebimento", "não tem pagamento"},
        {"COMANDA", 4, "0", "update comanda_recebimento set recebido = 10", "não cobrem o total"},
    };
    for (const auto &c : casos) {
        if (c.preparo) banco.executar(QString::fromLatin1(c.preparo));
        TNFe nfe;
        try {
            Montar_Documento_NFCe(nfe, venda(c.modulo, c.pedido, c.ajuste));
            // Reached only when the note was built without an exception, which counts as a failure
            // here.
            ADD_FAILURE() << c.mensagem;
        } catch (const ErroDocumentoNFCe &e) {
            EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(c.mensagem))) << e.mensagem().toStdString();
        }
    }
    // The first item keeps one cent of its 12,00 and the next one takes the rest.
    banco.executar(QStringLiteral("update pdv_recebimento set recebido = 100"));
    TNFe nfe;
    // The discount of 15,00 exceeds the first item, so it splits into 11,99 and 3,01, and the note
    // totals 42 - 15 = 27.
    Montar_Documento_NFCe(nfe, venda("PDV", 1, "15,00"));
    EXPECT_EQ(nfe.Det.GetItem(0).Prod.vDesc, C("11,99"));
    EXPECT_EQ(nfe.Det.GetItem(1).Prod.vDesc, C("3,01"));
    EXPECT_EQ(nfe.Total.ICMSTot.vNF, C("27"));
}

} // namespace
