/*
 * Builds the test fixture that NF-e screen tests start from. Each test gets its own database
 * object, which SetUp brings to the current layout before creating the shared queries and
 * inserting the rows. The XML goes in last, because it is written by updating notes that must
 * already exist. Tests then reach the store through the small SQL and settings helpers and read
 * the screen's grid with linha. Hooks, queries, company name and recorded dialogs live outside the
 * fixture, so SetUp sets them again for each test and TearDown releases the queries before the
 * database.
 */
#pragma once
// A store for the NF-e screen: a fresh database of the current layout with customers, products,
// natures, salespeople, a quote, a sales order and two saved notes (one authorised, one
// cancelled) holding a real authorised NF-e's XML.

#include "fiscal_issuing/nfe_screen/nota_eletronica.h"
#include "fiscal_issuing/nfe_screen/unit_nota_fiscal_eletronica.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/esquema_upgrade.h"
#include "shell/comum/variaveis_globais.h"
#include "support/banco_teste.h"
#include "support/dialogos_teste.h"
#include "support/janelas_teste.h"

#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds this by argument-dependent lookup, so it has to stay outside apoio_nfe, in
// QString's own namespace. Without it a failed comparison would print the QString as a container
// of characters instead of quoted text.
inline void PrintTo(const QString &texto, std::ostream *saida) { *saida << '"' << texto.toStdString() << '"'; }

