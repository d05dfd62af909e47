// The app-order receipt read from a real MariaDB server: the printed lines against the golden
// file, the values of its slots, the preview, and a cloud that is down or drops mid-way.

#include "apoio_impressao.h"
#include "printing/recibo_app.h"
#include "printing/saida_texto.h"
#include "recibo_dados.h"
#include "recibo_exemplo.h"
#include "shell/banco/modo_nuvem.h"
#include "support/dialogos_teste.h"
#include "support/mariadb_servidor.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// The cloud connection of the program pointed at the test server, with the app's tables.
QSqlDatabase conectarNuvem() {
    MariaDBServidor &s = mariadbServidor();
    EXPECT_TRUE(s.iniciado()) << s.erro().toStdString();
    QSqlDatabase db = s.conexao(Modo_Nuvem().Conexao);
    QString erro;
    EXPECT_TRUE(Preencher_Nuvem_App(db, &erro)) << erro.toStdString();
    return db;
}

QString slot(const ReciboMontado &m, const char *nome) { return m.form->RLReport_App.elemento(QString::fromLatin1(nome)).texto; }

} // namespace

TEST(ReciboApp, LidoDaNuvemIgualAoGuardado) {
    ASSERT_TRUE(mariadbServidor().iniciado()) << mariadbServidor().erro().toStdString();
    BancoTeste banco;
    Preencher_Entregas(banco);
    QSqlDatabase db = conectarNuvem();
    ASSERT_TRUE(db.isOpen());

    const ReciboMontado m = Montar_Recibo_App(QStringLiteral("5001"), Empresa_Entrega());
    ASSERT_EQ(m.resultado, ResultadoRecibo::Enviado);
    EXPECT_EQ(slot(m, "lb_numero_entrega_app"), QStringLiteral("Pedido nº 5001 App (Aguardando confirmação)"));
    EXPECT_EQ(slot(m, "lb_tipo_entrega_app"), QStringLiteral("*MOTOBOY / DELIVERY*"));
    EXPECT_EQ(slot(m, "lb_data_hora_app"), QStringLiteral("Data: 05/03/2026 Hora: 19:58:31"));
    EXPECT_EQ(slot(m, "lb_sub_app"), QStringLiteral("37,50"));
    EXPECT_EQ(slot(m, "lb_tx_entrega_app"), QStringLiteral("4,00"));
    EXPECT_EQ(slot(m, "lb_total_app"), QStringLiteral("41,50"));
    EXPECT_EQ(slot(m, "lb_troco_app"), QStringLiteral("8,50"));
    EXPECT_EQ(slot(m, "lb_forma_pagamento_app"), QStringLiteral("DINHEIRO R$ 41,50"));
    EXPECT_EQ(slot(m, "lb_cliente_app"),
              QStringLiteral("Nome: LUCIANA PRADO\rEnd.: RUA SÃO BENTO 45 - VILA NOVA - CAMPINAS\r"
                             "Telefone: (19) 3232-1010\rRecebedor: PORTEIRO\r\r--> Obs: SEM CANUDO"));
    EXPECT_EQ(slot(m, "lb_msg_app"), QStringLiteral("Obrigado pela preferência!"));

    const QStringList linhas = Linhas_Texto(m.form->RLReport_App, 40);
    EXPECT_EQ(linhas, Golden_Recibo(QStringLiteral("recibo_app_40.txt"), linhas));
    const QString t = linhas.join(QLatin1Char('\n'));
    // Options under the item, the first marked, the extra with its price; the line total
    // includes the extras.
    for (const char *trecho : {"AÇAÍ 500ML", "--> OBS: pouco gelo", " -->GRANOLA", "    BANANA", "+3,50 LEITE NINHO", "25,50",
                               "SUCO DE LARANJA", "12,00"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(trecho))) << trecho << "\n" << t.toStdString();

    // With the product descriptions switched on, app items show theirs, looked up by the code as
    // the app sends it (45, not 000045).
    banco.executar(QStringLiteral("insert into produtos (codigo, descricao) values ('45', 'CREME DE AÇAÍ COM GUARANÁ')"));
    banco.executar(QStringLiteral("insert into produtos (codigo, descricao) values ('000045', 'OUTRO PRODUTO')"));
    banco.pasta().definir(QStringLiteral("IMPRIMIR_DESCRICAO_PRODUTOS"), QStringLiteral("1"));
    const ReciboMontado d = Montar_Recibo_App(QStringLiteral("5001"), Empresa_Entrega());
    ASSERT_EQ(d.resultado, ResultadoRecibo::Enviado);
    EXPECT_TRUE(d.form->Query_Descricao_My.dados.linha(0).texto(QStringLiteral("autoDescricao"))
                    .startsWith(QStringLiteral("AÇAÍ 500ML - CREME DE AÇAÍ COM GUARANÁ\r\n--> OBS: pouco gelo")));

    // An order that is not in the cloud, or a key that is not a number: nothing.
    EXPECT_EQ(Montar_Recibo_App(QStringLiteral("5002"), Empresa_Entrega()).resultado, ResultadoRecibo::NadaAImprimir);
    EXPECT_EQ(Montar_Recibo_App(QStringLiteral("5001' or '1'='1"), Empresa_Entrega()).resultado,
              ResultadoRecibo::NadaAImprimir);
    QSqlQuery conta(db);
    ASSERT_TRUE(conta.exec(QStringLiteral("select count(*) from app_pedidos")));
    ASSERT_TRUE(conta.next());
    EXPECT_EQ(conta.value(0).toInt(), 1);
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
}

