/*
 * Issues and cancels NFC-e notes against a test database, a fake SEFAZ, a CUPS test printer and
 * scripted dialogs, then checks what is left behind. A test first loads the fake's answers and the
 * settings, then calls emitir or Cancelar_NFCe, and finally reads back the sale's row, the
 * attempts log in relacao_nfce, the counter in parametros, the files on disk and the messages
 * shown. Keys are computed by the tests from number, random code and emission type, so an expected
 * key also proves which number was drawn. The issuing state and the dialog script are reached
 * through global accessors, which is why the fixture sets the sale's module and clears the dialogs
 * before each test.
 */
#include "apoio_emissao.h"

#include "fiscal_issuing/documento_emitido.h"
#include "fiscal_issuing/numeracao_nfce.h"
#include "fiscal_issuing/utilitarios_fiscais.h"
#include "support/banco_teste.h"
#include "support/base/validacao_xsd.h"
#include "support/dialogos_teste.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QElapsedTimer>
#include <QPrinterInfo>
#include <QRegularExpression>

using namespace apoio_emissao;

namespace {

// The two codes differ so that the two sales have different keys even under the same number: a
// protocol made for Chave(100, kCodigo2) fits sale 2 at number 100 and nothing else.
constexpr int kCodigo1 = 12345678;
constexpr int kCodigo2 = 23456789;

// Two counter sales of 10,00 in cash, each with its random code already kept; the counter at 100.
class EmissaoNFCe : public ::testing::Test {
protected:
    // Declared before the environment, so the database is built first and destroyed last; TearDown
    // also drops the environment while the database is still there.
    BancoTeste banco;
    std::unique_ptr<AmbienteNFCe> a;

    void SetUp() override {
        ASSERT_TRUE(CupsTeste::instancia().ativo()) << CupsTeste::instancia().erro().toStdString();
        // The new columns have to exist before the inserts below, which already write
        // numero_fixo_nfce. A fatal failure here or at the other assertions makes gtest skip the
        // test body.
        ASSERT_TRUE(Criar_Campos_Novos(TContextoUpgrade{QStringLiteral("caixa1"), {}, {}}).falhas.isEmpty());
        a = std::make_unique<AmbienteNFCe>();
        ASSERT_TRUE(a->ativo()) << a->sefaz.servidor.erro().toStdString();
        const char *sql[] = {
            "insert into produtos (codigo, nome, tipo, ncm, cst, cfop, unidade, codigo_barra) values ('10', 'ESFIHA', 'Produto', '21069090', '060', '5405', 'UN', '')",
            "update parametros set nfce = 100",
        };
        for (const char *q : sql) banco.executar(QString::fromUtf8(q));
        venda(1, kCodigo1);
        venda(2, kCodigo2);
        Emissao().Modulo_Venda = QStringLiteral("PDV");
        // Anything shown during the set-up is dropped, because several tests require that the
        // issue itself showed no message at all.
        dialogosTeste().limpar();
    }
    void TearDown() override { a.reset(); }

