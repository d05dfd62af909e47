// The SAT sale data message of a 50-item counter sale, built from the sale rows (items, products,
// approximate tax, payments) and written as the device receives it; and the month's XML export
// for the accountant of 5,000 counter-sale notes (files, archive, no mail).

#include "fiscal_issuing/emissao_sat.h"
#include "fiscal_issuing/exportacao_xml.h"
#include "sat/cfe/cfe.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/variaveis_globais.h"

#include "banco_bench_apoio.h"

#include <benchmark/benchmark.h>

namespace {

class DialogosMudos final : public Dialogos {
public:
    void aviso(const QString &, const QString &) override {}
    void informacao(const QString &, const QString &) override {}
    bool pergunta(BotaoPadrao, const QString &, const QString &) override { return false; }
};

struct BancadaSAT {
    TDM2 *dm = nullptr;
    BancadaSAT() {
        dm = Novo_Banco_Bench(QStringLiteral("emissao-sat"));
        auto *pasta = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/velkaro-emissao-sat-XXXXXX"));
        Remover_Ao_Sair(pasta->path());
        Definir_Pasta_Programa(pasta->path());
        static DialogosMudos mudos;
        definirDialogos(&mudos);
        Executar_Comando(QStringLiteral("insert into produtos (codigo, nome, tipo, ncm, cst, cfop, unidade, tributo) "
                                        "values ('10', 'ESFIHA', 'Produto', '21069090', '060', '5405', 'UN', 'T118,00')"));
        Executar_Comando(QStringLiteral("insert into produtos (codigo, nome, tipo, ncm, cst, cfop, unidade) "
                                        "values ('20', 'QUEIJO', 'Produto', '04069010', '102', '5102', 'KG')"));
        Executar_Comando(QStringLiteral("insert into pdv (cd_pedido) values (1)"));
        for (int i = 1; i <= 50; ++i)
            Executar_Comando(QStringLiteral("insert into pdv_descricao (cd_desc, cd_pedido, codigo, descricao, quantidade, unitario, total) "
                                            "values (?, 1, ?, 'ITEM', 0.335, 39.9, 13.37)"),
                             {i, i % 2 ? QStringLiteral("10") : QStringLiteral("20")});
        Executar_Comando(QStringLiteral("insert into pdv_recebimento (cd_desc, cd_pedido, fpagto, recebido, valor) values (1, 1, 'DINHEIRO', 700, 668.5)"));
        const QByteArray xml(6000, 'x');
        for (int n = 1; n <= 5000; ++n)
            Executar_Comando(QStringLiteral("insert into pdv_mov (cd_pedido, data, nfce, nfce_cancelado, xml) values (?, ?, ?, 0, ?)"),
                             {n, QDate(2026, 3, 1 + n % 28), n, xml});
    }
};

BancadaSAT &bancada() {
    static BancadaSAT *b = new BancadaSAT;
    DM2 = b->dm;
    return *b;
}

void BM_Mensagem_SAT_50_Itens(benchmark::State &state) {
    bancada();
    TVendaSAT v;
    v.modulo = QStringLiteral("PDV");
    v.pedido = 1;
    for (auto _ : state) {
        dfeCFe::TCFe cfe;
        Montar_Venda_SAT(cfe, v);
        benchmark::DoNotOptimize(cfe.GerarXML(true));
    }
}
BENCHMARK(BM_Mensagem_SAT_50_Itens)->Unit(benchmark::kMillisecond);

void BM_Exportacao_XML_Mes_5000_Notas(benchmark::State &state) {
    bancada();
    TPedidoExportacaoXML p;
    p.mes = 3;
    p.ano = 2026;
    for (auto _ : state) benchmark::DoNotOptimize(Exportar_XML_Mes(p));
}
BENCHMARK(BM_Exportacao_XML_Mes_5000_Notas)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
