/*
 * Sells through a test database and issues the sale to an emulated SAT device, then checks what
 * came out of it: the message sent, the stored CF-e file, the sale row and the printed receipt.
 * The fixture seeds the registers, and its helpers insert a sale, its items and its payments for
 * whichever module a table of SQL templates describes. Inserting the sale also selects the module
 * in shared issuing state, so it comes before emitir. Some tests stop earlier and inspect the CF-e
 * object that Montar_Venda_SAT fills, and the last one checks only the arithmetic of an item's
 * value.
 */
#include "apoio_sat.h"

#include "fiscal_issuing/arquivo_documento.h"

#include "sat/cfe/cfe.h"
#include "support/banco_teste.h"
#include "shell/comum/funcoes.h"
#include "support/dialogos_teste.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace apoio_emissao;
using namespace apoio_sat;

namespace {

// Holds what differs between the sale modules, so one test body can run over several table
// layouts. The placeholder numbers are a contract with the fixture helpers, which fill them by
// position: a new template must keep the same numbering even where its column names differ.
struct TModuloTeste {
    const char *modulo;
    const char *venda;       // insert of the sale row, %1 the order id
    const char *item;        // insert of one item: %1 order, %2 cd_desc, %3 code, %4 name, %5 quantity, %6 price
    const char *pagamento;   // insert of one payment: %1 order, %2 cd_desc, %3 word, %4 card, %5 valor, %6 recebido
    // Together with chave, tells linha and xmlDaVenda where to read the sale row back. The key
    // column is not the same everywhere: the delivery table uses cd_entrega where the others use
    // cd_pedido.
    const char *tabela;
    const char *chave;
};

// The order of the entries matters. Tests pick index 0 for MESA and 1 for PDV, and the approximate
// tax test pairs the four entries by index with its own arrays. The item templates store a total
// of 0, so a test that depends on the stored total has to update it after inserting.
const TModuloTeste kModulos[] = {
    {"MESA", "insert into mesas (cd_pedido, mesa, status) values (%1, 5, 'CONTA')",
     "insert into mesas_descricao (cd_pedido, cd_desc, codigo, nome, qtd, unitario, total) values (%1, %2, '%3', '%4', %5, %6, 0)",
     "insert into mesas_recebimento (cd_pedido, cd_desc, fpagto, bandeira, valor, recebido) values (%1, %2, '%3', '%4', %5, %6)",
     "mesas", "cd_pedido"},
    {"PDV", "insert into pdv (cd_pedido) values (%1)",
     "insert into pdv_descricao (cd_pedido, cd_desc, codigo, descricao, quantidade, unitario, total) values (%1, %2, '%3', '%4', %5, %6, 0)",
     "insert into pdv_recebimento (cd_pedido, cd_desc, fpagto, bandeira, valor, recebido) values (%1, %2, '%3', '%4', %5, %6)",
     "pdv", "cd_pedido"},
    {"COMANDA", "insert into comanda (cd_pedido) values (%1)",
     "insert into comanda_descricao (cd_pedido, cd_desc, codigo, descricao, quantidade, unitario, total) values (%1, %2, '%3', '%4', %5, %6, 0)",
     "insert into comanda_recebimento (cd_pedido, cd_desc, fpagto, bandeira, valor, recebido) values (%1, %2, '%3', '%4', %5, %6)",
     "comanda", "cd_pedido"},
    {"DELIVERY", "insert into pedidos (cd_entrega, status) values (%1, '1 - PRODUCAO')",
     "insert into pedidos_descricao (cd_entrega, cd_desc, codigo, nome, quantidade, unitario, total) values (%1, %2, '%3', '%4', %5, %6, 0)",
     "insert into pedidos_recebimento (cd_entrega, cd_desc, fpagto, bandeira, valor, recebido) values (%1, %2, '%3', '%4', %5, %6)",
     "pedidos", "cd_entrega"},
};

// GoogleTest builds a new fixture object for each test, so the database member, the SAT
// environment and the key counter start afresh every time, while what is reached through functions
// such as Emissao() lives outside the fixture. Member order counts too: banco is declared before
// a, so it is built first and destroyed last.
class EmissaoSAT : public ::testing::Test {
protected:
    BancoTeste banco;
    // Created in SetUp rather than with the fixture, because it has to come after the schema step.
    // It stays null if an earlier assertion stops SetUp, and the reset in TearDown accepts that.
    std::unique_ptr<AmbienteSAT> a;
    // Last cd_desc handed out, shared by items and payments. It is incremented before use, so the
    // first row of a test gets 1001, and it never goes back between sales of the same test. Items
    // inserted one after another therefore have consecutive keys, which the approximate tax test
    // relies on.
    int chaveItem = 1000;

    void SetUp() override {
        // The printing tests wait for PDFs from this queue, so a queue that is not active fails
        // the test here with its own error text instead of as a missing receipt later on. A failed
        // assertion in SetUp also keeps the test body from running.
        ASSERT_TRUE(CupsTeste::instancia().ativo()) << CupsTeste::instancia().erro().toStdString();
        ASSERT_TRUE(Criar_Campos_Novos(TContextoUpgrade{QStringLiteral("caixa1"), {}, {}}).falhas.isEmpty());
        a = std::make_unique<AmbienteSAT>();
        ASSERT_TRUE(a->pronto);
        // Product 10 is well formed, while 20 is irregular on purpose: an NCM of seven digits, a
        // CST of letters, a dotted CFOP and a tributo without digits, so the item rules have
        // something to correct. The two cards differ in tipo, which decides the payment code of a
        // CARTÃO payment. The senha of 42 is the number expected in the counter sale's message.
        const char *sql[] = {
            "insert into produtos (codigo, nome, tipo, ncm, cst, cfop, unidade, tributo) values ('10', 'ESFIHA', 'Produto', '21069090', '060', '5405', 'UN', 'T118,00')",
            "insert into produtos (codigo, nome, tipo, ncm, cst, cfop, unidade, tributo) values ('20', 'QUEIJO', 'Produto', '0406901', 'ABC', '5.102', 'KG', 'F')",
            "insert into cadastro_cartoes (cd_desc, administradora, tipo) values (1, 'VISA', 1)",
            "insert into cadastro_cartoes (cd_desc, administradora, tipo) values (2, 'MASTER', 0)",
            "update parametros set senha = 42",
        };
        for (const char *q : sql) banco.executar(QString::fromUtf8(q));
        dialogosTeste().limpar();
    }
    void TearDown() override { a.reset(); }