    // Two units at 5 make the total of 10 that the cash receipt covers, so the note closes without
    // change. The order number doubles as cd_desc: arg replaces every %1 in the text, in both
    // columns at once.
    void venda(int pedido, int codigo) {
        banco.executar(QStringLiteral("insert into pdv (cd_pedido, numero_fixo_nfce) values (%1, '%2')").arg(pedido).arg(codigo));
        banco.executar(QStringLiteral("insert into pdv_descricao (cd_desc, cd_pedido, codigo, descricao, quantidade, unitario, total) "
                                      "values (%1, %1, '10', 'ESFIHA', 2, 5, 10)")
                           .arg(pedido));
        banco.executar(QStringLiteral("insert into pdv_recebimento (cd_desc, cd_pedido, fpagto, recebido) values (%1, %1, 'DINHEIRO', 10)")
                           .arg(pedido));
    }
    QString valor(const QString &sql) { return banco.valor(sql); }
    // The columns are placed in the select as text, so an expression works as well as a name:
    // "coalesce(nfce, 0)" reads a sale that holds no number as "0" instead of null.
    QString linha(int pedido, const char *colunas) {
        return valor(QStringLiteral("select %1 from pdv where cd_pedido = %2").arg(QLatin1String(colunas)).arg(pedido));
    }
    // Returns raw bytes so that an XML stored in two tables can be compared exactly, without a
    // text conversion in between. A query without rows gives an empty array.
    QByteArray blob(const QString &sql) {
        auto q = Abrir_Consulta(sql);
        return q->IsEmpty() ? QByteArray() : q->Fields(0).AsBytes();
    }
    // "CODIGO set|NUMERO|CHAVE|AUTORIZADA|XML set", one per log row in insertion order.
    QStringList log() {
        QStringList r;
        auto q = Abrir_Consulta(QStringLiteral("select codigo, numero_nfce, chave_acesso, autorizada, xml_arquivo, data_emissao "
                                               "from relacao_nfce order by rdb$db_key"));
        for (; !q->Eof(); q->Next()) {
            // The five values go through one arg call, which substitutes them in a single pass; a
            // percent sign inside a SEFAZ message is therefore left as it came. The id and the XML
            // are reduced to set or not set, since the id's value is not known beforehand.
            r << QStringLiteral("%1|%2|%3|%4|%5")
                     .arg(q->Fields(0).IsNull() ? QStringLiteral("-") : QStringLiteral("id"), q->Fields(1).AsString(),
                          q->Fields(2).AsString().trimmed(), q->Fields(3).AsString().trimmed(),
                          q->Fields(4).IsNull() ? QStringLiteral("-") : QStringLiteral("xml"));
            // Rows may come without an issue date; those that have one must carry today's.
            if (!q->Fields(5).IsNull()) {
                EXPECT_EQ(q->Fields(5).AsDate(), QDate::currentDate());
            }
        }
        return r;
    }
    // SEFAZ in operation, but the authorisation answers after the engine's one-second time-out.
    void sefazSemResposta() {
        a->emOperacao();
        // The limit is 1000 ms and the answer below is held for three seconds, so the engine gives
        // up well before it arrives.
        a->m1.motor.Configuracoes.WebServices.SetTimeOut(1000);
        ServidorHttpsTeste::Resposta lenta;
        // The late answer would authorise note 100 for sale 1. The delay alone is what keeps the
        // note from being authorised.
        lenta.corpo = QByteArray::fromStdString(SefazFalsa::EnvelopeResposta(Servico::Autorizacao, Protocolo(Chave(100, kCodigo1))));
        lenta.atraso = 3;
        a->sefaz.servidor.responder(QString::fromLatin1(kCaminhoAutorizacao), lenta);
    }
    // The emission type is part of the key: note 100 of sale 1 has one key when sent normally (1)
    // and another when issued offline (9), with the same number and code.
    QString k(int numero, int codigo, int tpEmis = 1) { return QString::fromStdString(Chave(numero, codigo, tpEmis)); }
};

// Checks the note alone against the schema of each package. The search is case-sensitive, so
// "<NFe" skips an outer "<nfeProc", and the cut ends after the six characters of "</NFe>", leaving
// the protocol outside.
void validarNota(const std::string &xml) {
    const size_t i = xml.find("<NFe");
    ASSERT_NE(i, std::string::npos) << xml;
    const std::string nfe = xml.substr(i, xml.find("</NFe>") + 6 - i);
    for (const auto &pacote : Pacotes_NFe400()) {
        const auto r = Validar_Xsd(nfe, pacote + "/nfe_v4.00.xsd");
        EXPECT_TRUE(r.valido) << pacote << ": " << r.texto();
    }
}

// The full successful path for sale 1: status asked, note sent once, answer stored in the sale and
// in the log, counter stepped, files written and receipt printed.
TEST_F(EmissaoNFCe, AutorizadaImprimeOCupomNoPdfEGuardaVendaRegistroEArquivos) {
    a->emOperacao();
    const QString chave = k(100, kCodigo1);
    a->sefaz.Responder(Servico::Autorizacao, Protocolo(chave.toStdString()));
    // Taken before the issue, because the new PDF is recognised later by not being in this list.
    const QStringList antes = CupsTeste::instancia().pdfs();

    // An empty return means the issue ended well; any refusal comes back as its message.
    EXPECT_EQ(a->emitir(1), QString());

    EXPECT_EQ(a->consumidor.vezes, 1);
    EXPECT_EQ(a->sefaz.Mensagens(Servico::Status).size(), 1u);
    ASSERT_EQ(a->envios().size(), 1u);
    EXPECT_NE(a->envios()[0].find("<qrCode>"), std::string::npos);
    EXPECT_EQ(linha(1, "nfce"), QStringLiteral("100"));
    EXPECT_EQ(linha(1, "chave"), chave);
    const QByteArray xml = blob(QStringLiteral("select xml from pdv where cd_pedido = 1"));
    EXPECT_TRUE(xml.contains("Autorizado o uso")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<nfeProc"));
    validarNota(xml.toStdString());
    // The first row is written when the attempt begins and has neither id nor XML; the second
    // records the outcome with both. A failed attempt therefore still leaves the trace of its
    // start.
    EXPECT_EQ(log(), (QStringList{QStringLiteral("-|100|%1|*** Iniciando TENTATIVA de ENVIO|-").arg(chave),
                                  QStringLiteral("id|100|%1|Autorizado o uso|xml").arg(chave)}));
    // The log and the sale must hold the same bytes, protocol included.
    EXPECT_EQ(blob(QStringLiteral("select xml_arquivo from relacao_nfce where codigo is not null")), xml);
    // Counter stepped past the note; the number in use is the next one.
    EXPECT_EQ(valor(QStringLiteral("select nfce from parametros")), QStringLiteral("101"));
    EXPECT_EQ(Numeracao_NFCe().Numero_NFCe_Atual, 101);
    EXPECT_EQ(Arquivos(QStringLiteral("AUTORIZADOS")), QStringList{QStringLiteral("NFCe_100.xml")});
    EXPECT_TRUE(Arquivo(QStringLiteral("NFe_NFC-e/VelkaroFood/AUTORIZADOS/NFCe_100.xml")).contains(QStringLiteral("Autorizado o uso")));
    EXPECT_EQ(Arquivos(QStringLiteral("Antes")), QStringList{QStringLiteral("ANTES_NFCe_100.xml")});
    EXPECT_EQ(Arquivos(QStringLiteral("TODOS")).size(), 1);
    // The copies taken before the send stay as they were: unsigned, without a protocol.
    for (const QString &antes : {QStringLiteral("NFe_NFC-e/VelkaroFood/Antes/ANTES_NFCe_100.xml"), QStringLiteral("temp0.xml")}) {
        EXPECT_TRUE(Arquivo(antes).contains(QStringLiteral("<infNFe"))) << antes.toStdString();
        EXPECT_FALSE(Arquivo(antes).contains(QStringLiteral("<Signature"))) << antes.toStdString();
    }
    // Of the two working copies, temp.xml holds the note with SEFAZ's answer, while temp0.xml
    // keeps the state from before the send.
    EXPECT_TRUE(Arquivo(QStringLiteral("temp.xml")).contains(QStringLiteral("Autorizado o uso")));
    EXPECT_TRUE(Arquivo(QStringLiteral("temp0.xml")).contains(QStringLiteral("<infNFe")));
    // The receipt settings and the roll's PDF.
    EXPECT_EQ(a->cupom.LarguraBobina, 305);
    EXPECT_EQ(a->cupom.MargemSuperior, 8);
    EXPECT_EQ(a->cupom.MargemDireita, 5);
    EXPECT_EQ(a->cupom.Sistema, QStringLiteral("VelkaroFood"));
    EXPECT_FALSE(a->cupom.MostraPreview);
    // The name antes is again the PDF list from before the issue; the loop above used the same
    // name for a file path in its own scope.
    const QString pdf = CupsTeste::instancia().aguardarNovoPdf(antes);
    ASSERT_FALSE(pdf.isEmpty());
    const QString texto = Texto_Do_Pdf(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("ESFIHA"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("VelkaroFood"))) << texto.toStdString();
}

// A printer failure after the authorisation must not undo the note: the call still succeeds, the
// sale keeps key and XML, and the counter steps from 100 to 101.
TEST_F(EmissaoNFCe, ImpressoraDesconhecidaAutorizaERegistraAFalhaDaImpressao) {
    Ini(kIni_SAT_IMPRESSORA, QStringLiteral("IMPRESSORA_QUE_NAO_EXISTE"));
    a->emOperacao();
    const QString chave = k(100, kCodigo1);
    a->sefaz.Responder(Servico::Autorizacao, Protocolo(chave.toStdString()));

    EXPECT_EQ(a->emitir(1), QString());

    EXPECT_EQ(linha(1, "chave"), chave);
    EXPECT_TRUE(blob(QStringLiteral("select xml from pdv where cd_pedido = 1")).contains("Autorizado o uso"));
    const QStringList l = log();
    ASSERT_EQ(l.size(), 2);
    // The printing error takes the place of "Autorizado o uso" in the outcome row, so in this case
    // the log text alone does not tell that the note was authorised; the sale's XML does.
    EXPECT_TRUE(l[1].startsWith(QStringLiteral("id|100|%1|Printer selected is not valid").arg(chave))) << l[1].toStdString();
    EXPECT_TRUE(l[1].contains(QStringLiteral("IMPRESSORA_QUE_NAO_EXISTE")));
    EXPECT_TRUE(l[1].endsWith(QStringLiteral("|xml")));
    const QStringList f = Arquivos(QStringLiteral("AUTORIZADOS"));
    ASSERT_EQ(f.size(), 1);
    // Here the name carries a six-digit suffix after the number, unlike the plain NFCe_100.xml of
    // an issue whose receipt printed.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^NFCe_100_\\d{6}\\.xml$")).match(f[0]).hasMatch()) << f[0].toStdString();
    EXPECT_EQ(valor(QStringLiteral("select nfce from parametros")), QStringLiteral("101"));
}

TEST_F(EmissaoNFCe, AutorizadaComArquivoQueNaoGravaTerminaBemEAvisa) {
    a->emOperacao();
    const QString chave = k(100, kCodigo1);
    a->sefaz.Responder(Servico::Autorizacao, Protocolo(chave.toStdString()));
    const QString pasta = Caminho_Programa(QStringLiteral("NFe_NFC-e/VelkaroFood/AUTORIZADOS"));
    // The folder is replaced by a file of the same name, so nothing can be written inside it and
    // it cannot be created again either. The inner scope closes the file before the issue starts.
    ASSERT_TRUE(QDir(pasta).removeRecursively());
    {
        QFile tampa(pasta);
        ASSERT_TRUE(tampa.open(QIODevice::WriteOnly));
    }

    EXPECT_EQ(a->emitir(1), QString());

    EXPECT_EQ(linha(1, "chave"), chave);
    EXPECT_EQ(log().value(1), QStringLiteral("id|100|%1|Autorizado o uso|xml").arg(chave));
    EXPECT_EQ(valor(QStringLiteral("select nfce from parametros")), QStringLiteral("101"));
    // The failure to write is told as a warning and does not change the result: the sale, the log
    // and the counter above are those of an authorised note.
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("A NFC-e nº 100 foi AUTORIZADA, mas não foi possível registrar tudo")))
        << dialogosTeste().textos().join(QLatin1Char('\n')).toStdString();
}

