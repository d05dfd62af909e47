// The supplier NF-e import below the screen: the walk's rows (groups, items, ids, with and
// without namespace), the invoice built from them (instalments, matched and unmatched items,
// header, totals, authorisation) and the files it must refuse.
#include "../apoio_pessoas.h"

#include "people_purchases/importar_xml_compra.h"
#include "shell/comum/catalogo_ini.h"

#include <QRegularExpression>

namespace {

// The path starts from the source directory macro, so the sample files are found whatever the
// working directory of the test run is.
QString fixture(const char *nome) {
    return QStringLiteral(VELKARO_SOURCE_DIR "/tests/people_purchases/nf_compra_xml/") + QLatin1String(nome);
}

QByteArray conteudo(const char *nome) {
    QFile f(fixture(nome));
    // EXPECT and not ASSERT, because an ASSERT returns without a value and so cannot be used in a
    // function that returns one. If the file does not open, the failure is recorded and an empty
    // array goes back to the caller.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome;
    return f.readAll();
}

// The same document with every element under the "nfe:" prefix instead of the default namespace.
QByteArray comPrefixo(QByteArray xml) {
    // Both edits are needed together: the first binds the namespace to the prefix instead of
    // making it the default, the second puts the prefix on the tags, so "</ide>" becomes
    // "</nfe:ide>". The pattern wants a letter after "<" or "</", which leaves "<?xml" alone.
    QString t = QString::fromUtf8(xml);
    t.replace(QStringLiteral("xmlns=\""), QStringLiteral("xmlns:nfe=\""));
    t.replace(QRegularExpression(QStringLiteral("<(/?)([A-Za-z])")), QStringLiteral("<\\1nfe:\\2"));
    return t.toUtf8();
}

// The occurrence counts from 1 and goes down only on rows whose field name matches, because &&
// skips the decrement otherwise. With "IE" and 2, the first IE row brings it to 1 and the second
// to 0, which is returned. The pointer is into the caller's vector and lasts as long as that
// vector is unchanged; fewer matches give null.
const TLinhaXml *achar(const std::vector<TLinhaXml> &linhas, const QString &campo, int ocorrencia = 1) {
    for (const TLinhaXml &l : linhas)
        if (l.campo == campo && --ocorrencia == 0) return &l;
    return nullptr;
}

// Montar_Nota_Compra receives just the rows but matches the items against the product register, so
// these tests need the database of the base class and register their products before calling it.
class ImportarXmlCompra : public PessoasTeste {
protected:
    // The product code is the number padded with zeros to six digits: 2 is stored as '000002',
    // which is the text the tests expect in column 0 of a matched item.
    void produto(int cd, const QString &nome, const QString &codigosFornecedor) {
        // The name and the supplier codes go in last and in a single call, so the "%2" inside a
        // code such as P%2 is stored as written and not taken for a placeholder. The texts are not
        // escaped for SQL, so they must hold no single quote.
        executar(QStringLiteral("insert into produtos (codigo, cd_produto, nome, codigo_fornecedores, tipo) values ('%1', %2, '%3', '%4', "
                                "'Produto')")
                     .arg(QStringLiteral("%1").arg(cd, 6, 10, QLatin1Char('0')))
                     .arg(cd)
                     .arg(nome, codigosFornecedor));
    }
};

TEST_F(ImportarXmlCompra, CaminhadaDaGruposItensEOrdemComESemNamespace) {
    // Both passes are held to the same table, which means that fields, groups and tree labels
    // carry the local name, without "nfe:".
    for (const bool prefixo : {false, true}) {
        SCOPED_TRACE(prefixo ? "prefixo nfe:" : "namespace padrão");
        QByteArray xml = conteudo("nfe_autorizada_um_item.xml");
        if (prefixo) xml = comPrefixo(xml);
        const TLeituraXml r = Ler_Xml_Compra_Bytes(xml);
        ASSERT_TRUE(r.ok()) << r.erro.toStdString();
        // Ids run from 1 without gaps in document order, so the row at index i has id i + 1.
        for (size_t i = 0; i < r.linhas.size(); ++i) ASSERT_EQ(r.linhas[i].id, static_cast<int>(i) + 1);

        // The occurrence is counted over the whole document, not within the group. Item 0 marks a
        // row outside the items.
        struct Caso {
            const char *campo;
            int ocorrencia;
            const char *grupo;
            int item;
            const char *valor;
        };
        // The group is the last one opened before the field, not its parent element: infAdProd
        // comes after the taxes and so still shows COFINSOutr, and the issuer's IE shows
        // enderEmit. The item number does go back to 0 after the items, as the second vProd, the
        // one in ICMSTot, shows.
        const Caso casos[] = {
            {"natOp", 1, "ide", 0, "VENDA DE MERCADORIA"},
            {"dhSaiEnt", 1, "ide", 0, "2026-12-02T14:00:00-03:00"},
            {"CNPJ", 1, "emit", 0, "11222333000181"},
            {"xNome", 1, "emit", 0, "LATICINIOS DOURO LTDA"},  // single quote removed
            {"CEP", 1, "enderEmit", 0, "13010000"},
            {"IE", 1, "enderEmit", 0, "244123456119"},         // after the address group
            {"CRT", 1, "enderEmit", 0, "1"},
            {"IE", 2, "enderDest", 0, "244999888111"},
            {"cProd", 1, "prod", 1, "MUS-500"},
            {"vDesc", 1, "prod", 1, "10.00"},
            {"CSOSN", 1, "ICMSSN102", 1, "102"},
            {"infAdProd", 1, "COFINSOutr", 1, "LOTE 2026-11"},
            {"vProd", 2, "ICMSTot", 0, "100.00"},
            {"vNF", 1, "ICMSTot", 0, "98.75"},
            {"modFrete", 1, "transp", 0, "0"},
            {"vPag", 1, "detPag", 0, "98.75"},
            {"infCpl", 1, "infAdic", 0, "PEDIDO 881 - ENTREGA PELA MANHA"},
            {"xMotivo", 1, "infProt", 0, "Autorizado o uso da NF-e"},
        };
        for (const Caso &c : casos) {
            SCOPED_TRACE(c.campo);
            const TLinhaXml *l = achar(r.linhas, QLatin1String(c.campo), c.ocorrencia);
            // ASSERT, since the lines below read through the pointer.
            ASSERT_NE(l, nullptr);
            EXPECT_EQ(l->grupo, QLatin1String(c.grupo));
            EXPECT_EQ(l->item, c.item);
            EXPECT_EQ(l->valor, QString::fromUtf8(c.valor));
        }
        // The tree carries one node per element, text elements as name=value.
        ASSERT_EQ(r.arvore.filhos.size(), 1u);
        EXPECT_EQ(r.arvore.filhos[0].rotulo, QStringLiteral("nfeProc"));
        EXPECT_EQ(r.arvore.filhos[0].filhos[1].rotulo, QStringLiteral("protNFe"));
        // The path is nfeProc, then protNFe as its second child, the group inside that, and its
        // last field. Groups are labelled by name alone, as the two checks above show.
        EXPECT_EQ(r.arvore.filhos[0].filhos[1].filhos[0].filhos.back().rotulo, QStringLiteral("xMotivo=Autorizado o uso da NF-e"));
    }
}

TEST_F(ImportarXmlCompra, NotaAutorizadaComUmItemAssociadoEPagamentoAVista) {
    // A product whose list holds the code in other letters is no match: case counts.
    produto(1, QStringLiteral("QUEIJO ERRADO"), QStringLiteral("mus-500;"));
    // The matching code stands second in the list, so a comparison with the whole text or with its
    // first entry would miss it.
    produto(2, QStringLiteral("MUSSARELA"), QStringLiteral("XX-1;MUS-500;"));
    const TLeituraXml r = Ler_Xml_Compra(fixture("nfe_autorizada_um_item.xml"));
    ASSERT_TRUE(r.ok()) << r.erro.toStdString();
    const TNotaCompraXml n = Montar_Nota_Compra(r.linhas);

    ASSERT_EQ(n.itens.size(), 1u);
    const auto &c = n.itens[0].colunas;
    EXPECT_TRUE(n.itens[0].associado);
    // The code in column 0 is the register's, while the supplier's own code stays in column 3. The
    // unit price is the one before the discount: 4,00 times 25,00 is 100,00, less 10,00 gives the
    // 90,00 of the total.
    const std::array<QString, kColunasItemCompra> esperado = {
        QStringLiteral("000002"), QStringLiteral("MUSSARELA"), QStringLiteral("LOTE 2026-11"), QStringLiteral("MUS-500"),
        QStringLiteral("4,00"),   QStringLiteral("KG"),        QStringLiteral("25,00"),        QStringLiteral("10,00"),
        QStringLiteral("90,00"),  QStringLiteral("0,00"),      QStringLiteral("0,00"),         QStringLiteral("0,00"),
        QStringLiteral("5102"),   QStringLiteral("102")};
    EXPECT_EQ(c, esperado);

    ASSERT_EQ(n.parcelas.size(), 1u);
    EXPECT_EQ(n.parcelas[0].fpagto, QStringLiteral("AVISTA"));
    EXPECT_EQ(n.parcelas[0].valor, Currency::fromCents(9875));
    // A missing due date is an empty optional, not an invalid date.
    EXPECT_FALSE(n.parcelas[0].vencimento.has_value());

    EXPECT_EQ(n.natureza, QStringLiteral("VENDA DE MERCADORIA"));
    EXPECT_EQ(n.numero, QStringLiteral("4567"));
    EXPECT_EQ(n.serie, QStringLiteral("1"));
    EXPECT_EQ(n.data_emissao, QStringLiteral("01/12/2026"));
    // Taken from dhSaiEnt, 2026-12-02T14:00:00-03:00: the time and the offset are dropped and the
    // date is turned into day, month, year.
    EXPECT_EQ(n.data_chegada, QStringLiteral("02/12/2026"));
    EXPECT_EQ(n.observacao, QStringLiteral("PEDIDO 881 - ENTREGA PELA MANHA"));
    EXPECT_EQ(n.fornecedor, QStringLiteral("LATICINIOS DOURO LTDA"));
    EXPECT_EQ(n.frete, Currency::fromCents(550));
    EXPECT_EQ(n.seguro, Currency::fromCents(125));
    EXPECT_EQ(n.desconto, Currency::fromCents(1000));
    EXPECT_EQ(n.outras_despesas, Currency::fromCents(200));
    EXPECT_EQ(n.bc_icms, Currency());
    EXPECT_EQ(n.total_produtos, Currency::fromCents(10000));
    // The amounts of the sample agree with each other: 100.00 - 10.00 + 5.50 + 1.25 + 2.00 =
    // 98.75.
    EXPECT_EQ(n.total_nota, Currency::fromCents(9875));
    EXPECT_TRUE(n.autorizada);

    EXPECT_EQ(n.emitente.nome, QStringLiteral("LATICINIOS DOURO LTDA"));
    EXPECT_EQ(n.emitente.fantasia, QStringLiteral("D OURO"));
    EXPECT_EQ(n.emitente.cnpj, QStringLiteral("11222333000181"));
    EXPECT_EQ(n.emitente.endereco, QStringLiteral("RUA DAS VACAS"));
    EXPECT_EQ(n.emitente.numero, QStringLiteral("120"));
    EXPECT_EQ(n.emitente.bairro, QStringLiteral("CENTRO"));
    EXPECT_EQ(n.emitente.cidade, QStringLiteral("Campinas"));
    EXPECT_EQ(n.emitente.uf, QStringLiteral("SP"));
    EXPECT_EQ(n.emitente.cep, QStringLiteral("13010000"));
    EXPECT_EQ(n.emitente.ie, QStringLiteral("244123456119"));
}

TEST_F(ImportarXmlCompra, SemProtocoloVariosItensDuplicatasECodigosComCuringas) {
    // Decoys first: an unescaped LIKE would take "_" and "%" of the supplier's codes as wildcards.
    produto(5, QStringLiteral("DECOY FIM"), QStringLiteral("ZABC_1;"));
    // As a LIKE pattern, ABC_1 also fits ABCX1, and P%2 also fits PX2 of product 3. The decoy
    // ZABC_1 above fails in another way: it contains "ABC_1;", so a plain substring search would
    // accept it.
    produto(1, QStringLiteral("DECOY SUBLINHADO"), QStringLiteral("ABCX1;"));
    produto(2, QStringLiteral("MOLHO DA CASA"), QStringLiteral("ABC_1;"));
    produto(3, QStringLiteral("DECOY PORCENTO"), QStringLiteral("PX2;"));
    // A longer code that ends alike is another product's code.
    produto(6, QStringLiteral("DECOY FIM 2"), QStringLiteral("XXP%2;"));
    // P%2 follows another entry, so a match has to be recognised after a ";" as well as at the
    // start of the list.
    produto(4, QStringLiteral("AZEITONA"), QStringLiteral("AAA;P%2;"));
    const TLeituraXml r = Ler_Xml_Compra(fixture("nfe_sem_protocolo_tres_itens.xml"));
    ASSERT_TRUE(r.ok()) << r.erro.toStdString();
    const TNotaCompraXml n = Montar_Nota_Compra(r.linhas);

    EXPECT_FALSE(n.autorizada);
    // The instalment without a due date is AVISTA and the two dated ones are OUTROS; together they
    // make 10 + 11 + 10 = 31, the total of the invoice.
    ASSERT_EQ(n.parcelas.size(), 3u);
    EXPECT_EQ(n.parcelas[0].fpagto, QStringLiteral("AVISTA"));
    EXPECT_EQ(n.parcelas[0].valor, Currency::fromUnits(10));
    EXPECT_FALSE(n.parcelas[0].vencimento);
    EXPECT_EQ(n.parcelas[1].fpagto, QStringLiteral("OUTROS"));
    EXPECT_EQ(n.parcelas[1].valor, Currency::fromUnits(11));
    EXPECT_EQ(n.parcelas[1].vencimento, QDate(2027, 1, 10));
    EXPECT_EQ(n.parcelas[2].fpagto, QStringLiteral("OUTROS"));
    EXPECT_EQ(n.parcelas[2].valor, Currency::fromUnits(10));
    EXPECT_EQ(n.parcelas[2].vencimento, QDate(2027, 2, 10));

    ASSERT_EQ(n.itens.size(), 3u);
    // The texts follow the order of the columns, except that columns 9 to 11 are left out here and
    // checked together below.
    struct Caso {
        const char *codigo, *descricao, *inf, *codFornecedor, *qtd, *un, *unit, *desc, *total, *cfop, *cst;
        bool associado;
    };
    // For the second item 10,00 / 0,13 gives 76,92, where the file's own 0,125 would give 80,00.
    // That item has no product, so its code is the supplier's with a dash in front. For the third,
    // 2,00 times 3,50 less 1,00 is 6,00.
    const Caso casos[] = {
        {"000002", "MOLHO DA CASA", "", "ABC_1", "1,50", "UN", "10,00", "0,00", "15,00", "5405", "500", true},
        // 0,125 shows as 0,13 and the unit price is divided by what is shown; CST keeps "000".
        {"-XYZ-9", "FERMENTO BIOLOGICO", "VALIDADE 90 DIAS", "XYZ-9", "0,13", "KG", "76,92", "0,00", "10,00", "5102", "000", false},
        {"000004", "AZEITONA", "", "P%2", "2,00", "PC", "3,50", "1,00", "6,00", "5102", "102", true},
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i + 1);
        const Caso &e = casos[i];
        const auto &c = n.itens[i].colunas;
        EXPECT_EQ(n.itens[i].associado, e.associado);
        EXPECT_EQ(c[0], QLatin1String(e.codigo));
        EXPECT_EQ(c[1], QLatin1String(e.descricao));
        EXPECT_EQ(c[2], QLatin1String(e.inf));
        EXPECT_EQ(c[3], QLatin1String(e.codFornecedor));
        EXPECT_EQ(c[4], QLatin1String(e.qtd));
        EXPECT_EQ(c[5], QLatin1String(e.un));
        EXPECT_EQ(c[6], QLatin1String(e.unit));
        EXPECT_EQ(c[7], QLatin1String(e.desc));
        EXPECT_EQ(c[8], QLatin1String(e.total));
        // Three times "0,00" joined into one text, so a single comparison covers the three
        // columns.
        EXPECT_EQ(c[9] + c[10] + c[11], QStringLiteral("0,000,000,00"));
        EXPECT_EQ(c[12], QLatin1String(e.cfop));
        EXPECT_EQ(c[13], QLatin1String(e.cst));
    }
    EXPECT_EQ(n.itens[1].xProd, QStringLiteral("FERMENTO BIOLOGICO"));
    // The message names the supplier's code from column 3. Column 0 would show it with the added
    // dash, which is not what the operator has to type into the register.
    EXPECT_EQ(Mensagem_Item_Sem_Produto(n.itens[1].xProd, n.itens[1].colunas[3]),
              QStringLiteral("{ FERMENTO BIOLOGICO }\n\nnão está associado com nenhum produto em código de fornecedor no cadastro de "
                             "produtos.\n\nEscreva o código do fornecedor, XYZ-9, seguido de \";\" no campo \"Código fornecedores\" do "
                             "produto em \"Cadastros (1)\" → \"Produtos\", grave o produto e importe o XML de novo."));

