/*
 * Seeds the database once per test with rows whose amounts single out which filter or spelling a
 * total got wrong. SetUp runs the base fixture, opens kDia, adds the operators and the open shift,
 * then sends the receipts through receber and writes the openings and drawer movements directly.
 * Tests derived from it compare fixed sums, so a changed or added row moves expected figures
 * elsewhere. MARIA's shift 8 gives a closing total of 170,00, and her receipts of 04/03 and 05/03
 * give 331,00 in the movement report.
 */
#pragma once
// A seeded business day for the closing and the movement summary: two operators (MARIA "1234",
// JOAO "5678"), MARIA's second shift (8) open on 05/03/2026, receipts of every method and module
// in the history table, an earlier shift of MARIA and a day before, fund, supply, withdrawal and
// expenses.

#include "cash_finance/apoio_caixa.h"

#include "shell/operadores/usuarios.h"

class DiaSemeado : public CaixaTeste {
protected:
    // A derived fixture that overrides this must call it first and add its own rows afterwards.
    void SetUp() override {
        CaixaTeste::SetUp();
        diaAberto(kDia);
        // The name is stored with a trailing blank while the receipts and parametros hold it
        // without one, so lookups by operator have to tolerate the padding.
        db.executar(QStringLiteral("insert into USUARIOS (CD_EMPRESA, CD_USUARIO, NOME, SENHA) values (1, 3, 'MARIA ', '%1')")
                        .arg(Gerar_Hash_Senha(QStringLiteral("1234"), 1000)));
        db.executar(QStringLiteral("insert into USUARIOS (CD_EMPRESA, CD_USUARIO, NOME, SENHA) values (1, 4, 'JOAO', '%1')")
                        .arg(Gerar_Hash_Senha(QStringLiteral("5678"), 1000)));
        // Closing depends on this state: the opener's password is the one accepted, and shift 8
        // selects the receipts counted.
        db.executar(QStringLiteral("update parametros set caixa_status='ABERTO', caixa_operador='MARIA', cd_caixa=8"));
        // MARIA, shift 8, the business day.
        receber(1, QStringLiteral("'MESAS'"), QStringLiteral("LOJA"), kDia, QStringLiteral("DINHEIRO"), QString(), QStringLiteral("50"), QStringLiteral("maria"), 1, 8);
        // iFood cash joins the drawer's cash in the closing: 50 + 30 = 80,00.
        receber(2, QStringLiteral("null"), QStringLiteral("IFOOD"), kDia, QStringLiteral("DINHEIRO"), QString(), QStringLiteral("30"), QStringLiteral("MARIA"), 0, 8, 901);
        receber(3, QStringLiteral("'MESAS'"), QStringLiteral("LOJA"), kDia, QStringLiteral("CARTÃO"), QStringLiteral("VISA"), QStringLiteral("40"), QStringLiteral("MARIA"), 1, 8);
        // iFood card stays out of the card figure; the movement report shows these 25,00 in a
        // field of their own.
        receber(4, QStringLiteral("null"), QStringLiteral("IFOOD"), kDia, QStringLiteral("CRÉDITO"), QStringLiteral("ELO"), QStringLiteral("25"), QStringLiteral("MARIA"), 0, 8, 902);
        // Spelled without the accent on purpose of coverage: the card figure is 40 + 10 = 50,00
        // only if both spellings are matched.
        receber(5, QStringLiteral("'DELIVERY'"), QStringLiteral("LOJA"), kDia, QStringLiteral("CARTAO"), QStringLiteral("MASTER"), QStringLiteral("10"), QStringLiteral("MARIA"), 0, 8, 903);
        receber(6, QStringLiteral("'PDV_COMANDA'"), QStringLiteral("LOJA"), kDia, QStringLiteral("PIX"), QString(), QStringLiteral("20"), QStringLiteral("MARIA"), 0, 8);
        receber(7, QStringLiteral("'COMANDA'"), QStringLiteral("LOJA"), kDia, QStringLiteral("APLICATIVOS"), QString(), QStringLiteral("15"), QStringLiteral("MARIA"), 0, 8);
        receber(8, QStringLiteral("'MESAS'"), QStringLiteral("LOJA"), kDia, QStringLiteral("CORTESIA"), QString(), QStringLiteral("5"), QStringLiteral("MARIA"), 0, 8);
        // These 7,00 enter neither the closing's 170,00 nor the period's 331,00.
        receber(9, QStringLiteral("'PEDIDO_VENDA'"), QStringLiteral("LOJA"), kDia, QStringLiteral("DÉBITO"), QStringLiteral("VISA"), QStringLiteral("7"), QStringLiteral("MARIA"), 0, 8);
        // This row, the boleto and the ticket (11 + 13 + 3) count in the movement report but have
        // no line in the closing.
        receber(10, QStringLiteral("'NFe'"), QStringLiteral("LOJA"), kDia, QStringLiteral("NOTA PENDENTE"), QString(), QStringLiteral("11"), QStringLiteral("MARIA"), 0, 8);
        receber(11, QStringLiteral("'PEDIDO_VENDA'"), QStringLiteral("LOJA"), kDia, QStringLiteral("BOLETO BANCÁRIO"), QString(), QStringLiteral("13"), QStringLiteral("MARIA"), 1, 8);
        receber(12, QStringLiteral("'MESAS'"), QStringLiteral("LOJA"), kDia, QStringLiteral("TICKET"), QString(), QStringLiteral("3"), QStringLiteral("MARIA"), 0, 8);
        // MARIA's earlier shift of the same day, JOAO on the same shift key, a day before.
        receber(20, QStringLiteral("'MESAS'"), QStringLiteral("LOJA"), kDia, QStringLiteral("DINHEIRO"), QString(), QStringLiteral("100"), QStringLiteral("MARIA"), 0, 7);
        // Same shift number, other operator: a closing filtered by shift alone would give 230,00
        // instead of 170,00.
        receber(21, QStringLiteral("'MESAS'"), QStringLiteral("LOJA"), kDia, QStringLiteral("DINHEIRO"), QString(), QStringLiteral("60"), QStringLiteral("JOAO"), 0, 8);
        // Brings the cash of the period 04/03 to 05/03 to 50 + 30 + 100 + 9 = 189,00, and must not
        // show in the closing of kDia.
        receber(22, QStringLiteral("'MESAS'"), QStringLiteral("LOJA"), kDia.addDays(-1), QStringLiteral("DINHEIRO"), QString(), QStringLiteral("9"), QStringLiteral("MARIA"), 0, 5);
        // The date literals from here on repeat kDia by hand, so they must change together with
        // it.
        db.executar(QStringLiteral("insert into CAIXA_ABERTURA (CD_CAIXA, OPERADOR, VALOR, MOVIMENTO) values (7, 'MARIA', 100, '05.03.2026')"));
        db.executar(QStringLiteral("insert into CAIXA_ABERTURA (CD_CAIXA, OPERADOR, VALOR, MOVIMENTO) values (8, 'MARIA', 50, '05.03.2026')"));
        db.executar(QStringLiteral("insert into CAIXA_ABERTURA (CD_CAIXA, OPERADOR, VALOR, MOVIMENTO) values (9, 'JOAO', 70, '05.03.2026')"));
        // The fund, supply, withdrawal and expense rows are there to be ignored by the closing's
        // system side, whose cash stays 80,00.
        db.executar(QStringLiteral("insert into fundo_caixa (tipo, caixa, data, valor, operador) values ('Suprimento (+)', '001', '05.03.2026', 25, 'MARIA')"));
        db.executar(QStringLiteral("insert into fundo_caixa (tipo, caixa, data, valor, operador) values ('Fundo de Caixa', '001', '05.03.2026', 10, 'MARIA')"));
        db.executar(QStringLiteral("insert into sangria (caixa, data, valor, operador, hora) values ('001', '05.03.2026', 40, 'MARIA', '14:05:00')"));
        db.executar(QStringLiteral("insert into DESPESAS (CD_DESC, DATA_MOVIMENTO, OPERADOR, DESCRIMINACAO, VALOR, hora) "
                                   "values (1, '05.03.2026', 'MARIA', 'Gelo', 12.5, '15:10:00')"));
    }
    // Adds one receipt. The module goes into the SQL as given, so the caller passes it already
    // quoted or as null; the other texts are quoted here and must hold no apostrophe. The amount
    // needs a decimal point, and an entrega of 0 is stored as NULL.
    void receber(int chave, const QString &modulo, const QString &feitoPor, const QDate &dia, const QString &fpagto,
                 const QString &bandeira, const QString &valorSql, const QString &operador, int cf, int caixa, int entrega = 0) {
        // Each arg call fills the lowest markers left, so the order matters: the key takes %1, the
        // eight strings take %2 to %9 in one pass, then cf and caixa take %10 and %11. %8 appears
        // twice, which makes VALOR and RECEBIDO equal.
        db.executar(QStringLiteral("insert into recebimento_mov (CD_DESC, MODULO, FEITO_POR, DATA_MOVIMENTO, CD_ENTREGA, FPAGTO, "
                                   "BANDEIRA, VALOR, RECEBIDO, operador, CF, cd_caixa) values (%1, %2, '%3', '%4', %5, '%6', '%7', %8, %8, "
                                   "'%9', %10, %11)")
                        .arg(chave)
                        .arg(modulo, feitoPor, dia.toString(QStringLiteral("dd.MM.yyyy")),
                             entrega ? QString::number(entrega) : QStringLiteral("null"), fpagto, bandeira, valorSql, operador)
                        .arg(cf)
                        .arg(caixa));
    }
    static inline const QDate kDia{2026, 3, 5};
};
