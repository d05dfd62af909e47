// The year-sized store generator, made at its reduced size: the history it leaves must be what
// the real day close makes of that many days of sales, and the cache must hand back a finished
// store without making it again and never take a half-made one.

#include "loja_ano/loja_ano.h"

#include "fiscal_issuing/numeracao_nfce.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/movimento.h"
#include "support/pasta_teste.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

namespace {

// The program folder of the test and a connection of its own to one generated store.
class LojaAberta {
public:
    explicit LojaAberta(const QString &caminho) {
        EnderecoBanco e;
        e.caminho = caminho;
        dm_ = std::make_unique<TDM2>();
        dm_->Conectar(e, QStringLiteral("SYSDBA"), QString());
        armazem_.Abrir(e, QStringLiteral("SYSDBA"), QString());
    }
    ~LojaAberta() { armazem_.Fechar(); }

    qint64 numero(const QString &sql) {
        auto q = dm_->Nova_Consulta();
        q->SetSQL(sql);
        q->Open();
        EXPECT_FALSE(q->Eof()) << sql.toStdString();
        return q->Eof() ? -1 : q->Fields(0).Value().toLongLong();
    }
    void executar(const QString &sql) {
        auto q = dm_->Nova_Consulta();
        q->SetSQL(sql);
        q->ExecSQL();
    }
    TEstadoMovimento estado() { return armazem_.Ler_Estado(); }
    TDM2 &dm() { return *dm_; }

private:
    std::unique_ptr<TDM2> dm_;
    TArmazemMovimento armazem_;
};

struct LojaAnoTeste : ::testing::Test {
    PastaTeste pasta;
    QTemporaryDir cache;
};

TEST_F(LojaAnoTeste, HistoriaDeCadaDiaFechadoPeloEncerramentoEDiaVivoComMesasAbertas) {
    const TTamanhoLojaAno t = TTamanhoLojaAno::Reduzido();
    const QString caminho = Loja_Ano(t, cache.path());
    ASSERT_TRUE(QFileInfo::exists(caminho));
    EXPECT_FALSE(QFileInfo::exists(caminho + QStringLiteral(".parcial")));
    EXPECT_EQ(DM2, nullptr) << "o gerador deixou a conexão global trocada";

    LojaAberta loja(caminho);
    const int k = t.itensPorPedido;
    const int pedidos = t.mesasDia + t.comandasDia + t.balcaoDia + t.entregasDia;
    struct Caso {
        const char *sql;
        qint64 esperado;
    };
    const Caso casos[] = {
        // Every closed day moved to history.
        {"select count(*) from mesas_mov", qint64(t.dias) * t.mesasDia},
        {"select count(*) from mesas_descricao_mov", qint64(t.dias) * t.mesasDia * k},
        {"select count(*) from MESAS_DESCRICAO_ADICION_MOV", qint64(t.dias) * (t.mesasDia * k / 3)},
        {"select count(*) from MESAS_RECEBIMENTO_MOV", qint64(t.dias) * t.mesasDia},
        {"select count(*) from COMANDA_mov", qint64(t.dias) * t.comandasDia},
        {"select count(*) from COMANDA_DESCRICAO_mov", qint64(t.dias) * t.comandasDia * k},
        {"select count(*) from pdv_mov", qint64(t.dias) * t.balcaoDia},
        {"select count(*) from pdv_descricao_mov", qint64(t.dias) * t.balcaoDia * k},
        {"select count(*) from pedidos_mov", qint64(t.dias) * t.entregasDia},
        {"select count(*) from pedidos_descricao_mov", qint64(t.dias) * t.entregasDia * k},
        {"select count(*) from pedidos_recebimento_mov", qint64(t.dias) * t.entregasDia},
        {"select count(*) from recebimento_mov", qint64(t.dias) * pedidos},
        // Made by the store's own screens, which the movement summary sums by payment method.
        {"select count(*) from recebimento_mov where feito_por is distinct from 'LOJA'", 0},
        {"select count(*) from produtos_vendidos_mov", qint64(t.dias) * pedidos * k},
        // Sold products carry their sale's date, the column the sold-products reports filter on.
        {"select count(*) from produtos_vendidos_mov where data is null or data <> data_movimento", 0},
        // Every delivery went out with one of the registered couriers, under the code and name the
        // dispatch writes, and each courier has deliveries.
        {"select count(*) from funcionarios where funcao = 'ENTREGADOR'", t.entregadores},
        {"select count(*) from pedidos_mov p where not exists (select 1 from funcionarios f where f.funcao = 'ENTREGADOR' "
         "and f.reduzido = p.entregador_nome and f.cpf = p.entregador_codigo)", 0},
        {"select count(distinct entregador_nome) from pedidos_mov", t.entregadores},
        // One history row per day for each order: no day moved twice, none skipped.
        {"select count(distinct data_movimento) from mesas_mov", t.dias},
        {"select count(*) from (select cd_pedido from mesas_mov group by cd_pedido having count(*) > 1)", 0},
        // Nothing of the closed days left live; the live day holds its open tables only.
        {"select count(*) from mesas where status <> 'ABERTO'", 0},
        {"select count(*) from mesas where status = 'ABERTO'", t.mesasAbertas},
        {"select count(*) from mesas_descricao", qint64(t.mesasAbertas) * 4},
        {"select count(*) from pdv", 0},
        {"select count(*) from pedidos", 0},
        {"select count(*) from comanda", 0},
        {"select count(*) from produtos_vendidos", 0},
        {"select count(*) from recebimento", 0},
        // The registers at a year's proportions.
        {"select count(*) from clientes", t.clientes},
        {"select count(*) from clientes_enderecos", t.clientes},
        {"select count(*) from produtos", t.produtos},
        {"select count(*) from PRODUTOS_OPCIONAIS", qint64(t.produtos) * 2},
        {"select count(*) from PRODUTOS_COMPOSICAO", qint64(t.produtos) * 3},
        {"select count(*) from CONTAS_RECEBER", t.titulos},
        {"select count(*) from relacao_nfce", qint64(t.dias) * (t.mesasDia + t.balcaoDia)},
        {"select count(*) from SQL_PENDENTE", 0},
        // The generator's scratch table does not stay behind.
        {"select count(*) from rdb$relations where rdb$relation_name = 'LOJA_ANO_NUMEROS'", 0},
    };
    for (const auto &c : casos) EXPECT_EQ(loja.numero(QString::fromLatin1(c.sql)), c.esperado) << c.sql;

    // A key drawn on the store lands past every row the generator wrote.
    {
        TDM2 *anterior = DM2;
        DM2 = &loja.dm();
        const struct {
            const char *campo, *maximo;
        } chaves[] = {
            {"CD_PEDIDO", "select max(cd_pedido) from (select cd_pedido from mesas union all select cd_pedido from "
                          "mesas_mov union all select cd_pedido from pdv_mov union all select cd_pedido from COMANDA_mov)"},
            {"CD_ENTREGA", "select max(cd_entrega) from pedidos_mov"},
            {"CD_DESC", "select max(cd_desc) from (select cd_desc from mesas_descricao union all select cd_desc from "
                        "mesas_descricao_mov union all select cd_desc from recebimento_mov)"},
            {"CD_CLIENTE", "select max(cd_cliente) from clientes"},
            {"CD_PRODUTO", "select max(cd_produto) from produtos"},
            {"CD_CRECEBER", "select max(cd_creceber) from CONTAS_RECEBER"},
            {"CD_FUNCIONARIO", "select max(cd_funcionario) from funcionarios"},
        };
        for (const auto &c : chaves) {
            const qint64 maximo = loja.numero(QString::fromLatin1(c.maximo));
            EXPECT_GT(Gerar_Chave(QString::fromLatin1(c.campo)), maximo) << c.campo;
        }
        // The NFC-e number drawn next follows every note of the year, and each note is its sale's.
        const qint64 ultimaNota = loja.numero(QStringLiteral(
            "select max(n) from (select max(numero_nfce) as n from relacao_nfce union all select max(nfce) from mesas_mov "
            "union all select max(nfce) from pdv_mov)"));
        EXPECT_GT(Proximo_Numero_NFCe(), ultimaNota);
        EXPECT_EQ(loja.numero(QStringLiteral("select count(*) from relacao_nfce r where exists (select 1 from mesas_mov m where "
                                             "m.nfce = r.numero_nfce) or exists (select 1 from pdv_mov p where p.nfce = r.numero_nfce)")),
                  qint64(t.dias) * (t.mesasDia + t.balcaoDia));
        DM2 = anterior;
    }

    // The close ran for each day: the day after the last closed one is open.
    const TEstadoMovimento estado = loja.estado();
    EXPECT_EQ(estado.movimento_aberto, 1);
    EXPECT_EQ(estado.data_movimento.date(), QDate(2025, 1, 2).addDays(t.dias));
    EXPECT_EQ(estado.ultimo_movimento, QDate(2025, 1, 2).addDays(t.dias - 1));
}

TEST_F(LojaAnoTeste, CacheDevolveALojaProntaSemRefazerENaoAproveitaUmaPelaMetade) {
    const TTamanhoLojaAno t = TTamanhoLojaAno::Reduzido();
    const QString caminho = Loja_Ano(t, cache.path());
    // A mark in the cached file: a second call that made the store again would lose it.
    {
        LojaAberta loja(caminho);
        loja.executar(QStringLiteral("update clientes set nome = 'MARCA DO CACHE' where cd_cliente = 1"));
    }
    EXPECT_EQ(Loja_Ano(t, cache.path()), caminho);
    {
        LojaAberta loja(caminho);
        EXPECT_EQ(loja.numero(QStringLiteral("select count(*) from clientes where nome = 'MARCA DO CACHE'")), 1);
    }

    // Another size is another file; a half-made file of that size left by an interrupted run
    // is thrown away and the store made whole.
    TTamanhoLojaAno outro = t;
    outro.dias = 2;
    EXPECT_NE(outro.Assinatura(), t.Assinatura());
    TTamanhoLojaAno outrosEntregadores = t;
    outrosEntregadores.entregadores = t.entregadores + 1;
    EXPECT_NE(outrosEntregadores.Assinatura(), t.Assinatura());
    const QString esperado = QStringLiteral("%1/loja-ano-2-dias-%2.fdb").arg(cache.path(), outro.Assinatura());
    {
        QFile lixo(esperado + QStringLiteral(".parcial"));
        ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
        lixo.write("metade de um banco");
    }
    const QString segundo = Loja_Ano(outro, cache.path());
    EXPECT_EQ(segundo, esperado);
    EXPECT_FALSE(QFileInfo::exists(esperado + QStringLiteral(".parcial")));
    LojaAberta loja(segundo);
    EXPECT_EQ(loja.numero(QStringLiteral("select count(*) from mesas_mov")), qint64(2) * t.mesasDia);
}

TEST_F(LojaAnoTeste, TamanhoForaDosLimitesERecusadoSemDeixarArquivo) {
    TTamanhoLojaAno t = TTamanhoLojaAno::Reduzido();
    t.mesasDia = 5000;
    EXPECT_THROW(Loja_Ano(t, cache.path()), std::runtime_error);
    EXPECT_TRUE(QDir(cache.path()).entryList(QDir::Files).isEmpty());
}

}  // namespace
