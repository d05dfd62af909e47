/*
 * Times money conversion in both directions, text to Currency and Currency to text, and the
 * building of a Pix copy-and-paste text. The conversion benchmarks rotate through four values of
 * different size and sign, so each result is an average over them. Inputs are built before the
 * loop, and the item count makes the library report a rate as well as a time.
 */
#include "base/currency.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/pix.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <string_view>

namespace {

void BM_MoedaParse(benchmark::State &state) {
    const std::string_view textos[] = {"1234,56", "-0,50", "987654321,99", "12"};
    size_t i = 0;
    // The mask works as a remainder because there are exactly four texts: i = 5 picks index 1. A
    // different count needs another mask.
    for (auto _ : state) benchmark::DoNotOptimize(Currency::parse(textos[i++ & 3]));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MoedaParse);

void BM_MoedaParseBrasileiro(benchmark::State &state) {
    // The same four amounts as in BM_MoedaParse, now with the currency sign and thousands points,
    // so the two results can be compared.
    const std::string_view textos[] = {"R$ 1.234,56", "-0,50", "987.654.321,99", "12"};
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(Currency::parseBrazilian(textos[i++ & 3]));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MoedaParseBrasileiro);

void BM_TextoDeTelaParaMoeda(benchmark::State &state) {
    const QString textos[] = {"1.234,56", "-0,50", "987.654.321,99", "12"};
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(Texto_Para_Moeda(textos[i++ & 3]));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextoDeTelaParaMoeda);

void BM_MoedaFormat(benchmark::State &state) {
    // 123456 cents is 1234.56 and -50 is -0.50; 98765432199 cents is 987654321.99, beyond what 32
    // bits can hold.
    const Currency valores[] = {Currency::fromCents(123456), Currency::fromCents(-50),
                                Currency::fromCents(98765432199), Currency::fromRaw(12345670)};
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(valores[i++ & 3].format());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MoedaFormat);

void BM_MoedaFormatTela(benchmark::State &state) {
    // The values of BM_MoedaFormat again, so the difference between the results is that between
    // format and formatQ.
    const Currency valores[] = {Currency::fromCents(123456), Currency::fromCents(-50),
                                Currency::fromCents(98765432199), Currency::fromRaw(12345670)};
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(valores[i++ & 3].formatQ());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MoedaFormatTela);

void BM_PixCopiaCola(benchmark::State &state) {
    // Name and city carry accented letters, so the timing covers text that is not plain ASCII.
    const QString chave = QStringLiteral("123e4567-e12b-12d1-a456-426655440000");
    const QString nome = QStringLiteral("Pizzaria São João");
    const QString cidade = QStringLiteral("Maceió");
    const QString id = QStringLiteral("PED12345");
    const Currency valor = Currency::fromCents(12345);
    for (auto _ : state) benchmark::DoNotOptimize(Gerar_Pix_Copia_Cola(chave, nome, cidade, id, valor));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PixCopiaCola);

} // namespace