    // The totals come from ICMSTot, not from the items.
    EXPECT_EQ(n.total_produtos, Currency::fromUnits(32));
    // The item totals 15,00 + 10,00 + 6,00 also make 31, but the products total of 32 is the sum
    // before the discount of 1,00.
    EXPECT_EQ(n.total_nota, Currency::fromUnits(31));
    EXPECT_EQ(n.bc_icms, Currency::fromUnits(10));
    EXPECT_EQ(n.valor_icms, Currency::fromCents(180));
    EXPECT_EQ(n.data_emissao, QStringLiteral("28/11/2026"));
    EXPECT_EQ(n.data_chegada, QStringLiteral("30/11/2026"));
    EXPECT_EQ(n.serie, QStringLiteral("2"));
    EXPECT_TRUE(n.observacao.isEmpty());
    EXPECT_EQ(n.emitente.ie, QStringLiteral("669111222333"));
    EXPECT_TRUE(n.emitente.fantasia.isEmpty());
}

TEST_F(ImportarXmlCompra, CasosDeixadosEmAbertoNaoQuebram) {
    // Rows built by hand: a quantity shown as 0,00, a duplicate group without nDup, a due date
    // that is no date.
    const std::vector<TLinhaXml> linhas = {
        {QStringLiteral("dVenc"), QStringLiteral("2027-01-10"), 1, QStringLiteral("dup"), 0},
        {QStringLiteral("vDup"), QStringLiteral("5.00"), 2, QStringLiteral("dup"), 0},
        {QStringLiteral("nDup"), QStringLiteral("001"), 3, QStringLiteral("dup"), 0},
        {QStringLiteral("dVenc"), QStringLiteral("2027-02-30"), 4, QStringLiteral("dup"), 0},
        {QStringLiteral("vDup"), QStringLiteral("7.50"), 5, QStringLiteral("dup"), 0},
        {QStringLiteral("cProd"), QStringLiteral("Z"), 6, QStringLiteral("prod"), 1},
        {QStringLiteral("xProd"), QStringLiteral("ZERO"), 7, QStringLiteral("prod"), 1},
        {QStringLiteral("qCom"), QStringLiteral("0.0040"), 8, QStringLiteral("prod"), 1},
        {QStringLiteral("vProd"), QStringLiteral("abc"), 9, QStringLiteral("prod"), 1},
    };
    const TNotaCompraXml n = Montar_Nota_Compra(linhas);
    // The dVenc and vDup of 5.00 that come before the first nDup give no instalment; the one that
    // nDup 001 belongs to remains, with 7.50.
    ASSERT_EQ(n.parcelas.size(), 1u);
    EXPECT_EQ(n.parcelas[0].valor, Currency::fromCents(750));
    // 30 February does not exist, so the date is dropped but the instalment and its value are
    // kept.
    EXPECT_FALSE(n.parcelas[0].vencimento);
    ASSERT_EQ(n.itens.size(), 1u);
    EXPECT_EQ(n.itens[0].colunas[4], QStringLiteral("0,00"));
    // The unit price is divided by the quantity as shown, and 0.0040 shows as 0,00. The division
    // by zero must be avoided and the price come out as 0,00.
    EXPECT_EQ(n.itens[0].colunas[6], QStringLiteral("0,00"));
    // A value that is not a number, here "abc", counts as zero.
    EXPECT_EQ(n.itens[0].colunas[8], QStringLiteral("0,00"));
    EXPECT_FALSE(n.autorizada);
    // Without a vNF row the total stays empty, which is different from a total of zero.
    EXPECT_FALSE(n.total_nota.has_value());
}

