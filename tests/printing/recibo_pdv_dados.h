#pragma once
// A snack bar for the order-pad and counter receipt tests: a closed pad (order 301, pad 15) paid
// in cash and Pix, with an item with note, option and extra, an item alone and an item whose
// extras are stored with the delivery area's; an open pad (order 302, pad 16); a counter sale
// (order 401, number 77) with two equal lines, a note, a card and a cash payment.

#include "shell/banco/esquema_upgrade.h"
#include "support/banco_teste.h"

#include <gtest/gtest.h>

inline void Preencher_Lanchonete(BancoTeste &b) {
    // The layout of a running installation: the receipt columns come with the upgrades.
    EXPECT_TRUE(Criar_Campos_Novos(TContextoUpgrade{QStringLiteral("caixa1"), {}, {}}).falhas.isEmpty());
    const char *sql[] = {
        "insert into comanda (cd_pedido, numero, data, hora, subtotal, desconto, acrescimo, troco, total, aberto) values "
        "(301, '15', '05.03.2026', '20:30:00', 57.40, 0, 0, 2.60, 57.40, 0)",
        "insert into comanda_descricao (cd_desc, cd_pedido, codigo, descricao, quantidade, unitario, total, obs) values "
        "(11, 301, '10', 'X-BURGER', 2, 18.50, 37, 'SEM CEBOLA')",
        "insert into comanda_descricao (cd_desc, cd_pedido, codigo, descricao, quantidade, unitario, total, obs) values "
        "(12, 301, '20', 'SUCO DE LARANJA', 1, 12.90, 12.90, '')",
        "insert into comanda_descricao (cd_desc, cd_pedido, codigo, descricao, quantidade, unitario, total, obs) values "
        "(13, 301, '30', 'BATATA FRITA', 1, 7.50, 7.50, '')",
        // Extra first in the table: options still print before extras.
        "insert into comanda_descricao_adicion (cd_desc, cd_pedido, codigo, nome, quant, preco) values "
        "(11, 301, 'ADICIONAL', 'OVO', 1, 2)",
        "insert into comanda_descricao_adicion (cd_desc, cd_pedido, codigo, nome, quant, preco) values "
        "(11, 301, '501', 'PAO BRIOCHE', 1, 0)",
        "insert into pedidos_descricao_adicion (cd_desc, codigo, nome, quant, preco) values (13, '601', 'CHEDDAR', 1, 0)",
        "insert into pedidos_descricao_adicion (cd_desc, codigo, nome, quant, preco) values (13, 'ADICIONAL', 'BACON', 1, 3)",
        "insert into comanda_recebimento (cd_desc, cd_pedido, fpagto, bandeira, valor, recebido) values "
        "(1, 301, 'DINHEIRO', '', 37.40, 40)",
        "insert into comanda_recebimento (cd_desc, cd_pedido, fpagto, bandeira, valor, recebido) values "
        "(2, 301, 'PIX', '', 20, 20)",

        "insert into comanda (cd_pedido, numero, data, hora, subtotal, desconto, acrescimo, troco, total, aberto) values "
        "(302, '16', '05.03.2026', '19:00:00', 0, 0, 0, 0, 0, 1)",
        "insert into comanda_descricao (cd_desc, cd_pedido, codigo, descricao, quantidade, unitario, total, obs) values "
        "(21, 302, '10', 'X-BURGER', 1, 18.50, 18.50, '')",
        "insert into comanda_descricao (cd_desc, cd_pedido, codigo, descricao, quantidade, unitario, total, obs) values "
        "(22, 302, '40', 'REFRIGERANTE LATA', 2, 6, 12, 'GELADO')",

        "insert into pdv (cd_pedido, cd_pedido_interno, data, hora, sub_total, desconto, acrescimo, troco, total) values "
        "(401, 77, '05.03.2026', '12:05:00', 47, 2, 0, 5, 45)",
        "insert into pdv_descricao (cd_desc, cd_pedido, item, codigo, descricao, quantidade, unitario, total, obs) values "
        "(1, 401, 1, '50', 'COXINHA', 2, 5, 10, '')",
        "insert into pdv_descricao (cd_desc, cd_pedido, item, codigo, descricao, quantidade, unitario, total, obs) values "
        "(2, 401, 2, '60', 'PASTEL DE CARNE', 2, 8, 16, 'SEM CEBOLA')",
        "insert into pdv_descricao (cd_desc, cd_pedido, item, codigo, descricao, quantidade, unitario, total, obs) values "
        "(3, 401, 3, '50', 'COXINHA', 1, 5, 5, '')",
        "insert into pdv_descricao (cd_desc, cd_pedido, item, codigo, descricao, quantidade, unitario, total, obs) values "
        "(4, 401, 4, '70', 'CALDO DE CANA', 2, 8, 16, '')",
        "insert into pdv_recebimento (cd_desc, cd_pedido, fpagto, bandeira, valor, recebido) values "
        "(1, 401, 'CARTÃO', 'VISA', 30, 30)",
        "insert into pdv_recebimento (cd_desc, cd_pedido, fpagto, bandeira, valor, recebido) values "
        "(2, 401, 'DINHEIRO', '', 15, 20)",

        "update parametros set senha = 42, msg_40col = 'Obrigado e volte sempre!'",
    };
    for (const char *s : sql) b.executar(QString::fromUtf8(s));
}
