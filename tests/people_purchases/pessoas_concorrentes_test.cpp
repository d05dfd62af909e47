// Two workstations on one Firebird server saving new customers and suppliers at the same moment:
// every record gets a key of its own and none is written over.
#include "people_purchases/entrada_estoque.h"
#include "people_purchases/pessoas.h"
#include "shell/registro/estoque.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "support/firebird_servidor.h"
#include "support/segunda_estacao.h"

#include <gtest/gtest.h>

namespace {

constexpr int kRegistros = 40;

void gravarMuitos(const QString &prefixo) {
    for (int i = 0; i < kRegistros; ++i) {
        TCliente c;
        c.codigo = Proximo_Codigo_Cliente();
        c.nome = QStringLiteral("%1 CLIENTE %2").arg(prefixo).arg(i);
        c.endereco = QStringLiteral("RUA %1").arg(i);
        ASSERT_TRUE(Gravar_Cliente(c, QDate::currentDate())) << i;
        TFornecedor f;
        f.codigo = Codigo_Seis(Proximo_Codigo_Fornecedor());
        f.nome = QStringLiteral("%1 FORNECEDOR %2").arg(prefixo).arg(i);
        ASSERT_TRUE(Gravar_Fornecedor(f)) << i;
    }
}

[[maybe_unused]] const bool kRegistrado =
    SegundaEstacao::Registrar("GravaPessoas", [] { gravarMuitos(QStringLiteral("ESTACAO B")); });
// The other workstation sells 3 of the product while the entry is on this one's screen.
[[maybe_unused]] const bool kVenda = SegundaEstacao::Registrar("VendeQueijo", [] { Estoque_Saida(QStringLiteral("000010"), QStringLiteral("3")); });

} // namespace

TEST(PessoasConcorrentes, DuasEstacoesGravandoClientesEFornecedoresNovosGuardamTodos) {
    BancoServidorTeste banco(QStringLiteral("pessoas.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    auto valor = [&](const QString &sql) {
        auto q = banco.dm().Nova_Consulta();
        q->SetSQL(sql);
        q->Open();
        return q->Fields(0).AsString().trimmed();
    };
    SegundaEstacao outra(QStringLiteral("GravaPessoas"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    gravarMuitos(QStringLiteral("ESTACAO A"));
    ASSERT_TRUE(outra.Terminar()) << outra.saida();

    for (const auto &[tabela, chave] : {std::pair{"clientes", "cd_cliente"}, std::pair{"fornecedor", "cd_fornecedor"}}) {
        EXPECT_EQ(valor(QStringLiteral("select count(*) from %1").arg(QLatin1String(tabela))), QString::number(2 * kRegistros)) << tabela;
        EXPECT_EQ(valor(QStringLiteral("select count(distinct %1) from %2").arg(QLatin1String(chave), QLatin1String(tabela))),
                  QString::number(2 * kRegistros))
            << tabela;
    }
    // Each customer has its own principal address row.
    EXPECT_EQ(valor(QStringLiteral("select count(distinct cd_cliente) from clientes_enderecos where principal = 1")),
              QString::number(2 * kRegistros));
    EXPECT_EQ(valor(QStringLiteral("select count(distinct cd_desc) from clientes_enderecos")), QString::number(2 * kRegistros));
}

TEST(PessoasConcorrentes, EntradaSomaAoEstoqueSemApagarAVendaDeOutraEstacao) {
    BancoServidorTeste banco(QStringLiteral("entrada.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    auto q = banco.dm().Nova_Consulta();
    q->SetSQL(QStringLiteral("insert into produtos (codigo, cd_produto, nome, estoque, custo, tipo) values ('000010', 10, 'QUEIJO', 10, 2, 'Produto')"));
    q->ExecSQL();
    // The entry is typed with the stock read as 10.
    const auto p = Produto_Entrada(QStringLiteral("10"));
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->estoque, Currency::fromUnits(10));
    TLinhaEntrada l;
    l.codigo = p->codigo;
    l.descricao = p->nome;
    l.quant = Currency::fromUnits(2);
    l.quant_embalagem = Currency::fromUnits(12);
    l.unitario = Currency::fromCents(150);
    l.custo_medio = *Custo_Medio(p->estoque, p->custo, l.quant_total(), l.unitario);
    SegundaEstacao outra(QStringLiteral("VendeQueijo"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    ASSERT_TRUE(outra.Terminar()) << outra.saida();
    ASSERT_GT(Gravar_Entrada({l}, true), 0);
    q->SetSQL(QStringLiteral("select cast(estoque as numeric(18,4)) || '|' || cast(custo as numeric(18,2)) from produtos where codigo = '000010'"));
    q->Open();
    // 10 - 3 sold + 24 received; the average of the stock the save found (7 at 2,00 and 24 at
    // 1,50), not of the 10 the screen read.
    EXPECT_EQ(q->Fields(0).AsString(), QStringLiteral("31.0000|1.61"));
}
