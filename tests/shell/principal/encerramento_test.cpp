// The business-day close: its refusals, the archive into the history tables, a close that fails
// halfway, and payments written by another workstation while the close runs.

#include "shell/apoio/encerramento_apoio.h"
#include "shell/banco/chave_primaria.h"

#include "shell/principal/encerramento.h"
#include "shell/principal/navegacao.h"
#include "shell/principal/unit_menu_sistema.h"
#include "support/telas_teste.h"

#include <QPushButton>
#include "shell/banco/movimento.h"
#include "shell/comum/pasta_programa.h"
#include "support/firebird_servidor.h"
#include "support/mariadb_servidor.h"
#include "support/nuvem_app.h"
#include "support/pasta_teste.h"
#include "support/segunda_estacao.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

namespace {

const QDate kDia(2026, 3, 5);

// Tables a day close archives whole, and the delivery tables.
const QStringList kVivas = {"mesas", "mesas_descricao", "MESAS_DESCRICAO_ADICION", "MESAS_RECEBIMENTO", "COMANDA",
                            "COMANDA_DESCRICAO", "COMANDA_DESCRICAO_ADICION", "COMANDA_RECEBIMENTO", "pdv", "pdv_descricao",
                            "pdv_RECEBIMENTO", "pedidos", "pedidos_descricao", "pedidos_descricao_adicion",
                            "pedidos_recebimento"};

// A day with a closed table, a closed pad, a counter sale and a delivered order, each with items,
// options and payments, plus the day's cash rows and two products.
void diaDeVendas(const std::function<void(const QString &)> &sql) {
    sql("insert into produtos (codigo, nome, estoque, custo) values ('10', 'X-Burguer', 40, 7.5)");
    sql("insert into produtos (codigo, nome, estoque, custo) values ('20', 'Coca', 100, 3)");
    sql("insert into mesas (cd_pedido, status, mesa, data_movimento, total) values (1, 'FECHADO', 4, '05.03.2026', 30)");
    sql("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd) values (11, 1, '10', 'X-Burguer', 2)");
    sql("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd) values (12, 1, '20', 'Coca', 1)");
    sql("insert into MESAS_DESCRICAO_ADICION (cd_desc, cd_pedido, codigo, nome) values (11, 1, 'ADICIONAL', 'Bacon')");
    sql("insert into MESAS_RECEBIMENTO (cd_desc, cd_pedido, fpagto, valor) values (13, 1, 'DINHEIRO', 30)");
    sql("insert into COMANDA (numero, data) values ('77', '05.03.2026')");
    sql("insert into COMANDA_DESCRICAO (cd_desc, cd_pedido, codigo, descricao, quantidade) values (21, 2, '20', 'Coca', 3)");
    sql("insert into COMANDA_DESCRICAO_ADICION (cd_desc, cd_pedido, codigo, nome) values (21, 2, 'OPC', 'Gelo')");
    sql("insert into COMANDA_RECEBIMENTO (cd_desc, cd_pedido, fpagto, valor) values (22, 2, 'PIX', 18)");
    sql("insert into pdv (cd_pedido, data, total) values (3, '05.03.2026', 6)");
    sql("insert into pdv_descricao (cd_desc, cd_pedido, codigo, quantidade) values (31, 3, '20', 1)");
    sql("insert into pdv_RECEBIMENTO (cd_desc, cd_pedido, fpagto, valor) values (32, 3, 'CARTAO', 6)");
    sql("insert into pedidos (cd_entrega, numero_entrega, status, tipo_pedido, data_movimento) values "
        "(40, 1, '6 - PEDIDO ENTREGUE', 'DELIVERY', '05.03.2026')");
    sql("insert into pedidos_descricao (cd_desc, cd_entrega, codigo, nome, quantidade) values (41, 40, '10', 'X-Burguer', 1)");
    sql("insert into pedidos_descricao_adicion (cd_desc, cd_entrega, codigo, nome) values (41, 40, 'OPC', 'Sem cebola')");
    sql("insert into pedidos_recebimento (cd_desc, cd_entrega, fpagto, valor) values (42, 40, 'DINHEIRO', 25)");
    sql("insert into recebimento (cd_desc, fpagto, valor, data_movimento) values (51, 'DINHEIRO', 30, '05.03.2026')");
    sql("insert into livro_caixa (cd_livro_caixa, historico) values (52, 'Troco inicial')");
    sql("insert into produtos_vendidos (cd_desc, codigo, nome, quantidade) values (53, '10', 'X-Burguer', 3)");
    sql("insert into monitor_producao (cd_desc, sequencia, pronto) values (11, 1, 6)");
    sql("insert into TEMP_MONITOR_PRODUCAO (cd_desc) values (11)");
    sql("insert into LOG_POLLING (pollingid) values ('abc')");
    sql("update parametros set senha=17, cd_seq=9, NUMERO_ENTREGA=1, CAIXA_STATUS='ABERTO'");
}

// Every table's rows as one text, to see that a failed close changed nothing.
QString retrato(BancoAtual &db) {
    QStringList partes;
    for (const QString &t : kVivas) {
        partes << t + QLatin1Char('=') + db.valor(QStringLiteral("select count(*) from %1").arg(t));
        partes << t + QStringLiteral("_mov=") + db.valor(QStringLiteral("select count(*) from %1_mov").arg(t));
    }
    for (const char *t : {"monitor_producao", "TEMP_MONITOR_PRODUCAO", "LOG_POLLING", "saldo_estoque_mes03"})
        partes << QLatin1String(t) + QLatin1Char('=') + db.valor(QStringLiteral("select count(*) from %1").arg(QLatin1String(t)));
    partes << db.valor(QStringLiteral("select senha||'/'||cd_seq||'/'||numero_entrega||'/'||trim(caixa_status) from parametros"));
    partes << db.valor(QStringLiteral("select movimento_aberto||'/'||coalesce(encerramento, '') from ESTADO_MOVIMENTO"));
    return partes.join(QLatin1Char(' '));
}

class Encerramento : public ::testing::Test {
protected:
    void SetUp() override {
        EnderecoBanco e;
        e.embutido = true;
        e.caminho = db.b().caminho();
        armazem.Abrir(e, QStringLiteral("SYSDBA"), {});
        Definir_Armazem_Movimento(&armazem);
        TEstadoMovimento estado = armazem.Ler_Estado();
        estado.movimento_aberto = 1;
        estado.data_movimento = QDateTime(kDia, QTime(10, 0));
        armazem.Gravar_Estado(estado);
        Variaveis().movimento.Data_Movimento = estado.data_movimento;
        Variaveis().movimento.Movimento_Aberto = true;
        Modo_Nuvem().Data_Servidor = QDateTime(kDia.addDays(1), QTime(1, 0));
        diaDeVendas([this](const QString &s) { db.executar(s); });
        Ini_Configuracoes().WriteString(kSecaoIni, QStringLiteral("SOFTWARE"), QStringLiteral("FOOD"));
    }
    void TearDown() override { Definir_Armazem_Movimento(nullptr); }