    // Call it before emitir: besides inserting the row, it sets the module in the shared Emissao()
    // state. The last call wins, so a test that mixes modules has to issue each sale before
    // inserting one of another module.
    void venda(const TModuloTeste &m, qint64 pedido) {
        banco.executar(QString::fromLatin1(m.venda).arg(pedido));
        Emissao().Modulo_Venda = QString::fromLatin1(m.modulo);
    }
    // Quantity and price go into the SQL as bare numbers, so they take a decimal point ("0.335"),
    // unlike the money texts with a comma used elsewhere in these tests. The last arg call fills
    // its four markers in one pass, so a percent sign in a name is not taken for a placeholder.
    void item(const TModuloTeste &m, qint64 pedido, const char *codigo, const char *nome, const char *qtd, const char *preco) {
        banco.executar(QString::fromLatin1(m.item)
                           .arg(pedido)
                           .arg(++chaveItem)
                           .arg(QLatin1String(codigo), QString::fromUtf8(nome), QLatin1String(qtd), QLatin1String(preco)));
    }
    // valor is the part of the sale this payment settles and recebido is what the customer handed
    // over. They differ when there is change: 12 settled with 20 received leaves 8, and the
    // message then states 20.00 as the payment.
    void pagamento(const TModuloTeste &m, qint64 pedido, const char *palavra, const char *cartao, const char *valor,
                   const char *recebido) {
        banco.executar(QString::fromLatin1(m.pagamento)
                           .arg(pedido)
                           .arg(++chaveItem)
                           .arg(QString::fromUtf8(palavra), QLatin1String(cartao), QLatin1String(valor), QLatin1String(recebido)));
    }
    // Returns the column as text. Comparing the result with QString() passes for a null and for an
    // empty string alike, since Qt treats the two as equal; that is how the tests check that no
    // number was stored.
    QString linha(const TModuloTeste &m, qint64 pedido, const char *coluna) {
        return banco.valor(QStringLiteral("select %1 from %2 where %3 = %4")
                               .arg(QLatin1String(coluna), QLatin1String(m.tabela), QLatin1String(m.chave))
                               .arg(pedido));
    }
    // Reads the stored XML as raw bytes, so that it can be compared with the file without any text
    // conversion. A missing row and a null column both give an empty array; the row check comes
    // first so that no field is read from an empty result.
    QByteArray xmlDaVenda(const TModuloTeste &m, qint64 pedido) {
        auto q = Abrir_Consulta(QStringLiteral("select xml from %1 where %2 = %3").arg(QLatin1String(m.tabela), QLatin1String(m.chave)).arg(pedido));
        return q->IsEmpty() || q->Fields(0).IsNull() ? QByteArray() : q->Fields(0).AsBytes();
    }
};

// The counter sale's message as the device receives it, tag by tag (the writer trims texts and
// leaves out a zero approximate tax of an item).
const char *const kMensagemPDV = R"(<?xml version="1.0" encoding="UTF-8"?><CFe>
   <infCFe versaoDadosEnt="0.07">
      <ide>
         <CNPJ>11111111111111</CNPJ>
         <signAC>SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT</signAC>
         <numeroCaixa>001</numeroCaixa>
      </ide>
      <emit>
         <CNPJ>61099008000141</CNPJ>
         <IE>111111111111</IE>
         <indRatISSQN>S</indRatISSQN>
      </emit>
      <dest>
         <CPF>52998224725</CPF>
         <xNome>AO CONSUMIDOR</xNome>
      </dest>
      <det nItem="1">
         <prod>
            <cProd>10</cProd>
            <xProd>ESFIHA</xProd>
            <NCM>21069090</NCM>
            <CFOP>5405</CFOP>
            <uCom>UN</uCom>
            <qCom>2.0000</qCom>
            <vUnCom>5.50</vUnCom>
            <indRegra>A</indRegra>
            <obsFiscoDet xCampoDet="campo">
               <xTextoDet>999999999</xTextoDet>
            </obsFiscoDet>
         </prod>
         <imposto>
            <ICMS>
               <ICMS40>
                  <Orig>0</Orig>
                  <CST>60</CST>
               </ICMS40>
            </ICMS>
            <PIS>
               <PISAliq>
                  <CST>01</CST>
                  <vBC>0.00</vBC>
                  <pPIS>0.0000</pPIS>
               </PISAliq>
            </PIS>
            <COFINS>
               <COFINSAliq>
                  <CST>01</CST>
                  <vBC>0.00</vBC>
                  <pCOFINS>0.0000</pCOFINS>
               </COFINSAliq>
            </COFINS>
         </imposto>
      </det>
      <total>
         <DescAcrEntr>
            <vAcresSubtot>1.00</vAcresSubtot>
         </DescAcrEntr>
         <vCFeLei12741>0.00</vCFeLei12741>
      </total>
      <pgto>
         <MP>
            <cMP>01</cMP>
            <vMP>20.00</vMP>
         </MP>
      </pgto>
      <infAdic>
         <infCpl>*** SENHA # 42 # ***</infCpl>
      </infAdic>
   </infCFe>
</CFe>
)";

// Compares the whole message as text, so a changed tag, order or indentation fails it. The
// figures: 2 x 5,50 makes 11,00 and the payment settles 12,00, so 1,00 appears as vAcresSubtot,
// while vMP carries the 20,00 received. The number 42 in infCpl comes from the senha seeded in
// SetUp, with the counter password setting turned on.
TEST_F(EmissaoSAT, MensagemDaVendaDeBalcaoCompletaComoODispositivoRecebe) {
    Ini(kIni_ARREDONDAR_TOTAL_CUPOM, QStringLiteral("SIM"));
    Ini(kIni_IMPRIMIR_SENHA_BALCAO, QStringLiteral("1"));
    a->consumidor.documento = QStringLiteral("52998224725");
    const TModuloTeste &m = kModulos[1];
    venda(m, 7);
    item(m, 7, "10", "ESFIHA", "2", "5.5");
    pagamento(m, 7, "DINHEIRO", "", "12", "20");
    // emitir returns the error text, so an empty string means success. The second argument is the
    // change as the operator sees it, with a comma: 20 received less 12 settled.
    EXPECT_EQ(a->emitir(7, QStringLiteral("8,00")), QString());
    EXPECT_EQ(Mensagem().toStdString(), std::string(kMensagemPDV));
}

// Each module reads its own tables and updates its own sale row; the device's answer 6000 leaves
// the CF-e in the fiscal tree and in the row.
TEST_F(EmissaoSAT, CadaModuloGuardaArquivoELinhaDaVenda) {
    // Counts the CF-e issued so far. It is read before the increment to form the order id (300 to
    // 303) and after it as the expected device number (1 to 4). The numbering runs on across the
    // modules because they share one emulator within the test.
    int numero = 0;
    for (const TModuloTeste &m : kModulos) {
        SCOPED_TRACE(m.modulo);
        const qint64 pedido = 300 + numero;
        venda(m, pedido);
        item(m, pedido, "10", "ESFIHA", "3", "10");
        pagamento(m, pedido, "DINHEIRO", "", "30", "30");
        EXPECT_EQ(a->emitir(pedido), QString());
        ++numero;
        EXPECT_TRUE(Emissao().Sat_Emitido);
        // The device number is padded to six digits, so the first sale's file is
        // CFe_SAT_000001.xml.
        const QString nome = QStringLiteral("AUTORIZADOS/CFe_SAT_%1.xml").arg(numero, 6, 10, QLatin1Char('0'));
        const QString arquivo = Arquivo(QStringLiteral("NFe_NFC-e/VelkaroFood/") + nome);
        ASSERT_FALSE(arquivo.isEmpty()) << nome.toStdString();
        EXPECT_TRUE(arquivo.contains(QStringLiteral("<vCFe>30.00</vCFe>"))) << arquivo.toStdString();
        EXPECT_EQ(linha(m, pedido, "nfce"), QString::number(numero));
        // The sale row and the file must hold the same document, not merely the same number.
        EXPECT_EQ(QString::fromUtf8(xmlDaVenda(m, pedido)), arquivo);
        const QString msg = Mensagem();
        EXPECT_EQ(Valores(msg, QStringLiteral("xProd")), QStringList{QStringLiteral("ESFIHA")});
        EXPECT_EQ(Valores(msg, QStringLiteral("qCom")), QStringList{QStringLiteral("3.0000")});
        // 3 x 10 equals the 30 paid, so neither a discount nor an addition on the subtotal may
        // appear.
        EXPECT_FALSE(msg.contains(QStringLiteral("DescAcrEntr")));
    }
}

// A SAT whose numbers come again (another device, or one replaced) never replaces the CF-e stored
// under a number: the second is kept beside it, its access key in the name, logged, and is the one
// its sale row holds. The same document written again lands on its own file.
TEST_F(EmissaoSAT, NumeroQueVoltaGuardaOSegundoCFeAoLadoDoPrimeiro) {
    const TModuloTeste &m = kModulos[1];
    QStringList log;
    // Collects the log lines so the test can later require that the file kept beside the first is
    // reported, by name and exactly once.
    a->sat.OnGravarLog = [&](const QString &l, bool &) { log << l; };
    venda(m, 61);
    item(m, 61, "10", "ESFIHA", "1", "42");
    pagamento(m, 61, "DINHEIRO", "", "42", "42");
    ASSERT_EQ(a->emitir(61), QString());
    const QString pasta = Caminho_Programa(QStringLiteral("NFe_NFC-e/VelkaroFood/AUTORIZADOS"));
    const QString primeiro = Arquivo(QStringLiteral("NFe_NFC-e/VelkaroFood/AUTORIZADOS/CFe_SAT_000001.xml"));
    ASSERT_TRUE(primeiro.contains(QStringLiteral("<vCFe>42.00</vCFe>"))) << primeiro.toStdString();

    // Another device, numbering from 1 as well.
    QTemporaryDir outro;
    // Points the same manager at an emulator in an empty folder. Its numbering starts again, which
    // makes the next sale come back as number 1 and collide with the file already stored.
    ASSERT_TRUE(sat_teste::Preparar_Emulador(a->sat, outro.path(), Pasta_Programa()));
    {
        // Opened in append mode so the configuration just prepared is kept and only the serial
        // number is added. The enclosing block matters: leaving it closes the file and flushes the
        // line before the next sale uses the emulator.
        QFile cfg(outro.filePath(QStringLiteral("emulador.cfg")));
        ASSERT_TRUE(cfg.open(QIODevice::Append));
        cfg.write("numero_serie=900004020\n");
    }
    venda(m, 62);
    item(m, 62, "10", "ESFIHA", "1", "26.25");
    pagamento(m, 62, "DINHEIRO", "", "26.25", "26.25");
    ASSERT_EQ(a->emitir(62), QString());
    EXPECT_EQ(linha(m, 62, "nfce"), QStringLiteral("1"));

    // The first document has to keep its name and its content; the second one must not touch it.
    EXPECT_EQ(Arquivo(QStringLiteral("NFe_NFC-e/VelkaroFood/AUTORIZADOS/CFe_SAT_000001.xml")), primeiro);
    const QByteArray segundo = xmlDaVenda(m, 62);
    const QString chave = Chave_Acesso_Do_Xml(segundo);
    ASSERT_EQ(chave.size(), 44) << segundo.toStdString();
    // Characters 23 to 31 of the 44-digit access key hold the device's serial number. Finding the
    // appended serial there proves that the second CF-e really came from the other device.
    EXPECT_EQ(chave.mid(22, 9), QStringLiteral("900004020"));
    const QString nomeAoLado = QStringLiteral("CFe_SAT_000001_%1.xml").arg(chave);
    QFile f(pasta + QLatin1Char('/') + nomeAoLado);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << nomeAoLado.toStdString();
    EXPECT_EQ(f.readAll(), segundo);
    EXPECT_TRUE(segundo.contains("<vCFe>26.25</vCFe>"));
    EXPECT_EQ(xmlDaVenda(m, 61), primeiro.toUtf8());
    // Exactly one log line may name the new file, and the folder must end up with just the two
    // documents.
    EXPECT_EQ(log.filter(nomeAoLado).size(), 1) << log.join('\n').toStdString();
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files).size(), 2) << QDir(pasta).entryList(QDir::Files).join(' ').toStdString();

    // Written again, each document is found where it is, and nothing is added.
    EXPECT_EQ(Gravar_Documento_Fiscal(pasta, QStringLiteral("CFe_SAT_000001"), primeiro.toUtf8()).caminho,
              pasta + QStringLiteral("/CFe_SAT_000001.xml"));
    // Writing the second document again under the plain name leads back to the file with the key
    // in its name. aoLado is true here as well, so it tells where the document lives, not that a
    // file was created by this call.
    const TArquivoDocumento denovo = Gravar_Documento_Fiscal(pasta, QStringLiteral("CFe_SAT_000001"), segundo);
    EXPECT_EQ(denovo.caminho, pasta + QLatin1Char('/') + nomeAoLado);
    EXPECT_TRUE(denovo.aoLado);
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files).size(), 2);
}

