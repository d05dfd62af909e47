// The counter sale's closing with the NFC-e on, from the key that pays it on the closing screen
// (F1, cash) to the consumer's CPF question: the 20-item sale written from the buffer, the
// fiscal step started and the question asked (target: well under 1 s). The question ends the
// attempt, so each one measures the same road on the same buffer; embedded Firebird, the
// engines of the fiscal workstation, the cloud off. Median of one closing.

#include <QLabel>  // the closing screen's header uses its labels inline

#include "floor/unit_pdv_comanda_fim.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"

#include "bancada_nfce_apoio.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

void BM_BalcaoTeclaDoFechamentoAtePerguntaCpf(benchmark::State &state) {
    static BancadaMotoresNFCe *b = new BancadaMotoresNFCe(QStringLiteral("balcao-cpf"));
    DM2 = b->dm;
    Variaveis().movimento.Data_Movimento = QDateTime(QDate::currentDate(), QTime(9, 0));
    Variaveis().principal.IP_Estacao = QStringLiteral("127.0.0.1");
    Variaveis().principal.IP_Nome_Estacao = QStringLiteral("127.0.0.1");
    Operador().Usuario_Nome = QStringLiteral("MARIA");
    Modo_Nuvem() = TModoNuvem{};
    Executar_Comando(QStringLiteral("update parametros set cd_caixa = 5, caixa_status = 'ABERTO'"));
    Executar_Comando(QStringLiteral("delete from pdv_descricao_temp"));
    for (int i = 1; i <= 20; ++i)
        Executar_Comando(QStringLiteral("insert into pdv_descricao_temp (ip, item, codigo, descricao, quantidade, unitario, total, obs) "
                                        "values ('127.0.0.1', ?, '10', 'ESFIHA', 1, 5, 5, '')"),
                         {i});

    QElapsedTimer t;
    std::vector<qint64> ns;
    int perguntas = 0;
    Definir_Pergunta_Consumidor([&](qint64) {
        ns.push_back(t.nsecsElapsed());
        ++perguntas;
        throw ErroEmissaoFiscal(QStringLiteral("fim da medida"));
    });
    for (auto _ : state) {
        Tform_pdv_comanda_fim f;
        f.Preparar(Currency::fromUnits(100), QStringLiteral("LOJA"), 20, 1);
        f.show();
        QKeyEvent tecla(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        t.start();
        QApplication::sendEvent(f.edit_recebido, &tecla);
    }
    Definir_Pergunta_Consumidor(nullptr);
    if (perguntas != static_cast<int>(state.iterations())) {
        state.SkipWithError("a pergunta do CPF não foi feita em todo fechamento");
        return;
    }
    medianaEmMicrossegundos(state, ns);
}
BENCHMARK(BM_BalcaoTeclaDoFechamentoAtePerguntaCpf)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