    TTelasEncerramento telas(bool autorizar = true) {
        TTelasEncerramento t;
        t.Abrir_Mesas = [this] { abertas << QStringLiteral("mesas"); };
        t.Abrir_Comandas = [this] { abertas << QStringLiteral("comandas"); };
        t.Abrir_Pedidos = [this] { abertas << QStringLiteral("pedidos"); };
        t.Autorizar = [this, autorizar] {
            ++pedidosDeSenha;
            return autorizar;
        };
        return t;
    }

    BancoAtual db;
    TArmazemMovimento armazem;
    QStringList abertas;
    int pedidosDeSenha = 0;
};

} // namespace

TEST_F(Encerramento, RecusasEMensagens) {
    const QString contingencia = QStringLiteral(
        "Antes de finalizar o movimento é necessário enviar as notas emitidas em contingência.\n\n"
        "Envie-as em \"Sistema (7)\" → \"NFC-e contingência\", botão \"Enviar\", assim que a SEFAZ responder.\n\n"
        "Para encerrar o movimento sem enviá-las, grave FECHAR_MOVIMENTO_CONTINGENCIA=1 no arquivo ini_configuracoes.ini da "
        "pasta do programa; as notas pendentes vão então para o histórico do dia e o programa não as envia mais.");
    const QString mesas = QStringLiteral("Antes de finalizar o movimento é necessário fechar as MESAS EM ABERTO");
    const QString comandas = QStringLiteral("Antes de finalizar o movimento é necessário fechar as COMANDAS EM ABERTO");
    const QString pedidos = QStringLiteral("Antes de finalizar o movimento é necessário fechar os PEDIDOS DELIVERY EM ABERTO");
    struct Caso {
        const char *nome;
        QStringList preparo;
        const char *software;
        const char *chaveContingencia;
        QString mensagem;
        const char *tela;
    } casos[] = {
        {"nota em contingencia", {"update pdv set nfce_contingencia=1"}, "FOOD", "0", contingencia, ""},
        // A delivery order's and an order pad's offline notes wait as a counter sale's do: the close
        // would move them into the history tables, where nothing sends them.
        {"nota de delivery em contingencia", {"update pedidos set nfce_contingencia=1 where cd_entrega=40"}, "FOOD", "0",
         contingencia, ""},
        {"nota de comanda em contingencia", {"update comanda set nfce_contingencia=1"}, "FOOD", "0", contingencia, ""},
        {"mesas e comandas: mesas vence",
         {"insert into mesas (cd_pedido, status) values (90, 'CONTA')", "insert into comanda (numero, aberto) values ('5', 1)"},
         "FOOD", "0", mesas, "mesas"},
        {"comanda aberta", {"insert into comanda (numero, aberto) values ('5', 1)"}, "FOOD", "0", comandas, "comandas"},
        {"delivery imediato aberto",
         {"insert into pedidos (cd_entrega, numero_entrega, status, tipo_pedido, agendado_ou_imediato, data_movimento) values "
          "(91, 2, '1 - ABERTO', 'DELIVERY', 'IMMEDIATE', '05.03.2026')"},
         "FOOD", "0", pedidos, "pedidos"},
        {"pedido pronto", {"insert into pedidos (cd_entrega, numero_entrega, status, data_movimento) values (91, 2, '4 - PRONTO', '05.03.2026')"},
         "FOOD", "0", pedidos, "pedidos"},
        {"saiu para entrega", {"insert into pedidos (cd_entrega, numero_entrega, status) values (91, 2, '5 - SAIU PARA ENTREGA')"},
         "FOOD", "0", pedidos, "pedidos"},
        {"ifood aberto", {"insert into ifood_pedidos (status) values ('1 - ABERTO')"}, "FOOD", "0", pedidos, "pedidos"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        for (const QString &s : c.preparo) db.executar(s);
        Ini_Configuracoes().WriteString(kSecaoIni, QStringLiteral("SOFTWARE"), QLatin1String(c.software));
        Ini_Configuracoes().WriteString(kSecaoIni, QStringLiteral("FECHAR_MOVIMENTO_CONTINGENCIA"), QLatin1String(c.chaveContingencia));
        dialogosTeste().limpar();
        abertas.clear();
        const QString antes = retrato(db);
        EXPECT_EQ(Encerrar_Movimento(telas()), TResultadoEncerrar::Recusado);
        EXPECT_EQ(dialogosTeste().textos(), QStringList{c.mensagem});
        EXPECT_EQ(abertas.join(QLatin1Char(',')), QLatin1String(c.tela));
        EXPECT_EQ(pedidosDeSenha, 0);
        EXPECT_EQ(retrato(db), antes);
        // Undo this case's pending sale for the next one.
        db.executar(QStringLiteral("update pdv set nfce_contingencia=0"));
        db.executar(QStringLiteral("update pedidos set nfce_contingencia=0"));
        db.executar(QStringLiteral("update comanda set nfce_contingencia=0"));
        db.executar(QStringLiteral("delete from mesas where cd_pedido=90"));
        db.executar(QStringLiteral("delete from comanda where numero='5'"));
        db.executar(QStringLiteral("delete from pedidos where cd_entrega=91"));
        db.executar(QStringLiteral("delete from ifood_pedidos"));
    }
}

// An offline evening: SEFAZ cannot be reached, so the waiting notes cannot be sent and the day
// close refuses. The refusal's way on is real: the system menu holds the entry it names, which
// opens the contingency screen; and the setting it names lets the day close, the waiting notes
// kept in the day's history as it says.
TEST_F(Encerramento, ContingenciaSemSefazDizOndeEnviarEComoEncerrar) {
    db.executar(QStringLiteral("update pdv set nfce_contingencia=1 where cd_pedido=3"));
    Variaveis().principal.Confirmar_Encerramento = 0;
    EXPECT_EQ(Encerrar_Movimento(telas()), TResultadoEncerrar::Recusado);
    ASSERT_EQ(dialogosTeste().textos().size(), 1);
    const QString recusa = dialogosTeste().textos().value(0);

    TelasGravadas abertas;
    {
        Tform_menu_sistema menu;
        menu.show();
        QPushButton *entrada = nullptr;
        for (QPushButton *b : menu.findChildren<QPushButton *>())
            if (recusa.contains(QStringLiteral("\"%1\" → \"%2\"").arg(Legenda_Botao(BotaoPrincipal::Sistema), b->text()))) entrada = b;
        ASSERT_NE(entrada, nullptr) << recusa.toStdString();
        entrada->click();
    }
    EXPECT_EQ(abertas.abertas, QStringList{QStringLiteral("Tform_contingencia")});

    ASSERT_TRUE(recusa.contains(QStringLiteral("FECHAR_MOVIMENTO_CONTINGENCIA=1"))) << recusa.toStdString();
    Ini_Configuracoes().WriteString(kSecaoIni, QStringLiteral("FECHAR_MOVIMENTO_CONTINGENCIA"), QStringLiteral("1"));
    dialogosTeste().limpar();
    EXPECT_EQ(Encerrar_Movimento(telas()), TResultadoEncerrar::Encerrado) << dialogosTeste().textos().join('|').toStdString();
    EXPECT_EQ(db.valor(QStringLiteral("select count(*) from pdv_mov where cd_pedido=3 and nfce_contingencia=1")), QStringLiteral("1"));
    EXPECT_EQ(db.valor(QStringLiteral("select count(*) from pdv")), QStringLiteral("0"));
}

TEST_F(Encerramento, ConfirmacaoESenhaRecusadasNadaMudam) {
    const QString antes = retrato(db);
    dialogosTeste().responder(false);
    EXPECT_EQ(Encerrar_Movimento(telas()), TResultadoEncerrar::Cancelado);
    EXPECT_EQ(dialogosTeste().textos(),
              QStringList{QStringLiteral("Após iniciar o encerramento do movimento, o processo não poderá ser revertido.\n\n"
                                         "Deseja continuar o fechamento do dia?")});
    EXPECT_EQ(pedidosDeSenha, 0);
    dialogosTeste().responder(true);
    EXPECT_EQ(Encerrar_Movimento(telas(false)), TResultadoEncerrar::NaoAutorizado);
    EXPECT_EQ(pedidosDeSenha, 1);
    EXPECT_EQ(retrato(db), antes);
    EXPECT_TRUE(Variaveis().movimento.Movimento_Aberto);
}

TEST_F(Encerramento, FechamentoArquivaCadaLinhaUmaVez) {
    // A contingency note with the key set to go on, and the close started from the previous-day
    // dialog: no question.
    db.executar(QStringLiteral("update mesas set nfce_contingencia=1"));
    Ini_Configuracoes().WriteString(kSecaoIni, QStringLiteral("FECHAR_MOVIMENTO_CONTINGENCIA"), QStringLiteral("1"));
    Variaveis().principal.Confirmar_Encerramento = 0;
    // The day's call numbers, monitor sequence and delivery numbers, drawn without writing the
    // counters row.
    for (const char *contador : {"SENHA", "CD_SEQ", "NUMERO_ENTREGA"})
        for (int i = 0; i < 3; ++i) Gerar_Chave(QLatin1String(contador));
    EXPECT_EQ(Encerrar_Movimento(telas()), TResultadoEncerrar::Encerrado);
    EXPECT_TRUE(dialogosTeste().textos().isEmpty()) << dialogosTeste().textos().join('|').toStdString();
    // They start again, whatever the row held.
    for (const char *contador : {"SENHA", "CD_SEQ", "NUMERO_ENTREGA"}) EXPECT_EQ(Valor_Contador(QLatin1String(contador)), 0) << contador;

    const int esperado[] = {1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    for (int i = 0; i < kVivas.size(); ++i) {
        SCOPED_TRACE(kVivas[i].toStdString());
        EXPECT_EQ(db.valor(QStringLiteral("select count(*) from %1").arg(kVivas[i])), QStringLiteral("0"));
        EXPECT_EQ(db.valor(QStringLiteral("select count(*) from %1_mov").arg(kVivas[i])), QString::number(esperado[i]));
    }
    EXPECT_EQ(db.valor(QStringLiteral("select trim(nome) from MESAS_DESCRICAO_ADICION_MOV")), QStringLiteral("Bacon"));
    EXPECT_EQ(db.valor(QStringLiteral("select senha||'/'||cd_seq||'/'||numero_entrega||'/'||trim(caixa_status) from parametros")),
              QStringLiteral("0/0/0/FECHADO"));
    for (const char *t : {"monitor_producao", "TEMP_MONITOR_PRODUCAO", "LOG_POLLING"})
        EXPECT_EQ(db.valor(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))), QStringLiteral("0")) << t;
    // Stock snapshot of March, one row per product.
    EXPECT_EQ(db.valor(QStringLiteral("select count(*) from saldo_estoque_mes03 where data_movimento='05.03.2026'")), QStringLiteral("2"));
    EXPECT_EQ(db.valor(QStringLiteral("select estoque from saldo_estoque_mes03 where codigo='10'")).toDouble(), 40.0);
    // The day's cash rows are not the close's: they move with the history move.
    EXPECT_EQ(db.valor(QStringLiteral("select count(*) from recebimento")), QStringLiteral("1"));

    const TEstadoMovimento e = armazem.Ler_Estado();
    EXPECT_EQ(e.movimento_aberto, 0);
    EXPECT_EQ(e.ultimo_movimento, kDia);
    EXPECT_EQ(e.encerramento, 0);
    EXPECT_FALSE(Variaveis().movimento.Movimento_Aberto);
    EXPECT_TRUE(Variaveis().principal.Texto_Status.endsWith(QStringLiteral("   -   MOVIMENTO FECHADO")));

    // Closed again on the same server date: counted, snapshot replaced, history untouched.
    db.executar(QStringLiteral("update produtos set estoque=39 where codigo='10'"));
    Modo_Nuvem().Data_Servidor = QDateTime(kDia, QTime(23, 0));
    Procedimentos_encerrar_caixa();
    EXPECT_EQ(armazem.Ler_Estado().encerramento, 1);
    EXPECT_EQ(db.valor(QStringLiteral("select count(*) from saldo_estoque_mes03")), QStringLiteral("2"));
    EXPECT_EQ(db.valor(QStringLiteral("select estoque from saldo_estoque_mes03 where codigo='10'")).toDouble(), 39.0);
    EXPECT_EQ(db.valor(QStringLiteral("select count(*) from mesas_descricao_mov")), QStringLiteral("2"));
}

