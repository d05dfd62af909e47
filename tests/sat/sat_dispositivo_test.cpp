// The SAT manager driving the device emulator library, loaded by dlopen as a vendor library is:
// sales, cancellations, status, session recovery, the busy guard, the log, and the binding's
// load failures with the emulator's two broken variants.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "cfe_apoio.h"
#include "sat_emulador_apoio.h"
#include "sat/device/sat_erro.h"
#include "sat/device/zaru_sat.h"

namespace {

using namespace sat_teste;

constexpr const char *kCodigo = kCodigoAtivacao;

class SatEmulado : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(estado_.isValid() && programa_.isValid());
        ASSERT_TRUE(Preparar_Emulador(sat, estado_.path(), programa_.path()));
        sat.ArqLOG = programa_.filePath(QStringLiteral("SAT_LOG.txt"));
    }
    void TearDown() override { unsetenv("VELKARO_SAT_EMULADOR"); }

    void controle(const QByteArray &linhas) {
        QFile f(estado_.filePath(QStringLiteral("controle.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(linhas);
    }

    // Two items, one with a discount, and a cash payment above the total.
    QString dadosVenda(const char *cpf = "") {
        sat.InicializaCFe();
        ItemSimples(sat.CFe, 1, "501", "PIZZA CALABRESA", "1", 49.90).Prod.vDesc = M("1.00");
        ItemSimples(sat.CFe, 2, "900", "REFRIGERANTE", "2", 6.50);
        sat.CFe.Dest.CNPJCPF = cpf;
        Pagamento(sat.CFe, TdfeCodigoMP::mpDinheiro, "70.00");
        return QString::fromStdString(sat.CFe.GerarXML(true));
    }

    QString log() {
        QFile f(sat.ArqLOG);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    QTemporaryDir estado_, programa_;
    TZARuSAT sat;
};

TEST_F(SatEmulado, VendaCancelamentoEStatus) {
    sat.ConfigArquivos.SalvarCFe = true;
    sat.ConfigArquivos.SalvarCFeCanc = true;
    sat.ConfigArquivos.SetSepararPorMes(true);
    sat.SetInicializado(true);
    ASSERT_TRUE(sat.Inicializado());
    EXPECT_EQ(sat.ModeloStr(), QStringLiteral("Emulador_SAT_Dinamico_cdecl"));

    sat.AtivarSAT(1, QStringLiteral("61.099.008/0001-41"), 35);
    EXPECT_EQ(sat.Resposta.codigoDeRetorno, 4000);

    sat.EnviarDadosVenda(dadosVenda("12345678909"));
    ASSERT_EQ(sat.Resposta.codigoDeRetorno, 6000) << sat.RespostaComando().toStdString();
    const std::string chave = sat.CFe.infCFe.ID;
    EXPECT_EQ(chave.size(), 44u);
    EXPECT_EQ(sat.CFe.ide.nCFe, 1);
    EXPECT_EQ(sat.CFe.Total.vCFe, M("61.90"));
    EXPECT_EQ(sat.CFe.Pagto.vTroco, M("8.10"));
    EXPECT_EQ(sat.CFe.Dest.CNPJCPF, "12345678909");
    EXPECT_FALSE(sat.CFe.ide.assinaturaQRCODE.empty());
    EXPECT_FALSE(sat.CFe.signature.SignatureValue.empty());
    const QString arquivoVenda = sat.CalcCFeNomeArq(sat.ConfigArquivos.PastaCFeVenda(), QString(), QString(), QStringLiteral(".xml"));
    EXPECT_TRUE(arquivoVenda.startsWith(programa_.filePath(QStringLiteral("Vendas/"))));
    EXPECT_TRUE(arquivoVenda.endsWith(QStringLiteral("/AD") + QString::fromStdString(chave) + QStringLiteral(".xml")));
    EXPECT_TRUE(QFileInfo::exists(arquivoVenda));

    // The cancellation of that sale.
    sat.CFe2CFeCanc();
    EXPECT_EQ(sat.CFeCanc.infCFe.chCanc, "CFe" + chave);
    const QString dadosCanc = QString::fromStdString(sat.CFeCanc.GerarXML(true));
    sat.CancelarUltimaVenda(QString::fromStdString(sat.CFeCanc.infCFe.chCanc), dadosCanc);
    ASSERT_EQ(sat.Resposta.codigoDeRetorno, 7000) << sat.RespostaComando().toStdString();
    EXPECT_EQ(sat.CFeCanc.infCFe.chCanc, "CFe" + chave);
    EXPECT_EQ(sat.CFeCanc.infCFe.ID.size(), 44u);
    EXPECT_NE(sat.CFeCanc.infCFe.ID, chave);
    EXPECT_EQ(sat.CFeCanc.Total.vCFe, M("61.90"));
    const std::string idCanc = sat.CFeCanc.infCFe.ID;
    EXPECT_TRUE(QFileInfo::exists(
        sat.CalcCFeCancNomeArq(sat.ConfigArquivos.PastaCFeCancelamento(), QString(), QString(), QStringLiteral(".xml"))));

    // A sale that is no longer the last one cannot be cancelled: nothing is decoded.
    sat.EnviarDadosVenda(dadosVenda());
    ASSERT_EQ(sat.Resposta.codigoDeRetorno, 6000);
    sat.CancelarUltimaVenda(QStringLiteral("CFe") + QString::fromStdString(chave), dadosCanc);
    EXPECT_EQ(sat.Resposta.codigoDeRetorno, 7007);
    EXPECT_EQ(sat.CFeCanc.infCFe.ID, idCanc);

    // Status, with and without the final list element.
    sat.ConsultarStatusOperacional();
    ASSERT_EQ(sat.Resposta.codigoDeRetorno, 10000);
    EXPECT_EQ(sat.Resposta.RetornoLst.size(), 28);
    EXPECT_EQ(sat.Status.NSERIE, QStringLiteral("900004019"));
    EXPECT_EQ(sat.Rede.lanIP, "192.168.0.50");
    EXPECT_EQ(sat.Status.ULTIMO_CFe, QStringLiteral("CFe") + QString::fromStdString(sat.CFe.infCFe.ID));
    EXPECT_EQ(sat.Status.LISTA_FINAL, sat.Status.ULTIMO_CFe);
    EXPECT_EQ(sat.Status.CERT_VENCIMENTO.Valor, TDataHora::DataHora(2029, 1, 1, 0, 0, 0).Valor);
    EXPECT_DOUBLE_EQ(sat.VerificarVersaoSAT(0.07), 0.08);
    controle("status_curto=1\n");
    sat.ConsultarStatusOperacional();
    EXPECT_EQ(sat.Resposta.RetornoLst.size(), 27);
    EXPECT_TRUE(sat.Status.LISTA_FINAL.isEmpty());
    EXPECT_EQ(sat.Status.CERT_VENCIMENTO.Valor, TDataHora::DataHora(2029, 1, 1, 0, 0, 0).Valor);
    EXPECT_THROW(sat.VerificarVersaoSAT(0.09), EZARuSATErro);

    // The log: the line format, the commands and replies, and never the activation code.
    const QString l = log();
    const QStringList linhas = l.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_FALSE(linhas.isEmpty());
    const QRegularExpression formato(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d:\\d\\d\\d - .+"));
    for (const QString &linha : linhas) EXPECT_TRUE(formato.match(linha).hasMatch()) << linha.toStdString();
    EXPECT_TRUE(l.contains(QStringLiteral(" - ZARuSAT.Inicializado\r\n")));
    EXPECT_TRUE(l.contains(QStringLiteral(" - Comando: AtivarSAT( 1, 61099008000141, 35 )\r\n")));
    EXPECT_TRUE(l.contains(QStringLiteral("  Gravando XML Venda recebido: ") + arquivoVenda));
    EXPECT_TRUE(l.contains(QStringLiteral(" - Resposta:")));
    EXPECT_FALSE(l.contains(QLatin1String(kCodigo)));
}

// The signed cancellation as the cancellation layout has it: the cancelled sale's date and time
// under infCFe, the cancellation's own (the reply's time stamp) in ide.
TEST_F(SatEmulado, CancelamentoComAsDatasDaVendaEDoCancelamento) {
    sat.SetInicializado(true);
    sat.EnviarDadosVenda(dadosVenda());
    ASSERT_EQ(sat.Resposta.codigoDeRetorno, 6000);
    const QString venda = sat.Resposta.RetornoLst.value(7);
    // The device stamps to the second, by the clock it reads: the cancellation comes in a later one.
    const std::time_t segundo = std::time(nullptr);
    while (std::time(nullptr) == segundo) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    sat.CFe2CFeCanc();
    sat.CancelarUltimaVenda(QString::fromStdString(sat.CFeCanc.infCFe.chCanc), QString::fromStdString(sat.CFeCanc.GerarXML(true)));
    ASSERT_EQ(sat.Resposta.codigoDeRetorno, 7000) << sat.RespostaComando().toStdString();
    const QString cancelamento = sat.Resposta.RetornoLst.value(7);
    ASSERT_NE(cancelamento, venda);
    EXPECT_EQ(sat.CFeCanc.infCFe.DataHora().Valor, sat.CFe.ide.DataHora().Valor);
    EXPECT_EQ(sat.CFeCanc.infCFe.DataHora().Valor, StrToDataHoraStatus(venda).Valor);
    EXPECT_EQ(sat.CFeCanc.ide.DataHora().Valor, StrToDataHoraStatus(cancelamento).Valor);
}

TEST_F(SatEmulado, ComandoAntesDeInicializarEOcupado) {
    EXPECT_THROW(
        try { sat.ConsultarStatusOperacional(); } catch (const EZARuSATErro &e) {
            EXPECT_STREQ(e.what(), "ZARuSAT não foi inicializado corretamente");
            throw;
        },
        EZARuSATErro);
    EXPECT_FALSE(QFileInfo::exists(sat.ArqLOG));

    sat.SetInicializado(true);
    // A second command started while the first waits for the device.
    QString recusa;
    sat.OnGravarLog = [&](const QString &linha, bool &) {
        if (linha != QLatin1String("  Inicio do Envio")) return;
        try {
            sat.ConsultarStatusOperacional();
        } catch (const EZARuSATErro &e) {
            recusa = QString::fromUtf8(e.what());
        }
    };
    sat.EnviarDadosVenda(dadosVenda());
    EXPECT_EQ(recusa, QStringLiteral("SAT ocupado!\r\nAguardando resposta da sessão %1").arg(sat.numeroSessao()));
    EXPECT_EQ(sat.Resposta.codigoDeRetorno, 6000);
    EXPECT_FALSE(sat.AguardandoResposta());

    // Blank sale data fails before a session is drawn; a wrong activation code is a device reply.
    const int sessao = sat.numeroSessao();
    EXPECT_THROW(sat.EnviarDadosVenda(QStringLiteral("   ")), EZARuSATErro);
    EXPECT_EQ(sat.numeroSessao(), sessao);
    sat.OnGetcodigoDeAtivacao = [](QByteArray &c) { c = "00000000"; };
    sat.ConsultarStatusOperacional();
    EXPECT_EQ(sat.Resposta.codigoDeRetorno, 10001);
}

TEST_F(SatEmulado, RespostaDeOutraSessao) {
    sat.SetInicializado(true);
    // One reply of another session: the query for the session sent finds the sale.
    controle("sessao_errada=1\n");
    sat.EnviarDadosVenda(dadosVenda());
    EXPECT_EQ(sat.Resposta.codigoDeRetorno, 6000);
    EXPECT_EQ(sat.CFe.ide.nCFe, 1);
    const QString l = log();
    EXPECT_TRUE(l.contains(QStringLiteral("   ERRO: Sessao retornada pelo SAT")));
    EXPECT_TRUE(l.contains(QStringLiteral("   Consultando Sessao [")));
    EXPECT_TRUE(l.contains(QStringLiteral("recuperada com sucesso")));

    // The query answers for another session too: the command fails.
    controle("sessao_errada=2\n");
    EXPECT_THROW(
        try { sat.EnviarDadosVenda(dadosVenda()); } catch (const EZARuSATErro &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("ERRO: Sessao retornada pelo SAT [")));
            throw;
        },
        EZARuSATErro);
    EXPECT_FALSE(sat.AguardandoResposta());

    // A refused command is a reply, not a failure.
    controle("recusar=1\n");
    sat.EnviarDadosVenda(dadosVenda());
    EXPECT_EQ(sat.Resposta.codigoDeRetorno, 6099);
}

TEST_F(SatEmulado, SessoesDistintas) {
    sat.SetInicializado(true);
    QSet<int> vistas;
    for (int i = 0; i < 40; ++i) {
        sat.ConsultarStatusOperacional();
        EXPECT_GE(sat.numeroSessao(), 0);
        EXPECT_LE(sat.numeroSessao(), 999998);
        EXPECT_EQ(sat.Resposta.numeroSessao, sat.numeroSessao());
        vistas.insert(sat.numeroSessao());
    }
    EXPECT_EQ(vistas.size(), 40);
}

TEST_F(SatEmulado, CarregamentoDaBiblioteca) {
    // A missing file in an existing folder.
    sat.NomeDLL = programa_.filePath(QStringLiteral("nao_existe.so"));
    EXPECT_THROW(
        try { sat.SetInicializado(true); } catch (const EZARuSATErro &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Arquivo não encontrado: ") + sat.NomeDLL);
            throw;
        },
        EZARuSATErro);
    EXPECT_FALSE(sat.Inicializado());
    EXPECT_FALSE(sat.Binding().Resolvida("AssociarAssinatura"));

    // A folder alone names libsat.so inside it.
    sat.NomeDLL = QStringLiteral("  ") + programa_.path() + QStringLiteral("  ");
    EXPECT_EQ(sat.CaminhoBiblioteca(), programa_.filePath(QStringLiteral("libsat.so")));

    // A required export missing: its name and the path; what came before stays resolved.
    sat.NomeDLL = QStringLiteral(SAT_EMULADOR_SEM_EXTRAIR);
    EXPECT_THROW(
        try { sat.SetInicializado(true); } catch (const EZARuSATErro &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()),
                      QStringLiteral("Erro ao carregar a função: ExtrairLogs na Biblioteca: ") + sat.NomeDLL);
            throw;
        },
        EZARuSATErro);
    EXPECT_FALSE(sat.Inicializado());
    EXPECT_TRUE(sat.Binding().Resolvida("EnviarDadosVenda"));
    EXPECT_FALSE(sat.Binding().Resolvida("ExtrairLogs"));
    EXPECT_FALSE(sat.Binding().Resolvida("TesteFimAFim"));

    // The optional export missing: it initialises, and that command alone fails.
    sat.Binding().DesInicializar();
    sat.NomeDLL = QStringLiteral(SAT_EMULADOR_SEM_ULTIMA);
    sat.SetInicializado(true);
    EXPECT_TRUE(sat.Inicializado());
    EXPECT_THROW(sat.Binding().ConsultarUltimaSessaoFiscal(), EZARuSATErro);
    sat.ConsultarStatusOperacional();
    EXPECT_EQ(sat.Resposta.codigoDeRetorno, 10000);

    // Released and loaded again: every export afresh.
    sat.SetInicializado(false);
    EXPECT_FALSE(sat.Binding().Resolvida("AtivarSAT"));
    sat.NomeDLL = QStringLiteral(SAT_EMULADOR);
    sat.SetInicializado(true);
    EXPECT_TRUE(sat.Binding().Resolvida("ConsultarUltimaSessaoFiscal"));
    EXPECT_FALSE(sat.Binding().ConsultarUltimaSessaoFiscal().isEmpty());
    sat.SetInicializado(false);

    // Models: none and the Windows integrator are refused; 2 binds as 1 does.
    for (int modelo : {int(satNenhum), int(mfe_Integrador_XML)}) {
        sat.Modelo = modelo;
        EXPECT_THROW(sat.SetInicializado(true), EZARuSATErro) << modelo;
        EXPECT_FALSE(sat.Inicializado());
    }
    sat.Modelo = satDinamico_stdcall;
    sat.SetInicializado(true);
    EXPECT_EQ(sat.ModeloStr(), QStringLiteral("Emulador_SAT_Dinamico"));
    sat.ConsultarStatusOperacional();
    EXPECT_EQ(sat.Resposta.codigoDeRetorno, 10000);
}