namespace apoio_nfe {

// A file that can't be opened gives an empty array and no test failure, so the two saved notes
// would then be stored without XML content. The path is joined by the preprocessor, which needs
// VELKARO_SOURCE_DIR to be a string literal.
inline QByteArray Xml_Autorizada() {
    QFile f(QStringLiteral(VELKARO_SOURCE_DIR "/tests/people_purchases/nf_compra_xml/nfe_autorizada_um_item.xml"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// The same digits are written again in the insert of note 7 below; change both together.
inline const QString kChaveAutorizada = QStringLiteral("35261211222333000181550010000045671000045678");

// A derived fixture that overrides SetUp must call this one first and stop if HasFatalFailure() is
// true, since a failed ASSERT returns only from the function it stands in.
class NfeTela : public ::testing::Test {
protected:
    // Held by pointer so that SetUp and TearDown decide when the database is created and
    // destroyed, instead of the fixture's constructor and destructor.
    std::unique_ptr<BancoTeste> banco_;

    void SetUp() override {
        banco_ = std::make_unique<BancoTeste>();
        // The screen's commands start as the screen alone has them; a test that wants them installs them.
        Tform_nota_fiscal_eletronica::Gravar_Nota = nullptr;
        // These hooks are static, so one installed by an earlier test in the same process would
        // otherwise still be set here.
        Tform_nota_fiscal_eletronica::Cancelar_Nota = nullptr;
        Tform_nota_fiscal_eletronica::Carta_Correcao = nullptr;
        const TResultadoUpgrade r = Criar_Campos_Novos(TContextoUpgrade{QStringLiteral("caixa1"), {}, {}});
        // A failure here ends SetUp and GoogleTest skips the test body, but TearDown still runs,
        // so Liberar_Queries is then called without Criar_Queries before it.
        ASSERT_TRUE(r.falhas.isEmpty()) << r.falhas.join(QLatin1Char('\n')).toStdString();
        Criar_Queries();
        Variaveis().empresa.var_empresa_fantasia = QStringLiteral("EMPÓRIO VELKARO");
        // Adjacent literals join into one statement, so a comma lost between two entries would
        // merge two inserts. The texts go through fromUtf8 because of their accents, and a doubled
        // quote in SQL stands for one. Documents name their customer by text, which must match
        // clientes.nome. Note 7's total is 20 of products + 10 freight + 1.5 insurance + 2 other
        // expenses = 33.5, which its instalments of 20 and 13.5 also make.
        for (const char *sql : {
                 "insert into natureza_operacao (codigo, cfop, descricao, tipo) values (1, '5102', 'VENDA DE MERCADORIA', 'SAIDA')",
                 "insert into natureza_operacao (codigo, cfop, descricao, tipo) values (2, '1102', 'COMPRA', 'ENTRADA')",
                 "insert into natureza_operacao (codigo, cfop, descricao, tipo) values (3, '5405', 'VENDA COM ST', 'SAIDA')",
                 "insert into funcionarios (cd_funcionario, nome, reduzido, funcao) values (1, 'JOAO DA SILVA', 'JOAO', 'VENDEDOR')",
                 "insert into funcionarios (cd_funcionario, nome, reduzido, funcao) values (2, 'MARIA SANTOS', 'MARIA', 'VENDEDOR')",
                 "insert into funcionarios (cd_funcionario, nome, reduzido, funcao) values (3, 'JOSE', 'ZE', 'GARCOM')",
                 "insert into clientes (cd_cliente, codigo, nome, classe, cpf, cnpj, uf, email) values (1, '000001', 'PADARIA D''OURO', 'Jurídica', '', "
                 "'99888777000166', 'SP', 'compras@padaria.com.br')",
                 "insert into clientes (cd_cliente, codigo, nome, classe, cpf, cnpj, uf, email) values (2, '000002', 'ANA SOUZA', 'Física', '11144477735', "
                 "'', 'RJ', 'ana@exemplo.com.br')",
                 "insert into produtos (cd_produto, codigo, nome, unidade, venda, preco2, cst, cfop, peso, codigo_barra, tipo) values "
                 "(10, '000010', 'QUEIJO MINAS', 'KG', 10, 0, '060', '5405', 1.5, '7891234567895', 'Produto')",
                 "insert into produtos (cd_produto, codigo, nome, unidade, venda, preco2, cst, cfop, peso, tipo) values "
                 "(20, '000020', 'PRESUNTO', 'KG', 5.5, 6.25, 'abc', '', 0, 'Produto')",
                 "insert into produtos (cd_produto, codigo, nome, unidade, venda, preco2, cst, cfop, peso, tipo) values "
                 "(30, '000030', 'AZEITONA', 'UN', 3.5, 3.5, '000', '5102', 0.2, 'Produto')",
                 // A quote: an item of the register, one that is not.
                 "insert into orcamento (cd_orcamento, cliente, vendedor) values (5, 'PADARIA D''OURO', 'JOAO')",
                 "insert into orcamento_descricao (cd_orcamento, cd_desc, codigo, descricao, inf_adicional, quant, unidade, unitario, "
                 "desconto, total) values (5, 1, '000010', 'QUEIJO MINAS', 'PECA', 2, 'KG', 10, 1, 19)",
                 "insert into orcamento_descricao (cd_orcamento, cd_desc, codigo, descricao, quant, unidade, unitario, desconto, total) "
                 "values (5, 2, '999999', 'SERVICO AVULSO', 1, 'UN', 5.5, 0, 5.5)",
                 // A sales order: a product whose CST is no number and that has no CFOP.
                 "insert into pedido_venda (cd_pedido, cliente, vendedor) values (8, 'ANA SOUZA', 'MARIA')",
                 "insert into pedido_venda_descricao (cd_pedido, cd_desc, codigo, descricao, quant, unidade, unitario, desconto, total) "
                 "values (8, 1, '000020', 'PRESUNTO', 0.5, 'KG', 5.5, 0, 2.75)",
                 // A saved note whose stored totals are not the items' sum, with two instalments.
                 "insert into nfe (cd_nota, cliente, vendedor, data, numero, natureza_operacao, finalidade, status, chave, volume, "
                 "especie, marca, peso_bruto, peso_liquido, frete_por_conta, inf_complementar, transportadora, seguro, frete, icms_bc, "
                 "icms_valor, outras, icms_bc_sub, icms_sub, total_produtos, total, desconto, cancelado) values (7, 'ANA SOUZA', 'MARIA', "
                 "'2026-12-10', 4567, '5405 - VENDA COM ST', 1, 'Autorizado', '35261211222333000181550010000045671000045678', ' 3 ', "
                 "'CAIXA', 'VELKARO', '12,5', '11', '1', 'ENTREGAR NA PORTA;', 'RAPIDO LOG', 1.5, 10, 20, 3.6, 2, 0, 0, 20, 33.5, 0, 0)",
                 "insert into nfe_descricao (cd_nota, cd_desc, codigo, descricao, inf_adicional, quant, unidade, unitario, desconto, "
                 "total, icms_bc, icms_aliquota, icms_valor, cfop, cst, peso) values (7, 1, '000010', 'QUEIJO MINAS', '', 2, 'KG', "
                 "10, 0, 20, 20, 18, 3.6, '5405', '060', 1.5)",
                 "insert into nfe_recebimento (cd_nota, cd_desc, prazo, fpagto, valor, vencimento) values (7, 1, '30 dias', "
                 "'BOLETO BANCÁRIO', 20, '2027-01-09')",
                 "insert into nfe_recebimento (cd_nota, cd_desc, prazo, fpagto, valor, vencimento) values (7, 2, '60 dias', "
                 "'BOLETO BANCÁRIO', 13.5, '2027-02-08')",
                 "insert into nfe (cd_nota, cliente, data, numero, status, cancelado, total) values (9, 'PADARIA D''OURO', '2026-12-11', "
                 "123, 'Cancelado', 1, 20)"})
            banco_->executar(QString::fromUtf8(sql));
        gravarXml(7);
        gravarXml(9);
        // Comes last so that a test checking the recorded dialogs sees only those it caused
        // itself.
        dialogosTeste().limpar();
    }
    void TearDown() override {
        // The queries go while the database they were created on still exists.
        Liberar_Queries();
        banco_.reset();
    }

    void gravarXml(qint64 cd) {
        auto q = banco_->dm().Nova_Consulta();
        // The parameters are bound in the order of the question marks, XML first and key second. A
        // key with no row updates nothing.
        q->SetSQL(QStringLiteral("update nfe set xml = ? where cd_nota = ?"));
        q->AddParam(Xml_Autorizada());
        q->AddParam(cd);
        q->ExecSQL();
    }
    void executar(const QString &sql) { banco_->executar(sql); }
    QString valor(const QString &sql) { return banco_->valor(sql); }
    void ini(const char *chave, const QString &v) { banco_->pasta().definir(QLatin1String(chave), v); }

    // Shown and active, so that focus moves as the operator sees it.
    static void mostrar(QWidget &f) {
        f.show();
        f.activateWindow();
        // A window that never becomes active records a fatal failure but returns only from
        // mostrar; the calling test carries on unless it checks HasFatalFailure().
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    }
    // Returns the cells of row l in the order the columns are asked for, not in grid order: {7, 1}
    // gives the item's total and then its description. Comparing one list shows the whole row in a
    // failure message.
    static QStringList linha(const Tform_nota_fiscal_eletronica &f, int l, std::initializer_list<int> colunas) {
        QStringList r;
        for (int c : colunas) r << f.mfg->Celula(l, c);
        return r;
    }
};

} // namespace apoio_nfe