TEST_F(EmissaoSAT, ExtratoImpressoNaFilaComoPdf) {
    const TModuloTeste &m = kModulos[0];
    venda(m, 11);
    item(m, 11, "10", "ESFIHA", "1", "12.5");
    pagamento(m, 11, "PIX", "", "12.5", "12.5");
    // The list is taken before issuing. Taken afterwards, it could already contain the new
    // receipt, and the wait below would find nothing new.
    const QStringList antes = CupsTeste::instancia().pdfs();
    EXPECT_EQ(a->emitir(11), QString());
    const QString pdf = CupsTeste::instancia().aguardarNovoPdf(antes);
    ASSERT_FALSE(pdf.isEmpty());
    const QString texto = Texto_Do_Pdf(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("ESFIHA"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("12,50"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Sistema VelkaroFood"))) << texto.toStdString();
}

// The manager as the start-up sets it from the store's settings, over the device stand-in: a
// store in production prints its receipts without the test notice and with the CF-e's own
// number; one in homologation with the notice and the number 000000.
TEST_F(EmissaoSAT, ExtratoSegueOAmbienteDaLoja) {
    struct Caso {
        const char *ambiente;
        QStringList tem, naoTem;
    };
    // The cases depend on their order. The first sale takes device number 1, so the second would
    // be 2; in homologation the receipt must show 000000 instead, which is why 000002 is listed as
    // forbidden there. The CNPJ is set with punctuation below and expected as digits only.
    const Caso casos[] = {
        {"0", {QStringLiteral("EXTRATO N° 000001 do"), QStringLiteral("CNPJ:11222333000181")},
         {QStringLiteral("TESTE"), QStringLiteral("EXTRATO N° 000000")}},
        {"1", {QStringLiteral("EXTRATO N° 000000 do"), QStringLiteral("=TESTE=")}, {QStringLiteral("000002")}},
    };
    const TModuloTeste &m = kModulos[0];
    Ini(kIni_SAT_DLL, QStringLiteral(SAT_EMULADOR));
    Ini(kIni_SAT_MODELO, QString::number(satDinamico_cdecl));
    Ini(kIni_SAT_CODIGO_ATIVACAO, QString::fromLatin1(sat_teste::kCodigoAtivacao));
    Ini(kIni_SAT_ASSINATURA, QStringLiteral("SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT"));
    Variaveis().empresa.var_empresa_CNPJ = QStringLiteral("11.222.333/0001-81");
    qint64 pedido = 40;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ambiente);
        Ini(kIni_AMBIENTE, QString::fromLatin1(c.ambiente));
        // Has to run again after each change of the ambiente setting, since this call carries the
        // settings over to the SAT manager. It comes before emitir so the receipt follows the
        // current case.
        Ajustar_SAT(Ini_Configuracoes(), Variaveis().empresa, a->sat);
        venda(m, pedido);
        item(m, pedido, "10", "ESFIHA", "1", "12.5");
        pagamento(m, pedido, "DINHEIRO", "", "12.5", "12.5");
        const QStringList antes = CupsTeste::instancia().pdfs();
        ASSERT_EQ(a->emitir(pedido), QString());
        const QString pdf = CupsTeste::instancia().aguardarNovoPdf(antes);
        ASSERT_FALSE(pdf.isEmpty());
        // simplified() turns line breaks and runs of spaces into single spaces, so an expected
        // phrase is still found when the PDF text splits it.
        const QString texto = Texto_Do_Pdf(pdf).simplified();
        for (const QString &t : c.tem) EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
        for (const QString &t : c.naoTem) EXPECT_FALSE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
        ++pedido;
    }
}

TEST_F(EmissaoSAT, RecusaDoDispositivoNaoGuardaNada) {
    const TModuloTeste &m = kModulos[0];
    venda(m, 12);
    item(m, 12, "10", "ESFIHA", "1", "10");
    pagamento(m, 12, "DINHEIRO", "", "10", "10");
    // Tells the emulator to refuse the sale. What follows checks each place a success would have
    // written to: the issued flag, the AUTORIZADOS folder, the nfce number and the XML in the row.
    a->controle("recusar=1");
    const QString erro = a->emitir(12);
    EXPECT_TRUE(erro.contains(QStringLiteral("CF-e SAT NÃO EMITIDO"))) << erro.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("6099"))) << erro.toStdString();
    EXPECT_FALSE(Emissao().Sat_Emitido);
    EXPECT_TRUE(Arquivos(QStringLiteral("AUTORIZADOS")).isEmpty());
    EXPECT_EQ(linha(m, 12, "nfce"), QString());
    EXPECT_TRUE(xmlDaVenda(m, 12).isEmpty());
    // The message was built and handed over all the same.
    EXPECT_TRUE(Mensagem().contains(QStringLiteral("<xProd>ESFIHA</xProd>")));
}

