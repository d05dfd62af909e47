// Two workstations as two program processes on one Firebird server closing tables and order pads:
// each order closes once whoever gets there first (the other is told why), a launch on a table
// that another workstation is closing is refused, a closing whose bill changed under it writes
// nothing and shows the new bill, and a workstation killed in the middle of a closing leaves no
// payment on the open table once the next closing or a start-up has run. A workstation cut off
// from the network (its connection held open by a relay that forwards nothing) holds its claims
// only for the lease, and when it comes back its closing's saves are refused.

#include "support/base/prazo_teste.h"
#include "floor/apoio_estacoes.h"
#include "floor/encerramento_mesa.h"
#include "floor/fechamento_balcao.h"
#include "floor/fechamento_mesa.h"
#include "sales/lancamento_mesa.h"
#include "sales/reserva_fechamento.h"
#include "sales/salao.h"
#include "floor/venda_comanda.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "support/firebird_servidor.h"
#include "support/mariadb_servidor.h"
#include "support/segunda_estacao.h"
#include "support/servidor_tcp_teste.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <gtest/gtest.h>

namespace {

constexpr int kMesas = 10;
constexpr int kPrimeiraMesa = 20;
const QString kIpA = QStringLiteral("192.168.0.41");
const QString kIpB = QStringLiteral("192.168.0.42");

void prepararEstacao(const QString &ip) { prepararEstacaoMesa(ip); }

TResultadoLancamento lancar(int mesa, const char *codigo, const char *unitario = "10,00") {
    TLancamentoMesa l;
    l.mesa = QString::number(mesa);
    l.codigo = QString::fromLatin1(codigo);
    l.quantidade = QStringLiteral("1");
    l.unitario = QString::fromLatin1(unitario);
    return Lancar_Item_Mesa(l);
}

qint64 pedidoDaMesa(int mesa) { return Pedido_Aberto_Mesa(QStringLiteral("%1").arg(mesa, 3, 10, QLatin1Char('0'))); }

QString fecharMesa(qint64 pedido, int mesa) { return fecharMesaEmDinheiro(pedido, mesa); }

bool recusaDeOutraEstacao(const QString &m) {
    return m == QStringLiteral("MESA em fechamento em outra estação.") || m == QStringLiteral("O pedido da MESA já foi fechado.");
}

// Every table of the range, in the same order on both workstations.
void fecharTodas(const QString &ip, const std::vector<qint64> &pedidos) {
    prepararEstacao(ip);
    for (int i = 0; i < kMesas; ++i) {
        const QString r = fecharMesa(pedidos[i], kPrimeiraMesa + i);
        EXPECT_TRUE(r.isEmpty() || recusaDeOutraEstacao(r)) << i << ": " << r.toStdString();
    }
}

std::vector<qint64> pedidosDasMesas() {
    std::vector<qint64> p;
    for (int i = 0; i < kMesas; ++i) p.push_back(pedidoDaMesa(kPrimeiraMesa + i));
    return p;
}

QString valor(const QString &sql) { return Abrir_Consulta(sql)->Fields(0).AsString().trimmed(); }

void preencher() {
    Executar_Comando(QStringLiteral("insert into grupos (cd_grupo, grupo, destino_impressao) values (1, 'LANCHES', 'Lanche')"));
    Executar_Comando(QStringLiteral("insert into grupos (cd_grupo, grupo, destino_impressao) values (2, 'BEBIDAS', 'Bebidas')"));
    const char *produtos[][4] = {{"000010", "X-BURGER", "LANCHES", "1"}, {"000020", "SUCO", "BEBIDAS", "2"}};
    for (const auto &p : produtos)
        Executar_Comando(QStringLiteral("insert into produtos (cd_produto, codigo, nome, descricao, grupo, tipo, venda, estoque, "
                                        "cobrar_taxa_servico) values (?, ?, ?, ?, ?, 'Normal', 10, 1000, 1)"),
                         {QString::fromLatin1(p[3]).toInt(), QString::fromLatin1(p[0]), QString::fromLatin1(p[1]),
                          QString::fromLatin1(p[1]), QString::fromLatin1(p[2])});
}

// The tables of the range open with two items each.
void abrirMesas() {
    prepararEstacao(kIpA);
    for (int i = 0; i < kMesas; ++i) {
        ASSERT_TRUE(lancar(kPrimeiraMesa + i, "000010", "12,50").lancado);
        ASSERT_TRUE(lancar(kPrimeiraMesa + i, "000020", "7,00").lancado);
    }
}

[[maybe_unused]] const bool kFechaTodas = SegundaEstacao::Registrar("FechaAsMesmasMesas", [] { fecharTodas(kIpB, pedidosDasMesas()); });

TEST(FechamentoEstacoes, DuasEstacoesFechandoAsMesmasMesasCadaMesaFechaUmaVez) {
    BancoServidorTeste banco(QStringLiteral("fecham_mesas.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    preencher();
    ASSERT_NO_FATAL_FAILURE(abrirMesas());
    const std::vector<qint64> pedidos = pedidosDasMesas();
    SegundaEstacao outra(QStringLiteral("FechaAsMesmasMesas"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    fecharTodas(kIpA, pedidos);
    ASSERT_TRUE(outra.Terminar()) << outra.saida();

    const QString n = QString::number(kMesas);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from mesas where status = 'FECHADO'")), n);
    // Sold once, paid once, stock out once; the stored sub-total and charge are the items'.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from produtos_vendidos")), QString::number(2 * kMesas));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from recebimento")), n);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from mesas_recebimento")), n);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from mesas m where m.subtotal <> (select sum(d.total) from mesas_descricao d "
                                   "where d.cd_pedido = m.cd_pedido) or m.taxa <> (select sum(d.tx_servico) from mesas_descricao d "
                                   "where d.cd_pedido = m.cd_pedido) or m.total <> (select sum(r.valor) from recebimento r where "
                                   "r.cd_pedido = m.cd_pedido)")),
              QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select cast(estoque as integer) from produtos where codigo = '000010'")), QString::number(1000 - kMesas));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from mesas_descricao where pago = 0")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from FECHAMENTOS_EM_CURSO")), QStringLiteral("0"));
}

// ---- a launch while another workstation closes

[[maybe_unused]] const bool kSegura = SegundaEstacao::Registrar("SeguraOFechamento", [] {
    prepararEstacao(kIpB);
    const qint64 pedido = pedidoDaMesa(kPrimeiraMesa);
    // Claimed and paid, the operator still to confirm on the closing screen.
    ASSERT_EQ(Limpar_Tentativa_Fechamento(pedido), QString());
    const TPreparoFechamento p = Preparar_Fechamento_Mesa(pedido);
    TFechamentoMesa f;
    f.cd_pedido = pedido;
    f.linhas = {{QStringLiteral("CARTÃO"), p.conta.subtotal + p.conta.taxa, p.conta.subtotal + p.conta.taxa, QStringLiteral("VISA")}};
    f.conta = p.conta;
    ASSERT_EQ(Gravar_Fechamento_Mesa(f), QString());
    SegundaEstacao::Sinalizar(QStringLiteral("reservada"));
    ASSERT_TRUE(SegundaEstacao::Aguardar(QStringLiteral("continuar")));
    // Its own closing goes on as if nothing had happened.
    TFechamentoPedido fp{pedido, QStringLiteral("020"), p.conta.subtotal, p.conta.taxa, p.conta.subtotal + p.conta.taxa, {}, p.conta};
    ASSERT_EQ(Concluir_Pedido_Fechado(fp, {}), QString());
});

TEST(FechamentoEstacoes, LancamentoNaMesaEmFechamentoERecusadoEDepoisAbreOutraConta) {
    BancoServidorTeste banco(QStringLiteral("fecham_lanc.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    preencher();
    ASSERT_NO_FATAL_FAILURE(abrirMesas());
    const qint64 pedido = pedidoDaMesa(kPrimeiraMesa);
    SegundaEstacao outra(QStringLiteral("SeguraOFechamento"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    ASSERT_TRUE(outra.Esperar_Sinal(QStringLiteral("reservada"))) << outra.saida();

    prepararEstacao(kIpA);
    const TResultadoLancamento r = lancar(kPrimeiraMesa, "000020");
    EXPECT_FALSE(r.lancado);
    EXPECT_EQ(r.mensagem, QStringLiteral("Lançamento não permitido pois MESA encontra-se em fechamento em outra estação."));
    EXPECT_TRUE(r.aviso);
    // Nor a second closing, which leaves the first one's payments where they are.
    EXPECT_EQ(fecharMesa(pedido, kPrimeiraMesa), QStringLiteral("MESA em fechamento em outra estação."));
    TFechamentoMesa semClaim;
    semClaim.cd_pedido = pedido;
    semClaim.linhas = {{QStringLiteral("DINHEIRO"), Currency::fromUnits(5), Currency::fromUnits(5), QString()}};
    EXPECT_EQ(Gravar_Fechamento_Mesa(semClaim), QStringLiteral("MESA em fechamento em outra estação."));
    Desfazer_Fechamento_Recusado(pedido);
    // A live workstation's closing is not an abandoned one.
    EXPECT_EQ(Limpar_Fechamentos_Abandonados(), 0);
    EXPECT_EQ(valor(QStringLiteral("select list(trim(fpagto), ',') from recebimento where cd_pedido = %1").arg(pedido)), QStringLiteral("CARTÃO"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from mesas_recebimento where cd_pedido = %1").arg(pedido)), QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from mesas_descricao where cd_pedido = %1").arg(pedido)), QStringLiteral("2"));

    outra.Dar_Sinal(QStringLiteral("continuar"));
    ASSERT_TRUE(outra.Terminar()) << outra.saida();
    EXPECT_EQ(valor(QStringLiteral("select trim(status) || '|' || cast(subtotal as numeric(9,2)) from mesas where cd_pedido = %1").arg(pedido)),
              QStringLiteral("FECHADO|19.50"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from recebimento where cd_pedido = %1").arg(pedido)), QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from produtos_vendidos where cd_pedido = %1").arg(pedido)), QStringLiteral("2"));
    // A late closing of this workstation on the order the other one closed fails, and its undo
    // leaves the other closing's sales and receipts where they are.
    EXPECT_EQ(Gravar_Fechamento_Mesa(semClaim), QStringLiteral("O pedido da MESA já foi fechado."));
    Desfazer_Fechamento_Mesa(pedido, {});
    Desfazer_Fechamento_Recusado(pedido);
    for (const char *t : {"recebimento", "mesas_recebimento"})
        EXPECT_EQ(valor(QStringLiteral("select count(*) from %1 where cd_pedido = %2").arg(QLatin1String(t)).arg(pedido)), QStringLiteral("1"))
            << t;
    EXPECT_EQ(valor(QStringLiteral("select count(*) from produtos_vendidos where cd_pedido = %1").arg(pedido)), QStringLiteral("2"));
    // The table takes launches again, on a bill of its own.
    const TResultadoLancamento depois = lancar(kPrimeiraMesa, "000020");
    ASSERT_TRUE(depois.lancado) << depois.mensagem.toStdString();
    EXPECT_TRUE(depois.mesaAberta);
    EXPECT_NE(depois.cd_pedido, pedido);
}

// ---- a launch that lands after the screen read the bill

[[maybe_unused]] const bool kLancaNoMeio = SegundaEstacao::Registrar("LancaNoMeio", [] {
    prepararEstacao(kIpB);
    ASSERT_TRUE(SegundaEstacao::Aguardar(QStringLiteral("lancar")));
    const TResultadoLancamento r = lancar(kPrimeiraMesa, "000020", "7,00");
    ASSERT_TRUE(r.lancado) << r.mensagem.toStdString();
    SegundaEstacao::Sinalizar(QStringLiteral("lancado"));
});

TEST(FechamentoEstacoes, FechamentoDepoisDeUmLancamentoConcorrenteNaoGravaEMostraANovaConta) {
    BancoServidorTeste banco(QStringLiteral("fecham_conta.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    preencher();
    ASSERT_NO_FATAL_FAILURE(abrirMesas());
    const qint64 pedido = pedidoDaMesa(kPrimeiraMesa);
    SegundaEstacao outra(QStringLiteral("LancaNoMeio"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();

    // The bill as a screen read it, before the other workstation's launch.
    prepararEstacao(kIpA);
    const TPreparoFechamento antes = Preparar_Fechamento_Mesa(pedido);
    EXPECT_EQ(antes.conta.subtotal, Currency::fromUnits(19) + Currency::fromRaw(5000));
    outra.Dar_Sinal(QStringLiteral("lancar"));
    ASSERT_TRUE(outra.Esperar_Sinal(QStringLiteral("lancado"))) << outra.saida();
    ASSERT_TRUE(outra.Terminar()) << outra.saida();

    ASSERT_EQ(Limpar_Tentativa_Fechamento(pedido), QString());
    const Currency devido = antes.conta.subtotal + antes.conta.taxa;
    TFechamentoMesa f;
    f.cd_pedido = pedido;
    f.linhas = {{QStringLiteral("DINHEIRO"), devido, devido, QString()}};
    f.conta = antes.conta;
    const QString recusa = Gravar_Fechamento_Mesa(f);
    EXPECT_EQ(recusa, QStringLiteral("A conta da MESA mudou desde que foi lida. Nova conta:\nSubTotal R$ 26,50\nTaxa Serviço R$ 2,65\n"
                                     "VALOR TOTAL R$ 29,15\nFeche a conta de novo."));
    // Nothing written, the claim given back, the table open with every item unpaid.
    for (const char *t : {"mesas_recebimento", "recebimento", "produtos_vendidos", "FECHAMENTOS_EM_CURSO"})
        EXPECT_EQ(valor(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))), QStringLiteral("0")) << t;
    EXPECT_EQ(valor(QStringLiteral("select trim(status) from mesas where cd_pedido = %1").arg(pedido)), QStringLiteral("ABERTO"));

    // A final save that knows only the old sub-total is refused the same way.
    ASSERT_EQ(Limpar_Tentativa_Fechamento(pedido), QString());
    TFechamentoPedido velho{pedido, QStringLiteral("020"), antes.conta.subtotal, antes.conta.taxa, devido, {}, {}};
    EXPECT_TRUE(Concluir_Pedido_Fechado(velho, {}).startsWith(QStringLiteral("A conta da MESA mudou")));
    EXPECT_EQ(valor(QStringLiteral("select trim(status) from mesas where cd_pedido = %1").arg(pedido)), QStringLiteral("ABERTO"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from FECHAMENTOS_EM_CURSO")), QStringLiteral("0"));

    // Closed again on the new bill: every item charged.
    ASSERT_EQ(fecharMesa(pedido, kPrimeiraMesa), QString());
    EXPECT_EQ(valor(QStringLiteral("select cast(subtotal as numeric(9,2)) || '|' || cast(taxa as numeric(9,2)) || '|' || "
                                   "cast(total as numeric(9,2)) from mesas where cd_pedido = %1")
                        .arg(pedido)),
              QStringLiteral("26.50|2.65|29.15"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from mesas_descricao where cd_pedido = %1 and pago = 1").arg(pedido)), QStringLiteral("3"));
}

// ---- a workstation killed in the middle of its closings

[[maybe_unused]] const bool kMorre = SegundaEstacao::Registrar("MorreDepoisDePagar", [] {
    prepararEstacao(kIpB);
    for (int i = 0; i < 2; ++i) {
        const qint64 pedido = pedidoDaMesa(kPrimeiraMesa + i);
        ASSERT_EQ(Limpar_Tentativa_Fechamento(pedido), QString());
        const TPreparoFechamento p = Preparar_Fechamento_Mesa(pedido);
        TFechamentoMesa f;
        f.cd_pedido = pedido;
        f.linhas = {{QStringLiteral("DINHEIRO"), p.conta.subtotal + p.conta.taxa, Currency::fromUnits(50), QString()}};
        f.conta = p.conta;
        ASSERT_EQ(Gravar_Fechamento_Mesa(f), QString());
    }
    SegundaEstacao::Sinalizar(QStringLiteral("pagou"));
    // Killed here, before either final save.
    SegundaEstacao::Aguardar(QStringLiteral("nunca"));
});

const QString kNuvem = QStringLiteral("fechamento_estacoes_nuvem");

bool nuvem(const QString &sql) {
    QSqlQuery q(QSqlDatabase::database(kNuvem));
    const bool ok = q.exec(sql);
    EXPECT_TRUE(ok) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    return ok;
}

QString nuvemValor(const QString &sql) {
    QSqlQuery q(QSqlDatabase::database(kNuvem));
    if (!q.exec(sql) || !q.next()) return QStringLiteral("?");
    return q.value(0).toString();
}

TEST(FechamentoEstacoes, EstacaoMortaNoMeioDoFechamentoNaoDeixaPagamentosNaMesaAberta) {
    BancoServidorTeste banco(QStringLiteral("fecham_morta.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    preencher();
    ASSERT_NO_FATAL_FAILURE(abrirMesas());
    const qint64 primeira = pedidoDaMesa(kPrimeiraMesa);
    const qint64 segunda = pedidoDaMesa(kPrimeiraMesa + 1);
    SegundaEstacao outra(QStringLiteral("MorreDepoisDePagar"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    ASSERT_TRUE(outra.Esperar_Sinal(QStringLiteral("pagou"))) << outra.saida();
    prepararEstacao(kIpA);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from recebimento")), QStringLiteral("2"));
    EXPECT_EQ(Limpar_Tentativa_Fechamento(primeira), QStringLiteral("MESA em fechamento em outra estação."));
    outra.Matar();
    // The server lets the killed workstation's connection go: both claims are then abandoned.
    QDeadlineTimer prazo(kPrazoTeste);
    while (Reservas_Abandonadas().size() < 2 && !prazo.hasExpired()) QThread::msleep(20);
    ASSERT_EQ(Reservas_Abandonadas().size(), 2u);

    // The next closing of the first table takes the dead claim over and starts clean.
    ASSERT_EQ(fecharMesa(primeira, kPrimeiraMesa), QString());
    EXPECT_EQ(valor(QStringLiteral("select count(*) from recebimento where cd_pedido = %1").arg(primeira)), QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from mesas_recebimento where cd_pedido = %1").arg(primeira)), QStringLiteral("1"));

    // The cloud copy holds what the dead workstation had mirrored of the second table.
    MariaDBServidor &s = mariadbServidor();
    ASSERT_TRUE(s.iniciado()) << s.erro().toStdString();
    ASSERT_TRUE(s.conexao(kNuvem).isOpen());
    nuvem(QStringLiteral("DROP TABLE IF EXISTS recebimento"));
    nuvem(QStringLiteral("CREATE TABLE recebimento (MODULO varchar(255), CD_PEDIDO int, FPAGTO varchar(255), VALOR decimal(18,4), "
                         "CD_DESC int) ENGINE=InnoDB"));
    nuvem(QStringLiteral("INSERT INTO recebimento SELECT 'MESAS', %1, 'DINHEIRO', 22.45, 1").arg(segunda));
    nuvem(QStringLiteral("DROP TABLE IF EXISTS recebimento_mov"));
    nuvem(QStringLiteral("CREATE TABLE recebimento_mov (CD_PEDIDO int) ENGINE=InnoDB"));
    Modo_Nuvem().Conexao = kNuvem;
    Modo_Nuvem().Nivel_Estacao = 2;
    Modo_Nuvem().Nivel_Replicacao = 2;
    Modo_Nuvem().Conectado_Nuvem = true;

    // The start-up of any workstation clears the second one: open, its items kept, no payment.
    EXPECT_EQ(Limpar_Fechamentos_Abandonados(), 1);
    for (const char *t : {"recebimento", "mesas_recebimento"})
        EXPECT_EQ(valor(QStringLiteral("select count(*) from %1 where cd_pedido = %2").arg(QLatin1String(t)).arg(segunda)),
                  QStringLiteral("0"))
            << t;
    EXPECT_EQ(nuvemValor(QStringLiteral("SELECT COUNT(*) FROM recebimento WHERE CD_PEDIDO = %1").arg(segunda)), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select trim(status) from mesas where cd_pedido = %1").arg(segunda)), QStringLiteral("ABERTO"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from mesas_descricao where cd_pedido = %1").arg(segunda)), QStringLiteral("2"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from FECHAMENTOS_EM_CURSO")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from sql_pendente")), QStringLiteral("0"));
    // Nothing left to clear.
    EXPECT_EQ(Limpar_Fechamentos_Abandonados(), 0);
    Modo_Nuvem() = TModoNuvem{};
    QSqlDatabase::removeDatabase(kNuvem);
}

// ---- order pads

constexpr int kComandas = 8;

void lancarComandas() {
    prepararEstacao(kIpA);
    for (int c = 1; c <= kComandas; ++c)
        for (const char *codigo : {"000010", "000020"}) {
            TLancamentoComanda l;
            l.comanda = QString::number(c);
            l.codigo = QString::fromLatin1(codigo);
            l.quantidade = QStringLiteral("1");
            l.unitario = QStringLiteral("10,00");
            l.imprimir = false;
            ASSERT_TRUE(Lancar_Item_Comanda(l).lancado);
        }
}

TFechamentoBalcao fechamentoComanda(qint64 pedido) {
    TFechamentoBalcao f;
    f.cd_pedido = pedido;
    f.vendedor = QStringLiteral("LOJA");
    f.subtotal = f.total = Currency::fromUnits(20);
    f.linhas = {{QStringLiteral("DINHEIRO"), f.total, f.total, QString()}};
    return f;
}

void fecharComandas(const QString &ip) {
    prepararEstacao(ip);
    for (int c = 1; c <= kComandas; ++c) {
        const qint64 pedido = valor(QStringLiteral("select cd_pedido from comanda where numero = '%1'").arg(c, 3, 10, QLatin1Char('0'))).toLongLong();
        TFechamentoBalcao f = fechamentoComanda(pedido);
        // Asked for a document with the fiscal module off: none, and no receipt printed.
        f.emitir_documento = 1;
        const QString erro = Gravar_Fechamento_Comanda(f).erro;
        EXPECT_TRUE(erro.isEmpty() || erro == QStringLiteral("COMANDA em fechamento em outra estação.") ||
                    erro == QStringLiteral("A comanda já foi fechada."))
            << c << ": " << erro.toStdString();
    }
}

[[maybe_unused]] const bool kComandasB = SegundaEstacao::Registrar("FechaAsMesmasComandas", [] { fecharComandas(kIpB); });

TEST(FechamentoEstacoes, DuasEstacoesFechandoAsMesmasComandasCadaUmaFechaUmaVez) {
    BancoServidorTeste banco(QStringLiteral("fecham_comandas.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    preencher();
    ASSERT_NO_FATAL_FAILURE(lancarComandas());
    SegundaEstacao outra(QStringLiteral("FechaAsMesmasComandas"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    fecharComandas(kIpA);
    ASSERT_TRUE(outra.Terminar()) << outra.saida();
    const QString n = QString::number(kComandas);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from comanda where aberto = 0")), n);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from produtos_vendidos")), QString::number(2 * kComandas));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from comanda_recebimento")), n);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from recebimento")), n);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from FECHAMENTOS_EM_CURSO")), QStringLiteral("0"));
}

// ---- a workstation cut off from the network in the middle of its closings

// Short in the tests only: what is checked is that the claims lapse once the renewals stop, and
// only then.
constexpr int kPrazoCurtoMs = 4000;

qint64 pedidoDaComanda(int c) {
    return valor(QStringLiteral("select cd_pedido from comanda where numero = '%1'").arg(c, 3, 10, QLatin1Char('0'))).toLongLong();
}

// Claims the first table (with its payments written, as a closing screen waiting for its last
// key leaves it) and the first order pad (as a closing between its two units leaves it), keeps
// its message loop running, and once it is back tries the final saves.
[[maybe_unused]] const bool kSilencia = SegundaEstacao::Registrar("SilenciaNoMeioDoFechamento", [] {
    prepararEstacao(kIpB);
    Definir_Prazo_Reserva_Teste(kPrazoCurtoMs);
    const qint64 mesa = pedidoDaMesa(kPrimeiraMesa);
    ASSERT_EQ(Limpar_Tentativa_Fechamento(mesa), QString());
    const TPreparoFechamento p = Preparar_Fechamento_Mesa(mesa);
    TFechamentoMesa f;
    f.cd_pedido = mesa;
    f.linhas = {{QStringLiteral("DINHEIRO"), p.conta.subtotal + p.conta.taxa, p.conta.subtotal + p.conta.taxa, QString()}};
    f.conta = p.conta;
    ASSERT_EQ(Gravar_Fechamento_Mesa(f), QString());
    ASSERT_EQ(Reservar_Fechamento(Modulo_Fechamento::Comanda, pedidoDaComanda(1)), TEstadoReserva::Livre);
    SegundaEstacao::Sinalizar(QStringLiteral("reservou"));
    // The relay freezes and lets go meanwhile; a renewal sent into the silence waits for it.
    ASSERT_TRUE(SegundaEstacao::Aguardar(QStringLiteral("voltou"), true));
    const TFechamentoPedido fp{mesa, QStringLiteral("%1").arg(kPrimeiraMesa, 3, 10, QLatin1Char('0')), p.conta.subtotal, p.conta.taxa,
                               p.conta.subtotal + p.conta.taxa, {}, p.conta};
    EXPECT_EQ(Concluir_Pedido_Fechado(fp, {}), Mensagem_Reserva_Perdida(Modulo_Fechamento::Mesa));
    // The closing starts again from the table: a new claim of its own, taken by this workstation.
    EXPECT_EQ(Limpar_Tentativa_Fechamento(mesa), QString());
    Desfazer_Fechamento_Recusado(mesa);
    SegundaEstacao::Sinalizar(QStringLiteral("recusado"));
});

TEST(FechamentoEstacoes, EstacaoSemRedeSoSeguraAsReservasPeloPrazoEVoltandoNaoGravaOFechamento) {
    BancoServidorTeste banco(QStringLiteral("fecham_silencio.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    preencher();
    ASSERT_NO_FATAL_FAILURE(abrirMesas());
    ASSERT_NO_FATAL_FAILURE(lancarComandas());
    Definir_Prazo_Reserva_Teste(kPrazoCurtoMs);
    const qint64 mesa = pedidoDaMesa(kPrimeiraMesa);
    const qint64 comanda = pedidoDaComanda(1);
    ReleTcpTeste rele(banco.servidor().porta());
    SegundaEstacao outra(QStringLiteral("SilenciaNoMeioDoFechamento"), banco);
    outra.Conectar_Pela_Porta(rele.porta());
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    ASSERT_TRUE(outra.Esperar_Sinal(QStringLiteral("reservou"))) << outra.saida();
    prepararEstacao(kIpA);

    // Renewed, the claims outlive the lease: the table and the pad stay the other workstation's.
    const QDateTime alemDoPrazo =
        Abrir_Consulta(QStringLiteral("select dateadd(%1 millisecond to current_timestamp) from rdb$database").arg(kPrazoCurtoMs))
            ->Fields(0)
            .AsDateTime();
    const auto renovada = [&] {
        return Abrir_Consulta(QStringLiteral("select count(*) from RENOVACOES_FECHAMENTO where RENOVACAO > ?"), {alemDoPrazo})
                   ->Fields(0)
                   .AsInteger() == 1;
    };
    QDeadlineTimer prazo(kPrazoTeste);
    while (!renovada() && !prazo.hasExpired()) QThread::msleep(50);
    ASSERT_TRUE(renovada());
    EXPECT_EQ(Limpar_Tentativa_Fechamento(mesa), QStringLiteral("MESA em fechamento em outra estação."));
    const TResultadoLancamento l = lancar(kPrimeiraMesa, "000020");
    EXPECT_FALSE(l.lancado);
    EXPECT_EQ(l.mensagem, QStringLiteral("Lançamento não permitido pois MESA encontra-se em fechamento em outra estação."));
    EXPECT_EQ(Gravar_Fechamento_Comanda(fechamentoComanda(comanda)).erro, QStringLiteral("COMANDA em fechamento em outra estação."));

    // The network goes silent; its connection stays on the server, its claims lapse.
    rele.congelar();
    prazo = QDeadlineTimer(kPrazoTeste);
    while (Reservas_Abandonadas().size() < 2 && !prazo.hasExpired()) QThread::msleep(50);
    ASSERT_EQ(Reservas_Abandonadas().size(), 2u);
    EXPECT_NE(valor(QStringLiteral("select count(*) from mon$attachments a join FECHAMENTOS_EM_CURSO r on "
                                   "r.CONEXAO = a.mon$attachment_id")),
              QStringLiteral("0"));
    // A launch on the pad goes through, and the pad closes here with it; the table's closing is
    // taken over, what the silent one paid removed, and then given up: the table open with the
    // bill the silent one read, nobody closing it.
    TLancamentoComanda lc;
    lc.comanda = QStringLiteral("1");
    lc.codigo = QStringLiteral("000020");
    lc.quantidade = QStringLiteral("1");
    lc.unitario = QStringLiteral("10,00");
    lc.imprimir = false;
    const TResultadoComanda rc = Lancar_Item_Comanda(lc);
    EXPECT_TRUE(rc.lancado) << rc.mensagem.toStdString();
    TFechamentoBalcao fc = fechamentoComanda(comanda);
    fc.subtotal = fc.total = Currency::fromUnits(30);
    fc.linhas = {{QStringLiteral("DINHEIRO"), fc.total, fc.total, QString()}};
    EXPECT_EQ(Gravar_Fechamento_Comanda(fc).erro, QString());
    ASSERT_EQ(Limpar_Tentativa_Fechamento(mesa), QString());
    for (const char *t : {"recebimento", "mesas_recebimento"})
        EXPECT_EQ(valor(QStringLiteral("select count(*) from %1 where cd_pedido = %2").arg(QLatin1String(t)).arg(mesa)),
                  QStringLiteral("0"))
            << t;
    Desfazer_Fechamento_Recusado(mesa);
    EXPECT_EQ(Estado_Reserva(Modulo_Fechamento::Mesa, mesa), TEstadoReserva::Livre);

    // Back on the network: its final save is refused and writes nothing.
    rele.soltar();
    outra.Dar_Sinal(QStringLiteral("voltou"));
    ASSERT_TRUE(outra.Esperar_Sinal(QStringLiteral("recusado"))) << outra.saida();
    ASSERT_TRUE(outra.Terminar()) << outra.saida();
    EXPECT_EQ(valor(QStringLiteral("select trim(status) from mesas where cd_pedido = %1").arg(mesa)), QStringLiteral("ABERTO"));
    for (const char *t : {"recebimento", "mesas_recebimento", "produtos_vendidos"})
        EXPECT_EQ(valor(QStringLiteral("select count(*) from %1 where cd_pedido = %2").arg(QLatin1String(t)).arg(mesa)),
                  QStringLiteral("0"))
            << t;
    EXPECT_EQ(valor(QStringLiteral("select count(*) from FECHAMENTOS_EM_CURSO")), QStringLiteral("0"));
    // The table closes here once, with its two items.
    EXPECT_EQ(fecharMesa(mesa, kPrimeiraMesa), QString());
    EXPECT_EQ(valor(QStringLiteral("select count(*) from produtos_vendidos where cd_pedido = %1").arg(mesa)), QStringLiteral("2"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from mesas_recebimento where cd_pedido = %1").arg(mesa)), QStringLiteral("1"));
    Definir_Prazo_Reserva_Teste(0);
}

} // namespace
