/*
 * Fills the test database with a small store and gives each delivery test a short way to drive the
 * screen and read the result. A test calls abrir() first, since linha() and lancar() work on the
 * form it creates; lancar() then enters products through the screen's own handlers and linha()
 * reads the grid back as text. Tests that need the cloud call ligarNuvem(), which points the
 * program-wide cloud settings at the test server; nuvem() then queries that copy while pendentes()
 * counts what still waits locally. TearDown() undoes this in reverse, the form first.
 */
#pragma once
// A store ready to take delivery orders: the store's default fee, three customers (one with a
// single address, one with two extra addresses, one in a district without a fee), two districts,
// products with two prices, a bar code and options; and the delivery screen as its opener leaves
// it. Optionally the cloud on the test MariaDB.

#include "cash_finance/apoio_caixa.h"

#include "delivery/entrega.h"
#include "delivery/unit_delivery.h"
#include "sales/salao.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/apoio/inicio_apoio.h"
#include "support/mariadb_servidor.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QLineEdit>
#include <QTableWidget>

class EntregaTeste : public CaixaTeste {
protected:
    static inline const QString kNuvem = QStringLiteral("entrega_nuvem");
    static constexpr int kProvisorio = -4242;

    void SetUp() override {
        CaixaTeste::SetUp();
        Variaveis().principal.Codigo_Provisorio = kProvisorio;
        Variaveis().empresa.var_empresa_UF = QStringLiteral("SP");
        Variaveis().empresa.var_empresa_endereco = QStringLiteral("Rua da Loja, 100 - São Paulo");
        // There is no where clause, so this relies on the base fixture having created the
        // parameters row; with none it would change nothing and report no error.
        db.executar(QStringLiteral("update parametros set tx_entrega=5, tx_entrega_cod='01', numero_entrega=41, cd_desc=100"));
        // The district name is CENTRO, whose fee is 7.5, but the fee code '02' belongs to JARDIM
        // at 9, and the store's default is 5. The three amounts differ, so the fee charged shows
        // which source was used.
        db.executar(QStringLiteral(
            "insert into clientes (cd_cliente, codigo, nome, celular, telefone, endereco, numero, bairro, cidade, uf, complemento, "
            "ponto_referencia, recebedor, tx_entrega_codigo) values (1, '000012', 'JOAO DA SILVA', '11999990000', '1133334444', "
            "'RUA A', '10', 'CENTRO', 'SAO PAULO', 'SP', 'AP 3', 'PERTO DA PADARIA', 'MARIA', '02')"));
        db.executar(QStringLiteral(
            "insert into clientes (cd_cliente, codigo, nome, celular, telefone, endereco, numero, bairro, cidade, uf, recebedor, "
            "tx_entrega_codigo) values (2, '000013', 'ANA COSTA', '11988887777', '1122225555', 'RUA B', '20', 'CENTRO', "
            "'SAO PAULO', 'SP', 'ANA', '02')"));
        // No fee code is given and LONGE is not among the districts, so neither way of finding a
        // fee gives one. The house number is text, not digits.
        db.executar(QStringLiteral(
            "insert into clientes (cd_cliente, codigo, nome, telefone, endereco, numero, bairro, cidade, uf) values (3, '000014', "
            "'PEDRO LONGE', '1144446666', 'ESTRADA VELHA', 'KM 5', 'LONGE', 'COTIA', 'SP')"));
        db.executar(QStringLiteral("insert into clientes_enderecos (cd_desc, cd_cliente, endereco, numero, bairro, cidade, uf, "
                                   "recebedor, principal, tx_entrega_codigo) values (50, 1, 'RUA A', '10', 'CENTRO', 'SAO PAULO', "
                                   "'SP', 'MARIA', 1, '02')"));
        db.executar(QStringLiteral("insert into clientes_enderecos (cd_desc, cd_cliente, endereco, numero, bairro, cidade, uf, "
                                   "recebedor, principal, tx_entrega_codigo) values (51, 2, 'RUA B', '20', 'CENTRO', 'SAO PAULO', "
                                   "'SP', 'ANA', 1, '02')"));
        // The second address of customer 2 is not the main one and has its own phone. Its code
        // '03' has no row in the districts, although the name JARDIM does.
        db.executar(QStringLiteral("insert into clientes_enderecos (cd_desc, cd_cliente, endereco, numero, bairro, cidade, uf, "
                                   "complemento, recebedor, principal, tx_entrega_codigo, telefone) values (52, 2, 'AV DO TRABALHO', "
                                   "'900', 'JARDIM', 'SAO PAULO', 'SP', 'SALA 4', 'PORTARIA', 0, '03', '1130303030')"));
        db.executar(QStringLiteral("insert into bairros (codigo, bairro, valor, tempo, cd_empresa) values ('01', 'CENTRO', 7.5, '30 min', 1)"));
        db.executar(QStringLiteral("insert into bairros (codigo, bairro, valor, tempo, cd_empresa) values ('02', 'JARDIM', 9, '45 min', 1)"));
        produto(1, QStringLiteral("000015"), QStringLiteral("X-BURGER"), QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("7891234567890"));
        // The four products cover the price cases: two different prices here, equal prices for the
        // next one, and a second price of 0 for X-BURGER and SUCO.
        produto(2, QStringLiteral("000016"), QStringLiteral("PIZZA BROTO"), QStringLiteral("30"), QStringLiteral("35"));
        produto(3, QStringLiteral("000017"), QStringLiteral("REFRIGERANTE"), QStringLiteral("5"), QStringLiteral("5"));
        produto(4, QStringLiteral("000018"), QStringLiteral("SUCO"), QStringLiteral("8"), QStringLiteral("0"));
        db.executar(QStringLiteral("insert into complemento_preco (cd_complemento, codigo, descricao, preco) values (1, '000101', 'BACON', 2)"));
        db.executar(QStringLiteral("insert into complemento_preco (cd_complemento, codigo, descricao, preco) values (2, '000102', 'OVO', 1.5)"));
        // Options are linked by product code and not by key; only X-BURGER has them.
        db.executar(QStringLiteral("insert into produtos_opcionais (codigo_produto, codigo) values ('000015', '000101')"));
        db.executar(QStringLiteral("insert into produtos_opcionais (codigo_produto, codigo) values ('000015', '000102')"));
    }
    void TearDown() override {
        // The form goes first, while the database, the delivery state and the cloud connection it
        // may use still exist.
        form.reset();
        Reiniciar_Entrega();
        // Runs after the form is gone, because Qt expects no query to be using a connection when
        // it is removed.
        if (nuvemLigada_) QSqlDatabase::removeDatabase(kNuvem);
        CaixaTeste::TearDown();
    }

