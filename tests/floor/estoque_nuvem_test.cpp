// The cloud copy of the stock with "Sincronizar estoque com banco de dados nas nuvens" ticked:
// tables closed from the map and counter sales closed while the cloud is away queue their stock
// for the cloud, in order and once each, and the replay leaves the cloud's products with the
// store's stock; a move a workstation left in ESTOQUE_PENDENTE (it went down between the save's
// commit and the move) reaches the cloud when a start applies it. Unticked, the cloud's stock
// follows only the product register.

#include "floor/apoio_fechamento.h"

#include "floor/telas.h"
#include "floor/unit_pdv_comanda.h"
#include "floor/unit_pdv_comanda_fim.h"
#include "floor/venda_comanda.h"
#include "sales/salao.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/registro/estoque.h"
#include "shell/registro/sql_pendente.h"
#include "support/nuvem_app.h"

#include <QTest>

namespace {

class EstoqueNuvem : public FechamentoTeste {
protected:
    void SetUp() override {
        FechamentoTeste::SetUp();
        diaAberto(QDate::currentDate());
        Modo_Nuvem().Data_Servidor = QDateTime::currentDateTime();
        Variaveis().principal.Codigo_Provisorio = -777;
        Variaveis().principal.IP_Estacao = QStringLiteral("127.0.0.1");
        Variaveis().principal.IP_Nome_Estacao = QStringLiteral("127.0.0.1caixa1");
        db.executar(QStringLiteral("delete from produtos_vendidos"));
        db.executar(QStringLiteral("update parametros set cd_pedido = 1000, cd_pedido_interno = 50, senha = 42"));
        for (const char *p : {"(1, '000010', 'PRATO FEITO', 100, 30)", "(2, '000020', 'X-BURGUER', 80, 20)"})
            db.executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, estoque, venda) values %1").arg(QLatin1String(p)));
        ASSERT_NO_FATAL_FAILURE(entrarComoSupervisora());
        db.b().pasta().definir(QStringLiteral("porta_imp_caixa"), QStringLiteral("Nenhuma"));
        db.b().pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("IMP"));
        ASSERT_NO_FATAL_FAILURE(ligarNuvem());
        // The cloud's mirror tables of what these sales write, with the products as the register
        // left them.
        for (const char *t : {"produtos", "produtos_vendidos", "mesas", "mesas_descricao", "recebimento", "pdv", "pdv_descricao",
                              "pdv_recebimento", "livro_caixa"}) {
            QString erro;
            ASSERT_TRUE(criarTabelaEspelho(QSqlDatabase::database(kNuvem), QLatin1String(t), &erro)) << erro.toStdString();
        }
        nuvem(QStringLiteral("INSERT INTO produtos (cd_produto, codigo, nome, estoque, venda) VALUES (1, '000010', 'PRATO FEITO', 100, 30), "
                             "(2, '000020', 'X-BURGUER', 80, 20)"));
        Reiniciar_Salao();
        dialogosTeste().limpar();
    }
    void TearDown() override {
        Reiniciar_Salao();
        FechamentoTeste::TearDown();
    }

    void sincronizar(bool ligado) {
        db.b().pasta().definir(QStringLiteral("SINCRONIZAR_ESTOQUE_NUVEM"), ligado ? QStringLiteral("1") : QStringLiteral("0"));
    }

    // Table `mesa` with order `pedido`: 2 PRATO FEITO and 1 X-BURGUER.
    void mesaNaConta(int mesa, qint64 pedido) {
        db.executar(QStringLiteral("insert into mesas (cd_pedido, mesa, status) values (%1, %2, 'CONTA')").arg(pedido).arg(mesa));
        db.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, total, tx_servico, "
                                   "obs, pago) values (%1, %2, '000010', 'PRATO FEITO', 2, 30, 60, 0, '', 0)")
                        .arg(pedido * 10)
                        .arg(pedido));
        db.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, total, tx_servico, "
                                   "obs, pago) values (%1, %2, '000020', 'X-BURGUER', 1, 20, 20, 0, '', 0)")
                        .arg(pedido * 10 + 1)
                        .arg(pedido));
    }

    // A counter sale of 1 PRATO FEITO launched and closed in cash on the counter screen.
    void vendaNoBalcao() {
        TLancamentoBalcao l;
        l.codigo = QStringLiteral("000010");
        l.quantidade = QStringLiteral("1");
        l.unitario = QStringLiteral("30,00");
        ASSERT_TRUE(Lancar_Item_Balcao(l).lancado);
        auto f = std::make_unique<Tform_pdv_comanda>();
        f->Exibir_Fechamento = [](TFormFechamentoBalcao &fim) {
            fim.show();
            QTest::keyClick(&fim, Qt::Key_F1);
            EXPECT_TRUE(fim.Finalizado()) << dialogosTeste().textos().join(QLatin1Char('\n')).toStdString();
            QTest::keyClick(&fim, Qt::Key_Return);
            return fim.result();
        };
        f->Limpar_Form();
        f->Fechamento();
        ASSERT_EQ(contar(QStringLiteral("select count(*) from pdv_descricao_temp")), 0)
            << dialogosTeste().textos().join(QLatin1Char('\n')).toStdString();
    }

    // "codigo|estoque" of both products, on each side.
    QString estoqueLocal() {
        return valor(QStringLiteral("select list(trim(codigo) || '|' || cast(estoque as numeric(18,2)), ',') from "
                                    "(select codigo, estoque from produtos order by codigo)"));
    }
    QString estoqueNuvem() {
        return nuvem(QStringLiteral("SELECT group_concat(concat(codigo, '|', cast(estoque as decimal(18,2))) ORDER BY codigo) "
                                    "FROM produtos"));
    }
    int filaDeEstoque() {
        return contar(QStringLiteral("select count(*) from sql_pendente where sql containing 'update produtos set ultima_venda'"));
    }

    void nuvemFora() {
        Conexao_Nuvem().close();
        ASSERT_FALSE(Nuvem_Conectada());
    }
    void nuvemDeVolta() {
        ASSERT_TRUE(Conexao_Nuvem().open());
        const TResultadoReplay r = Replicar_SQL_Pendente();
        EXPECT_EQ(r.falhas, 0) << r.ultimoErro.toStdString();
        EXPECT_EQ(contar(QStringLiteral("select count(*) from sql_pendente")), 0);
    }
};

