/*
 * Checks that closing a table with F1 also issues its NFC-e, and that the closing stands or falls
 * with SEFAZ's answer. The fixture adds an NFC-e environment to the closing fixture and seeds the
 * product, the sold item and the numbers the note will use. Each test scripts the authorization
 * answer, opens the closing, presses F1 and reads the outcome from the database, the messages and
 * the dialog. An authorized note is followed by Enter and an accepted dialog; a rejected one ends
 * the dialog and leaves no payment row.
 */
#include "apoio_emissao.h"

#include "../floor/apoio_fechamento.h"
#include "support/dialogos_teste.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace apoio_emissao;

namespace {

// The table of the closing tests, with its sold item and its random code, closed with a document
// through the NFC-e issuer the program installs.
class FechamentoComNFCe : public FechamentoTeste {
protected:
    std::unique_ptr<AmbienteNFCe> a;
    void SetUp() override {
        ASSERT_TRUE(CupsTeste::instancia().ativo()) << CupsTeste::instancia().erro().toStdString();
        FechamentoTeste::SetUp();
        ASSERT_TRUE(Criar_Campos_Novos(TContextoUpgrade{QStringLiteral("caixa1"), {}, {}}).falhas.isEmpty());
        a = std::make_unique<AmbienteNFCe>();
        ASSERT_TRUE(a->ativo());
        db.executar(QStringLiteral("insert into produtos (codigo, nome, tipo, ncm, cst, cfop, unidade) "
                                   "values ('10', 'ESFIHA', 'Produto', '21069090', '060', '5405', 'UN')"));
        db.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, total) "
                                   "values (800, %1, '10', 'ESFIHA', 3, 10, 30)")
                        .arg(kPedido));
        // This fixed number and the 100 stored next in parametros are the two values the first
        // test gives to Chave(100, 12345678). Change one side alone and the scripted protocol no
        // longer carries the key of the issued note.
        db.executar(QStringLiteral("update mesas set numero_fixo_nfce = '12345678' where cd_pedido = %1").arg(kPedido));
        db.executar(QStringLiteral("update parametros set nfce = 100"));
    }
    void TearDown() override {
        // Released before the base teardown, so the environment built last goes first.
        a.reset();
        FechamentoTeste::TearDown();
    }
};

TEST_F(FechamentoComNFCe, FechamentoDaMesaTerminaComANotaAutorizada) {
    a->emOperacao();
    const std::string chave = Chave(100, 12345678);
    a->sefaz.Responder(Servico::Autorizacao, Protocolo(chave));

    auto f = abrir(R("30"), {}, {}, {}, 1);
    QTest::keyClick(f.get(), Qt::Key_F1);

    EXPECT_EQ(valor(QStringLiteral("select nfce from mesas where cd_pedido = %1").arg(kPedido)), QStringLiteral("100"));
    EXPECT_EQ(valor(QStringLiteral("select chave from mesas where cd_pedido = %1").arg(kPedido)), QString::fromStdString(chave));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from relacao_nfce where autorizada = 'Autorizado o uso'")), QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from recebimento where cf = 1")), QStringLiteral("1"));
    ASSERT_EQ(a->envios().size(), 1u);
    // 3 units at 10 make 30.00, the same amount given to abrir().
    EXPECT_NE(a->envios()[0].find("<vNF>30.00</vNF>"), std::string::npos) << a->envios()[0];
    QTest::keyClick(f.get(), Qt::Key_Return);
    EXPECT_EQ(f->result(), QDialog::Accepted);
}

TEST_F(FechamentoComNFCe, NotaRecusadaDesfazOFechamento) {
    a->emOperacao();
    a->sefaz.Responder(Servico::Autorizacao, RetEnviRejeitado(225, "Rejeicao: Falha no Schema XML"));

    auto f = abrir(R("30"), {}, {}, {}, 1);
    QTest::keyClick(f.get(), Qt::Key_F1);

    EXPECT_EQ(f->result(), QDialog::Rejected);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Falha no Schema XML")));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from recebimento")), QStringLiteral("0"));
}

} // namespace
