#pragma once
// The few words a workstation of the harness and the controller share while it runs: a small
// file of the run folder mapped into both processes. The controller writes the order (run, pause,
// stop); the workstation writes the step it is in, counting each entry, so that the kill loop can
// strike inside a chosen save and the checks can wait for every workstation to stand between two
// operations.

#include <QString>

#include <atomic>
#include <cstdint>

// What a workstation is doing; "Pausada" answers the pause order.
enum class TFaseEstacao : std::int32_t {
    Iniciando = 0,
    Ociosa,
    Lancamento,   // the launch of an item on a table
    Impressao,    // the kitchen print of the last items
    Limpeza,      // the clean-up of an earlier closing attempt
    Tela,         // the closing screen open on a claimed table, waiting for the operator
    Pagamento,    // the closing screen's payment save
    Fechamento,   // the closed order's save
    Replay,       // the periodic cloud work (reconnection, outbox replay)
    Retida,       // stopped inside a save's open unit, its rows taken, as the controller asked
    Piscando,     // stopped before a held save's first statement while the controller blinks its network
    Pausada,
    Encerrada,
};
inline constexpr int kFasesEstacao = static_cast<int>(TFaseEstacao::Encerrada) + 1;
QString Nome_Fase(TFaseEstacao fase);

// The saves a held connection may stop inside.
enum class TSaveRetido : std::int32_t { Nenhum = 0, Lancamento, Fechamento, Impressao };
QString Nome_Save_Retido(TSaveRetido s);

enum class TOrdemEstacao : std::int32_t { Rodar = 0, Pausar = 1, Parar = 2 };

struct TBlocoEstado {
    std::atomic<std::int32_t> ordem;
    std::atomic<std::int32_t> fase;
    std::atomic<std::uint32_t> entradas;  // one more at each change of step
    std::atomic<std::int32_t> pronta;     // the start-up steps ran: the loop may begin
    // The controller sets it to have the workstation stop at the closing screen of its next
    // closing (the table claimed, nothing of the payment written) and clears it to let it go on;
    // the workstation writes the table it stopped on.
    std::atomic<std::int32_t> pararNaTela;
    std::atomic<std::int32_t> mesaNaTela;
    // The controller sets it to a TSaveRetido to have the workstation stop inside the open unit
    // of its next save of that kind, once the unit took the table's rows (nothing committed), and
    // clears it to let the save go on; the workstation writes the table in mesaNaTela.
    std::atomic<std::int32_t> pararNaUnidade;
    // With pararNaUnidade: the workstation first stops before that save's first statement until
    // the controller clears it (the network blinked meanwhile), and the save opens a new
    // connection.
    std::atomic<std::int32_t> piscarAntes;
};
static_assert(std::atomic<std::int32_t>::is_always_lock_free && std::atomic<std::uint32_t>::is_always_lock_free,
              "the block is shared between processes");

// The mapped block of a file (created zeroed when missing). Unmapped on destruction.
class TEstadoCompartilhado {
public:
    explicit TEstadoCompartilhado(const QString &arquivo);
    ~TEstadoCompartilhado();
    TEstadoCompartilhado(const TEstadoCompartilhado &) = delete;
    TEstadoCompartilhado &operator=(const TEstadoCompartilhado &) = delete;

    bool valido() const { return bloco_ != nullptr; }
    TBlocoEstado &bloco() { return *bloco_; }

    TOrdemEstacao ordem() const { return static_cast<TOrdemEstacao>(bloco_->ordem.load()); }
    void ordenar(TOrdemEstacao o) { bloco_->ordem.store(static_cast<std::int32_t>(o)); }
    TFaseEstacao fase() const { return static_cast<TFaseEstacao>(bloco_->fase.load()); }
    std::uint32_t entradas() const { return bloco_->entradas.load(); }
    void entrar(TFaseEstacao f) {
        bloco_->fase.store(static_cast<std::int32_t>(f));
        bloco_->entradas.fetch_add(1);
    }
    bool pronta() const { return bloco_->pronta.load() != 0; }
    void marcarPronta(bool p) { bloco_->pronta.store(p ? 1 : 0); }

private:
    TBlocoEstado *bloco_ = nullptr;
};
