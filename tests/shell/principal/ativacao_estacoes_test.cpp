// Two workstations as two program processes on one Firebird server: the cash and the business day
// opened and closed on the other workstation show on this one's main window when it comes back
// to the front (status line, cash entries, the day close entry and the shift its next sale takes).

#include "shell/banco/dm2.h"
#include "shell/banco/movimento.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/principal/unit_navegacao.h"
#include "shell/principal/unit_principal.h"
#include "support/base/prazo_teste.h"
#include "support/firebird_servidor.h"
#include "support/segunda_estacao.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFrame>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The other workstation opens the day and the cash as its cash opening writes them, then closes
// both, each at this one's signal.
[[maybe_unused]] const bool kOutra = SegundaEstacao::Registrar("AbreEFechaOCaixa", [] {
    ASSERT_TRUE(SegundaEstacao::Aguardar(QStringLiteral("abrir")));
    Executar_Comando(QStringLiteral("update parametros set caixa_status = 'ABERTO', cd_caixa = 77"));
    Executar_Comando(QStringLiteral("update ESTADO_MOVIMENTO set MOVIMENTO_ABERTO = 1, DATA_MOVIMENTO = ?"),
                     {QDateTime(QDate(2026, 3, 6), QTime(8, 0))});
    SegundaEstacao::Sinalizar(QStringLiteral("aberto"));
    ASSERT_TRUE(SegundaEstacao::Aguardar(QStringLiteral("fechar")));
    Executar_Comando(QStringLiteral("update parametros set caixa_status = 'FECHADO'"));
    Executar_Comando(QStringLiteral("update ESTADO_MOVIMENTO set MOVIMENTO_ABERTO = 0"));
    SegundaEstacao::Sinalizar(QStringLiteral("fechado"));
});

bool esperar(const std::function<bool()> &condicao) {
    const QDeadlineTimer prazo(kPrazoTeste);
    while (!condicao()) {
        if (prazo.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

TEST(AtivacaoEstacoes, CaixaAbertoEFechadoEmOutraEstacaoApareceAoVoltarAJanela) {
    BancoServidorTeste banco(QStringLiteral("ativacao.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    Executar_Comando(QStringLiteral("update parametros set caixa_status = 'FECHADO', cd_caixa = 5"));
    auto principal = std::make_unique<Tform_principal>(banco.dm());
    principal->inicializacao().armazem().Abrir(banco.endereco(), banco.servidor().usuario(), banco.servidor().senha());
    TVariaveis &v = Variaveis();
    v.principal.Nome_Software = QStringLiteral("VelkaroFood");
    v.movimento.Movimento_Aberto = false;
    v.movimento.Cd_Caixa_Atual = QStringLiteral("0");
    principal->lb_software->setText(QStringLiteral("VelkaroFood - compilação: 1.0.0.0   -   MOVIMENTO FECHADO  - IP: 127.0.0.1"));
    principal->setEnabled(true);
    principal->show();
    TNavegacaoPrincipal *nav = TNavegacaoPrincipal::De(*principal);
    ASSERT_NE(nav, nullptr);
    const auto ligada = [&](const char *entrada) { return nav->Entradas(QString::fromUtf8(entrada)).front()->isEnabled(); };
    // The window behind another one and back in front, as the operator's click brings it.
    const auto voltar = [&] {
        QApplication::setActiveWindow(nullptr);
        QApplication::setActiveWindow(principal.get());
    };

    SegundaEstacao outra(QStringLiteral("AbreEFechaOCaixa"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();

    outra.Dar_Sinal(QStringLiteral("abrir"));
    ASSERT_TRUE(outra.Esperar_Sinal(QStringLiteral("aberto"))) << outra.saida();
    voltar();
    EXPECT_TRUE(esperar([&] { return principal->lb_software->text().contains(QStringLiteral("Data Mov.: 06/03/2026")); }))
        << principal->lb_software->text().toStdString();
    EXPECT_FALSE(principal->lb_software->text().contains(QStringLiteral("MOVIMENTO FECHADO")));
    EXPECT_FALSE(ligada("ABRIR CAIXA"));
    EXPECT_TRUE(ligada("FECHAR CAIXA"));
    EXPECT_TRUE(ligada("ENCERRAR MOVIMENTO "));
    EXPECT_TRUE(v.movimento.Movimento_Aberto);
    EXPECT_EQ(v.movimento.Data_Movimento.date(), QDate(2026, 3, 6));
    EXPECT_EQ(v.movimento.Cd_Caixa_Atual, QStringLiteral("77"));

    outra.Dar_Sinal(QStringLiteral("fechar"));
    ASSERT_TRUE(outra.Esperar_Sinal(QStringLiteral("fechado"))) << outra.saida();
    voltar();
    EXPECT_TRUE(esperar([&] { return principal->lb_software->text().contains(QStringLiteral("MOVIMENTO FECHADO")); }))
        << principal->lb_software->text().toStdString();
    EXPECT_TRUE(ligada("ABRIR CAIXA"));
    EXPECT_FALSE(ligada("FECHAR CAIXA"));
    EXPECT_FALSE(ligada("ENCERRAR MOVIMENTO "));
    EXPECT_FALSE(v.movimento.Movimento_Aberto);
    EXPECT_EQ(v.movimento.Cd_Caixa_Atual, QStringLiteral("0"));
    ASSERT_TRUE(outra.Terminar()) << outra.saida();

    principal.reset();
}

} // namespace
