// The settings: a read through the catalogue on a file that holds every key of both files'
// catalogue (the file's stamp is checked at each read, then the key is searched
// case-insensitively), and the settings screen's load and save of such a file with the store's
// rows (the work behind the screen's show and its "Gravar (F3)").
#include "settings/configuracao_tela.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/variaveis_globais.h"

#include "banco_bench_apoio.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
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

class DialogosMudos final : public Dialogos {
public:
    void aviso(const QString &, const QString &) override {}
    void informacao(const QString &, const QString &) override {}
    bool pergunta(BotaoPadrao, const QString &, const QString &) override { return false; }
};

// What the screen hands to the save when no box was touched.
TGravacaoTela semMexer(const TCarregamentoTela &c) {
    TGravacaoTela g;
    auto nome = [](const TChaveIni &k) { return QString::fromLatin1(k.nome); };
    for (const TMarcaTela &m : Marcas_Tela()) g.ini[nome(*m.chave)] = Valor_Marca(m.regra, Marca_Ligada(m.regra, Valor_Carregado(c, *m.chave)));
    for (const TTextoTela &t : Textos_Tela()) g.ini[nome(*t.chave)] = Valor_Carregado(c, *t.chave);
    for (const TGrupoTela &gr : Grupos_Tela())
        g.ini[nome(*gr.chave)] = QLatin1String(gr.opcoes[static_cast<size_t>(Opcao_Do_Valor(gr, Valor_Carregado(c, *gr.chave)))].palavra);
    for (const TIndiceTela &i : Indices_Tela()) g.ini[nome(*i.chave)] = Valor_Carregado(c, *i.chave);
    for (const TTextoTela &t : Impressoras_Tela()) g.ini[nome(*t.chave)] = Valor_Carregado(c, *t.chave);
    for (const TChaveIni *k : {&kIni_SAT_MODELO, &kIni_SAT_DLL, &kIni_SAT_IMPRESSORA, &kIni_PIX_BENEFICIARIO_COMPLETO, &kIni_PIX_CIDADE})
        g.ini[nome(*k)] = Valor_Carregado(c, *k);
    g.couvert = c.couvert;
    g.numero_nfce = c.numero_nfce;
    g.numero_nfe = c.numero_nfe;
    g.taxa_padrao = c.taxa_padrao;
    g.inf_comp_nfce = c.parametros.INF_COMP_NFCe;
    g.inf_comp_nfe = c.parametros.INF_COMP_NFe;
    g.msg_40col = c.parametros.MSG_40COL;
    g.msg_mesa = c.parametros.MSG_MESA;
    g.logo_40col = c.parametros.LOGO_40COL;
    g.logo_pdv = c.parametros.LOGO_PDV;
    g.servidor_comanda = c.servidor_comanda;
    g.nome_computador = c.nome_computador;
    return g;
}

void BM_TelaConfiguracoesCarregarEGravar(benchmark::State &state) {
    static TDM2 *dm = Novo_Banco_Bench(QStringLiteral("configuracoes"));
    static DialogosMudos mudos;
    definirDialogos(&mudos);
    QTemporaryDir pasta;
    const QString anterior = Pasta_Programa();
    Definir_Pasta_Programa(pasta.path());
    // A full settings file, and the rows a store has: the cover charge every day, delivery
    // fees, two pictures of 50 kB.
    for (const TChaveIni *c : Catalogo_Ini()) {
        const QString n = QString::fromLatin1(c->nome);
        QString v = Padrao_Ini(*c);
        if (c->forma == TFormaIni::Texto) v = QStringLiteral("valor de ") + n;
        Gravar_Ini(c->arquivo == TArquivoIni::Configuracoes ? Ini_Configuracoes() : Ini_Endereco(), *c, v);
    }
    Executar_Comando(QStringLiteral("delete from couvert"));
    for (const char *dia : kDiasCouvert)
        Executar_Comando(QStringLiteral("insert into couvert (dia, hora_ini, hora_fim, ativo, valor) values (?, '18:00:00', '23:30:00', 1, 9.9)"),
                         {QString::fromLatin1(dia)});
    for (int i = 1; i <= 50; ++i)
        Executar_Comando(QStringLiteral("insert into TAXA_ENTREGA (codigo, descricao, valor) values (?, 'BAIRRO', 5)"),
                         {QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'))});
    Executar_Comando(QStringLiteral("update parametros set LOGO_40COL = ?, LOGO_PDV = ?"), {QByteArray(50000, 'a'), QByteArray(50000, 'b')});
    std::vector<qint64> ns;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const TCarregamentoTela c = Carregar_Tela_Configuracao(*dm);
        const TResultadoTela r = Gravar_Tela_Configuracao(*dm, semMexer(c), c);
        benchmark::DoNotOptimize(r);
        ns.push_back(t.nsecsElapsed());
    }
    medianaEmMicrossegundos(state, ns);
    Definir_Pasta_Programa(anterior);
}
BENCHMARK(BM_TelaConfiguracoesCarregarEGravar)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace
