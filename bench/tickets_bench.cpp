// A table batch of 30 items over 6 sectors routed and laid out to the printed text of every
// ticket, on an embedded database (target: under 20 ms). The ticket output keeps the lines
// instead of printing, so the run measures the queries, the item texts and the layout.

#include "printing/saida_texto.h"
#include "printing/recibo_pedido.h"
#include "printing/tickets_setor.h"
#include "shell/banco/dm2.h"
#include "shell/banco/esquema_upgrade.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"

#include "aplicacao_bench.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

namespace {

// Times a table's ticket batch and a long delivery receipt, each on a new database that
// Restaurante creates in a temporary folder and publishes through the global DM2. For the tickets,
// SaidaTexto is installed as the output: each ticket handed to enviar is laid out as text, its
// lines are counted, and true reports it as sent. The receipt benchmark adds its own order through
// executar and calls Linhas_Texto directly, without that output. The database and its rows are
// made before the timed loops, which cover only the queries and the layout.
class SaidaTexto final : public SaidaTickets {
public:
    bool enviar(const Relatorio &ticket, const TicketEnviado &dados) override {
        linhas += Linhas_Texto(ticket, dados.colunas).size();
        return true;
    }
    // Adds up over the whole run, not per batch; the benchmark divides it by the iterations at the
    // end.
    qsizetype linhas = 0;
};

struct Restaurante {
    // Members are destroyed in reverse order, so dm goes before the folder that holds its database
    // file is removed.
    QTemporaryDir pasta{QDir::tempPath() + QStringLiteral("/velkaro-bench-tickets-XXXXXX")};
    std::unique_ptr<TDM2> dm;

    void executar(const QString &sql) {
        auto q = dm->Nova_Consulta();
        q->SetSQL(sql);
        q->ExecSQL();
    }

    Restaurante() {
        Definir_Pasta_Programa(pasta.path());
        TIniFile ini(Arquivo_Ini_Configuracoes());
        // The first six keys get different printer names, one for each of the six sectors created
        // below.
        const char *impressoras[][2] = {{"porta_imp_bebidas", "bar"},       {"porta_imp_chapa", "chapa"},
                                        {"porta_imp_churrasco", "churrasco"}, {"porta_imp_cozinha", "cozinha"},
                                        {"porta_imp_lanche", "lanches"},    {"porta_imp_aux1_e_2", "doces"},
                                        {"DESTINO_IMPRESSAO_40COL", "IMP"}};
        for (const auto &p : impressoras) ini.WriteString(kSecaoIni, QString::fromLatin1(p[0]), QString::fromLatin1(p[1]));
        EnderecoBanco e;
        e.caminho = pasta.filePath(QStringLiteral("banco.fdb"));
        dm = std::make_unique<TDM2>();
        dm->Conectar(e, QStringLiteral("SYSDBA"), QString(), true);
        // Published before the schema call and the ticket and receipt calls, none of which is
        // handed a database.
        DM2 = dm.get();
        // The store's schema, with the indexes the batch's joins run on.
        Criar_Campos_Novos({});
        const char *setores[] = {"Bebidas", "Chapa", "Churrasco", "Cozinha", "Lanche", "Dupla1"};
        for (int s = 0; s < 6; ++s) {
            executar(QStringLiteral("insert into grupos (cd_grupo, grupo, destino_impressao) values (%1, 'G%1', '%2')")
                         .arg(s)
                         .arg(QString::fromLatin1(setores[s])));
            // Codes are sector x 10 + product, so product 2 of sector 3 is 32 in group G3. With
            // five products a sector, the codes cannot collide.
            for (int p = 0; p < 5; ++p)
                executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, grupo) values (%1, '%1', "
                                        "'PRODUTO %1 DO SETOR', 'G%2')")
                             .arg(s * 10 + p)
                             .arg(s));
        }
        executar(QStringLiteral("insert into mesas (cd_pedido, mesa, status) values (1, 12, 'ABERTO')"));
        for (int i = 0; i < 30; ++i) {
            // Neighbouring items go to different sectors, and the 30 items use each of the 30
            // products once: i = 13 gives sector 1, product 2, code 12.
            const int produto = (i % 6) * 10 + (i / 6);
            // Items with i divisible by 3 carry a note, ten of the 30; the others get an empty
            // text.
            executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, total, obs, garcom, ip, "
                                    "impressao) values (%1, 1, '%2', 'PRODUTO %2 DO SETOR', 1, 10, '%3', 'JOAO', '10.0.0.1', 0)")
                         .arg(i + 1)
                         .arg(produto)
                         .arg(i % 3 ? QString() : QStringLiteral("SEM CEBOLA")));
            // Eight items, i = 0, 4, up to 28, also get an extra, tied to its item by the same
            // cd_desc, i + 1.
            if (i % 4 == 0)
                executar(QStringLiteral("insert into mesas_descricao_adicion (cd_desc, cd_pedido, codigo, nome, quant, preco) "
                                        "values (%1, 1, 'ADICIONAL', 'BACON', 1, 4.5)")
                             .arg(i + 1));
        }
    }
    // The body runs before the members are destroyed, so DM2 is never left pointing at a deleted
    // object.
    ~Restaurante() { DM2 = nullptr; }
};

