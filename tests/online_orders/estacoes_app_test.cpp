// Two workstations as two program processes on one Firebird server and one cloud database, both
// running the automatic acceptance of the same waiting app orders at the same moment: each order
// is imported exactly once, with one delivery number and its local key in the cloud row, and its
// item leaves the stock once. And both changing one imported app order over and over on the
// delivery screen's save, one of them killed in the middle: the order stays the app customer's,
// and its cloud row and items are those of the store's order, once each.

#include "delivery/gravar_entrega.h"
#include "online_orders/pedidos_app.h"
#include "shell/registro/envio_nuvem.h"
#include "shell/registro/sql_pendente.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "support/firebird_servidor.h"
#include "support/mariadb_servidor.h"
#include "support/nuvem_app.h"
#include "support/segunda_estacao.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

constexpr int kPedidos = 30;
const QString kConexao = QStringLiteral("nuvem_estacoes");

// The cloud connection of a workstation, from what the first process left in the environment.
void conectarNuvem(const QString &ip) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), kConexao);
    db.setHostName(QStringLiteral("127.0.0.1"));
    db.setPort(qEnvironmentVariableIntValue("VELKARO_TESTE_NUVEM_PORTA"));
    db.setUserName(qEnvironmentVariable("VELKARO_TESTE_NUVEM_USUARIO"));
    db.setPassword(qEnvironmentVariable("VELKARO_TESTE_NUVEM_SENHA"));
    db.setDatabaseName(qEnvironmentVariable("VELKARO_TESTE_NUVEM_BANCO"));
    ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    TModoNuvem &m = Modo_Nuvem();
    m.Conexao = kConexao;
    m.Nivel_Estacao = m.Nivel_Replicacao = 2;
    m.Conectado_Nuvem = true;
    Variaveis().principal.IP_Estacao = ip;
    Variaveis().movimento.Data_Movimento = QDateTime(QDate(2026, 3, 5), QTime(9, 0));
    Operador().Usuario_Nome = ip;
}

void aceitar(const QString &ip) {
    conectarNuvem(ip);
    if (::testing::Test::HasFatalFailure()) return;
    for (int volta = 0; volta < 3; ++volta) Aceitar_Pedidos_App();
}

[[maybe_unused]] const bool kRegistrado =
    SegundaEstacao::Registrar("AceitaPedidosApp", [] { aceitar(QStringLiteral("192.168.0.12")); });

QString valor(const QString &sql) { return Abrir_Consulta(sql)->Fields(0).AsString().trimmed(); }

constexpr qint64 kPedidoAlterado = 2001;

// One change of the imported app order as the delivery screen makes it: the order read back as
// the screen loads it, its first item's quantity set, saved. False when the save was refused
// (another workstation changed it after the read).
bool alterarPedidoApp(int quantidade) {
    const QString orderid = valor(QStringLiteral("select orderid from pedidos where cd_pedido_app = %1").arg(kPedidoAlterado));
    const std::optional<TPedidoLido> p = Ler_Pedido_Entrega(orderid);
    if (!p || p->itens.empty()) {
        ADD_FAILURE() << "order " << orderid.toStdString() << " not found";
        return false;
    }
    TVarEntrega en;
    en.Cd_Entrega_Atual = QString::number(p->cd_entrega);
    en.Numero_Entrega_Atual = QString::number(p->numero_entrega);
    en.Data_Pedido = p->data;
    en.Versao_Pedido_Carregado = p->versao;
    en.Feito_Por_Carregado = p->feito_por;
    en.Cd_Cliente_Entrega = QString::number(p->cd_cliente);
    en.Entrega_Cliente_Nome = p->cliente;
    en.Entrega_Telefone = p->telefone;
    en.Entrega_Endereco = p->rua;
    en.Entrega_Numero = p->numero;
    en.Entrega_Bairro = p->bairro;
    en.Entrega_Cidade = p->cidade;
    en.Modalidade_Pagamento = p->modalidade_pagto;
    TPedidoTela tela;
    for (const TItemLido &l : p->itens) {
        tela.itens.push_back(l.item);
        Distribuir_Detalhes(l.item.item, l.item.codigo, l.detalhes, en);
    }
    TItemEntrega &primeiro = tela.itens.front();
    primeiro.Quantidade = Currency::fromUnits(quantidade);
    primeiro.total = primeiro.unitario * primeiro.Quantidade;
    for (const TItemEntrega &i : tela.itens) tela.subtotal += i.total;
    tela.taxa = p->tx_entrega;
    en.Pagamentos_Entrega = {{QStringLiteral("PIX"), QString(), tela.subtotal, tela.subtotal}};
    en.Base_Pagamento_Entrega = en.Valor_Total_Pagar_Entrega = en.Valor_Total_Pago_Entrega = tela.subtotal;
    return Gravar_Pedido_Entrega(tela, en).gravado;
}