// The device writes its replies in UTF-8: the operator reads its message as it was written, never
// the raw reply line.
TEST_F(EmissaoSAT, RecusaDoDispositivoChegaLegivelAoOperador) {
    const TModuloTeste &m = kModulos[0];
    venda(m, 15);
    item(m, 15, "10", "ESFIHA", "1", "10");
    pagamento(m, 15, "DINHEIRO", "", "10", "10");
    // Hands the device a wrong activation code, which it answers with 6001. The full text is
    // compared because a badly decoded accent or a leftover piece of the raw reply would slip past
    // a partial match.
    a->sat.OnGetcodigoDeAtivacao = [](QByteArray &c) { c = "00000000"; };
    EXPECT_EQ(a->emitir(15), QStringLiteral("CF-e SAT NÃO EMITIDO. O SAT respondeu 6001: Emulador SAT: código de ativação inválido"));
    EXPECT_EQ(linha(m, 15, "nfce"), QString());
}

// A library picked on the settings screen while another is loaded is the one the next sale uses.
TEST_F(EmissaoSAT, BibliotecaTrocadaValeNaVendaSeguinte) {
    // Looks for the path in the process's own memory map, which on Linux lists the shared
    // libraries loaded at that moment. If the map cannot be opened the result is false, the same
    // as for a library that is not loaded.
    auto carregada = [](const QString &caminho) {
        QFile mapas(QStringLiteral("/proc/self/maps"));
        return mapas.open(QIODevice::ReadOnly) && mapas.readAll().contains(QFile::encodeName(caminho));
    };
    const TModuloTeste &m = kModulos[0];
    for (qint64 pedido : {16, 17, 18}) {
        venda(m, pedido);
        item(m, pedido, "10", "ESFIHA", "1", "10");
        pagamento(m, pedido, "DINHEIRO", "", "10", "10");
    }
    ASSERT_EQ(a->emitir(16), QString());

    // The store's own library (here a copy of the stand-in under another name), as the settings
    // save leaves the manager.
    QTemporaryDir loja;
    const QString nova = loja.filePath(QStringLiteral("libsat_loja.so"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(SAT_EMULADOR), nova));
    // Copying the file must not load it. Without this check, finding the path after the sale would
    // not show that the sale itself caused the loading.
    ASSERT_FALSE(carregada(nova));
    a->sat.NomeDLL = nova;
    ASSERT_EQ(a->emitir(17), QString());
    EXPECT_TRUE(carregada(nova));
    // The number goes on from the first sale's 1: changing the library leaves the device's
    // numbering as it was.
    EXPECT_EQ(linha(m, 17, "nfce"), QStringLiteral("2"));

    // One the next use cannot load: that sale says so, naming it, and nothing is issued.
    a->sat.NomeDLL = QStringLiteral(SAT_EMULADOR_SEM_EXTRAIR);
    // The message must name both the function that could not be found and the library's path, so
    // the operator can tell which setting to correct. Sale 18 keeps an empty number.
    const QString erro = a->emitir(18);
    EXPECT_TRUE(erro.contains(QStringLiteral("ExtrairLogs"))) << erro.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral(SAT_EMULADOR_SEM_EXTRAIR))) << erro.toStdString();
    EXPECT_EQ(linha(m, 18, "nfce"), QString());
}

TEST_F(EmissaoSAT, BibliotecaInexistenteEModeloIntegradorDaoMensagemClara) {
    const TModuloTeste &m = kModulos[1];
    venda(m, 13);
    item(m, 13, "10", "ESFIHA", "1", "10");
    pagamento(m, 13, "DINHEIRO", "", "10", "10");
    a->sat.NomeDLL = QStringLiteral("/nao/existe/libsat.so");
    QString erro = a->emitir(13);
    EXPECT_TRUE(erro.contains(QStringLiteral("O SAT não pôde ser inicializado"))) << erro.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("/nao/existe/libsat.so"))) << erro.toStdString();

    // The same sale is tried again, which is possible because the first attempt issued nothing.
    // NomeDLL still points to the missing file, yet the message must now be about the model.
    a->sat.Modelo = mfe_Integrador_XML;
    erro = a->emitir(13);
    EXPECT_TRUE(erro.contains(QStringLiteral("MF-e Integrador"))) << erro.toStdString();
    EXPECT_EQ(linha(m, 13, "nfce"), QString());
}

// A weighed item and every payment word of the floor's closings: one entry per payment, adding up
// to what was handed over, and the device's total equal to the sale's.
TEST_F(EmissaoSAT, ItemPesadoEPalavrasDePagamentoFecham) {
    // The emulator always rounds, as the rounding rule asks: 13,3665 gives 13,37.
    Ini(kIni_ARREDONDAR_TOTAL_CUPOM, QStringLiteral("SIM"));
    const TModuloTeste &m = kModulos[0];
    venda(m, 14);
    // 0,335 x 39,90 is 13,3665, rounded to 13,37. Cutting it to 13,36 would leave the sale one
    // cent short of the payments and bring in a subtotal adjustment.
    item(m, 14, "20", "QUEIJO", "0.335", "39.90");
    item(m, 14, "10", "ESFIHA", "2", "10");
    // The amounts add up to the sale: 11,37 plus eleven payments of 2,00 make 33,37. For CARTÃO
    // the card register decides: VISA, with tipo 1, gives 04 and MASTER, with tipo 0, gives 03.
    // The lower-case "visa" gives 03, so the brand's spelling matters, whereas the word "crédito"
    // gives the same code as in capitals.
    struct TPag {
        const char *palavra, *cartao, *valor;
        const char *cMP;
    } pags[] = {
        {"DINHEIRO", "", "11.37", "01"},  {"CARTÃO", "VISA", "2", "04"},  {"CARTÃO", "visa", "2", "03"},
        {"CARTAO", "MASTER", "2", "03"}, {"CRÉDITO", "", "2", "03"},     {"DÉBITO", "", "2", "04"},
        {"PIX", "", "2", "17"},          {"TICKET", "", "2", "10"},      {"APLICATIVOS", "", "2", "99"},
        {"NOTA PENDENTE", "", "2", "05"}, {"FUNCIONÁRIO", "", "2", "99"}, {"crédito", "", "2", "03"},
    };
    QStringList esperados;
    for (const TPag &p : pags) {
        pagamento(m, 14, p.palavra, p.cartao, p.valor, p.valor);
        esperados << QLatin1String(p.cMP);
    }
    EXPECT_EQ(a->emitir(14), QString());
    const QString msg = Mensagem();
    EXPECT_EQ(Valores(msg, QStringLiteral("qCom")), (QStringList{QStringLiteral("0.3350"), QStringLiteral("2.0000")}));
    EXPECT_EQ(Valores(msg, QStringLiteral("indRegra")), (QStringList{QStringLiteral("A"), QStringLiteral("A")}));
    // Compares the codes in order and one by one, so payments that share a code must not be merged
    // into a single entry.
    EXPECT_EQ(Valores(msg, QStringLiteral("cMP")), esperados);
    // 13,37 + 20,00 = 33,37, exactly what was paid: no adjustment of the subtotal.
    EXPECT_FALSE(msg.contains(QStringLiteral("DescAcrEntr"))) << msg.toStdString();
    const QString cfe = Arquivo(QStringLiteral("NFe_NFC-e/VelkaroFood/AUTORIZADOS/CFe_SAT_000001.xml"));
    EXPECT_TRUE(cfe.contains(QStringLiteral("<vCFe>33.37</vCFe>"))) << cfe.toStdString();
    Currency pago;
    // The XML writes amounts with a point and Texto_Para_Moeda is given a comma, hence the
    // replacement. It is made on a copy because replace changes the string in place.
    for (const QString &v : Valores(cfe, QStringLiteral("vMP"))) pago += *Texto_Para_Moeda(QString(v).replace('.', ','));
    EXPECT_EQ(pago, Currency::fromCents(3337));
}