    // Prices are passed as SQL text, so they take a decimal point. The texts are filled in by a
    // single arg() call, which keeps a '%' followed by a digit in a name from being taken for a
    // placeholder.
    void produto(int cd, const QString &codigo, const QString &nome, const QString &venda, const QString &preco2,
                 const QString &barra = {}) {
        db.executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, venda, preco2, codigo_barra) values (%1, '%2', '%3', %4, %5, '%6')")
                        .arg(cd)
                        .arg(codigo, nome, venda, preco2, barra));
    }

    Tform_delivery &abrir() {
        // On a second call the new form is built before the old one is destroyed, and references
        // to the old one become invalid.
        form = std::make_unique<Tform_delivery>();
        form->show();
        return *form;
    }

    // The grid's row as "code|text|quantity|unit|total|item".
    QString linha(int r) const {
        // A cell never filled has no item, so it reads as empty text and the row always keeps its
        // six parts.
        auto c = [&](int col) {
            const QTableWidgetItem *i = form->StringGrid1->item(r, col);
            return i ? i->text() : QString();
        };
        return QStringList{c(0), c(1), c(2), c(3), c(4), c(7)}.join(QLatin1Char('|'));
    }

    // Types a product into the entry row and adds it (the unit price entry disabled).
    void lancar(const QString &codigo, const QString &quantidade = QStringLiteral("1")) {
        form->edit_codigo->setText(codigo);
        // Setting text from code moves no focus, so the handlers are called by hand, in the order
        // a user would trigger them: the code first, then the quantity.
        form->edit_codigoExit();
        form->edit_quantidade->setText(quantidade);
        form->edit_quantidadeEnter();
    }

    // The cloud on the test MariaDB, the workstation replicating to it.
    void ligarNuvem() {
        MariaDBServidor &s = mariadbServidor();
        // A failure here ends only this helper, not the test that called it.
        ASSERT_TRUE(s.iniciado()) << s.erro().toStdString();
        ASSERT_TRUE(s.conexao(kNuvem).isOpen());
        // Set once the connection is open, so that TearDown knows there is one to remove.
        nuvemLigada_ = true;
        Modo_Nuvem().Conexao = kNuvem;
        Modo_Nuvem().Nivel_Estacao = 2;
        Modo_Nuvem().Nivel_Replicacao = 2;
        Modo_Nuvem().Conectado_Nuvem = true;
    }
    // Joins columns with '|' and rows with a line break, so two rows read as "1|A" and "2|B" on
    // separate lines. Nulls read as empty text, as does a statement that returns no rows.
    static QString nuvem(const QString &sql) {
        QSqlQuery q(QSqlDatabase::database(kNuvem));
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        QStringList linhas;
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < q.record().count(); ++i) c << q.value(i).toString();
            linhas << c.join(QLatin1Char('|'));
        }
        return linhas.join(QLatin1Char('\n'));
    }
    int pendentes() { return valor(QStringLiteral("select count(*) from sql_pendente")).toInt(); }

    std::unique_ptr<Tform_delivery> form;

private:
    bool nuvemLigada_ = false;
};