TEST_F(Encerramento, EntregaAgendadaPendenteSegueONumeroENaoArquiva) {
    // Food edition, only a scheduled open order: no refusal; its number carries on.
    db.executar(QStringLiteral("insert into pedidos (cd_entrega, numero_entrega, status, tipo_pedido, agendado_ou_imediato, "
                               "data_movimento) values (60, 8, '1 - ABERTO', 'DELIVERY', 'SCHEDULED', '05.03.2026')"));
    db.executar(QStringLiteral("insert into pedidos (cd_entrega, numero_entrega, status) values (61, 0, '6 - PEDIDO ENTREGUE')"));
    db.executar(QStringLiteral("insert into pedidos_descricao (cd_desc, cd_entrega) values (62, 61)"));
    db.executar(QStringLiteral("update pedidos set status='5 - SAIU PARA ENTREGA' where cd_entrega=40"));
    Variaveis().principal.Confirmar_Encerramento = 0;
    EXPECT_EQ(Encerrar_Movimento(telas()), TResultadoEncerrar::Recusado);  // the order out for delivery holds it
    db.executar(QStringLiteral("update pedidos set status='6 - PEDIDO ENTREGUE' where cd_entrega=40"));
    EXPECT_EQ(Encerrar_Movimento(telas()), TResultadoEncerrar::Encerrado);
    EXPECT_EQ(db.valor(QStringLiteral("select numero_entrega from parametros")), QStringLiteral("8"));
    EXPECT_EQ(Valor_Contador(QStringLiteral("NUMERO_ENTREGA")), 8);
    EXPECT_EQ(db.valor(QStringLiteral("select count(*) from mesas")), QStringLiteral("1"));
    EXPECT_EQ(db.valor(QStringLiteral("select count(*) from mesas_mov")), QStringLiteral("0"));
    EXPECT_EQ(db.valor(QStringLiteral("select count(*) from pedidos")), QStringLiteral("3"));
    EXPECT_EQ(db.valor(QStringLiteral("select trim(caixa_status) from parametros")), QStringLiteral("FECHADO"));

    // The next close with nothing pending: order 0 stays live with its item, the rest moves.
    db.executar(QStringLiteral("update pedidos set status='6 - PEDIDO ENTREGUE' where cd_entrega=60"));
    Procedimentos_encerrar_caixa();
    EXPECT_EQ(db.valor(QStringLiteral("select list(cd_entrega) from pedidos")), QStringLiteral("61"));
    EXPECT_EQ(db.valor(QStringLiteral("select count(*) from pedidos_descricao")), QStringLiteral("1"));
    EXPECT_EQ(db.valor(QStringLiteral("select count(*) from pedidos_mov")), QStringLiteral("2"));
}