TEST_F(ImportarXmlCompra, ArquivosRuinsDaoMotivoESemLinhas) {
    const QByteArray nfe = conteudo("nfe_autorizada_um_item.xml");
    QByteArray enorme = "<?xml version=\"1.0\"?><nfeProc><NFe><infNFe><ide><nNF>1</nNF></ide><infAdic><infCpl>";
    // The document around this text is well formed and has an nNF, so the length of the one field
    // is what gets it refused.
    enorme += QByteArray(12 * 1024 * 1024, 'A');
    enorme += "</infCpl></infAdic></infNFe></NFe></nfeProc>";
    struct Caso {
        const char *nome;
        QByteArray bytes;
        const char *inicio;
    };
    // The entity case grows in steps of ten: a is 10 characters, b is 100 and c is 1000. Its
    // expected text stops where the two kinds of message part, so either refusal passes.
    const Caso casos[] = {
        {"texto", "isto não é xml, é uma lista de compras\n", "O arquivo não é um XML válido."},
        {"vazio", "", "O arquivo não é um XML válido."},
        {"html", "<html><body><p>nota</p></body></html>", "O arquivo não é um XML de NF-e."},
        {"NFe sem dados", "<NFe><outra>1</outra></NFe>", "O arquivo não é um XML de NF-e."},
        {"truncado", nfe.left(nfe.size() / 2), "O arquivo não é um XML válido."},
        {"texto enorme", enorme, "O arquivo não é um XML de NF-e: o campo infCpl é grande demais."},
        {"entidades", "<?xml version=\"1.0\"?><!DOCTYPE NFe [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><NFe><ide><nNF>&c;</nNF></ide></NFe>",
         "O arquivo não é um"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const TLeituraXml r = Ler_Xml_Compra_Bytes(c.bytes);
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.erro.startsWith(QString::fromUtf8(c.inicio))) << r.erro.left(300).toStdString();
        // The truncated file begins as a good NF-e, so rows may be read before the error shows up;
        // a refused file must still hand none of them over.
        EXPECT_TRUE(r.linhas.empty());
    }
    // A file that cannot be opened, and one beyond the size any NF-e has.
    EXPECT_TRUE(Ler_Xml_Compra(pasta().arquivo(QStringLiteral("nao_existe.xml"))).erro.startsWith(QStringLiteral("Não foi possível abrir o arquivo.")));
    const QString grande = pasta().arquivo(QStringLiteral("grande.xml"));
    {
        // The block closes the file before it is read. Resizing gives it a length one byte over
        // the limit without building that much data in memory.
        QFile f(grande);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(kTamanhoMaximoXmlCompra + 1));
    }
    // The file holds no XML at all, so getting the size message rather than the one for invalid
    // XML shows that the size is checked first.
    EXPECT_EQ(Ler_Xml_Compra(grande).erro, QStringLiteral("O arquivo é grande demais para um XML de NF-e."));
}

TEST_F(ImportarXmlCompra, MensagemDeItemSemProdutoSegueAChaveDoIni) {
    EXPECT_TRUE(Exibir_Mensagem_Item_Xml());  // default "1"
    // Just "1" turns the message on; another word such as "SIM" counts as off. The answer has to
    // follow each write, so a value kept from the first call would fail here.
    for (const auto &[valor, exibe] : {std::pair{"0", false}, {"1", true}, {"SIM", false}}) {
        SCOPED_TRACE(valor);
        ASSERT_TRUE(Gravar_Ini(Ini_Configuracoes(), kIni_op_exibir_msg_xml, QLatin1String(valor)));
        EXPECT_EQ(Exibir_Mensagem_Item_Xml(), exibe);
    }
}

} // namespace
