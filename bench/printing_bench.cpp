// A 50-item receipt laid out to its printed text lines and to a PDF (targets: under 5 ms and
// under 50 ms).

#include "printing/relatorio.h"
#include "printing/saida_pdf.h"
#include "printing/saida_texto.h"

#include "aplicacao_bench.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Recibo50 {
    ConjuntoDados itens{QStringList{QStringLiteral("QTD"), QStringLiteral("NOME"), QStringLiteral("OBS"),
                                    QStringLiteral("TOTAL")}};
    Relatorio rel{QStringLiteral("Recibo"), Papel::Bobina73(3)};

    Recibo50() {
        itens.adicionarCalculado(QStringLiteral("autoDescricao"), 550);
        itens.aoCalcular([](LinhaDados &l) {
            QString t = l.texto(QStringLiteral("NOME")).trimmed();
            const QString obs = l.texto(QStringLiteral("OBS")).trimmed();
            if (!obs.isEmpty()) t += QStringLiteral("\r\nObs: ") + obs;
            l.definir(QStringLiteral("autoDescricao"), t + QStringLiteral("\r1 - PAO BRIOCHE\r+R$4,50 BACON"));
        });
        for (int i = 0; i < 50; ++i)
            itens.adicionarLinha({QStringLiteral("%1.0000").arg(1 + i % 3), QStringLiteral("X-BURGER ESPECIAL DA CASA %1").arg(i),
                                  i % 2 ? QStringLiteral("SEM CEBOLA E SEM PICLES") : QString(), QStringLiteral("%1.5000").arg(20 + i)});
        Banda &t = rel.adicionarBanda(TipoBanda::Titulo, QStringLiteral("t"), 60, true);
        t.rotulo(QStringLiteral("lb_numero_pedido"), 0, 0, 265, QStringLiteral("Nº MESA: 007"), FonteRelatorio::px(13, true));
        t.regua(QStringLiteral("r1"), 0, 19, 265);
        t.memo(QStringLiteral("lb_fantasia"), 100, 24, 165, 16, QStringLiteral("PIZZARIA BELLA NAPOLI"),
               FonteRelatorio::px(13, true), Alinhamento::Centro);
        Banda &c = rel.adicionarBanda(TipoBanda::Titulo, QStringLiteral("c"), 46);
        c.rotulo(QStringLiteral("lb_data_hora"), 0, 4, 265, QStringLiteral("Data: 05/03/2026 Hora: 20:15:00"),
                 FonteRelatorio::px(15, true), Alinhamento::Centro);
        c.rotulo(QStringLiteral("RLLabel5"), 0, 28, 265, QStringLiteral("Qtd  Item                               Total R$"),
                 FonteRelatorio::px(13, true));
        Banda &d = rel.adicionarBanda(TipoBanda::Detalhe, QStringLiteral("d"), 25, true);
        d.campo(QStringLiteral("QTD"), QStringLiteral("QTD"), 3, 3, 38, FonteRelatorio::px(16, true), Alinhamento::Esquerda,
                FormatoCampo::NumeroSimples);
        d.campoMemo(QStringLiteral("autoDescricao"), QStringLiteral("autoDescricao"), 37, 4, 155, 16, FonteRelatorio::px(12));
        d.campo(QStringLiteral("TOTAL"), QStringLiteral("TOTAL"), 192, 4, 70, FonteRelatorio::px(12), Alinhamento::Direita,
                FormatoCampo::Moeda);
        d.regua(QStringLiteral("ri"), 0, 0, 265, EstiloRegua::Pontilhada, true);
        Banda &s = rel.adicionarBanda(TipoBanda::Sumario, QStringLiteral("s"), 60, true);
        s.rotulo(QStringLiteral("lb_sub_legenda"), 0, 4, 140, QStringLiteral("Sub.Total R$"));
        s.rotulo(QStringLiteral("lb_sub"), 150, 4, 115, QStringLiteral("1.250,00"), {}, Alinhamento::Direita);
        s.memo(QStringLiteral("lb_msg"), 0, 30, 265, 16, QStringLiteral("Obrigado pela preferência, volte sempre!"), {},
               Alinhamento::Justificado);
        rel.definirDadosPrincipais(&itens);
    }
};

void BM_Recibo50ItensParaLinhasDeTexto(benchmark::State &state) {
    garantirAplicacao();
    Recibo50 r;
    for (auto _ : state) benchmark::DoNotOptimize(Linhas_Texto(r.rel, 40));
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_Recibo50ItensParaLinhasDeTexto)->Unit(benchmark::kMillisecond);

void BM_Recibo50ItensParaPdf(benchmark::State &state) {
    garantirAplicacao();
    Recibo50 r;
    for (auto _ : state) benchmark::DoNotOptimize(Pdf_Em_Memoria(r.rel));
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_Recibo50ItensParaPdf)->Unit(benchmark::kMillisecond);

} // namespace