TEST_F(Encerramento, EdicaoLojaNaoRecusaMesaAberta) {
    db.executar(QStringLiteral("insert into mesas (cd_pedido, status) values (90, 'ABERTO')"));
    Ini_Configuracoes().WriteString(kSecaoIni, QStringLiteral("SOFTWARE"), QStringLiteral("STORE"));
    dialogosTeste().responder(true);
    EXPECT_EQ(Encerrar_Movimento(telas()), TResultadoEncerrar::Encerrado);
    EXPECT_EQ(db.valor(QStringLiteral("select count(*) from mesas")), QStringLiteral("0"));
    EXPECT_EQ(db.valor(QStringLiteral("select count(*) from mesas_mov")), QStringLiteral("2"));
}

TEST_F(Encerramento, EdicaoFoodPeloNomeCompletoRecusaMesaAberta) {
    // "VELKAROFOOD" is the food edition for the start-up; the close must agree with it.
    db.executar(QStringLiteral("insert into mesas (cd_pedido, status) values (90, 'ABERTO')"));
    const QString mesas = db.valor(QStringLiteral("select count(*) from mesas"));
    Ini_Configuracoes().WriteString(kSecaoIni, QStringLiteral("SOFTWARE"), QStringLiteral("VELKAROFOOD"));
    EXPECT_EQ(Encerrar_Movimento(telas()), TResultadoEncerrar::Recusado);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("MESAS EM ABERTO")));
    EXPECT_EQ(db.valor(QStringLiteral("select count(*) from mesas")), mesas);
}

