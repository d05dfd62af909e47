// Payment lines of the receipts from the payment rows of a real database: one line per row,
// method and brand without a double blank, Brazilian amounts, and the Pix sum left behind.

#include "printing/linhas_pagamento.h"
#include "recibo_exemplo.h"
#include "shell/banco/erro_banco.h"
#include "support/banco_teste.h"

#include <gtest/gtest.h>

TEST(Pagamentos, LinhasDasTresAreas) {
    BancoTeste banco;
    banco.executar(QStringLiteral("insert into mesas_recebimento (cd_pedido, fpagto, bandeira, recebido) values (5, 'DINHEIRO', '', 20)"));
    banco.executar(QStringLiteral("insert into mesas_recebimento (cd_pedido, fpagto, bandeira, recebido) values (5, 'CARTÃO', 'VISA', 30)"));
    banco.executar(QStringLiteral("insert into mesas_recebimento (cd_pedido, fpagto, bandeira, recebido) values (6, 'PIX', '', 99)"));
    banco.executar(QStringLiteral("insert into pedidos_recebimento (cd_entrega, fpagto, bandeira, recebido) values (5, 'PIX', '', 10)"));
    banco.executar(QStringLiteral("insert into pedidos_recebimento (cd_entrega, fpagto, bandeira, recebido) values (5, ' PIX ', '', 5.5)"));
    banco.executar(QStringLiteral("insert into pdv_recebimento (cd_pedido, fpagto, bandeira, recebido) values (5, 'Pix', '', 7)"));
    banco.executar(QStringLiteral("insert into pdv_recebimento (cd_pedido, fpagto, bandeira, recebido) values (5, 'DINHEIRO', '', 1234.5)"));

    Currency pix = Currency::fromUnits(77);  // whatever an earlier call left
    EXPECT_EQ(BUSCAR_FPAGTO_MESA(QStringLiteral("5"), pix), QStringLiteral("DINHEIRO R$ 20,00\rCARTÃO VISA R$ 30,00"));
    EXPECT_EQ(pix, Currency());

    EXPECT_EQ(BUSCAR_FPAGTO(QStringLiteral("5"), pix), QStringLiteral("PIX R$ 10,00\rPIX R$ 5,50"));
    EXPECT_EQ(pix, Currency::fromCents(1550));

    // "Pix" written otherwise is listed but not summed.
    EXPECT_EQ(BUSCAR_FPAGTO_PDV(QStringLiteral("5"), pix), QStringLiteral("Pix R$ 7,00\rDINHEIRO R$ 1.234,50"));
    EXPECT_EQ(pix, Currency());

    // No payments: empty text and no Pix.
    pix = Currency::fromUnits(3);
    EXPECT_EQ(BUSCAR_FPAGTO_MESA(QStringLiteral("404"), pix), QString());
    EXPECT_EQ(pix, Currency());
}

TEST(Pagamentos, ChaveQueNaoENumeroEErroEnaoVaiAoBanco) {
    BancoTeste banco;
    banco.executar(QStringLiteral("insert into mesas_recebimento (cd_pedido, fpagto, bandeira, recebido) values (1, 'PIX', '', 9)"));
    Currency pix;
    for (const char *chave : {"", "abc", "1 or 1=1", "1; delete from mesas_recebimento"})
        EXPECT_THROW(BUSCAR_FPAGTO_MESA(QString::fromLatin1(chave), pix), ErroBanco) << chave;
    EXPECT_EQ(banco.valor(QStringLiteral("select count(*) from mesas_recebimento")), QStringLiteral("1"));
    EXPECT_EQ(BUSCAR_FPAGTO_MESA(QStringLiteral(" 1 "), pix), QStringLiteral("PIX R$ 9,00"));
    EXPECT_EQ(pix, Currency::fromUnits(9));
}