// SEFAZ answers with a protocol for this very key but with status 302. The sale keeps number, key,
// XML and reason because the note reached SEFAZ, yet the call returns a refusal and the counter
// stays at 100.
TEST_F(EmissaoNFCe, EnviadaENaoAutorizadaGuardaMotivoENaoPassaOContador) {
    a->emOperacao();
    const QString chave = k(100, kCodigo1);
    a->sefaz.Responder(Servico::Autorizacao, Protocolo(chave.toStdString(), 302, "Uso Denegado: Irregularidade fiscal do destinatario"));

    EXPECT_EQ(a->emitir(1), QStringLiteral("NFC-e NÃO AUTORIZADA"));

    EXPECT_EQ(linha(1, "motivo"), QStringLiteral("NAO AUTORIZOU..porem parece registrou o numero da nfc-e"));
    EXPECT_EQ(linha(1, "nfce"), QStringLiteral("100"));
    EXPECT_EQ(linha(1, "chave"), chave);
    EXPECT_TRUE(blob(QStringLiteral("select xml from pdv where cd_pedido = 1")).contains("Uso Denegado"));
    EXPECT_EQ(log().value(1), QStringLiteral("id|100|%1|NAO AUTORIZOU..porem parece registrou o numero da nfc-e|xml").arg(chave));
    EXPECT_EQ(Arquivos(QStringLiteral("NAO_AUTORIZADOS")).size(), 1);
    EXPECT_TRUE(Arquivos(QStringLiteral("AUTORIZADOS")).isEmpty());
    // Compare with the authorised case, where the same number leaves the counter at 101.
    EXPECT_EQ(valor(QStringLiteral("select nfce from parametros")), QStringLiteral("100"));
}

TEST_F(EmissaoNFCe, RejeicaoComAspasESqlNaMensagemEGravadaComoVeioESobeAoChamador) {
    a->emOperacao();
    // The quote and the delete statement would break or change an SQL text put together by joining
    // strings. The test passes when both sales are still there and the reason was stored character
    // by character.
    const std::string motivo = "Rejeicao: IE 'x'); delete from pdv; -- nao cadastrada";
    a->sefaz.Responder(Servico::Autorizacao, RetEnviRejeitado(233, motivo));

    const QString erro = a->emitir(1);

    EXPECT_TRUE(erro.contains(QString::fromStdString(motivo))) << erro.toStdString();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from pdv")), QStringLiteral("2"));
    const QStringList l = log();
    ASSERT_EQ(l.size(), 2);
    // The log holds exactly the message returned to the caller, and no XML since there is no
    // answer to keep with the note.
    EXPECT_EQ(l[1], QStringLiteral("id|100|%1|%2|-").arg(k(100, kCodigo1), erro));
    // Saved before the send and again after it (the same name within one second).
    EXPECT_FALSE(Arquivos(QStringLiteral("TODOS")).isEmpty());
    // A rejection is an answer, so it must not push the sale into offline issue.
    EXPECT_EQ(linha(1, "coalesce(nfce_contingencia, 0)"), QStringLiteral("0"));
}

TEST_F(EmissaoNFCe, SemCscOuComAjusteInvalidoRecusaAntesDePerguntarQualquerCoisa) {
    a->emOperacao();
    Ini(kIni_AMBIENTE, QStringLiteral("0"));
    // The third argument is refused while the CSC is still set, so this message can come from the
    // argument alone; the CSC is emptied for the second call.
    EXPECT_TRUE(a->emitir(1, QStringLiteral("0"), QStringLiteral("abc")).contains(QStringLiteral("não é um número")));
    Ini(kIni_TOKEN, QString());
    const QString erro = a->emitir(1);
    EXPECT_TRUE(erro.contains(QStringLiteral("CSC"))) << erro.toStdString();
    // These counts cover both calls: neither one asked for the consumer, reached SEFAZ, wrote to
    // the log or gave the sale a number.
    EXPECT_EQ(a->consumidor.vezes, 0);
    EXPECT_EQ(a->sefaz.Total(), 0);
    EXPECT_TRUE(log().isEmpty());
    EXPECT_EQ(linha(1, "coalesce(nfce, 0)"), QStringLiteral("0"));
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
}

// ---- offline

TEST_F(EmissaoNFCe, SefazForaDeOperacaoEmiteEmContingenciaSemEnviar) {
    // The fake reports the service as out of operation. The status is what sends the issue offline
    // here, with no authorisation request made.
    a->emOperacao(false);
    QStringList antes = CupsTeste::instancia().pdfs();

    EXPECT_EQ(a->emitir(1), QString());

    EXPECT_TRUE(a->envios().empty());
    // The last argument is the emission type 9, which the XML below must repeat in tpEmis.
    const QString chave = k(100, kCodigo1, 9);
    EXPECT_EQ(linha(1, "nfce_contingencia"), QStringLiteral("1"));
    EXPECT_EQ(linha(1, "nfce"), QStringLiteral("100"));
    EXPECT_EQ(linha(1, "chave"), chave);
    const QByteArray xml = blob(QStringLiteral("select xml_contingencia from pdv where cd_pedido = 1"));
    EXPECT_TRUE(xml.contains("<Signature")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<tpEmis>9</tpEmis>"));
    EXPECT_TRUE(xml.contains("<xJust>Falta de comunicacao com internet</xJust>")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<dhCont>"));
    // An offline note is signed and complete, so it has to pass the same schema as a sent one.
    validarNota(xml.toStdString());
    // Offline, the row with the id comes first. The second row has no id and no key and carries
    // '1' as its status: it marks number 100 as taken by an offline note.
    EXPECT_EQ(log(), (QStringList{QStringLiteral("id|100|%1|Emissão em CONTINGÊNCIA|-").arg(chave), QStringLiteral("-|100||1|-")}));
    EXPECT_EQ(Arquivos(QStringLiteral("Contingencia")), QStringList{QStringLiteral("NFCe_100.xml")});
    // An offline note uses up its number just as an authorised one does.
    EXPECT_EQ(valor(QStringLiteral("select nfce from parametros")), QStringLiteral("101"));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Cupom fiscal emitido em contingência.")));
    EXPECT_EQ(dialogosTeste().tituloDe(QStringLiteral("Cupom fiscal emitido em contingência.")), QStringLiteral("ATENÇÃO"));
    // The receipt is printed offline too; the customer leaves with it although nothing was sent.
    EXPECT_FALSE(CupsTeste::instancia().aguardarNovoPdf(antes).isEmpty());
}

// Each module keeps its sales in tables of its own, so order 4 exists three times here. The
// offline mark, number, key and XML must land in the table of the module chosen at that moment.
TEST_F(EmissaoNFCe, ContingenciaMarcaALinhaDaVendaDeCadaModulo) {
    a->emOperacao(false);
    Ini(kIni_SAT_IMPRESSORA, QStringLiteral("Nenhuma"));
    // The receipts cover the sales in different ways: 15 for 3 items at 5, 10 for a table of 8,
    // and 56 for a delivery of 50 plus the fee of 6.
    const char *sql[] = {
        "insert into comanda (cd_pedido) values (4)",
        "insert into comanda_descricao (cd_desc, cd_pedido, item, codigo, descricao, quantidade, unitario, total) values (5, 4, 1, '10', 'ESFIHA', 3, 5, 15)",
        "insert into comanda_recebimento (cd_pedido, fpagto, recebido) values (4, 'DINHEIRO', 15)",
        "insert into mesas (cd_pedido) values (4)",
        "insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, total) values (3, 4, '10', 'ESFIHA', 1, 8, 8)",
        "insert into mesas_recebimento (cd_desc, cd_pedido, fpagto, recebido) values (3, 4, 'DINHEIRO', 10)",
        "insert into pedidos (cd_entrega, tx_entrega) values (4, 6)",
        "insert into pedidos_descricao (cd_desc, cd_entrega, codigo, nome, quantidade, unitario, total) values (4, 4, '10', 'ESFIHA', 1, 50, 50)",
        "insert into pedidos_recebimento (cd_desc, cd_entrega, fpagto, recebido) values (4, 4, 'DINHEIRO', 56)",
    };
    for (const char *q : sql) banco.executar(QString::fromUtf8(q));
    const struct {
        // The delivery table is keyed by cd_entrega where the other two use cd_pedido, hence the
        // column name in each case.
        const char *modulo, *tabela, *chave;
    } casos[] = {{"COMANDA", "comanda", "cd_pedido"}, {"MESA", "mesas", "cd_pedido"}, {"DELIVERY", "pedidos", "cd_entrega"}};
    // The counter is shared by the modules and each offline note steps it, so the three cases
    // expect 100, 101 and 102.
    int numero = 100;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.modulo);
        Emissao().Modulo_Venda = QString::fromLatin1(c.modulo);
        EXPECT_EQ(a->emitir(4), QString());
        const QString onde = QStringLiteral(" from %1 where %2 = 4").arg(QLatin1String(c.tabela), QLatin1String(c.chave));
        // These sales were inserted without a random code, so the one drawn during the issue is
        // read back and used to compute the expected key.
        const QString codigo = valor(QStringLiteral("select numero_fixo_nfce") + onde);
        EXPECT_EQ(valor(QStringLiteral("select nfce_contingencia || '|' || nfce || '|' || trim(chave)") + onde).toStdString(),
                  QStringLiteral("1|%1|%2").arg(numero).arg(k(numero, codigo.toInt(), 9)).toStdString());
        EXPECT_TRUE(blob(QStringLiteral("select xml_contingencia") + onde).contains("<Signature"));
        ++numero;
    }
    // The counter sale of the fixture must not be touched by an issue from another module.
    EXPECT_EQ(linha(1, "coalesce(nfce, 0)"), QStringLiteral("0"));
}