TEST_F(Encerramento, FalhaNoMeioDeixaOBancoComoEstava) {
    // The order-pad items no longer line up with their history table: the copy of that table, in
    // the middle of the archive, fails.
    db.executar(QStringLiteral("alter table COMANDA_DESCRICAO add coluna_nova integer"));
    const QString antes = retrato(db);
    EXPECT_THROW(Procedimentos_encerrar_caixa(), ErroBanco);
    EXPECT_EQ(retrato(db), antes);
    EXPECT_EQ(armazem.Ler_Estado().movimento_aberto, 1);
    EXPECT_TRUE(Variaveis().movimento.Movimento_Aberto);
    EXPECT_FALSE(DM2->IBTransaction1.InTransaction());
}

TEST_F(Encerramento, MoverParaHistoricoComCustoEEstoque) {
    db.executar(QStringLiteral("insert into produtos_vendidos (cd_desc, codigo, quantidade) values (54, 'SUMIU', 1)"));
    Mover_Dados_Para_TabMov();
    for (const char *t : {"recebimento", "livro_caixa", "produtos_vendidos"}) {
        EXPECT_EQ(db.valor(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))), QStringLiteral("0")) << t;
    }
    EXPECT_EQ(db.valor(QStringLiteral("select count(*) from recebimento_mov")), QStringLiteral("1"));
    EXPECT_EQ(db.valor(QStringLiteral("select count(*) from livro_caixa_mov")), QStringLiteral("1"));
    EXPECT_EQ(db.valor(QStringLiteral("select custo_total from produtos_vendidos_mov where codigo='10'")).toDouble(), 22.5);
    EXPECT_EQ(db.valor(QStringLiteral("select est_atual from produtos_vendidos_mov where codigo='10'")).toDouble(), 40.0);
    EXPECT_EQ(db.valor(QStringLiteral("select custo from produtos_vendidos_mov where codigo='SUMIU'")).toDouble(), 0.0);
    // Run again with nothing new: nothing doubles.
    Mover_Dados_Para_TabMov();
    EXPECT_EQ(db.valor(QStringLiteral("select count(*) from produtos_vendidos_mov")), QStringLiteral("2"));
}

// A product whose items cannot take its cost (their total overflows) keeps its items as they
// were; the others take theirs (a stock in grams past a million included), the day is archived
// whole, and the operator reads why once no transaction is left waiting on the answer.
TEST_F(Encerramento, ProdutoQueNaoTomaOCustoNaoImpedeOArquivo) {
    class Anotador final : public Dialogos {
    public:
        void aviso(const QString &texto, const QString &) override {
            avisos << texto;
            dentroDeTransacao = dentroDeTransacao || DM2->IBTransaction1.InTransaction();
        }
        void informacao(const QString &, const QString &) override {}
        bool pergunta(BotaoPadrao, const QString &, const QString &) override { return false; }
        QStringList avisos;
        bool dentroDeTransacao = false;
    } anotador;
    db.executar(QStringLiteral("insert into produtos (codigo, nome, estoque, custo) values ('99', 'Granel', 5, 1000000)"));
    db.executar(QStringLiteral("insert into produtos_vendidos (cd_desc, codigo, quantidade) values (55, '99', 1000000)"));
    db.executar(QStringLiteral("insert into produtos (codigo, nome, estoque, custo) values ('30', 'Farinha', 2500000, 0.02)"));
    db.executar(QStringLiteral("insert into produtos_vendidos (cd_desc, codigo, quantidade) values (56, '30', 1000)"));
    definirDialogos(&anotador);
    Mover_Dados_Para_TabMov();
    definirDialogos(&dialogosTeste());
    ASSERT_EQ(anotador.avisos.size(), 1) << anotador.avisos.join('|').toStdString();
    EXPECT_FALSE(anotador.dentroDeTransacao);
    EXPECT_EQ(db.valor(QStringLiteral("select count(*) from produtos_vendidos")), QStringLiteral("0"));
    EXPECT_EQ(db.valor(QStringLiteral("select count(*) from produtos_vendidos_mov")), QStringLiteral("3"));
    EXPECT_EQ(db.valor(QStringLiteral("select custo_total from produtos_vendidos_mov where codigo='10'")).toDouble(), 22.5);
    EXPECT_EQ(db.valor(QStringLiteral("select est_atual || ' ' || custo_total from produtos_vendidos_mov where codigo='30'")),
              QStringLiteral("2500000.0000 20.0000"));
    EXPECT_EQ(db.valor(QStringLiteral("select coalesce(custo, -1) from produtos_vendidos_mov where codigo='99'")).toDouble(), -1.0);
    EXPECT_EQ(db.valor(QStringLiteral("select count(*) from recebimento_mov")), QStringLiteral("1"));
    EXPECT_FALSE(DM2->IBTransaction1.InTransaction());
}