TEST_F(EmissaoSAT, TaxaDeServicoViraItemEZeraDepoisDoUso) {
    const TModuloTeste &mesa = kModulos[0];
    venda(mesa, 15);
    item(mesa, 15, "10", "ESFIHA", "1", "20");
    pagamento(mesa, 15, "DINHEIRO", "", "22", "22");
    // The charge is not in the sale's rows: it reaches the CF-e through shared state and becomes a
    // second item, 999992. With it, 20 + 2 equals the 22 paid.
    Emissao().Taxa_Servico_Venda = Currency::fromUnits(2);
    EXPECT_EQ(a->emitir(15), QString());
    QString msg = Mensagem();
    EXPECT_EQ(Valores(msg, QStringLiteral("cProd")), (QStringList{QStringLiteral("10"), QStringLiteral("999992")}));
    EXPECT_TRUE(msg.contains(QStringLiteral("<xProd>ACRESCIMO</xProd>")) || msg.contains(QStringLiteral("<xProd>ACRÉSCIMO</xProd>")))
        << msg.toStdString();
    // Issuing must leave the charge at zero. Otherwise it would be added to whatever sale comes
    // next, which the counter sale below confirms does not happen.
    EXPECT_EQ(Emissao().Taxa_Servico_Venda, Currency{});

    // The next sale, of another module, carries no charge of the table.
    const TModuloTeste &pdv = kModulos[1];
    venda(pdv, 16);
    item(pdv, 16, "10", "ESFIHA", "1", "20");
    pagamento(pdv, 16, "DINHEIRO", "", "20", "20");
    EXPECT_EQ(a->emitir(16), QString());
    EXPECT_EQ(Valores(Mensagem(), QStringLiteral("cProd")), QStringList{QStringLiteral("10")});
}

// The item rules, without the device: NCM, CFOP, rate, tax codes, consumer groups and the
// subtotal adjustment.
TEST_F(EmissaoSAT, RegrasDosItensEDoConsumidor) {
    const TModuloTeste &m = kModulos[1];
    venda(m, 17);
    item(m, 17, "20", "QUEIJO", "1", "10");
    item(m, 17, "10", "ESFIHA", "1", "10");
    pagamento(m, 17, "DINHEIRO", "", "15", "15");
    // The consumer is shared state, so it is cleared before setting just the fields this test is
    // about.
    Consumidor_NFCe() = TConsumidorNFCe{};
    Consumidor_NFCe().Consumidor_Documento = QStringLiteral("11.222.333/0001-81");
    Consumidor_NFCe().Consumidor_Numero = QStringLiteral("12");

    dfeCFe::TCFe cfe;
    TVendaSAT v;
    v.modulo = QStringLiteral("PDV");
    v.pedido = 17;
    const TTotaisSAT t = Montar_Venda_SAT(cfe, v);
    EXPECT_EQ(t.subtotal, Currency::fromUnits(20));
    EXPECT_EQ(t.pagamentos, Currency::fromUnits(15));
    // The items add up to 20 and the payments to 15, so the difference becomes a discount of 5 on
    // the subtotal. The items' stored totals are 0, which shows that the subtotal comes from
    // quantity and price.
    EXPECT_EQ(cfe.Total.DescAcrEntr.vDescSubtot, Currency::fromUnits(5));
    EXPECT_EQ(cfe.Dest.CNPJCPF, "11222333000181");
    EXPECT_TRUE(cfe.Entrega.Vazia());  // no street, whatever the number holds
    ASSERT_EQ(cfe.Det.Count(), 2);
    const auto &queijo = cfe.Det.GetItem(0);
    EXPECT_EQ(queijo.Prod.NCM, "99999999");   // seven digits
    EXPECT_EQ(queijo.Prod.CFOP, "5102");      // "5.102"
    EXPECT_EQ(queijo.Prod.uCom, "KG");
    EXPECT_EQ(queijo.Imposto.ICMS.pICMS, Currency{});  // "F": no digits
    EXPECT_EQ(queijo.Imposto.ICMS.CST, TdfeCSTIcms::cst00);  // code "ABC"
    const auto &esfiha = cfe.Det.GetItem(1);
    // The rate read is 18, not 118: the digit right after the T is not part of it.
    EXPECT_EQ(esfiha.Imposto.ICMS.pICMS, Currency::fromUnits(18));  // "T118,00"
    EXPECT_EQ(esfiha.Imposto.ICMS.CST, TdfeCSTIcms::cst60);
    EXPECT_EQ(esfiha.Imposto.PIS.CST, TdfeCstPis::pis01);

    // Builds the same sale again with only this setting changed. The items now carry a CSOSN and
    // the PIS code goes from 01 to 49, so the setting is read at the time of building.
    Ini(kIni_SIMPLES_NACIONAL, QStringLiteral("SIM"));
    dfeCFe::TCFe simples;
    Montar_Venda_SAT(simples, v);
    EXPECT_EQ(simples.Det.GetItem(0).Imposto.ICMS.CSOSN, TdfeCSOSNIcms::csosn102);   // non-numeric code
    // 060 names no CSOSN: the SAT would refuse an item without one; it takes 102.
    EXPECT_EQ(simples.Det.GetItem(1).Imposto.ICMS.CSOSN, TdfeCSOSNIcms::csosn102);
    EXPECT_EQ(simples.Det.GetItem(1).Imposto.PIS.CST, TdfeCstPis::pis49);
}