// Each workstation's quantities are its own, so no change of one equals a change of the other.
void alterarVariasVezes(int primeira, int vezes) {
    int gravadas = 0;
    for (int q = primeira; gravadas < vezes; ++q) gravadas += alterarPedidoApp(q) ? 1 : 0;
}

[[maybe_unused]] const bool kAlteraRegistrado = SegundaEstacao::Registrar("AlteraPedidoApp", [] {
    conectarNuvem(QStringLiteral("192.168.0.12"));
    if (!::testing::Test::HasFatalFailure()) alterarVariasVezes(1000, 12);
});
// Changes until it is killed, telling once the first change is stored.
[[maybe_unused]] const bool kAlteraSemFimRegistrado = SegundaEstacao::Registrar("AlteraPedidoAppSemFim", [] {
    conectarNuvem(QStringLiteral("192.168.0.12"));
    if (::testing::Test::HasFatalFailure()) return;
    bool avisou = false;
    for (int q = 5000;; ++q) {
        if (alterarPedidoApp(q) && !avisou) {
            SegundaEstacao::Sinalizar(QStringLiteral("alterou"));
            avisou = true;
        }
    }
});

TEST(EstacoesApp, DuasEstacoesAceitandoOsMesmosPedidosImportamCadaUmUmaVez) {
    BancoServidorTeste banco(QStringLiteral("app_estacoes.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    MariaDBServidor &s = mariadbServidor();
    ASSERT_TRUE(s.iniciado()) << s.erro().toStdString();
    QString erro;
    ASSERT_TRUE(criarNuvemApp(s.conexao(kConexao), &erro)) << erro.toStdString();
    QSqlQuery q(QSqlDatabase::database(kConexao));
    for (int i = 1; i <= kPedidos; ++i) {
        ASSERT_TRUE(q.exec(QStringLiteral("insert into app_pedidos (cd_pedido, cliente, status, data, total, tipo_pedido, feito_por) "
                                          "values (%1, 'Cliente %1', '01 - AGUARDANDO', '05/03/2026', 20, 'DELIVERY', 'APP')").arg(1000 + i)))
            << q.lastError().text().toStdString();
        ASSERT_TRUE(q.exec(QStringLiteral("insert into app_pedidos_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, total, adicionais, unidade) "
                                          "values (%1, %1, '10', 'X-BURGER', 1, 20, 20, 0, 'un')").arg(1000 + i)));
        ASSERT_TRUE(q.exec(QStringLiteral("insert into app_pedidos_recebimento (cd_pedido, fpagto, valor, recebido) values (%1, 'PIX', 20, 20)").arg(1000 + i)));
    }
    banco.executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, estoque) values (1, '10', 'X-BURGER', 100)"));
    banco.dm().IBTransaction1.CommitRetaining();
    qputenv("VELKARO_TESTE_NUVEM_PORTA", QByteArray::number(s.porta()));
    qputenv("VELKARO_TESTE_NUVEM_USUARIO", s.usuario().toUtf8());
    qputenv("VELKARO_TESTE_NUVEM_SENHA", s.senha().toUtf8());
    qputenv("VELKARO_TESTE_NUVEM_BANCO", s.banco().toUtf8());

    SegundaEstacao outra(QStringLiteral("AceitaPedidosApp"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    aceitar(QStringLiteral("192.168.0.11"));
    ASSERT_TRUE(outra.Terminar()) << outra.saida();

    EXPECT_EQ(valor(QStringLiteral("select count(*) from pedidos")), QString::number(kPedidos));
    EXPECT_EQ(valor(QStringLiteral("select count(distinct cd_pedido_app) from pedidos")), QString::number(kPedidos));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from pedidos_descricao")), QString::number(kPedidos));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from pedidos_recebimento")), QString::number(kPedidos));
    EXPECT_EQ(valor(QStringLiteral("select count(distinct numero_entrega) from pedidos")), QString::number(kPedidos));
    // One X-BURGER out of stock per order, whichever workstation imported it.
    EXPECT_EQ(valor(QStringLiteral("select cast(estoque as integer) from produtos where codigo = '10'")), QString::number(100 - kPedidos));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from estoque_pedido")), QString::number(kPedidos));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from estoque_pendente")), QStringLiteral("0"));
    // Both workstations took a share, each order's cloud row points at its one local order.
    EXPECT_EQ(valor(QStringLiteral("select count(distinct operador) from pedidos")), QStringLiteral("2"));
    q = QSqlQuery(QSqlDatabase::database(kConexao));
    ASSERT_TRUE(q.exec(QStringLiteral("select cd_pedido, cd_entrega, numero_entrega, status from app_pedidos order by cd_pedido")));
    int linhas = 0;
    while (q.next()) {
        ++linhas;
        EXPECT_EQ(q.value(3).toString(), QStringLiteral("03 - CONFIRMADO"));
        EXPECT_EQ(valor(QStringLiteral("select cd_entrega || '|' || numero_entrega from pedidos where cd_pedido_app = %1").arg(q.value(0).toInt())),
                  q.value(1).toString() + QLatin1Char('|') + q.value(2).toString());
    }
    EXPECT_EQ(linhas, kPedidos);
    Modo_Nuvem() = TModoNuvem{};
    QSqlDatabase::removeDatabase(kConexao);
}

