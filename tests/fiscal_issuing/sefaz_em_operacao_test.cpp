/*
 * Checks Sefaz_Em_Operacao against a fake SEFAZ server that MotorSefaz provides together with the
 * engine. Replies are prepared first, then each call asks for the service status and turns the
 * reply into true or false. A failed request also leaves its text in sefaz.txt and in
 * Ultima_Falha_Sefaz.
 */
#include "fiscal_issuing/utilitarios_fiscais.h"

#include "../fiscal_engine/apoio_sefaz.h"
#include "shell/comum/pasta_programa.h"
#include "support/pasta_teste.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

using namespace apoio_sefaz;

// A missing file reads as empty text, so the prefix checks below fail and print it.
QString sefazTxt() {
    QFile f(Caminho_Programa(QStringLiteral("sefaz.txt")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(SefazEmOperacao, RespostaEmOperacaoOuCodigo107) {
    PastaTeste pasta;
    MotorSefaz m;
    ASSERT_TRUE(m.ativo()) << m.erroServidor();
    // Replies are consumed in order, one per call. The third shows that code 107 is enough
    // whatever the wording; 108 gives false.
    m.sefaz.ResponderSequencia(Servico::Status, {Status(107, "Servico em Operacao"), Status(107, "SERVICO EM OPERACAO"),
                                                 Status(107, "Ambiente ativo"),
                                                 Status(108, "Servico Paralisado Momentaneamente")});
    EXPECT_TRUE(Sefaz_Em_Operacao(&m.motor));
    EXPECT_TRUE(Sefaz_Em_Operacao(&m.motor));
    EXPECT_TRUE(Sefaz_Em_Operacao(&m.motor));
    EXPECT_FALSE(Sefaz_Em_Operacao(&m.motor));
    // A 108 is still a valid answer, not a failed request, so no trace is written.
    EXPECT_FALSE(QFile::exists(Caminho_Programa(QStringLiteral("sefaz.txt"))));
}

TEST(SefazEmOperacao, TempoEsgotadoDaForaDeOperacaoEGravaORastro) {
    PastaTeste pasta;
    MotorSefaz m;
    ASSERT_TRUE(m.ativo()) << m.erroServidor();
    m.sefaz.Responder(Servico::Status, Status(107, "Servico em Operacao"));
    // This good call makes the server record a request, whose path is needed below to replace the
    // reply.
    ASSERT_TRUE(Sefaz_Em_Operacao(&m.motor));
    const auto pedidos = m.sefaz.Pedidos(Servico::Status);
    ASSERT_EQ(pedidos.size(), 1u);
    ServidorHttpsTeste::Resposta lenta;
    lenta.corpo = QByteArray::fromStdString(SefazFalsa::EnvelopeResposta(Servico::Status, Status(107, "Servico em Operacao")));
    // The body would count as in operation, so only the delay outlasting the timeout can turn the
    // result false.
    lenta.atraso = 4;
    m.sefaz.servidor.responder(pedidos[0].caminho, lenta);
    m.motor.Configuracoes.WebServices.SetTimeOut(1000);
    EXPECT_FALSE(Sefaz_Em_Operacao(&m.motor));
    EXPECT_TRUE(sefazTxt().startsWith(QStringLiteral("E: "))) << sefazTxt().toStdString();
    EXPECT_EQ(sefazTxt(), Ultima_Falha_Sefaz());

    m.sefaz.Derrubar(Servico::Status);
    EXPECT_FALSE(Sefaz_Em_Operacao(&m.motor));
    EXPECT_TRUE(sefazTxt().startsWith(QStringLiteral("E: ")));
}

} // namespace
