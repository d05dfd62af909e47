// The products-sold report of a day sold through the screens: a table closed from the map, then
// "Relatórios (6)" → "Outros relatórios" → "Produtos Vendidos" for today, with the business day
// still open (the menu first moves the day's sold rows into their history table) and again after
// the day close.

#include "floor/apoio_fechamento.h"

#include "cash_finance/relatorios/apoio_relatorios.h"
#include "cash_finance/unit_menu_relatorios.h"
#include "cash_finance/unit_relatorios.h"
#include "floor/telas.h"
#include "floor/unit_mesas.h"
#include "sales/salao.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/controles/unit_parametros.h"
#include "shell/principal/encerramento.h"
#include "shell/principal/registro_telas.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

class RelatorioVendidos : public FechamentoTeste {
protected:
    void SetUp() override {
        FechamentoTeste::SetUp();
        // A store's first day: the business day is today, and the writers' date is the local
        // database's clock, as the start leaves it without a cloud.
        diaAberto(QDate::currentDate());
        Modo_Nuvem().Data_Servidor = QDateTime::currentDateTime();
        db.executar(QStringLiteral("delete from produtos_vendidos"));
        db.executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, estoque, venda, custo) values (1, '10', 'X-BURGER', 10, 30, 12)"));
        db.executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, estoque, venda, custo) values (2, '20', 'SUCO', 5, 8, 3)"));
        itens(kPedido, 1001);
        ASSERT_NO_FATAL_FAILURE(entrarComoSupervisora());
        db.b().pasta().definir(QStringLiteral("porta_imp_caixa"), QStringLiteral("Nenhuma"));
        db.b().pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("IMP"));
        Servicos_Dia().Mover_Dados_Para_TabMov = [] { Mover_Dados_Para_TabMov(); };
        Reiniciar_Salao();
        dialogosTeste().limpar();
    }
    void TearDown() override {
        Servicos_Dia().Mover_Dados_Para_TabMov = nullptr;
        Reiniciar_Salao();
        FechamentoTeste::TearDown();
    }

    void itens(qint64 pedido, qint64 primeiro) {
        db.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, total, tx_servico, obs, "
                                   "pago) values (%1, %2, '10', 'X-BURGER', 2, 30, 60, 0, '', 0)")
                        .arg(primeiro)
                        .arg(pedido));
        db.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, total, tx_servico, obs, "
                                   "pago) values (%1, %2, '20', 'SUCO', 3, 8, 24, 0, '', 0)")
                        .arg(primeiro + 1)
                        .arg(pedido));
    }

    // "Relatórios (6)" → "Outros relatórios" → "Relatório de Produtos Vendidos", today's period as
    // the dialog proposes it and the operator list left as it opens ("TODOS").
    QString relatorioDeHoje() {
        const qsizetype antes = previas.textos.size();
        aoAbrir<Tform_menu_relatorios>([](Tform_menu_relatorios &m) { m.outrosRelatorios(); });
        aoAbrir<Tform_relatorios>([](Tform_relatorios &p) {
            p.op_produtos_vendidos->setChecked(true);
            p.bt_imprimir->click();
            p.reject();
        });
        aoAbrir<Tform_parametros>([](Tform_parametros &d) { d.bt_confirmar->click(); });
        Registro_Telas().Abrir(QStringLiteral("Tform_menu_relatorios"), nullptr);
        Encerrar_Tratadores_Janela();
        EXPECT_EQ(previas.textos.size(), antes + 1);
        return previas.ultimo();
    }

    GravadorPrevias previas;
};

TEST_F(RelatorioVendidos, VendasDoDiaAparecemComODiaAbertoEDepoisDoEncerramento) {
    ASSERT_NO_FATAL_FAILURE(fecharMesaPeloMapa(QStringLiteral("12"), kPedido));
    ASSERT_EQ(valor(QStringLiteral("select count(*) from produtos_vendidos where data = current_date")), QStringLiteral("2"));

    // The day open: the menu moves the sold rows into the history table before the report reads.
    const QString aberto = relatorioDeHoje();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from produtos_vendidos")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from produtos_vendidos_mov where data = current_date")), QStringLiteral("2"));
    for (const QString &t : {QStringLiteral("Operador: TODOS"), QStringLiteral("X-BURGER"), QStringLiteral("SUCO"),
                             QStringLiteral("Total Venda R$ 84,00"), QStringLiteral("Total Custo R$ 33,00"),
                             QStringLiteral("Total Lucro R$ 51,00")})
        EXPECT_TRUE(aberto.contains(t)) << t.toStdString() << "\n" << aberto.toStdString();

    // A second table sold after that first report: its rows are live, the earlier ones history;
    // the report of the open day shows both, each once.
    db.executar(QStringLiteral("insert into mesas (cd_pedido, mesa, status) values (503, 13, 'CONTA')"));
    itens(503, 2001);
    ASSERT_NO_FATAL_FAILURE(fecharMesaPeloMapa(QStringLiteral("13"), 503));
    ASSERT_EQ(valor(QStringLiteral("select count(*) from produtos_vendidos")), QStringLiteral("2"));
    ASSERT_TRUE(Relatorio_Produtos_Vendidos(Periodo_De(QDate::currentDate(), QDate::currentDate())));
    EXPECT_TRUE(previas.ultimo().contains(QStringLiteral("Total Venda R$ 168,00"))) << previas.ultimo().toStdString();

    // The day closed (its close leaves the sold rows where they are, live or history): the day's
    // report reads both, straight and through the menu, which moves the rest to the history.
    Procedimentos_encerrar_caixa();
    ASSERT_FALSE(Variaveis().movimento.Movimento_Aberto);
    ASSERT_TRUE(Relatorio_Produtos_Vendidos(Periodo_De(QDate::currentDate(), QDate::currentDate())));
    EXPECT_TRUE(previas.ultimo().contains(QStringLiteral("Total Venda R$ 168,00"))) << previas.ultimo().toStdString();
    const QString fechado = relatorioDeHoje();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from produtos_vendidos_mov where data = current_date")), QStringLiteral("4"));
    for (const QString &t : {QStringLiteral("X-BURGER"), QStringLiteral("SUCO"), QStringLiteral("Total Venda R$ 168,00"),
                             QStringLiteral("Total Custo R$ 66,00")})
        EXPECT_TRUE(fechado.contains(t)) << t.toStdString() << "\n" << fechado.toStdString();
}

} // namespace
