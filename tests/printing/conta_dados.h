/*
 * Gives the bill tests fixed input and a way to check what is printed. A test fills its database
 * first, then passes fresh bill variables and a fixed clock to the bill routine, and compares the
 * resulting lines with a kept text file. The stored amounts, the kept files and the figures
 * expected by the tests depend on one another, so they change together. The functions are inline
 * because more than one test source includes them.
 */
#pragma once
// A small restaurant for the bill tests: an open table with items, options, extras, a pizza,
// a cover charge and a partial payment, and a closed table with its stored totals and payments.

#include "printing/conta_mesa.h"
#include "support/banco_teste.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QStringList>

// The open table 7 (order 101) and the closed table 12 (order 102).
inline void Preencher_Restaurante(BancoTeste &b) {
    // Order 101: the items add up to 174.40 and their service to 15.94; less the 30.00 already
    // paid, 160.34 is due, the amount the Pix test expects. The priced extras are not added on top
    // of the item totals. Service is a tenth of each item, but zero on the cover charge. Order
    // 102: 65 + 5 - 2 = 68, and 40 + 30 received leaves 2 of change.
    const char *sql[] = {
        "insert into mesas (cd_pedido, mesa, status, data, hora) values (101, 7, 'ABERTO', '05.03.2026', '19:40:00')",
        "insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, total, obs, tx_servico) values "
        "(1, 101, '10', 'X-BURGER', 2, 37, 'SEM CEBOLA', 3.70)",
        "insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, total, obs, tx_servico) values "
        "(2, 101, '20', 'SUCO DE LARANJA', 1, 12.90, '', 1.29)",
        "insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, total, obs, tx_servico) values "
        "(3, 101, '999991', 'COUVERT ARTISTICO', 1, 15, '', 0)",
        "insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, total, obs, tx_servico) values "
        "(4, 101, 'PIZZA', 'PIZZA GRANDE 2 SABORES', 1, 64.50, 'BEM ASSADA', 6.45)",
        "insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, total, obs, tx_servico) values "
        "(5, 101, '30', 'ESPETINHO MISTO', 3, 45, '', 4.50)",
        "insert into mesas_descricao_adicion (cd_desc, cd_pedido, codigo, nome, quant, preco) values "
        "(1, 101, '501', 'PAO BRIOCHE', 1, 0)",
        "insert into mesas_descricao_adicion (cd_desc, cd_pedido, codigo, nome, quant, preco) values "
        "(1, 101, 'ADICIONAL', 'BACON', 1, 4.50)",
        "insert into mesas_descricao_adicion (cd_desc, cd_pedido, codigo, nome, quant, preco) values "
        "(4, 101, '801', 'CALABRESA', 0.5, 0)",
        "insert into mesas_descricao_adicion (cd_desc, cd_pedido, codigo, nome, quant, preco) values "
        "(4, 101, '802', 'MARGUERITA', 0.5, 0)",
        "insert into mesas_descricao_adicion (cd_desc, cd_pedido, codigo, nome, quant, preco) values "
        "(4, 101, 'ADICIONAL', 'BORDA CATUPIRY', 1, 8)",
        "insert into pagto_parcial (cd_desc, cd_pedido, valor, forma_pagamento) values (1, 101, 30, 'DINHEIRO')",

        "insert into mesas (cd_pedido, mesa, status, data, hora, taxa, subtotal, desconto, acrescimo, total, troco) "
        "values (102, 12, 'FECHADO', '05.03.2026', '20:15:00', 5, 65, 2, 0, 68, 2)",
        "insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, total, obs, tx_servico) values "
        "(21, 102, '40', 'FILE A PARMEGIANA', 1, 50, '', 5)",
        "insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, total, obs, tx_servico) values "
        "(22, 102, '999991', 'COUVERT ARTISTICO', 1, 15, '', 0)",
        "insert into mesas_recebimento (cd_pedido, fpagto, bandeira, recebido) values (102, 'DINHEIRO', '', 40)",
        "insert into mesas_recebimento (cd_pedido, fpagto, bandeira, recebido) values (102, 'PIX', '', 30)",

        "update parametros set msg_mesa = 'Obrigado pela preferência! Volte sempre.'",
    };
    // Read as UTF-8 because the closing message has accented letters. That message is set by an
    // update, so parametros must already hold a row.
    for (const char *s : sql) b.executar(QString::fromUtf8(s));
}

// Returned by value so each test starts clean: the bill routines clear flags and write results
// such as Texto_Aux in the variables they are given.
inline VariaveisConta Variaveis_Restaurante() {
    VariaveisConta v;
    v.empresa = {QStringLiteral("PIZZARIA BELLA NAPOLI"), QStringLiteral("RUA DAS FLORES, 100 - CENTRO"),
                 QStringLiteral("(11) 4000-1234")};
    return v;
}

// The moment the pre-bills of the tests are printed.
inline QDateTime Agora_Teste() { return QDateTime(QDate(2026, 3, 5), QTime(21, 2, 3)); }

// A missing file comes back as one line naming it, so the comparison fails with the reason in its
// message.
inline QStringList Ler_Golden(const QString &nome) {
    QFile f(QStringLiteral(VELKARO_SOURCE_DIR "/tests/printing/golden/") + nome);
    if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<golden ausente: ") + nome + QLatin1Char('>')};
    QStringList linhas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    // The newline that ends the file leaves one empty piece after the split. Only that one is
    // dropped, so "a\n\n" still gives "a" and a blank line.
    if (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();
    return linhas;
}

// Kept printouts are written again when VELKARO_GRAVAR_GOLDEN is set (then read and checked by eye).
inline void Comparar_Golden(const QStringList &obtidas, const QString &arquivo) {
    // Being set is enough, even to 0 or to nothing.
    if (qEnvironmentVariableIsSet("VELKARO_GRAVAR_GOLDEN")) {
        QFile f(QStringLiteral(VELKARO_SOURCE_DIR "/tests/printing/golden/") + arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file closes at the end of this block, so the text is on disk before Ler_Golden opens
        // it again.
        f.write((obtidas.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    }
    EXPECT_EQ(obtidas, Ler_Golden(arquivo)) << arquivo.toStdString() << "\n" << obtidas.join(QLatin1Char('\n')).toStdString();
}
