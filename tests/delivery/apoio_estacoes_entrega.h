#pragma once
// What the tests of delivery saves on two workstations share: the cloud of the test MariaDB on a
// connection of the test's own (its port handed to a second process by the environment), and a
// one-item delivery paid to the courier, saved as the delivery screen saves it.

#include "delivery/gravar_entrega.h"
#include "shell/banco/modo_nuvem.h"
#include "support/mariadb_servidor.h"
#include "support/nuvem_app.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>

inline bool ligarNuvemEntregas(const QString &conexao, int porta) {
    const MariaDBServidor &s = mariadbServidor();
    QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), conexao);
    c.setHostName(s.host());
    c.setPort(porta);
    c.setUserName(s.usuario());
    c.setPassword(s.senha());
    c.setDatabaseName(s.banco());
    if (!c.open()) return false;
    TModoNuvem &m = Modo_Nuvem();
    m.Conexao = conexao;
    m.Nivel_Estacao = m.Nivel_Replicacao = 2;
    m.Conectado_Nuvem = true;
    return true;
}

// The test server's cloud made whole on `conexao`, its port in the environment variable
// `variavelPorta` for the second workstation.
inline ::testing::AssertionResult prepararNuvemEstacoes(const QString &conexao, const char *variavelPorta) {
    MariaDBServidor &s = mariadbServidor();
    if (!s.iniciado()) return ::testing::AssertionFailure() << s.erro().toStdString();
    if (!ligarNuvemEntregas(conexao, s.porta())) return ::testing::AssertionFailure() << "cloud connection";
    QString erro;
    if (!criarNuvemApp(QSqlDatabase::database(conexao), &erro)) return ::testing::AssertionFailure() << erro.toStdString();
    qputenv(variavelPorta, QByteArray::number(s.porta()));
    return ::testing::AssertionSuccess();
}

inline TResultadoGravacao gravarEntregaSuco(const QString &cliente, const QString &nome) {
    TPedidoTela tela;
    TItemEntrega item;
    item.item = 1;
    item.codigo = QStringLiteral("000018");
    item.nome = nome;
    item.Quantidade = Currency::fromUnits(1);
    item.unitario = item.total = Currency::fromUnits(8);
    tela.itens.push_back(item);
    tela.subtotal = Currency::fromUnits(8);
    TVarEntrega en;
    en.Entrega_Cliente_Nome = cliente;
    en.Modalidade_Pagamento = QStringLiteral("02 - MOTOBOY");
    en.Pagamentos_Entrega.push_back({QStringLiteral("DINHEIRO"), QString(), tela.subtotal, tela.subtotal});
    en.Base_Pagamento_Entrega = en.Valor_Total_Pagar_Entrega = en.Valor_Total_Pago_Entrega = tela.subtotal;
    return Gravar_Pedido_Entrega(tela, en);
}
