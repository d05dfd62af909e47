// The NF-e of a saved 50-item note built from the NF-e screen's values, then generated, signed
// and validated against the layout's schema by the engine: what a save waits for before the
// send.

#include "bancada_nfce_apoio.h"

#include "fiscal_engine/nfe/notas_fiscais.h"
#include "fiscal_issuing/nfe_screen/montar_nfe.h"
#include "fiscal_issuing/nfe_screen/nota_eletronica.h"

#include <benchmark/benchmark.h>

namespace {

// The inserts in the constructor below write this key as the literal 1, so changing it here means
// changing them as well.
constexpr qint64 kNota = 1;
constexpr int kItens = 50;

// Adds an NF-e to the NFC-e bench it derives from: the client, the city, the saved note and its
// payment go to the database, and the screen's values go to tela, which Montar_NFe receives. The
// base constructor runs first, so the configuration and database calls in this body can count on
// what it set up.
struct BancadaNFe : BancadaMotoresNFCe {
    TTelaNFe tela;

    BancadaNFe() : BancadaMotoresNFCe(QStringLiteral("montagem-nfe")) {
        Gravar_Ini(Ini_Configuracoes(), kIni_NUMERO_SERIE_NF, QStringLiteral("1"));
        Executar_Comando(QStringLiteral("insert into clientes (cd_cliente, nome, classe, cnpj, ie, endereco, numero, bairro, cidade, "
                                        "uf, cep) values (1, 'MERCADO BOM PRECO', 'Jurídica', '99888777000166', '111222333444', "
                                        "'RUA A', '10', 'CENTRO', 'SAO PAULO', 'SP', '01001-000')"));
        // The city is spelled as in the client's row above; the two rows have nothing else in
        // common to link them.
        Executar_Comando(QStringLiteral("insert into cidades (cidade, codigo, uf_desc) values ('SAO PAULO', '3550308', 'SP')"));
        Executar_Comando(QStringLiteral("insert into nfe (cd_nota, cd_cliente, cNF, status) values (1, 1, '12345678', '')"));
        // One payment of 500, equal to the note's total on the screen.
        Executar_Comando(QStringLiteral("insert into nfe_recebimento (cd_nota, cd_desc, fpagto, valor) values (1, 1, 'DINHEIRO', 500)"));
        tela.cd_nota = kNota;
        tela.natureza = QStringLiteral("5102 - VENDA DE MERCADORIA");
        // The issue date is the current day, as text in the screen's day-first format, so the
        // note's content changes from one day to the next.
        tela.emissao = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        tela.uf = QStringLiteral("SP");
        tela.frete = tela.seguro = tela.outras_despesas = tela.total_desconto = QStringLiteral("0,00");
        // These follow from the items below: 50 of 10,00 make 500,00, and 50 times 1,80 of ICMS
        // make 90,00. They are not computed from kItens, so a different count needs new totals.
        tela.bc_icms_total = tela.total_produtos = tela.total_nota = QStringLiteral("500,00");
        tela.valor_icms_total = QStringLiteral("90,00");
        for (int i = 0; i < kItens; ++i) {
            QStringList c;
            for (int k = 0; k < kColunasNfe; ++k) c << QString();
            // The 50 items share product code 10 and differ only in the number at the end of the
            // description.
            c[0] = QStringLiteral("10");
            c[1] = QStringLiteral("ESFIHA %1").arg(i + 1);
            c[3] = QStringLiteral("1");
            c[4] = QStringLiteral("UN");
            c[5] = c[7] = c[8] = QStringLiteral("10,00");
            c[9] = QStringLiteral("18");
            c[10] = QStringLiteral("1,80");
            c[11] = QStringLiteral("5102");
            c[12] = QStringLiteral("000");
            tela.itens.push_back(c);
        }
    }
};

void BM_MontarAssinarValidarNFe50Itens(benchmark::State &state) {
    // Without the test certificates nothing can be signed, so the benchmark stops here with their
    // error text, before the bench is constructed.
    if (!pki_teste::PKI().erro.isEmpty()) {
        state.SkipWithError(pki_teste::PKI().erro.toStdString().c_str());
        return;
    }
    // Constructed on the first call and kept for the repetitions, so the database setup is not
    // repeated and stays out of the timing.
    static BancadaNFe *b = new BancadaNFe;
    TZARuNFe &motor = b->m1.motor;
    // The engine comes from the NFC-e bench, so the document model is switched to NF-e before any
    // note is generated.
    motor.Configuracoes.Geral.SetModeloDF(TdfeModeloDF::moNFe);
    const TPerguntasNFe perguntas;
    for (auto _ : state) {
        // Emptying the list first leaves exactly one note for the three calls below. Without it,
        // iteration 20 would hold 20 notes.
        motor.NotasFiscais.Clear();
        // The reference points into the engine's list and is good only until the Clear of the next
        // iteration.
        NotaFiscal &nota = motor.NotasFiscais.Add();
        Montar_NFe(nota.NFe, b->tela, 4568, perguntas);
        // The order matters: the signature needs the generated XML, and validation checks the
        // signed document.
        motor.NotasFiscais.GerarNFe();
        motor.NotasFiscais.Assinar();
        motor.NotasFiscais.Validar();
        benchmark::DoNotOptimize(nota.XMLAssinado().size());
    }
    // The last note is still in the list, because Clear runs at the start of an iteration and not
    // at its end. The check guards against timing a note that lost items.
    if (motor.NotasFiscais.Items(0).NFe.Det.Count() != kItens) state.SkipWithError("itens faltando");
}
BENCHMARK(BM_MontarAssinarValidarNFe50Itens)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3)->ReportAggregatesOnly(true);

// The build alone: the registers read for the items.
void BM_MontarNFe50Itens(benchmark::State &state) {
    if (!pki_teste::PKI().erro.isEmpty()) {
        state.SkipWithError(pki_teste::PKI().erro.toStdString().c_str());
        return;
    }
    // A bench of its own, separate from the one in the benchmark above, since each function has
    // its own static.
    static BancadaNFe *b = new BancadaNFe;
    TZARuNFe &motor = b->m1.motor;
    const TPerguntasNFe perguntas;
    for (auto _ : state) {
        // The same clearing and building as in the full benchmark, so the difference between the
        // two results is roughly the cost of generating, signing and validating.
        motor.NotasFiscais.Clear();
        NotaFiscal &nota = motor.NotasFiscais.Add();
        Montar_NFe(nota.NFe, b->tela, 4568, perguntas);
    }
}
BENCHMARK(BM_MontarNFe50Itens)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace
