// Two workstations on one Firebird server saving an NF-e of the same sales order at the same
// moment, neither told of the other's: the order gets one note, and the workstation that came
// second is told which note the order already has, with nothing of its own saved.
#include "apoio_estacoes.h"

#include "fiscal_issuing/nfe_screen/gravar_nfe.h"
#include "shell/banco/dm2.h"
#include "shell/banco/erro_banco.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "support/firebird_servidor.h"
#include "support/segunda_estacao.h"

#include <gtest/gtest.h>

namespace {

constexpr qint64 kPedido = 5;

// The note of the order as the NF-e screen hands it to the save; the refusal's text, empty when
// this workstation's note was saved.
QString gravarNotaDoPedido() {
    Operador().Usuario_Nome = QStringLiteral("BETO");
    Variaveis().principal.Cd_Empresa = 1;
    TNfeParaGravar n;
    n.cliente = QStringLiteral("ANA");
    n.vendedor = QStringLiteral("CARLOS");
    n.natureza_operacao = QStringLiteral("5102 - VENDA DE MERCADORIA");
    QStringList l;
    for (int c = 0; c < kColunasNfe; ++c) l << QString();
    l[0] = QStringLiteral("000010");
    l[1] = QStringLiteral("CADEIRA");
    l[3] = QStringLiteral("2");
    l[4] = QStringLiteral("UN");
    l[5] = QStringLiteral("50,00");
    l[6] = QStringLiteral("0,00");
    l[7] = QStringLiteral("100,00");
    l[11] = QStringLiteral("5102");
    l[12] = QStringLiteral("000");
    n.itens = {l};
    n.parcelas = {{QStringLiteral("0 dias"), Currency::fromUnits(100), QStringLiteral("DINHEIRO"), QDate::currentDate()}};
    n.total_produtos = n.total = Currency::fromUnits(100);
    n.cd_pedido = kPedido;
    try {
        TGravar_NFe::Gravar(n);
    } catch (const ErroGravacao &e) {
        return e.mensagem();
    }
    return {};
}

[[maybe_unused]] const bool kNotaDoPedido = SegundaEstacao::Registrar("GravaNotaDoPedido", [] {
    const QString recusa = gravarNotaDoPedido();
    EXPECT_TRUE(recusa.isEmpty() || recusa.contains(QStringLiteral("pedido de venda nº 000005 já tem a NF-e"))) << recusa.toStdString();
});

TEST(NotaDoPedidoEstacoes, DuasEstacoesFazendoANotaDoMesmoPedidoFazemUmaSo) {
    BancoServidorTeste banco(QStringLiteral("nota_do_pedido_estacoes.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    Semear_Pedidos_Estacoes(banco,
                            "insert into pedido_venda (cd_pedido, numero, cliente, vendedor, total, cancelado) values (5, 5, 'ANA', 'CARLOS', 100, 0)");
    SegundaEstacao outra(QStringLiteral("GravaNotaDoPedido"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    const QString recusa = gravarNotaDoPedido();
    ASSERT_TRUE(outra.Terminar()) << outra.saida();
    EXPECT_TRUE(recusa.isEmpty() || recusa.contains(QStringLiteral("pedido de venda nº 000005 já tem a NF-e"))) << recusa.toStdString();
    auto q = banco.dm().Nova_Consulta();
    q->SetSQL(QStringLiteral("select count(*) from nfe where cd_pedido = 5"));
    q->Open();
    EXPECT_EQ(q->Fields(0).AsString(), QStringLiteral("1"));
    q->Close();
    q->SetSQL(QStringLiteral("select count(*) from nfe_descricao"));
    q->Open();
    EXPECT_EQ(q->Fields(0).AsString(), QStringLiteral("1")) << "the refused note left no item";
}

} // namespace