// A receipt component that records what it was asked to print.
class ExtratoGravado : public TZARuSATExtratoClass {
public:
    void ImprimirExtrato(dfeCFe::TCFe *c) override {
        TZARuSATExtratoClass::ImprimirExtrato(c);
        pedidos << QStringLiteral("venda ") + QString::fromStdString(CFe->infCFe.ID);
    }
    void ImprimirExtratoCancelamento(dfeCFe::TCFe *c, dfeCFeCanc::TCFeCanc *cc) override {
        TZARuSATExtratoClass::ImprimirExtratoCancelamento(c, cc);
        pedidos << QStringLiteral("cancelamento ") + QString::fromStdString(CFe->infCFe.ID) + u' ' + QString::fromStdString(CFeCanc->infCFe.ID);
    }
    QStringList pedidos;
};

TEST_F(SatEmulado, ImpressaoDosExtratos) {
    auto mensagem = [](auto &&f) {
        try {
            f();
        } catch (const EZARuSATErro &e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };
    EXPECT_EQ(mensagem([&] { sat.ImprimirExtrato(); }), QStringLiteral("Nenhum componente \"ZARuSATExtrato\" associado"));
    ExtratoGravado extrato;
    sat.Extrato = &extrato;
    EXPECT_EQ(mensagem([&] { sat.ImprimirExtrato(); }), QStringLiteral("Nenhum CFe carregado na memória"));
    EXPECT_EQ(mensagem([&] { sat.ImprimirExtratoCancelamento(); }), QStringLiteral("Nenhum CFeCanc ou CFe carregado na memória"));
    EXPECT_TRUE(extrato.pedidos.isEmpty());

    sat.SetInicializado(true);
    sat.EnviarDadosVenda(dadosVenda());
    ASSERT_EQ(sat.Resposta.codigoDeRetorno, 6000);
    const QString chave = QString::fromStdString(sat.CFe.infCFe.ID);
    sat.ImprimirExtrato();
    // A loaded sale with no cancellation yet still prints.
    sat.ImprimirExtratoCancelamento();
    EXPECT_EQ(extrato.pedidos, QStringList({QStringLiteral("venda ") + chave, QStringLiteral("cancelamento ") + chave + u' '}));
}

} // namespace