TEST_F(Encerramento, PedidosDoAplicativoArquivadosNaNuvemNumaTransacao) {
    MariaDBServidor &s = mariadbServidor();
    ASSERT_TRUE(s.iniciado()) << s.erro().toStdString();
    const QString nome = QStringLiteral("encerramento_nuvem");
    {
        QSqlDatabase nuvem = s.conexao(nome);
        ASSERT_TRUE(nuvem.isOpen());
    }
    auto nuvem = [&](const QString &sql) {
        QSqlQuery q(QSqlDatabase::database(nome));
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << q.lastError().text().toStdString();
        return q.next() ? q.value(0).toString() : QString();
    };
    QString erro;
    ASSERT_TRUE(criarNuvemApp(QSqlDatabase::database(nome), &erro)) << erro.toStdString();
    const QStringList app = {"app_pedidos", "app_pedidos_descricao", "app_pedidos_descricao_adicion", "app_pedidos_recebimento"};
    // Order 1 confirmed and order 3 delivered (each with an item, an addition and a payment), order 2
    // still waiting for the store, and a courier row without status.
    for (int pedido : {1, 2, 3}) {
        const char *status = pedido == 2 ? "01 - AGUARDANDO" : (pedido == 1 ? "03 - CONFIRMADO" : "6 - PEDIDO ENTREGUE");
        nuvem(QStringLiteral("INSERT INTO app_pedidos (cd_pedido, cliente, status) VALUES (%1, 'Cliente %1', '%2')")
                  .arg(pedido).arg(QLatin1String(status)));
        nuvem(QStringLiteral("INSERT INTO app_pedidos_descricao (cd_desc, cd_pedido, nome) VALUES (%1, %2, 'Pizza')").arg(pedido * 10).arg(pedido));
        nuvem(QStringLiteral("INSERT INTO app_pedidos_descricao_adicion (cd_desc, nome) VALUES (%1, 'Borda')").arg(pedido * 10));
        nuvem(QStringLiteral("INSERT INTO app_pedidos_recebimento (cd_pedido, fpagto, valor) VALUES (%1, 'PIX', 10)").arg(pedido));
    }
    nuvem(QStringLiteral("INSERT INTO app_pedidos (cliente, entregador_codigo, visivel) VALUES ('*ENTREGADOR*', '7', 1)"));
    nuvem(QStringLiteral("INSERT INTO ids_conectados (id) VALUES (1)"));
    nuvem(QStringLiteral("INSERT INTO app_log_mac (mac) VALUES ('x')"));

    Modo_Nuvem().Conexao = nome;
    Modo_Nuvem().Nivel_Estacao = 2;
    Modo_Nuvem().Nivel_Replicacao = 2;
    Modo_Nuvem().Conectado_Nuvem = true;

    // A history table missing on the cloud: the whole group stays where it was, the operator is
    // told, and the local day is closed.
    nuvem(QStringLiteral("DROP TABLE app_pedidos_descricao_adicion_mov"));
    Procedimentos_encerrar_caixa();
    EXPECT_EQ(armazem.Ler_Estado().movimento_aberto, 0);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("não foram arquivados na nuvem")));
    for (const QString &t : app) {
        EXPECT_EQ(nuvem(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)), t == QLatin1String("app_pedidos") ? QStringLiteral("4") : QStringLiteral("3"))
            << t.toStdString();
        if (t != QLatin1String("app_pedidos_descricao_adicion")) {
            EXPECT_EQ(nuvem(QStringLiteral("SELECT COUNT(*) FROM %1_mov").arg(t)), QStringLiteral("0")) << t.toStdString();
        }
    }
    EXPECT_EQ(nuvem(QStringLiteral("SELECT movimento_aberto FROM app_parametros")), QStringLiteral("0"));
    EXPECT_EQ(nuvem(QStringLiteral("SELECT COUNT(*) FROM ids_conectados")), QStringLiteral("0"));

    // With the table back, the next close moves every row once, except the waiting order: it
    // still waits, with its item, addition and payment.
    nuvem(QStringLiteral("CREATE TABLE app_pedidos_descricao_adicion_mov AS SELECT * FROM app_pedidos_descricao_adicion WHERE 1=0"));
    for (int volta = 0; volta < 2; ++volta) {
        SCOPED_TRACE(volta);
        dialogosTeste().limpar();
        Procedimentos_encerrar_caixa();
        EXPECT_TRUE(dialogosTeste().textos().isEmpty()) << dialogosTeste().textos().join('|').toStdString();
        EXPECT_EQ(nuvem(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(cd_pedido, ' ', status)) FROM app_pedidos")),
                  QStringLiteral("2 01 - AGUARDANDO"));
        EXPECT_EQ(nuvem(QStringLiteral("SELECT GROUP_CONCAT(cd_pedido ORDER BY cd_pedido) FROM app_pedidos_descricao")), QStringLiteral("2"));
        EXPECT_EQ(nuvem(QStringLiteral("SELECT GROUP_CONCAT(cd_desc) FROM app_pedidos_descricao_adicion")), QStringLiteral("20"));
        EXPECT_EQ(nuvem(QStringLiteral("SELECT GROUP_CONCAT(cd_pedido) FROM app_pedidos_recebimento")), QStringLiteral("2"));
        EXPECT_EQ(nuvem(QStringLiteral("SELECT GROUP_CONCAT(COALESCE(cd_pedido, 'E') ORDER BY id) FROM app_pedidos_mov")),
                  QStringLiteral("1,3,E"));
        EXPECT_EQ(nuvem(QStringLiteral("SELECT GROUP_CONCAT(cd_pedido ORDER BY cd_pedido) FROM app_pedidos_descricao_mov")), QStringLiteral("1,3"));
        EXPECT_EQ(nuvem(QStringLiteral("SELECT GROUP_CONCAT(cd_desc ORDER BY cd_desc) FROM app_pedidos_descricao_adicion_mov")), QStringLiteral("10,30"));
        EXPECT_EQ(nuvem(QStringLiteral("SELECT GROUP_CONCAT(cd_pedido ORDER BY cd_pedido) FROM app_pedidos_recebimento_mov")), QStringLiteral("1,3"));
    }

    // The cloud payments move with the local ones.
    for (const char *t : {"recebimento", "recebimento_mov"}) {
        nuvem(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(t)));
        nuvem(QStringLiteral("CREATE TABLE %1 (cd_desc int, valor decimal(10,2)) ENGINE=InnoDB").arg(QLatin1String(t)));
    }
    nuvem(QStringLiteral("INSERT INTO recebimento VALUES (1, 10), (2, 20)"));
    Mover_Dados_Para_TabMov();
    EXPECT_EQ(nuvem(QStringLiteral("SELECT COUNT(*) FROM recebimento")), QStringLiteral("0"));
    EXPECT_EQ(nuvem(QStringLiteral("SELECT COUNT(*) FROM recebimento_mov")), QStringLiteral("2"));
    EXPECT_EQ(db.valor(QStringLiteral("select count(*) from recebimento_mov")), QStringLiteral("1"));

    // A delivery still pending keeps the app orders on the cloud.
    nuvem(QStringLiteral("INSERT INTO app_pedidos (cd_pedido, status) VALUES (4, '03 - CONFIRMADO')"));
    db.executar(QStringLiteral("insert into pedidos (cd_entrega, numero_entrega, status, data_movimento) values (70, 4, '4 - PRONTO', '05.03.2026')"));
    Procedimentos_encerrar_caixa();
    EXPECT_EQ(nuvem(QStringLiteral("SELECT COUNT(*) FROM app_pedidos")), QStringLiteral("2"));
    Modo_Nuvem() = TModoNuvem{};
    QSqlDatabase::removeDatabase(nome);
}

