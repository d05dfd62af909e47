/*
 * Seeds a small store with known figures and catches each preview the reports show, so that a test
 * can compare printed text with sums worked out by hand. The fixture opens the business day, sets
 * the company data in memory and then fills the tables. Rows of 3 and 4 March go mostly to the
 * tables ending in _mov and those of 5 March to the live ones, so a report over all three days has
 * to read both. The recorder is a member of the fixture and stands in as the viewer for the length
 * of each test.
 */
#pragma once
// A store with two closed days in the history tables and an open business day in the live
// tables, for the management reports; the previews are kept as the text pdftotext reads from
// their PDFs.

#include "cash_finance/apoio_caixa.h"

#include "cash_finance/relatorios_gerenciais.h"
#include "printing/visualizacao.h"
#include "shell/banco/resumo_dobra.h"
#include "support/cups_teste.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Folds the running sums at every archive for the test's length: what a fold does is watched
// without waiting for the sets a store lets stand before one.
struct TDobraACadaArquivo {
    // Initialised before the constructor body runs, so it holds the setting from before the change
    // to 1. Conjuntos_Sem_Dobrar returns a reference, which is what lets the guard assign to it
    // and put it back.
    const int antes = Conjuntos_Sem_Dobrar();
    TDobraACadaArquivo() { Conjuntos_Sem_Dobrar() = 1; }
    ~TDobraACadaArquivo() { Conjuntos_Sem_Dobrar() = antes; }
};

// Three days in a row, fixed so that the expected texts don't depend on when the tests run. The
// open day must match the one given to diaAberto.
inline const QDate kAberto(2026, 3, 5);
inline const QDate kOntem(2026, 3, 4);
inline const QDate kAnteontem(2026, 3, 3);

// Every preview shown, as its PDF's text (whitespace simplified).
class GravadorPrevias final : public Visualizador {
public:
    // Registers itself as the viewer, so reports that would open a window end up in visualizar. On
    // destruction the viewer is set to none, not to an earlier one, so two recorders should not
    // overlap.
    GravadorPrevias() { definirVisualizador(this); }
    ~GravadorPrevias() override { definirVisualizador(nullptr); }
    void visualizar(const QByteArray &pdf, const QString &) override {
        // Numbered by the texts kept so far: the first preview is previa0.pdf, the second
        // previa1.pdf. This works because the text is appended only at the end of the call.
        const QString arquivo = pasta.filePath(QStringLiteral("previa%1.pdf").arg(textos.size()));
        QFile f(arquivo);
        if (f.open(QIODevice::WriteOnly)) f.write(pdf);
        // Closed before the text is read, since Texto_Do_Pdf opens the file by its path and
        // buffered bytes would not be there yet.
        f.close();
        arquivos << arquivo;
        textos << Texto_Do_Pdf(arquivo, true).simplified();
    }
    // Gives an empty string when nothing was shown, so a test that expects text fails on its
    // comparison and not on an empty list.
    QString ultimo() const { return textos.isEmpty() ? QString() : textos.last(); }
    // The two lists run in parallel: textos[i] is the text of the file arquivos[i].
    QStringList textos, arquivos;
    // Removed with the recorder, so the paths in arquivos are good only while the fixture lives.
    QTemporaryDir pasta;
};

// The quotes are part of the result: d(kOntem) gives '2026-03-04' with them. Statements below
// therefore write a date marker bare, as in values (901, %1, ...).
inline QString d(const QDate &data) { return QStringLiteral("'") + data.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("'"); }

class RelatoriosTeste : public CaixaTeste {
protected:
    // The order matters: the base prepares the database, the day is opened in it, and only then
    // are rows inserted.
    void SetUp() override {
        CaixaTeste::SetUp();
        diaAberto(kAberto);
        // The company's data is read from this global and not from a table, so the seed statements
        // could not supply it.
        TVarEmpresa &e = Variaveis().empresa;
        e.var_empresa_razao = QStringLiteral("PIZZARIA BELLA LTDA");
        e.var_empresa_fantasia = QStringLiteral("PIZZARIA BELLA");
        e.var_empresa_endereco = QStringLiteral("RUA DAS FLORES 10");
        e.var_empresa_CNPJ = QStringLiteral("11.222.333/0001-81");
        e.var_empresa_telefone = QStringLiteral("(11) 5555-0000");
        semear();
    }

