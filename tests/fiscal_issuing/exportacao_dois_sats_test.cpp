/*
 * Proves that two workstations whose SATs both number from 1 can share one database and still have
 * each CF-e of the month exported. Each station's job is registered under a name and sells three
 * orders with its own SAT serial. The test runs both jobs against one server database, copies the
 * sales to the history table and clicks the export form twice. The folder, the zip and the closing
 * message are then compared, and all three must agree on six documents.
 */
#include "apoio_sat.h"

#include "fiscal_issuing/exportacao_xml.h"
#include "fiscal_issuing/unit_gerar_xml.h"
#include "support/dialogos_teste.h"
#include "support/firebird_servidor.h"
#include "support/segunda_estacao.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>

#include <zip.h>

using namespace apoio_emissao;
using namespace apoio_sat;

namespace {

// The counter sales of each workstation, by their prices: both SATs number from 1.
const QStringList kPrecosServidor = {QStringLiteral("42.00"), QStringLiteral("26.25"), QStringLiteral("52.80")};
// Prices keep two decimals and a dot because they enter the SQL as text and are later compared as
// text with the vCFe of each file. All six differ, so a lost or repeated sale shows in the sorted
// totals.
const QStringList kPrecosEstacao = {QStringLiteral("17.40"), QStringLiteral("34.54"), QStringLiteral("9.90")};

// Sells the counter sales of `precos` from order `base` on through this workstation's own SAT
// stand-in, whose serial is `serie`.
void venderComSat(const char *serie, int base, const QStringList &precos) {
    AmbienteSAT a(false);
    ASSERT_TRUE(a.pronto);
    // A CF-e key carries the serial of its SAT, so two notes with one number from different
    // stations still have different keys.
    a.configurar(QByteArray("numero_serie=") + serie);
    Variaveis().empresa.SAT_Ativado = true;
    Emissao().Modulo_Venda = QStringLiteral("PDV");
    // Base 100 gives orders 100 to 102 and base 200 gives 200 to 202. The ranges must stay apart
    // because both stations write to the same pdv table.
    for (int i = 0; i < precos.size(); ++i) {
        const int pedido = base + i;
        Executar_Comando(QStringLiteral("insert into pdv (cd_pedido, data) values (?, '2026-03-10')"), {pedido});
        Executar_Comando(QStringLiteral("insert into pdv_descricao (cd_desc, cd_pedido, codigo, descricao, quantidade, unitario, total) "
                                        "values (?, ?, '10', 'ESFIHA', 1, %1, %1)")
                             .arg(precos[i]),
                         {pedido, pedido});
        Executar_Comando(QStringLiteral("insert into pdv_recebimento (cd_desc, cd_pedido, fpagto, valor, recebido) "
                                        "values (?, ?, 'DINHEIRO', %1, %1)")
                             .arg(precos[i]),
                         {pedido, pedido});
        EXPECT_EQ(a.emitir(pedido), QString()) << pedido;
    }
}

// Registration runs while namespace-scope objects are initialised, before the test body; the bool
// only gives the call a place to live. The name must match the one given to SegundaEstacao in the
// test.
[[maybe_unused]] const bool kServidor = SegundaEstacao::Registrar("SatServidor", [] { venderComSat("900004019", 100, kPrecosServidor); });
[[maybe_unused]] const bool kEstacao = SegundaEstacao::Registrar("SatEstacao", [] { venderComSat("900004020", 200, kPrecosEstacao); });

QStringList entradasZip(const QString &arquivo) {
    QStringList r;
    int erro = 0;
    zip_t *z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY, &erro);
    if (!z) return r;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) r << QString::fromUtf8(zip_get_name(z, static_cast<zip_uint64_t>(i), 0));
    zip_discard(z);
    return r;
}

QString entre(const QString &xml, const QString &tag) {
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("<%1>([^<]*)</%1>").arg(tag)).match(xml);
    return m.captured(1);
}

