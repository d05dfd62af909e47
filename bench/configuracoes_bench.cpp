// A settings read through the catalogue on a file that holds every key of both files' catalogue:
// the file's stamp is checked at each read, then the key is searched case-insensitively.
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

void BM_LeituraChaveCatalogo(benchmark::State &state) {
    QTemporaryDir dir;
    TIniFile ini(dir.filePath(QStringLiteral("ini_configuracoes.ini")));
    for (const TChaveIni *c : Catalogo_Ini())
        Gravar_Ini(ini, *c, QStringLiteral("valor de ") + QString::fromLatin1(c->nome));
    // Keys near the start, the middle and the end of the file, under the other spelling.
    const TChaveIni *chaves[] = {&kIni_N_CAIXA, &kIni_porta_imp_caixa, &kIni_SITE_INTERNET, &kIni_DELIVEY_IMP_VIA_CAIXA};
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(Ler_Ini(ini, *chaves[i++ & 3]));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LeituraChaveCatalogo)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
