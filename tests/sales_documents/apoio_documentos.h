/*
 * Gives the sales documents' tests a migrated database of their own for each test, filled with the
 * same few rows that the tests then look up by fixed codes. Set-up runs in a fixed order:
 * database, schema upgrade, shared queries, provisional number, rows; tear-down undoes the queries
 * and then the database. Tests write and check stored data through the small SQL helpers, which
 * all go to the one database the fixture owns. Two further helpers add data only when a test calls
 * them: an employee typed into the real register, and a saved order with a saved quote.
 */
#pragma once
// A fresh local database with the customers, salespeople, products, a saved sales order and a
// saved quote the sales documents' tests use; this run's provisional order number set as the
// start-up draws it.

#include "people_purchases/procurar_clientes.h"
#include "people_purchases/unit_cad_funcionarios.h"
#include "sales_documents/pedido_venda.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/esquema_upgrade.h"
#include "shell/comum/variaveis_globais.h"
#include "support/banco_teste.h"
#include "support/dialogos_teste.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds this overload by argument lookup and shows a QString in a failed check as
// quoted text. It has to be inline because the header is included by several test files.
inline void PrintTo(const QString &texto, std::ostream *saida) { *saida << '"' << texto.toStdString() << '"'; }

class DocumentosTeste : public ::testing::Test {
protected:
    void SetUp() override {
        banco_ = std::make_unique<BancoTeste>();
        // Only the computer name is filled in; the rest of the upgrade context keeps its defaults.
        TContextoUpgrade c;
        c.Nome_Computador = QStringLiteral("caixa1");
        const TResultadoUpgrade r = Criar_Campos_Novos(c);
        // An ASSERT only leaves this function. A derived fixture that calls this SetUp must look
        // at HasFatalFailure() before it goes on, or it would work on a half-made schema.
        ASSERT_TRUE(r.falhas.isEmpty()) << r.falhas.join(QLatin1Char('\n')).toStdString();
        Criar_Queries();
        // The key is negated so that the provisional number stays below zero: a drawn key of 1
        // gives -1. The tables must exist by now, since the key comes from a stored counter.
        Variaveis().principal.Codigo_Provisorio = -static_cast<int>(Gerar_Chave(QStringLiteral("CD_DESC")));
        // Rows chosen for their edge cases: an apostrophe and a percent sign in customers' names,
        // short names in mixed case, and a waiter among the salespeople. Only product 10 has a bar
        // code and only product 30 a second price, 90 beside 100. Tests depend on these codes and
        // prices, so a change here moves their expected totals.
        for (const char *sql : {
                 "insert into clientes (cd_cliente, codigo, nome, classe, cpf, cnpj, uf) values (7, '000007', 'ANA D''ÁVILA', 'Física', "
                 "'123.456.789-09', '', 'SP')",
                 "insert into clientes (cd_cliente, codigo, nome, classe, cpf, cnpj, uf) values (8, '000008', 'MERCADO 50% BOM', "
                 "'Jurídica', '', '12.345.678/0001-95', 'RJ')",
                 "insert into funcionarios (cd_funcionario, codigo, nome, reduzido, funcao) values (1, '000001', 'CARLOS SOUZA', "
                 "'CARLOS', 'VENDEDOR')",
                 "insert into funcionarios (cd_funcionario, codigo, nome, reduzido, funcao) values (2, '000002', 'MARIA LIMA', 'Maria', "
                 "'VENDEDOR')",
                 "insert into funcionarios (cd_funcionario, codigo, nome, reduzido, funcao) values (7, '000007', 'JOAO GARCOM', 'JOAO', "
                 "'GARCOM')",
                 "insert into produtos (cd_produto, codigo, codigo_barra, nome, descricao, unidade, venda, preco2, custo, tipo) values "
                 "(10, '000010', '7891000100103', 'CADEIRA', 'CADEIRA DE MADEIRA', 'UN', 50, 0, 30, 'Produto')",
                 "insert into produtos (cd_produto, codigo, nome, unidade, venda, preco2, custo, tipo) values "
                 "(20, '000020', 'MESA', 'UN', 20, 0, 15, 'Produto')",
                 "insert into produtos (cd_produto, codigo, nome, unidade, venda, preco2, custo, tipo) values "
                 "(30, '000030', 'SOFA', 'UN', 100, 90, 60, 'Produto')",
             })
            executar(QString::fromUtf8(sql));
    }
    // The queries are released while the database still exists; the reverse order would leave them
    // pointing at a closed one.
    void TearDown() override {
        Liberar_Queries();
        banco_.reset();
    }

