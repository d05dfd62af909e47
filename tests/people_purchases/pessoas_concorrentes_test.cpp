// Two workstations on one Firebird server saving new customers and suppliers at the same moment:
// every record gets a key of its own and none is written over.
#include "people_purchases/entrada_estoque.h"
#include "people_purchases/pessoas.h"
#include "shell/registro/estoque.h"
#include "shell/banco/dm2.h"
#include "shell/banco/esquema_upgrade.h"
#include "shell/banco/modo_nuvem.h"
#include "support/base/prazo_teste.h"
#include "support/firebird_servidor.h"
#include "support/linhas_endereco_teste.h"
#include "support/segunda_estacao.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace {

constexpr int kRegistros = 40;

// The first value of a statement's first row, as text.
QString valorDe(BancoServidorTeste &banco, const QString &sql) {
    auto q = banco.dm().Nova_Consulta();
    q->SetSQL(sql);
    q->Open();
    return q->Fields(0).AsString().trimmed();
}

void gravarMuitos(const QString &prefixo) {
    for (int i = 0; i < kRegistros; ++i) {
        TCliente c;
        c.codigo = Proximo_Codigo_Cliente();
        c.nome = QStringLiteral("%1 CLIENTE %2").arg(prefixo).arg(i);
        c.endereco = QStringLiteral("RUA %1").arg(i);
        ASSERT_TRUE(Gravar_Cliente(c, QDate::currentDate())) << i;
        TFornecedor f;
        f.codigo = Codigo_Seis(Proximo_Codigo_Fornecedor());
        f.nome = QStringLiteral("%1 FORNECEDOR %2").arg(prefixo).arg(i);
        ASSERT_TRUE(Gravar_Fornecedor(f)) << i;
    }
}

// The customers both workstations change: even ones by address, every third by name as well.
constexpr int kClientesMudados = 12;

// What one save writes into a customer's register: round `v` of workstation `quem` on the i-th
// customer. A register holding the address of one save and the name of another was torn.
struct TMudanca {
    QString endereco, bairro, nome;
    bool operator==(const TMudanca &) const = default;
};
TMudanca mudanca(const QString &quem, int v, int i) {
    return {QStringLiteral("RUA %1 %2").arg(quem).arg(v), QStringLiteral("BAIRRO %1").arg(i),
            i % 3 == 0 ? QStringLiteral("CLIENTE %1 DE %2 %3").arg(i).arg(quem).arg(v) : QStringLiteral("CLIENTE %1").arg(i)};
}
std::string texto(const TMudanca &m) { return (m.endereco + QLatin1Char('/') + m.bairro + QLatin1Char('/') + m.nome).toStdString(); }

// Per customer, the last save of a workstation that reported success.
using TUltimas = std::map<int, TMudanca>;

// Each save that went through is told to `gravou` (customer, round), in the order they were made.
void mudarClientes(const QString &quem, int voltas, const std::function<void(int, int)> &gravou = {}) {
    for (int v = 0; v < voltas; ++v)
        for (int i = 0; i < kClientesMudados; ++i) {
            std::optional<TCliente> c = Ler_Cliente(QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0')));
            if (!c) continue;
            const TMudanca m = mudanca(quem, v, i);
            c->endereco = m.endereco;
            c->bairro = m.bairro;
            c->nome = m.nome;
            // A save the other workstation's holds refuse is simply not made.
            if (Gravar_Cliente(*c, QDate::currentDate()) && gravou) gravou(i, v);
        }
}

TUltimas mudarClientesAnotando(const QString &quem, int voltas) {
    TUltimas u;
    mudarClientes(quem, voltas, [&](int i, int v) { u[i] = mudanca(quem, v, i); });
    return u;
}

// The other workstation tells each save that went through on its output, one line each.
constexpr const char *kGravou = "gravou|";
[[maybe_unused]] const bool kMudaClientes = SegundaEstacao::Registrar("MudaClientes", [] {
    mudarClientes(QStringLiteral("B"), 4, [](int i, int v) {
        std::printf("%s%d|%d\n", kGravou, i, v);
        std::fflush(stdout);
    });
});
TUltimas ultimasDaSaida(const std::string &saida, const QString &quem) {
    TUltimas u;
    for (const QString &l : QString::fromStdString(saida).split(QLatin1Char('\n'))) {
        const qsizetype k = l.indexOf(QLatin1String(kGravou));
        if (k < 0) continue;
        const QStringList p = l.mid(k + static_cast<qsizetype>(std::strlen(kGravou))).trimmed().split(QLatin1Char('|'));
        if (p.size() == 2) u[p.at(0).toInt()] = mudanca(quem, p.at(1).toInt(), p.at(0).toInt());
    }
    return u;
}
[[maybe_unused]] const bool kMudaSemFim = SegundaEstacao::Registrar("MudaClientesSemFim", [] {
    SegundaEstacao::Sinalizar(QStringLiteral("mudando"));
    bool primeira = true;
    mudarClientes(QStringLiteral("C"), 1000000, [&primeira](int, int) {
        if (primeira) SegundaEstacao::Sinalizar(QStringLiteral("gravou"));
        primeira = false;
    });
});

[[maybe_unused]] const bool kRegistrado =
    SegundaEstacao::Registrar("GravaPessoas", [] { gravarMuitos(QStringLiteral("ESTACAO B")); });
// The other workstation sells 3 of the product while the entry is on this one's screen.
[[maybe_unused]] const bool kVenda = SegundaEstacao::Registrar("VendeQueijo", [] { Estoque_Saida(QStringLiteral("000010"), QStringLiteral("3")); });

} // namespace

