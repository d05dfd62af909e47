// Two workstations as two program processes on one Firebird server: both opening the same free
// tables at once end with one open order per table; launching on one table at once, each
// workstation's kitchen print carries only its own batch, and the next batch only what followed.

#include "../printing/tickets_dados.h"
#include "sales/lancamento_mesa.h"
#include "sales/salao.h"
#include "shell/banco/dm2.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "support/firebird_servidor.h"
#include "support/segunda_estacao.h"

#include <gtest/gtest.h>

namespace {

// Makes two processes launch items at the same time on one Firebird database, then checks the rows
// and kitchen tickets they produce. The test process plays kIpA, while SegundaEstacao starts a
// second process that plays kIpB by running a role registered under a name. Each test seeds the
// products before starting the other station, releases it with Largar, does its own half and waits
// for Terminar before querying, because the rows are final only when both have finished.
constexpr int kPrimeiraMesa = 50;
constexpr int kMesas = 40;
// Lies outside the range 50 to 89 used by the opening test.
constexpr int kMesaComum = 120;

// Program globals belong to a process, so each station must set its own address, business date and
// operator before launching.
void prepararEstacao(const QString &ip) {
    Variaveis().principal.IP_Estacao = ip;
    Variaveis().movimento.Data_Movimento = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
    Operador().Usuario_Nome = QStringLiteral("CAIXA");
    // One port for each of the three print destinations that preencher gives its groups.
    const char *chaves[][2] = {{"porta_imp_bebidas", "bar"}, {"porta_imp_lanche", "lanches"}, {"porta_imp_cozinha", "cozinha"}};
    for (const auto &c : chaves)
        Ini_Configuracoes().WriteString(QStringLiteral("velkarofood"), QString::fromLatin1(c[0]), QString::fromLatin1(c[1]));
}

// Launches one unit and returns the result unchecked, so callers can assert on it and keep the
// order number. Quantity and price are passed as text, with a decimal comma.
TResultadoLancamento lancar(int mesa, const char *codigo) {
    TLancamentoMesa l;
    l.mesa = QString::number(mesa);
    l.codigo = QString::fromLatin1(codigo);
    l.quantidade = QStringLiteral("1");
    l.unitario = QStringLiteral("10,00");
    l.garcom = QStringLiteral("JOAO");
    return Lancar_Item_Mesa(l);
}

// Every table of the range, in order: the other workstation does the same at the same time.
void abrirMesas(const QString &ip, const char *codigo) {
    prepararEstacao(ip);
    // Both stations walk tables 50 to 89 in the same ascending order, which keeps them competing
    // for the same free table.
    for (int m = kPrimeiraMesa; m < kPrimeiraMesa + kMesas; ++m) {
        const TResultadoLancamento r = lancar(m, codigo);
        // A fatal assertion leaves only this function, not the test that called it, so the test
        // still goes on to wait for the other station.
        ASSERT_TRUE(r.lancado) << m << ": " << r.mensagem.toStdString();
    }
}

// Two batches on the common table; each print must hold this workstation's items only.
void doisLotes(const QString &ip, const char *primeiro, const char *segundo, const char *terceiro, const char *alheio) {
    prepararEstacao(ip);
    // The order number from this first launch serves both prints below, since later launches join
    // the same order.
    const TResultadoLancamento r = lancar(kMesaComum, primeiro);
    ASSERT_TRUE(r.lancado) << r.mensagem.toStdString();
    ASSERT_TRUE(lancar(kMesaComum, segundo).lancado);
    VariaveisTicket v;
    v.IP_Estacao = ip;
    // Joins the lines of all recorded tickets, so one search covers them whichever ticket an item
    // landed on.
    const auto nomes = [](const SaidaTicketsTeste &s) {
        QStringList t;
        for (const TicketGravado &k : s.tickets) t << k.linhas;
        return t.join(QLatin1Char('\n'));
    };
    {
        // Each print has its own recorder in its own scope, so the second check cannot see tickets
        // of the first.
        SaidaTicketsTeste saida;
        ASSERT_TRUE(Imprimir_Ultimos_Mesa(r.cd_pedido, v).ok());
        const QString texto = nomes(saida);
        // Wrapping one side in QByteArray compares the text; two plain char pointers would compare
        // addresses. Code 10 expects X-BURGER, and the other station's 20 expects SUCO, the start
        // of its product's name.
        EXPECT_TRUE(texto.contains(QLatin1String(primeiro == QByteArray("10") ? "X-BURGER" : "SUCO"))) << texto.toStdString();
        EXPECT_FALSE(texto.contains(QLatin1String(alheio))) << texto.toStdString();
    }
    // Launched after the first print, so it alone forms the second batch. Both stations use
    // product 40 here.
    ASSERT_TRUE(lancar(kMesaComum, terceiro).lancado);
    {
        SaidaTicketsTeste saida;
        ASSERT_TRUE(Imprimir_Ultimos_Mesa(r.cd_pedido, v).ok());
        // One item has one destination, hence one ticket; a repeat of the first batch would go to
        // another destination. Stopping here also protects the index below.
        ASSERT_EQ(saida.tickets.size(), 1u);
        EXPECT_FALSE(saida.tickets[0].lista(QLatin1String(alheio)));
    }
}

// The variable exists so that its initialiser registers the role before main runs. The name must
// match the one the test gives to SegundaEstacao.
[[maybe_unused]] const bool kAbre = SegundaEstacao::Registrar("AbreMesasLivres", [] { abrirMesas(kIpB, "20"); });
// The last argument is the first product of the kIpA station, which must not appear on this
// station's tickets.
[[maybe_unused]] const bool kLotes = SegundaEstacao::Registrar("LotesDaMesmaMesa", [] {
    doisLotes(kIpB, "20", "21", "40", "X-BURGER");
});

// Called by the test process alone, before the second starts; running it in both would insert the
// same keys twice.
void preencher() {
    Executar_Comando(QStringLiteral("insert into grupos (cd_grupo, grupo, destino_impressao) values (1, 'LANCHES', 'Lanche')"));
    Executar_Comando(QStringLiteral("insert into grupos (cd_grupo, grupo, destino_impressao) values (2, 'BEBIDAS', 'Bebidas')"));
    Executar_Comando(QStringLiteral("insert into grupos (cd_grupo, grupo, destino_impressao) values (3, 'COZINHA', 'Cozinha')"));
    // Columns are code, name, group and key; the name also fills the description.
    const char *produtos[][4] = {{"10", "X-BURGER", "LANCHES", "1"},  {"11", "X-SALADA", "LANCHES", "2"},
                                 {"20", "SUCO DE LARANJA", "BEBIDAS", "3"}, {"21", "REFRIGERANTE LATA", "BEBIDAS", "4"},
                                 {"40", "FILE A PARMEGIANA", "COZINHA", "5"}};
    for (const auto &p : produtos)
        Executar_Comando(QStringLiteral("insert into produtos (cd_produto, codigo, nome, descricao, grupo, tipo, venda, cobrar_taxa_servico) "
                                        "values (?, ?, ?, ?, ?, 'Normal', 10, 1)"),
                         {QString::fromLatin1(p[3]).toInt(), QString::fromLatin1(p[0]), QString::fromLatin1(p[1]),
                          QString::fromLatin1(p[1]), QString::fromLatin1(p[2])});
    // The waiter's short name matches the one lancar sends.
    Executar_Comando(QStringLiteral("insert into funcionarios (cd_funcionario, codigo, reduzido, senha, funcao) "
                                    "values (1, '000007', 'JOAO', '4321', 'GARCOM')"));
}

// Returns the first field of the first row as trimmed text, which is why counts are compared with
// strings. It suits queries that yield a row, such as the aggregates used here.
QString valor(const QString &sql) { return Abrir_Consulta(sql)->Fields(0).AsString().trimmed(); }

TEST(SalaoEstacoes, DuasEstacoesAbrindoAMesmaMesaLivreFicamComUmPedido) {
    BancoServidorTeste banco(QStringLiteral("mesas_livres.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    preencher();
    SegundaEstacao outra(QStringLiteral("AbreMesasLivres"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    // Released just before this process starts its own loop, so the two overlap.
    outra.Largar();
    abrirMesas(kIpA, "10");
    ASSERT_TRUE(outra.Terminar()) << outra.saida();
    // The total alone could hide one table missing and another doubled, so the next check looks
    // for repeated tables.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from mesas")), QString::number(kMesas));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from (select mesa from mesas group by mesa having count(*) > 1)")), QStringLiteral("0"));
    // Every table holds both workstations' items under its one order.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from mesas m where (select count(*) from mesas_descricao d where "
                                   "d.cd_pedido = m.cd_pedido) = 2")),
              QString::number(kMesas));
    // Two distinct addresses show that both stations' items were stored under their own origin.
    EXPECT_EQ(valor(QStringLiteral("select count(distinct ip) from mesas_descricao")), QStringLiteral("2"));
}

TEST(SalaoEstacoes, CadaEstacaoImprimeSoOSeuLote) {
    BancoServidorTeste banco(QStringLiteral("mesas_lotes.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    preencher();
    SegundaEstacao outra(QStringLiteral("LotesDaMesmaMesa"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    doisLotes(kIpA, "10", "11", "40", "SUCO");
    ASSERT_TRUE(outra.Terminar()) << outra.saida();
    // Six launches from two stations still leave a single order for the common table.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from mesas")), QStringLiteral("1"));
    // Each workstation: its first batch older (2), its last batch printed (1).
    EXPECT_EQ(valor(QStringLiteral("select list(trim(ip) || ':' || trim(codigo) || ':' || impressao, ',') from "
                                   "(select * from mesas_descricao order by ip, codigo)")),
              QStringLiteral("192.168.0.11:10:2,192.168.0.11:11:2,192.168.0.11:40:1,"
                             "192.168.0.12:20:2,192.168.0.12:21:2,192.168.0.12:40:1"));
}

} // namespace
