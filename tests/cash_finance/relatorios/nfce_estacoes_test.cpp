// Two workstations gathering the NFC-e report at the same time on one Firebird server, each for
// its own period: each sees only its own rows in RPT_NFCE, every time, and neither leaves rows
// behind (a row left by an earlier version of the program is not shown to either).

#include "cash_finance/relatorios_gerenciais.h"
#include "shell/banco/dm2.h"

#include "support/firebird_servidor.h"
#include "support/segunda_estacao.h"

#include <gtest/gtest.h>

namespace {

constexpr int kVoltas = 15;

// Gathers its day again and again and checks the rows it is shown.
void reunirDia(const QDate &dia, qint64 primeiro) {
    for (int i = 0; i < kVoltas; ++i) {
        const std::vector<TLinhaNFCe> linhas = Reunir_NFCe(Periodo_De(dia, dia));
        ASSERT_EQ(linhas.size(), 20u) << "volta " << i;
        for (std::size_t j = 0; j < linhas.size(); ++j) {
            EXPECT_EQ(linhas[j].numero, primeiro + static_cast<qint64>(j));
            EXPECT_EQ(linhas[j].data, dia);
        }
    }
}

const QDate kDiaA(2026, 3, 3);
const QDate kDiaB(2026, 3, 4);

[[maybe_unused]] const bool kRegistradaA = SegundaEstacao::Registrar("ReuneNFCeA", [] { reunirDia(kDiaA, 1000); });
[[maybe_unused]] const bool kRegistradaB = SegundaEstacao::Registrar("ReuneNFCeB", [] { reunirDia(kDiaB, 2000); });

TEST(RelatorioNFCeEstacoes, DuasEstacoesAoMesmoTempoVeemSoAsSuasLinhas) {
    BancoServidorTeste banco(QStringLiteral("nfce_relatorio.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    for (int i = 0; i < 20; ++i) {
        Executar_Comando(QStringLiteral("insert into pdv_mov (cd_pedido, data, nfce, nfce_cancelado, xml, sub_total, total, cancelado) "
                                        "values (?, ?, ?, 0, '<nfe/>', 10, 10, 0)"),
                         {i + 1, kDiaA, 1000 + i});
        Executar_Comando(QStringLiteral("insert into mesas_mov (cd_pedido, data, nfce, nfce_cancelado, xml, subtotal, total) "
                                        "values (?, ?, ?, 0, '<nfe/>', 20, 22)"),
                         {i + 1, kDiaB, 2000 + i});
    }
    // A row an earlier version committed for the whole store.
    Executar_Comando(QStringLiteral("insert into RPT_NFCE (numero, data, cliente, sub_total, total, status) "
                                    "values (1500, ?, 'AO CONSUMIDOR', 1, 1, 'Autorizado')"),
                     {kDiaA});
    SegundaEstacao a(QStringLiteral("ReuneNFCeA"), banco), b(QStringLiteral("ReuneNFCeB"), banco);
    ASSERT_TRUE(a.Iniciar()) << a.saida();
    ASSERT_TRUE(b.Iniciar()) << b.saida();
    a.Largar();
    b.Largar();
    ASSERT_TRUE(a.Terminar()) << a.saida();
    ASSERT_TRUE(b.Terminar()) << b.saida();
    EXPECT_EQ(Abrir_Consulta(QStringLiteral("select count(*) from RPT_NFCE"))->Fields(0).AsInteger(), 1);
}

} // namespace
