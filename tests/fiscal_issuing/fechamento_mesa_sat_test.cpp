/*
 * Checks the closing of a table when the fiscal document is a SAT CF-e: normal issue, slow answer,
 * refusal and a library that does not load. The fixture puts a SAT environment over the closing
 * fixture, turns SAT on in the shared settings and seeds one product sold on the table. Tests
 * steer the device with control words or a different library path before pressing F1, then read
 * the table's nfce field, the payments, the stored XML and the dialogs. Success leaves number 1 on
 * the table; failure rejects the dialog and leaves neither number nor payment.
 */
#include "apoio_sat.h"

#include "../floor/apoio_fechamento.h"
#include "shell/controles/unit_espera_externa.h"
#include "support/base/prazo_teste.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

using namespace apoio_emissao;
using namespace apoio_sat;

namespace {

// The table of the closing tests closed with a document while the workstation issues SAT CF-e.
class FechamentoComSAT : public FechamentoTeste {
protected:
    std::unique_ptr<AmbienteSAT> a;
    void SetUp() override {
        ASSERT_TRUE(CupsTeste::instancia().ativo()) << CupsTeste::instancia().erro().toStdString();
        FechamentoTeste::SetUp();
        ASSERT_TRUE(Criar_Campos_Novos(TContextoUpgrade{QStringLiteral("caixa1"), {}, {}}).falhas.isEmpty());
        a = std::make_unique<AmbienteSAT>();
        ASSERT_TRUE(a->pronto);
        Variaveis().empresa.SAT_Ativado = true;
        db.executar(QStringLiteral("insert into produtos (codigo, nome, tipo, ncm, cst, cfop, unidade) "
                                   "values ('10', 'ESFIHA', 'Produto', '21069090', '060', '5405', 'UN')"));
        db.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, total) "
                                   "values (800, %1, '10', 'ESFIHA', 3, 10, 30)")
                        .arg(kPedido));
    }
    void TearDown() override {
        // The SAT environment was built after the base fixture, so it is released before the base
        // is torn down.
        a.reset();
        FechamentoTeste::TearDown();
    }
};

TEST_F(FechamentoComSAT, FechamentoDaMesaTerminaComOCFe) {
    auto f = abrir(R("30"), {}, {}, {}, 1);
    QTest::keyClick(f.get(), Qt::Key_F1);

    EXPECT_EQ(valor(QStringLiteral("select nfce from mesas where cd_pedido = %1").arg(kPedido)), QStringLiteral("1"));
    EXPECT_FALSE(Arquivo(QStringLiteral("NFe_NFC-e/VelkaroFood/AUTORIZADOS/CFe_SAT_000001.xml")).isEmpty());
    EXPECT_EQ(valor(QStringLiteral("select count(*) from recebimento where cf = 1")), QStringLiteral("1"));
    const QString msg = Mensagem();
    // Comparing the whole list demands exactly one cMP in the message, so an extra payment entry
    // would fail too. The 30 paid equals the 3 x 10 sold, and the next check expects no
    // DescAcrEntr group.
    EXPECT_EQ(Valores(msg, QStringLiteral("cMP")), QStringList{QStringLiteral("01")}) << msg.toStdString();
    EXPECT_FALSE(msg.contains(QStringLiteral("DescAcrEntr"))) << msg.toStdString();
    QTest::keyClick(f.get(), Qt::Key_Return);
    EXPECT_EQ(f->result(), QDialog::Accepted);
}

// A SAT that takes seconds to answer: the closing says it waits for it, and the Enter the operator
// types meanwhile does nothing until the CF-e is stored, then ends the closing as it would have.
TEST_F(FechamentoComSAT, SatLentoAvisaEATeclaDigitadaValeDepoisDaResposta) {
    a->controle("atraso=1500");
    auto f = abrir(R("30"), {}, {}, {}, 1);
    QStringList avisos;
    // The starting "?" here and -1 below are values the checks do not accept: if the queued
    // callback never runs, they remain and the test fails.
    QString cfeNaEspera = QStringLiteral("?");
    int resultadoNaEspera = -1;
    Observar_Aviso_Espera([&](const QString &texto) {
        avisos << texto;
        // Later notices are recorded but queue nothing, so the Enter is typed once.
        if (avisos.size() > 1) return;
        // Queued instead of typed inside the observer, so the key comes from the event loop while
        // the F1 call below is still waiting, as an operator's key would.
        QTimer::singleShot(0, [&] {
            QTest::keyClick(f.get(), Qt::Key_Return);
            resultadoNaEspera = f->result();
            cfeNaEspera = valor(QStringLiteral("select nfce from mesas where cd_pedido = %1").arg(kPedido));
        });
    });
    QTest::keyClick(f.get(), Qt::Key_F1);

    ASSERT_FALSE(avisos.isEmpty());
    EXPECT_EQ(avisos.front(), QStringLiteral("Aguardando o SAT…"));
    // No CF-e number was on the table when Enter arrived. QString comparison treats null and empty
    // as equal, so either passes.
    EXPECT_EQ(cfeNaEspera, QString());
    EXPECT_EQ(resultadoNaEspera, 0);
    EXPECT_EQ(valor(QStringLiteral("select nfce from mesas where cd_pedido = %1").arg(kPedido)), QStringLiteral("1"));
    // The number is already stored when the F1 call returns, but the held Enter may be handled in
    // a later turn of the event loop, so this check polls up to kPrazoTeste.
    QTRY_COMPARE_WITH_TIMEOUT(f->result(), int(QDialog::Accepted), kPrazoTeste);
    EXPECT_FALSE(Arquivo(QStringLiteral("NFe_NFC-e/VelkaroFood/AUTORIZADOS/CFe_SAT_000001.xml")).isEmpty());
}

TEST_F(FechamentoComSAT, RecusaDoSATDesfazOFechamento) {
    a->controle("recusar=1");
    auto f = abrir(R("30"), {}, {}, {}, 1);
    QTest::keyClick(f.get(), Qt::Key_F1);

    EXPECT_EQ(f->result(), QDialog::Rejected);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("CF-e SAT NÃO EMITIDO"))) << dialogosTeste().textos().join('|').toStdString();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from recebimento")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select nfce from mesas where cd_pedido = %1").arg(kPedido)), QString());
}

// A SAT library that does not load (a file that is not there, a library without one of the
// device's functions): the closing is undone, and the operator reads which library failed and where
// the library is chosen, in the captions of the system menu and of the settings screen.
TEST_F(FechamentoComSAT, BibliotecaQueNaoCarregaDizOndeSeEscolhe) {
    struct Caso {
        const char *nome;
        QString biblioteca, causa;
    };
    const Caso casos[] = {
        {"arquivo que não existe", QStringLiteral("/nao/existe/libsat.so"), QStringLiteral("Arquivo não encontrado")},
        {"biblioteca sem uma função", QStringLiteral(SAT_EMULADOR_SEM_EXTRAIR), QStringLiteral("ExtrairLogs")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        a->sat.NomeDLL = c.biblioteca;
        // Without clearing, the message of the first case would still be listed in the second, and
        // the check for exactly one would count two.
        dialogosTeste().limpar();
        // The second case closes the same table again, which relies on the first closing having
        // been undone; the last two checks of the loop confirm that.
        auto f = abrir(R("30"), {}, {}, {}, 1);
        QTest::keyClick(f.get(), Qt::Key_F1);
        EXPECT_EQ(f->result(), QDialog::Rejected);
        const QStringList ditos = dialogosTeste().textos().filter(QStringLiteral("CF-e SAT NÃO EMITIDO"));
        // Stops the test on an empty list, since front() is read below.
        ASSERT_EQ(ditos.size(), 1) << dialogosTeste().textos().join('|').toStdString();
        for (const QString &t : {c.biblioteca, c.causa, QStringLiteral("\"Sistema (7)\" → \"Configurações\""),
                                 QStringLiteral("aba \"Configuração S@T\""), QStringLiteral("\"Localizar DLL SAT (…)\"")})
            EXPECT_TRUE(ditos.front().contains(t)) << t.toStdString() << "\n" << ditos.front().toStdString();
        EXPECT_EQ(valor(QStringLiteral("select count(*) from recebimento")), QStringLiteral("0"));
        EXPECT_EQ(valor(QStringLiteral("select nfce from mesas where cd_pedido = %1").arg(kPedido)), QString());
    }
}

} // namespace
