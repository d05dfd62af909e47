// The SAT receipt's common part: the link with the manager from either side, the documents an
// entry point takes, the consumer-app message by state and the text of the QR code.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "sat/device/sat_extrato.h"
#include "sat/device/zaru_sat.h"

namespace {

std::string mensagem(const std::function<void()> &f) {
    try {
        f();
    } catch (const std::exception &e) {
        return e.what();
    }
    return {};
}

TEST(SatExtrato, LigacaoComOGerenciadorDosDoisLados) {
    TZARuSATExtratoClass a, b;
    auto sat1 = std::make_unique<TZARuSAT>();
    TZARuSAT sat2;
    a.SetZARuSAT(sat1.get());
    EXPECT_EQ(sat1->Extrato, &a);
    // Another receipt on the same manager takes its place; the first no longer prints for it.
    b.SetZARuSAT(sat1.get());
    EXPECT_EQ(sat1->Extrato, &b);
    EXPECT_EQ(a.ZARuSAT(), nullptr);
    // Moving the receipt to another manager leaves the first without one.
    b.SetZARuSAT(&sat2);
    EXPECT_EQ(sat1->Extrato, nullptr);
    EXPECT_EQ(sat2.Extrato, &b);
    // A destroyed manager clears the receipt's link, and the other way round.
    a.SetZARuSAT(sat1.get());
    sat1.reset();
    EXPECT_EQ(a.ZARuSAT(), nullptr);
    {
        TZARuSATExtratoClass c;
        c.SetZARuSAT(&sat2);
    }
    EXPECT_EQ(sat2.Extrato, nullptr);
    EXPECT_EQ(b.ZARuSAT(), nullptr);
}

TEST(SatExtrato, ManagerNovoComecaLigadoAoExtratoDoPrograma) {
    TZARuSATExtratoClass programa;
    Registrar_Extrato_SAT([&] { return &programa; });
    {
        TZARuSAT sat;
        EXPECT_EQ(sat.Extrato, &programa);
        EXPECT_EQ(programa.ZARuSAT(), &sat);
    }
    EXPECT_EQ(programa.ZARuSAT(), nullptr);
    Registrar_Extrato_SAT(nullptr);
    TZARuSAT sozinho;
    EXPECT_EQ(sozinho.Extrato, nullptr);
}

TEST(SatExtrato, DocumentosDaImpressaoEMensagemDoAplicativo) {
    TZARuSATExtratoClass e;
    EXPECT_EQ(mensagem([&] { e.ImprimirExtrato(); }), "Componente ZARuSAT não atribuído");
    EXPECT_EQ(mensagem([&] { e.ImprimirExtratoCancelamento(); }), "Componente ZARuSAT não atribuído");

    TZARuSAT sat;
    e.SetZARuSAT(&sat);
    sat.CFe.ide.cUF = 31;
    e.ImprimirExtrato();
    EXPECT_EQ(e.CFe, &sat.CFe);
    EXPECT_EQ(e.LayOut, TZARuSATExtratoLayOut::lCompleto);
    EXPECT_EQ(e.MsgAppQRCode, QStringLiteral("Consulte o QR Code pelo aplicativo  \"Sua Nota Tem Valor\", disponível na "
                                             "AppStore (Apple) e PlayStore (Android)"));
    // A text already there stays.
    dfeCFe::TCFe outra;
    outra.ide.cUF = 35;
    e.ImprimirExtrato(&outra);
    EXPECT_EQ(e.CFe, &outra);
    EXPECT_TRUE(e.MsgAppQRCode.contains(QStringLiteral("Sua Nota Tem Valor")));
    e.MsgAppQRCode.clear();
    e.ImprimirExtratoCancelamento(&outra);
    EXPECT_EQ(e.CFe, &outra);
    EXPECT_EQ(e.CFeCanc, &sat.CFeCanc);
    EXPECT_EQ(e.LayOut, TZARuSATExtratoLayOut::lCancelamento);
    EXPECT_EQ(e.MsgAppQRCode, kMsgAppQRCodeSP);
}

TEST(SatExtrato, ConteudoDoQrCode) {
    const QString k = QStringLiteral("35240361099008000141599000026310001234567893");
    EXPECT_EQ(TZARuSATExtratoClass::CalcularConteudoQRCode(k, QString(), TDataHora::DataHora(2024, 3, 14, 8, 5, 9),
                                                           *Currency::parseSql("12.5"), QStringLiteral("S")),
              k + QStringLiteral("|20240314080509|12.50||S"));
    // No grouping above a thousand, rounded to two decimals; the document trimmed.
    EXPECT_EQ(TZARuSATExtratoClass::CalcularConteudoQRCode(k, QStringLiteral(" 12345678909 "),
                                                           TDataHora::DataHora(2024, 12, 31, 23, 59, 59),
                                                           *Currency::parseSql("1234.567"), QStringLiteral("QRS")),
              k + QStringLiteral("|20241231235959|1234.57|12345678909|QRS"));
}

} // namespace
