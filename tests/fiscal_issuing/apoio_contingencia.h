#pragma once
// Waiting offline NFC-e in the four sale tables for the contingency tests: counter sales issued
// offline for real (signed notes with their own keys), then moved to a delivery order, a table
// and an order pad as the issue of those areas leaves them.

#include "apoio_emissao.h"

#include "support/banco_teste.h"
#include "support/dialogos_teste.h"

#include <gtest/gtest.h>

namespace apoio_contingencia {

using namespace apoio_emissao;

class ContingenciaBase : public ::testing::Test {
protected:
    BancoTeste banco;
    std::unique_ptr<AmbienteNFCe> a;

    void SetUp() override {
        ASSERT_TRUE(Criar_Campos_Novos(TContextoUpgrade{QStringLiteral("caixa1"), {}, {}}).falhas.isEmpty());
        a = std::make_unique<AmbienteNFCe>(false);
        ASSERT_TRUE(a->ativo()) << a->sefaz.servidor.erro().toStdString();
        Ini(kIni_SAT_IMPRESSORA, QStringLiteral("Nenhuma"));
        banco.executar(QStringLiteral("insert into produtos (codigo, nome, tipo, ncm, cst, cfop, unidade, codigo_barra, estoque) "
                                      "values ('10', 'ESFIHA', 'Produto', '21069090', '060', '5405', 'UN', '', 20)"));
        banco.executar(QStringLiteral("update parametros set nfce = 100"));
        Emissao().Modulo_Venda = QStringLiteral("PDV");
        dialogosTeste().limpar();
    }
    void TearDown() override { a.reset(); }

    // A counter sale of two items of 5,00 paid in cash.
    void venda(int pedido, const char *subtotal = "10", const char *total = "10") {
        banco.executar(QStringLiteral("insert into pdv (cd_pedido, cd_pedido_interno, numero_fixo_nfce, data, hora, sub_total, total, "
                                      "cancelado) values (%1, %1, '%2', current_date, '12:00:00', %3, %4, 0)")
                           .arg(pedido)
                           .arg(20000000 + pedido)
                           .arg(QLatin1String(subtotal), QLatin1String(total)));
        banco.executar(QStringLiteral("insert into pdv_descricao (cd_desc, cd_pedido, codigo, descricao, quantidade, unitario, total) "
                                      "values (%1, %1, '10', 'ESFIHA', 2, 5, 10)")
                           .arg(pedido));
        banco.executar(QStringLiteral("insert into pdv_recebimento (cd_desc, cd_pedido, fpagto, recebido) values (%1, %1, 'DINHEIRO', 10)")
                           .arg(pedido));
    }
    // The counter sale issued offline; its key.
    QString offline(int pedido) {
        venda(pedido);
        Ini(kIni_MODO_CONTINGENCIA_ATIVO, QStringLiteral("1"));
        a->emOperacao();
        Emissao().Modulo_Venda = QStringLiteral("PDV");
        const QString falha = a->emitir(pedido);
        Ini(kIni_MODO_CONTINGENCIA_ATIVO, QStringLiteral("0"));
        EXPECT_EQ(falha, QString());
        EXPECT_EQ(banco.valor(QStringLiteral("select nfce_contingencia from pdv where cd_pedido = %1").arg(pedido)), QStringLiteral("1"));
        return banco.valor(QStringLiteral("select chave from pdv where cd_pedido = %1").arg(pedido)).trimmed();
    }
    // Moves the waiting note of counter sale `pedido` to the row `id` of `tabela` (keyed by
    // `chave`); the counter sale no longer waits.
    void mover(int pedido, const QString &tabela, const QString &chave, qint64 id) {
        auto q = Abrir_Consulta(QStringLiteral("select XML_CONTINGENCIA, chave, nfce from pdv where cd_pedido = ?"), {pedido});
        Executar_Comando(QStringLiteral("insert into %1 (%2, nfce, nfce_contingencia, XML_CONTINGENCIA, chave, data, hora) "
                                        "values (?, ?, 1, ?, ?, current_date, '12:00:00')")
                             .arg(tabela, chave),
                         {id, q->Fields(2).AsInteger(), q->Fields(0).AsBytes(), q->Fields(1).AsString().trimmed()});
        Executar_Comando(QStringLiteral("update pdv set nfce_contingencia = null where cd_pedido = ?"), {pedido});
    }
    QString valor(const QString &sql) { return banco.valor(sql); }
    QByteArray blob(const QString &sql) {
        auto q = Abrir_Consulta(sql);
        return q->IsEmpty() ? QByteArray() : q->Fields(0).AsBytes();
    }
};

}  // namespace apoio_contingencia