    void executar(const QString &sql) { banco_->executar(sql); }
    QString valor(const QString &sql) { return banco_->valor(sql); }
    // toInt() turns text that is no number into 0, so an empty answer reads the same as a count of
    // zero.
    int contar(const QString &sql) { return valor(sql).toInt(); }
    BancoTeste &banco() { return *banco_; }

    // A salesperson registered as the operator does it, on the employee register (its name and
    // the function "Vendedor", then F3): the only employee of a store that had none.
    void cadastrarVendedor(Tform_cad_funcionarios &cadastro, const QString &nome) {
        cadastro.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&cadastro));
        cadastro.edit_nome->setText(nome);
        // The click lands 8 pixels from the left edge at mid height, on the radio button's mark;
        // the middle of a wide button may be empty space that does not react.
        QTest::mouseClick(cadastro.op_funcao[2], Qt::LeftButton, {}, QPoint(8, cadastro.op_funcao[2]->height() / 2));
        QTest::keyClick(&cadastro, Qt::Key_F3);
        // There is no WHERE clause, so this holds only while the new employee is the sole row. It
        // also shows that the short name is taken from the name typed.
        ASSERT_EQ(valor(QStringLiteral("select trim(reduzido) || '|' || trim(funcao) from funcionarios")), nome + QStringLiteral("|VENDEDOR"));
    }

    // A saved order 5 (a sale, a return stored without operation) with two payment lines, and a
    // saved quote 9 of two lines.
    void pedidoEOrcamento() {
        for (const char *sql : {
                 "insert into pedido_venda (cd_pedido, numero, cd_cliente, cliente, vendedor, data, observacao, desconto_porcento, "
                 "desconto_especie, acrescimo, total_produtos, total_servicos, sub_total, total, devolucao, lucro_porcento, "
                 "lucro_especie, cancelado) values (5, 5, 8, 'MERCADO 50% BOM', 'Maria', '2026-12-01', 'ENTREGAR NA SEXTA', 10, 5, 2, 90, "
                 "0, 90, 60, 20, -20, -15, 0)",
                 "insert into pedido_venda_descricao (cd_pedido, cd_desc, codigo, descricao, inf_adicional, quant, unidade, unitario, "
                 "desconto, total, operacao, custo, tipo) values (5, 101, '000010', 'CADEIRA', 'AZUL', 2, 'UN', 50, 10, 90, 'Saída', 30, "
                 "'Produto')",
                 "insert into pedido_venda_descricao (cd_pedido, cd_desc, codigo, descricao, quant, unidade, unitario, desconto, total, "
                 "custo, tipo) values (5, 102, '000020', 'MESA', 1, 'UN', 20, 0, 20, 15, 'Produto')",
                 "insert into pedido_venda_recebimento (cd_pedido, cd_desc, prazo, fpagto, valor, vencimento) values (5, 201, '0 dias', "
                 "'DINHEIRO', 20, '2026-12-01')",
                 "insert into pedido_venda_recebimento (cd_pedido, cd_desc, prazo, fpagto, valor, vencimento) values (5, 202, '30 dias', "
                 "'BOLETO BANCÁRIO', 40, '2026-12-31')",
                 "insert into orcamento (cd_orcamento, numero, cliente, vendedor, data, observacao, desconto_porcento, desconto_especie, "
                 "acrescimo, total_produtos, total_servicos, sub_total, total, lucro_porcento, lucro_especie) values (9, 9, "
                 "'ANA D''ÁVILA', 'CARLOS', '2026-11-20', 'ORÇAMENTO APROVADO', 0, 0, 0, 300, 0, 300, 300, 66.67, 120)",
                 "insert into orcamento_descricao (cd_orcamento, cd_desc, codigo, descricao, quant, unidade, unitario, desconto, total, "
                 "custo, tipo) values (9, 301, '000030', 'SOFA', 2, 'UN', 100, 0, 200, 60, 'Produto')",
                 "insert into orcamento_descricao (cd_orcamento, cd_desc, codigo, descricao, quant, unidade, unitario, desconto, total, "
                 "custo, tipo) values (9, 302, 'MANUAL', 'FRETE', 1, '', 100, 0, 100, 0, '')",
             })
            executar(QString::fromUtf8(sql));
    }

private:
    // Sole owner of the database: made first in SetUp and destroyed last in TearDown, so the
    // helpers may be used only between the two.
    std::unique_ptr<BancoTeste> banco_;
};