TEST(ReciboApp, VisualizaEPedidoSemPagamentoOuTroco) {
    ASSERT_TRUE(mariadbServidor().iniciado()) << mariadbServidor().erro().toStdString();
    BancoTeste banco;
    Preencher_Entregas(banco);
    QSqlDatabase db = conectarNuvem();
    VisualizadorTeste tela;

    // Printer "Nenhuma": no receipt.
    EXPECT_EQ(Impressao_Pedido_App(QStringLiteral("5001"), Empresa_Entrega()), ResultadoRecibo::SemImpressora);
    EXPECT_TRUE(tela.pdfs.empty());
    // Shown on screen only, whatever the destination setting says.
    banco.pasta().definir(QStringLiteral("porta_imp_delivery"), QStringLiteral("EPSON_ENTREGA_INEXISTENTE"));
    banco.pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("IMP"));
    EXPECT_EQ(Impressao_Pedido_App(QStringLiteral("5001"), Empresa_Entrega()), ResultadoRecibo::Enviado);
    EXPECT_EQ(tela.pdfs.size(), 1u);
    EXPECT_TRUE(dialogosTeste().mensagens().empty());

    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("delete from app_pedidos_recebimento")));
    ASSERT_TRUE(q.exec(QStringLiteral("update app_pedidos set troco_para = '', tipo_pedido = 'RETIRAR', telefone = '', "
                                      "recebedor = '', obs = '', data = '05/03/2026'")));
    const ReciboMontado m = Montar_Recibo_App(QStringLiteral("5001"), Empresa_Entrega());
    ASSERT_EQ(m.resultado, ResultadoRecibo::Enviado);
    EXPECT_EQ(slot(m, "lb_forma_pagamento_app"), QString());
    EXPECT_EQ(slot(m, "lb_troco_app"), QStringLiteral("0,00"));
    EXPECT_EQ(slot(m, "lb_tipo_entrega_app"), QStringLiteral("*RETIRAR IMEDIATO*"));
    EXPECT_EQ(slot(m, "lb_data_hora_app"), QStringLiteral("Data: 05/03/2026 Hora: 19:58:31"));
    EXPECT_EQ(slot(m, "lb_cliente_app"), QStringLiteral("Nome: LUCIANA PRADO\rEnd.: RUA SÃO BENTO 45 - VILA NOVA - CAMPINAS"));

    // An order without items shows nothing.
    ASSERT_TRUE(q.exec(QStringLiteral("delete from app_pedidos_descricao")));
    EXPECT_EQ(Impressao_Pedido_App(QStringLiteral("5001"), Empresa_Entrega()), ResultadoRecibo::NadaAImprimir);
    EXPECT_EQ(tela.pdfs.size(), 1u);
}

TEST(ReciboApp, NuvemForaDoArOuCaindoAvisaSemQuebrar) {
    ASSERT_TRUE(mariadbServidor().iniciado()) << mariadbServidor().erro().toStdString();
    BancoTeste banco;
    Preencher_Entregas(banco);
    banco.pasta().definir(QStringLiteral("porta_imp_delivery"), QStringLiteral("EPSON_ENTREGA_INEXISTENTE"));
    VisualizadorTeste tela;

    // The connection is closed (the cloud was not reachable).
    QSqlDatabase db = conectarNuvem();
    db.close();
    EXPECT_EQ(Impressao_Pedido_App(QStringLiteral("5001"), Empresa_Entrega()), ResultadoRecibo::NuvemIndisponivel);
    EXPECT_TRUE(dialogosTeste().disse(kMensagemNuvemCaiu));
    EXPECT_TRUE(tela.pdfs.empty());
    dialogosTeste().limpar();

    // The server drops the connection between the last check and the read.
    db = QSqlDatabase();
    db = conectarNuvem();
    QSqlQuery id(db);
    ASSERT_TRUE(id.exec(QStringLiteral("select connection_id()")) && id.next());
    QString erro;
    ASSERT_TRUE(mariadbServidor().executarComoAdministrador(QStringLiteral("kill %1").arg(id.value(0).toLongLong()), &erro))
        << erro.toStdString();
    EXPECT_EQ(Impressao_Pedido_App(QStringLiteral("5001"), Empresa_Entrega()), ResultadoRecibo::NuvemIndisponivel);
    EXPECT_TRUE(dialogosTeste().disse(kMensagemNuvemCaiu));
    EXPECT_TRUE(tela.pdfs.empty());
    QSqlDatabase::database(Modo_Nuvem().Conexao, false).close();
}