// Two workstations, each with its SAT numbering from 1, sell on one database; the month's export
// keeps every CF-e in a file of its own, the archive holds them all and the message counts them.
TEST(ExportacaoDoisSats, CadaCFeDeDoisSatsDeMesmoNumeroEUmArquivoContado) {
    BancoServidorTeste banco(QStringLiteral("dois_sats.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    banco.executar(QStringLiteral("insert into produtos (codigo, nome, tipo, ncm, cst, cfop, unidade) "
                                  "values ('10', 'ESFIHA', 'Produto', '21069090', '060', '5405', 'UN')"));
    SegundaEstacao servidor(QStringLiteral("SatServidor"), banco), estacao(QStringLiteral("SatEstacao"), banco);
    // Both stations are up before either gets Largar, and both have ended before the database is
    // read, so the counts below see all six sales.
    ASSERT_TRUE(servidor.Iniciar()) << servidor.saida();
    ASSERT_TRUE(estacao.Iniciar()) << estacao.saida();
    servidor.Largar();
    estacao.Largar();
    ASSERT_TRUE(servidor.Terminar()) << servidor.saida();
    ASSERT_TRUE(estacao.Terminar()) << estacao.saida();
    const int vendas = static_cast<int>(kPrecosServidor.size() + kPrecosEstacao.size());
    ASSERT_EQ(banco.valor(QStringLiteral("select count(*) from pdv where xml is not null")), QString::number(vendas));
    // The condition the test rests on: six sales share three numbers. Without this clash the
    // naming rule checked below would not be exercised.
    ASSERT_EQ(banco.valor(QStringLiteral("select count(distinct nfce) from pdv")), QString::number(kPrecosServidor.size()));

    // The day closed: the month's notes are in the history table.
    banco.executar(QStringLiteral("insert into pdv_mov (cd_pedido, data, nfce, nfce_cancelado, xml) "
                                  "select cd_pedido, data, nfce, 0, xml from pdv"));
    // Run twice: the second run finds each document in the file that already holds it.
    const QString pasta = Caminho_Programa(QStringLiteral("XML_CONTADOR/XML_03_2026"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    dialogosTeste().limpar();
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        dialogosTeste().limpar();
        Tform_gerar_xml f;
        f.show();
        f.combo_mes->setCurrentIndex(2);
        f.mask_ano->setText(QStringLiteral("2026"));
        f.bt_xml->click();

        const QStringList arquivos = QDir(pasta).entryList(QDir::Files, QDir::Name);
        // Six on both passes: a second run that wrote under new names would leave more than six.
        EXPECT_EQ(arquivos.size(), vendas) << arquivos.join(' ').toStdString();
        QStringList zip = entradasZip(pasta + QStringLiteral(".zip"));
        zip.sort();
        EXPECT_EQ(zip, arquivos);
        ASSERT_EQ(dialogosTeste().mensagens().size(), 1u) << dialogosTeste().textos().join('|').toStdString();
        const QString m = dialogosTeste().mensagens().back().texto;
        EXPECT_TRUE(m.contains(QStringLiteral("%1 arquivos XML gravados").arg(vendas))) << m.toStdString();
        EXPECT_TRUE(m.contains(QStringLiteral("ao lado, com a chave de acesso no nome"))) << m.toStdString();

        // Each file one CF-e: its own key, and every sale's total once.
        QSet<QString> chaves;
        QStringList totais;
        for (const QString &nome : arquivos) {
            QFile a(pasta + QLatin1Char('/') + nome);
            ASSERT_TRUE(a.open(QIODevice::ReadOnly));
            const QString xml = QString::fromUtf8(a.readAll());
            const QString chave = QRegularExpression(QStringLiteral("Id=\"CFe(\\d{44})\"")).match(xml).captured(1);
            EXPECT_FALSE(chave.isEmpty()) << nome.toStdString();
            chaves << chave;
            totais << entre(xml, QStringLiteral("vCFe"));
            // Of two notes with one number, one may have the short name and the other must carry
            // its key. An nCFe of 000001 becomes 1 through toInt, giving NFCE_1.xml and NFCE_1_
            // followed by the 44 digits.
            if (nome != QStringLiteral("NFCE_%1.xml").arg(entre(xml, QStringLiteral("nCFe")).toInt()))
                EXPECT_EQ(nome, QStringLiteral("NFCE_%1_%2.xml").arg(entre(xml, QStringLiteral("nCFe")).toInt()).arg(chave));
        }
        // A set drops repeats, so six keys from six files mean that no document was written twice
        // under different names.
        EXPECT_EQ(chaves.size(), vendas);
        QStringList esperados = kPrecosServidor + kPrecosEstacao;
        esperados.sort();
        totais.sort();
        EXPECT_EQ(totais, esperados);
    }
}

} // namespace