    void x(const QString &sql) { db.executar(sql); }

    // Amounts are small and mostly distinct, so a wrong total points to the row that was missed or
    // counted twice. Changing one means working out again the sums of each report that reads its
    // table.
    void semear() {
        // Employees: waiters, couriers (one with a quote in the name), sellers.
        const auto func = [this](const QString &reduzido, const QString &funcao, const QString &comissao) {
            // The name goes into a quoted SQL literal, so each single quote is doubled: JOAO
            // D'AVILA is sent as JOAO D''AVILA and stored with one. The commission is a bare
            // number, hence the point in 12.5.
            x(QStringLiteral("insert into funcionarios (nome, reduzido, funcao, comissao) values ('%1', '%1', '%2', %3)")
                  .arg(QString(reduzido).replace(QLatin1Char('\''), QStringLiteral("''")), funcao, comissao));
        };
        func(QStringLiteral("ANA"), QStringLiteral("GARCOM"), QStringLiteral("10"));
        func(QStringLiteral("BETO"), QStringLiteral("GARCOM"), QStringLiteral("12.5"));
        func(QStringLiteral("JOAO D'AVILA"), QStringLiteral("ENTREGADOR"), QStringLiteral("5"));
        func(QStringLiteral("ZECA"), QStringLiteral("ENTREGADOR"), QStringLiteral("10"));
        func(QStringLiteral("VERA"), QStringLiteral("VENDEDOR"), QStringLiteral("2"));
        // No sale, order or quote below names this seller, so he stands for the employee without
        // movement.
        func(QStringLiteral("SEM VENDA"), QStringLiteral("VENDEDOR"), QStringLiteral("3"));

        // Products sold: two closed days and the open one (still live).
        const auto vendido = [this](const QString &tabela, const QString &cod, const QString &nome, const QString &qtd,
                                    const QString &total, const QString &custo, const QString &est, const QString &op,
                                    const QDate &data) {
            // The ninth marker appears twice, giving data and data_movimento the same day.
            // Quantities, totals and stock are bare numbers while code, name and operator are
            // quoted.
            x(QStringLiteral("insert into %1 (codigo, nome, quantidade, total, custo_total, est_atual, operador, data, data_movimento) "
                             "values ('%2', '%3', %4, %5, %6, %7, '%8', %9, %9)")
                  .arg(tabela, cod, nome, qtd, total, custo, est, op, d(data)));
        };
        // Product 10 is sold on both closed days: 2 + 1 = 3 units, 12 + 7 = 19 in total and 6 + 3
        // = 9 of cost. The stock differs by day, 40 and then 38, so it can't be summed like the
        // others.
        vendido(QStringLiteral("produtos_vendidos_mov"), QStringLiteral("10"), QStringLiteral("REFRIGERANTE"), QStringLiteral("2"),
                QStringLiteral("12"), QStringLiteral("6"), QStringLiteral("40"), QStringLiteral("MARIA"), kAnteontem);
        vendido(QStringLiteral("produtos_vendidos_mov"), QStringLiteral("10"), QStringLiteral("REFRIGERANTE"), QStringLiteral("1"),
                QStringLiteral("7"), QStringLiteral("3"), QStringLiteral("38"), QStringLiteral("Joao"), kOntem);
        // A code that is a word and not a number. With the live sale below it comes to 3 units,
        // 150 in total and 60 of cost; a report over the closed days alone sees 2 and 100.
        vendido(QStringLiteral("produtos_vendidos_mov"), QStringLiteral("PIZZA"), QStringLiteral("GRANDE"), QStringLiteral("2"),
                QStringLiteral("100"), QStringLiteral("40"), QStringLiteral("0"), QStringLiteral("MARIA"), kOntem);
        vendido(QStringLiteral("produtos_vendidos"), QStringLiteral("PIZZA"), QStringLiteral("GRANDE"), QStringLiteral("1"),
                QStringLiteral("50"), QStringLiteral("20"), QStringLiteral("0"), QStringLiteral("MARIA"), kAberto);

        // Table orders and their items: ANA 100 + 50 yesterday, BETO 80 on the open day (live).
        const auto mesa = [this](const QString &t, int cd, const QDate &data, const QString &xml, int cancelado, int nfce,
                                 const QString &sub, const QString &tot) {
            // The parameters take cancelado before nfce, but the columns have nfce first. Both are
            // plain integers, so swapping them in a call still compiles. The xml text brings its
            // own quotes, which lets a caller pass null.
            x(QStringLiteral("insert into %1 (cd_pedido, data, data_movimento, nfce, nfce_cancelado, xml, subtotal, total) "
                             "values (%2, %3, %3, %4, %5, %6, %7, %8)")
                  .arg(t).arg(cd).arg(d(data)).arg(nfce).arg(cancelado).arg(xml, sub, tot));
        };
        const auto item = [this](const QString &t, int cd, const QString &garcom, const QString &cod, const QString &nome,
                                 const QString &qtd, const QString &total, const QDate &data) {
            x(QStringLiteral("insert into %1 (cd_pedido, garcom, codigo, nome, qtd, total, data_movimento) values (%2, '%3', '%4', '%5', %6, %7, %8)")
                  .arg(t).arg(cd).arg(garcom, cod, nome, qtd, total, d(data)));
        };
        // Subtotal and total differ by a tenth, 100 and 110, so a report that takes the wrong
        // column shows it.
        mesa(QStringLiteral("mesas_mov"), 1, kOntem, QStringLiteral("'<nfe/>'"), 0, 501, QStringLiteral("100"), QStringLiteral("110"));
        mesa(QStringLiteral("mesas_mov"), 2, kOntem, QStringLiteral("null"), 0, 0, QStringLiteral("50"), QStringLiteral("55"));
        // The cancelled NFC-e among the table orders. It still has its xml, so only nfce_cancelado
        // tells it from a valid one.
        mesa(QStringLiteral("mesas"), 3, kAberto, QStringLiteral("'<nfe/>'"), 1, 503, QStringLiteral("80"), QStringLiteral("88"));
        // Item totals match the subtotal of their order, not its total: 100 for order 1, 50 for
        // order 2 and 80 for order 3. ANA therefore has 150 on the closed day and BETO 80 on the
        // open one.
        item(QStringLiteral("mesas_descricao_mov"), 1, QStringLiteral("ANA"), QStringLiteral("10"), QStringLiteral("REFRIGERANTE"),
             QStringLiteral("2"), QStringLiteral("100"), kOntem);
        item(QStringLiteral("mesas_descricao_mov"), 2, QStringLiteral("ANA"), QStringLiteral("20"), QStringLiteral("SUCO"),
             QStringLiteral("1"), QStringLiteral("50"), kOntem);
        item(QStringLiteral("mesas_descricao"), 3, QStringLiteral("BETO"), QStringLiteral("10"), QStringLiteral("REFRIGERANTE"),
             QStringLiteral("4"), QStringLiteral("80"), kAberto);

        // Delivery orders: JOAO D'AVILA 200 + 30 fee yesterday, a cancelled one of his, ZECA's
        // open-day order, an order without courier.
        const auto pedido = [this](const QString &t, int numero, const QDate &data, const QString &status, const QString &entregador,
                                   const QString &sub, const QString &taxa, const QString &xml, const QString &xmlCanc, int nfce) {
            // One number fills the order number, the delivery key and the customer's name, so
            // order 11 prints as CLIENTE 11. The courier and both xml texts come as finished SQL,
            // quotes included, so that they can be null. The nfce number is passed last, when %10
            // is the only marker left.
            x(QStringLiteral("insert into %1 (numero_entrega, cd_entrega, data, status, entregador_nome, subtotal, tx_entrega, "
                             "tx_adicionais, cliente, rua, numero, complemento, cidade, telefone, xml, xml_cancelamento, nfce) "
                             "values (%2, %2, %3, '%4', %5, %6, %7, 2, 'CLIENTE %2', 'RUA A', '1', '', 'SAO PAULO', '1199', %8, %9, %10)")
                  .arg(t).arg(numero).arg(d(data), status, entregador, sub, taxa, xml, xmlCanc).arg(nfce));
        };
        // The quote in the courier's name is doubled by hand here, because this text goes into the
        // statement as it stands, unlike the names of the employees.
        pedido(QStringLiteral("pedidos_mov"), 11, kOntem, QStringLiteral("6 - PEDIDO ENTREGUE"), QStringLiteral("'JOAO D''AVILA'"),
               QStringLiteral("200"), QStringLiteral("30"), QStringLiteral("'<nfe/>'"), QStringLiteral("null"), 611);
        // Cancelled with both documents present, whereas order 13 below is cancelled and has the
        // sale's xml but no cancellation xml and no courier. Reports on documents and reports on
        // status may thus treat the two differently.
        pedido(QStringLiteral("pedidos_mov"), 12, kOntem, QStringLiteral("3 - CANCELADO"), QStringLiteral("'JOAO D''AVILA'"),
               QStringLiteral("40"), QStringLiteral("5"), QStringLiteral("'<nfe/>'"), QStringLiteral("'<canc/>'"), 612);
        pedido(QStringLiteral("pedidos_mov"), 13, kAnteontem, QStringLiteral("3 - CANCELADO"), QStringLiteral("null"),
               QStringLiteral("25"), QStringLiteral("5"), QStringLiteral("'<nfe/>'"), QStringLiteral("null"), 613);
        // The only delivery of the open day, without any fiscal document: 60 plus a fee of 8.
        pedido(QStringLiteral("pedidos"), 14, kAberto, QStringLiteral("6 - PEDIDO ENTREGUE"), QStringLiteral("'ZECA'"),
               QStringLiteral("60"), QStringLiteral("8"), QStringLiteral("null"), QStringLiteral("null"), 0);

        // Counter sales: yesterday two sales (one with an NFC-e, paid twice), a cancelled one;
        // the open day's live sale.
        const auto pdv = [this](const QString &t, int cd, const QDate &data, int cancelado, const QString &xml, int nfce,
                                int nfceCancelado, const QString &total) {
            // Subtotal and total get the same value, so there is no discount or surcharge to
            // account for. There are two cancel flags: cancelado for the sale and nfceCancelado
            // for its document.
            x(QStringLiteral("insert into %1 (cd_pedido, data, cancelado, xml, nfce, nfce_cancelado, vendedor, cliente, sub_total, total) "
                             "values (%2, %3, %4, %5, %6, %7, 'VERA', 'CONSUMIDOR %2', %8, %8)")
                  .arg(t).arg(cd).arg(d(data)).arg(cancelado).arg(xml).arg(nfce).arg(nfceCancelado).arg(total));
        };
        // The closed day's valid sales come to 30 + 20 = 50; adding the cancelled one of 15 by
        // mistake would give 65. The open day adds 40 from the live table.
        pdv(QStringLiteral("pdv_mov"), 21, kOntem, 0, QStringLiteral("'<nfe/>'"), 721, 0, QStringLiteral("30"));
        pdv(QStringLiteral("pdv_mov"), 22, kOntem, 0, QStringLiteral("null"), 0, 0, QStringLiteral("20"));
        pdv(QStringLiteral("pdv_mov"), 23, kOntem, 1, QStringLiteral("'<nfe/>'"), 723, 1, QStringLiteral("15"));
        pdv(QStringLiteral("pdv"), 24, kAberto, 0, QStringLiteral("null"), 0, 0, QStringLiteral("40"));
        // Two payments for one sale, 10 + 20 = 30. A join of sales to payments returns sale 21
        // twice, so summing its total over that join would give 60.
        x(QStringLiteral("insert into pdv_recebimento_mov (cd_pedido, fpagto, valor) values (21, 'DINHEIRO', 10)"));
        x(QStringLiteral("insert into pdv_recebimento_mov (cd_pedido, fpagto, valor) values (21, 'PIX', 20)"));
        x(QStringLiteral("insert into pdv_recebimento (cd_pedido, fpagto, valor) values (24, 'CREDITO', 40)"));

        // NF-e, sales orders, quotes.
        x(QStringLiteral("insert into NFe (numero, data, cliente, total_produtos, total, status, vendedor, cancelado) values "
                         "(901, %1, 'EMPRESA X', 90, 100, 'Autorizado', 'VERA', 0)").arg(d(kOntem)));
        // Cancelled by both status and flag. The next note, 903, is rejected with the flag at 0,
        // so only its status tells it from the authorised one; its seller is not among the
        // employees.
        x(QStringLiteral("insert into NFe (numero, data, cliente, total_produtos, total, status, vendedor, cancelado) values "
                         "(902, %1, 'EMPRESA Y', 40, 45, 'Cancelado', 'VERA', 1)").arg(d(kOntem)));
        x(QStringLiteral("insert into NFe (numero, data, cliente, total_produtos, total, status, vendedor, cancelado) values "
                         "(903, %1, 'EMPRESA Z', 10, 12, 'Rejeitado', 'OUTRO', 0)").arg(d(kOntem)));
        x(QStringLiteral("insert into pedido_venda (cd_pedido, data, cliente, vendedor, total, cancelado) values (31, %1, 'LOJA A', 'VERA', 70, 0)")
              .arg(d(kOntem)));
        // Same seller and day as order 31 but cancelled: VERA's valid sales orders are 70, not
        // 103.
        x(QStringLiteral("insert into pedido_venda (cd_pedido, data, cliente, vendedor, total, cancelado) values (32, %1, 'LOJA B', 'VERA', 33, 1)")
              .arg(d(kOntem)));
        x(QStringLiteral("insert into orcamento (cd_orcamento, data, cliente, vendedor, total) values (41, %1, 'LOJA C', 'VERA', 99)").arg(d(kOntem)));

        // Titles: open receivables by due date (a customer in mixed case), settled by settlement.
        x(QStringLiteral("insert into contas_receber (numero, cliente, f_pagto, data_vencimento, valor_titulo, pago) values "
                         "('R1', 'Maria Souza', 'BOLETO', %1, 120, 0)").arg(d(kOntem)));
        // Due on the same day as R1, so the open receivables of that day come to 120 + 80 = 200
        // over two customers.
        x(QStringLiteral("insert into contas_receber (numero, cliente, f_pagto, data_vencimento, valor_titulo, pago) values "
                         "('R2', 'CARLOS', 'BOLETO', %1, 80, 0)").arg(d(kOntem)));
        // Due on the 3rd, settled on the 4th, and 45 received for a title of 50. Day and amount
        // both differ, so a report by settlement can't pass by reading the due date or the title's
        // value.
        x(QStringLiteral("insert into contas_receber (numero, cliente, f_pagto, data_vencimento, valor_titulo, pago, recebido_data, "
                         "recebido_valor) values ('R3', 'CARLOS', 'PIX', %1, 50, 1, %2, 45)").arg(d(kAnteontem), d(kOntem)));
        x(QStringLiteral("insert into contas_pagar (numero, fornecedor, f_pagto, data_vencimento, valor_titulo, pago) values "
                         "('P1', 'DISTRIBUIDORA', 'BOLETO', %1, 300, 0)").arg(d(kOntem)));
        // Settled on its due date for more than the title, 95 against 90, so here only the amount
        // tells the two apart.
        x(QStringLiteral("insert into contas_pagar (numero, fornecedor, f_pagto, data_vencimento, valor_titulo, pago, recebido_data, "
                         "recebido_valor) values ('P2', 'GAS', 'PIX', %1, 90, 1, %1, 95)").arg(d(kOntem)));
        // Neither open (0) nor settled (1): a report that tests for "not 1" in place of 0 would
        // add these 7 to the 300 still open.
        x(QStringLiteral("insert into contas_pagar (numero, fornecedor, f_pagto, data_vencimento, valor_titulo, pago) values "
                         "('P3', 'OUTRO ESTADO', 'PIX', %1, 7, 2)").arg(d(kOntem)));
        // The titles above carry no customer code, only the name, so this spelling must stay the
        // same as in R1, mixed case included.
        x(QStringLiteral("insert into clientes (codigo, nome, endereco, numero, bairro, cidade, uf, telefone) values "
                         "('000001', 'Maria Souza', 'RUA B', '5', 'CENTRO', 'SAO PAULO', 'SP', '1188')"));
        x(QStringLiteral("insert into clientes (codigo, nome, endereco, numero, bairro, cidade, uf, telefone) values "
                         "('000002', 'CARLOS', 'RUA C', '6', 'CENTRO', 'SAO PAULO', 'SP', '1177')"));

        // Items removed from table orders.
        x(QStringLiteral("insert into ITENS_EXCLUIDOS (quant, nome, garcom_nome, motivo, data_movimento) values (1, 'SUCO', 'ANA', "
                         "'CLIENTE DESISTIU', %1)").arg(d(kOntem)));
    }

    // Built with the fixture, before SetUp, so it is already the viewer when the test body runs.
    // Each test gets a new one and sees only its own previews.
    GravadorPrevias previas;
};
