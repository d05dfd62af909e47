// A snack bar of two stations on one Firebird server, each with its own SAT: a station killed on
// the closing's last screen ("Tecle enter para finalizar") has taken its sale's stock once, and
// the cancellation of that sale (its CF-e, on the restarted station whose SAT issued it) gives back
// what was taken, never more. The same for an order pad; and two stations cancelling one sale at
// once give its stock back once.

#include "apoio_sat.h"

#include "fiscal_issuing/administration/unit_pdv_notas.h"
#include "floor/fechamento_balcao.h"
#include "floor/unit_comanda_restaurante.h"
#include "floor/unit_comanda_restaurante_fim.h"
#include "floor/unit_pdv_comanda.h"
#include "floor/unit_pdv_comanda_fim.h"
#include "floor/unit_pdv_notas_restaurante.h"
#include "sales/salao.h"
#include "shell/banco/dm2.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/unit_senha.h"
#include "shell/operadores/usuarios.h"
#include "shell/registro/estoque.h"
#include "support/base/prazo_teste.h"
#include "support/dialogos_teste.h"
#include "support/firebird_servidor.h"
#include "support/janelas_teste.h"
#include "support/segunda_estacao.h"
#include "support/teclado_operador.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QString kIp = QStringLiteral("192.168.0.61");
const char *kEstadoSat = "VELKARO_TESTE_ESTADO_SAT";

QString valor(const QString &sql) { return Abrir_Consulta(sql)->Fields(0).AsString().trimmed(); }
QString estoqueCafe() { return QString::number(valor(QStringLiteral("select estoque from produtos where codigo = '000003'")).toDouble(), 'f', 0); }

// This process as the counter station at kIp: the day, the cashier, the fiscal module on, the
// cashier's cancellation permission.
void prepararEstacao() {
    Variaveis().principal.IP_Estacao = kIp;
    Variaveis().principal.IP_Nome_Estacao = kIp + QStringLiteral("caixa");
    Variaveis().movimento.Data_Movimento = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
    Variaveis().movimento.Cd_Caixa_Atual = QStringLiteral("7");
    Variaveis().principal.Codigo_Provisorio = -4242;
    Operador().Usuario_Nome = QStringLiteral("CAIXA");
    TIniFile &ini = Ini_Configuracoes();
    const QString s = QStringLiteral("velkarofood");
    ini.WriteString(s, QStringLiteral("HABILITAR_MODULO_NFE"), QStringLiteral("0"));
    ini.WriteString(s, QStringLiteral("porta_imp_caixa"), QStringLiteral("Nenhuma"));
    ini.WriteString(s, QStringLiteral("DESATIVAR_IMPRESSAO_CI_PDV"), QStringLiteral("1"));
    ini.WriteString(s, QStringLiteral("MONITOR_PRODUCAO_PDV"), QStringLiteral("0"));
    ini.WriteString(s, QStringLiteral("SAT_PREVIEW"), QStringLiteral("0"));
}

void preencher(BancoServidorTeste &b) {
    b.executar(QStringLiteral("update parametros set cd_caixa = 7, caixa_status = 'ABERTO'"));
    b.executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, descricao, tipo, venda, estoque, ncm, cst, cfop, unidade) "
                              "values (1, '000003', 'CAFE', 'CAFE', 'Normal', 5, 199, '21069090', '060', '5405', 'UN')"));
    TDadosOperador d;
    d.nome = QStringLiteral("Gerente");
    d.senha = QStringLiteral("41");
    d.codigos << QStringLiteral("4.1.");
    ASSERT_TRUE(Gravar_Operador(d).has_value());
}

// The SAT of the station: the emulator keeps its state in the folder the test named, so that the
// restarted station cancels on the device that issued the CF-e.
std::unique_ptr<apoio_sat::AmbienteSAT> satDaEstacao() {
    auto a = std::make_unique<apoio_sat::AmbienteSAT>();
    const QString pasta = qEnvironmentVariable(kEstadoSat);
    if (!pasta.isEmpty() && pasta != a->estado.path())
        qputenv("VELKARO_SAT_EMULADOR", QFile::encodeName(pasta));
    Variaveis().empresa.SAT_Ativado = true;
    return a;
}