// ---- another workstation writing payments while the close runs

namespace {

const char *kVarPagamentos = "VELKARO_TESTE_PAGAMENTOS_ENDERECO";

// The workstation process: one payment per committed statement, each with its own number, in
// the table payments and in the table sales' payments, until the stop file appears; then the
// count.
void estacaoPagamentos() {
    TDM2 dm;
    dm.banco.SetDatabaseName(qEnvironmentVariable(kVarPagamentos));
    dm.banco.SetLogin(QStringLiteral("SYSDBA"), qEnvironmentVariable("VELKARO_TESTE_PAGAMENTOS_SENHA"));
    dm.banco.Open();
    const QString parar = qEnvironmentVariable("VELKARO_TESTE_PAGAMENTOS_PARAR");
    int n = 0;
    auto q = dm.Nova_Consulta();
    QElapsedTimer limite;
    limite.start();
    while (!QFile::exists(parar) && limite.elapsed() < 120000) {
        ++n;
        q->Close();
        q->SetSQL(QStringLiteral("insert into MESAS_RECEBIMENTO (cd_desc, fpagto, valor) values (?, 'PIX', 1)"));
        q->AddParam(100000 + n);
        q->ExecSQL();
        q->Close();
        q->SetSQL(QStringLiteral("insert into recebimento (cd_desc, fpagto, valor) values (?, 'PIX', 1)"));
        q->AddParam(100000 + n);
        q->ExecSQL();
    }
    QFile f(qEnvironmentVariable("VELKARO_TESTE_PAGAMENTOS_SAIDA"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::number(n));
}

[[maybe_unused]] const bool kPagamentosRegistrado = [] {
    if (qEnvironmentVariableIsEmpty(kVarPagamentos)) return false;
    ::testing::RegisterTest("EstacaoPagamentos", "GravaPagamentos", nullptr, nullptr, __FILE__, __LINE__,
                            []() -> ::testing::Test * {
                                struct T : ::testing::Test {
                                    void TestBody() override { estacaoPagamentos(); }
                                };
                                return new T;
                            });
    return true;
}();

} // namespace

TEST(EncerramentoConcorrente, PagamentosDeOutraEstacaoNemPerdidosNemDobrados) {
    BancoServidorTeste banco(QStringLiteral("dia.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    ServidorFirebird &servidor = banco.servidor();
    const EnderecoBanco e = banco.endereco();
    TArmazemMovimento armazem;
    armazem.Abrir(e, servidor.usuario(), servidor.senha());
    Definir_Armazem_Movimento(&armazem);
    TEstadoMovimento estado = armazem.Ler_Estado();
    estado.movimento_aberto = 1;
    estado.data_movimento = QDateTime(kDia, QTime(9, 0));
    armazem.Gravar_Estado(estado);
    Variaveis().movimento.Data_Movimento = estado.data_movimento;
    const auto executar = [&](const QString &sql) { banco.executar(sql); };
    const auto valor = [&](const QString &sql) { return banco.valor(sql); };
    diaDeVendas(executar);
    for (int i = 0; i < 300; ++i) executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido) values (%1, 1)").arg(1000 + i));

    QTemporaryDir pastaSinal;
    const QString parar = pastaSinal.filePath(QStringLiteral("parar"));
    const QString saida = pastaSinal.filePath(QStringLiteral("saida"));
    QProcess filho;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kVarPagamentos), e.nomeConexao());
    env.insert(QStringLiteral("VELKARO_TESTE_PAGAMENTOS_SENHA"), servidor.senha());
    env.insert(QStringLiteral("VELKARO_TESTE_PAGAMENTOS_PARAR"), parar);
    env.insert(QStringLiteral("VELKARO_TESTE_PAGAMENTOS_SAIDA"), saida);
    filho.setProcessEnvironment(env);
    filho.setProcessChannelMode(QProcess::MergedChannels);
    filho.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=EstacaoPagamentos.*")});
    ASSERT_TRUE(filho.waitForStarted(10000));

