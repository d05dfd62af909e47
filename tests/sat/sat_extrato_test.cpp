// The SAT receipt's common part: the link with the manager from either side, the documents an
// entry point takes, the consumer-app message by state and the text of the QR code.

#include <gtest/gtest.h>

#include <QStringList>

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

// A receipt that notes, in a list that outlives it, every print it is asked for.
class ExtratoAnotado : public TZARuSATExtratoClass {
public:
    explicit ExtratoAnotado(QStringList &pedidos) : pedidos_(pedidos) {}
    using TZARuSATExtratoClass::ImprimirExtrato;
    void ImprimirExtrato(dfeCFe::TCFe *c = nullptr) override {
        TZARuSATExtratoClass::ImprimirExtrato(c);
        pedidos_ << QString::fromStdString(CFe->infCFe.ID);
    }

private:
    QStringList &pedidos_;
};

// The link made from either side, and either object destroyed first (a test's or a screen's own
// receipt may die before the manager it was given to): the one left never reads nor calls the
// other again.
TEST(SatExtrato, QuemSaiPrimeiroDesligaOOutro) {
    for (const bool pelaAtribuicao : {true, false}) {
        for (const bool extratoPrimeiro : {true, false}) {
            SCOPED_TRACE(std::string(pelaAtribuicao ? "sat.Extrato = &extrato" : "extrato.SetZARuSAT(&sat)")
                         + (extratoPrimeiro ? ", o extrato sai primeiro" : ", o gerenciador sai primeiro"));
            QStringList pedidos;
            auto sat = std::make_unique<TZARuSAT>();
            auto extrato = std::make_unique<ExtratoAnotado>(pedidos);
            if (pelaAtribuicao) sat->Extrato = extrato.get();
            else extrato->SetZARuSAT(sat.get());
            ASSERT_EQ(sat->Extrato, extrato.get());
            ASSERT_EQ(extrato->ZARuSAT(), sat.get());
            sat->CFe.infCFe.ID = "CFe35240361099008000141599000026310001234567893";
            sat->ImprimirExtrato();
            EXPECT_EQ(pedidos, QStringList{QStringLiteral("CFe35240361099008000141599000026310001234567893")});

            if (extratoPrimeiro) {
                extrato.reset();
                ASSERT_EQ(sat->Extrato, nullptr);
                EXPECT_EQ(mensagem([&] { sat->ImprimirExtrato(); }), "Nenhum componente \"ZARuSATExtrato\" associado");
                EXPECT_EQ(pedidos.size(), 1);
                sat.reset();
            } else {
                sat.reset();
                ASSERT_EQ(extrato->ZARuSAT(), nullptr);
                EXPECT_EQ(mensagem([&] { extrato->ImprimirExtrato(); }), "Componente ZARuSAT não atribuído");
                extrato.reset();
            }
        }
    }
}

// Giving the manager a receipt by assignment moves the link as the receipt's SetZARuSAT does.
TEST(SatExtrato, AtribuicaoNoGerenciadorMoveALigacao) {
    TZARuSATExtratoClass a, b;
    TZARuSAT sat1, sat2;
    a.SetZARuSAT(&sat1);
    // The receipt given to another manager no longer prints for the first.
    sat2.Extrato = &a;
    EXPECT_EQ(sat1.Extrato, nullptr);
    EXPECT_EQ(sat2.Extrato, &a);
    EXPECT_EQ(a.ZARuSAT(), &sat2);
    // Another receipt given to the same manager takes the first one's place.
    sat2.Extrato = &b;
    EXPECT_EQ(a.ZARuSAT(), nullptr);
    EXPECT_EQ(b.ZARuSAT(), &sat2);
    // No receipt: both sides unlinked.
    sat2.Extrato = nullptr;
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