// Cash of the whole amount typed into "Valor recebido" and F1; then the closing stands at "Tecle
// enter para finalizar" and the station is killed there.
template <class Fim> void pagarEEsperarAMorte(Fim &fim) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return Focado() == fim.edit_recebido; }, kPrazoTeste));
    Teclar({QStringLiteral("10")});
    QTest::keyClick(Focado(), Qt::Key_F1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fim.Finalizado(); }, kPrazoTeste)) << dialogosTeste().textos().join('|').toStdString();
    ASSERT_EQ(fim.lb_finalizar->text(), QStringLiteral("Tecle enter para finalizar"));
    SegundaEstacao::Sinalizar(QStringLiteral("finalizar"));
    SegundaEstacao::Aguardar(QStringLiteral("nunca"));
}

// Two CAFE at the counter, F9, cash 10 with the SAT.
[[maybe_unused]] const bool kBalcao = SegundaEstacao::Registrar("BalcaoMorreAoFinalizar", [] {
    prepararEstacao();
    auto sat = satDaEstacao();
    ASSERT_TRUE(sat->pronto);
    Tform_pdv_comanda f;
    Mostrar_Ativa(&f);
    ASSERT_EQ(Focado(), f.edit_codigo);
    Teclar({QStringLiteral("3"), QStringLiteral("<Enter>"), QStringLiteral("2"), QStringLiteral("<Enter>"), QStringLiteral("<Enter>")});
    ASSERT_EQ(f.lb_total->text(), QStringLiteral("TOTAL R$ 10,00")) << dialogosTeste().textos().join('|').toStdString();
    auto fim = aoAbrir<Tform_pdv_comanda_fim>([](Tform_pdv_comanda_fim &t) { pagarEEsperarAMorte(t); });
    Teclar({QStringLiteral("<F9>")});
});

// Two CAFE on pad 5, F9, cash 10 (no fiscal document for the pad).
[[maybe_unused]] const bool kComanda = SegundaEstacao::Registrar("ComandaMorreAoFinalizar", [] {
    prepararEstacao();
    Ini_Configuracoes().WriteString(QStringLiteral("velkarofood"), QStringLiteral("HABILITAR_MODULO_NFE"), QStringLiteral("1"));
    Tform_comanda_restaurante f;
    Mostrar_Ativa(&f);
    ASSERT_EQ(Focado(), f.edit_comanda);
    Teclar({QStringLiteral("5"), QStringLiteral("<Enter>"), QStringLiteral("3"), QStringLiteral("<Enter>"), QStringLiteral("2"),
            QStringLiteral("<Enter>"), QStringLiteral("<Enter>")});
    ASSERT_EQ(f.lb_total->text(), QStringLiteral("TOTAL R$ 10,00")) << dialogosTeste().textos().join('|').toStdString();
    auto fim = aoAbrir<Tform_comanda_restaurante_fim>([](Tform_comanda_restaurante_fim &t) { pagarEEsperarAMorte(t); });
    Teclar({QStringLiteral("<F9>")});
});

void senhaDoGerente() {
    Quando_Abrir<Tform_senha>([](Tform_senha &p) {
        p.espera_ms = 0;
        QTest::keyClicks(p.edit_senha, QStringLiteral("41"));
        QTest::keyClick(p.edit_senha, Qt::Key_Return);
    });
}

