// The table bill with 50 item lines laid out to its printed text lines and to a PDF
// (targets: under 5 ms and under 50 ms). The form's datasets are filled in memory, as they
// stand once their queries have been opened.

#include "printing/form_imprimir_mesa.h"
#include "printing/saida_pdf.h"
#include "printing/saida_texto.h"

#include "aplicacao_bench.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<Tform_imprimir_MESA> conta50() {
    auto f = std::make_unique<Tform_imprimir_MESA>();
    f->Qy_Principal.dados.definirColunas({QStringLiteral("CD_PEDIDO")});
    f->Qy_Principal.dados.adicionarLinha({101});
    ConjuntoDados &itens = f->Query_Descricao.dados;
    itens.definirColunas({QStringLiteral("CD_DESC"), QStringLiteral("QTD"), QStringLiteral("NOME"), QStringLiteral("TOTAL"),
                          QStringLiteral("OBS")});
    itens.adicionarCalculado(QStringLiteral("autoDescricao"), 550);
    itens.aoCalcular([](LinhaDados &l) {
        QString t = l.texto(QStringLiteral("NOME"));
        if (!l.texto(QStringLiteral("OBS")).isEmpty()) t += QStringLiteral("\r\nObs: ") + l.texto(QStringLiteral("OBS"));
        l.definir(QStringLiteral("autoDescricao"), t + QStringLiteral("\r1 - PAO BRIOCHE\r+R$4,50 BACON"));
    });
    for (int i = 0; i < 50; ++i)
        itens.adicionarLinha({i + 1, QStringLiteral("%1.0000").arg(1 + i % 3), QStringLiteral("X-BURGER ESPECIAL DA CASA %1").arg(i),
                              QStringLiteral("%1.5000").arg(20 + i), i % 2 ? QStringLiteral("SEM CEBOLA") : QString()});
    f->Query_Pizza.dados.definirColunas({QStringLiteral("QTD"), QStringLiteral("NOME"), QStringLiteral("TOTAL")});
    Relatorio &r = f->RLReport1;
    r.elemento(QStringLiteral("lb_numero_pedido")).definirTexto(QStringLiteral("Nº MESA: 007"));
    r.elemento(QStringLiteral("lb_fantasia")).definirTexto(QStringLiteral("PIZZARIA BELLA NAPOLI"));
    r.elemento(QStringLiteral("lb_endereco")).definirTexto(QStringLiteral("RUA DAS FLORES, 100 - CENTRO\rTEL:(11) 4000-1234"));
    r.elemento(QStringLiteral("lb_data_hora")).definirTexto(QStringLiteral("Data: 05/03/2026 Hora: 20:15:00"));
    r.elemento(QStringLiteral("lb_forma_pagamento")).definirTexto(QStringLiteral("DINHEIRO R$ 40,00\rPIX R$ 1.500,00"));
    r.elemento(QStringLiteral("lb_msg")).definirTexto(QStringLiteral("Obrigado pela preferência! Volte sempre."));
    r.papel.altura_mm = 157 + 7 * 50;
    return f;
}

void BM_Conta50ItensTexto(benchmark::State &estado) {
    garantirAplicacao();
    auto f = conta50();
    for (auto _ : estado) benchmark::DoNotOptimize(Linhas_Texto(f->RLReport1, 40));
}
BENCHMARK(BM_Conta50ItensTexto)->Unit(benchmark::kMillisecond);

void BM_Conta50ItensPdf(benchmark::State &estado) {
    garantirAplicacao();
    auto f = conta50();
    for (auto _ : estado) benchmark::DoNotOptimize(Pdf_Em_Memoria(f->RLReport1));
}
BENCHMARK(BM_Conta50ItensPdf)->Unit(benchmark::kMillisecond);

} // namespace