// A delivery order's NFC-e: the operator begins a CPF in the consumer dialog and gives up with
// Esc, as on any other dialog. The dialog closes without the typed CPF and the note goes out to
// an unidentified consumer; the sale is not held up.
TEST_F(EmissaoNFCe, EscNoConsumidorDoDeliveryEmiteSemIdentificar) {
    a->emOperacao(false);
    Ini(kIni_SAT_IMPRESSORA, QStringLiteral("Nenhuma"));
    const char *sql[] = {
        "insert into pedidos (cd_entrega, tx_entrega) values (4, 6)",
        "insert into pedidos_descricao (cd_desc, cd_entrega, codigo, nome, quantidade, unitario, total) values (4, 4, '10', 'ESFIHA', 1, 50, 50)",
        "insert into pedidos_recebimento (cd_desc, cd_entrega, fpagto, recebido) values (4, 4, 'DINHEIRO', 56)",
    };
    for (const char *q : sql) banco.executar(QString::fromUtf8(q));
    Emissao().Modulo_Venda = QStringLiteral("DELIVERY");
    a->consumidor.documento = QStringLiteral("52998224725");
    // The dialog script types the CPF above and then leaves with Esc, so the document has been
    // entered but not confirmed.
    a->consumidor.desistir = true;

    EXPECT_EQ(a->emitir(4), QString());

    EXPECT_EQ(a->consumidor.vezes, 1);
    EXPECT_FALSE(a->consumidor.escIgnorado) << "o Esc não fechou o diálogo do CPF";
    // The typed digits must not stay in the consumer data either, from where they could reach the
    // note.
    EXPECT_EQ(Consumidor_NFCe().Consumidor_Documento, QString());
    const QByteArray xml = blob(QStringLiteral("select xml_contingencia from pedidos where cd_entrega = 4"));
    EXPECT_TRUE(xml.contains("<Signature"));
    EXPECT_FALSE(xml.contains("52998224725")) << xml.toStdString();
}

TEST_F(EmissaoNFCe, ContingenciaComNumeroJaMarcadoRenumeraEEmiteNoSeguinte) {
    a->emOperacao(false);
    // This is the mark an offline issue leaves for a number it took. Number 100 is thus occupied
    // although the counter still points to it.
    banco.executar(QStringLiteral("insert into relacao_nfce (numero_nfce, autorizada) values (100, '1')"));

    EXPECT_EQ(a->emitir(1), QString());

    // The issue begins at 100, finds the mark, and starts again at 101 with a new random code, so
    // the final key shares neither number nor code with the first try.
    EXPECT_EQ(linha(1, "nfce"), QStringLiteral("101"));
    EXPECT_NE(linha(1, "numero_fixo_nfce"), QString::number(kCodigo1));
    EXPECT_EQ(linha(1, "nfce_contingencia"), QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from relacao_nfce where autorizada = '1' and numero_nfce = 101")),
              QStringLiteral("1"));
    // One row is left by the try at 100 and one by the issue at 101. The files below show the
    // same: the XML of the abandoned try stays in the folder beside the valid one.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from relacao_nfce where autorizada = 'Emissão em CONTINGÊNCIA'")),
              QStringLiteral("2"));
    EXPECT_TRUE(blob(QStringLiteral("select xml_contingencia from pdv where cd_pedido = 1")).contains("<nNF>101</nNF>"));
    EXPECT_EQ(Arquivos(QStringLiteral("Contingencia")), (QStringList{QStringLiteral("NFCe_100.xml"), QStringLiteral("NFCe_101.xml")}));
}

// The certificate is loaded before anything else: a note that could not be signed is never
// attempted, offline or not, and the operator is not told of a contingency that never was.
TEST_F(EmissaoNFCe, CertificadoQueNaoCarregaParaAntesDaContingenciaSemMarcarNada) {
    a->emOperacao(false);
    // A serial number that no certificate in the folder has, so loading fails while SEFAZ is also
    // out of operation; without the early check the issue would go offline.
    a->m1.motor.Configuracoes.Certificados.SetNumeroSerie("0BADC0FFEE");

    const QString erro = a->emitir(1);

    EXPECT_TRUE(erro.startsWith(QStringLiteral("NFC-e NÃO EMITIDA: o certificado digital de série 0BADC0FFEE não está na pasta "
                                               "de certificados (")))
        << erro.toStdString();
    EXPECT_FALSE(erro.contains(QStringLiteral("contingência"))) << erro.toStdString();
    EXPECT_EQ(linha(1, "coalesce(nfce, 0)"), QStringLiteral("0"));
    EXPECT_EQ(linha(1, "coalesce(nfce_contingencia, 0)"), QStringLiteral("0"));
    EXPECT_EQ(linha(1, "coalesce(chave, '')"), QString());
    EXPECT_TRUE(blob(QStringLiteral("select xml_contingencia from pdv where cd_pedido = 1")).isEmpty());
    EXPECT_TRUE(log().isEmpty());
    EXPECT_TRUE(Arquivos(QStringLiteral("Contingencia")).isEmpty());
    // Number, mark, key, XML, log, file and counter are checked one by one because an offline
    // issue writes to all of them.
    EXPECT_EQ(valor(QStringLiteral("select nfce from parametros")), QStringLiteral("100"));
}

// Offline, a missing printer costs the receipt and nothing else: the operator gets the warning
// about the receipt as well as the usual notice of the offline issue.
TEST_F(EmissaoNFCe, ContingenciaImpressaSemImpressoraSegueEAvisa) {
    a->emOperacao(false);
    Ini(kIni_SAT_IMPRESSORA, QStringLiteral("IMPRESSORA_QUE_NAO_EXISTE"));
    EXPECT_EQ(a->emitir(1), QString());
    EXPECT_EQ(linha(1, "nfce_contingencia"), QStringLiteral("1"));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("o cupom não foi impresso")));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Cupom fiscal emitido em contingência.")));
}

// A store that named its queues and left the NFC-e box at "Padrão", on a computer without a
// default printer, and one whose box names a queue that is gone: the note is issued all the same,
// and the operator reads, in Portuguese only, why the receipt did not come out, the box that names
// its printer and where the sale's receipt is printed again.
TEST_F(EmissaoNFCe, CupomNaoImpressoDizPorQueOndeEscolherAImpressoraEOndeReimprimir) {
    // On a computer with a default printer the "Padrão" choice would find one and the first
    // warning would not appear, so the test stops here instead of failing further down.
    ASSERT_TRUE(QPrinterInfo::defaultPrinterName().isEmpty()) << QPrinterInfo::defaultPrinterName().toStdString();
    const QString caixa = QStringLiteral(
        "\n\nA impressora do cupom é a de \"Impressora NFC-e / S@T:\" (\"Sistema (7)\" → \"Configurações\", aba "
        "\"NF-e / NFC-e / S@T\", botão \"Definir impressora\"); \"Padrão\" é a impressora padrão do sistema.\n\n"
        "Reimprima-o em \"Cupons emitidos (F5)\" do balcão, botão \"Imprimir\".");
    // Keeps only the receipt warnings, since other notices are shown in the same issue. Comparing
    // the whole list then also proves that the warning came once.
    auto avisoDoCupom = [] {
        QStringList r;
        for (const QString &t : dialogosTeste().textos())
            if (t.contains(QStringLiteral("o cupom não foi impresso"))) r << t;
        return r;
    };

    // Offline, the box left at "Padrão".
    Ini(kIni_SAT_IMPRESSORA, QString());
    a->emOperacao(false);
    EXPECT_EQ(a->emitir(1), QString());
    EXPECT_EQ(linha(1, "nfce_contingencia"), QStringLiteral("1"));
    EXPECT_EQ(avisoDoCupom(), QStringList{QStringLiteral("A NFC-e nº 100 foi emitida em contingência, mas o cupom não foi impresso: "
                                                         "nenhuma impressora está escolhida para o cupom e este computador não tem "
                                                         "impressora padrão.") +
                                          caixa});

    // Online and authorised, the box naming a queue this computer does not have.
    dialogosTeste().limpar();
    Ini(kIni_SAT_IMPRESSORA, QStringLiteral("IMPRESSORA_QUE_NAO_EXISTE"));
    a->emOperacao();
    // Sale 1 took number 100 offline above, so sale 2 is expected under 101.
    const QString chave = k(101, kCodigo2);
    a->sefaz.Responder(Servico::Autorizacao, Protocolo(chave.toStdString()));
    EXPECT_EQ(a->emitir(2), QString());
    EXPECT_EQ(linha(2, "chave"), chave);
    EXPECT_EQ(avisoDoCupom(), QStringList{QStringLiteral("A NFC-e nº 101 foi AUTORIZADA, mas o cupom não foi impresso: a impressora "
                                                         "\"IMPRESSORA_QUE_NAO_EXISTE\" não foi encontrada.") +
                                          caixa});
    // The print layer's own words stay in the attempts log, out of what the operator reads.
    EXPECT_TRUE(log().last().contains(QStringLiteral("Printer selected is not valid"))) << log().last().toStdString();
    // Leaving out the first letter catches "Printer" and "printer" alike, while the Portuguese
    // "impressora" does not contain it.
    for (const QString &t : dialogosTeste().textos()) EXPECT_FALSE(t.contains(QStringLiteral("rinter"))) << t.toStdString();
}

TEST_F(EmissaoNFCe, ModoContingenciaAtivoEmiteOfflineMasReemissaoEEnviada) {
    a->emOperacao();
    // SEFAZ is up, so this setting alone makes the first issue go offline.
    Ini(kIni_MODO_CONTINGENCIA_ATIVO, QStringLiteral("1"));
    EXPECT_EQ(a->emitir(1), QString());
    EXPECT_EQ(linha(1, "nfce_contingencia"), QStringLiteral("1"));
    EXPECT_TRUE(a->envios().empty());

    // The re-issue of the pending offline note is sent, under a new number, keeping its code.
    const QString chave = k(101, kCodigo1);
    a->sefaz.Responder(Servico::Autorizacao, Protocolo(chave.toStdString()));
    // The second argument "1" asks for a re-issue. It goes past the offline setting, which is
    // still on.
    EXPECT_EQ(a->emitir(1, QStringLiteral("1")), QString());
    ASSERT_EQ(a->envios().size(), 1u);
    EXPECT_EQ(linha(1, "chave"), chave);
    EXPECT_EQ(linha(1, "nfce"), QStringLiteral("101"));
    // A re-issue that was not renumbered does not step the counter; only the draw of the number
    // in use moves it past the note.
    EXPECT_EQ(valor(QStringLiteral("select nfce from parametros")), QStringLiteral("102"));
}

TEST_F(EmissaoNFCe, TempoEsgotadoAceitoVaiParaContingenciaPeloRestoDaExecucao) {
    sefazSemResposta();
    // Answers yes to the question whether to go offline after the time-out.
    dialogosTeste().responder(true);

    EXPECT_EQ(a->emitir(1), QString());

    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Não houve reposta da Sefaz. Deseja entrar em modo contingência?")));
    EXPECT_TRUE(Emissao().Sefaz_Offline);
    EXPECT_EQ(linha(1, "nfce_contingencia"), QStringLiteral("1"));
    // Number and code are those of the attempt that timed out; the emission type alone changed,
    // which is enough to give a different key.
    EXPECT_EQ(linha(1, "chave"), k(100, kCodigo1, 9));
    const QStringList l = log();
    ASSERT_GE(l.size(), 3);
    // Row 0 is the start of the online attempt and row 1 its time-out; the offline issue adds its
    // rows after them.
    EXPECT_TRUE(l[1].toUpper().contains(QStringLiteral("TIMEOUT"))) << l[1].toStdString();

    // The fake records the timed-out request only when its delayed answer goes out (or never,
    // when a loaded machine timed out before sending it): sends are told apart by their key.
    const std::string primeira = Chave(100, kCodigo1);
    // Counts the sends whose XML does not contain the key of the timed-out attempt, so the result
    // does not depend on when the fake records that request.
    const auto outrosEnvios = [&] {
        const auto e = a->envios();
        return std::count_if(e.begin(), e.end(), [&](const std::string &m) { return m.find(primeira) == std::string::npos; });
    };

    // The next first issue goes offline without asking SEFAZ.
    const size_t sondagens = a->sefaz.Mensagens(Servico::Status).size();
    EXPECT_EQ(a->emitir(2), QString());
    EXPECT_EQ(a->sefaz.Mensagens(Servico::Status).size(), sondagens);
    EXPECT_EQ(outrosEnvios(), 0);
    EXPECT_EQ(linha(2, "nfce_contingencia"), QStringLiteral("1"));

    // A re-issue is still sent.
    a->sefaz.Responder(Servico::Autorizacao, RetEnviRejeitado(225, "Rejeicao: Falha no Schema XML"));
    EXPECT_TRUE(a->emitir(2, QStringLiteral("1")).contains(QStringLiteral("Falha no Schema XML")));
    EXPECT_EQ(outrosEnvios(), 1);
}

// Answering no leaves everything online: the engine's time-out message goes up to the caller, and
// neither the sale nor the running program is marked offline.
TEST_F(EmissaoNFCe, TempoEsgotadoRecusadoSobeComAMensagemDoMotor) {
    sefazSemResposta();
    dialogosTeste().responder(false);

    const QString erro = a->emitir(1);

    EXPECT_TRUE(erro.toUpper().contains(QStringLiteral("TIMEOUT"))) << erro.toStdString();
    EXPECT_FALSE(Emissao().Sefaz_Offline);
    EXPECT_EQ(linha(1, "coalesce(nfce_contingencia, 0)"), QStringLiteral("0"));
}

// ---- a note that never came

// Whatever stops an issue before SEFAZ registered a note gives back the number it drew: the sale
// holds no number (the lists then offer its late coupon), the counter did not step, and the next
// note takes that number. A note SEFAZ refused with its answer keeps it (above).
TEST_F(EmissaoNFCe, FalhaSemNotaDevolveONumeroEAProximaNotaOUsa) {
    const pki_teste::Pki &pki = pki_teste::PKI();
    // Each case brings its own preparation and the step that undoes it, because engine settings
    // such as the time-out would otherwise carry over into the next round.
    struct Caso {
        const char *nome;
        std::function<void()> preparar, desfazer;
    } casos[] = {
        {"rejeicao", [&] {
             a->emOperacao();
             a->sefaz.Responder(Servico::Autorizacao, RetEnviRejeitado(225, "Rejeicao: Falha no Schema XML"));
         }, [] {}},
        {"tempo esgotado recusado", [&] {
             sefazSemResposta();
             dialogosTeste().responder(false);
         }, [&] { a->m1.motor.Configuracoes.WebServices.SetTimeOut(5000); }},
        {"sem certificado", [&] {
             a->emOperacao();
             // The environment has two engines, and the serial is emptied in both so that neither
             // can still sign.
             for (auto *m : {&a->m1, &a->m2}) m->motor.Configuracoes.Certificados.SetNumeroSerie("");
         }, [&] {
             for (auto *m : {&a->m1, &a->m2}) m->motor.Configuracoes.Certificados.SetNumeroSerie(pki.cnpjNoNome.serie.toStdString());
         }},
    };
    // All rounds use sale 1 and expect the counter back at 100. A number lost in one round would
    // make the check of that round fail, not just the issue at the end.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        c.preparar();
        EXPECT_FALSE(a->emitir(1).isEmpty());
        c.desfazer();
        EXPECT_EQ(linha(1, "coalesce(nfce, 0)"), QStringLiteral("0"));
        EXPECT_EQ(valor(QStringLiteral("select nfce from parametros")), QStringLiteral("100"));
        // The sale must also count as having no issued document, not merely as having no number.
        EXPECT_FALSE(Documento_Emitido_Venda(QStringLiteral("PDV"), 1));
    }
    a->emOperacao();
    // The protocol is made for number 100 with the code of sale 2. It matches the note only if the
    // three failures above left 100 free.
    a->sefaz.Responder(Servico::Autorizacao, Protocolo(Chave(100, kCodigo2)));
    EXPECT_EQ(a->emitir(2), QString()) << dialogosTeste().textos().join('\n').toStdString();
    EXPECT_EQ(linha(2, "nfce"), QStringLiteral("100"));
}

// A store that has not set its certificate up is told in one sentence what is missing and where
// it is set, before the consumer is asked or SEFAZ is called.
TEST_F(EmissaoNFCe, SemCertificadoDizOQueFaltaEOndeSeEscolhe) {
    a->emOperacao(false);
    for (auto *m : {&a->m1, &a->m2}) m->motor.Configuracoes.Certificados.SetNumeroSerie("");

    EXPECT_EQ(a->emitir(1), QStringLiteral("NFC-e NÃO EMITIDA: nenhum certificado digital está configurado; escolha o certificado "
                                           "da empresa na tela de configurações, aba \"NF-e / NFC-e / S@T\", em \"Número de Série "
                                           "Certificado:\"."));
    // SEFAZ is out of operation in this test, so the missing certificate also has to stop the
    // issue before it turns offline; otherwise there would be a file and a notice.
    EXPECT_EQ(a->consumidor.vezes, 0);
    EXPECT_EQ(a->sefaz.Total(), 0);
    EXPECT_TRUE(Arquivos(QStringLiteral("Contingencia")).isEmpty());
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
}

// The certificate and its password are read from the settings file at every note: a password
// set after the start is the one the next note uses.
TEST_F(EmissaoNFCe, SenhaDoCertificadoMudadaValeNaNotaSeguinteSemReiniciar) {
    const pki_teste::Pki &pki = pki_teste::PKI();
    ASSERT_TRUE(pki.erro.isEmpty()) << pki.erro.toStdString();
    a->emOperacao();
    a->sefaz.Responder(Servico::Autorizacao, Protocolo(Chave(100, kCodigo1)));
    // From here on the certificate comes from the settings file: the right serial and folder, but
    // a password that does not open it.
    Ini(kIni_SERIE_CERTIFICADO, pki.cnpjNoNome.serie);
    Ini(kIni_PASTA_CERTIFICADOS, pki.pasta + QStringLiteral("/pfx"));
    Ini(kIni_SENHA_CERTIFICADO, QStringLiteral("senha-errada"));
    // The authority the fake SEFAZ's server certificate comes from, as the store would set it.
    Ini(kIni_ARQUIVO_CA_HTTPS, pki.ca);

    const QString erro = a->emitir(1);
    // The serial expected in the message is read from the engine after the call, so it is the one
    // the engine took from the settings.
    EXPECT_EQ(erro, QStringLiteral("NFC-e NÃO EMITIDA: o certificado digital de série %1 não abriu com a senha configurada; "
                                   "confira a senha do certificado na tela de configurações, aba \"NF-e / NFC-e / S@T\", em \"Senha do Certificado:\".")
                        .arg(QString::fromStdString(a->m1.motor.Configuracoes.Certificados.NumeroSerie())));
    EXPECT_EQ(a->sefaz.Total(), 0);

    // Nothing is restarted or rebuilt between the two calls; the password is the single thing that
    // changes.
    Ini(kIni_SENHA_CERTIFICADO, pki.senha);
    EXPECT_EQ(a->emitir(1), QString()) << dialogosTeste().textos().join('\n').toStdString();
    // The failed first call did not use up its number, so the note still goes out as 100, and it
    // is the first one sent.
    EXPECT_EQ(linha(1, "nfce"), QStringLiteral("100"));
    EXPECT_EQ(a->envios().size(), 1u) << dialogosTeste().textos().join('\n').toStdString() << Ultima_Falha_Sefaz().toStdString();
}

// ---- duplicate number

TEST_F(EmissaoNFCe, DuplicidadeRecusadaNaoEmite) {
    a->emOperacao();
    a->sefaz.Responder(Servico::Autorizacao, RetEnviRejeitado(539, "Rejeicao: Duplicidade de NF-e, com diferenca na Chave de Acesso"));
    // Answers no to the offer of a new number. The issue must then end without cancelling anything
    // and without drawing another number or code.
    dialogosTeste().responder(false);

    EXPECT_EQ(a->emitir(1), QStringLiteral("NFC-e NÃO EMITIDA."));

    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Deseja incrementar nº da nota e tentar envio automático novamente?\n\nNúmero atual: 100")));
    EXPECT_EQ(dialogosTeste().tituloDe(QStringLiteral("Deseja incrementar")), QStringLiteral("DUPLICIDADE DE NÚMERO"));
    EXPECT_EQ(Arquivos(QStringLiteral("DUPLICIDADE")).size(), 1);
    // The copy from before the send is there once: a second try would have written one for its own
    // number.
    EXPECT_EQ(Arquivos(QStringLiteral("Antes")).size(), 1);
    EXPECT_EQ(linha(1, "numero_fixo_nfce"), QString::number(kCodigo1));
    EXPECT_EQ(a->sefaz.Mensagens(Servico::Evento).size(), 0u);
    // No note of this sale: the sale keeps no number and the counter did not step.
    EXPECT_EQ(linha(1, "coalesce(nfce, 0)"), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select nfce from parametros")), QStringLiteral("100"));
}

TEST_F(EmissaoNFCe, DuplicidadeCancelaANotaDestaVendaERenumera) {
    a->emOperacao();
    // Logged under 100: another sale's note first, then this sale's own earlier one.
    const std::string outra = Chave(100, 87654321), propria = Chave(100, kCodigo1);
    banco.executar(QStringLiteral("insert into relacao_nfce (codigo, numero_nfce, chave_acesso, autorizada) values ('a', 100, '%1', 'Autorizado o uso')")
                       .arg(QString::fromStdString(outra)));
    banco.executar(QStringLiteral("insert into relacao_nfce (codigo, numero_nfce, chave_acesso, autorizada) values ('b', 100, '%1', 'Timeout')")
                       .arg(QString::fromStdString(propria)));
    // The first send is rejected as a duplicate, which starts the cancellation and the
    // renumbering. The second, under 101, is rejected for another reason, so the test also sees
    // what happens to a number drawn in the middle of an issue.
    a->sefaz.ResponderSequencia(Servico::Autorizacao,
                                {RetEnviRejeitado(539, "Rejeicao: Duplicidade de NF-e, com diferenca na Chave de Acesso"),
                                 RetEnviRejeitado(225, "Rejeicao: Falha no Schema XML")});
    a->sefaz.Responder(Servico::Consulta, ConsultaAutorizada(propria, "135240000077777"));
    a->sefaz.Responder(Servico::Evento, RetEvento(propria, 135, "Evento registrado e vinculado a NF-e"));
    // Answers yes to taking the next number and trying again.
    dialogosTeste().responder(true);

    const QString erro = a->emitir(1);

    // Only this sale's key was queried, and its cancellation carries its key, CNPJ and protocol.
    const auto consultas = a->sefaz.Mensagens(Servico::Consulta);
    // A single query means that the other sale's key, also logged under 100, was passed over
    // although it comes first.
    ASSERT_EQ(consultas.size(), 1u);
    EXPECT_NE(consultas[0].find("<chNFe>" + propria + "</chNFe>"), std::string::npos);
    const auto eventos = a->sefaz.Mensagens(Servico::Evento);
    ASSERT_EQ(eventos.size(), 1u);
    for (const std::string &trecho : {"<chNFe>" + propria + "</chNFe>", "<CNPJ>" + kCnpj + "</CNPJ>",
                                      std::string("<nProt>135240000077777</nProt>"), std::string("<xJust>DUPLICIDADE DE NOTA</xJust>"),
                                      std::string("<tpEvento>110111</tpEvento>")})
        EXPECT_NE(eventos[0].find(trecho), std::string::npos) << trecho << "\n" << eventos[0];
    EXPECT_TRUE(Arquivo(QStringLiteral("temp2_cancelamento.xml")).contains(QStringLiteral("registrado e vinculado a NF")));
    // The file name pads the number to nine digits, so 100 becomes 000000100.
    EXPECT_EQ(Arquivos(QStringLiteral("Cancelados")), QStringList{QStringLiteral("CANC_NFCe_000000100.xml")});
    EXPECT_EQ(valor(QStringLiteral("select count(*) from relacao_nfce where autorizada = 'Cancelamento pela CHAVE + Evento registrado e vinculado a NF-e' "
                                   "and chave_acesso = '%1' and numero_nfce = 100 and xml_arquivo is not null")
                        .arg(QString::fromStdString(propria))),
              QStringLiteral("1"));
    // The step to a new number leaves its own row in the log, between the duplicate and the second
    // send.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from relacao_nfce where autorizada = 'Incrementou para tentar enviar com um novo numero de NFC-e'")),
              QStringLiteral("1"));
    // The sale went out again under the next number with a new code (the fake refused it).
    ASSERT_EQ(a->envios().size(), 2u);
    EXPECT_NE(a->envios()[1].find("<nNF>101</nNF>"), std::string::npos);
    EXPECT_TRUE(erro.contains(QStringLiteral("Falha no Schema XML"))) << erro.toStdString();
    // 100 is SEFAZ's (the counter went past it); 101 was never used, so the sale keeps no number
    // and the next note takes 101.
    EXPECT_EQ(linha(1, "coalesce(nfce, 0)"), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select nfce from parametros")), QStringLiteral("101"));
    // A new number comes with a new random code, so the second note cannot be confused with the
    // one just cancelled.
    EXPECT_NE(linha(1, "numero_fixo_nfce"), QString::number(kCodigo1));
    // The renumbering cleared the cancellation marked on this sale's row.
    EXPECT_EQ(linha(1, "nfce_cancelado"), QStringLiteral("0"));
}

TEST_F(EmissaoNFCe, DuplicidadeDeNotaDeOutraVendaNaoCancelaNada) {
    a->emOperacao();
    const std::string outra = Chave(100, 87654321);
    banco.executar(QStringLiteral("insert into relacao_nfce (codigo, numero_nfce, chave_acesso, autorizada) values ('a', 100, '%1', 'Autorizado o uso')")
                       .arg(QString::fromStdString(outra)));
    a->sefaz.ResponderSequencia(Servico::Autorizacao,
                                {RetEnviRejeitado(539, "Rejeicao: Duplicidade de NF-e, com diferenca na Chave de Acesso"),
                                 RetEnviRejeitado(225, "Rejeicao: Falha no Schema XML")});
    // SEFAZ knows only the other sale's note; this sale's own attempt under 100 is not there.
    a->sefaz.Responder(Servico::Consulta, ConsultaNaoEncontrada());
    // A cancellation would succeed if it were requested. The test therefore fails on the request
    // itself and does not depend on the fake lacking an answer.
    a->sefaz.Responder(Servico::Evento, RetEvento(outra, 135, "Evento registrado e vinculado a NF-e"));
    dialogosTeste().responder(true);

    a->emitir(1);

    // Queries for this sale's own key are allowed; asking about the other sale's key is not.
    for (const std::string &m : a->sefaz.Mensagens(Servico::Consulta)) EXPECT_EQ(m.find(outra), std::string::npos) << m;
    EXPECT_EQ(a->sefaz.Mensagens(Servico::Evento).size(), 0u);
    // The renumbering goes on although nothing was cancelled: one send under 100 and one under
    // 101, both rejected, which leaves the sale without a number and the counter at 101.
    EXPECT_EQ(a->envios().size(), 2u);
    EXPECT_EQ(linha(1, "coalesce(nfce, 0)"), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select nfce from parametros")), QStringLiteral("101"));
}

// ---- cancellation by number, called on its own

class CancelamentoNFCe : public EmissaoNFCe {
protected:
    // The base set-up must run first, since it creates sale 1. Number 42 is then given to that
    // sale and to an order in mesas, so a cancellation that ignored the module would mark both.
    void SetUp() override {
        EmissaoNFCe::SetUp();
        banco.executar(QStringLiteral("update pdv set nfce = 42 where cd_pedido = 1"));
        banco.executar(QStringLiteral("insert into mesas (cd_pedido, nfce) values (9, 42)"));
        Numeracao_NFCe().Numero_NFCe_Atual = 42;
    }
    // Adds an attempt under number 42 with the given key. These rows are where a cancellation by
    // number finds the keys to ask SEFAZ about.
    void logar(const char *id, const std::string &chave) {
        banco.executar(QStringLiteral("insert into relacao_nfce (codigo, numero_nfce, chave_acesso) values ('%1', 42, '%2')")
                           .arg(QLatin1String(id), QString::fromStdString(chave)));
    }
};

TEST_F(CancelamentoNFCe, SegundaChaveAutorizadaECanceladaMeioSegundoDepois) {
    const std::string k1 = Chave(42, 11111111), k2 = Chave(42, 22222222);
    logar("a", k1);
    logar("b", k2);
    // The first key is unknown to SEFAZ and the second is authorised, so the search has to go on
    // after a miss and cancel with the protocol of the second.
    a->sefaz.ResponderSequencia(Servico::Consulta, {ConsultaNaoEncontrada(), ConsultaAutorizada(k2, "135240000055555")});
    a->sefaz.Responder(Servico::Evento, RetEvento(k2, 135, "Evento registrado e vinculado a NF-e"));
    // With this setting on, the cancellation shows a short mark at some of its steps; the last
    // check reads them as the path taken.
    Ini(kIni_DEBUG_NFCE1, QStringLiteral("1"));
    QElapsedTimer t;
    t.start();

    // The blanks around the number are deliberate: the call has to find number 42 all the same.
    Cancelar_NFCe(QStringLiteral(" 42 "));

    // Two queries are made and the elapsed time includes a wait of at least 500 ms.
    EXPECT_GE(t.elapsed(), 500);
    EXPECT_EQ(a->sefaz.Mensagens(Servico::Consulta).size(), 2u);
    EXPECT_EQ(linha(1, "motivo_cancelamento"), QStringLiteral("DUPLICIDADE DE NOTA"));
    EXPECT_EQ(linha(1, "nfce_cancelado"), QStringLiteral("1"));
    // This is not the note's own protocol, 135240000055555, so the stored XML has to be the answer
    // to the cancellation.
    EXPECT_TRUE(blob(QStringLiteral("select xml_cancelamento from pdv where cd_pedido = 1")).contains("135240000000888"));
    // Only the table of the sale's module is marked.
    EXPECT_EQ(valor(QStringLiteral("select coalesce(nfce_cancelado, 0) from mesas where cd_pedido = 9")), QStringLiteral("0"));
    EXPECT_EQ(log().last(), QStringLiteral("id|42|%1|Cancelamento pela CHAVE + Evento registrado e vinculado a NF-e|xml")
                                .arg(QString::fromStdString(k2)));
    EXPECT_EQ(Arquivos(QStringLiteral("Cancelados")), QStringList{QStringLiteral("CANC_NFCe_000000042.xml")});
    QStringList marcas;
    for (const auto &m : dialogosTeste().mensagens()) marcas << m.texto;
    EXPECT_EQ(marcas, (QStringList{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("6")}));
}

// The event's status decides, whatever its wording: 135 and 155 cancel, anything else is a
// refusal recorded as not cancelled and shown with SEFAZ's status and reason.
TEST_F(CancelamentoNFCe, StatusDoEventoDecideEARecusaMostraOMotivo) {
    const std::string k1 = Chave(42, 11111111);
    logar("a", k1);
    // Some cases share a status with different wording or accents, which must not change the
    // result. Status 136 also speaks of a registered event, yet it does not cancel.
    struct Caso {
        int cStat;
        const char *motivo;
        bool cancelada;
    } casos[] = {
        {135, "Evento registrado e vinculado a NF-e", true},
        {135, "Evento registrado e vinculado à NF-e", true},
        {155, "Cancelamento homologado fora de prazo", true},
        {136, "Evento registrado, mas não vinculado a NF-e", false},
        {573, "Rejeição: Duplicidade de evento", false},
        {573, "Rejeicao: Duplicidade de evento", false},
        {580, "Rejeição: O evento exige uma NF-e autorizada", false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::to_string(c.cStat) + " " + c.motivo);
        // The row starts with the opposite of the expected mark, 0 where the note will be
        // cancelled and 1 where it will be refused, so a call that wrote nothing would fail in
        // either case.
        banco.executar(QStringLiteral("update pdv set motivo_cancelamento = 'x', nfce_cancelado = %1, xml_cancelamento = null "
                                      "where cd_pedido = 1")
                           .arg(c.cancelada ? 0 : 1));
        a->sefaz.Responder(Servico::Consulta, ConsultaAutorizada(k1, "135240000055555"));
        a->sefaz.Responder(Servico::Evento, RetEvento(k1, c.cStat, c.motivo));
        // Cleared in each round, because the checks below look at the complete list of messages.
        dialogosTeste().limpar();

        Cancelar_NFCe(QStringLiteral("42"));

        EXPECT_EQ(linha(1, "nfce_cancelado"), c.cancelada ? QStringLiteral("1") : QStringLiteral("0"));
        EXPECT_EQ(linha(1, "motivo_cancelamento"), c.cancelada ? QStringLiteral("DUPLICIDADE DE NOTA") : QString());
        // The event's XML is kept for refusals too, as the log text for them refers to it.
        EXPECT_TRUE(blob(QStringLiteral("select xml_cancelamento from pdv where cd_pedido = 1")).contains(c.motivo));
        EXPECT_EQ(log().last(), QStringLiteral("id|42|%1|%2|xml")
                                    .arg(QString::fromStdString(k1),
                                         c.cancelada ? QStringLiteral("Cancelamento pela CHAVE + Evento registrado e vinculado a NF-e")
                                                     : QStringLiteral("Não cancelado. Verificar retorno dentro do XML")));
        const QString aviso = QStringLiteral("A NFC-e 000000042 não foi cancelada: %1 - %2").arg(c.cStat).arg(QString::fromUtf8(c.motivo));
        if (c.cancelada) {
            EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("não foi cancelada"))) << dialogosTeste().textos().join('|').toStdString();
        } else {
            // Comparing the joined list with one text proves that the refusal was shown once and
            // alone. For status 573 the text ends in "000000042 não foi cancelada: 573 - " and the
            // reason as SEFAZ wrote it.
            EXPECT_EQ(dialogosTeste().textos().join(QLatin1Char('|')).toStdString(), aviso.toStdString());
        }
    }
}