// The station killed on the closing's last screen; then its start's stock step.
void matarAoFinalizar(BancoServidorTeste &banco, const char *corpo) {
    SegundaEstacao outra(QString::fromLatin1(corpo), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    const bool noFim = outra.Esperar_Sinal(QStringLiteral("finalizar"));
    outra.Matar();
    ASSERT_TRUE(noFim) << outra.saida();
    Aplicar_Estoque_Pendente();
}

class EstoqueQuedaEstacoes : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CupsTeste::instancia().ativo()) << CupsTeste::instancia().erro().toStdString();
        dialogosTeste().limpar();
    }
    void TearDown() override { Variaveis().empresa.SAT_Ativado = false; }
};

} // namespace

TEST_F(EstoqueQuedaEstacoes, BalcaoMortoAoFinalizarTiraOEstoqueUmaVezEOCancelamentoDoCFeDevolveOQueTirou) {
    BancoServidorTeste banco(QStringLiteral("estoque_queda_balcao.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    ASSERT_NO_FATAL_FAILURE(preencher(banco));
    prepararEstacao();
    auto sat = satDaEstacao();
    ASSERT_TRUE(sat->pronto);
    qputenv(kEstadoSat, QFile::encodeName(sat->estado.path()));
    ASSERT_NO_FATAL_FAILURE(matarAoFinalizar(banco, "BalcaoMorreAoFinalizar"));
    qunsetenv(kEstadoSat);

    // The sale and its CF-e stay; its two CAFE left the stock once, the buffer is empty.
    const qint64 venda = valor(QStringLiteral("select max(cd_pedido) from pdv")).toLongLong();
    ASSERT_GT(venda, 0);
    EXPECT_FALSE(valor(QStringLiteral("select nfce from pdv where cd_pedido = %1").arg(venda)).isEmpty());
    EXPECT_EQ(valor(QStringLiteral("select count(*) from pdv_descricao_temp")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from estoque_pendente")), QStringLiteral("0"));
    EXPECT_EQ(estoqueCafe(), QStringLiteral("197"));
    Aplicar_Estoque_Pendente();
    EXPECT_EQ(estoqueCafe(), QStringLiteral("197"));

    // The restarted station cancels the CF-e on its SAT: the two CAFE come back, once.
    Tform_pdv_notas notas;
    notas.show();
    ASSERT_TRUE(notas.Selecionar(venda));
    senhaDoGerente();
    dialogosTeste().responder(true);
    notas.Panel6->click();
    EXPECT_EQ(valor(QStringLiteral("select cancelado || '|' || nfce_cancelado from pdv where cd_pedido = %1").arg(venda)),
              QStringLiteral("1|1"))
        << dialogosTeste().textos().join('|').toStdString();
    EXPECT_EQ(estoqueCafe(), QStringLiteral("199"));
}

TEST_F(EstoqueQuedaEstacoes, ComandaMortaAoFinalizarTiraOEstoqueUmaVezEOCancelamentoDevolveOQueTirou) {
    BancoServidorTeste banco(QStringLiteral("estoque_queda_comanda.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    ASSERT_NO_FATAL_FAILURE(preencher(banco));
    prepararEstacao();
    Ini_Configuracoes().WriteString(QStringLiteral("velkarofood"), QStringLiteral("HABILITAR_MODULO_NFE"), QStringLiteral("1"));
    ASSERT_NO_FATAL_FAILURE(matarAoFinalizar(banco, "ComandaMorreAoFinalizar"));

    const qint64 pedido = valor(QStringLiteral("select max(cd_pedido) from comanda")).toLongLong();
    ASSERT_GT(pedido, 0);
    EXPECT_EQ(valor(QStringLiteral("select aberto from comanda where cd_pedido = %1").arg(pedido)), QStringLiteral("0"));
    EXPECT_EQ(estoqueCafe(), QStringLiteral("197"));

    Tform_pdv_notas_restaurante notas;
    notas.show();
    ASSERT_TRUE(notas.Selecionar(pedido));
    senhaDoGerente();
    dialogosTeste().responder(true);
    notas.Panel6->click();
    EXPECT_EQ(valor(QStringLiteral("select cancelado from comanda where cd_pedido = %1").arg(pedido)), QStringLiteral("1"))
        << dialogosTeste().textos().join('|').toStdString();
    EXPECT_EQ(estoqueCafe(), QStringLiteral("199"));
}

namespace {

// A counter sale of two CAFE closed without a fiscal document, as the closing's two units write it.
qint64 venderDoisCafes() {
    TFechamentoBalcao f;
    f.vendedor = QStringLiteral("LOJA");
    f.subtotal = f.total = Currency::fromUnits(10);
    f.linhas = {{QStringLiteral("DINHEIRO"), f.total, f.total, QString()}};
    Executar_Comando(QStringLiteral("insert into pdv_descricao_temp (ip, item, codigo, descricao, quantidade, unitario, total) values "
                                    "(?, 1, '000003', 'CAFE', 2, 5, 10)"),
                     {Variaveis().principal.IP_Nome_Estacao});
    const TResultadoBalcao r = Gravar_Fechamento_Balcao(f);
    EXPECT_EQ(r.erro, QString());
    return r.cd_pedido;
}

// The sale cancelled on this station's list of counter sales (no fiscal document: only the sale).
// Both stations show it before either cancels: `antes` runs between the list's load and the click.
void cancelarNaLista(qint64 venda, const std::function<void()> &antes) {
    Tform_pdv_notas notas;
    notas.show();
    ASSERT_TRUE(notas.Selecionar(venda));
    antes();
    senhaDoGerente();
    dialogosTeste().responder(true);
    notas.Panel6->click();
}

bool canceladaOuAvisada(const QStringList &ditos) {
    return ditos.contains(QStringLiteral("Nota cancelada.")) || ditos.contains(QStringLiteral("Esta venda já foi cancelada em outra estação."));
}

[[maybe_unused]] const bool kCancela = SegundaEstacao::Registrar("CancelaAMesmaVenda", [] {
    prepararEstacao();
    Variaveis().principal.IP_Nome_Estacao = QStringLiteral("192.168.0.62caixa");
    const qint64 venda = valor(QStringLiteral("select max(cd_pedido) from pdv")).toLongLong();
    cancelarNaLista(venda, [] {
        SegundaEstacao::Sinalizar(QStringLiteral("lista"));
        ASSERT_TRUE(SegundaEstacao::Aguardar(QStringLiteral("cancele")));
    });
    EXPECT_TRUE(canceladaOuAvisada(dialogosTeste().textos())) << dialogosTeste().textos().join('|').toStdString();
});

} // namespace

TEST_F(EstoqueQuedaEstacoes, DuasEstacoesCancelandoAMesmaVendaDevolvemOEstoqueUmaVez) {
    BancoServidorTeste banco(QStringLiteral("estoque_cancela_duas.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    ASSERT_NO_FATAL_FAILURE(preencher(banco));
    prepararEstacao();
    Ini_Configuracoes().WriteString(QStringLiteral("velkarofood"), QStringLiteral("HABILITAR_MODULO_NFE"), QStringLiteral("1"));
    const qint64 venda = venderDoisCafes();
    ASSERT_GT(venda, 0);
    ASSERT_EQ(estoqueCafe(), QStringLiteral("197"));

    SegundaEstacao outra(QStringLiteral("CancelaAMesmaVenda"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    cancelarNaLista(venda, [&] {
        ASSERT_TRUE(outra.Esperar_Sinal(QStringLiteral("lista"))) << outra.saida();
        outra.Dar_Sinal(QStringLiteral("cancele"));
    });
    ASSERT_TRUE(outra.Terminar()) << outra.saida();
    EXPECT_TRUE(canceladaOuAvisada(dialogosTeste().textos())) << dialogosTeste().textos().join('|').toStdString();
    EXPECT_EQ(valor(QStringLiteral("select cancelado from pdv where cd_pedido = %1").arg(venda)), QStringLiteral("1"));
    EXPECT_EQ(estoqueCafe(), QStringLiteral("199"));
}