// Both change the same imported app order at once, then one is killed while it changes it and
// the other changes it once more: whatever the order in which the saves landed, the local order is
// still the app's with its customer and number, and once the outbox is through its one cloud row
// keeps the app's number, origin, customer, phone and status, with the store's total and the
// store's items, each once.
TEST(EstacoesApp, DuasEstacoesAlterandoOMesmoPedidoAppMantemOPedidoDoApp) {
    BancoServidorTeste banco(QStringLiteral("app_alterado.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    MariaDBServidor &s = mariadbServidor();
    ASSERT_TRUE(s.iniciado()) << s.erro().toStdString();
    QString erro;
    ASSERT_TRUE(criarNuvemApp(s.conexao(kConexao), &erro)) << erro.toStdString();
    // The rows a change of an order mirrors.
    for (const char *t : {"produtos_vendidos", "produtos_vendidos_mov", "contas_receber"})
        ASSERT_TRUE(criarTabelaEspelho(QSqlDatabase::database(kConexao), QLatin1String(t), &erro)) << erro.toStdString();
    QSqlQuery q(QSqlDatabase::database(kConexao));
    ASSERT_TRUE(q.exec(QStringLiteral("update app_parametros set cd_desc = 5000")));
    ASSERT_TRUE(q.exec(QStringLiteral("insert into app_pedidos (cd_pedido, cliente, telefone, status, data, total, valor_taxa_entrega, tipo_pedido, "
                                      "f_pagto, feito_por) values (%1, 'Ana App', '81999990001', '01 - AGUARDANDO', '05/03/2026', 28, 4, "
                                      "'DELIVERY', 'PIX', 'APP')")
                           .arg(kPedidoAlterado)))
        << q.lastError().text().toStdString();
    int cd = 4000;
    for (const auto &[codigo, nome, preco] : {std::tuple{"10", "X-BURGER", 20}, {"20", "SUCO", 5}, {"30", "AGUA", 3}}) {
        ASSERT_TRUE(q.exec(QStringLiteral("insert into app_pedidos_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, total, adicionais, unidade) "
                                          "values (%1, %2, '%3', '%4', 1, %5, %5, 0, 'un')")
                               .arg(++cd)
                               .arg(kPedidoAlterado)
                               .arg(QLatin1String(codigo), QLatin1String(nome))
                               .arg(preco)));
        banco.executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, estoque) values (%1, '%2', '%3', 1000)")
                           .arg(cd)
                           .arg(QLatin1String(codigo), QLatin1String(nome)));
    }
    ASSERT_TRUE(q.exec(QStringLiteral("insert into app_pedidos_recebimento (cd_pedido, fpagto, valor, recebido) values (%1, 'PIX', 32, 32)").arg(kPedidoAlterado)));
    banco.dm().IBTransaction1.CommitRetaining();
    qputenv("VELKARO_TESTE_NUVEM_PORTA", QByteArray::number(s.porta()));
    qputenv("VELKARO_TESTE_NUVEM_USUARIO", s.usuario().toUtf8());
    qputenv("VELKARO_TESTE_NUVEM_SENHA", s.senha().toUtf8());
    qputenv("VELKARO_TESTE_NUVEM_BANCO", s.banco().toUtf8());
    conectarNuvem(QStringLiteral("192.168.0.11"));
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const TConfirmacaoApp c = Confirmar_Pedido_App(kPedidoAlterado);
    ASSERT_EQ(c.resultado, TResultadoConfirmacaoApp::Importado);

    {
        SegundaEstacao outra(QStringLiteral("AlteraPedidoApp"), banco);
        ASSERT_TRUE(outra.Iniciar()) << outra.saida();
        outra.Largar();
        alterarVariasVezes(2, 12);
        ASSERT_TRUE(outra.Terminar()) << outra.saida();
    }
    {
        SegundaEstacao outra(QStringLiteral("AlteraPedidoAppSemFim"), banco);
        ASSERT_TRUE(outra.Iniciar()) << outra.saida();
        outra.Largar();
        ASSERT_TRUE(outra.Esperar_Sinal(QStringLiteral("alterou"))) << outra.saida();
        outra.Matar();
    }
    alterarVariasVezes(100, 1);
    // What the killed workstation committed and never sent goes with this one's outbox.
    ASSERT_TRUE(Aguardar_Envio_Nuvem(30000));
    const TResultadoReplay envio = Replicar_SQL_Pendente();
    EXPECT_EQ(envio.falhas, 0) << envio.ultimoErro.toStdString();
    EXPECT_EQ(Contar_SQL_Pendente(), 0);
    q = QSqlQuery(QSqlDatabase::database(kConexao));

    EXPECT_EQ(valor(QStringLiteral("select count(*) from pedidos")), QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("select trim(feito_por) || '|' || trim(status) || '|' || trim(cliente) || '|' || trim(telefone) || '|' || "
                                   "cd_pedido_app || '|' || numero_entrega || '|' || cd_entrega from pedidos")),
              QStringLiteral("APP|1 - ABERTO|Ana App|81999990001|%1|%2|%3").arg(kPedidoAlterado).arg(c.numero_entrega).arg(c.cd_entrega));
    const QString subtotal = valor(QStringLiteral("select cast(subtotal as numeric(18,2)) from pedidos"));
    const QString itensLoja = valor(QStringLiteral("select list(trim(codigo) || '=' || cast(quantidade as integer), ',') from "
                                                   "(select codigo, quantidade from pedidos_descricao order by codigo)"));
    ASSERT_TRUE(q.exec(QStringLiteral("select count(*), max(concat_ws('|', status, feito_por, cliente, telefone, cd_entrega, numero_entrega, "
                                      "status1, round(total, 2))) from app_pedidos")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1) << "no other row was made of it";
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("03 - CONFIRMADO|APP|Ana App|81999990001|%1|%2|Confirmado|%3")
                                         .arg(c.cd_entrega)
                                         .arg(c.numero_entrega)
                                         .arg(QString::number(subtotal.toDouble(), 'f', 2)));
    ASSERT_TRUE(q.exec(QStringLiteral("select group_concat(concat(codigo, '=', round(qtd)) order by codigo), count(distinct cd_desc) "
                                      "from app_pedidos_descricao where cd_pedido=%1")
                           .arg(kPedidoAlterado)));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), itensLoja);
    EXPECT_EQ(q.value(1).toInt(), 3);
    q.finish();
    Modo_Nuvem() = TModoNuvem{};
    QSqlDatabase::removeDatabase(kConexao);
}

} // namespace
