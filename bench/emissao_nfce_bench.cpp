// The NFC-e issue of a 30-item counter sale, from the sale row to its outcome recorded: online
// against the local fake SEFAZ over TLS (probe, number, document, sign, validate, send, protocol,
// sale row, log and fiscal files), and offline in contingency. The workstation prints no receipt
// ("Nenhuma"): the print itself is the report engine's benchmark.

#include "../tests/fiscal_issuing/apoio_nfce_sefaz.h"

#include "fiscal_issuing/emissao_fiscal.h"
#include "fiscal_issuing/emissao_nfce.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/pastas.h"
#include "shell/inicio/configuracao_fiscal.h"

#include "banco_bench_apoio.h"

#include <benchmark/benchmark.h>

namespace {

using namespace apoio_emissao;

constexpr int kCodigo = 12345678;

// The homologation notice and the contingency warning of every issue, unread.
class DialogosMudos final : public Dialogos {
public:
    void aviso(const QString &, const QString &) override {}
    void informacao(const QString &, const QString &) override {}
    bool pergunta(const QString &, const QString &) override { return false; }
};

struct BancadaNFCe {
    apoio_motor::MotorTeste m1, m2;
    SefazFalsa sefaz;
    TZARuNFeDANFCeFortes cupom;
    TMotoresFiscais motores;

    BancadaNFCe() {
        Novo_Banco_Bench(QStringLiteral("emissao-nfce"));
        auto *pasta = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/velkaro-emissao-nfce-XXXXXX"));
        Definir_Pasta_Programa(pasta->path());
        Criar_Pastas(Pastas_Fiscais());
        LigarSefaz(m1, sefaz);
        LigarSefaz(m2, sefaz);
        motores.ZARuNFe1 = &m1.motor;
        motores.ZARuNFe2 = &m2.motor;
        motores.ZARuNFeDANFCeFortes1 = &cupom;
        Definir_Motores_Fiscais(&motores);
        Instalar_Emissor_NFCe();
        Empresa();
        Gravar_Ini(Ini_Configuracoes(), kIni_TOKEN, QStringLiteral("0123456789ABCDEF0123456789ABCDEF0123"));
        Gravar_Ini(Ini_Configuracoes(), kIni_SAT_IMPRESSORA, QStringLiteral("Nenhuma"));
        // The engines talk to the fake's homologation services.
        Gravar_Ini(Ini_Configuracoes(), kIni_AMBIENTE, QStringLiteral("1"));
        static DialogosMudos mudos;
        definirDialogos(&mudos);
        Executar_Comando(QStringLiteral("insert into produtos (codigo, nome, tipo, ncm, cst, cfop, unidade) "
                                        "values ('10', 'ESFIHA', 'Produto', '21069090', '060', '5405', 'UN')"));
        Executar_Comando(QStringLiteral("insert into pdv (cd_pedido, numero_fixo_nfce) values (1, ?)"), {QString::number(kCodigo)});
        for (int i = 1; i <= 30; ++i)
            Executar_Comando(QStringLiteral("insert into pdv_descricao (cd_desc, cd_pedido, codigo, descricao, quantidade, unitario, total) "
                                            "values (?, 1, '10', 'ESFIHA', 1, 5, 5)"),
                             {i});
        Executar_Comando(QStringLiteral("insert into pdv_recebimento (cd_desc, cd_pedido, fpagto, recebido) values (1, 1, 'DINHEIRO', 150)"));
        sefaz.Responder(Servico::Status, Status(107, "Servico em Operacao"));
        Emissao().Modulo_Venda = QStringLiteral("PDV");
    }
};

BancadaNFCe *bancada(benchmark::State &state) {
    if (!pki_teste::PKI().erro.isEmpty()) {
        state.SkipWithError(pki_teste::PKI().erro.toStdString().c_str());
        return nullptr;
    }
    static BancadaNFCe *b = new BancadaNFCe;
    if (!b->sefaz.servidor.ativo()) {
        state.SkipWithError(b->sefaz.servidor.erro().toStdString().c_str());
        return nullptr;
    }
    return b;
}

int contar(const QString &sql) { return Abrir_Consulta(sql)->Fields(0).AsInteger(); }

void BM_EmitirNFCeOnline30Itens(benchmark::State &state) {
    BancadaNFCe *b = bancada(state);
    if (!b) return;
    Emissao().Sefaz_Offline = false;
    int numero = 1000;
    const int antes = contar(QStringLiteral("select count(*) from relacao_nfce where autorizada = 'Autorizado o uso'"));
    for (auto _ : state) {
        state.PauseTiming();
        // The number the draw gives, so that the fake's protocol names the note's key.
        ++numero;
        Executar_Comando(QStringLiteral("update parametros set nfce = ?"), {numero});
        Executar_Comando(QStringLiteral("update pdv set nfce = null where cd_pedido = 1"));
        b->sefaz.Responder(Servico::Autorizacao, Protocolo(Chave(numero, kCodigo)));
        state.ResumeTiming();
        Emissor_Fiscal().Emitir_NFCe(QStringLiteral("1"), QStringLiteral("0,00"), QStringLiteral("0"), QStringLiteral("0"));
    }
    const int autorizadas = contar(QStringLiteral("select count(*) from relacao_nfce where autorizada = 'Autorizado o uso'")) - antes;
    if (autorizadas != static_cast<int>(state.iterations())) state.SkipWithError("nota não autorizada");
}
BENCHMARK(BM_EmitirNFCeOnline30Itens)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_EmitirNFCeOffline30Itens(benchmark::State &state) {
    BancadaNFCe *b = bancada(state);
    if (!b) return;
    // As after a time-out answered yes: offline without asking SEFAZ.
    Emissao().Sefaz_Offline = true;
    const int antes = contar(QStringLiteral("select count(*) from relacao_nfce where autorizada = 'Emissão em CONTINGÊNCIA'"));
    for (auto _ : state)
        Emissor_Fiscal().Emitir_NFCe(QStringLiteral("1"), QStringLiteral("0,00"), QStringLiteral("0"), QStringLiteral("0"));
    const int emitidas = contar(QStringLiteral("select count(*) from relacao_nfce where autorizada = 'Emissão em CONTINGÊNCIA'")) - antes;
    Emissao().Sefaz_Offline = false;
    if (emitidas != static_cast<int>(state.iterations())) state.SkipWithError("nota não emitida em contingência");
}
BENCHMARK(BM_EmitirNFCeOffline30Itens)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace
