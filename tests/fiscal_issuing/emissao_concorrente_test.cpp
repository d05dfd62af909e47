/*
 * Two processes issue counter sales at the same time against one Firebird database, to check that
 * the counter they share does not hand both the same number. The test seeds the database, starts
 * both stations, lets them go one right after the other and waits for both to finish; each runs
 * emitirVendas on its own range of orders. The results are then read back from the sales and from
 * the attempts log.
 */
#include "apoio_emissao.h"

#include "support/firebird_servidor.h"
#include "support/segunda_estacao.h"

#include <gtest/gtest.h>

using namespace apoio_emissao;

namespace {

// Two stations of 8 sales give the 16 distinct numbers and keys checked at the end.
constexpr int kVendas = 8;

// Issues this workstation's counter sales from `base` on, against its own fake SEFAZ, which
// answers every note with a protocol of another key: each note comes back sent but not
// authorised, with its XML logged under its attempt.
void emitirVendas(int base) {
    AmbienteNFCe a(false);
    ASSERT_TRUE(a.ativo());
    Ini(kIni_SAT_IMPRESSORA, QStringLiteral("Nenhuma"));
    a.emOperacao();
    a.sefaz.Responder(Servico::Autorizacao, Protocolo(Chave(999999, 11111111)));
    Emissao().Modulo_Venda = QStringLiteral("PDV");
    for (int i = 0; i < kVendas; ++i) {
        const int pedido = base + i;
        Executar_Comando(QStringLiteral("insert into pdv (cd_pedido) values (?)"), {pedido});
        Executar_Comando(QStringLiteral("insert into pdv_descricao (cd_desc, cd_pedido, codigo, descricao, quantidade, unitario, total) "
                                        "values (?, ?, '10', 'ESFIHA', 1, 10, 10)"),
                         {pedido, pedido});
        Executar_Comando(QStringLiteral("insert into pdv_recebimento (cd_desc, cd_pedido, fpagto, recebido) values (?, ?, 'DINHEIRO', 10)"),
                         {pedido, pedido});
        EXPECT_EQ(a.emitir(pedido), QStringLiteral("NFC-e NÃO AUTORIZADA")) << pedido;
    }
}

// Both workstations are processes of their own: this one only waits, so that no event loop of
// its own runs while they work.
[[maybe_unused]] const bool kRegistradaA = SegundaEstacao::Registrar("EmiteNFCeA", [] { emitirVendas(1000); });
// The initialiser runs before main, so the name is registered by the time the test uses it; it has
// to be the string given to the SegundaEstacao constructor below. Starting at 2000 keeps orders
// 2000 to 2007 clear of the other station's 1000 to 1007.
[[maybe_unused]] const bool kRegistradaB = SegundaEstacao::Registrar("EmiteNFCeB", [] { emitirVendas(2000); });

TEST(EmissaoConcorrente, DuasEstacoesNaoRepetemNumeroECadaTentativaTemSeuXml) {
    BancoServidorTeste banco(QStringLiteral("emissao.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    Executar_Comando(QStringLiteral("insert into produtos (codigo, nome, tipo, ncm, cst, cfop, unidade) "
                                    "values ('10', 'ESFIHA', 'Produto', '21069090', '060', '5405', 'UN')"));
    Executar_Comando(QStringLiteral("update parametros set nfce = 1"));
    SegundaEstacao a(QStringLiteral("EmiteNFCeA"), banco), b(QStringLiteral("EmiteNFCeB"), banco);
    ASSERT_TRUE(a.Iniciar()) << a.saida();
    ASSERT_TRUE(b.Iniciar()) << b.saida();
    // Both are already started here, so neither works through its sales before the other exists.
    a.Largar();
    b.Largar();
    ASSERT_TRUE(a.Terminar()) << a.saida();
    ASSERT_TRUE(b.Terminar()) << b.saida();

    auto valor = [](const QString &sql) { return Abrir_Consulta(sql)->Fields(0).AsString().trimmed(); };
    // Two sales sharing a number would leave 15 distinct values instead of 16.
    EXPECT_EQ(valor(QStringLiteral("select count(distinct nfce) from pdv where nfce is not null")), QString::number(2 * kVendas));
    EXPECT_EQ(valor(QStringLiteral("select count(distinct chave) from pdv")), QString::number(2 * kVendas));
    auto q = Abrir_Consulta(QStringLiteral("select codigo, numero_nfce, chave_acesso, xml_arquivo from relacao_nfce where codigo is not null"));
    QSet<QString> ids;
    int linhas = 0;
    for (; !q->Eof(); q->Next(), ++linhas) {
        ids << q->Fields(0).AsString().trimmed();
        const QByteArray xml = q->Fields(3).AsBytes();
        // The XML is compared with the number and key of its own row, so one logged under another
        // attempt's row fails.
        EXPECT_TRUE(xml.contains(QStringLiteral("<nNF>%1</nNF>").arg(q->Fields(1).AsInteger()).toUtf8()));
        EXPECT_TRUE(xml.contains(("Id=\"NFe" + q->Fields(2).AsString().trimmed() + "\"").toUtf8()));
    }
    EXPECT_EQ(linhas, 2 * kVendas);
    EXPECT_EQ(ids.size(), linhas);
}

} // namespace