TEST(PessoasConcorrentes, DuasEstacoesGravandoClientesEFornecedoresNovosGuardamTodos) {
    BancoServidorTeste banco(QStringLiteral("pessoas.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    const auto valor = [&](const QString &sql) { return valorDe(banco, sql); };
    SegundaEstacao outra(QStringLiteral("GravaPessoas"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    gravarMuitos(QStringLiteral("ESTACAO A"));
    ASSERT_TRUE(outra.Terminar()) << outra.saida();

    for (const auto &[tabela, chave] : {std::pair{"clientes", "cd_cliente"}, std::pair{"fornecedor", "cd_fornecedor"}}) {
        EXPECT_EQ(valor(QStringLiteral("select count(*) from %1").arg(QLatin1String(tabela))), QString::number(2 * kRegistros)) << tabela;
        EXPECT_EQ(valor(QStringLiteral("select count(distinct %1) from %2").arg(QLatin1String(chave), QLatin1String(tabela))),
                  QString::number(2 * kRegistros))
            << tabela;
    }
    // Each customer has its own principal address row.
    EXPECT_EQ(valor(QStringLiteral("select count(distinct cd_cliente) from clientes_enderecos where principal = 1")),
              QString::number(2 * kRegistros));
    EXPECT_EQ(valor(QStringLiteral("select count(distinct cd_desc) from clientes_enderecos")), QString::number(2 * kRegistros));
}

TEST(PessoasConcorrentes, EntradaSomaAoEstoqueSemApagarAVendaDeOutraEstacao) {
    BancoServidorTeste banco(QStringLiteral("entrada.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    auto q = banco.dm().Nova_Consulta();
    q->SetSQL(QStringLiteral("insert into produtos (codigo, cd_produto, nome, estoque, custo, tipo) values ('000010', 10, 'QUEIJO', 10, 2, 'Produto')"));
    q->ExecSQL();
    // The entry is typed with the stock read as 10.
    const auto p = Produto_Entrada(QStringLiteral("10"));
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->estoque, Currency::fromUnits(10));
    TLinhaEntrada l;
    l.codigo = p->codigo;
    l.descricao = p->nome;
    l.quant = Currency::fromUnits(2);
    l.quant_embalagem = Currency::fromUnits(12);
    l.unitario = Currency::fromCents(150);
    l.custo_medio = *Custo_Medio(p->estoque, p->custo, l.quant_total(), l.unitario);
    SegundaEstacao outra(QStringLiteral("VendeQueijo"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    ASSERT_TRUE(outra.Terminar()) << outra.saida();
    ASSERT_GT(Gravar_Entrada({l}, true), 0);
    q->SetSQL(QStringLiteral("select cast(estoque as numeric(18,4)) || '|' || cast(custo as numeric(18,2)) from produtos where codigo = '000010'"));
    q->Open();
    // 10 - 3 sold + 24 received; the average of the stock the save found (7 at 2,00 and 24 at
    // 1,50), not of the 10 the screen read.
    EXPECT_EQ(q->Fields(0).AsString(), QStringLiteral("31.0000|1.61"));
}

// The customers' narrow copy (what the search and the printed list read) follows the register
// while two workstations change the same customers' names and addresses at once, and when one of
// them is killed in the middle of its saves: one copy per customer, of its values, in the order
// the customers were registered in.
TEST(PessoasConcorrentes, CopiaDosClientesSegueOCadastroComDuasEstacoesMudandoOsMesmos) {
    BancoServidorTeste banco(QStringLiteral("copia_clientes.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    const auto valor = [&](const QString &sql) { return valorDe(banco, sql); };
    for (int i = 0; i < kClientesMudados; ++i) {
        TCliente c;
        c.codigo = Proximo_Codigo_Cliente();
        c.nome = QStringLiteral("CLIENTE %1").arg(i);
        c.telefone = QStringLiteral("1930%1").arg(i, 4, 10, QLatin1Char('0'));
        ASSERT_TRUE(Gravar_Cliente(c, QDate::currentDate())) << i;
    }
    const auto linha = [](const QString &n, const QString &l, const QString &aparar) {
        QStringList partes = {QStringLiteral("coalesce(%1cd_cliente, 0)").arg(n)};
        for (const char *c : {"codigo"}) partes << QStringLiteral("coalesce(%2(%1%3), '-')").arg(n, aparar, QLatin1String(c));
        for (const char *c : {"nome", "telefone", "endereco", "numero", "bairro", "cidade", "uf"})
            partes << QStringLiteral("coalesce(%2(%1%3), '-')").arg(l, aparar, QLatin1String(c));
        return partes.join(QStringLiteral(" || ';' || "));
    };
    const auto emDia = [&](const char *fase) {
        EXPECT_EQ(valor(QStringLiteral("select list(x, '|') from (select %1 as x from clientes_lista l join clientes_nomes n "
                                       "on n.id = l.id order by l.ordem)")
                            .arg(linha(QStringLiteral("n."), QStringLiteral("l."), QString()))),
                  valor(QStringLiteral("select list(x, '|') from (select %1 as x from clientes order by rdb$db_key)")
                            .arg(linha(QString(), QString(), QStringLiteral("trim")))))
            << fase;
        EXPECT_EQ(Linhas_Endereco_Lista(&banco.dm()), Linhas_Endereco_Cadastro(&banco.dm())) << fase;
        EXPECT_EQ(valor(QStringLiteral("select (select count(*) from clientes_nomes_sufixos s where not exists (select 1 from "
                                       "clientes_nomes n where n.id = s.id)) + (select count(*) from clientes_nomes n where not "
                                       "exists (select 1 from clientes_lista l where l.id = n.id)) from rdb$database")),
                  QStringLiteral("0"))
            << fase;
    };

    // What every order of the two workstations' saves leaves in a customer's register: the last
    // save of one of them that reported success (whichever went last), or, when neither's went
    // through, what it held before. Never a save that was not reported, nor half of one.
    const auto registro = [&](int i) {
        const std::optional<TCliente> c = Ler_Cliente(QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0')));
        return c ? TMudanca{c->endereco.trimmed(), c->bairro.trimmed(), c->nome.trimmed()} : TMudanca{};
    };
    const auto ultimaDeUma = [&](const char *fase, const std::vector<TMudanca> &antes, const std::vector<const TUltimas *> &estacoes,
                                 const std::function<bool(int, const TMudanca &)> &outraAceita = {}) {
        for (int i = 0; i < kClientesMudados; ++i) {
            std::vector<TMudanca> podem;
            for (const TUltimas *u : estacoes)
                if (u->count(i)) podem.push_back(u->at(i));
            if (podem.empty()) podem.push_back(antes.at(static_cast<size_t>(i)));
            const TMudanca r = registro(i);
            const bool uma = std::find(podem.begin(), podem.end(), r) != podem.end() || (outraAceita && outraAceita(i, r));
            std::string esperadas;
            for (const TMudanca &m : podem) esperadas += " " + texto(m);
            EXPECT_TRUE(uma) << fase << ": cliente " << i << " tem " << texto(r) << ", esperado um de" << esperadas;
        }
    };
    const auto registros = [&] {
        std::vector<TMudanca> l;
        for (int i = 0; i < kClientesMudados; ++i) l.push_back(registro(i));
        return l;
    };

    std::vector<TMudanca> antes = registros();
    SegundaEstacao outra(QStringLiteral("MudaClientes"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    const TUltimas minhas = mudarClientesAnotando(QStringLiteral("A"), 4);
    ASSERT_TRUE(outra.Terminar()) << outra.saida();
    const TUltimas dela = ultimasDaSaida(outra.saida(), QStringLiteral("B"));
    emDia("duas estações");
    ultimaDeUma("duas estações", antes, {&minhas, &dela});

    antes = registros();
    SegundaEstacao morta(QStringLiteral("MudaClientesSemFim"), banco);
    ASSERT_TRUE(morta.Iniciar()) << morta.saida();
    morta.Largar();
    ASSERT_TRUE(morta.Esperar_Sinal(QStringLiteral("mudando")));
    // Both busy until one of its saves went through, then it is killed inside one of the next.
    TUltimas minhasAteAMorte;
    QElapsedTimer espera;
    espera.start();
    do {
        for (const auto &[i, m] : mudarClientesAnotando(QStringLiteral("A"), 1)) minhasAteAMorte[i] = m;
    } while (!morta.Tem_Sinal(QStringLiteral("gravou")) && espera.elapsed() < kPrazoTeste);
    ASSERT_TRUE(morta.Tem_Sinal(QStringLiteral("gravou"))) << morta.saida();
    morta.Matar();
    emDia("uma estação morta no meio");
    // The killed one's saves are not all told (its last may have committed before its death): any
    // whole save of its own may be the last.
    ultimaDeUma("uma estação morta no meio", antes, {&minhasAteAMorte}, [](int i, const TMudanca &r) {
        return r.endereco.startsWith(QLatin1String("RUA C ")) && r == mudanca(QStringLiteral("C"), r.endereco.mid(6).toInt(), i);
    });

    // Alone again: nothing holds the customers, every save goes through and is there.
    antes = registros();
    const TUltimas sozinha = mudarClientesAnotando(QStringLiteral("D"), 1);
    EXPECT_EQ(sozinha.size(), static_cast<size_t>(kClientesMudados));
    ultimaDeUma("depois", antes, {&sozinha});
    emDia("depois");

    // The start's fill of the trade names on this workstation, over and over, while the other
    // changes the same customers and is killed in the middle of a save: each customer keeps one
    // copy, with its trade name, and the other's whole saves. A fill that met the other's holds
    // may fail; the next one, alone, fills every customer.
    // Customers, copies, and customers with exactly one copy of their values and list row, and
    // rows of text positions without their copy. (The imported customers take free places among
    // the register's rows, not at the end of the list: the order is left out here.)
    const auto fantasiasEmDia = [&](const char *fase) {
        const QString n = valor(QStringLiteral("select count(*) from clientes"));
        EXPECT_EQ(valor(QStringLiteral(
                      "select (select count(*) from clientes_nomes) || '|' || (select count(*) from clientes c where (select "
                      "count(*) from clientes_nomes n join clientes_lista l on l.id = n.id where n.cd_cliente = c.cd_cliente and "
                      "n.codigo is not distinct from trim(c.codigo) and n.nome is not distinct from trim(trailing from c.nome) and "
                      "n.fantasia is not distinct from trim(trailing from c.fantasia) and n.fantasia_maiusc is not distinct from "
                      "upper(trim(trailing from c.fantasia)) and n.telefone is not distinct from trim(c.telefone) and l.endereco "
                      "is not distinct from trim(c.endereco) and l.bairro is not distinct from trim(c.bairro)) = 1) || '|' || "
                      "(select count(*) from clientes_nomes_sufixos s where not exists (select 1 from clientes_nomes n where n.id = "
                      "s.id)) from rdb$database")),
                  n + QLatin1Char('|') + n + QStringLiteral("|0"))
            << fase;
    };
    banco.executar(QStringLiteral("insert into clientes (cd_cliente, codigo, nome, telefone) with recursive a as (select 1000 as n "
                                  "from rdb$database union all select n + 1 from a where n < 1299) select n, lpad(cast(n as "
                                  "varchar(6)), 6, '0'), 'Cliente Importado ' || n, '1931' || n from a"));
    banco.executar(QStringLiteral("update clientes set fantasia = null"));
    antes = registros();
    SegundaEstacao durante(QStringLiteral("MudaClientesSemFim"), banco);
    ASSERT_TRUE(durante.Iniciar()) << durante.saida();
    durante.Largar();
    ASSERT_TRUE(durante.Esperar_Sinal(QStringLiteral("mudando")));
    QStringList falhasDuranteAs;
    int preenchimentos = 0;
    espera.restart();
    while ((preenchimentos < 3 || !durante.Tem_Sinal(QStringLiteral("gravou"))) && espera.elapsed() < kPrazoTeste) {
        Preencher_Fantasia_Clientes(banco.dm(), &falhasDuranteAs);
        ++preenchimentos;
        banco.executar(QStringLiteral("update clientes set fantasia = null where cd_cliente >= 1000"));
    }
    ASSERT_TRUE(durante.Tem_Sinal(QStringLiteral("gravou"))) << durante.saida();
    Preencher_Fantasia_Clientes(banco.dm(), &falhasDuranteAs);
    durante.Matar();
    fantasiasEmDia("preenchimento com a outra estação");
    ultimaDeUma("preenchimento com a outra estação", antes, {}, [](int i, const TMudanca &r) {
        return r.endereco.startsWith(QLatin1String("RUA C ")) && r == mudanca(QStringLiteral("C"), r.endereco.mid(6).toInt(), i);
    });
    QStringList falhas;
    Preencher_Fantasia_Clientes(banco.dm(), &falhas);
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join('\n').toStdString();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from clientes where fantasia is null")), QStringLiteral("0"));
    fantasiasEmDia("preenchimento sozinho");
}