TEST_F(EstoqueNuvem, VendasComANuvemForaChegamAoEstoqueDaNuvemNaOrdemEUmaVez) {
    sincronizar(true);
    ASSERT_NO_FATAL_FAILURE(nuvemFora());
    mesaNaConta(12, kPedido);
    ASSERT_NO_FATAL_FAILURE(fecharMesaPeloMapa(QStringLiteral("12"), kPedido));
    ASSERT_NO_FATAL_FAILURE(vendaNoBalcao());
    mesaNaConta(13, 503);
    ASSERT_NO_FATAL_FAILURE(fecharMesaPeloMapa(QStringLiteral("13"), 503));

    EXPECT_EQ(estoqueLocal(), QStringLiteral("000010|95.00,000020|78.00"));
    EXPECT_EQ(estoqueNuvem(), QStringLiteral("000010|100.00,000020|80.00"));
    // One statement per product and save: two tables of both products, one sale of one.
    EXPECT_EQ(filaDeEstoque(), 5);
    // Queued in the order of the saves, each with the stock that save left.
    EXPECT_EQ(valor(QStringLiteral("select list(substring(sql from position('estoque=' in sql) for 15), ';') from "
                                   "(select sql from sql_pendente where sql containing 'update produtos set ultima_venda' "
                                   "and sql containing '''000010''' order by id)")),
              QStringLiteral("estoque=98.0000;estoque=97.0000;estoque=95.0000"));

    ASSERT_NO_FATAL_FAILURE(nuvemDeVolta());
    EXPECT_EQ(estoqueNuvem(), estoqueLocal());
    EXPECT_EQ(nuvem(QStringLiteral("SELECT count(*) FROM produtos WHERE ultima_venda = current_date")), QStringLiteral("2"));
    // The cloud had them once: a second replay finds nothing to run.
    EXPECT_EQ(Replicar_SQL_Pendente().executados, 0);
}

TEST_F(EstoqueNuvem, MovimentoDeixadoPendenteChegaANuvemQuandoUmaPartidaOAplica) {
    sincronizar(true);
    ASSERT_NO_FATAL_FAILURE(nuvemFora());
    // A workstation went down right after its save's commit: its move waits in ESTOQUE_PENDENTE.
    db.executar(QStringLiteral("insert into estoque_pendente (id, codigo, quantidade, ultima_venda) values "
                               "(gen_id(gen_estoque_pendente, 1), '000020', -3, current_date)"));
    EXPECT_EQ(Aplicar_Estoque_Pendente(), 1);
    EXPECT_EQ(estoqueLocal(), QStringLiteral("000010|100.00,000020|77.00"));
    EXPECT_EQ(filaDeEstoque(), 1);
    ASSERT_NO_FATAL_FAILURE(nuvemDeVolta());
    EXPECT_EQ(estoqueNuvem(), QStringLiteral("000010|100.00,000020|77.00"));
}

TEST_F(EstoqueNuvem, DesmarcadoOEstoqueDaNuvemNaoMudaComAsVendas) {
    sincronizar(false);
    mesaNaConta(12, kPedido);
    ASSERT_NO_FATAL_FAILURE(fecharMesaPeloMapa(QStringLiteral("12"), kPedido));
    ASSERT_NO_FATAL_FAILURE(vendaNoBalcao());
    EXPECT_EQ(estoqueLocal(), QStringLiteral("000010|97.00,000020|79.00"));
    EXPECT_EQ(estoqueNuvem(), QStringLiteral("000010|100.00,000020|80.00"));
    EXPECT_EQ(filaDeEstoque(), 0);
    // The sale itself reached the cloud.
    EXPECT_EQ(nuvem(QStringLiteral("SELECT count(*) FROM produtos_vendidos")), QStringLiteral("3"));
}

} // namespace
