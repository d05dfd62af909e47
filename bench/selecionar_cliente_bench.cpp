// The delivery customer dialog's live grid over a register of 50,000 customers: each keystroke
// in the name or the phone field lists the first page of matches with their streets.
#include "banco_bench_apoio.h"

#include "delivery/cliente_entrega.h"
#include "shell/banco/dm2.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

#include <benchmark/benchmark.h>

namespace {

// Five first names and five surnames, so that a typed name narrows as it grows.
TDM2 &registroClientes() {
    static TDM2 *b = [] {
        TDM2 *n = Novo_Banco_Bench(QStringLiteral("selecionar-cliente"));
        // Straight on the connection: the query layer would take the block's variables for parameters.
        QSqlQuery q(n->banco.conexao());
        q.exec(QStringLiteral(
            "execute block as declare i integer = 1; begin while (i <= 50000) do begin "
            "insert into clientes (cd_cliente, codigo, nome, telefone, celular, endereco, numero, bairro, cidade, uf) values "
            "(:i, lpad(:i, 6, '0'), decode(mod(:i, 5), 0, 'MARIA', 1, 'JOSE', 2, 'ANA', 3, 'PEDRO', 'LUCIA') || ' ' || "
            "decode(mod(:i / 5, 5), 0, 'SILVA', 1, 'SOUZA', 2, 'COSTA', 3, 'LIMA', 'ALVES') || ' ' || :i, "
            "'11' || lpad(:i * 7, 8, '0'), '119' || lpad(:i * 13, 8, '0'), 'RUA ' || :i, :i, 'CENTRO', 'SAO PAULO', 'SP'); "
            "i = i + 1; end end"));
        if (q.lastError().isValid()) qFatal("%s", qPrintable(q.lastError().text()));
        return n;
    }();
    return *b;
}

// Each text as one keystroke, timing its listing.
template <class Filtro> void digitar(benchmark::State &state, const QStringList &textos, Filtro filtro) {
    DM2 = &registroClientes();
    std::vector<qint64> ns;
    for (auto _ : state) {
        for (const QString &t : textos) {
            QElapsedTimer relogio;
            relogio.start();
            const TGradeClientesEntrega g = filtro(t);
            ns.push_back(relogio.nsecsElapsed());
            benchmark::DoNotOptimize(g.Linhas().size());
        }
    }
    // Every keystroke must stay under 50 ms, not just the typical one.
    if (!ns.empty()) state.counters["maximo_us"] = static_cast<double>(*std::max_element(ns.begin(), ns.end())) / 1000.0;
    medianaEmMicrossegundos(state, ns);
}

QStringList teclas(const QString &texto) {
    QStringList r;
    for (int i = 1; i <= texto.size(); ++i) r << texto.left(i);
    return r;
}

void BM_Grade_Clientes_Nome_50000(benchmark::State &state) {
    digitar(state, teclas(QStringLiteral("JOSE SOUZA 4711")), TGradeClientesEntrega::Por_Nome);
}
BENCHMARK(BM_Grade_Clientes_Nome_50000)->Unit(benchmark::kMillisecond);

void BM_Grade_Clientes_Telefone_50000(benchmark::State &state) {
    digitar(state, teclas(QStringLiteral("1100032977")), TGradeClientesEntrega::Por_Telefone);
}
BENCHMARK(BM_Grade_Clientes_Telefone_50000)->Unit(benchmark::kMillisecond);

} // namespace