TEST_F(CancelamentoNFCe, SemProtocoloNadaEEnviadoNemGravado) {
    logar("a", Chave(42, 11111111));
    a->sefaz.Responder(Servico::Consulta, ConsultaNaoEncontrada());
    // Two ways to have nothing to cancel: 42 has a logged key that SEFAZ does not find, and 77 has
    // no logged key at all.
    Cancelar_NFCe(QStringLiteral("42"));
    Cancelar_NFCe(QStringLiteral("77"));
    EXPECT_EQ(a->sefaz.Mensagens(Servico::Evento).size(), 0u);
    // The single row is the one logar inserted; neither call added to the log.
    EXPECT_EQ(log().size(), 1);
    EXPECT_EQ(linha(1, "coalesce(nfce_cancelado, 0)"), QStringLiteral("0"));
    EXPECT_TRUE(Arquivos(QStringLiteral("Cancelados")).isEmpty());
}

TEST_F(CancelamentoNFCe, ArquivoQueNaoGravaNaoImpedeORegistroEEAvisado) {
    const std::string k1 = Chave(42, 11111111);
    logar("a", k1);
    a->sefaz.Responder(Servico::Consulta, ConsultaAutorizada(k1, "135240000055555"));
    a->sefaz.Responder(Servico::Evento, RetEvento(k1, 135, "Evento registrado e vinculado a NF-e"));
    const QString cancelados = Caminho_Programa(QStringLiteral("NFe_NFC-e/VelkaroFood/Cancelados"));
    // Without its folder the cancellation file cannot be written. By then SEFAZ has accepted the
    // event, so the sale and the log must be updated regardless.
    ASSERT_TRUE(QDir(cancelados).removeRecursively());

    Cancelar_NFCe(QStringLiteral("42"));

    EXPECT_EQ(linha(1, "nfce_cancelado"), QStringLiteral("1"));
    EXPECT_EQ(log().last(), QStringLiteral("id|42|%1|Cancelamento pela CHAVE + Evento registrado e vinculado a NF-e|xml")
                                .arg(QString::fromStdString(k1)));
    // The message names the file that was not written, so the operator knows which one is absent.
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("CANC_NFCe_000000042.xml"))) << dialogosTeste().textos().join('\n').toStdString();
}

} // namespace
