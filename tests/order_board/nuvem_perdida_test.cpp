// The cloud lost in the middle of the order board's actions: the private MariaDB server stopped,
// or the station's cloud connection killed on the server, while the station still holds it open.
// Each action runs as its screen runs it, through the program's error handling: the program goes
// on (no "lost local server"), the operator reads one ordinary message, the station turns local
// only, the action's local writes land and its cloud changes wait in the outbox.

#include "order_board/apoio_quadro.h"

#include "order_board/cancelamento_pedido.h"
#include "order_board/despacho.h"
#include "order_board/status_pedido.h"
#include "order_board/timers_quadro.h"
#include "printing/recibo_app.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/registro/sql_pendente.h"
#include "support/dialogos_teste.h"

#include <functional>

namespace {

class NuvemPerdida : public QuadroTeste {
protected:
    void SetUp() override {
        QuadroTeste::SetUp();
        if (HasFatalFailure()) return;
        Politica_Excecoes().Reiniciar();
    }
    void TearDown() override {
        Politica_Excecoes().Reiniciar();
        QuadroTeste::TearDown();
    }

    // A fresh cloud connection and the station back in mode 2, before each action.
    void nuvemDeVolta() {
        ASSERT_TRUE(mariadbServidor().conexao(kNuvem).isOpen());
        TModoNuvem &m = Modo_Nuvem();
        m.Nivel_Estacao = 2;
        m.Nivel_Replicacao = 2;
        m.Conectado_Nuvem = true;
        Politica_Excecoes().Reiniciar();
        dialogosTeste().limpar();
        db.executar(QStringLiteral("delete from SQL_PENDENTE"));
    }
    // The station's connection dies on the server; the station still takes it for open.
    void derrubarConexao() {
        const QString id = nuvem(QStringLiteral("select connection_id()"));
        QString erro;
        ASSERT_TRUE(mariadbServidor().executarComoAdministrador(QStringLiteral("KILL ") + id, &erro)) << erro.toStdString();
        ASSERT_TRUE(Nuvem_Conectada());
    }
    QStringList fila() {
        QStringList r;
        auto q = DM2->Nova_Consulta();
        q->SetSQL(QStringLiteral("select SQL from SQL_PENDENTE order by ID"));
        q->Open();
        for (; !q->Eof(); q->Next()) r << q->Fields(0).AsString();
        return r;
    }
    bool naFila(const QString &inicio) {
        for (const QString &s : fila())
            if (s.startsWith(inicio)) return true;
        return false;
    }
    // What every lost cloud leaves: the program going on, one ordinary message, local only.
    void verificarQueda() {
        EXPECT_FALSE(Politica_Excecoes().Servidor_Local_Perdido());
        EXPECT_FALSE(dialogosTeste().disse(kMsgServidorLocalPerdido.left(40)));
        EXPECT_EQ(dialogosTeste().textos(), QStringList{kMensagemNuvemCaiu});
        EXPECT_EQ(Modo_Nuvem().Nivel_Estacao, 1);
        EXPECT_FALSE(Modo_Nuvem().Conectado_Nuvem);
        EXPECT_FALSE(Nuvem_Conectada());
    }
};

TEST_F(NuvemPerdida, ServidorDaNuvemParadoNoMeioDoPedidoPronto) {
    pedido(101, 3, QStringLiteral("1 - ABERTO"));
    nuvemDeVolta();
    ASSERT_TRUE(mariadbServidor().desligar());
    struct Religar {
        ~Religar() { mariadbServidor().religar(); }
    } religarSempre;

    EXPECT_TRUE(Proteger([] { Chamar_pedido_pronto(101); }));
    verificarQueda();
    EXPECT_EQ(status(101), QStringLiteral("4 - PRONTO"));
    EXPECT_TRUE(naFila(QStringLiteral("update app_pedidos set STATUS2="))) << fila().join(QLatin1Char('\n')).toStdString();

    // Back, the outbox brings the cloud row up to date.
    ASSERT_TRUE(mariadbServidor().religar());
    ASSERT_TRUE(mariadbServidor().conexao(kNuvem).isOpen());
    const TResultadoReplay r = Replicar_SQL_Pendente();
    EXPECT_EQ(r.falhas, 0);
    EXPECT_EQ(nuvem(QStringLiteral("select status from app_pedidos where cd_entrega=101")), QStringLiteral("04 - PRONTO"));
}

TEST_F(NuvemPerdida, ConexaoDerrubadaEmCadaAcaoDoQuadro) {
    pedido(104, 4, QStringLiteral("4 - PRONTO"));
    pedido(105, 5, QStringLiteral("4 - PRONTO"), QStringLiteral("APP"));
    pedido(106, 6, QStringLiteral("4.1 - AGUARDANDO INICIO ENTREGA"), QStringLiteral("LOJA"), QStringLiteral("DELIVERY"),
           {{QStringLiteral("ENTREGADOR_CODIGO"), QStringLiteral("12345678901")}, {QStringLiteral("ENTREGADOR_NOME"), QStringLiteral("JOÃO")}});
    pedido(107, 7, QStringLiteral("5 - SAIU PARA ENTREGA"));
    pedido(108, 8, QStringLiteral("1 - ABERTO"));
    inserir(QStringLiteral("pedidos_recebimento"), {{QStringLiteral("CD_DESC"), 1},
                                                    {QStringLiteral("CD_ENTREGA"), 107},
                                                    {QStringLiteral("FPAGTO"), QStringLiteral("DINHEIRO")},
                                                    {QStringLiteral("VALOR"), 45.0},
                                                    {QStringLiteral("RECEBIDO"), 50.0}});

    struct Caso {
        const char *nome;
        std::function<void()> acao;
        qint64 pedido;            // the order whose local status the action writes (0: none)
        const char *status;       // its status afterwards
        const char *fila;         // a cloud change waiting in the outbox ("" when none may wait)
    };
    TFimCancelamento fimApp = TFimCancelamento::Cancelado;
    const Caso casos[] = {
        {"saiu para entrega", [] { Chamar_pedido_saiu_para_entrega(106, QStringLiteral("12345678901  - JOÃO")); }, 106,
         "5 - SAIU PARA ENTREGA", "update app_pedidos set STATUS3="},
        {"entregue", [] { Chamar_pedido_entregue(107); }, 107, "6 - PEDIDO ENTREGUE", "update app_pedidos set status_entrega="},
        {"entregador confirmado", [] { Confirmar_Entregador({QStringLiteral("98765"), QStringLiteral("ANA")}, {104}); }, 104,
         "4.1 - AGUARDANDO INICIO ENTREGA", "update app_pedidos set ENTREGADOR_CODIGO="},
        {"cancelamento da loja", [] { EXPECT_EQ(Cancelar_Pedido_Loja(QStringLiteral("108")), TFimCancelamento::Cancelado); }, 108,
         "3 - CANCELADO", "update app_pedidos set STATUS2="},
        // An app order is cancelled where its customer sees it, or not at all.
        {"cancelamento do app", [&fimApp] { fimApp = Cancelar_Pedido_Loja(QStringLiteral("105")); }, 105, "4 - PRONTO", ""},
        {"entregas do app do entregador", [] { EXPECT_EQ(Baixar_Entregas_App(), 0); }, 0, "", ""},
        {"aba de estação só nuvem",
         [] {
             Modo_Nuvem().Nivel_Estacao = 3;
             TModeloPedidos m(Aba_Producao);
             m.Carregar();
             EXPECT_EQ(m.rowCount(), 0);
         },
         0, "", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        nuvemDeVolta();
        derrubarConexao();
        EXPECT_TRUE(Proteger(c.acao));
        verificarQueda();
        if (c.pedido) EXPECT_EQ(status(c.pedido), QLatin1String(c.status));
        if (*c.fila) EXPECT_TRUE(naFila(QLatin1String(c.fila))) << fila().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(fimApp, TFimCancelamento::Sem_Nuvem);
    EXPECT_EQ(local(QStringLiteral("select count(*) || '|' || sum(valor) from recebimento where cd_entrega=107")), QStringLiteral("1|45.0000"));
}

} // namespace