    // Close and move repeatedly while the payments come in.
    QElapsedTimer espera;
    espera.start();
    while (valor(QStringLiteral("select count(*) from recebimento")).toInt() < 20 && espera.elapsed() < 30000) QThread::msleep(20);
    for (int volta = 0; volta < 6; ++volta) {
        Procedimentos_encerrar_caixa();
        Mover_Dados_Para_TabMov();
    }
    QFile(parar).open(QIODevice::WriteOnly);
    ASSERT_TRUE(filho.waitForFinished(60000));
    ASSERT_EQ(filho.exitCode(), 0) << filho.readAll().toStdString();
    QFile f(saida);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const int n = f.readAll().toInt();
    EXPECT_GT(n, 20);
    // The last close takes whatever came in after the previous one.
    Procedimentos_encerrar_caixa();
    Mover_Dados_Para_TabMov();

    for (const char *t : {"MESAS_RECEBIMENTO", "recebimento"}) {
        SCOPED_TRACE(t);
        const QString mov = QLatin1String(t) + QStringLiteral("_mov");
        EXPECT_EQ(valor(QStringLiteral("select count(*) from %1 where cd_desc > 100000").arg(QLatin1String(t))), QStringLiteral("0"));
        EXPECT_EQ(valor(QStringLiteral("select count(*) from %1 where cd_desc > 100000").arg(mov)), QString::number(n));
        EXPECT_EQ(valor(QStringLiteral("select count(distinct cd_desc) from %1 where cd_desc > 100000").arg(mov)), QString::number(n));
        EXPECT_EQ(valor(QStringLiteral("select max(cd_desc) from %1").arg(mov)), QString::number(100000 + n));
    }
    EXPECT_EQ(valor(QStringLiteral("select count(*) from mesas_descricao_mov")), QStringLiteral("302"));

    Definir_Armazem_Movimento(nullptr);
    armazem.Fechar();
}

// ---- a workstation killed while it archives the sold items

namespace {

[[maybe_unused]] const bool kArquivaSemFim = SegundaEstacao::Registrar("ArquivaOsVendidosSemFim", [] {
    for (;;) Mover_Dados_Para_TabMov();
});

} // namespace

// The other workstation archives again and again while this one sells, and is killed in the
// middle of an archive: no sold item is lost or archived twice, and every archived one carries
// its product's cost and stock.
TEST(EncerramentoConcorrente, ArquivoDosVendidosInterrompidoNaoPerdeNemDobraItens) {
    BancoServidorTeste banco(QStringLiteral("vendidos.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    const auto executar = [&](const QString &sql) { banco.executar(sql); };
    const auto valor = [&](const QString &sql) { return banco.valor(sql); };
    executar(QStringLiteral("insert into produtos (codigo, nome, estoque, custo) values ('10', 'X-Burguer', 40, 7.5)"));
    executar(QStringLiteral("insert into produtos (codigo, nome, estoque, custo) values ('20', 'Coca', 100, 3)"));
    int vendidos = 0;
    auto vender = [&](int n) {
        executar(QStringLiteral("insert into produtos_vendidos (cd_desc, codigo, nome, quantidade, data) with recursive a as "
                                "(select 1 as i from rdb$database union all select i + 1 from a where i < %1) "
                                "select %2 + i, iif(mod(i, 2) = 0, '10', '20'), 'ITEM', mod(i, 3) + 1, date '2026-03-05' from a")
                     .arg(n)
                     .arg(vendidos));
        vendidos += n;
    };

    SegundaEstacao outra(QStringLiteral("ArquivaOsVendidosSemFim"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    // Killed once its archive is seen at work on the items.
    bool noMeio = false;
    QElapsedTimer espera;
    espera.start();
    while (!noMeio && espera.elapsed() < 60000) {
        vender(300);
        for (int olhada = 0; olhada < 50 && !noMeio; ++olhada)
            noMeio = valor(QStringLiteral("select count(*) from mon$statements where mon$attachment_id <> current_connection "
                                          "and mon$state = 1 and mon$sql_text containing 'produtos_vendidos'"))
                         .toInt() > 0;
    }
    outra.Matar();
    ASSERT_TRUE(noMeio);

    const QString umaVez = QStringLiteral("select count(*) || ' ' || count(distinct cd_desc) from (select cd_desc from produtos_vendidos "
                                          "union all select cd_desc from produtos_vendidos_mov)");
    EXPECT_EQ(valor(umaVez), QStringLiteral("%1 %1").arg(vendidos));
    Mover_Dados_Para_TabMov();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from produtos_vendidos")), QStringLiteral("0"));
    EXPECT_EQ(valor(umaVez), QStringLiteral("%1 %1").arg(vendidos));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from produtos_vendidos_mov where custo_total is distinct from quantidade * "
                                   "iif(codigo = '10', 7.5, 3) or est_atual is distinct from iif(codigo = '10', 40, 100)")),
              QStringLiteral("0"));
    // The running sums of the products-sold reports count each item once.
    EXPECT_EQ(valor(QStringLiteral("select sum(linhas) from produtos_vendidos_resumo where nivel = 'D'")), QString::number(vendidos));
}
