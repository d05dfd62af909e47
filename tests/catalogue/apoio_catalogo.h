/*
 * Prepares a complete catalogue environment for each test: a new local database brought to the
 * current layout, a logged operator and freshly created cloud tables on the MariaDB test server.
 * The fixture keeps both sides reachable, with local and localBytes reading the local database and
 * nuvem and nuvemValor working on the cloud connection. SetUp must finish before a helper touches
 * the local database, and TearDown puts the shared process state back. Tests can also close and
 * reopen the cloud connection to see what happens while it is down.
 */
#pragma once
// A fresh local database of the current layout (the upgrade adds the product columns), a logged
// operator with the product permissions, and the cloud copy's tables on the test MariaDB server
// with the workstation in "local and cloud" mode.

#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/esquema_upgrade.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "shell/registro/gravar_registro.h"
#include "shell/registro/sql_pendente.h"
#include "support/banco_teste.h"
#include "support/dialogos_teste.h"
#include "support/mariadb_servidor.h"
#include "support/modal_teste.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

// Lets gtest print a QString as quoted text in failure messages. It stands in the global
// namespace, beside QString, because gtest finds it by argument-dependent lookup.
inline void PrintTo(const QString &texto, std::ostream *saida) { *saida << '"' << texto.toStdString() << '"'; }

// SetUp opens the server connection under this name, the cloud helpers look it up and TearDown
// removes it, so all of them must use the same one.
inline const QString kNuvemCatalogo = QStringLiteral("MyConnection_Servidor");

// Column list for the cloud produtos table, without the surrounding parentheses, which the CREATE
// TABLE in SetUp adds.
inline QString colunasProdutosNuvem() {
    QString c = QStringLiteral(
        "codigo varchar(255), CD_PRODUTO int, CD_EMPRESA int, NOME varchar(255), descricao varchar(400), grupo varchar(255), "
        "tipo varchar(255), CODIGO_BARRA varchar(255), custo decimal(18,4), lucro decimal(18,4), venda decimal(18,4), "
        "preco2 decimal(18,4), preco_app decimal(18,4), PROMOCAO varchar(255), VALIDADE date, PRECO_PROMOCAO decimal(18,4), "
        "ESTOQUE decimal(18,4), ESTOQUE_MINIMO decimal(18,4), ESTOQUE_MAXIMO decimal(18,4), ultima_venda date, "
        "OP_UNIDADE varchar(255), UNIDADE varchar(255), EXPORTAR_COMANDA int, COBRAR_TAXA_SERVICO int, PREPARO int, "
        "DISPONIVEL int, pausar_venda int, pesavel int, validade2 varchar(255), sugerir_codigo varchar(255), "
        "sugerir_descricao varchar(400), ncm varchar(255), CST varchar(255), CFOP varchar(255), CEST varchar(255), "
        "ALIQ_ICMS decimal(18,4), icms_desonerado decimal(18,4), mva decimal(18,4), peso decimal(18,4), "
        "codigo_fornecedores varchar(255), IMAGEM mediumblob, processar int, alterou_img int, `random` varchar(255), "
        "DATA_ULTIMA date, ALTERACAO varchar(255), codigo1_complemento varchar(255), codigo2_complemento varchar(255), "
        "codigo3_complemento varchar(255), codigo4_complemento varchar(255), codigo5_complemento varchar(255), "
        "tributo varchar(255)");
    // Appends 20 columns, four for each n. A single arg(n) replaces every %1 in the piece, so n =
    // 2 gives COMBO_CODIGO2, COMBO_DESCRICAO2, COMBO_QUANT2 and COMBO_TOTAL2.
    for (int n = 1; n <= 5; ++n)
        c += QStringLiteral(", COMBO_CODIGO%1 varchar(255), COMBO_DESCRICAO%1 varchar(255), COMBO_QUANT%1 decimal(18,4), "
                            "COMBO_TOTAL%1 decimal(18,4)")
                 .arg(n);
    return c;
}

class CatalogoTeste : public ::testing::Test {
protected:
    void SetUp() override {
        MariaDBServidor &s = mariadbServidor();
        ASSERT_TRUE(s.iniciado()) << s.erro().toStdString();
        {
            // The handle lives only inside this block. Qt requires that no QSqlDatabase copy is
            // left when removeDatabase runs in TearDown.
            QSqlDatabase db = s.conexao(kNuvemCatalogo);
            ASSERT_TRUE(db.isOpen()) << db.lastError().text().toStdString();
        }
        // The server outlives a single test, so tables from an earlier one are dropped before
        // being created again.
        for (const char *t : {"grupos", "produtos", "pizza_sabores", "pizza_sabores_preco", "produtos_opcionais", "complemento_preco"})
            nuvem(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(t)));
        nuvem(QStringLiteral("CREATE TABLE grupos (CD_GRUPO int, GRUPO varchar(255), DESTINO_IMPRESSAO varchar(255), "
                             "CST varchar(255), CFOP varchar(255), IMAGEM mediumblob, CD_EMPRESA int, PAG int, PREPARO int, "
                             "CATEGORIA_PIZZA int, DISPONIVEL int, PAUSAR_VENDA int, WHATS int) DEFAULT CHARSET=utf8mb4"));
        nuvem(QStringLiteral("CREATE TABLE produtos (%1) DEFAULT CHARSET=utf8mb4").arg(colunasProdutosNuvem()));
        nuvem(QStringLiteral("CREATE TABLE pizza_sabores (CATEGORIA varchar(255), SABOR varchar(255), CODIGO varchar(255)) "
                             "DEFAULT CHARSET=utf8mb4"));
        nuvem(QStringLiteral("CREATE TABLE pizza_sabores_preco (CATEGORIA varchar(255), SABOR varchar(255), "
                             "TAMANHO varchar(255)) DEFAULT CHARSET=utf8mb4"));
        nuvem(QStringLiteral("CREATE TABLE complemento_preco (cd_complemento int, descricao varchar(255), codigo varchar(255), "
                             "QUANTIDADE decimal(10,2), preco decimal(10,2), imagem mediumblob) DEFAULT CHARSET=utf8mb4"));
        nuvem(QStringLiteral("CREATE TABLE produtos_opcionais (codigo_produto varchar(255), descricao varchar(255), "
                             "codigo varchar(255)) DEFAULT CHARSET=utf8mb4"));

        // These objects are shared by the whole process; without the resets a test would start
        // with the operator, records or dialog texts of the one before.
        Reiniciar_Variaveis();
        Reiniciar_Operador();
        Registro_Gravar().Limpar();
        dialogosTeste().limpar();
        banco_ = std::make_unique<BancoTeste>();
        TContextoUpgrade c;
        c.Nome_Computador = QStringLiteral("caixa1");
        c.IP_Estacao = QStringLiteral("127.0.0.1");
        // The upgrade works on the database just created, so banco_ must exist first. Any failed
        // step ends the set-up and is listed in the message.
        const TResultadoUpgrade r = Criar_Campos_Novos(c);
        ASSERT_TRUE(r.falhas.isEmpty()) << r.falhas.join(QLatin1Char('\n')).toStdString();
        Criar_Queries();
        // Starts from the defaults, so only the three settings below differ from them.
        Modo_Nuvem() = TModoNuvem{};
        Modo_Nuvem().Nivel_Estacao = 2;
        Modo_Nuvem().Nivel_Replicacao = 2;
        Modo_Nuvem().Conectado_Nuvem = true;
        TDadosOperador d;
        d.nome = QStringLiteral("Gerente");
        d.senha = QStringLiteral("123");
        d.codigos << QStringLiteral("2.") << QStringLiteral("2.1.") << QStringLiteral("2.2.");
        // Returns the new operator's key, or nothing on failure; the key is needed to log the
        // operator in.
        const auto cd = Gravar_Operador(d);
        ASSERT_TRUE(cd.has_value());
        Operador().Usuario_Codigo = QString::number(*cd);
        Operador().Usuario_Nome = QStringLiteral("Gerente");
        // Writes of the set-up (the operator) are no part of the tests' cloud rows.
        executar(QStringLiteral("delete from SQL_PENDENTE"));
        pasta().definir(QStringLiteral("pasta_imagens"), QStringLiteral("fotos"));
    }
    // gtest runs this even when SetUp stopped at an assertion, so banco_ may still be null here;
    // reset() accepts that.
    void TearDown() override {
        Registro_Gravar().Limpar();
        banco_.reset();
        Modo_Nuvem() = TModoNuvem{};
        Reiniciar_Operador();
        QSqlDatabase::removeDatabase(kNuvemCatalogo);
    }

    PastaTeste &pasta() { return banco_->pasta(); }
    void executar(const QString &sql) { banco_->executar(sql); }
    QString local(const QString &sql) { return banco_->valor(sql); }
    // First field of the first row as raw bytes, for pictures. No row gives an empty array, the
    // same as an empty field.
    QByteArray localBytes(const QString &sql) {
        auto q = DM2->Nova_Consulta();
        q->SetSQL(sql);
        q->Open();
        return q->IsEmpty() ? QByteArray() : q->Fields(0).AsBytes();
    }
    int pendentes() { return local(QStringLiteral("select count(*) from SQL_PENDENTE")).toInt(); }

    // Runs a statement on the cloud connection. An error marks the test as failed but does not
    // stop it; the result lets the caller decide.
    static bool nuvem(const QString &sql) {
        QSqlQuery q(QSqlDatabase::database(kNuvemCatalogo));
        const bool ok = q.exec(sql);
        EXPECT_TRUE(ok) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return ok;
    }
    // First field of the first row. A failed statement and a missing row both give an invalid
    // QVariant, without marking the test as failed.
    static QVariant nuvemValor(const QString &sql) {
        QSqlQuery q(QSqlDatabase::database(kNuvemCatalogo));
        if (!q.exec(sql) || !q.next()) return {};
        return q.value(0);
    }
    // Closes the connection but keeps it registered. The false stops database() from opening it on
    // lookup. nuvem and nuvemValor look it up without that argument, so calling either one brings
    // the connection back.
    static void nuvemFora() { QSqlDatabase::database(kNuvemCatalogo, false).close(); }
    // Opens the same registered connection again with its stored settings.
    static void nuvemDeVolta() { ASSERT_TRUE(QSqlDatabase::database(kNuvemCatalogo, false).open()); }

    // Owns the local database of the running test; null until SetUp creates it, and the accessors
    // above do not check for that.
    std::unique_ptr<BancoTeste> banco_;
};