// A long sale is read in slices: every item keeps its own product (the first row of a repeated
// code), its approximate tax and a missing product's generic codes; the reads end their own
// transaction and leave an open one to its owner.
TEST_F(EmissaoSAT, VendaLongaLidaPorPartesComCadaItemNoSeuProduto) {
    // The tax table stores the NCM padded with zeros to 15 characters, while the product has the
    // plain eight digits. The expected taxes below follow the NACIONAL rate of 10%, not the
    // IMPORTADO one.
    banco.executar(QStringLiteral("insert into IMPOSTO (NCM, TABELA, NACIONAL, IMPORTADO) values ('000000021069090', 0, 10, 20)"));
    // A second row for code 10, with another NCM and unit. If a lookup took this one, the ESFIHA
    // item would come out with LT instead of UN.
    banco.executar(QStringLiteral("insert into produtos (codigo, ncm, cfop, unidade) values ('10', '04069010', '5102', 'LT')"));
    for (int i = 0; i < 120; ++i)
        banco.executar(QStringLiteral("insert into produtos (codigo, ncm, cfop, unidade) values ('P%1', '21069090', '5405', 'CX')").arg(i));
    const TModuloTeste &m = kModulos[1];
    venda(m, 30);
    for (int i = 0; i < 120; ++i) item(m, 30, qPrintable(QStringLiteral("P%1").arg(i)), "ITEM", "1", "2");
    item(m, 30, "10", "ESFIHA", "1", "3");
    item(m, 30, "SUMIU", "SEM CADASTRO", "1", "4");
    // The approximate tax is worked out on the stored total, which the insert leaves at 0, so the
    // totals have to be filled in before the CF-e is built.
    banco.executar(QStringLiteral("update pdv_descricao set total = quantidade * unitario where cd_pedido = 30"));
    pagamento(m, 30, "DINHEIRO", "", "247", "247");

    TVendaSAT v;
    v.modulo = QStringLiteral("PDV");
    v.pedido = 30;
    dfeCFe::TCFe cfe;
    const TTotaisSAT t = Montar_Venda_SAT(cfe, v);
    // No transaction was open before the call, so none may stay open after it.
    EXPECT_FALSE(DM2->IBTransaction1.InTransaction());
    EXPECT_EQ(t.subtotal, Currency::fromUnits(247));
    ASSERT_EQ(cfe.Det.Count(), 122);
    for (int i = 0; i < 120; ++i) {
        const auto &d = cfe.Det.GetItem(i);
        EXPECT_EQ(d.Prod.cProd, "P" + std::to_string(i));
        EXPECT_EQ(d.Prod.uCom, "CX");
        EXPECT_EQ(d.Prod.NCM, "21069090");
        EXPECT_EQ(d.Imposto.vItem12741, Currency::parse("0,2").value()) << i;
    }
    const auto &esfiha = cfe.Det.GetItem(120);
    EXPECT_EQ(esfiha.Prod.uCom, "UN");  // the first of the code's two rows
    EXPECT_EQ(esfiha.Prod.NCM, "21069090");
    EXPECT_EQ(esfiha.Imposto.vItem12741, Currency::parse("0,3").value());
    const auto &sumiu = cfe.Det.GetItem(121);
    EXPECT_EQ(sumiu.Prod.uCom, "UN");
    EXPECT_EQ(sumiu.Prod.NCM, "99999999");
    EXPECT_EQ(sumiu.Imposto.vItem12741, Currency::fromUnits(1));  // the program's default rate, 25%
    // 120 items x 0,20 are 24,00, the ESFIHA adds 0,30 and the unregistered item 1,00 (25% of
    // 4,00), which makes 25,30.
    EXPECT_EQ(cfe.Total.vCFeLei12741, Currency::parse("25,3").value());

    // Now the caller owns the transaction: Montar_Venda_SAT has to read inside it and neither
    // commit nor roll it back. The test ends it itself.
    DM2->IBTransaction1.StartTransaction();
    dfeCFe::TCFe dentro;
    Montar_Venda_SAT(dentro, v);
    EXPECT_TRUE(DM2->IBTransaction1.InTransaction());
    DM2->IBTransaction1.Rollback();
    EXPECT_EQ(dentro.Det.Count(), 122);
}