void BM_TicketsLoteMesa30Itens6Setores(benchmark::State &estado) {
    garantirAplicacao();
    Restaurante r;
    SaidaTexto saida;
    definirSaidaTickets(&saida);
    VariaveisTicket v;
    v.Porta_Dupla = 1;
    for (auto _ : estado) {
        // The table print dialog's run: every item, every sector, no state change between runs.
        const ResultadoLote lote = Imprimir_Comandas_Mesa(1, v, false);
        benchmark::DoNotOptimize(lote.enviados);
    }
    // The output was registered by address and saida is local, so it is withdrawn before the
    // function ends.
    definirSaidaTickets(nullptr);
    // Gives the lines of one batch, whatever number of iterations the library chose.
    estado.counters["linhas"] = static_cast<double>(saida.linhas) / static_cast<double>(estado.iterations());
}
BENCHMARK(BM_TicketsLoteMesa30Itens6Setores)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// A delivery order of 50 lines, each with two options and an extra, and its receipt filled from
// the database and laid out to text at 40 columns (target: under 30 ms): the per-line lookups of
// the options and extras must not make a long order slow.
void BM_ReciboEntrega50LinhasComDetalhes(benchmark::State &estado) {
    garantirAplicacao();
    Restaurante r;
    // The subtotal of 1000 matches the 50 lines of 20 inserted below.
    r.executar(QStringLiteral("insert into pedidos (orderid, cd_entrega, numero_entrega, status, data, hora, tipo_pedido, "
                              "agendado_ou_imediato, cliente, rua, numero, cidade, subtotal, tx_entrega) values ('900', 900, "
                              "12, '1 - ABERTO', '05.03.2026', '20:00:00', 'DELIVERY', 'IMMEDIATE', 'MARIA', 'RUA A', '10', "
                              "'CAMPINAS', 1000, 6)"));
    // Runs on across all the lines, so the 50 x 3 detail rows get ids 1 to 150 without repeats.
    int id = 1;
    for (int i = 0; i < 50; ++i) {
        // Links a line to its details: i = 7 is item 8 with cd_desc 1007, and its three detail
        // rows carry 1007 too.
        const int cd = 1000 + i;
        r.executar(QStringLiteral("insert into pedidos_descricao (item, orderid, cd_entrega, cd_desc, codigo, nome, quantidade, "
                                  "unitario, total, complemento) values (%1, '900', 900, %2, '%3', 'X-BURGER ESPECIAL %1', 1, "
                                  "20, 20, '%4')")
                       .arg(i + 1)
                       .arg(cd)
                       .arg(i % 5)
                       .arg(i % 2 ? QStringLiteral("SEM CEBOLA") : QString()));
        // Each text is a ready piece of SQL that fills the last four columns through %3: two
        // options at price 0, then an extra at 4.5.
        for (const char *d : {"'501', 'PAO BRIOCHE', 1, 0", "'502', 'OVO', 2, 0", "'ADICIONAL', 'BACON', 1, 4.5"})
            r.executar(QStringLiteral("insert into pedidos_descricao_adicion (id, cd_desc, cd_entrega, codigo, nome, quant, preco) "
                                      "values (%1, %2, 900, %3)")
                           .arg(id++)
                           .arg(cd)
                           .arg(QString::fromLatin1(d)));
    }
    VariaveisConta v;
    v.empresa = {QStringLiteral("PIZZARIA BELLA NAPOLI"), QStringLiteral("RUA DAS FLORES, 100"), QStringLiteral("(11) 4000-1234")};
    qsizetype linhas = 0;
    for (auto _ : estado) {
        // Filling the receipt from the database and laying it out are both timed, as the receipt
        // is built anew on each pass.
        const ReciboMontado m = Montar_Recibo_Pedido(QStringLiteral("900"), QStringLiteral("0"), true, v);
        linhas = Linhas_Texto(m.form->RLReport1, 40).size();
        benchmark::DoNotOptimize(linhas);
    }
    // Overwritten on each pass, unlike the ticket count, so it already holds the lines of one
    // receipt and needs no division.
    estado.counters["linhas"] = static_cast<double>(linhas);
}
BENCHMARK(BM_ReciboEntrega50LinhasComDetalhes)->Unit(benchmark::kMillisecond);

} // namespace
