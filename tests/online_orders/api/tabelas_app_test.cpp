// The words and the row addressing of the cloud app tables.

#include "online_orders/api/tabelas_app.h"

#include <gtest/gtest.h>

// Neither the number nor the word settles the state alone: "1 - ABERTO" is Aberto_Loja, while "1 -
// AGUARDANDO" is Desconhecido although "01 - AGUARDANDO " is known. An empty text also gives
// Desconhecido.
TEST(TabelasApp, LeitoresAceitamAsDuasPalavrasDeEntregue) {
    EXPECT_EQ(Estado_App(QStringLiteral("06 - ENTREGUE")), TEstadoApp::Entregue);
    EXPECT_EQ(Estado_App(QStringLiteral("6 - PEDIDO ENTREGUE")), TEstadoApp::Entregue);
    EXPECT_EQ(Estado_App(QStringLiteral("01 - AGUARDANDO ")), TEstadoApp::Aguardando);
    EXPECT_EQ(Estado_App(QStringLiteral("1 - ABERTO")), TEstadoApp::Aberto_Loja);
    EXPECT_EQ(Estado_App(QStringLiteral("1 - AGUARDANDO")), TEstadoApp::Desconhecido);  // a status_entrega word
    EXPECT_EQ(Estado_App(QString()), TEstadoApp::Desconhecido);  // courier rows have none
}

// The name *ENTREGADOR* marks a courier row; with any other name here, an empty origin counts as
// APP.
TEST(TabelasApp, TiposDeLinhaEEndereco) {
    EXPECT_EQ(Tipo_Linha_App(QString(), QStringLiteral("*ENTREGADOR*")), TTipoLinhaApp::Entregador);
    EXPECT_EQ(Tipo_Linha_App(QStringLiteral("LOJA"), QStringLiteral("Ana")), TTipoLinhaApp::Loja);
    EXPECT_EQ(Tipo_Linha_App(QStringLiteral("APP"), QStringLiteral("Ana")), TTipoLinhaApp::Pedido_App);
    EXPECT_EQ(Tipo_Linha_App(QString(), QStringLiteral("Ana")), TTipoLinhaApp::Pedido_App);
    // The origin picks the key: APP rows go by the first number (501), LOJA and IFOOD rows by the
    // second (77, 78).
    EXPECT_EQ(Endereco_Pedido_App(QStringLiteral("APP"), 501, 77).Where(), QStringLiteral("where cd_pedido=501"));
    EXPECT_EQ(Endereco_Pedido_App(QStringLiteral("LOJA"), 501, 77).Where(), QStringLiteral("where cd_entrega=77"));
    EXPECT_EQ(Endereco_Pedido_App(QStringLiteral("IFOOD"), 0, 78).Where(), QStringLiteral("where cd_entrega=78"));
}