// Each module's CF-e carries the approximate tax of its own items: a table, an order pad and a
// delivery order read their item rows, not the counter sale's, although another counter sale
// holds rows under the same item keys.
TEST_F(EmissaoSAT, ImpostoAproximadoDosItensDaPropriaVendaEmCadaModulo) {
    banco.executar(QStringLiteral("insert into IMPOSTO (NCM, TABELA, NACIONAL, IMPORTADO) values ('000000021069090', 0, 10, 20)"));
    banco.executar(QStringLiteral("insert into IMPOSTO (NCM, TABELA, NACIONAL, IMPORTADO) values ('000000022021000', 0, 20, 30)"));
    banco.executar(QStringLiteral("insert into produtos (codigo, nome, tipo, ncm, cfop, unidade) values ('30', 'REFRI', 'Produto', '22021000', '5405', 'UN')"));
    struct TItens {
        const char *tabela, *quantidade, *chave;
    };
    // Follows the order of kModulos, since both are read with the same index. The quantity column
    // is qtd for tables and quantidade for the rest.
    const TItens tabelas[] = {{"mesas_descricao", "qtd", "cd_pedido"},
                              {"pdv_descricao", "quantidade", "cd_pedido"},
                              {"comanda_descricao", "quantidade", "cd_pedido"},
                              {"pedidos_descricao", "quantidade", "cd_entrega"}};
    // Quantities and prices change with the module, so reading another module's rows would give a
    // different tax and be noticed.
    const char *const qtdEsfiha[] = {"3", "1", "2", "4"};
    const char *const precoRefri[] = {"6", "7", "8", "9"};
    for (int i = 0; i < 4; ++i) {
        const TModuloTeste &m = kModulos[i];
        SCOPED_TRACE(m.modulo);
        const qint64 pedido = 500 + i;
        venda(m, pedido);
        // The key the next call to item will use. No payment is inserted in this test, so after
        // the two items chaveItem is the last item's key, and the range from here to it covers
        // exactly the rows to be copied under order 900.
        const int primeiro = chaveItem + 1;
        item(m, pedido, "10", "ESFIHA", qtdEsfiha[i], "10");
        item(m, pedido, "30", "REFRI", "1", precoRefri[i]);
        const TItens &t = tabelas[i];
        banco.executar(QStringLiteral("update %1 set total = %2 * unitario where %3 = %4")
                           .arg(QLatin1String(t.tabela), QLatin1String(t.quantidade), QLatin1String(t.chave))
                           .arg(pedido));
        // Another counter sale's rows under the same item keys, with other products and totals.
        if (QLatin1String(m.modulo) != QLatin1String("PDV"))
            for (int cd = primeiro; cd <= chaveItem; ++cd)
                banco.executar(QStringLiteral("insert into pdv_descricao (cd_pedido, cd_desc, codigo, descricao, quantidade, unitario, "
                                              "total) values (900, %1, '20', 'QUEIJO', 1, 99, 99)")
                                   .arg(cd));

        dfeCFe::TCFe cfe;
        TVendaSAT v;
        v.modulo = QLatin1String(m.modulo);
        v.pedido = pedido;
        Montar_Venda_SAT(cfe, v);
        ASSERT_EQ(cfe.Det.Count(), 2);
        // ESFIHA: its total at the NCM's 10%; REFRI: its total at 20%.
        const Currency esfiha = *Texto_Para_Moeda(QLatin1String(qtdEsfiha[i])) * Currency::fromUnits(10) / Currency::fromUnits(10);
        // For MESA the ESFIHA is 3 x 10 at 10%, which is 3,00, and the REFRI is 6 at 20%, which is
        // 1,20, so the CF-e's total tax is 4,20. Four decimals are compared, so a difference
        // smaller than a cent also counts.
        const Currency refri = *Texto_Para_Moeda(QLatin1String(precoRefri[i])) * Currency::fromUnits(20) / Currency::fromUnits(100);
        EXPECT_EQ(cfe.Det.GetItem(0).Imposto.vItem12741.toPlain(4), esfiha.toPlain(4));
        EXPECT_EQ(cfe.Det.GetItem(1).Imposto.vItem12741.toPlain(4), refri.toPlain(4));
        EXPECT_EQ(cfe.Total.vCFeLei12741.toPlain(4), (esfiha + refri).toPlain(4));
    }
}

// A pizza names no product ("PIZZA" is not in the register): in every module it is on the CF-e
// with the pizza settings' NCM and CFOP, and the CF-e states the whole sale (a delivery fee
// paid with it is the subtotal's addition).
TEST_F(EmissaoSAT, PizzaSemProdutoCadastradoEstaNoCupomDeCadaModulo) {
    Ini(kIni_PIZZA_NCM, QStringLiteral("19059090"));
    Ini(kIni_PIZZA_CFOP, QStringLiteral("5101"));
    int numero = 0;
    for (const TModuloTeste &m : kModulos) {
        SCOPED_TRACE(m.modulo);
        const qint64 pedido = 600 + numero;
        venda(m, pedido);
        item(m, pedido, "PIZZA", "PIZZA GRANDE", "1", "65");
        item(m, pedido, "10", "ESFIHA", "1", "24");
        // The items add up to 65 + 24 = 89 and the payment settles 99, so 10,00 becomes the
        // addition to the subtotal. The 100 received only adds the change of 1,00, which must not
        // reach the CF-e's value.
        pagamento(m, pedido, "DINHEIRO", "", "99", "100");
        EXPECT_EQ(a->emitir(pedido, QStringLiteral("1,00")), QString());
        ++numero;
        const QString msg = Mensagem();
        EXPECT_EQ(Valores(msg, QStringLiteral("cProd")), (QStringList{QStringLiteral("PIZZA"), QStringLiteral("10")}));
        EXPECT_EQ(Valores(msg, QStringLiteral("xProd")), (QStringList{QStringLiteral("PIZZA GRANDE"), QStringLiteral("ESFIHA")}));
        EXPECT_EQ(Valores(msg, QStringLiteral("NCM")), (QStringList{QStringLiteral("19059090"), QStringLiteral("21069090")}));
        EXPECT_EQ(Valores(msg, QStringLiteral("CFOP")), (QStringList{QStringLiteral("5101"), QStringLiteral("5405")}));
        EXPECT_EQ(Valores(msg, QStringLiteral("vAcresSubtot")), QStringList{QStringLiteral("10.00")});
        const QString arquivo = Arquivo(QStringLiteral("NFe_NFC-e/VelkaroFood/AUTORIZADOS/CFe_SAT_%1.xml").arg(numero, 6, 10, QLatin1Char('0')));
        EXPECT_TRUE(arquivo.contains(QStringLiteral("<vCFe>99.00</vCFe>"))) << arquivo.toStdString();
    }
}

// Needs neither the database nor the device. Cutting 13,3665 gives 13,36 and rounding it gives
// 13,37. The case 0,3329 x 10 with cutting expects 3,33, although the plain product 3,329 would be
// cut to 3,32: the quantity has to be brought to three decimals (0,333) before multiplying.
TEST(ValorItemSAT, ArredondamentoETruncamentoComoODispositivo) {
    const struct {
        const char *q, *v;
        bool truncar;
        qint64 centavos;
    } casos[] = {
        {"0,335", "39,90", true, 1336}, {"0,335", "39,90", false, 1337}, {"0,333", "10", true, 333},
        {"2", "5,5", false, 1100},      {"1,0005", "10", false, 1001},   {"0,3329", "10", true, 333},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.q) + " x " + c.v);
        EXPECT_EQ(Valor_Item_SAT(*Texto_Para_Moeda(QString::fromLatin1(c.q)), *Texto_Para_Moeda(QString::fromLatin1(c.v)), c.truncar),
                  Currency::fromCents(c.centavos));
    }
}

} // namespace
